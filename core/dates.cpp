#include "core/dates.h"

#include "core/messages.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"
#include "platform/clock.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

int TodayDay = 0;
int TodayMonth = 0;
int TodayYear = 0;
bool DayMonthYearOrder = false;
bool FourDigitYears = true;

const std::array<QString, 13> MonthAbbreviations = {QString(),
                                                    QStringLiteral("Gen"),
                                                    QStringLiteral("Feb"),
                                                    QStringLiteral("Mar"),
                                                    QStringLiteral("Apr"),
                                                    QStringLiteral("Mag"),
                                                    QStringLiteral("Giu"),
                                                    QStringLiteral("Lug"),
                                                    QStringLiteral("Ago"),
                                                    QStringLiteral("Set"),
                                                    QStringLiteral("Ott"),
                                                    QStringLiteral("Nov"),
                                                    QStringLiteral("Dic")};

const std::array<QString, 13> MonthNames = {QString(),
                                            QStringLiteral("Gennaio"),
                                            QStringLiteral("Febbraio"),
                                            QStringLiteral("Marzo"),
                                            QStringLiteral("Aprile"),
                                            QStringLiteral("Maggio"),
                                            QStringLiteral("Giugno"),
                                            QStringLiteral("Luglio"),
                                            QStringLiteral("Agosto"),
                                            QStringLiteral("Settembre"),
                                            QStringLiteral("Ottobre"),
                                            QStringLiteral("Novembre"),
                                            QStringLiteral("Dicembre")};

const std::array<QString, 8> WeekdayAbbreviations = {QString(),
                                                     QStringLiteral("Lun"),
                                                     QStringLiteral("Mar"),
                                                     QStringLiteral("Mer"),
                                                     QStringLiteral("Gio"),
                                                     QStringLiteral("Ven"),
                                                     QStringLiteral("Sab"),
                                                     QStringLiteral("Dom")};

const std::array<QString, 8> WeekdayNames = {QString(),
                                             QStringLiteral("Lunedi"),
                                             QStringLiteral("Martedi"),
                                             QStringLiteral("Mercoledi"),
                                             QStringLiteral("Giovedi"),
                                             QStringLiteral("Venerdi"),
                                             QStringLiteral("Sabato"),
                                             QStringLiteral("Domenica")};

namespace {

std::optional<QLocale> g_dateLocale;
QString g_dateSeparator;

// Amounts of days or months beyond this are no calendar request but a typing slip; they
// would only overflow the date.
constexpr double MaxDateStep = 10000000.0;

bool ParseDatePart(const QString& part, int& value)
{
    if (part.isEmpty()) {
        value = 0;
        return true;
    }
    long long v = 0;
    for (QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - '0');
        if (v > std::numeric_limits<int>::max())
            return false;
    }
    value = static_cast<int>(v);
    return true;
}

// Leap years among years 0..n of this calendar.
long long LeapYearsUpTo(long long n)
{
    if (n < 0)
        return 0;
    if (n < 1582)
        return n / 4 + 1;
    const long long julian = 1581 / 4 + 1;
    return julian + (n / 4 - 1581 / 4) - (n / 100 - 1581 / 100) + (n / 400 - 1581 / 400);
}

long long DaysBeforeYear(long long year)
{
    if (year <= 0)
        return 0;
    return 365 * year + LeapYearsUpTo(year - 1);
}

// Day count from 1 January of year 0 (= 1). For a day within its month (1..12) it moves
// exactly as NextDay and PreviousDay do, so whole runs of steps can be done at once.
long long DayNumber(int day, int month, int year)
{
    long long n = DaysBeforeYear(year);
    if (month > 12) {
        for (int m = 1; m <= 12; ++m)
            n += DaysInMonth(m, year);
        n += static_cast<long long>(month - 13) * DaysInMonth(2, year);
    } else {
        for (int m = 1; m < month; ++m)
            n += DaysInMonth(m, year);
    }
    return n + day;
}

void FromDayNumber(long long n, int& day, int& month, int& year)
{
    const long long yearZero = DaysBeforeYear(1);
    if (n < 1) // the year never goes below 0: earlier days wrap within year 0
        n = ((n - 1) % yearZero + yearZero) % yearZero + 1;
    long long y = std::max<long long>(0, n / 366 - 1);
    while (DaysBeforeYear(y + 1) < n)
        ++y;
    long long r = n - DaysBeforeYear(y);
    int m = 1;
    while (m < 12 && r > DaysInMonth(m, static_cast<int>(y))) {
        r -= DaysInMonth(m, static_cast<int>(y));
        ++m;
    }
    day = static_cast<int>(r);
    month = m;
    year = static_cast<int>(y);
}

// A day past the end of its month is only carried into the next month one step at a time.
bool IsSteppable(int day, int month, int year)
{
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(month, year);
}

// A list naming every day of the year would never let a skip end.
constexpr int MaxSkippedDays = 800;

// Within one year other than 1582 the perpetual calendar gives each day the weekday after the
// day before's.
bool WeekdaysRunOn(int year)
{
    return year >= 1 && year != 1582;
}

// The day of the year of a day within its month (1 for 1 January).
int DayOfYear(int day, int month, int year)
{
    static constexpr int before[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    return before[month] + (month > 2 && IsLeapYear(year) ? 1 : 0) + day;
}

void DayMonthOfDayOfYear(int dayOfYear, int year, int& day, int& month)
{
    month = 1;
    for (; dayOfYear > DaysInMonth(month, year); ++month)
        dayOfYear -= DaysInMonth(month, year);
    day = dayOfYear;
}

// The working days of a year whose weekdays run on. Every such year is of one of fourteen kinds
// (leap or not, and the weekday of 1 January), and for one holiday list all years of a kind have
// the same working days.
struct WorkingYear
{
    int length = 0;                  // 365 or 366 days
    std::array<short, 368> before{}; // before[x]: the working days among the days 1 .. x - 1
    int first = 0;                   // the first working day of the year, 0 when there is none
    int last = 0;                    // the last one
    int WorkingAfter(int x) const { return before[size_t(length + 1)] - before[size_t(x + 1)]; }
    int WorkingBefore(int x) const { return before[size_t(x)]; }
};

// The days a holiday list names, as the calendar compares them: "dd/mm" found anywhere in the
// text; and the working days of each kind of year with that list. Looked up in tables, as a
// count of working days may pass a great many days.
struct HolidayDays
{
    QString list;
    std::array<std::array<bool, 32>, 13> named{};
    std::array<WorkingYear, 14> years;
    bool anyWorkingDay = false; // false when the list leaves no year a working day
    bool Named(int day, int month) const
    {
        if (month >= 1 && month <= 12 && day >= 1 && day <= 31)
            return named[size_t(month)][size_t(day)];
        return list.contains(TwoDigitText(day) + QLatin1Char('/') + TwoDigitText(month));
    }
    // For a year whose weekdays run on.
    const WorkingYear& YearOf(int year) const
    {
        return years[size_t((IsLeapYear(year) ? 7 : 0) + Weekday(1, 1, year) - 1)];
    }
};

const HolidayDays& HolidayDaysOf(const QString& list)
{
    thread_local HolidayDays cached;
    thread_local bool ready = false;
    if (ready && cached.list == list)
        return cached;
    cached = HolidayDays();
    cached.list = list;
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= 31; ++day)
            cached.named[size_t(month)][size_t(day)] =
                list.contains(TwoDigitText(day) + QLatin1Char('/') + TwoDigitText(month));
    for (size_t kind = 0; kind < cached.years.size(); ++kind) {
        WorkingYear& year = cached.years[kind];
        const int sample = kind < 7 ? 2001 : 2004; // a common and a leap year, for the months' lengths
        const int newYear = int(kind % 7) + 1;     // the weekday of 1 January
        int x = 0;
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= DaysInMonth(month, sample); ++day) {
                ++x;
                const bool working = (newYear + x - 2) % 7 + 1 <= 5 && !cached.named[size_t(month)][size_t(day)];
                year.before[size_t(x + 1)] = short(year.before[size_t(x)] + (working ? 1 : 0));
                if (working) {
                    year.first = year.first > 0 ? year.first : x;
                    year.last = x;
                }
            }
        year.length = x;
        cached.anyWorkingDay = cached.anyWorkingDay || year.first > 0;
    }
    ready = true;
    return cached;
}

bool IsWorkingDay(int day, int month, int year, const HolidayDays& holidays)
{
    const int wd = Weekday(day, month, year);
    if (wd == 6 || wd == 7)
        return false;
    return !holidays.Named(day, month);
}

// The days off that follow day `here` of `year` (that precede it, counting back), in a year
// whose weekdays run on and which has no working day left after it (before it); `ended` tells
// whether a working day was found after them. Counted only through years whose weekdays run on,
// and no further than `enough`.
long long DaysOffAfter(int here, int year, bool forward, const HolidayDays& holidays, long long enough, bool& ended)
{
    ended = false;
    long long off = forward ? holidays.YearOf(year).length - here : here - 1;
    if (!holidays.anyWorkingDay) { // every such year is off: up to 1582 or year 0
        if (forward)
            return year < 1582 ? off + YearDays(year + 1, 1581) : enough;
        return off + (year > 1582 ? YearDays(1583, year - 1) : YearDays(1, year - 1));
    }
    for (int y = year + (forward ? 1 : -1); off < enough && WeekdaysRunOn(y); y += forward ? 1 : -1) {
        const WorkingYear& next = holidays.YearOf(y);
        if (next.first > 0) {
            ended = true;
            return off + (forward ? next.first - 1 : next.length - next.last);
        }
        off += next.length;
    }
    return off;
}

// A weekday abbreviation at this position that only begins a month name ("Mar" of "Marzo").
bool BeginsMonthName(const QString& text, qsizetype pos)
{
    const QString rest = UpperCaseAscii(text.mid(pos));
    for (int m = 1; m <= 12; ++m)
        if (rest.startsWith(UpperCaseAscii(MonthNames[m])))
            return true;
    return false;
}

} // namespace

void SetDateLocale(const QLocale& locale)
{
    g_dateLocale = locale;
    g_dateSeparator.clear();
}

void ResetDateState()
{
    g_dateLocale.reset();
    g_dateSeparator.clear();
    TodayDay = 0;
    TodayMonth = 0;
    TodayYear = 0;
    DayMonthYearOrder = false;
}

const QLocale& DateLocale()
{
    if (!g_dateLocale)
        g_dateLocale = QLocale::system();
    return *g_dateLocale;
}

void SetFixedSystemDate(const QDate& date)
{
    PinProgramDate(date);
}

QDate SystemDate()
{
    return ProgramToday();
}

QString DateSeparator()
{
    // Dates are written by the thousand in reports: the separator is looked up once per locale.
    if (!g_dateSeparator.isEmpty())
        return g_dateSeparator;
    const QString format = DateLocale().dateFormat(QLocale::ShortFormat);
    QString separator = QStringLiteral("/");
    bool inQuote = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\'')) {
            inQuote = !inQuote;
            continue;
        }
        if (!inQuote && c != QLatin1Char('d') && c != QLatin1Char('M') && c != QLatin1Char('y')) {
            separator = QString(c);
            break;
        }
    }
    g_dateSeparator = separator;
    return separator;
}

// ---- reading and writing date texts ----

bool ParseDate(const QString& text, int& day, int& month, int& year)
{
    QString s = ReplaceMonthNameByNumber(TrimBlanks(text));
    for (QChar& c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            c = QLatin1Char('/');

    QString parts[3];
    qsizetype pos = 0;
    for (QString& part : parts) {
        if (pos > s.size())
            break;
        qsizetype end = s.indexOf(QLatin1Char('/'), pos);
        if (end < 0)
            end = s.size();
        part = s.mid(pos, end - pos);
        pos = end + 1;
    }

    int d = 0, m = 0, y = 0;
    if (!ParseDatePart(parts[0], d) || !ParseDatePart(parts[1], m) || !ParseDatePart(parts[2], y))
        return false;
    if (d != 0) {
        if (parts[1].isEmpty())
            m = TodayMonth;
        if (parts[2].isEmpty())
            y = TodayYear;
    }
    if (!DayMonthYearOrder && !s.isEmpty())
        std::swap(d, y);
    y = FourDigitYears ? ExpandTwoDigitYear(y) : y % 100;
    day = d;
    month = m;
    year = y;
    return true;
}

QString FormatDate(int day, int month, int year)
{
    if (day == 0 || month == 0)
        return QString();
    const QString sep = DateSeparator();
    if (DayMonthYearOrder)
        return TwoDigitText(day) + sep + TwoDigitText(month) + sep + TwoDigitText(year);
    // Numbers in the order ParseDate reads, never the system's format: that one may name the
    // month ("1 Feb 2024") or put it first, and would not read back.
    return TwoDigitText(year) + sep + TwoDigitText(month) + sep + TwoDigitText(day);
}

QString ProgramDateText(const QDate& date)
{
    const QChar sep = QLatin1Char('/');
    return TwoDigitText(date.day()) + sep + TwoDigitText(date.month()) + sep + TwoDigitText(date.year());
}

QString FormatYear(int year)
{
    return TwoDigitText(year);
}

bool IsDateInRange(int day, int month, int year)
{
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(month, year);
}

void NormalizeDateTextOrWarn(const QString& text, QString& result)
{
    int d = 0, m = 0, y = 0;
    const bool read = ParseDate(SkipToDateDigits(text), d, m, y);
    // A blank field stays blank; anything typed must give a real date.
    if (read && (IsBlank(text) || IsDateInRange(d, m, y))) {
        result = FormatDate(d, m, y);
        return;
    }
    result = text;
    ReportError(QStringLiteral("Data \"") + text + QStringLiteral("\" errata"));
}

QString SkipToDateDigits(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('/') ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return text.mid(i);
    }
    return QString();
}

QString RemoveWeekdayAbbreviation(const QString& text)
{
    for (int w = 1; w <= 7; ++w) {
        const QString& abbr = WeekdayAbbreviations[w];
        qsizetype pos = text.indexOf(abbr, 0, Qt::CaseSensitive);
        while (pos >= 0 && BeginsMonthName(text, pos))
            pos = text.indexOf(abbr, pos + 1, Qt::CaseSensitive);
        if (pos >= 0) {
            QString s = text;
            s.remove(pos, abbr.size());
            return TrimBlanks(s);
        }
    }
    return text;
}

QString ReplaceMonthNameByNumber(const QString& text)
{
    const QString s = RemoveWeekdayAbbreviation(text);
    QString upper = UpperCaseAscii(s);
    for (int m = 1; m <= 12; ++m) {
        const QString name = UpperCaseAscii(MonthNames[m]);
        const qsizetype pos = upper.indexOf(name);
        if (pos >= 0) {
            upper.replace(pos, name.size(), TwoDigitText(m));
            return upper;
        }
    }
    return s;
}

int DateTextToPackedDate(const QString& text)
{
    if (IsBlank(text))
        return 0;
    int d = 0, m = 0, y = 0;
    if (!ParseDate(text, d, m, y))
        return 0;
    return PackDate(d, m, y);
}

QString PackedDateToText(int packed)
{
    if (packed <= 0)
        return QString();
    int d = 0, m = 0, y = 0;
    UnpackDate(packed, d, m, y);
    return FormatDate(d, m, y);
}

QString TodayText()
{
    QString result;
    NormalizeDateTextOrWarn(DateLocale().toString(SystemDate(), QLocale::ShortFormat), result);
    return result;
}

QDate EncodeDateOrDefault(int day, int month, int year)
{
    if (day == 0 && month == 0)
        return QDate(2001, 1, 1);
    return QDate(year, month, day);
}

int ExpandTwoDigitYear(int year)
{
    if (year >= 0 && year <= 30)
        return year + 2000;
    if (year >= 31 && year <= 99)
        return year + 1900;
    if (year >= 2900)
        return 2899;
    return year;
}

void DetectDateOrder()
{
    const QString sample = DateLocale().toString(QDate(2022, 6, 11), QLocale::ShortFormat);
    DayMonthYearOrder = !sample.startsWith(QLatin1Char('2'));
}

void StoreToday()
{
    const QDate today = SystemDate();
    TodayDay = today.day();
    TodayMonth = today.month();
    TodayYear = today.year();
}

// ---- names, keys and packing ----

QString MonthAbbreviation(int month)
{
    return month >= 1 && month <= 12 ? MonthAbbreviations[month] : QString();
}

QString MonthName(int month)
{
    return month >= 1 && month <= 12 ? MonthNames[month] : QString();
}

QString WeekdayAbbreviation(int day, int month, int year)
{
    return WeekdayAbbreviations[Weekday(day, month, year)];
}

QString WeekdayNameOfDateText(const QString& text)
{
    int d = 0, m = 0, y = 0;
    if (!ParseDate(text, d, m, y))
        return QString();
    return WeekdayNames[Weekday(d, m, y)];
}

int PackDate(int day, int month, int year)
{
    // Computed wide and saturated: a year of millions read from a file must not overflow.
    const qint64 packed = qint64(day) + 35 * qint64(month) + 500 * qint64(year);
    return int(std::clamp<qint64>(packed, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void UnpackDate(int packed, int& day, int& month, int& year)
{
    year = packed / 500;
    month = (packed % 500) / 35;
    day = (packed % 500) % 35;
}

int DateSortKey(int day, int month, int year)
{
    if (day == 0 || month == 0)
        return 0;
    return day + 31 * month + 372 * year;
}

int PreviousMonth(int month)
{
    return month >= 2 ? month - 1 : 12;
}

void NextMonth(int& month, int& year)
{
    ++month;
    if (month > 12) {
        month = 1;
        ++year;
    }
}

void NextDay(int& day, int& month, int& year)
{
    ++day;
    const int days = DaysInMonth(month, year);
    if (day > days) {
        day -= days;
        NextMonth(month, year);
    }
}

void PreviousDay(int& day, int& month, int& year)
{
    if (day > 1) {
        --day;
        return;
    }
    --month;
    if (month < 1) {
        month = 12;
        if (year > 0)
            --year;
    }
    day = DaysInMonth(month, year);
}

// ---- calendar ----

bool IsLeapYear(int year)
{
    if (year < 1582)
        return year % 4 == 0;
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int month, int year)
{
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    default:
        return IsLeapYear(year) ? 29 : 28;
    }
}

int WeekdayIndex(int day, int month, int year)
{
    if (month == 10 && year == 1582)
        return 10;
    static constexpr int centuryOffset[29] = {6, 5, 4, 3, 2, 1, 0, 6, 5, 4, 3, 2, 1, 0, 6,
                                              5, 1, 6, 4, 2, 1, 6, 4, 2, 1, 6, 4, 2, 1};
    static constexpr int monthOffset[13] = {0, 0, 3, 3, 6, 1, 4, 6, 2, 5, 0, 3, 5};
    const int c = year / 100;
    const int r = year % 100;
    int s = (r + r / 4) % 7;
    if (c >= 0 && c <= 28)
        s += centuryOffset[c];
    if ((month == 1 || month == 2) && IsLeapYear(year))
        s -= 1;
    s = s % 7 + 1;
    int t = day % 7 + (month >= 0 && month <= 12 ? monthOffset[month] : 0);
    t %= 7;
    if (t == 0)
        t = 7;
    return (t + s + 4) % 7;
}

int Weekday(int day, int month, int year)
{
    const int index = WeekdayIndex(day, month, year);
    return index >= 1 && index <= 6 ? index : 7;
}

int FirstWeekdayOfMonth(int month, int year)
{
    return WeekdayIndex(1, month, year);
}

void AddDaysToDate(int& day, int& month, int& year, int n)
{
    // Single steps until the date is one that day counting follows, then one jump: a large
    // count must not walk the calendar day by day.
    int guard = 100000;
    if (n > 0) {
        while (n > 0 && guard-- > 0 && !IsSteppable(day, month, year)) {
            NextDay(day, month, year);
            --n;
        }
    } else {
        while (n < 0 && guard-- > 0 && !IsSteppable(day, month, year)) {
            PreviousDay(day, month, year);
            ++n;
        }
    }
    if (n != 0)
        FromDayNumber(DayNumber(day, month, year) + n, day, month, year);
}

int AddWorkingDays(int& day, int& month, int& year, const QString& holidays, int n)
{
    const HolidayDays& named = HolidayDaysOf(TrimBlanks(holidays));
    const bool forward = n >= 0;
    long long count = 0;
    auto step = [&] {
        if (forward)
            NextDay(day, month, year);
        else
            PreviousDay(day, month, year);
        ++count;
    };
    auto skip = [&] {
        for (int i = 0; i < MaxSkippedDays && !IsWorkingDay(day, month, year, named); ++i)
            step();
    };
    // The rule, as the single steps take it: off the days off, then n times one day on and off the
    // days off again. Taken a day at a time, a count the size a received schedule may hold walks
    // for minutes; so wherever the weekdays run on, a year's working days or a run of days off
    // are passed at once, landing where the single steps land.
    skip();
    for (int times = forward ? n : -n; times > 0;) {
        if (IsSteppable(day, month, year) && WeekdaysRunOn(year)) {
            const WorkingYear& kind = named.YearOf(year);
            const int here = DayOfYear(day, month, year);
            const int left = forward ? kind.WorkingAfter(here) : kind.WorkingBefore(here);
            if (left > 0 && left <= times) {
                // Each count up to the year's last working day (its first, counting back) ends on
                // the next working day of the year, so no skip comes near its limit.
                const int to = forward ? kind.last : kind.first;
                count += std::abs(to - here);
                DayMonthOfDayOfYear(to, year, day, month);
                times -= left;
                continue;
            }
            if (left == 0) {
                // No working day is left in the year. One count passes at most MaxSkippedDays + 1
                // days off: it lands on the next working day within its reach, and while that
                // lies farther each count passes that many days.
                constexpr int most = MaxSkippedDays + 1;
                bool ended = false;
                const long long off = DaysOffAfter(here, year, forward, named, (long long)times * most, ended);
                int counts = 1;
                int days = 0;
                if (ended && off < most) {
                    days = int(off) + 1;
                } else {
                    counts = int(std::min<long long>({times, off / most, std::numeric_limits<int>::max() / most}));
                    days = counts * most;
                }
                if (counts > 0) {
                    AddDaysToDate(day, month, year, forward ? days : -days);
                    count += days;
                    times -= counts;
                    continue;
                }
            }
        }
        step();
        skip();
        --times;
    }
    return int(std::min<long long>(count, std::numeric_limits<int>::max()));
}

void AddMonthsToDate(int& day, int& month, int& year, double months)
{
    if (!std::isfinite(months) || std::fabs(months) > MaxDateStep)
        return;
    const double whole = std::trunc(months);
    const int k = static_cast<int>(whole);
    year += k / 12;
    month += k % 12;
    if (month > 12) {
        month -= 12;
        ++year;
    } else if (month < 1 && k < 0) {
        month += 12;
        --year;
    }
    day += static_cast<int>(std::nearbyint((months - whole) * 31.0));
    if (day > DaysInMonth(month, year)) {
        day -= DaysInMonth(month, year);
        NextMonth(month, year);
    } else if (day < 1 && months < 0) {
        // A backward count mirrors the forward rule: the shortfall is taken from the month before.
        month = PreviousMonth(month);
        if (month == 12)
            --year;
        day += DaysInMonth(month, year);
    }
    if (year < 0)
        year = 0;
}

double MonthsBetween(int d1, int m1, int y1, int d2, int m2, int y2)
{
    return (y2 - y1) * 12.0 + (m2 - m1) + (d2 - d1) / 31.0;
}

int DaysBetween(int d1, int m1, int y1, int d2, int m2, int y2)
{
    return static_cast<int>(DayNumber(d2, m2, y2) - DayNumber(d1, m1, y1));
}

int YearDays(int firstYear, int lastYear)
{
    if (lastYear < firstYear)
        return 0;
    return static_cast<int>(DaysBeforeYear(lastYear + 1) - DaysBeforeYear(firstYear));
}

void AddToDateText(const QString& dateText, const QString& amountText, int unit, QString& result)
{
    result.clear();
    int d = 0, m = 0, y = 0;
    if (!ParseDate(dateText, d, m, y) || !IsDateInRange(d, m, y)) {
        ReportError(QStringLiteral("Data errata"));
        return;
    }
    double amount = 0;
    if (!ParseNumber(amountText, amount, 10) || !std::isfinite(amount) || std::fabs(amount) * 7 > MaxDateStep) {
        ReportError(QStringLiteral("N° di giorni/mesi errato"));
        return;
    }
    if (unit == PeriodWeeks)
        AddDaysToDate(d, m, y, static_cast<int>(std::nearbyint(amount * 7)));
    else if (unit == PeriodMonths)
        AddMonthsToDate(d, m, y, amount);
    else
        AddDaysToDate(d, m, y, static_cast<int>(std::nearbyint(amount)));
    result = FormatDate(d, m, y);
}

void DateDifferenceText(const QString& firstText, const QString& secondText, int unit, QString& result)
{
    int d1 = 0, m1 = 0, y1 = 0, d2 = 0, m2 = 0, y2 = 0;
    if (!ParseDate(firstText, d1, m1, y1) || !ParseDate(secondText, d2, m2, y2) || !IsDateInRange(d1, m1, y1) ||
        !IsDateInRange(d2, m2, y2)) {
        ReportError(QStringLiteral("Data errata"));
        result.clear();
        return;
    }
    switch (unit) {
    case PeriodWeeks:
        result = FormatNumber(12, false, DaysBetween(d1, m1, y1, d2, m2, y2) / 7.0);
        break;
    case PeriodMonths:
        result = FormatNumber(12, false, MonthsBetween(d1, m1, y1, d2, m2, y2));
        break;
    case PeriodYears:
        result = FormatNumber(12, false, MonthsBetween(d1, m1, y1, d2, m2, y2) / 12.0);
        break;
    default:
        result = FormatNumber(1, false, DaysBetween(d1, m1, y1, d2, m2, y2));
        break;
    }
}

int DaysToDateText(int day, int month, int year, bool& failed, const QString& dateText)
{
    int d = 0, m = 0, y = 0;
    if (!ParseDate(dateText, d, m, y)) {
        failed = true;
        return 0;
    }
    return DaysBetween(day, month, year, d, m, y);
}

QString PeriodUnitName(int unit)
{
    if (unit == PeriodWeeks)
        return QStringLiteral("Settimane");
    if (unit == PeriodMonths)
        return QStringLiteral("Mesi");
    return QStringLiteral("Giorni");
}
