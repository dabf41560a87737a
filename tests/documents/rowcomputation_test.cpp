/*
 * Tests the row computation on a GridData laid out as the bill's grid. Each test writes a row's
 * codes, factors, price and percentages into fixed columns, runs ComputeRow or ComputeTotals, and
 * reads the results back by parsing cells with the rounding codes. The checks compare rows against
 * the shared cases, against ComputeLineQuantity on the same factors, and against a fresh
 * computation. Other checks cover price inheritance, a typed quantity, unreadable input, totals
 * around a cursor and code-column swapping. PercentCode and AllowExpressions are globals, so tests
 * that change them put them back.
 */
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/measurementlines.h"
#include "documents/rowcomputation.h"
#include "platform/griddata.h"
#include "rowcases.h"

#include <gtest/gtest.h>

namespace {

class RowComputationTest : public ::testing::Test
{
protected:
    // PercentCode is global and the shared cases assume code 10, so it is saved here and restored
    // in TearDown. Twenty columns reach the alphanumeric code column 19, and twelve rows hold the
    // nine shared cases from row 1.
    void SetUp() override
    {
        savedPercent_ = PercentCode;
        PercentCode = 10;
        grid_.SetColCount(20);
        grid_.SetRowCount(12);
    }
    void TearDown() override { PercentCode = savedPercent_; }
    // A row: numeric code, alphanumeric code, the four factors, price and percentages.
    void SetRow(int row, const QString& number, const QString& code, const std::array<QString, 4>& factors,
                const QString& price, const QString& labour = {}, const QString& safety = {})
    {
        // Column layout used by every test: 2 numeric code, 19 alphanumeric code, 4–7 factors, 9
        // price, 11 labour percent, 16 safety percent.
        grid_.SetCells(2, row, number);
        grid_.SetCells(19, row, code);
        for (int i = 0; i < 4; ++i)
            grid_.SetCells(4 + i, row, factors[size_t(i)]);
        grid_.SetCells(9, row, price);
        grid_.SetCells(11, row, labour);
        grid_.SetCells(16, row, safety);
    }
    // An empty or unreadable cell parses as 0, so a result cell left blank reads the same as a
    // computed zero.
    double Value(int col, int row, int code) const { return ParseRealOrZero(grid_.Cells(col, row), code); }

    GridData grid_;
    // The quantity, price and amount codes the shared cases were worked out with; safety is not
    // kept apart unless a test sets SafetyApart.
    LineRounding rounding_{10, 24, 12, false};
    int savedPercent_ = 0;
};

// Outputs are quantity in column 8 and amount in 10, labour amount in 17 and safety amount in 18.
// For example, the first case gives 2·3,5·1,2·0,3 = 2,52, and 2,52·10,5 = 26,46. The labour case
// gives 200·30% = 60 and safety 200·2,5% = 5.
TEST_F(RowComputationTest, RowsComputeToTheCent)
{
    RowComputation rows(grid_, BillDocumentKind(), CodeColumns{}, rounding_);
    int row = 1;
    for (const RowCase& c : SharedRowCases()) {
        SCOPED_TRACE(c.what);
        SetRow(row, QString::number(row), "A." + QString::number(row), c.factors, c.price, c.labour, c.safety);
        EXPECT_FALSE(rows.ComputeRow(row, true, 0));
        EXPECT_DOUBLE_EQ(Value(8, row, 10), c.quantity);
        EXPECT_DOUBLE_EQ(Value(10, row, 12), c.amount);
        EXPECT_DOUBLE_EQ(Value(17, row, 12), c.labourAmount);
        EXPECT_DOUBLE_EQ(Value(18, row, 12), c.safetyAmount);
        ++row;
    }
    // Row 9 is the "no factor" case: its quantity and amount are left empty rather than written as
    // zero.
    EXPECT_EQ(grid_.Cells(8, 9), QString());
    EXPECT_EQ(grid_.Cells(10, 9), QString());
    // Reformatting writes numbers with their codes and keeps formulas as typed.
    EXPECT_EQ(grid_.Cells(5, 2), "2*3+1");
    EXPECT_EQ(grid_.Cells(5, 1), "3,50");
}

// The grid row and a MeasurementLine built from the same factor texts must agree, including
// factors that round to zero or sit near the rounding edge.
TEST_F(RowComputationTest, TheRowShowsTheQuantityItsLineIsLoadedWith)
{
    const std::array<std::array<QString, 4>, 4> factorRows{{
        {"0,004", "3", "", ""},
        {"0,005", "3", "", ""},
        {"-0,00004", "2", "1,5", ""},
        {"2,345", "1,111", "", ""},
    }};
    RowComputation rows(grid_, BillDocumentKind(), CodeColumns{}, rounding_);
    for (size_t i = 0; i < factorRows.size(); ++i) {
        const int row = int(i) + 1;
        SetRow(row, "1", "A", factorRows[i], "1");
        rows.ComputeRow(row, false, 0);
        MeasurementLine line;
        double* targets[] = {&line.Parts, &line.Length, &line.Width, &line.HeightWeight};
        for (int f = 0; f < 4; ++f)
            *targets[f] = ParseRealOrZero(factorRows[i][size_t(f)], 10);
        line.UnitPrice = 1;
        ComputeLineQuantity(line, rounding_, 0);
        EXPECT_DOUBLE_EQ(Value(8, row, 10), line.Quantity) << row;
    }
}

// Row 2 shares article 5 with row 1, so its empty price comes from the row above (3·7,25 = 21,75)
// and the 99 passed in is ignored. Row 3 is article 6, so it takes the passed 4,5.
TEST_F(RowComputationTest, NewRowsTakeTheirPriceFromTheRowAboveOrTheArticle)
{
    RowComputation rows(grid_, BillDocumentKind(), CodeColumns{}, rounding_);
    SetRow(1, "5", "A.5", {"2", "", "", ""}, "7,25");
    SetRow(2, "5", "A.5", {"3", "", "", ""}, "");
    SetRow(3, "6", "A.6", {"1", "", "", ""}, "");
    rows.ComputeRow(1, false, 0);
    rows.ComputeRow(2, false, 99);
    rows.ComputeRow(3, false, 4.5);
    EXPECT_EQ(grid_.Cells(9, 2), "7,25");
    EXPECT_DOUBLE_EQ(Value(10, 2, 12), 21.75);
    EXPECT_DOUBLE_EQ(Value(9, 3, 24), 4.5);
}

// With an alphanumeric code, a quantity typed in column 8 with no factors is moved into the first
// factor: 12,5·2 = 25.
TEST_F(RowComputationTest, AQuantityTypedWithoutFactorsBecomesTheNumberFactor)
{
    RowComputation rows(grid_, BillDocumentKind(), CodeColumns{}, rounding_);
    SetRow(1, "1", "A.1", {"", "", "", ""}, "2");
    grid_.SetCells(8, 1, "12,5");
    rows.ComputeRow(1, false, 0);
    EXPECT_EQ(grid_.Cells(4, 1), "12,5");
    EXPECT_DOUBLE_EQ(Value(10, 1, 12), 25);
    // Without an alphanumeric code the typed quantity is not a factor and the row has none.
    SetRow(2, "1", "", {"", "", "", ""}, "2");
    grid_.SetCells(8, 2, "3");
    rows.ComputeRow(2, false, 0);
    EXPECT_EQ(grid_.Cells(4, 2), QString());
    EXPECT_EQ(grid_.Cells(8, 2), QString());
}

// The unbalanced factor is left out rather than multiplying by zero, so the quantity is 4. The
// unreadable price gives amount 0, and ComputeRow returns true to report it.
TEST_F(RowComputationTest, UnreadableNumbersAreReportedAndCountAsZero)
{
    RowComputation rows(grid_, BillDocumentKind(), CodeColumns{}, rounding_);
    SetRow(1, "1", "A", {"2*(3", "4", "", ""}, "abc");
    EXPECT_TRUE(rows.ComputeRow(1, false, 0));
    EXPECT_DOUBLE_EQ(Value(8, 1, 10), 4);
    EXPECT_DOUBLE_EQ(Value(10, 1, 12), 0);
}

// One computation walks many rows and keeps the numbers it read and wrote last: every row still
// computes as it would alone, with the texts repeated, alternating or unreadable, and with formulas
// allowed or not when its computation starts (a factor's evaluation forbids them for what follows).
TEST_F(RowComputationTest, EveryRowComputesAsIfAlone)
{
    struct Step
    {
        const char* price;
        std::array<QString, 4> factors;
        const char* labour;
        bool expressions; // AllowExpressions when the row's computation starts
    };
    const Step steps[] = {
        {"abc", {"2", "", "", ""}, "x", false},
        {"abc", {"2", "", "", ""}, "x", false},         // unreadable again: told again
        {"2*3", {"3,20+1,15", "", "", ""}, "30", true}, // a formula for a price, allowed
        {"2*3", {"3,20+1,15", "", "", ""}, "30", true},
        {"2*3", {"3,20+1,15", "", "", ""}, "30", false}, // the same text, not allowed
        {"10", {"2*(", "4,50", "", ""}, "30", false},
        {"10", {"2*(", "2,70", "", ""}, "30", false},
        {"10", {"2", "4,50", "0,30", "2,70"}, "30", false},
        {"10", {"2", "2,70", "0,30", ""}, "30", false},
        {"10", {"2", "4,50", "0,30", "2,70"}, "", true},
        {"-0", {"0", "-0", "", ""}, "30", false},
    };
    // AllowExpressions is global and a factor's evaluation can change it, so it is saved and
    // restored at the end.
    const bool savedExpressions = AllowExpressions;
    RowComputation walk(grid_, BillDocumentKind(), CodeColumns{}, rounding_);
    int row = 1;
    for (const Step& step : steps) {
        SCOPED_TRACE(row);
        SetRow(row, "1", "A", step.factors, step.price, step.labour, "2,5");
        // The copy is taken before computing, so a fresh RowComputation on identical input is the
        // reference for the long-lived one.
        GridData alone = grid_;
        AllowExpressions = step.expressions;
        const bool failed = walk.ComputeRow(row, row % 2 == 0, 0);
        // The flag left by the walking computation is recorded, then reset so the reference starts
        // from the same value; afterwards both must leave it the same.
        const bool expressionsAfter = AllowExpressions;
        AllowExpressions = step.expressions;
        EXPECT_EQ(failed,
                  RowComputation(alone, BillDocumentKind(), CodeColumns{}, rounding_).ComputeRow(row, row % 2 == 0, 0));
        EXPECT_EQ(grid_.Rows(row), alone.Rows(row));
        EXPECT_EQ(expressionsAfter, AllowExpressions);
        ++row;
    }
    EXPECT_TRUE(grid_.Cells(10, 2).isEmpty()); // the unreadable price counts as 0 every time
    // Rows 4 and 5 have identical texts and differ only in whether formulas are allowed, so their
    // amounts must differ.
    EXPECT_NE(grid_.Cells(10, 4), grid_.Cells(10, 5));
    // The totals over the rows, from a computation that walked them and from a new one.
    AllowExpressions = false;
    GridData alone = grid_;
    const RowTotals walked = walk.ComputeTotals(3);
    const RowTotals fresh = RowComputation(alone, BillDocumentKind(), CodeColumns{}, rounding_).ComputeTotals(3);
    EXPECT_EQ(walked.Failed, fresh.Failed);
    EXPECT_DOUBLE_EQ(walked.GrandTotal, fresh.GrandTotal);
    EXPECT_DOUBLE_EQ(walked.PartialQuantity, fresh.PartialQuantity);
    for (int r = 1; r < row; ++r)
        EXPECT_EQ(grid_.Rows(r), alone.Rows(r)) << r;
    AllowExpressions = savedExpressions;
}

TEST_F(RowComputationTest, TotalsSumTheArticleAroundTheCursorAndKeepSafetyApart)
{
    // With safety kept apart, SafetyTotal collects 10% of row 1's 20 plus 5% of row 5's 44.
    rounding_.SafetyApart = true;
    RowComputation rows(grid_, BillDocumentKind(), CodeColumns{}, rounding_);
    SetRow(1, "1", "A", {"2", "", "", ""}, "10", "", "10");
    SetRow(2, "1", "A", {"3", "", "", ""}, "10");
    SetRow(3, "2", "B", {"1", "", "", ""}, "5");
    SetRow(5, "1", "A", {"4", "", "", ""}, "11", "", "5");
    grid_.SetCells(3, 4, "solo commento");
    for (int r = 1; r <= 5; ++r)
        rows.ComputeRow(r, false, 0);

    // At row 2, the partial quantity is 2+3 over the contiguous rows of article A. The total is
    // 2+3+4 over all A rows, UpToCursor is 20+30, and GrandTotal is 20+30+5+44 = 99.
    RowTotals atRow2 = rows.ComputeTotals(2);
    EXPECT_DOUBLE_EQ(atRow2.PartialQuantity, 5);
    EXPECT_DOUBLE_EQ(atRow2.TotalQuantity, 9);
    EXPECT_DOUBLE_EQ(atRow2.ArticlePrice, 10);
    EXPECT_TRUE(atRow2.PriceEqual);
    EXPECT_DOUBLE_EQ(atRow2.UpToCursor, 50);
    EXPECT_DOUBLE_EQ(atRow2.GrandTotal, 99);
    EXPECT_NEAR(atRow2.SafetyTotal, 2 + 2.2, 1e-9);
    EXPECT_FALSE(atRow2.Failed);

    // Row 5's price of 11 differs from the 10 of the other A rows, hence PriceEqual is false. The
    // comment-only row 4 still counts as used.
    RowTotals atRow5 = rows.ComputeTotals(5);
    EXPECT_DOUBLE_EQ(atRow5.PartialQuantity, 4); // the comment row and article B stop it
    EXPECT_DOUBLE_EQ(atRow5.TotalQuantity, 9);
    EXPECT_DOUBLE_EQ(atRow5.ArticlePrice, 11);
    EXPECT_FALSE(atRow5.PriceEqual);
    EXPECT_DOUBLE_EQ(atRow5.UpToCursor, 99);
    EXPECT_EQ(rows.LastRow(), 5);
    EXPECT_TRUE(rows.IsRowUsed(4));
    EXPECT_TRUE(rows.IsRowBlank(6));
}

TEST_F(RowComputationTest, CodePrintModeSwapsTheCodeColumns)
{
    // Print mode 1 exchanges the numeric and alphanumeric code columns.
    const CodeColumns plain = CodeColumnsFor(BillDocumentKind(), 0);
    const CodeColumns alpha = CodeColumnsFor(BillDocumentKind(), 1);
    EXPECT_EQ(plain.Numeric, 2);
    EXPECT_EQ(plain.Alpha, 19);
    EXPECT_EQ(alpha.Numeric, 19);
    EXPECT_EQ(alpha.Alpha, 2);
}

} // namespace
