#include "core/messagebox.h"

#include "core/interfacecolours.h"
#include "core/messagetext.h"
#include "core/windowpositions.h"
#include "platform/dialoghook.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <cmath>

namespace {

// Design geometry of the box (client area).
constexpr int designWidth = 331;
constexpr int designHeight = 146;
constexpr int panelHeight = 41;
constexpr int labelLeft = 16;
constexpr int labelTop = 24;
constexpr int labelWidth = 277;
constexpr int labelHeight = 73;
constexpr int iconLeft = 291;
constexpr int iconTop = 5;
constexpr int iconSize = 32;
constexpr int buttonWidth = 75;
constexpr int buttonHeight = 25;
constexpr int buttonTop = 8;
constexpr int siLeft = 11;
constexpr int noLeft = 89;
constexpr int tuttiLeft = 167;
constexpr int annullaLeft = 245;

// Halves go to the even neighbour, as the platform's rounding did.
int RoundMessageMetric(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

QWidget* OwnerWindow()
{
    QWidget* active = QApplication::activeWindow();
    return active && active->isVisible() ? active : nullptr;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(left, buttonTop, buttonWidth, buttonHeight);
    return button;
}

} // namespace

TForm40::TForm40(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Form40"));
    setModal(true);

    textArea_ = new MessageTextArea(this);
    textArea_->setObjectName(QStringLiteral("TextArea1"));
    Label1 = textArea_->Label();
    Label1->setObjectName(QStringLiteral("Label1"));

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);
    Label2->move(labelLeft, labelTop);
    Label2->hide();

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(iconLeft, iconTop, iconSize, iconSize);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(iconSize, iconSize));

    Panel1n = new QWidget(this);
    Panel1n->setObjectName(QStringLiteral("Panel1n"));
    MarkButtonPanel(Panel1n);
    JvGradient1 = new GradientPanel(Panel1n);
    JvGradient1->setObjectName(QStringLiteral("JvGradient1"));

    Button1_si = MakeButton(Panel1n, "Button1_si", QStringLiteral("&Si"), siLeft);
    Button2_no = MakeButton(Panel1n, "Button2_no", QStringLiteral("&No"), noLeft);
    Button3_tutti = MakeButton(Panel1n, "Button3_tutti", QStringLiteral("&Tutti"), tuttiLeft);
    Button4_annulla = MakeButton(Panel1n, "Button4_annulla", QStringLiteral("&Annulla"), annullaLeft);
    connect(Button1_si, &QPushButton::clicked, this, [this] { Close(AnswerYes); });
    connect(Button2_no, &QPushButton::clicked, this, [this] { Close(AnswerNo); });
    connect(Button3_tutti, &QPushButton::clicked, this, [this] { Close(AnswerAll); });
    connect(Button4_annulla, &QPushButton::clicked, this, [this] { Close(AnswerCancel); });

    setFixedSize(designWidth, designHeight);
    LayOut();
}

void TForm40::SetTexts(const QString& caption, const QString& text)
{
    setWindowTitle(caption);
    Label1->setText(text);
    Label2->setText(text);
    Label2->adjustSize();
}

void TForm40::PrepareQuestion(bool showAll, bool showCancel)
{
    Button3_tutti->setVisible(showAll);
    Button4_annulla->setVisible(showCancel);
    // Close the gap the hidden buttons leave.
    if (!showAll && !showCancel) {
        Button2_no->move(annullaLeft, buttonTop);
    } else if (!showAll) {
        Button2_no->move(tuttiLeft - 38, buttonTop);
    } else if (!showCancel) {
        Button2_no->move(tuttiLeft - 38, buttonTop);
        Button3_tutti->move(annullaLeft, buttonTop);
    }
    FitToText(designWidth);
    // A box widened for a long text keeps its buttons together in the middle.
    const int shift = (width() - designWidth) / 2;
    for (QPushButton* button : {Button1_si, Button2_no, Button3_tutti, Button4_annulla})
        button->move(button->x() + shift, buttonTop);
    // A short text gets the icon right behind it; a long one leaves it at the top right.
    if (Label2->width() < textArea_->width())
        Image1->move(labelLeft + Label2->width() + RoundMessageMetric(0.4 * Image1->width()), iconTop);
    else
        Image1->move(width() - (designWidth - iconLeft), iconTop);
}

void TForm40::PrepareMessage()
{
    // As a question: a long text makes the box taller first, and wider only when the screen's height is not
    // enough, so that two lines of text never take the whole width of the screen.
    FitToText(designWidth);
    Button1_si->setText(QStringLiteral("&Ok"));
    Button2_no->hide();
    Button3_tutti->hide();
    Button4_annulla->hide();
    Image1->hide();
    Button1_si->move((Panel1n->width() - Button1_si->width()) / 2, buttonTop);
}

void TForm40::FitToText(int preferredWidth)
{
    // The whole text is shown, wrapped to what the screen has room for; only a text longer than the screen scrolls.
    const QMargins aroundText(labelLeft, labelTop, designWidth - labelLeft - labelWidth,
                              designHeight - labelTop - labelHeight);
    setFixedSize(FitMessageWindow(preferredWidth, QSize(designWidth, designHeight), aroundText, RoomOnScreen(this),
                                  [this](int width) { return textArea_->Label()->HeightForWidth(width); }));
    LayOut();
}

void TForm40::LayOut()
{
    // The text area is anchored on all four sides; the panel sits on the bottom edge.
    textArea_->Place(
        QRect(labelLeft, labelTop, labelWidth + width() - designWidth, labelHeight + height() - designHeight));
    Panel1n->setGeometry(0, height() - panelHeight, width(), panelHeight);
    JvGradient1->setGeometry(0, 0, width(), panelHeight);
    JvGradient1->lower();
}

void TForm40::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayOut();
}

void TForm40::showEvent(QShowEvent* event)
{
    ApplyInterfaceColours(this);
    QDialog::showEvent(event);
}

void TForm40::Close(QuestionAnswer answer)
{
    answer_ = answer;
    accept();
}

void UseMessageBoxes()
{
    MessagePresenter presenter;
    presenter.Ask = [](const QString& caption, const QString& text, bool showAll, bool showCancel) {
        TForm40 box(OwnerWindow());
        box.SetTexts(caption, text);
        box.PrepareQuestion(showAll, showCancel);
        DialogHook::ExecModal(&box);
        return box.Answer();
    };
    presenter.Show = [](const QString& kind, const QString& caption, const QString& text) {
        if (kind == QLatin1String("error"))
            QApplication::beep();
        TForm40 box(OwnerWindow());
        box.SetTexts(caption, text);
        box.PrepareMessage();
        DialogHook::ExecModal(&box);
    };
    SetMessagePresenter(std::move(presenter));
}
