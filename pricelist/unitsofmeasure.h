#pragma once
// The one list of units of measure of all price lists: ZORORUZE.DAT in the program folder, one
// unit per line.
#include <QString>
#include <QStringList>

// Set at start-up and each time the window saves the list; the article card reloads its units
// when it is set and then clears it.
extern bool UnitsListChanged;

// The width of a unit (`TUnitaMis6`).
constexpr int UnitOfMeasureChars = 15;

QString UnitsOfMeasureFile();

// The units of the file in order, blank lines skipped; false when the file cannot be opened.
bool ReadUnitsOfMeasure(QStringList& units);

// Rewrites the file (atomically) with the non-blank units, each trimmed and cleaned of
// unprintable characters; false with `error` set when it could not be written.
bool SaveUnitsOfMeasure(const QStringList& units, QString* error = nullptr);

// Appends one unit (trimmed, cleaned) as a new line, creating the file when missing. False,
// after telling the user, when the file could not be written.
bool AppendUnitOfMeasure(const QString& unit);

// The unit as the list writes it when it holds one with the same comparison key (upper case
// without dots and blanks; the first such unit), else empty. An empty key gives empty.
QString FindUnitInUnits(const QStringList& units, const QString& unit);

// A unit as the grid keeps it after Enter or Tab: trimmed and cut to the unit's width when longer.
QString FitUnitOfMeasure(const QString& unit);
