#pragma once
// The least work a change of every article of a list can be, written as durably as the program
// writes it: each file the change must write read whole, one byte of every record patched in
// memory, the new content written to a temporary file beside it, every temporary flushed to the
// disk, each renamed over the file it replaces, and the folder flushed. By default those files are
// the article file and the index; a change of descriptions adds the descriptions file. The
// benchmarks of whole-list changes report their time over it.
#include "pricelist/articledescriptions.h"
#include "pricelist/pricelistfiles.h"

#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

struct FloorFile
{
    const char* extension;
    int recordSize;
    int patchedOffset;     // the byte changed in every record
    qint64 liveBytes = -1; // how much of the file a rewrite must carry; the whole file when negative
};

const FloorFile ArticleFloorFile{"e7p", TArticleRecord::Size, ArticleRecordOffsets::Prices};
const FloorFile IndexFloorFile{"k7y", ArticleIndexRecordOffsets::Size, ArticleIndexRecordOffsets::Prices};
const FloorFile DescriptionFloorFile{"d7s", TDescriptionPiece::Size, DescriptionPieceOffsets::Text + 1};

// Seconds of one such pass over the slot's list. The new files replace stand-ins, copies of the
// list's files made before the clock starts, so that each rename replaces a file of the same size
// as the program's does while the list itself stays as it is; they are removed after the pass.
inline double PriceListFloorSeconds(int slot, const std::vector<FloorFile>& files)
{
    std::vector<QString> paths, standIns;
    for (const FloorFile& file : files) {
        paths.push_back(PriceListFileName(QLatin1String(file.extension), slot));
        standIns.push_back(paths.back() + QStringLiteral(".floor"));
        QFile::remove(standIns.back());
        if (!QFile::copy(paths.back(), standIns.back()))
            return 0;
    }
    const auto removeStandIns = [&] {
        for (const QString& path : standIns)
            QFile::remove(path);
    };
    const auto start = std::chrono::steady_clock::now();
    std::vector<QByteArray> temporaries;
    std::vector<int> written;
    bool ok = true;
    for (size_t i = 0; ok && i < files.size(); ++i) {
        const FloorFile& file = files[i];
        QFile in(paths[i]);
        if (!in.open(QIODevice::ReadOnly)) {
            ok = false;
            break;
        }
        QByteArray data = file.liveBytes < 0 ? in.readAll() : in.read(file.liveBytes);
        const int size = file.recordSize;
        for (qsizetype at = size; at + size <= data.size(); at += size)
            ++data[at + file.patchedOffset];
        QByteArray temporary = QFile::encodeName(paths[i]) + ".floorXXXXXX";
        const int fd = ::mkstemp(temporary.data());
        if (fd < 0) {
            ok = false;
            break;
        }
        temporaries.push_back(temporary);
        written.push_back(fd);
        ok = ::write(fd, data.constData(), size_t(data.size())) == data.size();
        // The disk starts on this file while the next is made, as the program's saves do.
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    for (const int fd : written)
        ok = ::fsync(fd) == 0 && ok;
    for (const int fd : written)
        ::close(fd);
    for (size_t i = 0; ok && i < temporaries.size(); ++i)
        ok = ::rename(temporaries[i].constData(), QFile::encodeName(standIns[i]).constData()) == 0;
    if (ok) {
        const int folder =
            ::open(QFile::encodeName(QFileInfo(paths.front()).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
        ok = folder >= 0 && ::fsync(folder) == 0;
        if (folder >= 0)
            ::close(folder);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const QByteArray& temporary : temporaries)
        ::unlink(temporary.constData());
    removeStandIns();
    return ok ? seconds : 0;
}

// The floor as the least of a few passes, so one slow pass does not flatter the ratio.
inline double PriceListFloor(int slot, const std::vector<FloorFile>& files = {ArticleFloorFile, IndexFloorFile})
{
    double best = 0;
    for (int i = 0; i < 5; ++i) {
        const double seconds = PriceListFloorSeconds(slot, files);
        best = i == 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

} // namespace
