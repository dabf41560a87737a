#include "platform/atomicsave.h"

#include "platform/winfs.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

quint64 FilesPutInPlaceCount = 0;

qint64 failAfterBytes = -1;
qint64 bytesWritten = 0;
SaveStepHook saveStepHook = nullptr;

// Temporary files older than this process were left by a save that was killed: none of ours
// is still writing them.
const std::time_t processStart = std::time(nullptr);

bool IsTemporarySuffix(const QString& name, qsizetype at)
{
    if (name.size() != at + 7 || name[at] != QLatin1Char('.'))
        return false;
    for (qsizetype i = at + 1; i < name.size(); ++i)
        if (!name[i].isLetterOrNumber() || name[i].unicode() > 127)
            return false;
    return true;
}

// Removes the temporary files killed saves of the targets (each with its backup path) left beside
// them: their hidden new contents and the new names of their backups. One look at each folder,
// however many files.
void RemoveStaleTemporaries(const std::vector<std::pair<QString, QString>>& targets,
                            const QString& listedFolder = QString(), const QStringList* listedNames = nullptr)
{
    std::map<QString, QSet<QString>> stems; // by folder: the names the temporaries add a suffix to
    for (const auto& [target, backupPath] : targets) {
        const QFileInfo info(target);
        QSet<QString>& own = stems[info.absolutePath()];
        own.insert(QLatin1Char('.') + info.fileName());
        if (!backupPath.isEmpty())
            own.insert(QFileInfo(backupPath).fileName());
    }
    for (const auto& entry : stems) {
        const QSet<QString>& own = entry.second;
        const auto leftOver = [&own](const QString& name) {
            return name.size() > 7 && IsTemporarySuffix(name, name.size() - 7) && own.contains(name.chopped(7));
        };
        if (listedNames && entry.first == listedFolder)
            RemoveLeftOversOfKilledSaves(entry.first, *listedNames, leftOver);
        else
            RemoveLeftOversOfKilledSaves(entry.first, leftOver);
    }
}

void RemoveStaleTemporaries(const QString& target, const QString& backupPath)
{
    RemoveStaleTemporaries({{target, backupPath}});
}

QString WriteErrorText(const QString& path)
{
    return QStringLiteral("Errore nella scrittura del file %1").arg(path);
}

bool WriteAll(int fd, const char* data, qint64 size)
{
    const qint64 allowed = TakeWriteAllowance(size);
    // A test stopping the save at its steps gets one with half the content on disk.
    const qint64 half = saveStepHook ? allowed / 2 : 0;
    qint64 done = 0;
    while (done < allowed) {
        const qint64 upTo = done < half ? half : allowed;
        const ssize_t n = ::write(fd, data + done, static_cast<size_t>(upTo - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
        if (done == half)
            ReachSaveStep();
    }
    return allowed == size;
}

void SyncFolder(const QString& folder)
{
    if (failAfterBytes >= 0)
        return;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A new name for the old file under `backupPath`, replacing any earlier backup in one step.
void KeepBackup(const QByteArray& file, const QString& backupPath)
{
    const QByteArray backup = QFile::encodeName(backupPath);
    QByteArray temporary = backup + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return;
    ::close(fd);
    ::unlink(temporary.constData());
    bool made = ::link(file.constData(), temporary.constData()) == 0;
    if (!made) {
        // A folder that does not allow links gets a copy.
        QFile source(QFile::decodeName(file));
        QFile copy(QFile::decodeName(temporary));
        made = source.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        if (made) {
            const QByteArray content = source.readAll();
            made = source.error() == QFileDevice::NoError && copy.write(content) == content.size() && copy.flush();
        }
        copy.close();
    }
    if (!made || ::rename(temporary.constData(), backup.constData()) != 0) {
        ::unlink(temporary.constData());
        return;
    }
    ReachSaveStep();
    // A backup that already is the same file (a killed save left it so) makes the rename do
    // nothing, and the new name would stay behind.
    ::unlink(temporary.constData());
}

// The resolved file a save replaces, or an empty name when none can be. A link keeps pointing where
// it did: the file at the end of its links is the one replaced, as the outputs judge it
// (FileNameLeadsTo), never a link halfway.
QString SaveTarget(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QString target = FileNameLeadsTo(path);
    if (target.isEmpty() || QFileInfo(target).isDir())
        return QString();
    return target;
}

// Writes the new content of `target` to a hidden temporary file beside it, with the permissions
// of the file it will replace; `temporary` receives its name and `fd` the file, still open and
// not yet flushed to disk (FlushTemporary does both).
bool WriteTemporaryUnflushed(const QString& target, const QByteArray& data, QByteArray& temporary, int& fd)
{
    const QFileInfo info(target);
    temporary = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";
    fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // The new file gets the permissions of the one it replaces, or the usual ones.
    struct stat old
    {
    };
    mode_t mode;
    if (::stat(QFile::encodeName(target).constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    if (!WriteAll(fd, data.constData(), data.size())) {
        ::close(fd);
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

bool FlushTemporary(int fd, const QByteArray& temporary)
{
    const bool synced = SyncToDisk(fd);
    if (::close(fd) != 0 || !synced) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

// The same, flushed to disk and closed.
bool WriteTemporaryBeside(const QString& target, const QByteArray& data, QByteArray& temporary)
{
    int fd = -1;
    return WriteTemporaryUnflushed(target, data, temporary, fd) && FlushTemporary(fd, temporary);
}

// `staleRemoved`: the caller has removed what killed saves of this file left.
bool SaveBytes(const QString& path, const QString& backupPath, const QByteArray& data, QString* error,
               bool staleRemoved = false)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("Nome file vuoto"));
    const QString target = SaveTarget(path);
    if (target.isEmpty())
        return fail(QStringLiteral("Impossibile scrivere il file %1").arg(path));
    const QByteArray targetName = QFile::encodeName(target);
    if (!staleRemoved)
        RemoveStaleTemporaries(target, backupPath);
    QByteArray temporary;
    if (!WriteTemporaryBeside(target, data, temporary))
        return fail(WriteErrorText(path));
    if (!backupPath.isEmpty() && QFileInfo(target).isFile())
        KeepBackup(targetName, backupPath);
    if (::rename(temporary.constData(), targetName.constData()) != 0) {
        ::unlink(temporary.constData());
        return fail(WriteErrorText(path));
    }
    ++FilesPutInPlaceCount;
    ReachSaveStep();
    SyncFolder(QFileInfo(target).absolutePath());
    return true;
}

} // namespace

void SetAtomicSaveFailureAfterBytes(qint64 bytes)
{
    failAfterBytes = bytes;
    bytesWritten = 0;
}

bool SyncToDisk(int fd)
{
    const bool synced = failAfterBytes >= 0 || ::fsync(fd) == 0;
    ReachSaveStep();
    return synced;
}

void SetSaveStepHook(SaveStepHook hook)
{
    saveStepHook = hook;
}

void ReachSaveStep()
{
    if (saveStepHook)
        saveStepHook();
}

quint64 FilesPutInPlace()
{
    return FilesPutInPlaceCount;
}

qint64 BytesWrittenSinceHookSet()
{
    return bytesWritten;
}

qint64 TakeWriteAllowance(qint64 wanted)
{
    ReachSaveStep();
    qint64 allowed = wanted;
    if (failAfterBytes >= 0)
        allowed = std::clamp<qint64>(failAfterBytes - bytesWritten, 0, wanted);
    bytesWritten += allowed;
    return allowed;
}

bool SaveFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& writer, QString* error)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!writer(buffer)) {
        if (error)
            *error = WriteErrorText(path);
        return false;
    }
    buffer.close();
    return SaveBytes(path, QString(), data, error);
}

bool SaveFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    return SaveBytes(path, QString(), data, error);
}

bool SaveFileKeepingBackup(const QString& path, const QString& backupPath, const QByteArray& data, QString* error)
{
    return SaveBytes(path, backupPath, data, error);
}

bool SaveFileKeepingOld(const QString& path, const QByteArray& data, QString* error)
{
    return SaveBytes(path, OldBackupPath(path), data, error);
}

void RemoveLeftOversOfKilledSaves(const QString& folder, const std::function<bool(const QString& fileName)>& leftOver)
{
    // Within a OneListingPerFolder the listing is the one the change already made.
    RemoveLeftOversOfKilledSaves(folder, FolderEntryNames(folder), leftOver);
}

void RemoveLeftOversOfKilledSaves(const QString& folder, const QStringList& names,
                                  const std::function<bool(const QString& fileName)>& leftOver)
{
    const QDir dir(folder);
    // Only the names that match are looked at further: a folder of many files is listed once.
    for (const QString& name : names)
        if (leftOver(name)) {
            const QFileInfo entry(dir.filePath(name));
            if (!entry.isDir() && entry.lastModified().toSecsSinceEpoch() < processStart)
                ::unlink(QFile::encodeName(entry.absoluteFilePath()).constData());
        }
}

bool IsOtherThanPlainFile(const QString& path)
{
    struct stat status
    {
    };
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode);
}

bool OpenRegularFileForReading(QFile& file, const QString& path, bool followLinks)
{
    file.close();
    if (path.isEmpty())
        return false;
    if (path.startsWith(QLatin1Char(':'))) { // the program's own resources
        file.setFileName(path);
        return file.open(QIODevice::ReadOnly);
    }
    // Not waiting is what keeps a pipe from holding the open; the type is judged on what was opened.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return false;
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool IsSaveTemporaryName(const QString& fileName)
{
    // ".<name>.XXXXXX", the new content of a save, or "<name>.old.XXXXXX", the new name of a backup.
    if (fileName.size() < 8 || !IsTemporarySuffix(fileName, fileName.size() - 7))
        return false;
    return fileName.startsWith(QLatin1Char('.')) || fileName.left(fileName.size() - 7).endsWith(QLatin1String(".old"));
}

QString SavedFileOfTemporary(const QString& fileName)
{
    if (!fileName.startsWith(QLatin1Char('.')) || !IsSaveTemporaryName(fileName))
        return QString();
    return fileName.mid(1, fileName.size() - 8);
}

namespace {

ChangeRefusalReporter changeRefusalReporter = nullptr;

// A file a manifest names: the hidden temporary holding its new content and the file it becomes.
struct ManifestEntry
{
    QString Temporary;
    QString Target;
};

// A file the change removes has a line of its own: this mark, then the file's name.
constexpr char RemovalMark = '-';

// A manifest of this version starts with this line and ends with one of the end mark, the count of
// the lines between and the hash of every byte before it. The previous version wrote neither.
constexpr char ManifestStart[] = "=modifica\n";
constexpr char ManifestEndMark[] = "=fine ";
constexpr QCryptographicHash::Algorithm ManifestSeal = QCryptographicHash::Sha256;
// Each line names one file of the folder: a mark, a name of at most 255 bytes, a line break.
constexpr qsizetype LongestManifestLine = 1 + 255 + 1;
constexpr qint64 LongestManifest = qint64(sizeof(ManifestStart) - 1) +
                                   qint64(MostFilesSavedTogether) * LongestManifestLine +
                                   qint64(sizeof(ManifestEndMark) - 1) + 20 + 1 + 64 + 1;

// What a manifest's text holds, read as a whole: the files it puts in place and those it removes,
// paths of its folder; or, for one no save wrote whole, why not.
struct ManifestContent
{
    std::vector<ManifestEntry> Entries;
    std::vector<QString> Removals;
    bool NamesAFileTwice = false;
    QString Damage;
};

// The file a line of a manifest puts in place (a hidden temporary name of its folder).
bool ParseEntryLine(QByteArrayView line, const QDir& folder, ManifestEntry& entry)
{
    const QString name = QFile::decodeName(line.toByteArray());
    const QString target = SavedFileOfTemporary(name);
    if (name.contains(QLatin1Char('/')) || target.isEmpty())
        return false;
    entry = {folder.filePath(name), folder.filePath(target)};
    return true;
}

// The file a line of a manifest removes: the mark, then a name of its folder.
bool ParseRemovalLine(QByteArrayView line, const QDir& folder, QString& removed)
{
    if (!line.startsWith(RemovalMark))
        return false;
    const QString name = QFile::decodeName(line.sliced(1).toByteArray());
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    removed = folder.filePath(name);
    return true;
}

QByteArray ManifestEndLine(QByteArrayView before, qsizetype lines)
{
    return ManifestEndMark + QByteArray::number(lines) + ' ' + QCryptographicHash::hash(before, ManifestSeal).toHex() +
           '\n';
}

ManifestContent ParseManifest(const QByteArray& content, const QDir& folder)
{
    ManifestContent read;
    const auto damaged = [&read](const QString& why) {
        read = ManifestContent();
        read.Damage = why;
        return read;
    };
    if (content.isEmpty())
        return damaged(QStringLiteral("è vuoto"));
    if (content.size() > LongestManifest)
        return damaged(QStringLiteral("è più lungo di qualunque modifica"));
    const QString cut = QStringLiteral("è interrotto prima della sua fine");
    // Every line a save writes ends with its break.
    if (!content.endsWith('\n'))
        return damaged(cut);
    QByteArrayView lines(content);
    qsizetype sealed = -1; // where the end line starts, in a manifest of this version
    if (content.startsWith(ManifestStart)) {
        sealed = content.lastIndexOf('\n', content.size() - 2) + 1;
        if (sealed < qsizetype(sizeof(ManifestStart) - 1) ||
            !QByteArrayView(content).sliced(sealed).startsWith(ManifestEndMark))
            return damaged(cut);
        lines =
            QByteArrayView(content).sliced(sizeof(ManifestStart) - 1, sealed - qsizetype(sizeof(ManifestStart) - 1));
    }
    qsizetype count = 0;
    for (qsizetype at = 0; at < lines.size();) {
        const qsizetype end = lines.indexOf('\n', at);
        const QByteArrayView line = lines.sliced(at, end - at);
        at = end + 1;
        if (line.size() + 1 > LongestManifestLine || ++count > MostFilesSavedTogether)
            return damaged(QStringLiteral("ha righe che nessun salvataggio scrive"));
        ManifestEntry entry;
        QString removed;
        if (ParseRemovalLine(line, folder, removed))
            read.Removals.push_back(removed);
        else if (ParseEntryLine(line, folder, entry))
            read.Entries.push_back(std::move(entry));
        else
            return damaged(QStringLiteral("ha righe che nessun salvataggio scrive"));
    }
    if (sealed >= 0 && content.sliced(sealed) != ManifestEndLine(QByteArrayView(content).first(sealed), count))
        return damaged(QStringLiteral("non è come il salvataggio lo ha scritto"));
    // No save names a file twice; sorted, two entries of one file are neighbours.
    std::vector<QString> targets;
    targets.reserve(read.Entries.size());
    for (const ManifestEntry& entry : read.Entries)
        targets.push_back(entry.Target);
    std::sort(targets.begin(), targets.end());
    read.NamesAFileTwice = std::adjacent_find(targets.begin(), targets.end()) != targets.end();
    return read;
}

// Reads the open manifest, whatever it holds, and closes it: one longer than any save writes is
// never read whole. False when it could not be read.
bool ReadManifest(QFile& manifest, const QDir& folder, ManifestContent& read)
{
    const QByteArray content = manifest.read(LongestManifest + 1);
    const bool whole =
        manifest.error() == QFileDevice::NoError && (manifest.atEnd() || content.size() > LongestManifest);
    manifest.close();
    if (!whole)
        return false;
    read = ParseManifest(content, folder);
    return true;
}

bool NameExists(const QString& path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// Whether the entry at `path` was made or changed after the one `than` describes was.
bool ChangedAfter(const QString& path, const struct stat& than)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return status.st_ctim.tv_sec > than.st_ctim.tv_sec ||
           (status.st_ctim.tv_sec == than.st_ctim.tv_sec && status.st_ctim.tv_nsec > than.st_ctim.tv_nsec);
}

// Sets a manifest no save wrote whole aside, after its new contents, and tells why. True once it
// no longer stands in the way.
bool RefuseManifest(const QString& manifestPath, const QString& damage,
                    const std::function<bool(const QString& target, QString& backupPath)>& accept, QString* refusal)
{
    RemoveNewFilesOfRefusedChange(manifestPath, accept);
    const QString aside = manifestPath + QStringLiteral(".rifiutato");
    QFile::remove(aside);
    const bool setAside =
        ::rename(QFile::encodeName(manifestPath).constData(), QFile::encodeName(aside).constData()) == 0;
    const QString text =
        QStringLiteral("Modifica in sospeso non applicata: il file [%1] è danneggiato (%2). I file restano come "
                       "erano prima della modifica; %3")
            .arg(QDir::toNativeSeparators(QFileInfo(manifestPath).absoluteFilePath()), damage,
                 setAside ? QStringLiteral("il file è messo da parte come [%1]")
                                .arg(QDir::toNativeSeparators(QFileInfo(aside).absoluteFilePath()))
                          : QStringLiteral("il file non può essere messo da parte"));
    if (refusal)
        *refusal = text;
    else if (changeRefusalReporter)
        changeRefusalReporter(text);
    return setAside;
}

// Finishes the change the manifest holds for the files `accept` owns, then removes the manifest.
// With `whole`, a change that names a file still to be put in place that `accept` does not own is
// left as it is, all of it, and the result is false: it is never finished in part.
bool FinishFilesSavedTogether(const QString& manifestPath,
                              const std::function<bool(const QString& target, QString& backupPath)>& accept, bool whole,
                              QString* refusal)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(manifestPath).constData(), &status) != 0)
        return true; // nothing pending
    // Ours is always a plain file put in place by a rename: anything else is refused at once.
    QFile manifest;
    if (!S_ISREG(status.st_mode) || !OpenRegularFileForReading(manifest, manifestPath, false))
        return false;
    const QDir folder = QFileInfo(manifestPath).absoluteDir();
    ManifestContent content;
    if (!ReadManifest(manifest, folder, content))
        return false;
    // Finished, a damaged one would put a part of the change in place, or one file at each reader.
    if (content.Damage.isEmpty() && content.NamesAFileTwice)
        content.Damage = QStringLiteral("nomina due volte uno stesso file");
    if (!content.Damage.isEmpty())
        return RefuseManifest(manifestPath, content.Damage, accept, refusal);
    struct Move
    {
        ManifestEntry Entry;
        QString BackupPath;
    };
    std::vector<Move> moves;
    bool staged = false;
    for (const ManifestEntry& entry : content.Entries) {
        if (!QFileInfo::exists(entry.Temporary))
            continue; // already in place
        staged = true;
        QString backupPath;
        if (accept(entry.Target, backupPath))
            moves.push_back({entry, backupPath});
        else if (whole)
            return false;
    }
    // The removals come first, so they are due only while a new content is still staged: once
    // every one is in place they were made, and a file of that name made since is not the change's.
    // A change that only removes files owes its removals while its manifest stands, of the files as
    // they were when it was made: one made or changed since under a removed name is not the change's.
    const bool removalsOnly = content.Entries.empty();
    std::vector<QString> removals;
    for (const QString& target : staged || removalsOnly ? content.Removals : std::vector<QString>()) {
        QString backupPath;
        if (!NameExists(target) || (removalsOnly && ChangedAfter(target, status)))
            continue;
        if (accept(target, backupPath))
            removals.push_back(target);
        else if (whole)
            return false;
    }
    for (const QString& target : removals) {
        if (::unlink(QFile::encodeName(target).constData()) != 0 && errno != ENOENT)
            return false;
        ++FilesPutInPlaceCount;
        ReachSaveStep();
    }
    for (const Move& move : moves) {
        const QByteArray temporary = QFile::encodeName(move.Entry.Temporary);
        const QByteArray targetName = QFile::encodeName(move.Entry.Target);
        if (!move.BackupPath.isEmpty() && QFileInfo(move.Entry.Target).isFile())
            KeepBackup(targetName, move.BackupPath);
        if (::rename(temporary.constData(), targetName.constData()) != 0)
            return false;
        ++FilesPutInPlaceCount;
        ReachSaveStep();
    }
    SyncFolder(folder.absolutePath());
    return QFile::remove(manifestPath);
}

} // namespace

void SetChangeRefusalReporter(ChangeRefusalReporter reporter)
{
    changeRefusalReporter = reporter;
}

bool CompleteFilesSavedTogether(const QString& manifestPath,
                                const std::function<bool(const QString& target, QString& backupPath)>& accept,
                                QString* refusal)
{
    return FinishFilesSavedTogether(manifestPath, accept, false, refusal);
}

void RemoveNewFilesOfRefusedChange(const QString& manifestPath,
                                   const std::function<bool(const QString& target, QString& backupPath)>& accept)
{
    const QFileInfo manifest(manifestPath);
    if (!manifest.isFile())
        return;
    // A save writes every new content before its manifest: one written later is another save's.
    // A damaged manifest may name none of its own: they are found beside it.
    const QDateTime written = manifest.lastModified();
    const QDir folder = manifest.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString target = SavedFileOfTemporary(name);
        QString backupPath;
        if (!target.isEmpty() && accept(folder.filePath(target), backupPath) &&
            QFileInfo(folder.filePath(name)).lastModified() <= written)
            ::unlink(QFile::encodeName(folder.filePath(name)).constData());
    }
}

bool ReadManifestNames(const QString& manifestPath, ManifestNames& names)
{
    names = ManifestNames();
    QFile manifest;
    if (IsOtherThanPlainFile(manifestPath) || !OpenRegularFileForReading(manifest, manifestPath, false))
        return false;
    ManifestContent content;
    if (!ReadManifest(manifest, QFileInfo(manifestPath).absoluteDir(), content))
        return false;
    for (const ManifestEntry& entry : content.Entries) {
        names.Written.push_back(entry.Target);
        if (QFileInfo::exists(entry.Temporary))
            names.Staged.push_back(entry.Target);
    }
    names.Removed = std::move(content.Removals);
    names.NamesAFileTwice = content.NamesAFileTwice;
    names.Damage = content.Damage;
    return true;
}

bool SaveFilesTogether(const QString& manifestPath, const std::vector<FileSavedTogether>& files, QString* error)
{
    return SaveFilesTogether(manifestPath, files, {}, error);
}

bool SaveFilesTogether(const QString& manifestPath, const std::vector<FileSavedTogether>& files,
                       const std::vector<QString>& removed, QString* error)
{
    return SaveFilesTogether(manifestPath, files, removed, nullptr, error);
}

bool SaveFilesTogether(const QString& manifestPath, const std::vector<FileSavedTogether>& files,
                       const std::vector<QString>& removed, const QStringList* folderNames, QString* error)
{
    const QDir manifestFolder = QFileInfo(manifestPath).absoluteDir();
    // Each file's target is resolved once: every check below looks it up.
    std::vector<QString> targets;
    targets.reserve(files.size());
    QHash<QString, qsizetype> fileOfTarget; // the first file of each target
    for (const FileSavedTogether& file : files) {
        targets.push_back(SaveTarget(file.Path));
        if (!fileOfTarget.contains(targets.back()))
            fileOfTarget.insert(targets.back(), qsizetype(targets.size() - 1));
    }
    std::vector<QString> removedPaths;
    for (const QString& path : removed)
        removedPaths.push_back(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QSet<QString> removedSet(removedPaths.begin(), removedPaths.end());
    const auto accept = [&](const QString& target, QString& backupPath) {
        if (const auto file = fileOfTarget.constFind(target); file != fileOfTarget.constEnd()) {
            backupPath = files[size_t(*file)].BackupPath;
            return true;
        }
        backupPath.clear();
        return removedSet.contains(QDir::cleanPath(target));
    };
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (files.size() + removed.size() > size_t(MostFilesSavedTogether))
        return fail(QStringLiteral("Impossibile salvare insieme più di %1 file").arg(MostFilesSavedTogether));
    // A removal is told made by a new content still staged, or in a change that writes nothing by the
    // manifest still standing (FinishFilesSavedTogether); it names a file of the manifest's folder, by
    // its own name, that no new content replaces.
    QByteArray removals;
    for (const QString& path : removedPaths) {
        const QByteArray line = RemovalMark + QFile::encodeName(QFileInfo(path).fileName());
        QString named;
        if (fileOfTarget.contains(path) || QFileInfo(path).isDir() || !ParseRemovalLine(line, manifestFolder, named) ||
            QDir::cleanPath(named) != path || line.size() + 1 > LongestManifestLine)
            return fail(QStringLiteral("Impossibile rimuovere il file %1").arg(QDir::toNativeSeparators(path)));
        removals += line + '\n';
    }
    // A change an earlier save committed and could not finish comes first, whole: one that names
    // files this save does not own is left to their owner, and this save is not made.
    if (!FinishFilesSavedTogether(manifestPath, accept, true, nullptr))
        return fail(WriteErrorText(manifestPath));
    // A manifest naming one file twice is one a reader takes for damaged.
    if (fileOfTarget.size() != qsizetype(files.size())) {
        for (size_t i = 0; i < files.size(); ++i)
            if (fileOfTarget.value(targets[i]) != qsizetype(i))
                return fail(QStringLiteral("Impossibile scrivere il file %1").arg(files[i].Path));
    }
    for (size_t i = 0; i < files.size(); ++i)
        if (targets[i].isEmpty())
            return fail(QStringLiteral("Impossibile scrivere il file %1").arg(files[i].Path));
    {
        std::vector<std::pair<QString, QString>> stale;
        for (size_t i = 0; i < files.size(); ++i)
            stale.emplace_back(targets[i], files[i].BackupPath);
        // The manifest's own too, with one look at the folder.
        if (const QString manifestTarget = SaveTarget(manifestPath); !manifestTarget.isEmpty())
            stale.emplace_back(manifestTarget, QString());
        RemoveStaleTemporaries(stale, manifestFolder.absolutePath(), folderNames);
    }
    std::vector<QByteArray> temporaries;
    std::deque<std::pair<size_t, int>> unflushed; // the open temporaries, in the order written
    const auto removeTemporaries = [&] {
        for (const auto& open : unflushed)
            ::close(open.second);
        unflushed.clear();
        for (const QByteArray& name : temporaries)
            ::unlink(name.constData());
    };
    // Flushes the temporary written first that is still open; false, every temporary gone, on failure.
    const auto flushFirst = [&] {
        const auto [file, fd] = unflushed.front();
        unflushed.pop_front();
        if (FlushTemporary(fd, temporaries[file]))
            return true;
        removeTemporaries();
        return fail(WriteErrorText(files[file].Path));
    };
    // So many open at once, and no more: the disk works on them together, and a change of many
    // files never runs out of the files a process may hold open.
    constexpr size_t MostOpen = 32;
    QByteArray names = ManifestStart;
    for (size_t i = 0; i < files.size(); ++i) {
        QByteArray temporary;
        int fd = -1;
        if (!WriteTemporaryUnflushed(targets[i], files[i].Data, temporary, fd)) {
            removeTemporaries();
            return fail(WriteErrorText(files[i].Path));
        }
        // The disk starts on this file while the next is written: the flushes below then wait
        // for the slowest file, not for the sum of them.
        if (failAfterBytes < 0)
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        temporaries.push_back(temporary);
        unflushed.emplace_back(i, fd);
        names += QFileInfo(QFile::decodeName(temporary)).fileName().toUtf8() + '\n';
        if (unflushed.size() > MostOpen && !flushFirst())
            return false;
    }
    // Every new content is on disk before the manifest names it.
    while (!unflushed.empty())
        if (!flushFirst())
            return false;
    const QByteArray lines = names + removals;
    const QByteArray manifestBytes = lines + ManifestEndLine(lines, qsizetype(files.size() + removedPaths.size()));
    // The manifest must name every new content beside its file, as it will be read back: a name
    // it cannot hold (a line break in it) or a file in another folder would be left under its
    // temporary name while the save seemed made.
    const ManifestContent named = ParseManifest(manifestBytes, manifestFolder);
    for (size_t i = 0; i < files.size(); ++i) {
        const bool held = named.Damage.isEmpty() && named.Entries.size() == files.size() &&
                          named.Entries[i].Temporary == QFile::decodeName(temporaries[i]) &&
                          named.Entries[i].Target == targets[i];
        if (!held) {
            removeTemporaries();
            return fail(QStringLiteral("Impossibile scrivere il file %1").arg(files[i].Path));
        }
    }
    // From the moment the manifest has its name the change is made.
    if (!SaveBytes(manifestPath, QString(), manifestBytes, error, true)) {
        removeTemporaries();
        return false;
    }
    if (!FinishFilesSavedTogether(manifestPath, accept, true, nullptr))
        return fail(WriteErrorText(manifestPath));
    // A new content still under its temporary name is a file the change never put in place.
    for (size_t i = 0; i < temporaries.size(); ++i)
        if (NameExists(QFile::decodeName(temporaries[i])))
            return fail(WriteErrorText(files[i].Path));
    return true;
}
