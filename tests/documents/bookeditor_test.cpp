/*
 * Tests the measurement book's grid logic without a window: its columns and titles, row
 * computation, moving lines between a list and the grid, clipboard rows shared with the bill,
 * sorting, date completion, the register lock, economy rows, and the companion files a book saves,
 * copies and deletes. BookEditorTest changes global settings in SetUp (percent code, Italian
 * dates, four-digit years) and restores them in TearDown. It gives each test a 26-column, 12-row
 * grid with the book's titles in row 0, so data rows start at 1. BookFilesTest adds a temporary
 * program folder for the file tests.
 */
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/billeditor.h"
#include "documents/bookeditor.h"
#include "documents/documentstate.h"
#include "documents/lineeditor.h"
#include "documents/measurementlines.h"
#include "documents/rowcomputation.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "rowcases.h"
#include "support/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Owns a line list for one test scope, so lines built directly or rebuilt from a grid are freed
// however the test ends.
struct EditorLineList
{
    MeasurementLineList list;
    // Frees every line from Head to Tail, including the lines RebuildLinesFromGrid appends to the
    // list.
    ~EditorLineList() { FreeLineList(list.Head, list.Tail); }
    MeasurementLine& Add(int number, const QString& code)
    {
        // AppendLine moves Head and Tail by reference, so the list stays whole after each Add.
        MeasurementLine& line = *AppendLine(list.Head, list.Tail);
        line.ItemNumber = number;
        line.ItemCode = code;
        return line;
    }
};

class BookEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // PercentCode and FourDigitYears are globals shared by every test, so their values are
        // kept here and put back in TearDown.
        savedPercent_ = PercentCode;
        PercentCode = 10;
        // The expected strings, such as "05/01/2025" and "21,00", depend on this locale:
        // DetectDateOrder must run after it so that dates read and print day first.
        SetDateLocale(QLocale(QLocale::Italian, QLocale::Italy));
        DetectDateOrder();
        savedFourDigits_ = FourDigitYears;
        FourDigitYears = true;
        // 26 columns matches C().Count; the title row makes row 1 the first row the computations
        // treat as data.
        grid_.SetColCount(26);
        grid_.SetRowCount(12);
        grid_.SetRows(0, BookColumnTitles(true, codes_));
    }
    void TearDown() override
    {
        PercentCode = savedPercent_;
        // -1 switches off the failure the file tests simulate after a given number of bytes.
        SetAtomicSaveFailureAfterBytes(-1);
        // The locale goes back to the system one rather than to a saved value.
        SetDateLocale(QLocale::system());
        DetectDateOrder();
        FourDigitYears = savedFourDigits_;
    }
    // Column positions of the book kind; they do not depend on the code column order that codes_
    // chooses.
    const LineColumns& C() const { return BookDocumentKind().Columns; }
    // Writes one row through codes_ for the two code columns, so the row follows whichever code
    // order is in use. An empty labour or safety argument clears that cell.
    void SetRow(int row, const QString& number, const QString& code, const std::array<QString, 4>& factors,
                const QString& price, const QString& labour = {}, const QString& safety = {})
    {
        grid_.SetCells(codes_.Numeric, row, number);
        grid_.SetCells(codes_.Alpha, row, code);
        for (int i = 0; i < 4; ++i)
            grid_.SetCells(C().Factors[size_t(i)], row, factors[size_t(i)]);
        grid_.SetCells(C().Price, row, price);
        grid_.SetCells(C().LabourPercent, row, labour);
        grid_.SetCells(C().SafetyPercent, row, safety);
    }
    // An empty or unreadable cell parses as 0, so tests that must tell empty from zero compare the
    // text of the cell instead.
    double Value(int col, int row, int code) const { return ParseRealOrZero(grid_.Cells(col, row), code); }

    GridData grid_;
    const CodeColumns codes_ = CodeColumnsFor(BookDocumentKind(), 0);
    // The first field is the quantity code: 10 here, changed to 25 by the tiny-factor test. The
    // other fields are passed on as they stand.
    LineRounding rounding_{10, 24, 12, false};
    int savedPercent_ = 0;
    bool savedFourDigits_ = true;
};

TEST_F(BookEditorTest, TheBookHasItsOwnColumnsAndTitles)
{
    EXPECT_EQ(C().Count, 26);
    EXPECT_EQ(codes_.Numeric, 2);
    EXPECT_EQ(codes_.Alpha, 25);
    // Order 1 swaps the two code columns: the numeric code moves from column 2 to 25 and the
    // alphanumeric one from 25 to 2.
    const CodeColumns swapped = CodeColumnsFor(BookDocumentKind(), 1);
    EXPECT_EQ(swapped.Numeric, 25);
    EXPECT_EQ(swapped.Alpha, 2);
    // The first argument picks short or long titles, and the code column titles follow the order
    // given. With the swapped order, column 2 carries the alphanumeric title.
    const QStringList narrow = BookColumnTitles(true, codes_);
    const QStringList wide = BookColumnTitles(false, swapped);
    ASSERT_EQ(narrow.size(), 26);
    EXPECT_EQ(narrow[8], "data Mis");
    EXPECT_EQ(wide[9], "data Registro");
    EXPECT_EQ(narrow[10], QString::fromUtf8("Quantit\u00e0"));
    EXPECT_EQ(narrow[22], "R.C.");
    EXPECT_EQ(narrow[20], QString::fromUtf8("N\u00b0lib"));
    EXPECT_EQ(narrow[2], "Cod.Num");
    EXPECT_EQ(wide[2], "Cod.Alfanumerico");
    EXPECT_EQ(wide[25], "Cod.Numerico");
}

// The bill's table of rows, through the same row computation on the book's columns: the
// quantities and amounts are the bill's, the shares come with the totals.
TEST_F(BookEditorTest, BookRowsComputeAsTheBillsAndTheSharesComeWithTheTotals)
{
    // One computation serves every case row; each row gets its own number, code and measurement
    // date so the cases cannot mix.
    RowComputation rows(grid_, BookDocumentKind(), codes_, rounding_);
    int row = 1;
    for (const RowCase& c : SharedRowCases()) {
        SCOPED_TRACE(c.what);
        SetRow(row, QString::number(row), "A." + QString::number(row), c.factors, c.price, c.labour, c.safety);
        grid_.SetCells(C().MeasureDate, row, FormatDate(row, 3, 2024));
        // ComputeRow must report no error, and it leaves the labour and safety amounts empty: only
        // ComputeTotals fills those shares.
        EXPECT_FALSE(rows.ComputeRow(row, true, 0));
        EXPECT_DOUBLE_EQ(Value(C().Quantity, row, 10), c.quantity);
        EXPECT_DOUBLE_EQ(Value(C().Amount, row, 12), c.amount);
        EXPECT_EQ(grid_.Cells(C().LabourAmount, row), QString());
        EXPECT_EQ(grid_.Cells(C().SafetyAmount, row), QString());
        ++row;
    }
    // Computing the totals from row 1 fills the shares of every row. The second loop also checks
    // that this leaves the measurement dates untouched.
    rows.ComputeTotals(1);
    row = 1;
    for (const RowCase& c : SharedRowCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(Value(C().LabourAmount, row, 12), c.labourAmount);
        EXPECT_DOUBLE_EQ(Value(C().SafetyAmount, row, 12), c.safetyAmount);
        EXPECT_EQ(grid_.Cells(C().MeasureDate, row), FormatDate(row, 3, 2024));
        ++row;
    }
}

// The row shows what the line is saved and printed with: a factor the quantity code takes for
// zero is left out in the grid as in the line loader, in the book as in the bill.
TEST_F(BookEditorTest, ATinyFactorIsLeftOutAsTheSavedLineLeavesItOut)
{
    // Code 25 keeps enough decimals for 0,00006 to survive parsing, so only the zero tolerance
    // decides whether a factor counts.
    rounding_.Quantity = 25; // six decimals
    const struct
    {
        QString factor;
        double quantity, amount;
    } cases[] = {
        {"0,00003", 1000, 100000}, // at or below the zero tolerance: not a factor
        {"0,00005", 1000, 100000},
        {"0,00006", 0.06, 6}, // above it: a factor
        {"0,03", 30, 3000},
    };
    // With length 1000 and price 100, a dropped factor leaves quantity 1000 and amount 100000. A
    // kept one, such as 0,00006, gives 0.06 and amount 6.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.factor.toStdString());
        SetRow(1, "1", "A", {k.factor, "1000", "", ""}, "100");
        RowComputation(grid_, BookDocumentKind(), codes_, rounding_).ComputeRow(1, false, 0);
        EXPECT_DOUBLE_EQ(Value(C().Quantity, 1, 25), k.quantity);
        EXPECT_DOUBLE_EQ(Value(C().Amount, 1, 12), k.amount);

        // The same factor goes through ComputeLineQuantity on a bare line; both paths must agree
        // on the quantity.
        MeasurementLine line;
        line.Parts = ParseRealOrZero(k.factor, 25);
        line.Length = 1000;
        line.UnitPrice = 100;
        ComputeLineQuantity(line, rounding_, 0);
        EXPECT_DOUBLE_EQ(line.Quantity, k.quantity);
    }
}

TEST_F(BookEditorTest, DatedLinesGoToTheGridAndComeBackTheSame)
{
    // Line a carries every book field. Line b has no dates and no price, so the grid shows it at
    // a's price: 3 × 10,50 = 31,50.
    EditorLineList lines;
    MeasurementLine& a = lines.Add(12, "A.01");
    SetLineComment(a, "scavo");
    SetLineNumberFormula(a, "2");
    a.Parts = 2;
    a.UnitPrice = 10.5;
    a.MeasureDate = {3, 4, 2024};
    a.RegisterDate = {10, 4, 2024};
    a.FigureNumber = 7;
    a.BookNumber = 1;
    a.BookPage = 23;
    a.RegisterRow = 41;
    a.CategoryCode = uint32_t(PackCategoryCode(1, 2, 3));
    MeasurementLine& b = lines.Add(12, "A.01"); // undated, no price: the previous line's
    SetLineNumberFormula(b, "3");
    b.Parts = 3;

    GridData grid;
    // FillLineGrid must return false and keep the book's 26 columns.
    EXPECT_FALSE(FillLineGrid(grid, BookDocumentKind(), codes_, rounding_, lines.list, 0));
    EXPECT_EQ(grid.ColCount(), 26);
    EXPECT_EQ(grid.Cells(8, 1), FormatDate(3, 4, 2024));
    EXPECT_EQ(grid.Cells(9, 1), FormatDate(10, 4, 2024));
    // Columns 14, 15 and 17 take the figure number and the first and last parts of the category
    // packed from 1, 2, 3. Columns 20 to 22 take the book number, page and register row.
    EXPECT_EQ(grid.Cells(14, 1), "7");
    EXPECT_EQ(grid.Cells(15, 1), "1");
    EXPECT_EQ(grid.Cells(17, 1), "3");
    EXPECT_EQ(grid.Cells(20, 1), "1");
    EXPECT_EQ(grid.Cells(21, 1), "23");
    EXPECT_EQ(grid.Cells(22, 1), "41");
    EXPECT_EQ(grid.Cells(10, 1), "2");
    // Two parts at 10,50 give the amount 21,00.
    EXPECT_EQ(grid.Cells(12, 1), "21,00");
    EXPECT_EQ(grid.Cells(8, 2), QString());
    EXPECT_EQ(grid.Cells(22, 2), QString());
    EXPECT_EQ(grid.Cells(12, 2), "31,50");

    // Text that is no date in row 2's registration date must raise no error; the rebuilt line's
    // dates stay zero.
    grid.SetCells(9, 2, "non una data");
    EditorLineList back;
    RebuildResult result = RebuildLinesFromGrid(grid, BookDocumentKind(), codes_, rounding_, back.list, false, 1);
    EXPECT_TRUE(result.Errors.isEmpty());
    // CountLines walks from the tail, so it counts what the rebuild appended.
    ASSERT_EQ(CountLines(back.list.Tail), 2);
    const MeasurementLine& a2 = *back.list.Head;
    EXPECT_EQ(a2.MeasureDate, (std::array<uint16_t, 3>{3, 4, 2024}));
    EXPECT_EQ(a2.RegisterDate, (std::array<uint16_t, 3>{10, 4, 2024}));
    EXPECT_EQ(a2.FigureNumber, 7);
    EXPECT_EQ(a2.BookNumber, 1);
    EXPECT_EQ(a2.BookPage, 23);
    EXPECT_EQ(a2.RegisterRow, 41);
    EXPECT_EQ(a2.CategoryCode, a.CategoryCode);
    EXPECT_DOUBLE_EQ(a2.Quantity, 2);
    // The second line keeps the price it took from the line above.
    EXPECT_DOUBLE_EQ(back.list.Tail->UnitPrice, 10.5);
    EXPECT_EQ(back.list.Tail->MeasureDate, (std::array<uint16_t, 3>{}));
    EXPECT_EQ(back.list.Tail->RegisterDate, (std::array<uint16_t, 3>{})); // any text reads as a date
}

// The figure (column 14) and the register row (column 22) cannot be read as numbers. The save
// still succeeds and names both columns' titles, each closed by a slash. The comment text in
// column 3 is not a number and is not reported.
TEST_F(BookEditorTest, UnreadableNumbersOfABookSaveAreReportedEndingWithASlash)
{
    TemporaryProgramFolder folder;
    LineDocument book(false);
    book.path = folder.FilePath("lib");
    grid_.SetCells(3, 1, "riga");
    grid_.SetCells(14, 1, "x");
    grid_.SetCells(22, 1, "?");
    EXPECT_TRUE(SaveLineGrid(grid_, BookDocumentKind(), codes_, book, 1));
    EXPECT_TRUE(DialogHook::MessageTexts().contains("Errore: /Fig/R.C./"))
        << DialogHook::MessageTexts().join('|').toStdString();
}

TEST_F(BookEditorTest, RowsPastedBetweenBillAndBookKeepWhatBothHave)
{
    TemporaryProgramFolder folder;
    const QString clipboard = folder.FilePath("App_Elab.tmp");
    SetRow(1, "5", "A.5", {"2", "3", "", ""}, "7,5", "30", "2");
    grid_.SetCells(3, 1, "muro");
    grid_.SetCells(8, 1, FormatDate(1, 2, 2024));
    grid_.SetCells(9, 1, FormatDate(2, 2, 2024));
    grid_.SetCells(14, 1, "3");
    grid_.SetCells(15, 1, "1");
    grid_.SetCells(18, 1, "S");
    grid_.SetCells(20, 1, "2");
    grid_.SetCells(21, 1, "4");
    grid_.SetCells(22, 1, "9");
    // The row is computed before copying, so the quantity and amount columns hold values the later
    // comparisons can use.
    RowComputation(grid_, BookDocumentKind(), codes_, rounding_).ComputeRow(1, true, 0);
    ASSERT_TRUE(WriteClipboardRows(grid_, BookDocumentKind(), codes_, 1, 1, clipboard));

    // Book to book: every column comes back.
    GridData book(26, 5);
    // Pasting into row 2 of a fresh book grid returns 1 row. Every column from 2 on must match the
    // source, dates and register numbers included.
    ASSERT_EQ(ReadClipboardRows(book, BookDocumentKind(), codes_, 2, clipboard), 1);
    // Columns 0 and 1 are not compared.
    for (int col = 2; col < 26; ++col)
        EXPECT_EQ(book.Cells(col, 2), grid_.Cells(col, 1)) << col;

    // Book to bill: the dates and the book's numbers are lost, the rest keeps its place.
    GridData bill(20, 5);
    const CodeColumns billCodes = CodeColumnsFor(BillDocumentKind(), 0);
    ASSERT_EQ(ReadClipboardRows(bill, BillDocumentKind(), billCodes, 1, clipboard), 1);
    EXPECT_EQ(bill.Cells(2, 1), "5");
    EXPECT_EQ(bill.Cells(19, 1), "A.5");
    EXPECT_EQ(bill.Cells(3, 1), "muro");
    EXPECT_EQ(bill.Cells(8, 1), grid_.Cells(10, 1));
    EXPECT_EQ(bill.Cells(9, 1), grid_.Cells(11, 1));
    EXPECT_EQ(bill.Cells(12, 1), "1");
    EXPECT_EQ(bill.Cells(15, 1), "S");

    // Bill to book: dates, figure, book, page and register row empty.
    QFile::remove(clipboard);
    ASSERT_TRUE(WriteClipboardRows(bill, BillDocumentKind(), billCodes, 1, 1, clipboard));
    GridData back(26, 3);
    // A stale register row must be cleared by the pasted bill row, not left in place.
    back.SetCells(22, 1, "old");
    ASSERT_EQ(ReadClipboardRows(back, BookDocumentKind(), codes_, 1, clipboard), 1);
    for (int col : {8, 9, 14, 20, 21, 22})
        EXPECT_EQ(back.Cells(col, 1), QString()) << col;
    EXPECT_EQ(back.Cells(11, 1), grid_.Cells(11, 1));
    EXPECT_EQ(back.Cells(25, 1), "A.5");
}

TEST_F(BookEditorTest, SortingByMeasurementDateGoesByYearMonthAndDay)
{
    // The dates mix zero padding, dots and an empty cell. The sort reads them all, orders by year,
    // month and day with the empty date first, and writes each in the full form.
    const char* dates[] = {"05/01/2025", "3/12/2024", "", "15/02/2024", "1.12.2024"};
    for (int r = 1; r <= 5; ++r) {
        SetRow(r, QString::number(r), "A", {"1", "", "", ""}, "1");
        // Column 0 holds each row's starting number, so the order after the sort can be read back.
        grid_.SetCells(0, r, QString::number(r));
        grid_.SetCells(8, r, QString::fromLatin1(dates[r - 1]));
    }
    EXPECT_TRUE(SortLineRows(grid_, BookDocumentKind(), codes_, 2, true));
    QStringList order;
    QStringList written;
    for (int r = 1; r <= 5; ++r) {
        order << grid_.Cells(0, r);
        written << grid_.Cells(8, r);
    }
    EXPECT_EQ(order, QStringList({"3", "4", "5", "2", "1"}));
    EXPECT_EQ(written, QStringList({"", "15/02/2024", "01/12/2024", "03/12/2024", "05/01/2025"}));
    // "Numero d'ordine" puts the rows back.
    EXPECT_TRUE(SortLineRows(grid_, BookDocumentKind(), codes_, 9, true));
    EXPECT_EQ(grid_.Cells(0, 1), "1");
    EXPECT_EQ(grid_.Cells(8, 1), "05/01/2025");
    // Works body is column 15 in the book; keys beyond the dialog's do nothing.
    grid_.SetCells(15, 5, "1");
    EXPECT_TRUE(SortLineRows(grid_, BookDocumentKind(), codes_, 4, false));
    EXPECT_EQ(grid_.Cells(0, 1), "5");
    // Key 10 is outside the keys the sort accepts, so it returns false.
    EXPECT_FALSE(SortLineRows(grid_, BookDocumentKind(), codes_, 10, true));
}

TEST_F(BookEditorTest, EnterOnTheMeasurementDateFillsAnEmptyRegistrationDate)
{
    // A two-digit year with dashes completes to four digits, and the empty registration date takes
    // the same date.
    grid_.SetCells(8, 1, "3-4-24");
    CompleteBookDateCell(grid_, BookDocumentKind(), 8, 1);
    EXPECT_EQ(grid_.Cells(8, 1), FormatDate(3, 4, 2024));
    EXPECT_EQ(grid_.Cells(9, 1), FormatDate(3, 4, 2024));
    grid_.SetCells(8, 1, "5/4/2024");
    CompleteBookDateCell(grid_, BookDocumentKind(), 8, 1);
    EXPECT_EQ(grid_.Cells(9, 1), FormatDate(3, 4, 2024)); // a registration date stays
    // Completing the registration date leaves the empty measurement date as it is.
    grid_.SetCells(9, 2, "7 aprile 2024");
    CompleteBookDateCell(grid_, BookDocumentKind(), 9, 2);
    EXPECT_EQ(grid_.Cells(9, 2), FormatDate(7, 4, 2024));
    EXPECT_EQ(grid_.Cells(8, 2), QString());
}

// One answer to the lock's question and what it must lead to: whether the edit goes through, and
// whether the same row or another printed row asks again.
struct LockCase
{
    const char* what;
    int answer;
    bool allowed;
    bool askedAgainForTheSameRow;
    bool askedForAnotherRow;
};

TEST_F(BookEditorTest, TheRegisterLockAsksBeforeAPrintedRowChanges)
{
    const LockCase cases[] = {
        {"yes: this row is not asked about again", AnswerYes, true, false, true},
        {"all: no row is asked about again", AnswerAll, true, false, false},
        {"no: refused, asked again", AnswerNo, false, true, true},
        {"close box: allowed once, asked again", AnswerCancel, true, true, true},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows 1 and 2 are printed (they carry an R.C. value); row 3 is not.
        grid_.SetCells(3, 1, "stampata");
        grid_.SetCells(22, 1, "12");
        grid_.SetCells(3, 2, "stampata anche");
        grid_.SetCells(22, 2, "13");
        grid_.SetCells(3, 3, "libera");
        // A fresh lock per case, so one case's remembered answers cannot reach the next.
        RegisterLock lock;
        DialogHook::Reset();
        EXPECT_TRUE(lock.ConfirmRegisterRowEdit(grid_, BookDocumentKind(), 3));
        EXPECT_TRUE(DialogHook::Messages().isEmpty()); // a row without "R.C." never asks

        DialogHook::QueueAnswer(c.answer);
        EXPECT_EQ(lock.ConfirmRegisterRowEdit(grid_, BookDocumentKind(), 1), c.allowed);
        ASSERT_EQ(DialogHook::Messages().size(), 1);
        EXPECT_EQ(DialogHook::Messages()[0].caption, "ATTENZIONE");
        EXPECT_EQ(DialogHook::Messages()[0].text,
                  QString::fromUtf8("Riga gi\u00e0 stampata nel Registro di contabilit\u00e0. Confermi modifica"));

        // A second edit of row 1: the message count shows whether the first answer was remembered
        // for that row.
        DialogHook::QueueAnswer(AnswerYes);
        lock.ConfirmRegisterRowEdit(grid_, BookDocumentKind(), 1);
        EXPECT_EQ(DialogHook::Messages().size(), c.askedAgainForTheSameRow ? 2 : 1);
        DialogHook::Reset();
        DialogHook::QueueAnswer(AnswerYes);
        // Row 2 is another printed row; only "all" spares it the question.
        lock.ConfirmRegisterRowEdit(grid_, BookDocumentKind(), 2);
        EXPECT_EQ(DialogHook::Messages().size(), c.askedForAnotherRow ? 1 : 0);
        // Loading the book again asks again.
        lock.Reset();
        DialogHook::Reset();
        EXPECT_TRUE(lock.ConfirmRegisterRowEdit(grid_, BookDocumentKind(), 1)); // the close box
        EXPECT_EQ(DialogHook::Messages().size(), 1);
    }
}

TEST_F(BookEditorTest, ACommandThatWouldChangeAPrintedRowIsUndoneWhenRefused)
{
    // Four rows; only row 3 is printed (R.C. 7).
    for (int r = 1; r <= 4; ++r)
        SetRow(r, QString::number(r), "A." + QString::number(r), {"1", "", "", ""}, "2");
    grid_.SetCells(22, 3, "7");
    RegisterLock lock;
    // Each call builds a command that clears columns 1 to 25 of the given rows, leaving column 0.
    const auto deleteRows = [&](int from, int to) { return [&, from, to] { grid_.ClearRange(1, from, 25, to); }; };

    // Rows that hold no printed line change without a question.
    EXPECT_TRUE(ChangeRowsUnderRegisterLock(grid_, BookDocumentKind(), lock, 1, 2, deleteRows(1, 2)));
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
    EXPECT_EQ(grid_.Cells(2, 1), QString());

    // A group that holds one: asked once; no puts every row of the group back.
    DialogHook::QueueAnswer(AnswerNo);
    // A refused change returns false and puts back every row the command touched. Row 4 is
    // restored too, although only row 3 is printed.
    EXPECT_FALSE(ChangeRowsUnderRegisterLock(grid_, BookDocumentKind(), lock, 3, 4, deleteRows(3, 4)));
    EXPECT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_EQ(grid_.Cells(2, 3), "3");
    EXPECT_EQ(grid_.Cells(22, 3), "7");
    EXPECT_EQ(grid_.Cells(2, 4), "4");

    // A sort that moves the printed row asks too; a sort that leaves it in place does not.
    grid_.SetCells(0, 3, "3");
    grid_.SetCells(0, 4, "4");
    DialogHook::Reset();
    DialogHook::QueueAnswer(AnswerNo);
    EXPECT_FALSE(ChangeRowsUnderRegisterLock(grid_, BookDocumentKind(), lock, 1, 4,
                                             [&] { SortLineRows(grid_, BookDocumentKind(), codes_, 0, false); }));
    EXPECT_EQ(grid_.Cells(2, 3), "3");
    EXPECT_TRUE(ChangeRowsUnderRegisterLock(grid_, BookDocumentKind(), lock, 1, 4,
                                            [&] { SortLineRows(grid_, BookDocumentKind(), codes_, 0, true); }));
    EXPECT_EQ(DialogHook::Messages().size(), 1);

    // Yes lets it through and the same row is not asked about again.
    DialogHook::Reset();
    DialogHook::QueueAnswer(AnswerYes);
    // The yes for row 3 is remembered: the second edit asks nothing, and its value is the one
    // kept.
    EXPECT_TRUE(
        ChangeRowsUnderRegisterLock(grid_, BookDocumentKind(), lock, 3, 3, [&] { grid_.SetCells(11, 3, "5"); }));
    EXPECT_TRUE(
        ChangeRowsUnderRegisterLock(grid_, BookDocumentKind(), lock, 3, 3, [&] { grid_.SetCells(11, 3, "6"); }));
    EXPECT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_EQ(grid_.Cells(11, 3), "6");

    // The bill has no register: nothing is asked.
    GridData bill(20, 3);
    bill.SetCells(3, 1, "x");
    RegisterLock none;
    DialogHook::Reset();
    // The bill kind has no register column, so even a fresh lock never asks.
    EXPECT_TRUE(ChangeRowsUnderRegisterLock(bill, BillDocumentKind(), none, 1, 2, [&] { bill.ClearRow(1); }));
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
}

TEST_F(BookEditorTest, TheTotalOfAFortnightReplacesTheRow)
{
    // Row 2 starts as an ordinary line with a figure, to show the total row clears what it
    // replaces.
    SetRow(2, "9", "Z.9", {"4", "", "", ""}, "3");
    grid_.SetCells(14, 2, "2");
    const std::array<QString, 3> summary{"1.234,50", FormatDate(1, 3, 2024), FormatDate(15, 3, 2024)};
    // The summary is the amount and the fortnight's first and last day. Both dates of the row take
    // the last day; the row becomes one part of quantity 1 at the given amount.
    WriteEconomyTotalRow(grid_, BookDocumentKind(), codes_, rounding_, 2, summary);
    EXPECT_EQ(grid_.Cells(3, 2),
              "Lavori in economia dal " + FormatDate(1, 3, 2024) + "  al " + FormatDate(15, 3, 2024));
    EXPECT_EQ(grid_.Cells(4, 2), "1");
    EXPECT_EQ(grid_.Cells(8, 2), FormatDate(15, 3, 2024));
    EXPECT_EQ(grid_.Cells(9, 2), FormatDate(15, 3, 2024));
    EXPECT_DOUBLE_EQ(Value(10, 2, 10), 1);
    EXPECT_DOUBLE_EQ(Value(12, 2, 12), 1234.5);
    EXPECT_EQ(grid_.Cells(2, 2), QString());
    EXPECT_EQ(grid_.Cells(25, 2), QString());
    EXPECT_EQ(grid_.Cells(14, 2), QString());
}

TEST_F(BookEditorTest, TheSummaryOfAFortnightGivesOneRowPerCodeNumberAndPrice)
{
    GridData list(26, 12);
    // Writes a list row: code in column 1, number in 25, price in 22 and hours in 20.
    const auto item = [&](int r, const char* code, const char* number, const char* price, const char* hours) {
        list.SetCells(1, r, QString::fromLatin1(code));
        list.SetCells(25, r, QString::fromLatin1(number));
        list.SetCells(22, r, QString::fromLatin1(price));
        list.SetCells(20, r, QString::fromLatin1(hours));
    };
    // Rows 2, 4 and 6 share code, number and price, so they merge: 8 + 4,5 + 0 for the unreadable
    // "abc" gives 12,5 hours. Row 5's other price makes a separate item.
    item(2, "OP.1", "101", "25,00", "8");
    item(3, "", "", "", "99"); // a group title: no code
    item(4, "OP.1", "101", "25,00", "4,5");
    item(5, "OP.1", "101", "27,00", "2");
    item(6, "OP.1", "101", "25,00", "abc");
    item(7, "NO.2", "202", "40,00", "3");
    const std::vector<EconomyItem> items = CollectEconomyItems(list, 7, rounding_.Quantity);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_DOUBLE_EQ(items[0].Hours, 12.5);
    EXPECT_EQ(items[1].Price, "27,00");
    EXPECT_EQ(items[2].Code, "NO.2");
    // Collecting empties column 1 of every row it reads, the title row included.
    for (int r = 2; r <= 7; ++r)
        EXPECT_EQ(list.Cells(1, r), QString()) << r;

    const QString comment =
        EconomySummaryComment("Lavoro in Economia - Lista N.", "3", FormatDate(1, 3, 2024), FormatDate(15, 3, 2024));
    EXPECT_EQ(comment,
              "Lavoro in Economia - Lista N. 3 dal " + FormatDate(1, 3, 2024) + "  al " + FormatDate(15, 3, 2024));
    // Two rows left below the cursor: the grid grows to take the third, numbered as typed rows are.
    grid_.SetRowCount(11);
    SetRow(9, "1", "X", {"1", "", "", ""}, "1");
    std::vector<int> applied;
    const int written = WriteEconomySummaryRows(grid_, BookDocumentKind(), codes_, rounding_, 9, items, comment,
                                                FormatDate(15, 3, 2024), [&](int row) { applied.push_back(row); });
    EXPECT_EQ(written, 3);
    EXPECT_EQ(applied, (std::vector<int>{9, 10, 11}));
    EXPECT_EQ(grid_.RowCount(), 11 + SpareGridRows);
    EXPECT_EQ(grid_.Cells(C().Number, 11), "11");
    EXPECT_EQ(grid_.Cells(25, 9), "OP.1");
    EXPECT_EQ(grid_.Cells(2, 9), "101");
    EXPECT_EQ(grid_.Cells(3, 9), comment);
    EXPECT_EQ(grid_.Cells(4, 9), "12,50");
    EXPECT_EQ(grid_.Cells(8, 10), FormatDate(15, 3, 2024));
    // Amounts are hours or quantity times price: 12,5 × 25 = 312,5; 2 × 27 = 54; 3 × 40 = 120.
    EXPECT_DOUBLE_EQ(Value(12, 9, 12), 312.5);
    EXPECT_DOUBLE_EQ(Value(12, 10, 12), 54);
    EXPECT_EQ(grid_.Cells(25, 11), "NO.2");
    EXPECT_EQ(grid_.Cells(2, 11), "202");
    EXPECT_EQ(grid_.Cells(3, 11), comment);
    EXPECT_DOUBLE_EQ(Value(12, 11, 12), 120);
    EXPECT_EQ(grid_.Cells(3, 12), QString());

    // Written on the grid's last row, every item still comes in; no cursor row, no row.
    grid_.SetRowCount(9);
    applied.clear();
    EXPECT_EQ(WriteEconomySummaryRows(grid_, BookDocumentKind(), codes_, rounding_, 8, items, comment,
                                      FormatDate(15, 3, 2024), [&](int row) { applied.push_back(row); }),
              3);
    EXPECT_EQ(applied, (std::vector<int>{8, 9, 10}));
    EXPECT_DOUBLE_EQ(Value(12, 10, 12), 120);
    const int rows = grid_.RowCount();
    // Row 0 is the title row: nothing is written, the grid does not grow, and the titles stay.
    EXPECT_EQ(WriteEconomySummaryRows(grid_, BookDocumentKind(), codes_, rounding_, 0, items, comment,
                                      FormatDate(15, 3, 2024)),
              0);
    EXPECT_EQ(grid_.RowCount(), rows);
    EXPECT_EQ(grid_.Rows(0), BookColumnTitles(true, codes_));
}

class BookFilesTest : public BookEditorTest
{
protected:
    // Writes a file into the temporary folder and returns its path.
    QString Write(const QString& name, const QByteArray& bytes) { return folder_.WriteFile(name, bytes); }
    QByteArray Read(const QString& name) const
    {
        QFile f(folder_.FilePath(name));
        // A file that cannot be opened reads as "<missing>", so an expected content fails visibly
        // instead of matching an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Hidden files are listed too, so a temporary file left by a failed save would show up. Names
    // are sorted.
    QStringList Files() const { return QDir(folder_.Path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    TemporaryProgramFolder folder_;
};

// The companions are the works data, price list, categories, staff list and fortnightly lists
// named as the book plus digits. A lowercase ".l6e" is copied under ".L6e".
TEST_F(BookFilesTest, SavingUnderAnotherNameTakesTheBooksOwnFilesAlong)
{
    Write("lav.L6d", "lines");
    Write("lav.L6t", "works data");
    Write("lav.e7p", "list");
    Write("lav.cat", "categories");
    Write("lav1032024.L6e", "first half of March");
    Write("lav0122023.l6e", "second half of December");
    Write("lavori1032024.L6e", "another book's list"); // its name only starts like this one's
    Write("lav1032024.txt", "not a list");
    Write("lav.TbP", "staff");
    // The third path names the price list to take along; value() is taken directly, so an empty
    // result would throw.
    std::vector<CompanionCopy> copies =
        BookCompanionCopies(folder_.FilePath("lav"), folder_.FilePath("nuovo"), folder_.FilePath("lav")).value();
    // The lines file is passed as bytes and written with the copies.
    EXPECT_TRUE(SaveWithCompanions(folder_.FilePath("nuovo"), copies, {{folder_.FilePath("nuovo.L6d"), {}, "lines"}}));
    EXPECT_EQ(Read("nuovo.L6d"), "lines");
    EXPECT_EQ(Read("nuovo.L6t"), "works data");
    EXPECT_EQ(Read("nuovo.e7p"), "list");
    EXPECT_EQ(Read("nuovo.cat"), "categories");
    EXPECT_EQ(Read("nuovo1032024.L6e"), "first half of March");
    EXPECT_EQ(Read("nuovo0122023.L6e"), "second half of December");
    EXPECT_EQ(Read("nuovo.TbP"), "staff");
    // Every source file stays where it was. Names that only start like the book's, or have another
    // extension, are not copied.
    EXPECT_EQ(Files(), QStringList({"lav.L6d", "lav.L6t", "lav.TbP", "lav.cat", "lav.e7p", "lav0122023.l6e",
                                    "lav1032024.L6e", "lav1032024.txt", "lavori1032024.L6e", "nuovo.L6d", "nuovo.L6t",
                                    "nuovo.TbP", "nuovo.cat", "nuovo.e7p", "nuovo0122023.L6e", "nuovo1032024.L6e"}));

    // A book never saved takes only the price list it was given.
    const std::vector<CompanionCopy> fresh =
        BookCompanionCopies(QString(), folder_.FilePath("primo"), folder_.FilePath("lav")).value();
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[0].Target, folder_.FilePath("primo.e7p"));

    // A book's name is text, never a pattern.
    Write("a*1032024.L6e", "star");
    Write("ab1032024.L6e", "other");
    // "a*" is matched as text, so "ab1032024.L6e" is not taken as a fortnightly list of it.
    const std::vector<CompanionCopy> star = FortnightListCopies(folder_.FilePath("a*"), folder_.FilePath("b"));
    ASSERT_EQ(star.size(), 1u);
    EXPECT_EQ(star[0].Target, folder_.FilePath("b1032024.L6e"));
}

TEST_F(BookFilesTest, AFailedCopyNamesTheFileAndLeavesNothingAtTheNewName)
{
    Write("lav.L6d", "lines");
    Write("lav.L6t", "works data");
    Write("lav1032024.L6e", QByteArray(200, 'x'));
    const QStringList before = Files();
    const std::vector<CompanionCopy> copies =
        BookCompanionCopies(folder_.FilePath("lav"), folder_.FilePath("nuovo"), QString()).value();
    ASSERT_EQ(copies.size(), 2u);
    const std::vector<FileSavedTogether> lines = {{folder_.FilePath("nuovo.L6d"), {}, QByteArray(100, 'l')}};
    const QString written = "Errore: Documento non scritto in [" + QDir::toNativeSeparators(folder_.FilePath("nuovo")) +
                            "]: Errore nella scrittura del file ";
    const struct
    {
        const char* what;
        qint64 bytes; // written before the save fails
        QString message;
    } cuts[] = {
        {"the works data fit, the fortnightly list does not", 20, written + folder_.FilePath("nuovo1032024.L6e")},
        {"the copies fit, the lines do not", 250, written + folder_.FilePath("nuovo.L6d")},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.what);
        DialogHook::ClearMessages();
        SetAtomicSaveFailureAfterBytes(cut.bytes);
        EXPECT_FALSE(SaveWithCompanions(folder_.FilePath("nuovo"), copies, lines));
        SetAtomicSaveFailureAfterBytes(-1);
        EXPECT_EQ(DialogHook::MessageTexts(), QStringList{cut.message});
        // After a failure the folder holds exactly what it held before: nothing partial remains at
        // the new name.
        EXPECT_EQ(Files(), before);
        EXPECT_EQ(Read("lav.L6t"), "works data");
    }

    // A companion that cannot be read stops the save before anything is written.
    ASSERT_TRUE(QFile::remove(folder_.FilePath("lav1032024.L6e")));
    // A folder with the list's name cannot be read as a file, so the copy fails before any write.
    ASSERT_TRUE(QDir().mkdir(folder_.FilePath("lav1032024.L6e")));
    DialogHook::ClearMessages();
    EXPECT_FALSE(SaveWithCompanions(folder_.FilePath("nuovo"), copies, lines));
    EXPECT_EQ(DialogHook::MessageTexts(),
              QStringList{"Errore: Documento non scritto in [" + QDir::toNativeSeparators(folder_.FilePath("nuovo")) +
                          "]: copia di lav1032024.L6e non riuscita"});
    EXPECT_FALSE(QFileInfo::exists(folder_.FilePath("nuovo.L6d")));
}

TEST_F(BookFilesTest, DeletingTheLastDocumentOfAJobLeavesOnlyItsPriceList)
{
    for (const char* name :
         {"lav.L6d", "lav.L6t", "lav.cop", "lavL6d.old", "lavL6t.old", "lav1032024.L6e", "lav.TbP", "lav.e7p"})
        Write(QString::fromLatin1(name), "x");
    // Every file of the book goes except its price list (.e7p).
    EXPECT_TRUE(DeleteBookFiles(folder_.FilePath("lav")));
    EXPECT_EQ(Files(), QStringList({"lav.e7p"}));
}

// The works data, the cover, the staff list and the fortnightly lists of a name are its job's: deleting
// one of its bill and its book leaves them to the other. Two books whose names differ only by case each
// delete their own files alone.
TEST_F(BookFilesTest, DeletingOneDocumentOfAJobKeepsWhatTheOtherReads)
{
    const struct
    {
        const char* name;
        QStringList files;
        bool book; // the book deleted, else the bill
        QString path;
        QStringList left;
    } cases[] = {
        {"a book beside its bill",
         {"lav.L6d", "lav.L6t", "lav.cop", "lavL6d.old", "lavL6t.old", "lav.c6d", "lav.c6t", "lav.TbP",
          "lav1032024.L6e"},
         true,
         "lav",
         {"lav.L6t", "lav.TbP", "lav.c6d", "lav.c6t", "lav.cop", "lav1032024.L6e", "lavL6t.old"}},
        {"a bill beside its book",
         {"lav.L6d", "lav.L6t", "lav.cop", "lav.c6d", "lav.c6t", "lavc6d.old", "lavc6t.old"},
         false,
         "lav",
         {"lav.L6d", "lav.L6t", "lav.cop"}},
        {"a book reached in other case", {"Lav.L6d", "Lav.L6t", "Lav.TbP", "Ponte.L6t"}, true, "LAV", {"Ponte.L6t"}},
        {"one of two books whose names differ by case",
         {"altro.L6d", "Altro.L6d", "Altro.L6t", "Altro.cop", "AltroL6d.old"},
         true,
         "altro",
         {"Altro.L6d", "Altro.L6t", "Altro.cop", "AltroL6d.old"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : Files())
            QFile::remove(folder_.FilePath(name));
        for (const QString& name : c.files)
            Write(name, "x");
        if (c.book)
            DeleteBookFiles(folder_.FilePath(c.path));
        else
            DeleteBillFiles(folder_.FilePath(c.path));
        QStringList left = c.left;
        left.sort();
        EXPECT_EQ(Files(), left);
    }
}

} // namespace
