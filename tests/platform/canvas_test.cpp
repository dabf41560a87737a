/*
 * Exercises the drawing canvases and the BMP encoder. It covers BGR colour conversion, font
 * mapping and text measuring, the fitting searches against a prefix-by-prefix reference, pixel
 * comparison of clipped text, and the operation log of the recording canvas. PDF output is checked
 * with the external pdftotext, qpdf and pdfinfo tools. The PDF tests write into a temporary
 * directory owned by their fixture, so the files they make go with it.
 */
#include "platform/bmpwriter.h"
#include "platform/canvas.h"

#include "support/qtprint.h"
#include "support/tools.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Extracts one page's text with pdftotext in layout mode, written to standard output so RunTool
// can return it.
QString PdfPageText(const QString& path, int page)
{
    return RunTool("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), path, "-"});
}

// Reads a little-endian field of the BMP header at a byte offset; U16 below does the same for two
// bytes.
quint32 U32(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}
quint16 U16(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

} // namespace

TEST(CanvasColours, BgrIntegersMapToColoursBothWays)
{
    struct Case
    {
        qint32 bgr;
        QColor colour;
    };
    // The integer holds red in its low byte, then green, then blue: 32896 is 0x8080, red and green
    // 128, and 8388608 is 0x800000, blue 128.
    const Case cases[] = {{255, QColor(255, 0, 0)},      {32768, QColor(0, 128, 0)},
                          {8388608, QColor(0, 0, 128)},  {32896, QColor(128, 128, 0)},
                          {16711680, QColor(0, 0, 255)}, {0x808080, QColor(128, 128, 128)}};
    for (const Case& c : cases) {
        EXPECT_EQ(ColourFromBgr(c.bgr), c.colour) << c.bgr;
        EXPECT_EQ(BgrFromColour(c.colour), c.bgr);
    }
}

TEST(CanvasFonts, TheThreeFamiliesAreTheLiberationFaces)
{
    // QFontInfo reports the family actually resolved, so these need the Liberation fonts
    // installed; the lower-case name must map as well.
    EXPECT_EQ(QFontInfo(MakeCanvasFont("Arial", 0, 10)).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(MakeCanvasFont("Times New Roman", 0, 10)).family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(QFontInfo(MakeCanvasFont("courier new", 0, 10)).family(), QStringLiteral("Liberation Mono"));
    // Style 7 sets bold, italic and underline together; style 2 leaves bold off.
    const QFont f = MakeCanvasFont("Arial", 7, 12);
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.italic());
    EXPECT_TRUE(f.underline());
    EXPECT_FALSE(MakeCanvasFont("Arial", 2, 12).bold());
}

TEST(CanvasMeasuring, WidthsFollowTheDeviceResolution)
{
    RecordingCanvas low(800, 1000, 96);
    RecordingCanvas high(800, 1000, 192);
    low.SetFont("Courier New", 0, 10, 0);
    high.SetFont("Courier New", 0, 10, 0);
    // Monospaced 10 points at 96 dpi: 6 points advance, about 8 pixels a character.
    EXPECT_NEAR(low.TextWidth("ABCDEFGHIJ"), 80, 3);
    EXPECT_NEAR(high.TextWidth("ABCDEFGHIJ"), 160, 4);
    EXPECT_GT(low.TextHeight("X"), 10);
    QImage image(100, 100, QImage::Format_RGB32);
    ImageCanvas onImage(image, 100, 100, 96);
    onImage.SetFont("Courier New", 0, 10, 0);
    // An image canvas at the same resolution must measure exactly as the recording canvas does.
    EXPECT_EQ(onImage.TextWidth("ABCDEFGHIJ"), low.TextWidth("ABCDEFGHIJ"));
}

// The fit routines against the plain answer: measure the whole start at every length.
TEST(CanvasMeasuring, FittingATextToAWidthMatchesCuttingItOneCharacterAtATime)
{
    // At 254 dots per inch a pixel is a tenth of a millimetre, so 2100 by 2970 is an A4 page.
    RecordingCanvas c(2100, 2970, 254);
    c.SetFont("Arial", 0, 10, 0);
    QString words;
    for (int i = 0; words.size() < 3000; ++i)
        words += QStringLiteral("Scavo di sbancamento %1 in terreno, compreso l'onere (m³) ").arg(i);
    const struct
    {
        QString text;
        int width;
    } cases[] = {
        {QString(), 100},
        {"a", 0},
        {"a", -5},
        {"Wi", 1000},
        {QString(300, 'W'), 0},
        {QString(300, 'W'), 1},
        {words, 37},
        {words, 900},
        {words.left(63), 450},
        {words.left(64), 450},
        {words.left(65), 450},
        {words, 20000},
        {words, 999999},
        {words.left(17), 10000},
        {QString(40, 'i'), 150},
    };
    for (const auto& k : cases) {
        // The reference shortens the text one character at a time until its start fits, ending at
        // zero when not even one character fits, as for zero and negative widths.
        int naive = int(k.text.size());
        while (naive > 0 && c.TextWidth(k.text.left(naive)) > k.width)
            --naive;
        EXPECT_EQ(c.FittingLength(k.text, k.width), naive) << k.text.size() << " / " << k.width;
        const int whole = c.TextWidth(k.text);
        const int capped = c.TextWidthUpTo(k.text, k.width);
        // The capped measure must be exact only when the whole text fits; otherwise the test asks
        // only that it exceed the limit.
        if (whole <= k.width)
            EXPECT_EQ(capped, whole) << k.text.size() << " / " << k.width;
        else
            EXPECT_GT(capped, k.width) << k.text.size() << " / " << k.width;
    }
}

// The searches start where the characters' own advances, added up, put the width; where the font
// joins characters (ligatures narrow "ffi", a tab is narrower inside a text than alone, a mark
// the shaping sets on a dotted circle widens it) that guess is off to either side, and the
// answer must still be the plain one.
TEST(CanvasMeasuring, FittingIsThePlainAnswerWhereCharactersAloneMisleadTheGuess)
{
    RecordingCanvas c(2100, 2970, 254);
    const QString texts[] = {
        QStringLiteral("office affluence ffi fl ").repeated(8),
        QStringLiteral("a\tb\tcd\t").repeated(12),
        QString::fromUtf8("x\u0711y\u0730 ").repeated(15),
        QString::fromUtf8("Opera in c.a. – € 1.234,56 ²³ ").repeated(6),
    };
    for (const char* face : {"DejaVu Serif", "Arial"}) {
        c.SetFont(QString::fromLatin1(face), 0, 12, 0);
        for (const QString& text : texts) {
            const int whole = c.TextWidth(text);
            // A step of 1 plus a 23rd of the whole width gives about two dozen widths, from zero
            // to 20 pixels past the whole text.
            for (int width = 0; width <= whole + 20; width += 1 + whole / 23) {
                int naive = int(text.size());
                while (naive > 0 && c.TextWidth(text.left(naive)) > width)
                    --naive;
                EXPECT_EQ(c.FittingLength(text, width), naive) << face << " " << width << ": " << text.left(20).toStdString();
                const int capped = c.TextWidthUpTo(text, width);
                if (whole <= width)
                    EXPECT_EQ(capped, whole) << face << " " << width;
                else
                    EXPECT_GT(capped, width) << face << " " << width;
            }
        }
    }
}

// Measures are kept for each of the fonts a report switches between, and for the last text of
// each: a change of name, style or size, more fonts than are kept, a font met again, must each
// measure as a canvas that never knew another font.
TEST(CanvasMeasuring, MeasuresOfOneFontNeverServeAnother)
{
    struct Font
    {
        const char* name;
        int style;
        int size;
    };
    const Font fonts[] = {{"Arial", 0, 10},          {"Arial", 1, 10},       {"Arial", 1, 12},
                          {"Times New Roman", 1, 12}, {"Times New Roman", 2, 7}, {"Courier New", 0, 7},
                          {"Arial", 2, 9},           {"Arial", 3, 9},        {"Courier New", 4, 11},
                          {"Times New Roman", 0, 10}, {"Arial", 0, 14}};
    const QString text = QStringLiteral("Scavo di sbancamento in terreno di qualsiasi natura, compreso l'onere");
    RecordingCanvas reused(2100, 2970, 254);
    // In the second round each font is met again after all the others have been set in between.
    for (int round = 0; round < 2; ++round)
        for (const Font& f : fonts) {
            // A new canvas for each font is the reference, having measured nothing before.
            RecordingCanvas fresh(2100, 2970, 254);
            fresh.SetFont(QString::fromLatin1(f.name), f.style, f.size, 0);
            reused.SetFont(QString::fromLatin1(f.name), f.style, f.size, 0);
            const int width = fresh.TextWidth(text);
            EXPECT_EQ(reused.TextWidth(text), width) << f.name << " " << f.style << " " << f.size;
            EXPECT_EQ(reused.TextHeight(text), fresh.TextHeight(text)) << f.name;
            EXPECT_EQ(reused.FittingLength(text, width / 2), fresh.FittingLength(text, width / 2)) << f.name;
            EXPECT_EQ(reused.TextWidthUpTo(text, width), width) << f.name;
            EXPECT_EQ(reused.SpacesToExceed(text, width + 200, 500), fresh.SpacesToExceed(text, width + 200, 500))
                << f.name;
        }
}

// A long text in a box is drawn only as far as it can be seen: the pixels stay the same.
TEST(CanvasImage, ALongClippedTextLooksAsIfDrawnWhole)
{
    QString text;
    for (int i = 0; text.size() < 5000; ++i)
        text += QStringLiteral("Fornitura e posa in opera di tubazione %1, ").arg(i);
    for (const int left : {0, 37}) {
        QImage drawn(400, 60, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        {
            ImageCanvas c(drawn, 400, 60, 96);
            c.SetFont("Times New Roman", 2, 12, 0);
            c.TextRect(QRect(left, 5, 250, 30), left + 3, 8, text);
        }
        QImage whole(400, 60, QImage::Format_RGB32);
        whole.fill(Qt::white);
        {
            QPainter p(&whole);
            p.setFont(MakeCanvasFont("Times New Roman", 2, 12));
            p.setClipRect(QRect(left, 5, 250, 30));
            // TextRect's y is the top of the text: the reference draws every character with the
            // baseline one ascent below y 8, under the same clip.
            p.drawText(QPointF(left + 3, 8 + QFontMetricsF(p.font(), p.device()).ascent()), text);
        }
        // The images compare pixel by pixel, so a glyph cut short or shifted fails.
        EXPECT_EQ(drawn, whole) << left;
    }
}

TEST(CanvasRecording, KeepsEveryCallWithItsStateAndPage)
{
    RecordingCanvas c(2100, 2970, 254);
    c.SetFont("Arial", 1, 12, 255);
    c.SetPenColour(32768);
    c.SetBrushClear(true);
    c.TextOut(10, 20, "uno");
    c.Rectangle(0, 0, 100, 50);
    // Every operation after NewPage carries page 2.
    ASSERT_TRUE(c.NewPage());
    c.MoveTo(5, 5);
    c.LineTo(50, 5);
    c.TextInBox(QRect(0, 0, 300, 40), "due", CanvasAlignRight, CanvasAlignMiddle);
    const auto& ops = c.Ops();
    // Six calls give five entries: MoveTo adds none and, with LineTo, makes the single line
    // operation at index 3.
    ASSERT_EQ(ops.size(), 5u);
    EXPECT_EQ(ops[0].kind, CanvasOp::Text);
    EXPECT_EQ(ops[0].fontStyle, 1);
    // Each operation carries the font, pen and brush state current when it was made.
    EXPECT_EQ(ops[0].fontColour, 255);
    EXPECT_EQ(ops[1].rect, QRect(0, 0, 100, 50));
    EXPECT_TRUE(ops[1].brushClear);
    EXPECT_EQ(ops[1].penColour, 32768);
    EXPECT_EQ(ops[2].kind, CanvasOp::NewPage);
    EXPECT_EQ(ops[3].page, 2);
    EXPECT_EQ(ops[3].p1, QPoint(5, 5));
    EXPECT_EQ(ops[3].p2, QPoint(50, 5));
    // Texts gathers the strings drawn on one page, those placed in boxes included.
    EXPECT_EQ(c.Texts(1), QStringList{"uno"});
    EXPECT_EQ(c.Texts(2), QStringList{"due"});
}

TEST(CanvasImage, DrawsWithThePenColourAndKeepsTextInsideItsClip)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        ImageCanvas c(image, 200, 100, 96);
        // 255 is pure red in BGR.
        c.SetPenColour(255);
        c.Line(10, 50, 190, 50);
        c.SetFont("Arial", 0, 30, 0);
        c.TextRect(QRect(0, 0, 20, 40), 0, 0, "WWWWWW");
    }
    EXPECT_EQ(image.pixelColor(100, 50), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(100, 49), QColor(Qt::white));
    bool inked = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x)
            inked = inked || image.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(inked);
    // Rows 0 to 39 lie above the line at row 50, so any ink there right of column 20 is text
    // outside its clip.
    for (int y = 0; y < 40; ++y)
        for (int x = 20; x < 200; ++x)
            ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}

class PdfCanvasTest : public testing::Test
{
protected:
    // Places a name inside the temporary directory, which is deleted with the fixture.
    QString ProgramFilePath(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

TEST_F(PdfCanvasTest, APageOfTenthsOfAMillimetreWithTextOnTheRightPages)
{
    const QString path = ProgramFilePath("prova.pdf");
    {
        PdfCanvas c(path, false);
        // Measures are tenths of a millimetre: portrait A4 is 2100 by 2970, and landscape swaps
        // them.
        EXPECT_EQ(c.PageWidth(), 2100);
        EXPECT_EQ(c.PageHeight(), 2970);
        ASSERT_TRUE(c.BeginDocument());
        c.SetFont("Arial", 0, 12, 0);
        c.TextOut(100, 100, "Primapagina");
        c.Rectangle(50, 50, 2050, 2920);
        ASSERT_TRUE(c.NewPage());
        c.TextInBox(QRect(1000, 2800, 1000, 100), "Secondapagina", CanvasAlignRight, CanvasAlignMiddle);
        ASSERT_TRUE(c.EndDocument());
    }
    int code = -1;
    RunTool("qpdf", {"--check", path}, &code);
    // qpdf --check exits with 0 only when it finds no structural error.
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(PdfPageText(path, 1).contains("Primapagina"));
    EXPECT_FALSE(PdfPageText(path, 1).contains("Secondapagina"));
    EXPECT_TRUE(PdfPageText(path, 2).contains("Secondapagina"));
    const QString info = RunTool("pdfinfo", {path});
    // A4's 210 mm width is about 595.28 points, the width pdfinfo prints for the page size.
    EXPECT_TRUE(info.contains("595.") || info.contains("595 x")) << info.toStdString();
    const QString landscape = ProgramFilePath("oriz.pdf");
    PdfCanvas l(landscape, true);
    EXPECT_EQ(l.PageWidth(), 2970);
    EXPECT_EQ(l.PageHeight(), 2100);
}

TEST_F(PdfCanvasTest, AnAbortedDocumentLeavesNoFileAndKeepsTheOldOne)
{
    const QString path = ProgramFilePath("vecchio.pdf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    {
        PdfCanvas c(path, false);
        ASSERT_TRUE(c.BeginDocument());
        c.TextOut(10, 10, "mezzo");
        c.Abort();
        // After Abort the canvas reports failure and refuses further pages.
        EXPECT_TRUE(c.Failed());
        EXPECT_FALSE(c.NewPage());
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file already at the path must be left exactly as it was.
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    const QString fresh = ProgramFilePath("nuovo.pdf");
    {
        PdfCanvas c(fresh, false);
        ASSERT_TRUE(c.BeginDocument());
        c.TextOut(10, 10, "mezzo");
    } // destroyed unfinished
    EXPECT_FALSE(QFile::exists(fresh));
    // Only the first file is left in the directory, so the unfinished document left no file of any
    // name behind.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"vecchio.pdf"});
    PdfCanvas nowhere(ProgramFilePath("manca/x.pdf"), false);
    // A path in a missing directory fails at BeginDocument, and EndDocument then fails too.
    EXPECT_FALSE(nowhere.BeginDocument());
    EXPECT_FALSE(nowhere.EndDocument());
}

TEST(BmpWriter, WritesEachDepthWithItsHeaderAndPixels)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixelColor(0, 0, QColor(255, 0, 0));
    image.setPixelColor(1, 1, QColor(0, 0, 0));
    struct Case
    {
        int bits;
        int rowBytes;
        int paletteEntries;
    };
    // Rows pad to four bytes: three pixels take 1, 3, 6 and 12 bytes at 1, 8, 16 and 32 bits, so
    // 4, 4, 8 and 12; only 1 and 8 bits carry a palette.
    for (const Case c : {Case{1, 4, 2}, Case{8, 4, 256}, Case{16, 8, 0}, Case{32, 12, 0}}) {
        const QByteArray b = EncodeBmp(image, c.bits);
        ASSERT_FALSE(b.isEmpty()) << c.bits;
        EXPECT_EQ(b.left(2), QByteArray("BM"));
        // 54 bytes are the 14-byte file header and the 40-byte info header; each palette entry
        // adds four.
        const int offset = 54 + 4 * c.paletteEntries;
        EXPECT_EQ(U32(b, 2), quint32(b.size()));
        EXPECT_EQ(U32(b, 10), quint32(offset));
        EXPECT_EQ(U32(b, 18), 3u);
        EXPECT_EQ(U32(b, 22), 2u);
        EXPECT_EQ(U16(b, 28), c.bits);
        EXPECT_EQ(U32(b, 30), 0u);
        EXPECT_EQ(b.size(), offset + 2 * c.rowBytes) << c.bits;
        // Rows are bottom-up: image row 1 comes first; its pixel 1 is black.
        const QImage back = QImage::fromData(b, "BMP");
        ASSERT_FALSE(back.isNull()) << c.bits;
        EXPECT_EQ(back.size(), QSize(3, 2));
        EXPECT_EQ(back.pixelColor(1, 1), QColor(0, 0, 0)) << c.bits;
        EXPECT_GE(back.pixelColor(2, 0).green(), 248) << c.bits; // white (5 bits a channel at 16)
        if (c.bits >= 8) {
            // At 16 bits red keeps its top five bits and reads back as 248; the 1-bit case is not
            // checked here.
            EXPECT_EQ(back.pixelColor(0, 0).red(), c.bits == 16 ? 248 : 255) << c.bits;
        }
    }
    const QByteArray b16 = EncodeBmp(image, 16);
    // The second row in the file starts 8 bytes in and is image row 0; red 31 in bits 10 to 14
    // gives 0x7c00.
    EXPECT_EQ(U16(b16, 54 + 8), 0x7c00); // image row 0 pixel 0: red in 5-5-5
    // Both 24 bits and a null image yield an empty result.
    EXPECT_TRUE(EncodeBmp(image, 24).isEmpty());
    EXPECT_TRUE(EncodeBmp(QImage(), 8).isEmpty());
}
