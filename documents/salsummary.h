#pragma once
// The table of the progress statements of a measurement book: one row per dated statement,
// the days between consecutive statements and an optional row of totals.
#include "documents/worksdata.h"

class GridData;

inline constexpr int SalSummaryColumns = 16;
inline constexpr int SalSummaryRows = 101;
inline constexpr int SalSummaryDateCol = 2;

// The column titles of row 0.
void SetSalSummaryTitles(GridData& grid);

// Fills rows 1..100 from the statements of data (their stored amounts rounded in place by
// amountCode, the net after its auction variation); with totals, "Totali" and the sums of the
// amount columns two rows below the last dated statement. Returns the last row to print: the
// totals row when shown, else the last dated statement (0 when none).
int FillSalSummary(GridData& grid, WorksDataState& data, int amountCode, bool withTotals);
// The same of a book: its works data (the program's when it has none) and its amount code.
struct LineDocument;
int FillSalSummary(GridData& grid, LineDocument& book, bool withTotals);
