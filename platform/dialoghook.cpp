#include "platform/dialoghook.h"

#include <QDialog>
#include <QQueue>
#include <QTimer>

namespace DialogHook {
namespace {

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
        QTimer::singleShot(0, dialog, [dialog, action] { action(dialog); });
        return dialog->exec();
    }
    if (S().scripted) {
        Record(QStringLiteral("modal"), dialog->windowTitle(), dialog->objectName());
        return QDialog::Rejected;
    }
    return dialog->exec();
}

} // namespace DialogHook
