/*
 * Drives the rebar book editor window (TForm34) through its grid, menus, tool bar and dialogs, and
 * checks the grid cells, the summary grid, the labels, the window title and the book file on disk.
 * Each test queues with DialogHook the actions to run once the modal editor opens, then calls
 * ShowRebarBookEditor, which returns when the window closes. Afterwards it reloads the book to see
 * what the save wrote. The fixture sets the format codes, the default diameter table and the
 * current path before each test, and frees the editor, the lines and the report and dialog hooks
 * after it. Helpers write books from line lists, read grid rows and line texts, and press rows,
 * menus and range dialogs as a hand would.
 */
#include "documents/currentdocuments.h"
#include "documents/rebarbookeditor.h"

#include "app/upwardcalls.h"
#include "core/calculator.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/useraccess.h"
#include "documents/documentdialogs.h"
#include "documents/rebarbookgrid.h"
#include "documents/rebarbookwindow.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "reports/gridreport.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/gridtyping.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>

namespace {

// Fixture over the program folder; the current book is "ferri" in that folder, and every test
// starts from an empty global line list and the default diameter table.
class RebarBookEditorTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        // Empties the global line list first, so lines left by an earlier test do not reach this
        // one.
        FreeRebarLines();
        SetDefaultDiameterTable();
        // Format codes for counts, lengths and weights; with 12 and 13 the grid shows lengths with
        // two decimals and weights with three, as "3,50" and "24,864" in the first test show.
        RebarNumberCode = 10;
        RebarLengthCode = 12;
        RebarWeightCode = 13;
        UseLocalRounding = true;
        // No thousands separator, so expected texts such as "129,00" carry only the decimal comma.
        SpaceThousandsSeparator = false;
        AutoColumnWidths[3] = false;
        // The path has no extension; the file on disk is this path plus ".LdF", as the tests that
        // look for the file show.
        CurrentRebarBookPath = programFolder.FilePath(QStringLiteral("ferri"));
    }
    void TearDown() override
    {
        // Frees the editor form before the lines, then clears the path, the print pass, the report
        // mode flags and the dialog hook, so a test that stopped early leaves no queued answer or
        // print hook for the next one.
        FreeRebarBookEditorForm();
        FreeRebarLines();
        CurrentRebarBookPath.clear();
        SetGraphicGridReportPass(nullptr);
        GridReportModeFlags.clear();
        DialogHook::Reset();
    }
    // Appends one line and lets ComputeRebarProduct fill its product from similar x length x
    // equal; for 2 x 3.5 x 4 that is 28, the Quant the first test reads back.
    static void Add(RebarLineList& lines, const QString& text, int diameter, double similar, double length,
                    double equal)
    {
        RLfer* line = AppendRebarLine(lines);
        line->Struttura6 = text;
        line->Diametro = diameter;
        line->Psimili = similar;
        line->Lungh = length;
        line->Puguali = equal;
        ComputeRebarProduct(*line);
    }
    // Writes a book of the given lines under a name of the program folder.
    QString WriteBook(const QString& name, RebarLineList& lines)
    {
        // Swaps the given lines into the global list so SaveRebarBook writes them to the named
        // file, then swaps them back and frees them. The caller's list is empty afterwards, the
        // current path is restored, and the returned path still lacks ".LdF".
        const QString kept = CurrentRebarBookPath;
        std::swap(RebarLines, lines);
        CurrentRebarBookPath = programFolder.FilePath(name);
        EXPECT_TRUE(SaveRebarBook());
        std::swap(RebarLines, lines);
        FreeRebarLines(lines);
        const QString path = CurrentRebarBookPath;
        CurrentRebarBookPath = kept;
        return path;
    }
    // "A" and "B" of diameter 12, 1 x 5 x 1 and 1 x 3 x 1: 8 m in all, saved as the current book.
    void WriteTwoLinesBook()
    {
        // Products 5 and 3 of 12 mm at the default 0.888 kg/m weigh 7.104 in all, the weight the
        // weight tests start from.
        RebarLineList lines;
        Add(lines, QStringLiteral("A"), 12, 1, 5, 1);
        Add(lines, QStringLiteral("B"), 12, 1, 3, 1);
        WriteBook(QStringLiteral("ferri"), lines);
    }
    static QStringList Row(const StringGrid* grid, int row)
    {
        // Reads one grid row across every rebar column, from the row number in column 0 to the row
        // weight in column 9, so a whole row can be compared at once.
        QStringList cells;
        for (int col = 0; col < RebarGridColumns; ++col)
            cells << grid->Cells(col, row);
        return cells;
    }
    static QStringList Texts(const RebarLineList& lines)
    {
        // Walks the list from Head through Psucc, collecting each line's text; an empty list gives
        // an empty list of texts.
        QStringList texts;
        for (const RLfer* line = lines.Head; line; line = line->Psucc)
            texts << line->Struttura6;
        return texts;
    }
    static TForm34* Form(QDialog* dialog)
    {
        // Casts the modal dialog to the editor form and records a failure when another dialog
        // opened instead.
        auto* form = qobject_cast<TForm34*>(dialog);
        EXPECT_NE(form, nullptr);
        return form;
    }
};

TEST_F(RebarBookEditorTest, TypedRowComputesItsProductWeightsAndSummary)
{
    // Set only at the end of the action, so a dialog that never opened, or an action cut short,
    // leaves it false.
    bool checked = false;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        TForm34* form = Form(dialog);
        StringGrid* grid = form->StringGrid1;
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Libretto dei Ferri - ") + CurrentRebarBookPath);
        // Row 0 is the heading, so an empty book opens with RebarSpareRows blank data rows below
        // it.
        EXPECT_EQ(grid->RowCount(), RebarSpareRows + 1);
        TypeInCell(grid, 1, 1, QStringLiteral("Plinto P1"));
        EXPECT_EQ(grid->Col(), 2); // Enter moves along the row
        TypeInCell(grid, 2, 1, QStringLiteral("12"));
        TypeInCell(grid, 3, 1, QStringLiteral("2"));
        TypeInCell(grid, 4, 1, QStringLiteral("3,5"));
        TypeInCell(grid, 5, 1, QStringLiteral("4"));
        TypeInCell(grid, 6, 1, QStringLiteral("7"));
        // Product 2 x 3,50 x 4 = 28,00. The bar weight is 3,50 x 0.888 = 3,108 and the row weight
        // 28 x 0.888 = 24,864, using the default table's 0.888 for 12 mm.
        EXPECT_EQ(Row(grid, 1),
                  (QStringList{"1", "Plinto P1", "12", "2", "3,50", "4", "7", "28,00", "3,108", "24,864"}));
        // From the figure the cursor goes to the next row, which takes the diameter above.
        EXPECT_EQ(grid->Row(), 2);
        EXPECT_EQ(grid->Col(), 1);
        EXPECT_EQ(grid->Cells(2, 2), "12");
        EXPECT_TRUE(form->windowTitle().endsWith(ModifiedSuffix(true)));
        // With the similar and equal counts blank on row 2, "2*5" alone yields a product of 10,00:
        // the expression is evaluated and the blank counts act as 1.
        TypeInCell(grid, 4, 2, QStringLiteral("2*5"));
        EXPECT_EQ(grid->Cells(7, 2), "10,00");
        TypeInCell(grid, 2, 3, QStringLiteral("8"));
        TypeInCell(grid, 4, 3, QStringLiteral("1"));
        // In the summary grid, row 0 holds the diameters, row 1 the unit weight, row 2 the length
        // and row 3 the weight. 8 mm has 1,00 m; 12 mm has 28 + 10 = 38,00 m, weighing 38 x 0.888
        // = 33,744.
        EXPECT_EQ(form->StringGrid2->Cells(1, 0), "8");
        EXPECT_EQ(form->StringGrid2->Cells(1, 2), "1,00");
        EXPECT_EQ(form->StringGrid2->Cells(2, 0), "12");
        EXPECT_EQ(form->StringGrid2->Cells(2, 1), "0,888");
        EXPECT_EQ(form->StringGrid2->Cells(2, 2), "38,00");
        EXPECT_EQ(form->StringGrid2->Cells(2, 3), "33,744");
        // Over both diameters: 39,00 m, and 33,744 + 0,395 for the metre of 8 mm gives 34,139 kg.
        EXPECT_EQ(form->Label2->text(), "Lunghezza 39,00 m");
        EXPECT_EQ(form->Label3->text(), "Peso 34,139 Kg");
        // "parziali " counts the rows up to the cursor only.
        grid->SetCurrentCell(1, 1);
        // Item 0 of RadioGroup1 is the partial mode. With the cursor on row 1, only its 28,00 m
        // counts, and the summary's second diameter column goes empty.
        form->RadioGroup1->SetItemIndex(0);
        EXPECT_EQ(form->Label2->text(), "Lunghezza 28,00 m");
        EXPECT_EQ(form->StringGrid2->Cells(2, 0), "");
        // The print footer follows the mode: "Parziali:" here, and "Totali:" in full mode, as a
        // later test checks.
        EXPECT_EQ(form->PrintFooter(), "Parziali: Lunghezza 28,00 m  Peso 24,864 Kg");
        // An unknown diameter weighs nothing; a text that is no number is reported.
        DialogHook::ClearMessages();
        // "tre" in the similar-count cell of row 4 raises one error box naming the row, the column
        // heading and the text typed.
        TypeInCell(grid, 3, 4, QStringLiteral("tre"));
        EXPECT_EQ(DialogHook::MessageTexts(),
                  QStringList{"Errore: dati numerici errati alla riga 4: Pezzi Simili \"tre\""});
        checked = true;
        // OK saves and closes the dialog, which lets ShowRebarBookEditor return.
        form->BitBtn1n->click(); // OK saves and closes
    });
    ShowRebarBookEditor(CurrentRebarBook);
    EXPECT_TRUE(checked);
    // The editor leaves AllowExpressions off once it closes, though "2*5" was taken inside it.
    EXPECT_FALSE(AllowExpressions);
    // Rows 2 and 3 come back though they have no text, since they carry a diameter and a length.
    // Row 4, holding only the wrong "tre", is not among them, and row 1 keeps its figure 7 and
    // product 28.
    LoadRebarBook();
    EXPECT_EQ(Texts(RebarLines), (QStringList{"Plinto P1", "", ""}));
    ASSERT_NE(RebarLines.Head, nullptr);
    EXPECT_DOUBLE_EQ(RebarLines.Head->Quant, 28);
    EXPECT_EQ(RebarLines.Head->Figura, 7);
    EXPECT_DOUBLE_EQ(RebarLines.Tail->Quant, 1);
    EXPECT_EQ(RebarLines.Tail->Diametro, 8);
}

// Handed a rebar book that is not the current one, the editor reads, computes by, and writes that
// book: its own codes and diameter table, its own file; the current book stays as it was.
TEST_F(RebarBookEditorTest, AnotherBookIsEditedWithItsOwnCodesAndTable)
{
    RebarBookDocument other;
    other.Path = programFolder.FilePath(QStringLiteral("altro"));
    other.NumberCode = 1; // whole units
    other.LengthCode = 1;
    // Weight code 12 shows two decimals, as in "6,00" below.
    other.WeightCode = 12;
    SetDefaultDiameterTable(other.DiameterTable);
    // This book's own table gives 12 mm a weight of 2, against the 0.888 the current book's table
    // keeps.
    other.DiameterTable[FindRebarDiameter(other.DiameterTable, 12, false)].Weight = 2;
    Add(other.Lines, QStringLiteral("Trave T1"), 12, 1, 3, 2);
    ASSERT_TRUE(SaveRebarBook(other));
    // Clear empties the document in memory, so the rows the editor shows can only come from the
    // file.
    other.Clear();
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        TForm34* form = Form(dialog);
        StringGrid* grid = form->StringGrid1;
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Libretto dei Ferri - ") + other.Path);
        // The length 3 shows in whole units, and the product is 1 x 3 x 2 = 6. With this book's
        // table the bar weight is 3 x 2 = 6,00 and the row weight 6 x 2 = 12,00.
        EXPECT_EQ(Row(grid, 1), (QStringList{"1", "Trave T1", "12", "1", "3", "2", "", "6", "6,00", "12,00"}));
        TypeInCell(grid, 1, 2, QStringLiteral("Pilastro"));
        TypeInCell(grid, 2, 2, QStringLiteral("12"));
        TypeInCell(grid, 4, 2, QStringLiteral("2,4"));
        // 2,4 shows as a product of 2 in whole units. The expected 16,00 kg is 12 + 2 x 2, so the
        // weight follows the product as rounded.
        EXPECT_EQ(grid->Cells(RebarProductCol, 2), "2");
        EXPECT_EQ(form->Label3->text(), "Peso 16,00 Kg");
        form->BitBtn1n->click();
    });
    // The document is passed in itself: the editor writes back both into other.Lines and into
    // other's file.
    ShowRebarBookEditor(other);
    EXPECT_EQ(Texts(other.Lines), (QStringList{"Trave T1", "Pilastro"}));
    RebarBookDocument written;
    written.Path = other.Path;
    LoadRebarBook(written);
    EXPECT_EQ(Texts(written.Lines), (QStringList{"Trave T1", "Pilastro"}));
    EXPECT_EQ(written.LengthCode, 1);
    EXPECT_DOUBLE_EQ(written.DiameterTable[FindRebarDiameter(written.DiameterTable, 12, false)].Weight, 2);
    // Nothing of the current book moved: its path, its empty line list, its length code and its
    // table's 0.888, and no file was written for it.
    EXPECT_EQ(CurrentRebarBookPath, programFolder.FilePath(QStringLiteral("ferri")));
    EXPECT_EQ(RebarLines.Head, nullptr);
    EXPECT_EQ(RebarLengthCode, 12);
    EXPECT_DOUBLE_EQ(RebarDiameterTable[FindRebarDiameter(12, false)].Weight, 0.888);
    EXPECT_FALSE(QFileInfo::exists(CurrentRebarBookPath + QStringLiteral(".LdF")));
}

TEST_F(RebarBookEditorTest, EditedBookMergedWithAnotherSavedAndReadBack)
{
    RebarLineList a;
    // Products: T1 2 x 4,5 x 3 = 27, T2 1 x 6 x 2 = 12, Pilastro 4 x 3,25 x 1 = 13. In the other
    // book, S1 10 x 5,2 x 1 = 52 and S2 3 x 2 x 2 = 12.
    Add(a, QStringLiteral("Trave T1"), 16, 2, 4.5, 3);
    Add(a, QStringLiteral("Trave T2"), 20, 1, 6, 2);
    Add(a, QStringLiteral("Pilastro"), 14, 4, 3.25, 1);
    WriteBook(QStringLiteral("ferri"), a);
    RebarLineList b;
    Add(b, QStringLiteral("Solaio S1"), 8, 10, 5.2, 1);
    Add(b, QStringLiteral("Solaio S2"), 12, 3, 2, 2);
    const QString other = WriteBook(QStringLiteral("solai"), b);

    DialogHook::QueueModalAction([&](QDialog* dialog) {
        TForm34* form = Form(dialog);
        StringGrid* grid = form->StringGrid1;
        EXPECT_EQ(grid->Cells(7, 1), "27,00");
        // An edit of the first book, then the other inserted before its second line.
        TypeInCell(grid, 5, 3, QStringLiteral("2"));
        // The equal count 2 on Pilastro's row doubles its 13 to 26.
        EXPECT_EQ(grid->Cells(7, 3), "26,00");
        grid->SetCurrentCell(1, 2);
        // The file dialog's answer names the other book with its extension. "Libretto" inserts its
        // lines at cursor row 2, pushing T2 and Pilastro down.
        DialogHook::QueueFileName(other + QStringLiteral(".LdF"));
        form->Libretto1->trigger();
        EXPECT_EQ(grid->Cells(1, 2), "Solaio S1");
        EXPECT_EQ(grid->Cells(1, 3), "Solaio S2");
        EXPECT_EQ(grid->Cells(1, 4), "Trave T2");
        EXPECT_EQ(grid->Cells(0, 4), "4"); // renumbered
        EXPECT_EQ(grid->Cells(7, 2), "52,00");
        EXPECT_TRUE(form->Modified());
        // The merge leaves no scratch file "Lfer_tmp.LdF" in the program folder.
        EXPECT_FALSE(QFileInfo::exists(ProgramFilePath(QStringLiteral("Lfer_tmp.LdF"))));
        // 27 + 52 + 12 + 12 + 26 = 129,00 m.
        EXPECT_EQ(form->Label2->text(), "Lunghezza 129,00 m");
        form->Salva1->trigger();
        EXPECT_FALSE(form->Modified());
        form->reject();
    });
    ShowRebarBookEditor(CurrentRebarBook);
    LoadRebarBook();
    EXPECT_EQ(Texts(RebarLines), (QStringList{"Trave T1", "Solaio S1", "Solaio S2", "Trave T2", "Pilastro"}));
    // Products in saved order, and weights from the default table's unit weights for 16, 8, 12, 20
    // and 14 mm.
    const double products[] = {27, 52, 12, 12, 26};
    const double weights[] = {27 * 1.58, 52 * 0.395, 12 * 0.888, 12 * 2.47, 26 * 1.21};
    int i = 0;
    for (const RLfer* line = RebarLines.Head; line; line = line->Psucc, ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(line->Quant, products[i]);
        EXPECT_NEAR(line->Quant * RebarUnitWeight(line->Diametro), weights[i], 1e-9);
    }
    // The tail is Pilastro, which carries the equal count 2 typed before the merge.
    EXPECT_EQ(RebarLines.Tail->Puguali, 2);
}

TEST_F(RebarBookEditorTest, RowCommandsKeepTheNumberingAndCheckRanges)
{
    RebarLineList a;
    // R1 to R4 get diameters 16, 14, 12 and 10 and lengths 1 to 4, so sorting by diameter reverses
    // them.
    for (int i = 1; i <= 4; ++i)
        Add(a, QStringLiteral("R%1").arg(i), 10 + 2 * (4 - i), 1, i, 1);
    WriteBook(QStringLiteral("ferri"), a);
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        TForm34* form = Form(dialog);
        StringGrid* grid = form->StringGrid1;
        grid->SetCurrentCell(1, 2);
        // "Tutti" to the delete question blanks row 2, which keeps its number, and stops the
        // question for the next delete.
        DialogHook::QueueAnswer(AnswerAll);
        form->CancellaRiga1->trigger();
        EXPECT_EQ(Row(grid, 2), (QStringList{"2", "", "", "", "", "", "", "", "", ""}));
        form->CancellaRiga1->trigger(); // "Tutti": no more questions
        EXPECT_EQ(DialogHook::Messages().size(), 1);
        // Insert a row at 3: R3 and R4 move down, the numbers stay with the rows.
        grid->SetCurrentCell(1, 3);
        form->Riga1->trigger();
        EXPECT_EQ(grid->Cells(1, 3), "");
        EXPECT_EQ(grid->Cells(1, 4), "R3");
        EXPECT_EQ(grid->Cells(0, 4), "4");
        // Copy rows 4..5 to row 8; a reversed range is refused.
        DialogHook::QueueModalAction([](QDialog* range) {
            range->findChild<QSpinBox*>(QStringLiteral("SpinEdit1"))->setValue(5);
            range->findChild<QSpinBox*>(QStringLiteral("SpinEdit2"))->setValue(4);
            range->accept();
        });
        DialogHook::ClearMessages();
        form->CopiaGruppo1->trigger();
        EXPECT_EQ(DialogHook::MessageTexts(), QStringList{"Errore: Intervallo errato"});
        // Sort by diameter, ascending: the emptied rows (no diameter) first, then R4 (10).
        DialogHook::QueueModalAction([](QDialog* sort) {
            auto* group = sort->findChild<RadioGroup*>(QStringLiteral("RadioGroup1"));
            group->SetItemIndex(2);
            sort->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        });
        // Item 2 of the sort dialog is the diameter. The two blank rows come first, and R4 lands
        // on row 3 still numbered 5 from its place before the sort. R1, the largest diameter, ends
        // on row 5.
        form->Ordina1->trigger();
        EXPECT_EQ(grid->Cells(1, 1), "");
        EXPECT_EQ(grid->Cells(1, 3), "R4");
        EXPECT_EQ(grid->Cells(0, 3), "5");
        EXPECT_EQ(grid->Cells(1, 5), "R1");
        // Closing with changes asks; cancel keeps the window, no closes without saving.
        DialogHook::QueueAnswer(AnswerCancel);
        form->reject();
        EXPECT_TRUE(form->isVisible());
        DialogHook::QueueAnswer(AnswerNo);
        form->reject();
    });
    ShowRebarBookEditor(CurrentRebarBook);
    LoadRebarBook();
    // "No" dropped every change, so the file still holds the four lines as first written.
    EXPECT_EQ(Texts(RebarLines), (QStringList{"R1", "R2", "R3", "R4"}));
}

TEST_F(RebarBookEditorTest, ACustomDiameterTableSurvivesTheRebuildOfAnEmptyBook)
{
    // Entry 1 of the global table gets 50 mm at 15,4 kg/m, and the sort puts it in order.
    RebarDiameterTable[1] = {50, 15.4, 0};
    SortDiameterTable();
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        TForm34* form = Form(dialog);
        // The book has no file: loading it gave the built-in table; the test's own goes in now.
        RebarDiameterTable[36] = {50, 15.4, 0};
        // After RebuildThroughScratch(true, 0) the 50 mm weight is still 15.4, though the empty
        // book has no file to carry the table.
        form->RebuildThroughScratch(true, 0);
        EXPECT_EQ(RebarUnitWeight(50), 15.4);
        form->Salva1->trigger(); // an empty book leaves no file
        EXPECT_FALSE(QFileInfo::exists(CurrentRebarBookPath + QStringLiteral(".LdF")));
        EXPECT_EQ(RebarUnitWeight(50), 15.4);
        TypeInCell(form->StringGrid1, 2, 1, QStringLiteral("50"));
        TypeInCell(form->StringGrid1, 4, 1, QStringLiteral("2"));
        // 2 m of 50 mm at 15,4 kg/m gives a row weight of 30,800 in column 9.
        EXPECT_EQ(form->StringGrid1->Cells(9, 1), "30,800");
        DialogHook::QueueAnswer(AnswerNo);
        form->reject();
    });
    ShowRebarBookEditor(CurrentRebarBook);
}

TEST_F(RebarBookEditorTest, ARebuildWhoseScratchBookCannotBeWrittenKeepsTheRows)
{
    RebarLineList lines;
    Add(lines, QStringLiteral("Trave"), 12, 1, 3, 2);
    Add(lines, QStringLiteral("Pilastro"), 16, 1, 2, 4);
    WriteBook(QStringLiteral("ferri"), lines);
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        TForm34* form = Form(dialog);
        TypeInCell(form->StringGrid1, 1, 3, QStringLiteral("Plinto"));
        TypeInCell(form->StringGrid1, 2, 3, QStringLiteral("8"));
        TypeInCell(form->StringGrid1, 4, 3, QStringLiteral("5"));
        DialogHook::ClearMessages();
        // The atomic save fails after 10 bytes, so the scratch book cannot be written. The failure
        // is switched off again before any other save.
        SetAtomicSaveFailureAfterBytes(10);
        form->RebuildThroughScratch(true, 0);
        SetAtomicSaveFailureAfterBytes(-1);
        // The failure raises an error box. The grid keeps both the loaded rows and the row typed
        // before the rebuild, and stays marked modified.
        EXPECT_FALSE(MessagesShown(QStringLiteral("error")).isEmpty());
        EXPECT_EQ(form->StringGrid1->Cells(1, 1), "Trave");
        EXPECT_EQ(form->StringGrid1->Cells(1, 3), "Plinto");
        EXPECT_TRUE(form->Modified());
        form->Salva1->trigger();
        EXPECT_FALSE(form->Modified());
        form->reject();
    });
    ShowRebarBookEditor(CurrentRebarBook);
    LoadRebarBook();
    EXPECT_EQ(Texts(RebarLines), (QStringList{"Trave", "Pilastro", "Plinto"}));
    // After the failed rebuild and the good save, no scratch file is left behind.
    EXPECT_FALSE(QFileInfo::exists(ProgramFilePath(QStringLiteral("Lfer_tmp.LdF"))));
}

TEST_F(RebarBookEditorTest, ProgramWideRoundingOptionsNeedTheUtilitiesRight)
{
    // Program-wide rounding, so "Opzioni" reaches the options that depend on the user's rights.
    UseLocalRounding = false;
    // Access control is on, and the current user MARIO holds the rights string set here. The test
    // expects that string to lack the right "Opzioni" needs.
    UserAccounts.AccessControlOn = true;
    UserAccounts.Slots[1].UserName = QStringLiteral("MARIO");
    UserAccounts.Slots[1].Rights = QStringLiteral("LLLLLN");
    CurrentUserName = QStringLiteral("MARIO");
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        TForm34* form = Form(dialog);
        DialogHook::ClearMessages();
        // Refused: no modal window opens, one notice starting "Utente non autorizzato" is shown,
        // and no "vemopsys.dat" is written.
        form->Opzioni1->trigger();
        EXPECT_TRUE(ModalWindowsShown().isEmpty());
        ASSERT_EQ(MessagesShown(QStringLiteral("notice")).size(), 1);
        EXPECT_TRUE(MessagesShown(QStringLiteral("notice"))[0].startsWith("Utente non autorizzato"));
        EXPECT_FALSE(QFileInfo::exists(ProgramFilePath(QStringLiteral("vemopsys.dat"))));
        form->reject();
    });
    ShowRebarBookEditor(CurrentRebarBook);
}

TEST_F(RebarBookEditorTest, SaveWithoutPathAsksForANameAndPrintsTheTable)
{
    // With no path, a save must ask for a file name.
    CurrentRebarBookPath.clear();
    // Every report mode flag is set to 'S' for the print.
    GridReportModeFlags = QString(30, QLatin1Char('S'));
    QList<GraphicGridReportRequest> printed;
    // The pass records each print request instead of printing.
    SetGraphicGridReportPass([&](const GraphicGridReportRequest& request) { printed << request; });
    const QString chosen = programFolder.FilePath(QStringLiteral("nuovo.LdF"));
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        TForm34* form = Form(dialog);
        TypeInCell(form->StringGrid1, 1, 1, QStringLiteral("Muro"));
        TypeInCell(form->StringGrid1, 2, 1, QStringLiteral("10"));
        TypeInCell(form->StringGrid1, 3, 1, QStringLiteral("5"));
        EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("[modificato]")));
        // Printed before any save: the request ends at row 1, the last typed row, and carries the
        // unsaved book's title without the modified mark.
        form->StampaTabella1->trigger();
        DialogHook::QueueFileName(QString()); // cancelled: nothing saved, the window stays
        form->BitBtn1n->click();
        EXPECT_TRUE(form->isVisible() || form->Modified());
        DialogHook::QueueFileName(chosen);
        form->BitBtn1n->click();
    });
    ShowRebarBookEditor(CurrentRebarBook);
    // The chosen name is stored without ".LdF".
    EXPECT_EQ(CurrentRebarBookPath, programFolder.FilePath(QStringLiteral("nuovo")));
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].lastRow, 1);
    EXPECT_EQ(printed[0].title, QStringLiteral("Libretto dei Ferri - ")); // the unsaved book's title, unmarked
    LoadRebarBook();
    ASSERT_NE(RebarLines.Head, nullptr);
    // Diameter 10 with 5 similar bars and blank length and equal counts saves a product of 5.
    EXPECT_DOUBLE_EQ(RebarLines.Head->Quant, 5);
}

// "Stampa Libretto" prints what is on disk, so the typed rows are saved before the print runs.
TEST_F(RebarBookEditorTest, PrintBookSavesFirstThenPrints)
{
    // Static, so the callback given to Fill, which captures nothing, can still record how many
    // lines the file held at print time.
    static QList<int> linesAtPrint;
    linesAtPrint.clear();
    RebarBookPrinter.Fill([] {
        RebarLineList lines;
        ReadRebarBookFile(CurrentRebarBookPath + QStringLiteral(".LdF"), lines, false);
        int count = 0;
        for (const RLfer* line = lines.Head; line; line = line->Psucc)
            ++count;
        linesAtPrint << count;
        FreeRebarLines(lines);
    });
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        TForm34* form = Form(dialog);
        TypeInCell(form->StringGrid1, 1, 1, QStringLiteral("Muro"));
        TypeInCell(form->StringGrid1, 2, 1, QStringLiteral("10"));
        TypeInCell(form->StringGrid1, 3, 1, QStringLiteral("5"));
        // "Stampa Libretto" saves first: the window is unmarked, and the print callback finds the
        // one typed line in the file.
        form->StampaLibretto1->trigger();
        EXPECT_FALSE(form->Modified());
        EXPECT_EQ(Row(form->StringGrid1, 1).value(1), QStringLiteral("Muro"));
        form->BitBtn1n->click();
    });
    ShowRebarBookEditor(CurrentRebarBook);
    InstallUpwardCalls(); // the program's print back for the tests after this one
    // One print, which read one line.
    EXPECT_EQ(linesAtPrint, QList<int>{1});
}

// Chooses an item of the window's menu bar with the mouse, as a hand does.
void ChooseFromMenu(TForm34* form, const QString& menuCaption, const QString& itemCaption)
{
    // Opens the menu bar's menu and clicks the item by caption, "&" included, the same path a user
    // takes.
    ChooseFromMenuBar(form->MainMenu1, menuCaption, itemCaption);
}

// A press on a row of the grid, with the small move a hand makes.
void PressRow(TForm34* form, int row)
{
    StringGrid* grid = form->StringGrid1;
    // Aims at the centre of the row's text cell, mapped into the viewport, which receives the
    // grid's mouse events.
    const QPoint at = grid->viewport()->mapFrom(grid, grid->CellRect(RebarTextCol, row).center());
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
    // A move of (2, 1) between press and release is the small drift of a real hand; the row must
    // still end up selected.
    QTest::mouseMove(grid->viewport(), at + QPoint(2, 1));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at + QPoint(2, 1));
    ASSERT_EQ(grid->Row(), row);
}

// The lengths of every line of the current book's file: what the save wrote, diameter or none.
double SavedLength()
{
    // Reads into a document of its own, so RebarLines is untouched. It sums Quant over every saved
    // line and frees the lines afterwards.
    RebarBookDocument saved;
    saved.Path = CurrentRebarBookPath;
    LoadRebarBook(saved);
    double length = 0;
    for (const RLfer* line = saved.Lines.Head; line; line = line->Psucc)
        length += line->Quant;
    FreeRebarLines(saved.Lines);
    return length;
}

// "A" d 12, 1 x 2 x 1 typed on row 1 to its figure, Enter on to row 2, given the diameter; "B" d 8,
// 1 x 3 x 1 on row 4, Enter on to row 5.
void TypeRowsAroundARowGivenTheDiameter(TForm34* form)
{
    // "A" makes 1 x 2 x 1 = 2 m of 12 mm on row 1, and the figure's Enter moves on to row 2, which
    // takes 12. A press on row 4 leaves row 3 blank; "B" makes 3 m of 8 mm, and row 5 takes 8. The
    // summary then shows 5,00 m.
    StringGrid* grid = form->StringGrid1;
    grid->SetCurrentCell(RebarTextCol, 1);
    for (const char* cell : {"A", "12", "1", "2", "1", "7"})
        TypeAtCursor(grid, QString::fromLatin1(cell));
    PressRow(form, 4);
    for (const char* cell : {"B", "8", "1", "3", "1", "7"})
        TypeAtCursor(grid, QString::fromLatin1(cell));
    ASSERT_EQ(grid->Row(), 5);
    ASSERT_EQ(grid->Cells(RebarDiameterCol, 2), "12");
    ASSERT_EQ(grid->Cells(RebarDiameterCol, 5), "8");
}

// What a range dialog offered as it opened and once "Tutte" was pressed; then "OK".
struct RangeShown
{
    // from, to and position are what the dialog's three spin boxes held as it opened; allFrom and
    // allTo are the first two after "Tutte".
    int from = 0;
    int to = 0;
    int position = 0;
    int allFrom = 0;
    int allTo = 0;
};
void AnswerEveryRow(RangeShown& shown)
{
    // Queues the action for the next range dialog (TForm3): read the spin boxes, press CheckBox1,
    // read again, then click OK. shown is captured by reference, so it must outlive the dialog.
    DialogHook::QueueModalAction([&shown](QDialog* dialog) {
        auto* range = qobject_cast<TForm3*>(dialog);
        ASSERT_NE(range, nullptr);
        shown.from = range->SpinEdit1->value();
        shown.to = range->SpinEdit2->value();
        shown.position = range->SpinEdit3->value();
        PressCheckBox(range->CheckBox1);
        shown.allFrom = range->SpinEdit1->value();
        shown.allTo = range->SpinEdit2->value();
        QTest::mouseClick(range->BitBtn1, Qt::LeftButton);
    });
}

// A row typed to its figure, Enter: the next row takes the diameter above. Left with just that it
// is no line: no range of rows counts it, the table prints without it and the save leaves it out;
// typed into, or repeated whole on request, it is a line. The length shown is the one saved and
// found again.
TEST_F(RebarBookEditorTest, ARowGivenTheDiameterAboveIsNoLineUntilTypedInto)
{
    struct Case
    {
        const char* name;
        std::function<void(TForm34*)> beforeTyping;
        std::function<void(TForm34*, RangeShown&)> command;
        RangeShown offered; // {} where the command asks no range
        QStringList saved;
        const char* length;
    };
    const QString text = QStringLiteral("Plinto P1");
    // Answers the next range dialog with every row, then chooses the copy-paste command.
    const auto copyEveryRow = [](TForm34* form, RangeShown& shown) {
        AnswerEveryRow(shown);
        ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia/incolla gruppo di righe"));
    };
    const auto none = [](TForm34*) {};
    // Row 1 alone gives 28,00, and the row given only its diameter is out of every range: "Tutte"
    // gives 1..1, pasted at 2, so copying gives 56,00 and deleting 0,00. A length of 1 typed into
    // row 2 makes it a line of product 1, so 29 copied gives 58,00. "Ripeti ultima riga" repeats
    // row 1 into row 2, so copying rows 1..2 gives four lines and 112,00.
    const Case cases[] = {
        {"left as filled",
         none,
         [](TForm34* form, RangeShown&) {
             // This case prints the table, and only row 1 goes to the printer.
             GridReportModeFlags = QString(30, QLatin1Char('S'));
             QList<GraphicGridReportRequest> printed;
             SetGraphicGridReportPass([&](const GraphicGridReportRequest& request) { printed << request; });
             ChooseFromMenu(form, QStringLiteral("&File"), QStringLiteral("Stampa Tabella"));
             ASSERT_EQ(printed.size(), 1);
             EXPECT_EQ(printed[0].lastRow, 1);
             SetGraphicGridReportPass(nullptr);
         },
         {},
         {text},
         "28,00"},
        {"Copia/incolla gruppo di righe, Tutte", none, copyEveryRow, {1, 1, 2, 1, 1}, {text, text}, "56,00"},
        {"Cancella gruppo di righe, Tutte",
         none,
         [](TForm34* form, RangeShown& shown) {
             AnswerEveryRow(shown);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("C&ancella gruppo di  righe"));
         },
         {1, 1, 2, 1, 1},
         {},
         "0,00"},
        {"a length typed into it",
         none,
         [copyEveryRow](TForm34* form, RangeShown& shown) {
             TypeInCell(form->StringGrid1, 4, 2, QStringLiteral("1"));
             copyEveryRow(form, shown);
         },
         {2, 2, 3, 1, 2},
         {text, "", text, ""},
         "58,00"},
        {"Ripeti ultima riga chosen on it",
         none,
         [copyEveryRow](TForm34* form, RangeShown& shown) {
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Ripeti ultima riga"));
             copyEveryRow(form, shown);
         },
         {2, 2, 3, 1, 2},
         {text, text, text, text},
         "112,00"},
        {"Ripeti ultima riga chosen before typing",
         [](TForm34* form) { ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Ripeti ultima riga")); },
         copyEveryRow,
         {2, 2, 3, 1, 2},
         {text, text, text, text},
         "112,00"},
    };
    // Saved by "Salva", or by "OK", which saves and closes: the book the window leaves is the saved one.
    for (const Case& c : cases)
        for (const bool ok : {false, true}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(ok ? "OK" : "Salva");
            // Each pass starts from no file and an empty list, so the book opens empty.
            DeleteFileIfExists(CurrentRebarBookPath + QStringLiteral(".LdF"));
            FreeRebarLines();
            // The same length label is expected before the save, after it and on reopening.
            const QString length = QStringLiteral("Lunghezza %1 m").arg(QLatin1String(c.length));
            DialogHook::QueueModalAction([&](QDialog* dialog) {
                TForm34* form = Form(dialog);
                StringGrid* grid = form->StringGrid1;
                c.beforeTyping(form);
                grid->SetCurrentCell(1, 1);
                // Each text typed at the cursor ends with a move right. After the figure the
                // cursor lands on row 2, which takes 12 from above.
                for (const QString& cell : {text, QStringLiteral("12"), QStringLiteral("2"), QStringLiteral("3,5"),
                                            QStringLiteral("4"), QStringLiteral("7")})
                    TypeAtCursor(grid, cell);
                ASSERT_EQ(grid->Row(), 2);
                ASSERT_EQ(grid->Cells(RebarDiameterCol, 2), "12");
                RangeShown shown;
                c.command(form, shown);
                EXPECT_EQ(
                    std::tie(shown.from, shown.to, shown.position, shown.allFrom, shown.allTo),
                    std::tie(c.offered.from, c.offered.to, c.offered.position, c.offered.allFrom, c.offered.allTo));
                EXPECT_EQ(form->Label2->text(), length);
                // In the OK passes, OK saves and closes; the checks after a save run only in the
                // "Salva" passes.
                if (ok) {
                    QTest::mouseClick(form->BitBtn1n, Qt::LeftButton);
                    return;
                }
                ChooseFromMenu(form, QStringLiteral("&File"), QStringLiteral("&Salva"));
                EXPECT_FALSE(form->Modified());
                // After the save, the last non-blank row equals the number of saved lines: a row
                // holding only the carried diameter does not count.
                EXPECT_EQ(LastNonBlankRebarRow(grid->Data()), int(c.saved.size()));
                EXPECT_EQ(form->Label2->text(), length);
                form->reject();
            });
            // RebarLines holds what the window left behind, and the file read next must hold the
            // same.
            ShowRebarBookEditor(CurrentRebarBook);
            EXPECT_EQ(Texts(RebarLines), c.saved);
            FreeRebarLines();
            LoadRebarBook();
            EXPECT_EQ(Texts(RebarLines), c.saved);
            // Reopened, the book shows the same rows and length.
            DialogHook::QueueModalAction([&](QDialog* dialog) {
                TForm34* form = Form(dialog);
                EXPECT_EQ(LastNonBlankRebarRow(form->StringGrid1->Data()), int(c.saved.size()));
                EXPECT_EQ(form->Label2->text(), length);
                form->reject();
            });
            ShowRebarBookEditor(CurrentRebarBook);
        }
}

// Two rows typed, each followed by a row given its diameter; the second typed two rows below the
// first, so that one such row stands among the lines. The row commands move it as a row, copy it
// as the blank row it is, and the book saved with "OK" holds the typed lines alone.
TEST_F(RebarBookEditorTest, ARowGivenTheDiameterAboveStaysNoLineAmongTheLines)
{
    struct Case
    {
        const char* name;
        std::function<void(TForm34*)> command;
        QStringList lines;
    };
    const Case cases[] = {
        {"Ordina by diameter",
         [](TForm34* form) {
             // Ascending by diameter: B (8) goes above A (12), and the row given 12 follows as row
             // 4, moved as a row of its own.
             QueueSortKey(2, true);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Ordina"));
             EXPECT_EQ(form->StringGrid1->Cells(RebarTextCol, 2), "B");
             EXPECT_EQ(form->StringGrid1->Cells(RebarTextCol, 3), "A");
             EXPECT_EQ(form->StringGrid1->Cells(RebarDiameterCol, 4), "12");
         },
         {"B", "A"}},
        {"a row inserted above them",
         [](TForm34* form) {
             // Inserting above row 1 shifts every row down by one, so the row given 12 moves from
             // 2 to 3.
             PressRow(form, 1);
             ChooseFromMenu(form, QStringLiteral("&Inserisci"), QStringLiteral("&Riga"));
             EXPECT_EQ(form->StringGrid1->Cells(RebarDiameterCol, 3), "12");
         },
         {"A", "B"}},
        {"Copia/incolla gruppo di righe, Tutte",
         [](TForm34* form) {
             // The last line, B, is on row 4, so "Tutte" gives 1..4 and the paste goes to row 5.
             // Row 2, holding only its diameter, pastes as a blank row, so row 6 has no diameter.
             RangeShown shown;
             AnswerEveryRow(shown);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia/incolla gruppo di righe"));
             EXPECT_EQ(std::tie(shown.from, shown.position, shown.allFrom, shown.allTo), std::tuple(4, 5, 1, 4));
             EXPECT_TRUE(form->StringGrid1->Cells(RebarDiameterCol, 6).isEmpty());
         },
         {"A", "B", "A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileIfExists(CurrentRebarBookPath + QStringLiteral(".LdF"));
        FreeRebarLines();
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            TForm34* form = Form(dialog);
            TypeRowsAroundARowGivenTheDiameter(form);
            c.command(form);
            // OK saves and closes, and the file must hold the typed lines alone.
            QTest::mouseClick(form->BitBtn1n, Qt::LeftButton);
        });
        ShowRebarBookEditor(CurrentRebarBook);
        EXPECT_EQ(Texts(RebarLines), c.lines);
        FreeRebarLines();
        LoadRebarBook();
        EXPECT_EQ(Texts(RebarLines), c.lines);
    }
}

// Two rows typed around a row given the diameter, then one command. The length and weight shown
// after it are those the book shows once saved and reopened, and the length is what its saved lines
// add up to: a row a command gave figures is a line, one given the diameter and left is none, a blank
// row stays blank, and a figure left without Enter counts as the save takes it.
TEST_F(RebarBookEditorTest, TheSummaryShownIsTheBookSavedAfterEveryCommand)
{
    struct Case
    {
        const char* name;
        std::function<void(TForm34*)> command;
        double length;
    };
    // Typed into the cell's editor and left without Enter: by the Up arrow, or by a press on row 1.
    const auto typeAndLeave = [](TForm34* form, int col, int row, const char* text, bool byMouse) {
        // Leaves the cell editor open and moves away without Enter, then checks the cursor went
        // where the key or the press sends it.
        QLineEdit* editor = TypeInCellLeavingItOpen(form->StringGrid1, col, row, QString::fromLatin1(text));
        ASSERT_NE(editor, nullptr);
        if (byMouse)
            PressRow(form, 1);
        else
            QTest::keyClick(editor, Qt::Key_Up);
        ASSERT_EQ(form->StringGrid1->Row(), byMouse ? 1 : row - 1);
    };
    const Case cases[] = {
        {"typed with Enter", [](TForm34*) {}, 5},
        {"Mod. Rapida Dati, P.Simili of every row to 4",
         [](TForm34* form) {
             // Similar 4 on every row makes A 8 and B 12, and gives row 2 a product of 4: 8 + 4 +
             // 12 = 24.
             form->StringGrid1->SetCurrentCell(RebarSimilarCol, 1);
             QueueQuickColumnEdit(QStringLiteral("4"));
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("&Mod. Rapida Dati"));
             EXPECT_EQ(form->StringGrid1->Cells(RebarProductCol, 2), "4,00");
         },
         24},
        {"a length typed, left with the Up arrow",
         [typeAndLeave](TForm34* form) { typeAndLeave(form, RebarLengthCol, 4, "5", false); }, 7},
        {"a length typed, left with a press on row 1",
         [typeAndLeave](TForm34* form) { typeAndLeave(form, RebarLengthCol, 4, "5", true); }, 7},
        {"a row without text, its length left with the Up arrow",
         [typeAndLeave](TForm34* form) {
             // Row 3 gets 10 mm and a 4 m length, with no text: 2 + 3 + 4 = 9.
             TypeInCell(form->StringGrid1, RebarDiameterCol, 3, QStringLiteral("10"));
             typeAndLeave(form, RebarLengthCol, 3, "4", false);
         },
         9},
        {"Ripeti ultima riga switched on, a row typed to its figure",
         [](TForm34* form) {
             // With the repeat on, C (1 x 2 x 1 = 2) typed on row 7 is repeated into row 8: 5 + 2
             // + 2 = 9.
             PressRow(form, 7);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Ripeti ultima riga"));
             for (const char* cell : {"C", "10", "1", "2", "1", "7"})
                 TypeAtCursor(form->StringGrid1, QString::fromLatin1(cell));
             ASSERT_EQ(form->StringGrid1->Row(), 8);
             EXPECT_EQ(form->StringGrid1->Cells(RebarTextCol, 8), "C");
         },
         9},
        {"Cancella riga on row 1",
         [](TForm34* form) {
             // Deleting A's row leaves B's 3.
             PressRow(form, 1);
             DialogHook::QueueAnswer(AnswerYes); // "Confermi cancellazione riga"
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Cancella riga"));
         },
         3},
        {"Copia/incolla gruppo di righe, Tutte",
         [](TForm34* form) {
             // Every line is copied once, 2 x 5 = 10.
             RangeShown shown;
             AnswerEveryRow(shown);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia/incolla gruppo di righe"));
         },
         10},
        {"Ordina by diameter",
         [](TForm34* form) {
             // Sorting or inserting only moves rows, so the total stays 5.
             QueueSortKey(2, true);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Ordina"));
         },
         5},
        {"a row inserted on row 1",
         [](TForm34* form) {
             PressRow(form, 1);
             ChooseFromMenu(form, QStringLiteral("&Inserisci"), QStringLiteral("&Riga"));
         },
         5},
        {"Copia dato 5 pressed onto the length of row 4",
         [](TForm34* form) {
             // The datum 5 lands on B's length: 2 + 5 = 7.
             form->Edit1->setFocus();
             QTest::keyClicks(form->Edit1, QStringLiteral("5"));
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia &Dato"));
             StringGrid* grid = form->StringGrid1;
             const QPoint at = grid->viewport()->mapFrom(grid, grid->CellRect(RebarLengthCol, 4).center());
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
             ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia &Dato"));
             EXPECT_EQ(grid->Cells(RebarLengthCol, 4), "5,00"); // as Enter shows it
         },
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileIfExists(CurrentRebarBookPath + QStringLiteral(".LdF"));
        FreeRebarLines();
        // The expected label is formatted with the current length code, as the window formats it.
        const QString length = QStringLiteral("Lunghezza %1 m").arg(FormatNumber(RebarLengthCode, false, c.length));
        QString weight;
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            TForm34* form = Form(dialog);
            TypeRowsAroundARowGivenTheDiameter(form);
            ASSERT_EQ(form->Label2->text(), QStringLiteral("Lunghezza 5,00 m"));
            c.command(form);
            EXPECT_EQ(form->Label2->text(), length);
            // The weight shown before the save is kept, to check it after the save and on
            // reopening.
            weight = form->Label3->text();
            ChooseFromMenu(form, QStringLiteral("&File"), QStringLiteral("&Salva"));
            EXPECT_EQ(form->Label2->text(), length);
            EXPECT_EQ(form->Label3->text(), weight);
            form->reject();
        });
        ShowRebarBookEditor(CurrentRebarBook);
        // The file adds up to the length the window showed.
        EXPECT_DOUBLE_EQ(SavedLength(), c.length);
        FreeRebarLines();
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            TForm34* form = Form(dialog);
            EXPECT_EQ(form->Label2->text(), length);
            EXPECT_EQ(form->Label3->text(), weight);
            form->reject();
        });
        ShowRebarBookEditor(CurrentRebarBook);
    }
}

// A row without text, its diameter typed and its length still being typed when "OK" saves: the line
// is saved with the product of what it holds, not dropped as a row without bars.
TEST_F(RebarBookEditorTest, ALengthStillBeingTypedIsSavedWithItsProduct)
{
    DeleteFileIfExists(CurrentRebarBookPath + QStringLiteral(".LdF"));
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        TForm34* form = Form(dialog);
        StringGrid* grid = form->StringGrid1;
        // Diameter 10 on row 1. Then "4" is typed into the length cell without Enter, so the
        // in-place editor is still open when OK is pressed.
        TypeInCell(grid, RebarDiameterCol, 1, QStringLiteral("10"));
        grid->SetCurrentCell(RebarLengthCol, 1);
        grid->setFocus();
        QTest::keyClicks(grid, QStringLiteral("4"));
        ASSERT_NE(grid->InplaceEditor(), nullptr);
        QTest::mouseClick(form->BitBtn1n, Qt::LeftButton);
    });
    ShowRebarBookEditor(CurrentRebarBook);
    FreeRebarLines();
    LoadRebarBook();
    ASSERT_NE(RebarLines.Head, nullptr);
    // Product 1 x 4 x 1 = 4 with blank counts, and this is the only line.
    EXPECT_EQ(RebarLines.Head->Diametro, 10);
    EXPECT_DOUBLE_EQ(RebarLines.Head->Lungh, 4);
    EXPECT_DOUBLE_EQ(RebarLines.Head->Quant, 4);
    EXPECT_EQ(RebarLines.Head->Psucc, nullptr);
}

// A figure typed into a cell is what Enter makes of it however the edit ends: the cell, the row's
// product and the summary show it at once, "Stampa Tabella" prints it, the save writes it and the
// book reopened shows it.
TEST_F(RebarBookEditorTest, AFigureTypedIsTakenAsEnterTakesItHoweverTheEditEnds)
{
    struct Typed
    {
        const char* name;
        int row;
        const char* text;
        const char* shown;
        double total;
    };
    // The book starts from A 5 m and B 3 m. 13 on row 1 makes 16; "+" on row 2 takes the length
    // above, 5, making 10; "2*4" on row 1 gives 8, making 11. The product equals the length, since
    // the counts are 1.
    const Typed typed[] = {
        {"13 as row 1's length", 1, "13", "13,00", 16},
        {"+ as row 2's length: the length above", 2, "+", "5,00", 10},
        {"2*4 as row 1's length", 1, "2*4", "8,00", 11},
    };
    struct Leaving
    {
        const char* name;
        std::function<void(TForm34*, QLineEdit*)> leave;
        bool closes;
        bool prints = false;
    };
    // Builds a way of leaving that presses one key in the open editor.
    const auto key = [](Qt::Key k) { return [k](TForm34*, QLineEdit* editor) { QTest::keyClick(editor, k); }; };
    // closes marks the ways that shut the window, and prints marks the one that runs the table
    // print.
    const Leaving ways[] = {
        {"Enter", key(Qt::Key_Return), false},
        {"the Up arrow", key(Qt::Key_Up), false},
        {"the Down arrow", key(Qt::Key_Down), false},
        {"a press on row 4", [](TForm34* form, QLineEdit*) { PressRow(form, 4); }, false},
        {"a press into Dato da copiare",
         [](TForm34* form, QLineEdit*) {
             PressAt(form->Edit1, form->Edit1->rect().center());
             EXPECT_TRUE(form->Edit1->hasFocus());
         },
         false},
        {"a press on the summary",
         [](TForm34* form, QLineEdit*) {
             StringGrid* summary = form->StringGrid2;
             PressAt(summary->viewport(), summary->viewport()->mapFrom(summary, summary->CellRect(1, 2).center()));
         },
         false},
        {"Salva chosen from the menu",
         [](TForm34* form, QLineEdit*) { ChooseFromMenu(form, QStringLiteral("&File"), QStringLiteral("&Salva")); },
         false},
        {"Salva pressed on the tool bar",
         [](TForm34* form, QLineEdit*) {
             QWidget* button = form->ToolBar1->widgetForAction(form->Salva1);
             ASSERT_NE(button, nullptr);
             PressAt(button, button->rect().center());
         },
         false},
        {"Salva chosen with the keys Alt+F, S",
         [](TForm34* form, QLineEdit* editor) {
             // Alt+F opens the File menu and S picks "&Salva". The menu must close, and the save
             // must have taken the figure typed.
             QTest::keyClick(editor, Qt::Key_F, Qt::AltModifier);
             QWidget* menu = QApplication::activePopupWidget();
             ASSERT_NE(menu, nullptr);
             QTest::keyClick(menu, Qt::Key_S);
             EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
             EXPECT_FALSE(form->Modified());
         },
         false},
        {"Stampa Tabella chosen from the menu",
         [](TForm34* form, QLineEdit*) {
             ChooseFromMenu(form, QStringLiteral("&File"), QStringLiteral("Stampa Tabella"));
         },
         false, true},
        {"OK pressed", [](TForm34* form, QLineEdit*) { PressAt(form->BitBtn1n, form->BitBtn1n->rect().center()); },
         true},
        {"Annulla pressed, Si to saving",
         [](TForm34* form, QLineEdit*) {
             DialogHook::QueueAnswer(AnswerYes); // "Salvare le modifiche"
             PressAt(form->BitBtn2n, form->BitBtn2n->rect().center());
         },
         true},
    };
    // Report flags for the case that prints the table.
    GridReportModeFlags = QString(30, QLatin1Char('S'));
    for (const Typed& t : typed) {
        for (const Leaving& way : ways) {
            SCOPED_TRACE(
                QStringLiteral("%1, left by %2").arg(QLatin1String(t.name), QLatin1String(way.name)).toStdString());
            // Each pass rewrites the two-line book, so no pass sees another's save.
            WriteTwoLinesBook();
            FreeRebarLines();
            DialogHook::ClearMessages();
            const QString length = QStringLiteral("Lunghezza %1 m").arg(FormatNumber(RebarLengthCode, false, t.total));
            QString weight;
            QStringList printed;
            DialogHook::QueueModalAction([&](QDialog* dialog) {
                TForm34* form = Form(dialog);
                StringGrid* grid = form->StringGrid1;
                // Records the row's length and product as handed to the report, and the footer at
                // print time.
                SetGraphicGridReportPass([&](const GraphicGridReportRequest& request) {
                    printed << request.grid->Cells(RebarLengthCol, t.row) << request.grid->Cells(RebarProductCol, t.row)
                            << form->PrintFooter();
                });
                ASSERT_EQ(form->Label2->text(), QStringLiteral("Lunghezza 8,00 m"));
                QLineEdit* editor = TypeInCellLeavingItOpen(grid, RebarLengthCol, t.row, QString::fromLatin1(t.text));
                ASSERT_NE(editor, nullptr);
                way.leave(form, editor);
                // Ways that close the window have already saved; the file check after
                // ShowRebarBookEditor covers them.
                if (way.closes)
                    return;
                EXPECT_EQ(grid->Cells(RebarLengthCol, t.row), QLatin1String(t.shown));
                EXPECT_EQ(grid->Cells(RebarProductCol, t.row), QLatin1String(t.shown));
                EXPECT_EQ(form->Label2->text(), length);
                weight = form->Label3->text();
                // Only the print way prints; there the footer reads "Totali: " with the length and
                // weight shown.
                EXPECT_EQ(!printed.isEmpty(), way.prints);
                if (way.prints) {
                    EXPECT_EQ(printed,
                              (QStringList{QLatin1String(t.shown), QLatin1String(t.shown),
                                           QStringLiteral("Totali: ") + length + QStringLiteral("  ") + weight}));
                }
                ChooseFromMenu(form, QStringLiteral("&File"), QStringLiteral("&Salva"));
                EXPECT_EQ(form->Label2->text(), length);
                EXPECT_EQ(form->Label3->text(), weight);
                form->reject();
            });
            ShowRebarBookEditor(CurrentRebarBook);
            SetGraphicGridReportPass(nullptr);
            // No error box for any figure that Enter would accept.
            EXPECT_EQ(MessagesShown(QStringLiteral("error")), QStringList());
            EXPECT_DOUBLE_EQ(SavedLength(), t.total);
            FreeRebarLines();
            DialogHook::QueueModalAction([&](QDialog* dialog) {
                TForm34* form = Form(dialog);
                EXPECT_EQ(form->StringGrid1->Cells(RebarLengthCol, t.row), QLatin1String(t.shown));
                EXPECT_EQ(form->Label2->text(), length);
                // The weight is captured only in passes that did not close the window.
                if (!weight.isEmpty()) {
                    EXPECT_EQ(form->Label3->text(), weight);
                }
                form->reject();
            });
            ShowRebarBookEditor(CurrentRebarBook);
        }
    }
}

// Row 2's diameter typed "1O", with the letter O: told as the edit ends, and not again while the
// figure stands, whatever keys or presses move the cursor; mended and typed wrong again, told again.
TEST_F(RebarBookEditorTest, AWrongFigureIsToldWhenTypedAndOnceWhileItStands)
{
    WriteTwoLinesBook();
    FreeRebarLines();
    // Counts the error boxes shown so far.
    const auto told = [] { return MessagesShown(QStringLiteral("error")).size(); };
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        TForm34* form = Form(dialog);
        StringGrid* grid = form->StringGrid1;
        // Arrow keys and presses on rows 4 and 1 move the cursor onto and off the wrong cell.
        const auto moveAround = [&] {
            for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left})
                QTest::keyClick(grid, key);
            PressRow(form, 4);
            PressRow(form, 1);
        };
        DialogHook::ClearMessages();
        TypeInCell(grid, RebarDiameterCol, 2, QStringLiteral("1O"));
        ASSERT_EQ(told(), 1);
        EXPECT_TRUE(MessagesShown(QStringLiteral("error")).value(0).contains(QStringLiteral("dati numerici errati")));
        moveAround();
        EXPECT_EQ(told(), 1);
        // With row 2's diameter unreadable, its 3 m is not counted: only A's 5,00 m.
        EXPECT_EQ(form->Label2->text(), QStringLiteral("Lunghezza 5,00 m"));
        TypeInCell(grid, RebarDiameterCol, 2, QStringLiteral("12"));
        // Mending the figure tells nothing and brings back 8,00 m.
        EXPECT_EQ(told(), 1);
        EXPECT_EQ(form->Label2->text(), QStringLiteral("Lunghezza 8,00 m"));
        QLineEdit* editor = TypeInCellLeavingItOpen(grid, RebarDiameterCol, 2, QStringLiteral("1O"));
        ASSERT_NE(editor, nullptr);
        // Left with Up instead of Enter, the wrong figure is still told once.
        QTest::keyClick(editor, Qt::Key_Up);
        EXPECT_EQ(told(), 2);
        moveAround();
        EXPECT_EQ(told(), 2);
        DialogHook::QueueAnswer(AnswerNo); // "Salvare le modifiche"
        form->reject();
    });
    ShowRebarBookEditor(CurrentRebarBook);
}

// "Mod. Rapida Dati" of "N.Ferri Ug." to 2 over every row, with a heading and a deleted row among the
// lines: it writes into the lines only. A blank row stays blank and a heading takes no count, since
// a product without a diameter is a length no diameter counts, on screen as in the print, which the
// save would still keep.
TEST_F(RebarBookEditorTest, AQuickEditOverEveryRowWritesIntoTheLinesOnly)
{
    RebarLineList lines;
    // A, B and C are each 1 x 5 x 2 = 10; "Muro" has no diameter or figures, a heading.
    Add(lines, QStringLiteral("A"), 12, 1, 5, 2);
    Add(lines, QStringLiteral("Muro"), 0, 0, 0, 0);
    Add(lines, QStringLiteral("B"), 12, 1, 5, 2);
    Add(lines, QStringLiteral("C"), 12, 1, 5, 2);
    WriteBook(QStringLiteral("ferri"), lines);
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        TForm34* form = Form(dialog);
        StringGrid* grid = form->StringGrid1;
        // Deleting B's row 3 blanks it, leaving 20,00 m from A and C.
        PressRow(form, 3);
        DialogHook::QueueAnswer(AnswerYes); // "Confermi cancellazione riga"
        ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Cancella riga"));
        ASSERT_EQ(form->Label2->text(), QStringLiteral("Lunghezza 20,00 m"));
        // The cursor sits in the equal-count column, so the quick edit writes 2 into that column.
        grid->SetCurrentCell(RebarEqualCol, 1);
        QueueQuickColumnEdit(QStringLiteral("2"));
        ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("&Mod. Rapida Dati"));
        // The heading and the blank row get no count; C on row 4 stays 1 x 5 x 2 = 10,00.
        EXPECT_EQ(Row(grid, 2), (QStringList{"2", "Muro", "", "", "", "", "", "", "", ""}));
        EXPECT_EQ(Row(grid, 3), (QStringList{"3", "", "", "", "", "", "", "", "", ""}));
        EXPECT_EQ(grid->Cells(RebarProductCol, 4), "10,00");
        EXPECT_EQ(form->Label2->text(), QStringLiteral("Lunghezza 20,00 m"));
        form->BitBtn1n->click();
    });
    ShowRebarBookEditor(CurrentRebarBook);
    // The file adds up to 20: the blank row is not saved, the heading is.
    EXPECT_DOUBLE_EQ(SavedLength(), 20);
    LoadRebarBook();
    EXPECT_EQ(Texts(RebarLines), (QStringList{"A", "Muro", "C"}));
}

TEST_F(RebarBookEditorTest, OpenDialogSetsTheCurrentBookAndEnsureAsksOnlyWithoutOne)
{
    // The answer carries ".LdF"; only that extension is cut, and ".2024" stays inside the name.
    DialogHook::QueueFileName(programFolder.FilePath(QStringLiteral("Scuola.2024.LdF")));
    EXPECT_TRUE(OpenRebarBookDialog(CurrentRebarBook, false));
    EXPECT_EQ(CurrentRebarBookPath, programFolder.FilePath(QStringLiteral("Scuola.2024")));
    // With a path set, EnsureRebarBookOpen returns true without asking, since no file name is
    // queued for it.
    EXPECT_TRUE(EnsureRebarBookOpen(CurrentRebarBook));
    CurrentRebarBookPath.clear();
    // Without a path it asks, and the cancelled dialog makes it return false.
    DialogHook::QueueFileName(QString());
    EXPECT_FALSE(EnsureRebarBookOpen(CurrentRebarBook));
}

// Every file of a folder with its bytes.
std::map<QString, QByteArray> FolderBytes(const QString& folder)
{
    // Keys are file names, so comparing two maps compares the folder's files and their bytes,
    // hidden ones included.
    std::map<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        files[name] = file.readAll();
    }
    return files;
}

// A figure typed and left open, then the window closed with "Annulla", "Esci" or its close box:
// "No" to "Salvare le modifiche" leaves the book's folder byte for byte; "Sì" saves what Enter
// would have taken.
TEST_F(RebarBookEditorTest, ClosingWithACellOpenKeepsTheFolderOnNoAndSavesTheTypedFigureOnYes)
{
    // A subfolder of its own, so the byte comparison covers only this book's files.
    const QString folder = programFolder.FilePath(QStringLiteral("lavoro"));
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Closing
    {
        const char* name;
        std::function<void(TForm34*)> close;
    };
    const Closing ways[] = {
        {"Annulla pressed", [](TForm34* form) { PressAt(form->BitBtn2n, form->BitBtn2n->rect().center()); }},
        {"Esci chosen from the menu",
         [](TForm34* form) { ChooseFromMenu(form, QStringLiteral("&File"), QStringLiteral("&Esci")); }},
        {"the close box", [](TForm34* form) { form->close(); }},
    };
    for (const Closing& way : ways) {
        for (const QuestionAnswer answer : {AnswerNo, AnswerYes}) {
            SCOPED_TRACE(
                QStringLiteral("%1, %2").arg(QLatin1String(way.name), answer == AnswerYes ? "Si" : "No").toStdString());
            RebarLineList lines;
            Add(lines, QStringLiteral("A"), 12, 1, 5, 1);
            Add(lines, QStringLiteral("B"), 12, 1, 3, 1);
            // Each pass rewrites A and B and points the current book at the subfolder's file.
            CurrentRebarBookPath = WriteBook(QStringLiteral("lavoro/ferri"), lines);
            FreeRebarLines();
            const std::map<QString, QByteArray> before = FolderBytes(folder);
            DialogHook::ClearMessages();
            bool closed = false;
            DialogHook::QueueModalAction([&](QDialog* dialog) {
                TForm34* form = Form(dialog);
                // Row 3 gets only a text, then row 2's length "2*4" is left open in its editor.
                TypeInCell(form->StringGrid1, RebarTextCol, 3, QStringLiteral("C"));
                QLineEdit* editor =
                    TypeInCellLeavingItOpen(form->StringGrid1, RebarLengthCol, 2, QStringLiteral("2*4"));
                ASSERT_NE(editor, nullptr);
                DialogHook::QueueAnswer(answer); // "Salvare le modifiche"
                way.close(form);
                closed = !form->isVisible();
            });
            ShowRebarBookEditor(CurrentRebarBook);
            EXPECT_TRUE(closed);
            // One question, "Salvare le modifiche", whichever way the window closed.
            EXPECT_EQ(MessagesShown(QStringLiteral("question")), QStringList{"Salvare le modifiche"});
            EXPECT_EQ(MessagesShown(QStringLiteral("error")), QStringList());
            if (answer == AnswerNo) {
                // On "No", the folder's files and bytes are as they were before the window opened.
                EXPECT_EQ(FolderBytes(folder), before);
            } else {
                // On "Sì", A's 5 plus the 8 of "2*4" make 13, and the text-only row 3 is saved as
                // line C.
                EXPECT_DOUBLE_EQ(SavedLength(), 13);
                RebarBookDocument saved;
                saved.Path = CurrentRebarBookPath;
                LoadRebarBook(saved);
                EXPECT_EQ(Texts(saved.Lines), (QStringList{"A", "B", "C"}));
                FreeRebarLines(saved.Lines);
            }
        }
    }
}

// Row 2 "Trave B" with the diameter "1O" (the letter O): one box as the diameter is typed, naming
// the row and the figure, also while the row holds only its text; none as its other figures are
// typed; a figure typed wrong anew is told again, naming that one.
TEST_F(RebarBookEditorTest, AWrongFigureIsToldOnceNamingTheRowAndTheFigure)
{
    WriteTwoLinesBook();
    FreeRebarLines();
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        TForm34* form = Form(dialog);
        StringGrid* grid = form->StringGrid1;
        DialogHook::ClearMessages();
        // Typing at the cursor from row 3's text moves on to the diameter, where "1O" is told with
        // the row and the column name.
        grid->SetCurrentCell(RebarTextCol, 3);
        TypeAtCursor(grid, QStringLiteral("Trave B"));
        TypeAtCursor(grid, QStringLiteral("1O"));
        EXPECT_EQ(MessagesShown(QStringLiteral("error")),
                  QStringList{"Errore: dati numerici errati alla riga 3: diametro \"1O\""});
        // Similar 2, length 3, equal 1 and figure 7 bring no more boxes, and the product is 2 x 3
        // x 1 = 6,00.
        for (const char* cell : {"2", "3", "1", "7"})
            TypeAtCursor(grid, QString::fromLatin1(cell));
        EXPECT_EQ(MessagesShown(QStringLiteral("error")).size(), 1);
        EXPECT_EQ(grid->Cells(RebarProductCol, 3), "6,00");
        PressRow(form, 3);
        grid->SetCurrentCell(RebarLengthCol, 3);
        // "tre" in the length is a new wrong figure, told in a second box.
        TypeAtCursor(grid, QStringLiteral("tre"));
        EXPECT_EQ(MessagesShown(QStringLiteral("error")).value(1),
                  QStringLiteral("Errore: dati numerici errati alla riga 3: Lunghezza \"tre\""));
        EXPECT_EQ(MessagesShown(QStringLiteral("error")).size(), 2);
        DialogHook::QueueAnswer(AnswerNo); // "Salvare le modifiche"
        form->reject();
    });
    ShowRebarBookEditor(CurrentRebarBook);
}

// "Copia Dato" of "+" or "2*4" pressed onto a length: the cell, its row and the summary show what
// Enter makes of the same text, and the save writes it.
TEST_F(RebarBookEditorTest, ADatumCopiedIsTakenAsEnterTakesATypedValue)
{
    struct Case
    {
        const char* datum;
        const char* shown;
        double total;
    } const cases[] = {{"+", "5,00", 10}, {"2*4", "8,00", 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.datum);
        WriteTwoLinesBook();
        FreeRebarLines();
        DialogHook::ClearMessages();
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            TForm34* form = Form(dialog);
            StringGrid* grid = form->StringGrid1;
            // The datum is typed into Edit1 over its selected text.
            form->Edit1->setFocus();
            form->Edit1->selectAll();
            QTest::keyClicks(form->Edit1, QString::fromLatin1(c.datum));
            // The command is chosen before and after the click on row 2's length cell, and the
            // checks below show the datum landed there.
            ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia &Dato"));
            const QPoint at = grid->viewport()->mapFrom(grid, grid->CellRect(RebarLengthCol, 2).center());
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            ChooseFromMenu(form, QStringLiteral("&Modifica"), QStringLiteral("Copia &Dato"));
            EXPECT_EQ(grid->Cells(RebarLengthCol, 2), QLatin1String(c.shown));
            EXPECT_EQ(grid->Cells(RebarProductCol, 2), QLatin1String(c.shown));
            EXPECT_EQ(form->Label2->text(),
                      QStringLiteral("Lunghezza %1 m").arg(FormatNumber(RebarLengthCode, false, c.total)));
            form->BitBtn1n->click();
        });
        ShowRebarBookEditor(CurrentRebarBook);
        EXPECT_EQ(MessagesShown(QStringLiteral("error")), QStringList());
        EXPECT_DOUBLE_EQ(SavedLength(), c.total);
    }
}

// The calculator opened on the empty row under the lines and closed without "Riporta" ("Chiudi",
// Esc, its close box) leaves the row empty and the book unmarked: closing the editor asks nothing.
TEST_F(RebarBookEditorTest, ACalculatorClosedWithoutRiportaLeavesTheRowAndTheBookAsTheyWere)
{
    WriteTwoLinesBook();
    FreeRebarLines();
    // The file's bytes before, compared after each way of closing.
    const QByteArray file = ReadWholeFile(CurrentRebarBookPath + QStringLiteral(".LdF"));
    for (WindowClosing how : EveryWindowClosing) {
        SCOPED_TRACE(WindowClosingName(how));
        DialogHook::ClearMessages();
        bool ran = false;
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            TForm34* form = Form(dialog);
            StringGrid* grid = form->StringGrid1;
            // Row 3 is the empty row under the two lines.
            PressAt(grid->viewport(), grid->viewport()->mapFrom(grid, grid->CellRect(RebarLengthCol, 3).center()));
            ASSERT_EQ(grid->Row(), 3);
            const QStringList empty = Row(grid, 3);
            // The calculator (TFormCalc) is closed by the way under test and never by "Riporta".
            DialogHook::QueueModalAction([how](QDialog* d) {
                auto* calculator = qobject_cast<TFormCalc*>(d);
                ASSERT_NE(calculator, nullptr);
                CloseWindowByHand(calculator, calculator->BitBtn_chiudi, calculator->ComboBox1, how);
            });
            ChooseFromMenu(form, QStringLiteral("&Strumenti"), QStringLiteral("Calcolatrice"));
            // The queued action was used up, so the calculator did open.
            EXPECT_FALSE(DialogHook::HasModalAction());
            EXPECT_EQ(Row(grid, 3), empty);
            EXPECT_FALSE(form->windowTitle().endsWith(ModifiedSuffix(true))) << form->windowTitle().toStdString();
            // Annulla closes at once, since nothing is marked and there is nothing to ask.
            PressAt(form->BitBtn2n, form->BitBtn2n->rect().center());
            EXPECT_FALSE(form->isVisible());
            ran = true;
        });
        ShowRebarBookEditor(CurrentRebarBook);
        EXPECT_TRUE(ran);
        EXPECT_EQ(MessagesShown(QStringLiteral("question")), QStringList());
        // FirstDifference gives an empty string when the file is unchanged.
        EXPECT_EQ(FirstDifference(ReadWholeFile(CurrentRebarBookPath + QStringLiteral(".LdF")), file), "");
    }
}

// A weight changed in "Pesi Specifici" belongs to the book however the window takes it, by "OK" or
// by "Sì" to its closing question: the rows' weights and the summary follow it at once, the book is
// marked, and its closing asks and saves the new table.
TEST_F(RebarBookEditorTest, AWeightTakenByOKOrByYesAtClosingIsShownMarkedAndSaved)
{
    struct Case
    {
        std::string name;
        std::function<void(TForm35*)> take;
    };
    // The OK case, plus one "Sì" case for each way of closing the weights window.
    std::vector<Case> cases{{"OK", [](TForm35* w) { PressAt(w->BitBtn1n, w->BitBtn1n->rect().center()); }}};
    for (WindowClosing how : EveryWindowClosing)
        cases.push_back({std::string("Sì after ") + WindowClosingName(how), [how](TForm35* w) {
                             // "Sì" to the weights window's own question takes the typed weight as
                             // OK would.
                             DialogHook::QueueAnswer(AnswerYes); // "Salvare le modifiche"
                             CloseWindowByHand(w, w->BitBtn2n, w->StringGrid1, how);
                         }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass restores the default table, so 12 mm starts at 0.888 again after a pass that
        // set it to 1.
        SetDefaultDiameterTable(); // the table the book is written with
        WriteTwoLinesBook();       // 8 m of 12 mm
        FreeRebarLines();
        DialogHook::ClearMessages();
        bool ran = false;
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            TForm34* form = Form(dialog);
            // 8 m at 0.888 kg/m.
            ASSERT_EQ(form->Label3->text(), "Peso " + FormatNumber(RebarWeightCode, false, 8 * 0.888) + " Kg");
            DialogHook::QueueModalAction([&](QDialog* weights) {
                auto* w = qobject_cast<TForm35*>(weights);
                ASSERT_NE(w, nullptr);
                // Row 8 of the weights grid is 12 mm, and its weight cell is set to 1.
                ASSERT_EQ(w->StringGrid1->Cells(0, 8), "12");
                TypeInCell(w->StringGrid1, 1, 8, QStringLiteral("1"));
                c.take(w);
            });
            ChooseFromMenu(form, QStringLiteral("&Strumenti"), QStringLiteral("&Pesi Specifici"));
            EXPECT_FALSE(DialogHook::HasModalAction());
            // Row 1's total weight becomes 5 x 1; the summary's unit weight is 1 and the total 8 x
            // 1 = 8.
            EXPECT_EQ(form->StringGrid1->Cells(RebarTotalWeightCol, 1), FormatNumber(RebarWeightCode, true, 5.0));
            EXPECT_EQ(form->StringGrid2->Cells(1, 1), FormatNumber(RebarWeightCode, true, 1.0));
            EXPECT_EQ(form->Label3->text(), "Peso " + FormatNumber(RebarWeightCode, false, 8.0) + " Kg");
            EXPECT_TRUE(form->windowTitle().endsWith(ModifiedSuffix(true)));
            DialogHook::QueueAnswer(AnswerYes); // "Salvare le modifiche" of the book
            PressAt(form->BitBtn2n, form->BitBtn2n->rect().center());
            ran = true;
        });
        ShowRebarBookEditor(CurrentRebarBook);
        EXPECT_TRUE(ran);
        // The book's closing question comes in every case; the weights window's own question comes
        // only in the "Sì" cases.
        EXPECT_EQ(DialogHook::MessageTexts().filter(QStringLiteral("Salvare le modifiche")).size(),
                  c.name == "OK" ? 1 : 2);
        RebarBookDocument saved;
        saved.Path = CurrentRebarBookPath;
        LoadRebarBook(saved);
        EXPECT_DOUBLE_EQ(RebarUnitWeight(saved, 12), 1.0);
        FreeRebarLines(saved.Lines);
    }
}

// "Pesi Specifici" shows the weights rounded ("0,89" for 0.888 with two decimals) and takes back only
// what was edited: with nothing typed, with only a move of the cursor, or with the very text shown
// typed again, "OK" or "Sì" at its closing leave the book's weights, totals and file as they were and
// the book unmarked; a figure typed ("0,890") is the weight from then on.
TEST_F(RebarBookEditorTest, SpecificWeightsLeftAsShownKeepTheirWholeValue)
{
    struct Case
    {
        const char* name;
        std::function<void(TForm35*)> act;
        double weight; // of 12 mm afterwards
    };
    const auto ok = [](TForm35* w) { PressAt(w->BitBtn1n, w->BitBtn1n->rect().center()); };
    const Case cases[] = {
        {"OK with nothing typed", ok, 0.888},
        {"a move, Annulla, Sì",
         [](TForm35* w) {
             w->StringGrid1->SetCurrentCell(1, 7);
             w->StringGrid1->setFocus();
             QTest::keyClick(w->StringGrid1, Qt::Key_Down);
             DialogHook::QueueAnswer(AnswerYes); // "Salvare le modifiche"
             PressAt(w->BitBtn2n, w->BitBtn2n->rect().center());
         },
         0.888},
        {"the shown text typed again, OK",
         [ok](TForm35* w) {
             TypeInCell(w->StringGrid1, 1, 8, QStringLiteral("0,89"));
             ok(w);
         },
         0.888},
        {"0,890 typed, OK",
         [ok](TForm35* w) {
             TypeInCell(w->StringGrid1, 1, 8, QStringLiteral("0,890"));
             ok(w);
         },
         0.89},
    };
    const QString folder = programFolder.FilePath(QStringLiteral("lavoro"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDefaultDiameterTable();
        RebarWeightCode = 12; // two decimals
        RebarLineList lines;
        Add(lines, QStringLiteral("A"), 12, 1, 5, 1);
        Add(lines, QStringLiteral("B"), 12, 1, 3, 1);
        CurrentRebarBookPath = WriteBook(QStringLiteral("lavoro/ferri"), lines); // 8 m of 12 mm
        FreeRebarLines();
        const std::map<QString, QByteArray> before = FolderBytes(folder);
        // Only "0,890" changes the weight; the other cases must keep 0.888 exactly.
        const bool edited = c.weight != 0.888;
        DialogHook::ClearMessages();
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            TForm34* form = Form(dialog);
            // 8 x 0.888 = 7.104, shown with two decimals.
            ASSERT_EQ(form->Label3->text(), QStringLiteral("Peso 7,10 Kg"));
            DialogHook::QueueModalAction([&](QDialog* weights) {
                auto* w = qobject_cast<TForm35*>(weights);
                ASSERT_NE(w, nullptr);
                ASSERT_EQ(w->StringGrid1->Cells(0, 8), "12");
                // The weights grid shows 0.888 rounded to "0,89", yet typing that text again keeps
                // 0.888.
                ASSERT_EQ(w->StringGrid1->Cells(1, 8), "0,89");
                c.act(w);
            });
            ChooseFromMenu(form, QStringLiteral("&Strumenti"), QStringLiteral("&Pesi Specifici"));
            EXPECT_FALSE(DialogHook::HasModalAction());
            EXPECT_DOUBLE_EQ(RebarUnitWeight(CurrentRebarBook, 12), c.weight);
            EXPECT_EQ(form->Label3->text(),
                      "Peso " + FormatNumber(RebarWeightCode, false, 8 * c.weight) + QStringLiteral(" Kg"));
            EXPECT_EQ(form->windowTitle().endsWith(ModifiedSuffix(true)), edited);
            if (edited)
                DialogHook::QueueAnswer(AnswerYes); // "Salvare le modifiche" of the book
            PressAt(form->BitBtn2n, form->BitBtn2n->rect().center());
        });
        ShowRebarBookEditor(CurrentRebarBook);
        EXPECT_FALSE(DialogHook::HasModalAction());
        // One question from the book when the weight was edited, and one from the weights window
        // when its case closes with "Sì".
        EXPECT_EQ(DialogHook::MessageTexts().filter(QStringLiteral("Salvare le modifiche")).size(),
                  (edited ? 1 : 0) + (std::string(c.name).find("Sì") != std::string::npos ? 1 : 0));
        if (edited) {
            RebarBookDocument saved;
            saved.Path = CurrentRebarBookPath;
            LoadRebarBook(saved);
            EXPECT_DOUBLE_EQ(RebarUnitWeight(saved, 12), c.weight);
            FreeRebarLines(saved.Lines);
        } else {
            // Unedited, the folder is byte for byte as written.
            EXPECT_EQ(FolderBytes(folder), before);
        }
    }
}

} // namespace
