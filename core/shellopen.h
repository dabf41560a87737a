#pragma once
#include <QString>

// Files and folders handed to the platform's shell. In scripted mode nothing is opened: the
// request is recorded through the dialog hook (kind "shell", caption the verb, text the path).

// The file opens with its associated program.
void OpenWithShell(const QString& file);
// The folder opens in the file explorer; a blank folder means ProgramFolder, any other is read
// against the program folder.
void ExploreFolder(const QString& folder);

// True when the desktop would run the file rather than show it: the execute bit, a launcher or
// script by its name, or a program, launcher or script by its detected type. Such a file is
// never handed to the shell from a document.
bool IsRunnableFile(const QString& file);
