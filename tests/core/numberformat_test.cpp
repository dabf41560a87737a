/*
 * Tests the number formatting and parsing routines: FormatNumber by format code, rounding, parsing
 * typed text, the wrappers that report bad input through DialogHook messages, and small text and
 * arithmetic helpers. The globals SpaceThousandsSeparator, AllowExpressions, EvaluatorIdle and
 * HoursCode steer these routines, so the fixture restores them before and after every test. Most
 * tests loop over a table of cases and stream the code and input, so a failure names its row.
 * Numbers are written with a decimal comma and, by default, spaces between thousands.
 */
#include "core/numberformat.h"

#include "platform/dialoghook.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>

namespace {

// Every test starts from the program's defaults and leaves them so.
class NumberFormatTest : public testing::Test
{
protected:
    void SetUp() override { Restore(); }
    // Restoring after the test too keeps a test that fails midway from leaving its settings to the
    // next one.
    void TearDown() override { Restore(); }
    static void Restore()
    {
        SpaceThousandsSeparator = true;
        AllowExpressions = false;
        EvaluatorIdle = true;
        // With HoursCode at 10, FormatHours writes decimals and leaves zero blank, as the last
        // test shows.
        HoursCode = 10;
    }
};

// One row: format code, the blank-if-zero flag, the input and the exact expected text.
struct FormatCase
{
    FormatCode code;
    bool blankIfZero;
    double x;
    const char* expected;
};

TEST_F(NumberFormatTest, FormatNumberWritesByCode)
{
    // Some rules the rows pin: code 12 always writes two decimals (1.999 gives "2,00", 0 gives
    // "0,00"), while code 10 drops them for a whole result (3.001 gives "3"). Codes 1 to 4 round
    // to units, tens, hundreds and thousands (1250 with code 3 gives "1 300"), and a negative code
    // rounds to that step (12 with -5 gives "10"). Code 20 writes hours and minutes, with 9.999
    // carrying over to "10:00".
    const FormatCase cases[] = {
        {12, false, 1.999, "2,00"},
        {12, false, 2.994, "2,99"},
        {11, false, 2.5, "2,5"},
        {10, false, 2.5, "2,50"},
        {10, false, 3.001, "3"},
        {10, false, 0, "0"},
        {12, false, 0, "0,00"},
        {14, false, 1.2, "1,2"},
        {13, false, 1.2345, "1,235"},
        {15, false, 1, "1,000"},
        {18, false, 1, "1,0000"},
        {17, false, 1.23456, "1,2346"},
        {21, false, 1, "1"},
        {21, false, 1.25, "1,3"},
        {22, false, 1, "1,0"},
        {23, false, 1.2, "1,20"},
        {23, false, 5, "5,00"},
        {23, false, 1.2345, "1,235"},
        {24, false, 1.5, "1,50"},
        {25, false, 0.1234565, "0,123457"},
        {26, false, 0.5, "0,5"},
        {27, false, 1, "1,000000"},
        {28, false, 1.5, "1,50"},
        {0, false, 1234567, "1234567"},
        {1, false, 1234567, "1 234 567"},
        {1, false, 2.5, "3"},
        {3, false, 1250, "1 300"},
        {4, false, 1499, "1 000"},
        {5, false, 2.5, "3"},
        {30, false, 1234.4, "1 234"},
        {12, false, 1234567.891, "1 234 567,89"},
        {20, false, 1.5, "01:30"},
        {20, false, 9.999, "10:00"},
        {20, false, 0.25, "00:15"},
        {20, false, 1234.25, "1 234:15"},
        {20, false, -1.5, "-01:30"},
        {1, false, -0.3, "0"},
        {12, false, -0.001, "-0,00"},
        {12, false, -1234.5, "-1 234,50"},
        {1, true, 0.3, ""},
        {12, true, 0.00004, ""},
        {12, true, 0.001, "0,00"},
        {2, false, -15, "-20"},
        {-5, false, 12, "10"},
        {-1000, false, 1499, "1 000"},
    };
    // A negative input rounded to zero loses its sign with code 1 (-0.3 gives "0") but keeps it
    // with code 12 (-0.001 gives "-0,00"). Blanking is not the same as rounding to zero: 0.001
    // with code 12 still writes "0,00".
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatNumber(c.code, c.blankIfZero, c.x), QString::fromUtf8(c.expected))
            << "code " << c.code << " x " << c.x;
}

TEST_F(NumberFormatTest, FormatNumberUsesTheDotSeparatorWhenSet)
{
    // The dot takes the place of the space between thousands, the decimal comma and the hours
    // colon stay, and code 0 writes no separators either way.
    SpaceThousandsSeparator = false;
    EXPECT_EQ(FormatNumber(1, false, 1234567), "1.234.567");
    EXPECT_EQ(FormatNumber(0, false, 1234567), "1234567");
    EXPECT_EQ(FormatNumber(12, false, 1234.5), "1.234,50");
    EXPECT_EQ(FormatNumber(20, false, 1234.25), "1.234:15");
}

TEST_F(NumberFormatTest, SeparatorsGiveWayAtTwentyFourCharacters)
{
    struct Case
    {
        FormatCode code;
        double x;
        const char* expected;
    };
    // Character counts of the rows: 23 and 24 characters keep their separators, the 25 that 1e18
    // with code 1 or 1e16 with code 12 would need drops them, while the four-decimal rows keep
    // theirs at 32 and 34.
    const Case cases[] = {
        // 18 digits keep their separators (23 characters), 19 lose them all.
        {1, 1e17, "100 000 000 000 000 000"},
        {1, 1e18, "1000000000000000000"},
        // Two decimals: separators up to 16 whole digits, none from 17.
        {12, 1e15, "1 000 000 000 000 000,00"},
        {12, 1e16, "10000000000000000,00"},
        // Four decimals never meet exactly 24 characters.
        {18, 1e20, "100 000 000 000 000 000 000,0000"},
        {18, 1e21, "1 000 000 000 000 000 000 000,0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.code, false, c.x), c.expected) << "code " << c.code << " x " << c.x;
}

TEST_F(NumberFormatTest, FormatNumberNeverHangsOnNonFiniteValues)
{
    // A value that is no number must neither loop for ever nor read back as one.
    for (const double x : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()}) {
        // The text written for infinity or NaN must be rejected by ParseNumber rather than read as
        // some value.
        const QString text = FormatNumber(12, false, x);
        double back = 0;
        EXPECT_FALSE(ParseNumber(text, back, 12)) << text.toStdString();
    }
    // 1e300 has 301 digits and the text is exactly that long, so at this size no separators are
    // written.
    EXPECT_EQ(FormatNumber(1, false, 1e300).size(), 301);
    // The largest real with four decimals keeps all its 309 digits and its separators.
    const QString largest = FormatNumber(18, false, std::numeric_limits<double>::max());
    EXPECT_TRUE(largest.endsWith(",0000"));
    // 309 digits form 102 groups after the first, hence 102 spaces, plus five characters for
    // ",0000": 416 in all.
    EXPECT_EQ(largest.count(QLatin1Char(' ')), 102);
    EXPECT_EQ(largest.size(), 309 + 102 + 5);
}

TEST_F(NumberFormatTest, RoundHalfUpNudgesHalvesUpward)
{
    struct Case
    {
        double x;
        double expected;
    };
    // Halves go towards plus infinity: 2.5 gives 3 but -2.5 gives -2 and -1.5 gives -1. 0.499995
    // already counts as a half and gives 1, while 0.49999 gives 0.
    const Case cases[] = {
        {2.5, 3},   {-2.5, -2}, {0.499995, 1}, {0.49999, 0},         {1.4999, 1},      {-1.5, -1},
        {-1.6, -2}, {3.5, 4},   {0, 0},        {3e9 + 0.6, 3e9 + 1}, {3e9 + 0.5, 3e9}, {-3e9 - 0.6, -3e9 - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundHalfUp(c.x), c.expected) << c.x;
}

TEST_F(NumberFormatTest, RoundByFormatCodeFollowsTheTable)
{
    struct Case
    {
        FormatCode code;
        double x;
        double expected;
    };
    // Code 2 rounds to tens with halves up (15 gives 20, -15 gives -10), code -5 to multiples of
    // five, and codes 7, 19 and 29 leave the value unchanged.
    const Case cases[] = {
        {0, 2.5, 3},           {1, -2.5, -2},          {2, -15, -10},
        {2, 15, 20},           {3, 150, 200},          {4, -1500, -1000},
        {-5, 13, 15},          {-5, 12, 10},           {12, 2.675, 2.68}, // 267.49999999999997 before the nudge
        {10, 1.005, 1.01},     {20, 1.005, 1.01},      {21, 0.25, 0.3},
        {16, 1.23455, 1.2346}, {24, 1.23455, 1.2346},  {25, 0.0000005, 0.000001},
        {7, 1.23456, 1.23456}, {19, 1.23456, 1.23456}, {29, 1.23456, 1.23456},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundByFormatCode(c.code, c.x), c.expected) << "code " << c.code << " x " << c.x;
    // INT_MIN as a step means multiples of 2147483648: 1e10 is about 4.66 of them, so the result
    // is 5 of them.
    EXPECT_EQ(RoundByFormatCode(INT_MIN, 1e10), 5 * 2147483648.0);

    double x = 2.675;
    QString text;
    // x is rounded in place and text written from it, so both hold 2.68.
    RoundAndFormatNumber(x, 12, false, text);
    EXPECT_DOUBLE_EQ(x, 2.68);
    EXPECT_EQ(text, "2,68");
}

// spaceSeparator sets the global for that row alone; value is only compared when the parse
// succeeds.
struct ParseCase
{
    const char* text;
    FormatCode code;
    bool spaceSeparator;
    bool ok;
    double value;
};

TEST_F(NumberFormatTest, ParseNumberReadsTypedNumbers)
{
    // Empty or blank text reads as 0 and succeeds. Each trailing "+" multiplies by 1000 ("5++"
    // gives 5000000). The result is rounded by the code, so "1234,5" with code 0 gives 1235. More
    // than seven decimals, a second comma or groups of separators of the wrong size fail.
    const ParseCase cases[] = {
        {"", 12, true, true, 0},
        {"   ", 12, true, true, 0},
        {" 12 ", 12, true, true, 12},
        {"\t12\n", 12, true, true, 12},
        {"-1.234,56", 12, false, true, -1234.56},
        {"-1 234,56", 12, true, true, -1234.56},
        {"1 234 567,5", 12, true, true, 1234567.5},
        {"1234567", 1, true, true, 1234567},
        {"12+", 0, true, true, 12000},
        {"5++", 0, true, true, 5000000},
        {"1,5+", 17, true, true, 1.5},
        {"1:30", 20, true, true, 1.5},
        {"1:5", 20, true, true, 1.8},
        {"2,675", 12, true, true, 2.68},
        {"1234,5", 0, true, true, 1235},
        {"13", -5, true, true, 15},
        {",5", 12, true, true, 0.5},
        {"1,1234567", 26, true, true, 1.123457},
        {"1 23", 0, true, false, 0},
        {"1  234", 0, true, false, 0},
        {"1,12345678", 26, true, false, 0},
        {"1,2,3", 12, true, false, 0},
        {"abc", 12, true, false, 0},
        {"12a", 12, true, false, 0},
        {"1,5a", 12, true, false, 0},
        {"3*2", 12, true, false, 0},
        // The dot as thousands separator.
        {".5", 17, false, true, 0.5},
        {"0.5", 17, false, true, 0.5},
        {"1.5", 17, false, true, 1.5},
        {"12.50", 17, false, true, 12.5},
        {"1.500", 17, false, true, 1500},
        {"1.234.567", 17, false, true, 1234567},
        {"1.234,5", 17, false, true, 1234.5},
        // The space as thousands separator: a "." with 1 to 7 digits after it is a decimal point.
        {"1.500", 17, true, true, 1.5},
        {"1.234", 17, true, true, 1.234},
        {".123", 17, true, true, 0.123},
        {"1.234.567", 17, true, true, 1234.567},
    };
    for (const ParseCase& c : cases) {
        SpaceThousandsSeparator = c.spaceSeparator;
        // A start value of -99 makes a value left behind by a failed parse easy to tell apart.
        double x = -99;
        const bool ok = ParseNumber(QString::fromUtf8(c.text), x, c.code);
        EXPECT_EQ(ok, c.ok) << "'" << c.text << "' code " << c.code;
        if (ok && c.ok) {
            EXPECT_DOUBLE_EQ(x, c.value) << "'" << c.text << "' code " << c.code;
        }
    }
}

TEST_F(NumberFormatTest, ParseNumberEvaluatesFormulasOnlyWhenAllowed)
{
    double x = 0;
    EXPECT_FALSE(ParseNumber("3*2", x, 12));
    AllowExpressions = true;
    ASSERT_TRUE(ParseNumber("3*2", x, 12));
    EXPECT_EQ(x, 6);
    // The value of a formula is not rounded by the code.
    ASSERT_TRUE(ParseNumber("1/3", x, 12));
    EXPECT_DOUBLE_EQ(x, 1.0 / 3);
    // Even with expressions allowed, "2(3)" is rejected.
    EXPECT_FALSE(ParseNumber("2(3)", x, 12));
    // A parse made from inside the evaluator never evaluates again.
    EvaluatorIdle = false;
    EXPECT_FALSE(ParseNumber("3*2", x, 12));
}

TEST_F(NumberFormatTest, WrittenNumbersReadBackToTheirRoundedValue)
{
    // The fixed seed makes the 56000 random values the same on every run.
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> magnitude(-8, 9);
    for (const bool space : {true, false}) {
        SpaceThousandsSeparator = space;
        for (const FormatCode code : {0, 1, 10, 11, 12, 13, 15, 17, 18, 21, 22, 23, 24, 27}) {
            for (int i = 0; i < 2000; ++i) {
                // Magnitudes span 10^-8 to 10^9, and odd turns flip the sign so negative texts are
                // read back too.
                const double v = (i % 2 ? -1 : 1) * std::pow(10.0, magnitude(random));
                const double rounded = RoundByFormatCode(code, v);
                const QString text = FormatNumber(code, false, rounded);
                double back = 0;
                // ASSERT stops at the first bad round trip instead of reporting thousands of
                // failures.
                ASSERT_TRUE(ParseNumber(text, back, code)) << text.toStdString();
                ASSERT_DOUBLE_EQ(back, rounded) << "code " << code << " text " << text.toStdString();
            }
        }
    }
}

TEST_F(NumberFormatTest, IntegerParsing)
{
    bool failed = false;
    // Integers are read as numbers and rounded, so "2,5" gives 3 and the space separator is
    // accepted.
    EXPECT_EQ(ParseInteger("2,5", failed), 3);
    EXPECT_EQ(ParseInteger("1 234", failed), 1234);
    EXPECT_FALSE(failed);
    EXPECT_EQ(ParseInteger("x", failed), 0);
    EXPECT_TRUE(failed);
    // The flag collects: a later good parse never clears it.
    EXPECT_EQ(ParseInteger("7", failed), 7);
    EXPECT_TRUE(failed);

    EXPECT_EQ(ParseIntegerOrZero("x"), 0);
    // The magnitude is rounded, then the sign put back.
    EXPECT_EQ(TextToRoundedInt("-3,5"), -4);
    // Out of the range of an integer: the nearest integer that exists.
    EXPECT_EQ(ParseIntegerOrZero("99999999999"), INT_MAX);
    EXPECT_EQ(ParseIntegerOrZero("-99999999999"), INT_MIN);
    EXPECT_TRUE(DialogHook::Messages().isEmpty());

    // These three calls together record exactly one message, with caption "Errore".
    EXPECT_EQ(ParseIntegerOrWarn("12x"), 0);
    EXPECT_EQ(ParseIntChecked("4,4", true), 4);
    EXPECT_EQ(ParseIntChecked("x", false), 0);
    ASSERT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_EQ(DialogHook::Messages().at(0).caption, "Errore");
    EXPECT_EQ(DialogHook::Messages().at(0).text, "Errore: Valore numerico errato");
}

TEST_F(NumberFormatTest, RealWrappersAndTheirMessages)
{
    bool failed = false;
    EXPECT_DOUBLE_EQ(ParseReal("2,5", 12, failed), 2.5);
    EXPECT_FALSE(failed);
    EXPECT_EQ(ParseReal("x", 12, failed), 0);
    EXPECT_TRUE(failed);
    EXPECT_EQ(ParseRealOrZero("x", 12), 0);
    double value = 5;
    EXPECT_FALSE(TryParseReal("x", 12, value));
    // TryParseReal sets the value to 0 on failure, replacing the 5 it held.
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(TryParseReal("1,25", 12, value));
    EXPECT_DOUBLE_EQ(value, 1.25);
    // With false, ParseRealChecked reports nothing; with true, below, it adds the second message.
    EXPECT_EQ(ParseRealChecked("x", 12, false), 0);
    EXPECT_TRUE(DialogHook::Messages().isEmpty());

    EXPECT_EQ(ParseRealOrWarn("x", 12), 0);
    EXPECT_EQ(ParseRealChecked("y", 12, true), 0);
    EXPECT_EQ(DialogHook::MessageTexts(),
              QStringList({"Errore: Valore numerico errato", "Errore: dati numerici errati"}));
}

TEST_F(NumberFormatTest, ParseRealOrScientificReadsStoredReals)
{
    struct Case
    {
        const char* text;
        bool failed;
        double value;
    };
    // Dotted reals with an exponent are read as they stand, comma text is rounded to four decimals
    // ("1,23456" gives 1.2346), and a bare "1E5" fails.
    const Case cases[] = {
        {"1.2345678901E-05", false, 1.2345678901E-05},
        {"12345678901E2", false, 12345678901E2},
        {"12,5", false, 12.5},
        {"1,23456", false, 1.2346},
        {"", false, 0},
        {"1E5", true, 0},
        {"1.23456789,1E5", true, 0},
    };
    for (const Case& c : cases) {
        bool failed = false;
        EXPECT_DOUBLE_EQ(ParseRealOrScientific(c.text, failed), c.value) << c.text;
        EXPECT_EQ(failed, c.failed) << c.text;
    }
}

TEST_F(NumberFormatTest, TextArithmeticCollectsFailures)
{
    bool failed = false;
    QString result;
    AddNumberTexts("1,5", "2", 12, failed, result);
    EXPECT_EQ(result, "3,50");
    // A zero sum writes blank text.
    AddNumberTexts("0", "", 12, failed, result);
    EXPECT_EQ(result, "");
    EXPECT_FALSE(failed);
    // The unreadable "x" counts as 0, so the sum is 2, and the failure flag is set.
    AddNumberTexts("x", "2", 12, failed, result);
    EXPECT_EQ(result, "2,00");
    EXPECT_TRUE(failed);

    failed = false;
    AddToNumberText("1,5", 12, failed, result, 1);
    EXPECT_EQ(result, "2,50");
    // Unlike AddNumberTexts, a zero result here still writes "0,00".
    AddToNumberText("", 12, failed, result, 0);
    EXPECT_EQ(result, "0,00");
    EXPECT_FALSE(failed);
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
}

TEST_F(NumberFormatTest, ReformattingKeepsWhatTheUserTypedWhenItIsNoNumber)
{
    QString result;
    ReformatNumberText("1234,5", 12, false, result);
    EXPECT_EQ(result, "1 234,50");
    ReformatNumberText("0", 12, true, result);
    EXPECT_EQ(result, "");
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
    // Text that is no number is kept exactly as typed.
    ReformatNumberText("12x", 12, false, result);
    EXPECT_EQ(result, "12x");

    ReformatNumberTextOrWarn("0", 12, result);
    EXPECT_EQ(result, "");
    ReformatNumberTextOrWarn("2,5", 12, result);
    EXPECT_EQ(result, "2,50");
    ReformatNumberTextOrWarn("x1", 12, result);
    EXPECT_EQ(result, "x1");
    // Across the whole test exactly these two messages are recorded, in this order.
    EXPECT_EQ(DialogHook::MessageTexts(),
              QStringList({"Errore: dati numerici errati", "Errore: Numero \"x1\" errato"}));
}

TEST_F(NumberFormatTest, ShowNumericDataErrorReportsOncePerOperation)
{
    ShowNumericDataError(false, "nella riga attiva");
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
    // The detail follows a colon, and an empty detail leaves just the base text.
    ShowNumericDataError(true, "nella riga attiva");
    ShowNumericDataError(true, "");
    EXPECT_EQ(DialogHook::MessageTexts(),
              QStringList({"Errore: Dati numerici errati: nella riga attiva", "Errore: Dati numerici errati"}));
    EXPECT_EQ(DialogHook::Messages().at(0).caption, "Errore");
}

TEST_F(NumberFormatTest, SmallTextHelpers)
{
    struct IntCase
    {
        int n;
        const char* expected;
    };
    // Negatives become "00" and numbers of more than two digits are written unchanged.
    for (const IntCase& c : {IntCase{7, "07"}, IntCase{0, "00"}, IntCase{-3, "00"}, IntCase{123, "123"},
                             IntCase{10, "10"}, IntCase{12345, "12345"}})
        EXPECT_EQ(TwoDigitText(c.n), c.expected) << c.n;
    // Unlike TwoDigitText, a negative keeps its sign, and thousands get separators.
    for (const IntCase& c :
         {IntCase{0, "00"}, IntCase{9, "09"}, IntCase{10, "10"}, IntCase{-3, "-3"}, IntCase{1234, "1 234"}})
        EXPECT_EQ(FormatIntegerTwoDigits(c.n), c.expected) << c.n;
    EXPECT_EQ(FormatInteger(0), "0");
    EXPECT_EQ(FormatInteger(-1234567), "-1 234 567");
    EXPECT_EQ(FormatIntegerBlankIfZero(0), "");
    EXPECT_EQ(FormatIntegerBlankIfZero(5), "5");

    struct PadCase
    {
        const char* text;
        int width;
        const char* expected;
    };
    // Longer text keeps its leading characters up to the width, width 0 gives empty text, and
    // width 40 gives fewer than 40 characters.
    for (const PadCase& c : {PadCase{"123", 5, "00123"}, PadCase{"123456", 4, "1234"}, PadCase{"", 2, "00"},
                             PadCase{"1", 40, "0000000000000000000000000000001"}, PadCase{"12", 0, ""}})
        EXPECT_EQ(PadWithZeros(c.text, c.width), c.expected) << c.text << " " << c.width;

    EXPECT_EQ(StripTrailingZeros("1,500"), "1,5");
    // All zeros shrink to a single "0" rather than to empty text.
    EXPECT_EQ(StripTrailingZeros("000"), "0");
    EXPECT_EQ(StripTrailingZerosKeepTwo(",500"), ",50");
    EXPECT_EQ(StripTrailingZerosKeepTwo(",000"), ",00");
    EXPECT_EQ(StripTrailingZerosKeepTwo(",125"), ",125");
    // The tab and the euro sign are dropped, while "~" and U+0080 stay.
    EXPECT_EQ(KeepPlainChars(QString::fromUtf8("a\tb\u20ACc~\u0080")), QString::fromUtf8("abc~\u0080"));
    EXPECT_EQ(RemoveDots("1.234.5"), "12345");

    SpaceThousandsSeparator = false;
    EXPECT_EQ(NormalizeDecimalPoint("12.5"), "12,5");
    EXPECT_EQ(NormalizeDecimalPoint("0.5"), "0,5");
    // With the dot separator, a dot followed by three digits is read as a thousands separator and
    // removed.
    EXPECT_EQ(NormalizeDecimalPoint("1.500"), "1500");
    EXPECT_EQ(NormalizeDecimalPoint("1.234,5"), "1234,5");
    SpaceThousandsSeparator = true;
    // With the space separator the same text is left untouched.
    EXPECT_EQ(NormalizeDecimalPoint("1.500"), "1.500");
}

TEST_F(NumberFormatTest, SmallArithmetic)
{
    EXPECT_EQ(SafeDivide(1, 0), 0);
    EXPECT_EQ(SafeDivide(1, 4), 0.25);
    // Integer division truncates towards zero (7 / -2 gives -3), and INT_MIN / -1 gives INT_MAX
    // instead of overflowing.
    EXPECT_EQ(SafeIntDivide(7, -2), -3);
    EXPECT_EQ(SafeIntDivide(7, 0), 0);
    EXPECT_EQ(SafeIntDivide(INT_MIN, -1), INT_MAX);
    // 0.00005 either side of zero counts as zero, 0.00006 does not.
    EXPECT_TRUE(IsZero(0.00005));
    EXPECT_TRUE(IsZero(-0.00005));
    EXPECT_FALSE(IsZero(0.00006));
    EXPECT_TRUE(IsNonZero(-0.00006));
    EXPECT_DOUBLE_EQ(FractionalPart(3.25), 0.25);
    EXPECT_DOUBLE_EQ(FractionalPart(-3.25), -0.25);
    // A value this close to a whole number has no fractional part.
    EXPECT_EQ(FractionalPart(2.99999999), 0);
    EXPECT_EQ(PowerOfTen(0), 1);
    EXPECT_EQ(PowerOfTen(3), 1000);
    // A negative exponent gives 1.
    EXPECT_EQ(PowerOfTen(-2), 1);
}

TEST_F(NumberFormatTest, FormatHoursUsesTheHoursSetting)
{
    EXPECT_EQ(FormatHours(1.5), "1,50");
    EXPECT_EQ(FormatHours(0), "");
    HoursCode = FormatHoursMinutes;
    EXPECT_EQ(FormatHours(1.5), "01:30");
    // 0.7 hours is 42 minutes, so 7.7 writes "07:42".
    EXPECT_EQ(FormatHours(7.7), "07:42");
}

} // namespace
