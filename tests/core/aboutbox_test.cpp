/*
 * Tests the about box: its title, its version label, and the date taken from the program file's
 * modification time. It also covers the start-up checkbox that writes ShowAboutAtStart, the
 * centred close button, and the icon and manual button that open further windows. The chord
 * drawing is tested too: its 24 points on the circle inscribed in the drawing area, how navy
 * pixels become transparent, and the drawing window closing on a click or Esc. Modal dialogs are
 * driven by DialogHook actions queued before the call that shows them.
 */
#include "core/aboutbox.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/interfacecolours.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

class AboutBoxTest : public ProgramFolderTest
{
protected:
    // The checkbox starts from this value, which the first modal action expects to find checked.
    void SetUp() override { ShowAboutAtStart = true; }
    void TearDown() override { SetProgramFileForTests(QString()); }
};

TEST_F(AboutBoxTest, ShowsVersionAndTheProgramFileDate)
{
    const QString program = programFolder.WriteFile(QStringLiteral("vemo"), "x");
    {
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // A fixed modification time is set so that the Comments label can be compared with
        // FormatDate of the same day.
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 3, 7), QTime(10, 0)), QFileDevice::FileModificationTime));
    }
    SetProgramFileForTests(program);
    TAboutBox box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Versione"));
    EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("Version"))->text(), QStringLiteral("Versione 8"));
    EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("Comments"))->text(),
              QStringLiteral("Aggiornata al ") + FormatDate(7, 3, 2024));
    // No maker's address is shown while the placeholders are empty.
    EXPECT_TRUE(box.findChild<QLabel*>(QStringLiteral("LinkWeb"))->isHidden());
    EXPECT_TRUE(box.findChild<QLabel*>(QStringLiteral("LinkMail"))->isHidden());

    // A file that does not exist leaves the date part empty, so only the prefix remains.
    SetProgramFileForTests(programFolder.FilePath(QStringLiteral("manca")));
    TAboutBox missing;
    EXPECT_EQ(missing.findChild<QLabel*>(QStringLiteral("Comments"))->text(), QStringLiteral("Aggiornata al "));
}

TEST_F(AboutBoxTest, CheckBoxDecidesTheNextStartAndCloseIsCentred)
{
    // The queued action runs once ShowAboutBox opens its modal dialog, so it must be queued before
    // that call.
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
        EXPECT_TRUE(box->isChecked());
        box->setChecked(false);
        auto* close = dialog->findChild<QPushButton*>(QStringLiteral("Chiudi"));
        // The button's left edge must sit at (dialog width minus button width) / 2 in dialog
        // coordinates, using integer division, which means it is centred horizontally.
        EXPECT_EQ(close->mapTo(dialog, QPoint(0, 0)).x(), (dialog->width() - close->width()) / 2);
        close->click();
    });
    ShowAboutBox();
    EXPECT_FALSE(ShowAboutAtStart);

    DialogHook::QueueModalAction([](QDialog* dialog) {
        EXPECT_FALSE(dialog->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked());
        dialog->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(true);
        dialog->reject(); // the close box keeps the choice too
    });
    ShowAboutBox();
    EXPECT_TRUE(ShowAboutAtStart);
}

TEST_F(AboutBoxTest, IconOpensTheDrawingAndManualButtonOpensTheManual)
{
    TAboutBox box;
    QTest::mouseClick(box.findChild<QLabel*>(QStringLiteral("ProgramIcon")), Qt::LeftButton);
    // Clicking the icon leaves a message naming the drawing window in DialogHook.
    ASSERT_FALSE(DialogHook::Messages().isEmpty());
    EXPECT_EQ(DialogHook::Messages().last().text, QStringLiteral("TFormDisegno"));
    DialogHook::ClearMessages();
    box.findChild<QPushButton*>(QStringLiteral("VisualizzaManuale"))->click();
    EXPECT_FALSE(DialogHook::Messages().isEmpty());
}

TEST(ChordDrawing, PointsLieOnTheInscribedCircle)
{
    // For 600x400 the circle has centre (300,200) and radius 200, half the smaller side. The 24
    // points are 15 degrees apart: point 0 is at the right, 6 at the bottom, 12 at the left and 18
    // at the top.
    const QList<QPoint> points = DrawingPoints(600, 400);
    ASSERT_EQ(points.size(), 24);
    EXPECT_EQ(points[0], QPoint(500, 200));
    EXPECT_EQ(points[6], QPoint(300, 400));
    EXPECT_EQ(points[12], QPoint(100, 200));
    EXPECT_EQ(points[18], QPoint(300, 0));
    // The 0.75 tolerance allows for rounding each point to whole pixels.
    for (const QPoint& p : points)
        EXPECT_NEAR(std::hypot(p.x() - 300, p.y() - 200), 200.0, 0.75);
}

TEST(ChordDrawing, NavyIsTransparentAndTheChordsBrighten)
{
    const qint32 start = DefaultInterfaceColours().StartDrawingColour;
    const QImage image = PaintChordDrawing(600, 400, start);
    ASSERT_EQ(image.size(), QSize(600, 400));
    // The corners and (20,20) lie outside the circle, where only transparent ground remains.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(0, 399)), 0);
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 0);
    // The last of the 552 lines, from point 24 to point 23, has the brightest colour (k = 551).
    const QList<QPoint> points = DrawingPoints(600, 400);
    // A 3x3 neighbourhood around the chord's midpoint is searched, since the drawn line may land a
    // pixel off the exact midpoint.
    const QPoint middle = (points[23] + points[22]) / 2;
    const QColor expected = ColourToQColor(AdjustColourBrightness(start, 31));
    bool found = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            found = found || image.pixelColor(middle + QPoint(dx, dy)) == expected;
    EXPECT_TRUE(found);
    EXPECT_NE(expected, ColourToQColor(start));
}

// Chords in navy, the transparent colour, vanish like the ground; every other pixel is opaque.
TEST(ChordDrawing, NavyChordsAreTransparentToo)
{
    // In BGR order the high byte is blue, so this is navy. Brightness 0 leaves it unchanged, as
    // the assert checks.
    const qint32 navyBgr = 0x800000;
    const QColor navy(0, 0, 128);
    ASSERT_EQ(ColourToQColor(AdjustColourBrightness(navyBgr, 0)), navy);
    for (const qint32 start : {navyBgr, DefaultInterfaceColours().StartDrawingColour}) {
        const QImage image = PaintChordDrawing(120, 90, start);
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // Every pixel must be fully transparent or fully opaque, and none may be opaque
                // navy.
                ASSERT_TRUE(qAlpha(p) == 0 || qAlpha(p) == 255) << x << "," << y;
                ASSERT_NE(p, navy.rgb()) << x << "," << y;
                opaque += qAlpha(p) == 255;
            }
        // Even from a navy start, enough chords brighten into other colours to leave over 500
        // opaque pixels.
        EXPECT_GT(opaque, 500) << start;
    }
}

TEST(ChordDrawing, WindowClosesOnPressAndEsc)
{
    TFormDisegno drawing;
    EXPECT_EQ(drawing.size(), QSize(600, 600));
    EXPECT_EQ(drawing.Drawing().size(), QSize(600, 600));
    drawing.show();
    // A press closes the window with the Rejected result.
    QTest::mouseClick(&drawing, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(drawing.result(), QDialog::Rejected);
    EXPECT_FALSE(drawing.isVisible());

    TFormDisegno second;
    second.show();
    QTest::keyClick(&second, Qt::Key_Escape);
    EXPECT_FALSE(second.isVisible());
}

} // namespace
