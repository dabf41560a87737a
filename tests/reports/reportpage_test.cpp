#include "reports/reportpage.h"

#include "platform/canvas.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The space between the thousands of a figure ("1 234 567,00"): one to three digits before it,
// exactly three after it.
const QRegularExpression
    FigureSpace(QStringLiteral("(?<=^\\d|\\D\\d|^\\d\\d|\\D\\d\\d|^\\d\\d\\d|\\D\\d\\d\\d) (?=\\d{3}(?!\\d))"));

// Justifying the slow way: one space more at a time, round the gaps from the right end, the
// whole line measured again after each, until two more spaces at its end would not fit. A
// figure is one word.
QString JustifyOneSpaceAtATime(Canvas& c, const QString& input, int width)
{
    QString line = input.simplified();
    const QString two = QStringLiteral("  ");
    const QChar joined(0xE000);
    line.replace(FigureSpace, QString(joined));
    auto shown = [&](QString text) { return text.replace(joined, QLatin1Char(' ')); };
    if (line.size() <= 5 || c.TextWidthUpTo(shown(line) + two, width) > width ||
        QStringLiteral("!.:;?").contains(line.back()) || !line.contains(QLatin1Char(' ')))
        return shown(line);
    QStringList words = line.split(QLatin1Char(' '));
    for (int k = 0;; k = (k + 1) % int(words.size() - 1)) {
        words[words.size() - 2 - k] += QLatin1Char(' ');
        const QString out = shown(words.join(QLatin1Char(' ')));
        if (c.TextWidthUpTo(out + two, width) > width || out.size() > 2000)
            return out;
    }
}

QString RandomLine(QRandomGenerator& random)
{
    static const QStringList words = {
        QStringLiteral("Fornitura"),  QStringLiteral("e"),         QStringLiteral("posa"),
        QStringLiteral("in"),         QStringLiteral("opera"),     QStringLiteral("calcestruzzo"),
        QStringLiteral("AVA"),        QStringLiteral("Tavolato"),  QStringLiteral("Y"),
        QStringLiteral("C25/30,"),    QStringLiteral("l'onere"),   QStringLiteral("perché"),
        QStringLiteral("1.234,56"),   QStringLiteral("(mm)"),      QStringLiteral("ff"),
        QStringLiteral("WATT"),       QStringLiteral("è"),         QStringLiteral("\u2013"),
        QStringLiteral("220 670,00"), QStringLiteral("1 234 567"), QStringLiteral("12")};
    QString line;
    const int count = 1 + random.bounded(24);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            line += random.bounded(6) == 0 ? QStringLiteral(" \t ") : QStringLiteral(" ");
        line += words[random.bounded(int(words.size()))];
    }
    return line;
}

class ReportPageTest : public ProgramFolderTest
{
};

// The arithmetic gives the very text the slow way gives, on the targets that justify (the PDF,
// the layout's bitmap) in faces with kerning and without, plain, bold and italic, over widths
// from a few characters to a whole page.
TEST_F(ReportPageTest, JustifiedLineIsTheOneSpaceAtATimeLine)
{
    QTemporaryDir dir;
    PdfCanvas pdf(dir.filePath(QStringLiteral("j.pdf")), false);
    ASSERT_TRUE(pdf.BeginDocument());
    RecordingCanvas layout(794, 1123);
    QRandomGenerator random(57);
    int widened = 0;
    for (Canvas* canvas : {static_cast<Canvas*>(&pdf), static_cast<Canvas*>(&layout)}) {
        const int widest = canvas == &pdf ? 1900 : 700;
        for (const char* face : {"Arial", "Times New Roman", "Courier New"})
            for (int style : {0, 1, 2, 3})
                for (int size : {6, 9, 12}) {
                    canvas->SetFont(QString::fromLatin1(face), style, size, 0);
                    for (int k = 0; k < 12; ++k) {
                        const QString line = RandomLine(random);
                        const int width = 30 + random.bounded(widest);
                        const QString expected = JustifyOneSpaceAtATime(*canvas, line, width);
                        ASSERT_EQ(JustifyReportLine(*canvas, line, width), expected)
                            << face << " style " << style << " size " << size << " width " << width << ": "
                            << line.toStdString();
                        widened += expected.size() > line.simplified().size();
                    }
                }
    }
    pdf.EndDocument();
    EXPECT_GT(widened, 100); // the table must exercise the widening, not only the early returns
}

TEST_F(ReportPageTest, JustifyingLeavesTheLinesItMustNotWiden)
{
    RecordingCanvas canvas(794, 1123);
    canvas.SetFont(QStringLiteral("Arial"), 0, 10, 0);
    const struct
    {
        const char* line;
        int width;
        const char* expected;
    } cases[] = {
        {"  uno   e  ", 400, "uno e"},                                      // five characters or fewer
        {"Fine della frase.", 400, "Fine della frase."},                    // a closing stop
        {"Davvero finito?", 400, "Davvero finito?"},                        // a question
        {"Calcestruzzo", 400, "Calcestruzzo"},                              // no gap
        {"Troppo lungo per la colonna", 40, "Troppo lungo per la colonna"}, // already too wide
    };
    for (const auto& c : cases)
        EXPECT_EQ(JustifyReportLine(canvas, QString::fromUtf8(c.line), c.width), QString::fromUtf8(c.expected))
            << c.line;
}

// The spaces go round the gaps from the right end: the gaps nearer the end get one more.
TEST_F(ReportPageTest, JustifyingGivesTheRightHandGapsTheSpareSpace)
{
    RecordingCanvas canvas(794, 1123);
    canvas.SetFont(QStringLiteral("Courier New"), 0, 10, 0);
    const QString line = QStringLiteral("aaaa bbbb cccc dddd");
    const int charWidth = canvas.TextWidth(QStringLiteral("aaaaaaaaaa")) / 10;
    ASSERT_GT(charWidth, 0);
    // Room for the line, six more spaces and the two at the end, not a seventh.
    const int width = canvas.TextWidth(line + QString(8, QLatin1Char(' '))) + charWidth / 2;
    const QString out = JustifyReportLine(canvas, line, width);
    EXPECT_EQ(out, QStringLiteral("aaaa   bbbb   cccc    dddd")); // seven more: the first that does not fit
    EXPECT_EQ(out, JustifyOneSpaceAtATime(canvas, line, width));
}

// A width the line never fills: it stops past 2000 characters.
TEST_F(ReportPageTest, JustifyingStopsPastTwoThousandCharacters)
{
    RecordingCanvas canvas(794, 1123);
    canvas.SetFont(QStringLiteral("Arial"), 0, 10, 0);
    const QString out = JustifyReportLine(canvas, QStringLiteral("alfa beta gamma"), 1 << 30);
    EXPECT_EQ(out.size(), 2001);
    EXPECT_TRUE(out.startsWith(QStringLiteral("alfa ")) && out.endsWith(QStringLiteral(" gamma")));
    EXPECT_EQ(out.count(QLatin1Char(' ')), 2001 - 13);
}

// A paragraph cut into justified lines at every width from a few words to a whole line: a figure
// always stands whole on one line, its groups one space apart, and the lines give the text back.
TEST_F(ReportPageTest, WrappingKeepsEachFigureWholeOnOneLine)
{
    RecordingCanvas canvas(794, 1123);
    canvas.SetFont(QStringLiteral("Arial"), 0, 10, 0);
    const QString paragraph =
        QStringLiteral("che si puo' pagare all'impresa la rata di Euro 220 670,00 (dicosi Euro "
                       "duecentoventimilaseicentosettanta); cui si aggiungono Euro 1 234,00 e poi Euro 1 234 567,00 "
                       "per le ritenute di garanzia, coperte da polizza");
    const QStringList figures = {QStringLiteral("220 670,00"), QStringLiteral("1 234,00"),
                                 QStringLiteral("1 234 567,00")};
    // From the width of the longest word, so that no word is cut.
    const int narrowest = canvas.TextWidth(QStringLiteral("duecentoventimilaseicentosettanta);")) * 11 / 10;
    int justified = 0;
    for (int width = narrowest; width <= 700; ++width) {
        SCOPED_TRACE(width);
        QString text = paragraph;
        QStringList lines;
        while (!text.isEmpty()) {
            Tallinea alignment = Asx;
            lines << WrapReportLine(canvas, text, width, true, true, alignment);
            justified += alignment == Agf;
        }
        for (const QString& figure : figures)
            EXPECT_EQ(lines.filter(figure).size(), 1) << lines.join(QStringLiteral(" | ")).toStdString();
        for (QString& line : lines)
            line = line.simplified();
        EXPECT_EQ(lines.join(QLatin1Char(' ')), paragraph);
    }
    EXPECT_GT(justified, 1000);
}

// A line that has no room for a figure and no other space to break at breaks the figure between
// its groups, never inside one.
TEST_F(ReportPageTest, AFigureWiderThanTheLineBreaksBetweenItsGroups)
{
    RecordingCanvas canvas(794, 1123);
    canvas.SetFont(QStringLiteral("Arial"), 0, 10, 0);
    const QString paragraph = QStringLiteral("1 234 567,00 di penale");
    const QStringList words = paragraph.split(QLatin1Char(' '));
    int broken = 0;
    for (int width = canvas.TextWidth(QStringLiteral("567,00")) * 12 / 10; width < canvas.TextWidth(paragraph);
         ++width) {
        QString text = paragraph;
        QStringList lines;
        while (!text.isEmpty()) {
            Tallinea alignment = Asx;
            lines << WrapReportLine(canvas, text, width, false, true, alignment).simplified();
        }
        broken += lines.first() != QStringLiteral("1 234 567,00");
        for (const QString& line : lines)
            for (const QString& word : line.split(QLatin1Char(' ')))
                EXPECT_TRUE(words.contains(word)) << width << ": " << lines.join(QStringLiteral(" | ")).toStdString();
    }
    EXPECT_GT(broken, 0);
}

} // namespace
