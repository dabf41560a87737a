/*
 * The preview dialog of one bill report run: tool, menu and context-menu actions share slots, and
 * a scroll bar picks the page whose bitmap the run draws into a label inside a scroll area. The
 * run must be built before StartPreview, which sets the navigator's range from ReportPageCount;
 * the last drawn image stays in shown_ for the clipboard and the BMP save. A zoom change redraws
 * only when the engine reports the layout stale, and each print or PDF output redraws the shown
 * page at zoom 1 afterwards. RunBillReport builds the run, then either shows the dialog modally or
 * prints all pages at once, and frees the rows and the bill's lines at the end.
 */
#include "reports/billreportwindow.h"

#include "attachments/reportcovers.h"
#include "core/aboutbox.h"
#include "core/globaldata.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "documents/documentstate.h"
#include "platform/dialoghook.h"
#include "reports/reportdialogs.h"
#include "reports/reportsettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QAction* MakeToolAction(QToolBar* bar, const char* name, const QString& hint)
{
    // The hint is both the action's text and its tooltip; the object name lets the action be found
    // by name.
    QAction* a = bar->addAction(hint);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(hint);
    return a;
}

QAction* MakeMenuAction(QMenu* menu, const char* name, const QString& text)
{
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

TForm16::TForm16(BillReportRun& run, QWidget* parent) : PositionedDialog(QStringLiteral("Form16"), parent), run_(run)
{
    SetKeepDesignGeometryWithoutFile(true);
    setWindowTitle(QStringLiteral("Anteprima di Stampa - ") + DisplayPath(run.DocumentPath));
    resize(900, 700);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolIngrandisce = MakeToolAction(ToolBar1, "ToolIngrandisce", QStringLiteral("Ingrandisce"));
    ToolRiduce = MakeToolAction(ToolBar1, "ToolRiduce", QStringLiteral("Riduce"));
    ToolNormale = MakeToolAction(ToolBar1, "ToolNormale", QStringLiteral("Normale"));
    ScrollBar1 = new QScrollBar(Qt::Horizontal, ToolBar1);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    // Clicking the trough moves ten pages at a time.
    ScrollBar1->setPageStep(10);
    ScrollBar1->setMinimumWidth(160);
    ToolBar1->addWidget(ScrollBar1);
    LabelPagine = new QLabel(ToolBar1);
    LabelPagine->setObjectName(QStringLiteral("LabelPagine"));
    LabelPagine->setMinimumWidth(90);
    LabelPagine->setAlignment(Qt::AlignCenter);
    ToolBar1->addWidget(LabelPagine);
    ToolStampaPagina = MakeToolAction(ToolBar1, "ToolStampaPagina", QStringLiteral("Stampa pagina corrente"));
    ToolStampaTutto = MakeToolAction(ToolBar1, "ToolStampaTutto", QStringLiteral("Stampa tutte le pagine"));
    ToolPdfPagina = MakeToolAction(ToolBar1, "ToolPdfPagina", QStringLiteral("Crea Pdf della pagina corrente"));
    ToolPdfTutto = MakeToolAction(ToolBar1, "ToolPdfTutto", QStringLiteral("Crea Pdf di tutte le pagine"));
    ToolAppunti = MakeToolAction(ToolBar1, "ToolAppunti", QStringLiteral("Copia in Appunti"));
    ToolEsporta = MakeToolAction(ToolBar1, "ToolEsporta", QStringLiteral("Esporta dati"));
    coverSeparator_ = ToolBar1->addSeparator();
    CheckCopertina = new QCheckBox(QStringLiteral("Copertina"), ToolBar1);
    CheckCopertina->setObjectName(QStringLiteral("CheckCopertina"));
    CheckCopertina->setToolTip(QStringLiteral("Indica se si vuole la stampa della Copertina"));
    // The check box's toolbar action is kept because a toolbar widget is shown and hidden through
    // its action, as done further below.
    QAction* coverBox = ToolBar1->addWidget(CheckCopertina);
    coverBox->setObjectName(QStringLiteral("CheckCopertinaAction"));
    ToolVediCopertina =
        MakeToolAction(ToolBar1, "ToolVediCopertina", QStringLiteral("Visualizza/Modifica copertina elaborato"));
    ToolStampaCopertina = MakeToolAction(ToolBar1, "ToolStampaCopertina", QStringLiteral("Stampa la sola copertina"));
    ToolBar1->addSeparator();
    ToolEsci = MakeToolAction(ToolBar1, "ToolEsci", QStringLiteral("Esci"));

    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    QAction* menuPrintPage = MakeMenuAction(file, "MenuStampaPagina", QStringLiteral("&Stampa pagina corrente"));
    QAction* menuPrintAll = MakeMenuAction(file, "MenuStampaTutto", QStringLiteral("Stampa &tutto"));
    QAction* menuPdfPage = MakeMenuAction(file, "MenuPdfPagina", QStringLiteral("Crea Pdf pagina corrente"));
    QAction* menuPdfAll = MakeMenuAction(file, "MenuPdfTutto", QStringLiteral("Crea Pdf di tutto"));
    QAction* menuExport = MakeMenuAction(file, "MenuEsporta", QStringLiteral("&Esporta dati"));
    MenuSalvaMono = MakeMenuAction(file, "MenuSalvaMono", QStringLiteral("Salva pag. monocrom."));
    MenuSalvaColori = MakeMenuAction(file, "MenuSalvaColori", QStringLiteral("Salva pag. a colori"));
    file->addSeparator();
    QAction* menuExit = MakeMenuAction(file, "MenuEsci", QStringLiteral("&Esci"));
    QMenu* edit = menuBar->addMenu(QStringLiteral("&Modifica"));
    MenuIngrandisci = MakeMenuAction(edit, "MenuIngrandisci", QStringLiteral("&Ingrandisci"));
    MenuRiduci = MakeMenuAction(edit, "MenuRiduci", QStringLiteral("&Riduci"));
    MenuNormale = MakeMenuAction(edit, "MenuNormale", QStringLiteral("&Normale"));
    QAction* menuCopy = MakeMenuAction(edit, "MenuAppunti", QStringLiteral("&Copia in appunti"));
    QMenu* help = menuBar->addMenu(QStringLiteral("&?"));
    QAction* menuHelp = MakeMenuAction(help, "MenuHelp", QStringLiteral("&Help"));
    QAction* menuAbout = MakeMenuAction(help, "MenuSistema", QStringLiteral("&Sistema"));
    layout->setMenuBar(menuBar);
    layout->addWidget(ToolBar1);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setAlignment(Qt::AlignCenter);
    ScrollBox1->setBackgroundRole(QPalette::Dark);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    ScrollBox1->setWidget(Image1);
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(ScrollBox1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* popupPrintPage = MakeMenuAction(PopupMenu1, "PopupStampaPagina", QStringLiteral("Stampa pagina corrente"));
    QAction* popupPrintAll = MakeMenuAction(PopupMenu1, "PopupStampaTutto", QStringLiteral("Stampa tutto"));
    QAction* popupExport = MakeMenuAction(PopupMenu1, "PopupEsporta", QStringLiteral("Esporta dati "));
    // The popup opens where the label was right-clicked, mapped to screen coordinates.
    connect(Image1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Image1->mapToGlobal(at)); });

    // Tool, menu and popup actions of the same command are wired to one slot, so they always
    // behave alike.
    for (QAction* a : {ToolIngrandisce, MenuIngrandisci})
        connect(a, &QAction::triggered, this, &TForm16::ZoomIn);
    for (QAction* a : {ToolRiduce, MenuRiduci})
        connect(a, &QAction::triggered, this, &TForm16::ZoomOut);
    for (QAction* a : {ToolNormale, MenuNormale})
        connect(a, &QAction::triggered, this, &TForm16::ZoomNormal);
    for (QAction* a : {ToolStampaPagina, menuPrintPage, popupPrintPage})
        connect(a, &QAction::triggered, this, &TForm16::PrintCurrentPage);
    for (QAction* a : {ToolStampaTutto, menuPrintAll, popupPrintAll})
        connect(a, &QAction::triggered, this, &TForm16::PrintAll);
    for (QAction* a : {ToolPdfPagina, menuPdfPage})
        connect(a, &QAction::triggered, this, &TForm16::PdfCurrentPage);
    for (QAction* a : {ToolPdfTutto, menuPdfAll})
        connect(a, &QAction::triggered, this, &TForm16::PdfAll);
    for (QAction* a : {ToolAppunti, menuCopy})
        connect(a, &QAction::triggered, this, &TForm16::CopyToClipboard);
    for (QAction* a : {ToolEsporta, menuExport, popupExport})
        connect(a, &QAction::triggered, this, &TForm16::ExportRows);
    for (QAction* a : {ToolEsci, menuExit})
        connect(a, &QAction::triggered, this, &QDialog::accept);
    connect(MenuSalvaMono, &QAction::triggered, this, [this] { SaveImage(1); });
    connect(MenuSalvaColori, &QAction::triggered, this, [this] { SaveImage(2); });
    connect(ToolVediCopertina, &QAction::triggered, this, &TForm16::ShowCover);
    connect(ToolStampaCopertina, &QAction::triggered, this, &TForm16::PrintCoverAlone);
    connect(menuHelp, &QAction::triggered, this,
            [] { ShowHelpTopic(QStringLiteral("computo/anteprima_stampa.html")); });
    connect(menuAbout, &QAction::triggered, this, [] { ShowAboutBox(); });
    // The guard skips the page changes fired while StartPreview resets the range and value, so the
    // first page is drawn once.
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int page) {
        if (navigatorReady_)
            ShowBillPreviewPage(page);
    });

    // The check box starts from the global that RunBillReport writes back when the dialog closes.
    CheckCopertina->setChecked(BillCoverChecked);
    const bool covers = ShowDocumentCovers;
    // With covers off, all cover controls are hidden and the navigator starts at page 1, so page 0
    // cannot be reached.
    for (QAction* a : {coverBox, ToolVediCopertina, ToolStampaCopertina, coverSeparator_})
        a->setVisible(covers);
    InstallInterfaceColours(this);
}

void TForm16::StartPreview()
{
    navigatorReady_ = false;
    // Page 0 is the cover slot; the upper end is at least 1 even when the report has no pages.
    ScrollBar1->setRange(ShowDocumentCovers ? 0 : 1, std::max(1, ReportPageCount));
    ScrollBar1->setValue(1);
    navigatorReady_ = true;
    ShowBillPreviewPage(1);
}

int TForm16::PageShown() const
{
    return ScrollBar1->value();
}

void TForm16::ShowBillPreviewPage(int page)
{
    shown_ = DrawBillRunPreviewPage(run_, page);
    Image1->setPixmap(QPixmap::fromImage(shown_));
    Image1->resize(shown_.size());
    UpdateZoomButtons();
    // The label shows page and count, plus the printed number when numbering starts elsewhere and
    // is placed: page 3 of 12 with first number 5 reads "3/12 (7)".
    QString label = QString::number(page) + QStringLiteral("/") + QString::number(ReportPageCount);
    const TReportSettings& s = run_.Engine->Settings();
    if (s.FirstPageNumber != 1 && s.PageNumberPosition != 0)
        label += QStringLiteral(" (") + QString::number(s.FirstPageNumber + page - 1) + QStringLiteral(")");
    LabelPagine->setText(label);
}

void TForm16::UpdateZoomButtons()
{
    const double zoom = run_.Engine ? run_.Engine->Zoom : 1.0;
    for (QAction* a : {ToolIngrandisce, MenuIngrandisci})
        a->setEnabled(zoom > MinBillZoom);
    for (QAction* a : {ToolNormale, MenuNormale})
        a->setEnabled(zoom != 1.0);
    for (QAction* a : {ToolRiduce, MenuRiduci})
        a->setEnabled(zoom < MaxBillZoom);
}

void TForm16::ApplyZoom(double zoom)
{
    if (!run_.Engine)
        return;
    run_.Engine->Zoom = zoom;
    // Only a zoom other than the one the preview was last laid out at redraws the page; otherwise
    // just the buttons follow.
    if (run_.Engine->PreviewLayoutStale())
        ShowBillPreviewPage(PageShown());
    else
        UpdateZoomButtons();
}

void TForm16::ZoomIn()
{
    bool limit = false;
    // Without an engine the step starts from zoom 1.
    const double zoom = StepBillZoom(run_.Engine ? run_.Engine->Zoom : 1.0, true, limit);
    // At a limit the beep sounds, and the zoom returned, held at the limit, is still applied.
    if (limit)
        QApplication::beep();
    ApplyZoom(zoom);
}

void TForm16::ZoomOut()
{
    bool limit = false;
    const double zoom = StepBillZoom(run_.Engine ? run_.Engine->Zoom : 1.0, false, limit);
    if (limit)
        QApplication::beep();
    ApplyZoom(zoom);
}

void TForm16::ZoomNormal()
{
    ApplyZoom(1.0);
}

void TForm16::AfterOutput()
{
    // An output lays the report out for its own target at zoom 1: the preview follows at zoom 1.
    ShowBillPreviewPage(PageShown());
}

void TForm16::PrintCurrentPage()
{
    // Each output reads the check box anew, so ticking it needs no rebuild.
    run_.Cover = CheckCopertina->isChecked();
    const int page = PageShown();
    // A single page goes as a page range, so it never prints the cover.
    PrintBillPages(run_, page, page, BillPageRange, BillToPrinter);
    AfterOutput();
}

void TForm16::PrintAll()
{
    run_.Cover = CheckCopertina->isChecked();
    // Every page as a full range: with the cover ticked, the cover is printed first.
    PrintBillPages(run_, 1, ReportPageCount, BillAllPages, BillToPrinter);
    AfterOutput();
}

void TForm16::PdfCurrentPage()
{
    run_.Cover = CheckCopertina->isChecked();
    const int page = PageShown();
    ExportBillReportPdf(run_, page, page, BillPageRange);
    AfterOutput();
}

void TForm16::PdfAll()
{
    run_.Cover = CheckCopertina->isChecked();
    // The whole report goes into one PDF, with the cover first when ticked.
    ExportBillReportPdf(run_, 1, ReportPageCount, BillAllPages);
    AfterOutput();
}

void TForm16::CopyToClipboard()
{
    // Nothing is copied before a page has been drawn.
    if (shown_.isNull())
        return;
    WaitCursor wait;
    QApplication::clipboard()->setImage(shown_);
}

void TForm16::SaveImage(int kind)
{
    // The image saved is the one shown, at its current zoom.
    SaveReportPageImage(shown_, run_.DocumentPath, true, PageShown(), kind);
}

void TForm16::ExportRows()
{
    if (run_.Engine)
        ExportBillReportRows(run_);
}

void TForm16::ShowCover()
{
    ShowReportCoverPreview(GetReportTitle(), run_.JobOfCovers());
    // After the cover is edited, the cover slot is redrawn only when it is the page shown.
    if (PageShown() == 0)
        ShowBillPreviewPage(0);
}

void TForm16::PrintCoverAlone()
{
    // The cover alone is printed only after the print dialog is accepted.
    if (reportdialogs::RunPrintDialog(this, reportdialogs::ReportPrinter()))
        PrintReportCoverAlone(GetReportTitle(), run_.JobOfCovers());
}

void RunBillReport(bool preview, LineDocument& bill)
{
    // A bill without a path opens nothing at all.
    if (IsBlank(bill.path))
        return;
    BillReportRun run;
    run.DocumentPath = bill.path;
    {
        // The form lives in an inner scope, so it is destroyed before the bill's lines are freed;
        // it holds the run by reference and the run outlives it.
        TForm16 form(run);
        // A failed build skips both the preview and the print but still reaches the cleanup.
        if (BuildBillReportRun(run, bill)) {
            if (preview) {
                form.StartPreview();
                DialogHook::ExecModal(&form);
                // The box's state becomes the default of the next preview and of direct prints.
                BillCoverChecked = form.CheckCopertina->isChecked();
            } else {
                // A direct print takes the cover choice last made in a preview.
                run.Cover = BillCoverChecked;
                PrintBillPages(run, 1, ReportPageCount, BillAllPages, BillToPrinter);
            }
        }
        // The engine can exist even after a build that reported a layout error, so its rows are
        // freed whenever it is there.
        if (run.Engine)
            run.Engine->FreeBillRows();
    }
    // The bill's lines are freed on every path past the path check, whether the build succeeded or
    // not.
    FreeLineList(bill.lines.Head, bill.lines.Tail);
}
