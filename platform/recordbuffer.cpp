/*
 * Keeps one window of a file's fixed-size records in memory. Peek answers from it when the asked
 * bytes lie inside; otherwise Load reads a fresh window with one seek and read. Read copies the
 * bytes out, and Store mirrors writes into the window.
 */
#include "platform/recordbuffer.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>

const char* RecordReadBuffer::Load(QIODevice& file, qint64 fileSize, qint64 position, int size)
{
    if (position < 0 || size <= 0 || position + size > fileSize)
        return nullptr;
    // Windows are whole records from a multiple of the window, so runs read forwards or backwards
    // stay inside one.
    const qint64 records = std::max(1, windowBytes_ / size);
    span_ = records * size;
    start_ = position / span_ * span_;
    const qint64 length = std::min(span_, fileSize - start_);
    bytes_.resize(length);
    // On any failure the window is emptied, so Peek never answers from bytes that were not read.
    if (!file.seek(start_) || file.read(bytes_.data(), length) != length || position + size > start_ + length) {
        Clear();
        return nullptr;
    }
    return bytes_.constData() + (position - start_);
}

bool RecordReadBuffer::Read(QIODevice& file, qint64 fileSize, qint64 position, int size, QByteArray& out)
{
    const char* bytes = Peek(file, fileSize, position, size);
    if (!bytes)
        return false;
    if (out.size() != size)
        out.resize(size);
    std::memcpy(out.data(), bytes, size_t(size));
    return true;
}

void RecordReadBuffer::Store(qint64 position, const QByteArray& bytes)
{
    if (bytes_.isEmpty())
        return;
    const qint64 end = start_ + bytes_.size();
    const qint64 writtenEnd = position + bytes.size();
    if (writtenEnd <= start_ || position >= start_ + span_ || position > end)
        return;
    // A write only partly inside the window's span cannot be mirrored there, so the window is
    // dropped.
    if (position < start_ || writtenEnd > start_ + span_) {
        Clear();
        return;
    }
    // A write just past the window's bytes (a record appended) extends them.
    if (writtenEnd > end)
        bytes_.resize(writtenEnd - start_);
    std::memcpy(bytes_.data() + (position - start_), bytes.constData(), size_t(bytes.size()));
}

void RecordReadBuffer::Clear()
{
    bytes_.clear();
    start_ = 0;
    span_ = 0;
}
