/*
 * Checks the price list storage from end to end: the byte layout of article records (e7p, 122
 * bytes), index records (k7y, 253 bytes) and description pieces (d7s, 60 bytes); how a list's base
 * name maps to its files; and how saves, held writes, journals and save manifests keep those files
 * whole. Most cases build a list with the fixture's AddArticle and reload it with
 * LoadPriceListIndex. They save through OpenPriceListFiles, then SaveCurrentArticle, then
 * ClosePriceListFiles. State is shared through globals: CurrentArticle is the single article
 * buffer, and ArticleIndex, CurrentArticleNode and PriceListBaseName are indexed by slot, with
 * slot 1 the active list and slot 0 the document's own list. Messages are captured by DialogHook,
 * so DialogHook::Reset must come before the step whose messages are counted, and failures are
 * injected by SetAtomicSaveFailureAfterBytes, by cutting saves at every byte and by killing a
 * saving child.
 */
#include "pricelist/bulkmodification.h"
#include "pricelistfixture.h"

#include "core/globaldata.h"
#include "core/texthelpers.h"
#include "documents/bookeditor.h"
#include "platform/atomicsave.h"
#include "platform/binaryio.h"
#include "platform/dialoghook.h"
#include "platform/winfs.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/savecuts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <map>
#include <zlib.h>

namespace {

// The exact 122 bytes ArticleRecordBytes must produce for SampleArticle(), written in the notation
// Bytes parses; the round-trip test asserts that size before comparing.
const char* const ArticleDump = "01 00 00 00  ff c9 9a 3b  02 'mq' 00*13  d2 04 00 00  04 'A.01' 00*20"
                                "  00 00 00 00 00 00 f8 3f  00*8  00 00 00 00 00 00 00 40"
                                "  1f bf 1e 00  00 00 c8 41  00 00 c0 3f  01 00  00*30 7e";

// The exact 253 bytes IndexRecordBytes must produce for the node built in
// IndexRecordBytesAtTheirOffsets; the clamping test also uses it as a well-formed record to
// damage.
const char* const IndexDump = "d2 04 00 00  07 00 00 00  04 'A.01' 00*20  02 0f 07  02 'mq' 00*13"
                              "  00 00 00 00 00 00 f8 3f  00*8  00 00 00 00 00 00 00 40"
                              "  05 'SCAVO' 00*149  00*22";

// Gives every field a value distinct from its default, so a field written at a wrong offset or
// width shows up as a difference against ArticleDump rather than matching by accident.
TArticleRecord SampleArticle()
{
    TArticleRecord a;
    a.ShortDescHead = 1;
    a.FullDescHead = NoValue;
    a.Unit = "mq";
    a.ItemNumber = 1234;
    a.ItemCode = "A.01";
    a.Prices = {1.5, 0, 2};
    a.CategoryCode = 2015007;
    a.LabourPercent = 25;
    a.SafetyPercent = 1.5f;
    a.LumpSum = 1;
    a.NotPrinted = 0;
    a.Reserved = QByteArray(ArticleRecordOffsets::ReservedBytes, '\0');
    a.Reserved[30] = 0x7e;
    return a;
}

// Returns record `number` of a file of fixed-size records by slicing the whole file, counting
// record 0 as the header; a record past the end yields a short or empty array, which then fails
// any comparison.
QByteArray Record(const QString& path, int size, int number)
{
    return ReadWholeFile(path).mid(number * size, size);
}

} // namespace

TEST(PriceListRecords, ArticleRecordBytesAtTheirOffsets)
{
    // Checked at compile time so that a layout change fails the build before any byte comparison
    // runs.
    static_assert(TArticleRecord::Size == 122);
    const QByteArray bytes = ArticleRecordBytes(SampleArticle());
    ASSERT_EQ(bytes.size(), 122);
    // An empty FirstDifference result means the two arrays match; anything else is printed by the
    // failed expectation.
    EXPECT_EQ(FirstDifference(bytes, Bytes(ArticleDump)), "");

    TArticleRecord back;
    // Reading the bytes back and writing them again must give the same 122 bytes, so no field, not
    // even the reserved area, is dropped on the way through the record type.
    ArticleRecordFromBytes(bytes, back);
    EXPECT_EQ(ArticleRecordBytes(back), bytes); // reserved bytes carried through
    EXPECT_EQ(back.ItemCode, "A.01");
    EXPECT_EQ(back.SafetyPercent, 1.5f);
}

TEST(PriceListRecords, IndexRecordBytesAtTheirOffsets)
{
    // Each index node fills one 253-byte record; the byte offsets the clamping test pokes at
    // depend on this size and layout.
    static_assert(ArticleIndexRecordOffsets::Size == 253);
    TArticleIndexNode node;
    node.ItemNumber = 1234;
    node.ArticleRecNo = 7;
    node.ItemCode = "A.01";
    // The category goes through SetNodeCategory rather than a direct field assignment, so the test
    // checks the bytes that helper produces.
    SetNodeCategory(node, 2015007);
    node.Unit = "mq";
    node.Prices = {1.5, 0, 2};
    node.DescriptionStart = "SCAVO";
    node.IndexRecNo = 3;
    node.Selected = 1;
    const QByteArray bytes = IndexRecordBytes(node);
    ASSERT_EQ(bytes.size(), 253);
    EXPECT_EQ(FirstDifference(bytes, Bytes(IndexDump)), "");
}

TEST(PriceListRecords, LengthBytesAboveTheFieldAreClamped)
{
    // A valid record is damaged in place: each length byte claims more characters than its field
    // can hold.
    QByteArray bytes = Bytes(IndexDump);
    bytes[8] = char(200);                      // item code: 24 characters at most
    bytes.replace(9, 24, QByteArray(24, 'X')); // every byte of the field in use
    bytes[36] = char(255);                     // unit: 15 at most
    TArticleIndexNode node;
    IndexNodeFromBytes(bytes, node);
    // A length of 200 is clamped to the field's 24 characters, so the whole field is read and
    // nothing past it.
    EXPECT_EQ(node.ItemCode, QString(24, 'X'));
    // Likewise a length of 255 on the unit gives its 15-character maximum.
    EXPECT_EQ(node.Unit.size(), 15);
    // An overlong length does not shift later fields: WorksBody is still read from its fixed
    // offset and keeps the value the untouched dump holds there.
    EXPECT_EQ(node.WorksBody, 2); // the next field is still read from its own offset
}

// Fixture for file-level cases; its helpers run the full open, save, close and reopen sequence on
// slot 1.
class PriceListFiles : public PriceListTest
{
protected:
    // A price typed for the active list's article `code` is saved without a word and read back.
    void ExpectPriceSaved(const QString& code, double price)
    {
        // Clears captured messages so that the check at the end sees only what this save showed.
        DialogHook::Reset();
        // FindArticle makes the found node the slot's current node, which LoadCurrentArticle then
        // reads into CurrentArticle.
        ASSERT_TRUE(FindArticle(code, 0, FindByCode, 1));
        LoadCurrentArticle(1);
        CurrentArticle.Prices[0] = price;
        // The node pointer is kept aside before the files are opened; SaveCurrentArticle is then
        // given it to know which index record and article record to rewrite.
        TArticleIndexNode* saved = CurrentArticleNode[1];
        ASSERT_TRUE(OpenPriceListFiles(1));
        EXPECT_TRUE(SaveCurrentArticle(saved, 1));
        ClosePriceListFiles();
        // A failed save shows up both here and in the price read back, and the joined messages
        // make the failure readable.
        EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join('\n').toStdString();
        // Reopening reloads the index from disk, so what follows checks what was stored, not what
        // the in-memory node and buffer still hold.
        OpenPriceList(PriceListBaseName[1], 1);
        ASSERT_TRUE(FindArticle(code, 0, FindByCode, 1));
        LoadCurrentArticle(1);
        // The price must reach both the article record and the copy kept in the index record.
        EXPECT_EQ(CurrentArticle.Prices[0], price);
        EXPECT_EQ(CurrentArticleNode[1]->Prices[0], price);
    }
    // The active list's first article saved with another price and full description.
    void ChangeFirstActiveArticle(double price, const QString& fullText)
    {
        // The first node of the active list becomes current so that LoadCurrentArticle reads that
        // article into the buffer.
        CurrentArticleNode[1] = ArticleIndex[1].Head;
        LoadCurrentArticle(1);
        CurrentArticle.Prices[0] = price;
        // FreeDescriptionChain is given only the head, so the tail is cleared here before
        // AppendDescriptionText starts a new chain from nothing.
        FreeDescriptionChain(CurrentArticle.FullHead);
        CurrentArticle.FullTail = nullptr;
        AppendDescriptionText(CurrentArticle.FullHead, CurrentArticle.FullTail, fullText);
        TArticleIndexNode* node = CurrentArticleNode[1];
        ASSERT_TRUE(OpenPriceListFiles(1));
        ASSERT_TRUE(SaveCurrentArticle(node, 1));
        ClosePriceListFiles();
    }
};

// A first article in an empty list takes record 1 in every file, record 0 being each file's
// header.
TEST_F(PriceListFiles, SavedArticleWritesAllThreeFilesByteForByte)
{
    TArticleIndexNode* node = AddArticle(1, 1234, "A.01", {"Scavo di sbancamento"}, {"Scavo"});
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->ArticleRecNo, 1);
    EXPECT_EQ(node->IndexRecNo, 1);
    // Adding an article rewrites the index, and the flag records that.
    EXPECT_TRUE(IndexRewritten);

    const QString d7s = PriceListFileName("d7s", 1);
    // Header plus one piece for the short text and one for the full text: 3 records of 60 bytes.
    EXPECT_EQ(ReadWholeFile(d7s).size(), 3 * 60);
    EXPECT_EQ(FirstDifference(Record(d7s, 60, 0), QByteArray(60, '\0')), "");
    // Record 1 holds the short text and record 2 the full one; each piece is compared whole,
    // unused tail bytes included.
    EXPECT_EQ(FirstDifference(Record(d7s, 60, 1), Bytes("ff c9 9a 3b 01 01 06 'Scavo ' 00*36 00*11")), "");
    EXPECT_EQ(FirstDifference(Record(d7s, 60, 2), Bytes("ff c9 9a 3b 01 00 15 'Scavo di sbancamento ' 00*21 00*11")),
              "");

    const QString e7p = PriceListFileName("e7p", 1);
    // Header plus the article's one record.
    EXPECT_EQ(ReadWholeFile(e7p).size(), 2 * 122);
    EXPECT_EQ(
        FirstDifference(Record(e7p, 122, 1),
                        Bytes("01 00 00 00 02 00 00 00 02 'mq' 00*13 d2 04 00 00 04 'A.01' 00*20"
                              " 00 00 00 00 00 00 f8 3f 00*8 00 00 00 00 00 00 00 40 00*4 00*4 00*4 00 00 00*31")),
        "");

    const QString k7y = PriceListFileName("k7y", 1);
    EXPECT_EQ(ReadWholeFile(k7y).size(), 2 * 253);
    // The index record's description start is the short text upper-cased and padded, as the
    // expected bytes show.
    EXPECT_EQ(FirstDifference(Record(k7y, 253, 1),
                              Bytes("d2 04 00 00 01 00 00 00 04 'A.01' 00*20 00 00 00 02 'mq' 00*13"
                                    " 00 00 00 00 00 00 f8 3f 00*8 00 00 00 00 00 00 00 40 07 'SCAVO  ' 00*147 00*22")),
              "");
}

TEST_F(PriceListFiles, MissingFilesAreCreatedWithAZeroedHeader)
{
    // Opening a list whose files do not exist creates all three rather than failing.
    ASSERT_TRUE(OpenPriceListFiles(1));
    EXPECT_EQ(LastArchiveIoResult, 0);
    EXPECT_TRUE(IndexRewritten);
    // The new article file holds just its header record, so the first article written gets record
    // 1.
    EXPECT_EQ(ArticleFile.RecordCount(), 1);
    ClosePriceListFiles();
    // Each created file is exactly one zeroed header: 60 bytes for d7s, 122 for e7p and 253 for
    // k7y.
    for (const char* ext : {"d7s", "e7p", "k7y"})
        EXPECT_EQ(ReadWholeFile(programFolder.FilePath(QString("Prezzi.") + ext)).size(), QString(ext) == "d7s" ? 60
                                                                                          : QString(ext) == "e7p"
                                                                                              ? 122
                                                                                              : 253);
}

TEST_F(PriceListFiles, AMissingFolderIsMadeAndAFolderThatCannotBeIsReported)
{
    // The base name points two folders deep into folders that do not yet exist.
    PriceListBaseName[1] = programFolder.FilePath("nuova/cartella/Prezzi");
    ASSERT_TRUE(OpenPriceListFiles(1));
    ClosePriceListFiles();
    for (const char* ext : {"d7s", "e7p", "k7y"})
        EXPECT_TRUE(QFile::exists(programFolder.FilePath(QStringLiteral("nuova/cartella/Prezzi.") + ext)));
    // Making the folders shows no message.
    EXPECT_TRUE(DialogHook::Messages().isEmpty());

    // "manca" is a file: no folder of that name can be made.
    programFolder.WriteFile("manca", "x");
    // A regular file named "manca" blocks the folder path, so creation must fail.
    PriceListBaseName[1] = programFolder.FilePath("manca/Prezzi");
    // On failure neither file is left open, so nothing half-opened can be written afterwards.
    EXPECT_FALSE(OpenPriceListFiles(1));
    EXPECT_FALSE(DescriptionFile.IsOpen());
    EXPECT_FALSE(ArticleFile.IsOpen());
    // Exactly one message, naming the first file the opening tried, is shown for the failure.
    ASSERT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_EQ(DialogHook::Messages()[0].text,
              "Errore: File articoli non trovato [" + programFolder.FilePath("manca/Prezzi.d7s") + "]");
}

TEST_F(PriceListFiles, FileNamesReplaceTheLastDotAndKeepTheBaseAsFound)
{
    // Only the part after the last dot is replaced: "Listino.2013" gives "Listino.e7p", not
    // "Listino.2013.e7p".
    PriceListBaseName[1] = programFolder.FilePath("Listino.2013");
    EXPECT_EQ(PriceListFileName("e7p", 1), programFolder.FilePath("Listino.e7p"));

    // Files made elsewhere with capitals are found; the stored base keeps its spelling.
    WriteWholeFile(programFolder.FilePath("CASA.E7P"), QByteArray(122, '\0'));
    PriceListBaseName[1] = programFolder.FilePath("Casa");
    EXPECT_EQ(PriceListFileName("e7p", 1), programFolder.FilePath("CASA.E7P"));
    // Finding a file under another spelling does not rewrite the stored base name.
    EXPECT_EQ(PriceListBaseName[1], programFolder.FilePath("Casa"));
    EXPECT_TRUE(IsSamePriceListBase(programFolder.FilePath("casa"), programFolder.FilePath("CASA")));
    EXPECT_FALSE(IsSamePriceListBase(programFolder.FilePath("casa"), programFolder.FilePath("altro")));

    // An empty slot name falls back to DefaultPriceListBase, and the slot is then filled with that
    // default.
    PriceListBaseName[0].clear();
    EXPECT_EQ(PriceListFileName("k7y", 0), NativePath(DefaultPriceListBase() + ".k7y"));
    EXPECT_TRUE(DefaultPriceListBase().endsWith("Esempio 1"));
    EXPECT_EQ(PriceListBaseName[0], DefaultPriceListBase());
}

// Two names are one list when each of its record files is one file under both: what a window keeps
// of one (article, description and index record numbers) then holds in the other. A name that shares
// only some of them through hard links is another list, whose other files those numbers would
// misplace; names of lists with no file yet are compared as paths.
TEST_F(PriceListFiles, TwoNamesAreOneListOnlyWhenEveryRecordFileIsOneFile)
{
    // The list needs an article so that its three files exist and can be linked.
    AddArticle(1, 1, "A.01", {"Scavo di sbancamento"});
    const auto base = [this](const char* name) { return programFolder.FilePath(QString::fromLatin1(name)); };
    ASSERT_TRUE(QDir().mkpath(base("sub")));
    // Without an extension list all record files are hard-linked, so "Copia" shares every file
    // with "Prezzi".
    ASSERT_TRUE(HardLinkListFiles(base("Prezzi"), base("Copia")));
    // Only the article file is linked; the other two files of "SoloArticoli" are copied on the
    // next lines.
    ASSERT_TRUE(HardLinkListFiles(base("Prezzi"), base("SoloArticoli"), {"e7p"}));
    ASSERT_TRUE(HardLinkListFiles(base("Prezzi"), base("AltroIndice"), {"e7p", "d7s"}));
    // "SenzaIndice" gets no index file at all, while "AltroIndice" gets a copied one, so both
    // differ from "Prezzi" in one file only.
    ASSERT_TRUE(HardLinkListFiles(base("Prezzi"), base("SenzaIndice"), {"e7p", "d7s"}));
    // The other files of those names are copies: the same bytes in files of their own.
    for (const auto& [name, extension] :
         {std::pair{"SoloArticoli", ".d7s"}, {"SoloArticoli", ".k7y"}, {"AltroIndice", ".k7y"}})
        ASSERT_TRUE(QFile::copy(base("Prezzi") + extension, base(name) + extension));
    // Each row is a pair of base names under the program folder and whether they must count as one
    // list.
    const struct
    {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Prezzi", "Copia", true},
        // found without regard to case, as the list's files are
        {"Prezzi", "COPIA", true},
        {"Prezzi", "sub/../Copia", true},
        {"Prezzi", "SoloArticoli", false},
        {"Prezzi", "AltroIndice", false},
        {"Prezzi", "SenzaIndice", false},
        {"Prezzi", "Nuovo", false},
        {"Nuovo", "sub/../Nuovo", true},
        {"Nuovo", "Nuova", false},
    };
    // Each pair is tried in both orders, so the comparison must give the same answer whichever
    // name comes first.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        EXPECT_EQ(IsSamePriceListBase(base(c.a), base(c.b)), c.same);
        EXPECT_EQ(IsSamePriceListBase(base(c.b), base(c.a)), c.same);
    }
}

TEST_F(PriceListFiles, LoadingTheIndexSkipsDeletedRecordsAndKeepsRecordNumbers)
{
    // Record 0 is a zeroed header; the five records written after it take numbers 1 to 5.
    QByteArray k7y(253, '\0');
    // Only 5 and 9 name article records; 0, -3 and NoValue mark the record as deleted.
    const int recNos[] = {5, 0, -3, NoValue, 9};
    for (int i = 0; i < 5; ++i) {
        TArticleIndexNode node;
        node.ItemNumber = 100 + i;
        node.ArticleRecNo = recNos[i];
        node.ItemCode = QString("C%1").arg(i);
        k7y += IndexRecordBytes(node);
    }
    k7y += QByteArray(100, '\x11'); // a partial record at the end is not read
    WriteWholeFile(programFolder.FilePath("Prezzi.k7y"), k7y);

    // Set beforehand, so that the check after loading shows that loading clears it.
    IndexRewritten = true;
    LoadPriceListIndex(1);
    EXPECT_FALSE(IndexRewritten);
    // Of the five records only the first and last survive; the three deleted ones are skipped.
    ASSERT_EQ(CountNodes(ArticleIndex[1].Head), 2);
    EXPECT_EQ(ArticleIndex[1].Head->ItemNumber, 100);
    // IndexRecNo keeps the record's position in the file, so the last node keeps 5 although it is
    // only the second node.
    EXPECT_EQ(ArticleIndex[1].Head->IndexRecNo, 1);
    EXPECT_EQ(ArticleIndex[1].Tail->ItemNumber, 104);
    EXPECT_EQ(ArticleIndex[1].Tail->IndexRecNo, 5);
    EXPECT_EQ(ArticleIndex[1].Tail->Prev, ArticleIndex[1].Head);
    // Loading makes the first node the slot's current one.
    EXPECT_EQ(CurrentArticleNode[1], ArticleIndex[1].Head);
}

// The index is read a run of records at a time, and loading it again fills the nodes of the list
// loaded before: every node must come out as its record says, whatever the previous list held.
TEST_F(PriceListFiles, LoadingTheIndexAgainGivesEveryNodeItsOwnRecord)
{
    const QString path = programFolder.FilePath("Prezzi.k7y");
    // Record n (deleted when n is a multiple of 7) with texts whose lengths change from list to list.
    const auto writeIndex = [&](int records, const QString& tag) {
        // A zeroed header record comes first, so record n sits at position n.
        QByteArray k7y(253, '\0');
        for (int n = 1; n <= records; ++n) {
            TArticleIndexNode node;
            node.ItemNumber = n;
            // A record number of 0 deletes the record: for 600 records, 85 of them (7, 14, ...
            // 595).
            node.ArticleRecNo = n % 7 == 0 ? 0 : n;
            node.ItemCode = QString("%1.%2").arg(tag).arg(n);
            node.Unit = n % 2 ? "m" : "cad";
            node.Prices = {n * 0.5, 0, 0};
            node.Category = uint8_t(n % 180);
            // Length n % 154 stays at most 153, inside the 154 characters the index's description
            // start can hold.
            node.DescriptionStart = QString(n % 154, QChar('A' + n % 26));
            k7y += IndexRecordBytes(node);
        }
        ASSERT_TRUE(WriteWholeFile(path, k7y));
    };
    // Walks the loaded list and rebuilds each expected record number by skipping multiples of 7,
    // checking every field and the back links.
    const auto expectLoaded = [&](int records, const QString& tag) {
        int n = 0;
        int count = 0;
        for (const TArticleIndexNode* node = ArticleIndex[1].Head; node; node = node->Next, ++count) {
            // Advances n to the next record that is not deleted: after 6 it steps to 8.
            do
                ++n;
            while (n % 7 == 0);
            ASSERT_EQ(node->IndexRecNo, n);
            EXPECT_EQ(node->ItemNumber, n);
            EXPECT_EQ(node->ArticleRecNo, n);
            EXPECT_EQ(node->ItemCode, QString("%1.%2").arg(tag).arg(n));
            EXPECT_EQ(node->Unit, n % 2 ? "m" : "cad");
            EXPECT_EQ(node->Prices[0], n * 0.5);
            EXPECT_EQ(node->Category, n % 180);
            EXPECT_EQ(node->DescriptionStart, QString(n % 154, QChar('A' + n % 26)));
            // Flags set on the previous list must not survive into nodes that are reused for the
            // new one.
            EXPECT_EQ(node->Selected + node->Marked + node->Listed + node->Duplicate, 0);
            if (node->Next) {
                EXPECT_EQ(node->Next->Prev, node);
            }
        }
        // For 600 records that is 600 - 85 = 515 nodes; for 300, 300 - 42 = 258.
        EXPECT_EQ(count, records - records / 7);
        EXPECT_EQ(ArticleIndex[1].Tail->IndexRecNo, n);
    };

    writeIndex(600, "LUNGO.CODICE");
    LoadPriceListIndex(1);
    expectLoaded(600, "LUNGO.CODICE");
    // Selection and marks are set on every node so that a reused node would carry them into the
    // next load.
    SelectAllArticles(true, 1);
    SetAllMarked(true, 1);
    // The string is copied out of the node, so it must keep its old value after the node is
    // refilled.
    const QString heldCode = ArticleIndex[1].Head->ItemCode;

    // A shorter list with shorter codes is loaded over the longer one.
    writeIndex(300, "C");
    LoadPriceListIndex(1);
    expectLoaded(300, "C");
    EXPECT_EQ(heldCode, "LUNGO.CODICE.1");
    // The search is given a lower-case code and must find "C.299": 299 is no multiple of 7, so
    // that record is present.
    EXPECT_TRUE(FindArticle("c.299", 0, FindByCode, 1));

    // A longer list than either before, so fresh nodes are needed beyond the reused ones.
    writeIndex(700, "DI.NUOVO");
    LoadPriceListIndex(1);
    expectLoaded(700, "DI.NUOVO");
    // Found by number alone; 699 is no multiple of 7, so that record is present too.
    EXPECT_TRUE(FindArticle(QString(), 699, FindByNumber, 1));
    EXPECT_EQ(CurrentArticleNode[1]->ItemCode, "DI.NUOVO.699");
}

TEST_F(PriceListFiles, AMissingIndexGivesAnEmptyListWithoutMessage)
{
    LoadPriceListIndex(1);
    // A missing index gives an empty list and no current node.
    EXPECT_EQ(ArticleIndex[1].Head, nullptr);
    EXPECT_EQ(CurrentArticleNode[1], nullptr);
    EXPECT_EQ(LastArchiveIoResult, 2);
    // Loading only reads: it does not create the index file.
    EXPECT_FALSE(QFileInfo::exists(programFolder.FilePath("Prezzi.k7y")));
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
}

TEST_F(PriceListFiles, WritingARecordBeyondTheEndAppends)
{
    // Record files open with only their header, so record 1 is the first free one.
    ASSERT_TRUE(OpenArticleFile(1));
    struct Case
    {
        int asked;
        int written;
    } cases[] = {{0, 1}, {-4, 2}, {3, 3}, {50, 4}, {2, 2}};
    for (const Case& c : cases) {
        int number = c.asked;
        CurrentArticle.ItemNumber = c.asked;
        // The number is passed by reference and comes back as the record actually written.
        EXPECT_TRUE(WriteArticleRecord(number));
        EXPECT_EQ(number, c.written) << c.asked;
    }
    // Header plus the four records appended; the rewrite of record 2 added none.
    EXPECT_EQ(ArticleFile.RecordCount(), 5);
    EXPECT_TRUE(ReadArticleRecord(2));
    EXPECT_EQ(CurrentArticle.ItemNumber, 2);
    // A non-default value is put in the buffer so the next read can show that it resets it.
    CurrentArticle.ShortDescHead = 3;
    // Records 0 to 4 exist, so 5 is one past the end; the read still returns true.
    EXPECT_TRUE(ReadArticleRecord(5)); // outside: the buffer stays reset
    EXPECT_EQ(CurrentArticle.ItemNumber, NoValue);
    EXPECT_EQ(CurrentArticle.ShortDescHead, NoValue);
    EXPECT_TRUE(CurrentArticle.ItemCode.isEmpty());
    CloseArticleFile();
}

TEST_F(PriceListFiles, HeldWritesReachTheFileTogetherAtTheSync)
{
    // Record files work with any record size; these cases use 4-byte records on a scratch file.
    const QString path = ProgramFilePath("held.dat");
    // Four records of 4 bytes: the header "0000" and records 1 to 3.
    const QByteArray old = "0000aaaabbbbcccc";
    // After the sync, records 1 and 2 are replaced, 3 is untouched, and 4 and 5 are appended.
    const QByteArray expected = "0000AAAABBBBccccDDDDEEEE";
    // Records come in any order, and one written twice keeps its last bytes.
    const std::vector<std::vector<std::pair<int, QByteArray>>> orders = {
        {{1, "AAAA"}, {2, "BBBB"}, {4, "DDDD"}, {5, "EEEE"}},
        {{4, "DDDD"}, {2, "BBBB"}, {1, "AAAA"}, {5, "EEEE"}},
        {{4, "dddd"}, {2, "xxxx"}, {5, "EEEE"}, {1, "AAAA"}, {2, "BBBB"}, {4, "DDDD"}},
    };
    for (const auto& order : orders) {
        ASSERT_TRUE(WriteWholeFile(path, old));
        // A new file object each round, so nothing held carries over between orders.
        PriceListRecordFile file(4);
        ASSERT_TRUE(file.Open(path));
        // From here, writes are kept in memory until Sync.
        file.HoldWrites();
        QByteArray record;
        for (const auto& [number, bytes] : order) {
            ASSERT_TRUE(file.WriteRecord(number, bytes)) << number;
            // A held record must read back at once, before anything reaches the disk.
            ASSERT_TRUE(file.ReadRecord(number, record));
            EXPECT_EQ(record, bytes);
            // The in-place view the description reader uses sees them too.
            const uchar* data = file.RecordData(number);
            ASSERT_NE(data, nullptr) << number;
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(data), 4), bytes);
        }
        // The count includes the held appends: records 0 to 5.
        EXPECT_EQ(file.RecordCount(), 6);
        // Record 3 was not written, so its read comes from the file itself.
        ASSERT_TRUE(file.ReadRecord(3, record));
        EXPECT_EQ(record, "cccc");
        // The file on disk is still untouched before the sync.
        EXPECT_EQ(ReadWholeFile(path), old);
        ASSERT_TRUE(file.Sync());
        // The sync writes every held record in its place, whatever order they came in.
        EXPECT_EQ(ReadWholeFile(path), expected);
        // Later writes go straight to the file again.
        ASSERT_TRUE(file.WriteRecord(3, "CCCC"));
        file.Close();
        // The write after the sync reached the file without another Sync.
        EXPECT_EQ(ReadWholeFile(path), QByteArray(expected).replace(12, 4, "CCCC"));
    }

    // A write that fails shows at the Sync, with what fitted on disk.
    ASSERT_TRUE(WriteWholeFile(path, old));
    PriceListRecordFile file(4);
    ASSERT_TRUE(file.Open(path));
    file.HoldWrites();
    ASSERT_TRUE(file.WriteRecord(4, "DDDD"));
    ASSERT_TRUE(file.WriteRecord(5, "EEEE"));
    // The injected failure lets the next 6 bytes through and then fails the write.
    SetAtomicSaveFailureAfterBytes(6);
    // The held writes fail at the sync, not when they were made.
    EXPECT_FALSE(file.Sync());
    // -1 turns the injected failure off again before the file is closed.
    SetAtomicSaveFailureAfterBytes(-1);
    file.Close();
    // Of the 8 held bytes, the 6 let through stay on disk: "DDDD" and "EE".
    EXPECT_EQ(ReadWholeFile(path), old + "DDDDEE");
}

// A long change holds thousands of records: written in the file's order or in any other, with gaps,
// each must land at its own place.
TEST_F(PriceListFiles, ManyHeldRecordsLandInTheirPlaces)
{
    const QString path = ProgramFilePath("held.dat");
    constexpr int count = 3000;
    // Each record is its number modulo 10000 as four digits, 42 giving "0042", so a record at a
    // wrong place shows a wrong number.
    const auto bytes = [](int number) { return QByteArray::number(number % 10000).rightJustified(4, '0'); };
    std::vector<int> rising;
    for (int number = 1; number <= count; ++number)
        if (number % 700 != 0) // gaps keep the old records
            rising.push_back(number);
    std::vector<int> shuffled = rising;
    // The first 1500 numbers go in falling order and the rest in rising order.
    std::reverse(shuffled.begin(), shuffled.begin() + 1500);
    for (const std::vector<int>& order : {rising, shuffled}) {
        // The file already holds all 3001 records as 'o', so every write replaces an existing
        // record.
        ASSERT_TRUE(WriteWholeFile(path, QByteArray(4 * (count + 1), 'o')));
        PriceListRecordFile file(4);
        ASSERT_TRUE(file.Open(path));
        file.HoldWrites();
        for (const int number : order)
            ASSERT_TRUE(file.WriteRecord(number, bytes(number).constData()));
        ASSERT_TRUE(file.Sync());
        file.Close();
        // The header and the skipped records stay 'o'.
        QByteArray expected(4, 'o');
        for (int number = 1; number <= count; ++number)
            expected += number % 700 != 0 ? bytes(number) : QByteArray(4, 'o');
        EXPECT_EQ(FirstDifference(ReadWholeFile(path), expected), "");
    }
}

// A run longer than what is held at once goes to the file in parts: records already sent out read
// back from the file, and one written again after it went out gets its last bytes.
TEST_F(PriceListFiles, LongHeldRunsGoOutInPartsAndStayReadable)
{
    const QString path = ProgramFilePath("held.dat");
    constexpr int size = 256;
    // 10000 records of 256 bytes are 2,560,000 bytes.
    constexpr int count = 10000; // 2.5 MB: more than one part
    const auto bytes = [](int number, char tag) {
        // Eight digits then a one-letter tag, padded with dots to the full 256 bytes: record 7
        // with tag 'a' starts "00000007a".
        QByteArray record = QByteArray::number(number).rightJustified(8, '0') + tag;
        return record.leftJustified(size, '.');
    };
    // The file starts with a header record of 'h' only.
    ASSERT_TRUE(WriteWholeFile(path, QByteArray(size, 'h')));
    PriceListRecordFile file(size);
    ASSERT_TRUE(file.Open(path));
    file.HoldWrites();
    QByteArray record;
    for (int number = 1; number <= count; ++number) {
        ASSERT_TRUE(file.WriteRecord(number, bytes(number, 'a').constData())) << number;
        // Every 2500 records, one of records 1 to 4 is written again with tag 'b'.
        if (number % 2500 == 0) {
            // The first records went out long ago; rewritten, they are held again.
            ASSERT_TRUE(file.WriteRecord(number / 2500, bytes(number / 2500, 'b').constData()));
            // The record just before is read in place, still from what is held.
            const uchar* data = file.RecordData(number - 1);
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(data), size), bytes(number - 1, 'a'));
        }
    }
    // The count includes every held record: the header plus 10000.
    EXPECT_EQ(file.RecordCount(), count + 1);
    ASSERT_TRUE(file.ReadRecord(1, record));
    // Record 1 was rewritten at record 2500, after it had gone out, and reads back with its last
    // bytes.
    EXPECT_EQ(record, bytes(1, 'b'));
    ASSERT_TRUE(file.ReadRecord(5, record));
    // Record 5 was never rewritten and keeps tag 'a'.
    EXPECT_EQ(record, bytes(5, 'a'));
    ASSERT_TRUE(file.Sync());
    file.Close();
    QByteArray expected(size, 'h');
    for (int number = 1; number <= count; ++number)
        expected += bytes(number, number <= 4 ? 'b' : 'a');
    EXPECT_EQ(FirstDifference(ReadWholeFile(path), expected), "");

    // A part that cannot be written fails the write that sent it out, and the Sync after it.
    ASSERT_TRUE(WriteWholeFile(path, QByteArray(size, 'h')));
    // The same object is opened again after Close.
    ASSERT_TRUE(file.Open(path));
    file.HoldWrites();
    // Writes fail after 100 records' worth of bytes, well inside the first part sent out.
    SetAtomicSaveFailureAfterBytes(size * 100);
    bool failed = false;
    for (int number = 1; number <= count && !failed; ++number)
        failed = !file.WriteRecord(number, bytes(number, 'a').constData());
    SetAtomicSaveFailureAfterBytes(-1);
    EXPECT_TRUE(failed);
    // The failure is still reported by the Sync that follows.
    EXPECT_FALSE(file.Sync());
    file.Close();
}

TEST_F(PriceListFiles, ArticlesRoundTripWithTheirDescriptions)
{
    // Article A has two full lines and a short text; B has one long line and no short text.
    AddArticle(1, 1, "A", {"prima riga", "seconda"}, {"breve"});
    TArticleIndexNode* second = AddArticle(1, 2, "B", {QString(90, 'x')});
    LoadPriceListIndex(1);
    ASSERT_EQ(CountNodes(ArticleIndex[1].Head), 2);
    CurrentArticleNode[1] = ArticleIndex[1].Tail;
    LoadCurrentArticle(1);
    EXPECT_EQ(CurrentArticle.ItemCode, "B");
    // DescriptionText ends each line with two spaces.
    EXPECT_EQ(DescriptionText(CurrentArticle.FullHead), QString(90, 'x') + "  ");
    EXPECT_EQ(CurrentArticle.ShortHead, nullptr);
    // Loading a single article opens the description file and closes it again.
    EXPECT_FALSE(DescriptionFile.IsOpen());
    (void)second;

    // The arguments are the article record number and then the slot.
    LoadArticleOfSlot(1, 1);
    EXPECT_EQ(DescriptionText(CurrentArticle.FullHead), "prima riga  seconda  ");
    EXPECT_EQ(DescriptionText(CurrentArticle.ShortHead), "breve  ");
}

TEST_F(PriceListFiles, ResavingAnArticleReplacesItsRecordsAndReusesItsOldPieces)
{
    // The article takes record 1 of its file, with "uno" in one description piece.
    TArticleIndexNode* node = AddArticle(1, 7, "X", {"uno"});
    LoadCurrentArticle(1);
    CurrentArticleNode[1] = node;
    LoadCurrentArticle(1);
    CurrentArticle.Prices[0] = 9;
    FreeDescriptionChain(CurrentArticle.FullHead);
    CurrentArticle.FullTail = nullptr;
    AppendDescriptionText(CurrentArticle.FullHead, CurrentArticle.FullTail, "due");
    ASSERT_TRUE(OpenPriceListFiles(1));
    // The save is given the node so it rewrites that article's records rather than appending new
    // ones.
    ASSERT_TRUE(SaveCurrentArticle(node, 1));
    ClosePriceListFiles();
    // The article and index files do not grow: record 1 of each is rewritten.
    EXPECT_EQ(ReadWholeFile(PriceListFileName("e7p", 1)).size(), 2 * 122);
    EXPECT_EQ(ReadWholeFile(PriceListFileName("k7y", 1)).size(), 2 * 253);
    // The new text took a piece of its own; the old one is free once the record points away.
    EXPECT_EQ(ReadWholeFile(PriceListFileName("d7s", 1)).size(), 3 * 60);
    EXPECT_EQ(node->Prices[0], 9);
    LoadCurrentArticle(1);
    // The read-back shows the new text from the piece it was given.
    EXPECT_EQ(DescriptionText(CurrentArticle.FullHead), "due  ");

    FreeDescriptionChain(CurrentArticle.FullHead);
    CurrentArticle.FullTail = nullptr;
    AppendDescriptionText(CurrentArticle.FullHead, CurrentArticle.FullTail, "tre");
    ASSERT_TRUE(OpenPriceListFiles(1));
    ASSERT_TRUE(SaveCurrentArticle(node, 1));
    ClosePriceListFiles();
    // The second new text takes the piece freed by the first save, so the description file still
    // has 3 pieces.
    EXPECT_EQ(ReadWholeFile(PriceListFileName("d7s", 1)).size(), 3 * 60);
    EXPECT_EQ(Record(PriceListFileName("e7p", 1), 122, 1).left(8), Bytes("ff c9 9a 3b 01 00 00 00"));
    LoadCurrentArticle(1);
    EXPECT_EQ(DescriptionText(CurrentArticle.FullHead), "tre  ");
    EXPECT_FALSE(QFileInfo::exists(PriceListFileName("j7p", 1))); // the journal goes once applied
}

// Reads go through a window of records while the files stay open: every save in between,
// rewriting records in the window, appending past it or linking old pieces on, is read back.
TEST_F(PriceListFiles, ReadsWhileTheFilesStayOpenSeeEverySave)
{
    QString text;
    // Sentences are appended until the text reaches 9000 characters, enough to fill many pieces.
    for (int i = 0; text.size() < 9000; ++i)
        text += QStringLiteral("Fornitura %1 di materiale; ").arg(i);
    // Enough pieces for several windows.
    TArticleIndexNode* first = AddArticle(1, 1, "A", {text});
    for (int number = 2; number < 8; ++number)
        AddArticle(1, number, QString("A%1").arg(number), {text});
    TArticleIndexNode* second = AddArticle(1, 8, "B", {"breve"});
    ASSERT_TRUE(OpenPriceListFiles(1));
    // LoadArticle reads through the files left open by OpenPriceListFiles, the path that goes
    // through a window of records.
    ASSERT_TRUE(LoadArticle(first->ArticleRecNo));
    // Kept to compare with the last save, which writes the original text again.
    const QString before = DescriptionText(CurrentArticle.FullHead);
    ASSERT_GE(DescriptionLength(CurrentArticle.FullHead), text.size());

    // Three saves in turn: a longer text with an insertion, a short one, and the original text.
    const QString saves[] = {text.left(3000) + "MODIFICATO" + text.mid(3000, 4000) + text.left(2000), "corto", text};
    for (const QString& save : saves) {
        FreeDescriptionChain(CurrentArticle.FullHead);
        CurrentArticle.FullTail = nullptr;
        AppendDescriptionText(CurrentArticle.FullHead, CurrentArticle.FullTail, save);
        // The expected text is what the buffer holds, formatted just as a read-back will be.
        const QString expected = DescriptionText(CurrentArticle.FullHead);
        ASSERT_TRUE(SaveCurrentArticle(first, 1));
        // Reading another article in between makes the next read of `first` go back to the files
        // instead of to what was just read.
        ASSERT_TRUE(LoadArticle(second->ArticleRecNo));
        EXPECT_EQ(DescriptionText(CurrentArticle.FullHead), "breve  ");
        ASSERT_TRUE(LoadArticle(first->ArticleRecNo));
        EXPECT_EQ(DescriptionText(CurrentArticle.FullHead), expected) << save.size();
    }
    // The last save wrote the original text back, so the text reads as it was at the start.
    EXPECT_EQ(DescriptionText(CurrentArticle.FullHead), before);
    ClosePriceListFiles();
}

// Lookups under one scope share one opening of each slot's files, yet each reads the list as it is
// then: after an article is saved again or added, once the files of a missing list are made, once
// another list's files are copied over them, and once the slot names another list.
TEST_F(PriceListFiles, LookupsUnderOneScopeReadTheListAsItIsThen)
{
    // Makes `node` the slot's current node, loads it, and returns its full description.
    const auto shown = [](TArticleIndexNode* node, int slot) {
        CurrentArticleNode[slot] = node;
        LoadCurrentArticle(slot);
        return DescriptionText(CurrentArticle.FullHead);
    };
    const QString other = programFolder.FilePath("Altro");
    const QString own = PriceListBaseName[0];
    // Slot 0 is pointed at another list long enough to add an article there, then set back.
    PriceListBaseName[0] = other;
    TArticleIndexNode* elsewhere = AddArticle(0, 1, "A", {"Altro elenco"});
    PriceListBaseName[0] = own;
    TArticleIndexNode* first = AddArticle(0, 1, "A", {"Primo testo"});
    TArticleIndexNode* missing = AddArticle(1, 3, "C", {"Prima della perdita"});
    // Removing the article and description files leaves slot 1 with an index but no article data.
    QFile::remove(PriceListFileName("e7p", 1));
    QFile::remove(PriceListFileName("d7s", 1));

    // Lookups from here until the scope ends share one opening of each slot's files.
    const ArticleLookupScope scope;
    EXPECT_EQ(shown(first, 0), "Primo testo  ");
    // With its files gone the article reads as empty, and no file is created by the lookup.
    EXPECT_EQ(shown(missing, 1), "");

    ResetCurrentArticle(false);
    CurrentArticle.ItemNumber = 1;
    CurrentArticle.ItemCode = "A";
    AppendDescriptionText(CurrentArticle.FullHead, CurrentArticle.FullTail, "Testo cambiato e piu lungo di prima");
    ASSERT_TRUE(OpenPriceListFiles(0));
    // A save while the scope holds the files open must be seen by the next lookup.
    ASSERT_TRUE(SaveCurrentArticle(first, 0));
    ClosePriceListFiles();
    EXPECT_EQ(shown(first, 0), "Testo cambiato e piu lungo di prima  ");

    TArticleIndexNode* added = AddArticle(0, 2, "B", {"Aggiunto"});
    EXPECT_EQ(shown(added, 0), "Aggiunto  ");

    // Adding an article remakes the missing files; the scope must not read the old missing state.
    TArticleIndexNode* remade = AddArticle(1, 4, "D", {"Dopo la perdita"});
    EXPECT_EQ(shown(remade, 1), "Dopo la perdita  ");

    // Pointing the slot at another list must make the lookup read that list's files.
    PriceListBaseName[0] = other;
    EXPECT_EQ(shown(elsewhere, 0), "Altro elenco  ");
    PriceListBaseName[0] = own;
    EXPECT_EQ(shown(first, 0), "Testo cambiato e piu lungo di prima  ");

    // Files put in place by a rename, as a whole-list copy puts them, are other files than those open.
    ASSERT_EQ(first->ArticleRecNo, elsewhere->ArticleRecNo);
    // The other list's files are copied over the own list by rename; afterwards the lookup must
    // show the other list's text.
    ASSERT_TRUE(SaveWithCompanions(own, PriceListCopies(other, own).value(), {}));
    EXPECT_EQ(shown(first, 0), "Altro elenco  ");
}

TEST_F(PriceListFiles, NextArticleNumber)
{
    // An empty list starts numbering at 1.
    EXPECT_EQ(NextArticleNumber(1), 1);
    AddArticle(1, 41, "A");
    AddArticle(1, 7, "B");
    // One more than the highest number present: 41 gives 42, regardless of the order the articles
    // were added.
    EXPECT_EQ(NextArticleNumber(1), 42);
    AddArticle(1, 999999998, "C");
    // Once the highest number is 999999998, no next number is given and the result is 0.
    EXPECT_EQ(NextArticleNumber(1), 0);
}

TEST_F(PriceListFiles, ResetKeepsWhatThePartSaysItKeeps)
{
    CurrentArticle.SafetyPercent = 3;
    CurrentArticle.LumpSum = 1;
    CurrentArticle.ItemCode = "Z";
    CurrentArticle.ShortDescHead = 4;
    AppendDescriptionText(CurrentArticle.FullHead, CurrentArticle.FullTail, "testo");
    // A reset given true clears the record links such as ShortDescHead but keeps the code and the
    // description chains.
    ResetCurrentArticle(true);
    EXPECT_EQ(CurrentArticle.ShortDescHead, NoValue);
    EXPECT_EQ(CurrentArticle.ItemCode, "Z");
    EXPECT_NE(CurrentArticle.FullHead, nullptr);
    // A reset given false also frees the chains and clears the code; in both cases SafetyPercent
    // and LumpSum stay.
    ResetCurrentArticle(false);
    EXPECT_EQ(CurrentArticle.FullHead, nullptr);
    EXPECT_EQ(CurrentArticle.FullTail, nullptr);
    EXPECT_EQ(CurrentArticle.ItemCode, "");
    EXPECT_EQ(CurrentArticle.SafetyPercent, 3);
    EXPECT_EQ(CurrentArticle.LumpSum, 1);
}

TEST_F(PriceListFiles, CopyArticleBufferOwnsItsOwnPieces)
{
    TArticleBuffer copy;
    CurrentArticle.ItemCode = "K";
    AppendDescriptionText(CurrentArticle.ShortHead, CurrentArticle.ShortTail, "corta");
    AppendDescriptionText(CurrentArticle.FullHead, CurrentArticle.FullTail, "lunga");
    // The copy gets chains of its own, so freeing the buffer's chains by the reset below leaves
    // the copy's texts readable.
    CopyArticleBuffer(copy, CurrentArticle);
    ResetCurrentArticle(false);
    EXPECT_EQ(copy.ItemCode, "K");
    EXPECT_EQ(DescriptionText(copy.ShortHead), "corta  ");
    EXPECT_EQ(DescriptionText(copy.FullHead), "lunga  ");
}

TEST_F(PriceListFiles, RewritingTheIndexKeepsABackupAndListOrder)
{
    AddArticle(1, 1, "A");
    AddArticle(1, 2, "B");
    LoadPriceListIndex(1);
    // Swap the two nodes' order as a sort would.
    TArticleIndexNode* a = ArticleIndex[1].Head;
    TArticleIndexNode* b = ArticleIndex[1].Tail;
    ArticleIndex[1].Head = b;
    ArticleIndex[1].Tail = a;
    b->Prev = nullptr;
    b->Next = a;
    a->Prev = b;
    a->Next = nullptr;
    const QByteArray old = ReadWholeFile(PriceListFileName("k7y", 1));
    // The index is rewritten in list order from the in-memory nodes.
    ASSERT_TRUE(RewriteIndexFile(1));
    EXPECT_TRUE(IndexRewritten);
    // The old index is kept under the base name followed by "k7y.old".
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("Prezzik7y.old")), old);
    const QByteArray now = ReadWholeFile(PriceListFileName("k7y", 1));
    // Header plus one record per node.
    ASSERT_EQ(now.size(), 3 * 253);
    // The first record after the header now holds article 2 and the next one article 1.
    EXPECT_EQ(GetInt32(now.mid(253, 253), 0), 2);
    EXPECT_EQ(GetInt32(now.mid(506, 253), 0), 1);
    EXPECT_EQ(a->IndexRecNo, 1);                                                           // the caller reloads
    // The three list files plus the backup, and nothing else.
    EXPECT_EQ(QDir(programFolder.Path()).entryList(QDir::Files | QDir::Hidden).size(), 4); // nothing else left
}

TEST_F(PriceListFiles, AFailedIndexRewriteKeepsTheOldIndexAndTellsTheUser)
{
    AddArticle(1, 1, "A");
    AddArticle(1, 2, "B");
    LoadPriceListIndex(1);
    const QByteArray old = ReadWholeFile(PriceListFileName("k7y", 1));
    // Cleared beforehand, so that the check after the failure shows the flag was not set.
    IndexRewritten = false;
    // Failing after 300 bytes cuts the write of the new index partway through.
    SetAtomicSaveFailureAfterBytes(300);
    const bool rewritten = RewriteIndexFile(1);
    SetAtomicSaveFailureAfterBytes(-1);
    EXPECT_FALSE(rewritten);
    EXPECT_FALSE(IndexRewritten);
    // The failed rewrite leaves the old index on disk untouched.
    EXPECT_EQ(ReadWholeFile(PriceListFileName("k7y", 1)), old);
    // No backup is made when the rewrite fails.
    EXPECT_FALSE(QFileInfo::exists(programFolder.FilePath("Prezzik7y.old")));
    ASSERT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_TRUE(DialogHook::Messages()[0].text.startsWith("Errore: Indice non riscritto"));
    QDir dir(programFolder.Path());
    EXPECT_EQ(dir.entryList(QDir::Files).size(), 3); // no temporary file left behind
}

// A journal as a save leaves it, for the given record numbers, under a valid checksum.
QByteArray JournalBytes(int32_t articleRecNo, int32_t indexRecNo)
{
    TArticleIndexNode node;
    node.ItemNumber = 9;
    node.ItemCode = "J.09";
    node.ArticleRecNo = articleRecNo;
    QByteArray journal = QByteArray("VJP1") + QByteArray(4, '\0') + ArticleRecordBytes(SampleArticle()) +
                         QByteArray(4, '\0') + IndexRecordBytes(node);
    // The article record number fills the four zero bytes after the four-byte tag.
    PutInt32(journal, 4, articleRecNo);
    // The index record number sits after the tag, the article number and the 122-byte article
    // record, at offset 130.
    PutInt32(journal, 8 + TArticleRecord::Size, indexRecNo);
    // The CRC is computed before its own four bytes are appended, so it covers everything before
    // it.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(journal.constData()), uInt(journal.size()));
    journal += QByteArray(4, '\0');
    // The unsigned CRC is stored through an int32 cast of its 32 bits.
    PutInt32(journal, journal.size() - 4, int32_t(uint32_t(crc)));
    return journal;
}

TEST_F(PriceListFiles, AJournalBeyondTheListsFilesIsSetAsideAndTheListOpensAsItIs)
{
    AddArticle(1, 1, "A");
    AddArticle(1, 2, "B");
    const QString journal = PriceListFileName("j7p", 1);
    const QString aside = journal + ".rifiutato";
    const QByteArray articles = ReadWholeFile(PriceListFileName("e7p", 1));
    const QByteArray index = ReadWholeFile(PriceListFileName("k7y", 1));
    // Header plus two records in each file: record 3 is the next article that could be appended
    // and record 2 the last index record.
    ASSERT_EQ(articles.size(), 3 * 122);
    ASSERT_EQ(index.size(), 3 * 253);
    const struct
    {
        const char* name;
        int32_t article;
        int32_t index;
    } refused[] = {
        {"huge numbers", std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
        {"article past the end", 4, 2},
        {"index past the end", 1, 4},
        {"header record", 0, 1},
        {"negative", 1, -5},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // A journal that would write outside the files is put in place before every load.
        ASSERT_TRUE(WriteWholeFile(journal, JournalBytes(c.article, c.index)));
        DialogHook::Reset();
        // Loading applies no part of it: both files and the node count stay as before.
        LoadPriceListIndex(1);
        EXPECT_EQ(CountNodes(ArticleIndex[1].Head), 2);
        EXPECT_EQ(ReadWholeFile(PriceListFileName("e7p", 1)), articles);
        EXPECT_EQ(ReadWholeFile(PriceListFileName("k7y", 1)), index);
        EXPECT_FALSE(QFileInfo::exists(journal));
        // The journal is kept, byte for byte, under the name with ".rifiutato" appended.
        EXPECT_EQ(ReadWholeFile(aside), JournalBytes(c.article, c.index));
        ASSERT_EQ(DialogHook::Messages().size(), 1);
        const QString text = DialogHook::Messages()[0].text;
        // The one message names the journal's path and the list it belongs to.
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(journal))) << text.toStdString();
        EXPECT_TRUE(text.contains("Prezzi")) << text.toStdString();
        // Opened again, nothing more is said.
        DialogHook::Reset();
        // The journal has been moved aside, so opening the list again has nothing to report.
        ASSERT_TRUE(OpenPriceListFiles(1));
        ClosePriceListFiles();
        EXPECT_TRUE(DialogHook::Messages().isEmpty());
    }

    // The last record of each file, or the next one (a save that added them), is replayed.
    ASSERT_TRUE(WriteWholeFile(journal, JournalBytes(3, 2)));
    LoadPriceListIndex(1);
    EXPECT_FALSE(QFileInfo::exists(journal));
    // The article record is appended, making 4 records.
    EXPECT_EQ(ReadWholeFile(PriceListFileName("e7p", 1)).size(), 4 * 122);
    EXPECT_EQ(CountNodes(ArticleIndex[1].Head), 2);
    // Index record 2 is replaced by the journal's node, so the node count stays 2 and the last
    // node is J.09.
    EXPECT_EQ(ArticleIndex[1].Tail->ItemCode, "J.09");
}

namespace {

// The article and index files of the list in slot 1 as they are, and with the first article's
// first price set to `price`.
struct PriceChange
{
    // The files as read, before the change.
    QByteArray articles;
    QByteArray index;
    // The same files with the first article's price replaced in both.
    QByteArray newArticles;
    QByteArray newIndex;
};

PriceChange FirstPriceChange(double price)
{
    // Both files are read whole; the two new arrays start as copies and are patched below.
    PriceChange change{ReadWholeFile(PriceListFileName("e7p", 1)), ReadWholeFile(PriceListFileName("k7y", 1)), {}, {}};
    change.newArticles = change.articles;
    change.newIndex = change.index;
    TArticleRecord record;
    // Record 1, the first article, sits one record size in from the start, after the header.
    ArticleRecordFromBytes(change.articles.mid(TArticleRecord::Size, TArticleRecord::Size), record);
    record.Prices[0] = price;
    change.newArticles.replace(TArticleRecord::Size, TArticleRecord::Size, ArticleRecordBytes(record));
    TArticleIndexNode node;
    // The index record of the first article is at the same record position in the index file.
    IndexNodeFromBytes(change.index.mid(ArticleIndexRecordOffsets::Size, ArticleIndexRecordOffsets::Size), node);
    node.Prices[0] = price;
    change.newIndex.replace(ArticleIndexRecordOffsets::Size, ArticleIndexRecordOffsets::Size, IndexRecordBytes(node));
    return change;
}

} // namespace

// A manifest naming one staged file twice is none a save writes: finished, it would put the list's
// files in place one reader at a time, and the list would be read half changed. It is set aside at
// the opening, which says so once; the list stays as it was, and the next save of a price is made.
TEST_F(PriceListFiles, AManifestNamingAFileTwiceIsSetAsideAndTheListStaysWhole)
{
    // Two articles, so that the list read back must still have two nodes.
    AddArticle(1, 1, "A");
    AddArticle(1, 2, "B");
    const QString manifest = PriceListSaveManifest(PriceListBaseName[1]);
    const QString aside = manifest + ".rifiutato";
    // The change staged: article A at 9 in both files.
    const PriceChange change = FirstPriceChange(9);
    const QByteArray& articles = change.articles;
    const QByteArray& index = change.index;
    const QByteArray& newArticles = change.newArticles;
    const QByteArray& newIndex = change.newIndex;
    // Staged files are hidden names made of a dot, the file's name and a suffix, as a save would
    // leave them.
    const QString stagedArticles = programFolder.FilePath(".Prezzi.e7p.AbC123");
    const QString stagedIndex = programFolder.FilePath(".Prezzi.k7y.dEf456");
    const struct
    {
        const char* name;
        QByteArray lines;
    } cases[] = {
        {"articles twice", ".Prezzi.e7p.AbC123\n.Prezzi.e7p.AbC123\n.Prezzi.k7y.dEf456\n"},
        {"index twice around the articles", ".Prezzi.k7y.dEf456\n.Prezzi.e7p.AbC123\n.Prezzi.k7y.dEf456\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteWholeFile(PriceListFileName("e7p", 1), articles));
        ASSERT_TRUE(WriteWholeFile(PriceListFileName("k7y", 1), index));
        ASSERT_TRUE(WriteWholeFile(stagedArticles, newArticles));
        ASSERT_TRUE(WriteWholeFile(stagedIndex, newIndex));
        // The manifest names a staged file twice, so it cannot be finished as any save writes it.
        ASSERT_TRUE(WriteWholeFile(manifest, c.lines));
        // Removes any set-aside copy from the previous case so the check below sees this case's.
        QFile::remove(aside);
        DialogHook::Reset();
        // Every reader in turn: none puts a part of the change in place.
        for (int reader = 0; reader < 3; ++reader) {
            // Three openings in turn, each of which finds the list as it was and the files
            // untouched.
            OpenPriceList(PriceListBaseName[1], 1);
            EXPECT_EQ(CountNodes(ArticleIndex[1].Head), 2);
            EXPECT_EQ(ReadWholeFile(PriceListFileName("e7p", 1)), articles);
            EXPECT_EQ(ReadWholeFile(PriceListFileName("k7y", 1)), index);
        }
        // The manifest is moved away at the first opening, so the later ones meet no pending
        // change.
        EXPECT_FALSE(QFileInfo::exists(manifest));
        EXPECT_EQ(ReadWholeFile(aside), c.lines);
        const QStringList errors = MessagesShown("error");
        // One message in all across the three openings.
        ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
        EXPECT_TRUE(errors[0].contains(QDir::toNativeSeparators(manifest) + "] è danneggiato"))
            << errors[0].toStdString();

        // The next price typed is saved.
        ExpectPriceSaved("A", 77);
    }
}

// The list's manifest that no save wrote whole (cut by a disk fault, or garbage) is refused whole
// at the opening: the list stays as it was, what the change staged goes, the manifest is set aside
// and the opening says so once; the whole one is finished.
TEST_F(PriceListFiles, AManifestNotWrittenWholeIsRefusedAndTheListStaysAsItWas)
{
    AddArticle(1, 1, "A");
    AddArticle(1, 2, "B");
    const QString manifest = PriceListSaveManifest(PriceListBaseName[1]);
    const QString aside = manifest + ".rifiutato";
    const PriceChange change = FirstPriceChange(9);
    const QByteArray& articles = change.articles;
    const QByteArray& index = change.index;
    const QByteArray& newArticles = change.newArticles;
    const QByteArray& newIndex = change.newIndex;
    // A real save of both files is run, and the folder's files are captured, name to bytes, with
    // the manifest among them.
    const std::map<QString, QByteArray> committed = FolderAtCommit(programFolder.Path(), manifest, [&] {
        QString error;
        EXPECT_EQ(SavePriceListFilesTogether(manifest,
                                             {{PriceListFileName("e7p", 1), QString(), newArticles},
                                              {PriceListFileName("k7y", 1), QString(), newIndex}},
                                             error),
                  ListSaveResult::Saved);
    });
    const QString manifestName = QFileInfo(manifest).fileName();
    ASSERT_TRUE(committed.count(manifestName));
    const QByteArray lines = committed.at(manifestName);
    const struct
    {
        const char* name;
        QByteArray lines;
    } cases[] = {
        {"whole", lines},
        {"cut after its first file", lines.left(lines.indexOf('\n', lines.indexOf('\n') + 1) + 1)},
        {"cut inside its last line", lines.chopped(2)},
        {"cut to nothing", QByteArray()},
        {"garbage", QByteArray(lines.size(), '\x1f')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the manifest as written in full is finished; every other case must be refused.
        const bool whole = c.lines == lines;
        // Anything not in the snapshot, such as a file set aside by the previous case, is removed
        // so each case starts from the same folder.
        for (const QString& name : QDir(programFolder.Path()).entryList(QDir::Files | QDir::Hidden))
            if (!committed.count(name))
                QFile::remove(programFolder.FilePath(name));
        for (const auto& [name, bytes] : committed)
            ASSERT_TRUE(WriteWholeFile(programFolder.FilePath(name), bytes));
        ASSERT_TRUE(WriteWholeFile(manifest, c.lines));
        DialogHook::Reset();
        for (int reader = 0; reader < 2; ++reader) {
            // Two openings, the first of which finishes or refuses the change and the second of
            // which must find nothing left.
            OpenPriceList(PriceListBaseName[1], 1);
            EXPECT_EQ(CountNodes(ArticleIndex[1].Head), 2);
        }
        EXPECT_FALSE(QFileInfo::exists(manifest));
        // The whole manifest puts the new files in place; the others leave the old ones.
        EXPECT_EQ(ReadWholeFile(PriceListFileName("e7p", 1)), whole ? newArticles : articles);
        EXPECT_EQ(ReadWholeFile(PriceListFileName("k7y", 1)), whole ? newIndex : index);
        // Staged files are removed in every case, whether the change was finished or refused.
        const QStringList hidden = QDir(programFolder.Path()).entryList({".Prezzi*"}, QDir::Files | QDir::Hidden);
        EXPECT_TRUE(hidden.isEmpty()) << hidden.join(' ').toStdString();
        const QStringList errors = MessagesShown("error");
        if (whole) {
            EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        } else {
            EXPECT_EQ(ReadWholeFile(aside), c.lines);
            ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
            EXPECT_TRUE(errors[0].contains(QDir::toNativeSeparators(manifest) + "] è danneggiato"))
                << errors[0].toStdString();
        }
        QFile::remove(aside);
    }
}

// "L'elenco" on a document none of whose lines is in the active list writes nothing, and still
// removes what a refresh killed before its change left beside the own list: the new contents of
// its files, its manifest's own and the new name of its index's backup. What another list's save
// left stays, and so does what a change still pending staged.
TEST_F(PriceListFiles, ARefreshThatWritesNothingRemovesWhatAKilledOneStaged)
{
    // Slot 0 gets article 10 and slot 1 article 20, so only keys 20 "F.01" name an article of the
    // active list.
    AddArticle(0, 10, "E.01");
    AddArticle(1, 20, "F.01");
    LoadPriceListIndex(0);
    LoadPriceListIndex(1);
    // Names as a killed save would leave beside the own list "Documento": the staged new contents
    // of each file, the staged manifest and the new name of the index backup.
    const QStringList staged = {".Documento.e7p.k1LL3d", ".Documento.k7y.k1LL3d", ".Documento.d7s.k1LL3d",
                                ".Documento.c7m.k1LL3d", "Documentok7y.old.k1LL3d"};
    // A staged file of another list, which must survive.
    const QString otherList = ".Altro.e7p.k1LL3d";
    const QString manifest = PriceListSaveManifest(PriceListBaseName[0]);
    const QByteArray articles = ReadWholeFile(PriceListFileName("e7p", 0));
    const struct
    {
        const char* what;
        ArticleKeys keys;
        bool pending;
    } cases[] = {
        {"nothing to write", {99, "Z.99"}, false},
        {"nothing to write, a change pending", {99, "Z.99"}, true},
        {"an article to copy", {20, "F.01"}, false},
    };
    for (const auto& [what, keys, pending] : cases) {
        SCOPED_TRACE(what);
        for (const QString& name : staged + QStringList{otherList}) {
            // Every staged name gets real content, as if a killed save had got that far.
            ASSERT_TRUE(WriteWholeFile(programFolder.FilePath(name), articles));
            QFile file(programFolder.FilePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // The modification time is set an hour back, as a save killed earlier would have left
            // it.
            ASSERT_TRUE(
                file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        if (pending) {
            // A manifest that names one of the staged files marks the change as still pending.
            ASSERT_TRUE(WriteWholeFile(manifest, ".Documento.e7p.k1LL3d\n"));
        }
        DialogHook::Reset();
        // Called in every case, including when nothing is written.
        ASSERT_TRUE(UpdateArticlesInDocumentList({keys}, FindByBoth));
        for (const QString& name : staged)
            EXPECT_EQ(QFileInfo::exists(programFolder.FilePath(name)), pending) << name.toStdString();
        EXPECT_TRUE(QFileInfo::exists(programFolder.FilePath(otherList)));
        EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join('\n').toStdString();
        // The list's articles change only in the case that copies an article.
        EXPECT_EQ(ReadWholeFile(PriceListFileName("e7p", 0)) == articles, keys.number == 99);
        // The manifest is removed so it does not carry into the next case.
        QFile::remove(manifest);
    }
}

// A pipe, a folder or a link in place of the list's manifest or journal is never read nor waited
// on: the list opens as its files are, and the opening says which file stands in the way and why,
// once while it stands and again once it is back.
TEST_F(PriceListFiles, APendingChangeThatIsNoPlainFileIsToldOnceAtTheOpening)
{
    AddArticle(1, 1, "A");
    AddArticle(1, 2, "B");
    const QString outside = programFolder.FilePath("fuori.txt");
    const struct
    {
        const char* name;
        const char* extension;
        // Makes the special file at the given path and returns whether that worked.
        std::function<bool(const QString& path)> make;
        // The kind as the message names it.
        const char* kind;
    } cases[] = {
        {"manifest that is a pipe", "c7m",
         [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }, "una pipe"},
        {"manifest that is a folder", "c7m", [](const QString& path) { return QDir().mkdir(path); }, "una cartella"},
        {"manifest that is a link", "c7m", [&](const QString& path) { return QFile::link(outside, path); },
         "un collegamento simbolico"},
        {"journal that is a pipe", "j7p",
         [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }, "una pipe"},
        {"journal that is a link", "j7p", [&](const QString& path) { return QFile::link(outside, path); },
         "un collegamento simbolico"},
    };
    // The message names the list by its absolute path in native form.
    const QString list = QDir::toNativeSeparators(QFileInfo(PriceListBaseName[1]).absoluteFilePath());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = PriceListFileName(c.extension, 1);
        // The link cases point at this file, whose text looks like a manifest line, so reading it
        // through the link could start a change.
        ASSERT_TRUE(WriteWholeFile(outside, ".Prezzi.e7p.AbC123\n"));
        ASSERT_TRUE(c.make(path));
        // The load runs under EndsInChild, which must return true, before any opening is counted.
        ASSERT_TRUE(EndsInChild([] {
            LoadPriceListIndex(1);
            return 0;
        }));
        DialogHook::Reset();
        // Three openings while the file stands in the way; the list opens from its files each
        // time.
        for (int opening = 0; opening < 3; ++opening) {
            OpenPriceList(PriceListBaseName[1], 1);
            EXPECT_EQ(CountNodes(ArticleIndex[1].Head), 2);
        }
        const QStringList told = {
            QStringLiteral("Errore: Elenco prezzi [%1]: la modifica in sospeso [%2] non può essere completata: non "
                           "è un file ma %3")
                .arg(list, QDir::toNativeSeparators(path), QLatin1String(c.kind))};
        // Exactly one message, naming the list, the file and its kind.
        EXPECT_EQ(MessagesShown("error"), told);
        // The file the link points at is left unchanged.
        EXPECT_EQ(ReadWholeFile(outside), ".Prezzi.e7p.AbC123\n");
        // Gone, then back.
        ::unlink(QFile::encodeName(path).constData());
        ::rmdir(QFile::encodeName(path).constData());
        DialogHook::Reset();
        OpenPriceList(PriceListBaseName[1], 1);
        // With the path free, the opening has nothing to report.
        EXPECT_TRUE(MessagesShown("error").isEmpty());
        ASSERT_TRUE(c.make(path));
        OpenPriceList(PriceListBaseName[1], 1);
        // Once the path is blocked again, the same message is shown once more.
        EXPECT_EQ(MessagesShown("error"), told);
        ::unlink(QFile::encodeName(path).constData());
        ::rmdir(QFile::encodeName(path).constData());
    }
}

// A list's manifest removes only what a save removes: a file of the list, or the summary, works
// data, staff list or a fortnightly list of the document whose lines the same change writes. One that would remove a
// document's lines, a file of another name or a folder, or put a file where a folder stands, is none a save writes: it
// is set aside at the first reader, which says so once, every document beside the list stays, the list is as it was,
// and its next saves are made. Those a save writes are finished as before.
TEST_F(PriceListFiles, AManifestRemovingWhatNoSaveRemovesIsSetAsideAndEveryDocumentStays)
{
    const QString base = programFolder.FilePath("Lavoro");
    PriceListBaseName[1] = base;
    AddArticle(1, 1, "A");
    AddArticle(1, 2, "B");
    // The unchanged article file, used to restore it before each case.
    const QByteArray articles = ReadWholeFile(base + ".e7p");
    QByteArray newArticles = articles;
    TArticleRecord record;
    ArticleRecordFromBytes(articles.mid(TArticleRecord::Size, TArticleRecord::Size), record);
    record.Prices[0] = 9;
    // The staged article file holds the first article with its price changed to 9.
    newArticles.replace(TArticleRecord::Size, TArticleRecord::Size, ArticleRecordBytes(record));
    // Documents beside the list; each holds its own name as content, so a removal or a rewrite
    // shows.
    const QStringList documents = {"Lavoro.c6d",      "Lavoro.L6d",       "Lavoro.c6t", "Lavoro.L6t",
                                   "Lavoro.2024.c6d", "Lavoro.2024.c6t",  "Lavoro.cat", "Preventivo.c6d",
                                   "Lavoro.TbP",      "Lavoro1032024.L6e"};
    const QString manifest = base + ".c7m";
    const QString aside = manifest + ".rifiutato";
    const auto place = [&](const QString& name) { return programFolder.FilePath(name); };
    // Every manifest below starts with the staged article file; the line after it decides whether
    // the change is one a save writes.
    const QByteArray staged = ".Lavoro.e7p.AbC123\n";
    const struct
    {
        const char* name;
        QByteArray lines;
        // When set, that name is a folder rather than a file during the case.
        QString folder;   // made in place of a file the manifest names
        // The detail the message must carry; when empty, the change must be finished.
        QString damage;   // empty: finished
        // Files that a finished change removes.
        QStringList gone; // what the finished change removed
        // The one document a finished change rewrites with "nuovo".
        QString written;  // the document it wrote
    } cases[] = {
        {"the book's lines", staged + "-Lavoro.L6d\n", {}, "toglierebbe il file [" + place("Lavoro.L6d") + "]", {}, {}},
        {"another bill's lines",
         staged + "-Lavoro.2024.c6d\n",
         {},
         "toglierebbe il file [" + place("Lavoro.2024.c6d") + "]",
         {},
         {}},
        {"a summary whose lines it does not write",
         staged + "-Lavoro.c6t\n",
         {},
         "toglierebbe il file [" + place("Lavoro.c6t") + "]",
         {},
         {}},
        {"a file of another name",
         staged + "-Preventivo.c6d\n",
         {},
         "toglierebbe il file [" + place("Preventivo.c6d") + "]",
         {},
         {}},
        {"a folder it removes",
         staged + "-Lavoro.cat\n",
         "Lavoro.cat",
         "nomina la cartella [" + place("Lavoro.cat") + "]",
         {},
         {}},
        {"a folder it writes over",
         staged + ".Lavoro.d7t.XyZ789\n",
         "Lavoro.d7t",
         "nomina la cartella [" + place("Lavoro.d7t") + "]",
         {},
         {}},
        {"a file of the list", staged + "-Lavoro.cat\n", {}, {}, {"Lavoro.cat"}, {}},
        {"the summary of the bill it writes",
         staged + ".Lavoro.2024.c6d.QwE456\n-Lavoro.2024.c6t\n",
         {},
         {},
         {"Lavoro.2024.c6t"},
         "Lavoro.2024.c6d"},
        {"the works data of the book it writes",
         staged + ".Lavoro.L6d.RtY789\n-Lavoro.L6t\n",
         {},
         {},
         {"Lavoro.L6t"},
         "Lavoro.L6d"},
        {"the staff list of a book it does not write",
         staged + "-Lavoro.TbP\n",
         {},
         "toglierebbe il file [" + place("Lavoro.TbP") + "]",
         {},
         {}},
        {"a fortnightly list of a book it does not write",
         staged + "-Lavoro1032024.L6e\n",
         {},
         "toglierebbe il file [" + place("Lavoro1032024.L6e") + "]",
         {},
         {}},
        {"the staff list and a fortnightly list of the book it writes",
         staged + ".Lavoro.L6d.RtY789\n-Lavoro.TbP\n-Lavoro1032024.L6e\n",
         {},
         {},
         {"Lavoro.TbP", "Lavoro1032024.L6e"},
         "Lavoro.L6d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteWholeFile(base + ".e7p", articles));
        for (const QString& document : documents) {
            // A name that is made a folder in this case is not written as a file.
            if (document != c.folder) {
                ASSERT_TRUE(WriteWholeFile(place(document), document.toLatin1()));
            }
        }
        ASSERT_TRUE(WriteWholeFile(place(".Lavoro.e7p.AbC123"), newArticles));
        // Staged new contents for the documents some manifests write.
        for (const char* other : {".Lavoro.2024.c6d.QwE456", ".Lavoro.L6d.RtY789", ".Lavoro.d7t.XyZ789"})
            ASSERT_TRUE(WriteWholeFile(place(other), "nuovo"));
        if (!c.folder.isEmpty()) {
            // The file of that name is removed first so the folder can be made in its place.
            QFile::remove(place(c.folder));
            ASSERT_TRUE(QDir().mkdir(place(c.folder)));
        }
        ASSERT_TRUE(WriteWholeFile(manifest, c.lines));
        QFile::remove(aside);
        DialogHook::Reset();
        // Every reader in turn, the document's and the list's.
        for (int reader = 0; reader < 2; ++reader) {
            // Two kinds of reader, the document's and the list's, each twice; only the first one
            // meets the manifest.
            CompleteDocumentSavedWithList(base);
            OpenPriceList(base, 1);
            EXPECT_EQ(CountNodes(ArticleIndex[1].Head), 2);
        }
        // Finished or set aside, the manifest is gone.
        EXPECT_FALSE(QFileInfo::exists(manifest));
        const QStringList errors = MessagesShown("error");
        for (const QString& document : documents)
            if (document != c.folder && !c.gone.contains(document)) {
                EXPECT_EQ(ReadWholeFile(place(document)), document == c.written ? "nuovo" : document.toLatin1())
                    << document.toStdString();
            }
        for (const QString& document : c.gone)
            EXPECT_FALSE(QFileInfo::exists(place(document))) << document.toStdString();
        if (c.damage.isEmpty()) {
            EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
            EXPECT_EQ(ReadWholeFile(base + ".e7p"), newArticles);
        } else {
            // A refused change leaves the article file as it was and the manifest set aside under
            // ".rifiutato".
            EXPECT_EQ(ReadWholeFile(base + ".e7p"), articles);
            EXPECT_EQ(ReadWholeFile(aside), c.lines);
            ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
            // The message names the manifest and, in brackets, the file or folder that made it
            // refused.
            EXPECT_TRUE(errors[0].contains("[" + QDir::toNativeSeparators(manifest) + "] è danneggiato (" +
                                           QDir::toNativeSeparators(c.damage)))
                << errors[0].toStdString();
        }

        // The next price typed is saved, and so is a change of prices.
        ExpectPriceSaved("B", 77);
        SelectAllArticles(true, 1);
        // A percent change over the whole selection is saved as one change too.
        EXPECT_TRUE(ApplyPriceChange(1, {0, 1, OperationPercent, 10}));
        EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join('\n').toStdString();
        OpenPriceList(base, 1);
        ASSERT_TRUE(FindArticle("B", 0, FindByCode, 1));
        // The 77 just saved, raised by 10 percent, gives 84.7 in the second price.
        EXPECT_DOUBLE_EQ(CurrentArticleNode[1]->Prices[1], 84.7);
        if (!c.folder.isEmpty()) {
            // The folder made for the case is removed so the next case can write that name as a
            // file.
            ASSERT_TRUE(QDir().rmdir(place(c.folder)));
        }
        // Every hidden file, staged or set aside, is removed before the next case.
        for (const QString& name : QDir(programFolder.Path()).entryList(QDir::Files | QDir::Hidden))
            if (name.startsWith('.'))
                QFile::remove(place(name));
    }
}

// A change no save left that cannot be set aside (a folder has the name it would take) stays where
// it is, never finished: it is told once, however many readers and openings meet it, and again once
// it could be set aside.
TEST_F(PriceListFiles, ADamagedChangeThatCannotBeSetAsideIsToldOnce)
{
    AddArticle(1, 1, "A");
    AddArticle(1, 2, "B");
    // The article file as it is, to check below that nothing staged is ever put in place.
    const QByteArray articles = ReadWholeFile(PriceListFileName("e7p", 1));
    const QString manifest = PriceListSaveManifest(PriceListBaseName[1]);
    const QString journal = PriceListFileName("j7p", 1);
    const struct
    {
        const char* name;
        QString path;
        QByteArray content;
    } cases[] = {
        {"a manifest naming a file twice", manifest, ".Prezzi.e7p.AbC123\n.Prezzi.e7p.AbC123\n"},
        {"a journal of articles outside the list's files", journal, JournalBytes(7, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A staged file that the damaged manifest names, present in both cases.
        ASSERT_TRUE(WriteWholeFile(programFolder.FilePath(".Prezzi.e7p.AbC123"), "nuovo"));
        ASSERT_TRUE(WriteWholeFile(c.path, c.content));
        // A folder already has the name the damaged file would be moved to, so it cannot be set
        // aside.
        ASSERT_TRUE(QDir().mkdir(c.path + ".rifiutato"));
        DialogHook::Reset();
        // Three openings, each followed by a document's reader and a read of the list's index, so
        // five readers meet the damaged file.
        for (int opening = 0; opening < 3; ++opening) {
            OpenPriceList(PriceListBaseName[1], 1);
            EXPECT_EQ(CountNodes(ArticleIndex[1].Head), 2);
            CompleteDocumentSavedWithList(PriceListBaseName[1]);
            std::vector<TArticleIndexNode> nodes;
            EXPECT_TRUE(ReadPriceListIndexOfList(PriceListBaseName[1], nodes));
        }
        EXPECT_EQ(ReadWholeFile(PriceListFileName("e7p", 1)), articles);
        // The damaged file stays where it is, unchanged.
        EXPECT_EQ(ReadWholeFile(c.path), c.content);
        QStringList errors = MessagesShown("error");
        // However many readers met it, it was told once.
        ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
        EXPECT_TRUE(errors[0].endsWith("non può essere messo da parte")) << errors[0].toStdString();
        // Once the name is free, it is set aside, and that is told.
        ASSERT_TRUE(QDir().rmdir(c.path + ".rifiutato"));
        DialogHook::Reset();
        OpenPriceList(PriceListBaseName[1], 1);
        OpenPriceList(PriceListBaseName[1], 1);
        errors = MessagesShown("error");
        // Two openings, but only the one that set it aside tells of it.
        ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
        EXPECT_TRUE(errors[0].contains("è messo da parte come")) << errors[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.path));
        EXPECT_EQ(ReadWholeFile(PriceListFileName("e7p", 1)), articles);
        QFile::remove(c.path + ".rifiutato");
        QFile::remove(programFolder.FilePath(".Prezzi.e7p.AbC123"));
    }
}

TEST_F(PriceListFiles, CopyingAnArticleIntoTheDocumentListAppendsItOnce)
{
    // Only the first article of the active list is copied below.
    AddArticle(1, 10, "E.01", {"Muratura in mattoni pieni"}, {"Muratura"});
    AddArticle(1, 11, "E.02", {"Intonaco"});
    LoadPriceListIndex(1);
    // Loading slot 0 gives the document's own list, empty so far.
    LoadPriceListIndex(0);
    TArticleIndexNode* active = ArticleIndex[1].Head;

    // The copy becomes the current node of the document's list.
    CopyArticleToDocumentList(active);
    ASSERT_NE(CurrentArticleNode[0], nullptr);
    EXPECT_EQ(CurrentArticleNode[0]->ItemCode, "E.01");
    const QByteArray e7p = ReadWholeFile(PriceListFileName("e7p", 0));
    // Header plus the one copied article record.
    EXPECT_EQ(e7p.size(), 2 * 122);

    // An article already in the document's list is not copied again.
    CopyArticleToDocumentList(active); // already there: nothing written
    EXPECT_EQ(ReadWholeFile(PriceListFileName("e7p", 0)), e7p);
    EXPECT_EQ(CountNodes(ArticleIndex[0].Head), 1);

    LoadPriceListIndex(0);
    // Found by code and number together, with the code given in lower case.
    ASSERT_TRUE(FindArticle("e.01", 10, FindByBoth, 0));
    LoadCurrentArticle(0);
    // The copy carries both descriptions, read from the document list's own description file.
    EXPECT_EQ(DescriptionText(CurrentArticle.FullHead), "Muratura in mattoni pieni  ");
    EXPECT_EQ(DescriptionText(CurrentArticle.ShortHead), "Muratura  ");
}

TEST_F(PriceListFiles, UpdatingTheDocumentListReplacesTheOldChains)
{
    AddArticle(1, 10, "E.01", {"Vecchio testo"});
    LoadPriceListIndex(1);
    LoadPriceListIndex(0);
    CopyArticleToDocumentList(ArticleIndex[1].Head);
    // The document list's description file size after the first copy, to measure what the update
    // adds.
    const int d7sSize = ReadWholeFile(PriceListFileName("d7s", 0)).size();

    // The active list changes the article.
    ChangeFirstActiveArticle(77, "Nuovo testo");

    // Looked up by code and number in the active list and copied over the existing record of the
    // document list.
    UpdateArticleInDocumentList("E.01", 10, FindByBoth);
    // One new 60-byte piece is added for the new text.
    EXPECT_EQ(ReadWholeFile(PriceListFileName("d7s", 0)).size(), d7sSize + 60);
    // The article record is rewritten in place, so the file keeps the header plus one record.
    EXPECT_EQ(ReadWholeFile(PriceListFileName("e7p", 0)).size(), 2 * 122);
    LoadPriceListIndex(0);
    ASSERT_EQ(CountNodes(ArticleIndex[0].Head), 1);
    EXPECT_EQ(ArticleIndex[0].Head->Prices[0], 77);
    LoadCurrentArticle(0);
    EXPECT_EQ(DescriptionText(CurrentArticle.FullHead), "Nuovo testo  ");

    // A code with no article in the active list changes nothing.
    UpdateArticleInDocumentList("NONE", 0, FindByCode); // not in the active list: nothing
    EXPECT_EQ(ReadWholeFile(PriceListFileName("e7p", 0)).size(), 2 * 122);
}

// The sibling of a replacement on a shared description file: the own list whose description file is
// another list's too is parted from it before the articles refreshed from the active list write
// their new pieces, so the other list's file stays as it was.
TEST_F(PriceListFiles, AnOwnListSharingItsDescriptionsIsPartedBeforeItsArticlesAreRefreshed)
{
    AddArticle(1, 10, "E.01", {"Vecchio testo"});
    LoadPriceListIndex(1);
    LoadPriceListIndex(0);
    CopyArticleToDocumentList(ArticleIndex[1].Head);
    const QString own = PriceListBaseName[0];
    const QString other = programFolder.FilePath("Altro");
    // After this the own list's description file is the other list's too.
    ASSERT_TRUE(ShareDescriptionFile(own, other));
    // The other list's description file as it was, to compare after the refresh.
    const QByteArray otherPieces = ReadWholeFile(other + ".d7s");

    ChangeFirstActiveArticle(1.5, "Nuovo testo");
    DialogHook::Reset();

    // The refresh writes new pieces only after the own list is given a description file of its
    // own.
    ASSERT_TRUE(UpdateArticlesInDocumentList({ArticleKeys{10, "E.01"}}, FindByBoth));
    EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join('\n').toStdString();
    EXPECT_EQ(ReadWholeFile(other + ".d7s"), otherPieces);
    // The own list reads the new text from its own file, while the other list still reads the old
    // one.
    EXPECT_EQ(ArticleTexts(own), QStringList{"E.01 Nuovo testo"});
    EXPECT_EQ(ArticleTexts(other), QStringList{"E.01 Vecchio testo"});
}

namespace {

// Two versions of one article: each with its own prices and its own descriptions.
struct ArticleVersion
{
    // First price of the version; Reread tells the versions apart by this price alone.
    double price;
    // Full description lines, one appended per element.
    QStringList full;
    QString shortText;
};

// Prices 11.25 and 99.5 differ, so a price read back names one version.
const ArticleVersion OldVersion{11.25, {"Scavo a sezione obbligata", "in terreno di qualsiasi natura"}, "Scavo"};
// Longer lines than OldVersion, so the new version needs more description pieces than the old one.
const ArticleVersion NewVersion{
    99.5,
    {"Scavo a sezione ristretta eseguito a macchina, compreso il carico e il trasporto a rifiuto del materiale",
     "fino alla profondita' di due metri", "misurato in sezione effettiva"},
    "Scavo a macchina"};

// Fixture for save cases that are cut, killed or checked across reopenings; it keeps the article
// versions and restores the files between runs.
class PriceListSaves : public PriceListTest
{
protected:
    // Replaces the buffer's descriptions and prices with those of `v`; the third price is twice
    // the first so that Reread checks a second price field.
    void Fill(const ArticleVersion& v)
    {
        FreeCurrentArticleChains();
        CurrentArticle.Prices = {v.price, 0, v.price * 2};
        for (const QString& line : v.full)
            AppendDescriptionText(CurrentArticle.FullHead, CurrentArticle.FullTail, line);
        AppendDescriptionText(CurrentArticle.ShortHead, CurrentArticle.ShortTail, v.shortText);
    }
    // Opens the list's files, saves the current article to `node` and closes them; returns false
    // without saving if the files cannot be opened.
    bool Save(TArticleIndexNode*& node)
    {
        if (!OpenPriceListFiles(1))
            return false;
        // The node is passed by reference, so a save that adds an article can hand back the new
        // node.
        const bool saved = SaveCurrentArticle(node, 1);
        ClosePriceListFiles();
        return saved;
    }
    // Concatenates the three files, each followed by '|', in the order Restore splits them back.
    QByteArray Files() const
    {
        QByteArray all;
        for (const char* ext : {"d7s", "e7p", "k7y"})
            all += ReadWholeFile(PriceListFileName(ext, 1)) + '|';
        return all;
    }
    // Puts the three files back from a Files() snapshot and reloads the index.
    void Restore(const QByteArray& files)
    {
        // The files are closed first, so no open handle outlives the files being replaced.
        ClosePriceListFiles();
        // Any journal left by a cut save is removed so it is not replayed over the restored files.
        QFile::remove(PriceListFileName("j7p", 1));
        const QList<QByteArray> parts = files.split('|');
        int i = 0;
        for (const char* ext : {"d7s", "e7p", "k7y"})
            ASSERT_TRUE(WriteWholeFile(PriceListFileName(ext, 1), parts[i++]));
        LoadPriceListIndex(1);
    }
    // Returns the first node with that item number, or nullptr.
    TArticleIndexNode* Find(int number)
    {
        for (TArticleIndexNode* n = ArticleIndex[1].Head; n; n = n->Next)
            if (n->ItemNumber == number)
                return n;
        return nullptr;
    }
    // Article 1 in its old version, saved over itself once, and article 2 beside it.
    bool SaveTwoArticles()
    {
        // Article 1 in its old version and article 2 beside it.
        AddArticle(1, 1, "A.01", OldVersion.full, {OldVersion.shortText});
        AddArticle(1, 2, "B.01", {"Altro articolo"});
        LoadPriceListIndex(1);
        CurrentArticleNode[1] = Find(1);
        LoadCurrentArticle(1);
        Fill(OldVersion);
        // Saved over itself, so the files hold what a real save of article 1 leaves.
        return Save(CurrentArticleNode[1]);
    }
    // What a reader finds after reopening the list: the version of article `number`, checked
    // whole (record, both descriptions and index record agree), or nullptr when it is absent.
    const ArticleVersion* Reread(int number)
    {
        // Reloading applies any pending journal or change before the article is looked up.
        LoadPriceListIndex(1);
        const TArticleIndexNode* node = Find(number);
        if (!node)
            return nullptr;
        // Reads the article record the index points to, with both its descriptions.
        LoadArticleOfSlot(node->ArticleRecNo, 1);
        for (const ArticleVersion* v : {&OldVersion, &NewVersion}) {
            // The price picks the candidate version; every other field must then agree with it.
            if (CurrentArticle.Prices[0] != v->price)
                continue;
            // A buffer built from the version's lines gives the expected texts formatted as a
            // read-back is.
            TArticleBuffer expected;
            for (const QString& line : v->full)
                AppendDescriptionText(expected.FullHead, expected.FullTail, line);
            AppendDescriptionText(expected.ShortHead, expected.ShortTail, v->shortText);
            EXPECT_EQ(DescriptionText(CurrentArticle.FullHead), DescriptionText(expected.FullHead));
            EXPECT_EQ(DescriptionText(CurrentArticle.ShortHead), DescriptionText(expected.ShortHead));
            EXPECT_EQ(CurrentArticle.Prices[2], v->price * 2);
            EXPECT_EQ(node->Prices[0], v->price);
            // The index keeps the first 154 characters of the short text as written into the
            // index.
            EXPECT_EQ(node->DescriptionStart, IndexDescriptionText(expected.ShortHead).left(154));
            EXPECT_EQ(node->ItemNumber, CurrentArticle.ItemNumber);
            return v;
        }
        // A price matching neither version means the article was read half written.
        ADD_FAILURE() << "article " << number << " reads as neither version: price " << CurrentArticle.Prices[0];
        return nullptr;
    }
};

} // namespace

TEST_F(PriceListSaves, ArticleSavesCutAfterEveryByteLeaveEachArticleWhole)
{
    ASSERT_TRUE(SaveTwoArticles());
    const QByteArray before = Files();

    // Changing an existing article, and adding a new one.
    for (const bool added : {false, true}) {
        SCOPED_TRACE(added ? "new article" : "changed article");
        // An existing article is changed as number 1; a new one is added as number 3.
        const int number = added ? 3 : 1;
        CutSaveAtEveryByte(
            [&] {
                // Each cut starts from the files as they were before the save.
                Restore(before);
                DialogHook::Reset();
            },
            [&] {
                // A null node makes the save add a new article.
                TArticleIndexNode* node = added ? nullptr : Find(1);
                ResetCurrentArticle(false);
                CurrentArticle.ItemNumber = number;
                CurrentArticle.ItemCode = added ? "C.01" : "A.01";
                CurrentArticle.Unit = "mc";
                Fill(NewVersion);
                return Save(node);
            },
            [&](qint64 cut) {
                SCOPED_TRACE(cut);
                const ArticleVersion* v = Reread(number);
                // A changed article must read whole as one version; a new one is either absent or
                // whole.
                EXPECT_TRUE(added ? v == nullptr || v == &NewVersion : v != nullptr);
                // The node count is 3 only when the new article is present.
                EXPECT_EQ(CountNodes(ArticleIndex[1].Head), v && added ? 3 : 2);
                ASSERT_NE(Find(2), nullptr);
                LoadArticleOfSlot(Find(2)->ArticleRecNo, 1);
                EXPECT_EQ(DescriptionText(CurrentArticle.FullHead), "Altro articolo  ");
                // The load above finishes or discards any journal, so none is left.
                EXPECT_FALSE(QFileInfo::exists(PriceListFileName("j7p", 1))); // completed on loading
            });
    }
}

TEST_F(PriceListSaves, ACutArticleSaveSaysWhatAReaderThenFinds)
{
    ASSERT_TRUE(SaveTwoArticles());
    const QByteArray before = Files();
    bool saved = false;
    CutSaveAtEveryByte(
        [&] {
            Restore(before);
            DialogHook::Reset();
        },
        [&] {
            TArticleIndexNode* node = Find(1);
            ResetCurrentArticle(false);
            CurrentArticle.ItemNumber = 1;
            CurrentArticle.ItemCode = "A.01";
            Fill(NewVersion);
            saved = Save(node);
            return saved;
        },
        [&](qint64 cut) {
            SCOPED_TRACE(cut);
            const QStringList texts = DialogHook::MessageTexts();
            // A message containing "conservata" means the change was kept although the save did
            // not report success.
            const bool kept = !texts.filter("conservata").isEmpty();
            // A reported save, or one said to be kept, must read back new; any other cut must read
            // back old.
            EXPECT_EQ(Reread(1), saved || kept ? &NewVersion : &OldVersion) << texts.join('|').toStdString();
            // A save that reports failure must have shown a message.
            EXPECT_TRUE(saved || !texts.isEmpty());
        });
}

TEST_F(PriceListSaves, IndexRewritesCutAfterEveryByteKeepOneWholeIndex)
{
    // Four articles, so the index has enough records for a reversal to change their order.
    for (int n = 1; n <= 4; ++n)
        AddArticle(1, n, QString("X.%1").arg(n));
    LoadPriceListIndex(1);
    const QByteArray before = Files();
    // The index before any rewrite, one of the two states a cut may leave.
    const QByteArray oldIndex = ReadWholeFile(PriceListFileName("k7y", 1));
    QByteArray newIndex;
    CutSaveAtEveryByte(
        [&] {
            Restore(before);
            // Reversed, as a sort would leave the list.
            TArticleIndexNode* node = ArticleIndex[1].Tail;
            // The head and tail are exchanged first; then each node's Next and Prev are exchanged,
            // and because Next now holds the old Prev the loop walks from the old tail back to the
            // old head, reversing every link.
            ArticleIndex[1].Tail = ArticleIndex[1].Head;
            ArticleIndex[1].Head = node;
            for (; node; node = node->Next) {
                std::swap(node->Next, node->Prev);
            }
        },
        [&] { return RewriteIndexFile(1); },
        [&](qint64 cut) {
            const QByteArray now = ReadWholeFile(PriceListFileName("k7y", 1));
            if (newIndex.isEmpty())
                newIndex = now; // the whole save comes first
            // After each cut the index is whole, either old or new, never a mix.
            EXPECT_TRUE(now == oldIndex || now == newIndex) << "cut " << cut;
            // The reversal really changes the index, so the two states can be told apart.
            EXPECT_NE(newIndex, oldIndex);
        });
}

TEST_F(PriceListSaves, AChildKilledWhileSavingArticlesLeavesThemWhole)
{
    ASSERT_TRUE(SaveTwoArticles());
    const QByteArray before = Files();
    KillSavingChildAtSpreadSteps(
        30, [&] { Restore(before); },
        [&](int i) {
            TArticleIndexNode* node = Find(1);
            // Odd runs write OldVersion and even runs NewVersion, so run 0 writes the new one.
            Fill(i % 2 ? OldVersion : NewVersion);
            Save(node);
        },
        [&](const SaveKill& kill) {
            const ArticleVersion* found = Reread(1);
            // Wherever the kill falls, article 1 reads whole as one version and the list keeps two
            // articles.
            EXPECT_NE(found, nullptr);
            EXPECT_EQ(CountNodes(ArticleIndex[1].Head), 2);
            // Killed before any save finished, the old version is still there.
            if (kill.BeforeFirstSave()) {
                EXPECT_EQ(found, &OldVersion);
            }
            // Killed right after run 0's save, the new version it wrote is there.
            if (kill.JustAfterFirstSave()) {
                EXPECT_EQ(found, &NewVersion);
            }
        });
}

TEST_F(PriceListSaves, EmptyFilesGetTheirHeaderBeforeTheFirstRecord)
{
    // Each file exists but is empty, without even a header.
    for (const char* ext : {"d7s", "e7p", "k7y"})
        ASSERT_TRUE(WriteWholeFile(PriceListFileName(ext, 1), QByteArray()));
    // A file cut inside its header counts as having none.
    ASSERT_TRUE(WriteWholeFile(PriceListFileName("e7p", 1), QByteArray(50, '\x7f')));
    TArticleIndexNode* node = AddArticle(1, 5, "E.05", {"Descrizione completa"}, {"Ridotta"});
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->ArticleRecNo, 1);
    EXPECT_EQ(node->IndexRecNo, 1);
    // The 50 bytes in the article file are replaced by a zeroed 122-byte header before record 1 is
    // written.
    EXPECT_EQ(ReadWholeFile(PriceListFileName("e7p", 1)).left(122), QByteArray(122, '\0'));
    // The description file gets a header and two pieces: one for each text.
    EXPECT_EQ(ReadWholeFile(PriceListFileName("d7s", 1)).size(), 3 * 60);
    LoadPriceListIndex(1);
    ASSERT_EQ(CountNodes(ArticleIndex[1].Head), 1);
    LoadCurrentArticle(1);
    EXPECT_EQ(DescriptionText(CurrentArticle.FullHead), "Descrizione completa  ");
    EXPECT_EQ(DescriptionText(CurrentArticle.ShortHead), "Ridotta  ");
}

TEST_F(PriceListSaves, LookingUpAnArticleCreatesNoFile)
{
    AddArticle(1, 5, "E.05", {"Testo"});
    LoadPriceListIndex(1);
    // The index stays, but the article and description files are removed.
    QFile::remove(PriceListFileName("e7p", 1));
    QFile::remove(PriceListFileName("d7s", 1));
    CurrentArticleNode[1] = ArticleIndex[1].Head;
    LoadCurrentArticle(1);
    // Neither kind of lookup creates the missing files.
    LoadArticleOfSlot(1, 1);
    EXPECT_FALSE(QFileInfo::exists(PriceListFileName("e7p", 1)));
    EXPECT_FALSE(QFileInfo::exists(PriceListFileName("d7s", 1)));
    // The failed read leaves the buffer reset.
    EXPECT_EQ(CurrentArticle.ItemNumber, NoValue);
}

TEST_F(PriceListSaves, PricesThatAreNoNumberAreRefused)
{
    AddArticle(1, 5, "E.05", {"Testo"});
    QByteArray e7p = ReadWholeFile(PriceListFileName("e7p", 1));
    QByteArray k7y = ReadWholeFile(PriceListFileName("k7y", 1));
    // A NaN replaces the first price of article record 1.
    PutDouble(e7p, 122 + ArticleRecordOffsets::Prices, std::numeric_limits<double>::quiet_NaN());
    // An infinity replaces the second price of index record 1, eight bytes after the first.
    PutDouble(k7y, 253 + ArticleIndexRecordOffsets::Prices + 8, std::numeric_limits<double>::infinity());
    ASSERT_TRUE(WriteWholeFile(PriceListFileName("e7p", 1), e7p));
    ASSERT_TRUE(WriteWholeFile(PriceListFileName("k7y", 1), k7y));
    LoadPriceListIndex(1);
    ASSERT_NE(ArticleIndex[1].Head, nullptr);
    // The infinite price in the index is read as 0.
    EXPECT_EQ(ArticleIndex[1].Head->Prices[1], 0);
    CurrentArticleNode[1] = ArticleIndex[1].Head;
    LoadCurrentArticle(1);
    // The NaN price in the article record is read as 0.
    EXPECT_EQ(CurrentArticle.Prices[0], 0);
    const QStringList messages = DialogHook::MessageTexts();
    // One message for each refused number, the index's and the article's.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith("Errore: Dati numerici errati: "));
    EXPECT_TRUE(messages[1].startsWith("Errore: Dati numerici errati: "));
}
