#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QFile;
class QIODevice;

// Every file the program writes whole goes through here: the new content is written to a
// temporary file in the same folder and flushed to disk, and only then renamed over the file,
// so at every moment the file's name holds either the old content or the new one. On failure
// the temporary file is removed, the old file is left as it was and `error` (when given)
// receives a text for the user.
bool SaveFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);
// The same with the content produced by a writer; a writer returning false aborts the save.
bool SaveFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& writer, QString* error = nullptr);
// The same, keeping the previous content under `backupPath` as well. The backup is a second
// name of the old file (a copy where links are not possible), made after the new content is
// safely written and before it replaces the file: the file's own name is never missing.
bool SaveFileKeepingBackup(const QString& path, const QString& backupPath, const QByteArray& data,
                           QString* error = nullptr);

// The same with the backup a data file keeps of its previous save (`OldBackupPath`).
bool SaveFileKeepingOld(const QString& path, const QByteArray& data, QString* error = nullptr);
// Several files saved as one change. Each new content is first written beside its file under a
// temporary name; then a small manifest naming them takes `manifestPath` in one rename, and from
// that moment the change is made; then each file takes its new content (the old one kept under
// BackupPath when given) and the manifest goes. Killed before the manifest, every file is old;
// after it, CompleteFilesSavedTogether, which readers of the files call first, finishes the change.
// A change an earlier save left is finished first, whole: one naming a file this save does not
// own fails the save and is left to the readers. A save whose manifest could not name every file
// beside it (a line break in a name, a link into another folder), or that names more files than
// a manifest holds (MostFilesSavedTogether), is not made. The manifest starts with a line of its
// own and ends with one that counts its lines and seals them: one cut, grown or damaged is told
// from one a save wrote whole. The cost grows with the number of files, not with its square.
constexpr int MostFilesSavedTogether = 65536;
struct FileSavedTogether
{
    QString Path;
    QString BackupPath; // empty: no backup
    QByteArray Data;
};
bool SaveFilesTogether(const QString& manifestPath, const std::vector<FileSavedTogether>& files,
                       QString* error = nullptr);
// The same, with the files of `removed` (beside the manifest) gone in the same change: a file that
// the new state of the files no longer has. The removals come before any file takes its new
// content, so a change with a new content still staged is one whose removals may still be due.
// A change may write no file at all (a document deleted): its removals are due while its manifest
// stands, of the files as they were when it was made (one made or changed since under a removed name
// is not the change's), and every reader and writer of those files finishes it first.
bool SaveFilesTogether(const QString& manifestPath, const std::vector<FileSavedTogether>& files,
                       const std::vector<QString>& removed, QString* error = nullptr);
// The same, with the names of the manifest's folder as the caller has just listed it: the folder
// is not listed again for the temporaries killed saves of these files left there.
bool SaveFilesTogether(const QString& manifestPath, const std::vector<FileSavedTogether>& files,
                       const std::vector<QString>& removed, const QStringList* folderNames, QString* error);
// Finishes the change a manifest left holds, for the files `accept` owns (it gives their backup
// path; a file removed keeps none). True when there is nothing left to finish. A manifest is always a plain file of
// ours: a pipe, a device, a socket, a folder or a link in its place is never read (a pipe would keep the reader
// waiting), and the change is left unfinished, as one that cannot be completed.
// A manifest no save wrote whole (cut before its end line, grown, longer than any save writes,
// altered, naming one file twice, or, of the previous version's kind without the two lines, with
// a line no save writes or cut inside a line) is never finished, not even in part: the new
// contents it staged for the files `accept` owns go (RemoveNewFilesOfRefusedChange), every file
// keeps its old content, and the manifest is set aside as `<manifest>.rifiutato`; the user is told
// through `refusal` when given, else through the reporter (SetChangeRefusalReporter). True once it
// is set aside. A manifest of the previous version that is whole is finished as before.
bool CompleteFilesSavedTogether(const QString& manifestPath,
                                const std::function<bool(const QString& target, QString& backupPath)>& accept,
                                QString* refusal = nullptr);
// Removes the new contents the change of a refused manifest staged for the files `accept` owns:
// those it names and, since a damaged one may name none, any other staged beside it no later than
// it was written. Called while the manifest still stands.
void RemoveNewFilesOfRefusedChange(const QString& manifestPath,
                                   const std::function<bool(const QString& target, QString& backupPath)>& accept);
// Where a refused change is told when its reader asks for no text: the program's error box. None:
// not told.
using ChangeRefusalReporter = void (*)(const QString& text);
void SetChangeRefusalReporter(ChangeRefusalReporter reporter);
// What a manifest names, read as CompleteFilesSavedTogether reads it (paths of its folder): the files
// it puts in place, those of them whose new content is still staged (while one is, its removals are
// still due), the files it removes, and whether it names one file twice: no save writes such a one,
// only damage does, and CompleteFilesSavedTogether never finishes it (at each reader it would put a
// part of the change in place). `Damage` says why a manifest is none a save wrote whole (empty: it
// is one); such a one names nothing here. False when no plain file stands at `manifestPath`, or it
// reads short.
struct ManifestNames
{
    std::vector<QString> Written;
    std::vector<QString> Staged;
    std::vector<QString> Removed;
    bool NamesAFileTwice = false;
    QString Damage;
};
bool ReadManifestNames(const QString& manifestPath, ManifestNames& names);
// Whether something other than a plain file stands at `path` (a pipe, a device, a socket, a folder
// or a link): what no manifest of ours ever is.
bool IsOtherThanPlainFile(const QString& path);

// Opens `path` for reading at once, whatever stands there: only a regular file (or, with
// `followLinks`, a link to one) is opened; a pipe, a device, a socket or a folder is refused
// rather than waited on. False, with `file` closed, when refused or not opened.
bool OpenRegularFileForReading(QFile& file, const QString& path, bool followLinks = true);

// How many files the saves of this process have put in place by a rename. A reader that keeps a
// file open across other code's saves opens it again once this moves: the name then reaches
// another file than the one it holds.
quint64 FilesPutInPlace();

// Every save first removes what earlier saves of the same file left when they were killed (its
// temporary files older than the running program). True for such a temporary file's name.
bool IsSaveTemporaryName(const QString& fileName);
// The name of the file whose new content a save holds under the hidden temporary name `fileName`
// (".<name>.XXXXXX"); empty for any other name.
QString SavedFileOfTemporary(const QString& fileName);
// Removes the files of `folder` that `leftOver` names (by file name) and that are older than the
// running program: what saves killed before it left there, never what one running now writes.
void RemoveLeftOversOfKilledSaves(const QString& folder, const std::function<bool(const QString& fileName)>& leftOver);
// The same among `names`, the folder as the caller has just listed it.
void RemoveLeftOversOfKilledSaves(const QString& folder, const QStringList& names,
                                  const std::function<bool(const QString& fileName)>& leftOver);

// Test hook: from now on at most this many bytes are written in all (negative: no limit);
// the write that would go past the limit writes what still fits and fails, as a full disk or
// a process killed in the middle would leave it. Every write of the program's files counts,
// whole files here and the records of the price-list files alike.
void SetAtomicSaveFailureAfterBytes(qint64 bytes);
// Bytes written since the hook was last set: how long a save is, for tests that cut it short
// after every byte in turn.
qint64 BytesWrittenSinceHookSet();
// Flushes what was written through `fd` to the disk. Skipped while the hook is set: the tests
// that cut saves short thousands of times need no disk flush to see what a reader finds.
bool SyncToDisk(int fd);
// For writers outside this file: how many of `wanted` bytes may be written now (all of them
// unless the hook limits it); the bytes are counted as written.
qint64 TakeWriteAllowance(qint64 wanted);

// Test hook: called at every step of a save (before each write and halfway through a write of
// a whole file, after each flush to disk, after each rename), so that a test can stop a saving
// process at a chosen step and kill it there, whatever the machine's speed. Null: none is called.
using SaveStepHook = void (*)();
void SetSaveStepHook(SaveStepHook hook);
// For savers outside this file: one step of a save is done.
void ReachSaveStep();
