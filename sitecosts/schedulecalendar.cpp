#include "sitecosts/schedulecalendar.h"

#include "core/globalhelpers.h"
#include "core/numberformat.h"
#include "core/settings.h"

#include <algorithm>
#include <cmath>

namespace {

// Whole days, blank for none.
constexpr FormatCode DayCode = 1;

// The most working days a phase may take (some 380 years): amounts typed or received beyond
// any works would otherwise give days no calendar can hold.
constexpr double MaxPhaseWorkingDays = 100000;

} // namespace

QString HolidayListEntry(int day, int month)
{
    return TwoDigitText(day) + QLatin1Char('/') + TwoDigitText(month) + QLatin1Char(' ');
}

double WeatherDaysBetween(const ScheduleCalendar& calendar, int d1, int m1, int y1, int d2, int m2, int y2)
{
    if (m1 == m2 && y1 == y2)
        return calendar.WeatherFactor(m1) * (d2 - d1) / 31.0;
    if (y2 * 12 + m2 < y1 * 12 + m1)
        return 0;
    double sum = calendar.WeatherFactor(m1) * (DaysInMonth(m1, y1) - d1) / 31.0;
    // The whole months between, each twelve of them a year's factors: a phase of a received
    // schedule may span centuries.
    const int between = (y2 * 12 + m2) - (y1 * 12 + m1) - 1;
    int m = m1;
    for (int i = 0; i < between % 12; ++i) {
        m = m % 12 + 1;
        sum += calendar.WeatherFactor(m);
    }
    double year = 0;
    for (int month = 1; month <= 12; ++month)
        year += calendar.WeatherFactor(month);
    sum += between / 12 * year;
    return sum + calendar.WeatherFactor(m2) * (d2 - 1) / 31.0;
}

void PhaseDates(PhaseFields& fields, const ScheduleCalendar& calendar, bool weatherDays, int n)
{
    int d = 0, m = 0, y = 0;
    UnpackDate(fields.Start, d, m, y);
    const int sd = d, sm = m, sy = y;
    const int consecutive = AddWorkingDays(d, m, y, calendar.ScheduleHolidayList, n);
    fields.TotalDays = FormatNumber(DayCode, true, consecutive);
    fields.End = PackDate(d, m, y);
    if (!weatherDays) {
        fields.WeatherDays.clear();
        return;
    }
    fields.WeatherDays = FormatNumber(DayCode, true, WeatherDaysBetween(calendar, sd, sm, sy, d, m, y));
}

PhaseCalculation PhaseCalculate(PhaseFields& fields, const ScheduleCalendar& calendar, const PhaseOptions& options,
                                bool forced, int costCode)
{
    PhaseCalculation result;
    if (!forced && !options.Automatic)
        return result;
    result.Done = true;
    bool& failed = result.NumericFailure;
    const double amount = ParseReal(fields.Amount, ScheduleCode, failed);
    const double percent = ParseReal(fields.LabourPercent, PercentCode, failed);
    result.AmountZero = IsZero(amount);
    result.PercentZero = IsZero(percent);
    // A computed value is written back rounded; where it comes out 0 the box's typed value stands.
    const auto computedOrTyped = [&failed](double x, FormatCode code, QString& box) {
        if (IsZero(x))
            return ParseReal(box, code, failed);
        RoundAndFormatNumber(x, code, false, box);
        return x;
    };
    const double labour = computedOrTyped(amount * percent / 100.0, ScheduleCode, fields.LabourAmount);
    result.LabourAmountZero = IsZero(labour);
    const double cost = ParseReal(fields.HourlyCost, costCode, failed);
    result.HourlyCostZero = IsZero(cost);
    const double hours = computedOrTyped(SafeDivide(labour, cost), HoursCode, fields.Hours);
    result.HoursZero = IsZero(hours);
    const double workers = ParseReal(fields.Workers, PercentCode, failed);
    const double daily = ParseReal(fields.DailyHours, HoursCode, failed);

    double n = 0;
    // The bad-weather days move the end and the end moves the bad-weather days: repeat until
    // the shown number stays, at most eleven times.
    for (int pass = 0; pass < 11; ++pass) {
        const QString before = fields.WeatherDays;
        const double weather = options.WeatherDays ? ParseReal(fields.WeatherDays, DayCode, failed) : 0;
        const double extra = ParseReal(fields.ExtraDays, DayCode, failed);
        const double crew = workers * daily;
        // Halves go to the even number, as the working days were always rounded.
        n = std::nearbyint((IsZero(crew) ? 0 : hours / crew) + 0.491 + weather + extra);
        bool last = false;
        if (IsZero(n)) {
            n = ParseReal(fields.WorkingDays, DayCode, failed);
            result.WorkingDaysTyped = true;
            last = true;
        }
        // The days shown are the days the end date was counted with.
        n = std::isnan(n) ? 0 : std::clamp(n, -MaxPhaseWorkingDays, MaxPhaseWorkingDays);
        PhaseDates(fields, calendar, options.WeatherDays, int(n));
        if (last || fields.WeatherDays == before || !options.WeatherDays)
            break;
    }
    fields.WorkingDays = FormatNumber(DayCode, true, n);
    return result;
}

void PhaseCountsToEnd(PhaseFields& fields, const ScheduleCalendar& calendar)
{
    if (fields.Start <= 0 || fields.End < fields.Start)
        return;
    int sd = 0, sm = 0, sy = 0, ed = 0, em = 0, ey = 0;
    UnpackDate(fields.Start, sd, sm, sy);
    UnpackDate(fields.End, ed, em, ey);
    const int days = DaysBetween(sd, sm, sy, ed, em, ey);
    fields.TotalDays = FormatNumber(DayCode, true, days);
    // The most working days whose count from the start ends by the end.
    int low = 0;
    int high = std::min(days, int(MaxPhaseWorkingDays));
    while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        int d = sd, m = sm, y = sy;
        AddWorkingDays(d, m, y, calendar.ScheduleHolidayList, mid);
        if (PackDate(d, m, y) <= fields.End)
            low = mid;
        else
            high = mid - 1;
    }
    fields.WorkingDays = FormatNumber(DayCode, true, low);
}

QString CheckPhaseDates(const PhaseFields& fields, const ScheduleCalendar& calendar)
{
    if (fields.End < fields.Start)
        return QStringLiteral("Data iniziale successiva a quella finale");
    if (fields.Start >= 1 && calendar.WorksStartDate > 0 && fields.Start < calendar.WorksStartDate)
        return QStringLiteral("Data iniziale precedente a quella di consegna lavori");
    return QString();
}
