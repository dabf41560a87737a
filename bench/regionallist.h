#pragma once
// Price lists shaped as regional lists are: full descriptions from a few words to 15,000
// characters (median about 330), each stored as a chain of pieces mostly in a row. The texts are
// the same in every benchmark that uses them, as files of a list or as the articles of a bill.
#include "pricelist/articledescriptions.h"
#include "pricelist/pricelistfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int RegionalArticleCount = 50000;

// The length of every article's full description, drawn once.
inline const std::vector<int>& RegionalDescriptionLengths()
{
    static const std::vector<int> lengths = [] {
        std::mt19937 random(15768);
        std::lognormal_distribution<double> length(5.8, 1.1);
        std::vector<int> values(RegionalArticleCount + 1, 0);
        for (int number = 1; number <= RegionalArticleCount; ++number)
            values[size_t(number)] = int(std::clamp(length(random), 20.0, 15000.0));
        return values;
    }();
    return lengths;
}

// The full description of article `number` (1..RegionalArticleCount).
inline QString RegionalDescription(int number)
{
    const int target = RegionalDescriptionLengths()[size_t(std::clamp(number, 1, RegionalArticleCount))];
    QString full;
    while (full.size() < target)
        full += QStringLiteral("Fornitura e posa in opera di conglomerato cementizio %1, ").arg(full.size());
    full.truncate(target);
    return full;
}

// The pieces a text is stored in, each with its line-end flag (the last ends the line).
inline std::vector<std::pair<QString, bool>> RegionalPieces(const QString& text)
{
    std::vector<std::pair<QString, bool>> pieces;
    for (qsizetype at = 0; at < text.size(); at += DescriptionCutChars)
        pieces.emplace_back(text.mid(at, DescriptionCutChars), at + DescriptionCutChars >= text.size());
    return pieces;
}

inline QString RegionalCode(int number)
{
    return QStringLiteral("%1.%2.%3")
        .arg(number % 17, 2, 10, QLatin1Char('0'))
        .arg(number % 23, 2, 10, QLatin1Char('0'))
        .arg(number, 5, 10, QLatin1Char('0'));
}

// The list on disk: 50,000 articles, short description the first 60 characters of the full one.
// Given the numbers of some articles and a name, the list holds only those, in that order: a
// document's own list of the articles it took from the regional one. A later `edition` than 0
// gives every article another price and description, as an older or newer list than the regional
// one has them.
struct RegionalList
{
    QTemporaryDir dir;
    QString base;
    qint64 characters = 0;

    explicit RegionalList(const QString& name = QStringLiteral("Regionale"), std::vector<int> numbers = {},
                          int edition = 0)
    {
        if (numbers.empty())
            for (int number = 1; number <= RegionalArticleCount; ++number)
                numbers.push_back(number);
        base = dir.filePath(name);
        QByteArray d7s(TDescriptionPiece::Size, '\0');
        QByteArray e7p(TArticleRecord::Size, '\0');
        QByteArray k7y(ArticleIndexRecordOffsets::Size, '\0');
        int pieceCount = 1;
        auto writeChain = [&](const QString& text, int kind) {
            const int first = pieceCount;
            for (const auto& [pieceText, lineEnd] : RegionalPieces(text)) {
                TDescriptionPiece piece;
                piece.Kind = uint8_t(kind);
                piece.Text = pieceText;
                piece.LineEnd = lineEnd;
                piece.Next = lineEnd ? NoValue : pieceCount + 1;
                d7s += DescriptionPieceBytes(piece);
                ++pieceCount;
            }
            return first;
        };
        int record = 0;
        for (const int number : numbers) {
            ++record;
            TArticleRecord article;
            article.ItemNumber = number;
            article.ItemCode = RegionalCode(number);
            article.Unit = QStringLiteral("m²");
            article.Prices = {number * 0.25 + edition, 0, 0};
            const QString full = edition ? QStringLiteral("(Ed. %1) ").arg(edition) + RegionalDescription(number)
                                         : RegionalDescription(number);
            characters += full.size();
            article.ShortDescHead = writeChain(full.left(60), 1);
            article.FullDescHead = writeChain(full, 0);
            e7p += ArticleRecordBytes(article);
            TArticleIndexNode node;
            node.ItemNumber = number;
            node.ArticleRecNo = record;
            node.ItemCode = article.ItemCode;
            node.Unit = article.Unit;
            node.Prices = article.Prices;
            node.DescriptionStart = full.left(IndexDescriptionChars).toUpper();
            k7y += IndexRecordBytes(node);
        }
        for (const char* extension : {"d7s", "e7p", "k7y"}) {
            QFile file(Path(extension));
            if (file.open(QIODevice::WriteOnly))
                file.write(extension[0] == 'd' ? d7s : extension[0] == 'e' ? e7p : k7y);
        }
    }
    QString Path(const char* extension) const { return base + QLatin1Char('.') + QLatin1String(extension); }
};

} // namespace
