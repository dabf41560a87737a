#pragma once
#include <QByteArray>
#include <QString>
#include <QTextFormat>
#include <QVariantList>

class QTextDocument;

// Our own RTF reader: turns the bytes of an RTF file into a QTextDocument.
//
// What the viewer cannot show but a later writer must give back is kept on the document:
// protected and hidden runs carry the character properties below, pictures keep their
// original bytes, and every unknown "{\*...}" group (and embedded object) is kept verbatim
// with the character position it stood at. Nothing embedded is ever activated.
//
// Broken input never crashes or hangs the reader: nesting, words, numbers and pictures are
// bounded, text outside the limits is dropped, and a file cut short keeps what was read.

namespace RtfProperty {
// bool, on character formats: the run was marked "\protect".
constexpr int Protected = QTextFormat::UserProperty + 0x7201;
// bool, on character formats: the run was marked hidden ("\v").
constexpr int Hidden = QTextFormat::UserProperty + 0x7202;
// QByteArray, on image formats: the picture exactly as it was stored in the file.
constexpr int PictureData = QTextFormat::UserProperty + 0x7203;
// QString, on image formats: "png" or "jpeg".
constexpr int PictureType = QTextFormat::UserProperty + 0x7204;
} // namespace RtfProperty

// Name of the dynamic property (QObject::property) of the document holding the kept groups:
// a QVariantList of QVariantMap {"position": int (character position), "rtf": QByteArray,
// "start": int}. An embedded object shows its result as text from "start" to "position"; the
// group's own bytes hold that result again. A group that shows text (or an object whose text
// "\uc" skipped whole) also has "context", what that text depends on: {"format": QTextFormat (the character format it inherited),
// "codePage": int, "uc": int, "paragraph": QTextFormat (the paragraph format it inherited),
// "inTable": bool, "nextTab": int (the tab kind named for the next stop), "defaultFont": int,
// "fonts": QVariantList of {"index", "name", "codePage"}, "colours": QVariantList of QColor (the
// file's tables, by their numbers)}.
inline constexpr char RtfKeptGroupsProperty[] = "rtfKeptGroups";

// Deepest group nesting read; deeper groups are skipped whole. Inside a kept group the depth
// counts as if the group stood at depth 2, where a writer puts it back.
constexpr int RtfMaxGroupDepth = 200;
// Largest file ReadRtfFile accepts.
constexpr qint64 RtfMaxFileSize = 64 * 1024 * 1024;
// Largest picture decoded (either side, in pixels); larger ones are left out.
constexpr int RtfMaxPictureSide = 16384;

// Replaces the content of the document with the RTF text. False, with the document emptied and
// `error` set, when the bytes do not start as RTF ("{\rtf"); a damaged file reads as far as it can.
bool ReadRtf(const QByteArray& rtf, QTextDocument& document, QString* error = nullptr);
// Keeps the places of the kept groups in step with later edits of the document, so that a
// group stays beside the text it stood at; ReadRtf calls it.
void TrackRtfKeptGroups(QTextDocument& document);
// The kept groups with their current places (the property holds the places as read).
QVariantList RtfKeptGroups(const QTextDocument& document);
// The same from a file; false also when the file cannot be read or exceeds RtfMaxFileSize.
bool ReadRtfFile(const QString& path, QTextDocument& document, QString* error = nullptr);
// The whole content of a file of at most RtfMaxFileSize bytes; false, with `error` set, when it
// cannot be opened, is larger, or cannot be read to its end: never a part taken for the whole.
bool ReadRtfFileBytes(const QString& path, QByteArray& bytes, QString* error = nullptr);
// True when the bytes start as an RTF file (leading blanks allowed).
bool LooksLikeRtf(const QByteArray& bytes);
