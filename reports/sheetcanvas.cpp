/*
 * Draws pages in millimetres over the one global TSheetCanvas, onto either the preview bitmap
 * canvas owned here or a printer canvas handed in by SetSheetPrinterCanvas. The expected order is:
 * SetupSheetPage sizes the page and device, CreateSheetPreviewBitmap builds the bitmap canvas for
 * the preview, and BeginSheetDrawing derives pixels per millimetre and clears the font state.
 * After that, SheetX and SheetY turn millimetres into device pixels for the drawing calls. Text
 * and font calls choose their canvas apart from line calls, both by OutputDevice, so devices with
 * no line canvas still measure text.
 */
#include "reports/sheetcanvas.h"

#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/settings.h"
#include "platform/canvas.h"

#include <cmath>

TSheetCanvas SheetCanvas;

namespace {

// Not owned here; the caller keeps the printer canvas alive. The preview canvas below is owned
// through the unique_ptr.
Canvas* PrinterTarget = nullptr;
std::unique_ptr<Canvas>& PreviewTarget()
{
    static std::unique_ptr<Canvas> canvas;
    return canvas;
}

// The canvas that measures and sets fonts: the printer from device 6 upwards, the bitmap below.
Canvas* FontCanvas()
{
    if (SheetCanvas.OutputDevice >= 6)
        return PrinterTarget;
    return PreviewTarget().get();
}

// The canvas that draws lines and shapes: only exactly 1 or 6.
Canvas* LineCanvas()
{
    if (SheetCanvas.OutputDevice == 1)
        return PreviewTarget().get();
    if (SheetCanvas.OutputDevice == 6)
        return PrinterTarget;
    return nullptr;
}

// A zero divisor yields 0. Before the device size is known, pixels per millimetre is therefore 0,
// and every coordinate maps to 0.
double SafeRatio(double a, double b)
{
    return b == 0 ? 0 : a / b;
}

} // namespace

// Non-finite input gives 0 so the int conversion stays defined. Example: 2.5 gives 2, 3.5 gives 4,
// -0.5 gives 0.
int RoundHalfEvenInt(double x)
{
    if (!std::isfinite(x))
        return 0;
    return int(std::nearbyint(x)); // default rounding mode: to nearest, ties to even
}

void SetSheetPrinterCanvas(Canvas* canvas)
{
    PrinterTarget = canvas;
}

Canvas* SheetPreviewCanvas()
{
    return PreviewTarget().get();
}

void ResetSheetCanvas()
{
    // Restores the default layout fields as well as dropping both canvas targets.
    SheetCanvas = TSheetCanvas{};
    PrinterTarget = nullptr;
    PreviewTarget().reset();
}

// Orientation 1 swaps to 297×210 mm. Below device 6, the device width is 92% of the capped screen
// width and the height keeps the page proportions. Example: 1000 px gives 920 × round(920·297/210)
// = 920 × 1301. For device 6 without a printer canvas, the old sizes stay.
void SetupSheetPage()
{
    TSheetCanvas& s = SheetCanvas;
    if (s.SheetOrientation == 1) {
        s.SheetPageWidth = 297;
        s.SheetPageHeight = 210;
    } else {
        s.SheetPageWidth = 210;
        s.SheetPageHeight = 297;
    }
    if (s.OutputDevice < 6) {
        s.SheetDeviceWidth = RoundHalfEvenInt(0.92 * ScreenWidthCapped());
        s.SheetDeviceHeight = RoundHalfEvenInt(double(s.SheetDeviceWidth) * s.SheetPageHeight / s.SheetPageWidth);
        if (s.SheetDeviceHeight == 0)
            s.SheetDeviceHeight = s.SheetDeviceWidth;
    } else if (PrinterTarget) {
        s.SheetDeviceWidth = PrinterTarget->PageWidth();
        s.SheetDeviceHeight = PrinterTarget->PageHeight();
    }
}

// Needs the device and page sizes from SetupSheetPage or CreateSheetPreviewBitmap. Example: 920 px
// over 210 mm gives about 4.38 px/mm. Besides the margins, the printable area loses 1 mm of width
// and 10 mm of height.
void BeginSheetDrawing()
{
    TSheetCanvas& s = SheetCanvas;
    s.SheetPixelsPerMmX = SafeRatio(s.SheetDeviceWidth, s.SheetPageWidth);
    s.SheetPixelsPerMmY = SafeRatio(s.SheetDeviceHeight, s.SheetPageHeight);
    s.SheetFontName.clear();
    s.SheetFontColour = 0;
    s.SheetFontStyle = 0;
    s.SheetFontSize = 0;
    s.SheetCursorY = 0;
    s.SheetPrintableWidth = s.SheetPageWidth - s.SheetLeftMargin - s.SheetRightMargin - 1;
    s.SheetPrintableHeight = s.SheetPageHeight - s.SheetTopMargin - s.SheetBottomMargin - 10;
    SetSheetPenColor(s.SheetPenColour);
    SetSheetPenSolid(true);
}

// Device 6 only reports an error; the bitmap is still built. The bitmap is 2% larger than one page
// in width and holds the given number of pages stacked, with at least one. Example: 920×1301 and 3
// pages gives 938×3981. The old canvas is dropped before the bitmap is replaced.
void CreateSheetPreviewBitmap(int pages)
{
    TSheetCanvas& s = SheetCanvas;
    if (s.OutputDevice == 6)
        ReportError(QStringLiteral("Anteprima su video"));
    s.SheetDeviceWidth = RoundHalfEvenInt(0.92 * ScreenWidthCapped());
    s.SheetDeviceHeight = RoundHalfEvenInt(double(s.SheetDeviceWidth) * s.SheetPageHeight / s.SheetPageWidth);
    if (s.SheetDeviceHeight == 0)
        s.SheetDeviceHeight = s.SheetDeviceWidth;
    PreviewTarget().reset();
    const int width = RoundHalfEvenInt(1.02 * s.SheetDeviceWidth);
    const int height = RoundHalfEvenInt(1.02 * s.SheetDeviceHeight * qMax(1, pages));
    SharedPreviewBitmap = std::make_unique<QImage>(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    SharedPreviewBitmap->fill(Qt::white);
    // Screen fonts: 96 dots per inch, as the preview always measured them.
    // The bitmap may be freed or replaced by its next user: each call paints on the current one.
    PreviewTarget() = std::make_unique<BitmapCanvas>([] { return SharedPreviewBitmap.get(); }, s.SheetDeviceWidth,
                                                     s.SheetDeviceHeight, 96);
}

int SheetMmToPixels(double length)
{
    return RoundHalfEvenInt(length * SheetCanvas.SheetPixelsPerMmX);
}

// The margin is added before scaling. SheetY also adds SheetPageOffset, which places stacked pages
// lower. Example: top margin 10, y 20, offset 0 and 4 px/mm gives 120.
int SheetX(double x)
{
    return RoundHalfEvenInt((SheetCanvas.SheetLeftMargin + x) * SheetCanvas.SheetPixelsPerMmX);
}

int SheetY(double y)
{
    return RoundHalfEvenInt((SheetCanvas.SheetTopMargin + y + SheetCanvas.SheetPageOffset) *
                            SheetCanvas.SheetPixelsPerMmY);
}

void DrawSheetRect(double x1, double y1, double x2, double y2)
{
    if (Canvas* c = LineCanvas()) {
        c->SetBrushClear(true);
        c->Rectangle(SheetX(x1), SheetY(y1), SheetX(x2), SheetY(y2));
    }
}

void DrawSheetPreviewLinePx(int x1, int y1, int x2, int y2)
{
    if (Canvas* c = PreviewTarget().get())
        c->Line(x1, y1, x2, y2);
}

// The shadow appears only on the preview device: six one-pixel lines along the bottom and right
// edges, each shifted by i, starting 6 px in from the left and top corners.
void DrawSheetShadowRect(double x1, double y1, double x2, double y2)
{
    DrawSheetRect(x1, y1, x2, y2);
    if (SheetCanvas.OutputDevice != 1 || !PreviewTarget())
        return;
    const int left = SheetX(x1), top = SheetY(y1), right = SheetX(x2), bottom = SheetY(y2);
    PreviewTarget()->SetPenColour(0);
    for (int i = 0; i <= 5; ++i) {
        DrawSheetPreviewLinePx(left + 6, bottom + i, right + i, bottom + i);
        DrawSheetPreviewLinePx(right + i, bottom + i, right + i, top + 6);
    }
}

void DrawSheetLine(double x1, double y1, double x2, double y2)
{
    if (Canvas* c = LineCanvas())
        c->Line(SheetX(x1), SheetY(y1), SheetX(x2), SheetY(y2));
}

// Drawn one pixel shorter at each vertical end, then the previous pen colour is restored.
void DrawSheetWhiteLine(double x1, double y1, double x2, double y2)
{
    Canvas* c = LineCanvas();
    if (!c)
        return;
    const qint32 old = c->PenColour();
    c->SetPenColour(0xffffff);
    c->Line(SheetX(x1), SheetY(y1) + 1, SheetX(x2), SheetY(y2) - 1);
    c->SetPenColour(old);
}

void SetSheetFontName(const QString& name)
{
    SheetCanvas.SheetFontName = name;
    if (Canvas* c = FontCanvas())
        c->SetFontName(name);
}

void SetSheetFontColor(qint32 colour)
{
    // Negative colours are clamped to 0.
    SheetCanvas.SheetFontColour = qMax(0, colour);
    if (Canvas* c = FontCanvas())
        c->SetFontColour(SheetCanvas.SheetFontColour);
}

void SetSheetFontStyle(int style)
{
    // Style is bounded to 0..4 before it is stored and applied.
    SheetCanvas.SheetFontStyle = qBound(0, style, 4);
    if (Canvas* c = FontCanvas())
        c->SetFontStyle(SheetCanvas.SheetFontStyle);
}

void SetSheetFontSize(int size)
{
    SheetCanvas.SheetFontSize = size;
    // On the printer the canvas gets one point more than the stored size; SheetFontSize keeps the
    // requested value.
    if (Canvas* c = FontCanvas())
        c->SetFontSize(SheetCanvas.OutputDevice >= 6 ? size + 1 : size);
}

void SetSheetPenColor(qint32 colour)
{
    if (Canvas* c = LineCanvas())
        c->SetPenColour(qMax(0, colour));
}

void SetSheetPenSolid(bool solid)
{
    if (Canvas* c = LineCanvas())
        c->SetPenSolid(solid);
}

qint32 GetSheetPenColor()
{
    Canvas* c = FontCanvas();
    return c ? c->PenColour() : 0;
}

// Empty text is measured as "WpgX", so a blank line still gets a full line height. The result is 0
// with no canvas or no vertical scale.
double SheetTextHeightMm(const QString& text)
{
    Canvas* c = FontCanvas();
    if (!c)
        return 0;
    return SafeRatio(c->TextHeight(text.isEmpty() ? QStringLiteral("WpgX") : text), SheetCanvas.SheetPixelsPerMmY);
}

int SheetTextWidthPx(const QString& text)
{
    Canvas* c = FontCanvas();
    return c ? c->TextWidth(text) : 0;
}

// Uses the line canvas, so the result is 0 for any device without one.
int SheetDeviceTextWidth(const QString& text)
{
    Canvas* c = LineCanvas();
    return c ? c->TextWidth(text) : 0;
}

int SheetDeviceTextHeight(const QString& text)
{
    Canvas* c = LineCanvas();
    return c ? c->TextHeight(text) : 0;
}

// Draws nothing on devices 2 and 7, for blank text, or when width or y is under 1 mm. A negative
// style or colour, a size of 0 or less, or an empty font name keeps the current setting. y is the
// vertical centre of the text.
void DrawSheetText(const QString& text, int alignment, const QString& fontName, double x, double y, double width,
                   int style, int size, qint32 colour)
{
    TSheetCanvas& s = SheetCanvas;
    if (s.OutputDevice == 2 || s.OutputDevice == 7 || text.trimmed().isEmpty() || width < 1 || y < 1)
        return;
    Canvas* c = FontCanvas();
    if (!c)
        return;
    if (style >= 0 && style != s.SheetFontStyle)
        SetSheetFontStyle(style);
    if (size > 0 && size != s.SheetFontSize)
        SetSheetFontSize(size);
    if (colour >= 0 && colour != s.SheetFontColour)
        SetSheetFontColor(colour);
    if (!fontName.isEmpty() && fontName != s.SheetFontName)
        SetSheetFontName(fontName);

    const int left = SheetX(x);
    const int centre = SheetY(y);
    const int w = RoundHalfEvenInt(width * s.SheetPixelsPerMmX);
    const int right = left + w;
    // The exact width matters only when the text fits: a wider one starts at the left edge.
    int m = c->TextWidthUpTo(text, w);
    // With AutoFontReduction on, the size drops one point at a time until the text fits or reaches
    // max(5, round(size·0.33)). Example: 24 pt stops at 8 pt at the latest. The reduced size stays
    // in SheetCanvas until a later call passes a size.
    if (AutoFontReduction && w < m && s.SheetFontSize > 0) {
        int floor = RoundHalfEvenInt(s.SheetFontSize * 0.33);
        if (floor <= 5 || s.SheetFontSize <= 5)
            floor = 5;
        while (m > w && s.SheetFontSize > floor) {
            SetSheetFontSize(s.SheetFontSize - 1);
            m = c->TextWidthUpTo(text, w);
        }
    }
    const int h = c->TextHeight(text);
    const int top = centre - h / 2;
    const int bottom = top + h;
    const int free = w - m;
    // Alignment 0 is left with up to 2 px indent, 1 is right with up to 3 px, and anything else is
    // centred. Example: w = 100, m = 60 starts at left+2, right−63 or left+20.
    int start;
    if (free <= 0)
        start = left;
    else if (alignment == 0)
        start = left + qMin(2, free);
    else if (alignment == 1)
        start = right - m - qMin(3, free);
    else
        start = left + free / 2;
    // Text is clipped to the box from left/top to right/bottom.
    c->TextRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), start, top, text);
}
