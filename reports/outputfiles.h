#pragma once
#include <QString>

// The files a window writes under a name the user gives (an export, a print or a page to a file,
// a chart copy): such an output never takes the place of one of the program's own files.

// Why the output may not be written at `path`, or empty when it may: the name is that of one of
// the program's documents or list files (a bill, a book, a fortnightly list, a price list, a site,
// a schedule, a cover model ...), found without regard to case.
QString OwnFileRefusal(const QString& path);
// Refuses one of the program's own files with a message (OwnFileRefusal); true when it may be
// written.
bool RefuseOwnFile(const QString& path);
// Before an output is written at `path`: refused with a message when it names one of the
// program's own files, asked "Confermi riscrittura" when a file is there already. True when it
// may be written.
bool ConfirmOutputFile(const QString& path);
