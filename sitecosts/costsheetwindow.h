#pragma once
// The monthly cost sheet "Scheda Mensile" of a site for a month and a year: postings
// typed and totalled beside the previous months of the year, filled from the cost codes and the
// standard postings, copied through a clipboard file, printed, and saved with the year's balances.
#include "platform/griddata.h"
#include "sitecosts/costsheet.h"
#include "sitecosts/sitedata.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class StringGrid;

// The sheet of `site` for month and year; "Apri" changes those three.
void ShowMonthlySheet(SiteDocument& site, int& month, int& year, const SiteNumberCodes& codes);

// "Uscite" and "Entrate" of the sheet's and the standard postings' grids take no typing: the user is
// told why, and the open editor closes. RefuseTypedAmount is for the grid's key hook (true: the key
// was refused); RefuseOtherAmountInput refuses a paste, a drop or an input method's text there.
void TellAmountIsComputed(StringGrid& grid);
bool RefuseTypedAmount(StringGrid& grid);
void RefuseOtherAmountInput(StringGrid& grid);

// Enter's part in taking a cell of the sheet's and the standard postings' grids: the open editor
// closes, the edit-end hook taking a cell typed into (and setting `taken`); a cell Enter only
// passed over is taken by `take`, so a cell is taken once either way.
void TakeCellOnEnter(StringGrid& grid, bool& taken, const std::function<void()>& take);

class TFormpScheda : public QDialog
{
    Q_OBJECT
public:
    TFormpScheda(SiteDocument& site, int& month, int& year, const SiteNumberCodes& codes, QWidget* parent = nullptr);
    ~TFormpScheda() override;

    // Initialising at opening and after "Apri".
    void InitSheet(bool opening);
    void LoadSheetIntoGrid(bool fromClipboard);
    // False when nothing was written (the user told).
    bool SaveMonthlySheet(bool toClipboard, bool currentRowOnly);
    void ComputeSheetTotals(int lastRow);
    void FillRowFromCode();
    void FillCodeCombos();
    void ApplySheetLock();
    void Refresh();
    // Enter or Tab on the current cell.
    void EnterCell();
    // What Enter makes of a cell's text: "+" the cell above, a day or code normalised, a number
    // reformatted, the row's amount recomputed. The same for an edit ended any other way; a cell
    // taken again stays as it is.
    void TakeTypedCell(int col, int row);
    void CopyRow();
    void ClearCurrentRow();
    void BringDescription();
    void TakeStandardPosting();
    void UseCalculator();
    void ChooseDescription(QComboBox* combo);
    void OpenOther();
    void Print();
    void StorePreferences();
    // Asks to save a changed sheet; false keeps it open.
    bool CloseCheck();

    GridData& Grid() { return grid_; }
    bool SheetModified = false;
    // The month's file held a line that is no number: shown as far as it was read, never rewritten.
    bool Unreadable = false;
    double PreviousMonthsIncome = 0;
    double PreviousMonthsExpense = 0;
    SheetTotals Totals;

    StringGrid* StringGrid1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QLabel* LabelCantiere = nullptr;
    // Rows "Entrate", "Uscite", "Saldo"; columns "del mese", "mesi precedenti", "totale".
    std::array<std::array<QLineEdit*, 3>, 3> TotalBoxes{};
    QComboBox* ComboUscite = nullptr;
    QComboBox* ComboEntrate = nullptr;
    QLineEdit* EditSomma = nullptr;
    QCheckBox* CheckSomma = nullptr;
    QPushButton* BtnPulisci = nullptr;
    QCheckBox* CheckDescrNote = nullptr;
    QCheckBox* CheckBlocca = nullptr;
    QCheckBox* CheckOrdDescr = nullptr;
    QCheckBox* CheckEvidenzia = nullptr;
    QSpinBox* SpinFont = nullptr;
    QCheckBox* CheckStampaTotali = nullptr;
    QCheckBox* CheckGrafica = nullptr; // "Utilizza Codici Costi di defaut": the print mode
    QPushButton* BtnApri = nullptr;
    QPushButton* BtnStampa = nullptr;
    QPushButton* BtnSalva = nullptr;
    QPushButton* BtnTabella = nullptr;
    QPushButton* BtnCancella = nullptr;
    QPushButton* BtnCalcolatrice = nullptr;
    QPushButton* BtnRiporta = nullptr;
    QPushButton* BtnCopiaRiga = nullptr;
    QPushButton* BtnCopia = nullptr;
    QPushButton* BtnRiga = nullptr;
    QPushButton* BtnIncolla = nullptr;
    QPushButton* BtnOk = nullptr;  // "    Ok    " of the toolbar
    QPushButton* BtnOK2 = nullptr; // "OK" of the totals page
    QPushButton* BtnAnnulla = nullptr;
    QPushButton* BtnHelp = nullptr;

public slots:
    void reject() override;

private:
    void SaveAndClose();
    void ShowTotals();
    void AddRowToSum();
    void TextPrint(const QString& title);
    void GraphicPrint(const QString& title);

    GridData grid_{SheetColumnCount, SheetStartRows};
    bool cellTaken_ = false;
    SiteDocument& site_;
    int& month_;
    int& year_;
    const SiteNumberCodes codes_;
};
