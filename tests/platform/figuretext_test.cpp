#include "platform/figuretext.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// The positions of the spaces that join the groups of a figure.
std::vector<qsizetype> FigureSpaces(const QString& text)
{
    std::vector<qsizetype> at;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (IsFigureSpace(text, i))
            at.push_back(i);
    return at;
}

// The character a figure's space becomes on paper in `font`: the one character of a prepared copy
// that was not in the text.
QChar JoinerOf(const QFont& font)
{
    QTextDocument document;
    document.setDefaultFont(font);
    document.setPlainText(QStringLiteral("1 234"));
    KeepFiguresWhole(document, nullptr);
    return document.toPlainText().at(1);
}

} // namespace

TEST(FigureText, SpacesBetweenTheThousandsOfAFigure)
{
    const struct
    {
        const char* text;
        std::vector<qsizetype> spaces;
    } cases[] = {
        {"1 234,00", {1}},
        {"euro 220 670,00 (dicosi", {8}},
        {"1 234 567,00", {1, 5}},
        {"-12 345", {3}},
        {"di 999 000;", {6}},
        {"1 234", {1}},
        {"Euro 1 234,00 e 5 678,00", {6, 17}},
        {"anno 2026 100", {}}, // four digits before: no figure's first group
        {"12 3456", {}},       // four digits after
        {"12 34", {}},         // two digits after
        {"1  234", {}},        // two spaces
        {"n. 5 e 100 metri", {}},
        {"12 345a", {2}}, // a letter after the group ends it as a sign would
        {" 123", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FigureSpaces(QString::fromUtf8(c.text)), c.spaces) << c.text;
}

// A justified copy laid out at a printer's resolution that is no multiple of the screen's (where
// Qt's letter spacing is off by a step): wherever a figure falls in the paragraph, its groups
// stand on one line one plain space apart, while the word gaps of the same line are widened.
TEST(FigureText, AFigureOfAJustifiedCopyIsNeitherBrokenNorWidened)
{
    QImage device(8, 8, QImage::Format_RGB32);
    device.setDotsPerMeterX(23622); // 600 dpi
    device.setDotsPerMeterY(23622);
    const QFont font(QStringLiteral("Liberation Serif"), 11);
    const qreal space = QFontMetricsF(font, &device).horizontalAdvance(QLatin1Char(' '));
    for (const QString& figure :
         {QStringLiteral("1 234,00"), QStringLiteral("220 670,00"), QStringLiteral("1 234 567,00")}) {
        QTextDocument document;
        document.setDefaultFont(font);
        QTextCursor cursor(&document);
        QTextBlockFormat justified;
        justified.setAlignment(Qt::AlignJustify);
        QStringList paragraphs;
        for (int shift = 0; shift < 40; ++shift) {
            const QString text = QStringLiteral("che si puo pagare all'impresa ") + QString(shift, QLatin1Char('a')) +
                                 QStringLiteral(" la rata di euro ") + figure +
                                 QStringLiteral(" (dicosi euro in lettere) come da contratto e da capitolato");
            paragraphs << text;
            if (shift > 0)
                cursor.insertBlock();
            cursor.setBlockFormat(justified);
            cursor.insertText(text);
        }
        KeepFiguresWhole(document, &device);
        // Only the spaces of the figures changed, one character for another.
        QString plain = document.toPlainText();
        EXPECT_EQ(plain.count(JoinerOf(font)), paragraphs.size() * figure.count(QLatin1Char(' ')));
        plain.replace(JoinerOf(font), QLatin1Char(' '));
        EXPECT_EQ(plain, paragraphs.join(QLatin1Char('\n')));

        document.documentLayout()->setPaintDevice(&device);
        document.setTextWidth(QFontMetricsF(font, &device).horizontalAdvance(QString(60, QLatin1Char('n'))));
        (void)document.documentLayout()->documentSize();
        int widened = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            SCOPED_TRACE(block.text().toStdString());
            const qsizetype start = block.text().indexOf(QStringLiteral("euro ")) + 5;
            const qsizetype end = start + figure.size();
            QTextLayout* layout = block.layout();
            const QTextLine line = layout->lineForTextPosition(int(start));
            ASSERT_TRUE(line.isValid());
            EXPECT_EQ(layout->lineForTextPosition(int(end) - 1).lineNumber(), line.lineNumber());
            // From the digit before the gap to the digit after it (a joiner may bind to the digit
            // before it, leaving no cursor position between the two).
            const qreal digit = QFontMetricsF(font, &device).horizontalAdvance(QLatin1Char('0'));
            for (qsizetype i = start; i < end; ++i) {
                if (figure[i - start] == QLatin1Char(' ')) {
                    EXPECT_NEAR(line.cursorToX(int(i) + 1) - line.cursorToX(int(i) - 1) - digit, space, 0.5);
                }
            }
            // The gap before "euro" on the figure's line, when the line is justified.
            if (line.lineNumber() + 1 < layout->lineCount() && line.textStart() < start - 6) {
                const qreal gap = line.cursorToX(int(start) - 5) - line.cursorToX(int(start) - 6);
                widened += gap > space + 0.5;
            }
        }
        EXPECT_GT(widened, 10) << "the paragraphs must put the figure on justified lines";
    }
}

// In every face the reports and documents print in (the Liberation ones, also under the names the
// documents give them), plain, bold and italic, justified or not: a line holding a figure is drawn
// in that face alone and is as tall as a line without one, and the figure keeps its one space.
TEST(FigureText, AFigureIsSetInTheFontOfItsLine)
{
    QImage device(8, 8, QImage::Format_RGB32);
    device.setDotsPerMeterX(23622); // 600 dpi
    device.setDotsPerMeterY(23622);
    for (const char* family :
         {"Liberation Mono", "Liberation Sans", "Liberation Serif", "Courier New", "Arial", "Times New Roman"})
        for (const int style : {0, 1, 2})
            for (const bool justified : {false, true}) {
                QFont font(QString::fromLatin1(family), 9);
                font.setBold(style == 1);
                font.setItalic(style == 2);
                SCOPED_TRACE(font.toString().toStdString() + (justified ? ", justified" : ""));
                const QString faceFamily = QRawFont::fromFont(font).familyName();
                QTextDocument document;
                document.setDefaultFont(font);
                QTextBlockFormat format;
                format.setAlignment(justified ? Qt::AlignJustify : Qt::AlignLeft);
                QTextCursor cursor(&document);
                cursor.setBlockFormat(format);
                const QString text = QStringLiteral("Voce     Descrizione della voce che va a capo    8 000,00\n"
                                                    "Voce     Descrizione                                500,00\n"
                                                    "Totali   di tutte le voci del bilancio          12 500,50");
                cursor.insertText(text);
                KeepFiguresWhole(document, &device);
                document.documentLayout()->setPaintDevice(&device);
                document.setTextWidth(QFontMetricsF(font, &device).horizontalAdvance(QString(40, QLatin1Char('n'))));
                (void)document.documentLayout()->documentSize();
                const qreal plainHeight = document.findBlockByNumber(1).layout()->lineAt(0).height();
                for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
                    QTextLayout* layout = block.layout();
                    for (int i = 0; i < layout->lineCount(); ++i)
                        EXPECT_DOUBLE_EQ(layout->lineAt(i).height(), plainHeight) << block.text().toStdString();
                    for (const QGlyphRun& run : layout->glyphRuns())
                        EXPECT_EQ(run.rawFont().familyName(), faceFamily) << block.text().toStdString();
                }
                for (const char* figure : {"8 000,00", "12 500,50"}) {
                    const qsizetype at = text.indexOf(QString::fromLatin1(figure)) + qstrlen(figure) - 7;
                    ASSERT_NE(document.characterAt(int(at)), QLatin1Char(' ')) << figure;
                    const QTextBlock block = document.findBlock(int(at));
                    const int inBlock = int(at - block.position());
                    EXPECT_EQ(block.layout()->lineForTextPosition(inBlock - 1).lineNumber(),
                              block.layout()->lineForTextPosition(inBlock + 1).lineNumber())
                        << figure;
                }
            }
}

// A document without figures comes out as it went in.
TEST(FigureText, TextWithoutFiguresIsLeftAlone)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("Anno 2026 100 metri\nn. 5 e 12 34"));
    KeepFiguresWhole(document, nullptr);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Anno 2026 100 metri\nn. 5 e 12 34"));
}
