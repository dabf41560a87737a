// The estimate of a 10,000-line bill built and written as a PDF file, in pages a second, with the
// generated articles of short descriptions and with those of a regional-shaped list, next to the
// graphic grid report of 10,000 rows on the same PDF writer; the peak memory of the process is
// printed after each run. With --estimate-csv=<file> [--regional] it writes the estimate's lines
// as a table instead (for bench/estimate_vs_calc.sh) and runs nothing.
#include "documents/measurementlines.h"
#include "platform/canvas.h"
#include "reports/billreportbuilders.h"
#include "reports/graphicgridreport.h"
#include "reports/reportsettings.h"

#include "benchmain.h"
#include "estimatepdf.h"

#include <QFile>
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

// Ten measures of each article: the lines the estimate prints.
void FillLines(MeasurementLineList& list, int lines)
{
    for (int i = 0; i < lines; ++i) {
        MeasurementLine* line = AppendLine(list.Head, list.Tail);
        line->OrderNumber = i / 10 + 1;
        line->ItemNumber = i / 10 + 1;
        line->Quantity = 1 + i % 5;
        line->UnitPrice = 1 + (i / 10) % 7;
        SetLineComment(*line, QStringLiteral("Misura %1 del piano terra").arg(i));
    }
}

void RunBillReport(benchmark::State& state, EstimateArticles articles)
{
    const int lines = int(state.range(0));
    MeasurementLineList list;
    FillLines(list, lines);
    QTemporaryDir dir;
    const QString path = dir.filePath("estimate.pdf");
    qint64 pages = 0;
    for (auto _ : state) {
        const int count = PrintEstimatePdf(list, path, articles);
        if (count < 0)
            state.SkipWithError("the PDF could not be written");
        pages += std::max(count, 0);
    }
    FreeLineList(list.Head, list.Tail);
    state.counters["pages"] = double(pages) / double(state.iterations());
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
    state.counters["peak MB"] = PeakMemoryMb();
}

void BM_BillReportPdf(benchmark::State& state)
{
    RunBillReport(state, GeneratedArticle);
}
BENCHMARK(BM_BillReportPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BillReportPdfRegional(benchmark::State& state)
{
    RunBillReport(state, RegionalArticle);
}
BENCHMARK(BM_BillReportPdfRegional)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The estimate's lines as a table of comma-separated fields, each article with its description.
bool WriteEstimateTable(const QString& path, EstimateArticles articles)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto field = [](QString text) {
        return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    };
    QString table = QStringLiteral("N.,Articolo,Descrizione,Commento,U.M.,Quantita,Prezzo,Importo\n");
    for (int i = 0; i < 10000; ++i) {
        const int a = i / 10 + 1, q = 1 + i % 5, p = 1 + (i / 10) % 7;
        const BillArticleInfo article = articles(a);
        QString description;
        for (const auto& piece : article.Pieces)
            description += piece.first;
        table += QStringLiteral("%1,%2,%3,%4,m2,%5,%6,%7\n")
                     .arg(i + 1)
                     .arg(a)
                     .arg(field(description), field(QStringLiteral("Misura %1 del piano terra").arg(i)))
                     .arg(q)
                     .arg(QString::number(p, 'f', 2), QString::number(q * p, 'f', 2));
    }
    return file.write(table.toUtf8()) > 0;
}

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
    QString table;
    bool regional = false;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(QLatin1String("--estimate-csv=")))
            table = argument.mid(15);
        regional = regional || argument == QLatin1String("--regional");
    }
    if (!table.isEmpty())
        return WriteEstimateTable(table, regional ? RegionalArticle : GeneratedArticle) ? 0 : 1;
    return RunBenchmarksInApplication(argc, argv);
}
