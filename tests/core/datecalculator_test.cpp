/*
 * Drives the date-calculator window through its real modal loop, with dates fixed to the Italian
 * locale and today fixed at 12 December 2026. Each test hands `Run` a lambda that DialogHook calls
 * on the dialog once it is shown. The lambda reads the widgets and clicks buttons as a user would.
 * If the window is still open afterwards, the hook rejects it so that ShowDateCalculator returns
 * and the test can check the returned text. SetUp sets the locale and the fixed date before
 * DetectDateOrder and StoreToday run, and TearDown clears the fixed date again with a null QDate.
 */
#include "core/datecalculator.h"

#include "core/dates.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Italian dates, today 12 December 2026.
class DateCalculatorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetDateLocale(QLocale(QLocale::Italian, QLocale::Italy));
        SetFixedSystemDate(QDate(2026, 12, 12));
        DetectDateOrder();
        StoreToday();
        FourDigitYears = true;
    }
    void TearDown() override { SetFixedSystemDate(QDate()); }

    // Runs the calculator with `act` on the shown window; the returned text.
    QString Run(const QString& initial, bool allowReturn, const std::function<void(TFormCalcDate*)>& act)
    {
        // The action is queued before ShowDateCalculator opens the window, so it runs on the modal
        // dialog. If the cast fails, ASSERT_NE returns from the lambda and `act` is never called
        // with a null form.
        DialogHook::QueueModalAction([act](QDialog* dialog) {
            auto* form = qobject_cast<TFormCalcDate*>(dialog);
            ASSERT_NE(form, nullptr);
            act(form);
            // `act` may already have closed the window, for example through BitBtn1n or BitBtn2.
            // Otherwise reject ends the modal loop, and without it ShowDateCalculator would not
            // return.
            if (form->isVisible())
                form->reject();
        });
        // The result starts as a non-empty marker, so an empty or echoed result shows that the
        // calculator itself wrote it.
        QString result = QStringLiteral("untouched");
        ShowDateCalculator(initial, allowReturn, result);
        return result;
    }

    // Where the calendar shows a day number.
    static bool FindDay(TFormCalcDate* f, int day, int& col, int& row)
    {
        // Column 0 holds the weekday names down the rows, so each week is a column and each
        // weekday a row; only columns 1 to 6 are searched. On a miss, col and row are left at 7,
        // so callers must check the return value.
        for (col = 1; col < 7; ++col)
            for (row = 0; row < 7; ++row)
                if (f->StringGrid1->Cells(col, row) == QString::number(day))
                    return true;
        return false;
    }
};

TEST_F(DateCalculatorTest, EmptyStartShowsTodayAndCloseGivesBackEmpty)
{
    const QString result = Run("", true, [](TFormCalcDate* f) {
        EXPECT_EQ(f->windowTitle(), "Calcola date");
        EXPECT_EQ(f->Edit1->text(), "12/12/2026");
        EXPECT_EQ(f->Panel1->text(), "Dicembre");
        EXPECT_EQ(f->Panel2->text(), "2026");
        EXPECT_EQ(f->StringGrid1->Cells(0, 0), "Lun");
        EXPECT_EQ(f->StringGrid1->Cells(0, 6), "Dom");
        // 1 December 2026 is a Tuesday: first week column, second row.
        EXPECT_EQ(f->StringGrid1->Cells(1, 1), "1");
        // Cell (1,0) is the Monday of the first week, which falls before 1 December, so it is
        // blank.
        EXPECT_EQ(f->StringGrid1->Cells(1, 0), "");
        EXPECT_TRUE(f->BitBtn2->isVisible());
        // BitBtn1n closes the window. With an empty starting text the result is empty rather than
        // today's date.
        QTest::mouseClick(f->BitBtn1n, Qt::LeftButton);
    });
    EXPECT_EQ(result, "");
}

TEST_F(DateCalculatorTest, AddsMonthsAndReturnsTheResult)
{
    // The window opens in add mode (RadioGroup1 item 0) with months as the unit (RadioGroup2 item
    // 2) and 6 in Edit2, so 15/03/2013 plus 6 months gives 15/09/2013.
    const QString result = Run("15/03/2013", true, [](TFormCalcDate* f) {
        EXPECT_EQ(f->RadioGroup1->ItemIndex(), 0);
        EXPECT_EQ(f->RadioGroup2->ItemIndex(), 2);
        EXPECT_EQ(f->Edit2->text(), "6");
        EXPECT_EQ(f->Button1n->text(), "Calcola data finale");
        EXPECT_EQ(f->Label3->text(), "+ Mesi");
        EXPECT_EQ(f->RadioGroup3->title(), " Somma Mesi ");
        QTest::mouseClick(f->Button1n, Qt::LeftButton);
        EXPECT_EQ(f->Edit3->text(), "15/09/2013");
        // BitBtn2 returns the computed Edit3 text, not the date the window was opened with.
        QTest::mouseClick(f->BitBtn2, Qt::LeftButton);
    });
    EXPECT_EQ(result, "15/09/2013");
    // Without "Calcola e riporta" the given text comes back.
    EXPECT_EQ(Run("15/03/2013", false,
                  [](TFormCalcDate* f) {
                      EXPECT_FALSE(f->BitBtn2->isVisible());
                      QTest::mouseClick(f->Button1n, Qt::LeftButton);
                  }),
              "15/03/2013");
}

TEST_F(DateCalculatorTest, DifferencesInDaysWeeksAndMonths)
{
    // From 1/1/2013 to 1/3/2013 is 31 + 28 = 59 days. That is 59 / 7 ≈ 8,43 weeks and exactly 2,00
    // months, written with the Italian decimal comma.
    Run("01/01/2013", false, [](TFormCalcDate* f) {
        f->RadioGroup1->Button(1)->click();
        EXPECT_FALSE(f->RadioGroup3->isVisible());
        EXPECT_EQ(f->Label3->text(), "alla Data");
        EXPECT_EQ(f->Edit2->text(), "12/12/2026");
        f->Edit2->setText("1/3/13");
        const char* expected[] = {"59", "8,43", "2,00"};
        const char* captions[] = {"Calcola N° Giorni", "Calcola N° Settimane", "Calcola N° Mesi"};
        for (int unit = 0; unit < 3; ++unit) {
            f->RadioGroup2->Button(unit)->click();
            EXPECT_EQ(f->Button1n->text(), QString::fromUtf8(captions[unit]));
            EXPECT_EQ(f->Edit3->text(), ""); // a change of unit empties the result
            QTest::mouseClick(f->Button1n, Qt::LeftButton);
            EXPECT_EQ(f->Edit3->text(), expected[unit]);
        }
        // Calculating rewrote the short typed date "1/3/13" in full form.
        EXPECT_EQ(f->Edit2->text(), "01/03/2013");
    });
}

TEST_F(DateCalculatorTest, SteppingMonthsAcrossYears)
{
    Run("10/01/2013", false, [](TFormCalcDate* f) {
        // UpDown2 steps the shown month and carries the year, so stepping down from January 2013
        // shows December 2012.
        f->UpDown2->stepDown();
        EXPECT_EQ(f->Panel1->text(), "Dicembre");
        EXPECT_EQ(f->Panel2->text(), "2012");
        f->UpDown2->stepUp();
        EXPECT_EQ(f->Panel1->text(), "Gennaio");
        EXPECT_EQ(f->Panel2->text(), "2013");
    });
    // At December 2899, stepping up shows January but the year stays 2899, the same cap that
    // ExpandTwoDigitYear applies.
    Run("15/12/2899", false, [](TFormCalcDate* f) {
        EXPECT_EQ(f->Panel2->text(), "2899");
        f->UpDown2->stepUp();
        EXPECT_EQ(f->Panel1->text(), "Gennaio");
        EXPECT_EQ(f->Panel2->text(), "2899");
    });
}

TEST_F(DateCalculatorTest, October1582IsNoCalendarPage)
{
    Run("10/05/2013", false, [](TFormCalcDate* f) {
        // Column 1 is saved so that the check below can show the grid was not redrawn for the
        // refused month.
        const QString before = f->StringGrid1->Data().Cols(1).join(",");
        f->Edit1->setText("10/10/1582");
        f->Edit1->setFocus();
        QTest::keyClick(f->Edit1, Qt::Key_Return);
        EXPECT_TRUE(DialogHook::MessageTexts().contains("Periodo indefinito"));
        EXPECT_EQ(f->StringGrid1->Data().Cols(1).join(","), before);
        EXPECT_EQ(f->Panel1->text(), "Maggio");
    });
}

TEST_F(DateCalculatorTest, ChoosingADayFillsTheRightField)
{
    Run("10/05/2013", false, [this](TFormCalcDate* f) {
        int col = 0, row = 0;
        // An empty cell changes nothing: May 2013 begins on a Wednesday.
        f->ChooseDay(1, 0);
        EXPECT_EQ(f->Edit1->text(), "10/05/2013");
        ASSERT_TRUE(FindDay(f, 20, col, row));
        // The click goes to the viewport, which receives the grid's mouse events, so the cell
        // centre is mapped from grid coordinates to viewport coordinates.
        const QPoint p = f->StringGrid1->CellRect(col, row).center();
        QTest::mouseClick(f->StringGrid1->viewport(), Qt::LeftButton, {},
                          f->StringGrid1->viewport()->mapFrom(f->StringGrid1, p));
        EXPECT_EQ(f->Edit1->text(), "20/05/2013");
        // In difference mode, after leaving the second date, a day goes there.
        f->RadioGroup1->Button(1)->click();
        // Setting SecondDatePick directly sends the next chosen day to Edit2 instead of Edit1.
        f->SecondDatePick = true;
        ASSERT_TRUE(FindDay(f, 21, col, row));
        f->ChooseDay(col, row);
        EXPECT_EQ(f->Edit2->text(), "21/05/2013");
    });
}

TEST_F(DateCalculatorTest, SundaysAreDrawnRedOnPink)
{
    Run("10/05/2013", false, [](TFormCalcDate* f) {
        QImage image(f->StringGrid1->size(), QImage::Format_RGB32);
        f->StringGrid1->render(&image);
        // Column 2, row 6 is the Sunday of the second week. The pixel two in from its corner shows
        // the (255,196,196) fill, while the Monday in row 0 stays white.
        const QRect sunday = f->StringGrid1->CellRect(2, 6);
        EXPECT_EQ(QColor(image.pixel(sunday.left() + 2, sunday.top() + 2)), QColor(255, 196, 196));
        const QRect monday = f->StringGrid1->CellRect(2, 0);
        EXPECT_EQ(QColor(image.pixel(monday.left() + 2, monday.top() + 2)), QColor(Qt::white));
    });
}

} // namespace
