/*
 * Builds the bill report once on a preview-sized image canvas, then serves every output from the
 * engine's rows: preview bitmaps per page, printer or PDF jobs, a BMP of the shown page and the
 * export grid. BuildBillReportRun fills the run (printer and preview geometry, the job's works
 * data, the engine, the comparison's variant lines) and sets ReportPageCount, which all later
 * calls read. The drawing functions therefore need a build first. PrintBillPages lays the engine
 * out again on its own target at zoom 1 before drawing. The page-image folder lives in a
 * file-local string between saves.
 */
#include "reports/billreportoutputs.h"

#include "attachments/reportcovers.h"
#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/messages.h"
#include "core/outputfiles.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "documents/documentstate.h"
#include "documents/worksdata.h"
#include "platform/bmpwriter.h"
#include "platform/canvas.h"
#include "reports/billreportbuilders.h"
#include "reports/exportwizard.h"
#include "reports/pdfbox.h"
#include "reports/reportdialogs.h"
#include "reports/reportsettings.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

BillReportRun::~BillReportRun()
{
    // The run owns the comparison's variant line list, which each build refills; it is released
    // together with the run.
    FreeLineList(VariantLines.Head, VariantLines.Tail);
}

void PrepareBillRunGeometry(BillReportRun& run)
{
    QPrinter& printer = reportdialogs::ReportPrinter();
    // std::max(1, ...) keeps both sides at least 1, so a printer that reports no page gives a 1×1
    // page and the division of the next lines never divides by zero.
    run.PrinterPage = QSize(std::max(1, printer.width()), std::max(1, printer.height()));
    // A printer that reports no resolution is taken as 600 dpi.
    run.PrinterDpi = printer.resolution() > 0 ? printer.resolution() : 600;
    run.PreviewPage = BillPreviewPageSize(run.PrinterPage.width(), run.PrinterPage.height(), PreviewResolution, 1.0);
    // The preview resolution is the printer's scaled by the width ratio, so text measured on the
    // preview takes the same share of the page as on paper: a printer page 4960 px wide at 600 dpi
    // and a preview 992 px wide give 600 × 992 / 4960 = 120 dpi.
    run.PreviewDpi = run.PrinterDpi * run.PreviewPage.width() / run.PrinterPage.width();
}

bool BuildBillReportRun(BillReportRun& run)
{
    return BuildBillReportRun(run, CurrentBillDocument());
}

bool BuildBillReportRun(BillReportRun& run, LineDocument& bill)
{
    // The path is stored before the blank check, so even a run that stops there carries the bill's
    // path.
    run.DocumentPath = bill.path;
    // A bill without a path builds nothing: Engine stays empty and the page count is left
    // untouched.
    if (IsBlank(bill.path))
        return false;
    WaitCursor wait;
    // A bill that cannot be reloaded stops the run before settings, geometry or engine are
    // touched.
    if (!ReloadBillForReport(bill))
        return false;
    LoadReportSettings(true);
    // The geometry must be ready before the building canvas below, which takes PreviewPage and
    // PreviewDpi.
    PrepareBillRunGeometry(run);
    // The job's works data, read apart (those in memory may be another job's, and stay as they are),
    // give the note under the titles and whatever the covers print.
    run.Job = std::make_unique<JobFromFile>(CurrentBookDocument(), BillJobDocumentPath(bill));
    // The context is built with works notes off; when they are wanted, the note is taken from the
    // job read just above instead.
    BillReportContext context = BillReportContextOf(bill, false);
    if (ReportSettings.PrintWorkNotes)
        context.WorksNote = WorksNote(run.Job->View().Works);
    // The engine keeps its own copies of the settings and context, as its members hold them by
    // value.
    run.Engine = std::make_unique<BillReportEngine>(ReportType, ReportSettings, context);
    BillReportSource source = BillReportSourceOf(bill);
    // Any variant of an earlier build on the same run is released first; outside the comparison
    // mode the list then stays empty.
    FreeLineList(run.VariantLines.Head, run.VariantLines.Tail);
    if (run.Engine->Mode() == BillLayoutMode::Comparison) {
        ReadComparisonVariant(VariantBillPath, run.VariantLines);
        // The source points into the run's list, so the lines stay valid for the whole life of the
        // run.
        source.VariantLines = run.VariantLines.Head;
    }
    // The building canvas is given the preview page size and resolution explicitly; the 1×1 image
    // only serves as its surface. The rows keep the pages paginated at this geometry.
    QImage reference(1, 1, QImage::Format_RGB32);
    ImageCanvas canvas(reference, run.PreviewPage.width(), run.PreviewPage.height(), run.PreviewDpi);
    BuildReport(*run.Engine, canvas, source);
    // ReportPageCount is the global that the page-range check and the preview navigator read.
    ReportPageCount = run.Engine->PageCount();
    // A layout error still leaves the engine and page count set; only the result reports it.
    return run.Engine->LayoutOk();
}

QSize BillRunPreviewPageSize(const BillReportRun& run)
{
    // Without an engine the size is the one at zoom 1.
    return BillPreviewPageSize(run.PrinterPage.width(), run.PrinterPage.height(), PreviewResolution,
                               run.Engine ? run.Engine->Zoom : 1.0);
}

QImage DrawBillRunPreviewPage(BillReportRun& run, int page)
{
    if (!run.Engine)
        return QImage();
    const QSize size = BillRunPreviewPageSize(run);
    // Pages from 1 are report pages; page 0 is the cover slot of the navigator.
    if (page > 0)
        return DrawBillReportPreviewPage(*run.Engine, page, size, run.PreviewDpi);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The cover is drawn at the current zoom, so the preview counts as laid out at it until the
    // zoom changes again.
    run.Engine->LayoutZoom = run.Engine->Zoom;
    DrawReportCoverPreview(GetReportTitle(), run.JobOfCovers());
    // The cover preview bitmap is stretched onto the page one pixel inside its edge; without a
    // bitmap the page stays white.
    if (SharedPreviewBitmap && !SharedPreviewBitmap->isNull()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(1, 1, size.width() - 1, size.height() - 1), *SharedPreviewBitmap);
    }
    return image;
}

bool PrintBillPages(BillReportRun& run, int from, int to, int rangeMode, int target)
{
    const int count = ReportPageCount;
    // The range is checked against the page count of the last build; no job is begun for a wrong
    // range.
    if (!run.Engine || from <= 0 || to > count || to < from) {
        ReportError(QStringLiteral("Intervallo pagine in stampa errato"));
        return false;
    }
    BillReportEngine& engine = *run.Engine;
    const bool toPrinter = target == BillToPrinter;
    QPrinter& printer = reportdialogs::ReportPrinter();
    if (toPrinter) {
        // The caller's range is only offered to the print dialog; what the user picks there is
        // read back after the job begins.
        printer.setPrintRange(rangeMode == BillAllPages ? QPrinter::AllPages : QPrinter::PageRange);
        printer.setFromTo(from, to);
        // A cancelled dialog returns false without an error message.
        if (!reportdialogs::RunPrintDialog(nullptr, printer, count))
            return false;
    }

    WaitCursor wait;
    // Every output is laid out at zoom 1, and the preview is marked as laid out at 1 too, which is
    // why the preview window redraws after an output.
    engine.Zoom = engine.LayoutZoom = 1.0;
    std::unique_ptr<PrinterCanvas> printerCanvas;
    TPdfBox& box = PdfBoxUnit();
    Canvas* canvas = nullptr;
    bool ok;
    if (toPrinter) {
        printerCanvas = std::make_unique<PrinterCanvas>(printer);
        ok = printerCanvas->BeginDocument();
        canvas = printerCanvas.get();
    } else {
        // PDF pages are always begun in portrait.
        box.Landscape = false;
        ok = box.BeginDoc();
        canvas = box.DocCanvas();
    }
    // Every failure after the job has begun goes through here: the job is aborted and the error
    // reported.
    auto fail = [&] {
        if (toPrinter)
            printerCanvas->Abort();
        else
            box.Abort();
        ReportError(QStringLiteral("durante la stampa"));
        return false;
    };
    if (!ok || !canvas)
        return fail();
    // The rows keep the pages of the build; only the geometry is recomputed for this canvas.
    engine.PrepareTarget(*canvas);
    if (toPrinter) {
        // The dialog's range is clamped into 1..count with to not before from, and a missing end
        // page means the last: with 12 pages, a dialog range 10..20 prints 10..12.
        if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
            from = std::clamp(printer.fromPage(), 1, count);
            to = std::clamp(printer.toPage() > 0 ? printer.toPage() : count, from, count);
        } else {
            from = 1;
            to = count;
        }
    }
    // The cover goes first only in a full-range job with the cover ticked and covers enabled; a
    // single page never gets it.
    if (run.Cover && ShowDocumentCovers && rangeMode == BillAllPages) {
        // A cover that fails has aborted the job and said so.
        const JobCoverResult cover = ProduceReportCoverInJob(GetReportTitle(), printerCanvas.get(), run.JobOfCovers());
        if (cover == JobCoverResult::Failed)
            return false;
        // Without a model nothing was drawn: the report starts on the first page.
        if (cover == JobCoverResult::Drawn && !(toPrinter ? printerCanvas->NewPage() : box.NewPage()))
            return fail();
    }
    for (int page = from; page <= to; ++page) {
        // The first page of the range uses the page the job opened with, and each further page
        // opens a new one.
        if (page > from && !(toPrinter ? printerCanvas->NewPage() : box.NewPage()))
            return fail();
        engine.DrawBillPage(*canvas, page);
        // The job stops at the first page whose drawing left the canvas failed.
        if (canvas->Failed())
            return fail();
    }
    if (!(toPrinter ? printerCanvas->EndDocument() : box.EndDoc())) {
        ReportError(QStringLiteral("durante la stampa"));
        return false;
    }
    return true;
}

QString AskReportPdfName(const QString& documentPath, const QString& documentFolder)
{
    // The proposed name is the document path, an underscore and the report's file code; its folder
    // and base name seed the dialog.
    const QString defaultName = documentPath + QStringLiteral("_") + GetReportFileCode();
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("Nome da dare alla stampa in pdf");
    dialog.Filter = QStringLiteral("File pdf |*.pdf");
    dialog.DefaultExt = QStringLiteral("pdf");
    dialog.InitialDir = QFileInfo(defaultName).absolutePath();
    dialog.FileName = SafeBaseName(defaultName);
    PrepareSaveDialog(dialog, documentFolder);
    // A cancelled dialog or a refused overwrite gives an empty name.
    if (!ExecuteSaveDialog(dialog) || !ConfirmOutputFile(dialog.FileName))
        return {};
    return dialog.FileName;
}

bool ExportBillReportPdf(BillReportRun& run, int from, int to, int rangeMode)
{
    const QString name = AskReportPdfName(run.DocumentPath, FileFolderOrProgramFolder(run.DocumentPath));
    // PdfOutputFile is written before the check, so a cancelled dialog leaves it empty.
    PdfOutputFile = name;
    if (name.isEmpty())
        return false;
    // PrintBillPages takes the target file name from the shared PDF unit, so it is set there
    // first.
    PdfBoxUnit().FileName = name;
    const bool done = PrintBillPages(run, from, to, rangeMode, BillToPdf);
    // The notice needs both a completed job and the file on disk.
    if (done && QFileInfo::exists(name))
        ShowNotice(QStringLiteral("File ") + name + QStringLiteral(" creato"));
    return done;
}

namespace {
// The folder of the last saved page image, shared by every report until forgotten; empty before
// the first save.
QString PreviousImageFolder;
}

QString ReportPageImageFolder()
{
    return PreviousImageFolder;
}

void ForgetReportPageImageFolder()
{
    PreviousImageFolder.clear();
}

void SaveReportPageImage(const QImage& shown, const QString& documentPath, bool bill, int page, int kind)
{
    // The proposed name is base name, file code and page number joined by underscores, with the
    // .bmp extension.
    const QString name = SafeBaseName(documentPath) + QStringLiteral("_") + GetReportFileCode() + QStringLiteral("_") +
                         QString::number(page) + QStringLiteral(".bmp");
    FileDialogSettings dialog;
    dialog.Filter = QStringLiteral("Bitmaps (*.bmp)|*.bmp");
    dialog.DefaultExt = QStringLiteral("bmp");
    dialog.FileName = name;
    dialog.InitialDir = DialogInitialFolder(name, PreviousImageFolder, CurrentDocumentFolder(bill));
    if (!ExecuteSaveDialog(dialog) || !ConfirmOutputFile(dialog.FileName))
        return;
    const QString path = dialog.FileName;
    // The folder is remembered as soon as a name is chosen, even if the write below fails.
    PreviousImageFolder = QFileInfo(path).absolutePath();
    WaitCursor wait;
    // Kind 1 writes one bit per pixel; any other kind writes eight.
    if (shown.isNull() || !WriteBmpFile(shown, kind == 1 ? 1 : 8, path))
        ReportError(QStringLiteral("Impossibile scrivere il file ") + path);
}

void FillBillExportGrid(const BillReportEngine& engine)
{
    const TReportSettings& s = engine.Settings();
    // The list mode has two heading rows, with seven or four columns.
    if (engine.Mode() == BillLayoutMode::List) {
        const bool seven = engine.Options().SevenColumns;
        const QStringList top =
            seven ? QStringList{QStringLiteral("N. Ord."),
                                QStringLiteral("LAVORI E FORNITURE PER"),
                                QString(),
                                QString(),
                                QStringLiteral("Prezzi"),
                                QStringLiteral("Prezzi"),
                                QString()}
                  : QStringList{QStringLiteral("LISTA DELLE CATEGORIE DI LAVORO"), QStringLiteral("U.M. e"),
                                QStringLiteral("PREZZI UNITARI OFFERTI"), QStringLiteral("IMPORTO")};
        const QStringList bottom =
            seven ? QStringList{QStringLiteral("Tariffa"),  QStringLiteral("L'ESECUZIONE DELL'APPALTO"),
                                QStringLiteral("U.M."),     QStringLiteral("Quantità"),
                                QStringLiteral("in cifre"), QStringLiteral("in lettere"),
                                QStringLiteral("TOTALE")}
                  : QStringList{QStringLiteral("E DELLE FORNITURE"), QStringLiteral("Quantità"),
                                QStringLiteral("(in cifre ed in lettere)"), QStringLiteral("(col 2x3)")};
        const auto& rows = engine.ListRows();
        SetExportGridSize(int(top.size()), int(rows.size()) + 2, 2);
        for (int c = 0; c < top.size(); ++c) {
            SetExportCell(c, 0, top[c]);
            SetExportCell(c, 1, bottom[c]);
        }
        int r = 2;
        for (const RigaStLcat& row : rows) {
            // In seven columns Scol2a comes first, under "N. Ord."/"Tariffa", and Scol1d goes
            // under the works heading; four columns keep Scol1d to Scol4a in order.
            const QStringList cells =
                seven ? QStringList{row.Scol2a, row.Scol1d, row.Scol3a, row.Scol4a, row.Scol5b, row.Scol6b, row.Scol7b}
                      : QStringList{row.Scol1d, row.Scol2a, row.Scol3a, row.Scol4a};
            for (int c = 0; c < cells.size(); ++c)
                if (!IsBlank(cells[c]))
                    SetExportCell(c, r, cells[c]);
            ++r;
        }
        return;
    }
    QStringList captions;
    QString description;
    switch (engine.Mode()) {
    case BillLayoutMode::Summary:
        captions = {QStringLiteral("N."), QStringLiteral("Cod."),   {}, {}, {}, {}, {},
                    QStringLiteral("%"),  QStringLiteral("Importo")};
        description = QStringLiteral("C  A  T  E  G  O  R  I  E");
        break;
    case BillLayoutMode::Comparison: {
        // ReportOptions[2] switches the comparison captions between quantities and amounts and the
        // "Perizia" headings.
        const bool two = s.ReportOptions[2];
        captions = {QStringLiteral("N."),
                    QStringLiteral("Progetto"),
                    two ? QStringLiteral("Quantità") : QStringLiteral("Perizia"),
                    QStringLiteral("diff.neg"),
                    QStringLiteral("diff.pos"),
                    QStringLiteral("Progetto"),
                    two ? QStringLiteral("Importo") : QStringLiteral("Perizia"),
                    QStringLiteral("diff.neg"),
                    QStringLiteral("diff.pos")};
        description = QStringLiteral("L A V O R I");
        break;
    }
    default:
        captions = {QStringLiteral("N."),    QStringLiteral("Art."),   QStringLiteral("Num"),
                    QStringLiteral("Lung"),  QStringLiteral("Larg"),   QStringLiteral("H/peso"),
                    QStringLiteral("Quant"), QStringLiteral("Prezzo"), QStringLiteral("Importo")};
        description = QStringLiteral("L  A  V  O  R  I");
        break;
    }
    // Columns in print order: the shown value columns left of the description, the description,
    // the shown value columns right of it (-1 stands for the description).
    const int D = engine.DescriptionColumn();
    std::vector<int> order;
    for (int c = 0; c <= D - 2; ++c)
        if (s.ColumnShown[c])
            order.push_back(c);
    order.push_back(-1);
    for (int c = D - 1; c <= 8; ++c)
        if (s.ColumnShown[c])
            order.push_back(c);
    const auto& rows = engine.BillRows();
    // One heading row, then one grid row for each print row.
    SetExportGridSize(int(order.size()), int(rows.size()) + 1, 1);
    for (int i = 0; i < int(order.size()); ++i)
        SetExportCell(i, 0, order[i] < 0 ? description : captions[order[i]]);
    int r = 1;
    for (const RigaStCmet& row : rows) {
        for (int i = 0; i < int(order.size()); ++i) {
            const QString& text = order[i] < 0 ? row.Slav : row.Scol[order[i]];
            if (!IsBlank(text))
                SetExportCell(i, r, text);
        }
        ++r;
    }
}

void ExportBillReportRows(const BillReportRun& run)
{
    // The run must have been built, as the engine is used without a check.
    FillBillExportGrid(*run.Engine);
    RunExportWizard(FileFolderOrProgramFolder(run.DocumentPath));
}
