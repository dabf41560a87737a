#include "pricelist/pricelistdeps.h"

#include "platform/dialoghook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PriceListDeps {

int CodePriority = 2;
int LastHelpTag = -1;

QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() < 33)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() < 33)
        --end;
    return text.mid(begin, end - begin);
}

QString UpperCaseAscii(const QString& text)
{
    QString result = text;
    for (QChar& ch : result)
        if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
            ch = QChar(ch.unicode() - 32);
    return result;
}

void TakeLineOfWidth(QString& text, int width, QString& line)
{
    text = TrimBlanks(text);
    if (text.size() <= width) {
        line = text;
        text.clear();
        return;
    }
    qsizetype cut = width;
    const qsizetype space = width > 0 ? text.lastIndexOf(QLatin1Char(' '), width - 1) : -1;
    if (space >= 0)
        cut = space + 1;
    line = text.left(cut);
    text = text.mid(cut);
}

QString ChangeExtension(const QString& name, const QString& extension)
{
    if (TrimBlanks(name).isEmpty())
        return QString();
    const qsizetype separator = std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = (dot > separator) ? name.left(dot) : name;
    return base + QLatin1Char('.') + extension;
}

QString CombinePath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

void ReportError(const QString& text)
{
    DialogHook::Record(QStringLiteral("error"), QStringLiteral("Errore"), QStringLiteral("Errore: ") + text);
}

bool RenameToOld(const QString& path)
{
    const QFileInfo info(path);
    QString name = info.fileName();
    name.remove(QLatin1Char('.'));
    const QString backup = info.dir().filePath(name + QStringLiteral(".old"));
    QFile::remove(backup);
    return QFile::rename(path, backup);
}

QString FormatNumber(int code, bool blankIfZero, double x)
{
    if (blankIfZero && x == 0)
        return QString();
    const long long n = static_cast<long long>(x);
    QString digits = QString::number(n < 0 ? -n : n);
    if (code == 1)
        for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
            digits.insert(at, QLatin1Char('.'));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

int ParseInteger(const QString& text, bool& failed)
{
    bool ok = false;
    const int value = TrimBlanks(text).toInt(&ok);
    if (!ok) {
        failed = true;
        return 0;
    }
    return value;
}

void ShowNumericDataError(bool show, const QString& context)
{
    if (show)
        ReportError(QStringLiteral("Dati numerici errati") + (context.isEmpty() ? QString() : ": " + context));
}

QString DocumentsFolder() { return QDir::currentPath(); }
QString DisplayPath(const QString& path) { return path; }

QString NumberedHelpFilePath(const QString& name, int n)
{
    return QDir::current().filePath(QStringLiteral("Help/") + name + QString::number(n).rightJustified(2, '0') +
                                    QStringLiteral(".rtf"));
}

void LoadSystemSettings() {}
QString DescribeFormatCode(int code) { return QString::number(code); }
int EditFormatCode(const QString&, int code) { return code; }
bool CheckModuleAccess(int, bool, bool) { return true; }
void ShowHelpTopic(const QString& topic)
{
    DialogHook::Record(QStringLiteral("help"), QString(), topic);
}
bool LoadRtfFile(const QString&, QTextEdit*) { return false; }
void ApplyWindowColours(QWidget*) {}

} // namespace PriceListDeps
