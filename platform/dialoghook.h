#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

// Every modal window of the program passes through here. In normal runs it just executes
// the dialog. Tests switch on scripted mode: nothing modal ever blocks, questions take their
// answers from a queue, file dialogs their names, and every message shown is recorded so
// the test can read it back.
namespace DialogHook {

struct ShownMessage
{
    QString kind;     // "message", "question", "error", "notice", "modal", ...
    QString caption;
    QString text;
};

void SetScripted(bool scripted);
bool IsScripted();

// Clears every queue and the record of messages.
void Reset();

// Answers of questions (the QuestionAnswer values 0 cancel, 1 yes, 2 no, 3 all).
void QueueAnswer(int answer);
std::optional<int> TakeAnswer();

// Names chosen in file dialogs; an empty name stands for Cancel.
void QueueFileName(const QString& path);
std::optional<QString> TakeFileName();

// Generic scripted values for input boxes and choosers (a text, a number as text, ...).
void QueueValue(const QString& value);
std::optional<QString> TakeValue();

// An action run on the next modal window right after it is shown, e.g. to fill its fields
// and press its OK button. The action receives the dialog.
void QueueModalAction(std::function<void(QDialog*)> action);
// True when a modal action waits for the next modal window.
bool HasModalAction();

void Record(const QString& kind, const QString& caption, const QString& text);
const QList<ShownMessage>& Messages();
QStringList MessageTexts();
void ClearMessages();

// Runs a modal window: a queued modal action drives it; in scripted mode without an action
// the window is not shown and counts as cancelled (recorded as kind "modal").
int ExecModal(QDialog* dialog);

} // namespace DialogHook
