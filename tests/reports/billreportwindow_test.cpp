#include "reports/billreportwindow.h"

#include "reports/billprintchooser.h"

#include "app/programstate.h"
#include "billfiles.h"
#include "core/globaldata.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/documentstate.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "reports/billreportbuilders.h"
#include "reports/exportwizard.h"
#include "reports/pdfbox.h"
#include "reports/reportsettings.h"
#include "support/programfolder.h"
#include "support/qtprint.h"
#include "support/tools.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

const std::vector<ArticleSpec> Articles = {
    {1, QStringLiteral("A.01"), QStringLiteral("m2"), 10, QStringLiteral("Intonaco civile su pareti interne")},
    {2, QStringLiteral("A.02"), QStringLiteral("m3"), 20, QStringLiteral("Calcestruzzo per fondazioni")},
    {3, QStringLiteral("A.03"), QStringLiteral("kg"), 2.5, QStringLiteral("Acciaio in barre per armature")},
    {4, QStringLiteral("A.04"), QStringLiteral("m"), 4, QStringLiteral("Cordolo in pietra naturale")},
};

// Five lines: 2 x 10 + 3 x 10 + 1.5 x 20 + 4 x 2.5 + 1 x 2.5 = 92.50.
const std::vector<BillLineSpec> FiveLines = {
    {1, 1, QStringLiteral("A.01"), 2, 10, 1001000},   {2, 1, QStringLiteral("A.01"), 3, 10, 1001000},
    {3, 2, QStringLiteral("A.02"), 1.5, 20, 1002000}, {4, 3, QStringLiteral("A.03"), 4, 2.5, 2001000},
    {5, 3, QStringLiteral("A.03"), 1, 2.5, 2001000},
};

QStringList Messages(const QString& kind)
{
    QStringList texts;
    for (const auto& m : DialogHook::Messages())
        if (m.kind == kind)
            texts << m.text;
    return texts;
}

QStringList PdfPages(const QString& pdf)
{
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
        .split(QChar('\f'), Qt::SkipEmptyParts);
}

int QpdfCheck(const QString& pdf)
{
    int code = -1;
    RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &code);
    return code;
}

class BillReportWindowTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        DialogHook::SetScripted(true);
        bill_ = programFolder.FilePath(QStringLiteral("Casa"));
        WriteBillPriceList(bill_, Articles);
        WriteBillFile(bill_, FiveLines);
        SetCurrentBill(bill_ + QStringLiteral(".c6d"));
        DialogHook::ClearMessages();
    }
    void TearDown() override
    {
        SetAtomicSaveFailureAfterBytes(-1);
        FreeBillLines();
        ClosePriceListFiles();
        SharedPreviewBitmap.reset();
        ResetProgramState();
    }
    // The saved configuration (defaults unless a test saved one) becomes the last-used one.
    static void UseSettings(int type, const std::function<void(TReportSettings&)>& change = {})
    {
        ReportType = type;
        LoadReportSettings(false);
        if (change)
            change(ReportSettings);
        SaveReportSettings(true);
    }
    QString bill_;
};

TEST_F(BillReportWindowTest, EveryBillDocumentRendersToAValidPdf)
{
    const QString variant = programFolder.FilePath(QStringLiteral("Variante"));
    WriteBillFile(variant, {{1, 1, QStringLiteral("A.01"), 6, 10}, {2, 4, QStringLiteral("A.04"), 2, 4}});
    VariantBillPath = variant;
    for (int type = 0; type <= 11; ++type) {
        SCOPED_TRACE(type);
        DialogHook::ClearMessages();
        UseSettings(type);
        BillReportRun run;
        ASSERT_TRUE(BuildBillReportRun(run));
        ASSERT_GE(ReportPageCount, 1);
        const QString pdf = programFolder.FilePath(QStringLiteral("doc%1.pdf").arg(type));
        PdfBoxUnit().FileName = pdf;
        ASSERT_TRUE(PrintBillPages(run, 1, ReportPageCount, BillAllPages, BillToPdf));
        EXPECT_TRUE(DialogHook::Messages().isEmpty()) << DialogHook::MessageTexts().join(QChar(10)).toStdString();
        EXPECT_EQ(QpdfCheck(pdf), 0);
        const QStringList pages = PdfPages(pdf);
        ASSERT_EQ(pages.size(), ReportPageCount);
        const QString text = pages.join('\n');
        const QString title = GetReportTitle();
        if (!title.trimmed().isEmpty())
            EXPECT_TRUE(text.contains(title.simplified())) << title.toStdString();
        if (type == 0 || type == 2 || type == 3)
            EXPECT_TRUE(text.contains(QStringLiteral("92,50"))) << text.toStdString();
        if (type == 4 || type == 5 || type == 6 || type == 7)
            EXPECT_TRUE(text.contains(QStringLiteral("Calcestruzzo per fondazioni"))) << text.toStdString();
        FreeBillLines();
    }
}

TEST_F(BillReportWindowTest, ComparisonShowsChangedAddedAndRemovedLines)
{
    // The variant changes article 1 (5 -> 6), drops article 2, keeps article 3 and adds article 4.
    const QString variant = programFolder.FilePath(QStringLiteral("Variante"));
    WriteBillFile(variant, {{1, 1, QStringLiteral("A.01"), 6, 10},
                            {2, 3, QStringLiteral("A.03"), 5, 2.5},
                            {3, 4, QStringLiteral("A.04"), 2, 4}});
    bool shown = false;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* f = qobject_cast<TForm20*>(d);
        ASSERT_TRUE(f);
        shown = true;
        EXPECT_EQ(f->LabelProgetto->text(), QStringLiteral("Casa"));
        EXPECT_TRUE(f->LabelPerizia->text().isEmpty());
        f->BitBtnStampa->click(); // no variant yet
        EXPECT_EQ(Messages("error"), QStringList{"Errore: Computi metrici non definiti"});
        DialogHook::QueueFileName(variant + QStringLiteral(".c6d"));
        f->SfogliaPerizia->click();
        EXPECT_EQ(f->LabelPerizia->text(), QStringLiteral("Variante"));
        f->BitBtnStampa->click();
    });
    ASSERT_TRUE(ChooseComparisonBills());
    EXPECT_TRUE(shown);
    EXPECT_EQ(VariantBillPath, variant);
    EXPECT_EQ(CurrentBillPath, bill_);

    UseSettings(8, [](TReportSettings& s) { s.ReportOptions[2] = false; }); // one row per article
    BillReportRun run;
    ASSERT_TRUE(BuildBillReportRun(run));
    const auto& rows = run.Engine->BillRows();
    // The price row after an article's description: project and variant quantities, their
    // differences, the two amounts and their differences.
    auto cellsOf = [&](const QString& description) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].Slav.contains(description))
                for (size_t j = i + 1; j < rows.size(); ++j)
                    if (!rows[j].Scol[5].isEmpty() || !rows[j].Scol[6].isEmpty())
                        return QStringList(rows[j].Scol.begin() + 1, rows[j].Scol.end());
        return QStringList();
    };
    auto q = [](double v) { return FormatNumber(BillQuantityCode, true, v); };
    auto a = [](double v) { return FormatNumber(BillAmountCode, true, v); };
    EXPECT_EQ(cellsOf(QStringLiteral("Intonaco")), (QStringList{q(5), q(6), "", q(1), a(50), a(60), "", a(10)}));
    EXPECT_EQ(cellsOf(QStringLiteral("Calcestruzzo")), (QStringList{q(1.5), "", q(1.5), "", a(30), "", a(30), ""}));
    EXPECT_EQ(cellsOf(QStringLiteral("Acciaio")), (QStringList{q(5), q(5), "", "", a(12.5), a(12.5), "", ""}));
    EXPECT_EQ(cellsOf(QStringLiteral("Cordolo")), (QStringList{"", q(2), "", q(2), "", a(8), "", a(8)}));
    // Project 92.50, variant 80.50; the differences are the sums of the articles' own.
    bool total = false;
    for (const RigaStCmet& r : rows)
        if (r.Slav.startsWith(QStringLiteral("Importo totale"))) {
            EXPECT_EQ(QStringList(r.Scol.begin() + 5, r.Scol.end()), (QStringList{a(92.5), a(80.5), a(30), a(18)}));
            total = true;
        }
    EXPECT_TRUE(total);

    // A cancelled comparison keeps the open bill even after browsing to another project.
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* f = qobject_cast<TForm20*>(d);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->LabelPerizia->text(), QStringLiteral("Variante"));
        DialogHook::QueueFileName(variant + QStringLiteral(".c6d"));
        f->SfogliaProgetto->click();
        EXPECT_EQ(CurrentBillPath, variant);
        f->BitBtnAnnulla->click();
    });
    EXPECT_FALSE(ChooseComparisonBills());
    EXPECT_EQ(CurrentBillPath, bill_);
}

} // namespace
