// The estimate of a 10,000-line bill built and written as a PDF file, in pages a second, next to
// the graphic grid report of 10,000 rows on the same PDF writer; the peak memory of the process
// is printed after each run.
#include "documents/measurementlines.h"
#include "platform/canvas.h"
#include "reports/billreportbuilders.h"
#include "reports/graphicgridreport.h"
#include "reports/reportsettings.h"

#include "benchmain.h"
#include "estimatepdf.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>

namespace {

double PeakMemoryMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void BM_BillReportPdf(benchmark::State& state)
{
    const int lines = int(state.range(0));
    MeasurementLineList list;
    for (int i = 0; i < lines; ++i) {
        MeasurementLine* line = AppendLine(list.Head, list.Tail);
        line->OrderNumber = i / 10 + 1;
        line->ItemNumber = i / 10 + 1;
        line->Quantity = 1 + i % 5;
        line->UnitPrice = 1 + (i / 10) % 7;
        SetLineComment(*line, QStringLiteral("Misura %1 del piano terra").arg(i));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("estimate.pdf");
    qint64 pages = 0;
    for (auto _ : state) {
        const int count = PrintEstimatePdf(list, path);
        if (count < 0)
            state.SkipWithError("the PDF could not be written");
        pages += std::max(count, 0);
    }
    FreeLineList(list.Head, list.Tail);
    state.counters["pages"] = double(pages) / double(state.iterations());
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
    state.counters["peak MB"] = PeakMemoryMb();
}
BENCHMARK(BM_BillReportPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The graphic grid report of the same number of rows, for comparison.
void BM_GridReportPdfSameRows(benchmark::State& state)
{
    const int rows = int(state.range(0));
    GridReportInput input;
    input.PrintGrid << QStringList{"N.", "Descrizione", "U.M.", "Quantità", "Prezzo", "Importo"};
    for (int r = 1; r <= rows; ++r)
        input.PrintGrid << QStringList{QString::number(r),
                                       QStringLiteral("Misura %1 del piano terra").arg(r),
                                       "m2",
                                       QString::number(1 + r % 5),
                                       "3,00",
                                       QString::number(3 * (1 + r % 5))};
    input.AlignmentMask = "SSSNNN";
    input.ColumnMask = "SSSSSS";
    input.LastRow = rows;
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.pdf");
    qint64 pages = 0;
    for (auto _ : state) {
        GridReportInput in = input;
        int count = 0;
        PdfCanvas canvas(path, false);
        if (!DrawGridReportPages(8, canvas, in, &count))
            state.SkipWithError("the PDF could not be written");
        pages += count;
    }
    state.counters["pages"] = double(pages) / double(state.iterations());
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
    state.counters["peak MB"] = PeakMemoryMb();
}
BENCHMARK(BM_GridReportPdfSameRows)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(argc, argv);
}
