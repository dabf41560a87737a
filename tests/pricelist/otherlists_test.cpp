// Operations that read or remove a price list other than the ones in the slots: each works from
// that list's path and leaves the slots, their indexes, the open files and the article buffer
// as they were.
#include "core/messages.h"
#include "core/settings.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "pricelist/articlesearch.h"
#include "pricelist/articlesearchwindow.h"
#include "pricelist/pricelistcopy.h"
#include "pricelistfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class OtherListTest : public PriceListTest
{
protected:
    void SetUp() override
    {
        PriceListTest::SetUp();
        FreeMultiListSearchForm();
        JustifyDescriptions = false;
        CodePriority = 2;
    }
    void TearDown() override
    {
        FreeMultiListSearchForm();
        PriceListTest::TearDown();
    }
    QString Base(const QString& name) const { return programFolder.FilePath(name); }

    // The active list "Prezzi" (three articles) loaded in slot 1, its second article current and
    // in the buffer, the first one selected.
    void MakeActiveList()
    {
        AddArticle(1, 1, "A.01", {"Scavo di sbancamento"}, {"Scavo"});
        AddArticle(1, 2, "A.02", {"Rinterro con materiale di risulta"}, {"Rinterro"});
        AddArticle(1, 3, "A.03", {"Vespaio in ciottoli"}, {"Vespaio"});
        OpenPriceList(Base("Prezzi"), 1);
        ArticleIndex[1].Head->Selected = 1;
        CurrentArticleNode[1] = ArticleIndex[1].Head->Next;
        LoadCurrentArticle(1);
    }
    // Another list written through slot 0, which is then emptied and named as before.
    void MakeOtherList(const QString& base, const QString& code, const QStringList& full)
    {
        const QString documentBase = PriceListBaseName[0];
        PriceListBaseName[0] = base;
        AddArticle(0, 1, "X.00", {"Primo articolo"}, {"Primo"});
        AddArticle(0, 2, code, full, {full.value(0)});
        FreeArticleIndex(0);
        PriceListBaseName[0] = documentBase;
    }

    // What the program holds of its price lists, as one text to compare.
    static QString ProgramState()
    {
        QStringList parts;
        for (int slot = 0; slot < PriceListSlotCount; ++slot) {
            QStringList codes;
            for (const TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next)
                codes << node->ItemCode + (node->Selected ? "*" : "");
            parts << QString("slot %1: %2 [%3] head %4 current %5")
                         .arg(slot)
                         .arg(PriceListBaseName[slot], codes.join(' '))
                         .arg(quintptr(ArticleIndex[slot].Head))
                         .arg(CurrentArticleNode[slot] ? CurrentArticleNode[slot]->ItemCode : "-");
        }
        parts << "article " + CurrentArticle.ItemCode + " " + DescriptionText(CurrentArticle.FullHead);
        parts << "files " + (ArticleFile.IsOpen() ? ArticleFile.Path() : "closed") + " " +
                     (DescriptionFile.IsOpen() ? DescriptionFile.Path() : "closed") + " " +
                     (IndexFile.IsOpen() ? IndexFile.Path() : "closed");
        parts << QString("codes %1 %2 %3 priority %4")
                     .arg(PriceFormatCodes[0])
                     .arg(PriceFormatCodes[1])
                     .arg(PriceFormatCodes[2])
                     .arg(CodePriority);
        return parts.join('\n');
    }
};

TEST_F(OtherListTest, DeletingAnotherListRemovesOnlyItsRecordFiles)
{
    MakeActiveList();
    // The other list's files are spelt otherwise on disk than in the dialog.
    MakeOtherList(Base("ALTRO"), "B.01", {"Muratura"});
    programFolder.WriteFile("ALTRO.d7t", "11\r\n");
    programFolder.WriteFile("ALTRO.cat", "Corpo\r\n");
    const QString before = ProgramState();

    DialogHook::QueueFileName(Base("altro.e7p"));
    DialogHook::QueueAnswer(AnswerYes);
    DeletePriceList();

    for (const char* ext : {"k7y", "e7p", "d7s", "d7t"})
        EXPECT_FALSE(QFile::exists(Base("ALTRO.") + ext)) << ext;
    for (const char* ext : {"k7y", "e7p", "d7s"})
        EXPECT_TRUE(QFile::exists(Base("Prezzi.") + ext)) << ext;
    EXPECT_TRUE(QFile::exists(Base("ALTRO.cat")));
    EXPECT_EQ(ProgramState(), before);
    EXPECT_FALSE(DialogHook::MessageTexts().join('|').contains("non cancellati"));
}

TEST_F(OtherListTest, CopyTakesTheSelectionOnlyFromTheListInTheSlot)
{
    MakeActiveList();
    MakeOtherList(Base("Altro"), "B.01", {"Muratura"});
    const QString before = ProgramState();
    int next = 1;

    // The selection belongs to "Prezzi": asked to copy "Altro", nothing is read or written.
    CopyArticleResult result = CopySelectedArticles(Base("Altro"), Base("Nuovo"), {}, next);
    EXPECT_FALSE(result.Started);
    EXPECT_EQ(result.Copied, 0);
    EXPECT_FALSE(QFile::exists(Base("Nuovo.e7p")));
    EXPECT_EQ(ProgramState(), before);

    // The list in the slot named otherwise: copied, and the slot keeps its own spelling.
    QDir().mkpath(Base("sotto"));
    result = CopySelectedArticles(Base("sotto/../Prezzi"), Base("Nuovo"), {}, next);
    EXPECT_EQ(result.Copied, 1);
    EXPECT_EQ(PriceListBaseName[1], Base("Prezzi"));
    std::vector<TArticleIndexNode> copied;
    ASSERT_TRUE(ReadPriceListIndexOfList(Base("Nuovo"), copied));
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0].ItemCode, "A.01");
}

TEST_F(OtherListTest, SearchAcrossListsReadsThemBesideTheActiveOne)
{
    MakeActiveList();
    const QString folder = Base("Listini");
    QDir().mkpath(folder);
    const QStringList full = {"Muratura in blocchi di calcestruzzo", "con malta bastarda"};
    MakeOtherList(folder + "/Altro", "B.01", full);
    // "Altro" shows its prices with its own codes; the program's stay as they are.
    programFolder.WriteFile("Listini/Altro.d7t", "11\r\n14\r\n11\r\n");
    ASSERT_TRUE(OpenArticleFiles(1));
    const QString before = ProgramState();

    TFormAr_Ric* form = MultiListSearchForm();
    form->Prepare();
    form->ComboBox2->setEditText(folder);
    form->FillLists();
    form->ComboBox1->setEditText("MURATURA");
    form->RadioGroupRelazione->SetItemIndex(1);
    form->RadioGroupCampo->SetItemIndex(0);
    form->ButtonRicerca->click();
    ASSERT_EQ(form->Hits().size(), 1);
    EXPECT_EQ(form->Hits()[0].ItemCode, "B.01");
    EXPECT_EQ(form->Hits()[0].PriceCodes, (std::array<int, 3>{11, 14, 11}));
    EXPECT_EQ(ProgramState(), before);

    // The description start from the index, then the whole description from the list's files.
    form->ShowRow(1);
    EXPECT_TRUE(form->Memo1->toPlainText().startsWith("MURATURA IN BLOCCHI", Qt::CaseInsensitive));
    form->CheckBoxIntera->setChecked(true);
    form->ShowRow(1);
    EXPECT_EQ(form->Memo1->toPlainText(), "Muratura in blocchi di calcestruzzo \ncon malta bastarda ");
    EXPECT_EQ(ProgramState(), before);
    EXPECT_TRUE(ArticleFile.IsOpen());

    // A record past the end of the list's file shows an empty description.
    TArticleBuffer article;
    EXPECT_TRUE(ReadArticleOfList(folder + "/Altro", 99, article));
    EXPECT_EQ(article.ItemCode, "");
    EXPECT_EQ(article.FullHead, nullptr);
    EXPECT_FALSE(ReadArticleOfList(folder + "/Manca", 1, article));
    EXPECT_EQ(ProgramState(), before);
}

TEST_F(OtherListTest, CodeAndNumberTypedTogetherMustBothMatchWhateverThePriority)
{
    MakeActiveList();
    const struct
    {
        int priority;
        const char* number;
        const char* code;
        const char* selected; // empty: not found
    } cases[] = {
        {0, "1", "A.02", ""},     {1, "1", "A.02", ""},    {2, "1", "A.02", ""},
        {0, "2", "A.02", "A.02"}, {1, "", "a.03", "A.03"}, {0, "3", "", "A.03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.priority).arg(c.number, c.code).toStdString());
        CodePriority = c.priority;
        SetAllSelected(ArticleIndex[1].Head, false);
        DialogHook::ClearMessages();
        TForm6 form(1);
        form.Edit1->setText(c.number);
        form.Edit2->setText(c.code);
        form.Search(0);
        const TArticleIndexNode* selected = FirstSelectedNode(ArticleIndex[1].Head);
        EXPECT_EQ(selected ? selected->ItemCode : QString(), QString(c.selected));
        EXPECT_EQ(DialogHook::MessageTexts().join('|').contains("Articolo non in elenco"), *c.selected == 0);
        EXPECT_EQ(CodePriority, c.priority);
    }
}

} // namespace
