#pragma once
#include <QString>
#include <QUrl>

// Files and folders handed to the platform's shell. In scripted mode nothing is opened: the
// request is recorded through the dialog hook (kind "shell", caption the verb, text the path).

// The file opens with its associated program.
void OpenWithShell(const QString& file);
// The folder opens in the file explorer; a blank folder means ProgramFolder, any other is read
// against the program folder.
void ExploreFolder(const QString& folder);
// A web page or a mail message opens with the platform's browser or mail program.
void OpenWebPage(const QUrl& url);

// True when the desktop would run the file rather than show it: the execute bit, a launcher,
// script, installer, disk image or help file that runs code by its name (read as the desktop of
// the other family reads it, without trailing dots and blanks), or a program, launcher or script by
// its detected type. Such a file is never handed to the shell from a document.
bool IsRunnableFile(const QString& file);

// The local file a document's `file:` link names, or an empty text when it names none. A relative
// link is read against the document's folder (the program folder for a document never saved),
// never against the working folder.
QString LinkedLocalFile(const QString& link, const QString& documentFolder);
