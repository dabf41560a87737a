#pragma once
// "Codici Movimento": the code list of a site (the program's CodCosti.dat or the site's own list) typed, imported,
// sorted, printed and saved; it also opens the bulk change for the code of its current row.
#include "platform/griddata.h"
#include "sitecosts/sitedata.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class StringGrid;

// The code typed, normalised with pad; `errors` receives "Lettera iniziale codice errata" or
// "Lunghezza codice errata" when it is not blank and not well formed.
QString CheckTypedCostCode(const QString& text, QStringList& errors);
// The rows of both grids (income first) whose code is not blank, as records; numbers that cannot
// be read count 0 and set numberError.
CostCodes CostCodesFromGrids(const GridData& income, const GridData& expense, const SiteNumberCodes& numberCodes,
                             bool& numberError);
// Rows 1..last in use (code or description) by one column's text, by character value; stable.
// True when a row moved.
bool SortCostCodeGrid(GridData& grid, int col, bool ascending);

void ShowCostCodesEditor(const SiteDocument& site, const SiteNumberCodes& codes);

class TFormpCodMov : public QDialog
{
    Q_OBJECT
public:
    TFormpCodMov(const SiteDocument& site, const SiteNumberCodes& codes, QWidget* parent = nullptr);
    ~TFormpCodMov() override;

    void FillGrids(const QString& path);
    bool SaveCodes();
    void EnterCell(StringGrid* grid);
    void TakeCell(StringGrid* grid, int col, int row);
    void EndEdits();
    void Sort(int col);
    void Import();
    void BulkChange();
    void ClearRow();
    void Print();
    bool CloseCheck();
    StringGrid* ActiveGrid() const { return active_; }
    void SetActiveGrid(StringGrid* grid) { active_ = grid; }
    bool Modified = false;
    // The list shown could not be read whole: it is never saved over.
    bool Unreadable() const { return !unreadablePath_.isEmpty(); }

    QLabel* LabelCodici = nullptr;
    StringGrid* GridEntrate = nullptr;
    StringGrid* GridUscite = nullptr;
    QPushButton* BtnImporta = nullptr;
    QPushButton* BtnModifica = nullptr;
    QPushButton* BtnStampa = nullptr;
    QPushButton* BtnOrdCodice = nullptr;
    QPushButton* BtnOrdDescr = nullptr;
    QPushButton* BtnCancRiga = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAnnulla = nullptr;
    QPushButton* BtnHelp = nullptr;
    QCheckBox* CheckEntrate = nullptr;
    QCheckBox* CheckUscite = nullptr;

public slots:
    void reject() override;

    // Flips the direction of the next sort (kept for the run) and says it in the sort hints.
    void FlipSortDirection();

private:
    GridData income_{5, 100};
    GridData expense_{5, 100};
    StringGrid* active_ = nullptr;
    QString unreadablePath_;
    const SiteDocument& site_;
    const SiteNumberCodes codes_;
};
