#include "sitecosts/schedulecalendar.h"

#include "app/programstate.h"
#include "core/globalhelpers.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "platform/dialoghook.h"
#include "sitecosts/schedulefile.h"

#include <gtest/gtest.h>

namespace {

class ScheduleCalendarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        DialogHook::SetScripted(true);
        DialogHook::Reset();
    }

    // The calendar of a new schedule: its default holidays with the August closure.
    static ScheduleCalendar DefaultCalendar()
    {
        ScheduleDocument doc;
        ScheduleDefaultHolidays(doc, true);
        bool failed = false;
        ScheduleCalendar calendar = ScheduleCalendarRefresh(doc, failed);
        EXPECT_FALSE(failed);
        return calendar;
    }

    // A phase of 10,000 with 30 % labour at 25 an hour: 120 hours.
    static PhaseFields LabourPhase(const QString& workers, int d, int m, int y)
    {
        PhaseFields f;
        f.Amount = "10000";
        f.LabourPercent = "30";
        f.HourlyCost = "25";
        f.Workers = workers;
        f.DailyHours = "8";
        f.Start = PackDate(d, m, y);
        return f;
    }
};

} // namespace

TEST_F(ScheduleCalendarTest, DefaultHolidaysWithAndWithoutTheClosure)
{
    ScheduleDocument doc;
    ScheduleDefaultHolidays(doc, true);
    bool failed = false;
    const QString list = ScheduleCalendarRefresh(doc, failed).ScheduleHolidayList;
    EXPECT_TRUE(list.startsWith("01/01 06/01 25/04 01/05 02/06 01/08 02/08 "));
    EXPECT_TRUE(list.endsWith("16/08 01/11 08/12 25/12 26/12 "));
    EXPECT_EQ(list.size(), 25 * 6);
    ScheduleDefaultHolidays(doc, false);
    EXPECT_EQ(ScheduleCalendarRefresh(doc, failed).ScheduleHolidayList,
              "01/01 06/01 25/04 01/05 02/06 15/08 01/11 08/12 25/12 26/12 ");
    EXPECT_EQ(doc.Holidays.Cells(0, 10), "10");
    EXPECT_TRUE(doc.Holidays.Cells(1, 11).isEmpty());

    // Typed cells are rewritten as two-digit texts; an inactive table gives no holiday.
    doc.Holidays.SetCells(1, 11, "5");
    doc.Holidays.SetCells(2, 11, "4");
    EXPECT_TRUE(ScheduleCalendarRefresh(doc, failed).ScheduleHolidayList.endsWith("26/12 05/04 "));
    EXPECT_EQ(doc.Holidays.Cells(1, 11), "05");
    doc.HolidaysActive = false;
    EXPECT_TRUE(ScheduleCalendarRefresh(doc, failed).ScheduleHolidayList.isEmpty());
    EXPECT_FALSE(failed);
}

// End dates and consecutive days worked by hand on the 2024/2025 calendar.
TEST_F(ScheduleCalendarTest, EndDatesSkipWeekendsAndHolidays)
{
    struct Case
    {
        const char* name;
        int d, m, y, n;
        bool holidays;
        int ed, em, ey;
        const char* total;
    };
    const Case cases[] = {
        {"saturday start counts from monday", 16, 3, 2024, 1, true, 19, 3, 2024, "3"},
        {"liberation day skipped", 24, 4, 2024, 2, true, 29, 4, 2024, "5"},
        {"month end and a sunday holiday", 30, 5, 2024, 3, true, 4, 6, 2024, "5"},
        {"christmas and new year", 23, 12, 2024, 5, true, 2, 1, 2025, "10"},
        {"holidays off: weekends only", 23, 12, 2024, 5, false, 30, 12, 2024, "7"},
        {"august closure", 31, 7, 2024, 1, true, 19, 8, 2024, "19"},
        {"no working day added", 15, 3, 2024, 0, true, 15, 3, 2024, ""},
    };
    const ScheduleCalendar withHolidays = DefaultCalendar();
    const ScheduleCalendar weekendsOnly;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhaseFields f;
        f.Start = PackDate(c.d, c.m, c.y);
        PhaseDates(f, c.holidays ? withHolidays : weekendsOnly, false, c.n);
        int d = 0, m = 0, y = 0;
        UnpackDate(f.End, d, m, y);
        EXPECT_EQ(FormatDate(d, m, y), FormatDate(c.ed, c.em, c.ey));
        EXPECT_EQ(f.TotalDays, c.total);
        EXPECT_EQ(f.Start, PackDate(c.d, c.m, c.y)); // the start itself stays
        EXPECT_TRUE(f.WeatherDays.isEmpty());
    }
}

TEST_F(ScheduleCalendarTest, HolidaysCompareAsTwoDigitPairs)
{
    ScheduleCalendar calendar;
    calendar.ScheduleHolidayList = HolidayListEntry(5, 4);
    EXPECT_EQ(calendar.ScheduleHolidayList, "05/04 ");
    PhaseFields f;
    f.Start = PackDate(24, 4, 2024);
    PhaseDates(f, calendar, false, 1);
    EXPECT_EQ(f.End, PackDate(25, 4, 2024));
}

TEST_F(ScheduleCalendarTest, BadWeatherDaysAreMonthFactorsInThirtyFirsts)
{
    ScheduleCalendar calendar;
    calendar.WeatherDaysPerMonth[1] = 3;
    calendar.WeatherDaysPerMonth[2] = 2;
    calendar.WeatherDaysPerMonth[3] = 4;
    calendar.WeatherDaysPerMonth[12] = 6;
    struct Case
    {
        int d1, m1, y1, d2, m2, y2;
        double days;
    } const cases[] = {
        {20, 1, 2024, 10, 3, 2024, 3 * 11 / 31.0 + 2 + 4 * 9 / 31.0}, // 4.2
        {5, 3, 2024, 25, 3, 2024, 4 * 20 / 31.0},
        {20, 12, 2024, 10, 1, 2025, 6 * 11 / 31.0 + 3 * 9 / 31.0},     // across the year's end
        {20, 1, 2024, 10, 3, 2324, 3 * 11 / 31.0 + 2 + 300 * 15 + 4 * 9 / 31.0}, // three centuries on
        {31, 1, 2024, 1, 2, 2024, 0},                                  // month end to month start
        {10, 3, 2024, 20, 1, 2024, 0},                                 // end before start
    };
    for (const auto& c : cases)
        EXPECT_NEAR(WeatherDaysBetween(calendar, c.d1, c.m1, c.y1, c.d2, c.m2, c.y2), c.days, 1e-9)
            << c.d1 << "/" << c.m1 << "/" << c.y1;
}

TEST_F(ScheduleCalendarTest, LabourHoursAndWorkingDaysOfAPhase)
{
    PhaseFields f = LabourPhase("2", 4, 3, 2024);
    const PhaseCalculation calc = PhaseCalculate(f, DefaultCalendar(), PhaseOptions{}, false, FormatFourDecimalsMinTwo);
    EXPECT_TRUE(calc.Done);
    EXPECT_FALSE(calc.NumericFailure);
    EXPECT_EQ(f.LabourAmount, FormatNumber(ScheduleCode, false, 3000));
    EXPECT_EQ(f.Hours, FormatNumber(HoursCode, false, 120));
    EXPECT_EQ(f.WorkingDays, "8"); // 120 / 16 + 0.491 = 7.991
    EXPECT_EQ(f.End, PackDate(14, 3, 2024));
    EXPECT_EQ(f.TotalDays, "10");
    EXPECT_TRUE(f.WeatherDays.isEmpty());
}

TEST_F(ScheduleCalendarTest, BadWeatherRepeatsUntilTheShownDaysStay)
{
    ScheduleCalendar calendar;
    calendar.WeatherDaysPerMonth[1] = 3;
    calendar.WeatherDaysPerMonth[2] = 2;
    PhaseFields f = LabourPhase("1", 15, 1, 2024);
    // 15 working days end on Monday 5 February: 3 x 16/31 + 2 x 4/31 = 1.8, shown as 2; 17 days end
    // on Wednesday 7 February: 3 x 16/31 + 2 x 6/31 = 1.9, still 2.
    PhaseCalculate(f, calendar, PhaseOptions{}, false, FormatFourDecimalsMinTwo);
    EXPECT_EQ(f.WeatherDays, "2");
    EXPECT_EQ(f.WorkingDays, "17");
    EXPECT_EQ(f.End, PackDate(7, 2, 2024));
    EXPECT_EQ(f.TotalDays, "23");

    // With "gg maltempo" off the box empties and the days are not added.
    PhaseOptions noWeather;
    noWeather.WeatherDays = false;
    PhaseCalculate(f, calendar, noWeather, false, FormatFourDecimalsMinTwo);
    EXPECT_TRUE(f.WeatherDays.isEmpty());
    EXPECT_EQ(f.WorkingDays, "15");
    EXPECT_EQ(f.End, PackDate(5, 2, 2024));
}

TEST_F(ScheduleCalendarTest, TypedValuesFillTheHolesAndBadNumbersAreFlagged)
{
    PhaseFields f;
    f.LabourAmount = "600";
    f.HourlyCost = "30";
    f.Workers = "0";
    f.WorkingDays = "4";
    f.ExtraDays = "";
    f.Start = PackDate(4, 3, 2024);
    PhaseCalculation calc = PhaseCalculate(f, ScheduleCalendar{}, PhaseOptions{}, false, FormatFourDecimalsMinTwo);
    EXPECT_EQ(f.Hours, FormatNumber(HoursCode, false, 20)); // from the typed labour amount
    // No crew: 20 h give 0 + 0.491, rounded to 0: the typed working days stand.
    EXPECT_TRUE(calc.WorkingDaysTyped);
    EXPECT_EQ(f.WorkingDays, "4");
    EXPECT_EQ(f.End, PackDate(8, 3, 2024));
    EXPECT_FALSE(calc.NumericFailure);

    f.Workers = "due";
    calc = PhaseCalculate(f, ScheduleCalendar{}, PhaseOptions{}, false, FormatFourDecimalsMinTwo);
    EXPECT_TRUE(calc.NumericFailure);

    // Automatic off: nothing unless forced; additional days count even when added by hand.
    PhaseOptions manual;
    manual.Automatic = false;
    f.Workers = "1";
    f.DailyHours = "8";
    f.ExtraDays = "2";
    EXPECT_FALSE(PhaseCalculate(f, ScheduleCalendar{}, manual, false, FormatFourDecimalsMinTwo).Done);
    EXPECT_EQ(f.WorkingDays, "4");
    EXPECT_TRUE(PhaseCalculate(f, ScheduleCalendar{}, manual, true, FormatFourDecimalsMinTwo).Done);
    EXPECT_EQ(f.WorkingDays, "5"); // 20 / 8 + 0.491 = 2.991 -> 3, + 2
}

// Amounts or typed days beyond any works (a received file) give at most 100,000 working days,
// and the days shown are those the end date and the consecutive days were counted with.
TEST_F(ScheduleCalendarTest, WorkingDaysBeyondAnyWorksStopAtTheirLimitAndAgreeWithTheEnd)
{
    ScheduleCalendar calendar = DefaultCalendar();
    calendar.WeatherDaysPerMonth[1] = 3;
    struct Case
    {
        const char* name;
        const char* amount;
        const char* workers;
        const char* typedDays;
        int days;
    } const cases[] = {
        {"huge amount", "999999999999999", "1", "", 100000},
        {"negative huge amount", "-999999999999999", "1", "", -100000},
        {"typed days, no crew", "0", "0", "999999999", 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhaseFields f = LabourPhase(c.workers, 4, 3, 2024);
        f.Amount = c.amount;
        f.LabourPercent = "100";
        f.HourlyCost = "1";
        f.DailyHours = "1";
        f.WorkingDays = c.typedDays;
        PhaseCalculate(f, calendar, PhaseOptions{}, false, FormatFourDecimalsMinTwo);
        EXPECT_EQ(f.WorkingDays, FormatNumber(1, true, c.days));
        int d = 4, m = 3, y = 2024;
        const int consecutive = AddWorkingDays(d, m, y, calendar.ScheduleHolidayList, c.days);
        EXPECT_EQ(f.End, PackDate(d, m, y));
        EXPECT_EQ(f.TotalDays, FormatNumber(1, true, consecutive));
    }
}

// On a span of centuries (a received schedule) the bad-weather days shown are still those of the
// months from the start to the end shown, and the working days and the end were counted with them.
TEST_F(ScheduleCalendarTest, BadWeatherDaysOfAPhaseOfCenturiesCoverItsWholeSpan)
{
    ScheduleCalendar calendar = DefaultCalendar();
    for (int m = 1; m <= 12; ++m)
        calendar.WeatherDaysPerMonth[size_t(m)] = m % 3; // 0, 1 or 2 days a month
    // The rule as it reads: the start's month from the start, every month between, the end's month
    // up to the end, in 31sts.
    const auto weatherOfSpan = [&calendar](PackedDate start, PackedDate end) {
        int d1 = 0, m1 = 0, y1 = 0, d2 = 0, m2 = 0, y2 = 0;
        UnpackDate(start, d1, m1, y1);
        UnpackDate(end, d2, m2, y2);
        double sum = calendar.WeatherFactor(m1) * (DaysInMonth(m1, y1) - d1) / 31.0;
        for (NextMonth(m1, y1); m1 != m2 || y1 != y2; NextMonth(m1, y1))
            sum += calendar.WeatherFactor(m1);
        return sum + calendar.WeatherFactor(m2) * (d2 - 1) / 31.0;
    };
    struct Case
    {
        const char* name;
        const char* amount;    // labour at 1 an hour, one worker, 8 hours a day
        const char* typedDays; // taken when no day is computed
        int labourDays;        // the days of the labour alone, when they are below the limit
    } const cases[] = {
        {"computed, some 115 years", "240000", "", 30000}, // and their bad weather
        {"typed, some 115 years", "0", "30000", 0},         // the bad weather shown beside them
        {"beyond any works", "999999999999999", "", 0},    // the most days a phase may take
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhaseFields f = LabourPhase("1", 4, 3, 2024);
        f.Amount = c.amount;
        f.LabourPercent = "100";
        f.HourlyCost = "1";
        f.WorkingDays = c.typedDays;
        PhaseCalculate(f, calendar, PhaseOptions{}, false, FormatFourDecimalsMinTwo);
        EXPECT_EQ(f.WeatherDays.toStdString(), FormatNumber(1, true, weatherOfSpan(f.Start, f.End)).toStdString());
        bool failed = false;
        const int days = ParseInteger(f.WorkingDays, failed);
        int d = 4, m = 3, y = 2024;
        AddWorkingDays(d, m, y, calendar.ScheduleHolidayList, days);
        EXPECT_EQ(f.End, PackDate(d, m, y));
        if (c.labourDays > 0) {
            EXPECT_EQ(days, c.labourDays + ParseInteger(f.WeatherDays, failed));
        }
        EXPECT_FALSE(failed);
    }
}

TEST_F(ScheduleCalendarTest, DateChecks)
{
    ScheduleCalendar calendar;
    calendar.WorksStartDate = PackDate(10, 3, 2024);
    PhaseFields f;
    f.Start = PackDate(12, 3, 2024);
    f.End = PackDate(11, 3, 2024);
    EXPECT_EQ(CheckPhaseDates(f, calendar), "Data iniziale successiva a quella finale");
    f.Start = PackDate(9, 3, 2024);
    EXPECT_EQ(CheckPhaseDates(f, calendar), "Data iniziale precedente a quella di consegna lavori");
    f.Start = PackDate(10, 3, 2024);
    EXPECT_TRUE(CheckPhaseDates(f, calendar).isEmpty());
    calendar.WorksStartDate = 0;
    f.Start = PackDate(1, 1, 2020);
    EXPECT_TRUE(CheckPhaseDates(f, calendar).isEmpty());
}
