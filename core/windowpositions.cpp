#include "core/windowpositions.h"

#include "core/texthelpers.h"
#include "platform/textfile.h"
#include "platform/winfs.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstdlib>

FormGeometry MainWindowGeometry;

namespace {

// The frame a window had when it was last seen framed, kept on the window itself.
const char* const lastFrameProperty = "vemoLastFrame";

FrameMeasure& InjectedFrameMeasure()
{
    static FrameMeasure measure;
    return measure;
}

QSize ScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1024, 768);
}

// The inner rectangle a window gets for an outer frame. A window that cannot be as small as asked (its minimum
// size, frame included, is larger) grows, and its place is then kept by the rule of a stored geometry, since that
// is the size it will be stored with: grown down past the screen's foot it would open partly off the screen now
// and elsewhere at the next opening.
QRect InnerRect(const QWidget* window, const FormGeometry& outer, const QMargins& frame)
{
    if (QLayout* layout = window->layout())
        layout->activate(); // a window not shown yet has not taken its layout's minimum yet
    const FormGeometry placed =
        FitToMinimum(outer, window->minimumSize().grownBy(frame), MainWindowGeometry, ScreenSize());
    const QRect rect(placed.Left, placed.Top, placed.Width, placed.Height);
    QRect inner = rect.marginsRemoved(frame);
    inner.setWidth(std::max(inner.width(), 1));
    inner.setHeight(std::max(inner.height(), 1));
    return inner;
}

// Keeps a placed window's outer frame where it was asked while the window manager has not framed it yet: when
// the measured frame changes, the inner geometry is set again for the new frame. It lets go once a frame was
// measured and applied, so a window the user moves later is never pulled back. The frame is also looked for on
// a timer: while a modal window (the about box at start) is up, the window itself may see no event for a long
// time, and until then it stood off by the frame's size. A window the user moved or resized before the frame
// was known is left where they put it.
class FrameFollower : public QObject
{
public:
    static constexpr const char* Name = "vemoFrameFollower";
    FrameFollower(QWidget* window, const FormGeometry& wanted, const QMargins& applied)
        : QObject(window), window_(window), wanted_(wanted), applied_(applied), set_(window->geometry())
    {
        setObjectName(QLatin1String(Name));
        window->installEventFilter(this);
        poll_.setInterval(50);
        connect(&poll_, &QTimer::timeout, this, [this] {
            if (++polls_ > 200) // ten seconds: no window manager will frame it any more
                LetGo();
            else
                Follow();
        });
        poll_.start();
    }
    void Update(const FormGeometry& wanted, const QMargins& applied)
    {
        wanted_ = wanted;
        applied_ = applied;
        set_ = window_ ? window_->geometry() : QRect();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Expose:
        case QEvent::UpdateRequest:
        case QEvent::WindowActivate:
        case QEvent::PlatformSurface:
            Follow();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Follow()
    {
        if (!window_ || !window_->isVisible())
            return;
        const QMargins frame = MeasureFrame(window_);
        if (frame == applied_)
            return;
        applied_ = frame;
        if (!(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            if (!PlacedByProgram(frame)) {
                // Moved or resized by the user before the frame was known: theirs wins.
                LetGo();
                return;
            }
            window_->setGeometry(InnerRect(window_, wanted_, frame));
            set_ = window_->geometry();
        }
        if (!frame.isNull())
            LetGo();
    }
    // The window is where this follower (or the placing) put it, give or take what a window
    // manager or the platform does on its own: keeping the frame on the screen or framing around
    // the top-left corner moves it by no more than the frame's size, and the window's own
    // minimum widens it. A user's move or resize is anything beyond that.
    bool PlacedByProgram(const QMargins& frame) const
    {
        const QRect now = window_->geometry();
        const bool place = std::abs(now.left() - set_.left()) <= frame.left() + frame.right() &&
                           std::abs(now.top() - set_.top()) <= frame.top() + frame.bottom();
        const QSize limited = set_.size().expandedTo(window_->minimumSize()).boundedTo(window_->maximumSize());
        return place && (now.size() == set_.size() || now.size() == limited);
    }
    void LetGo()
    {
        poll_.stop();
        if (window_)
            window_->removeEventFilter(this);
        deleteLater();
    }
    QPointer<QWidget> window_;
    FormGeometry wanted_;
    QMargins applied_;
    QRect set_; // the inner geometry last given by the program
    QTimer poll_;
    int polls_ = 0;
};

// The platform rounded halves to the even neighbour.
int RoundPositionMetric(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

int LineToInt(const QString& line)
{
    bool ok = false;
    const int value = TrimBlanks(line).toInt(&ok);
    return ok ? value : 0;
}

class CentreOnShow : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            watched->removeEventFilter(this);
            CentreOnMainWindow(static_cast<QWidget*>(watched));
            deleteLater();
        }
        return false;
    }
};

} // namespace

// A file written under another case of the name (copied from another system) is the same file.
QString FormPositionFilePath(const QString& formName)
{
    return ResolveCaseInsensitive(ProgramFilePath(formName + QStringLiteral(".pos")));
}

bool ReadFormPositionFile(const QString& formName, int& width, int& height, int& top, int& left)
{
    width = height = top = left = 0;
    TextFileReader reader;
    if (!reader.Open(FormPositionFilePath(formName)))
        return false;
    width = LineToInt(reader.ReadLine());
    height = LineToInt(reader.ReadLine());
    top = LineToInt(reader.ReadLine());
    left = LineToInt(reader.ReadLine());
    return true;
}

void WriteFormPositionFile(const QString& formName, int width, int height, int top, int left)
{
    TextFileWriter writer;
    writer.WriteInt(width);
    writer.WriteInt(height);
    writer.WriteInt(top);
    writer.WriteInt(left);
    writer.Save(FormPositionFilePath(formName));
}

FormGeometry PlaceForm(const FormGeometry& file, const FormGeometry& main, QSize screen)
{
    FormGeometry result;
    const int screenWidth = screen.width();
    const int screenHeight = screen.height();
    if (file.Width >= 300) {
        // A main window reaching past the screen's edge widens the limit.
        const int w = screenWidth >= main.Left + main.Width ? screenWidth : 2 * screenWidth + main.Left + main.Width;
        const int h = screenHeight >= main.Top + main.Height ? screenHeight : 2 * screenHeight + main.Top + main.Height;
        result.Width = Clamp(file.Width, 300, w);
        result.Height = Clamp(file.Height, 240, h);
        result.Top = Clamp(file.Top, 1, h - 30 - result.Height);
        result.Left = Clamp(file.Left, 1, w - result.Width);
    } else if (main.Width >= 640 && main.Height >= 480) {
        result.Width = main.Width - 30;
        result.Height = main.Height - 30;
        result.Top = main.Top + 24;
        result.Left = main.Left + 24;
    } else {
        result.Width = std::min(RoundPositionMetric(0.96 * screenWidth), 1024);
        result.Height = std::min(RoundPositionMetric(0.87 * screenHeight), 768);
        result.Top = Clamp((screenHeight - 30 - result.Height) / 3, 1, 3000);
        result.Left = Clamp((screenWidth - result.Width) / 2, 1, 3000);
    }
    return result;
}

FormGeometry FitToMinimum(const FormGeometry& outer, QSize minimum, const FormGeometry& main, QSize screen)
{
    if (minimum.width() <= outer.Width && minimum.height() <= outer.Height)
        return outer;
    FormGeometry grown = outer;
    grown.Width = std::max(outer.Width, minimum.width());
    grown.Height = std::max(outer.Height, minimum.height());
    // The limits of a stored geometry (PlaceForm), for the size grown.
    const int w =
        screen.width() >= main.Left + main.Width ? screen.width() : 2 * screen.width() + main.Left + main.Width;
    const int h =
        screen.height() >= main.Top + main.Height ? screen.height() : 2 * screen.height() + main.Top + main.Height;
    grown.Top = Clamp(outer.Top, 1, h - 30 - grown.Height);
    grown.Left = Clamp(outer.Left, 1, w - grown.Width);
    return grown;
}

bool LoadFormPosition(const QString& formName, int& width, int& height, int& top, int& left)
{
    FormGeometry file;
    const bool opened = ReadFormPositionFile(formName, file.Width, file.Height, file.Top, file.Left);
    const FormGeometry placed = PlaceForm(file, MainWindowGeometry, ScreenSize());
    width = placed.Width;
    height = placed.Height;
    top = placed.Top;
    left = placed.Left;
    return opened;
}

bool LoadFormPosition2(const QString& formName, int& width, int& height, int& top, int& left)
{
    return LoadFormPosition(formName, width, height, top, left);
}

void SaveFormPosition(const QString& formName, int width, int height, int top, int left, int loadedWidth,
                      int loadedHeight, int loadedTop, int loadedLeft)
{
    if (loadedWidth < 300 || loadedHeight < 240)
        return;
    if (width == loadedWidth && height == loadedHeight && top == loadedTop && left == loadedLeft)
        return;
    WriteFormPositionFile(formName, width, height, top, left);
}

void SetFrameMeasure(FrameMeasure measure)
{
    InjectedFrameMeasure() = std::move(measure);
}

QMargins MeasureFrame(const QWidget* window)
{
    QMargins frame;
    if (InjectedFrameMeasure()) {
        frame = InjectedFrameMeasure()(window);
    } else {
        const QWindow* handle = window->windowHandle();
        if (handle && window->isVisible())
            frame = handle->frameMargins();
    }
    // While the window manager is still framing a window, the platform may measure it against a frame not sized
    // yet (negative margins as large as the window): no frame is known yet. Taken as one, it made the window's
    // outer geometry twice the screen, and that was stored.
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        frame = QMargins();
    // A hidden window has no frame to measure, yet it is framed as it was when last shown: a
    // geometry saved after it closed, or given before it shows again, counts that frame once,
    // and not zero times, which moved such a window down by its title bar at every opening.
    if (window->isVisible()) {
        if (!frame.isNull())
            const_cast<QWidget*>(window)->setProperty(lastFrameProperty, QRect(frame.left(), frame.top(),
                                                                                frame.right(), frame.bottom()));
    } else if (frame.isNull()) {
        const QRect last = window->property(lastFrameProperty).toRect();
        frame = QMargins(last.x(), last.y(), last.width(), last.height());
    }
    return frame;
}

FormGeometry WindowFrameGeometry(const QWidget* window)
{
    const QRect frame = window->geometry().marginsAdded(MeasureFrame(window));
    return {frame.width(), frame.height(), frame.top(), frame.left()};
}

void SetWindowFrameGeometry(QWidget* window, const FormGeometry& geometry)
{
    // The inner geometry is what a window is given; the outer size and place are the saved ones.
    const QMargins frame = MeasureFrame(window);
    window->setGeometry(InnerRect(window, geometry, frame));
    if (!window->isWindow())
        return;
    // Found by name: the class has no meta-object of its own to be told apart by.
    auto* follower = static_cast<FrameFollower*>(
        window->findChild<QObject*>(QLatin1String(FrameFollower::Name), Qt::FindDirectChildrenOnly));
    if (follower)
        follower->Update(geometry, frame);
    else if (frame.isNull())
        new FrameFollower(window, geometry, frame);
}

namespace {

QWidget* VisibleMainWindow(const QWidget* besides)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != besides && qobject_cast<QMainWindow*>(widget) && widget->isVisible())
            return widget;
    return nullptr;
}

// A shown window whose frame is known, the main window first: the window manager frames the others alike.
QWidget* FramedWindowBesides(const QWidget* besides)
{
    if (QWidget* main = VisibleMainWindow(besides); main && !MeasureFrame(main).isNull())
        return main;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != besides && widget->isVisible() && !MeasureFrame(widget).isNull())
            return widget;
    return nullptr;
}

QRect AvailableArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(QPoint(0, 0), ScreenSize());
}

// Puts the window's outer frame centred on `around` (the screen when empty), kept inside the screen; its size
// stays. Before the window manager has framed the window its frame is taken to be that of `like`, a window the
// same manager framed, so that the window opens where later showings, its frame known, put it.
void CentreFrameOn(QWidget* window, QRect around, const QWidget* like)
{
    const QRect available = AvailableArea();
    if (around.isEmpty())
        around = available;
    QMargins frame = MeasureFrame(window);
    if (frame.isNull() && like)
        frame = MeasureFrame(like);
    const QSize outer = window->size().grownBy(frame);
    int left = around.left() + (around.width() - outer.width()) / 2;
    int top = around.top() + (around.height() - outer.height()) / 2;
    left = std::max(available.left(), std::min(left, available.right() + 1 - outer.width()));
    top = std::max(available.top(), std::min(top, available.bottom() + 1 - outer.height()));
    // A window's move() takes the place of the frame Qt knows, so the inner place wanted is turned back into that.
    const QPoint inner(left + frame.left(), top + frame.top());
    window->move(inner - (window->geometry().topLeft() - window->pos()));
}

QRect FrameRect(const QWidget* window)
{
    const FormGeometry g = WindowFrameGeometry(window);
    return QRect(g.Left, g.Top, g.Width, g.Height);
}

// Qt centres a dialog the program has not placed on its owner at every showing, taking the place it computes for
// the outer frame; at a first showing the window manager has not framed the dialog yet, and its inner area lands
// there instead: a title bar higher than at every later showing, so the dialog moved down at its first reopening.
// Such a dialog is centred here instead, as it begins to show, and keeps that place.
class DialogPlacement : public QObject
{
public:
    static constexpr const char* Name = "vemoDialogPlacement";
    explicit DialogPlacement(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(Name)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType())
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || dialog->testAttribute(Qt::WA_Moved) ||
            (dialog->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            return false;
        // On its owner as Qt does, or on the screen when it has none.
        const QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        CentreFrameOn(dialog, owner ? FrameRect(owner) : QRect(), owner ? owner : FramedWindowBesides(dialog));
        return false;
    }
};

} // namespace

QSize RoomOnScreen(const QWidget* window)
{
    QMargins frame = MeasureFrame(window);
    if (frame.isNull())
        if (const QWidget* like = FramedWindowBesides(window))
            frame = MeasureFrame(like);
    return AvailableArea().size().shrunkBy(frame);
}

void CentreOnMainWindow(QWidget* window)
{
    const QWidget* main = VisibleMainWindow(window);
    QRect around = main ? FrameRect(main) : QRect();
    if (!main && MainWindowGeometry.Width > 0 && MainWindowGeometry.Height > 0)
        around =
            QRect(MainWindowGeometry.Left, MainWindowGeometry.Top, MainWindowGeometry.Width, MainWindowGeometry.Height);
    CentreFrameOn(window, around, main ? main : FramedWindowBesides(window));
}

void InstallDialogPlacement()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application ||
        application->findChild<QObject*>(QLatin1String(DialogPlacement::Name), Qt::FindDirectChildrenOnly))
        return;
    application->installEventFilter(new DialogPlacement(application));
}

void CentreOnMainWindowWhenShown(QWidget* window)
{
    window->installEventFilter(new CentreOnShow(window));
}

FormGeometry PlaceWindow(QWidget* window, const QString& formName, bool* fileOpened)
{
    FormGeometry placed;
    const bool opened = LoadFormPosition(formName, placed.Width, placed.Height, placed.Top, placed.Left);
    SetWindowFrameGeometry(window, placed);
    if (fileOpened)
        *fileOpened = opened;
    return placed;
}

void SaveWindowPosition(QWidget* window, const QString& formName, const FormGeometry& loaded)
{
    const FormGeometry now = WindowFrameGeometry(window);
    SaveFormPosition(formName, now.Width, now.Height, now.Top, now.Left, loaded.Width, loaded.Height, loaded.Top,
                     loaded.Left);
}

PositionedDialog::PositionedDialog(const QString& formName, QWidget* parent) : QDialog(parent), formName_(formName)
{
    setObjectName(formName);
}

void PositionedDialog::showEvent(QShowEvent* event)
{
    if (!placed_) {
        placed_ = true;
        FormGeometry placed;
        const bool opened = LoadFormPosition(formName_, placed.Width, placed.Height, placed.Top, placed.Left);
        if (opened || !keepDesign_) {
            SetWindowFrameGeometry(this, placed);
            loaded_ = placed;
        } else {
            // Applied again so that the frame measured now and at closing agree.
            loaded_ = WindowFrameGeometry(this);
            SetWindowFrameGeometry(this, loaded_);
        }
    }
    QDialog::showEvent(event);
}

void PositionedDialog::done(int result)
{
    if (placed_) {
        const FormGeometry now = WindowFrameGeometry(this);
        SaveFormPosition(formName_, now.Width, now.Height, now.Top, now.Left, loaded_.Width, loaded_.Height,
                         loaded_.Top, loaded_.Left);
    }
    QDialog::done(result);
}
