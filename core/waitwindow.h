#pragma once
#include <QString>
#include <QWidget>

class QLabel;
class GradientProgressBar;
class MessageTextArea;

// The one non-modal wait window "Attendere ..." of long loops, with an optional bar of
// 0 to 100. Call ShowWaitWindow once before the loop, StepWaitWindow or UpdateWaitWindow
// inside it and CloseWaitWindow after it, also on early exits.

class TFormMessaggio : public QWidget
{
    Q_OBJECT
public:
    explicit TFormMessaggio(QWidget* parent = nullptr);

    QLabel* LabelTitolo = nullptr;
    QLabel* LabelMessaggio = nullptr;
    GradientProgressBar* ProgressBar1 = nullptr;

    // Shows the text whole: the window grows from its design size as the text needs.
    void SetText(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LayOut();
    MessageTextArea* textArea_ = nullptr;
};

void ShowWaitWindow(const QString& text, bool progress);
// Replaces the text and, when n > 0, sets the bar to i of n (it may move back). Never lets
// pending events run.
void UpdateWaitWindow(const QString& text, int i, int n);
// Advances the bar to i of n; only a step that moves it forward repaints and lets pending
// events run.
void StepWaitWindow(int i, int n);
void CloseWaitWindow();

// The window once created (null before the first call), and whether it is shown.
TFormMessaggio* WaitWindow();
bool IsWaitWindowShown();

// A long operation marks the program busy, so that timed work (the fixed-time backup) waits
// for it instead of copying half-written files. The wait window marks it while shown; other
// long operations hold a ProgramBusyGuard.
bool IsProgramBusy();
class ProgramBusyGuard
{
public:
    ProgramBusyGuard();
    ~ProgramBusyGuard();
    ProgramBusyGuard(const ProgramBusyGuard&) = delete;
    ProgramBusyGuard& operator=(const ProgramBusyGuard&) = delete;
};
