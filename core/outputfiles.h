#pragma once
#include <QString>

// The files a window writes under a name the user gives (an export, a print or a page to a file, a
// PDF, a text the user edits): such an output never takes the place of one of the program's own files.
// Below the price lists and the reports, so that every window that writes such a file shares one
// judgement.

// Why the output may not be written at `path`, or empty when it may. The file judged is the one the
// name leads to, found without regard to case and through its symbolic links, since that is the file
// the write replaces. An existing file is refused when it is one of the program's files: a document or
// a price list's file by its extension, a companion of a document (works data, summary, staff and
// fortnightly lists, a list's categories ...), a site's file beside its header, a backup of a save, a
// settings or hand-over file of the program folder. A name not there yet is refused only where the new
// file would become one: a document's kind, or a companion beside the document that would read it.
// The text names the file and says which of the program's files it is or would become. `ownKind`: the
// extension of the files the caller itself keeps ("fpe" for the export's parameters), never refused.
QString OwnFileRefusal(const QString& path, const QString& ownKind = QString());
// Refuses one of the program's own files with a message (OwnFileRefusal); true when it may be
// written.
bool RefuseOwnFile(const QString& path, const QString& ownKind = QString());
// Before an output is written at `path`: refused with a message when it is or would become one of
// the program's own files, asked "Confermi riscrittura" when a file is there already. True when it
// may be written.
bool ConfirmOutputFile(const QString& path);
