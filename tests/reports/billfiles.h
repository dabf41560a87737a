#pragma once
// Bills on disk for the report windows' tests: a bill file with its own price list beside it,
// and a cover model.
#include "attachments/covermodel.h"
#include "core/settings.h"
#include "documents/linefiles.h"
#include "documents/measurementlines.h"
#include "pricelist/articledescriptions.h"
#include "pricelist/articleindex.h"
#include "pricelist/pricelistfiles.h"

#include <QString>
#include <gtest/gtest.h>
#include <vector>

struct ArticleSpec
{
    int number;
    QString code;
    QString unit;
    double price;
    QString description;
};

struct BillLineSpec
{
    int order;
    int number;
    QString code;
    double quantity;
    double price;
    uint32_t category = 0;
};

// The document's own price list, named by the bill's path without extension.
inline void WriteBillPriceList(const QString& base, const std::vector<ArticleSpec>& articles)
{
    const QString saved = PriceListBaseName[0];
    ClosePriceListFiles();
    FreeArticleIndex(0);
    PriceListBaseName[0] = base;
    ASSERT_TRUE(OpenPriceListFiles(0));
    for (const ArticleSpec& a : articles) {
        ResetCurrentArticle(false);
        CurrentArticle.ItemNumber = a.number;
        CurrentArticle.ItemCode = a.code;
        CurrentArticle.Unit = a.unit;
        CurrentArticle.Prices = {a.price, 0, 0};
        AppendDescriptionText(CurrentArticle.FullHead, CurrentArticle.FullTail, a.description);
        AppendDescriptionText(CurrentArticle.ShortHead, CurrentArticle.ShortTail, a.description);
        TArticleIndexNode* node = nullptr;
        ASSERT_TRUE(SaveCurrentArticle(node, 0));
    }
    ClosePriceListFiles();
    FreeArticleIndex(0);
    ResetCurrentArticle(false);
    PriceListBaseName[0] = saved;
}

// The bill file base + ".c6d" naming its own list; amounts and quantities with two decimals.
inline void WriteBillFile(const QString& base, const std::vector<BillLineSpec>& lines)
{
    MeasurementLineList list;
    for (const BillLineSpec& spec : lines) {
        MeasurementLine* line = AppendLine(list.Head, list.Tail);
        line->OrderNumber = spec.order;
        line->ItemNumber = spec.number;
        line->ItemCode = spec.code;
        line->Quantity = spec.quantity;
        line->Parts = spec.quantity;
        line->UnitPrice = spec.price;
        line->CategoryCode = spec.category;
    }
    EXPECT_TRUE(WriteLineFile(base + QStringLiteral(".c6d"), list.Head, 0, 24, 12, 10, false, base));
    FreeLineList(list.Head, list.Tail);
}

// A4 cover model "Modello" with a frame, a free text, the document's title and, when given, a
// picture file of the folder, made the default of every document.
inline void WriteCoverModel(const QString& folder, const QString& text, const QString& picture = QString())
{
    ResetCoverModel();
    CoverModel.SheetWidth = 210;
    CoverModel.SheetHeight = 297;
    CoverModel.ConstantTexts[0] = text;
    RecParDoc2& constant = *CoverModel.Item(1001);
    constant.Cart1 = QStringLiteral("Arial");
    constant.Size1 = 24;
    constant.Lung1 = 180;
    constant.x1 = 15;
    constant.y1 = 80;
    RecParDoc2& title = *CoverModel.Item(101);
    title.Cart1 = QStringLiteral("Arial");
    title.Size1 = 16;
    title.Lung1 = 180;
    title.x1 = 15;
    title.y1 = 120;
    CoverModel.Shapes[0] = {3, 0, 0, 3, 10, 200, 10, 287};
    if (!picture.isEmpty())
        CoverModel.Images[0] = {true, picture, 60, 150, 20, 60, true, true};
    ASSERT_TRUE(SaveCoverModel(folder + QStringLiteral("Modello.pcp")));
    ResetCoverModel();
    DefaultCoverModels.fill(QStringLiteral("Modello"));
}
