/*
 * Tests the work-order window TFormBuonoLav by driving it through EditWorkOrder. Each test queues
 * a DialogHook modal action that runs while the window is modal; the action types into grids,
 * presses buttons and closes the window. The test then reads the day's lines back with
 * ParseWorkOrder. Answers to questions and nested dialogs are queued before the press that raises
 * them. The fixtures build an economy book in the program folder with standard working hours. The
 * article-search fixture also sets up a price list and frees the picker and card forms after each
 * test.
 */
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/textwindows.h"
#include "economy/stafflist.h"
#include "economy/workorderwindow.h"
#include "platform/atomicsave.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "reports/reportdialogs.h"
#include "support/leavingcell.h"
#include "support/dialogs.h"
#include "support/gridtyping.h"
#include "support/programfolder.h"
#include "support/qtprint.h"
#include "support/tools.h"

#include "economy/economyprintsettingsbox.h"
#include "pricelist/articlecard.h"
#include "pricelist/articlepicker.h"
#include "tests/economy/economystate.h"
#include "tests/pricelist/pricelistfixture.h"
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class WorkOrderWindowTest : public ProgramFolderTest
{
protected:
    // The state is reset first, then the book is made in the test's program folder, then the
    // working hours are set.
    void SetUp() override
    {
        ResetEconomyTestState();
        SetUpEconomyBook(book, programFolder.Path() + "Ponte");
        UseStandardWorkingHours();
    }
    // Releases the form EditWorkOrder built, so each test starts with a new window.
    void TearDown() override { FreeWorkOrderForm(); }
    LineDocument book{false}; // not the program's current book, which stays blank

    // Writes the cell directly, then presses Return on it, so the window's Return handling
    // (moving, capitalising, posting hours) runs as if the text had been typed.
    static void Enter(StringGrid* grid, int col, int row, const QString& text)
    {
        grid->Data().SetCells(col, row, text);
        grid->SetRow(row);
        grid->SetCol(col);
        QTest::keyClick(grid, Qt::Key_Return);
    }
    // One priced row per kind, at 25, 30 and 40; the tests' expected labour amounts come from
    // these.
    static QStringList DayWithLabour()
    {
        WorkOrder order = TwoDecimalOrder();
        order.Labour[0].SetCells(1, 1, "OP.ORD");
        order.Labour[0].SetCells(5, 1, "25,00");
        order.Labour[1].SetCells(1, 1, "OP.STR");
        order.Labour[1].SetCells(5, 1, "30,00");
        order.Labour[2].SetCells(1, 1, "OP.FES");
        order.Labour[2].SetCells(5, 1, "40,00");
        return SerializeWorkOrder(order);
    }
};

TEST_F(WorkOrderWindowTest, TypedWorkersPostTheirHoursAndOkSavesTheDay)
{
    QStringList day = DayWithLabour();
    // The action runs inside the modal EditWorkOrder call below; EditWorkOrder returns true when
    // the window is accepted.
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormBuonoLav*>(d);
        EXPECT_EQ(w->windowTitle(), "Buono Lavoro del " + FormatDate(18, 3, 2013));
        // WeekdayNames[1] is the weekday the test's date falls on.
        EXPECT_TRUE(w->LabelGiorno->text().startsWith(WeekdayNames[1])); // a Monday
        EXPECT_EQ(w->findChild<QLineEdit*>("EditMaxOre")->text(), FormatHours(8));
        // Page 1 is the workers page, shown when the window opens.
        EXPECT_EQ(w->PageControl->currentIndex(), 1);
        EXPECT_EQ(w->LabelPrezzi->text(), "   Prezzi Lavoro Ordinario   ");
        StringGrid* g = w->GridOperai;
        // Return on the labour-row column moves to the name column.
        Enter(g, 1, 1, "1");
        EXPECT_EQ(g->Col(), 2);
        Enter(g, 2, 1, "mario rossi");
        EXPECT_EQ(g->Data().Cells(2, 1), "Mario Rossi");
        // Hours given on column 3 send the cursor to column 1 of the next worker.
        Enter(g, 3, 1, "10");
        EXPECT_EQ(g->Row(), 2); // hours given: next worker
        EXPECT_EQ(g->Col(), 1);
        Enter(g, 1, 2, "+"); // takes the cell above
        EXPECT_EQ(g->Data().Cells(1, 2), "1");
        g->Data().SetCells(2, 2, "Anna Verdi");
        Enter(g, 3, 2, "8");
        // 10 hours give 8 + 2 and 8 hours give 8. Ordinary: 16 × 25 = 400. Overtime: 2 × 30 = 60.
        w->findChild<QPushButton*>("BtnRicalcoloImporti")->click();
        // 16 ordinary hours and 2 of overtime on labour row 1.
        EXPECT_EQ(w->Order.Labour[0].Cells(4, 1), FormatHours(16));
        EXPECT_EQ(w->Order.Labour[1].Cells(4, 1), FormatHours(2));
        EXPECT_EQ(w->Order.Labour[0].Cells(6, 1), "400,00");
        EXPECT_EQ(w->Order.Labour[1].Cells(6, 1), "60,00");
        w->MemoLavori->setPlainText("Scavo a mano");
        w->findChild<QPushButton*>("BtnOK")->click();
    });
    // OK writes the edited order back into day.
    ASSERT_TRUE(EditWorkOrder(book, 18, 3, 2013, day));
    WorkOrder back = TwoDecimalOrder();
    ParseWorkOrder(back, day);
    EXPECT_EQ(back.Workers.Cells(2, 1), "Mario Rossi");
    EXPECT_EQ(back.Workers.Cells(2, 2), "Anna Verdi");
    EXPECT_EQ(back.WorksDone, QStringList{"Scavo a mano"});

    // Closed otherwise than with "OK" after a change, the window asks: "Annulla" keeps it open, "No" leaves the
    // day as it was, "Si" takes the order as "OK" does.
    const QStringList before = day;
    // Clearing the workers makes a change, so closing asks. The first close is answered Cancel and
    // must leave the window open; the second answer decides.
    const auto clearWorkersAndClose = [](int answer, bool byEscape) {
        DialogHook::QueueModalAction([=](QDialog* d) {
            auto* w = static_cast<TFormBuonoLav*>(d);
            auto* clear = w->findChild<QPushButton*>("BtnAzzeraOp");
            auto* close = w->findChild<QPushButton*>("BtnChiudi");
            PressAt(clear, clear->rect().center());
            // An answer is queued before each press that asks, since the question is modal.
            DialogHook::QueueAnswer(AnswerCancel);
            PressAt(close, close->rect().center());
            EXPECT_TRUE(w->isVisible());
            DialogHook::QueueAnswer(answer);
            if (byEscape)
                QTest::keyClick(w, Qt::Key_Escape);
            else
                PressAt(close, close->rect().center());
        });
    };
    // Cleared so that the question count covers this close only.
    DialogHook::ClearMessages();
    clearWorkersAndClose(AnswerNo, true);
    EXPECT_FALSE(EditWorkOrder(book, 18, 3, 2013, day));
    EXPECT_EQ(day, before);
    // Two questions: one answered Cancel, one answered No.
    EXPECT_EQ(MessagesShown("question"), QStringList(2, "Salvare le modifiche"));
    clearWorkersAndClose(AnswerYes, false);
    // Yes takes the order as OK does, so the cleared workers are stored.
    EXPECT_TRUE(EditWorkOrder(book, 18, 3, 2013, day));
    ParseWorkOrder(back, day);
    EXPECT_TRUE(back.Workers.Cells(2, 1).isEmpty());
    // Unchanged, it closes without a question.
    DialogHook::ClearMessages();
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* close = d->findChild<QPushButton*>("BtnChiudi");
        PressAt(close, close->rect().center());
    });
    EXPECT_FALSE(EditWorkOrder(book, 18, 3, 2013, day));
    EXPECT_TRUE(MessagesShown("question").isEmpty());
}

TEST_F(WorkOrderWindowTest, HolidayRecalculationPostsEveryHourToTheHolidayTable)
{
    QStringList day = DayWithLabour();
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormBuonoLav*>(d);
        w->Order.Workers.SetCells(1, 1, "1");
        w->Order.Workers.SetCells(2, 1, "Rossi");
        w->Order.Workers.SetCells(3, 1, "8");
        // Index 2 is the holiday kind; the day label turns red.
        w->ComboGiorno->setCurrentIndex(2);
        EXPECT_EQ(w->LabelGiorno->styleSheet(), "color: red");
        w->findChild<QPushButton*>("BtnRicalcoloOre")->click();
        // On a holiday all 8 hours go to column 7 and to the holiday table; the ordinary table has
        // none.
        EXPECT_EQ(w->Order.Workers.Cells(7, 1), FormatHours(8));
        EXPECT_EQ(w->Order.Labour[2].Cells(4, 1), FormatHours(8));
        EXPECT_TRUE(w->Order.Labour[0].Cells(4, 1).isEmpty() || w->Order.Labour[0].Cells(4, 1) == FormatHours(0));
        // The changes make the reject ask; No leaves the day as it was.
        DialogHook::QueueAnswer(AnswerNo);
        w->reject();
    });
    EXPECT_FALSE(EditWorkOrder(book, 17, 3, 2013, day));
}

TEST_F(WorkOrderWindowTest, CopyAndPasteGoThroughTheClipboardFile)
{
    QStringList day = DayWithLabour();
    // Copy and paste pass through this file in the program folder.
    const QString clip = programFolder.FilePath("MemoApp.tmp");
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = static_cast<TFormBuonoLav*>(d);
        // Paste starts disabled while the file is absent.
        EXPECT_FALSE(w->BtnIncolla->isEnabled());
        w->Order.Workers.SetCells(2, 1, "Rossi");
        w->Order.Workers.SetCells(3, 1, "4");
        w->ComboGiorno->setCurrentIndex(1);
        w->findChild<QPushButton*>("BtnCopia")->click();
        EXPECT_TRUE(w->BtnIncolla->isEnabled());
        DialogHook::QueueAnswer(AnswerNo);
        w->reject();
    });
    // The return value is not checked; only the file's content matters here.
    EditWorkOrder(book, 16, 3, 2013, day);
    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(clip, lines));
    EXPECT_TRUE(lines.contains("Rossi"));

    // Another day takes the copied order, its day kind included.
    QStringList other = DayWithLabour();
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = static_cast<TFormBuonoLav*>(d);
        EXPECT_TRUE(w->Order.Workers.Cells(2, 1).isEmpty());
        w->findChild<QPushButton*>("BtnIncolla")->click();
        EXPECT_EQ(w->Order.Workers.Cells(2, 1), "Rossi");
        // The copy carries the day kind as well, and index 1 is saved as SaturdayKind.
        EXPECT_EQ(w->ComboGiorno->currentIndex(), 1);
        // With the file gone, pressing paste again disables the button.
        QFile::remove(clip);
        w->findChild<QPushButton*>("BtnIncolla")->click();
        EXPECT_FALSE(w->BtnIncolla->isEnabled());
        w->accept();
    });
    ASSERT_TRUE(EditWorkOrder(book, 20, 3, 2013, other));
    WorkOrder back = TwoDecimalOrder();
    ParseWorkOrder(back, other);
    EXPECT_EQ(back.DayKind, SaturdayKind);
    EXPECT_EQ(back.Workers.Cells(2, 1), "Rossi");
}

TEST_F(WorkOrderWindowTest, AFailedCopyIsReportedAndKeepsTheOldClipboard)
{
    programFolder.WriteFile("MemoApp.tmp", "vecchio\r\n");
    QStringList day = DayWithLabour();
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormBuonoLav*>(d);
        EXPECT_TRUE(w->BtnIncolla->isEnabled());
        // The save is made to fail after 10 bytes only around the copy press.
        SetAtomicSaveFailureAfterBytes(10);
        w->findChild<QPushButton*>("BtnCopia")->click();
        SetAtomicSaveFailureAfterBytes(-1);
        w->reject();
    });
    EditWorkOrder(book, 18, 3, 2013, day);
    // One message reports the failure, and the file still holds its old line.
    EXPECT_EQ(DialogHook::MessageTexts().size(), 1);
    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(programFolder.FilePath("MemoApp.tmp"), lines));
    EXPECT_EQ(lines, QStringList{"vecchio"});
}

TEST_F(WorkOrderWindowTest, RowsDeleteClearAndStaffListFill)
{
    // Three staff entries, each with "1" in column 0 and a name in column 1.
    StaffList.SetCells(0, 1, "1");
    StaffList.SetCells(1, 1, "Uno");
    StaffList.SetCells(0, 2, "1");
    StaffList.SetCells(1, 2, "Due");
    StaffList.SetCells(0, 3, "1");
    StaffList.SetCells(1, 3, "Tre");
    QStringList day = DayWithLabour();
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormBuonoLav*>(d);
        GridData& t = w->Order.Workers;
        // Every worker is already on the staff list, so nothing is added before the copy.
        const QStringList names{"Tre", "Uno", "Due", "Uno", "Due"};
        for (int r = 1; r <= 5; ++r) {
            t.SetCells(1, r, "1");
            t.SetCells(2, r, names[r - 1]);
            t.SetCells(3, r, "6");
        }
        // Row 4 gets a start time.
        t.SetCells(4, 4, "8");
        // Checked on rows 3 to 5: row 3 ends with 8 hours, while row 4, which has a start time,
        // keeps its own 6 hours and its start time.
        w->findChild<QPushButton*>("BtnListaPersonale")->click();
        EXPECT_EQ(t.Cells(2, 3), "Tre");
        EXPECT_EQ(t.Cells(3, 3), FormatHours(8));
        EXPECT_EQ(t.Cells(2, 4), "Uno");
        EXPECT_EQ(t.Cells(3, 4), "6"); // untouched
        EXPECT_EQ(t.Cells(4, 4), "8");
        EXPECT_EQ(t.Cells(2, 5), "Due");

        w->GridOperai->SetRow(2);
        // Deleting row 2 moves the rows below up by one: the name on row 3 moves to 2, and the one
        // on row 5 moves to 4.
        w->findChild<QPushButton*>("BtnCancRigaOp")->click();
        EXPECT_EQ(t.Cells(2, 2), "Tre");
        EXPECT_EQ(t.Cells(2, 4), "Due");
        const int last = t.RowCount() - 1;
        t.SetCells(2, last, "Ultimo");
        w->GridOperai->SetRow(last);
        w->findChild<QPushButton*>("BtnCancRigaOp")->click();
        EXPECT_EQ(t.Cells(2, last), ""); // the last row is deleted as any other
        w->findChild<QPushButton*>("BtnAzzeraOp")->click();
        EXPECT_TRUE(t.Cells(2, 1).isEmpty());
        w->reject();
    });
    EditWorkOrder(book, 18, 3, 2013, day);
}

// "Cancella la riga attiva" on a table's last row deletes it, on screen and in the day "OK" saves,
// in the materials, the workers and the shown labour table alike.
TEST_F(WorkOrderWindowTest, DeletingTheLastRowOfATableDeletesIt)
{
    // Member pointers pick the grid on the window and the table in the saved order; null in both
    // stands for the ordinary labour grid and table.
    struct Case
    {
        const char* button;
        int page;
        StringGrid* TFormBuonoLav::*grid;
        GridData WorkOrder::*table;
    };
    const Case cases[] = {{"BtnCancRigaMat", 0, &TFormBuonoLav::GridMateriali, &WorkOrder::Materials},
                          {"BtnCancRigaOp", 1, &TFormBuonoLav::GridOperai, &WorkOrder::Workers},
                          {"BtnCancRigaLav", 1, nullptr, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        QStringList day = DayWithLabour();
        // Set inside the action and read after EditWorkOrder returns, so it is captured by
        // reference.
        int last = 0;
        DialogHook::QueueModalAction([&](QDialog* d) {
            auto* w = static_cast<TFormBuonoLav*>(d);
            w->PageControl->setCurrentIndex(c.page);
            StringGrid* grid = c.grid ? w->*c.grid : w->GridLavoro[OrdinaryLabour];
            GridData& t = grid->Data();
            last = t.RowCount() - 1;
            // The next-to-last row must survive the delete unchanged.
            t.SetCells(1, last - 1, "PEN");
            t.SetCells(2, last - 1, "Penultimo");
            t.SetCells(1, last, "ULT");
            t.SetCells(2, last, "Ultimo");
            // The current cell goes on the last row so that the delete targets it.
            grid->SetCurrentCell(2, last);
            auto* button = w->findChild<QPushButton*>(c.button);
            PressAt(button, button->rect().center());
            EXPECT_EQ(t.Cells(2, last), "");
            EXPECT_EQ(t.Cells(2, last - 1), "Penultimo");
            auto* ok = w->findChild<QPushButton*>("BtnOK");
            PressAt(ok, ok->rect().center());
        });
        ASSERT_TRUE(EditWorkOrder(book, 18, 3, 2013, day));
        WorkOrder back = TwoDecimalOrder();
        ParseWorkOrder(back, day);
        const GridData& saved = c.table ? back.*c.table : back.Labour[OrdinaryLabour];
        EXPECT_EQ(saved.Cells(2, last - 1), "Penultimo");
        EXPECT_EQ(saved.Cells(2, last), "");
        EXPECT_EQ(saved.Cells(1, last), "");
    }
}

TEST_F(WorkOrderWindowTest, NamedFieldsAreRenamedAndStoredAsDefaults)
{
    QStringList day = DayWithLabour();
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormBuonoLav*>(d);
        // The name input is modal, so its action is queued before the double click that opens it.
        DialogHook::QueueModalAction([](QDialog* input) {
            auto* window = qobject_cast<TFormLeggiStr*>(input);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->windowTitle(), "Definizione Nome Campo");
            window->LabeledEdit1->setText("Cantiere");
            window->BitBtnOK->click();
        });
        QMouseEvent press(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // A double click on the field label opens the input; the typed name replaces the label's
        // text.
        QApplication::sendEvent(w->FieldNameLabels[0], &press);
        EXPECT_EQ(w->FieldNameLabels[0]->text(), "Cantiere");
        w->FieldValueEdits[0]->setText("Via Roma");
        // Stores the names and values as defaults; as checked below, field 0 lands in slot 7 of
        // the default arrays.
        w->findChild<QPushButton*>("BtnSalvaDefault")->click();
        w->accept();
    });
    ASSERT_TRUE(EditWorkOrder(book, 18, 3, 2013, day));
    EXPECT_EQ(DefaultEconomyFieldNames[7], "Cantiere");
    EXPECT_EQ(DefaultEconomyFieldValues[7], "Via Roma");
    WorkOrder back = TwoDecimalOrder();
    ParseWorkOrder(back, day);
    EXPECT_EQ(back.FieldNames[0], "Cantiere");
    EXPECT_EQ(back.FieldValues[0], "Via Roma");
}

TEST_F(WorkOrderWindowTest, AWrongParameterWarnsAndBecomesZero)
{
    QStringList day = DayWithLabour();
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormBuonoLav*>(d);
        // "otto" is not a number: reading it warns and sets MaxHoursPerDay to 0.
        w->EditMaxOre->setText("otto");
        // The parameters are read after each change, so both values reach the globals.
        w->ReadWorkOrderParameters();
        w->ComboPrezzo->setCurrentIndex(2);
        w->ReadWorkOrderParameters();
        EXPECT_EQ(MaxHoursPerDay, 0);
        EXPECT_EQ(PriceColumnIndex, 2);
        w->reject();
    });
    EditWorkOrder(book, 18, 3, 2013, day);
    EXPECT_TRUE(DialogHook::MessageTexts().join("|").contains("Valore numerico errato"));
    // Left without "OK", nothing typed stays.
    EXPECT_EQ(MaxHoursPerDay, 8);
    EXPECT_EQ(PriceColumnIndex, 0);
}

TEST_F(WorkOrderWindowTest, StampaPrintsThroughThePrinterDialogAndAnteprimaDrawsThePreview)
{
    QStringList day = DayWithLabour();
    // The shared report printer is sent to a PDF file and set back afterwards, so other tests
    // print natively.
    QPrinter& printer = reportdialogs::ReportPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = programFolder.FilePath("buono.pdf");
    printer.setOutputFileName(pdf);
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormBuonoLav*>(d);
        w->Order.Workers.SetCells(1, 1, "1");
        w->Order.Workers.SetCells(2, 1, "Mario Rossi");
        w->Order.Workers.SetCells(3, 1, "8");
        w->MemoLavori->setPlainText("Posa dei cordoli");
        // The print dialog is modal; this nested action accepts it.
        DialogHook::QueueModalAction([](QDialog* printDialog) { printDialog->done(QDialog::Accepted); });
        w->findChild<QPushButton*>("BtnStampa")->click();
        // Cleared first, so the check after the preview press proves the preview made the bitmap.
        SharedPreviewBitmap.reset();
        w->findChild<QPushButton*>("BtnAnteprima")->click();
        EXPECT_TRUE(SharedPreviewBitmap);
        DialogHook::QueueAnswer(AnswerNo);
        w->reject();
    });
    EditWorkOrder(book, 18, 3, 2013, day);
    printer.setOutputFileName(QString());
    printer.setOutputFormat(QPrinter::NativeFormat);
    EXPECT_FALSE(DialogHook::MessageTexts().join("|").contains("Errore"))
        << DialogHook::MessageTexts().join("|").toStdString();
    // The PDF's text, extracted with its layout, must carry the worker, the works done and the
    // title.
    const QString text = RunTool("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(text.contains("Mario Rossi")) << text.toStdString();
    EXPECT_TRUE(text.contains("Posa dei cordoli"));
    EXPECT_TRUE(text.contains("Buono Lavoro di " + WeekdayNames[1]));
}

// A value typed into a table and left however a hand leaves it is what Enter makes of it: a
// material's amount from its quantity ("+" the quantity above, a formula its figure), the labour rows
// from a worker's hours; the screen, the saved day and the print agree.
TEST_F(WorkOrderWindowTest, AValueLeftWithoutEnterIsTakenAsEnterTakesIt)
{
    // After the ways of leaving a cell, the window's commands pressed while it is open.
    enum Command { Ok = CellLeavingByHand, Stampa };
    // Names a leaving way, or one of the two commands that follow the by-hand ways.
    const auto leaveName = [](int leave) {
        const char* commands[] = {"OK", "Stampa"};
        return leave < CellLeavingByHand ? CellLeavingName(CellLeaving(leave)) : commands[leave - CellLeavingByHand];
    };
    struct Typed
    {
        bool workers;
        int col, row;
        QString text;
        int labourKind; // the table the result shows in: -1 the materials
        // Row of the table where the amount shows.
        int resultRow;
        // Expected amount: 5 × 35 = 175,00. "+" takes 2 from the row above, so 2 × 10 = 20,00. 2*4
        // is 8, and 8 × 35 = 280,00. 10 hours give 2 overtime at 30 = 60,00.
        QString amount;
    };
    // Materials: 2 x 35 = 70,00 and 1 x 10 = 10,00; Mario Rossi works 8 hours.
    const Typed typed[] = {{false, 4, 1, "5", -1, 1, "175,00"},
                           {false, 4, 2, "+", -1, 2, "20,00"},
                           {false, 4, 1, "2*4", -1, 1, "280,00"},
                           {true, 3, 1, "10", OvertimeLabour, 1, "60,00"}};
    QPrinter& printer = reportdialogs::ReportPrinter();
    for (const Typed& t : typed)
        for (int leave = 0; leave <= Stampa; ++leave) {
            SCOPED_TRACE(QString("\"%1\" left with %2").arg(t.text, leaveName(leave)).toStdString());
            // Reset in each pass so messages and queued actions do not carry over.
            DialogHook::Reset();
            WorkOrder order = TwoDecimalOrder();
            ParseWorkOrder(order, DayWithLabour());
            order.Materials.SetRows(1, {"1", "SAB", "Sabbia", "mc", "2,00", "35,00", "70,00", ""});
            order.Materials.SetRows(2, {"2", "GHI", "Ghiaia", "mc", "1,00", "10,00", "10,00", ""});
            order.Workers.SetRows(1, {"1", "1", "Mario Rossi", "8,00", "", "", "", ""});
            QStringList day = SerializeWorkOrder(order);
            const QString pdf = programFolder.FilePath(QString("buono%1.pdf").arg(leave));
            QString shown;
            DialogHook::QueueModalAction([&](QDialog* d) {
                auto* w = static_cast<TFormBuonoLav*>(d);
                w->PageControl->setCurrentIndex(t.workers ? 1 : 0);
                StringGrid* g = t.workers ? w->GridOperai : w->GridMateriali;
                // The editor is left open, so the way of leaving is what commits the value.
                QLineEdit* editor = TypeInCellLeavingItOpen(g, t.col, t.row, t.text);
                ASSERT_NE(editor, nullptr);
                auto* ok = w->findChild<QPushButton*>("BtnOK");
                switch (leave) {
                default:
                    // Each by-hand way of leaving the cell.
                    LeaveTypedCell(g, editor, CellLeaving(leave), 3, w->LabelGiorno);
                    break;
                case Ok:
                    PressAt(ok, ok->rect().center());
                    break;
                case Stampa: {
                    printer.setOutputFormat(QPrinter::PdfFormat);
                    printer.setOutputFileName(pdf);
                    DialogHook::QueueModalAction([](QDialog* printDialog) { printDialog->done(QDialog::Accepted); });
                    auto* print = w->findChild<QPushButton*>("BtnStampa");
                    PressAt(print, print->rect().center());
                    break;
                }
                }
                // The amount is read before OK closes the window.
                const GridData& table = t.labourKind < 0 ? w->Order.Materials : w->Order.Labour[t.labourKind];
                shown = table.Cells(6, t.resultRow);
                // For OK the window is already closed; every other way still needs OK to save.
                if (leave != Ok)
                    PressAt(ok, ok->rect().center());
            });
            ASSERT_TRUE(EditWorkOrder(book, 18, 3, 2013, day));
            printer.setOutputFileName(QString());
            printer.setOutputFormat(QPrinter::NativeFormat);
            EXPECT_EQ(shown, t.amount);
            WorkOrder back = TwoDecimalOrder();
            ParseWorkOrder(back, day);
            const GridData& saved = t.labourKind < 0 ? back.Materials : back.Labour[t.labourKind];
            EXPECT_EQ(saved.Cells(6, t.resultRow), t.amount);
            if (leave == Stampa) {
                const QString text = RunTool("pdftotext", {"-layout", pdf, "-"});
                // The amount must appear as a whole word in the printed text.
                EXPECT_TRUE(text.contains(QRegularExpression(
                    "(^|\\s)" + QRegularExpression::escape(t.amount) + "(\\s|$)", QRegularExpression::MultilineOption)))
                    << text.toStdString();
            }
        }
}

TEST_F(WorkOrderWindowTest, PrintSettingsAreShownAndStoredOnOk)
{
    // These stored values are shown in the box's own terms, checked below.
    WorkOrderPrintSettings.ScreenFontSize = 3;
    WorkOrderPrintSettings.Interline = 0.2;
    QStringList day = DayWithLabour();
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormBuonoLav*>(d);
        EXPECT_EQ(w->PrintSettingsBox->title(), " Stampa Buono Lavoro ");
        EXPECT_EQ(w->PrintSettingsBox->SpinCarattereVideo->value(), 9);
        EXPECT_EQ(w->MemoLavori->font().pointSize(), 10); // the larger of the two sizes
        EXPECT_EQ(w->PrintSettingsBox->ComboInterlinea->currentText(), "1,10");
        w->PrintSettingsBox->SpinCopie->setValue(3);
        // The leading space is tolerated: " 1,50" is stored as 1.5.
        w->PrintSettingsBox->ComboInterlinea->setEditText(" 1,50");
        w->accept();
    });
    ASSERT_TRUE(EditWorkOrder(book, 18, 3, 2013, day));
    EXPECT_EQ(WorkOrderPrintSettings.Copies, 3);
    EXPECT_DOUBLE_EQ(WorkOrderPrintSettings.Interline, 1.5);
    // On OK the screen size is stored as the spin box shows it.
    EXPECT_EQ(WorkOrderPrintSettings.ScreenFontSize, 9);

    // An interline that is no number is reported and the stored one kept.
    DialogHook::QueueModalAction([](QDialog* d) {
        // "largo" is no number: one message, and the stored 1.5 stays.
        static_cast<TFormBuonoLav*>(d)->PrintSettingsBox->ComboInterlinea->setEditText("largo");
        d->accept();
    });
    ASSERT_TRUE(EditWorkOrder(book, 18, 3, 2013, day));
    EXPECT_DOUBLE_EQ(WorkOrderPrintSettings.Interline, 1.5);
    EXPECT_EQ(DialogHook::MessageTexts().filter("interlinea errata").size(), 1);
}

// The interline is shown with two decimals and kept whole unless another is typed.
TEST_F(WorkOrderWindowTest, AnInterlineLeftAsShownKeepsItsDecimals)
{
    WorkOrderPrintSettings.Interline = 1.125;
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormBuonoLav*>(d);
        // 1.125 is shown rounded to 1,13.
        EXPECT_EQ(w->PrintSettingsBox->ComboInterlinea->currentText(), "1,13");
        w->accept();
    });
    QStringList day = DayWithLabour();
    ASSERT_TRUE(EditWorkOrder(book, 18, 3, 2013, day));
    // Left untouched, the exact 1.125 is kept, hence the exact comparison.
    EXPECT_EQ(WorkOrderPrintSettings.Interline, 1.125);
}

class WorkOrderArticleSearchTest : public PriceListTest
{
protected:
    void SetUp() override
    {
        ResetEconomyTestState();
        // The economy state is reset before the price-list setup.
        PriceListTest::SetUp();
        // The command hands the program's current book to the list and its work orders.
        SetUpEconomyBook(CurrentBookDocument(), programFolder.Path() + "Ponte");
        AdvancedSearchOnly = false;
        AlwaysShowSearchedItem = false;
        // Two articles whose codes both begin "B.0".
        AddArticle(1, 7, "B.07", {"Blocchi di laterizio forato"}, {"Blocchi forati"});
        AddArticle(1, 8, "B.08", {"Malta bastarda"}, {"Malta"});
    }
    void TearDown() override
    {
        FreeWorkOrderForm();
        FreeArticlePickerForm();
        FreeArticleCardForm();
        PriceListTest::TearDown();
    }
    // Checks how many rows the picker shows, then picks row 1.
    static void PickFirstRow(int expectedRows)
    {
        DialogHook::QueueModalAction([=](QDialog* d) {
            auto* picker = static_cast<TFormSelezMan*>(d);
            EXPECT_EQ(picker->RowsShown(), expectedRows);
            picker->ToggleRow(1, false);
        });
    }
};

TEST_F(WorkOrderArticleSearchTest, RicercaArticoloFillsTheCurrentRowFromThePickedArticle)
{
    QStringList day;
    DialogHook::QueueModalAction([this](QDialog* d) {
        auto* w = static_cast<TFormBuonoLav*>(d);
        w->PageControl->setCurrentIndex(0);
        GridData& m = w->Order.Materials;
        // The partial code "b.0" matches both articles, so the picker shows 2 rows.
        m.SetCells(1, 1, "b.0");
        m.SetCells(4, 1, "3");
        w->GridMateriali->SetCurrentCell(4, 1);
        PickFirstRow(2);
        w->findChild<QPushButton*>("BtnRicercaMat")->click();
        // The picked article fills the row. The quantity 3 stays, the price is 1,50 and the amount
        // is 3 × 1,50 = 4,50.
        EXPECT_EQ(m.Rows(1), QStringList({"1", "B.07", "Blocchi forati  ", "mq", "3", "1,50", "4,50", "7"}));
        EXPECT_TRUE(w->InfoRiga->text().startsWith("B.07) Blocchi forati"));

        // A double press off the code column of a row with a code searches nothing.
        emit w->GridMateriali->cellDoublePressed(4, 1);
        // The picker's name does not appear among the recorded messages, so no search ran.
        EXPECT_FALSE(DialogHook::MessageTexts().contains("TFormSelezMan"));

        // The shown labour kind, by a double press on its code column.
        w->PageControl->setCurrentIndex(1);
        // Tab 1 shows the overtime labour table.
        w->LabourTabs->setCurrentIndex(1);
        GridData& l = w->Order.Labour[OvertimeLabour];
        l.SetCells(1, 2, "B.08");
        w->GridLavoro[OvertimeLabour]->SetCurrentCell(1, 2);
        PickFirstRow(1);
        emit w->GridLavoro[OvertimeLabour]->cellDoublePressed(1, 2);
        EXPECT_EQ(l.Cells(1, 2), "B.08");
        EXPECT_EQ(l.Cells(2, 2).trimmed(), "Malta");
        EXPECT_EQ(l.Cells(5, 2), "1,50");
        EXPECT_EQ(l.Cells(7, 2), "mq");
        EXPECT_EQ(l.Cells(8, 2), "8");
        // Only the shown kind's table is filled.
        EXPECT_TRUE(w->Order.Labour[OrdinaryLabour].Cells(1, 2).isEmpty());

        // With the searched article always shown, the card confirms it; cancelled, the row stays.
        AlwaysShowSearchedItem = true;
        ASSERT_TRUE(SaveSystemSettings()); // the picker reads the settings again for a list without parameters
        l.SetCells(1, 3, "B.07");
        w->GridLavoro[OvertimeLabour]->SetCurrentCell(1, 3);
        PickFirstRow(1);
        w->findChild<QPushButton*>("BtnRicercaLav")->click();
        // The card opens to confirm the article.
        EXPECT_TRUE(DialogHook::MessageTexts().contains("TForm5"));
        // Cancelled, row 3 gets no article data.
        EXPECT_TRUE(l.Cells(8, 3).isEmpty());
        DialogHook::QueueAnswer(AnswerNo);
        w->reject();
    });
    EditWorkOrder(CurrentBookDocument(), 18, 3, 2013, day);
    // Every queued action was used.
    EXPECT_FALSE(DialogHook::HasModalAction());
}

// A worker whose labour row the labour tables lack (8), typed by hand: the lack is told once, when
// the worker's hours are first posted, and not again at each further post of the same worker (another
// of its cells typed, "Ricalcolo importi", the "Operai" tab shown again, "OK"); a second such worker
// (9) is told once too, and a worker put right and then wrong again is told again.
TEST_F(WorkOrderWindowTest, AMissingLabourRowIsToldOncePerWorker)
{
    QStringList day = DayWithLabour();
    DialogHook::Reset();
    QStringList told;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = static_cast<TFormBuonoLav*>(d);
        StringGrid* g = w->GridOperai;
        const auto toldSoFar = [] { return MessagesShown("error"); };
        // TypeInCell types each value and leaves the cell.
        TypeInCell(g, 1, 1, "8");
        TypeInCell(g, 2, 1, "mario rossi");
        TypeInCell(g, 3, 1, "8");
        // The missing row 8 is told when the worker's hours are first posted.
        EXPECT_EQ(toldSoFar(), QStringList{"Errore: Codice Articolo (8) inestistente"});
        TypeInCell(g, 3, 1, "9");
        auto* amounts = w->findChild<QPushButton*>("BtnRicalcoloImporti");
        PressAt(amounts, amounts->rect().center());
        w->PageControl->setCurrentIndex(0);
        w->PageControl->setCurrentIndex(1);
        // Retyped hours, a recalculation and switching pages back and forth tell it no more.
        EXPECT_EQ(toldSoFar().size(), 1);
        TypeInCell(g, 1, 2, "9");
        TypeInCell(g, 2, 2, "anna verdi");
        TypeInCell(g, 3, 2, "8");
        // A second worker with missing row 9 is told once as well.
        EXPECT_EQ(toldSoFar().size(), 2);
        // Row 1 is put right with 1 and its hours posted, then set back to 8, which is told again:
        // 3 in all.
        TypeInCell(g, 1, 1, "1");
        TypeInCell(g, 3, 1, "8");
        TypeInCell(g, 1, 1, "8");
        TypeInCell(g, 3, 1, "7");
        EXPECT_EQ(toldSoFar().size(), 3);
        auto* ok = w->findChild<QPushButton*>("BtnOK");
        PressAt(ok, ok->rect().center());
    });
    ASSERT_TRUE(EditWorkOrder(book, 18, 3, 2013, day));
    // OK tells nothing further.
    EXPECT_EQ(MessagesShown("error"),
              QStringList({"Errore: Codice Articolo (8) inestistente", "Errore: Codice Articolo (9) inestistente",
                           "Errore: Codice Articolo (8) inestistente"}));
}

} // namespace

// A material's figure the window cannot read is told once, however the cell is left, and stays as
// typed; a formula shows its figure.
TEST_F(WorkOrderWindowTest, AMaterialFigureThatIsNoNumberIsTold)
{
    const struct
    {
        const char* typed;
        int row;
        const char* shown;
        const char* error;
    } cases[] = {{"2*4", 1, "8,00", ""},
                 {"abc", 1, "abc", "Errore: Numero \"abc\" errato"},
                 {"+", 1, "+", "Errore: Numero \"+\" errato"}};
    for (const auto& c : cases)
        for (int leave = 0; leave < CellLeavingByHand; ++leave) {
            SCOPED_TRACE(
                QString("\"%1\" left with %2").arg(c.typed, CellLeavingName(CellLeaving(leave))).toStdString());
            DialogHook::Reset();
            WorkOrder order = TwoDecimalOrder();
            order.Materials.SetRows(1, {"1", "SAB", "Sabbia", "mc", "2,00", "35,00", "70,00", ""});
            QStringList day = SerializeWorkOrder(order);
            QString shown;
            DialogHook::QueueModalAction([&](QDialog* d) {
                auto* w = static_cast<TFormBuonoLav*>(d);
                w->PageControl->setCurrentIndex(0);
                // The cell is typed and left with this way, with the day label as the place to
                // move to.
                TypeInCellAndLeave(w->GridMateriali, 4, c.row, c.typed, CellLeaving(leave), 3, w->LabelGiorno);
                shown = w->GridMateriali->Cells(4, c.row);
                auto* ok = w->findChild<QPushButton*>("BtnOK");
                PressAt(ok, ok->rect().center());
            });
            ASSERT_TRUE(EditWorkOrder(book, 18, 3, 2013, day));
            EXPECT_EQ(shown, c.shown);
            // A blank error text means no message at all.
            EXPECT_EQ(MessagesShown("error"), QString(c.error).isEmpty() ? QStringList() : QStringList{c.error});
        }
}
