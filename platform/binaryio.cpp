#include "platform/binaryio.h"

#include <cmath>

#include "platform/cp1252.h"

#include <QtEndian>
#include <cstring>

namespace {

bool Fits(const QByteArray& record, int offset, int size)
{
    return offset >= 0 && size >= 0 && offset + size <= record.size();
}

template <typename T> void PutRaw(QByteArray& record, int offset, T value)
{
    if (!Fits(record, offset, sizeof(T)))
        return;
    qToLittleEndian(value, record.data() + offset);
}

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
    if (size < 0 || size > 255 || !Fits(record, offset, size + 1))
        return;
    const QByteArray bytes = ToCp1252(text.left(size));
    std::memset(record.data() + offset, 0, size + 1);
    record[offset] = static_cast<char>(bytes.size());
    std::memcpy(record.data() + offset + 1, bytes.constData(), bytes.size());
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
    if (offset < 0 || offset >= record.size() || size <= 0)
        return -1;
    const int length = static_cast<unsigned char>(record.at(offset));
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
    if (length < 0)
        text.clear();
    else
        AssignFromCp1252(text, record.constData() + offset + 1, length);
}

double GetFiniteDouble(const QByteArray& record, int offset, bool& bad)
{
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
