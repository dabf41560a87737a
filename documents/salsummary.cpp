/*
 * Builds the table of progress statements in a GridData. Row 0 holds the titles, and each
 * statement n fills row n with its amounts, its dates and the days to the next statement. Both
 * FillSalSummary overloads end in FillRows, which clears the rows and writes each dated statement.
 * It then numbers the rows up to the last dated one and, when asked, adds a totals row. FillRows
 * never touches row 0, so the titles are set apart from any refill.
 */
#include "documents/salsummary.h"

#include "core/dates.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "documents/documentstate.h"
#include "platform/griddata.h"

namespace {

// The amount columns that the totals row sums, in the order of the totals.
constexpr std::array<int, 7> TotalColumns = {4, 5, 6, 7, 11, 14, 15};

// Takes the amount by reference, so whatever RoundAndFormatNumber does to x lands in the statement
// record itself, and the net and totals below use that same value.
QString StoredAmount(double& x, int amountCode)
{
    QString text;
    RoundAndFormatNumber(x, amountCode, true, text);
    return text;
}

int FillRows(GridData& grid, std::array<TRecSAL, SalCount + 1>& sal, double auctionVariationPercent, bool withTotals,
             int amountCode);

} // namespace

void SetSalSummaryTitles(GridData& grid)
{
    grid.SetRows(0, {QStringLiteral("N."), PeriodUnitName(0), QStringLiteral("data SAL"),
                     QStringLiteral("data Certificato"), QStringLiteral("totale lordo SAL"),
                     QStringLiteral("totale netto SAL"), QStringLiteral("tot. Certif"), QStringLiteral("Ritenuta Gar"),
                     QStringLiteral("N. Polizza"), QStringLiteral("data Pol"), QStringLiteral("N.libr"),
                     QStringLiteral("Sicurezza"), QStringLiteral("Manodopera"), QStringLiteral("es. dall'impresa"),
                     QStringLiteral("Somme"), QStringLiteral("Ritenute")});
}

int FillSalSummary(GridData& grid, WorksDataState& data, int amountCode, bool withTotals)
{
    return FillRows(grid, data.SalRecords, data.WorksContractData.AuctionVariationPercent, withTotals, amountCode);
}

int FillSalSummary(GridData& grid, LineDocument& book, bool withTotals)
{
    // A book without works data of its own shows the program's current works data, but always with
    // the book's amount code.
    return FillSalSummary(grid, book.works ? *book.works : CurrentWorksData(), book.amountCode, withTotals);
}

namespace {

int FillRows(GridData& grid, std::array<TRecSAL, SalCount + 1>& sal, double auctionVariationPercent, bool withTotals,
             int amountCode)
{
    // Clears every column of rows 1..100 (fewer on a shorter grid), so an earlier fill or totals
    // row in that range doesn't survive a refill.
    for (int row = 1; row < grid.RowCount() && row <= 100; ++row)
        for (int col = 0; col < grid.ColCount(); ++col)
            grid.SetCells(col, row, QString());
    std::array<double, TotalColumns.size()> totals{};

    for (int n = 1; n <= SalCount; ++n) {
        TRecSAL& s = sal[size_t(n)];
        const QString date = FormatDate(s.SGG, s.SMM, s.SAA);
        // The date cell is written even when blank; an undated statement leaves the rest of its
        // row empty and adds nothing to the totals.
        grid.SetCells(SalSummaryDateCol, n, date);
        if (IsBlank(date))
            continue;
        double additions = 0, withholdings = 0;
        // Each of the 12 sums goes to additions when its SommeOk flag is set, else to
        // withholdings: 1000 flagged and 50 unflagged give 1000 and 50.
        for (int i = 1; i <= 12; ++i)
            (s.SommeOk[size_t(i)] ? additions : withholdings) += s.SommeRit[size_t(i)];
        grid.SetCells(3, n, FormatDate(s.EGG, s.EMM, s.EAA));
        grid.SetCells(4, n, StoredAmount(s.TotSAL2, amountCode));
        // The auction variation applies to the gross less safety costs and is added to the gross:
        // gross 10000, safety 1000, variation -10 give 10000 + round(-900) = 9100. It reads
        // TotSAL2 after the StoredAmount call above.
        const double net =
            s.TotSAL2 + RoundByFormatCode(amountCode, (s.TotSAL2 - s.TotSic2) * auctionVariationPercent / 100);
        grid.SetCells(5, n, FormatNumber(amountCode, true, net));
        grid.SetCells(6, n, StoredAmount(s.TOTCPG, amountCode));
        grid.SetCells(7, n, StoredAmount(s.RITGAR, amountCode));
        grid.SetCells(8, n, s.Polizza);
        grid.SetCells(9, n, FormatDate(s.PGG, s.PMM, s.PAA));
        grid.SetCells(10, n, FormatNumber(0, true, s.NumLibr));
        grid.SetCells(11, n, StoredAmount(s.TotSic2, amountCode));
        grid.SetCells(12, n, FormatNumber(PercentCode, true, s.PercMan));
        grid.SetCells(13, n, FormatNumber(PercentCode, true, s.PercManImpr));
        grid.SetCells(14, n, FormatNumber(amountCode, true, additions));
        grid.SetCells(15, n, FormatNumber(amountCode, true, withholdings));
        if (withTotals) {
            const std::array<double, TotalColumns.size()> values = {s.TotSAL2, net,       s.TOTCPG,    s.RITGAR,
                                                                    s.TotSic2, additions, withholdings};
            for (size_t k = 0; k < totals.size(); ++k)
                totals[k] += values[k];
        }
    }

    int last = 0;
    for (int row = 1; row <= SalCount; ++row)
        if (!IsBlank(grid.Cells(SalSummaryDateCol, row)))
            last = row;
    for (int row = 1; row <= last; ++row) {
        grid.SetCells(0, row, QString::number(row));
        if (row == last)
            break;
        const QString here = grid.Cells(SalSummaryDateCol, row);
        const QString next = grid.Cells(SalSummaryDateCol, row + 1);
        QString interval;
        // An interval needs both dates: around an undated gap, the row before it and the gap rows
        // get an empty interval, and the last dated row gets none.
        if (!IsBlank(here) && !IsBlank(next))
            DateDifferenceText(here, next, 0, interval);
        grid.SetCells(1, row, interval);
    }
    if (!withTotals)
        return last;

    // One blank row separates the totals from the statements. With last 5 the totals go in row 7
    // and the grid keeps at least 10 rows; with no dated statement they go in row 2.
    const int totalsRow = last + 2;
    if (grid.RowCount() < last + 5)
        grid.SetRowCount(last + 5);
    grid.SetCells(SalSummaryDateCol, totalsRow, QStringLiteral("Totali"));
    for (size_t k = 0; k < totals.size(); ++k)
        grid.SetCells(TotalColumns[k], totalsRow, FormatNumber(amountCode, true, totals[k]));
    return totalsRow;
}

} // namespace
