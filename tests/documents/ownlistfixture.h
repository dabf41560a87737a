#pragma once
// A bill or book opened beside the active list, with its own list in the program folder: the
// lists and documents written, the document opened as the editor opens it, and what its own list
// holds as a reader of its files finds it.
#include "documents/currentdocuments.h"
#include "documents/documentstate.h"

#include "core/globaldata.h"
#include "core/settings.h"
#include "documents/linefiles.h"
#include "platform/atomicsave.h"
#include "pricelist/pricelistfixture.h"
#include "support/bytes.h"
#include "support/dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <utility>
#include <vector>

namespace {

using LineKeys = std::vector<std::pair<int, QString>>;

// The files of a list by extension; a file that is not there is absent from the map.
using ListFiles = std::map<QString, QByteArray>;

int CountedSaveSteps = 0;

void CountSaveStep()
{
    ++CountedSaveSteps;
}

// The steps of the saves `work` makes (each flush to the disk among them): a copy of any number of
// articles in one change makes as many as a copy of one.
int SaveStepsOf(const std::function<void()>& work)
{
    CountedSaveSteps = 0;
    SetSaveStepHook(CountSaveStep);
    work();
    SetSaveStepHook(nullptr);
    return CountedSaveSteps;
}

QString Code(int number)
{
    return QStringLiteral("A.%1").arg(number, 2, 10, QLatin1Char('0'));
}

class OwnListCopyTest : public PriceListTest
{
protected:
    void SetUp() override
    {
        PriceListTest::SetUp();
        ResetBillState();
        ResetBookState();
        OpenSameJobInBoth = false;
        AutoSearchPriceList = true;
        UseLocalRounding = true;
        activeBase = PriceListBaseName[ActivePriceListSlot];
        ownBase = programFolder.FilePath(QStringLiteral("lavoro"));
    }
    void TearDown() override
    {
        ResetBillState();
        ResetBookState();
        CurrentBillPath.clear();
        CurrentBookPath.clear();
        PriceListTest::TearDown();
    }

    // Articles 1..count of the active list: code A.nn, a full description of three pieces and a
    // short one, their own prices.
    void WriteActiveList(int count)
    {
        for (const char* extension : {"d7s", "e7p", "k7y"})
            QFile::remove(activeBase + QLatin1Char('.') + QLatin1String(extension));
        LoadPriceListIndex(ActivePriceListSlot);
        ASSERT_TRUE(OpenPriceListFiles(ActivePriceListSlot));
        {
            PriceListAppender appender(ActivePriceListSlot);
            for (int n = 1; n <= count; ++n) {
                TArticleBuffer article;
                article.ItemNumber = n;
                article.ItemCode = Code(n);
                article.Unit = QStringLiteral("mc");
                article.Prices = {10.0 + n, 20.0 + n, 0};
                article.LabourPercent = float(n);
                AppendDescriptionText(article.FullHead, article.FullTail,
                                      QStringLiteral("Fornitura e posa in opera dell'articolo %1, compreso ogni "
                                                     "onere e magistero per dare il lavoro finito")
                                          .arg(n));
                AppendDescriptionText(article.ShortHead, article.ShortTail, QStringLiteral("Articolo %1").arg(n));
                ASSERT_TRUE(appender.Add(article));
            }
            ASSERT_TRUE(appender.Commit());
        }
        ClosePriceListFiles();
        LoadPriceListIndex(ActivePriceListSlot);
    }
    // The document's file, naming the active list, with one line per pair of number and code.
    void WriteDocument(bool bill, const LineKeys& keys)
    {
        MeasurementLineList lines;
        for (const auto& [number, code] : keys) {
            MeasurementLine* line = AppendLine(lines.Head, lines.Tail);
            line->ItemNumber = number;
            line->ItemCode = code;
            line->Length = 1;
            line->Quantity = 1;
        }
        ASSERT_TRUE(WriteLineFile(ownBase + (bill ? QStringLiteral(".c6d") : QStringLiteral(".L6d")), lines.Head, 0, 12,
                                  12, 12, false, activeBase));
        FreeLineList(lines.Head, lines.Tail);
    }
    ListFiles OwnListFiles() const
    {
        ListFiles files;
        for (const char* extension : {"d7s", "e7p", "k7y", "j7p"}) {
            const QString path = ownBase + QLatin1Char('.') + QLatin1String(extension);
            if (QFileInfo(path).isFile())
                files[QLatin1String(extension)] = ReadWholeFile(path);
        }
        return files;
    }
    void RestoreOwnList(const ListFiles& files)
    {
        for (const char* extension : {"d7s", "e7p", "k7y", "j7p"})
            QFile::remove(ownBase + QLatin1Char('.') + QLatin1String(extension));
        for (const auto& [extension, bytes] : files)
            ASSERT_TRUE(WriteWholeFile(ownBase + QLatin1Char('.') + extension, bytes));
    }
    struct Opened
    {
        ListFiles loaded;  // the own list's files once the lines are loaded
        QStringList shown; // what each line's lookup gives, in line order
    };
    // Opens the document as the editor does: made current, its lines loaded with their lists
    // (`load`), then every line's article looked up.
    Opened Open(bool bill, const std::function<void(bool bill)>& load)
    {
        // The program had another document open.
        FreeArticleIndex(DocumentPriceListSlot);
        PriceListBaseName[DocumentPriceListSlot] = programFolder.FilePath(QStringLiteral("Documento"));
        FreeBillLines();
        FreeBookLines();
        ResetCurrentArticle(false);
        LineDocument& doc = bill ? CurrentBillDocument() : CurrentBookDocument();
        CopyArticleBuffer(doc.cache, CurrentArticle);
        if (bill)
            SetCurrentBill(ownBase + QStringLiteral(".c6d"));
        else
            SetCurrentBook(ownBase + QStringLiteral(".L6d"));
        load(bill);
        Opened opened{OwnListFiles(), {}};
        for (const MeasurementLine* line = doc.lines.Head; line; line = line->Next) {
            LookUpDocumentArticle(doc, line->ItemNumber, line->ItemCode);
            opened.shown << Described(doc.cache);
        }
        return opened;
    }
    static void LoadWithCopy(bool bill)
    {
        if (bill)
            LoadBillLines(true);
        else
            LoadBookLines(true);
    }
    // The lines alone: each article is left to the lookup of its line, one save each.
    static void LoadLinesAlone(bool bill)
    {
        LoadDocumentLines(bill ? CurrentBillDocument() : CurrentBookDocument(), true);
    }
    static QString Described(const TArticleRecord& a, const TDescriptionPieceNode* shortHead,
                             const TDescriptionPieceNode* fullHead)
    {
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
            .arg(a.ItemNumber)
            .arg(a.ItemCode, a.Unit)
            .arg(a.Prices[0])
            .arg(a.LabourPercent)
            .arg(DescriptionText(shortHead), DescriptionText(fullHead));
    }
    static QString Described(const TArticleBuffer& a) { return Described(a, a.ShortHead, a.FullHead); }
    // Every article of a list as a reader of its files finds it, in index order.
    static QStringList StoredArticles(const QString& base)
    {
        std::vector<TArticleIndexNode> nodes;
        QStringList articles;
        if (!ReadPriceListIndexOfList(base, nodes))
            return articles;
        for (const TArticleIndexNode& node : nodes) {
            TArticleBuffer article;
            ReadArticleOfList(base, node.ArticleRecNo, article);
            articles << node.ItemCode + QLatin1Char('>') + Described(article);
        }
        return articles;
    }
    QString activeBase;
    QString ownBase;
};

} // namespace
