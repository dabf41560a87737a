#pragma once
// A works schedule as one object: its phase, link, bad-weather and holiday tables, its settings
// and notes, the .CrP file it is read from and saved to, and the operations over its phases
// (recalculation, shifts, links, sorting, totals, the row hand-over file). No window here.
#include "platform/griddata.h"
#include "sitecosts/schedulecalendar.h"

#include <QString>
#include <QStringList>
#include <vector>

inline const QString ScheduleFileVersion = QStringLiteral("VersCronoP_6.07_2003");
inline const QString ScheduleMarker = QStringLiteral("##FineDatiCronoP##");
inline const QString ScheduleHandOverFileName = QStringLiteral("AppCrono.tmp");

// The longest cut of the descriptions the chart labels may ask for.
inline constexpr int MaxChartLabelLength = 999;

enum LinkColumn { LinkColPrevName = 0, LinkColNextName = 1, LinkColPrev = 2, LinkColNext = 3 };

struct LineDocument;
// What a schedule works with besides its own file, given by whoever opens it and never stored:
// the bill and the book its phases are imported from (the bill's unit-price rounding is that of
// the hourly costs) and the site beside which its charts keep their saved copies.
struct ScheduleSources
{
    LineDocument* Bill = nullptr;
    LineDocument* Book = nullptr;
    QString Site;
};

struct ScheduleDocument
{
    ScheduleDocument();

    GridData Phases;   // 17 columns, two heading rows
    GridData Links;    // 4 columns, one heading row
    GridData Weather;  // 12 rows: month name, days
    GridData Holidays; // "N.", "Giorno", "Mese"; one heading row

    QString Reserved;
    int StartDay = 0, StartMonth = 0, StartYear = 0; // "Inizio lavori"
    int Association = 2;  // 0 works bodies, 1 categories, 2 sub-categories
    int ChartLabels = 1;  // 0 phase numbers, 1 whole descriptions, 2 cut descriptions
    int LabelLength = 24;
    PhaseOptions Options; // the phase dialog's two switches
    QString Title;        // of the Gantt chart
    bool HolidaysActive = true;
    bool LinksActive = true;
    QStringList Notes;
    bool Modified = false;
    ScheduleSources Sources;
};
// The rounding code of the schedule's hourly and average labour costs.
int ScheduleCostCode(const ScheduleDocument& doc);

// The schedule as a new one is: today as the works start, the August closure among the holidays.
void ScheduleNewDefaults(ScheduleDocument& doc, const QString& path);
// The holiday table's defaults, with or without the August closure.
void ScheduleDefaultHolidays(ScheduleDocument& doc, bool withClosure);
// Headings and fixed texts of the four tables.
void SetScheduleHeadings(ScheduleDocument& doc);

// The calendar of the document's tables. Holiday cells are rewritten as two-digit texts;
// `failed` is set when a cell held no number.
ScheduleCalendar ScheduleCalendarRefresh(ScheduleDocument& doc, bool& failed);

// False when the file cannot be opened (the document is then untouched). `failed` is set when
// an integer line was no number.
bool ScheduleLoadFile(ScheduleDocument& doc, const QString& path, bool& failed);
QStringList ScheduleFileLines(ScheduleDocument& doc);
// Sorts the phases by start, writes the file atomically keeping the previous one as its .old
// backup, and clears the modified mark. On failure `error` says why and the mark stays.
bool ScheduleSaveFile(ScheduleDocument& doc, const QString& path, QString* error);

// Phase rows.
// A date cell of the phase table, always written day first (weekday, dd/mm/yyyy) whatever order
// the system's dates take, and read that way; false (and 0) when it holds no date.
bool ParseDateCell(const QString& text, PackedDate& packed);
bool IsPhaseRowUsed(const GridData& phases, int row);
int LastPhaseRow(const GridData& phases); // FirstPhaseRow - 1 when there is none
int PhaseRowOfNumber(const GridData& phases, const QString& number); // -1 when none
void RenumberPhaseRows(GridData& phases);
// Rows left blank among the phases go below them. `rowTags`, when given, is indexed by row and its
// entries move with their rows.
void SortPhases(GridData& phases, int column, bool ascending, std::vector<bool>* rowTags = nullptr);
PhaseFields PhaseFieldsFromRow(const GridData& phases, int row, bool& startOk, bool& endOk);
void PhaseFieldsToRow(GridData& phases, int row, const PhaseFields& fields);
// The values an empty row gets when it is opened for a new phase.
void PresetNewPhase(GridData& phases, int row);
// Recomputes one row without the dialog (false when a date cannot be read; the message for it
// is shown). A numeric failure sets `failed`. Without `forced` nothing is computed while the
// schedule's computation is not automatic.
bool PhaseRecompute(ScheduleDocument& doc, const ScheduleCalendar& calendar, int row, bool& failed,
                    bool forced = false);
void RefreshLinkNames(ScheduleDocument& doc, int linkRow);
int LastLinkRow(const GridData& links); // 0 when there is none

// Recalculates the rows first..last in order; in succession the next row starts when a row ends,
// by links the first link's successor does. Marks the document modified; false when an error
// was met (reported once, at the end). The rows marked in `forcedRows` (indexed by row) are
// computed also while the computation is not automatic; a row that is not computed keeps its
// start too.
bool PhasesRecalculate(ScheduleDocument& doc, int first, int last, bool inSuccession, bool byLinks, bool errorSoFar,
                       const std::vector<bool>& forcedRows = {});
// Moves the starts of rows first..last by `count` calendar or working days; a phase whose end is
// not computed again moves whole (an end that is no date stays), keeping its working days.
struct ShiftRequest
{
    int First = FirstPhaseRow;
    int Last = FirstPhaseRow;
    int Count = 1;
    bool WorkingDays = false;
    bool Recalculate = true;   // "Calcola giorni lavorativi", as far as the computation is automatic
    bool InSuccession = false; // recalculation by links
};
void PhasesShift(ScheduleDocument& doc, const ShiftRequest& request);
void PhasesLinkAll(ScheduleDocument& doc);

// The figures of the totals tabs, as shown (each followed by a blank); empty with no phase.
struct ScheduleTotalsTexts
{
    QString FirstStart, LastEnd;
    QString WorkingDays, ContinuousDays, Amount;
    QString LabourAmount, LabourPercent, AverageCost;
    QString Hours, ManDays, AverageDailyHours, AverageWorkers;
    QString Days, Weeks, Months, Years;
};
ScheduleTotalsTexts ScheduleTotals(ScheduleDocument& doc);

// The row hand-over file: rows first..last appended (16 lines each), or read into the rows from
// `row` down, the table growing to take them all. False when the file cannot be written or read.
bool AppendPhasesToHandOver(const GridData& phases, int first, int last, const QString& path);
bool PastePhasesFromHandOver(GridData& phases, int row, const QString& path);
// The phases the hand-over file holds; 0 when it cannot be read.
int PhasesInHandOver(const QString& path);
// Removes a row of a table: the rows below move up over the given columns, the last is emptied.
void RemoveTableRow(GridData& grid, int row, int firstCol, int lastCol);
