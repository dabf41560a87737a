/*
 * Exercises the bulk modification of price list 1: price changes between columns, category levels
 * taken from codes and names, code rewriting, importing one field from a text file, word
 * replacement in descriptions, and the modification window driven through queued dialog actions.
 * The fixture saves each article through the card's own save path and reads the list back from the
 * article file, checking it against both the index in memory and the index reloaded from disk.
 * Description tests compare chains as piece text plus a line-end flag, so they pin down how text
 * is split into stored pieces. Replacement tests also check which description pieces are written,
 * freed and reused.
 */
#include "core/globaldata.h"
#include "core/gridtools.h"
#include "core/globalhelpers.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"
#include "core/textwindows.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/textfile.h"
#include "pricelist/articlecardtools.h"
#include "pricelist/articledescriptions.h"
#include "pricelist/bulkmodification.h"
#include "pricelist/oldpricelists.h"
#include "pricelistfixture.h"
#include "support/bytes.h"
#include "support/dialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Fixture over PriceListTest that adds articles field by field and returns what was really stored
// for list 1.
class BulkModificationTest : public PriceListTest
{
protected:
    // BulkModification keeps the last value and page between openings of the window, so it is
    // reset here to stop one test's choices from reaching the next.
    void SetUp() override
    {
        PriceListTest::SetUp();
        BulkModification = BulkModificationState{};
    }
    // Saves one article to list 1 with the given number, code, unit, three prices and packed
    // category code. Both descriptions get the same text, "Voce " plus the code. The files are
    // opened just for this save and closed afterwards.
    void AddArticleWith(int number, const QString& code, const QString& unit, std::array<double, 3> prices,
                        int category = 0)
    {
        // Starting from a reset article keeps description chains and fields of the previous
        // article from carrying over into this one.
        ResetCurrentArticle(false);
        CurrentArticle.ItemNumber = number;
        CurrentArticle.ItemCode = code;
        CurrentArticle.Unit = unit;
        CurrentArticle.Prices = prices;
        CurrentArticle.CategoryCode = category;
        AppendDescriptionText(CurrentArticle.FullHead, CurrentArticle.FullTail, "Voce " + code);
        AppendDescriptionText(CurrentArticle.ShortHead, CurrentArticle.ShortTail, "Voce " + code);
        // A null node is passed to SaveCurrentArticle, unlike the card saves below, which pass the
        // node of the article being rewritten.
        TArticleIndexNode* node = nullptr;
        ASSERT_TRUE(OpenPriceListFiles(1));
        ASSERT_TRUE(SaveCurrentArticle(node, 1));
        ClosePriceListFiles();
    }
    // The article records as stored, and the index nodes reloaded from the index file agree.
    std::vector<TArticleRecord> Stored()
    {
        std::vector<TArticleRecord> records;
        // The prices held by the nodes in memory are taken before the index is reloaded, so a
        // change that reaches the files but not the nodes fails the "memory" check below.
        std::vector<std::array<double, 3>> nodePrices;
        for (const TArticleIndexNode* node = ArticleIndex[1].Head; node; node = node->Next)
            nodePrices.push_back(node->Prices);
        // Reloading replaces the nodes in memory with those read from the index file, which is
        // what the loop then compares with each record.
        LoadPriceListIndex(1);
        EXPECT_TRUE(OpenArticleFile(1));
        int i = 0;
        for (const TArticleIndexNode* node = ArticleIndex[1].Head; node; node = node->Next, ++i) {
            ReadArticleRecord(node->ArticleRecNo);
            // Only the TArticleRecord part of CurrentArticle is copied, so the returned records
            // carry no description chains.
            records.push_back(static_cast<const TArticleRecord&>(CurrentArticle));
            // The record number of the node goes into ShortDescHead of the copy, not the stored
            // head of the short description.
            records.back().ShortDescHead = node->ArticleRecNo;
            EXPECT_EQ(node->Prices, CurrentArticle.Prices) << "index " << i;
            // at() throws if the reloaded index holds more nodes than the one in memory did.
            EXPECT_EQ(nodePrices.at(i), CurrentArticle.Prices) << "memory " << i;
            EXPECT_EQ(node->ItemCode, CurrentArticle.ItemCode);
            // The category parts kept separately in the node must pack to the code stored in the
            // record, so a category change has to update both.
            EXPECT_EQ(PackCategoryCode(node->WorksBody, node->Category, node->SubCategory),
                      CurrentArticle.CategoryCode);
        }
        CloseArticleFile();
        return records;
    }
};

TEST_F(BulkModificationTest, PriceChangesAreExactToTheCentOnEveryColumn)
{
    // A request reads as source column, target column, operation and value, with columns counted
    // from 0.
    struct Case
    {
        PriceChangeRequest request;
        std::array<double, 3> expected; // of the article that starts at {100, 19.99, 0.05}
    };
    // Worked examples: 19.99 less 15% is 16.9915, stored as 16.99; 0.05 plus 33% is 0.0665, stored
    // as 0.07; 19.99 divided by 3 is 6.6633, stored as 6.66; 19.99 minus 20 gives -0.01. Source
    // and target may be the same column.
    const Case cases[] = {
        {{0, 1, OperationPercent, 10}, {100, 110, 0.05}},
        {{1, 2, OperationPercent, -15}, {100, 19.99, 16.99}}, // 16,9915
        {{2, 0, OperationPercent, 33}, {0.07, 19.99, 0.05}},  // 0,0665
        {{1, 1, OperationPercent, 7.5}, {100, 21.49, 0.05}},  // 21,48925
        {{0, 0, OperationPercent, 0.1}, {100.1, 19.99, 0.05}},
        {{0, 2, OperationMultiply, 1.1}, {100, 19.99, 110}},
        {{1, 0, OperationDivide, 3}, {6.66, 19.99, 0.05}}, // 6,6633
        {{2, 1, OperationAdd, 0.1}, {100, 0.15, 0.05}},
        {{1, 1, OperationSubtract, 20}, {100, -0.01, 0.05}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.request.Source) + ">" + std::to_string(c.request.Target) + " " +
                     std::to_string(c.request.Value));
        // Every case starts from an empty list: the index in memory is freed and the three files
        // of list 1 are deleted.
        FreeArticleIndex(1);
        for (const char* ext : {"k7y", "e7p", "d7s"})
            QFile::remove(PriceListFileName(ext, 1));
        AddArticleWith(1, "A", "mq", {100, 19.99, 0.05});
        // B is selected, yet the test expects it unchanged; its unit is "%", unlike A and C.
        AddArticleWith(2, "B", "%", {100, 19.99, 0.05}); // never changes
        AddArticleWith(3, "C", "mq", {100, 19.99, 0.05});
        SelectAllArticles(true, 1);
        // C is taken out of the selection, so A is the only article the change may reach.
        ArticleIndex[1].Tail->Selected = 0; // not selected: unchanged
        ASSERT_TRUE(ApplyPriceChange(1, c.request));
        const auto records = Stored();
        ASSERT_EQ(records.size(), 3u);
        // Cents are compared first so a failure prints a readable price. The exact comparison that
        // follows also requires the stored double to equal the decimal literal, not merely to lie
        // within a cent of it.
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(std::lround(records[0].Prices[p] * 100), std::lround(c.expected[p] * 100)) << "price " << p + 1;
        EXPECT_EQ(records[0].Prices, c.expected);
        EXPECT_EQ(records[1].Prices, (std::array<double, 3>{100, 19.99, 0.05}));
        EXPECT_EQ(records[2].Prices, (std::array<double, 3>{100, 19.99, 0.05}));
    }
}

// Category levels are packed as works body, category and subcategory, in the order of
// PackCategoryCode's arguments, and are addressed as levels 0, 1 and 2.
TEST_F(BulkModificationTest, CategoriesFromCodesAndNames)
{
    // The first two articles start with works body 1, category 9 and subcategory 2, so the checks
    // below can see which levels a change keeps.
    AddArticleWith(1, "03.015", "mq", {}, PackCategoryCode(1, 9, 2));
    AddArticleWith(2, "A1.2", "mq", {}, PackCategoryCode(1, 9, 2));
    AddArticleWith(3, "MURATURE 12", "mq", {}, 0);
    AddArticleWith(4, "ZZ.1", "mq", {}, 0);
    SelectAllArticles(true, 1);
    // Category 1 "A1 Scavi", 2 blank, 3 "Murature" (one word), 4 "B2 Opere".
    programFolder.WriteFile("Prezzi.cat", CategoryFile({}, {"A1 Scavi", "", "Murature", "B2 Opere"}, {}));

    // Each lookup appends the key it could not resolve to notFound, followed by "/".
    QString notFound;
    CategoryChangeRequest digits;
    digits.Action = CategoryFromCodeDigits;
    digits.TargetLevel = 1;
    digits.Characters = 2;
    // With two characters, "03.015" gives "03" and ends up in category 3. "A1", "MU" and "ZZ"
    // resolve to nothing: their articles get category 0, and the keys are listed in notFound and
    // in the error shown. The other levels stay as they were.
    ASSERT_TRUE(ApplyCategoryChange(1, digits, notFound));
    EXPECT_EQ(notFound, "A1/MU/ZZ/");
    EXPECT_EQ(MessagesShown("error").value(0), "Errore: Categorie non trovate (A1/MU/ZZ/)");
    auto records = Stored();
    EXPECT_EQ(records[0].CategoryCode, PackCategoryCode(1, 3, 2));
    EXPECT_EQ(records[1].CategoryCode, PackCategoryCode(1, 0, 2));

    // Neither the blank name nor the one-word name matches every code.
    notFound.clear();
    // Matching by the start of the code puts "A1.2" under name 1 and "MURATURE 12" under name 3.
    // "03.015" and "ZZ.1" match no name, and this mode lists their whole codes in notFound.
    CategoryChangeRequest start;
    start.Action = CategoryFromCodeStart;
    start.TargetLevel = 2;
    programFolder.WriteFile("Prezzi.cat", CategoryFile({}, {}, {"A1 Scavi", "", "Murature", "B2 Opere"}));
    SelectAllArticles(true, 1); // reloading the index cleared the selection
    ASSERT_TRUE(ApplyCategoryChange(1, start, notFound));
    records = Stored();
    EXPECT_EQ(SubCategoryOf(records[0].CategoryCode), 0);
    EXPECT_EQ(SubCategoryOf(records[1].CategoryCode), 1);
    EXPECT_EQ(SubCategoryOf(records[2].CategoryCode), 3);
    EXPECT_EQ(SubCategoryOf(records[3].CategoryCode), 0);
    EXPECT_EQ(notFound, "03.015/ZZ.1/");

    notFound.clear();
    // Matching by first word at level 0: "A1.2" is the first word of name 1 and "MURATURE" matches
    // name 3. "ZZ.1" gets works body 0.
    start.Action = CategoryFromCodeFirstWord;
    start.TargetLevel = 0;
    programFolder.WriteFile("Prezzi.cat", CategoryFile({"A1.2 Scavi", "", "Murature"}, {}, {}));
    SelectAllArticles(true, 1);
    ASSERT_TRUE(ApplyCategoryChange(1, start, notFound));
    records = Stored();
    EXPECT_EQ(WorksBodyOf(records[1].CategoryCode), 1);
    EXPECT_EQ(WorksBodyOf(records[2].CategoryCode), 3);
    EXPECT_EQ(WorksBodyOf(records[3].CategoryCode), 0);

    // Copy, set and add keep the other levels; a sum stays inside its level.
    CategoryChangeRequest add;
    // Record 0 has works body 0 after the previous step, and 0 plus 2000 is expected to come out
    // as subcategory 255. Works body 0 and category 3 from the earlier steps stay in place.
    add.Action = CategoryAdd;
    add.SourceLevel = 0;
    add.TargetLevel = 2;
    add.AddValue = "2000";
    SelectAllArticles(true, 1);
    ASSERT_TRUE(ApplyCategoryChange(1, add, notFound));
    records = Stored();
    EXPECT_EQ(records[0].CategoryCode, PackCategoryCode(0, 3, 255));

    // Without names the lookups stop before writing anything.
    QFile::remove(programFolder.FilePath("Prezzi.cat"));
    // Clearing earlier messages lets the next check require exactly one error.
    DialogHook::ClearMessages();
    // The request still uses the first-word lookup. With the names file gone, the call is expected
    // to fail and report the undefined prefix.
    EXPECT_FALSE(ApplyCategoryChange(1, start, notFound));
    EXPECT_EQ(MessagesShown("error"), QStringList{"Errore: Prefisso categorie non definito"});
}

TEST_F(BulkModificationTest, CodeChanges)
{
    // The request is action, text, replacement, and whether to replace every occurrence.
    struct Case
    {
        CodeChangeRequest request;
        QString code;
        QString expected;
    };
    // A prefix is replaced only where the code starts with it, and character replacement changes
    // only the first match unless the flag is set. "101" with every "0" doubled gives "1001",
    // because the inserted text is not scanned again. The suffix case is cut to 24 characters: the
    // 16 of the code plus 8 of "ABCDEFGHIJ".
    const Case cases[] = {
        {{CodeInsertPrefix, "X.", "", false}, "01.001", "X.01.001"},
        {{CodeInsertSuffix, "/B", "", false}, "01.001", "01.001/B"},
        {{CodeReplacePrefix, "01", "1", false}, "01.001", "1.001"},
        {{CodeReplacePrefix, "01", "1", false}, "02.001", "02.001"},
        {{CodeReplaceCharacters, ".", "-", false}, "01.002.3", "01-002.3"},
        {{CodeReplaceCharacters, ".", "-", true}, "01.002.3", "01-002-3"},
        {{CodeReplaceCharacters, "0", "00", true}, "101", "1001"}, // never endless
        {{CodeInsertSuffix, "ABCDEFGHIJ", "", false}, "0123456789012345", "0123456789012345ABCDEFGH"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChangedCode(c.code, c.request), c.expected) << c.code.toStdString();

    // The same prefix rule applied to stored articles: only the code beginning with "01" changes.
    AddArticleWith(1, "01.001", "mq", {});
    AddArticleWith(2, "02.001", "mq", {});
    SelectAllArticles(true, 1);
    ASSERT_TRUE(ApplyCodeChange(1, {CodeReplacePrefix, "01", "1", false}));
    const auto records = Stored();
    EXPECT_EQ(records[0].ItemCode, "1.001");
    EXPECT_EQ(records[1].ItemCode, "02.001");
}

// Only the first line matching an article updates it. A later line for the same code is reported
// as not found, just like an unknown code.
TEST_F(BulkModificationTest, FieldImportUpdatesEachArticleOnceAndListsTheErrors)
{
    AddArticleWith(1, "A.01", "mq", {1, 2, 3});
    AddArticleWith(2, "A.02", "mq", {1, 2, 3});
    AddArticleWith(3, "A.03", "mq", {1, 2, 3});
    SelectAllArticles(true, 1);
    // The values use a decimal comma, and the first code is in lower case yet still reaches A.01.
    const QString file = programFolder.WriteFile("valori.txt", "a.01 12,5\r\nA.01 13\r\nA.02 tre\r\nZZ 4\r\n");
    // Expected counts: 4 lines read, 1 article updated, 3 selected articles in total, 3 errors:
    // the repeated A.01, the non-numeric "tre" and the unknown ZZ.
    const FieldImportResult result = ImportFieldValues(1, SetPrice1, "Prezzo 1", file, true);
    EXPECT_EQ(result.Lines, 4);
    EXPECT_EQ(result.Updated, 1);
    EXPECT_EQ(result.Total, 3);
    EXPECT_EQ(result.Errors, 3);
    const auto records = Stored();
    EXPECT_EQ(records[0].Prices[0], 12.5);
    EXPECT_EQ(records[1].Prices[0], 1);
    QStringList report;
    ASSERT_TRUE(ReadTextFileLines(ProgramFilePath("Appunti.txt"), report));
    EXPECT_EQ(report.mid(0, 2),
              (QStringList{" * * * * *    ERRORI  rilevati durante l'importazione ", " del campo : Prezzo 1"}));
    EXPECT_EQ(report.mid(4),
              (QStringList{"    N. N. rigo   Tipo di errore", QString(61, '-'),
                           "     1       2 * Articolo non trovato (A.01-13)",
                           "     2       3 * Dato numerico errato (A.02-tre)",
                           "     3       4 * Articolo non trovato (ZZ-4)", QString(61, '-'), "",
                           "Importazione terminata (aggiornati 1/3 letti 4)", "", "Articoli Non Aggiornati",
                           QString(61, '-'), "     1 A.02   2", "     2 A.03   3", QString(61, '-'), ""}));
}

TEST_F(BulkModificationTest, DescriptionWordsAreReplaced)
{
    // AddArticle takes the list, the article number, the code, the full description lines and the
    // short description lines.
    AddArticle(1, 1, "A", {"Scavo in roccia dura"}, {"Scavo"});
    AddArticle(1, 2, "B", {"Muro in roccia"}, {"Muro"});
    SelectAllArticles(true, 1);
    // B is deselected, so its "roccia" must survive the replacement.
    ArticleIndex[1].Tail->Selected = 0;
    // Besides the full text of A, the test expects A's short description to contain "tufo" after
    // this call, although that text was only "Scavo".
    ASSERT_TRUE(ReplaceInDescriptions(1, "roccia", "tufo", true));
    LoadPriceListIndex(1);
    QStringList texts;
    for (TArticleIndexNode* node = ArticleIndex[1].Head; node; node = node->Next) {
        // LoadCurrentArticle reads the article that CurrentArticleNode points to, so the node is
        // set before each load.
        CurrentArticleNode[1] = node;
        LoadCurrentArticle(1);
        texts << TrimBlanks(DescriptionText(CurrentArticle.FullHead)) + "|" +
                     TrimBlanks(DescriptionText(CurrentArticle.ShortHead));
    }
    EXPECT_EQ(texts.value(0).section('|', 0, 0), "Scavo in tufo dura");
    EXPECT_TRUE(texts.value(0).section('|', 1).contains("tufo")) << texts.value(0).toStdString();
    EXPECT_EQ(texts.value(1), "Muro in roccia|Muro");
}

// "Sostituisci" on a list whose description file is another list's too (a hard link): the list parts
// from it before the new pieces are written, so the other list's file stays as it was, byte for
// byte, and its articles read as before.
TEST_F(BulkModificationTest, AReplacementOnADescriptionFileSharedWithAnotherListLeavesThatListAsItWas)
{
    AddArticle(1, 1, "A", {"Scavo in roccia dura"}, {"Scavo"});
    AddArticle(1, 2, "B", {"Muro in roccia"}, {"Muro"});
    const QString base = PriceListBaseName[1];
    const QString other = programFolder.FilePath("Altro");
    // After the link both lists read the same descriptions file. Its bytes are saved so the test
    // can check they are left untouched.
    ASSERT_TRUE(ShareDescriptionFile(base, other));
    const QByteArray otherPieces = ReadWholeFile(other + ".d7s");
    OpenPriceList(base, 1);
    SelectAllArticles(true, 1);
    // The queued action runs once the modal window opens. It switches to the tab at index 4, the
    // replacement page whose action button reads "Sostituisci". It types the search and
    // replacement words as keystrokes, then presses the button.
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = qobject_cast<TForm41*>(d);
        ASSERT_NE(w, nullptr);
        QTabBar* tabs = w->PageControl1->tabBar();
        PressByHand(tabs, tabs->tabRect(4).center());
        EXPECT_EQ(w->BitBtn3n->text(), "Sostituisci");
        w->Edit5->setFocus();
        QTest::keyClicks(w->Edit5, "roccia");
        w->Edit6->setFocus();
        QTest::keyClicks(w->Edit6, "tufo");
        PressByHand(w->BitBtn3n);
    });
    BulkModifyArticles(1);
    EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join('\n').toStdString();
    // The other list's file must match byte for byte, and its articles must still read "roccia",
    // while both articles of the edited list now read "tufo".
    EXPECT_EQ(ReadWholeFile(other + ".d7s"), otherPieces);
    EXPECT_EQ(ArticleTexts(other), (QStringList{"A Scavo in roccia dura", "B Muro in roccia"}));
    EXPECT_EQ(ArticleTexts(base), (QStringList{"A Scavo in tufo dura", "B Muro in tufo"}));
}

// A description the replace leaves as it was is not written again; the pieces of one it changes are
// handed to the next change once no record points to them.
TEST_F(BulkModificationTest, AReplaceWritesOnlyTheDescriptionsItChanges)
{
    AddArticle(1, 1, "A", {"Scavo in roccia dura"}, {"Scavo"});
    AddArticle(1, 2, "B", {"Muro in mattoni"}, {"Muro"});
    SelectAllArticles(true, 1);
    // Collects the record numbers heading each article's short and full description chain, in
    // index order, straight from the article file.
    const auto heads = [] {
        std::vector<std::pair<int, int>> result;
        EXPECT_TRUE(OpenArticleFile(1));
        for (const TArticleIndexNode* node = ArticleIndex[1].Head; node; node = node->Next) {
            ReadArticleRecord(node->ArticleRecNo);
            result.push_back({CurrentArticle.ShortDescHead, CurrentArticle.FullDescHead});
        }
        CloseArticleFile();
        return result;
    };
    const auto descriptionFileSize = [] { return QFileInfo(PriceListFileName("d7s", 1)).size(); };
    const auto before = heads();

    // A's heads must change because its text changed. B contains no "roccia", so its heads must
    // stay where they were and its pieces must not be written again.
    ASSERT_TRUE(ReplaceInDescriptions(1, "roccia", "tufo", false));
    const auto changed = heads();
    EXPECT_NE(changed[0], before[0]);
    EXPECT_EQ(changed[1], before[1]);
    const qint64 grown = descriptionFileSize();
    EXPECT_GT(grown, 0);

    ASSERT_TRUE(ReplaceInDescriptions(1, "tufo", "granito", false));
    // The second change writes A's pieces again, yet the file keeps its size because the pieces
    // freed by the first change are reused.
    EXPECT_EQ(descriptionFileSize(), grown); // A's new pieces took those its first change freed
    EXPECT_EQ(heads()[1], before[1]);
    QStringList texts;
    for (TArticleIndexNode* node = ArticleIndex[1].Head; node; node = node->Next) {
        CurrentArticleNode[1] = node;
        LoadCurrentArticle(1);
        texts << DescriptionText(CurrentArticle.FullHead) + "|" + DescriptionText(CurrentArticle.ShortHead);
    }
    // DescriptionText gives each of these one-line texts back with two trailing blanks.
    EXPECT_EQ(texts, (QStringList{"Scavo in granito dura  |Scavo  ", "Muro in mattoni  |Muro  "}));
}

// The pieces a change frees are found again once the list is reopened: replacements and article
// saves made one after another, the list reopened before each, keep the descriptions file at the
// size the first one left, and never hand out a piece another article still reads.
TEST_F(BulkModificationTest, ChangesAfterAReopeningReuseThePiecesFreedBefore)
{
    constexpr int count = 20;
    // The long text spans three pieces, so each replacement frees and needs several pieces at
    // once.
    const auto fullText = [](int n, const QString& word) {
        return QString("%1 lavoro %2 con una descrizione lunga abbastanza da stare in tre pezzi, e ancora un po'")
            .arg(word)
            .arg(n);
    };
    for (int n = 1; n <= count; ++n)
        AddArticle(1, n, QString("V.%1").arg(n), {fullText(n, "Primo")}, {QString("Ridotta %1").arg(n)});
    const auto descriptionFileSize = [] { return QFileInfo(PriceListFileName("d7s", 1)).size(); };
    // Every article reads as it should: the odd ones with the word of the last replacement (the
    // first one with its own), the even ones, never selected, as they were saved.
    const auto expectTexts = [&](const QString& word, const QString& firstWord) {
        LoadPriceListIndex(1);
        int n = 0;
        for (TArticleIndexNode* node = ArticleIndex[1].Head; node; node = node->Next) {
            ++n;
            CurrentArticleNode[1] = node;
            LoadCurrentArticle(1);
            EXPECT_EQ(DescriptionText(CurrentArticle.FullHead),
                      fullText(n, n == 1 ? firstWord : n % 2 ? word : "Primo") + "  ")
                << n;
            EXPECT_EQ(DescriptionText(CurrentArticle.ShortHead), QString("Ridotta %1  ").arg(n)) << n;
        }
        EXPECT_EQ(n, count);
    };

    const char* const words[] = {"Primo", "Secondo"};
    QList<qint64> sizes;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // Reloading before every round puts the list back in the state it has when reopened.
        LoadPriceListIndex(1);
        int n = 0;
        for (TArticleIndexNode* node = ArticleIndex[1].Head; node; node = node->Next)
            node->Selected = ++n % 2;
        // Round r replaces words[r % 2] with words[(r + 1) % 2]. The words alternate, and round 5
        // turns "Secondo" back into "Primo", the word the card saves below expect on the odd
        // articles.
        ASSERT_TRUE(ReplaceInDescriptions(1, words[round % 2], words[(round + 1) % 2], false));
        sizes << descriptionFileSize();
        expectTexts(words[(round + 1) % 2], words[(round + 1) % 2]);
    }
    // Every round must leave the file at the size the first round did, so freed pieces are found
    // again after each reload.
    for (int round = 1; round < sizes.size(); ++round)
        EXPECT_EQ(sizes[round], sizes[0]) << "after replacement " << round;

    // The same for one article saved from the card, the list reopened before each save.
    QList<qint64> saved;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        LoadPriceListIndex(1);
        TArticleIndexNode* node = ArticleIndex[1].Head;
        CurrentArticleNode[1] = node;
        LoadCurrentArticle(1);
        // The loaded chains are freed first, so the appended text replaces article 1's description
        // instead of being added after it.
        FreeCurrentArticleChains();
        AppendDescriptionText(CurrentArticle.FullHead, CurrentArticle.FullTail, fullText(1, words[round % 2]));
        AppendDescriptionText(CurrentArticle.ShortHead, CurrentArticle.ShortTail, "Ridotta 1");
        ASSERT_TRUE(OpenPriceListFiles(1));
        ASSERT_TRUE(SaveCurrentArticle(node, 1));
        ClosePriceListFiles();
        saved << descriptionFileSize();
        // Only article 1 changes word here; the other odd articles keep "Primo" from the last
        // replacement.
        expectTexts("Primo", words[round % 2]);
    }
    // Card saves are held to the size reached after the first replacement.
    for (int round = 0; round < saved.size(); ++round)
        EXPECT_EQ(saved[round], sizes[0]) << "after save " << round;
}

// Pieces a replacement freed are free in that descriptions file only: once an import has put
// other files in place of the list's, the next save takes none of them, reloaded or not.
TEST_F(BulkModificationTest, PiecesFreedBeforeAnImportAreNotHandedOutAfterIt)
{
    for (int n = 1; n <= 3; ++n)
        AddArticle(1, n, QString("V.%1").arg(n), {QString("Scavo in roccia numero %1").arg(n)}, {"Scavo"});
    // The trailing slash matters because file names are made by appending "Prezzi." and an
    // extension.
    const QString source = programFolder.FilePath("v7/");
    ASSERT_TRUE(QDir().mkpath(source));
    for (const char* extension : {"d7s", "e7p", "k7y"})
        ASSERT_TRUE(QFile::copy(PriceListFileName(extension, 1), source + "Prezzi." + extension));
    SelectAllArticles(true, 1);
    ASSERT_TRUE(ReplaceInDescriptions(1, "roccia", "tufo", false));
    // The list as it was before the replacement comes back, its pieces where the freed ones were.
    ASSERT_TRUE(ImportPriceListOfVersion(7, source, programFolder.Path(), "Prezzi"));
    // This save runs after the import and must take no piece the replacement freed in the old
    // descriptions file. The check below expects the three restored articles to read as they did
    // before the replacement.
    AddArticle(1, 4, "V.4", {"Un articolo nuovo dopo l'importazione"}, {"Nuovo"});
    LoadPriceListIndex(1);
    QStringList texts;
    for (TArticleIndexNode* node = ArticleIndex[1].Head; node; node = node->Next) {
        CurrentArticleNode[1] = node;
        LoadCurrentArticle(1);
        texts << DescriptionText(CurrentArticle.FullHead) + "|" + DescriptionText(CurrentArticle.ShortHead);
    }
    EXPECT_EQ(texts, (QStringList{"Scavo in roccia numero 1  |Scavo  ", "Scavo in roccia numero 2  |Scavo  ",
                                  "Scavo in roccia numero 3  |Scavo  ",
                                  "Un articolo nuovo dopo l'importazione  |Nuovo  "}));
}

// A replace over text the memo keeps as it is goes straight through the pieces: it must store what
// the card's own tools give, step by step.
TEST_F(BulkModificationTest, ReplacedDescriptionsMatchTheCardsToolsStepByStep)
{
    // Each case builds the expected chain with the card's own tools: the lines are joined, run
    // through the memo, replaced only if there was a match, reflowed, run through the memo again
    // and split into pieces. That chain must equal what EditFullDescriptionText stores.
    struct Case
    {
        QStringList lines;
        QString find;
        QString replacement;
    } cases[] = {
        {{"Scavo in roccia", "", "  dura; ", "altro", "  "}, "roccia", "tufo"},
        {{"Scavo in roccia", "", "  dura; ", "altro", "  "}, "assente", "tufo"},
        {{"uno! due", "tre? quattro:", "\tcinque.", "sei"}, "", "x"},
        {{QString(100, 'a') + " fini", "to " + QString(60, 'b')}, "finito", "rifinito"},
        {{QString(39, 'c') + "finito finito"}, "finito", "finito finito"},
        {{"a b", "", "", "c"}, "a", ""},
        {{QString::fromUtf8("città “virgolette” € m²")}, QString::fromUtf8("“"), "\""},
        {{"  ", "", " "}, "x", "y"},
        {{}, "x", "y"},
        {{"a\nb finito", "c"}, "finito", "x"}, // a break inside a piece's text breaks the line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join("/").toStdString() + " " + c.find.toStdString());
        TDescriptionPieceNode* expectedHead = nullptr;
        TDescriptionPieceNode* expectedTail = nullptr;
        SetDescriptionFromLines(expectedHead, expectedTail, c.lines);
        QString text = DescriptionLines(expectedHead).join('\n');
        QString replaced;
        // The replaced text is used only when the count is positive; otherwise the memo's joined
        // text goes on unchanged.
        if (ReplaceInDescriptionLines(MemoLines(text), c.find, c.replacement, replaced) > 0)
            text = replaced;
        SetDescriptionFromLines(expectedHead, expectedTail,
                                MemoLines(ReflowLines(text.split('\n'), NoValue).join('\n')));
        QStringList expected;
        for (const TDescriptionPieceNode* node = expectedHead; node; node = node->Next)
            expected << node->Text + "|" + QString::number(node->LineEnd);
        // Only the pieces' text and flags are kept for the comparison, so the expected chain can
        // be freed here.
        FreeDescriptionChain(expectedHead);

        // The article's chain and tail are cleared before each case; otherwise the lines would be
        // appended to the previous case's pieces.
        FreeDescriptionChain(CurrentArticle.FullHead);
        CurrentArticle.FullTail = nullptr;
        SetDescriptionFromLines(CurrentArticle.FullHead, CurrentArticle.FullTail, c.lines);
        EditFullDescriptionText(c.find, c.replacement, true);
        QStringList pieces;
        for (const TDescriptionPieceNode* node = CurrentArticle.FullHead; node; node = node->Next)
            pieces << node->Text + "|" + QString::number(node->LineEnd);
        EXPECT_EQ(pieces, expected);
    }
}

TEST_F(BulkModificationTest, EditedDescriptionsStoreWhatTheCardWould)
{
    // The card's memo reads breaks of every kind as new lines and a no-break space as a space;
    // the joined lines are then flowed into one paragraph up to a full stop.
    struct Case
    {
        QStringList lines;
        QString find;
        QString replacement;
        bool replace;
        QStringList pieces; // text, then "|" and whether it ends its line
    };
    // A no-break space is expected to be read as a plain space, as the third case shows.
    const QString nbsp(QChar(0xA0));
    // Worked split: 30 "a", " y " and 30 "b" make 63 characters. The first piece takes 41 of them
    // (30 + 3 + 8) with LineEnd 0, and the remaining 22 "b" plus a blank end the line. A full stop
    // before "\r" starts a new line, while "\r\n" and U+2028 without one are joined with a space.
    const Case cases[] = {
        // A line read back ends in a blank, so a word is not found across two lines.
        {{"Scavo in roc", "cia dura."}, "roccia", "tufo", true, {"Scavo in roc cia dura. |1"}},
        {{"Scavo in roccia", "dura."}, "roccia", "tufo", true, {"Scavo in tufo dura. |1"}},
        {{"muro" + nbsp + "in" + nbsp + "pietra"}, "pietra", "tufo", true, {"muro in tufo |1"}},
        // No match still gives back the memo's text.
        {{"muro" + nbsp + "a secco"}, "tufo", "pietra", true, {"muro a secco |1"}},
        {{"a X b"}, "X", "1\r\n2", true, {"a 1 2 b |1"}},
        {{"a X b"}, "X", "fine.\raltro", true, {"a fine. |1", "altro b |1"}},
        {{"a X b"}, "X", QString("1") + QChar(0x2028) + "2", true, {"a 1 2 b |1"}},
        {{QString(30, 'a') + " X " + QString(30, 'b')}, "X", "y", true,
         {QString(30, 'a') + " y " + QString(8, 'b') + "|0", QString(22, 'b') + " |1"}},
        // Without replacing, the text is added as a last line.
        {{}, "nuova", QString(), false, {"nuova |1"}},
        {{"prima."}, "nuova", QString(), false, {"prima. |1", "nuova |1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join("/").toStdString() + " " + c.replacement.toStdString());
        FreeDescriptionChain(CurrentArticle.FullHead);
        CurrentArticle.FullTail = nullptr;
        SetDescriptionFromLines(CurrentArticle.FullHead, CurrentArticle.FullTail, c.lines);
        EditFullDescriptionText(c.find, c.replacement, c.replace);
        QStringList pieces;
        for (const TDescriptionPieceNode* node = CurrentArticle.FullHead; node; node = node->Next)
            pieces << node->Text + "|" + QString::number(node->LineEnd);
        EXPECT_EQ(pieces, c.pieces);
    }
}

TEST_F(BulkModificationTest, WindowRemembersThePercentageAndChecksTheValue)
{
    // Price 1 is 100 and 50 and prices 2 and 3 are zero, so the percentage shows up in column 2
    // alone.
    AddArticleWith(1, "A", "mq", {100, 0, 0});
    AddArticleWith(2, "B", "mq", {50, 0, 0});
    // Head is deselected, yet the window reports "Tutti" and both articles change, so opening the
    // window selects every article again.
    ArticleIndex[1].Head->Selected = 0;
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = qobject_cast<TForm41*>(d);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Label2->text(), "Tutti"); // every article starts selected
        EXPECT_EQ(w->BitBtn3n->text(), "Applica");
        // 10 percent from price 1 into price 2: 100 becomes 110 and 50 becomes 55. The value is
        // kept in BulkModification.LastValue.
        w->Edit1->setText("10");
        w->ComboBox1->setCurrentIndex(0);
        w->RadioGroup1->SetItemIndex(0);
        w->RadioGroup2->SetItemIndex(1);
        w->BitBtn3n->click();
    });
    BulkModifyArticles(1);
    auto records = Stored();
    EXPECT_EQ(records[0].Prices, (std::array<double, 3>{100, 110, 0}));
    EXPECT_EQ(records[1].Prices, (std::array<double, 3>{50, 55, 0}));
    EXPECT_EQ(BulkModification.LastValue, 10);

    // The next opening shows the percentage typed; a bad value and a division by zero stop
    // before anything is written, and the window stays open.
    DialogHook::ClearMessages();
    // The second opening checks that the value and the target column are remembered, then tries
    // two bad values that must both stop before writing.
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = qobject_cast<TForm41*>(d);
        EXPECT_EQ(w->Edit1->text(), "10");
        EXPECT_EQ(w->RadioGroup2->ItemIndex(), 1);
        w->Edit1->setText("0");
        w->ComboBox1->setCurrentIndex(2); // "*": the proposed multiplier
        // Choosing "*" proposes a value of its own in place of the typed "0".
        EXPECT_EQ(w->Edit1->text(), "1936,27");
        w->ComboBox1->setCurrentIndex(3);
        EXPECT_EQ(w->Edit1->text(), "10");
        // "((" is not a valid value and gives "Valore errato". The divisor 0 under index 1 then
        // gives "Divisione per zero". After both attempts the window is still visible.
        w->Edit1->setText("((");
        w->BitBtn3n->click();
        w->ComboBox1->setCurrentIndex(1);
        w->Edit1->setText("0");
        w->BitBtn3n->click();
        EXPECT_TRUE(w->isVisible());
        // Page 3 is the import page, whose action button reads "Importa". BitBtn4n closes the
        // window without applying anything, which is why price 2 of the first article is still
        // 110.
        w->PageControl1->setCurrentIndex(3);
        EXPECT_EQ(w->BitBtn3n->text(), "Importa");
        w->BitBtn4n->click();
    });
    BulkModifyArticles(1);
    EXPECT_EQ(MessagesShown("error"), (QStringList{"Errore: Valore errato", "Errore: Divisione per zero"}));
    EXPECT_EQ(Stored()[0].Prices[1], 110);
    // The page last shown is remembered in BulkModification.Mode, and AllowExpressions is expected
    // to be off once the window has closed.
    EXPECT_EQ(BulkModification.Mode, 4);
    EXPECT_FALSE(AllowExpressions);
}

} // namespace
