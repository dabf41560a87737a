// Changes of every article of a generated list of 50,000 articles (a price, the descriptions, the
// table's columns), each saved as one change, next to the floor of such a change measured in the
// same run (pricelistfloor.h). The counter "ratio" is the time of the change over the floor of the
// article file and the index; a change that also writes other files reports "files_ratio", its time
// over the floor of all the files it writes. After a replace the descriptions file also holds the
// replaced pieces, free for the next change: the floor rewrites only as much of it as the list's
// live pieces fill, its size as generated, since a rewrite of the whole list need carry no more.
#include "benchmain.h"
#include "core/numberformat.h"
#include "generatedpricelist.h"
#include "platform/griddata.h"
#include "pricelist/articletableeditor.h"
#include "pricelist/bulkmodification.h"
#include "pricelistfloor.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <vector>

namespace {

GeneratedList& List()
{
    static GeneratedList list;
    return list;
}

void RunAgainstFloor(benchmark::State& state, const std::function<bool(int run)>& change,
                     const std::function<void(int run)>& prepare = {},
                     const std::vector<FloorFile>& written = {ArticleFloorFile, IndexFloorFile})
{
    List();
    static const qint64 liveDescriptionBytes =
        QFileInfo(PriceListFileName(QStringLiteral("d7s"), ActivePriceListSlot)).size();
    std::vector<FloorFile> live = written;
    for (FloorFile& file : live)
        if (file.extension == DescriptionFloorFile.extension)
            file.liveBytes = liveDescriptionBytes;
    const double floor = PriceListFloor(ActivePriceListSlot, live);
    const double listFloor = written.size() > 2 ? PriceListFloor(ActivePriceListSlot) : floor;
    double total = 0;
    int64_t runs = 0;
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        SelectAllArticles(true, ActivePriceListSlot);
        if (prepare)
            prepare(int(runs));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        ok = change(int(runs)) && ok;
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    state.counters["ok"] = ok ? 1 : 0;
    state.counters["floor_ms"] = listFloor * 1000;
    state.counters["ratio"] = runs && listFloor > 0 ? total / runs / listFloor : 0;
    if (written.size() > 2) {
        state.counters["files_floor_ms"] = floor * 1000;
        state.counters["files_ratio"] = runs && floor > 0 ? total / runs / floor : 0;
    }
}

void BM_BulkPriceChange(benchmark::State& state)
{
    RunAgainstFloor(state, [](int run) {
        // Up and down in turn, so the prices stay in range however many runs there are.
        return ApplyPriceChange(ActivePriceListSlot, {0, 0, OperationPercent, run % 2 ? -10.0 : 10.0});
    });
}
BENCHMARK(BM_BulkPriceChange)->Unit(benchmark::kMillisecond);

void BM_TableSave(benchmark::State& state)
{
    GridData grid(TableColumnCount, 1);
    std::vector<TArticleIndexNode*> rows;
    bool filled = false;
    RunAgainstFloor(
        state,
        [&](int) {
            QStringList badCells;
            return filled && SaveArticleTable(ActivePriceListSlot, grid, rows, {false, true, false}, badCells, {});
        },
        [&](int run) {
            filled = FillArticleTable(ActivePriceListSlot, 100, grid, rows);
            for (int row = 1; row < grid.RowCount(); ++row)
                grid.SetCells(TableLabour, row, QString::number(run % 2 ? 12 : 15));
        });
}
BENCHMARK(BM_TableSave)->Unit(benchmark::kMillisecond);

void BM_ReplaceInDescriptions(benchmark::State& state)
{
    // A change of descriptions cannot help writing the descriptions file: its floor writes it too.
    RunAgainstFloor(
        state,
        [](int run) {
            return ReplaceInDescriptions(ActivePriceListSlot, run % 2 ? "rifinito" : "finito",
                                         run % 2 ? "finito" : "rifinito", false);
        },
        {}, {ArticleFloorFile, IndexFloorFile, DescriptionFloorFile});
}
BENCHMARK(BM_ReplaceInDescriptions)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same with the list opened again before each replace, as a user does between two: the
// pieces the last one freed are then looked for in the files, and the descriptions file keeps the
// size the first replace left ("d7s_growth_kb": its growth over the runs after the first).
void BM_ReplaceInDescriptionsAfterReopening(benchmark::State& state)
{
    const QString path = PriceListFileName(QStringLiteral("d7s"), ActivePriceListSlot);
    qint64 afterFirst = 0;
    RunAgainstFloor(
        state,
        [&](int run) {
            const bool ok = ReplaceInDescriptions(ActivePriceListSlot, run % 2 ? "rifinito" : "finito",
                                                  run % 2 ? "finito" : "rifinito", false);
            if (run == 0)
                afterFirst = QFileInfo(path).size();
            return ok;
        },
        [](int) {
            LoadPriceListIndex(ActivePriceListSlot);
            SelectAllArticles(true, ActivePriceListSlot);
        },
        {ArticleFloorFile, IndexFloorFile, DescriptionFloorFile});
    state.counters["d7s_growth_kb"] = double(QFileInfo(path).size() - afterFirst) / 1024;
}
BENCHMARK(BM_ReplaceInDescriptionsAfterReopening)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

// The description tools work on the article card's text, which needs a widget application.
int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(argc, argv);
}
