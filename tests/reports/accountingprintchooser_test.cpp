/*
 * Tests the accounting print chooser and the rebar book's print dialog, each driven by an action
 * queued through DialogHook before the modal call. SetUp saves a measurement book whose statements
 * 1 to 3 are dated the 28th of January, February and March 2026, and replaces the print engine
 * with a lambda that records each run's preview flag and document path. The tests then read those
 * records together with global report state such as ReportType, CurrentSalNumber and
 * DefinitivePrint. TearDown reinstalls the upward calls the engine replacement changed and resets
 * the program state.
 */
#include "documents/currentdocuments.h"
#include "reports/accountingprintchooser.h"

#include "app/programstate.h"
#include "app/upwardcalls.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "documents/documentstate.h"
#include "documents/worksdata.h"
#include "platform/clock.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "reports/accountingprintsettings.h"
#include "reports/printsettings.h"
#include "reports/reportsettings.h"
#include "support/programfolder.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

class AccountingChooserTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        // Italian locale, detected date order and four-digit years make the labels read as
        // 28/02/2026.
        SetDateLocale(QLocale(QLocale::Italian, QLocale::Italy));
        DetectDateOrder();
        FourDigitYears = true;
        DialogHook::SetScripted(true);
        // The book is kept in the test's program folder under "lavori".
        SetCurrentBook(programFolder.FilePath(QStringLiteral("lavori")));
        // SalRecords is indexed from 1; month i gives statement i.
        for (int i = 1; i <= 3; ++i) {
            SalRecords[size_t(i)].SGG = 28;
            SalRecords[size_t(i)].SMM = uint16_t(i);
            SalRecords[size_t(i)].SAA = 2026;
        }
        // Statement 3 is marked, which is why the chooser opens with CheckLmis ticked.
        SalRecords[3].StampatoLmis = true;
        // The chooser reads the statements of the book saved here.
        ASSERT_TRUE(SaveMeasurementBook());
        // Reset because the chooser stores the radio item last chosen here, as the preview test
        // checks.
        AccountingChooserIndex = 0;
        // Replaces the print engine: each run records its preview flag and document path instead
        // of printing.
        AccountingPrintEngine.Fill([this](bool preview, const QString& document) {
            calls << preview;
            books << document;
        });
    }
    void TearDown() override
    {
        // Puts back the calls the engine replacement changed.
        InstallUpwardCalls();
        AccountingChooserIndex = 0;
        ResetProgramState();
    }
    QList<bool> calls;
    QStringList books;
};

TEST_F(AccountingChooserTest, OpensOnTheLastDatedStatementWithItsPeriod)
{
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* form = qobject_cast<TForm48*>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Stampa - ")));
        // Statement 3 is the last dated one; its period runs from statement 2's date to its own.
        EXPECT_EQ(form->SpinEdit1->value(), 3);
        EXPECT_EQ(form->Label2->text(), QStringLiteral("successiva al 28/02/2026 e precedente o uguale al 28/03/2026"));
        EXPECT_TRUE(form->CheckLmis->isChecked());
        EXPECT_TRUE(form->CheckBox3->isHidden()); // only for the SAL
        // Item 1 shows CheckBox3, whose value survives as PrintAllSalItems; ticking it drops the
        // lower bound of the period.
        form->RadioGroup1->SetItemIndex(1);
        EXPECT_FALSE(form->CheckBox3->isHidden());
        EXPECT_EQ(form->CheckBox2->text(), QStringLiteral("SAL Finale"));
        form->CheckBox3->setChecked(true);
        EXPECT_EQ(form->Label2->text(), QStringLiteral("precedente o uguale al 28/03/2026"));
        // Statement 4 has no date yet.
        form->SpinEdit1->setValue(4);
        EXPECT_EQ(form->Label1->text(), QStringLiteral("* * *  Data del SAL da definire  * * *"));
        // Item 5 hides the data and preview buttons and the statement panel.
        form->RadioGroup1->SetItemIndex(5);
        EXPECT_TRUE(form->ButtonDati->isHidden());
        EXPECT_TRUE(form->ButtonAnteprima->isHidden());
        EXPECT_TRUE(form->PanelSal->isHidden());
        // Back to item 1, with CheckBox3 still ticked, before cancelling.
        form->RadioGroup1->SetItemIndex(1);
        dialog->reject();
    });
    ShowAccountingPrintChooser(CurrentBookDocument());
    // "Stampa tutte le voci" is kept when the chooser closes.
    EXPECT_TRUE(PrintAllSalItems);
}

TEST_F(AccountingChooserTest, PreviewTakesTheStatementAndFlagsAndRunsTheEngine)
{
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* form = qobject_cast<TForm48*>(dialog);
        // Item 3 sets ReportType 33; the statement and the definitive flag come from the spin box
        // and CheckBox1.
        form->RadioGroup1->SetItemIndex(3);
        form->SpinEdit1->setValue(2);
        form->CheckBox1->setChecked(true);
        // Preview runs the engine once, with preview true, on the current book's path.
        form->ButtonAnteprima->click();
        dialog->reject();
    });
    ShowAccountingPrintChooser(CurrentBookDocument());
    EXPECT_EQ(calls, QList<bool>{true});
    EXPECT_EQ(books, QStringList{CurrentBookPath});
    EXPECT_EQ(ReportType, 33);
    EXPECT_EQ(CurrentSalNumber, 2);
    EXPECT_TRUE(DefinitivePrint);
    // The item chosen is kept in AccountingChooserIndex.
    EXPECT_EQ(AccountingChooserIndex, 3);
}

// Statements, title and the document handed to the engine are those of the book given, here not the
// current one.
TEST_F(AccountingChooserTest, ShowsAndPrintsTheBookItIsGiven)
{
    WorksDataState works;
    // A second book with its own works data, saved under "altro".
    LineDocument other{false, &works};
    other.path = programFolder.FilePath(QStringLiteral("altro"));
    DefaultWorksData(works);
    // Only statement 1 is dated, 31/05/2026, and marked StampatoDsal.
    works.SalRecords[1].SGG = 31, works.SalRecords[1].SMM = 5, works.SalRecords[1].SAA = 2026;
    works.SalRecords[1].StampatoDsal = true;
    ASSERT_TRUE(SaveMeasurementBook(other));
    // Cleared after saving: the dialog's values must be read back from the saved book.
    DefaultWorksData(works);
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm48*>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Stampa - ") + DisplayPath(other.path));
        EXPECT_EQ(form->SpinEdit1->value(), 1);
        EXPECT_EQ(form->Label2->text(), QStringLiteral("precedente o uguale al 31/05/2026"));
        // The flags follow the given book: CheckDsal on, CheckLmis off.
        EXPECT_FALSE(form->CheckLmis->isChecked());
        EXPECT_TRUE(form->CheckDsal->isChecked());
        form->RadioGroup1->SetItemIndex(0);
        form->ButtonAnteprima->click();
        dialog->reject();
    });
    ShowAccountingPrintChooser(other);
    EXPECT_EQ(books, QStringList{other.path});
    EXPECT_EQ(CurrentSalNumber, 1);
    // The current book's statements are untouched, and the other book's flag is not copied into
    // them.
    EXPECT_EQ(SalRecords[3].SMM, 3);
    EXPECT_FALSE(SalRecords[1].StampatoDsal);
}

TEST_F(AccountingChooserTest, RebarBookPrintsItsOwnPathAndLeavesTheBookCurrent)
{
    const QString book = CurrentBookPath;
    // A rebar book path in the program folder.
    CurrentRebarBookPath = programFolder.FilePath(QStringLiteral("ferri"));
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* form = qobject_cast<TFormDtStLmis*>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Libretto dei Ferri - ")));
        // Stampa prints straight away, with preview false.
        form->ButtonStampa->click();
    });
    PrintRebarBook(CurrentRebarBookPath, CurrentBookDocument());
    EXPECT_EQ(calls, QList<bool>{false});
    EXPECT_EQ(books, QStringList{CurrentRebarBookPath});
    EXPECT_EQ(ReportType, 45);
    // Printing the rebar book does not make it the current book.
    EXPECT_EQ(CurrentBookPath, book);
}

} // namespace

TEST_F(AccountingChooserTest, CategorySummariesOpenTheirSettingsDialogForTheBook)
{
    QString shown;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm48*>(dialog);
        // Item 7 opens TFormDtStRiep from ButtonDati and gives ReportType 37.
        form->RadioGroup1->SetItemIndex(7);
        // Queued inside the outer action and before ButtonDati is clicked, so it handles the
        // nested settings dialog, not the chooser.
        DialogHook::QueueModalAction([&](QDialog* settings) {
            shown = settings->objectName();
            // Preview in the nested dialog runs the engine.
            settings->findChild<QPushButton*>(QStringLiteral("ButtonAnteprima"))->click();
        });
        form->ButtonDati->click();
        dialog->reject();
    });
    ShowAccountingPrintChooser(CurrentBookDocument());
    EXPECT_EQ(shown, QStringLiteral("TFormDtStRiep"));
    EXPECT_EQ(ReportType, 37);
    EXPECT_EQ(calls, QList<bool>{true});
    // The summary leaves this file in the program folder.
    EXPECT_TRUE(QFile::exists(ProgramFilePath(QStringLiteral("RxnlstLd.dat"))));
}
