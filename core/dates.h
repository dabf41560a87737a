#pragma once
#include <QDate>
#include <QLocale>
#include <QString>
#include <array>

// Dates are typed and shown as texts, kept as day, month and year, stored as texts or as a
// PackedDate (day + 35 * month + 500 * year, 0 = no date). The calendar is the program's own
// perpetual calendar: Julian leap years before 1582, no days dropped in 1582.

using PackedDate = int;

// The date taken once at start-up (StoreToday); fills the missing parts of typed dates.
extern int TodayDay;
extern int TodayMonth;
extern int TodayYear;
// True unless the system's short date writes the year first (DetectDateOrder).
extern bool DayMonthYearOrder;
// A system setting: typed years expanded to four digits when true, cut to two when false.
extern bool FourDigitYears;

extern const std::array<QString, 13> MonthAbbreviations;  // 1..12
extern const std::array<QString, 13> MonthNames;          // 1..12
extern const std::array<QString, 8> WeekdayAbbreviations; // 1 = Monday .. 7 = Sunday
extern const std::array<QString, 8> WeekdayNames;         // 1 = Monday .. 7 = Sunday

// Period units of the calendar routines.
enum PeriodUnit { PeriodDays = 0, PeriodWeeks = 1, PeriodMonths = 2, PeriodYears = 3 };

// The system side of dates: the locale whose short date format and separator are used, and
// the clock. Tests pin both; an invalid date means the real clock.
void SetDateLocale(const QLocale& locale);
const QLocale& DateLocale();
// The system locale again, and today and the date order not yet read from it.
void ResetDateState();
void SetFixedSystemDate(const QDate& date);
QDate SystemDate();
// The system's date separator (the first character of its short date format that is no field).
QString DateSeparator();

// Reading and writing date texts.
bool ParseDate(const QString& text, int& day, int& month, int& year);
QString FormatDate(int day, int month, int year);
// A date as the program writes it into its own files (the access log): day, month and full year in the program's
// own order and separator, whatever order and style the system's locale would use.
QString ProgramDateText(const QDate& date);
QString FormatYear(int year);
void NormalizeDateTextOrWarn(const QString& text, QString& result);
QString SkipToDateDigits(const QString& text);
QString RemoveWeekdayAbbreviation(const QString& text);
QString ReplaceMonthNameByNumber(const QString& text);
int DateTextToPackedDate(const QString& text);
QString PackedDateToText(int packed);
QString TodayText();
QDate EncodeDateOrDefault(int day, int month, int year);
int ExpandTwoDigitYear(int year);
void DetectDateOrder();
void StoreToday();
// True when the month is 1..12 and the day lies within that month: a typed date that is not
// is refused where the caller shows a message.
bool IsDateInRange(int day, int month, int year);

// Names, keys and packing.
QString MonthAbbreviation(int month);
QString MonthName(int month);
QString WeekdayAbbreviation(int day, int month, int year);
QString WeekdayNameOfDateText(const QString& text);
int PackDate(int day, int month, int year);
void UnpackDate(int packed, int& day, int& month, int& year);
int DateSortKey(int day, int month, int year);
int PreviousMonth(int month);
void NextMonth(int& month, int& year);
void NextDay(int& day, int& month, int& year);
void PreviousDay(int& day, int& month, int& year);

// Calendar.
bool IsLeapYear(int year);
int DaysInMonth(int month, int year);
int WeekdayIndex(int day, int month, int year);
int Weekday(int day, int month, int year);
int FirstWeekdayOfMonth(int month, int year);
void AddDaysToDate(int& day, int& month, int& year, int n);
int AddWorkingDays(int& day, int& month, int& year, const QString& holidays, int n);
void AddMonthsToDate(int& day, int& month, int& year, double months);
double MonthsBetween(int d1, int m1, int y1, int d2, int m2, int y2);
int DaysBetween(int d1, int m1, int y1, int d2, int m2, int y2);
int YearDays(int firstYear, int lastYear);
void AddToDateText(const QString& dateText, const QString& amountText, int unit, QString& result);
void DateDifferenceText(const QString& firstText, const QString& secondText, int unit, QString& result);
int DaysToDateText(int day, int month, int year, bool& failed, const QString& dateText);
QString PeriodUnitName(int unit);
