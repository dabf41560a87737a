// A word search over the index and a phrase search over the descriptions of a generated list of
// 50,000 articles, each next to a plain scan of the same description bytes (the .d7s file read
// and searched with memmem). The counter "ratio" is the time of the search over that scan.
#include "core/texthelpers.h"
#include "generatedpricelist.h"
#include "pricelist/articledescriptions.h"
#include "pricelist/articleindex.h"
#include "pricelist/articlesearch.h"
#include "pricelist/pricelistfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>

namespace {

GeneratedList& List()
{
    static GeneratedList list;
    return list;
}

template <typename Work> double Seconds(Work work, int rounds)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

// The plain scan: every description byte read from the file and searched for the text.
int PlainScan(const char* text)
{
    QFile file(List().base + QStringLiteral(".d7s"));
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    int hits = 0;
    const size_t length = std::strlen(text);
    for (qsizetype at = TDescriptionPiece::Size; at + TDescriptionPiece::Size <= bytes.size();
         at += TDescriptionPiece::Size) {
        const char* piece = bytes.constData() + at + 7;
        hits += memmem(piece, uint8_t(bytes[at + 6]), text, length) != nullptr;
    }
    return hits;
}

template <typename Search> void RunAgainstScan(benchmark::State& state, const char* scanned, Search search)
{
    List();
    const double baseline = Seconds([&] { benchmark::DoNotOptimize(PlainScan(scanned)); }, 5);
    double total = 0;
    int64_t runs = 0;
    int found = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        found = search();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    state.counters["found"] = found;
    state.counters["baseline_ms"] = baseline * 1000;
    state.counters["ratio"] = runs && baseline > 0 ? total / runs / baseline : 0;
}

void BM_WordSearch(benchmark::State& state)
{
    RunAgainstScan(state, "muratura", [] {
        return RunWordSearch(ActivePriceListSlot,
                             {SearchField::Description, SearchRelation::Contains, SearchWordMode::And, false,
                              QStringLiteral("MURATURA LATERIZIO")},
                             true);
    });
}
BENCHMARK(BM_WordSearch)->Unit(benchmark::kMillisecond);

void BM_PhraseSearch(benchmark::State& state)
{
    RunAgainstScan(state, "tubazione corrugata", [] {
        return ScanPhrases(QStringLiteral("tubazione  corrugata"), QString(), true, PhraseKind::Full,
                           ActivePriceListSlot);
    });
}
BENCHMARK(BM_PhraseSearch)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
