// "Salva con Nome" of a measurement book that has kept a fortnightly list of works in economy for
// every half month of many years: its lines, works data, staff list and every list go to a new
// name in the book's own folder as one change. The time must grow with the lists, not with their
// square: the complexity fit below shows it (500, 1,000 and 2,000 lists).
#include "benchmain.h"
#include "samplelines.h"

#include "core/texthelpers.h"
#include "documents/bookeditor.h"
#include "documents/documentstate.h"
#include "documents/linefiles.h"
#include "documents/measurementlines.h"
#include "platform/dialoghook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A book of a few lines beside its works data, staff list and `lists` fortnightly lists, two a
// month from January 1990 on.
void WriteBook(const QString& base, int lists)
{
    Write(base + QStringLiteral(".L6d"), SampleLineFileBytes());
    Write(base + QStringLiteral(".L6t"), QByteArray("dati generali\r\n"));
    Write(base + QStringLiteral(".TbP"), QByteArray("A.01\r\nOperaio\r\n"));
    for (int i = 0; i < lists; ++i) {
        const int month = (i / 2) % 12 + 1;
        const int year = 1990 + i / 24;
        Write(base + QStringLiteral("%1%2%3.L6e").arg(i % 2).arg(month, 2, 10, QLatin1Char('0')).arg(year),
              QByteArray("lista quindicinale\r\n"));
    }
}

void BM_BookSavedUnderANewName(benchmark::State& state)
{
    DialogHook::SetScripted(true);
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("lavoro"));
    WriteBook(book, int(state.range(0)));
    int copy = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LineDocument doc(false);
        doc.path = book;
        LoadDocumentLines(doc, false);
        const QString target = dir.filePath(QStringLiteral("copia%1").arg(++copy));
        state.ResumeTiming();
        const bool saved = SaveDocumentUnderNewName(doc, target, QString(), false);
        state.PauseTiming();
        if (!saved)
            state.SkipWithError("not saved");
        FreeLineList(doc.lines.Head, doc.lines.Tail);
        // The copy goes, so that every round finds the folder as the first did.
        const QString stem = QFileInfo(target).fileName();
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            if (name.startsWith(stem))
                QFile::remove(dir.filePath(name));
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BookSavedUnderANewName)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Complexity(benchmark::oN);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(argc, argv);
}
