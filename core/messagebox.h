#pragma once
#include "core/messages.h"

#include <QDialog>

class MessageTextArea;
class QLabel;
class QPushButton;
class QWidget;

// The one small modal box of every question and plain message.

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
    // Sizes the box to show its whole text inside the screen, from the preferred width on.
    void FitToText(int preferredWidth);
    void LayOut();
    void Close(QuestionAnswer answer);
    MessageTextArea* textArea_ = nullptr;
    QuestionAnswer answer_ = AnswerCancel;
};

// Plugs the box into the message routines; the entry point and the tests call it once.
void UseMessageBoxes();
