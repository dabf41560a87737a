/*
 * Checks how cover pages are drawn from the global cover model: onto a recording canvas that logs
 * every operation, into PDF files, on the printer and as a preview bitmap. The fixture resets the
 * cover model, works data, drawing flags and CoverOutput before and after each test, because all
 * of them are globals that the tests and ProduceCover share. Canvas tests fill items, shapes and
 * images in CoverModel, call DrawCoverPage with a target and inspect the recorded operations in
 * order. File tests save .pcp models into the program folder, call ProduceCover and read the
 * result back with pdftotext and qpdf, checking the dialog messages on the way.
 */
#include "attachments/covermodel.h"
#include "attachments/coveroutput.h"
#include "core/globaldata.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "documents/currentdocuments.h"
#include "documents/worksdata.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "reports/graphicgridreport.h"
#include "reports/pdfbox.h"
#include "reports/reportdialogs.h"
#include "support/programfolder.h"
#include "support/qtprint.h"
#include "support/tools.h"

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

QString PdfPageText(const QString& path, int page)
{
    // Giving the same page to -f and -l limits pdftotext to that one page, and "-" sends the text
    // to standard output, which RunTool returns.
    return RunTool("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), path, "-"});
}

class CoverOutputTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ResetCoverModel();
        DefaultWorksData();
        DrawItemFrames = false;
        ThickPreviewPens = false;
        AutoFontReduction = false;
        // The footer text is global; keeping it here lets TearDown restore whatever it held before
        // a test cleared or changed it.
        savedFooter_ = CoverFooterText;
        CoverOutput = TCoverOutputState();
        // Image names in the models are looked up in this folder, which is where WriteBitmap and
        // WriteFile put each test's pictures.
        CoverOutput.ModelFolder = programFolder.Path();
    }
    void TearDown() override
    {
        ResetCoverModel();
        DefaultWorksData();
        DrawItemFrames = false;
        AutoFontReduction = false;
        CoverFooterText = savedFooter_;
        // Dropping the preview bitmap keeps a preview made by one test from satisfying
        // ASSERT_TRUE(SharedPreviewBitmap) in the next.
        SharedPreviewBitmap.reset();
        CoverOutput = TCoverOutputState();
    }
    // A4 with spaces of 5 mm left and 7 mm on top.
    static void SheetA4()
    {
        CoverModel.SheetWidth = 210;
        CoverModel.SheetHeight = 297;
        CoverModel.LeftSpace = 5;
        CoverModel.InitialSpace = 7;
    }
    // Sets only the first placement of an item (its fields ending in 1): font Arial, point size,
    // box width and position in millimetres, and alignment. The reference is returned so a test
    // can add a prefix, a suffix or a second placement. Alignment 0 keeps the item's own default,
    // which the checks below show is left for 112 and 102 and right for 223.
    static RecParDoc2& PlaceItem(int code, double x, double y, double width, int size = 12, int alignment = 0)
    {
        RecParDoc2& item = *CoverModel.Item(code);
        item.Cart1 = QStringLiteral("Arial");
        item.Size1 = size;
        item.Lung1 = width;
        item.x1 = x;
        item.y1 = y;
        item.Alln1 = alignment;
        return item;
    }
    // ASSERT_TRUE inside a void helper only returns from the helper; a failed save is still
    // recorded as a failure, but the calling test goes on.
    void WriteBitmap(const QString& name, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(programFolder.FilePath(name), "BMP"));
    }
    // The recorded order is kept, so index 0 is the first operation of that kind that was drawn.
    static std::vector<CanvasOp> Ops(const RecordingCanvas& c, CanvasOp::Kind kind)
    {
        std::vector<CanvasOp> result;
        for (const CanvasOp& op : c.Ops())
            if (op.kind == kind)
                result.push_back(op);
        return result;
    }
    // PDF output records texts as BoxText and printer output as ClippedText, so both kinds are
    // searched; the whole text must match, and the first match wins.
    static const CanvasOp* TextOp(const RecordingCanvas& c, const QString& text)
    {
        for (const CanvasOp& op : c.Ops())
            if ((op.kind == CanvasOp::BoxText || op.kind == CanvasOp::ClippedText) && op.text == text)
                return &op;
        return nullptr;
    }
    QString savedFooter_;
    // The covers print the book's works data as each test sets them in memory.
    CoverJobScope memoryJob_{CurrentJobData()};
};

// PDF units are tenths of a millimetre: every position below is (space + millimetres) x 10.
TEST_F(CoverOutputTest, RecordingCanvasShowsTextsShapesAndImageInMillimetres)
{
    SheetA4();
    CoverFooterText.clear();
    WorksDataFields.Values[QStringLiteral("Editd11")] = QStringLiteral("Impresa Bianchi");
    PlaceItem(112, 20, 50, 100);
    RecParDoc2& labelled = PlaceItem(113, 20, 60, 100, 10, 102); // centred, label in front
    labelled.Prefisso = QStringLiteral("(");
    labelled.Suffisso = QStringLiteral(")");
    WorksDataFields.Values[QStringLiteral("Editd12")] = QStringLiteral("0123");
    // The second placement draws the value again at x 150, y 250: left (5 + 150) x 10 = 1550,
    // right 1550 + 50 x 10 = 2050, centre (7 + 250) x 10 = 2570, in 8 point.
    labelled.Lung2 = 50, labelled.x2 = 150, labelled.y2 = 250, labelled.Size2 = 8, labelled.Cart2 = "Arial";
    CoverModel.ConstantTexts[0] = QStringLiteral("Testo libero");
    RecParDoc2& constant = *CoverModel.Item(1001);
    constant.Cart1 = "Arial", constant.Size1 = 9, constant.Lung1 = 80, constant.x1 = 100, constant.y1 = 20;
    // Alignment 3 gives right alignment; the box still starts at (5 + 100) x 10 = 1050 and is
    // centred on (7 + 20) x 10 = 270.
    constant.Alln1 = 3;
    CoverModel.Shapes[0] = {2, 255, 0, 3, 100, 10, 100, 10};    // a line drawn from (100, 100) to (10, 10)
    // The expectations read the shape fields as kind, pen colour, brush colour, pen width, then
    // x1, x2, y1, y2. This one spans x 10 to 200 and y 280 to 290, so its rectangle runs from
    // (150, 2870) to (2050, 2970), with QRect's inclusive corner one less.
    CoverModel.Shapes[1] = {5, 0, 65280, 1, 10, 200, 280, 290}; // filled rectangle
    CoverModel.Shapes[2] = {4, 0, 0, 1, 50, 70, 50, 0};         // y2 0: not drawn
    WriteBitmap("logo.bmp", 200, 100);
    // The box spans x 30 to 90 and y 20 to 60, the same x1, x2, y1, y2 order as the shapes.
    CoverModel.Images[0] = {true, QStringLiteral("logo.bmp"), 30, 90, 20, 60, true, true};

    // 2100 x 2970 units at 254 dots per inch is 10 units per millimetre: an A4 sheet measured in
    // tenths of a millimetre.
    RecordingCanvas c(2100, 2970, 254);
    ASSERT_TRUE(DrawCoverPage(c, CoverOutputTarget::Pdf));
    // No message was raised while drawing, so logo.bmp was found.
    EXPECT_TRUE(DialogHook::Messages().isEmpty());

    const CanvasOp* name = TextOp(c, "Impresa Bianchi");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->kind, CanvasOp::BoxText);
    EXPECT_EQ(name->rect.left(), 250);
    // QRect::right() is left + width - 1, hence the + 1 to reach the right edge.
    EXPECT_EQ(name->rect.right() + 1, 1250);
    EXPECT_NEAR(name->rect.center().y(), 570, 1);
    EXPECT_EQ(name->hAlign, CanvasAlignLeft);
    EXPECT_EQ(name->vAlign, CanvasAlignMiddle);
    EXPECT_EQ(name->fontSize, 12);
    EXPECT_EQ(name->fontName, "Arial");

    // With alignment 102 the text is the prefix, the item's label, the value and the suffix,
    // joined by single spaces.
    const QString vat = "( " + CoverItemText(113, true) + " 0123 )";
    const CanvasOp* first = TextOp(c, vat);
    ASSERT_NE(first, nullptr) << c.Texts().join('|').toStdString();
    EXPECT_EQ(first->hAlign, CanvasAlignCentre);
    EXPECT_EQ(first->rect.left(), 250);
    EXPECT_NEAR(first->rect.center().y(), 670, 1);
    const CanvasOp* second = TextOp(c, "( 0123 )"); // placement 2: no label, default alignment
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->rect.left(), 1550);
    EXPECT_EQ(second->rect.right() + 1, 2050);
    EXPECT_NEAR(second->rect.center().y(), 2570, 1);
    EXPECT_EQ(second->fontSize, 8);

    const CanvasOp* free = TextOp(c, "Testo libero");
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->hAlign, CanvasAlignRight);
    EXPECT_EQ(free->rect.left(), 1050);
    EXPECT_NEAR(free->rect.center().y(), 270, 1);

    const auto lines = Ops(c, CanvasOp::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].p1, QPoint(150, 170)); // upper left of the box
    EXPECT_EQ(lines[0].p2, QPoint(1050, 1070));
    EXPECT_EQ(lines[0].penWidth, 3);
    EXPECT_EQ(lines[0].penColour, 255);
    const auto rects = Ops(c, CanvasOp::Rectangle);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].rect, QRect(QPoint(150, 2870), QPoint(2049, 2969)));
    EXPECT_FALSE(rects[0].brushClear);
    EXPECT_EQ(rects[0].brushColour, 65280);
    // Shape 2 has y2 0, and the empty ellipse list shows that nothing was drawn for it.
    EXPECT_TRUE(Ops(c, CanvasOp::Ellipse).empty());

    // 60 x 40 mm box, a 2:1 bitmap: full width, 30 mm high, moved down by 5 mm.
    const auto images = Ops(c, CanvasOp::Image);
    ASSERT_EQ(images.size(), 1u);
    // Top (20 + 5 + 7) x 10 = 320 and left (30 + 5) x 10 = 350.
    EXPECT_EQ(images[0].rect, QRect(350, 320, 600, 300));
    // Images first, then shapes, then texts.
    auto indexOf = [&](CanvasOp::Kind kind) {
        for (size_t i = 0; i < c.Ops().size(); ++i)
            if (c.Ops()[i].kind == kind)
                return int(i);
        return -1;
    };
    // Comparing the first index of each kind checks the drawing order, so shapes land over images
    // and texts over both.
    EXPECT_LT(indexOf(CanvasOp::Image), indexOf(CanvasOp::Line));
    EXPECT_LT(indexOf(CanvasOp::Line), indexOf(CanvasOp::BoxText));
}

TEST_F(CoverOutputTest, TextPlacementOnPrinterAndReduction)
{
    SheetA4();
    // With both spaces at 0, a canvas x is simply millimetres x 10.
    CoverModel.LeftSpace = 0;
    CoverModel.InitialSpace = 0;
    CoverFooterText.clear();
    WorksContractData.VatPercent = 22;
    PlaceItem(223, 20, 30, 100); // right by default
    WorksDataFields.Values[QStringLiteral("Editd02")] = QStringLiteral("Sinistra");
    PlaceItem(102, 20, 40, 100);
    RecordingCanvas c(2100, 2970, 254);
    // On the printer each text is drawn as ClippedText from a start point p1 that the code
    // computes from the alignment.
    ASSERT_TRUE(DrawCoverPage(c, CoverOutputTarget::Printer));
    // ScaleX 10 is canvas units per millimetre, from the 254 dpi canvas.
    EXPECT_DOUBLE_EQ(CoverOutput.ScaleX, 10);
    const QString vat = FormatNumber(PercentCode, false, 22);
    const CanvasOp* right = TextOp(c, vat);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->kind, CanvasOp::ClippedText);
    RecordingCanvas measure(2100, 2970, 254);
    measure.SetFont("Arial", 0, 12, 0);
    // Right alignment on the printer: the box ends at (20 + 100) x 10 = 1200, and the text starts
    // its measured width plus 3 units before that edge.
    EXPECT_EQ(right->p1.x(), 1200 - measure.TextWidth(vat) - 3);
    const CanvasOp* left = TextOp(c, "Sinistra");
    ASSERT_NE(left, nullptr);
    // Left alignment starts 2 units inside the box edge at 200.
    EXPECT_EQ(left->p1.x(), 202);
    EXPECT_EQ(left->rect.left(), 200);

    // Too wide for its box: with reduction on, one point at a time down to 5, then clipped (PDF: shortened).
    ResetCoverModel();
    SheetA4();
    CoverFooterText.clear();
    WorksDataFields.Values[QStringLiteral("Editd02")] = QString(60, QLatin1Char('W'));
    PlaceItem(102, 10, 40, 20);
    AutoFontReduction = true;
    RecordingCanvas pdf(2100, 2970, 254);
    ASSERT_TRUE(DrawCoverPage(pdf, CoverOutputTarget::Pdf));
    const auto texts = Ops(pdf, CanvasOp::BoxText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].fontSize, 5);
    EXPECT_LT(texts[0].text.size(), 60);
    EXPECT_GT(texts[0].text.size(), 0);
    measure.SetFont("Arial", 0, 5, 0);
    // At 5 points the shortened text fits the 20 mm box, 200 units wide.
    EXPECT_LE(measure.TextWidth(texts[0].text), 200);
}

TEST_F(CoverOutputTest, LabelWithoutValueAndFrames)
{
    SheetA4();
    CoverFooterText.clear();
    // Item 102 gets alignment 101, but Editd02 is never set, so the item has a label and no value;
    // nothing is drawn, and neither is the empty footer.
    PlaceItem(102, 20, 40, 100, 10, 101);
    RecordingCanvas c(2100, 2970, 254);
    ASSERT_TRUE(DrawCoverPage(c, CoverOutputTarget::Pdf));
    EXPECT_TRUE(c.Texts().isEmpty());
    // With frames on, the item and the footer are each drawn as a "..." placeholder inside a
    // rectangle even without text, giving two texts and two rectangles.
    DrawItemFrames = true;
    RecordingCanvas framed(2100, 2970, 254);
    ASSERT_TRUE(DrawCoverPage(framed, CoverOutputTarget::Pdf));
    EXPECT_EQ(framed.Texts(), QStringList({"...", "..."})); // the item and the footer
    EXPECT_EQ(Ops(framed, CanvasOp::Rectangle).size(), 2u);
}

TEST_F(CoverOutputTest, FooterPosition)
{
    SheetA4();
    CoverModel.LeftSpace = 0;
    CoverModel.InitialSpace = 0;
    // The model's default footer place (1, 279): left-aligned from 1 mm, 2 mm lower.
    CoverFooterPlace p = CoverFooterPosition();
    // Y is the placed 279 plus 2 mm; the width is the sheet's 210 less the 1 mm start.
    EXPECT_DOUBLE_EQ(p.Y, 281);
    EXPECT_DOUBLE_EQ(p.X, 1);
    EXPECT_FALSE(p.Centred);
    EXPECT_DOUBLE_EQ(p.Width, 209);
    // Without a footer place the line is centred 287 mm down an A4 sheet.
    CoverModel.FooterX = 0;
    CoverModel.FooterY = 0;
    p = CoverFooterPosition();
    // 287 is 10 mm above the bottom of the 297 mm sheet.
    EXPECT_DOUBLE_EQ(p.Y, 287);
    EXPECT_DOUBLE_EQ(p.X, 1);
    EXPECT_TRUE(p.Centred);
    EXPECT_NEAR(p.Width, 186, 1e-9);
    CoverFooterText = QStringLiteral("Piede");
    RecordingCanvas c(2100, 2970, 254);
    ASSERT_TRUE(DrawCoverPage(c, CoverOutputTarget::Pdf));
    const CanvasOp* footer = TextOp(c, "Piede");
    ASSERT_NE(footer, nullptr);
    // The centred line is drawn at (0 + 287) x 10 = 2870, starting at the 1 mm X, in 6 point.
    EXPECT_NEAR(footer->rect.center().y(), 2870, 1);
    EXPECT_EQ(footer->rect.left(), 10);
    EXPECT_EQ(footer->hAlign, CanvasAlignCentre);
    EXPECT_EQ(footer->fontSize, 6);

    // Below the lowest shape, 2 mm down; a placed footer goes where it is placed.
    CoverModel.Shapes[0] = {1, 0, 0, 1, 10, 200, 10, 250};
    p = CoverFooterPosition();
    // The only shape ends at y 250, so the unplaced footer moves to 252 instead of 287.
    EXPECT_DOUBLE_EQ(p.Y, 252);
    CoverModel.FooterPlaced = true;
    CoverModel.FooterX = 30;
    CoverModel.FooterY = 200;
    p = CoverFooterPosition();
    EXPECT_DOUBLE_EQ(p.X, 30);
    EXPECT_DOUBLE_EQ(p.Y, 202);
    EXPECT_FALSE(p.Centred);
    // Placed at 30, 200, the footer gets Y 202 and width 210 - 30 = 180 and is left-aligned; the
    // shape no longer matters.
    EXPECT_DOUBLE_EQ(p.Width, 180);
}

TEST_F(CoverOutputTest, ImagesAreConfinedAndNeverCrash)
{
    SheetA4();
    CoverFooterText.clear();
    WriteBitmap("logo.bmp", 200, 100);
    const QString own = programFolder.FilePath("logo.bmp");
    // Lookup ignores letter case, accepts the full path with either slash and returns the path as
    // found in the folder.
    EXPECT_EQ(ResolveCoverImageFile("logo.bmp"), own);
    EXPECT_EQ(ResolveCoverImageFile("LOGO.BMP"), own);
    EXPECT_EQ(ResolveCoverImageFile(own), own);
    EXPECT_EQ(ResolveCoverImageFile(QString(own).replace('/', '\\')), own);
    // The model's folder comes before the program folder.
    QTemporaryDir models;
    QImage(10, 10, QImage::Format_RGB32).save(models.filePath("logo.bmp"), "BMP");
    CoverOutput.ModelFolder = models.path() + '/';
    // With the same name in both folders, the copy in the model's folder wins.
    EXPECT_EQ(ResolveCoverImageFile("logo.bmp"), models.filePath("logo.bmp"));
    CoverOutput.ModelFolder = programFolder.Path();
    // Network shares, device and proc files, names with a folder part, parent references and
    // absolute paths outside the folders all give an empty result.
    for (const char* refused : {"\\\\server\\share\\logo.bmp", "//server/share/logo.bmp", "/dev/zero",
                                "/proc/self/environ", "sub\\logo.bmp", "..\\logo.bmp", "/nonexistent/logo.bmp"})
        EXPECT_TRUE(ResolveCoverImageFile(QLatin1String(refused)).isEmpty()) << refused;
    // A folder is refused even though it exists.
    EXPECT_TRUE(ResolveCoverImageFile(programFolder.Path()).isEmpty()); // a folder

    // Automatic size: 15 mm high, as wide as the proportions give, kept in the model.
    CoverModel.Images[0] = {true, QStringLiteral("logo.bmp"), 30, 0, 20, 0, false, false};
    // Missing: an error naming it, the rest drawn.
    CoverModel.Images[1] = {true, QStringLiteral("manca.bmp"), 10, 50, 10, 50, true, true};
    // Not a picture: an empty frame.
    programFolder.WriteFile("rotta.bmp", QByteArray("BM not really a bitmap"));
    CoverModel.Images[2] = {true, QStringLiteral("rotta.bmp"), 100, 140, 100, 130, true, true};
    programFolder.WriteFile("vuota.bmp", QByteArray());
    // An empty file is framed too; with y 100 to 120, its frame is 200 units high.
    CoverModel.Images[3] = {true, QStringLiteral("vuota.bmp"), 150, 0, 100, 120, true, true};
    RecordingCanvas c(2100, 2970, 254);
    ASSERT_TRUE(DrawCoverPage(c, CoverOutputTarget::Pdf));
    // Only the missing file raises a message; the damaged and empty ones are framed without one.
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList{"Errore: File immagine \"manca.bmp\" non trovato"});
    EXPECT_EQ(CoverModel.Images[0].y2, 35);
    EXPECT_EQ(CoverModel.Images[0].x2, 60);
    const auto images = Ops(c, CanvasOp::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].rect, QRect(350, 270, 300, 150));
    const auto frames = Ops(c, CanvasOp::Rectangle);
    ASSERT_EQ(frames.size(), 2u);
    // Frame of image 2: x 105 to 145 mm and y 107 to 137 mm, with inclusive corners.
    EXPECT_EQ(frames[0].rect, QRect(QPoint(1050, 1070), QPoint(1449, 1369)));
    EXPECT_EQ(frames[1].rect.height(), 200);
}

TEST_F(CoverOutputTest, FacsimileImagesShowOnlyInThePreview)
{
    SheetA4();
    // This Facsimile_ image is left out of PDF and printer output and drawn only in the preview.
    WriteBitmap("Facsimile_Logo1.bmp", 40, 20);
    CoverModel.Images[0] = {true, QStringLiteral("Facsimile_Logo1.bmp"), 10, 50, 10, 30, true, true};
    RecordingCanvas paper(2100, 2970, 254);
    ASSERT_TRUE(DrawCoverPage(paper, CoverOutputTarget::Pdf));
    EXPECT_TRUE(Ops(paper, CanvasOp::Image).empty());
    RecordingCanvas printer(2100, 2970, 254);
    ASSERT_TRUE(DrawCoverPage(printer, CoverOutputTarget::Printer));
    EXPECT_TRUE(Ops(printer, CanvasOp::Image).empty());
    // 980 x 1400 pixels at 96 dpi, a preview the size of a screen.
    RecordingCanvas preview(980, 1400, 96);
    ASSERT_TRUE(DrawCoverPage(preview, CoverOutputTarget::Preview));
    EXPECT_EQ(Ops(preview, CanvasOp::Image).size(), 1u);
}

TEST_F(CoverOutputTest, TransformsAndPreviewBitmap)
{
    CoverModel.SheetWidth = 210;
    // A height of 1 makes EffectiveSheetHeight 297 and ScaleY equal to ScaleX.
    CoverModel.SheetHeight = 1; // A4 proportion
    RecordingCanvas printer(4960, 7000, 600);
    CoverOutput.Target = CoverOutputTarget::Printer;
    SetupCoverTransform(printer);
    EXPECT_DOUBLE_EQ(CoverOutput.ScaleY, CoverOutput.ScaleX);
    EXPECT_EQ(CoverOutput.EffectiveSheetHeight, 297);
    EXPECT_EQ(CoverOutput.Origin, 0);
    CoverModel.SheetHeight = 300;
    SetupCoverTransform(printer);
    // With a real height, ScaleY is the canvas height over the sheet height: 7000 / 300.
    EXPECT_DOUBLE_EQ(CoverOutput.ScaleY, 7000 / 300.0);

    // 961 x 1359 keeps the 210:297 ratio, and a height of 1 gives the same size as A4.
    EXPECT_EQ(CoverPreviewBitmapSize(210, 297, 1024), QSize(961, 1359));
    EXPECT_EQ(CoverPreviewBitmapSize(210, 1, 1024), QSize(961, 1359));
    // Huge and extreme sheet sizes are limited, so the pixel count stays within
    // CoverPreviewPixelBound and neither side drops to 0.
    for (QSize huge : {CoverPreviewBitmapSize(99999, 99999, 1024), CoverPreviewBitmapSize(20, 99999, 1024),
                       CoverPreviewBitmapSize(99999, 5, 1024), CoverPreviewBitmapSize(1, 2147483647, 1024),
                       CoverPreviewBitmapSize(2147483647, 2147483647, 1024)}) {
        EXPECT_LE(qint64(huge.width()) * huge.height(), CoverPreviewPixelBound);
        EXPECT_GT(huge.width(), 0);
        EXPECT_GT(huge.height(), 0);
    }

    // Preview: scale from the bitmap, 3 pixels of origin, the sheet outline and its shadow.
    CoverModel.SheetHeight = 297;
    CoverModel.Images[0] = {};
    // The model is written to disk as Latin-1 lines with CRLF endings, the form ProduceCover reads
    // back.
    programFolder.WriteFile("Anteprima.pcp", CoverModelLines(CoverModel).join("\r\n").toLatin1() + "\r\n");
    // As these tests call it, the arguments are the model name, the title, preview, draw into a
    // PDF job already open, report a missing model, and produce a PDF.
    ProduceCover("Anteprima", "Titolo", true, false, true, false);
    ASSERT_TRUE(SharedPreviewBitmap);
    EXPECT_LE(qint64(SharedPreviewBitmap->width()) * SharedPreviewBitmap->height(), CoverPreviewPixelBound);
    // The sheet takes up 98% of the bitmap width.
    EXPECT_DOUBLE_EQ(CoverOutput.ScaleX, SharedPreviewBitmap->width() * 0.98 / 210);
    EXPECT_EQ(CoverOutput.Origin, 3);
    // Pixel (3, 3) lies on the sheet outline at the 3-pixel origin and is drawn in mid grey.
    EXPECT_EQ(SharedPreviewBitmap->pixelColor(3, 3), QColor(128, 128, 128));
    EXPECT_EQ(CoverTitle, "Titolo");
}

TEST_F(CoverOutputTest, DamagedModelDrawsWithoutFailing)
{
    SheetA4();
    // Extreme and negative values everywhere: the largest int as font change and size, coordinates
    // of plus or minus 1e300, an unknown style and negative colours. Both the preview and the PDF
    // must come out without any message.
    CoverModel.FontSizeDelta = 2147483647;
    WorksDataFields.Values[QStringLiteral("Editd02")] = QStringLiteral("Testo");
    RecParDoc2& item = PlaceItem(102, -1e300, 1e300, 1e300, 2147483647);
    item.Colr1 = -5;
    item.Styl1t = 99;
    CoverModel.Shapes[0] = {6, -1, -1, 2147483647, 1e300, 1e300, 5, 1e300};
    // Saving the model and letting ProduceCover load it by name sends the damaged values through
    // the model file as well.
    ASSERT_TRUE(SaveCoverModel(programFolder.FilePath("Rotto.pcp")));
    ProduceCover("Rotto", "", true, false, true, false);
    ASSERT_TRUE(SharedPreviewBitmap);
    PdfOutputFile = programFolder.FilePath("rotto.pdf");
    ProduceCover("Rotto", "", false, false, true, true);
    EXPECT_TRUE(QFile::exists(PdfOutputFile));
    EXPECT_TRUE(DialogHook::Messages().isEmpty()) << DialogHook::MessageTexts().join('|').toStdString();
}

TEST_F(CoverOutputTest, MissingModelsAreReportedOnlyWhenAsked)
{
    // A blank name is reported as an undefined parameter file, yet the title is still stored.
    ProduceCover("  ", "T", true, false, true, false);
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList{"Errore: File parametri copertine non definito"});
    EXPECT_EQ(CoverTitle, "T");
    DialogHook::ClearMessages();
    ProduceCover("Manca", "", true, false, true, false);
    // A name with no file is reported as undefined sheet parameters; with an empty title argument,
    // CoverTitle becomes "Titolo Elaborato".
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList{"Errore: Parametri foglio non definiti (Manca)"});
    EXPECT_EQ(CoverTitle, "Titolo Elaborato");
    DialogHook::ClearMessages();
    // With the fifth argument false, neither a missing model nor an empty name raises a message.
    ProduceCover("Manca", "", true, false, false, false);
    ProduceCover("", "", true, false, false, false);
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
}

class CoverPdfTest : public CoverOutputTest
{
protected:
    // Saves a model with a 14-point constant text (item 1001), items 101 and 112 and a vertical
    // line down to 287 mm. It then clears the model, so ProduceCover has to load it from the .pcp
    // file. A sheetWidth of 0 writes a model without a sheet size.
    void WriteModel(const QString& name, const QString& constant, int sheetWidth = 210)
    {
        ResetCoverModel();
        CoverModel.SheetWidth = sheetWidth;
        CoverModel.SheetHeight = 297;
        CoverModel.ConstantTexts[0] = constant;
        RecParDoc2& c = *CoverModel.Item(1001);
        c.Cart1 = "Arial", c.Size1 = 14, c.Lung1 = 150, c.x1 = 20, c.y1 = 40;
        RecParDoc2& title = *CoverModel.Item(101);
        title.Cart1 = "Arial", title.Size1 = 20, title.Styl1t = 1, title.Lung1 = 170, title.x1 = 20, title.y1 = 100;
        RecParDoc2& firm = *CoverModel.Item(112);
        firm.Cart1 = "Times New Roman", firm.Size1 = 12, firm.Lung1 = 150, firm.x1 = 20, firm.y1 = 130;
        CoverModel.Shapes[0] = {1, 0, 0, 2, 10, 200, 10, 287};
        ASSERT_TRUE(SaveCoverModel(programFolder.FilePath(name + ".pcp")));
        ResetCoverModel();
    }
    // qpdf --check exits with 0 when it finds no problem; otherwise its output is printed with the
    // failure.
    void CheckPdf(const QString& path)
    {
        int code = -1;
        const QString out = RunTool("qpdf", {"--check", path}, &code);
        EXPECT_EQ(code, 0) << out.toStdString();
    }
};

TEST_F(CoverPdfTest, CoverAloneAsPdf)
{
    WorksDataFields.Values[QStringLiteral("Editd11")] = QStringLiteral("Impresa Bianchi");
    WriteModel("Preventivazione-01B", "Copertina principale");
    PdfOutputFile = programFolder.FilePath("copertina.pdf");
    // For PDF output ProduceCover opens, draws and closes its own document, so afterwards the PDF
    // unit is no longer printing.
    ProduceCover("Preventivazione-01B", "Computo metrico estimativo", false, false, true, true);
    EXPECT_TRUE(DialogHook::Messages().isEmpty()) << DialogHook::MessageTexts().join('|').toStdString();
    ASSERT_TRUE(QFile::exists(PdfOutputFile));
    CheckPdf(PdfOutputFile);
    const QString text = PdfPageText(PdfOutputFile, 1);
    EXPECT_TRUE(text.contains("Copertina principale")) << text.toStdString();
    EXPECT_TRUE(text.contains("Computo metrico estimativo"));
    EXPECT_TRUE(text.contains("Impresa Bianchi"));
    EXPECT_FALSE(PdfBoxUnit().Printing());
}

TEST_F(CoverPdfTest, CoverOnThePrinter)
{
    WriteModel("Modello", "Testo stampato");
    WriteModel("Modello_PDF", "Testo per PDF");
    // The shared report printer is sent to a PDF file so the printed page can be read back, and it
    // is reset afterwards so later tests print normally.
    QPrinter& printer = reportdialogs::ReportPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(programFolder.FilePath("stampa.pdf"));
    ProduceCover("Modello", "Stampa", false, false, true, false);
    printer.setOutputFileName(QString());
    printer.setOutputFormat(QPrinter::NativeFormat);
    EXPECT_TRUE(DialogHook::Messages().isEmpty()) << DialogHook::MessageTexts().join('|').toStdString();
    const QString text = PdfPageText(programFolder.FilePath("stampa.pdf"), 1);
    // The printer uses the plain model even though Modello_PDF exists.
    EXPECT_TRUE(text.contains("Testo stampato")) << text.toStdString();
    EXPECT_TRUE(text.contains("Stampa"));
}

TEST_F(CoverPdfTest, FailedOutputIsReportedAndLeavesNoFile)
{
    WriteModel("Modello", "Testo");
    // The folder manca does not exist, so the file cannot be written.
    PdfOutputFile = programFolder.FilePath("manca/copertina.pdf");
    ProduceCover("Modello", "", false, false, true, true);
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList{"Errore: Errore durante la stampa"});
    EXPECT_FALSE(QFile::exists(PdfOutputFile));
    EXPECT_FALSE(PdfBoxUnit().Printing());
    // Inside a job that nobody opened.
    DialogHook::ClearMessages();
    // With the job flag set but no BeginDoc, the cover has no open document to draw into, and the
    // same error appears.
    ProduceCover("Modello", "", false, true, true, true);
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList{"Errore: Errore durante la stampa"});
}

TEST_F(CoverPdfTest, PdfVariantIsUsedOnlyForPdf)
{
    WriteModel("Modello", "Testo normale");
    WriteModel("Modello_PDF", "Testo per PDF");
    PdfOutputFile = programFolder.FilePath("variante.pdf");
    ProduceCover("Modello", "", false, false, true, true);
    // For a PDF, the _PDF variant of the model is used.
    EXPECT_TRUE(PdfPageText(PdfOutputFile, 1).contains("Testo per PDF"));
    ProduceCover("Modello", "", true, false, true, false);
    // The preview loads the plain model.
    EXPECT_EQ(CoverModel.ConstantTexts[0], "Testo normale");

    // A variant without sheet size gives way to the plain file.
    WriteModel("Modello_PDF", "Testo per PDF", 0);
    ProduceCover("Modello", "", false, false, true, true);
    EXPECT_TRUE(PdfPageText(PdfOutputFile, 1).contains("Testo normale"));
}

TEST_F(CoverPdfTest, CoverAsFirstPageOfAGraphicGridReport)
{
    WriteModel("C_Sal-01", "Stato di avanzamento");
    GridReportInput in;
    in.Title = "Elenco";
    in.PrintGrid << QStringList{"Codice", "Descrizione"};
    for (int r = 1; r <= 5; ++r)
        in.PrintGrid << QStringList{QString("R%1").arg(r), QString("Voce %1").arg(r)};
    in.AlignmentMask = "SS";
    in.ColumnMask = "SS";
    in.LastRow = 5;
    const QString path = programFolder.FilePath("rapporto.pdf");
    PdfBoxUnit().FileName = path;
    ASSERT_TRUE(PdfBoxUnit().BeginDoc());
    // Drawn into the open document, the cover becomes page 1, and the document stays open for the
    // report.
    ProduceCover("C_Sal-01", "Registro", false, true, true, true);
    ASSERT_TRUE(PdfBoxUnit().Printing());
    // NewPage puts the grid report on page 2, so the cover and the report never share a page.
    ASSERT_TRUE(PdfBoxUnit().NewPage());
    ASSERT_TRUE(DrawGridReportPages(8, *PdfBoxUnit().DocCanvas(), in, nullptr, true));
    ASSERT_TRUE(PdfBoxUnit().EndDoc());
    EXPECT_TRUE(DialogHook::Messages().isEmpty()) << DialogHook::MessageTexts().join('|').toStdString();
    CheckPdf(path);
    const QString cover = PdfPageText(path, 1);
    EXPECT_TRUE(cover.contains("Stato di avanzamento"));
    EXPECT_TRUE(cover.contains("Registro"));
    EXPECT_FALSE(cover.contains("Voce 1"));
    const QString report = PdfPageText(path, 2);
    EXPECT_TRUE(report.contains("Voce 5"));
    EXPECT_FALSE(report.contains("Stato di avanzamento"));
}

} // namespace

namespace {

TEST_F(CoverOutputTest, AnItemWithoutFontSizeStillPrints)
{
    SheetA4();
    WorksDataFields.Values[QStringLiteral("Editd11")] = QStringLiteral("Impresa Bianchi");
    PlaceItem(112, 20, 50, 100, 0);
    RecordingCanvas c(2100, 2970, 254);
    ASSERT_TRUE(DrawCoverPage(c, CoverOutputTarget::Pdf));
    const CanvasOp* name = TextOp(c, "Impresa Bianchi");
    ASSERT_NE(name, nullptr);
    // A size of 0 falls back to CoverDefaultFontSize, and the item is still drawn.
    EXPECT_EQ(name->fontSize, CoverDefaultFontSize);
}

// Every default slot names a model that ships beside the program, with a sheet, and each draws
// the works data it is meant to show.
TEST_F(CoverOutputTest, ShippedModelsCoverEveryDefaultSlot)
{
    // Fills DefaultCoverModels, the list the loop walks.
    SetDefaultCoverModels(1);
    WorksDataFields.Memod01 = {QStringLiteral("Comune di Belvedere")};
    WorksDataFields.Memod18 = {QStringLiteral("Ristrutturazione della scuola elementare")};
    WorksDataFields.Values[QStringLiteral("Editd09b")] = QStringLiteral("Comune di Belvedere");
    CoverTitle = QStringLiteral("COMPUTO METRICO");
    for (const QString& name : DefaultCoverModels) {
        SCOPED_TRACE(name.toStdString());
        // The shipped models sit under VEMO_DATA_DIR with the .pcp extension.
        const QString path = QStringLiteral(VEMO_DATA_DIR "/") + name + QStringLiteral(".pcp");
        ASSERT_TRUE(QFile::exists(path));
        // Reset clears the messages left by the previous model, so each load is judged on its own.
        DialogHook::Reset();
        LoadCoverModel(path);
        EXPECT_TRUE(DialogHook::Messages().isEmpty());
        EXPECT_TRUE(CoverModel.HasSheetSize());
        RecordingCanvas c(2100, 2970, 254);
        ASSERT_TRUE(DrawCoverPage(c, CoverOutputTarget::Pdf));
        EXPECT_NE(TextOp(c, "COMPUTO METRICO"), nullptr);
        EXPECT_NE(TextOp(c, "Comune di Belvedere"), nullptr);
        bool works = false;
        // The works description may be part of a longer text, so any operation that contains it
        // counts.
        for (const CanvasOp& op : c.Ops())
            works = works || op.text.contains("Ristrutturazione della scuola elementare");
        EXPECT_TRUE(works);
    }
}

} // namespace
