#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "pricelist/articleindex.h"
#include "pricelist/articlepicker.h"
#include "pricelistfixture.h"

#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ArticlePickerTest : public PriceListTest
{
protected:
    // A row of the picker chosen by hand: pressed, then Enter.
    static void ChooseRowByHand(StringGrid* grid, int row)
    {
        PressByHand(grid->viewport(), grid->viewport()->mapFrom(grid, grid->CellRect(2, row).center()));
        QTest::keyClick(grid, Qt::Key_Return);
    }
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

// Another routine may load the index while the picker is open: the index's nodes are filled again,
// the first row's with another article. A row still stands for the article it shows, with the
// selection the grid shows; with another list in the slot the grid shows that list and a press on
// a row of the old one is dropped.
TEST_F(ArticlePickerTest, AnIndexLoadedUnderThePickerLeavesRowsOnTheirArticles)
{
    PriceListBaseName[1] = programFolder.FilePath("Altro");
    AddPricedArticle(1, 7, "B.07", 10, 20, 1, "Intonaco");
    FreeArticleIndex(1);
    PriceListBaseName[1] = programFolder.FilePath("Prezzi");
    AddPricedArticle(1, 1, "A.01", 10, 20, 1, "Scavo di sbancamento");
    AddPricedArticle(1, 2, "A.02", 11, 21, 2, "Rinterro");
    AddPricedArticle(1, 3, "A.03", 12, 22, 3, "Muratura");
    OpenPriceList(PriceListBaseName[1], 1);
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* picker = static_cast<TFormSelezMan*>(dialog);
        picker->CheckBox4->setChecked(false); // more than one article
        picker->ToggleRow(3, false);
        ReloadIndexReversed(1);
        picker->ToggleRow(1, false);
        EXPECT_EQ(picker->StringGrid2->Cells(2, 1), "A.01");
        EXPECT_EQ(picker->StringGrid2->Cells(0, 1), "#####");
        picker->ButtonOK->click();
    });
    EXPECT_TRUE(PickArticles(false, 1));
    QStringList selected;
    for (TArticleIndexNode* node = FirstSelectedNode(ArticleIndex[1].Head); node; node = NextSelectedNode(node))
        selected << node->ItemCode;
    EXPECT_EQ(selected, (QStringList{"A.03", "A.01"}));

    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* picker = static_cast<TFormSelezMan*>(dialog);
        picker->CheckBox4->setChecked(false);
        OpenPriceList(programFolder.FilePath("Altro"), 1);
        picker->ToggleRow(2, false);
        EXPECT_EQ(picker->RowsShown(), 1);
        EXPECT_EQ(picker->StringGrid2->Cells(2, 1), "B.07");
        EXPECT_EQ(CountSelectedNodes(ArticleIndex[1].Head), 0);
        picker->ButtonAnnulla->click();
    });
    EXPECT_FALSE(PickArticles(false, 1));
}

// The picker's list loaded into its slot again under a name whose files are hard links of its own
// files is the same list: the rows stay on their articles, with the selection the hand made.
TEST_F(ArticlePickerTest, TheListLoadedUnderAHardLinkedNameKeepsTheRowsAndTheirSelection)
{
    AddPricedArticle(1, 1, "A.01", 10, 20, 1, "Scavo di sbancamento");
    AddPricedArticle(1, 2, "A.02", 11, 21, 2, "Rinterro");
    AddPricedArticle(1, 3, "A.03", 12, 22, 3, "Muratura");
    ASSERT_TRUE(HardLinkListFiles(programFolder.FilePath("Prezzi"), programFolder.FilePath("Copia")));
    OpenPriceList(programFolder.FilePath("Prezzi"), 1);
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* picker = static_cast<TFormSelezMan*>(dialog);
        if (picker->CheckBox4->isChecked())
            PressByHand(picker->CheckBox4); // more than one article
        ASSERT_FALSE(picker->CheckBox4->isChecked());
        ChooseRowByHand(picker->StringGrid2, 3);
        OpenPriceList(programFolder.FilePath("Copia"), 1);
        ChooseRowByHand(picker->StringGrid2, 1);
        EXPECT_EQ(picker->StringGrid2->Cells(2, 1), "A.01");
        EXPECT_EQ(picker->StringGrid2->Cells(0, 1), "#####");
        EXPECT_EQ(picker->StringGrid2->Cells(0, 3), "#####");
        PressByHand(picker->ButtonOK);
    });
    EXPECT_TRUE(PickArticles(false, 1));
    QStringList selected;
    for (TArticleIndexNode* node = FirstSelectedNode(ArticleIndex[1].Head); node; node = NextSelectedNode(node))
        selected << node->ItemCode;
    EXPECT_EQ(selected, (QStringList{"A.01", "A.03"}));
}

} // namespace
