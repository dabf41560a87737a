/*
 * Drives a site's monthly cost sheet window through its widgets and checks what it shows, prints
 * and saves. The fixture starts a site window test and writes a default code list: an income, an
 * expense with default 8 ore at 45, and a comment code. It points the document at site Ponte for
 * March 2013. RunSheet queues the action that runs while the modal sheet is open, and that action
 * must close it. TearDown clears the print and save hooks, frees the choosers and preview, and
 * restores the space thousands separator.
 */
#include "sitecosts/costsheetwindow.h"

#include "app/programstate.h"
#include "core/calculator.h"
#include "core/globaldata.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "platform/atomicsave.h"
#include "platform/clock.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "platform/winfs.h"
#include "reports/gridreport.h"
#include "reports/textpreview.h"
#include "sitecosts/sitechoosers.h"
#include "sitecosts/sitedata.h"
#include "sitecosts/standardpostings.h"
#include "support/bytes.h"
#include "support/leavingcell.h"
#include "support/dialogs.h"
#include "support/gridtyping.h"
#include "support/programfolder.h"
#include "support/qtprint.h"
#include "tests/sitecosts/sitefixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

class CostSheetTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        StartSiteWindowTest();
        // Cleared so that choosing a code fills the note only where a test ticks the option.
        CodeDescriptionToNote = false;
        site = programFolder.Path() + "Ponte";
        document.Path = site;
        CostCodes codes;
        for (const RecCODM& r : {RecCODM{"E0001", "Vendita", "", 0, 0}, RecCODM{"U0001", "Nolo gru [a caldo]", "ore", 8, 45},
                                 RecCODM{"X0001", "Commento", "", 0, 0}}) {
            CODM node;
            node.Rec = r;
            codes.push_back(node);
        }
        EXPECT_TRUE(WriteCostCodes(programFolder.FilePath("CodCosti.dat"), codes));
    }
    void TearDown() override
    {
        SetGraphicGridReportPass(nullptr);
        // -1 turns off the forced failure that AFailedSaveKeepsTheSheetOpenAndTheFileAsItWas sets.
        SetAtomicSaveFailureAfterBytes(-1);
        SpaceThousandsSeparator = true;
        FreeMonthChooserForm();
        FreeTextPreviewForm();
    }

    // The year's balances with January's income and February's expense.
    void WritePreviousMonths(double income, double expense)
    {
        SiteBalances balances;
        // Indexed by month: Income[1] is January, Expense[2] February.
        balances.Income[1] = income;
        balances.Expense[2] = expense;
        ASSERT_TRUE(WriteYearBalances(site, 2013, balances));
    }
    // Defaults to March, the month RunSheet opens unless a test changes month.
    QString SheetPath(int month = 3) const { return MonthlySheetFileName(site, month, 2013); }
    // Box row 0 is income, 1 expense, 2 balance; column 0 the month, 1 the previous months, 2
    // their sum, as in 1500 + 1000 - 90 - 400 = 2010 below.
    static QString Box(TFormpScheda* w, int row, int col) { return w->TotalBoxes[row][col]->text(); }

    // Opens the sheet and runs `action` on it; the sheet is left to the action to close.
    void RunSheet(const std::function<void(TFormpScheda*)>& action)
    {
        DialogHook::QueueModalAction([action](QDialog* d) { action(static_cast<TFormpScheda*>(d)); });
        // month and year are read when the sheet opens, so tests change them before calling.
        ShowMonthlySheet(document, month, year, TwoDecimals);
    }
    // Collects rows 1 to the last used row; row 0 is the header.
    static QList<QStringList> UsedRows(TFormpScheda* w)
    {
        QList<QStringList> rows;
        for (int row = 1; row <= SheetLastUsedRow(w->Grid()); ++row)
            rows << w->Grid().Rows(row);
        return rows;
    }
    QString site;
    SiteDocument document;
    int month = 3;
    int year = 2013;
};

} // namespace

// The sheet reads and writes every number with the rounding it was handed, each kind with its own.
TEST_F(CostSheetTest, QuantitiesPricesAndAmountsFollowTheCodesTheSheetIsGiven)
{
    // Quantities take three decimals and prices six, so 2.5 shows as 2,500 and 40.3333 as
    // 40,333300; amounts and boxes take the amount form given.
    ASSERT_TRUE(WriteMonthlySheet(SheetPath(), {Posting(4, "U0001", 2.5, 40.3333), Posting(5, "E0001", 1, 1000.04)}));
    const SiteNumberCodes codes{FormatThreeDecimalsAlways, FormatSixDecimalsAlways, 22};
    QStringList shown;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = static_cast<TFormpScheda*>(d);
        StringGrid* g = w->StringGrid1;
        shown << g->Data().Rows(1).mid(ColQuantity) << g->Data().Rows(2).mid(ColQuantity) << Box(w, 0, 0)
              << Box(w, 1, 0);
        // A code typed takes its unit's defaults in the same forms.
        TypeInCell(g, ColDay, 3, "6");
        // -1 gives U0001; the refresh then fills its defaults in the same forms, 8,000 and
        // 45,000000.
        TypeInCell(g, ColCode, 3, "-1");
        w->Refresh();
        shown << g->Data().Rows(3).mid(ColQuantity);
        // Modified is cleared so that reject closes without a question.
        w->SheetModified = false;
        w->reject();
    });
    ShowMonthlySheet(document, month, year, codes);
    // In order: row 1's quantity, price, expense and income; row 2 the same; the month's income
    // and expense boxes; then row 3.
    EXPECT_EQ(shown, (QStringList{"2,500", "40,333300", "100,8", "", "1,000", "1.000,040000", "", "1.000,0", "1.000,0",
                                  "100,8", "8,000", "45,000000", "", ""}));
}

TEST_F(CostSheetTest, AMonthTypedSavedAndReopenedIsEqual)
{
    WritePreviousMonths(1000, 400);
    // One standard posting in the site's table, its day field empty: U0002, 1 mese at 300.
    programFolder.WriteFile("Ponte.tab", "Affitto ponteggio||U0002|mese|1,00|300,00|300,00||\r\nfisso\r\n");
    QList<QStringList> typed;
    RunSheet([&](TFormpScheda* w) {
        StringGrid* g = w->StringGrid1;
        EXPECT_EQ(w->windowTitle(), "Scheda di Marzo 2013  -  " + SiteDisplayName(site));
        // The previous-months column shows January's 1000 income, February's 400 expense and their
        // 600 balance.
        EXPECT_EQ(Box(w, 0, 1), "1.000,00");
        EXPECT_EQ(Box(w, 1, 1), "400,00");
        EXPECT_EQ(Box(w, 2, 1), "600,00");
        // An empty month opens with 151 rows, the header included.
        EXPECT_EQ(g->RowCount(), 151);

        // Row 1: an expense typed by hand; the code's defaults come with the refresh.
        TypeInCell(g, ColDay, 1, "2");
        // A typed day is padded to two digits.
        EXPECT_EQ(g->Cells(ColDay, 1), "02");
        // -1 names an expense code, normalised to U0001, as +1 below gives E0001.
        TypeInCell(g, ColCode, 1, "-1");
        EXPECT_EQ(g->Cells(ColCode, 1), "U0001");
        TypeInCell(g, ColQuantity, 1, "2");
        TypeInCell(g, ColPrice, 1, "45");
        // 2 x 45 = 90,00 in the expense column.
        EXPECT_EQ(g->Cells(ColExpense, 1), "90,00");
        // Enter on the price moves to the day of the next row.
        EXPECT_EQ(g->Row(), 2);
        EXPECT_EQ(g->Col(), ColDay);
        // Row 2: an income; the running totals follow the current row.
        TypeInCell(g, ColDay, 2, "5");
        TypeInCell(g, ColCode, 2, "+1");
        TypeInCell(g, ColNote, 2, "SAL 1");
        TypeInCell(g, ColQuantity, 2, "1");
        TypeInCell(g, ColPrice, 2, "1500");
        EXPECT_EQ(g->Cells(ColIncome, 2), "1.500,00");
        EXPECT_EQ(g->Cells(ColExpense, 2), "");
        EXPECT_EQ(Box(w, 0, 0), "1.500,00");
        EXPECT_EQ(Box(w, 1, 0), "90,00");
        EXPECT_EQ(Box(w, 2, 2), "2.010,00"); // 1500 + 1000 - 90 - 400
        // Row 3: a standard posting taken from the site's table.
        DialogHook::QueueModalAction([](QDialog* d) {
            // Row 1 of the table is chosen; its posting shows day 15, as a blank typed day does,
            // its 300,00 goes to the expense column, and the cursor moves on to row 4.
            auto* t = static_cast<TFormTabSch*>(d);
            EXPECT_EQ(t->windowTitle(), "Tabella relativa al cantiere: Ponte");
            t->StringGrid1->SetRow(1);
            t->BtnOK->click();
        });
        w->BtnTabella->click();
        EXPECT_EQ(g->Data().Rows(3), (QStringList{"15", "U0002", "Affitto ponteggio", "mese", "1,00", "300,00", "300,00", ""}));
        EXPECT_EQ(g->Row(), 4);
        // Row 4: a comment code carries no amount on the sheet.
        TypeInCell(g, ColDay, 4, "20");
        TypeInCell(g, ColCode, 4, "X1");
        TypeInCell(g, ColQuantity, 4, "2");
        TypeInCell(g, ColPrice, 4, "10");
        // A comment code shows no amount whatever its quantity and price.
        EXPECT_EQ(g->Cells(ColExpense, 4), "");
        EXPECT_EQ(g->Cells(ColIncome, 4), "");
        // Row 1 copied: it stands twice and the others move down.
        g->SetRow(1);
        // Copia riga inserts a copy of the current row below it and pushes the rest down: the
        // income moves to row 3, the comment to row 5.
        w->BtnCopiaRiga->click();
        EXPECT_EQ(g->Data().Rows(2), g->Data().Rows(1));
        EXPECT_EQ(g->Cells(ColNote, 3), "SAL 1");
        EXPECT_EQ(g->Cells(ColCode, 5), "X0001");
        typed = UsedRows(w);
        w->BtnOk->click();
    });
    // Five used rows: row 1 and its copy, the income, the standard posting and the comment.
    ASSERT_EQ(typed.size(), 5);
    EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join("\n").toStdString();

    // The month's file, line by line.
    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(SheetPath(), lines));
    // Each posting takes six lines: day, code, note, unit, and quantity and price in exponent
    // form; the first two postings are row 1 and its copy.
    EXPECT_EQ(lines.mid(0, 12), (QStringList{"2", "U0001", "", "ore", " 2.00000000000000E+0000", " 4.50000000000000E+0001",
                                            "2", "U0001", "", "ore", " 2.00000000000000E+0000", " 4.50000000000000E+0001"}));
    // Five postings of six lines make 30; the last six are the comment posting.
    EXPECT_EQ(lines.size(), 30);
    EXPECT_EQ(lines.mid(24), (QStringList{"20", "X0001", "", "", " 2.00000000000000E+0000", " 1.00000000000000E+0001"}));
    // The year's balances: the comment posting counts as expense there.
    SiteBalances balances;
    ReadSiteBalances(site, 2013, balances);
    EXPECT_EQ(balances.Income[3], 1500);
    // The comment's 2 x 10 = 20 is counted here, so March expense is 90 + 90 + 300 + 20 = 500.
    EXPECT_EQ(balances.Expense[3], 90 + 90 + 300 + 20);
    EXPECT_EQ(balances.Income[1], 1000);
    // After the save the site header holds these two lines.
    EXPECT_EQ(ReadWholeFile(site + ".csc"), QByteArray("Costi Cantieri\r\n1\r\n"));

    QList<QStringList> reopened;
    RunSheet([&](TFormpScheda* w) {
        reopened = UsedRows(w);
        // The cursor opens on row 6, the first row after the five postings.
        EXPECT_EQ(w->StringGrid1->Row(), 6);
        EXPECT_EQ(Box(w, 0, 0), "1.500,00");
        // The sheet's box leaves the comment out: 90 + 90 + 300 = 480, while the stored balance is
        // 500.
        EXPECT_EQ(Box(w, 1, 0), "480,00");
        EXPECT_FALSE(w->SheetModified);
        w->BtnAnnulla->click();
    });
    EXPECT_EQ(reopened, typed);
    // No modal window, such as a question at Annulla, was shown, since nothing changed.
    EXPECT_TRUE(ModalWindowsShown().isEmpty());
}

TEST_F(CostSheetTest, ALongMonthOpensWithRoomBelowAndWholeMonthTotals)
{
    Postings postings;
    // Days cycle 1 to 28; odd i are incomes E0001 and even i expenses U0001, each 1 x i.
    for (int i = 0; i < 61; ++i)
        postings.push_back(RecPNCO{1 + i % 28, i % 2 ? "E0001" : "U0001", QString("p%1").arg(i), "", 1, double(i)});
    ASSERT_TRUE(WriteMonthlySheet(SheetPath(), postings));
    RunSheet([](TFormpScheda* w) {
        // With 61 postings the grid has 211 rows and the cursor on row 62, right after them.
        EXPECT_EQ(w->StringGrid1->RowCount(), 211);
        EXPECT_EQ(w->StringGrid1->Row(), 62);
        // Income: the odd i (1 + 3 + ... + 59 = 900); expense: the even ones (0 + 2 + ... + 60 = 930).
        EXPECT_EQ(Box(w, 0, 0), "900,00");
        // The whole-month totals hold while the cursor is on the first free row.
        EXPECT_EQ(Box(w, 1, 0), "930,00");
        // A press on row 4 shows the running total of rows 1 to 4.
        w->StringGrid1->SetRow(4);
        double income = 0;
        // The cells are parsed and the sum formatted with the same code 12, so the box can be
        // compared text for text.
        for (int row = 1; row <= 4; ++row)
            income += ParseRealOrZero(w->Grid().Cells(ColIncome, row), 12);
        EXPECT_EQ(Box(w, 0, 0), FormatNumber(12, true, income));
        w->BtnAnnulla->click();
    });
}

TEST_F(CostSheetTest, DaysAndCodesAreCheckedOnEnter)
{
    RunSheet([](TFormpScheda* w) {
        StringGrid* g = w->StringGrid1;
        // A blank day is shown as 15.
        TypeInCell(g, ColDay, 1, "");
        EXPECT_EQ(g->Cells(ColDay, 1), "15");
        // A day above 31 stays as typed for the user to mend, with an error.
        TypeInCell(g, ColDay, 2, "32");
        EXPECT_EQ(g->Cells(ColDay, 2), "32");
        EXPECT_EQ(MessagesShown("error"), QStringList{"Errore: Giorno errato"});
        // 0 is taken like a blank and becomes 15.
        TypeInCell(g, ColDay, 2, "0");
        EXPECT_EQ(g->Cells(ColDay, 2), "15");
        TypeInCell(g, ColCode, 1, "u12");
        // A blank code copies the code above, U0012 from u12.
        TypeInCell(g, ColCode, 2, "");
        EXPECT_EQ(g->Cells(ColCode, 2), "U0012");
        TypeInCell(g, ColNote, 1, "scavo");
        // A + in the note copies the note above.
        TypeInCell(g, ColNote, 2, "+");
        EXPECT_EQ(g->Cells(ColNote, 2), "scavo");
        // An unreadable quantity is refused with the text named in the message.
        TypeInCell(g, ColQuantity, 2, "abc");
        EXPECT_EQ(MessagesShown("error").last(), "Errore: Numero \"abc\" errato");
        EXPECT_TRUE(w->SheetModified);
        DialogHook::QueueAnswer(AnswerNo);
        w->BtnAnnulla->click();
    });
    // No on closing writes nothing, so the month file never comes to exist.
    EXPECT_FALSE(QFile::exists(SheetPath()));
}

TEST_F(CostSheetTest, CodeCombosAndDescriptionFillTheRow)
{
    RunSheet([](TFormpScheda* w) {
        StringGrid* g = w->StringGrid1;
        // The income combo lists E0001 only; the comment X0001 is listed with the expenses.
        EXPECT_EQ(w->ComboEntrate->count(), 1);
        EXPECT_EQ(w->ComboUscite->count(), 2); // the comment code goes with the expenses
        g->SetCurrentCell(ColCode, 1);
        w->ComboUscite->setCurrentIndex(w->ComboUscite->findText("Nolo gru [a caldo]"));
        // Choosing the description fills code, unit and the defaults 8 and 45, with 8 x 45 =
        // 360,00; the day stays empty.
        w->ChooseDescription(w->ComboUscite);
        EXPECT_EQ(g->Data().Rows(1), (QStringList{"", "U0001", "", "ore", "8,00", "45,00", "360,00", ""}));
        // Riporta puts into the note the text this expectation shows, not the whole description.
        w->BtnRiporta->click();
        EXPECT_EQ(g->Cells(ColNote, 1), "   Nolo gru ");
        // With the box ticked, moving to a row whose code is set fills the note with the code's
        // whole description; the tick is found in CodeDescriptionToNote after closing.
        w->CheckDescrNote->setChecked(true);
        // Cancella empties every cell of the current row.
        w->BtnCancella->click();
        EXPECT_EQ(g->Data().Rows(1).join(""), "");
        g->SetCells(ColCode, 2, "U0001");
        g->SetRow(2);
        EXPECT_EQ(g->Cells(ColNote, 2), "Nolo gru [a caldo]");
        DialogHook::QueueAnswer(AnswerNo);
        w->BtnAnnulla->click();
    });
    EXPECT_TRUE(CodeDescriptionToNote);
}

TEST_F(CostSheetTest, ARowCopiedToTheClipboardIsPastedIntoAnotherMonth)
{
    WritePreviousMonths(0, 0);
    ASSERT_TRUE(WriteMonthlySheet(SheetPath(), {RecPNCO{4, "U0001", "gru", "ore", 2, 45}, RecPNCO{6, "E0001", "SAL", "", 1, 900}}));
    ASSERT_TRUE(WriteMonthlySheet(SheetPath(4), {RecPNCO{1, "U0001", "aprile", "", 1, 1}}));
    // The balance bytes are kept to show that the paste alone writes nothing.
    const QByteArray balancesBefore = ReadWholeFile(site + ".S13");
    RunSheet([&](TFormpScheda* w) {
        w->StringGrid1->SetRow(2);
        // Riga copies the current row, E0001 SAL at 900, to the sheet clipboard.
        w->BtnRiga->click();
        DialogHook::QueueModalAction([&](QDialog* d) {
            auto* c = static_cast<TFormpScSche*>(d);
            // The chooser item set here opens April, as the title check confirms.
            c->RadioGroup1->SetItemIndex(3);
            c->BtnOK->click();
        });
        w->BtnApri->click();
        EXPECT_EQ(w->windowTitle(), "Scheda di Aprile 2013  -  " + SiteDisplayName(site));
        EXPECT_EQ(SheetLastUsedRow(w->Grid()), 1);
        w->BtnIncolla->click();
        // The pasted row goes below April's one posting, keeping its day 06 and its amount in the
        // income column.
        EXPECT_EQ(w->Grid().Rows(2), (QStringList{"06", "E0001", "SAL", "", "1,00", "900,00", "", "900,00"}));
        EXPECT_EQ(ReadWholeFile(site + ".S13"), balancesBefore); // the copy changes no balance
        w->BtnOk->click();
    });
    SiteBalances balances;
    ReadSiteBalances(site, 2013, balances);
    EXPECT_EQ(balances.Income[4], 900);
    EXPECT_EQ(balances.Income[3], 0); // March was never saved: its stored balance stays
}

// "Incolla" places every posting copied, however many the sheet already holds: a grid too short
// grows, and what is shown is what is saved.
TEST_F(CostSheetTest, APasteLargerThanTheRowsLeftGrowsTheSheetAndKeepsEveryPosting)
{
    struct Case
    {
        // held postings stand in March before the paste, copied ones in April; the sums run up to
        // 449 rows, well past the 151 an empty sheet opens with.
        int held, copied;
    };
    // Among the cases: exactly 150 and 151 pasted into an empty sheet, and 149 held plus 2 or 300
    // copied.
    for (const Case c : {Case{60, 100}, Case{0, 150}, Case{0, 151}, Case{149, 2}, Case{149, 300}}) {
        SCOPED_TRACE(QString("%1 held, %2 copied").arg(c.held).arg(c.copied).toStdString());
        DialogHook::Reset();
        WritePreviousMonths(0, 0);
        Postings april, march;
        for (int i = 0; i < c.copied; ++i)
            april.push_back(Posting(1 + i % 30, "U0001", 1, 10, QString("aprile %1").arg(i + 1)));
        for (int i = 0; i < c.held; ++i)
            march.push_back(Posting(1 + i % 31, "U0001", 1, 10, QString("marzo %1").arg(i + 1)));
        ASSERT_TRUE(WriteMonthlySheet(SheetPath(4), april));
        // March is removed first, so a case holding 0 starts with no month file at all.
        QFile::remove(SheetPath());
        if (c.held > 0) {
            ASSERT_TRUE(WriteMonthlySheet(SheetPath(), march));
        }
        // April is opened to fill the clipboard with Copia, then closed unchanged.
        month = 4;
        RunSheet([](TFormpScheda* w) {
            PressAt(w->BtnCopia, w->BtnCopia->rect().center());
            PressAt(w->BtnAnnulla, w->BtnAnnulla->rect().center());
        });
        month = 3;
        const int total = c.held + c.copied;
        QStringList notes;
        for (const RecPNCO& p : march)
            notes << p.DESCR;
        for (const RecPNCO& p : april)
            notes << p.DESCR;
        // Notes are compared sorted, since the checks cover which postings are kept, not their
        // order.
        notes.sort();
        // Each posting is 1 x 10, so the month's expense is 10 times the count: 10 x 160 = 1600
        // for 60 held and 100 copied.
        const QString amount = FormatNumber(TwoDecimals.Amount, true, 10.0 * total);
        RunSheet([&](TFormpScheda* w) {
            PressAt(w->BtnIncolla, w->BtnIncolla->rect().center());
            QStringList shown;
            for (const QStringList& row : UsedRows(w))
                shown << row[ColNote];
            shown.sort();
            EXPECT_EQ(shown, notes);
            EXPECT_EQ(Box(w, 1, 0), amount);
            // OK2 saves and closes; the file and the balances must then hold every posting shown.
            PressAt(w->BtnOK2, w->BtnOK2->rect().center());
        });
        EXPECT_TRUE(MessagesShown("error").isEmpty());
        Postings saved;
        ReadMonthlySheet(SheetPath(), saved);
        QStringList kept;
        for (const RecPNCO& p : saved)
            kept << p.DESCR;
        kept.sort();
        EXPECT_EQ(kept, notes);
        SiteBalances balances;
        ReadSiteBalances(site, 2013, balances);
        EXPECT_EQ(balances.Expense[3], 10.0 * total);
    }
}

// A quantity typed and left however a hand leaves it is what Enter makes of it: "+" the quantity
// above, an amount quantity x price, and the month's box following at once; the screen, the saved
// month and the print agree.
TEST_F(CostSheetTest, AQuantityLeftWithoutEnterIsTakenAsEnterTakesIt)
{
    // After the ways of leaving a cell, the window's commands pressed while it is open.
    enum Command { Salva = CellLeavingByHand, Ok, Stampa };
    // Command values follow the cell leavings so one loop index covers both: below
    // CellLeavingByHand it is a leaving, from there Salva, Ok and Stampa; this names either kind
    // for the trace.
    const auto leaveName = [](int leave) {
        const char* commands[] = {"Salva", "OK", "Stampa"};
        return leave < CellLeavingByHand ? CellLeavingName(CellLeaving(leave)) : commands[leave - CellLeavingByHand];
    };
    struct Typed
    {
        int row;
        QString text;
        QString quantity; // as Enter shows it
        double amount;
    };
    // Row 1 holds 3 x 45 = 135,00, row 2 2 x 45 = 90,00.
    const Typed typed[] = {{2, "+", "3,00", 135}, {2, "5", "5,00", 225}, {1, "5", "5,00", 225}};
    // Each case gives the row, the text typed in its quantity, the quantity Enter shows and the
    // resulting amount: + on row 2 copies row 1's 3, so 3 x 45 = 135; 5 on either row gives 225.
    for (const Typed& t : typed)
        for (int leave = 0; leave <= Stampa; ++leave) {
            SCOPED_TRACE(
                QString("\"%1\" on row %2 left with %3").arg(t.text).arg(t.row).arg(leaveName(leave)).toStdString());
            DialogHook::Reset();
            WritePreviousMonths(0, 0);
            ASSERT_TRUE(WriteMonthlySheet(
                SheetPath(), {RecPNCO{4, "U0001", "", "ore", 3, 45}, RecPNCO{5, "U0001", "", "ore", 2, 45}}));
            // amounts[0] is unused so rows index it directly; the typed row's amount replaces its
            // stored one, so 5 on row 1 gives 225 + 90 = 315 for the month.
            double amounts[3] = {0, 135, 90};
            amounts[t.row] = t.amount;
            const QString total = FormatNumber(TwoDecimals.Amount, true, amounts[1] + amounts[2]);
            QString printed;
            RunSheet([&](TFormpScheda* w) {
                StringGrid* g = w->StringGrid1;
                // Totals are ticked and text mode chosen, so the print is plain text with a Totali
                // block to read back.
                w->CheckStampaTotali->setChecked(true);
                w->CheckGrafica->setChecked(false);
                // The editor is left open with the text, so each way of leaving or each command
                // must commit it itself.
                QLineEdit* editor = TypeInCellLeavingItOpen(g, ColQuantity, t.row, t.text);
                ASSERT_NE(editor, nullptr);
                switch (leave) {
                default:
                    // Any index below CellLeavingByHand is a way of leaving the cell.
                    LeaveTypedCell(g, editor, CellLeaving(leave), 3, w->TotalBoxes[0][0]);
                    break;
                case Salva:
                    PressAt(w->BtnSalva, w->BtnSalva->rect().center());
                    break;
                case Ok:
                    PressAt(w->BtnOk, w->BtnOk->rect().center());
                    break;
                case Stampa:
                    DialogHook::QueueModalAction([&](QDialog* d) {
                        printed = TextPreviewForm().Editor->toPlainText();
                        d->reject();
                    });
                    PressAt(w->BtnStampa, w->BtnStampa->rect().center());
                    break;
                }
                EXPECT_EQ(g->Cells(ColQuantity, t.row), t.quantity);
                EXPECT_EQ(g->Cells(ColExpense, t.row), FormatNumber(TwoDecimals.Amount, true, t.amount));
                // The month's box runs down to the current row.
                double upToCurrent = 0;
                // Sums rows 1 up to the cursor row, at most row 2 since only two rows hold
                // postings.
                for (int row = 1; row <= qMin(g->Row(), 2); ++row)
                    upToCurrent += amounts[row];
                EXPECT_EQ(Box(w, 1, 0), FormatNumber(TwoDecimals.Amount, true, upToCurrent));
                // Salva keeps the sheet open, so a save is made here when the leaving or the print
                // made none; OK has already closed the sheet, so Annulla follows only the others.
                if (leave != Ok && leave != Salva)
                    PressAt(w->BtnSalva, w->BtnSalva->rect().center());
                if (leave != Ok)
                    w->BtnAnnulla->click();
            });
            EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join("\n").toStdString();
            Postings saved;
            ReadMonthlySheet(SheetPath(), saved);
            ASSERT_EQ(saved.size(), 2u);
            // The stored quantity times price equals the amount shown.
            EXPECT_EQ(saved[t.row - 1].Qta * saved[t.row - 1].Prz, t.amount);
            SiteBalances balances;
            ReadSiteBalances(site, 2013, balances);
            EXPECT_EQ(balances.Expense[3], amounts[1] + amounts[2]);
            if (leave == Stampa) {
                const QStringList lines = printed.split('\n');
                const qsizetype totals = lines.indexOf(QRegularExpression("^\\s*Totali:\\s*$"));
                ASSERT_GT(totals, 0) << printed.toStdString();
                // Three lines below Totali is the expense line, which must show the month's new
                // total.
                EXPECT_TRUE(lines[totals + 3].contains(total)) << printed.toStdString();
                EXPECT_TRUE(printed.contains(FormatNumber(TwoDecimals.Amount, true, t.amount)));
                // The amount the typed row held before; unless it equals the new one, it must
                // appear nowhere in the print as a whole token.
                const QString stale = t.row == 1 ? "135,00" : "90,00";
                if (stale != FormatNumber(TwoDecimals.Amount, true, t.amount)) {
                    EXPECT_FALSE(printed.contains(
                        QRegularExpression("(^|\\s)" + stale + "(\\s|$)", QRegularExpression::MultilineOption)));
                }
            }
        }
}

TEST_F(CostSheetTest, BlankSheetSaveRemovesTheMonthAndZeroesItsBalances)
{
    // One posting and a matching stored March expense of 90.
    ASSERT_TRUE(WriteMonthlySheet(SheetPath(), {RecPNCO{4, "U0001", "gru", "", 2, 45}}));
    SiteBalances stored;
    stored.Expense[3] = 90;
    ASSERT_TRUE(WriteYearBalances(site, 2013, stored));
    RunSheet([](TFormpScheda* w) {
        w->StringGrid1->SetRow(1);
        // Cancella empties the only posting, so the sheet is blank when OK2 saves it.
        w->BtnCancella->click();
        w->BtnOK2->click();
    });
    EXPECT_FALSE(QFile::exists(SheetPath()));
    // Removing the month keeps the old file as a backup at OldBackupPath.
    EXPECT_TRUE(QFile::exists(OldBackupPath(SheetPath())));
    SiteBalances balances;
    ReadSiteBalances(site, 2013, balances);
    EXPECT_EQ(balances.Expense[3], 0);
}

TEST_F(CostSheetTest, LockModeDisablesEditsButStillAsksBeforeDroppingAPaste)
{
    // Locked mode, with one posting waiting in the sheet clipboard.
    LockCostSheet = true;
    ASSERT_TRUE(WriteMonthlySheet(SheetClipboardPath(), {RecPNCO{9, "U0001", "incollata", "", 1, 5}}, nullptr, false));
    bool stillOpen = false;
    RunSheet([&](TFormpScheda* w) {
        EXPECT_FALSE(w->StringGrid1->Editable());
        EXPECT_TRUE(w->StringGrid1->RowSelect());
        // Every editing command is disabled, while Salva stays enabled and Incolla still pastes.
        for (QWidget* b : std::initializer_list<QWidget*>{w->BtnOk, w->BtnOK2, w->BtnCancella, w->BtnRiporta,
                                                          w->BtnCopiaRiga, w->ComboUscite})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(w->BtnSalva->isEnabled());
        w->BtnIncolla->click();
        EXPECT_EQ(w->Grid().Cells(ColNote, 1), "incollata");
        // Cancel keeps the sheet open; Yes at the second close saves the pasted posting despite
        // the lock.
        DialogHook::QueueAnswer(AnswerCancel);
        w->BtnAnnulla->click();
        stillOpen = w->isVisible();
        DialogHook::QueueAnswer(AnswerYes);
        w->BtnAnnulla->click();
    });
    EXPECT_TRUE(stillOpen);
    // The question is asked at both closes.
    EXPECT_EQ(MessagesShown("question"), (QStringList{"Salvare le modifiche", "Salvare le modifiche"}));
    Postings saved;
    EXPECT_EQ(ReadMonthlySheet(SheetPath(), saved).Count, 1);
    // Unticking the box in the sheet unlocks it at once and is stored when it closes.
    RunSheet([](TFormpScheda* w) {
        w->CheckBlocca->setChecked(false);
        EXPECT_TRUE(w->StringGrid1->Editable());
        EXPECT_TRUE(w->BtnOk->isEnabled());
        w->BtnAnnulla->click();
    });
    // The unticked box is left in LockCostSheet after the sheet closes.
    EXPECT_FALSE(LockCostSheet);
}

TEST_F(CostSheetTest, AnUnreadableMonthIsShownButNeverRewritten)
{
    const QByteArray bytes = "3\r\nU0001\r\nprima\r\n\r\n1\r\n2\r\n4\r\nU0001\r\nseconda\r\n\r\nuno\r\n2\r\n"
                             "5\r\nU0001\r\nterza\r\n\r\n1\r\n2\r\n";
    programFolder.WriteFile("Ponte.313", bytes);
    bool ok = true;
    // The read error's box comes before the sheet shows.
    DialogHook::QueueModalAction([](QDialog* box) { box->reject(); });
    RunSheet([&](TFormpScheda* w) {
        // The unreadable month is flagged, titled ILLEGGIBILE and shows only its first posting.
        EXPECT_TRUE(w->Unreadable);
        EXPECT_TRUE(w->windowTitle().endsWith("ILLEGGIBILE"));
        EXPECT_EQ(SheetLastUsedRow(w->Grid()), 1);
        TypeInCell(w->StringGrid1, ColNote, 1, "cambiata");
        // A direct save is refused and returns false, leaving the file's bytes as they were.
        ok = w->SaveMonthlySheet(false, false);
        DialogHook::QueueAnswer(AnswerNo);
        w->BtnAnnulla->click();
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadWholeFile(SheetPath()), bytes);
    const QStringList errors = MessagesShown("error");
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].contains("alla riga 11"));
    EXPECT_TRUE(errors[1].startsWith("Errore: Nel salvataggio scheda"));
}

TEST_F(CostSheetTest, AFailedSaveKeepsTheSheetOpenAndTheFileAsItWas)
{
    ASSERT_TRUE(WriteMonthlySheet(SheetPath(), {RecPNCO{4, "U0001", "gru", "", 2, 45}}));
    const QByteArray before = ReadWholeFile(SheetPath());
    bool stillOpen = false;
    RunSheet([&](TFormpScheda* w) {
        TypeInCell(w->StringGrid1, ColNote, 1, "cambiata");
        // The next atomic save is made to fail after 5 bytes; the failure is turned off again
        // right after OK.
        SetAtomicSaveFailureAfterBytes(5);
        w->BtnOk->click();
        SetAtomicSaveFailureAfterBytes(-1);
        stillOpen = w->isVisible();
        // The failed save leaves the sheet open and still modified, and the old file whole.
        EXPECT_TRUE(w->SheetModified);
        DialogHook::QueueAnswer(AnswerNo);
        w->BtnAnnulla->click();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(ReadWholeFile(SheetPath()), before);
    ASSERT_EQ(MessagesShown("error").size(), 1);
    EXPECT_TRUE(MessagesShown("error")[0].startsWith("Errore: Nel salvataggio scheda"));
}

// The sheet shows quantities and prices rounded by their codes and saves only what was typed: a
// month closed with "Ok", a posting duplicated by "Copia riga" on the way, keeps every quantity and
// price whole in its file and in the year's balances; a price typed over is the price typed.
TEST_F(CostSheetTest, FiguresLeftAloneAreSavedWhole)
{
    // Figures with more than two decimals: 40.3333 shows as 40,33 and 1.125 as 1,13.
    ASSERT_TRUE(
        WriteMonthlySheet(SheetPath(), {Posting(4, "U0001", 2.5, 40.3333), Posting(5, "E0001", 1.125, 1000.045)}));
    const QByteArray file = ReadWholeFile(SheetPath());
    RunSheet([](TFormpScheda* w) {
        EXPECT_EQ(w->StringGrid1->Cells(ColPrice, 1), "40,33");
        EXPECT_EQ(w->StringGrid1->Cells(ColQuantity, 2), "1,13");
        PressAt(w->BtnOk, w->BtnOk->rect().center());
    });
    // Saving the rounded text would change these bytes; they must stay identical.
    EXPECT_EQ(ReadWholeFile(SheetPath()), file);
    SiteBalances balances;
    ReadSiteBalances(site, 2013, balances);
    // Balances use the stored figures, 2.5 x 40.3333 and 1.125 x 1000.045, not the shown ones.
    EXPECT_DOUBLE_EQ(balances.Expense[3], 2.5 * 40.3333);
    EXPECT_DOUBLE_EQ(balances.Income[3], 1.125 * 1000.045);

    RunSheet([](TFormpScheda* w) {
        w->StringGrid1->SetCurrentCell(ColNote, 1);
        // The copy of row 1 becomes row 2 with the whole 2.5 and 40.3333; only its price is then
        // typed over as 41.
        PressAt(w->BtnCopiaRiga, w->BtnCopiaRiga->rect().center());
        TypeInCell(w->StringGrid1, ColPrice, 2, QStringLiteral("41"));
        PressAt(w->BtnOk, w->BtnOk->rect().center());
    });
    SiteDocument read;
    read.Path = site;
    // LoadMonthlySheet is expected to return the count of postings read, three.
    ASSERT_EQ(LoadMonthlySheet(read, SheetPath(), true), 3);
    const Postings& postings = read.PostingList;
    EXPECT_EQ(postings[0].Qta, 2.5);
    EXPECT_EQ(postings[0].Prz, 40.3333);
    EXPECT_EQ(postings[1].Qta, 2.5);
    EXPECT_EQ(postings[1].Prz, 41);
    EXPECT_EQ(postings[2].Qta, 1.125);
    EXPECT_EQ(postings[2].Prz, 1000.045);
}

TEST_F(CostSheetTest, CopyingTheLastRowGrowsTheGrid)
{
    // Four rows: the header and three postings, so no empty row is left to copy into.
    GridData grid(SheetColumnCount, 4);
    grid.SetRows(1, {"01", "U0001", "a"});
    grid.SetRows(2, {"02", "U0001", "b"});
    grid.SetRows(3, {"03", "U0001", "c"});
    // Copying row 2 grows the grid to five rows and pushes c down.
    EXPECT_TRUE(CopySheetRowDown(grid, 2));
    EXPECT_EQ(grid.RowCount(), 5);
    QStringList notes;
    for (int row = 1; row < grid.RowCount(); ++row)
        notes << grid.Cells(ColNote, row);
    EXPECT_EQ(notes, (QStringList{"a", "b", "b", "c"}));
    // A row with only a note below the last posting is not overwritten either.
    grid.SetRowCount(7);
    // A row holding only a note, below the last posting.
    grid.SetRows(5, {"", "", "nota"});
    // Copying row 1 shifts the rows below, c to row 5 and the note-only row to 6, instead of
    // writing over the note.
    EXPECT_TRUE(CopySheetRowDown(grid, 1));
    EXPECT_EQ(grid.Cells(ColNote, 5), "c");
    EXPECT_EQ(grid.Cells(ColNote, 6), "nota");
    // Row 7 lies outside a seven-row grid numbered 0 to 6, so nothing is copied.
    EXPECT_FALSE(CopySheetRowDown(grid, 7));
}

TEST_F(CostSheetTest, PrintsInTextAndGraphicModeWithTheTotals)
{
    WritePreviousMonths(1000, 400);
    // Month income 900 and expense 2 x 45 = 90; previous months 1000 and 400.
    ASSERT_TRUE(WriteMonthlySheet(SheetPath(), {RecPNCO{4, "U0001", "gru", "ore", 2, 45}, RecPNCO{6, "E0001", "SAL", "", 1, 900}}));
    // A header line the text print is expected to carry at the end of its first line, after the
    // title.
    StudioHeaderLines[0] = "Studio Rossi";
    QStringList textLines;
    GraphicGridReportRequest graphic;
    QStringList footerNotes;
    RunSheet([&](TFormpScheda* w) {
        w->CheckStampaTotali->setChecked(true);
        w->CheckGrafica->setChecked(false);
        // Text mode first; its parameters window switches to graphic mode.
        DialogHook::QueueModalAction([&](QDialog* d) {
            textLines = TextPreviewForm().Editor->toPlainText().split('\n');
            qobject_cast<TFormAnteprimaSt*>(d)->ButtonParametri->click();
        });
        DialogHook::QueueModalAction([](QDialog* d) { qobject_cast<TFormAnStParametri*>(d)->GraphicModeRadio->click(); });
        // The graphic pass receives the request in place of drawing and reads notes buffer 2, the
        // footer, while it is still loaded.
        SetGraphicGridReportPass([&](const GraphicGridReportRequest& r) {
            graphic = r;
            LoadNotesBuffer("2");
            footerNotes = NotesBuffer();
        });
        w->BtnStampa->click();
        // The switch made in the parameters window stays in the sheet's graphic tick.
        EXPECT_TRUE(w->CheckGrafica->isChecked());
        w->BtnAnnulla->click();
    });
    ASSERT_GE(textLines.size(), 12);
    EXPECT_TRUE(textLines[0].endsWith("Scheda di Marzo 2013  -  " + SiteDisplayName(site) + " - Studio Rossi"));
    EXPECT_TRUE(textLines.join("\n").contains("gru"));
    const qsizetype totals = textLines.indexOf(QRegularExpression("^\\s*Totali:\\s*$"));
    ASSERT_GT(totals, 0) << textLines.join("\n").toStdString();
    // The Totali block: the month heading, then income 900, previous 1000 and total 1900; expense
    // total 90 + 400 = 490 on the next line; balance 1900 - 490 = 1410 two lines below that.
    EXPECT_TRUE(textLines[totals + 1].contains("del mese"));
    EXPECT_TRUE(textLines[totals + 2].contains("Entrate"));
    EXPECT_TRUE(textLines[totals + 2].contains("900,00"));
    EXPECT_TRUE(textLines[totals + 2].contains("1.900,00"));
    EXPECT_TRUE(textLines[totals + 3].contains("490,00"));
    EXPECT_TRUE(textLines[totals + 5].contains("1.410,00"));

    // The graphic print covers postings up to row 2, with two footer notes and one header note,
    // from the DsScheda settings; the note column prints as text, the quantity does not.
    EXPECT_EQ(graphic.lastRow, 2);
    EXPECT_EQ(graphic.footerNotes, 2);
    EXPECT_EQ(graphic.headerNotes, 1);
    EXPECT_EQ(graphic.settingsName, "DsScheda");
    EXPECT_TRUE(graphic.textColumns.test(ColNote));
    EXPECT_FALSE(graphic.textColumns.test(ColQuantity));
    EXPECT_EQ(footerNotes, (QStringList{"Totali: Entrate - Uscite = Saldo", " ", "del mese: 900,00 - 90,00 = 810,00",
                                        "mesi precedenti: 1.000,00 - 400,00 = 600,00",
                                        "totale: 1.900,00 - 490,00 = 1.410,00"}));
    // The chart's notes file is not left on disk after printing.
    EXPECT_FALSE(QFile::exists(ChartNoteFile("2")));
}

// A balances file read only up to a bad line: the months not read show as zero, but a save of the
// sheet writes back their stored lines, never zeros, and sets only its own month.
TEST_F(CostSheetTest, MonthsNotReadFromADamagedBalancesFileAreNotZeroedBySaving)
{
    QStringList stored;
    for (int i = 0; i < 24; ++i)
        stored << SiteRealText(1000 + i);
    stored[4] = "1.000,5"; // May's income, in a form the reader refuses
    QByteArray bytes;
    for (const QString& line : stored)
        bytes += line.toLatin1() + "\r\n";
    programFolder.WriteFile("Ponte.S13", bytes);
    ASSERT_TRUE(WriteMonthlySheet(SheetPath(), {RecPNCO{4, "U0001", "gru", "", 2, 45}}));
    DialogHook::QueueModalAction([](QDialog* box) { box->reject(); }); // the read error
    RunSheet([&](TFormpScheda* w) {
        // Reading stops at the fifth line, so the box adds only January's 1000 and February's
        // 1001: 2001.
        EXPECT_EQ(Box(w, 0, 1), "2.001,00"); // January and February, read
        TypeInCell(w->StringGrid1, ColNote, 1, "cambiata");
        w->BtnOk->click();
    });
    const QStringList errors = MessagesShown("error");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("Ponte.S13 alla riga 5")) << errors[0].toStdString();
    // The error says the lines not read stay in the file as they are.
    EXPECT_TRUE(errors[0].contains("restano nel file come sono"));
    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(site + ".S13", lines));
    QStringList expected = stored;
    expected[2] = SiteRealText(0); // March, from the sheet saved
    expected[14] = SiteRealText(90);
    EXPECT_EQ(lines.join('|').toStdString(), expected.join('|').toStdString());
}

// A day that is no day of the month is refused with its row named, whatever else the row holds,
// and nothing is written.
TEST_F(CostSheetTest, ImpossibleDaysAreRefusedWithTheRowNamed)
{
    struct Case
    {
        int month;
        QString day;
        bool saved;
    };
    // February 2013 has 28 days; blank, zero, negative and above-31 days are refused; 31 is
    // refused in April but accepted in March.
    const Case cases[] = {{2, "31", false}, {2, "29", false}, {2, "28", true}, {3, "0", false}, {3, "-1", false},
                          {3, "32", false}, {3, "99", false}, {3, "31", true}, {4, "31", false}, {3, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1/%2").arg(c.day).arg(c.month).toStdString());
        DialogHook::Reset();
        month = c.month;
        QFile::remove(SheetPath(c.month));
        QFile::remove(site + ".S13");
        bool stillOpen = false;
        RunSheet([&](TFormpScheda* w) {
            GridData& grid = w->StringGrid1->Data();
            grid.SetRows(1, {"01", "U0001", "buona", "", "1,00", "5,00"});
            // Rows set straight into the data skip the checks on Enter, leaving the day to the
            // save's check.
            grid.SetRows(2, {c.day, "U0001", "da controllare", "", "1,00", "7,00"});
            w->SheetModified = true;
            w->BtnOk->click();
            stillOpen = w->isVisible();
            if (stillOpen) {
                // The refused save puts the cursor on the named row 2.
                EXPECT_EQ(w->StringGrid1->Row(), 2);
                DialogHook::QueueAnswer(AnswerNo);
                w->BtnAnnulla->click();
            }
        });
        // A refused save leaves the sheet open, writes neither the month nor the balances, and
        // names row 2.
        EXPECT_EQ(!stillOpen, c.saved);
        EXPECT_EQ(QFile::exists(SheetPath(c.month)), c.saved);
        EXPECT_EQ(QFile::exists(site + ".S13"), c.saved);
        EXPECT_EQ(MessagesShown("error"),
                  c.saved ? QStringList{} : QStringList{"Errore: data errata alla riga 2: la scheda non è stata salvata"});
    }
}

// A day the sheet's month does not have is refused as it is typed, or as a standard posting
// brings it, with the message of a day above 31; the text stays for the user to mend.
TEST_F(CostSheetTest, ADayTheMonthDoesNotHaveIsRefusedWhenTheCellIsLeft)
{
    struct Case
    {
        int month;
        int year;
        QString typed;
        QString shown;
        bool refused;
    };
    // Each case gives month, year, the text typed, what the cell must show and whether an error is
    // shown; 2012 is a leap year, so 29 February is accepted there.
    const Case cases[] = {{11, 2013, "31", "31", true},
                          {11, 2013, "30", "30", false},
                          {2, 2013, "29", "29", true},
                          {2, 2012, "29", "29", false},
                          {2, 2013, "28", "28", false},
                          {4, 2013, "31", "31", true},
                          {3, 2013, "31", "31", false},
                          {3, 2013, "32", "32", true},
                          {3, 2013, "7", "07", false},
                          // Today, 31 March, is no day of February: the blank stays blank.
                          {2, 2013, "", "", true}};
    // Today is pinned to 31 March 2013, the day a blank typed day takes.
    PinProgramDate(QDate(2013, 3, 31));
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1/%2/%3").arg(c.typed).arg(c.month).arg(c.year).toStdString());
        DialogHook::Reset();
        month = c.month;
        year = c.year;
        RunSheet([&](TFormpScheda* w) {
            StringGrid* g = w->StringGrid1;
            TypeInCell(g, ColDay, 1, c.typed);
            EXPECT_EQ(g->Cells(ColDay, 1), c.shown);
            EXPECT_EQ(MessagesShown("error"), c.refused ? QStringList{"Errore: Giorno errato"} : QStringList{});
            // Modified is cleared so that Annulla closes without asking.
            w->SheetModified = false;
            w->BtnAnnulla->click();
        });
    }

    // The day of a standard posting is checked the same way.
    programFolder.WriteFile("Ponte.tab", "Affitto ponteggio|31|U0002|mese|1,00|300,00|300,00||\r\nfisso\r\n");
    DialogHook::Reset();
    // The table posting carries day 31 and the sheet opened is November's.
    month = 11;
    year = 2013;
    RunSheet([&](TFormpScheda* w) {
        DialogHook::QueueModalAction([](QDialog* d) {
            auto* t = static_cast<TFormTabSch*>(d);
            t->StringGrid1->SetRow(1);
            t->BtnOK->click();
        });
        w->StringGrid1->SetRow(1);
        w->BtnTabella->click();
        EXPECT_EQ(w->StringGrid1->Cells(ColDay, 1), "31");
        // The table's 31 is kept in the cell and refused with the same message.
        EXPECT_EQ(MessagesShown("error"), QStringList{"Errore: Giorno errato"});
        w->SheetModified = false;
        w->BtnAnnulla->click();
    });
}

// "Tabella" on the first empty row, the table then left without a choice ("Annulla", Esc, its close
// box): the sheet stays as it was, the row empty and the cursor on it, and closing the sheet asks
// nothing and writes nothing.
TEST_F(CostSheetTest, AStandardPostingTableLeftWithoutAChoiceLeavesTheSheetAsItWas)
{
    ASSERT_TRUE(WriteMonthlySheet(SheetPath(), {Posting(4, "U0001", 2.5, 40)}));
    programFolder.WriteFile("Ponte.tab", "Affitto ponteggio|15|U0002|mese|1,00|300,00|300,00||\r\nfisso\r\n");
    const QByteArray month = ReadWholeFile(SheetPath());
    for (WindowClosing how : EveryWindowClosing) {
        SCOPED_TRACE(WindowClosingName(how));
        DialogHook::Reset();
        RunSheet([&](TFormpScheda* w) {
            StringGrid* g = w->StringGrid1;
            // A real press on row 2's code cell, the first empty row, puts the cursor there.
            PressAt(g->viewport(), g->viewport()->mapFrom(g, g->CellRect(ColCode, 2).center()));
            ASSERT_EQ(g->Row(), 2);
            ASSERT_EQ(g->Col(), ColCode);
            const QStringList row = g->Data().Rows(2);
            // The table is closed without a choice, in each of the ways a window can be closed.
            DialogHook::QueueModalAction([how](QDialog* d) {
                auto* table = static_cast<TFormTabSch*>(d);
                CloseWindowByHand(table, table->BtnAnnulla, table->StringGrid1, how);
            });
            Press(w->BtnTabella);
            // The queued action was used up, so the table really was shown.
            EXPECT_FALSE(DialogHook::HasModalAction());
            EXPECT_EQ(g->Data().Rows(2), row);
            EXPECT_EQ(g->Row(), 2);
            EXPECT_EQ(g->Col(), ColCode);
            Press(w->BtnAnnulla);
            // Annulla closes at once: nothing changed, so no question is asked.
            EXPECT_FALSE(w->isVisible());
        });
        EXPECT_TRUE(MessagesShown("question").isEmpty()) << MessagesShown("question").join("\n").toStdString();
        // FirstDifference is empty when the month's bytes are identical.
        EXPECT_EQ(FirstDifference(ReadWholeFile(SheetPath()), month), "");
    }
}

TEST_F(CostSheetTest, StampaTotaliKeepsItsTickAcrossApri)
{
    RunSheet([&](TFormpScheda* w) {
        w->CheckStampaTotali->setChecked(true);
        DialogHook::QueueModalAction([&](QDialog* d) {
            auto* chooser = static_cast<TFormpScSche*>(d);
            // This chooser item opens April, as the title check confirms; Edit1 names the same
            // site.
            chooser->RadioGroup1->SetItemIndex(3);
            chooser->Edit1->setText(site);
            chooser->BtnOK->click();
        });
        w->OpenOther();
        EXPECT_TRUE(w->windowTitle().startsWith("Scheda di Aprile"));
        // The totals tick survives reopening on another month.
        EXPECT_TRUE(w->CheckStampaTotali->isChecked());
        w->BtnAnnulla->click();
    });
}

// "Uscite" and "Entrate" are quantity times price: a key that would write there is refused at
// once with the reason, so nothing typed vanishes at the next Enter; the amount comes from
// "Q.tà" and "Prezzo".
TEST_F(CostSheetTest, AnAmountIsNeverTypedOnlyComputed)
{
    ASSERT_TRUE(WriteMonthlySheet(SheetPath(), {Posting(4, "E0001", 0, 0), Posting(5, "U0001", 8, 45)}));
    // The notice expected whenever a key or input would write into an amount column.
    const QString notice = QString::fromUtf8(
        "\"Uscite\" ed \"Entrate\" si calcolano da Q.t\u00e0 per Prezzo: scrivere la quantit\u00e0 e il prezzo.");
    // What a hand does: a press with a small move on a cell, then keys to whatever has the focus.
    const auto click = [](QWidget* w, const QPoint& at) {
        // The small move between press and release is what a hand does; the grid must still take
        // it as a press on the cell.
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        QTest::mouseMove(w, at + QPoint(1, 0));
        QTest::mouseRelease(w, Qt::LeftButton, {}, at + QPoint(1, 0));
    };
    const auto press = [&click](StringGrid* g, int col, int row) {
        click(g->viewport(), g->viewport()->mapFrom(g, g->CellRect(col, row).center()));
    };
    // Sends each character to whatever widget has the focus, then an optional end key such as
    // Return.
    const auto keys = [](const QString& text, Qt::Key end = Qt::Key_unknown) {
        for (const QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        if (end != Qt::Key_unknown)
            QTest::keyClick(QApplication::focusWidget(), end);
    };
    // "\u20ac" as AltGr+E writes it: on one desktop the key code is the sign itself, on another E with
    // Ctrl+Alt; and as an input method commits it to the open editor.
    const auto euro = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key, QString::fromUtf8("\u20ac"), modifiers);
    };
    // An input method's event goes where Qt's input method sends it: to the focused object, the
    // grid while no editor is open, the open editor otherwise.
    const auto compose = [](const QString& preedit, const QString& commit) {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit);
        QApplication::sendEvent(QGuiApplication::focusObject(), &event);
    };
    struct Case
    {
        const char* name;
        std::function<void(TFormpScheda*)> act;
        QStringList row1, row2; // "Q.tà", "Prezzo", "Uscite", "Entrate" afterwards
        QString monthIncome;    // "Entrate" "del mese", down to the row the cursor is left on
        // How many times the notice is expected: once for each refused key or input.
        int notices;
    } const cases[] = {
        {"5000 typed into Entrate, then Enter",
         [&](TFormpScheda* w) {
             press(w->StringGrid1, ColIncome, 1);
             // Each of the four digits of 5000 is refused with its own notice, and the Enter then
             // writes nothing.
             keys("5000", Qt::Key_Return);
         },
         {"", "", "", ""},
         {"8,00", "45,00", "360,00", ""},
         "",
         4},
        {"5000 typed into Entrate, then a press on another cell",
         [&](TFormpScheda* w) {
             press(w->StringGrid1, ColIncome, 1);
             keys("5000");
             // A press on another cell writes none of the refused keys either.
             press(w->StringGrid1, ColNote, 1);
         },
         {"", "", "", ""},
         {"8,00", "45,00", "360,00", ""},
         "",
         4},
        {"Backspace in Uscite",
         [&](TFormpScheda* w) {
             press(w->StringGrid1, ColExpense, 2);
             // Backspace on an amount is refused, and 360,00 stays.
             keys("", Qt::Key_Backspace);
         },
         {"", "", "", ""},
         {"8,00", "45,00", "360,00", ""},
         "",
         1},
        {"\u20ac by AltGr into Entrate, the sign's key",
         [&](TFormpScheda* w) {
             press(w->StringGrid1, ColIncome, 1);
             euro(Qt::Key(0x20ac), Qt::NoModifier);
         },
         {"", "", "", ""},
         {"8,00", "45,00", "360,00", ""},
         "",
         1},
        {"\u20ac by AltGr into the open editor of Uscite, E with Ctrl+Alt",
         [&](TFormpScheda* w) {
             press(w->StringGrid1, ColExpense, 2);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
             euro(Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
         },
         {"", "", "", ""},
         {"8,00", "45,00", "360,00", ""},
         "",
         1},
        {"\u20ac from an input method into the open editor of Entrate",
         [&](TFormpScheda* w) {
             press(w->StringGrid1, ColIncome, 1);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
             compose("", QString::fromUtf8("\u20ac"));
         },
         {"", "", "", ""},
         {"8,00", "45,00", "360,00", ""},
         "",
         1},
        {"a composition on the selected Uscite: a pre-edit, then its commit",
         [&](TFormpScheda* w) {
             press(w->StringGrid1, ColExpense, 2);
             compose("e", "");
             // The pre-edit opens no editor and leaves the amount shown; only the commit that
             // follows is refused.
             EXPECT_FALSE(w->StringGrid1->EditorMode());
             EXPECT_EQ(w->StringGrid1->Cells(ColExpense, 2), "360,00");
             compose("", QString::fromUtf8("\u00e8"));
         },
         {"", "", "", ""},
         {"8,00", "45,00", "360,00", ""},
         "",
         1},
        {"an input method's commit on the selected Entrate",
         [&](TFormpScheda* w) {
             press(w->StringGrid1, ColIncome, 1);
             compose("", "5");
         },
         {"", "", "", ""},
         {"8,00", "45,00", "360,00", ""},
         "",
         1},
        {"a composition in the open editor of Uscite",
         [&](TFormpScheda* w) {
             press(w->StringGrid1, ColExpense, 2);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
             compose("e", "");
             compose("", QString::fromUtf8("\u00e8"));
         },
         {"", "", "", ""},
         {"8,00", "45,00", "360,00", ""},
         "",
         1},
        {"Ctrl+keypad 5 into the open editor of Entrate",
         [&](TFormpScheda* w) {
             press(w->StringGrid1, ColIncome, 1);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
             // Ctrl with keypad 5 still carries the text 5 and is refused.
             QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_5, "5",
                                 Qt::ControlModifier | Qt::KeypadModifier);
         },
         {"", "", "", ""},
         {"8,00", "45,00", "360,00", ""},
         "",
         1},
        {"the calculator on Entrate",
         [&](TFormpScheda* w) {
             press(w->StringGrid1, ColIncome, 1);
             // The calculator is refused on an amount cell and never shown.
             click(w->BtnCalcolatrice, w->BtnCalcolatrice->rect().center());
         },
         {"", "", "", ""},
         {"8,00", "45,00", "360,00", ""},
         "",
         1},
        {"1 and 5000 typed into Q.tà and Prezzo",
         [&](TFormpScheda* w) {
             press(w->StringGrid1, ColQuantity, 1);
             // Quantity 1 then Enter moves to the price; 5000 on the E0001 row goes to the income
             // column as 1 x 5000.
             keys("1", Qt::Key_Return);
             keys("5000", Qt::Key_Return);
         },
         {"1,00", "5.000,00", "", "5.000,00"},
         {"8,00", "45,00", "360,00", ""},
         "5.000,00",
         0},
        {"a composition on the selected Prezzo given up, then Enter",
         [&](TFormpScheda* w) {
             press(w->StringGrid1, ColPrice, 2);
             // A pre-edit given up with an empty commit writes nothing, and Enter keeps 45,00.
             compose("5", "");
             compose("", "");
             keys("", Qt::Key_Return);
         },
         {"", "", "", ""},
         {"8,00", "45,00", "360,00", ""},
         "",
         0},
        {"an input method's commit on the selected Prezzo, then Enter",
         [&](TFormpScheda* w) {
             press(w->StringGrid1, ColPrice, 2);
             // The commit 50 writes into the price: 8 x 50 = 400,00.
             compose("", "50");
             keys("", Qt::Key_Return);
         },
         {"", "", "", ""},
         {"8,00", "50,00", "400,00", ""},
         "",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogHook::Reset();
        RunSheet([&](TFormpScheda* w) {
            // The sheet must be the active window so that focus, keys and input method events
            // reach its widgets.
            QApplication::setActiveWindow(w);
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            c.act(w);
            EXPECT_EQ(w->Grid().Rows(1).mid(ColQuantity).join('|').toStdString(), c.row1.join('|').toStdString());
            EXPECT_EQ(w->Grid().Rows(2).mid(ColQuantity).join('|').toStdString(), c.row2.join('|').toStdString());
            EXPECT_EQ(Box(w, 0, 0).toStdString(), c.monthIncome.toStdString());
            EXPECT_EQ(MessagesShown("notice"), QStringList(c.notices, notice));
            EXPECT_FALSE(w->StringGrid1->EditorMode()); // nothing left half-open
            EXPECT_TRUE(ModalWindowsShown().isEmpty()); // no calculator
            EXPECT_TRUE(MessagesShown("error").isEmpty());
            w->SheetModified = false;
            w->BtnAnnulla->click();
        });
    }
}

// A quantity the calculator brings back is taken as a typed one: the row's amount, the month's box,
// the print and the file all say 10 x 45.
TEST_F(CostSheetTest, TheCalculatorsResultIsTakenAsATypedQuantity)
{
    WritePreviousMonths(0, 0);
    ASSERT_TRUE(
        WriteMonthlySheet(SheetPath(), {RecPNCO{4, "U0001", "", "ore", 3, 45}, RecPNCO{5, "U0001", "", "ore", 2, 45}}));
    QString printed;
    RunSheet([&](TFormpScheda* w) {
        StringGrid* g = w->StringGrid1;
        w->CheckStampaTotali->setChecked(true);
        w->CheckGrafica->setChecked(false);
        // Row 1's quantity cell is selected before the calculator opens.
        PressCell(g, ColQuantity, 1);
        DialogHook::QueueModalAction([](QDialog* d) {
            auto* calculator = qobject_cast<TFormCalc*>(d);
            ASSERT_NE(calculator, nullptr);
            QLineEdit* expression = calculator->ComboBox1->lineEdit();
            expression->selectAll();
            // 2*5 is typed as the expression and brought back by riporta as 10 into the quantity.
            QTest::keyClicks(expression, "2*5");
            PressAt(calculator->BitBtn_riporta, calculator->BitBtn_riporta->rect().center());
        });
        PressAt(w->BtnCalcolatrice, w->BtnCalcolatrice->rect().center());
        // 10 x 45 = 450,00; the month box is 450 because the cursor stays on row 1.
        EXPECT_EQ(g->Cells(ColQuantity, 1), "10,00");
        EXPECT_EQ(g->Cells(ColExpense, 1), "450,00");
        EXPECT_EQ(Box(w, 1, 0), "450,00");
        DialogHook::QueueModalAction([&](QDialog* d) {
            printed = TextPreviewForm().Editor->toPlainText();
            d->reject();
        });
        PressAt(w->BtnStampa, w->BtnStampa->rect().center());
        // The change is the sheet's: closing asks, and "Sì" saves it.
        DialogHook::QueueAnswer(AnswerYes);
        PressAt(w->BtnAnnulla, w->BtnAnnulla->rect().center());
    });
    EXPECT_TRUE(DialogHook::MessageTexts().contains("Salvare le modifiche"));
    EXPECT_TRUE(printed.contains("450,00")) << printed.toStdString();
    // The print covers the whole month, 450 + 90 = 540, and not the old 3 x 45 = 135.
    EXPECT_TRUE(printed.contains("540,00")) << printed.toStdString();
    EXPECT_FALSE(printed.contains("135,00")) << printed.toStdString();
    Postings saved;
    ReadMonthlySheet(SheetPath(), saved);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].Qta, 10);
    SiteBalances balances;
    ReadSiteBalances(site, 2013, balances);
    EXPECT_EQ(balances.Expense[3], 540);
}

// A "+" on the first row has no figure above to copy: however the cell is left it is told once and the
// cell shows the 0 the file will hold, never a 0 unseen.
TEST_F(CostSheetTest, APlusOnTheFirstRowIsToldOnce)
{
    // Every way of leaving a typed cell, without the by-hand values above them.
    for (int leave = 0; leave < CellLeavingByHand; ++leave) {
        SCOPED_TRACE(CellLeavingName(CellLeaving(leave)));
        DialogHook::Reset();
        ASSERT_TRUE(WriteMonthlySheet(SheetPath(), {RecPNCO{4, "U0001", "", "ore", 3, 45}}));
        RunSheet([&](TFormpScheda* w) {
            StringGrid* g = w->StringGrid1;
            // A + in the quantity of row 1, the first posting, has no row above to copy.
            TypeInCellAndLeave(g, ColQuantity, 1, "+", CellLeaving(leave), 2, w->TotalBoxes[0][0]);
            // The cell is left empty and no amount shown; the file then holds 0.
            EXPECT_EQ(g->Cells(ColQuantity, 1), "");
            EXPECT_EQ(g->Cells(ColExpense, 1), "");
            PressAt(w->BtnOk, w->BtnOk->rect().center());
        });
        EXPECT_EQ(MessagesShown("error"),
                  QStringList{"Errore: Numero \"+\" errato: nessuna riga sopra da cui copiare"});
        Postings saved;
        ReadMonthlySheet(SheetPath(), saved);
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_EQ(saved[0].Qta, 0);
    }
}

// A new site named by a name alone in "Apri" lies in the documents folder, which the program makes
// when it is not there (set in the parameters during the run, or removed): the new site's first
// sheet is saved there like any other.
TEST_F(CostSheetTest, ANewSiteNamedAloneIsSavedInTheDocumentsFolderEvenWhenItIsNotThereYet)
{
    WritePreviousMonths(0, 0);
    const QString documents = DocumentsFolder();
    // The documents folder must differ from the program folder and not exist yet, so the save has
    // to create it.
    ASSERT_NE(QDir(documents).absolutePath(), QDir(programFolder.Path()).absolutePath());
    ASSERT_FALSE(QFileInfo::exists(documents));
    // The working folder's files are listed to show afterwards that the save put nothing there.
    const QStringList working = QDir::current().entryList(QDir::Files | QDir::Hidden);
    bool saved = false;
    RunSheet([&](TFormpScheda* w) {
        DialogHook::QueueModalAction([](QDialog* d) {
            auto* chooser = static_cast<TFormpScSche*>(d);
            // The chooser's name is cleared and replaced by the bare name Nuovo.
            chooser->Edit1->selectAll();
            QTest::keyClick(chooser->Edit1, Qt::Key_Delete);
            QTest::keyClicks(chooser->Edit1, "Nuovo");
            PressAt(chooser->BtnOK, chooser->BtnOK->rect().center());
            // If OK left the chooser open, it is rejected so that the sheet test can go on.
            if (chooser->isVisible())
                chooser->reject();
        });
        PressAt(w->BtnApri, w->BtnApri->rect().center());
        EXPECT_EQ(w->windowTitle(), "Scheda di Marzo 2013  -  Nuovo");
        TypeInCell(w->StringGrid1, ColDay, 1, "3");
        TypeInCell(w->StringGrid1, ColCode, 1, "U0001");
        PressAt(w->BtnOk, w->BtnOk->rect().center());
        // OK closes the sheet only when the save succeeds.
        saved = !w->isVisible();
        if (!saved) {
            w->SheetModified = false;
            w->reject();
        }
    });
    EXPECT_TRUE(saved);
    EXPECT_EQ(MessagesShown("error"), QStringList());
    const QString site = QDir(documents).filePath("Nuovo");
    // The document now points at Nuovo inside the documents folder, where its header and March
    // sheet were written.
    EXPECT_EQ(document.Path, site);
    EXPECT_TRUE(QFileInfo::exists(SiteHeaderFileName(site)));
    EXPECT_TRUE(QFileInfo::exists(MonthlySheetFileName(site, 3, 2013)));
    EXPECT_EQ(QDir::current().entryList(QDir::Files | QDir::Hidden), working);
}
