/*
 * Checks the shared wait window. Showing it sets the title, message, optional progress bar and
 * hourglass cursor, and showing it again reuses the same window. StepWaitWindow only moves the bar
 * forward, while UpdateWaitWindow may move it back. Percentages round halves to even, and pending
 * events are processed only when the bar advances. The busy flag holds while the window is shown
 * or a guard is alive. TearDown closes the window so the shared instance does not carry state
 * between tests.
 */
#include "core/waitwindow.h"

#include "core/interfacecolours.h"
#include "support/qtprint.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class WaitWindowTest : public testing::Test
{
protected:
    void TearDown() override { CloseWaitWindow(); }

    static int Bar() { return WaitWindow()->ProgressBar1->value(); }
    static QString Text() { return WaitWindow()->LabelMessaggio->text(); }
    static bool Hourglass()
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        // Only a wait cursor set as the application override counts as the hourglass.
        return cursor && cursor->shape() == Qt::WaitCursor;
    }
};

// A zero timer fires only when pending events are processed.
struct PendingEvent
{
    bool ran = false;
    PendingEvent()
    {
        // The zero-delay timer flips ran only once the event loop processes pending events, so it
        // shows whether a call did so.
        QTimer::singleShot(0, [this] { ran = true; });
    }
};

TEST_F(WaitWindowTest, ShowSetsTitleTextBarAndHourglass)
{
    ShowWaitWindow(QStringLiteral("Lettura elenco prezzi"), true);
    ASSERT_NE(WaitWindow(), nullptr);
    TFormMessaggio* window = WaitWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(IsWaitWindowShown());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Messaggio"));
    EXPECT_EQ(window->size(), QSize(477, 98));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window->LabelTitolo->text(), QStringLiteral("Attendere ..."));
    EXPECT_TRUE(window->LabelTitolo->font().bold());
    EXPECT_EQ(Text(), QStringLiteral("Lettura elenco prezzi"));
    EXPECT_TRUE(window->ProgressBar1->isVisible());
    EXPECT_EQ(window->ProgressBar1->height(), 22);
    EXPECT_EQ(window->ProgressBar1->y() + 22, 98);
    EXPECT_EQ(Bar(), 0);
    EXPECT_TRUE(Hourglass());

    // Shown again: same window, bar back to 0, without the bar this time.
    StepWaitWindow(7, 10);
    // Showing again resets the 70 left by 7/10 to 0.
    ShowWaitWindow(QStringLiteral("Altro"), false);
    EXPECT_EQ(WaitWindow(), window);
    EXPECT_FALSE(window->ProgressBar1->isVisible());
    EXPECT_EQ(Bar(), 0);

    CloseWaitWindow();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(IsWaitWindowShown());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(WaitWindowTest, StepOnlyAdvancesUpdateMayGoBack)
{
    ShowWaitWindow(QString(), true);
    StepWaitWindow(5, 10);
    EXPECT_EQ(Bar(), 50);
    // 3/10 would move the bar back from 50, so the step is ignored, while the update to 30 is
    // applied.
    StepWaitWindow(3, 10);
    EXPECT_EQ(Bar(), 50);
    UpdateWaitWindow(QStringLiteral("Riga 3"), 3, 10);
    EXPECT_EQ(Bar(), 30);
    EXPECT_EQ(Text(), QStringLiteral("Riga 3"));
    // 15/10 is held to 100 and -5/10 to 0. A zero total changes only the text.
    UpdateWaitWindow(QStringLiteral("Riga 15"), 15, 10);
    EXPECT_EQ(Bar(), 100);
    UpdateWaitWindow(QStringLiteral("Solo testo"), 4, 0);
    EXPECT_EQ(Bar(), 100);
    EXPECT_EQ(Text(), QStringLiteral("Solo testo"));
    UpdateWaitWindow(QString(), -5, 10);
    EXPECT_EQ(Bar(), 0);
}

TEST_F(WaitWindowTest, PercentagesRoundHalvesToEven)
{
    const struct
    {
        int i;
        int n;
        int expected;
    } cases[] = {{1, 8, 12}, {3, 8, 38}, {1, 40, 2}, {3, 40, 8}, {1, 3, 33}, {2, 3, 67}};
    for (const auto& c : cases) {
        ShowWaitWindow(QString(), true);
        UpdateWaitWindow(QString(), c.i, c.n);
        EXPECT_EQ(Bar(), c.expected) << c.i << "/" << c.n;
        ShowWaitWindow(QString(), true);
        StepWaitWindow(c.i, c.n);
        EXPECT_EQ(Bar(), c.expected) << c.i << "/" << c.n;
    }
}

TEST_F(WaitWindowTest, UpdatingAHiddenWindowShowsItFirst)
{
    // A step on a hidden window shows it first. With n = 0 the bar stays hidden and the text
    // empty.
    StepWaitWindow(5, 0);
    ASSERT_TRUE(IsWaitWindowShown());
    EXPECT_TRUE(Text().isEmpty());
    EXPECT_FALSE(WaitWindow()->ProgressBar1->isVisible());
    EXPECT_EQ(Bar(), 0);

    // n = 0 on a shown window: nothing.
    StepWaitWindow(5, 0);
    EXPECT_EQ(Bar(), 0);
    CloseWaitWindow();

    UpdateWaitWindow(QStringLiteral("Copia"), 5, 10);
    ASSERT_TRUE(IsWaitWindowShown());
    EXPECT_EQ(Text(), QStringLiteral("Copia"));
    EXPECT_TRUE(WaitWindow()->ProgressBar1->isVisible());
    // The call that shows the window sets the text and bar visibility but not the bar's value.
    EXPECT_EQ(Bar(), 0); // the bar stays at 0 on the showing call
    CloseWaitWindow();

    StepWaitWindow(5, 10);
    EXPECT_TRUE(WaitWindow()->ProgressBar1->isVisible());
    EXPECT_EQ(Bar(), 0);
}

TEST_F(WaitWindowTest, PendingEventsRunOnlyWhenTheBarAdvances)
{
    ShowWaitWindow(QString(), true);
    StepWaitWindow(50, 100);

    PendingEvent update;
    UpdateWaitWindow(QStringLiteral("x"), 60, 100);
    EXPECT_FALSE(update.ran);
    StepWaitWindow(60, 100); // no advance
    EXPECT_FALSE(update.ran);
    // 6049/10000 is 60.49, which rounds to the 60 already shown, so it is not an advance.
    StepWaitWindow(6049, 10000); // 60,49 rounds to 60: no advance
    EXPECT_FALSE(update.ran);
    StepWaitWindow(61, 100);
    EXPECT_TRUE(update.ran);

    // A full bar does not advance any more.
    StepWaitWindow(100, 100);
    PendingEvent full;
    // 150/100 is held to 100, the value already shown, so events are not processed, but closing
    // processes them.
    StepWaitWindow(150, 100);
    EXPECT_FALSE(full.ran);

    CloseWaitWindow();
    EXPECT_TRUE(full.ran);
}

TEST_F(WaitWindowTest, CloseWithNothingShownResetsTheCursor)
{
    PendingEvent pending;
    // Close processes pending events and clears the override cursor even when no window is open.
    CloseWaitWindow();
    EXPECT_TRUE(pending.ran);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(IsWaitWindowShown());
}

TEST_F(WaitWindowTest, ProgramIsBusyWhileTheWindowIsShownOrAGuardIsHeld)
{
    EXPECT_FALSE(IsProgramBusy());
    ShowWaitWindow(QStringLiteral("Salvataggio"), false);
    EXPECT_TRUE(IsProgramBusy());
    CloseWaitWindow();
    EXPECT_FALSE(IsProgramBusy());
    {
        ProgramBusyGuard outer;
        EXPECT_TRUE(IsProgramBusy());
        {
            ProgramBusyGuard inner;
            ShowWaitWindow(QString(), true);
            // Closing the window inside the guards does not end the busy state they hold, and
            // nested guards keep the program busy until the outer one ends.
            CloseWaitWindow();
        }
        EXPECT_TRUE(IsProgramBusy());
    }
    EXPECT_FALSE(IsProgramBusy());
}

TEST_F(WaitWindowTest, TakesTheInterfaceColoursWhenShown)
{
    const InterfaceColourTable saved = InterfaceColours;
    // Colours are read as 0x00BBGGRR, so 0x00AABBCC is red CC, green BB, blue AA, and 0x80 is dark
    // red. The table is global, so it is restored afterwards.
    InterfaceColours.WindowColour = 0x00AABBCC;
    InterfaceColours.ProgressBarColour = 0x00000080;
    ShowWaitWindow(QString(), true);
    EXPECT_EQ(WaitWindow()->palette().color(QPalette::Window), QColor(0xCC, 0xBB, 0xAA));
    EXPECT_EQ(WaitWindow()->ProgressBar1->EndColour(), QColor(0x80, 0, 0));
    CloseWaitWindow();
    InterfaceColours = saved;
}

} // namespace
