#pragma once
// "Ricerca": the postings of one site between two dates that match a code pattern, a text in the
// code's description and a text in the note (or none of them), with amounts, running balance and
// totals; rows can be dropped, grouped by day, month or year, summed, sorted and printed.
#include "platform/griddata.h"
#include "sitecosts/sitedata.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class StringGrid;

enum SearchColumn {
    SearchDate = 0,
    SearchCode,
    SearchNote,
    SearchUnit,
    SearchQuantity,
    SearchPrice,
    SearchExpense,
    SearchIncome,
    SearchBalance,
    SearchNumber,
    SearchColumnCount
};

struct PostingFilter
{
    QString CodePattern; // as CostCodePattern makes it; blank: not used
    QString Description; // upper case; blank: not used
    QString Note;        // upper case; blank: not used
    bool Different = false;
};
// Whether a posting passes; the description is looked up in the site's code list.
bool PassesPostingFilter(const SiteDocument& site, const RecPNCO& posting, const PostingFilter& filter);

struct FoundPosting
{
    int Month = 1;
    int Year = 2000;
    RecPNCO Rec;
};
// The postings of the site's sheets in the range that pass, in date order within each month; the
// site's posting list is read into month by month and left empty.
std::vector<FoundPosting> FindPostings(SiteDocument& site, const QDate& from, const QDate& to,
                                       const PostingFilter& filter);

// The result grid: titles, one row per posting with the running balance; the number of rows.
void SetSearchTitles(GridData& grid);
int FillSearchGrid(GridData& grid, const std::vector<FoundPosting>& found, const SiteNumberCodes& codes);
// Empties what lies below the found rows and writes the "Totale" and "Saldo" rows. False when an
// amount could not be read.
bool WriteSearchTotals(GridData& grid, int count, int amountCode);
// The last row whose date or code is not blank; 0 when none.
int SearchLastUsedRow(const GridData& grid);
void DeleteSearchRow(GridData& grid, int row, int& count);
// Groups the found rows by day (0), month (1) or year (2); false when an amount could not be read.
bool GroupSearchRows(GridData& grid, int& count, int mode, int amountCode);
void SortSearchRows(GridData& grid, int col, bool ascending);

// The configuration of the window (extension "~01").
struct SearchSettings
{
    bool SumRow = false;
    bool UseCode = false;
    bool UseDescription = false;
    bool UseNote = false;
    bool PrintTotals = true;
    bool Different = false;
    QDate From;
    QDate To;
    QString DeleteCode;
    QString Sum;
    QString Code;
    QString Description;
    QString Note;
    QString Site;
};
QStringList SearchSettingsLines(const SearchSettings& settings);
// False (and `badLine` set) when a date line is no whole number; the values read before stay.
bool ParseSearchSettingsLines(const QStringList& lines, SearchSettings& settings, int& badLine);
// Dates as the configurations keep them: whole days since 30 December 1899.
int DateToSerial(const QDate& date);
QDate SerialToDate(int serial);
// The shape of the search and balance configurations: flags ("1"/"0"), the two dates, texts
// (through TrimPrintable), then empty lines and the end mark. Reading takes the values in that
// order (a flag is ticked unless "0"); false with `badLine` at a date that is no whole number.
QStringList ConfigurationLines(std::initializer_list<bool> flags, const QDate& from, const QDate& to,
                               std::initializer_list<QString> texts, int emptyLines);
bool ParseConfigurationLines(const QStringList& lines, std::initializer_list<bool*> flags, QDate& from, QDate& to,
                             std::initializer_list<QString*> texts, int& badLine);

// The window opens on `site`, which it copies.
void ShowPostingSearch(const SiteDocument& site, const SiteNumberCodes& codes);

class TFormpRicerc : public QDialog
{
    Q_OBJECT
public:
    TFormpRicerc(const SiteDocument& site, const SiteNumberCodes& codes, QWidget* parent = nullptr);
    ~TFormpRicerc() override;

    void Search();
    void Totals();
    void DeleteRow();
    void DeleteCode();
    void Group(int mode);
    void Sort();
    void Print();
    void PickCode(QLineEdit* box, bool withDescription);
    void GridPressed(int col, int row, Qt::MouseButton button);
    SearchSettings Settings() const;
    void ApplySettings(const SearchSettings& settings);
    void StoreConfiguration();
    void LoadConfiguration();
    int Count = 0;

    QLineEdit* EditCantiere = nullptr;
    QPushButton* BtnSfoglia = nullptr;
    QDateEdit* DateDal = nullptr;
    QDateEdit* DateAl = nullptr;
    QCheckBox* CheckCodice = nullptr;
    QLineEdit* EditCodice = nullptr;
    QPushButton* BtnCodici = nullptr;
    QCheckBox* CheckDescrizione = nullptr;
    QLineEdit* EditDescrizione = nullptr;
    QCheckBox* CheckNota = nullptr;
    QLineEdit* EditNota = nullptr;
    QCheckBox* CheckDiversi = nullptr;
    QCheckBox* CheckStampaTotali = nullptr;
    QGroupBox* GroupSomma = nullptr;
    QCheckBox* CheckSomma = nullptr;
    QLineEdit* EditSomma = nullptr;
    QPushButton* BtnPulisci = nullptr;
    QGroupBox* GroupElimina = nullptr;
    QLineEdit* EditElimina = nullptr;
    QPushButton* BtnElimina = nullptr;
    QGroupBox* GroupRaggruppa = nullptr;
    QPushButton* BtnGiorno = nullptr;
    QPushButton* BtnMese = nullptr;
    QPushButton* BtnAnno = nullptr;
    QPushButton* BtnOrdina = nullptr;
    QPushButton* BtnCancRiga = nullptr;
    QPushButton* BtnRicerca = nullptr;
    QPushButton* BtnStampa = nullptr;
    QPushButton* BtnChiudi = nullptr;
    QPushButton* BtnHelp = nullptr;
    QPushButton* BtnMemorizza = nullptr;
    QPushButton* BtnCarica = nullptr;
    QLabel* LabelTrovate = nullptr;
    StringGrid* StringGrid1 = nullptr;

protected:
    // A double press on the code box or on the " Elimina cod. " box picks a code.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The site the window works on: the one it was opened on, then the site box's.
    SiteDocument& Site() { return site_; }

private:
    void ShowGroups();
    SiteDocument site_;
    const SiteNumberCodes codes_;
    GridData grid_{SearchColumnCount, 30};
    int sortCol_ = -1;
    bool ascending_ = true;
};
