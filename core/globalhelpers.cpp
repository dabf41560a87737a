/*
 * Small helpers spread over the program: category codes packed as three decimal digits per level,
 * packed dates turned to and from text through core/dates.h, text trimming, splitting and padding,
 * price and colour texts, and captions. Colours are packed as red + 256·green + 65536·blue.
 * NextChartColour steps through ChartColours using the shared ChartColourIndex. BeginColumnLayout
 * must run before TakeColumnWidth and RemainingColumnWidth, which share ColumnLayoutWidth and
 * ColumnLayoutUsed to hand out widths in turn.
 */
#include "core/globalhelpers.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <cmath>

// Twenty-four chart colours in the packed red + 256·green + 65536·blue form, each channel 0, 128
// or 255. NextChartColour returns them in turn.
const std::array<qint32, 24> ChartColours = {
    255 + 256 * 0 + 65536 * 0,     0 + 256 * 255 + 65536 * 0,     0 + 256 * 0 + 65536 * 255,
    255 + 256 * 255 + 65536 * 0,   128 + 256 * 128 + 65536 * 255, 255 + 256 * 0 + 65536 * 255,
    0 + 256 * 255 + 65536 * 255,   128 + 256 * 255 + 65536 * 128, 255 + 256 * 255 + 65536 * 128,
    0 + 256 * 0 + 65536 * 128,     0 + 256 * 128 + 65536 * 0,     128 + 256 * 0 + 65536 * 0,
    255 + 256 * 128 + 65536 * 255, 128 + 256 * 128 + 65536 * 0,   128 + 256 * 255 + 65536 * 255,
    128 + 256 * 0 + 65536 * 128,   0 + 256 * 128 + 65536 * 128,   255 + 256 * 128 + 65536 * 128,
    255 + 256 * 128 + 65536 * 0,   128 + 256 * 0 + 65536 * 255,   0 + 256 * 255 + 65536 * 128,
    128 + 256 * 255 + 65536 * 0,   255 + 256 * 0 + 65536 * 128,   0 + 256 * 128 + 65536 * 255};

namespace {

// Feminine ordinals with their article, for 1 to 30. OrdinalFeminine reads entry n - 1.
const char* const OrdinalWords[30] = {"la Prima",           "la Seconda",         "la Terza",
                                      "la Quarta",          "la Quinta",          "la Sesta",
                                      "la Settima",         "l'Ottava",           "la Nona",
                                      "la Decima",          "l'Undicesima",       "la Dodicesima",
                                      "la Tredicesima",     "la Quattordicesima", "la Quindicesima",
                                      "la Sedicesima",      "la Diciassettesina", "la Diciottesima",
                                      "la Diciannovesima",  "la Ventesima",       "la Ventunesima",
                                      "la Ventiduesima",    "la Ventitreesima",   "la Ventiquattresima",
                                      "la Venticinquesima", "la Ventiseiesima",   "la Ventisettesima",
                                      "la Ventottesima",    "la Ventinovesima",   "la Trentesima"};

} // namespace

// ---- category codes ----

int PackCategoryCode(int worksBody, int category, int subCategory)
{
    // Each level has three digits in the code; a level outside them would spill into the next
    // one or past the integer.
    const auto level = [](int value) { return std::clamp(value, 0, 999); };
    // For example (2, 15, 7) gives 2015007, and 1234 at any level becomes 999. All three at 999
    // give 999999999, the same number as NoValue.
    return level(worksBody) * 1000000 + level(category) * 1000 + level(subCategory);
}

int WorksBodyOf(int code)
{
    // The three decoders undo PackCategoryCode: 2015007 gives 2, 15 and 7.
    return code / 1000000;
}

int CategoryOf(int code)
{
    return (code / 1000) % 1000;
}

int SubCategoryOf(int code)
{
    return code % 1000;
}

int CategoryLevelOf(int level, int code)
{
    // Level 1 is the category and level 2 the subcategory. Any other level, 0 included, gives the
    // works body.
    if (level == 1)
        return CategoryOf(code);
    if (level == 2)
        return SubCategoryOf(code);
    return WorksBodyOf(code);
}

// ---- dates ----

void SplitPackedDate(int packed, int& day, int& month, int& year)
{
    // A negative packed date is read as 0.
    UnpackDate(packed < 0 ? 0 : packed, day, month, year);
}

QString PackedDateText(int packed)
{
    int d = 0, m = 0, y = 0;
    SplitPackedDate(packed, d, m, y);
    return FormatDate(d, m, y);
}

QString PackedDateWithWeekday(int packed)
{
    int d = 0, m = 0, y = 0;
    SplitPackedDate(packed, d, m, y);
    return FormatDateWithWeekday(d, m, y);
}

int ParsePackedDate(const QString& text)
{
    int d = 0, m = 0, y = 0;
    // Text that does not parse as a date gives 0.
    if (!ParseDate(text, d, m, y))
        return 0;
    return PackDate(d, m, y);
}

// Counts the days from from through to, both included, and never more than max. Equal dates give
// 1, and from after to gives 0. Packed dates are compared as plain integers.
int CountDaysUntil(int from, int to, int max)
{
    int d = 0, m = 0, y = 0;
    SplitPackedDate(from, d, m, y);
    int count = 0;
    int packed = PackDate(d, m, y);
    while (count < max && packed <= to) {
        ++count;
        NextDay(d, m, y);
        const int next = PackDate(d, m, y);
        // A packed value that does not grow after NextDay stops the count, so the loop cannot run
        // forever.
        if (next <= packed) // a date outside the calendar would never get there
            break;
        packed = next;
    }
    return count;
}

QString FormatDateWithWeekday(int day, int month, int year)
{
    // A day and month both 0 mean no date, which gives empty text.
    if (day == 0 && month == 0)
        return QString();
    return WeekdayAbbreviation(day, month, year) + QLatin1Char(' ') + TwoDigitText(day) + QLatin1Char('/') +
           TwoDigitText(month) + QLatin1Char('/') + TwoDigitText(year);
}

QString FormatDateOrDefault(int day, int month, int year)
{
    // A missing date is shown as 1/1/2001.
    if (day == 0 && month == 0)
        return FormatDate(1, 1, 2001);
    return FormatDate(day, month, year);
}

QString MonthYearCaption(int month, int year)
{
    // Only the last two digits of the year are shown.
    return MonthAbbreviation(month) + QLatin1Char(' ') + TwoDigitText(year % 100);
}

QString PadDateText(const QString& text)
{
    int d = 0, m = 0, y = 0;
    if (!ParseDate(text, d, m, y))
        return text;
    // Puts the year first, then the month, then the day, each through TwoDigitText. Unparsable
    // text comes back unchanged.
    return TwoDigitText(y) + QLatin1Char('/') + TwoDigitText(m) + QLatin1Char('/') + TwoDigitText(d);
}

QString ReverseDateText(const QString& text)
{
    // Needs exactly three slash-separated parts. One failed flag is shared by all three parses, so
    // any bad part returns the text unchanged. Otherwise the first and third parts swap places.
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return text;
    bool failed = false;
    const int first = ParseInteger(parts[0], failed);
    const int second = ParseInteger(parts[1], failed);
    const int third = ParseInteger(parts[2], failed);
    if (failed)
        return text;
    return TwoDigitText(third) + QLatin1Char('/') + TwoDigitText(second) + QLatin1Char('/') + TwoDigitText(first);
}

QString WeekdayName(int day, int month, int year)
{
    // Index 0 is empty and index 1 is Monday. Saturday and Sunday are written in capitals between
    // asterisks.
    static const char* const names[8] = {"",        "Lunedi",  "Martedi",  "Mercoledi",
                                         "Giovedi", "Venerdi", "*SABATO*", "*DOMENICA*"};
    return QLatin1String(names[Weekday(day, month, year)]);
}

void GetToday(int& day, int& month, int& year)
{
    // Returns the stored TodayDay, TodayMonth and TodayYear, while DecodeToday below reads the
    // system date afresh.
    day = TodayDay;
    month = TodayMonth;
    year = TodayYear;
}

void DecodeToday(int& day, int& month, int& year)
{
    const QDate today = SystemDate();
    day = today.day();
    month = today.month();
    year = today.year();
}

QString CurrentDateText()
{
    return FormatDate(TodayDay, TodayMonth, TodayYear);
}

QString CurrentDatePrefix()
{
    return QStringLiteral("[") + CurrentDateText() + QStringLiteral("] ");
}

// ---- texts ----

QString DeleteBlanks(const QString& text)
{
    QString s = text;
    s.remove(QLatin1Char(' '));
    return s;
}

int CountBlanks(const QString& text)
{
    return static_cast<int>(text.count(QLatin1Char(' ')));
}

QString SentenceCase(const QString& text)
{
    // Everything is lowered first, and the first character is raised only when it is an ASCII
    // letter.
    QString s = LowerCaseAscii(text);
    if (!s.isEmpty() && s[0] >= QLatin1Char('a') && s[0] <= QLatin1Char('z'))
        s[0] = QChar(s[0].unicode() - 'a' + 'A');
    return s;
}

bool TrimmedTextsEqual(const QString& a, const QString& b)
{
    return TrimBlanks(a) == TrimBlanks(b);
}

QString AppendIfNotBlank(const QString& text, const QString& suffix)
{
    return IsBlank(text) ? QString() : text + suffix;
}

QString PrependIfNotBlank(const QString& prefix, const QString& text)
{
    return IsBlank(text) ? QString() : prefix + text;
}

QString TextOrDots(const QString& text)
{
    return DefaultIfBlank(text, QStringLiteral(" . . . . . . "));
}

QString ModifiedSuffix(bool modified)
{
    return modified ? QStringLiteral(" [modificato]") : QString();
}

QString ControlCharsToBlanks(const QString& text)
{
    QString s = text;
    for (QChar& c : s)
        if (c.unicode() < 32)
            c = QLatin1Char(' ');
    return s;
}

QString CenterText(const QString& text, int width)
{
    if (width <= 0)
        return QString();
    QString s = text.left(width);
    // The left padding is half the spare width rounded down, and the right padding fills the rest;
    // each is capped at 234. "abc" in width 8 becomes "  abc   ". With one spare column or none, p
    // is 0 and no padding is added, so "ab" in width 3 stays "ab".
    const int p = (width - static_cast<int>(s.size())) / 2;
    if (p > 0) {
        s = QString(std::min(p, 234), QLatin1Char(' ')) + s;
        const int behind = std::min(width - static_cast<int>(s.size()), 234);
        if (behind > 0)
            s += QString(behind, QLatin1Char(' '));
    }
    return s;
}

QString SortableCode(const QString& code)
{
    // Codes that start with a digit are padded by PadWithZeros to 24 characters, so numeric codes
    // compare in numeric order. Other codes are returned unchanged.
    if (!code.isEmpty() && code[0] >= QLatin1Char('0') && code[0] <= QLatin1Char('9'))
        return PadWithZeros(code, 24);
    return code;
}

QString CodeKey(const QString& code)
{
    // "a.1 2" becomes "A12": dots and blanks go, and ASCII letters are raised.
    QString s = code;
    s.remove(QLatin1Char('.'));
    s.remove(QLatin1Char(' '));
    return UpperCaseAscii(s);
}

QString KeepWordChars(const QString& text)
{
    static const QString accented = QStringLiteral("àèéìòù");
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Keeps blanks, ASCII letters and digits, and the six lower-case accented vowels. The
        // result is then trimmed.
        if (u == ' ' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
            accented.contains(c))
            s.append(c);
    }
    return s.trimmed();
}

void SplitHead(QString& text, const QString& separator, QString& head)
{
    // An empty separator, or one not found, moves the whole text into head and empties text.
    // Otherwise text resumes one character past where the separator starts, keeping at most 3000
    // characters.
    const qsizetype pos = separator.isEmpty() ? -1 : text.indexOf(separator);
    if (pos < 0) {
        head = text;
        text.clear();
        return;
    }
    head = text.left(pos);
    text = text.mid(pos + 1, 3000);
}

void SplitAtBar(QString& text, QString& head)
{
    SplitHead(text, QStringLiteral("|"), head);
}

QString TextAfterFirstWord(const QString& text)
{
    const QString s = TrimBlanks(text);
    const qsizetype pos = s.indexOf(QLatin1Char(' '));
    // Text with no blank after trimming has no second word and gives empty text. "  Voce  uno due
    // " gives "uno due".
    if (pos < 0)
        return QString();
    return TrimBlanks(s.mid(pos + 1));
}

QString ReplaceFirst(const QString& text, const QString& find, const QString& replacement)
{
    // An empty search string leaves the text unchanged rather than matching at position 0.
    if (find.isEmpty())
        return text;
    const qsizetype pos = text.indexOf(find);
    if (pos < 0)
        return text;
    QString s = text;
    s.replace(pos, find.size(), replacement);
    return s;
}

QString OrdinalFeminine(int n)
{
    // Numbers outside 1..30 give empty text.
    if (n < 1 || n > 30)
        return QString();
    return QString::fromUtf8(OrdinalWords[n - 1]);
}

// ---- numbers and flags ----

bool RealsDiffer(double a, double b)
{
    // The difference is tested with IsNonZero, so values closer than its tolerance count as equal.
    return IsNonZero(b - a);
}

int MaxInt(int a, int b)
{
    return a > b ? a : b;
}

int AtLeast(int a, int b)
{
    return MaxInt(a, b);
}

int MinInt(int a, int b)
{
    return a < b ? a : b;
}

int DefaultIfBelow(int value, int minimum, int defaultValue)
{
    return value < minimum ? defaultValue : value;
}

QString BoolDigit(bool flag)
{
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

bool IsMaskFlagSet(const QString& mask, int index)
{
    // An empty mask means every flag is set. Otherwise only an 'S' at that index counts, and an
    // index outside the mask is false.
    if (mask.isEmpty())
        return true;
    return index >= 0 && index < mask.size() && mask[index] == QLatin1Char('S');
}

// ---- prices ----

QString ArticlePricesText(double price1, double price2, double price3)
{
    // The first price is always shown, formatted with the flag false. The second and third are
    // appended only when non-zero, with the flag true: (10, 0, 5) shows the first and third.
    QString text = PriceCurrencyNames[0] + QLatin1Char(' ') + FormatNumber(PriceFormatCodes[0], false, price1);
    const double others[2] = {price2, price3};
    for (int i = 1; i <= 2; ++i)
        if (IsNonZero(others[i - 1]))
            text += QStringLiteral(" - ") + PriceCurrencyNames[i] + QLatin1Char(' ') +
                    FormatNumber(PriceFormatCodes[i], true, others[i - 1]);
    return text;
}

QString CurrencyOfPriceInUse()
{
    return CurrencyOfPrice(PriceColumnIndex);
}

QString CurrencyOfPrice(int column)
{
    // Columns outside 0..2 give empty text. Otherwise the currency name is followed by a blank.
    if (column < 0 || column > 2)
        return QString();
    return PriceCurrencyNames[column] + QLatin1Char(' ');
}

// ---- colours ----

qint32 RgbColour(int red, int green, int blue)
{
    // Components are not clamped; (0, 128, 0) gives 32768.
    return red + 256 * green + 65536 * blue;
}

void ColourToRgb(qint32 colour, int& red, int& green, int& blue)
{
    // The value is passed through ColourValueToRgb first, then split from the lowest byte up.
    const qint32 rgb = ColourValueToRgb(colour);
    red = rgb & 0xFF;
    green = (rgb >> 8) & 0xFF;
    blue = (rgb >> 16) & 0xFF;
}

qint32 NextChartColour()
{
    // The extra + 24 and % 24 keep the index in 0..23 even when it was negative. The index is
    // raised before the lookup, so from the start of 0 the first call returns entry 1, and 23
    // wraps to 0.
    ChartColourIndex = ((ChartColourIndex + 1) % 24 + 24) % 24;
    return ChartColours[ChartColourIndex];
}

qint32 BalanceColour(const QString& numberText)
{
    // The text is parsed with ParseRealOrZero; zero and above give green (0, 128, 0), and below
    // zero gives red.
    return ParseRealOrZero(numberText, 10) >= 0 ? RgbColour(0, 128, 0) : RgbColour(255, 0, 0);
}

// ---- layout and captions ----

void BeginColumnLayout(int totalWidth)
{
    ColumnLayoutWidth = totalWidth;
    // The used width starts at 2 rather than 0, before any column is taken.
    ColumnLayoutUsed = 2;
}

int TakeColumnWidth(double fraction)
{
    // Each column also consumes one extra unit. With width 100, fraction 0.25 gives 25, and the
    // used width goes from 2 to 28.
    const int w = static_cast<int>(std::nearbyint(ColumnLayoutWidth * fraction));
    ColumnLayoutUsed += w + 1;
    return w;
}

int RemainingColumnWidth()
{
    // Negative when the fractions taken add up to more than the width allows.
    return ColumnLayoutWidth - ColumnLayoutUsed;
}

int RowHeightForFontSize(int fontSize)
{
    // Sizes 0 or below, and 16 or above, all give the largest height, 27.
    if (fontSize >= 1 && fontSize <= 9)
        return 18;
    if (fontSize >= 10 && fontSize <= 11)
        return 21;
    if (fontSize >= 12 && fontSize <= 15)
        return 24;
    return 27;
}

int ScreenWidthCapped()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, 1024 is assumed. Wider screens are capped at 1024.
    const int width = screen ? screen->geometry().width() : 1024;
    return std::min(width, 1024);
}

QString CaptionForWidth(const QString& shortCaption, const QString& longCaption, int width)
{
    // Widths up to 720 take the short caption.
    return width < 721 ? shortCaption : longCaption;
}

QString SortMenuCaption(const QString& caption, int max)
{
    QString c = caption;
    // A caption longer than max keeps max - 1 characters plus a dot: "Descrizione" with max 5
    // gives "Ordina x Desc.".
    if (c.size() > max)
        c = c.left(std::max(0, max - 1)) + QLatin1Char('.');
    return QStringLiteral("Ordina x ") + c;
}

QString SortByColumnCaption(const QString& columnName)
{
    return QStringLiteral("Ordina rispetto alla colonna \"") + columnName + QLatin1Char('"');
}

bool IsLongSortDeclined(int rowCount)
{
    // Below 1500 rows the user is never asked. From 1500 up, the sort counts as declined when the
    // user answers no.
    if (rowCount < 1500)
        return false;
    return !AskYesNo(QStringLiteral("L'ordinamento può richiedere alcuni minuti. Continuo ?"));
}
