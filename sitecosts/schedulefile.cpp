/*
 * Keeps a works schedule: a phases table, links from one phase to the next, bad-weather days per
 * month, holidays and notes, each held in a GridData. ScheduleCalendarRefresh builds a
 * ScheduleCalendar from the document (works start, weather days, holiday list). Recalculation,
 * shifting and totals pass that calendar to the phase computation, which reads and writes each row
 * through PhaseFields. Saving sorts the phases by start, renumbers them and writes one value per
 * line, with each table behind filler lines and a marker. Loading reads the header's counts in the
 * same order, limits them by the file's length, and skips to each marker before reading that
 * table.
 */
#include "sitecosts/schedulefile.h"

#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "documents/documentstate.h"
#include "platform/atomicsave.h"
#include "platform/textfile.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Format code used for the day counts and the weather days, both when parsing them and when
// printing them.
constexpr FormatCode FileDayCode = 1;
// Each table in the file follows this many "0" lines and then the marker; the reader skips up to
// the marker, so the filler is never read back.
constexpr int FillerLines = 30;
// Initial row counts of a new document's tables; the phase count includes the heading rows above
// FirstPhaseRow, and the holiday and link counts include their single heading row.
constexpr int InitialPhaseRows = 101;
constexpr int InitialLinkRows = 10;
constexpr int InitialHolidayRows = 51;

// Today's date as a cell text with its weekday, the form PresetNewPhase puts in new phases.
QString TodayWithWeekday()
{
    int d = 0, m = 0, y = 0;
    GetToday(d, m, y);
    return FormatDateWithWeekday(d, m, y);
}

// A number cell rewritten in a code; a text that is no number stays and sets `failed`.
QString Reformatted(const QString& text, FormatCode code, bool& failed)
{
    // `failed` is only ever set, never cleared, so after many calls it tells whether any cell
    // failed; a failing text such as "abc" comes back unchanged.
    bool bad = false;
    const double x = ParseReal(text, code, bad);
    if (bad) {
        failed = true;
        return text;
    }
    return FormatNumber(code, true, x);
}

// A packed date of zero or less, which is what ParseDateCell leaves on failure, gives an empty
// cell rather than a date.
QString PackedWithWeekday(PackedDate packed)
{
    if (packed <= 0)
        return QString();
    int d = 0, m = 0, y = 0;
    UnpackDate(packed, d, m, y);
    return FormatDateWithWeekday(d, m, y);
}

// DateDifferenceText over packed dates (the cells' texts are day first whatever the system's order).
QString DifferenceText(PackedDate first, PackedDate second, int unit)
{
    // A zero on either side, left by a failed parse or by a works start out of range, is reported
    // and gives an empty text.
    if (first <= 0 || second <= 0) {
        ReportError(QStringLiteral("Data errata"));
        return QString();
    }
    int d1 = 0, m1 = 0, y1 = 0, d2 = 0, m2 = 0, y2 = 0;
    UnpackDate(first, d1, m1, y1);
    UnpackDate(second, d2, m2, y2);
    // Weeks are the days divided by 7 and years are the months divided by 12: 21 days give 3 weeks
    // and 18 months give 1.5 years; these fractions use code 12, while plain days use code 1.
    switch (unit) {
    case PeriodWeeks:
        return FormatNumber(12, false, DaysBetween(d1, m1, y1, d2, m2, y2) / 7.0);
    case PeriodMonths:
        return FormatNumber(12, false, MonthsBetween(d1, m1, y1, d2, m2, y2));
    case PeriodYears:
        return FormatNumber(12, false, MonthsBetween(d1, m1, y1, d2, m2, y2) / 12.0);
    default:
        return FormatNumber(1, false, DaysBetween(d1, m1, y1, d2, m2, y2));
    }
}

// The last working day on or before a date, as the working-day count skips days off.
void ToLastWorkingDay(int& d, int& m, int& y, const QString& holidays)
{
    // A day the count does not move off is a working day; the limit is that of the count's own skips.
    for (int i = 0; i < 800; ++i) {
        // The probe works on copies, so d, m and y move only through PreviousDay; after 800 steps
        // back the date is left where it is.
        int wd = d, wm = m, wy = y;
        if (AddWorkingDays(wd, wm, wy, holidays, 0) == 0)
            return;
        PreviousDay(d, m, y);
    }
}

// Consumes the lines up to and including the marker, or up to the end; whatever lies before the
// marker is dropped.
void SkipToMarker(TextFileReader& reader)
{
    while (!reader.AtEnd() && reader.ReadLine() != ScheduleMarker) {
    }
}

// Writes the block that comes before every table in the file; SkipToMarker on the reading side
// relies on the marker written last.
void WriteFiller(TextFileWriter& w)
{
    for (int i = 0; i < FillerLines; ++i)
        w.WriteLine(QStringLiteral("0"));
    w.WriteLine(ScheduleMarker);
}

// Maps any integer into 0..2, negative ones included: 5 gives 2 and -1 gives 2. This keeps values
// loaded from the file within the three choices.
int Modulo3(int x)
{
    return ((x % 3) + 3) % 3;
}

// Numbers every row below the heading 1, 2, 3…, blank rows included, so that row numbers follow
// the row positions.
void RenumberHolidays(GridData& holidays)
{
    for (int r = 1; r < holidays.RowCount(); ++r)
        holidays.SetCells(0, r, QString::number(r));
}

// Clears every column from row `headingRows` down to the last row, leaving the heading rows as
// they are.
void ClearBelowHeading(GridData& grid, int headingRows)
{
    grid.ClearRange(0, headingRows, grid.ColCount() - 1, grid.RowCount() - 1);
}

} // namespace

// `packed` is zero on every failed path. After SkipToDateDigits, the text must split into exactly
// three digit groups: day and month of at most 2 digits, year of at most 4. "Lun 15/03/2024" gives
// 15, 3, 2024, while "15/3" fails because it has only two groups.
bool ParseDateCell(const QString& text, PackedDate& packed)
{
    packed = 0;
    static const QRegularExpression nonDigits(QStringLiteral("[^0-9]+"));
    const QStringList parts = SkipToDateDigits(text).split(nonDigits, Qt::SkipEmptyParts);
    if (parts.size() != 3 || parts[0].size() > 2 || parts[1].size() > 2 || parts[2].size() > 4)
        return false;
    const int d = parts[0].toInt();
    const int m = parts[1].toInt();
    // One- and two-digit years go through ExpandTwoDigitYear; three- and four-digit years are
    // taken as written.
    const int y = parts[2].size() <= 2 ? ExpandTwoDigitYear(parts[2].toInt()) : parts[2].toInt();
    if (!IsDateInRange(d, m, y))
        return false;
    packed = PackDate(d, m, y);
    return true;
}

int ScheduleCostCode(const ScheduleDocument& doc)
{
    // The linked bill's price code when there is one, otherwise the price code a new
    // LineDocument(true) starts with.
    return doc.Sources.Bill ? doc.Sources.Bill->priceCode : LineDocument(true).priceCode;
}

// Weather has 2 columns and 12 rows with no fixed heading: column 0 holds the month names and
// column 1 the days. Links have 4 columns and holidays 3, each with one heading row.
ScheduleDocument::ScheduleDocument()
    : Phases(SchedulePhaseColumns, InitialPhaseRows), Links(4, InitialLinkRows), Weather(2, 12),
      Holidays(3, InitialHolidayRows)
{
    Phases.SetFixedRows(FirstPhaseRow);
    Links.SetFixedRows(1);
    Holidays.SetFixedRows(1);
    SetScheduleHeadings(*this);
}

void SetScheduleHeadings(ScheduleDocument& doc)
{
    // Phase headings take two rows, 0 and 1, one word pair per column; both arrays must hold
    // SchedulePhaseColumns entries.
    static const char* const top[SchedulePhaseColumns] = {
        "N.",    "Fase",    "Descrizione gruppi",      "Importo",  "Data",   "Data",     "Giorni",   "  %",
        "Giorni", "Costo h", "Ore",                    "N.",       "Ore lav.", "Importo", "Giorni", "Motivo", "Giorni"};
    static const char* const bottom[SchedulePhaseColumns] = {
        "ord.",  "n.",       "omogenei di lavorazione", "lavori", "inizio",   "fine",       "totali",
        "manod.", "utili",   "manodop.",                "lav.",   "operai",   "giornal.",   "manodopera",
        "aggiuntivi", "dei giorni aggiuntivi", "maltempo"};
    for (int c = 0; c < SchedulePhaseColumns; ++c) {
        doc.Phases.SetCells(c, 0, QString::fromUtf8(top[c]));
        doc.Phases.SetCells(c, 1, QString::fromUtf8(bottom[c]));
    }
    doc.Links.SetRows(0, {QStringLiteral("Fase precedente"), QStringLiteral("Fase successiva"), QStringLiteral("Prec"),
                          QStringLiteral("Suc")});
    for (int m = 1; m <= 12; ++m)
        doc.Weather.SetCells(0, m - 1, MonthName(m));
    doc.Holidays.SetRows(0, {QStringLiteral("N."), QStringLiteral("Giorno"), QStringLiteral("Mese")});
}

void ScheduleDefaultHolidays(ScheduleDocument& doc, bool withClosure)
{
    // Pairs are (day, month). With the closure, 1–16 August replace the single 15 August, giving
    // 25 holidays instead of 10.
    QList<std::pair<int, int>> days = {{1, 1}, {6, 1}, {25, 4}, {1, 5}, {2, 6}};
    if (withClosure)
        for (int d = 1; d <= 16; ++d)
            days.append({d, 8});
    else
        days.append({15, 8});
    days.append({{1, 11}, {8, 12}, {25, 12}, {26, 12}});
    // The table only grows, by one row for the heading when needed; rows past the defaults are
    // cleared but stay numbered.
    if (doc.Holidays.RowCount() < int(days.size()) + 1)
        doc.Holidays.SetRowCount(int(days.size()) + 1);
    ClearBelowHeading(doc.Holidays, 1);
    RenumberHolidays(doc.Holidays);
    for (int i = 0; i < days.size(); ++i) {
        doc.Holidays.SetCells(1, i + 1, TwoDigitText(days[i].first));
        doc.Holidays.SetCells(2, i + 1, TwoDigitText(days[i].second));
    }
}

void ScheduleNewDefaults(ScheduleDocument& doc, const QString& path)
{
    // Resets every part of the document to a new schedule: works start today, default holidays
    // with the August closure, and all tables cleared to their initial sizes.
    doc.Reserved.clear();
    doc.Title = QStringLiteral("Diagramma di Gantt - ") + DisplayPath(path);
    GetToday(doc.StartDay, doc.StartMonth, doc.StartYear);
    doc.Association = 2;
    doc.HolidaysActive = true;
    doc.LinksActive = true;
    doc.ChartLabels = 1;
    doc.LabelLength = 24;
    doc.Options = PhaseOptions{};
    doc.Phases.SetRowCount(InitialPhaseRows);
    ClearBelowHeading(doc.Phases, FirstPhaseRow);
    RenumberPhaseRows(doc.Phases);
    doc.Weather.ClearRange(1, 0, 1, 11);
    doc.Links.SetRowCount(InitialLinkRows);
    ClearBelowHeading(doc.Links, 1);
    doc.Holidays.SetRowCount(InitialHolidayRows);
    ScheduleDefaultHolidays(doc, true);
    doc.Notes.clear();
    // Left unmodified, so a new document with only its defaults counts as unchanged.
    doc.Modified = false;
}

// Not read-only: it also rewrites each holiday's day and month as two-digit texts. The works start
// stays zero when the document's start date is out of range. With holidays off, the holiday list
// is left empty.
ScheduleCalendar ScheduleCalendarRefresh(ScheduleDocument& doc, bool& failed)
{
    ScheduleCalendar calendar;
    if (IsDateInRange(doc.StartDay, doc.StartMonth, doc.StartYear))
        calendar.WorksStartDate = PackDate(doc.StartDay, doc.StartMonth, doc.StartYear);
    for (int m = 1; m <= 12; ++m)
        calendar.WeatherDaysPerMonth[m] = ParseReal(doc.Weather.Cells(1, m - 1), FileDayCode, failed);
    if (!doc.HolidaysActive)
        return calendar;
    // The holidays are read down to the last row that has a day or a month, so blank rows between
    // holidays are parsed as well.
    int last = 0;
    for (int r = 1; r < doc.Holidays.RowCount(); ++r)
        if (!IsBlank(doc.Holidays.Cells(1, r)) || !IsBlank(doc.Holidays.Cells(2, r)))
            last = r;
    for (int r = 1; r <= last; ++r) {
        const int day = ParseInteger(doc.Holidays.Cells(1, r), failed);
        const int month = ParseInteger(doc.Holidays.Cells(2, r), failed);
        doc.Holidays.SetCells(1, r, TwoDigitText(day));
        doc.Holidays.SetCells(2, r, TwoDigitText(month));
        calendar.ScheduleHolidayList += HolidayListEntry(day, month);
    }
    return calendar;
}

// ---- phase rows ----

bool IsPhaseRowUsed(const GridData& phases, int row)
{
    // Only the number or the description makes a row a phase; other filled cells alone do not.
    return !IsBlank(phases.Cells(PhaseColNumber, row)) || !IsBlank(phases.Cells(PhaseColDescription, row));
}

int LastPhaseRow(const GridData& phases)
{
    // Returns FirstPhaseRow-1 when no row is used, so loops from FirstPhaseRow up to the result
    // run zero times.
    for (int r = phases.RowCount() - 1; r >= FirstPhaseRow; --r)
        if (IsPhaseRowUsed(phases, r))
            return r;
    return FirstPhaseRow - 1;
}

int PhaseRowOfNumber(const GridData& phases, const QString& number)
{
    // Matches the exact text, first row first: "1" does not match "01"; -1 when no row has that
    // number.
    for (int r = FirstPhaseRow; r < phases.RowCount(); ++r)
        if (phases.Cells(PhaseColNumber, r) == number)
            return r;
    return -1;
}

void RenumberPhaseRows(GridData& phases)
{
    // Every row from the first phase row gets its position, 1, 2, 3…, used or not, overwriting any
    // number loaded or pasted.
    for (int r = FirstPhaseRow; r < phases.RowCount(); ++r)
        phases.SetCells(PhaseColRow, r, QString::number(r - FirstPhaseRow + 1));
}

void SortPhases(GridData& phases, int column, bool ascending, std::vector<bool>* rowTags)
{
    // Only the rows down to the last used phase take part; with fewer than two phases nothing
    // moves.
    const int first = FirstPhaseRow;
    const int last = LastPhaseRow(phases);
    if (last <= first)
        return;
    const bool dateColumn = column == PhaseColStart || column == PhaseColEnd;
    // Date cells are turned into packed numbers so they compare by day order; a date that does not
    // parse becomes blank and stays blank after the sort.
    if (dateColumn)
        for (int r = first; r <= last; ++r) {
            PackedDate packed = 0;
            ParseDateCell(phases.Cells(column, r), packed);
            phases.SetCells(column, r, packed > 0 ? QString::number(packed) : QString());
        }
    // These columns compare as numbers and the rest as text, through SortsBefore.
    const bool numeric = dateColumn || column == PhaseColAmount ||
                         (column >= PhaseColTotalDays && column <= PhaseColLabourAmount) ||
                         column == PhaseColWeatherDays;
    // A row left blank among the phases is no phase: it goes below them whatever the order, so
    // that the phases stay at the top and a save keeps every one of them.
    const auto blank = [&phases](int r) {
        // Column 0 is skipped because RenumberPhaseRows fills it in every row.
        for (int c = 1; c < SchedulePhaseColumns; ++c)
            if (!IsBlank(phases.Cells(c, r)))
                return false;
        return true;
    };
    // True when row r belongs above the row `above`. A phase always goes above a blank row, and
    // two blank rows never swap.
    const auto before = [&](int r, int above) {
        const bool blankRow = blank(r);
        const bool blankAbove = blank(above);
        if (blankRow || blankAbove)
            return !blankRow && blankAbove;
        return SortsBefore(numeric, ascending, phases.Cells(column, r), phases.Cells(column, above));
    };
    // Repeated passes from the bottom up, exchanging whole rows, keep equal rows in their order.
    int top = first;
    // After each pass, the rows above the last exchange are already in place, so the next pass
    // stops there; the loop ends on a pass with no exchange.
    for (;;) {
        int lastExchange = -1;
        for (int r = last; r > top; --r)
            if (before(r, r - 1)) {
                const QStringList upper = phases.Rows(r - 1);
                phases.SetRows(r - 1, phases.Rows(r));
                phases.SetRows(r, upper);
                // Tags follow their rows; rows past the end of the tag vector are moved without
                // tags.
                if (rowTags && r < int(rowTags->size())) {
                    const bool tag = (*rowTags)[r - 1];
                    (*rowTags)[r - 1] = (*rowTags)[r];
                    (*rowTags)[r] = tag;
                }
                lastExchange = r;
            }
        if (lastExchange < 0)
            break;
        top = lastExchange;
    }
    // Packed numbers go back to dates with their weekday; blank cells stay blank.
    if (dateColumn)
        for (int r = first; r <= last; ++r) {
            const QString cell = phases.Cells(column, r);
            phases.SetCells(column, r, cell.isEmpty() ? QString() : PackedWithWeekday(cell.toInt()));
        }
}

// The amounts and the labour percent are rewritten in their format codes, while their texts as
// read are kept in the Stored fields. The dates are packed, and startOk and endOk tell whether
// each one parsed.
PhaseFields PhaseFieldsFromRow(const GridData& phases, int row, bool& startOk, bool& endOk)
{
    PhaseFields f;
    bool failed = false;
    f.StoredAmount = phases.Cells(PhaseColAmount, row);
    f.StoredLabourAmount = phases.Cells(PhaseColLabourAmount, row);
    f.StoredLabourPercent = phases.Cells(PhaseColLabourPercent, row);
    f.Amount = Reformatted(f.StoredAmount, ScheduleCode, failed);
    f.LabourAmount = Reformatted(f.StoredLabourAmount, ScheduleCode, failed);
    f.Description = phases.Cells(PhaseColDescription, row);
    f.Phase = phases.Cells(PhaseColNumber, row);
    f.LabourPercent = Reformatted(f.StoredLabourPercent, PercentCode, failed);
    f.HourlyCost = phases.Cells(PhaseColHourlyCost, row);
    f.Hours = phases.Cells(PhaseColHours, row);
    f.Workers = phases.Cells(PhaseColWorkers, row);
    f.DailyHours = phases.Cells(PhaseColDailyHours, row);
    f.WorkingDays = phases.Cells(PhaseColWorkingDays, row);
    f.TotalDays = phases.Cells(PhaseColTotalDays, row);
    f.ExtraDays = phases.Cells(PhaseColExtraDays, row);
    f.ExtraReason = phases.Cells(PhaseColExtraReason, row);
    f.WeatherDays = phases.Cells(PhaseColWeatherDays, row);
    startOk = ParseDateCell(phases.Cells(PhaseColStart, row), f.Start);
    endOk = ParseDateCell(phases.Cells(PhaseColEnd, row), f.End);
    return f;
}

// Writes back every field except the Stored ones and the row number column; a date of zero is
// written as an empty cell.
void PhaseFieldsToRow(GridData& phases, int row, const PhaseFields& f)
{
    phases.SetCells(PhaseColNumber, row, f.Phase);
    phases.SetCells(PhaseColDescription, row, f.Description);
    phases.SetCells(PhaseColAmount, row, f.Amount);
    phases.SetCells(PhaseColStart, row, PackedWithWeekday(f.Start));
    phases.SetCells(PhaseColEnd, row, PackedWithWeekday(f.End));
    phases.SetCells(PhaseColTotalDays, row, f.TotalDays);
    phases.SetCells(PhaseColLabourPercent, row, f.LabourPercent);
    phases.SetCells(PhaseColWorkingDays, row, f.WorkingDays);
    phases.SetCells(PhaseColHourlyCost, row, f.HourlyCost);
    phases.SetCells(PhaseColHours, row, f.Hours);
    phases.SetCells(PhaseColWorkers, row, f.Workers);
    phases.SetCells(PhaseColDailyHours, row, f.DailyHours);
    phases.SetCells(PhaseColLabourAmount, row, f.LabourAmount);
    phases.SetCells(PhaseColExtraDays, row, f.ExtraDays);
    phases.SetCells(PhaseColExtraReason, row, f.ExtraReason);
    phases.SetCells(PhaseColWeatherDays, row, f.WeatherDays);
}

void PresetNewPhase(GridData& phases, int row)
{
    // A row with any of these cells filled is left untouched, so presetting never overwrites what
    // was typed.
    for (int c : {PhaseColNumber, PhaseColDescription, PhaseColWorkers, PhaseColDailyHours, PhaseColStart, PhaseColEnd,
                  PhaseColHourlyCost})
        if (!IsBlank(phases.Cells(c, row)))
            return;
    const QString today = TodayWithWeekday();
    phases.SetCells(PhaseColEnd, row, today);
    int previous = -1;
    for (int r = row - 1; r >= FirstPhaseRow && previous < 0; --r)
        if (IsPhaseRowUsed(phases, r))
            previous = r;
    // The first phase, or one with no used row above it, gets number "01", starts today and has
    // one worker.
    if (row == FirstPhaseRow || previous < 0) {
        phases.SetCells(PhaseColNumber, row, QStringLiteral("01"));
        phases.SetCells(PhaseColStart, row, today);
        phases.SetCells(PhaseColWorkers, row, QStringLiteral("1"));
    } else {
        // Otherwise the number is one more than the phase above, in two digits: "07" gives "08".
        phases.SetCells(PhaseColNumber, row,
                        TwoDigitText(ParseIntegerOrZero(TrimBlanks(phases.Cells(PhaseColNumber, previous))) + 1));
        PackedDate end = 0;
        // When the phase above has a valid end, the new phase starts and ends the day after it and
        // copies its hourly cost and workers; otherwise the start stays blank and the end stays
        // today.
        if (ParseDateCell(phases.Cells(PhaseColEnd, previous), end)) {
            int d = 0, m = 0, y = 0;
            UnpackDate(end, d, m, y);
            AddDaysToDate(d, m, y, 1);
            phases.SetCells(PhaseColStart, row, FormatDateWithWeekday(d, m, y));
            phases.SetCells(PhaseColEnd, row, FormatDateWithWeekday(d, m, y));
            phases.SetCells(PhaseColHourlyCost, row, phases.Cells(PhaseColHourlyCost, previous));
            phases.SetCells(PhaseColWorkers, row, phases.Cells(PhaseColWorkers, previous));
        }
    }
    // Every preset phase gets the default daily hours, whichever branch ran.
    phases.SetCells(PhaseColDailyHours, row, FormatNumber(HoursCode, false, DefaultDailyHours));
}

bool PhaseRecompute(ScheduleDocument& doc, const ScheduleCalendar& calendar, int row, bool& failed, bool forced)
{
    bool startOk = false, endOk = false;
    PhaseFields f = PhaseFieldsFromRow(doc.Phases, row, startOk, endOk);
    // A start or end that is not a date leaves the row unwritten and returns false.
    if (!startOk) {
        ReportError(QStringLiteral("Data inizio errata"));
        return false;
    }
    if (!endOk) {
        ReportError(QStringLiteral("Data fine errata"));
        return false;
    }
    const PhaseCalculation calc = PhaseCalculate(f, calendar, doc.Options, forced, ScheduleCostCode(doc));
    // `failed` only accumulates, so the caller sees a failure from any row in the run.
    failed = failed || calc.NumericFailure;
    PhaseFieldsToRow(doc.Phases, row, f);
    doc.Modified = true;
    return true;
}

void RefreshLinkNames(ScheduleDocument& doc, int linkRow)
{
    // Each number column is paired with its name column; a number that matches no phase empties
    // its name.
    for (auto [numberCol, nameCol] : {std::pair{LinkColPrev, LinkColPrevName}, std::pair{LinkColNext, LinkColNextName}}) {
        const int r = PhaseRowOfNumber(doc.Phases, doc.Links.Cells(numberCol, linkRow));
        doc.Links.SetCells(nameCol, linkRow, r >= 0 ? doc.Phases.Cells(PhaseColDescription, r) : QString());
    }
}

int LastLinkRow(const GridData& links)
{
    // Returns 0 when no link row has a previous or next number, so a loop over rows 1..result runs
    // zero times.
    for (int r = links.RowCount() - 1; r >= 1; --r)
        if (!IsBlank(links.Cells(LinkColPrev, r)) || !IsBlank(links.Cells(LinkColNext, r)))
            return r;
    return 0;
}

bool PhasesRecalculate(ScheduleDocument& doc, int first, int last, bool inSuccession, bool byLinks, bool errorSoFar,
                       const std::vector<bool>& forcedRows)
{
    // Rows go top to bottom, so a row's end is computed before the next row takes it as its start.
    bool failed = errorSoFar;
    const ScheduleCalendar calendar = ScheduleCalendarRefresh(doc, failed);
    const auto forced = [&forcedRows](int row) { return row < int(forcedRows.size()) && forcedRows[row]; };
    // A row that is not computed keeps its start: a new start beside its old end and days would
    // undo what the user typed.
    const auto computed = [&](int row) { return doc.Options.Automatic || forced(row); };
    for (int r = first; r <= last; ++r) {
        if (!PhaseRecompute(doc, calendar, r, failed, forced(r)))
            failed = true;
        if (r == last)
            break;
        // In succession, each row starts where the row above ends; with links, only the first link
        // whose previous phase is this row's number is followed.
        const QString end = doc.Phases.Cells(PhaseColEnd, r);
        if (inSuccession) {
            if (computed(r + 1))
                doc.Phases.SetCells(PhaseColStart, r + 1, end);
        } else if (byLinks) {
            const QString number = doc.Phases.Cells(PhaseColNumber, r);
            for (int k = 1; k < doc.Links.RowCount(); ++k)
                if (doc.Links.Cells(LinkColPrev, k) == number && !number.isEmpty()) {
                    // Only a successor still to be computed in this run moves: one outside the
                    // rows, or already done, would keep its old end after a new start.
                    const int next = PhaseRowOfNumber(doc.Phases, doc.Links.Cells(LinkColNext, k));
                    if (next > r && next <= last && computed(next))
                        doc.Phases.SetCells(PhaseColStart, next, end);
                    break;
                }
        }
    }
    // Set even when a row failed, since earlier rows may already have been rewritten.
    doc.Modified = true;
    ShowNumericDataError(failed, QString());
    return !failed;
}

void PhasesShift(ScheduleDocument& doc, const ShiftRequest& request)
{
    bool failed = false;
    // With a zero count nothing moves, but a requested recalculation still runs.
    if (request.Count != 0) {
        doc.Modified = true;
        const ScheduleCalendar calendar = ScheduleCalendarRefresh(doc, failed);
        const QString& holidays = calendar.ScheduleHolidayList;
        // By working days it is the days a phase works that move: counted from the first working day it
        // holds and from the last, so that a start or an end on a day off neither adds a working day to
        // the phase nor takes one away, whichever way it goes.
        const auto shifted = [&](PackedDate date, bool isStart) {
            // By calendar days, both dates move by Count. By working days, a start first moves
            // forward onto a working day and an end back onto one, then both move by Count working
            // days.
            int d = 0, m = 0, y = 0;
            UnpackDate(date, d, m, y);
            if (!request.WorkingDays) {
                AddDaysToDate(d, m, y, request.Count);
            } else {
                if (isStart)
                    AddWorkingDays(d, m, y, holidays, 0);
                else
                    ToLastWorkingDay(d, m, y, holidays);
                AddWorkingDays(d, m, y, holidays, request.Count);
            }
            return PackDate(d, m, y);
        };
        // A phase whose end is not computed again after the shift moves whole: its end goes with its
        // start, so that it neither ends before it starts nor disagrees with the days typed.
        const bool endsComputed = request.Recalculate && doc.Options.Automatic;
        // Rows run from First to Last as given; the request must keep them within the table.
        for (int r = request.First; r <= request.Last; ++r) {
            PackedDate start = 0, end = 0;
            // A used row without a valid start is a failure, while a blank row is skipped
            // silently.
            if (!ParseDateCell(doc.Phases.Cells(PhaseColStart, r), start)) {
                if (IsPhaseRowUsed(doc.Phases, r))
                    failed = true;
                continue;
            }
            const PackedDate newStart = shifted(start, true);
            doc.Phases.SetCells(PhaseColStart, r, PackedWithWeekday(newStart));
            // A phase whose end is no date has only its start to move.
            if (endsComputed || !ParseDateCell(doc.Phases.Cells(PhaseColEnd, r), end))
                continue;
            PackedDate newEnd = shifted(end, false);
            // A phase within days off holds no working day: it ends where it now starts, not before.
            if (end >= start && newEnd < newStart)
                newEnd = newStart;
            doc.Phases.SetCells(PhaseColEnd, r, PackedWithWeekday(newEnd));
            // A phase typed to end before it starts keeps its figures.
            if (newEnd < newStart)
                continue;
            // The consecutive days are those between the dates, as the computation counts them. The
            // working days stay: while the phase is not computed they are the user's, whatever the
            // dates now hold.
            PhaseFields counted;
            // Only the two dates are set, so that PhaseCountsToEnd gives the consecutive days
            // between them; the other fields of `counted` are not used.
            counted.Start = newStart;
            counted.End = newEnd;
            PhaseCountsToEnd(counted, calendar);
            doc.Phases.SetCells(PhaseColTotalDays, r, counted.TotalDays);
        }
    }
    // Without automatic computation the days are the user's: the shift moves the phases as they are.
    if (request.Recalculate)
        PhasesRecalculate(doc, request.First, request.Last, false, request.InSuccession, failed);
    else
        ShowNumericDataError(failed, QString());
}

void PhasesLinkAll(ScheduleDocument& doc)
{
    // Links are made by row position, so a blank row among the phases yields a link with an empty
    // number.
    const int last = LastPhaseRow(doc.Phases);
    const int count = last - FirstPhaseRow + 1;
    if (count < 2)
        return;
    // With n phases, links fill rows 1 to n-1, each joining one phase to the phase in the next
    // row.
    ClearBelowHeading(doc.Links, 1);
    // Every link must fit: a table too short would drop the last links without a word.
    if (doc.Links.RowCount() < count)
        doc.Links.SetRowCount(count + 1);
    for (int k = 1; k < count; ++k) {
        doc.Links.SetCells(LinkColPrev, k, doc.Phases.Cells(PhaseColNumber, FirstPhaseRow + k - 1));
        doc.Links.SetCells(LinkColNext, k, doc.Phases.Cells(PhaseColNumber, FirstPhaseRow + k));
        RefreshLinkNames(doc, k);
    }
}

ScheduleTotalsTexts ScheduleTotals(ScheduleDocument& doc)
{
    ScheduleTotalsTexts t;
    bool failed = false;
    // Totals run over every row down to the last used phase, blank rows included, and each cell
    // that fails to parse sets `failed`.
    const ScheduleCalendar calendar = ScheduleCalendarRefresh(doc, failed);
    const int last = LastPhaseRow(doc.Phases);
    if (last < FirstPhaseRow) {
        ShowNumericDataError(failed, QString());
        return t;
    }
    PackedDate firstStart = 0, lastEnd = 0;
    QString firstStartText, lastEndText, earlyStart;
    double workingDays = 0, hours = 0, manDays = 0, amount = 0, labour = 0;
    for (int r = FirstPhaseRow; r <= last; ++r) {
        PackedDate start = 0, end = 0;
        if (ParseDateCell(doc.Phases.Cells(PhaseColStart, r), start)) {
            if (firstStart == 0 || start < firstStart) {
                firstStart = start;
                firstStartText = doc.Phases.Cells(PhaseColStart, r);
            }
            // When several phases start before the works start, the last of them in row order is
            // the one reported.
            if (calendar.WorksStartDate > 0 && start < calendar.WorksStartDate)
                earlyStart = doc.Phases.Cells(PhaseColStart, r);
        }
        if (ParseDateCell(doc.Phases.Cells(PhaseColEnd, r), end) && end > lastEnd) {
            lastEnd = end;
            lastEndText = doc.Phases.Cells(PhaseColEnd, r);
        }
        workingDays += ParseReal(doc.Phases.Cells(PhaseColWorkingDays, r), FileDayCode, failed);
        const double h = ParseReal(doc.Phases.Cells(PhaseColHours, r), HoursCode, failed);
        hours += h;
        manDays += SafeDivide(h, ParseReal(doc.Phases.Cells(PhaseColDailyHours, r), HoursCode, failed));
        amount += ParseReal(doc.Phases.Cells(PhaseColAmount, r), ScheduleCode, failed);
        labour += ParseReal(doc.Phases.Cells(PhaseColLabourAmount, r), ScheduleCode, failed);
    }
    const QString blank = QStringLiteral(" ");
    t.FirstStart = firstStartText;
    t.LastEnd = lastEndText;
    t.WorkingDays = FormatNumber(FileDayCode, false, workingDays) + blank;
    // Consecutive days run from the works start to the last end, while weeks, months and years run
    // from the first phase start.
    t.ContinuousDays = DifferenceText(calendar.WorksStartDate, lastEnd, PeriodDays) + blank;
    t.Days = t.ContinuousDays;
    t.Amount = FormatNumber(ScheduleCode, false, amount) + blank;
    t.LabourAmount = FormatNumber(ScheduleCode, false, labour) + blank;
    t.LabourPercent = FormatNumber(PercentCode, false, SafeDivide(labour * 100, amount)) + blank;
    t.AverageCost = FormatNumber(ScheduleCostCode(doc), false, SafeDivide(labour, hours)) + blank;
    t.Hours = FormatNumber(HoursCode, false, hours) + blank;
    // 0.495 is added to the man-days before they are formatted in the day code.
    t.ManDays = FormatNumber(FileDayCode, false, manDays + 0.495) + blank;
    // The average workers reduce to man-days over working days: 80 hours at 8 a day make 10
    // man-days, which over 5 working days give 2 workers.
    const double dailyHours = SafeDivide(hours, manDays);
    t.AverageDailyHours = FormatNumber(HoursCode, false, dailyHours) + blank;
    t.AverageWorkers = FormatNumber(HoursCode, false, SafeDivide(hours, workingDays * dailyHours)) + blank;
    t.Weeks = DifferenceText(firstStart, lastEnd, PeriodWeeks) + blank;
    t.Months = DifferenceText(firstStart, lastEnd, PeriodMonths) + blank;
    t.Years = DifferenceText(firstStart, lastEnd, PeriodYears) + blank;
    if (!earlyStart.isEmpty())
        ReportError(QStringLiteral("Data iniziale [") + earlyStart + QStringLiteral("] precedente alla consegna lavori"));
    ShowNumericDataError(failed, QString());
    return t;
}

// ---- the file ----

QStringList ScheduleFileLines(ScheduleDocument& doc)
{
    // Every value goes on a line of its own; the header's order must match the order in which
    // ScheduleLoadFile reads it.
    TextFileWriter w;
    const int last = std::max(LastPhaseRow(doc.Phases), FirstPhaseRow - 1);
    w.WriteLine(ScheduleFileVersion);
    // The last phase row is written as a row index, not a count. Column counts are written minus
    // one and the loader adds the one back: 11 gives 12 weather rows, 3 gives 4 link columns, 2
    // gives 3 holiday columns.
    w.WriteInt(last);
    w.WriteInt(SchedulePhaseColumns - 1);
    w.WriteInt(1);
    w.WriteInt(11);
    // Only the rows in use: the reader adds 30 empty rows to each table, which a file holding
    // whole tables would store back, growing by 30 rows at every save.
    const int links = LastLinkRow(doc.Links);
    // The last holiday row with a day or a month; blank rows between holidays are written too.
    int holidays = 0;
    for (int r = 1; r < doc.Holidays.RowCount(); ++r)
        if (!IsBlank(doc.Holidays.Cells(1, r)) || !IsBlank(doc.Holidays.Cells(2, r)))
            holidays = r;
    w.WriteInt(links);
    w.WriteInt(3);
    w.WriteLine(doc.Reserved);
    w.WriteInt(doc.StartDay);
    w.WriteInt(doc.StartMonth);
    w.WriteInt(doc.StartYear);
    w.WriteInt(doc.Association);
    w.WriteInt(doc.ChartLabels);
    w.WriteInt(doc.LabelLength);
    w.WriteBool(doc.Options.Automatic);
    w.WriteBool(doc.Options.WeatherDays);
    w.WriteLine(doc.Title);
    w.WriteBool(doc.HolidaysActive);
    w.WriteBool(doc.LinksActive);
    w.WriteInt(holidays);
    w.WriteInt(2);
    // The header and each table get their own filler and marker, which the loader skips to one by
    // one.
    WriteFiller(w);
    for (int r = FirstPhaseRow; r <= last; ++r)
        for (int c = 0; c < SchedulePhaseColumns; ++c)
            w.WriteLine(doc.Phases.Cells(c, r));
    WriteFiller(w);
    for (int m = 0; m < 12; ++m)
        w.WriteLine(doc.Weather.Cells(1, m));
    WriteFiller(w);
    for (int r = 1; r <= links; ++r)
        for (int c = 0; c < 4; ++c)
            w.WriteLine(doc.Links.Cells(c, r));
    WriteFiller(w);
    for (int r = 1; r <= holidays; ++r)
        for (int c = 0; c < 3; ++c)
            w.WriteLine(doc.Holidays.Cells(c, r));
    WriteFiller(w);
    // Notes end at the marker, so a note line equal to the marker would end them early on reading.
    for (const QString& line : doc.Notes)
        w.WriteLine(line);
    w.WriteLine(ScheduleMarker);
    return w.Lines();
}

bool ScheduleSaveFile(ScheduleDocument& doc, const QString& path, QString* error)
{
    // The phases shown in the document are sorted and renumbered too, not only the copy written.
    SortPhases(doc.Phases, PhaseColStart, true);
    RenumberPhaseRows(doc.Phases);
    bool failed = false;
    // Run to write the holidays' day and month as two digits before the lines are built; its
    // failures are not reported here.
    ScheduleCalendarRefresh(doc, failed);
    TextFileWriter w;
    for (const QString& line : ScheduleFileLines(doc))
        w.WriteLine(line);
    // Modified is cleared only once the file has been saved; a failure leaves the document marked
    // as changed.
    if (!SaveFileKeepingOld(path, w.Bytes(), error))
        return false;
    doc.Modified = false;
    return true;
}

bool ScheduleLoadFile(ScheduleDocument& doc, const QString& path, bool& failed)
{
    TextFileReader reader;
    if (!reader.Open(path))
        return false;
    // A count can never ask for more rows than the file has lines: a corrupt count must not
    // grow a table without end.
    const int available = int(std::min<qsizetype>(reader.Lines().size(), 1000000));
    // Each count from the header is limited to 0..available, with available at most one million,
    // whatever a damaged file says.
    const auto count = [&](qint64 wanted) { return int(std::clamp<qint64>(wanted, 0, available)); };
    const auto integer = [&] { return ParseInteger(TrimBlanks(reader.ReadLine()), failed); };
    reader.ReadLine(); // version
    int last = count(integer());
    // Column counts are at least 1, so the divisions below never divide by zero.
    const int phaseCols = std::max(1, count(qint64(integer()) + 1));
    integer(); // bad-weather columns: one days text per month
    // At most 12 weather rows are read, one per month.
    const int weatherRows = std::min(count(qint64(integer()) + 1), 12);
    int linkRows = count(integer());
    const int linkCols = std::max(1, count(qint64(integer()) + 1));
    doc.Reserved = reader.ReadLine();
    doc.StartDay = integer();
    doc.StartMonth = integer();
    doc.StartYear = integer();
    // A works start outside the years a date is written with is no start at all.
    if (doc.StartYear < 1 || doc.StartYear > 9999 || !IsDateInRange(doc.StartDay, doc.StartMonth, doc.StartYear))
        doc.StartDay = doc.StartMonth = doc.StartYear = 0;
    doc.Association = Modulo3(integer());
    doc.ChartLabels = Modulo3(integer());
    doc.LabelLength = std::clamp(integer(), 1, MaxChartLabelLength);
    doc.Options.Automatic = integer() > 0;
    doc.Options.WeatherDays = integer() > 0;
    doc.Title = reader.ReadLine();
    doc.HolidaysActive = integer() > 0;
    doc.LinksActive = integer() > 0;
    int holidayRows = count(integer());
    const int holidayCols = std::max(1, count(qint64(integer()) + 1));
    // No more rows than the file has lines for.
    last = std::min(last, FirstPhaseRow - 1 + available / phaseCols);
    linkRows = std::min(linkRows, available / linkCols);
    holidayRows = std::min(holidayRows, available / holidayCols);
    SkipToMarker(reader);

    // The table keeps 60 spare rows past the last phase for new phases.
    doc.Phases.SetRowCount(std::max(last + 60, FirstPhaseRow + 1));
    ClearBelowHeading(doc.Phases, FirstPhaseRow);
    for (int r = FirstPhaseRow; r <= last && !reader.AtEnd(); ++r)
        for (int c = 0; c < phaseCols && !reader.AtEnd(); ++c) {
            const QString cell = reader.ReadLine();
            if (c < SchedulePhaseColumns)
                doc.Phases.SetCells(c, r, cell);
        }
    RenumberPhaseRows(doc.Phases);
    SkipToMarker(reader);

    doc.Weather.SetRowCount(std::max(12, weatherRows));
    doc.Weather.ClearRange(1, 0, 1, doc.Weather.RowCount() - 1);
    for (int r = 0; r < weatherRows && !reader.AtEnd(); ++r)
        doc.Weather.SetCells(1, r, reader.ReadLine());
    SkipToMarker(reader);

    // Links and holidays keep 30 spare rows each, which the writer does not store back, since it
    // saves only the rows in use.
    doc.Links.SetRowCount(linkRows + 30);
    ClearBelowHeading(doc.Links, 1);
    for (int r = 1; r <= linkRows && !reader.AtEnd(); ++r)
        for (int c = 0; c < linkCols && !reader.AtEnd(); ++c) {
            const QString cell = reader.ReadLine();
            if (c < 4)
                doc.Links.SetCells(c, r, cell);
        }
    SkipToMarker(reader);

    doc.Holidays.SetRowCount(holidayRows + 30);
    ClearBelowHeading(doc.Holidays, 1);
    RenumberHolidays(doc.Holidays);
    for (int r = 1; r <= holidayRows && !reader.AtEnd(); ++r)
        for (int c = 0; c < holidayCols && !reader.AtEnd(); ++c) {
            const QString cell = reader.ReadLine();
            if (c < 3)
                doc.Holidays.SetCells(c, r, cell);
        }
    // Run after the phases are loaded, so that each link's names come from the phases'
    // descriptions.
    for (int r = 1; r < doc.Links.RowCount(); ++r)
        RefreshLinkNames(doc, r);
    SkipToMarker(reader);

    doc.Notes.clear();
    // Notes run to the next marker or to the end of the file.
    while (!reader.AtEnd()) {
        const QString line = reader.ReadLine();
        if (line == ScheduleMarker)
            break;
        doc.Notes.append(line);
    }
    // Normalises the loaded holidays to two-digit texts; its numeric failures add to `failed`.
    ScheduleCalendarRefresh(doc, failed);
    doc.Modified = false;
    return true;
}

// ---- hand-over file and table rows ----

bool AppendPhasesToHandOver(const GridData& phases, int first, int last, const QString& path)
{
    // A missing file starts an empty list, but an existing file that cannot be read stops the
    // append before anything is written.
    QStringList lines;
    if (QFile::exists(path) && !ReadTextFileLines(path, lines))
        return false;
    // Column 0 is left out, so each phase takes SchedulePhaseColumns-1 lines and is appended after
    // what the file already holds.
    for (int r = first; r <= last; ++r)
        for (int c = 1; c < SchedulePhaseColumns; ++c)
            lines.append(phases.Cells(c, r));
    return WriteTextFileLines(path, lines);
}

bool PastePhasesFromHandOver(GridData& phases, int row, const QString& path)
{
    QStringList lines;
    bool read = false;
    // Reading is tried up to four times before giving up.
    for (int attempt = 0; attempt < 4 && !read; ++attempt)
        read = ReadTextFileLines(path, lines);
    if (!read)
        return false;
    const int perRow = SchedulePhaseColumns - 1;
    // Whole phases only: lines left over after the last full phase are ignored.
    const int count = int(lines.size() / perRow);
    // Every phase pasted is kept: the table grows to take those past its last row.
    const int had = phases.RowCount();
    // Rows added at the end are numbered, since RenumberPhaseRows is not run here.
    if (row + count > had) {
        phases.SetRowCount(row + count);
        for (int r = had; r < phases.RowCount(); ++r)
            phases.SetCells(PhaseColRow, r, QString::number(r - FirstPhaseRow + 1));
    }
    // The pasted phases overwrite the rows from `row` down, keeping their row numbers in column 0.
    for (int i = 0; i < count; ++i)
        for (int c = 1; c < SchedulePhaseColumns; ++c)
            phases.SetCells(c, row + i, lines[i * perRow + c - 1]);
    return true;
}

int PhasesInHandOver(const QString& path)
{
    QStringList lines;
    // Counts whole phases only; an unreadable or missing file gives 0.
    return ReadTextFileLines(path, lines) ? int(lines.size() / (SchedulePhaseColumns - 1)) : 0;
}

void RemoveTableRow(GridData& grid, int row, int firstCol, int lastCol)
{
    // Only columns firstCol..lastCol move up; other columns and the row count stay as they are,
    // and the last row of those columns is blanked.
    for (int r = row; r + 1 < grid.RowCount(); ++r)
        for (int c = firstCol; c <= lastCol; ++c)
            grid.SetCells(c, r, grid.Cells(c, r + 1));
    for (int c = firstCol; c <= lastCol; ++c)
        grid.SetCells(c, grid.RowCount() - 1, QString());
}
