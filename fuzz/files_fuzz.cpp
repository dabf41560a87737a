// libFuzzer target for the files a user receives beside a measurement book or a price list: the
// first byte chooses the reader, the rest is the file. Any bytes must read without a crash, a
// hang, a leak or a sanitizer report, and no table may grow past the lines that fill it.
//   'w' a work order's text, 'f' a fortnightly list, 'j' a price list's journal.
#include "core/globaldata.h"
#include "economy/fortnightlist.h"
#include "economy/fortnightlistgrid.h"
#include "economy/workorder.h"
#include "platform/dialoghook.h"
#include "platform/textfile.h"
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

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static int argc = 1;
    static char name[] = "files_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    DialogHook::SetScripted(true);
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
    default:
        break;
    }
    DialogHook::Reset();
    return 0;
}
