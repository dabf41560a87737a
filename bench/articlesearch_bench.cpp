// A word search over the index and a phrase search over the descriptions of a generated list of
// 50,000 articles, each next to a plain scan of the same description bytes (the .d7s file read
// and searched with memmem). The counter "ratio" is the time of the search over that scan.
#include "core/texthelpers.h"
#include "pricelist/articledescriptions.h"
#include "pricelist/articleindex.h"
#include "pricelist/articlesearch.h"
#include "pricelist/pricelistfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>

namespace {

constexpr int ArticleCount = 50000;

const char* const Words[] = {"scavo", "muratura",  "intonaco", "massetto", "laterizio", "cemento",
                             "ferro", "tubazione", "pozzetto", "malta",    "sabbia",    "ghiaia"};

// Each article: a one-piece short description and a full one of four pieces in two lines; one
// article in 500 holds the phrase searched.
struct GeneratedList
{
    QTemporaryDir dir;
    QString base;
    GeneratedList()
    {
        SetProgramFolder(dir.path() + QLatin1Char('/'));
        base = dir.filePath(QStringLiteral("Generato"));
        QByteArray d7s(TDescriptionPiece::Size, '\0');
        QByteArray e7p(TArticleRecord::Size, '\0');
        QByteArray k7y(ArticleIndexRecordOffsets::Size, '\0');
        int pieces = 1;
        auto addPiece = [&](const QString& text, bool lineEnd, int kind, bool last) {
            TDescriptionPiece piece;
            piece.Next = last ? NoValue : pieces + 1;
            piece.LineEnd = lineEnd;
            piece.Kind = kind;
            piece.Text = text;
            d7s += DescriptionPieceBytes(piece);
            return pieces++;
        };
        for (int n = 1; n <= ArticleCount; ++n) {
            TArticleRecord article;
            article.ItemNumber = n;
            article.ItemCode = QStringLiteral("%1.%2").arg(n / 100, 3, 10, QLatin1Char('0')).arg(n % 100);
            article.Unit = QStringLiteral("mq");
            const QString a = QString::fromLatin1(Words[n % 12]);
            const QString b = QString::fromLatin1(Words[(n / 12) % 12]);
            const QString shortText = (a + QLatin1Char(' ') + b + QStringLiteral(" voce %1 ").arg(n)).left(42);
            article.ShortDescHead = addPiece(shortText, true, 1, true);
            const QString line1 = (QStringLiteral("Fornitura e posa in opera di ") + a + QStringLiteral(" e ") + b +
                                   QStringLiteral(" per opere edili, compreso ogni onere"))
                                      .leftJustified(82, QLatin1Char(' '))
                                      .left(82);
            const QString line2 = n % 500 == 0
                                      ? QStringLiteral("e la posa di tubazione corrugata a doppia parete ")
                                      : QStringLiteral("e magistero per dare il lavoro finito a regola d'arte ");
            article.FullDescHead = addPiece(line1.left(41), false, 0, false);
            addPiece(line1.mid(41, 41), true, 0, false);
            addPiece(line2.left(41), false, 0, false);
            addPiece(line2.mid(41), true, 0, true);
            e7p += ArticleRecordBytes(article);
            TArticleIndexNode node;
            node.ItemNumber = n;
            node.ArticleRecNo = n;
            node.ItemCode = article.ItemCode;
            node.Unit = article.Unit;
            node.DescriptionStart = UpperCaseAscii(shortText);
            k7y += IndexRecordBytes(node);
        }
        for (const auto& [extension, bytes] :
             {std::pair{"d7s", &d7s}, std::pair{"e7p", &e7p}, std::pair{"k7y", &k7y}}) {
            QFile file(base + QLatin1Char('.') + QLatin1String(extension));
            file.open(QIODevice::WriteOnly);
            file.write(*bytes);
        }
        OpenPriceList(base, ActivePriceListSlot);
    }
};

GeneratedList& List()
{
    static GeneratedList list;
    return list;
}

template <typename Work> double Seconds(Work work, int rounds)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

// The plain scan: every description byte read from the file and searched for the text.
int PlainScan(const char* text)
{
    QFile file(List().base + QStringLiteral(".d7s"));
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    int hits = 0;
    const size_t length = std::strlen(text);
    for (qsizetype at = TDescriptionPiece::Size; at + TDescriptionPiece::Size <= bytes.size();
         at += TDescriptionPiece::Size) {
        const char* piece = bytes.constData() + at + 7;
        hits += memmem(piece, uint8_t(bytes[at + 6]), text, length) != nullptr;
    }
    return hits;
}

template <typename Search> void RunAgainstScan(benchmark::State& state, const char* scanned, Search search)
{
    List();
    const double baseline = Seconds([&] { benchmark::DoNotOptimize(PlainScan(scanned)); }, 5);
    double total = 0;
    int64_t runs = 0;
    int found = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        found = search();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    state.counters["found"] = found;
    state.counters["baseline_ms"] = baseline * 1000;
    state.counters["ratio"] = runs && baseline > 0 ? total / runs / baseline : 0;
}

void BM_WordSearch(benchmark::State& state)
{
    RunAgainstScan(state, "muratura", [] {
        return RunWordSearch(ActivePriceListSlot,
                             {SearchField::Description, SearchRelation::Contains, SearchWordMode::And, false,
                              QStringLiteral("MURATURA LATERIZIO")},
                             true);
    });
}
BENCHMARK(BM_WordSearch)->Unit(benchmark::kMillisecond);

void BM_PhraseSearch(benchmark::State& state)
{
    RunAgainstScan(state, "tubazione corrugata", [] {
        return ScanPhrases(QStringLiteral("tubazione  corrugata"), QString(), true, PhraseKind::Full,
                           ActivePriceListSlot);
    });
}
BENCHMARK(BM_PhraseSearch)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
