// Opening a 10,000-line bill in the line editor against a list of 50,000 articles: the lines
// read, every row's article looked up, the grid filled and every row recomputed with the sums,
// the grid turned back into lines and saved. Next to it the same file only read and written
// again; the counter "ratio" is the editor's time over that.
#include "generatedpricelist.h"

#include "core/settings.h"
#include "documents/documentstate.h"
#include "documents/lineeditor.h"
#include "documents/linefiles.h"
#include "documents/measurementlines.h"
#include "platform/griddata.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int LineCount = 10000;

GeneratedList& List()
{
    static GeneratedList list;
    return list;
}

QString BillPath()
{
    static const QString path = [] {
        const QString file = List().dir.filePath(QStringLiteral("computo.c6d"));
        MeasurementLineList lines;
        for (int i = 0; i < LineCount; ++i) {
            MeasurementLine& line = *AppendLine(lines.Head, lines.Tail);
            line.ItemNumber = (i * 7919) % ArticleCount + 1;
            line.ItemCode =
                QStringLiteral("%1.%2").arg(line.ItemNumber / 100, 3, 10, QLatin1Char('0')).arg(line.ItemNumber % 100);
            SetLineComment(line, QStringLiteral("Misura della riga %1 con un commento di media lunghezza").arg(i));
            SetLineNumberFormula(line, QStringLiteral("2"));
            SetLineLengthFormula(line, QStringLiteral("1,5+%1").arg(i % 10));
            line.Parts = 2;
            line.Length = 1.5 + i % 10;
            line.UnitPrice = 12.34 + i % 7;
            line.LabourPercent = 25;
            line.SafetyPercent = 2.5f;
        }
        WriteLineFile(file, lines.Head, 0, BillUnitPriceCode, BillAmountCode, BillQuantityCode, true, List().base);
        FreeLineList(lines.Head, lines.Tail);
        return file;
    }();
    return path;
}

template <typename Work> double Seconds(Work work, int rounds)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void ReadAndWrite()
{
    MeasurementLineList lines;
    int column = 0, price = 0, amount = 0, quantity = 0;
    QString priceList;
    bool safety = false;
    ReadLineFile(BillPath(), lines.Head, lines.Tail, column, price, amount, quantity, priceList, safety, true);
    WriteLineFile(BillPath(), lines.Head, column, price, amount, quantity, safety, priceList);
    FreeLineList(lines.Head, lines.Tail);
}

void OpenComputeAndSave()
{
    MeasurementLineList lines;
    int column = 0, price = 0, amount = 0, quantity = 0;
    QString priceList;
    bool safety = false;
    ReadLineFile(BillPath(), lines.Head, lines.Tail, column, price, amount, quantity, priceList, safety, true);
    GridData grid;
    const CodeColumns codes = CodeColumnsFor(BillDocumentKind(), 0);
    FillLineGrid(grid, BillDocumentKind(), codes, lines, 0);
    for (int r = 1; r <= LineCount; ++r) {
        LookUpBillArticle(grid.Cells(codes.Numeric, r).toInt(), grid.Cells(codes.Alpha, r));
        grid.SetCells(1, r, BillArticleCache.ItemCode);
    }
    RowComputation rows(grid, BillDocumentKind(), codes);
    for (int r = 1; r <= LineCount; ++r)
        rows.ComputeRow(r, false, 0);
    benchmark::DoNotOptimize(rows.ComputeTotals(1));
    RebuildLinesFromGrid(grid, BillDocumentKind(), codes, lines, false, 1);
    WriteLineFile(BillPath(), lines.Head, column, price, amount, quantity, safety, priceList);
    FreeLineList(lines.Head, lines.Tail);
}

void BM_OpenComputeAndSaveBill(benchmark::State& state)
{
    BillPath();
    for (auto _ : state)
        OpenComputeAndSave();
    const double editor = Seconds(OpenComputeAndSave, 2);
    const double plain = Seconds(ReadAndWrite, 2);
    state.counters["ratio"] = editor / plain;
}
BENCHMARK(BM_OpenComputeAndSaveBill)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReadAndWriteBill(benchmark::State& state)
{
    BillPath();
    for (auto _ : state)
        ReadAndWrite();
}
BENCHMARK(BM_ReadAndWriteBill)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
