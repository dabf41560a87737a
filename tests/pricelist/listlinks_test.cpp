#include "core/messages.h"
#include "platform/atomicsave.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "pricelist/articlecard.h"
#include "pricelist/articlesearch.h"
#include "pricelist/articletableeditor.h"
#include "pricelist/bulkmodification.h"
#include "pricelist/categories.h"
#include "pricelist/pricelistcopy.h"
#include "pricelist/pricelistparams.h"
#include "pricelist/pricelistprint.h"
#include "pricelist/pricelistsort.h"
#include "pricelistfixture.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/savecuts.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <map>
#include <sys/stat.h>

namespace {

// A list kept in a folder of its own and reached from the program folder through a symbolic link
// at each of its record files, as users share one list among the program folders of a network.
class ListLinksTest : public PriceListTest
{
protected:
    void SetUp() override
    {
        PriceListTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(programFolder.FilePath("condiviso")));
        PriceListBaseName[1] = elsewhere;
        AddArticle(1, 1, "A.01", {"Scavo di sbancamento"}, {"Scavo"});
        AddArticle(1, 2, "A.02", {"Rinterro con materiale di risulta"}, {"Rinterro"});
        AddArticle(1, 3, "B.01", {"Muratura in mattoni pieni"}, {"Muratura"});
        for (const char* extension : {"k7y", "e7p", "d7s"}) {
            ASSERT_TRUE(QFile::link(elsewhere + "." + extension, base + "." + extension));
            kept[QString::fromLatin1(extension)] = ReadWholeFile(elsewhere + "." + extension);
        }
        PriceListBaseName[1] = base;
        FreeArticleIndex(1);
        DialogHook::Reset();
    }

    // The list's files where they are kept are as they were, still reached through the links, and
    // nothing was made in the program folder beside them.
    void ExpectNothingWritten()
    {
        for (const auto& [extension, bytes] : kept) {
            EXPECT_EQ(ReadWholeFile(elsewhere + "." + extension), bytes) << extension.toStdString();
            EXPECT_TRUE(QFileInfo(base + "." + extension).isSymLink()) << extension.toStdString();
        }
        EXPECT_EQ(ProgramFolderFiles(), keptFolder);
    }
    QStringList ProgramFolderFiles() const
    {
        return QDir(programFolder.Path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    QString Shown(const QString& path) const { return QDir::toNativeSeparators(path); }

    const QString elsewhere = programFolder.FilePath("condiviso/Prezzi");
    const QString base = programFolder.FilePath("Prezzi");
    const QStringList articles = {"A.01 Scavo di sbancamento", "A.02 Rinterro con materiale di risulta",
                                  "B.01 Muratura in mattoni pieni"};
    std::map<QString, QByteArray> kept;
    QStringList keptFolder;
};

// Opened as the active list, it is read through its links: the opening says nothing, every article
// is found with its description, and the readers that write nothing (look-ups, the card, searches,
// the print, the table, a copy into another list or into a document's own list) read it as they read
// any list.
TEST_F(ListLinksTest, AListReachedThroughLinksOpensAndIsReadThroughThem)
{
    EXPECT_EQ(ArticleTexts(base), articles);
    EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join('\n').toStdString();

    ASSERT_TRUE(FindArticle("A.02", 0, FindByCode, 1));
    {
        ArticleLookupScope scope;
        LoadArticleOfSlot(CurrentArticleNode[1]->ArticleRecNo, 1);
        EXPECT_EQ(DescriptionText(CurrentArticle.ShortHead).trimmed(), "Rinterro");
    }
    TArticleBuffer read;
    ASSERT_TRUE(ReadArticleOfList(base, ArticleIndex[1].Tail->ArticleRecNo, read));
    EXPECT_EQ(DescriptionText(read.FullHead).trimmed(), "Muratura in mattoni pieni");

    // The card shows the article picked.
    ArticleIndex[1].Head->Next->Selected = 1;
    QString shown;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* card = static_cast<TForm5*>(dialog);
        shown = card->Edit2->text() + " " + card->Memo2->toPlainText().trimmed();
        PressByHand(card->BitBtnFine);
    });
    ModifyArticle(1);
    EXPECT_EQ(shown, "A.02 Rinterro con materiale di risulta");

    EXPECT_EQ(ScanPhrases("mattoni", QString(), true, PhraseKind::Full, 1), 1);
    EXPECT_TRUE(ArticleIndex[1].Tail->Selected);

    SetAllSelected(ArticleIndex[1].Head, true);
    QStringList printed;
    RecordingCanvas canvas(2000, 1000);
    ArticlePrintRequest request;
    request.Options[1] = true;
    ProduceArticleLines(1, request, canvas, [&](const QString& line) { printed << line.trimmed(); });
    EXPECT_TRUE(printed.join('\n').contains("Muratura in mattoni pieni")) << printed.join('\n').toStdString();

    GridData grid;
    std::vector<TArticleIndexNode*> rows;
    ASSERT_TRUE(FillArticleTable(1, 40, grid, rows));
    EXPECT_EQ(grid.Cells(TableCode, 3), "B.01");

    int next = 1;
    const CopyArticleResult copied = CopySelectedArticles(base, programFolder.FilePath("Nuovo"), {}, next);
    EXPECT_EQ(copied.Copied, 3);
    EXPECT_FALSE(copied.Failed);
    PriceListBaseName[0] = programFolder.FilePath("Nuovo");
    LoadPriceListIndex(0);
    EXPECT_EQ(CountNodes(ArticleIndex[0].Head), 3);

    // A document's line takes its article into the document's own list, description and all.
    PriceListBaseName[0] = programFolder.FilePath("Documento");
    LoadPriceListIndex(0);
    CopyArticleToDocumentList(ArticleIndex[1].Tail);
    LoadPriceListIndex(0);
    ASSERT_TRUE(FindArticle("B.01", 3, FindByBoth, 0));
    LoadCurrentArticle(0);
    EXPECT_EQ(DescriptionText(CurrentArticle.FullHead).trimmed(), "Muratura in mattoni pieni");

    EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join('\n').toStdString();
    keptFolder = ProgramFolderFiles();
    keptFolder.removeIf([](const QString& name) { return name.startsWith("Nuovo.") || name.startsWith("Documento."); });
    EXPECT_EQ(keptFolder, (QStringList{"condiviso", "Prezzi.d7s", "Prezzi.e7p", "Prezzi.k7y"}));
    for (const auto& [extension, bytes] : kept)
        EXPECT_EQ(ReadWholeFile(elsewhere + "." + extension), bytes) << extension.toStdString();
}

// Nothing is ever written through the links: every change asked of the list refuses with its
// message, writes nothing where the list is kept nor beside the links, and the list still reads.
TEST_F(ListLinksTest, EveryChangeOfAListReachedThroughLinksIsRefusedAndWritesNothing)
{
    const QString linkedIndex = "il file [" + Shown(base + ".k7y") + "] non è un file ma un collegamento simbolico";
    const QString linkedArticles = "il file [" + Shown(base + ".e7p") + "] non è un file ma un collegamento simbolico";
    const QString linkedDescriptions =
        "il file [" + Shown(base + ".d7s") + "] non è un file ma un collegamento simbolico";
    const struct
    {
        const char* name;
        std::function<void()> change;
        QStringList told;
    } cases[] = {
        {"the card's Salva",
         [] {
             ArticleIndex[1].Head->Selected = 1;
             DialogHook::QueueModalAction([](QDialog* dialog) {
                 auto* card = static_cast<TForm5*>(dialog);
                 card->Edit3->setFocus();
                 QTest::keyClick(card->Edit3, Qt::Key_A, Qt::ControlModifier);
                 QTest::keyClicks(card->Edit3, "99");
                 PressByHand(card->BitBtnSalva);
                 // What was typed stays on the card, which is left without saving.
                 EXPECT_TRUE(card->isVisible());
                 DialogHook::QueueAnswer(AnswerNo);
                 PressByHand(card->BitBtnFine);
             });
             ModifyArticle(1);
         },
         {"Errore: File articoli non usato: " + linkedDescriptions}},
        {"a new article",
         [] {
             DialogHook::QueueModalAction([](QDialog* dialog) {
                 auto* card = static_cast<TForm5*>(dialog);
                 card->Edit1->setText("9");
                 card->Edit2->setText("C.09");
                 card->Memo2->setPlainText("Vespaio");
                 card->Edit3->setText("12,50");
                 card->ComboBox1->setEditText("mq");
                 PressByHand(card->BitBtnSalva);
                 DialogHook::QueueAnswer(AnswerNo);
                 PressByHand(card->BitBtnFine);
             });
             InsertArticle(1);
         },
         {"Errore: File articoli non usato: " + linkedDescriptions}},
        {"a change of prices",
         [] {
             ApplyPriceChange(1, {0, 0, OperationPercent, 10});
         },
         {"Errore: File articoli non usato: " + linkedArticles}},
        {"words replaced in the descriptions",
         [] { ReplaceInDescriptions(1, "Scavo", "Sterro", true); },
         {"Errore: File articoli non usato: " + linkedArticles}},
        {"the table's save",
         [] {
             GridData grid;
             std::vector<TArticleIndexNode*> rows;
             ASSERT_TRUE(FillArticleTable(1, 40, grid, rows));
             grid.SetCells(TablePrice, 1, "99,00");
             QStringList bad;
             EXPECT_FALSE(SaveArticleTable(1, grid, rows, {true, false, false}, bad));
         },
         {"Errore: File articoli non usato: " + linkedArticles}},
        {"a sort",
         [] {
             SortIndexNodes(1, SortByDescription, false);
             EXPECT_FALSE(RewriteAndReloadIndex(1));
         },
         {"Errore: Indice non riscritto, resta quello precedente: " + linkedIndex}},
        // The articles are not read, and the index, written in any case, is not either.
        {"a renumbering",
         [] {
             EXPECT_FALSE(RenumberArticles(1, {100, 1, true, true}));
         },
         {"Errore: File articoli non usato: " + linkedArticles,
          "Errore: Indice non riscritto, resta quello precedente: " + linkedIndex}},
        {"the list's parameters",
         [&] {
             QString error;
             EXPECT_FALSE(SavePriceListParameters(1, PriceFormatCodes, PriceCurrencyNames, 90, 40, {}, &error));
             EXPECT_EQ(error, linkedIndex);
         },
         {}},
        {"a copy into the list",
         [this] {
             PriceListBaseName[1] = programFolder.FilePath("Altro");
             AddArticle(1, 7, "Z.07", {"Intonaco"});
             OpenPriceList(programFolder.FilePath("Altro"), 1);
             SetAllSelected(ArticleIndex[1].Head, true);
             keptFolder = ProgramFolderFiles();
             int next = 1;
             EXPECT_EQ(CopySelectedArticles(programFolder.FilePath("Altro"), base, {}, next).Copied, 0);
         },
         {"Errore: Articoli non copiati nell'elenco [" + Shown(base) + "]: " + linkedArticles}},
        {"a copy within the list",
         [] {
             int next = 10;
             EXPECT_EQ(CopySelectedArticles(PriceListBaseName[1], PriceListBaseName[1], {}, next).Copied, 0);
         },
         {"Errore: File articoli non usato: " + linkedDescriptions}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ArticleTexts(base), articles);
        SetAllSelected(ArticleIndex[1].Head, true);
        keptFolder = ProgramFolderFiles();
        DialogHook::Reset();
        c.change();
        EXPECT_EQ(MessagesShown("error"), c.told);
        ExpectNothingWritten();
        DialogHook::Reset();
        EXPECT_EQ(ArticleTexts(base), articles);
        EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join('\n').toStdString();
    }
}

// A change left pending beside the links (a journal, a manifest) would be written through them:
// it waits, the opening says so once, the list is read as its files are, and a save says the same.
TEST_F(ListLinksTest, AChangeLeftPendingBesideTheLinksWaitsAndTheListStillReads)
{
    ASSERT_EQ(ArticleTexts(base), articles);
    TArticleIndexNode changed = *ArticleIndex[1].Head;
    changed.Prices[0] = 99;
    TArticleRecord record;
    ArticleRecordFromBytes(kept["e7p"].mid(changed.ArticleRecNo * TArticleRecord::Size, TArticleRecord::Size), record);
    record.Prices[0] = 99;
    QByteArray staged = kept["e7p"];
    staged.replace(changed.ArticleRecNo * TArticleRecord::Size, TArticleRecord::Size, ArticleRecordBytes(record));
    const QString journal = base + ".j7p";
    const QString manifest = base + ".c7m";
    const struct
    {
        const char* name;
        std::function<void()> leave;
        QString pending;
        QString refused;
    } cases[] = {
        {"a journal",
         [&] {
             // As a save killed after its journal leaves it: written by the program into a copy of
             // the list, whose records the cut left as they were.
             const QString copy = programFolder.FilePath("copia/Prezzi");
             ASSERT_TRUE(QDir().mkpath(programFolder.FilePath("copia")));
             for (const char* extension : {"k7y", "e7p", "d7s"})
                 ASSERT_TRUE(QFile::copy(elsewhere + "." + extension, copy + "." + extension));
             PriceListBaseName[1] = copy;
             ASSERT_TRUE(OpenArticleFile(1));
             ASSERT_TRUE(OpenIndexFile(1));
             SetAtomicSaveFailureAfterBytes(4 + 4 + TArticleRecord::Size + 4 + ArticleIndexRecordOffsets::Size + 4);
             EXPECT_FALSE(WriteArticleAndIndexRecords(1, changed.ArticleRecNo, ArticleRecordBytes(record),
                                                      changed.IndexRecNo, IndexRecordBytes(changed)));
             SetAtomicSaveFailureAfterBytes(-1);
             ClosePriceListFiles();
             PriceListBaseName[1] = base;
             ASSERT_TRUE(QFile::copy(copy + ".j7p", journal));
             DialogHook::Reset();
         },
         journal, base + ".e7p"},
        {"a manifest",
         [&] {
             ASSERT_TRUE(WriteWholeFile(programFolder.FilePath(".Prezzi.e7p.AbC123"), staged));
             ASSERT_TRUE(WriteWholeFile(manifest, ".Prezzi.e7p.AbC123\n"));
         },
         manifest, base + ".e7p"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogHook::Reset();
        c.leave();
        ASSERT_TRUE(QFileInfo::exists(c.pending));
        keptFolder = ProgramFolderFiles();
        const QString refusal = "la modifica in sospeso [" + Shown(c.pending) +
                                "] non può essere completata: il file [" + Shown(c.refused) +
                                "] non è un file ma un collegamento simbolico";
        // Every opening and every reader: told once.
        for (int opening = 0; opening < 3; ++opening) {
            EXPECT_EQ(ArticleTexts(base), articles);
            EXPECT_EQ(ArticleIndex[1].Head->Prices[0], 1.5);
            ASSERT_TRUE(FindArticle("B.01", 0, FindByCode, 1));
            EXPECT_FALSE(CompletePendingPriceListChanges(base));
        }
        EXPECT_EQ(MessagesShown("error"), QStringList{"Errore: Elenco prezzi [" + Shown(base) + "]: " + refusal});
        ExpectNothingWritten();
        // A save says why it is not made.
        DialogHook::Reset();
        ApplyPriceChange(1, {0, 1, OperationPercent, 10});
        ASSERT_EQ(MessagesShown("error").size(), 1);
        EXPECT_TRUE(MessagesShown("error")[0].endsWith(refusal)) << MessagesShown("error")[0].toStdString();
        ExpectNothingWritten();
        for (const QString& path : ProgramFolderFiles())
            if (path.startsWith(".Prezzi") || path.startsWith("Prezzi.c7m") || path.startsWith("Prezzi.j7p"))
                QFile::remove(programFolder.FilePath(path));
    }
}

// What a link leads to is judged as the file itself: a link to a pipe, a device or a folder is no
// list to read (and no reader waits on it), and a link to nothing is a missing file. No writer
// follows either.
TEST_F(ListLinksTest, ALinkToWhatIsNoPlainFileIsRefusedAndALinkToNothingIsAMissingFile)
{
    const QString pipe = programFolder.FilePath("condiviso/tubo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = programFolder.FilePath("condiviso/cartella");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString nowhere = programFolder.FilePath("condiviso/mai.e7p");
    const struct
    {
        const char* name;
        const char* extension;
        QString target;
        const char* kind; // null: read as missing
    } cases[] = {
        {"index linked to a pipe", "k7y", pipe, "una pipe"},
        {"descriptions linked to a pipe", "d7s", pipe, "una pipe"},
        {"articles linked to a device", "e7p", "/dev/null", "un dispositivo"},
        {"index linked to a folder", "k7y", folder, "una cartella"},
        {"index linked to nothing", "k7y", nowhere, nullptr},
        {"articles linked to nothing", "e7p", nowhere, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = base + "." + c.extension;
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::link(c.target, path));
        // Never a wait on what stands there.
        ASSERT_TRUE(EndsInChild([this] {
            ArticleTexts(base);
            return 0;
        }));
        DialogHook::Reset();
        const QStringList read = ArticleTexts(base);
        if (c.kind) {
            EXPECT_TRUE(read.isEmpty());
            EXPECT_EQ(MessagesShown("error"),
                      QStringList{QStringLiteral("Errore: Elenco prezzi [%1] aperto senza articoli: il file [%2] non "
                                                 "è un file ma un collegamento simbolico a %3")
                                      .arg(Shown(base), Shown(path), QLatin1String(c.kind))});
        } else {
            // As a missing file: an index that is not there gives no article, articles that are not
            // there no text; neither is told.
            const QStringList withoutText = {"A.01 ", "A.02 ", "B.01 "};
            EXPECT_EQ(read, QLatin1String(c.extension) == QLatin1String("k7y") ? QStringList() : withoutText);
            EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join('\n').toStdString();
        }
        // No writer makes the file the link names, nor writes into what it leads to.
        DialogHook::Reset();
        EXPECT_FALSE(OpenPriceListFiles(1));
        EXPECT_FALSE(QFileInfo::exists(nowhere));
        EXPECT_TRUE(QFileInfo(path).isSymLink());
        EXPECT_EQ(MessagesShown("error"),
                  QStringList{"Errore: File articoli non usato: il file [" + Shown(base + ".d7s") +
                              "] non è un file ma un collegamento simbolico"});
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::link(elsewhere + "." + c.extension, path));
    }
}

} // namespace
