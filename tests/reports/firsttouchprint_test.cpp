// A bill or book received without its own list and printed before it is opened: the print's first
// lookup gives its own list the articles of all its lines as the editor's opening does, in one
// change, and the PDF shows each line's article.
#include "documents/ownlistfixture.h"

#include "core/dates.h"
#include "documents/worksdata.h"
#include "reports/accountingreportwindow.h"
#include "reports/billreportoutputs.h"
#include "reports/pdfbox.h"
#include "reports/reportsettings.h"
#include "support/tools.h"

namespace {

// The articles the lines name: repeated ones, a number alone, a code alone in other case, one the
// active list lacks and a line without article.
const LineKeys PrintedLineKeys = {{3, Code(3)},
                                  {1, Code(1)},
                                  {3, Code(3)},
                                  {5, QString()},
                                  {0, QStringLiteral("a.07")},
                                  {99, QStringLiteral("ZZ.99")},
                                  {2, Code(2)},
                                  {4, Code(4)}};
// The articles they take from the active list, in the order of the lines.
const int PrintedArticles[] = {3, 1, 5, 7, 2, 4};

class FirstTouchPrintTest : public OwnListCopyTest
{
protected:
    void SetUp() override
    {
        OwnListCopyTest::SetUp();
        coversShown_ = ShowDocumentCovers;
        ShowDocumentCovers = false;
        accountingCover_ = AccountingCoverChecked;
        AccountingCoverChecked = false;
        SetDateLocale(QLocale(QLocale::Italian, QLocale::Italy));
        DetectDateOrder();
        WriteActiveList(8);
        WriteDocument(true, PrintedLineKeys);
        // The book's lines measured within its first statement.
        MeasurementLineList lines;
        for (const auto& [number, code] : PrintedLineKeys) {
            MeasurementLine* line = AppendLine(lines.Head, lines.Tail);
            line->ItemNumber = number;
            line->ItemCode = code;
            line->Parts = 2;
            line->UnitPrice = 10;
            line->MeasureDate = {10, 1, 2026};
            line->RegisterDate = line->MeasureDate;
        }
        ASSERT_TRUE(WriteLineFile(ownBase + QStringLiteral(".L6d"), lines.Head, 0, 12, 12, 12, false, activeBase));
        FreeLineList(lines.Head, lines.Tail);
        WorksDataState works;
        DefaultWorksData(works);
        works.SalRecords[1].SGG = 31, works.SalRecords[1].SMM = 1, works.SalRecords[1].SAA = 2026;
        ASSERT_TRUE(WriteWorksDataFile(ownBase, works));
    }
    void TearDown() override
    {
        ShowDocumentCovers = coversShown_;
        AccountingCoverChecked = accountingCover_;
        CurrentSalNumber = 0;
        SetDateLocale(QLocale::system());
        DetectDateOrder();
        OwnListCopyTest::TearDown();
    }
    // Another document was open: the received one is made current, its own list not yet read.
    void MakeCurrent(bool bill)
    {
        RestoreOwnList({});
        FreeArticleIndex(DocumentPriceListSlot);
        PriceListBaseName[DocumentPriceListSlot] = programFolder.FilePath(QStringLiteral("Documento"));
        FreeBillLines();
        FreeBookLines();
        if (bill)
            SetCurrentBill(ownBase + QStringLiteral(".c6d"));
        else
            SetCurrentBook(ownBase + QStringLiteral(".L6d"));
        DialogHook::Reset();
    }
    static void UseDefaultSettings(int type)
    {
        ReportType = type;
        SetDefaultReportSettings();
        SaveReportSettings(true);
    }
    static QString PdfText(const QString& pdf)
    {
        return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    }
    bool coversShown_ = false;
    bool accountingCover_ = false;
};

TEST_F(FirstTouchPrintTest, APrintBeforeTheOpeningCopiesTheArticlesAsTheOpeningDoes)
{
    // The opening in the editor, for reference: what the own list then holds, and the flushes of
    // its one change.
    MakeCurrent(true);
    const int openingSteps = SaveStepsOf([] { LoadBillLines(true); });
    const QStringList copied = StoredArticles(ownBase);
    ASSERT_EQ(copied.size(), int(std::size(PrintedArticles)));

    {
        SCOPED_TRACE("the estimate");
        MakeCurrent(true);
        UseDefaultSettings(0);
        BillReportRun run;
        bool built = false;
        EXPECT_EQ(SaveStepsOf([&] { built = BuildBillReportRun(run); }), openingSteps);
        ASSERT_TRUE(built);
        EXPECT_EQ(StoredArticles(ownBase), copied);
        const QString pdf = programFolder.FilePath(QStringLiteral("computo.pdf"));
        PdfBoxUnit().FileName = pdf;
        ASSERT_TRUE(PrintBillPages(run, 1, ReportPageCount, BillAllPages, BillToPdf));
        const QString text = PdfText(pdf).simplified();
        for (const int n : PrintedArticles)
            EXPECT_TRUE(text.contains(QStringLiteral("Articolo %1 ").arg(n))) << n;
        EXPECT_TRUE(MessagesShown(QStringLiteral("error")).isEmpty());
    }
    {
        SCOPED_TRACE("the measurement book");
        MakeCurrent(false);
        UseDefaultSettings(30);
        CurrentSalNumber = 1;
        const QString pdf = programFolder.FilePath(QStringLiteral("libretto.pdf"));
        int buildSteps = -1;
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* form = qobject_cast<TForm29*>(dialog);
            ASSERT_NE(form, nullptr);
            buildSteps = CountedSaveSteps;
            DialogHook::QueueFileName(pdf);
            form->MakePdf(true);
            dialog->reject();
        });
        SaveStepsOf([] { RunAccountingReport(true, CurrentBookDocument()); });
        EXPECT_EQ(buildSteps, openingSteps);
        EXPECT_EQ(StoredArticles(ownBase), copied);
        const QString text = PdfText(pdf).simplified();
        for (const int n : PrintedArticles)
            EXPECT_TRUE(text.contains(QStringLiteral("Articolo %1 ").arg(n))) << n;
        EXPECT_TRUE(MessagesShown(QStringLiteral("error")).isEmpty());
    }
}

} // namespace
