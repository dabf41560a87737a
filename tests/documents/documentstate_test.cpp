/*
 * Tests the global state of the current bill and measurement book. It covers how choosing a file
 * sets the current paths, how each document finds and records its price list, and which header
 * values a load takes. It also covers how look-ups use the article cache, how sorts renumber, and
 * that loading or saving a LineDocument touches only that document. The fixture resets both
 * documents and the rounding, column and sort settings before and after each test, so tests may
 * change globals freely. WriteBill and addLine build linked lines with AppendLine for the bill
 * files and dated lines the tests need.
 */
#include "documents/currentdocuments.h"
#include "documents/documentstate.h"

#include "core/globaldata.h"
#include "core/settings.h"
#include "documents/billsummary.h"
#include "documents/linefiles.h"
#include "documents/sortoptions.h"
#include "documents/worksdata.h"
#include "pricelist/pricelistfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class DocumentStateTest : public PriceListTest
{
protected:
    void SetUp() override
    {
        PriceListTest::SetUp();
        ResetBillState();
        ResetBookState();
        CurrentBillPath.clear();
        CurrentBookPath.clear();
        OpenSameJobInBoth = false;
        AutoSearchPriceList = true;
        UseLocalRounding = true;
        // All three codes start at 12, so a load that takes the header's 10, 11 and 13 is visible.
        BillUnitPriceCode = 12;
        BillAmountCode = 12;
        BillQuantityCode = 12;
        BillSafetyApart = false;
        PriceColumnIndex = 0;
        ReportSortAscending = true;
        ReportRenumberAfterSort = false;
        // Several tests place jobs under lavori, so the folder must exist before any file is
        // written there.
        QDir(programFolder.Path()).mkpath(QStringLiteral("lavori"));
    }
    void TearDown() override
    {
        ResetBillState();
        ResetBookState();
        CurrentBillPath.clear();
        CurrentBookPath.clear();
        PriceListTest::TearDown();
    }
    // A bill file with one line per item number; the header as given.
    void WriteBill(const QString& path, const QString& listPath, std::initializer_list<int> items, int priceCode = 10,
                   int column = 2, bool safety = true)
    {
        // Each line is 1 long with quantity 1 and unit price 10, so the two-line bills used later
        // total 20.
        MeasurementLine* head = nullptr;
        MeasurementLine* tail = nullptr;
        for (int item : items) {
            MeasurementLine* line = AppendLine(head, tail);
            line->ItemNumber = item;
            line->Length = 1;
            line->Quantity = 1;
            line->UnitPrice = 10;
        }
        // The header gets column, priceCode, then 11 for amounts and 13 for quantities, as the
        // rounding test reads back. The list is freed once written.
        ASSERT_TRUE(WriteLineFile(path, head, column, priceCode, 11, 13, safety, listPath));
        FreeLineList(head, tail);
    }
    QString Path(const QString& name) const { return programFolder.FilePath(name); }
    // Appends a line with the given item number and a measure date whose day varies; the sort
    // tests' results follow that day.
    static void addLine(MeasurementLineList& list, int item, int day)
    {
        MeasurementLine* line = AppendLine(list.Head, list.Tail);
        line->ItemNumber = item;
        line->MeasureDate = {uint16_t(day), 3, 2026};
    }
};

TEST_F(DocumentStateTest, SameJobInBothDocuments)
{
    // With OpenSameJobInBoth set, choosing either document sets both current paths without
    // extension, and the bill path also names list 0.
    OpenSameJobInBoth = true;
    SetCurrentBill(Path(QStringLiteral("lavori/strada.c6d")));
    EXPECT_EQ(CurrentBillPath, Path(QStringLiteral("lavori/strada")));
    EXPECT_EQ(CurrentBookPath, CurrentBillPath);
    EXPECT_EQ(PriceListBaseName[0], CurrentBillPath);
    SetCurrentBook(Path(QStringLiteral("lavori/ponte.L6d")));
    EXPECT_EQ(CurrentBillPath, Path(QStringLiteral("lavori/ponte")));
    OpenSameJobInBoth = false;
    // Once the flag is off, choosing a bill leaves the book path from the previous choice.
    SetCurrentBill(Path(QStringLiteral("lavori/strada.c6d")));
    EXPECT_EQ(CurrentBookPath, Path(QStringLiteral("lavori/ponte")));
}

// A document is chosen by its file or by its path without extension, as the commands keep it: only
// its own extension is taken off, so "ponte.2024" is never "ponte", and the list its header names
// is the one of its own file.
TEST_F(DocumentStateTest, ADotInADocumentsNameIsPartOfIt)
{
    // The two bills name different lists, so the loaded list name shows which file's header was
    // read.
    const QString regional = Path(QStringLiteral("Regionale"));
    const QString other = Path(QStringLiteral("Altro"));
    WriteBill(Path(QStringLiteral("lavori/ponte.2024.c6d")), regional, {});
    WriteBill(Path(QStringLiteral("lavori/ponte.c6d")), other, {});
    const struct
    {
        const char* chosen;
        bool bill;
        const char* path;
    } cases[] = {
        {"lavori/ponte.2024.c6d", true, "lavori/ponte.2024"},  {"lavori/ponte.2024", true, "lavori/ponte.2024"},
        {"lavori/ponte.2024.C6D", true, "lavori/ponte.2024"},  {"lavori/ponte.2024", false, "lavori/ponte.2024"},
        {"lavori/ponte.2024.L6d", false, "lavori/ponte.2024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Cleared each round so every bill case must set it again from the header.
        PriceListBaseName[1].clear();
        if (c.bill) {
            SetCurrentBill(Path(QString::fromLatin1(c.chosen)));
            EXPECT_EQ(CurrentBillPath, Path(QString::fromLatin1(c.path)));
            EXPECT_EQ(PriceListBaseName[1], regional);
        } else {
            SetCurrentBook(Path(QString::fromLatin1(c.chosen)));
            EXPECT_EQ(CurrentBookPath, Path(QString::fromLatin1(c.path)));
        }
    }
}

TEST_F(DocumentStateTest, AnotherBillLooksItsArticlesUpInItsOwnListNotInTheLastOnesCache)
{
    // Two jobs whose own lists give number 7, code A.01 to different articles.
    const QString strada = Path(QStringLiteral("lavori/strada"));
    const QString ponte = Path(QStringLiteral("lavori/ponte"));
    for (const auto& [bill, text] :
         {std::pair{strada, QStringLiteral("Scavo")}, std::pair{ponte, QStringLiteral("Muro")}}) {
        // List 0 takes each bill's path as its name, which makes it that bill's own list.
        PriceListBaseName[0] = bill;
        AddArticle(0, 7, QStringLiteral("A.01"), {text});
        FreeArticleIndex(0);
        WriteBill(bill + QStringLiteral(".c6d"), QString(), {7});
    }
    // Opens, loads and looks up in that order; if the cache from the first bill survived the
    // second opening, the second call would return Scavo.
    const auto descriptionAfterOpening = [](const QString& bill) {
        SetCurrentBill(bill + QStringLiteral(".c6d"));
        LoadBillLines(true);
        LookUpBillArticle(7, QStringLiteral("A.01"));
        return DescriptionText(BillArticleCache.FullHead).trimmed();
    };
    EXPECT_EQ(descriptionAfterOpening(strada), QStringLiteral("Scavo"));
    EXPECT_EQ(descriptionAfterOpening(ponte), QStringLiteral("Muro"));
}

TEST_F(DocumentStateTest, ListMissingAtItsPathIsFoundBesideTheBillAndRecorded)
{
    PriceListBaseName[1] = Path(QStringLiteral("lavori/Prezzi"));
    AddArticle(1, 7, QStringLiteral("A.01"));
    FreeArticleIndex(1);
    // Cleared so the found path can only come from the load.
    PriceListBaseName[1].clear();
    const QString bill = Path(QStringLiteral("lavori/strada"));
    // The header points into a folder that does not exist; the load finds Prezzi beside the bill,
    // sets list 1 and the bill's list path, and the save writes that path into the header.
    WriteBill(bill + QStringLiteral(".c6d"), QStringLiteral("/altrove/Prezzi"), {7});
    SetCurrentBill(bill + QStringLiteral(".c6d"));
    LoadBillLines(true);
    EXPECT_EQ(PriceListBaseName[1], Path(QStringLiteral("lavori/Prezzi")));
    EXPECT_EQ(BillPriceListPath, Path(QStringLiteral("lavori/Prezzi")));
    ASSERT_NE(ArticleIndex[1].Head, nullptr);
    ASSERT_TRUE(SaveBillLines());
    EXPECT_EQ(ReadLineFilePriceList(bill, QStringLiteral("c6d")), Path(QStringLiteral("lavori/Prezzi")));
}

TEST_F(DocumentStateTest, ARelativeListPathIsTheDocumentFoldersAndLookupsCreateNoFile)
{
    QDir(programFolder.Path()).mkpath(QStringLiteral("lavori/listini"));
    PriceListBaseName[1] = Path(QStringLiteral("lavori/listini/Prezzi"));
    AddArticle(1, 7, QStringLiteral("A.01"));
    FreeArticleIndex(1);
    PriceListBaseName[1].clear();
    const QString bill = Path(QStringLiteral("lavori/strada"));
    // A backslash-separated relative path, resolved against the bill's folder lavori rather than
    // the working directory.
    WriteBill(bill + QStringLiteral(".c6d"), QStringLiteral("listini\\Prezzi"), {7});
    // Wherever the program runs from.
    const QString workingFolder = QDir::currentPath();
    // Moves the working directory to the program folder, where listini does not exist, so a lookup
    // relative to it would miss or create a folder there.
    ASSERT_TRUE(QDir::setCurrent(Path(QString())));
    SetCurrentBill(bill + QStringLiteral(".c6d"));
    LoadBillLines(true);
    QDir::setCurrent(workingFolder);
    EXPECT_EQ(PriceListBaseName[1], Path(QStringLiteral("lavori/listini/Prezzi")));
    ASSERT_NE(ArticleIndex[1].Head, nullptr);
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("listini"))));

    // A foreign index without its record files: the lines look their articles up, nothing is created.
    QFile::remove(Path(QStringLiteral("lavori/listini/Prezzi.e7p")));
    QFile::remove(Path(QStringLiteral("lavori/listini/Prezzi.d7s")));
    FreeArticleIndex(1);
    PriceListBaseName[1].clear();
    SetCurrentBill(bill + QStringLiteral(".c6d"));
    LoadBillLines(true);
    ASSERT_NE(ArticleIndex[1].Head, nullptr);
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("lavori/listini/Prezzi.e7p"))));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("lavori/listini/Prezzi.d7s"))));
}

TEST_F(DocumentStateTest, BooksOwnListIsLookedForInTheProgramFolder)
{
    PriceListBaseName[0] = Path(QStringLiteral("ponte"));
    AddArticle(0, 3, QStringLiteral("B.02"));
    FreeArticleIndex(0);
    PriceListBaseName[0].clear();
    CurrentBookPath = Path(QStringLiteral("lavori/ponte"));
    // The book lives in lavori, yet its own list ponte is found in the program folder.
    OpenBookPriceList(CurrentBookPath, 0);
    ASSERT_NE(ArticleIndex[0].Head, nullptr);
    EXPECT_EQ(PriceListBaseName[0], Path(QStringLiteral("ponte")));

    // The bill's own list is looked for only beside the bill.
    FreeArticleIndex(0);
    CurrentBillPath = Path(QStringLiteral("lavori/ponte"));
    // The same layout for the bill finds nothing, yet list 0 still takes the bill path as its
    // name.
    OpenBillPriceList(CurrentBillPath, 0);
    EXPECT_EQ(ArticleIndex[0].Head, nullptr);
    EXPECT_EQ(PriceListBaseName[0], CurrentBillPath);
}

TEST_F(DocumentStateTest, HeaderValuesAndLocalRounding)
{
    const QString bill = Path(QStringLiteral("strada"));
    WriteBill(bill + QStringLiteral(".c6d"), QString(), {1, 2}, 10, 2, true);
    CurrentBillPath = bill;
    // With local rounding off, the header's codes are ignored while the column and the safety flag
    // are still read.
    UseLocalRounding = false;
    LoadBillLines(true);
    EXPECT_EQ(BillUnitPriceCode, 12); // the program's own codes
    EXPECT_EQ(BillAmountCode, 12);
    EXPECT_EQ(BillQuantityCode, 12);
    EXPECT_EQ(PriceColumnIndex, 2); // these still come from the header
    EXPECT_TRUE(BillSafetyApart);
    EXPECT_EQ(CountLines(BillLines.Tail), 2);

    // With local rounding on, the header's codes 10, 11 and 13 replace the program's 12s; the
    // column comes from the header again after being reset.
    UseLocalRounding = true;
    PriceColumnIndex = 0;
    BillSafetyApart = false;
    LoadBillLines(true);
    EXPECT_EQ(BillUnitPriceCode, 10);
    EXPECT_EQ(BillAmountCode, 11);
    EXPECT_EQ(BillQuantityCode, 13);
    EXPECT_EQ(PriceColumnIndex, 2);

    // Without the header: the codes stay, the list path becomes the active list's.
    PriceListBaseName[1] = Path(QStringLiteral("Attivo"));
    BillUnitPriceCode = 24;
    // Loading without the header keeps the codes set in memory.
    LoadBillLines(false);
    EXPECT_EQ(BillUnitPriceCode, 24);
    EXPECT_EQ(BillPriceListPath, Path(QStringLiteral("Attivo")));
}

TEST_F(DocumentStateTest, MissingFileAndEmptySaves)
{
    // A bill path with no file: the load still leaves one line, not an empty list, and keeps the
    // safety flag and the column set beforehand.
    CurrentBillPath = Path(QStringLiteral("nessuno"));
    BillSafetyApart = true;
    SetDocumentPriceColumn(CurrentBillDocument(), 1);
    LoadBillLines(true);
    ASSERT_NE(BillLines.Head, nullptr);
    EXPECT_EQ(BillLines.Head, BillLines.Tail);
    EXPECT_TRUE(BillSafetyApart);
    EXPECT_EQ(PriceColumnIndex, 1);
    // Saving with no current path reports success; so does saving a book with no lines, which
    // writes no file.
    CurrentBillPath.clear();
    EXPECT_TRUE(SaveBillLines());
    FreeBookLines();
    CurrentBookPath = Path(QStringLiteral("libro"));
    EXPECT_TRUE(SaveBookLines());
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("libro.L6d"))));
}

TEST_F(DocumentStateTest, LookUpKeepsTheCacheAndCopiesFromTheActiveList)
{
    CurrentBillPath = Path(QStringLiteral("strada"));
    PriceListBaseName[0] = CurrentBillPath;
    PriceListBaseName[1] = Path(QStringLiteral("Prezzi"));
    // Article 12 exists only in the active list 1, while list 0 is named after the bill.
    AddArticle(1, 12, QStringLiteral("C.03"), {QStringLiteral("Scavo di sbancamento")});
    ResetCurrentArticle(false);
    LookUpBillArticle(12, QStringLiteral("C.03"));
    EXPECT_EQ(CurrentArticle.ItemNumber, 12);
    EXPECT_EQ(BillArticleCache.ItemCode, QStringLiteral("C.03"));
    EXPECT_EQ(BillArticleCache.Unit, QStringLiteral("mq"));
    // The article joined the bill's own list.
    EXPECT_TRUE(FindArticle(QStringLiteral("C.03"), 12, FindByBoth, 0));

    // Changing CurrentArticle and looking up the same number and code again shows that a cache hit
    // skips the reload.
    CurrentArticle.Unit = QStringLiteral("changed");
    LookUpBillArticle(12, QStringLiteral("C.03"));
    EXPECT_EQ(CurrentArticle.Unit, QStringLiteral("changed")); // not reloaded

    // A miss moves CurrentArticle off item 12 and empties the cache's code.
    LookUpBillArticle(99, QStringLiteral("NONE"));
    EXPECT_NE(CurrentArticle.ItemNumber, 12);
    EXPECT_TRUE(BillArticleCache.ItemCode.isEmpty());
}

TEST_F(DocumentStateTest, SortsAndStatementNumbers)
{
    addLine(BillLines, 1, 20);
    addLine(BillLines, 2, 10);
    // Numbers the lines in list order, 1 for item 1 and 2 for item 2.
    NumberLineGroups(BillLines.Head);
    // Key 3 puts day 10 before day 20, so item 2 comes first and keeps order number 2.
    SortBillLines(3);
    EXPECT_EQ(BillLines.Head->ItemNumber, 2);
    EXPECT_EQ(BillLines.Head->OrderNumber, 2); // the bill's sort does not renumber

    addLine(BookLines, 1, 20);
    addLine(BookLines, 2, 10);
    NumberLineGroups(BookLines.Head);
    ReportRenumberAfterSort = true;
    SortBookLines(3);
    EXPECT_EQ(BookLines.Head->ItemNumber, 2);
    EXPECT_EQ(BookLines.Head->OrderNumber, 1);
    EXPECT_EQ(BookLines.Tail->OrderNumber, 2);

    // All SAL records cleared: with none dated, LastDatedSalNumber gives 1.
    for (auto& sal : SalRecords)
        sal = TRecSAL();
    EXPECT_EQ(LastDatedSalNumber(), 1);
    SalRecords[1].SGG = 5;
    SalRecords[1].SMM = 2;
    SalRecords[3].SGG = 9;
    SalRecords[3].SMM = 4;
    SalRecords[7].SGG = 9; // no month: not dated
    // Records 1 and 3 have both a day and a month; the highest of them, 3, wins, and record 7,
    // which has only a day, is skipped.
    EXPECT_EQ(LastDatedSalNumber(), 3);
}

TEST_F(DocumentStateTest, SortsOfGivenLinesLeaveTheCurrentDocumentsAlone)
{
    addLine(BillLines, 1, 20);
    addLine(BillLines, 2, 10);
    addLine(BookLines, 1, 20);
    addLine(BookLines, 2, 10);
    ReportSortAscending = true;
    ReportRenumberAfterSort = false;
    MeasurementLineList own;
    addLine(own, 1, 10);
    addLine(own, 2, 20);
    addLine(own, 3, 15);
    NumberLineGroups(own.Head);
    // Descending on key 3: days 20, 15 and 10 give items 2, 3 and 1, and the numbers stay
    // unchanged, so item 2 keeps 2.
    SortBillLines(own, 3, false);
    EXPECT_EQ(own.Head->ItemNumber, 2);
    EXPECT_EQ(own.Head->OrderNumber, 2);
    EXPECT_EQ(own.Tail->ItemNumber, 1);
    // Ascending with renumbering: days 10, 15 and 20 give items 1, 3 and 2, numbered 1 to 3.
    SortBookLines(own, 3, true, true);
    EXPECT_EQ(own.Head->ItemNumber, 1);
    EXPECT_EQ(own.Head->OrderNumber, 1);
    EXPECT_EQ(own.Tail->ItemNumber, 2);
    EXPECT_EQ(own.Tail->OrderNumber, 3);
    // The global bill and book lists, not passed to either sort, still start with item 1.
    EXPECT_EQ(BillLines.Head->ItemNumber, 1);
    EXPECT_EQ(BookLines.Head->ItemNumber, 1);
    FreeLineList(own.Head, own.Tail);
}

TEST_F(DocumentStateTest, LinesOfAnotherDocumentLoadAndSaveApartFromTheCurrentOne)
{
    WriteBill(Path(QStringLiteral("lavori/altro.c6d")), QStringLiteral("listino"), {4, 5}, 10, 2, true);
    CurrentBillPath = Path(QStringLiteral("lavori/corrente"));
    AppendLine(BillLines.Head, BillLines.Tail)->ItemNumber = 1;
    BillSafetyApart = false;
    BillUnitPriceCode = 12;
    SetDocumentPriceColumn(CurrentBillDocument(), 0);

    LineDocument other(true);
    other.safetyApart = false;
    other.path = Path(QStringLiteral("lavori/altro"));
    // Loads lavori/altro into its own LineDocument; the header's relative list name listino
    // resolves into lavori.
    LoadDocumentLines(other, true);
    ASSERT_NE(other.lines.Head, nullptr);
    EXPECT_EQ(other.lines.Head->ItemNumber, 4);
    EXPECT_EQ(other.lines.Tail->ItemNumber, 5);
    EXPECT_EQ(other.priceListPath, Path(QStringLiteral("lavori/listino")));
    EXPECT_TRUE(other.safetyApart);
    EXPECT_EQ(other.priceCode, 10);
    EXPECT_EQ(other.amountCode, 11);
    EXPECT_EQ(other.priceColumn, 2);
    // The current bill keeps its lines, path, list, codes, flag and column.
    EXPECT_EQ(BillLines.Head->ItemNumber, 1);
    EXPECT_EQ(BillLines.Head->Next, nullptr);
    EXPECT_TRUE(BillPriceListPath.isEmpty());
    EXPECT_EQ(CurrentBillPath, Path(QStringLiteral("lavori/corrente")));
    EXPECT_FALSE(BillSafetyApart);
    EXPECT_EQ(BillUnitPriceCode, 12);
    EXPECT_EQ(PriceColumnIndex, 0);

    // Saved under another path, the lines go to copia and nothing is written for the current bill.
    other.path = Path(QStringLiteral("lavori/copia"));
    other.lines.Head->ItemNumber = 6;
    ASSERT_TRUE(SaveDocumentLines(other));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("lavori/corrente.c6d"))));
    LineDocument copy(true);
    copy.path = Path(QStringLiteral("lavori/copia"));
    LoadDocumentLines(copy, true);
    ASSERT_NE(copy.lines.Head, nullptr);
    EXPECT_EQ(copy.lines.Head->ItemNumber, 6);
    EXPECT_EQ(copy.priceCode, 10);
}

TEST_F(DocumentStateTest, BillAndBookOfAnotherDocumentWithTheirCompanionFiles)
{
    const QString bill = Path(QStringLiteral("lavori/altro"));
    WriteBill(bill + QStringLiteral(".c6d"), QString(), {1, 2}, 12, 0, false);
    TBillSummary written;
    written.ProjectPercent = -10;
    written.AutoRecalculate = true;
    ASSERT_TRUE(WriteBillSummary(bill, written));
    DefaultBillSummary(BillSummary);
    const TBillSummary current = BillSummary;

    LineDocument other(true);
    // Starts from the current bill's values, then sets the codes to match the file.
    other.TakeValuesOf(CurrentBillDocument());
    other.priceCode = other.amountCode = other.quantityCode = 12;
    other.path = bill;
    // Two lines of 10 give 20, and ProjectPercent -10 gives 20 less 10%, 18. Both land in
    // other.summary, while the global summary and bill lines stay as they were.
    ASSERT_TRUE(LoadBill(other, false));
    EXPECT_EQ(CountLines(other.lines.Tail), 2);
    EXPECT_DOUBLE_EQ(other.summary.WorksTotal, 20);
    EXPECT_DOUBLE_EQ(other.summary.NetAmount, 18);
    EXPECT_DOUBLE_EQ(BillSummary.WorksTotal, current.WorksTotal);
    EXPECT_EQ(BillLines.Head, nullptr);

    // A book saved and read back with its works data under its own name.
    CurrentBookPath = Path(QStringLiteral("lavori/corrente"));
    WorksDataState works;
    DefaultWorksData(works);
    // The book gets its own works data, so its SAL records are kept apart from the global ones.
    LineDocument book(false, &works);
    book.path = Path(QStringLiteral("lavori/libro"));
    AppendLine(book.lines.Head, book.lines.Tail)->ItemNumber = 7;
    DefaultWorksData();
    // Different SGG values in the global records (3) and the book's (5) show which set was saved
    // and read back.
    SalRecords[1].SGG = 3;
    works.SalRecords[1].SGG = 5;
    ASSERT_TRUE(SaveMeasurementBook(book));
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("lavori/libro.L6t"))));
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("lavori/libro.L6d"))));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("lavori/corrente.L6t"))));
    FreeLineList(book.lines.Head, book.lines.Tail);
    DefaultWorksData(works);
    LoadMeasurementBook(book, false);
    EXPECT_EQ(works.SalRecords[1].SGG, 5);
    EXPECT_EQ(SalRecords[1].SGG, 3); // the current book's, in memory, untouched
    ASSERT_NE(book.lines.Head, nullptr);
    EXPECT_EQ(book.lines.Head->ItemNumber, 7);
    EXPECT_EQ(BookLines.Head, nullptr);
}

TEST_F(DocumentStateTest, StartUpResetAndLoadBillWithItsSummary)
{
    VariantBillPath = QStringLiteral("x");
    BillPriceListPath = QStringLiteral("y");
    DefinitivePrint = true;
    FinalSal = true;
    CurrentSalNumber = 4;
    BillArticleCache.ItemNumber = 1;
    BillArticleCache.ItemCode = QStringLiteral("A.01");
    // Both resets together clear the paths, the print and final-SAL flags, the SAL number and the
    // article cache.
    ResetBillState();
    ResetBookState();
    EXPECT_TRUE(VariantBillPath.isEmpty());
    EXPECT_TRUE(BillPriceListPath.isEmpty());
    EXPECT_EQ(BillLines.Head, nullptr);
    EXPECT_FALSE(DefinitivePrint);
    EXPECT_FALSE(FinalSal);
    EXPECT_EQ(CurrentSalNumber, 0);
    // The next document's first look-up of that article is not taken for the last one's.
    EXPECT_EQ(BillArticleCache.ItemNumber, NoValue);
    EXPECT_TRUE(BillArticleCache.ItemCode.isEmpty());

    const QString bill = Path(QStringLiteral("strada"));
    WriteBill(bill + QStringLiteral(".c6d"), QString(), {1, 2}, 12, 0, false);
    CurrentBillPath = bill;
    DefaultBillSummary(BillSummary);
    BillSummary.ProjectPercent = -10;
    ASSERT_TRUE(WriteBillSummary(CurrentBillPath, BillSummary));
    DefaultBillSummary(BillSummary);
    // LoadBill(false) reads the summary written above: two lines of 10 give 20, and less 10% gives
    // 18.
    ASSERT_TRUE(LoadBill(false));
    EXPECT_DOUBLE_EQ(BillSummary.WorksTotal, 20);
    EXPECT_DOUBLE_EQ(BillSummary.NetAmount, 18);
}

} // namespace
