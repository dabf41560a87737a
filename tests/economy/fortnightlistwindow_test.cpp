#include "app/mainwindow.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/textwindows.h"
#include "core/useraccess.h"
#include "documents/currentdocuments.h"
#include "documents/worksdata.h"
#include "economy/economyprintsettingsbox.h"
#include "economy/fortnightlist.h"
#include "economy/fortnightlistwindow.h"
#include "economy/fortnightpicker.h"
#include "economy/stafflist.h"
#include "economy/stafflistwindow.h"
#include "economy/workorderwindow.h"
#include "platform/atomicsave.h"
#include "platform/clock.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "platform/winfs.h"
#include "reports/reportdialogs.h"
#include "reports/reportsettings.h"
#include "reports/sheetcanvas.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/gridtyping.h"
#include "support/programfolder.h"
#include "support/qtprint.h"
#include "support/startedprogram.h"
#include "support/tools.h"

#include "tests/economy/economystate.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A day with labour articles priced for the three kinds, a material and the given workers
// (labour row, name, hours).
QStringList Day(const QList<QStringList>& workers, int dayKind = WeekdayKind)
{
    WorkOrder order = TwoDecimalOrder();
    order.Labour[0].SetRows(1, {"Art. 1", "OP.ORD", "Operaio", "", "", "25,00", "", "h", "11"});
    order.Labour[1].SetRows(1, {"Art. 1", "OP.STR", "Operaio str.", "", "", "30,00", "", "h", "12"});
    order.Labour[2].SetRows(1, {"Art. 1", "OP.FES", "Operaio fest.", "", "", "40,00", "", "h", "13"});
    order.Materials.SetRows(1, {"1", "CLS", "Calcestruzzo", "mc", "2,00", "100,00", "200,00", "21"});
    for (int r = 0; r < workers.size(); ++r)
        order.Workers.SetRows(r + 1, QStringList{QString::number(r + 1), "1"} + workers[r]);
    order.DayKind = dayKind;
    return SerializeWorkOrder(order);
}

int RowWithCode(const GridData& t, const QString& code)
{
    for (int r = 2; r <= FortnightListLastRow(t); ++r)
        if (t.Cells(1, r) == code)
            return r;
    return -1;
}

class FortnightListWindowTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ResetEconomyTestState();
        ResetFortnightPickerMemory();
        FortnightDayOrders = FortnightList();
        SetUpEconomyBook(book, programFolder.Path() + "Ponte");
        PinProgramDate(QDate(2013, 3, 20));
        UseStandardWorkingHours();
        NetOrdinaryHours = true;
    }
    void TearDown() override
    {
        SetAtomicSaveFailureAfterBytes(-1);
        FreeFortnightListForm();
        FreeWorkOrderForm();
    }
    LineDocument book{false}; // not the program's current book, which stays blank
    // The first half of March 2013 of book Ponte, written with the days given (index 1..16).
    void WriteList(const QMap<int, QStringList>& days, const Fortnight& f = {3, 2013, true})
    {
        CurrentFortnight = f;
        FortnightDayOrders = FortnightList();
        for (auto it = days.begin(); it != days.end(); ++it)
            FortnightDayOrders.DayOrders[size_t(it.key() - 1)] = it.value();
        FortnightListView view;
        view.Codes = TwoDecimalCodes;
        BuildFortnightListGrid(view, FortnightDayOrders, f, false);
        FortnightDayOrders.GrandTotal = view.Figures[4];
        ASSERT_TRUE(WriteFortnightList(book.path));
        FortnightDayOrders = FortnightList();
    }
    QString ListFile(const QString& code) const { return programFolder.FilePath("Ponte" + code + ".L6e"); }
    QStringList ListLines(const QString& code) const
    {
        QStringList lines;
        EXPECT_TRUE(ReadTextFileLines(ListFile(code), lines));
        return lines;
    }
};

TEST_F(FortnightListWindowTest, ADayEditedThroughItsWorkOrderIsSavedAndFoundAgain)
{
    QueueFortnightPick(3, 2013, true);
    DialogHook::QueueModalAction([this](QDialog* d) {
        auto* w = static_cast<TFormListQu*>(d);
        EXPECT_EQ(w->windowTitle(), "Lavoro in Economia :" + DisplayPath(book.path));
        EXPECT_EQ(w->PageControl1->currentIndex(), 0);
        EXPECT_EQ(w->PageControl1->tabText(0), "Totali");
        EXPECT_EQ(w->LabelPeriodo->text(), "1-15  Marzo  2013");
        EXPECT_EQ(w->View.Table.Cells(7, 0), "4");
        EXPECT_EQ(w->View.Table.Cells(7, 1), "Lun");
        EXPECT_EQ(w->View.Table.Cells(19, 0), "*"); // a first half has 15 days
        EXPECT_FALSE(w->DayButtons[15]->isVisibleTo(w));
        EXPECT_EQ(w->DayButtons[3]->text(), "4 Lun");
        EXPECT_EQ(FortnightListLastRow(), 1);
        EXPECT_EQ(w->Labeld04->text(), "Lavoro in Economia - Lista N.");

        // Monday the 4th, through its header section.
        DialogHook::QueueModalAction([](QDialog* dialog) {
            auto* order = static_cast<TFormBuonoLav*>(dialog);
            EXPECT_EQ(order->windowTitle(), "Buono Lavoro del " + FormatDate(4, 3, 2013));
            const QStringList day = Day({{"Mario Rossi", "10"}});
            ParseWorkOrder(order->Order, day);
            order->ShowOrder();
            order->MemoLavori->setPlainText("Getto del solaio");
            order->findChild<QPushButton*>("BtnOK")->click();
        });
        w->DayButtons[3]->click();
        EXPECT_TRUE(FortnightDayOrders.Changed);
        const GridData& t = w->View.Table;
        const int ordinary = RowWithCode(t, "OP.ORD");
        ASSERT_GT(ordinary, 2);
        EXPECT_EQ(t.Cells(2, ordinary - 1), "- Lavoro Ordinario -");
        EXPECT_EQ(t.Cells(2, ordinary), "Mario Rossi - Operaio");
        EXPECT_EQ(t.Cells(7, ordinary), "8,00");
        EXPECT_EQ(t.Cells(ListAmountCol, ordinary), "200,00");
        EXPECT_EQ(t.Cells(7, RowWithCode(t, "OP.STR")), "2,00");
        EXPECT_EQ(t.Cells(7, RowWithCode(t, "CLS")), "2,00");
        EXPECT_EQ(w->FigureLabels[4]->text(), "460,00"); // 200 + 60 + 200
        EXPECT_EQ(w->FigureLabels[3]->text(), "200,00");
        EXPECT_TRUE(w->MemoLavori->toPlainText().contains("Getto del solaio"));

        // A double press on a day column opens that day; "Chiudi" changes nothing.
        DialogHook::QueueModalAction([](QDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Buono Lavoro del " + FormatDate(4, 3, 2013));
            dialog->reject();
        });
        emit w->StringGrid1->cellDoublePressed(7, ordinary);
        QTest::keyClicks(w->Editd04, "7");
        w->BtnOK->click();
    });
    ShowFortnightList(book);
    EXPECT_FALSE(DialogHook::HasModalAction());
    ASSERT_TRUE(QFile::exists(ListFile("1032013")));
    EXPECT_FALSE(QFile::exists(OldBackupPath(ListFile("1032013"))));
    EXPECT_EQ(EconomyListSummary, (std::array<QString, 3>{"460,00", FormatDate(1, 3, 2013), FormatDate(15, 3, 2013)}));
    const QStringList lines = ListLines("1032013");
    EXPECT_EQ(lines.mid(0, 8), (QStringList{"VersListQu_6.07_2003", "460,00", FormatDate(1, 3, 2013),
                                            FormatDate(15, 3, 2013), "200,00", "60,00", "0,00", "200,00"}));
    EXPECT_TRUE(lines.contains("Getto del solaio"));
    // The worker met in the list joined the staff list, saved with it.
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("Ponte.TbP")), QByteArray("1\r\nMario Rossi\r\n"));
    // Closing freed the days.
    for (const QStringList& day : FortnightDayOrders.DayOrders)
        EXPECT_TRUE(day.isEmpty());

    // Opened again, the list shows the day and its named field.
    DialogHook::ClearMessages();
    QueueFortnightPick(3, 2013, true);
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormListQu*>(d);
        EXPECT_EQ(w->View.Table.Cells(7, RowWithCode(w->View.Table, "OP.ORD")), "8,00");
        EXPECT_EQ(w->Editd04->text(), "7");
        EXPECT_FALSE(FortnightDayOrders.Changed);
        w->BtnAnnulla->click(); // unchanged: no question
    });
    ShowFortnightList(book);
    EXPECT_TRUE(DialogHook::MessageTexts().filter("Salvare").isEmpty());
    EXPECT_FALSE(QFile::exists(OldBackupPath(ListFile("1032013"))));
}

TEST_F(FortnightListWindowTest, ClosingAChangedListAsksAndYesSavesItOnce)
{
    WriteList({{4, Day({{"Mario Rossi", "8"}})}});
    const QByteArray before = ReadWholeFile(ListFile("1032013"));
    QueueFortnightPick(3, 2013, true);
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormListQu*>(d);
        QTest::keyClicks(w->Editd04, "12");
        EXPECT_TRUE(FortnightDayOrders.Changed);
        DialogHook::QueueAnswer(AnswerCancel);
        w->BtnAnnulla->click();
        EXPECT_FALSE(FortnightDayOrders.SaveOnClose); // still open
        DialogHook::QueueAnswer(AnswerYes);
        w->BtnAnnulla->click();
    });
    ShowFortnightList(book);
    EXPECT_EQ(DialogHook::MessageTexts().filter("Salvare le modifiche").size(), 2);
    EXPECT_EQ(ReadWholeFile(OldBackupPath(ListFile("1032013"))), before);
    EXPECT_TRUE(ListLines("1032013").contains("12"));

    // "No" closes without saving.
    const QByteArray saved = ReadWholeFile(ListFile("1032013"));
    QueueFortnightPick(3, 2013, true);
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormListQu*>(d);
        QTest::keyClicks(w->Editd04, "3");
        DialogHook::QueueAnswer(AnswerNo);
        w->BtnAnnulla->click();
    });
    ShowFortnightList(book);
    EXPECT_EQ(ReadWholeFile(ListFile("1032013")), saved);
}

TEST_F(FortnightListWindowTest, AFailedSaveKeepsTheListOpenAndModified)
{
    WriteList({{4, Day({{"Mario Rossi", "8"}})}});
    const QByteArray before = ReadWholeFile(ListFile("1032013"));
    QueueFortnightPick(3, 2013, true);
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormListQu*>(d);
        w->MemoAppunti->setPlainText("da controllare");
        SetAtomicSaveFailureAfterBytes(10);
        w->BtnOK->click();
    });
    // The error boxes of the failed save, then the list shown again.
    int errorBoxes = 0;
    int listShown = 0;
    std::function<void(QDialog*)> afterFailure = [&](QDialog* d) {
        auto* w = qobject_cast<TFormListQu*>(d);
        if (!w) {
            ++errorBoxes;
            d->accept();
            DialogHook::QueueModalAction(afterFailure);
            return;
        }
        ++listShown;
        SetAtomicSaveFailureAfterBytes(-1);
        EXPECT_EQ(ReadWholeFile(ListFile("1032013")), before);
        EXPECT_TRUE(FortnightDayOrders.Changed);
        EXPECT_EQ(w->MemoAppunti->toPlainText(), "da controllare");
        EXPECT_GT(RowWithCode(w->View.Table, "OP.ORD"), 2);
        w->BtnOK->click();
    };
    DialogHook::QueueModalAction(afterFailure);
    ShowFortnightList(book);
    EXPECT_GE(errorBoxes, 1);
    EXPECT_EQ(listShown, 1);
    EXPECT_FALSE(DialogHook::HasModalAction());
    const QStringList lines = ListLines("1032013");
    EXPECT_TRUE(lines.contains("da controllare"));
    EXPECT_TRUE(lines.contains("Mario Rossi"));
}

TEST_F(FortnightListWindowTest, SaveUnderAnotherFortnightWritesTheSameDaysThere)
{
    WriteList({{4, Day({{"Mario Rossi", "8"}})}});
    QueueFortnightPick(3, 2013, true);
    DialogHook::QueueModalAction([](QDialog* d) {
        QueueFortnightPick(3, 2013, false);
        d->findChild<QPushButton*>("BtnSalvaCon")->click();
    });
    ShowFortnightList(book);
    ASSERT_TRUE(QFile::exists(ListFile("0032013")));
    EXPECT_FALSE(QFile::exists(OldBackupPath(ListFile("1032013"))));
    EXPECT_EQ(EconomyListSummary[1], FormatDate(16, 3, 2013));
    EXPECT_EQ(EconomyListSummary[2], FormatDate(31, 3, 2013));
    EXPECT_TRUE(ListLines("0032013").contains("Mario Rossi"));
}

TEST_F(FortnightListWindowTest, TheBookEditorReadsASummaryOrTheWholeTable)
{
    WriteList({{4, Day({{"Mario Rossi", "8"}, {"Anna Verdi", "10"}})}, {5, Day({{"Mario Rossi", "10"}})}});
    FortnightDayOrders.DayOrders[5] = {"in memoria"};
    // The summary alone leaves the days in memory alone and shows no list.
    QueueFortnightPick(3, 2013, true);
    ASSERT_TRUE(PickFortnightListSummary(book));
    EXPECT_EQ(EconomyListSummary[1], FormatDate(1, 3, 2013));
    EXPECT_FALSE(EconomyListSummary[0].isEmpty());
    EXPECT_EQ(FortnightDayOrders.DayOrders[5], QStringList{"in memoria"});
    const QString total = EconomyListSummary[0];
    DialogHook::QueueModalAction([](QDialog* d) { d->reject(); });
    EXPECT_FALSE(PickFortnightListSummary(book));
    EXPECT_FALSE(PickAndLoadFortnightList(book));

    // The whole table, loaded unseen.
    DialogHook::ClearMessages();
    QueueFortnightPick(3, 2013, true);
    ASSERT_TRUE(PickAndLoadFortnightList(book));
    EXPECT_FALSE(FortnightListForm()->isVisible());
    EXPECT_EQ(EconomyListSummary[0], total);
    EXPECT_EQ(FortnightListFieldName(4), "Lavoro in Economia - Lista N.");
    GridData& t = FortnightListTable();
    const int last = FortnightListLastRow();
    QStringList codes;
    for (int r = 2; r <= last; ++r)
        codes << t.Cells(1, r);
    // Group rows have no code; two workers of one category stay two ordinary rows; their
    // overtime merges into one.
    EXPECT_EQ(codes, (QStringList{"", "OP.ORD", "OP.ORD", "", "OP.STR", "", "CLS"}));
    const int overtime = RowWithCode(t, "OP.STR");
    EXPECT_EQ(t.Cells(ListHoursCol, overtime), "4,00");
    EXPECT_EQ(t.Cells(ListDaysCol, overtime), "2");
    EXPECT_EQ(t.Cells(ListPriceCol, overtime), "30,00");
    EXPECT_EQ(t.Cells(ListNumberCol, overtime), "12");
    const int material = RowWithCode(t, "CLS");
    EXPECT_EQ(t.Cells(ListHoursCol, material), "4,00");
    EXPECT_EQ(t.Cells(ListDaysCol, material), "2");
    t.SetCells(1, material, QString()); // the reader marks the rows it has used
    FreeFortnightDayOrders();
    for (const QStringList& day : FortnightDayOrders.DayOrders)
        EXPECT_TRUE(day.isEmpty());
    // Nothing was saved, and the next load rebuilds the table from the file.
    EXPECT_FALSE(QFile::exists(OldBackupPath(ListFile("1032013"))));
    QueueFortnightPick(3, 2013, true);
    ASSERT_TRUE(PickAndLoadFortnightList(book));
    EXPECT_EQ(t.Cells(1, material), "CLS");
    FreeFortnightDayOrders();
}

// A list of a book that is not the program's current one: its file and its rounding are that
// book's, whatever the current book holds.
TEST_F(FortnightListWindowTest, AListOfAnotherBookTakesThatBooksFileAndRounding)
{
    WriteList({{4, Day({{"Mario Rossi", "8"}})}});
    CurrentBookDocument().path = programFolder.Path() + "Altro";
    CurrentBookDocument().amountCode = TwoDecimalCodes.Amount;
    book.amountCode = 10;
    ASSERT_NE(FormatNumber(10, false, 400), FormatNumber(TwoDecimalCodes.Amount, false, 400));
    QueueFortnightPick(3, 2013, true);
    ASSERT_TRUE(PickAndLoadFortnightList(book));
    // 8 ordinary hours at 25 and 2 of concrete at 100.
    EXPECT_EQ(FortnightListForm()->View.Figures[4], FormatNumber(10, false, 400));
    EXPECT_EQ(FortnightListFieldName(4), "Lavoro in Economia - Lista N.");
    FreeFortnightDayOrders();
}

TEST_F(FortnightListWindowTest, NamesCheckBoxSplitsOvertimeRowsByWorker)
{
    WriteList({{4, Day({{"Mario Rossi", "10"}, {"Anna Verdi", "10"}})}});
    QueueFortnightPick(3, 2013, true);
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormListQu*>(d);
        EXPECT_FALSE(w->CheckNomi->isChecked());
        EXPECT_EQ(w->View.Table.Cells(7, RowWithCode(w->View.Table, "OP.STR")), "4,00");
        w->CheckNomi->setChecked(true);
        EXPECT_TRUE(ShowStaffNamesInOvertime);
        const GridData& t = w->View.Table;
        const int first = RowWithCode(t, "OP.STR");
        EXPECT_EQ(t.Cells(7, first), "2,00");
        EXPECT_EQ(t.Cells(1, first + 1), "OP.STR");
        EXPECT_TRUE(t.Cells(2, first).endsWith("Operaio str."));
        // The net-ordinary option shows at once what the list is saved with.
        w->CheckNetto->setChecked(false);
        EXPECT_FALSE(NetOrdinaryHours);
        EXPECT_EQ(t.Cells(7, RowWithCode(t, "OP.ORD")), "10,00");
        DialogHook::QueueAnswer(AnswerNo);
        w->reject();
    });
    ShowFortnightList(book);
    // Left without saving, both options are as they were.
    EXPECT_FALSE(ShowStaffNamesInOvertime);
    EXPECT_TRUE(NetOrdinaryHours);

    // Kept, the box stays ticked for the next list while the program runs.
    QueueFortnightPick(3, 2013, true);
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormListQu*>(d);
        PressCheckBox(w->CheckNomi);
        PressAt(w->BtnOK, w->BtnOK->rect().center());
    });
    ShowFortnightList(book);
    QueueFortnightPick(4, 2013, true);
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormListQu*>(d);
        EXPECT_TRUE(w->CheckNomi->isChecked());
        w->reject();
    });
    ShowFortnightList(book);
    EXPECT_TRUE(ShowStaffNamesInOvertime);
}

TEST_F(FortnightListWindowTest, NamedFieldsRenameHideAndTakeDefaults)
{
    DefaultEconomyFieldValues[1] = "Comune di Ponte";
    DefaultEconomyFieldNames[5] = "Cantiere";
    QueueFortnightPick(3, 2013, true);
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormListQu*>(d);
        EXPECT_EQ(w->FieldLabels[1]->text(), "Ente");
        EXPECT_EQ(w->FieldEdits[1]->text(), "Comune di Ponte");
        EXPECT_EQ(w->FieldLabels[5]->text(), "Cantiere");
        EXPECT_FALSE(w->FieldEdits[6]->isVisibleTo(w)); // "[...]"
        DialogHook::QueueModalAction([](QDialog* input) {
            auto* window = qobject_cast<TFormLeggiStr*>(input);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->windowTitle(), "Definizione Nome Campo");
            window->LabeledEdit1->setText("Committente");
            window->BitBtnOK->click();
        });
        QMouseEvent press(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(w->FieldLabels[2], &press);
        EXPECT_EQ(w->FieldLabels[2]->text(), "Committente");
        EXPECT_TRUE(FortnightDayOrders.Changed);
        w->FieldEdits[2]->setText("Ufficio tecnico");
        w->findChild<QPushButton*>("BtnSalvaDefault")->click();
        DialogHook::QueueAnswer(AnswerNo);
        w->reject();
    });
    ShowFortnightList(book);
    EXPECT_EQ(DefaultEconomyFieldNames[2], "Committente");
    EXPECT_EQ(DefaultEconomyFieldValues[2], "Ufficio tecnico");

    // A fortnight without a file takes the default names and keeps the values shown last.
    QueueFortnightPick(4, 2013, true);
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormListQu*>(d);
        EXPECT_EQ(w->FieldLabels[2]->text(), "Committente");
        EXPECT_EQ(w->FieldEdits[2]->text(), "Ufficio tecnico");
        w->FieldEdits[1]->setText("altro");
        w->findChild<QPushButton*>("BtnDefault")->click();
        EXPECT_EQ(w->FieldEdits[1]->text(), "Comune di Ponte");
        DialogHook::QueueAnswer(AnswerNo);
        w->reject();
    });
    ShowFortnightList(book);
}

TEST_F(FortnightListWindowTest, CoversNeedTheAttachmentsRight)
{
    QueueFortnightPick(3, 2013, true);
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* covers = d->findChild<QPushButton*>("BtnCopertine");
        ShowDocumentCovers = true;
        covers->click();
        EXPECT_EQ(ReportType, 46);
        EXPECT_TRUE(ModalWindowsShown().contains("TFormDefCop"));

        ShowDocumentCovers = false;
        DialogHook::ClearMessages();
        covers->click();
        EXPECT_EQ(ModalWindowsShown(), QStringList{"EditorMainForm"});

        // A user without the right of module 4 is told and nothing opens.
        UserAccounts = UserAccountTable();
        UserAccounts.AccessControlOn = true;
        UserAccounts.Slots[1].UserName = "MARIO";
        UserAccounts.Slots[1].Rights = "LLLNLL";
        CurrentUserName = "MARIO";
        ReportType = 0;
        DialogHook::ClearMessages();
        covers->click();
        EXPECT_TRUE(ModalWindowsShown().isEmpty());
        EXPECT_EQ(ReportType, 0);
        ASSERT_EQ(DialogHook::MessageTexts().size(), 1);
        EXPECT_TRUE(DialogHook::MessageTexts()[0].startsWith("Utente non autorizzato"));
        UserAccounts = UserAccountTable();
        d->reject();
    });
    ShowFortnightList(book);
}

TEST_F(FortnightListWindowTest, PreviewAndPrintUseTheParametersTab)
{
    WriteList({{4, Day({{"Mario Rossi", "10"}})}});
    QPrinter& printer = reportdialogs::ReportPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = programFolder.FilePath("lista.pdf");
    printer.setOutputFileName(pdf);
    QueueFortnightPick(3, 2013, true);
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormListQu*>(d);
        EXPECT_EQ(w->PrintSettingsBox->SpinCarattereVideo->value(), 10);
        EXPECT_TRUE(w->PrintSettingsBox->RadioOrizzontale->isChecked());
        w->PrintSettingsBox->ComboInterlinea->setEditText("x");
        SharedPreviewBitmap.reset();
        w->findChild<QPushButton*>("BtnAnteprima")->click();
        EXPECT_EQ(DialogHook::MessageTexts().filter("interlinea errata").size(), 1);
        EXPECT_TRUE(SharedPreviewBitmap);
        w->PrintSettingsBox->ComboInterlinea->setEditText("1,50");
        w->PrintSettingsBox->SpinCopie->setValue(1);
        DialogHook::QueueModalAction([](QDialog* printDialog) { printDialog->done(QDialog::Accepted); });
        w->findChild<QPushButton*>("BtnStampa")->click();
        w->reject();
    });
    ShowFortnightList(book);
    printer.setOutputFileName(QString());
    printer.setOutputFormat(QPrinter::NativeFormat);
    EXPECT_DOUBLE_EQ(FortnightListPrintSettings.Interline, 1.5);
    EXPECT_TRUE(DialogHook::MessageTexts().filter("Errore durante").isEmpty())
        << DialogHook::MessageTexts().join('|').toStdString();
    const QString text = RunTool("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(text.contains("Mario Rossi - Operaio")) << text.toStdString();
    EXPECT_TRUE(text.contains("del " + FormatDate(1, 3, 2013) + " al " + FormatDate(15, 3, 2013)));
}

// Two lists of book Ponte: 1-15 March (Mario Rossi) and 16-31 March (Anna Verdi).
TEST_F(FortnightListWindowTest, SaveUnderAFortnightThatHasAListAsksNamingIt)
{
    WriteList({{4, Day({{"Anna Verdi", "8"}})}}, {3, 2013, false});
    WriteList({{4, Day({{"Mario Rossi", "8"}})}});
    const QByteArray second = ReadWholeFile(ListFile("0032013"));
    const QString question = "Confermi riscrittura della Seconda lista relativa alla  quindicina del mese di Marzo "
                             "del 2013.\n" +
                             ListFile("0032013");
    QueueFortnightPick(3, 2013, true);
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormListQu*>(d);
        auto* saveAs = w->findChild<QPushButton*>("BtnSalvaCon");
        // "No": nothing written, the first half still open.
        QueueFortnightPick(3, 2013, false);
        DialogHook::QueueAnswer(AnswerNo);
        PressAt(saveAs, saveAs->rect().center());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->LabelPeriodo->text(), "1-15  Marzo  2013");
        // Its own fortnight is no other list: saved without a question.
        QueueFortnightPick(3, 2013, true);
        PressAt(saveAs, saveAs->rect().center());
    });
    ShowFortnightList(book);
    EXPECT_EQ(MessagesShown("question"), QStringList{question});
    EXPECT_EQ(ReadWholeFile(ListFile("0032013")), second);
    EXPECT_FALSE(QFile::exists(OldBackupPath(ListFile("0032013"))));
    EXPECT_TRUE(ListLines("1032013").contains("Mario Rossi"));

    // "Si" replaces it.
    DialogHook::ClearMessages();
    QueueFortnightPick(3, 2013, true);
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* saveAs = d->findChild<QPushButton*>("BtnSalvaCon");
        QueueFortnightPick(3, 2013, false);
        DialogHook::QueueAnswer(AnswerYes);
        PressAt(saveAs, saveAs->rect().center());
    });
    ShowFortnightList(book);
    EXPECT_EQ(MessagesShown("question"), QStringList{question});
    EXPECT_TRUE(ListLines("0032013").contains("Mario Rossi"));
    EXPECT_FALSE(ListLines("0032013").contains("Anna Verdi"));
}

// Every command that changes what the list is saved with marks it: "Annulla" then asks, and "Si" saves what
// the window shows.
TEST_F(FortnightListWindowTest, EveryCommandThatChangesTheSavedListMarksIt)
{
    struct Case
    {
        const char* what;
        std::function<void(TFormListQu*)> command;
        std::function<void()> expectSaved; // read back from the file
    };
    const Case cases[] = {
        {"Netto", [](TFormListQu* w) { PressCheckBox(w->CheckNetto); }, [] { EXPECT_FALSE(NetOrdinaryHours); }},
        {"Nomi", [](TFormListQu* w) { PressCheckBox(w->CheckNomi); }, [] { EXPECT_TRUE(ShowStaffNamesInOvertime); }},
        {"work order confirmed with its hours changed",
         [](TFormListQu* w) {
             DialogHook::QueueModalAction([](QDialog* dialog) {
                 // The hours typed on "Parametri", taken by a recalculation, then "OK".
                 auto* order = static_cast<TFormBuonoLav*>(dialog);
                 order->PageControl->setCurrentIndex(3);
                 order->EditOrdDalle->setFocus();
                 QTest::keyClick(order->EditOrdDalle, Qt::Key_A, Qt::ControlModifier);
                 QTest::keyClicks(order->EditOrdDalle, "9");
                 order->PageControl->setCurrentIndex(1);
                 for (const char* name : {"BtnRicalcoloOre", "BtnOK"}) {
                     auto* button = order->findChild<QPushButton*>(name);
                     PressAt(button, button->rect().center());
                 }
             });
             PressAt(w->DayButtons[3], w->DayButtons[3]->rect().center());
         },
         [] { EXPECT_DOUBLE_EQ(OrdinaryHoursFrom, 9.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteList({{4, Day({{"Mario Rossi", "10"}, {"Anna Verdi", "10"}})}});
        NetOrdinaryHours = true;
        ShowStaffNamesInOvertime = false;
        UseStandardWorkingHours();
        const QByteArray before = ReadWholeFile(ListFile("1032013"));
        for (const int answer : {AnswerNo, AnswerYes}) {
            // The windows as at the program's start: the names box is their own state.
            FreeFortnightListForm();
            FreeWorkOrderForm();
            DialogHook::ClearMessages();
            QString shownTotal;
            QueueFortnightPick(3, 2013, true);
            DialogHook::QueueModalAction([&](QDialog* d) {
                auto* w = static_cast<TFormListQu*>(d);
                c.command(w);
                EXPECT_TRUE(FortnightDayOrders.Changed);
                shownTotal = w->FigureLabels[4]->text();
                DialogHook::QueueAnswer(answer);
                PressAt(w->BtnAnnulla, w->BtnAnnulla->rect().center());
            });
            ShowFortnightList(book);
            EXPECT_EQ(MessagesShown("question").last(), "Salvare le modifiche");
            EXPECT_TRUE(DialogHook::TakeAnswer() == std::nullopt); // every question came
            if (answer == AnswerNo) {
                EXPECT_EQ(ReadWholeFile(ListFile("1032013")), before);
                continue;
            }
            EXPECT_EQ(ListLines("1032013").value(1), shownTotal);
            NetOrdinaryHours = true;
            ShowStaffNamesInOvertime = false;
            UseStandardWorkingHours();
            ReadFortnightList(book.path, true);
            c.expectSaved();
        }
    }
}

// A work order left with "Chiudi" keeps nothing typed on its "Parametri", even once a recalculation
// used it: the list is not changed and the next work order computes with the hours as they were.
// The default articles its own command sets are stored, and change the list.
TEST_F(FortnightListWindowTest, AWorkOrderLeftWithChiudiKeepsNoParameterTyped)
{
    WriteList({{4, Day({{"Mario Rossi", "10"}})}});
    const QByteArray before = ReadWholeFile(ListFile("1032013"));
    const auto press = [](QWidget* w, const char* name) {
        auto* button = w->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr);
        PressAt(button, button->rect().center());
    };
    QueueFortnightPick(3, 2013, true);
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = static_cast<TFormListQu*>(d);
        QString fromShown;
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* order = static_cast<TFormBuonoLav*>(dialog);
            fromShown = order->EditOrdDalle->text();
            QTabBar* tabs = order->PageControl->tabBar();
            PressAt(tabs, tabs->tabRect(3).center());
            TypeOver(order->EditOrdDalle, "9");
            TypeOver(order->EditMaxOre, "6");
            PressAt(tabs, tabs->tabRect(1).center());
            press(order, "BtnRicalcoloOre");
            DialogHook::QueueAnswer(AnswerNo); // "Salvare le modifiche" of the recomputed order
            press(order, "BtnChiudi");
        });
        PressAt(w->DayButtons[3], w->DayButtons[3]->rect().center());
        EXPECT_FALSE(FortnightDayOrders.Changed);
        EXPECT_DOUBLE_EQ(OrdinaryHoursFrom, 7.0);
        EXPECT_DOUBLE_EQ(MaxHoursPerDay, 8.0);
        EXPECT_EQ(w->View.Table.Cells(7, RowWithCode(w->View.Table, "OP.ORD")), "8,00");

        // Opened again, the day shows the hours as they were; its default articles set, then "Chiudi".
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* order = static_cast<TFormBuonoLav*>(dialog);
            EXPECT_EQ(order->EditOrdDalle->text(), fromShown);
            DialogHook::QueueAnswer(AnswerYes); // "Confermi variazione articoli di default"
            press(order, "BtnImpostaDefault");
            press(order, "BtnChiudi");
        });
        PressAt(w->DayButtons[3], w->DayButtons[3]->rect().center());
        EXPECT_EQ(DefaultLabourCodes[1][0], "11");
        EXPECT_TRUE(FortnightDayOrders.Changed);
        DialogHook::QueueAnswer(AnswerNo);
        PressAt(w->BtnAnnulla, w->BtnAnnulla->rect().center());
    });
    ShowFortnightList(book);
    EXPECT_FALSE(DialogHook::HasModalAction());
    EXPECT_TRUE(DialogHook::TakeAnswer() == std::nullopt);
    EXPECT_EQ(ReadWholeFile(ListFile("1032013")), before);
    EXPECT_DOUBLE_EQ(OrdinaryHoursFrom, 7.0);
    EXPECT_EQ(DefaultLabourCodes[1][0], "11"); // set by its own command
}

// The staff window edits a copy of the staff list, which only its "Salva" and "OK" hand back: what
// it is left with otherwise is neither kept in memory nor written by the list's save, however the
// window is closed. A worker typed into an order is offered by the window opened on the empty row
// below; left without a choice, and the order dropped with "No", the list's save writes no such name.
TEST_F(FortnightListWindowTest, AStaffListEditedInItsWindowIsKeptOnlyBySalvaOrOK)
{
    const QByteArray staff = "1\r\nMario Rossi\r\n2\r\nAnna Verdi\r\n";
    const QByteArray sorted = "2\r\nAnna Verdi\r\n1\r\nMario Rossi\r\n"; // the picker sorts by name
    const QByteArray withoutAnna = "1\r\nMario Rossi\r\n";
    const auto press = [](QWidget* w, const char* name) {
        auto* button = w->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr);
        PressAt(button, button->rect().center());
    };
    struct Case
    {
        std::string name;
        std::function<void(TFormElencoPers*)> inStaffWindow; // ends by closing it
        QByteArray fileAfterWindow;
        QByteArray fileAfterList;
        bool workerTyped = false; // "Scegli" on the row under a worker typed into the order, then "No" to it
    };
    std::vector<Case> cases;
    for (WindowClosing how : EveryWindowClosing)
        cases.push_back({std::string("a worker typed into the order, then closed by ") + WindowClosingName(how),
                         [how](TFormElencoPers* w) {
                             QStringList offered;
                             for (int row = 1; row <= 3; ++row)
                                 offered << w->Table.Cells(1, row);
                             EXPECT_EQ(offered, (QStringList{"Anna Verdi", "Luca Neri", "Mario Rossi"}));
                             CloseWindowByHand(w, w->BtnAnnulla, w->StringGrid1, how);
                         },
                         staff, sorted, true});
    for (WindowClosing how : EveryWindowClosing)
        cases.push_back({std::string("Azzera, then closed by ") + WindowClosingName(how),
                         [press, how](TFormElencoPers* w) {
                             press(w, "BtnModifica");
                             DialogHook::QueueAnswer(AnswerYes); // "Confermi azzeramento ..."
                             press(w, "BtnAzzera");
                             EXPECT_TRUE(w->StringGrid1->Cells(1, 1).isEmpty());
                             CloseWindowByHand(w, w->BtnAnnulla, w->StringGrid1, how);
                         },
                         staff, sorted});
    cases.push_back({"a name typed and left open, then Annulla",
                     [press](TFormElencoPers* w) {
                         press(w, "BtnModifica");
                         TypeInCellLeavingItOpen(w->StringGrid1, 1, 3, "Luca Neri");
                         press(w, "BtnAnnulla");
                     },
                     staff, sorted});
    cases.push_back({"a row deleted and saved, then Azzera and Annulla",
                     [press](TFormElencoPers* w) {
                         press(w, "BtnModifica");
                         PressCell(w->StringGrid1, 1, 1);
                         press(w, "BtnCancella");
                         press(w, "BtnSalva");
                         DialogHook::QueueAnswer(AnswerYes);
                         press(w, "BtnAzzera");
                         press(w, "BtnAnnulla");
                     },
                     withoutAnna, withoutAnna});
    cases.push_back({"a row deleted, then OK",
                     [press](TFormElencoPers* w) {
                         press(w, "BtnModifica");
                         PressCell(w->StringGrid1, 1, 1);
                         press(w, "BtnCancella");
                         press(w, "BtnOK");
                     },
                     staff, withoutAnna});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteList({{4, Day({{"Mario Rossi", "8"}})}});
        programFolder.WriteFile("Ponte.TbP", staff);
        DialogHook::ClearMessages();
        bool staffWindowShown = false;
        QueueFortnightPick(3, 2013, true);
        DialogHook::QueueModalAction([&](QDialog* list) {
            // Monday the 4th; its workers' tab, "Scegli" on the first worker or under one typed.
            DialogHook::QueueModalAction([&](QDialog* order) {
                auto* w = static_cast<TFormBuonoLav*>(order);
                QTabBar* tabs = w->PageControl->tabBar();
                PressAt(tabs, tabs->tabRect(1).center());
                if (c.workerTyped) {
                    TypeInCell(w->GridOperai, 1, 2, "1");
                    TypeInCell(w->GridOperai, 2, 2, "luca neri");
                }
                PressCell(w->GridOperai, 2, c.workerTyped ? 3 : 1);
                DialogHook::QueueModalAction([&](QDialog* d) {
                    auto* staffWindow = qobject_cast<TFormElencoPers*>(d);
                    ASSERT_NE(staffWindow, nullptr);
                    staffWindowShown = true;
                    c.inStaffWindow(staffWindow);
                });
                press(w, "BtnScegliNome");
                EXPECT_EQ(ReadWholeFile(programFolder.FilePath("Ponte.TbP")), c.fileAfterWindow);
                if (c.workerTyped)
                    DialogHook::QueueAnswer(AnswerNo); // "Salvare le modifiche" of the order
                press(w, "BtnChiudi");
                EXPECT_FALSE(w->isVisible());
            });
            auto* day = static_cast<TFormListQu*>(list)->DayButtons[3];
            PressAt(day, day->rect().center());
            press(list, "BtnOK");
        });
        ShowFortnightList(book);
        EXPECT_TRUE(staffWindowShown);
        EXPECT_FALSE(DialogHook::HasModalAction());
        EXPECT_EQ(MessagesShown("error"), QStringList());
        EXPECT_EQ(ReadWholeFile(programFolder.FilePath("Ponte.TbP")), c.fileAfterList);
    }
}

// A print to a file never takes the place of a document.
TEST_F(FortnightListWindowTest, PrintToTheBooksFileIsRefused)
{
    WriteList({{4, Day({{"Mario Rossi", "8"}})}});
    programFolder.WriteFile("Ponte.L6d", "libretto");
    QueueFortnightPick(3, 2013, true);
    DialogHook::QueueModalAction([this](QDialog* d) {
        auto* print = d->findChild<QPushButton*>("BtnStampa");
        QueuePrintToPdf(programFolder.FilePath("Ponte.L6d"));
        PressAt(print, print->rect().center());
        EXPECT_EQ(MessagesShown("error").size(), 1);
        d->reject();
    });
    ShowFortnightList(book);
    reportdialogs::ReportPrinter().setOutputFileName(QString());
    reportdialogs::ReportPrinter().setOutputFormat(QPrinter::NativeFormat);
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("Ponte.L6d")), QByteArray("libretto"));
}


// Two jobs in one folder, each a measurement book with its works data: Ponte (firm "Ponte SpA"),
// whose list of 1-15 March 2013 holds its named fields and a day of work, and Strada (firm "Strada
// Srl"). The program is started on them; the lists are opened as a hand does, through "Contabilità".
class FortnightListOfAJobTest : public StartedProgramTest
{
protected:
    const QStringList ponte{"Comune di Ponte", "Ufficio tecnico", "Ponte SpA", "7"};
    // What Ponte's list holds besides its fields (price column, values) and what the settings file
    // holds, when a test sets them before its SetUp: otherwise the defaults, and no settings file.
    std::optional<std::pair<int, EconomyListSettings>> ponteValues_;
    std::optional<EconomyListSettings> settingsFile_;

    void SetUp() override
    {
        StartedProgramTest::SetUp();
        PinProgramDate(QDate(2013, 3, 20));
        for (const auto& [name, firm] : {std::pair{"Ponte", "Ponte SpA"}, std::pair{"Strada", "Strada Srl"}}) {
            folder_.WriteFile(QString::fromLatin1(name) + ".L6d", QByteArray());
            WorksDataState data;
            DefaultWorksData(data);
            data.WorksDataFields.Values[QStringLiteral("Editd11")] = QString::fromLatin1(firm);
            ASSERT_TRUE(WriteWorksDataFile(folder_.FilePath(QString::fromLatin1(name)), data));
        }
        for (int k = 1; k <= 6; ++k) {
            EconomyFieldNames[size_t(k)] = BuiltInListFieldName(k);
            EconomyFieldValues[size_t(k)] = ponte.value(k - 1);
        }
        CurrentFortnight = {3, 2013, true};
        FortnightDayOrders = FortnightList();
        FortnightDayOrders.DayOrders[3] = Day({{"Mario Rossi", "10"}});
        if (ponteValues_) {
            PriceColumnIndex = ponteValues_->first;
            EconomyValuesInUse = ponteValues_->second;
        }
        ASSERT_TRUE(WriteFortnightList(folder_.FilePath("Ponte")));
        ResetProgramState(); // the program holds no list's values when it starts
        if (settingsFile_) {
            SessionSettingsState.Economy = *settingsFile_;
            ASSERT_TRUE(SaveSessionSettings());
            SetSessionDefaults();
        }
        DialogHook::SetScripted(true);
        form_ = Start();
        ASSERT_NE(form_, nullptr);
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
        StudioHeaderLines[0] = "Studio Bianchi";
    }
    void TearDown() override
    {
        FreeFortnightListForm();
        FreeWorkOrderForm();
        PinProgramDate(QDate());
        StartedProgramTest::TearDown();
    }

    // "Contabilità > Seleziona", the book's file chosen.
    void SelectBook(const QString& name)
    {
        DialogHook::QueueFileName(folder_.FilePath(name + ".L6d"));
        ChooseFromMenuBar(form_->menuBar(), QString::fromUtf8("Contabilità"), QStringLiteral("Seleziona"));
        PumpEvents();
        ASSERT_EQ(CurrentBookPath, folder_.FilePath(name));
    }
    // "Contabilità > Lavori in Economia" on a fortnight; `inList` acts on the list and closes it.
    void OpenList(const Fortnight& f, const std::function<void(TFormListQu*)>& inList)
    {
        bool shown = false;
        QueueFortnightPick(f.Month, f.Year, f.FirstHalf);
        DialogHook::QueueModalAction([&](QDialog* d) {
            auto* w = qobject_cast<TFormListQu*>(d);
            ASSERT_NE(w, nullptr);
            shown = true;
            inList(w);
        });
        ChooseFromMenuBar(form_->menuBar(), QString::fromUtf8("Contabilità"), QStringLiteral("Lavori in Economia"));
        PumpEvents();
        EXPECT_TRUE(shown);
        EXPECT_FALSE(DialogHook::HasModalAction());
    }
    static QStringList FieldsShown(const TFormListQu* w)
    {
        QStringList values;
        for (int k = 1; k <= 4; ++k)
            values << w->FieldEdits[size_t(k)]->text();
        return values;
    }
    // The values of the fields "Ente" .. "Lavoro in Economia - Lista N." as a list's file holds them.
    QStringList FieldsSaved(const QString& fileName) const
    {
        QStringList lines;
        EXPECT_TRUE(ReadTextFileLines(folder_.FilePath(fileName), lines)) << fileName.toStdString();
        QStringList values;
        for (int k = 1; k <= 4; ++k)
            values << lines.value(lines.indexOf(BuiltInListFieldName(k)) + 1);
        return values;
    }

    TForm1* form_ = nullptr;
};

// A new list shows and saves its own job's named fields: the defaults with the firm of the job's
// works data when the job has no list, else its latest list's, whichever job's list was shown last.
TEST_F(FortnightListOfAJobTest, ANewListStartsFromItsOwnJobsValuesNeverAnothers)
{
    SelectBook("Ponte");
    OpenList({3, 2013, true}, [&](TFormListQu* w) {
        EXPECT_EQ(FieldsShown(w), ponte);
        Press(w->BtnAnnulla);
    });

    // Strada has no list yet.
    const QStringList strada{"Studio Bianchi", "", "Strada Srl", ""};
    SelectBook("Strada");
    OpenList({4, 2013, true}, [&](TFormListQu* w) {
        EXPECT_EQ(FieldsShown(w), strada);
        TypeOver(w->Editd04, "1");
        Press(w->BtnOK);
    });
    EXPECT_EQ(FieldsSaved("Strada1042013.L6e"), (QStringList{"Studio Bianchi", "", "Strada Srl", "1"}));

    // Each job's next new list, the other job's shown last: its own latest list's values.
    SelectBook("Ponte");
    OpenList({5, 2013, true}, [&](TFormListQu* w) {
        EXPECT_EQ(FieldsShown(w), ponte);
        Press(w->BtnOK);
    });
    EXPECT_EQ(FieldsSaved("Ponte1052013.L6e"), ponte);
    SelectBook("Strada");
    OpenList({5, 2013, false}, [&](TFormListQu* w) {
        EXPECT_EQ(FieldsShown(w), (QStringList{"Studio Bianchi", "", "Strada Srl", "1"}));
        Press(w->BtnAnnulla);
    });
    EXPECT_FALSE(QFile::exists(folder_.FilePath("Strada0052013.L6e")));
    EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join('|').toStdString();
}

// What is changed in a list left with "Annulla" and "No" is in neither its file nor the job's next
// new list; what "Si" saved is, in that job's next list.
TEST_F(FortnightListOfAJobTest, WhatAListLeftWithoutSavingHeldNeverComesBack)
{
    const auto press = [](QWidget* w, const char* name) {
        auto* button = w->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr);
        PressAt(button, button->rect().center());
    };
    struct Case
    {
        const char* what;
        std::function<void(TFormListQu*)> change;
        std::optional<int> answer; // to "Salvare le modifiche"; none when the list is not changed
        std::function<void(TFormListQu*)> expectInNextList;
    };
    const Case cases[] = {
        {"Ditta typed over", [](TFormListQu* w) { TypeOver(w->FieldEdits[3], "Rossi Srl"); }, AnswerNo,
         [](TFormListQu* w) { EXPECT_EQ(w->FieldEdits[3]->text(), "Ponte SpA"); }},
        {"Netto", [](TFormListQu* w) { PressCheckBox(w->CheckNetto); }, AnswerNo,
         [](TFormListQu* w) {
             EXPECT_TRUE(w->CheckNetto->isChecked());
             EXPECT_TRUE(NetOrdinaryHours);
         }},
        {"Nomi", [](TFormListQu* w) { PressCheckBox(w->CheckNomi); }, AnswerNo,
         [](TFormListQu* w) {
             EXPECT_FALSE(w->CheckNomi->isChecked());
             EXPECT_FALSE(ShowStaffNamesInOvertime);
         }},
        {"hours typed in a work order confirmed with OK",
         [press](TFormListQu* w) {
             DialogHook::QueueModalAction([press](QDialog* dialog) {
                 auto* order = static_cast<TFormBuonoLav*>(dialog);
                 QTabBar* tabs = order->PageControl->tabBar();
                 PressAt(tabs, tabs->tabRect(3).center());
                 TypeOver(order->EditOrdDalle, "9");
                 press(order, "BtnOK");
             });
             PressAt(w->DayButtons[3], w->DayButtons[3]->rect().center());
             EXPECT_DOUBLE_EQ(OrdinaryHoursFrom, 9.0);
         },
         AnswerNo, [](TFormListQu*) { EXPECT_DOUBLE_EQ(OrdinaryHoursFrom, 7.0); }},
        {"a margin of the print typed",
         [](TFormListQu* w) {
             QSpinBox* margin = w->PrintSettingsBox->SpinMargineSx;
             margin->setFocus();
             QTest::keyClick(margin, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(margin, "25");
         },
         std::nullopt, [](TFormListQu* w) { EXPECT_EQ(w->PrintSettingsBox->SpinMargineSx->value(), 6); }},
        {"Ditta typed over, then saved", [](TFormListQu* w) { TypeOver(w->FieldEdits[3], "Rossi Srl"); }, AnswerYes,
         [](TFormListQu* w) { EXPECT_EQ(w->FieldEdits[3]->text(), "Rossi Srl"); }},
    };
    const QByteArray march = ReadWholeFile(folder_.FilePath("Ponte1032013.L6e"));
    SelectBook("Ponte");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogHook::ClearMessages();
        OpenList({3, 2013, true}, [&](TFormListQu* w) {
            EXPECT_EQ(FieldsShown(w), ponte);
            c.change(w);
            if (c.answer)
                DialogHook::QueueAnswer(*c.answer);
            Press(w->BtnAnnulla);
        });
        EXPECT_EQ(MessagesShown("question"), c.answer ? QStringList{"Salvare le modifiche"} : QStringList());
        if (c.answer != AnswerYes) {
            EXPECT_EQ(ReadWholeFile(folder_.FilePath("Ponte1032013.L6e")), march);
        }
        OpenList({4, 2013, true}, [&](TFormListQu* w) {
            c.expectInNextList(w);
            Press(w->BtnAnnulla);
        });
        EXPECT_FALSE(QFile::exists(folder_.FilePath("Ponte1042013.L6e")));
    }
}

// The economy values of a list file after its days, notes and fields: the price column, the hours
// window, the default articles of labour row 1 (ordinary, overtime, holiday), the lunch break and
// the two options.
QStringList ListSettingsSaved(const QString& path)
{
    QStringList lines;
    EXPECT_TRUE(ReadTextFileLines(path, lines)) << path.toStdString();
    qsizetype at = 0;
    for (int markers = 0; at < lines.size() && markers < 19; ++at)
        if (lines[at] == QLatin1String(FortnightListMarker))
            ++markers;
    const QStringList v = lines.mid(at);
    return {v.value(0), v.value(1), v.value(2), v.value(3), v.value(4), v.value(5), v.value(33), v.value(34),
            v.value(35), v.value(36)};
}

// The same values in the settings file (which has no price column), in the same order.
QStringList SessionSettingsSaved(const QString& path)
{
    QStringList lines;
    EXPECT_TRUE(ReadTextFileLines(path, lines)) << path.toStdString();
    QStringList values;
    for (const int line : {46, 47, 48, 49, 50, 107, 108, 160, 185})
        values << lines.value(line - 1);
    return values;
}

// The settings of EconomySettingsOfAJobTest as a file writes them: the hours window, the articles of
// labour row 1, the lunch break, the two options.
const QStringList Settings{"8", "17", "21", "22", "23", "12", "13,5", "0", "1"};

// The program's settings, as its settings file holds them, and a list of job Ponte whose values all
// differ from them.
class EconomySettingsOfAJobTest : public FortnightListOfAJobTest
{
protected:
    EconomySettingsOfAJobTest()
    {
        EconomyListSettings settings;
        settings.OrdinaryHoursFrom = 8;
        settings.OrdinaryHoursTo = 17;
        settings.DefaultLabourCodes[1] = {"21", "22", "23"};
        settings.LunchBreakFrom = 12;
        settings.LunchBreakTo = 13.5;
        settings.NetOrdinaryHours = false;
        settings.ShowStaffNames = true;
        settingsFile_ = settings;
        EconomyListSettings list;
        list.OrdinaryHoursFrom = 6;
        list.OrdinaryHoursTo = 20;
        list.DefaultLabourCodes[1] = {"31", "32", "33"};
        list.LunchBreakFrom = 13;
        list.LunchBreakTo = 14;
        list.NetOrdinaryHours = true;
        list.ShowStaffNames = false;
        ponteValues_ = std::pair{2, list};
    }
    const QStringList ponteSaved{"2", "6", "20", "31", "32", "33", "13", "14", "1", "0"};

    // The program ended as a user ends it: the settings file it writes.
    QStringList SettingsAtExit()
    {
        FinishProgram();
        return SessionSettingsSaved(folder_.FilePath(SessionSettingsFile));
    }
};

// A job's first list shows and saves the program's settings, and its book's price column, however
// another job's list was read before it; the settings file written at exit holds the settings.
TEST_F(EconomySettingsOfAJobTest, AJobsFirstListTakesTheSettingsNotTheListReadLast)
{
    ASSERT_EQ(ListSettingsSaved(folder_.FilePath("Ponte1032013.L6e")), ponteSaved);
    SelectBook("Ponte");
    OpenList({3, 2013, true}, [&](TFormListQu* w) {
        EXPECT_TRUE(w->CheckNetto->isChecked());
        EXPECT_FALSE(w->CheckNomi->isChecked());
        Press(w->BtnAnnulla);
    });

    SelectBook("Strada");
    OpenList({4, 2013, true}, [&](TFormListQu* w) {
        EXPECT_FALSE(w->CheckNetto->isChecked());
        EXPECT_TRUE(w->CheckNomi->isChecked());
        DialogHook::QueueModalAction([](QDialog* dialog) {
            auto* order = static_cast<TFormBuonoLav*>(dialog);
            EXPECT_EQ(order->EditOrdDalle->text(), FormatHours(8));
            EXPECT_EQ(order->EditOrdAlle->text(), FormatHours(17));
            EXPECT_EQ(order->EditPausaDalle->text(), FormatHours(12));
            EXPECT_EQ(order->EditPausaAlle->text(), FormatHours(13.5));
            EXPECT_EQ(order->ComboPrezzo->currentIndex(), 0);
            Press(order->findChild<QPushButton*>("BtnChiudi"));
        });
        PressAt(w->DayButtons[3], w->DayButtons[3]->rect().center());
        Press(w->BtnOK);
    });
    EXPECT_EQ(ListSettingsSaved(folder_.FilePath("Strada1042013.L6e")), QStringList{"0"} + Settings);
    EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join('|').toStdString();
    EXPECT_EQ(SettingsAtExit(), Settings);
}

// What the user sets through the commands that set the program's settings (a work order's
// "Parametri" confirmed in a list kept, "Imposta gli articoli di default", the list's options in a
// list kept) becomes the setting, which a job's first list then starts from; what was cancelled
// does not, and a list read does not.
struct ConfirmedSettingCase
{
    const char* what;
    const char* book;
    Fortnight fortnight;
    std::function<void(TFormListQu*)> inList; // ends by closing the list
    QStringList expected;                     // as SessionSettingsSaved gives them
};

class ConfirmedSettingTest : public EconomySettingsOfAJobTest,
                             public testing::WithParamInterface<ConfirmedSettingCase>
{
};

// The work order of day 4, the given hours typed on its "Parametri", left with `button`.
void TypeWorkOrderHours(TFormListQu* w, const QString& from, const char* button)
{
    DialogHook::QueueModalAction([from, button](QDialog* dialog) {
        auto* order = static_cast<TFormBuonoLav*>(dialog);
        QTabBar* tabs = order->PageControl->tabBar();
        PressAt(tabs, tabs->tabRect(3).center());
        TypeOver(order->EditOrdDalle, from);
        Press(order->findChild<QPushButton*>(button));
    });
    PressAt(w->DayButtons[3], w->DayButtons[3]->rect().center());
}

// "Imposta gli articoli di default" on the ordinary labour of day 4, the question answered, "Chiudi".
void SetDefaultArticles(TFormListQu* w, int answer)
{
    DialogHook::QueueModalAction([answer](QDialog* dialog) {
        DialogHook::QueueAnswer(answer); // "Confermi variazione articoli di default"
        Press(dialog->findChild<QPushButton*>("BtnImpostaDefault"));
        Press(dialog->findChild<QPushButton*>("BtnChiudi"));
    });
    PressAt(w->DayButtons[3], w->DayButtons[3]->rect().center());
}

// "Annulla", the question "Salvare le modifiche" answered.
void LeaveList(TFormListQu* w, int answer)
{
    DialogHook::QueueAnswer(answer);
    Press(w->BtnAnnulla);
}

QStringList SettingsWith(int index, const QString& value)
{
    QStringList values = Settings;
    values[index] = value;
    return values;
}

const ConfirmedSettingCase ConfirmedSettingCases[] = {
    {"hours typed in a work order confirmed, the list kept", "Ponte", {3, 2013, true},
     [](TFormListQu* w) {
         TypeWorkOrderHours(w, "9", "BtnOK");
         Press(w->BtnOK);
     },
     SettingsWith(0, "9")},
    {"hours typed in a work order left with Chiudi, the list kept", "Ponte", {3, 2013, true},
     [](TFormListQu* w) {
         TypeWorkOrderHours(w, "9", "BtnChiudi");
         Press(w->BtnOK);
     },
     Settings},
    {"hours typed in a work order confirmed, the list left with No", "Ponte", {3, 2013, true},
     [](TFormListQu* w) {
         TypeWorkOrderHours(w, "9", "BtnOK");
         LeaveList(w, AnswerNo);
     },
     Settings},
    {"default articles set, the list left with No", "Ponte", {3, 2013, true},
     [](TFormListQu* w) {
         SetDefaultArticles(w, AnswerYes);
         LeaveList(w, AnswerNo);
     },
     SettingsWith(2, "11")},
    {"default articles not confirmed", "Ponte", {3, 2013, true},
     [](TFormListQu* w) {
         SetDefaultArticles(w, AnswerNo);
         Press(w->BtnOK);
     },
     Settings},
    {"Netto in a list kept", "Strada", {4, 2013, true},
     [](TFormListQu* w) {
         PressCheckBox(w->CheckNetto);
         Press(w->BtnOK);
     },
     SettingsWith(7, "1")},
    {"Nomi in a list left with No", "Strada", {4, 2013, true},
     [](TFormListQu* w) {
         PressCheckBox(w->CheckNomi);
         LeaveList(w, AnswerNo);
     },
     Settings},
};

TEST_P(ConfirmedSettingTest, IsTheProgramsSettingOnlyOnceConfirmed)
{
    const ConfirmedSettingCase& c = GetParam();
    SelectBook(c.book);
    OpenList(c.fortnight, c.inList);
    EXPECT_FALSE(DialogHook::TakeAnswer().has_value()); // every question came
    if (QString::fromLatin1(c.book) == "Ponte") {
        // Strada's first list starts from the settings as they now are.
        SelectBook("Strada");
        OpenList({4, 2013, true}, [](TFormListQu* w) { Press(w->BtnOK); });
        EXPECT_EQ(ListSettingsSaved(folder_.FilePath("Strada1042013.L6e")), QStringList{"0"} + c.expected);
    }
    EXPECT_EQ(SettingsAtExit(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfirmedSettingTest, testing::ValuesIn(ConfirmedSettingCases),
                         [](const testing::TestParamInfo<ConfirmedSettingCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

} // namespace
