#pragma once
#include <QByteArray>
#include <QString>

#include <cstdint>

// The price lists of the two previous versions, brought into this version's store: the
// version-6 index converted, the version-7 files copied as they are.

// One record of a version-6 price-list index (.k6y); record 0 is the header.
struct TArticleIndexRecord6
{
    static constexpr int Size = 150;
    int32_t ItemNumber = 0;
    int32_t ArticleRecNo = 0;
    QString ItemCode;         // string[24]
    QString DescriptionStart; // string[100]
    uint8_t WorksBody = 0;
    uint8_t Category = 0;
    uint8_t SubCategory = 0;
};
namespace ArticleIndexRecord6Offsets {
constexpr int ItemNumber = 0, ArticleRecNo = 4, ItemCode = 8, DescriptionStart = 33, WorksBody = 134, Category = 135,
              SubCategory = 136;
constexpr int ItemCodeChars = 24, DescriptionStartChars = 100;
} // namespace ArticleIndexRecord6Offsets
static_assert(ArticleIndexRecord6Offsets::ItemCode + 1 + ArticleIndexRecord6Offsets::ItemCodeChars ==
              ArticleIndexRecord6Offsets::DescriptionStart);
static_assert(ArticleIndexRecord6Offsets::DescriptionStart + 1 + ArticleIndexRecord6Offsets::DescriptionStartChars ==
              ArticleIndexRecord6Offsets::WorksBody);

TArticleIndexRecord6 ArticleIndexRecord6FromBytes(const QByteArray& record);

// Converts the version-6 index into a version-7 index beside the copied articles. Both inputs
// are opened first; the list's files are then saved as one change, so a failure or a kill leaves
// the destination's old list or the whole new one.
// An error is reported with the list's name. False for a missing index (no message) or a
// failure.
bool ConvertPriceList6(const QString& sourceFolder, const QString& destinationFolder, const QString& name);
// Copies the version-7 files of one price list, under their own names, as one change.
bool CopyPriceList7(const QString& sourceFolder, const QString& destinationFolder, const QString& name);

// The one of the two that fits the list's version (6 or 7).
bool ImportPriceListOfVersion(int version, const QString& sourceFolder, const QString& destinationFolder,
                              const QString& name);
