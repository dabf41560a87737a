/*
 * Works on the GridData of the monthly cost sheet, indexed by SheetColumn, and keeps no state of
 * its own. ComputePostingAmount derives the Uscite and Entrate cells from quantity and price;
 * PlacePostings calls it for each posting it places, and TakeTypedPostingNumber calls it after a
 * typed number. ReadSheetRows reads the rows back as postings through TakeFigure, so a figure
 * placed with SetCellFigure and left as shown is saved whole rather than as its rounded text.
 */
#include "sitecosts/costsheet.h"

#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/shownfigures.h"
#include "core/texthelpers.h"
#include "platform/clock.h"
#include "platform/griddata.h"

#include <QDate>

bool IsComputedAmountColumn(int col)
{
    return col == ColExpense || col == ColIncome;
}

QString ComputedAmountNotice()
{
    return QString::fromUtf8(
        "\"Uscite\" ed \"Entrate\" si calcolano da Q.t\u00e0 per Prezzo: scrivere la quantit\u00e0 e il prezzo.");
}

void SetSheetTitles(GridData& grid)
{
    grid.SetRows(0, {QStringLiteral("gg"), QStringLiteral("Codice"), QStringLiteral("Annotazione"),
                     QStringLiteral("U.M."), QString::fromUtf8("Q.t\u00e0"), QStringLiteral("Prezzo"),
                     QStringLiteral("Uscite"), QStringLiteral("Entrate")});
}

// Scans upward and never returns the title row. A row holding only a note does not count here,
// which is why CopySheetRowDown looks for the last row with any content.
int SheetLastUsedRow(const GridData& grid)
{
    for (int row = grid.RowCount() - 1; row > 0; --row)
        if (IsNotBlank(grid.Cells(ColDay, row)) || IsNotBlank(grid.Cells(ColCode, row)))
            return row;
    return 0;
}

// A nonzero quantity or price passed in is used as given, and its cell is not read. For example,
// quantity 2 and price 3.5 give 7, formatted by codes.Amount: an income code puts it in Entrate
// and empties Uscite, a code starting with "X" empties both, and any other code fills Uscite.
void ComputePostingAmount(GridData& grid, int row, double quantity, double price, const SiteNumberCodes& codes)
{
    QString text;
    // A figure left as it was shown counts whole, as the save takes it.
    if (quantity == 0 && !grid.CellFigure(ColQuantity, row, quantity)) {
        quantity = ParseRealOrZero(grid.Cells(ColQuantity, row), codes.Quantity);
        RoundAndFormatNumber(quantity, codes.Quantity, true, text);
        grid.SetCells(ColQuantity, row, text);
    }
    if (price == 0 && !grid.CellFigure(ColPrice, row, price)) {
        price = ParseRealOrZero(grid.Cells(ColPrice, row), codes.Price);
        RoundAndFormatNumber(price, codes.Price, true, text);
        grid.SetCells(ColPrice, row, text);
    }
    const QString amount = FormatNumber(codes.Amount, true, quantity * price);
    const QString code = grid.Cells(ColCode, row);
    if (IsIncomeCode(code)) {
        grid.SetCells(ColExpense, row, QString());
        grid.SetCells(ColIncome, row, amount);
    } else {
        grid.SetCells(ColIncome, row, QString());
        grid.SetCells(ColExpense, row, code.startsWith(QLatin1Char('X')) ? QString() : amount);
    }
}

void DropLonePlus(GridData& grid, int col, int row)
{
    if (grid.Cells(col, row) != QLatin1String("+"))
        return;
    ReportError(QStringLiteral("Numero \"+\" errato: nessuna riga sopra da cui copiare"));
    grid.SetCells(col, row, QString());
}

// Passing 0 for both figures makes ComputePostingAmount take quantity and price from their cells.
// The amount is rewritten after an edit in any column from Q.tà to Entrate, so text typed into an
// amount column is replaced.
void TakeTypedPostingNumber(GridData& grid, int col, int row, const SiteNumberCodes& codes)
{
    if (col == ColQuantity || col == ColPrice) {
        DropLonePlus(grid, col, row);
        QString text;
        ReformatNumberTextOrWarn(grid.Cells(col, row), col == ColQuantity ? codes.Quantity : codes.Price, text);
        grid.SetCells(col, row, text);
    }
    if (col >= ColQuantity && col <= ColIncome)
        ComputePostingAmount(grid, row, 0, 0, codes);
}

SheetSums SumSheetRows(const GridData& grid, int lastRow, int amountCode)
{
    SheetSums sums;
    // The loop is bounded by both lastRow and the grid, so a lastRow past the end stops at the
    // grid's last row.
    for (int row = 1; row <= lastRow && row < grid.RowCount(); ++row) {
        sums.Income += ParseReal(grid.Cells(ColIncome, row), amountCode, sums.BadNumber);
        sums.Expense += ParseReal(grid.Cells(ColExpense, row), amountCode, sums.BadNumber);
    }
    return sums;
}

// "7" gives "07", and "32" with lastDay 31 sets bad and returns "32". Blank or "0" becomes today's
// day, which is still checked: with today the 31st and lastDay 30, bad is set.
QString NormalizeDayText(const QString& text, bool& bad, int lastDay)
{
    bool failed = false;
    int day = IsBlank(text) ? 0 : ParseInteger(text, failed);
    if (!failed && day < 1)
        day = ProgramToday().day();
    if (failed || day > lastDay) {
        bad = true;
        return text;
    }
    return TwoDigitText(day);
}

int SheetMonthLastDay(int month, int year)
{
    // QDate counts leap years, so month 2 of 2000 gives 29.
    return month >= 1 && month <= 12 ? QDate(year, month, 1).daysInMonth() : 31;
}

int PlacePostings(GridData& grid, int firstRow, const Postings& postings, bool clearRest, const SiteNumberCodes& codes)
{
    // Every posting is placed: a grid too short grows, with the spare rows a loaded month gets.
    const int lastNeeded = firstRow + int(postings.size()) - 1;
    // With firstRow 1, 200 postings and 151 rows, lastNeeded is 200, so the grid grows to 200 +
    // 150 = 350 rows. Because the grid always grows enough, the count returned equals the number
    // of postings.
    if (lastNeeded >= grid.RowCount())
        grid.SetRowCount(lastNeeded + SheetStartRows - 1);
    int placed = 0;
    for (int row = firstRow; row < grid.RowCount(); ++row) {
        if (placed >= int(postings.size())) {
            if (!clearRest)
                break;
            grid.ClearRow(row);
            continue;
        }
        const RecPNCO& p = postings[placed++];
        // Quantity and price are left empty here and filled just below as figures, with text shown
        // by their codes and the value kept whole.
        grid.SetRows(row, {TwoDigitText(p.gg00), p.CMOV, p.DESCR, p.UM, QString(), QString(), QString(), QString()});
        // Shown by their codes, kept whole for the save (ReadSheetRows).
        grid.SetCellFigure(ColQuantity, row, FormatNumber(codes.Quantity, true, p.Qta), p.Qta);
        grid.SetCellFigure(ColPrice, row, FormatNumber(codes.Price, true, p.Prz), p.Prz);
        ComputePostingAmount(grid, row, p.Qta, p.Prz, codes);
    }
    return placed;
}

SheetRowsRead ReadSheetRows(const GridData& grid, int firstRow, int lastRow, const SiteNumberCodes& codes, int month,
                            int year)
{
    const int lastDay = SheetMonthLastDay(month, year);
    SheetRowsRead read;
    // Rows start at 1 at the earliest, so the title row is never read.
    for (int row = qMax(firstRow, 1); row <= lastRow && row < grid.RowCount(); ++row) {
        const QString code = grid.Cells(ColCode, row);
        const QString note = grid.Cells(ColNote, row);
        if (IsBlank(code) && IsBlank(note))
            continue;
        RecPNCO p;
        bool dayFailed = false;
        p.gg00 = ParseInteger(grid.Cells(ColDay, row), dayFailed);
        // Only the first bad day is recorded, yet that row is still read and added to the postings
        // and totals.
        if ((dayFailed || p.gg00 < 1 || p.gg00 > lastDay) && read.BadDayRow == 0)
            read.BadDayRow = row;
        // The code is cut to CostCodeWidth and the unit to UnitWidth before trimming.
        p.CMOV = TrimPrintable(code.left(CostCodeWidth));
        p.DESCR = TrimPrintable(note);
        p.UM = TrimPrintable(grid.Cells(ColUnit, row).left(UnitWidth));
        p.Qta = TakeFigure(grid, ColQuantity, row, codes.Quantity, read.NumberError);
        p.Prz = TakeFigure(grid, ColPrice, row, codes.Price, read.NumberError);
        (IsIncomeCode(p.CMOV) ? read.Income : read.Expense) += p.Qta * p.Prz;
        read.Rows.push_back(p);
    }
    return read;
}

// With rows 1..5 in use and currentRow 3, rows 5, 4 and 3 are copied down one row, so rows 3 and 4
// end up equal. When the last row in use is the grid's final row, a row is added first.
bool CopySheetRowDown(GridData& grid, int currentRow)
{
    // The last row holding anything at all, so a row with only a note is not overwritten.
    int last = grid.RowCount() - 1;
    while (last > 0 && IsBlank(grid.Rows(last).join(QString())))
        --last;
    last = qMax(last, SheetLastUsedRow(grid));
    if (currentRow < 1 || last < currentRow)
        return false;
    if (last == grid.RowCount() - 1)
        grid.SetRowCount(grid.RowCount() + 1);
    for (int row = last + 1; row > currentRow; --row)
        grid.CopyRow(row - 1, row);
    return true;
}

QString StandardPostingLine(const GridData& grid, int row)
{
    QString line;
    // The note comes first, unlike the grid's own column order, and each cell goes through
    // PipeField.
    for (int col : {ColNote, ColDay, ColCode, ColUnit, ColQuantity, ColPrice, ColExpense, ColIncome})
        line += PipeField(grid.Cells(col, row));
    return TrimPrintable(line);
}

// Only blank cells take the code's default; typed values are kept. The row's amount is not
// recomputed here.
void FillCodeDefaults(GridData& grid, int row, const RecCODM& code, const SiteNumberCodes& codes)
{
    QString text;
    double x = 0;
    if (IsBlank(grid.Cells(ColUnit, row)))
        grid.SetCells(ColUnit, row, code.UM);
    if (IsBlank(grid.Cells(ColQuantity, row))) {
        x = code.Qta;
        RoundAndFormatNumber(x, codes.Quantity, true, text);
        grid.SetCells(ColQuantity, row, text);
    }
    if (IsBlank(grid.Cells(ColPrice, row))) {
        x = code.Prz;
        RoundAndFormatNumber(x, codes.Price, true, text);
        grid.SetCells(ColPrice, row, text);
    }
}

// The current row's colour takes precedence over the odd/even shading, so row 3 is white unless it
// is the current row.
QColor PostingRowBackground(int row, int currentRow, int darken)
{
    qint32 colour = row == currentRow ? CurrentRowColour
                    : row % 2 == 1    ? RgbColour(255, 255, 255)
                                      : InterfaceColours.HighlightRowColour2;
    if (darken)
        colour = AdjustColourBrightness(colour, -darken);
    return ColourToQColor(colour);
}
