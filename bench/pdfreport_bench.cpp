// A graphic grid report of 10,000 rows written as a PDF file; the counter "pages/s" tells how
// many pages a second the whole job (layout, drawing, compression, writing) produces.
#include "platform/canvas.h"
#include "reports/graphicgridreport.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "pdfreport_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

GridReportInput MakeInput(int rows)
{
    GridReportInput in;
    in.Title = "Elenco prezzi";
    in.PrintGrid << QStringList{"N.", "Codice", "Descrizione", "U.M.", "Quantità", "Prezzo", "Importo"};
    for (int r = 1; r <= rows; ++r)
        in.PrintGrid << QStringList{QString::number(r),
                                    QString("A.%1.%2").arg(r % 97).arg(r),
                                    QString("Lavorazione numero %1 con descrizione di media lunghezza").arg(r),
                                    "m²",
                                    QString::number(r % 350) + ",00",
                                    "12,50",
                                    QString::number((r % 350) * 12.5, 'f', 2)};
    in.AlignmentMask = "SSSSNNN";
    in.ColumnMask = "SSSSSSS";
    in.LastRow = rows;
    in.Options.PrintHeader = true;
    in.HeaderLines = {"Studio tecnico", "Via Roma 1"};
    return in;
}

void BM_GridReportPdf(benchmark::State& state)
{
    App();
    QTemporaryDir dir;
    const QString path = dir.filePath("report.pdf");
    const GridReportInput input = MakeInput(int(state.range(0)));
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
}

} // namespace

BENCHMARK(BM_GridReportPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
