/*
 * Drives the article card (TForm5), the article picker (TFormSelezMan) and the search across a
 * folder of lists (TFormAr_Ric), each through the routine that opens it, on price lists kept as
 * fixed-size records: the .k7y index at 253 bytes a record, the .e7p articles at 122 bytes, and
 * the .d7s description pieces at 60 bytes, chained by a next-record number. Each test writes a
 * list with the fixture's helpers and queues DialogHook actions that work each modal window as it
 * opens. Questions are answered from a queue of answers used in the order they are asked, and
 * MessageTexts collects what was asked or shown. Results are checked against the raw records or
 * against the index loaded again, and SetUp resets the global options the card reads so that no
 * test inherits another's choices.
 */
#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/textwindows.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "pricelist/articlecard.h"
#include "pricelist/articlecardtools.h"
#include "pricelist/articlepicker.h"
#include "pricelist/articlesearch.h"
#include "pricelist/articlesearchwindow.h"
#include "pricelistfixture.h"
#include "support/bytes.h"
#include "support/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QtEndian>
#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>

namespace {

// A full description of three lines, 280 characters, whose last words lie beyond the 154
// characters the index keeps.
const QStringList LongDescription = {
    "Muratura portante in blocchi di laterizio, spessore 30 cm, eseguita con malta bastarda ",
    "dosata a 350 kg di cemento per metro cubo di sabbia, compresi i ponteggi di servizio fino a 3,50 m di altezza, ",
    "la formazione di architravi e spallette e l'impiego di laterizio  forato nei tramezzi di chiusura."};

// Reads four bytes at offset as a little-endian signed integer, the form in which the records
// checked here keep record and item numbers; offset plus four must lie within bytes.
int32_t Int32At(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

// Copies eight raw bytes into a double, so it takes the host's byte order; memcpy avoids an
// unaligned read at odd offsets such as 53.
double DoubleAt(const QByteArray& bytes, int offset)
{
    double value = 0;
    std::memcpy(&value, bytes.constData() + offset, 8);
    return value;
}

// Reads a length-prefixed string: the byte at offset gives a length from 0 to 255, and that many
// Latin-1 bytes follow it. A 4 followed by B.07 gives "B.07". mid stops at the end of the array,
// so a length reaching past the record yields a shorter string.
QString ShortStringAt(const QByteArray& bytes, int offset)
{
    return QString::fromLatin1(bytes.mid(offset + 1, uint8_t(bytes[offset])));
}

// Fixture for the card tests on list slot 1. Its helpers read the list's files directly, so what
// the card saved can be compared with the bytes on disk rather than with what the program holds in
// memory.
class ArticleCardTest : public PriceListTest
{
protected:
    // The global options are set to manual codes, no data kept between inserts, no justification
    // and automatic short descriptions, and the final line and the find and replace texts are
    // emptied, whatever an earlier test left behind.
    void SetUp() override
    {
        PriceListTest::SetUp();
        AutoArticleCodes = false;
        KeepLastInsertedData = false;
        JustifyDescriptions = false;
        AutoShortDescription = true;
        AdvancedSearchOnly = false;
        PickerSinglePick = false;
        SharedSearchSettings = {};
        CardFinalLine.clear();
        FindText.clear();
        ReplaceText.clear();
    }
    // The three forms are freed before the base fixture tears down its folder, so the next test
    // creates them anew.
    void TearDown() override
    {
        FreeArticleCardForm();
        FreeArticlePickerForm();
        FreeMultiListSearchForm();
        PriceListTest::TearDown();
    }
    // Finds a child widget by object name. A missing one records a failure naming it and still
    // returns null, so a caller must check before using the result.
    template <typename T> static T* Child(QWidget* form, const char* name)
    {
        T* child = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QString Base(const QString& name) const { return programFolder.FilePath(name); }
    // Record number of the given size from the list file with that extension, starting at number
    // times size: record 3 of the index, at 253 bytes, covers bytes 759 to 1011. A number past the
    // end gives a short or empty array.
    QByteArray Record(const QString& extension, int size, int number)
    {
        return ReadWholeFile(Base("Prezzi." + extension)).mid(number * size, size);
    }
    // The text of a description chain read straight from the .d7s bytes, with each piece's kind.
    QString ChainOnDisk(int first, int expectedKind)
    {
        const QByteArray file = ReadWholeFile(Base("Prezzi.d7s"));
        QString text;
        // Follows the chain through the next-record number kept in each piece's first four bytes.
        // It stops at zero or below, at a number past the last whole 60-byte record, or after 1000
        // pieces, so a chain that loops back cannot hang the test.
        for (int rec = first, guard = 0; rec > 0 && rec < file.size() / 60 && guard < 1000; ++guard) {
            const QByteArray piece = file.mid(rec * 60, 60);
            // Byte 5 gives the piece's kind; the callers here expect 0 on a full description's
            // chain and 1 on a short one's.
            EXPECT_EQ(uint8_t(piece[5]), expectedKind) << rec;
            // The text of each piece is a length-prefixed string starting at byte 6, and the
            // pieces are joined with nothing added.
            text += ShortStringAt(piece, 6);
            rec = Int32At(piece, 0);
        }
        return text;
    }
    TArticleIndexNode* NodeWithCode(const QString& code)
    {
        // A linear search of slot 1's loaded index, returning the first node with that code. It is
        // null when the index is empty or has no such code.
        for (TArticleIndexNode* node = ArticleIndex[1].Head; node; node = node->Next)
            if (node->ItemCode == code)
                return node;
        return nullptr;
    }
    void SelectOnly(const QStringList& codes)
    {
        // Every node is set, the others cleared, so a selection left by an earlier step never adds
        // articles to the ones the card walks.
        for (TArticleIndexNode* node = ArticleIndex[1].Head; node; node = node->Next)
            node->Selected = codes.contains(node->ItemCode);
    }
    // Types an article into the card in insert mode.
    static void TypeArticle(TForm5* card, const QString& number, const QString& code, const QStringList& full)
    {
        // Fills the fields with the card as they are found, without keystrokes; the code goes in
        // as given and the card shows it in its own form.
        card->Edit1->setText(number);
        card->Edit2->setText(code);
        card->Memo2->setPlainText(full.join('\n'));
        // The price is typed with a decimal comma, the way the card shows figures.
        card->Edit3->setText("12,50");
        card->ComboBox1->setEditText("mq");
        // Item 1 of this group is what the byte check reads back as the "a corpo" flag set to 1.
        card->RadioGroup1->SetItemIndex(1);
    }
    void MakeList()
    {
        // Two articles, numbered 1 and 2 and coded A.01 and A.02, each with a full and a short
        // description, written to the files of slot 1's list.
        AddArticle(1, 1, "A.01", {"Scavo di sbancamento"}, {"Scavo"});
        AddArticle(1, 2, "A.02", {"Rinterro con materiale di risulta"}, {"Rinterro"});
    }
    // Names for every number of the three levels: "corpo n", "cat n", "sub n".
    void WriteCategoryNames()
    {
        TextFileWriter names;
        // Category and sub-category names alternate line by line, 360 lines, and 180 works-body
        // names follow, so number n in the card's boxes shows "cat n", "sub n" or "corpo n".
        for (int i = 1; i <= 180; ++i) {
            names.WriteLine(QString("cat %1").arg(i));
            names.WriteLine(QString("sub %1").arg(i));
        }
        for (int i = 1; i <= 180; ++i)
            names.WriteLine(QString("corpo %1").arg(i));
        ASSERT_TRUE(names.Save(Base("Prezzi.cat")));
    }
    // What the card edits of the article with that code, read from the list's files.
    QStringList ArticleOnDisk(const QString& code)
    {
        // The list is opened again from its files, so the answer shows what was saved and not what
        // the card still holds; an unknown code gives an empty list.
        OpenPriceList(Base("Prezzi"), 1);
        TArticleIndexNode* node = NodeWithCode(code);
        if (!node)
            return {};
        // LoadCurrentArticle reads the article of CurrentArticleNode, so the node must be set
        // first.
        CurrentArticleNode[1] = node;
        LoadCurrentArticle(1);
        ClosePriceListFiles();
        const auto& a = CurrentArticle;
        // Nine entries in a fixed order. Entry 5 joins works body, category and sub-category with
        // slashes, as in "2/3/5", and is the one the category tests change.
        return {QString::number(a.ItemNumber),
                a.ItemCode,
                a.Unit,
                QString("%1 %2 %3").arg(a.Prices[0]).arg(a.Prices[1]).arg(a.Prices[2]),
                QString("%1 %2").arg(a.LabourPercent).arg(a.SafetyPercent),
                QString("%1/%2/%3")
                    .arg(CategoryLevelOf(0, a.CategoryCode))
                    .arg(CategoryLevelOf(1, a.CategoryCode))
                    .arg(CategoryLevelOf(2, a.CategoryCode)),
                QString("a corpo %1 non stampare %2").arg(a.LumpSum).arg(a.NotPrinted),
                DescriptionText(a.ShortHead),
                DescriptionText(a.FullHead)};
    }
};

TEST_F(ArticleCardTest, InsertFindModifyDuplicateAndDeleteOnListWrittenByTheProgram)
{
    // The insert card is worked by the action queued below: it types an article with a lower-case
    // code, saves it, notes the code field after the save and closes.
    MakeList();
    // Insert: the card stays open for the next article after a save.
    QString codeAfterSave = "unset";
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* card = static_cast<TForm5*>(dialog);
        EXPECT_EQ(card->windowTitle().left(12), "Inserisci - ");
        TypeArticle(card, "3", "b.07", LongDescription);
        // The code field turns what is typed into upper case, so b.07 is shown as B.07.
        EXPECT_EQ(card->Edit2->text(), "B.07");
        EXPECT_TRUE(card->BitBtnSalva->isEnabled());
        card->BitBtnSalva->click();
        // After a save an insert card is emptied for the next article; the empty code checked
        // below shows it.
        codeAfterSave = card->Edit2->text();
        card->BitBtnFine->click();
    });
    EXPECT_TRUE(InsertArticle(1));
    EXPECT_EQ(codeAfterSave, "");
    // A save with nothing to ask or report leaves no message at all.
    EXPECT_TRUE(DialogHook::MessageTexts().isEmpty()) << DialogHook::MessageTexts().join("|").toStdString();

    // The files read back byte by byte.
    OpenPriceList(Base("Prezzi"), 1);
    // Three nodes: the two from MakeList and the one just inserted.
    ASSERT_EQ(CountNodes(ArticleIndex[1].Head), 3);
    // Index record 3 holds the third article: item number at 0, article record number at 4, code
    // as a short string at 8, and the start of the short description at 76.
    const QByteArray index = Record("k7y", 253, 3);
    EXPECT_EQ(Int32At(index, 0), 3);
    const int articleRecNo = Int32At(index, 4);
    EXPECT_EQ(articleRecNo, 3);
    EXPECT_EQ(ShortStringAt(index, 8), "B.07");
    // The index keeps the start of the short description.
    EXPECT_TRUE(ShortStringAt(index, 76).startsWith("MURATURA PORTANTE IN BLOCCHI DI LATERIZIO"));
    // Article record fields as read here: the short description's first piece at 0, the full one's
    // at 4, the unit at 8, the item number at 24, the code at 28, the first price as a double at
    // 53 and the "a corpo" flag at 89.
    const QByteArray article = Record("e7p", 122, articleRecNo);
    EXPECT_EQ(ShortStringAt(article, 8), "mq");
    EXPECT_EQ(Int32At(article, 24), 3);
    EXPECT_EQ(ShortStringAt(article, 28), "B.07");
    EXPECT_EQ(DoubleAt(article, 53), 12.5);
    EXPECT_EQ(uint8_t(article[89]), 1); // "a corpo"
    // Each memo line is cut into pieces of 41 characters, the line end marked by a blank.
    QString expectedFull;
    // Each memo line becomes its text followed by one blank. A line that already ends in a blank,
    // as the first two do, gets none added, so the stored text has no doubled blanks between
    // lines.
    for (const QString& line : LongDescription)
        expectedFull += line.endsWith(' ') ? line : line + " ";
    EXPECT_EQ(ChainOnDisk(Int32At(article, 4), 0), expectedFull);
    // The short description was built by the program, since SetUp turned AutoShortDescription on.
    const QString shortText = ChainOnDisk(Int32At(article, 0), 1);
    EXPECT_TRUE(shortText.startsWith("Muratura portante in blocchi di laterizio")) << shortText.toStdString();
    // The short text built from the long description holds the marker " [...] ".
    EXPECT_TRUE(shortText.contains(" [...] ")) << shortText.toStdString();

    // Found by words (both in the description start, in any order), with the picker.
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        // The words search finds one row, shown with its code in column 2.
        auto* picker = static_cast<TFormSelezMan*>(dialog);
        EXPECT_EQ(picker->RowsShown(), 1);
        EXPECT_EQ(picker->StringGrid2->Cells(2, 1), "B.07");
        // A selected row shows ##### in column 0.
        EXPECT_EQ(picker->StringGrid2->Cells(0, 1), "#####");
        picker->ButtonOK->click();
    });
    // Both words must occur, in any order, in the part of the description the index keeps, which
    // holds the first words of the text.
    EXPECT_TRUE(PickArticlesWithSearch(false, 1, 1, "blocchi muratura"));
    EXPECT_EQ(FirstSelectedNode(ArticleIndex[1].Head)->ItemCode, "B.07");
    EXPECT_EQ(CountSelectedNodes(ArticleIndex[1].Head), 1);

    // By code, single pick: a double press returns that article alone.
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        // The single-pick picker also opens on the one match.
        auto* picker = static_cast<TFormSelezMan*>(dialog);
        EXPECT_EQ(picker->RowsShown(), 1);
        // ToggleRow with false stands for the double press and returns the article; no OK is
        // pressed.
        picker->ToggleRow(1, false);
    });
    // "B.0" matches the start of the code B.07 only; A.01 and A.02 do not start that way.
    EXPECT_TRUE(PickArticlesWithSearch(true, 1, 2, "B.0"));
    EXPECT_EQ(FirstSelectedNode(ArticleIndex[1].Head)->ItemCode, "B.07");

    // By field: the item number equal to 3, typed in the picker.
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* picker = static_cast<TFormSelezMan*>(dialog);
        // The picker opens on all three articles before a field search narrows them.
        EXPECT_EQ(picker->RowsShown(), 3);
        // Field 1 with relation 2 makes the item-number-equal-to search; its value is typed in the
        // box below.
        picker->RadioGroupCampo->SetItemIndex(1);
        picker->RadioGroupRelazione->SetItemIndex(2);
        picker->ComboBox1->setEditText("3");
        picker->ButtonTuttoEP->click();
        EXPECT_EQ(picker->RowsShown(), 1);
        // The OK button's caption carries the count of chosen rows.
        EXPECT_EQ(picker->ButtonOK->text(), "&OK 1");
        picker->ButtonOK->click();
    });
    EXPECT_TRUE(PickArticles(false, 1));
    EXPECT_EQ(FirstSelectedNode(ArticleIndex[1].Head)->ItemCode, "B.07");

    // By phrase, in the middle of the full description: only the scan of the descriptions finds it.
    EXPECT_EQ(RunWordSearch(1,
                            {SearchField::Description, SearchRelation::Contains, SearchWordMode::Phrase, false,
                             "PONTEGGI DI SERVIZIO"},
                            true),
              0);
    EXPECT_EQ(FindPhrase("ponteggi  di servizio", "laterizio forato", true, "I", 1), 1);
    EXPECT_EQ(FirstSelectedNode(ArticleIndex[1].Head)->ItemCode, "B.07");
    EXPECT_EQ(FindPhrase("PONTEGGI DI SERVIZIO", "", false, "I", 1), 0);
    EXPECT_EQ(FindPhrase("ponteggi di servizio", "", true, "R", 1), 0);
    EXPECT_EQ(FindPhrase("ponteggi di servizio", "", true, "T", 1), 1);

    // Modify in place: the same records, the new price.
    SelectOnly({"B.07"});
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* card = static_cast<TForm5*>(dialog);
        EXPECT_EQ(card->Edit2->text(), "B.07");
        EXPECT_TRUE(card->Memo2->toPlainText().contains("tramezzi"));
        // setText alone does not mark the field as changed, and the card saves only figures that
        // were typed, so the flag is set by hand for the new price to be saved.
        card->Edit3->setText("20");
        card->Edit3->setModified(true);
        card->BitBtnSalva->click();
        // A card modifying a single selected article closes after its save.
        EXPECT_FALSE(card->isVisible());
    });
    EXPECT_TRUE(ModifyArticle(1));
    // The index still has four records, 0 to 3: the change was written in place, not appended.
    EXPECT_EQ(ReadWholeFile(Base("Prezzi.k7y")).size(), 4 * 253);
    EXPECT_EQ(DoubleAt(Record("e7p", 122, articleRecNo), 53), 20.0);
    // The full description is written again with the same text.
    EXPECT_EQ(ChainOnDisk(Int32At(Record("e7p", 122, articleRecNo), 4), 0), expectedFull);

    // Duplicate: the card's tool picks B.07 and saving creates a copy with its own pieces.
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        // The Duplica tool opens a picker, worked by the nested action that toggles B.07's row and
        // so picks it.
        auto* card = static_cast<TForm5*>(dialog);
        DialogHook::QueueModalAction([](QDialog* pickerDialog) {
            auto* picker = static_cast<TFormSelezMan*>(pickerDialog);
            for (int row = 1; row <= picker->RowsShown(); ++row)
                if (picker->StringGrid2->Cells(2, row) == "B.07")
                    picker->ToggleRow(row, false);
        });
        card->ToolDuplica->click();
        // Duplicating copies every field but the item number, which is left empty to be typed.
        EXPECT_EQ(card->Edit1->text(), "");
        EXPECT_EQ(card->Edit2->text(), "B.07");
        EXPECT_TRUE(card->Memo2->toPlainText().contains("tramezzi"));
        card->Edit1->setText("4");
        card->Edit2->setText("B.08");
        card->BitBtnSalva->click();
        card->BitBtnFine->click();
    });
    EXPECT_TRUE(InsertArticle(1));
    OpenPriceList(Base("Prezzi"), 1);
    TArticleIndexNode* copy = NodeWithCode("B.08");
    ASSERT_NE(copy, nullptr);
    const QByteArray copied = Record("e7p", 122, copy->ArticleRecNo);
    EXPECT_EQ(DoubleAt(copied, 53), 20.0);
    // The copy's full description starts at a piece of its own, so changing one article's
    // description leaves the other's alone.
    EXPECT_NE(Int32At(copied, 4), Int32At(Record("e7p", 122, articleRecNo), 4));
    EXPECT_EQ(ChainOnDisk(Int32At(copied, 4), 0), expectedFull);

    // Delete: "Si" for the first selected article, "No" for the second.
    SelectOnly({"A.01", "B.08"});
    // Record numbers are taken before the delete, since the node is freed with its article.
    const int copyIndexRec = copy->IndexRecNo;
    const int copyArticleRec = copy->ArticleRecNo;
    // A.01 comes first in list order: "No" keeps it, "Si" deletes B.08.
    DialogHook::QueueAnswer(AnswerNo);
    // Answers are used in the order asked: No for A.01, which comes first in list order, Yes for
    // B.08.
    DialogHook::QueueAnswer(AnswerYes);
    // One question for each selected article, the same text each time.
    DeleteSelectedArticles(1);
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList({"Cancellare questo articolo", "Cancellare questo articolo"}));
    EXPECT_NE(NodeWithCode("A.01"), nullptr);
    EXPECT_EQ(NodeWithCode("B.08"), nullptr);
    const QByteArray deletedIndex = Record("k7y", 253, copyIndexRec);
    // The deleted index record keeps its place, with its item number set to NoValue and its code
    // emptied, so the other records keep their numbers.
    EXPECT_EQ(Int32At(deletedIndex, 0), NoValue);
    EXPECT_EQ(ShortStringAt(deletedIndex, 8), "");
    const QByteArray deletedArticle = Record("e7p", 122, copyArticleRec);
    EXPECT_EQ(Int32At(deletedArticle, 24), NoValue);
    EXPECT_EQ(ShortStringAt(deletedArticle, 28), "");
    // The deleted article's first price is zeroed too.
    EXPECT_EQ(DoubleAt(deletedArticle, 53), 0.0);
    // Three nodes remain: A.01, A.02 and B.07.
    EXPECT_EQ(CountNodes(ArticleIndex[1].Head), 3);
}

TEST_F(ArticleCardTest, SearchAcrossAFolderReopensTheListByItsRealFileName)
{
    const QString folder = Base("Listini");
    QDir().mkpath(folder);
    const struct
    {
        const char* file;
        const char* code;
        const char* description;
    } lists[] = {{"listino ii", "L.01", "Muratura di mattoni pieni"},
                 {"STRADE", "S.01", "Conglomerato bituminoso"},
                 {"Edilizia", "E.01", "Muratura a cassa vuota"}};
    // Each list is written under its own name in the folder, the slot's index freed first, so each
    // list holds only its own article.
    for (const auto& list : lists) {
        PriceListBaseName[1] = folder + "/" + list.file;
        FreeArticleIndex(1);
        AddArticle(1, 1, list.code, {list.description}, {list.description});
    }
    // The slot goes back to Prezzi before the search, so a switch to the chosen list shows in
    // PriceListBaseName.
    PriceListBaseName[1] = Base("Prezzi");
    MakeList();
    OpenPriceList(Base("Prezzi"), 1);

    QStringList names;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = static_cast<TFormAr_Ric*>(dialog);
        form->ComboBox2->setEditText(folder);
        // FillLists reads the folder typed above. As checked after the dialog, the names come out
        // sorted, starting with a capital and the rest lower case, under a "< Tutti >" entry,
        // whatever their case on disk.
        form->FillLists();
        for (int i = 0; i < form->CheckListBox1->count(); ++i)
            names << form->CheckListBox1->item(i)->text();
        form->ComboBox1->setEditText("MURATURA");
        form->RadioGroupRelazione->SetItemIndex(1);
        form->RadioGroupCampo->SetItemIndex(0);
        form->ButtonRicerca->click();
        // Two of the three lists, Listino II and Edilizia, have "Muratura" in a description.
        EXPECT_EQ(form->LabelTrovati->text(), "Trovati 2 art. su 3");
        int row = 0;
        // The row is found by its list name, so the test does not depend on the order of the hits.
        for (int r = 1; r <= form->Hits().size(); ++r)
            if (form->StringGrid1->Cells(1, r) == "Listino II")
                row = r;
        // With no such row the dialog is closed at once, so the modal loop cannot wait forever.
        if (row == 0) {
            ADD_FAILURE() << "no row of Listino II";
            form->reject();
            return;
        }
        EXPECT_EQ(form->StringGrid1->Cells(3, row), "L.01");
        form->StringGrid1->SetCurrentCell(0, row);
        EXPECT_EQ(form->ButtonSelezionaEP->text(), "Selezione \"Listino II\"");
        form->ButtonSelezionaEP->click();
    });
    EXPECT_TRUE(ShowMultiListSearch());
    EXPECT_EQ(names, QStringList({"< Tutti >", "Edilizia", "Listino II", "Strade"}));
    // The list is reopened under its name on disk, "listino ii", not under the name shown.
    EXPECT_EQ(PriceListBaseName[1], folder + "/listino ii");
    ASSERT_NE(ArticleIndex[1].Head, nullptr);
    EXPECT_EQ(ArticleIndex[1].Head->ItemCode, "L.01");
    ASSERT_FALSE(DialogHook::MessageTexts().isEmpty());
    // The closing message starts with the search's details and ends with the count of hits.
    EXPECT_TRUE(DialogHook::MessageTexts().last().startsWith("Ricerca terminata ("));
    EXPECT_TRUE(DialogHook::MessageTexts().last().endsWith("). Trovati 2 art. su 3"));

    // Closed without a choice: the list active before is loaded again.
    PriceListBaseName[1] = Base("Prezzi");
    // Closing without a choice reloads the list that was active before, so the slot keeps Prezzi
    // and its two articles.
    DialogHook::QueueModalAction([](QDialog* dialog) { static_cast<TFormAr_Ric*>(dialog)->ButtonChiudi->click(); });
    EXPECT_FALSE(ShowMultiListSearch());
    EXPECT_EQ(PriceListBaseName[1], Base("Prezzi"));
    EXPECT_EQ(CountNodes(ArticleIndex[1].Head), 2);
}

TEST_F(ArticleCardTest, FailedSaveKeepsIndexAndTypedArticle)
{
    MakeList();
    OpenPriceList(Base("Prezzi"), 1);
    const QByteArray indexBefore = ReadWholeFile(Base("Prezzi.k7y"));
    const qint64 piecesSize = ReadWholeFile(Base("Prezzi.d7s")).size();
    // The file-size limit is kept for restoring, and SIGXFSZ is ignored so that a write past the
    // limit fails with an error instead of ending the process.
    rlimit kept{};
    getrlimit(RLIMIT_FSIZE, &kept);
    const auto keptHandler = std::signal(SIGXFSZ, SIG_IGN);
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* card = static_cast<TForm5*>(dialog);
        TypeArticle(card, "3", "B.09", LongDescription);
        // Room for two more pieces: the description stops part-way.
        rlimit limit = kept;
        // The limit is the pieces file's size plus two 60-byte pieces, less than the long
        // description needs, so the save stops partway through it.
        limit.rlim_cur = rlim_t(piecesSize + 2 * 60);
        setrlimit(RLIMIT_FSIZE, &limit);
        card->BitBtnSalva->click();
        // The limit is restored at once, so the second save and every other file are not limited.
        setrlimit(RLIMIT_FSIZE, &kept);
        EXPECT_EQ(card->Edit2->text(), "B.09");
        EXPECT_TRUE(card->Memo2->toPlainText().contains("tramezzi"));
        // After the failure the index in memory still has its two articles and no B.09: nothing
        // saved only in part is listed.
        EXPECT_EQ(CountNodes(ArticleIndex[1].Head), 2);
        EXPECT_EQ(ArticleIndex[1].Tail->ItemCode, "A.02");
        EXPECT_FALSE(FindArticle("B.09", 0, FindByCode, 1));
        // The same card, its fields untouched by the failure, is saved again and succeeds.
        card->BitBtnSalva->click();
        card->BitBtnFine->click();
    });
    InsertArticle(1);
    std::signal(SIGXFSZ, keptHandler);
    ASSERT_FALSE(DialogHook::MessageTexts().isEmpty());
    EXPECT_TRUE(DialogHook::MessageTexts().first().startsWith("Errore: Errore di lettura/scrittura"))
        << DialogHook::MessageTexts().first().toStdString();
    const QByteArray indexAfter = ReadWholeFile(Base("Prezzi.k7y"));
    // The index file's old records are unchanged, and exactly one 253-byte record was added, by
    // the second save.
    EXPECT_EQ(indexAfter.left(indexBefore.size()), indexBefore);
    EXPECT_EQ(indexAfter.size(), indexBefore.size() + 253);
    OpenPriceList(Base("Prezzi"), 1);
    EXPECT_EQ(CountNodes(ArticleIndex[1].Head), 3);
    ASSERT_TRUE(FindArticle("B.09", 0, FindByCode, 1));
    LoadCurrentArticle(1);
    // The article read back has its whole full description, the last line included.
    EXPECT_TRUE(DescriptionText(CurrentArticle.FullHead).contains("tramezzi"));
}

TEST_F(ArticleCardTest, DescriptionToolsLeaveTheCardModifiedSoClosingAsks)
{
    AddArticle(1, 1, "A.01", {"Scavo di sbancamento", "in terreno sciolto"}, {"Scavo"});
    OpenPriceList(Base("Prezzi"), 1);
    // Three tools that change a description without any typing; Sostituisci asks for the text to
    // find and the text to put in its place.
    const std::vector<std::pair<const char*, std::function<void(TForm5*)>>> tools = {
        {"Allinea", [](TForm5* card) { card->ToolAllineaIntera->click(); }},
        {"Crea descrizione ridotta", [](TForm5* card) { card->ToolRidotta->click(); }},
        {"Sostituisci",
         [](TForm5* card) {
             DialogHook::QueueModalAction([](QDialog* ask) {
                 ask->findChild<QLineEdit*>("LabeledEdit1")->setText("sciolto");
                 ask->findChild<QLineEdit*>("LabeledEdit2")->setText("compatto");
                 ask->accept();
             });
             card->ToolSostituisci->click();
         }},
    };
    for (const auto& [name, tool] : tools) {
        SCOPED_TRACE(name);
        SelectOnly({"A.01"});
        DialogHook::ClearMessages();
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* card = static_cast<TForm5*>(dialog);
            const QString full = card->Memo2->toPlainText();
            const QString brief = card->Memo1->toPlainText();
            tool(card);
            EXPECT_TRUE(card->Memo2->toPlainText() != full || card->Memo1->toPlainText() != brief);
            // No to the closing question saves nothing, so every tool starts again from the same
            // article.
            DialogHook::QueueAnswer(AnswerNo);
            card->BitBtnFine->click();
        });
        ModifyArticle(1);
        // Exactly one closing question for each tool shows that each tool left the card marked as
        // modified.
        EXPECT_EQ(DialogHook::MessageTexts().filter("Salvare le modifiche").size(), 1);
    }
}

// "crea descr. ridotta" changed on a modifying card holds for that card only; changed while
// inserting it becomes the program's choice.
TEST_F(ArticleCardTest, ShortDescriptionChoiceOfAModifyingCardStaysWithTheCard)
{
    MakeList();
    OpenPriceList(Base("Prezzi"), 1);
    SelectOnly({"A.01", "A.02"});
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* card = static_cast<TForm5*>(dialog);
        EXPECT_TRUE(card->CheckBox1->isChecked());
        card->CheckBox1->setChecked(false);
        // Unchecking the box on a modifying card leaves the global AutoShortDescription on.
        EXPECT_TRUE(AutoShortDescription);
        card->Memo2->setPlainText("Scavo a sezione obbligata");
        card->BitBtnSalva->click(); // saves A.01 and shows A.02
        EXPECT_EQ(card->Edit2->text(), "A.02");
        // The card's choice carries over to the next article it shows.
        EXPECT_FALSE(card->CheckBox1->isChecked());
        card->BitBtnFine->click();
    });
    EXPECT_TRUE(ModifyArticle(1));
    EXPECT_TRUE(AutoShortDescription);
    // Saved without a new short description.
    ASSERT_TRUE(FindArticle("A.01", 0, FindByCode, 1));
    LoadCurrentArticle(1);
    // With the card's box off, the short description stayed the old one while the full one
    // changed.
    EXPECT_EQ(TrimBlanks(DescriptionText(CurrentArticle.ShortHead)), "Scavo");
    EXPECT_EQ(TrimBlanks(DescriptionText(CurrentArticle.FullHead)), "Scavo a sezione obbligata");

    // The next opening starts again from the program's choice.
    SelectOnly({"A.02"});
    bool shown = false;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* card = static_cast<TForm5*>(dialog);
        shown = card->CheckBox1->isChecked();
        card->BitBtnFine->click();
    });
    ModifyArticle(1);
    EXPECT_TRUE(shown);

    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* card = static_cast<TForm5*>(dialog);
        card->CheckBox1->setChecked(false);
        // On an insert card the same box sets the global at once.
        EXPECT_FALSE(AutoShortDescription);
        card->BitBtnFine->click();
    });
    InsertArticle(1);
    EXPECT_FALSE(AutoShortDescription);
}

TEST_F(ArticleCardTest, ASaveAnsweredYesThatFailsKeepsTheCardOpen)
{
    MakeList();
    OpenPriceList(Base("Prezzi"), 1);
    SelectOnly({"A.01"});
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* card = static_cast<TForm5*>(dialog);
        card->Edit3->setText("99,00");
        // Any atomic save now fails before its first byte, so the save that Yes asks for fails.
        SetAtomicSaveFailureAfterBytes(0);
        DialogHook::QueueAnswer(AnswerYes);
        card->BitBtnFine->click();
        SetAtomicSaveFailureAfterBytes(-1);
        // The failed save keeps the card open with the price typed.
        EXPECT_TRUE(card->isVisible());
        EXPECT_EQ(card->Edit3->text(), "99,00");
        DialogHook::QueueAnswer(AnswerYes);
        // With the hook off, the second Yes saves, and the card closes.
        card->BitBtnFine->click();
        EXPECT_FALSE(card->isVisible());
    });
    ModifyArticle(1);
    ASSERT_TRUE(FindArticle("A.01", 0, FindByCode, 1));
    LoadCurrentArticle(1);
    EXPECT_DOUBLE_EQ(CurrentArticle.Prices[0], 99);
}

TEST_F(ArticleCardTest, EveryArticleTypedInInsertModeIsProtectedByTheQuestion)
{
    MakeList();
    OpenPriceList(Base("Prezzi"), 1);
    const std::vector<std::pair<const char*, std::function<void(TForm5*)>>> before = {
        {"after a save",
         [](TForm5* card) {
             TypeArticle(card, "3", "B.01", {"Primo"});
             card->BitBtnSalva->click();
         }},
        {"after Azzera dati", [](TForm5* card) { card->ToolAzzera->click(); }},
        {"after Duplica articolo",
         [](TForm5* card) {
             DialogHook::QueueModalAction([](QDialog* pickerDialog) {
                 auto* picker = static_cast<TFormSelezMan*>(pickerDialog);
                 for (int row = 1; row <= picker->RowsShown(); ++row)
                     if (picker->StringGrid2->Cells(2, row) == "A.01")
                         picker->ToggleRow(row, false);
             });
             card->ToolDuplica->click();
             EXPECT_EQ(card->Edit2->text(), "A.01");
         }},
    };
    for (const auto& [name, step] : before) {
        SCOPED_TRACE(name);
        DialogHook::ClearMessages();
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* card = static_cast<TForm5*>(dialog);
            step(card);
            // One character typed after each step marks the card as modified, so closing must ask.
            QTest::keyClicks(card->Edit2, "X");
            // Annulla keeps the card open; the No queued next then closes it without saving.
            DialogHook::QueueAnswer(AnswerCancel);
            card->BitBtnFine->click();
            EXPECT_TRUE(card->isVisible());
            DialogHook::QueueAnswer(AnswerNo);
            card->BitBtnFine->click();
        });
        InsertArticle(1);
        // Two questions for each step: one answered Annulla, one No.
        EXPECT_EQ(DialogHook::MessageTexts().filter("Salvare le modifiche").size(), 2);
    }
}

TEST_F(ArticleCardTest, InsertAsksAboutDuplicateCodesAndNoLeavesTheCard)
{
    MakeList();
    OpenPriceList(Base("Prezzi"), 1);
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* card = static_cast<TForm5*>(dialog);
        TypeArticle(card, "2", "A.01", {"Altro"});
        // Number 2 belongs to A.02, so the save asks first about the number; No leaves the card as
        // typed and unsaved.
        DialogHook::QueueAnswer(AnswerNo);
        card->BitBtnSalva->click();
        EXPECT_EQ(card->Edit2->text(), "A.01");
        // Yes to the number question leads to the code question, since A.01 exists too; No there
        // stops the save.
        DialogHook::QueueAnswer(AnswerYes);
        DialogHook::QueueAnswer(AnswerNo);
        card->BitBtnSalva->click();
        EXPECT_EQ(card->Edit2->text(), "A.01");
        // Closing an edited card asks; "Annulla" stays, "No" leaves without saving.
        DialogHook::QueueAnswer(AnswerNo);
        card->BitBtnFine->click();
    });
    // False, because no article was saved.
    EXPECT_FALSE(InsertArticle(1));
    EXPECT_EQ(DialogHook::MessageTexts(),
              QStringList({"Codice numerico duplicato (2). Confermi salvataggio",
                           "Codice numerico duplicato (2). Confermi salvataggio",
                           "Codice alfanumerico duplicato (A.01). Confermi salvataggio", "Salvare le modifiche"}));
    // The list still has its two articles.
    EXPECT_EQ(CountNodes(ArticleIndex[1].Head), 2);
}

TEST_F(ArticleCardTest, ModifyWalksTheSelectionAndConfirmReturnsTheShownArticle)
{
    MakeList();
    AddArticle(1, 3, "A.03", {"Vespaio"});
    OpenPriceList(Base("Prezzi"), 1);
    SelectOnly({"A.01", "A.02", "A.03"});
    QStringList shown;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* card = static_cast<TForm5*>(dialog);
        // Label5 shows the position within the selection and its size, 1/3 on opening.
        shown << card->Label5->text();
        card->BitBtnSalva->click();
        shown << card->Label5->text() + " " + card->Edit2->text();
        card->BitBtnSalva->click();
        shown << card->Label5->text() + " " + card->Edit2->text();
        card->BitBtnSalva->click();
        // The save of the last selected article closes the card.
        EXPECT_FALSE(card->isVisible());
    });
    EXPECT_TRUE(ModifyArticle(1));
    EXPECT_EQ(shown, QStringList({"1/3", "2/3 A.02", "3/3 A.03"}));

    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* card = static_cast<TForm5*>(dialog);
        // Opened to confirm a picked article, the save button reads Ok.
        EXPECT_EQ(card->BitBtnSalva->text(), "&Ok");
        // Succ moves to the next selected article, A.02, and Ok returns that article as the
        // current node.
        card->BitBtnSucc->click();
        card->BitBtnSalva->click();
    });
    ConfirmPickedArticle(1);
    ASSERT_NE(CurrentArticleNode[1], nullptr);
    EXPECT_EQ(CurrentArticleNode[1]->ItemCode, "A.02");

    DialogHook::QueueModalAction([](QDialog* dialog) { static_cast<TForm5*>(dialog)->BitBtnFine->click(); });
    // Closing with Fine returns no article, so the current node is null.
    ConfirmPickedArticle(1);
    EXPECT_EQ(CurrentArticleNode[1], nullptr);
}

// The card shows prices and percentages rounded by the list's codes and saves only what was typed:
// an article whose description is changed keeps its figures' decimals, a price typed over is the
// price typed, and a card looked through with nothing typed is not modified.
TEST_F(ArticleCardTest, FiguresLeftAloneAreSavedWhole)
{
    // Figures with more decimals than the card shows: 12.3456 for the price and 20.125 for the
    // labour percentage.
    AddPricedArticle(1, 1, "A.01", 12.3456, 20.125f, 1.5f, "Scavo di sbancamento");
    AddPricedArticle(1, 2, "A.02", 7.0005, 10, 2.125f, "Rinterro");
    OpenPriceList(Base("Prezzi"), 1);
    SelectOnly({"A.01", "A.02"});
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* card = static_cast<TForm5*>(dialog);
        // The card shows the price rounded to two decimals: 12.3456 as 12,35.
        EXPECT_EQ(card->Edit3->text(), "12,35");
        // Only showing the rounded figures does not mark the card as modified.
        EXPECT_FALSE(card->Modified());
        card->Memo2->moveCursor(QTextCursor::End);
        QTest::keyClicks(card->Memo2, " a mano");
        // Only the description was typed on A.01, so its price and percentages are saved as
        // stored, not as the 12,35 shown.
        PressByHand(card->BitBtnSalva);
        EXPECT_EQ(card->Edit2->text(), "A.02");
        // On A.02 the price is typed over with 7, replacing 7.0005.
        TypeOver(card->Edit3, QStringLiteral("7"));
        PressByHand(card->BitBtnSalva);
    });
    EXPECT_TRUE(ModifyArticle(1));
    ClosePriceListFiles();
    ASSERT_TRUE(OpenArticleFile(1));
    ASSERT_TRUE(ReadArticleRecord(NodeWithCode("A.01")->ArticleRecNo));
    // Compared exactly: the stored doubles and floats must come back bit for bit.
    EXPECT_EQ(CurrentArticle.Prices[0], 12.3456);
    EXPECT_EQ(CurrentArticle.LabourPercent, 20.125f);
    ASSERT_TRUE(ReadArticleRecord(NodeWithCode("A.02")->ArticleRecNo));
    EXPECT_EQ(CurrentArticle.Prices[0], 7);
    EXPECT_EQ(CurrentArticle.SafetyPercent, 2.125f);
    CloseArticleFile();
}

// Another routine may load the slot's index while the card is open: the index's nodes are filled
// again, the one the card shows with another article. The card finds its article again by its
// record, and never writes over the articles of another list.
TEST_F(ArticleCardTest, AnIndexLoadedUnderTheCardLeavesItOnItsArticle)
{
    // A second list, Altro, gets one article B.07; the slot's index is then freed so it no longer
    // holds Altro's articles.
    PriceListBaseName[1] = Base("Altro");
    AddArticle(1, 7, "B.07", {"Intonaco civile"}, {"Intonaco"});
    FreeArticleIndex(1);
    PriceListBaseName[1] = Base("Prezzi");
    MakeList();
    AddArticle(1, 3, "A.03", {"Vespaio"});
    OpenPriceList(Base("Prezzi"), 1);
    // Code and first price read straight from the given article record of Prezzi.
    const auto stored = [this](int record) {
        const QByteArray bytes = Record("e7p", 122, record);
        return ShortStringAt(bytes, 28) + " " + QString::number(DoubleAt(bytes, 53));
    };

    // Modify: the price typed goes to the article shown, not to the one its node holds now.
    SelectOnly({"A.01", "A.02"});
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* card = static_cast<TForm5*>(dialog);
        EXPECT_EQ(card->Edit2->text(), "A.01");
        card->Edit3->setText("99");
        // The slot's index is loaded again in reverse order under the open card, so the node the
        // card started from now holds another article.
        ReloadIndexReversed(1);
        card->BitBtnSalva->click();
        // The selection went with the index it was made in: the walk ends with the article shown.
        EXPECT_FALSE(card->isVisible());
    });
    EXPECT_TRUE(ModifyArticle(1));
    // A.01, at record 1, gets 99, while A.03, at record 3 and now in the first node, keeps its
    // 1.5.
    EXPECT_EQ(stored(1), "A.01 99");
    EXPECT_EQ(stored(3), "A.03 1.5");
    OpenPriceList(Base("Prezzi"), 1);
    ASSERT_NE(NodeWithCode("A.01"), nullptr);
    EXPECT_EQ(NodeWithCode("A.01")->Prices[0], 99);
    EXPECT_EQ(NodeWithCode("A.03")->Prices[0], 1.5);
    EXPECT_EQ(CountNodes(ArticleIndex[1].Head), 3);

    // Confirm: the article confirmed is the one shown (the list is in reverse order now).
    SelectOnly({"A.01", "A.02", "A.03"});
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* card = static_cast<TForm5*>(dialog);
        // The selection walks the reversed list, so the card opens on A.03.
        EXPECT_EQ(card->Edit2->text(), "A.03");
        ReloadIndexReversed(1);
        card->BitBtnSalva->click();
    });
    ConfirmPickedArticle(1);
    ASSERT_NE(CurrentArticleNode[1], nullptr);
    EXPECT_EQ(CurrentArticleNode[1]->ItemCode, "A.03");

    // Another list in the slot: what the card holds becomes a new article of that list, written
    // beside its articles.
    SelectOnly({"A.02"});
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* card = static_cast<TForm5*>(dialog);
        EXPECT_EQ(card->Edit2->text(), "A.02");
        card->Edit3->setText("55");
        // Altro is loaded into the slot under the open card, so the save makes A.02 a new article
        // of Altro, written with the typed price.
        OpenPriceList(Base("Altro"), 1);
        card->BitBtnSalva->click();
        EXPECT_FALSE(card->isVisible());
    });
    EXPECT_TRUE(ModifyArticle(1));
    EXPECT_TRUE(DialogHook::MessageTexts().isEmpty()) << DialogHook::MessageTexts().join("|").toStdString();
    QStringList altro;
    for (const TArticleIndexNode* node = ArticleIndex[1].Head; node; node = node->Next) {
        LoadArticleOfSlot(node->ArticleRecNo, 1);
        altro << CurrentArticle.ItemCode + " " + QString::number(CurrentArticle.Prices[0]) + " " +
                     DescriptionLines(CurrentArticle.FullHead).join('/').trimmed();
    }
    // Altro holds its own B.07 and the new A.02 with the price 55 and its full description.
    EXPECT_EQ(altro, (QStringList{"B.07 1.5 Intonaco civile", "A.02 55 Rinterro con materiale di risulta"}));
    OpenPriceList(Base("Prezzi"), 1);
    // Prezzi's A.02 keeps its price.
    EXPECT_EQ(stored(2), "A.02 1.5");
}

namespace {

// A press as a hand makes it: down, a pixel of movement, up.
void PressLikeAHand(QWidget* widget)
{
    // Press at the centre, a move of one pixel with the left button held, then release at the
    // moved point.
    const QPoint at = widget->rect().center();
    const QPoint moved = at + QPoint(1, 1);
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QMouseEvent move(QEvent::MouseMove, QPointF(moved), widget->mapToGlobal(QPointF(moved)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, moved);
}

} // namespace

// A load of the card's list that fails leaves its index empty: the card no longer knows where its
// article is. It says so and writes nothing, however the save is asked for; saved as a new
// article, the list would hold it twice.
TEST_F(ArticleCardTest, AnArticleTheIndexLostIsNeitherSavedNorDoubled)
{
    MakeList();
    const QString index = Base("Prezzi.k7y");
    const struct
    {
        const char* name;
        std::function<void(TForm5* card)> save;
    } cases[] = {
        {"Salva", [](TForm5* card) { PressLikeAHand(card->BitBtnSalva); }},
        {"the question on closing",
         [](TForm5* card) {
             DialogHook::QueueAnswer(AnswerYes); // "Salvare le modifiche"
             PressLikeAHand(card->BitBtnFine);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPriceList(Base("Prezzi"), 1);
        SelectOnly({"A.02"});
        // The bytes of the articles and index files before, to prove afterwards that nothing was
        // written.
        const QByteArray before = ReadWholeFile(Base("Prezzi.e7p")) + ReadWholeFile(index);
        DialogHook::Reset();
        bool stayed = false;
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* card = static_cast<TForm5*>(dialog);
            ASSERT_EQ(card->Edit2->text(), "A.02");
            card->Edit3->setFocus();
            // Ctrl+A selects the price, so the typed digits replace it.
            QTest::keyClick(card->Edit3, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(card->Edit3, "9999");
            // The index cannot be read when the list is loaded again.
            ASSERT_TRUE(QFile::rename(index, index + ".via"));
            // A folder in place of the index makes the reload fail; the real index is put back
            // right after, so only the load is affected.
            ASSERT_TRUE(QDir().mkdir(index));
            LoadPriceListIndex(1);
            ASSERT_TRUE(QDir().rmdir(index));
            ASSERT_TRUE(QFile::rename(index + ".via", index));
            ASSERT_EQ(ArticleIndex[1].Head, nullptr);
            c.save(card);
            // What was typed stays on the card (reformatted once the field was left).
            stayed = card->isVisible();
            // Either form is accepted: 9999 as typed, or 9 999,00 once the card formats the field
            // on leaving it.
            EXPECT_TRUE(card->Edit3->text() == "9999" || card->Edit3->text() == "9 999,00")
                << card->Edit3->text().toStdString();
            DialogHook::QueueAnswer(AnswerNo);
            PressLikeAHand(card->BitBtnFine);
            EXPECT_FALSE(card->isVisible());
        });
        ModifyArticle(1);
        EXPECT_TRUE(stayed);
        // Both files are byte for byte as before: no save, and no second copy of A.02.
        EXPECT_EQ(ReadWholeFile(Base("Prezzi.e7p")) + ReadWholeFile(index), before);
        OpenPriceList(Base("Prezzi"), 1);
        EXPECT_EQ(CountNodes(ArticleIndex[1].Head), 2);
        // The load that failed said why, then the save.
        const QStringList errors = MessagesShown("error");
        // Exactly two errors: the failed load, naming the folder, and the save refused for A.02.
        ASSERT_EQ(errors.size(), 2) << errors.join('|').toStdString();
        EXPECT_EQ(errors[0], QStringLiteral("Errore: Elenco prezzi [%1] aperto senza articoli: il file [%2] non è un "
                                            "file ma una cartella")
                                 .arg(QDir::toNativeSeparators(Base("Prezzi")), QDir::toNativeSeparators(index)));
        EXPECT_TRUE(errors[1].contains("Articolo A.02 non salvato: non si trova più nell'indice dell'elenco prezzi"));
    }
}

// The card's own list loaded into its slot again under another spelling of its path, or under a
// name whose files are hard links of its files, is the same list: the price typed goes to the article
// shown, with no word of a missing article and no copy.
TEST_F(ArticleCardTest, TheOwnListLoadedUnderAnotherNameIsStillTheCardsList)
{
    MakeList();
    AddArticle(1, 3, "A.03", {"Vespaio"});
    ASSERT_TRUE(QDir().mkpath(Base("sub")));
    // A symbolic link to the program folder gives a path that reaches Prezzi through another
    // folder name.
    ASSERT_TRUE(QFile::link(QDir(programFolder.Path()).absolutePath(), Base("collegamento")));
    // The files of Copia are hard links of those of Prezzi.
    ASSERT_TRUE(HardLinkListFiles(Base("Prezzi"), Base("Copia")));
    // Four spellings of the same list: through a dotted folder, the plain path, the linked folder,
    // and the hard links.
    const QString spellings[] = {Base("sub/../Prezzi"), programFolder.Path() + "/Prezzi", Base("collegamento/Prezzi"),
                                 Base("Copia")};
    // Each spelling types a new price, 11 to 14, so each round's save is told apart from the one
    // before.
    int price = 10;
    for (const QString& spelling : spellings) {
        SCOPED_TRACE(spelling.toStdString());
        ++price;
        OpenPriceList(Base("Prezzi"), 1);
        SelectOnly({"A.03"});
        DialogHook::Reset();
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* card = static_cast<TForm5*>(dialog);
            ASSERT_EQ(card->Edit2->text(), "A.03");
            card->Edit3->setFocus();
            QTest::keyClick(card->Edit3, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(card->Edit3, QString::number(price));
            OpenPriceList(spelling, 1);
            PressLikeAHand(card->BitBtnSalva);
            EXPECT_FALSE(card->isVisible());
        });
        EXPECT_TRUE(ModifyArticle(1));
        EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join('|').toStdString();
        OpenPriceList(Base("Prezzi"), 1);
        EXPECT_EQ(CountNodes(ArticleIndex[1].Head), 3);
        ASSERT_NE(NodeWithCode("A.03"), nullptr);
        // The article shown got the price, and the list still has three articles.
        EXPECT_EQ(NodeWithCode("A.03")->Prices[0], price);
    }
}

TEST_F(ArticleCardTest, DeleteWithAllDeletesEverySelectedArticleWithOneQuestion)
{
    for (int i = 1; i <= 5; ++i)
        AddArticle(1, i, QString("C.%1").arg(i), {"Voce"});
    AddArticle(1, 6, "C.6", {"Resta"});
    OpenPriceList(Base("Prezzi"), 1);
    SelectOnly({"C.1", "C.2", "C.3", "C.4", "C.5"});
    // Answering All deletes the rest of the selection without further questions.
    DialogHook::QueueAnswer(AnswerAll);
    DeleteSelectedArticles(1);
    // One question for five articles, and only C.6 is left.
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList({"Cancellare questo articolo"}));
    EXPECT_EQ(CountNodes(ArticleIndex[1].Head), 1);
    EXPECT_EQ(ArticleIndex[1].Head->ItemCode, "C.6");
}

TEST_F(ArticleCardTest, PickerCancelAndPresetSearchWithoutHits)
{
    MakeList();
    OpenPriceList(Base("Prezzi"), 1);
    // Kind 1 falls back to the item code; nothing found anywhere: no window, no selection.
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* picker = static_cast<TFormSelezMan*>(dialog);
        EXPECT_EQ(picker->RowsShown(), 1);
        // The preset search of kind 1 opens with field 2 chosen.
        EXPECT_EQ(picker->RadioGroupCampo->ItemIndex(), 2);
        picker->ButtonOK->click();
    });
    EXPECT_TRUE(PickArticlesByText(false, 1, true, "a.02"));
    // A text found nowhere opens no picker and returns false.
    EXPECT_FALSE(PickArticlesByText(false, 1, true, "nulla"));
    EXPECT_EQ(CountSelectedNodes(ArticleIndex[1].Head), 0);
    EXPECT_FALSE(DialogHook::HasModalAction());

    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* picker = static_cast<TFormSelezMan*>(dialog);
        picker->ComboBox1->setEditText("SCAVO");
        picker->ButtonTuttoEP->click();
        // Annulla after a search returns false and leaves nothing selected.
        picker->ButtonAnnulla->click();
    });
    EXPECT_FALSE(PickArticles(false, 1));
    EXPECT_EQ(CountSelectedNodes(ArticleIndex[1].Head), 0);
}

// A press on one row and a press with shift on another take every article between.
TEST_F(ArticleCardTest, PickerTakesARangeOfRowsWithShift)
{
    MakeList();
    OpenPriceList(Base("Prezzi"), 1);
    int shown = 0; // the two articles of the list
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* picker = static_cast<TFormSelezMan*>(dialog);
        StringGrid* grid = picker->StringGrid2;
        shown = picker->RowsShown();
        ASSERT_EQ(shown, 2);
        auto press = [&](int row, Qt::KeyboardModifiers modifiers) {
            // The cell's rectangle is in grid coordinates and is mapped to the viewport, which
            // takes the mouse events.
            const QPoint p = grid->viewport()->mapFrom(grid, grid->CellRect(1, row).center());
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, p);
        };
        press(1, {});
        press(2, Qt::ShiftModifier);
        for (int row = 1; row <= 2; ++row)
            EXPECT_EQ(grid->Cells(0, row), "#####") << row;
        // Both rows are marked and counted in the OK caption.
        EXPECT_EQ(picker->ButtonOK->text(), "&OK 2");
        picker->ButtonOK->click();
    });
    EXPECT_TRUE(PickArticles(false, 1));
    EXPECT_EQ(CountSelectedNodes(ArticleIndex[1].Head), 2);
}

// The picker keeps its size while it works: long codes, prices and counts shown after a search
// never widen it past the window it opened in.
TEST_F(ArticleCardTest, PickerKeepsItsSizeThroughASearch)
{
    // A code, unit and prices far wider than usual, on 40 articles.
    const QString code = QStringLiteral("CODICE.REGIONALE.2024.01.A.001.0001");
    for (int n = 1; n <= 40; ++n) {
        ResetCurrentArticle(false);
        CurrentArticle.ItemNumber = 1000000 + n;
        CurrentArticle.ItemCode = code + QString::number(n);
        CurrentArticle.Unit = QStringLiteral("cad/mese x persona");
        CurrentArticle.Prices = {123456789.12, 98765432.1, 55555555.5};
        AppendDescriptionText(CurrentArticle.FullHead, CurrentArticle.FullTail,
                              QStringLiteral("Scavo di sbancamento in rocce di qualsiasi natura e consistenza"));
        AppendDescriptionText(CurrentArticle.ShortHead, CurrentArticle.ShortTail, QStringLiteral("Scavo"));
        TArticleIndexNode* node = nullptr;
        ASSERT_TRUE(OpenPriceListFiles(1));
        // Each article is saved with the list files opened and closed around it alone.
        ASSERT_TRUE(SaveCurrentArticle(node, 1));
        ClosePriceListFiles();
    }
    OpenPriceList(Base("Prezzi"), 1);
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* picker = static_cast<TFormSelezMan*>(dialog);
        picker->resize(760, 520); // a small main window's share
        QApplication::processEvents();
        // The size after the resize has been handled is the one the picker must keep.
        const QSize opened = picker->size();
        picker->ComboBox1->setEditText("SCAVO");
        picker->ButtonTuttoEP->click();
        // Selecting all, moving the current cell and showing whole descriptions each change what
        // the grid shows.
        picker->ToggleSelectAll();
        picker->StringGrid2->SetCurrentCell(1, 12);
        picker->CheckBoxIntera->setChecked(true);
        QApplication::processEvents();
        EXPECT_EQ(picker->RowsShown(), 40);
        // The picker's size is unchanged by the search and by what it now shows.
        EXPECT_EQ(picker->size(), opened);
        // Nothing it shows is pushed out of it.
        for (QPushButton* button : picker->findChildren<QPushButton*>())
            if (button->isVisible()) {
                // The right edge of each visible button, mapped into the picker, stays within the
                // picker's width.
                EXPECT_LE(button->mapTo(picker, QPoint(button->width(), 0)).x(), picker->width())
                    << button->objectName().toStdString();
            }
        picker->ButtonAnnulla->click();
    });
    PickArticles(false, 1);
}

TEST_F(ArticleCardTest, DescriptionToolsOnTheCard)
{
    MakeList();
    OpenPriceList(Base("Prezzi"), 1);
    SelectOnly({"A.01"});
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* card = static_cast<TForm5*>(dialog);
        // The counter shows the memo's lines and characters, here one line and 21 characters.
        EXPECT_EQ(card->Label13->text(), "1 rig  21 car");
        EXPECT_FALSE(card->ToolContinua->isEnabled());
        DialogHook::QueueModalAction([](QDialog* input) {
            input->findChild<QLineEdit*>("LabeledEdit1")->setText("Compreso il trasporto");
            input->accept();
        });
        // The final line typed is kept in the global CardFinalLine and added to the memo as a new
        // line.
        card->ToolRigaFinale->click();
        EXPECT_EQ(CardFinalLine, "Compreso il trasporto");
        EXPECT_TRUE(card->Memo2->toPlainText().endsWith("\nCompreso il trasporto"));
        EXPECT_TRUE(card->ToolRigaFinaleSalva->isEnabled());
        card->BitBtnSalva->click();
    });
    EXPECT_TRUE(ModifyArticle(1));
    ASSERT_TRUE(FindArticle("A.01", 0, FindByCode, 1));
    LoadCurrentArticle(1);
    // Each saved line ends in a blank, the final line added as a second line.
    EXPECT_EQ(DescriptionLines(CurrentArticle.FullHead),
              QStringList({"Scavo di sbancamento ", "Compreso il trasporto "}));
}

} // namespace

namespace {

// Four ways of leaving the sub-category box; with PressOnSalva it is left only by the press that
// saves.
enum class BoxLeaving { Enter, Tab, PressOnAnotherField, PressOnSalva };

} // namespace

// A sub-category typed into its box is taken by one rule however the box is left: the number typed is
// the whole category code, so the works body and the category become 0, on the card and in the
// article saved.
TEST_F(ArticleCardTest, ATypedSubCategoryIsTakenOneWayHoweverItsBoxIsLeft)
{
    // Names for every number of the three levels, so the boxes show entries such as "  3 cat 3".
    WriteCategoryNames();
    const struct
    {
        BoxLeaving how;
        const char* name;
    } ways[] = {{BoxLeaving::Enter, "Enter"},
                {BoxLeaving::Tab, "Tab"},
                {BoxLeaving::PressOnAnotherField, "a press on \"% Manodopera\""},
                {BoxLeaving::PressOnSalva, "a press on \"Salva\""}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        MakeList();
        OpenPriceList(Base("Prezzi"), 1);
        QStringList shown;
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* card = static_cast<TForm5*>(dialog);
            TypeArticle(card, "3", "B.07", {"Muratura"});
            QApplication::setActiveWindow(card);
            ASSERT_TRUE(QTest::qWaitForWindowActive(card));
            // Works body 2 and category 3 chosen from their lists with the keyboard.
            for (auto [combo, wanted] :
                 {std::pair{card->ComboBox4, "  2 corpo 2"}, std::pair{card->ComboBox3, "  3 cat 3"}}) {
                combo->setFocus();
                QTest::keyClick(combo, Qt::Key_Home);
                // Home then at most five Down presses reach the wanted entry, shown as the number
                // padded to three places and then the name.
                for (int i = 0; i < 5 && combo->currentText() != wanted; ++i)
                    QTest::keyClick(combo, Qt::Key_Down);
            }
            EXPECT_EQ(card->ComboBox4->currentText(), "  2 corpo 2");
            EXPECT_EQ(card->ComboBox3->currentText(), "  3 cat 3");
            QLineEdit* box = card->ComboBox2->lineEdit();
            box->setFocus();
            box->selectAll();
            // The typed 5 replaces the whole text of the box.
            QTest::keyClicks(box, "5");
            switch (way.how) {
            case BoxLeaving::Enter:
                QTest::keyClick(box, Qt::Key_Return);
                break;
            case BoxLeaving::Tab:
                QTest::keyClick(box, Qt::Key_Tab);
                break;
            case BoxLeaving::PressOnAnotherField:
                PressAt(card->Edit6, card->Edit6->rect().center());
                break;
            // Nothing here: the press on Salva below is what leaves the box.
            case BoxLeaving::PressOnSalva:
                break;
            }
            shown = {card->ComboBox4->currentText(), card->ComboBox3->currentText(), card->ComboBox2->currentText()};
            PressAt(card->BitBtnSalva, card->BitBtnSalva->rect().center());
            PressAt(card->BitBtnFine, card->BitBtnFine->rect().center());
        });
        EXPECT_TRUE(InsertArticle(1));
        // With PressOnSalva the boxes are read before the box was left, so for that way only the
        // saved article is checked.
        if (way.how != BoxLeaving::PressOnSalva) {
            // The typed number is the whole code, so works body and category read 0 with no name.
            EXPECT_EQ(shown, QStringList({"  0 ", "  0 ", "  5 sub 5"}));
        }
        OpenPriceList(Base("Prezzi"), 1);
        TArticleIndexNode* node = NodeWithCode("B.07");
        ASSERT_NE(node, nullptr);
        CurrentArticleNode[1] = node;
        LoadCurrentArticle(1);
        EXPECT_EQ(CategoryLevelOf(0, CurrentArticle.CategoryCode), 0);
        EXPECT_EQ(CategoryLevelOf(1, CurrentArticle.CategoryCode), 0);
        EXPECT_EQ(CategoryLevelOf(2, CurrentArticle.CategoryCode), 5);
        ClosePriceListFiles();
        FreeArticleIndex(1);
        // The list's files are removed, so the next way starts from no list.
        for (const char* extension : {"e7p", "d7s", "k7y"})
            QFile::remove(Base(QString("Prezzi.") + extension));
    }
}

// The whole-code rule of the sub-category box is for a number typed there. A box the hand only passes
// through, or whose name is chosen from its list, leaves the article filed where the boxes show.
TEST_F(ArticleCardTest, ASubCategoryBoxNotTypedIntoLeavesTheArticleWhereItWas)
{
    WriteCategoryNames();
    // Off, so a save leaves the stored short description as it was and the comparison with the
    // stored article holds.
    AutoShortDescription = false;
    enum class Pass { EnterInTheBox, TabThroughTheBox, TabThroughEveryBox, ChosenFromTheListThenEnter };
    const struct
    {
        Pass how;
        const char* name;
        const char* filed;
    } ways[] = {{Pass::EnterInTheBox, "Enter in the box", "2/3/5"},
                {Pass::TabThroughTheBox, "Tab through the box", "2/3/5"},
                {Pass::TabThroughEveryBox, "Tab through every box of the right column", "2/3/5"},
                {Pass::ChosenFromTheListThenEnter, "sub 6 chosen from the list, then Enter", "2/3/6"}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ResetCurrentArticle(false);
        CurrentArticle.ItemNumber = 4;
        CurrentArticle.ItemCode = "C.04";
        CurrentArticle.Unit = "mq";
        CurrentArticle.Prices = {1234.5, 0, 2};
        CurrentArticle.LabourPercent = 12.5;
        CurrentArticle.SafetyPercent = 3;
        CurrentArticle.LumpSum = 1;
        // Filed under works body 2, category 3 and sub-category 5.
        CurrentArticle.CategoryCode = PackCategoryCode(2, 3, 5);
        AppendDescriptionText(CurrentArticle.FullHead, CurrentArticle.FullTail, "Intonaco civile");
        AppendDescriptionText(CurrentArticle.ShortHead, CurrentArticle.ShortTail, "Intonaco");
        TArticleIndexNode* added = nullptr;
        ASSERT_TRUE(OpenPriceListFiles(1));
        ASSERT_TRUE(SaveCurrentArticle(added, 1));
        ClosePriceListFiles();
        QStringList expected = ArticleOnDisk("C.04");
        ASSERT_EQ(expected.value(5), "2/3/5");
        // Only the category entry may change, to the filing this way is expected to leave.
        expected[5] = way.filed;
        SelectOnly({"C.04"});
        DialogHook::ClearMessages();

        QStringList shown;
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* card = static_cast<TForm5*>(dialog);
            QApplication::setActiveWindow(card);
            ASSERT_TRUE(QTest::qWaitForWindowActive(card));
            QLineEdit* box = card->ComboBox2->lineEdit();
            switch (way.how) {
            case Pass::EnterInTheBox:
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Return);
                break;
            case Pass::TabThroughTheBox:
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Tab);
                break;
            case Pass::TabThroughEveryBox: {
                card->ComboBox1->setFocus();
                QList<QWidget*> passed;
                // Nine Tabs from ComboBox1, noting the focus at each, record the focus order of
                // the right column.
                for (int i = 0; i < 9; ++i) {
                    passed << QApplication::focusWidget();
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                }
                EXPECT_EQ(passed, (QList<QWidget*>{card->ComboBox1, card->ComboBox4, card->ComboBox3, card->ComboBox2,
                                                   card->Edit6, card->Edit7, card->Edit3, card->Edit4, card->Edit5}));
                break;
            }
            case Pass::ChosenFromTheListThenEnter:
                box->setFocus();
                // At most ten Down presses to reach sub 6 in the box's list.
                for (int i = 0; i < 10 && card->ComboBox2->currentText() != "  6 sub 6"; ++i)
                    QTest::keyClick(box, Qt::Key_Down);
                QTest::keyClick(box, Qt::Key_Return);
                break;
            }
            shown = {card->ComboBox4->currentText(), card->ComboBox3->currentText(), card->ComboBox2->currentText()};
            PressAt(card->BitBtnSalva, card->BitBtnSalva->rect().center());
        });
        EXPECT_TRUE(ModifyArticle(1));
        // The boxes show the stored filing, sub 6 only when it was chosen from the list.
        const QString sub = way.how == Pass::ChosenFromTheListThenEnter ? "  6 sub 6" : "  5 sub 5";
        EXPECT_EQ(shown, QStringList({"  2 corpo 2", "  3 cat 3", sub}));
        // Every field read back equals what was stored, apart from the filing this way expects.
        EXPECT_EQ(ArticleOnDisk("C.04"), expected);
        EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join("\n").toStdString();
        ClosePriceListFiles();
        FreeArticleIndex(1);
        for (const char* extension : {"e7p", "d7s", "k7y"})
            QFile::remove(Base(QString("Prezzi.") + extension));
    }
}
