#include "platform/cp1252.h"

#include <benchmark/benchmark.h>

static void BM_Cp1252RoundTrip(benchmark::State& state)
{
    const QString text =
        QStringLiteral("Fornitura e posa in opera di calcestruzzo a prestazione garantita € %1").arg(42);
    for (auto _ : state)
        benchmark::DoNotOptimize(FromCp1252(ToCp1252(text)));
}
BENCHMARK(BM_Cp1252RoundTrip);

BENCHMARK_MAIN();
