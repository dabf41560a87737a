#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The one small modal box of every question and plain message, and the one-line helpers
// around it. Every box passes through DialogHook: it is recorded, and in scripted runs the
// answer of a question comes from the queue (none queued = the close box).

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
// True when the file does not exist; else asks "Confermi riscrittura " + file name.
bool ConfirmOverwrite(const QString& fileName);

// The question box. Built fresh for every call; tests reach it through a queued modal action
// and find its parts by object name.
class TForm40 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm40(QWidget* parent = nullptr);

    QuestionAnswer Answer() const { return answer_; }

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Image1 = nullptr;
    QWidget* Panel1n = nullptr;
    QWidget* JvGradient1 = nullptr;
    QPushButton* Button1_si = nullptr;
    QPushButton* Button2_no = nullptr;
    QPushButton* Button3_tutti = nullptr;
    QPushButton* Button4_annulla = nullptr;

    // Sets the title and both labels (the measuring label sized to the text's one-line width).
    void SetTexts(const QString& caption, const QString& text);
    void PrepareQuestion(bool showAll, bool showCancel);
    void PrepareMessage();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void LayOut();
    void Close(QuestionAnswer answer);
    QuestionAnswer answer_ = AnswerCancel;
};
