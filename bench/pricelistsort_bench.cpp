// Sorting and renumbering a generated list of 50,000 articles, and renumbering a regional-shaped
// one (regionallist.h), each next to its floor measured in the same run: the least work the change
// can be. A sort's floor is its keys taken from the index and sorted stably in memory, as the sort
// compares them, plus the index rewritten as durably as the program writes it (pricelistfloor.h);
// the sort also reloads the index, which the floor leaves out. A renumbering's floor is the article
// file and the index rewritten, a byte of every record changed. The counter "ratio" is the time of
// the work over its floor; "stable" is 1 when articles of equal keys kept their order.
#include "core/globalhelpers.h"
#include "generatedpricelist.h"
#include "platform/cp1252.h"
#include "pricelist/articleindex.h"
#include "pricelist/pricelistsort.h"
#include "pricelistfloor.h"
#include "regionallist.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

// The generated list with its description starts cut to their two words: 144 distinct keys, so
// most articles tie with hundreds of others and an unstable sort would show.
GeneratedList& List()
{
    static GeneratedList list;
    static const bool tied = [] {
        for (TArticleIndexNode* node = ArticleIndex[ActivePriceListSlot].Head; node; node = node->Next)
            node->DescriptionStart = node->DescriptionStart.section(QLatin1Char(' '), 0, 1);
        return RewriteAndReloadIndex(ActivePriceListSlot);
    }();
    benchmark::DoNotOptimize(tied);
    return list;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds of taking the index's keys as the sort compares them and sorting them stably in memory.
double InMemorySort(PriceListSortKey key, bool alignRight)
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::pair<QByteArray, int>> keys;
    for (const TArticleIndexNode* node = ArticleIndex[ActivePriceListSlot].Head; node; node = node->Next) {
        const QString& text = key == SortByDescription ? node->DescriptionStart
                              : alignRight             ? SortableCode(node->ItemCode)
                                                       : node->ItemCode;
        keys.emplace_back(ToCp1252(text), int(keys.size()));
    }
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    benchmark::DoNotOptimize(keys.data());
    return SecondsSince(start);
}

void ReportAgainstFloor(benchmark::State& state, double floor, double total, int64_t runs)
{
    state.counters["floor_ms"] = floor * 1000;
    state.counters["ratio"] = runs && floor > 0 ? total / runs / floor : 0;
}

// Equal description starts keep the order of their item numbers, which the generated list
// stores ascending.
bool StableByDescription()
{
    const TArticleIndexNode* previous = nullptr;
    for (const TArticleIndexNode* node = ArticleIndex[ActivePriceListSlot].Head; node; node = node->Next) {
        if (previous && previous->DescriptionStart == node->DescriptionStart && previous->ItemNumber > node->ItemNumber)
            return false;
        previous = node;
    }
    return true;
}

// Sorts the index by `key`, each run from the same input: the index in `from` order. The in-memory
// part of the floor is taken on that input too, the least of the runs; a sort writes the index alone.
template <typename AfterRun>
void TimeSort(benchmark::State& state, PriceListSortKey from, PriceListSortKey key, bool alignRight, AfterRun afterRun)
{
    List();
    double total = 0;
    double inMemory = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SortIndexNodes(ActivePriceListSlot, from, false);
        RewriteAndReloadIndex(ActivePriceListSlot);
        const double sorted = InMemorySort(key, alignRight);
        inMemory = runs == 0 ? sorted : std::min(inMemory, sorted);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        SortIndexNodes(ActivePriceListSlot, key, alignRight);
        RewriteAndReloadIndex(ActivePriceListSlot);
        total += SecondsSince(start);
        ++runs;
        state.PauseTiming();
        afterRun();
        state.ResumeTiming();
    }
    const double rewrite = PriceListFloor(ActivePriceListSlot, {IndexFloorFile});
    state.counters["sort_in_memory_ms"] = inMemory * 1000;
    state.counters["index_rewrite_ms"] = rewrite * 1000;
    ReportAgainstFloor(state, inMemory + rewrite, total, runs);
}

// From the generated order, by number.
void BM_SortByDescription(benchmark::State& state)
{
    bool stable = true;
    TimeSort(state, SortByItemNumber, SortByDescription, false, [&] { stable = stable && StableByDescription(); });
    state.counters["articles"] = CountNodes(ArticleIndex[ActivePriceListSlot].Head);
    state.counters["stable"] = stable ? 1 : 0;
}
BENCHMARK(BM_SortByDescription)->Unit(benchmark::kMillisecond);

void BM_SortByCodeAlignedRight(benchmark::State& state)
{
    TimeSort(state, SortByDescription, SortByItemCode, true, [] {});
}
BENCHMARK(BM_SortByCodeAlignedRight)->Unit(benchmark::kMillisecond);

// New numbers and codes for every article of the list in the slot: the article file and the
// index replaced whole.
void TimeRenumbering(benchmark::State& state)
{
    double total = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        // Starts that alternate, so that every run gives every article a new number and code.
        const auto start = std::chrono::steady_clock::now();
        RenumberArticles(ActivePriceListSlot, {runs % 2 ? 1 : 2, 1, true, true});
        total += SecondsSince(start);
        ++runs;
    }
    ReportAgainstFloor(state, PriceListFloor(ActivePriceListSlot, {ArticleFloorFile, IndexFloorFile}), total, runs);
}

void BM_Renumber(benchmark::State& state)
{
    List();
    TimeRenumbering(state);
}
BENCHMARK(BM_Renumber)->Unit(benchmark::kMillisecond);

// The same on a regional-shaped list in the slot; the generated list is opened again after it.
void BM_RenumberRegional(benchmark::State& state)
{
    List();
    static RegionalList regional;
    OpenPriceList(regional.base, ActivePriceListSlot);
    TimeRenumbering(state);
    OpenPriceList(List().base, ActivePriceListSlot);
}
BENCHMARK(BM_RenumberRegional)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
