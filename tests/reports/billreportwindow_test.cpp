/*
 * Exercises the bill report path from start to finish. Each test writes a price list and bill
 * files into the program folder and loads report settings. It then either builds a report run and
 * prints it straight to PDF, or opens the preview, chooser or comparison windows with scripted
 * answers queued through DialogHook. Queued modal actions are taken in the order dialogs open, so
 * an inner action is queued before the click that opens its dialog. Results are checked through
 * the messages DialogHook records, global program state and the text of the written PDFs, read
 * back with pdftotext and qpdf.
 */
#include "documents/currentdocuments.h"
#include "reports/billreportwindow.h"

#include "reports/billprintchooser.h"

#include "app/programstate.h"
#include "attachments/covermodel.h"
#include "attachments/datakeys.h"
#include "billfiles.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/useraccess.h"
#include "documents/billsummary.h"
#include "documents/bookeditorwindow.h"
#include "documents/comparisonsumswindow.h"
#include "documents/documentstate.h"
#include "documents/measurementlines.h"
#include "documents/worksdata.h"
#include "documents/worksdatawindow.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "reports/billreportbuilders.h"
#include "reports/exportwizard.h"
#include "reports/pdfbox.h"
#include "reports/previewwindow.h"
#include "reports/reportdialogs.h"
#include "reports/reportsettings.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/programfolder.h"
#include "support/qtprint.h"
#include "support/tools.h"

#include "platform/radiogroup.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Four articles given as number, code, unit, price and description; bill lines refer to them by
// number and code, and the descriptions are the strings the tests later look for in rendered
// pages.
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

// Returns the text of each page of a PDF. pdftotext in layout mode writes to standard output and
// ends every page with a form feed, so splitting on it gives one entry per page, and
// SkipEmptyParts drops the empty piece after the last feed.
QStringList PdfPages(const QString& pdf)
{
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
        .split(QChar('\f'), Qt::SkipEmptyParts);
}

// Runs qpdf --check on the file and returns its exit code; every caller expects 0.
int QpdfCheck(const QString& pdf)
{
    // Starts at -1 so that, if RunTool leaves it unset, the result still differs from the 0 the
    // tests require.
    int code = -1;
    RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &code);
    return code;
}

// Gives each test a bill named Casa in the program folder, with the four articles and the five
// lines, set as the current bill.
class BillReportWindowTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        // Clears whatever an earlier test left in the program state before any file is written.
        ResetProgramState();
        // Scripted mode makes modal windows, file choices and answers come from the queues the
        // tests fill.
        DialogHook::SetScripted(true);
        bill_ = programFolder.FilePath(QStringLiteral("Casa"));
        WriteBillPriceList(bill_, Articles);
        WriteBillFile(bill_, FiveLines);
        // The bill is made current through its .c6d file, while bill_ keeps the path without
        // extension, which is the form later checks compare CurrentBillPath against.
        SetCurrentBill(bill_ + QStringLiteral(".c6d"));
        // Drops messages produced during setup, so checks on MessagesShown see only the test's
        // own.
        DialogHook::ClearMessages();
    }
    void TearDown() override
    {
        // -1 is the value the preview test uses to stop the injected save failure; resetting it
        // here keeps an assertion that fails mid-test from carrying that failure into the next
        // test.
        SetAtomicSaveFailureAfterBytes(-1);
        FreeBillLines();
        ClosePriceListFiles();
        // The cover preview leaves a shared bitmap behind; releasing it keeps one test's cover out
        // of the next.
        SharedPreviewBitmap.reset();
        // One test switches to Italian dates, so the system locale and its date order are restored
        // here.
        SetDateLocale(QLocale::system());
        DetectDateOrder();
        ResetProgramState();
    }
    // The saved configuration (defaults unless a test saved one) becomes the last-used one.
    static void UseSettings(int type, const std::function<void(TReportSettings&)>& change = {})
    {
        // ReportType is set before the load and the save, which take no type argument, so the
        // global picks the configuration they act on.
        ReportType = type;
        LoadReportSettings(false);
        // With no change the loaded configuration is saved as it is, which is how tests fix the
        // defaults as the last-used one.
        if (change)
            change(ReportSettings);
        SaveReportSettings(true);
    }
    // Path of the fixture's bill without its .c6d extension.
    QString bill_;
};

// Builds and prints to PDF each of the twelve report types the chooser offers, checking that no
// message appears, that qpdf accepts the file and that pdftotext counts ReportPageCount pages.
TEST_F(BillReportWindowTest, EveryBillDocumentRendersToAValidPdf)
{
    const QString variant = programFolder.FilePath(QStringLiteral("Variante"));
    WriteBillFile(variant, {{1, 1, QStringLiteral("A.01"), 6, 10}, {2, 4, QStringLiteral("A.04"), 2, 4}});
    // The variant gives type 8, the comparison, a second bill to compare against.
    VariantBillPath = variant;
    for (int type = 0; type <= 11; ++type) {
        SCOPED_TRACE(type);
        // Cleared for each type so the emptiness check below reports only this type's messages.
        DialogHook::ClearMessages();
        UseSettings(type);
        BillReportRun run;
        ASSERT_TRUE(BuildBillReportRun(run));
        ASSERT_GE(ReportPageCount, 1);
        const QString pdf = programFolder.FilePath(QStringLiteral("doc%1.pdf").arg(type));
        // The file name is set per type, so each type's output lands in its own file.
        PdfBoxUnit().FileName = pdf;
        ASSERT_TRUE(PrintBillPages(run, 1, ReportPageCount, BillAllPages, BillToPdf));
        EXPECT_TRUE(DialogHook::Messages().isEmpty()) << DialogHook::MessageTexts().join(QChar(10)).toStdString();
        EXPECT_EQ(QpdfCheck(pdf), 0);
        const QStringList pages = PdfPages(pdf);
        ASSERT_EQ(pages.size(), ReportPageCount);
        const QString text = pages.join('\n');
        const QString title = GetReportTitle();
        // Blank titles are skipped; the others are matched with their spacing simplified.
        if (!title.trimmed().isEmpty()) {
            EXPECT_TRUE(text.contains(title.simplified())) << title.toStdString();
        }
        // These types print the bill's total, 92.50, written with a comma as decimal separator.
        if (type == 0 || type == 2 || type == 3) {
            EXPECT_TRUE(text.contains(QStringLiteral("92,50"))) << text.toStdString();
        }
        // Types 4 to 7 are checked for an article description rather than for the total.
        if (type == 4 || type == 5 || type == 6 || type == 7) {
            EXPECT_TRUE(text.contains(QStringLiteral("Calcestruzzo per fondazioni"))) << text.toStdString();
        }
        // Frees the lines this build loaded before the next type builds its own.
        FreeBillLines();
    }
}

TEST_F(BillReportWindowTest, ComparisonShowsChangedAddedAndRemovedLines)
{
    // The variant changes article 1 (5 -> 6), drops article 2, keeps article 3 and adds article 4.
    const QString variant = programFolder.FilePath(QStringLiteral("Variante"));
    // Against the project (article 1: 2 + 3 = 5, article 2: 1.5, article 3: 4 + 1 = 5) the variant
    // holds 6, nothing, 5 and a new 2 of article 4.
    WriteBillFile(variant, {{1, 1, QStringLiteral("A.01"), 6, 10},
                            {2, 3, QStringLiteral("A.03"), 5, 2.5},
                            {3, 4, QStringLiteral("A.04"), 2, 4}});
    bool shown = false;
    DialogHook::QueueModalAction([&](QDialog* d) {
        // TForm20 opens with the open bill as project and no variant chosen.
        auto* f = qobject_cast<TForm20*>(d);
        ASSERT_TRUE(f);
        shown = true;
        EXPECT_EQ(f->LabelProgetto->text(), QStringLiteral("Casa"));
        EXPECT_TRUE(f->LabelPerizia->text().isEmpty());
        f->BitBtnStampa->click(); // no variant yet
        EXPECT_EQ(MessagesShown("error"), QStringList{"Errore: Computi metrici non definiti"});
        // The file answer is queued before the browse click that asks for it.
        DialogHook::QueueFileName(variant + QStringLiteral(".c6d"));
        f->SfogliaPerizia->click();
        EXPECT_EQ(f->LabelPerizia->text(), QStringLiteral("Variante"));
        f->BitBtnStampa->click();
    });
    // ChooseComparisonBills takes the path by reference; when the project is not changed it comes
    // back as bill_.
    QString billPath = bill_;
    ASSERT_TRUE(ChooseComparisonBills(billPath));
    EXPECT_EQ(billPath, bill_);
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
        // Finds the first row whose text holds the description, then the first later row with a
        // value in column 5 or 6, the two amounts, and returns its columns from 1 on. A
        // description found in no row gives an empty list.
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].Slav.contains(description))
                for (size_t j = i + 1; j < rows.size(); ++j)
                    if (!rows[j].Scol[5].isEmpty() || !rows[j].Scol[6].isEmpty())
                        return QStringList(rows[j].Scol.begin() + 1, rows[j].Scol.end());
        return QStringList();
    };
    auto q = [](double v) { return FormatNumber(BillQuantityCode, true, v); };
    auto a = [](double v) { return FormatNumber(BillAmountCode, true, v); };
    // Article 1: project 5 x 10 = 50, variant 6 x 10 = 60; the rise of 1 and of 10 fills the
    // second pair of difference columns, and the first pair stays empty.
    EXPECT_EQ(cellsOf(QStringLiteral("Intonaco")), (QStringList{q(5), q(6), "", q(1), a(50), a(60), "", a(10)}));
    // Article 2 is in the project only: 1.5 x 20 = 30, shown in the first pair of difference
    // columns.
    EXPECT_EQ(cellsOf(QStringLiteral("Calcestruzzo")), (QStringList{q(1.5), "", q(1.5), "", a(30), "", a(30), ""}));
    // Article 3: 5 x 2.5 = 12.5 in both bills, so neither difference is shown.
    EXPECT_EQ(cellsOf(QStringLiteral("Acciaio")), (QStringList{q(5), q(5), "", "", a(12.5), a(12.5), "", ""}));
    // Article 4 is in the variant only: 2 x 4 = 8, shown in the second pair of difference columns.
    EXPECT_EQ(cellsOf(QStringLiteral("Cordolo")), (QStringList{"", q(2), "", q(2), "", a(8), "", a(8)}));
    // Project 92.50, variant 80.50; the differences are the sums of the articles' own.
    bool total = false;
    for (const RigaStCmet& r : rows)
        if (r.Slav.startsWith(QStringLiteral("Importo totale"))) {
            // From column 5: 92.50 for the project, 80.50 = 60 + 12.5 + 8 for the variant, 30 from
            // article 2 and 18 = 10 + 8 from articles 1 and 4.
            EXPECT_EQ(QStringList(r.Scol.begin() + 5, r.Scol.end()), (QStringList{a(92.5), a(80.5), a(30), a(18)}));
            total = true;
        }
    // Without this flag a report with no total row would pass the loop unchecked.
    EXPECT_TRUE(total);

    // A cancelled comparison keeps the open bill even after browsing to another project.
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* f = qobject_cast<TForm20*>(d);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->LabelPerizia->text(), QStringLiteral("Variante"));
        DialogHook::QueueFileName(variant + QStringLiteral(".c6d"));
        f->SfogliaProgetto->click();
        EXPECT_EQ(f->LabelProgetto->text(), QStringLiteral("Variante"));
        EXPECT_EQ(CurrentBillPath, bill_); // the project is taken only by "Stampa"
        f->BitBtnAnnulla->click();
    });
    // Cancelling returns false and leaves both the path passed in and CurrentBillPath on the open
    // bill.
    EXPECT_FALSE(ChooseComparisonBills(billPath));
    EXPECT_EQ(billPath, bill_);
    EXPECT_EQ(CurrentBillPath, bill_);
}

// A comparison confirmed on another project makes it the open bill, and the chooser's settings
// dialog then prints that project against the variant.
TEST_F(BillReportWindowTest, AComparisonOnAnotherProjectPrintsThatProject)
{
    const QString project = programFolder.FilePath(QStringLiteral("Scuola"));
    WriteBillFile(project, {{1, 1, QStringLiteral("A.01"), 4, 10}});
    const QString variant = programFolder.FilePath(QStringLiteral("Variante"));
    WriteBillFile(variant, {{1, 1, QStringLiteral("A.01"), 6, 10}});
    // The settings dialog shows today's date, which it checks in the program's date format.
    SetDateLocale(QLocale(QLocale::Italian, QLocale::Italy));
    DetectDateOrder();
    QString settingsTitle;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* chooser = qobject_cast<TForm17*>(d);
        ASSERT_TRUE(chooser);
        // Index 8 is the comparison, whose data button first opens the comparison dialog.
        chooser->RadioGroup1->SetItemIndex(8);
        // Both inner actions are queued before the data click: the comparison dialog opens first,
        // then the settings dialog, whose title is captured before it is rejected.
        DialogHook::QueueModalAction([&](QDialog* c) {
            auto* f = qobject_cast<TForm20*>(c);
            ASSERT_TRUE(f);
            DialogHook::QueueFileName(project + QStringLiteral(".c6d"));
            f->SfogliaProgetto->click();
            DialogHook::QueueFileName(variant + QStringLiteral(".c6d"));
            f->SfogliaPerizia->click();
            f->BitBtnStampa->click();
        });
        DialogHook::QueueModalAction([&](QDialog* settings) {
            settingsTitle = settings->windowTitle();
            settings->reject();
        });
        chooser->BitBtnDati->click();
        chooser->BitBtnChiudi->click();
    });
    ShowBillPrintChooser(bill_);
    EXPECT_EQ(CurrentBillPath, project);
    // The title names the project by its display path and the variant by its plain path.
    EXPECT_EQ(settingsTitle, QStringLiteral("Dati Stampa Quadro comparativo - ") + DisplayPath(project) +
                                 QStringLiteral(" - ") + variant);
}

// The sums at disposal of a project browsed to and then given up are written to that project's
// summary file; the open bill keeps its own path, lines and summary.
TEST_F(BillReportWindowTest, SumsOfABrowsedProjectLeaveTheOpenBillsSummaryAlone)
{
    const QString other = programFolder.FilePath(QStringLiteral("Scuola"));
    WriteBillFile(other, {{1, 1, QStringLiteral("A.01"), 4, 10}});
    // Loading the bill first puts in memory the lines and summary that must come out untouched.
    ASSERT_TRUE(LoadBill(false));
    const double openBillPercent = BillSummary.ProjectPercent;
    int lines = 0;
    for (const MeasurementLine* line = BillLines.Head; line; line = line->Next)
        ++lines;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* f = qobject_cast<TForm20*>(d);
        ASSERT_TRUE(f);
        DialogHook::QueueFileName(other + QStringLiteral(".c6d"));
        f->SfogliaProgetto->click();
        // The comma in 7,5 is the decimal separator; the summary file below must read back 7.5.
        DialogHook::QueueModalAction([](QDialog* sums) {
            ASSERT_TRUE(qobject_cast<TForm21*>(sums));
            qobject_cast<TForm21*>(sums)->Edit1->setText(QStringLiteral("7,5"));
            qobject_cast<TForm21*>(sums)->BitBtn1n->click();
        });
        // The sums are entered while Scuola is the browsed project, then the comparison is
        // cancelled.
        f->BitBtnSomme->click();
        f->BitBtnAnnulla->click();
    });
    QString billPath = bill_;
    EXPECT_FALSE(ChooseComparisonBills(billPath));
    EXPECT_EQ(billPath, bill_);
    TBillSummary written;
    // The sums went to Scuola's summary file even though the comparison was cancelled.
    ASSERT_TRUE(ReadBillSummary(other, written));
    EXPECT_DOUBLE_EQ(written.ProjectPercent, 7.5);
    EXPECT_EQ(CurrentBillPath, bill_);
    // The open bill's percent and line count are compared with the values taken before the dialog.
    EXPECT_DOUBLE_EQ(BillSummary.ProjectPercent, openBillPercent);
    int after = 0;
    for (const MeasurementLine* line = BillLines.Head; line; line = line->Next)
        ++after;
    EXPECT_EQ(after, lines);
}

// 90 lines of the four articles: several pages with carry rows.
std::vector<BillLineSpec> LongBill()
{
    std::vector<BillLineSpec> lines;
    for (int i = 1; i <= 90; ++i) {
        // (i - 1) / 23 runs from 0 to 3, giving blocks of lines per article: 1-23 use the first,
        // 24-46 the second, 47-69 the third and 70-90 the fourth.
        const ArticleSpec& a = Articles[size_t((i - 1) / 23)];
        // i % 5 + 1 gives quantities 2, 3, 4, 5, 1 for i = 1 to 5 and repeats, so no line is zero.
        lines.push_back({i, a.number, a.code, double(i % 5 + 1), a.price});
    }
    return lines;
}

TEST_F(BillReportWindowTest, PreviewPagesZoomsAndWritesThePdfOfAllPagesWithTheCover)
{
    WriteBillFile(bill_, LongBill());
    // The cover text is unique, so its page can be picked out in the PDFs.
    WriteCoverModel(programFolder.Path(), QStringLiteral("COPERTINA DI PROVA"));
    UseSettings(0, [](TReportSettings& s) {
        s.ReportOptions[2] = true; // carry rows
        s.ReportOptions[9] = true; // prices and amounts
        s.FirstPageNumber = 5;
        s.PageNumberPosition = 2;
    });
    // A known content lets the failed overwrite below be checked byte for byte.
    const QString older = programFolder.WriteFile(QStringLiteral("vecchio.pdf"), "older content");
    bool shown = false;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* f = qobject_cast<TForm16*>(d);
        ASSERT_TRUE(f);
        shown = true;
        // Read inside the action, once the preview has built the report.
        const int pages = ReportPageCount;
        ASSERT_GE(pages, 3);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Anteprima di Stampa - ") + DisplayPath(bill_));
        // Paging: the navigator runs from the cover (0) to the last page; page 1 first.
        EXPECT_EQ(f->ScrollBar1->minimum(), 0);
        // The cover takes position 0, so the highest position equals the page count.
        EXPECT_EQ(f->ScrollBar1->maximum(), pages);
        EXPECT_EQ(f->PageShown(), 1);
        // Position/count, then the printed number in brackets: with FirstPageNumber 5, page 1
        // prints as 5 and page 2 as 6.
        EXPECT_EQ(f->LabelPagine->text(), QStringLiteral("1/%1 (5)").arg(pages));
        EXPECT_TRUE(f->CheckCopertina->isChecked());
        const QSize normal = f->ShownImage().size();
        f->ScrollBar1->setValue(2);
        EXPECT_EQ(f->LabelPagine->text(), QStringLiteral("2/%1 (6)").arg(pages));

        // Zoom: a smaller zoom gives a larger image of the same page.
        EXPECT_FALSE(f->ToolNormale->isEnabled());
        // One zoom-in step shows a width of normal / 0.9; ten more steps stop at 0.25, four times
        // the normal width, where the zoom-in tool is disabled.
        f->ToolIngrandisce->trigger();
        EXPECT_NEAR(f->ShownImage().width(), normal.width() / 0.9, 2);
        EXPECT_EQ(f->PageShown(), 2);
        EXPECT_TRUE(f->ToolNormale->isEnabled());
        for (int i = 0; i < 10; ++i)
            f->MenuIngrandisci->trigger();
        EXPECT_FALSE(f->ToolIngrandisce->isEnabled());
        EXPECT_NEAR(f->ShownImage().width(), normal.width() / 0.25, 4);
        f->ToolNormale->trigger();
        EXPECT_EQ(f->ShownImage().size(), normal);

        // The clipboard receives the page shown.
        f->ToolAppunti->trigger();
        EXPECT_EQ(QApplication::clipboard()->image().size(), f->ShownImage().size());

        // The cover preview window shows the document's cover, "Modifica Modulo" allowed.
        bool coverShown = false;
        DialogHook::QueueModalAction([&](QDialog* c) {
            auto* cover = qobject_cast<TFormAntpSt*>(c);
            ASSERT_TRUE(cover);
            coverShown = true;
            EXPECT_TRUE(cover->ModificaModulo->isVisible() || cover->ModificaModulo->isEnabled());
            c->reject();
        });
        f->ToolVediCopertina->trigger();
        EXPECT_TRUE(coverShown);
        // The cover preview sets the shared preview bitmap; TearDown releases it.
        ASSERT_TRUE(SharedPreviewBitmap);

        // The cover is page 0; printing "the current page" there is a range error.
        f->ScrollBar1->setValue(0);
        EXPECT_EQ(f->ShownImage().size(), normal);
        f->ToolStampaPagina->trigger();
        EXPECT_EQ(MessagesShown("error"), QStringList{"Errore: Intervallo pagine in stampa errato"});

        // PDF of all pages: the cover first, then every page; the notice after the written file.
        DialogHook::ClearMessages();
        const QString all = programFolder.FilePath(QStringLiteral("tutto.pdf"));
        DialogHook::QueueFileName(all);
        f->ToolPdfTutto->trigger();
        EXPECT_EQ(MessagesShown("notice"), QStringList{"File " + all + " creato"});
        EXPECT_EQ(PdfOutputFile, all);
        EXPECT_EQ(QpdfCheck(all), 0);
        const QStringList texts = PdfPages(all);
        // The cover counts as an extra page, giving pages + 1 entries with the cover first and
        // page 1 printed as "Pag. 5".
        ASSERT_EQ(texts.size(), pages + 1);
        EXPECT_TRUE(texts[0].contains(QStringLiteral("COPERTINA DI PROVA")));
        EXPECT_TRUE(texts[0].contains(GetReportTitle()));
        EXPECT_TRUE(texts[1].contains(QStringLiteral("Intonaco civile")));
        EXPECT_TRUE(texts[1].contains(QStringLiteral("Pag. 5")));
        // The last page carries the total.
        EXPECT_TRUE(texts[pages].contains(QStringLiteral("Totale euro"))) << texts[pages].toStdString();

        // PDF of the page shown: that page alone, never the cover.
        f->ScrollBar1->setValue(2);
        const QString one = programFolder.FilePath(QStringLiteral("pagina"));
        DialogHook::QueueFileName(one);
        // The name is given without extension; the written file has .pdf added, as the read below
        // expects.
        f->ToolPdfPagina->trigger();
        const QStringList single = PdfPages(one + QStringLiteral(".pdf"));
        ASSERT_EQ(single.size(), 1);
        EXPECT_TRUE(single[0].contains(QStringLiteral("Pag. 6")));
        EXPECT_FALSE(single[0].contains(QStringLiteral("COPERTINA")));

        // A job that fails leaves the older file as it was and no notice; a cancelled dialog
        // writes nothing.
        DialogHook::ClearMessages();
        // Saving fails after 100 bytes. Since the file exists, the overwrite question comes first
        // and is answered yes.
        SetAtomicSaveFailureAfterBytes(100);
        DialogHook::QueueFileName(older);
        DialogHook::QueueAnswer(AnswerYes);
        f->ToolPdfTutto->trigger();
        SetAtomicSaveFailureAfterBytes(-1);
        // The file there is asked about once, by its name.
        EXPECT_EQ(MessagesShown("question"), QStringList{"Confermi riscrittura " + older});
        EXPECT_EQ(MessagesShown("error"), QStringList{"Errore: durante la stampa"});
        EXPECT_TRUE(MessagesShown("notice").isEmpty());
        QFile file(older);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The failed write left the older content as it was.
        EXPECT_EQ(file.readAll(), QByteArray("older content"));
        DialogHook::ClearMessages();
        DialogHook::QueueFileName(QString());
        f->ToolPdfTutto->trigger();
        EXPECT_TRUE(DialogHook::MessageTexts().filter(QStringLiteral("creato")).isEmpty());

        // The page image in one bit per pixel.
        const QString image = programFolder.FilePath(QStringLiteral("pagina2"));
        DialogHook::QueueFileName(image);
        // The image is written with .bmp added to the given name.
        f->MenuSalvaMono->trigger();
        QFile bmp(image + QStringLiteral(".bmp"));
        ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
        const QByteArray header = bmp.read(30);
        EXPECT_EQ(header.left(2), QByteArray("BM"));
        // Byte 28 of a BMP header is the low byte of the bits-per-pixel field; 1 means one bit per
        // pixel.
        EXPECT_EQ(int(header[28]), 1);

        // The export: every print row in print order, carry rows in their places.
        f->ToolEsporta->trigger();
        // Row 0 of the export grid holds the headings: column 0 is the number and the last column
        // the amount.
        const GridData& grid = ExportWizardForm().Data;
        int description = -1;
        for (int c = 0; c < grid.ColCount(); ++c)
            if (grid.Cells(c, 0) == QStringLiteral("L  A  V  O  R  I"))
                description = c;
        // The description column is found by its heading and must not be the number column.
        ASSERT_GE(description, 1);
        EXPECT_EQ(grid.Cells(0, 0), QStringLiteral("N."));
        EXPECT_EQ(grid.Cells(grid.ColCount() - 1, 0), QStringLiteral("Importo"));
        QStringList carry;
        for (int r = 1; r < grid.RowCount(); ++r)
            if (grid.Cells(description, r).startsWith(QStringLiteral("a Riportare")) ||
                grid.Cells(description, r).startsWith(QStringLiteral("Riporto")))
                carry << grid.Cells(description, r).left(7);
        // Each page break adds an "a Riportare" row followed by a "Riporto" row, so n pages give 2
        // x (n - 1); left(7) cuts both to seven characters for the comparison.
        EXPECT_EQ(carry.size(), 2 * (pages - 1));
        EXPECT_EQ(carry.mid(0, 2), (QStringList{"a Ripor", "Riporto"}));

        // Unchecking the cover before leaving is kept in BillCoverChecked.
        f->CheckCopertina->setChecked(false);
        f->ToolEsci->trigger();
    });
    RunBillReport(true, CurrentBillDocument());
    EXPECT_TRUE(shown);
    EXPECT_FALSE(BillCoverChecked);
    // Closing the preview frees the bill lines.
    EXPECT_EQ(BillLines.Head, nullptr);
}

// A PDF, a page image or a print to a file named like an output but leading to the bill through a link
// is refused: the bill is never written over, and nothing is asked.
TEST_F(BillReportWindowTest, AnOutputNameThatLeadsToTheBillIsRefused)
{
    UseSettings(0);
    const QByteArray bill = ReadWholeFile(bill_ + QStringLiteral(".c6d"));
    // Links named like outputs lead to the bill file.
    ASSERT_TRUE(QFile::link(bill_ + QStringLiteral(".c6d"), programFolder.FilePath(QStringLiteral("stampa.pdf"))));
    ASSERT_TRUE(QFile::link(bill_ + QStringLiteral(".c6d"), programFolder.FilePath(QStringLiteral("pagina.bmp"))));
    bool shown = false;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* f = qobject_cast<TForm16*>(d);
        ASSERT_TRUE(f);
        shown = true;
        DialogHook::QueueFileName(programFolder.FilePath(QStringLiteral("stampa.pdf")));
        // The tool is pressed through its toolbar button rather than triggered.
        QWidget* pdf = f->ToolBar1->widgetForAction(f->ToolPdfTutto);
        ASSERT_TRUE(pdf);
        PressAt(pdf, pdf->rect().center());
        DialogHook::QueueFileName(programFolder.FilePath(QStringLiteral("pagina.bmp")));
        f->MenuSalvaMono->trigger();
        // The print dialog's print to a file as well.
        QueuePrintToPdf(programFolder.FilePath(QStringLiteral("stampa.pdf")));
        QWidget* print = f->ToolBar1->widgetForAction(f->ToolStampaTutto);
        ASSERT_TRUE(print);
        PressAt(print, print->rect().center());
        const QStringList errors = MessagesShown("error");
        // One error for each attempt: the full PDF, the page image and the print to a file.
        ASSERT_EQ(errors.size(), 3);
        for (const QString& error : errors)
            EXPECT_TRUE(error.contains(" porta a " + bill_ + ".c6d, un file del programma (un computo metrico)"))
                << error.toStdString();
        EXPECT_TRUE(MessagesShown("question").isEmpty());
        EXPECT_TRUE(MessagesShown("notice").isEmpty());
        f->ToolEsci->trigger();
    });
    RunBillReport(true, CurrentBillDocument());
    // The report printer is shared, so its output name is cleared before the bill is read back and
    // before later tests.
    reportdialogs::ReportPrinter().setOutputFileName(QString());
    EXPECT_TRUE(shown);
    // The bill's bytes are unchanged.
    EXPECT_EQ(ReadWholeFile(bill_ + QStringLiteral(".c6d")), bill);
}

TEST_F(BillReportWindowTest, WithoutDocumentCoversTheNavigatorStartsAtPageOne)
{
    ShowDocumentCovers = false;
    UseSettings(0);
    bool shown = false;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* f = qobject_cast<TForm16*>(d);
        ASSERT_TRUE(f);
        shown = true;
        // Without covers there is no position 0, so the navigator starts at page 1 and the cover
        // controls are hidden.
        EXPECT_EQ(f->ScrollBar1->minimum(), 1);
        EXPECT_FALSE(f->CheckCopertina->isVisibleTo(f));
        EXPECT_FALSE(f->ToolVediCopertina->isVisible());
        // The five-line bill fits on one page.
        EXPECT_EQ(f->LabelPagine->text(), QStringLiteral("1/1"));
        f->reject();
    });
    RunBillReport(true, CurrentBillDocument());
    EXPECT_TRUE(shown);

    // No open bill: no window.
    CurrentBillPath.clear();
    RunBillReport(true, CurrentBillDocument());
    // With no current bill no message appears and no action was queued for any window.
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
}

TEST_F(BillReportWindowTest, PrintingAllPagesPrintsTheCoverAndPagesOneToTheLast)
{
    WriteBillFile(bill_, LongBill());
    WriteCoverModel(programFolder.Path(), QStringLiteral("COPERTINA DI PROVA"));
    UseSettings(0, [](TReportSettings& s) { s.ReportOptions[2] = true; });
    QPrinter& printer = reportdialogs::ReportPrinter();
    const QString out = programFolder.FilePath(QStringLiteral("stampa.pdf"));
    // Checks that the dialog offers all pages up to ReportPageCount, then points the shared
    // printer at a PDF file both before and after accepting, so the target stays set whichever
    // side of accept the printer settings are read.
    auto acceptAll = [&](QDialog* d) {
        auto* dialog = qobject_cast<QPrintDialog*>(d);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->printRange(), QAbstractPrintDialog::AllPages);
        EXPECT_EQ(dialog->maxPage(), ReportPageCount);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        dialog->accept();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
    };
    // "Stampa tutto" from page 2 of the preview, then the print at once of RunBillReport.
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* f = qobject_cast<TForm16*>(d);
        ASSERT_TRUE(f);
        // From page 2, "the current page" prints page 2 alone.
        f->ScrollBar1->setValue(2);
        DialogHook::QueueModalAction([&](QDialog* p) {
            auto* dialog = qobject_cast<QPrintDialog*>(p);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->printRange(), QAbstractPrintDialog::PageRange);
            EXPECT_EQ(dialog->fromPage(), 2);
            EXPECT_EQ(dialog->toPage(), 2);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            dialog->accept();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
        });
        f->ToolStampaPagina->trigger();
        const QStringList page = PdfPages(out);
        EXPECT_EQ(page.size(), 1);
        // The single page printed is not the cover.
        EXPECT_FALSE(page.join(QString()).contains(QStringLiteral("COPERTINA")));
        QFile::remove(out);
        DialogHook::QueueModalAction(acceptAll);
        f->ToolStampaTutto->trigger();
        f->reject();
    });
    RunBillReport(true, CurrentBillDocument());
    const int pages = ReportPageCount;
    ASSERT_GE(pages, 3);
    // Print all gives the cover plus every page, pages + 1 in the PDF, cover first.
    ASSERT_EQ(PdfPages(out).size(), pages + 1);
    EXPECT_TRUE(PdfPages(out)[0].contains(QStringLiteral("COPERTINA DI PROVA")));
    QFile::remove(out);
    DialogHook::QueueModalAction(acceptAll);
    // With false the report prints at once with no preview; only the print dialog is scripted.
    RunBillReport(false, CurrentBillDocument());
    EXPECT_EQ(PdfPages(out).size(), pages + 1);

    // "Stampa la sola copertina": the print dialog, then one page.
    QFile::remove(out);
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* f = qobject_cast<TForm16*>(d);
        ASSERT_TRUE(f);
        DialogHook::QueueModalAction([&](QDialog* p) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            p->accept();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
        });
        // Prints the cover alone after the print dialog is accepted.
        f->ToolStampaCopertina->trigger();
        f->reject();
    });
    RunBillReport(true, CurrentBillDocument());
    const QStringList cover = PdfPages(out);
    ASSERT_EQ(cover.size(), 1);
    EXPECT_TRUE(cover[0].contains(QStringLiteral("COPERTINA DI PROVA")));
    EXPECT_TRUE(DialogHook::MessageTexts().filter(QStringLiteral("Errore")).isEmpty());
}

TEST_F(BillReportWindowTest, ChooserRunsTheChosenDocumentAndRemembersTheChoiceWhileTheProgramRuns)
{
    int previewType = -1;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* f = qobject_cast<TForm17*>(d);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Stampa - ") + DisplayPath(bill_));
        // The first opening of a program run starts on the first item.
        EXPECT_EQ(f->RadioGroup1->ItemIndex(), 0);
        ASSERT_EQ(f->RadioGroup1->Count(), 12);
        EXPECT_EQ(f->RadioGroup1->Items()[8], QStringLiteral("Quadro comparativo"));
        // "Stima lavori" previewed at once with its saved configuration.
        f->RadioGroup1->SetItemIndex(3);
        DialogHook::QueueModalAction([&](QDialog* preview) {
            auto* p = qobject_cast<TForm16*>(preview);
            ASSERT_TRUE(p);
            // Captured while the preview is open, to show the preview ran type 3.
            previewType = ReportType;
            p->reject();
        });
        f->BitBtnAnteprima->click();
        // The settings dialog of the estimate; the chooser stays open.
        f->RadioGroup1->SetItemIndex(1);
        // No action is queued for this settings dialog or the two below; ModalWindowsShown lists
        // them afterwards.
        f->BitBtnDati->click();
        // The lists and the summaries have their own settings dialogs.
        f->RadioGroup1->SetItemIndex(6);
        f->BitBtnDati->click();
        f->RadioGroup1->SetItemIndex(10);
        f->BitBtnDati->click();
        // The comparison cancelled: no settings dialog.
        f->RadioGroup1->SetItemIndex(8);
        // The rejected comparison dialog is the only window for index 8, so no settings dialog
        // follows.
        DialogHook::QueueModalAction([](QDialog* c) {
            ASSERT_TRUE(qobject_cast<TForm20*>(c));
            c->reject();
        });
        f->BitBtnDati->click();
        // "Stima lavori" again, printed at once: the print dialog.
        f->RadioGroup1->SetItemIndex(3);
        bool printDialog = false;
        DialogHook::QueueModalAction([&](QDialog* p) {
            printDialog = qobject_cast<QPrintDialog*>(p) != nullptr;
            p->reject();
        });
        // Printing at once goes through the print dialog, which is rejected.
        f->BitBtnStampa->click();
        EXPECT_TRUE(printDialog);
        f->BitBtnChiudi->click();
    });
    ShowBillPrintChooser(bill_);
    EXPECT_EQ(previewType, 3);
    // The windows left without a scripted answer: the settings dialogs of "&Dati di St.".
    EXPECT_EQ(ModalWindowsShown(), (QStringList{"TFormDtStCmet", "TFormDtStLcat", "TFormDtStRiep"}));
    // The last item run stays as ReportType after the chooser closes.
    EXPECT_EQ(ReportType, 3);

    // The next opening starts on the item chosen last; a new program run on the first.
    DialogHook::QueueModalAction([](QDialog* d) {
        EXPECT_EQ(qobject_cast<TForm17*>(d)->RadioGroup1->ItemIndex(), 3);
        d->reject();
    });
    // The second opening starts on the 3 chosen last; ResetBillPrintChooserState then plays the
    // part of a new program run, and the third opening is back at 0.
    ShowBillPrintChooser(bill_);
    ResetBillPrintChooserState();
    DialogHook::QueueModalAction([](QDialog* d) {
        EXPECT_EQ(qobject_cast<TForm17*>(d)->RadioGroup1->ItemIndex(), 0);
        d->reject();
    });
    ShowBillPrintChooser(bill_);
}

TEST_F(BillReportWindowTest, ChangingTheCoverModelFromThePreviewNeedsTheAttachmentsRight)
{
    WriteCoverModel(programFolder.Path(), QStringLiteral("COPERTINA DI PROVA"));
    UseSettings(0);
    // Access control is on and the current user is the one in slot 1.
    UserAccounts.AccessControlOn = true;
    UserAccounts.Slots[1].UserName = QStringLiteral("MARIO");
    CurrentUserName = QStringLiteral("MARIO");
    // The two rights strings differ only at index 3, the character this test reads: 'B' refuses,
    // 'L' allows.
    for (const char* rights : {"LLLBLL", "LLLLLL"}) {
        SCOPED_TRACE(rights);
        UserAccounts.Slots[1].Rights = QString::fromLatin1(rights);
        DialogHook::ClearMessages();
        DialogHook::QueueModalAction([](QDialog* d) {
            auto* f = qobject_cast<TForm16*>(d);
            ASSERT_TRUE(f);
            DialogHook::QueueModalAction([](QDialog* c) {
                auto* cover = qobject_cast<TFormAntpSt*>(c);
                ASSERT_TRUE(cover);
                cover->ModificaModulo->trigger();
            });
            f->ToolVediCopertina->trigger();
            f->reject();
        });
        RunBillReport(true, CurrentBillDocument());
        const bool allowed = rights[3] == 'L';
        // Refused gives one notice and no model window; allowed gives no notice and the
        // TFormModPdP window.
        EXPECT_EQ(MessagesShown("notice").size(), allowed ? 0 : 1);
        EXPECT_EQ(ModalWindowsShown().contains(QStringLiteral("TFormModPdP")), allowed)
            << ModalWindowsShown().join(' ').toStdString();
    }
}

// A bill's cover prints its job as the job's works data file holds it, as the data keys do, whatever
// the works data window last left in memory: "Dati" of book Ponte, then another book chosen
// ("Seleziona") or a new one ("Nuovo"), then the bill's cover printed alone and first in the PDF
// of every page.
TEST_F(BillReportWindowTest, TheCoverPrintsTheJobAsItsFileHoldsItNotTheLastDataShown)
{
    const QString folder = programFolder.Path();
    ResetCoverModel();
    // The model holds only the firm field, placed on a 210 by 297 sheet.
    CoverModel.SheetWidth = 210;
    CoverModel.SheetHeight = 297;
    RecParDoc2& firm = *CoverModel.Item(112); // "Ragione Sociale Impresa"
    firm.Cart1 = QStringLiteral("Arial");
    firm.Size1 = 16;
    firm.Lung1 = 180;
    firm.x1 = 15;
    firm.y1 = 100;
    ASSERT_TRUE(SaveCoverModel(folder + QStringLiteral("Modello.pcp")));
    ResetCoverModel();
    // Every default cover model slot names this model.
    DefaultCoverModels.fill(QStringLiteral("Modello"));
    UseSettings(0);
    // Each job gets a price list, a bill, a book file copied from the bill and a works data file
    // with its firm in field Editd11.
    const auto writeJob = [&](const QString& name, const QString& company) {
        const QString base = folder + name;
        WriteBillPriceList(base, Articles);
        WriteBillFile(base, FiveLines);
        ASSERT_TRUE(QFile::copy(base + QStringLiteral(".c6d"), base + QStringLiteral(".L6d")));
        WorksDataState data;
        DefaultWorksData(data);
        data.WorksDataFields.Values[QStringLiteral("Editd11")] = company;
        ASSERT_TRUE(WriteWorksDataFile(base, data));
    };
    writeJob(QStringLiteral("Ponte"), QStringLiteral("Ponte SpA"));
    writeJob(QStringLiteral("Strada"), QStringLiteral("Strada Srl"));
    const struct
    {
        bool sameJobInBoth;
        bool newBook;        // "Nuovo" rather than "Seleziona" Strada
        const char* printed; // the firm on the cover; null: none
    } cases[] = {
        {false, false, "Strada Srl"},
        {false, true, nullptr},
        {true, false, "Strada Srl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sameJobInBoth ? "same job in both, " : "") +
                     (c.newBook ? "\"Nuovo\" book" : "\"Seleziona\" Strada"));
        // Each case starts from the fixture's bill and opens Ponte's book.
        OpenSameJobInBoth = c.sameJobInBoth;
        SetCurrentBill(bill_ + QStringLiteral(".c6d"));
        DialogHook::QueueFileName(folder + QStringLiteral("Ponte.L6d"));
        OpenMeasurementBook(false, false);
        ASSERT_EQ(CurrentBookPath, folder + QStringLiteral("Ponte"));
        DialogHook::QueueModalAction([](QDialog* d) {
            auto* form = qobject_cast<TForm30*>(d);
            ASSERT_TRUE(form);
            EXPECT_EQ(form->FieldEdit(QStringLiteral("Editd11"))->text(), QStringLiteral("Ponte SpA"));
            // Confirming the works data leaves Ponte SpA in memory, as the check below makes sure.
            PressAt(form->BitBtn2n, form->BitBtn2n->rect().center()); // "OK"
        });
        ASSERT_TRUE(ShowWorksData(true));
        ASSERT_EQ(WorksDataFields.Value(QStringLiteral("Editd11")), QStringLiteral("Ponte SpA"));
        // Nuovo has no works data file in the folder, while Strada has one, so memory still holds
        // Ponte's data when the job in use has other data or none.
        if (c.newBook) {
            DialogHook::QueueFileName(folder + QStringLiteral("Nuovo.L6d"));
            OpenMeasurementBook(true, false);
        } else {
            DialogHook::QueueFileName(folder + QStringLiteral("Strada.L6d"));
            OpenMeasurementBook(false, false);
        }
        const QString cover = folder + QStringLiteral("copertina.pdf");
        const QString all = folder + QStringLiteral("tutto.pdf");
        QFile::remove(cover);
        QFile::remove(all);
        DialogHook::ClearMessages();
        DialogHook::QueueModalAction([&](QDialog* d) {
            auto* f = qobject_cast<TForm16*>(d);
            ASSERT_TRUE(f);
            const auto press = [f](QAction* action) {
                QWidget* button = f->ToolBar1->widgetForAction(action);
                ASSERT_TRUE(button);
                PressAt(button, button->rect().center());
            };
            // The cover is printed alone to one PDF through the print dialog, then the full PDF is
            // written; the first page of each is checked.
            QueuePrintToPdf(cover);
            press(f->ToolStampaCopertina);
            DialogHook::QueueFileName(all);
            press(f->ToolPdfTutto);
            press(f->ToolEsci);
        });
        RunBillReport(true, CurrentBillDocument());
        EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join('|').toStdString();
        const QStringList alone = PdfPages(cover);
        const QStringList pages = PdfPages(all);
        ASSERT_EQ(alone.size(), 1);
        ASSERT_GE(pages.size(), 2);
        // Neither first page may show the Ponte SpA left in memory.
        for (const QString& page : {alone[0], pages[0]}) {
            EXPECT_FALSE(page.contains(QStringLiteral("Ponte SpA"))) << page.toStdString();
            if (c.printed) {
                EXPECT_TRUE(page.contains(QString::fromLatin1(c.printed))) << page.toStdString();
            } else {
                EXPECT_FALSE(page.contains(QStringLiteral("Strada Srl"))) << page.toStdString();
            }
        }
        // "Sostituisci chiavi" at the same moment gives the same firm.
        QString key;
        DataKeyText(112, false, false, key);
        // Without a firm the key gives the dotted placeholder, as the cover prints none.
        EXPECT_EQ(key, c.printed ? QString::fromLatin1(c.printed) : QStringLiteral("......"));
    }
}

TEST_F(BillReportWindowTest, AFullPdfWithoutACoverModelSaysSoAndStartsWithTheReport)
{
    UseSettings(0);
    // Empty names in every slot leave no cover model to use.
    DefaultCoverModels.fill(QString());
    BillReportRun run;
    ASSERT_TRUE(BuildBillReportRun(run));
    // The run asks for a cover all the same.
    run.Cover = true;
    const QString pdf = programFolder.FilePath(QStringLiteral("senza.pdf"));
    DialogHook::QueueFileName(pdf);
    // The export still succeeds: one error about the missing cover file, then the notice for the
    // written file.
    EXPECT_TRUE(ExportBillReportPdf(run, 1, ReportPageCount, BillAllPages));
    EXPECT_EQ(MessagesShown("error"), QStringList{"Errore: File parametri copertine non definito"});
    EXPECT_EQ(MessagesShown("notice"), QStringList{"File " + pdf + " creato"});
    const QStringList pages = PdfPages(pdf);
    // With no cover page the PDF holds only the report's pages, the first being page 1.
    ASSERT_EQ(pages.size(), ReportPageCount);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Intonaco civile"))) << pages[0].toStdString();
}

} // namespace
