// libFuzzer target for the files a user receives beside a measurement book or a price list: the
// first byte chooses the reader, the rest is the file. Any bytes must read without a crash, a
// hang, a leak or a sanitizer report, and no table may grow past the lines that fill it.
//   'w' a work order's text, 'f' a fortnightly list, 'j' a price list's journal, 'l' an import
//   layout run over a small source.
#include "core/globaldata.h"
#include "core/texthelpers.h"
#include "economy/fortnightlist.h"
#include "economy/fortnightlistgrid.h"
#include "economy/workorder.h"
#include "platform/dialoghook.h"
#include "platform/textfile.h"
#include "pricelist/articleimport.h"
#include "pricelist/pricelistfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir* Folder()
{
    static QTemporaryDir folder;
    return &folder;
}

void Check(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "%s\n", what);
        abort();
    }
}

void ReadWorkOrder(const QStringList& lines)
{
    WorkOrder order;
    ParseWorkOrder(order, lines);
    // An empty order has tables of its own size; each line can add a row or a column.
    static const WorkOrder empty = [] {
        WorkOrder none;
        ParseWorkOrder(none, QStringList());
        return none;
    }();
    const auto within = [&](const GridData& table, const GridData& base) {
        return table.RowCount() <= base.RowCount() + lines.size() && table.ColCount() <= base.ColCount() + lines.size();
    };
    Check(within(order.Materials, empty.Materials) && within(order.Workers, empty.Workers) &&
              within(order.Labour[0], empty.Labour[0]),
          "a work order's table grew past its lines");
    const WorkOrderCounts counts = ParseWorkOrderCounts(lines);
    Check(counts.MaterialRows <= lines.size() && counts.WorkerRows <= lines.size(),
          "a work order's counts went past its lines");
}

void ReadFortnightList(const QStringList& lines)
{
    FortnightList list;
    ParseFortnightListLines(lines, list, true);
    FortnightListView view;
    BuildFortnightListGrid(view, list, {1, 2024, true}, false);
    // An empty list has rows of its own; each line of a day can add a few.
    static const int emptyRows = [] {
        FortnightListView empty;
        BuildFortnightListGrid(empty, FortnightList(), {1, 2024, true}, false);
        return empty.Table.RowCount();
    }();
    Check(view.Table.RowCount() <= emptyRows + 3 * lines.size(), "the fortnightly list grew past its lines");
}

// A list of two articles with the journal received beside it; opening it replays or refuses it.
void ReplayJournal(const QByteArray& journal)
{
    const QString base = Folder()->filePath(QStringLiteral("Prezzi"));
    static QByteArray articles;
    static QByteArray index;
    if (articles.isEmpty()) {
        articles = QByteArray(3 * TArticleRecord::Size, '\0');
        index = QByteArray(3 * ArticleIndexRecordOffsets::Size, '\0');
    }
    for (const auto& [ext, bytes] : {std::pair{"e7p", &articles}, std::pair{"k7y", &index}}) {
        QFile file(base + QLatin1Char('.') + QLatin1String(ext));
        Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(*bytes) == bytes->size(),
              "the list cannot be written");
    }
    QFile file(base + QStringLiteral(".j7p"));
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(journal) == journal.size(),
          "the journal cannot be written");
    file.close();
    PriceListBaseName[1] = base;
    LoadPriceListIndex(1);
    FreeArticleIndex(1);
    for (const char* ext : {"e7p", "k7y"})
        Check(QFileInfo(base + QLatin1Char('.') + QLatin1String(ext)).size() <= 4 * 253,
              "the journal grew the list's files");
}

// A layout received with a tariff, run as an import of three rows into a list of its own: any
// positions, counts and defaults it names must end the run quickly (the fuzzer's time limit
// catches a loop) and leave the list no larger than three articles.
void RunImportLayout(const QByteArray& bytes)
{
    const QString layoutPath = Folder()->filePath(QStringLiteral("Formato.fpi"));
    QFile file(layoutPath);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
          "the layout cannot be written");
    file.close();
    ImportLayout layout;
    bool badNumber = false;
    if (!LoadImportLayoutFile(layoutPath, layout, badNumber))
        return;
    const QString source = Folder()->filePath(QStringLiteral("Tariffa.csv"));
    QFile csv(source);
    const QByteArray rows = "\"A.1\";\"Posa dell'armatura\";\"m\";\"12,50\";\"30\"\r\n"
                            "A.2;Scavo;mc;8,00;25\r\n"
                            "A.3;\"Calcestruzzo\r\nRck 40\";mc;110,00;20\r\n";
    Check(csv.open(QIODevice::WriteOnly | QIODevice::Truncate) && csv.write(rows) == rows.size(),
          "the source cannot be written");
    csv.close();
    layout.SourceFile = source;
    layout.RadioGroup1 = 1; // the run that writes: the mode is the window's, not the file's
    const QString base = Folder()->filePath(QStringLiteral("Importato"));
    for (const char* ext : {"e7p", "k7y", "d7s", "j7p"})
        QFile::remove(base + QLatin1Char('.') + QLatin1String(ext));
    PriceListBaseName[1] = base;
    UnitConversionTable table;
    ImportArticles(layout, table, 1);
    FreeArticleIndex(1);
    // Four lines of source make four articles at the most, after the header record.
    Check(QFileInfo(base + QStringLiteral(".k7y")).size() <= 5 * ArticleIndexRecordOffsets::Size,
          "the import wrote more articles than its source has lines");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static int argc = 1;
    static char name[] = "files_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    DialogHook::SetScripted(true);
    // The import writes its error list beside the program: keep it in the fuzzer's own folder.
    SetProgramFolder(Folder()->path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    switch (data[0]) {
    case 'w':
        ReadWorkOrder(SplitTextLines(input));
        break;
    case 'f':
        ReadFortnightList(SplitTextLines(input));
        break;
    case 'j':
        ReplayJournal(input);
        break;
    case 'l':
        RunImportLayout(input);
        break;
    default:
        break;
    }
    DialogHook::Reset();
    return 0;
}
