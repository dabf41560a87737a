/*
 * Reads, writes and builds value tables, and sizes the grid and window that show them.
 * ReadValueTable and SaveValueTable turn a file into entries and back at two lines per entry.
 * ValueTableEntriesOfGrid and DistinctColumnValues build entries from a grid, starting at row 1
 * below the header row 0. WriteColumnValueTable chains ValueTableFilePath, DistinctColumnValues
 * and SaveValueTable. The two sizing functions are plain arithmetic with no shared state.
 */
#include "core/valuetables.h"

#include "core/messages.h"
#include "core/texthelpers.h"
#include "platform/griddata.h"
#include "platform/textfile.h"

#include <QDir>
#include <QSet>
#include <cmath>

QString ValueTableFilePath(const QString& tableName)
{
    const QString name = tableName.trimmed();
    // Blank names and names starting with "." give an empty path, and WriteColumnValueTable and
    // PickFromValueTable stop on it without touching any file.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return QString();
    return ChangeExtension(name, QStringLiteral("tab"));
}

bool ReadValueTable(const QString& path, QList<ValueTableEntry>& entries)
{
    entries.clear();
    QStringList lines;
    if (path.isEmpty() || !ReadTextFileLines(path, lines))
        return false;
    // Lines pair up from index 0, so five lines give the entries (0,1), (2,3) and (4, empty
    // comment).
    for (qsizetype i = 0; i < lines.size(); i += 2)
        entries.append({lines[i], i + 1 < lines.size() ? lines[i + 1] : QString()});
    return true;
}

QList<ValueTableEntry> ValueTableEntriesOfGrid(const GridData& grid)
{
    QList<ValueTableEntry> entries;
    for (int row = 1; row < grid.RowCount(); ++row) {
        const QString value = grid.Cells(0, row);
        const QString comment = grid.Cells(1, row);
        if (IsBlank(value) && IsBlank(comment))
            continue;
        entries.append({TrimPrintable(value), TrimPrintable(comment)});
    }
    return entries;
}

bool SaveValueTable(const QString& path, const QList<ValueTableEntry>& entries, QString* error)
{
    QStringList lines;
    for (const ValueTableEntry& entry : entries)
        lines << entry.Value << entry.Comment;
    return WriteTextFileLines(path, lines, error);
}

QStringList DistinctColumnValues(const GridData& grid, int column)
{
    int last = 0;
    // The end of the column is its last cell that is not empty, tested with isEmpty, so a cell of
    // spaces there sets the end while the loop below still skips it as blank.
    for (int row = grid.RowCount() - 1; row >= 1; --row) {
        if (!grid.Cells(column, row).isEmpty()) {
            last = row;
            break;
        }
    }
    // Walking from the bottom keeps each value at its last occurrence.
    QStringList reversed;
    QSet<QString> seen;
    for (int row = last; row >= 1; --row) {
        const QString text = grid.Cells(column, row);
        if (IsBlank(text) || seen.contains(text))
            continue;
        seen.insert(text);
        reversed.append(text);
    }
    QStringList values;
    // Reversing the bottom-up list gives the order of last occurrence: a column holding A, B, A
    // gives B, A.
    for (qsizetype i = reversed.size() - 1; i >= 0; --i)
        values.append(reversed[i]);
    return values;
}

bool WriteColumnValueTable(const GridData& grid, const QString& tableName, int column)
{
    const QString path = ValueTableFilePath(tableName);
    if (path.isEmpty())
        return false;
    QList<ValueTableEntry> entries;
    for (const QString& value : DistinctColumnValues(grid, column))
        entries.append({value, QString()});
    QString error;
    if (!SaveValueTable(path, entries, &error)) {
        ReportError(QStringLiteral("Tabella non salvata [") + QDir::toNativeSeparators(path) + QStringLiteral("]: ") +
                    error);
        return false;
    }
    return true;
}

int ValueTableRowCount(int currentRowCount, int row)
{
    // For example, with 301 rows (last index 300) and row 280, 300 - 280 = 20 < 30, so the grid
    // gets 311 rows, leaving rows 281 to 310 empty. At row 200 the count stays 301.
    if (currentRowCount - 1 - row < 30)
        return std::max(currentRowCount, row + 31);
    return currentRowCount;
}

int ValueTableWantedHeight(int lastEntryRow, int screenHeight)
{
    // For example, with the last entry at 10 on a screen 1000 high, rows are 18 high: 19 * 12 + 74
    // = 302, under the limit of 900. An empty table counts as one row: 19 * 3 + 74 = 131.
    const int rowHeight = lastEntryRow < 31 ? 18 : 16;
    const int wanted = (rowHeight + 1) * (std::max(lastEntryRow, 1) + 2) + 74;
    const int limit = int(std::lround(0.9 * screenHeight));
    return std::min(wanted, limit);
}
