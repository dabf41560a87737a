// A 10,000-line measurement book printed as its book and as its progress statement, built and
// written as a PDF file, in pages a second; the peak memory of the process follows each run. Each
// run also prints the estimate of the same lines and gives the ratio of the two times (goal: 1.2
// at most).
#include "documents/measurementlines.h"
#include "documents/worksdata.h"
#include "platform/canvas.h"
#include "reports/accountingreportbuilders.h"
#include "reports/billreportbuilders.h"
#include "reports/reportsettings.h"

#include "benchmain.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>

namespace {

double PeakMemoryMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

BillArticleInfo Article(int number)
{
    BillArticleInfo a;
    a.Found = true;
    a.ItemNumber = number;
    a.Unit = QStringLiteral("m2");
    a.Pieces.emplace_back(QStringLiteral("Lavorazione numero %1 con descrizione").arg(number), false);
    a.Pieces.emplace_back(QStringLiteral(" di media lunghezza su due righe"), true);
    return a;
}

// The seconds the estimate of the same lines takes, built and written as a PDF file as the
// bill report's own benchmark does it.
double BillReportSeconds(MeasurementLineList& list, const QString& path)
{
    ReportType = 0;
    SetDefaultReportSettings();
    TReportSettings settings = ReportSettings;
    settings.ReportOptions.fill(false);
    settings.ReportOptions[2] = settings.ReportOptions[5] = settings.ReportOptions[9] = true;
    QElapsedTimer timer;
    timer.start();
    BillReportEngine engine(0, settings, BillReportContext());
    RecordingCanvas layout(794, 1123);
    BillReportSource source;
    source.Lines = list.Head;
    source.LinesTail = list.Tail;
    source.LookUp = [](int number, const QString&, bool) { return Article(number); };
    BuildBillReport(engine, layout, source);
    DrawBillReportPdf(engine, path);
    return timer.nsecsElapsed() / 1e9;
}

void RunBook(benchmark::State& state, int type)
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
        QElapsedTimer timer;
        timer.start();
        AccountingReportEngine engine(type, settings, AccountingReportContext());
        RecordingCanvas layout(794, 1123);
        AccountingReportSource source;
        source.Lines = &list;
        source.Sal = &sal;
        source.Contract = &contract;
        source.LookUp = [](int number, const QString&, bool) { return Article(number); };
        BuildAccountingReport(engine, layout, source);
        if (!DrawAccountingReportPdf(engine, path))
            state.SkipWithError("the PDF could not be written");
        pages += engine.PageCount();
        accountingSeconds += timer.nsecsElapsed() / 1e9;
        state.PauseTiming();
        billSeconds += BillReportSeconds(list, dir.filePath("estimate.pdf"));
        ReportType = type;
        state.ResumeTiming();
    }
    const double ratio = accountingSeconds / billSeconds;
    state.counters["ratio to bill"] = ratio;
    std::printf("%s of %d lines: %.3f s, the estimate of the same lines %.3f s, ratio %.2f (goal <= 1.2)\n",
                type == 30 ? "Measurement book" : "SAL", lines, accountingSeconds, billSeconds, ratio);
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
