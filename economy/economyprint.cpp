/*
 * Prints a work order or a fortnight list onto the sheet canvas, either for the screen preview or
 * for a printer. Each public entry builds a page header and a body of blocks and hands both to
 * PrintCycle, which runs them once per pass through RunPass. A preview first runs a pass on device
 * 2 only to count pages for the preview bitmap, then draws on device 1; printing runs one full
 * pass per copy on a printer device. RunPass installs a Pass that AdvanceSheetCursor, PageHeader
 * and SumColumn reach through the file-wide pass pointer, so those run only inside a pass. Blocks
 * move down the page through SheetCanvas.SheetCursorY, and a block that passes the printable
 * height continues on a new page, whose header is drawn again.
 */
#include "economy/economyprint.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"
#include "economy/fortnightlist.h"
#include "economy/fortnightlistgrid.h"
#include "economy/workorder.h"
#include "platform/canvas.h"
#include "reports/sheetcanvas.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

enum Align { Left = 0, Right = 1, Centre = 2 };

// Thrown when the printer refuses to begin, page or end a document, or when a table row cannot fit
// even on an empty page; RunPass catches it, aborts the printer and reports the error.
struct PrintFailure
{
};

// The state of one pass, set up by RunPass and reached through pass while the header and blocks
// run.
struct Pass
{
    // Redraws the page header at the top of each new page.
    std::function<void()> Header;
    Canvas* Printer = nullptr;
    double EmptyPageY = 0; // the cursor right below the header of a fresh page
    // Set by SumColumn when a cell does not parse; RunPass reports it once the pass ends.
    bool NumericFailed = false;
};

// Null outside RunPass, so every function that reads it must be called from within a pass.
Pass* pass = nullptr;
// The 1-based page counter shown in the header; after the preview's first pass it is the page
// count used to size the preview bitmap.
int sheetPageNumber = 1;

// S, I, W and H read the canvas font size, the interline factor and the printable width and height
// in mm that every layout in this file is measured against.
double S()
{
    return SheetCanvas.FontSize;
}
double I()
{
    return SheetCanvas.Interline;
}
double W()
{
    return SheetCanvas.SheetPrintableWidth;
}
double H()
{
    return SheetCanvas.SheetPrintableHeight;
}
// Sets the canvas font size as a side effect, truncating it to a whole number, and returns the
// height in mm of a sample string at that size.
double HeightAt(double size)
{
    SetSheetFontSize(int(size));
    return SheetTextHeightMm(QStringLiteral("WpgX"));
}
// Always draws in Arial with the canvas text colour; bold maps to style 1, and the size is
// truncated to a whole number.
void Text(const QString& text, int align, double x, double y, double width, bool bold, double size)
{
    DrawSheetText(text, align, QStringLiteral("Arial"), x, y, width, bold ? 1 : 0, int(size), SheetCanvas.TextColour);
}

// Only the preview drawing device (1) gets a grey frame around the whole sheet, margins included;
// the pen colour is saved and put back so that table lines keep their own colour.
void DrawPageFrame()
{
    if (SheetCanvas.OutputDevice != 1)
        return;
    const qint32 pen = GetSheetPenColor();
    SetSheetPenColor(RgbColour(128, 128, 128));
    const TSheetCanvas& s = SheetCanvas;
    DrawSheetShadowRect(1 - s.SheetLeftMargin, 1 - s.SheetTopMargin, W() + s.SheetRightMargin + 1,
                        H() + s.SheetBottomMargin + 1);
    SetSheetPenColor(pen);
}

// Moves the cursor to y, or, when y lies below the printable height, starts a new page with the
// cursor at its top and draws its header. Callers force a break by passing a y beyond H(), such as
// bottom + H(). On device 1 the page offset moves down one device page in the preview bitmap and
// the new page gets its frame; a printer that refuses the new page throws PrintFailure; on any
// other device only the page number moves.
void AdvanceSheetCursor(double y)
{
    if (y <= H()) {
        SheetCanvas.SheetCursorY = y;
        return;
    }
    TSheetCanvas& s = SheetCanvas;
    ++sheetPageNumber;
    s.SheetCursorY = 0;
    if (s.OutputDevice == 1) {
        s.SheetPageOffset += s.SheetDeviceHeight;
        DrawPageFrame();
    } else if (s.OutputDevice >= 6 && pass->Printer && !pass->Printer->NewPage()) {
        throw PrintFailure();
    }
    // Headers are counted on the measuring pass too, so that the bitmap has room for every page.
    pass->Header();
}

// Draws a box three text lines high at the cursor, split at the rounded middle: the left half
// holds economy fields 1 and 2 in larger bold type, the right half field 4 with its name, then
// rightLine followed by the page number. It leaves the cursor one block spacing below the box and
// records that position as the top of an empty page, which PrintTableBlock uses to tell when a row
// can never fit.
void PageHeader(const QString& rightLine)
{
    const double y0 = SheetCanvas.SheetCursorY;
    const double h = HeightAt(S());
    DrawSheetRect(1, y0, W(), y0 + 3 * h);
    const double m = RoundHalfEvenInt(W() / 2);
    DrawSheetLine(m, y0, m, y0 + 3 * h);
    Text(EconomyFieldValues[1], Centre, 2, y0 + 0.96 * h, m - 3, true, S() + 4);
    Text(EconomyFieldValues[2], Centre, 2, y0 + 2.18 * h, m - 3, true, S() + 2);
    Text(EconomyFieldNames[4] + QLatin1Char(' ') + EconomyFieldValues[4], Centre, m + 1, y0 + 0.96 * h, W() - m - 2,
         true, S());
    Text(rightLine + QStringLiteral("   Pg.") + FormatNumber(1, false, sheetPageNumber), Centre, m + 1, y0 + 2.18 * h,
         W() - m - 2, false, S() - 1);
    SheetCanvas.SheetCursorY = y0 + 3 * h + SheetCanvas.BlockSpacing;
    pass->EmptyPageY = SheetCanvas.SheetCursorY;
}

// A table printed in blocks that repeat their title and headings on every page they reach.
struct TableBlock
{
    // The grid whose cells are printed: row 0 holds the headings (row 1 too in list style) and
    // FirstRow..LastRow the body.
    const GridData* Table = nullptr;
    // Grid columns to print, in order; Aligns and the TotalLabel, TotalValue and WrapColumn
    // indexes all refer to positions in this list.
    QList<int> Columns;
    QList<int> Aligns;
    int FirstRow = 1;
    int LastRow = 0;
    // Row heights added to the body lines in a block's height, bottom = y0 + (lines - 1 + K) * row
    // height, so K has to cover title, headings, total and padding.
    double K = 4.5;
    double FontSize = 10;   // the size of h
    double RowSize = 10;    // rows
    double HeadingSize = 9; // headings
    QString Title;
    double TitleSize = 10;
    // One more edge than Columns: column c lies between Edges[c] and Edges[c + 1].
    QList<double> Edges; // X0..Xn
    int TotalLabel = -1; // indexes into Columns
    int TotalValue = -1;
    QString TotalText;
    // Prints heading row 1 as a second heading line and lets the total value span its column and
    // the one before it.
    bool ListStyle = false;
    // Drawn after the frame and title; it may move the cursor down, and the column lines and
    // headings then start where it leaves the cursor.
    std::function<void(double y0, double h, double b)> ListDecoration;
    double HeadingRule = 0;   // rows from the top to a line under the headings; 0 none
    int DottedRulesFrom = -1; // the edge a dotted line under every row but the last starts at
    int WrapColumn = -1;      // index into Columns of a column whose text wraps onto further lines
};

QStringList WrapLine(const QString& line, double widthMm, double size);

// Gives each column a share of the printable width proportional to its widest cell in characters:
// at least 3, otherwise length + 1 capped at limit, over rows firstRow..lastRows[t] of each table,
// with lastRows running parallel to tables. For widths 3, 11 and 6 and W() = 190 the edges are 1,
// 29.5, 134 and 191, the last then set to 189.7 so that the right rule stays inside the frame.
QList<double> LayoutPrintColumns(const QList<const GridData*>& tables, const QList<int>& columns, int firstRow,
                                 const QList<int>& lastRows, int limit)
{
    QList<int> widths(columns.size(), 3);
    for (int t = 0; t < tables.size(); ++t)
        for (int r = firstRow; r <= lastRows[t]; ++r)
            for (int c = 0; c < columns.size(); ++c) {
                const int len = int(tables[t]->Cells(columns[c], r).size());
                if (len > widths[c])
                    widths[c] = qBound(1, len + 1, limit);
            }
    double sum = 0;
    for (int w : widths)
        sum += w;
    QList<double> edges = {1};
    for (int w : widths)
        edges << edges.last() + W() * w / sum;
    edges.last() = W() - 0.3;
    return edges;
}

// Draws the total under the last printed row. A rule runs to the right edge of the value column,
// starting at the label column, or in list style at the first edge, where a white line also erases
// the separator at the value column's left edge so the value spans that column and the one before
// it. "Totale" is centred in the label column and the value right-aligned, both just above bottom.
void DrawBlockTotalRow(const TableBlock& b, double lastRowY, double bottom)
{
    const double h = HeightAt(b.FontSize);
    const double y = lastRowY + 0.6 * h * I();
    const double valueRight = b.Edges[b.TotalValue + 1];
    if (b.ListStyle) {
        DrawSheetLine(b.Edges[0], y, valueRight, y);
        DrawSheetWhiteLine(b.Edges[b.TotalValue], y, b.Edges[b.TotalValue], bottom);
    } else {
        DrawSheetLine(b.Edges[b.TotalLabel], y, valueRight, y);
    }
    const double ty = bottom - 0.7 * h * I();
    Text(QStringLiteral("Totale"), Centre, b.Edges[b.TotalLabel] + 0.6, ty,
         b.Edges[b.TotalLabel + 1] - b.Edges[b.TotalLabel] - 1.2, true, S());
    const int from = b.ListStyle ? b.TotalValue - 1 : b.TotalValue;
    Text(b.TotalText, Right, b.Edges[from] + 0.6, ty, valueRight - b.Edges[from] - 1.2, true, S());
}

// Prints the block page by page. Each round fits as many rows as the space from the cursor down to
// H() allows, counting every wrapped line, and draws frame, title, decoration, column lines,
// headings and rows. Then it either breaks the page and repeats title and headings for the
// remaining rows, or draws the total and leaves the cursor one block spacing below the block.
void PrintTableBlock(const TableBlock& b)
{
    // The pieces of each row's wrapped text: a row takes as many lines as its text needs, so that
    // nothing of it is cut at the column's edge.
    const auto wrapWidth = [&b] { return b.Edges[b.WrapColumn + 1] - b.Edges[b.WrapColumn] - 1.2; };
    // Indexed by row number, so rows before FirstRow stay empty; linesOf counts at least one line
    // for every row.
    std::vector<QStringList> wrapped(size_t(std::max(b.LastRow + 1, 0)));
    if (b.WrapColumn >= 0) {
        // Wrapping measures the regular face the body rows are drawn in.
        SetSheetFontStyle(0);
        for (int r = b.FirstRow; r <= b.LastRow; ++r)
            wrapped[size_t(r)] = WrapLine(b.Table->Cells(b.Columns[b.WrapColumn], r), wrapWidth(), b.RowSize);
    }
    const auto linesOf = [&wrapped](int row) { return std::max<int>(1, int(wrapped[size_t(row)].size())); };
    const auto linesFrom = [&linesOf](int from, int to) {
        int lines = 0;
        for (int r = from; r <= to; ++r)
            lines += linesOf(r);
        return lines;
    };
    int first = b.FirstRow;
    for (;;) {
        const double y0 = SheetCanvas.SheetCursorY;
        const double h = HeightAt(b.FontSize);
        const double rowH = h * I();
        int last = b.LastRow;
        // Drops rows from the end until the block reaches no lower than H(): with 4 one-line rows,
        // K = 3.6 and rowH = 5 the block is (4 - 1 + 3.6) * 5 = 33 mm tall.
        while (y0 + (linesFrom(first, last) - 1 + b.K) * rowH > H() && last >= first)
            --last;
        const bool cut = last < b.LastRow;
        const double bottom = y0 + (linesFrom(first, last) - 1 + b.K) * rowH;
        // No row fits, with rows still to print or with an empty block whose headings alone
        // overflow: the block moves to a new page, unless it already stands at the top of an empty
        // page, where it would never fit and the pass fails instead of looping.
        if (last < first && (first <= b.LastRow || bottom > H())) {
            // Not one row fits: on an empty page nothing ever will.
            if (y0 <= pass->EmptyPageY + 0.001)
                throw PrintFailure();
            AdvanceSheetCursor(bottom + H());
            continue;
        }
        // The outer frame spans the whole printable width whatever the edges.
        DrawSheetRect(1, y0, W(), bottom);
        const double L = 1.05 * h * I();
        double y = y0;
        if (!b.Title.isEmpty()) {
            Text(b.Title, Centre, 2, y0 + 0.6 * h, W() - 2.5, true, b.TitleSize);
            DrawSheetRect(1, y0 + L, W(), y0 + 2 * L);
            // The cursor carries the top of the area under the title on to the decoration and the
            // column lines.
            SheetCanvas.SheetCursorY = y0 + L;
            y = y0 + L;
        }
        if (b.ListDecoration)
            b.ListDecoration(y0, h, bottom);
        y = SheetCanvas.SheetCursorY;
        for (int c = 1; c + 1 < b.Edges.size(); ++c)
            DrawSheetLine(b.Edges[c], y, b.Edges[c], bottom);
        const auto drawRow = [&](int row, double ry, double size, bool bold) {
            for (int c = 0; c < b.Columns.size(); ++c)
                Text(b.Table->Cells(b.Columns[c], row), b.Aligns[c], b.Edges[c] + 0.6, ry,
                     b.Edges[c + 1] - b.Edges[c] - 1.2, bold, size);
        };
        // Row 0 holds the headings, drawn bold at HeadingSize on every page the block reaches.
        drawRow(0, y + 0.6 * h, b.HeadingSize, true);
        if (b.HeadingRule > 0)
            DrawSheetLine(1, y + b.HeadingRule * rowH, W(), y + b.HeadingRule * rowH);
        if (b.ListStyle)
            drawRow(1, y + 0.6 * h + rowH, b.HeadingSize, false);
        // The first body row sits below one heading line, or below two plus a small gap in list
        // style.
        double ry = y + 0.6 * h + (b.ListStyle ? 2 : 1) * rowH + (b.ListStyle ? 0.45 : 0);
        // Starts one row above the first body row, so a block with no body rows on this page puts
        // its total right under the headings.
        double lastY = ry - rowH;
        const bool dotted = b.DottedRulesFrom >= 0;
        if (dotted)
            SetSheetPenSolid(false);
        // With a wrap column the other columns print on the row's first line and the wrapped
        // pieces go one per line below it; the next row starts after the last of them.
        for (int r = first; r <= last; ++r) {
            if (b.WrapColumn < 0) {
                drawRow(r, ry, b.RowSize, false);
            } else {
                for (int c = 0; c < b.Columns.size(); ++c)
                    if (c != b.WrapColumn)
                        Text(b.Table->Cells(b.Columns[c], r), b.Aligns[c], b.Edges[c] + 0.6, ry,
                             b.Edges[c + 1] - b.Edges[c] - 1.2, false, b.RowSize);
                const QStringList& pieces = wrapped[size_t(r)];
                for (int k = 0; k < pieces.size(); ++k)
                    Text(pieces[k], b.Aligns[b.WrapColumn], b.Edges[b.WrapColumn] + 0.6, ry + k * rowH, wrapWidth(),
                         false, b.RowSize);
            }
            const double rowLast = ry + (linesOf(r) - 1) * rowH;
            // A dotted rule half a row under each row but the last on the page, from edge
            // DottedRulesFrom to the right edge; the pen goes back to solid once the rows are
            // done.
            if (dotted && r < last)
                DrawSheetLine(b.Edges[b.DottedRulesFrom], rowLast + rowH / 2, b.Edges.last(), rowLast + rowH / 2);
            lastY = rowLast;
            ry = rowLast + rowH;
        }
        if (dotted)
            SetSheetPenSolid(true);
        first = last + 1;
        // Forces a new page, where the loop repeats title and headings for the rows from first on;
        // only the last part gets the total.
        if (cut) {
            AdvanceSheetCursor(bottom + H());
            continue;
        }
        if (b.TotalValue >= 0)
            DrawBlockTotalRow(b, lastY, bottom);
        AdvanceSheetCursor(bottom + SheetCanvas.BlockSpacing);
        return;
    }
}

// Adds the parsed cells of col over rows first..last in the given number format; a cell that does
// not parse sets the pass's NumericFailed flag instead of stopping the print.
double SumColumn(const GridData& t, int col, int first, int last, FormatCode code)
{
    double sum = 0;
    for (int r = first; r <= last; ++r)
        sum += ParseReal(t.Cells(col, r), code, pass->NumericFailed);
    return sum;
}

// Lays out a work order: a heading box with economy field 3 and the order's first two fields, then
// the works done, the workers with their hours total, the materials, the ordinary labour and the
// holiday or overtime labour, each with its total, and a closing box with the grand total and two
// signature spaces. Materials and labour totals add up into grand.
void WorkOrderBlocks(const WorkOrder& order)
{
    // Heading box.
    double y0 = SheetCanvas.SheetCursorY;
    double h = HeightAt(S());
    DrawSheetRect(1, y0, W(), y0 + 2.5 * h);
    Text(EconomyFieldNames[3] + QLatin1Char(' ') + EconomyFieldValues[3], Left, 2, y0 + 0.87 * h, W() - 2.5, false,
         S());
    Text(order.FieldNames[0] + QLatin1Char(' ') + order.FieldValues[0] + QStringLiteral("     ") + order.FieldNames[1] +
             QLatin1Char(' ') + order.FieldValues[1],
         Left, 2, y0 + 1.93 * h, W() - 2.5, false, S());
    AdvanceSheetCursor(y0 + 2.5 * h + SheetCanvas.BlockSpacing);

    // Works done: its lines, cut at the foot of a page and carried on.
    if (!order.WorksDone.isEmpty()) {
        // Column 0 stays unused; column 1 holds the heading in row 0 and one line of works done
        // per row.
        GridData lines(2, int(order.WorksDone.size()) + 1);
        lines.SetCells(1, 0, QStringLiteral("Lavori eseguiti:"));
        for (int r = 0; r < order.WorksDone.size(); ++r)
            lines.SetCells(1, r + 1, order.WorksDone[r]);
        TableBlock b;
        b.Table = &lines;
        b.Columns = {1};
        b.Aligns = {Left};
        b.LastRow = int(order.WorksDone.size());
        b.K = 1.5;
        b.FontSize = b.RowSize = S();
        b.HeadingSize = S() - 2;
        b.Edges = {1.4, W() - 0.1};
        PrintTableBlock(b);
    }

    const int workers = LastFilledWorkerRow(order);
    if (workers > 0) {
        TableBlock b;
        b.Table = &order.Workers;
        b.Columns = {1, 2, 3};
        b.Aligns = {Left, Left, Right};
        b.LastRow = workers;
        b.K = 3.6;
        b.FontSize = b.RowSize = S();
        b.HeadingSize = S() - 1;
        b.Edges = LayoutPrintColumns({&order.Workers}, b.Columns, 0, {workers}, 70);
        b.HeadingRule = 1.15;
        // TotalLabel and TotalValue index Columns, so the label goes under grid column 2 and the
        // hours total under column 3.
        b.TotalLabel = 1;
        b.TotalValue = 2;
        b.TotalText = FormatNumber(HoursCode, false, SumColumn(order.Workers, 3, 1, workers, HoursCode));
        PrintTableBlock(b);
    }

    double grand = 0;
    const int materials = LastFilledMaterialRow(order);
    if (materials > 0) {
        TableBlock b;
        b.Table = &order.Materials;
        b.Columns = {1, 2, 3, 4, 5, 6};
        b.Aligns = {Left, Left, Centre, Right, Right, Right};
        b.LastRow = materials;
        b.FontSize = b.RowSize = S();
        b.HeadingSize = S() - 1;
        b.Title = QStringLiteral("M A T E R I A L I   E   N O L E G G I   I M P I E G A T I");
        b.TitleSize = S() + 1;
        b.Edges = LayoutPrintColumns({&order.Materials}, b.Columns, 0, {materials}, 45);
        b.TotalLabel = 1;
        b.TotalValue = 5;
        const double sum = SumColumn(order.Materials, 6, 1, materials, order.Codes.Amount);
        grand += sum;
        b.TotalText = FormatNumber(order.Codes.Amount, false, sum);
        PrintTableBlock(b);
    }

    const int labourRows = LastFilledLabourRow(order);
    const bool holiday = order.DayKind == HolidayKind;
    // A holiday order prints holiday labour as its second labour table, any other order overtime.
    const GridData& second = order.Labour[holiday ? HolidayLabour : OvertimeLabour];
    const int secondRows = LastFilledRow(second);
    const QList<int> labourCols = {1, 2, 3, 4, 5, 6};
    // Both labour tables share one set of edges measured over both, so their columns line up.
    const QList<double> labourEdges =
        LayoutPrintColumns({&order.Labour[OrdinaryLabour], &second}, labourCols, 0, {labourRows, secondRows}, 45);
    const auto labourBlock = [&](const GridData& table, int rows, const QString& title) {
        TableBlock b;
        b.Table = &table;
        b.Columns = labourCols;
        b.Aligns = {Left, Left, Right, Right, Right, Right};
        b.LastRow = rows;
        b.FontSize = b.RowSize = S();
        b.HeadingSize = S() - 1;
        b.Title = title;
        b.TitleSize = S() + 1;
        b.Edges = labourEdges;
        b.TotalLabel = 1;
        b.TotalValue = 5;
        const double sum = SumColumn(table, 6, 1, rows, order.Codes.Amount);
        grand += sum;
        b.TotalText = FormatNumber(order.Codes.Amount, false, sum);
        PrintTableBlock(b);
    };
    if (labourRows > 0)
        labourBlock(order.Labour[OrdinaryLabour], labourRows, QStringLiteral("L A V O R O     O R D I N A R I O"));
    if (secondRows > 0)
        labourBlock(second, secondRows,
                    holiday ? QStringLiteral("L A V O R O     F E S T I V O")
                            : QStringLiteral("L A V O R O     S T R A O R D I N A R I O"));

    // Closing block.
    y0 = SheetCanvas.SheetCursorY;
    h = HeightAt(S() - 1);
    // The closing box needs 8.5 lines; when it does not fit it moves to the next page, where it is
    // drawn 8.8 lines tall.
    double bottom = y0 + 8.5 * h * I();
    if (bottom > H()) {
        // H() + 1 always lies past the printable height, so this always starts a new page.
        AdvanceSheetCursor(H() + 1);
        y0 = SheetCanvas.SheetCursorY;
        bottom = y0 + 8.8 * h * I();
    }
    DrawSheetRect(1, y0, W(), bottom);
    DrawSheetLine(1, y0 + 1.6 * h, W(), y0 + 1.6 * h);
    Text(QStringLiteral("Totale Complessivo:      ") + FormatNumber(order.Codes.Amount, false, grand), Right, 2,
         y0 + 0.6 * h, W() - 2.5, true, S());
    const double half = W() / 2;
    const double ys = y0 + 0.6 * h + 4 * h * I();
    Text(QStringLiteral("PER L'UFFICIO"), Centre, 2, ys, half - 3, false, S() - 2);
    Text(QStringLiteral("PER LA DITTA"), Centre, half + 1, ys, W() - half - 2, false, S() - 2);
    const QString dots = QStringLiteral(". . . . . . . . . . . . . . . .");
    Text(dots, Centre, 2, ys + 2 * h * I(), half - 3, false, S() - 2);
    Text(dots, Centre, half + 1, ys + 2 * h * I(), W() - half - 2, false, S() - 2);
    AdvanceSheetCursor(bottom + SheetCanvas.BlockSpacing);
}

// Splits line into pieces that fit widthMm at the given size, setting the canvas font size on the
// way. On screen devices the preview canvas tells how many characters fit; on printers the length
// shrinks from the whole text until its pixel width fits. A piece that is not the rest of the line
// ends after its last blank past the first character, keeping that blank: if 12 characters of
// "posa tubi in rame" fit, the pieces are "posa tubi " and "in rame". A word wider than the width
// is split where it stops fitting.
QStringList WrapLine(const QString& line, double widthMm, double size)
{
    QStringList pieces;
    SetSheetFontSize(int(size));
    Canvas* c = SheetCanvas.OutputDevice >= 6 ? nullptr : SheetPreviewCanvas();
    const int widthPx = RoundHalfEvenInt(widthMm * SheetCanvas.SheetPixelsPerMmX);
    QString rest = line;
    while (!rest.isEmpty()) {
        int fit = c ? c->FittingLength(rest, widthPx) : int(rest.size());
        if (!c) {
            while (fit > 0 && SheetTextWidthPx(rest.left(fit)) > widthPx)
                --fit;
        }
        if (fit <= 0)
            break; // a first character that does not fit drops the rest of the line
        if (fit < rest.size()) {
            const int blank = int(rest.left(fit).lastIndexOf(QLatin1Char(' ')));
            if (blank > 0)
                fit = blank + 1;
        }
        pieces << rest.left(fit);
        rest = rest.mid(fit);
    }
    return pieces;
}

// Lays out a fortnight list: the list itself in list style with wrapped descriptions and the total
// of column 23, the works done lines wrapped beforehand to the full width, and a labour summary
// when its first row is filled.
void FortnightListBlocks(const FortnightListView& view, const QStringList& worksDone)
{
    const GridData& t = view.Table;
    const int last = FortnightListLastRow(t);
    {
        TableBlock b;
        b.Table = &t;
        // Columns 0..23 give 25 edges; column 0 and columns 20, 22 and 23 are right-aligned,
        // columns 1 and 2 left-aligned, the rest centred.
        for (int c = 0; c <= 23; ++c) {
            b.Columns << c;
            b.Aligns << ((c == 0 || c == 20 || c == 22 || c == 23) ? Right : (c == 1 || c == 2) ? Left : Centre);
        }
        // Rows 0 and 1 are the two heading rows that list style prints; the body starts at row 2.
        b.FirstRow = 2;
        b.LastRow = last;
        b.K = 6.3;
        b.FontSize = S() - 3;
        b.RowSize = S() - 1;
        b.HeadingSize = S() - 3;
        b.ListStyle = true;
        b.DottedRulesFrom = 4;
        b.WrapColumn = 2; // the description
        b.Edges = LayoutPrintColumns({&t}, b.Columns, 2, {last}, 24);
        b.TotalLabel = 2;
        // In list style the total value spans columns 22 and 23, while the label goes under column
        // 2.
        b.TotalValue = 23;
        b.TotalText = FormatNumber(view.Codes.Amount, false, SumColumn(t, 23, 2, last, view.Codes.Amount));
        const QList<double> x = b.Edges;
        // Adds a band above the headings naming three groups, columns 0 to 3, columns 4 to 19 and
        // columns 20 and 21, with separators only inside the band, and a rule under the two
        // heading rows; it leaves the cursor under the band so that the column lines start there.
        b.ListDecoration = [x](double y0, double h, double) {
            const double L = 1.05 * h * I();
            DrawSheetLine(x[0], y0 + L, x[24], y0 + L);
            Text(QString::fromUtf8("PERSONALE – NOLO - MATERIALE"), Centre, 2, y0 + 0.6 * h, x[4] - 3, true, S() - 2);
            Text(QString::fromUtf8("Quantità, Ore di lavoro/nolo per ogni singola giornata"), Centre, x[4] + 1,
                 y0 + 0.6 * h, x[20] - x[4] - 2, true, S() - 3);
            Text(QStringLiteral("Totale"), Centre, x[20] + 1, y0 + 0.6 * h, x[22] - x[20] - 2, true, S() - 3);
            for (int c : {4, 20, 22})
                DrawSheetLine(x[c], y0, x[c], y0 + L);
            SheetCanvas.SheetCursorY = y0 + L;
            DrawSheetLine(x[0], y0 + 3 * L, x[24], y0 + 3 * L);
        };
        PrintTableBlock(b);
    }
    if (!worksDone.isEmpty()) {
        QStringList pieces;
        // Pre-wrapped at the full width and body size, so each piece becomes a row of its own and
        // the block needs no wrap column.
        for (const QString& line : worksDone)
            pieces << WrapLine(line, W() - 2.5, S());
        GridData lines(2, int(pieces.size()) + 1);
        lines.SetCells(1, 0, QStringLiteral("Lavori eseguiti:"));
        for (int r = 0; r < pieces.size(); ++r)
            lines.SetCells(1, r + 1, pieces[r]);
        TableBlock b;
        b.Table = &lines;
        b.Columns = {1};
        b.Aligns = {Left};
        b.LastRow = int(pieces.size());
        b.K = 1.8;
        b.FontSize = S() - 2;
        b.RowSize = S();
        b.HeadingSize = S() - 3;
        b.Edges = {1.4, W() - 0.1};
        PrintTableBlock(b);
    }
    const GridData& totals = view.Totals;
    // The summary runs from row 1 up to the first row whose first cell is blank, or to the end of
    // the grid.
    int rows = 0;
    while (rows + 1 < totals.RowCount() && IsNotBlank(totals.Cells(0, rows + 1)))
        ++rows;
    if (rows > 0) {
        TableBlock b;
        b.Table = &totals;
        b.Columns = {0, 1, 2, 3, 4, 5};
        b.Aligns = {Left, Left, Centre, Right, Right, Right};
        b.LastRow = rows;
        b.K = 5.1;
        b.FontSize = S() - 1;
        b.RowSize = S() - 1;
        b.HeadingSize = S() - 3;
        b.Title = QStringLiteral("R I E P I L O G O    M A N O D O P E R A");
        b.TitleSize = S();
        b.Edges = LayoutPrintColumns({&totals}, b.Columns, 0, {rows}, 50);
        b.TotalLabel = 1;
        b.TotalValue = 5;
        b.TotalText = FormatNumber(view.Codes.Amount, false, SumColumn(totals, 5, 1, rows, view.Codes.Amount));
        PrintTableBlock(b);
    }
}

// Runs header and blocks once on the given device: it installs a fresh Pass, copies the settings
// into the canvas, opens and closes the printer document on printer devices, and turns any
// PrintFailure into an aborted document and an error message. An interline below 0.5 becomes 1.1,
// a font size below 5 becomes 10, and any orientation but 1 becomes 0. Numeric parse failures are
// reported after the pass, and pass is reset to null before returning.
bool RunPass(int device, const TEconomyPrintSettings& settings, Canvas* printer, const std::function<void()>& header,
             const std::function<void()>& blocks)
{
    TSheetCanvas& s = SheetCanvas;
    Pass p;
    p.Header = header;
    p.Printer = printer;
    pass = &p;
    s.OutputDevice = device;
    s.SheetLeftMargin = settings.LeftMargin;
    s.SheetRightMargin = settings.RightMargin;
    s.SheetTopMargin = settings.TopMargin;
    s.SheetBottomMargin = settings.BottomMargin;
    s.Copies = settings.Copies;
    s.SheetPenColour = settings.LineColour;
    s.TextColour = settings.TextColour;
    s.Interline = settings.Interline < 0.5 ? 1.1 : settings.Interline;
    s.BlockSpacing = settings.BlockSpacing;
    s.FontSize = device >= 6 ? settings.PrinterFontSize : settings.ScreenFontSize;
    if (s.FontSize < 5)
        s.FontSize = 10;
    s.SheetOrientation = settings.Orientation == 1 ? 1 : 0;
    SetSheetPrinterCanvas(printer);
    SetupSheetPage();
    bool ok = true;
    try {
        if (device >= 6 && (!printer || !printer->BeginDocument()))
            throw PrintFailure();
        BeginSheetDrawing();
        SetSheetFontName(QStringLiteral("Arial"));
        // Frames only the first page; later pages get theirs from AdvanceSheetCursor.
        DrawPageFrame();
        header();
        blocks();
        if (device >= 6 && !printer->EndDocument())
            throw PrintFailure();
    } catch (const PrintFailure&) {
        if (device >= 6 && printer)
            printer->Abort();
        ReportError(QStringLiteral("Errore durante la stampa"));
        ok = false;
    }
    ShowNumericDataError(p.NumericFailed, QString());
    pass = nullptr;
    return ok;
}

// Resets the page counter and offset, then either previews in two passes or prints. The pass on
// device 2 draws with a one-page bitmap and counts the pages, so the bitmap can be recreated with
// room for all of them before the pass on device 1 starts again from page 1. Printing runs a full
// pass per copy, at least one, each numbered from page 1, and stops at the first copy that fails.
bool PrintCycle(const TEconomyPrintSettings& settings, bool preview, Canvas* printer,
                const std::function<void()>& header, const std::function<void()>& blocks)
{
    TSheetCanvas& s = SheetCanvas;
    sheetPageNumber = 1;
    s.SheetPageOffset = 0;
    if (preview) {
        s.OutputDevice = 2;
        s.SheetOrientation = settings.Orientation == 1 ? 1 : 0;
        SetupSheetPage();
        CreateSheetPreviewBitmap(1);
        if (!RunPass(2, settings, nullptr, header, blocks))
            return false;
        const int pages = sheetPageNumber;
        CreateSheetPreviewBitmap(pages);
        sheetPageNumber = 1;
        s.SheetPageOffset = 0;
        return RunPass(1, settings, nullptr, header, blocks);
    }
    for (int copy = 0; copy < qMax(1, settings.Copies); ++copy) {
        sheetPageNumber = 1;
        if (!RunPass(6, settings, printer, header, blocks))
            return false;
    }
    return true;
}

} // namespace

// Prints or previews a work order under a header naming the weekday, clamped to 1..7 to index
// WeekdayNames, and the date; the lambdas hold references to locals that live until PrintCycle
// returns.
bool PrintWorkOrderPages(const WorkOrder& order, const TEconomyPrintSettings& settings, bool preview, Canvas* printer)
{
    const QString date = FormatDate(order.Day, order.Month, order.Year);
    const auto header = [&] {
        PageHeader(QStringLiteral("Buono Lavoro di ") +
                   WeekdayNames[size_t(qBound(1, Weekday(order.Day, order.Month, order.Year), 7))] +
                   QStringLiteral("   ") + date);
    };
    return PrintCycle(settings, preview, printer, header, [&] { WorkOrderBlocks(order); });
}

// Prints or previews a fortnight list under a header giving the fortnight's first and last day.
bool PrintFortnightListPages(const FortnightListView& view, const Fortnight& f, const QStringList& worksDone,
                             const TEconomyPrintSettings& settings, bool preview, Canvas* printer)
{
    const auto header = [&] {
        PageHeader(QStringLiteral("del ") + FormatDate(FirstDayOfFortnight(f), f.Month, f.Year) +
                   QStringLiteral(" al ") + FormatDate(LastDayOfFortnight(f), f.Month, f.Year));
    };
    return PrintCycle(settings, preview, printer, header, [&] { FortnightListBlocks(view, worksDone); });
}
