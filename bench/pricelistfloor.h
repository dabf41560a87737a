#pragma once
// The least work a change of every article of a list can be: its article file and its index read
// whole, one field of every record patched in memory, and each file written once beside itself and
// flushed to the disk once. The benchmarks of whole-list changes report their time over it.
#include "pricelist/pricelistfiles.h"

#include <QFile>
#include <chrono>
#include <unistd.h>

namespace {

// Seconds of one such pass over the slot's list; the copies are removed after it.
inline double PriceListFloorSeconds(int slot)
{
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [extension, size] :
         {std::pair{"e7p", TArticleRecord::Size}, std::pair{"k7y", ArticleIndexRecordOffsets::Size}}) {
        const QString path = PriceListFileName(QLatin1String(extension), slot);
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return 0;
        QByteArray data = in.readAll();
        const int price =
            size == TArticleRecord::Size ? ArticleRecordOffsets::Prices : ArticleIndexRecordOffsets::Prices;
        for (qsizetype at = size; at + size <= data.size(); at += size)
            ++data[at + price];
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
inline double PriceListFloor(int slot)
{
    double best = 0;
    for (int i = 0; i < 5; ++i) {
        const double seconds = PriceListFloorSeconds(slot);
        best = i == 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

} // namespace
