/*
 * Tests search groups, the code tree kept in the Prezzi.tvw file beside the price list. The tests
 * cover how SearchGroupKey cuts a code at a level under a separator mask, and how
 * BuildSearchGroupLines turns articles into depth and text lines. They check the file format, with
 * one tab per depth and CRLF line ends, and that parsing it gives back the same lines. They also
 * cover the TFormRicCat window for picking, editing, category names, dragging and access rights,
 * and the command that asks for the mask. SetUp clears the mask, the picked path and the
 * quick-pick flag. Pick runs PickSearchGroup around a queued window action and returns the chosen
 * group text.
 */
#include "core/messagebox.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/textwindows.h"
#include "core/useraccess.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "pricelist/searchgroups.h"
#include "pricelist/searchgroupswindow.h"
#include "pricelistfixture.h"
#include "support/bytes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using Lines = QList<SearchGroupLine>;

// Wraps each code and description pair as a SearchGroupArticle, in the given order.
QList<SearchGroupArticle> Articles(const QList<QPair<QString, QString>>& pairs)
{
    QList<SearchGroupArticle> articles;
    for (const auto& [code, description] : pairs)
        articles.append({code, description});
    return articles;
}

// A separator character ends a part after that character; a digit takes that many characters. For
// "0102003" with mask "23", level 2 takes 2+3 characters and gives "01020". If the code ends
// before a separator, the separator is still added ("01" gives "01."). A count longer than the
// code stops at the code ("AB"). A level past the mask gives the last level's key.
TEST(SearchGroupKeyTest, MaskCharactersTakeTheirPartsInTurn)
{
    struct Case
    {
        const char* code;
        const char* mask;
        int level;
        const char* key;
    } cases[] = {
        {"01.02.003", "..", 1, "01."}, {"01.02.003", "..", 2, "01.02."},
        {"0102003", "23", 1, "01"},    {"0102003", "23", 2, "01020"},
        {"01", ".", 1, "01."},         {"01.5", "..", 2, "01.5."},
        {"A/B-01", "/-", 2, "A/B-"},   {"AB", "5", 1, "AB"},
        {"01.02", "2.", 2, "01."},     {"01.02.003", "..", 3, "01.02."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchGroupKey(c.code, c.mask, c.level), c.key) << c.code << " " << c.mask << " " << c.level;
}

// The third article joins the existing "01." group under "01." even though a "02." article came
// between them. Leaves show the remaining code, three blanks, and the description with only its
// first letter kept upper-case.
TEST(SearchGroupBuildTest, ThreeLevelsAsTheFileKeepsThem)
{
    const Lines lines = BuildSearchGroupLines(
        Articles({{"01.01.001", "SCAVO A MANO"}, {"01.02.001", "MURO"}, {"01.01.002", "SCAVO A MACCHINA"}}), "..");
    const Lines expected = {{0, "01."}, {1, "01."},       {2, "001   Scavo a mano"}, {2, "002   Scavo a macchina"},
                            {1, "02."}, {2, "001   Muro"}};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(SearchGroupFileLines(lines), QStringList({"01.", "\t01.", "\t\t001   Scavo a mano",
                                                        "\t\t002   Scavo a macchina", "\t02.", "\t\t001   Muro"}));
    EXPECT_EQ(ParseSearchGroupFileLines(SearchGroupFileLines(lines)), lines);
}

// "01.5" has no second separator, so "5   A" becomes a leaf of the top group, listed after the
// "01." sub-group. An article whose code is exactly a group key becomes that group's node,
// carrying its description. A repeated code and description gives one leaf. An empty code makes a
// top-level leaf and groups nothing.
TEST(SearchGroupBuildTest, EdgeCasesOfCodesAndGroups)
{
    struct Case
    {
        const char* name;
        QList<QPair<QString, QString>> articles;
        Lines expected;
    } cases[] = {
        {"short code stops early",
         {{"01.5", "A"}, {"01.01.001", "B"}},
         {{0, "01."}, {1, "01."}, {2, "001   B"}, {1, "5   A"}}},
        {"article stands for its group",
         {{"01.", "CAPITOLO"}, {"01.001", "VOCE"}},
         {{0, "01.   Capitolo"}, {1, "001   Voce"}}},
        {"article without final separator",
         {{"02", "CAPITOLO"}, {"02.001", "VOCE"}},
         {{0, "02   Capitolo"}, {1, ".001   Voce"}}},
        {"same code and description once", {{"03.001", "X"}, {"03.001", "X"}}, {{0, "03."}, {1, "001   X"}}},
        {"dollar signs stay text",
         {{"$1.$", "$$ COSTO"}, {"$1.A", "ALTRO"}},
         {{0, "$1."}, {1, "$   $$ costo"}, {1, "A   Altro"}}},
        {"no code swallows nothing",
         {{"", "SENZA CODICE"}, {"04.001", "VOCE"}},
         {{0, "   Senza codice"}, {0, "04."}, {1, "001   Voce"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildSearchGroupLines(Articles(c.articles), ".."), c.expected) << c.name;
    // A mask of blanks gives no lines, so nothing is built.
    EXPECT_TRUE(BuildSearchGroupLines(Articles({{"01.001", "X"}}), "  ").isEmpty());
}

TEST(SearchGroupBuildTest, ControlCharactersNeverMakeDepth)
{
    // A tab and a control character in the text each become a blank on writing. Only the leading
    // tab, from depth 1, can make depth when the file is read back.
    EXPECT_EQ(SearchGroupFileLines({{1, QString("A\tB") + QChar(1)}}), QStringList({"\tA B "}));
}

class SearchGroupsTest : public PriceListTest
{
protected:
    void SetUp() override
    {
        PriceListTest::SetUp();
        SetAtomicSaveFailureAfterBytes(-1);
        SearchGroupCodeMask.clear();
        SearchGroupPath.clear();
        CategorySearchQuickPick = false;
    }
    void TearDown() override
    {
        SetAtomicSaveFailureAfterBytes(-1);
        UserAccounts = UserAccountTable();
        CurrentUserName.clear();
        PriceListTest::TearDown();
    }
    QString TreeFile() const { return programFolder.FilePath("Prezzi.tvw"); }
    template <typename T> static T* Child(QWidget* form, const char* name)
    {
        T* child = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // The action runs while the window is modal. If it leaves the window open, the window is
    // rejected so that PickSearchGroup returns. The picked text comes back through the group
    // argument.
    QString Pick(const std::function<void(TFormRicCat*)>& action)
    {
        DialogHook::QueueModalAction([action](QDialog* dialog) {
            auto* form = qobject_cast<TFormRicCat*>(dialog);
            ASSERT_NE(form, nullptr);
            action(form);
            if (dialog->isVisible())
                dialog->reject();
        });
        QString group;
        PickSearchGroup(ActivePriceListSlot, group);
        return group;
    }
    static QTreeWidgetItem* Find(QTreeWidget* tree, const QString& text)
    {
        const auto items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.first();
    }
};

// The stale one-line file already counts as search groups. Building replaces it with the bytes
// shown: tab 09 per depth and 0d 0a after each line.
TEST_F(SearchGroupsTest, CreateWritesTheTreeBesideTheListAndReplacesIt)
{
    AddArticle(1, 1, "01.01.001", {}, {"Scavo a mano"});
    AddArticle(1, 2, "01.02.001", {}, {"Muro"});
    programFolder.WriteFile("Prezzi.tvw", "a mano\r\n");
    EXPECT_TRUE(HasSearchGroups(ActivePriceListSlot));
    SearchGroupCodeMask = "..";
    CreateSearchGroups(ActivePriceListSlot);
    EXPECT_EQ(FirstDifference(ReadWholeFile(TreeFile()), Bytes("'01.' 0d 0a 09 '01.' 0d 0a 09 09 '001   Scavo a mano' "
                                                               "0d 0a 09 '02.' 0d 0a 09 09 '001   Muro' 0d 0a")),
              "");
    ASSERT_FALSE(DialogHook::MessageTexts().isEmpty());
    EXPECT_TRUE(DialogHook::MessageTexts().last().startsWith("Creazione terminata (5 art. 00:00:"))
        << DialogHook::MessageTexts().join('|').toStdString();
    // The first article of each last-level group keeps its work flag.
    EXPECT_EQ(ArticleIndex[1].Head->Selected, 1);
    EXPECT_EQ(ArticleIndex[1].Head->Next->Selected, 1);
}

// A blank mask gives no message at all. The write that fails after 3 bytes leaves the old file
// byte for byte and reports that the groups were not saved.
TEST_F(SearchGroupsTest, BlankMaskBuildsNothingAndAFailedWriteKeepsTheOldTree)
{
    AddArticle(1, 1, "01.001", {}, {"Voce"});
    programFolder.WriteFile("Prezzi.tvw", "vecchio\r\n");
    SearchGroupCodeMask = "  ";
    CreateSearchGroups(ActivePriceListSlot);
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
    SearchGroupCodeMask = ".";
    SetAtomicSaveFailureAfterBytes(3);
    CreateSearchGroups(ActivePriceListSlot);
    EXPECT_EQ(ReadWholeFile(TreeFile()), QByteArray("vecchio\r\n"));
    ASSERT_FALSE(DialogHook::MessageTexts().isEmpty());
    EXPECT_TRUE(DialogHook::MessageTexts().last().contains("Gruppi di ricerca non salvati"));
}

// Blanks in codes are written to the file and shown in the label as backslashes. The picked path
// and the article index keep the blank.
TEST_F(SearchGroupsTest, CodesWithBlanksBuildAsBackslashesAndPickWithBlanks)
{
    AddArticle(1, 1, "A 01.001", {}, {"Voce uno"});
    AddArticle(1, 2, "A 01.002", {}, {"Voce due"});
    SearchGroupCodeMask = "..";
    CreateSearchGroups(ActivePriceListSlot);
    EXPECT_EQ(ReadWholeFile(TreeFile()), QByteArray("A\\01.\r\n\t001   Voce uno\r\n\t002   Voce due\r\n"));
    EXPECT_EQ(ArticleIndex[1].Head->ItemCode, "A 01.001");
    const QString group = Pick([](TFormRicCat* form) {
        auto* tree = Child<QTreeWidget>(form, "TreeView1");
        tree->setCurrentItem(Find(tree, "002   Voce due"));
        EXPECT_EQ(Child<QLabel>(form, "Label1")->text(), "Codice  A\\01.002");
        Child<QPushButton>(form, "BitBtn1")->click();
    });
    EXPECT_EQ(group, "002   Voce due");
    EXPECT_EQ(SearchGroupPath, "A 01.002");
}

// With no file, the tree is empty. Confirming gives an empty group and path and creates no file.
TEST_F(SearchGroupsTest, PickingWithoutATreeOrSelectionGivesNothing)
{
    EXPECT_FALSE(HasSearchGroups(ActivePriceListSlot));
    const QString group = Pick([](TFormRicCat* form) {
        EXPECT_EQ(Child<QTreeWidget>(form, "TreeView1")->topLevelItemCount(), 0);
        Child<QPushButton>(form, "BitBtn1")->click();
    });
    EXPECT_EQ(group, "");
    EXPECT_EQ(SearchGroupPath, "");
    EXPECT_FALSE(QFile::exists(TreeFile()));
}

// With quick pick on, choosing the first top node leaves the window open, while choosing another
// node closes it at once with that node. The choice of quick pick is kept in
// CategorySearchQuickPick.
TEST_F(SearchGroupsTest, QuickPickChoosesOnSelectionExceptTheFirstTopNode)
{
    programFolder.WriteFile("Prezzi.tvw", "01.\r\n\t001   Uno\r\n02.\r\n");
    const QString group = Pick([](TFormRicCat* form) {
        auto* tree = Child<QTreeWidget>(form, "TreeView1");
        Child<QCheckBox>(form, "CheckBox2")->setChecked(true);
        tree->setCurrentItem(tree->topLevelItem(0));
        EXPECT_TRUE(form->isVisible());
        tree->setCurrentItem(tree->topLevelItem(1));
        EXPECT_FALSE(form->isVisible());
    });
    EXPECT_EQ(group, "02.");
    EXPECT_TRUE(CategorySearchQuickPick);
}

// Turning editing on shows Panel3 and hides the quick-pick box. The Edit1 text is trimmed, so "
// 003 " becomes child "003" of "02.". An empty Edit1 gives the new top-level node "  ...  ",
// placed last. BitBtn5 deletes "001   Uno". Confirming writes the tree back.
TEST_F(SearchGroupsTest, EditingInsertsDeletesAndSavesTheTree)
{
    programFolder.WriteFile("Prezzi.tvw", "01.\r\n\t001   Uno\r\n02.\r\n");
    Pick([](TFormRicCat* form) {
        auto* tree = Child<QTreeWidget>(form, "TreeView1");
        auto* panel = Child<QWidget>(form, "Panel3");
        EXPECT_TRUE(panel->isHidden());
        Child<QCheckBox>(form, "CheckBox1")->setChecked(true);
        EXPECT_FALSE(panel->isHidden());
        EXPECT_TRUE(Child<QCheckBox>(form, "CheckBox2")->isHidden());
        tree->setCurrentItem(Find(tree, "02."));
        EXPECT_EQ(Child<QLabel>(form, "Label2")->text(), "02.");
        Child<QLineEdit>(form, "Edit1")->setText("  003 ");
        Child<QPushButton>(form, "BitBtn4")->click(); // sub-group of 02.
        Child<QLineEdit>(form, "Edit1")->setText("");
        tree->setCurrentItem(Find(tree, "01."));
        Child<QPushButton>(form, "BitBtn3")->click(); // group at the level of 01.
        tree->setCurrentItem(Find(tree, "001   Uno"));
        Child<QPushButton>(form, "BitBtn5")->click();
        Child<QPushButton>(form, "BitBtn1")->click();
    });
    EXPECT_EQ(ReadWholeFile(TreeFile()), QByteArray("01.\r\n02.\r\n\t003\r\n  ...  \r\n"));
    // A tree emptied by editing removes the file.
    Pick([](TFormRicCat* form) {
        Child<QCheckBox>(form, "CheckBox1")->setChecked(true);
        auto* tree = Child<QTreeWidget>(form, "TreeView1");
        // Deleting the first top node until none remain empties the tree. Saving an empty tree
        // deletes the file rather than writing an empty one.
        while (tree->topLevelItemCount() > 0) {
            tree->setCurrentItem(tree->topLevelItem(0));
            Child<QPushButton>(form, "BitBtn5")->click();
        }
        Child<QPushButton>(form, "BitBtn1")->click();
    });
    EXPECT_FALSE(QFile::exists(TreeFile()));
}

// The category check box shows the combo and the auto box. "  7 OPERE MURARIE" is appended to
// "01." as "Opere murarie": the blanks and the number are dropped, and the words keep only their
// first letter upper-case.
TEST_F(SearchGroupsTest, CategoryNamesAreAppendedToShortNodes)
{
    programFolder.WriteFile("Prezzi.cat", "");
    programFolder.WriteFile("Prezzi.tvw", "01.\r\n02.   gia descritto\r\n");
    Pick([](TFormRicCat* form) {
        Child<QCheckBox>(form, "CheckBox1")->setChecked(true);
        auto* tree = Child<QTreeWidget>(form, "TreeView1");
        auto* combo = Child<QComboBox>(form, "ComboBox_cat");
        Child<QCheckBox>(form, "CheckBox_cat")->setChecked(true);
        EXPECT_FALSE(combo->isHidden());
        EXPECT_FALSE(Child<QCheckBox>(form, "CheckBox_auto")->isHidden());
        EXPECT_TRUE(Child<QCheckBox>(form, "CheckBox3")->isHidden());
        combo->addItem("  7 OPERE MURARIE");
        combo->setCurrentIndex(combo->count() - 1);
        Child<QCheckBox>(form, "CheckBox_auto")->setChecked(true);
        Child<QCheckBox>(form, "CheckBox3")->setChecked(true);
        tree->setCurrentItem(Find(tree, "01."));
        Child<QPushButton>(form, "Button_cat")->click();
        EXPECT_EQ(tree->topLevelItem(0)->text(0), "01.   Opere murarie");
        tree->setCurrentItem(tree->topLevelItem(1));
        Child<QPushButton>(form, "Button_cat")->click(); // too long already
        EXPECT_EQ(tree->topLevelItem(1)->text(0), "02.   gia descritto");
    });
}

// A tree to drag in, with its shape as depth and text of each node in order.
class DragTree
{
public:
    // Two top nodes: A holds A1, which holds A11, and B holds B1.
    DragTree() { FillSearchGroupTree(&tree, {{0, "A"}, {1, "A1"}, {2, "A11"}, {0, "B"}, {1, "B1"}}); }
    bool Drop(const char* node, const char* target) { return DropSearchGroupNode(&tree, Item(node), Item(target)); }
    // Each node is written as its depth followed by its text, in tree order, so a moved sub-tree
    // shows its new depths.
    QString Shape() const
    {
        QStringList lines;
        for (const SearchGroupLine& line : SearchGroupTreeLines(&tree))
            lines << QString::number(line.Depth) + line.Text;
        return lines.join(' ');
    }

private:
    QTreeWidgetItem* Item(const char* text) const
    {
        return tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive).first();
    }
    QTreeWidget tree;
};

// A node dropped on a node of its own level goes before it. Dropped on a node one level deeper, it
// goes before that node and takes its level, carrying its own sub-tree. Dropped on a node one
// level higher, it becomes that node's last child. Moves of two levels and drops onto itself are
// refused and leave the tree as it was. For example, A dropped on B1 gives depths 1, 2 and 3 to A,
// A1 and A11.
TEST_F(SearchGroupsTest, DraggingFollowsTheLevelRules)
{
    DragTree tree;
    EXPECT_FALSE(tree.Drop("A", "A11")); // inside its own sub-tree, two levels deeper
    EXPECT_FALSE(tree.Drop("A", "A"));
    EXPECT_TRUE(tree.Drop("B", "A")); // same level: before it
    EXPECT_EQ(tree.Shape(), "0B 1B1 0A 1A1 2A11");
    EXPECT_FALSE(tree.Drop("A11", "B")); // two levels up
    EXPECT_EQ(tree.Shape(), "0B 1B1 0A 1A1 2A11");

    DragTree other;
    EXPECT_TRUE(other.Drop("A", "B1")); // one level deeper: before it
    EXPECT_EQ(other.Shape(), "0B 1A 2A1 3A11 1B1");
    EXPECT_TRUE(other.Drop("B1", "A1")); // one level deeper: before it
    EXPECT_EQ(other.Shape(), "0B 1A 2B1 2A1 3A11");
    EXPECT_TRUE(other.Drop("B1", "A")); // one level higher: its last child
    EXPECT_EQ(other.Shape(), "0B 1A 2A1 3A11 2B1");
}

TEST_F(SearchGroupsTest, EditingNeedsThePriceListRight)
{
    programFolder.WriteFile("Prezzi.tvw", "01.\r\n");
    // With access control on and this rights text in MARIO's slot, the edit check box opens
    // disabled.
    UserAccounts.AccessControlOn = true;
    UserAccounts.Slots[1].UserName = "MARIO";
    UserAccounts.Slots[1].Rights = "NLLLLL";
    CurrentUserName = "MARIO";
    Pick([](TFormRicCat* form) { EXPECT_FALSE(Child<QCheckBox>(form, "CheckBox1")->isEnabled()); });
}

TEST_F(SearchGroupsTest, CommandProposesTheSeparatorsAndAsksBeforeRewriting)
{
    AddArticle(1, 1, "01.02.003", {}, {"Voce"});
    programFolder.WriteFile("Prezzi.tvw", "vecchio\r\n");
    // Answering no to the rewrite question leaves the old file untouched.
    DialogHook::QueueAnswer(AnswerNo);
    CreateSearchGroupsCommand();
    EXPECT_EQ(ReadWholeFile(TreeFile()), QByteArray("vecchio\r\n"));

    QString label;
    QString proposed;
    // With a window action queued the question box is shown too, so it gets its own action.
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* box = qobject_cast<TForm40*>(dialog);
        ASSERT_NE(box, nullptr);
        box->Button1_si->click();
    });
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* window = qobject_cast<TFormLeggiStr*>(dialog);
        ASSERT_NE(window, nullptr);
        label = window->LabeledEdit1Label->text();
        proposed = window->LabeledEdit1->text();
        window->LabeledEdit1->setText(".");
        window->BitBtnOK->click();
    });
    CreateSearchGroupsCommand();
    EXPECT_EQ(label, "Caratteri separatori del codice alfanumerico (Es. 01.02.003)");
    // The proposed mask ".." comes from the first article's code, which also appears as the
    // example in the label. With "." as the mask, the code splits into "01." and the leaf "02.003
    // Voce".
    EXPECT_EQ(proposed, "..");
    EXPECT_EQ(SearchGroupCodeMask, ".");
    EXPECT_EQ(ReadWholeFile(TreeFile()), QByteArray("01.\r\n\t02.003   Voce\r\n"));
}

// With no articles, the label has no example and nothing is proposed. Confirming an empty mask
// stores it empty and builds no file.
TEST_F(SearchGroupsTest, CommandOnAnEmptyListShowsNoExampleAndAnEmptyAnswerBuildsNothing)
{
    QString label;
    QString proposed = "x";
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* window = qobject_cast<TFormLeggiStr*>(dialog);
        ASSERT_NE(window, nullptr);
        label = window->LabeledEdit1Label->text();
        proposed = window->LabeledEdit1->text();
        window->BitBtnOK->click();
    });
    CreateSearchGroupsCommand();
    EXPECT_EQ(label, "Caratteri separatori del codice alfanumerico");
    EXPECT_EQ(proposed, "");
    EXPECT_EQ(SearchGroupCodeMask, "");
    EXPECT_FALSE(QFile::exists(TreeFile()));
}

} // namespace
