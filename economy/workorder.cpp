/*
 * Holds a work order made of a materials table, a workers table and labour tables, and turns it
 * into and back from a list of text lines. The text form starts with a version and the table
 * sizes, then gives each table one line per cell, with marker lines between sections. Parsing caps
 * the sizes by the number of lines and skips to each marker, so short or extra sections do not
 * shift what follows. Recalculation splits each worker's hours into normal and overtime using the
 * global hours settings, then clears the labour tables' totals and posts every worker row again.
 * Other functions fill material and labour rows from the book's articles.
 */
#include "economy/workorder.h"

#include "core/dates.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "documents/documentstate.h"
#include "economy/fortnightlist.h"
#include "economy/fortnightpicker.h"
#include "economy/stafflist.h"
#include "pricelist/articledescriptions.h"
#include "pricelist/articleindex.h"

#include <algorithm>

// Nine names and values each. ResetEconomyState empties both.
std::array<QString, 9> EconomyFieldNames;
std::array<QString, 9> EconomyFieldValues;

// Puts every piece of global economy state back to its starting value. The staff list is rebuilt
// at its 2 by 13 size with headings.
void ResetEconomyState()
{
    EconomyFieldNames = {};
    EconomyFieldValues = {};
    CurrentFortnight = Fortnight();
    FortnightDayOrders = FortnightList();
    KeptFortnightValuesBook.clear();
    EconomyListSummaryBook.clear();
    StaffList = GridData(2, 13);
    SetStaffListHeadings(StaffList);
    ResetFortnightPickerMemory();
}

// A snapshot of the global settings that UseWorkOrderParameters writes back, field by field in the
// same order.
WorkOrderParameters CurrentWorkOrderParameters()
{
    return {PriceColumnIndex, OrdinaryHoursFrom, OrdinaryHoursTo, MaxHoursPerDay,
            LunchBreakFrom,   LunchBreakTo,      AutoRecalculateHours};
}

void UseWorkOrderParameters(const WorkOrderParameters& p)
{
    PriceColumnIndex = p.PriceColumn;
    OrdinaryHoursFrom = p.HoursFrom;
    OrdinaryHoursTo = p.HoursTo;
    MaxHoursPerDay = p.MaxHours;
    LunchBreakFrom = p.LunchFrom;
    LunchBreakTo = p.LunchTo;
    AutoRecalculateHours = p.AutoRecalculate;
}

WorkOrder::WorkOrder()
{
    SetWorkOrderHeadings(*this);
}

// Any kind other than Saturday or holiday, including unknown values, is named as a weekday.
QString DayKindName(int kind)
{
    switch (kind) {
    case SaturdayKind:
        return QStringLiteral("Sabato (Straordinario)");
    case HolidayKind:
        return QStringLiteral("Festivo ");
    default:
        return QStringLiteral("Feriale (Ordinario)");
    }
}

QString LabourKindName(int kind)
{
    static const char* names[] = {"Ordinario", "Straordinario", "Festivo"};
    // The kind is clamped to 0..2, so 5 reads as "Festivo" and -1 as "Ordinario".
    return QString::fromLatin1(names[qBound(0, kind, 2)]);
}

QString BuiltInWorkOrderFieldName(int field)
{
    // Field 8 has a fixed name; every other field takes its name from PublicBodiesAccounting.
    if (field == 8)
        return QStringLiteral("Comune");
    return PublicBodiesAccounting ? QStringLiteral("Acquedotti") : QStringLiteral("Parte d'opera");
}

namespace {

// The headings sit one column to the right: headings[0] goes into column 1, because column 0 holds
// the row labels. Labour tables label their rows "Art. 3"; the other tables use the bare number
// "3".
void SetHeadings(GridData& table, const QStringList& headings, bool labourLabels)
{
    for (int c = 0; c < headings.size() && c < table.ColCount(); ++c)
        table.SetCells(c + 1, 0, headings[c]);
    table.SetCells(0, 0, QString());
    for (int r = 1; r < table.RowCount(); ++r)
        table.SetCells(0, r, (labourLabels ? QStringLiteral("Art. ") : QString()) + QString::number(r));
}

// Only ever grows the table.
void GrowRows(GridData& table, int rows)
{
    if (table.RowCount() < rows)
        table.SetRowCount(rows);
}

void ClearData(GridData& table)
{
    // Starts at column 1 and row 1, so the row labels and headings stay.
    table.ClearRange(1, 1, table.ColCount() - 1, table.RowCount() - 1);
}

double Number(const QString& text, FormatCode code, bool& failed)
{
    return ParseReal(text, code, failed);
}

// Reads the text form: every line trimmed; past the last line, empty lines and the end flag.
class WorkOrderReader
{
public:
    // Keeps a reference to lines, which must outlive the reader.
    explicit WorkOrderReader(const QStringList& lines) : lines_(lines) {}
    QString Next()
    {
        // The read that goes past the end returns an empty string and sets atEnd_. Callers test
        // AtEnd() after Next() so that empty string is never stored.
        if (next_ >= lines_.size()) {
            atEnd_ = true;
            return QString();
        }
        return TrimBlanks(lines_[next_++]);
    }
    int NextCount(bool& failed)
    {
        const QString text = Next();
        // An empty line counts as 0 and leaves failed alone. This matches CountText, which writes
        // 0 as an empty line.
        return text.isEmpty() ? 0 : ParseInteger(text, failed);
    }
    void SkipToMarker()
    {
        // Consumes the marker line itself. When there is no marker, it reads to the end.
        while (!atEnd_ && Next() != QLatin1String(WorkOrderMarker)) {
        }
    }
    QStringList TextUntilMarker()
    {
        QStringList text;
        for (;;) {
            const QString line = Next();
            // The closing marker is consumed but not included in the result.
            if (atEnd_ || line == QLatin1String(WorkOrderMarker))
                return text;
            text.append(line);
        }
    }
    bool AtEnd() const { return atEnd_; }

private:
    const QStringList& lines_;
    qsizetype next_ = 0;
    bool atEnd_ = false;
};

// Reads cols cells per row as the file stores them, but keeps only the first keptCols. Extra
// columns in a wider file are read and discarded so the next row still starts in the right place.
void ReadTable(WorkOrderReader& reader, GridData& table, int rows, int cols, int keptCols)
{
    for (int r = 1; r <= rows && !reader.AtEnd(); ++r)
        for (int c = 1; c <= cols && !reader.AtEnd(); ++c) {
            const QString cell = reader.Next();
            if (c <= keptCols && !reader.AtEnd())
                table.SetCells(c, r, cell);
        }
}

QString CountText(int n)
{
    return n == 0 ? QString() : QString::number(n);
}

void AddToCell(GridData& table, int col, int row, FormatCode code, double x, bool& failed)
{
    // The cell's current value plus x, written back in the format for code.
    const double sum = Number(table.Cells(col, row), code, failed) + x;
    table.SetCells(col, row, FormatNumber(code, false, sum));
}

} // namespace

// Grows each table to at least a heading row plus one data row, and each labour table to
// LabourRowsMinimum + 1 rows and LabourColumns + 1 columns. It then rewrites the headings and row
// labels, which is why it runs again after every resize.
void SetWorkOrderHeadings(WorkOrder& order)
{
    GrowRows(order.Materials, 2);
    GrowRows(order.Workers, 2);
    SetHeadings(order.Materials,
                {"Cod.", "Descrizione", "U.M.", QString::fromUtf8("Q.tà"), "Prezzo", "Importo", "Cod."}, false);
    SetHeadings(order.Workers, {"Art.", "Nome Personale Presente", "Ore", "dalle", "alle", "Norm", "Stra"}, false);
    for (GridData& table : order.Labour) {
        GrowRows(table, LabourRowsMinimum + 1);
        if (table.ColCount() < LabourColumns + 1)
            table.SetColCount(LabourColumns + 1);
        SetHeadings(table, {"Cod.", "Descrizione", "N.Op", "Ore", "Prezzo", "Importo", "U.M.", "Cod."}, true);
    }
}

// Keeps the tables' sizes and resets the day kind to weekday. Day, Month and Year are not touched.
void ClearWorkOrder(WorkOrder& order)
{
    ClearData(order.Materials);
    ClearData(order.Workers);
    for (GridData& table : order.Labour)
        ClearData(table);
    order.WorksDone.clear();
    order.Notes.clear();
    order.DayKind = WeekdayKind;
    order.MissingLabourTold.clear();
    SetWorkOrderHeadings(order);
}

// A row counts as filled when column 1 or column 2 is not blank. Returns 0 when no row is filled.
int LastFilledRow(const GridData& table)
{
    for (int r = table.RowCount() - 1; r >= 1; --r)
        if (IsNotBlank(table.Cells(1, r)) || IsNotBlank(table.Cells(2, r)))
            return r;
    return 0;
}

int LastFilledMaterialRow(const WorkOrder& order)
{
    return LastFilledRow(order.Materials);
}

int LastFilledWorkerRow(const WorkOrder& order)
{
    return LastFilledRow(order.Workers);
}

// Only the ordinary labour table sets the row count. All labour tables are written and posted up
// to this row.
int LastFilledLabourRow(const WorkOrder& order)
{
    return LastFilledRow(order.Labour[OrdinaryLabour]);
}

// Recalculates first, which changes the order, so the written totals are current. The layout is:
// version; sizes and column counts; 10 filler lines; marker. Then materials, workers and labour
// follow, each ended by "0" and a marker. After that come the works done and the notes, each ended
// by a marker, then the day kind, two name/value pairs, 15 fillers and a final marker.
QStringList SerializeWorkOrder(WorkOrder& order)
{
    RecalculateWorkOrder(order, false);
    const int m = LastFilledMaterialRow(order);
    const int w = LastFilledWorkerRow(order);
    const int l = LastFilledLabourRow(order);
    const QString marker = QLatin1String(WorkOrderMarker);
    const auto fillers = [](QStringList& out, int n) {
        for (int i = 0; i < n; ++i)
            out.append(QStringLiteral("0"));
    };
    QStringList out;
    // A count of zero is written as an empty line, which NextCount reads back as 0.
    out << QLatin1String(WorkOrderVersion) << CountText(m) << QString::number(MaterialColumns) << CountText(w)
        << QString::number(WorkerColumns) << CountText(l) << QString::number(LabourColumns);
    fillers(out, 10);
    out << marker;
    for (int r = 1; r <= m; ++r)
        for (int c = 1; c <= MaterialColumns; ++c)
            out << order.Materials.Cells(c, r);
    // The "0" line is skipped when parsing, because the reader jumps straight to the marker.
    out << QStringLiteral("0") << marker;
    for (int r = 1; r <= w; ++r)
        for (int c = 1; c <= WorkerColumns; ++c)
            out << order.Workers.Cells(c, r);
    out << QStringLiteral("0") << marker;
    // Labour cells are interleaved. For row 1, column 1, the cell of every labour table is written
    // in turn, then column 2 likewise, and so on.
    for (int r = 1; r <= l; ++r)
        for (int c = 1; c <= LabourColumns; ++c)
            for (const GridData& table : order.Labour)
                out << table.Cells(c, r);
    out << QStringLiteral("0") << marker;
    out << order.WorksDone << marker;
    out << order.Notes << marker;
    out << QString::number(order.DayKind);
    out << order.FieldNames[0] << order.FieldValues[0] << order.FieldNames[1] << order.FieldValues[1];
    fillers(out, 15);
    out << marker;
    return out;
}

namespace {

// The table sizes at the head of an order's text. They come from a file: a negative one reads
// nothing, and none goes past the lines there to fill it (one line a cell), so that a damaged
// or received order never sizes a table beyond what it holds.
struct TableCounts
{
    // Row and column counts for materials, workers and labour, in the order they appear in the
    // text.
    int m = 0, mc = 0, w = 0, wc = 0, l = 0, lc = 0;
};

TableCounts ReadTableCounts(WorkOrderReader& reader, qsizetype lineCount, bool& failed)
{
    // Skips the version line without reading it.
    reader.Next();
    const auto within = [lineCount](int n) { return int(std::clamp<qint64>(n, 0, lineCount)); };
    TableCounts c;
    for (int* count : {&c.m, &c.mc, &c.w, &c.wc, &c.l, &c.lc})
        *count = reader.NextCount(failed);
    // Every count is then clamped to 0..lineCount.
    if (c.l == 12)
        c.l = 6;
    for (int* count : {&c.m, &c.mc, &c.w, &c.wc, &c.l, &c.lc})
        *count = within(*count);
    // Caps the rows so rows times cells per row fits in the lines. For example, with 100 lines, 50
    // rows of 7 cells gives min(50, 100 / 7) = 14. A column count of 0 divides by 1.
    const auto rowsWithin = [lineCount](int rows, qint64 cellsPerRow) {
        return int(std::min<qint64>(rows, lineCount / std::max<qint64>(1, cellsPerRow)));
    };
    c.m = rowsWithin(c.m, c.mc);
    c.w = rowsWithin(c.w, c.wc);
    // Each labour row holds lc cells for every labour table.
    c.l = rowsWithin(c.l, qint64(c.lc) * qint64(std::tuple_size_v<decltype(WorkOrder::Labour)>));
    return c;
}

} // namespace

// Reads only the materials and workers row counts, and ignores unreadable numbers.
WorkOrderCounts ParseWorkOrderCounts(const QStringList& lines)
{
    WorkOrderReader reader(lines);
    bool failed = false;
    const TableCounts c = ReadTableCounts(reader, lines.size(), failed);
    WorkOrderCounts counts;
    counts.MaterialRows = c.m;
    counts.WorkerRows = c.w;
    return counts;
}

void ParseWorkOrder(WorkOrder& order, const QStringList& lines)
{
    WorkOrderReader reader(lines);
    bool failed = false;
    const TableCounts counts = ReadTableCounts(reader, lines.size(), failed);
    const int m = counts.m;
    const int mc = counts.mc;
    const int w = counts.w;
    const int wc = counts.wc;
    const int l = counts.l;
    const int lc = counts.lc;
    // Passes the fillers and the first marker, however many filler lines there are.
    reader.SkipToMarker();

    ClearWorkOrder(order);
    // Leaves 50 spare rows past the file's count, then restores the labels on the new rows.
    GrowRows(order.Materials, m + 51);
    SetWorkOrderHeadings(order);
    ReadTable(reader, order.Materials, m, mc, MaterialColumns);
    reader.SkipToMarker();

    GrowRows(order.Workers, w + 51);
    SetWorkOrderHeadings(order);
    ReadTable(reader, order.Workers, w, wc, WorkerColumns);
    reader.SkipToMarker();

    // The labour tables also grow to the file's column count, so unlike materials and workers,
    // every labour column in the file is kept. Rows never drop below LabourRowsMinimum.
    for (GridData& table : order.Labour) {
        GrowRows(table, qMax(LabourRowsMinimum, l) + 1);
        if (table.ColCount() < lc + 1)
            table.SetColCount(lc + 1);
    }
    SetWorkOrderHeadings(order);
    for (int r = 1; r <= l && !reader.AtEnd(); ++r)
        for (int c = 1; c <= lc && !reader.AtEnd(); ++c)
            for (GridData& table : order.Labour) {
                const QString cell = reader.Next();
                if (!reader.AtEnd())
                    table.SetCells(c, r, cell);
            }
    reader.SkipToMarker();

    order.WorksDone = reader.TextUntilMarker();
    order.Notes = reader.TextUntilMarker();
    bool kindFailed = false;
    // An unreadable or out-of-range kind is derived from the order's date: a weekday number of 6
    // or more counts as Saturday. The date must already be set, because ClearWorkOrder leaves it
    // alone.
    const int kind = ParseInteger(reader.Next(), kindFailed);
    if (kind >= WeekdayKind && kind <= HolidayKind)
        order.DayKind = kind;
    else
        order.DayKind = Weekday(order.Day, order.Month, order.Year) >= 6 ? SaturdayKind : WeekdayKind;
    for (int f = 0; f < 2; ++f) {
        order.FieldNames[f] = reader.Next();
        order.FieldValues[f] = reader.Next();
    }
    reader.SkipToMarker();
    // A blank field name falls back first to the default economy names at index 7 or 8, then to
    // the built-in name.
    for (int f = 0; f < 2; ++f) {
        if (IsBlank(order.FieldNames[f]))
            order.FieldNames[f] = DefaultEconomyFieldNames[7 + f];
        if (IsBlank(order.FieldNames[f]))
            order.FieldNames[f] = BuiltInWorkOrderFieldName(7 + f);
    }
    // Reports an unreadable table size. The recalculation that follows reports its own problems.
    ShowNumericDataError(failed, QString());
    RecalculateWorkOrder(order, false);
}

// Takes hours, start and end as numbers. The start and end count only when the start is above 0
// and the end is not before it; otherwise the hours given are used with no split. For example,
// with an ordinary window of 8 to 17, lunch from 12 to 13, and times 7 to 18: total 11, overtime 1
// + 1 = 2, normal 9, minus 1 hour of lunch gives 8. The lunch is taken only from normal or
// overtime, so their sum, 10, is less than total.
HoursSplit SplitWorkerHours(const QString& hoursText, const QString& fromText, const QString& toText, bool allOvertime,
                            bool& failed)
{
    const double hours = Number(hoursText, HoursCode, failed);
    const double from = Number(fromText, HoursCode, failed);
    const double to = Number(toText, HoursCode, failed);
    const bool windowValid = OrdinaryHoursFrom <= OrdinaryHoursTo;
    const bool timesGiven = from > 0 && to >= from;
    const double total = timesGiven && windowValid ? to - from : hours;
    double overtime = 0;
    if (allOvertime) {
        overtime = total;
    } else if (timesGiven && windowValid) {
        if (from < OrdinaryHoursFrom)
            overtime += to >= OrdinaryHoursFrom ? OrdinaryHoursFrom - from : to - from;
        if (to > OrdinaryHoursTo)
            overtime += from <= OrdinaryHoursTo ? to - OrdinaryHoursTo : to - from;
    }
    double normal = total - overtime;
    // Lunch is removed even when the ordinary window is invalid, as long as times are given.
    if (timesGiven && LunchBreakFrom < LunchBreakTo) {
        const double start = from > LunchBreakFrom ? from : LunchBreakFrom;
        const double end = to >= LunchBreakTo ? LunchBreakTo : to;
        const double overlap = end - start;
        if (overlap > 0) {
            if (normal >= overlap)
                normal -= overlap;
            else
                overtime -= overlap;
        }
    }
    // Normal hours above the daily maximum become overtime. For example, with a maximum of 8,
    // normal 9 becomes 8, and overtime grows by 1.
    if (MaxHoursPerDay > 0 && normal > MaxHoursPerDay) {
        overtime += normal - MaxHoursPerDay;
        normal = MaxHoursPerDay;
    }
    return {normal, overtime};
}

// Reads columns 3, 4 and 5 (hours, from, to) and writes 3 (normal plus overtime), 6 (normal) and 7
// (overtime). Without force or the automatic setting, only blank cells are filled, so typed values
// stay. On Saturdays and holidays every hour is overtime.
void RecalculateWorkerRow(WorkOrder& order, int row, bool force, bool& failed)
{
    GridData& t = order.Workers;
    const bool recompute = force || AutoRecalculateHours;
    const bool allOvertime = order.DayKind == SaturdayKind || order.DayKind == HolidayKind;
    const HoursSplit split = SplitWorkerHours(t.Cells(3, row), t.Cells(4, row), t.Cells(5, row), allOvertime, failed);
    const auto put = [&](int col, double x) {
        if (recompute || IsBlank(t.Cells(col, row)))
            t.SetCells(col, row, FormatNumber(HoursCode, true, x));
    };
    put(3, split.Normal + split.Overtime);
    put(6, split.Normal);
    put(7, split.Overtime);
}

namespace {

void ReportMissingLabourRow(int labourRow)
{
    ReportError(QStringLiteral("Codice Articolo (") + QString::number(labourRow) + QStringLiteral(") inestistente"));
}

} // namespace

// The labour row must be between 1 and the last filled ordinary labour row; otherwise it is
// reported and nothing is posted. Each post adds 1 to column 3 ("N.Op") and the hours to column 4,
// then sets column 6 to column 4 times column 5. For example, two workers of 8 hours each at a
// price of 20 give N.Op 2, hours 16 and an amount of 320.
void PostWorkerHours(WorkOrder& order, const QString& labourRowText, const QString& hoursText,
                     const QString& overtimeText, bool& failed)
{
    bool rowFailed = false;
    const int r = ParseInteger(labourRowText, rowFailed);
    if (rowFailed)
        failed = true;
    if (r <= 0 || r > LastFilledLabourRow(order)) {
        ReportMissingLabourRow(r);
        return;
    }
    double hours = Number(hoursText, HoursCode, failed);
    const double overtime = Number(overtimeText, HoursCode, failed);
    // Without this setting, the ordinary table receives the full hours, overtime included.
    if (NetOrdinaryHours)
        hours -= overtime;
    const auto post = [&](GridData& table, double x) {
        if (r >= table.RowCount())
            table.SetRowCount(r + 1);
        AddToCell(table, 3, r, 1, 1, failed);
        AddToCell(table, 4, r, HoursCode, x, failed);
        const double amount =
            Number(table.Cells(4, r), HoursCode, failed) * Number(table.Cells(5, r), order.Codes.Price, failed);
        table.SetCells(6, r, FormatNumber(order.Codes.Amount, true, amount));
    };
    if (IsNonZero(hours))
        post(order.Labour[OrdinaryLabour], hours);
    // Overtime goes to the holiday table on holidays and to the overtime table on every other day.
    if (IsNonZero(overtime))
        post(order.Labour[order.DayKind == HolidayKind ? HolidayLabour : OvertimeLabour], overtime);
}

// Clears the computed columns 3, 4 and 6 of every labour table, then posts every worker row again,
// so the totals always come from the workers alone. MissingLabourTold remembers, for each worker
// row, the bad labour row already reported. A repeated recalculation stays silent until that value
// changes, and the entry is erased once the row is valid again.
void RebuildLabourRows(WorkOrder& order, bool& failed)
{
    for (GridData& table : order.Labour)
        for (int r = 1; r < table.RowCount(); ++r) {
            table.SetCells(3, r, QString());
            table.SetCells(4, r, QString());
            table.SetCells(6, r, QString());
        }
    const int last = LastFilledWorkerRow(order);
    const int labourRows = LastFilledLabourRow(order);
    for (int r = 1; r <= last; ++r) {
        bool rowFailed = false;
        const int labourRow = ParseInteger(order.Workers.Cells(1, r), rowFailed);
        if (labourRow <= 0 || labourRow > labourRows) {
            const auto told = order.MissingLabourTold.find(r);
            if (told == order.MissingLabourTold.end() || told->second != labourRow) {
                order.MissingLabourTold[r] = labourRow;
                failed = failed || rowFailed;
                ReportMissingLabourRow(labourRow);
            }
            continue;
        }
        order.MissingLabourTold.erase(r);
        PostWorkerHours(order, order.Workers.Cells(1, r), order.Workers.Cells(3, r), order.Workers.Cells(7, r), failed);
    }
}

void RecalculateWorkOrder(WorkOrder& order, bool force)
{
    bool failed = false;
    const int last = LastFilledWorkerRow(order);
    for (int r = 1; r <= last; ++r)
        RecalculateWorkerRow(order, r, force, failed);
    RebuildLabourRows(order, failed);
    ShowNumericDataError(failed, QString());
}

// Recomputes one worker's split, but posts every worker again to the labour tables.
void RecalculateOneWorker(WorkOrder& order, int row)
{
    bool failed = false;
    RecalculateWorkerRow(order, row, false, failed);
    RebuildLabourRows(order, failed);
    ShowNumericDataError(failed, QString());
}

namespace {

void FillCell(GridData& table, int col, int row, const QString& text, bool force)
{
    // Without force, only blank cells are filled, so values the user typed stay.
    if (force || IsBlank(table.Cells(col, row)))
        table.SetCells(col, row, text);
}

// The keys a row names its article by: the number in `numberCol` (none when unreadable) and the code.
ArticleKeys RowArticleKeys(const GridData& table, int numberCol, int row)
{
    bool failed = false;
    // An empty or unreadable number, or one of 0 or below, becomes NoValue. The code comes from
    // column 1, trimmed.
    const QString numberText = RemoveDots(TrimBlanks(table.Cells(numberCol, row)));
    int number = numberText.isEmpty() ? NoValue : ParseInteger(numberText, failed);
    if (failed || number <= 0)
        number = NoValue;
    return {number, TrimBlanks(table.Cells(1, row))};
}

// Returns book.cache, which the next lookup overwrites, so the result must be used before another
// lookup.
const TArticleBuffer& LookUpRowArticle(LineDocument& book, const GridData& table, int numberCol, int row)
{
    const ArticleKeys keys = RowArticleKeys(table, numberCol, row);
    LookUpDocumentArticle(book, keys.number, keys.code);
    return book.cache;
}

} // namespace

// The article's number is read from column 7. Its price is picked by PriceColumnIndex clamped to
// 0..2. The amount is recalculated even when no cell was filled.
void FillMaterialRowFromArticle(LineDocument& book, WorkOrder& order, int row, bool force)
{
    GridData& t = order.Materials;
    const TArticleBuffer& a = LookUpRowArticle(book, t, 7, row);
    const double price = a.Prices[qBound(0, PriceColumnIndex, 2)];
    FillCell(t, 3, row, a.Unit, force);
    FillCell(t, 5, row, FormatNumber(order.Codes.Price, true, price), force);
    FillCell(t, 2, row, DescriptionText(a.ShortHead), force);
    FillCell(t, 7, row, ArticleNumberText(a.ItemNumber), force);
    FillCell(t, 1, row, a.ItemCode, force);
    RecalculateMaterialAmount(order, row);
}

// Only quantity (column 4) and price (column 5) are checked. A readable figure is rewritten in its
// format; anything else stays as typed and is reported. The amount is not recalculated here.
void TakeTypedMaterialFigure(WorkOrder& order, int col, int row)
{
    if (col != 4 && col != 5)
        return;
    GridData& t = order.Materials;
    const QString text = t.Cells(col, row);
    const FormatCode code = col == 4 ? order.Codes.Quantity : order.Codes.Price;
    double x = 0;
    // A lone "+" (row 1 has no row to copy) reads as 0 but is no figure.
    if (text != QLatin1String("+") && ParseNumber(text, x, code, true)) {
        t.SetCells(col, row, FormatNumber(code, true, x));
        return;
    }
    ReportError(QStringLiteral("Numero \"") + text + QStringLiteral("\" errato"));
}

// Unreadable numbers are not reported here.
void RecalculateMaterialAmount(WorkOrder& order, int row)
{
    GridData& t = order.Materials;
    bool ignored = false;
    const double amount =
        Number(t.Cells(4, row), order.Codes.Quantity, ignored) * Number(t.Cells(5, row), order.Codes.Price, ignored);
    t.SetCells(6, row, FormatNumber(order.Codes.Amount, true, amount));
}

// The article's number is read from column 8, and the unit goes in column 7. Hours and amounts are
// left to RebuildLabourRows.
void FillLabourRowFromArticle(LineDocument& book, WorkOrder& order, int kind, int row, bool force)
{
    GridData& t = order.Labour[kind];
    const TArticleBuffer& a = LookUpRowArticle(book, t, 8, row);
    const double price = a.Prices[qBound(0, PriceColumnIndex, 2)];
    FillCell(t, 2, row, DescriptionText(a.ShortHead), force);
    FillCell(t, 5, row, FormatNumber(order.Codes.Price, true, price), force);
    FillCell(t, 7, row, a.Unit, force);
    FillCell(t, 8, row, ArticleNumberText(a.ItemNumber), force);
    FillCell(t, 1, row, a.ItemCode, force);
}

// True as soon as any row has an article number in column 8.
bool LabourTableHasNumber(const WorkOrder& order, int kind)
{
    const GridData& t = order.Labour[kind];
    for (int r = 1; r < t.RowCount(); ++r)
        if (IsNotBlank(t.Cells(8, r)))
            return true;
    return false;
}

// Without force, a table that already names an article is left alone. Rows 1 to LabourRowsMinimum
// take the default codes for this kind, and a blank default clears that row's number. Each
// non-blank row is then filled again from its article, overwriting existing cells.
void LoadDefaultLabourArticles(LineDocument& book, WorkOrder& order, int kind, bool force)
{
    if (!force && LabourTableHasNumber(order, kind))
        return;
    GridData& t = order.Labour[kind];
    std::vector<ArticleKeys> keys;
    for (int r = 1; r <= LabourRowsMinimum; ++r) {
        t.SetCells(8, r, DefaultLabourCodes[r][kind]);
        if (IsNotBlank(t.Cells(8, r)))
            keys.push_back(RowArticleKeys(t, 8, r));
    }
    // What the rows take from the active list joins the book's own list at once, not one change a row.
    CopyArticlesToOwnList(book, keys);
    for (int r = 1; r <= LabourRowsMinimum; ++r)
        if (IsNotBlank(t.Cells(8, r)))
            FillLabourRowFromArticle(book, order, kind, r, true);
}

// Writes both the global defaults and the session settings, for rows 1 to LabourRowsMinimum of
// this kind.
void StoreDefaultLabourCodes(const WorkOrder& order, int kind)
{
    for (int r = 1; r <= LabourRowsMinimum; ++r) {
        DefaultLabourCodes[r][kind] = order.Labour[kind].Cells(8, r);
        SessionSettingsState.Economy.DefaultLabourCodes[r][kind] = DefaultLabourCodes[r][kind];
    }
}
