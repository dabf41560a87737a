/*
 * Turns reals into display texts under a numeric format code and reads such texts back. A code
 * fixes the number of decimals (DecimalCount), the rounding (RoundByFormatCode) and whether
 * trailing zeros are trimmed, while a negative code rounds to a multiple of its magnitude.
 * FormatNumber builds its text from the right inside a fixed buffer. ParseNumber normalizes the
 * input (trailing pluses, hour colons, dot separators), splits off the decimals, reads the grouped
 * whole part, rounds by the same code, and falls back to the formula evaluator when the text is no
 * plain number. The globals below steer both directions, and the many Parse and Reformat wrappers
 * differ only in how a failure is reported.
 */
#include "core/numberformat.h"

#include "core/messages.h"
#include "core/texthelpers.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

// When true, formatting groups digits with ' ' and NormalizeDecimalPoint leaves input untouched;
// when false, groups use '.' and dots in typed input are removed except one that looks like a
// decimal point.
bool SpaceThousandsSeparator = true;
// The code FormatHours uses.
FormatCode HoursCode = 10;
// The default for the three-argument ParseNumber; the evaluator fallback also needs EvaluatorIdle.
bool AllowExpressions = false;
bool EvaluatorIdle = true;

namespace {

// Literal constants, as the stored texts were computed with them: 10^k, 10^-k and half of the
// last written decimal, 5 * 10^-(k+1), indexed by k.
constexpr double TenToThe[] = {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0, 1000000.0};
constexpr double TenToMinus[] = {1.0, 0.1, 0.01, 0.001, 0.0001, 0.00001, 0.000001};
// FormatNumber adds this before taking the fraction, so truncated digits come out rounded: with k
// = 2, 1.996 + 0.005 gives a fraction of 0.001, below 0.01, so the zero text is written.
constexpr double HalfLastDecimal[] = {0.5, 0.05, 0.005, 0.0005, 0.00005, 0.000005, 0.0000005};

// The decimal text of a code whose decimals are all zero.
const char* ZeroDecimalText(FormatCode code)
{
    // Codes that trim all trailing zeros fall to the default and show no decimals for a whole
    // number; codes 23, 24 and 28 keep two decimals, matching the trim at length 3 in
    // FormatNumber.
    switch (code) {
    case 12:
    case 23:
    case 24:
    case 28:
        return ",00";
    case 20:
        return ":00";
    case 15:
        return ",000";
    case 18:
        return ",0000";
    case 22:
        return ",0";
    case 27:
        return ",000000";
    default:
        return "";
    }
}

// Nearest integer, an exact half to the even neighbour (the default rounding mode).
double RoundHalfEven(double x)
{
    // std::nearbyint follows the current rounding mode, to nearest-even by default: 2.5 gives 2,
    // 3.5 gives 4.
    return std::nearbyint(x);
}

// Converts a rounded real to an integer without leaving the range of int.
int ClampToInt(double x)
{
    // NaN reads as 0 and values beyond either end take that limit, so the cast below is always in
    // range.
    if (std::isnan(x))
        return 0;
    if (x >= 2147483647.0)
        return INT_MAX;
    if (x <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(x);
}

// A text of only digits, 1 to 7 of them, read as an integer.
bool ReadDecimalDigits(const QString& s, int from, double& v)
{
    if (from >= s.size())
        return false;
    v = 0;
    for (int i = from; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        // The caller lets at most 7 digits follow the separator, so this sum stays exact.
        v = v * 10 + (c.unicode() - '0');
    }
    return true;
}

// The whole part: digits read from the right, with one " " or "." allowed at each boundary of a
// group of three (never as the first character).
bool ReadWholePart(const QString& s, double& whole)
{
    // Example: '1 234 567' reads as 1234567; '12 34' fails (separator after two digits), and so do
    // '1  234' (second separator) and ' 234' (leading one). An empty text gives 0 and succeeds.
    whole = 0;
    double power = 1;
    int digits = 0;
    bool separatorHere = false; // a separator already stands at the current group boundary
    for (int i = s.size() - 1; i >= 0; --i) {
        const QChar c = s.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            whole += (c.unicode() - '0') * power;
            power *= 10;
            ++digits;
            separatorHere = false;
        } else if ((c == QLatin1Char(' ') || c == QLatin1Char('.')) && i > 0 && digits > 0 && digits % 3 == 0 &&
                   !separatorHere) {
            separatorHere = true;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

// Codes not listed, including 0 to 4 and every negative code, have no decimals.
int DecimalCount(FormatCode code)
{
    switch (code) {
    case 21:
    case 22:
        return 1;
    case 10:
    case 11:
    case 12:
    case 20:
        return 2;
    case 13:
    case 14:
    case 15:
    case 23:
        return 3;
    case 16:
    case 17:
    case 18:
    case 24:
        return 4;
    case 25:
    case 26:
    case 27:
    case 28:
        return 6;
    default:
        return 0;
    }
}

double RoundHalfUp(double x)
{
    // The nudge makes every half, and everything up to 0.00001 below it, go up; the amounts
    // stored over the years were rounded this way.
    if (x > -2147483647.0 && x < 2147483648.0)
        return RoundHalfEven(x + 0.00001);
    // Outside the int range the nudge is 0.49999 and the result is truncated, so an exact half
    // such as 3000000000.5 goes toward zero here.
    if (x > 0)
        return std::trunc(x + 0.49999);
    return std::trunc(x - 0.49999);
}

// Example: code -5 with 12.5 gives 12.5 / 5 = 2.5, up to 3, so 15; a zero code magnitude never
// occurs here, since code 0 is handled below.
double RoundByFormatCode(FormatCode code, double x)
{
    if (code < 0) {
        const double n = -static_cast<double>(code);
        return RoundHalfUp(SafeDivide(x, n)) * n;
    }
    switch (code) {
    case 0:
    case 1:
        return RoundHalfUp(x);
    case 2:
    case 3:
    case 4:
        // Codes 2 to 4 round to 10, 100 or 1000: code 3 turns 1234 into 12.34, then 12, then 1200.
        return RoundHalfUp(x / TenToThe[code - 1]) * TenToThe[code - 1];
    default:
        break;
    }
    const int k = DecimalCount(code);
    if (k == 0)
        return x;
    // Code 10 with 1.005: 1.005 * 100 is 100.49999999999999 in a double, the nudge lifts it past
    // the half, so the result is 1.01. Codes without decimals that are not listed above return x
    // unchanged.
    return RoundHalfUp(x * TenToThe[k]) / TenToThe[k];
}

QString FormatNumber(FormatCode code, bool blankIfZero, double x)
{
    // IsZero checks only the raw value; a value that merely rounds to zero is blanked at the end
    // instead.
    if (blankIfZero && IsZero(x))
        return QString();
    // A value that is no finite number has no digits; the marker reads back as no number.
    if (!std::isfinite(x))
        return QStringLiteral("#NUM");

    // The sign is set aside and digits are built from the magnitude; it is put back only if the
    // text is not "0".
    const bool negative = x < 0;
    double y = std::fabs(x);

    // The text is built from its right end leftward in a fixed buffer.
    char buffer[512]; // the longest finite real with separators and six decimals fits
    // start is the index of the first written character and moves left with each prepend.
    int start = sizeof buffer;
    auto prepend = [&](const char* s, int n) {
        start -= n;
        std::memcpy(buffer + start, s, static_cast<size_t>(n));
    };

    const int k = DecimalCount(code);
    if (k > 0) {
        const double f = FractionalPart(y + HalfLastDecimal[k]);
        if (f < TenToMinus[k]) {
            const char* zero = ZeroDecimalText(code);
            prepend(zero, static_cast<int>(std::strlen(zero)));
        } else {
            char decimals[12];
            int length = 0;
            decimals[length++] = code == FormatHoursMinutes ? ':' : ',';
            if (code == FormatHoursMinutes) {
                // The fraction becomes minutes; an hour fraction of one half gives ':30', and the
                // 0.0017 keeps a value computed just below a whole minute from losing that minute.
                const int minutes = static_cast<int>(std::trunc(f * 60 + 0.0017));
                decimals[length++] = static_cast<char>('0' + minutes / 10 % 10);
                decimals[length++] = static_cast<char>('0' + minutes % 10);
            } else {
                // The 0.001 absorbs error just below an integer; digits fill positions k down to
                // 1, leaving position 0 for the comma, so k = 6 needs 7 of the 12 chars.
                long long d = static_cast<long long>(std::trunc(f * TenToThe[k] + 0.001));
                for (int i = k; i >= 1; --i) {
                    decimals[i] = static_cast<char>('0' + d % 10);
                    d /= 10;
                }
                length = k + 1;
            }
            // Only the whole part is left in y; any residue near a whole number is rounded off by
            // the digit loop.
            y = y - f;
            // Trimming codes drop every trailing zero (code 11: ',50' becomes ',5'); codes 23, 24
            // and 28 keep two decimals (code 24: ',5000' becomes ',50'). A zero fraction never
            // reaches here, so one nonzero digit always remains.
            switch (code) {
            case 11:
            case 14:
            case 17:
            case 21:
            case 26:
                while (length > 1 && decimals[length - 1] == '0')
                    --length;
                break;
            case 23:
            case 24:
            case 28:
                while (length > 3 && decimals[length - 1] == '0')
                    --length;
                break;
            default:
                break;
            }
            prepend(decimals, length);
        }
    } else if (code >= 2 && code <= 4) {
        y = RoundHalfUp(y / TenToThe[code - 1]) * TenToThe[code - 1];
    } else if (code < 0) {
        const double n = -static_cast<double>(code);
        y = RoundHalfUp(SafeDivide(y, n)) * n;
    }

    // The second test catches a value such as 9.9999 that rounds to 10 and so needs the normal
    // digit path.
    if (code == FormatHoursMinutes && y < 10 && RoundHalfEven(y) < 10) {
        // Hours always have at least two digits: '09:42'.
        const char hours[2] = {'0', static_cast<char>('0' + static_cast<int>(RoundHalfEven(y)))};
        prepend(hours, 2);
    } else {
        const char separator = SpaceThousandsSeparator ? ' ' : '.';
        // Code 0 is the only code written without group separators.
        bool writeSeparators = code != 0;
        // The characters already written are the decimal text; the compaction below must leave
        // them in place.
        const int decimalLength = static_cast<int>(sizeof buffer) - start;
        int digits = 0;
        do {
            const int length = static_cast<int>(sizeof buffer) - start;
            if (writeSeparators && length == 24) {
                // The number texts of print rows hold 24 characters: a number that reaches them
                // gives up its separators rather than its digits.
                const int wholeEnd = static_cast<int>(sizeof buffer) - decimalLength;
                // Whole-part characters are copied rightward, skipping separators, and start moves
                // to the new left end; digits after this point get no separators.
                int write = wholeEnd;
                for (int read = wholeEnd - 1; read >= start; --read) {
                    if (buffer[read] != separator)
                        buffer[--write] = buffer[read];
                }
                start = write;
                writeSeparators = false;
            }
            if (start < 4)
                break; // a finite real has at most 309 whole digits, so this is never met
            // The 0.05 rounds the lowest digit to nearest, so a y left as 2.995 still writes 3;
            // for y = 34, q is 3.45, y becomes 3 and the digit is trunc(4.5) = 4.
            const double q = y / 10 + 0.05;
            y = std::trunc(q);
            const int digit = static_cast<int>(std::trunc((q - y) * 10));
            // Clamping keeps floating noise from producing a character other than a digit.
            const char c = static_cast<char>('0' + (digit < 0 ? 0 : digit > 9 ? 9 : digit));
            prepend(&c, 1);
            ++digits;
            // The test on y != 0 writes a separator only when more digits follow, so 123 stays
            // '123' and 1234 becomes '1 234'.
            if (writeSeparators && digits % 3 == 0 && y != 0)
                prepend(&separator, 1);
        } while (y != 0);
    }

    QString text = QString::fromLatin1(buffer + start, static_cast<int>(sizeof buffer) - start);
    // Keeps '-0' out: -0.3 under code 0 writes the digit 0, so the sign is dropped.
    if (negative && text != QLatin1String("0"))
        text.prepend(QLatin1Char('-'));
    if (blankIfZero && text == QLatin1String("0"))
        return QString();
    return text;
}

void RoundAndFormatNumber(double& x, FormatCode code, bool blankIfZero, QString& text)
{
    // x is rounded in place, so the caller keeps exactly the value the text shows.
    x = RoundByFormatCode(code, x);
    text = FormatNumber(code, blankIfZero, x);
}

QString FormatInteger(int n)
{
    // Code 1 means whole numbers with group separators.
    return FormatNumber(1, false, n);
}

QString FormatIntegerBlankIfZero(int n)
{
    return FormatNumber(1, true, n);
}

QString FormatIntegerTwoDigits(int n)
{
    const QString text = FormatInteger(n);
    // Only 0 to 9 are padded; negatives and larger numbers are returned as formatted.
    return n >= 0 && n <= 9 ? QLatin1Char('0') + text : text;
}

QString TwoDigitText(int n)
{
    // Zero and every negative give '00'; values from 100 up keep all their digits.
    if (n <= 0)
        return QStringLiteral("00");
    const QString digits = QString::number(n);
    return n < 10 ? QLatin1Char('0') + digits : digits;
}

QString PadWithZeros(const QString& text, int width)
{
    if (width <= 0)
        return QString();
    QString result = text;
    // Padding is capped at 30 zeros, so a width larger than the text plus 30 is not reached; a
    // longer text is cut to its first width characters, '12345' at 3 giving '123'.
    const int missing = qMin(width - static_cast<int>(text.size()), 30);
    if (missing > 0)
        result.prepend(QString(missing, QLatin1Char('0')));
    return result.left(width);
}

QString FormatHours(double x)
{
    return FormatNumber(HoursCode, true, x);
}

bool ParseNumber(const QString& text, double& x, FormatCode code)
{
    return ParseNumber(text, x, code, AllowExpressions);
}

bool ParseNumber(const QString& text, double& x, FormatCode code, bool allowExpressions)
{
    // Blanks are trimmed and characters outside 32 to 128 dropped; an empty result reads as 0 and
    // succeeds.
    QString s = KeepPlainChars(TrimBlanks(text));
    if (s.isEmpty()) {
        x = 0;
        return true;
    }
    bool ok = true;
    // Only a leading minus is a sign; a minus anywhere else makes the whole-part reading fail.
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative)
        s.remove(0, 1);

    // Each trailing "+" stands for three zeros: '12+' is 12000, '5++' 5 000 000.
    int pluses = 0;
    while (pluses < s.size() && s.at(s.size() - 1 - pluses) == QLatin1Char('+'))
        ++pluses;
    if (pluses > 0) {
        s.chop(pluses);
        s.append(QString(3 * pluses, QLatin1Char('0')));
    }

    // Hours and minutes are read as a whole part and a decimal part split by a comma.
    if (code == FormatHoursMinutes)
        s.replace(QLatin1Char(':'), QLatin1Char(','));
    if (code >= 0)
        s = NormalizeDecimalPoint(s);

    double decimal = 0;
    int separator = -1;
    // The search looks at most 7 characters back from the end for the last ',' or '.'; a separator
    // in the very last position is not taken, so '12,' fails in ReadWholePart. Example: '1 234,56'
    // splits at the comma into 1234 and 56.
    for (int i = s.size() - 1; i >= 0; --i) {
        const int after = static_cast<int>(s.size()) - 1 - i;
        if (after > 7)
            break;
        if (after >= 1 && (s.at(i) == QLatin1Char(',') || s.at(i) == QLatin1Char('.'))) {
            separator = i;
            break;
        }
    }
    if (separator >= 0) {
        double v = 0;
        // Any non-digit after the separator makes the text no plain number, sending it to the
        // evaluator path.
        if (!ReadDecimalDigits(s, separator + 1, v)) {
            ok = false;
        } else {
            const int k = static_cast<int>(s.size()) - 1 - separator;
            double scale = PowerOfTen(k);
            if (code == FormatHoursMinutes) {
                // Minutes become hundredths of an hour: '1:30' is 1.5.
                v = RoundHalfEven(v * 100 / 60);
            }
            // With k digits after the separator the decimal part is v / 10^k: '56' becomes 0.56.
            decimal = v / scale;
            s.truncate(separator);
        }
    }

    double whole = 0;
    if (ok)
        ok = ReadWholePart(s, whole);
    if (ok) {
        // Hundreds of digits overflow to infinity: no value, not a huge one.
        if (!std::isfinite(whole + decimal))
            return false;
        // The result carries the rounding of the code: code 10 reads '1,234' as 1.23.
        const double value = RoundByFormatCode(code, whole + decimal);
        if (!std::isfinite(value))
            return false;
        x = negative ? -value : value;
        return true;
    }

    if (EvaluatorIdle && allowExpressions) {
        int position = 0;
        int error = 0;
        // The evaluator gets the caller's original text, not the normalized one.
        const double value = NumberFormulaEvaluator(text, position, error);
        if (error != 0 || !std::isfinite(value))
            return false;
        x = value;
        return true;
    }
    return false;
}

// failed is only ever set, never cleared, so callers start it at false and one flag can gather
// several readings.
double ParseReal(const QString& text, FormatCode code, bool& failed)
{
    double x = 0;
    if (ParseNumber(text, x, code))
        return x;
    failed = true;
    return 0;
}

double ParseRealOrZero(const QString& text, FormatCode code)
{
    bool failed = false;
    return ParseReal(text, code, failed);
}

double ParseRealOrWarn(const QString& text, FormatCode code)
{
    bool failed = false;
    const double x = ParseReal(text, code, failed);
    if (failed)
        ReportError(QStringLiteral("Valore numerico errato"));
    return x;
}

double ParseRealChecked(const QString& text, FormatCode code, bool show)
{
    bool failed = false;
    const double x = ParseReal(text, code, failed);
    if (failed && show)
        ReportError(QStringLiteral("dati numerici errati"));
    return x;
}

bool TryParseReal(const QString& text, FormatCode code, double& value)
{
    bool failed = false;
    value = ParseReal(text, code, failed);
    return !failed;
}

int ParseInteger(const QString& text, bool& failed)
{
    double x = 0;
    if (ParseNumber(text, x, 0))
        return ClampToInt(RoundHalfEven(x));
    failed = true;
    return 0;
}

int ParseIntegerOrZero(const QString& text)
{
    bool failed = false;
    return ParseInteger(text, failed);
}

int TextToRoundedInt(const QString& text)
{
    return ParseIntegerOrZero(text);
}

int ParseIntegerOrWarn(const QString& text)
{
    bool failed = false;
    const int n = ParseInteger(text, failed);
    if (failed)
        ReportError(QStringLiteral("Valore numerico errato"));
    return n;
}

int ParseIntChecked(const QString& text, bool show)
{
    // A text that fails reads as 0, with the message shown only when show is true.
    return ClampToInt(RoundHalfEven(ParseRealChecked(text, 0, show)));
}

double ParseRealOrScientific(const QString& text, bool& failed)
{
    // Reals that text files store in scientific notation ('1.2345678901E-5').
    if (text.indexOf(QLatin1Char('E'), 10) >= 0) {
        const std::string s = TrimBlanks(text).toStdString();
        double x = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), x);
        if (ec == std::errc() && end == s.data() + s.size() && std::isfinite(x))
            return x;
        failed = true;
        return 0;
    }
    // Any other text is read with code 17, that is four decimals.
    return ParseReal(text, 17, failed);
}

void AddNumberTexts(const QString& text1, const QString& text2, FormatCode code, bool& failed, QString& result)
{
    // Both texts share failed, and a failed one counts as 0 in the sum.
    const double a = ParseReal(text1, code, failed);
    const double b = ParseReal(text2, code, failed);
    result = FormatNumber(code, true, a + b);
}

void AddToNumberText(const QString& text, FormatCode code, bool& failed, QString& result, double x)
{
    // Unlike AddNumberTexts, a zero result is written as '0', not blank.
    result = FormatNumber(code, false, ParseReal(text, code, failed) + x);
}

void ReformatNumberText(const QString& text, FormatCode code, bool blankIfZero, QString& result)
{
    bool failed = false;
    const double x = ParseReal(text, code, failed);
    if (failed) {
        // The field keeps what the user typed, so it can be mended.
        ReportError(QStringLiteral("dati numerici errati"));
        result = text;
        return;
    }
    result = FormatNumber(code, blankIfZero, x);
}

void ReformatNumberTextOrWarn(const QString& text, FormatCode code, QString& result)
{
    double x = 0;
    // ParseNumber is called directly, so the message quotes the text itself.
    if (ParseNumber(text, x, code)) {
        result = FormatNumber(code, true, x);
        return;
    }
    result = text;
    ReportError(QStringLiteral("Numero \"") + text + QStringLiteral("\" errato"));
}

void ShowNumericDataError(bool show, const QString& context)
{
    if (!show)
        return;
    QString text = QStringLiteral("Dati numerici errati");
    if (!context.isEmpty())
        text += QStringLiteral(": ") + context;
    ReportError(text);
}

double SafeDivide(double dividend, double divisor)
{
    // Division by zero gives 0 instead of an infinity or NaN.
    return divisor == 0 ? 0 : dividend / divisor;
}

int SafeIntDivide(int dividend, int divisor)
{
    if (divisor == 0)
        return 0;
    if (divisor == -1)
        return dividend == INT_MIN ? INT_MAX : -dividend; // the one quotient outside the range
    return dividend / divisor;
}

bool IsZero(double x)
{
    // The tolerance is half of the fourth decimal.
    return x >= -0.00005 && x <= 0.00005;
}

bool IsNonZero(double x)
{
    return !IsZero(x);
}

double FractionalPart(double x)
{
    const double f = x - std::trunc(x);
    // A fraction within 0.0000001 of 1 counts as 0; a negative x gives a negative fraction.
    return f > 0.9999999 ? 0 : f;
}

double PowerOfTen(int n)
{
    // A zero or negative n gives 1.
    double result = 1;
    for (int i = 0; i < n; ++i)
        result *= 10;
    return result;
}

QString StripTrailingZeros(const QString& text)
{
    qsizetype length = text.size();
    while (length > 1 && text.at(length - 1) == QLatin1Char('0'))
        --length;
    return text.left(length);
}

QString StripTrailingZerosKeepTwo(const QString& text)
{
    qsizetype length = text.size();
    while (length > 3 && text.at(length - 1) == QLatin1Char('0'))
        --length;
    return text.left(length);
}

QString KeepPlainChars(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        // Control characters and anything above 128 are dropped; 128 itself is kept.
        if (c.unicode() >= 32 && c.unicode() <= 128)
            result.append(c);
    }
    return result;
}

QString RemoveDots(const QString& text)
{
    QString result = text;
    result.remove(QLatin1Char('.'));
    return result;
}

QString NormalizeDecimalPoint(const QString& text)
{
    // With space grouping, or with no dot at all, the text is returned as it is.
    if (SpaceThousandsSeparator || !text.contains(QLatin1Char('.')))
        return text;
    QString s = text;
    // With no comma, a dot that looks decimal becomes a comma: '.5' to ',5', '0.5' to '0,5',
    // '12.5' to '12,5', '1.25' to '1,25'; '1.234' keeps its dot, which is then removed, reading as
    // 1234.
    if (!s.contains(QLatin1Char(','))) {
        const qsizetype n = s.size();
        if (s.startsWith(QLatin1Char('.')))
            s[0] = QLatin1Char(',');
        else if (s.startsWith(QLatin1String("0.")))
            s[1] = QLatin1Char(',');
        else if (n > 2 && s.at(n - 2) == QLatin1Char('.'))
            s[n - 2] = QLatin1Char(',');
        else if (n > 3 && s.at(n - 3) == QLatin1Char('.'))
            s[n - 3] = QLatin1Char(',');
    }
    return RemoveDots(s);
}

// Declared with the text helpers too; it reads numbers, so it lives with the number reading.
bool SortsBefore(bool numeric, bool ascending, const QString& a, const QString& b)
{
    // Numeric order reads both texts with code 17; if either fails, both are compared as
    // upper-cased text instead.
    if (numeric) {
        bool failedA = false;
        bool failedB = false;
        const double x = ParseReal(a, 17, failedA);
        const double y = ParseReal(b, 17, failedB);
        if (!failedA && !failedB)
            return ascending ? x < y : x > y;
    }
    const QString ua = UpperCaseAscii(a);
    const QString ub = UpperCaseAscii(b);
    return ascending ? ua < ub : ub < ua;
}
