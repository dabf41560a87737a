/*
 * Builds a summary of amounts per category level. Measurement lines or the works-body table are
 * accumulated into a list keyed by the level, optionally padded with named works bodies, numbered,
 * sorted and shown in a five-column grid. Amounts edited in the grid are read back into the list,
 * which can then be stored in the works-body table or written as chart data. Adding matches
 * entries by level key, while reading back matches grid rows to entries by OrderNumber. So
 * NumberCategorySummary has to run before the grid is filled.
 */
#include "documents/categorysummary.h"

#include "core/globalhelpers.h"
#include "core/settings.h"
#include "core/shownfigures.h"
#include "core/texthelpers.h"
#include "documents/worksbodytable.h"
#include "platform/cp1252.h"
#include "platform/griddata.h"
#include "platform/textfile.h"
#include "platform/winfs.h"
#include "pricelist/categories.h"

#include <algorithm>

namespace {

// Description keys are cut to this length, so names equal in their first 70 characters keep their
// previous order.
constexpr int SortTextChars = 70;

// Compares CP1252 bytes as unsigned values, not by locale. Accented letters (bytes above 127)
// therefore sort after all ASCII letters.
bool TextBefore(const QString& a, const QString& b)
{
    const QByteArray x = ToCp1252(a);
    const QByteArray y = ToCp1252(b);
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                        [](char p, char q) { return uchar(p) < uchar(q); });
}

int NameLevel(CategorySummaryLevel level)
{
    // Negative levels use the level-0 names.
    return level < 0 ? 0 : level;
}

} // namespace

int CategorySummaryKey(const CategorySummaryEntry& entry, CategorySummaryLevel level)
{
    return CategoryLevelOf(level, int(entry.Code));
}

void AddCategorySummaryAmount(CategorySummaryList& entries, CategorySummaryLevel level, uint32_t code, double amount)
{
    const int key = CategoryLevelOf(level, int(code));
    for (CategorySummaryEntry& entry : entries) {
        if (CategorySummaryKey(entry, level) == key) {
            entry.Amount += amount;
            return;
        }
    }
    CategorySummaryEntry entry;
    entry.Code = code;
    entry.Amount = amount;
    entries.push_back(entry);
}

void AccumulateSummaryLines(CategorySummaryList& entries, const MeasurementLine* head, CategorySummaryLevel level,
                            FormatCode amountCode)
{
    for (const MeasurementLine* line = head; line; line = line->Next) {
        // At level 0, lines whose category has no works body are left out.
        if (level == 0 && WorksBodyOf(int(line->CategoryCode)) == 0)
            continue;
        // Each line is rounded before it is added. A line that rounds to zero, such as 3 × 0.001
        // under a two-decimal code, creates no entry.
        const double amount = RoundByFormatCode(amountCode, line->Quantity * line->UnitPrice);
        if (IsZero(amount))
            continue;
        AddCategorySummaryAmount(entries, level, line->CategoryCode, amount);
    }
}

void AddWorksBodyTableEntries(CategorySummaryList& entries)
{
    for (int i = 1; i <= CategoryCount; ++i) {
        const WorksBodyEntry& row = WorksBodyTable[i];
        // Index 0 is not used. A row with a key but a zero amount still yields an entry.
        if (IsZero(row.Amount) && row.Key == 0)
            continue;
        AddCategorySummaryAmount(entries, SummaryWorksBodyTable, uint32_t(PackCategoryCode(row.Key, 0, 0)), row.Amount);
    }
}

// Each named works body missing from the list gets a zero-amount entry, so it still appears in the
// grid.
void AddNamedWorksBodies(CategorySummaryList& entries)
{
    for (int body = 1; body <= CategoryCount; ++body) {
        if (IsBlank(CategoryLists[0][body]))
            continue;
        const bool present = std::any_of(entries.begin(), entries.end(), [body](const CategorySummaryEntry& entry) {
            return CategorySummaryKey(entry, 0) == body;
        });
        if (present)
            continue;
        CategorySummaryEntry entry;
        entry.Code = uint32_t(PackCategoryCode(body, 0, 0));
        entries.push_back(entry);
    }
}

void NumberCategorySummary(CategorySummaryList& entries)
{
    // Numbers entries 1..n in their current order. Calling it again after a sort renumbers them.
    int n = 0;
    for (CategorySummaryEntry& entry : entries)
        entry.OrderNumber = ++n;
}

double CategorySummaryTotal(const CategorySummaryList& entries)
{
    double total = 0;
    for (const CategorySummaryEntry& entry : entries)
        total += entry.Amount;
    return total;
}

void SortCategorySummary(CategorySummaryList& entries, CategorySummaryLevel level, CategorySummaryOrder order,
                         bool ascending)
{
    // With no chosen order the sort always uses the numbering, ascending.
    if (order == SummaryOrderNone)
        ascending = true;
    for (CategorySummaryEntry& entry : entries) {
        switch (order) {
        case SummaryOrderNone:
            entry.SortValue = entry.OrderNumber;
            break;
        case SummaryOrderCode:
            entry.SortValue = CategorySummaryKey(entry, level);
            break;
        case SummaryOrderAmount:
            entry.SortValue = entry.Amount;
            break;
        case SummaryOrderDescription:
            entry.SortText =
                UpperCaseAscii(CategoryName(NameLevel(level), CategorySummaryKey(entry, level))).left(SortTextChars);
            break;
        }
    }
    // A stable sort with a strict comparison orders as the bubble sort of adjacent swaps does.
    std::stable_sort(entries.begin(), entries.end(), [&](const CategorySummaryEntry& a, const CategorySummaryEntry& b) {
        if (order == SummaryOrderDescription)
            return ascending ? TextBefore(a.SortText, b.SortText) : TextBefore(b.SortText, a.SortText);
        return ascending ? a.SortValue < b.SortValue : b.SortValue < a.SortValue;
    });
}

void FillCategorySummaryGrid(const CategorySummaryList& entries, CategorySummaryLevel level, double total,
                             FormatCode amountCode, GridData& grid)
{
    const int n = int(entries.size());
    if (grid.ColCount() < 5)
        grid.SetColCount(5);
    // Rows never shrink, and at least one blank row stays below the title row and the entries.
    grid.SetRowCount(std::max(grid.RowCount(), n + 2));
    const QString keyTitle = level == 1   ? QStringLiteral("Cat")
                             : level == 2 ? QStringLiteral("Sub")
                                          : QStringLiteral("Corpi");
    const QStringList titles = {QStringLiteral("N."), keyTitle, QStringLiteral("Descrizione"), QStringLiteral("  %"),
                                QStringLiteral("Importo")};
    for (int col = 0; col < titles.size(); ++col)
        grid.SetCells(col, 0, titles[col]);
    for (int row = 1; row < grid.RowCount(); ++row) {
        grid.ClearRow(row);
        // Rows past the entries are cleared and keep only their row number.
        if (row > n) {
            grid.SetCells(SummaryNumberCol, row, QString::number(row));
            continue;
        }
        const CategorySummaryEntry& entry = entries[std::size_t(row - 1)];
        const int key = CategorySummaryKey(entry, level);
        // Example: an amount of 250 out of a total of 1000 gives 25. A zero total gives 0 rather
        // than a division.
        const double percent = IsZero(total) ? 0 : entry.Amount * 100 / total;
        grid.SetCells(SummaryNumberCol, row, QString::number(entry.OrderNumber));
        grid.SetCells(SummaryKeyCol, row, QString::number(key));
        grid.SetCells(SummaryDescriptionCol, row, CategoryName(NameLevel(level), key));
        grid.SetCells(SummaryPercentCol, row, FormatNumber(PercentCode, false, percent));
        // Shown by the amount code, kept whole for the taking back (TakeSummaryGridAmounts).
        grid.SetCellFigure(SummaryAmountCol, row, FormatNumber(amountCode, false, entry.Amount), entry.Amount);
    }
}

bool TakeSummaryGridAmounts(CategorySummaryList& entries, const GridData& grid, bool fromPercent, double total,
                            FormatCode amountCode)
{
    // The flag collects failures from every row. Rows that parse are still applied, and the result
    // is false if any row failed.
    bool failed = false;
    for (int row = 1; row < grid.RowCount(); ++row) {
        if (IsBlank(grid.Cells(SummaryKeyCol, row)) && IsBlank(grid.Cells(SummaryAmountCol, row)))
            continue;
        // Rows are matched to entries by the number column, so re-sorting the grid does not mix
        // amounts up. Unmatched numbers are ignored.
        const int number = ParseIntegerOrZero(grid.Cells(SummaryNumberCol, row));
        auto entry = std::find_if(entries.begin(), entries.end(),
                                  [number](const CategorySummaryEntry& e) { return e.OrderNumber == number; });
        if (entry == entries.end())
            continue;
        if (fromPercent) {
            // A percentage still as shown leaves its amount alone: recomputed from the rounded
            // percentage it would drift by a cent.
            const double percent = ParseReal(grid.Cells(SummaryPercentCol, row), PercentCode, failed);
            const double shown = IsZero(total) ? 0 : entry->Amount * 100 / total;
            if (RoundByFormatCode(PercentCode, percent) == RoundByFormatCode(PercentCode, shown))
                continue;
            // Example: with a total of 1000, a percentage changed to 40 gives 400, rounded by
            // amountCode.
            entry->Amount = RoundByFormatCode(amountCode, percent * total / 100);
        } else {
            entry->Amount = TakeFigure(grid, SummaryAmountCol, row, amountCode, failed);
        }
    }
    return !failed;
}

void StoreSummaryInWorksBodyTable(const CategorySummaryList& entries)
{
    ClearWorksBodyTable();
    int i = 0;
    for (const CategorySummaryEntry& entry : entries) {
        // Entries beyond CategoryCount are dropped, and the works body of each code is stored.
        if (++i > CategoryCount)
            break;
        WorksBodyTable[i].Amount = entry.Amount;
        WorksBodyTable[i].Key = WorksBodyOf(int(entry.Code));
    }
}

bool WriteChartDataFile(const GridData& grid, const QString& title, bool useCodes, int maxChars)
{
    int last = 0;
    // The last row with a key or a description ends the data. Blank rows before it are still
    // written as pairs.
    for (int row = 1; row < grid.RowCount(); ++row)
        if (IsNotBlank(grid.Cells(SummaryKeyCol, row)) || IsNotBlank(grid.Cells(SummaryDescriptionCol, row)))
            last = row;
    QList<ChartPair> pairs;
    for (int row = 1; row <= last; ++row) {
        const QString source = grid.Cells(useCodes ? SummaryKeyCol : SummaryDescriptionCol, row);
        // A negative maxChars is treated as 0.
        pairs.append({TrimPrintable(source.left(std::max(0, maxChars))),
                      TrimPrintable(grid.Cells(SummaryAmountCol, row))});
    }
    return WriteChartData(ChartDataFilePath(), title, pairs);
}
