#include "core/messages.h"

#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/winfs.h"

#include <QApplication>
#include <QFileInfo>

namespace {

MessagePresenter& Presenter()
{
    static MessagePresenter presenter;
    return presenter;
}

// A box is built only where one can be shown and someone is there to answer it: a scripted run
// without a modal action waiting, or a program without a widget application, only records the
// message, so every computation runs and reports its errors without windows.
bool BoxesShown()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    return !DialogHook::IsScripted() || DialogHook::HasModalAction();
}

void ShowBox(const QString& kind, const QString& caption, const QString& text)
{
    DialogHook::Record(kind, caption, text);
    if (BoxesShown() && Presenter().Show)
        Presenter().Show(kind, caption, text);
}

} // namespace

void SetMessagePresenter(MessagePresenter presenter)
{
    Presenter() = std::move(presenter);
}

QuestionAnswer AskQuestion(const QString& caption, const QString& text, bool showAll, bool showCancel)
{
    DialogHook::Record(QStringLiteral("question"), caption, text);
    if (!BoxesShown() || !Presenter().Ask)
        return DialogHook::TakeAnswer().value_or(AnswerCancel);
    return Presenter().Ask(caption, text, showAll, showCancel);
}

void ShowMessageDialog(const QString& caption, const QString& text)
{
    ShowBox(QStringLiteral("message"), caption, text);
}

void ReportError(const QString& text)
{
    ShowBox(QStringLiteral("error"), QStringLiteral("Errore"), QStringLiteral("Errore: ") + text);
}

void ShowNotice(const QString& text)
{
    ShowBox(QStringLiteral("notice"), QString(), text);
}

bool AskYesNo(const QString& text)
{
    return AskQuestion(QString(), text, false, false) == AnswerYes;
}

bool ConfirmOverwrite(const QString& fileName)
{
    // The file found, not the name typed: "LAVORO.c6d" typed beside Lavoro.c6d replaces Lavoro.c6d.
    const QString existing = ResolveCaseInsensitive(fileName);
    if (!QFileInfo::exists(existing))
        return true;
    return AskYesNo(QStringLiteral("Confermi riscrittura ") + existing);
}

void TellChangeRefusalsAsErrors()
{
    SetChangeRefusalReporter(&ReportError);
}

namespace {

[[maybe_unused]] const bool ChangeRefusalsTold = (TellChangeRefusalsAsErrors(), true);

} // namespace
