#pragma once
#include <QColor>
#include <QString>

// Small text, path, file and colour routines shared by every window. Positions in texts
// are 1-based where a routine returns one (0 = none). No routine throws.

// ---- Blank tests, trimming and case ----
// A blank is any character below code 33, as TrimBlanks drops them.
inline bool IsBlankChar(QChar ch)
{
    return ch.unicode() < 33;
}
QString TrimBlanks(const QString& text); // drops leading/trailing characters below code 33
bool IsBlank(const QString& text);       // empty or only characters below code 33
bool IsNotBlank(const QString& text);
QString TrimPrintable(const QString& text);  // KeepPrintable(TrimBlanks(text))
QString KeepPrintable(const QString& text);  // drops characters below code 32
QString UpperCaseAscii(const QString& text); // only "a".."z" change
void UpperCaseAsciiInPlace(QString& text);
QString LowerCaseAscii(const QString& text); // only "A".."Z" change
QString TrimUpperCase(const QString& text);
QString CapitalizeFirst(const QString& text);
QString TitleCase(const QString& text, bool lowerArticles);
QString LowerCaseArticles(const QString& text);
QString CapitalizeWords(const QString& text);
QString FileDisplayName(const QString& path);
QString FirstWord(const QString& text);
QString CollapseDoubleSpaces(const QString& text);
QString RemoveSpaces(const QString& text);

// ---- Building, cutting and replacing ----
QString PadLeft(const QString& text, int width);
QString PadRight(const QString& text, int width);
// Cuts the first line of at most `width` characters off `text` (broken after a space when possible).
void TakeLineOfWidth(QString& text, int width, QString& line);
QString TruncateWithEllipsis(const QString& text, int max);
QString ReplaceChar(const QString& text, QChar oldChar, QChar newChar);
QString ReplaceAll(const QString& text, const QString& oldText, const QString& newText);
QString SpaceOutLetters(const QString& text, const QString& separator);
QString PipeField(const QString& text);
QString JoinIfNotBlank(const QString& first, const QString& second);
QString DefaultIfBlank(const QString& text, const QString& defaultText);
bool IsAllDigits(const QString& text);
int Clamp(int value, int low, int high);
int ClampIndex(int index, int count);
QString BoolToSOrBlank(bool flag);
QString BoolToSN(bool flag);
int BoolToInt(bool flag);
bool IntToBool(int n);
bool IsYesText(const QString& text);
// The comparison of grid sorts (strict: equal texts give false); defined with the number
// reading (core/numberformat.h), which it needs for numeric columns.
bool SortsBefore(bool numeric, bool ascending, const QString& a, const QString& b);

// ---- Paths, files and extensions ----
// Stored paths may use "\" or "/" as separator; both are read as separators, "/" is written.
bool IsPathSeparator(QChar c);
// The folder of the executable, with its final separator; empty until start-up sets it.
const QString& ProgramFolder();
void SetProgramFolder(const QString& folder);
QString ProgramFilePath(const QString& name);
QString ResolveProgramRelativePath(const QString& path);
QString ResolveFolder(const QString& folder);
QString CombinePath(const QString& folder, const QString& name);
QString CombinePathKeepFolder(const QString& folder, const QString& name);
QString MakeFilePath(const QString& folder, const QString& name, const QString& extension);
QString ExtractFolder(const QString& path); // keeps the final separator
QString FileNameOfPath(const QString& path);
int ExtensionDotPosition(const QString& name); // 1-based, 0 when there is none
QString RemoveExtension(const QString& name);
QString GetExtension(const QString& name);
QString GetExtensionOrDefault(const QString& name, const QString& defaultExtension);
QString ChangeExtension(const QString& name, const QString& extension);
QString AddDefaultExtension(const QString& name, const QString& extension);
// A name the user gave a file of one kind (its extension without the dot, matched whatever its
// case): only that extension is the kind's, and any other dot is part of the name, so "Lavoro.2024"
// is the file "Lavoro.2024.c6d" and "Lavoro.C6D" the file "Lavoro.C6D". A blank name stays as it is.
bool HasOwnExtension(const QString& name, const QString& extension);
QString AddOwnExtension(const QString& name, const QString& extension);
QString RemoveOwnExtension(const QString& name, const QString& extension);
QString KeepFileNameChars(const QString& text);
QString SafeBaseName(const QString& path);
bool DeleteFileIfExists(const QString& fileName);
bool ForceFolder(const QString& folder);
// Copies a text file line by line, every line ending in CR LF. False when nothing or not
// everything was copied; an existing destination is then left as it was.
bool CopyTextFile(const QString& source, const QString& destination);
// The backup before a data file is rewritten: 'casa.L6t' becomes 'casaL6t.old' in the same
// folder (only the dot before the extension is removed). True when the file was moved.
QString OldBackupPath(const QString& path);
bool RenameToOld(const QString& path);

// ---- Colours ----
// A colour value is red + 256 * green + 65536 * blue, or a system colour: 0xFF000000 plus
// the index of the system colour (negative as a signed integer).
bool IsSystemColour(qint32 colour);
qint32 ColourValueToRgb(qint32 colour); // system colours become their current RGB value
QColor ColourToQColor(qint32 colour);
qint32 QColorToColour(const QColor& colour);
qint32 AdjustColourBrightness(qint32 colour, int delta);
qint32 DarkenColour(qint32 colour);
