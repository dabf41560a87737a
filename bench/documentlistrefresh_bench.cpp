// "L'elenco" of "Aggiorna dati dettaglio" on a received bill of 1,877 lines of the regional list
// (regionallist.h, 50,000 articles with their long descriptions), each line of another article,
// whose own list holds every line's article: as its opening in the editor left it (the same
// articles as the active list) or as an older edition of the list left them (every price and
// description other, so that each article is rewritten). Beside it the editor's opening batch: the
// same articles copied into the own list of the bill received without one.
// Counters: "opening_ms" the opening's copy, "refresh_ms" the whole refresh as the window runs it,
// "ratio" the one over the other (goal: at most 1.5), "syncs" the flushes to the disk of one
// refresh (goal: at most 50) and "opening_syncs" those of the opening's copy. The flushes are
// counted by strace (fsync, fdatasync, sync_file_range, syncfs) on a child process that opens the
// bill and makes only that, less those of the same child that makes nothing; -1 without strace.
// A figure over its goal is printed marked.
#include "benchmain.h"
#include "regionallist.h"

#include "core/texthelpers.h"
#include "documents/documentconversion.h"
#include "documents/documentstate.h"
#include "documents/linefiles.h"
#include "documents/measurementlines.h"
#include "pricelist/articleindex.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

namespace {

constexpr int LineCount = 1877;
constexpr double RatioGoal = 1.5;
constexpr int SyncGoal = 50;
const char* const OwnListExtensions[] = {"d7s", "e7p", "k7y"};

RegionalList& List()
{
    static RegionalList list;
    return list;
}

int LineArticle(int line)
{
    return (line * 7919) % RegionalArticleCount + 1;
}

// The bill's lines name the list's articles by number and code, one article a line.
QString WriteBill(const QString& folder, const QString& listBase)
{
    const QString file = folder + QStringLiteral("/ricevuto.c6d");
    MeasurementLineList lines;
    for (int i = 0; i < LineCount; ++i) {
        MeasurementLine& line = *AppendLine(lines.Head, lines.Tail);
        line.ItemNumber = LineArticle(i);
        line.ItemCode = RegionalCode(line.ItemNumber);
        SetLineLengthFormula(line, QStringLiteral("2"));
        line.Length = 2;
        line.UnitPrice = line.ItemNumber * 0.25;
    }
    const LineDocument& doc = CurrentBillDocument();
    WriteLineFile(file, lines.Head, 0, doc.priceCode, doc.amountCode, doc.quantityCode, false, listBase);
    FreeLineList(lines.Head, lines.Tail);
    return file;
}

QString BillPath()
{
    static const QString path = WriteBill(List().dir.path(), List().base);
    return path;
}

QString OwnListFile(const QString& bill, const char* extension)
{
    return RemoveExtension(bill) + QLatin1Char('.') + QLatin1String(extension);
}

using ListFiles = std::map<QString, QByteArray>;

// The own list as `files` holds it (none: the bill received without one), on the disk and in its
// slot.
void PutOwnList(const QString& bill, const ListFiles& files)
{
    for (const char* extension : {"d7s", "e7p", "k7y", "j7p", "c7m"})
        QFile::remove(OwnListFile(bill, extension));
    for (const auto& [extension, bytes] : files) {
        QFile file(RemoveExtension(bill) + QLatin1Char('.') + extension);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    OpenPriceList(RemoveExtension(bill), DocumentPriceListSlot);
}

ListFiles OwnListOf(const QString& base)
{
    ListFiles files;
    for (const char* extension : OwnListExtensions) {
        QFile file(base + QLatin1Char('.') + QLatin1String(extension));
        if (file.open(QIODevice::ReadOnly))
            files[QLatin1String(extension)] = file.readAll();
    }
    return files;
}

// The own list an older edition of the regional list left: the bill's articles in its lines' order.
const ListFiles& OlderOwnList()
{
    static const ListFiles files = [] {
        std::vector<int> numbers;
        for (int i = 0; i < LineCount; ++i)
            numbers.push_back(LineArticle(i));
        const RegionalList older(QStringLiteral("ricevuto"), numbers, 1);
        return OwnListOf(older.base);
    }();
    return files;
}

UpdateFromPriceListOptions OwnListOnly()
{
    UpdateFromPriceListOptions options;
    options.Lines = false;
    options.DocumentList = true;
    return options;
}

// The bill made current, its lines read with their lists, as the window finds it.
void OpenBill(const QString& bill)
{
    SetCurrentBill(bill);
    FreeBillLines();
    LoadDocumentLines(CurrentBillDocument(), true);
}

void CopyIntoOwnList()
{
    CopyLineArticlesToOwnList(CurrentBillDocument());
}

void Refresh()
{
    UpdateDocumentFromPriceList(CurrentBillDocument(), ActivePriceListSlot, OwnListOnly());
}

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The flushes of a child that opens the bill and then makes `what` ("copy", "refresh" or "none"),
// with the own list `files`.
int ChildSyncs(const char* what, const ListFiles& files)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        return -1;
    PutOwnList(BillPath(), files);
    QTemporaryFile summary;
    if (!summary.open())
        return -1;
    QProcess child;
    child.start(strace,
                {QStringLiteral("-f"), QStringLiteral("-c"), QStringLiteral("-o"), summary.fileName(),
                 QStringLiteral("-e"), QStringLiteral("trace=fsync,fdatasync,sync_file_range,syncfs"),
                 QCoreApplication::applicationFilePath(), QStringLiteral("--child"), QLatin1String(what), BillPath()});
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return -1;
    // The summary's last line: "100.00 seconds usecs/call calls [errors] total"; none when no call.
    int calls = 0;
    for (const QByteArray& line : summary.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields.last() == "total")
            calls = fields[3].toInt();
    }
    return calls;
}

int Syncs(const char* what, const ListFiles& files)
{
    const int total = ChildSyncs(what, files);
    const int none = ChildSyncs("none", files);
    return total < 0 || none < 0 ? -1 : total - none;
}

// The child's work: the bill opened, then the copy or the refresh alone.
int RunChild(const char* what, const QString& bill)
{
    OpenBill(bill);
    if (std::strcmp(what, "copy") == 0)
        CopyIntoOwnList();
    else if (std::strcmp(what, "refresh") == 0)
        Refresh();
    return 0;
}

int Articles()
{
    int articles = 0;
    for (const TArticleIndexNode* node = ArticleIndex[DocumentPriceListSlot].Head; node; node = node->Next)
        ++articles;
    return articles;
}

// The opening's copy into an own list the bill lacks (the best of three), then the refresh of the
// own list as `own` holds it (timed once a run).
void MeasureRefresh(benchmark::State& state, const char* name, const std::function<ListFiles(const ListFiles&)>& own)
{
    const QString bill = BillPath();
    double opening = 0;
    for (int i = 0; i < 3; ++i) {
        PutOwnList(bill, {});
        OpenBill(bill);
        const double seconds = Seconds(CopyIntoOwnList);
        opening = i == 0 ? seconds : std::min(opening, seconds);
    }
    const ListFiles opened = OwnListOf(RemoveExtension(bill));
    const ListFiles before = own(opened);
    double refresh = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PutOwnList(bill, before);
        OpenBill(bill);
        state.ResumeTiming();
        refresh += Seconds(Refresh);
        ++runs;
    }
    const int articles = Articles();
    const bool rewritten = OwnListOf(RemoveExtension(bill)) != before;
    const int syncs = Syncs("refresh", before);
    const int openingSyncs = Syncs("copy", {});
    const double refreshSeconds = runs ? refresh / double(runs) : 0;
    const double ratio = opening > 0 ? refreshSeconds / opening : 0;
    state.counters["articles"] = articles;
    state.counters["opening_ms"] = opening * 1000;
    state.counters["refresh_ms"] = refreshSeconds * 1000;
    state.counters["ratio"] = ratio;
    state.counters["syncs"] = syncs;
    state.counters["opening_syncs"] = openingSyncs;
    std::printf("%s: refresh %.1f ms, opening's copy %.1f ms, ratio %.2f (goal <= %.1f%s); %d syncs (goal <= %d%s), "
                "opening's copy %d; %d articles, %s\n",
                name, refreshSeconds * 1000, opening * 1000, ratio, RatioGoal, ratio > RatioGoal ? ", MISSED" : "",
                syncs, SyncGoal, syncs > SyncGoal || syncs < 0 ? ", MISSED" : "", openingSyncs, articles,
                rewritten ? "own list rewritten" : "own list left as it was");
}

void BM_RefreshOwnListAsTheOpeningLeftIt(benchmark::State& state)
{
    MeasureRefresh(state, "Own list as the opening left it", [](const ListFiles& opened) { return opened; });
}
BENCHMARK(BM_RefreshOwnListAsTheOpeningLeftIt)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RefreshOwnListOfAnOlderEdition(benchmark::State& state)
{
    MeasureRefresh(state, "Own list of an older edition", [](const ListFiles&) { return OlderOwnList(); });
}
BENCHMARK(BM_RefreshOwnListOfAnOlderEdition)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication application(argc, argv);
        return RunChild(argv[2], QString::fromLocal8Bit(argv[3]));
    }
    return RunBenchmarksInApplication(argc, argv);
}
