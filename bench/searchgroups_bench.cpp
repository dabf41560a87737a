// Building the search groups of a list of 50,000 articles with codes like 01.02.003, next to a
// plain pass over the same codes that only builds each article's line. The counter "ratio" is
// the time of the build over that pass.
#include "pricelist/searchgroups.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int ArticleCount = 50000;

const QList<SearchGroupArticle>& Articles()
{
    static const QList<SearchGroupArticle> articles = [] {
        QList<SearchGroupArticle> list;
        list.reserve(ArticleCount);
        // Shuffled by a stride, as lists grow: the build must sort.
        for (int i = 0; i < ArticleCount; ++i) {
            const int n = int((i * 7919LL) % ArticleCount);
            list.append({QStringLiteral("%1.%2.%3")
                             .arg(n / 2500 + 1, 2, 10, QLatin1Char('0'))
                             .arg(n / 100 % 25 + 1, 2, 10, QLatin1Char('0'))
                             .arg(n % 100 + 1, 3, 10, QLatin1Char('0')),
                         QStringLiteral("SCAVO DI SBANCAMENTO IN TERRENO DI QUALSIASI NATURA %1").arg(n)});
        }
        return list;
    }();
    return articles;
}

template <typename Work> double Seconds(Work work, int rounds)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

QStringList PlainPass()
{
    QStringList lines;
    lines.reserve(ArticleCount);
    for (const SearchGroupArticle& article : Articles())
        lines.append(article.Code + QStringLiteral("   ") + article.DescriptionStart.left(60));
    return lines;
}

void BM_BuildSearchGroups(benchmark::State& state)
{
    const double baseline = Seconds([] { benchmark::DoNotOptimize(PlainPass()); }, 10);
    double total = 0;
    int64_t runs = 0;
    qsizetype lines = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const QStringList file = SearchGroupFileLines(BuildSearchGroupLines(Articles(), QStringLiteral("..")));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
        lines = file.size();
    }
    state.counters["lines"] = double(lines);
    state.counters["baseline_ms"] = baseline * 1000;
    state.counters["ratio"] = runs && baseline > 0 ? total / runs / baseline : 0;
}
BENCHMARK(BM_BuildSearchGroups)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
