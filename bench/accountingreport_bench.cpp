// A 10,000-line measurement book printed as its book and as its progress statement, built and
// written as a PDF file, in pages a second; the peak memory of the process follows each run. Each
// run also prints the estimate of the same lines and gives the ratio of the two processor times
// (goal: 1.2 at most). The book is printed with generated articles of short descriptions and with
// those of a regional-shaped list, whose descriptions run to thousands of characters.
#include "documents/measurementlines.h"
#include "documents/worksdata.h"
#include "platform/canvas.h"
#include "reports/accountingreportbuilders.h"
#include "reports/reportsettings.h"

#include "benchmain.h"
#include "estimatepdf.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <ctime>

namespace {

double PeakMemoryMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Processor seconds: on a shared machine the wall clock measures the neighbours too.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The seconds the estimate of the same lines takes, as the bill report's benchmark prints it.
double BillReportSeconds(MeasurementLineList& list, const QString& path, EstimateArticles articles)
{
    const double start = CpuSeconds();
    PrintEstimatePdf(list, path, articles);
    return CpuSeconds() - start;
}

void RunBook(benchmark::State& state, int type, EstimateArticles articles = GeneratedArticle)
{
    const int lines = int(state.range(0));
    MeasurementLineList list;
    for (int i = 0; i < lines; ++i) {
        MeasurementLine* line = AppendLine(list.Head, list.Tail);
        line->OrderNumber = i / 10 + 1;
        line->ItemNumber = i / 10 + 1;
        line->Quantity = 1 + i % 5;
        line->UnitPrice = 1 + (i / 10) % 7;
        line->MeasureDate = {uint16_t(1 + i % 28), 1, 2026};
        line->RegisterDate = line->MeasureDate;
        SetLineComment(*line, QStringLiteral("Misura %1 del piano terra").arg(i));
    }
    std::array<TRecSAL, SalCount + 1> sal{};
    sal[1].SGG = 31, sal[1].SMM = 1, sal[1].SAA = 2026;
    TWorksContractData contract;
    ReportType = type;
    SetDefaultReportSettings();
    TReportSettings settings = ReportSettings;
    settings.ReportOptions.fill(false);
    settings.ReportOptions[2] = true; // comments
    settings.ReportOptions[7] = type == 31;
    QTemporaryDir dir;
    const QString path = dir.filePath("book.pdf");
    qint64 pages = 0;
    double accountingSeconds = 0, billSeconds = 0;
    for (auto _ : state) {
        const double start = CpuSeconds();
        AccountingReportEngine engine(type, settings, AccountingReportContext());
        RecordingCanvas layout(794, 1123);
        AccountingReportSource source;
        source.Lines = &list;
        source.Sal = &sal;
        source.Contract = &contract;
        source.LookUp = [articles](int number, const QString&, bool) { return articles(number); };
        BuildAccountingReport(engine, layout, source);
        if (!DrawAccountingReportPdf(engine, path))
            state.SkipWithError("the PDF could not be written");
        pages += engine.PageCount();
        accountingSeconds += CpuSeconds() - start;
        state.PauseTiming();
        billSeconds += BillReportSeconds(list, dir.filePath("estimate.pdf"), articles);
        ReportType = type;
        state.ResumeTiming();
    }
    const double ratio = accountingSeconds / billSeconds;
    state.counters["ratio to bill"] = ratio;
    std::printf("%s of %d lines%s: %.3f s, the estimate of the same lines %.3f s, ratio %.2f (goal <= 1.2)\n",
                type == 30 ? "Measurement book" : "SAL", lines,
                articles == GeneratedArticle ? "" : " of regional articles", accountingSeconds, billSeconds, ratio);
    FreeLineList(list.Head, list.Tail);
    state.counters["pages"] = double(pages) / double(state.iterations());
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
    state.counters["peak MB"] = PeakMemoryMb();
}

void BM_MeasurementBookPdf(benchmark::State& state)
{
    RunBook(state, 30);
}
BENCHMARK(BM_MeasurementBookPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MeasurementBookPdfRegional(benchmark::State& state)
{
    RunBook(state, 30, RegionalArticle);
}
BENCHMARK(BM_MeasurementBookPdfRegional)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SalPdf(benchmark::State& state)
{
    RunBook(state, 31);
}
BENCHMARK(BM_SalPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(argc, argv);
}
