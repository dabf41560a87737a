// Writing and reading the line file of a large bill (10,000 lines) and sorting its lines must
// stay linear (sorting n log n): the complexity fits below show it.
#include "core/texthelpers.h"
#include "documents/linefiles.h"
#include "documents/measurementlines.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Holds the list that AppendLine builds between head and tail, and frees it through FreeLineList
// when it goes out of scope. Each benchmark, and each read round, therefore releases its lines.
struct Bill
{
    MeasurementLine* head = nullptr;
    MeasurementLine* tail = nullptr;
    ~Bill() { FreeLineList(head, tail); }
};

void Fill(Bill& bill, int lines)
{
    for (int i = 0; i < lines; ++i) {
        MeasurementLine& line = *AppendLine(bill.head, bill.tail);
        // Multiplying by 7919 and keeping the remainder modulo 1000 scatters item numbers over 1
        // to 1000 out of order. For example, i = 1 gives 920 and i = 2 gives 839.
        line.ItemNumber = (i * 7919) % 1000 + 1;
        line.ItemCode = QStringLiteral("A.%1.%2").arg(line.ItemNumber).arg(i % 13);
        line.Parts = 2;
        line.Length = 1.5 + i % 10;
        line.UnitPrice = 12.34;
        // The day stays within 1 to 28 and the month within 1 to 12, so every date is valid. The
        // pair repeats every 84 lines, the least common multiple of 28 and 12.
        line.MeasureDate = {uint16_t(1 + i % 28), uint16_t(1 + i % 12), 2024};
        SetLineComment(line, QStringLiteral("Misura della riga %1 con un commento di media lunghezza").arg(i));
        SetLineLengthFormula(line, QStringLiteral("1,5+%1").arg(i % 10));
        line.SafetyPercent = 2.5f;
    }
}

void BM_WriteLineFile(benchmark::State& state)
{
    QTemporaryDir dir;
    Bill bill;
    Fill(bill, int(state.range(0)));
    const QString path = dir.filePath(QStringLiteral("bench.c6d"));
    // Every iteration writes over the same file.
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteLineFile(path, bill.head, 0, 24, 12, 10, true, QStringLiteral("prezzi")));
    state.SetComplexityN(state.range(0));
}
// A multiplier of 10 over 100 to 10000 runs the sizes 100, 1000 and 10000. The linear fit uses the
// N set by SetComplexityN.
BENCHMARK(BM_WriteLineFile)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN);

void BM_ReadLineFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.c6d"));
    {
        Bill bill;
        Fill(bill, int(state.range(0)));
        WriteLineFile(path, bill.head, 0, 24, 12, 10, true, QStringLiteral("prezzi"));
    }
    for (auto _ : state) {
        // Declared inside the loop, so the list each round reads is freed at the end of that
        // round, and the freeing is timed with it.
        Bill read;
        int column = 0, price = 24, amount = 12, quantity = 10;
        QString priceList;
        bool safety = false;
        ReadLineFile(path, read.head, read.tail, column, price, amount, quantity, priceList, safety, true);
        benchmark::DoNotOptimize(read.tail);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadLineFile)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN);

void BM_SortLinesByDate(benchmark::State& state)
{
    Bill bill;
    Fill(bill, int(state.range(0)));
    bool ascending = true;
    for (auto _ : state) {
        // Flipping the direction after every round means each sort receives the list in the
        // opposite order, never already sorted its own way.
        SortLines(3, bill.head, bill.tail, ascending);
        ascending = !ascending;
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SortLinesByDate)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oNLogN);

} // namespace

BENCHMARK_MAIN();
