#pragma once
// The site-cost statistics without their window: the postings taken from the monthly sheets of up
// to four sites, added into at most 300 groups by one of nine groupings, shown in a grid with their
// shares, sorted, and handed to the charts in one of five chart modes.
#include "platform/griddata.h"
#include "sitecosts/chartservices.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <functional>

// One posting as the statistics take it.
struct RecListaCli
{
    double Prezzo = 0; // quantity x unit price, not rounded
    int gg = 0;        // day of the posting
    int mm = 0;        // month and full year of its sheet
    int aa = 0;
    QString NumConto;       // the site's path
    QString Codice;         // the cost code
    bool EntrateOk = false; // an income code
};
using AnalysisMovementList = QList<RecListaCli>;

// The postings of one site's monthly sheets from the first date to the second, month by month,
// posting by posting (days before the first date's day in its month and after the second date's
// day in its month left out). A sheet that does not exist adds nothing; sheets with a bad number
// line give their message in badSheets and add the postings before that line.
AnalysisMovementList ReadSiteMovements(const QString& site, const QDate& from, const QDate& to,
                                       QStringList* badSheets = nullptr);

enum AnalysisGrouping {
    GroupMonthTotals = 0, // "Totali Mese"
    GroupWeekday,         // "gg Settimana"
    GroupFortnight,       // "Quindicina"
    GroupMonth,           // "Mese"
    GroupQuarter,         // "Trimestre"
    GroupSemester,        // "Semestre"
    GroupYear,            // "Anno"
    GroupCodes,           // "Codici"
    GroupSites            // "Conti"
};
enum AnalysisUse { UseIncome = 0, UseExpense, UseBalance };
enum AnalysisChartMode { ChartPlain = 0, ChartRunningMean, ChartCumulative, ChartWithMean, ChartMovingMean };

inline constexpr int AnalysisSlotCount = 300;

struct AnalysisSlot
{
    QString Label; // empty while the slot is free
    double Amount = 0;
};

// Slots 1..300 (index 0 unused). Kept for the run: a run adds into it when told to.
struct AnalysisTableData
{
    std::array<AnalysisSlot, AnalysisSlotCount + 1> Slots;
    void Clear();
    // The number of the last slot with a label; 1 when none.
    int UsedLength() const;
};
extern AnalysisTableData AnalysisTable;

// What a run takes from the window.
struct AnalysisRequest
{
    QDate From;
    QDate To;
    int Use = UseExpense;
    int Grouping = GroupMonth;
    bool UseFilter = false;
    QString Filter;         // as AnalysisFilter made it
    bool Different = false; // "diversi": the codes that do not match
};

// Messages of one run: only the first of them is shown.
struct AnalysisRunErrors
{
    bool Shown = false;
    void Report(const QString& text);
};

// The filter box as a run uses it: normalised, cut to 5 characters and, when not blank, filled
// with "*" to 5.
QString AnalysisFilter(const QString& typed);
// Each of the 5 positions of the filter is "*" or the code's character there (the code filled
// with blanks to 5).
bool CodeMatchesFilter(const QString& code, const QString& filter);

// The slot of a movement for the period groupings (0..6); anything outside 1..300 is out of range.
int AnalysisSlotOf(int grouping, const RecListaCli& movement, int firstYear, int firstMonth);
QString AnalysisSlotLabel(int grouping, const RecListaCli& movement);
// Adds the movements the request takes into the table.
void SpreadMovements(AnalysisTableData& table, const AnalysisMovementList& movements, const AnalysisRequest& request,
                     AnalysisRunErrors& errors);
// Moves the slots down so the first labelled one becomes slot 1.
void DropEmptyLeadingSlots(AnalysisTableData& table);
// Adds every later code that matches an earlier one, position by position where the position is
// not ticked, into the earlier one; true when anything was merged (the emptied slots are removed).
bool MergeMatchingCodes(AnalysisTableData& table, const std::array<bool, 5>& anyAtPosition);
void DivideAmounts(AnalysisTableData& table, double divisor);
// Labels of at most 5 characters that a code list describes take the description.
void DescribeCodes(AnalysisTableData& table, const std::function<QString(const QString& code)>& description);

// The grid's columns and the heading of the first column for each grouping.
enum AnalysisColumn {
    AnalysisLabelCol = 0,
    AnalysisValueCol,
    AnalysisPercentCol,
    AnalysisActiveCol,
    AnalysisNumberCol
};
QString AnalysisGroupingHeading(int grouping);
QString AnalysisUseHeading(int use);
// Heading, one row per used slot (none when no slot has a label), the total row, the rest empty,
// amounts by amountCode; the number of the total row.
int FillAnalysisGrid(GridData& grid, const AnalysisTableData& table, int grouping, int use, int amountCode);
// The row of the grid's total ("Totale" after 38 blanks); 0 when there is none.
int AnalysisTotalRow(const GridData& grid);

// Sorting the rows above the total: column 0 as text (upper case), 1 and 2 as numbers, anything
// else by the "N." column ascending.
void SortAnalysisGrid(GridData& grid, int column, bool ascending);

// The chart hand-over pairs of the active rows.
struct AnalysisChartRequest
{
    int Mode = ChartPlain;
    bool Multi = false;
    bool DifferenceFromMean = false;
    int MovingCount = 3;    // "media di", at most 100
    bool CutLabels = false; // label mode 2 with codes or sites
    int LabelLength = 15;
};
struct AnalysisChartData
{
    QList<ChartPair> Pairs;
    int ActiveRows = 0; // K: the rows written first in the multi-series modes 1 and 4
};
AnalysisChartData AnalysisChartPairs(const GridData& grid, const AnalysisChartRequest& request);
// Points per series of the multi-series windows.
int AnalysisPointsPerSeries(int grouping, int mode, int activeRows);

// The settings file of the window, 34 values, 90 empty lines and the closing marker.
struct AnalysisSettings
{
    std::array<bool, 5> MergePositions{};
    bool Divide = false;
    bool Ascending = false;
    bool SortNextRuns = false;
    bool AddToPrevious = false;
    bool DifferenceFromMean = false;
    std::array<bool, 4> SiteTicked{};
    bool UseFilter = false;
    bool Different = false;
    bool Merge = false;
    bool MakeTitle = false;
    QDate From;
    QDate To;
    QString Filter;
    QString Title;
    QString DivisorText;
    std::array<QString, 4> SitePaths;
    int Use = UseExpense;
    int Grouping = GroupMonth;
    int ChartMode = ChartPlain;
    int LabelMode = 1;
    int SortColumn = 3;
    int DescriptionLength = 15;
    int MovingCount = 3;
};
bool WriteAnalysisSettings(const QString& path, const AnalysisSettings& settings, QString* error = nullptr);
// False when the file cannot be opened; badLine is set when a number line is no integer (that
// field reads 0, the others load) or a choice lies outside its list (it takes its default).
bool ReadAnalysisSettings(const QString& path, AnalysisSettings& settings, bool& badLine);
