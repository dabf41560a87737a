/*
 * Checks the main window's layout and caption rules against tables of cases, and checks the
 * welcome panel's exit button by painting it into an image and reading its pixels. The table cases
 * sit on both sides of each threshold.
 */
#include "app/mainwindow.h"
#include "core/aboutbox.h"

#include <QImage>
#include <QLocale>
#include <gtest/gtest.h>

TEST(MainWindowLogic, RecentComboRoom)
{
    struct Case
    {
        int toolbar;
        int left;
        int width;
    };
    // The room is the toolbar width less the left edge less 24, as in 500 - 300 - 24 = 176. Below
    // 67 the combo is hidden with width 0, and it is capped at 300.
    const Case cases[] = {
        {500, 300, 176}, // room 176
        {500, 420, 0},   // room 56: hidden
        {500, 410, 0},   // room 66: still hidden
        {500, 409, 67},  // room 67: shown
        {724, 300, 300}, // room 400: capped
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecentComboWidth(c.toolbar, c.left), c.width) << c.toolbar << " " << c.left;
}

TEST(MainWindowLogic, WelcomeLabelFollowsPanelHeight)
{
    struct Case
    {
        int height;
        int fontSize;
        int width;
        int boxHeight;
    };
    // The cases straddle the heights 430, 610 and 810, so 429 still gets font 96 while 430 gets
    // 120.
    const Case cases[] = {{429, 96, 286, 145},  {430, 120, 355, 181}, {609, 120, 355, 181},
                          {610, 144, 426, 216}, {809, 144, 426, 216}, {810, 192, 569, 256}};
    for (const Case& c : cases) {
        const WelcomeLabelMetrics m = WelcomeLabelMetricsFor(c.height);
        EXPECT_EQ(m.FontSize, c.fontSize) << c.height;
        EXPECT_EQ(m.Width, c.width) << c.height;
        EXPECT_EQ(m.Height, c.boxHeight) << c.height;
    }
}

TEST(MainWindowLogic, SiteButtonCaption)
{
    EXPECT_EQ(SiteButtonCaption("Apri Scheda", "Cantiere", ""), "Apri Scheda");
    EXPECT_EQ(SiteButtonCaption("Apri Scheda", "Cantiere", "   "), "Apri Scheda");
    // The last path part is kept with a capital first letter and the rest in lower case; a blank
    // name gives the plain caption.
    EXPECT_EQ(SiteButtonCaption("Apri Scheda", "Cantiere", "/lavori/VIA ROMA"), "Cantiere: Via roma");
    const QString longName = SiteButtonCaption("Apri Scheda", "Cantiere", "/x/ristrutturazione scuola elementare");
    EXPECT_LT(longName.size(), QString("Cantiere: Ristrutturazione scuola elementare").size());
    EXPECT_TRUE(longName.startsWith("Cantiere: Ristrutturazione"));
}

TEST(MainWindowLogic, WelcomeDrawingPoints)
{
    const QList<QPoint> p = DrawingPoints(600, 400);
    ASSERT_EQ(p.size(), 24);
    // Steps 0, 6 and 12 all lie 200 from (300, 200), a quarter turn apart, which fits 24 steps to
    // a turn.
    EXPECT_EQ(p[0], QPoint(500, 200));
    EXPECT_EQ(p[6], QPoint(300, 400));
    EXPECT_EQ(p[12], QPoint(100, 200));
}

// The exit button of the welcome panel: its own background behind a bold caption, a thin dark frame that becomes
// a thicker one in the caption's colour under the mouse.
TEST(CaptionButton, FramesItsCaptionAndThickensTheFrameUnderTheMouse)
{
    const QColor text(255, 255, 0);
    const QColor background(0, 0, 120);
    CaptionButton button(QStringLiteral("F   i   n   e"));
    button.resize(120, 30);
    button.SetColours(text, background);
    EXPECT_TRUE(button.font().bold());
    const int y = button.height() / 2;
    QImage image = button.grab().toImage();
    // The frame is one pixel wide in the caption colour darkened by 160, so column 1 already shows
    // the background.
    EXPECT_EQ(image.pixel(0, y), text.darker(160).rgb());
    EXPECT_EQ(image.pixel(1, y), background.rgb());
    EXPECT_EQ(image.pixel(5, y), background.rgb());

    // Setting the attribute stands in for a real hover. The frame then becomes two pixels in the
    // caption colour.
    button.setAttribute(Qt::WA_UnderMouse);
    image = button.grab().toImage();
    EXPECT_EQ(image.pixel(0, y), text.rgb());
    EXPECT_EQ(image.pixel(1, y), text.rgb());
    EXPECT_EQ(image.pixel(5, y), background.rgb());
}
