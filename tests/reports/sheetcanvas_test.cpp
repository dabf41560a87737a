/*
 * Tests the sheet canvas, a global TSheetCanvas whose OutputDevice chooses where drawing goes.
 * Device 1 draws through SheetPreviewCanvas onto the shared preview bitmap, device 6 draws onto
 * the canvas given to SetSheetPrinterCanvas, and device 2 draws nothing here. The calls run in
 * order: SetupSheetPage sizes the page and CreateSheetPreviewBitmap makes the bitmap.
 * BeginSheetDrawing then sets the printable area, and only after that do SheetX, SheetY and the
 * draw calls give device pixels. The last test opens the preview window over the bitmap and checks
 * its point readout, menu and image saving.
 */
#include "reports/previewwindow.h"
#include "reports/sheetcanvas.h"

#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

class SheetCanvasTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        // Canvas state, automatic font reduction and the printer canvas are globals kept between
        // tests, so each test starts from known values.
        SheetCanvas = TSheetCanvas();
        AutoFontReduction = true;
        SetSheetPrinterCanvas(nullptr);
    }
    void TearDown() override
    {
        // The printer pointer may point at a test's local RecordingCanvas, so it is cleared before
        // that canvas is gone; the bitmap is freed so no test starts with one.
        SetSheetPrinterCanvas(nullptr);
        SharedPreviewBitmap.reset();
    }
};

// Returns the most recent clipped text op in the log, or null when there is none.
const CanvasOp* LastText(const std::vector<CanvasOp>& ops)
{
    for (auto it = ops.rbegin(); it != ops.rend(); ++it)
        if (it->kind == CanvasOp::ClippedText)
            return &*it;
    return nullptr;
}

} // namespace

TEST_F(SheetCanvasTest, PreviewPageAndBitmapSizes)
{
    // Orientation 1 gives a 297 by 210 mm page, A4 turned sideways.
    SheetCanvas.SheetOrientation = 1;
    SheetCanvas.OutputDevice = 1;
    SetupSheetPage();
    const int screen = ScreenWidthCapped();
    EXPECT_EQ(SheetCanvas.SheetPageWidth, 297);
    EXPECT_EQ(SheetCanvas.SheetPageHeight, 210);
    // The preview spans 0.92 of the capped screen width. On a 1024 screen that is 942.08, giving
    // 942. The height is 942 * 210 / 297 = 666.06, giving 666.
    EXPECT_EQ(SheetCanvas.SheetDeviceWidth, RoundHalfEvenInt(0.92 * screen));
    CreateSheetPreviewBitmap(3);
    ASSERT_TRUE(SharedPreviewBitmap);
    if (screen == 1024) {
        EXPECT_EQ(SheetCanvas.SheetDeviceWidth, 942);
        EXPECT_EQ(SheetCanvas.SheetDeviceHeight, 666);
        EXPECT_EQ(SharedPreviewBitmap->size(), QSize(961, 2038));
    }
    const int w = SheetCanvas.SheetDeviceWidth, h = SheetCanvas.SheetDeviceHeight;
    EXPECT_EQ(h, RoundHalfEvenInt(w * 210.0 / 297.0));
    // The bitmap is 2% larger than a page each way and stacks the requested pages in height: 1.02
    // * 942 = 960.84 gives 961, and 1.02 * 666 * 3 = 2037.96 gives 2038.
    EXPECT_EQ(SharedPreviewBitmap->size(), QSize(RoundHalfEvenInt(1.02 * w), RoundHalfEvenInt(1.02 * h * 3)));
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
    SheetCanvas.OutputDevice = 6;
    CreateSheetPreviewBitmap(1);
    // Device 6 with no printer canvas reports an error and leaves the bitmap already made.
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList{"Errore: Anteprima su video"});
    EXPECT_TRUE(SharedPreviewBitmap);
}

TEST_F(SheetCanvasTest, CoordinatesAndLinesOnlyOnDrawingDevices)
{
    SheetCanvas.OutputDevice = 1;
    SheetCanvas.SheetLeftMargin = 10;
    SheetCanvas.SheetTopMargin = 5;
    // The page offset moves Y down a whole page height, onto the second of the two pages in the
    // bitmap.
    SheetCanvas.SheetPageOffset = 297;
    SetupSheetPage();
    CreateSheetPreviewBitmap(2);
    BeginSheetDrawing();
    // 210 - 10 - 0 - 1 = 199 mm wide and 297 - 5 - 10 = 282 mm high.
    EXPECT_EQ(SheetCanvas.SheetPrintableWidth, 210 - 10 - 0 - 1);
    EXPECT_EQ(SheetCanvas.SheetPrintableHeight, 297 - 5 - 10);
    const double px = SheetCanvas.SheetPixelsPerMmX;
    EXPECT_EQ(SheetX(5), RoundHalfEvenInt(15 * px));
    // X adds the 10 mm left margin to 5, and Y adds the 5 mm top margin and the 297 mm offset to
    // 5, before scaling to pixels.
    EXPECT_EQ(SheetY(5), RoundHalfEvenInt((5 + 5 + 297) * SheetCanvas.SheetPixelsPerMmY));
    std::vector<CanvasOp> log;
    SheetPreviewCanvas()->SetRecorder(&log);
    DrawSheetLine(0, 0, 10, 0);
    DrawSheetShadowRect(0, 0, 20, 20);
    // The line and the shadowed rectangle together log 14 ops.
    EXPECT_EQ(log.size(), 1u + 1u + 12u);
    // Device 2 records neither the line nor the text.
    SheetCanvas.OutputDevice = 2;
    log.clear();
    DrawSheetLine(0, 0, 10, 0);
    DrawSheetText("niente", 0, "Arial", 0, 10, 50, 0, 10, 0);
    EXPECT_TRUE(log.empty());
    SheetCanvas.OutputDevice = 1;
    DrawSheetWhiteLine(0, 10, 50, 10);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].penColour, 0xffffff);
    // The white line is drawn one pixel below the given Y.
    EXPECT_EQ(log[0].p1.y(), SheetY(10) + 1);
    EXPECT_EQ(GetSheetPenColor(), 0); // the shadow left the pen black, the white line restored it
}

TEST_F(SheetCanvasTest, TooWideTextShrinksToFivePointsAndStartsAtTheLeftEdge)
{
    SheetCanvas.OutputDevice = 1;
    SetupSheetPage();
    CreateSheetPreviewBitmap(1);
    BeginSheetDrawing();
    std::vector<CanvasOp> log;
    SheetPreviewCanvas()->SetRecorder(&log);
    SetSheetFontName("Arial");
    SetSheetFontSize(10);
    const QString text = "Testo molto lungo da ridurre";
    // A box half the text's width, so the text cannot fit at 10 points.
    const double boxMm = SheetTextWidthPx(text) / 2.0 / SheetCanvas.SheetPixelsPerMmX;
    DrawSheetText(text, 1, "Arial", 0, 20, boxMm, 0, 10, 0);
    const CanvasOp* op = LastText(log);
    ASSERT_TRUE(op);
    // Reduction stops at 5 points, and the canvas keeps that size afterwards.
    EXPECT_EQ(op->fontSize, 5);
    EXPECT_EQ(SheetCanvas.SheetFontSize, 5);
    EXPECT_EQ(op->p1.x(), SheetX(0)); // does not fit: from the left edge, clipped
    EXPECT_EQ(op->rect.left(), SheetX(0));

    AutoFontReduction = false;
    SetSheetFontSize(10);
    const int m = SheetTextWidthPx("Breve");
    // Alignment 1 puts the start at left + max(0, w - m - 3). With w only about a pixel above m,
    // that is the left edge.
    const double oneLess = (m + 1) / SheetCanvas.SheetPixelsPerMmX;
    DrawSheetText("Breve", 1, "", 0, 20, oneLess, -1, 10, -1);
    op = LastText(log);
    const int w = RoundHalfEvenInt(oneLess * SheetCanvas.SheetPixelsPerMmX);
    EXPECT_EQ(op->p1.x(), SheetX(0) + w - m - qMin(3, w - m));
    DrawSheetText("Breve", 0, "", 0, 20, 50, -1, 10, -1);
    // Alignment 0 starts 2 pixels in from the left.
    EXPECT_EQ(LastText(log)->p1.x(), SheetX(0) + 2);
    log.clear();
    // Blank text, or 0.5 in place of the 20 or of the 50 mm width, draws nothing.
    DrawSheetText("   ", 0, "", 0, 20, 50, -1, 10, -1);
    DrawSheetText("x", 0, "", 0, 0.5, 50, -1, 10, -1);
    DrawSheetText("x", 0, "", 0, 20, 0.5, -1, 10, -1);
    EXPECT_TRUE(log.empty());
}

TEST_F(SheetCanvasTest, ThePrinterGetsOnePointMoreThanTheCache)
{
    // Sized like an A4 page at 600 dots per inch: 210 / 25.4 * 600 ≈ 4960 and 297 / 25.4 * 600 ≈
    // 7016.
    RecordingCanvas printer(4960, 7016, 600);
    SetSheetPrinterCanvas(&printer);
    SheetCanvas.OutputDevice = 6;
    SetupSheetPage();
    EXPECT_EQ(SheetCanvas.SheetDeviceWidth, 4960);
    BeginSheetDrawing();
    SetSheetFontSize(10);
    // The printer font is one point above the size the canvas records.
    EXPECT_EQ(printer.FontSize(), 11);
    EXPECT_EQ(SheetCanvas.SheetFontSize, 10);
    DrawSheetText("Riga", 0, "Arial", 0, 20, 50, 0, 10, 0);
    EXPECT_EQ(printer.Ops().back().fontSize, 11);
    // 11 points at 1/72 inch, 25.4 mm to the inch, times 1.15: about 4.46 mm.
    EXPECT_NEAR(SheetTextHeightMm(""), 11 / 72.0 * 25.4 * 1.15, 0.5);
}

TEST_F(SheetCanvasTest, PreviewWindowPointMenuAndImageFiles)
{
    SharedPreviewBitmap = std::make_unique<QImage>(40, 30, QImage::Format_RGB32);
    SharedPreviewBitmap->fill(QColor(0, 0, 255));
    {
        TFormAntpSt form(false, 4, 4, 0, 0, 1.5);
        EXPECT_EQ(form.objectName(), QStringLiteral("TFormAntpSt"));
        EXPECT_FALSE(form.ModificaModulo->isVisible());
        form.PressAt(QPoint(40, 20));
        EXPECT_EQ(PreviewPointX, 10); // 40 / 4 - 0 - (-0.5) = 10.5, halves to even
        EXPECT_EQ(PreviewPointY, 6);  // 5.5 -> 6
        EXPECT_EQ(form.Image1->toolTip(), QStringLiteral("10,6"));
        form.CoordinatePunto->trigger();
        EXPECT_EQ(DialogHook::Messages().back().text, QStringLiteral("Le coordinate del punto sono: x = 10     y = 6"));
        QStringList captions;
        for (QAction* a : form.PopupMenu1->actions())
            captions << a->text();
        EXPECT_EQ(captions, (QStringList{"Modifica Modulo", "Coordinate punto", "Copia in appunti",
                                         "Salva immagine monocromatica", "Salva immagine a colori (8 bit)",
                                         "Salva immagine a colori (16 bit)", "Salva immagine a colori (32 bit)"}));
        form.CopiaAppunti->trigger();
        EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(40, 30));
        DialogHook::QueueFileName(ProgramFilePath("pagina.jpg"));
        // The 8-bit save writes a BMP under the chosen name with the extension changed, and offset
        // 28 of the BMP header holds bits per pixel. The typed name is still remembered, and no
        // .jpg is written.
        form.Salva8->trigger();
        QFile f(ProgramFilePath("pagina.bmp"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        EXPECT_EQ(qFromLittleEndian<quint16>(b.constData() + 28), 8);
        EXPECT_EQ(LastPreviewImageName, ProgramFilePath("pagina.jpg"));
        EXPECT_FALSE(QFile::exists(ProgramFilePath("pagina.jpg")));
        DialogHook::QueueFileName(QString()); // cancelled: nothing changes
        form.SalvaMono->trigger();
        EXPECT_EQ(LastPreviewImageName, ProgramFilePath("pagina.jpg"));
    }
    bool shown = false;
    DialogHook::QueueModalAction([&](QDialog* d) {
        shown = true;
        auto* form = qobject_cast<TFormAntpSt*>(d);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Copertina"));
        form->ModificaModulo->trigger();
    });
    // Shown modally; the queued action triggers Modifica Modulo, which sets
    // PreviewModifyRequested.
    ShowPreviewBitmap(true, "Copertina", 1, 1, 0, 0, 0);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(PreviewModifyRequested);
    SharedPreviewBitmap.reset();
    shown = false;
    ShowPreviewBitmapPlain();
    // The plain call clears the request left set by the previous call.
    EXPECT_FALSE(PreviewModifyRequested);
    EXPECT_TRUE(DialogHook::HasModalAction() || !shown);
}
