/*
 * Checks the searches over slot 1's index: word searches by field, relation and word mode, with or
 * without inversion, searches limited to listed nodes, and selection of duplicates and categories.
 * The fixture's Node makes listed nodes through the current article. SelectedCodes reads each
 * search's result back from the Selected flags. The last tests cover the description helpers that
 * shorten lines, replace text in them, count them and turn them into a chain of pieces.
 */
#include "pricelist/articlecardtools.h"
#include "pricelist/articlesearch.h"
#include "pricelistfixture.h"

namespace {

class ArticleSearchTest : public PriceListTest
{
protected:
    // Index nodes only: the searches of the index never read the files.
    TArticleIndexNode* Node(int number, const QString& code, const QString& description, const QString& unit = "MQ")
    {
        ResetCurrentArticle(false);
        CurrentArticle.ItemNumber = number;
        CurrentArticle.ItemCode = code;
        CurrentArticle.Unit = unit;
        TArticleIndexNode* node = nullptr;
        EnsureIndexNode(node, 1);
        node->DescriptionStart = description;
        // Listed so that searches limited to listed nodes include it unless a test clears the
        // flag.
        node->Listed = 1;
        return node;
    }
    // Walks from the head through Next, so the codes come in the order the nodes were made.
    QStringList SelectedCodes()
    {
        QStringList codes;
        for (TArticleIndexNode* node = ArticleIndex[1].Head; node; node = node->Next)
            if (node->Selected)
                codes << node->ItemCode;
        return codes;
    }
};

TEST_F(ArticleSearchTest, WordSearchRelationsModesAndInversion)
{
    Node(10, "A.01", "SCAVO A MANO IN TERRENO");
    Node(11, "A.02", "MURO IN MATTONI A MANO");
    Node(120, "B.01", "TERRENO VEGETALE");
    Node(13, "$X", "*VOCE SPECIALE", "ML");
    using F = SearchField;
    using R = SearchRelation;
    using M = SearchWordMode;
    // A named search: field, relation, word mode, inversion and text, and the codes it must leave
    // selected. "12" as a number start matches only 120.
    struct Case
    {
        const char* name;
        WordSearchSettings settings;
        QStringList codes;
    } cases[] = {
        {"and, any order", {F::Description, R::Contains, M::And, false, "TERRENO  SCAVO"}, {"A.01"}},
        {"or", {F::Description, R::Contains, M::Or, false, "MURO VEGETALE"}, {"A.02", "B.01"}},
        {"phrase keeps blanks", {F::Description, R::Contains, M::Phrase, false, "A MANO IN"}, {"A.01"}},
        {"and is offered only with contains", {F::Description, R::BeginsWith, M::And, false, "SCAVO TERRENO"}, {}},
        {"or with begins", {F::Description, R::BeginsWith, M::Or, false, "MURO TERRENO"}, {"A.02", "B.01"}},
        {"number as text", {F::ItemNumber, R::BeginsWith, M::Phrase, false, "12"}, {"B.01"}},
        {"equal code", {F::ItemCode, R::Equals, M::Phrase, false, "A.0"}, {}},
        {"unit in upper case", {F::Unit, R::Equals, M::Phrase, false, "ML"}, {"$X"}},
        {"special start", {F::ItemCode, R::BeginsWith, M::Phrase, false, "#@#"}, {"$X"}},
        {"not", {F::Description, R::Contains, M::Phrase, true, "MANO"}, {"B.01", "$X"}},
    };
    // Each search replaces the previous selection: a case expecting nothing follows cases that
    // selected nodes.
    for (const Case& c : cases) {
        RunWordSearch(1, c.settings, true);
        EXPECT_EQ(SelectedCodes(), c.codes) << c.name;
    }
}

TEST_F(ArticleSearchTest, SearchAmongListedInvertsOnlyThem)
{
    Node(1, "A", "UNO")->Listed = 1;
    Node(2, "B", "DUE")->Listed = 1;
    Node(3, "C", "TRE")->Listed = 0;
    // The inverted search covers listed nodes only: B is listed and lacks UNO, while C is not
    // listed and stays unselected.
    RunWordSearch(1, {SearchField::Description, SearchRelation::Contains, SearchWordMode::Phrase, true, "UNO"}, false);
    EXPECT_EQ(SelectedCodes(), QStringList({"B"}));
}

TEST_F(ArticleSearchTest, DuplicatesAndCategories)
{
    for (int i = 0; i < 5; ++i)
        Node(i + 1, "X.01", "VOCE");
    Node(6, "Y.01", "ALTRA")->Category = 4;
    // Four of the five X.01 nodes are selected, and the head, the first of them, is left out.
    EXPECT_EQ(SelectDuplicateArticles(1, true, true), 4);
    EXPECT_EQ(ArticleIndex[1].Head->Selected, 0);
    EXPECT_EQ(SelectDuplicateArticles(1, false, true), 0);
    // A level of -1 is not checked: category 4 selects Y.01 alone, and {0, 0, -1} selects the five
    // nodes whose category was left at 0.
    EXPECT_EQ(SelectByCategoryLevels(1, {-1, 4, -1}, true), 1);
    EXPECT_EQ(SelectedCodes(), QStringList({"Y.01"}));
    EXPECT_EQ(SelectByCategoryLevels(1, {0, 0, -1}, true), 5);
}

TEST(ArticleCardToolsTest, ShortDescriptionFromTheFullOne)
{
    bool cut = true;
    // Lines within the limits come back unchanged, and cut is cleared.
    EXPECT_EQ(ShortDescriptionLines({"Uno", "Due"}, 100, 50, cut), QStringList({"Uno", "Due"}));
    EXPECT_FALSE(cut);
    const QStringList full = {QString(60, 'a') + " " + QString(60, 'b'), QString(40, 'c'), "coda finale della voce"};
    // With 2 as the limit the text is cut after the first 60 characters and ends with the "  [...]
    // " mark; the rest is dropped.
    EXPECT_EQ(ShortDescriptionLines(full, 100, 2, cut), QStringList({QString(60, 'a') + "  [...] "}));
    EXPECT_TRUE(cut);
    const QStringList lines = ShortDescriptionLines(full, 100, 50, cut);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QString(60, 'a') + "  [...] ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("coda finale della voce")) << lines[0].toStdString();
    EXPECT_LE(lines[0].size(), 61 + 7 + 51);
}

TEST(ArticleCardToolsTest, ReplaceEndsAndJoinsLines)
{
    // The lines are joined with nothing between them, so "muro in" and "mattoni" give "muro
    // dimattoni". Each occurrence is replaced without rescanning the inserted text, so "aaa"
    // counts 3 replacements. An empty search text replaces nothing and leaves the text empty.
    struct Case
    {
        QStringList lines;
        const char* find;
        const char* replacement;
        int count;
        const char* text;
    } cases[] = {
        {{"muro in", "mattoni"}, "in", "di", 1, "muro dimattoni"},
        {{"aaa"}, "a", "aa", 3, "aaaaaa"},
        {{"resta"}, "", "x", 0, ""},
        {{"tolto tolto"}, "tolto", "", 2, " "},
    };
    for (const Case& c : cases) {
        QString text;
        EXPECT_EQ(ReplaceInDescriptionLines(c.lines, c.find, c.replacement, text), c.count) << c.find;
        EXPECT_EQ(text, c.text) << c.find;
    }
}

TEST(ArticleCardToolsTest, CountsAndLinesToPieces)
{
    EXPECT_EQ(DescriptionCountsText({}), "  ");
    EXPECT_EQ(DescriptionCountsText({"ab", "cde"}), "2 rig  5 car");
    TDescriptionPieceNode* head = nullptr;
    TDescriptionPieceNode* tail = nullptr;
    // A kept line gains a trailing blank and an empty line in the middle stays, while the trailing
    // empty and blank lines are dropped.
    SetDescriptionFromLines(head, tail, {QString(41, 'x') + "y", "", "z", "", "  "});
    EXPECT_EQ(DescriptionLines(head), QStringList({QString(41, 'x') + "y ", "", "z "}));
    // The test frees the chain that SetDescriptionFromLines built.
    FreeDescriptionChain(head);
}

} // namespace
