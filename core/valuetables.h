#pragma once
// Value tables: small text files of values with a comment each, from which the editors pick the
// text of a grid cell. The file `<name>.tab` holds one pair of lines per entry: the value, then
// the comment; no header, no count.
#include <QList>
#include <QString>

class GridData;

struct ValueTableEntry
{
    QString Value;
    QString Comment;
    bool operator==(const ValueTableEntry&) const = default;
};

// The table file of a table name: the trimmed name with its extension changed to "tab"; empty
// for a blank name or one starting with ".".
QString ValueTableFilePath(const QString& tableName);

// Reads the pairs in file order; a final value without its comment line gets an empty comment.
// False (and no entries) when the file cannot be opened.
bool ReadValueTable(const QString& path, QList<ValueTableEntry>& entries);

// The entries of a table grid: rows 1 to the last, skipping rows whose value and comment are
// both blank, each text trimmed and cleaned of unprintable characters.
QList<ValueTableEntry> ValueTableEntriesOfGrid(const GridData& grid);

// Writes the entries atomically; false with `error` set when the file could not be written
// (the old file is then as it was).
bool SaveValueTable(const QString& path, const QList<ValueTableEntry>& entries, QString* error = nullptr);

// The distinct non-blank values of a grid column (rows 1 to the last non-empty cell of the
// column), each once, in the order of their last occurrence; letter case and blanks count.
QStringList DistinctColumnValues(const GridData& grid, int column);

// Writes the distinct values of a column as the table (each with an empty comment), replacing
// the file. False, after telling the user, when the file could not be written.
bool WriteColumnValueTable(const GridData& grid, const QString& tableName, int column);

// Rows a table grid needs to show an entry at `row`: at least 30 empty rows below it; the grid
// never shrinks.
int ValueTableRowCount(int currentRowCount, int row);

// The height the table window asks for a table whose last entry is at `lastEntryRow` (0 for an
// empty table), at most nine tenths of the screen.
int ValueTableWantedHeight(int lastEntryRow, int screenHeight);
