/*
 * Spells numbers and amounts in Italian words and re-cases text. NumberToWords splits the integer
 * part into groups of three digits, from billions down to units. It spells each group with
 * AddHundreds and joins the words through WordJoiner, which handles vowel elision. AmountInWords
 * builds on NumberToWords, rounding the fraction to the format's decimal count and adding it as
 * digits or words. CapitalizeWordsKeepRoman works apart from the rest.
 */
#include "core/amountwords.h"

#include "core/texthelpers.h"

#include <array>
#include <cmath>

namespace {

// The tables are indexed by digit. Index 0 is empty so a zero digit adds nothing, and TenWords[1]
// is empty too because 10 to 19 come from TeenWords.
const std::array<const char*, 10> HundredWords = {
    "",         "cento",      "duecento",  "trecento", "quattrocento", "cinquecento",
    "seicento", "settecento", "ottocento", "novecento"};
const std::array<const char*, 10> TeenWords = {"dieci",    "undici", "dodici",      "tredici",  "quattordici",
                                               "quindici", "sedici", "diciassette", "diciotto", "diciannove"};
const std::array<const char*, 10> TenWords = {"",          "",         "venti",    "trenta",  "quaranta",
                                              "cinquanta", "sessanta", "settanta", "ottanta", "novanta"};
const std::array<const char*, 10> UnitWords = {"",       "uno", "due",   "tre",  "quattro",
                                               "cinque", "sei", "sette", "otto", "nove"};

bool IsVowel(QChar c)
{
    switch (c.unicode()) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
        return true;
    default:
        return false;
    }
}

// Joins words the Italian way: a final vowel falls before a word that starts with one
// ('venti' + 'otto' = 'ventotto'), but never right after a group word ('duemilaotto').
class WordJoiner
{
public:
    explicit WordJoiner(QString& text) : text_(text) {}

    void Add(const QString& word)
    {
        if (word.isEmpty())
            return;
        if (!afterGroupWord_ && !text_.isEmpty() && IsVowel(text_.back()) && IsVowel(word.front()))
            text_.chop(1);
        text_ += word;
        afterGroupWord_ = false;
    }
    void AddGroupWord(const QString& word)
    {
        text_ += word;
        afterGroupWord_ = true;
    }

private:
    QString& text_;
    bool afterGroupWord_ = false;
};

// Spells one group from 0 to 999. For example, 328 gives "trecento", then "venti", then "otto",
// which are joined as "trecentoventotto".
void AddHundreds(WordJoiner& joiner, int g)
{
    joiner.Add(QString::fromLatin1(HundredWords[g / 100]));
    const int rest = g % 100;
    if (rest >= 10 && rest <= 19) {
        joiner.Add(QString::fromLatin1(TeenWords[rest - 10]));
        return;
    }
    joiner.Add(QString::fromLatin1(TenWords[rest / 10]));
    joiner.Add(QString::fromLatin1(UnitWords[rest % 10]));
}


} // namespace

// Negative values get a leading "-". Values of 1e12 or more, and NaN, leave the text empty. For
// 2008, the thousands group 2 gives "due" plus the group word "mila", then the units add "otto"
// with no elision, giving "duemilaotto". A group of exactly 1 uses its fused singular, so 1000 is
// "mille".
void NumberToWords(QString& text, double x)
{
    text.clear();
    QString sign;
    if (x < 0) {
        sign = QStringLiteral("-");
        x = -x;
    }
    if (!(x < 1e12)) // NaN too
        return;
    long long n = static_cast<long long>(std::trunc(x));
    const int billions = int(n / 1000000000LL);
    n %= 1000000000LL;
    const int millions = int(n / 1000000);
    n %= 1000000;
    const int thousands = int(n / 1000);
    const int units = int(n % 1000);

    QString words;
    WordJoiner joiner(words);
    const auto addGroup = [&](int g, const char* plural, const char* singular) {
        if (g < 1)
            return;
        if (g == 1) {
            joiner.AddGroupWord(QString::fromLatin1(singular));
            return;
        }
        AddHundreds(joiner, g);
        joiner.AddGroupWord(QString::fromLatin1(plural));
    };
    addGroup(billions, "miliardi", "unmiliardo");
    addGroup(millions, "milioni", "unmilione");
    addGroup(thousands, "mila", "mille");
    if (units >= 1)
        AddHundreds(joiner, units);
    if (words.isEmpty())
        words = QStringLiteral("zero");
    text = sign + words;
}

void AmountInWords(FormatCode code, int style, QString& text, double x)
{
    double whole = std::trunc(x);
    QString words;
    NumberToWords(words, whole);
    const int k = DecimalCount(code);
    const double f = std::fabs(FractionalPart(x));
    text = words;
    if (k == 0)
        return;
    const double scale = PowerOfTen(k);
    const double half = 0.5 / scale; // 0.005 for two decimals
    if (f < half)
        return;
    // Rounds half up to k digits; for example, 12.05 with two decimals gives d = 5.
    const long long d = static_cast<long long>(std::trunc((f + half) * scale));
    if (d >= static_cast<long long>(scale)) {
        // 5.996 with two decimals is 6: the whole part grows in magnitude instead.
        whole += x < 0 ? -1 : 1;
        NumberToWords(text, whole);
        return;
    }
    if (d <= 0)
        return;
    const QString figures = QString::number(d);
    // The leading zeros d lost are put back. With two decimals, d = 5 needs one, so style 1 gives
    // "dodici,zerocinque", style 2 "dodici,05", style 3 "dodici/zerocinque" and any other style
    // "dodici/05".
    const int missing = k > 1 ? k - int(figures.size()) : 0;
    const bool inWords = style == 1 || style == 3;
    const QString separator = (style == 1 || style == 2) ? QStringLiteral(",") : QStringLiteral("/");
    QString decimals;
    for (int i = 0; i < missing; ++i)
        decimals += inWords ? QStringLiteral("zero") : QStringLiteral("0");
    if (inWords) {
        QString dWords;
        NumberToWords(dWords, double(d));
        decimals += dWords;
    } else {
        decimals += figures;
    }
    // A negative amount above -1 has a whole part of zero, which carries no sign of its own.
    if (x < 0 && whole == 0)
        words = QStringLiteral("-") + words;
    text = words + separator + decimals;
}

// Returns true when every character is I, V or X, so an empty word passes too.
bool IsRomanNumeral(const QString& word)
{
    for (const QChar c : word) {
        if (c != QLatin1Char('I') && c != QLatin1Char('V') && c != QLatin1Char('X'))
            return false;
    }
    return true;
}

// Upper-cases everything. Then, in each run of two or more ASCII capitals and dots that is not all
// I, V and X, it lowers every character after the first. For example, "luigi xiv, s.p.a." becomes
// "Luigi XIV, S.p.a.".
QString CapitalizeWordsKeepRoman(const QString& text)
{
    QString result = UpperCaseAscii(text);
    const auto inWord = [&](qsizetype k) {
        const QChar c = result.at(k);
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('.');
    };
    qsizetype i = 0;
    while (i < result.size()) {
        if (!inWord(i)) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < result.size() && inWord(end))
            ++end;
        if (end - i >= 2 && !IsRomanNumeral(result.mid(i, end - i))) {
            for (qsizetype k = i + 1; k < end; ++k) {
                const QChar c = result.at(k);
                if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                    result[k] = QChar(c.unicode() + 32);
            }
        }
        i = end;
    }
    return result;
}
