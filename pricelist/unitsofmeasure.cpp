/*
 * Keeps the shared list of units of measure in a program file, one unit per line, and reads it,
 * rewrites it, appends to it and searches it. Reading skips blank lines. Saving and appending trim
 * and clean each unit, and appending writes CP1252 text with CRLF line ends. A lookup compares
 * units through CodeKey, so differently spelled units can match. FitUnitOfMeasure cuts a unit to
 * the width the grid keeps.
 */
#include "pricelist/unitsofmeasure.h"

#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/texthelpers.h"
#include "platform/atomicsave.h"
#include "platform/cp1252.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>

// Starts true, so the first reader loads the list.
bool UnitsListChanged = true;

QString UnitsOfMeasureFile()
{
    return ProgramFilePath(QStringLiteral("ZORORUZE.DAT"));
}

bool ReadUnitsOfMeasure(QStringList& units)
{
    units.clear();
    QStringList lines;
    if (!ReadTextFileLines(UnitsOfMeasureFile(), lines))
        return false;
    for (const QString& line : lines)
        if (!IsBlank(line))
            units.append(line);
    return true;
}

bool SaveUnitsOfMeasure(const QStringList& units, QString* error)
{
    QStringList lines;
    for (const QString& unit : units)
        if (!IsBlank(unit))
            lines.append(TrimPrintable(unit));
    return WriteTextFileLines(UnitsOfMeasureFile(), lines, error);
}

bool AppendUnitOfMeasure(const QString& unit)
{
    const QString path = UnitsOfMeasureFile();
    // The whole file is read and then rewritten atomically, not appended in place. A missing file
    // starts from no bytes.
    QByteArray bytes;
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            ReportError(QStringLiteral("Unità di misura non aggiunta [") + QDir::toNativeSeparators(path) +
                        QStringLiteral("]: ") + file.errorString());
            return false;
        }
        bytes = file.readAll();
        file.close();
    }
    // A last line without its line end must not run into the new unit.
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
        bytes += "\r\n";
    bytes += ToCp1252(TrimPrintable(unit)) + "\r\n";
    QString error;
    if (!SaveFileAtomically(path, bytes, &error)) {
        ReportError(QStringLiteral("Unità di misura non aggiunta [") + QDir::toNativeSeparators(path) +
                    QStringLiteral("]: ") + error);
        return false;
    }
    return true;
}

// The first unit with the same key wins. An empty key returns empty even when the list holds units
// with empty keys.
QString FindUnitInUnits(const QStringList& units, const QString& unit)
{
    const QString key = CodeKey(unit);
    if (key.isEmpty())
        return QString();
    for (const QString& listed : units)
        if (CodeKey(listed) == key)
            return listed;
    return QString();
}

QString FitUnitOfMeasure(const QString& unit)
{
    // Only units longer than the width are touched. For example, a 17-character unit is trimmed
    // and cut to 15, while a unit of 15 characters or fewer comes back as given, blanks included.
    if (unit.size() <= UnitOfMeasureChars)
        return unit;
    return TrimBlanks(unit).left(UnitOfMeasureChars);
}
