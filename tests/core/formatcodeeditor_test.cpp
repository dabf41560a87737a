/*
 * Checks the format-code editor: DescribeFormatCode turning a code into its words,
 * FormatCodeToChoices and ChoicesToFormatCode giving back each offered code, and EditFormatCode
 * run through the window itself. RunEditor queues a DialogHook modal action that works on the
 * shown TForm43 by clicking its buttons, tabs and fields, and each test then compares the code
 * EditFormatCode returns. Expected texts go through Th, so they hold whichever thousands separator
 * the settings pick.
 */
#include "core/formatcodeeditor.h"

#include "platform/dialoghook.h"
#include "platform/radiogroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// "." stands for the thousands separator of the settings.
QString Th(QString text)
{
    // Every '.' becomes a space when SpaceThousandsSeparator is set, e.g. "1.263,426" turns into
    // "1 263,426", so an expected text must use '.' only as the thousands separator.
    return SpaceThousandsSeparator ? text.replace('.', ' ') : text;
}

TEST(DescribeFormatCode, WordsOfEveryKindOfCode)
{
    struct Case
    {
        FormatCode code;
        const char* words;
    };
    // Codes 29 and 30 give empty words, and a negative code is described as a multiple of its
    // absolute value, -50 giving "Intero/di 50".
    const Case cases[] = {
        {0, "Intero/Senza punti migliaia"},
        {1, "Intero/Unità"},
        {4, "Intero/Migliaia"},
        {7, "Intero/Decine"},
        {10, "Decimale/due cifre/se diverse da zero"},
        {12, "Decimale/due cifre/sempre"},
        {14, "Decimale/tre cifre/quante ne servono"},
        {18, "Decimale/quattro cifre/sempre"},
        {21, "Decimale/una cifra/se serve"},
        {22, "Decimale/una cifra/sempre"},
        {23, "Decimale/tre cifre/minimo due"},
        {24, "Decimale/quattro cifre/minimo due"},
        {26, "Decimale/sei cifre/quante ne servono"},
        {28, "Decimale/sei cifre/minimo due"},
        {29, ""},
        {30, ""},
        {-50, "Intero/di 50"},
    };
    // The code is streamed on failure so the failing row of the table shows.
    for (const Case& c : cases)
        EXPECT_EQ(DescribeFormatCode(c.code), QString::fromUtf8(c.words)) << c.code;
}

TEST(DescribeFormatCode, LargeMultipleHasThousandsSeparator)
{
    EXPECT_EQ(DescribeFormatCode(-5000), Th("Intero/di 5.000"));
}

TEST(FormatCodeChoices, EveryCodeTheWindowOffersComesBackUnchanged)
{
    // The list holds whole-number codes, decimal codes and two negative multiples; the false
    // argument is the same for every case.
    for (FormatCode code :
         {0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 23, 24, 25, 26, 27, 28, -7, -500})
        EXPECT_EQ(ChoicesToFormatCode(FormatCodeToChoices(code), false), code) << code;
}

// Opens the editor on a code, lets `act` work on the shown window, and returns the result.
FormatCode RunEditor(FormatCode code, const std::function<void(TForm43*)>& act)
{
    // The action runs when EditFormatCode shows its modal window; whatever `act` leaves open is
    // rejected, so the call always returns, counting as cancelled.
    DialogHook::QueueModalAction([act](QDialog* dialog) {
        auto* form = qobject_cast<TForm43*>(dialog);
        ASSERT_NE(form, nullptr);
        act(form);
        if (form->isVisible())
            form->reject();
    });
    // The caption "Prezzi" ends up in the title as "Arrotondamento: Prezzi", as the next test
    // checks.
    return EditFormatCode(QStringLiteral("Prezzi"), code);
}

TEST(EditFormatCode, OpensOnTwentyThreeAndReturnsIt)
{
    // Code 23 opens on the decimals tab with the box ticked, the third digits choice and "minimo
    // due"; the example 1263,4264 shows three decimals as 1.263,426.
    const FormatCode result = RunEditor(23, [](TForm43* f) {
        EXPECT_EQ(f->windowTitle(), "Arrotondamento: Prezzi");
        EXPECT_EQ(f->PageControl1->currentIndex(), 1);
        EXPECT_TRUE(f->CheckBox1->isChecked());
        EXPECT_EQ(f->RadioGroup2->ItemIndex(), 2);
        EXPECT_EQ(f->RadioGroup3->Items().value(f->RadioGroup3->ItemIndex()), "minimo due");
        EXPECT_EQ(f->Edit2->text(), "1263,4264");
        EXPECT_EQ(f->Edit3->text(), Th("1.263,426"));
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    });
    EXPECT_EQ(result, 23);
}

TEST(EditFormatCode, OtherMultipleOfFiveHundred)
{
    const FormatCode result = RunEditor(3, [](TForm43* f) {
        EXPECT_EQ(f->PageControl1->currentIndex(), 0);
        EXPECT_FALSE(f->Edit1->isVisible());
        // Button 5 is the one choice that shows the multiple field, hidden before the click.
        f->RadioGroup1->Button(5)->click();
        EXPECT_TRUE(f->Edit1->isVisible());
        f->Edit1->setText("500");
        // Selecting the result field recomputes the example.
        QApplication::setActiveWindow(f);
        f->Edit3->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(f->Edit3->text(), Th("1.500"));
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    });
    EXPECT_EQ(result, -500);
}

TEST(EditFormatCode, ChangingDigitsRefillsTheDisplayList)
{
    // Code 11 starts with a three-entry display list on its second entry; switching digits refills
    // the list and puts it back on its first entry, and choosing digits 3 again with that entry
    // gives 16.
    const FormatCode result = RunEditor(11, [](TForm43* f) {
        EXPECT_EQ(f->RadioGroup3->Count(), 3);
        EXPECT_EQ(f->RadioGroup3->ItemIndex(), 1);
        f->RadioGroup2->Button(3)->click();
        EXPECT_EQ(f->RadioGroup3->Count(), 4);
        EXPECT_EQ(f->RadioGroup3->ItemIndex(), 0);
        f->RadioGroup2->Button(0)->click();
        EXPECT_EQ(f->RadioGroup3->Items(), QStringList({"se serve", "sempre"}));
        f->RadioGroup2->Button(3)->click();
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    });
    EXPECT_EQ(result, 16);
}

TEST(EditFormatCode, TabsTickAndUntickTheDecimalsButTheBoxDecides)
{
    // Code 2 is a whole number, yet the decimals tab ticks the box and would give 21; leaving the
    // tab unticks it, but ticking it by hand still makes 21 the result.
    const FormatCode result = RunEditor(2, [](TForm43* f) {
        EXPECT_FALSE(f->CheckBox1->isChecked());
        // A whole-number code opens "Decimali" on "uno" with the longest display list.
        EXPECT_EQ(f->RadioGroup2->ItemIndex(), 0);
        EXPECT_EQ(f->RadioGroup3->Count(), 4);
        f->PageControl1->setCurrentIndex(1);
        EXPECT_TRUE(f->CheckBox1->isChecked());
        EXPECT_EQ(f->CurrentCode(false), 21);
        f->PageControl1->setCurrentIndex(0);
        EXPECT_FALSE(f->CheckBox1->isChecked());
        f->CheckBox1->setChecked(true); // on the "Interi" tab, the box still rules
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    });
    EXPECT_EQ(result, 21);
}

TEST(EditFormatCode, CancelAlwaysGivesBackTheCode)
{
    // Each kind of code, whole, decimal and negative multiple, comes back unchanged after Cancel,
    // whatever was changed first.
    for (FormatCode code : {0, 12, 26, -50}) {
        const FormatCode result = RunEditor(code, [](TForm43* f) {
            f->RadioGroup1->Button(1)->click();
            f->RadioGroup2->Button(4)->click();
            f->CheckBox1->setChecked(!f->CheckBox1->isChecked());
            QTest::mouseClick(f->BitBtn2, Qt::LeftButton);
        });
        EXPECT_EQ(result, code);
    }
    // Scripted run without an action: the window counts as cancelled.
    EXPECT_EQ(EditFormatCode("x", 14), 14);
}

TEST(EditFormatCode, OtherAcceptsOnlyMultiplesOfTwoOrMore)
{
    // A multiple of 1 is refused with the window left open; 25 is then accepted and comes back
    // negated as -25.
    const FormatCode result = RunEditor(1, [](TForm43* f) {
        f->RadioGroup1->Button(5)->click();
        f->Edit1->setText("1");
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(f->isVisible()); // refused: the window stays open
        f->Edit1->setText("25");
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    });
    EXPECT_EQ(result, -25);
}

// Entries of kind "modal" are left out, so only the message boxes remain.
QStringList ErrorTexts()
{
    QStringList texts;
    for (const DialogHook::ShownMessage& m : DialogHook::Messages())
        if (m.kind != "modal")
            texts << m.text;
    return texts;
}

TEST(EditFormatCode, LettersInOtherGiveOneMessageAndCodeZero)
{
    // Cleared first, so messages from earlier tests do not count.
    DialogHook::ClearMessages();
    const FormatCode result = RunEditor(-50, [](TForm43* f) {
        QApplication::setActiveWindow(f);
        f->Edit1->setFocus();
        f->Edit1->selectAll();
        QTest::keyClicks(f->Edit1, "ab");
        // Tab, the focus move and the radio click must raise no message, or a message box would
        // swallow the next keystroke.
        QTest::keyClick(f->Edit1, Qt::Key_Tab); // leaving the field, selecting the example, a radio click
        f->Edit3->setFocus();
        QApplication::processEvents();
        f->RadioGroup2->Button(2)->click();
        QTest::keyClicks(f->Edit1, "c");
        EXPECT_EQ(f->Edit1->text(), "abc"); // no keystroke lost to a message box
        EXPECT_EQ(ErrorTexts(), QStringList());
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    });
    // Letters in the field give code 0 and just one error message, and only when OK is pressed.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ErrorTexts(), QStringList({"Errore: dati numerici errati"}));
}

TEST(EditFormatCode, MultipleFieldIsRewrittenWithThousands)
{
    // Pressing Return in the field rewrites 2500 as 2.500 and leaves the window open; RunEditor
    // then rejects it.
    RunEditor(-1000, [](TForm43* f) {
        f->Edit1->setText("2500");
        f->Edit1->setFocus();
        QTest::keyClick(f->Edit1, Qt::Key_Return);
        EXPECT_EQ(f->Edit1->text(), Th("2.500"));
        EXPECT_TRUE(f->isVisible());
    });
}

} // namespace
