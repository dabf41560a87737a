/*
 * Tests the global helpers for category codes, packed dates and date texts, text shaping, numbers
 * and mask flags, price and currency texts, colours, column layout and captions, and the question
 * asked before a long sort. The fixture sets an Italian date locale and a fixed system date, then
 * calls DetectDateOrder before StoreToday, so weekday names, date order and "today" are the same
 * on every run. TearDown resets the global chart colour index, price column, column layout and
 * fixed date that some of the tests change.
 */
#include "core/globalhelpers.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/texthelpers.h"
#include "platform/dialoghook.h"

#include <gtest/gtest.h>

namespace {

class GlobalHelpersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetDateLocale(QLocale(QLocale::Italian, QLocale::Italy));
        SetFixedSystemDate(QDate(2013, 3, 22));
        DetectDateOrder();
        StoreToday();
        // With four-digit years set, texts such as PadDateText always give the full year.
        FourDigitYears = true;
    }
    void TearDown() override
    {
        SetFixedSystemDate(QDate());
        ChartColourIndex = 0;
        PriceColumnIndex = 0;
        BeginColumnLayout(100);
    }
};

TEST_F(GlobalHelpersTest, CategoryCodes)
{
    // Each level takes three decimal digits: works body 2, category 15 and sub-category 7 give
    // 2*1000000 + 15*1000 + 7 = 2015007.
    const int code = PackCategoryCode(2, 15, 7);
    EXPECT_EQ(code, 2015007);
    EXPECT_EQ(WorksBodyOf(code), 2);
    EXPECT_EQ(CategoryOf(code), 15);
    EXPECT_EQ(SubCategoryOf(code), 7);
    // Level 1 gives the category, level 2 the sub-category, and any other level, such as 0 or 5,
    // gives the works body.
    EXPECT_EQ(CategoryLevelOf(1, code), 15);
    EXPECT_EQ(CategoryLevelOf(2, code), 7);
    EXPECT_EQ(CategoryLevelOf(5, code), 2);
    EXPECT_EQ(CategoryLevelOf(0, code), 2);
    // Levels beyond their three digits stay within them instead of overflowing the code.
    EXPECT_EQ(PackCategoryCode(999999999, 999999999, 999999999), 999999999);
    // Each level is clamped to 0..999 before packing: -5 becomes 0 and 1000 becomes 999, so the
    // result is 0*1000000 + 999*1000 + 3 = 999003.
    EXPECT_EQ(PackCategoryCode(-5, 1000, 3), 999003);
}

TEST_F(GlobalHelpersTest, DateTexts)
{
    const int from = PackDate(30, 1, 2013);
    // CountDaysUntil counts both ends: four days across a month end, limited by the cap in the
    // third argument, 0 when the end comes before the start and 1 for a single day.
    EXPECT_EQ(CountDaysUntil(from, PackDate(2, 2, 2013), 100), 4);
    EXPECT_EQ(CountDaysUntil(from, PackDate(2, 2, 2013), 2), 2);
    EXPECT_EQ(CountDaysUntil(PackDate(2, 2, 2013), from, 100), 0);
    EXPECT_EQ(CountDaysUntil(from, from, 100), 1);

    EXPECT_EQ(FormatDateWithWeekday(22, 3, 2013), QStringLiteral("Ven 22/03/2013"));
    // A zero day and month give an empty text here, while FormatDateOrDefault puts a default date
    // in their place.
    EXPECT_EQ(FormatDateWithWeekday(0, 0, 2013), QString());
    EXPECT_EQ(FormatDateOrDefault(0, 0, 0), QStringLiteral("01/01/2001"));
    EXPECT_EQ(FormatDateOrDefault(5, 3, 2013), QStringLiteral("05/03/2013"));
    // An empty text gives 1000000 from ParsePackedDate but 0 from DateTextToPackedDate, so the two
    // functions cannot be swapped for each other.
    EXPECT_EQ(ParsePackedDate(QString()), 1000000);
    EXPECT_EQ(DateTextToPackedDate(QString()), 0);
    EXPECT_EQ(ParsePackedDate(QStringLiteral("15/3/13")), PackDate(15, 3, 2013));
    EXPECT_EQ(PackedDateText(PackDate(15, 3, 2013)), QStringLiteral("15/03/2013"));
    EXPECT_EQ(PackedDateWithWeekday(PackDate(22, 3, 2013)), QStringLiteral("Ven 22/03/2013"));
    int d = 9, m = 9, y = 9;
    // A negative packed date sets day, month and year all to zero, replacing the 9s set above.
    SplitPackedDate(-7, d, m, y);
    EXPECT_EQ(d + m + y, 0);
    EXPECT_EQ(MonthYearCaption(3, 2013), QStringLiteral("Mar 13"));
    // PadDateText turns day/month/short-year into year/month/day with padded parts.
    // ReverseDateText only swaps texts with three numeric parts and returns anything else
    // unchanged.
    EXPECT_EQ(PadDateText(QStringLiteral("15/3/13")), QStringLiteral("2013/03/15"));
    EXPECT_EQ(ReverseDateText(QStringLiteral("2013/03/15")), QStringLiteral("15/03/2013"));
    EXPECT_EQ(ReverseDateText(QStringLiteral("2013/x/15")), QStringLiteral("2013/x/15"));
    EXPECT_EQ(ReverseDateText(QStringLiteral("2013/03")), QStringLiteral("2013/03"));
    // Weekend days come back in capitals between asterisks; weekdays come back in normal case.
    EXPECT_EQ(WeekdayName(23, 3, 2013), QStringLiteral("*SABATO*"));
    EXPECT_EQ(WeekdayName(24, 3, 2013), QStringLiteral("*DOMENICA*"));
    EXPECT_EQ(WeekdayName(25, 3, 2013), QStringLiteral("Lunedi"));
    EXPECT_EQ(WeekdayAbbreviation(25, 3, 2013), QStringLiteral("Lun"));
    // GetToday returns the date saved by StoreToday, and CurrentDateText also uses that saved
    // date. DecodeToday reads the system date again, so only it sees the change made below.
    GetToday(d, m, y);
    EXPECT_EQ(QDate(y, m, d), QDate(2013, 3, 22));
    SetFixedSystemDate(QDate(2014, 1, 2));
    DecodeToday(d, m, y);
    EXPECT_EQ(QDate(y, m, d), QDate(2014, 1, 2));
    EXPECT_EQ(CurrentDateText(), QStringLiteral("22/03/2013"));
    EXPECT_EQ(CurrentDatePrefix(), QStringLiteral("[22/03/2013] "));
}

TEST_F(GlobalHelpersTest, TextShaping)
{
    EXPECT_EQ(DeleteBlanks(QStringLiteral(" a b  c ")), QStringLiteral("abc"));
    // CountBlanks counts each space, including those at the ends: five here.
    EXPECT_EQ(CountBlanks(QStringLiteral(" a b  c ")), 5);
    // SentenceCase keeps the first letter in capitals and puts every other letter in lower case,
    // accented capitals included.
    EXPECT_EQ(SentenceCase(QStringLiteral("mARIO ROSSI")), QStringLiteral("Mario rossi"));
    EXPECT_EQ(SentenceCase(QString::fromUtf8("ÈCCO")), QString::fromUtf8("Ècco"));
    EXPECT_TRUE(TrimmedTextsEqual(QStringLiteral(" a "), QStringLiteral("a\t")));
    EXPECT_EQ(AppendIfNotBlank(QStringLiteral("a"), QStringLiteral("!")), QStringLiteral("a!"));
    EXPECT_EQ(AppendIfNotBlank(QStringLiteral(" "), QStringLiteral("!")), QString());
    EXPECT_EQ(PrependIfNotBlank(QStringLiteral("- "), QStringLiteral("a")), QStringLiteral("- a"));
    EXPECT_EQ(TextOrDots(QString()), QStringLiteral(" . . . . . . "));
    EXPECT_EQ(ModifiedSuffix(true), QStringLiteral(" [modificato]"));
    EXPECT_EQ(ModifiedSuffix(false), QString());
    EXPECT_EQ(ControlCharsToBlanks(QStringLiteral("a\tb\nc")), QStringLiteral("a b c"));
    EXPECT_EQ(KeepPrintable(QStringLiteral("a\tb\nc")), QStringLiteral("abc"));
    // When the padding is odd, the extra space goes to the right (7 - 2 = 5 gives 2 spaces on the
    // left and 3 on the right); a text longer than the width is cut to the width.
    EXPECT_EQ(CenterText(QStringLiteral("ab"), 6), QStringLiteral("  ab  "));
    EXPECT_EQ(CenterText(QStringLiteral("ab"), 7), QStringLiteral("  ab   "));
    EXPECT_EQ(CenterText(QStringLiteral("abcdefgh"), 4), QStringLiteral("abcd"));
    EXPECT_EQ(CenterText(QStringLiteral("ab"), 3), QStringLiteral("ab"));
    // A code that starts with a digit is padded with zeros on the left so codes sort by number; a
    // code starting with a letter is returned unchanged.
    EXPECT_EQ(SortableCode(QStringLiteral("12.A")), QStringLiteral("0000000000000000000012.A"));
    EXPECT_EQ(SortableCode(QStringLiteral("A12")), QStringLiteral("A12"));
    // CodeKey puts the code in capitals and drops blanks and dots.
    EXPECT_EQ(CodeKey(QStringLiteral("ab. 12.c")), QStringLiteral("AB12C"));
    EXPECT_EQ(KeepWordChars(QString::fromUtf8(" perché, città! ")), QString::fromUtf8("perché città"));
    EXPECT_EQ(TextAfterFirstWord(QStringLiteral("  uno  due tre ")), QStringLiteral("due tre"));
    EXPECT_EQ(TextAfterFirstWord(QStringLiteral("uno")), QString());
    EXPECT_EQ(ReplaceFirst(QStringLiteral("a-b-c"), QStringLiteral("-"), QStringLiteral("+")), QStringLiteral("a+b-c"));
    // Before a vowel the article becomes "l'"; numbers outside 1..30 give an empty text.
    EXPECT_EQ(OrdinalFeminine(1), QStringLiteral("la Prima"));
    EXPECT_EQ(OrdinalFeminine(8), QStringLiteral("l'Ottava"));
    EXPECT_EQ(OrdinalFeminine(17), QStringLiteral("la Diciassettesina"));
    EXPECT_EQ(OrdinalFeminine(30), QStringLiteral("la Trentesima"));
    EXPECT_EQ(OrdinalFeminine(31), QString());
    EXPECT_EQ(OrdinalFeminine(0), QString());

    QString text = QStringLiteral("a|b|c");
    QString head;
    // SplitAtBar moves the text before the first bar into head and keeps the rest after the bar.
    // Without a bar, all of the text goes to head and text ends up empty.
    SplitAtBar(text, head);
    EXPECT_EQ(head, QStringLiteral("a"));
    EXPECT_EQ(text, QStringLiteral("b|c"));
    text = QStringLiteral("abc");
    SplitAtBar(text, head);
    EXPECT_EQ(head, QStringLiteral("abc"));
    EXPECT_EQ(text, QString());
}

TEST_F(GlobalHelpersTest, NumbersAndFlags)
{
    // The tolerance lies between 0.00004 (taken as equal) and 0.0001 (taken as different).
    EXPECT_FALSE(RealsDiffer(1.0, 1.00004));
    EXPECT_TRUE(RealsDiffer(1.0, 1.0001));
    EXPECT_EQ(MaxInt(3, 5), 5);
    EXPECT_EQ(AtLeast(7, 5), 7);
    EXPECT_EQ(MinInt(3, 5), 3);
    // DefaultIfBelow returns the default, 30, only when the value is below the minimum, 1.
    EXPECT_EQ(DefaultIfBelow(0, 1, 30), 30);
    EXPECT_EQ(DefaultIfBelow(4, 1, 30), 4);
    EXPECT_EQ(BoolDigit(true), QStringLiteral("1"));
    // An empty mask counts every flag as set. Otherwise position n (from 0) is set only when it
    // holds 'S'; positions past the end and negative positions count as not set.
    EXPECT_TRUE(IsMaskFlagSet(QString(), 40));
    EXPECT_TRUE(IsMaskFlagSet(QStringLiteral("SNS"), 0));
    EXPECT_FALSE(IsMaskFlagSet(QStringLiteral("SNS"), 1));
    EXPECT_FALSE(IsMaskFlagSet(QStringLiteral("SNS"), 5));
    EXPECT_FALSE(IsMaskFlagSet(QStringLiteral("SNS"), -1));
}

TEST_F(GlobalHelpersTest, PricesOfTheArticle)
{
    // Amounts are written with a space between thousands and a comma before two decimals. The zero
    // second price adds nothing to the text, and the two other prices are joined by " - ".
    EXPECT_EQ(ArticlePricesText(1234.5, 0, 2.25), QStringLiteral("euro  1 234,50 - lire  2,25"));
    PriceColumnIndex = 2;
    // Price column 2 gives the "lire" label; column 3 has no currency label.
    EXPECT_EQ(CurrencyOfPriceInUse(), QStringLiteral("lire  "));
    PriceColumnIndex = 3;
    EXPECT_EQ(CurrencyOfPriceInUse(), QString());
}

TEST_F(GlobalHelpersTest, Colours)
{
    // The colour packs red + green*256 + blue*65536, so (1, 2, 3) is 1 + 512 + 196608 = 197121,
    // and ColourToRgb splits it back.
    EXPECT_EQ(RgbColour(1, 2, 3), 1 + 2 * 256 + 3 * 65536);
    int r = 0, g = 0, b = 0;
    ColourToRgb(RgbColour(10, 20, 30), r, g, b);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 30);
    ChartColourIndex = 0;
    // Starting from index 0, the first call gives green. The loop makes 22 more calls, the 24th
    // call gives red and the 25th gives green again, so the chart colours repeat every 24 calls.
    EXPECT_EQ(NextChartColour(), RgbColour(0, 255, 0));
    for (int i = 2; i < 24; ++i)
        NextChartColour();
    EXPECT_EQ(NextChartColour(), RgbColour(255, 0, 0));
    EXPECT_EQ(NextChartColour(), RgbColour(0, 255, 0));
    // A negative balance gives red; zero and text that is not a number give dark green.
    EXPECT_EQ(BalanceColour(QStringLiteral("0")), RgbColour(0, 128, 0));
    EXPECT_EQ(BalanceColour(QStringLiteral("-1 234,5")), RgbColour(255, 0, 0));
    EXPECT_EQ(BalanceColour(QStringLiteral("abc")), RgbColour(0, 128, 0));
}

TEST_F(GlobalHelpersTest, LayoutAndCaptions)
{
    BeginColumnLayout(1000);
    // Each width is the fraction of the total set by BeginColumnLayout. After 200 and 300 are
    // taken, RemainingColumnWidth gives 496, four less than the 500 left over.
    EXPECT_EQ(TakeColumnWidth(0.2), 200);
    EXPECT_EQ(TakeColumnWidth(0.3), 300);
    EXPECT_EQ(RemainingColumnWidth(), 496);
    BeginColumnLayout(5);
    EXPECT_EQ(TakeColumnWidth(0.5), 2); // 2.5 goes to the even neighbour
    // Each pair is a font size and the row height expected for it; heights go up by 3 at a time,
    // and size 0 gets the largest height, 27.
    const int heights[][2] = {{1, 18}, {9, 18}, {10, 21}, {11, 21}, {12, 24}, {15, 24}, {16, 27}, {0, 27}};
    for (const auto& h : heights)
        EXPECT_EQ(RowHeightForFontSize(h[0]), h[1]) << h[0];
    EXPECT_LE(ScreenWidthCapped(), 1024);
    EXPECT_GT(ScreenWidthCapped(), 0);
    // Up to a width of 720 the short caption is used; from 721 the long one is used.
    EXPECT_EQ(CaptionForWidth(QStringLiteral("Q"), QStringLiteral("Quantità"), 720), QStringLiteral("Q"));
    EXPECT_EQ(CaptionForWidth(QStringLiteral("Q"), QStringLiteral("Quantità"), 721), QStringLiteral("Quantità"));
    // A name longer than the limit is cut so it fits with a dot, "Desc." being five characters; a
    // shorter name is kept whole.
    EXPECT_EQ(SortMenuCaption(QStringLiteral("Descrizione"), 5), QStringLiteral("Ordina x Desc."));
    EXPECT_EQ(SortMenuCaption(QStringLiteral("Cod"), 5), QStringLiteral("Ordina x Cod"));
    EXPECT_EQ(SortByColumnCaption(QStringLiteral("Prezzo")), QStringLiteral("Ordina rispetto alla colonna \"Prezzo\""));
}

TEST_F(GlobalHelpersTest, LongSortAsksFromFifteenHundredRows)
{
    // Below 1500 rows nothing is asked. From 1500 the scripted answer decides: 2 (no) declines the
    // sort and 1 (yes) lets it run, and each question adds one recorded message.
    EXPECT_FALSE(IsLongSortDeclined(1499));
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
    DialogHook::QueueAnswer(2); // no
    EXPECT_TRUE(IsLongSortDeclined(1500));
    DialogHook::QueueAnswer(1); // yes
    EXPECT_FALSE(IsLongSortDeclined(5000));
    ASSERT_EQ(DialogHook::MessageTexts().size(), 2);
    EXPECT_EQ(DialogHook::MessageTexts().first(),
              QString::fromUtf8("L'ordinamento può richiedere alcuni minuti. Continuo ?"));
}

} // namespace
