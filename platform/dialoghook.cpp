#include "platform/dialoghook.h"

#include <QDialog>
#include <QQueue>
#include <QTimer>
#include <memory>

namespace DialogHook {
namespace {

const QString LeftOpenMessage = QStringLiteral("A scripted action left the modal window open: ");

struct State
{
    bool scripted = false;
    QQueue<int> answers;
    QQueue<QString> fileNames;
    QQueue<QString> values;
    QQueue<std::function<void(QDialog*)>> modalActions;
    QList<ShownMessage> messages;
};

State& S()
{
    static State state;
    return state;
}

// A scripted dialog that its action left open would wait for a user who never comes: it is
// closed, recorded (kind "left open", text its object name) and reported as a critical message,
// which the tests turn into a failure, so the run goes on and the test fails.
void CloseLeftOpen(QDialog* dialog)
{
    if (!dialog->isVisible())
        return;
    const QString name = dialog->objectName();
    S().messages.append({QStringLiteral("left open"), dialog->windowTitle(), name});
    qCritical("%s", qPrintable(LeftOpenMessage + name));
    dialog->reject();
    if (dialog->isVisible())
        dialog->hide();
}

} // namespace

void SetScripted(bool scripted) { S().scripted = scripted; }
bool IsScripted() { return S().scripted; }

void Reset()
{
    const bool scripted = S().scripted;
    S() = State();
    S().scripted = scripted;
}

void QueueAnswer(int answer) { S().answers.enqueue(answer); }
std::optional<int> TakeAnswer()
{
    if (S().answers.isEmpty())
        return std::nullopt;
    return S().answers.dequeue();
}

void QueueFileName(const QString& path) { S().fileNames.enqueue(path); }
std::optional<QString> TakeFileName()
{
    if (S().fileNames.isEmpty())
        return std::nullopt;
    return S().fileNames.dequeue();
}

void QueueValue(const QString& value) { S().values.enqueue(value); }
std::optional<QString> TakeValue()
{
    if (S().values.isEmpty())
        return std::nullopt;
    return S().values.dequeue();
}

void QueueModalAction(std::function<void(QDialog*)> action) { S().modalActions.enqueue(std::move(action)); }
bool HasModalAction() { return !S().modalActions.isEmpty(); }

void Record(const QString& kind, const QString& caption, const QString& text)
{
    S().messages.append({kind, caption, text});
}

const QList<ShownMessage>& Messages() { return S().messages; }

QStringList MessageTexts()
{
    QStringList texts;
    for (const auto& m : S().messages)
        texts << m.text;
    return texts;
}

void ClearMessages() { S().messages.clear(); }

int ExecModal(QDialog* dialog)
{
    if (!S().modalActions.isEmpty()) {
        auto action = S().modalActions.dequeue();
        // The check belongs to this run of the window only: a window shown again later is not
        // closed by the check of an earlier run.
        auto running = std::make_shared<bool>(true);
        QTimer::singleShot(0, dialog, [dialog, action, running] {
            action(dialog);
            if (S().scripted && *running)
                QTimer::singleShot(0, dialog, [dialog, running] {
                    if (*running)
                        CloseLeftOpen(dialog);
                });
        });
        const int result = dialog->exec();
        *running = false;
        return result;
    }
    if (S().scripted) {
        Record(QStringLiteral("modal"), dialog->windowTitle(), dialog->objectName());
        return QDialog::Rejected;
    }
    return dialog->exec();
}

} // namespace DialogHook
