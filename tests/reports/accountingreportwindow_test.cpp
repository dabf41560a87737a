/*
 * Drives the accounting report preview (TForm29) through RunAccountingReport and checks what
 * reaches disk. Definitive PDFs record page numbers and SAL flags once. Printing another book
 * writes only to that book's files. Cancelled or failed jobs record nothing. The tests also cover
 * page labels and zoom, exports, cover pages and the printer's page size. WriteBook saves a book
 * as the current one along with last-used report settings. Each test then queues a DialogHook
 * action that runs inside the modal preview, before RunAccountingReport opens it, and afterwards
 * reads back the works data, the book lines or the PDF text through qpdf and pdftotext.
 */
#include "documents/currentdocuments.h"
#include "reports/accountingreportwindow.h"

#include "billfiles.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/settings.h"
#include "documents/documentstate.h"
#include "documents/measurementlines.h"
#include "documents/paymentcertificate.h"
#include "documents/rebarbook.h"
#include "documents/worksdata.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "platform/textfile.h"
#include "reports/billreportoutputs.h"
#include "reports/pdfbox.h"
#include "reports/reportdialogs.h"
#include "reports/reportsettings.h"
#include "support/bytes.h"
#include "support/programfolder.h"
#include "support/tools.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// A book of `lines` lines of SAL 1 written to disk as the current book, with the last-used
// settings of the book report.
class AccountingWindowTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        DialogHook::Reset();
        // Resetting comes first, then scripted mode, so dialogs take only the actions and file
        // names that this test queues.
        DialogHook::SetScripted(true);
        ResetBookState();
        DefaultWorksData();
        saved_ = ShowDocumentCovers;
        // Covers are off unless a test turns them on; the previous setting is kept in saved_ and
        // restored in TearDown.
        ShowDocumentCovers = false;
        SetDateLocale(QLocale(QLocale::Italian, QLocale::Italy));
        // The Italian locale makes the date order day first, so the certificate date "15/02/2026"
        // is stored below as day 15, month 2.
        DetectDateOrder();
    }
    void TearDown() override
    {
        // TearDown frees the lines, leaves definitive mode and clears the SAL number before
        // resetting book state, so one test's globals cannot carry into the next.
        FreeBookLines();
        DefinitivePrint = false;
        CurrentSalNumber = 0;
        ShowDocumentCovers = saved_;
        ResetBookState();
        SetDateLocale(QLocale::system());
        DetectDateOrder();
    }

    void WriteBook(const QString& name, int lines, int firstPageNumber = 1)
    {
        // The book becomes the current one at this path before its lines are built and saved
        // there.
        SetCurrentBook(programFolder.FilePath(name));
        FreeBookLines();
        for (int i = 1; i <= lines; ++i) {
            MeasurementLine* line = AppendLine(BookLines.Head, BookLines.Tail);
            line->OrderNumber = i;
            line->ItemNumber = i;
            // Each line has quantity 2 at a price of 10, giving 20 per line, so three lines make
            // the 60 checked in the SAL and certificate test.
            line->Parts = 2;
            line->Quantity = 2;
            line->UnitPrice = 10;
            // Days cycle through 2 to 28 and then 1, so every date stays in January, before the
            // SAL 1 end date of 31/01/2026.
            line->MeasureDate = {uint16_t(1 + i % 28), 1, 2026};
            line->RegisterDate = line->MeasureDate;
            SetLineComment(*line, QStringLiteral("Misura %1").arg(i));
        }
        SalRecords[1].SGG = 31, SalRecords[1].SMM = 1, SalRecords[1].SAA = 2026;
        // Book number 4 is what a definitive print later stores on each line as BookNumber.
        SalRecords[1].NumLibr = 4;
        // Under gtest, a failed assertion here returns only from WriteBook, not from the calling
        // test.
        ASSERT_TRUE(SaveMeasurementBook());
        FreeBookLines();
        // Lines and works data are dropped after saving, so the report has to load them from disk.
        DefaultWorksData();
        ReportType = 30;
        SetDefaultReportSettings();
        // Every report option is turned off except option 2. The settings are then saved as the
        // last-used ones, which the run and the export load back.
        ReportSettings.ReportOptions.fill(false);
        ReportSettings.ReportOptions[2] = true;
        ReportSettings.PrintWorkNotes = false;
        ReportSettings.FirstPageNumber = firstPageNumber;
        SaveReportSettings(true);
        CurrentSalNumber = 1;
    }

    bool saved_ = true;
};

TEST_F(AccountingWindowTest, DefinitiveBookWrittenAsPdfRecordsItsPagesOnce)
{
    WriteBook(QStringLiteral("lavori"), 60);
    DefinitivePrint = true;
    const QString pdf = programFolder.FilePath(QStringLiteral("libretto.pdf"));
    int pages = 0;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm29*>(dialog);
        ASSERT_NE(form, nullptr);
        // The scroll bar's maximum is the number of report pages, the same total the page label
        // shows.
        pages = form->findChild<QScrollBar*>(QStringLiteral("ScrollBar1"))->maximum();
        DialogHook::QueueFileName(pdf);
        form->MakePdf(true);
        EXPECT_EQ(PdfOutputFile, pdf);
        // A second PDF of the same report does not record twice.
        DialogHook::QueueFileName(pdf);
        // The second PDF goes to the same file name; the page checks below show the book's pages
        // were numbered from one run.
        form->MakePdf(true);
        dialog->reject();
    });
    // RunAccountingReport opens the preview modally. The queued action runs inside it, and the
    // call returns after reject.
    RunAccountingReport(true, CurrentBookDocument());
    ASSERT_GT(pages, 1);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    int code = -1;
    // qpdf --check exits with 0 only when the PDF's structure is valid.
    RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(DialogHook::MessageTexts().join('\n').contains(QStringLiteral("creato")));

    ReadWorksDataFile();
    EXPECT_TRUE(SalRecords[1].StampatoLmis);
    LoadBookLines(false);
    ASSERT_NE(BookLines.Head, nullptr);
    // The first line sits on page 1 and the last on the final page, and both carry book number 4
    // from WriteBook.
    EXPECT_EQ(BookLines.Head->BookPage, 1);
    EXPECT_EQ(BookLines.Head->BookNumber, 4);
    EXPECT_EQ(BookLines.Tail->BookPage, pages);
}

// A book that is not the current one is loaded, printed and recorded on its own files: its figures
// in the PDF, its statement and lines marked by the definitive print; the current book, with
// lines of its own in memory, keeps them and its works data.
TEST_F(AccountingWindowTest, DefinitivePrintOfAnotherBookRecordsIntoThatBook)
{
    WriteBook(QStringLiteral("corrente"), 2);
    // A second book with its own works data: SAL 1 ends on 31 January and has book number 7.
    WorksDataState works;
    LineDocument other{false, &works};
    other.path = programFolder.FilePath(QStringLiteral("altro"));
    DefaultWorksData(works);
    works.SalRecords[1].SGG = 31, works.SalRecords[1].SMM = 1, works.SalRecords[1].SAA = 2026;
    works.SalRecords[1].NumLibr = 7;
    MeasurementLine* line = AppendLine(other.lines.Head, other.lines.Tail);
    line->OrderNumber = 1;
    line->ItemNumber = 1;
    line->Parts = 3;
    line->Quantity = 3;
    line->UnitPrice = 10;
    line->MeasureDate = line->RegisterDate = {15, 1, 2026};
    SetLineComment(*line, QStringLiteral("Misura del lotto altro"));
    ASSERT_TRUE(SaveMeasurementBook(other));
    // After saving, the other book's lines are freed and its works data reset, so the print must
    // read them back from its own files.
    FreeLineList(other.lines.Head, other.lines.Tail);
    DefaultWorksData(works);

    // The current book's lines are loaded into memory, and its works file bytes are kept, so the
    // end of the test can show that neither was touched.
    LoadBookLines(false);
    ASSERT_NE(BookLines.Head, nullptr);
    const QByteArray currentWorksFile = ReadWholeFile(WorksDataFilePath(CurrentBookPath));
    DefinitivePrint = true;
    const QString pdf = programFolder.FilePath(QStringLiteral("altro.pdf"));
    QString title;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        title = dialog->windowTitle();
        DialogHook::QueueFileName(pdf);
        qobject_cast<TForm29*>(dialog)->MakePdf(true);
        dialog->reject();
    });
    RunAccountingReport(true, other);

    EXPECT_EQ(title, QStringLiteral("Anteprima di Stampa - ") + DisplayPath(other.path));
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Misura del lotto altro"))) << text.toStdString();
    // "Misura 1" belongs only to the current book, so its absence shows the PDF holds no line of
    // that book.
    EXPECT_FALSE(text.contains(QStringLiteral("Misura 1"))) << text.toStdString();
    EXPECT_EQ(other.lines.Head, nullptr); // freed after the print, as the current book's are
    WorksDataState written;
    ASSERT_TRUE(ReadWorksDataFile(other.path, written));
    EXPECT_TRUE(written.SalRecords[1].StampatoLmis);
    LoadDocumentLines(other, false);
    ASSERT_NE(other.lines.Head, nullptr);
    EXPECT_EQ(other.lines.Head->BookPage, 1);
    // The other book's line carries page 1 and that book's own number 7, not the current book's 4.
    EXPECT_EQ(other.lines.Head->BookNumber, 7);
    FreeLineList(other.lines.Head, other.lines.Tail);

    // The current works file is unchanged byte for byte. Its in-memory lines still have page 0,
    // and SAL 1 of the current book is not flagged.
    EXPECT_EQ(ReadWholeFile(WorksDataFilePath(CurrentBookPath)), currentWorksFile);
    ASSERT_NE(BookLines.Head, nullptr);
    EXPECT_EQ(BookLines.Head->BookPage, 0);
    EXPECT_FALSE(SalRecords[1].StampatoLmis);
}

TEST_F(AccountingWindowTest, PreviewCancelledOrFailedJobsRecordNothing)
{
    WriteBook(QStringLiteral("annullato"), 5);
    DefinitivePrint = true;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm29*>(dialog);
        ASSERT_NE(form, nullptr);
        // An empty queued name acts as a cancelled file dialog.
        DialogHook::QueueFileName(QString()); // the PDF name dialog cancelled
        form->MakePdf(true);
        // A PDF that cannot be written is aborted with a message.
        DialogHook::QueueFileName(programFolder.FilePath(QStringLiteral("missing/folder/x.pdf")));
        form->MakePdf(true);
        dialog->reject();
    });
    RunAccountingReport(true, CurrentBookDocument());
    EXPECT_TRUE(DialogHook::MessageTexts().join('\n').contains(QStringLiteral("Durante la stampa")));
    ReadWorksDataFile();
    // Neither the cancelled job nor the failed one sets the printed flag or numbers the book's
    // pages.
    EXPECT_FALSE(SalRecords[1].StampatoLmis);
    LoadBookLines(false);
    ASSERT_NE(BookLines.Head, nullptr);
    EXPECT_EQ(BookLines.Head->BookPage, 0);
}

TEST_F(AccountingWindowTest, PreviewPagesZoomAndNumbersItsPages)
{
    // The first page number is 5, so page n of the preview is labelled with number n + 4 in
    // brackets.
    WriteBook(QStringLiteral("zoom"), 60, 5);
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm29*>(dialog);
        ASSERT_NE(form, nullptr);
        auto* label = form->findChild<QLabel*>(QStringLiteral("Label1"));
        auto* scroll = form->findChild<QScrollBar*>(QStringLiteral("ScrollBar1"));
        const int pages = scroll->maximum();
        EXPECT_EQ(label->text(), QStringLiteral("1/%1 (5)").arg(pages));
        // Moving to page 2 updates the label to "2/pages (6)".
        scroll->setValue(2);
        EXPECT_EQ(label->text(), QStringLiteral("2/%1 (6)").arg(pages));
        const QSize normal = form->Image1->size();
        auto* enlarge = form->findChild<QAction*>(QStringLiteral("Ingrandisci"));
        // Eight zoom steps reach the limit and disable the action; by then the page is more than
        // three times its normal width.
        for (int i = 0; i < 8; ++i)
            enlarge->trigger();
        EXPECT_FALSE(enlarge->isEnabled());
        EXPECT_GT(form->Image1->width(), 3 * normal.width());
        // "Normale" brings the page back to exactly its starting size.
        form->findChild<QAction*>(QStringLiteral("Normale"))->trigger();
        EXPECT_EQ(form->Image1->size(), normal);
        // A page outside the report is refused.
        scroll->setValue(0);
        dialog->reject();
    });
    RunAccountingReport(true, CurrentBookDocument());
}

TEST_F(AccountingWindowTest, ExportGivesTheRowsBuiltUnderTheirHeadings)
{
    WriteBook(QStringLiteral("export"), 2);
    ReportType = 30;
    // This path uses no preview: the run is built directly from the saved book and the saved
    // type-30 settings.
    LoadMeasurementBook(false);
    LoadReportSettings(true);
    AccountingReportRun run(30, ReportSettings, AccountingReportContext(), CurrentAccountingReportSource());
    run.Build();
    const QList<QStringList> rows = run.ExportRows();
    ASSERT_GE(rows.size(), 3);
    // The first exported row is the heading: number, article, date and description first, and "Fg"
    // last.
    EXPECT_EQ(rows[0].mid(0, 4), QStringList({"N.", "Art.", "data", "L A V O R I   O   P R O V V I S T E"}));
    EXPECT_EQ(rows[0].last(), QStringLiteral("Fg"));
    // One row per print row, the closing one included.
    EXPECT_EQ(rows.size(), int(run.Engine().LmisRows().size()) + 1);
    EXPECT_TRUE(rows.last().contains(QStringLiteral("Totale Euro ")));
    // This page request is refused. The refusal shows the wrong-range message and leaves the job
    // not completed.
    EXPECT_FALSE(run.PrintPages(2, 1, 2, 3, false, nullptr, programFolder.FilePath(QStringLiteral("x.pdf"))));
    EXPECT_TRUE(DialogHook::MessageTexts().join('\n').contains(QStringLiteral("Intervallo pagine in stampa errato")));
    EXPECT_FALSE(run.JobCompleted());
}

// As a user would: a book of three lines, its SAL printed definitively, the certificate composed
// from it, then printed to PDF behind its cover; the figures are read back from the PDF.
TEST_F(AccountingWindowTest, SalThenItsCertificatePrintedToPdfBehindTheCover)
{
    // Three lines at 20 each give the SAL total of 60.
    WriteBook(QStringLiteral("cantiere"), 3);
    ASSERT_TRUE(ReadWorksDataFile());
    // A rounding step of 0 is saved in the contract data so the certificate keeps 60 as is,
    // matching the check on CertificateTotal.
    WorksContractData.CertificateRoundingStep = 0;
    ASSERT_TRUE(WriteWorksDataFile());
    DefinitivePrint = true;
    ReportType = 31;
    SetDefaultReportSettings();
    ReportSettings.PrintWorkNotes = false;
    SaveReportSettings(true);
    const QString salPdf = programFolder.FilePath(QStringLiteral("sal.pdf"));
    // pdfOfAll queues one preview action that writes the whole report to the given file and closes
    // the preview.
    auto pdfOfAll = [&](const QString& file) {
        DialogHook::QueueModalAction([file](QDialog* dialog) {
            DialogHook::QueueFileName(file);
            qobject_cast<TForm29*>(dialog)->MakePdf(true);
            dialog->reject();
        });
    };
    pdfOfAll(salPdf);
    RunAccountingReport(true, CurrentBookDocument());
    const QString salText =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), salPdf, QStringLiteral("-")});
    EXPECT_TRUE(salText.contains(QStringLiteral("IMPORTO NETTO S.A.L."))) << salText.toStdString();
    EXPECT_TRUE(salText.contains(QStringLiteral("60,00")))
        << salText.toStdString() << DialogHook::MessageTexts().join("\n").toStdString();
    ReadWorksDataFile();
    // The definitive type-31 print sets the SAL 1 flag and stores the total of 60 on the record.
    EXPECT_TRUE(SalRecords[1].StampatoDsal);
    EXPECT_DOUBLE_EQ(SalRecords[1].TotSAL2, 60);

    // The certificate of SAL 1, composed and saved as the composer does.
    ReportType = 32;
    SetDefaultReportSettings();
    SaveReportSettings(true);
    TCertificateBook book = CurrentCertificateBook();
    TCertificateAmounts amounts;
    // The certificate for SAL 1 is composed from the current certificate book, then given a date
    // and saved as text.
    TPaymentCertificate certificate = ComposePaymentCertificate(1, book, &amounts);
    certificate.Date = QStringLiteral("15/02/2026");
    ASSERT_TRUE(SavePaymentCertificate(certificate, CertificateTextFile(), false, QStringLiteral("Euro "), book.AmountCode))
        << DialogHook::MessageTexts().join("\n").toStdString() << certificate.Total.toStdString();
    ASSERT_DOUBLE_EQ(CertificateTotal, 60);

    // The cover model of every document, its text on the first page of the PDF.
    WriteCoverModel(programFolder.Path(), QStringLiteral("COPERTINA DI PROVA"));
    ShowDocumentCovers = true;
    // Both the global cover switch and the accounting one are turned on, so the PDF starts with
    // the cover model's page.
    AccountingCoverChecked = true;
    const QString certPdf = programFolder.FilePath(QStringLiteral("certificato.pdf"));
    pdfOfAll(certPdf);
    RunAccountingReport(true, CurrentBookDocument());
    int code = -1;
    RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), certPdf}, &code);
    EXPECT_EQ(code, 0);
    const QStringList pages =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), certPdf, QStringLiteral("-")})
            .split(QChar('\f'));
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("COPERTINA"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("CERTIFICATO N. 1"))) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("60,00")));
    ReadWorksDataFile();
    // The certificate print flags SAL 1 and stores its total of 60 and the date's day 15 and month
    // 2.
    EXPECT_TRUE(SalRecords[1].StampatoCpag);
    EXPECT_DOUBLE_EQ(SalRecords[1].TOTCPG, 60);
    EXPECT_EQ(SalRecords[1].EGG, 15);
    EXPECT_EQ(SalRecords[1].EMM, 2);
}

TEST_F(AccountingWindowTest, PrintAllPutsTheCoverFirstWhateverTheRangeButTheCurrentPageNever)
{
    WriteBook(QStringLiteral("stampa"), 60);
    WriteCoverModel(programFolder.Path(), QStringLiteral("COPERTINA DI PROVA"));
    const QString pdf = programFolder.FilePath(QStringLiteral("stampa.pdf"));
    const QString page = programFolder.FilePath(QStringLiteral("pagina.pdf"));
    int pages = 0;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm29*>(dialog);
        ASSERT_NE(form, nullptr);
        // The preview's cover box is ticked before printing.
        form->Copertina->setChecked(true);
        // This action is queued before PrintAll so that the print dialog PrintAll opens takes it.
        // It sends pages 2 to 3 to a PDF.
        DialogHook::QueueModalAction([&](QDialog* p) {
            auto* print = qobject_cast<QPrintDialog*>(p);
            ASSERT_NE(print, nullptr);
            // maxPage of the print dialog gives the report's page count, used below.
            pages = print->maxPage();
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(pdf);
            print->printer()->setPrintRange(QPrinter::PageRange);
            print->printer()->setFromTo(2, 3);
            print->done(QDialog::Accepted);
        });
        form->PrintAll();
        // The next queued action answers the dialog that PrintCurrentPage opens, asking for all
        // pages into a second file.
        DialogHook::QueueModalAction([&](QDialog* p) {
            auto* print = qobject_cast<QPrintDialog*>(p);
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(page);
            print->printer()->setPrintRange(QPrinter::AllPages);
            print->done(QDialog::Accepted);
        });
        form->PrintCurrentPage();
        dialog->reject();
    });
    RunAccountingReport(true, CurrentBookDocument());
    EXPECT_GT(pages, 2);
    const auto text = [](const QString& file) {
        return RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).split(QChar('\f'));
    };
    // The cover and pages 2 and 3 (a last empty piece follows the last page break).
    const QStringList chosen = text(pdf);
    // The cover and two pages plus the empty piece after the last form feed make 4 parts, even
    // though the range started at 2.
    EXPECT_EQ(chosen.size(), 4);
    EXPECT_TRUE(chosen.value(0).contains(QStringLiteral("COPERTINA DI PROVA")));
    // All pages, no cover.
    const QStringList all = text(page);
    // This file holds pages + 1 parts, every report page and no cover, for PrintCurrentPage.
    EXPECT_EQ(all.size(), pages + 1);
    EXPECT_FALSE(all.value(0).contains(QStringLiteral("COPERTINA DI PROVA")));
    // Nothing definitive was asked: nothing recorded.
    ReadWorksDataFile();
    // Definitive mode was never turned on, so SAL 1 is not flagged.
    EXPECT_FALSE(SalRecords[1].StampatoLmis);
}

TEST_F(AccountingWindowTest, ExportOfTheCertificateAndOfTheRebarBook)
{
    const QString path = programFolder.FilePath(QStringLiteral("cert.dat"));
    TextFileWriter w;
    // The certificate file is written line by line from these Latin-1 strings; the run reads it
    // through CertificateFile.
    for (const char* line : {"ENTE", "FINE##lista##@", "CERTIFICATO N. 1", "Visto", "FINE##lista##@", "Lavori", "",
                             "100,00", "FINE##lista##@", "FINE##lista##@", "01/01/2026", "0", "FINE##lista##@"})
        w.WriteLine(QString::fromLatin1(line));
    ASSERT_TRUE(w.Save(path));
    // The SAL records are zero-initialised and the contract is default-constructed, so the
    // certificate's content comes from the file alone.
    std::array<TRecSAL, SalCount + 1> sal{};
    TWorksContractData contract;
    ReportType = 32;
    SetDefaultReportSettings();
    AccountingReportSource certificate;
    certificate.Sal = &sal;
    certificate.Contract = &contract;
    certificate.CertificateFile = path;
    AccountingReportRun run(32, ReportSettings, AccountingReportContext(), certificate);
    run.Build();
    const QList<QStringList> rows = run.ExportRows();
    ASSERT_GE(rows.size(), 2);
    // The heading of the certificate export is three empty cells. After it comes one row per Cpag
    // row.
    EXPECT_EQ(rows[0], QStringList({"", "", ""}));
    EXPECT_EQ(rows.size(), int(run.Engine().CpagRows().size()) + 1);
    bool amountRow = false;
    for (const QStringList& row : rows)
        if (row[0] == QStringLiteral("Lavori")) {
            amountRow = true;
            EXPECT_EQ(row[1], QString());
            EXPECT_EQ(row[2], QStringLiteral("100,00"));
        }
    EXPECT_TRUE(amountRow);

    RebarBookDocument rebar;
    SetDefaultDiameterTable(rebar.DiameterTable);
    // The two rebar lines have diameters 12 and then 8, and each has length 2 and one bar.
    for (int d : {12, 8}) {
        RLfer* line = AppendRebarLine(rebar.Lines);
        line->Struttura6 = QStringLiteral("Trave");
        line->Diametro = d;
        line->Lungh = 2;
        line->Puguali = 1;
    }
    ReportType = 45;
    SetDefaultReportSettings();
    AccountingReportSource rebarSource;
    rebarSource.RebarBook = &rebar;
    AccountingReportRun rebarRun(45, ReportSettings, AccountingReportContext(), rebarSource);
    rebarRun.Build();
    const QList<QStringList> bars = rebarRun.ExportRows();
    ASSERT_GE(bars.size(), 2);
    // "P.Simili + N.Ferri Ug." of the defaults leaves the similar parts out; one column per diameter.
    EXPECT_EQ(bars[0].mid(0, 8), QStringList({"N.", "STRUTTURA", "d.", "Lung.", "N.ferri", "d 8", "d 12", "Peso"}));
    EXPECT_EQ(bars[1].value(6), QStringLiteral("2"));
    EXPECT_EQ(bars[2].value(5), QStringLiteral("2"));
}

// The rebar book prints the note of the measurement book's works data and leaves those data as
// they were.
TEST_F(AccountingWindowTest, RebarBookPrintsTheBooksWorksNoteAndKeepsItsWorksData)
{
    WriteBook(QStringLiteral("lavori"), 3);
    ReadWorksDataFile();
    WorksDataFields.Values[QStringLiteral("Editd97")] = QStringLiteral("Scuola media, ala nord");
    // The note is written to the book's works file and read back, so the context below gets it
    // from disk.
    ASSERT_TRUE(WriteWorksDataFile());
    ReadWorksDataFile();
    RebarBookDocument rebar;
    SetDefaultDiameterTable(rebar.DiameterTable);
    RLfer* line = AppendRebarLine(rebar.Lines);
    line->Struttura6 = QStringLiteral("Trave");
    line->Diametro = 12;
    line->Lungh = 2;
    line->Puguali = 1;

    ReportType = 45;
    SetDefaultReportSettings();
    ReportSettings.PrintWorkNotes = true;
    // Building the context reads the works data. The checks after it show the SAL record, book
    // number and note are as written.
    const AccountingReportContext context = CurrentAccountingReportContext(true);
    EXPECT_EQ(context.WorksNote, QStringLiteral("Scuola media, ala nord"));
    EXPECT_EQ(SalRecords[1].SGG, 31);
    EXPECT_EQ(SalRecords[1].NumLibr, 4);
    EXPECT_EQ(WorksDataFields.Value(QStringLiteral("Editd97")), QStringLiteral("Scuola media, ala nord"));

    AccountingReportSource rebarSource;
    rebarSource.RebarBook = &rebar;
    AccountingReportRun rebarRun(45, ReportSettings, context, rebarSource);
    rebarRun.Build();
    RecordingCanvas canvas(794, 1123);
    // Drawing page 1 of the rebar book onto a recording canvas shows that the note from the
    // context is printed.
    rebarRun.Engine().DrawAccountingPage(canvas, 1);
    EXPECT_TRUE(canvas.Texts().join(QLatin1Char('\n')).contains(QStringLiteral("Scuola media, ala nord")));
}

// The preview is a page of the report printer, whatever its size, as the bill's is; the cover
// takes the page's size at every zoom; a page image is saved where the last one went.
TEST_F(AccountingWindowTest, PreviewFollowsThePrinterAndTheCoverTheZoom)
{
    WriteBook(QStringLiteral("formato"), 3);
    QPrinter& printer = reportdialogs::ReportPrinter();
    // The report printer's page size is changed for each case, so it is saved here and restored
    // after the loop.
    const QPageSize saved = printer.pageLayout().pageSize();
    const QString pictures = programFolder.FilePath(QStringLiteral("immagini"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    for (const QPageSize::PageSizeId size : {QPageSize::A4, QPageSize::A3, QPageSize::Letter}) {
        SCOPED_TRACE(int(size));
        printer.setPageSize(QPageSize(size));
        ShowDocumentCovers = true;
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* form = qobject_cast<TForm29*>(dialog);
            ASSERT_NE(form, nullptr);
            form->findChild<QScrollBar*>(QStringLiteral("ScrollBar1"))->setValue(1);
            const QSize page = form->Image1->size();
            // The page image's height-to-width ratio matches the printer's within 0.01, for A4, A3
            // and Letter alike.
            EXPECT_NEAR(double(page.height()) / page.width(), double(printer.height()) / printer.width(), 0.01);
            form->findChild<QAction*>(QStringLiteral("Ingrandisci"))->trigger();
            const QSize zoomed = form->Image1->size();
            // Page 0, shown after a zoom step, keeps the zoomed size.
            form->ShowAccountingPage(0);
            EXPECT_EQ(form->Image1->size(), zoomed);
            form->ShowAccountingPage(1);
            DialogHook::QueueFileName(pictures + QStringLiteral("/pagina.bmp"));
            // Saving the page image to this folder makes ReportPageImageFolder return its absolute
            // path.
            form->SavePageBitmap(1);
            dialog->reject();
        });
        RunAccountingReport(true, CurrentBookDocument());
        EXPECT_TRUE(QFileInfo::exists(pictures + QStringLiteral("/pagina.bmp")));
        EXPECT_EQ(ReportPageImageFolder(), QFileInfo(pictures).absoluteFilePath());
    }
    printer.setPageSize(saved);
}

} // namespace
