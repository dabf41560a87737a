#pragma once
#include <QByteArray>
#include <QtGlobal>

class QIODevice;

// A window of a fixed-record file held in memory, so that reading a run of records costs one
// system call per window instead of one per record. Writes made through the same handle are
// copied into the window (`Store`), so a read always gives what the file holds; a failed write
// must `Clear` it.
class RecordReadBuffer
{
public:
    explicit RecordReadBuffer(int windowBytes = 64 * 1024) : windowBytes_(windowBytes) {}

    // Copies the `size` bytes at `position` of the file, whose size is `fileSize`, into `out`
    // (reusing its storage). False when the file cannot give them all.
    bool Read(QIODevice& file, qint64 fileSize, qint64 position, int size, QByteArray& out);
    // The same bytes where the window holds them, valid until the next call on this buffer; null
    // when the file cannot give them all.
    const char* Peek(QIODevice& file, qint64 fileSize, qint64 position, int size)
    {
        // Records inside the window, nearly every read of a run, cost no call.
        if (position >= start_ && size > 0 && position + size <= start_ + bytes_.size() && position + size <= fileSize)
            return bytes_.constData() + (position - start_);
        return Load(file, fileSize, position, size);
    }
    // The bytes just written at `position`.
    void Store(qint64 position, const QByteArray& bytes);
    void Clear();

private:
    const char* Load(QIODevice& file, qint64 fileSize, qint64 position, int size);

    int windowBytes_;
    qint64 start_ = 0; // file position of bytes_[0]
    qint64 span_ = 0;  // the positions this window may hold: start_ .. start_ + span_
    QByteArray bytes_;
};
