/*
 * Tests the question and message boxes, including their button layout, answers, icon placement,
 * growth with long text, recorded messages and colours. Each box is modal, so InspectNextBox
 * queues a DialogHook action before the box is asked for; the action copies sizes and positions
 * into a BoxView, then presses a named button or closes the box. Other tests queue answers with
 * DialogHook::QueueAnswer, or queue nothing, and read DialogHook::Messages, which records the
 * kind, caption and text of every box asked for.
 */
#include "core/messages.h"

#include "core/interfacecolours.h"
#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A snapshot of one shown box. buttonLeft and visibleButtons hold only the buttons that were
// visible.
struct BoxView
{
    QString title;
    int width = 0;
    int height = 0;
    QStringList visibleButtons;
    QMap<QString, int> buttonLeft;
    QString okCaption;
    bool iconVisible = false;
    int iconLeft = 0;
    int label1Width = 0;
    int label2Width = 0;
    int panelWidth = 0;
};

// Reads the box as it is shown, then closes it with the given button (or the close box).
void InspectNextBox(BoxView& view, const char* pressButton = nullptr)
{
    // view is captured by reference, so it must outlive the box call; every test declares it just
    // before asking for the box in the same scope.
    DialogHook::QueueModalAction([&view, pressButton](QDialog* dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("Form40"));
        EXPECT_TRUE(dialog->isVisible());
        view.title = dialog->windowTitle();
        view.width = dialog->width();
        view.height = dialog->height();
        // Buttons are checked in this fixed order, so visibleButtons lists them in this order
        // whatever the layout.
        for (const char* name : {"Button1_si", "Button2_no", "Button3_tutti", "Button4_annulla"}) {
            auto* button = dialog->findChild<QPushButton*>(QLatin1String(name));
            if (button && button->isVisible()) {
                view.visibleButtons << QLatin1String(name);
                view.buttonLeft[QLatin1String(name)] = button->x();
            }
        }
        // Button1_si, Image1, Label1, Label2 and Panel1n are used without a null check, so each
        // box is expected to contain them all.
        view.okCaption = dialog->findChild<QPushButton*>(QStringLiteral("Button1_si"))->text();
        auto* icon = dialog->findChild<QLabel*>(QStringLiteral("Image1"));
        view.iconVisible = icon->isVisible();
        view.iconLeft = icon->x();
        view.label1Width = dialog->findChild<QLabel*>(QStringLiteral("Label1"))->width();
        view.label2Width = dialog->findChild<QLabel*>(QStringLiteral("Label2"))->width();
        view.panelWidth = dialog->findChild<QWidget*>(QStringLiteral("Panel1n"))->width();
        // A null pressButton closes the box, which the tests treat as the close box.
        if (pressButton)
            QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(pressButton)), Qt::LeftButton);
        else
            dialog->close();
    });
}

TEST(QuestionBox, ButtonsCloseTheGapOfHiddenOnes)
{
    const struct
    {
        bool showAll;
        bool showCancel;
        QStringList visible;
        QList<int> lefts;
    } cases[] = {
        {false, false, {"Button1_si", "Button2_no"}, {11, 245}},
        {false, true, {"Button1_si", "Button2_no", "Button4_annulla"}, {11, 129, 245}},
        {true, false, {"Button1_si", "Button2_no", "Button3_tutti"}, {11, 129, 245}},
        {true, true, {"Button1_si", "Button2_no", "Button3_tutti", "Button4_annulla"}, {11, 89, 167, 245}},
    };
    for (const auto& c : cases) {
        BoxView view;
        InspectNextBox(view, "Button1_si");
        EXPECT_EQ(AskQuestion(QStringLiteral("Domanda"), QStringLiteral("Procedo?"), c.showAll, c.showCancel),
                  AnswerYes);
        EXPECT_EQ(view.visibleButtons, c.visible) << c.showAll << c.showCancel;
        for (qsizetype i = 0; i < c.visible.size(); ++i)
            EXPECT_EQ(view.buttonLeft.value(c.visible.at(i)), c.lefts.at(i)) << c.visible.at(i).toStdString();
        EXPECT_EQ(view.title, QStringLiteral("Domanda"));
    }
}

TEST(QuestionBox, EachButtonGivesItsAnswerAndTheCloseBoxCancels)
{
    const struct
    {
        const char* button;
        QuestionAnswer answer;
    } cases[] = {
        {"Button1_si", AnswerYes},         {"Button2_no", AnswerNo}, {"Button3_tutti", AnswerAll},
        {"Button4_annulla", AnswerCancel}, {nullptr, AnswerCancel},
    };
    for (const auto& c : cases) {
        BoxView view;
        InspectNextBox(view, c.button);
        EXPECT_EQ(AskQuestion(QString(), QStringLiteral("Salvare le modifiche"), true, true), c.answer)
            << (c.button ? c.button : "close box");
    }
}

TEST(QuestionBox, IconFollowsAShortTextAndStaysRightOfALongOne)
{
    BoxView shortView;
    InspectNextBox(shortView);
    AskQuestion(QString(), QStringLiteral("Ok?"), false, false);
    // Label2 measures the text while Label1 is the text area, so comparing their widths tells a
    // short text from a long one.
    ASSERT_LT(shortView.label2Width, shortView.label1Width);
    EXPECT_TRUE(shortView.iconVisible);
    // 0.4 x 32 = 12.8 rounds to 13.
    EXPECT_EQ(shortView.iconLeft, 16 + shortView.label2Width + 13);

    BoxView longView;
    InspectNextBox(longView);
    AskQuestion(QString(), QStringLiteral("Questo testo e' molto piu' lungo dello spazio di una riga della finestra"),
                false, false);
    ASSERT_GT(longView.label2Width, longView.label1Width);
    // For a long text the icon stays at 291, and the box keeps the same width as for the short
    // text.
    EXPECT_EQ(longView.iconLeft, 291);
    EXPECT_EQ(longView.width, shortView.width);
}

TEST(QuestionBox, ScriptedAnswersAndRecord)
{
    // No answer queued: as if the close box closed it.
    EXPECT_EQ(AskQuestion(QStringLiteral("T"), QStringLiteral("Domanda 1"), true, true), AnswerCancel);
    DialogHook::QueueAnswer(AnswerAll);
    EXPECT_EQ(AskQuestion(QStringLiteral("T"), QStringLiteral("Domanda 2"), true, true), AnswerAll);
    // The unanswered question is recorded too, so the answered one is the second entry.
    ASSERT_EQ(DialogHook::Messages().size(), 2);
    EXPECT_EQ(DialogHook::Messages().at(1).kind, QStringLiteral("question"));
    EXPECT_EQ(DialogHook::Messages().at(1).caption, QStringLiteral("T"));
    EXPECT_EQ(DialogHook::Messages().at(1).text, QStringLiteral("Domanda 2"));
}

TEST(QuestionBox, AskYesNoIsTrueOnlyForYes)
{
    BoxView view;
    InspectNextBox(view, "Button1_si");
    EXPECT_TRUE(AskYesNo(QStringLiteral("Confermi?")));
    EXPECT_EQ(view.visibleButtons, (QStringList{"Button1_si", "Button2_no"}));
    EXPECT_TRUE(view.title.isEmpty());
    DialogHook::QueueAnswer(AnswerNo);
    EXPECT_FALSE(AskYesNo(QStringLiteral("Confermi?")));
    DialogHook::QueueAnswer(AnswerCancel);
    EXPECT_FALSE(AskYesNo(QStringLiteral("Confermi?")));
    // With no answer queued, the fourth call gets Cancel, so AskYesNo gives false.
    EXPECT_FALSE(AskYesNo(QStringLiteral("Confermi?")));
}

TEST(MessageBox, ShortTextKeepsTheDesignWidthWithACentredOk)
{
    BoxView view;
    InspectNextBox(view, "Button1_si");
    ShowMessageDialog(QStringLiteral("Avviso"), QStringLiteral("Fatto"));
    EXPECT_EQ(view.title, QStringLiteral("Avviso"));
    EXPECT_EQ(view.visibleButtons, QStringList{"Button1_si"});
    EXPECT_EQ(view.okCaption, QStringLiteral("&Ok"));
    EXPECT_FALSE(view.iconVisible);
    // The OK button is centred on the panel, and the panel spans the whole box.
    EXPECT_EQ(view.buttonLeft.value("Button1_si"), (view.panelWidth - 75) / 2);
    EXPECT_EQ(view.panelWidth, view.width);

    BoxView closed;
    InspectNextBox(closed);
    ShowMessageDialog(QString(), QStringLiteral("Fatto"));
    // A message with no title keeps the same width.
    EXPECT_EQ(closed.width, view.width);
}

// A message grows in height first, as a question does: a text of several lines keeps the box's design width and
// wraps, however much wider than the text area it would be on one line.
TEST(MessageBox, ALongTextMakesTheBoxTallerNotWider)
{
    BoxView design;
    InspectNextBox(design);
    ShowMessageDialog(QString(), QStringLiteral("x"));

    QString text;
    int height = 0;
    bool wrapped = false;
    // The text grows by "parola " up to 400 characters. At each step the width, the Label1 width
    // and the centred OK button stay at their design values, and the height never shrinks.
    while (text.size() < 400) {
        text += QStringLiteral("parola ");
        BoxView view;
        InspectNextBox(view);
        ShowMessageDialog(QString(), text);
        EXPECT_EQ(view.width, design.width) << text.size();
        EXPECT_EQ(view.label1Width, design.label1Width);
        EXPECT_EQ(view.buttonLeft.value("Button1_si"), (view.width - 75) / 2);
        EXPECT_GE(view.height, height);
        height = view.height;
        // wrapped becomes true once the measured text is at least twice the text area's width,
        // which proves the text was wrapped rather than the box widened.
        wrapped = wrapped || view.label2Width >= 2 * design.label1Width;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_GT(height, 146);
}

TEST(MessageHelpers, ReportErrorShowNoticeAndRecord)
{
    // ReportError adds "Errore: " to the text and uses "Errore" as the caption; ShowNotice records
    // no caption.
    ReportError(QStringLiteral("file mancante"));
    ShowNotice(QStringLiteral("File casa.pdf creato"));
    ShowMessageDialog(QStringLiteral("Titolo"), QStringLiteral("Testo"));
    const auto& m = DialogHook::Messages();
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m.at(0).kind, QStringLiteral("error"));
    EXPECT_EQ(m.at(0).caption, QStringLiteral("Errore"));
    EXPECT_EQ(m.at(0).text, QStringLiteral("Errore: file mancante"));
    EXPECT_EQ(m.at(1).kind, QStringLiteral("notice"));
    EXPECT_TRUE(m.at(1).caption.isEmpty());
    EXPECT_EQ(m.at(1).text, QStringLiteral("File casa.pdf creato"));
    EXPECT_EQ(m.at(2).kind, QStringLiteral("message"));
    EXPECT_EQ(m.at(2).caption, QStringLiteral("Titolo"));

    BoxView view;
    InspectNextBox(view);
    ReportError(QStringLiteral("x"));
    EXPECT_EQ(view.title, QStringLiteral("Errore"));
    EXPECT_EQ(view.visibleButtons, QStringList{"Button1_si"});
}

TEST(MessageHelpers, TextIsShownLiterally)
{
    QString shown;
    DialogHook::QueueModalAction([&shown](QDialog* dialog) {
        shown = dialog->findChild<QLabel*>(QStringLiteral("Label1"))->text();
        // Label1 uses the plain-text format, so markup such as "<b>" is shown as typed.
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("Label1"))->textFormat(), Qt::PlainText);
        dialog->close();
    });
    ShowNotice(QStringLiteral("<b>casa</b>.c6d"));
    EXPECT_EQ(shown, QStringLiteral("<b>casa</b>.c6d"));
}

class ConfirmOverwriteTest : public ProgramFolderTest
{
};

TEST_F(ConfirmOverwriteTest, AsksOnlyForAnExistingFile)
{
    // No question is asked for a file that does not exist.
    EXPECT_TRUE(ConfirmOverwrite(programFolder.FilePath(QStringLiteral("nuovo.txt"))));
    EXPECT_TRUE(DialogHook::Messages().isEmpty());

    const QString path = programFolder.WriteFile(QStringLiteral("vecchio.txt"), "x");
    DialogHook::QueueAnswer(AnswerYes);
    EXPECT_TRUE(ConfirmOverwrite(path));
    // The question text is "Confermi riscrittura " followed by the path. The second refusal below
    // has no answer queued and is taken as a no.
    ASSERT_EQ(DialogHook::MessageTexts(), QStringList{QStringLiteral("Confermi riscrittura ") + path});
    DialogHook::QueueAnswer(AnswerNo);
    EXPECT_FALSE(ConfirmOverwrite(path));
    EXPECT_FALSE(ConfirmOverwrite(path));
}

TEST(QuestionBox, TakesTheInterfaceColoursWhenShown)
{
    const InterfaceColourTable saved = InterfaceColours;
    InterfaceColours.WindowColour = 0x102030;
    InterfaceColours.PanelColour = 0x405060;
    // With red in the low byte, 0x0000FF is red and 0x00FF00 is green, matching the gradient's top
    // and bottom colours.
    InterfaceColours.GradientLightColour = 0x0000FF;
    InterfaceColours.GradientDarkColour = 0x00FF00;
    DialogHook::QueueModalAction([](QDialog* dialog) {
        EXPECT_EQ(dialog->palette().color(QPalette::Window), ColourToQColor(0x102030));
        auto* panel = dialog->findChild<QWidget*>(QStringLiteral("Panel1n"));
        EXPECT_EQ(panel->palette().color(QPalette::Window), ColourToQColor(0x405060));
        auto* gradient = dialog->findChild<GradientPanel*>(QStringLiteral("JvGradient1"));
        ASSERT_NE(gradient, nullptr);
        EXPECT_EQ(gradient->TopColour(), QColor(255, 0, 0));
        EXPECT_EQ(gradient->BottomColour(), QColor(0, 255, 0));
        dialog->close();
    });
    AskYesNo(QStringLiteral("?"));
    // There is no fixture here, so the global table is restored by hand.
    InterfaceColours = saved;
}

} // namespace

namespace {

TEST(QuestionBox, EnterPressesTheFocusedButton)
{
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* no = dialog->findChild<QPushButton*>(QStringLiteral("Button2_no"));
        no->setFocus();
        // Return presses the focused Button2_no and gives AnswerNo, not the answer of Button1_si;
        // Escape below gives AnswerCancel.
        QTest::keyClick(no, Qt::Key_Return);
    });
    EXPECT_EQ(AskQuestion(QString(), QStringLiteral("?"), true, true), AnswerNo);
    DialogHook::QueueModalAction([](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_EQ(AskQuestion(QString(), QStringLiteral("?"), true, true), AnswerCancel);
}

} // namespace
