/*
 * Tests the RTF reader: each case parses an RTF byte string or a fixture file into a
 * QTextDocument, then inspects the blocks, fragments, tables, images and document properties the
 * reader produced. The helpers in the anonymous namespace walk the document block by block and
 * fragment by fragment to find the format of a given piece of text. Each one records a non-fatal
 * failure and returns an empty value when nothing matches, so one missing piece does not stop the
 * rest of the test. Several tests reuse one document across reads, which relies on each read
 * replacing what the previous read left.
 */
#include "platform/rtfreader.h"
#include "support/fixtures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextTable>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

// Resolves a fixture name against the folder of this source file, so the tests find their RTF
// files wherever the binary runs.
QString FixturePath(const QString& name)
{
    return SourceFixturePath(__FILE__, name);
}

// Uses EXPECT rather than ASSERT, so a failed read is reported with the reader's error text and
// the test still checks whatever the document holds.
void ReadInto(QTextDocument& doc, const QByteArray& rtf)
{
    QString error;
    EXPECT_TRUE(ReadRtf(rtf, doc, &error)) << error.toStdString();
}

// The character format of the first fragment whose text contains `text`.
QTextCharFormat FormatOf(const QTextDocument& doc, const QString& text)
{
    // Fragments are runs of one format, and a run may hold more text than the word sought. The
    // first match in document order wins, so callers pick words that occur once.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
    // The empty format returned after the failure makes every later expectation on it fail too,
    // instead of crashing.
    ADD_FAILURE() << "no fragment holds " << text.toStdString();
    return {};
}

// Needs the fragment's whole text to equal `text`. A short string such as "2" would otherwise
// match any run that merely contains the digit, for example "1.234,56".
QTextCharFormat FormatOfRun(const QTextDocument& doc, const QString& text)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text() == text)
                return it.fragment().charFormat();
    ADD_FAILURE() << "no run is " << text.toStdString();
    return {};
}

// Returns the paragraph format of the first block whose text contains `text`.
QTextBlockFormat BlockOf(const QTextDocument& doc, const QString& text)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.text().contains(text))
            return b.blockFormat();
    ADD_FAILURE() << "no block holds " << text.toStdString();
    return {};
}

// The text as stored (no-break spaces kept), one line per paragraph.
QString Text(const QTextDocument& doc)
{
    // toRawText keeps U+2029 between blocks and no-break spaces as stored. Turning the separator
    // into '\n' lets the expectations be written as ordinary strings.
    return doc.toRawText().replace(QChar::ParagraphSeparator, '\n');
}

// Lower-case hex digits, the form a \pict group carries its picture data in.
QByteArray Hex(const QByteArray& bytes)
{
    return bytes.toHex();
}

// Encodes a solid-coloured image in the given format. Tests can then compare the decoded picture's
// bytes and pixels with known values.
QByteArray ImageBytes(const char* format, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// An image is a fragment whose char format is an image format; each one found is returned in
// document order.
QList<QTextImageFormat> Images(const QTextDocument& doc)
{
    QList<QTextImageFormat> images;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images.append(it.fragment().charFormat().toImageFormat());
    return images;
}

// A cursor placed in a block reports a table only when the block lies in a cell. The first such
// block in document order therefore belongs to the first table.
QTextTable* FirstTable(const QTextDocument& doc)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (QTextTable* t = QTextCursor(b).currentTable())
            return t;
    return nullptr;
}

// Selects from the cell's first position to its last. selectedText joins a cell's paragraphs with
// U+2029, which the multi-line cell check expects.
QString CellText(QTextTable* table, int row, int column)
{
    QTextCursor c = table->cellAt(row, column).firstCursorPosition();
    c.setPosition(table->cellAt(row, column).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText();
}

} // namespace

// The document is filled first so that the failed read can be seen to empty it. The checks also
// show that LooksLikeRtf accepts leading whitespace and newlines before the opening group, and
// rejects a header cut short.
TEST(RtfReader, RefusesWhatIsNotRtfAndEmptiesTheDocument)
{
    QTextDocument doc;
    doc.setPlainText("old");
    QString error;
    EXPECT_FALSE(ReadRtf("plain text", doc, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(doc.isEmpty());
    EXPECT_FALSE(ReadRtfFile("/nonexistent/file.rtf", doc, &error));
    EXPECT_TRUE(LooksLikeRtf("\r\n {\\rtf1 x}"));
    EXPECT_FALSE(LooksLikeRtf("{\\rt"));
}

TEST(RtfReader, DecodesCodePagesAndHexBytes)
{
    struct Case
    {
        const char* rtf;
        const char16_t* text;
    };
    // With \ansicpg1252, \'80 is the euro sign and \'93/\'94 are curly quotes. Upper-case hex
    // digits decode as well.
    const Case cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1252 Citt\\'e0 \\'80 \\'93x\\'94}", u"Città € “x”"},
        {"{\\rtf1\\ansi Perch\\'E9}", u"Perché"},
        {"{\\rtf1\\ansi\\ansicpg1251 \\'c4\\'e0}", u"Да"},
        {"{\\rtf1\\ansi\\ansicpg1250 \\'9a\\'e8}", u"šč"},
        {"{\\rtf1\\ansi\\ansicpg1253 \\'e1}", u"α"},
        // Double-byte code pages decode their byte pairs together.
        {"{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}", u"\u3042"},
        // A code page we cannot decode reads as Windows-1252 rather than losing the text.
        {"{\\rtf1\\ansi\\ansicpg99999 \\'e8}", u"è"},
        // Raw bytes above 127 are text in the code page too.
        {"{\\rtf1\\ansi\\ansicpg1252 \xe8}", u"è"},
        {"{\\rtf1\\ansi a\\{b\\}c\\\\d}", u"a{b}c\\d"},
        {"{\\rtf1\\ansi a\\~b\\_c\\-d\\tab e}", u"a\u00a0b\u2011c\u00add\te"},
        {"{\\rtf1\\ansi \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote}",
         u"\u2014\u2013\u2022\u2018\u2019\u201c\u201d"},
        // A font with a charset of its own decodes its bytes with that code page.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}\\f0 \\'e8 \\f1 \\'c4}", u"è Д"},
    };
    // A fresh document per case, with the RTF source printed on failure.
    for (const Case& c : cases) {
        QTextDocument doc;
        ReadInto(doc, c.rtf);
        EXPECT_EQ(Text(doc), QString::fromUtf16(c.text)) << c.rtf;
    }
}

TEST(RtfReader, UnicodeCharactersSkipTheirFallback)
{
    struct Case
    {
        const char* rtf;
        const char16_t* text;
    };
    const Case cases[] = {
        {"{\\rtf1\\ansi \\u8364\\'80 euro}", u"€ euro"},
        {"{\\rtf1\\ansi\\uc1 \\u917?\\u955?}", u"Ελ"},
        {"{\\rtf1\\ansi\\uc2 \\u8364\\'80\\'80x}", u"€x"},
        {"{\\rtf1\\ansi\\uc2 \\u8364 abc}", u"€c"},
        {"{\\rtf1\\ansi\\uc0 \\u233 x}", u"éx"},
        // Negative values are the upper half of the 16-bit range.
        {"{\\rtf1\\ansi \\u-3988?}", u"\uF06C"},
        // A surrogate pair written as two values.
        {"{\\rtf1\\ansi \\u-10179?\\u-8694?}", u"\U0001F60A"},
        // The fallback ends at the group's end; the \uc of an inner group ends with it.
        {"{\\rtf1\\ansi {\\uc3\\u233 a}bc}", u"ébc"},
        {"{\\rtf1\\ansi {\\uc3 x}\\u233 ab}", u"xéb"},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        ReadInto(doc, c.rtf);
        EXPECT_EQ(Text(doc), QString::fromUtf16(c.text)) << c.rtf;
    }
}

TEST(RtfReader, FontAndColourTables)
{
    QTextDocument doc;
    // \deff1 makes font 1 the family of unformatted text, and the \falt alternative name is not
    // part of the family. The colour table starts with an empty entry, so \cf1 is red and
    // \cb2/\highlight2 are green. \cf0 and the out-of-range \cf9 both leave no foreground at all.
    ReadInto(doc, "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fmodern Courier New;}{\\f1\\froman Times New Roman{\\*\\falt "
                  "Times};}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}"
                  "Default {\\f0 Mono} {\\cf1 Red} {\\cb2 Back} {\\highlight2 Mark} {\\cf1\\cf0 Auto} {\\cf9 Out}}");
    EXPECT_EQ(FormatOf(doc, "Default").fontFamilies().toStringList(), QStringList{"Times New Roman"});
    EXPECT_EQ(FormatOf(doc, "Mono").fontFamilies().toStringList(), QStringList{"Courier New"});
    EXPECT_EQ(FormatOf(doc, "Red").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(FormatOf(doc, "Back").background().color(), QColor(0, 128, 0));
    EXPECT_EQ(FormatOf(doc, "Mark").background().color(), QColor(0, 128, 0));
    EXPECT_FALSE(FormatOf(doc, "Auto").hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_FALSE(FormatOf(doc, "Out").hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(Text(doc), "Default Mono Red Back Mark Auto Out");
}

TEST(RtfReader, CharacterFormats)
{
    QTextDocument doc;
    ReadInto(doc, "{\\rtf1\\ansi {\\b Bold}{\\b\\b0 NotBold} {\\i Italic} {\\ul Under}{\\ul\\ulnone Plain} "
                  "{\\uldash Dashed} {\\ulwave Wave} {\\strike Struck} {\\fs28 Big} m{\\super 2} H{\\sub 2}O "
                  "x{\\up6 3} y{\\dn4 4} {\\super\\nosupersub Base} {\\b\\i\\plain Reset} {\\caps Caps}}");
    EXPECT_EQ(FormatOf(doc, "Bold").fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatOf(doc, "NotBold").fontWeight(), QFont::Normal);
    EXPECT_TRUE(FormatOf(doc, "Italic").fontItalic());
    EXPECT_EQ(FormatOf(doc, "Under").underlineStyle(), QTextCharFormat::SingleUnderline);
    EXPECT_EQ(FormatOf(doc, "Plain").underlineStyle(), QTextCharFormat::NoUnderline);
    EXPECT_EQ(FormatOf(doc, "Dashed").underlineStyle(), QTextCharFormat::DashUnderline);
    EXPECT_EQ(FormatOf(doc, "Wave").underlineStyle(), QTextCharFormat::WaveUnderline);
    EXPECT_TRUE(FormatOf(doc, "Struck").fontStrikeOut());
    // \fs counts half-points: \fs28 is 14 pt. Text with no \fs reads as 12 pt.
    EXPECT_DOUBLE_EQ(FormatOf(doc, "Big").fontPointSize(), 14.0);
    EXPECT_DOUBLE_EQ(FormatOf(doc, "Bold").fontPointSize(), 12.0);
    EXPECT_EQ(FormatOf(doc, "2").verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(FormatOf(doc, "3").verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(FormatOf(doc, "4").verticalAlignment(), QTextCharFormat::AlignSubScript);
    EXPECT_EQ(FormatOf(doc, "Base").verticalAlignment(), QTextCharFormat::AlignNormal);
    EXPECT_EQ(FormatOf(doc, "Reset").fontWeight(), QFont::Normal);
    EXPECT_FALSE(FormatOf(doc, "Reset").fontItalic());
    EXPECT_EQ(FormatOf(doc, "Caps").fontCapitalization(), QFont::AllUppercase);
    // The subscript 2 of H2O is its own run.
    QTextDocument water;
    ReadInto(water, "{\\rtf1 H{\\sub 2}O}");
    EXPECT_EQ(FormatOf(water, "H").verticalAlignment(), QTextCharFormat::AlignNormal);
    EXPECT_EQ(FormatOf(water, "2").verticalAlignment(), QTextCharFormat::AlignSubScript);
}

TEST(RtfReader, ParagraphFormats)
{
    QTextDocument doc;
    ReadInto(doc, "{\\rtf1\\ansi \\pard\\qc Centre\\par \\pard\\qr Right\\par \\pard\\qj Justified\\par "
                  "\\pard\\li720\\ri360\\fi-360 Indented\\par \\pard\\sb240\\sa120 Spaced\\par "
                  "\\pard\\sl-300 Exact\\par \\pard\\sl360\\slmult1 OneAndHalf\\par "
                  "\\pard\\tx1440\\tqr\\tx4320\\tqc\\tx5760 Tabs\\par \\pard Left\\par}");
    EXPECT_EQ(BlockOf(doc, "Centre").alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_TRUE(BlockOf(doc, "Right").alignment() & Qt::AlignRight);
    EXPECT_EQ(BlockOf(doc, "Justified").alignment(), Qt::AlignJustify);
    EXPECT_FALSE(BlockOf(doc, "Left").alignment() & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify));
    const QTextBlockFormat indented = BlockOf(doc, "Indented");
    // Lengths are twips converted at 15 per pixel (1440 per inch, 96 px per inch): \li720 gives
    // 48, \ri360 gives 24 and \fi-360 gives -24.
    EXPECT_DOUBLE_EQ(indented.leftMargin(), 48.0);
    EXPECT_DOUBLE_EQ(indented.rightMargin(), 24.0);
    EXPECT_DOUBLE_EQ(indented.textIndent(), -24.0);
    EXPECT_DOUBLE_EQ(BlockOf(doc, "Spaced").topMargin(), 16.0);
    EXPECT_DOUBLE_EQ(BlockOf(doc, "Spaced").bottomMargin(), 8.0);
    // A negative \sl is an exact height: 300 / 15 = 20 px.
    EXPECT_EQ(BlockOf(doc, "Exact").lineHeightType(), QTextBlockFormat::FixedHeight);
    EXPECT_DOUBLE_EQ(BlockOf(doc, "Exact").lineHeight(), 20.0);
    // \sl360 with \slmult1 is a multiple of a 240-twip single line: 360 / 240 gives 150 percent.
    EXPECT_EQ(BlockOf(doc, "OneAndHalf").lineHeightType(), QTextBlockFormat::ProportionalHeight);
    EXPECT_DOUBLE_EQ(BlockOf(doc, "OneAndHalf").lineHeight(), 150.0);
    // Each \tx closes one stop and takes the kind named by the \tq word before it, so the three
    // stops are left, right and centre. \tx1440 lies at 96 px. \pard clears the stops for the next
    // paragraph.
    const QList<QTextOption::Tab> tabs = BlockOf(doc, "Tabs").tabPositions();
    ASSERT_EQ(tabs.size(), 3);
    EXPECT_DOUBLE_EQ(tabs[0].position, 96.0);
    EXPECT_EQ(tabs[0].type, QTextOption::LeftTab);
    EXPECT_EQ(tabs[1].type, QTextOption::RightTab);
    EXPECT_EQ(tabs[2].type, QTextOption::CenterTab);
    EXPECT_TRUE(BlockOf(doc, "Left").tabPositions().isEmpty());
    // The last \par does not leave an empty line behind.
    EXPECT_EQ(doc.blockCount(), 9);
    EXPECT_EQ(doc.lastBlock().text(), "Left");
}

TEST(RtfReader, ParagraphPropertiesApplyAtTheParagraphMarkAndPageBreaks)
{
    QTextDocument doc;
    // \pard\qc after the first \par applies to "Second", not to the paragraph that mark ended.
    // \page starts "Third" on a new page as a paragraph of its own.
    ReadInto(doc, "{\\rtf1 First\\par\\pard\\qc Second\\page Third}");
    EXPECT_FALSE(BlockOf(doc, "First").alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(BlockOf(doc, "Second").alignment() & Qt::AlignHCenter);
    EXPECT_EQ(BlockOf(doc, "Third").pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_EQ(Text(doc), "First\nSecond\nThird");
    // In a table the cell mark ends the paragraph; the file's closing brace leaves its format be.
    ReadInto(doc, "{\\rtf1\\trowd\\cellx1000\\intbl a\\page\\pard\\intbl\\qc b\\cell\\row\\pard}");
    EXPECT_EQ(BlockOf(doc, "b").pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_EQ(BlockOf(doc, "b").alignment(), Qt::AlignHCenter);
    // A waiting page break skips the paragraphs an object's shown text ends.
    ReadInto(doc, "{\\rtf1 a\\page{\\object{\\result b\\par}}c}");
    EXPECT_EQ(Text(doc), "a\nb\nc");
    EXPECT_EQ(BlockOf(doc, "b").pageBreakPolicy(), QTextFormat::PageBreak_Auto);
    EXPECT_EQ(BlockOf(doc, "c").pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
    // Paragraph breaks given as characters end paragraphs as marks do.
    ReadInto(doc, "{\\rtf1 a\\page b\\u10?c\\'0d\\pard\\qc d}");
    EXPECT_EQ(Text(doc), "a\nb\nc\nd");
    EXPECT_EQ(BlockOf(doc, "b").pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_EQ(BlockOf(doc, "c").pageBreakPolicy(), QTextFormat::PageBreak_Auto);
    EXPECT_EQ(BlockOf(doc, "d").alignment(), Qt::AlignHCenter);
}

TEST(RtfReader, Tables)
{
    QTextDocument doc;
    // Column widths come from the differences between \cellx edges: 1500 / 15 = 100 px, and (6000
    // - 3000) / 15 = 200 px. The \clbrdrt\brdrs border makes the table border positive.
    ReadInto(doc, "{\\rtf1\\ansi Before\\par "
                  "\\trowd\\trgaph108\\clbrdrt\\brdrs\\cellx1500\\cellx3000\\cellx6000"
                  "\\pard\\intbl A1\\cell \\pard\\intbl {\\b B1}\\cell \\pard\\intbl C1\\cell\\row "
                  "\\trowd\\cellx1500\\cellx3000\\cellx6000"
                  "\\pard\\intbl A2\\par second line\\cell \\pard\\intbl\\qr 2,50\\cell \\pard\\intbl\\cell\\row "
                  "\\pard After\\par}");
    QTextTable* table = FirstTable(doc);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 3);
    EXPECT_EQ(CellText(table, 0, 0), "A1");
    EXPECT_EQ(CellText(table, 0, 1), "B1");
    EXPECT_EQ(CellText(table, 0, 2), "C1");
    // A \par inside a cell adds a second paragraph to that cell, not a new row.
    EXPECT_EQ(CellText(table, 1, 0), QString("A2") + QChar(QChar::ParagraphSeparator) + "second line");
    EXPECT_EQ(CellText(table, 1, 1), "2,50");
    EXPECT_EQ(CellText(table, 1, 2), "");
    EXPECT_EQ(FormatOf(doc, "B1").fontWeight(), QFont::Bold);
    EXPECT_TRUE(BlockOf(doc, "2,50").alignment() & Qt::AlignRight);
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 3);
    EXPECT_DOUBLE_EQ(widths[0].rawValue(), 100.0);
    EXPECT_DOUBLE_EQ(widths[2].rawValue(), 200.0);
    EXPECT_GT(table->format().border(), 0);
    EXPECT_EQ(doc.begin().text(), "Before");
    EXPECT_EQ(doc.lastBlock().text(), "After");
    // The text after the last \row lies outside the table.
    EXPECT_EQ(QTextCursor(doc.lastBlock()).currentTable(), nullptr);
}

TEST(RtfReader, TableRowsWiderThanTheirDefinitionGrow)
{
    QTextDocument doc;
    // One \cellx defines a single column, but three \cell marks in the row widen the table to
    // three columns.
    ReadInto(doc, "{\\rtf1 \\trowd\\cellx1000\\intbl a\\cell b\\cell c\\cell\\row\\pard x}");
    QTextTable* table = FirstTable(doc);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columns(), 3);
    EXPECT_EQ(CellText(table, 0, 2), "c");
    // A cell mark outside a table keeps the texts apart.
    QTextDocument loose;
    ReadInto(loose, "{\\rtf1 a\\cell b}");
    EXPECT_EQ(Text(loose), "a\tb");
}

TEST(RtfReader, PngAndJpegPictures)
{
    const QByteArray png = ImageBytes("PNG", QSize(4, 3), Qt::red);
    const QByteArray jpeg = ImageBytes("JPEG", QSize(8, 8), Qt::blue);
    QTextDocument doc;
    // \picwgoal600 and \pichgoal450 are twips: 40 by 30 px. The 8x8 JPEG at \picscalex50 is 4 px
    // wide. Only the PNG and the JPEG become images. The metafile in \nonshppict and the
    // standalone metafile add neither an image nor text.
    ReadInto(doc, "{\\rtf1 A{\\pict\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal450 " + Hex(png) +
                      "}B{\\*\\shppict{\\pict\\jpegblip\\picscalex50\\picscaley50 " + Hex(jpeg) +
                      "}}{\\nonshppict{\\pict\\wmetafile8 0100}}C{\\pict\\wmetafile8\\picw10 0102}D}");
    const QList<QTextImageFormat> images = Images(doc);
    ASSERT_EQ(images.size(), 2);
    EXPECT_DOUBLE_EQ(images[0].width(), 40.0);
    EXPECT_DOUBLE_EQ(images[0].height(), 30.0);
    EXPECT_EQ(images[0].property(RtfProperty::PictureData).toByteArray(), png);
    EXPECT_EQ(images[0].property(RtfProperty::PictureType).toString(), "png");
    EXPECT_DOUBLE_EQ(images[1].width(), 4.0);
    EXPECT_EQ(images[1].property(RtfProperty::PictureType).toString(), "jpeg");
    // The image format names a document resource holding the decoded picture, so its pixels can be
    // read back.
    const QImage first = doc.resource(QTextDocument::ImageResource, QUrl(images[0].name())).value<QImage>();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(Text(doc).remove(QChar::ObjectReplacementCharacter), "ABCD");

    // Binary picture data after \bin, and damaged data that is left out.
    QTextDocument binary;
    // After \bin the stated number of raw bytes is picture data, whatever they contain. The hex
    // data "0011zz" is not a picture and leaves neither an image nor text.
    ReadInto(binary, "{\\rtf1 x{\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png +
                         "}y{\\pict\\pngblip 0011zz}z}");
    EXPECT_EQ(Images(binary).size(), 1);
    EXPECT_EQ(Text(binary).remove(QChar::ObjectReplacementCharacter), "xyz");

    // A picture cut off by the end of the file is shown as its group would be when closed.
    QTextDocument cut;
    // The picture group never closes, yet its image is still inserted.
    ReadInto(cut, "{\\rtf1 x{\\pict\\pngblip " + Hex(png));
    EXPECT_EQ(Images(cut).size(), 1);
}

TEST(RtfReader, ProtectedAndHiddenTextKeptAsProperties)
{
    QTextDocument doc;
    // Switching \protect or \v off removes the property rather than storing false. Hidden text is
    // still present in the document text.
    ReadInto(doc, "{\\rtf1 Open {\\protect Locked} {\\v Secret}{\\v\\v0 Shown} {\\protect\\protect0 Free}}");
    EXPECT_TRUE(FormatOf(doc, "Locked").property(RtfProperty::Protected).toBool());
    EXPECT_FALSE(FormatOf(doc, "Open").hasProperty(RtfProperty::Protected));
    EXPECT_FALSE(FormatOf(doc, "Free").hasProperty(RtfProperty::Protected));
    EXPECT_TRUE(FormatOf(doc, "Secret").property(RtfProperty::Hidden).toBool());
    EXPECT_FALSE(FormatOf(doc, "Shown").hasProperty(RtfProperty::Hidden));
    EXPECT_EQ(Text(doc), "Open Locked SecretShown Free");
}

TEST(RtfReader, SkipsDestinationsAndKeepsUnknownGroupsVerbatim)
{
    QTextDocument doc;
    // \stylesheet, \info and \header vanish entirely. Starred destinations, the field instruction
    // and the object are kept as RTF source with a document position. The field result and the
    // object's \result stay visible as text.
    ReadInto(doc, "{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author Me}}{\\header Head}"
                  "{\\*\\generator Writer;}Ab{\\*\\unknown keep {\\b this}}cd{\\field{\\*\\fldinst HYPERLINK "
                  "\"x\"}{\\fldrslt link}}"
                  "{\\object\\objemb{\\*\\objclass Paint}{\\*\\objdata 0102}{\\result shown}} end}");
    EXPECT_EQ(Text(doc), "Abcdlinkshown end");
    const QVariantList kept = doc.property(RtfKeptGroupsProperty).toList();
    ASSERT_EQ(kept.size(), 4);
    EXPECT_EQ(kept[0].toMap()["rtf"].toByteArray(), "{\\*\\generator Writer;}");
    EXPECT_EQ(kept[0].toMap()["position"].toInt(), 0);
    EXPECT_EQ(kept[1].toMap()["rtf"].toByteArray(), "{\\*\\unknown keep {\\b this}}");
    // Position 2 is just after "Ab", where the group stood in the text.
    EXPECT_EQ(kept[1].toMap()["position"].toInt(), 2);
    EXPECT_EQ(kept[2].toMap()["rtf"].toByteArray(), "{\\*\\fldinst HYPERLINK \"x\"}");
    EXPECT_TRUE(kept[3].toMap()["rtf"].toByteArray().startsWith("{\\object\\objemb"));
    EXPECT_TRUE(kept[3].toMap()["rtf"].toByteArray().endsWith("{\\result shown}}"));
    // A group before the words that begin a table stands in its first cell; one after a cell's
    // end stays in that cell, and one after the last row goes after the table.
    ReadInto(doc, "{\\rtf1 {\\*\\a}\\intbl x{\\*\\b}\\cell\\row{\\*\\c}\\pard y}");
    const QVariantList inTable = doc.property(RtfKeptGroupsProperty).toList();
    ASSERT_EQ(inTable.size(), 3);
    auto tableAt = [&doc](int position) {
        QTextCursor cursor(&doc);
        cursor.setPosition(position);
        return cursor.currentTable() != nullptr;
    };
    // The positions are compared with indexes into the raw text, which counts the table's cell
    // boundaries.
    const int x = static_cast<int>(doc.toRawText().indexOf('x'));
    EXPECT_EQ(inTable[0].toMap()["position"].toInt(), x);
    EXPECT_EQ(inTable[1].toMap()["position"].toInt(), x + 1);
    EXPECT_TRUE(tableAt(x + 1));
    EXPECT_EQ(inTable[2].toMap()["position"].toInt(), doc.toRawText().indexOf('y'));
    EXPECT_FALSE(tableAt(inTable[2].toMap()["position"].toInt()));
    // An object after text its group showed is kept from its word on; that text stays text.
    ReadInto(doc, "{\\rtf1 {a\\object{\\result r}}b}");
    // The group showed "a" before \object was seen. That text stays in the document, and the kept
    // source starts at \object. The start value 1 matches the index of "r" in "arb".
    EXPECT_EQ(Text(doc), "arb");
    const QVariantMap object = doc.property(RtfKeptGroupsProperty).toList().value(0).toMap();
    EXPECT_EQ(object["rtf"].toByteArray(), "{\\object{\\result r}}");
    EXPECT_EQ(object["start"].toInt(), 1);
    // A code page word inside a kept group changes nothing past it.
    ReadInto(doc, "{\\rtf1 {\\object{\\result a\\pc}}\\'e9}");
    // \pc inside the kept object's result does not carry over, so \'e9 after it still decodes in
    // the default code page.
    EXPECT_EQ(Text(doc), QString::fromUtf8("aé"));
    // A group cut off by the end of the file is kept as far as it goes.
    ReadInto(doc, "{\\rtf1 x{\\*\\cut off");
    EXPECT_EQ(doc.property(RtfKeptGroupsProperty).toList().value(0).toMap()["rtf"].toByteArray(), "{\\*\\cut off");
    // A document read again forgets the groups of the previous one.
    ReadInto(doc, "{\\rtf1 x}");
    // After a read of a file with no kept groups, the property is invalid rather than an empty
    // list.
    EXPECT_FALSE(doc.property(RtfKeptGroupsProperty).isValid());
}

TEST(RtfReader, BrokenInputNeverCrashesOrHangs)
{
    // 100000 nested groups around "x" test the depth limit without exhausting the stack.
    const QByteArray deep = "{\\rtf1 a" + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "b}";
    // Every case here is truncated, over-long, negative, out of range or malformed. The loop
    // checks only that reading and then extracting the text finish.
    const QByteArray cases[] = {
        "{\\rtf1",
        "{\\rtf1 text without end {\\b bold",
        "{\\rtf1 }}}}} after",
        "{\\rtf1 \\",
        "{\\rtf1 \\'",
        "{\\rtf1 \\'4",
        "{\\rtf1 \\u",
        "{\\rtf1 \\u99999999999999999999 \\fs-99999999999 \\uc999999 x}",
        "{\\rtf1 " + QByteArray(5000, 'a') + "verylongword" + QByteArray(3000, 'z') + "}",
        "{\\rtf1 \\bin999999999 abc}",
        "{\\rtf1 {\\pict\\pngblip\\bin-5 ab}}",
        "{\\rtf1 {\\pict\\pngblip 89504e470d0a1a0a0000000d4948445200ffffff00ffffff0802}}",
        "{\\rtf1 \\cell\\row\\intbl\\cell\\row\\trowd\\cellx-5\\cellx-99\\intbl a\\cell\\row}",
        "{\\rtf1 \\trowd" + QByteArray("\\cellx100").repeated(500) + "\\intbl" + QByteArray("x\\cell").repeated(300) +
            "\\row}",
        "{\\rtf1{\\fonttbl{\\f0" + QByteArray(1000, 'F') + "}{\\f1}}{\\colortbl\\red999;\\red;}\\f1\\cf1 x}",
        "{\\rtf1 {\\*}{\\*\\}{\\*\\*\\*x}{\\object{\\object{\\result{\\result y}}}}}",
        QByteArray("{\\rtf1 \0\xff\x01 z}", 14),
        deep,
    };
    for (const QByteArray& rtf : cases) {
        QTextDocument doc;
        // The result and the error text are ignored on purpose: returning at all is the test.
        ReadRtf(rtf, doc);
        (void)doc.toPlainText();
    }
    QTextDocument doc;
    ReadInto(doc, deep);
    // Text nested deeper than the limit is dropped; what is around it stays.
    EXPECT_EQ(Text(doc), "ab");
    ReadInto(doc, "{\\rtf1 cut {\\b short");
    EXPECT_EQ(Text(doc), "cut short");
    // Lengths no page can hold are cut to 22 inches; the layout would otherwise run for minutes.
    ReadInto(doc, "{\\rtf1 \\sl999999999\\li-999999999\\sb999999999\\tx999999999 x\\par y}");
    const QTextBlockFormat huge = doc.begin().blockFormat();
    EXPECT_DOUBLE_EQ(huge.lineHeight(), 22 * 96.0);
    EXPECT_DOUBLE_EQ(huge.leftMargin(), -22 * 96.0);
    EXPECT_DOUBLE_EQ(huge.topMargin(), 22 * 96.0);
    EXPECT_DOUBLE_EQ(huge.tabPositions().value(0).position, 22 * 96.0);
}

TEST(RtfReader, ReadsFilesWrittenByAWordProcessor)
{
    QTextDocument doc;
    QString error;
    ASSERT_TRUE(ReadRtfFile(FixturePath("writer_formats.rtf"), doc, &error)) << error.toStdString();
    // The fixture's paragraphs read as six blocks, with no empty block left after the last mark.
    EXPECT_EQ(doc.blockCount(), 6);
    EXPECT_EQ(doc.begin().text(), "Computo metrico");
    EXPECT_TRUE(doc.begin().blockFormat().alignment() & Qt::AlignHCenter);
    EXPECT_EQ(FormatOf(doc, "grassetto").fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatOf(doc, "corsivo").fontItalic());
    EXPECT_EQ(FormatOf(doc, "sottolineato").underlineStyle(), QTextCharFormat::SingleUnderline);
    EXPECT_EQ(FormatOf(doc, "rosso").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(FormatOf(doc, "evidenziato").background().color(), QColor(255, 255, 0));
    EXPECT_EQ(FormatOf(doc, "Testo").fontFamilies().toStringList(), QStringList{"Liberation Serif"});
    const QTextCharFormat price = FormatOf(doc, "Prezzo");
    EXPECT_EQ(price.fontFamilies().toStringList(), QStringList{"Courier New"});
    EXPECT_DOUBLE_EQ(price.fontPointSize(), 16.0);
    EXPECT_TRUE(BlockOf(doc, "Prezzo").alignment() & Qt::AlignRight);
    EXPECT_TRUE(Text(doc).contains(QString::fromUtf16(u"Prezzo: 1.234,56 €\n")));
    EXPECT_TRUE(Text(doc).contains(QString::fromUtf16(u"Città, perché, è, più: àèéìòù ÀÈÉ «virgolette» – trattino — "
                                                      u"“doppie”.")));
    const QTextBlockFormat justified = BlockOf(doc, "virgolette");
    EXPECT_EQ(justified.alignment(), Qt::AlignJustify);
    // Twips from the fixture divide by 15: 1134 twips becomes 75.6 px.
    EXPECT_DOUBLE_EQ(justified.leftMargin(), 1134 / 15.0);
    // FormatOfRun is used because several runs contain the digit 2.
    EXPECT_EQ(FormatOfRun(doc, "2").verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(doc.lastBlock().text(), QString::fromUtf16(u"Ελληνικά и кириллица"));

    // The same document is read again; the fixture's content replaces the previous one.
    ASSERT_TRUE(ReadRtfFile(FixturePath("writer_tabs.rtf"), doc, &error));
    ASSERT_EQ(doc.blockCount(), 3);
    const QTextBlockFormat tabbed = doc.begin().blockFormat();
    EXPECT_EQ(doc.begin().text(), QString::fromUtf16(u"Voce\tQuantità\t1.234,56"));
    // 567 twips gives 37.8 px. The hanging indent of -283 twips gives about -18.9 px.
    EXPECT_DOUBLE_EQ(tabbed.leftMargin(), 567 / 15.0);
    EXPECT_DOUBLE_EQ(tabbed.textIndent(), -283 / 15.0);
    ASSERT_EQ(tabbed.tabPositions().size(), 2);
    EXPECT_EQ(tabbed.tabPositions()[1].type, QTextOption::RightTab);
    EXPECT_DOUBLE_EQ(tabbed.tabPositions()[1].position, 6236 / 15.0);
    EXPECT_TRUE(FormatOfRun(doc, "nascosto").property(RtfProperty::Hidden).toBool());
    EXPECT_FALSE(FormatOfRun(doc, " fine").hasProperty(RtfProperty::Hidden));
    const QTextBlockFormat newPage = doc.lastBlock().blockFormat();
    EXPECT_EQ(newPage.pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_TRUE(newPage.alignment() & Qt::AlignHCenter);
    EXPECT_DOUBLE_EQ(newPage.topMargin(), 283 / 15.0);
    EXPECT_EQ(FormatOfRun(doc, "2").verticalAlignment(), QTextCharFormat::AlignSuperScript);

    // The table keeps the paragraphs before and after it as the document's first and last blocks.
    ASSERT_TRUE(ReadRtfFile(FixturePath("writer_table.rtf"), doc, &error));
    QTextTable* table = FirstTable(doc);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 3);
    EXPECT_EQ(CellText(table, 0, 1), QString::fromUtf16(u"Quantità"));
    EXPECT_EQ(CellText(table, 1, 2), "1.250,00");
    EXPECT_EQ(FormatOf(doc, "1.250,00").fontWeight(), QFont::Bold);
    EXPECT_EQ(doc.begin().text(), "Prima della tabella");
    EXPECT_EQ(doc.lastBlock().text(), "Dopo la tabella");

    ASSERT_TRUE(ReadRtfFile(FixturePath("writer_picture.rtf"), doc, &error));
    const QList<QTextImageFormat> images = Images(doc);
    ASSERT_EQ(images.size(), 1);
    EXPECT_DOUBLE_EQ(images[0].width(), 40.0);
    EXPECT_DOUBLE_EQ(images[0].height(), 30.0);
    // The picture's replacement character sits between two spaces, so removing it leaves a double
    // space.
    EXPECT_EQ(Text(doc).remove(QChar::ObjectReplacementCharacter), "Prima  dopo");
}
