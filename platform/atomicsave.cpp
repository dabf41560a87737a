#include "platform/atomicsave.h"

#include "platform/winfs.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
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

// Removes the temporary files a killed save of `target` left beside it: its hidden new content
// and the new name of its backup.
void RemoveStaleTemporaries(const QString& target, const QString& backupPath)
{
    const QFileInfo info(target);
    const QString hidden = QLatin1Char('.') + info.fileName();
    const QString backup = backupPath.isEmpty() ? QString() : QFileInfo(backupPath).fileName();
    RemoveLeftOversOfKilledSaves(info.absolutePath(), [&](const QString& name) {
        return (name.startsWith(hidden) && IsTemporarySuffix(name, hidden.size())) ||
               (!backup.isEmpty() && name.startsWith(backup) && IsTemporarySuffix(name, backup.size()));
    });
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

// The resolved file a save replaces (a link's target), or an empty name when none can be.
QString SaveTarget(const QString& path)
{
    if (path.isEmpty())
        return QString();
    QFileInfo info(path);
    // A link keeps pointing where it did: the file it names is the one replaced.
    if (info.isSymLink())
        info = QFileInfo(info.symLinkTarget());
    if (info.isDir())
        return QString();
    return info.absoluteFilePath();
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

bool SaveBytes(const QString& path, const QString& backupPath, const QByteArray& data, QString* error)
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
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (leftOver(entry.fileName()) && entry.lastModified().toSecsSinceEpoch() < processStart)
            ::unlink(QFile::encodeName(entry.absoluteFilePath()).constData());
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

// A file a manifest names: the hidden temporary holding its new content and the file it becomes.
struct ManifestEntry
{
    QString Temporary;
    QString Target;
};

// The entries of a manifest's text: one name a line, only hidden temporary names of its folder.
std::vector<ManifestEntry> ManifestEntries(const QByteArray& content, const QDir& folder)
{
    std::vector<ManifestEntry> entries;
    for (const QByteArray& line : content.split('\n')) {
        const QString name = QFile::decodeName(line);
        const QString target = SavedFileOfTemporary(name);
        if (name.contains(QLatin1Char('/')) || target.isEmpty())
            continue;
        entries.push_back({folder.filePath(name), folder.filePath(target)});
    }
    return entries;
}

// A file the change removes has a line of its own: this mark, then the file's name.
constexpr char RemovalMark = '-';

// The files a manifest's text removes: names of its folder.
std::vector<QString> ManifestRemovals(const QByteArray& content, const QDir& folder)
{
    std::vector<QString> removals;
    for (const QByteArray& line : content.split('\n')) {
        if (!line.startsWith(RemovalMark))
            continue;
        const QString name = QFile::decodeName(line.mid(1));
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
            name == QLatin1String(".."))
            continue;
        removals.push_back(folder.filePath(name));
    }
    return removals;
}

// The whole text of an open manifest; false when it could not be read to its end.
bool ReadWholeManifest(QFile& manifest, QByteArray& content)
{
    content = manifest.readAll();
    const bool read = manifest.error() == QFileDevice::NoError && manifest.atEnd();
    manifest.close();
    return read;
}

bool NameExists(const QString& path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// Whether two entries put one file in place: no save of ours names a file twice.
bool NamesAFileTwice(const std::vector<ManifestEntry>& entries)
{
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size(); ++j)
            if (entries[i].Target == entries[j].Target)
                return true;
    return false;
}

// Finishes the change the manifest holds for the files `accept` owns, then removes the manifest.
// With `whole`, a change that names a file still to be put in place that `accept` does not own is
// left as it is, all of it, and the result is false: it is never finished in part.
bool FinishFilesSavedTogether(const QString& manifestPath,
                              const std::function<bool(const QString& target, QString& backupPath)>& accept, bool whole)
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
    // Read whole, whatever its length: a change of many files names them past any fixed size.
    QByteArray content;
    if (!ReadWholeManifest(manifest, content))
        return false;
    const QDir folder = QFileInfo(manifestPath).absoluteDir();
    struct Move
    {
        ManifestEntry Entry;
        QString BackupPath;
    };
    std::vector<Move> moves;
    const std::vector<ManifestEntry> entries = ManifestEntries(content, folder);
    // Finished, a damaged one would put one file in place at each reader, a step at a time.
    if (NamesAFileTwice(entries))
        return false;
    bool staged = false;
    for (const ManifestEntry& entry : entries) {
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
    std::vector<QString> removals;
    for (const QString& target : staged ? ManifestRemovals(content, folder) : std::vector<QString>()) {
        QString backupPath;
        if (!NameExists(target))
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

bool CompleteFilesSavedTogether(const QString& manifestPath,
                                const std::function<bool(const QString& target, QString& backupPath)>& accept)
{
    return FinishFilesSavedTogether(manifestPath, accept, false);
}

bool ReadManifestNames(const QString& manifestPath, ManifestNames& names)
{
    names = ManifestNames();
    QFile manifest;
    if (IsOtherThanPlainFile(manifestPath) || !OpenRegularFileForReading(manifest, manifestPath, false))
        return false;
    QByteArray content;
    if (!ReadWholeManifest(manifest, content))
        return false;
    const QDir folder = QFileInfo(manifestPath).absoluteDir();
    const std::vector<ManifestEntry> entries = ManifestEntries(content, folder);
    for (const ManifestEntry& entry : entries) {
        names.Written.push_back(entry.Target);
        if (QFileInfo::exists(entry.Temporary))
            names.Staged.push_back(entry.Target);
    }
    names.Removed = ManifestRemovals(content, folder);
    names.NamesAFileTwice = NamesAFileTwice(entries);
    return true;
}

bool SaveFilesTogether(const QString& manifestPath, const std::vector<FileSavedTogether>& files, QString* error)
{
    return SaveFilesTogether(manifestPath, files, {}, error);
}

bool SaveFilesTogether(const QString& manifestPath, const std::vector<FileSavedTogether>& files,
                       const std::vector<QString>& removed, QString* error)
{
    const QDir manifestFolder = QFileInfo(manifestPath).absoluteDir();
    std::vector<QString> removedPaths;
    for (const QString& path : removed)
        removedPaths.push_back(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const auto accept = [&](const QString& target, QString& backupPath) {
        for (const FileSavedTogether& file : files)
            if (SaveTarget(file.Path) == target) {
                backupPath = file.BackupPath;
                return true;
            }
        backupPath.clear();
        return std::find(removedPaths.begin(), removedPaths.end(), QDir::cleanPath(target)) != removedPaths.end();
    };
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // A removal is told made by a new content still staged (FinishFilesSavedTogether); it names a
    // file of the manifest's folder, by its own name, that no new content replaces.
    QByteArray removals;
    for (const QString& path : removedPaths) {
        const QString name = QFileInfo(path).fileName();
        const bool written = std::any_of(files.begin(), files.end(),
                                         [&](const FileSavedTogether& file) { return SaveTarget(file.Path) == path; });
        const std::vector<QString> named =
            ManifestRemovals(QByteArray(1, RemovalMark) + QFile::encodeName(name), manifestFolder);
        if (files.empty() || written || QFileInfo(path).isDir() || named.size() != 1 ||
            QDir::cleanPath(named.front()) != path)
            return fail(QStringLiteral("Impossibile rimuovere il file %1").arg(QDir::toNativeSeparators(path)));
        removals += RemovalMark + QFile::encodeName(name) + '\n';
    }
    // A change an earlier save committed and could not finish comes first, whole: one that names
    // files this save does not own is left to their owner, and this save is not made.
    if (!FinishFilesSavedTogether(manifestPath, accept, true))
        return fail(WriteErrorText(manifestPath));
    std::vector<QByteArray> temporaries;
    std::vector<int> unflushed; // the open temporaries, in the order written
    const auto removeTemporaries = [&] {
        for (const int fd : unflushed)
            ::close(fd);
        unflushed.clear();
        for (const QByteArray& name : temporaries)
            ::unlink(name.constData());
    };
    // A manifest naming one file twice is one a reader takes for damaged.
    for (size_t i = 0; i < files.size(); ++i)
        for (size_t j = i + 1; j < files.size(); ++j)
            if (SaveTarget(files[i].Path) == SaveTarget(files[j].Path))
                return fail(QStringLiteral("Impossibile scrivere il file %1").arg(files[j].Path));
    QByteArray names;
    for (const FileSavedTogether& file : files) {
        const QString target = SaveTarget(file.Path);
        if (target.isEmpty()) {
            removeTemporaries();
            return fail(QStringLiteral("Impossibile scrivere il file %1").arg(file.Path));
        }
        RemoveStaleTemporaries(target, file.BackupPath);
        QByteArray temporary;
        int fd = -1;
        if (!WriteTemporaryUnflushed(target, file.Data, temporary, fd)) {
            removeTemporaries();
            return fail(WriteErrorText(file.Path));
        }
        // The disk starts on this file while the next is written: the flushes below then wait
        // for the slowest file, not for the sum of them.
        if (failAfterBytes < 0)
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        temporaries.push_back(temporary);
        unflushed.push_back(fd);
        names += QFileInfo(QFile::decodeName(temporary)).fileName().toUtf8() + '\n';
    }
    // Every new content is on disk before the manifest names it.
    for (size_t i = 0; i < unflushed.size(); ++i)
        if (!FlushTemporary(unflushed[i], temporaries[i])) {
            unflushed.erase(unflushed.begin(), unflushed.begin() + qsizetype(i) + 1);
            removeTemporaries();
            return fail(WriteErrorText(files[i].Path));
        }
    unflushed.clear();
    // The manifest must name every new content beside its file, as it will be read back: a name
    // it cannot hold (a line break in it) or a file in another folder would be left under its
    // temporary name while the save seemed made.
    const std::vector<ManifestEntry> named = ManifestEntries(names, QFileInfo(manifestPath).absoluteDir());
    for (size_t i = 0; i < files.size(); ++i) {
        const QString temporary = QFile::decodeName(temporaries[i]);
        const QString target = SaveTarget(files[i].Path);
        const bool held = std::any_of(named.begin(), named.end(), [&](const ManifestEntry& entry) {
            return entry.Temporary == temporary && entry.Target == target;
        });
        if (!held || named.size() != files.size()) {
            removeTemporaries();
            return fail(QStringLiteral("Impossibile scrivere il file %1").arg(files[i].Path));
        }
    }
    // From the moment the manifest has its name the change is made.
    if (!SaveBytes(manifestPath, QString(), names + removals, error)) {
        removeTemporaries();
        return false;
    }
    if (!FinishFilesSavedTogether(manifestPath, accept, true))
        return fail(WriteErrorText(manifestPath));
    // A new content still under its temporary name is a file the change never put in place.
    for (size_t i = 0; i < temporaries.size(); ++i)
        if (NameExists(QFile::decodeName(temporaries[i])))
            return fail(WriteErrorText(files[i].Path));
    return true;
}
