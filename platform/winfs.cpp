#include "platform/winfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>

QString NativePath(const QString& storedPath)
{
    QString path = storedPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

namespace {

// The entry of `folder` named `wanted` but for case, empty when there is none. Read with the plain directory calls:
// a program start looks for many files that are not there yet, and no entry's details are needed to match a name.
QString EntryMatchingCase(const QString& folder, const QString& wanted)
{
    DIR* listing = opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return QString();
    QString found;
    while (const dirent* entry = readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (name.compare(wanted, Qt::CaseInsensitive) == 0) {
            found = name;
            break;
        }
    }
    closedir(listing);
    return found;
}

} // namespace

QString ResolveCaseInsensitive(const QString& path)
{
    const QString native = NativePath(path);
    const QFileInfo info(native);
    if (native.isEmpty() || info.exists())
        return native;
    QDir dir = info.dir();
    if (!dir.exists()) {
        const QString parent = ResolveCaseInsensitive(info.path());
        if (parent == info.path() || !QFileInfo(parent).isDir())
            return native;
        dir = QDir(parent);
    }
    const QString wanted = info.fileName();
    const QString entry = EntryMatchingCase(dir.path(), wanted);
    return dir.filePath(entry.isEmpty() ? wanted : entry);
}

std::optional<FileIdentity> IdentityOfFile(const QString& path)
{
    struct stat status
    {
    };
    if (path.isEmpty() || ::stat(QFile::encodeName(NativePath(path)).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity{quint64(status.st_dev), quint64(status.st_ino)};
}

bool IsSameFile(const QString& a, const QString& b)
{
    // By the file itself: two hard links have different canonical paths.
    const std::optional<FileIdentity> fileA = IdentityOfFile(a);
    const std::optional<FileIdentity> fileB = IdentityOfFile(b);
    if (fileA && fileB)
        return *fileA == *fileB;
    return QDir::cleanPath(QFileInfo(NativePath(a)).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(NativePath(b)).absoluteFilePath());
}

QString FileNameLeadsTo(const QString& path)
{
    // As many links as the system itself follows before it gives up on a loop.
    constexpr int MostLinks = 40;
    QString name = QFileInfo(path).absoluteFilePath();
    for (int link = 0; link <= MostLinks; ++link) {
        const QFileInfo info(name);
        if (!info.isSymLink())
            return name;
        name = info.symLinkTarget();
        if (name.isEmpty())
            return QString();
    }
    return QString();
}

namespace {

qsizetype LastSeparator(const QString& path)
{
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

QString ExistingFilePath(const QString& stored)
{
    if (std::all_of(stored.begin(), stored.end(), [](QChar c) { return c.unicode() < 33; }))
        return QString();
    QString path = NativePath(stored);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return ResolveCaseInsensitive(path);
}

} // namespace

QString OldBackupPath(const QString& path)
{
    const qsizetype separator = LastSeparator(path);
    QString name = path.mid(separator + 1);
    // Only the dot before the extension goes: a dot inside the name is part of it, and dropping
    // it would give "Cantiere.Nord.313" and "CantiereNord.313" one backup between them.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.remove(dot, 1);
    return path.left(separator + 1) + name + QStringLiteral(".old");
}

bool RenameToOld(const QString& path)
{
    const QString file = ExistingFilePath(path);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    // The backup sits beside the file as found on disk, whatever the case of the stored name.
    const QString backup = OldBackupPath(file);
    QFile::remove(backup);
    return QFile::rename(file, backup);
}

QString ResolveStoredPath(const QString& storedPath, const QString& folder)
{
    const QString path = NativePath(storedPath);
    const bool drive = path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter();
    if (path.isEmpty() || drive || !QDir::isRelativePath(path) || folder.isEmpty())
        return path;
    return QDir::cleanPath(QDir(NativePath(folder)).filePath(path));
}
