#pragma once
// The standard postings of a site (<site>.tab): recurring postings with a comment, from which the
// monthly sheet fills a row. The window "TFormTabSch" shows them in view mode (choose, filter,
// sort, print) and, after "Modifica", edits them; the table is saved when left with "OK" in edit
// mode.
#include "platform/griddata.h"
#include "sitecosts/sitedata.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class StringGrid;

inline constexpr int StandardCommentColumn = 8;

// Empties the grid (9 columns with titles) and loads the file's pairs of lines into rows 1...,
// keeping at least 30 empty rows below the last one; the rows loaded.
int LoadStandardPostingsTable(GridData& grid, const QString& path);
// Two lines per row whose code or note is not blank; atomic. False, the reason in `error`, when it
// could not be written.
bool SaveStandardPostingsTable(const GridData& grid, const QString& path, QString* error = nullptr);
// The last row whose code or note is not blank; 0 when none.
int StandardTableLastUsedRow(const GridData& grid);
// Rows of `all` with a cell holding the upper-cased text, into rows 1, 2, ...; a blank text
// puts every row back.
void FilterStandardPostings(GridData& grid, const GridData& all, const QString& text);
// Rows 1..last in use sorted by one column as upper-cased texts; equal keys keep their order.
void SortStandardPostings(GridData& grid, int col);
// Puts a "|"-separated line (note, day, code, unit, quantity, price, expense, income) into a row.
void PutStandardPostingLine(GridData& grid, int row, const QString& line);

// result := current line; when the window is left by a choice, the chosen row's line, and true.
// Codes come from `site`'s list.
bool ShowStandardPostings(SiteDocument& site, const SiteNumberCodes& codes, const QString& caption,
                          const QString& sitePath, const QString& currentLine, QString& resultLine);

class TFormTabSch : public QDialog
{
    Q_OBJECT
public:
    TFormTabSch(const QString& tablePath, SiteDocument& site, const SiteNumberCodes& codes, QWidget* parent = nullptr);
    ~TFormTabSch() override;

    void LoadTable(const QString& path);
    // The table to its file; false, the user told why, when it could not be written.
    bool SaveTable();
    void SetEditMode();
    bool EditMode() const { return editMode_; }
    void ApplyFilter();
    void Sort();
    void Import();
    void FillFromCode();
    void MoveRow(int delta);
    void Search(bool fromStart);
    void Print();
    void FitHeight();
    // Enter or Tab on a cell in edit mode.
    void EnterCell();
    // What Enter makes of a cell's text ("+" the cell above, a code normalised, a number
    // reformatted, the amount recomputed), also for an edit ended any other way.
    void TakeTypedCell(int col, int row);
    bool Accepted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    StringGrid* StringGrid1 = nullptr;
    QLineEdit* EditCerca = nullptr;
    QComboBox* ComboCerca = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAnnulla = nullptr;
    QPushButton* BtnStampa = nullptr;
    QPushButton* BtnOrdina = nullptr;
    QPushButton* BtnModifica = nullptr;
    QPushButton* BtnImporta = nullptr;
    QPushButton* BtnRiga = nullptr;
    QPushButton* BtnAzzera = nullptr;
    QPushButton* BtnCodici = nullptr;
    QPushButton* BtnSu = nullptr;
    QPushButton* BtnGiu = nullptr;
    QPushButton* BtnContinua = nullptr;

private:
    void Accept();
    void UpdateButtons();

    GridData grid_{9, 301};
    GridData copy_{9, 301};
    QString path_;
    SiteDocument& site_;
    const SiteNumberCodes codes_;
    bool editMode_ = false;
    int searchCol_ = 0;
    bool cellTaken_ = false;
};
