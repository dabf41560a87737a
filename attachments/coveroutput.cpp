/*
 * Renders a cover page from the loaded cover model onto one of three targets: a preview bitmap, a
 * printer or a PDF document. It also finds and loads the image files that a model names.
 * ProduceCover loads the model and sets CoverOutput.Target, then calls OutputCover. OutputCover
 * picks or creates the canvas, opens and closes the document when no job is already open, and
 * calls DrawCoverBody. DrawCoverBody sets the scale first, then draws images, shapes, text items
 * and the footer in that order, so each later layer paints over the earlier ones. Every drawing
 * helper reads the shared CoverOutput state, so the target must be set before any of them runs.
 */
#include "attachments/coveroutput.h"

#include "attachments/covermodel.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "platform/canvas.h"
#include "platform/winfs.h"
#include "reports/pdfbox.h"
#include "reports/reportdialogs.h"
#include "reports/sheetcanvas.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPrinter>

#include <algorithm>
#include <cmath>

// Target, scales, origin and model folder shared by every drawing helper; ResetCoverState restores
// the defaults.
TCoverOutputState CoverOutput;
// When set, each text item and image gets a one-pixel frame, and an empty text item prints "..."
// so its box can be seen.
bool DrawItemFrames = false;
// Adds two to every pen width, on the preview only.
bool ThickPreviewPens = false;
const QString DefaultCoverFooterText = QStringLiteral("Elaborato prodotto con Vemo 8");
QString CoverFooterText = DefaultCoverFooterText;

namespace {

// Canvas of a printer job opened elsewhere; OutputCover uses it only when told it is inside an
// open job, and it is not owned here.
Canvas* printerJobCanvas = nullptr;

// True for printer and PDF output, where the font size delta applies and facsimile images are left
// out.
bool OnPaper()
{
    return CoverOutput.Target != CoverOutputTarget::Preview;
}

// Device coordinates stay far inside the integer range whatever a damaged model file holds.
constexpr double DeviceLimit = 1e7;

// Clamps before rounding, so a huge model value becomes at most ten million device units instead
// of overflowing int. Halves round to even, so 2.5 gives 2 and 3.5 gives 4.
int DeviceRound(double x)
{
    return RoundHalfEvenInt(qBound(-DeviceLimit, x, DeviceLimit));
}

// A length with no origin or margin, converted with the horizontal scale only; used for widths.
int DeviceLength(double mm)
{
    return DeviceRound(mm * CoverOutput.ScaleX);
}

void SetCoverFont(Canvas& c, const QString& name, qint32 colour, int size, int style)
{
    c.SetFontStyle(Clamp(style, 0, 4));
    // A model saved without a size prints at the editor's own size rather than at one point.
    // Sizes beyond any printed text only come from a damaged file and would stall the painter.
    const qint64 points = qint64(size >= 1 ? size : CoverDefaultFontSize) + (OnPaper() ? CoverModel.FontSizeDelta : 0);
    // The sum is computed in 64 bits, so a large stored size plus the delta cannot overflow. For
    // example, size 0 with a delta of 2 on paper prints at CoverDefaultFontSize + 2, clamped to
    // 1..CoverMaxFontSize.
    c.SetFontSize(int(std::clamp<qint64>(points, 1, CoverMaxFontSize)));
    c.SetFontColour(colour < 0 ? 0 : colour);
    c.SetFontName(name);
}

void SetCoverPen(Canvas& c, qint32 colour, int width)
{
    // A zero or negative width draws as 1. The width is capped at 1000 after the preview widening.
    if (width <= 0)
        width = 1;
    if (!OnPaper() && ThickPreviewPens)
        width += 2;
    c.SetPenWidth(qMin(width, 1000));
    c.SetPenColour(colour < 0 ? 0 : colour);
}

// Draws one line of text centred vertically on y, in a box that starts at x and is width long.
// Blank text, a width under 1 or a y under 1 draws nothing. The parameters take y before x.
void DrawCoverText(Canvas& c, QString text, CoverAlignment alignment, const QString& font, qint32 colour, int size,
                   int style, double width, double y, double x)
{
    text = TrimBlanks(text);
    if (DrawItemFrames && text.isEmpty())
        text = QStringLiteral("...");
    if (IsBlank(text) || width < 1 || y < 1)
        return;
    SetCoverFont(c, font, colour, size, style);
    const int left = CoverDeviceX(x);
    const int w = DeviceLength(width);
    const int right = left + w;
    const int centre = CoverDeviceY(y);
    int t = c.TextWidth(text);
    // Shrinks the font one point at a time until the text fits or the size reaches 5. The loop
    // always runs at least once, so a 5-point text that does not fit drops to 4.
    if (AutoFontReduction && w < t) {
        int current = c.FontSize();
        do {
            --current;
            c.SetFontSize(current);
            t = c.TextWidth(text);
        } while (t > w && current > 5);
    }
    const int h = c.TextHeight(text);
    const int top = centre - h / 2;
    const int bottom = top + h;
    int start;
    // Start for printer and preview output. Text that does not fit, or left-aligned text, sits up
    // to 2 units in from the left edge: w=100 and t=99 give left+1, and t>=w gives left.
    // Right-aligned text keeps up to 3 units from the right edge: w=100 and t=80 give right-83.
    if (t >= w || alignment == CoverAlignment::Left)
        start = left + qMax(0, qMin(2, w - t));
    else if (alignment == CoverAlignment::Right)
        start = right - t - qMin(3, w - t);
    else
        start = left + (w - t) / 2;
    // QRect built from two corners includes both, so right-1 and bottom-1 make the box exactly w
    // by h.
    const QRect box(QPoint(left, top), QPoint(right - 1, bottom - 1));
    // For PDF, characters are cut from the end until the text fits between start and the right
    // edge; the canvas then aligns the text in the box. The inner h here holds the horizontal
    // alignment flag, not the text height.
    if (CoverOutput.Target == CoverOutputTarget::Pdf) {
        while (!text.isEmpty() && c.TextWidth(text) > right - start)
            text.chop(1);
        const int h = alignment == CoverAlignment::Right    ? CanvasAlignRight
                      : alignment == CoverAlignment::Centre ? CanvasAlignCentre
                                                            : CanvasAlignLeft;
        c.TextInBox(box, text, h, CanvasAlignMiddle);
    } else {
        c.TextRect(box, start, top, text);
    }
    // The frame surrounds the whole box with a clear brush, whatever the text width.
    if (DrawItemFrames) {
        c.SetFontColour(0);
        c.SetPenWidth(1);
        c.SetBrushClear(true);
        c.Rectangle(left, top, right, bottom);
    }
}

void DrawCoverItem(Canvas& c, const RecParDoc2& item, const QString& value, const QString& label,
                   CoverAlignment defaultAlignment)
{
    // Each item is drawn twice, once at each placement, and each placement has its own alignment,
    // font, colour, size, style, width and position. The font is held by reference into item.
    struct Placement
    {
        qint32 alignment;
        const QString& font;
        qint32 colour, size, style;
        double width, x, y;
    };
    const Placement placements[2] = {
        {item.Alln1, item.Cart1, item.Colr1, item.Size1, item.Styl1t, item.Lung1, item.x1, item.y1},
        {item.Alln2, item.Cart2, item.Colr2, item.Size2, item.Styl2t, item.Lung2, item.x2, item.y2}};
    for (const Placement& p : placements) {
        CoverAlignment alignment = defaultAlignment;
        // The last two digits pick the alignment: 1 left, 2 centre, 3 right. Any other value keeps
        // the code's default, so 102 means centred with a label.
        switch (p.alignment % 100) {
        case 1:
            alignment = CoverAlignment::Left;
            break;
        case 2:
            alignment = CoverAlignment::Centre;
            break;
        case 3:
            alignment = CoverAlignment::Right;
            break;
        }
        QString text = value;
        // An alignment of 100 or more puts the label before the value: label "Ente" with value
        // "ABC" gives "Ente ABC". A blank value gives empty text, so a label is never printed
        // alone.
        if (p.alignment > 99 && IsNotBlank(label))
            text = IsBlank(value) ? QString() : label + QLatin1Char(' ') + value;
        text = TrimBlanks(text);
        // Prefix and suffix wrap only non-empty text, so an empty item stays empty and
        // DrawCoverText skips it unless frames are on.
        if (!text.isEmpty()) {
            if (IsNotBlank(item.Prefisso))
                text = item.Prefisso + QLatin1Char(' ') + text;
            if (IsNotBlank(item.Suffisso))
                text += QLatin1Char(' ') + item.Suffisso;
        }
        DrawCoverText(c, text, alignment, p.font, p.colour, p.size, p.style, p.width, p.y, p.x);
    }
}

// A missing or inactive item draws nothing. The value and the label both come from CoverItemText;
// its boolean chooses the label.
void DrawCodedItem(Canvas& c, const JobDataView& job, int code)
{
    const RecParDoc2* item = CoverModel.Item(code);
    if (!item || !IsCoverItemActive(*item))
        return;
    QString value, label;
    CoverItemText(job, code, false, value);
    CoverItemText(job, code, true, label);
    DrawCoverItem(c, *item, value, label, CoverItemDefaultAlignment(code));
}

// Draws rows 1..CoverRowCount in five code groups, then the constants, then header codes 601 to
// 600+CoverHeaderCount. For example, row 3 draws codes 103, 203, 303, 403 and 503 in that order.
void DrawCoverItems(Canvas& c)
{
    // One job for the whole page, read once.
    CoverJob cover;
    const JobDataView& job = cover.View();
    // Multi-line texts are prepared once, with the model's character limit, before any item reads
    // them.
    PrepareCoverMultiLineTexts(job, CoverModel.MaxMultiLineChars);
    for (int row = 1; row <= CoverRowCount; ++row)
        for (int base = 100; base <= 500; base += 100)
            DrawCodedItem(c, job, base + row);
    for (int i = 0; i < CoverConstantCount; ++i) {
        const RecParDoc2& item = CoverModel.Constants[i];
        if (!IsCoverItemActive(item))
            continue;
        QString value;
        // Header tags in the constant text are expanded. The text draws left-aligned by default
        // and has no label.
        ExpandHeaderTags(CoverModel.ConstantTexts[i], value);
        DrawCoverItem(c, item, value, QString(), CoverAlignment::Left);
    }
    for (int code = 601; code <= 600 + CoverHeaderCount; ++code)
        DrawCodedItem(c, job, code);
}

// Corners are offset by dx,dy, converted to device units and ordered so that x1<=x2 and y1<=y2
// before any drawing call.
void DrawCoverShape(Canvas& c, const CoverShape& s, double dx, double dy)
{
    int x1 = CoverDeviceX(s.x1 + dx), x2 = CoverDeviceX(s.x2 + dx);
    int y1 = CoverDeviceY(s.y1 + dy), y2 = CoverDeviceY(s.y2 + dy);
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    auto corner = [&] {
        // The corner radius is a quarter of the shorter side, halved for PDF: a 200 by 100 box
        // gives min(50,25)=25, or 12 on PDF.
        int r = qMin(RoundHalfEvenInt((x2 - x1) / 4.0), RoundHalfEvenInt((y2 - y1) / 4.0));
        return CoverOutput.Target == CoverOutputTarget::Pdf ? r / 2 : r;
    };
    // Fills with the shape's colour, then puts back a clear brush so later outlines stay unfilled.
    auto filled = [&](auto draw) {
        c.SetBrushColour(s.FillColour < 0 ? 0 : s.FillColour);
        c.SetBrushClear(false);
        draw();
        c.SetBrushColour(0xffffff);
        c.SetBrushClear(true);
    };
    // Kind 1 is a rectangle outline, 2 a line, 3 a rounded outline, 4 an ellipse, 5 a filled
    // rectangle and 6 a filled rounded rectangle. Other kinds draw nothing.
    switch (s.Kind) {
    case 1:
        c.SetBrushClear(true);
        c.Rectangle(x1, y1, x2, y2);
        break;
    case 2:
        c.Line(x1, y1, x2, y2);
        break;
    case 3: {
        const int r = corner();
        c.SetBrushClear(true);
        c.RoundRect(x1, y1, x2, y2, r, r);
        break;
    }
    case 4:
        c.SetBrushClear(true);
        c.Ellipse(x1, y1, x2, y2);
        break;
    case 5:
        filled([&] { c.Rectangle(x1, y1, x2, y2); });
        break;
    case 6: {
        const int r = corner();
        filled([&] { c.RoundRect(x1, y1, x2, y2, r, r); });
        break;
    }
    }
}

void DrawCoverShapes(Canvas& c)
{
    for (const CoverShape& s : CoverModel.Shapes) {
        // Shapes with no kind, a non-positive far corner or no thickness are skipped. The pen is
        // set for each shape before it is drawn.
        if (s.Kind <= 0 || s.x2 <= 0 || s.y2 <= 0 || s.Thickness <= 0)
            continue;
        SetCoverPen(c, s.LineColour, s.Thickness);
        DrawCoverShape(c, s, 0, 0);
    }
}

void DrawCoverImage(Canvas& c, double dx, double dy, int n)
{
    // n counts from 1. image is a non-const reference, so the x2/y2 computed below are written
    // back into the model and reused on later draws.
    CoverImage& image = CoverModel.Images[n - 1];
    if (!image.Insert || IsBlank(image.FileName))
        return;
    // On paper, an image whose base name contains "FACSIMILE" in any letter case is skipped; the
    // preview still shows it.
    if (OnPaper() && SafeBaseName(image.FileName).toUpper().contains(QStringLiteral("FACSIMILE")))
        return;
    const QString path = ResolveCoverImageFile(image.FileName);
    if (path.isEmpty()) {
        ReportError(QStringLiteral("File immagine \"") + image.FileName + QStringLiteral("\" non trovato"));
        return;
    }
    const QImage bitmap = LoadCoverImage(path);
    // With neither far corner given, the image is made 15 units taller than y1.
    if (image.x2 < 1 && image.y2 < 1)
        image.y2 = image.y1 + 15;
    if (!bitmap.isNull()) {
        // A missing width comes from the height, keeping the bitmap's proportions: a 400x200
        // bitmap with y1=10 and y2=25 gets x2 = x1 + 15*400/200 = x1 + 30.
        if (image.x2 < 1)
            image.x2 = RoundHalfEvenInt(double(bitmap.width()) * (image.y2 - image.y1) / bitmap.height()) + image.x1;
        if (image.y2 < 1)
            image.y2 = RoundHalfEvenInt(double(bitmap.height()) * (image.x2 - image.x1) / bitmap.width()) + image.y1;
    } else {
        // Without a bitmap there are no proportions: the missing image keeps a square frame.
        if (image.x2 < 1)
            image.x2 = image.x1 + (image.y2 - image.y1);
        if (image.y2 < 1)
            image.y2 = image.y1 + (image.x2 - image.x1);
    }
    const int left = CoverDeviceX(image.x1 + dx), top = CoverDeviceY(image.y1 + dy);
    const int right = CoverDeviceX(image.x2 + dx), bottom = CoverDeviceY(image.y2 + dy);
    // An unreadable image leaves only a one-pixel frame drawn with pen colour 0.
    if (bitmap.isNull()) {
        c.SetPenWidth(1);
        c.SetPenColour(0);
        c.SetBrushClear(true);
        c.Rectangle(left, top, right, bottom);
        return;
    }
    const int boxW = right - left, boxH = bottom - top;
    QRect target(left, top, boxW, boxH);
    // Fits the bitmap in the box, keeping its proportions; without either centring flag it is
    // stretched to fill the box. A 300x100 box and a 200x200 bitmap give 1.5 > 0.5, so w =
    // 200*100/200 = 100 and h = 100; centring horizontally moves it right by trunc(200/2) = 100.
    if (image.CentreHorizontally || image.CentreVertically) {
        int w = boxW, h = boxH;
        if (double(boxW) / bitmap.width() > double(boxH) / bitmap.height())
            w = int(std::trunc(double(bitmap.width()) * boxH / bitmap.height()));
        else
            h = int(std::trunc(double(bitmap.height()) * boxW / bitmap.width()));
        const int moveX = image.CentreHorizontally ? int(std::trunc((boxW - w) / 2.0)) : 0;
        const int moveY = image.CentreVertically ? int(std::trunc((boxH - h) / 2.0)) : 0;
        target = QRect(left + moveX, top + moveY, w, h);
    }
    // The platform's stretched copy serves the device-independent copy and the stretch-draw alike.
    c.StretchDraw(target, bitmap);
    // The frame surrounds the whole box, not the fitted target.
    if (DrawItemFrames) {
        c.SetFontColour(0);
        c.SetPenWidth(1);
        c.SetBrushClear(true);
        c.Rectangle(left, top, right, bottom);
    }
}

// The footer always uses Arial at 6 points, style 0 and colour 0; its place and width come from
// CoverFooterPosition.
void DrawCoverFooter(Canvas& c)
{
    const CoverFooterPlace place = CoverFooterPosition();
    DrawCoverText(c, CoverFooterText, place.Centred ? CoverAlignment::Centre : CoverAlignment::Left,
                  QStringLiteral("Arial"), 0, 6, 0, place.Width, place.Y, place.X);
}

// Draws the sheet outline from the origin, using the horizontal scale for width and the vertical
// scale for height. The loop adds six one-pixel lines below and to the right, starting 6 units in
// from the origin, as a shadow six pixels deep.
void DrawPreviewSheet(Canvas& c)
{
    const int o = CoverOutput.Origin;
    const int right = o + DeviceLength(CoverModel.SheetWidth);
    const int bottom = o + RoundHalfEvenInt(CoverOutput.EffectiveSheetHeight * CoverOutput.ScaleY);
    c.SetBrushClear(true);
    c.Rectangle(o, o, right, bottom);
    c.SetPenColour(0);
    c.SetPenWidth(1);
    for (int i = 0; i < 6; ++i) {
        c.Line(o + 6, bottom + i, right + i, bottom + i);
        c.Line(right + i, o + 6, right + i, bottom + i);
    }
}

bool DrawCoverBody(Canvas& c)
{
    // The transform must come first, because every device coordinate depends on the scales and
    // origin it sets.
    SetupCoverTransform(c);
    SetCoverFont(c, QStringLiteral("Arial"), 0, SpreadsheetFontSize, 0);
    c.SetBrushColour(0xffffff);
    c.SetBrushClear(true);
    if (CoverOutput.Target == CoverOutputTarget::Preview) {
        c.SetPenColour(8421504);
        c.SetPenWidth(1);
        DrawPreviewSheet(c);
    }
    c.SetFontStyle(0);
    c.SetFontColour(0);
    c.SetPenColour(0);
    for (int n = 1; n <= CoverImageCount; ++n)
        DrawCoverImage(c, 0, 0, n);
    DrawCoverShapes(c);
    DrawCoverItems(c);
    DrawCoverFooter(c);
    // Returns false when the canvas reports a failure during drawing.
    return !c.Failed();
}

} // namespace

// Clears the model and the output state, and resets the title, both multi-line lists, both flags
// and the footer text. It also forgets the printer job canvas.
void ResetCoverState()
{
    ResetCoverModel();
    CoverOutput = TCoverOutputState();
    CoverTitle = QStringLiteral("Titolo Elaborato");
    CoverContractingBodyLines.clear();
    CoverWorksDescriptionLines.clear();
    DrawItemFrames = false;
    ThickPreviewPens = false;
    CoverFooterText = DefaultCoverFooterText;
    printerJobCanvas = nullptr;
}

void SetCoverPrinterCanvas(Canvas* canvas)
{
    printerJobCanvas = canvas;
}

// Origin plus (left margin + x) times scale: LeftSpace 20, x 10, ScaleX 10 and origin 0 give 300.
int CoverDeviceX(double x)
{
    return CoverOutput.Origin + DeviceRound((CoverModel.LeftSpace + x) * CoverOutput.ScaleX);
}

int CoverDeviceY(double y)
{
    return CoverOutput.Origin + DeviceRound((CoverModel.InitialSpace + y) * CoverOutput.ScaleY);
}

// Always leaves the caption empty.
void CoverPreviewCaption(QString& text)
{
    text.clear();
}

void SetupCoverTransform(const Canvas& canvas)
{
    // The width is at least 1, so the divisions below never divide by zero.
    const double width = qMax(1, CoverModel.SheetWidth);
    CoverOutput.EffectiveSheetHeight = CoverModel.EffectiveSheetHeight();
    switch (CoverOutput.Target) {
    case CoverOutputTarget::Preview:
        // On the preview, the sheet spans 98% of the page width and uses the same scale
        // vertically, 3 pixels in from the corner. A 1000-pixel page with a 200-wide sheet gives
        // 4.9.
        CoverOutput.ScaleX = canvas.PageWidth() * 0.98 / width;
        CoverOutput.ScaleY = CoverOutput.ScaleX;
        CoverOutput.Origin = 3;
        break;
    case CoverOutputTarget::Printer:
        CoverOutput.ScaleX = canvas.PageWidth() / width;
        // The printer stretches width and height separately to the page when a sheet height above
        // 1 is given; otherwise both use the width scale.
        CoverOutput.ScaleY =
            CoverModel.SheetHeight > 1 ? canvas.PageHeight() / double(CoverModel.SheetHeight) : CoverOutput.ScaleX;
        CoverOutput.Origin = 0;
        break;
    case CoverOutputTarget::Pdf:
        // PDF uses a fixed 10 device units per model unit.
        CoverOutput.ScaleX = CoverOutput.ScaleY = 10;
        CoverOutput.Origin = 0;
        break;
    }
}

CoverFooterPlace CoverFooterPosition()
{
    const TCoverModel& m = CoverModel;
    const double sheetHeight = m.EffectiveSheetHeight();
    CoverFooterPlace place;
    double x = 0, y = 0;
    // Unless the footer was placed by hand, its y starts at the lowest bottom edge of any shape
    // that has a thickness.
    if (!m.FooterPlaced)
        for (const CoverShape& s : m.Shapes)
            if (s.Thickness > 0)
                y = qMax(y, s.y2);
    const double limit = sheetHeight * 0.975;
    // The stored footer position is used when the footer was placed by hand, or when no shape
    // gives a usable y (0, or beyond 97.5% of the sheet height).
    if (m.FooterPlaced || y <= 0 || y > limit) {
        x = m.FooterX;
        y = m.FooterY;
    }
    // If y is still unusable, it falls to 285/297 of the sheet height; then it moves down by
    // 2/297. A 297-high sheet with no shapes and FooterY 0 ends at 287.
    if (y <= 0 || y > limit)
        y = sheetHeight * 285 / 297;
    y += sheetHeight * 2 / 297;
    // A positive x gives a left-aligned footer whose width is the rest of the sheet, clamped to
    // 60..99999. Otherwise the footer is centred from x=1 across 18.6/21 of the sheet width, which
    // is 186 on a 210-wide sheet.
    if (x > 0) {
        place.Width = Clamp(RoundHalfEvenInt(m.SheetWidth - x), 60, 99999);
    } else {
        x = 1;
        place.Centred = true;
        place.Width = m.SheetWidth * 18.6 / 21;
    }
    place.X = x;
    place.Y = y;
    return place;
}

// Draws on the caller's canvas and never opens or closes a document.
bool DrawCoverPage(Canvas& canvas, CoverOutputTarget target)
{
    CoverOutput.Target = target;
    return DrawCoverBody(canvas);
}

QSize CoverPreviewBitmapSize(int sheetWidth, int sheetHeight, int screenWidth)
{
    // The width takes 92% of the screen for a 210-wide sheet. The height keeps the sheet's
    // proportions, or 297/210 when the height is under 2, and both grow by 2%. A 1000-pixel screen
    // and a 210x297 sheet give d=920 and f=1301, so the bitmap is 938 by 1327.
    const double d = screenWidth * 0.92 * qMax(1, sheetWidth) / 210.0;
    const double rd = std::nearbyint(d);
    double f =
        sheetHeight < 2 ? std::nearbyint(rd * 297.0 / 210.0) : std::nearbyint(rd * sheetHeight / qMax(1, sheetWidth));
    // f is zero only when the rounded height vanishes; the bitmap then falls back to a square.
    if (f == 0)
        f = rd;
    double w = std::nearbyint(rd * 1.02), h = std::nearbyint(f * 1.02);
    // A huge sheet keeps the bitmap within bounds: the whole sheet at a smaller scale (a sheet too
    // narrow or too low for that keeps one pixel on its short side).
    const double bound = double(CoverPreviewPixelBound);
    if (w * h > bound) {
        // Both sides shrink by the same factor sqrt(bound/area), so the area stays within the
        // bound and the proportions are kept.
        const double shrink = std::sqrt(bound / (w * h));
        w = std::floor(w * shrink);
        h = std::floor(h * shrink);
        if (w < 1)
            w = 1, h = std::min(h, bound);
        if (h < 1)
            h = 1, w = std::min(w, bound);
    }
    return QSize(int(qMax(1.0, w)), int(qMax(1.0, h)));
}

void PrepareCoverPreviewBitmap()
{
    const QSize size = CoverPreviewBitmapSize(CoverModel.SheetWidth, CoverModel.SheetHeight, ScreenWidthCapped());
    SharedPreviewBitmap.reset();
    // A fresh bitmap is filled white. If allocation fails the image is null and left unfilled, and
    // OutputCover then reports an error.
    SharedPreviewBitmap = std::make_unique<QImage>(size, QImage::Format_RGB32);
    if (!SharedPreviewBitmap->isNull())
        SharedPreviewBitmap->fill(Qt::white);
}

bool OutputCover(bool insideOpenJob)
{
    Canvas* c = nullptr;
    std::unique_ptr<Canvas> own;
    // A document is opened and closed here only for paper output outside an open job; the preview
    // never opens one.
    const bool openHere = OnPaper() && !insideOpenJob;
    switch (CoverOutput.Target) {
    case CoverOutputTarget::Preview:
        if (!SharedPreviewBitmap || SharedPreviewBitmap->isNull()) {
            ReportError(QStringLiteral("Errore durante la stampa"));
            return false;
        }
        {
            const double scale = SharedPreviewBitmap->width() * 0.98 / qMax(1, CoverModel.SheetWidth);
            // The preview canvas draws onto the shared bitmap, with the preview scale multiplied
            // by 25.4.
            own = std::make_unique<ImageCanvas>(*SharedPreviewBitmap, SharedPreviewBitmap->width(),
                                                SharedPreviewBitmap->height(), scale * 25.4);
        }
        c = own.get();
        break;
    case CoverOutputTarget::Printer:
        if (insideOpenJob) {
            c = printerJobCanvas;
        } else {
            // Outside an open job, a printer canvas owned here is created on the report printer.
            own = std::make_unique<PrinterCanvas>(reportdialogs::ReportPrinter());
            c = own.get();
        }
        break;
    case CoverOutputTarget::Pdf:
        // Starts a PDF document only outside an open job; drawing always goes on the PDF unit's
        // document canvas.
        if (!insideOpenJob)
            PdfBoxUnit().BeginDoc();
        c = PdfBoxUnit().DocCanvas();
        break;
    }
    bool ok = c != nullptr;
    // Only a printer canvas made here needs BeginDocument, because a PDF document was begun above.
    if (ok && openHere && CoverOutput.Target == CoverOutputTarget::Printer)
        ok = c->BeginDocument();
    if (ok)
        ok = DrawCoverBody(*c);
    if (ok && openHere)
        ok = CoverOutput.Target == CoverOutputTarget::Pdf ? PdfBoxUnit().EndDoc() : c->EndDocument();
    // On any failure, aborts the PDF document or the printer canvas, then reports a single error.
    if (!ok) {
        if (CoverOutput.Target == CoverOutputTarget::Pdf)
            PdfBoxUnit().Abort();
        else if (CoverOutput.Target == CoverOutputTarget::Printer && c)
            c->Abort();
        ReportError(QStringLiteral("Errore durante la stampa"));
    }
    return ok;
}

void ProduceCover(const QString& modelName, const QString& title, bool preview, bool insideOpenJob, bool reportErrors,
                  bool toPdf)
{
    // A blank title prints as the default title.
    CoverTitle = IsBlank(title) ? QStringLiteral("Titolo Elaborato") : title;
    if (IsBlank(modelName)) {
        if (reportErrors)
            ReportError(QStringLiteral("File parametri copertine non definito"));
        return;
    }
    // The target is chosen before loading, because the model file to try depends on it.
    CoverOutput.Target = preview ? CoverOutputTarget::Preview
                         : toPdf ? CoverOutputTarget::Pdf
                                 : CoverOutputTarget::Printer;
    CoverModel.SheetWidth = 0;
    const QString name = SafeBaseName(modelName);
    CoverOutput.ModelFolder = ProgramFolder();
    // For PDF, a model named with "_PDF" is tried first. The plain model loads only when that
    // leaves no sheet size.
    if (CoverOutput.Target == CoverOutputTarget::Pdf)
        LoadCoverModel(
            ResolveCaseInsensitive(MakeFilePath(ProgramFolder(), name + QStringLiteral("_PDF"), CoverModelExtension)));
    if (!CoverModel.HasSheetSize())
        LoadCoverModel(ResolveCaseInsensitive(MakeFilePath(ProgramFolder(), name, CoverModelExtension)));
    if (CoverModel.HasSheetSize()) {
        WaitCursor wait;
        if (CoverOutput.Target == CoverOutputTarget::Preview) {
            PrepareCoverPreviewBitmap();
            OutputCover(false);
        } else {
            // The output file and portrait orientation are set only when a new PDF document
            // starts.
            if (CoverOutput.Target == CoverOutputTarget::Pdf && !insideOpenJob) {
                PdfBoxUnit().FileName = PdfOutputFile;
                PdfBoxUnit().Landscape = false;
            }
            OutputCover(insideOpenJob);
        }
    } else if (reportErrors) {
        ReportError(QStringLiteral("Parametri foglio non definiti (") + name + QLatin1Char(')'));
    }
}

// Accepts only a plain file name or an absolute path, and returns empty otherwise. A plain name is
// looked up in the model folder first, then the program folder; a relative path with folders is
// rejected. The resolved file must be a regular file whose canonical path lies outside /dev, /proc
// and /sys.
QString ResolveCoverImageFile(const QString& name)
{
    const QString stored = TrimBlanks(name);
    if (stored.isEmpty())
        return QString();
    const QString native = NativePath(stored);
    // Network shares and device files are never read, whatever a model names.
    if (native.startsWith(QStringLiteral("//")) || stored.startsWith(QStringLiteral("\\\\")))
        return QString();
    auto acceptable = [](const QString& path) {
        const QFileInfo info(path);
        const QString canonical = info.canonicalFilePath();
        if (canonical.isEmpty() || !QFileInfo(canonical).isFile())
            return false;
        for (const char* device : {"/dev/", "/proc/", "/sys/"})
            if (canonical.startsWith(QLatin1String(device)))
                return false;
        return true;
    };
    if (!native.contains(QLatin1Char('/'))) {
        QStringList folders;
        if (!CoverOutput.ModelFolder.isEmpty())
            folders << CoverOutput.ModelFolder;
        folders << ProgramFolder();
        for (const QString& folder : folders) {
            const QString path = ResolveCaseInsensitive(CombinePath(folder, native));
            if (acceptable(path))
                return path;
        }
        return QString();
    }
    if (!QFileInfo(native).isAbsolute())
        return QString();
    const QString path = ResolveCaseInsensitive(native);
    return acceptable(path) ? path : QString();
}

QImage LoadCoverImage(const QString& path)
{
    const QFileInfo info(path);
    // Files that are missing, empty or beyond the byte limit are rejected before decoding.
    if (!info.isFile() || info.size() <= 0 || info.size() > CoverImageByteLimit)
        return QImage();
    QImageReader reader(path);
    const QSize size = reader.size();
    // Dimensions read from the header reject an oversized image before it is decoded. They are
    // checked again after reading, because the header may give no size.
    if (size.isValid() && (size.width() > CoverImageSideLimit || size.height() > CoverImageSideLimit))
        return QImage();
    QImage image;
    if (!reader.read(&image) || image.width() <= 0 || image.height() <= 0 || image.width() > CoverImageSideLimit ||
        image.height() > CoverImageSideLimit)
        return QImage();
    return image;
}
