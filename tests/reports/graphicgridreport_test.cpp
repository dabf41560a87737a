/*
 * Tests the graphic grid report by laying one GridReportInput out as a PDF, as printer output and
 * as a preview bitmap, and checking that the rows land on the same pages in all three. Written
 * files are read back with the pdfinfo, pdftotext and qpdf tools. Drawing is also checked through
 * the CanvasOp records that a RecordingCanvas, or an ImageCanvas with a recorder, keeps for each
 * call. MakeInput gives every data row a five-character label starting with R, and the
 * page-mapping helpers use that to tell rows apart from titles, headers and footers. Each test
 * starts with graphic mode and automatic font reduction on, and drops the shared preview bitmap at
 * the end.
 */
#include "reports/graphicgridreport.h"
#include "reports/graphicgridwindow.h"

#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "reports/gridreport.h"
#include "support/programfolder.h"
#include "support/qtprint.h"
#include "support/tools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

class GraphicGridReportTest : public ProgramFolderTest
{
protected:
    // Both globals are set before every test, so one test's mode or font reduction cannot carry
    // into the layout checks of the next.
    void SetUp() override
    {
        AutoFontReduction = true;
        GridReportGraphicMode = true;
    }
    // The preview bitmap is shared global state. Resetting it stops one test's preview from
    // satisfying a later ASSERT_TRUE(SharedPreviewBitmap).
    void TearDown() override { SharedPreviewBitmap.reset(); }
};

// Builds a title row Colonna0 to ColonnaN-1, then rows whose first cell is R plus the row number
// padded to four digits, and whose other cells are r*10+c. For example, row 7 gives R0007, 71, 72.
// Labels stay five characters long while rows stays below 10000.
GridReportInput MakeInput(int rows, int columns = 3)
{
    GridReportInput in;
    in.Title = "Elenco";
    QStringList titles;
    for (int c = 0; c < columns; ++c)
        titles << QString("Colonna%1").arg(c);
    in.PrintGrid << titles;
    for (int r = 1; r <= rows; ++r) {
        QStringList row;
        row << QString("R%1").arg(r, 4, 10, QChar('0'));
        for (int c = 1; c < columns; ++c)
            row << QString::number(r * 10 + c);
        in.PrintGrid << row;
    }
    // With three columns the alignment is SNN: the first column is text and the rest are numbers.
    // The all-S column mask prints every column, and LastRow keeps every data row in range.
    in.AlignmentMask = "S" + QString(columns - 1, 'N');
    in.ColumnMask = QString(columns, 'S');
    in.LastRow = rows;
    return in;
}

// Reads the Pages: line of pdfinfo's output. If no such line appears, for example when the file
// cannot be read, the result is 0.
int GraphicPdfPages(const QString& path)
{
    const QString info = RunTool("pdfinfo", {path});
    for (const QString& line : info.split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return 0;
}

// Row label -> page, as pdftotext reads the file page by page.
std::map<QString, int> RowPagesOfPdf(const QString& path)
{
    std::map<QString, int> pages;
    // Text is pulled out one page at a time with -f and -l, so each word's page is known. A label
    // found on several pages keeps the last one.
    const int count = GraphicPdfPages(path);
    for (int p = 1; p <= count; ++p) {
        const QString text = RunTool("pdftotext", {"-f", QString::number(p), "-l", QString::number(p), path, "-"});
        // Keeping only five-character words that start with R isolates the row labels. Column
        // titles are longer, and the letter-spaced title splits into single letters.
        for (const QString& word : text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
            if (word.size() == 5 && word.startsWith('R'))
                pages[word] = p;
    }
    return pages;
}

// Paged canvases record op.page directly. The preview draws every page onto one tall image, so
// when a page height is given the page comes from the text's top. With a height of 1000, a top of
// 2350 gives 2350/1000+1 = 3.
std::map<QString, int> RowPagesOfOps(const std::vector<CanvasOp>& ops, int previewPageHeight = 0)
{
    std::map<QString, int> pages;
    for (const CanvasOp& op : ops)
        if ((op.kind == CanvasOp::ClippedText || op.kind == CanvasOp::BoxText) && op.text.size() == 5 &&
            op.text.startsWith('R'))
            pages[op.text] = previewPageHeight > 0 ? op.rect.top() / previewPageHeight + 1 : op.page;
    return pages;
}

int CountTexts(const std::vector<CanvasOp>& ops, const QString& text, int page = 0)
{
    // Page 0 means any page, since recorded pages are numbered from 1.
    int n = 0;
    for (const CanvasOp& op : ops)
        if ((op.kind == CanvasOp::ClippedText || op.kind == CanvasOp::BoxText) && op.text == text &&
            (page == 0 || op.page == page))
            ++n;
    return n;
}

std::vector<CanvasOp> OfKind(const std::vector<CanvasOp>& ops, CanvasOp::Kind kind)
{
    // The recorded order is kept, and the tests rely on it when they index the first rectangle.
    std::vector<CanvasOp> out;
    for (const CanvasOp& op : ops)
        if (op.kind == kind)
            out.push_back(op);
    return out;
}

} // namespace

TEST_F(GraphicGridReportTest, PreviewPrinterAndPdfBreakThePagesAlike)
{
    // With 180 rows, a header repeated on each page and a two-line footer, the report needs
    // several pages. The PDF's row-to-page map is the reference that the printer and the preview
    // must match.
    GridReportInput in = MakeInput(180);
    in.Options.PrintHeader = true;
    in.Options.HeaderEveryPage = true;
    in.HeaderLines = {"Intestazione ripetuta"};
    in.Options.PrintFooter = true;
    in.FooterLines = {"", "Nota finale"};

    const QString pdf = ProgramFilePath("tabella.pdf");
    ASSERT_TRUE(OutputGridReportPdf(in, pdf));
    int code = -1;
    // qpdf --check returns exit code 0 when it finds no structural errors in the file.
    RunTool("qpdf", {"--check", pdf}, &code);
    EXPECT_EQ(code, 0);
    const auto pdfPages = RowPagesOfPdf(pdf);
    ASSERT_EQ(pdfPages.size(), 180u);
    const int pageCount = GraphicPdfPages(pdf);
    EXPECT_GE(pageCount, 3);
    EXPECT_EQ(pdfPages.at("R0001"), 1);
    EXPECT_EQ(pdfPages.at("R0180"), pageCount);
    // The last page must still show the repeated header, the column titles and the footer.
    const QString last =
        RunTool("pdftotext", {"-f", QString::number(pageCount), "-l", QString::number(pageCount), pdf, "-"});
    EXPECT_TRUE(last.contains("Intestazione ripetuta"));
    EXPECT_TRUE(last.contains("Colonna1"));
    EXPECT_TRUE(last.contains("Nota finale"));

    // The printer writes to an A4 PDF file, so its pages can be read back with the same tools as
    // the direct PDF.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(ProgramFilePath("stampante.pdf"));
    ASSERT_TRUE(OutputGridReportPrint(in, printer));
    EXPECT_EQ(RowPagesOfPdf(ProgramFilePath("stampante.pdf")), pdfPages);

    ASSERT_TRUE(OutputGridReportPreview(in));
    const QSize page = GridReportPreviewPageSize(0, in.Options.Zoom);
    // The bitmap has a 2% margin in each direction. Its height rounds the whole product
    // 1.02*height*pages once, rather than multiplying an already rounded page height.
    EXPECT_EQ(SharedPreviewBitmap->size(),
              QSize(qRound(1.02 * page.width()), int(std::nearbyint(1.02 * page.height() * pageCount))));
    QImage image(SharedPreviewBitmap->size(), QImage::Format_RGB32);
    std::vector<CanvasOp> ops;
    // The last argument is pixels per inch: the page width divided by A4's 210 mm expressed in
    // inches. This puts the image canvas in the same scale as the preview.
    ImageCanvas canvas(image, page.width(), page.height(), page.width() / (210 / 25.4));
    canvas.SetRecorder(&ops);
    int previewPages = 0;
    // Drawing again from page 1 with a recorder attached gives text positions that RowPagesOfOps
    // can turn into pages using the page height.
    ASSERT_TRUE(DrawGridReportPages(1, canvas, in, &previewPages));
    EXPECT_EQ(previewPages, pageCount);
    EXPECT_EQ(RowPagesOfOps(ops, page.height()), pdfPages);
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
}

TEST_F(GraphicGridReportTest, PdfUnitsMarginsAndOrientation)
{
    GridReportInput in = MakeInput(3);
    in.Options.Settings.LineColour = 255;
    in.Options.PrintHeader = true;
    in.Options.HeaderBorder = true;
    in.Options.HeaderFont.Colour = 8388608;
    in.HeaderLines = {"Testata"};
    // 2100 by 2970 units at 254 per inch is A4 at ten units per millimetre, so 80 units is 8 mm.
    RecordingCanvas portrait(2100, 2970, 254);
    ASSERT_TRUE(DrawGridReportPages(8, portrait, in));
    const auto rects = OfKind(portrait.Ops(), CanvasOp::Rectangle);
    ASSERT_EQ(rects.size(), 2u);                // header frame and table frame
    EXPECT_EQ(rects[0].rect.left(), 80);        // 7 mm margin + 1 mm
    EXPECT_EQ(rects[0].rect.right(), 2020 - 1); // printable width 195 mm
    EXPECT_EQ(rects[0].rect.top(), 70);
    for (const CanvasOp& op : OfKind(portrait.Ops(), CanvasOp::Line))
        EXPECT_EQ(op.penColour, 255);
    bool header = false;
    for (const CanvasOp& op : portrait.Ops())
        if (op.text == "Testata") {
            header = true;
            EXPECT_EQ(op.fontColour, 8388608);
            EXPECT_EQ(op.fontSize, 9 + 2); // the font delta is on every target
        }
    EXPECT_TRUE(header);
    // The title is drawn once and letter-spaced, with a space after each character: Elenco becomes
    // "E l e n c o ".
    EXPECT_EQ(CountTexts(portrait.Ops(), "E l e n c o "), 1);

    in.Options.Settings.Orientation = 1;
    // A landscape canvas swaps width and height, so the frame's right edge moves out with the
    // wider page.
    RecordingCanvas landscape(2970, 2100, 254);
    ASSERT_TRUE(DrawGridReportPages(8, landscape, in));
    EXPECT_EQ(OfKind(landscape.Ops(), CanvasOp::Rectangle)[0].rect.right(), 2890 - 1); // 282 mm
}

TEST_F(GraphicGridReportTest, RulesGridLinesAndColumnMask)
{
    GridReportInput in = MakeInput(4);
    in.Options.PrintGrid = false;
    in.RuleRow = 2;
    RecordingCanvas c(2100, 2970, 254);
    ASSERT_TRUE(DrawGridReportPages(8, c, in));
    // Two lines under the title, two inner column edges, one rule under row 2.
    const auto lines = OfKind(c.Ops(), CanvasOp::Line);
    EXPECT_EQ(lines.size(), 2u + 2u + 1u);
    in.Options.PrintGrid = true;
    in.RuleRow = 0;
    RecordingCanvas g(2100, 2970, 254);
    ASSERT_TRUE(DrawGridReportPages(8, g, in));
    // With the grid on and the rule off, these four rows get three horizontal lines where the rule
    // alone gave one.
    EXPECT_EQ(OfKind(g.Ops(), CanvasOp::Line).size(), 2u + 2u + 3u);

    // A mask of all N hides every column. Neither the title nor any table text is drawn, so only
    // the header and footer lines remain as text.
    in.ColumnMask = "NNN";
    in.Options.PrintHeader = in.Options.PrintFooter = true;
    in.HeaderLines = {"Sopra"};
    in.FooterLines = {"Sotto"};
    RecordingCanvas none(2100, 2970, 254);
    ASSERT_TRUE(DrawGridReportPages(8, none, in));
    EXPECT_EQ(none.Texts(), (QStringList{"Sopra", "Sotto"}));
}

TEST_F(GraphicGridReportTest, APageWhereNoRowFitsEndsTheJob)
{
    GridReportInput in = MakeInput(5);
    // Margins of 140 at the top and the bottom leave no room for even one row. Drawing then fails
    // with one error message instead of paging forever.
    in.Options.Settings.TopMargin = 140;
    in.Options.Settings.BottomMargin = 140;
    RecordingCanvas c(2100, 2970, 254);
    EXPECT_FALSE(DrawGridReportPages(8, c, in));
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList{"Errore: Errore durante la stampa"});
    DialogHook::ClearMessages();
    const QString pdf = ProgramFilePath("vuoto.pdf");
    // A PDF that fails is not left behind. A path in a folder that does not exist also fails, and
    // each failure adds one message, giving two.
    EXPECT_FALSE(OutputGridReportPdf(in, pdf));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(OutputGridReportPdf(in = MakeInput(2), ProgramFilePath("manca/x.pdf")));
    EXPECT_EQ(DialogHook::MessageTexts().size(), 2);
}

TEST_F(GraphicGridReportTest, HeaderNotesFillingTheFirstPageMoveTheTableToTheNext)
{
    GridReportInput in = MakeInput(3);
    in.Options.PrintHeader = true;
    // 75 note lines fill the first page, so all three rows move to page 2 without any error.
    for (int i = 0; i < 75; ++i)
        in.HeaderLines << QString("nota %1").arg(i);
    RecordingCanvas c(2100, 2970, 254);
    int pages = 0;
    EXPECT_TRUE(DrawGridReportPages(8, c, in, &pages));
    EXPECT_TRUE(DialogHook::MessageTexts().isEmpty());
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(CountTexts(c.Ops(), "R0001", 2), 1);
    EXPECT_EQ(CountTexts(c.Ops(), "R0003", 2), 1);
    // Repeated on every page they would never leave room: the job ends instead of looping.
    in.Options.HeaderEveryPage = true;
    RecordingCanvas again(2100, 2970, 254);
    EXPECT_FALSE(DrawGridReportPages(8, again, in));
}

TEST_F(GraphicGridReportTest, FooterMovesToTheNextPageFramedInParts)
{
    GridReportInput in = MakeInput(1);
    in.Options.PrintFooter = true;
    in.Options.FooterBorder = true;
    in.Options.Settings.BlockSpacing = 0;
    in.FooterLines = {"f1", "f2", "f3"};
    // Find a row count that leaves room for about one footer line on the first page.
    for (int rows = 40; rows < 200; ++rows) {
        in = MakeInput(rows);
        in.Options.PrintFooter = true;
        in.Options.FooterBorder = true;
        in.FooterLines = {"f1", "f2", "f3"};
        RecordingCanvas c(2100, 2970, 254);
        int pages = 0;
        ASSERT_TRUE(DrawGridReportPages(8, c, in, &pages));
        if (CountTexts(c.Ops(), "f1", 1) == 1 && CountTexts(c.Ops(), "f3", 2) == 1) {
            EXPECT_EQ(CountTexts(c.Ops(), "f1"), 1);
            EXPECT_EQ(CountTexts(c.Ops(), "f3"), 1);
            int framesOnPage2 = 0;
            for (const CanvasOp& op : OfKind(c.Ops(), CanvasOp::Rectangle))
                framesOnPage2 += op.page == 2;
            EXPECT_EQ(framesOnPage2, 1);
            return;
        }
    }
    FAIL() << "no split footer found";
}

TEST_F(GraphicGridReportTest, AFooterFrameIsNeverDrawnWithoutItsLines)
{
    // Whatever room the table leaves, the one framed footer line gets exactly one frame.
    for (int rows = 40; rows < 140; ++rows) {
        GridReportInput in = MakeInput(rows);
        in.Options.PrintFooter = true;
        in.Options.FooterBorder = true;
        in.FooterLines = {"f1"};
        RecordingCanvas c(2100, 2970, 254);
        ASSERT_TRUE(DrawGridReportPages(8, c, in));
        // These are the pages that hold at least one row label. Each gets one table frame, and the
        // +1 in the check is the footer's only frame.
        std::set<int> tablePages;
        for (const auto& [row, page] : RowPagesOfOps(c.Ops()))
            tablePages.insert(page);
        EXPECT_EQ(OfKind(c.Ops(), CanvasOp::Rectangle).size(), tablePages.size() + 1) << rows << " rows";
        EXPECT_EQ(CountTexts(c.Ops(), "f1"), 1);
    }
}

TEST_F(GraphicGridReportTest, WideTextsShrinkOnlyToTheirFloorAndTheirExcessIsCutInThePdf)
{
    // Six columns at size 20 with a 300-character cell. Auto reduction lowers the font to half its
    // size and no further, and the rest of the text is cut so that its width fits the cell. The +1
    // allows for rounding.
    GridReportInput in = MakeInput(1, 6);
    in.Options.TableFont.Size = 20;
    in.PrintGrid[1][0] = QString(300, 'W');
    RecordingCanvas c(2100, 2970, 254);
    ASSERT_TRUE(DrawGridReportPages(8, c, in));
    for (const CanvasOp& op : c.Ops())
        if (op.text.startsWith("WWW")) {
            EXPECT_EQ(op.fontSize, 10 + 2); // half of 20 (+ the delta of the device font)
            EXPECT_LT(op.text.size(), 300);
            EXPECT_LE(c.TextWidth(op.text), op.rect.width() + 1);
        }
    // A text already at the floor is still lowered once.
    in = MakeInput(1, 6);
    in.Options.TableFont.Size = 5;
    in.PrintGrid[1][0] = QString(300, 'W');
    RecordingCanvas small(2100, 2970, 254);
    ASSERT_TRUE(DrawGridReportPages(8, small, in));
    int wide = 0;
    for (const CanvasOp& op : small.Ops())
        if (op.text.startsWith("WWW")) {
            EXPECT_EQ(op.fontSize, 4 + 2);
            ++wide;
        }
    EXPECT_EQ(wide, 1);
}

TEST_F(GraphicGridReportTest, PreviewBitmapStaysWithinItsBound)
{
    // zoom and pages are passed by reference. The call lowers the page count so that width*height
    // stays within 4,000,000 pixels, down to at least one page, and leaves the zoom as it was.
    int zoom = 10, pages = 50;
    const QSize s = GridReportPreviewBitmapSize(0, zoom, pages);
    EXPECT_LE(qint64(s.width()) * s.height(), 4000000);
    EXPECT_LT(pages, 50);
    EXPECT_GE(pages, 1);
    EXPECT_EQ(zoom, 10);
    int big = 10, one = 1;
    // With a single page, the bound still holds for that page including its 2% margin.
    GridReportPreviewBitmapSize(0, big, one);
    const QSize page = GridReportPreviewPageSize(0, big);
    EXPECT_LE(qint64(qRound(1.02 * page.width())) * qRound(1.02 * page.height()), 4000000);
    // At zoom 10, a page is twice 92% of the capped screen width.
    EXPECT_EQ(GridReportPreviewPageSize(0, 10).width(), qRound(ScreenWidthCapped() * 0.92 * 2));
}

TEST_F(GraphicGridReportTest, ColumnEdgesAreTheSameWhateverTheDevice)
{
    GridReportInput in = MakeInput(10, 4);
    // Edges are worked out in millimetres from the printable width alone, so every device gets the
    // same edges. Four columns give five edges, running from 1.0 to 195-0.3 and rising strictly.
    const auto x = ComputeGridReportColumnWidths(in, 195);
    ASSERT_EQ(x.size(), 5u);
    EXPECT_DOUBLE_EQ(x.front(), 1.0);
    EXPECT_DOUBLE_EQ(x.back(), 195 - 0.3);
    for (size_t i = 1; i < x.size(); ++i)
        EXPECT_GT(x[i], x[i - 1]);
    // Even with a 60-character title in column 0, minimising the widths gives that column less
    // room than the normal layout does.
    in.Options.MinimiseWidths = true;
    in.PrintGrid[0][0] = QString(60, 'T');
    const auto y = ComputeGridReportColumnWidths(in, 195);
    in.Options.MinimiseWidths = false;
    const auto z = ComputeGridReportColumnWidths(in, 195);
    EXPECT_GT(z[1] - z[0], y[1] - y[0]);
}

TEST_F(GraphicGridReportTest, APreviewThatFailsSaysSoOnceAndKeepsWhatWasDrawn)
{
    GridReportInput in = MakeInput(5);
    // The preview fails on the same impossible margins. It shows one message and keeps the bitmap
    // drawn up to the failure.
    in.Options.Settings.TopMargin = 140;
    in.Options.Settings.BottomMargin = 140;
    in.Options.PrintHeader = true;
    in.HeaderLines = {"Sopra"};
    EXPECT_FALSE(OutputGridReportPreview(in));
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList{"Errore: Errore durante la stampa"});
    ASSERT_TRUE(SharedPreviewBitmap);
    EXPECT_FALSE(SharedPreviewBitmap->isNull());
    in = MakeInput(3);
    in.Options.Settings.Interline = 0; // never rows of no height
    RecordingCanvas c(2100, 2970, 254);
    ASSERT_TRUE(DrawGridReportPages(8, c, in));
    // The zero interline is replaced with 1.05 inside the input itself, so the caller's options
    // are changed by drawing.
    EXPECT_DOUBLE_EQ(in.Options.Settings.Interline, 1.05);
}
