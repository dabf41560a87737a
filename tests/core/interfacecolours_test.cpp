/*
 * Tests the interface colour table: its defaults, the loading and saving of numbered scheme files
 * ColoriNN.dat in the program folder, and how windows take the table when shown. Every test
 * changes the global InterfaceColours, so the fixture copies it in SetUp and restores it in
 * TearDown. WriteScheme writes one number per CR-LF line under the two-digit file name. A final
 * test checks that FillRectInBands paints a rectangle pixel for pixel as one fillRect does.
 */
#include "core/interfacecolours.h"

#include "core/texthelpers.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "support/bytes.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Red goes in the low byte, then green, then blue. For example, InterfaceRgb(1, 2, 3) is 1 + 512 +
// 196608 = 197121, the value the save test expects on the fourth line.
constexpr qint32 InterfaceRgb(int r, int g, int b)
{
    return r + 256 * g + 65536 * b;
}

class InterfaceColoursTest : public ProgramFolderTest
{
protected:
    void SetUp() override { saved_ = InterfaceColours; }
    void TearDown() override { InterfaceColours = saved_; }

    QString WriteScheme(int scheme, const QStringList& lines)
    {
        // The scheme number is padded to two digits, so 7 writes Colori07.dat. The function
        // returns the path written.
        return programFolder.WriteFile(QStringLiteral("Colori%1.dat").arg(scheme, 2, 10, QLatin1Char('0')),
                                       lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    }

    // Numbers(3, 100) gives "100", "101", "102", so each entry's value shows its position in the
    // file.
    static QStringList Numbers(int count, int first = 1)
    {
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines << QString::number(first + i);
        return lines;
    }

private:
    InterfaceColourTable saved_;
};

TEST_F(InterfaceColoursTest, DefaultsInFileOrder)
{
    // WindowColour is set to 1 first, so the check of entry 1 proves that ColourSchemeDefaults
    // overwrote it.
    InterfaceColours.WindowColour = 1;
    ColourSchemeDefaults();
    const InterfaceColourTable& t = InterfaceColours;
    EXPECT_EQ(t.Entry(1), InterfaceRgb(235, 235, 241));
    EXPECT_EQ(t.Entry(2), InterfaceRgb(204, 225, 247));
    EXPECT_EQ(t.Entry(3), InterfaceRgb(13, 62, 147));
    EXPECT_EQ(t.Entry(4), InterfaceRgb(101, 135, 193));
    EXPECT_EQ(t.Entry(5), InterfaceRgb(222, 222, 231));
    EXPECT_EQ(t.Entry(6), static_cast<qint32>(0xFF00000F)); // button face
    EXPECT_EQ(t.Entry(9), static_cast<qint32>(0xFF000018)); // hint background
    EXPECT_EQ(t.Entry(12), InterfaceRgb(0, 0, 128));
    EXPECT_EQ(t.Entry(13), InterfaceRgb(0, 0, 55));
    EXPECT_EQ(t.Entry(15), InterfaceRgb(255, 187, 119));
    EXPECT_EQ(t.Entry(17), InterfaceRgb(255, 255, 255));
    EXPECT_EQ(t.Entry(21), InterfaceRgb(128, 160, 243));
    EXPECT_EQ(t.Entry(22), InterfaceRgb(13, 62, 147));
    // Entry(n) counts from 1 and returns a reference to the named field itself: entry 1 is
    // WindowColour, 13 is ProgressBarColour and 22 is StartDrawingColour.
    EXPECT_EQ(&InterfaceColours.Entry(1), &InterfaceColours.WindowColour);
    EXPECT_EQ(&InterfaceColours.Entry(13), &InterfaceColours.ProgressBarColour);
    EXPECT_EQ(&InterfaceColours.Entry(22), &InterfaceColours.StartDrawingColour);
}

TEST_F(InterfaceColoursTest, LoadReadsTheSchemeFile)
{
    // The lines run from 100 to 121, so entry 22 is 121.
    QStringList lines = Numbers(22, 100);
    // lines[5] is entry 6. As a signed 32-bit value, -16777201 has the same bits as 0xFF00000F,
    // which is what the load reads back.
    lines[5] = QStringLiteral("-16777201"); // a system colour
    WriteScheme(7, lines);
    ColourSchemeLoad(7);
    EXPECT_EQ(InterfaceColours.WindowColour, 100);
    EXPECT_EQ(InterfaceColours.GridFixedColour2, static_cast<qint32>(0xFF00000F));
    EXPECT_EQ(InterfaceColours.StartDrawingColour, 121);
    EXPECT_TRUE(DialogHook::Messages().isEmpty());

    // Another scheme without a file: the defaults, silently.
    ColourSchemeLoad(8);
    EXPECT_EQ(InterfaceColours, DefaultInterfaceColours());
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
}

TEST_F(InterfaceColoursTest, ShortFileReadsMissingEntriesAsBlack)
{
    // With only 20 lines, entries 21 and 22 read as 0 and no message is shown.
    WriteScheme(3, Numbers(20));
    ColourSchemeLoad(3);
    EXPECT_EQ(InterfaceColours.Entry(20), 20);
    EXPECT_EQ(InterfaceColours.Entry(21), 0);
    EXPECT_EQ(InterfaceColours.Entry(22), 0);
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
}

TEST_F(InterfaceColoursTest, BadLinesReadAsBlackWithOneMessage)
{
    QStringList lines = Numbers(22);
    // "rosso" and "12,5" are not integers. Each reads as 0, the file yields a single message, and
    // every other entry keeps its number.
    lines[0] = QStringLiteral("rosso");
    lines[4] = QStringLiteral("12,5");
    WriteScheme(4, lines);
    ColourSchemeLoad(4);
    EXPECT_EQ(InterfaceColours.Entry(1), 0);
    EXPECT_EQ(InterfaceColours.Entry(2), 2);
    EXPECT_EQ(InterfaceColours.Entry(5), 0);
    EXPECT_EQ(InterfaceColours.Entry(22), 22);
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList{QStringLiteral("Errore: Dati numerici errati")});
}

TEST_F(InterfaceColoursTest, NumbersOutsideTheRangeNeverTouchAFile)
{
    // Files for schemes 0 and 26 exist, so the refusal comes from the number and not from a
    // missing file. Loading gives the defaults, saving returns false, no Colori-1.dat is created,
    // and Colori26.dat keeps its bytes.
    WriteScheme(0, Numbers(22));
    WriteScheme(26, Numbers(22));
    for (int scheme : {0, 26, -1, 32}) {
        InterfaceColours.WindowColour = 5;
        ColourSchemeLoad(scheme);
        EXPECT_EQ(InterfaceColours, DefaultInterfaceColours()) << scheme;
        EXPECT_FALSE(ColourSchemeSave(scheme));
    }
    EXPECT_FALSE(QFileInfo::exists(programFolder.FilePath(QStringLiteral("Colori-1.dat"))));
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath(QStringLiteral("Colori26.dat"))),
              Numbers(22).join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
}

TEST_F(InterfaceColoursTest, SaveWritesTwentyTwoLinesAndReadsBack)
{
    ColourSchemeDefaults();
    // PanelColour is written as the fourth line and MemoColour as the seventh, as the lines
    // checked below show.
    InterfaceColours.PanelColour = InterfaceRgb(1, 2, 3);
    InterfaceColours.MemoColour = static_cast<qint32>(0xFF000005);
    const InterfaceColourTable stored = InterfaceColours;
    ASSERT_TRUE(ColourSchemeSave(25));

    const QByteArray bytes = ReadWholeFile(programFolder.FilePath(QStringLiteral("Colori25.dat")));
    const QList<QByteArray> lines = bytes.split('\n');
    // Splitting on '\n' leaves an empty piece after the final LF, so 22 lines give 23 pieces, each
    // real line still ending in '\r'.
    ASSERT_EQ(lines.size(), 23); // 22 lines, each ending in CR LF
    // The first default, InterfaceRgb(235, 235, 241), is 235 + 60160 + 15794176 = 15854571.
    EXPECT_EQ(lines.at(0), QByteArray("15854571\r"));
    EXPECT_EQ(lines.at(3), QByteArray("197121\r"));
    EXPECT_EQ(lines.at(5), QByteArray("-16777201\r"));
    EXPECT_EQ(lines.at(6), QByteArray("-16777211\r"));

    // The table is reset to the defaults before loading, so the equality that follows proves the
    // values came from the file.
    ColourSchemeDefaults();
    ColourSchemeLoad(25);
    EXPECT_EQ(InterfaceColours, stored);
}

TEST_F(InterfaceColoursTest, SchemeFileNameIgnoresCase)
{
    // A file name in upper case, with LF-only endings and no final newline, still loads.
    // ColourSchemeFilePath still gives the name in its usual case.
    programFolder.WriteFile(QStringLiteral("COLORI09.DAT"), Numbers(22, 7).join(QStringLiteral("\n")).toLatin1());
    ColourSchemeLoad(9);
    EXPECT_EQ(InterfaceColours.WindowColour, 7);
    EXPECT_EQ(ColourSchemeFilePath(9), programFolder.FilePath(QStringLiteral("Colori09.dat")));
}

TEST_F(InterfaceColoursTest, FailedSaveIsReportedAndKeepsTheOldFile)
{
    const QString path = WriteScheme(2, Numbers(22));
    InterfaceColours.WindowColour = 999;
    // The atomic save is made to fail after 3 bytes, then the failure is turned off before
    // anything is asserted, so later tests save normally. The old file keeps its contents and one
    // error is shown.
    SetAtomicSaveFailureAfterBytes(3);
    EXPECT_FALSE(ColourSchemeSave(2));
    SetAtomicSaveFailureAfterBytes(-1);
    ASSERT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_EQ(DialogHook::Messages().at(0).kind, QStringLiteral("error"));
    EXPECT_EQ(ReadWholeFile(path), Numbers(22).join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
}

TEST_F(InterfaceColoursTest, WindowsApplyTheTableWhenShown)
{
    QWidget window;
    auto* panel = new QWidget(&window);
    MarkButtonPanel(panel);
    auto* plain = new QWidget(&window);
    auto* gradient = new GradientPanel(panel);
    auto* bar = new GradientProgressBar(&window);
    // The colours are set after InstallInterfaceColours but before show(), which proves they are
    // read when the window is shown, not when the table is installed.
    InstallInterfaceColours(&window);

    InterfaceColours.WindowColour = InterfaceRgb(10, 20, 30);
    InterfaceColours.PanelColour = InterfaceRgb(40, 50, 60);
    InterfaceColours.GradientLightColour = InterfaceRgb(255, 0, 0);
    InterfaceColours.GradientDarkColour = InterfaceRgb(0, 0, 255);
    InterfaceColours.ProgressBarColour = InterfaceRgb(0, 0, 55);
    window.show();
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(10, 20, 30));
    // The window and the panel marked by MarkButtonPanel fill their backgrounds; the unmarked
    // child is left unfilled.
    EXPECT_TRUE(window.autoFillBackground());
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(40, 50, 60));
    EXPECT_FALSE(plain->autoFillBackground());
    EXPECT_EQ(gradient->TopColour(), QColor(255, 0, 0));
    EXPECT_EQ(gradient->BottomColour(), QColor(0, 0, 255));
    // The progress bar runs from GradientLightColour to ProgressBarColour.
    EXPECT_EQ(bar->StartColour(), QColor(255, 0, 0));
    EXPECT_EQ(bar->EndColour(), QColor(0, 0, 55));

    // A new scheme takes effect the next time the window is shown.
    window.hide();
    InterfaceColours.WindowColour = InterfaceRgb(1, 1, 1);
    window.show();
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(1, 1, 1));

    InterfaceColours.GridFixedColour = InterfaceRgb(9, 8, 7);
    EXPECT_EQ(GridFixedCellColour(), QColor(9, 8, 7));
    // Passing true switches GridFixedCellColour from GridFixedColour to GridFixedColour2.
    EXPECT_EQ(GridFixedCellColour(true), ColourToQColor(InterfaceColours.GridFixedColour2));
}

// Painting a tall gradient band by band gives the pixels of one fill, seams and the last short band included.
TEST(GradientFill, BandsPaintWhatOneFillPaints)
{
    // The gradient runs from y 5 to 305 in painter coordinates, matching the vertical rectangle,
    // so each band must sample its own part of the gradient.
    QLinearGradient down(0, 5, 0, 305); // along the bands
    down.setColorAt(0, QColor(250, 10, 40));
    down.setColorAt(1, QColor(5, 90, 200));
    QLinearGradient across(0, 0, 1, 0); // across them, in the filled rect's own coordinates
    // ObjectBoundingMode makes this gradient relative to the filled rectangle, so the bands must
    // still paint as if the whole rectangle were filled at once.
    across.setCoordinateMode(QGradient::ObjectBoundingMode);
    across.setColorAt(0, QColor(200, 200, 255));
    across.setColorAt(1, QColor(0, 0, 80));
    const struct
    {
        const char* name;
        QBrush brush;
        QRect rect;
    } cases[] = {
        {"vertical", down, QRect(3, 5, 40, 300)},
        {"horizontal", across, QRect(2, 1, 7, 257)},
        {"one band", down, QRect(0, 0, 40, 64)},
    };
    for (const auto& c : cases) {
        QImage once(50, 320, QImage::Format_ARGB32_Premultiplied);
        once.fill(Qt::white);
        // The copy is taken before any painting, so both images start white and differ only by how
        // the fill was done.
        QImage bands = once;
        {
            // Each painter is scoped so it finishes before the images are compared.
            QPainter painter(&once);
            painter.fillRect(c.rect, c.brush);
        }
        {
            QPainter painter(&bands);
            FillRectInBands(painter, c.rect, c.brush);
        }
        EXPECT_EQ(bands, once) << c.name;
    }
}

} // namespace
