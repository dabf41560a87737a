#pragma once
#include "pricelist/articledescriptions.h"
#include "pricelist/articleindex.h"
#include "pricelist/pricelistfiles.h"
#include "pricelist/pricelistparams.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QStringList>
#include <QTest>
#include <optional>
#include <unistd.h>

// The bytes of a list's category file: for each number its category and sub-category, then the
// works bodies.
inline QByteArray CategoryFile(const QStringList& bodies, const QStringList& categories, const QStringList& subs)
{
    QByteArray bytes;
    for (int i = 0; i < 180; ++i)
        bytes += categories.value(i).toLatin1() + "\r\n" + subs.value(i).toLatin1() + "\r\n";
    for (int i = 0; i < 180; ++i)
        bytes += bodies.value(i).toLatin1() + "\r\n";
    return bytes;
}

// A program folder of its own with both slots pointing into it and every price-list global
// back at its start-up value.
class PriceListTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ClosePriceListFiles();
        ForgetFreeDescriptionPieces();
        for (int slot = 0; slot < PriceListSlotCount; ++slot) {
            FreeArticleIndex(slot);
            PriceListBaseName[slot] = programFolder.FilePath(slot == 0 ? "Documento" : "Prezzi");
        }
        ResetCurrentArticle(false);
        CurrentArticle.SafetyPercent = 0;
        CurrentArticle.LumpSum = 0;
        CurrentArticle.NotPrinted = 0;
        CurrentArticle.Reserved = QByteArray(31, '\0');
        IndexRewritten = false;
        ShortDescHeadChars = 100;
        ShortDescTailChars = 50;
        for (int i = 0; i < 3; ++i)
            PriceFormatCodes[i] = 12;
        PriceCurrencyNames[0] = "euro ";
        PriceCurrencyNames[1] = "euro ";
        PriceCurrencyNames[2] = "lire ";
    }
    void TearDown() override
    {
        ClosePriceListFiles();
        for (int slot = 0; slot < PriceListSlotCount; ++slot)
            FreeArticleIndex(slot);
        ResetCurrentArticle(false);
    }

    // Saves one article into the slot's files and index; its node.
    TArticleIndexNode* AddArticle(int slot, int number, const QString& code, const QStringList& full = {},
                                  const QStringList& shortText = {})
    {
        ResetCurrentArticle(false);
        CurrentArticle.ItemNumber = number;
        CurrentArticle.ItemCode = code;
        CurrentArticle.Unit = "mq";
        CurrentArticle.Prices = {1.5, 0, 2};
        for (const QString& line : full)
            AppendDescriptionText(CurrentArticle.FullHead, CurrentArticle.FullTail, line);
        for (const QString& line : shortText)
            AppendDescriptionText(CurrentArticle.ShortHead, CurrentArticle.ShortTail, line);
        TArticleIndexNode* node = nullptr;
        EXPECT_TRUE(OpenPriceListFiles(slot));
        EXPECT_TRUE(SaveCurrentArticle(node, slot));
        ClosePriceListFiles();
        return node;
    }

    // An article in "mc" with its first price, labour and safety percentages and one description
    // for both chains, as the document editors' tests take them.
    void AddPricedArticle(int slot, int number, const QString& code, double price, float labour, float safety,
                          const QString& description)
    {
        ResetCurrentArticle(false);
        CurrentArticle.ItemNumber = number;
        CurrentArticle.ItemCode = code;
        CurrentArticle.Unit = QStringLiteral("mc");
        CurrentArticle.Prices = {price, 0, 0};
        CurrentArticle.LabourPercent = labour;
        CurrentArticle.SafetyPercent = safety;
        AppendDescriptionText(CurrentArticle.FullHead, CurrentArticle.FullTail, description);
        AppendDescriptionText(CurrentArticle.ShortHead, CurrentArticle.ShortTail, description);
        TArticleIndexNode* node = nullptr;
        ASSERT_TRUE(OpenPriceListFiles(slot));
        ASSERT_TRUE(SaveCurrentArticle(node, slot));
        ClosePriceListFiles();
    }

    // A press as a hand makes it at a point of a widget (its centre when none is given): down, a
    // pixel of movement, up.
    static void PressByHand(QWidget* widget, std::optional<QPoint> point = std::nullopt)
    {
        const QPoint at = point.value_or(widget->rect().center());
        const QPoint moved = at + QPoint(1, 1);
        QTest::mousePress(widget, Qt::LeftButton, {}, at);
        QMouseEvent move(QEvent::MouseMove, QPointF(moved), widget->mapToGlobal(QPointF(moved)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, moved);
    }

    // The named files of the list at `base` (its record files by default) given a second name each
    // beside them, `name` plus the extension, as hard links: one file under two names.
    static bool HardLinkListFiles(const QString& base, const QString& name,
                                  const QStringList& extensions = {"e7p", "d7s", "k7y"})
    {
        for (const QString& extension : extensions)
            if (::link(QFile::encodeName(base + "." + extension).constData(),
                       QFile::encodeName(name + "." + extension).constData()) != 0)
                return false;
        return true;
    }

    // A second list `name` beside the list at `base`: copies of its articles and index, and its
    // description file as a hard link. Two lists that share one description file.
    static bool ShareDescriptionFile(const QString& base, const QString& name)
    {
        for (const QString extension : {"e7p", "k7y"})
            if (!QFile::copy(base + "." + extension, name + "." + extension))
                return false;
        return HardLinkListFiles(base, name, {"d7s"});
    }

    // The articles of the list at `base`, opened in the active slot: each as its code and full
    // description.
    static QStringList ArticleTexts(const QString& base)
    {
        OpenPriceList(base, ActivePriceListSlot);
        QStringList texts;
        for (TArticleIndexNode* node = ArticleIndex[1].Head; node; node = node->Next) {
            CurrentArticleNode[1] = node;
            LoadCurrentArticle(1);
            texts << node->ItemCode + " " + DescriptionText(CurrentArticle.FullHead).trimmed();
        }
        return texts;
    }

    // The slot's index file rewritten with its records in reverse order and loaded again, as
    // another routine may load it under an open window: the nodes are filled anew in their old
    // order, so the memory of the first article's node now holds the last article.
    void ReloadIndexReversed(int slot)
    {
        constexpr int size = ArticleIndexRecordOffsets::Size;
        QFile file(PriceListFileName("k7y", slot));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray bytes = file.readAll();
        QByteArray reversed = bytes.left(size);
        for (qsizetype at = bytes.size() - size; at >= size; at -= size)
            reversed += bytes.mid(at, size);
        ASSERT_TRUE(file.seek(0));
        ASSERT_EQ(file.write(reversed), reversed.size());
        file.close();
        OpenPriceList(PriceListBaseName[slot], slot);
    }
};
