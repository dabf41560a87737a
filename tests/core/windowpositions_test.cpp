#include "core/windowpositions.h"

#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "support/bytes.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

class WindowPositions : public ProgramFolderTest
{
protected:
    void SetUp() override { MainWindowGeometry = FormGeometry(); }
    void TearDown() override
    {
        MainWindowGeometry = FormGeometry();
        SetFrameMeasure({});
    }
};

// A window manager that frames a window only once it is mapped, as a real one does: the frame is unknown while
// the window is placed and known at the first event after it is shown.
const QMargins kFrame(5, 26, 5, 5);

void InjectLateFrames()
{
    SetFrameMeasure([](const QWidget* w) { return w->property("framed").toBool() ? kFrame : QMargins(); });
}

void FrameNow(QWidget* window)
{
    window->setProperty("framed", true);
    QMoveEvent moved(window->pos(), window->pos());
    QCoreApplication::sendEvent(window, &moved);
}

// What follows the frame of a placed window until the window manager has framed it.
bool FollowerOf(const QWidget& window)
{
    return window.findChild<QObject*>(QStringLiteral("vemoFrameFollower"), Qt::FindDirectChildrenOnly) != nullptr;
}

} // namespace

TEST(PlaceForm, FollowsTheFileTheMainWindowOrTheScreen)
{
    struct Case
    {
        const char* what;
        FormGeometry file;
        FormGeometry main;
        QSize screen;
        FormGeometry expected;
    };
    const Case cases[] = {
        {"inside the main window", {}, {1000, 700, 40, 50}, {1920, 1080}, {970, 670, 64, 74}},
        {"no file, no main window", {}, {}, {1920, 1080}, {1024, 768, 94, 448}},
        {"small screen share", {}, {}, {800, 600}, {768, 522, 16, 16}},
        {"width below 300 is no file", {200, 500, 10, 10}, {1000, 700, 40, 50}, {1920, 1080}, {970, 670, 64, 74}},
        {"clamped to the screen", {2000, 100, -50, 5000}, {800, 600, 0, 0}, {1280, 1024}, {1280, 240, 1, 1}},
        {"kept as stored", {640, 480, 100, 200}, {800, 600, 0, 0}, {1280, 1024}, {640, 480, 100, 200}},
        // A main window reaching past the right edge widens the limit.
        {"main window past the edge", {2000, 400, 10, 1500}, {1000, 600, 0, 900}, {1280, 1024}, {2000, 400, 10, 1500}},
        {"main window too small", {}, {600, 400, 0, 0}, {1920, 1080}, {1024, 768, 94, 448}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceForm(c.file, c.main, c.screen), c.expected) << c.what;
}

TEST(FitToMinimum, GrowsAWindowThatCannotBeSoSmallAndKeepsItOnTheScreen)
{
    struct Case
    {
        const char* what;
        FormGeometry outer;
        QSize minimum;
        FormGeometry main;
        FormGeometry expected;
    };
    const QSize screen(1366, 768);
    const Case cases[] = {
        {"large enough", {964, 640, 48, 48}, {380, 640}, {994, 670, 24, 24}, {964, 640, 48, 48}},
        // Inside the main window, grown down past the screen's foot: up as a stored one would be.
        {"grown at the foot", {964, 640, 48, 48}, {382, 725}, {994, 670, 24, 24}, {964, 725, 13, 48}},
        {"grown where it fits", {600, 300, 100, 100}, {300, 400}, {994, 670, 24, 24}, {600, 400, 100, 100}},
        {"grown past the right edge", {900, 500, 40, 600}, {1000, 300}, {994, 670, 24, 24}, {1000, 500, 40, 366}},
        // A main window reaching below the screen widens the limit, as for a stored window.
        {"main window past the foot", {900, 500, 300, 40}, {300, 700}, {994, 900, 24, 24}, {900, 700, 300, 40}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitToMinimum(c.outer, c.minimum, c.main, screen), c.expected) << c.what;
}

TEST_F(WindowPositions, FileHoldsFourLinesAndBadLinesReadAsZero)
{
    WriteFormPositionFile("FormProva", 640, 480, 12, -3);
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("FormProva.pos")), QByteArray("640\r\n480\r\n12\r\n-3\r\n"));
    int w = 1, h = 1, t = 1, l = 1;
    EXPECT_TRUE(ReadFormPositionFile("FormProva", w, h, t, l));
    EXPECT_EQ((FormGeometry{w, h, t, l}), (FormGeometry{640, 480, 12, -3}));

    programFolder.WriteFile("FormCorto.pos", "500\r\nabc\r\n");
    EXPECT_TRUE(ReadFormPositionFile("FormCorto", w, h, t, l));
    EXPECT_EQ((FormGeometry{w, h, t, l}), (FormGeometry{500, 0, 0, 0}));

    // The name is matched without regard to case, and written back under the name found.
    programFolder.WriteFile("formmaiuscole.POS", "700\r\n500\r\n1\r\n2\r\n");
    EXPECT_TRUE(ReadFormPositionFile("FormMaiuscole", w, h, t, l));
    EXPECT_EQ(w, 700);
    WriteFormPositionFile("FormMaiuscole", 701, 500, 1, 2);
    EXPECT_TRUE(ReadWholeFile(programFolder.FilePath("formmaiuscole.POS")).startsWith("701\r\n"));
    EXPECT_FALSE(QFileInfo::exists(programFolder.FilePath("FormMaiuscole.pos")));

    w = h = t = l = 7;
    EXPECT_FALSE(ReadFormPositionFile("FormAssente", w, h, t, l));
    EXPECT_EQ((FormGeometry{w, h, t, l}), FormGeometry());
    // A folder in the way: nothing is written and nothing is said.
    QDir(programFolder.Path()).mkdir("FormBloccato.pos");
    WriteFormPositionFile("FormBloccato", 1, 2, 3, 4);
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
}

TEST_F(WindowPositions, LoadReportsWhetherTheFileOpened)
{
    MainWindowGeometry = {1000, 700, 40, 50};
    int w, h, t, l;
    EXPECT_FALSE(LoadFormPosition("FormNuovo", w, h, t, l));
    EXPECT_EQ((FormGeometry{w, h, t, l}), (FormGeometry{970, 670, 64, 74}));
    programFolder.WriteFile("FormPiccolo.pos", "200\r\n300\r\n5\r\n5\r\n");
    EXPECT_TRUE(LoadFormPosition2("FormPiccolo", w, h, t, l));
    EXPECT_EQ((FormGeometry{w, h, t, l}), (FormGeometry{970, 670, 64, 74}));
}

TEST_F(WindowPositions, SaveWritesOnlyAChangedGeometryOfAProperWindow)
{
    SaveFormPosition("FormA", 640, 480, 10, 10, 640, 480, 10, 10);
    EXPECT_FALSE(QFileInfo::exists(programFolder.FilePath("FormA.pos")));
    SaveFormPosition("FormA", 640, 480, 10, 11, 640, 480, 10, 10);
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("FormA.pos")), QByteArray("640\r\n480\r\n10\r\n11\r\n"));
    // Loaded values below 300 x 240 never write.
    SaveFormPosition("FormB", 640, 480, 10, 10, 299, 480, 10, 10);
    SaveFormPosition("FormB", 640, 480, 10, 10, 640, 239, 10, 10);
    EXPECT_FALSE(QFileInfo::exists(programFolder.FilePath("FormB.pos")));
}

TEST_F(WindowPositions, DialogPlacesItselfAndRewritesTheFileOnlyWhenMoved)
{
    programFolder.WriteFile("FormProva.pos", "500\r\n400\r\n30\r\n40\r\n");
    {
        PositionedDialog dialog("FormProva");
        FormGeometry seen;
        DialogHook::QueueModalAction([&seen](QDialog* d) {
            seen = WindowFrameGeometry(d);
            d->reject();
        });
        DialogHook::ExecModal(&dialog);
        EXPECT_EQ(seen, (FormGeometry{500, 400, 30, 40}));
        EXPECT_EQ(dialog.LoadedGeometry(), (FormGeometry{500, 400, 30, 40}));
    }
    const QString file = programFolder.FilePath("FormProva.pos");
    EXPECT_EQ(ReadWholeFile(file), QByteArray("500\r\n400\r\n30\r\n40\r\n"));
    QFile::remove(file);
    programFolder.WriteFile("FormProva.pos", "500\r\n400\r\n30\r\n40\r\n");
    {
        PositionedDialog dialog("FormProva");
        DialogHook::QueueModalAction([](QDialog* d) {
            d->move(d->frameGeometry().left() + 1, d->frameGeometry().top());
            d->close();
        });
        DialogHook::ExecModal(&dialog);
    }
    EXPECT_EQ(ReadWholeFile(file), QByteArray("500\r\n400\r\n30\r\n41\r\n"));
}

TEST_F(WindowPositions, OuterGeometryComesBackExactlyThroughTheFrame)
{
    SetFrameMeasure([](const QWidget*) { return kFrame; });
    QWidget window;
    const FormGeometry wanted{800, 600, 40, 70};
    SetWindowFrameGeometry(&window, wanted);
    EXPECT_EQ(window.geometry(), QRect(75, 66, 790, 569)); // the inner rectangle inside the frame
    EXPECT_EQ(WindowFrameGeometry(&window), wanted);
}

TEST_F(WindowPositions, DialogReopenedThreeTimesUnderAWindowManagerStaysPut)
{
    InjectLateFrames();
    programFolder.WriteFile("FormProva.pos", "500\r\n400\r\n30\r\n40\r\n");
    for (int run = 0; run < 3; ++run) {
        PositionedDialog dialog("FormProva");
        FormGeometry seen;
        QRect inner;
        DialogHook::QueueModalAction([&](QDialog* d) {
            FrameNow(d);
            seen = WindowFrameGeometry(d);
            inner = d->geometry();
            d->reject();
        });
        DialogHook::ExecModal(&dialog);
        EXPECT_EQ(seen, (FormGeometry{500, 400, 30, 40})) << run;
        EXPECT_EQ(inner, QRect(45, 56, 490, 369)) << run;
    }
    const QString file = programFolder.FilePath("FormProva.pos");
    EXPECT_EQ(ReadWholeFile(file), QByteArray("500\r\n400\r\n30\r\n40\r\n"));

    // Moved by the user after it was framed: the outer place is what is kept.
    {
        PositionedDialog dialog("FormProva");
        DialogHook::QueueModalAction([](QDialog* d) {
            FrameNow(d);
            d->move(d->pos() + QPoint(10, 0));
            FrameNow(d);
            d->close();
        });
        DialogHook::ExecModal(&dialog);
    }
    EXPECT_EQ(ReadWholeFile(file), QByteArray("500\r\n400\r\n30\r\n50\r\n"));
}

// Windows placed before they show and saved after they closed (the balance sheet, the cost
// sheet, the editors): the window manager's frame is known only while the window is up, yet the
// saved place is the one it came back to, opening after opening.
TEST_F(WindowPositions, AWindowSavedAfterItClosedComesBackWhereItWas)
{
    SetFrameMeasure([](const QWidget* w) {
        return w->isVisible() && w->property("framed").toBool() ? kFrame : QMargins();
    });
    // Shows the window modally, framed once it is up; gives its outer geometry while shown.
    const auto showFramed = [](QDialog& dialog) {
        FormGeometry seen;
        DialogHook::QueueModalAction([&seen](QDialog* d) {
            FrameNow(d);
            seen = WindowFrameGeometry(d);
            d->reject();
        });
        DialogHook::ExecModal(&dialog);
        return seen;
    };
    programFolder.WriteFile("FormBilancio.pos", "600\r\n450\r\n80\r\n120\r\n");
    for (int run = 0; run < 4; ++run) {
        QDialog dialog;
        const FormGeometry loaded = PlaceWindow(&dialog, "FormBilancio");
        const FormGeometry seen = showFramed(dialog);
        SaveWindowPosition(&dialog, "FormBilancio", loaded);
        EXPECT_EQ(seen, (FormGeometry{600, 450, 80, 120})) << run;
    }
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("FormBilancio.pos")), QByteArray("600\r\n450\r\n80\r\n120\r\n"));

    // One window shown again and again keeps its outer place through each hiding.
    QDialog kept;
    const FormGeometry wanted{500, 400, 30, 40};
    for (int run = 0; run < 3; ++run) {
        SetWindowFrameGeometry(&kept, run == 0 ? wanted : WindowFrameGeometry(&kept));
        EXPECT_EQ(showFramed(kept), wanted) << run;
        EXPECT_EQ(WindowFrameGeometry(&kept), wanted) << run;
    }
}

TEST_F(WindowPositions, DialogKeepingItsDesignGeometryWithoutAFile)
{
    PositionedDialog dialog("FormDesign");
    dialog.SetKeepDesignGeometryWithoutFile(true);
    dialog.resize(420, 300);
    dialog.move(15, 25);
    FormGeometry seen;
    DialogHook::QueueModalAction([&seen](QDialog* d) {
        seen = WindowFrameGeometry(d);
        d->accept();
    });
    DialogHook::ExecModal(&dialog);
    EXPECT_EQ(dialog.LoadedGeometry(), seen);
    EXPECT_NEAR(seen.Left, 15, 4);
    EXPECT_NEAR(seen.Width, 420, 8);
    EXPECT_FALSE(QFileInfo::exists(programFolder.FilePath("FormDesign.pos")));
}

// A window whose layout will not let it be as small as its placement (the bill editor inside a main window of the
// first run) grows; it opens with its whole frame on the screen, where the next opening finds it.
TEST_F(WindowPositions, AWindowLargerThanItsPlacementOpensOnTheScreenAndStaysThere)
{
    InjectLateFrames();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    MainWindowGeometry = {screen.width() - 100, screen.height() - 120, 40, 30};
    const int minimumHeight = screen.height() - 90; // taller than the main window
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* body = new QWidget(&dialog);
        body->setMinimumSize(200, minimumHeight);
        layout->addWidget(body);
        const FormGeometry loaded = PlaceWindow(&dialog, "FormAlta");
        FormGeometry seen;
        DialogHook::QueueModalAction([&seen](QDialog* d) {
            FrameNow(d);
            EXPECT_TRUE(QTest::qWaitFor([d] { return !FollowerOf(*d); }, 60000));
            seen = WindowFrameGeometry(d);
            d->reject();
        });
        DialogHook::ExecModal(&dialog);
        SaveWindowPosition(&dialog, "FormAlta", loaded);
        EXPECT_GE(seen.Height, dialog.minimumHeight() + kFrame.top() + kFrame.bottom());
        EXPECT_GE(seen.Top, 0);
        EXPECT_LE(seen.Top + seen.Height, screen.height() - 30) << "runs past the screen's foot";
        EXPECT_EQ(seen.Left, MainWindowGeometry.Left + 24);
        EXPECT_EQ(seen.Top, screen.height() - 30 - seen.Height);
    }
}

// Qt centres a dialog nobody placed at every showing, taking the place it computes for the outer frame; at the first
// showing, before the window manager framed the dialog, its inner area went there instead, a title bar higher than
// at each later showing. Such a dialog opens with its outer frame centred on its owner (on the screen without one),
// the owner's frame standing for its own while it has none, and opens there every time.
TEST_F(WindowPositions, ADialogNobodyPlacesOpensCentredOnItsOwnerAtEveryShowing)
{
    InstallDialogPlacement();
    InjectLateFrames();
    QWidget owner;
    owner.setProperty("framed", true);
    SetWindowFrameGeometry(&owner, {700, 500, 60, 40});
    owner.show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case
    {
        const char* what;
        QWidget* parent;
        QRect around;
    };
    const Case cases[] = {
        {"on its owner", &owner, QRect(40, 60, 700, 500)},
        {"on the screen", nullptr, screen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog dialog(c.parent);
        dialog.resize(300, 200);
        const QSize outer(310, 231); // with the frame
        const FormGeometry centred{outer.width(), outer.height(), c.around.top() + (c.around.height() - 231) / 2,
                                   c.around.left() + (c.around.width() - 310) / 2};
        for (int run = 0; run < 3; ++run) {
            FormGeometry seen;
            DialogHook::QueueModalAction([&seen](QDialog* d) {
                FrameNow(d);
                seen = WindowFrameGeometry(d);
                d->reject();
            });
            DialogHook::ExecModal(&dialog);
            EXPECT_EQ(seen, centred) << run;
        }
    }
    // A dialog the program placed itself stays where it was put.
    QDialog placed(&owner);
    placed.resize(300, 200);
    placed.move(20, 30);
    QPoint place;
    DialogHook::QueueModalAction([&place](QDialog* d) {
        place = d->pos();
        d->reject();
    });
    DialogHook::ExecModal(&placed);
    EXPECT_EQ(place, QPoint(20, 30));
}

// A frame that arrives with no event to the window (a modal window is up, as the about box at
// start) is still taken into account.
TEST_F(WindowPositions, AFrameArrivingWithoutAnEventIsFollowed)
{
    InjectLateFrames();
    QWidget quiet;
    SetWindowFrameGeometry(&quiet, {500, 400, 30, 40});
    quiet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&quiet, 60000));
    QCoreApplication::processEvents(); // every event of the showing is over
    ASSERT_TRUE(FollowerOf(quiet)); // still unframed, so still looking
    quiet.setProperty("framed", true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FollowerOf(quiet); }, 60000));
    EXPECT_EQ(WindowFrameGeometry(&quiet), (FormGeometry{500, 400, 30, 40}));
}

// On its way to being framed, a window may be measured against a frame the window manager has not sized yet:
// margins as large as the window, negative. That is no frame: the window waits for the real one.
TEST_F(WindowPositions, AFrameMeasuredBeforeTheWindowManagerSizedItIsNoFrame)
{
    SetFrameMeasure([](const QWidget* w) {
        const QString state = w->property("frame").toString();
        return state == "unsized" ? QMargins(0, 0, -499, -399) : state == "framed" ? kFrame : QMargins();
    });
    QWidget window;
    const FormGeometry wanted{500, 400, 30, 40};
    SetWindowFrameGeometry(&window, wanted);
    window.show();
    QCoreApplication::processEvents();
    window.setProperty("frame", "unsized");
    FrameNow(&window);
    EXPECT_EQ(window.geometry(), QRect(40, 30, 500, 400));
    EXPECT_EQ(WindowFrameGeometry(&window), wanted);
    ASSERT_TRUE(FollowerOf(window));
    window.setProperty("frame", "framed");
    FrameNow(&window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FollowerOf(window); }, 60000));
    EXPECT_EQ(window.geometry(), QRect(45, 56, 490, 369));
    EXPECT_EQ(WindowFrameGeometry(&window), wanted);
}

// The frame arrives after the user moved or resized the window: theirs wins, whatever the
// timing. A size the window forced on itself (its minimum) is still the program's, and followed.
TEST_F(WindowPositions, AUsersMoveOrResizeBeforeTheFrameArrivesWins)
{
    InjectLateFrames();
    const FormGeometry wanted{500, 400, 30, 40};
    const QRect placed(40, 30, 500, 400); // no frame known yet: inner and outer are one
    struct Case
    {
        const char* what;
        std::function<void(QWidget&)> act;
        QRect expected; // inner geometry once framed
    };
    const Case cases[] = {
        {"moved", [](QWidget& w) { w.move(w.pos() + QPoint(120, 80)); }, QRect(160, 110, 500, 400)},
        {"resized", [](QWidget& w) { w.resize(640, 300); }, QRect(40, 30, 640, 300)},
        {"untouched", [](QWidget&) {}, QRect(45, 56, 490, 369)},
        {"widened by its own minimum", [](QWidget& w) { w.setMinimumWidth(560); }, QRect(45, 56, 560, 369)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        SetWindowFrameGeometry(&window, wanted);
        window.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(window.geometry(), placed);
        c.act(window);
        QCoreApplication::processEvents();
        FrameNow(&window);
        // The follower has taken its look at the frame when it is gone.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !FollowerOf(window); }, 60000));
        EXPECT_EQ(window.geometry(), c.expected);
    }
}

