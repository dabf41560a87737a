/*
 * Turns postings from monthly site sheets into grouped totals, shows them in a five-column grid
 * and prepares the values handed to the charts. ReadSiteMovements produces the movement list.
 * SpreadMovements adds it into the slots of an AnalysisTableData. DropEmptyLeadingSlots,
 * MergeMatchingCodes, DivideAmounts and DescribeCodes then reshape the table in place, and
 * FillAnalysisGrid writes it out with a recognisable total row. SortAnalysisGrid and
 * AnalysisChartPairs work only on the grid, not on the table, and find the data rows through that
 * total row. The window's options are saved and loaded as one line per value, in a fixed order
 * shared by the writer and the reader.
 */
#include "sitecosts/costanalysis.h"

#include "core/dates.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "platform/textfile.h"
#include "platform/winfs.h"
#include "sitecosts/sitedata.h"

#include <algorithm>
#include <numeric>

// Kept for the whole program, between runs and between openings of the window: a run that adds to
// the previous data spreads into what is already here, so only a run that starts afresh (or a
// state reset) clears it.
AnalysisTableData AnalysisTable;

namespace {

// Months 1-3 give 1, 4-6 give 2, 7-9 give 3; any other value, including ones above 12, gives 4.
int Quarter(int month)
{
    return month <= 3 ? 1 : month <= 6 ? 2 : month <= 9 ? 3 : 4;
}

// Months 7 and above give 2, everything else (including 0 or negatives) gives 1.
int Semester(int month)
{
    return month > 6 ? 2 : 1;
}

// Cuts to 5 characters and pads with blanks: "AB" becomes "AB   " and "ABCDEFG" becomes "ABCDE",
// so both sides of a comparison always have 5 positions.
QString FiveCharacters(const QString& code)
{
    return code.left(5).leftJustified(5, QLatin1Char(' '));
}

// Two codes match when, over 5 positions, each position is ticked or holds the same character.
bool CodesMatch(const QString& a, const QString& b, const std::array<bool, 5>& anyAtPosition)
{
    const QString x = FiveCharacters(a);
    const QString y = FiveCharacters(b);
    for (int i = 0; i < 5; ++i)
        if (!anyAtPosition[size_t(i)] && x.at(i) != y.at(i))
            return false;
    return true;
}

// A movement is taken only when its kind fits the use: income with UseIncome, expense with
// UseExpense, either with UseBalance. Zero amounts are dropped whatever the use. With the filter
// on and not blank, the match result is inverted when Different is set, so "diversi" keeps exactly
// the codes the filter rejects.
bool Takes(const RecListaCli& movement, const AnalysisRequest& request)
{
    if (request.Use == UseIncome && !movement.EntrateOk)
        return false;
    if (request.Use == UseExpense && movement.EntrateOk)
        return false;
    if (!IsNonZero(movement.Prezzo))
        return false;
    if (request.UseFilter && IsNotBlank(request.Filter))
        return CodeMatchesFilter(movement.Codice, request.Filter) != request.Different;
    return true;
}

// Origin of the day numbers in the settings file: a stored 0 reads back as this date, not as an
// invalid one.
const QDate DayZero(1899, 12, 30);

// A blank value cell is charted as "0" instead of an empty value.
QString CellOrZero(const QString& text)
{
    return IsBlank(text) ? QStringLiteral("0") : TrimBlanks(text);
}

// Every computed chart value goes through this one format (code 0), so running, cumulative and
// moving values all print alike.
QString WholeNumber(double x)
{
    return FormatNumber(0, false, x);
}

} // namespace

// An invalid date or a range that ends before it starts gives an empty list without reading any
// sheet. Otherwise each month from the first date's month to the last date's month is read once,
// in order.
AnalysisMovementList ReadSiteMovements(const QString& site, const QDate& from, const QDate& to, QStringList* badSheets)
{
    AnalysisMovementList movements;
    if (!from.isValid() || !to.isValid() || to < from)
        return movements;
    int month = from.month();
    int year = from.year();
    int lowDay = from.day();
    while (year < to.year() || (year == to.year() && month <= to.month())) {
        // Only the last month is cut at the end date's day; every other month allows days up to
        // 31. From 15/03 to 10/05 this takes days 15-31 of March, 1-31 of April and 1-10 of May.
        const int highDay = year == to.year() && month == to.month() ? to.day() : 31;
        const QString path = MonthlySheetFileName(site, month, year);
        Postings postings;
        const SiteFileRead read = ReadMonthlySheet(path, postings);
        // Messages are gathered only when the caller passes a list; the postings read before the
        // bad line are still used below.
        if (read.Unreadable() && badSheets)
            *badSheets << SiteFileReadError(path, read.BadLine);
        for (const RecPNCO& posting : postings) {
            if (posting.gg00 < lowDay || posting.gg00 > highDay)
                continue;
            RecListaCli movement;
            // The amount is quantity times price without rounding; rounding happens only when the
            // grid shows it.
            movement.Prezzo = posting.Qta * posting.Prz;
            movement.gg = posting.gg00;
            movement.mm = month;
            movement.aa = year;
            movement.NumConto = site;
            movement.Codice = posting.CMOV;
            // Whether a posting is income is decided from its code here, once, and Takes and
            // SpreadMovements rely on this flag.
            movement.EntrateOk = IsIncomeCode(posting.CMOV);
            movements << movement;
        }
        // Only the first month starts at the first date's day; every later month starts at day 1.
        lowDay = 1;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return movements;
}

// Resets all 301 entries, including the unused slot 0.
void AnalysisTableData::Clear()
{
    Slots.fill(AnalysisSlot{});
}

// Scans down from slot 300 and stops at the first label it meets, so free slots between labelled
// ones still count as used. An empty table also gives 1, which is why FillAnalysisGrid checks for
// any label before using this value.
int AnalysisTableData::UsedLength() const
{
    for (int i = AnalysisSlotCount; i >= 1; --i)
        if (!Slots[size_t(i)].Label.isEmpty())
            return i;
    return 1;
}

// The first message of a run is shown and every later one is swallowed until the caller replaces
// this object.
void AnalysisRunErrors::Report(const QString& text)
{
    if (Shown)
        return;
    Shown = true;
    ReportError(text);
}

// E.g. a typed "ab" normalised to "AB" becomes "AB***". A blank result is returned as it is, and
// Takes then applies no filter.
QString AnalysisFilter(const QString& typed)
{
    const QString filter = NormalizeCostCode(typed, false).left(5);
    return IsBlank(filter) ? filter : filter.leftJustified(5, QLatin1Char('*'));
}

// The filter is padded with "*" again here, so a short filter also works. E.g. code "AB1" becomes
// "AB1  ": filter "AB***" matches it, "AB2**" does not.
bool CodeMatchesFilter(const QString& code, const QString& filter)
{
    const QString padded = FiveCharacters(code);
    const QString mask = filter.left(5).leftJustified(5, QLatin1Char('*'));
    for (int i = 0; i < 5; ++i)
        if (mask.at(i) != QLatin1Char('*') && mask.at(i) != padded.at(i))
            return false;
    return true;
}

// Period slots count from the request's first month and year. For example, with a first month of
// March: a posting of 20 May gives fortnight 2 + 2*2 = 6, a February of the next year gives month
// 2 - 3 + 1 + 12 = 12, and with a first month of May, November gives quarter 4 - 2 + 1 = 3.
// Postings before the first month give 0 or less, which SpreadMovements reports as out of range.
int AnalysisSlotOf(int grouping, const RecListaCli& m, int firstYear, int firstMonth)
{
    switch (grouping) {
    case GroupMonthTotals:
        // Month totals put the same month of every year into one slot, 1..12.
        return m.mm >= 1 && m.mm <= 12 ? m.mm : 0;
    case GroupWeekday:
        return Weekday(m.gg, m.mm, m.aa);
    case GroupFortnight:
        return (m.gg <= 15 ? 1 : 2) + 2 * (m.mm - firstMonth) + 24 * (m.aa - firstYear);
    case GroupMonth:
        return m.mm - firstMonth + 1 + 12 * (m.aa - firstYear);
    case GroupQuarter:
        return Quarter(m.mm) - Quarter(firstMonth) + 1 + 4 * (m.aa - firstYear);
    case GroupSemester:
        return Semester(m.mm) - Semester(firstMonth) + 1 + 2 * (m.aa - firstYear);
    case GroupYear:
        return m.aa - firstYear + 1;
    default:
        return 0;
    }
}

// The label identifies the slot for codes and sites, so it must be the same for every movement
// that belongs together. Period labels carry the year, e.g. "2.5.2021" for the second fortnight of
// May.
QString AnalysisSlotLabel(int grouping, const RecListaCli& m)
{
    const QString year = QString::number(m.aa);
    switch (grouping) {
    case GroupMonthTotals:
        return MonthName(m.mm);
    case GroupWeekday: {
        const int day = Weekday(m.gg, m.mm, m.aa);
        // WeekdayNames is read only for 1..7; any other weekday number gives an empty label.
        return day >= 1 && day <= 7 ? WeekdayNames[size_t(day)] : QString();
    }
    case GroupFortnight:
        return QStringLiteral("%1.%2.%3").arg(m.gg <= 15 ? 1 : 2).arg(m.mm).arg(year);
    case GroupMonth:
        return MonthAbbreviation(m.mm) + QLatin1Char('.') + year;
    case GroupQuarter:
        return QString::number(Quarter(m.mm)) + QLatin1Char('.') + year;
    case GroupSemester:
        return QString::number(Semester(m.mm)) + QLatin1Char('.') + year;
    case GroupYear:
        return year;
    case GroupCodes:
        // Upper-cased, so codes that differ only in letter case share one slot.
        return UpperCaseAscii(m.Codice);
    case GroupSites:
        return UpperCaseAscii(m.NumConto);
    default:
        return QString();
    }
}

// Grouping values outside the enum fall back to months. The table is only added to, never cleared
// here, so a second call on the same table accumulates.
void SpreadMovements(AnalysisTableData& table, const AnalysisMovementList& movements, const AnalysisRequest& request,
                     AnalysisRunErrors& errors)
{
    const int grouping = request.Grouping >= 0 && request.Grouping <= GroupSites ? request.Grouping : GroupMonth;
    for (const RecListaCli& movement : movements) {
        if (!Takes(movement, request))
            continue;
        const QString label = AnalysisSlotLabel(grouping, movement);
        int slot = 0;
        if (grouping == GroupCodes || grouping == GroupSites) {
            int firstFree = 0;
            // Looks for the slot already holding this label and, failing that, remembers the first
            // free slot seen before it. The loop stops at the first match, so each label has at
            // most one slot.
            for (int i = 1; i <= AnalysisSlotCount && slot == 0; ++i) {
                if (table.Slots[size_t(i)].Label == label)
                    slot = i;
                else if (firstFree == 0 && table.Slots[size_t(i)].Label.isEmpty())
                    firstFree = i;
            }
            if (slot == 0)
                slot = firstFree;
            // All 300 slots hold other labels: the movement is left out and the run's first
            // message says so.
            if (slot == 0) {
                errors.Report(QStringLiteral("Superata lista tabella analisi"));
                continue;
            }
        } else {
            slot = AnalysisSlotOf(grouping, movement, request.From.year(), request.From.month());
            if (slot < 1 || slot > AnalysisSlotCount) {
                errors.Report(QStringLiteral("Dato fuori intervallo"));
                continue;
            }
        }
        AnalysisSlot& target = table.Slots[size_t(slot)];
        // The first movement that reaches a slot names it; later ones only add to its amount.
        if (target.Label.isEmpty())
            target.Label = label;
        // Only the balance subtracts: with UseExpense the expenses are added as positive amounts.
        const bool subtract = request.Use == UseBalance && !movement.EntrateOk;
        target.Amount += subtract ? -movement.Prezzo : movement.Prezzo;
    }
}

// Nothing moves when slot 1 is already labelled or no slot is. Otherwise, with slot 4 the first
// labelled, the shift is 3: slots 4..300 move to 1..297 and 298..300 are cleared.
void DropEmptyLeadingSlots(AnalysisTableData& table)
{
    if (!table.Slots[1].Label.isEmpty())
        return;
    int first = 0;
    for (int i = 2; i <= AnalysisSlotCount && first == 0; ++i)
        if (!table.Slots[size_t(i)].Label.isEmpty())
            first = i;
    if (first == 0)
        return;
    const int shift = first - 1;
    for (int i = first; i <= AnalysisSlotCount; ++i)
        table.Slots[size_t(i - shift)] = table.Slots[size_t(i)];
    for (int i = AnalysisSlotCount - shift + 1; i <= AnalysisSlotCount; ++i)
        table.Slots[size_t(i)] = AnalysisSlot{};
}

// Quadratic over the 300 slots: each labelled slot, in order, absorbs every later match and
// empties it, so the earliest code of a group keeps the group's label. With positions 4 and 5
// ticked, "AB100" and "AB199" merge and "AB200" does not.
bool MergeMatchingCodes(AnalysisTableData& table, const std::array<bool, 5>& anyAtPosition)
{
    bool merged = false;
    for (int i = 1; i <= AnalysisSlotCount; ++i) {
        AnalysisSlot& kept = table.Slots[size_t(i)];
        if (kept.Label.isEmpty())
            continue;
        for (int j = i + 1; j <= AnalysisSlotCount; ++j) {
            AnalysisSlot& later = table.Slots[size_t(j)];
            if (later.Label.isEmpty() || !CodesMatch(kept.Label, later.Label, anyAtPosition))
                continue;
            kept.Amount += later.Amount;
            later = AnalysisSlot{};
            merged = true;
        }
    }
    if (!merged)
        return false;
    // Compacts the remaining slots upwards, keeping their order, and clears the tail so the free
    // slots end up after the used ones.
    int next = 1;
    for (int i = 1; i <= AnalysisSlotCount; ++i) {
        const AnalysisSlot slot = table.Slots[size_t(i)];
        if (slot.Label.isEmpty() && slot.Amount == 0)
            continue;
        table.Slots[size_t(next++)] = slot;
    }
    for (; next <= AnalysisSlotCount; ++next)
        table.Slots[size_t(next)] = AnalysisSlot{};
    return true;
}

// A zero divisor leaves the amounts as they are. Only slots up to UsedLength are divided; later
// slots are free and hold no amount.
void DivideAmounts(AnalysisTableData& table, double divisor)
{
    if (divisor == 0)
        return;
    const int used = table.UsedLength();
    for (int i = 1; i <= used; ++i)
        table.Slots[size_t(i)].Amount = SafeDivide(table.Slots[size_t(i)].Amount, divisor);
}

// Labels longer than 5 characters are skipped, as are free slots. An empty answer from the lookup
// keeps the code as the label.
void DescribeCodes(AnalysisTableData& table, const std::function<QString(const QString& code)>& description)
{
    for (int i = 1; i <= AnalysisSlotCount; ++i) {
        AnalysisSlot& slot = table.Slots[size_t(i)];
        if (slot.Label.isEmpty() || slot.Label.size() > 5)
            continue;
        const QString text = description(slot.Label);
        if (!text.isEmpty())
            slot.Label = text;
    }
}

// Indexed by AnalysisGrouping; an index outside the list gives "Mese".
QString AnalysisGroupingHeading(int grouping)
{
    static const QStringList headings{"Totali x Mese", "gg Settimana", "Quindicina", "Mese",    "Trimestre",
                                      "Semestre",      "Anno",         "Codici",     "Cantieri"};
    return headings.value(grouping, QStringLiteral("Mese"));
}

// Indexed by AnalysisUse; any other value, such as the -1 passed when the window opens, gives
// "Valore".
QString AnalysisUseHeading(int use)
{
    static const QStringList headings{"Entrate", "Uscite", "Saldo"};
    return headings.value(use, QStringLiteral("Valore"));
}

namespace {

// AnalysisTotalRow finds the total by comparing with exactly this text, so FillAnalysisGrid and
// the search must both use this constant.
const QString TotalLabel = QString(38, QLatin1Char(' ')) + QStringLiteral("Totale");

} // namespace

// Always 5 columns and 302 rows (heading, 300 slots, total). Every cell is emptied first, so
// nothing from an earlier, longer result stays below the new total.
int FillAnalysisGrid(GridData& grid, const AnalysisTableData& table, int grouping, int use, int amountCode)
{
    grid.SetColCount(5);
    grid.SetRowCount(AnalysisSlotCount + 2);
    for (int row = 0; row < grid.RowCount(); ++row)
        for (int col = 0; col < 5; ++col)
            grid.SetCells(col, row, QString());
    grid.SetCells(AnalysisLabelCol, 0, AnalysisGroupingHeading(grouping));
    grid.SetCells(AnalysisValueCol, 0, AnalysisUseHeading(use));
    grid.SetCells(AnalysisPercentCol, 0, QStringLiteral("%"));
    grid.SetCells(AnalysisActiveCol, 0, QStringLiteral("Attivo"));
    grid.SetCells(AnalysisNumberCol, 0, QStringLiteral("N."));

    // The shares follow the amounts as shown, so the printed rows add up to the printed total.
    // A table without any label has no data row.
    const bool any = std::any_of(table.Slots.begin() + 1, table.Slots.end(),
                                 [](const AnalysisSlot& slot) { return !slot.Label.isEmpty(); });
    const int used = any ? table.UsedLength() : 0;
    double total = 0;
    for (int i = 1; i <= used; ++i)
        total += RoundByFormatCode(amountCode, table.Slots[size_t(i)].Amount);
    for (int i = 1; i <= used; ++i) {
        const double amount = RoundByFormatCode(amountCode, table.Slots[size_t(i)].Amount);
        grid.SetCells(AnalysisLabelCol, i, table.Slots[size_t(i)].Label);
        grid.SetCells(AnalysisValueCol, i, FormatNumber(amountCode, true, amount));
        // Each share is the rounded amount against the rounded total, as a percentage.
        grid.SetCells(AnalysisPercentCol, i, FormatNumber(PercentCode, true, SafeDivide(amount * 100, total)));
        // Every data row starts active; the window's double press turns it to "No", and the charts
        // skip such rows.
        grid.SetCells(AnalysisActiveCol, i, QStringLiteral("Si"));
        grid.SetCells(AnalysisNumberCol, i, QString::number(i));
    }
    // With no labelled slot the total lands in row 1, straight under the heading.
    const int totalRow = used + 1;
    grid.SetCells(AnalysisLabelCol, totalRow, TotalLabel);
    grid.SetCells(AnalysisValueCol, totalRow, FormatNumber(amountCode, true, total));
    // The total's share is left blank when the total is zero.
    grid.SetCells(AnalysisPercentCol, totalRow, total == 0 ? QString() : FormatNumber(PercentCode, true, 100));
    return totalRow;
}

// Searches from the first row below the heading; 0 means no total row, which every caller reads as
// "no data".
int AnalysisTotalRow(const GridData& grid)
{
    for (int row = 1; row < grid.RowCount(); ++row)
        if (grid.Cells(AnalysisLabelCol, row) == TotalLabel)
            return row;
    return 0;
}

// Only the rows between the heading and the total move; with fewer than two data rows there is
// nothing to sort. The rows are copied out, sorted and written back whole, so all the cells of a
// row stay together.
void SortAnalysisGrid(GridData& grid, int column, bool ascending)
{
    const int totalRow = AnalysisTotalRow(grid);
    if (totalRow <= 2)
        return;
    QList<QStringList> rows;
    for (int row = 1; row < totalRow; ++row) {
        QStringList cells;
        for (int col = 0; col < grid.ColCount(); ++col)
            cells << grid.Cells(col, row);
        rows << cells;
    }
    const bool byNumber = column == AnalysisValueCol || column == AnalysisPercentCol;
    // Columns 0-2 are sort keys. Any other value, including "nessuno" (3), sorts by the "N."
    // column, which still holds each row's position from the run, so that order is always
    // ascending and restores the run's order.
    const int key = column >= AnalysisLabelCol && column <= AnalysisPercentCol ? column : AnalysisNumberCol;
    const bool up = key == AnalysisNumberCol ? true : ascending;
    // Stable, so rows with equal keys keep their current order.
    std::stable_sort(rows.begin(), rows.end(), [&](const QStringList& a, const QStringList& b) {
        if (key == AnalysisNumberCol)
            return a.value(key).toInt() < b.value(key).toInt();
        return SortsBefore(byNumber, up, a.value(key), b.value(key));
    });
    for (int row = 1; row < totalRow; ++row)
        for (int col = 0; col < grid.ColCount(); ++col)
            grid.SetCells(col, row, rows.at(row - 1).value(col));
}

// Reads only rows marked "Si" above the total. Without a total row nothing is read and the result
// has no pairs.
AnalysisChartData AnalysisChartPairs(const GridData& grid, const AnalysisChartRequest& request)
{
    AnalysisChartData data;
    const int totalRow = AnalysisTotalRow(grid);
    QList<ChartPair> rows;
    for (int row = 1; row < totalRow; ++row) {
        if (grid.Cells(AnalysisActiveCol, row) != QLatin1String("Si"))
            continue;
        QString label = grid.Cells(AnalysisLabelCol, row);
        if (request.CutLabels)
            label = TrimBlanks(label.left(std::max(0, request.LabelLength)));
        rows.append({label.isEmpty() ? QStringLiteral("*") : label, CellOrZero(grid.Cells(AnalysisValueCol, row))});
    }
    const bool multi = request.Multi;
    const int mode = request.Mode;
    // In the multi-series modes 1 and 4, the rows are written first as they stand, and ActiveRows
    // records how many, so the computed series follows them in the same list.
    if (multi && (mode == ChartRunningMean || mode == ChartMovingMean)) {
        data.Pairs = rows;
        data.ActiveRows = int(rows.size());
    }
    QList<double> values;
    for (const ChartPair& pair : rows)
        values << ParseRealOrZero(pair.Value, 17);
    // The mean covers every active row; with no rows it is 0.
    const double mean = values.isEmpty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / values.size();
    // Differences from the mean apply only to single-series charts.
    const bool difference = !multi && request.DifferenceFromMean;
    const int window = std::clamp(request.MovingCount, 1, 100);
    std::vector<double> movingSums(size_t(window), 0.0);
    double sum = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const double x = values.at(i);
        const int count = i + 1;
        sum += x;
        QString value;
        switch (mode) {
        case ChartRunningMean: {
            const double running = sum / count;
            value = WholeNumber(difference ? x - running : running);
            break;
        }
        case ChartCumulative:
            value = WholeNumber(sum);
            break;
        case ChartWithMean:
            value = WholeNumber(difference ? x - mean : x);
            break;
        case ChartMovingMean: {
            // Each value is added to every window sum. The slot at i % window then holds the sum
            // of the last min(window, count) values and is reset to begin a new window. With a
            // window of 3 and values 10, 20, 30, 40 the results are 10, 15, 20 and 30, the last
            // being (20 + 30 + 40) / 3.
            for (double& s : movingSums)
                s += x;
            double& current = movingSums[size_t(i % window)];
            const double moving = current / std::min(window, count);
            current = 0;
            value = WholeNumber(difference ? x - moving : moving);
            break;
        }
        default:
            // Plain mode charts the grid's text as it is, with its own rounding, and never the
            // parsed number.
            value = rows.at(i).Value;
            break;
        }
        data.Pairs.append({rows.at(i).Label, value});
    }
    // Adds one extra "Media" pair at the end whenever the request asks for no difference,
    // including in the multi-series charts.
    if (mode == ChartWithMean && !request.DifferenceFromMean)
        data.Pairs.append({QStringLiteral("Media"), WholeNumber(mean)});
    return data;
}

// Modes 1 and 4 in the multi-series charts use the row count of the first series. Otherwise the
// count depends on the grouping only, e.g. 12 for months, and is 0 for the other groupings.
int AnalysisPointsPerSeries(int grouping, int mode, int activeRows)
{
    if (mode == ChartRunningMean || mode == ChartMovingMean)
        return activeRows;
    switch (grouping) {
    case GroupFortnight:
        return 24;
    case GroupMonth:
        return 12;
    case GroupQuarter:
        return 4;
    case GroupSemester:
        return 2;
    default:
        return 0;
    }
}

// The lines are written in a fixed order that ReadAnalysisSettings reads back one by one:
// changing, adding or moving any value means changing both functions. Position 1 of the merge
// ticks comes first and positions 2-5 come later. Dates are stored as day numbers from DayZero,
// and an invalid date as 0.
bool WriteAnalysisSettings(const QString& path, const AnalysisSettings& s, QString* error)
{
    TextFileWriter writer;
    auto text = [&writer](const QString& value) { writer.WriteLine(TrimPrintable(value)); };
    auto day = [&writer](const QDate& date) { writer.WriteInt(date.isValid() ? DayZero.daysTo(date) : 0); };
    writer.WriteBool(s.MergePositions[0]);
    writer.WriteBool(s.Divide);
    writer.WriteBool(s.Ascending);
    writer.WriteBool(s.SortNextRuns);
    writer.WriteBool(s.AddToPrevious);
    writer.WriteBool(s.DifferenceFromMean);
    for (bool ticked : s.SiteTicked)
        writer.WriteBool(ticked);
    writer.WriteBool(s.UseFilter);
    writer.WriteBool(s.Different);
    for (size_t i = 1; i < 5; ++i)
        writer.WriteBool(s.MergePositions[i]);
    writer.WriteBool(s.Merge);
    writer.WriteBool(s.MakeTitle);
    day(s.From);
    day(s.To);
    text(s.Filter);
    text(s.Title);
    text(s.DivisorText);
    for (const QString& site : s.SitePaths)
        text(site);
    for (int value : {s.Use, s.Grouping, s.ChartMode, s.LabelMode, s.SortColumn, s.DescriptionLength, s.MovingCount})
        writer.WriteInt(value);
    // The 90 empty lines and the closing marker follow the 34 values; the reader reads neither.
    for (int i = 0; i < 90; ++i)
        writer.WriteLine();
    writer.WriteLine(QStringLiteral("ScNfilVx9Ukj"));
    return writer.Save(ResolveCaseInsensitive(NativePath(path)), error);
}

// Returns false only when the file cannot be opened; every other problem loads what it can and
// sets badLine. Any line other than "0" reads as a ticked box.
bool ReadAnalysisSettings(const QString& path, AnalysisSettings& s, bool& badLine)
{
    TextFileReader reader;
    if (!reader.Open(ResolveCaseInsensitive(NativePath(path))))
        return false;
    auto flag = [&reader] { return reader.ReadLine().trimmed() != QLatin1String("0"); };
    auto number = [&reader, &badLine] {
        int n = 0;
        // A number line that is not an integer counts as 0 and marks the file damaged. For a date
        // that means DayZero itself.
        if (!ParsePlainInteger(reader.ReadLine().trimmed(), n)) {
            badLine = true;
            return 0;
        }
        return n;
    };
    auto text = [&reader] { return TrimPrintable(reader.ReadLine()); };
    s.MergePositions[0] = flag();
    s.Divide = flag();
    s.Ascending = flag();
    s.SortNextRuns = flag();
    s.AddToPrevious = flag();
    s.DifferenceFromMean = flag();
    for (bool& ticked : s.SiteTicked)
        ticked = flag();
    s.UseFilter = flag();
    s.Different = flag();
    for (size_t i = 1; i < 5; ++i)
        s.MergePositions[i] = flag();
    s.Merge = flag();
    s.MakeTitle = flag();
    s.From = DayZero.addDays(number());
    s.To = DayZero.addDays(number());
    s.Filter = text();
    s.Title = text();
    s.DivisorText = text();
    for (QString& site : s.SitePaths)
        site = text();
    for (int* value :
         {&s.Use, &s.Grouping, &s.ChartMode, &s.LabelMode, &s.SortColumn, &s.DescriptionLength, &s.MovingCount})
        *value = number();
    // A choice outside its list would leave the window with none chosen: it takes the default,
    // and the file is reported as damaged.
    const AnalysisSettings defaults;
    const struct
    {
        int* value;
        int low;
        int high;
        int fallback;
    } ranges[] = {{&s.Use, UseIncome, UseBalance, defaults.Use},
                  {&s.Grouping, GroupMonthTotals, GroupSites, defaults.Grouping},
                  {&s.ChartMode, ChartPlain, ChartMovingMean, defaults.ChartMode},
                  {&s.LabelMode, 0, 2, defaults.LabelMode},
                  {&s.SortColumn, 0, 3, defaults.SortColumn},
                  {&s.DescriptionLength, 1, 100, defaults.DescriptionLength},
                  {&s.MovingCount, 1, 100, defaults.MovingCount}};
    // Checked after all values are read, so one bad choice replaces only itself; boolean and text
    // values are never checked.
    for (const auto& range : ranges)
        if (*range.value < range.low || *range.value > range.high) {
            *range.value = range.fallback;
            badLine = true;
        }
    return true;
}
