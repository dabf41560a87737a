/*
 * Implements the text, path, file and colour helpers declared in core/texthelpers.h, built on a
 * few ASCII-only character tests and a path joiner in an anonymous namespace. The case routines
 * change only 'a'..'z' and 'A'..'Z', and every blank test treats any character below code 33 as
 * blank. The path routines share one piece of state, the program folder, which stays empty until
 * SetProgramFolder runs; until then, names that would be joined to it come back unchanged. File
 * operations map a stored path to the file system through FileSystemPath first. Colours travel as
 * packed red-green-blue integers or as flagged system-colour indexes.
 */
#include "core/texthelpers.h"

#include "core/messages.h"
#include "platform/atomicsave.h"
#include "platform/cp1252.h"
#include "platform/winfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <cmath>

namespace {

// The only state these routines share. SetProgramFolder writes it, and ProgramFolder,
// ProgramFilePath, ResolveFolder and, through them, CombinePath read it.
QString programFolder;

bool IsAsciiLower(QChar c)
{
    return c.unicode() >= 'a' && c.unicode() <= 'z';
}
bool IsAsciiUpper(QChar c)
{
    return c.unicode() >= 'A' && c.unicode() <= 'Z';
}
QChar ToUpperAscii(QChar c)
{
    return IsAsciiLower(c) ? QChar(c.unicode() - 32) : c;
}
QChar ToLowerAscii(QChar c)
{
    return IsAsciiUpper(c) ? QChar(c.unicode() + 32) : c;
}

// QString::left() returns the whole text for a negative count; the routines here want nothing.
QString Left(const QString& text, qsizetype count)
{
    return count <= 0 ? QString() : text.left(count);
}

// Returns a 0-based index, or -1 when there is no separator, unlike ExtensionDotPosition, which is
// 1-based. Either slash counts, so "a\\b/c" gives 3.
qsizetype LastSeparatorIndex(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (IsPathSeparator(path.at(i)))
            return i;
    return -1;
}

bool EndsWithSeparator(const QString& folder)
{
    return !folder.isEmpty() && IsPathSeparator(folder.back());
}

// A separator is added only when the folder has no final one: "dati" and "a.txt" give
// "dati/a.txt", while "dati\\" and "a.txt" give "dati\\a.txt". An empty folder would give
// "/a.txt", so callers check for emptiness first.
QString JoinFolderAndName(const QString& folder, const QString& name)
{
    return EndsWithSeparator(folder) ? folder + name : folder + QLatin1Char('/') + name;
}

void ReportEmptyName(const QString& folder)
{
    ReportError(QStringLiteral("Nome File Vuoto \"") + folder + QLatin1Char('"'));
}

// A path of the file system for a stored path; fixed names are matched without regard to case.
QString FileSystemPath(const QString& stored)
{
    QString path = NativePath(stored);
    // Trailing '/' characters are chopped while more than one character remains, so a root "/"
    // survives and "dati//" becomes "dati".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return ResolveCaseInsensitive(path);
}

} // namespace

// ---- Blank tests, trimming and case ----

QString TrimBlanks(const QString& text)
{
    // Anything below code 33 is dropped from both ends, including tabs, line breaks and other
    // control characters. Inner blanks are kept, so " a\tb " gives "a\tb".
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).unicode() < 33)
        ++start;
    while (end > start && text.at(end - 1).unicode() < 33)
        --end;
    return text.mid(start, end - start);
}

bool IsBlank(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 33)
            return false;
    return true;
}

bool IsNotBlank(const QString& text)
{
    return !IsBlank(text);
}

QString TrimPrintable(const QString& text)
{
    // Trims first and then drops inner control characters but keeps inner spaces, because
    // KeepPrintable keeps code 32: " a\tb c " gives "ab c".
    return KeepPrintable(TrimBlanks(text));
}

QString KeepPrintable(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 32)
            result.append(c);
    return result;
}

QString UpperCaseAscii(const QString& text)
{
    QString result = text;
    UpperCaseAsciiInPlace(result);
    return result;
}

void UpperCaseAsciiInPlace(QString& text)
{
    for (QChar& c : text)
        c = ToUpperAscii(c);
}

QString LowerCaseAscii(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        c = ToLowerAscii(c);
    return result;
}

QString TrimUpperCase(const QString& text)
{
    return UpperCaseAscii(TrimBlanks(text));
}

QString CapitalizeFirst(const QString& text)
{
    // Everything is lowered first, so only the first character can end up upper case. A leading
    // space or digit stays as it is, and then no letter is raised: "mARIO" gives "Mario", " mario"
    // gives " mario".
    QString result = LowerCaseAscii(text);
    if (!result.isEmpty())
        result[0] = ToUpperAscii(result.at(0));
    return result;
}

QString TitleCase(const QString& text, bool lowerArticles)
{
    QString result = LowerCaseAscii(TrimBlanks(text));
    if (result.isEmpty())
        return result;
    // The last character is never changed: a lone final letter stays lower case.
    for (qsizetype i = 0; i + 1 < result.size(); ++i) {
        if (!IsAsciiLower(result.at(i)))
            continue;
        // A letter starts a word only after a space and when it is not followed by a space, so
        // one-letter words stay lower: "la casa e bella" gives "La Casa e Bella".
        const bool wordStart = i == 0 || (result.at(i - 1) == QLatin1Char(' ') && result.at(i + 1) != QLatin1Char(' '));
        if (wordStart)
            result[i] = ToUpperAscii(result.at(i));
    }
    if (lowerArticles)
        result = LowerCaseArticles(result);
    return result;
}

QString LowerCaseArticles(const QString& text)
{
    static const char* const words[] = {"Il", "Lo",  "La", "I",   "Gli", "Le",  "Di",  "A",     "Da",
                                        "In", "Con", "Su", "Per", "Tra", "Fra", "Un",  "Una",   "Uno",
                                        "In", "E",   "O",  "U",   "Dal", "Dai", "Del", "Dagli", "Degli"};
    QString result = text;
    for (const char* word : words) {
        // Each word is matched only between two spaces, in its capitalised form. Because
        // ReplaceAll repeats from the start until nothing is left, a run such as " Di Di " is
        // lowered in full, even though both matches share the middle space.
        const QString upper = QLatin1Char(' ') + QLatin1String(word) + QLatin1Char(' ');
        QString lower = upper;
        lower[1] = ToLowerAscii(lower.at(1));
        result = ReplaceAll(result, upper, lower);
    }
    return result;
}

// Raises the whole text, then keeps only the first character of each run of capitals and dots and
// lowers the rest. "ROSSI s.p.a." gives "Rossi S.p.a.". Digits and other characters break runs, so
// "ab2cd" gives "Ab2Cd".
QString CapitalizeWords(const QString& text)
{
    QString result = UpperCaseAscii(text);
    qsizetype i = 0;
    while (i < result.size()) {
        const auto inWord = [&](qsizetype k) { return IsAsciiUpper(result.at(k)) || result.at(k) == QLatin1Char('.'); };
        if (!inWord(i)) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < result.size() && inWord(end))
            ++end;
        for (qsizetype k = i + 1; k < end; ++k)
            result[k] = ToLowerAscii(result.at(k));
        i = end;
    }
    return result;
}

QString FileDisplayName(const QString& path)
{
    if (path.isEmpty())
        return QString();
    // SafeBaseName drops the folder, the extension and every character outside letters, digits,
    // space, '-' and '_' before the words are capitalised: "c:\\doc\\mario rossi.txt" gives "Mario
    // Rossi".
    return CapitalizeWords(SafeBaseName(path));
}

QString FirstWord(const QString& text)
{
    const QString trimmed = TrimBlanks(text);
    const qsizetype space = trimmed.indexOf(QLatin1Char(' '));
    // Only a space ends the word, so a tab inside the trimmed text stays part of the first word.
    return space < 0 ? trimmed : TrimBlanks(trimmed.left(space));
}

QString CollapseDoubleSpaces(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (!(c == QLatin1Char(' ') && result.endsWith(QLatin1Char(' '))))
            result.append(c);
    return result;
}

QString RemoveSpaces(const QString& text)
{
    QString result = TrimBlanks(text);
    // Removes every space, inner ones included, after trimming: " a b c " gives "abc". Inner tabs
    // remain.
    result.remove(QLatin1Char(' '));
    return result;
}

// ---- Building, cutting and replacing ----

QString PadLeft(const QString& text, int width)
{
    const QString cut = Left(TrimBlanks(text), width);
    // The text is trimmed and cut to the width first, and at most 252 spaces are added in front.
    // PadLeft("ab", 5) gives "   ab", and a zero or negative width gives an empty result.
    const qsizetype pad = std::min<qsizetype>(width - cut.size(), 252);
    return pad > 0 ? QString(pad, QLatin1Char(' ')) + cut : cut;
}

QString PadRight(const QString& text, int width)
{
    // 252 spaces are appended and the result is then cut to the width, so a width larger than the
    // text plus 252 gives a shorter result. Left returns nothing for a width of zero or below.
    return Left(TrimBlanks(text) + QString(252, QLatin1Char(' ')), width);
}

void TakeLineOfWidth(QString& text, int width, QString& line)
{
    text = TrimBlanks(text);
    if (text.size() <= width) {
        line = text;
        text.clear();
        return;
    }
    // Searches back from index width-1 for a space, and the line keeps that space. With "uno due
    // tre" and width 6, the space at index 3 gives line "uno " and leaves "due tre". With no space
    // in reach, the line is cut at exactly the width. With width 0, the line is empty and the text
    // is only trimmed.
    const qsizetype space = width > 0 ? text.lastIndexOf(QLatin1Char(' '), width - 1) : -1;
    const qsizetype count = space >= 0 ? space + 1 : std::max(width, 0);
    line = text.left(count);
    text = text.mid(count);
}

QString TruncateWithEllipsis(const QString& text, int max)
{
    if (max <= 0)
        return QString();
    const QString trimmed = TrimBlanks(text);
    if (trimmed.size() <= max)
        return trimmed;
    qsizetype count = max;
    // Looks for a break only in the second half of the allowed length. With "uno due tre" and max
    // 9, position 9 holds 't' and position 8 ends with a space, so the result is "uno due ...".
    // The three dots come on top of max, so the result can be longer than max.
    for (qsizetype position = max; position >= std::max(max / 2, 1); --position) {
        if (trimmed.at(position - 1) == QLatin1Char(' ')) {
            count = position;
            break;
        }
    }
    return trimmed.left(count) + QStringLiteral("...");
}

QString ReplaceChar(const QString& text, QChar oldChar, QChar newChar)
{
    QString result = text;
    result.replace(oldChar, newChar);
    return result;
}

QString ReplaceAll(const QString& text, const QString& oldText, const QString& newText)
{
    if (oldText.isEmpty() || oldText == newText)
        return text;
    // A replacement holding the searched text would never end the repetition: replace each
    // occurrence once instead of hanging.
    if (newText.contains(oldText)) {
        QString result = text;
        return result.replace(oldText, newText);
    }
    // Each pass searches again from the start, so text made by a replacement is replaced too:
    // "aaa" with "aa" replaced by "a" gives "aa" and then "a". The earlier newText check keeps
    // this loop finite.
    QString result = text;
    qsizetype at = result.indexOf(oldText);
    while (at >= 0) {
        result.replace(at, oldText.size(), newText);
        at = result.indexOf(oldText);
    }
    return result;
}

QString SpaceOutLetters(const QString& text, const QString& separator)
{
    // The separator follows every character, including the last: "ab" with "-" gives "a-b-". An
    // empty text gives an empty result.
    QString result;
    result.reserve(text.size() * (1 + separator.size()));
    for (QChar c : text) {
        result.append(c);
        result.append(separator);
    }
    return result;
}

QString PipeField(const QString& text)
{
    // Any '|' inside the text becomes a space, so the result holds exactly one '|', the one
    // appended at its end.
    return ReplaceChar(text, QLatin1Char('|'), QLatin1Char(' ')) + QLatin1Char('|');
}

QString JoinIfNotBlank(const QString& first, const QString& second)
{
    // The first text alone is never returned: a blank second text gives an empty result even when
    // the first one is filled.
    return IsNotBlank(second) ? first + QLatin1Char(' ') + second : QString();
}

QString DefaultIfBlank(const QString& text, const QString& defaultText)
{
    return IsBlank(text) ? defaultText : text;
}

bool IsAllDigits(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return true;
}

int Clamp(int value, int low, int high)
{
    // Both value <= low and an empty or inverted range (high <= low) give low. Clamp(300, 0, 255)
    // gives 255, and Clamp(5, 10, 3) gives 10.
    if (value <= low || high <= low)
        return low;
    return std::min(value, high);
}

int ClampIndex(int index, int count)
{
    // A negative index below count comes back unchanged, and an index at or past count gives count
    // - 1, which is -1 when count is 0.
    if (index == 0)
        return 0;
    if (index < count)
        return index;
    return count - 1;
}

QString BoolToSOrBlank(bool flag)
{
    return flag ? QStringLiteral("S") : QStringLiteral(" ");
}
QString BoolToSN(bool flag)
{
    return flag ? QStringLiteral("S") : QStringLiteral("N");
}
int BoolToInt(bool flag)
{
    return flag ? 1 : 0;
}
bool IntToBool(int n)
{
    return n != 0;
}

bool IsYesText(const QString& text)
{
    return !text.isEmpty() && (text.at(0) == QLatin1Char('S') || text.at(0) == QLatin1Char('s'));
}

// ---- Paths, files and extensions ----

bool IsPathSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

const QString& ProgramFolder()
{
    return programFolder;
}

void SetProgramFolder(const QString& folder)
{
    programFolder = folder;
}

QString ProgramFilePath(const QString& name)
{
    // With no program folder set, the bare name is returned, so the path is resolved against the
    // current directory.
    if (programFolder.isEmpty())
        return name;
    return JoinFolderAndName(programFolder, name);
}

QString ResolveProgramRelativePath(const QString& path)
{
    // Only the leading '.' is dropped. The rest goes through CombinePath with no folder, so it is
    // joined to the program folder unless it holds a colon or starts with a separator, in which
    // case it is kept as it is.
    if (path.startsWith(QLatin1Char('.')))
        return CombinePath(QString(), path.mid(1));
    return path;
}

QString ResolveFolder(const QString& folder)
{
    // A blank folder means the program folder itself, which is empty before SetProgramFolder.
    return IsNotBlank(folder) ? ResolveProgramRelativePath(folder) : programFolder;
}

QString CombinePath(const QString& folder, const QString& name)
{
    QString file = name;
    // A blank name is reported and then replaced by "Temp", so a path is always returned. The
    // non-blank name that remains is also what makes file.at(0) below valid.
    if (IsBlank(file)) {
        ReportEmptyName(folder);
        file = QStringLiteral("Temp");
    }
    if (!folder.isEmpty())
        return JoinFolderAndName(ResolveProgramRelativePath(folder), file);
    // With no folder, a name holding a drive colon or starting with a separator counts as
    // complete. Any other name is placed in the program folder.
    if (file.contains(QLatin1Char(':')) || IsPathSeparator(file.at(0)))
        return file;
    return ProgramFilePath(file);
}

QString CombinePathKeepFolder(const QString& folder, const QString& name)
{
    QString file = name;
    if (IsBlank(file)) {
        ReportEmptyName(folder);
        file = QStringLiteral("Temp");
    }
    // A name that already holds any separator is returned as given, so the folder is used only for
    // bare names.
    if (LastSeparatorIndex(file) >= 0)
        return file;
    return CombinePath(folder, file);
}

QString MakeFilePath(const QString& folder, const QString& name, const QString& extension)
{
    // The name loses its folder, its extension and its disallowed characters before the new
    // extension is set. MakeFilePath("dati", "c:\\x\\Prova 1.old", "txt") gives "dati/Prova
    // 1.txt". If nothing survives, ChangeExtension returns empty and CombinePath reports it and
    // uses "Temp".
    return CombinePath(folder, ChangeExtension(SafeBaseName(name), extension));
}

QString ExtractFolder(const QString& path)
{
    const QString trimmed = TrimBlanks(path);
    // The scan starts one before the last character, so a final separator is skipped: "a/b/" gives
    // "a/", the parent folder, not "a/b/".
    for (qsizetype i = trimmed.size() - 2; i >= 0; --i)
        if (IsPathSeparator(trimmed.at(i)))
            return trimmed.left(i + 1);
    return QString();
}

QString FileNameOfPath(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (IsPathSeparator(path.at(i)) || path.at(i) == QLatin1Char(':'))
            return path.mid(i + 1);
    return path;
}

int ExtensionDotPosition(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot before the last separator belongs to a folder name, so "dir.v2\\file" has no
    // extension. "a.txt" gives 2, the 1-based position just after the dot.
    if (dot < 0 || dot < LastSeparatorIndex(name))
        return 0;
    // An extension longer than 7 characters is treated as part of the name: "nota.bozzafinale" has
    // none.
    if (name.size() - 1 - dot > 7)
        return 0;
    return static_cast<int>(dot + 1);
}

QString RemoveExtension(const QString& name)
{
    const int dot = ExtensionDotPosition(name);
    return dot > 0 ? name.left(dot - 1) : name;
}

QString GetExtension(const QString& name)
{
    const int dot = ExtensionDotPosition(name);
    return dot > 0 ? name.mid(dot, 100) : QString();
}

QString GetExtensionOrDefault(const QString& name, const QString& defaultExtension)
{
    const QString extension = GetExtension(name);
    return extension.isEmpty() ? defaultExtension : extension;
}

QString ChangeExtension(const QString& name, const QString& extension)
{
    if (IsBlank(name))
        return QString();
    return RemoveExtension(name) + QLatin1Char('.') + extension;
}

QString AddDefaultExtension(const QString& name, const QString& extension)
{
    // A name that already has any short extension is left alone: "nota.v2" stays as it is, while
    // "nota" with "txt" becomes "nota.txt".
    if (IsNotBlank(name) && ExtensionDotPosition(name) == 0)
        return name + QLatin1Char('.') + extension;
    return name;
}

bool HasOwnExtension(const QString& name, const QString& extension)
{
    // The dot must sit exactly extension.size() characters before the end. The dot >
    // LastSeparatorIndex test also rules out a negative index before name.at(dot) is read. For
    // "Lavoro.C6D" and "c6d", the dot is at 6, inside the name, and the ending matches whatever
    // its case.
    const qsizetype dot = name.size() - extension.size() - 1;
    return !extension.isEmpty() && dot > LastSeparatorIndex(name) && name.at(dot) == QLatin1Char('.') &&
           name.endsWith(extension, Qt::CaseInsensitive);
}

QString AddOwnExtension(const QString& name, const QString& extension)
{
    if (IsBlank(name) || extension.isEmpty() || HasOwnExtension(name, extension))
        return name;
    return name + QLatin1Char('.') + extension;
}

QString RemoveOwnExtension(const QString& name, const QString& extension)
{
    return HasOwnExtension(name, extension) ? name.left(name.size() - extension.size() - 1) : name;
}

QString KeepFileNameChars(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == ' ' || u == '-' || u == '_' || (u >= '0' && u <= '9') || IsAsciiUpper(c) || IsAsciiLower(c))
            result.append(c);
    }
    return result;
}

QString SafeBaseName(const QString& path)
{
    const QString withoutExtension = RemoveExtension(path);
    // The extension is removed before the folder is cut off, so a dot inside a folder name is not
    // taken for the extension. The remaining characters are then filtered to letters, digits,
    // space, '-' and '_'.
    return KeepFileNameChars(withoutExtension.mid(LastSeparatorIndex(withoutExtension) + 1));
}

bool DeleteFileIfExists(const QString& fileName)
{
    if (IsBlank(fileName))
        return false;
    const QString path = FileSystemPath(fileName);
    const QFileInfo info(path);
    // A dangling symbolic link does not "exist" for QFileInfo, yet it is still removed. Folders
    // are never deleted. True means an entry was found and its removal was requested; the result
    // of QFile::remove is not looked at.
    if (!info.exists() && !info.isSymLink())
        return false;
    if (info.isDir())
        return false;
    QFile::remove(path);
    return true;
}

bool ForceFolder(const QString& folder)
{
    if (IsBlank(folder))
        return false;
    const QString path = FileSystemPath(folder);
    // QDir::mkdir creates only the last level of the path, so the parent folder must already
    // exist. An existing folder counts as success.
    if (QFileInfo(path).isDir() || QDir().mkdir(path))
        return true;
    ReportError(QStringLiteral("Nella creazione della directory: ") + folder);
    return false;
}

bool CopyTextFile(const QString& source, const QString& destination)
{
    // Identical strings, or two paths that IsSameFile matches, give false before anything is
    // opened, so a file is never copied onto itself.
    if (source == destination)
        return false;
    const QString from = FileSystemPath(source);
    const QString to = FileSystemPath(destination);
    if (IsSameFile(from, to))
        return false;
    QFile input(from);
    if (!QFileInfo(from).isFile() || !input.open(QIODevice::ReadOnly))
        return false;
    // Lines end at CR LF, LF or a lone CR, as the files were read line by line; every line is
    // written back with CR LF, so the copy always ends with a line break.
    const auto copyLines = [&input](QIODevice& output) {
        QByteArray line;
        bool afterCr = false;
        bool pending = false;
        char buffer[65536];
        for (;;) {
            const qint64 got = input.read(buffer, sizeof buffer);
            if (got < 0)
                return false;
            if (got == 0)
                break;
            for (qint64 i = 0; i < got; ++i) {
                const char c = buffer[i];
                // afterCr persists across reads, so a CR at the end of one 64 KiB buffer and its
                // LF at the start of the next still give one line break, not two.
                if (c == '\n' && afterCr) {
                    afterCr = false;
                    continue;
                }
                afterCr = c == '\r';
                // Every break ends a line, even an empty one: "\n\n" writes two CR LF, and
                // "a\r\nb" writes "a\r\n" and then "b".
                if (c == '\r' || c == '\n') {
                    line += "\r\n";
                    if (output.write(line) != line.size())
                        return false;
                    line.clear();
                    pending = false;
                } else {
                    line += c;
                    pending = true;
                }
            }
        }
        // A last line with no break is still written, with CR LF added. A read error, a short
        // write or an input error after the loop makes the lambda return false, and the copy's
        // result is what SaveFileAtomically returns for it.
        if (pending) {
            line += "\r\n";
            if (output.write(line) != line.size())
                return false;
        }
        return input.error() == QFileDevice::NoError;
    };
    const bool copied = SaveFileAtomically(to, copyLines);
    input.close();
    return copied;
}

// ---- Colours ----

bool IsSystemColour(qint32 colour)
{
    // The top byte is tested as all ones, which as a signed value means every system colour is
    // negative. Plain RGB values never use the top byte.
    return (static_cast<quint32>(colour) & 0xFF000000u) == 0xFF000000u;
}

qint32 ColourValueToRgb(qint32 colour)
{
    if (!IsSystemColour(colour))
        return colour & 0x00FFFFFF;
    // A plain value loses anything above the blue byte. A system colour is looked up in the
    // current palette and packed again, so the result follows the palette in effect now.
    return QColorToColour(ColourToQColor(colour));
}

QColor ColourToQColor(qint32 colour)
{
    // Red is the lowest byte: 65535 gives red 255, green 255 and blue 0.
    if (!IsSystemColour(colour))
        return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    const QPalette palette = QGuiApplication::palette();
    // The system colours of the stored schemes, by their index, mapped onto the palette roles
    // that play the same part here.
    switch (colour & 0xFF) {
    case 5:
        return palette.color(QPalette::Base);
    case 6:
    case 21:
        return palette.color(QPalette::Shadow);
    case 7:
    case 8:
        return palette.color(QPalette::WindowText);
    case 2:
    case 13:
    case 27:
    case 29:
        return palette.color(QPalette::Highlight);
    case 9:
    case 14:
        return palette.color(QPalette::HighlightedText);
    case 12:
    case 16:
    case 3:
    case 28:
    case 0:
        return palette.color(QPalette::Mid);
    case 15:
        return palette.color(QPalette::Button);
    case 17:
    case 19:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 18:
        return palette.color(QPalette::ButtonText);
    case 20:
        return palette.color(QPalette::Light);
    case 22:
        return palette.color(QPalette::Midlight);
    case 23:
        return palette.color(QPalette::ToolTipText);
    case 24:
        return palette.color(QPalette::ToolTipBase);
    case 26:
        return palette.color(QPalette::Link);
    default:
        return palette.color(QPalette::Window);
    }
}

qint32 QColorToColour(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    // Packs the colour the same way the stored values are packed. Alpha is dropped, and the result
    // is never a system colour.
    return rgb.red() + 256 * rgb.green() + 65536 * rgb.blue();
}

qint32 AdjustColourBrightness(qint32 colour, int delta)
{
    const qint32 rgb = ColourValueToRgb(colour);
    const int r = rgb & 0xFF;
    const int g = (rgb >> 8) & 0xFF;
    const int b = (rgb >> 16) & 0xFF;
    const int a = (r + g + b) / 3;
    // Every component is scaled by the ratio of the new to the old average. For 100, 50, 150 with
    // delta -32, the average is 100 and f is 0.68, giving 68, 34, 102. Black has average 0, so f
    // is 0 and it stays black. Scaled components are clamped, so 255, 255, 0 with +32 gives f
    // 202/170, and red and green stay 255.
    const double f = a == 0 ? 0.0 : static_cast<double>(Clamp(a + delta, 0, 255)) / a;
    // Halves go to the even neighbour, as the platform's rounding did.
    const auto scale = [f](int component) { return Clamp(static_cast<int>(std::nearbyint(component * f)), 0, 255); };
    return scale(r) + 256 * scale(g) + 65536 * scale(b);
}

qint32 DarkenColour(qint32 colour)
{
    return AdjustColourBrightness(colour, -32);
}
