#include "documents/documentsdeps.h"

#include "core/texthelpers.h"
#include "platform/dialoghook.h"

#include <QDate>
#include <QRegularExpression>

namespace DocumentsDeps {

DocumentFormatCodes& FormatCodeSettings()
{
    static DocumentFormatCodes codes;
    return codes;
}

bool& UseLocalRounding()
{
    static bool value = true;
    return value;
}

bool& PublicBodiesAccounting()
{
    static bool value = true;
    return value;
}

QStringList& StudioHeaderLines()
{
    static QStringList lines(8);
    return lines;
}

QString& CurrentBillPath()
{
    static QString path;
    return path;
}

QString& CurrentBookPath()
{
    static QString path;
    return path;
}

QString CurrentDocumentFolder(bool bill)
{
    const QString& path = bill ? CurrentBillPath() : CurrentBookPath();
    return IsBlank(path) ? ProgramFolder() : ExtractFolder(path);
}

QString DisplayPath(const QString& path)
{
    return path;
}

bool ParseDate(const QString& text, int& day, int& month, int& year)
{
    const QString t = TrimBlanks(text);
    QStringList parts = t.split(QRegularExpression(QStringLiteral("[/.\\-]")));
    if (parts.size() != 3)
        return false;
    bool ok1 = false, ok2 = false, ok3 = false;
    const int d = parts[0].toInt(&ok1), m = parts[1].toInt(&ok2);
    int y = parts[2].toInt(&ok3);
    if (!ok1 || !ok2 || !ok3)
        return false;
    if (parts[2].size() <= 2)
        y += y <= 30 ? 2000 : 1900;
    if (!QDate::isValid(y, m, d))
        return false;
    day = d;
    month = m;
    year = y;
    return true;
}

QString FormatDate(int day, int month, int year)
{
    if (day == 0 || month == 0)
        return QString();
    return QStringLiteral("%1/%2/%3")
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(year, 4, 10, QLatin1Char('0'));
}

int DateSortKey(int day, int month, int year)
{
    if (day == 0 || month == 0)
        return 0;
    return day + 31 * month + 372 * year;
}

void AddDaysToDate(int& day, int& month, int& year, int days)
{
    const QDate d = QDate(year, month, day).addDays(days);
    day = d.day();
    month = d.month();
    year = d.year();
}

void NormalizeDateTextOrWarn(const QString& text, QString& result)
{
    int d = 0, m = 0, y = 0;
    if (ParseDate(text, d, m, y)) {
        result = FormatDate(d, m, y);
        return;
    }
    result = text;
    DialogHook::Record(QStringLiteral("error"), QStringLiteral("Errore"),
                       QStringLiteral("Errore: Data \"") + text + QStringLiteral("\" errata"));
}

void DateDifferenceText(const QString& first, const QString& second, int unit, QString& result)
{
    int d1 = 0, m1 = 0, y1 = 0, d2 = 0, m2 = 0, y2 = 0;
    if (!ParseDate(first, d1, m1, y1) || !ParseDate(second, d2, m2, y2)) {
        result.clear();
        return;
    }
    const qint64 days = QDate(y1, m1, d1).daysTo(QDate(y2, m2, d2));
    if (unit == 1)
        result = QString::number(double(days) / 7.0, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    else if (unit == 2)
        result = QString::number(double(days) / 30.4375, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    else
        result = QString::number(days);
}

QString PeriodUnitName(int unit)
{
    if (unit == 1)
        return QStringLiteral("Settimane");
    if (unit == 2)
        return QStringLiteral("Mesi");
    return QStringLiteral("Giorni");
}

QString CurrentDatePrefix()
{
    const QDate d = QDate::currentDate();
    return QStringLiteral("[") + FormatDate(d.day(), d.month(), d.year()) + QStringLiteral("] ");
}

int WorksBodyOf(int code)
{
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
    if (level == 1)
        return CategoryOf(code);
    if (level == 2)
        return SubCategoryOf(code);
    return WorksBodyOf(code);
}

QString SortableCode(const QString& code)
{
    if (!code.isEmpty() && code.at(0) >= QLatin1Char('0') && code.at(0) <= QLatin1Char('9') && code.size() < 24)
        return QString(24 - code.size(), QLatin1Char('0')) + code;
    return code;
}

QString SentenceCase(const QString& text)
{
    QString s = LowerCaseAscii(text);
    if (!s.isEmpty() && s.at(0) >= QLatin1Char('a') && s.at(0) <= QLatin1Char('z'))
        s[0] = s.at(0).toUpper();
    return s;
}

void ShowHelpTopic(const QString& topic)
{
    DialogHook::Record(QStringLiteral("help"), QString(), topic);
}

QString InputString(const QString& caption, const QString& prompt, const QString& text, bool hideCheck,
                    bool& confirmed)
{
    DialogHook::Record(QStringLiteral("input"), caption, prompt + QStringLiteral("|") + text +
                                                             (hideCheck ? QStringLiteral("|hide") : QString()));
    const std::optional<QString> value = DialogHook::TakeValue();
    confirmed = value.has_value();
    return value.value_or(text);
}

void ShowCalculator(const QString& expression, int mode)
{
    DialogHook::Record(QStringLiteral("modal"), QStringLiteral("Calcolatrice"),
                       expression + QStringLiteral("|") + QString::number(mode));
}

void ShowDateCalculator(const QString& date)
{
    DialogHook::Record(QStringLiteral("modal"), QStringLiteral("Calcola date"), date);
}

QString ChooseOpenFile(const QString& title, const QString& folder, const QString& fileName, const QString& filter)
{
    DialogHook::Record(QStringLiteral("open"), title, folder + QStringLiteral("|") + fileName + QStringLiteral("|") + filter);
    return DialogHook::TakeFileName().value_or(QString());
}

} // namespace DocumentsDeps
