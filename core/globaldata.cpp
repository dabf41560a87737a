/*
 * Implements the routines behind the state that many windows share: the documents folder and
 * dialog starting folders (chosen by WorkingFolderMode), the short names shown for paths, the
 * recent-file lists, file copies and help file paths. The recent-file routines work on a
 * RecentFileList in place and only ever set the caller's changed flag, never clear it. Each file
 * operation that keeps a result stores it through SetLastIoResult, and LastIoOk or
 * LastIoOkOrMissing report it once and reset it to 0.
 */
#include "core/globaldata.h"

#include "core/messages.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"
#include "platform/atomicsave.h"
#include "platform/winfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

// The storage the header's references alias; constinit gives both objects their default values
// before any dynamic initialization runs.
constinit CurrentDocumentsData CurrentDocuments;
constinit SharedValuesData SharedValues;

namespace {

// 0 means success; SetLastIoResult writes it, and the two LastIo readers set it back to 0 after
// each read.
int g_lastIoResult = 0;

// True when any character counts as a path separator, which tells a name that carries a folder
// from a bare one.
bool HoldsSeparator(const QString& path)
{
    for (QChar c : path)
        if (IsPathSeparator(c))
            return true;
    return false;
}

} // namespace

// ---- folders and dialogs ----

QString DocumentsFolder()
{
    // Only mode 3 uses the configured WorkingFolder, resolved against the program folder. A blank
    // result, like every other mode, gives the program folder.
    if (WorkingFolderMode == 3) {
        const QString folder = ResolveProgramRelativePath(WorkingFolder);
        if (IsNotBlank(folder))
            return folder;
    }
    return ProgramFolder();
}

QString FileFolderOrProgramFolder(const QString& path)
{
    // A bare name with no folder part resolves to the program folder.
    const QString folder = ExtractFolder(path);
    return folder.isEmpty() ? ProgramFolder() : folder;
}

QString DialogInitialFolder(const QString& fileName, const QString& initialFolder, const QString& documentFolder)
{
    QString result = initialFolder;
    // Modes 0 and 3 always override the initial folder. Other modes do so only when no initial
    // folder was given and the file name carries a folder. Mode 2 then takes the document's
    // folder, and any remaining mode takes the resolved WorkingFolder.
    if (WorkingFolderMode == 0 || WorkingFolderMode == 3 || (initialFolder.isEmpty() && HoldsSeparator(fileName))) {
        if (WorkingFolderMode == 0)
            result = ProgramFolder();
        else if (WorkingFolderMode == 2)
            result = documentFolder;
        else
            result = ResolveProgramRelativePath(WorkingFolder);
    }
    // An override that came out empty keeps the caller's initial folder, which may itself be
    // empty.
    if (result.isEmpty())
        result = initialFolder;
    return result;
}

QString SafeDialogFileName(const QString& path)
{
    // One character outside the listed set empties the whole result. Dots, accented letters and
    // brackets are rejected too, so "a.txt" gives an empty string.
    for (QChar c : path) {
        const char16_t u = c.unicode();
        const bool ok = u == ' ' || u == '!' || u == '-' || (u >= '0' && u <= '9') || u == ':' ||
                        (u >= 'A' && u <= 'Z') || u == '\\' || u == '/' || u == '^' || u == '_' ||
                        (u >= 'a' && u <= 'z');
        if (!ok)
            return QString();
    }
    return path;
}

QString DefaultPriceListBase()
{
    return CombinePath(DocumentsFolder(), QStringLiteral("Esempio 1"));
}

bool EnsureWorkingFolder()
{
    const QString folder = DocumentsFolder();
    // A blank folder counts as success because there is nothing to create. mkpath also creates any
    // missing parent folders.
    if (IsBlank(folder) || QFileInfo(folder).isDir() || QDir().mkpath(folder))
        return true;
    ReportError(QStringLiteral("Impossibile creare la cartella di lavoro [") + QDir::toNativeSeparators(folder) +
                QStringLiteral("]: i documenti vanno salvati in un'altra cartella"));
    return false;
}

// ---- display of paths ----

QString StripParentMarker(const QString& path)
{
    // Only the first ".." followed by a separator is removed, and the separator stays: "../a"
    // becomes "/a" and "a/../b" becomes "a//b".
    for (qsizetype i = 0; i + 2 < path.size(); ++i) {
        if (path[i] == QLatin1Char('.') && path[i + 1] == QLatin1Char('.') && IsPathSeparator(path[i + 2])) {
            QString s = path;
            s.remove(i, 2);
            return s;
        }
    }
    return path;
}

namespace {

// The name a caption shows. Bills, books, rebar books and lists are held by their path without extension,
// so whatever follows a dot in it is part of the name: the bill "Prezzi.L6d" is never shown as the book
// "Prezzi". Only schedules and sites, held with their file's extension, lose it.
QString DisplayedName(const QString& path)
{
    static const char* const documentKinds[] = {"CrP", "csc"};
    QString name = FileNameOfPath(path);
    // At most one kind's extension is taken off, the first that matches.
    for (const char* kind : documentKinds) {
        if (HasOwnExtension(name, QLatin1String(kind))) {
            name = RemoveOwnExtension(name, QLatin1String(kind));
            break;
        }
    }
    QString shown;
    // Each character is kept when it is a dot or when KeepFileNameChars keeps it on its own.
    for (QChar c : name)
        if (c == QLatin1Char('.') || !KeepFileNameChars(QString(c)).isEmpty())
            shown += c;
    return shown;
}

} // namespace

QString ShortDisplayPath(const QString& path)
{
    const QString p = StripParentMarker(path);
    // A name that still carries a folder is shown as "../" plus its bare name, so only the fact
    // that it sits in a folder is visible.
    if (HoldsSeparator(p))
        return QStringLiteral("../") + DisplayedName(p);
    return DisplayedName(p);
}

QString DisplayPath(const QString& path)
{
    // The ShowFilePath setting chooses between the full path and the short form.
    return ShowFilePath ? path : ShortDisplayPath(path);
}

// ---- recent files ----

void DedupeRecentFiles(RecentFileList& list, bool& changed)
{
    // The last slot has no later entries, so i stops at 8. Later duplicates are cleared in place
    // and the gaps stay where they are.
    for (int i = 0; i < 9; ++i) {
        if (list[i].isEmpty())
            continue;
        const QString key = TrimBlanks(list[i]);
        for (int j = i + 1; j < 10; ++j) {
            if (!list[j].isEmpty() && TrimBlanks(list[j]) == key) {
                list[j].clear();
                changed = true;
            }
        }
    }
}

void AddRecentFile(RecentFileList& list, const QString& path, bool& changed, QLatin1String ownExtension)
{
    // The entries are paths without extension: only the list's own kind's is taken off, and any other
    // dot is part of the name ("Lavoro.2024" is not "Lavoro", nor the bill "Prezzi.L6d" the book "Prezzi").
    const QString p = RemoveOwnExtension(StripParentMarker(path), ownExtension);
    // A path that is blank once stripped leaves the list untouched.
    if (IsBlank(p))
        return;
    // Deduplicating first means the search below can meet at most one copy of p.
    DedupeRecentFiles(list, changed);
    int i = 0;
    // The search stops at the copy of p, at the first empty slot, or past the end. The slot it
    // stops at is the one the shift overwrites.
    while (i < 10 && !list[i].isEmpty() && list[i] != p)
        ++i;
    // A path already at the top changes nothing and does not set changed.
    if (i == 0 && list[0] == p)
        return;
    // With all ten slots full and no copy of p, the oldest entry is dropped.
    if (i > 9)
        i = 9;
    // For example, [A,B,C,"",...] plus C gives i = 2 and becomes [C,A,B,"",...].
    for (int k = i; k > 0; --k)
        list[k] = list[k - 1];
    list[0] = p;
    changed = true;
}

void ResolveRecentFile(QString& path, const RecentFileList& list, int position)
{
    // Positions outside the list are ignored, and a blank entry leaves path as it was.
    if (position < 0 || position >= static_cast<int>(list.size()))
        return;
    if (IsNotBlank(list[position]))
        path = list[position];
}

// ---- files ----

void CreateEmptyFile(const QString& path)
{
    QFile file(NativePath(path));
    // An existing file is truncated to zero length. Failure to open is silent.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.close();
}

bool CopyFileBlocks(const QString& source, const QString& destination)
{
    const QString from = ResolveCaseInsensitive(source);
    const QString to = ResolveCaseInsensitive(destination);
    // An empty resolution, a source that is not a regular file, or a source and destination that
    // are the same file all fail before the destination is touched.
    if (from.isEmpty() || to.isEmpty() || !QFileInfo(from).isFile() || IsSameFile(from, to))
        return false;
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // The writer returns false on a read error or a short write. A zero-length read counts as
    // success only at the end of the source.
    return SaveFileAtomically(to, [&](QIODevice& out) {
        char block[65536];
        for (;;) {
            const qint64 n = in.read(block, sizeof block);
            if (n < 0)
                return false;
            if (n == 0)
                return in.atEnd();
            if (out.write(block, n) != n)
                return false;
        }
    });
}

void SetLastIoResult(int code)
{
    g_lastIoResult = code;
}

bool IsIoResultOk(int code)
{
    return code == 0;
}

bool IsIoResultOkOrMissing(int code)
{
    // A missing file (code 2) is accepted here as well as success.
    return code == 0 || code == IoResultFileNotFound;
}

bool LastIoOk()
{
    const int code = g_lastIoResult;
    g_lastIoResult = 0;
    // Clearing before returning makes each stored result reported once.
    return IsIoResultOk(code);
}

bool LastIoOkOrMissing()
{
    const int code = g_lastIoResult;
    g_lastIoResult = 0;
    return IsIoResultOkOrMissing(code);
}

// ---- help files ----

QString HelpFilePath(const QString& name)
{
    // The folder and the file are fixed names: found whatever their case.
    return ResolveCaseInsensitive(
        ProgramFilePath(QStringLiteral("Help/") + AddDefaultExtension(name, QStringLiteral("rtf"))));
}

QString NumberedHelpFilePath(const QString& name, int n)
{
    // The number goes between the name and ".rtf", and the whole name is then looked up in the
    // Help folder like any other.
    return HelpFilePath(name + FormatIntegerTwoDigits(n) + QStringLiteral(".rtf"));
}

QString ManualPdfPath()
{
    return HelpFilePath(QStringLiteral("Manuale.pdf"));
}

QString ChartNoteFile(const QString& letter)
{
    // Unlike the help files, this name is built in the program folder itself and is not resolved
    // case-insensitively.
    return ProgramFilePath(QStringLiteral("Note") + letter + QStringLiteral("StGraf.tmp"));
}
