#pragma once
#include <QByteArray>
#include <QtGlobal>

#include <memory>
#include <vector>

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

// Records of one size kept one after another in blocks: a long run grows without copying what it
// holds, and each block is small enough for the heap to hand the same memory out again.
class RecordBlocks
{
public:
    RecordBlocks(int recordSize, int blockRecords) : recordSize_(recordSize), blockRecords_(blockRecords) {}
    // Room for one more record, whose place is Count() - 1.
    char* Add()
    {
        if (count_ / blockRecords_ == qsizetype(blocks_.size()))
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(size_t(blockRecords_) * size_t(recordSize_)));
        return At(count_++);
    }
    char* At(qsizetype place) const
    {
        return blocks_[size_t(place / blockRecords_)].get() + (place % blockRecords_) * recordSize_;
    }
    qsizetype Count() const { return count_; }
    // The first place after `place` that lies in another block.
    qsizetype BlockEnd(qsizetype place) const { return (place / blockRecords_ + 1) * blockRecords_; }
    // No records; the blocks stay for the next ones.
    void Rewind() { count_ = 0; }
    // No records and no blocks.
    void Clear()
    {
        blocks_.clear();
        blocks_.shrink_to_fit();
        count_ = 0;
    }

private:
    int recordSize_;
    int blockRecords_;
    qsizetype count_ = 0;
    std::vector<std::unique_ptr<char[]>> blocks_;
};
