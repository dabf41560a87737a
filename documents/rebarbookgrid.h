#pragma once
// A rebar book as its editor shows it: the grid of bar positions with the product and weights of
// each row, the per-diameter summary, and the passage between the grid and the book's lines. The
// numbers are read and shown by the book's codes, the weights taken from its diameter table.
#include "documents/rebarbook.h"

#include <QString>

#include <vector>

class GridData;

inline constexpr int RebarGridColumns = 10;
inline constexpr int RebarNumberCol = 0;
inline constexpr int RebarTextCol = 1;
inline constexpr int RebarDiameterCol = 2;
inline constexpr int RebarSimilarCol = 3;
inline constexpr int RebarLengthCol = 4;
inline constexpr int RebarEqualCol = 5;
inline constexpr int RebarFigureCol = 6;
inline constexpr int RebarProductCol = 7;
inline constexpr int RebarUnitWeightCol = 8;
inline constexpr int RebarTotalWeightCol = 9;
inline constexpr int RebarSpareRows = 100;
// The long headings need a grid at least this wide.
inline constexpr int RebarWideGridWidth = 721;

QString RebarColumnTitle(int col, bool wide);
void SetRebarGridTitles(GridData& grid, bool wide);

// A row is blank when its text, diameter and product are all blank.
bool IsBlankRebarRow(const GridData& grid, int row);
int LastNonBlankRebarRow(const GridData& grid);

// The figure cells of a row whose text is no number (diameter, similar pieces, length, equal bars,
// figure), in column order; a blank cell is none.
std::vector<int> WrongRebarFigures(const RebarBookDocument& book, const GridData& grid, int row);

// The product of the row's counts and length and its weights; with reformat the three factor
// cells are rewritten by their codes. False when a number could not be read.
bool ComputeRebarRow(const RebarBookDocument& book, GridData& grid, int row, bool reformat);

struct TRebarSummaryColumn
{
    int Diameter = 0;
    double UnitWeight = 0;
    double Length = 0;
    double Weight = 0;
};
struct TRebarSummary
{
    std::vector<TRebarSummaryColumn> Columns; // the diameters used, in table order
    double TotalLength = 0;
    double TotalWeight = 0;
};
// What a row adds to the summary: its diameter and the product its cell shows.
struct RebarRowBars
{
    int Diameter = 0;
    double Product = 0;
};
RebarRowBars ReadRebarRowBars(const RebarBookDocument& book, const GridData& grid, int row, bool& failed);
// Lengths per diameter of rows 1..lastRow, of the bars each row was read as (rows[row]; a row past
// the end adds nothing), accumulated in the book's diameter table, with their weights; the rows of
// blankRows, which the save takes as blank, are left out as it leaves them.
TRebarSummary SumRebarRows(RebarBookDocument& book, const std::vector<RebarRowBars>& rows, int lastRow,
                           const std::vector<int>& blankRows = {});
// The summary grid: a heading column and one column per diameter while there are columns.
void ShowRebarSummary(const RebarBookDocument& book, const TRebarSummary& summary, GridData& summaryGrid);

// The book's lines, then 100 + extraRows empty rows; each row computed.
void FillRebarGrid(GridData& grid, const RebarBookDocument& book, int extraRows, bool wide);
// Rows 1 to the last non-blank one into the book's lines (emptied first); blank rows, and those of
// blankRows taken as blank, only with allRows. Each line's product is computed from its counts and
// length. currentLine receives the line of currentRow (none when that row was not taken). Gives the
// headings of the columns that held a text that is no number ("/" before each), empty when none.
QString TakeRebarGrid(const GridData& grid, bool allRows, RebarBookDocument& book, int currentRow, RLfer** currentLine,
                      bool wide, const std::vector<int>& blankRows = {});

// The grid column a key of the sort dialog orders by.
int RebarSortColumn(int key);
// Rows 1..lastRow ordered by a column (numerically except the text), whole rows moving. Gives the
// row each sorted row held before, from row 1 on (empty when nothing was sorted).
std::vector<int> SortRebarGridRows(GridData& grid, int column, bool ascending, int lastRow);

// Moves the lines of other into lines before `before`, or at the end when it is none.
void SpliceRebarLines(RebarLineList& lines, RebarLineList& other, RLfer* before);
