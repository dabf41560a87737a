/*
 * Tests the rebar book: the built-in diameter table and its lookups, how a line's product is
 * rounded and multiplied, the text layout of a saved book, reading it back with its codes, old and
 * broken files, a second book, sorting, and the window that edits specific weights. Every test
 * works on shared globals: the current line list, the diameter and print tables, the three number
 * codes, the sort options and the current book path. The fixture resets them in SetUp and
 * TearDown, so each test starts from the built-in table, codes 10, 12 and 13, an empty list and
 * the path "ferri".
 */
#include "documents/currentdocuments.h"
#include "documents/rebarbook.h"

#include "core/globaldata.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/rebarbookgrid.h"
#include "documents/rebarbookwindow.h"
#include "documents/sortoptions.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "support/bytes.h"
#include "support/leavingcell.h"
#include "support/programfolder.h"
#include "support/savecuts.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class RebarBookTest : public ProgramFolderTest
{
protected:
    // The old line list is freed before the table is reset. The path has no extension: the file on
    // disk is this path plus ".LdF".
    void SetUp() override
    {
        FreeRebarLines();
        SetDefaultDiameterTable();
        RebarNumberCode = 10;
        RebarLengthCode = 12;
        RebarWeightCode = 13;
        ReportSortAscending = true;
        ReportRenumberAfterSort = false;
        CurrentRebarBookPath = programFolder.FilePath(QStringLiteral("ferri"));
        // Minus one turns off the injected save failure that some tests switch on.
        SetAtomicSaveFailureAfterBytes(-1);
    }
    // Clears the globals again so the next test cannot see this test's lines or path.
    void TearDown() override
    {
        FreeRebarLines();
        CurrentRebarBookPath.clear();
        SetAtomicSaveFailureAfterBytes(-1);
    }
    // Appends to the current book's list and sets each field directly. The product is passed in,
    // not computed, so a test controls what is stored.
    static RLfer* Add(const QString& text, int diameter, double length, double similar, double equal, double quant)
    {
        RLfer* line = AppendRebarLine();
        line->Struttura6 = text;
        line->Diametro = diameter;
        line->Lungh = length;
        line->Psimili = similar;
        line->Puguali = equal;
        line->Quant = quant;
        return line;
    }
    QString FilePath() const { return programFolder.FilePath(QStringLiteral("ferri.LdF")); }
    QStringList FileLines() const
    {
        QStringList lines;
        ReadTextFileLines(FilePath(), lines);
        return lines;
    }
    // Walks the list from Head through Psucc, so the result is the list's order.
    static QStringList Texts()
    {
        QStringList texts;
        for (RLfer* line = RebarLines.Head; line; line = line->Psucc)
            texts << line->Struttura6;
        return texts;
    }
};

TEST_F(RebarBookTest, BuiltInTableAndLookups)
{
    // The table is indexed from 1: row 1 is 5 mm and row 36 is 42 mm.
    EXPECT_EQ(RebarDiameterTable[1].Diameter, 5);
    EXPECT_EQ(RebarDiameterTable[36].Diameter, 42);
    // The lookup returns the table row, not the diameter, and with false it shows no message.
    EXPECT_EQ(FindRebarDiameter(30, false), 26);
    EXPECT_EQ(FindRebarDiameter(32, false), 27); // no 31
    EXPECT_DOUBLE_EQ(RebarUnitWeight(12), 0.888);
    EXPECT_DOUBLE_EQ(RebarUnitWeight(31), 0);
    // With true, zero still returns 0 silently, while a diameter absent from the table returns 0
    // and shows one error message.
    EXPECT_EQ(FindRebarDiameter(0, true), 0);
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
    EXPECT_EQ(FindRebarDiameter(41, true), 0);
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList{QStringLiteral("Errore: Diametro (41) inesistente in tabella")});

    // Lengths add up per diameter: 2.5 + 1 gives 3.5 in row 8, the 12 mm row, and the 41 mm call
    // leaves that row as it is.
    AddRebarLength(12, 2.5);
    AddRebarLength(12, 1);
    AddRebarLength(41, 9);
    EXPECT_DOUBLE_EQ(RebarDiameterTable[8].Length, 3.5);
    ClearRebarLengths();
    EXPECT_DOUBLE_EQ(RebarDiameterTable[8].Length, 0);

    // Clearing with false zeroes the entry's length but keeps its diameter; clearing with true
    // also zeroes the diameter.
    PrintDiameterTable[2] = {16, 1.58, 4};
    ClearPrintDiameters(false);
    EXPECT_EQ(PrintDiameterTable[2].Diameter, 16);
    EXPECT_DOUBLE_EQ(PrintDiameterTable[2].Length, 0);
    ClearPrintDiameters(true);
    EXPECT_EQ(PrintDiameterTable[2].Diameter, 0);
}

TEST_F(RebarBookTest, ProductSkipsZeroCountsAfterRounding)
{
    struct Case
    {
        double similar, length, equal, expected;
    };
    // Each factor is rounded to two decimals and a zero factor is left out of the product. For
    // example, the last case gives 3 × 1.33 × 3 = 11.97.
    const Case cases[] = {
        {2, 3.5, 0, 7},       // the zero count is skipped
        {0, 0, 0, 0},         // all zero
        {2, 3.456, 3, 20.76}, // length rounded to 3.46 first
        {0.004, 1.5, 4, 6},   // a count that rounds to zero is skipped
        {1, 0, 0, 1},         {3, 1.333, 3, 11.97},
    };
    for (const auto& c : cases) {
        RLfer line;
        line.Psimili = c.similar;
        line.Lungh = c.length;
        line.Puguali = c.equal;
        ComputeRebarProduct(line);
        EXPECT_NEAR(line.Quant, c.expected, 1e-9) << c.similar << " " << c.length << " " << c.equal;
        // The rounding is used only for the product; the stored length stays as given.
        EXPECT_DOUBLE_EQ(line.Lungh, c.length);
    }
}

// A factor typed as a formula is rounded by its code before it multiplies, as a plain number is:
// the row's product and weights are those of the figures it shows.
TEST_F(RebarBookTest, FormulaFactorsAreRoundedLikePlainOnes)
{
    const struct
    {
        QString similar, length, equal, product, unitWeight, weight;
    } cases[] = {
        {"2", "3.5*1.001", "4", "28,00", "3,108", "24,864"},
        {"2", "3,50", "4", "28,00", "3,108", "24,864"},
        {"1/3*6", "1", "1", "2,00", "0,888", "1,776"},   // 2.00 either way
        {"0,001*2", "1", "3", "3,00", "0,888", "2,664"}, // a count rounding to zero is left out
    };
    // Formulas are off by default and SetUp does not reset this global, so the test turns it off
    // again at the end.
    AllowExpressions = true;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.length.toStdString());
        GridData grid(RebarGridColumns, 2);
        grid.SetCells(RebarDiameterCol, 1, "12");
        grid.SetCells(RebarSimilarCol, 1, k.similar);
        grid.SetCells(RebarLengthCol, 1, k.length);
        grid.SetCells(RebarEqualCol, 1, k.equal);
        // The unit-weight column holds length times weight per metre, and the total holds product
        // times weight per metre. For the first case, 3.50 × 0.888 = 3.108 and 28 × 0.888 =
        // 24.864; 3.5035 is rounded to 3.50 before it multiplies.
        EXPECT_TRUE(ComputeRebarRow(CurrentRebarBook, grid, 1, true));
        EXPECT_EQ(grid.Cells(RebarProductCol, 1), k.product);
        EXPECT_EQ(grid.Cells(RebarUnitWeightCol, 1), k.unitWeight);
        EXPECT_EQ(grid.Cells(RebarTotalWeightCol, 1), k.weight);
    }
    AllowExpressions = false;
}

TEST_F(RebarBookTest, FileLayoutLineByLine)
{
    Add(QStringLiteral("Pilastro P1"), 12, 3.5, 2, 4, 28);
    RebarDiameterTable[1].Weight = 0.16;
    ASSERT_TRUE(SaveRebarBook());
    const QStringList lines = FileLines();
    // One header line, three codes, 27 zeros, 36 diameter and weight pairs, then eight lines for
    // each book line.
    ASSERT_EQ(lines.size(), 1 + 3 + 27 + 72 + 8);
    // The first line is 1 when the codes follow, then the number, length and weight codes.
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"1", "10", "12", "13"}));
    for (int i = 4; i < 31; ++i)
        EXPECT_EQ(lines[i], QStringLiteral("0"));
    EXPECT_EQ(lines[31], QStringLiteral("5"));
    // Reals are written with a leading space, fifteen significant digits and a four-digit signed
    // exponent.
    EXPECT_EQ(lines[32], QStringLiteral(" 1.60000000000000E-0001"));
    EXPECT_EQ(lines[101], QStringLiteral("42"));
    EXPECT_EQ(lines[102], QStringLiteral(" 1.09000000000000E+0001"));
    // A line's record is a zero, the text, the diameter, the figure (zero here), the length, the
    // similar and equal counts, and the product.
    EXPECT_EQ(lines.mid(103),
              (QStringList{"0", "Pilastro P1", "12", "0", " 3.50000000000000E+0000", " 2.00000000000000E+0000",
                           " 4.00000000000000E+0000", " 2.80000000000000E+0001"}));
    // Lines end in CRLF.
    EXPECT_TRUE(ReadWholeFile(FilePath()).contains("\r\n"));
}

TEST_F(RebarBookTest, SaveAndLoadRoundTripWithTheBooksOwnCodes)
{
    Add(QStringLiteral("Trave T1 àè"), 16, 6.2, 1, 5, 31);
    Add(QStringLiteral("Trave T1 àè"), 8, 1.2, 30, 1, 36);
    RebarDiameterTable[3].Weight = 0.31;
    ASSERT_TRUE(SaveRebarBook());
    // The program's codes are changed before loading to show that the load takes the codes saved
    // in the book.
    RebarNumberCode = 1;
    RebarLengthCode = 11;
    RebarWeightCode = 12;
    UseLocalRounding = false;
    LoadRebarBook();
    EXPECT_EQ(RebarNumberCode, 10);
    EXPECT_EQ(RebarLengthCode, 12);
    EXPECT_EQ(RebarWeightCode, 13);
    ASSERT_EQ(CountRebarLines(RebarLines.Tail), 2);
    EXPECT_EQ(RebarLines.Head->Struttura6, QStringLiteral("Trave T1 àè"));
    EXPECT_EQ(RebarLines.Tail->Diametro, 8);
    EXPECT_DOUBLE_EQ(RebarLines.Tail->Lungh, 1.2);
    EXPECT_DOUBLE_EQ(RebarLines.Tail->Quant, 36);
    // Lines get their progressive numbers 1, 2, … in file order on load.
    EXPECT_EQ(RebarLines.Tail->NumProg, 2);
    EXPECT_DOUBLE_EQ(RebarDiameterTable[3].Weight, 0.31);
}

TEST_F(RebarBookTest, InvalidCodesInTheFileAreIgnored)
{
    Add(QStringLiteral("A"), 10, 1, 1, 1, 1);
    RebarNumberCode = 10;
    ASSERT_TRUE(SaveRebarBook());
    QStringList lines = FileLines();
    // The number and length codes are replaced with values the load rejects, while the weight code
    // becomes -5.
    lines[1] = QStringLiteral("7");  // no such code
    lines[2] = QStringLiteral("99"); // no such code
    lines[3] = QStringLiteral("-5"); // a multiple of 5: a code
    ASSERT_TRUE(WriteTextFileLines(FilePath(), lines));
    RebarNumberCode = 22;
    RebarLengthCode = 11;
    LoadRebarBook();
    // A rejected code leaves the program's value; the lines still load.
    EXPECT_EQ(RebarNumberCode, 22);
    EXPECT_EQ(RebarLengthCode, 11);
    EXPECT_EQ(RebarWeightCode, -5);
    EXPECT_EQ(CountRebarLines(RebarLines.Tail), 1);
}

TEST_F(RebarBookTest, OldFileWithoutCodesAndMissingOrBrokenFiles)
{
    // A first line of 0 marks a book without codes: the 36 table pairs follow at once.
    QStringList lines{QStringLiteral("0")};
    // Diameters 101 to 136 let the checks tell a table read from the file from the built-in one.
    for (int row = 1; row <= 36; ++row)
        lines << QString::number(row + 100) << QStringLiteral(" 1.00000000000000E+0000");
    lines << "0"
          << "Muro"
          << "10"
          << "2"
          << " 1.0E+0000"
          << " 2.0E+0000"
          << " 3.0E+0000"
          << " 6.0E+0000";
    ASSERT_TRUE(WriteTextFileLines(FilePath(), lines));
    RebarNumberCode = 1;
    LoadRebarBook();
    EXPECT_EQ(RebarNumberCode, 1);
    EXPECT_EQ(RebarDiameterTable[1].Diameter, 101);
    ASSERT_EQ(CountRebarLines(RebarLines.Tail), 1);
    // The fourth field of a line record is read as the figure.
    EXPECT_EQ(RebarLines.Head->Figura, 2);
    EXPECT_DOUBLE_EQ(RebarLines.Head->Quant, 6);

    // A missing file gives an empty list and the built-in table, with no message.
    CurrentRebarBookPath = programFolder.FilePath(QStringLiteral("nessuno"));
    LoadRebarBook();
    EXPECT_EQ(RebarLines.Head, nullptr);
    EXPECT_EQ(RebarDiameterTable[1].Diameter, 5);
    EXPECT_TRUE(DialogHook::Messages().isEmpty());

    CurrentRebarBookPath = programFolder.FilePath(QStringLiteral("ferri"));
    lines[40] = QStringLiteral("dieci");
    ASSERT_TRUE(WriteTextFileLines(FilePath(), lines));
    LoadRebarBook();
    EXPECT_EQ(RebarDiameterTable[19].Diameter, 119); // read before the bad value
    EXPECT_EQ(RebarDiameterTable[20].Diameter, 24);  // its weight was bad: built-in
    // A bad value stops the load: rows read before it are kept, the rest of the table is built-in
    // and no lines are read.
    EXPECT_EQ(RebarLines.Head, nullptr);
    ASSERT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_TRUE(DialogHook::Messages().first().text.contains(QStringLiteral("alla riga 41")));
}

// A second book is read and written beside the current one: its lines, codes and table are its
// own, the current book's path, lines, table and the program's codes stay as they were.
TEST_F(RebarBookTest, ASecondBookLivesBesideTheCurrentOne)
{
    Add(QStringLiteral("Trave"), 12, 2, 1, 3, 6);
    RebarDiameterTable[1].Weight = 0.16;
    // The book is saved with weight code 14, then the program goes back to 13, so the file and the
    // program differ.
    RebarWeightCode = 14;
    ASSERT_TRUE(SaveRebarBook());
    RebarWeightCode = 13;
    // This line is never saved, so it must still be in the current list after the other book is
    // loaded.
    Add(QStringLiteral("Non salvata"), 8, 1, 1, 1, 1);

    {
        RebarBookDocument other;
        EXPECT_EQ(other.LengthCode, 12); // a book without codes of its own takes the program's
        other.Path = CurrentRebarBookPath;
        LoadRebarBook(other);
        EXPECT_EQ(other.WeightCode, 14);
        EXPECT_DOUBLE_EQ(other.DiameterTable[1].Weight, 0.16);
        ASSERT_EQ(CountRebarLines(other.Lines.Tail), 1);
        // Adds to the other book's table only; the current table's 12 mm length is checked to be
        // still 0 below.
        AddRebarLength(other, 12, other.Lines.Head->Quant);
        // Recomputed from the loaded counts: 1 × 2 × 3 = 6.
        ComputeRebarProduct(other, *other.Lines.Head);
        EXPECT_DOUBLE_EQ(other.Lines.Head->Quant, 6);

        // Written under another name: the current path is not touched.
        other.Lines.Head->Struttura6 = QStringLiteral("Copia");
        // Saving as another name writes "copia.LdF" but leaves the other book's path unchanged.
        ASSERT_TRUE(SaveRebarBookAs(other, programFolder.FilePath(QStringLiteral("copia"))));
        EXPECT_EQ(other.Path, CurrentRebarBookPath);
    }
    EXPECT_EQ(CurrentRebarBookPath, programFolder.FilePath(QStringLiteral("ferri")));
    EXPECT_EQ(Texts(), (QStringList{"Trave", "Non salvata"}));
    EXPECT_EQ(RebarWeightCode, 13);
    EXPECT_DOUBLE_EQ(RebarDiameterTable[1].Weight, 0.16);
    EXPECT_DOUBLE_EQ(RebarDiameterTable[8].Length, 0);

    RebarLineList copied;
    // Reads only the lines into a list the test owns.
    ASSERT_TRUE(ReadRebarBookFile(programFolder.FilePath(QStringLiteral("copia.LdF")), copied, false));
    ASSERT_NE(copied.Head, nullptr);
    EXPECT_EQ(copied.Head->Struttura6, QStringLiteral("Copia"));
    // The fixture frees only the current list, so this list is freed here.
    FreeRebarLines(copied);
}

TEST_F(RebarBookTest, LinesWithoutBarsSurviveOnlyAsHeadings)
{
    Add(QStringLiteral("Plinto"), 0, 0, 0, 0, 0);
    Add(QStringLiteral("Plinto"), 0, 0, 0, 0, 0);
    Add(QString(), 14, 2.5, 5, 1, 12.5);
    Add(QString(), 0, 0, 0, 0, 0);
    Add(QStringLiteral("Solaio"), 0, 0, 0, 0, 0);
    ASSERT_TRUE(SaveRebarBook());
    LoadRebarBook();
    // Of the two identical headings without bars only one remains, and the line without text or
    // bars is dropped. The line with bars is kept even though its text is empty.
    EXPECT_EQ(Texts(), (QStringList{QStringLiteral("Plinto"), QString(), QStringLiteral("Solaio")}));
    EXPECT_EQ(RebarLines.Head->Psucc->Diametro, 14);
}

TEST_F(RebarBookTest, BookWithoutBarsIsDeletedAndKeptInTheBackup)
{
    Add(QStringLiteral("A"), 10, 1, 1, 1, 1);
    ASSERT_TRUE(SaveRebarBook());
    FreeRebarLines();
    Add(QString(), 0, 0, 0, 0, 0);
    ASSERT_TRUE(SaveRebarBook());
    // When nothing has bars, saving removes the book. The previous file is then left as
    // "ferriLdF.old", named after the path with ".old" added.
    EXPECT_FALSE(QFileInfo::exists(FilePath()));
    EXPECT_TRUE(QFileInfo::exists(programFolder.FilePath(QStringLiteral("ferriLdF.old"))));
}

TEST_F(RebarBookTest, FailedSaveIsReportedAndKeepsTheFile)
{
    Add(QStringLiteral("A"), 10, 1, 1, 1, 1);
    ASSERT_TRUE(SaveRebarBook());
    // The first save becomes the backup contents and the second becomes the file's contents, the
    // two the cut helper checks against.
    const QByteArray older = ReadWholeFile(FilePath());
    RebarLines.Head->Quant = 98;
    ASSERT_TRUE(SaveRebarBook());
    const QByteArray before = ReadWholeFile(FilePath());
    RebarLines.Head->Quant = 99;
    // Runs the save cut at every byte, with the file and backup contents expected after each cut.
    CutFileSaveAtEveryByte(FilePath(), programFolder.FilePath(QStringLiteral("ferriLdF.old")), before, older,
                           [] { return SaveRebarBook(); });
    // The cut saves leave messages, so they are cleared before the single failure is counted.
    DialogHook::Reset();
    // Failing after ten bytes makes the save return false, leave the file as it was and show
    // exactly one error message.
    SetAtomicSaveFailureAfterBytes(10);
    EXPECT_FALSE(SaveRebarBook());
    SetAtomicSaveFailureAfterBytes(-1);
    EXPECT_EQ(ReadWholeFile(FilePath()), before);
    ASSERT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_EQ(DialogHook::Messages().first().kind, QStringLiteral("error"));
}

TEST_F(RebarBookTest, PrintOrderIsStableInBothDirections)
{
    Add(QStringLiteral("c"), 16, 3, 1, 1, 3);
    Add(QStringLiteral("a"), 8, 1, 1, 1, 1);
    Add(QStringLiteral("b"), 16, 2, 1, 1, 2);
    Add(QStringLiteral("d"), 12, 2, 1, 1, 2);
    // Key 2 orders by diameter. The two 16 mm lines keep their order, c before b, so the sort is
    // stable.
    SortRebarLines(2);
    EXPECT_EQ(Texts(), (QStringList{"a", "d", "c", "b"}));
    // The line "a" was added second and keeps its number 2 while renumbering is off.
    EXPECT_EQ(RebarLines.Head->NumProg, 2); // numbers travel with the lines
    ReportSortAscending = false;
    // Key 4 orders by length, descending here. d and b, both 2 m long, keep the order the previous
    // sort gave them.
    SortRebarLines(4);
    EXPECT_EQ(Texts(), (QStringList{"c", "d", "b", "a"}));
    ReportSortAscending = true;
    ReportRenumberAfterSort = true;
    SortRebarLines(0);
    EXPECT_EQ(Texts(), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(RebarLines.Head->NumProg, 1);
    EXPECT_EQ(RebarLines.Tail->NumProg, 4);
    EXPECT_EQ(RebarLines.Tail->Psucc, nullptr);
    EXPECT_EQ(RebarLines.Head->Psucc->Pprec, RebarLines.Head);
}

TEST_F(RebarBookTest, SortOfGivenLinesLeavesTheBookAlone)
{
    Add(QStringLiteral("c"), 16, 3, 1, 1, 3);
    Add(QStringLiteral("a"), 8, 1, 1, 1, 1);
    Add(QStringLiteral("b"), 16, 2, 1, 1, 2);
    // Copies the list's head and tail pointers, so "own" takes the three lines and the current
    // list starts empty again.
    RebarLineList own = RebarLines;
    RebarLines = RebarLineList();
    Add(QStringLiteral("z"), 8, 1, 1, 1, 1);
    Add(QStringLiteral("y"), 8, 1, 1, 1, 1);
    ReportSortAscending = true;
    ReportRenumberAfterSort = false;
    // The flags given here win over the globals: the result is descending and renumbered although
    // the options say ascending, without renumbering.
    SortRebarLines(own, 0, false, true);
    QStringList texts;
    for (RLfer* line = own.Head; line; line = line->Psucc)
        texts << line->Struttura6 + QString::number(line->NumProg);
    EXPECT_EQ(texts, (QStringList{"c1", "b2", "a3"}));
    EXPECT_EQ(own.Tail->Struttura6, QStringLiteral("a"));
    EXPECT_EQ(Texts(), (QStringList{"z", "y"}));
    EXPECT_EQ(RebarLines.Head->NumProg, 1);
    // These lines are not in the fixture's list, so they are deleted one by one.
    while (own.Head) {
        RLfer* next = own.Head->Psucc;
        delete own.Head;
        own.Head = next;
    }
}

TEST_F(RebarBookTest, DiameterEditorTakesSortsAndAsks)
{
    TForm35 window(CurrentRebarBook);
    window.Fill();
    StringGrid* grid = window.findChild<StringGrid*>(QStringLiteral("StringGrid1"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Cells(0, 0), QStringLiteral("Diametro"));
    EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("Peso Spec."));
    EXPECT_EQ(grid->Cells(0, 1), QStringLiteral("5"));
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("0,154"));
    // Weights are shown with three decimals unless the value is whole, as for the 18 mm row.
    EXPECT_EQ(grid->Cells(1, 14), QStringLiteral("2")); // 18 mm: 2.0 with "three decimals if non-zero"

    grid->SetCells(0, 1, QStringLiteral("50"));
    grid->SetCells(1, 1, QStringLiteral("15,4"));
    grid->SetCells(1, 2, QStringLiteral("???"));
    window.findChild<QPushButton*>(QStringLiteral("BitBtn1n"))->click();
    EXPECT_TRUE(window.Confirmed());
    EXPECT_EQ(RebarDiameterTable[36].Diameter, 50);
    EXPECT_DOUBLE_EQ(RebarDiameterTable[36].Weight, 15.4);
    EXPECT_EQ(RebarDiameterTable[1].Diameter, 6);
    EXPECT_DOUBLE_EQ(RebarDiameterTable[1].Weight, 0);

    // Modified, then closed: "no" leaves the table; "cancel" keeps the window open.
    SetDefaultDiameterTable();
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* form = static_cast<TForm35*>(dialog);
        // The key press marks the grid as modified, so closing asks the question.
        QTest::keyClick(form->StringGrid1, Qt::Key_7);
        form->StringGrid1->SetCells(0, 1, QStringLiteral("7"));
        // Answer 0 keeps the window open. Answer 1 closes it and the grid is taken: 5 replaced by
        // 7 sorts after 6, so row 1 holds 6.
        DialogHook::QueueAnswer(0);
        form->BitBtn2n->click();
        EXPECT_TRUE(form->isVisible());
        DialogHook::QueueAnswer(1);
        form->BitBtn2n->click();
    });
    // Closing this way rather than with OK returns false.
    EXPECT_FALSE(ShowSpecificWeights(CurrentRebarBook));
    EXPECT_EQ(RebarDiameterTable[1].Diameter, 6); // yes takes the grid, sorted
    EXPECT_EQ(DialogHook::Messages().last().text, QStringLiteral("Salvare le modifiche"));
}

// A weight typed and left without Enter is taken as Enter takes it: "+" is the weight above, a figure
// is written as the table reads it, whichever way the cell is left before "OK".
TEST_F(RebarBookTest, AWeightLeftWithoutEnterIsTakenAsEnterTakesIt)
{
    for (CellLeaving how : EveryCellLeaving) {
        SCOPED_TRACE(CellLeavingName(how));
        SetDefaultDiameterTable();
        QString shown;
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* form = static_cast<TForm35*>(dialog);
            form->StringGrid1->SetCells(1, 1, QStringLiteral("0,2"));
            // "+" in row 2 takes the weight of the row above, which was just set to 0,2.
            TypeInCellAndLeave(form->StringGrid1, 1, 2, QStringLiteral("+"), how, 5, form->SpeedButton1n->parentWidget());
            // When the cell is left by the command, the shown text is not read before OK.
            if (how != CellLeaving::ByTheCommand)
                shown = form->StringGrid1->Cells(1, 2);
            PressAt(form->BitBtn1n, form->BitBtn1n->rect().center());
        });
        EXPECT_TRUE(ShowSpecificWeights(CurrentRebarBook));
        if (how != CellLeaving::ByTheCommand) {
            // Once taken, the weight is shown formatted with three decimals.
            EXPECT_EQ(shown, QStringLiteral("0,200"));
        }
        EXPECT_DOUBLE_EQ(RebarDiameterTable[2].Weight, 0.2);
    }
}

} // namespace
