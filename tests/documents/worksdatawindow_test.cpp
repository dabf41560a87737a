/*
 * Tests the works data window, TForm30, as ShowWorksData shows it. Each test queues an action that
 * runs on the modal window. After the window closes, it checks whether the data were saved, what
 * the globals hold and what the ".L6t" file holds. The tests cover which tabs show for a bill and
 * for a book, editing another document in a caller's state, "Copia da", OK against "Annulla" or
 * Escape, and moving through grids by keyboard. They also check that a field or cell is taken the
 * same way however it is left, how the new completion date and a statement's net are worked out,
 * and that figures left alone go back byte for byte.
 */
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/textwindows.h"
#include "documents/currentdocuments.h"
#include "documents/measurementlines.h"
#include "documents/worksdata.h"
#include "documents/worksdatawindow.h"
#include "platform/atomicsave.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "reports/accountingreportbuilders.h"
#include "reports/accountingreportengine.h"
#include "reports/accountingreportwindow.h"
#include "reports/reportsettings.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/gridtyping.h"
#include "support/leavingcell.h"
#include "support/programfolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <array>

namespace {

// Fixture for the window tests. It points the book and the bill at files in the program folder and
// sets Italian dates, so dates read as dd/mm/yyyy and amounts use a decimal comma.
class WorksDataWindowTest : public ProgramFolderTest
{
protected:
    // FreeWorksDataForm runs first, so each test builds a new window. Tests read
    // WorksDataForm()->Data() after the window closes, so an old window must not be in the way.
    // DetectDateOrder must follow SetDateLocale, because it works the date order out from the
    // locale just set.
    void SetUp() override
    {
        savedBook_ = CurrentBookPath;
        savedBill_ = CurrentBillPath;
        PublicBodiesAccounting = true;
        CurrentBookPath = programFolder.FilePath("Libro");
        CurrentBillPath = programFolder.FilePath("Computo");
        SetAtomicSaveFailureAfterBytes(-1);
        SetDateLocale(QLocale(QLocale::Italian, QLocale::Italy));
        DetectDateOrder();
        FreeWorksDataForm();
    }
    // The window is freed before the globals are put back. The system date locale is then restored
    // and the date order detected again for later tests.
    void TearDown() override
    {
        FreeWorksDataForm();
        CurrentBookPath = savedBook_;
        CurrentBillPath = savedBill_;
        SetAtomicSaveFailureAfterBytes(-1);
        SetDateLocale(QLocale::system());
        DetectDateOrder();
        DefaultWorksData();
    }
    // Runs ShowWorksData with the action on the shown window.
    bool Show(bool allTabs, const std::function<void(TForm30*)>& action)
    {
        // The action is queued before ShowWorksData because the window is modal: the call does not
        // return until the window closes, and the hook runs the action once the window is shown.
        DialogHook::QueueModalAction([action](QDialog* dialog) {
            auto* form = qobject_cast<TForm30*>(dialog);
            EXPECT_NE(form, nullptr);
            if (form)
                action(form);
            // An action that left the window open is ended by rejecting it, which makes
            // ShowWorksData report that nothing was saved.
            if (dialog->isVisible())
                dialog->reject();
        });
        return ShowWorksData(allTabs);
    }
    QString savedBook_, savedBill_;
};

// With allTabs false, only tabs 0, 5 and 6 show. The window starts from the bill's own data and
// not from the book's globals. OK writes the bill's file and leaves the book's data and file
// alone.
TEST_F(WorksDataWindowTest, BillShowsThreeTabsAndWritesItsOwnFile)
{
    // The open book's data in memory, which the bill's window must leave as they are.
    DefaultWorksData();
    WorksDataFields.Values["Editd11"] = "Impresa del libro";
    WorksDataFields.OtherDates.SetCells(1, 2, "Consegna parziale");
    SalRecords[3].TotSAL2 = 1234;
    const QString other = programFolder.FilePath("Altro");
    WorksDataState otherData;
    DefaultWorksData(otherData);
    // Another document is written from its own state, so "Copia da" has a file that differs from
    // the book's.
    otherData.WorksDataFields.Values["Editd13"] = "Mario Verdi";
    ASSERT_TRUE(WriteWorksDataFile(other, otherData));

    bool tabsOk = false;
    const bool saved = Show(false, [&](TForm30* form) {
        QTabWidget* tabs = form->PageControl1;
        tabsOk = tabs->isTabVisible(0) && !tabs->isTabVisible(1) && !tabs->isTabVisible(4) && tabs->isTabVisible(5) &&
                 tabs->isTabVisible(6);
        EXPECT_EQ(form->windowTitle(), "Dati " + DisplayPath(CurrentBillPath));
        EXPECT_EQ(form->FieldEdit("Editd11")->text(), "");
        EXPECT_EQ(form->StringGrid2->Cells(1, 2), "");
        // The chooser is given the other document's name, and the window copies in the fields of
        // its ".L6t" file.
        DialogHook::QueueFileName(other + ".L6d");
        form->BitBtn4n->click(); // "Copia da" into the bill's data
        EXPECT_EQ(form->FieldEdit("Editd13")->text(), "Mario Verdi");
        form->FieldEdit("Editd11")->setText("Impresa Bianchi");
        form->StringGrid5->SetCells(1, 4, "Valore del computo");
        form->BitBtn2n->click();
    });
    EXPECT_TRUE(saved);
    EXPECT_TRUE(tabsOk);
    EXPECT_EQ(CurrentBookPath, programFolder.FilePath("Libro"));
    EXPECT_FALSE(QFile::exists(programFolder.FilePath("Libro.L6t")));
    WorksDataState bill;
    ASSERT_TRUE(ReadWorksDataFile(CurrentBillPath, bill));
    EXPECT_EQ(bill.WorksDataFields.Value("Editd11"), "Impresa Bianchi");
    EXPECT_EQ(bill.WorksDataFields.Value("Editd13"), "Mario Verdi");
    EXPECT_EQ(bill.WorksDataFields.CustomFields.Cells(1, 4), "Valore del computo");
    // The window keeps the data it saved in its own state, separate from the globals checked
    // below.
    EXPECT_EQ(WorksDataForm()->Data().WorksDataFields.Value("Editd11"), "Impresa Bianchi");
    EXPECT_EQ(WorksDataFields.Value("Editd11"), "Impresa del libro");
    EXPECT_EQ(WorksDataFields.Value("Editd13"), "");
    EXPECT_EQ(WorksDataFields.OtherDates.Cells(1, 2), "Consegna parziale");
    EXPECT_EQ(WorksDataFields.CustomFields.Cells(1, 4), "");
    EXPECT_EQ(SalRecords[3].TotSAL2, 1234);

    // The same job in both: the bill's data are the book's, edited where the program holds them.
    CurrentBillPath = CurrentBookPath;
    EXPECT_TRUE(Show(false, [&](TForm30* form) {
        form->FieldEdit("Editd11")->setText("Impresa comune");
        form->BitBtn2n->click();
    }));
    EXPECT_EQ(WorksDataFields.Value("Editd11"), "Impresa comune");
    EXPECT_TRUE(QFile::exists(programFolder.FilePath("Libro.L6t")));
}

// OK turns the contract fields and the SAL grid into records. "1000,5" in Editv33 becomes the
// contract amount 1000.5. Editv38 "12,5" with RadioButton2 becomes -12.5. SAL column 2 holds the
// date, column 4 the amount and column 11 the safety figure.
TEST_F(WorksDataWindowTest, OkTakesContractAndStatementsIntoTheRecords)
{
    const bool saved = Show(true, [&](TForm30* form) {
        EXPECT_TRUE(form->PageControl1->isTabVisible(4));
        form->FieldEdit("Editv33")->setText("1000,5");
        form->FieldEdit("Editv38")->setText("12,5");
        form->RadioButton2->setChecked(true);
        StringGrid* sal = form->StringGrid3;
        sal->SetCells(2, 1, "01/03/2024");
        sal->SetCells(4, 1, "1000");
        sal->SetCells(11, 1, "200");
        // Moving to statement 2 keeps statement 1's additions and withholdings.
        form->StringGrid4->SetCells(3, 1, "s");
        form->StringGrid4->SetCells(3, 2, "x");
        // Moving to row 2 stores statement 1's sums before statement 2's are shown; CurrentSalRow
        // follows the row.
        sal->SetCurrentCell(4, 2);
        EXPECT_EQ(form->CurrentSalRow, 2);
        form->BitBtn2n->click();
    });
    EXPECT_TRUE(saved);
    EXPECT_EQ(ContractDeed.Importo, 1000.5);
    EXPECT_EQ(WorksContractData.AuctionVariationPercent, -12.5);
    EXPECT_EQ(SalRecords[1].SGG, 1);
    EXPECT_EQ(SalRecords[1].SAA, 2024);
    EXPECT_EQ(SalRecords[1].TotSAL2, 1000);
    EXPECT_TRUE(SalRecords[1].SommeOk[1]);
    EXPECT_FALSE(SalRecords[1].SommeOk[2]);

    // Shown again: the net amount is computed from the saved figures.
    Show(true, [&](TForm30* form) {
        EXPECT_EQ(form->StringGrid3->Cells(5, 1), "900,00"); // 1000 + (1000 - 200) * -12,5%
        EXPECT_TRUE(form->RadioButton2->isChecked());
        // The percent is shown without its sign, which the checked radio button holds.
        EXPECT_EQ(form->FieldEdit("Editv38")->text(), FormatNumber(PercentCode, true, 12.5));
    });
}

// A double click on the caption opens a rename box. Clearing it hides the caption as "[...]" and
// hides the field. The restore button, answered Yes, brings back the default caption and shows the
// field again.
TEST_F(WorksDataWindowTest, RenamingToEmptyHidesAndDefaultShowsAgain)
{
    Show(true, [&](TForm30* form) {
        QLabel* label = form->FieldLabel("Labeld12");
        DialogHook::QueueModalAction([](QDialog* input) {
            input->findChild<QLineEdit*>("LabeledEdit1")->clear();
            input->accept();
        });
        QTest::mouseDClick(label, Qt::LeftButton);
        EXPECT_EQ(label->text(), "[...]");
        EXPECT_TRUE(form->FieldEdit("Editd12")->isHidden());
        EXPECT_EQ(form->Shown().WorksDataFields.Caption("Labeld12"), "[...]");
        DialogHook::QueueAnswer(AnswerYes);
        form->BitBtn5n->click();
        EXPECT_EQ(label->text(), "P.IVA Impresa");
        EXPECT_FALSE(form->FieldEdit("Editd12")->isHidden());
    });
}

// In weeks the captions change, but Calcola still adds the figures as days. 10/01/2024 + 5 + 2 =
// 17/01/2024. A figure that does not read gives an error and leaves the last date in place.
TEST_F(WorksDataWindowTest, WeeksChangeTheLabelsButCalcolaAddsDays)
{
    Show(true, [&](TForm30* form) {
        form->RadioGroup1->SetItemIndex(1);
        EXPECT_EQ(form->FieldLabel("Labeld66")->text(), "Settimane di proroga");
        EXPECT_EQ(form->FieldLabel("Labeld67")->text(), "Settimane di sospensione");
        form->FieldEdit("Editd64")->setText("10/01/2024");
        form->FieldEdit("Editd66")->setText("5");
        form->FieldEdit("Editd67")->setText("2");
        form->Button1n->click();
        EXPECT_EQ(form->FieldEdit("Editd68")->text(), FormatDate(17, 1, 2024));

        form->FieldEdit("Editd66")->setText("abc");
        form->Button1n->click();
        EXPECT_EQ(DialogHook::Messages().last().text, "Errore: Settimane di proroga errato");
        EXPECT_EQ(form->FieldEdit("Editd68")->text(), FormatDate(17, 1, 2024));
    });
}

// "+" as a SAL date followed by Enter copies the date of the row above. Column 1 of each row shows
// the interval from that row's date to the next row's date. Row 4 therefore gets the text for two
// equal dates, and row 5 gets nothing because row 6 has no date.
TEST_F(WorksDataWindowTest, PlusInTheSalDateCopiesTheRowAboveAndUpdatesIntervals)
{
    Show(true, [&](TForm30* form) {
        StringGrid* sal = form->StringGrid3;
        form->RadioGroup1->SetItemIndex(0);
        form->PageControl1->setCurrentWidget(form->TabSheet[5]);
        sal->SetCells(2, 3, "01/01/2024");
        sal->SetCells(2, 4, "11/01/2024");
        sal->SetCurrentCell(2, 5);
        sal->SetCells(2, 5, "+");
        QTest::keyClick(sal, Qt::Key_Return);
        EXPECT_EQ(sal->Cells(2, 5), "11/01/2024");
        QString same;
        DateDifferenceText("11/01/2024", "11/01/2024", 0, same);
        EXPECT_EQ(sal->Cells(1, 4), same); // rows 4 and 5 now share the date
        EXPECT_FALSE(same.isEmpty());
        EXPECT_EQ(sal->Cells(1, 5), ""); // no date in row 6
    });
}

// Enter in the SAL table goes on to the next cell, so the certificate date typed after the SAL
// date lands in its own column.
TEST_F(WorksDataWindowTest, EnterInTheSalTableMovesToTheNextCell)
{
    Show(true, [&](TForm30* form) {
        StringGrid* sal = form->StringGrid3;
        form->PageControl1->setCurrentWidget(form->TabSheet[5]);
        // Typed key by key through the cell's editor, as the user does.
        const auto type = [sal](const QString& text) {
            QTest::keyClick(sal, text.at(0).toLatin1());
            QLineEdit* editor = sal->InplaceEditor();
            ASSERT_NE(editor, nullptr);
            QTest::keyClicks(editor, text.mid(1));
            QTest::keyClick(editor, Qt::Key_Return);
        };
        sal->SetCurrentCell(2, 1);
        type(QStringLiteral("01/02/2024"));
        // Enter moved right from the date column to the certificate column in the same row.
        EXPECT_EQ(sal->Col(), 3);
        EXPECT_EQ(sal->Row(), 1);
        type(QStringLiteral("15/02/2024"));
        EXPECT_EQ(sal->Cells(2, 1), "01/02/2024");
        EXPECT_EQ(sal->Cells(3, 1), "15/02/2024");
        EXPECT_EQ(sal->Col(), 4);
        // The last column goes on to the first of the next row.
        sal->SetCurrentCell(sal->ColCount() - 1, 1);
        QTest::keyClick(sal, Qt::Key_Return);
        EXPECT_EQ(sal->Row(), 2);
        EXPECT_EQ(sal->Col(), sal->FixedCols());
    });
}

// Types into the cell the cursor is on as a hand does, the first key opening its editor, which stays
// open: the cell holds what the editor shows.
void TypeAtCursorLeavingItOpen(StringGrid* grid, const QString& text)
{
    // The first key opens the editor; ASSERT_NE returns from this void helper when no editor
    // opened.
    QTest::keyClicks(grid, text.left(1));
    QLineEdit* editor = grid->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, text.mid(1));
}

// Tab takes the value typed as Enter takes it and goes on to the next cell, Shift+Tab to the one
// before, so the next value typed lands there and never over the one just entered.
TEST_F(WorksDataWindowTest, TabTakesTheValueAndTheNextTypedLandsInTheNextCell)
{
    const struct
    {
        const char* name;
        int tab;
        int grid;
        int col, row;
        const char* typed;
        const char* taken;
        bool back;
        int nextCol, nextRow;
        const char* typedNext;
    } cases[] = {
        {"a deed's date, then its amount", 2, 1, 2, 1, "31/3/2027", "31/03/2027", false, 3, 1, "1000"},
        {"another date's name, then its date", 3, 2, 1, 1, "Consegna parziale", "Consegna parziale", false, 2, 1,
         "05/04/2027"},
        {"the SAL date, then the certificate's", 5, 3, 2, 1, "31/3/2027", "31/03/2027", false, 3, 1, "05/04/2027"},
        {"a statement's last column, then the next statement", 5, 3, 13, 1, "3", "3", false, 2, 2, "30/06/2027"},
        {"the certificate date, then back to the SAL date", 5, 3, 3, 1, "5/4/2027", "05/04/2027", true, 2, 1,
         "31/03/2027"},
        {"a sum's name, then its amount", 5, 4, 1, 1, "Ritenuta", "Ritenuta", false, 2, 1, "100"},
        {"a custom field, then the next", 6, 5, 1, 1, "Valore uno", "Valore uno", false, 1, 2, "Valore due"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show(true, [&](TForm30* form) {
            // Focus and key events reach the grid only once the window is active.
            QApplication::setActiveWindow(form);
            form->PageControl1->setCurrentWidget(form->TabSheet[c.tab]);
            // Index 0 is unused, so the case's grid number names the grid directly.
            StringGrid* grids[] = {nullptr,           form->StringGrid1, form->StringGrid2,
                                   form->StringGrid3, form->StringGrid4, form->StringGrid5};
            StringGrid* grid = grids[c.grid];
            QLineEdit* editor = TypeInCellLeavingItOpen(grid, c.col, c.row, QString::fromUtf8(c.typed));
            ASSERT_NE(editor, nullptr);
            if (c.back)
                QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
            else
                QTest::keyClick(editor, Qt::Key_Tab);
            EXPECT_EQ(grid->Cells(c.col, c.row), QString::fromUtf8(c.taken));
            EXPECT_EQ(grid->Col(), c.nextCol);
            EXPECT_EQ(grid->Row(), c.nextRow);
            // Focus goes back to the grid itself, so the next key opens that cell's editor.
            EXPECT_TRUE(grid->hasFocus());
            TypeAtCursorLeavingItOpen(grid, QString::fromUtf8(c.typedNext));
            EXPECT_EQ(grid->Cells(c.nextCol, c.nextRow), QString::fromUtf8(c.typedNext));
            EXPECT_EQ(grid->Cells(c.col, c.row), QString::fromUtf8(c.taken));
        });
    }
}

// The issue a user meets: the SAL date typed, Tab, the certificate date typed, OK. The file holds
// both dates where they were typed, and the statement prints to the SAL date.
TEST_F(WorksDataWindowTest, TheSalDateTypedBeforeTabIsSavedAndPrinted)
{
    // Three measurement lines on 10, 20 and 30 March 2027, each 2 parts of 2 at 10, so the SAL
    // report has something to print up to the typed date.
    for (int day = 10; day <= 30; day += 10) {
        MeasurementLine* line = AppendLine(BookLines.Head, BookLines.Tail);
        line->OrderNumber = day / 10;
        line->ItemNumber = day / 10;
        line->Parts = 2;
        line->Quantity = 2;
        line->UnitPrice = 10;
        line->MeasureDate = {uint16_t(day), 3, 2027};
        line->RegisterDate = line->MeasureDate;
        SetLineComment(*line, QStringLiteral("Misura %1").arg(day));
    }
    const bool saved = Show(true, [&](TForm30* form) {
        form->PageControl1->setCurrentWidget(form->TabSheet[5]);
        StringGrid* sal = form->StringGrid3;
        sal->SetCurrentCell(2, 1);
        sal->setFocus();
        TypeAtCursorLeavingItOpen(sal, QStringLiteral("31/03/2027"));
        QTest::keyClick(sal->InplaceEditor(), Qt::Key_Tab);
        TypeAtCursorLeavingItOpen(sal, QStringLiteral("05/04/2027"));
        QTest::keyClick(sal->InplaceEditor(), Qt::Key_Tab);
        // OK is pressed with the mouse while the last editor is still open, as a user would do.
        PressAt(form->BitBtn2n, form->BitBtn2n->rect().center()); // "OK"
    });
    ASSERT_TRUE(saved);
    WorksDataState read;
    ASSERT_TRUE(ReadWorksDataFile(CurrentBookPath, read));
    const TRecSAL& first = read.SalRecords[1];
    // SGG/SMM/SAA take the SAL date typed before the first Tab, and EGG/EMM/EAA take the
    // certificate date typed after it.
    EXPECT_EQ((std::array<int, 3>{first.SGG, first.SMM, first.SAA}), (std::array<int, 3>{31, 3, 2027}));
    EXPECT_EQ((std::array<int, 3>{first.EGG, first.EMM, first.EAA}), (std::array<int, 3>{5, 4, 2027}));
    // Statement 2 gets no date from the second Tab.
    EXPECT_EQ(read.SalRecords[2].SGG, 0);

    // The report type is set as a global before the default settings are made, and
    // CurrentSalNumber selects statement 1 for the run.
    ReportType = 31; // "Stato Avanzamento Lavori"
    SetDefaultReportSettings();
    CurrentSalNumber = 1;
    AccountingReportRun run(31, ReportSettings, CurrentAccountingReportContext(false), CurrentAccountingReportSource());
    run.Build();
    ASSERT_GE(run.PageCount(), 1);
    RecordingCanvas canvas(794, 1123);
    run.Engine().DrawAccountingPage(canvas, 1);
    const QString printed = canvas.Texts().join(QLatin1Char('\n'));
    // The statement prints to the SAL date; the certificate date must not appear on its page.
    EXPECT_TRUE(printed.contains(QStringLiteral("A TUTTO IL 31/03/2027"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("05/04/2027"))) << printed.toStdString();
}

// With tab 4 shown, the clear button, answered Yes, empties that tab's fields only. It also sets
// its radio group to item 1, and a field on another tab keeps its text.
TEST_F(WorksDataWindowTest, ClearOnlyTheShownTab)
{
    Show(true, [&](TForm30* form) {
        form->FieldEdit("Editd02")->setText("uno");
        form->FieldEdit("Editd80")->setText("due");
        form->PageControl1->setCurrentWidget(form->TabSheet[4]);
        DialogHook::QueueAnswer(AnswerYes);
        form->BitBtn6nx->click();
        EXPECT_EQ(form->FieldEdit("Editd80")->text(), "");
        EXPECT_EQ(form->FieldEdit("Editd02")->text(), "uno");
        EXPECT_EQ(form->RadioGroup2->ItemIndex(), 1);
    });
}

// Saving the configuration stores the window's fields, captions, memos, check boxes and radio
// group in a file. Loading it puts them back, but the SAL grid is not part of it, so the 77 typed
// after the save stays.
TEST_F(WorksDataWindowTest, ConfigurationRoundTripLeavesStatementsAlone)
{
    const QString path = programFolder.FilePath("Ente.~09");
    Show(true, [&](TForm30* form) {
        form->FieldEdit("Editd02")->setText("Aggiudicazione 5");
        form->FieldEdit("Editv96")->setText("5,00");
        form->FieldLabel("Labeld86")->setText("RUP");
        form->FieldMemo("Memod18")->setPlainText("Lavori\nsu due righe");
        form->CheckBox[5]->setChecked(true);
        form->RadioGroup1->SetItemIndex(2);
        form->SaveWorksDataConfiguration(path);

        form->FieldEdit("Editd02")->clear();
        form->FieldMemo("Memod18")->clear();
        form->CheckBox[5]->setChecked(false);
        form->StringGrid3->SetCells(4, 1, "77");
        form->LoadWorksDataConfiguration(path);
        EXPECT_EQ(form->FieldEdit("Editd02")->text(), "Aggiudicazione 5");
        EXPECT_EQ(form->FieldEdit("Editv96")->text(), "5,00");
        EXPECT_EQ(form->FieldLabel("Labeld86")->text(), "RUP");
        EXPECT_EQ(form->FieldMemo("Memod18")->toPlainText(), "Lavori\nsu due righe");
        EXPECT_TRUE(form->CheckBox[5]->isChecked());
        EXPECT_EQ(form->RadioGroup1->ItemIndex(), 2);
        EXPECT_EQ(form->StringGrid3->Cells(4, 1), "77");
        // A cancelled chooser does nothing.
        form->JvXPButton6->click();
        EXPECT_EQ(form->FieldEdit("Editd02")->text(), "Aggiudicazione 5");
    });
    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(path, lines));
    // The file starts with "1", and the first field's text is at index 3.
    EXPECT_EQ(lines[0], "1");
    EXPECT_EQ(lines[3], "Aggiudicazione 5");
    // Index 3 + 61 + 3 + 61 + 4 + 120 = 252 must hold this fixed string.
    EXPECT_EQ(lines[3 + 61 + 3 + 61 + 4 + 120], "ScNfilVx9Ukj");
}

// Each calculator button runs modally through the dialog hook and adds one message. The panel the
// window hides meanwhile is shown again.
TEST_F(WorksDataWindowTest, CalculatorsRunModallyAndThePanelComesBack)
{
    Show(true, [&](TForm30* form) {
        const qsizetype before = DialogHook::Messages().size();
        form->SpeedButton1n->click();
        form->SpeedButton2n->click();
        EXPECT_EQ(DialogHook::Messages().size(), before + 2);
        EXPECT_FALSE(form->Panel1n->isHidden());
    });
}

TEST_F(WorksDataWindowTest, FailedSaveKeepsTheWindowOpen)
{
    bool open = false;
    const bool saved = Show(true, [&](TForm30* form) {
        form->FieldEdit("Editd02")->setText("non perso");
        // The simulated failure after 10 bytes makes OK's save fail. It is cleared before the
        // action ends, so the closing steps do not also fail.
        SetAtomicSaveFailureAfterBytes(10);
        form->BitBtn2n->click();
        SetAtomicSaveFailureAfterBytes(-1);
        // After the failed save the window is still open with the typed text, and ShowWorksData
        // then reports nothing saved.
        open = form->isVisible();
        EXPECT_EQ(form->FieldEdit("Editd02")->text(), "non perso");
    });
    EXPECT_FALSE(saved);
    EXPECT_TRUE(open);
    EXPECT_EQ(DialogHook::Messages().last().kind, "error");
}

// Handed a document that is not the current book, with a state of the caller's, the window reads,
// shows and writes that document's data with the amount code it was given.
TEST_F(WorksDataWindowTest, AnotherDocumentIsEditedInTheGivenStateWithTheGivenCode)
{
    const QString other = programFolder.FilePath("Altro");
    WorksDataState otherData;
    DefaultWorksData(otherData);
    otherData.ContractDeed.Importo = 1234.56;
    otherData.WorksDataFields.Values["Editd11"] = "Impresa Altra";
    ASSERT_TRUE(WriteWorksDataFile(other, otherData));
    // The caller's state is reset after the write, so what the window shows can only come from the
    // document's file.
    DefaultWorksData(otherData);
    DefaultWorksData();
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm30*>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Dati " + DisplayPath(other));
        EXPECT_EQ(form->FieldEdit("Editd11")->text(), "Impresa Altra");
        // With amount code 1 the contract amount 1234.56 shows as 1235, in whole units.
        EXPECT_EQ(form->FieldEdit("Editv33")->text(), FormatNumber(1, true, 1235)); // whole units
        form->FieldEdit("Editd13")->setText("Mario Verdi");
        form->BitBtn2n->click();
    });
    // The arguments are the document, the caller's state, the amount code and whether all tabs
    // show.
    EXPECT_TRUE(ShowWorksData(other, &otherData, 1, true));
    // The window works in the caller's state object itself and not in a copy.
    EXPECT_EQ(&WorksDataForm()->Data(), &otherData);
    EXPECT_EQ(otherData.WorksDataFields.Value("Editd13"), "Mario Verdi");
    WorksDataState written;
    ASSERT_TRUE(ReadWorksDataFile(other, written));
    EXPECT_EQ(written.ContractDeed.Importo, 1234.56); // shown in whole units, left alone: kept whole
    EXPECT_EQ(written.WorksDataFields.Value("Editd13"), "Mario Verdi");
    // The current book: neither its data nor its file touched.
    EXPECT_EQ(WorksDataFields.Value("Editd11"), "");
    EXPECT_EQ(ContractDeed.Importo, 0);
    EXPECT_FALSE(QFile::exists(programFolder.FilePath("Libro.L6t")));
}

// With no bill path, OK closes the window and reports success. The edits stay in the window's
// state, and no file is written.
TEST_F(WorksDataWindowTest, OkWithoutADocumentClosesAndKeepsTheData)
{
    CurrentBillPath.clear();
    bool open = true;
    const bool saved = Show(false, [&](TForm30* form) {
        form->FieldEdit("Editd11")->setText("Impresa Bianchi");
        form->BitBtn2n->click();
        open = form->isVisible();
    });
    EXPECT_FALSE(open);
    EXPECT_TRUE(saved);
    EXPECT_EQ(WorksDataForm()->Data().WorksDataFields.Value("Editd11"), "Impresa Bianchi");
    EXPECT_EQ(WorksDataFields.Value("Editd11"), ""); // not the open book's
    EXPECT_EQ(CurrentBookPath, programFolder.FilePath("Libro"));
    EXPECT_FALSE(QFile::exists(programFolder.FilePath("Libro.L6t")));
}

// The other book is written through the globals with the book path swapped for a moment. "Copia
// da" then fills the window from it, the contract's NumRep included, without changing the current
// book path. OK writes the current book's file.
TEST_F(WorksDataWindowTest, CopyFromAnotherBook)
{
    const QString other = programFolder.FilePath("Altro");
    CurrentBookPath = other;
    DefaultWorksData();
    WorksDataFields.Values["Editd13"] = "Mario Verdi";
    ContractDeed.NumRep = "99";
    ASSERT_TRUE(WriteWorksDataFile());
    CurrentBookPath = programFolder.FilePath("Libro");
    Show(true, [&](TForm30* form) {
        DialogHook::QueueFileName(other + ".L6d");
        form->BitBtn4n->click();
        EXPECT_EQ(form->FieldEdit("Editd13")->text(), "Mario Verdi");
        EXPECT_EQ(form->FieldEdit("Editv31")->text(), "99");
        EXPECT_EQ(CurrentBookPath, programFolder.FilePath("Libro"));
        form->BitBtn2n->click();
    });
    EXPECT_TRUE(QFile::exists(programFolder.FilePath("Libro.L6t")));
}

// Statement 5 is selected, so its sums are on screen when "Copia da" runs. The copied book's sums
// for statement 5, not the ones shown before the copy, must reach the globals and the file.
TEST_F(WorksDataWindowTest, CopyFromKeepsTheOtherBooksSumsOfTheSelectedStatement)
{
    const QString other = programFolder.FilePath("Altro");
    CurrentBookPath = other;
    DefaultWorksData();
    SalRecords[5].DescSommeRit[1] = "Altro libro";
    ASSERT_TRUE(WriteWorksDataFile());
    CurrentBookPath = programFolder.FilePath("Libro");
    EXPECT_TRUE(Show(true, [&](TForm30* form) {
        form->StringGrid3->SetCurrentCell(4, 5); // statement 5 selected: its sums shown
        ASSERT_EQ(form->CurrentSalRow, 5);
        DialogHook::QueueFileName(other + ".L6d");
        form->BitBtn4n->click();
        form->BitBtn2n->click();
    }));
    EXPECT_EQ(SalRecords[5].DescSommeRit[1], "Altro libro");
    WorksDataState written;
    ASSERT_TRUE(ReadWorksDataFile(CurrentBookPath, written));
    EXPECT_EQ(written.SalRecords[5].DescSommeRit[1], "Altro libro");
}

// "Annulla" and Escape leave the works data the program holds (which the certificate, the covers
// and the reports read) as the file has them: nothing typed, nothing "Copia da" brought, reaches
// them, and the file is untouched.
TEST_F(WorksDataWindowTest, WhatTheUserCancelledNeverReachesTheProgramsData)
{
    const QString ponte = programFolder.FilePath("Ponte");
    WorksDataState other;
    DefaultWorksData(other);
    other.WorksDataFields.Values["Editd11"] = "Ponte SpA";
    other.SalRecords[2].TotSAL2 = 5000;
    ASSERT_TRUE(WriteWorksDataFile(ponte, other));
    WorksDataState own;
    DefaultWorksData(own);
    own.WorksDataFields.Values["Editd11"] = "Impresa Bianchi";
    ASSERT_TRUE(WriteWorksDataFile(CurrentBookPath, own));
    // The file's bytes before the window opens, so both rounds can show it untouched.
    const QByteArray file = ReadWholeFile(WorksDataFilePath(CurrentBookPath));
    // Presses the field to focus it, then selects all, so the typed text replaces the old text.
    const auto type = [](QLineEdit* edit, const QString& text) {
        PressAt(edit, edit->rect().center());
        edit->selectAll();
        QTest::keyClicks(edit, text);
    };
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "Annulla");
        // The globals are reset each round; opening the book's window loads them from the file,
        // and the checks after closing compare against that file.
        DefaultWorksData();
        bool closed = false;
        const bool saved = Show(true, [&](TForm30* form) {
            type(form->FieldEdit("Editd11"), "Impresa Rossi");
            type(form->FieldEdit("Editd13"), "Mario Verdi");
            DialogHook::QueueFileName(ponte + ".L6d");
            PressAt(form->BitBtn4n, form->BitBtn4n->rect().center()); // "Copia da"
            EXPECT_EQ(form->FieldEdit("Editd11")->text(), "Ponte SpA");
            // The copied 5000 of statement 2 shows in the SAL grid, but after cancelling statement
            // 2 must still hold 0.
            EXPECT_EQ(form->StringGrid3->Cells(4, 2), FormatNumber(12, true, 5000));
            type(form->FieldEdit("Editd02"), "Prot. 9");
            if (escape)
                QTest::keyClick(form->FieldEdit("Editd02"), Qt::Key_Escape);
            else
                PressAt(form->BitBtn3n, form->BitBtn3n->rect().center());
            closed = !form->isVisible();
        });
        EXPECT_FALSE(saved);
        EXPECT_TRUE(closed);
        EXPECT_EQ(WorksDataFields.Value("Editd11"), "Impresa Bianchi");
        EXPECT_EQ(WorksDataFields.Value("Editd13"), "");
        EXPECT_EQ(WorksDataFields.Value("Editd02"), "");
        EXPECT_EQ(SalRecords[2].TotSAL2, 0);
        EXPECT_EQ(ReadWholeFile(WorksDataFilePath(CurrentBookPath)), file);
    }
    // Shown again, the window shows the file.
    Show(true, [](TForm30* form) { EXPECT_EQ(form->FieldEdit("Editd11")->text(), "Impresa Bianchi"); });
}

// A figure typed into a field and left however the hand leaves it is taken as Enter takes it: the
// new completion date follows the extension and the suspension on the screen and in the file, and
// the statements' nets follow the auction variation.
TEST_F(WorksDataWindowTest, AFieldLeftAnyWayIsTakenAsEnterTakesIt)
{
    // Each case is tried with each way of leaving the field. For a date, 15/01/2024 plus 10 days
    // of suspension gives 25/01/2024, and plus 5 days of extension gives 20/01/2024. For Editv38
    // "10", statement 1's net is 1000 + (1000 - 100) × 10% = 1090, shown as "1.090,00".
    enum class Leaving { Enter, Tab, PressOnAnotherField, PressOnOk };
    const char* const leavingNames[] = {"Enter", "Tab", "a press on another field", "a press on OK"};
    const struct
    {
        const char* field;
        int tab;
        const char* typed;
        const char* shownField; // the field that shows what was worked out
        const char* shown;
        const char* saved; // the file's value of shownField; null: not saved
    } cases[] = {
        {"Editd67", 3, "10", "Editd68", "25/01/2024", "25/01/2024"},
        {"Editd66", 3, "5", "Editd68", "20/01/2024", "20/01/2024"},
        {"Editv38", 2, "10", nullptr, "1.090,00", nullptr}, // the net of statement 1
    };
    SpaceThousandsSeparator = false;
    for (const auto& c : cases) {
        for (Leaving how : {Leaving::Enter, Leaving::Tab, Leaving::PressOnAnotherField, Leaving::PressOnOk}) {
            SCOPED_TRACE(std::string(c.field) + " left by " + leavingNames[int(how)]);
            DialogHook::ClearMessages();
            WorksDataState data;
            DefaultWorksData(data);
            data.WorksDataFields.Values["Editd64"] = "15/01/2024";
            data.WorksDataFields.Values["Editd68"] = "15/01/2024";
            data.SalRecords[1].SGG = 1, data.SalRecords[1].SMM = 3, data.SalRecords[1].SAA = 2024;
            data.SalRecords[1].TotSAL2 = 1000;
            data.SalRecords[1].TotSic2 = 100;
            ASSERT_TRUE(WriteWorksDataFile(CurrentBookPath, data));
            QString shown;
            const bool saved = Show(true, [&](TForm30* form) {
                form->PageControl1->setCurrentWidget(form->TabSheet[c.tab]);
                QLineEdit* edit = form->FieldEdit(c.field);
                PressAt(edit, edit->rect().center());
                edit->selectAll();
                QTest::keyClicks(edit, c.typed);
                switch (how) {
                case Leaving::Enter:
                    QTest::keyClick(edit, Qt::Key_Return);
                    break;
                case Leaving::Tab:
                    QTest::keyClick(edit, Qt::Key_Tab);
                    break;
                case Leaving::PressOnAnotherField: {
                    // Each tab offers a different field to press: Editd61 on tab 3 and Editv31 on
                    // tab 2.
                    QLineEdit* other = form->FieldEdit(c.tab == 3 ? "Editd61" : "Editv31");
                    PressAt(other, other->rect().center());
                    break;
                }
                case Leaving::PressOnOk:
                    break;
                }
                shown = c.shownField ? form->FieldEdit(c.shownField)->text() : form->StringGrid3->Cells(5, 1);
                PressAt(form->BitBtn2n, form->BitBtn2n->rect().center()); // "OK"
            });
            EXPECT_TRUE(saved);
            // When OK is the leaving press, nothing has left the field yet when the text is read,
            // so only the saved value is checked.
            if (how != Leaving::PressOnOk) {
                EXPECT_EQ(shown, QString::fromLatin1(c.shown));
            }
            if (c.saved) {
                WorksDataState read;
                ASSERT_TRUE(ReadWorksDataFile(CurrentBookPath, read));
                EXPECT_EQ(read.WorksDataFields.Value(c.shownField), QString::fromLatin1(c.saved));
            }
            EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join('|').toStdString();
        }
    }
}

// The new completion date follows whichever of its figures is typed last, in either order and
// however each field is left: a completion date not typed yet is no error while the days are typed,
// and the date typed afterwards gives the new date, on the screen and in the file.
TEST_F(WorksDataWindowTest, TheNewCompletionDateFollowsWhicheverFigureIsTypedLast)
{
    // The new completion date is worked out again each time a figure is taken: 31/05/2027 + 10 =
    // 10/06/2027, + 5 + 10 = 15/06/2027, and 01/07/2027 + 10 = 11/07/2027. With no completion date
    // typed it stays empty, without any message.
    enum class Leaving { Enter, Tab, PressOnAnotherField };
    const char* const leavingNames[] = {"Enter", "Tab", "a press on another field"};
    struct Typed
    {
        const char* field;
        const char* text;
    };
    const struct
    {
        const char* name;
        std::vector<Typed> typed;
        const char* newDate; // "Nuova data di ultimazione", shown and saved
    } cases[] = {
        {"the suspension, then the completion date", {{"Editd67", "10"}, {"Editd64", "31/05/2027"}}, "10/06/2027"},
        {"the completion date, then the suspension", {{"Editd64", "31/05/2027"}, {"Editd67", "10"}}, "10/06/2027"},
        {"the extension and the suspension, then the completion date",
         {{"Editd66", "5"}, {"Editd67", "10"}, {"Editd64", "31/05/2027"}},
         "15/06/2027"},
        {"a completion date typed again after the days",
         {{"Editd64", "31/05/2027"}, {"Editd67", "10"}, {"Editd64", "01/07/2027"}},
         "11/07/2027"},
        {"the suspension alone", {{"Editd67", "10"}}, ""},
    };
    for (const auto& c : cases) {
        for (Leaving how : {Leaving::Enter, Leaving::Tab, Leaving::PressOnAnotherField}) {
            SCOPED_TRACE(std::string(c.name) + ", each left by " + leavingNames[int(how)]);
            DialogHook::ClearMessages();
            WorksDataState data;
            DefaultWorksData(data);
            ASSERT_TRUE(WriteWorksDataFile(CurrentBookPath, data));
            QString shown;
            const bool saved = Show(true, [&](TForm30* form) {
                // The window must be active before the press, or the field would not take focus.
                QApplication::setActiveWindow(form);
                ASSERT_TRUE(QTest::qWaitForWindowActive(form));
                form->PageControl1->setCurrentWidget(form->TabSheet[3]);
                for (const Typed& t : c.typed) {
                    QLineEdit* edit = form->FieldEdit(t.field);
                    PressAt(edit, edit->rect().center());
                    ASSERT_TRUE(edit->hasFocus());
                    edit->selectAll();
                    QTest::keyClicks(edit, t.text);
                    if (how == Leaving::Enter) {
                        QTest::keyClick(edit, Qt::Key_Return);
                    } else if (how == Leaving::Tab) {
                        QTest::keyClick(edit, Qt::Key_Tab);
                    } else {
                        QLineEdit* other = form->FieldEdit("Editd61");
                        PressAt(other, other->rect().center());
                    }
                }
                shown = form->FieldEdit("Editd68")->text();
                PressAt(form->BitBtn2n, form->BitBtn2n->rect().center()); // "OK"
            });
            EXPECT_TRUE(saved);
            EXPECT_EQ(shown, QString::fromLatin1(c.newDate));
            WorksDataState read;
            ASSERT_TRUE(ReadWorksDataFile(CurrentBookPath, read));
            EXPECT_EQ(read.WorksDataFields.Value("Editd68"), QString::fromLatin1(c.newDate));
            // The suspension is saved as typed even when it gave no new date.
            EXPECT_EQ(read.WorksDataFields.Value("Editd67"), "10");
            EXPECT_TRUE(DialogHook::Messages().isEmpty()) << DialogHook::MessageTexts().join('|').toStdString();
        }
    }
}

// "Annulla" cancels whatever field it is pressed from: the field is not taken, nothing is told, and
// neither the file nor the program's data change. "Calcola", asked for, still tells a missing date.
TEST_F(WorksDataWindowTest, AnnullaCancelsWhateverFieldItIsPressedFrom)
{
    // Each case types a figure that Enter would refuse or could not work out, then presses
    // "Annulla" from that field. The last case uses an open grid cell. No message may appear, and
    // the file and globals keep what the file held.
    WorksDataState data;
    DefaultWorksData(data);
    data.WorksDataFields.Values["Editd11"] = "Impresa Bianchi";
    ASSERT_TRUE(WriteWorksDataFile(CurrentBookPath, data));
    const QByteArray file = ReadWholeFile(WorksDataFilePath(CurrentBookPath));
    const struct
    {
        const char* field; // null: the date of the first other date, its cell left open
        const char* typed;
    } cases[] = {
        {"Editd67", "10"},         // the suspension, no completion date
        {"Editd66", "abc"},        // an extension that does not read
        {"Editd64", "32/13/2027"}, // a completion date that is no date
        {nullptr, "32/13/2027"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field ? c.field : "StringGrid2");
        // The globals are reloaded from the file each round, so the check after closing compares
        // against it.
        DefaultWorksData();
        ASSERT_TRUE(ReadWorksDataFile(CurrentBookPath));
        DialogHook::ClearMessages();
        bool closed = false;
        QStringList told;
        const bool saved = Show(true, [&](TForm30* form) {
            QApplication::setActiveWindow(form);
            ASSERT_TRUE(QTest::qWaitForWindowActive(form));
            form->PageControl1->setCurrentWidget(form->TabSheet[3]);
            if (c.field) {
                QLineEdit* edit = form->FieldEdit(c.field);
                PressAt(edit, edit->rect().center());
                ASSERT_TRUE(edit->hasFocus());
                edit->selectAll();
                QTest::keyClicks(edit, c.typed);
            } else {
                ASSERT_NE(TypeInCellLeavingItOpen(form->StringGrid2, 2, 1, c.typed), nullptr);
            }
            PressAt(form->BitBtn3n, form->BitBtn3n->rect().center()); // "Annulla"
            closed = !form->isVisible();
            told = DialogHook::MessageTexts();
        });
        EXPECT_FALSE(saved);
        EXPECT_TRUE(closed);
        EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();
        EXPECT_EQ(ReadWholeFile(WorksDataFilePath(CurrentBookPath)), file);
        EXPECT_EQ(WorksDataFields.Value("Editd11"), "Impresa Bianchi");
        if (c.field) {
            EXPECT_EQ(WorksDataFields.Value(c.field), "");
        } else {
            EXPECT_EQ(WorksDataFields.OtherDates.Cells(2, 1), "");
        }
    }
    // Run after the cases: with a suspension but no completion date, an explicit "Calcola" still
    // gives the missing-date error.
    DialogHook::ClearMessages();
    Show(true, [](TForm30* form) {
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        form->PageControl1->setCurrentWidget(form->TabSheet[3]);
        QLineEdit* edit = form->FieldEdit("Editd67");
        PressAt(edit, edit->rect().center());
        QTest::keyClicks(edit, "10");
        PressAt(form->Button1n, form->Button1n->rect().center()); // "Calcola"
    });
    EXPECT_EQ(MessagesShown("error"), QStringList{"Errore: Data Ultimazione errata"});
}

// The net of a statement follows its gross and safety figures however their cell is left.
TEST_F(WorksDataWindowTest, TheNetOfAStatementFollowsItsFiguresHoweverTheCellIsLeft)
{
    // A -10% variation on 1000 shows a net of 900,00. After typing 2000, the net must become 2000
    // + 2000 × -10% = 1800, "1.800,00", for every way of leaving the cell the helper knows.
    SpaceThousandsSeparator = false;
    for (CellLeaving how : EveryCellLeaving) {
        if (how == CellLeaving::ByTheCommand)
            continue; // OK does not show the net
        SCOPED_TRACE(std::string("left by ") + CellLeavingName(how));
        WorksDataState data;
        DefaultWorksData(data);
        data.WorksContractData.AuctionVariationPercent = -10;
        data.SalRecords[1].TotSAL2 = 1000;
        ASSERT_TRUE(WriteWorksDataFile(CurrentBookPath, data));
        QString net;
        Show(true, [&](TForm30* form) {
            form->PageControl1->setCurrentWidget(form->TabSheet[5]);
            ASSERT_EQ(form->StringGrid3->Cells(5, 1), "900,00");
            TypeInCellAndLeave(form->StringGrid3, 4, 1, "2000", how, 3,
                               form->findChild<QLabel*>(QStringLiteral("Label31")));
            net = form->StringGrid3->Cells(5, 1);
        });
        EXPECT_EQ(net, "1.800,00");
    }
}

// A figure typed into the SAL table or its sums and left however the hand leaves it is what Enter
// makes of it, on the screen and in the saved data: "+" takes the figure above, a formula its result.
TEST_F(WorksDataWindowTest, AFigureLeftWithoutEnterIsShownAndSavedAsWithEnter)
{
    SpaceThousandsSeparator = false;
    const struct
    {
        const char* name;
        // Each case types into row 2, or into the sums shown for statement 1. "+" copies the
        // figure above: 1000, 50, or the date 01/03/2024, which the saved lambda encodes as
        // 1×10000 + 3×100 + 24 = 10324. The formula 2*25 gives 50. The text shown and the value
        // saved must match what Enter gives.
        bool sums; // the statement's sums (StringGrid4) rather than the SAL table
        int col;
        const char* typed;
        const char* shown;
        std::function<double(const TRecSAL&)> saved;
        double expected;
    } cases[] = {
        {"\"+\" into row 2's SAL amount", false, 4, "+", "1.000,00", [](const TRecSAL& s) { return s.TotSAL2; }, 1000},
        {"a formula into row 2's safety", false, 11, "2*25", "50,00", [](const TRecSAL& s) { return s.TotSic2; }, 50},
        {"\"+\" into the second sum's amount", true, 2, "+", "50,00", [](const TRecSAL& s) { return s.SommeRit[2]; },
         50},
        {"\"+\" into row 2's SAL date", false, 2, "+", "01/03/2024",
         [](const TRecSAL& s) { return s.SGG * 10000.0 + s.SMM * 100 + s.SAA % 100; }, 10324},
    };
    for (const auto& c : cases) {
        for (CellLeaving how : EveryCellLeaving) {
            SCOPED_TRACE(std::string(c.name) + ", left by " + CellLeavingName(how));
            DialogHook::ClearMessages();
            WorksDataState data;
            DefaultWorksData(data);
            TRecSAL& first = data.SalRecords[1];
            first.SGG = 1, first.SMM = 3, first.SAA = 2024;
            first.TotSAL2 = 1000;
            first.TotSic2 = 10;
            first.DescSommeRit[1] = QStringLiteral("Anticipazione");
            first.SommeRit[1] = 50;
            ASSERT_TRUE(WriteWorksDataFile(CurrentBookPath, data));
            QString shown;
            const bool saved = Show(true, [&](TForm30* form) {
                form->PageControl1->setCurrentWidget(form->TabSheet[5]);
                StringGrid* grid = c.sums ? form->StringGrid4 : form->StringGrid3;
                const int row = 2;
                if (c.sums) {
                    // The sums grid shows statement 1, so the sum case reads back SalRecords[1];
                    // the SAL cases read row 2's statement.
                    ASSERT_EQ(form->CurrentSalRow, 1);
                }
                TypeInCellAndLeave(grid, c.col, row, QString::fromLatin1(c.typed), how, 3,
                                   form->findChild<QLabel*>(QStringLiteral("Label31")));
                // When the command itself leaves the cell, the window is not read before OK, so
                // only the saved value is checked.
                if (how != CellLeaving::ByTheCommand)
                    shown = grid->Cells(c.col, row);
                PressAt(form->BitBtn2n, form->BitBtn2n->rect().center()); // "OK"
            });
            EXPECT_TRUE(saved);
            if (how != CellLeaving::ByTheCommand) {
                EXPECT_EQ(shown, QString::fromLatin1(c.shown));
            }
            WorksDataState read;
            ASSERT_TRUE(ReadWorksDataFile(CurrentBookPath, read));
            EXPECT_EQ(c.saved(read.SalRecords[c.sums ? 1 : 2]), c.expected);
            EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join('|').toStdString();
        }
    }
}

// The window shows the book's figures rounded by their codes and takes back only what was edited:
// "OK" after the cursor has passed through the figures (the contract's fields, a field kept as text,
// the SAL rows whose sums are shown and stored again) leaves the file byte for byte; a figure typed
// over is the figure typed, and the others keep their decimals beside it.
TEST_F(WorksDataWindowTest, FiguresLeftAloneGoBackWhole)
{
    SpaceThousandsSeparator = false;
    WorksDataState data;
    DefaultWorksData(data);
    // Every figure has more decimals than the window shows, so a figure rounded on screen and
    // stored back would change the file.
    data.WorksContractData.AdvancePayment = 1234.567;
    data.WorksContractData.CertificateRoundingStep = 0.125;
    data.WorksContractData.AuctionVariationPercent = -12.345;
    data.WorksContractData.VatPercent = 22.125;
    data.ContractDeed.Importo = 250000.004;
    data.SubmissionDeeds[1].Importo = 5000.555;
    data.WorksDataFields.Values["Editd40"] = "1234,5678";
    // The headings of the other dates, as every save of the window writes them.
    data.WorksDataFields.OtherDates.SetCells(1, 0, "Descrizione");
    data.WorksDataFields.OtherDates.SetCells(2, 0, "Data");
    TRecSAL& first = data.SalRecords[1];
    first.TotSAL2 = 1000.004;
    first.TOTCPG = 900.006;
    first.RITGAR = 4.5005;
    first.TotSic2 = 10.001;
    first.PercMan = 23.456;
    first.PercManImpr = 1.234;
    first.SommeRit[1] = 12.345;
    data.SalRecords[2].SommeRit[1] = 7.777;
    ASSERT_TRUE(WriteWorksDataFile(CurrentBookPath, data));
    const QByteArray file = ReadWholeFile(WorksDataFilePath(CurrentBookPath));
    // A click into the field and a Tab, the way a cursor passes through without typing.
    const auto passThrough = [](QLineEdit* edit) {
        PressAt(edit, edit->rect().center());
        QTest::keyClick(edit, Qt::Key_Tab);
    };

    EXPECT_TRUE(Show(true, [&](TForm30* form) {
        form->PageControl1->setCurrentWidget(form->TabSheet[2]);
        // The contract amount 250000.004 shows as "250.000,00", yet it must go back unchanged.
        EXPECT_EQ(form->FieldEdit("Editv33")->text(), "250.000,00");
        for (const char* name : {"Editv33", "Editv38", "Editv39", "Editd40", "Editv42b"})
            passThrough(form->FieldEdit(name));
        EXPECT_EQ(form->FieldEdit("Editd40")->text(), "1234,5678");
        form->PageControl1->setCurrentWidget(form->TabSheet[5]);
        EXPECT_EQ(form->StringGrid3->Cells(4, 1), "1.000,00");
        // Selecting statement 2 and then statement 1 shows and stores each one's sums, 7.777 as
        // "7,78" and 12.345 as "12,35". The file must still hold the full figures.
        PressCell(form->StringGrid3, 4, 2);
        EXPECT_EQ(form->StringGrid4->Cells(2, 1), "7,78");
        PressCell(form->StringGrid3, 4, 1);
        EXPECT_EQ(form->StringGrid4->Cells(2, 1), "12,35");
        PressAt(form->BitBtn2n, form->BitBtn2n->rect().center()); // "OK"
    }));
    EXPECT_EQ(FirstDifference(ReadWholeFile(WorksDataFilePath(CurrentBookPath)), file), "");
    EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join('|').toStdString();

    EXPECT_TRUE(Show(true, [&](TForm30* form) {
        form->PageControl1->setCurrentWidget(form->TabSheet[2]);
        // Only AdvancePayment and statement 1's safety are typed over. They come back as 1234.57
        // and 10, while the figures beside them keep all their decimals.
        TypeOver(form->FieldEdit("Editv42b"), QStringLiteral("1234,57"));
        QTest::keyClick(form->FieldEdit("Editv42b"), Qt::Key_Return);
        form->PageControl1->setCurrentWidget(form->TabSheet[5]);
        TypeInCell(form->StringGrid3, 11, 1, QStringLiteral("10"));
        PressAt(form->BitBtn2n, form->BitBtn2n->rect().center()); // "OK"
    }));
    WorksDataState read;
    ASSERT_TRUE(ReadWorksDataFile(CurrentBookPath, read));
    EXPECT_EQ(read.WorksContractData.AdvancePayment, 1234.57);
    EXPECT_EQ(read.SalRecords[1].TotSic2, 10);
    EXPECT_EQ(read.WorksContractData.CertificateRoundingStep, 0.125);
    EXPECT_EQ(read.ContractDeed.Importo, 250000.004);
    EXPECT_EQ(read.SalRecords[1].TotSAL2, 1000.004);
    EXPECT_EQ(read.SalRecords[1].SommeRit[1], 12.345);
}

} // namespace
