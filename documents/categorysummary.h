#pragma once
// The summary of a document's amounts by works body, category or sub-category, and the view of
// its works-body table: the entries, their sort, the grid they are shown in, the recalculation
// from typed amounts or percentages, and the chart hand-over file.
#include "core/numberformat.h"
#include "documents/measurementlines.h"
#include "sitecosts/chartservices.h"

#include <QString>

#include <cstdint>
#include <vector>

class GridData;

struct CategorySummaryEntry
{
    int32_t OrderNumber = 0;
    uint32_t Code = 0; // the category code of the line that opened the group
    double Amount = 0;
    double SortValue = 0;
    QString SortText; // up to 70 characters
};
using CategorySummaryList = std::vector<CategorySummaryEntry>;

// -1 works-body table, 0 works bodies, 1 categories, 2 sub-categories.
using CategorySummaryLevel = int;
inline constexpr CategorySummaryLevel SummaryWorksBodyTable = -1;

// " Ordinamento ".
enum CategorySummaryOrder {
    SummaryOrderNone = 0,
    SummaryOrderCode = 1,
    SummaryOrderDescription = 2,
    SummaryOrderAmount = 3
};

inline constexpr int SummaryNumberCol = 0;
inline constexpr int SummaryKeyCol = 1;
inline constexpr int SummaryDescriptionCol = 2;
inline constexpr int SummaryPercentCol = 3;
inline constexpr int SummaryAmountCol = 4;

// The part of the entry's code for the level (works body at levels -1 and 0).
int CategorySummaryKey(const CategorySummaryEntry& entry, CategorySummaryLevel level);
// Adds the amount to the entry of the same key, or appends a new entry with the code.
void AddCategorySummaryAmount(CategorySummaryList& entries, CategorySummaryLevel level, uint32_t code, double amount);
// Every line's quantity x unit price rounded by the amount code, zero amounts skipped; at level
// 0 the lines without a works body are left out.
void AccumulateSummaryLines(CategorySummaryList& entries, const MeasurementLine* head, CategorySummaryLevel level,
                            FormatCode amountCode);
// The entries of WorksBodyTable whose amount or key is not zero.
void AddWorksBodyTableEntries(CategorySummaryList& entries);
// "Inizializza" / "Aggiorna": an entry of amount 0 for every named works body not there yet.
void AddNamedWorksBodies(CategorySummaryList& entries);

void NumberCategorySummary(CategorySummaryList& entries);
double CategorySummaryTotal(const CategorySummaryList& entries);
// Bubble-sort order: equal entries keep their order; "nessuno" is always ascending.
void SortCategorySummary(CategorySummaryList& entries, CategorySummaryLevel level, CategorySummaryOrder order,
                         bool ascending);

// Headings, then one row per entry (order number, key, name, percentage, amount); the other rows
// show only their number. The grid gets at least n + 2 rows.
void FillCategorySummaryGrid(const CategorySummaryList& entries, CategorySummaryLevel level, double total,
                             FormatCode amountCode, GridData& grid);
// Every grid row with a key or an amount gives the entry of its order number its amount: typed
// (fromPercent false; one left as shown keeps its whole value) or the typed percentage of total,
// only where it differs from the one shown for the entry. False when a number could not be read (it counts 0).
bool TakeSummaryGridAmounts(CategorySummaryList& entries, const GridData& grid, bool fromPercent, double total,
                            FormatCode amountCode);
// The first 180 entries into WorksBodyTable (cleared first).
void StoreSummaryInWorksBodyTable(const CategorySummaryList& entries);

// The chart hand-over file from the grid: the title, then label and value of every row up to the
// last one with a key or a description. False when it could not be written.
bool WriteChartDataFile(const GridData& grid, const QString& title, bool useCodes, int maxChars);
