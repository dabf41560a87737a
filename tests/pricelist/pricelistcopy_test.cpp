/*
 * Tests for copying the selected articles of one price list into another, for choosing a list file
 * by name and for deleting a list, all against a temporary program folder. Most tests build
 * "Prezzi" in slot 1 with MakeSource, mark nodes of slot 1's index, then call CopySelectedArticles
 * directly or go through ShowCopyPriceList and DeletePriceList. Those windows take file names,
 * answers and modal actions from DialogHook queues, consumed in the order the code asks for them.
 * Results are read back from the files, often through ListOnDisk, which reopens a list in slot 1
 * and so replaces what the slot held.
 */
#include "app/upwardcalls.h"
#include "core/globaldata.h"
#include "core/messages.h"
#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "pricelist/pricelistcopy.h"
#include "pricelist/pricelistcopywindow.h"
#include "pricelistfixture.h"
#include "support/bytes.h"
#include "support/dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <csignal>
#include <sys/resource.h>

namespace {

class PriceListCopyTest : public PriceListTest
{
protected:
    // Frees any copy form left by an earlier test so the window is built anew, and fills the
    // article picker with an empty callback, so only tests that fill it give it behaviour.
    void SetUp() override
    {
        PriceListTest::SetUp();
        FreeCopyPriceListForm();
        CopyArticlePicker.Fill({});
    }
    void TearDown() override
    {
        FreeCopyPriceListForm();
        InstallUpwardCalls(); // the program's picker back for the tests after this one
        PriceListTest::TearDown();
    }
    // A full path in the temporary folder with no extension; the list's files are that path plus
    // ".e7p", ".k7y", ".d7s" and the rest.
    QString Base(const char* name) const { return programFolder.FilePath(name); }
    // Three articles in "Prezzi" (slot 1), with descriptions and a category list.
    void MakeSource()
    {
        // Numbers 7 to 9 differ from the codes, so a check can tell which one was renumbered; A.03
        // has no descriptions, which reads back as "9 A.03 /".
        AddArticle(1, 7, "A.01", {"Scavo di sbancamento"}, {"Scavo"});
        AddArticle(1, 8, "A.02", {"Muratura in mattoni pieni"}, {"Muro"});
        AddArticle(1, 9, "A.03", {}, {});
        programFolder.WriteFile("Prezzi.cat", "Corpo 1\r\nCorpo 2\r\n");
    }
    // Sets every node of slot 1 to exactly 1 or 0, so no earlier selection survives; codes not in
    // the list are ignored.
    static void SelectCodes(const QStringList& codes)
    {
        for (TArticleIndexNode* node = ArticleIndex[1].Head; node; node = node->Next)
            node->Selected = codes.contains(node->ItemCode) ? 1 : 0;
    }
    // The codes and numbers of a list as read back from its files.
    QStringList ListOnDisk(const QString& base)
    {
        // Reopens the list in slot 1, dropping whatever selection the slot had: a test that copies
        // again must reopen "Prezzi" and select anew.
        OpenPriceList(base, 1);
        QStringList lines;
        for (TArticleIndexNode* node = ArticleIndex[1].Head; node; node = node->Next) {
            // The current node is set before loading, because LoadCurrentArticle reads the slot's
            // current node into CurrentArticle.
            CurrentArticleNode[1] = node;
            LoadCurrentArticle(1);
            lines << QString::number(CurrentArticle.ItemNumber) + " " + CurrentArticle.ItemCode + " " +
                         TrimBlanks(DescriptionText(CurrentArticle.ShortHead)) + "/" +
                         TrimBlanks(DescriptionText(CurrentArticle.FullHead));
        }
        return lines;
    }
    template <typename T> static T* Child(QWidget* form, const char* name)
    {
        T* child = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
};

TEST_F(PriceListCopyTest, SelectionLabelStopsAtFiftyCharacters)
{
    // Twenty articles numbered 101 to 120 with codes C1 to C20.
    for (int i = 1; i <= 20; ++i)
        AddArticle(1, 100 + i, QString("C%1").arg(i));
    SelectCodes({"C2", "C3"});
    bool made = false;
    // The label shows item numbers, not codes, joined by " - ", and `made` tells whether any node
    // was selected.
    EXPECT_EQ(SelectionLabelText(ArticleIndex[1].Head, made), "102 - 103");
    EXPECT_TRUE(made);
    SetAllSelected(ArticleIndex[1].Head, true);
    // With all twenty selected, only the first nine numbers appear, followed by " ...".
    EXPECT_EQ(SelectionLabelText(ArticleIndex[1].Head, made),
              "101 - 102 - 103 - 104 - 105 - 106 - 107 - 108 - 109 ...");
    SetAllSelected(ArticleIndex[1].Head, false);
    EXPECT_EQ(SelectionLabelText(ArticleIndex[1].Head, made), "");
    EXPECT_FALSE(made);
}

TEST_F(PriceListCopyTest, CopyIntoANewListCreatesItsFilesAndCategories)
{
    MakeSource();
    // A.02 is left out, so the copy holds the first and third articles.
    SelectCodes({"A.01", "A.03"});
    int next = 1;
    const CopyArticleResult result = CopySelectedArticles(Base("Prezzi"), Base("Nuovo"), {}, next);
    EXPECT_TRUE(result.Started);
    EXPECT_FALSE(result.Failed);
    EXPECT_EQ(result.Copied, 2);
    // `next` goes up by one per copied article, from 1 to 3, although without the boxes the
    // numbers 7 and 9 are kept.
    EXPECT_EQ(next, 3);
    // Header record zeroed, then two pieces of the first article (short, full) chained apart.
    const QByteArray pieces = ReadWholeFile(Base("Nuovo.d7s"));
    // Three 60-byte records: a header, then a short and a full piece of A.01; A.03 has no pieces.
    ASSERT_EQ(pieces.size(), 3 * 60);
    EXPECT_EQ(pieces.left(60), QByteArray(60, '\0'));
    EXPECT_EQ(FirstDifference(pieces.mid(60, 12), Bytes("ff c9 9a 3b 01 01 06 'Scavo'")), "");
    EXPECT_EQ(FirstDifference(pieces.mid(120, 12), Bytes("ff c9 9a 3b 01 00 15 'Scavo'")), "");
    const QByteArray index = ReadWholeFile(Base("Nuovo.k7y"));
    // Three 253-byte records: a header plus one per copied article.
    ASSERT_EQ(index.size(), 3 * 253);
    EXPECT_EQ(index.left(253), QByteArray(253, '\0'));
    EXPECT_EQ(FirstDifference(index.mid(253, 8), Bytes("07 00 00 00 01 00 00 00")), "");
    EXPECT_EQ(FirstDifference(index.mid(506, 8), Bytes("09 00 00 00 02 00 00 00")), "");
    // The last 22 bytes of the first article's index record, from offset 231, stay zero.
    EXPECT_EQ(index.mid(253 + 231, 22), QByteArray(22, '\0'));
    EXPECT_EQ(ReadWholeFile(Base("Nuovo.e7p")).size(), 3 * 122);
    // A new destination takes the source's categories file unchanged, and no .d7t file is made for
    // it.
    EXPECT_EQ(ReadWholeFile(Base("Nuovo.cat")), QByteArray("Corpo 1\r\nCorpo 2\r\n"));
    EXPECT_FALSE(QFile::exists(Base("Nuovo.d7t")));
    EXPECT_EQ(ListOnDisk(Base("Nuovo")), QStringList({"7 A.01 Scavo/Scavo di sbancamento", "9 A.03 /"}));
}

TEST_F(PriceListCopyTest, NumbersAndCodesFromTheDestinationsNextNumber)
{
    MakeSource();
    // Opening a list that does not exist yet and adding an article creates "Dest" with number 120,
    // so its next number is 121.
    OpenPriceList(Base("Dest"), 1);
    AddArticle(1, 120, "A.01", {}, {"Esistente"});
    programFolder.WriteFile("Dest.cat", "Mia\r\n");
    int next = NextArticleNumber(1);
    EXPECT_EQ(next, 121);
    OpenPriceList(Base("Prezzi"), 1);
    SelectCodes({"A.01", "A.02"});
    CopyArticleOptions options;
    options.Numeric = true;
    options.Alphanumeric = true;
    // With both boxes each article takes `next` as its number and, as text, as its code: 121 and
    // 122. Dest's own categories file is kept because the list already existed.
    CopySelectedArticles(Base("Prezzi"), Base("Dest"), options, next);
    EXPECT_EQ(ListOnDisk(Base("Dest")), QStringList({"120 A.01 Esistente/", "121 121 Scavo/Scavo di sbancamento",
                                                     "122 122 Muro/Muratura in mattoni pieni"}));
    EXPECT_EQ(ReadWholeFile(Base("Dest.cat")), QByteArray("Mia\r\n"));

    // Without the boxes numbers and codes stay, duplicates or not.
    OpenPriceList(Base("Prezzi"), 1);
    SelectCodes({"A.01"});
    // With empty options number 7 and code A.01 are kept, although Dest already holds an A.01.
    CopySelectedArticles(Base("Prezzi"), Base("Dest"), {}, next);
    EXPECT_EQ(ListOnDisk(Base("Dest")).last(), "7 A.01 Scavo/Scavo di sbancamento");
}

TEST_F(PriceListCopyTest, SameListUnderAnotherSpellingDuplicatesAtTheEnd)
{
    MakeSource();
    SelectCodes({"A.02"});
    int next = 50;
    CopyArticleOptions options;
    options.Numeric = true;
    // Goes into "sotto" and back out, naming "Prezzi" in another spelling; the folder must exist
    // for the path to resolve.
    const QString otherSpelling = programFolder.Path() + "sotto/../Prezzi";
    QDir().mkpath(programFolder.Path() + "sotto");
    const CopyArticleResult result = CopySelectedArticles(Base("Prezzi"), otherSpelling, options, next);
    EXPECT_EQ(result.Copied, 1);
    EXPECT_FALSE(QFile::exists(Base("sotto/../Prezzi.cat.nuovo")));
    // The copy of A.02 is appended after the three originals with number 50 from `next`; its code
    // stays A.02 because Alphanumeric is off.
    EXPECT_EQ(ListOnDisk(Base("Prezzi")),
              QStringList({"7 A.01 Scavo/Scavo di sbancamento", "8 A.02 Muro/Muratura in mattoni pieni", "9 A.03 /",
                           "50 A.02 Muro/Muratura in mattoni pieni"}));
}

TEST_F(PriceListCopyTest, CopyStoppedPartWayLeavesAWholeIndex)
{
    MakeSource();
    SetAllSelected(ArticleIndex[1].Head, true);
    // The destination exists with its header records; no file may grow past 600 bytes, so the
    // second article's index record cannot be written.
    programFolder.WriteFile("Piena.d7s", QByteArray(60, '\0'));
    programFolder.WriteFile("Piena.e7p", QByteArray(122, '\0'));
    programFolder.WriteFile("Piena.k7y", QByteArray(253, '\0'));
    int next = 1;
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // With SIGXFSZ ignored, a write past the limit fails instead of ending the process; the old
    // limit and handler come back right after the copy, before any check writes.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    limit.rlim_cur = 600;
    setrlimit(RLIMIT_FSIZE, &limit);
    const CopyArticleResult result = CopySelectedArticles(Base("Prezzi"), Base("Piena"), {}, next);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_TRUE(result.Failed);
    // One article of three is copied, and the index read back holds just that one.
    EXPECT_EQ(result.Copied, 1);
    EXPECT_EQ(result.Selected, 3);
    EXPECT_EQ(ListOnDisk(Base("Piena")), QStringList({"7 A.01 Scavo/Scavo di sbancamento"}));
}

TEST_F(PriceListCopyTest, UnopenableDestinationCopiesNothing)
{
    MakeSource();
    SetAllSelected(ArticleIndex[1].Head, true);
    int next = 1;
    const CopyArticleResult result =
        CopySelectedArticles(Base("Prezzi"), programFolder.Path() + "manca/Dest", {}, next);
    EXPECT_FALSE(result.Started);
    EXPECT_EQ(result.Copied, 0);
    ASSERT_FALSE(DialogHook::MessageTexts().isEmpty());
    EXPECT_TRUE(DialogHook::MessageTexts().last().contains("File articoli non trovato ["));
    EXPECT_FALSE(QFile::exists(programFolder.Path() + "manca/Dest.cat"));
}

// A destination file that is a link is never written through, whether it leads to a file outside
// the folder or to none: a record file stops the copy with its reason, a categories file is left.
TEST_F(PriceListCopyTest, NoDestinationFileIsWrittenThroughALink)
{
    MakeSource();
    ASSERT_TRUE(QDir().mkpath(Base("fuori")));
    const QString outside = Base("fuori/esterno.dat");
    const QString nowhere = Base("fuori/mai.dat");
    // Each round makes one destination file a link and removes the other three first, so the
    // rounds do not affect one another.
    for (const char* extension : {"e7p", "k7y", "d7s", "cat"}) {
        SCOPED_TRACE(extension);
        for (const char* name : {"Dest.e7p", "Dest.k7y", "Dest.d7s", "Dest.cat"})
            QFile::remove(Base(name));
        ASSERT_TRUE(WriteWholeFile(outside, "ventisei byte di un altro\n"));
        const QString link = Base("Dest.") + extension;
        const bool category = QLatin1String(extension) == QLatin1String("cat");
        // The categories link leads to a file never created; each record-file link leads to the
        // existing outside file, whose text is checked after the copy.
        ASSERT_TRUE(QFile::link(category ? nowhere : outside, link));
        SetAllSelected(ArticleIndex[1].Head, true);
        DialogHook::Reset();
        int next = 1;
        const CopyArticleResult result = CopySelectedArticles(Base("Prezzi"), Base("Dest"), {}, next);
        EXPECT_EQ(ReadWholeFile(outside), "ventisei byte di un altro\n");
        EXPECT_FALSE(QFileInfo::exists(nowhere));
        // A categories link does not stop the copy: all three articles go and the link stays a
        // link. A record-file link stops the copy with one message naming the reason.
        if (category) {
            EXPECT_EQ(result.Copied, 3);
            EXPECT_TRUE(QFileInfo(link).isSymLink());
        } else {
            EXPECT_EQ(result.Copied, 0);
            EXPECT_EQ(DialogHook::MessageTexts().filter("non è un file ma un collegamento simbolico").size(), 1)
                << DialogHook::MessageTexts().join('|').toStdString();
        }
    }
}

TEST_F(PriceListCopyTest, ChooseReturnsThePathWithoutExtension)
{
    QString path = "prima";
    DialogHook::QueueFileName(Base("NonCe.e7p"));
    // An empty title gives the caption "Elenco prezzi da aprire"; the extension is dropped even
    // though the file does not exist.
    EXPECT_TRUE(ChoosePriceListFile("", path));
    EXPECT_EQ(path, Base("NonCe"));
    ASSERT_FALSE(DialogHook::Messages().isEmpty());
    EXPECT_EQ(DialogHook::Messages().last().caption, "Elenco prezzi da aprire");
    EXPECT_EQ(DialogHook::Messages().last().text, "Elenco prezzi|*.e7p");
    // With no name queued the call returns false and leaves path as it was.
    EXPECT_FALSE(ChoosePriceListFile("Titolo", path));
    EXPECT_EQ(path, Base("NonCe"));
}

// A list's files take its name up to the last dot: a name typed with another dot would be another
// list's ("Prezzi.2024" would open, copy into or delete "Prezzi"), so it is refused saying why.
TEST_F(PriceListCopyTest, ANameADotWouldCutIsRefused)
{
    const struct
    {
        const char* typed;
        const char* base; // none: refused
    } cases[] = {
        {"Prezzi", "Prezzi"},     {"Prezzi.e7p", "Prezzi"}, {"Prezzi.E7P", "Prezzi"},
        {"Prezzi.k7y", "Prezzi"}, {"Prezzi.2024", nullptr}, {"Prezzi.2024.e7p", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Messages are cleared so only this case's error is compared.
        DialogHook::ClearMessages();
        QString path = "prima";
        DialogHook::QueueFileName(Base(c.typed));
        EXPECT_EQ(ChoosePriceListFile("", path), c.base != nullptr);
        EXPECT_EQ(path, c.base ? Base(c.base) : QString("prima"));
        // Both refused cases expect the same text naming "Prezzi.2024", so ".e7p" is dropped
        // before the dot is checked.
        EXPECT_EQ(MessagesShown("error"),
                  c.base ? QStringList()
                         : QStringList{QString::fromUtf8("Errore: Nome di elenco prezzi non valido: \"Prezzi.2024\". "
                                                         "Un elenco prende il nome fino all'ultimo punto e sarebbe "
                                                         "\"Prezzi\": scegliere un nome senza punti (per esempio "
                                                         "\"Prezzi_2024\").")});
    }
}

TEST_F(PriceListCopyTest, WindowCopiesTheSelectionAndTellsHowMany)
{
    MakeSource();
    const QString active = Base("Prezzi");
    // The picker is asked for a multiple selection in a slot; it selects there and agrees only for
    // slot 1.
    CopyArticlePicker.Fill([](bool single, int slot) {
        EXPECT_FALSE(single);
        SelectCodes({"A.02", "A.03"});
        return slot == 1;
    });
    // The first queued name answers the source prompt, the second the destination prompt.
    DialogHook::QueueFileName(Base("Prezzi.e7p"));
    DialogHook::QueueFileName(Base("Altro.e7p"));
    QString label;
    // Runs once the copy dialog is modal: it reads the selection label, checks that both paths
    // appear without extension, ticks CheckBox1 and presses BitBtn1n.
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        label = Child<QLabel>(dialog, "Label1")->text();
        EXPECT_EQ(Child<QLabel>(dialog, "Label2")->text(), Base("Prezzi"));
        EXPECT_EQ(Child<QLabel>(dialog, "Label4")->text(), Base("Altro"));
        Child<QCheckBox>(dialog, "CheckBox1")->setChecked(true);
        Child<QPushButton>(dialog, "BitBtn1n")->click();
    });
    ShowCopyPriceList();
    EXPECT_EQ(label, "8 - 9");
    EXPECT_EQ(DialogHook::MessageTexts().last(), "Articoli copiati: 2");
    // The active list in slot 1 is the same afterwards, with its three articles.
    EXPECT_EQ(PriceListBaseName[1], active);
    EXPECT_EQ(CountNodes(ArticleIndex[1].Head), 3);
    // The new list "Altro" numbers its articles from 1 while the codes stay.
    EXPECT_EQ(ListOnDisk(Base("Altro")), QStringList({"1 A.02 Muro/Muratura in mattoni pieni", "2 A.03 /"}));
    // The boxes keep their state for the next use.
    EXPECT_TRUE(CopyPriceListForm()->CheckBox1->isChecked());
}

// A destination whose files are hard links of the source's files is the source itself: the copy
// duplicates inside the list, at its end, writing its files in place (a copy of a file onto itself
// by another name would empty it); no category file is made beside it, and the document's own list,
// when it is that list, is read again with the copy.
TEST_F(PriceListCopyTest, ADestinationHardLinkedToTheSourceIsTheSourceItself)
{
    MakeSource();
    // Copia's files are hard links of Prezzi's, so both names reach the same data.
    ASSERT_TRUE(HardLinkListFiles(Base("Prezzi"), Base("Copia")));
    // Slot 0 holds the same list, to check that it is read again after the copy.
    PriceListBaseName[0] = Base("Prezzi");
    LoadPriceListIndex(0);
    CopyArticlePicker.Fill([](bool, int) {
        SelectCodes({"A.02"});
        return true;
    });
    DialogHook::QueueFileName(Base("Prezzi.e7p"));
    DialogHook::QueueFileName(Base("Copia.e7p"));
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        EXPECT_EQ(Child<QLabel>(dialog, "Label1")->text(), "8");
        PressByHand(Child<QCheckBox>(dialog, "CheckBox1")); // "numerico "
        PressByHand(Child<QPushButton>(dialog, "BitBtn1n"));
    });
    ShowCopyPriceList();
    EXPECT_EQ(DialogHook::MessageTexts().last(), "Articoli copiati: 1");
    // Nothing in the test reloads slot 0, yet it holds the fourth article after the copy.
    EXPECT_EQ(CountNodes(ArticleIndex[0].Head), 4);
    const QStringList expected = {"7 A.01 Scavo/Scavo di sbancamento", "8 A.02 Muro/Muratura in mattoni pieni",
                                  "9 A.03 /", "10 A.02 Muro/Muratura in mattoni pieni"};
    EXPECT_EQ(ListOnDisk(Base("Prezzi")), expected);
    EXPECT_EQ(ListOnDisk(Base("Copia")), expected);
    EXPECT_TRUE(IsSamePriceListBase(Base("Prezzi"), Base("Copia")));
    EXPECT_FALSE(QFile::exists(Base("Copia.cat")));
}

TEST_F(PriceListCopyTest, ChangingTheDestinationDropsTheSelection)
{
    MakeSource();
    CopyArticlePicker.Fill([](bool, int) {
        SelectCodes({"A.01"});
        return true;
    });
    DialogHook::QueueFileName(Base("Prezzi.e7p"));
    DialogHook::QueueFileName(Base("Altro.e7p"));
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        // Queued inside the action because BitBtn5n asks for a new destination only when pressed;
        // changing the destination to "Terzo" empties the selection label.
        DialogHook::QueueFileName(Base("Terzo.e7p"));
        Child<QPushButton>(dialog, "BitBtn5n")->click();
        EXPECT_EQ(Child<QLabel>(dialog, "Label1")->text(), "");
        // With nothing selected, BitBtn1n closes the dialog with an error instead of copying, so
        // "Terzo" is never created.
        Child<QPushButton>(dialog, "BitBtn1n")->click();
        EXPECT_FALSE(dialog->isVisible());
    });
    ShowCopyPriceList();
    EXPECT_EQ(DialogHook::MessageTexts().last(), "Errore: Nessun articolo selezionato");
    EXPECT_FALSE(QFile::exists(Base("Terzo.e7p")));
    EXPECT_EQ(PriceListBaseName[1], Base("Prezzi"));
}

TEST_F(PriceListCopyTest, CancelledStepShowsNoWindowAndReopensTheActiveList)
{
    MakeSource();
    DialogHook::QueueFileName(Base("Prezzi.e7p"));
    // An empty name acts as a cancelled prompt: no message of kind "modal" shows the window was
    // never opened.
    DialogHook::QueueFileName(""); // destination cancelled
    ShowCopyPriceList();
    for (const auto& message : DialogHook::Messages())
        EXPECT_NE(message.kind, "modal");
    EXPECT_EQ(PriceListBaseName[1], Base("Prezzi"));
    EXPECT_EQ(CountNodes(ArticleIndex[1].Head), 3);
}

TEST_F(PriceListCopyTest, DeleteRemovesTheRecordFilesAndEmptiesTheActiveSlot)
{
    MakeSource();
    programFolder.WriteFile("Prezzi.d7t", "x\r\n");
    programFolder.WriteFile("Prezzi.tvw", "01.\r\n");
    DialogHook::QueueFileName(Base("Prezzi.e7p"));
    // Answering No leaves the files and slot 1's three articles as they were.
    DialogHook::QueueAnswer(AnswerNo);
    DeletePriceList();
    EXPECT_TRUE(QFile::exists(Base("Prezzi.e7p")));
    EXPECT_EQ(CountNodes(ArticleIndex[1].Head), 3);

    DialogHook::QueueFileName(Base("Prezzi.e7p"));
    DialogHook::QueueAnswer(AnswerYes);
    DeletePriceList();
    const auto question = DialogHook::Messages()[DialogHook::Messages().size() - 1];
    EXPECT_TRUE(question.text.startsWith("La cancellazione dell'elenco prezzi \""));
    EXPECT_TRUE(question.text.endsWith("\" comporta l'annullamento di di tutti gli articoli degli elaborati ad esso "
                                       "associati. Confermi cancellazione?"));
    // The parameters file .d7t goes with the record files, while .cat and .tvw are kept.
    for (const char* ext : {"k7y", "e7p", "d7s", "d7t"})
        EXPECT_FALSE(QFile::exists(Base("Prezzi.") + ext)) << ext;
    EXPECT_TRUE(QFile::exists(Base("Prezzi.cat")));
    EXPECT_TRUE(QFile::exists(Base("Prezzi.tvw")));
    EXPECT_EQ(ArticleIndex[1].Head, nullptr);
    // The deleted list is active no more: the program's first list takes its place.
    EXPECT_EQ(PriceListBaseName[1], DefaultPriceListBase());
}

// The name typed in other letters is the list found: the question names it, and only its files go;
// a name that is no list is told, and nothing is asked or deleted.
TEST_F(PriceListCopyTest, DeleteActsOnTheListFoundWhateverTheCaseTyped)
{
    MakeSource();
    // Typed in lower case and without extension, the name still finds "Prezzi".
    DialogHook::QueueFileName(Base("prezzi"));
    DialogHook::QueueAnswer(AnswerYes);
    DeletePriceList();
    const auto question = DialogHook::Messages().last();
    // The question names the list as spelt on disk, cut to its first 50 characters.
    EXPECT_TRUE(question.text.startsWith("La cancellazione dell'elenco prezzi \"" + Base("Prezzi").left(50) + "\""))
        << question.text.toStdString();
    for (const char* ext : {"k7y", "e7p", "d7s"})
        EXPECT_FALSE(QFile::exists(Base("Prezzi.") + ext)) << ext;
    EXPECT_NE(PriceListBaseName[1].compare(Base("Prezzi"), Qt::CaseInsensitive), 0);

    DialogHook::ClearMessages();
    // "Nessuno" matches no list: the error names it with native separators, and no question is
    // asked.
    DialogHook::QueueFileName(Base("Nessuno"));
    DeletePriceList();
    EXPECT_EQ(MessagesShown("error"),
              QStringList{"Errore: Elenco prezzi non trovato: " + QDir::toNativeSeparators(Base("Nessuno"))});
    EXPECT_TRUE(MessagesShown("question").isEmpty());
}

// A list deleted while an article save of it was cut short leaves nothing behind that a new list
// of the same name would take on when it is opened.
TEST_F(PriceListCopyTest, DeleteTakesTheListsUnfinishedSaveWithIt)
{
    MakeSource();
    TArticleIndexNode* node = ArticleIndex[1].Head;
    CurrentArticleNode[1] = node;
    LoadCurrentArticle(1);
    // A whole save tells how many bytes come before its two records, whose journal precedes them.
    CurrentArticle.Prices[0] = 98;
    ASSERT_TRUE(OpenPriceListFiles(1));
    // A limit of 1 << 30 bytes is not reached, so the first save is whole and measures its byte
    // count.
    SetAtomicSaveFailureAfterBytes(1 << 30);
    ASSERT_TRUE(SaveCurrentArticle(node, 1));
    const qint64 whole = BytesWrittenSinceHookSet();
    ClosePriceListFiles();
    CurrentArticle.Prices[0] = 99;
    ASSERT_TRUE(OpenPriceListFiles(1));
    // Subtracting both record sizes stops the second save after its journal and before its
    // records, so a .j7p journal is left behind.
    SetAtomicSaveFailureAfterBytes(whole - TArticleRecord::Size - ArticleIndexRecordOffsets::Size);
    SaveCurrentArticle(node, 1);
    // Set back before closing, so the later writes of this test are not cut.
    SetAtomicSaveFailureAfterBytes(-1);
    ClosePriceListFiles();
    ASSERT_TRUE(QFile::exists(Base("Prezzi.j7p")));
    OpenPriceList(Base("Altro"), 1); // no slot holds the list when it is deleted
    DialogHook::ClearMessages();

    DialogHook::QueueFileName(Base("Prezzi.e7p"));
    DialogHook::QueueAnswer(AnswerYes);
    DeletePriceList();
    EXPECT_FALSE(QFile::exists(Base("Prezzi.j7p")));
    EXPECT_FALSE(QFile::exists(Base("Prezzi.c7m")));
    for (const char* ext : {"k7y", "e7p", "d7s", "d7t"})
        EXPECT_FALSE(QFile::exists(Base("Prezzi.") + ext)) << ext;

    // The old journal held price 99 for the first article; each new article must read back 1.5,
    // not a price carried over from the deleted list.
    OpenPriceList(Base("Prezzi"), 1); // a new list under the same name
    for (int number = 1; number <= 3; ++number)
        AddArticle(1, number, "N.0" + QString::number(number));
    OpenPriceList(Base("Prezzi"), 1);
    QStringList codes;
    for (TArticleIndexNode* n = ArticleIndex[1].Head; n; n = n->Next) {
        codes << n->ItemCode;
        CurrentArticleNode[1] = n;
        LoadCurrentArticle(1);
        EXPECT_EQ(CurrentArticle.ItemCode, n->ItemCode);
        EXPECT_EQ(CurrentArticle.Prices[0], 1.5) << n->ItemCode.toStdString();
    }
    EXPECT_EQ(codes, QStringList({"N.01", "N.02", "N.03"}));
    EXPECT_EQ(DialogHook::MessageTexts().filter("Errore").size(), 0) << DialogHook::MessageTexts().join("\n").toStdString();
}

// A deletion killed part-way leaves some of the list's files, the last of them its parameters alone.
// The next deletion finds the list by whichever of its files is left, and finishes the work.
TEST_F(PriceListCopyTest, ADeletionCutShortIsFinishedByTheNext)
{
    // Each round removes the first `gone` of these files, as a deletion stopped after that many
    // would; with three gone, only the .d7t file is left to find the list by.
    const QStringList deletedInTurn = {"k7y", "e7p", "d7s", "d7t"};
    for (int gone = 0; gone < deletedInTurn.size(); ++gone) {
        SCOPED_TRACE(gone);
        DialogHook::ClearMessages();
        // Slot 1 is emptied and named "Prezzi" again before MakeSource rebuilds the list for the
        // next round.
        FreeArticleIndex(1);
        PriceListBaseName[1] = Base("Prezzi");
        MakeSource();
        programFolder.WriteFile("Prezzi.d7t", "parametri\r\n");
        for (int k = 0; k < gone; ++k)
            ASSERT_TRUE(QFile::remove(Base("Prezzi.") + deletedInTurn[k]));

        DialogHook::QueueFileName(Base("Prezzi.e7p"));
        DialogHook::QueueAnswer(AnswerYes);
        DeletePriceList();
        EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join("\n").toStdString();
        const QStringList questions = MessagesShown("question");
        // Each round asks exactly one question, naming the list found from whatever files remain.
        ASSERT_EQ(questions.size(), 1);
        EXPECT_TRUE(questions[0].startsWith("La cancellazione dell'elenco prezzi \"" + Base("Prezzi").left(50) + "\""))
            << questions[0].toStdString();
        for (const QString& extension : deletedInTurn)
            EXPECT_FALSE(QFile::exists(Base("Prezzi.") + extension)) << extension.toStdString();
        EXPECT_TRUE(QFile::exists(Base("Prezzi.cat")));
        EXPECT_EQ(PriceListBaseName[1], DefaultPriceListBase());
    }
}

} // namespace
