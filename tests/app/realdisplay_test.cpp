// The real program on a real X display with a window manager: what offscreen tests cannot show (window frames,
// the manager's placement) is checked here, by starting, closing and restarting the program as a user does.
#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

struct WindowPlace
{
    int x = -1, y = -1, width = -1, height = -1;
    bool operator==(const WindowPlace&) const = default;
};

std::ostream& operator<<(std::ostream& out, const WindowPlace& p)
{
    return out << p.width << "x" << p.height << "+" << p.x << "+" << p.y;
}

class RealDisplay : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "openbox", "xdotool"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool
                             << " is not installed (packages xvfb, openbox, xdotool): the program is not "
                                "tried on a real display";
        }
        ASSERT_TRUE(folder_.isValid());
        // A display number of this process's own, so parallel runs do not meet.
        for (int n = 60 + int(getpid() % 200);; ++n) {
            if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
                !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) {
                display_ = QStringLiteral(":%1").arg(n);
                break;
            }
        }
        server_.start(QStringLiteral("Xvfb"),
                      {display_, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1366x768x24"),
                       QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        ASSERT_TRUE(server_.waitForStarted(Ceiling));
        ASSERT_TRUE(WaitFor([this] { return Run({QStringLiteral("getdisplaygeometry")}).ok; }))
            << "the virtual display did not come up";
        manager_.setProcessEnvironment(Environment());
        manager_.start(QStringLiteral("openbox"), {});
        ASSERT_TRUE(manager_.waitForStarted(Ceiling));
        // The manager is up once it has published its desktops on the display.
        ASSERT_TRUE(WaitFor([this] {
            const Result r = Run({QStringLiteral("get_num_desktops")});
            return r.ok && r.out.trimmed().toInt() > 0;
        })) << "the window manager did not come up";

        // The program runs from a folder of its own, where it writes its settings and window positions.
        program_ = folder_.filePath(QStringLiteral("vemo"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VEMO_PROGRAM), program_));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VEMO_CHART_MODULE), folder_.filePath(QStringLiteral("vemocharts.so"))));
        QFile::setPermissions(program_, QFileDevice::ExeOwner | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void TearDown() override
    {
        for (QProcess* p : {&vemo_, &manager_, &server_}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(Ceiling))
                    p->kill();
                p->waitForFinished(Ceiling);
            }
        }
    }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // A bus that is not there, rather than none: without an address the bus library forks to look
        // for one on the display, and a child forked beside another thread of the program can wait forever
        // on a lock that thread held (the sanitizers' allocator does not take its locks across a fork).
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + folder_.filePath(QStringLiteral("no-session-bus")));
        return env;
    }

    struct Result
    {
        bool ok = false;
        QString out;
    };
    Result Run(const QStringList& arguments) const
    {
        QProcess tool;
        tool.setProcessEnvironment(Environment());
        tool.start(QStringLiteral("xdotool"), arguments);
        if (!tool.waitForFinished(Ceiling))
            return {};
        return {tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0,
                QString::fromLocal8Bit(tool.readAllStandardOutput())};
    }

    // How long anything on the display may take before the test gives up on it: never reached
    // while things work, however loaded the machine.
    static constexpr int Ceiling = 60000;

    // Looks at `condition` again and again until it holds, or until the ceiling has passed.
    static bool WaitFor(const std::function<bool()>& condition)
    {
        QDeadlineTimer ceiling(Ceiling);
        while (!condition()) {
            if (ceiling.hasExpired())
                return false;
            QThread::msleep(100);
        }
        return true;
    }

    // The program's shown windows whose title matches `pattern`. "--all": without it xdotool takes
    // a window that meets any one condition, so every window of the program would match.
    QStringList WindowsNamed(const QString& pattern) const
    {
        const Result r = Run({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                              QStringLiteral("--pid"), QString::number(vemo_.processId()), QStringLiteral("--name"),
                              pattern});
        return r.ok ? r.out.split('\n', Qt::SkipEmptyParts) : QStringList();
    }

    // By the main window's own title: a window of the start (the about box "Versione") is never
    // taken for it, nor is one without a title of its own, which shows the program's name.
    QString MainWindowId() const { return WindowsNamed(QStringLiteral("^Vemo 8 - ")).value(0); }

    WindowPlace Place(const QString& id) const
    {
        const Result r = Run({QStringLiteral("getwindowgeometry"), id});
        const QRegularExpression position(QStringLiteral("Position: (-?\\d+),(-?\\d+)"));
        const QRegularExpression size(QStringLiteral("Geometry: (\\d+)x(\\d+)"));
        const auto p = position.match(r.out);
        const auto s = size.match(r.out);
        if (!p.hasMatch() || !s.hasMatch())
            return {};
        return {p.captured(1).toInt(), p.captured(2).toInt(), s.captured(1).toInt(), s.captured(2).toInt()};
    }

    // Starts the program and gives the main window's id once it is shown and active; the about box, which every
    // start shows over it, is closed as a user would, with Esc.
    QString Start()
    {
        vemo_.setProcessEnvironment(Environment());
        vemo_.setWorkingDirectory(folder_.path());
        vemo_.start(program_, {});
        if (!vemo_.waitForStarted(Ceiling))
            return QString();
        QString id;
        if (!WaitFor([&] {
                id = MainWindowId();
                return !id.isEmpty();
            }))
            return QString();
        const auto aboutBox = [this] { return WindowsNamed(QStringLiteral("^Versione$")).value(0); };
        if (!WaitFor([&] { return !aboutBox().isEmpty(); }))
            return QString();
        const bool closed = WaitFor([&] {
            const QString about = aboutBox();
            if (about.isEmpty())
                return true;
            Run({QStringLiteral("windowactivate"), QStringLiteral("--sync"), about});
            Run({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("Escape")});
            return false;
        });
        const bool active = closed && WaitFor([&] {
            const Result r = Run({QStringLiteral("getactivewindow")});
            if (r.ok && r.out.trimmed() == id)
                return true;
            Run({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
            return false;
        });
        return active ? id : QString();
    }

    // The end of what the program wrote to stderr: why a window did not show (a sanitizer report).
    std::string ProgramErrors()
    {
        return QString::fromLocal8Bit(vemo_.readAllStandardError().right(4000)).toStdString();
    }

    // Closes the main window by its close box (the window manager's close), answering "No" to any question.
    bool Close(const QString& id)
    {
        Run({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
        Run({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("alt+F4")});
        // A question or dialog still up takes the first close: Esc answers it, and the main window is closed
        // again, until the program has ended.
        return WaitFor([&] {
            if (vemo_.state() == QProcess::NotRunning || vemo_.waitForFinished(500))
                return true;
            Run({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("Escape")});
            if (vemo_.waitForFinished(500))
                return true;
            Run({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
            Run({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("alt+F4")});
            return vemo_.waitForFinished(500);
        });
    }

    QTemporaryDir folder_;
    QString display_;
    QString program_;
    QProcess server_;
    QProcess manager_;
    QProcess vemo_;
};

TEST_F(RealDisplay, MainWindowIsFoundWhereItWasLeftAfterEveryRestart)
{
    QString id = Start();
    ASSERT_FALSE(id.isEmpty()) << "the main window did not show:\n" << ProgramErrors();
    // Left somewhere of the user's choosing, away from the manager's own placement.
    ASSERT_TRUE(
        Run({QStringLiteral("windowsize"), QStringLiteral("--sync"), id, QStringLiteral("1000"), QStringLiteral("640")})
            .ok);
    ASSERT_TRUE(
        Run({QStringLiteral("windowmove"), QStringLiteral("--sync"), id, QStringLiteral("150"), QStringLiteral("90")})
            .ok);
    // "--sync" waited for the move itself; the place is taken once the manager has settled it.
    WindowPlace left;
    ASSERT_TRUE(WaitFor([&] {
        const WindowPlace before = left;
        left = Place(id);
        return left.width > 0 && left == before;
    }));
    ASSERT_GT(left.width, 0);
    ASSERT_TRUE(Close(id)) << "the program did not end on closing its main window";
    const auto readPositionFile = [this] {
        QFile file(folder_.filePath(QStringLiteral("Form1.pos")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray kept = readPositionFile();
    EXPECT_FALSE(kept.isEmpty());

    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        id = Start();
        ASSERT_FALSE(id.isEmpty()) << "the main window did not show:\n" << ProgramErrors();
        // The manager may show the window before it settles it where it was left.
        WindowPlace place;
        WaitFor([&] {
            place = Place(id);
            return place == left;
        });
        EXPECT_EQ(place, left);
        const QString title = Run({QStringLiteral("getwindowname"), id}).out.trimmed();
        EXPECT_EQ(title.count(QStringLiteral("Vemo 8")), 1) << title.toStdString(); // as the title bar shows it
        ASSERT_TRUE(Close(id));
        EXPECT_EQ(readPositionFile(), kept); // the outer frame comes back as it was stored, never grown
    }
}

TEST_F(RealDisplay, ARealClickOnAMenuCommandOpensItsWindow)
{
    const QString id = Start();
    ASSERT_FALSE(id.isEmpty()) << "the main window did not show:\n" << ProgramErrors();
    Run({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
    const auto windowNamed = [this](const QString& name) { return WindowsNamed(name).value(0); };
    // The menu "El. Prezzi", first in the bar, opens under the pointer's click; its first item,
    // "Nuovo", is clicked where the open menu shows it.
    QString menu;
    const auto openMenu = [&] {
        for (const QString& w : WindowsNamed(QStringLiteral(".*"))) {
            const WindowPlace p = Place(w);
            if (w != id && p.width > 0 && p.width < 400 && p.height > 100)
                return w;
        }
        return QString();
    };
    Run({QStringLiteral("mousemove"), QStringLiteral("--window"), id, QStringLiteral("20"), QStringLiteral("10"),
         QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(WaitFor([&] {
        menu = openMenu();
        return !menu.isEmpty();
    })) << "the menu did not open";
    const WindowPlace place = Place(menu);
    // The display hands the program the move before the click, in order, however late it reads them.
    Run({QStringLiteral("mousemove"), QString::number(place.x + 30), QString::number(place.y + 12)});
    Run({QStringLiteral("click"), QStringLiteral("1")});
    QString dialog;
    EXPECT_TRUE(WaitFor([&] {
        dialog = windowNamed(QStringLiteral("^Nuovo Elenco Prezzi$"));
        return !dialog.isEmpty();
    })) << "the new price list's dialog did not show";
    // Closing answers the dialog with Escape first.
    ASSERT_TRUE(Close(id));
}

} // namespace
