// Opening a price list of 50,000 articles, looking up the articles of a 10,000-line document
// by number and by code, and reading descriptions. Opening a list and reading it whole are timed
// next to a plain decoder of the same files; the counter "ratio" is the processor time of the work
// over the decoder's. A look-up and a description read report their own time ("per_lookup_us",
// "per_read_us"), beside one read of the file they use.
#include "core/texthelpers.h"
#include "platform/binaryio.h"
#include "pricelist/articledescriptions.h"
#include "pricelist/articleindex.h"
#include "pricelist/pricelistfiles.h"
#include "regionallist.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int ArticleCount = 50000;

// Processor seconds of the process: on a shared machine the wall clock measures the neighbours too.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}
constexpr int DocumentLines = 10000;
constexpr int DescriptionReads = 10000;

// A list written straight through the record serializers: each article with a one-piece short
// description and a three-piece full one.
struct GeneratedList
{
    QTemporaryDir dir;
    QString base;
    std::vector<int> lineNumbers; // the articles a document of 10,000 lines names

    GeneratedList()
    {
        SetProgramFolder(dir.path() + QLatin1Char('/'));
        base = dir.filePath(QStringLiteral("Generato"));
        QByteArray d7s(TDescriptionPiece::Size, '\0');
        QByteArray e7p(TArticleRecord::Size, '\0');
        QByteArray k7y(ArticleIndexRecordOffsets::Size, '\0');
        int pieceCount = 1;
        for (int number = 1; number <= ArticleCount; ++number) {
            TArticleRecord article;
            article.ItemNumber = number;
            article.ItemCode = RegionalCode(number);
            article.Unit = QStringLiteral("mc");
            article.Prices = {number * 0.25, 0, 0};
            article.ShortDescHead = pieceCount;
            TDescriptionPiece piece;
            piece.Next = NoValue;
            piece.Kind = 1;
            piece.LineEnd = 1;
            piece.Text = QStringLiteral("Articolo %1 ").arg(number);
            d7s += DescriptionPieceBytes(piece);
            ++pieceCount;
            article.FullDescHead = pieceCount;
            for (int i = 0; i < 3; ++i) {
                piece.Kind = 0;
                piece.LineEnd = i == 2;
                piece.Next = i == 2 ? NoValue : pieceCount + 1;
                piece.Text = QStringLiteral("Scavo di sbancamento in terreno %1-%2 ").arg(number).arg(i).left(41);
                d7s += DescriptionPieceBytes(piece);
                ++pieceCount;
            }
            e7p += ArticleRecordBytes(article);
            TArticleIndexNode node;
            node.ItemNumber = number;
            node.ArticleRecNo = number;
            node.ItemCode = article.ItemCode;
            node.Unit = article.Unit;
            node.Prices = article.Prices;
            node.DescriptionStart = QStringLiteral("ARTICOLO %1").arg(number);
            k7y += IndexRecordBytes(node);
        }
        Write(QStringLiteral("d7s"), d7s);
        Write(QStringLiteral("e7p"), e7p);
        Write(QStringLiteral("k7y"), k7y);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> pick(1, ArticleCount);
        for (int i = 0; i < DocumentLines; ++i)
            lineNumbers.push_back(pick(random));
    }
    void Write(const QString& extension, const QByteArray& bytes) const
    {
        QFile file(base + QLatin1Char('.') + extension);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    QString Path(const char* extension) const { return base + QLatin1Char('.') + QLatin1String(extension); }
};

GeneratedList& List()
{
    static GeneratedList list;
    return list;
}

// Average seconds of reading whole files from disk, the floor any opening must pay.
double BaselineSeconds(const std::vector<QString>& paths)
{
    constexpr int rounds = 20;
    for (const QString& path : paths) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            benchmark::DoNotOptimize(file.readAll());
    }
    const auto start = CpuSeconds();
    for (int i = 0; i < rounds; ++i)
        for (const QString& path : paths) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                benchmark::DoNotOptimize(file.readAll());
        }
    return (CpuSeconds() - start) / rounds;
}

void ReportRatio(benchmark::State& state, double workSeconds, double baselineSeconds)
{
    state.counters["baseline_ms"] = baselineSeconds * 1000;
    state.counters["ratio"] = baselineSeconds > 0 ? workSeconds / baselineSeconds : 0;
}

void BM_ReadIndexBytes(benchmark::State& state)
{
    const QString path = List().Path("k7y");
    for (auto _ : state) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            benchmark::DoNotOptimize(file.readAll());
    }
}
BENCHMARK(BM_ReadIndexBytes)->Unit(benchmark::kMillisecond);

// The plain decoders every ratio is taken against, written apart from the program's readers:
// each file mapped once, every record decoded where it lies, each text turned from Windows-1252
// into UTF-16 through a table of its own, straight into the text's reserved buffer.
struct PlainTable
{
    char16_t c[256];
    PlainTable()
    {
        static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
        for (int b = 0; b < 256; ++b)
            c[b] = b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b);
    }
};
const PlainTable plainTable;

// Appends `size` bytes of text to `out`.
void AppendPlainText(QString& out, const uchar* bytes, int size)
{
    const qsizetype at = out.size();
    out.resize(at + size);
    char16_t* to = reinterpret_cast<char16_t*>(out.data()) + at;
    for (int i = 0; i < size; ++i)
        to[i] = plainTable.c[bytes[i]];
}

// The length-prefixed text of a field, the length clamped to the field.
QString PlainText(const uchar* record, int offset, int size)
{
    QString text;
    const int length = std::min<int>(record[offset], size);
    text.reserve(length);
    AppendPlainText(text, record + offset + 1, length);
    return text;
}

struct MappedFile
{
    QFile file;
    const uchar* data = nullptr;
    qint64 size = 0;
    explicit MappedFile(const QString& path) : file(path)
    {
        if (file.open(QIODevice::ReadOnly) && (size = file.size()) > 0)
            data = file.map(0, size);
        if (!data)
            size = 0;
    }
};

struct PlainIndexNode
{
    qint32 itemNumber = 0, articleRecNo = 0;
    QString code, unit, description;
    double prices[3] = {0, 0, 0};
    uint8_t body = 0, category = 0, subCategory = 0;
};

void DecodeIndexRecord(const uchar* r, PlainIndexNode& node)
{
    namespace I = ArticleIndexRecordOffsets;
    node.itemNumber = qFromLittleEndian<qint32>(r + I::ItemNumber);
    node.articleRecNo = qFromLittleEndian<qint32>(r + I::ArticleRecNo);
    node.code = PlainText(r, I::ItemCode, ArticleRecordOffsets::ItemCodeChars);
    node.body = r[I::WorksBody];
    node.category = r[I::Category];
    node.subCategory = r[I::SubCategory];
    node.unit = PlainText(r, I::Unit, ArticleRecordOffsets::UnitChars);
    for (int i = 0; i < 3; ++i)
        node.prices[i] = qFromLittleEndian<double>(r + I::Prices + 8 * i);
    node.description = PlainText(r, I::DescriptionStart, I::DescriptionStartChars);
}

size_t DecodeIndexFile(const QString& path)
{
    namespace I = ArticleIndexRecordOffsets;
    const MappedFile k7y(path);
    const qint64 records = k7y.size / I::Size;
    std::vector<PlainIndexNode> nodes;
    nodes.reserve(size_t(std::max<qint64>(records, 1)));
    for (qint64 n = 1; n < records; ++n) {
        const uchar* r = k7y.data + n * I::Size;
        if (qFromLittleEndian<qint32>(r + I::ArticleRecNo) <= 0)
            continue;
        DecodeIndexRecord(r, nodes.emplace_back());
    }
    return nodes.size();
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Opening the list, each run beside a run of the plain decoder of its index, so that both meet the
// same state of the heap; the ratio is of the medians (goal: 1.5 or less). `before` runs untimed
// ahead of each opening.
template <typename Before> void OpenAgainstDecoder(benchmark::State& state, const QString& base, Before before)
{
    const QString index = base + QStringLiteral(".k7y");
    std::vector<double> opens, decodes;
    for (auto _ : state) {
        auto start = CpuSeconds();
        benchmark::DoNotOptimize(DecodeIndexFile(index));
        decodes.push_back(CpuSeconds() - start);
        state.PauseTiming();
        before();
        state.ResumeTiming();
        start = CpuSeconds();
        OpenPriceList(base, ActivePriceListSlot);
        opens.push_back(CpuSeconds() - start);
    }
    state.counters["open_ms"] = Median(opens) * 1000;
    ReportRatio(state, Median(opens), Median(decodes));
    state.counters["articles"] = CountNodes(ArticleIndex[ActivePriceListSlot].Head);
}

// Opening with no spare nodes to fill: before each opening the slot is freed and the spare nodes'
// memory given back, so every node is allocated anew. Not a first opening: earlier runs in this
// process have warmed the heap and the file cache.
void BM_OpenPriceListNewNodes(benchmark::State& state)
{
    OpenAgainstDecoder(state, List().base, [] {
        FreeArticleIndex(ActivePriceListSlot);
        ReleaseArticleIndexStorage();
    });
}
BENCHMARK(BM_OpenPriceListNewNodes)->Unit(benchmark::kMillisecond);

// Opening into spare nodes: the slot was closed (its nodes kept for the next load) and other work
// ran since, the decoder's.
void BM_OpenPriceListSpareNodes(benchmark::State& state)
{
    OpenAgainstDecoder(state, List().base, [] { FreeArticleIndex(ActivePriceListSlot); });
}
BENCHMARK(BM_OpenPriceListSpareNodes)->Unit(benchmark::kMillisecond);

// The list opened again while the slot still holds it, as a tool that opens its list again does.
void BM_OpenPriceListOverItself(benchmark::State& state)
{
    OpenAgainstDecoder(state, List().base, [] {});
}
BENCHMARK(BM_OpenPriceListOverItself)->Unit(benchmark::kMillisecond);

// The time of one look-up of a document line, the lookup tables built anew for every 10,000 (the
// cost of building them is counted, spread over the look-ups); one read of the index file is shown
// beside it ("file_read_ms").
template <typename Work> void MeasureLookups(benchmark::State& state, int lookups, Work work)
{
    OpenPriceList(List().base, ActivePriceListSlot);
    const double fileRead = BaselineSeconds({List().Path("k7y")});
    double total = 0;
    int64_t runs = 0;
    int found = 0;
    for (auto _ : state) {
        const auto start = CpuSeconds();
        InvalidateArticleLookup(ActivePriceListSlot);
        found = work();
        total += CpuSeconds() - start;
        ++runs;
    }
    state.counters["per_lookup_us"] = runs ? total / double(runs) / lookups * 1e6 : 0;
    state.counters["file_read_ms"] = fileRead * 1000;
    state.counters["found"] = found;
}

void BM_LookupByNumber(benchmark::State& state)
{
    MeasureLookups(state, DocumentLines, [] {
        int found = 0;
        for (int number : List().lineNumbers)
            found += FindArticle(QString(), number, FindByNumber, ActivePriceListSlot);
        return found;
    });
}
BENCHMARK(BM_LookupByNumber)->Unit(benchmark::kMillisecond);

void BM_LookupByCode(benchmark::State& state)
{
    std::vector<QString> codes;
    for (int number : List().lineNumbers)
        codes.push_back(RegionalCode(number).toLower());
    MeasureLookups(state, DocumentLines, [&] {
        int found = 0;
        for (const QString& code : codes)
            found += FindArticle(code, 0, FindByCode, ActivePriceListSlot);
        return found;
    });
}
BENCHMARK(BM_LookupByCode)->Unit(benchmark::kMillisecond);

void BM_LookupByBoth(benchmark::State& state)
{
    std::vector<QString> codes;
    for (int number : List().lineNumbers)
        codes.push_back(RegionalCode(number));
    MeasureLookups(state, DocumentLines, [&] {
        int found = 0;
        for (size_t i = 0; i < codes.size(); ++i)
            found += FindArticle(codes[i], List().lineNumbers[i], FindByBoth, ActivePriceListSlot);
        return found;
    });
}
BENCHMARK(BM_LookupByBoth)->Unit(benchmark::kMillisecond);

// The time of loading one article with both descriptions from the open files, over 10,000 of them;
// one read of the two files is shown beside it.
void BM_ReadDescriptions(benchmark::State& state)
{
    PriceListBaseName[ActivePriceListSlot] = List().base;
    const double fileRead = BaselineSeconds({List().Path("e7p"), List().Path("d7s")});
    int64_t characters = 0;
    double total = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const auto start = CpuSeconds();
        if (!OpenArticleFiles(ActivePriceListSlot))
            return;
        characters = 0;
        for (int i = 0; i < DescriptionReads; ++i) {
            LoadArticle(List().lineNumbers[i]);
            characters += DescriptionLength(CurrentArticle.FullHead) + DescriptionLength(CurrentArticle.ShortHead);
        }
        CloseArticleFiles();
        total += CpuSeconds() - start;
        ++runs;
    }
    state.counters["per_read_us"] = runs ? total / double(runs) / DescriptionReads * 1e6 : 0;
    state.counters["file_read_ms"] = fileRead * 1000;
    state.counters["characters"] = static_cast<double>(characters);
}
BENCHMARK(BM_ReadDescriptions)->Unit(benchmark::kMillisecond);

using RealisticList = RegionalList;

RealisticList& Regional()
{
    static RealisticList list;
    return list;
}

struct PlainArticle
{
    qint32 shortHead = 0, fullHead = 0, itemNumber = 0, category = 0;
    QString unit, code;
    double prices[3] = {0, 0, 0};
    float labour = 0, safety = 0;
    uint8_t lumpSum = 0, notPrinted = 0;
};

// The plain decoder of a whole list: the three files mapped, every index and article record
// decoded and every description gathered into one text by following its chain in memory.
template <class List> qint64 DecodeWholeFiles(const List& list)
{
    namespace A = ArticleRecordOffsets;
    namespace D = DescriptionPieceOffsets;
    const MappedFile k7y(list.Path("k7y"));
    const MappedFile e7p(list.Path("e7p"));
    const MappedFile d7s(list.Path("d7s"));
    const qint64 pieces = d7s.size / TDescriptionPiece::Size;
    const qint64 articles = e7p.size / TArticleRecord::Size;
    qint64 characters = 0;
    QString text;
    text.reserve(16384);
    auto chain = [&](qint64 rec) {
        text.resize(0);
        for (qint64 links = 0; rec > 0 && rec < pieces && links < pieces; ++links) {
            const uchar* piece = d7s.data + rec * TDescriptionPiece::Size;
            AppendPlainText(text, piece + D::Text + 1, std::min<int>(piece[D::Text], D::TextChars));
            rec = qFromLittleEndian<qint32>(piece + D::Next);
        }
        return text.size();
    };
    PlainIndexNode node;
    PlainArticle article;
    for (qint64 n = 1; n < k7y.size / ArticleIndexRecordOffsets::Size; ++n) {
        DecodeIndexRecord(k7y.data + n * ArticleIndexRecordOffsets::Size, node);
        if (node.articleRecNo <= 0 || node.articleRecNo >= articles)
            continue;
        const uchar* r = e7p.data + qint64(node.articleRecNo) * TArticleRecord::Size;
        article.shortHead = qFromLittleEndian<qint32>(r + A::ShortDescHead);
        article.fullHead = qFromLittleEndian<qint32>(r + A::FullDescHead);
        article.unit = PlainText(r, A::Unit, A::UnitChars);
        article.itemNumber = qFromLittleEndian<qint32>(r + A::ItemNumber);
        article.code = PlainText(r, A::ItemCode, A::ItemCodeChars);
        for (int i = 0; i < 3; ++i)
            article.prices[i] = qFromLittleEndian<double>(r + A::Prices + 8 * i);
        article.category = qFromLittleEndian<qint32>(r + A::CategoryCode);
        article.labour = qFromLittleEndian<float>(r + A::LabourPercent);
        article.safety = qFromLittleEndian<float>(r + A::SafetyPercent);
        article.lumpSum = r[A::LumpSum];
        article.notPrinted = r[A::NotPrinted];
        benchmark::DoNotOptimize(article);
        benchmark::DoNotOptimize(chain(article.shortHead));
        characters += chain(article.fullHead);
    }
    return characters;
}

// Opening a list and reading every article with both descriptions, against the plain decoder
// (goal: a ratio of 1.5 or less).
template <class List> void ReadWholeList(benchmark::State& state, List& list, const char* name)
{
    SetProgramFolder(list.dir.path() + QLatin1Char('/'));
    qint64 characters = 0;
    const auto readAll = [&] {
        OpenPriceList(list.base, ActivePriceListSlot);
        if (!OpenArticleFiles(ActivePriceListSlot))
            return false;
        characters = 0;
        for (const TArticleIndexNode* node = ArticleIndex[ActivePriceListSlot].Head; node; node = node->Next) {
            LoadArticle(node->ArticleRecNo);
            characters += DescriptionLength(CurrentArticle.FullHead);
        }
        CloseArticleFiles();
        return true;
    };
    // Both run once untimed first, and that warm-up is shown apart: its cost is mostly the allocator's
    // and the first touches of memory (the list may have just been generated), not reading.
    auto start = CpuSeconds();
    qint64 decoded = DecodeWholeFiles(list);
    const double firstBaseline = CpuSeconds() - start;
    start = CpuSeconds();
    if (!readAll()) {
        state.SkipWithError("the list could not be opened");
        return;
    }
    const double firstRead = CpuSeconds() - start;
    constexpr int baselineRounds = 3;
    start = CpuSeconds();
    for (int i = 0; i < baselineRounds; ++i)
        decoded = DecodeWholeFiles(list);
    const double baseline = (CpuSeconds() - start) / baselineRounds;
    double total = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        start = CpuSeconds();
        readAll();
        total += (CpuSeconds() - start);
        ++runs;
    }
    const double seconds = runs ? total / double(runs) : 0;
    ReportRatio(state, seconds, baseline);
    state.counters["characters"] = double(characters);
    state.counters["warmup_ratio"] = firstBaseline > 0 ? firstRead / firstBaseline : 0;
    std::printf("%s of %d articles: opened and read %.0f ms, plain decoder %.0f ms, ratio %.2f (goal <= 1.5); "
                "untimed warm-up runs %.0f and %.0f ms\n",
                name, ArticleCount, seconds * 1000, baseline * 1000, baseline > 0 ? seconds / baseline : 0,
                firstRead * 1000, firstBaseline * 1000);
    benchmark::DoNotOptimize(decoded);
}

void BM_ReadWholeList(benchmark::State& state)
{
    ReadWholeList(state, Regional(), "Regional list");
}
BENCHMARK(BM_ReadWholeList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadWholeGeneratedList(benchmark::State& state)
{
    ReadWholeList(state, List(), "Generated list");
}
BENCHMARK(BM_ReadWholeGeneratedList)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opening the regional list while the slot holds the generated one (opened again, untimed, before
// each run), against the plain decoder of its index (goal: 1.5 or less).
void BM_OpenRegionalOverGeneratedList(benchmark::State& state)
{
    RealisticList& list = Regional();
    SetProgramFolder(list.dir.path() + QLatin1Char('/'));
    OpenAgainstDecoder(state, list.base, [] { OpenPriceList(List().base, ActivePriceListSlot); });
}
BENCHMARK(BM_OpenRegionalOverGeneratedList)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
