/*
 * Tests the SAL chooser window and the printing of stamp sheets. The fixture builds works data of
 * its own, with three SAL records dated the 28th of months 1 to 3, and writes it under a private
 * book path. ChooseSal therefore reads and saves that book while the program's current works data
 * stays as it was. Each modal window is driven by an action queued on DialogHook before the call
 * that opens it. DefinitivePrint and FinalSal are globals that ChooseSal sets, so they are cleared
 * around every test.
 */
#include "reports/salchooser.h"
#include "reports/stampsheets.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/documentstate.h"
#include "documents/worksdata.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "reports/reportsettings.h"
#include "support/programfolder.h"
#include "support/tools.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SalChooserTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        DialogHook::Reset();
        // Resetting first drops actions and messages left by an earlier test before scripted mode
        // is turned on.
        DialogHook::SetScripted(true);
        ResetBookState();
        DefaultWorksData(works);
        book.path = programFolder.FilePath(QStringLiteral("lavori"));
        for (int i = 1; i <= 3; ++i) {
            works.SalRecords[size_t(i)].SGG = 28;
            works.SalRecords[size_t(i)].SMM = uint16_t(i);
            works.SalRecords[size_t(i)].SAA = 2026;
            // Totals of 1000.004, 2000.008 and 3000.012 carry a third decimal, so a grid cell
            // shows whether rounding follows the book's amount code.
            works.SalRecords[size_t(i)].TotSAL2 = 1000.004 * i;
        }
        // Record 2 is marked as definitively printed and record 3 has book number 2; the tests
        // look for both in the window.
        works.SalRecords[2].StampatoDsal = true;
        works.SalRecords[3].NumLibr = 2;
        ASSERT_TRUE(WriteWorksDataFile(book.path, works));
        DefinitivePrint = FinalSal = false;
    }
    void TearDown() override
    {
        DefinitivePrint = FinalSal = false;
        ResetBookState();
    }

    // A book of its own, not the program's current one.
    WorksDataState works;
    // Holds the address of works, so it has to be declared after works, which members construct
    // first.
    LineDocument book{false, &works};
};

TEST_F(SalChooserTest, PeriodWordingFollowsTheStatement)
{
    QString first, second;
    // SAL 1 with no earlier date gets only the upper bound.
    SalPeriodTexts(1, "31/01/2026", "", false, first, second);
    EXPECT_EQ(second, QStringLiteral("precedente o uguale al 31/01/2026"));
    SalPeriodTexts(3, "31/03/2026", "28/02/2026", false, first, second);
    EXPECT_EQ(first, QStringLiteral("Verranno considerate le voci del Libretto delle Misure la cui data è"));
    EXPECT_EQ(second, QStringLiteral("successiva al 28/02/2026 e precedente o uguale al 31/03/2026"));
    // With true, the lower bound is dropped even though an earlier date is given.
    SalPeriodTexts(3, "31/03/2026", "28/02/2026", true, first, second);
    EXPECT_EQ(second, QStringLiteral("precedente o uguale al 31/03/2026"));
    // An empty date for the statement gives the to-be-defined banner and no second line.
    SalPeriodTexts(4, "", "31/03/2026", false, first, second);
    EXPECT_EQ(first, QStringLiteral("* * *  Data del SAL da definire  * * *"));
    EXPECT_TRUE(second.isEmpty());
}

// The statements, the rounding and the file are the book's: the current book is left alone.
TEST_F(SalChooserTest, ChosenStatementSetsTheFlagsAndSavesANewBookNumber)
{
    ReportType = 30;
    // Code 13 formats 2000.008 with three decimals. The grid cell must match FormatNumber for that
    // code, while the stored total stays unrounded.
    book.amountCode = 13; // three decimals where the program keeps two
    const int currentBookNumber = CurrentWorksData().SalRecords[3].NumLibr;
    DialogHook::QueueModalAction([this](QDialog* dialog) {
        auto* form = qobject_cast<TForm31*>(dialog);
        ASSERT_NE(form, nullptr);
        // The window opens on SAL 1 with its rounded totals.
        EXPECT_EQ(form->SelectedSal(), 1);
        // Column 3 of row 2 is SAL 2's total.
        EXPECT_EQ(form->StringGrid1->Data().Cells(3, 2), FormatNumber(13, true, 2000.008))
            << form->StringGrid1->Data().Cells(0, 2).toStdString() << "|"
            << form->StringGrid1->Data().Cells(1, 2).toStdString();
        EXPECT_DOUBLE_EQ(works.SalRecords[2].TotSAL2, 2000.008);
        form->StringGrid1->SetRow(3);
        EXPECT_EQ(form->SelectedSal(), 3);
        // Moving to row 3 loads that record's book number 2 into the spin box, and since SAL 3
        // follows another, its period text has a lower bound.
        EXPECT_EQ(form->SpinEdit1->value(), 2);
        EXPECT_TRUE(form->Label2->text().startsWith(QStringLiteral("successiva al ")));
        form->CheckBox1->setChecked(true);
        form->SpinEdit1->setValue(5);
        // CheckBox1 asks for a definitive print, and the 5 typed is saved as SAL 3's book number
        // in the book's own file.
        form->Confirm();
    });
    EXPECT_EQ(ChooseSal(book), 3);
    EXPECT_TRUE(DefinitivePrint);
    EXPECT_FALSE(FinalSal);
    WorksDataState written;
    ASSERT_TRUE(ReadWorksDataFile(book.path, written));
    EXPECT_EQ(written.SalRecords[3].NumLibr, 5);
    EXPECT_EQ(CurrentWorksData().SalRecords[3].NumLibr, currentBookNumber);
}

TEST_F(SalChooserTest, DefinitiveReprintOnlyWarnsAndCancelChoosesNothing)
{
    ReportType = 31;
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* form = qobject_cast<TForm31*>(dialog);
        ASSERT_NE(form, nullptr);
        // For type 31 the second check box shows and the book number field is hidden.
        EXPECT_TRUE(form->CheckBox2->isVisibleTo(form));
        EXPECT_FALSE(form->SpinEdit1->isVisibleTo(form));
        form->CheckBox1->setChecked(true);
        form->StringGrid1->SetRow(2);
        // Row 2 is the record marked StampatoDsal, so its box shows checked.
        EXPECT_TRUE(form->CheckDsal->isChecked());
        // A click on a box of the printed ones does not change it.
        form->CheckDsal->click();
        EXPECT_TRUE(form->CheckDsal->isChecked());
        dialog->reject();
    });
    // Rejecting returns 0. Choosing an already printed statement with CheckBox1 on only raised the
    // warning, so DefinitivePrint stays false.
    EXPECT_EQ(ChooseSal(book), 0);
    EXPECT_TRUE(
        DialogHook::MessageTexts().join('\n').contains(QStringLiteral("ATTENZIONE: stampa definitiva già effettuata")));
    EXPECT_FALSE(DefinitivePrint);
}

TEST_F(SalChooserTest, TypingADateSaysWhereDatesAreEntered)
{
    ReportType = 31;
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* form = qobject_cast<TForm31*>(dialog);
        ASSERT_NE(form, nullptr);
        form->StringGrid1->SetRow(2);
        form->StringGrid1->SetCol(1);
        const QString before = form->StringGrid1->Cells(1, 2);
        // A typed key leaves the date cell unchanged; instead the notice saying where dates are
        // entered is expected among the messages.
        QTest::keyClicks(form->StringGrid1, QStringLiteral("1"));
        EXPECT_EQ(form->StringGrid1->Cells(1, 2), before);
        dialog->reject();
    });
    DialogHook::ClearMessages();
    EXPECT_EQ(ChooseSal(book), 0);
    EXPECT_TRUE(DialogHook::MessageTexts().contains(SalDateEntryNotice())) << DialogHook::MessageTexts().join("|").toStdString();
}

TEST(StampSheets, LinesAndPages)
{
    // One line per page from first to last, each number right-aligned in two characters after the
    // prefix. The leading spaces follow the last argument, one when it is 0 and three when it is
    // 3. A first page past the last gives no lines.
    EXPECT_EQ(StampSheetLines(2, 3, QStringLiteral("Pagina "), 0),
              QStringList({QStringLiteral(" Pagina  2"), QStringLiteral(" Pagina  3")}));
    EXPECT_EQ(StampSheetLines(1, 1, QStringLiteral("Foglio"), 3), QStringList({QStringLiteral("   Foglio 1")}));
    EXPECT_TRUE(StampSheetLines(5, 3, QStringLiteral("Pagina "), 1).isEmpty());
}

TEST_F(SalChooserTest, SheetsArePrintedOneAPage)
{
    const QString pdf = programFolder.FilePath(QStringLiteral("fogli.pdf"));
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm45*>(dialog);
        ASSERT_NE(form, nullptr);
        // Pages 4 to 6, one a sheet, so the PDF's first page must show Pagina 4 and its third
        // Pagina 6.
        form->SpinEdit1->setValue(4);
        form->SpinEdit2->setValue(6);
        DialogHook::QueueModalAction([&](QDialog* p) {
            auto* print = qobject_cast<QPrintDialog*>(p);
            ASSERT_NE(print, nullptr);
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(pdf);
            print->done(QDialog::Accepted);
        });
        form->Print();
    });
    PrintSheetsToStamp();
    ASSERT_TRUE(QFile::exists(pdf));
    const QStringList pages =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).split(QChar('\f'));
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Pagina 4"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Pagina 6")));
}

} // namespace
