#include "platform/recordbuffer.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

constexpr int RecordSize = 10;

// A file in memory that counts the reads reaching it.
class CountingDevice : public QBuffer
{
public:
    int reads = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        ++reads;
        return QBuffer::readData(data, maxSize);
    }
};

QByteArray RecordOf(int number, char fill = 'r')
{
    QByteArray r(RecordSize, fill);
    r[0] = char('0' + number % 10);
    return r;
}

class RecordBufferTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QByteArray bytes;
        for (int n = 0; n < 20; ++n)
            bytes += RecordOf(n);
        device_.setData(bytes);
        ASSERT_TRUE(device_.open(QIODevice::ReadWrite));
    }
    // A write as the record files make it: to the file, then into the window.
    void Write(int number, const QByteArray& record)
    {
        ASSERT_TRUE(device_.seek(qint64(number) * RecordSize));
        ASSERT_EQ(device_.write(record), record.size());
        buffer_.Store(qint64(number) * RecordSize, record);
    }
    QByteArray Read(int number)
    {
        QByteArray r;
        if (!buffer_.Read(device_, device_.size(), qint64(number) * RecordSize, RecordSize, r))
            return "failed";
        return r;
    }
    CountingDevice device_;
    RecordReadBuffer buffer_{4 * RecordSize}; // windows of four records
};

TEST_F(RecordBufferTest, ReadsInAnyOrderGiveTheFileWithOneDeviceReadPerWindow)
{
    for (int n = 0; n < 20; ++n)
        EXPECT_EQ(Read(n), RecordOf(n)) << n;
    EXPECT_EQ(device_.reads, 5);
    for (int n = 19; n >= 0; --n)
        EXPECT_EQ(Read(n), RecordOf(n)) << n;
    EXPECT_EQ(device_.reads, 9); // the last window is still there
    for (int n : {7, 3, 18, 0, 11, 19, 4})
        EXPECT_EQ(Read(n), RecordOf(n)) << n;
}

TEST_F(RecordBufferTest, WritesAreReadBackWhereverTheyFall)
{
    EXPECT_EQ(Read(5), RecordOf(5)); // window of records 4..7
    Write(6, RecordOf(6, 'w'));      // inside it
    Write(9, RecordOf(9, 'w'));      // outside it
    const int reads = device_.reads;
    EXPECT_EQ(Read(6), RecordOf(6, 'w'));
    EXPECT_EQ(device_.reads, reads); // served from the window
    EXPECT_EQ(Read(9), RecordOf(9, 'w'));
    EXPECT_EQ(Read(4), RecordOf(4));

    // Appending to a file that ends inside the window grows the window; past it, the next
    // window is read from the file.
    EXPECT_EQ(Read(17), RecordOf(17));
    for (int n = 20; n < 26; ++n) {
        Write(n, RecordOf(n, 'a'));
        EXPECT_EQ(Read(n), RecordOf(n, 'a')) << n;
        EXPECT_EQ(Read(n - 1), n == 20 ? RecordOf(19) : RecordOf(n - 1, 'a')) << n;
    }
    // A write across a window's edge leaves nothing stale.
    EXPECT_EQ(Read(13), RecordOf(13));
    const QByteArray across = QByteArray(RecordSize, 'x') + QByteArray(RecordSize, 'y');
    ASSERT_TRUE(device_.seek(15 * RecordSize + 5));
    device_.write(across);
    buffer_.Store(15 * RecordSize + 5, across);
    EXPECT_EQ(Read(15), RecordOf(15).left(5) + QByteArray(5, 'x'));
    EXPECT_EQ(Read(16), QByteArray(5, 'x') + QByteArray(5, 'y'));
}

TEST_F(RecordBufferTest, NothingIsReadPastTheEndOrFromAFailingDevice)
{
    QByteArray r;
    EXPECT_FALSE(buffer_.Read(device_, device_.size(), 20 * RecordSize, RecordSize, r));
    EXPECT_FALSE(buffer_.Read(device_, device_.size(), 19 * RecordSize + 1, RecordSize, r));
    EXPECT_FALSE(buffer_.Read(device_, device_.size(), -RecordSize, RecordSize, r));
    // A size claimed larger than the device gives: no record made of missing bytes.
    EXPECT_FALSE(buffer_.Read(device_, device_.size() + RecordSize, 20 * RecordSize, RecordSize, r));
    device_.close();
    buffer_.Clear();
    EXPECT_FALSE(buffer_.Read(device_, 20 * RecordSize, 0, RecordSize, r));
}

} // namespace
