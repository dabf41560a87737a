/*
 * Manages a single wait window, the hourglass cursor and a busy count for long loops.
 * ShowWaitWindow creates the window on first use and keeps it for the run. UpdateWaitWindow and
 * StepWaitWindow show it themselves when it is hidden and otherwise change its text or bar, and
 * CloseWaitWindow hides it and restores the cursor. IsProgramBusy joins the count kept by
 * ProgramBusyGuard with whether the window is shown. TFormMessaggio places the title, the text
 * area and the bar at fixed offsets and grows past its design size when the text needs room.
 */
#include "core/waitwindow.h"

#include "core/windowpositions.h"

#include "core/interfacecolours.h"
#include "core/messagetext.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <cmath>

namespace {

// Design size: the text area lies between textTop and textBottom pixels above the bottom edge,
// just over the bar.
constexpr int clientWidth = 477;
constexpr int clientHeight = 98;
constexpr int barHeight = 22;
constexpr int textLeft = 8;
constexpr int textTop = 28;
constexpr int textBottom = barHeight + 2;

TFormMessaggio* waitWindow = nullptr;
bool waitWindowShown = false;
bool hourglassSet = false;
// Number of live ProgramBusyGuard objects; each constructor adds one and each destructor takes it
// back.
int busyCount = 0;

// The screen cursor is one value, as on the platform the program came from: setting the
// hourglass twice needs one reset only.
void SetHourglass()
{
    if (!hourglassSet) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        hourglassSet = true;
    }
}

void ResetScreenCursor()
{
    if (hourglassSet) {
        QGuiApplication::restoreOverrideCursor();
        hourglassSet = false;
    }
}

// Halves go to the even neighbour; n > 0.
int Percent(int i, int n)
{
    // For example, 1 of 8 is 12.5 and gives 12, while 3 of 8 is 37.5 and gives 38. Values of i
    // outside 0 to n give results outside 0 to 100, which the callers clamp.
    return static_cast<int>(std::nearbyint(double(i) * 100.0 / n));
}

} // namespace

TFormMessaggio::TFormMessaggio(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormMessaggio"));
    setWindowTitle(QStringLiteral("Messaggio"));
    setFixedSize(clientWidth, clientHeight);
    setCursor(Qt::WaitCursor);

    LabelTitolo = new QLabel(this);
    LabelTitolo->setObjectName(QStringLiteral("LabelTitolo"));
    LabelTitolo->setTextFormat(Qt::PlainText);
    LabelTitolo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LabelTitolo->setWordWrap(true);
    QFont bold = LabelTitolo->font();
    bold.setBold(true);
    LabelTitolo->setFont(bold);
    QPalette blue = LabelTitolo->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    LabelTitolo->setPalette(blue);

    textArea_ = new MessageTextArea(this);
    textArea_->setObjectName(QStringLiteral("TextAreaMessaggio"));
    LabelMessaggio = textArea_->Label();
    LabelMessaggio->setObjectName(QStringLiteral("LabelMessaggio"));
    LabelMessaggio->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    ProgressBar1 = new GradientProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    LayOut();
}

void TFormMessaggio::SetText(const QString& text)
{
    // The same text skips the refit.
    if (text == LabelMessaggio->text())
        return;
    LabelMessaggio->setText(text);
    // The whole text is shown, wrapped to what the screen has room for, as in the message box.
    const QSize size = FitMessageWindow(clientWidth, QSize(clientWidth, clientHeight),
                                        QMargins(textLeft, textTop, textLeft, textBottom), RoomOnScreen(this),
                                        [this](int width) { return textArea_->Label()->HeightForWidth(width); });
    // At an unchanged size only the layout is redone; a new size also recentres a visible window
    // on the main window.
    if (size == this->size()) {
        LayOut();
        return;
    }
    setFixedSize(size);
    LayOut();
    if (isVisible())
        CentreOnMainWindow(this);
}

void TFormMessaggio::LayOut()
{
    // The title is a 20-pixel strip at the top, and the bar spans the full width at the bottom.
    LabelTitolo->setGeometry(textLeft, 6, width() - 2 * textLeft, 20);
    textArea_->Place(QRect(textLeft, textTop, width() - 2 * textLeft, height() - textTop - textBottom));
    ProgressBar1->setGeometry(0, height() - barHeight, width(), barHeight);
}

void TFormMessaggio::showEvent(QShowEvent* event)
{
    // Colours are applied on every show.
    ApplyInterfaceColours(this);
    QWidget::showEvent(event);
}

void ShowWaitWindow(const QString& text, bool progress)
{
    if (!waitWindow)
        waitWindow = new TFormMessaggio; // kept for the whole run
    SetHourglass();
    waitWindow->LabelTitolo->setText(QStringLiteral("Attendere ..."));
    waitWindow->SetText(text);
    waitWindow->ProgressBar1->setVisible(progress);
    waitWindow->ProgressBar1->setValue(0);
    // Only a hidden window is centred, so repeated calls during a loop do not move it.
    if (!waitWindow->isVisible()) {
        CentreOnMainWindow(waitWindow);
        waitWindow->show();
    }
    waitWindowShown = true;
    // Repainted at once because the loop does not return to the event loop.
    waitWindow->repaint();
}

void UpdateWaitWindow(const QString& text, int i, int n)
{
    if (!waitWindowShown) {
        // A first call only shows the window with the bar at 0; i is ignored until the next call.
        ShowWaitWindow(text, n > 0);
        return;
    }
    waitWindow->SetText(text);
    if (n > 0) {
        const int p = Percent(i, n);
        if (p != waitWindow->ProgressBar1->value())
            waitWindow->ProgressBar1->setValue(std::clamp(p, 0, 100));
    }
    waitWindow->repaint();
}

void StepWaitWindow(int i, int n)
{
    if (!waitWindowShown) {
        ShowWaitWindow(QString(), n > 0);
        return;
    }
    if (n <= 0)
        return;
    // Compared after clamping: a bar already full never pays for repaints again.
    const int p = std::clamp(Percent(i, n), 0, 100);
    // For example, with n = 200, i = 1 gives 0.5, which rounds to 0 and does not move the bar; i =
    // 3 gives 1.5, which rounds to 2 and does.
    if (p <= waitWindow->ProgressBar1->value())
        return;
    waitWindow->ProgressBar1->setValue(p);
    waitWindow->repaint();
    // Pending events, input included, run only on these forward steps.
    QCoreApplication::processEvents();
}

void CloseWaitWindow()
{
    if (waitWindowShown && waitWindow)
        waitWindow->hide();
    // The cursor is reset even when no window was shown, and pending events then let the hide take
    // effect.
    ResetScreenCursor();
    waitWindowShown = false;
    QCoreApplication::processEvents();
}

TFormMessaggio* WaitWindow()
{
    return waitWindow;
}
bool IsWaitWindowShown()
{
    return waitWindowShown;
}

bool IsProgramBusy()
{
    // The program counts as busy while any guard is alive or the wait window is shown.
    return busyCount > 0 || waitWindowShown;
}
ProgramBusyGuard::ProgramBusyGuard()
{
    ++busyCount;
}
ProgramBusyGuard::~ProgramBusyGuard()
{
    --busyCount;
}
