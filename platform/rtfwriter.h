#pragma once
#include <QByteArray>
#include <QString>

class QTextDocument;
class QTextCursor;

// Our own RTF writer, the counterpart of rtfreader.h: it writes back everything the reader
// keeps on a document, so that reading what it wrote gives the same document again: fonts,
// colours, character formats (also protected and hidden runs), paragraph formats with their
// tab stops, page breaks, tables, pictures with their original bytes, and the kept groups
// (unknown destinations, embedded objects) verbatim at their places. Text is written in
// Windows-1252 with \uN for other characters.
QByteArray WriteRtf(const QTextDocument& document);
// Only the selected part of a document (kept groups are not part of a selection).
QByteArray WriteRtfSelection(const QTextCursor& selection);
// Writes the document to a file atomically; false with `error` set when it could not be saved.
bool WriteRtfFile(const QString& path, const QTextDocument& document, QString* error = nullptr);

// A plain text as it stands in RTF: "\", "{" and "}" escaped, characters outside ASCII as \'hh
// of Windows-1252 or \uN with a "?" fallback, and every line break (CR LF, LF or CR) as \par.
// For a document in another code page (`windows1252` false) all of them go as \uN.
QByteArray EscapeRtfText(const QString& text, bool windows1252 = true);
