// A new user's first hour, through the routines the windows call: from an empty program folder,
// a regional tariff of 15,000 quoted rows imported into a new list in a folder not made yet, the
// list opened, and an estimate of some of its articles written to PDF behind a shipped cover.
#include "app/programstate.h"
#include "billfiles.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "documents/documentstate.h"
#include "platform/dialoghook.h"
#include "pricelist/articleimport.h"
#include "reports/billreportoutputs.h"
#include "reports/pdfbox.h"
#include "reports/reportsettings.h"
#include "support/dialogs.h"
#include "support/bytes.h"
#include "support/generatedtariff.h"
#include "support/programfolder.h"
#include "support/tools.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class FirstHourTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        // An Italian desktop, as a new user's.
        SetDateLocale(QLocale(QLocale::Italian, QLocale::Italy));
        DialogHook::SetScripted(true);
        DialogHook::ClearMessages();
    }
    void TearDown() override
    {
        FreeBillLines();
        ClosePriceListFiles();
        SetDateLocale(QLocale::system());
        ResetProgramState();
    }
};

TEST_F(FirstHourTest, TariffImportedOpenedAndPrintedBehindAShippedCover)
{
    // What the build puts beside the program.
    for (const QString& name : DefaultCoverModels) {
        const QString target = programFolder.FilePath(name + QStringLiteral(".pcp"));
        ASSERT_TRUE(QFile::exists(target) || QFile::copy(QStringLiteral(VEMO_DATA_DIR "/") + name + QStringLiteral(".pcp"), target))
            << name.toStdString();
    }

    constexpr int RowCount = 15000;
    const QList<GeneratedTariffRow> rows = GeneratedTariffRows(RowCount);
    const QString base = DocumentsFolder() + QStringLiteral("/Regione 2026");
    ASSERT_FALSE(QDir(DocumentsFolder()).exists());
    PriceListBaseName[ActivePriceListSlot] = base;

    ImportLayout layout;
    layout.SourceFile = programFolder.WriteFile(QStringLiteral("regione.csv"), GeneratedTariffCsv(rows));
    layout.RadioGroup4 = 3;
    layout.CheckBox_csv = true;
    layout.CheckBox[27] = true;
    layout.SpinEdit[27] = 1;
    layout.RadioGroup1 = 1;
    UnitConversionTable table;
    const ImportResult imported = ImportArticles(layout, table, ActivePriceListSlot);
    EXPECT_FALSE(imported.WriteFailed);
    EXPECT_EQ(imported.Articles, RowCount);
    EXPECT_EQ(imported.Errors, 0) << ReadWholeFile(ProgramFilePath("Appunti.txt")).left(3000).toStdString();
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList{"Importazione terminata"});

    OpenPriceList(base, ActivePriceListSlot);
    ASSERT_EQ(CountNodes(ArticleIndex[ActivePriceListSlot].Head), RowCount);
    int n = 0;
    for (TArticleIndexNode* node = ArticleIndex[ActivePriceListSlot].Head; node; node = node->Next, ++n) {
        if (n % 997 != 0 && n != 99)
            continue;
        SCOPED_TRACE(n);
        CurrentArticleNode[ActivePriceListSlot] = node;
        LoadCurrentArticle(ActivePriceListSlot);
        EXPECT_EQ(CurrentArticle.ItemCode, rows[n].code);
        EXPECT_EQ(CurrentArticle.Unit, rows[n].unit);
        EXPECT_DOUBLE_EQ(CurrentArticle.Prices[0], rows[n].price);
        EXPECT_EQ(DescriptionText(CurrentArticle.FullHead).simplified(), rows[n].Description().simplified());
        EXPECT_FALSE(DescriptionText(CurrentArticle.ShortHead).contains("Rck 4 0"));
    }

    // An estimate whose own list is the one just imported.
    std::vector<BillLineSpec> lines;
    for (int i = 0; i < 40; ++i) {
        const int row = i * 373;
        lines.push_back({i + 1, row + 1, rows[row].code, 1.0 + i, rows[row].price, 0});
    }
    WriteBillFile(base, lines);
    SetCurrentBill(base + QStringLiteral(".c6d"));
    DialogHook::ClearMessages();
    ReportType = 0;
    LoadReportSettings(false);
    BillReportRun run;
    ASSERT_TRUE(BuildBillReportRun(run));
    run.Cover = true;
    const QString pdf = programFolder.FilePath(QStringLiteral("computo.pdf"));
    DialogHook::QueueFileName(pdf);
    ASSERT_TRUE(ExportBillReportPdf(run, 1, ReportPageCount, BillAllPages));
    EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join("|").toStdString();

    const QStringList pages =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).split(QChar('\f'));
    ASSERT_GE(pages.size(), 2);
    // The cover: the shipped model's title, date and page count; the estimate begins on the next page.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Computo Metrico Estimativo"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Data Odierna"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Totale numero di pagine"))) << pages[0].toStdString();
    EXPECT_FALSE(pages[0].contains(rows[0].code));
    EXPECT_TRUE(pages.join(QString()).contains(rows[373].code));
}

} // namespace
