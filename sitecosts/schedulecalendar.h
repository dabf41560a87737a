#pragma once
// The works schedule's calendar kernel: labour hours, working days, bad-weather days and end
// dates of one phase, on a calendar without Saturdays, Sundays and the schedule's holidays.
// Everything here works on texts as the phase table and the phase dialog hold them, and needs
// no window.
#include "core/dates.h"

#include <QString>
#include <array>

// The columns of a phase row.
enum SchedulePhaseColumn {
    PhaseColRow = 0,
    PhaseColNumber = 1,
    PhaseColDescription = 2,
    PhaseColAmount = 3,
    PhaseColStart = 4,
    PhaseColEnd = 5,
    PhaseColTotalDays = 6,
    PhaseColLabourPercent = 7,
    PhaseColWorkingDays = 8,
    PhaseColHourlyCost = 9,
    PhaseColHours = 10,
    PhaseColWorkers = 11,
    PhaseColDailyHours = 12,
    PhaseColLabourAmount = 13,
    PhaseColExtraDays = 14,
    PhaseColExtraReason = 15,
    PhaseColWeatherDays = 16,
};
inline constexpr int SchedulePhaseColumns = 17;
inline constexpr int FirstPhaseRow = 2; // under the two heading rows

// The calendar a computation runs on, rebuilt from the schedule's tables before each use.
struct ScheduleCalendar
{
    PackedDate WorksStartDate = 0;                // 0: not set
    std::array<double, 13> WeatherDaysPerMonth{}; // 1..12
    QString ScheduleHolidayList;                  // "dd/mm " per holiday; empty when not active
    double WeatherFactor(int month) const { return month >= 1 && month <= 12 ? WeatherDaysPerMonth[month] : 0; }
};

// The fields of the phase dialog, as texts; the two dates as packed dates (0: none).
struct PhaseFields
{
    QString Description;
    QString Amount;
    QString Phase;
    QString LabourPercent;
    QString LabourAmount;
    QString HourlyCost;
    QString Hours;
    QString Workers;
    QString DailyHours;
    QString WorkingDays;
    QString TotalDays;
    QString ExtraDays;
    QString ExtraReason;
    QString WeatherDays;
    PackedDate Start = 0;
    PackedDate End = 0;
    // The texts the row held for the three figures shown rewritten by their codes (Amount,
    // LabourAmount, LabourPercent), which a dialog gives back where the user left them alone.
    QString StoredAmount;
    QString StoredLabourAmount;
    QString StoredLabourPercent;
};

// The schedule's switches the computation follows.
struct PhaseOptions
{
    bool Automatic = true;   // "Calcolo dati automatico "
    bool WeatherDays = true; // "gg maltempo"
};

// What a computation found, for the dialog's colours and its error message.
struct PhaseCalculation
{
    bool Done = false;              // false: automatic computation off and not forced
    bool NumericFailure = false;    // a box held no number
    bool WorkingDaysTyped = false;  // the working days were taken as typed
    bool AmountZero = false;
    bool PercentZero = false;
    bool HourlyCostZero = false;
    bool LabourAmountZero = false;
    bool HoursZero = false;
};

// End date, consecutive days and bad-weather days from the start and n working days.
void PhaseDates(PhaseFields& fields, const ScheduleCalendar& calendar, bool weatherDays, int n);
// The bad-weather days between two dates (a fraction; the caller rounds it).
double WeatherDaysBetween(const ScheduleCalendar& calendar, int d1, int m1, int y1, int d2, int m2, int y2);
// The whole computation of a phase, the hourly cost read by costCode. Without `forced` it does
// nothing while automatic is off.
PhaseCalculation PhaseCalculate(PhaseFields& fields, const ScheduleCalendar& calendar, const PhaseOptions& options,
                                bool forced, int costCode);
// The consecutive days and the working days from the start to a typed end (while the
// computation is not automatic); nothing when the end is before the start.
void PhaseCountsToEnd(PhaseFields& fields, const ScheduleCalendar& calendar);
// The message a phase's dates call for, empty when they are in order.
QString CheckPhaseDates(const PhaseFields& fields, const ScheduleCalendar& calendar);

// The holiday list of a holiday table's day and month texts, as the calendar compares them.
QString HolidayListEntry(int day, int month);
