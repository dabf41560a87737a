#pragma once
// Header-only and Qt-only, so that a program with no other part of this one can use it too (the
// start-up benchmark's minimal window reports its first frame through the same code as the program).
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <functional>

#include <unistd.h>

// Calls `done` once, after the first frame of `window` has been painted and handed to the screen:
// the paint event of a top-level window comes first in a repaint of its whole tree, and the call is
// queued behind that repaint.
inline void WhenFirstPainted(QWidget* window, std::function<void()> done)
{
    class Watcher : public QObject
    {
    public:
        Watcher(QWidget* window, std::function<void()> done) : QObject(window), done_(std::move(done)) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && watched == parent() && done_) {
                watched->removeEventFilter(this);
                QMetaObject::invokeMethod(qApp, std::move(done_), Qt::QueuedConnection);
                done_ = nullptr;
                deleteLater();
            }
            return false;
        }

    private:
        std::function<void()> done_;
    };
    window->installEventFilter(new Watcher(window, std::move(done)));
}

// For timing a start: with the environment variable VEMO_QUIT_WHEN_SHOWN set, the run ends once the
// first frame of `window` is painted; when its value is the number of a file descriptor above 2 (an
// inherited pipe), one byte is written there at that moment, so that the timing stops before the
// program's end.
inline bool QuitWhenFirstPainted(QWidget* window)
{
    if (!qEnvironmentVariableIsSet("VEMO_QUIT_WHEN_SHOWN"))
        return false;
    bool isNumber = false;
    const int fd = qEnvironmentVariableIntValue("VEMO_QUIT_WHEN_SHOWN", &isNumber);
    WhenFirstPainted(window, [fd, isNumber] {
        if (isNumber && fd > 2) {
            const char shown = '1';
            [[maybe_unused]] const auto written = ::write(fd, &shown, 1);
        }
        QCoreApplication::exit(0);
    });
    return true;
}
