// Sorting and renumbering a generated list of 50,000 articles, and renumbering a regional-shaped
// one (regionallist.h), the index rewritten and reloaded each time, next to a stable sort of the
// same keys in memory and to the floor of rewriting the files the work writes (pricelistfloor.h:
// the index for a sort, the article file and the index for renumbering), both measured in the
// same run. The counter "ratio" is the time of the work over that in-memory sort, "floor_ratio"
// over the floor; "stable" is 1 when articles of equal keys kept their order.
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

// The keys of the index as the sort sees them, sorted stably in memory.
double InMemorySort(PriceListSortKey key)
{
    std::vector<std::pair<QByteArray, int>> keys;
    std::vector<int> numbers;
    for (const TArticleIndexNode* node = ArticleIndex[ActivePriceListSlot].Head; node; node = node->Next) {
        keys.emplace_back(ToCp1252(key == SortByDescription ? node->DescriptionStart : node->ItemCode),
                          int(keys.size()));
        numbers.push_back(node->ItemNumber);
    }
    const auto start = std::chrono::steady_clock::now();
    if (key == SortByItemNumber)
        std::stable_sort(numbers.begin(), numbers.end());
    else
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    benchmark::DoNotOptimize(keys.data());
    return SecondsSince(start);
}

// A sort rewrites the index alone, renumbering the article file too: each is measured over the
// floor of the files it writes.
void ReportAgainstBaselines(benchmark::State& state, double inMemory, double total, int64_t runs,
                            const std::vector<FloorFile>& written = {IndexFloorFile})
{
    const double floor = PriceListFloor(ActivePriceListSlot, written);
    state.counters["in_memory_ms"] = inMemory * 1000;
    state.counters["ratio"] = runs && inMemory > 0 ? total / runs / inMemory : 0;
    state.counters["floor_ms"] = floor * 1000;
    state.counters["floor_ratio"] = runs && floor > 0 ? total / runs / floor : 0;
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

void BM_SortByDescription(benchmark::State& state)
{
    List();
    const double baseline = InMemorySort(SortByDescription);
    double total = 0;
    int64_t runs = 0;
    bool stable = true;
    for (auto _ : state) {
        state.PauseTiming();
        // Back to the generated order (by number), so every run sorts the same input.
        SortIndexNodes(ActivePriceListSlot, SortByItemNumber, false);
        RewriteAndReloadIndex(ActivePriceListSlot);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        SortIndexNodes(ActivePriceListSlot, SortByDescription, false);
        RewriteAndReloadIndex(ActivePriceListSlot);
        total += SecondsSince(start);
        ++runs;
        state.PauseTiming();
        stable = stable && StableByDescription();
        state.ResumeTiming();
    }
    state.counters["articles"] = CountNodes(ArticleIndex[ActivePriceListSlot].Head);
    state.counters["stable"] = stable ? 1 : 0;
    ReportAgainstBaselines(state, baseline, total, runs);
}
BENCHMARK(BM_SortByDescription)->Unit(benchmark::kMillisecond);

void BM_SortByCodeAlignedRight(benchmark::State& state)
{
    List();
    const double baseline = InMemorySort(SortByItemCode);
    double total = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SortIndexNodes(ActivePriceListSlot, SortByDescription, false);
        RewriteAndReloadIndex(ActivePriceListSlot);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        SortIndexNodes(ActivePriceListSlot, SortByItemCode, true);
        RewriteAndReloadIndex(ActivePriceListSlot);
        total += SecondsSince(start);
        ++runs;
    }
    ReportAgainstBaselines(state, baseline, total, runs);
}
BENCHMARK(BM_SortByCodeAlignedRight)->Unit(benchmark::kMillisecond);

// New numbers and codes for every article of the list in the slot: the article file and the
// index replaced whole.
void TimeRenumbering(benchmark::State& state)
{
    const double baseline = InMemorySort(SortByItemNumber);
    double total = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        // Starts that alternate, so that every run gives every article a new number and code.
        const auto start = std::chrono::steady_clock::now();
        RenumberArticles(ActivePriceListSlot, {runs % 2 ? 1 : 2, 1, true, true});
        total += SecondsSince(start);
        ++runs;
    }
    ReportAgainstBaselines(state, baseline, total, runs, {ArticleFloorFile, IndexFloorFile});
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
