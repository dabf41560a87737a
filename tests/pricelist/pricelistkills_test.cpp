// Saves of whole price lists killed at varied moments or cut short after every byte: a reopened
// list is the old one or the new one, never a mixture. The counts of each outcome of the kills are
// recorded as test properties.
#include "core/numberformat.h"
#include "documents/bookeditor.h"
#include "platform/atomicsave.h"
#include "platform/binaryio.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "platform/textfile.h"
#include "platform/winfs.h"
#include "pricelist/articletableeditor.h"
#include "pricelist/bulkmodification.h"
#include "pricelist/categories.h"
#include "pricelist/oldpricelists.h"
#include "pricelist/pricelistcopy.h"
#include "pricelist/pricelistparams.h"
#include "pricelist/pricelistsort.h"
#include "pricelist/searchgroups.h"
#include "pricelistfixture.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/savecuts.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <map>

namespace {

constexpr int Kills = 40;

struct Outcomes
{
    int old = 0;
    int fresh = 0;
    int mixed = 0;
    // Every kill is counted before the test judges: the counts are what the test reports.
    void Check(const char* what) const
    {
        EXPECT_EQ(mixed, 0) << what << ": " << old << " old, " << fresh << " new, " << mixed << " mixed";
        testing::Test::RecordProperty(std::string(what) + "_old", old);
        testing::Test::RecordProperty(std::string(what) + "_new", fresh);
        testing::Test::RecordProperty(std::string(what) + "_mixed", mixed);
    }
};

// The three record files of a generated list: `count` articles numbered from `firstNumber`, each
// with one-piece short and full descriptions, price 1 = 100 + its number and its code and description
// marked with `tag`, so two lists never share an article.
struct ListFiles
{
    QByteArray d7s, e7p, k7y;
};

ListFiles GeneratedListFiles(int count, int firstNumber, const QString& tag)
{
    ListFiles files{QByteArray(TDescriptionPiece::Size, '\0'), QByteArray(TArticleRecord::Size, '\0'),
                    QByteArray(ArticleIndexRecordOffsets::Size, '\0')};
    for (int n = 1; n <= count; ++n) {
        TDescriptionPiece piece;
        piece.Next = NoValue;
        piece.LineEnd = true;
        piece.Text = QStringLiteral("%1 voce %2").arg(tag).arg(n);
        for (int kind : {1, 0}) {
            piece.Kind = kind;
            files.d7s += DescriptionPieceBytes(piece);
        }
        TArticleRecord article;
        article.ShortDescHead = 2 * n - 1;
        article.FullDescHead = 2 * n;
        article.ItemNumber = firstNumber + n - 1;
        article.ItemCode = QStringLiteral("%1.%2").arg(tag).arg(n, 5, 10, QLatin1Char('0'));
        article.Unit = QStringLiteral("mq");
        article.Prices = {100.0 + n, 0, 0};
        files.e7p += ArticleRecordBytes(article);
        TArticleIndexNode node;
        node.ItemNumber = article.ItemNumber;
        node.ArticleRecNo = n;
        node.ItemCode = article.ItemCode;
        node.Unit = article.Unit;
        node.Prices = article.Prices;
        node.DescriptionStart = piece.Text.toUpper();
        files.k7y += IndexRecordBytes(node);
    }
    return files;
}

void WriteListFiles(const QString& base, const ListFiles& files)
{
    ASSERT_TRUE(WriteWholeFile(base + ".d7s", files.d7s));
    ASSERT_TRUE(WriteWholeFile(base + ".e7p", files.e7p));
    ASSERT_TRUE(WriteWholeFile(base + ".k7y", files.k7y));
}

ListFiles ReadListFiles(const QString& base)
{
    return {ReadWholeFile(base + ".d7s"), ReadWholeFile(base + ".e7p"), ReadWholeFile(base + ".k7y")};
}

bool operator==(const ListFiles& a, const ListFiles& b)
{
    return a.d7s == b.d7s && a.e7p == b.e7p && a.k7y == b.k7y;
}

// The same list as version 6 kept it: the articles and pieces as they are, the index in its
// 150-byte records.
void WriteVersion6ListFiles(const QString& base, const ListFiles& files)
{
    namespace O = ArticleIndexRecord6Offsets;
    constexpr int indexSize = ArticleIndexRecordOffsets::Size;
    QByteArray k6y(TArticleIndexRecord6::Size, '\0');
    for (qsizetype at = indexSize; at + indexSize <= files.k7y.size(); at += indexSize) {
        TArticleIndexNode node;
        IndexNodeFromBytes(files.k7y.mid(at, indexSize), node);
        QByteArray record(TArticleIndexRecord6::Size, '\0');
        PutInt32(record, O::ItemNumber, node.ItemNumber);
        PutInt32(record, O::ArticleRecNo, node.ArticleRecNo);
        PutShortString(record, O::ItemCode, O::ItemCodeChars, node.ItemCode);
        PutShortString(record, O::DescriptionStart, O::DescriptionStartChars, node.DescriptionStart);
        k6y += record;
    }
    ASSERT_TRUE(WriteWholeFile(base + ".k6y", k6y));
    ASSERT_TRUE(WriteWholeFile(base + ".e6p", files.e7p));
    ASSERT_TRUE(WriteWholeFile(base + ".d6s", files.d7s));
}

// Every file of a folder (not its subfolders), hidden ones included.
std::map<QString, QByteArray> FolderFiles(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files[name] = ReadWholeFile(folder + "/" + name);
    return files;
}

void RestoreFolderFiles(const QString& folder, const std::map<QString, QByteArray>& files)
{
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (!files.count(name)) {
            ASSERT_TRUE(QFile::remove(folder + "/" + name));
        }
    }
    for (const auto& [name, data] : files)
        ASSERT_TRUE(WriteWholeFile(folder + "/" + name, data));
}

// Each article record beside the index record that names it.
struct StoredArticle
{
    TArticleRecord record;
    TArticleIndexNode node;
};

std::vector<StoredArticle> StoredArticles(const ListFiles& files)
{
    std::vector<StoredArticle> articles;
    constexpr int indexSize = ArticleIndexRecordOffsets::Size;
    for (qsizetype at = indexSize; at + indexSize <= files.k7y.size(); at += indexSize) {
        StoredArticle article;
        IndexNodeFromBytes(files.k7y.mid(at, indexSize), article.node);
        const qsizetype recordAt = qsizetype(article.node.ArticleRecNo) * TArticleRecord::Size;
        if (recordAt > 0 && recordAt + TArticleRecord::Size <= files.e7p.size())
            ArticleRecordFromBytes(files.e7p.mid(recordAt, TArticleRecord::Size), article.record);
        articles.push_back(article);
    }
    return articles;
}

class PriceListKills : public PriceListTest
{
protected:
    void SetUp() override
    {
        PriceListTest::SetUp();
        PriceFormatCodes[0] = 12;
        base = PriceListBaseName[1];
    }
    // The list as generated, with nothing an earlier kill left beside it.
    void Restore(const ListFiles& files)
    {
        ClosePriceListFiles();
        for (const QString& name : QDir(programFolder.Path()).entryList(QDir::Files | QDir::Hidden))
            if (name.startsWith('.') || name.endsWith(".old") || name.endsWith("c7m") || name.endsWith("j7p"))
                QFile::remove(programFolder.FilePath(name));
        WriteListFiles(base, files);
        LoadPriceListIndex(1);
        SelectAllArticles(true, 1);
    }
    // The outcome of "A voce" replaced by "B voce" (or back) in the full descriptions of the list's
    // articles, as `files` holds them: old, new, or mixed. `each` sees every article and its text.
    void CountReplacement(const ListFiles& files, Outcomes& outcomes,
                          const std::function<void(const StoredArticle&, const QString& text)>& each = {})
    {
        ASSERT_TRUE(OpenArticleFiles(1));
        int tags[2] = {0, 0};
        for (const StoredArticle& a : StoredArticles(files)) {
            ASSERT_TRUE(LoadArticle(a.node.ArticleRecNo));
            const QString text = DescriptionText(CurrentArticle.FullHead);
            if (each)
                each(a, text);
            ++tags[text.startsWith("B voce") ? 1 : 0];
        }
        CloseArticleFiles();
        const bool whole = tags[0] == 0 || tags[1] == 0;
        ++(!whole ? outcomes.mixed : tags[1] == 0 ? outcomes.old : outcomes.fresh);
    }
    // The list as the next opening finds it.
    ListFiles Reopened()
    {
        OpenPriceList(base, 1);
        return ReadListFiles(base);
    }
    // Cuts the save short after every byte in turn (the whole save first): the reopened list has
    // its old articles and index or the new ones. `check` sees each outcome and the messages.
    void ExpectOldOrNewAfterEveryCut(const ListFiles& generated, const std::function<bool()>& save,
                                     const std::function<void(bool old)>& check = {})
    {
        ListFiles fresh;
        bool first = true;
        CutSaveAtEveryByte(
            [&] {
                Restore(generated);
                DialogHook::Reset();
            },
            save,
            [&](qint64 cut) {
                const QStringList errors = MessagesShown("error");
                const ListFiles now = Reopened();
                if (first) {
                    fresh = now;
                    first = false;
                    ASSERT_NE(fresh.e7p + fresh.k7y, generated.e7p + generated.k7y) << "the save changes nothing";
                    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
                }
                const bool old = now.e7p == generated.e7p && now.k7y == generated.k7y;
                ASSERT_TRUE(old || (now.e7p == fresh.e7p && now.k7y == fresh.k7y)) << "cut " << cut;
                if (old) {
                    EXPECT_FALSE(errors.isEmpty()) << "cut " << cut << ": a failed save told as done";
                }
                if (check)
                    check(old);
            });
    }
    // Article `number` of the slot-1 list saved from the card with a price and a full description
    // of its own for `i`.
    static void SaveArticle(int number, int i)
    {
        TArticleIndexNode* node = ArticleIndex[1].Head;
        while (node && node->ItemNumber != number)
            node = node->Next;
        ASSERT_NE(node, nullptr);
        CurrentArticleNode[1] = node;
        LoadCurrentArticle(1);
        CurrentArticle.Prices[0] = 1000 + i;
        FreeDescriptionChain(CurrentArticle.FullHead);
        CurrentArticle.FullTail = nullptr;
        AppendDescriptionText(CurrentArticle.FullHead, CurrentArticle.FullTail, QString("modifica %1").arg(i));
        ASSERT_TRUE(OpenPriceListFiles(1));
        SaveCurrentArticle(node, 1);
        ClosePriceListFiles();
    }
    QString base;
};

// How many times price 1 went up by 10% from 100 + n, or -1 when it is no such price.
int Raises(int n, double price)
{
    double expected = 100.0 + n;
    for (int raises = 0; raises < 500; ++raises) {
        if (expected == price)
            return raises;
        if (expected > price)
            break;
        expected = RoundByFormatCode(PriceFormatCodes[0], expected * (1 + 10.0 / 100));
    }
    return -1;
}

TEST_F(PriceListKills, ABulkPriceChangeIsWholeOrNotMade)
{
    const ListFiles generated = GeneratedListFiles(2000, 1, "A");
    Outcomes outcomes;
    KillSavingChildAtSpreadSteps(
        Kills, [&] { Restore(generated); },
        [&](int) {
            ApplyPriceChange(1, {0, 0, OperationPercent, 10});
        },
        [&](const SaveKill&) {
            const std::vector<StoredArticle> articles = StoredArticles(Reopened());
            ASSERT_EQ(articles.size(), 2000u);
            std::map<int, int> raises; // raises -> articles
            bool torn = false;
            for (const StoredArticle& a : articles) {
                torn = torn || a.node.Prices != a.record.Prices;
                ++raises[Raises(a.node.ArticleRecNo, a.record.Prices[0])];
            }
            // Torn: an index record disagrees with its article; more than one count of raises: the
            // change stopped part-way.
            if (torn || raises.size() != 1 || raises.begin()->first < 0)
                ++outcomes.mixed;
            else
                ++(raises.begin()->first == 0 ? outcomes.old : outcomes.fresh);
        });
    outcomes.Check("bulk");
}

// The list's three files hard-linked under a second name: a save that puts some of them in place by
// a rename (a bulk change puts the articles and index, a sort the index) parts the list from that
// name with every record file in the same change. Killed anywhere, the reopened list has its old
// content with all three files still shared, or the new content with none shared; the other name
// keeps its files as they were.
TEST_F(PriceListKills, ASaveThatPartsAHardLinkedListPartsEveryRecordFileAtOnce)
{
    const ListFiles generated = GeneratedListFiles(300, 1, "A");
    const QString copia = programFolder.FilePath("Copia");
    const auto shared = [&] {
        int files = 0;
        for (const char* extension : {"e7p", "d7s", "k7y"})
            files += IdentityOfFile(base + "." + extension) == IdentityOfFile(copia + "." + extension) ? 1 : 0;
        return files;
    };
    const struct
    {
        const char* name;
        std::function<void()> save;
        // Whether the reopened list holds a whole new content.
        std::function<bool(const ListFiles& files)> changed;
    } cases[] = {
        {"split_bulk",
         [] {
             ApplyPriceChange(1, {0, 0, OperationPercent, 10});
         },
         [](const ListFiles& files) {
             std::map<int, int> raises;
             for (const StoredArticle& a : StoredArticles(files)) {
                 if (a.node.Prices != a.record.Prices)
                     return false;
                 ++raises[Raises(a.node.ArticleRecNo, a.record.Prices[0])];
             }
             return raises.size() == 1 && raises.begin()->first > 0;
         }},
        {"split_sort",
         [] {
             SortIndexNodes(1, SortByDescription, false);
             RewriteAndReloadIndex(1);
         },
         [&](const ListFiles& files) {
             return files.e7p == generated.e7p && files.k7y != generated.k7y &&
                    files.k7y.size() == generated.k7y.size();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcomes outcomes;
        KillSavingChildAtSpreadSteps(
            Kills,
            [&] {
                for (const char* extension : {"e7p", "d7s", "k7y"})
                    QFile::remove(copia + "." + extension);
                for (const char* extension : {"e7p", "d7s", "k7y"})
                    QFile::remove(base + "." + extension);
                Restore(generated);
                ASSERT_TRUE(HardLinkListFiles(base, copia));
            },
            [&](int) { c.save(); },
            [&](const SaveKill&) {
                const ListFiles files = Reopened();
                ASSERT_TRUE(ReadListFiles(copia) == generated);
                const int sharing = shared();
                if (sharing == 3 && files == generated)
                    ++outcomes.old;
                else if (sharing == 0 && files.d7s == generated.d7s && c.changed(files))
                    ++outcomes.fresh;
                else
                    ++outcomes.mixed;
            });
        outcomes.Check(c.name);
        EXPECT_GT(outcomes.fresh, 0);
    }
}

// Also where the description file is another list's too (a hard link): the other list's file never
// takes a byte of the change, so the list parts from it before the new pieces are written.
TEST_F(PriceListKills, DescriptionReplacementsAreWholeOrNotMade)
{
    const ListFiles generated = GeneratedListFiles(40, 1, "A");
    const QString copia = programFolder.FilePath("Copia");
    for (const bool shared : {false, true}) {
        const char* name = shared ? "descriptions_shared" : "descriptions";
        SCOPED_TRACE(name);
        Outcomes outcomes;
        KillSavingChildAtSpreadSteps(
            Kills,
            [&] {
                for (const char* extension : {"e7p", "d7s", "k7y"}) {
                    QFile::remove(copia + "." + extension);
                    QFile::remove(base + "." + extension);
                }
                Restore(generated);
                if (shared) {
                    WriteListFiles(copia, generated);
                    ASSERT_TRUE(QFile::remove(copia + ".d7s"));
                    ASSERT_TRUE(HardLinkListFiles(base, copia, {"d7s"}));
                }
            },
            [&](int i) { ReplaceInDescriptions(1, i % 2 ? "B voce" : "A voce", i % 2 ? "A voce" : "B voce", false); },
            [&](const SaveKill&) {
                if (shared) {
                    ASSERT_TRUE(ReadListFiles(copia) == generated);
                }
                CountReplacement(Reopened(), outcomes);
            });
        outcomes.Check(name);
        EXPECT_GT(outcomes.fresh, 0);
    }
}

// The same where the new pieces take those no article points to, found when the list is opened:
// the pieces an earlier replacement left, and a run of them at the end of the file.
TEST_F(PriceListKills, DescriptionReplacementsIntoFreedPiecesAreWholeOrNotMade)
{
    ListFiles generated = GeneratedListFiles(40, 1, "A");
    TDescriptionPiece loose;
    loose.LineEnd = true;
    loose.Text = "pezzo libero";
    // As many as one replacement writes (both descriptions of every article).
    for (int n = 0; n < 80; ++n) {
        loose.Next = n % 3 ? int(generated.d7s.size() / TDescriptionPiece::Size) + 1 : NoValue;
        generated.d7s += DescriptionPieceBytes(loose);
    }
    Outcomes outcomes;
    KillSavingChildAtSpreadSteps(
        Kills, [&] { Restore(generated); },
        [&](int i) {
            LoadPriceListIndex(1);
            SelectAllArticles(true, 1);
            ReplaceInDescriptions(1, i % 2 ? "B voce" : "A voce", i % 2 ? "A voce" : "B voce", false);
        },
        [&](const SaveKill&) {
            const ListFiles files = Reopened();
            CountReplacement(files, outcomes, [](const StoredArticle& a, const QString& text) {
                const QString number = QString(" %1  ").arg(a.node.ArticleRecNo);
                EXPECT_TRUE(text == "A voce" + number || text == "B voce" + number) << text.toStdString();
                EXPECT_EQ(DescriptionText(CurrentArticle.ShortHead), "A voce" + number);
            });
            // The new pieces went where no article pointed: the file never grows.
            EXPECT_EQ(files.d7s.size(), generated.d7s.size());
        });
    outcomes.Check("freed_descriptions");
}

TEST_F(PriceListKills, ARenumberingIsWholeOrNotMade)
{
    const ListFiles generated = GeneratedListFiles(300, 500001, "A");
    Outcomes outcomes;
    KillSavingChildAtSpreadSteps(
        Kills, [&] { Restore(generated); },
        [&](int i) {
            RenumberArticles(1, {i % 2 ? 10001 : 1, 1, true, false});
        },
        [&](const SaveKill&) {
            const std::vector<StoredArticle> articles = StoredArticles(Reopened());
            ASSERT_EQ(articles.size(), 300u);
            std::map<int, int> starts; // first number of the run an article belongs to -> articles
            bool torn = false;
            for (const StoredArticle& a : articles) {
                torn = torn || a.node.ItemNumber != a.record.ItemNumber;
                ++starts[a.record.ItemNumber - a.node.ArticleRecNo + 1];
            }
            // Torn: an index record keeps another number than its article.
            const bool whole = !torn && starts.size() == 1;
            ++(!whole ? outcomes.mixed : starts.begin()->first == 500001 ? outcomes.old : outcomes.fresh);
        });
    outcomes.Check("renumber");
}

TEST_F(PriceListKills, AnImportOverAListReplacesItWhole)
{
    const QString source[2] = {programFolder.FilePath("v7b/"), programFolder.FilePath("v7c/")};
    const ListFiles lists[3] = {GeneratedListFiles(300, 1, "A"), GeneratedListFiles(200, 1, "B"),
                                GeneratedListFiles(400, 1, "C")};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(QDir().mkpath(source[i]));
        WriteListFiles(source[i] + "Prezzi", lists[i + 1]);
    }
    Outcomes outcomes;
    KillSavingChildAtSpreadSteps(
        Kills, [&] { Restore(lists[0]); },
        [&](int i) { CopyPriceList7(source[i % 2], programFolder.Path(), "Prezzi"); },
        [&](const SaveKill&) {
            const ListFiles now = Reopened();
            const bool old = now == lists[0];
            const bool fresh = now == lists[1] || now == lists[2];
            ++(old ? outcomes.old : fresh ? outcomes.fresh : outcomes.mixed);
        });
    outcomes.Check("import");
}

// An article save of the destination list cut short after its journal was written belongs to the
// list it was made on: an import over the list, of either version, leaves the imported list alone,
// as an import over a list with nothing pending does.
TEST_F(PriceListKills, AnImportOverAListTakesNothingOfItsArticleSaveCutShort)
{
    const ListFiles old = GeneratedListFiles(5, 1, "A");
    const ListFiles imported = GeneratedListFiles(5, 1, "B");
    const QString source[2] = {programFolder.FilePath("v6/"), programFolder.FilePath("v7/")};
    ListFiles expected[2];
    for (int v = 0; v < 2; ++v) {
        ASSERT_TRUE(QDir().mkpath(source[v]));
        if (v == 0)
            WriteVersion6ListFiles(source[v] + "Prezzi", imported);
        else
            WriteListFiles(source[v] + "Prezzi", imported);
        const QString clean = programFolder.FilePath(QString("pulita%1/").arg(v));
        ASSERT_TRUE(QDir().mkpath(clean));
        ASSERT_TRUE(ImportPriceListOfVersion(6 + v, source[v], clean, "Prezzi"));
        expected[v] = ReadListFiles(clean + "Prezzi");
    }
    int journalled = 0;
    KillSavingChildAtSpreadSteps(
        20, [&] { Restore(old); }, [&](int i) { SaveArticle(3, i); },
        [&](const SaveKill&) {
            journalled += QFileInfo::exists(base + ".j7p") ? 1 : 0;
            const std::map<QString, QByteArray> killed = FolderFiles(programFolder.Path());
            for (int v = 0; v < 2; ++v) {
                SCOPED_TRACE(6 + v);
                RestoreFolderFiles(programFolder.Path(), killed);
                DialogHook::Reset();
                ASSERT_TRUE(ImportPriceListOfVersion(6 + v, source[v], programFolder.Path(), "Prezzi"));
                EXPECT_TRUE(Reopened() == expected[v]);
                EXPECT_EQ(MessagesShown("error"), QStringList());
                EXPECT_FALSE(QFileInfo::exists(base + ".j7p"));
            }
        });
    EXPECT_GT(journalled, 0) << "no kill left the save in its journal";
}

// Right after a change of the list was killed, the readers that work beside the slots (the search
// across lists, the insertion of another document) find every article as its index record names
// it, and as the opening of the list then finds it.
TEST_F(PriceListKills, ReadersBesideTheSlotsSeeAListLeftMidChangeAsTheOpeningDoes)
{
    const ListFiles generated = GeneratedListFiles(80, 500001, "A");
    const QString source = programFolder.FilePath("v7/");
    ASSERT_TRUE(QDir().mkpath(source));
    WriteListFiles(source + "Prezzi", GeneratedListFiles(50, 1, "B"));
    const struct
    {
        const char* name;
        std::function<void(int i)> save;
    } saves[] = {
        {"renumber", [](int i) { RenumberArticles(1, {i % 2 ? 10001 : 1, 1, true, false}); }},
        {"price", [](int i) { ApplyPriceChange(1, {0, 0, OperationPercent, i % 2 ? -10.0 : 10.0}); }},
        {"import", [&](int) { CopyPriceList7(source, programFolder.Path(), "Prezzi"); }},
        {"article", [](int i) { SaveArticle(500003, i); }},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.name);
        int torn = 0;
        KillSavingChildAtSpreadSteps(
            Kills, [&] { Restore(generated); }, save.save,
            [&](const SaveKill&) {
                std::vector<TArticleIndexNode> nodes;
                ASSERT_TRUE(ReadPriceListIndexOfList(base, nodes));
                bool agree = true;
                std::vector<TArticleRecord> read;
                for (const TArticleIndexNode& node : nodes) {
                    TArticleBuffer article;
                    ASSERT_TRUE(ReadArticleOfList(base, node.ArticleRecNo, article));
                    agree = agree && article.ItemNumber == node.ItemNumber && article.ItemCode == node.ItemCode &&
                            article.Prices == node.Prices;
                    read.push_back(article);
                }
                torn += agree ? 0 : 1;
                // What the opening finds.
                OpenPriceList(base, 1);
                ASSERT_TRUE(OpenArticleFile(1));
                size_t i = 0;
                for (const TArticleIndexNode* node = ArticleIndex[1].Head; node; node = node->Next, ++i) {
                    ASSERT_LT(i, nodes.size());
                    EXPECT_EQ(node->ItemNumber, nodes[i].ItemNumber);
                    EXPECT_EQ(node->ItemCode, nodes[i].ItemCode);
                    ReadArticleRecord(node->ArticleRecNo);
                    EXPECT_EQ(CurrentArticle.Prices, read[i].Prices);
                }
                CloseArticleFile();
                EXPECT_EQ(i, nodes.size());
            });
        EXPECT_EQ(torn, 0);
    }
}

TEST_F(PriceListKills, ChangesOfManyArticlesCutShortAreWholeOrNotMade)
{
    const ListFiles generated = GeneratedListFiles(3, 1, "A");
    const struct
    {
        const char* name;
        std::function<bool()> save;
    } saves[] = {
        {"price",
         [] {
             return ApplyPriceChange(1, {0, 1, OperationPercent, 10});
         }},
        {"code",
         [] {
             return ApplyCodeChange(1, {CodeInsertPrefix, "Z", "", false});
         }},
        {"descriptions", [] { return ReplaceInDescriptions(1, "voce", "articolo", true); }},
        {"table",
         [] {
             GridData grid(TableColumnCount, 1);
             std::vector<TArticleIndexNode*> rows;
             if (!FillArticleTable(1, 100, grid, rows))
                 return false;
             for (int row = 1; row < grid.RowCount(); ++row) {
                 grid.SetCells(TablePrice, row, QString::number(row) + ",5");
                 grid.SetCells(TableLabour, row, "12");
             }
             QStringList badCells;
             return SaveArticleTable(1, grid, rows, {true, true, false}, badCells, {});
         }},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.name);
        ExpectOldOrNewAfterEveryCut(generated, save.save);
    }
}

TEST_F(PriceListKills, ARenumberingCutShortSaysWhatIsOnDisk)
{
    const ListFiles generated = GeneratedListFiles(3, 500001, "A");
    ExpectOldOrNewAfterEveryCut(
        generated,
        [] {
            return RenumberArticles(1, {1, 1, true, true});
        },
        [](bool old) {
            if (!old)
                return;
            const QStringList errors = MessagesShown("error");
            ASSERT_FALSE(errors.isEmpty());
            EXPECT_TRUE(errors[0].contains("articoli e indice restano quelli precedenti")) << errors[0].toStdString();
        });
}

// A file of the list saved on its own, or articles written into it, while an import stopped after its
// commit still has files to put in place: the save finishes the import first, so the next opening
// leaves what it wrote as it is.
TEST_F(PriceListKills, WhatIsSavedAfterAnImportStoppedPastItsCommitStands)
{
    const QString source = programFolder.FilePath("v7/");
    const QString other = programFolder.FilePath("altro/Altro");
    ASSERT_TRUE(QDir().mkpath(source));
    ASSERT_TRUE(QDir().mkpath(programFolder.FilePath("altro")));
    for (const QString& list : {source + "Prezzi", other}) {
        WriteListFiles(list, GeneratedListFiles(5, 1, list == other ? "C" : "B"));
        TextFileWriter params;
        for (const QString& line : PriceListParamsLines({12, 12, 12}, {"prima", "prima", "prima"}, 100, 50, {}))
            params.WriteLine(line);
        ASSERT_TRUE(params.Save(list + ".d7t"));
        ASSERT_TRUE(WriteWholeFile(list + ".cat", CategoryFile({}, {"Categoria prima"}, {})));
        ASSERT_TRUE(WriteWholeFile(list + ".tvw", "Gruppo prima\r\n"));
    }
    const ListFiles old = GeneratedListFiles(5, 1, "A");
    const struct
    {
        const char* name;
        std::function<void()> save;
        const char* extension; // the file that shows the save was made
        QByteArray mark;
    } cases[] = {
        {"parameters",
         [] {
             EXPECT_TRUE(SavePriceListParameters(1, {12, 12, 12}, {"dopo", "dopo", "dopo"}, 100, 50, {}));
         },
         "d7t", "dopo"},
        {"categories",
         [] {
             ClearCategoryLists();
             CategoryLists[1][1] = "Categoria dopo";
             EXPECT_TRUE(WriteCategoryListsFile(true, 1));
         },
         "cat", "Categoria dopo"},
        {"search groups",
         [this] {
             EXPECT_TRUE(WriteSearchGroupsFile(base + ".tvw", {{0, "Gruppo dopo"}}));
         },
         "tvw", "Gruppo dopo"},
        {"articles copied into it",
         [this, other] {
             OpenPriceList(other, 1);
             SelectAllArticles(true, 1);
             int next = 1;
             EXPECT_EQ(CopySelectedArticles(other, base, {}, next).Copied, 5);
         },
         "k7y", "C.00005"},
        {"a document's list saved under its name",
         [this, other] { EXPECT_TRUE(SaveWithCompanions(base, *PriceListCopies(other, base), {})); }, "e7p", "C.00005"},
    };
    const auto listFiles = [this] {
        std::map<QString, QByteArray> files;
        for (const char* extension : {"d7s", "e7p", "k7y", "d7t", "cat", "tvw"})
            files[extension] = ReadWholeFile(base + "." + extension);
        return files;
    };
    int pending = 0;
    KillSavingChildAtEveryStep(
        [&] {
            for (const char* extension : {"d7t", "cat", "tvw"})
                QFile::remove(base + "." + extension);
            Restore(old);
        },
        [&](int) { CopyPriceList7(source, programFolder.Path(), "Prezzi"); },
        [&](const SaveKill&) {
            pending += QFileInfo::exists(base + ".c7m") ? 1 : 0;
            const std::map<QString, QByteArray> killed = FolderFiles(programFolder.Path());
            for (const auto& c : cases) {
                SCOPED_TRACE(c.name);
                RestoreFolderFiles(programFolder.Path(), killed);
                DialogHook::Reset();
                c.save();
                const std::map<QString, QByteArray> saved = listFiles();
                EXPECT_TRUE(saved.at(c.extension).contains(c.mark));
                Reopened();
                EXPECT_TRUE(listFiles() == saved);
                EXPECT_EQ(MessagesShown("error"), QStringList());
            }
        });
    EXPECT_GT(pending, 0) << "no kill left the import past its commit";
}

TEST_F(PriceListKills, AnImportThatCannotPlaceAFileLeavesTheListAsItWas)
{
    const ListFiles old = GeneratedListFiles(3, 1, "A");
    WriteListFiles(base, old);
    // The index cannot be replaced: the articles and descriptions must not be either.
    QFile::remove(base + ".k7y");
    ASSERT_TRUE(QDir().mkpath(base + ".k7y"));
    const QString source = programFolder.FilePath("v7/");
    ASSERT_TRUE(QDir().mkpath(source));
    WriteListFiles(source + "Prezzi", GeneratedListFiles(5, 1, "B"));
    // A staging copy a killed import of the former kind left behind.
    const QString staging = programFolder.WriteFile(".Prezzi.e7p.importa", "resto");

    EXPECT_FALSE(CopyPriceList7(source, programFolder.Path(), "Prezzi"));
    EXPECT_EQ(ReadWholeFile(base + ".e7p"), old.e7p);
    EXPECT_EQ(ReadWholeFile(base + ".d7s"), old.d7s);
    EXPECT_EQ(MessagesShown("error").size(), 1);

    ASSERT_TRUE(QDir().rmdir(base + ".k7y"));
    EXPECT_TRUE(CopyPriceList7(source, programFolder.Path(), "Prezzi"));
    EXPECT_TRUE(ReadListFiles(base) == ReadListFiles(source + "Prezzi"));
    EXPECT_FALSE(QFileInfo::exists(staging));
}

} // namespace
