/*
 * Times FormatNumber, ParseNumber and EvaluateExpression over one fixed set of a million values.
 * Values builds the doubles from a seeded generator. Texts caches those values formatted with one
 * code, as input for parsing with the same code. Formulas builds expressions from the values. Each
 * set is built on first use, before a timing loop starts, and is reused by later cases.
 */
#include "core/formula.h"
#include "core/numberformat.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <cmath>
#include <random>
#include <vector>

// Each iteration handles a million values, the size of a large price list or a long bill.
namespace {

constexpr int ValueCount = 1000000;

const std::vector<double>& Values()
{
    static const std::vector<double> values = [] {
        // A fixed seed gives every run the same values.
        std::mt19937_64 random(2026);
        std::uniform_real_distribution<double> magnitude(-3, 8);
        std::vector<double> v;
        v.reserve(ValueCount);
        for (int i = 0; i < ValueCount; ++i)
            v.push_back((i % 5 == 0 ? -1 : 1) * std::pow(10.0, magnitude(random)));
        return v;
    }();
    return values;
}

const QStringList& Texts(int code)
{
    // One slot for each code from 0 to 31; the codes benchmarked are 1, 12 and 17.
    static QStringList texts[32];
    QStringList& list = texts[code];
    // An empty list means this code's texts have not been built yet. They are formatted with the
    // same code that ParseNumber later reads them with.
    if (list.isEmpty()) {
        list.reserve(ValueCount);
        for (const double x : Values())
            list.append(FormatNumber(code, false, x));
    }
    return list;
}

const QStringList& Formulas()
{
    static const QStringList formulas = [] {
        const char* shapes[] = {"%1*%2", "(%1+%2)/2", "(%1+%2)+10%", "SQRT(%1)*%2", "%1^2-%2", "2,5*%1+%2*3"};
        QStringList list;
        list.reserve(ValueCount);
        const std::vector<double>& v = Values();
        for (int i = 0; i < ValueCount; ++i)
            list.append(
                QString::fromLatin1(shapes[i % 6])
                    .arg(FormatNumber(17, false, std::fabs(v[i])), FormatNumber(12, false, v[(i + 1) % ValueCount])));
        return list;
    }();
    return formulas;
}

void BM_FormatNumber(benchmark::State& state)
{
    const int code = static_cast<int>(state.range(0));
    const std::vector<double>& values = Values();
    for (auto _ : state) {
        for (const double x : values)
            benchmark::DoNotOptimize(FormatNumber(code, false, x));
    }
    // Reporting a million items per iteration makes the rate shown a count of values per second.
    state.SetItemsProcessed(state.iterations() * ValueCount);
}
BENCHMARK(BM_FormatNumber)->Arg(1)->Arg(12)->Arg(17)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_ParseNumber(benchmark::State& state)
{
    const int code = static_cast<int>(state.range(0));
    const QStringList& texts = Texts(code);
    for (auto _ : state) {
        double x = 0;
        for (const QString& text : texts) {
            benchmark::DoNotOptimize(ParseNumber(text, x, code));
            benchmark::DoNotOptimize(x);
        }
    }
    state.SetItemsProcessed(state.iterations() * ValueCount);
}
BENCHMARK(BM_ParseNumber)->Arg(1)->Arg(12)->Arg(17)->Unit(benchmark::kMillisecond);

void BM_EvaluateExpression(benchmark::State& state)
{
    const QStringList& formulas = Formulas();
    for (auto _ : state) {
        for (const QString& text : formulas) {
            // Position and error start from zero for every formula.
            int position = 0;
            ExpressionError error = 0;
            benchmark::DoNotOptimize(EvaluateExpression(text, position, error));
        }
    }
    state.SetItemsProcessed(state.iterations() * ValueCount);
}
BENCHMARK(BM_EvaluateExpression)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
