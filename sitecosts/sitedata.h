#pragma once
#include "documents/measurementlines.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// The data of a building site's costs: cost codes, the postings of one month and the
// twelve-month income and expense of one year, with the routines that name, read and write the
// site's files. Every site-cost window and the statistics work through here.
//
// A site is a path without extension; its files share that base name:
//   <site>.csc        header: "Costi Cantieri", then "1" (program's code list) or "0" (own list)
//   <site>.cdc        the site's own cost codes (CodCosti.dat in the program folder: the default)
//   <site>.<m><yy>    postings of a month (m "1".."9", "A".."C"; yy the year's last two digits)
//   <site>.S<yy>      balances of a year: income of months 1..12, then expense of months 1..12
// All are Windows-1252 text with CR LF; reals in the 23-character scientific form, so a change
// of the thousands separator never changes a stored amount.

// A cost code: "E" + four digits income, "U" expense, "X" comment (no amount on the sheet);
// everything that is not income counts as expense.
using TSCMOV = QString;
inline constexpr int CostCodeWidth = 5;
inline constexpr int UnitWidth = 15;

struct RecPNCO
{
    int gg00 = 0;  // day of the month
    TSCMOV CMOV;   // cost code
    QString DESCR; // note
    QString UM;    // unit of measure
    double Qta = 0;
    double Prz = 0;
    bool operator==(const RecPNCO&) const = default;
};

struct RecCODM
{
    TSCMOV COD;
    QString DESCR;
    QString UM;   // default unit
    double Qta = 0; // default quantity
    double Prz = 0; // default price
    bool operator==(const RecCODM&) const = default;
};

struct CODM
{
    RecCODM Rec;
    double IMP = 0; // what the balance sheet accumulates for the code; never stored
};

using CostCodes = std::vector<CODM>;
using Postings = std::vector<RecPNCO>;

// How a read of a site file went: how many records, whether the file opened, and the first line
// (1-based) that should have held a number and did not (0: none). Records before it are kept.
struct SiteFileRead
{
    int Count = 0;
    bool Opened = false;
    int BadLine = 0;
    bool Unreadable() const { return BadLine > 0; }
};

// The values of a year's balances file that could not be read (after a bad line): their stored
// lines are written back as they are, never as the zeros they show, until a month is set again.
// Index 0..11 income of months 1..12, 12..23 expense.
struct UnreadBalances
{
    std::array<bool, 24> NotRead{};
    std::array<QString, 24> StoredText;
    bool Any() const;
    void Forget(int month);
    bool operator==(const UnreadBalances&) const = default;
};

// The year balances of one site, months 1..12 (index 0 unused).
struct SiteBalances
{
    std::array<double, 13> Income{};
    std::array<double, 13> Expense{};
    bool UseDefaultCodes = true;
    UnreadBalances Unread;
    void SetMonth(int month, double income, double expense);
};

// The two dates a site-cost window shows again at its next opening in the run.
struct RememberedRange
{
    bool Set = false;
    QDate From;
    QDate To;
};

// A building site's cost data in memory: its path (without extension), whether it uses the
// program's code list, its cost codes, the postings of a month and the monthly income and expense
// of a year. The program's current site keeps its code-list choice where the settings keep it
// (UseDefaultCostCodes); any other site owns its own. A window that works on a site the user
// picks opens an object of its own for it, so the current site is never swapped and put back.
class SiteDocument
{
    bool ownUseDefaultCodes_ = true;

public:
    // A site of its own: no path, the program's code-list choice, nothing loaded.
    SiteDocument();
    // A site whose code-list choice lives elsewhere.
    constexpr explicit SiteDocument(bool& useDefaultCodes) : UseDefaultCodes(useDefaultCodes) {}
    SiteDocument(const SiteDocument&) = delete;
    SiteDocument& operator=(const SiteDocument&) = delete;

    // Everything `other` holds, path and code-list choice included, copied into this one.
    void CopyFrom(const SiteDocument& other);
    // Lists freed and figures zero; the path and the code-list choice stay.
    void Clear();

    QString Path;
    bool& UseDefaultCodes;
    CostCodes CostCodeList;
    Postings PostingList;
    std::array<double, 13> MonthlyIncome{};
    std::array<double, 13> MonthlyExpense{};
    UnreadBalances BalancesUnread; // of the year last loaded
};

// The program's current site and the names its parts are known by: sitecosts/currentsite.h.

// The rounding codes the site windows read and show their numbers with: those of the bill the
// program works with, handed to each window by the command that opens it (RoundingOf gives a bill's).
using SiteNumberCodes = LineRounding;

// What the site-cost windows keep for the run, whatever site they show.
struct SiteCostState
{
    RememberedRange BulkChangeDates;
    RememberedRange SearchDates;
    RememberedRange BalanceSheetDates;
    // The cost-code editor's direction of the next sort and its print's column mask, for the run.
    bool CodeSortAscending = false;
    QString CodeListColumnMask;
    // The standard postings' print columns, and the monthly sheet's "Stampa totali" (kept across "Apri").
    QString StandardPostingsColumnMask;
    bool SheetPrintTotals = false;
};
extern SiteCostState SiteCosts;
void ResetSiteCostState();

// ---- File names ----
QString MonthFileChar(int month);
QString MonthlySheetFileName(const QString& site, int month, int year);
QString BalancesFileName(const QString& site, int year);
QString SiteHeaderFileName(const QString& site);
QString CostCodesFileName(const QString& site, bool useDefault);
QString StandardPostingsFileName(const QString& site);
// The site a name or a path stands for: the text without a ".csc" ending, nothing else removed.
QString SitePathOf(const QString& path);
// Why a site may not be written under this path (empty when it may): its name must be one plain
// file name, not "." or "..", short enough for the names its saves use, and the path either that
// name alone or a whole path without "." or ".." parts, with no control character anywhere.
inline constexpr int MaxSiteNameBytes = 200;
QString SiteNameProblem(const QString& site);
// The same, reporting the problem; false when the site must not be written.
bool CheckSiteName(const QString& site);
// "SchedaPn.tmp" in the program folder: the postings clipboard of the monthly sheet.
QString SheetClipboardPath();

// ---- Text of the files ----
// A real as the site files hold it: " 1.50000000000000E+0003".
QString SiteRealText(double x);
bool ParseSiteReal(const QString& text, double& x);
QStringList CostCodeLines(const CostCodes& codes);
QStringList PostingLines(const Postings& postings); // skips postings with blank code and note
// Parsing of lines already read; what `Read...` routines use, for tests and other callers.
SiteFileRead ParseCostCodeLines(const QStringList& lines, CostCodes& codes);
SiteFileRead ParsePostingLines(const QStringList& lines, Postings& postings);

// The starter code list shipped beside the program ("CodCostiIniziali.dat"): it becomes the
// program's list (CodCosti.dat) when there is none yet, never over one. True when installed.
QString StarterCostCodesPath();
bool InstallStarterCostCodes();

// ---- Reading and writing (plain: no globals, no messages) ----
SiteFileRead ReadCostCodes(const QString& path, CostCodes& codes);
SiteFileRead ReadMonthlySheet(const QString& path, Postings& postings);
// Zeroes the balances first; a missing header leaves UseDefaultCodes true.
SiteFileRead ReadSiteBalances(const QString& site, int year, SiteBalances& balances);
// Writes the month's postings atomically, keeping the previous file as its backup (with
// keepBackup); no posting written removes the file (into its backup). False (with `error`) when
// it could not be written.
bool WriteMonthlySheet(const QString& path, const Postings& postings, QString* error = nullptr, bool keepBackup = true);
bool WriteCostCodes(const QString& path, const CostCodes& codes, QString* error = nullptr);
bool WriteSiteHeader(const QString& site, bool useDefaultCodes, QString* error = nullptr);
bool WriteYearBalances(const QString& site, int year, const SiteBalances& balances, QString* error = nullptr);
// A month's sheet and the year's balances (with the header) are one change: its manifest sits
// beside the site's files, and every reader of the site finishes a committed change first.
struct SheetChange
{
    int Month = 1;
    Postings Rows; // written as WriteMonthlySheet would; none removes the month's file
};
QString SiteSaveManifestPath(const QString& site);
// Writes the header, the year balances and, when given, the month's sheet as one change, after
// checking the site's name and finishing whole any change a killed save left committed. False
// (with `error`) when this change was not made.
bool SaveSiteChange(const QString& site, int year, const SiteBalances& balances, const SheetChange* sheet,
                    QString* error = nullptr);
// Finishes a change a killed save left committed; true when nothing is left to finish.
bool CompleteSiteSave(const QString& site);
// The text of the message that reports a bad number line of a site file.
QString SiteFileReadError(const QString& path, int line);

// ---- The routines over a site ----
// The site's path := `path` without extension; with reload, its balances of SheetYear (no codes).
void SetSite(SiteDocument& site, const QString& path, bool reload);
// The balances of the site's year into its monthly figures and code-list choice; with loadCodes
// also its code list. A bad number line is reported; false then.
bool LoadSiteBalances(SiteDocument& site, int year, bool loadCodes);
SiteBalances BalancesOf(const SiteDocument& site);
// Header and year file as one change ("Nel salvataggio saldi" on failure, the header's too).
bool SaveSiteBalances(const SiteDocument& site, int year);
// The site's code file: the program's list or its own, by its code-list choice.
QString SiteCostCodesFileName(const SiteDocument& site);
// Appends the codes of the file to the site's list (cleared first with clearFirst), codes
// trimmed and cut to 5 characters, then sorted; the number of records read.
int LoadCostCodes(SiteDocument& site, const QString& path, bool clearFirst, SiteFileRead* read = nullptr);
int LoadMonthlySheet(SiteDocument& site, const QString& path, bool clearFirst, SiteFileRead* read = nullptr);
const CODM* FindCostCode(const SiteDocument& site, const QString& code);
QString CostCodeDescription(const SiteDocument& site, const QString& code);
QString CostCodeOfDescription(const SiteDocument& site, const QString& description);
double SumMonths(const std::array<double, 13>& months, int n);

void SortCostCodes(CostCodes& codes, bool byCode);
void SortPostingsByDay(Postings& postings);

// ---- Ranges of dates and code patterns ----
struct SheetMonthSpan
{
    int Month = 1;
    int Year = 2000;
    int FirstDay = 1;
    int LastDay = 31;
};
// The months from `from` to `to` inclusive, across years; the first month starts at `from`'s day,
// the last ends at `to`'s day, the others run from 1 to 31.
std::vector<SheetMonthSpan> MonthsInRange(const QDate& from, const QDate& to);
// The range check of every run over dates: more than 10 years asks first; an inverted range is
// reported. False when the run must stop.
bool CheckPostingRange(const QDate& from, const QDate& to);
// The pattern typed: normalised without pad, cut to 5 characters and, when not blank, filled up
// to 5 with "*". "*" stands for any character; it is matched against codes, never used in a name.
QString CostCodePattern(const QString& text);
bool MatchesCostCodePattern(const QString& code, const QString& pattern);

// ---- Codes ----
bool IsIncomeCode(const QString& code);
QString NormalizeCostCode(const QString& text, bool pad);
QString StripBracketedText(const QString& text);
QColor CostCodeRowColor(const QString& code);

// ---- The name a site is shown by ----
// The site's whole name: the last part of its path, ".csc" aside, dots and every other character
// kept, so that "Lotto 3.A" and "Lotto 3.B" never look alike.
QString SiteName(const QString& site);
// What captions, labels and printed headings show for a site: its whole path when file paths are
// shown, else its whole name.
QString SiteDisplayName(const QString& site);
