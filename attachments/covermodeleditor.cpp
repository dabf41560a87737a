/*
 * Edits the program's cover model in a tabbed window holding eight grids plus dimension, image and
 * header controls, and holds the free functions those grids rely on. Grids 1-5 are the data item
 * groups; the constants, shape and header grids follow, named by their constants, and
 * CoverEditorGridBase turns a grid and row into the item code TCoverModel::Item reads.
 * FillCoverEditorGrid copies CoverModel into each GridData as text, the user edits the cells, and
 * TakeCoverEditorGrid parses them back only when OK is pressed, just before the model is saved to
 * editorPath. EditCoverModel drives this cycle and puts back the model it found when the window
 * closes without OK.
 */
#include "attachments/covermodeleditor.h"

#include "attachments/coveritems.h"
#include "attachments/coveroutput.h"
#include "core/calculator.h"
#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/gridtools.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/namedconfigchooser.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/valuetablewindow.h"
#include "core/widgethelpers.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "platform/winfs.h"
#include "reports/reportdialogs.h"
#include "reports/sheetcanvas.h"

#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Serves both as the positioned dialog's key and as the window's object name.
const QString EditorFormName = QStringLiteral("TFormModPdP");
// The one number format the grids use for measures, both to show a value and to parse it back.
constexpr FormatCode GridReal = 11;

// Column order of the item grids: 0 number, 1 field, 2-4 the first place's width and position, 5-9
// its font, style, size, colour and alignment, 10 disabled, 11-18 the same for the second place,
// 19-20 prefix and suffix. DrawCell picks text colour and alignment from these header words, so
// renaming a header changes how its column is drawn.
const char* const ItemHeaders[21] = {"N.",        "Campo",    "L1",          "X1",        "Y1",        "Carattere-1",
                                     "Stile-1",   "Dim-1",    "Colore-1",    "Allinea-1", "Disattiva", "L2",
                                     "X2",        "Y2",       "Carattere-2", "Stile-2",   "Dim-2",     "Colore-2",
                                     "Allinea-2", "Prefisso", "Suffisso"};
// Shape grid columns run X1, Y1, X2, Y2 in columns 3-6, an order that differs from the file's x1,
// x2, y1, y2.
const char* const ShapeHeaders[10] = {"N.", "Note", "Disegno",   "X1",       "Y1",
                                      "X2", "Y2",   "Col.Linee", "Spessore", "Col.Sfondo."};
// Indexed by grid number minus one when Build names the grid tabs.
const char* const TabNames[8] = {"Generali",         "Dati vari", "Date",   "SAL e Certif.",
                                 "Personalizzabili", "Costanti",  "Schema", "Intestazione"};

// Shown to hundredths; ShowRealCells keeps the exact value alongside the text.
QString RealCell(double x)
{
    return FormatNumber(GridReal, true, x);
}

// Zero shows as a blank cell, and CellInt reads a blank cell back as 0, so zeros survive the round
// trip.
QString IntCell(qint32 n)
{
    return FormatIntegerBlankIfZero(n);
}

// A blank cell is 0 and does not mark the read as bad; other text goes through the grid number
// format and marks it if it does not parse.
double CellReal(const QString& text, bool& bad)
{
    if (IsBlank(text))
        return 0;
    return ParseReal(text, GridReal, bad);
}

// A measure is shown to hundredths; left as shown, it goes back whole, so that a model only looked
// at keeps the measures its file holds.
void ShowRealCells(GridData& data, int row, std::initializer_list<std::pair<int, double>> cells)
{
    // Stores the exact value with its shown text. For example x1 = 12.345 shows as two decimals
    // yet goes back as 12.345 while the cell keeps its figure.
    for (const auto& [col, x] : cells)
        data.SetCellFigure(col, row, RealCell(x), x);
}

// Takes the stored figure when the cell still has one, otherwise parses the text the user typed.
double TakeRealCell(const GridData& data, int col, int row, bool& bad)
{
    double x = 0;
    return data.CellFigure(col, row, x) ? x : CellReal(data.Cells(col, row), bad);
}

// Blank cells give 0; other text is trimmed and parsed as an integer, marking the read if it
// fails.
qint32 CellInt(const QString& text, bool& bad)
{
    if (IsBlank(text))
        return 0;
    return ParseInteger(TrimBlanks(text), bad);
}

// Widths, positions, style, size, colour and alignment of both places; the field, font, disabled,
// prefix and suffix columns are text.
bool IsNumericItemColumn(int col)
{
    return (col >= 2 && col <= 4) || (col >= 6 && col <= 9) || (col >= 11 && col <= 13) || (col >= 15 && col <= 18);
}

// Only the four coordinates are reformatted as measures; colours and thickness are left as typed.
bool IsNumericShapeColumn(int col)
{
    return col >= 3 && col <= 6;
}

// Only for item grids: the shape grid's base is 0, and a code from 1 to 180 has no item, so Item
// returns null.
RecParDoc2* GridItem(TCoverModel& model, int grid, int row)
{
    return model.Item(CoverEditorGridBase(grid) + row);
}

// A place covers its width to the right of x and a band of size/5 above and below its vertical
// centre y. Size 10 at y 50 covers 48 to 52. A place whose width is not positive is never hit.
bool PointInItem(const RecParDoc2& item, int x, int y)
{
    auto inside = [&](double px, double py, double width, int size) {
        if (width <= 0)
            return false;
        return x >= px && x <= px + width && y >= py - size / 5.0 && y <= py + size / 5.0;
    };
    return inside(item.x1, item.y1, item.Lung1, item.Size1) || inside(item.x2, item.y2, item.Lung2, item.Size2);
}

// Shapes with no kind are never hit.
bool PointOnShape(const CoverShape& s, int x, int y)
{
    if (s.Kind <= 0)
        return false;
    // A line is hit anywhere in its rectangle from (x1,y1) to (x2,y2), widened by 1 on each side.
    if (s.Kind == 2)
        return x >= s.x1 - 1 && x <= s.x2 + 1 && y >= s.y1 - 1 && y <= s.y2 + 1;
    // Every other kind, ellipses included, is hit only within 1 of an edge of that rectangle, so a
    // click inside a frame falls through to nothing.
    const bool alongX = x >= s.x1 - 1 && x <= s.x2 + 1;
    const bool alongY = y >= s.y1 - 1 && y <= s.y2 + 1;
    return (alongX && (std::abs(y - s.y1) <= 1 || std::abs(y - s.y2) <= 1)) ||
           (alongY && (std::abs(x - s.x1) <= 1 || std::abs(x - s.x2) <= 1));
}

} // namespace

// The five data item groups use the 60-row count.
int CoverEditorGridRows(int grid)
{
    switch (grid) {
    case CoverConstantsGrid:
        return CoverConstantCount;
    case CoverShapeGrid:
        return CoverShapeCount;
    case CoverHeaderGrid:
        return CoverHeaderCount;
    }
    return CoverRowCount;
}

// Grids 1-5 give 100-500, the same bases as CoverGroupBase; the shape grid gives 0 because it has
// no item codes.
int CoverEditorGridBase(int grid)
{
    if (grid >= 1 && grid <= 5)
        return grid * 100;
    if (grid == CoverConstantsGrid)
        return 1000;
    if (grid == CoverHeaderGrid)
        return 600;
    return 0;
}

// Every grid from 1 to 8 except shapes holds RecParDoc2 items.
bool IsCoverItemGrid(int grid)
{
    return grid >= 1 && grid <= 8 && grid != CoverShapeGrid;
}

// Uses the job a cover prints now; the overload below lets a caller that fills several grids read
// the job once.
void FillCoverEditorGrid(int grid, const TCoverModel& model, GridData& data)
{
    CoverJob job;
    FillCoverEditorGrid(grid, model, data, job.View());
}

// Row 0 holds the headers and row r holds slot r-1, so the grid has one more row than the model
// section.
void FillCoverEditorGrid(int grid, const TCoverModel& model, GridData& data, const JobDataView& job)
{
    const int rows = CoverEditorGridRows(grid);
    if (grid == CoverShapeGrid) {
        data.SetColCount(10);
        data.SetRowCount(rows + 1);
        for (int c = 0; c < 10; ++c)
            data.SetCells(c, 0, QString::fromUtf8(ShapeHeaders[c]));
        for (int r = 1; r <= rows; ++r) {
            const CoverShape& s = model.Shapes[r - 1];
            // The kind column shows the kind's name, such as "3-Rettangolo arrotondato", and
            // TakeCoverEditorGrid reads it back by its first digit.
            data.SetRows(r, {QString::number(r), model.ShapeNotes[r - 1], ShapeKindName(s.Kind), RealCell(s.x1),
                             RealCell(s.y1), RealCell(s.x2), RealCell(s.y2), IntCell(s.LineColour),
                             IntCell(s.Thickness), IntCell(s.FillColour)});
            ShowRealCells(data, r, {{3, s.x1}, {4, s.y1}, {5, s.x2}, {6, s.y2}});
        }
        return;
    }
    data.SetColCount(21);
    data.SetRowCount(rows + 1);
    for (int c = 0; c < 21; ++c)
        data.SetCells(c, 0, QString::fromUtf8(ItemHeaders[c]));
    for (int r = 1; r <= rows; ++r) {
        const int code = CoverEditorGridBase(grid) + r;
        // Never null here: every row up to CoverEditorGridRows maps to a code inside Item's
        // ranges.
        const RecParDoc2& i = *model.Item(code);
        // Constants show their own editable text; every other item grid shows the label
        // CoverItemText gives the code, which is not read back.
        QString field;
        if (grid == CoverConstantsGrid)
            field = model.ConstantTexts[r - 1];
        else
            CoverItemText(job, code, true, field);
        data.SetRows(r, {QString::number(r),
                         field,
                         RealCell(i.Lung1),
                         RealCell(i.x1),
                         RealCell(i.y1),
                         i.Cart1,
                         IntCell(i.Styl1t),
                         IntCell(i.Size1),
                         IntCell(i.Colr1),
                         IntCell(i.Alln1),
                         i.DisParamOk ? QStringLiteral("S") : QString(),
                         RealCell(i.Lung2),
                         RealCell(i.x2),
                         RealCell(i.y2),
                         i.Cart2,
                         IntCell(i.Styl2t),
                         IntCell(i.Size2),
                         IntCell(i.Colr2),
                         IntCell(i.Alln2),
                         i.Prefisso,
                         i.Suffisso});
        // Keeps the exact measures behind the cells the rows above filled as text.
        ShowRealCells(data, r, {{2, i.Lung1}, {3, i.x1}, {4, i.y1}, {11, i.Lung2}, {12, i.x2}, {13, i.y2}});
    }
}

// Writes into model every row that both the grid and the model section hold. bad collects every
// unparsable number and is never reset here.
void TakeCoverEditorGrid(int grid, const GridData& data, TCoverModel& model, bool dropZeroWidths, bool& bad)
{
    // Row 0 is the header, so RowCount-1 rows of data.
    const int rows = qMin(CoverEditorGridRows(grid), data.RowCount() - 1);
    if (grid == CoverShapeGrid) {
        for (int r = 1; r <= rows; ++r) {
            CoverShape& s = model.Shapes[r - 1];
            model.ShapeNotes[r - 1] = TrimPrintable(data.Cells(1, r));
            const QString kind = TrimBlanks(data.Cells(2, r));
            // Kind from the first digit of the cell: "3-Rettangolo arrotondato" gives 3; a blank
            // cell or one starting with a non-digit gives 0, no shape.
            s.Kind = kind.isEmpty() || !kind.at(0).isDigit() ? 0 : kind.at(0).digitValue();
            s.x1 = TakeRealCell(data, 3, r, bad);
            s.y1 = TakeRealCell(data, 4, r, bad);
            s.x2 = TakeRealCell(data, 5, r, bad);
            s.y2 = TakeRealCell(data, 6, r, bad);
            s.LineColour = CellInt(data.Cells(7, r), bad);
            s.Thickness = CellInt(data.Cells(8, r), bad);
            s.FillColour = CellInt(data.Cells(9, r), bad);
        }
        return;
    }
    for (int r = 1; r <= rows; ++r) {
        RecParDoc2& item = *GridItem(model, grid, r);
        RecParDoc2 read;
        read.Lung1 = TakeRealCell(data, 2, r, bad);
        read.x1 = TakeRealCell(data, 3, r, bad);
        read.y1 = TakeRealCell(data, 4, r, bad);
        read.Cart1 = TrimPrintable(data.Cells(5, r));
        read.Styl1t = CellInt(data.Cells(6, r), bad);
        read.Size1 = CellInt(data.Cells(7, r), bad);
        read.Colr1 = CellInt(data.Cells(8, r), bad);
        read.Alln1 = CellInt(data.Cells(9, r), bad);
        // Disabled when the cell starts with S or s after trimming.
        read.DisParamOk = TrimBlanks(data.Cells(10, r)).startsWith(QLatin1Char('S'), Qt::CaseInsensitive);
        read.Lung2 = TakeRealCell(data, 11, r, bad);
        read.x2 = TakeRealCell(data, 12, r, bad);
        read.y2 = TakeRealCell(data, 13, r, bad);
        read.Cart2 = TrimPrintable(data.Cells(14, r));
        read.Styl2t = CellInt(data.Cells(15, r), bad);
        read.Size2 = CellInt(data.Cells(16, r), bad);
        read.Colr2 = CellInt(data.Cells(17, r), bad);
        read.Alln2 = CellInt(data.Cells(18, r), bad);
        read.Prefisso = TrimPrintable(data.Cells(19, r));
        read.Suffisso = TrimPrintable(data.Cells(20, r));
        // A place whose width is 0 loses its font, position, style, size, colour and alignment.
        // With L1 = 0 and L2 = 40 only the second place survives; with both 0 the whole item is
        // cleared, prefix, suffix and disabled flag included.
        if (dropZeroWidths) {
            RecParDoc2 kept;
            kept.DisParamOk = read.DisParamOk;
            kept.Prefisso = read.Prefisso;
            kept.Suffisso = read.Suffisso;
            if (read.Lung1 != 0) {
                kept.Lung1 = read.Lung1, kept.x1 = read.x1, kept.y1 = read.y1, kept.Cart1 = read.Cart1;
                kept.Styl1t = read.Styl1t, kept.Size1 = read.Size1, kept.Colr1 = read.Colr1, kept.Alln1 = read.Alln1;
            }
            if (read.Lung2 != 0) {
                kept.Lung2 = read.Lung2, kept.x2 = read.x2, kept.y2 = read.y2, kept.Cart2 = read.Cart2;
                kept.Styl2t = read.Styl2t, kept.Size2 = read.Size2, kept.Colr2 = read.Colr2, kept.Alln2 = read.Alln2;
            }
            if (kept.Lung1 == 0 && kept.Lung2 == 0)
                kept = RecParDoc2();
            read = kept;
        }
        item = read;
        // Only the constants read their field column back; the header grid's texts come from
        // GridIntestazione in TakeControls.
        if (grid == CoverConstantsGrid)
            model.ConstantTexts[r - 1] = TrimPrintable(data.Cells(1, r));
    }
}

// A 0 coordinate means no point was given.
CoverEditorHit FindCoverItemAt(const TCoverModel& model, int x, int y)
{
    // Order of search: groups 1-5, then constants, then header items, then shapes. The first hit
    // wins, so an item placed over a shape is chosen before it.
    if (x == 0 || y == 0)
        return {};
    // Items that are not printed are passed over: the point may lie on something drawn beneath.
    for (int grid : {1, 2, 3, 4, 5, CoverConstantsGrid, CoverHeaderGrid}) {
        for (int r = 1; r <= CoverEditorGridRows(grid); ++r) {
            const RecParDoc2& item = *model.Item(CoverEditorGridBase(grid) + r);
            if (IsCoverItemActive(item) && PointInItem(item, x, y))
                return {grid, r};
        }
    }
    for (int r = 1; r <= CoverShapeCount; ++r)
        if (PointOnShape(model.Shapes[r - 1], x, y))
            return {CoverShapeGrid, r};
    return {};
}

// Gives the box that the printed items and drawn shapes occupy.
CoverSchemaExtent ComputeCoverSchemaExtent(const TCoverModel& model)
{
    // Min starts at the sheet size and Max at 0, so anything placed pulls both. With nothing
    // placed, Min stays above Max, for example 210 and 0.
    CoverSchemaExtent e{double(model.SheetWidth), 0, double(model.EffectiveSheetHeight()), 0};
    // MaxX adds the box width, while the y values are the text centres, with no height added.
    auto placement = [&](double x, double y, double width) {
        if (width <= 0)
            return;
        e.MinX = qMin(e.MinX, x);
        e.MaxX = qMax(e.MaxX, x + width);
        e.MinY = qMin(e.MinY, y);
        e.MaxY = qMax(e.MaxY, y);
    };
    auto item = [&](const RecParDoc2& i) {
        if (!IsCoverItemActive(i))
            return;
        placement(i.x1, i.y1, i.Lung1);
        placement(i.x2, i.y2, i.Lung2);
    };
    for (const auto& row : model.DataItems)
        for (const RecParDoc2& i : row)
            item(i);
    for (const RecParDoc2& i : model.Constants)
        item(i);
    for (const RecParDoc2& i : model.HeaderItems)
        item(i);
    for (const CoverShape& s : model.Shapes) {
        // Only drawn shapes count, and only coordinates above 0, so an unset end at 0 does not
        // drag the minimum to the edge.
        if (s.Thickness <= 0 || s.Kind <= 0)
            continue;
        for (double x : {s.x1, s.x2})
            if (x > 0)
                e.MinX = qMin(e.MinX, x), e.MaxX = qMax(e.MaxX, x);
        for (double y : {s.y1, s.y2})
            if (y > 0)
                e.MinY = qMin(e.MinY, y), e.MaxY = qMax(e.MaxY, y);
    }
    return e;
}

int CentredLeftSpace(const TCoverModel& model, const CoverSchemaExtent& extent)
{
    // Worked example: sheet 210 with MinX 20 and MaxX 170 gives (210-170-20+1)/2 = 10.5, truncated
    // to 10; the result stays within 0 and the sheet width.
    const int space = int(std::trunc((model.SheetWidth - extent.MaxX - extent.MinX + 1) / 2));
    return Clamp(space, 0, qMax(0, model.SheetWidth));
}

// Moves, shrinks or clears everything whose position lies in the requested rectangle, working on m
// in place. It returns false, with the error already shown, when the request is refused.
bool TransformCoverCoordinates(TCoverModel& m, const CoverTransformRequest& q)
{
    // Refused unless each range runs low to high with a positive end and, for a move or a
    // reduction, one amount is non-zero.
    if (!(q.FromX <= q.ToX && q.ToX > 0 && q.FromY <= q.ToY && q.ToY > 0 &&
          (q.Action == CoverTransformRequest::Clear || q.XAmount != 0 || q.YAmount != 0))) {
        ReportError(QStringLiteral("Valori impostati non corretti"));
        return false;
    }
    auto inRange = [&](double x, double y) { return q.FromX <= x && x <= q.ToX && q.FromY <= y && y <= q.ToY; };
    // A reduction reads XAmount as a percentage, and the same factor serves both axes: 10 gives f
    // = 0.9.
    const double f = 1 - q.XAmount / 100;
    auto placement = [&](double& x, double& y, double& width, qint32& size) {
        if (!inRange(x, y))
            return;
        // Each place is tested by its own point, and a coordinate of 0 (unplaced) is never
        // changed.
        if (q.Action == CoverTransformRequest::Move) {
            if (q.UseX && x != 0)
                x += q.XAmount;
            if (q.UseY && y != 0)
                y += q.YAmount;
        } else if (q.Action == CoverTransformRequest::Reduce) {
            // With f = 0.9, x 100 becomes 90, width 50 becomes 45, and size 12 becomes round(12 *
            // sqrt 0.9) = round(11.38) = 11. The size shrinks only when X is chosen.
            if (q.UseX && x != 0) {
                x *= f;
                width *= f;
                size = qint32(RoundHalfUp(size * std::sqrt(f)));
            }
            if (q.UseY && y != 0)
                y *= f;
        }
    };
    auto item = [&](RecParDoc2& i) {
        // Clearing removes the whole item, both places, when either place is in range.
        if (q.Action == CoverTransformRequest::Clear) {
            if (inRange(i.x1, i.y1) || inRange(i.x2, i.y2))
                ClearCoverItem(i);
            return;
        }
        placement(i.x1, i.y1, i.Lung1, i.Size1);
        placement(i.x2, i.y2, i.Lung2, i.Size2);
    };
    for (auto& row : m.DataItems)
        for (RecParDoc2& i : row)
            item(i);
    for (RecParDoc2& i : m.Constants)
        item(i);
    for (RecParDoc2& i : m.HeaderItems)
        item(i);
    // A shape is cleared when any of its four corners is in range.
    for (CoverShape& s : m.Shapes) {
        if (q.Action == CoverTransformRequest::Clear) {
            if (inRange(s.x1, s.y1) || inRange(s.x2, s.y2) || inRange(s.x1, s.y2) || inRange(s.x2, s.y1))
                ResetCoverShape(s);
            continue;
        }
        // Each end is tested and changed on its own, so a shape crossing the range edge has only
        // one end moved or shrunk; thickness is never scaled.
        for (auto [x, y] : {std::pair<double*, double*>{&s.x1, &s.y1}, {&s.x2, &s.y2}}) {
            if (!inRange(*x, *y))
                continue;
            if (q.Action == CoverTransformRequest::Move) {
                if (q.UseX && *x != 0)
                    *x += q.XAmount;
                if (q.UseY && *y != 0)
                    *y += q.YAmount;
            } else {
                if (q.UseX && *x != 0)
                    *x *= f;
                if (q.UseY && *y != 0)
                    *y *= f;
            }
        }
    }
    // Sheet-wide values shrink only when the range covers the whole sheet on that axis. The
    // editor's default range 0 to 999 does so for a 210-wide sheet.
    if (q.Action == CoverTransformRequest::Reduce) {
        auto scale = [&](qint32& v) { v = qint32(RoundHalfUp(v * f)); };
        // Each value is rounded half up: a width of 210 at f 0.9 becomes 189.
        if (q.UseX && q.FromX <= 1 && q.ToX >= m.SheetWidth) {
            scale(m.SheetWidth);
            scale(m.LeftSpace);
            for (CoverImage& i : m.Images)
                scale(i.x1), scale(i.x2);
            scale(m.FooterX);
        }
        // The test uses the drawn height, but the stored height is scaled as it is: a 0 stays 0
        // and keeps following the width.
        if (q.UseY && q.FromY <= 1 && q.ToY >= m.EffectiveSheetHeight()) {
            scale(m.SheetHeight);
            scale(m.InitialSpace);
            for (CoverImage& i : m.Images)
                scale(i.y1), scale(i.y2);
            scale(m.FooterY);
        }
    }
    return true;
}

namespace {

// The constants and the shapes take a row in by moving the rows below it down one.
bool InsertsRows(int grid)
{
    // The item grids are slots with fixed codes, so their rows cannot shift.
    return !IsCoverItemGrid(grid) || grid == CoverConstantsGrid;
}

// Rows moved down push out the table's last ones: only blank ones may go.
bool LastRowsBlank(const GridData& data, int count)
{
    // Checks the last count data rows from column 1, skipping the number column. With RowCount 241
    // and count 1 it checks row 240.
    for (int r = std::max(1, data.RowCount() - count); r < data.RowCount(); ++r)
        for (int c = 1; c < data.ColCount(); ++c)
            if (!IsBlank(data.Cells(c, r)))
                return false;
    return true;
}

void ReportTableFull(int rows)
{
    // One row gets its own wording; more rows name the count twice.
    ReportError(rows == 1 ? QStringLiteral("Tabella piena: l'ultima riga contiene dati e andrebbe persa. "
                                           "Cancellare prima una riga.")
                          : QStringLiteral("Tabella piena: per inserire %1 righe le ultime %1 righe della tabella "
                                           "devono essere vuote. Cancellare prima delle righe.")
                                .arg(rows));
}

} // namespace

// Does nothing for a row outside 1 to the last data row.
void DuplicateEditorRow(GridData& data, int grid, int row)
{
    const int last = data.RowCount() - 1;
    if (row < 1 || row > last)
        return;
    // An inserting grid gives up its last row, so that row must be blank.
    if (InsertsRows(grid) && !LastRowsBlank(data, 1)) {
        ReportTableFull(1);
        return;
    }
    // Item grids copy columns 2-20 onto the next row, overwriting it and keeping that row's own
    // code label; the last row has no next row, so nothing happens.
    if (!InsertsRows(grid)) {
        if (row < last)
            for (int c = 2; c <= 20; ++c)
                data.SetCells(c, row + 1, data.Cells(c, row));
        return;
    }
    // From the bottom up, each row takes the one above it from column 1, so the numbers in column
    // 0 stay and rows row and row+1 end up equal.
    for (int r = last; r > row; --r)
        for (int c = 1; c < data.ColCount(); ++c)
            data.SetCells(c, r, data.Cells(c, r - 1));
}

// Does nothing for a row outside 1 to the last data row.
void ClearEditorRow(GridData& data, int grid, int row)
{
    const int last = data.RowCount() - 1;
    if (row < 1 || row > last)
        return;
    // Data and header item rows keep their slot and label and are blanked from column 2 to 20.
    if (IsCoverItemGrid(grid) && grid != CoverConstantsGrid) {
        for (int c = 2; c <= 20; ++c)
            data.SetCells(c, row, QString());
        return;
    }
    // Constants and shapes close the gap: the rows below move up one and the last row becomes
    // blank.
    for (int r = row; r < last; ++r)
        for (int c = 1; c < data.ColCount(); ++c)
            data.SetCells(c, r, data.Cells(c, r + 1));
    for (int c = 1; c < data.ColCount(); ++c)
        data.SetCells(c, last, QString());
}

// Shape rows and item rows have different columns, so each kind has its own file in the program
// folder and neither can be pasted into the other.
QString CoverEditorClipboardFile(int grid)
{
    return ProgramFilePath(grid == CoverShapeGrid ? QStringLiteral("AppModPcpSch.tmp")
                                                  : QStringLiteral("AppModPcp.tmp"));
}

// Ignores the header row and rows past the grid.
void CopyRowToClipboard(const GridData& data, int grid, int row, bool append)
{
    if (row < 1 || row >= data.RowCount())
        return;
    QString line;
    // Each cell from column 1 is followed by '|', so cells "a" and "b" give "a|b|"; a '|' inside a
    // cell becomes a space so it cannot split the field.
    for (int c = 1; c < data.ColCount(); ++c)
        line += ReplaceChar(data.Cells(c, row), QLatin1Char('|'), QLatin1Char(' ')) + QLatin1Char('|');
    const QString path = CoverEditorClipboardFile(grid);
    QStringList lines;
    // Adding to a file that cannot be read starts a fresh list.
    if (append && !ReadTextFileLines(path, lines))
        lines.clear();
    // A plain copy replaces whatever the file held.
    if (!append)
        lines.clear();
    lines << line;
    // A paste would otherwise bring what an earlier copy left.
    QString error;
    if (!WriteTextFileLines(path, lines, &error))
        ReportError(error);
}

// Puts the rows in the grid's clipboard file at row and below: constants and shapes insert them,
// item grids overwrite.
void PasteRowsFromClipboard(GridData& data, int grid, int row)
{
    QStringList lines;
    if (!ReadTextFileLines(CoverEditorClipboardFile(grid), lines))
        return;
    const int last = data.RowCount() - 1;
    const bool inserting = InsertsRows(grid);
    // Blank lines are dropped before counting, so they neither take rows nor fail the fit test.
    lines.removeIf([](const QString& line) { return IsBlank(line); });
    const int count = int(lines.size());
    if (count == 0 || row < 1 || row > last)
        return;
    // Every row pasted or none: a row kept in part, or pushed out of the table, goes unseen.
    if (row + count - 1 > last) {
        ReportError(QStringLiteral("Incolla da appunti non eseguito: le %1 righe degli appunti non entrano nella "
                                   "tabella dalla riga %2 (l'ultima è la %3).")
                        .arg(count)
                        .arg(row)
                        .arg(last));
        return;
    }
    // Inserting count rows pushes out count rows at the bottom, all of which must be blank.
    if (inserting && !LastRowsBlank(data, count)) {
        ReportTableFull(count);
        return;
    }
    int r = row;
    for (const QString& line : lines) {
        // Each line ends with '|', so the empty last piece is removed: "lbl|10|20|" gives lbl, 10
        // and 20.
        QStringList fields = line.split(QLatin1Char('|'));
        if (!fields.isEmpty() && fields.last().isEmpty())
            fields.removeLast();
        if (inserting) {
            // Opens a copy of row r by shifting the rows below down, then overwrites it from
            // column 1 with the pasted fields; columns beyond the line's fields become blank.
            DuplicateEditorRow(data, grid, r);
            for (int c = 1; c < data.ColCount(); ++c)
                data.SetCells(c, r, c - 1 < fields.size() ? fields.at(c - 1) : QString());
        } else {
            // Item grids skip the first field, the copied label, and fill from column 2, so
            // "lbl|10|20|" puts 10 and 20 into columns 2 and 3.
            for (int c = 2; c < data.ColCount(); ++c)
                data.SetCells(c, r, c - 1 < fields.size() ? fields.at(c - 1) : QString());
        }
        ++r;
    }
}

// The code's hundreds say whether the field label is printed and its remainder gives the
// alignment. It is changed only when the user confirms.
bool ChooseAlignment(int& code, bool withSpacing, bool allowFieldName)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("TFormScAllineam"));
    dialog.setWindowTitle(QStringLiteral("Scelta Allineamento"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* radio = new RadioGroup(QStringLiteral(" Allinemanto "), &dialog);
    radio->setObjectName(QStringLiteral("RadioGroup1"));
    radio->SetItems({QStringLiteral("default"), QStringLiteral("a sinistra"), QStringLiteral("centrato"),
                     QStringLiteral("a destra")});
    // 102 preselects "centrato" and ticks the label box; a remainder above 3 shows as "a destra".
    radio->SetItemIndex(Clamp(code % 100, 0, 3));
    layout->addWidget(radio);
    auto* field = new QCheckBox(QStringLiteral("Stampare ache il nome del campo"), &dialog);
    field->setObjectName(QStringLiteral("CheckBox1"));
    field->setChecked(code >= 100);
    field->setVisible(allowFieldName);
    layout->addWidget(field);
    auto* buttons = new QHBoxLayout;
    auto* ok = MakeNamedButton(&dialog, "BitBtn1", QStringLiteral("OK"));
    auto* cancel = MakeNamedButton(&dialog, "BitBtn2", QStringLiteral("Annulla"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    if (DialogHook::ExecModal(&dialog) != QDialog::Accepted)
        return false;
    // Without the label option the hundreds are dropped even when the code had them, so 102 comes
    // back as 2.
    code = 100 * ((allowFieldName && field->isChecked()) ? 1 : 0) + qMax(0, radio->ItemIndex());
    return true;
}

// Kinds 1-6 map to buttons 0-5; a kind outside 1-6 preselects the nearest end.
bool ChooseShapeKind(int& kind)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("TFormScTipo"));
    dialog.setWindowTitle(QStringLiteral("Tipo di disegno"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* radio = new RadioGroup(QString(), &dialog);
    radio->setObjectName(QStringLiteral("RadioGroup1"));
    radio->SetItems({QStringLiteral("Rettangolo"), QStringLiteral("Linea"), QStringLiteral("Rettangolo arrotondato"),
                     QStringLiteral("Ellisse"), QStringLiteral("Rettangolo pieno"),
                     QStringLiteral("Rettangolo arrotondato pieno")});
    radio->SetItemIndex(Clamp(kind - 1, 0, 5));
    layout->addWidget(radio);
    auto* ok = MakeNamedButton(&dialog, "BitBtn1", QStringLiteral("OK"));
    auto* cancel = MakeNamedButton(&dialog, "BitBtn2", QStringLiteral("Annulla"));
    layout->addWidget(ok);
    layout->addWidget(cancel);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    if (DialogHook::ExecModal(&dialog) != QDialog::Accepted)
        return false;
    // Gives 1-6, or 1 when no button was selected.
    kind = qMax(0, radio->ItemIndex()) + 1;
    return true;
}

namespace {

// The model file the open editor saves to; set by EditCoverModel, and Import leaves it unchanged.
QString editorPath;

QSpinBox* MakeSpin(QWidget* parent, const char* name, int low, int high)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(low, high);
    return spin;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// Same reading as a grid cell: blank is 0 and text that is no number marks bad.
double EditNumber(const QLineEdit* edit, bool& bad)
{
    return CellReal(edit->text(), bad);
}

} // namespace

TFormModPdP::TFormModPdP(QWidget* parent) : PositionedDialog(EditorFormName, parent)
{
    setObjectName(EditorFormName);
    setWindowTitle(QStringLiteral("Modifica Parametri"));
    Build();
}

// Tab order matters to TabChanged and SelectCoverItemAt: 0 is the dimensions tab, 1-7 are grids
// 1-7, 8 is images and the last, 9, is the header.
void TFormModPdP::Build()
{
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(BuildDimensionsTab(), QStringLiteral("Dimensioni"));
    // The job is read once and used for every grid's labels.
    CoverJob cover;
    const JobDataView& job = cover.View();
    for (int g = 1; g <= 7; ++g) {
        auto* page = new QWidget(PageControl1);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->addWidget(BuildGrid(g, job));
        PageControl1->addTab(page, QString::fromUtf8(TabNames[g - 1]));
    }
    PageControl1->addTab(BuildImagesTab(), QStringLiteral("Immagini"));
    PageControl1->addTab(BuildHeaderTab(job), QStringLiteral("Intestazione"));
    layout->addWidget(PageControl1, 1);

    auto* bar = new QHBoxLayout;
    ButtonCarattereCella = MakeNamedButton(this, "ButtonCarattereCella", QStringLiteral("Carattere"));
    ButtonAllinea = MakeNamedButton(this, "ButtonAllinea", QStringLiteral("Allinea"));
    ButtonDisegno = MakeNamedButton(this, "ButtonDisegno", QStringLiteral("Disegno"));
    ButtonColore = MakeNamedButton(this, "ButtonColore", QStringLiteral("Colore"));
    ButtonDuplica = MakeNamedButton(this, "ButtonDuplica", QStringLiteral("Duplica riga"));
    ButtonCancellaRiga = MakeNamedButton(this, "ButtonCancellaRiga", QStringLiteral("Cancella riga"));
    ButtonCopia = MakeNamedButton(this, "ButtonCopia", QStringLiteral("Copia riga in appunti"));
    ButtonAggiungi = MakeNamedButton(this, "ButtonAggiungi", QStringLiteral("Aggiungi riga in appunti"));
    ButtonIncolla = MakeNamedButton(this, "ButtonIncolla", QStringLiteral("Incolla da appunti"));
    ButtonAttiva = MakeNamedButton(this, "ButtonAttiva", QStringLiteral("Attiva"),
                                   QStringLiteral("Consente di attivare il parametro"));
    ButtonDisattiva = MakeNamedButton(
        this, "ButtonDisattiva", QStringLiteral("Disattiva"),
        QStringLiteral("Consente di disattivare e non far stampare il parametro presente sulla riga attiva"));
    ButtonCalcolatrice = MakeNamedButton(this, "ButtonCalcolatrice", QStringLiteral("Calcolatrice"),
                                         QStringLiteral("Visualizza la calcolatrice"));
    ButtonImporta = MakeNamedButton(this, "ButtonImporta", QStringLiteral("Importa"),
                                    QStringLiteral("Copia i dati da un'altro file parametri"));
    BitBtnOk = MakeNamedButton(this, "BitBtnOk", QStringLiteral("OK"));
    BitBtnAnnulla = MakeNamedButton(this, "BitBtnAnnulla", QStringLiteral("Annulla"));
    BitBtnHelp = MakeNamedButton(this, "BitBtnHelp", QStringLiteral("?"));
    // Two rows: in one the buttons made the window wider than a 1366-pixel screen.
    for (QPushButton* b : {ButtonCarattereCella, ButtonAllinea, ButtonDisegno, ButtonColore, ButtonDuplica,
                           ButtonCancellaRiga, ButtonCopia, ButtonAggiungi, ButtonIncolla})
        bar->addWidget(b);
    bar->addStretch();
    layout->addLayout(bar);
    auto* secondBar = new QHBoxLayout;
    for (QPushButton* b : {ButtonAttiva, ButtonDisattiva, ButtonCalcolatrice, ButtonImporta})
        secondBar->addWidget(b);
    secondBar->addStretch();
    for (QPushButton* b : {BitBtnOk, BitBtnAnnulla, BitBtnHelp})
        secondBar->addWidget(b);
    layout->addLayout(secondBar);

    connect(ButtonCarattereCella, &QPushButton::clicked, this, [this] { PickCellFont(); });
    connect(ButtonAllinea, &QPushButton::clicked, this, [this] { PickCellAlignment(); });
    connect(ButtonDisegno, &QPushButton::clicked, this, [this] { PickShapeKind(); });
    connect(ButtonColore, &QPushButton::clicked, this, [this] { PickCellColour(); });
    // Each row button acts on the current row of the grid the user last worked in and does nothing
    // when no grid is active. It then recomputes the buttons, since the row's disabled cell may
    // have changed.
    auto onRow = [this](auto action) {
        return [this, action] {
            if (activeGrid_ == 0)
                return;
            StringGrid* g = Grid(activeGrid_);
            const int row = g->Row(), col = g->Col();
            action(g->Data(), activeGrid_, row);
            g->viewport()->update();
            SetActiveEditorCell(activeGrid_, col, row);
        };
    };
    connect(ButtonDuplica, &QPushButton::clicked, this, onRow(&DuplicateEditorRow));
    connect(ButtonCancellaRiga, &QPushButton::clicked, this, onRow(&ClearEditorRow));
    connect(ButtonCopia, &QPushButton::clicked, this,
            onRow([](GridData& d, int g, int r) { CopyRowToClipboard(d, g, r, false); }));
    connect(ButtonAggiungi, &QPushButton::clicked, this,
            onRow([](GridData& d, int g, int r) { CopyRowToClipboard(d, g, r, true); }));
    connect(ButtonIncolla, &QPushButton::clicked, this, onRow(&PasteRowsFromClipboard));
    connect(ButtonAttiva, &QPushButton::clicked, this, [this] { SetRowDisabled(false); });
    connect(ButtonDisattiva, &QPushButton::clicked, this, [this] { SetRowDisabled(true); });
    connect(ButtonCalcolatrice, &QPushButton::clicked, this, [] {
        QString result;
        ShowCalculator(QString(), 0, result);
    });
    connect(ButtonImporta, &QPushButton::clicked, this, [this] { ImportCoverModel(); });
    // A model that cannot be saved keeps the window open with everything typed; the user was told.
    connect(BitBtnOk, &QPushButton::clicked, this, [this] {
        // Ends any open cell edit first, so the edit-end hook takes the typed text before the
        // grids are read.
        for (StringGrid* g : grids_)
            if (g)
                g->EndEdit();
        if (StoreCoverModelFromEditor(editorPath))
            accept();
    });
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnHelp, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("allegati\\modifica_modello.html")); });
    // Switching tabs changes which grid the row buttons act on.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { TabChanged(index); });
    resize(1000, 640);
}

// All the sheet-wide settings, plus the tools that act on many items at once.
QWidget* TFormModPdP::BuildDimensionsTab()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    int row = 0;
    auto addSpin = [&](QSpinBox*& spin, const char* name, const QString& caption, int low, int high) {
        spin = MakeSpin(page, name, low, high);
        grid->addWidget(new QLabel(caption, page), row, 0);
        grid->addWidget(spin, row++, 1);
    };
    // Heights below 2 draw with the A4 proportion of the width, so 0 is a usable value here.
    addSpin(SpinAltezza, "SpinAltezza", QStringLiteral("Altezza foglio"), 0, 99999);
    addSpin(SpinLarghezza, "SpinLarghezza", QStringLiteral("Larghezza foglio"), 0, 99999);
    addSpin(SpinSpazioIniziale, "SpinSpazioIniziale", QStringLiteral("Spazio iniziale"), -99999, 99999);
    addSpin(SpinSpazioSx, "SpinSpazioSx", QStringLiteral("Spazio a sx"), -99999, 99999);
    addSpin(SpinAumento, "SpinAumento", QStringLiteral("Aumento/Riduzione del carattere utilizzato nella stampa"), -72,
            72);
    addSpin(SpinMaxCaratteri, "SpinMaxCaratteri",
            QStringLiteral("Max numero di caratteri per le righe multiple (Ente e Lavori)"), -1, 9999);
    EditAnnotazioni = MakeEdit(page, "EditAnnotazioni");
    // The filter fills the empty note with its hint on a double click.
    EditAnnotazioni->installEventFilter(this);
    grid->addWidget(new QLabel(QStringLiteral("Annotazioni"), page), row, 0);
    grid->addWidget(EditAnnotazioni, row++, 1);

    GroupPiePagina = new QGroupBox(page);
    GroupPiePagina->setObjectName(QStringLiteral("GroupPiePagina"));
    auto* footer = new QHBoxLayout(GroupPiePagina);
    CheckPiePagina = MakeCheck(GroupPiePagina, "CheckPiePagina", QStringLiteral("Posizione piè di pagina"));
    SpinPieX = MakeSpin(GroupPiePagina, "SpinPieX", -99999, 99999);
    SpinPieY = MakeSpin(GroupPiePagina, "SpinPieY", -99999, 99999);
    footer->addWidget(CheckPiePagina);
    footer->addWidget(new QLabel(QStringLiteral("X"), GroupPiePagina));
    footer->addWidget(SpinPieX);
    footer->addWidget(new QLabel(QStringLiteral("Y"), GroupPiePagina));
    footer->addWidget(SpinPieY);
    grid->addWidget(GroupPiePagina, row++, 0, 1, 2);

    CheckCornici = MakeCheck(page, "CheckCornici",
                             QStringLiteral("Stampare rettangolo intorno ai dati (utile per vedere la lunghezza "
                                            "effettiva dei dati durante la creazione del modello)"));
    grid->addWidget(CheckCornici, row++, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("X è la distanza dal bordo sinistro all'inizio del testo, Y dal bordo "
                                              "superiore al centro del testo, in millimetri o decimi"),
                               page),
                    row++, 0, 1, 2);
    LabelSchemaX = new QLabel(page);
    LabelSchemaX->setObjectName(QStringLiteral("LabelSchemaX"));
    LabelSchemaY = new QLabel(page);
    LabelSchemaY->setObjectName(QStringLiteral("LabelSchemaY"));
    grid->addWidget(new QLabel(QStringLiteral("Dimensioni Schema:"), page), row, 0);
    grid->addWidget(LabelSchemaX, row++, 1);
    grid->addWidget(LabelSchemaY, row++, 1);
    ButtonCentra = MakeNamedButton(page, "ButtonCentra", QStringLiteral("Centra lo schema rispetto al foglio"));
    grid->addWidget(ButtonCentra, row++, 0, 1, 2);

    auto* fontGroup = new QGroupBox(QStringLiteral(" Utilizza per tutti i dati il seguente carattere ... "), page);
    auto* fontLayout = new QHBoxLayout(fontGroup);
    EditCarattere = MakeEdit(fontGroup, "EditCarattere");
    EditCarattere->setReadOnly(true);
    ButtonCarattere = MakeNamedButton(fontGroup, "ButtonCarattere", QStringLiteral("Carattere"));
    ButtonAssegna = MakeNamedButton(fontGroup, "ButtonAssegna", QStringLiteral("Assegna"));
    // Shown only once a font has been chosen, through EditCarattere's textChanged.
    ButtonAssegna->setVisible(false);
    fontLayout->addWidget(EditCarattere);
    fontLayout->addWidget(ButtonCarattere);
    fontLayout->addWidget(ButtonAssegna);
    grid->addWidget(fontGroup, row++, 0, 1, 2);
    CheckEliminaL0 =
        MakeCheck(page, "CheckEliminaL0", QStringLiteral("Durante il salvataggio elimina le righe con L=0"));
    grid->addWidget(CheckEliminaL0, row++, 0, 1, 2);

    auto* range = new QGroupBox(page);
    range->setObjectName(QStringLiteral("GroupRange"));
    auto* rl = new QGridLayout(range);
    // The default range 0 to 999 covers any sheet up to 999 wide, so a reduction with it also
    // scales the sheet itself.
    EditDaX = MakeEdit(range, "EditDaX", QStringLiteral("0"));
    EditAX = MakeEdit(range, "EditAX", QStringLiteral("999"));
    EditDaY = MakeEdit(range, "EditDaY", QStringLiteral("0"));
    EditAY = MakeEdit(range, "EditAY", QStringLiteral("999"));
    EditXDi = MakeEdit(range, "EditXDi");
    EditYDi = MakeEdit(range, "EditYDi");
    CheckRangeX = MakeCheck(range, "CheckRangeX", QStringLiteral("X"));
    CheckRangeY = MakeCheck(range, "CheckRangeY", QStringLiteral("Y"));
    LabelXDi = new QLabel(QStringLiteral("trasla la X di"), range);
    LabelYDi = new QLabel(QStringLiteral("trasla la Y di"), range);
    RadioRange = new RadioGroup(QString(), range);
    RadioRange->setObjectName(QStringLiteral("RadioRange"));
    RadioRange->SetItems({QStringLiteral("Trasla"), QStringLiteral("Riduci"), QStringLiteral("Azzera")});
    RadioRange->SetItemIndex(0);
    ButtonRange = MakeNamedButton(range, "ButtonRange", QStringLiteral("Trasla"));
    rl->addWidget(new QLabel(QStringLiteral("da X"), range), 0, 0);
    rl->addWidget(EditDaX, 0, 1);
    rl->addWidget(new QLabel(QStringLiteral(" a X"), range), 0, 2);
    rl->addWidget(EditAX, 0, 3);
    rl->addWidget(new QLabel(QStringLiteral("da Y"), range), 1, 0);
    rl->addWidget(EditDaY, 1, 1);
    rl->addWidget(new QLabel(QStringLiteral(" a Y"), range), 1, 2);
    rl->addWidget(EditAY, 1, 3);
    rl->addWidget(CheckRangeX, 2, 0);
    rl->addWidget(CheckRangeY, 2, 1);
    rl->addWidget(RadioRange, 0, 4, 3, 1);
    rl->addWidget(LabelXDi, 3, 0);
    rl->addWidget(EditXDi, 3, 1);
    rl->addWidget(LabelYDi, 3, 2);
    rl->addWidget(EditYDi, 3, 3);
    rl->addWidget(ButtonRange, 3, 4);
    grid->addWidget(range, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);

    connect(ButtonCentra, &QPushButton::clicked, this, [this] { CentreSchemaOnSheet(); });
    connect(ButtonCarattere, &QPushButton::clicked, this, [this] {
        QFontDialog dialog(QFont(EditCarattere->text()), this);
        dialog.setObjectName(QStringLiteral("FontDialog1"));
        if (DialogHook::ExecModal(&dialog) == QDialog::Accepted)
            EditCarattere->setText(dialog.selectedFont().family());
    });
    connect(EditCarattere, &QLineEdit::textChanged, this,
            [this](const QString& text) { ButtonAssegna->setVisible(!text.isEmpty()); });
    connect(ButtonAssegna, &QPushButton::clicked, this, [this] { AssignFontToAll(); });
    connect(ButtonRange, &QPushButton::clicked, this, [this] { RunRangeTool(); });
    connect(CheckRangeX, &QCheckBox::toggled, this, [this] { UpdateRangeToolControls(); });
    connect(CheckRangeY, &QCheckBox::toggled, this, [this] { UpdateRangeToolControls(); });
    connect(RadioRange, &RadioGroup::itemIndexChanged, this, [this] { UpdateRangeToolControls(); });
    // Sets the labels and visibility for the default mode (move, no axis ticked) before the window
    // first shows.
    UpdateRangeToolControls();
    return page;
}

// Four image groups in a 2 by 2 layout; each body stays hidden until its "Inserire" box is ticked.
QWidget* TFormModPdP::BuildImagesTab()
{
    auto* page = new QWidget(this);
    auto* layout = new QGridLayout(page);
    for (int n = 0; n < CoverImageCount; ++n) {
        ImageControls& ic = Images[n];
        ic.Group = new QGroupBox(QStringLiteral(" Immagine ") + QString::number(n + 1) + QLatin1Char(' '), page);
        ic.Group->setObjectName(QStringLiteral("GroupImmagine") + QString::number(n + 1));
        auto* gl = new QVBoxLayout(ic.Group);
        ic.Inserire = MakeCheck(ic.Group, "Inserire", QStringLiteral("Inserire"));
        gl->addWidget(ic.Inserire);
        ic.Body = new QWidget(ic.Group);
        auto* bl = new QGridLayout(ic.Body);
        ic.X1 = MakeSpin(ic.Body, "X1", -99999, 99999);
        ic.X2 = MakeSpin(ic.Body, "X2", -99999, 99999);
        ic.Y1 = MakeSpin(ic.Body, "Y1", -99999, 99999);
        ic.Y2 = MakeSpin(ic.Body, "Y2", -99999, 99999);
        ic.Nome = MakeEdit(ic.Body, "Nome");
        ic.Sfoglia = MakeNamedButton(ic.Body, "Sfoglia", QStringLiteral("Sfoglia..."));
        ic.CentraO = MakeCheck(ic.Body, "CentraO", QStringLiteral("Centra"));
        ic.CentraV = MakeCheck(ic.Body, "CentraV", QStringLiteral("Centra"));
        bl->addWidget(new QLabel(QStringLiteral("da X1"), ic.Body), 0, 0);
        bl->addWidget(ic.X1, 0, 1);
        bl->addWidget(new QLabel(QStringLiteral("a X2 (=0 auto)"), ic.Body), 0, 2);
        bl->addWidget(ic.X2, 0, 3);
        bl->addWidget(ic.CentraO, 0, 4);
        bl->addWidget(new QLabel(QStringLiteral("da Y1"), ic.Body), 1, 0);
        bl->addWidget(ic.Y1, 1, 1);
        bl->addWidget(new QLabel(QStringLiteral("a Y2 (=0 auto)"), ic.Body), 1, 2);
        bl->addWidget(ic.Y2, 1, 3);
        bl->addWidget(ic.CentraV, 1, 4);
        bl->addWidget(new QLabel(QStringLiteral("Nome"), ic.Body), 2, 0);
        bl->addWidget(ic.Nome, 2, 1, 1, 3);
        bl->addWidget(ic.Sfoglia, 2, 4);
        gl->addWidget(ic.Body);
        layout->addWidget(ic.Group, n / 2, n % 2);
        connect(ic.Inserire, &QCheckBox::toggled, this, [this] { UpdateImageGroups(); });
        // BrowseImageFile numbers the images from 1.
        connect(ic.Sfoglia, &QPushButton::clicked, this, [this, n] { BrowseImageFile(n + 1); });
    }
    CheckRiportaPercorso = MakeCheck(page, "CheckRiportaPercorso", QStringLiteral("Riporta percorso file"));
    CheckStretchDraw = MakeCheck(page, "CheckStretchDraw", QStringLiteral("Stampa con Stretch-Draw"));
    layout->addWidget(CheckRiportaPercorso, 2, 0);
    layout->addWidget(CheckStretchDraw, 2, 1);
    auto* defaults = new QHBoxLayout;
    const QString hints[3] = {QStringLiteral("Imposta i dati di default del logo in alto a sinistra"),
                              QStringLiteral("Imposta i dati di default del logo in alto a DESTRA"),
                              QStringLiteral("Imposta i dati di Default per l’effetto filigrana")};
    const char* names[3] = {"ButtonLogoSx", "ButtonLogoDx", "ButtonFiligrana"};
    const QString captions[3] = {QStringLiteral("Logo a sinistra"), QStringLiteral("Logo a destra"),
                                 QStringLiteral("Filigrana")};
    // 0 fills image 1 as a left logo, 1 fills image 1 as a right logo, and 2 fills image 2 as a
    // watermark.
    for (int i = 0; i < 3; ++i) {
        QPushButton* b = MakeNamedButton(page, names[i], captions[i], hints[i]);
        defaults->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { SetImageDefaults(i); });
    }
    layout->addLayout(defaults, 3, 0, 1, 2);
    layout->setRowStretch(4, 1);
    return page;
}

// Holds both the header item grid and the table of the model's own header texts.
QWidget* TFormModPdP::BuildHeaderTab(const JobDataView& job)
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(BuildGrid(CoverHeaderGrid, job), 1);
    RadioIntestazione = new RadioGroup(QString(), page);
    RadioIntestazione->setObjectName(QStringLiteral("RadioIntestazione"));
    RadioIntestazione->SetItems({QStringLiteral("I dati dell'intestazione dell'utente"),
                                 QStringLiteral("I dati personalizzati inseriti nella tabella ...")});
    layout->addWidget(RadioIntestazione);
    // No fixed row here, so rows 0-7 are HeaderTexts[0-7], while the header item grid shows the
    // same lines in rows 1-8.
    GridIntestazione = new StringGrid(page);
    GridIntestazione->setObjectName(QStringLiteral("GridIntestazione"));
    GridIntestazione->SetColCount(2);
    GridIntestazione->SetRowCount(CoverHeaderCount);
    GridIntestazione->SetFixedCols(1);
    GridIntestazione->SetFixedRows(0);
    GridIntestazione->SetEditable(true);
    for (int i = 0; i < CoverHeaderCount; ++i)
        GridIntestazione->SetCells(0, i, QString::number(i + 1));
    layout->addWidget(GridIntestazione, 1);
    ButtonAggiorna = MakeNamedButton(page, "ButtonAggiorna", QStringLiteral("Aggiorna"));
    layout->addWidget(ButtonAggiorna);
    // The own-text table and its refresh button are shown only when own texts are chosen, and the
    // item grid's field column follows the choice.
    connect(RadioIntestazione, &RadioGroup::itemIndexChanged, this, [this](int index) {
        GridIntestazione->setVisible(index == 1);
        ButtonAggiorna->setVisible(index == 1);
        RefreshHeaderColumn();
    });
    connect(ButtonAggiorna, &QPushButton::clicked, this, [this] { RefreshHeaderColumn(); });
    return page;
}

// data_ and grids_ are indexed by grid number minus one; every grid from 1 to 8 must be built
// before FillGrids or TakeControls runs.
StringGrid* TFormModPdP::BuildGrid(int grid, const JobDataView& job)
{
    auto* data = new GridData(grid == CoverShapeGrid ? 10 : 21, CoverEditorGridRows(grid) + 1);
    auto* g = new StringGrid(data, this);
    g->setObjectName(QStringLiteral("StringGrid") + QString::number(grid));
    data_[grid - 1] = data;
    grids_[grid - 1] = g;
    g->SetFixedRows(1);
    // Item grids fix their number and label columns; constants and shapes fix only the number,
    // since their column 1 is edited.
    g->SetFixedCols(grid == CoverConstantsGrid || grid == CoverShapeGrid ? 1 : 2);
    g->SetEditable(true);
    g->SetTabMovesBetweenCells(true);
    FillCoverEditorGrid(grid, CoverModel, *data, job);
    g->SetKeyHook([this, grid](int key, Qt::KeyboardModifiers) { return GridKey(grid, key); });
    // The edit-end hook learns from endingWithTab_, which GridKey sets, whether Tab ended the
    // edit.
    g->SetEditEndHook([this, grid](int col, int row) { TakeCell(grid, col, row, endingWithTab_); });
    g->SetDrawHook([this, grid](CellDraw& cell) { DrawCell(grid, cell); });
    connect(g, &StringGrid::currentCellChanged, this,
            [this, grid](int col, int row, int, int) { SetActiveEditorCell(grid, col, row); });
    connect(g, &StringGrid::cellDoublePressed, this,
            [this, grid](int col, int row) { GridDoublePressed(grid, col, row); });
    return g;
}

// Fixed cells, the header row and the focused cell keep the grid's own drawing.
void TFormModPdP::DrawCell(int grid, CellDraw& cell)
{
    if (cell.fixed || cell.row == 0 || cell.col == 0 || cell.focused)
        return;
    const QString header = Grid(grid)->Cells(cell.col, 0);
    // The header letter picks the text colour, tested in the order X, Y, L, so only uppercase
    // letters count; "Col.Linee" contains L and draws like the widths.
    qint32 colour = 0;
    if (header.contains(QLatin1Char('X')))
        colour = 0x000080; // maroon
    else if (header.contains(QLatin1Char('Y')))
        colour = 0x800000; // navy
    else if (header.contains(QLatin1Char('L')))
        colour = 0x0000ff;
    cell.textColour = ColourFromBgr(colour);
    bool left = false;
    // Text columns are left-aligned and figures right-aligned.
    for (const char* word : {"Campo", "Carat", "Note", "Disegno", "Prefisso", "Suffisso"})
        left = left || header.contains(QLatin1String(word));
    cell.alignment = (left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    // The current row, odd rows and even rows each get their own background.
    qint32 background = cell.row == Grid(grid)->Row() ? CurrentRowColour
                        : cell.row % 2 == 1           ? 0xffffff
                                                      : InterfaceColours.HighlightRowColour2;
    // Item grids shade the font and disabled columns darker, and the label column slightly, except
    // in constants, where that column is edited.
    if (grid != CoverShapeGrid) {
        if (cell.col == 5 || cell.col == 10 || cell.col == 14)
            background = AdjustColourBrightness(background, -24);
        else if (cell.col == 1 && grid != CoverConstantsGrid)
            background = AdjustColourBrightness(background, -12);
    }
    cell.background = ColourFromBgr(ColourValueToRgb(background));
}

// Below 1200 pixels item grids fit only columns 0-10, the first place and the disabled flag.
void TFormModPdP::FitColumns()
{
    const bool narrow = width() < 1200;
    for (int g = 1; g <= 8; ++g) {
        StringGrid* grid = Grid(g);
        if (g == CoverShapeGrid)
            AutoFitGridColumns(*grid, 0, grid->ColCount() - 1, 0, grid->RowCount() - 1, 40);
        else
            AutoFitGridColumns(*grid, 0, narrow ? 10 : grid->ColCount() - 1, 0, grid->RowCount() - 1, 30);
    }
}

bool TFormModPdP::eventFilter(QObject* watched, QEvent* event)
{
    // A double press on an empty note fills it with the hint (the first word of the model's name).
    if (watched == EditAnnotazioni && event->type() == QEvent::MouseButtonDblClick && EditAnnotazioni->text().isEmpty())
        EditAnnotazioni->setText(EditAnnotazioni->placeholderText());
    return PositionedDialog::eventFilter(watched, event);
}

void TFormModPdP::resizeEvent(QResizeEvent* event)
{
    PositionedDialog::resizeEvent(event);
    // Ten tabs share the width when a tenth is over 78 pixels; narrower windows leave tab widths
    // to the style.
    const int tenth = PageControl1->width() / 10;
    PageControl1->setStyleSheet(tenth > 78 ? QStringLiteral("QTabBar::tab { width: %1px; }").arg(tenth - 1)
                                           : QString());
    FitColumns();
}

void TFormModPdP::showEvent(QShowEvent* event)
{
    PositionedDialog::showEvent(event);
    FitColumns();
}

// Reads the job once for all eight grids, then shows the extent of CoverModel as it now stands.
void TFormModPdP::FillGrids()
{
    CoverJob cover;
    const JobDataView& job = cover.View();
    for (int g = 1; g <= 8; ++g) {
        FillCoverEditorGrid(g, CoverModel, *data_[g - 1], job);
        Grid(g)->viewport()->update();
    }
    ShowSchemaExtent();
}

// Copies every value of CoverModel into the controls and grids, overwriting whatever was typed.
void TFormModPdP::FillControls()
{
    const TCoverModel& m = CoverModel;
    SpinAltezza->setValue(m.SheetHeight);
    SpinLarghezza->setValue(m.SheetWidth);
    SpinSpazioIniziale->setValue(m.InitialSpace);
    SpinSpazioSx->setValue(m.LeftSpace);
    SpinAumento->setValue(m.FontSizeDelta);
    SpinMaxCaratteri->setValue(m.MaxMultiLineChars);
    EditAnnotazioni->setText(m.Note);
    CheckPiePagina->setChecked(m.FooterPlaced);
    SpinPieX->setValue(m.FooterX);
    SpinPieY->setValue(m.FooterY);
    CheckStretchDraw->setChecked(m.StretchDraw);
    for (int n = 0; n < CoverImageCount; ++n) {
        const CoverImage& i = m.Images[n];
        ImageControls& ic = Images[n];
        ic.Inserire->setChecked(i.Insert);
        ic.Nome->setText(i.FileName);
        ic.X1->setValue(i.x1);
        ic.X2->setValue(i.x2);
        ic.Y1->setValue(i.y1);
        ic.Y2->setValue(i.y2);
        ic.CentraO->setChecked(i.CentreHorizontally);
        ic.CentraV->setChecked(i.CentreVertically);
    }
    for (int i = 0; i < CoverHeaderCount; ++i)
        GridIntestazione->SetCells(1, i, m.HeaderTexts[i]);
    // Sets the own-header table's visibility directly, since setting the index here may not emit
    // the change signal.
    RadioIntestazione->SetItemIndex(m.OwnHeader ? 1 : 0);
    GridIntestazione->setVisible(m.OwnHeader);
    ButtonAggiorna->setVisible(m.OwnHeader);
    FillGrids();
    UpdateImageGroups();
}

// The reverse of FillControls, writing into CoverModel itself; bad collects every unparsable grid
// number, which is stored as 0.
void TFormModPdP::TakeControls(bool& bad)
{
    TCoverModel& m = CoverModel;
    m.SheetHeight = SpinAltezza->value();
    m.SheetWidth = SpinLarghezza->value();
    m.InitialSpace = SpinSpazioIniziale->value();
    m.LeftSpace = SpinSpazioSx->value();
    m.FontSizeDelta = SpinAumento->value();
    m.MaxMultiLineChars = SpinMaxCaratteri->value();
    m.Note = TrimPrintable(EditAnnotazioni->text());
    // A footer position is kept only when the footer group was offered; with it hidden the model
    // stores no placed footer.
    m.FooterPlaced = CheckPiePagina->isChecked() && footerShown_;
    m.FooterX = SpinPieX->value();
    m.FooterY = SpinPieY->value();
    m.StretchDraw = CheckStretchDraw->isChecked();
    for (int n = 0; n < CoverImageCount; ++n) {
        CoverImage& i = m.Images[n];
        const ImageControls& ic = Images[n];
        i.Insert = ic.Inserire->isChecked();
        i.FileName = TrimPrintable(ic.Nome->text());
        i.x1 = ic.X1->value();
        i.x2 = ic.X2->value();
        i.y1 = ic.Y1->value();
        i.y2 = ic.Y2->value();
        i.CentreHorizontally = ic.CentraO->isChecked();
        i.CentreVertically = ic.CentraV->isChecked();
    }
    m.OwnHeader = RadioIntestazione->ItemIndex() == 1;
    // The own texts are always taken, whichever header choice is made.
    for (int i = 0; i < CoverHeaderCount; ++i)
        m.HeaderTexts[i] = TrimPrintable(GridIntestazione->Cells(1, i));
    const bool drop = CheckEliminaL0->isChecked();
    for (int g = 1; g <= 8; ++g)
        TakeCoverEditorGrid(g, *data_[g - 1], m, drop, bad);
}

// The model's folder becomes the output's model folder. No grid is active afterwards, so the row
// buttons start disabled.
void TFormModPdP::LoadCoverModelIntoEditor(const QString& path)
{
    LoadCoverModel(path);
    CoverOutput.ModelFolder = ExtractFolder(path);
    activeGrid_ = 0;
    FillControls();
    SetActiveEditorCell(0, 0, 0);
}

// Saves even when numbers were bad, with those values stored as 0. The bad-number report comes
// before any save error, and false keeps the window open.
bool TFormModPdP::StoreCoverModelFromEditor(const QString& path)
{
    bool bad = false;
    TakeControls(bad);
    QString error;
    const bool saved = SaveCoverModel(path, &error);
    ShowNumericDataError(bad, path);
    if (!saved)
        ReportError(QStringLiteral("Impossibile salvare ") + path + (error.isEmpty() ? QString() : ": " + error));
    return saved;
}

// Computed from CoverModel, which the grids do not write to until OK, so typed positions do not
// show here.
void TFormModPdP::ShowSchemaExtent()
{
    const CoverSchemaExtent e = ComputeCoverSchemaExtent(CoverModel);
    LabelSchemaX->setText(QStringLiteral("- Orizzontali Min ") + FormatNumber(GridReal, false, e.MinX) +
                          QStringLiteral("   Max ") + FormatNumber(GridReal, false, e.MaxX));
    LabelSchemaY->setText(QStringLiteral("- Verticali Min ") + FormatNumber(GridReal, false, e.MinY) +
                          QStringLiteral("   Max ") + FormatNumber(GridReal, false, e.MaxY));
}

// Uses the width typed in the spin box with the extent of the stored items, and changes only the
// left-space box.
void TFormModPdP::CentreSchemaOnSheet()
{
    TCoverModel probe = CoverModel;
    probe.SheetWidth = SpinLarghezza->value();
    SpinSpazioSx->setValue(CentredLeftSpace(probe, ComputeCoverSchemaExtent(CoverModel)));
}

// Applies to grids 1-6; only font cells that already hold a name change, so unused places stay
// blank, and the header grid keeps its fonts.
void TFormModPdP::AssignFontToAll()
{
    const QString font = EditCarattere->text();
    if (font.isEmpty())
        return;
    for (int g = 1; g <= 6; ++g) {
        GridData& d = *data_[g - 1];
        for (int r = 1; r < d.RowCount(); ++r)
            for (int c : {5, 14})
                if (!d.Cells(c, r).isEmpty())
                    d.SetCells(c, r, font);
        Grid(g)->viewport()->update();
    }
    ShowNotice(QStringLiteral("Operazione (Assegna caratteri) terminata"));
}

// Mode 0 moves, 1 reduces, 2 clears. Clearing hides the axis boxes and amounts.
void TFormModPdP::UpdateRangeToolControls()
{
    const int mode = RadioRange->ItemIndex();
    const bool clear = mode == 2;
    CheckRangeX->setVisible(!clear);
    CheckRangeY->setVisible(!clear);
    const bool xTicked = !clear && CheckRangeX->isChecked();
    const bool yTicked = !clear && CheckRangeY->isChecked();
    const bool anyTicked = xTicked || yTicked;
    LabelXDi->setVisible(anyTicked);
    EditXDi->setVisible(anyTicked);
    LabelXDi->setText(mode == 1 ? QStringLiteral("riduci in % di") : QStringLiteral("trasla la X di"));
    // A reduction uses the single X amount as a percentage for both axes, so the Y amount is shown
    // only for a move.
    LabelYDi->setVisible(mode == 0 && yTicked);
    EditYDi->setVisible(mode == 0 && yTicked);
    ButtonRange->setText(RadioRange->Items().value(qMax(0, mode)));
    // A move or reduction needs at least one axis ticked.
    ButtonRange->setEnabled(clear || anyTicked);
}

// Runs the move, reduce or clear tool on CoverModel itself; FillControls then rewrites every
// control and grid from the changed model.
void TFormModPdP::RunRangeTool()
{
    bool bad = false;
    CoverTransformRequest q;
    q.FromX = EditNumber(EditDaX, bad);
    q.ToX = EditNumber(EditAX, bad);
    q.FromY = EditNumber(EditDaY, bad);
    q.ToY = EditNumber(EditAY, bad);
    // A hidden amount field counts as 0.
    q.XAmount = EditXDi->isVisible() ? EditNumber(EditXDi, bad) : 0;
    q.YAmount = EditYDi->isVisible() ? EditNumber(EditYDi, bad) : 0;
    const int mode = RadioRange->ItemIndex();
    q.Action = mode == 1   ? CoverTransformRequest::Reduce
               : mode == 2 ? CoverTransformRequest::Clear
                           : CoverTransformRequest::Move;
    q.UseX = q.Action != CoverTransformRequest::Clear && CheckRangeX->isChecked();
    q.UseY = q.Action != CoverTransformRequest::Clear && CheckRangeY->isChecked();
    if (!TransformCoverCoordinates(CoverModel, q))
        return;
    FillControls();
    ShowNotice(QStringLiteral("Operazione terminata"));
}

void TFormModPdP::UpdateImageGroups()
{
    for (ImageControls& ic : Images)
        ic.Body->setVisible(ic.Inserire->isChecked());
}

void TFormModPdP::RefreshHeaderColumn()
{
    const bool own = RadioIntestazione->ItemIndex() == 1;
    for (int i = 0; i < CoverHeaderCount; ++i)
        Grid(CoverHeaderGrid)->SetCells(1, i + 1, own ? GridIntestazione->Cells(1, i) : StudioHeaderLines[i]);
    Grid(CoverHeaderGrid)->viewport()->update();
}

// Tabs 0 and 8 hold no grid, so they leave no active grid.
void TFormModPdP::TabChanged(int index)
{
    // Tabs 1..7 hold grids 1..7, the last tab grid 8.
    int grid = 0;
    if (index >= 1 && index <= 7)
        grid = index;
    else if (index == PageControl1->count() - 1)
        grid = CoverHeaderGrid;
    if (grid)
        SetActiveEditorCell(grid, Grid(grid)->Col(), Grid(grid)->Row());
    else
        SetActiveEditorCell(0, 0, 0);
}

// Records the grid the row buttons act on and enables only the pickers that fit the column.
void TFormModPdP::SetActiveEditorCell(int grid, int col, int row)
{
    activeGrid_ = grid;
    const bool items = IsCoverItemGrid(grid);
    const bool shapes = grid == CoverShapeGrid;
    const bool rowSelected = grid != 0 && row >= 1;
    // The font picker is off in the two alignment columns, 9 and 18, which have their own picker.
    ButtonCarattereCella->setEnabled(items && col != 9 && col != 18);
    ButtonAllinea->setEnabled(items);
    ButtonDisegno->setEnabled(shapes && col < 7);
    ButtonColore->setEnabled(shapes && (col == 7 || col == 9));
    for (QPushButton* b : {ButtonDuplica, ButtonCancellaRiga, ButtonCopia, ButtonAggiungi, ButtonIncolla})
        b->setEnabled(rowSelected);
    // Only one of Attiva and Disattiva shows at a time, chosen by whether column 10 of the row
    // starts with S.
    const bool disabled = items && rowSelected &&
                          TrimBlanks(Grid(grid)->Cells(10, row)).startsWith(QLatin1Char('S'), Qt::CaseInsensitive);
    ButtonAttiva->setVisible(items && disabled);
    ButtonDisattiva->setVisible(items && !disabled);
    if (grid)
        Grid(grid)->viewport()->update();
}

// Writes "S" or clears column 10 of the current row; the item changes only when the grids are
// taken on OK.
void TFormModPdP::SetRowDisabled(bool disabled)
{
    if (!IsCoverItemGrid(activeGrid_))
        return;
    StringGrid* g = Grid(activeGrid_);
    g->SetCells(10, g->Row(), disabled ? QStringLiteral("S") : QString());
    SetActiveEditorCell(activeGrid_, g->Col(), g->Row());
}

// Only Return, Enter and Tab are handled. Returning false lets the grid move the cursor as usual.
bool TFormModPdP::GridKey(int grid, int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab)
        return false;
    StringGrid* g = Grid(grid);
    const int col = g->Col(), row = g->Row();
    // A cell typed into is taken as its editor closes; Enter on a cell left as it was takes it here.
    if (g->EditorMode()) {
        // Set only while EndEdit runs, so the edit-end hook's TakeCell knows a Tab ended the edit.
        endingWithTab_ = key == Qt::Key_Tab;
        g->EndEdit();
        endingWithTab_ = false;
    } else {
        TakeCell(grid, col, row, key == Qt::Key_Tab);
    }
    g->viewport()->update();
    SetActiveEditorCell(grid, col, row);
    return false;
}

// What Enter makes of a typed cell, however its edit ends: "+" takes the cell above, a figure is
// written as it reads back, a shape's side follows its other side.
void TFormModPdP::TakeCell(int grid, int col, int row, bool tab)
{
    // A "+" in row 5 takes row 4's text; in row 1 it stays as typed.
    StringGrid* g = Grid(grid);
    if (g->Cells(col, row) == QStringLiteral("+") && row > 1)
        g->SetCells(col, row, g->Cells(col, row - 1));
    const bool numeric = grid == CoverShapeGrid ? IsNumericShapeColumn(col) : IsNumericItemColumn(col);
    // ReformatNumberTextOrWarn warns about text that is no number.
    if (numeric && IsNotBlank(g->Cells(col, row))) {
        QString result;
        ReformatNumberTextOrWarn(g->Cells(col, row), GridReal, result);
        g->SetCells(col, row, result);
    }
    // The disabled column is kept as trimmed capitals, so "s" becomes "S".
    if (grid != CoverShapeGrid && col == 10)
        g->SetCells(col, row, TrimBlanks(g->Cells(col, row)).toUpper());
    // Enter on X1 of a shape whose note says VERTICALE copies it into X2, and on Y1 of an
    // ORIZZONTALE shape into Y2. Tab passes on without copying.
    if (grid == CoverShapeGrid && !tab) {
        const QString note = g->Cells(1, row).toUpper();
        if (col == 3 && note.contains(QStringLiteral("VERTICALE")))
            g->SetCells(5, row, g->Cells(3, row));
        if (col == 4 && note.contains(QStringLiteral("ORIZZONTALE")))
            g->SetCells(6, row, g->Cells(4, row));
    }
    g->viewport()->update();
}

// A double press on a shape's note offers the value table of figure names.
void TFormModPdP::GridDoublePressed(int grid, int col, int row)
{
    SetActiveEditorCell(grid, col, row);
    if (grid == CoverShapeGrid && col == 1) {
        QString value;
        PickFromValueTable(QStringLiteral("Tipo Figura"), QStringLiteral("TpFigura.tab"), Grid(grid)->Cells(1, row),
                           true, true, 0, value);
        if (ValueTableConfirmed)
            Grid(grid)->SetCells(1, row, value);
        return;
    }
    // Otherwise the first enabled picker in the order font, shape, colour, alignment: a double
    // press in alignment column 9 opens the alignment dialog because the font picker is off there.
    if (ButtonCarattereCella->isEnabled())
        PickCellFont();
    else if (ButtonDisegno->isEnabled())
        PickShapeKind();
    else if (ButtonColore->isEnabled())
        PickCellColour();
    else if (ButtonAllinea->isEnabled())
        PickCellAlignment();
}

// Edits the font cells of the place the current column belongs to.
void TFormModPdP::PickCellFont()
{
    if (!IsCoverItemGrid(activeGrid_))
        return;
    StringGrid* g = Grid(activeGrid_);
    const int row = g->Row();
    // Columns up to 9 are the first place (5-8); later ones are the second (14-17).
    const int base = g->Col() <= 9 ? 5 : 14; // font, style, size, colour
    bool bad = false;
    QFont font;
    if (IsNotBlank(g->Cells(base, row)))
        font.setFamily(g->Cells(base, row));
    // Style 1 is bold, 2 italic, 3 both and 4 underlined; the size is clamped to 6-72 only to seed
    // the dialog.
    const int style = CellInt(g->Cells(base + 1, row), bad);
    font.setBold(style == 1 || style == 3);
    font.setItalic(style == 2 || style == 3);
    font.setUnderline(style == 4);
    font.setPointSize(Clamp(CellInt(g->Cells(base + 2, row), bad), 6, 72));
    QFontDialog dialog(font, this);
    dialog.setObjectName(QStringLiteral("FontDialog1"));
    if (DialogHook::ExecModal(&dialog) != QDialog::Accepted)
        return;
    const QFont chosen = dialog.selectedFont();
    g->SetCells(base, row, chosen.family());
    // Underline takes precedence, giving 4; otherwise bold counts 1 and italic 2, so bold italic
    // is written as 3.
    g->SetCells(base + 1, row, QString::number(chosen.underline() ? 4 : int(chosen.bold()) + 2 * int(chosen.italic())));
    g->SetCells(base + 2, row, QString::number(chosen.pointSize()));
    g->viewport()->update();
}

// Uses column 9 or 18 by the current column's place.
void TFormModPdP::PickCellAlignment()
{
    if (!IsCoverItemGrid(activeGrid_))
        return;
    StringGrid* g = Grid(activeGrid_);
    const int col = g->Col() <= 9 ? 9 : 18;
    bool bad = false;
    int code = CellInt(g->Cells(col, g->Row()), bad);
    // The label option exists only in the five data groups.
    if (ChooseAlignment(code, false, activeGrid_ <= 5))
        g->SetCells(col, g->Row(), IntCell(code));
    g->viewport()->update();
}

// A blank or unnumbered kind cell preselects 1; the confirmed choice is written as its full name.
void TFormModPdP::PickShapeKind()
{
    if (activeGrid_ != CoverShapeGrid)
        return;
    StringGrid* g = Grid(activeGrid_);
    const QString cell = TrimBlanks(g->Cells(2, g->Row()));
    int kind = cell.isEmpty() || !cell.at(0).isDigit() ? 1 : cell.at(0).digitValue();
    if (ChooseShapeKind(kind))
        g->SetCells(2, g->Row(), ShapeKindName(kind));
    g->viewport()->update();
}

// Column 9 is the fill colour; any other column edits the line colour in column 7. A negative
// value starts the dialog at 0.
void TFormModPdP::PickCellColour()
{
    if (activeGrid_ != CoverShapeGrid)
        return;
    StringGrid* g = Grid(activeGrid_);
    const int col = g->Col() == 9 ? 9 : 7;
    bool bad = false;
    qint32 colour = qMax(0, CellInt(g->Cells(col, g->Row()), bad));
    if (!reportdialogs::RunColourDialog(this, colour, QStringLiteral("ColorDialog1")))
        return;
    g->SetCells(col, g->Row(), QString::number(colour));
    g->viewport()->update();
}

// n counts the images from 1.
void TFormModPdP::BrowseImageFile(int n)
{
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("File Immagine da inserire");
    dialog.Filter = QStringLiteral("File BitMap|*.bmp");
    dialog.DefaultExt = QStringLiteral("bmp");
    dialog.InitialDir = ProgramFolder();
    if (!ExecuteOpenDialog(dialog))
        return;
    // The covers read every picture format, not only the filter's bitmaps: a name taken that they
    // cannot read would print a cover without its picture.
    QString name = dialog.FileName;
    // A name no file has is told as typed: the bitmap extension the dialog tried names no file the user chose.
    if (!QFileInfo(name).isFile()) {
        ReportError(QStringLiteral("Immagine non trovata: ") + dialog.TypedName);
        return;
    }
    if (LoadCoverImage(name).isNull()) {
        ReportError(QStringLiteral("Immagine non leggibile: ") + name);
        return;
    }
    if (!CheckRiportaPercorso->isChecked())
        name = FileNameOfPath(name);
    Images[n - 1].Nome->setText(name);
}

// The horizontal span comes from the drawn shapes, starting from the sheet width and 0. With
// shapes from 10 to 200 the middle is 105: a left logo gets 10-105 and y 1-42, a right logo
// 105-200, and a watermark goes to image 2 at 16-194 and y 111-222.
void TFormModPdP::SetImageDefaults(int which)
{
    double minX = SpinLarghezza->value(), maxX = 0;
    for (const CoverShape& s : CoverModel.Shapes) {
        if (s.Thickness <= 0 || s.Kind <= 0)
            continue;
        if (s.x1 > 0)
            minX = qMin(minX, s.x1);
        maxX = qMax(maxX, s.x2);
    }
    // The watermark uses the second image slot, and both logos the first.
    ImageControls& ic = Images[which == 2 ? 1 : 0];
    ic.Inserire->setChecked(true);
    const double middle = minX + (maxX - minX) / 2;
    if (which == 2) {
        ic.Nome->setText(QStringLiteral("facsimile_Logo1-f.bmp"));
        ic.X1->setValue(RoundHalfEvenInt(minX + 6));
        ic.X2->setValue(RoundHalfEvenInt(maxX - 6));
        ic.Y1->setValue(111);
        ic.Y2->setValue(222);
        ic.CentraO->setChecked(true);
        ic.CentraV->setChecked(true);
    } else {
        ic.Nome->setText(QStringLiteral("facsimile_Logo1.bmp"));
        ic.X1->setValue(RoundHalfEvenInt(which == 0 ? minX : middle));
        ic.X2->setValue(RoundHalfEvenInt(which == 0 ? middle : maxX));
        ic.Y1->setValue(1);
        ic.Y2->setValue(42);
        ic.CentraO->setChecked(true);
    }
    UpdateImageGroups();
}

// Replaces the whole CoverModel with another file's model and refills the window. editorPath stays
// the same, so OK writes the copy into the model being edited.
void TFormModPdP::ImportCoverModel()
{
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("Parametri da copiare");
    dialog.Filter = QStringLiteral("File parametri|*.") + CoverModelExtension + QStringLiteral("|Tutti *.*|*.*");
    dialog.InitialDir = ProgramFolder();
    if (!ExecuteOpenDialog(dialog))
        return;
    // The output's model folder is not changed here, unlike LoadCoverModelIntoEditor.
    LoadCoverModel(dialog.FileName);
    FillControls();
}

// Opens the tab of the item or shape at the given sheet point and puts the cursor on its row; a
// point on nothing changes nothing.
void TFormModPdP::SelectCoverItemAt(int x, int y)
{
    const CoverEditorHit hit = FindCoverItemAt(CoverModel, x, y);
    if (hit.Grid == 0)
        return;
    // Grids 1-7 sit on tabs 1-7 and the header grid on the last tab.
    const int tab = hit.Grid == CoverHeaderGrid ? PageControl1->count() - 1 : hit.Grid;
    PageControl1->setCurrentIndex(tab);
    Grid(hit.Grid)->SetCurrentCell(Grid(hit.Grid)->Col() < 1 ? 1 : Grid(hit.Grid)->Col(), hit.Row);
    SetActiveEditorCell(hit.Grid, Grid(hit.Grid)->Col(), hit.Row);
}

// One editor window is kept for the program's life; CreateCoverModelEditor must run before the
// first edit and FreeCoverModelEditor releases it.
TFormModPdP* CoverModelEditor()
{
    return LongLivedWindow<TFormModPdP>::Get();
}

void CreateCoverModelEditor()
{
    LongLivedWindow<TFormModPdP>::Create();
}

void FreeCoverModelEditor()
{
    LongLivedWindow<TFormModPdP>::Free();
}

// Opens the editor modally on the model file model.extension in the program folder. It returns
// true only when OK saved it; pointX and pointY, when both are positive, preselect what lies at
// that sheet point.
bool EditCoverModel(const QString& model, const QString& extension, int pointX, int pointY)
{
    // Item 101's label in the grids shows this fixed title.
    CoverTitle = QStringLiteral("Titolo Elaborato");
    TFormModPdP* form = CoverModelEditor();
    // The editor works on the program's model; left without "OK" it leaves the one it found.
    const TCoverModel before = CoverModel;
    // The name is matched against the folder without regard to case, and OK saves to the same
    // path.
    editorPath = ResolveCaseInsensitive(MakeFilePath(ProgramFolder(), model, extension));
    form->LoadCoverModelIntoEditor(editorPath);
    double bottom = 0;
    // The footer group is offered only when no drawn shape reaches a positive y2.
    for (const CoverShape& s : CoverModel.Shapes)
        if (s.Thickness > 0)
            bottom = qMax(bottom, s.y2);
    form->footerShown_ = !(bottom > 0);
    form->GroupPiePagina->setVisible(form->footerShown_);
    const QString base = SafeBaseName(editorPath);
    form->setWindowTitle(QStringLiteral("Modifica File Parametri ") + base);
    form->EditAnnotazioni->setPlaceholderText(FirstWord(base));
    form->CheckCornici->setChecked(DrawItemFrames);
    form->PageControl1->setCurrentIndex(0);
    // Applied after the window is filled and set to the first tab, so the jump to the item's tab
    // is not undone.
    if (pointX > 0 && pointY > 0)
        form->SelectCoverItemAt(pointX, pointY);
    const int result = DialogHook::ExecModal(form);
    // "OK" has saved the file before closing the window.
    DrawItemFrames = form->CheckCornici->isChecked();
    // Cancel or closing the window puts back the model found on entry, undoing any import or range
    // tool run; the frame setting above is kept either way.
    if (result != QDialog::Accepted)
        CoverModel = before;
    return result == QDialog::Accepted;
}
