// A job's files found beside a bill or a book in a folder that holds many other files (a job's site
// photos, say): each case runs in a folder of the job's files alone (/0) and in one with 20,000 other
// files besides (/20000), so the two figures stand side by side. A file that is not there must cost
// no more than one listing of the folder, and a file that is there none: the counter "listings"
// gives how many times one round opened the job's folder to list it.
//
// Cases: reading a book's works data that it has not got; reading a fortnightly list of the book;
// reading a fortnight not there yet (the list window opening on a new half month); "Cancella" of a
// book that is the last document of its job; "Salva con Nome" of a bill with its own price list.
#include "benchmain.h"
#include "samplelines.h"

#include "core/texthelpers.h"
#include "documents/bookeditor.h"
#include "documents/documentstate.h"
#include "documents/worksdata.h"
#include "economy/fortnightlist.h"
#include "platform/dialoghook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <dlfcn.h>
#include <map>
#include <memory>

// Every listing of a folder, the program's and Qt's alike, opens it with opendir: counted here for
// the folder a case watches, then handed to the C library's own.
namespace {
QByteArray WatchedFolder;
long WatchedListings = 0;
} // namespace

extern "C" DIR* opendir(const char* name)
{
    using Opendir = DIR* (*)(const char*);
    static const auto next = reinterpret_cast<Opendir>(dlsym(RTLD_NEXT, "opendir"));
    if (!WatchedFolder.isEmpty() && QDir::cleanPath(QFile::decodeName(name)) == QFile::decodeName(WatchedFolder))
        ++WatchedListings;
    return next(name);
}

namespace {

constexpr int OtherFiles = 20000;

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One folder per size, made once for the whole run: `others` photos and nothing else.
const QTemporaryDir& FolderWith(int others)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    std::unique_ptr<QTemporaryDir>& folder = folders[others];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        for (int i = 1; i <= others; ++i)
            Write(folder->filePath(QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0'))), QByteArray());
    }
    return *folder;
}

// The job's files of one case in the folder of the benchmark's size, gone with it.
class Job
{
public:
    Job(benchmark::State& state, const QString& name) : folder_(FolderWith(int(state.range(0))).path())
    {
        DialogHook::SetScripted(true);
        base_ = QDir(folder_).filePath(name);
    }
    ~Job()
    {
        WatchedFolder.clear();
        const QString stem = QFileInfo(base_).fileName();
        for (const QString& name : QDir(folder_).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (name.startsWith(stem, Qt::CaseInsensitive))
                QFile::remove(QDir(folder_).filePath(name));
    }
    QString Base() const { return base_; }
    QString File(const QString& suffix) const { return base_ + suffix; }
    void Put(const QString& suffix, const QByteArray& bytes) const { Write(File(suffix), bytes); }
    // From here on the rounds count the listings of the job's folder.
    void Watch()
    {
        WatchedFolder = QFile::encodeName(QDir::cleanPath(folder_));
        WatchedListings = 0;
    }
    void Report(benchmark::State& state) const
    {
        state.counters["listings"] = benchmark::Counter(double(WatchedListings), benchmark::Counter::kAvgIterations);
    }

private:
    QString folder_;
    QString base_;
};

void AddCases(benchmark::internal::Benchmark* b)
{
    b->Arg(0)->Arg(OtherFiles)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(1);
}

void BM_AbsentWorksDataRead(benchmark::State& state)
{
    Job job(state, QStringLiteral("senzadati"));
    job.Put(QStringLiteral(".L6d"), SampleLineFileBytes());
    WorksDataState data;
    ReadWorksDataFile(job.Base(), data); // the folder's entries in the system's caches, as after any listing
    job.Watch();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadWorksDataFile(job.Base(), data));
    job.Report(state);
}
BENCHMARK(BM_AbsentWorksDataRead)->Apply(AddCases);

// A book with its works data, staff list and a few fortnightly lists.
void PutBookWithLists(const Job& job)
{
    job.Put(QStringLiteral(".L6d"), SampleLineFileBytes());
    job.Put(QStringLiteral(".L6t"), QByteArray("VersBuoLav_6.0_2003\r\n"));
    job.Put(QStringLiteral(".TbP"), QByteArray("A.01\r\nMario Rossi\r\n"));
    for (int month = 1; month <= 6; ++month)
        for (int half = 0; half <= 1; ++half)
            job.Put(QStringLiteral("%1%2%3.L6e").arg(half).arg(month, 2, 10, QLatin1Char('0')).arg(2024),
                    QByteArray(FortnightListVersion) + "\r\n10,00\r\n");
}

void ReadFortnight(benchmark::State& state, const QString& name, const Fortnight& fortnight)
{
    Job job(state, name);
    PutBookWithLists(job);
    const Fortnight kept = CurrentFortnight;
    CurrentFortnight = fortnight;
    ReadFortnightList(job.Base(), true);
    job.Watch();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFortnightList(job.Base(), true));
    job.Report(state);
    CurrentFortnight = kept;
}

void BM_FortnightListRead(benchmark::State& state)
{
    ReadFortnight(state, QStringLiteral("conliste"), Fortnight{3, 2024, true});
}
BENCHMARK(BM_FortnightListRead)->Apply(AddCases);

void BM_FortnightNotThereRead(benchmark::State& state)
{
    ReadFortnight(state, QStringLiteral("nuovaquindicina"), Fortnight{9, 2024, false});
}
BENCHMARK(BM_FortnightNotThereRead)->Apply(AddCases);

// The files come back before every round, so each deletion finds the whole book, alone in its job.
void BM_BookDeleted(benchmark::State& state)
{
    Job job(state, QStringLiteral("dacancellare"));
    const QByteArray lines = SampleLineFileBytes();
    job.Watch();
    long listingsOfSetUp = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const long before = WatchedListings;
        PutBookWithLists(job);
        job.Put(QStringLiteral(".cop"), QByteArray("copertina"));
        job.Put(QStringLiteral("L6d.old"), lines);
        listingsOfSetUp += WatchedListings - before;
        state.ResumeTiming();
        DeleteBookFiles(job.Base());
    }
    WatchedListings -= listingsOfSetUp;
    job.Report(state);
}
BENCHMARK(BM_BookDeleted)->Apply(AddCases);

// A bill with its summary, works data, cover and own price list, saved under a new name in its own
// folder; the copy goes after every round.
void BM_BillSavedUnderANewName(benchmark::State& state)
{
    Job job(state, QStringLiteral("computo"));
    job.Put(QStringLiteral(".c6d"), SampleLineFileBytes());
    job.Put(QStringLiteral(".c6t"), QByteArray("riepilogo\r\n"));
    job.Put(QStringLiteral(".L6t"), QByteArray("VersBuoLav_6.0_2003\r\n"));
    job.Put(QStringLiteral(".cop"), QByteArray("copertina"));
    for (const char* extension : {".e7p", ".k7y", ".d7s"})
        job.Put(QLatin1String(extension), QByteArray(512, '\0'));
    LineDocument doc(true);
    doc.path = job.Base();
    LoadDocumentLines(doc, false);
    int copy = 0;
    job.Watch();
    long listingsOfCleanUp = 0;
    for (auto _ : state) {
        const QString target = job.File(QStringLiteral("copia%1").arg(++copy));
        const QString kept = doc.path;
        if (!SaveDocumentUnderNewName(doc, target, kept, false))
            state.SkipWithError("not saved");
        state.PauseTiming();
        const long before = WatchedListings;
        doc.path = kept;
        const QDir folder = QFileInfo(target).dir();
        const QString stem = QFileInfo(target).fileName();
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (name.startsWith(stem))
                QFile::remove(folder.filePath(name));
        listingsOfCleanUp += WatchedListings - before;
        state.ResumeTiming();
    }
    WatchedListings -= listingsOfCleanUp;
    job.Report(state);
    FreeLineList(doc.lines.Head, doc.lines.Tail);
}
BENCHMARK(BM_BillSavedUnderANewName)->Apply(AddCases);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(argc, argv);
}
