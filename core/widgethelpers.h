#pragma once
// Small pieces the windows share: named buttons, the hourglass, and the windows kept for the run.
#include <QCoreApplication>
#include <QObject>
#include <QString>

class QPushButton;
class QWidget;

// A push button with its component name that never turns into the default button by focus.
QPushButton* MakeNamedButton(QWidget* parent, const char* name, const QString& caption,
                             const QString& hint = QString());

// Shows the hourglass for its lifetime.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// A window created once and kept for the run: made on first use when start-up has not made it,
// deleted when the application quits or by Free, never by static destruction.
template <typename T> class LongLivedWindow
{
public:
    static T* Get()
    {
        if (!window_)
            Create();
        return window_;
    }
    static void Create()
    {
        if (window_)
            return;
        window_ = new T;
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, window_, &LongLivedWindow::Free);
    }
    static void Free()
    {
        delete window_;
        window_ = nullptr;
    }

private:
    static inline T* window_ = nullptr;
};
