#include "platform/rtfreader.h"
#include "platform/rtfwriter.h"

#include "platform/atomicsave.h"

#include "support/fixtures.h"
#include "support/programfolder.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextTable>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

QString WriterFixturePath(const QString& name)
{
    return SourceFixturePath(__FILE__, name);
}

QByteArray FixtureBytes(const QString& name)
{
    QFile file(WriterFixturePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// Everything of a document that a reader of the written file must find again: per block its
// text, its format and the formats of its runs, the tables' shapes, and the kept groups.
QStringList Digest(const QTextDocument& doc)
{
    auto describe = [&doc](const QTextFormat& format) {
        QStringList parts;
        const QMap<int, QVariant> properties = format.properties();
        // A run without a family of its own shows the document's.
        if (format.isCharFormat() && !format.isImageFormat()) {
            const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
            parts << "family=" + (families.isEmpty() ? doc.defaultFont().family() : families.first());
        }
        for (auto it = properties.begin(); it != properties.end(); ++it) {
            if (it.key() == QTextFormat::ObjectIndex || it.key() == QTextFormat::ImageName ||
                it.key() == QTextFormat::FontFamilies)
                continue;
            QString value;
            if (it.value().typeId() == QMetaType::QByteArray)
                value = QString::fromLatin1(it.value().toByteArray().toHex().left(64)) +
                        QString::number(it.value().toByteArray().size());
            else if (it.value().typeId() == QMetaType::Double)
                value = QString::number(it.value().toDouble(), 'f', 3);
            else if (it.value().canConvert<QString>())
                value = it.value().toString();
            else if (it.value().typeId() == QMetaType::QBrush)
                value = it.value().value<QBrush>().color().name();
            else if (it.value().typeId() == QMetaType::QStringList)
                value = it.value().toStringList().join(',');
            else
                value = QString::fromLatin1(it.value().typeName());
            parts << QStringLiteral("%1=%2").arg(it.key(), 0, 16).arg(value);
        }
        return parts.join(' ');
    };
    QStringList lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString line = QStringLiteral("block [%1] {%2}").arg(b.text(), describe(b.blockFormat()));
        if (QTextTable* table = QTextCursor(b).currentTable()) {
            const QTextTableCell cell = table->cellAt(b.position());
            line += QStringLiteral(" cell %1,%2 of %3x%4 {%5}")
                        .arg(cell.row())
                        .arg(cell.column())
                        .arg(table->rows())
                        .arg(table->columns())
                        .arg(describe(table->format()));
        }
        lines << line;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            lines << QStringLiteral("  run [%1] {%2}").arg(it.fragment().text(), describe(it.fragment().charFormat()));
    }
    const QVariantList kept = doc.property(RtfKeptGroupsProperty).toList();
    for (const QVariant& entry : kept) {
        const QVariantMap group = entry.toMap();
        lines << QStringLiteral("kept at %1: %2")
                     .arg(group.value("position").toInt())
                     .arg(QString::fromLatin1(group.value("rtf").toByteArray()));
    }
    return lines;
}

void ExpectSameDocument(const QTextDocument& expected, const QTextDocument& actual)
{
    const QStringList a = Digest(expected);
    const QStringList b = Digest(actual);
    EXPECT_EQ(a.join('\n').toStdString(), b.join('\n').toStdString());
}

// Reads, writes and reads again: the second document equals the first, and writing it again
// gives the same bytes.
void ExpectRoundTrip(const QByteArray& rtf)
{
    QTextDocument first;
    ASSERT_TRUE(ReadRtf(rtf, first));
    const QByteArray written = WriteRtf(first);
    QTextDocument second;
    ASSERT_TRUE(ReadRtf(written, second));
    ExpectSameDocument(first, second);
    EXPECT_EQ(WriteRtf(second).toStdString(), written.toStdString());
}

QByteArray PngBytes(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(RtfWriter, WordProcessorFilesSurviveARoundTrip)
{
    for (const char* name : {"writer_formats.rtf", "writer_picture.rtf", "writer_table.rtf", "writer_tabs.rtf"}) {
        SCOPED_TRACE(name);
        ExpectRoundTrip(FixtureBytes(name));
    }
}

TEST(RtfWriter, HandWrittenCasesSurviveARoundTrip)
{
    const char* cases[] = {
        // character formats, colours, fonts with names that need escaping
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 "
        "Sem\\'3bi{\\'7b}Font;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0"
        "\\blue255;}\\f0\\fs20 plain {\\b bold}{\\i italic}{\\ul under}{\\uld dots}{\\strike out}{\\cf1 "
        "red}{\\highlight2 "
        "back}{\\super up}{\\sub down}{\\caps caps}{\\scaps small}{\\f1 other font}}",
        // escapes, code page, unicode with fallback, special characters
        "{\\rtf1\\ansi\\ansicpg1252 a\\\\b\\{c\\}d Citt\\'e0 \\'80 \\u8364? \\u1046?x\\~y\\-z\\_w\\tab t\\line "
        "l\\emdash}",
        // paragraph formats and tabs, page break
        "{\\rtf1 \\pard\\qc\\li720\\ri360\\fi-180\\sb120\\sa240\\sl360\\slmult1 centred\\par\\pard\\qr\\sl-300 "
        "right\\par"
        "\\pard\\qj\\tqr\\tx2000\\tqc\\tx4000\\tqdec\\tx6000\\tx7000 a\\tab b\\par\\page\\pard\\sl280\\slmult0 next "
        "page"
        "\\par\\pard\\rtlpar rtl}",
        // tables with borders, alignment and text around
        "{\\rtf1 before\\par\\trowd\\trgaph108\\trleft200\\trqc\\clbrdrt\\brdrs\\cellx2000\\cellx5000\\pard\\intbl "
        "a\\cell "
        "\\pard\\intbl b\\par second line\\cell\\row\\trowd\\cellx2000\\cellx5000\\intbl c\\cell d\\cell\\row\\pard "
        "after}",
        // a table at the very start and at the very end
        "{\\rtf1\\trowd\\cellx1000\\pard\\intbl x\\cell\\row}",
        // protected and hidden text, unknown groups and an embedded object with its result
        "{\\rtf1 open {\\protect locked} {\\v hidden} text{\\*\\unknown keep {me} \\'e0}more\\par"
        "{\\object\\objemb{\\*\\objdata 0102}{\\result shown}}after{\\*\\fldinst HYPERLINK \"x\"}end}",
        // a starred group without a control word after the star is skipped whole
        "{\\rtf1 a{\\*\\'01 text{\\inner }\\word}b}",
        // a font table inside a skipped group changes nothing
        "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 x{\\*\\mine{\\fonttbl{\\f0 Courier;}}}y}",
        // a table at the end, its last cell formatted
        "{\\rtf1\\trowd\\cellx1000\\pard\\intbl\\qc x\\cell\\row\\pard\\qr}",
        // empty paragraphs, also the last
        "{\\rtf1 a\\par\\par b\\par\\par}",
        "{\\rtf1 \\par}",
        "{\\rtf1 }",
    };
    for (const char* rtf : cases) {
        SCOPED_TRACE(rtf);
        ExpectRoundTrip(rtf);
    }
}

TEST(RtfWriter, SkippedGroupsLeaveTextAndFontsAlone)
{
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf("{\\rtf1 a{\\*\\'01 text{\\inner }\\word}b}", doc));
    EXPECT_EQ(doc.toPlainText(), "ab");
    ASSERT_TRUE(ReadRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 x{\\*\\mine{\\fonttbl{\\f0 Courier;}}}\\f0 y}", doc));
    EXPECT_EQ(doc.find("y").charFormat().fontFamilies().toStringList().value(0), "Arial");
}

TEST(RtfWriter, PicturesKeepTheirOriginalBytes)
{
    const QByteArray png = PngBytes(QSize(7, 5), Qt::red);
    const QByteArray rtf = "{\\rtf1 x{\\pict\\pngblip\\picwgoal1500\\pichgoal750 " + png.toHex() + "}y}";
    QTextDocument first;
    ASSERT_TRUE(ReadRtf(rtf, first));
    QTextDocument second;
    ASSERT_TRUE(ReadRtf(WriteRtf(first), second));
    ExpectSameDocument(first, second);
    bool found = false;
    for (auto it = second.begin().begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat()) {
            found = true;
            const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
            EXPECT_EQ(image.property(RtfProperty::PictureData).toByteArray(), png);
            EXPECT_DOUBLE_EQ(image.width(), 100);
            EXPECT_DOUBLE_EQ(image.height(), 50);
        }
    EXPECT_TRUE(found);
}

TEST(RtfWriter, DocumentsMadeInAnEditorSurvive)
{
    QTextDocument doc;
    doc.setDefaultFont(QFont("Arial", 10));
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontFamilies({"Courier New"});
    bold.setFontPointSize(14);
    bold.setForeground(QColor(0, 128, 0));
    c.insertText("Capitolato ");
    c.insertText("speciale", bold);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setLeftMargin(20);
    c.insertBlock(centred);
    c.insertText("Città — € 1.000");
    c.insertBlock(QTextBlockFormat());
    QTextTableFormat tableFormat;
    tableFormat.setBorder(1);
    tableFormat.setColumnWidthConstraints(
        {QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 200)});
    QTextTable* table = c.insertTable(2, 2, tableFormat);
    table->cellAt(0, 0).firstCursorPosition().insertText("uno");
    table->cellAt(1, 1).firstCursorPosition().insertText("quattro");
    c = table->lastCursorPosition();
    c.movePosition(QTextCursor::NextBlock);
    c.insertText("dopo");
    QTextImageFormat image;
    const QByteArray png = PngBytes(QSize(4, 4), Qt::blue);
    doc.addResource(QTextDocument::ImageResource, QUrl("mem:1"), QImage::fromData(png));
    image.setName("mem:1");
    image.setWidth(40);
    image.setHeight(40);
    c.insertImage(image);
    QTextCharFormat hidden;
    hidden.setProperty(RtfProperty::Hidden, true);
    hidden.setProperty(RtfProperty::Protected, true);
    c.insertText("nascosto", hidden);

    QTextDocument read;
    ASSERT_TRUE(ReadRtf(WriteRtf(doc), read));
    EXPECT_EQ(read.toPlainText(), doc.toPlainText());
    // The second write equals the first: nothing drifts.
    const QByteArray once = WriteRtf(read);
    QTextDocument again;
    ASSERT_TRUE(ReadRtf(once, again));
    ExpectSameDocument(read, again);

    QTextCursor find(&read);
    find = read.find("speciale");
    ASSERT_FALSE(find.isNull());
    const QTextCharFormat f = find.charFormat();
    EXPECT_EQ(f.fontWeight(), QFont::Bold);
    EXPECT_EQ(f.fontFamilies().toStringList().value(0), "Courier New");
    EXPECT_EQ(f.fontPointSize(), 14);
    EXPECT_EQ(f.foreground().color(), QColor(0, 128, 0));
    find = read.find("Città — € 1.000");
    ASSERT_FALSE(find.isNull());
    EXPECT_EQ(find.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_DOUBLE_EQ(find.blockFormat().leftMargin(), 20);
    find = read.find("quattro");
    ASSERT_FALSE(find.isNull());
    ASSERT_NE(find.currentTable(), nullptr);
    EXPECT_EQ(find.currentTable()->rows(), 2);
    EXPECT_EQ(find.currentTable()->columns(), 2);
    EXPECT_EQ(find.currentTable()->format().columnWidthConstraints().value(1).rawValue(), 200);
    find = read.find("nascosto");
    EXPECT_TRUE(find.charFormat().property(RtfProperty::Hidden).toBool());
    EXPECT_TRUE(find.charFormat().property(RtfProperty::Protected).toBool());
    int images = 0;
    for (QTextBlock b = read.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                ++images;
                EXPECT_FALSE(it.fragment().charFormat().property(RtfProperty::PictureData).toByteArray().isEmpty());
            }
    EXPECT_EQ(images, 1);
}

TEST(RtfWriter, KeptGroupsFollowTheTextWhenItIsEdited)
{
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf("{\\rtf1 abc{\\*\\mine 1}def}", doc));
    // Laying the document out announces its whole text as changed; the groups stay put.
    (void)doc.documentLayout()->documentSize();
    QTextCursor c(&doc);
    c.insertText("XY"); // before the group
    c.setPosition(doc.toPlainText().indexOf("f"));
    c.insertText("Z"); // after it
    const QByteArray rtf = WriteRtf(doc);
    EXPECT_TRUE(rtf.contains("XYabc}{\\*\\mine 1}{")) << rtf.toStdString();
    QTextDocument read;
    ASSERT_TRUE(ReadRtf(rtf, read));
    EXPECT_EQ(read.toPlainText(), "XYabcdeZf");
}

TEST(RtfWriter, GroupsCutShortAreClosed)
{
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf("{\\rtf1 text{\\*\\cut {inner \\", doc));
    const QByteArray rtf = WriteRtf(doc);
    QTextDocument read;
    ASSERT_TRUE(ReadRtf(rtf + "", read));
    EXPECT_EQ(read.toPlainText(), "text");
    EXPECT_TRUE(rtf.trimmed().endsWith("}}")) << rtf.toStdString();

    // Binary data cut short would hide the closing braces and the text after the group.
    ASSERT_TRUE(ReadRtf("{\\rtf1 text{\\*\\cut \\bin500 {{", doc));
    QTextCursor(&doc).insertText("more ");
    ASSERT_TRUE(ReadRtf(WriteRtf(doc), read));
    EXPECT_EQ(read.toPlainText(), "more text");
}

// A kept group goes back verbatim at depth 2 of the written file, in a context the writer
// makes: it must read there as it read where it stood.
TEST(RtfWriter, KeptGroupsReadBackAsTheyWereRead)
{
    const QByteArray deep(197, '{');
    const QByteArray shallow(197, '}');
    const QByteArray cases[] = {
        // A "\*" after text the group showed marks nothing (the text was written twice).
        "{\\rtf1 {0{}\\*s}}",
        "{\\rtf1{\\fonttbl{\\f0 Arial;}} a{x{\\fonttbl{\\f0 Courier;}}\\*\\mine}b}",
        // An object's result in the format, code page and "\uc" it inherited, with fonts and
        // colours of the file it came from.
        "{\\rtf1 {\\b\\i{\\object{\\result x{\\i0 y}}}}z}",
        "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}{\\f3\\fcharset238 Tahoma;}}{\\colortbl;\\red255\\green0"
        "\\blue0;\\red0\\green128\\blue0;}\\f0\\uc2 a{\\object{\\result \\'e0\\u1046xx{\\f3\\cf2 \\'e0}{\\plain p}}}b}",
        // Table words in what a kept group shows stay out of the document's tables.
        "{\\rtf1 a{\\object{\\result x\\trowd\\cellx500\\intbl y\\cell z\\row\\pard w}}b}",
        "{\\rtf1\\trowd\\cellx1000\\intbl a{\\object{\\result x\\pard y\\cell}}\\cell\\row}",
        // A default font that names no font of the table.
        "{\\rtf1\\deff5{\\fonttbl{\\f0 Arial;}}{\\object{\\result {\\plain x}}}}",
        // A group kept inside one that turns out to be kept itself goes with it, once.
        "{\\rtf1 {{\\*f}\\*f}}",
        // The file's font names as the reader keeps them, also when "\\u" makes one too long.
        "{\\rtf1{\\fonttbl{\\f0 " + QByteArray(255, 'F') + "\\u65 \\u66 ;}}\\f0 x{ab{}\\*\\k}}",
        // Nesting past the reader's limit counts from the kept group, wherever it stood.
        "{\\rtf1 a{{\\object{\\result " + deep + "deep" + shallow + " r}}} b}",
        // Binary data hides braces also past that limit.
        "{\\rtf1 a{\\*\\mine " + deep + "{{\\bin3 }}}" + shallow + " b}}}}",
        // Groups that stood where a table was still to begin go into its cells, also when they
        // show paragraphs there, and stay in the cell or row they stood in.
        "{\\rtf1\\trowd\\cellx1000\\intbl\\cell{\\*f}}",
        "{\\rtf1\\trowd\\cellx1000\\intbl{\\object{\\result\\par}}\\cell\\row}",
        "{\\rtf1 a{\\*\\p}\\trowd\\cellx1000\\intbl x{\\*\\q}\\cell{\\*\\r}\\row{\\*\\s}\\intbl "
        "y\\cell\\row{\\*\\t}\\pard z}",
        // Text a group showed before it turned out to hold an object stays text.
        "{\\rtf1 {{\\'9a\\trowd\\cellx1000\\intbl;}\\object}}",
        "{\\rtf1 {a\\object{\\*\\objdata 01}{\\result r}}b}",
        // A page break a kept group shows at the end of the file.
        "{\\rtf1 {\\object{\\result\\page}}}",
        "{\\rtf1 a\\page{\\object{\\result b\\page}}c}",
        // The document's code page and default font are not changed from inside a kept group.
        "{\\rtf1 {\\object{\\result\\'ff\\pc}}}",
        "{\\rtf1{\\fonttbl{\\f0 A;}{\\f1 B;}} {\\object{\\result a\\pca\\deff1}}\\'e9{\\plain x}}",
        // A paragraph mark given as a character, and a tab kind named for the next stop, as the
        // group found them.
        "{\\rtf1 \\page{\\object{\\result{\\u10}\\par}}}",
        "{\\rtf1 \\tqr{\\object{\\result\\tx\\par}}}",
        // Font numbers a kept group names that were no font stay no font; control characters of a
        // font name in another code page.
        "{\\rtf1 \\ansicpg1251{a\\object{\\result{\\f3\\'8d}}}\\ansicpg2{\\object{\\result a}}}",
        "{\\rtf1{\\fonttbl{\\f1\\fcharset134 a}}{\\f1 a}{\\object{\\result\\f1\\f3\\'ff}}}",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset255 \\'1a;}}\\pc{\\object{\\result x}}}",
        // A group after the last row of a table at the end stays after it; cells added to a row
        // move what stood in the rows after it.
        "{\\rtf1 {\\trowd\\cellx1000\\intbl a\\cell\\row}{\\object}\\par}",
        "{\\rtf1 \\intbl a\\row{\\object{\\result\\'fd}}\\cell b}",
        // A multibyte character cut short; a code page word between two objects; a page break
        // waiting when an object's shown text ends the paragraph of a cell.
        "{\\rtf1\\ansicpg932{\\object{\\result\\'81}}}",
        "{\\rtf1{\\fonttbl{\\f0 A;}}\\ansicpg1{\\object{\\result a}}\\pc{\\object{\\result\\plain\\'ff}}}",
        "{\\rtf1\\trowd\\cellx1000\\intbl\\page{\\object{\\result\\par}}\\cell\\row}",
        // A page break an object shows in a cell whose row ends without the cell's mark.
        "{\\rtf1\\trowd\\cellx1000\\intbl{\\object{\\result\\page}}\\row\\intbl x\\cell\\row}",
        // An object whose text the fallback count skipped whole.
        "{\\rtf1\\uc2{\\object{\\result\\u0 ab}}c}",
        // A group that lost a part past the nesting limit is not kept.
        "{\\rtf1 a" + deep + "{{{b}}\\*\\c}" + shallow + "}",
        // Text in no font inside a kept group keeps the code page the group began in.
        "{\\rtf1\\ansicpg1251{\\object{\\result\\plain\\'e5}}}",
        "{\\rtf1 \\pc\\deff3 a{\\object{\\result\\f\\'b8}}}",
    };
    for (const QByteArray& rtf : cases) {
        SCOPED_TRACE(rtf.left(200).toStdString());
        ExpectRoundTrip(rtf);
    }

    // The same cut short, as the fuzzer found it: the text is there once.
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf("{\\rtf1 {0{}\\*s", doc));
    const QByteArray written = WriteRtf(doc);
    QTextDocument read;
    ASSERT_TRUE(ReadRtf(written, read));
    EXPECT_EQ(read.toPlainText(), "0s");
    EXPECT_EQ(WriteRtf(read).toStdString(), written.toStdString());
}

TEST(RtfWriter, FontNamesKeepEveryCharacter)
{
    // Names in a code page of their own, in Unicode and in the file's code page.
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf("{\\rtf1{\\fonttbl{\\f0\\fcharset204 \\'c6ar;}{\\f1 Caf\\'e9;}{\\f2 \\u1046?x\\u1047 y;}}"
                        "\\f0 a\\f1 b\\f2 c}",
                        doc));
    auto familyAt = [](const QTextDocument& d, int position) {
        QTextCursor cursor(const_cast<QTextDocument*>(&d));
        cursor.setPosition(position + 1);
        return cursor.charFormat().fontFamilies().toStringList().value(0);
    };
    EXPECT_EQ(familyAt(doc, 0), QString::fromUtf8("Жar"));
    EXPECT_EQ(familyAt(doc, 1), QString::fromUtf8("Café"));
    EXPECT_EQ(familyAt(doc, 2), QString::fromUtf8("ЖxЗ"));
    const QByteArray written = WriteRtf(doc);
    EXPECT_TRUE(written.contains("Caf\\'e9;")) << written.toStdString();
    QTextDocument again;
    ASSERT_TRUE(ReadRtf(written, again));
    for (int position : {0, 1, 2})
        EXPECT_EQ(familyAt(again, position), familyAt(doc, position));
    EXPECT_EQ(WriteRtf(again).toStdString(), written.toStdString());
}

TEST(RtfWriter, EscapesPlainTextForRtf)
{
    struct Case
    {
        QString text;
        QByteArray rtf;
    };
    const Case cases[] = {
        {"a\\b{c}d", "a\\\\b\\{c\\}d"},
        {"Città è", "Citt\\'e0 \\'e8"},
        {"€ \u0416", "\\'80 \\u1046?"},
        {"uno\r\ndue\nтри\rquattro", "uno\\par due\\par \\u1090?\\u1088?\\u1080?\\par quattro"},
        {"[[101Ente]]", "[[101Ente]]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeRtfText(c.text).toStdString(), c.rtf.toStdString());
    // What the escaping writes reads back as the text, line breaks as paragraphs.
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf("{\\rtf1 " + EscapeRtfText("x\\{y}\r\nÀ\u0416") + "}", doc));
    EXPECT_EQ(doc.toPlainText(), "x\\{y}\nÀ\u0416");
}

TEST(RtfWriter, SavesFilesAtomicallyAndWritesSelections)
{
    TemporaryProgramFolder folder;
    QTextDocument doc;
    doc.setPlainText("uno due tre");
    const QString path = folder.FilePath("out.rtf");
    QString error;
    ASSERT_TRUE(WriteRtfFile(path, doc, &error)) << error.toStdString();
    QTextDocument read;
    ASSERT_TRUE(ReadRtfFile(path, read));
    EXPECT_EQ(read.toPlainText(), "uno due tre");

    SetAtomicSaveFailureAfterBytes(10);
    doc.setPlainText("changed");
    EXPECT_FALSE(WriteRtfFile(path, doc, &error));
    SetAtomicSaveFailureAfterBytes(-1);
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(ReadRtfFile(path, read));
    EXPECT_EQ(read.toPlainText(), "uno due tre");

    QTextCursor selection(&doc);
    selection.setPosition(2);
    selection.setPosition(5, QTextCursor::KeepAnchor);
    ASSERT_TRUE(ReadRtf(WriteRtfSelection(selection), read));
    EXPECT_EQ(read.toPlainText(), "ang");
}
