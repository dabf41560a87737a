/*
 * Draws report text, lines, shapes and images through a QPainter while keeping the font, pen and
 * brush state itself, so that state can be set while no painter is attached and is applied
 * whenever Attach brings one. Each drawing call first records an operation with the full current
 * state and page (only when a recorder log is set), then paints only when Drawing() holds. Widths
 * and heights are measured with QFontMetricsF on the metrics device, cached for up to eight fonts,
 * and scaled by scaleX_ and scaleY_ into page units. Subclasses choose the target: an image, a
 * bitmap fetched and painted call by call, a printer, a PDF built in memory and then saved
 * atomically, a measure-only device, or a recording with no painter at all.
 */
#include "platform/canvas.h"

#include "platform/atomicsave.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <array>
#include <cmath>

// Colours are 0x00BBGGRR integers with red in the low byte: 0x0000FF is red and 0xFF0000 is blue.
QColor ColourFromBgr(qint32 bgr)
{
    const quint32 c = quint32(bgr);
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

qint32 BgrFromColour(const QColor& colour)
{
    // The inverse of ColourFromBgr, so a colour survives the round trip, with alpha dropped.
    return qint32(colour.red() + 256 * colour.green() + 65536 * colour.blue());
}

QString CanvasFontFamily(const QString& name)
{
    // Case and surrounding spaces are ignored when matching, but an unmatched name is returned
    // exactly as given.
    const QString key = name.trimmed().toLower();
    if (key == QLatin1String("arial"))
        return QStringLiteral("Liberation Sans");
    if (key == QLatin1String("times new roman"))
        return QStringLiteral("Liberation Serif");
    if (key == QLatin1String("courier new"))
        return QStringLiteral("Liberation Mono");
    return name;
}

QFont MakeCanvasFont(const QString& name, int style, double pointSize)
{
    QFont font(CanvasFontFamily(name));
    // A size of zero or less becomes 1 point, so every font has a usable size.
    font.setPointSizeF(pointSize > 0 ? pointSize : 1);
    // Style is a bit set: CanvasBold, CanvasItalic and CanvasUnderline may combine.
    font.setBold(style & CanvasBold);
    font.setItalic(style & CanvasItalic);
    font.setUnderline(style & CanvasUnderline);
    // Kerning and hinting would make widths depend on the device beyond its resolution.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

Canvas::Canvas(Target target, int pageWidth, int pageHeight)
    : target_(target), pageWidth_(pageWidth), pageHeight_(pageHeight)
{
}

Canvas::~Canvas() = default;

void Canvas::Attach(QPainter* painter, const QPaintDevice* metrics, double scaleX, double scaleY)
{
    painter_ = painter;
    // Widths measured at one device's resolution do not hold on another, so a new metrics device
    // drops the cached measures. Reattaching the same device keeps them, which BitmapCanvas relies
    // on when it attaches once per drawing call.
    if (metrics != metrics_) {
        measures_.clear();
        current_ = nullptr;
    }
    metrics_ = metrics;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    // A newly begun painter starts from default state, so the stored font, pen and brush are
    // pushed onto it here.
    if (painter_) {
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, true);
        ApplyFont();
        ApplyPen();
        ApplyBrush();
    }
}

bool Canvas::BeginDocument()
{
    return !failed_;
}

bool Canvas::NewPage()
{
    if (failed_)
        return false;
    CountPage();
    return true;
}

void Canvas::CountPage()
{
    // The break is recorded before the count moves, so the NewPage op carries the number of the
    // page that ends and later ops carry the new number.
    CanvasOp op;
    op.kind = CanvasOp::NewPage;
    Record(op);
    ++page_;
}

bool Canvas::EndDocument()
{
    return !failed_;
}

void Canvas::Abort()
{
    // Once failed, every later paint, page and document call returns false; nothing clears the
    // flag.
    failed_ = true;
}

bool Canvas::BeginPaint()
{
    return Drawing();
}

void Canvas::EndPaint() {}

bool Canvas::Drawing() const
{
    return painter_ && !failed_ && painter_->isActive();
}

QFont Canvas::CurrentFont() const
{
    return MakeCanvasFont(fontName_, fontStyle_, fontSize_);
}

void Canvas::ApplyFont()
{
    // current_ is cleared even when nothing is being drawn, so the next Metrics() call finds the
    // measures of the new font.
    current_ = nullptr;
    if (!Drawing())
        return;
    painter_->setFont(CurrentFont());
}

void Canvas::ApplyPen()
{
    if (!Drawing())
        return;
    // The width is at least 1. Flat caps and mitred joins keep line ends at their exact endpoints,
    // and a pen that is not solid draws dotted.
    QPen pen(ColourFromBgr(penColour_));
    pen.setWidth(qMax(1, penWidth_));
    pen.setStyle(penSolid_ ? Qt::SolidLine : Qt::DotLine);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter_->setPen(pen);
}

void Canvas::ApplyBrush()
{
    if (!Drawing())
        return;
    if (brushClear_)
        painter_->setBrush(Qt::NoBrush);
    else
        painter_->setBrush(ColourFromBgr(brushColour_));
}

void Canvas::SetFont(const QString& name, int style, int size, qint32 colour)
{
    SetFontName(name);
    SetFontStyle(style);
    SetFontSize(size);
    SetFontColour(colour);
}

void Canvas::SetFontName(const QString& name)
{
    // An empty name is ignored, and an unchanged one skips ApplyFont so the current measures stay
    // selected.
    if (name.isEmpty() || name == fontName_)
        return;
    fontName_ = name;
    ApplyFont();
}

void Canvas::SetFontStyle(int style)
{
    // Clamped to the three style bits: 9 becomes 7 and -1 becomes 0.
    style = qBound(0, style, 7);
    if (style == fontStyle_)
        return;
    fontStyle_ = style;
    ApplyFont();
}

void Canvas::SetFontSize(int size)
{
    if (size < 1 || size == fontSize_)
        return;
    fontSize_ = size;
    ApplyFont();
}

void Canvas::SetFontColour(qint32 colour)
{
    // A negative colour becomes 0, which is black. The font colour is never set on the painter;
    // each text call applies it at draw time.
    fontColour_ = qMax(0, colour);
}

void Canvas::SetPenColour(qint32 colour)
{
    penColour_ = qMax(0, colour);
    ApplyPen();
}

void Canvas::SetPenWidth(int width)
{
    penWidth_ = qMax(1, width);
    ApplyPen();
}

void Canvas::SetPenSolid(bool solid)
{
    penSolid_ = solid;
    ApplyPen();
}

void Canvas::SetBrushColour(qint32 colour)
{
    brushColour_ = qMax(0, colour);
    // Choosing a brush colour also turns the clear brush off.
    brushClear_ = false;
    ApplyBrush();
}

void Canvas::SetBrushClear(bool clear)
{
    brushClear_ = clear;
    ApplyBrush();
}

// Cached metrics for one font (name, style, size) on the metrics device, with per-character
// advances for codes below 256 and a one-entry memory of the last whole text measured.
struct Canvas::FontMeasures
{
    FontMeasures(const QString& name, int style, int size, const QFont& font, const QPaintDevice* device)
        : name(name), style(style), size(size), metrics(font, const_cast<QPaintDevice*>(device))
    {
        charAdvance.fill(-1);
    }
    QString name;
    int style;
    int size;
    QFontMetricsF metrics;
    // The characters of the first 256 codes as measured alone (negative until asked for).
    std::array<qreal, 256> charAdvance;
    QString lastText;
    qreal lastAdvance = 0;
};

namespace {
// A report switches between a handful of fonts: its text, its descriptions, its title, and a
// size or two smaller for notes.
constexpr size_t KeptFonts = 8;
} // namespace

// current_ stays on the matching measures until the font or device changes. A new font evicts the
// one created earliest once eight are kept. Without a metrics device this returns null, and
// callers then report zero widths.
const QFontMetricsF* Canvas::Metrics() const
{
    if (!metrics_)
        return nullptr;
    if (!current_) {
        for (const auto& m : measures_)
            if (m->size == fontSize_ && m->style == fontStyle_ && m->name == fontName_)
                current_ = m.get();
        if (!current_) {
            if (measures_.size() >= KeptFonts)
                measures_.erase(measures_.begin());
            measures_.push_back(
                std::make_unique<FontMeasures>(fontName_, fontStyle_, fontSize_, CurrentFont(), metrics_));
            current_ = measures_.back().get();
        }
    }
    return &current_->metrics;
}

qreal Canvas::Advance(const QString& text) const
{
    const QFontMetricsF* fm = Metrics();
    if (!fm)
        return 0;
    // Callers often measure the same text twice in a row, for example TextWidthUpTo and then
    // TextWidth, and the second call costs nothing. The result is in device units, not yet scaled.
    if (text != current_->lastText) {
        current_->lastAdvance = fm->horizontalAdvance(text);
        current_->lastText = text;
    }
    return current_->lastAdvance;
}

qreal Canvas::CharAdvance(QChar ch) const
{
    const QFontMetricsF* fm = Metrics();
    if (!fm)
        return 0;
    if (ch.unicode() >= current_->charAdvance.size())
        return fm->horizontalAdvance(ch);
    qreal& advance = current_->charAdvance[ch.unicode()];
    // A negative entry marks a character not yet measured; each of the first 256 codes is measured
    // alone once.
    if (advance < 0)
        advance = fm->horizontalAdvance(QString(ch));
    return advance;
}

// Sums the advances of single characters, which ignore any shaping between them, so the result is
// only a guess for FittingLength and TextWidthUpTo to check. For example, with width 10, scale 1
// and 3 units per character, the sum reaches 12 >= 10.5 at the fourth character, so the result is
// 3.
int Canvas::EstimatedFit(const QString& text, int width) const
{
    if (!Metrics())
        return int(text.size());
    // A width rounds above `width` from half a unit beyond it.
    const qreal wider = width + 0.5;
    const auto& known = current_->charAdvance;
    qreal advance = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text[i].unicode();
        advance += code < known.size() && known[code] >= 0 ? known[code] : CharAdvance(text[i]);
        if (advance * scaleX_ >= wider)
            return int(i);
    }
    return int(text.size());
}

int Canvas::TextWidth(const QString& text) const
{
    // Rounded to the nearest page unit, the rounding every fit test here compares against.
    return int(std::lround(Advance(text) * scaleX_));
}

namespace {
// Texts up to this length are measured whole: probing their starts would cost more.
constexpr int ShortTextLength = 64;
} // namespace

// Gives the exact width when the text fits within limit; otherwise it gives some width above
// limit, possibly that of a prefix, so the result only says whether the text fits. Prefixes of 64,
// 128, 256 and so on are probed. For a 300-character text whose first 128 characters already pass
// limit, the width of those 128 is returned.
int Canvas::TextWidthUpTo(const QString& text, int limit) const
{
    const int length = int(text.size());
    // A text that seems to fit is measured whole first; when it does not, the probes below give
    // the same answer as ever.
    int whole = -1;
    if (EstimatedFit(text, limit) == length) {
        whole = TextWidth(text);
        if (whole <= limit)
            return whole;
    }
    for (int probe = ShortTextLength; probe < length; probe *= 2) {
        const int width = TextWidth(text.left(probe));
        if (width > limit)
            return width;
    }
    return whole >= 0 ? whole : TextWidth(text);
}

// Gives the longest prefix whose TextWidth stays within width, assuming widths grow with length; a
// negative width gives 0. For example, with length 20 and a fitting guess of 6, probes at 7, 9 and
// 13 find 13 too long, and halving between 9 and 13 then settles the answer.
int Canvas::FittingLength(const QString& text, int width) const
{
    const int length = int(text.size());
    if (width < 0)
        return 0;
    // fits: a length known to fit; tooLong: one known not to. Steps that double away from the
    // guess find the two, then halving closes them up.
    const int guess = EstimatedFit(text, width);
    int fits = 0;
    int tooLong = guess;
    if (TextWidth(text.left(guess)) <= width) {
        fits = guess;
        tooLong = length + 1;
        for (int step = 1; fits < length; step *= 2) {
            const int probe = std::min(length, fits + step);
            if (TextWidth(text.left(probe)) > width) {
                tooLong = probe;
                break;
            }
            fits = probe;
        }
        if (fits == length)
            return length;
    } else {
        // From a guess that is too long, steps of 1, 2, 4 and so on go down. The loop never probes
        // length 0, so when no probe fits, fits stays 0 and the halving searches between 0 and the
        // shortest failure.
        for (int step = 1; tooLong - step > 0; step *= 2) {
            const int probe = tooLong - step;
            if (TextWidth(text.left(probe)) <= width) {
                fits = probe;
                break;
            }
            tooLong = probe;
        }
    }
    while (tooLong - fits > 1) {
        const int middle = fits + (tooLong - fits) / 2;
        if (TextWidth(text.left(middle)) <= width)
            fits = middle;
        else
            tooLong = middle;
    }
    return fits;
}

// Gives the smallest n from 1 to most for which the text followed by n spaces rounds wider than
// limit. It gives most when no smaller n does, even if most spaces still fit; it gives 1 when most
// is at most 1, and most when there are no metrics.
int Canvas::SpacesToExceed(const QString& text, int limit, int most) const
{
    const QFontMetricsF* fm = Metrics();
    if (most <= 1)
        return 1;
    if (!fm)
        return most;
    // Advances are whole 64ths of a device pixel, so base + n * step is the advance of the text
    // with n more spaces to the last bit, rounded as TextWidth rounds it; the space is measured
    // alone, as it adds the same wherever it stands.
    const qreal base = Advance(text);
    const qreal step = CharAdvance(QLatin1Char(' '));
    const auto wider = [&](int n) { return std::lround((base + n * step) * scaleX_) > limit; };
    // A space of no width, or a scale that is not positive or is NaN, leaves nothing to solve for,
    // so only one space is tested.
    if (!(step > 0) || !(scaleX_ > 0))
        return wider(1) ? 1 : most;
    // Solves (base + n * step) * scale = limit + 0.5 for n, then the loops step to the exact
    // boundary. For example, base 100, step 5, scale 1 and limit 120 give a guess of 4.1, so n
    // starts at 4; 120 is not above 120, so n rises to 5, where 125 is.
    const double guess = ((limit + 0.5) / scaleX_ - base) / step;
    int n = guess >= most ? most : guess <= 1 ? 1 : int(guess);
    while (n > 1 && wider(n - 1))
        --n;
    while (n < most && !wider(n))
        ++n;
    return n;
}

int Canvas::TextHeight(const QString&) const
{
    const QFontMetricsF* fm = Metrics();
    // The text is ignored: every line of the font has the same height, ascent plus descent, scaled
    // vertically.
    return fm ? int(std::lround((fm->ascent() + fm->descent()) * scaleY_)) : 0;
}

void Canvas::Record(CanvasOp op)
{
    if (!log_)
        return;
    // Each op carries the whole drawing state, so any single entry of the log can be read without
    // replaying the ones before it.
    op.page = page_;
    op.fontName = fontName_;
    op.fontStyle = fontStyle_;
    op.fontSize = fontSize_;
    op.fontColour = fontColour_;
    op.penColour = penColour_;
    op.penWidth = penWidth_;
    op.penSolid = penSolid_;
    op.brushClear = brushClear_;
    op.brushColour = brushColour_;
    log_->push_back(std::move(op));
}

void Canvas::TextOut(int x, int y, const QString& text)
{
    // Recorded even when nothing is painted, so measuring and recording canvases log the same
    // texts.
    CanvasOp op;
    op.kind = CanvasOp::Text;
    op.p1 = QPoint(x, y);
    op.text = text;
    Record(op);
    if (!BeginPaint())
        return;
    painter_->save();
    painter_->setPen(ColourFromBgr(fontColour_));
    // y is the top of the text; the baseline is lowered by the ascent measured on the painter's
    // own device and scaled. save and restore keep the font colour from replacing the line pen.
    const QFontMetricsF fm(painter_->font(), painter_->device());
    painter_->drawText(QPointF(x, y + fm.ascent() * scaleY_), text);
    painter_->restore();
    EndPaint();
}

void Canvas::TextRect(const QRect& clip, int x, int y, const QString& text)
{
    CanvasOp op;
    op.kind = CanvasOp::ClippedText;
    op.rect = clip;
    op.p1 = QPoint(x, y);
    op.text = text;
    Record(op);
    if (!BeginPaint())
        return;
    painter_->save();
    painter_->setClipRect(clip);
    painter_->setPen(ColourFromBgr(fontColour_));
    const QFontMetricsF fm(painter_->font(), painter_->device());
    // What lies past the box is never seen: a long text is drawn up to a margin beyond it only.
    QString shown = text;
    // Only texts longer than 64 characters are cut. With clip.right() at 199 and x at 100, visible
    // is 100, and the text is cut to what fits in 150 units plus two line heights, with 2 more
    // characters kept for one straddling the edge.
    if (text.size() > ShortTextLength) {
        const int visible = clip.right() + 1 - x;
        shown.truncate(FittingLength(text, visible + visible / 2 + 2 * TextHeight(text)) + 2);
    }
    painter_->drawText(QPointF(x, y + fm.ascent() * scaleY_), shown);
    painter_->restore();
    EndPaint();
}

void Canvas::TextInBox(const QRect& box, const QString& text, int hAlign, int vAlign)
{
    CanvasOp op;
    op.kind = CanvasOp::BoxText;
    op.rect = box;
    op.text = text;
    op.hAlign = hAlign;
    op.vAlign = vAlign;
    Record(op);
    if (!BeginPaint())
        return;
    // Any other value falls back to left alignment horizontally and to centring vertically.
    int flags = hAlign == CanvasAlignRight    ? Qt::AlignRight
                : hAlign == CanvasAlignCentre ? Qt::AlignHCenter
                                              : Qt::AlignLeft;
    flags |= vAlign == CanvasAlignTop ? Qt::AlignTop : vAlign == CanvasAlignBottom ? Qt::AlignBottom : Qt::AlignVCenter;
    painter_->save();
    painter_->setClipRect(box);
    painter_->setPen(ColourFromBgr(fontColour_));
    // TextSingleLine keeps line breaks in the text from wrapping it inside the box.
    painter_->drawText(box, flags | Qt::TextSingleLine, text);
    painter_->restore();
    EndPaint();
}

void Canvas::MoveTo(int x, int y)
{
    pos_ = QPoint(x, y);
}

void Canvas::LineTo(int x, int y)
{
    // Draws from the current position and moves it to the end point, so LineTo calls chain into a
    // polyline.
    Line(pos_.x(), pos_.y(), x, y);
    pos_ = QPoint(x, y);
}

void Canvas::Line(int x1, int y1, int x2, int y2)
{
    CanvasOp op;
    op.kind = CanvasOp::Line;
    op.p1 = QPoint(x1, y1);
    op.p2 = QPoint(x2, y2);
    Record(op);
    // The position moves even when nothing is painted, so later LineTo calls start from the same
    // point on every canvas.
    pos_ = QPoint(x2, y2);
    if (BeginPaint()) {
        painter_->drawLine(x1, y1, x2, y2);
        EndPaint();
    }
}

namespace {
// Accepts the corners in any order and makes the far edges exclusive: (10, 10, 20, 30) becomes a
// QRect from (10, 10) to (19, 29), 10 wide and 20 high.
QRect ShapeRect(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(qMin(x1, x2), qMin(y1, y2)), QPoint(qMax(x1, x2) - 1, qMax(y1, y2) - 1));
}
} // namespace

void Canvas::Rectangle(int x1, int y1, int x2, int y2)
{
    CanvasOp op;
    op.kind = CanvasOp::Rectangle;
    op.rect = ShapeRect(x1, y1, x2, y2);
    Record(op);
    if (BeginPaint()) {
        painter_->drawRect(op.rect);
        EndPaint();
    }
}

void Canvas::RoundRect(int x1, int y1, int x2, int y2, int rx, int ry)
{
    CanvasOp op;
    op.kind = CanvasOp::RoundRect;
    op.rect = ShapeRect(x1, y1, x2, y2);
    op.radius = QSize(rx, ry);
    Record(op);
    if (BeginPaint()) {
        // rx and ry are full corner sizes; Qt takes radii, hence the halving.
        painter_->drawRoundedRect(op.rect, rx / 2.0, ry / 2.0);
        EndPaint();
    }
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2)
{
    CanvasOp op;
    op.kind = CanvasOp::Ellipse;
    op.rect = ShapeRect(x1, y1, x2, y2);
    Record(op);
    if (BeginPaint()) {
        painter_->drawEllipse(op.rect);
        EndPaint();
    }
}

void Canvas::StretchDraw(const QRect& rect, const QImage& image)
{
    CanvasOp op;
    op.kind = CanvasOp::Image;
    op.rect = rect;
    // Only the rectangle is recorded, not the image itself.
    Record(op);
    if (!image.isNull() && BeginPaint()) {
        painter_->drawImage(rect, image);
        EndPaint();
    }
}

// ---- preview bitmap ----

ImageCanvas::ImageCanvas(QImage& image, int pageWidth, int pageHeight, double dotsPerInch)
    : Canvas(Target::Preview, pageWidth, pageHeight)
{
    // 0.0254 metres per inch converts the resolution: 96 dots per inch give 3780 dots per metre.
    // Setting it on the image makes the text measures follow that resolution.
    const int dpm = int(std::lround(dotsPerInch / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    own_ = std::make_unique<QPainter>();
    // A null image or a painter that cannot begin leaves the canvas failed with no painter
    // attached, so every drawing call only records.
    if (image.isNull() || !own_->begin(&image)) {
        SetFailed();
        return;
    }
    Attach(own_.get(), &image, 1, 1);
}

ImageCanvas::~ImageCanvas()
{
    if (own_ && own_->isActive())
        own_->end();
}

// ---- a bitmap painted call by call ----

BitmapCanvas::BitmapCanvas(std::function<QImage*()> source, int pageWidth, int pageHeight, double dotsPerInch)
    : Canvas(Target::Preview, pageWidth, pageHeight), source_(std::move(source)),
      reference_(1, 1, QImage::Format_RGB32), dotsPerMeter_(int(std::lround(dotsPerInch / 0.0254)))
{
    // A 1x1 image at the same resolution stands in as the metrics device. Because Attach always
    // gets this same pointer, the font measures survive every drawing call even when the source
    // hands out a different image.
    reference_.setDotsPerMeterX(dotsPerMeter_);
    reference_.setDotsPerMeterY(dotsPerMeter_);
    Attach(nullptr, &reference_, 1, 1);
}

BitmapCanvas::~BitmapCanvas() = default;

bool BitmapCanvas::BeginPaint()
{
    // Each drawing call fetches the current image from source_, opens a painter on it for that
    // call only, and EndPaint closes it again. The image may therefore change between calls, and a
    // null source or image skips the drawing.
    QImage* image = source_ ? source_() : nullptr;
    if (!image || image->isNull() || Failed())
        return false;
    image->setDotsPerMeterX(dotsPerMeter_);
    image->setDotsPerMeterY(dotsPerMeter_);
    if (!paint_.begin(image))
        return false;
    Attach(&paint_, &reference_, 1, 1);
    return true;
}

void BitmapCanvas::EndPaint()
{
    // Attaching with no painter but the same reference keeps the measures cached while nothing is
    // drawn.
    paint_.end();
    Attach(nullptr, &reference_, 1, 1);
}

// ---- printer ----

PrinterCanvas::PrinterCanvas(QPrinter& printer)
    : Canvas(Target::Printer, printer.width(), printer.height()), printer_(printer)
{
    // Before the job starts, text is measured on the printer itself, so the widths match the
    // printed page.
    Attach(nullptr, &printer_, 1, 1);
}

PrinterCanvas::~PrinterCanvas()
{
    // A job still open when the canvas is destroyed is aborted, not finished.
    if (open_)
        Abort();
}

bool PrinterCanvas::BeginDocument()
{
    if (Failed())
        return false;
    // Beginning the painter starts the job and its first page; NewPage adds each later one.
    own_ = std::make_unique<QPainter>();
    if (!own_->begin(&printer_)) {
        SetFailed();
        return false;
    }
    open_ = true;
    Attach(own_.get(), &printer_, 1, 1);
    return true;
}

bool PrinterCanvas::NewPage()
{
    if (Failed() || !open_)
        return false;
    if (!printer_.newPage()) {
        SetFailed();
        return false;
    }
    CountPage();
    return true;
}

bool PrinterCanvas::EndDocument()
{
    if (!open_)
        return false;
    open_ = false;
    // Success needs the painter to end cleanly, no earlier failure and a printer not in its error
    // state.
    const bool ok = own_->end() && !Failed() && printer_.printerState() != QPrinter::Error;
    Attach(nullptr, &printer_, 1, 1);
    if (!ok)
        SetFailed();
    return ok;
}

void PrinterCanvas::Abort()
{
    // Failed is set even when no job is open, so later calls on this canvas keep returning false.
    SetFailed();
    if (!open_)
        return;
    open_ = false;
    printer_.abort();
    if (own_->isActive())
        own_->end();
    Attach(nullptr, &printer_, 1, 1);
    // A job printed to a file must not leave half a document behind.
    if (!printer_.outputFileName().isEmpty())
        QFile::remove(printer_.outputFileName());
}

// ---- PDF ----

namespace {
constexpr int PdfPortraitWidth = 2100;
constexpr int PdfPortraitHeight = 2970;
} // namespace

// Page units are 2100 by 2970 in portrait and swapped in landscape. The scale factors convert
// measures in writer pixels to those units.
PdfCanvas::PdfCanvas(const QString& fileName, bool landscape)
    : Canvas(Target::Pdf, landscape ? PdfPortraitHeight : PdfPortraitWidth,
             landscape ? PdfPortraitWidth : PdfPortraitHeight),
      fileName_(fileName)
{
    // The PDF is built in memory and saved to fileName_ only at EndDocument, so a failed or
    // aborted export leaves any existing file untouched.
    file_ = std::make_unique<QBuffer>();
    writer_ = std::make_unique<QPdfWriter>(file_.get());
    writer_->setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
    writer_->setCreator(QStringLiteral("Vemo 8"));
    // 254 dots per inch are ten per millimetre: the writer's pixels nearly match the page units.
    writer_->setResolution(254);
    writer_->setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    const int w = writer_->width();
    const int h = writer_->height();
    Attach(nullptr, writer_.get(), w > 0 ? double(PageWidth()) / w : 1, h > 0 ? double(PageHeight()) / h : 1);
}

PdfCanvas::~PdfCanvas()
{
    if (open_)
        Abort();
    // The painter is released before the writer it paints on, and both before the buffer they
    // write into.
    own_.reset();
    writer_.reset();
}

void PdfCanvas::MapPage()
{
    // The window is in page units and the viewport in writer pixels, so drawing coordinates map
    // onto the page; this is set at the start and after every new page.
    own_->setWindow(0, 0, PageWidth(), PageHeight());
    own_->setViewport(0, 0, writer_->width(), writer_->height());
}

bool PdfCanvas::BeginDocument()
{
    if (Failed())
        return false;
    // A missing folder fails the export at the start rather than after the whole document has been
    // drawn.
    if (fileName_.isEmpty() || !QFileInfo(fileName_).absoluteDir().exists() || !file_->open(QIODevice::WriteOnly)) {
        SetFailed();
        return false;
    }
    own_ = std::make_unique<QPainter>();
    if (!own_->begin(writer_.get())) {
        file_->close();
        SetFailed();
        return false;
    }
    open_ = true;
    MapPage();
    const int w = writer_->width();
    const int h = writer_->height();
    Attach(own_.get(), writer_.get(), w > 0 ? double(PageWidth()) / w : 1, h > 0 ? double(PageHeight()) / h : 1);
    return true;
}

bool PdfCanvas::NewPage()
{
    if (Failed() || !open_)
        return false;
    if (!writer_->newPage()) {
        SetFailed();
        return false;
    }
    MapPage();
    CountPage();
    return true;
}

bool PdfCanvas::EndDocument()
{
    if (!open_)
        return false;
    open_ = false;
    bool ok = own_->end() && !Failed();
    file_->close();
    if (ok)
        ok = SaveFileAtomically(fileName_, file_->data());
    // The buffer is emptied whether or not the save worked, releasing the document's memory.
    file_->setData(QByteArray());
    if (!ok)
        SetFailed();
    return ok;
}

void PdfCanvas::Abort()
{
    SetFailed();
    if (!open_)
        return;
    open_ = false;
    if (own_->isActive())
        own_->end();
    file_->close();
    // Nothing has been written to disk, so dropping the buffer discards the document entirely.
    file_->setData(QByteArray());
}

// ---- measuring and recording ----

MeasureCanvas::MeasureCanvas(const QPaintDevice& device, int pageWidth, int pageHeight)
    : Canvas(Target::Measure, pageWidth, pageHeight)
{
    // With no painter attached, calls only measure, and only record if a recorder is set.
    Attach(nullptr, &device, 1, 1);
}

RecordingCanvas::RecordingCanvas(int pageWidth, int pageHeight, double dotsPerInch)
    : Canvas(Target::Recording, pageWidth, pageHeight), reference_(1, 1, QImage::Format_RGB32)
{
    // The 1x1 reference image carries the chosen resolution for text measures. SetRecorder(&ops_)
    // logs every call, and nothing is ever painted.
    const int dpm = int(std::lround(dotsPerInch / 0.0254));
    reference_.setDotsPerMeterX(dpm);
    reference_.setDotsPerMeterY(dpm);
    Attach(nullptr, &reference_, 1, 1);
    SetRecorder(&ops_);
}

bool RecordingCanvas::NewPage()
{
    return Canvas::NewPage();
}

QStringList RecordingCanvas::Texts(int page) const
{
    QStringList texts;
    // A page of 0 or less gives the texts of every page, in drawing order.
    for (const CanvasOp& op : ops_)
        if ((op.kind == CanvasOp::Text || op.kind == CanvasOp::ClippedText || op.kind == CanvasOp::BoxText) &&
            (page <= 0 || op.page == page))
            texts << op.text;
    return texts;
}
