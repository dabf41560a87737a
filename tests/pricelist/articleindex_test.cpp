/*
 * Checks the in-memory article index of slot 1. FindArticle and LookUpArticle must choose a node
 * by number, by code or by both, and the tests cover how deleted, reset, refilled and appended
 * nodes change later lookups. Further tests cover how the selection, marking and listing helpers
 * walk and count the linked nodes. Each test builds its nodes through the fixture's current
 * article, and they follow each other in the order they were made. CodeSeparators,
 * AnalyseCodeSeparators and ArticleNumberText are checked on plain values.
 */
#include "pricelistfixture.h"

#include <gtest/gtest.h>

namespace {

// An index built in memory only: lookups and flags never touch the files.
class ArticleIndexTest : public PriceListTest
{
protected:
    // Fills the shared current article with the number and code, then has EnsureIndexNode make a
    // node for slot 1 from it. The record number and description start are set on the node
    // afterwards: the default record number of 1 makes a live article, and NoValue is what these
    // tests use for a deleted one.
    TArticleIndexNode* Node(int number, const QString& code, int articleRecNo = 1, const QString& description = {})
    {
        ResetCurrentArticle(false);
        CurrentArticle.ItemNumber = number;
        CurrentArticle.ItemCode = code;
        TArticleIndexNode* node = nullptr;
        // A null pointer asks for a new node, which comes back through the reference; the tests
        // rely on it following the node made before it.
        EnsureIndexNode(node, 1);
        node->ArticleRecNo = articleRecNo;
        node->DescriptionStart = description;
        return node;
    }
};

} // namespace

TEST_F(ArticleIndexTest, FindArticleFollowsTheModesAndFallBacks)
{
    TArticleIndexNode* n12a = Node(12, "A.01");
    TArticleIndexNode* n12b = Node(12, "B.02");
    TArticleIndexNode* n7 = Node(7, " b.02 ");
    TArticleIndexNode* neg = Node(-5, "NEG");
    TArticleIndexNode* accented = Node(30, "èa");
    TArticleIndexNode* zero = Node(0, "ZERO");
    // With priority 2, FindByCodePriority requires both the code and the number, as the last case
    // shows; the end of the test tries 0 and 1.
    CodePriority = 2;

    // One lookup: the code given, the number, the mode, and the node that must come back, or
    // nullptr. "A.01" with 7 fails because A.01 belongs to number 12 and 7 to another code.
    struct Case
    {
        const char* code;
        int number;
        int mode;
        TArticleIndexNode* expected;
    } cases[] = {
        {"", 12, FindByBoth, n12a},            // empty code: by number
        {"B.02", 0, FindByBoth, n12b},         // absent number: by code, first in order
        {"b.02", 12, FindByBoth, n12b},        // both must hold
        {"b.02", 7, FindByBoth, n7},           // codes trimmed and upper-cased on both sides
        {"A.01", 7, FindByBoth, nullptr},      //
        {"", 12, FindByNumber, n12a},          // the first of two equal numbers
        {"x", 999999999, FindByBoth, nullptr}, // NoValue counts as absent: by code "X"
        {"NEG", 1000000000, FindByBoth, neg},
        {"", -5, FindByNumber, neg},    // a negative number is present
        {"", 0, FindByNumber, nullptr}, // nothing to look for
        {"ÈA", 0, FindByCode, nullptr}, // accented letters keep their case
        {"èA", 0, FindByCode, accented},
        {"ZERO", 0, FindByNumber, zero},     // mode 1 with number 0 still compares numbers
        {"B.02", 7, FindByCodePriority, n7}, // priority 2: both
    };
    // Each case runs twice: LookUpArticle must return the node without touching the current slot,
    // and FindArticle must report success and leave the expected node as current.
    for (const Case& c : cases) {
        // The lookup alone finds the same node and leaves the current one where it is.
        CurrentArticleNode[1] = zero;
        EXPECT_EQ(LookUpArticle(QString::fromUtf8(c.code), c.number, c.mode, 1), c.expected)
            << c.code << " " << c.number << " " << c.mode;
        EXPECT_EQ(CurrentArticleNode[1], zero);
        // Cleared because a failed FindArticle leaves the slot as it was, so a miss must show as
        // nullptr here.
        CurrentArticleNode[1] = nullptr;
        const bool found = FindArticle(QString::fromUtf8(c.code), c.number, c.mode, 1);
        EXPECT_EQ(found, c.expected != nullptr) << c.code << " " << c.number << " " << c.mode;
        EXPECT_EQ(CurrentArticleNode[1], c.expected) << c.code << " " << c.number << " " << c.mode;
    }

    // Priority 0: the code is ignored and the number 7 alone finds n7.
    CodePriority = 0;
    EXPECT_TRUE(FindArticle("whatever", 7, FindByCodePriority, 1));
    EXPECT_EQ(CurrentArticleNode[1], n7);
    // Priority 1: the code alone decides, so "a.01" finds n12a although 7 is n7's number.
    CodePriority = 1;
    EXPECT_TRUE(FindArticle("a.01", 7, FindByCodePriority, 1));
    EXPECT_EQ(CurrentArticleNode[1], n12a);
    CodePriority = 2;
}

TEST_F(ArticleIndexTest, ADeletedFirstMatchFailsWithoutLookingFurther)
{
    TArticleIndexNode* before = Node(1, "X");
    // Code DEL and number 5 occur twice, and the node without a record comes first. Both lookups
    // stop there and fail, although the next node is a live match.
    Node(5, "DEL", NoValue);
    Node(5, "DEL", 3);
    CurrentArticleNode[1] = before;
    EXPECT_FALSE(FindArticle("DEL", 0, FindByCode, 1));
    EXPECT_FALSE(FindArticle("", 5, FindByNumber, 1));
    EXPECT_EQ(CurrentArticleNode[1], before); // unchanged on failure
}

TEST_F(ArticleIndexTest, LookupsFollowNodesRefilledAndAppendedAfterTheFirstLookup)
{
    TArticleIndexNode* a = Node(1, "A");
    TArticleIndexNode* b = Node(2, "B");
    ASSERT_TRUE(FindArticle("B", 2, FindByBoth, 1)); // tables built now

    // Refilling node a from a new current article gives it number 2 and code B. Later lookups see
    // this without any invalidation, and a, being first, wins over b.
    ResetCurrentArticle(false);
    CurrentArticle.ItemNumber = 2;
    CurrentArticle.ItemCode = "B";
    FillIndexNode(*a, CurrentArticle); // a now comes first with number 2
    EXPECT_TRUE(FindArticle("", 2, FindByNumber, 1));
    EXPECT_EQ(CurrentArticleNode[1], a);
    // After the refill no node holds code A.
    EXPECT_FALSE(FindArticle("A", 0, FindByCode, 1));

    // A node appended after the tables were built is still found.
    TArticleIndexNode* c = Node(3, "C");
    EXPECT_TRUE(FindArticle("c", 3, FindByBoth, 1));
    EXPECT_EQ(CurrentArticleNode[1], c);

    // A field changed directly is noticed when it was the candidate...
    b->ItemNumber = 40;
    a->ItemNumber = 41;
    EXPECT_FALSE(FindArticle("", 2, FindByNumber, 1));
    // ...and a direct change to a new key is seen after InvalidateArticleLookup.
    InvalidateArticleLookup(1);
    EXPECT_TRUE(FindArticle("", 40, FindByNumber, 1));
    EXPECT_EQ(CurrentArticleNode[1], b);
}

TEST_F(ArticleIndexTest, LookupsAfterReloadFindTheReloadedNodes)
{
    AddArticle(1, 5, "K.1");
    // Loads slot 1 from the files AddArticle wrote. The second load must not leave lookups on the
    // nodes of the first.
    LoadPriceListIndex(1);
    ASSERT_TRUE(FindArticle("k.1", 5, FindByBoth, 1));
    LoadPriceListIndex(1);
    ASSERT_TRUE(FindArticle("k.1", 5, FindByBoth, 1));
    // The only article, so the node found must be the new list's head.
    EXPECT_EQ(CurrentArticleNode[1], ArticleIndex[1].Head);
}

TEST_F(ArticleIndexTest, WalkingAndCountingSelectedNodes)
{
    TArticleIndexNode* nodes[5];
    for (int i = 0; i < 5; ++i)
        nodes[i] = Node(i + 1, QString("C%1").arg(i));
    EXPECT_EQ(NthSelectedNode(3, 1), nodes[0]); // none selected: the head
    nodes[1]->Selected = 1;
    nodes[3]->Selected = 1;
    nodes[4]->Selected = 1;
    nodes[2]->Marked = 1;
    // A selected starting node is returned itself; otherwise the first selected node after it.
    EXPECT_EQ(FirstSelectedNode(nodes[0]), nodes[1]);
    EXPECT_EQ(FirstSelectedNode(nodes[1]), nodes[1]);
    EXPECT_EQ(NextSelectedNode(nodes[1]), nodes[3]);
    EXPECT_EQ(NextSelectedNode(nodes[4]), nullptr);
    EXPECT_EQ(CountSelectedNodes(nodes[0]), 3);
    // Counting starts at the given node: from nodes[2] only nodes[3] and nodes[4] count.
    EXPECT_EQ(CountSelectedNodes(nodes[2]), 2);
    EXPECT_EQ(CountNodes(nodes[0]), 5);
    EXPECT_EQ(CountMarkedNodes(nodes[0]), 1);
    EXPECT_EQ(NthSelectedNode(5, 1), nodes[4]); // fewer selected: the last
    EXPECT_EQ(NthSelectedNode(0, 1), nodes[1]); // below 1 counts as 1
    EXPECT_EQ(NthSelectedNode(2, 1), nodes[3]);
    EXPECT_EQ(NthSelectedNode(1, 0), nullptr); // empty list

    // The selection is replaced by the marked nodes: only nodes[2] stays selected.
    SelectMarkedArticles(1);
    EXPECT_EQ(CountSelectedNodes(nodes[0]), 1);
    EXPECT_TRUE(nodes[2]->Selected);
    SetAllMarked(true, 1);
    EXPECT_EQ(CountMarkedNodes(nodes[0]), 5);
    nodes[0]->Listed = 1;
    // Listed nodes replace the selection in the same way: only nodes[0] is listed.
    SelectListedArticles(true, 1);
    EXPECT_EQ(FirstSelectedNode(nodes[0]), nodes[0]);
    EXPECT_EQ(CountSelectedNodes(nodes[0]), 1);
    // Returns how many nodes it selected.
    EXPECT_EQ(SelectAllArticles(true, 1), 5);
    EXPECT_EQ(CountSelectedNodes(nodes[0]), 5);
    // Works from the given node to the end: nodes[3] and nodes[4] are cleared and three stay
    // selected.
    SetAllSelected(nodes[3], false);
    EXPECT_EQ(CountSelectedNodes(nodes[0]), 3);
    // Replaces the selection with numbers 2 to 4, both ends included: nodes[1] to nodes[3].
    SelectNumberRange(2, 4, 1);
    EXPECT_EQ(CountSelectedNodes(nodes[0]), 3);
    EXPECT_FALSE(nodes[0]->Selected);
    EXPECT_FALSE(nodes[4]->Selected);
}

TEST_F(ArticleIndexTest, SelectingByStartsOfDescriptionsAndCodes)
{
    TArticleIndexNode* a = Node(1, "A.01.001", 1, "SCAVO DI SBANCAMENTO");
    TArticleIndexNode* b = Node(2, "A.01.002", 2, "SCAVO A SEZIONE");
    TArticleIndexNode* deleted = Node(3, "A.01.003", NoValue, "SCAVO OBBLIGATO");
    TArticleIndexNode* c = Node(4, "b.01", 4, "MURATURA");
    // Set beforehand, so the check below shows that the description search clears it as well.
    deleted->Selected = 1;

    // The text is trimmed and matched without regard to case against the start of each stored
    // description. The deleted article is skipped, so 2 comes back.
    EXPECT_EQ(SelectByDescriptionStart("  scavo ", 1), 2);
    EXPECT_TRUE(a->Selected && b->Selected);
    EXPECT_FALSE(deleted->Selected || c->Selected);
    EXPECT_EQ(SelectByDescriptionStart("", 1), 3); // every article not deleted

    // With 154 Zs on both sides a longer search text still matches, while one that differs in its
    // 154th character matches nothing.
    const QString whole(154, 'Z');
    a->DescriptionStart = whole;
    b->DescriptionStart = whole + "";
    EXPECT_EQ(SelectByDescriptionStart(whole + "QQ", 1), 2); // 154 or more: equality with the whole
    EXPECT_EQ(SelectByDescriptionStart(whole.left(153) + "Y", 1), 0);

    // Codes are matched by their start, trimmed and without regard to case: " a.01 " selects a and
    // b, and the deleted node is skipped.
    EXPECT_EQ(SelectByCodeStart(" a.01 ", 1), 2);
    EXPECT_EQ(SelectByCodeStart("B", 1), 0); // the node's code is compared as stored
    EXPECT_EQ(SelectByCodeStart("", 1), 3);
    // A search text of 30 characters still selects a node whose code is only 24 characters long.
    a->ItemCode = QString(24, 'K');
    EXPECT_EQ(SelectByCodeStart(QString(30, 'k'), 1), 1);
}

// Only the characters that are neither letters, digits nor blanks are kept, in order, so "A
// 12/b-3" gives "/-".
TEST(ArticleCodes, SeparatorPatterns)
{
    EXPECT_EQ(CodeSeparators("01.02.003"), "..");
    EXPECT_EQ(CodeSeparators("A 12/b-3"), "/-");
    EXPECT_EQ(CodeSeparators("ABC123"), "");

    TArticleIndexNode n1, n2, n3;
    n1.ItemCode = "01.02";
    n2.ItemCode = "01.02.03";
    n3.ItemCode = "A B";
    n1.Next = &n2;
    n2.Next = &n3;
    bool noSeparator = false, blank = false;
    QString pattern;
    // The walk covers the chain from n1. n3's "A B" has no separator but does have a blank, so
    // both flags come back true.
    AnalyseCodeSeparators(&n1, noSeparator, blank, pattern);
    EXPECT_EQ(pattern, "..");
    EXPECT_TRUE(noSeparator);
    EXPECT_TRUE(blank);
    AnalyseCodeSeparators(&n2, noSeparator, blank, pattern);
    n3.ItemCode = "1-2";
    // The flags are worked out again on each call: no code now lacks a separator or holds a blank.
    AnalyseCodeSeparators(&n1, noSeparator, blank, pattern);
    EXPECT_EQ(pattern, ".."); // a different pattern replaces it only when longer
    EXPECT_FALSE(noSeparator);
    EXPECT_FALSE(blank);
}

TEST(ArticleCodes, NumberTexts)
{
    // 0, 999999999 and a negative number give an empty text; 12 gives its digits.
    EXPECT_EQ(ArticleNumberText(0), "");
    EXPECT_EQ(ArticleNumberText(999999999), "");
    EXPECT_EQ(ArticleNumberText(-4), "");
    EXPECT_EQ(ArticleNumberText(12), "12");
}

TEST_F(ArticleIndexTest, AResetNodeStandsForNoArticle)
{
    TArticleIndexNode* a = Node(8, "R.1", 4, "TESTO");
    a->Selected = 1;
    a->IndexRecNo = 6;
    SetNodeCategory(*a, 3002001);
    ASSERT_TRUE(FindArticle("R.1", 8, FindByBoth, 1));
    // Clears the article data but keeps IndexRecNo and Selected. The node stays in the list yet no
    // longer answers lookups by its old code or number.
    ResetIndexNode(*a);
    EXPECT_EQ(a->ItemNumber, NoValue);
    EXPECT_EQ(a->ArticleRecNo, NoValue);
    EXPECT_TRUE(a->ItemCode.isEmpty() && a->Unit.isEmpty() && a->DescriptionStart.isEmpty());
    EXPECT_EQ(a->WorksBody + a->Category + a->SubCategory, 0);
    EXPECT_EQ(a->IndexRecNo, 6);
    EXPECT_TRUE(a->Selected);
    EXPECT_FALSE(FindArticle("R.1", 8, FindByBoth, 1));
    EXPECT_FALSE(FindArticle("R.1", 0, FindByCode, 1));
}
