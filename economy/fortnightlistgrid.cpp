/*
 * Turns a fortnight's day work-order texts into the list table. BuildFortnightListGrid parses each
 * day's order and feeds every material row, and every worker's ordinary and overtime or holiday
 * hours, to a ListBuilder. The builder appends item rows under one group heading per kind. The
 * rows are then merged when equal and sorted by code, and each gets its hours, day count and
 * amount. EconomyListTotals adds labour up per article into the Totali grid and the five figures,
 * then strips the kind prefix from the codes, so it must run after ComputeListRowTotals has filled
 * the hours column and GrandTotal.
 */
#include "economy/fortnightlistgrid.h"

#include "core/dates.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "economy/stafflist.h"
#include "economy/workorder.h"

#include <algorithm>

namespace {

// One line for the list table; Prefix, trailing blank included, is glued before Code and marks the
// row's kind for grouping, sorting and totals.
struct ListRow
{
    QString Prefix; // "M.N. ", "L.0. ", "L.S. ", "L.F. "
    QString Code, Description, Unit, DayValue, Price, Number, ArticleDescription;
};

// Heading text of a kind's group; any prefix other than the first three is taken as holiday
// labour.
QString GroupTitle(const QString& prefix)
{
    if (prefix.startsWith(QLatin1String("M.N.")))
        return QStringLiteral("- Materiali e Noli -");
    if (prefix.startsWith(QLatin1String("L.0.")))
        return QStringLiteral("- Lavoro Ordinario -");
    if (prefix.startsWith(QLatin1String("L.S.")))
        return QStringLiteral("- Lavoro Straordinario -");
    return QStringLiteral("- Lavoro Festivo -");
}

// Appends rows from row 2 down and writes a heading row the first time each prefix is seen, so
// each prefix gets one heading however many days add to it.
class ListBuilder
{
public:
    ListBuilder(GridData& table) : table_(table) {}
    void Add(const ListRow& row, int dayColumn)
    {
        // The heading's code is the prefix's first four characters, e.g. "M.N."; being the start
        // of every item code of its group, it sorts just before them.
        if (!groups_.contains(row.Prefix)) {
            groups_ << row.Prefix;
            const int r = NextRow();
            table_.SetCells(1, r, row.Prefix.left(4));
            table_.SetCells(2, r, GroupTitle(row.Prefix));
            table_.SetCells(ListArticleDescCol, r, GroupTitle(row.Prefix));
        }
        const int r = NextRow();
        table_.SetCells(1, r, UpperCaseAscii(row.Prefix + row.Code));
        table_.SetCells(2, r, TrimBlanks(row.Description));
        table_.SetCells(3, r, TrimBlanks(row.Unit));
        // Only this day's column gets the value; the same item on other days stays a separate row
        // until MergeEqualListRows joins them.
        table_.SetCells(dayColumn, r, row.DayValue);
        table_.SetCells(ListPriceCol, r, row.Price);
        table_.SetCells(ListNumberCol, r, row.Number);
        table_.SetCells(ListArticleDescCol, r, TrimBlanks(row.ArticleDescription));
    }

private:
    // Grows the table ten rows at a time when the caller's row estimate falls short.
    int NextRow()
    {
        if (next_ >= table_.RowCount())
            table_.SetRowCount(next_ + 10);
        return next_++;
    }
    GridData& table_;
    QStringList groups_;
    int next_ = 2;
};

// Joins each later row whose code, description and price all equal an earlier row's: every day
// column is summed into the earlier row and the later one is cleared. Example: an article with 8
// on day 1 and the same article with 4 on day 3 become one row holding both values. A cleared row
// has a blank code, so it is skipped as r and sorted to the end afterwards.
void MergeEqualListRows(GridData& t, int lastDayColumn, bool& failed)
{
    const int last = FortnightListLastRow(t);
    for (int r = 2; r <= last; ++r) {
        if (IsBlank(t.Cells(1, r)))
            continue;
        for (int s = r + 1; s <= last; ++s) {
            if (t.Cells(1, s) != t.Cells(1, r) || t.Cells(2, s) != t.Cells(2, r) ||
                t.Cells(ListPriceCol, s) != t.Cells(ListPriceCol, r))
                continue;
            for (int c = 4; c <= lastDayColumn; ++c) {
                const double sum =
                    ParseReal(t.Cells(c, r), HoursCode, failed) + ParseReal(t.Cells(c, s), HoursCode, failed);
                t.SetCells(c, r, FormatNumber(HoursCode, true, sum));
            }
            t.ClearRow(s);
        }
    }
}

// Stable sort of rows 2..last: blank codes go last, the rest are ordered by upper-case code, so
// equal codes keep their insertion (day) order. With the prefixes, "L.0." < "L.F." < "L.S." <
// "M.N.", so ordinary, holiday and overtime labour come before materials.
void SortListRows(GridData& t)
{
    const int last = FortnightListLastRow(t);
    std::vector<QStringList> rows;
    for (int r = 2; r <= last; ++r)
        rows.push_back(t.Rows(r));
    std::stable_sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) {
        const bool blankA = IsBlank(a.value(1)), blankB = IsBlank(b.value(1));
        if (blankA != blankB)
            return blankB;
        return UpperCaseAscii(a.value(1)) < UpperCaseAscii(b.value(1));
    });
    for (int r = 2; r <= last; ++r)
        t.SetRows(r, rows[size_t(r - 2)]);
}

// For each row, Ore is the rounded sum of its non-blank day cells and GG the count of those cells,
// blank when none. Importo is price times Ore, rounded by the book's amount code, and the amounts
// add up into GrandTotal. Example: 8 and 4 on two days at a price of 20 give Ore 12, GG 2, Importo
// 240.
void ComputeListRowTotals(FortnightListView& view, bool& failed)
{
    GridData& t = view.Table;
    const EconomyCodes& codes = view.Codes;
    view.GrandTotal = 0;
    const int last = FortnightListLastRow(t);
    for (int r = 2; r <= last; ++r) {
        double sum = 0;
        int count = 0;
        for (int c = 4; c <= view.LastDayColumn; ++c)
            if (IsNotBlank(t.Cells(c, r))) {
                sum += ParseReal(t.Cells(c, r), HoursCode, failed);
                ++count;
            }
        sum = RoundByFormatCode(HoursCode, sum);
        t.SetCells(ListHoursCol, r, FormatNumber(HoursCode, true, sum));
        t.SetCells(ListDaysCol, r, count ? QString::number(count) : QString());
        const double amount =
            RoundByFormatCode(codes.Amount, ParseReal(t.Cells(ListPriceCol, r), codes.Price, failed) * sum);
        t.SetCells(ListAmountCol, r, FormatNumber(codes.Amount, true, amount));
        view.GrandTotal += amount;
    }
}

// Counts only codes starting with "L." and longer than five characters, so group headings and
// materials are skipped.
void EconomyListTotals(FortnightListView& view, bool& failed)
{
    GridData& t = view.Table;
    GridData& totals = view.Totals;
    const EconomyCodes& codes = view.Codes;
    totals.ClearRange(0, 1, totals.ColCount() - 1, totals.RowCount() - 1);
    double labour[3] = {0, 0, 0};
    const int last = FortnightListLastRow(t);
    for (int r = 2; r <= last; ++r) {
        const QString code = t.Cells(1, r);
        if (!code.startsWith(QLatin1String("L.")) || code.size() <= 5)
            continue;
        // Kind 0 is ordinary, 1 overtime, anything else holiday; it picks the labour figure the
        // amount adds to.
        const int kind = code.startsWith(QLatin1String("L.0.")) ? 0 : code.startsWith(QLatin1String("L.S.")) ? 1 : 2;
        // Without its five-character prefix, the same article worked as ordinary and as overtime
        // shares one totals row. Its quantity and amount add up, and the price shown is that of
        // the last row met.
        const QString bare = TrimBlanks(code.mid(5));
        int row = 1;
        // Finds the article's row or the first free one, from row 1 down.
        while (row < totals.RowCount() && IsNotBlank(totals.Cells(0, row)) && totals.Cells(0, row) != bare)
            ++row;
        // The table grows: a thirteenth labour article is counted like the others.
        if (row >= totals.RowCount())
            totals.SetRowCount(row + 1);
        const double hours = ParseReal(t.Cells(ListHoursCol, r), HoursCode, failed);
        const double price = ParseReal(t.Cells(ListPriceCol, r), codes.Price, failed);
        // Left unrounded here; each labour figure is rounded once over its whole sum.
        const double amount = hours * price;
        totals.SetCells(0, row, bare);
        totals.SetCells(1, row, t.Cells(ListArticleDescCol, r));
        totals.SetCells(2, row, t.Cells(3, r));
        totals.SetCells(3, row,
                        FormatNumber(HoursCode, true, ParseReal(totals.Cells(3, row), HoursCode, failed) + hours));
        totals.SetCells(4, row, t.Cells(ListPriceCol, r));
        totals.SetCells(
            5, row,
            FormatNumber(codes.Amount, true, ParseReal(totals.Cells(5, row), codes.Amount, failed) + amount));
        labour[kind] += amount;
    }
    double labourSum = 0;
    for (int k = 0; k < 3; ++k) {
        labour[k] = RoundByFormatCode(codes.Amount, labour[k]);
        labourSum += labour[k];
        view.Figures[size_t(k)] = FormatNumber(codes.Amount, false, labour[k]);
    }
    // Materials and hire are not summed directly: they are the rounded grand total less the three
    // rounded labour figures. Example: a total of 1000 with labour 300, 50 and 0 gives materials
    // 650.
    const double total = RoundByFormatCode(codes.Amount, view.GrandTotal);
    view.Figures[3] = FormatNumber(codes.Amount, false, total - labourSum);
    view.Figures[4] = FormatNumber(codes.Amount, false, total);
    // Drops the five-character prefix from every code, leaving bare codes for display; a heading's
    // four-character code becomes empty. Afterwards the rows no longer carry their kind, so this
    // cannot be run twice on one table.
    for (int r = 2; r < t.RowCount(); ++r)
        if (!t.Cells(1, r).isEmpty())
            t.SetCells(1, r, TrimBlanks(t.Cells(1, r).mid(5)));
}

} // namespace

// Scans upward so cleared rows in the middle do not end the list early; returning 1 makes loops
// from row 2 run zero times.
int FortnightListLastRow(const GridData& table)
{
    for (int r = table.RowCount() - 1; r >= 2; --r)
        if (IsNotBlank(table.Cells(1, r)))
            return r;
    return 1;
}

// Also sets LastDayColumn, which bounds every later loop over day columns. Example: the second
// half of February in a common year has 13 days, so columns 4..16 carry days, 17..19 show "*" and
// LastDayColumn is 16.
void SetFortnightListHeadings(FortnightListView& view, const Fortnight& f)
{
    GridData& t = view.Table;
    if (t.ColCount() < ListColumns)
        t.SetColCount(ListColumns);
    const QStringList row1 = {"ord", "Cod.", "Descrizione", "U.M."};
    t.SetCells(0, 0, QStringLiteral("N."));
    for (int c = 0; c < 4; ++c)
        t.SetCells(c, 1, row1[c]);
    const int days = DaysInFortnight(f);
    for (int i = 1; i <= 16; ++i) {
        const int col = 3 + i;
        if (i <= days) {
            const int d = FortnightDayNumber(f, i);
            t.SetCells(col, 0, QString::number(d));
            t.SetCells(col, 1, WeekdayAbbreviation(d, f.Month, f.Year));
        } else {
            t.SetCells(col, 0, QStringLiteral("*"));
            t.SetCells(col, 1, QStringLiteral("*"));
        }
    }
    const QStringList tail = {"Ore", "GG", "Prezzo", "Importo", "Descrizione Art.", "Cod."};
    for (int c = 0; c < 6; ++c)
        t.SetCells(ListHoursCol + c, 1, tail[c]);
    view.LastDayColumn = 3 + days;
    view.Totals.SetRows(0, {"Articolo", "Descrizione", "U.M.", QString::fromUtf8("Quantità"), "Prezzo", "Importo"});
}

// Nothing of a previous build survives: table, totals, figures and WorksDone are all redone.
void BuildFortnightListGrid(FortnightListView& view, const FortnightList& list, const Fortnight& f, bool showNames)
{
    GridData& t = view.Table;
    SetFortnightListHeadings(view, f);
    const int days = DaysInFortnight(f);
    // Row estimate: ten spare rows plus, per day, one per material and two per worker, since a
    // worker can give both an ordinary and an overtime row.
    int needed = 10;
    for (int i = 0; i < days; ++i) {
        const WorkOrderCounts counts = ParseWorkOrderCounts(list.DayOrders[size_t(i)]);
        needed += counts.MaterialRows + 2 * counts.WorkerRows;
    }
    if (t.RowCount() < needed)
        t.SetRowCount(needed);
    // Clears everything under the headings, then numbers every row in column 0.
    t.ClearRange(0, 2, t.ColCount() - 1, t.RowCount() - 1);
    for (int r = 2; r < t.RowCount(); ++r)
        t.SetCells(0, r, QString::number(r - 1));
    view.WorksDone.clear();

    bool failed = false;
    ListBuilder builder(t);
    for (int i = 1; i <= days; ++i) {
        const int d = FortnightDayNumber(f, i);
        const int col = 3 + i;
        // Each order is parsed with the book's rounding codes and its own date.
        WorkOrder order;
        order.Codes = view.Codes;
        order.Day = d;
        order.Month = f.Month;
        order.Year = f.Year;
        ParseWorkOrder(order, list.DayOrders[size_t(i - 1)]);
        const GridData& m = order.Materials;
        for (int r = 1, last = LastFilledMaterialRow(order); r <= last; ++r)
            builder.Add({"M.N. ", m.Cells(1, r), m.Cells(2, r), m.Cells(3, r), m.Cells(4, r), m.Cells(5, r),
                         m.Cells(7, r), m.Cells(2, r)},
                        col);
        const GridData& w = order.Workers;
        for (int r = 1, last = LastFilledWorkerRow(order); r <= last; ++r) {
            bool rowFailed = false;
            // rowFailed is discarded: an unreadable or zero article number is caught below by the
            // range check and reported as a wrong article.
            const int n = ParseInteger(w.Cells(1, r), rowFailed);
            const QString name = TrimBlanks(w.Cells(2, r));
            double hours = ParseReal(w.Cells(3, r), HoursCode, failed);
            const double overtime = ParseReal(w.Cells(7, r), HoursCode, failed);
            // With the net option the ordinary row gets the hours less the overtime: 8 hours with
            // 2 overtime give 6 ordinary and 2 overtime.
            if (NetOrdinaryHours)
                hours -= overtime;
            AddStaffMemberIfMissing(StaffList, w.Cells(1, r), name);
            bool reported = false;
            // Reports a wrong article at most once per worker row, even when both its ordinary and
            // overtime hours use it.
            const auto badRow = [&] {
                if (reported)
                    return;
                reported = true;
                ReportError(QStringLiteral("Art. (") + (n == 0 ? QString() : FormatNumber(1, true, n)) +
                            QStringLiteral(") errato"));
            };
            if (IsNonZero(hours)) {
                const GridData& l = order.Labour[OrdinaryLabour];
                // The article number indexes the labour table directly; 0 and numbers past its end
                // are refused.
                if (n >= 1 && n < l.RowCount())
                    builder.Add({"L.0. ", l.Cells(1, n), name + QStringLiteral(" - ") + l.Cells(2, n), l.Cells(7, n),
                                 FormatNumber(HoursCode, true, RoundByFormatCode(HoursCode, hours)), l.Cells(5, n),
                                 l.Cells(8, n), l.Cells(2, n)},
                                col);
                else
                    badRow();
            }
            if (IsNonZero(overtime)) {
                // On a holiday day the overtime hours go to holiday labour and become "L.F." rows.
                const bool holiday = order.DayKind == HolidayKind;
                const GridData& l = order.Labour[holiday ? HolidayLabour : OvertimeLabour];
                if (n >= 1 && n < l.RowCount()) {
                    QString description = l.Cells(2, n);
                    // Ordinary rows always carry the worker's name; these rows carry it only with
                    // showNames, else the article's description, or "Straordinario" when that is
                    // blank. Without names, workers on the same article and price merge into one
                    // row.
                    if (showNames)
                        description = name + QStringLiteral(" - ") + description;
                    else if (IsBlank(description))
                        description = QStringLiteral("Straordinario");
                    builder.Add({holiday ? "L.F. " : "L.S. ", l.Cells(1, n), description, l.Cells(7, n),
                                 FormatNumber(HoursCode, true, RoundByFormatCode(HoursCode, overtime)), l.Cells(5, n),
                                 l.Cells(8, n), l.Cells(2, n)},
                                col);
                } else {
                    badRow();
                }
            }
        }
        // A day with works done adds a line with its date and first two named fields, then its
        // works.
        if (!order.WorksDone.isEmpty()) {
            view.WorksDone << FormatDate(d, f.Month, f.Year) + QStringLiteral("  ") + order.FieldNames[0] +
                                  QLatin1Char(' ') + order.FieldValues[0] + QStringLiteral("  ") + order.FieldNames[1] +
                                  QLatin1Char(' ') + order.FieldValues[1];
            view.WorksDone << order.WorksDone;
        }
    }
    // Parsing errors are shown here and the flag is reset, so the message below only covers
    // merging and totals.
    ShowNumericDataError(failed, QString());
    failed = false;
    MergeEqualListRows(t, view.LastDayColumn, failed);
    SortListRows(t);
    // Sorting moved rows, so they are numbered again.
    for (int r = 2; r < t.RowCount(); ++r)
        t.SetCells(0, r, QString::number(r - 1));
    ComputeListRowTotals(view, failed);
    EconomyListTotals(view, failed);
    ShowNumericDataError(failed, QString());
}
