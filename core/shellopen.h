#pragma once
#include <QString>
#include <QUrl>

// Files and folders handed to the platform's shell. In scripted mode nothing is opened: the
// request is recorded through the dialog hook (kind "shell", caption the verb, text the path).

// The file the shell opens for a path: "\" read as "/", and the name as found on disk whatever its
// case (the program's reading of Windows names).
QString ShellTargetPath(const QString& file);
// The file (ShellTargetPath) opens with its associated program.
void OpenWithShell(const QString& file);
// The folder opens in the file explorer; a blank folder means ProgramFolder, any other is read
// against the program folder.
void ExploreFolder(const QString& folder);
// A web page or a mail message opens with the platform's browser or mail program.
void OpenWebPage(const QUrl& url);

// True when the desktop would run the file rather than show it, judged on the file the shell would
// be handed (ShellTargetPath) and, for a symbolic link, on the file it leads to: a launcher, script,
// installer, package, disk image, macro document or help file that runs code by its name (read as
// the desktop of the other family reads it, without trailing dots and blanks or a stream part such
// as "::$DATA", in any case); a program, launcher or script by its content (an interpreter line, a
// program header, "MZ" only with the signature its header offset points to) or detected type; or an
// execute bit on a file without a suffix whose content is text or of no known type, or on a file
// its user may not read. Only regular files are read, and never in a way that waits.
bool IsRunnableFile(const QString& file);
// True when the file (or a symbolic link's target) has an execute bit and its user may not read it:
// what it is cannot be told, and the shell would run it.
bool IsUnreadableProgram(const QString& file);

// The local file a document's `file:` link names, or an empty text when it names none. A relative
// link is read against the document's folder (the program folder for a document never saved),
// never against the working folder.
QString LinkedLocalFile(const QString& link, const QString& documentFolder);
