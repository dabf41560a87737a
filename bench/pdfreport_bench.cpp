// Graphic grid reports written as PDF files. A report of 10,000 short rows counts pages a
// second; a price list of 15,000 articles with descriptions from a few words to thousands of
// characters is timed against drawing the same texts once on the same PDF writer without any
// layout (the "ratio"), and again with every description twice as long, so that the cost is
// seen to grow with the length of the texts and no faster.
#include "core/settings.h"
#include "platform/canvas.h"
#include "reports/graphicgridreport.h"

#include "benchmain.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>

namespace {

// A header row followed by rows 1 to `rows`. For example, r = 7 gives quantity "7,00" and amount
// 87.5 printed with two decimals.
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
    // Seven letters in each mask, one for each of the seven columns.
    in.AlignmentMask = "SSSSNNN";
    in.ColumnMask = "SSSSSSS";
    in.LastRow = rows;
    in.Options.PrintHeader = true;
    in.HeaderLines = {"Studio tecnico", "Via Roma 1"};
    return in;
}

void BM_GridReportPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("report.pdf");
    const GridReportInput input = MakeInput(int(state.range(0)));
    qint64 pages = 0;
    for (auto _ : state) {
        // Each round works on a fresh copy of the input, so any change DrawGridReportPages makes
        // to it does not carry into the next round.
        GridReportInput in = input;
        int count = 0;
        PdfCanvas canvas(path, false);
        if (!DrawGridReportPages(8, canvas, in, &count))
            state.SkipWithError("the PDF could not be written");
        // Every round adds the pages it produced, so `pages` is a total across rounds.
        pages += count;
    }
    // The page total divided by the iterations is pages per report. The rate counter divides the
    // same total by the elapsed time.
    state.counters["pages"] = double(pages) / double(state.iterations());
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}
// A single iteration, so one report of 10,000 rows is drawn per run.
BENCHMARK(BM_GridReportPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr int PriceListRows = 15000;

// Descriptions as regional price lists have them: most of a few hundred characters, some of a
// few words, a tail of several thousand. `stretch` repeats each one that many times.
GridReportInput MakePriceList(int stretch)
{
    static const QStringList words = {
        "scavo",     "di",           "sbancamento", "in",
        "terreno",   "di",           "qualsiasi",   "natura",
        "compreso",  "l'onere",      "per",         "il",
        "carico",    "trasporto",    "e",           "scarico",
        "a",         "rifiuto",      "fornitura",   "posa",
        "opera",     "calcestruzzo", "classe",      "C25/30",
        "armatura",  "casseforme",   "misurato",    "vuoto",
        "per",       "pieno",        "della",       "muratura",
        "tubazione", "PVC",          "rigido",      "diametro",
        "mm",        "giunti",       "sigillati",   "pozzetto",
        "ispezione", "intonaco",     "civile",      "tinteggiatura",
        "pareti",    "soffitti",     "m²",          "€",
    };
    // A fixed seed gives the same lengths and words on every run and for both stretches.
    std::mt19937 random(15862);
    std::lognormal_distribution<double> length(5.6, 1.2); // median about 270 characters
    std::uniform_int_distribution<int> pick(0, int(words.size()) - 1);
    GridReportInput in;
    in.Title = "Elenco prezzi";
    in.PrintGrid << QStringList{"N.", "Codice", "Descrizione", "U.M.", "Prezzo"};
    for (int r = 1; r <= PriceListRows; ++r) {
        // Lengths are clamped to between 12 and 9000 characters. Words are appended until the
        // target is reached, so a description can go past it by up to one word and a space.
        const int target = int(std::clamp(length(random), 12.0, 9000.0));
        QString description;
        while (description.size() < target)
            description += words.at(pick(random)) + QLatin1Char(' ');
        // With stretch 2, every description becomes exactly twice as long.
        description = description.repeated(stretch);
        in.PrintGrid << QStringList{QString::number(r), QString("A.%1.%2").arg(r % 97).arg(r), description, "m²",
                                    QString::number(r % 977 * 1.25, 'f', 2)};
    }
    in.AlignmentMask = "SSSSN";
    in.ColumnMask = "SSSSS";
    in.LastRow = PriceListRows;
    return in;
}

// Counts every cell of the grid, including the header row.
qint64 Characters(const GridReportInput& in)
{
    qint64 n = 0;
    for (const QStringList& row : in.PrintGrid)
        for (const QString& cell : row)
            n += cell.size();
    return n;
}

// The same texts, each drawn once where its cell would start, forty rows a page.
double DrawTextsOnce(const GridReportInput& in, const QString& path)
{
    const auto start = std::chrono::steady_clock::now();
    PdfCanvas canvas(path, false);
    canvas.BeginDocument();
    canvas.SetFont(in.Options.TableFont.Name, in.Options.TableFont.Style, in.Options.TableFont.Size, 0);
    // Horizontal start of each of the five columns. Rows sit 65 apart from y = 100, so the 40th
    // row on a page is at y = 2635.
    const int columns[] = {20, 120, 400, 1700, 1850};
    int onPage = 0;
    for (const QStringList& row : in.PrintGrid) {
        // The check comes before drawing, so a new page opens only when another row is still to
        // come, never after the last one.
        if (onPage == 40) {
            canvas.NewPage();
            onPage = 0;
        }
        // Stops at five cells, the number of columns in the price list and in `columns`.
        for (int c = 0; c < row.size() && c < 5; ++c)
            canvas.TextOut(columns[c], 100 + onPage * 65, row.at(c));
        ++onPage;
    }
    canvas.EndDocument();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds of each stretch's report, kept at file scope across benchmark runs so the second run can
// compare itself with the first.
std::map<int, double> reportSeconds;

void BM_PriceListReportPdf(benchmark::State& state)
{
    AutoFontReduction = true;
    const int stretch = int(state.range(0));
    QTemporaryDir dir;
    const GridReportInput input = MakePriceList(stretch);
    // The baseline is timed once, outside the loop, on the same input and the same kind of writer.
    const double baseline = DrawTextsOnce(input, dir.filePath("texts.pdf"));
    double seconds = 0;
    int pages = 0;
    for (auto _ : state) {
        GridReportInput in = input;
        const auto start = std::chrono::steady_clock::now();
        PdfCanvas canvas(dir.filePath("report.pdf"), false);
        if (!DrawGridReportPages(8, canvas, in, &pages))
            state.SkipWithError("the PDF could not be written");
        // With UseManualTime, only this span is reported: creating the canvas and drawing. Copying
        // the input is left out.
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
    }
    reportSeconds[stretch] = seconds;
    // The ratio is 0 when the baseline did not take a positive time, so there is no division by
    // zero.
    const double ratio = baseline > 0 ? seconds / baseline : 0;
    state.counters["pages"] = pages;
    state.counters["characters"] = double(Characters(input));
    state.counters["baseline_ms"] = baseline * 1000;
    state.counters["ratio"] = ratio;
    std::printf("Price-list report, descriptions x%d: %d pages, %.1f M characters, report %.0f ms, texts drawn "
                "once %.0f ms, ratio %.2f (target <= 3)\n",
                stretch, pages, Characters(input) / 1e6, seconds * 1000, baseline * 1000, ratio);
    // Printed only once both stretches have run and the x1 time is positive. With Arg(1) before
    // Arg(2), it appears after the x2 run.
    if (reportSeconds.count(1) && reportSeconds.count(2) && reportSeconds[1] > 0)
        std::printf("Doubling every description multiplies the report's time by %.2f (linear: 2 or less)\n",
                    reportSeconds[2] / reportSeconds[1]);
}
BENCHMARK(BM_PriceListReportPdf)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(argc, argv);
}
