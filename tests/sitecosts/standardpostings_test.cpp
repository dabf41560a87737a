/*
 * Tests the standard-postings table: its file, where each row takes two CRLF lines (the row's
 * fields joined by "|", note first, then its comment), loading and saving it, filtering and
 * sorting it, and the window that ShowStandardPostings opens. Each window test queues a DialogHook
 * action that drives the window once it is shown modally. After the window closes, the test checks
 * the line handed back in `result` and the bytes left on disk. SetUp resets program state before
 * each test, and TearDown clears any simulated save failure so that a full disk cannot carry into
 * the next test.
 */
#include "sitecosts/standardpostings.h"

#include "app/programstate.h"
#include "core/globaldata.h"
#include "core/settings.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "sitecosts/costsheet.h"
#include "sitecosts/sitechoosers.h"
#include "sitecosts/sitedata.h"
#include "support/bytes.h"
#include "support/leavingcell.h"
#include "support/dialogs.h"
#include "support/gridtyping.h"
#include "support/programfolder.h"
#include "support/qtprint.h"
#include "tests/sitecosts/sitefixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test works on a site called "Ponte" in the test's program folder, whose table is
// "Ponte.tab".
class StandardPostingsTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        // Scripted mode lets the modal actions and file names queued by each test answer the
        // dialogs in place of a user.
        DialogHook::SetScripted(true);
        DialogHook::Reset();
        // The site path has no extension; TablePath adds ".tab" to it.
        site = programFolder.Path() + "Ponte";
    }
    // -1 turns off the failure that the full-disk test sets, even when that test stops partway.
    void TearDown() override { SetAtomicSaveFailureAfterBytes(-1); }
    QString TablePath() const { return site + ".tab"; }
    QString site;
    // The document starts empty; a test fills its code list or path only when the window needs
    // them.
    SiteDocument document;
};

} // namespace

TEST_F(StandardPostingsTest, SavedRowsComeBackInOrderWithTheirAmounts)
{
    // Nine columns and 301 rows; row 0 holds the headers.
    GridData grid(9, 301);
    LoadStandardPostingsTable(grid, TablePath()); // no file: an empty table
    // The note holds a "|", which would split the saved line; the expected bytes below show it
    // written as a space.
    grid.SetRows(2, {"", "U0001", "Nolo | gru", "ore", "8,00", "45,00", "360,00", "", "mensile"});
    grid.SetRows(5, {"10", "E0001", "", "", "1,00", "1.000,00", "", "1.000,00", "acconto"});
    grid.SetRows(7, {"3", "", "", "m", "1", "", "", "", "solo commento"}); // no code nor note: not saved
    ASSERT_TRUE(SaveStandardPostingsTable(grid, TablePath()));
    // The two kept rows are written in grid order with no gap. Row 7 is dropped because both its
    // code and its note are empty.
    EXPECT_EQ(ReadWholeFile(TablePath()),
              QByteArray("Nolo   gru||U0001|ore|8,00|45,00|360,00||\r\nmensile\r\n"
                         "|10|E0001||1,00|1.000,00||1.000,00|\r\nacconto\r\n"));

    GridData back(9, 301);
    // The count is the number of rows read. They come back packed from row 1, so grid row 5 is now
    // row 2 and row 3 stays empty.
    EXPECT_EQ(LoadStandardPostingsTable(back, TablePath()), 2);
    EXPECT_EQ(back.Cells(0, 0), "gg");
    EXPECT_EQ(back.Cells(8, 0), "Commento");
    EXPECT_EQ(back.Rows(1), (QStringList{"", "U0001", "Nolo   gru", "ore", "8,00", "45,00", "360,00", "", "mensile"}));
    EXPECT_EQ(back.Cells(ColIncome, 2), "1.000,00");
    EXPECT_EQ(back.Cells(ColExpense, 2), "");
    EXPECT_EQ(back.Cells(0, 3), "");
}

TEST_F(StandardPostingsTest, ALongTableKeepsThirtySpareRows)
{
    QByteArray bytes;
    for (int i = 0; i < 290; ++i)
        bytes += "nota||U0001||||||\r\n\r\n";
    programFolder.WriteFile("Ponte.tab", bytes);
    GridData grid(9, 301);
    EXPECT_EQ(LoadStandardPostingsTable(grid, TablePath()), 290);
    // The 290 loaded rows plus 30 spare ones plus the header row make 321, more than the 301 the
    // grid was made with.
    EXPECT_EQ(grid.RowCount(), 290 + 31);
}

TEST_F(StandardPostingsTest, FilterAndSortWorkOnTheRowsInUse)
{
    GridData all(9, 10);
    all.SetRows(1, {"", "U0002", "Noleggio BENNA"});
    all.SetRows(2, {"", "E0001", "Acconto"});
    all.SetRows(3, {"", "U0001", "Cemento", "", "", "", "", "", "Bentonite"});
    all.SetRows(4, {"", "E0001", "Saldo"});
    // The filter reads from `all` and writes the matching rows into `grid` from row 1 onward.
    GridData grid = all;
    // "ben" matches "Noleggio BENNA" regardless of case, and matches "Cemento" through its comment
    // "Bentonite"; "Acconto" and "Saldo" are dropped.
    FilterStandardPostings(grid, all, "ben");
    EXPECT_EQ(grid.Cells(ColNote, 1), "Noleggio BENNA");
    EXPECT_EQ(grid.Cells(ColNote, 2), "Cemento");
    EXPECT_EQ(grid.Cells(ColNote, 3), "");
    // An empty filter text brings back every row of `all`.
    FilterStandardPostings(grid, all, "");
    EXPECT_EQ(grid.Cells(ColNote, 4), "Saldo");

    // Sorting by code puts both E0001 rows first, in their former order (Acconto before Saldo),
    // then U0001, then U0002.
    SortStandardPostings(grid, ColCode);
    QStringList notes;
    for (int row = 1; row <= 4; ++row)
        notes << grid.Cells(ColNote, row);
    EXPECT_EQ(notes, (QStringList{"Acconto", "Saldo", "Cemento", "Noleggio BENNA"}));
}

TEST_F(StandardPostingsTest, EditModeTypesSavesAndReturnsTheChosenRow)
{
    // One cost code whose description has a bracketed part; the window fills a row from it when
    // its code is typed.
    CostCodes codes(1);
    codes[0].Rec = {"U0007", "Nolo gru [a caldo]", "ore", 0, 0};
    document.CostCodeList = codes;
    QString result;
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormTabSch*>(d);
        EXPECT_EQ(w->windowTitle(), "Tabella");
        // The window opens read-only: Importa is hidden and the grid cannot be edited until
        // Modifica is clicked.
        EXPECT_FALSE(w->BtnImporta->isVisibleTo(w));
        EXPECT_FALSE(w->StringGrid1->Editable());
        w->BtnModifica->click();
        EXPECT_FALSE(w->BtnModifica->isVisibleTo(w));
        EXPECT_TRUE(w->StringGrid1->Editable());
        // "u7" is completed to "U0007". The note takes the code's description up to the bracket,
        // and the cursor moves on to the note column.
        TypeInCell(w->StringGrid1, ColCode, 1, "u7");
        EXPECT_EQ(w->StringGrid1->Cells(ColCode, 1), "U0007");
        EXPECT_EQ(w->StringGrid1->Cells(ColNote, 1), "Nolo gru ");
        EXPECT_EQ(w->StringGrid1->Col(), ColNote);
        TypeInCell(w->StringGrid1, ColQuantity, 1, "4");
        TypeInCell(w->StringGrid1, ColPrice, 1, "12,5");
        // The expense is quantity times price: 4 x 12,5 = 50,00, written with two decimals.
        EXPECT_EQ(w->StringGrid1->Cells(ColExpense, 1), "50,00");
        TypeInCell(w->StringGrid1, StandardCommentColumn, 1, "fisso");
        // Finishing the comment column moves the cursor to the start of the next row.
        EXPECT_EQ(w->StringGrid1->Row(), 2);
        TypeInCell(w->StringGrid1, ColCode, 2, "+");
        // "+" in the code column copies the code of the row above.
        EXPECT_EQ(w->StringGrid1->Cells(ColCode, 2), "U0007");
        w->BtnRiga->click(); // empties row 2 again
        w->StringGrid1->SetRow(1);
        w->BtnOK->click();
    });
    // The initial "riga||||||||" is replaced by the line of the row selected when OK is pressed,
    // without its comment.
    ShowStandardPostings(document, TwoDecimals, "Tabella", site, "riga||||||||", result);
    EXPECT_EQ(result, "Nolo gru ||U0007||4,00|12,50|50,00||");
    // The row emptied with Riga is not saved, so only row 1 and its comment "fisso" reach the
    // file.
    EXPECT_EQ(ReadWholeFile(TablePath()), QByteArray("Nolo gru ||U0007||4,00|12,50|50,00||\r\nfisso\r\n"));
}

TEST_F(StandardPostingsTest, CancelOrViewModeLeaveTheFileAndNoSiteOpensNothing)
{
    programFolder.WriteFile("Ponte.tab", "Affitto||U0001||1,00|500,00|500,00||\r\nmensile\r\n");
    const QByteArray before = ReadWholeFile(TablePath());
    QString result;
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormTabSch*>(d);
        // Even after editing mode and Azzera (which empties the table), Annulla keeps the file and
        // the incoming result as they were.
        w->BtnModifica->click();
        w->BtnAzzera->click();
        w->BtnAnnulla->click();
    });
    ShowStandardPostings(document, TwoDecimals, "T", site, "mia|", result);
    EXPECT_EQ(result, "mia|");
    EXPECT_EQ(ReadWholeFile(TablePath()), before);

    // Accepted in view mode: the row's line, the file untouched.
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormTabSch*>(d);
        // The search text "affi" narrows the grid to the Affitto row before row 1 is chosen.
        w->EditCerca->setText("affi");
        w->StringGrid1->SetRow(1);
        w->BtnOK->click();
    });
    ShowStandardPostings(document, TwoDecimals, "T", site, "mia|", result);
    EXPECT_EQ(result, "Affitto||U0001||1,00|500,00|500,00||");
    EXPECT_EQ(ReadWholeFile(TablePath()), before);

    // A blank site path and a path with an empty name both leave the result as given, and no
    // window is shown.
    for (const QString& path : {QString("  "), QString(".tab")}) {
        ShowStandardPostings(document, TwoDecimals, "T", path, "mia|", result);
        EXPECT_EQ(result, "mia|");
    }
    EXPECT_TRUE(ModalWindowsShown().isEmpty());
}

// A table edited and left with "OK" on a full disk: the failed write is told, the file keeps its old
// rows, and the window stays with the rows typed, to be saved once there is room.
TEST_F(StandardPostingsTest, ATableThatCannotBeWrittenIsToldAndStaysOnScreen)
{
    programFolder.WriteFile("Ponte.tab", "Affitto||U0001||1,00|500,00|500,00||\r\nmensile\r\n");
    const QByteArray before = ReadWholeFile(TablePath());
    QString result;
    bool stayed = false;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = static_cast<TFormTabSch*>(d);
        PressAt(w->BtnModifica, w->BtnModifica->rect().center());
        TypeInCell(w->StringGrid1, StandardCommentColumn, 1, "trimestrale");
        // Pressing another cell leaves the comment cell, so "trimestrale" is in the grid before
        // OK.
        PressCell(w->StringGrid1, ColNote, 1);
        // The save fails after its first three bytes; the check below shows that the old file is
        // left whole.
        SetAtomicSaveFailureAfterBytes(3);
        PressAt(w->BtnOK, w->BtnOK->rect().center());
        SetAtomicSaveFailureAfterBytes(-1);
        // The window must still be open after the failed save, with the typed comment kept and one
        // error shown.
        stayed = w->isVisible();
        EXPECT_EQ(MessagesShown("error").size(), 1);
        EXPECT_EQ(ReadWholeFile(TablePath()), before);
        EXPECT_EQ(w->StringGrid1->Cells(StandardCommentColumn, 1), "trimestrale");
        // With the failure cleared, a second OK saves the table and closes the window without
        // another error.
        PressAt(w->BtnOK, w->BtnOK->rect().center());
    });
    ShowStandardPostings(document, TwoDecimals, "T", site, "mia|", result);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(MessagesShown("error").size(), 1);
    EXPECT_EQ(result, "Affitto||U0001||1,00|500,00|500,00||");
    EXPECT_EQ(ReadWholeFile(TablePath()), QByteArray("Affitto||U0001||1,00|500,00|500,00||\r\ntrimestrale\r\n"));
}

TEST_F(StandardPostingsTest, ImportAndCodesFillTheTableSavedOnOk)
{
    // Another site's table, which Importa loads into the grid.
    programFolder.WriteFile("Altro.tab", "Gru||U0001|ore|8,00|45,00|360,00||\r\nda altro cantiere\r\n");
    CostCodes codes(1);
    codes[0].Rec = {"E0004", "Rimborso [spese]", "corpo", 1, 250};
    // The code list is read from the program folder's CodCosti.dat when the picker opens, not from
    // the document.
    ASSERT_TRUE(WriteCostCodes(programFolder.FilePath("CodCosti.dat"), codes));
    document.Path = site;
    QString result;
    DialogHook::QueueModalAction([this](QDialog* d) {
        auto* w = static_cast<TFormTabSch*>(d);
        w->BtnModifica->click();
        // Importa asks for the table to load; the queued name has no ".tab" extension.
        DialogHook::QueueFileName(programFolder.Path() + "Altro");
        w->BtnImporta->click();
        EXPECT_EQ(w->StringGrid1->Cells(ColNote, 1), "Gru");
        EXPECT_EQ(w->StringGrid1->Cells(StandardCommentColumn, 1), "da altro cantiere");
        // The code picker's choice fills the second row with the code's defaults.
        DialogHook::QueueModalAction([](QDialog* picker) {
            auto* p = static_cast<TFormpScCmov*>(picker);
            p->GridEntrate->SetRow(1);
            // Row 1 of GridEntrate is the only income code, E0004.
            p->BtnOK->click();
        });
        w->StringGrid1->SetCurrentCell(ColCode, 2);
        w->BtnCodici->click();
        // The row takes the code, its description up to the bracket, the unit, the quantity 1 and
        // the price 250. The amount columns stay empty.
        EXPECT_EQ(w->StringGrid1->Data().Rows(2).mid(0, 6),
                  (QStringList{"", "E0004", "Rimborso ", "corpo", "1,00", "250,00"}));
        EXPECT_EQ(document.CostCodeList.size(), 1u); // loaded again after the picker
        w->StringGrid1->SetRow(2);
        w->BtnOK->click();
    });
    ShowStandardPostings(document, TwoDecimals, "T", site, "", result);
    EXPECT_EQ(result, "Rimborso ||E0004|corpo|1,00|250,00|||");
    // Imported row 1 and picked row 2 are both saved. Row 2 has an empty comment, so its second
    // line is blank.
    EXPECT_EQ(ReadWholeFile(TablePath()), QByteArray("Gru||U0001|ore|8,00|45,00|360,00||\r\nda altro cantiere\r\n"
                                                     "Rimborso ||E0004|corpo|1,00|250,00|||\r\n\r\n"));
}

// An amount is quantity x price, written again at the row's next Enter: what a hand types into
// "Uscite" or "Entrate" is refused at once, with the reason, and the file keeps what it had.
TEST_F(StandardPostingsTest, AnAmountIsNeverTypedOnlyComputed)
{
    programFolder.WriteFile("Ponte.tab", "Nolo||U0001|ore|8,00|45,00|360,00||\r\n\r\n");
    const auto press = [](StringGrid* g, int col, int row) {
        // CellRect is taken in grid coordinates and mapped into the viewport, which is where the
        // mouse events go.
        const QPoint at = g->viewport()->mapFrom(g, g->CellRect(col, row).center());
        QTest::mousePress(g->viewport(), Qt::LeftButton, {}, at);
        // The pointer moves one pixel between press and release, as a hand's click often does.
        QTest::mouseMove(g->viewport(), at + QPoint(1, 0));
        QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, at + QPoint(1, 0));
    };
    const auto keys = [](const QString& text, Qt::Key end) {
        for (const QChar ch : text)
            if (ch.unicode() == 0x20ac) // AltGr+E, with the sign's own key code
                QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(0x20ac), QString(ch), {});
            else
                QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        // The closing key (Enter or Backspace) is sent after the text.
        QTest::keyClick(QApplication::focusWidget(), end);
    };
    // An input method's event goes to the focused object, as Qt's input method sends it.
    const auto compose = [](const QString& preedit, const QString& commit) {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit);
        QApplication::sendEvent(QGuiApplication::focusObject(), &event);
    };
    // F2 opens the cell's editor, so the next key goes to the editor and not to the grid.
    const auto f2 = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2); };
    struct Case
    {
        const char* name;
        int col;
        std::function<void()> act; // on the cell pressed
        // The number of computed-amount notices expected. "5000" gives four, one for each digit
        // refused.
        int notices;
    } const cases[] = {
        {"5000 into Entrate, then Enter", ColIncome, [&] { keys("5000", Qt::Key_Return); }, 4},
        {"Backspace in Uscite", ColExpense, [&] { keys("", Qt::Key_Backspace); }, 1},
        {"\u20ac into Uscite, then Enter", ColExpense, [&] { keys("\u20ac", Qt::Key_Return); }, 1},
        {"a composition on the selected Uscite: a pre-edit, then its commit", ColExpense,
         [&] {
             compose("e", "");
             compose("", QString::fromUtf8("\u00e8"));
         },
         1},
        {"an input method's commit on the selected Entrate", ColIncome, [&] { compose("", "5"); }, 1},
        {"Ctrl+keypad 5 into the open editor of Entrate", ColIncome,
         [&] {
             f2();
             QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_5, "5",
                                 Qt::ControlModifier | Qt::KeypadModifier);
         },
         1},
        {"9 into Prezzo, then Enter", ColPrice, [&] { keys("9", Qt::Key_Return); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no messages recorded, so the notice counts below belong to that
        // case alone.
        DialogHook::Reset();
        QStringList row;
        bool editorLeftOpen = true;
        DialogHook::QueueModalAction([&](QDialog* d) {
            auto* w = static_cast<TFormTabSch*>(d);
            // The window must be active for the keys sent to the focus widget to reach its grid.
            QApplication::setActiveWindow(w);
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            QTest::mouseClick(w->BtnModifica, Qt::LeftButton);
            press(w->StringGrid1, c.col, 1);
            c.act();
            // Every refused input must leave the editor closed.
            editorLeftOpen = w->StringGrid1->EditorMode();
            // The four columns starting at the quantity: quantity, price, expense and income.
            row = w->StringGrid1->Data().Rows(1).mid(ColQuantity, 4);
            QTest::mouseClick(w->BtnAnnulla, Qt::LeftButton);
        });
        QString result;
        ShowStandardPostings(document, TwoDecimals, "Tabella", site, "", result);
        // A price typed in is accepted and the amount recomputed: 8 x 9 = 72,00. The other cases
        // leave the row as the file had it.
        const QStringList expected = c.col == ColPrice ? QStringList{"8,00", "9,00", "72,00", ""}
                                                       : QStringList{"8,00", "45,00", "360,00", ""};
        EXPECT_EQ(row, expected);
        // QStringList(n, s) holds n copies of the notice text, so both the count and the wording
        // are checked.
        EXPECT_EQ(MessagesShown("notice"), QStringList(c.notices, ComputedAmountNotice()));
        EXPECT_FALSE(editorLeftOpen);
        EXPECT_TRUE(MessagesShown("error").isEmpty());
    }
}

// A quantity typed into the table and left however a hand leaves it is what Enter makes of it: the
// row saved and handed to the cost sheet carries its amount, never the one before.
TEST_F(StandardPostingsTest, AQuantityLeftWithoutEnterIsTakenAsEnterTakesIt)
{
    // After the ways of leaving a cell, the window's commands pressed while it is open.
    enum Command { PressOk = CellLeavingByHand, Ordina };
    const auto leaveName = [](int leave) {
        const char* commands[] = {"OK", "Ordina"};
        // Values below CellLeavingByHand name the ways of leaving a cell; the next two name the
        // commands.
        return leave < CellLeavingByHand ? CellLeavingName(CellLeaving(leave)) : commands[leave - CellLeavingByHand];
    };
    struct Typed
    {
        int row;
        QString text;
        QString line; // the row as saved and handed back
    };
    // Row 1 typed "2" gives 2 x 300 = 600,00. On row 2, "+" leaves the quantity at 1,00 and the
    // amount at 45,00.
    const Typed typed[] = {{1, "2", "Affitto ponteggio||U0002|mese|2,00|300,00|600,00||"},
                           {2, "+", "Nolo gru||U0001|ore|1,00|45,00|45,00||"}};
    for (const Typed& t : typed)
        for (int leave = 0; leave <= Ordina; ++leave) {
            SCOPED_TRACE(
                QString("\"%1\" on row %2 left with %3").arg(t.text).arg(t.row).arg(leaveName(leave)).toStdString());
            DialogHook::Reset();
            // The file is written again on each pass, because each pass's OK saves the table.
            programFolder.WriteFile("Ponte.tab", "Affitto ponteggio||U0002|mese|1,00|300,00|300,00||\r\nfisso\r\n"
                                                 "Nolo gru||U0001|ore|3,00|45,00|135,00||\r\n\r\n");
            QString result;
            DialogHook::QueueModalAction([&](QDialog* d) {
                auto* w = static_cast<TFormTabSch*>(d);
                StringGrid* g = w->StringGrid1;
                PressAt(w->BtnModifica, w->BtnModifica->rect().center());
                // The typed text stays in an open editor, so the chosen way of leaving decides
                // when the grid takes it.
                QLineEdit* editor = TypeInCellLeavingItOpen(g, ColQuantity, t.row, t.text);
                ASSERT_NE(editor, nullptr);
                switch (leave) {
                default:
                    LeaveTypedCell(g, editor, CellLeaving(leave), 3, w->ComboCerca);
                    break;
                case PressOk:
                    // The editor is still open when OK is pressed; OK itself has to commit the
                    // quantity.
                    break;
                case Ordina:
                    PressAt(w->BtnOrdina, w->BtnOrdina->rect().center());
                    break; // sorts by "Q.tà"
                }
                // Sorted by quantity, the typed row stays where it was.
                if (leave != PressOk) {
                    EXPECT_EQ(StandardPostingLine(g->Data(), t.row), t.line);
                }
                // The typed row is selected so that OK hands it back.
                if (g->Row() != t.row)
                    PressCell(g, ColNote, t.row);
                PressAt(w->BtnOK, w->BtnOK->rect().center());
            });
            ShowStandardPostings(document, TwoDecimals, "Tabella", site, "riga||||||||", result);
            EXPECT_EQ(result, t.line);
            QStringList lines = QString::fromUtf8(ReadWholeFile(TablePath())).split("\r\n");
            // Each row takes two lines, its fields and its comment, so row r's line is at index 2
            // x (r - 1).
            EXPECT_EQ(lines.value(2 * (t.row - 1)), t.line);
            EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join("\n").toStdString();
        }
}
