#pragma once
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QPrinter;
class QPdfWriter;
class QBuffer;

// Colours as the files keep them: red + 256 x green + 65536 x blue.
QColor ColourFromBgr(qint32 bgr);
qint32 BgrFromColour(const QColor& colour);

// Font style codes: bits 1 bold, 2 italic, 4 underline (0 normal, 3 bold and italic).
enum CanvasFontStyleBits { CanvasBold = 1, CanvasItalic = 2, CanvasUnderline = 4 };
// "Arial", "Times New Roman" and "Courier New" become their metric-compatible Liberation faces.
QString CanvasFontFamily(const QString& name);
QFont MakeCanvasFont(const QString& name, int style, double pointSize);

enum CanvasHAlign { CanvasAlignLeft = 0, CanvasAlignRight = 1, CanvasAlignCentre = 2 };
enum CanvasVAlign { CanvasAlignTop = 0, CanvasAlignMiddle = 1, CanvasAlignBottom = 2 };

// One call made on a canvas, as a recording keeps it (coordinates in the canvas's units).
struct CanvasOp
{
    enum Kind { Text, ClippedText, BoxText, Line, Rectangle, RoundRect, Ellipse, Image, NewPage };
    Kind kind = Text;
    int page = 1;  // 1-based page of the document the call was made on
    QPoint p1, p2; // text origin / line ends
    QRect rect;    // clip box, text box or shape bounds
    QSize radius;  // rounded rectangles
    QString text;
    QString fontName;
    int fontStyle = 0;
    int fontSize = 0;
    qint32 fontColour = 0;
    qint32 penColour = 0;
    int penWidth = 1;
    bool penSolid = true;
    bool brushClear = false;
    qint32 brushColour = 0xffffff;
    int hAlign = 0;
    int vAlign = 0;
};

// One drawing interface for every output: the preview bitmap, the printer, a PDF document, a
// measuring pass that draws nothing, and a recording that keeps every call. Coordinates are
// the target's own units: pixels of the bitmap or of the printer page, tenths of a millimetre
// in a PDF. Fonts are sized in points and measured on the target device, so widths and page
// breaks are those of the output itself.
class Canvas
{
public:
    enum class Target { Preview, Printer, Pdf, Measure, Recording };

    virtual ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Target TargetKind() const { return target_; }
    // The size of one page in canvas units.
    int PageWidth() const { return pageWidth_; }
    int PageHeight() const { return pageHeight_; }
    int PageNumber() const { return page_; }
    // True once a document operation failed; every later drawing call is ignored.
    bool Failed() const { return failed_; }

    // Document: a preview, a measuring pass and a recording need none of these.
    virtual bool BeginDocument();
    virtual bool NewPage();
    virtual bool EndDocument();
    virtual void Abort();

    // Font; a property is applied only when it differs.
    void SetFont(const QString& name, int style, int size, qint32 colour);
    void SetFontName(const QString& name);
    void SetFontStyle(int style);
    void SetFontSize(int size);
    void SetFontColour(qint32 colour);
    QString FontName() const { return fontName_; }
    int FontStyle() const { return fontStyle_; }
    int FontSize() const { return fontSize_; }
    qint32 FontColour() const { return fontColour_; }

    // Pen and brush. The brush starts white and solid, as the platform's did.
    void SetPenColour(qint32 colour);
    void SetPenWidth(int width);
    void SetPenSolid(bool solid);
    qint32 PenColour() const { return penColour_; }
    void SetBrushColour(qint32 colour);
    void SetBrushClear(bool clear);

    // Measuring in canvas units (height: ascent + descent of the font).
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;
    // Fitting a text to a width at a cost that follows the width, not the text's length: cells
    // may hold thousands of characters, and every engine that cuts, wraps or shrinks text by
    // its width goes through these. Widths grow with the length of a start of the text, so
    // both search on the length from the short end, starting where the advances of the
    // characters one by one, added up, say the width is reached: the width of a start itself
    // wherever the font does not join characters, so most searches measure a start or two.
    // The width of the text when it is at most `limit`; otherwise some width above `limit`.
    int TextWidthUpTo(const QString& text, int limit) const;
    // The length of the longest start of the text no wider than `width`.
    int FittingLength(const QString& text, int width) const;
    // The fewest spaces, 1 to `most`, that set between the words of the text make it wider than
    // `limit` (`most` when none do). A space widens a text by the same advance wherever it joins
    // another, so the text is measured once whatever the answer.
    int SpacesToExceed(const QString& text, int limit, int most) const;

    // Text whose top-left corner is at (x, y); clipped to a box; or placed in a box by alignment.
    void TextOut(int x, int y, const QString& text);
    void TextRect(const QRect& clip, int x, int y, const QString& text);
    void TextInBox(const QRect& box, const QString& text, int hAlign, int vAlign);

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Line(int x1, int y1, int x2, int y2);
    // Shapes from (x1, y1) to (x2, y2), the far corner excluded; outline by the pen, inside by the brush.
    void Rectangle(int x1, int y1, int x2, int y2);
    void RoundRect(int x1, int y1, int x2, int y2, int rx, int ry);
    void Ellipse(int x1, int y1, int x2, int y2);
    void StretchDraw(const QRect& rect, const QImage& image);

    // Any canvas can also keep its calls (for tests); the log is the caller's.
    void SetRecorder(std::vector<CanvasOp>* log) { log_ = log; }

protected:
    Canvas(Target target, int pageWidth, int pageHeight);
    // The painter in use while drawing (none for measuring and recording) and the device that
    // measures text; scale converts device pixels to canvas units.
    void Attach(QPainter* painter, const QPaintDevice* metrics, double scaleX, double scaleY);
    void SetFailed() { failed_ = true; }
    void CountPage();
    void ApplyFont();
    void ApplyPen();
    void ApplyBrush();
    QFont CurrentFont() const;
    // The metrics of the current font on the measuring device (none without a device).
    const QFontMetricsF* Metrics() const;
    bool Drawing() const;
    void Record(CanvasOp op);
    // Around every drawing call: a canvas may open its painter only for the call.
    virtual bool BeginPaint();
    virtual void EndPaint();

    QPainter* painter_ = nullptr;

private:
    struct FontMeasures;
    // The advance of a text in device units; the last text measured in a font is remembered,
    // as a text is often measured twice in a row (its width, then the spaces it takes).
    qreal Advance(const QString& text) const;
    qreal CharAdvance(QChar ch) const;
    // The longest start of the text whose characters' advances, added up, are no wider than width.
    int EstimatedFit(const QString& text, int width) const;

    Target target_;
    int pageWidth_;
    int pageHeight_;
    int page_ = 1;
    bool failed_ = false;
    const QPaintDevice* metrics_ = nullptr;
    // What measuring has learnt of the few fonts a report switches between, on the measuring
    // device (dropped when the device changes); current_ is the current font's, found again
    // after a font change.
    mutable std::vector<std::unique_ptr<FontMeasures>> measures_;
    mutable FontMeasures* current_ = nullptr;
    double scaleX_ = 1;
    double scaleY_ = 1;
    QString fontName_ = QStringLiteral("Arial");
    int fontStyle_ = 0;
    int fontSize_ = 10;
    qint32 fontColour_ = 0;
    qint32 penColour_ = 0;
    int penWidth_ = 1;
    bool penSolid_ = true;
    qint32 brushColour_ = 0xffffff;
    bool brushClear_ = false;
    QPoint pos_;
    std::vector<CanvasOp>* log_ = nullptr;
};

// The preview bitmap; fonts scale by the resolution given (pixels per inch of paper).
// pageHeight is one page of a bitmap that may hold several stacked pages.
class ImageCanvas : public Canvas
{
public:
    ImageCanvas(QImage& image, int pageWidth, int pageHeight, double dotsPerInch);
    ~ImageCanvas() override;

private:
    std::unique_ptr<QPainter> own_;
};

// A bitmap that may be replaced or freed between calls (the shared preview bitmap): the
// painter is opened on the current image for each call only; text is measured on a bitmap
// of the same resolution.
class BitmapCanvas : public Canvas
{
public:
    BitmapCanvas(std::function<QImage*()> source, int pageWidth, int pageHeight, double dotsPerInch);
    ~BitmapCanvas() override;

protected:
    bool BeginPaint() override;
    void EndPaint() override;

private:
    std::function<QImage*()> source_;
    QImage reference_;
    int dotsPerMeter_;
    QPainter paint_;
};

// A printer job: the printer's page in its own pixels.
class PrinterCanvas : public Canvas
{
public:
    explicit PrinterCanvas(QPrinter& printer);
    ~PrinterCanvas() override;
    bool BeginDocument() override;
    bool NewPage() override;
    bool EndDocument() override;
    void Abort() override;

private:
    QPrinter& printer_;
    std::unique_ptr<QPainter> own_;
    bool open_ = false;
};

// A PDF document on an A4 page of tenths of a millimetre (2100 x 2970 portrait, 2970 x 2100
// landscape), mapped onto the writer's own device size. The document is written in memory and
// saved whole through the atomic save when it ends, so the file appears only when the document
// ends without failure; a failed or aborted document leaves no file and keeps an older file of
// that name as it was. A document cannot begin in a folder that does not exist.
class PdfCanvas : public Canvas
{
public:
    PdfCanvas(const QString& fileName, bool landscape);
    ~PdfCanvas() override;
    bool BeginDocument() override;
    bool NewPage() override;
    bool EndDocument() override;
    void Abort() override;
    QString FileName() const { return fileName_; }

private:
    void MapPage();
    QString fileName_;
    std::unique_ptr<QBuffer> file_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> own_;
    bool open_ = false;
};

// Measures like the given device and draws nothing.
class MeasureCanvas : public Canvas
{
public:
    MeasureCanvas(const QPaintDevice& device, int pageWidth, int pageHeight);
};

// Keeps every call in Ops(); measures on a bitmap of the given resolution.
class RecordingCanvas : public Canvas
{
public:
    RecordingCanvas(int pageWidth, int pageHeight, double dotsPerInch = 96);
    const std::vector<CanvasOp>& Ops() const { return ops_; }
    bool NewPage() override;
    // The texts drawn, in order (of one page when page > 0).
    QStringList Texts(int page = 0) const;

private:
    QImage reference_;
    std::vector<CanvasOp> ops_;
};
