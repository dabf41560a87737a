#pragma once
#include <QString>
#include <functional>

// Every question and plain message of the program, and the one-line helpers around them. Each
// passes through DialogHook: it is recorded, and in scripted runs the answer of a question comes
// from the queue (none queued = the close box). The routines build no widget: the program plugs
// its boxes in (core/messagebox.h). Without them, in a scripted run without a modal action
// waiting, or in a program without a widget application, a message is only recorded and a
// question takes its scripted answer, so every computation runs and reports its errors without
// windows.

using QuestionAnswer = int;
constexpr QuestionAnswer AnswerCancel = 0; // "&Annulla" or the close box
constexpr QuestionAnswer AnswerYes = 1;    // "&Si"
constexpr QuestionAnswer AnswerNo = 2;     // "&No"
constexpr QuestionAnswer AnswerAll = 3;    // "&Tutti"

QuestionAnswer AskQuestion(const QString& caption, const QString& text, bool showAll, bool showCancel);
void ShowMessageDialog(const QString& caption, const QString& text);

// Beep, then "Errore: " + text under the caption "Errore".
void ReportError(const QString& text);
// The box without a title.
void ShowNotice(const QString& text);
// Yes/no question without "&Tutti" and "&Annulla"; true only for "&Si".
bool AskYesNo(const QString& text);
// True when the file does not exist; else asks "Confermi riscrittura " + the file found, whose name may
// differ from the one given in case.
bool ConfirmOverwrite(const QString& fileName);

// The boxes that show the messages and questions; kind is "message", "error" or "notice".
struct MessagePresenter
{
    std::function<QuestionAnswer(const QString& caption, const QString& text, bool showAll, bool showCancel)> Ask;
    std::function<void(const QString& kind, const QString& caption, const QString& text)> Show;
};
void SetMessagePresenter(MessagePresenter presenter);

// A change the save machinery refuses is told as any error, wherever its reader is: installed
// before the program starts, and again by a reset.
void TellChangeRefusalsAsErrors();
