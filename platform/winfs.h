#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// How the Windows habits of stored paths and fixed file names map onto a Linux file system.

// "\" in a stored path reads as "/"; a drive letter is kept as it is (no such folder exists here).
QString NativePath(const QString& storedPath);
// A path stored in a file, read relative to `folder` (the folder of that file) unless it is
// absolute or names a drive.
QString ResolveStoredPath(const QString& storedPath, const QString& folder);
// The existing file or folder whose name matches the last component of the path without
// regard to case, in the folder of the path; the path itself when it exists or nothing matches.
// A name that is there is that entry, whatever it is: a link to nothing or to itself is that link,
// never another file of another case. Where several entries match, the first in name order.
// Names are compared literally: no wildcard is ever built from a name.
QString ResolveCaseInsensitive(const QString& path);
// Every entry whose name matches the last component of the path without regard to case: the path
// alone when an entry has that very name, else each of those found (in name order), none when
// nothing matches. Two or more: the name alone cannot tell which one is meant.
QStringList CaseInsensitiveMatches(const QString& path);
// The names of a folder's entries (files, folders and links alike), in no order.
QStringList FolderEntryNames(const QString& folder);
// While one stands, a folder is listed once for the lookups above and FolderEntryNames: a read or a
// change of one document's files looks up several names that may not be there, and each would list
// the folder again. The listing is taken anew once a save of this process has put a file in place or
// removed one (FilesPutInPlace), and an entry it gives whatever its case is checked to be still there.
class OneListingPerFolder
{
public:
    OneListingPerFolder();
    ~OneListingPerFolder();
    OneListingPerFolder(const OneListingPerFolder&) = delete;
    OneListingPerFolder& operator=(const OneListingPerFolder&) = delete;
};
// A file itself, whatever name reaches it: its device and file number.
using FileIdentity = std::pair<quint64, quint64>;
// The identity of what the path names (a link followed); none when nothing is there.
std::optional<FileIdentity> IdentityOfFile(const QString& path);
// True when the two paths name one existing file, however they reach it (another spelling, a
// symbolic or a hard link), or the same absolute path when they do not both exist.
bool IsSameFile(const QString& a, const QString& b);
// The file a name leads to, as a write through it reaches it: the absolute name itself, or for a
// symbolic link the name at the end of its links, each read from its own folder; that file need not
// exist. Empty for links that never end.
QString FileNameLeadsTo(const QString& path);

// The backup before a data file is rewritten: 'casa.L6t' becomes 'casaL6t.old' in the same
// folder, 'Lotto 3.A.313' becomes 'Lotto 3.A313.old' (only the dot before the extension is
// removed, so distinct files keep distinct backups).
QString OldBackupPath(const QString& path);
// Moves the file to its backup name; true when it was moved. Saves keep their backup through
// `SaveFileKeepingOld` instead, which never leaves the file's own name missing.
bool RenameToOld(const QString& path);
