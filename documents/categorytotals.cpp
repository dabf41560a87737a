/*
 * Totals a document's amounts per works-body, category and sub-category key, and splits them
 * between lump-sum and measured works. A caller either resets its own TCategoryTotals and adds
 * rows to it, or uses CategoryTotalsOfLines on a line list. The editors instead feed the global
 * CategoryTotals through the Totals* wrappers, starting with TotalsByCategoryReset. Keys pass
 * through CategoryTotalsKey so that numeric text compares as an integer, and
 * FillCategoryTotalsGrid shows one level with percentages and a total row.
 */
#include "documents/categorytotals.h"

#include "core/globalhelpers.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "platform/griddata.h"
#include "pricelist/categories.h"

#include <cmath>

TCategoryTotals CategoryTotals;

namespace {

constexpr int KeyCol = 1;
constexpr int DescCol = 2;
constexpr int PercentCol = 3;
constexpr int AmountCol = 4;

} // namespace

// Text that reads as a finite number becomes rounded integer text, so " 01 " gives "1" and "2.6"
// gives "3". Any other text is only trimmed, and such keys compare as text.
QString CategoryTotalsKey(const QString& key)
{
    const QString text = TrimBlanks(key);
    double x = 0;
    if (!text.isEmpty() && ParseNumber(text, x, 0) && std::isfinite(x))
        return QString::number(static_cast<long long>(std::nearbyint(x)));
    return text;
}

void ResetCategoryTotals(TCategoryTotals& totals, FormatCode amountCode)
{
    // The reset clears Error and every level, then keeps the code that all later roundings use.
    totals = TCategoryTotals();
    totals.AmountCode = amountCode;
}

void AddLumpSumOrMeasured(TCategoryTotals& totals, const QString& lumpSumText, double amount)
{
    // A non-finite amount only sets Error and reaches neither total.
    if (!std::isfinite(amount)) {
        totals.Error = true;
        return;
    }
    if (IsYesText(lumpSumText))
        totals.LumpSumTotal += amount;
    else
        totals.MeasuredTotal += amount;
}

// A level outside 0..2 is ignored without setting Error. The linear search keeps the rows in the
// order their keys first came. Each sum is rounded after every addition, not only at the end.
void AddCategoryAmount(TCategoryTotals& totals, int level, const QString& key, double amount)
{
    if (level < 0 || level > 2)
        return;
    if (!std::isfinite(amount)) {
        totals.Error = true;
        return;
    }
    if (IsZero(amount))
        return;
    QString normalized = CategoryTotalsKey(key);
    if (normalized.isEmpty()) {
        if (level == CategoryTotalsWorksBodies)
            return;
        // A blank category or sub-category is gathered under the key "0".
        normalized = QStringLiteral("0");
    }
    QList<TCategoryTotalRow>& rows = totals.Levels[level];
    for (TCategoryTotalRow& row : rows) {
        if (row.Key == normalized) {
            row.Amount = RoundByFormatCode(totals.AmountCode, row.Amount + amount);
            return;
        }
    }
    rows.append({normalized, RoundByFormatCode(totals.AmountCode, amount)});
}

void AddCategoryTotalsRow(TCategoryTotals& totals, const QString& lumpSumText, const QString& worksBody,
                          const QString& category, const QString& subCategory, double amount)
{
    // The lump-sum split also receives zero amounts and rows with blank keys, which the levels
    // skip.
    AddLumpSumOrMeasured(totals, lumpSumText, amount);
    AddCategoryAmount(totals, CategoryTotalsWorksBodies, worksBody, amount);
    AddCategoryAmount(totals, CategoryTotalsCategories, category, amount);
    AddCategoryAmount(totals, CategoryTotalsSubCategories, subCategory, amount);
}

TCategoryTotals CategoryTotalsOfLines(const MeasurementLine* head, FormatCode amountCode)
{
    TCategoryTotals totals;
    ResetCategoryTotals(totals, amountCode);
    // The editors show a zero category cell empty; the keys are built the same way.
    const auto cell = [](int n) { return n == 0 ? QString() : QString::number(n); };
    for (const MeasurementLine* line = head; line; line = line->Next) {
        if (IsBlankLine(*line))
            continue;
        // Each line's amount is rounded before it is added, and rounded again with every addition
        // to its rows.
        const double amount = RoundByFormatCode(amountCode, line->UnitPrice * line->Quantity);
        const int code = static_cast<int>(line->CategoryCode);
        // A nonzero LumpSum gives the yes text, which sends the line to the lump-sum total. Works
        // body 0 becomes blank and is skipped, while category 0 becomes "0".
        AddCategoryTotalsRow(totals, BoolToSOrBlank(line->LumpSum != 0), cell(WorksBodyOf(code)),
                             cell(CategoryOf(code)), cell(SubCategoryOf(code)), amount);
    }
    return totals;
}

// The level is not checked here, so callers must pass 0..2.
double CategoryTotalsLevelTotal(const TCategoryTotals& totals, int level)
{
    double total = 0;
    for (const TCategoryTotalRow& row : totals.Levels[level])
        total += row.Amount;
    return total;
}

void FillCategoryTotalsGrid(const TCategoryTotals& totals, int level, GridData& grid)
{
    const QList<TCategoryTotalRow>& rows = totals.Levels[level];
    // The grid has at least 182 rows, or the key count plus 2 for the heading and total rows.
    // Because any other count is reset, a grid that grew earlier shrinks back.
    const int needed = std::max<int>(CategoryTotalsGridRows, int(rows.size()) + 2);
    if (grid.RowCount() != needed)
        grid.SetRowCount(needed);
    // All body rows are renumbered and cleared first, so rows left from a longer level do not
    // remain.
    for (int row = 1; row < grid.RowCount(); ++row) {
        grid.SetCells(0, row, QString::number(row));
        for (int col = KeyCol; col <= AmountCol; ++col)
            grid.SetCells(col, row, QString());
    }
    const double total = CategoryTotalsLevelTotal(totals, level);
    int row = 1;
    for (const TCategoryTotalRow& entry : rows) {
        grid.SetCells(KeyCol, row, entry.Key);
        // The name is looked up by the key read as a rounded integer.
        grid.SetCells(DescCol, row, CategoryName(level, TextToRoundedInt(entry.Key)));
        grid.SetCells(PercentCol, row,
                      FormatNumber(PercentCode, false, IsZero(total) ? 0 : entry.Amount * 100 / total));
        grid.SetCells(AmountCol, row, FormatNumber(totals.AmountCode, true, entry.Amount));
        ++row;
    }
    grid.SetCells(DescCol, row, QStringLiteral("-------- Totale"));
    // The total row always reads 100%, even when the total is zero and every row shows 0.
    grid.SetCells(PercentCol, row, FormatNumber(PercentCode, false, 100));
    grid.SetCells(AmountCol, row, FormatNumber(totals.AmountCode, false, total));
}

// These wrappers let the editors feed the global accumulator one cell at a time, after a reset
// with their amount code.
void TotalsByCategoryReset(FormatCode amountCode)
{
    ResetCategoryTotals(CategoryTotals, amountCode);
}

void TotalsByCategoryAdd(const QString& lumpSumText, double amount)
{
    AddLumpSumOrMeasured(CategoryTotals, lumpSumText, amount);
}

void TotalsAddWorksBody(const QString& key, double amount)
{
    AddCategoryAmount(CategoryTotals, CategoryTotalsWorksBodies, key, amount);
}

void TotalsAddCategory(const QString& key, double amount)
{
    AddCategoryAmount(CategoryTotals, CategoryTotalsCategories, key, amount);
}

void TotalsAddSubCategory(const QString& key, double amount)
{
    AddCategoryAmount(CategoryTotals, CategoryTotalsSubCategories, key, amount);
}
