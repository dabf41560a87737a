#pragma once
// The table of the progress statements of a measurement book: one row per dated statement,
// the days between consecutive statements and an optional row of totals.
#include "documents/worksdata.h"

#include <array>

class GridData;

inline constexpr int SalSummaryColumns = 16;
inline constexpr int SalSummaryRows = 101;
inline constexpr int SalSummaryDateCol = 2;

// The column titles of row 0.
void SetSalSummaryTitles(GridData& grid);

// Fills rows 1..100 from the statements (their stored amounts rounded in place); with totals,
// "Totali" and the sums of the amount columns two rows below the last dated statement. Returns
// the last row to print: the totals row when shown, else the last dated statement (0 when none).
int FillSalSummary(GridData& grid, std::array<TRecSAL, SalCount + 1>& sal, double auctionVariationPercent,
                   bool withTotals);
// The same of a book: its works data (the program's when it has none) and its amount code.
struct LineDocument;
int FillSalSummary(GridData& grid, LineDocument& book, bool withTotals);
// The same on the statements and auction variation of the given works data.
int FillSalSummary(GridData& grid, WorksDataState& data, bool withTotals);
