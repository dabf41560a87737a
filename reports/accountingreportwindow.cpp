/*
 * Builds, previews, prints and exports one works-accounting report. RunAccountingReport loads the
 * measurement book (or, for ReportType 45, a rebar book) and the saved report settings, then
 * builds an AccountingReportRun whose Build lays out every row once. Next comes either the TForm29
 * preview dialog or the shared print dialog, then Finish. The run owns the engine; the window only
 * borrows it, and every print or PDF goes through PrintPages. Shared state includes the report
 * printer from reportdialogs, AccountingCoverChecked, ShowDocumentCovers, SharedPreviewBitmap and
 * PdfOutputFile, so the order is Build, then pages or prints, then Finish once.
 */
#include "reports/accountingreportwindow.h"

#include "attachments/reportcovers.h"
#include "core/aboutbox.h"
#include "core/globaldata.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "core/windowpositions.h"
#include "documents/documentstate.h"
#include "documents/rebarbook.h"
#include "platform/bmpwriter.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "reports/billreportoutputs.h"
#include "reports/exportwizard.h"
#include "reports/pdfbox.h"
#include "reports/reportdialogs.h"
#include "reports/reportsettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Passed to PositionedDialog and also set as the dialog's object name, so both use the same
// string.
const QString Form29Name = QStringLiteral("TForm29");

// The print dialog of a report: page numbers 1..pages, on all pages or on the range set.
bool ExecReportPrintDialog(QPrinter& printer, int pages, bool allPages, QWidget* parent)
{
    // setMinMax gets at least 1 so a report with no pages still gives the dialog a valid 1..1
    // range; the print range is set before exec so the dialog opens either on all pages or on the
    // range the caller stored with setFromTo.
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, std::max(1, pages));
    printer.setPrintRange(allPages ? QPrinter::AllPages : QPrinter::PageRange);
    // True only when the user accepted and PrintFileAllowed accepts the printer's file output;
    // either refusal cancels the print.
    return DialogHook::ExecModal(&dialog) == QDialog::Accepted && reportdialogs::PrintFileAllowed(printer);
}

// The pages the dialog asks for: its range, or all pages.
void DialogRange(const QPrinter& printer, int pages, int& first, int& last)
{
    // A fromPage of 0 means the dialog holds no range, so any other choice falls back to 1..pages;
    // for example, a range of 3..5 gives first 3 and last 5, while "all" on 12 pages gives 1..12.
    // The caller's starting values are always overwritten.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage();
        last = printer.toPage();
    } else {
        first = 1;
        last = pages;
    }
}

} // namespace

AccountingReportRun::AccountingReportRun(int reportType, const TReportSettings& settings,
                                         const AccountingReportContext& context, AccountingReportSource source)
    : engine_(std::make_unique<AccountingReportEngine>(reportType, settings, context)), source_(std::move(source))
{
    // The preview stands for a page of the printer the reports share, as the bill's does.
    const QPrinter& printer = reportdialogs::ReportPrinter();
    // Each side is clamped to at least 1 so PreviewDpi never divides by zero on a printer that
    // reports no page.
    printerPage_ = QSize(std::max(1, printer.width()), std::max(1, printer.height()));
    // 600 dpi is used when the printer reports no resolution.
    printerDpi_ = printer.resolution() > 0 ? printer.resolution() : 600;
}

QSize AccountingReportRun::PreviewSize(double zoom) const
{
    return ReportPreviewPageSize(printerPage_.width(), printerPage_.height(), PreviewResolution, zoom);
}

double AccountingReportRun::PreviewDpi(const QSize& size) const
{
    // The printer resolution is scaled by the bitmap's share of the printer page width: a
    // 4960-pixel page at 600 dpi previewed 992 pixels wide gives 600 * 992 / 4960 = 120 dpi.
    return printerDpi_ * size.width() / printerPage_.width();
}

void AccountingReportRun::Build()
{
    // Rows are laid out at zoom 1 on the preview page; the preview's own scale keeps its fonts.
    const QSize size = PreviewSize(1.0);
    // layout_ is kept as a member, so the image the rows were laid out on outlives Build.
    layout_ = QImage(size, QImage::Format_RGB32);
    layout_.fill(Qt::white);
    ImageCanvas canvas(layout_, size.width(), size.height(), PreviewDpi(size));
    // Fills the engine's rows and pages from the source; PageCount, PageImage, PrintPages and
    // ExportRows read what this leaves.
    BuildAccountingReport(*engine_, canvas, source_);
}

QImage AccountingReportRun::PageImage(int page)
{
    // The bitmap grows with the zoom but the resolution stays that of zoom 1: at zoom 2 the image
    // is twice as wide while dpi is unchanged, and the engine's zoom enlarges the drawing instead.
    const QSize size = PreviewSize(engine_->Zoom());
    // The fonts follow the zoom through the engine; the bitmap keeps the unzoomed resolution.
    const double dpi = PreviewDpi(PreviewSize(1.0));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        ImageCanvas canvas(image, size.width(), size.height(), dpi);
        // Each new canvas is prepared before a page is drawn on it, as the print paths also do.
        engine_->PrepareTarget(canvas);
        engine_->DrawAccountingPage(canvas, page);
    }
    return image;
}

bool AccountingReportRun::PrintPages(int first, int last, int rangeMode, int target, bool cover, QPrinter* printer,
                                     const QString& pdfFile)
{
    const int pages = engine_->PageCount();
    // first must be at least 1, last at most the page count, and first no later than last: on 10
    // pages, 3..12 is refused. With no pages at all, every range is refused.
    if (first <= 0 || last > pages || last < first) {
        ReportError(QStringLiteral("Intervallo pagine in stampa errato"));
        return false;
    }
    WaitCursor wait;
    // Output is always at zoom 1, which also resets the preview's zoom; the window redraws its
    // page after each print so the shown image matches.
    engine_->SetZoom(1.0);
    // The cover is only added when all pages were asked for, never for the current page.
    const bool withCover = cover && rangeMode == 1;
    const QString title = engine_->Title();
    bool ok = true;
    // A cover that failed has been reported and its job aborted; a missing model adds no page.
    auto putCover = [&](Canvas* printerCanvas, auto&& newPage) {
        switch (ProduceReportCoverInJob(title, printerCanvas, JobOfCovers())) {
        case JobCoverResult::Drawn:
            return newPage();
        case JobCoverResult::NoCover:
            return true;
        case JobCoverResult::Failed:
            break;
        }
        return false;
    };
    // Target 3 writes the PDF through the PdfBox unit: the document is opened, the optional cover
    // is added, DrawReportPdf writes the pages, and EndDoc closes it. Any failure aborts a box
    // that is still printing.
    if (target == 3) {
        TPdfBox& box = PdfBoxUnit();
        box.FileName = pdfFile;
        box.Landscape = false;
        if (!box.BeginDoc()) {
            ReportError(QStringLiteral("Durante la stampa"));
            return false;
        }
        // The PDF cover receives no canvas; only its new page goes through the box.
        if (withCover && !putCover(nullptr, [&] { return box.NewPage(); })) {
            if (box.Printing())
                box.Abort();
            return false;
        }
        ReportPages output{[this](Canvas& c) { engine_->PrepareTarget(c); },
                           [this](Canvas& c, int p) { engine_->DrawAccountingPage(c, p); }, last, first};
        ok = DrawReportPdf(output, pdfFile, true);
        if (ok)
            ok = box.EndDoc();
        else if (box.Printing())
            box.Abort();
    } else {
        // The printer target needs a printer; without one it returns false without reporting an
        // error.
        if (!printer)
            return false;
        PrinterCanvas canvas(*printer);
        ok = canvas.BeginDocument();
        if (ok && withCover && !putCover(&canvas, [&] { return canvas.NewPage(); })) {
            canvas.Abort();
            return false;
        }
        if (ok) {
            engine_->PrepareTarget(canvas);
            // A new page is started only between pages, so no blank page comes first, and the loop
            // stops at the first failure.
            for (int p = first; p <= last && ok; ++p) {
                if (p > first)
                    ok = canvas.NewPage();
                if (ok)
                    engine_->DrawAccountingPage(canvas, p);
            }
            // A canvas failure that happened while drawing counts as a failed job even when every
            // NewPage succeeded.
            ok = ok && !canvas.Failed();
        }
        if (ok)
            ok = canvas.EndDocument();
        else
            canvas.Abort();
    }
    // One message covers both targets; an early return after a cover failure skips it because that
    // failure has already been reported.
    if (!ok) {
        ReportError(QStringLiteral("Durante la stampa"));
        return false;
    }
    // This is set only here and never cleared, so one completed job is enough for Finish to record
    // the print.
    jobCompleted_ = true;
    return true;
}

QList<QStringList> AccountingReportRun::ExportRows() const
{
    const AccountingReportEngine& e = *engine_;
    QList<QStringList> grid;
    // Report type 32 exports a blank three-cell heading row, then the three texts of each of its
    // rows.
    if (e.ReportType() == 32) {
        grid << QStringList{QString(), QString(), QString()};
        for (const RigaStCpag& r : e.CpagRows())
            grid << QStringList{r.Slav, r.s5, r.s6};
        return grid;
    }
    const int t = e.ReportType();
    // One flag for each of columns 0..8; a hidden column adds no cell.
    const auto& cs = e.Settings().ColumnShown;
    QStringList heads;
    QString description;
    if (t == 31) {
        heads = {"N.", "Art.", "", "Quantita'", "Prezzo", "Importo", "", "", ""};
        description = QStringLiteral("INDICAZIONE DEI LAVORI");
    } else if (t == 33) {
        heads = {"N.", "Art.", "data", "n.", "pag", "Quant", "Prezzo", "liquidato", "pagato"};
        description = QStringLiteral("LAVORI O PROVVISTE");
    } else if (t == 34) {
        heads = {"N.", "Art.", "", "Reg.", "Quantita'", "Prezzo", "Importo", "", ""};
        description = QStringLiteral("L A V O R I   O   P R O V V I S T E");
    } else if (t >= 36 && t <= 38) {
        heads = {"N.", "Cod.", "", "", "", "", "", "%", "Importo"};
        description = QStringLiteral("C  A  T  E  G  O  R  I  E");
    } else if (t == 45) {
        heads = {"N.", "d.", "P.Sim.", "Lung.", "N.ferri", "", "Peso", "Fig.", ""};
        description = QStringLiteral("STRUTTURA");
    } else {
        heads = {"N.", "Art.", "data", "Num", "Lung", "Larg", "H/peso", "Quant", "Fg"};
        description = QStringLiteral("L A V O R I   O   P R O V V I S T E");
    }
    // The description text comes after column 2, or after column 0 for type 45. With every column
    // of type 31 shown, a row reads N., Art., "", then the description, then Quantita' and the
    // rest, for ten cells.
    const int after = t == 45 ? 0 : 2;
    std::vector<int> diameters = e.DiameterSet(0);
    // The description is added even when column `after` is hidden, since that test sits outside
    // the shown-column check. For type 45, column 5 becomes one cell per diameter of the current
    // set.
    auto row = [&](auto cell, auto diameter, const QString& text) {
        QStringList out;
        for (int c = 0; c <= 8; ++c) {
            if (cs[size_t(c)]) {
                if (t == 45 && c == 5) {
                    for (size_t j = 0; j < diameters.size(); ++j)
                        out << diameter(int(j));
                } else {
                    out << cell(c);
                }
            }
            if (c == after)
                out << text;
        }
        return out;
    };
    auto headings = [&] {
        return row([&](int c) { return heads[c]; },
                   [&](int j) {
                       // A zero diameter gives an empty heading; 12 gives "d 12".
                       return diameters[size_t(j)] ? QStringLiteral("d ") + QString::number(diameters[size_t(j)])
                                                   : QString();
                   },
                   description);
    };
    grid << headings();
    int set = 0;
    for (const RigaStLmis& r : e.LmisRows()) {
        // A continuation of the rebar table repeats the headings with its own diameters.
        if (t == 45 && e.PageDiameterSet(r.Npag) != set) {
            set = e.PageDiameterSet(r.Npag);
            diameters = e.DiameterSet(set);
            grid << headings();
        }
        grid << row([&](int c) { return r.Scol[size_t(c)]; }, [&](int j) { return r.ListDiam[size_t(j)]; }, r.Slav);
    }
    return grid;
}

bool AccountingReportRun::Finish(DefinitivePrintBook& book)
{
    // A second call records nothing and returns false; on the first call the rows are freed
    // whether or not the record succeeded.
    if (finished_)
        return false;
    finished_ = true;
    const bool recorded = RecordDefinitivePrint(*engine_, source_, book, jobCompleted_);
    engine_->FreeAccountingRows();
    return recorded;
}

TForm29::TForm29(AccountingReportRun& run, QWidget* parent) : PositionedDialog(Form29Name, parent), run_(run)
{
    setObjectName(Form29Name);
    setWindowTitle(QStringLiteral("Anteprima di Stampa - ") + DisplayPath(run_.Source().DocumentPath));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* menus = new QMenuBar(this);
    layout->setMenuBar(menus);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    layout->addWidget(bar);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setAlignment(Qt::AlignCenter);
    // Created without a parent; setWidget makes the scroll area its owner.
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->resize(65, 65);
    ScrollBox1->setWidget(Image1);
    ScrollBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(ScrollBox1, 1);

    // Each toolbar action uses its hint as both caption and tooltip, and its object name comes
    // from the name given.
    auto tool = [&](const char* name, const QString& hint, auto slot) {
        QAction* a = bar->addAction(hint);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    Ingrandisci = tool("Ingrandisci", QStringLiteral("Ingrandisci"), [this] { Enlarge(); });
    Riduci = tool("Riduci", QStringLiteral("Riduci"), [this] { Reduce(); });
    Normale = tool("Normale", QStringLiteral("Normale"), [this] { NormalZoom(); });
    ScrollBar1 = new QScrollBar(Qt::Horizontal, this);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    ScrollBar1->setMinimumWidth(120);
    bar->addWidget(ScrollBar1);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    bar->addWidget(Label1);
    tool("StampaPagina", QStringLiteral("Stampa pagina corrente"), [this] { PrintCurrentPage(); });
    tool("StampaTutto", QStringLiteral("Stampa tutte le pagine"), [this] { PrintAll(); });
    tool("PdfPagina", QStringLiteral("Crea Pdf della pagina corrente"), [this] { MakePdf(false); });
    tool("PdfTutto", QStringLiteral("Crea Pdf di tutte le pagine"), [this] { MakePdf(true); });
    tool("CopiaAppunti", QStringLiteral("Copia in appunti"), [this] { CopyToClipboard(); });
    tool("EsportaDati", QStringLiteral("Esporta Dati"), [this] { ExportRows(); });
    Copertina = new QCheckBox(QStringLiteral("Copertina"), this);
    Copertina->setObjectName(QStringLiteral("Copertina"));
    Copertina->setToolTip(QStringLiteral("Indica se si vuole la stampa della Copertina"));
    Copertina->setChecked(AccountingCoverChecked);
    // A widget in a toolbar is hidden through the action addWidget returns, so this action is kept
    // for setVisible below.
    QAction* coverBox = bar->addWidget(Copertina);
    VisualizzaCopertina =
        tool("VisualizzaCopertina", QStringLiteral("Visualizza/Modifica copertina elaborato"), [this] { ViewCover(); });
    StampaCopertina = tool("StampaCopertina", QStringLiteral("Stampa la sola copertina"), [this] { PrintCoverOnly(); });
    tool("Esci", QStringLiteral("Esci"), [this] { reject(); });
    // The cover check box and the two cover actions are shown only when ShowDocumentCovers is set.
    coverBox->setVisible(ShowDocumentCovers);
    VisualizzaCopertina->setVisible(ShowDocumentCovers);
    StampaCopertina->setVisible(ShowDocumentCovers);

    auto item = [this](QMenu* menu, const QString& caption, auto slot) {
        QAction* a = menu->addAction(caption);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = menus->addMenu(QStringLiteral("&File"));
    item(file, QStringLiteral("&Stampa pagina corrente"), [this] { PrintCurrentPage(); });
    item(file, QStringLiteral("Stampa &tutto"), [this] { PrintAll(); });
    item(file, QStringLiteral("Crea Pdf pagina corrente"), [this] { MakePdf(false); });
    item(file, QStringLiteral("Crea Pdf di tutto"), [this] { MakePdf(true); });
    item(file, QStringLiteral("Salva pag. monocrom."), [this] { SavePageBitmap(1); });
    item(file, QStringLiteral("Salva pag. a colori"), [this] { SavePageBitmap(2); });
    item(file, QStringLiteral("&Esci"), [this] { reject(); });
    QMenu* edit = menus->addMenu(QStringLiteral("&Modifica"));
    item(edit, QStringLiteral("&Ingrandisci"), [this] { Enlarge(); });
    item(edit, QStringLiteral("&Riduci"), [this] { Reduce(); });
    item(edit, QStringLiteral("&Normale"), [this] { NormalZoom(); });
    item(edit, QStringLiteral("&Copia in appunti"), [this] { CopyToClipboard(); });
    item(edit, QStringLiteral("&Esporta dati"), [this] { ExportRows(); });
    QMenu* help = menus->addMenu(QStringLiteral("&?"));
    item(help, QStringLiteral("&Help"), [] { ShowHelpTopic(QStringLiteral("computo/anteprima_stampa.html")); });
    item(help, QStringLiteral("&Sistema"), [] { ShowAboutBox(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    item(PopupMenu1, QStringLiteral("Stampa pagina corrente"), [this] { PrintCurrentPage(); });
    item(PopupMenu1, QStringLiteral("Stampa tutto"), [this] { PrintAll(); });
    item(PopupMenu1, QStringLiteral("Crea Pdf pagina corrente"), [this] { MakePdf(false); });
    item(PopupMenu1, QStringLiteral("Crea Pdf di tutto"), [this] { MakePdf(true); });
    item(PopupMenu1, QStringLiteral("Copia in appunti"), [this] { CopyToClipboard(); });
    item(PopupMenu1, QStringLiteral("Esporta dati "), [this] { ExportRows(); });
    item(PopupMenu1, QStringLiteral("Salva pagina monocromatica"), [this] { SavePageBitmap(1); });
    item(PopupMenu1, QStringLiteral("Salva pagina a colori"), [this] { SavePageBitmap(2); });
    connect(ScrollBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(ScrollBox1->mapToGlobal(p)); });

    // The guard stays off while the range and value are set, so the clamping and setValue calls
    // draw nothing; page 1 is then drawn once, explicitly.
    pageScrollReady_ = false;
    // The range starts at 0, the cover, only when covers are shown, and its top is at least 1, so
    // it stays valid for a report with no pages.
    ScrollBar1->setRange(ShowDocumentCovers ? 0 : 1, std::max(1, run_.PageCount()));
    ScrollBar1->setValue(1);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int value) {
        if (pageScrollReady_)
            ShowAccountingPage(value);
    });
    pageScrollReady_ = true;
    ShowAccountingPage(1);
    InstallInterfaceColours(this);
    resize(900, 700);
}

void TForm29::ShowAccountingPage(int page)
{
    page_ = page;
    QImage image;
    // Page 0 is a white image at the zoomed page size. DrawReportCoverPreview fills
    // SharedPreviewBitmap, which is then scaled into the image inset by one pixel; without a
    // bitmap the page stays white.
    if (page == 0) {
        // The cover is drawn to the page's size at the zoom, as the report's pages are.
        image = QImage(run_.PreviewSize(run_.Zoom()), QImage::Format_RGB32);
        image.fill(Qt::white);
        DrawReportCoverPreview(run_.Engine().Title(), run_.JobOfCovers());
        if (SharedPreviewBitmap && !SharedPreviewBitmap->isNull()) {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(1, 1, image.width() - 1, image.height() - 1), *SharedPreviewBitmap);
        }
    } else {
        image = run_.PageImage(page);
    }
    Image1->setPixmap(QPixmap::fromImage(image));
    Image1->resize(image.size());
    UpdateZoomButtons();
    const auto& s = run_.Engine().Settings();
    // Shows shown/total, for example "3/10". When the first page number is not 1 and a number
    // position is set, the printed number is added: FirstPageNumber 5 on page 3 gives "3/10 (7)".
    // The cover shows as 0.
    QString label = QString::number(page) + QStringLiteral("/") + QString::number(run_.PageCount());
    if (s.FirstPageNumber != 1 && s.PageNumberPosition != 0)
        label += QStringLiteral(" (") + QString::number(s.FirstPageNumber + page - 1) + QLatin1Char(')');
    Label1->setText(label);
}

void TForm29::UpdateZoomButtons()
{
    const double zoom = run_.Zoom();
    Ingrandisci->setEnabled(zoom > MinReportZoom);
    // Normale is disabled only when the zoom is exactly 1.0.
    Normale->setEnabled(zoom != 1.0);
    Riduci->setEnabled(zoom < MaxReportZoom);
}

void TForm29::ApplyZoom(double zoom)
{
    // An unchanged zoom, such as a step that hit its limit, skips the redraw.
    if (zoom == run_.Zoom())
        return;
    run_.SetZoom(zoom);
    // Redraws the page the scroll bar shows, which is the page being displayed.
    ShowAccountingPage(ScrollBar1->value());
}

void TForm29::Enlarge()
{
    bool limit = false;
    // StepReportZoom sets limit when the step is at a bound; the beep tells the user, and
    // ApplyZoom then redraws nothing if the zoom did not move.
    const double zoom = StepReportZoom(run_.Zoom(), true, limit);
    if (limit)
        QApplication::beep();
    ApplyZoom(zoom);
}

void TForm29::Reduce()
{
    bool limit = false;
    const double zoom = StepReportZoom(run_.Zoom(), false, limit);
    if (limit)
        QApplication::beep();
    ApplyZoom(zoom);
}

void TForm29::NormalZoom()
{
    ApplyZoom(1.0);
}

void TForm29::PrintCurrentPage()
{
    // page_ is 0 while the cover is shown, so the cover cannot be printed from here.
    if (page_ < 1) {
        ReportError(QStringLiteral("Intervallo pagine in stampa errato"));
        return;
    }
    // The printer the report windows share, as "Scelta stampante" left it.
    QPrinter& printer = reportdialogs::ReportPrinter();
    // Presets the dialog's range to the current page; the user may widen it, and DialogRange then
    // prints whatever range the dialog ends on.
    printer.setFromTo(page_, page_);
    if (!ExecReportPrintDialog(printer, run_.PageCount(), false, this))
        return;
    int first = page_, last = page_;
    DialogRange(printer, run_.PageCount(), first, last);
    // The current page never brings the cover, whatever range the dialog ends on.
    run_.PrintPages(first, last, 2, 2, false, &printer);
    // Redrawn because PrintPages reset the zoom to 1.
    ShowAccountingPage(page_);
}

void TForm29::PrintAll()
{
    QPrinter& printer = reportdialogs::ReportPrinter();
    printer.setFromTo(1, run_.PageCount());
    if (!ExecReportPrintDialog(printer, run_.PageCount(), true, this))
        return;
    int first = 1, last = run_.PageCount();
    DialogRange(printer, run_.PageCount(), first, last);
    // Range mode 1 is passed even when the dialog narrows the range, so with Copertina checked the
    // cover also comes before a partial range.
    run_.PrintPages(first, last, 1, 2, Copertina->isChecked(), &printer);
    ShowAccountingPage(page_);
}

void TForm29::MakePdf(bool allPages)
{
    const int first = allPages ? 1 : page_;
    const int last = allPages ? run_.PageCount() : page_;
    const QString document = run_.Source().DocumentPath;
    const QString file = AskReportPdfName(document, FileFolderOrProgramFolder(document));
    // PdfOutputFile receives the answer even when it is empty, that is, when the user cancelled.
    PdfOutputFile = file;
    if (file.isEmpty())
        return;
    // The notice appears only when the job completed and the file exists on disk.
    if (run_.PrintPages(first, last, allPages ? 1 : 2, 3, allPages && Copertina->isChecked(), nullptr, file) &&
        QFileInfo::exists(file))
        ShowNotice(QStringLiteral("File ") + file + QStringLiteral(" creato"));
    ShowAccountingPage(page_);
}

void TForm29::CopyToClipboard()
{
    WaitCursor wait;
    // Copies the image as displayed, at the current zoom, and the cover when page 0 is shown.
    QApplication::clipboard()->setPixmap(Image1->pixmap());
}

void TForm29::ExportRows()
{
    const QList<QStringList> grid = run_.ExportRows();
    int columns = 0;
    for (const QStringList& row : grid)
        columns = std::max(columns, int(row.size()));
    // The grid is as wide as the widest row; the cells past the end of shorter rows are left
    // unset.
    SetExportGridSize(columns, int(grid.size()), 1);
    for (int r = 0; r < grid.size(); ++r)
        for (int c = 0; c < grid[r].size(); ++c)
            SetExportCell(c, r, grid[r][c]);
    // The wizard starts in the open bill's folder while a bill is open, whatever the report.
    RunExportWizard(CurrentDocumentFolder(!CurrentBillDocument().path.isEmpty()));
}

void TForm29::SavePageBitmap(int kind)
{
    // Saves the image as displayed, so it uses the current zoom and shows the cover on page 0.
    SaveReportPageImage(Image1->pixmap().toImage(), run_.Source().DocumentPath, false, page_, kind);
}

void TForm29::ViewCover()
{
    ShowReportCoverPreview(run_.Engine().Title(), run_.JobOfCovers());
}

void TForm29::PrintCoverOnly()
{
    QPrinter& printer = reportdialogs::ReportPrinter();
    // The cover alone goes through the generic print dialog on the shared report printer, with no
    // page range.
    if (!ExecPrintDialog(printer, this))
        return;
    PrintReportCoverAlone(run_.Engine().Title(), run_.JobOfCovers());
}

void TForm29::done(int result)
{
    // Remembered so a later run without preview, in RunAccountingReport, prints the cover as this
    // box was left.
    AccountingCoverChecked = Copertina->isChecked();
    PositionedDialog::done(result);
}

void RunAccountingReport(bool preview, LineDocument& book)
{
    RunAccountingReport(preview, book, book.path);
}

void RunAccountingReport(bool preview, LineDocument& book, const QString& documentPath)
{
    // A blank path returns before anything is loaded or recorded.
    if (documentPath.trimmed().isEmpty())
        return;
    // The rebar book is printed from its file as a book of its own: neither the current rebar
    // book nor the measurement book in memory is read, changed or freed by its print.
    const bool rebar = ReportType == 45;
    RebarBookDocument rebarBook;
    std::unique_ptr<AccountingReportRun> run;
    {
        // The wait cursor covers only loading and layout, and is gone before the preview or print
        // dialog opens.
        WaitCursor wait;
        if (rebar) {
            rebarBook.Path = documentPath;
            LoadRebarBook(rebarBook);
        } else {
            LoadMeasurementBook(book, true);
        }
        // ReportSettings is read below only after this load.
        LoadReportSettings(true);
        AccountingReportContext context = AccountingReportContextOf(book, *book.works, ReportSettings.PrintWorkNotes);
        // For a rebar report the number, length and weight codes come from the rebar book, and the
        // rest of the context from the measurement book.
        if (rebar) {
            context.RebarNumberCode = rebarBook.NumberCode;
            context.RebarLengthCode = rebarBook.LengthCode;
            context.RebarWeightCode = rebarBook.WeightCode;
        }
        run = std::make_unique<AccountingReportRun>(ReportType, ReportSettings, context,
                                                    rebar ? AccountingReportSourceOf(rebarBook)
                                                          : AccountingReportSourceOf(book, *book.works));
        // The book's works data, read from its file for this print, are its covers' job.
        if (book.works)
            run->SetCoverJob(book, *book.works);
        run->Build();
    }
    // When LayoutOk is false the rows and the book's lines are freed and Finish is never called,
    // so no definitive print is recorded.
    if (!run->Engine().LayoutOk()) {
        // The columns leave no room for the description: said once, nothing to show or record.
        run->Engine().FreeAccountingRows();
        if (!rebar)
            FreeLineList(book.lines.Head, book.lines.Tail);
        return;
    }
    if (preview) {
        TForm29 form(*run, QApplication::activeWindow());
        DialogHook::ExecModal(&form);
    } else {
        QPrinter& printer = reportdialogs::ReportPrinter();
        // Presets the dialog's range to the last page, although the dialog opens on all pages.
        printer.setFromTo(run->PageCount(), run->PageCount());
        if (ExecReportPrintDialog(printer, run->PageCount(), true, nullptr)) {
            int first = 1, last = run->PageCount();
            DialogRange(printer, run->PageCount(), first, last);
            // The cover follows AccountingCoverChecked, which the preview window saves when it
            // closes.
            run->PrintPages(first, last, 1, 2, AccountingCoverChecked, &printer);
        }
    }
    DefinitivePrintBook definitive = DefinitivePrintBookOf(book);
    // Called even when the print dialog was cancelled or the preview printed nothing; the run's
    // completed-job flag then goes to RecordDefinitivePrint as false.
    run->Finish(definitive);
    // Only a measurement book's lines are freed; a rebar print left them untouched.
    if (!rebar)
        FreeLineList(book.lines.Head, book.lines.Tail);
}
