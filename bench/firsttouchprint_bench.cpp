// A bill of 1,877 lines of the regional list (regionallist.h, 50,000 articles with their long
// descriptions), each line of another article, received without its own list and printed first
// ("Stampa", the estimate, written as a PDF file) rather than opened: the print's first lookup
// copies the articles of all its lines into the bill's own list. Next to it the same print once the
// own list holds them. Counters: "first_ms" the first print, "again_ms" the same print with the own
// list complete (the best of three), "ratio" the one over the other (goal: at most 1.5), "articles"
// the own list's articles after the first print.
//
// --print-once=first runs the first print once and nothing else (--print-once=again: the first
// print, then the print with the list complete; --print-once=none: only what both make ready), so
// that a tool outside (strace -f -c -e trace=fsync,fdatasync,sync_file_range,syncfs) counts the
// flushes of one print: the goal is at most 50 in the whole first print.
#include "benchmain.h"
#include "regionallist.h"

#include "core/texthelpers.h"
#include "documents/documentstate.h"
#include "documents/linefiles.h"
#include "documents/measurementlines.h"
#include "reports/billreportoutputs.h"
#include "reports/pdfbox.h"
#include "reports/reportsettings.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <functional>

namespace {

constexpr int LineCount = 1877;

RegionalList& List()
{
    static RegionalList list;
    return list;
}

// The bill's lines name the list's articles by number and code, one article a line, with a
// measure each.
QString BillPath()
{
    static const QString path = [] {
        const QString file = List().dir.filePath(QStringLiteral("ricevuto.c6d"));
        MeasurementLineList lines;
        for (int i = 0; i < LineCount; ++i) {
            MeasurementLine& line = *AppendLine(lines.Head, lines.Tail);
            line.ItemNumber = (i * 7919) % RegionalArticleCount + 1;
            line.ItemCode = RegionalCode(line.ItemNumber);
            SetLineLengthFormula(line, QStringLiteral("2"));
            line.Length = 2;
            line.UnitPrice = line.ItemNumber * 0.25;
        }
        const LineDocument& doc = CurrentBillDocument();
        WriteLineFile(file, lines.Head, 0, doc.priceCode, doc.amountCode, doc.quantityCode, false, List().base);
        FreeLineList(lines.Head, lines.Tail);
        return file;
    }();
    return path;
}

// The own list gone from the disk and from its slot, as in a folder received without it.
void RemoveOwnList()
{
    const QString base = RemoveExtension(BillPath());
    for (const char* extension : {"d7s", "e7p", "k7y", "j7p", "c7m"})
        QFile::remove(base + QLatin1Char('.') + QLatin1String(extension));
    OpenPriceList(base, DocumentPriceListSlot);
}

// The program's state before any print: the list written, the bill current, the estimate's
// settings the last used.
void Prepare()
{
    SetProgramFolder(List().dir.path() + QLatin1Char('/'));
    SetCurrentBill(BillPath());
    ReportType = 0;
    SetDefaultReportSettings();
    SaveReportSettings(true);
}

// "Stampa" of the estimate into a PDF file, as the print window's PDF command makes it.
bool Print()
{
    BillReportRun run;
    bool printed = BuildBillReportRun(run);
    if (printed) {
        PdfBoxUnit().FileName = List().dir.filePath(QStringLiteral("computo.pdf"));
        printed = PrintBillPages(run, 1, ReportPageCount, BillAllPages, BillToPdf);
    }
    if (run.Engine)
        run.Engine->FreeBillRows();
    FreeBillLines();
    return printed;
}

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PrintReceivedBillBeforeOpeningIt(benchmark::State& state)
{
    Prepare();
    double first = 0;
    int64_t runs = 0;
    bool printed = true;
    for (auto _ : state) {
        state.PauseTiming();
        RemoveOwnList();
        state.ResumeTiming();
        first += Seconds([&] { printed = Print() && printed; });
        ++runs;
    }
    int articles = 0;
    for (const TArticleIndexNode* node = ArticleIndex[DocumentPriceListSlot].Head; node; node = node->Next)
        ++articles;
    // The own list now holds every line's article. The first print after the copy reads both lists
    // again, as the first after any save of the list does; the ones timed do not.
    Print();
    double again = 0;
    for (int i = 0; i < 3; ++i) {
        const double seconds = Seconds([&] { printed = Print() && printed; });
        again = i == 0 ? seconds : std::min(again, seconds);
    }
    if (!printed)
        state.SkipWithError("the estimate could not be printed");
    const double firstSeconds = runs ? first / double(runs) : 0;
    state.counters["articles"] = articles;
    state.counters["first_ms"] = firstSeconds * 1000;
    state.counters["again_ms"] = again * 1000;
    state.counters["ratio"] = again > 0 ? firstSeconds / again : 0;
}
BENCHMARK(BM_PrintReceivedBillBeforeOpeningIt)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    const char* once = nullptr;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--print-once=", 13) == 0)
            once = argv[i] + 13;
    if (!once)
        return RunBenchmarksInApplication(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Prepare();
    RemoveOwnList();
    const QString what = QString::fromLatin1(once);
    bool printed = true;
    if (what == QLatin1String("first") || what == QLatin1String("again"))
        printed = Print();
    if (what == QLatin1String("again"))
        printed = Print() && printed;
    return printed ? 0 : 1;
}
