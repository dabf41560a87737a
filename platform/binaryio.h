#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

// Little-endian fields of fixed-size records. Every accessor takes the record buffer and the
// field's byte offset; reads outside the buffer give zero or an empty text, never a crash.

void PutUInt8(QByteArray& record, int offset, uint8_t value);
void PutInt16(QByteArray& record, int offset, int16_t value);
void PutInt32(QByteArray& record, int offset, int32_t value);
void PutDouble(QByteArray& record, int offset, double value); // 64-bit IEEE
void PutSingle(QByteArray& record, int offset, float value);  // 32-bit IEEE
// The first `length` characters of `text` (at most its size) as Windows-1252 bytes at `out`.
void EncodeCp1252(const QString& text, qsizetype length, char* out);
// A length byte then `size` bytes of Windows-1252 text, always written at full width and
// zero-filled; a longer text is cut to the field.
void PutShortString(QByteArray& record, int offset, int size, const QString& text);

uint8_t GetUInt8(const QByteArray& record, int offset);
int16_t GetInt16(const QByteArray& record, int offset);
int32_t GetInt32(const QByteArray& record, int offset);
double GetDouble(const QByteArray& record, int offset);
float GetSingle(const QByteArray& record, int offset);
// A stored real that is no finite number (infinity, NaN) reads as 0 and sets `bad`, so that
// the reader can refuse the file's numbers.
double GetFiniteDouble(const QByteArray& record, int offset, bool& bad);
float GetFiniteSingle(const QByteArray& record, int offset, bool& bad);
// The length byte is clamped to the field's size (and to the buffer).
QString GetShortString(const QByteArray& record, int offset, int size);
// The same into `text`, in the storage it has when that is its own and large enough.
void GetShortString(const QByteArray& record, int offset, int size, QString& text);
