#include "core/waitwindow.h"

#include "core/windowpositions.h"

#include "core/interfacecolours.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <cmath>

namespace {

constexpr int clientWidth = 477;
constexpr int clientHeight = 98;
constexpr int barHeight = 22;

TFormMessaggio* waitWindow = nullptr;
bool waitWindowShown = false;
bool hourglassSet = false;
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
    LabelTitolo->setGeometry(8, 6, clientWidth - 16, 20);

    LabelMessaggio = new QLabel(this);
    LabelMessaggio->setObjectName(QStringLiteral("LabelMessaggio"));
    LabelMessaggio->setTextFormat(Qt::PlainText);
    LabelMessaggio->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LabelMessaggio->setWordWrap(true);
    LabelMessaggio->setGeometry(8, 28, clientWidth - 16, clientHeight - barHeight - 30);

    ProgressBar1 = new GradientProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setGeometry(0, clientHeight - barHeight, clientWidth, barHeight);
}

void TFormMessaggio::showEvent(QShowEvent* event)
{
    ApplyInterfaceColours(this);
    QWidget::showEvent(event);
}

void ShowWaitWindow(const QString& text, bool progress)
{
    if (!waitWindow)
        waitWindow = new TFormMessaggio; // kept for the whole run
    SetHourglass();
    waitWindow->LabelTitolo->setText(QStringLiteral("Attendere ..."));
    waitWindow->LabelMessaggio->setText(text);
    waitWindow->ProgressBar1->setVisible(progress);
    waitWindow->ProgressBar1->setValue(0);
    if (!waitWindow->isVisible()) {
        CentreOnMainWindow(waitWindow);
        waitWindow->show();
    }
    waitWindowShown = true;
    waitWindow->repaint();
}

void UpdateWaitWindow(const QString& text, int i, int n)
{
    if (!waitWindowShown) {
        ShowWaitWindow(text, n > 0);
        return;
    }
    waitWindow->LabelMessaggio->setText(text);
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
    if (p <= waitWindow->ProgressBar1->value())
        return;
    waitWindow->ProgressBar1->setValue(p);
    waitWindow->repaint();
    QCoreApplication::processEvents();
}

void CloseWaitWindow()
{
    if (waitWindowShown && waitWindow)
        waitWindow->hide();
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
