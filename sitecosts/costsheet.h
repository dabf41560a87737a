#pragma once
// What the monthly cost sheet computes over its grid, without a window: the amounts of a row,
// the totals, the rows read for a save, the postings placed into rows, a row copied down. The
// standard postings table shares the first eight columns.
#include "sitecosts/sitedata.h"

#include <QColor>
#include <QString>

class GridData;

enum SheetColumn {
    ColDay = 0,
    ColCode,
    ColNote,
    ColUnit,
    ColQuantity,
    ColPrice,
    ColExpense,
    ColIncome,
    SheetColumnCount
};

inline constexpr int SheetStartRows = 151;

void SetSheetTitles(GridData& grid);

// "Uscite" and "Entrate" hold quantity x price, written again at the row's next Enter: what is typed
// there would be lost, so the sheet and the standard postings refuse it and say why.
bool IsComputedAmountColumn(int col);
QString ComputedAmountNotice();

// A row is in use when its day or its code is not blank; 0 when none is.
int SheetLastUsedRow(const GridData& grid);

// The amount of a row from quantity x price: a quantity (price) of 0 is read from its cell,
// rounded and written back. Income codes fill "Entrate", "X" codes neither column, every other
// code "Uscite".
void ComputePostingAmount(GridData& grid, int row, double quantity, double price, const SiteNumberCodes& codes);

// A "+" still in a figure's cell after the rule of the row above found no row to copy: it reads as 0,
// yet is no figure. It is told and the cell emptied, so the screen shows the 0 the file will hold.
void DropLonePlus(GridData& grid, int col, int row);

// What Enter makes of a typed "Q.tà" or "Prezzo" (the number reformatted, a bad one told) and
// of the row's amount after any of its number columns.
void TakeTypedPostingNumber(GridData& grid, int col, int row, const SiteNumberCodes& codes);

struct SheetSums
{
    double Income = 0;
    double Expense = 0;
    bool BadNumber = false;
};
// Sums of "Entrate" and "Uscite" over rows 1..lastRow.
SheetSums SumSheetRows(const GridData& grid, int lastRow, int amountCode);

// The nine values of the totals panel.
struct SheetTotals
{
    double MonthIncome = 0, MonthExpense = 0;
    double PreviousIncome = 0, PreviousExpense = 0;
    double MonthBalance() const { return MonthIncome - MonthExpense; }
    double PreviousBalance() const { return PreviousIncome - PreviousExpense; }
    double TotalIncome() const { return MonthIncome + PreviousIncome; }
    double TotalExpense() const { return MonthExpense + PreviousExpense; }
    double TotalBalance() const { return TotalIncome() - TotalExpense(); }
};

// The day typed: blank or below 1 gives today's day, 1..lastDay two digits; bad is set (and the
// text returned unchanged) for a text that is no integer or a day the month does not have
// (lastDay: its last day, 31 when no month is known).
QString NormalizeDayText(const QString& text, bool& bad, int lastDay = 31);
// The last day of a sheet's month: 31 for a month outside 1..12.
int SheetMonthLastDay(int month, int year);

// Places every posting into rows from firstRow, the grid growing when they do not fit (the rest of
// the rows emptied when clearRest); the number of postings placed.
int PlacePostings(GridData& grid, int firstRow, const Postings& postings, bool clearRest, const SiteNumberCodes& codes);

// The rows to save: every row of first..last whose code or note is not blank. With a month
// (1..12) of `year` a day must be one of its days; without, one of 1..31.
struct SheetRowsRead
{
    Postings Rows;
    double Income = 0;  // "X" postings count as expense here
    double Expense = 0;
    int BadDayRow = 0; // the first row whose day is not a day of the month (0: none)
    bool NumberError = false;
};
SheetRowsRead ReadSheetRows(const GridData& grid, int firstRow, int lastRow, const SiteNumberCodes& codes,
                            int month = 0, int year = 2000);

// "Copia riga": the current row stands twice and the rows below move down by one. The grid grows
// by a row first when its last row holds anything, so nothing falls off the end. False when
// there was nothing to copy.
bool CopySheetRowDown(GridData& grid, int currentRow);

// An empty unit, quantity or price of the row takes the code's default.
void FillCodeDefaults(GridData& grid, int row, const RecCODM& code, const SiteNumberCodes& codes);

// The background of a row of the site-cost grids: the current row's colour, white on odd rows,
// the second highlight colour on even rows, made darker by `darken` (0: as it is).
QColor PostingRowBackground(int row, int currentRow, int darken);

// A row as one "|"-separated line: note, day, code, unit, quantity, price, expense, income.
QString StandardPostingLine(const GridData& grid, int row);
