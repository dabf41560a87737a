#include "platform/winfs.h"

#include "platform/atomicsave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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

// Whether the folder has an entry of that very name, whatever it is: a link is judged as a link, so
// one that leads nowhere (or to itself) is there under its own name, never taken for another file.
bool HasEntry(const QString& path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// The names of a folder's entries, read with the plain directory calls: a lookup of a name that is
// not there needs no entry's details.
QStringList ListEntryNames(const QString& folder)
{
    QStringList names;
    DIR* listing = opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return names;
    while (const dirent* entry = readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        names << QFile::decodeName(entry->d_name);
    }
    closedir(listing);
    return names;
}

// The listings kept while a OneListingPerFolder stands, by folder; each holds the saves' count of
// files put in place when it was taken.
struct KeptListing
{
    quint64 Stamp = 0;
    QStringList Names;
};
int listingScopes = 0;
QHash<QString, KeptListing> keptListings;

KeptListing* ScopedListing(const QString& folder)
{
    if (listingScopes == 0)
        return nullptr;
    KeptListing& kept = keptListings[QDir::cleanPath(QFileInfo(folder).absoluteFilePath())];
    if (kept.Names.isEmpty() || kept.Stamp != FilesPutInPlace()) {
        kept.Stamp = FilesPutInPlace();
        kept.Names = ListEntryNames(folder);
    }
    return &kept;
}

// The entries of `folder` named `wanted` but for case, in name order.
QStringList EntriesMatchingCase(const QString& folder, const QString& wanted)
{
    // Names of another length never match: letters compare one by one, whatever their case.
    const auto matching = [&](const QStringList& names) {
        QStringList found;
        for (const QString& name : names)
            if (name.size() == wanted.size() && name.compare(wanted, Qt::CaseInsensitive) == 0)
                found << name;
        return found;
    };
    QStringList found;
    if (const KeptListing* kept = ScopedListing(folder)) {
        // A name listed before another program removed it is no longer there.
        for (const QString& name : matching(kept->Names))
            if (HasEntry(QDir(folder).filePath(name)))
                found << name;
    } else {
        found = matching(ListEntryNames(folder));
    }
    found.sort();
    return found;
}

// The folder a path's last component is looked up in: its own, or one found but for case. False
// when there is none.
bool FolderOfPath(const QFileInfo& info, QDir& dir)
{
    dir = info.dir();
    if (dir.exists())
        return true;
    const QString parent = ResolveCaseInsensitive(info.path());
    if (parent == info.path() || !QFileInfo(parent).isDir())
        return false;
    dir = QDir(parent);
    return true;
}

} // namespace

OneListingPerFolder::OneListingPerFolder()
{
    ++listingScopes;
}

OneListingPerFolder::~OneListingPerFolder()
{
    if (--listingScopes == 0)
        keptListings.clear();
}

QStringList FolderEntryNames(const QString& folder)
{
    if (const KeptListing* kept = ScopedListing(folder))
        return kept->Names;
    return ListEntryNames(folder);
}

QString ResolveCaseInsensitive(const QString& path)
{
    const QString native = NativePath(path);
    if (native.isEmpty() || HasEntry(native))
        return native;
    const QFileInfo info(native);
    QDir dir;
    if (!FolderOfPath(info, dir))
        return native;
    const QString wanted = info.fileName();
    const QStringList entries = EntriesMatchingCase(dir.path(), wanted);
    return dir.filePath(entries.isEmpty() ? wanted : entries.front());
}

QStringList CaseInsensitiveMatches(const QString& path)
{
    const QString native = NativePath(path);
    if (native.isEmpty())
        return {};
    if (HasEntry(native))
        return {native};
    const QFileInfo info(native);
    QDir dir;
    if (!FolderOfPath(info, dir))
        return {};
    QStringList found;
    for (const QString& name : EntriesMatchingCase(dir.path(), info.fileName()))
        found << dir.filePath(name);
    return found;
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
