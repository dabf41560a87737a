/*
 * These tests drive the calculator dialog. Run queues an action for the modal window and then
 * calls ShowCalculator. The action gets the TFormCalc, lets a test press its keys and buttons, and
 * closes it if it is still open. Run returns the string ShowCalculator writes back. Roll reads the
 * roll file in the program folder, so a test can check which calculations were logged. The tests
 * also read the settings globals the window leaves behind, and any global a test changes it sets
 * back itself.
 */
#include "core/calculator.h"

#include "core/settings.h"
#include "platform/dialoghook.h"
#include "platform/textfile.h"
#include "support/programfolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

class CalculatorTest : public ProgramFolderTest
{
protected:
    // The window reads these globals when it opens and writes them back when it closes, as
    // DisplayOptionsAndTheRollFile checks, so each test resets them to start from the scientific
    // layout with one decimal.
    void SetUp() override
    {
        CalculatorScientific = true;
        CalculatorDecimals = 1;
    }
    QString Run(const QString& expression, int mode, const std::function<void(TFormCalc*)>& act)
    {
        // The action is queued before ShowCalculator because that call blocks in the modal loop
        // until the window closes. The ASSERT_NE only leaves the lambda, not the test.
        DialogHook::QueueModalAction([act](QDialog* dialog) {
            auto* form = qobject_cast<TFormCalc*>(dialog);
            ASSERT_NE(form, nullptr);
            act(form);
            // Buttons such as BitBtn_riporta and BitBtn_chiudi close the window themselves. An
            // action that leaves it open is ended with reject, so ShowCalculator returns.
            if (form->isVisible())
                form->reject();
        });
        // This placeholder shows whether ShowCalculator assigned the result at all.
        QString result = "untouched";
        ShowCalculator(expression, mode, result);
        return result;
    }
    QStringList Roll()
    {
        QStringList lines;
        ReadTextFileLines(programFolder.FilePath(CalculatorRollFile), lines);
        return lines;
    }
    // Finds the keypad button whose caption matches, through Key, and clicks it, so tests name
    // keys by what they show.
    static void Press(TFormCalc* f, const char* caption) { QTest::mouseClick(f->Key(caption), Qt::LeftButton); }
};

TEST_F(CalculatorTest, ReturnsTheResultOrTheExpression)
{
    // 2*(3+4)/8 is 14/8 = 1.75, shown with a decimal comma as "1,75" because two decimals are
    // asked and they are not zero.
    CalculatorDecimals = 2; // two decimals, shown when not zero
    // In mode 1, BitBtn_riporta hands back the calculated result.
    EXPECT_EQ(Run("2*(3+4)/8", 1,
                  [](TFormCalc* f) {
                      EXPECT_EQ(f->Edit2->text(), "1,75");
                      QTest::mouseClick(f->BitBtn_riporta, Qt::LeftButton);
                  }),
              "1,75");
    // BitBtn_chiudi hands back the expression unchanged.
    EXPECT_EQ(Run("2*(3+4)", 1, [](TFormCalc* f) { QTest::mouseClick(f->BitBtn_chiudi, Qt::LeftButton); }), "2*(3+4)");
    // In mode 2, BitBtn_riporta hands back the edited expression rather than its value: "+" and
    // "1" are appended to give "2*(3+4)+1".
    EXPECT_EQ(Run("2*(3+4)", 2,
                  [](TFormCalc* f) {
                      Press(f, "+");
                      Press(f, "1");
                      QTest::mouseClick(f->BitBtn_riporta, Qt::LeftButton);
                  }),
              "2*(3+4)+1");
    // In mode 0 there is no button to return a result and the formula box starts empty, yet the
    // caller still gets its expression "5" back.
    EXPECT_EQ(Run("5", 0,
                  [](TFormCalc* f) {
                      EXPECT_FALSE(f->BitBtn_riporta->isVisible());
                      EXPECT_EQ(f->ComboBox1->currentText(), "");
                  }),
              "5");
}

TEST_F(CalculatorTest, ErrorsGoToTheMessageAndTheRoll)
{
    // The answer is queued first. The confirmation that BitBtn_riporta raises for a wrong formula
    // gets answer 2 ("No"), so the window stays open.
    DialogHook::QueueAnswer(2); // "No" to leaving with a wrong formula
    Run("", 1, [](TFormCalc* f) {
        // The closing bracket is missing, so the formula cannot be evaluated.
        f->ComboBox1->setEditText("2*(3+4");
        QTest::mouseClick(f->Button_calcola, Qt::LeftButton);
        ASSERT_EQ(DialogHook::MessageTexts().size(), 1);
        EXPECT_TRUE(DialogHook::MessageTexts().at(0).startsWith("Errore: Formula."));
        QTest::mouseClick(f->BitBtn_riporta, Qt::LeftButton);
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(DialogHook::MessageTexts().last().startsWith("Errore formula: "));
        EXPECT_TRUE(DialogHook::MessageTexts().last().endsWith(" Confermi uscita"));
    });
    // A failed calculation is logged as the formula with "=0", followed by a line starting ">>>
    // Errore >>> ".
    const QStringList roll = Roll();
    ASSERT_EQ(roll.size(), 2);
    EXPECT_EQ(roll.at(0), "2*(3+4=0");
    EXPECT_TRUE(roll.at(1).startsWith(">>> Errore >>> "));
}

TEST_F(CalculatorTest, ResultIntoTheExpressionAppendsOrReplaces)
{
    // With the space separator off, thousands are grouped with "."; 1000*3 with decimals off shows
    // "3.000". The flag is set back at the end of the test.
    SpaceThousandsSeparator = false;
    Run("", 0, [](TFormCalc* f) {
        f->CheckBox_dec->setChecked(false);
        f->ComboBox1->setEditText("1000*3");
        // Return in the box's line edit calculates like Button_calcola and adds the formula to the
        // box's history, which then holds one item.
        QTest::keyClick(f->ComboBox1->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(f->Edit2->text(), "3.000");
        EXPECT_EQ(f->ComboBox1->count(), 1);
        // After an operator, Button_RipRis appends the last result as a bare number (3000, with no
        // separator). After the digit "5", it replaces the whole expression with that result.
        Press(f, "+");
        QTest::mouseClick(f->Button_RipRis, Qt::LeftButton);
        EXPECT_EQ(f->ComboBox1->currentText(), "1000*3+3000");
        Press(f, "5");
        QTest::mouseClick(f->Button_RipRis, Qt::LeftButton);
        EXPECT_EQ(f->ComboBox1->currentText(), "3000");
    });
    SpaceThousandsSeparator = true;
}

TEST_F(CalculatorTest, MemoryKeysAndFunctions)
{
    Run("", 0, [](TFormCalc* f) {
        // Memory recall stays disabled while the memory is empty.
        EXPECT_FALSE(f->Button_Rm->isEnabled());
        f->ComboBox1->setEditText("2,5");
        QTest::mouseClick(f->Button_calcola, Qt::LeftButton);
        // 2,5 is added to memory twice, giving 5. Button_Canc clears the box, and Button_Rm then
        // writes "5".
        QTest::mouseClick(f->Button_Mpiu, Qt::LeftButton);
        QTest::mouseClick(f->Button_Mpiu, Qt::LeftButton);
        EXPECT_TRUE(f->Button_Rm->isEnabled());
        QTest::mouseClick(f->Button_Canc, Qt::LeftButton);
        EXPECT_EQ(f->ComboBox1->currentText(), "");
        QTest::mouseClick(f->Button_Rm, Qt::LeftButton);
        EXPECT_EQ(f->ComboBox1->currentText(), "5");
        // The SQRT key inserts "SQRT(", so the box reads 5*SQRT(4) and evaluates to 10.
        Press(f, "*");
        Press(f, "SQRT");
        Press(f, "4");
        Press(f, ")");
        QTest::mouseClick(f->Button_calcola, Qt::LeftButton);
        EXPECT_EQ(f->Edit2->text(), "10");
        // The function list holds 18 entries with the ABS entry current. Button_funz appends
        // "ABS(" to the expression.
        EXPECT_EQ(f->ListBox_funz->count(), 18);
        EXPECT_TRUE(f->ListBox_funz->currentItem()->text().startsWith("ABS"));
        // Button_Mc empties the memory and so disables itself.
        QTest::mouseClick(f->Button_Mc, Qt::LeftButton);
        EXPECT_FALSE(f->Button_Mc->isEnabled());
        QTest::mouseClick(f->Button_funz, Qt::LeftButton);
        EXPECT_EQ(f->ComboBox1->currentText(), "5*SQRT(4)ABS(");
    });
}

TEST_F(CalculatorTest, DisplayOptionsAndTheRollFile)
{
    // Nothing calculated, nothing edited: no roll file is written.
    Run("", 0, [](TFormCalc* f) {
        // Unticking CheckBox_sci hides the scientific keys but keeps the digits. The decimals
        // chosen are stored on close even though nothing was calculated.
        EXPECT_TRUE(f->Key("SIN")->isVisible());
        f->CheckBox_sci->setChecked(false);
        EXPECT_FALSE(f->Key("SIN")->isVisible());
        EXPECT_TRUE(f->Key("7")->isVisible());
        f->ComboBox_dec->setCurrentIndex(5);
    });
    EXPECT_FALSE(QFileInfo::exists(programFolder.FilePath(CalculatorRollFile)));
    EXPECT_FALSE(CalculatorScientific);
    EXPECT_EQ(CalculatorDecimals, 5);

    // The existing roll is shown in Memo1, and the new calculation is appended after its line.
    programFolder.WriteFile(CalculatorRollFile, "1+1=2\r\n");
    Run("", 0, [](TFormCalc* f) {
        EXPECT_FALSE(f->CheckBox_sci->isChecked());
        EXPECT_TRUE(f->Memo1->isVisible());
        f->ComboBox1->setEditText("3/4");
        QTest::mouseClick(f->Button_calcola, Qt::LeftButton);
        EXPECT_EQ(f->Edit2->text(), "0,750000");
        // Unticking CheckBox_dec redisplays 0.75 rounded as "1" and stores 0 decimals. The roll
        // keeps the text shown when the calculation was made.
        f->CheckBox_dec->setChecked(false);
        EXPECT_EQ(f->Edit2->text(), "1");
    });
    EXPECT_EQ(Roll(), QStringList({"1+1=2", "3/4=0,750000"}));
    EXPECT_EQ(CalculatorDecimals, 0);
}

} // namespace
