/*
 * Lays out and draws report pages on any canvas. Fonts are sized for paper or for a zoomed screen,
 * and page geometry in pixels comes from percentage margins and column widths. Text is drawn in
 * boxes with shrinking, justification and wrapping, and the code also draws frames and decorations
 * and sends pages to PDF, the printer or a preview image. ComputeReportMetrics fills a
 * ReportGeometry, which PlaceColumnsAroundDescription and ComputeReportPageBands then complete;
 * the drawing calls read its ColumnEdge and BandEdge arrays. Each output path calls
 * ReportPages::Prepare on its canvas before drawing pages. The ReportRowCursor members add rows
 * through AddDescriptionRow and can redo a block so it lands on one page.
 */
#include "reports/reportpage.h"

#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/measurementlines.h"
#include "platform/canvas.h"
#include "platform/figuretext.h"
#include "reports/pdfbox.h"
#include "reports/sheetcanvas.h"

#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Printer and PDF count as paper; every other target is scaled by the zoom.
bool IsPaper(const Canvas& canvas)
{
    return canvas.TargetKind() == Canvas::Target::Printer || canvas.TargetKind() == Canvas::Target::Pdf;
}
// On screen the size is divided by the zoom with a floor of 3, e.g. 10 at zoom 2 gives 5 and at
// zoom 0.5 gives 20. A zoom of 1, a zoom that is not finite or not positive, and paper all leave
// the size unchanged.
int Zoomed(const Canvas& canvas, int size, double zoom)
{
    if (IsPaper(canvas) || !std::isfinite(zoom) || zoom <= 0 || zoom == 1.0)
        return size;
    return std::max(3, RoundHalfEvenInt(size / zoom));
}
} // namespace

int ReportFontSize(const Canvas& canvas, int size, int printerFontDelta, double zoom)
{
    // Sizes below 3 count as 10. On paper one point is taken off and the printer delta added, so
    // 10 with delta 0 prints at 9.
    size = size < 3 ? 10 : size;
    if (IsPaper(canvas))
        size = size - 1 + printerFontDelta;
    return Zoomed(canvas, std::max(3, size), zoom);
}

void SelectReportFont(Canvas& canvas, const RecFontPrSt& font, bool printInColour, int printerFontDelta, int sizeDelta,
                      double zoom)
{
    int size = font.Size < 3 ? 10 : font.Size;
    if (IsPaper(canvas))
        size = size - 1 + printerFontDelta;
    // Styles outside 0..4 are clamped. Style 4 becomes the underline bit, and the others pass
    // through as they are.
    const int style = std::clamp(font.Styl, 0, 4);
    const int bits = style == 4 ? CanvasUnderline : style;
    // A blank face name falls back to Arial. The colour is used only when printing in colour and
    // positive, otherwise black.
    canvas.SetFont(font.Cart.trimmed().isEmpty() ? QStringLiteral("Arial") : font.Cart, bits,
                   Zoomed(canvas, std::max(3, size + sizeDelta), zoom), printInColour && font.Colr > 0 ? font.Colr : 0);
}

void ComputeReportMetrics(Canvas& canvas, const TReportSettings& s, int printerFontDelta, const ReportGeometry* build,
                          ReportGeometry& g, double zoom)
{
    // Every field is reset first, so nothing from an earlier page or canvas carries over.
    g = ReportGeometry();
    g.PageWidthPx = canvas.PageWidth();
    g.PageHeightPx = canvas.PageHeight();
    if (canvas.TargetKind() == Canvas::Target::Pdf)
        g.PageHeightPx = int(std::lround(canvas.PageHeight() * 28.0 / 29.0));
    // One unit is a 240th of the page width, at least 1 px, e.g. 20 px on a 4800 px page.
    g.UnitPx = std::max(1, int(std::lround(g.PageWidthPx / 240.0)));
    // Margins are percentages of the page less six units, e.g. 10% of 4800−120 gives a 468 px left
    // margin.
    g.LeftMarginPx = int(std::lround((g.PageWidthPx - 6.0 * g.UnitPx) * s.LeftMargin / 100.0));
    g.RightMarginPx = int(std::lround((g.PageWidthPx - 6.0 * g.UnitPx) * s.RightMargin / 100.0));
    g.TopMarginPx = int(std::lround((g.PageHeightPx - 6.0 * g.UnitPx) * s.TopMargin / 100.0));
    g.BottomMarginPx = int(std::lround((g.PageHeightPx - 6.0 * g.UnitPx) * s.BottomMargin / 100.0));
    const int effective = ReportFontSize(canvas, s.DefaultFont.Size, printerFontDelta);
    // Columns widen or narrow with the default font only when the setting is on, e.g. an effective
    // size of 12 gives a factor of 1.2.
    const double f = (s.FitColumnsToFont && effective != 10) ? effective / 10.0 : 1.0;
    // Each column is a percentage of the width between the margins less twelve units, times the
    // font factor.
    for (int c = 0; c < 9; ++c)
        g.ColumnWidthPx[c] = int(std::lround((g.PageWidthPx - 12.0 * g.UnitPx - g.LeftMarginPx - g.RightMarginPx) * f *
                                             s.ColumnWidths[c] / 100.0));

    SelectReportFont(canvas, s.TitleFont, s.PrintInColour, printerFontDelta, 0, zoom);
    const int titleHeight = canvas.TextHeight(QStringLiteral("WpgX"));
    // The default font is left selected on the canvas after the metrics are taken.
    SelectReportFont(canvas, s.DefaultFont, s.PrintInColour, printerFontDelta, 0, zoom);
    g.TextHeightPx = std::max(1, canvas.TextHeight(QStringLiteral("WpgX")));
    if (!build) {
        // Without a build geometry, rows are the text height times the interline, e.g. 40 × 1.25
        // gives 50.
        g.RowHeightPx = std::max(1, int(std::lround(g.TextHeightPx * s.Interline)));
        g.TitleRowHeightPx = std::max(1, int(std::lround(titleHeight * s.Interline)));
    } else {
        // The page holds the rows it held when the report was built.
        g.RowHeightPx = int(qint64(g.PageHeightPx) * build->RowHeightPx / std::max(1, build->PageHeightPx));
        // The row height scales with the page height ratio, e.g. 50 on a 2800 px page becomes 25
        // on 1400. When that drops to half the text height or less, it is taken from the interline
        // instead.
        if (g.RowHeightPx * 2 <= g.TextHeightPx)
            g.RowHeightPx = std::max(1, int(std::lround(g.TextHeightPx * s.Interline)));
        g.TitleRowHeightPx = int(qint64(g.PageHeightPx) * build->TitleRowHeightPx / std::max(1, build->PageHeightPx));
    }
}

// The nine widths plus the description make ten slots on eleven edges, and hidden columns are zero
// wide. Widths 0..D−2 fill slots from the left edge, and widths D−1..8 fill slots D..9 from the
// right edge. The description gets whatever lies between X[D−1] and X[D]. Returns true when the
// description is no wider than a fifth of the span, e.g. 700 px of a 4000 px span is narrow.
bool PlaceColumnsAroundDescription(ReportGeometry& g, const std::array<bool, 9>& shown, int D)
{
    auto& X = g.ColumnEdge;
    const auto& CW = g.ColumnWidthPx;
    // The edges sit one unit inside each margin.
    X[0] = g.LeftMarginPx + g.UnitPx;
    for (int c = 0; c <= D - 2; ++c)
        X[c + 1] = X[c] + (shown[c] ? CW[c] : 0);
    X[10] = g.PageWidthPx - g.RightMarginPx - g.UnitPx;
    for (int c = 8; c >= D - 1; --c)
        X[c + 1] = X[c + 2] - (shown[c] ? CW[c] : 0);
    return (X[10] - X[0]) / 5 >= X[D] - X[D - 1];
}

// narrowAt(scale) is true when the description is too narrow at that column scale. The answer is 1
// when full widths work and 0 when even scale 0 fails. Otherwise 24 halvings keep the largest
// scale found that works, to within 2^−24. This assumes narrowness switches only once between 0
// and 1.
double FitDescriptionColumn(const std::function<bool(double)>& narrowAt)
{
    if (!narrowAt(1.0))
        return 1.0;
    if (narrowAt(0.0))
        return 0.0;
    double fits = 0.0, narrow = 1.0;
    for (int step = 0; step < 24; ++step) {
        const double middle = (fits + narrow) / 2;
        (narrowAt(middle) ? narrow : fits) = middle;
    }
    return fits;
}

bool LayOutReportColumns(const std::function<bool(double)>& narrowAt, bool layingOut, double& scale, bool& errorShown)
{
    // When not laying out, the scale found earlier is reused unchanged.
    if (layingOut)
        scale = FitDescriptionColumn(narrowAt);
    // Said once, though every page drawn lays the columns out again; the report is built with
    // the narrowest description that works.
    if (scale < 1.0 && !errorShown) {
        errorShown = true;
        ReportError(QStringLiteral("Definizione colonne di stampa"));
    }
    // True only when some positive scale leaves the description wide enough.
    return scale > 0 && !narrowAt(scale);
}

void ComputeReportPageBands(const TReportSettings& s, bool owner, ReportGeometry& g)
{
    auto& B = g.BandEdge;
    // Only B[0] and B[4] are set here; the bands between them are set elsewhere.
    B[0] = g.TopMarginPx + g.UnitPx;
    if (s.PageNumberPosition == 1 || s.PrintTitle || s.PrintWorkNotes)
        B[0] += int(std::lround(1.5 * g.RowHeightPx)) + g.TitleRowHeightPx;
    B[4] = g.PageHeightPx - g.BottomMarginPx - g.UnitPx - g.TextHeightPx;
    // A footer page number, signatures or an owner line take three rows off the bottom. Signatures
    // together with an owner line take two more.
    if (s.PageNumberPosition == 2 || s.PrintPageSignatures || owner)
        B[4] -= 3 * g.RowHeightPx;
    if (s.PrintPageSignatures && owner)
        B[4] -= 2 * g.RowHeightPx;
}

void DrawReportText(Canvas& canvas, int x1, int y1, int x2, int y2, const QString& input, Tallinea alignment,
                    bool justifyOnPaper)
{
    // Empty text, or a box under 3 px either way, draws nothing.
    if (input.isEmpty() || x2 - x1 < 3 || y2 - y1 < 3)
        return;
    const int box = x2 - x1;
    // Justification applies only to Agf text on paper, and only when the caller asks for it.
    const QString text =
        alignment == Agf && justifyOnPaper && IsPaper(canvas) ? JustifyReportLine(canvas, input, box) : input;
    int width = canvas.TextWidthUpTo(text, box);
    // A text too wide for its box loses a point at a time down to half its font size (5 at
    // least); the font in use is the base, so a description keeps its own font's proportions.
    const int size = canvas.FontSize();
    if (AutoFontReduction && width > box && size > 5) {
        // With a 12-point font the floor is 6. With 7, half rounds to 4, so the floor of 5
        // applies.
        const int floor = std::max(5, RoundHalfEvenInt(size * 0.5));
        int reduced = size;
        do {
            canvas.SetFontSize(--reduced);
            width = canvas.TextWidthUpTo(text, box);
        } while (width > box && reduced > floor);
    }
    // The text is centred vertically in the box.
    const int y = (y1 + y2 - canvas.TextHeight(text)) / 2;
    const int free = box - width;
    int x;
    // Right-aligned text keeps up to 3 px from the right edge, centred text splits the free space,
    // and left text is indented up to 2 px. Text that overflows starts at x1.
    if (free > 0 && alignment == Adx)
        x = x2 - width - std::min(3, free);
    else if (free > 0 && alignment == Act)
        x = x1 + free / 2;
    else
        x = x1 + std::max(0, std::min(2, free));
    // PDF output is drawn unclipped; other targets clip to the box.
    if (canvas.TargetKind() == Canvas::Target::Pdf)
        canvas.TextOut(x, y, text);
    else
        canvas.TextRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)), x, y, text);
    // The caller's font size is restored after any shrinking.
    if (canvas.FontSize() != size)
        canvas.SetFontSize(size);
}

QString JustifyReportLine(Canvas& c, const QString& input, int width)
{
    // Runs of spaces are collapsed first, so the gap count below sees single spaces.
    QString line = input.simplified();
    const QString two = QStringLiteral("  ");
    // Lines of five characters or fewer, and lines too wide even before widening, come back only
    // simplified.
    if (line.size() <= 5 || c.TextWidthUpTo(line + two, width) > width)
        return line;
    const QChar last = line.back();
    // A line ending in one of !.:;? is not widened.
    if (QStringLiteral("!.:;?").contains(last))
        return line;
    // The space inside a figure is no gap: widened, "220 670,00" would read as two numbers.
    auto isGap = [&line](qsizetype i) { return line[i] == QLatin1Char(' ') && !IsFigureSpace(line, i); };
    int gaps = 0;
    for (qsizetype i = 0; i < line.size(); ++i)
        gaps += isGap(i) ? 1 : 0;
    if (gaps == 0)
        return line;
    // The line grows by whole spaces until, with two more at its end, it no longer fits; a line
    // that never gets there stops past 2000 characters. The spaces go round the gaps from the
    // right end, so the gaps nearer the end get the one more.
    const int spaces = c.SpacesToExceed(line + two, width, std::max(1, 2001 - int(line.size())));
    QString out;
    out.reserve(line.size() + spaces);
    // Example: 7 spaces over 3 gaps gives 2 each, and the remainder 1 goes to the gap where the
    // counter is below 1, the rightmost. The result is 2, 2, 3.
    int gap = gaps; // gaps still to come, counted from the right end
    for (qsizetype i = 0; i < line.size(); ++i) {
        out += line[i];
        if (isGap(i)) {
            --gap;
            out += QString(spaces / gaps + (gap < spaces % gaps ? 1 : 0), QLatin1Char(' '));
        }
    }
    return out;
}

// Takes one line off the front of text and leaves the rest in text. The line is broken at 91% of
// the width, e.g. 910 px of 1000. When that width is 3 px or less, or not even one character fits,
// the whole text is cleared and an empty line returned.
QString WrapReportLine(Canvas& c, QString& text, int width, bool justify, bool justifyOn, Tallinea& alignment)
{
    const int breakWidth = int(std::lround(width * 0.91));
    if (breakWidth <= 3) {
        text.clear();
        return {};
    }
    QString line;
    const int fit = c.FittingLength(text, breakWidth);
    if (fit >= text.size()) {
        line = text;
        text.clear();
    } else if (fit == 0) {
        text.clear();
        return {};
    } else {
        // The last space within the fitting start (the space itself may stand just past it);
        // a figure is cut between its groups only when no other space is there.
        int cut = -1, figureCut = -1;
        // The scan starts at fit itself, so a space just after the fitting part can be the cut.
        for (int i = std::min<int>(fit, text.size() - 1); i >= 0; --i) {
            if (text[i] != QLatin1Char(' '))
                continue;
            if (!IsFigureSpace(text, i)) {
                cut = i;
                break;
            }
            if (figureCut < 0)
                figureCut = i;
        }
        // A cut at position 0 would give an empty line, so it falls back to the rightmost figure
        // space. When there is none, the text is cut hard at fit.
        if (cut <= 0)
            cut = std::max(cut, figureCut);
        if (cut > 0) {
            line = text.left(cut);
            // The space at the cut is dropped from both parts.
            text = text.mid(cut + 1);
        } else {
            line = text.left(fit);
            text = text.mid(fit);
        }
    }
    // Only a line with more text after it is justified, so a paragraph's last line stays
    // unjustified. It is Agf only when widening added spaces.
    if (justify && justifyOn && !text.isEmpty()) {
        const QString out = JustifyReportLine(c, line, width);
        alignment = out.size() != line.simplified().size() ? Agf : Asx;
        line = out;
    } else if (alignment == Agf) {
        // A line that is not justified never keeps Agf.
        alignment = Asx;
    }
    return line;
}

int StartReportPage(Canvas& canvas, const ReportGeometry& g, const TReportSettings& settings)
{
    // A thickness outside 1..100 counts as 1, and that is the value returned.
    const int thickness = settings.LineThickness < 1 || settings.LineThickness > 100 ? 1 : settings.LineThickness;
    canvas.SetPenWidth(thickness);
    canvas.SetPenColour(settings.LineColour);
    canvas.SetBrushClear(true);
    // The preview gets a white page first; the pen then goes back to the line colour.
    if (canvas.TargetKind() == Canvas::Target::Preview) {
        canvas.SetPenColour(0xffffff);
        canvas.SetBrushClear(false);
        canvas.SetBrushColour(0xffffff);
        canvas.Rectangle(1, 1, g.PageWidthPx, g.PageHeightPx);
        canvas.SetBrushClear(true);
        canvas.SetPenColour(settings.LineColour);
    }
    canvas.SetFontColour(settings.DefaultFont.Colr);
    return thickness;
}

// L is the last column edge in use. A double frame is drawn one unit outside the body, the inner
// one 1 px inside the outer. A rule runs 2 px above B[1], and vertical rules run from ruleTop down
// to B[4]. There is a line at each of the five band edges and another one unit above B[3].
void DrawReportOutline(Canvas& canvas, const ReportGeometry& g, int L, int ruleTop, qint32 lineColour)
{
    const auto& X = g.ColumnEdge;
    const auto& B = g.BandEdge;
    const int U = g.UnitPx;
    canvas.SetBrushClear(true);
    canvas.SetPenColour(lineColour);
    auto frame = [&](int x1, int y1, int x2, int y2) {
        canvas.Line(x1, y1, x2, y1);
        canvas.Line(x2, y1, x2, y2);
        canvas.Line(x2, y2, x1, y2);
        canvas.Line(x1, y2, x1, y1);
    };
    frame(X[0] - U, B[0] - U, X[L] + U, B[4] + U);
    frame(X[0] - U + 1, B[0] - U + 1, X[L] + U - 1, B[4] + U - 1);
    canvas.Line(X[0], B[1] - 2, X[L], B[1] - 2);
    for (int i = 0; i <= L; ++i)
        canvas.Line(X[i], ruleTop, X[i], B[4]);
    for (int b = 0; b <= 4; ++b)
        canvas.Line(X[0], B[b], X[L], B[b]);
    canvas.Line(X[0], B[3] - U, X[L], B[3] - U);
}

void DrawReportDecorations(Canvas& canvas, const ReportGeometry& g, const TReportSettings& s, const ReportContext& ctx,
                           const QString& title, int page, int L, double zoom)
{
    const auto& X = g.ColumnEdge;
    const auto& B = g.BandEdge;
    const int R = g.RowHeightPx;
    const int delta = ctx.PrinterFontDelta;
    const bool owner = !ctx.OwnerLine.isEmpty();
    // The three signatures fill thirds of the width: [0] left, [2] middle, [1] right. They sit one
    // row below B[4], two rows lower when an owner line is printed.
    if (s.PrintPageSignatures) {
        const int third = (X[L] - X[0]) / 3;
        const int y1 = B[4] + R + (owner ? 2 * R : 0);
        DrawReportText(canvas, X[0], y1, X[0] + third, y1 + R, s.PageSignatures[0], Act);
        DrawReportText(canvas, X[0] + third, y1, X[0] + 2 * third, y1 + R, s.PageSignatures[2], Act);
        DrawReportText(canvas, X[0] + 2 * third, y1, X[L], y1 + R, s.PageSignatures[1], Act);
    }
    if (s.PrintTitle && !title.trimmed().isEmpty()) {
        SelectReportFont(canvas, s.TitleFont, s.PrintInColour, delta, 0, zoom);
        // A title too wide shrinks from below the default font's size, not the title's.
        if (AutoFontReduction && canvas.TextWidthUpTo(title, X[L] - X[0]) > X[L] - X[0])
            canvas.SetFontSize(ReportFontSize(canvas, s.DefaultFont.Size, delta, zoom));
        const int y1 = B[0] - (g.TitleRowHeightPx + int(std::lround(1.5 * R)));
        DrawReportText(canvas, X[0], y1, X[L], y1 + g.TitleRowHeightPx, title, Act);
        SelectReportFont(canvas, s.DefaultFont, s.PrintInColour, delta, 0, zoom);
    }
    if (!ctx.WorksNote.trimmed().isEmpty() && s.PrintWorkNotes) {
        // The works note is drawn two points smaller and in brackets, just above B[0].
        SelectReportFont(canvas, s.DefaultFont, s.PrintInColour, delta, -2, zoom);
        DrawReportText(canvas, X[0], B[0] - R - 6, X[L], B[0],
                       QStringLiteral("(") + ctx.WorksNote + QStringLiteral(")"), Act);
        SelectReportFont(canvas, s.DefaultFont, s.PrintInColour, delta, 0, zoom);
    }
    // For example, first page number 5 and page 3 give " Pag. 7".
    const QString number = QStringLiteral(" Pag. ") + QString::number(s.FirstPageNumber + page - 1);
    const int sixth = (X[L] - X[0]) / 6;
    // Position 1 puts the number in the header and 2 in the footer; any other value prints none.
    if (s.PageNumberPosition == 1)
        DrawReportText(canvas, X[L] - sixth, B[0] - 2 * R, X[L], B[0] - R, number, Adx);
    else if (s.PageNumberPosition == 2)
        DrawReportText(canvas, X[L] - sixth, B[4] + R, X[L], B[4] + 2 * R, number, Adx);
    if (owner) {
        SelectReportFont(canvas, s.DefaultFont, s.PrintInColour, delta, -1, zoom);
        const int width = canvas.TextWidthUpTo(ctx.OwnerLine, X[L] - X[0]);
        // The owner line's box is 1.15 times its text width, capped at X[10].
        DrawReportText(canvas, X[0], B[4] + int(std::lround(0.9 * R)),
                       std::min(X[10], X[0] + int(std::lround(1.15 * width))), B[4] + int(std::lround(2.4 * R)),
                       ctx.OwnerLine, Asx);
        SelectReportFont(canvas, s.DefaultFont, s.PrintInColour, delta, 0, zoom);
    }
    if (!ctx.FooterText.isEmpty()) {
        const int size = canvas.FontSize();
        // The footer is drawn at 7 points, zoomed, in a right-aligned box 1.15 times its width,
        // and the size is restored afterwards.
        canvas.SetFontSize(Zoomed(canvas, 7, zoom));
        const int width = canvas.TextWidthUpTo(ctx.FooterText, X[L] - X[0]);
        const int height = canvas.TextHeight(ctx.FooterText);
        const int top = B[4] + g.UnitPx + int(std::lround(0.2 * height));
        DrawReportText(canvas, X[L] - int(std::lround(1.15 * width)), top, X[L], top + int(std::lround(1.2 * height)),
                       ctx.FooterText, Adx);
        canvas.SetFontSize(size);
    }
}

int LineSortKeyOfSortOrder(int sortOrder, int categoryLevel)
{
    // Orders 1 and 2 pass through unchanged. Order 3 picks a key by category level, with any level
    // other than 0, 2 or 3 sorting by category. Orders 4 and 5 sort by date, and any other order
    // gives 0.
    switch (sortOrder) {
    case 1:
    case 2:
        return sortOrder;
    case 3:
        switch (categoryLevel) {
        case 0:
            return LineSortWorksBody;
        case 2:
            return LineSortSubCategory;
        case 3:
            return LineSortWholeCategoryCode;
        default:
            return LineSortCategory;
        }
    case 4:
        return LineSortMeasureDate;
    case 5:
        return LineSortRegisterDate;
    default:
        return 0;
    }
}

bool DrawReportPdf(const ReportPages& pages, const QString& fileName, bool insideOpenJob)
{
    TPdfBox& box = PdfBoxUnit();
    // Outside an open job the box gets its own portrait document. Inside one, the box must already
    // be printing and is not ended here.
    if (!insideOpenJob) {
        box.FileName = fileName;
        box.Landscape = false;
        if (!box.BeginDoc())
            return false;
    } else if (!box.Printing()) {
        return false;
    }
    Canvas& canvas = *box.DocCanvas();
    pages.Prepare(canvas);
    for (int page = pages.First; page <= pages.PageCount; ++page) {
        // A failed page break stops the loop, but the document is still ended unless the canvas
        // reports failure.
        if (page > pages.First && !box.NewPage())
            break;
        pages.Draw(canvas, page);
    }
    // A canvas failure aborts the whole document.
    if (canvas.Failed()) {
        box.Abort();
        return false;
    }
    return insideOpenJob || box.EndDoc();
}

bool DrawReportPrinter(const ReportPages& pages, QPrinter& printer)
{
    // Follows the same page loop as the PDF path, but on its own printer document.
    PrinterCanvas canvas(printer);
    if (!canvas.BeginDocument())
        return false;
    pages.Prepare(canvas);
    for (int page = pages.First; page <= pages.PageCount; ++page) {
        if (page > pages.First && !canvas.NewPage())
            break;
        pages.Draw(canvas, page);
    }
    if (canvas.Failed()) {
        canvas.Abort();
        return false;
    }
    return canvas.EndDocument();
}

QImage DrawReportPreviewPage(const ReportPages& pages, int page, QSize size, double dotsPerInch)
{
    const int width = std::max(1, size.width());
    const int height = std::max(1, size.height());
    // The image is at least 1×1 and starts white.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The canvas is scoped so it finishes with the image before the image is returned.
        ImageCanvas canvas(image, width, height, dotsPerInch);
        pages.Prepare(canvas);
        pages.Draw(canvas, page);
    }
    return image;
}

QSize ReportPreviewPageSize(int printerWidthPx, int printerHeightPx, int previewResolution, double zoom)
{
    const qint64 limit = std::max(1, previewResolution);
    // The scale is tenths / 10, kept in whole tenths so the comparison is exact.
    qint64 tenths = 10;
    // tenths becomes the smallest value of 10 or more whose scale brings the width within the
    // limit. Example: width 4960 and limit 1000 give 50, a scale of 5.0, so at zoom 1 the page is
    // 992 px wide.
    while (qint64(printerWidthPx) * 10 > limit * tenths)
        ++tenths;
    // A zoom that is not finite or not positive counts as 1.
    const double scale = tenths / 10.0 * (std::isfinite(zoom) && zoom > 0 ? zoom : 1.0);
    return {std::max(1, RoundHalfEvenInt(printerWidthPx / scale)),
            std::max(1, RoundHalfEvenInt(printerHeightPx / scale))};
}

double StepReportZoom(double zoom, bool enlarge, bool& limitReached)
{
    // Tenths added one at a time drift; a hair's breadth decides the limits as whole tenths would.
    constexpr double slack = 1e-9;
    limitReached = false;
    if (enlarge) {
        // Enlarging lowers the zoom, because sizes on screen are divided by it.
        zoom -= 0.1;
        if (zoom <= MinReportZoom + slack) {
            zoom = MinReportZoom;
            limitReached = true;
        }
    } else {
        zoom += 0.1;
        if (zoom >= MaxReportZoom - slack) {
            zoom = MaxReportZoom;
            limitReached = true;
        }
    }
    return zoom;
}

QSize A4PreviewSize(double dotsPerInch)
{
    // At 96 dpi, 210×297 mm gives 794×1123.
    return {int(std::lround(210 / 25.4 * dotsPerInch)), int(std::lround(297 / 25.4 * dotsPerInch))};
}

void ApplyColourAndNumberRange(TReportSettings& s)
{
    // Printing without colour turns every colour setting black.
    if (!s.PrintInColour) {
        s.LineColour = s.NegativeColour = s.LabelColour = s.HighlightColour = 0;
        s.DefaultFont.Colr = 0;
    }
    if (!s.NumberRangeOn) {
        // With the range off, every order number from 0 to 999999999 is included.
        s.FromNumber = 0;
        s.ToNumber = 999999999;
    }
}

void ShowCategorySummaryColumns(TReportSettings& s)
{
    auto& cs = s.ColumnShown;
    const auto& ro = s.ReportOptions;
    // Category summaries hide columns 2 to 6 and take columns 0, 1, 7 and 8 from the first four
    // report options.
    for (int c = 2; c <= 6; ++c)
        cs[c] = false;
    cs[0] = ro[0];
    cs[1] = ro[1];
    cs[7] = ro[2];
    cs[8] = ro[3];
}

QString LabourShareNote(const ReportContext& context, double labourTotal, double runningTotal)
{
    const QString percent = FormatNumber(context.PercentCode, true, SafeDivide(labourTotal * 100, runningTotal));
    // When the percentage formats as blank, there is no note at all.
    if (percent.trimmed().isEmpty())
        return {};
    // The note ends in three spaces, so text that follows it stays apart.
    return QStringLiteral("(Manodopera: ") + percent + QStringLiteral("% ") + context.CurrencyLabel +
           QStringLiteral(" ") +
           FormatNumber(context.AmountCode, false, RoundByFormatCode(context.AmountCode, labourTotal)) +
           QStringLiteral(")   ");
}

void ReportRowCursor::AddHeadingRow(const HeadingCells& heading, const QString& text, Tallinea alignment)
{
    std::array<QString, 9> cells;
    // At most HeadingCellCount heading cells are copied, and the rest stay blank.
    std::copy_n(heading.begin(), std::min<size_t>(heading.size(), size_t(HeadingCellCount())), cells.begin());
    AddDescriptionRow(cells, text, alignment);
}

void ReportRowCursor::AddTextRow(const QString& text, Tallinea alignment, const std::array<QString, 9>& cells)
{
    std::array<QString, 9> right = cells;
    // The heading cells are blanked, so a text row carries only the cells to the right of them.
    for (int c = 0; c < HeadingCellCount(); ++c)
        right[c].clear();
    AddDescriptionRow(right, text, alignment);
}

// A justified line the wrap did not justify keeps the paragraph's alignment.
void ReportRowCursor::AddParagraphRows(QString text, bool justify, Tallinea alignment,
                                       const std::array<QString, 9>& cells)
{
    // At least one row is written, even for empty text. The given cells go only on the paragraph's
    // last line.
    do {
        Tallinea lineAlignment = alignment;
        const QString line = WrapDescriptionLine(text, justify, lineAlignment);
        if (justify && lineAlignment != Agf)
            lineAlignment = alignment;
        AddTextRow(line, lineAlignment, text.isEmpty() ? cells : std::array<QString, 9>{});
    } while (!text.isEmpty());
}

void ReportRowCursor::AddEmptyRow()
{
    // A one-space, left-aligned text row with no cells.
    AddTextRow(QStringLiteral(" "), Asx);
}

// Runs the block, and it is done if the page did not change. Otherwise the rows are taken back,
// the saved position, colour and font flag restored, and the block run again with pageBreakDue_
// set. It is kept if it ends on the next page. Failing that, it is taken back once more and run as
// at first, so it spans pages. takeBack must undo exactly the rows one run of the block added.
void ReportRowCursor::KeepTogether(const std::function<void()>& block, const std::function<void()>& takeBack)
{
    const int page = currentPage_, row = currentRow_, top = rowTop_, bottom = rowBottom_;
    const qint32 colour = textColour_;
    const bool description = descriptionFont_;
    auto restart = [&] {
        takeBack();
        currentPage_ = page;
        currentRow_ = row;
        rowTop_ = top;
        rowBottom_ = bottom;
        textColour_ = colour;
        descriptionFont_ = description;
    };
    block();
    if (currentPage_ == page)
        return;
    restart();
    pageBreakDue_ = true;
    block();
    pageBreakDue_ = false;
    if (currentPage_ == page + 1)
        return;
    restart();
    block();
}

// Unlike AddParagraphRows, the cells go on the first line only, and every line is offered for
// justification.
void ReportRowCursor::AddHeadedParagraphRows(QString text, const std::array<QString, 9>& cells)
{
    bool first = true;
    do {
        Tallinea alignment = Agf;
        const QString line = WrapDescriptionLine(text, true, alignment);
        AddDescriptionRow(first ? cells : std::array<QString, 9>{}, line, alignment);
        first = false;
    } while (!text.isEmpty());
}
