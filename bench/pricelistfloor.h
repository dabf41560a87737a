#pragma once
// The least work a change of every article of a list can be: each file the change must write read
// whole, one byte of every record patched in memory, and the file written once beside itself and
// flushed to the disk once. By default those files are the article file and the index; a change of
// descriptions adds the descriptions file. The benchmarks of whole-list changes report their time
// over it.
#include "pricelist/articledescriptions.h"
#include "pricelist/pricelistfiles.h"

#include <QFile>
#include <chrono>
#include <unistd.h>
#include <vector>

namespace {

struct FloorFile
{
    const char* extension;
    int recordSize;
    int patchedOffset; // the byte changed in every record
    qint64 liveBytes = -1; // how much of the file a rewrite must carry; the whole file when negative
};

const FloorFile ArticleFloorFile{"e7p", TArticleRecord::Size, ArticleRecordOffsets::Prices};
const FloorFile IndexFloorFile{"k7y", ArticleIndexRecordOffsets::Size, ArticleIndexRecordOffsets::Prices};
const FloorFile DescriptionFloorFile{"d7s", TDescriptionPiece::Size, DescriptionPieceOffsets::Text + 1};

// Seconds of one such pass over the slot's list; the copies are removed after it.
inline double PriceListFloorSeconds(int slot, const std::vector<FloorFile>& files)
{
    const auto start = std::chrono::steady_clock::now();
    for (const FloorFile& file : files) {
        const QString path = PriceListFileName(QLatin1String(file.extension), slot);
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return 0;
        QByteArray data = file.liveBytes < 0 ? in.readAll() : in.read(file.liveBytes);
        const int size = file.recordSize;
        for (qsizetype at = size; at + size <= data.size(); at += size)
            ++data[at + file.patchedOffset];
        QFile out(path + QStringLiteral(".floor"));
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.flush())
            return 0;
        ::fsync(out.handle());
        out.close();
        out.remove();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
