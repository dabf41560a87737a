/*
 * Lays out and draws a tabular report (optional header notes, a grid of rows and an optional
 * footer) onto a canvas for a screen preview bitmap, a printer or a PDF. It also reads and writes
 * the one-value-per-line files that hold the report's settings and configuration. A Drawer is
 * built for each output run: Run sets the page size from the orientation, Start derives the scale
 * and printable area, then header notes, table pages and footer pages are placed, each block sized
 * by FitBlock against printableBottom_ and split by BreakPage. Positions are kept in millimetres
 * and turned into device units only by DevX and DevY, while column widths and text heights are
 * measured on a fixed ten-dots-per-millimetre image. The preview runs twice: a measuring pass
 * counts pages, then the bitmap is sized, shrunk to a pixel bound and drawn.
 */
#include "reports/graphicgridreport.h"

#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "platform/canvas.h"
#include "platform/textfile.h"
#include "platform/winfs.h"
#include "reports/sheetcanvas.h"

#include <QFontMetricsF>
#include <QPrinter>
#include <cmath>

// The global settings object; the functions below work on the options they are given instead.
TGridReportSettings GridReportSettings;

namespace {

const QString SettingsMarker = QStringLiteral("Vesione291203");
// Written as the last line of a configuration, after 120 empty lines; ReadGridReportConfigLines
// never reads that far.
const QString ConfigMarker = QStringLiteral("ScNfilVx9Ukj");
// Largest preview bitmap, in pixels (width times height), that GridReportPreviewBitmapSize allows
// before it drops pages and then zoom.
constexpr qint64 PreviewPixelBound = 4000000;
// Columns beyond this count are left out of the width computation and so out of the table.
constexpr int MaxPrintColumns = 101;

// ---- device-independent measuring: a bitmap of ten dots per millimetre ----

const QImage& ReferenceDevice()
{
    // 10000 dots per metre is ten per millimetre, so a font metric read on this image is in tenths
    // of a millimetre; the image is built once, on first use.
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(10000);
        i.setDotsPerMeterY(10000);
        return i;
    }();
    return image;
}

// ---- file lines ----

QString FontLineStyle(int style)
{
    return QString::number(style);
}

// Four lines per font (name, style, size, colour), in the order ReadFont reads them back.
void WriteFont(QStringList& lines, const GridReportFont& font)
{
    lines << TrimPrintable(font.Name) << FontLineStyle(font.Style) << QString::number(font.Size)
          << QString::number(font.Colour);
}

// A line past the end reads as empty, so a short file hands empty text to the parser instead of
// going out of range.
QString LineAt(const QStringList& lines, int index)
{
    return index < lines.size() ? lines.at(index) : QString();
}

// bad is passed on to ParseInteger; callers collect it over every field and report once.
int IntAt(const QStringList& lines, int index, bool& bad)
{
    return ParseInteger(LineAt(lines, index), bad);
}

void ReadFont(const QStringList& lines, int index, GridReportFont& font, bool& bad)
{
    // An empty name falls back to Arial and a style outside 1-7 falls back to 0; size and colour
    // are kept as parsed.
    font.Name = TrimPrintable(LineAt(lines, index));
    if (font.Name.isEmpty())
        font.Name = QStringLiteral("Arial");
    font.Style = IntAt(lines, index + 1, bad);
    if (font.Style < 1 || font.Style > 7)
        font.Style = 0;
    font.Size = IntAt(lines, index + 2, bad);
    font.Colour = IntAt(lines, index + 3, bad);
}

QString Flag(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// ---- one drawing run ----

struct Fit
{
    // Result of FitBlock: cut when the whole requested block would pass printableBottom_; fits
    // when at least row first still fits; bottom is the block's lower edge in mm; h is the current
    // text height in mm; last is the last row placed (first - 1 when none is).
    bool cut = false;
    bool fits = false;
    double bottom = 0;
    double h = 0;
    int last = 0;
};

// Draws one report on one canvas. Devices 2, 7 and 9 only measure (no text), while 1, 6 and 8 draw
// shapes. Device 1 is the preview image, with page frames and its pages stacked down one bitmap; 6
// is a printer and 8 a PDF. y_ is the running vertical position in millimetres below the top
// margin of the current page.
class Drawer
{
public:
    // The default is written back into the caller's options when the interline is zero, negative
    // or NaN, since the negated test also catches NaN; o_ refers to the same options, so every
    // later step sees it.
    Drawer(int device, Canvas& canvas, GridReportInput& input, bool insideOpenJob)
        : device_(device), c_(canvas), in_(input), o_(input.Options), insideOpenJob_(insideOpenJob)
    {
        // Rows of no height would never fill a page.
        if (!(input.Options.Settings.Interline > 0))
            input.Options.Settings.Interline = 1.05;
    }
    bool Run(int* pageCount);

private:
    bool Measuring() const { return device_ == 2 || device_ == 7 || device_ == 9; }
    bool Shapes() const { return device_ == 1 || device_ == 6 || device_ == 8; }
    // A job the caller began (after a cover page, say) is the caller's to end.
    bool OwnsDocument() const { return (device_ == 6 || device_ == 8) && !insideOpenJob_; }
    // Millimetres to device units, margins added: with LeftMargin 10, x 5 and scaleX_ 4, DevX
    // gives 60. DevY also adds pageOffset_, which only the preview advances, by one page height
    // per page.
    int DevX(double x) const { return RoundHalfEvenInt((o_.Settings.LeftMargin + x) * scaleX_); }
    int DevY(double y) const { return RoundHalfEvenInt((o_.Settings.TopMargin + y + pageOffset_) * scaleY_); }

    void Rect(double x1, double y1, double x2, double y2);
    void LineMm(double x1, double y1, double x2, double y2);
    void SetStyle(int style);
    void SetSize(int size);
    void SetColour(qint32 colour);
    void SetName(const QString& name);
    void PutFont(const GridReportFont& font);
    void SetTableFont(int delta);
    double TextHeightMm() const;
    void Text(const QString& text, int alignment, const QString& name, double x, double y, double width, int style,
              int size, qint32 colour);
    void PageFrame();
    void Start();
    void BreakPage(double newY);
    Fit FitBlock(bool frame, double extra, int first, int last);
    void HeaderNotes();
    Fit Table(int& first);
    void Mark();
    Fit Footer(int& first);

    int device_;
    Canvas& c_;
    GridReportInput& in_;
    const GridReportOptions& o_;
    bool insideOpenJob_ = false;
    double pageW_ = 210, pageH_ = 297;
    double scaleX_ = 1, scaleY_ = 1;
    int printableWidth_ = 0, printableBottom_ = 0;
    double y_ = 0;
    double pageOffset_ = 0;
    int pages_ = 1;
    QString cName_;
    qint32 cColour_ = 0;
    int cStyle_ = 0;
    int cSize_ = 0;
    bool gridLines_ = true;
    bool freshPage_ = true;
    std::vector<double> x_;
};

void Drawer::Rect(double x1, double y1, double x2, double y2)
{
    if (Shapes())
        c_.Rectangle(DevX(x1), DevY(y1), DevX(x2), DevY(y2));
}

void Drawer::LineMm(double x1, double y1, double x2, double y2)
{
    if (Shapes())
        c_.Line(DevX(x1), DevY(y1), DevX(x2), DevY(y2));
}

// Every target gets the same font sizes, FontDelta included, so that it lays out alike.
void Drawer::SetStyle(int style)
{
    // The style is kept within 0-7; cStyle_ mirrors what the canvas holds, so Text can skip
    // changes that are not needed.
    cStyle_ = qBound(0, style, 7);
    c_.SetFontStyle(cStyle_);
}

void Drawer::SetSize(int size)
{
    // cSize_ keeps the requested size without FontDelta, so Text and TextHeightMm compare and
    // adjust base sizes; the canvas gets the size plus FontDelta, never below 1.
    cSize_ = size;
    c_.SetFontSize(qMax(1, size + o_.Settings.FontDelta));
}

void Drawer::SetColour(qint32 colour)
{
    // A negative colour is stored as 0, so cColour_ is -1 only after BreakPage sets it, which
    // makes Text send any colour it is given again.
    cColour_ = qMax(0, colour);
    c_.SetFontColour(cColour_);
}

void Drawer::SetName(const QString& name)
{
    cName_ = name;
    c_.SetFontName(name);
}

void Drawer::PutFont(const GridReportFont& font)
{
    SetName(font.Name);
    SetStyle(font.Style);
    SetSize(font.Size);
    SetColour(font.Colour);
}

// The table font, with its size moved by delta points.
void Drawer::SetTableFont(int delta)
{
    GridReportFont f = o_.TableFont;
    f.Size += delta;
    PutFont(f);
}

double Drawer::TextHeightMm() const
{
    // Height of the current font on the reference image, with the same Arial fallback and
    // FontDelta that the canvas gets.
    return GridReportTextHeightMm(cName_.isEmpty() ? QStringLiteral("Arial") : cName_, cStyle_,
                                  qMax(1, cSize_ + o_.Settings.FontDelta));
}

// Draws text vertically centred on y, within the column from x to x + width (all in mm). A
// negative style or colour, a size of 0 or an empty name keeps the current one. Nothing is drawn
// on measuring passes, for blank text, or when the width or y is under 1 mm.
void Drawer::Text(const QString& text, int alignment, const QString& name, double x, double y, double width, int style,
                  int size, qint32 colour)
{
    if (Measuring() || IsBlank(text) || width < 1 || y < 1)
        return;
    if (style >= 0 && style != cStyle_)
        SetStyle(style);
    if (size > 0 && size != cSize_)
        SetSize(size);
    if (colour >= 0 && colour != cColour_)
        SetColour(colour);
    if (!name.isEmpty() && name != cName_)
        SetName(name);
    const int left = DevX(x);
    const int w = RoundHalfEvenInt(width * scaleX_);
    const int right = left + w;
    const int centre = DevY(y);
    // The exact width matters only when the text fits: a wider one starts at the left edge.
    int m = c_.TextWidthUpTo(text, w);
    // With automatic reduction on, the size drops one point at a time until the text fits or the
    // size reaches half of itself, at least 5: 12 stops at 6, and 8 stops at 5. The reduced size
    // stays current, so header and footer lines, which pass cSize_, inherit it.
    if (AutoFontReduction && m > w) {
        const int floor = qMax(5, RoundHalfEvenInt(cSize_ / 2.0));
        do {
            SetSize(cSize_ - 1);
            m = c_.TextWidthUpTo(text, w);
        } while (m > w && cSize_ > floor);
    }
    const int h = c_.TextHeight(text);
    const int top = centre - h / 2;
    const int bottom = top + h;
    // The PDF canvas aligns the text itself, after cutting it down to the characters that fit in
    // w.
    if (device_ == 8) {
        const QString t = text.left(c_.FittingLength(text, w));
        if (!t.isEmpty())
            c_.TextInBox(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), t,
                         alignment == 0   ? CanvasAlignLeft
                         : alignment == 1 ? CanvasAlignRight
                                          : CanvasAlignCentre,
                         CanvasAlignMiddle);
        return;
    }
    // Other devices place the text by hand. With w 100 and m 40, left text starts 2 units in,
    // right text starts at right - 43 so it ends 3 units short, and centred text starts 30 in; the
    // pads shrink to whatever room is free.
    const int free = qMax(0, w - m);
    int start;
    if (alignment == 0 || m >= w)
        start = left + qMin(2, free);
    else if (alignment == 1)
        start = right - m - qMin(3, free);
    else
        start = left + free / 2;
    c_.TextRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), start, top, text);
}

// Preview only: a grey outline of the page from 1 mm in to its right edge, ending 9 mm above the
// page bottom, with a six-pixel black shadow along its bottom and right. The pen then goes back to
// the line colour for the table.
void Drawer::PageFrame()
{
    if (device_ != 1)
        return;
    const int left = RoundHalfEvenInt(1 * scaleX_);
    const int top = RoundHalfEvenInt((pageOffset_ + 1) * scaleY_);
    const int right = RoundHalfEvenInt(pageW_ * scaleX_) - 1;
    const int bottom = RoundHalfEvenInt((pageOffset_ + pageH_ - 9) * scaleY_);
    c_.SetPenColour(0x808080);
    c_.Rectangle(left, top, right, bottom);
    c_.SetPenColour(0);
    for (int i = 0; i <= 5; ++i) {
        c_.Line(left + 6, bottom + i, right + i, bottom + i);
        c_.Line(right + i, bottom + i, right + i, top + 6);
    }
    c_.SetPenColour(o_.Settings.LineColour);
}

void Drawer::Start()
{
    // Device units per millimetre; a page size of 0 gives a scale of 0 instead of a division by
    // zero.
    scaleX_ = pageW_ > 0 ? c_.PageWidth() / pageW_ : 0;
    scaleY_ = pageH_ > 0 ? c_.PageHeight() / pageH_ : 0;
    // The cached font is cleared; PutFont, which Run calls next, sets each attribute regardless.
    cName_.clear();
    cColour_ = 0;
    cStyle_ = 0;
    cSize_ = 0;
    y_ = 0;
    // Printable area in whole mm: A4 portrait with margins of 10 gives a width of 210 - 20 - 1 =
    // 189 and a bottom of 297 - 20 - 10 = 267.
    printableWidth_ = int(pageW_) - o_.Settings.LeftMargin - o_.Settings.RightMargin - 1;
    printableBottom_ = int(pageH_) - o_.Settings.TopMargin - o_.Settings.BottomMargin - 10;
    c_.SetPenColour(o_.Settings.LineColour);
    c_.SetPenSolid(true);
    // With RuleRow -3 the heading rule follows PrintGrid; with any other RuleRow it is always
    // drawn.
    gridLines_ = in_.RuleRow == -3 ? o_.PrintGrid : true;
}

void Drawer::BreakPage(double newY)
{
    // Moves to newY while it is still within the printable area; otherwise a page starts and y_
    // restarts at 0 on it, and newY itself is dropped.
    if (newY <= printableBottom_) {
        y_ = newY;
        return;
    }
    ++pages_;
    y_ = 0;
    freshPage_ = true;
    // The preview has one tall bitmap, so a new page lies one page height further down and is
    // framed again. Other canvases, the measuring one included, get NewPage, and pages_ counts
    // pages either way.
    if (device_ == 1) {
        pageOffset_ += pageH_;
        PageFrame();
    } else {
        c_.NewPage();
    }
    // Style and colour are forgotten for the new page; -1 makes the next non-negative colour be
    // sent again.
    cStyle_ = 0;
    cColour_ = -1;
    // Repeated header notes are followed by the table font, which the table rows expect to be
    // current.
    if (o_.HeaderEveryPage) {
        HeaderNotes();
        SetTableFont(0);
    }
}

// Tries to fit rows first..last below y_, each one step (text height times interline) tall, with
// extra steps of room on top of them; row l ends at y_ + (l - first + extra) * step.
Fit Drawer::FitBlock(bool frame, double extra, int first, int last)
{
    Fit f;
    f.h = TextHeightMm();
    const double step = f.h * o_.Settings.Interline;
    auto bottomOf = [&](int l) { return y_ + (l - first + extra) * step; };
    f.bottom = bottomOf(last);
    f.cut = f.bottom > printableBottom_;
    if (f.cut) {
        // Straight to the last row that fits, then settled by the same sum the rows are placed by.
        const int requested = last;
        // Example: y_ 0, bottom 267, step 5, extra 3.5, first 1 and last 100 give rows =
        // floor(53.4 - 3.5) = 49, so last = 50. Row 50 ends at 262.5 and row 51 would end at
        // 267.5, so 50 stands. With a step of 0, rows is -1 and nothing fits.
        const double rows = step > 0 ? std::floor((printableBottom_ - y_) / step - extra) : -1;
        last = int(std::min<double>(requested, std::max<double>(first - 1, first + rows)));
        while (last < requested && bottomOf(last + 1) <= printableBottom_)
            ++last;
        while (last >= first && bottomOf(last) > printableBottom_)
            --last;
        f.bottom = bottomOf(last);
    }
    f.last = last;
    // Nothing fits when last fell back to first - 1; the frame is drawn only around a block that
    // fits.
    f.fits = f.bottom <= printableBottom_ && last >= first;
    if (f.fits && frame)
        Rect(1, y_, printableWidth_, f.bottom);
    return f;
}

void Drawer::HeaderNotes()
{
    // With the header off, or with no header lines, y_ stays where it was.
    if (!o_.PrintHeader || in_.HeaderLines.isEmpty())
        return;
    PutFont(o_.HeaderFont);
    const double h = TextHeightMm();
    const double step = h * o_.Settings.Interline;
    // The block is the line count plus 0.3 steps tall, and its first line is centred 0.7 step
    // down; y_ then moves past it by BlockSpacing.
    const double bottom = y_ + (in_.HeaderLines.size() + 0.3) * step;
    if (o_.HeaderBorder)
        Rect(1, y_, printableWidth_, bottom);
    double textY = y_ + 0.7 * step;
    for (const QString& line : in_.HeaderLines) {
        Text(line, 0, QString(), 2, textY, printableWidth_ - 3, cStyle_, cSize_, cColour_);
        textY += step;
    }
    y_ = bottom + o_.Settings.BlockSpacing;
}

// Draws one page's share of the table from row first: a spaced-out title, the heading row 0, then
// the data rows up to the last that fits, and moves first past them. x_ holds every column's left
// edge plus the right edge. If nothing fits, nothing is drawn and first is unchanged.
Fit Drawer::Table(int& first)
{
    const GridRowsText& grid = in_.PrintGrid;
    const int columns = int(x_.size()) - 1;
    Fit f = FitBlock(true, 3.5, first, in_.LastRow);
    if (!f.fits)
        return f;
    freshPage_ = false;
    const double h = f.h;
    // Title and heading rows are 5% taller than data rows. The title rule lies 1.2 of them down
    // and the heading rule 2.2, the latter only with gridLines_.
    const double r1 = h * o_.Settings.Interline * 1.05;
    LineMm(1, y_ + 1.2 * r1, printableWidth_, y_ + 1.2 * r1);
    if (gridLines_)
        LineMm(1, y_ + 2.2 * r1, printableWidth_, y_ + 2.2 * r1);
    Text(SpaceOutLetters(in_.Title, QStringLiteral(" ")), 2, QString(), 2, y_ + 0.5 * r1, printableWidth_ - 2.5, 1,
         o_.TableFont.Size + 1, -1);
    // Moves y_ to below the title; the block was already checked to fit, so this never breaks the
    // page.
    BreakPage(y_ + 1.2 * r1);
    // Separators are drawn only between columns, from below the title to the block's bottom; the
    // outer edges come from the frame.
    for (int c = 1; c < columns; ++c)
        LineMm(x_[size_t(c)], y_, x_[size_t(c)], f.bottom);
    auto cell = [&grid](int col, int row) {
        return row < grid.size() && col < grid.at(row).size() ? grid.at(row).at(col) : QString();
    };
    // An 'S' in AlignmentMask aligns the column left; any other letter, or a mask too short to
    // reach the column, aligns it right.
    auto align = [this](int col) {
        return col < in_.AlignmentMask.size() && in_.AlignmentMask.at(col) == QLatin1Char('S') ? 0 : 1;
    };
    double centre = y_ + 0.5 * r1;
    // Row 0 is the heading, drawn in style 1 and two points smaller when grid lines are on.
    for (int c = 0; c < columns; ++c)
        Text(cell(c, 0), align(c), QString(), x_[size_t(c)] + 0.5, centre, x_[size_t(c) + 1] - x_[size_t(c)] - 0.9, 1,
             o_.TableFont.Size - (gridLines_ ? 2 : 0), -1);
    const double r2 = h * o_.Settings.Interline;
    for (int row = first; row <= f.last; ++row) {
        centre += r2;
        for (int c = 0; c < columns; ++c)
            Text(cell(c, row), align(c), QString(), x_[size_t(c)] + 0.5, centre,
                 x_[size_t(c) + 1] - x_[size_t(c)] - 0.9, o_.TableFont.Style, o_.TableFont.Size, -1);
        // A rule goes under RuleRow, and with PrintGrid under every row but the last on the page,
        // which the frame closes.
        if (row == in_.RuleRow || (o_.PrintGrid && row != f.last))
            LineMm(x_.front(), centre + r2 / 2, x_.back(), centre + r2 / 2);
    }
    first = f.last + 1;
    return f;
}

void Drawer::Mark()
{
    // Leaves a gap of 1.1 text heights of a 7-point Arial between the table and the footer; that
    // font stays current until Footer sets its own.
    GridReportFont mark{QStringLiteral("Arial"), 0, 7, 255};
    PutFont(mark);
    const double h = TextHeightMm();
    Text(QString(), 0, QString(), 1, y_ + 0.01 * h, printableWidth_ - 2.5, -1, 0, -1);
    y_ += 1.1 * h;
}

Fit Drawer::Footer(int& first)
{
    // Footer lines are indexed from 0 and FitBlock's last is used as an end one past the last
    // line, so lines first..last-1 are drawn and first becomes last.
    PutFont(o_.FooterFont);
    const int count = int(in_.FooterLines.size());
    // FitBlock is given count as last, with 1.1 steps of room: three lines starting from 0 need y_
    // + 4.1 steps.
    Fit f = FitBlock(false, 1.1, first, count);
    // The block holds lines first..last-1: something fits only when last lies beyond first,
    // and only then is its frame drawn (no empty box at the foot of a page).
    f.fits = f.fits && f.last > first;
    if (!f.fits)
        return f;
    if (o_.FooterBorder)
        Rect(1, y_, printableWidth_, f.bottom);
    freshPage_ = false;
    const double step = f.h * o_.Settings.Interline;
    // The first line is centred 0.75 text height down.
    double textY = y_ + 0.75 * f.h;
    for (int i = first; i < f.last; ++i) {
        Text(in_.FooterLines.at(i), 0, QString(), 2, textY, printableWidth_ - 2.5, cStyle_, cSize_, cColour_);
        textY += step;
    }
    first = f.last;
    return f;
}

bool Drawer::Run(int* pageCount)
{
    bool ok = true;
    // Landscape swaps the A4 millimetres; any other orientation keeps portrait.
    if (o_.Settings.Orientation == 1) {
        pageW_ = 297;
        pageH_ = 210;
    }
    // Only a job that this run owns is begun and ended here.
    if (OwnsDocument() && !c_.BeginDocument())
        ok = false;
    if (ok) {
        c_.SetBrushClear(true);
        Start();
        PutFont(o_.HeaderFont);
        PageFrame();
        HeaderNotes();
        // Header notes printed once leave the next page more room: this page is no test of fit.
        if (!o_.HeaderEveryPage && y_ > 0)
            freshPage_ = false;
        // The table is drawn only when ColumnMask has an 'S', LastRow is above 0 and the grid has
        // rows; row 0 is the heading, so data starts at row 1.
        if (in_.ColumnMask.contains(QLatin1Char('S')) && in_.LastRow > 0 && !in_.PrintGrid.isEmpty()) {
            int first = 1;
            x_ = ComputeGridReportColumnWidths(in_, printableWidth_);
            SetTableFont(0);
            while (ok) {
                const Fit f = Table(first);
                // Not cut means every remaining row was placed, so the footer follows after
                // BlockSpacing, on a new page if that passes the bottom.
                if (!f.cut) {
                    BreakPage(f.bottom + o_.Settings.BlockSpacing);
                    break;
                }
                // A miss is final only on a fresh page; anywhere else the block is tried again on
                // the next page.
                if (!f.fits && freshPage_) {
                    ok = false; // not even one row fits a page
                    break;
                }
                // printableBottom_ + f.bottom always lies past the bottom, so this forces the page
                // break.
                BreakPage(printableBottom_ + f.bottom);
                // Stops when no rows are left after the last one placed, counting first - 1 when
                // this page took none.
                if (in_.LastRow - (f.fits ? f.last : first - 1) <= 0)
                    break;
                // A failing canvas ends the loop as an error.
                if (c_.Failed())
                    ok = false;
            }
        }
        if (ok) {
            Mark();
            if (o_.PrintFooter && !in_.FooterLines.isEmpty()) {
                int first = 0;
                while (ok) {
                    const Fit f = Footer(first);
                    if (!f.cut) {
                        BreakPage(f.bottom + o_.Settings.BlockSpacing);
                        break;
                    }
                    if (!f.fits && freshPage_) {
                        ok = false;
                        break;
                    }
                    // A forced break, as in the table loop; the loop ends once every footer line
                    // is placed.
                    BreakPage(printableBottom_ + f.bottom);
                    if (first >= in_.FooterLines.size())
                        break;
                }
            }
        }
        if (c_.Failed())
            ok = false;
        if (ok && OwnsDocument())
            ok = c_.EndDocument();
    }
    // On failure a printer or PDF canvas is aborted, whoever began its job.
    if (!ok) {
        if (device_ == 6 || device_ == 8)
            c_.Abort();
        // The counting pass before a preview fails as the drawing after it will: one message.
        if (!Measuring())
            ReportError(QStringLiteral("Errore durante la stampa"));
    }
    // The page count is written even after a failure; the preview uses the measuring pass's count
    // to size its bitmap.
    if (pageCount)
        *pageCount = pages_;
    return ok;
}

// The name is passed to ProgramFilePath, then through ResolveCaseInsensitive.
QString ResolvedProgramFile(const QString& name)
{
    return ResolveCaseInsensitive(ProgramFilePath(name));
}

} // namespace

// ---- settings and configuration files ----

QString GridReportSettingsPath(const QString& settingsName)
{
    // A blank name uses Default, so the file is Default.Dst.
    const QString name = IsBlank(settingsName) ? QStringLiteral("Default") : settingsName;
    return ResolvedProgramFile(name + QStringLiteral(".Dst"));
}

// Line layout: 0 marker; 1-10 left, right, top and bottom margins, copies, line colour, interline,
// block spacing, font delta and orientation; 11-22 the table, header and footer fonts; 23-29
// flags; 30 zoom; 31 maximum characters. ReadGridReportSettingsLines reads the same indexes.
QStringList GridReportSettingsLines(const GridReportOptions& o)
{
    const TGridReportSettings& s = o.Settings;
    QStringList l;
    // The interline is written with FormatNumber and read back with ParseReal, both given 17.
    l << SettingsMarker << QString::number(s.LeftMargin) << QString::number(s.RightMargin)
      << QString::number(s.TopMargin) << QString::number(s.BottomMargin) << QString::number(s.Copies)
      << QString::number(s.LineColour) << FormatNumber(17, false, s.Interline) << QString::number(s.BlockSpacing)
      << QString::number(s.FontDelta) << QString::number(s.Orientation);
    WriteFont(l, o.TableFont);
    WriteFont(l, o.HeaderFont);
    WriteFont(l, o.FooterFont);
    l << Flag(o.PrintFooter) << Flag(o.PrintHeader) << Flag(o.HeaderEveryPage) << Flag(o.HeaderBorder)
      << Flag(o.FooterBorder) << Flag(o.PrintGrid) << Flag(o.MinimiseWidths) << QString::number(o.Zoom)
      << QString::number(o.MaxChars);
    return l;
}

// Lines missing from a short file read as empty. The interline is kept when the parsed value is
// not positive, zoom is bounded to 0-10, and a flag is on only for a value above 0. The function
// always returns true; parse problems go to bad.
bool ReadGridReportSettingsLines(const QStringList& lines, GridReportOptions& o, bool& bad)
{
    TGridReportSettings& s = o.Settings;
    s.LeftMargin = IntAt(lines, 1, bad);
    s.RightMargin = IntAt(lines, 2, bad);
    s.TopMargin = IntAt(lines, 3, bad);
    s.BottomMargin = IntAt(lines, 4, bad);
    s.Copies = IntAt(lines, 5, bad);
    s.LineColour = IntAt(lines, 6, bad);
    const double interline = ParseReal(LineAt(lines, 7), 17, bad);
    if (interline > 0)
        s.Interline = interline;
    s.BlockSpacing = IntAt(lines, 8, bad);
    s.FontDelta = IntAt(lines, 9, bad);
    s.Orientation = IntAt(lines, 10, bad);
    ReadFont(lines, 11, o.TableFont, bad);
    ReadFont(lines, 15, o.HeaderFont, bad);
    ReadFont(lines, 19, o.FooterFont, bad);
    o.PrintFooter = IntAt(lines, 23, bad) > 0;
    o.PrintHeader = IntAt(lines, 24, bad) > 0;
    o.HeaderEveryPage = IntAt(lines, 25, bad) > 0;
    o.HeaderBorder = IntAt(lines, 26, bad) > 0;
    o.FooterBorder = IntAt(lines, 27, bad) > 0;
    o.PrintGrid = IntAt(lines, 28, bad) > 0;
    o.MinimiseWidths = IntAt(lines, 29, bad) > 0;
    o.Zoom = qBound(0, IntAt(lines, 30, bad), 10);
    o.MaxChars = IntAt(lines, 31, bad);
    return true;
}

// An unreadable file leaves options as they were; numeric problems are handed to
// ShowNumericDataError along with the path.
void LoadGridReportSettings(const QString& path, GridReportOptions& options)
{
    QStringList lines;
    if (!ReadTextFileLines(path, lines))
        return;
    bool bad = false;
    ReadGridReportSettingsLines(lines, options, bad);
    ShowNumericDataError(bad, path);
}

void SaveGridReportSettings(const QString& path, const GridReportOptions& options)
{
    // The next report of the kind would open with other settings than these, unsaid.
    QString error;
    if (!WriteTextFileLines(path, GridReportSettingsLines(options), &error))
        ReportError(error);
}

// Line layout: 0-7 flags; 8-10 column list, interline text and title as given; 11-22 line colour,
// mode, orientation, maximum characters, copies, four margins, block spacing, font delta and zoom;
// 23-34 the three fonts; 35-154 empty; 155 ConfigMarker. Only InterlineText is stored, not the
// numeric interline.
QStringList GridReportConfigLines(const GridReportConfig& c)
{
    const GridReportOptions& o = c.Options;
    const TGridReportSettings& s = o.Settings;
    QStringList l;
    l << Flag(c.EditFirstCells) << Flag(o.PrintFooter) << Flag(o.PrintHeader) << Flag(o.HeaderEveryPage)
      << Flag(o.HeaderBorder) << Flag(o.FooterBorder) << Flag(o.PrintGrid) << Flag(o.MinimiseWidths) << c.ColumnList
      << c.InterlineText << c.Title << QString::number(s.LineColour) << QString::number(c.NextMode)
      << QString::number(s.Orientation) << QString::number(o.MaxChars) << QString::number(s.Copies)
      << QString::number(s.LeftMargin) << QString::number(s.RightMargin) << QString::number(s.TopMargin)
      << QString::number(s.BottomMargin) << QString::number(s.BlockSpacing) << QString::number(s.FontDelta)
      << QString::number(o.Zoom);
    WriteFont(l, o.TableFont);
    WriteFont(l, o.HeaderFont);
    WriteFont(l, o.FooterFont);
    for (int i = 0; i < 120; ++i)
        l << QString();
    l << ConfigMarker;
    return l;
}

void ReadGridReportConfigLines(const QStringList& lines, GridReportConfig& c, bool& bad)
{
    GridReportOptions& o = c.Options;
    TGridReportSettings& s = o.Settings;
    // Any line other than "0" counts as ticked, a missing line included; in the settings file, by
    // contrast, only a value above 0 turns a flag on.
    auto tick = [&lines](int i) { return LineAt(lines, i) != QLatin1String("0"); };
    c.EditFirstCells = tick(0);
    o.PrintFooter = tick(1);
    o.PrintHeader = tick(2);
    o.HeaderEveryPage = tick(3);
    o.HeaderBorder = tick(4);
    o.FooterBorder = tick(5);
    o.PrintGrid = tick(6);
    o.MinimiseWidths = tick(7);
    c.ColumnList = LineAt(lines, 8);
    c.InterlineText = LineAt(lines, 9);
    c.Title = LineAt(lines, 10);
    s.LineColour = IntAt(lines, 11, bad);
    c.NextMode = IntAt(lines, 12, bad);
    s.Orientation = IntAt(lines, 13, bad);
    o.MaxChars = IntAt(lines, 14, bad);
    s.Copies = IntAt(lines, 15, bad);
    s.LeftMargin = IntAt(lines, 16, bad);
    s.RightMargin = IntAt(lines, 17, bad);
    s.TopMargin = IntAt(lines, 18, bad);
    s.BottomMargin = IntAt(lines, 19, bad);
    s.BlockSpacing = IntAt(lines, 20, bad);
    s.FontDelta = IntAt(lines, 21, bad);
    o.Zoom = qBound(0, IntAt(lines, 22, bad), 10);
    ReadFont(lines, 23, o.TableFont, bad);
    ReadFont(lines, 27, o.HeaderFont, bad);
    ReadFont(lines, 31, o.FooterFont, bad);
}

// ---- measuring ----

double GridReportTextHeightMm(const QString& name, int style, int size, const QString&)
{
    // The fourth parameter is unused. Metrics taken on the reference image are in tenths of a
    // millimetre, so an ascent plus descent of 42 gives 4.2 mm.
    const QFontMetricsF fm(MakeCanvasFont(name, style, size), const_cast<QImage*>(&ReferenceDevice()));
    return (fm.ascent() + fm.descent()) / 10.0;
}

// Returns columns + 1 edges in mm, starting at 1, with the last at printableWidth - 0.3; no
// columns gives the single edge 1.
std::vector<double> ComputeGridReportColumnWidths(const GridReportInput& in, double printableWidth)
{
    const GridReportOptions& o = in.Options;
    // Texts are measured on their first maxChars characters, 75 when the option is not positive.
    const int maxChars = o.MaxChars > 0 ? o.MaxChars : 75;
    int columns = 0;
    for (const QStringList& row : in.PrintGrid)
        columns = qMax(columns, int(row.size()));
    columns = qMin(columns, MaxPrintColumns);
    const int lastRow = qMin(in.LastRow, int(in.PrintGrid.size()) - 1);
    // Widths in tenths of a millimetre on every device, so every target lays the columns out alike.
    std::vector<double> widest(size_t(columns), 6.0);
    // In tenths of a mm, each column's widest starts at 6 and its total at 6 for each of rows
    // 0..lastRow. Each measured cell then adds its width plus 3, or 6 when it is narrower than 3.
    std::vector<double> total(size_t(columns), 6.0 * (lastRow + 1));
    auto measureRow = [&](const QFontMetricsF& fm, int row) {
        const QStringList& cells = in.PrintGrid.at(row);
        for (int c = 0; c < columns; ++c) {
            const QString text = c < cells.size() ? cells.at(c).left(maxChars) : QString();
            const double w = text.isEmpty() ? 0 : fm.horizontalAdvance(text);
            if (w >= 3) {
                total[size_t(c)] += w + 3;
                widest[size_t(c)] = qMax(widest[size_t(c)], w + 3);
            } else {
                total[size_t(c)] += 6;
            }
        }
    };
    const int size = qMax(1, o.TableFont.Size + o.Settings.FontDelta);
    QImage* reference = const_cast<QImage*>(&ReferenceDevice());
    // Row 0, the heading, is measured two points smaller, and is left out when MinimiseWidths is
    // on.
    if (!o.MinimiseWidths && !in.PrintGrid.isEmpty())
        measureRow(QFontMetricsF(MakeCanvasFont(o.TableFont.Name, o.TableFont.Style, qMax(1, size - 2)), reference), 0);
    const QFontMetricsF fm(MakeCanvasFont(o.TableFont.Name, o.TableFont.Style, size), reference);
    for (int row = 1; row <= lastRow; ++row)
        measureRow(fm, row);

    std::vector<double> x(size_t(columns) + 1, 1.0);
    double s = 0;
    for (double w : widest)
        s += w;
    // When every column's widest text fits with 6 mm to spare, widths are shared in proportion to
    // it: widest 300 and 100 on 189 mm give 141.75 and 47.25 mm. Otherwise each column gets its
    // widest plus its floored mean per row, scaled so that the sum is printableWidth.
    if (s > 0 && s / 10.0 < printableWidth - 6) {
        for (int c = 0; c < columns; ++c)
            x[size_t(c) + 1] = x[size_t(c)] + widest[size_t(c)] * printableWidth / s;
    } else {
        std::vector<double> mean(static_cast<size_t>(columns), 0.0);
        double t = s;
        for (int c = 0; c < columns; ++c) {
            mean[size_t(c)] = std::floor(total[size_t(c)] / (lastRow + 1));
            t += mean[size_t(c)];
        }
        for (int c = 0; c < columns; ++c)
            x[size_t(c) + 1] = x[size_t(c)] + (t > 0 ? (widest[size_t(c)] + mean[size_t(c)]) * printableWidth / t : 0);
    }
    // The last edge is pinned just inside the printable width, whatever the sums gave.
    if (columns > 0)
        x.back() = printableWidth - 0.3;
    return x;
}

// ---- outputs ----

QSize GridReportPreviewPageSize(int orientation, int zoom)
{
    const double pageW = orientation == 1 ? 297 : 210;
    const double pageH = orientation == 1 ? 210 : 297;
    // 92% of the capped screen width, enlarged by a tenth per zoom step; a screen of 1000 and zoom
    // 0 give 920 by 1301 in portrait.
    const int width = RoundHalfEvenInt(ScreenWidthCapped() * 0.92 * (zoom / 10.0 + 1));
    int height = RoundHalfEvenInt(pageH / pageW * width);
    if (height == 0)
        height = width;
    return QSize(width, height);
}

QSize GridReportPreviewBitmapSize(int orientation, int& zoom, int& pages)
{
    // Pages are dropped first, then zoom, until the bitmap is within PreviewPixelBound, and both
    // are written back. A 920 by 1301 page with 5 pages gives 938 by 6635, over 4,000,000 pixels,
    // so pages fall to 3 (938 by 3981).
    pages = qMax(1, pages);
    auto size = [&] {
        const QSize page = GridReportPreviewPageSize(orientation, zoom);
        // Each page gets 2% more room in both directions, and the pages are stacked down the
        // bitmap.
        return QSize(RoundHalfEvenInt(1.02 * page.width()), RoundHalfEvenInt(1.02 * page.height() * pages));
    };
    QSize s = size();
    while (qint64(s.width()) * s.height() > PreviewPixelBound && pages > 1) {
        --pages;
        s = size();
    }
    while (qint64(s.width()) * s.height() > PreviewPixelBound && zoom > 0) {
        --zoom;
        s = size();
    }
    return s;
}

bool DrawGridReportPages(int device, Canvas& canvas, GridReportInput& input, int* pageCount, bool insideOpenJob)
{
    // One Drawer per run, so no page, offset or font state carries over between runs.
    Drawer drawer(device, canvas, input, insideOpenJob);
    return drawer.Run(pageCount);
}

bool OutputGridReportPreview(GridReportInput& input)
{
    GridReportOptions& o = input.Options;
    QSize page = GridReportPreviewPageSize(o.Settings.Orientation, o.Zoom);
    // The reference resolution puts the page width across the paper width: 920 pixels over 210 mm
    // is about 111 dots per inch.
    const double paperInches = (o.Settings.Orientation == 1 ? 297 : 210) / 25.4;
    QImage reference(1, 1, QImage::Format_RGB32);
    reference.setDotsPerMeterX(int(std::lround(page.width() / paperInches / 0.0254)));
    reference.setDotsPerMeterY(reference.dotsPerMeterX());
    int pages = 1;
    {
        // Measuring pass: device 2 lays everything out to count pages without drawing text; the
        // canvas is gone before the bitmap is made.
        MeasureCanvas measure(reference, page.width(), page.height());
        DrawGridReportPages(2, measure, input, &pages);
    }
    // Pages and zoom may be lowered here, and the lowered zoom stays in the options; the page size
    // is then taken again from it.
    const QSize size = GridReportPreviewBitmapSize(o.Settings.Orientation, o.Zoom, pages);
    page = GridReportPreviewPageSize(o.Settings.Orientation, o.Zoom);
    SharedPreviewBitmap = std::make_unique<QImage>(size, QImage::Format_RGB32);
    // A bitmap that could not be allocated is null: it is dropped and the error is reported.
    if (SharedPreviewBitmap->isNull()) {
        SharedPreviewBitmap.reset();
        ReportError(QStringLiteral("Errore durante la stampa"));
        return false;
    }
    SharedPreviewBitmap->fill(Qt::white);
    ImageCanvas canvas(*SharedPreviewBitmap, page.width(), page.height(), page.width() / paperInches);
    return DrawGridReportPages(1, canvas, input);
}

bool OutputGridReportPrint(GridReportInput& input, QPrinter& printer)
{
    printer.setFullPage(true);
    printer.setPageOrientation(input.Options.Settings.Orientation == 1 ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait);
    // At least one copy is made. Each copy is its own drawing run on a new PrinterCanvas, and the
    // first failed copy ends the job.
    for (int copy = 0; copy < qMax(1, input.Options.Settings.Copies); ++copy) {
        PrinterCanvas canvas(printer);
        if (!DrawGridReportPages(6, canvas, input))
            return false;
    }
    return true;
}

bool OutputGridReportPdf(GridReportInput& input, const QString& fileName)
{
    // The landscape flag follows the orientation setting, as the printer's orientation does.
    PdfCanvas canvas(fileName, input.Options.Settings.Orientation == 1);
    return DrawGridReportPages(8, canvas, input);
}
