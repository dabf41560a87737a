// libFuzzer target for the files a user receives beside a measurement book or a price list: the
// first byte chooses the reader, the rest is the file. Any bytes must read without a crash, a
// hang, a leak or a sanitizer report, and no table may grow past the lines that fill it.
//   'w' a work order's text, 'f' a fortnightly list, 'j' a price list's journal, 'l' an import
//   layout run over a small source, 'c' a works schedule (.CrP) with its totals, 'a' the schedule's
//   row hand-over file (AppCrono.tmp), 'd' a chart copy (.das) read as one and as several series,
//   'g' a Gantt copy (.dac), 's' a site's monthly sheet, 'k' a cost-code file, 'b' a site's year
//   balances, 'p' a price list's index, article and description files read whole.
#include "core/globaldata.h"
#include "core/texthelpers.h"
#include "economy/fortnightlist.h"
#include "economy/fortnightlistgrid.h"
#include "economy/workorder.h"
#include "platform/dialoghook.h"
#include "platform/textfile.h"
#include "pricelist/articledescriptions.h"
#include "pricelist/articleimport.h"
#include "pricelist/articleindex.h"
#include "pricelist/pricelistfiles.h"
#include "sitecosts/chartdata.h"
#include "sitecosts/schedulefile.h"
#include "sitecosts/sitedata.h"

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

// A price list received whole: two length bytes each give the sizes of the index and the article
// file, the rest is the description file. Every article of the index is read, then a chain from
// every record; no piece may hold more than a piece's characters nor a chain more pieces than the
// file has records.
void ReadPriceList(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return;
    const auto length = [&](int at) { return (uchar(bytes[at]) | uchar(bytes[at + 1]) << 8); };
    const QByteArray k7y = bytes.mid(4, length(0));
    const QByteArray e7p = bytes.mid(4 + k7y.size(), length(2));
    const QByteArray d7s = bytes.mid(4 + k7y.size() + e7p.size());
    const QString base = Folder()->filePath(QStringLiteral("Ricevuto"));
    for (const auto& [ext, content] : {std::pair{"k7y", &k7y}, std::pair{"e7p", &e7p}, std::pair{"d7s", &d7s}}) {
        QFile file(base + QLatin1Char('.') + QLatin1String(ext));
        Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(*content) == content->size(),
              "the list cannot be written");
    }
    QFile::remove(base + QStringLiteral(".j7p"));
    const int pieces = int(d7s.size() / TDescriptionPiece::Size);
    const auto within = [&](const TDescriptionPieceNode* head) {
        int count = 0;
        for (const TDescriptionPieceNode* node = head; node; node = node->Next, ++count)
            Check(node->Text.size() <= DescriptionPieceChars, "a piece read longer than a piece");
        Check(count <= pieces, "a chain read more pieces than the file has");
    };
    PriceListBaseName[1] = base;
    LoadPriceListIndex(1);
    Check(CountNodes(ArticleIndex[1].Head) <= int(k7y.size() / ArticleIndexRecordOffsets::Size),
          "the index gave more nodes than records");
    if (OpenArticleFilesForLookup(1)) {
        for (const TArticleIndexNode* node = ArticleIndex[1].Head; node; node = node->Next) {
            LoadArticle(node->ArticleRecNo);
            within(CurrentArticle.ShortHead);
            within(CurrentArticle.FullHead);
        }
        for (int first = -1; first <= pieces + 1; ++first) {
            TDescriptionPieceNode* head = nullptr;
            TDescriptionPieceNode* tail = nullptr;
            ReadDescriptionChain(head, tail, first);
            within(head);
            FreeDescriptionChain(head);
        }
        CloseArticleFiles();
    }
    FreeArticleIndex(1);
    ResetCurrentArticle(false);
}

QString WriteInput(const QString& name, const QByteArray& bytes)
{
    const QString path = Folder()->filePath(name);
    QFile file(path);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
          "the input cannot be written");
    return path;
}

// A schedule received from elsewhere: loaded, totalled and written back. Its tables get at most
// the rows its lines fill plus the empty rows the reader adds.
void ReadSchedule(const QByteArray& bytes)
{
    const QString path = WriteInput(QStringLiteral("Lavori.CrP"), bytes);
    const qsizetype lines = SplitTextLines(bytes).size();
    ScheduleDocument doc;
    bool failed = false;
    if (!ScheduleLoadFile(doc, path, failed))
        return;
    Check(doc.Phases.RowCount() <= FirstPhaseRow + lines + 60 && doc.Links.RowCount() <= 1 + lines + 30 &&
              doc.Holidays.RowCount() <= 1 + lines + 30 && doc.Weather.RowCount() == 12,
          "a schedule's table grew past its lines");
    ScheduleTotals(doc);
    // Written back, each line read gives at most a row of a table (17, 4 or 3 lines) or a note.
    Check(ScheduleFileLines(doc).size() <= 52 + 12 + 4 * 31 + 1 + lines * (17 + 4 + 3 + 1),
          "a schedule wrote past its lines");
}

void PasteScheduleRows(const QByteArray& bytes)
{
    const QString path = WriteInput(ScheduleHandOverFileName, bytes);
    ScheduleDocument doc;
    const int rows = doc.Phases.RowCount();
    PastePhasesFromHandOver(doc.Phases, FirstPhaseRow, path);
    Check(doc.Phases.RowCount() == rows && doc.Phases.ColCount() == SchedulePhaseColumns,
          "pasted rows grew the phase table");
}

void ReadChartCopies(const QByteArray& bytes, bool gantt)
{
    const QString path = WriteInput(gantt ? QStringLiteral("Copia.dac") : QStringLiteral("Copia.das"), bytes);
    const qsizetype lines = SplitTextLines(bytes).size();
    if (gantt) {
        const GanttChartData data = ReadGanttData(path);
        Check(data.Bars.size() <= lines && data.Links.size() <= lines, "a Gantt copy gave more bars than lines");
        for (const GanttLink& link : data.Links)
            Check(link.From >= 0 && link.From < data.Bars.size() && link.To >= 0 && link.To < data.Bars.size(),
                  "a Gantt link names no bar");
        return;
    }
    const ChartFileContent content = ReadChartData(path);
    Check(content.Points.size() <= lines, "a chart copy gave more points than lines");
    for (int perSeries : {0, 3}) {
        MultiChartState state;
        state.Clear();
        MultiChartReadData(state, path, true, perSeries);
        MultiChartReadData(state, path, false, perSeries);
    }
}

void ReadSiteFiles(const QByteArray& bytes, char kind)
{
    const qsizetype lines = SplitTextLines(bytes).size();
    if (kind == 's') {
        Postings postings;
        const SiteFileRead read = ReadMonthlySheet(WriteInput(QStringLiteral("Scheda.csm"), bytes), postings);
        Check(qsizetype(postings.size()) <= lines && read.Count <= lines,
              "a monthly sheet gave more postings than lines");
    } else if (kind == 'k') {
        CostCodes codes;
        const SiteFileRead read = ReadCostCodes(WriteInput(QStringLiteral("Codici.dat"), bytes), codes);
        Check(qsizetype(codes.size()) <= lines && read.Count <= lines, "a code file gave more codes than lines");
    } else {
        const QString site = Folder()->filePath(QStringLiteral("Cantiere"));
        WriteInput(QFileInfo(BalancesFileName(site, 2024)).fileName(), bytes);
        SiteBalances balances;
        ReadSiteBalances(site, 2024, balances);
    }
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
    case 'c':
        ReadSchedule(input);
        break;
    case 'a':
        PasteScheduleRows(input);
        break;
    case 'd':
    case 'g':
        ReadChartCopies(input, data[0] == 'g');
        break;
    case 'p':
        ReadPriceList(input);
        break;
    case 's':
    case 'k':
    case 'b':
        ReadSiteFiles(input, char(data[0]));
        break;
    default:
        break;
    }
    DialogHook::Reset();
    return 0;
}
