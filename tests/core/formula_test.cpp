/*
 * Checks EvaluateExpression case by case: each row gives a text, the expected value and the error
 * code, and ExpectCases compares both and requires EvaluatorIdle to be true afterwards. The
 * fixture resets SpaceThousandsSeparator, AllowExpressions and EvaluatorIdle before and after each
 * test, because some tests switch the separator midway. ReplaceEuroByRate and ExpressionErrorText
 * are checked alongside.
 */
#include "core/formula.h"

#include "core/numberformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

class FormulaTest : public testing::Test
{
protected:
    // Resetting in both places keeps a test that fails midway from leaving a switched separator
    // for the next one.
    void SetUp() override { Restore(); }
    void TearDown() override { Restore(); }
    static void Restore()
    {
        SpaceThousandsSeparator = true;
        AllowExpressions = false;
        EvaluatorIdle = true;
    }
};

struct Case
{
    const char* text;
    double value;
    ExpressionError error;
};

void ExpectCases(std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        // Both start at -1 so a case only passes if the evaluator writes the error.
        int position = -1;
        ExpressionError error = -1;
        const double value = EvaluateExpression(QString::fromUtf8(c.text), position, error);
        EXPECT_EQ(error, c.error) << "'" << c.text << "'";
        // The tolerance is relative with a floor of 1e-9; for 1000001 it allows about 0.001.
        EXPECT_NEAR(value, c.value, 1e-9 * std::max(1.0, std::fabs(c.value))) << "'" << c.text << "'";
        EXPECT_TRUE(EvaluatorIdle) << "'" << c.text << "'";
    }
}

TEST_F(FormulaTest, Arithmetic)
{
    // Powers group from the left: 2^3^2 is (2^3)^2 = 64, not 2^9. A trailing "+" keeps 2, a
    // trailing "*" gives 0, and a blank text gives 0 with no error.
    ExpectCases({
        {"2,5*3", 7.5, 0},    {"2x3", 6, 0},      {"3 X 4", 12, 0}, {"6:4", 1.5, 0}, {" 1 + 2 ", 3, 0},
        {"[2+3]*{2}", 10, 0}, {"2-3-4", -5, 0},   {"8/2/2", 2, 0},  {"7/2*2", 7, 0}, {"2+3*4", 14, 0},
        {"(2+3)*4", 20, 0},   {"2^3^2", 64, 0},   {"2^-1", 0.5, 0}, {"-3+5", 2, 0},  {"+3", 3, 0},
        {".5+1", 1.5, 0},     {"1,5E3", 1500, 0}, {"2+", 2, 0},     {"2*", 0, 0},    {"", 0, 0},
        {"   ", 0, 0},
    });
}

TEST_F(FormulaTest, Percentages)
{
    // A percentage applies to the running left value: 200+10%+5% is 220 then 220*1.05 = 231; a
    // percentage with nothing before it is error 10.
    ExpectCases({
        {"100+10%", 110, 0},
        {"100-10%", 90, 0},
        {"50*10%", 5, 0},
        {"200*10%+5", 25, 0},
        {"200+10%+5%", 231, 0},
        {"200-150%", -100, 0},
        // The factor keeps its full precision.
        {"100+12,345%", 112.345, 0},
        {"1000000+0,0001%", 1000001, 0},
        {"10%", 0, 10},
        {"5%", 0, 10},
    });
    SpaceThousandsSeparator = false;
    // The decimal comma of a percentage is never taken for a thousands separator.
    ExpectCases({{"100+12,345%", 112.345, 0}, {"100+10%", 110, 0}});
}

TEST_F(FormulaTest, ConstantsAndFunctions)
{
    // A function name takes the number after it without parentheses, and names nest as in
    // SQRTSQRT16 = 2. FATT3,9 cuts to 3! = 6, ARR takes 2,5 to 2 and 3,5 to 4, and TRN gives
    // different results with and without parentheses.
    ExpectCases({
        {"PI", 3.1415926536, 0},
        {"pi*2", 6.2831853072, 0},
        {"SSIN30", 0.5, 0},
        {"SCOS60", 0.5, 0},
        {"SIN(PI/6)", 0.5, 0},
        {"COS0", 1, 0},
        {"ARCTAN1", std::numbers::pi / 4, 0},
        {"LOG1000", 3, 0},
        {"LN(ESP2)", 2, 0},
        {"exp(0)", 1, 0},
        {"FATT5", 120, 0},
        {"FATT3,9", 6, 0},
        {"FATT0", 1, 0},
        {"ARR2,5", 2, 0},
        {"ARR3,5", 4, 0},
        {"ARS2,1", 3, 0},
        {"ARS2", 2, 0},
        {"TRN(-2,7)", -2, 0},
        {"TRN-2,7", -2.7, 0},
        {"DCM3,25", 0.25, 0},
        {"UZ2", 1, 0},
        {"UZ(-1)", 0, 0},
        {"POS(-3)", 0, 0},
        {"POS3", 3, 0},
        {"ABS(3-5)", 2, 0},
        {"SQRT2", std::sqrt(2.0), 0},
        {"SQRT(16)", 4, 0},
        {"SQR3", 9, 0},
        {"SQRTSQRT16", 2, 0},
    });
}

TEST_F(FormulaTest, Euro)
{
    // The rate is 1936,27, so 2*EURO is 3872.54, and "1€" reads the rate's digits right after the
    // 1, giving 11936.27.
    ExpectCases({{"2*EURO", 3872.54, 0}, {"2*euro", 3872.54, 0}, {"1€", 11936.27, 0}, {"€", 1936.27, 0}});
    SpaceThousandsSeparator = false;
    ExpectCases({{"2*EURO", 3872.54, 0}, {"1€", 11936.27, 0}});
    EXPECT_EQ(ReplaceEuroByRate("100*euro"), "100*1.936,27");
    SpaceThousandsSeparator = true;
    EXPECT_EQ(ReplaceEuroByRate(QString::fromUtf8("€+€ Euro")), QString::fromUtf8("1 936,27+€ 1 936,27"));
}

TEST_F(FormulaTest, Errors)
{
    // A second closing bracket gives 4 when it ends the text but 2 when more follows it.
    ExpectCases({
        {"()", 0, 1},
        {"(1))+(2", 0, 2},
        {"((1)", 0, 3},
        {"(1))", 0, 4},
        {"2#3", 0, 5},
        {"2;3", 0, 5},
        {"1.2.3", 0, 6},
        {"1/0", 0, 8},
        {"1/0+2", 0, 8},
        {"2(3)", 0, 10},
        {"ABC", 0, 10},
        {"2ESP1", 0, 10}, // error 6 for "2ES", then 10 for what is left
    });
    // With the dot separator a number may hold thousands separators.
    SpaceThousandsSeparator = false;
    ExpectCases({{"1.234.567", 1234567, 0}, {"1.234,5+1", 1235.5, 0}});
    SpaceThousandsSeparator = true;
    // With the space separator the dots are not grouping, yet 1.234.567 reads as 1234.567 while
    // 1.2.3 is error 6.
    ExpectCases({{"1.234.567", 1234.567, 0}});
}

TEST_F(FormulaTest, ValuesOutsideTheRealNumbersAreErrors)
{
    // Unary minus binds before the power, so -2^2 fails like (-2)^2. 0^0 fails while 0^2 is 0, and
    // FATT170 is the largest factorial accepted.
    ExpectCases({
        {"-2^2", 0, 10},
        {"(-2)^2", 0, 10},
        {"0^0", 0, 10},
        {"LN0", 0, 10},
        {"LOG(-1)", 0, 10},
        {"SQRT(-1)", 0, 10},
        {"FATT200", 0, 10},
        {"FATT1E300", 0, 10},
        {"ESP1000", 0, 10},
        {"1E308*10", 0, 10},
        {"0^2", 0, 0},
        {"FATT170", std::tgamma(171.0), 0},
    });
}

TEST_F(FormulaTest, DeepNestingEndsInAnErrorNotACrash)
{
    // 100000 nested brackets must end in error 10 with the evaluator idle again.
    const int depth = 100000;
    const QString text = QString(depth, QLatin1Char('(')) + "1" + QString(depth, QLatin1Char(')'));
    int position = 0;
    ExpressionError error = 0;
    EXPECT_EQ(EvaluateExpression(text, position, error), 0);
    EXPECT_EQ(error, 10);
    EXPECT_TRUE(EvaluatorIdle);
}

TEST_F(FormulaTest, PositionIsWhereTheParserStopped)
{
    struct PositionCase
    {
        const char* text;
        int position;
    };
    // After "2+3" the position is 4, one past the last character; an error stops it where parsing
    // stopped.
    for (const PositionCase& c : {PositionCase{"2+3", 4}, PositionCase{"2(3)", 2}, PositionCase{"()", 0},
                                  PositionCase{"2#3", 0}, PositionCase{"", 0}}) {
        int position = -1;
        ExpressionError error = 0;
        EvaluateExpression(c.text, position, error);
        EXPECT_EQ(position, c.position) << c.text;
    }
}

TEST_F(FormulaTest, ErrorTexts)
{
    struct TextCase
    {
        ExpressionError code;
        const char* text;
    };
    for (const TextCase& c : {TextCase{1, "coppia di parentesi nulla \"()\""}, TextCase{2, " \")\" inattesa"},
                              TextCase{3, "manca \")\""}, TextCase{4, "manca \"(\""},
                              TextCase{5, "carattere non riconosciuto"}, TextCase{6, "valore numerico non corretto"},
                              TextCase{8, "divisione per 0"}, TextCase{10, "nell'espressione"}}) {
        QString text = "x";
        ExpressionErrorText(c.code, text);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.code;
    }
    // Codes 0, 7, 9 and 11 have no text, so the string is left as it was.
    for (const ExpressionError code : {0, 7, 9, 11}) {
        QString text = "unchanged";
        ExpressionErrorText(code, text);
        EXPECT_EQ(text, "unchanged") << code;
    }
}

} // namespace
