#include "core/formula.h"

#include "core/numberformat.h"
#include "core/texthelpers.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>
#include <string>

namespace {

constexpr char EndMark = '\r';

// Nesting beyond this many factors (brackets, function arguments) is no formula anyone types;
// it ends the parse with an error rather than exhausting the stack.
constexpr int MaximumDepth = 2000;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a number run in the usual scientific notation, the whole run or nothing.
bool ReadScientific(const std::string& run, double& value)
{
    if (run.empty())
        return false;
    const auto [end, ec] = std::from_chars(run.data(), run.data() + run.size(), value);
    return ec == std::errc() && end == run.data() + run.size();
}

// Reads a factor written with its full precision, the way the parser's numbers read it.
QString WriteFullPrecision(double value)
{
    return QString::number(value, 'G', QLocale::FloatingPointShortest);
}

class Parser
{
public:
    Parser(const std::string& text, ExpressionError& error) : s(text), error(error) {}

    // An operand was due where none stands ('2*', '*2', '2**3'): its place read as 0.
    bool operandMissing = false;

    double Whole()
    {
        // A leading "." gets a "0" in front and a leading "+" goes.
        if (!s.empty() && s[0] == '.')
            s.insert(s.begin(), '0');
        else if (!s.empty() && s[0] == '+')
            s.erase(s.begin());
        index = 0;
        SkipSpaces();
        const double value = Sum();
        if (Current() != EndMark)
            error = 10;
        return value;
    }

    // 1-based index of the character the parse stopped at.
    int Position() const { return static_cast<int>(index) + 1; }

private:
    std::string s;
    ExpressionError& error;
    size_t index = 0;
    int depth = 0;

    char Current() const { return index < s.size() ? s[index] : EndMark; }

    void SkipSpaces()
    {
        while (index < s.size() && s[index] == ' ')
            ++index;
    }

    void Next()
    {
        if (index < s.size())
            ++index;
        SkipSpaces();
    }

    // Values outside the real numbers have no code of their own; they must never reach a result.
    double Checked(double value)
    {
        if (!std::isfinite(value))
            error = 10;
        return value;
    }

    double Sum()
    {
        double value = Term();
        while (Current() == '+' || Current() == '-') {
            const char op = Current();
            Next();
            const double right = Term();
            value = Checked(op == '+' ? value + right : value - right);
        }
        return value;
    }

    double Term()
    {
        double value = Power();
        while (Current() == '*' || Current() == '/') {
            const char op = Current();
            Next();
            const double right = Power();
            if (op == '*') {
                value = Checked(value * right);
            } else if (right == 0) {
                error = 8; // the value stays undivided and the parse goes on
            } else {
                value = Checked(value / right);
            }
        }
        return value;
    }

    double Power()
    {
        double value = SignedFactor();
        while (Current() == '^') {
            Next();
            const double exponent = SignedFactor();
            value = Checked(std::exp(exponent * std::log(value)));
        }
        return value;
    }

    double SignedFactor()
    {
        if (Current() == '-') {
            Next();
            return -Factor();
        }
        return Factor();
    }

    double Factor()
    {
        if (depth >= MaximumDepth) {
            error = 10;
            return 0;
        }
        ++depth;
        double value = 0;
        const char c = Current();
        if (IsDigit(c) || c == '.') {
            value = Number();
        } else if (c == '(') {
            Next();
            value = Sum();
            if (Current() == ')')
                Next();
        } else {
            value = Function();
        }
        --depth;
        return value;
    }

    double Number()
    {
        const size_t start = index;
        while (IsDigit(Current()) || Current() == '.')
            ++index;
        if (Current() == 'E') {
            ++index;
            if (index < s.size())
                ++index; // the sign of the exponent, whatever it is
            while (IsDigit(Current()) || Current() == '.')
                ++index;
        }
        const std::string run = s.substr(start, index - start);
        SkipSpaces();
        double value = 0;
        if (ReadScientific(run, value))
            return Checked(value);
        // Numbers with "." thousands separators ('1.234.567').
        if (ParseNumber(QString::fromLatin1(run.data(), static_cast<qsizetype>(run.size())), value, 16))
            return value;
        error = 6;
        return 0;
    }

    double Function()
    {
        for (int f = 0; f < static_cast<int>(std::size(ExpressionFunctions)); ++f) {
            const char* name = ExpressionFunctions[f];
            const size_t length = std::strlen(name);
            if (s.compare(index, length, name) != 0)
                continue;
            index += length;
            SkipSpaces();
            const double x = Factor();
            return Checked(Apply(f, x));
        }
        operandMissing = true;
        return 0; // nothing consumed: the characters left produce error 10 at the end
    }

    static double Factorial(double x)
    {
        const double n = std::trunc(x);
        double result = 1;
        // Past 170 the product is no longer a finite real; stop there instead of looping on.
        for (double i = 2; i <= n && std::isfinite(result); i += 1)
            result *= i;
        return std::isnan(x) ? x : result;
    }

    static double Apply(int function, double x)
    {
        constexpr double pi = std::numbers::pi;
        switch (function) {
        case 0: // ARR: an exact half to the even neighbour
            return std::nearbyint(x);
        case 1: // UZ
            return x > 0 ? 1 : 0;
        case 2: // DCM
            return FractionalPart(x);
        case 3: // ARS: rounds up unless within 0.000001 above a whole number
            return std::nearbyint(x + 0.499999);
        case 4: // TRN
            return std::trunc(x);
        case 5: // POS
            return x >= 0 ? x : 0;
        case 6: // ABS
            return std::fabs(x);
        case 7: // SQRT
            return std::sqrt(x);
        case 8: // SQR
            return x * x;
        case 9: // SIN
            return std::sin(x);
        case 10: // COS
            return std::cos(x);
        case 11: // ARCTAN
            return std::atan(x);
        case 12: // LN
            return std::log(x);
        case 13: // ESP
            return std::exp(x);
        case 14: // FATT
            return Factorial(x);
        case 15: // LOG
            return (1 / std::log(10.0)) * std::log(x);
        case 16: // SSIN
            return std::sin(x * pi / 180);
        case 17: // SCOS
            return std::cos(x * pi / 180);
        default:
            return 0;
        }
    }
};

// Replaces the first occurrence of what at or after from; true when there was one.
bool ReplaceFirst(QString& s, QLatin1String what, const QString& with)
{
    const qsizetype at = s.indexOf(what);
    if (at < 0)
        return false;
    s.replace(at, what.size(), with);
    return true;
}

// The percentage rewrite: '200+10%' becomes '200*1.1'. True when a "%" was rewritten.
bool RewritePercentage(QString& s)
{
    const qsizetype percent = s.indexOf(QLatin1Char('%'));
    if (percent < 0)
        return false;
    qsizetype first = percent;
    while (first - 1 > 0) {
        const QChar c = s.at(first - 1);
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char(',') && c != QLatin1Char('.'))
            break;
        --first;
    }
    if (first == percent || first == 0)
        return false;
    const QChar op = s.at(first - 1);
    if (op != QLatin1Char('+') && op != QLatin1Char('-') && op != QLatin1Char('*'))
        return false;
    const QString digits = s.mid(first, percent - first);
    // The decimal comma has already become "." here: read it as the formula's own numbers are
    // read, so that "." is never taken for a thousands separator; rounded as code 17 reads it.
    double n = 0;
    const std::string run = digits.toStdString();
    if (ReadScientific(run, n))
        n = RoundByFormatCode(FormatFourDecimalsAsNeeded, n);
    else if (!ParseNumber(digits, n, FormatFourDecimalsAsNeeded))
        return false;
    double factor = n / 100;
    if (op == QLatin1Char('+'))
        factor = 1 + n / 100;
    else if (op == QLatin1Char('-'))
        factor = 1 - n / 100;
    // Full precision: a factor cut to four decimals would change the result ('100+12,345%').
    s.replace(first - 1, percent - first + 2, QLatin1Char('*') + WriteFullPrecision(factor));
    return true;
}

} // namespace

QString ReplaceEuroByRate(const QString& text)
{
    const QString rate = FormatNumber(10, false, ExpressionEuroRate);
    QString s = text;
    const qsizetype euroSign = s.indexOf(QChar(0x20AC));
    if (euroSign >= 0)
        s.replace(euroSign, 1, rate);
    const qsizetype euroWord = UpperCaseAscii(s).indexOf(QLatin1String("EURO"));
    if (euroWord >= 0)
        s.replace(euroWord, 4, rate);
    return s;
}

double EvaluateExpression(const QString& text, int& position, ExpressionError& error)
{
    bool operandMissing = false;
    return EvaluateExpression(text, position, error, operandMissing);
}

double EvaluateExpression(const QString& text, int& position, ExpressionError& error, bool& operandMissing)
{
    operandMissing = false;
    EvaluatorIdle = false;
    error = 0;
    position = 0;

    QString s = RemoveSpaces(ReplaceEuroByRate(text));
    if (s.isEmpty()) {
        EvaluatorIdle = true;
        return 0;
    }
    s = UpperCaseAscii(s);
    s.replace(QLatin1String("EXP"), QLatin1String("ESP"));
    s.replace(QLatin1Char(':'), QLatin1Char('/'));
    s.replace(QLatin1Char('X'), QLatin1Char('*'));

    bool changed = true;
    while (changed) {
        changed = false;
        changed |= ReplaceFirst(s, QLatin1String("PI"), QStringLiteral("3.1415926536"));
        changed |= ReplaceFirst(s, QLatin1String("["), QStringLiteral("("));
        changed |= ReplaceFirst(s, QLatin1String("]"), QStringLiteral(")"));
        changed |= ReplaceFirst(s, QLatin1String("{"), QStringLiteral("("));
        changed |= ReplaceFirst(s, QLatin1String("}"), QStringLiteral(")"));
        changed |= ReplaceFirst(s, QLatin1String(","), QStringLiteral("."));
        changed |= RewritePercentage(s);
    }

    if (s.contains(QLatin1String("()"))) {
        error = 1;
    } else if (s.contains(QLatin1Char('(')) || s.contains(QLatin1Char(')'))) {
        int count = 0;
        for (const QChar c : s) {
            if (c == QLatin1Char('('))
                ++count;
            else if (c == QLatin1Char(')') && --count < 0)
                error = 2;
        }
        if (count > 0)
            error = 3;
        else if (count < 0)
            error = 4;
    }

    if (error == 0) {
        for (const QChar c : s) {
            if (c.unicode() > 127 || c.unicode() == 0 || !std::strchr(ExpressionChars, c.toLatin1())) {
                error = 5;
                break;
            }
        }
    }

    double value = 0;
    if (error == 0) {
        Parser parser(s.toStdString(), error);
        value = parser.Whole();
        position = parser.Position();
        operandMissing = parser.operandMissing;
    }

    EvaluatorIdle = true;
    return error == 0 ? value : 0;
}

constinit const FormulaEvaluator NumberFormulaEvaluator = &EvaluateExpression;

void ExpressionErrorText(ExpressionError code, QString& text)
{
    switch (code) {
    case 1:
        text = QStringLiteral("coppia di parentesi nulla \"()\"");
        break;
    case 2:
        text = QStringLiteral(" \")\" inattesa");
        break;
    case 3:
        text = QStringLiteral("manca \")\"");
        break;
    case 4:
        text = QStringLiteral("manca \"(\"");
        break;
    case 5:
        text = QStringLiteral("carattere non riconosciuto");
        break;
    case 6:
        text = QStringLiteral("valore numerico non corretto");
        break;
    case 8:
        text = QStringLiteral("divisione per 0");
        break;
    case 10:
        text = QStringLiteral("nell'espressione");
        break;
    default:
        break;
    }
}
