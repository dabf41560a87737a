#pragma once
// A generated price list of 50,000 articles (see GeneratedArticleCount) on disk, opened in the active slot, for the
// benchmarks that search it or look articles up in it.
#include "core/texthelpers.h"
#include "pricelist/articledescriptions.h"
#include "pricelist/articleindex.h"
#include "pricelist/pricelistfiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// 50,000 articles, or as many as VEMO_BENCH_ARTICLES says, to see how a change grows with the list.
inline int GeneratedArticleCount()
{
    const char* wanted = std::getenv("VEMO_BENCH_ARTICLES");
    const int count = wanted ? std::atoi(wanted) : 0;
    return count > 0 ? count : 50000;
}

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
        const int articleCount = GeneratedArticleCount();
        for (int n = 1; n <= articleCount; ++n) {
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
            // As the program makes it: the short description's line ends with a blank.
            node.DescriptionStart = UpperCaseAscii(shortText + QLatin1Char(' '));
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

} // namespace
