// Converting a version-6 price list of 50,000 articles into this version's files, and copying the
// same list as a version-7 list. The counter "articles/s" is how many index records a second.
#include "core/texthelpers.h"
#include "platform/binaryio.h"
#include "pricelist/articledescriptions.h"
#include "pricelist/oldpricelists.h"
#include "pricelist/pricelistfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int ArticleCount = 50000;

// Builds, in a temporary folder, a list named Listino of 50,000 articles in v6/ and an empty v8/
// destination for the conversions. It also points the program folder at the temporary folder.
struct OldList
{
    QTemporaryDir dir;
    QString source;
    QString destination;
    OldList()
    {
        SetProgramFolder(dir.path() + QLatin1Char('/'));
        source = dir.filePath(QStringLiteral("v6/"));
        destination = dir.filePath(QStringLiteral("v8/"));
        QDir().mkpath(source);
        QDir().mkpath(destination);
        // Each file starts with one zero-filled record, so the entry for article n lands at record
        // position n.
        QByteArray k6y(TArticleIndexRecord6::Size, '\0');
        QByteArray e6p(TArticleRecord::Size, '\0');
        QByteArray d6s(TDescriptionPiece::Size, '\0');
        for (int n = 1; n <= ArticleCount; ++n) {
            // For example, n = 1234 gives "012.34", while n = 5 gives "000.5" because the part
            // after the dot is not padded.
            const QString code = QStringLiteral("%1.%2").arg(n / 100, 3, 10, QLatin1Char('0')).arg(n % 100);
            const QString text = QStringLiteral("Muratura in laterizio voce %1").arg(n);
            QByteArray index(TArticleIndexRecord6::Size, '\0');
            PutInt32(index, ArticleIndexRecord6Offsets::ItemNumber, n);
            // Index entry n points to record 50001 − n, and the record written there holds item
            // number n. For example, entry 1 reaches record 50000. Lookups therefore run backwards
            // through the article file.
            PutInt32(index, ArticleIndexRecord6Offsets::ArticleRecNo, ArticleCount + 1 - n);
            PutShortString(index, ArticleIndexRecord6Offsets::ItemCode, ArticleIndexRecord6Offsets::ItemCodeChars,
                           code);
            PutShortString(index, ArticleIndexRecord6Offsets::DescriptionStart,
                           ArticleIndexRecord6Offsets::DescriptionStartChars, text);
            k6y += index;
            TArticleRecord article;
            article.ItemNumber = ArticleCount + 1 - n;
            article.Unit = QStringLiteral("mq");
            article.Prices = {n * 1.5, 0, 0};
            // ShortDescHead n names the n-th description piece, which is the n-th one appended to
            // d6s.
            article.ShortDescHead = n;
            e6p += ArticleRecordBytes(article);
            TDescriptionPiece piece;
            piece.LineEnd = 1;
            piece.Kind = 1;
            piece.Text = text;
            d6s += DescriptionPieceBytes(piece);
        }
        // The version-7 copy moves files of the same sizes (its index bytes are not read).
        for (const auto& [extension, bytes] :
             {std::pair{"k6y", &k6y}, std::pair{"e6p", &e6p}, std::pair{"d6s", &d6s}, std::pair{"k7y", &k6y},
              std::pair{"e7p", &e6p}, std::pair{"d7s", &d6s}}) {
            QFile file(source + QStringLiteral("Listino.") + QLatin1String(extension));
            file.open(QIODevice::WriteOnly);
            file.write(*bytes);
        }
    }
};

OldList& List()
{
    // Static, so the list is built once for the whole run and shared by both cases. Every round
    // writes into the same destination.
    static OldList list;
    return list;
}

void BM_ConvertVersion6List(benchmark::State& state)
{
    OldList& list = List();
    for (auto _ : state) {
        const bool converted = ConvertPriceList6(list.source, list.destination, QStringLiteral("Listino"));
        benchmark::DoNotOptimize(converted);
        if (!converted)
            state.SkipWithError("conversion failed");
    }
    // kIsRate divides the total by the elapsed time, giving articles per second over all
    // iterations.
    state.counters["articles/s"] =
        benchmark::Counter(double(ArticleCount) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConvertVersion6List)->Unit(benchmark::kMillisecond);

void BM_CopyVersion7List(benchmark::State& state)
{
    OldList& list = List();
    for (auto _ : state) {
        const bool copied = CopyPriceList7(list.source, list.destination, QStringLiteral("Listino"));
        benchmark::DoNotOptimize(copied);
        if (!copied)
            state.SkipWithError("copy failed");
    }
}
BENCHMARK(BM_CopyVersion7List)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
