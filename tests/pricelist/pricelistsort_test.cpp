#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "pricelist/pricelistsort.h"
#include "pricelistfixture.h"
#include "support/dialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

class PriceListSortTest : public PriceListTest
{
protected:
    void TearDown() override
    {
        SetAtomicSaveFailureAfterBytes(-1);
        PriceListTest::TearDown();
    }
    // "number code" of every node in index order.
    static QStringList Order(int slot = 1)
    {
        QStringList items;
        for (const TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next)
            items << QString::number(node->ItemNumber) + " " + node->ItemCode;
        return items;
    }
    // The same read back from the files: the index as reloaded, and each article's own record.
    QStringList OrderOnDisk()
    {
        OpenPriceList(PriceListBaseName[1], 1);
        QStringList items;
        for (TArticleIndexNode* node = ArticleIndex[1].Head; node; node = node->Next) {
            CurrentArticleNode[1] = node;
            LoadCurrentArticle(1);
            EXPECT_EQ(CurrentArticle.ItemNumber, node->ItemNumber);
            EXPECT_EQ(CurrentArticle.ItemCode, node->ItemCode);
            items << QString::number(node->ItemNumber) + " " + node->ItemCode;
        }
        return items;
    }
    void AddArticles(const QList<std::pair<int, QString>>& articles)
    {
        for (const auto& [number, code] : articles)
            AddArticle(1, number, code, {}, {code + " descrizione"});
    }
};

TEST_F(PriceListSortTest, SortsByEachKeyStablyAndRewritesTheIndex)
{
    struct Case
    {
        PriceListSortKey key;
        bool alignRight;
        QStringList expected;
    };
    const Case cases[] = {
        {SortByItemNumber, false, {"10 9", "10 a", "20 10", "30 B", "40 A1"}},
        // 8-bit order: digits, then capitals, then small letters; a prefix first.
        {SortByItemCode, false, {"20 10", "10 9", "40 A1", "30 B", "10 a"}},
        // Numeric codes by value and before codes that begin with a letter.
        {SortByItemCode, true, {"10 9", "20 10", "40 A1", "30 B", "10 a"}},
        // Description starts are kept upper-cased: "A DESCRIZIONE" comes before "A1 DESCRIZIONE".
        {SortByDescription, false, {"20 10", "10 9", "10 a", "40 A1", "30 B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::number(c.key).toStdString() + (c.alignRight ? " right" : ""));
        FreeArticleIndex(1);
        QFile::remove(PriceListFileName("k7y", 1));
        QFile::remove(PriceListFileName("e7p", 1));
        QFile::remove(PriceListFileName("d7s", 1));
        // Two articles numbered 10: "9" before "a" must stay that way under the number key.
        AddArticles({{30, "B"}, {10, "9"}, {20, "10"}, {10, "a"}, {40, "A1"}});
        SelectAllArticles(true, 1);
        SortIndexNodes(1, c.key, c.alignRight);
        EXPECT_EQ(Order(), c.expected);
        ASSERT_TRUE(RewriteAndReloadIndex(1));
        EXPECT_EQ(CountSelectedNodes(ArticleIndex[1].Head), 0);
        EXPECT_EQ(OrderOnDisk(), c.expected);
    }
}

TEST_F(PriceListSortTest, EqualKeysKeepTheirOrderInALongList)
{
    // Keys with many ties in a list long enough for any sort to show instability.
    for (int i = 0; i < 300; ++i)
        AddArticle(1, (i * 7) % 5, QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')));
    SortIndexNodes(1, SortByItemNumber, false);
    int lastNumber = -1;
    QString lastCode;
    for (const TArticleIndexNode* node = ArticleIndex[1].Head; node; node = node->Next) {
        ASSERT_GE(node->ItemNumber, lastNumber);
        if (node->ItemNumber == lastNumber) {
            ASSERT_LT(lastCode, node->ItemCode);
        }
        lastNumber = node->ItemNumber;
        lastCode = node->ItemCode;
    }
}

TEST_F(PriceListSortTest, RenumbersInIndexOrderBelowTheLimit)
{
    struct Case
    {
        RenumberRequest request;
        QStringList expectedFirstLast; // the first and the last article
    };
    const Case cases[] = {
        {{1, 1, true, false}, {"1 Z10", "10 Z01"}},
        // 10 articles in a file of 11 records: a start of 999990 is lowered to 999999 - 11.
        {{999990, 1, true, false}, {"999988 Z10", "999997 Z01"}},
        {{5, 10, false, true}, {"10 5", "1 95"}},
        {{-3, 1, false, true}, {"10 -3", "1 6"}},
        {{1, 1, false, false}, {"10 Z10", "1 Z01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedFirstLast.join(" | ").toStdString());
        FreeArticleIndex(1);
        for (const char* ext : {"k7y", "e7p", "d7s"})
            QFile::remove(PriceListFileName(ext, 1));
        // The index runs from number 10 down to 1: the new numbers follow the index, not the old ones.
        for (int n = 10; n >= 1; --n)
            AddArticle(1, n, QStringLiteral("Z%1").arg(n, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(RenumberArticles(1, c.request));
        const QStringList onDisk = OrderOnDisk();
        ASSERT_EQ(onDisk.size(), 10);
        EXPECT_EQ(onDisk.first(), c.expectedFirstLast.first());
        EXPECT_EQ(onDisk.last(), c.expectedFirstLast.last());
    }
}

TEST_F(PriceListSortTest, FailedWritesKeepTheOldOrderAndNumbers)
{
    AddArticles({{30, "C"}, {10, "A"}, {20, "B"}});
    const QStringList before = OrderOnDisk();

    SortIndexNodes(1, SortByItemNumber, false);
    SetAtomicSaveFailureAfterBytes(100);
    EXPECT_FALSE(RewriteAndReloadIndex(1));
    SetAtomicSaveFailureAfterBytes(-1);
    EXPECT_EQ(Order(), before); // the reload brought back the old order
    EXPECT_EQ(MessagesShown("error").size(), 1);

    SetAtomicSaveFailureAfterBytes(100);
    EXPECT_FALSE(RenumberArticles(1, {1, 1, true, true}));
    SetAtomicSaveFailureAfterBytes(-1);
    EXPECT_EQ(Order(), before);
    EXPECT_EQ(OrderOnDisk(), before);
}

TEST_F(PriceListSortTest, WindowFollowsTheKeyAndAsksBeforeRenumbering)
{
    DialogHook::ClearMessages();
    SortPriceList(1);
    EXPECT_EQ(MessagesShown("error"), QStringList{"Errore: Elenco Prezzi senza articoli"});
    EXPECT_TRUE(ModalWindowsShown().isEmpty());

    AddArticles({{30, "C"}, {10, "A"}, {20, "B"}});
    // Refused: numbers stay, the index is rewritten all the same in its present order, and
    // nothing stays selected.
    SortIndexNodes(1, SortByItemNumber, false);
    const QStringList before = Order();
    SelectAllArticles(true, 1);
    DialogHook::QueueAnswer(2);
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = qobject_cast<TForm4*>(d);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), "Ordina Prezzario");
        EXPECT_FALSE(w->Panel1->isVisible());
        EXPECT_FALSE(w->GroupBox1->isVisibleTo(w));
        EXPECT_FALSE(w->CheckBox3->isVisibleTo(w));
        EXPECT_EQ(w->BitBtn1n->text(), "Ordina");
        w->RadioGroup1->SetItemIndex(1);
        EXPECT_TRUE(w->CheckBox3->isVisibleTo(w));
        w->RadioGroup1->SetItemIndex(3);
        EXPECT_TRUE(w->GroupBox1->isVisibleTo(w));
        EXPECT_FALSE(w->CheckBox3->isVisibleTo(w));
        EXPECT_EQ(w->BitBtn1n->text(), "Nuova numerazione");
        w->SpinEdit1->setValue(100);
        w->BitBtn1n->click();
    });
    SortPriceList(1);
    EXPECT_EQ(CountSelectedNodes(ArticleIndex[1].Head), 0);
    EXPECT_EQ(OrderOnDisk(), before);

    // Accepted: numbers from 100 by 5, codes untouched.
    DialogHook::QueueAnswer(1);
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = qobject_cast<TForm4*>(d);
        w->RadioGroup1->SetItemIndex(3);
        w->SpinEdit1->setValue(100);
        w->SpinEdit2->setValue(5);
        w->BitBtn1n->click();
        EXPECT_EQ(w->Label3->text(), "3 / 4");
    });
    SortPriceList(1);
    EXPECT_EQ(OrderOnDisk(), (QStringList{"100 A", "105 B", "110 C"}));

    // Sorting by code from the window.
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = qobject_cast<TForm4*>(d);
        w->RadioGroup1->SetItemIndex(1);
        w->BitBtn1n->click();
    });
    SortPriceList(1);
    EXPECT_EQ(OrderOnDisk(), (QStringList{"100 A", "105 B", "110 C"}));
}

} // namespace
