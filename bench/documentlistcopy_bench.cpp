// A bill that arrives without its own list, opened beside the active list of 50,000 articles
// (generatedpricelist.h): its 1,900 lines, each of another article, are read, the articles they
// take from the active list are copied into the bill's own list, and every line's article is
// looked up, as the editor's opening does. The counter "copy_ms" is the copy: timed on its own when
// it is one change, the opening's time over that of the same opening once the own list holds the
// articles ("again_ms") when each is copied alone. Next to it the floor: the own list's three
// files as the copy leaves them, written once to new files beside them and flushed to the disk,
// then the folder flushed ("floor_ms"). The counter "ratio" is the copy over the floor;
// "ordered_ratio" is over the same floor with the index written once the rest is on the disk.
#include "generatedpricelist.h"

#include "core/texthelpers.h"
#include "documents/documentstate.h"
#include "documents/linefiles.h"
#include "documents/measurementlines.h"
#include "pricelist/articleindex.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

constexpr int LineCount = 1900;
const char* const OwnListExtensions[] = {"d7s", "e7p", "k7y"};

GeneratedList& List()
{
    static GeneratedList list;
    return list;
}

// The bill's lines name the articles of the generated list by number and code, as they were
// taken from it.
QString BillPath()
{
    static const QString path = [] {
        const QString file = List().dir.filePath(QStringLiteral("arrivato.c6d"));
        MeasurementLineList lines;
        for (int i = 0; i < LineCount; ++i) {
            MeasurementLine& line = *AppendLine(lines.Head, lines.Tail);
            line.ItemNumber = (i * 7919) % GeneratedArticleCount() + 1;
            line.ItemCode =
                QStringLiteral("%1.%2").arg(line.ItemNumber / 100, 3, 10, QLatin1Char('0')).arg(line.ItemNumber % 100);
            SetLineLengthFormula(line, QStringLiteral("2"));
            line.Length = 2;
            line.UnitPrice = 10;
        }
        const LineDocument& doc = CurrentBillDocument();
        WriteLineFile(file, lines.Head, 0, doc.priceCode, doc.amountCode, doc.quantityCode, false, List().base);
        FreeLineList(lines.Head, lines.Tail);
        return file;
    }();
    return path;
}

QString OwnListFile(const char* extension)
{
    return RemoveExtension(BillPath()) + QLatin1Char('.') + QLatin1String(extension);
}

// The own list gone from the disk and from its slot, as in a folder received without it.
void RemoveOwnList()
{
    for (const char* extension : {"d7s", "e7p", "k7y", "j7p", "c7m"})
        QFile::remove(OwnListFile(extension));
    OpenPriceList(RemoveExtension(BillPath()), DocumentPriceListSlot);
}

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The own list's files as they are now, each written whole to a new file beside it and flushed,
// then the folder flushed: the least a durable copy of the same articles into a new list can be.
// `ordered`: the descriptions and records reach the disk before the index is written, as an append
// that a kill must leave whole or as a prefix needs: two waits for the disk instead of one.
double FloorSeconds(bool ordered)
{
    std::vector<QByteArray> contents;
    for (const char* extension : OwnListExtensions) {
        QFile file(OwnListFile(extension));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        contents.push_back(file.readAll());
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<QByteArray> names;
    std::vector<int> written;
    bool ok = true;
    for (size_t i = 0; ok && i < contents.size(); ++i) {
        QByteArray name = QFile::encodeName(OwnListFile(OwnListExtensions[i])) + ".floorXXXXXX";
        const int fd = ::mkstemp(name.data());
        if (fd < 0) {
            ok = false;
            break;
        }
        names.push_back(name);
        written.push_back(fd);
        if (ordered && i + 1 == contents.size())
            for (const int data : written)
                ok = ::fsync(data) == 0 && ok;
        ok = ::write(fd, contents[i].constData(), size_t(contents[i].size())) == contents[i].size() && ok;
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    for (const int fd : written)
        ok = ::fsync(fd) == 0 && ok;
    for (const int fd : written)
        ::close(fd);
    const int folder = ::open(QFile::encodeName(List().dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    ok = folder >= 0 && ::fsync(folder) == 0 && ok;
    if (folder >= 0)
        ::close(folder);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const QByteArray& name : names)
        ::unlink(name.constData());
    return ok ? seconds : 0;
}

// The opening as the editor makes it: the lines read with their lists, the articles they take from
// the active list copied into the own list (`batch`: as one change, timed on its own; otherwise
// each alone, one change each, as an article picked by hand is copied), then every line's article
// looked up.
void MeasureOpening(benchmark::State& state, bool batch)
{
    List();
    SetCurrentBill(BillPath());
    LineDocument& bill = CurrentBillDocument();
    double copying = 0;
    const auto open = [&] {
        FreeBillLines();
        LoadDocumentLines(bill, true);
        if (batch) {
            copying += Seconds([&] { CopyLineArticlesToOwnList(bill); });
        } else {
            for (const MeasurementLine* line = bill.lines.Head; line; line = line->Next)
                CopyArticleToDocumentList(
                    LookUpArticle(line->ItemCode, line->ItemNumber, FindByBoth, ActivePriceListSlot));
        }
        for (const MeasurementLine* line = bill.lines.Head; line; line = line->Next)
            LookUpBillArticle(line->ItemNumber, line->ItemCode);
    };
    double opening = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RemoveOwnList();
        state.ResumeTiming();
        opening += Seconds(open);
        ++runs;
    }
    const double copied = copying;
    int articles = 0;
    for (const TArticleIndexNode* node = ArticleIndex[DocumentPriceListSlot].Head; node; node = node->Next)
        ++articles;
    // Every line's article is now in the own list: the same opening copies nothing. The first one
    // after a save reads both lists again; the ones timed do not.
    open();
    double again = 0;
    for (int i = 0; i < 3; ++i)
        again += Seconds(open) / 3;
    double floor = 0, orderedFloor = 0;
    for (int i = 0; i < 5; ++i) {
        const double seconds = FloorSeconds(false);
        floor = i == 0 ? seconds : std::min(floor, seconds);
        const double ordered = FloorSeconds(true);
        orderedFloor = i == 0 ? ordered : std::min(orderedFloor, ordered);
    }
    const double copy = runs ? (batch ? copied : opening - again * double(runs)) / double(runs) : 0;
    state.counters["articles"] = articles;
    state.counters["opening_ms"] = runs ? opening / double(runs) * 1000 : 0;
    state.counters["again_ms"] = again * 1000;
    state.counters["copy_ms"] = copy * 1000;
    state.counters["floor_ms"] = floor * 1000;
    state.counters["ratio"] = floor > 0 ? copy / floor : 0;
    state.counters["ordered_floor_ms"] = orderedFloor * 1000;
    state.counters["ordered_ratio"] = orderedFloor > 0 ? copy / orderedFloor : 0;
}

void BM_OpenBillWithoutItsOwnList(benchmark::State& state)
{
    MeasureOpening(state, true);
}
BENCHMARK(BM_OpenBillWithoutItsOwnList)->Unit(benchmark::kMillisecond)->Iterations(10);

// For comparison, each article copied alone.
void BM_OpenBillCopyingEachArticleAlone(benchmark::State& state)
{
    MeasureOpening(state, false);
}
BENCHMARK(BM_OpenBillCopyingEachArticleAlone)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
