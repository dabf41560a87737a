#include "platform/atomicsave.h"
#include "platform/cp1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <limits>
#include <vector>

static void BM_Cp1252RoundTrip(benchmark::State& state)
{
    const QString text =
        QStringLiteral("Fornitura e posa in opera di calcestruzzo a prestazione garantita € %1").arg(42);
    for (auto _ : state)
        benchmark::DoNotOptimize(FromCp1252(ToCp1252(text)));
}
BENCHMARK(BM_Cp1252RoundTrip);

// A change of many files, as "Salva con Nome" of a book with its fortnightly lists makes one: the
// cost grows with the number of files, not with its square. The disk flushes are left out (the
// write hook skips them), so that what is measured is the work of the change itself.
static void BM_SaveManyFilesTogether(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    std::vector<FileSavedTogether> files;
    for (int n = 0; n < count; ++n)
        files.push_back({dir.filePath(QStringLiteral("Lavoro%1.L6e").arg(n, 7, 10, QLatin1Char('0'))),
                         dir.filePath(QStringLiteral("Lavoro%1L6e.old").arg(n, 7, 10, QLatin1Char('0'))),
                         QByteArray(600, 'x')});
    const QString manifest = dir.filePath(QStringLiteral("Lavoro.c7m"));
    SetAtomicSaveFailureAfterBytes(std::numeric_limits<qint64>::max() / 2);
    for (auto _ : state)
        if (!SaveFilesTogether(manifest, files))
            state.SkipWithError("not saved");
    SetAtomicSaveFailureAfterBytes(-1);
    state.SetComplexityN(count);
}
BENCHMARK(BM_SaveManyFilesTogether)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

// The reader of a change record that names many files, none of them staged any more.
static void BM_CompleteRecordOfManyNames(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    const QString manifest = dir.filePath(QStringLiteral("Lavoro.c7m"));
    QByteArray names;
    for (int n = 0; n < count; ++n)
        names += QStringLiteral(".Lavoro%1.L6e.aB3dE5\n").arg(n, 7, 10, QLatin1Char('0')).toUtf8();
    const auto accept = [](const QString&, QString&) { return true; };
    for (auto _ : state) {
        state.PauseTiming();
        QFile file(manifest);
        if (!file.open(QIODevice::WriteOnly) || file.write(names) != names.size())
            state.SkipWithError("not written");
        file.close();
        state.ResumeTiming();
        benchmark::DoNotOptimize(CompleteFilesSavedTogether(manifest, accept));
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_CompleteRecordOfManyNames)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
