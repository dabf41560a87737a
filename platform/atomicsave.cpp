#include "platform/atomicsave.h"

#include "platform/winfs.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

qint64 failAfterBytes = -1;
qint64 bytesWritten = 0;

QString WriteErrorText(const QString& path)
{
    return QStringLiteral("Errore nella scrittura del file %1").arg(path);
}

bool WriteAll(int fd, const char* data, qint64 size)
{
    const qint64 allowed = TakeWriteAllowance(size);
    qint64 done = 0;
    while (done < allowed) {
        const ssize_t n = ::write(fd, data + done, static_cast<size_t>(allowed - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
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
    if (!made || ::rename(temporary.constData(), backup.constData()) != 0)
        ::unlink(temporary.constData());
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
    QFileInfo info(path);
    // A link keeps pointing where it did: the file it names is the one replaced.
    if (info.isSymLink())
        info = QFileInfo(info.symLinkTarget());
    if (info.isDir())
        return fail(QStringLiteral("Impossibile scrivere il file %1").arg(path));
    const QString target = info.absoluteFilePath();
    const QByteArray targetName = QFile::encodeName(target);
    QByteArray temporary = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return fail(QStringLiteral("Impossibile scrivere il file %1").arg(path));
    // The new file gets the permissions of the one it replaces, or the usual ones.
    struct stat old
    {
    };
    mode_t mode;
    if (::stat(targetName.constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    const bool written = WriteAll(fd, data.constData(), data.size()) && SyncToDisk(fd);
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.constData());
        return fail(WriteErrorText(path));
    }
    if (!backupPath.isEmpty() && QFileInfo(target).isFile())
        KeepBackup(targetName, backupPath);
    if (::rename(temporary.constData(), targetName.constData()) != 0) {
        ::unlink(temporary.constData());
        return fail(WriteErrorText(path));
    }
    SyncFolder(info.absolutePath());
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
    return failAfterBytes >= 0 || ::fsync(fd) == 0;
}

qint64 BytesWrittenSinceHookSet()
{
    return bytesWritten;
}

qint64 TakeWriteAllowance(qint64 wanted)
{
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
