/*
 * Checks the date text handling and calendar arithmetic of core/dates under a fixed Italian locale
 * and a fixed today, 12 December 2026. Packed dates are day + 35·month + 500·year, and sort keys
 * are day + 31·month + 372·year. Several tests compare the routines that jump over whole runs of
 * days (AddDaysToDate, DaysBetween, AddWorkingDays) with single NextDay/PreviousDay steps. These
 * comparisons cover October 1582, century years and days typed past the end of their month.
 * Warnings are captured by DialogHook and compared by their text.
 */
#include "core/dates.h"

#include "platform/dialoghook.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

namespace {

// Italian short dates, today 12 December 2026, four-digit years.
class DatesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetDateLocale(QLocale(QLocale::Italian, QLocale::Italy));
        SetFixedSystemDate(QDate(2026, 12, 12));
        DetectDateOrder();
        StoreToday();
        FourDigitYears = true;
    }
    void TearDown() override
    {
        SetFixedSystemDate(QDate());
        // TwoDigitYearsKeepOnlyTheLastTwoDigits turns FourDigitYears off, so it is restored here
        // as well.
        FourDigitYears = true;
    }
};

// A typed text and the day, month and year that ParseDate should produce from it.
struct DateCase
{
    const char* text;
    int day, month, year;
};

TEST_F(DatesTest, ParseDateReadsTheTypedForms)
{
    // Missing parts come from today, so "15" gives 15/12/2026 and "15//2013" takes month 12.
    // Two-digit years 31 to 99 become 19xx and 0 to 30 become 20xx. Doubled spaces shift the
    // parts, so "15  01  2013" reads 01 as year 2001. Out-of-range 45/13 passes through unchecked,
    // empty text gives 0/0/2000, and years above 2899 are capped.
    const DateCase cases[] = {
        {"15/3/13", 15, 3, 2013},
        {"15-03-2013", 15, 3, 2013},
        {"15.03.2013", 15, 3, 2013},
        {"15 marzo 2013", 15, 3, 2013},
        {"15", 15, 12, 2026},
        {"7/4/31", 7, 4, 1931},
        {"1/1/99", 1, 1, 1999},
        {"1/1/30", 1, 1, 2030},
        {"Lun 15/03/2013", 15, 3, 2013},
        {"15//2013", 15, 12, 2013},
        {"15  01  2013", 15, 12, 2001},
        {" 22/03/2013 ", 22, 3, 2013},
        {"15 Marzo 2013", 15, 3, 2013},
        {"Mar 15 Marzo 2013", 15, 3, 2013},
        {"45/13/2013", 45, 13, 2013},
        {"", 0, 0, 2000},
        {"1/1/3000", 1, 1, 2899},
    };
    for (const DateCase& c : cases) {
        int d = -1, m = -1, y = -1;
        EXPECT_TRUE(ParseDate(QString::fromUtf8(c.text), d, m, y)) << c.text;
        EXPECT_EQ(d, c.day) << c.text;
        EXPECT_EQ(m, c.month) << c.text;
        EXPECT_EQ(y, c.year) << c.text;
    }
}

TEST_F(DatesTest, ParseDateFailsOnlyOnAPartTooLongForANumber)
{
    int d = 0, m = 0, y = 0;
    EXPECT_FALSE(ParseDate(QStringLiteral("99999999999/1/2013"), d, m, y));
    // Letters alone do not fail: day and month come back as 0 and the call still succeeds.
    EXPECT_TRUE(ParseDate(QStringLiteral("abc"), d, m, y));
    EXPECT_EQ(d, 0);
    EXPECT_EQ(m, 0);
}

TEST_F(DatesTest, TwoDigitYearsKeepOnlyTheLastTwoDigits)
{
    // With two-digit years off, only year % 100 is kept, so 2013 becomes 13.
    FourDigitYears = false;
    int d = 0, m = 0, y = 0;
    ASSERT_TRUE(ParseDate(QStringLiteral("15/3/2013"), d, m, y));
    EXPECT_EQ(y, 13);
}

TEST_F(DatesTest, YearFirstSystemsReadAndWriteInTheirOrder)
{
    // The Swedish short format puts the year first, so DetectDateOrder clears DayMonthYearOrder.
    SetDateLocale(QLocale(QLocale::Swedish, QLocale::Sweden));
    DetectDateOrder();
    EXPECT_FALSE(DayMonthYearOrder);
    int d = 0, m = 0, y = 0;
    ASSERT_TRUE(ParseDate(QStringLiteral("2013-03-15"), d, m, y));
    EXPECT_EQ(d, 15);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(y, 2013);
    EXPECT_EQ(FormatDate(15, 3, 2013),
              QLocale(QLocale::Swedish, QLocale::Sweden).toString(QDate(2013, 3, 15), QLocale::ShortFormat));
    // Out-of-range values skip the locale format and are joined as raw numbers in year, month, day
    // order with DateSeparator.
    EXPECT_EQ(FormatDate(45, 13, 2013), QStringLiteral("2013") + DateSeparator() + "13" + DateSeparator() + "45");
}

TEST_F(DatesTest, EveryDateTheProgramWritesItReadsBackUnderAnyLocale)
{
    const QLocale locales[] = {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::Swedish, QLocale::Sweden), QLocale(QLocale::Italian, QLocale::Italy)};
    const struct
    {
        int day, month, year;
    } dates[] = {{1, 2, 2024}, {31, 12, 1999}, {29, 2, 2000}, {15, 3, 2013}, {9, 11, 2030}};
    for (const QLocale& locale : locales) {
        SCOPED_TRACE(locale.name().toStdString());
        SetDateLocale(locale);
        // Before the order is detected (no locale set up yet) and after.
        for (const bool detected : {false, true}) {
            // The flag is forced to false on every pass, so the undetected case writes and reads
            // with that default under each locale.
            DayMonthYearOrder = false;
            if (detected)
                DetectDateOrder();
            for (const auto& date : dates) {
                const QString text = FormatDate(date.day, date.month, date.year);
                int d = 0, m = 0, y = 0;
                ASSERT_TRUE(ParseDate(text, d, m, y)) << text.toStdString();
                EXPECT_EQ(QDate(y, m, d), QDate(date.year, date.month, date.day)) << text.toStdString();
            }
        }
    }
}

TEST_F(DatesTest, FormatDateWritesTwoDigitDayAndMonth)
{
    EXPECT_TRUE(DayMonthYearOrder);
    EXPECT_EQ(FormatDate(5, 3, 2013), QStringLiteral("05/03/2013"));
    // A zero day or zero month gives an empty string, while 45/13 is written without any check.
    EXPECT_EQ(FormatDate(0, 3, 2013), QString());
    EXPECT_EQ(FormatDate(5, 0, 2013), QString());
    EXPECT_EQ(FormatDate(45, 13, 2013), QStringLiteral("45/13/2013"));
    // FormatYear pads to two digits.
    EXPECT_EQ(FormatYear(7), QStringLiteral("07"));
}

TEST_F(DatesTest, NormalizeDateTextRefusesWhatIsNoDate)
{
    QString result;
    // A leading weekday word is skipped and a two-digit year expanded: "lunedì 15/3/13" becomes
    // 15/03/2013.
    NormalizeDateTextOrWarn(QString::fromUtf8("lunedì 15/3/13"), result);
    EXPECT_EQ(result, QStringLiteral("15/03/2013"));
    // Empty text stays empty and raises no warning.
    NormalizeDateTextOrWarn(QString(), result);
    EXPECT_EQ(result, QString());
    EXPECT_TRUE(DialogHook::Messages().isEmpty());

    // Each bad date leaves the text unchanged and shows exactly one message quoting it. This
    // includes the well-formed but nonexistent 31/02 and the 45/13 that ParseDate accepts.
    for (const char* bad : {"45/13/2013", "31/02/2013", "abc"}) {
        DialogHook::ClearMessages();
        NormalizeDateTextOrWarn(QString::fromUtf8(bad), result);
        EXPECT_EQ(result, QString::fromUtf8(bad));
        ASSERT_EQ(DialogHook::MessageTexts().size(), 1) << bad;
        EXPECT_EQ(DialogHook::MessageTexts().first(), QStringLiteral("Errore: Data \"") + bad + "\" errata");
    }
}

TEST_F(DatesTest, TextHelpersOfTypedDates)
{
    // SkipToDateDigits drops the leading word but keeps the space before the digits, and returns
    // empty text when there are no digits.
    EXPECT_EQ(SkipToDateDigits(QStringLiteral("Venerdi 22/03/2013")), QStringLiteral(" 22/03/2013"));
    EXPECT_EQ(SkipToDateDigits(QStringLiteral("abc")), QString());
    EXPECT_EQ(RemoveWeekdayAbbreviation(QStringLiteral("Ven 22/03/2013")), QStringLiteral("22/03/2013"));
    // Only the capitalised abbreviation is removed; lowercase "ven" is left.
    EXPECT_EQ(RemoveWeekdayAbbreviation(QStringLiteral("ven 22/03/2013")), QStringLiteral("ven 22/03/2013"));
    EXPECT_EQ(ReplaceMonthNameByNumber(QStringLiteral("15 marzo 2013")), QStringLiteral("15 03 2013"));
    // A leading "Mar" before the digits is dropped rather than read as a month.
    EXPECT_EQ(ReplaceMonthNameByNumber(QStringLiteral("Mar 15/03/2013")), QStringLiteral("15/03/2013"));
    EXPECT_EQ(DateTextToPackedDate(QString()), 0);
    // 15 + 35·3 + 500·2013 = 15 + 105 + 1006500 = 1006620.
    EXPECT_EQ(DateTextToPackedDate(QStringLiteral("15/3/2013")), 15 + 35 * 3 + 500 * 2013);
    EXPECT_EQ(PackedDateToText(15 + 35 * 3 + 500 * 2013), QStringLiteral("15/03/2013"));
    EXPECT_EQ(PackedDateToText(0), QString());
    // Zero and negative packed values give empty text.
    EXPECT_EQ(PackedDateToText(-5), QString());
    EXPECT_EQ(TodayText(), QStringLiteral("12/12/2026"));
    EXPECT_EQ(WeekdayNameOfDateText(QStringLiteral("22/03/2013")), QStringLiteral("Venerdi"));
    EXPECT_EQ(WeekdayAbbreviation(22, 3, 2013), QStringLiteral("Ven"));
    // An all-zero date falls back to 1 January 2001.
    EXPECT_EQ(EncodeDateOrDefault(0, 0, 0), QDate(2001, 1, 1));
    EXPECT_EQ(EncodeDateOrDefault(5, 3, 2013), QDate(2013, 3, 5));
}

TEST_F(DatesTest, ExpandTwoDigitYear)
{
    // Years 0 to 30 map to 20xx and 31 to 99 map to 19xx. Years from 100 up are kept, and anything
    // above 2899 is capped at 2899.
    const int cases[][2] = {{0, 2000},  {30, 2030},   {31, 1931},   {99, 1999},
                            {100, 100}, {2899, 2899}, {2900, 2899}, {9999, 2899}};
    for (const auto& c : cases)
        EXPECT_EQ(ExpandTwoDigitYear(c[0]), c[1]) << c[0];
}

TEST_F(DatesTest, NamesAndPacking)
{
    EXPECT_EQ(MonthAbbreviation(5), QStringLiteral("Mag"));
    EXPECT_EQ(MonthName(12), QStringLiteral("Dicembre"));
    EXPECT_EQ(MonthName(0), QString());
    EXPECT_EQ(MonthAbbreviation(13), QString());
    EXPECT_EQ(PackDate(15, 3, 2013), 15 + 35 * 3 + 500 * 2013);
    int d = 0, m = 0, y = 0;
    UnpackDate(PackDate(15, 3, 2013), d, m, y);
    EXPECT_EQ(d, 15);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(y, 2013);
    // 372 = 12·31, so a later year always outweighs any month. Here 31 January gives 62 +
    // 372·2013, which is below 1 February's 63 + 372·2013. A zero day gives 0.
    EXPECT_EQ(DateSortKey(15, 3, 2013), 15 + 31 * 3 + 372 * 2013);
    EXPECT_EQ(DateSortKey(0, 3, 2013), 0);
    EXPECT_LT(DateSortKey(31, 1, 2013), DateSortKey(1, 2, 2013));
    EXPECT_EQ(PreviousMonth(1), 12);
    // PreviousMonth wraps both 1 and 0 to 12.
    EXPECT_EQ(PreviousMonth(0), 12);
    EXPECT_EQ(PreviousMonth(5), 4);
    m = 12;
    y = 2012;
    // NextMonth carries into the year in place.
    NextMonth(m, y);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(y, 2013);
    EXPECT_EQ(PeriodUnitName(1), QStringLiteral("Settimane"));
    EXPECT_EQ(PeriodUnitName(2), QStringLiteral("Mesi"));
    // Unit numbers other than 1 and 2 fall back to "Giorni".
    EXPECT_EQ(PeriodUnitName(9), QStringLiteral("Giorni"));
}

TEST_F(DatesTest, LeapYearsAndMonthLengths)
{
    // 1500 counts as a leap year while 1700, 1900 and 2100 do not, and 1600 and 2000 do. Month 13
    // and month 0 are also accepted, giving 29 for (13, 2012) and 28 for (0, 2013).
    const int cases[][3] = {{2, 1900, 28}, {2, 2000, 29},  {2, 1500, 29}, {13, 2012, 29}, {0, 2013, 28},
                            {4, 2013, 30}, {12, 2013, 31}, {2, 2100, 28}, {2, 1700, 28},  {2, 1600, 29}};
    for (const auto& c : cases)
        EXPECT_EQ(DaysInMonth(c[0], c[1]), c[2]) << c[0] << "/" << c[1];
}

TEST_F(DatesTest, WeekdaysFollowThePerpetualCalendar)
{
    // Weekdays run from Monday = 1 to Sunday = 7: 1/1/2000 was a Saturday and 22/3/2013 a Friday.
    EXPECT_EQ(Weekday(1, 1, 2000), 6);
    EXPECT_EQ(Weekday(22, 3, 2013), 5);
    // Every day of October 1582 gets index 10 and weekday 7, whichever day of the month it is.
    for (int day = 1; day <= 31; ++day) {
        EXPECT_EQ(WeekdayIndex(day, 10, 1582), 10);
        EXPECT_EQ(Weekday(day, 10, 1582), 7);
    }
    // From 1600 on the calendar is the reformed one: every day agrees with the system calendar.
    for (QDate date(1600, 1, 1); date <= QDate(2899, 12, 31); date = date.addDays(37))
        ASSERT_EQ(Weekday(date.day(), date.month(), date.year()), date.dayOfWeek()) << date.toString().toStdString();
    // 1 March 2013 was a Friday.
    EXPECT_EQ(FirstWeekdayOfMonth(3, 2013), 5);
}

TEST_F(DatesTest, AddDaysMovesAcrossMonthsAndYears)
{
    int d = 31, m = 12, y = 2012;
    AddDaysToDate(d, m, y, 1);
    EXPECT_EQ(QDate(y, m, d), QDate(2013, 1, 1));
    d = 1, m = 3, y = 2012;
    AddDaysToDate(d, m, y, -1);
    EXPECT_EQ(QDate(y, m, d), QDate(2012, 2, 29));
    // Before 1/1/0, the day and month wrap to 31/12 while the year stays at 0.
    d = 1, m = 1, y = 0;
    PreviousDay(d, m, y);
    EXPECT_EQ(d, 31);
    EXPECT_EQ(m, 12);
    EXPECT_EQ(y, 0);
}

TEST_F(DatesTest, LongMovesEqualDayByDaySteps)
{
    // Whole runs are done at once; they must land where single steps land, 1582 included.
    for (int start : {PackDate(20, 12, 1580), PackDate(28, 2, 1700), PackDate(31, 1, 1999)}) {
        // For each n, the jump of n days must match n single steps, DaysBetween must give n and −n
        // in the two orders, and jumping back by n must return to the start.
        int sd = 0, sm = 0, sy = 0;
        UnpackDate(start, sd, sm, sy);
        int d = sd, m = sm, y = sy;
        for (int n = 1; n <= 1200; ++n) {
            NextDay(d, m, y);
            int jd = sd, jm = sm, jy = sy;
            AddDaysToDate(jd, jm, jy, n);
            ASSERT_EQ(PackDate(jd, jm, jy), PackDate(d, m, y)) << n;
            ASSERT_EQ(DaysBetween(sd, sm, sy, d, m, y), n);
            ASSERT_EQ(DaysBetween(d, m, y, sd, sm, sy), -n);
            int bd = d, bm = m, by = y;
            AddDaysToDate(bd, bm, by, -n);
            ASSERT_EQ(PackDate(bd, bm, by), start) << n;
        }
    }
    // A two-million-day jump reaches far beyond the 1200 stepped days, and DaysBetween must still
    // count it back exactly.
    int d = 1, m = 1, y = 2000;
    AddDaysToDate(d, m, y, 2000000);
    EXPECT_EQ(DaysBetween(1, 1, 2000, d, m, y), 2000000);

    // A typed day past the end of its month moves as the single steps move it.
    for (const int start : {PackDate(45, 3, 2013), PackDate(100, 2, 2013), PackDate(34, 12, 2012)}) {
        for (const int n : {-40, -1, 1, 2, 40}) {
            int sd = 0, sm = 0, sy = 0;
            UnpackDate(start, sd, sm, sy);
            int jd = sd, jm = sm, jy = sy;
            for (int i = 0; i < std::abs(n); ++i) {
                if (n > 0)
                    NextDay(sd, sm, sy);
                else
                    PreviousDay(sd, sm, sy);
            }
            AddDaysToDate(jd, jm, jy, n);
            EXPECT_EQ(PackDate(jd, jm, jy), PackDate(sd, sm, sy)) << start << " " << n;
        }
    }
}

TEST_F(DatesTest, DaysBetweenAndYearDays)
{
    EXPECT_EQ(DaysBetween(1, 1, 2000, 1, 1, 2002), 731);
    EXPECT_EQ(DaysBetween(1, 1, 2002, 1, 1, 2000), -731);
    // October 1582 still spans 31 days from 1/10 to 1/11.
    EXPECT_EQ(DaysBetween(1, 10, 1582, 1, 11, 1582), 31);
    // Both years are included: 2000 (366) + 2001 (365) = 731. A reversed range gives 0.
    EXPECT_EQ(YearDays(2000, 2001), 731);
    EXPECT_EQ(YearDays(1500, 1500), 366);
    EXPECT_EQ(YearDays(2001, 2000), 0);
    // Two whole months plus 16 of March's 31 days: 2 + 16/31 ≈ 2.516129.
    EXPECT_NEAR(MonthsBetween(15, 1, 2013, 31, 3, 2013), 2.516129, 1e-6);
    bool failed = false;
    // The count runs from the given date to the parsed text, so 1/1 to 11/1 is 10. Text that
    // overflows a number gives 0 and sets `failed`.
    EXPECT_EQ(DaysToDateText(1, 1, 2013, failed, QStringLiteral("11/1/2013")), 10);
    EXPECT_FALSE(failed);
    EXPECT_EQ(DaysToDateText(1, 1, 2013, failed, QStringLiteral("99999999999")), 0);
    EXPECT_TRUE(failed);
}

TEST_F(DatesTest, AddWorkingDaysCountsEveryDayMoved)
{
    struct Case
    {
        // `count` is every day moved, weekend and holiday days skipped along the way included.
        int d, m, y;
        const char* holidays;
        int n;
        QDate expected;
        int count;
    } cases[] = {
        {22, 3, 2013, "", 1, QDate(2013, 3, 25), 3}, {22, 3, 2013, " 25/03 01/05 ", 1, QDate(2013, 3, 26), 4},
        {23, 3, 2013, "", 0, QDate(2013, 3, 25), 2}, {25, 3, 2013, "", -1, QDate(2013, 3, 22), 3},
        {18, 3, 2013, "", 4, QDate(2013, 3, 22), 4},
    };
    // Friday 22/3/2013 plus one working day lands on Monday 25/3 after moving 3 days, or on 26/3
    // after 4 days if 25/03 is listed. With n = 0, a Saturday still moves on to Monday (2 days),
    // and going back one day from Monday lands on Friday.
    for (const Case& c : cases) {
        int d = c.d, m = c.m, y = c.y;
        EXPECT_EQ(AddWorkingDays(d, m, y, QString::fromUtf8(c.holidays), c.n), c.count) << c.d << " " << c.n;
        EXPECT_EQ(QDate(y, m, d), c.expected) << c.d << " " << c.n;
    }
}

// The working days counted one by one, as the rule reads: whole stretches counted at once must
// land on the same day with the same count, across century changes, 1582 and odd lists.
int WorkingDaysStepByStep(int& day, int& month, int& year, const QString& holidays, int n)
{
    const QString list = holidays.trimmed();
    std::array<int, 32 * 13> named{}; // 0 not looked for yet, 1 named, 2 not named
    int count = 0;
    // A day is off when it is a Saturday or Sunday, including every day of October 1582, which all
    // get weekday 7, or when its "dd/mm" text occurs in the list.
    const auto off = [&] {
        if (Weekday(day, month, year) >= 6)
            return true;
        // A day past 31 or a month outside 1 to 12 would collide or fall outside the 32·13 cache,
        // so the list is searched directly.
        if (day < 1 || day > 31 || month < 1 || month > 12)
            return list.contains(QString::asprintf("%02d/%02d", day, month));
        int& known = named[size_t(month * 32 + day)];
        if (known == 0)
            known = list.contains(QString::asprintf("%02d/%02d", day, month)) ? 1 : 2;
        return known == 1;
    };
    // Steps go forward for n ≥ 0 and back otherwise, and each step is counted.
    const auto step = [&] {
        if (n >= 0)
            NextDay(day, month, year);
        else
            PreviousDay(day, month, year);
        ++count;
    };
    const auto skip = [&] {
        // At most 800 off days are skipped in a row, so even a list naming every day stops.
        for (int i = 0; i < 800 && off(); ++i)
            step();
    };
    // Off days at the start are skipped first; after that, each of the |n| working days is one
    // step followed by another skip.
    skip();
    for (int i = 0; i < std::abs(n); ++i) {
        step();
        skip();
    }
    return count;
}

TEST_F(DatesTest, LongWorkingDayCountsLandWhereSingleStepsLand)
{
    QString closure;
    // 01/08 to 16/08 are listed as one long closure.
    for (int d = 1; d <= 16; ++d)
        closure += QString::asprintf("%02d/08 ", d);
    // Lists naming more days than a year has weekdays, up to every day: there a run of days off
    // can outlast a skip, which stops after 800 days.
    const auto allBut = [](int daysPerMonth, const QString& spared) {
        QString list;
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= daysPerMonth; ++d)
                if (QString::asprintf("%02d/%02d", d, m) != spared)
                    list += QString::asprintf("%02d/%02d ", d, m);
        return list;
    };
    const QString lists[] = {
        QString(),
        "01/01 06/01 25/04 01/05 02/06 15/08 01/11 08/12 25/12 26/12 " + closure,
        "29/02 31/04 01/011/12", // a leap day, a day no month has, and "01/01" and "11/12" run together
        allBut(25, QString()),   // 300 days
        allBut(31, QString()),   // every day: each count passes 801 days
        allBut(31, "15/06"),     // one working day in the years where 15 June is a weekday
        allBut(31, "29/02"),     // one in the leap years where 29 February is a weekday
    };
    struct Start
    {
        int d, m, y;
    };
    // The starts include year 1, the 1582 reform, the first day of 1583, century ends, the invalid
    // 30/2/2023, and 1/1/3000, which lies past the 2899 cap.
    const Start starts[] = {{1, 1, 1},     {3, 3, 5},      {20, 12, 1580}, {28, 9, 1582}, {9, 10, 1582},
                            {1, 1, 1583},  {30, 12, 1599}, {31, 12, 1699}, {28, 2, 2024}, {30, 2, 2023},
                            {31, 12, 2024}, {24, 12, 2899}, {1, 1, 3000}};
    for (const QString& list : lists)
        for (const Start& start : starts)
            for (const int n : {-1200, -800, -1, 0, 1, 300, 1200}) {
                int d = start.d, m = start.m, y = start.y;
                int rd = d, rm = m, ry = y;
                const int count = AddWorkingDays(d, m, y, list, n);
                const std::string where = std::to_string(start.d) + "/" + std::to_string(start.m) + "/" +
                                          std::to_string(start.y) + " " + std::to_string(n) + " " +
                                          list.left(40).toStdString();
                ASSERT_EQ(count, WorkingDaysStepByStep(rd, rm, ry, list, n)) << where;
                ASSERT_EQ(PackDate(d, m, y), PackDate(rd, rm, ry)) << where;
            }
    // The largest count a phase may ask for.
    for (const QString& list : {lists[1], lists[3]}) {
        // 100000 working days from 4 March 2024 under the holiday list and the 300-day list.
        int d = 4, m = 3, y = 2024, rd = 4, rm = 3, ry = 2024;
        EXPECT_EQ(AddWorkingDays(d, m, y, list, 100000), WorkingDaysStepByStep(rd, rm, ry, list, 100000));
        EXPECT_EQ(PackDate(d, m, y), PackDate(rd, rm, ry));
    }
}

TEST_F(DatesTest, AddMonths)
{
    struct Case
    {
        int d, m, y;
        double months;
        QDate expected;
    } cases[] = {
        {10, 1, 2013, 1.5, QDate(2013, 2, 26)},   {31, 1, 2013, 1, QDate(2013, 3, 3)},
        {15, 11, 2013, 3, QDate(2014, 2, 15)},    {15, 3, 2013, 24, QDate(2015, 3, 15)},
        {15, 3, 2013, -1, QDate(2013, 2, 15)},    {15, 1, 2013, -1, QDate(2012, 12, 15)},
        {10, 3, 2013, -2.5, QDate(2012, 12, 25)},
    };
    // Whole months keep the day number, except that 31/1 plus 1 month spills out of February to
    // 3/3. Half a month moves 16 days in both fractional cases: 10/2 + 16 = 26/2 and 10/1 − 16 =
    // 25/12/2012.
    for (const Case& c : cases) {
        int d = c.d, m = c.m, y = c.y;
        AddMonthsToDate(d, m, y, c.months);
        EXPECT_EQ(QDate(y, m, d), c.expected) << c.months;
    }
}

TEST_F(DatesTest, CalculatorTexts)
{
    QString result;
    // Two weeks are 14 days, giving 15/01/2013. "1,5" is read with the Italian decimal comma.
    AddToDateText(QStringLiteral("01/01/2013"), QStringLiteral("2"), PeriodWeeks, result);
    EXPECT_EQ(result, QStringLiteral("15/01/2013"));
    AddToDateText(QStringLiteral("10/01/2013"), QStringLiteral("1,5"), PeriodMonths, result);
    EXPECT_EQ(result, QStringLiteral("26/02/2013"));
    AddToDateText(QStringLiteral("31/12/2012"), QStringLiteral("1"), PeriodDays, result);
    EXPECT_EQ(result, QStringLiteral("01/01/2013"));
    EXPECT_TRUE(DialogHook::Messages().isEmpty());

    // A bad date, a non-number and a count that overflows each leave an empty result and show one
    // message. The date 45/13 is refused here even though ParseDate accepts it.
    AddToDateText(QStringLiteral("45/13/2013"), QStringLiteral("1"), PeriodDays, result);
    EXPECT_EQ(result, QString());
    AddToDateText(QStringLiteral("01/01/2013"), QStringLiteral("x"), PeriodDays, result);
    EXPECT_EQ(result, QString());
    AddToDateText(QStringLiteral("01/01/2013"), QStringLiteral("9999999999"), PeriodDays, result);
    EXPECT_EQ(result, QString());
    EXPECT_EQ(DialogHook::MessageTexts(),
              QStringList({QStringLiteral("Errore: Data errata"), QString::fromUtf8("Errore: N° di giorni/mesi errato"),
                           QString::fromUtf8("Errore: N° di giorni/mesi errato")}));

    DialogHook::ClearMessages();
    const struct
    {
        int unit;
        const char* expected;
    } diffs[] = {{PeriodMonths, "2,52"}, {PeriodDays, "75"}, {PeriodWeeks, "10,71"}, {PeriodYears, "0,21"}};
    for (const auto& c : diffs) {
        DateDifferenceText(QStringLiteral("15/01/2013"), QStringLiteral("31/03/2013"), c.unit, result);
        EXPECT_EQ(result, QString::fromUtf8(c.expected)) << c.unit;
    }
    DateDifferenceText(QStringLiteral("1/1/2000"), QStringLiteral("1/1/2010"), PeriodDays, result);
    // Day counts are grouped by thousands with a space, so 3653 shows as "3 653".
    EXPECT_EQ(result, QStringLiteral("3 653"));
    DateDifferenceText(QStringLiteral("31/02/2013"), QStringLiteral("1/3/2013"), PeriodDays, result);
    EXPECT_EQ(result, QString());
    // The messages were cleared after the earlier errors, so only the warning for 31/02 remains.
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList({QStringLiteral("Errore: Data errata")}));
}

} // namespace
