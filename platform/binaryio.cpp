/*
 * Reads and writes little-endian fields at byte offsets inside fixed-size record buffers. Every
 * access is checked against the buffer first, so an out-of-range write is dropped whole and an
 * out-of-range read gives zero or an empty text. Reals are stored by copying their bit pattern
 * into an unsigned integer of the same width, so NaN and infinity bytes pass through unchanged and
 * are only caught by the Finite readers. Short strings are a length byte followed by a zero-padded
 * Windows-1252 field, and their encoder has a fast path for runs of ASCII.
 */
#include "platform/binaryio.h"

#include <cmath>

#include "platform/cp1252.h"

#include <QtEndian>
#include <cstring>

namespace {

// True only when the whole span from offset to offset + size lies inside the record; a negative
// offset or size fails. For a 10-byte record, offset 6 with size 4 fits, while size 5 does not.
bool Fits(const QByteArray& record, int offset, int size)
{
    return offset >= 0 && size >= 0 && offset + size <= record.size();
}

// A field that does not fit is not written at all, so a short record is never partly overwritten.
template <typename T> void PutRaw(QByteArray& record, int offset, T value)
{
    if (!Fits(record, offset, sizeof(T)))
        return;
    qToLittleEndian(value, record.data() + offset);
}

// A read that does not fit gives a value-initialised T, which is zero for every type used here.
template <typename T> T GetRaw(const QByteArray& record, int offset)
{
    if (!Fits(record, offset, sizeof(T)))
        return T{};
    return qFromLittleEndian<T>(record.constData() + offset);
}

} // namespace

void PutUInt8(QByteArray& record, int offset, uint8_t value)
{
    PutRaw(record, offset, value);
}
void PutInt16(QByteArray& record, int offset, int16_t value)
{
    PutRaw(record, offset, value);
}
void PutInt32(QByteArray& record, int offset, int32_t value)
{
    PutRaw(record, offset, value);
}

// Copying the bits into a uint64_t lets the byte swap treat the double as an integer; memcpy
// avoids reading one type through a pointer to another.
void PutDouble(QByteArray& record, int offset, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutRaw(record, offset, bits);
}

void PutSingle(QByteArray& record, int offset, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutRaw(record, offset, bits);
}

void PutShortString(QByteArray& record, int offset, int size, const QString& text)
{
    // The field takes size + 1 bytes, the length byte plus the text. A size above 255 could not be
    // told by the length byte, so such a field is left untouched.
    if (size < 0 || size > 255 || !Fits(record, offset, size + 1))
        return;
    // Encoded straight into the record: whole files of records are built field by field.
    const int length = static_cast<int>(std::min<qsizetype>(text.size(), size));
    char* out = record.data() + offset;
    out[0] = static_cast<char>(length);
    EncodeCp1252(text, length, out + 1);
    std::memset(out + 1 + length, 0, size_t(size - length));
}

// Writes exactly min(length, text.size()) bytes at out, with no terminator; the caller provides
// that room.
void EncodeCp1252(const QString& text, qsizetype length, char* out)
{
    const auto* in = reinterpret_cast<const char16_t*>(text.constData());
    length = std::min(length, text.size());
    qsizetype i = 0;
    while (i < length) {
        // Eight ASCII characters at a time are narrowed in one go: most texts are all ASCII.
        if (length - i >= 8) {
            uint64_t first, second;
            // The two copies cover characters i..i+3 and i+4..i+7. The mask tests each 16-bit unit
            // for any bit from 0x80 up, so a zero result means all eight are ASCII.
            std::memcpy(&first, in + i, 8);
            std::memcpy(&second, in + i + 4, 8);
            if (((first | second) & 0xFF80FF80FF80FF80ull) == 0) {
                for (int k = 0; k < 8; ++k)
                    out[i + k] = static_cast<char>(in[i + k]);
                i += 8;
                continue;
            }
        }
        // Most characters are their own byte; the rest go through the code page's table.
        const char16_t u = in[i];
        // Code points below 0x80 and from 0xA0 to 0xFF have the same value as their Windows-1252
        // byte. The range 0x80 to 0x9F and everything above 0xFF go through CharToCp1252.
        out[i] = u < 0x80 || (u >= 0xA0 && u <= 0xFF) ? static_cast<char>(u) : CharToCp1252(QChar(u));
        ++i;
    }
}

uint8_t GetUInt8(const QByteArray& record, int offset)
{
    return GetRaw<uint8_t>(record, offset);
}
int16_t GetInt16(const QByteArray& record, int offset)
{
    return GetRaw<int16_t>(record, offset);
}
int32_t GetInt32(const QByteArray& record, int offset)
{
    return GetRaw<int32_t>(record, offset);
}

double GetDouble(const QByteArray& record, int offset)
{
    const uint64_t bits = GetRaw<uint64_t>(record, offset);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

float GetSingle(const QByteArray& record, int offset)
{
    const uint32_t bits = GetRaw<uint32_t>(record, offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

namespace {

// The length of a field's text clamped to the field and the buffer; -1 for a field outside it.
int ShortStringLength(const QByteArray& record, int offset, int size)
{
    // A negative or zero size, or an offset outside the buffer, gives -1, which the callers turn
    // into an empty text.
    if (offset < 0 || offset >= record.size() || size <= 0)
        return -1;
    const int length = static_cast<unsigned char>(record.at(offset));
    // For example, with a 10-byte record, offset 7, size 20 and a stored length of 9, min(9, 20,
    // 10 - 7 - 1) gives 2, so only the bytes inside the buffer are read.
    return std::min({length, size, static_cast<int>(record.size()) - offset - 1});
}

} // namespace

QString GetShortString(const QByteArray& record, int offset, int size)
{
    const int length = ShortStringLength(record, offset, size);
    return length < 0 ? QString() : FromCp1252(record.constData() + offset + 1, length);
}

void GetShortString(const QByteArray& record, int offset, int size, QString& text)
{
    const int length = ShortStringLength(record, offset, size);
    // A field outside the buffer clears text instead of leaving its previous content.
    if (length < 0)
        text.clear();
    else
        AssignFromCp1252(text, record.constData() + offset + 1, length);
}

double GetFiniteDouble(const QByteArray& record, int offset, bool& bad)
{
    // bad is only ever set, never cleared, so one flag can collect the result over every real of a
    // file.
    const double x = GetDouble(record, offset);
    if (std::isfinite(x))
        return x;
    bad = true;
    return 0;
}

float GetFiniteSingle(const QByteArray& record, int offset, bool& bad)
{
    const float x = GetSingle(record, offset);
    if (std::isfinite(x))
        return x;
    bad = true;
    return 0;
}
