// Importing a regional price list of 20,000 rows (semicolon CSV with quoted fields, long
// descriptions with accents, some spanning two lines, decimal commas) into a new list, next to a
// baseline that only reads the same file and splits it into articles and fields. Counters:
// rows per second and the peak memory each run added to the process; "ratio" of
// BM_ImportRatio is the import's time over the baseline's in the same run.
#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "pricelist/articleimport.h"
#include "pricelist/pricelistfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <fstream>
#include <random>
#include <string>

namespace {

// Each generated row becomes one article, and rows_per_s credits this many rows to every iteration
// whatever the import reports.
constexpr int RowCount = 20000;

// These are UTF-8 literals with accents, apostrophes and a non-ASCII symbol, so decoding and field
// splitting meet multi-byte text.
const char* const Words[] = {"scavo", "sbancamento", "calcestruzzo", "classe",    "resistenza", "compreso", "l'onere",
                             "per",   "casseforme",  "armatura",     "getto",     "vibratura",  "è",        "già",
                             "più",   "perché",      "qualità",      "città",     "fornitura",  "posa",     "in",
                             "opera", "di",          "materiale",    "conforme",  "alle",       "norme",    "UNI",
                             "EN",    "spessore",    "mm",           "larghezza", "altezza",    "fino",     "a",
                             "m",     "ponteggi",    "esclusi",      "finito",    "regola",     "d'arte",   "Ø 16"};

// The caller's engine advances with every call, so the sequence of descriptions depends only on
// its seed. Each text is "Voce" followed by 30 to 140 space-separated words.
QString Description(std::mt19937& random)
{
    std::uniform_int_distribution<int> length(30, 140);
    std::uniform_int_distribution<int> word(0, int(std::size(Words)) - 1);
    QString text = QStringLiteral("Voce");
    const int words = length(random);
    for (int i = 0; i < words; ++i)
        text += QLatin1Char(' ') + QString::fromUtf8(Words[word(random)]);
    return text;
}

// The temporary folder and everything written into it are removed when the object is destroyed.
struct GeneratedSource
{
    QTemporaryDir dir;
    QString path;
    GeneratedSource()
    {
        // The program folder is pointed at the temporary folder, with a trailing slash.
        SetProgramFolder(dir.path() + QLatin1Char('/'));
        path = dir.filePath(QStringLiteral("regione.csv"));
        // The fixed seed writes the same file on every run, so figures from different runs
        // compare.
        std::mt19937 random(31);
        QString text = QStringLiteral("Codice;Descrizione;U.M.;Prezzo;Manodopera;Categoria\r\n");
        const char* units[] = {"mc", "mq", "m", "kg", "cad", "h", "t", "corpo"};
        for (int row = 1; row <= RowCount; ++row) {
            QString description = Description(random);
            // One description in ten holds the delimiter; one in twenty a line break.
            if (row % 10 == 0)
                description += QStringLiteral("; compresi gli oneri");
            // Row 20, for example, gets both the delimiter and a CRLF inside its quoted
            // description. Splitting the text on CRLF cuts that article across two lines.
            if (row % 20 == 0)
                description.insert(description.size() / 2, QStringLiteral("\r\n"));
            // Example: row 1234 gives code "02.02.234", price "1234,34", unit "m" (1234 % 8 = 2),
            // labour 44 and category 34.
            text += QStringLiteral("\"%1.%2.%3\";\"%4\";%5;\"%6,%7\";%8;%9\r\n")
                        .arg(row / 1000 + 1, 2, 10, QLatin1Char('0'))
                        .arg(row / 100 % 10, 2, 10, QLatin1Char('0'))
                        .arg(row % 1000, 3, 10, QLatin1Char('0'))
                        .arg(description)
                        .arg(QString::fromLatin1(units[row % 8]))
                        .arg(row % 5000)
                        .arg(row % 100, 2, 10, QLatin1Char('0'))
                        .arg(row % 70)
                        .arg(row % 150);
        }
        QFile file(path);
        // The whole text is written as UTF-8 in one call.
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }
};

// The file is generated on the first call and then shared by all three benchmarks.
GeneratedSource& Source()
{
    static GeneratedSource source;
    return source;
}

// Every benchmark reads through the same layout. Calling this before ResetPeak keeps the file's
// generation out of each run's peak.
ImportLayout Layout()
{
    ImportLayout l;
    l.SourceFile = Source().path;
    l.RadioGroup4 = 3;
    l.CheckBox_csv = true;
    l.CheckBox[18] = true;
    l.CheckBox[27] = true;
    l.SpinEdit[27] = 1;
    l.CheckBox[22] = true;
    l.SpinEdit[18] = 6;
    l.RadioGroup1 = 1;
    return l;
}

// Returns the number after the first line that starts with `field`. For "VmRSS:   123456 kB", stol
// skips the spaces, stops at " kB" and returns 123456. It returns 0 if no line matches.
long StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    return 0;
}

// Resets the peak of the process to its present size, so that the next peak is this run's.
long ResetPeak()
{
    // Writing 5 to clear_refs lowers VmHWM to the present resident size. The returned VmRSS is the
    // base that peak_MB subtracts.
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusKilobytes("VmRSS:");
}

void Report(benchmark::State& state, long startKb)
{
    // kIsRate divides by elapsed seconds, giving RowCount times iterations per second.
    state.counters["rows_per_s"] =
        benchmark::Counter(double(RowCount) * double(state.iterations()), benchmark::Counter::kIsRate);
    // Example: a VmHWM of 180000 kB over a start of 120000 kB reports 58.6 MB.
    state.counters["peak_MB"] = double(StatusKilobytes("VmHWM:") - startKb) / 1024.0;
}

void BM_ReadAndSplitOnly(benchmark::State& state)
{
    const ImportLayout layout = Layout();
    const long start = ResetPeak();
    long fields = 0;
    for (auto _ : state) {
        QFile file(layout.SourceFile);
        file.open(QIODevice::ReadOnly);
        const QStringList lines = DecodeImportText(file.readAll()).split(QStringLiteral("\r\n"));
        const QStringList articles = SplitArticleTexts(lines, layout, NoValue);
        for (const QString& article : articles)
            for (int n = 1; n <= 6; ++n)
                fields += ExtractField(article, n, QStringLiteral(";"), true, 0).size();
        benchmark::DoNotOptimize(fields);
    }
    Report(state, start);
}
BENCHMARK(BM_ReadAndSplitOnly)->Unit(benchmark::kMillisecond);

void BM_ImportIntoNewList(benchmark::State& state)
{
    const ImportLayout layout = Layout();
    DialogHook::SetScripted(true);
    const long start = ResetPeak();
    int articles = 0;
    for (auto _ : state) {
        // Emptying the slot's index, removing its three files and clearing messages make each
        // import start on a new list. That setup is left out of the time.
        state.PauseTiming();
        FreeArticleIndex(ActivePriceListSlot);
        PriceListBaseName[ActivePriceListSlot] = Source().dir.filePath(QStringLiteral("Nuovo"));
        for (const char* ext : {"e7p", "d7s", "k7y"})
            QFile::remove(PriceListFileName(QString::fromLatin1(ext), ActivePriceListSlot));
        DialogHook::ClearMessages();
        state.ResumeTiming();
        // A fresh table is built inside the timed part on every iteration.
        UnitConversionTable table;
        articles = ImportArticles(layout, table, ActivePriceListSlot).Articles;
    }
    Report(state, start);
    // This is the article count of the last iteration only.
    state.counters["articles"] = articles;
}
BENCHMARK(BM_ImportIntoNewList)->Unit(benchmark::kMillisecond);

double SecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The import over reading and splitting the same rows, both timed in this run (best of three
// each, so a busy machine weighs on both alike). The goal is a ratio of 20 or less.
void BM_ImportRatio(benchmark::State& state)
{
    const ImportLayout layout = Layout();
    DialogHook::SetScripted(true);
    double import = 0;
    double split = 0;
    for (auto _ : state) {
        import = split = 1e9;
        for (int round = 0; round < 3; ++round) {
            split = std::min(split, SecondsOf([&] {
                QFile file(layout.SourceFile);
                file.open(QIODevice::ReadOnly);
                const QStringList lines = DecodeImportText(file.readAll()).split(QStringLiteral("\r\n"));
                long fields = 0;
                for (const QString& article : SplitArticleTexts(lines, layout, NoValue))
                    for (int n = 1; n <= 6; ++n)
                        fields += ExtractField(article, n, QStringLiteral(";"), true, 0).size();
                benchmark::DoNotOptimize(fields);
            }));
            // This reset between the two timed blocks sits outside SecondsOf, so neither figure
            // includes it.
            FreeArticleIndex(ActivePriceListSlot);
            PriceListBaseName[ActivePriceListSlot] = Source().dir.filePath(QStringLiteral("Rapporto"));
            for (const char* ext : {"e7p", "d7s", "k7y"})
                QFile::remove(PriceListFileName(QString::fromLatin1(ext), ActivePriceListSlot));
            DialogHook::ClearMessages();
            import = std::min(import, SecondsOf([&] {
                UnitConversionTable table;
                benchmark::DoNotOptimize(ImportArticles(layout, table, ActivePriceListSlot).Articles);
            }));
        }
    }
    state.counters["import_ms"] = import * 1000;
    state.counters["split_ms"] = split * 1000;
    // Example: an import of 0.8 s over a split of 0.05 s gives 16. A zero split gives 0 instead of
    // dividing.
    state.counters["ratio"] = split > 0 ? import / split : 0;
}
// With one iteration, the counters hold the best of the three rounds. The framework's own time
// covers all six timings together.
BENCHMARK(BM_ImportRatio)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
