/*
 * Tests the line editor's grid handling of measurement lines: filling a grid from a line list and
 * rebuilding lines from it, remapping rows when blank rows drop, computing totals, saving the grid
 * into a document file, copying rows through a clipboard file, and sorting rows. Each test builds
 * a linked list through Lines or fills a GridData directly with cell text in comma-decimal
 * notation. It then drives the editor functions with the bill document kind and its code columns.
 * The fixture pins the global PercentCode to 10 and restores it afterwards, and every call takes
 * the same LineRounding. Totals are checked twice: once from the grid's row computation and once
 * from the lines the grid saves as.
 */
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/documentstate.h"
#include "documents/lineeditor.h"
#include "documents/measurementlines.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "platform/textfile.h"
#include "support/programfolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Owns a measurement line list for one test. The destructor frees every node, so an ASSERT that
// returns early leaves nothing allocated.
struct Lines
{
    MeasurementLineList list;
    ~Lines() { FreeLineList(list.Head, list.Tail); }
    // AppendLine keeps Head and Tail current; the returned reference lets the caller set further
    // fields on the new node.
    MeasurementLine& Add(int number, const QString& code)
    {
        MeasurementLine& line = *AppendLine(list.Head, list.Tail);
        line.ItemNumber = number;
        line.ItemCode = code;
        return line;
    }
};

class LineEditorTest : public ::testing::Test
{
protected:
    // PercentCode is global state read by the editor, so each test sets it and TearDown puts back
    // the saved value, keeping one test's value from reaching the next.
    void SetUp() override
    {
        savedPercent_ = PercentCode;
        PercentCode = 10;
    }
    void TearDown() override { PercentCode = savedPercent_; }
    // One rounding for every call, so grid and line totals round alike; the totals test passes its
    // Quantity, Price, Amount and SafetyApart members on to TotalLineAmounts.
    const LineRounding rounding_{10, 24, 12, true};
    int savedPercent_ = 0;
};

// Worked numbers: the number formula 2 times the length 3*1,5 = 4,5 gives quantity 9 (column 8), 9
// × 10,25 = 92,25 (column 10), and 30% of that is 27,675, shown as 27,68 (column 17).
TEST_F(LineEditorTest, LinesGoToTheGridAndComeBackTheSame)
{
    Lines lines;
    MeasurementLine& a = lines.Add(12, "A.01");
    SetLineComment(a, "muro nord");
    SetLineNumberFormula(a, "2");
    SetLineLengthFormula(a, "3*1,5");
    a.Parts = 2;
    a.Length = 4.5;
    a.UnitPrice = 10.25;
    a.LabourPercent = 30;
    a.SafetyPercent = 2;
    a.CategoryCode = uint32_t(PackCategoryCode(1, 2, 3));
    a.LumpSum = 1;
    // Quantity -1 at the borrowed price 10,25 gives the amount -10,25 checked in row 2.
    MeasurementLine& b = lines.Add(12, "A.01"); // no price: takes the previous line's
    SetLineNumberFormula(b, "-1");
    b.Parts = -1;

    GridData grid;
    const CodeColumns codes = CodeColumnsFor(BillDocumentKind(), 0);
    EXPECT_FALSE(FillLineGrid(grid, BillDocumentKind(), codes, rounding_, lines.list, 3));
    EXPECT_EQ(grid.RowCount(), 2 + 101 + 3);
    EXPECT_EQ(grid.Cells(8, 1), "9");
    EXPECT_EQ(grid.Cells(10, 1), "92,25");
    EXPECT_EQ(grid.Cells(17, 1), "27,68");
    EXPECT_EQ(grid.Cells(15, 1), "S");
    EXPECT_EQ(grid.Cells(5, 1), "3*1,5");
    EXPECT_EQ(grid.Cells(10, 2), "-10,25");

    Lines back;
    // The last argument is a grid row; the line rebuilt there comes back as InsertionLine, here b
    // at the tail.
    RebuildResult result = RebuildLinesFromGrid(grid, BillDocumentKind(), codes, rounding_, back.list, false, 2);
    EXPECT_TRUE(result.Errors.isEmpty());
    ASSERT_EQ(CountLines(back.list.Tail), 2);
    const MeasurementLine& a2 = *back.list.Head;
    EXPECT_EQ(a2.ItemNumber, 12);
    EXPECT_EQ(a2.ItemCode, "A.01");
    EXPECT_EQ(GetLineComment(a2), "muro nord");
    EXPECT_EQ(GetLineLengthFormula(a2), "3*1,5");
    EXPECT_DOUBLE_EQ(a2.Length, 4.5);
    // A length given by formula sets FormulaFlags[1]; the quantity is recomputed from the factors,
    // not read from a stored value.
    EXPECT_EQ(a2.FormulaFlags[1], 1);
    EXPECT_DOUBLE_EQ(a2.Quantity, 9);
    EXPECT_DOUBLE_EQ(a2.UnitPrice, 10.25);
    EXPECT_EQ(a2.CategoryCode, a.CategoryCode);
    EXPECT_EQ(a2.LumpSum, 1);
    EXPECT_FLOAT_EQ(a2.LabourPercent, 30);
    EXPECT_EQ(a2.OrderNumber, 1);
    EXPECT_EQ(result.InsertionLine, back.list.Tail);
    // b had no price of its own; the rebuild fills in a's price because b follows a line of the
    // same article.
    EXPECT_DOUBLE_EQ(back.list.Tail->UnitPrice, 10.25);
}

// Row 0 holds column headers, which is where the error text takes "Num." from. Row 4's number
// formula "2*(3" cannot be evaluated, yet that row's comment still becomes a line.
TEST_F(LineEditorTest, RowsKeptByACommandAreRemappedWhenBlankRowsAreDropped)
{
    GridData grid(20, 10);
    const CodeColumns codes = CodeColumnsFor(BillDocumentKind(), 0);
    grid.SetCells(3, 0, "Commento");
    grid.SetCells(4, 0, "Num.");
    grid.SetCells(3, 1, "uno");
    grid.SetCells(3, 4, "due");
    grid.SetCells(4, 4, "2*(3");
    grid.SetCells(3, 6, "tre");
    Lines back;
    // Rows 2, 3 and 5 are blank and dropped, so three lines remain: rows 1, 4 and 6.
    RebuildResult result = RebuildLinesFromGrid(grid, BillDocumentKind(), codes, rounding_, back.list, false, 3);
    EXPECT_EQ(CountLines(back.list.Tail), 3);
    EXPECT_EQ(result.RowMap[1], 1);
    // A dropped row maps to the row of the next surviving line.
    EXPECT_EQ(result.RowMap[2], 2); // blank: the row of "due" after the rebuild
    EXPECT_EQ(result.RowMap[4], 2);
    EXPECT_EQ(result.RowMap[6], 3);
    // Row 8 lies past the last line and shifts up by the three dropped rows: 8 − 3 = 5.
    EXPECT_EQ(result.RowMap[8], 5);
    EXPECT_EQ(GetLineComment(*result.InsertionLine), "due");
    // Each column whose formula fails adds "/" followed by its header text.
    EXPECT_EQ(result.Errors, "/Num.");
}

// Whatever a row's cells were left holding, the totals count each line as the grid is saved and
// read back, and a row that is no line as the save leaves it out.
TEST_F(LineEditorTest, TheTotalsAreThoseOfTheLinesTheGridIsSavedAndReadBackAs)
{
    // One grid row as text: codes.Numeric and codes.Alpha take the first two fields, and columns
    // 4, 8 and 9 take parts, quantity and price.
    struct Row
    {
        const char* numeric;
        const char* alpha;
        const char* parts; // "Num."
        const char* quantity;
        const char* price;
    };
    struct Case
    {
        const char* name;
        std::vector<Row> rows; // from row 1; an empty alphanumeric code and number make a blank row
        std::vector<int> noLine;
        double total;
    };
    // Worked totals: case 1 recomputes 3 × 10 = 30 and ignores the stale 2. In case 6 the blank
    // row's 4 × 10 does not count, and the third row borrows 10 from row 1 (2×10 + 3×10 = 50). In
    // case 7 row 2 is excluded, so row 3 borrows 10 rather than 12. In case 8 a zero price follows
    // a different article, so nothing is borrowed and only 2 × 10 counts.
    const Case cases[] = {
        {"a factor changed, the quantity left from before", {{"1", "A.01", "3", "2", "10"}}, {}, 30},
        {"a quantity typed into a row without factors", {{"1", "A.01", "", "6", "10"}}, {}, 60},
        {"a quantity typed into a row without an alphanumeric code", {{"1", "", "", "6", "10"}}, {}, 0},
        {"a quantity typed over the factors'", {{"1", "A.01", "2", "9", "10"}}, {}, 20},
        {"no price after a line of its article", {{"1", "A.01", "2", "", "10"}, {"1", "A.01", "3", "", ""}}, {}, 50},
        {"no price after a blank row",
         {{"1", "A.01", "2", "", "10"}, {"", "", "4", "", "10"}, {"1", "A.01", "3", "", ""}},
         {},
         50},
        {"no price after a row that is no line",
         {{"1", "A.01", "2", "", "10"}, {"1", "A.01", "4", "", "12"}, {"1", "A.01", "3", "", ""}},
         {2},
         50},
        {"a zero price after a line of another article",
         {{"2", "B.02", "2", "", "10"}, {"1", "A.01", "3", "", "0"}},
         {},
         20},
    };
    const CodeColumns codes = CodeColumnsFor(BillDocumentKind(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridData grid(20, 8);
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const int row = int(i) + 1;
            const Row& r = c.rows[i];
            grid.SetCells(codes.Numeric, row, QString::fromLatin1(r.numeric));
            grid.SetCells(codes.Alpha, row, QString::fromLatin1(r.alpha));
            grid.SetCells(4, row, QString::fromLatin1(r.parts));
            grid.SetCells(8, row, QString::fromLatin1(r.quantity));
            grid.SetCells(9, row, QString::fromLatin1(r.price));
        }
        // The same row list goes to ComputeTotals here and to RebuildLinesFromGrid below, so both
        // paths leave the same rows out.
        const auto noLine = [&c](int row) { return std::count(c.noLine.begin(), c.noLine.end(), row) > 0; };
        const RowTotals totals = RowComputation(grid, BillDocumentKind(), codes, rounding_).ComputeTotals(1, noLine);
        EXPECT_DOUBLE_EQ(totals.GrandTotal, c.total);
        Lines saved;
        RebuildLinesFromGrid(grid, BillDocumentKind(), codes, rounding_, saved.list, false, 1, c.noLine);
        // Rebuilt lines carry factors, and quantities come from them only after this call, before
        // TotalLineAmounts sums them.
        ComputeAllLineQuantities(saved.list.Head, rounding_);
        double safety = 0;
        EXPECT_DOUBLE_EQ(TotalLineAmounts(saved.list.Head, rounding_.Quantity, rounding_.Price, rounding_.Amount,
                                          safety, rounding_.SafetyApart),
                         c.total);
    }
}

TEST_F(LineEditorTest, SavingWritesTheGridAndAFailedSaveIsReported)
{
    TemporaryProgramFolder folder;
    GridData grid(20, 8);
    const CodeColumns codes = CodeColumnsFor(BillDocumentKind(), 0);
    grid.SetCells(2, 1, "7");
    grid.SetCells(19, 1, "B.07");
    grid.SetCells(4, 1, "3");
    grid.SetCells(9, 1, "2,5");
    grid.SetCells(3, 3, "nota");
    // Fills row 1's computed cells from its factors and price before the save reads the grid.
    RowComputation(grid, BillDocumentKind(), codes, rounding_).ComputeRow(1, false, 0);

    // A bill that is not the current one: the grid goes to its lines and its file.
    LineDocument bill(true);
    bill.path = folder.FilePath("computo");
    // The save keeps rows 1 and 3 as two lines; the blank row 2 between them is dropped.
    ASSERT_TRUE(SaveLineGrid(grid, BillDocumentKind(), codes, bill, 1));
    // Saving a bill that is not the current one leaves the current bill's list untouched.
    EXPECT_EQ(CurrentBillDocument().lines.Head, nullptr);
    LineDocument back(true);
    back.path = bill.path;
    LoadDocumentLines(back, false);
    ASSERT_EQ(CountLines(back.lines.Tail), 2);
    EXPECT_EQ(back.lines.Head->ItemCode, "B.07");
    // Parts 3 with no other factor gives quantity 3.
    EXPECT_DOUBLE_EQ(back.lines.Head->Quantity, 3);
    EXPECT_DOUBLE_EQ(back.lines.Head->UnitPrice, 2.5);
    EXPECT_EQ(GetLineComment(*back.lines.Tail), "nota");

    // A folder that does not exist cannot take the file: the save says so and fails.
    bill.path = folder.FilePath("manca/computo");
    // The message count is taken first, so the check after the failing save sees only messages
    // that save added.
    const int shown = int(DialogHook::Messages().size());
    EXPECT_FALSE(SaveLineGrid(grid, BillDocumentKind(), codes, bill, 1));
    EXPECT_GT(int(DialogHook::Messages().size()), shown);
}

TEST_F(LineEditorTest, RowsGoThroughTheClipboardFileAndStopAtTheGridEnd)
{
    TemporaryProgramFolder folder;
    const QString path = folder.FilePath("App_Elab.tmp");
    const CodeColumns codes = CodeColumnsFor(BillDocumentKind(), 0);
    GridData source(20, 6);
    for (int r = 1; r <= 3; ++r) {
        source.SetCells(2, r, QString::number(r));
        source.SetCells(19, r, "C." + QString::number(r));
        // The blanks around the comment are there to show that the written field is trimmed.
        source.SetCells(3, r, " perché " + QString::number(r) + " ");
        source.SetCells(5, r, "2*" + QString::number(r));
        source.SetCells(8, r, QString::number(2 * r));
        source.SetCells(16, r, "1,5");
    }
    GridData target(20, 4);
    // Returns -1 while the clipboard file does not exist.
    EXPECT_EQ(ReadClipboardRows(target, BillDocumentKind(), codes, 1, path), -1); // nothing copied yet
    ASSERT_TRUE(WriteClipboardRows(source, BillDocumentKind(), codes, 1, 1, path));
    // Together the two writes give 3 × 24 lines, so the second write appends to the first rather
    // than replacing it.
    ASSERT_TRUE(WriteClipboardRows(source, BillDocumentKind(), codes, 2, 3, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count("\r\n"), 3 * 24);
    // Each row is 24 CRLF-ended fields. The bytes show the numeric code first, then the trimmed
    // comment with é as one byte, then an empty field and the number formula.
    EXPECT_TRUE(bytes.startsWith("1\r\nperch\xe9 1\r\n\r\n2*1\r\n"));

    // The target has rows 0 to 3, so a paste at row 2 fits two of the three copied rows and
    // returns that count.
    EXPECT_EQ(ReadClipboardRows(target, BillDocumentKind(), codes, 2, path), 2); // row 3 is the last
    EXPECT_EQ(target.Cells(19, 2), "C.1");
    EXPECT_EQ(target.Cells(5, 3), "2*2");
    EXPECT_EQ(target.Cells(8, 3), "4");
    EXPECT_EQ(target.Cells(16, 2), "1,5");
    // Row 1 lies above the paste and stays empty.
    EXPECT_EQ(target.Cells(3, 1), QString());

    // A clipboard that cannot be written is reported.
    EXPECT_FALSE(WriteClipboardRows(source, BillDocumentKind(), codes, 1, 1, folder.FilePath("no/App_Elab.tmp")));
}

// The clipboard file is split into lines as every text file of the program is, whatever its line
// ends; a row cut short reads the lines it lacks as empty.
TEST_F(LineEditorTest, ClipboardLinesEndAsInEveryTextFile)
{
    TemporaryProgramFolder folder;
    const QString path = folder.FilePath("App_Elab.tmp");
    const QByteArray cases[] = {
        "", "\r\n", "a", "a\r\n", "a\n\nb", "a\r\rb\r", "\r\n\r\nc\r\n", "a\r\n\nb\n\r", "caf\xe9\r\n\x80",
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        ClipboardRows rows;
        // Whatever the line ends in the file, the lines read must equal those SplitTextLines gives
        // for the same bytes.
        ASSERT_TRUE(ReadClipboardFile(path, rows));
        EXPECT_EQ(rows.Lines, SplitTextLines(bytes));
    }
    // 25 lines are two rows, the second all empty but its code.
    QByteArray two;
    for (int line = 0; line < 25; ++line)
        two += QByteArray::number(line) + "\r\n";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(two);
    file.close();
    GridData grid(20, 5);
    const CodeColumns codes = CodeColumnsFor(BillDocumentKind(), 0);
    EXPECT_EQ(ReadClipboardRows(grid, BillDocumentKind(), codes, 2, path), 2);
    // The 24th line (index 23) is the last field of the first row, so it lands in the alpha code
    // column.
    EXPECT_EQ(grid.Cells(19, 2), "23");
    // The 25th line starts the second row, so only its numeric code is filled and the rest read as
    // empty.
    EXPECT_EQ(grid.Cells(2, 3), "24");
    EXPECT_EQ(grid.Cells(3, 3), QString());

    // Written back: blanks around and control characters inside left out, in the code page, a
    // character it has not as "?".
    GridData source(20, 2);
    // The comment has a tab and blanks around it, a control character inside, and two characters
    // outside the Latin range.
    source.SetCells(3, 1, QString::fromUtf8(" \tcaff\u00e8\x01 al \u20ac\u2713 \r"));
    // Writes append to the clipboard file, so the file is removed first to leave exactly one row
    // in it.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(WriteClipboardRows(source, BillDocumentKind(), codes, 1, 1, path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The empty numeric field comes first, then the comment cut to "caffè al €?" with è and € as
    // single code-page bytes and ✓ as "?", then 22 empty fields to make 24.
    EXPECT_EQ(file.readAll(), "\r\ncaff\xe8 al \x80?\r\n" + QByteArray("\r\n").repeated(22));
}

TEST_F(LineEditorTest, SortingByOrderNumberRestoresTheFilledOrder)
{
    GridData grid(20, 8);
    const CodeColumns codes = CodeColumnsFor(BillDocumentKind(), 0);
    const char* categories[] = {"3", "1", "", "2", "1"};
    for (int r = 1; r <= 5; ++r) {
        // Column 0 holds each row's fill order 1 to 5, which the last sort restores.
        grid.SetCells(0, r, QString::number(r));
        grid.SetCells(19, r, "X." + QString::number(r));
        grid.SetCells(13, r, categories[r - 1]);
    }
    auto codesInOrder = [&] {
        QStringList list;
        for (int r = 1; r <= 5; ++r)
            list << grid.Cells(19, r);
        return list.join(' ');
    };
    EXPECT_TRUE(SortLineRows(grid, BillDocumentKind(), codes, 3, true));
    // The empty category sorts first, and the two rows of category 1 keep their relative order X.2
    // before X.5.
    EXPECT_EQ(codesInOrder(), "X.3 X.2 X.5 X.4 X.1"); // equal categories keep their order
    EXPECT_TRUE(SortLineRows(grid, BillDocumentKind(), codes, 1, false));
    // Gives the reverse of the fill order.
    EXPECT_EQ(codesInOrder(), "X.5 X.4 X.3 X.2 X.1");
    EXPECT_TRUE(SortLineRows(grid, BillDocumentKind(), codes, 7, true));
    EXPECT_EQ(codesInOrder(), "X.1 X.2 X.3 X.4 X.5");
    // The grid is already in this order, so nothing moves and the call returns false.
    EXPECT_FALSE(SortLineRows(grid, BillDocumentKind(), codes, 7, true));
}

} // namespace
