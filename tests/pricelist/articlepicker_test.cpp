#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "pricelist/articleindex.h"
#include "pricelist/articlepicker.h"
#include "pricelistfixture.h"

#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class ArticlePickerTest : public PriceListTest
{
};

// The columns of a cell's inner part where something other than its background is drawn.
int InkWidth(const QImage& image, const QRect& cell)
{
    const QRect inner = cell.adjusted(2, 2, -2, -2);
    const QRgb background = image.pixel(inner.topLeft());
    int first = -1, last = -1;
    for (int x = inner.left(); x <= inner.right(); ++x)
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            if (qAbs(qGray(image.pixel(x, y)) - qGray(background)) > 60) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

// A chosen article's row keeps its mark in the grid, and shows it as a small check mark rather
// than a run of hashes, which reads as a number too wide for its column.
TEST_F(ArticlePickerTest, ASelectedRowShowsACheckMark)
{
    AddPricedArticle(1, 1, "A.01", 10, 20, 1, "Scavo di sbancamento");
    AddPricedArticle(1, 2, "A.02", 11, 21, 2, "Rinterro");
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* picker = static_cast<TFormSelezMan*>(dialog);
        StringGrid* grid = picker->StringGrid2;
        picker->CheckBox4->setChecked(false); // more than one article
        picker->ToggleRow(1, false);
        EXPECT_EQ(grid->Cells(0, 1), "#####");
        EXPECT_EQ(grid->Cells(0, 2), "");
        grid->SetCurrentCell(2, 3);
        QImage image(grid->size(), QImage::Format_RGB32);
        grid->render(&image);
        const QRect selected = grid->CellRect(0, 1);
        const int ink = InkWidth(image, selected);
        EXPECT_GT(ink, 0);
        EXPECT_LT(ink, 14) << "of a column " << selected.width() << " wide";
        EXPECT_EQ(InkWidth(image, grid->CellRect(0, 2)), 0);
        picker->ButtonOK->click();
    });
    EXPECT_TRUE(PickArticles(false, 1));
}

} // namespace
