/*
 * Previews and prints a rich-text report file. The dialog reads the file into an editor on a
 * hidden tab. BuildPages copies that document into RtfPreviewControl, converts the printer's
 * points to screen layout units, and lays the copy out so every line stays whole, shrinking the
 * type when lines are too wide. Relayout turns the mode, zoom, columns and rows into a widget size
 * inside a scroll area and emits Changed; the dialog then copies those values back into its
 * controls with their signals blocked. Printing draws from the same layout, scaled from layout dpi
 * to printer dots, so the paper breaks pages where the preview does.
 */
#include "reports/richtextpreview.h"

#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "platform/figuretext.h"
#include "platform/rtfreader.h"
#include "reports/reportdialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Widget pixels around and between the sheets; Relayout also takes it off both sides of the
// viewport.
constexpr int PageGap = 30;
// Offset of the dark shadow drawn under each sheet.
constexpr int PageShadow = 9;
// There are 72 points to the inch.
constexpr double HalfInch = 36.0; // points

} // namespace

// Each side is taken on its own: a printer minimum of 12.5 pt gives 36, and one of 50 pt stays 50.
QMarginsF RtfPreviewMargins(const QMarginsF& own)
{
    return QMarginsF(qMax(HalfInch, own.left()), qMax(HalfInch, own.top()), qMax(HalfInch, own.right()),
                     qMax(HalfInch, own.bottom()));
}

// Example: with a content width of 500 and a widest line of 800, the scale is 0.625 and the pages
// are 800 units wide, so the widest line exactly fills the page once drawn at 0.625. With a widest
// line of 1500, the scale would be 0.33; it is raised to 0.5 and the text wraps at 1000 units.
double LayOutWholeLines(QTextDocument& document, const QSizeF& content)
{
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    document.setDefaultTextOption(option);
    // With no page size and no text width, size().width() is the natural width of the widest
    // unwrapped line.
    document.setPageSize(QSizeF());
    document.setTextWidth(-1);
    // The floor of 1 keeps an empty document from dividing by zero.
    const double widest = std::max(1.0, document.size().width());
    // Below half size the type is no longer readable on paper: the lines wrap instead.
    constexpr double leastScale = 0.5;
    // The min with 1 means narrow text is never enlarged.
    double scale = std::min(1.0, content.width() / widest);
    if (scale < leastScale) {
        scale = leastScale;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document.setDefaultTextOption(option);
    }
    // Page size is in the document's own units, so drawing at `scale` shrinks each page back to
    // content: 500 x 700 at 0.625 gives pages of 800 x 1120.
    document.setPageSize(QSizeF(content.width() / scale, content.height() / scale));
    return scale;
}

RtfPreviewControl::RtfPreviewControl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("JvPreviewDoc1"));
    setAutoFillBackground(true);
    QPalette p = palette();
    // The gray window shows around the white sheets.
    p.setColor(QPalette::Window, Qt::gray);
    setPalette(p);
}

RtfPreviewControl::~RtfPreviewControl() = default;

double RtfPreviewControl::LayoutDpi() const
{
    // A document without a paint device lays out at the screen's logical resolution.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, 96 dpi is assumed.
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

void RtfPreviewControl::BuildPages(const QTextDocument& source, const QSizeF& paperPoints,
                                   const QMarginsF& marginPoints)
{
    // Converts points to layout units: at 96 dpi, k is 4/3, so an A4 sheet of 595 x 842 pt becomes
    // about 793 x 1123.
    const double k = LayoutDpi() / 72.0;
    paper_ = paperPoints * k;
    margins_ =
        QMarginsF(marginPoints.left() * k, marginPoints.top() * k, marginPoints.right() * k, marginPoints.bottom() * k);
    // The preview works on its own copy, so the editor's document is never relaid out; reset
    // deletes any earlier copy.
    document_.reset(source.clone());
    KeepFiguresWhole(*document_, nullptr);
    // The margins are applied by the painter's translation in DrawPageContent, so the document's
    // own margin is zeroed to keep the text from being inset twice.
    document_->setDocumentMargin(0);
    // The floor of 1 keeps the content area positive when the margins are wider than the paper.
    const QSizeF content(qMax(1.0, paper_.width() - margins_.left() - margins_.right()),
                         qMax(1.0, paper_.height() - margins_.top() - margins_.bottom()));
    scale_ = LayOutWholeLines(*document_, content);
    // An empty document counts as 0 pages: one blank sheet is still painted, but nothing is
    // printed.
    pageCount_ = document_->isEmpty() ? 0 : document_->pageCount();
    // The widget size depends on the new page count.
    Relayout();
}

void RtfPreviewControl::SetMode(ScaleMode mode)
{
    mode_ = mode;
    // A 1 x 1 grid would look like a single page. Two columns make the column and row controls
    // appear, since UpdateRtfPreviewControls shows them only when there is more than one column.
    if (mode_ == ScaleMode::MultiPage && columns_ == 1 && rows_ == 1)
        columns_ = 2;
    Relayout();
}

void RtfPreviewControl::SetZoom(int percent)
{
    // Same range as ZoomEdit.
    zoom_ = std::clamp(percent, 1, 500);
    Relayout();
}

void RtfPreviewControl::SetColumns(int columns)
{
    columns_ = qMax(1, columns);
    Relayout();
}

void RtfPreviewControl::SetRows(int rows)
{
    rows_ = qMax(1, rows);
    Relayout();
}

void RtfPreviewControl::SetDrawMargins(bool draw)
{
    drawMargins_ = draw;
    // Only a repaint is needed, because the size does not change; Changed still keeps the checkbox
    // in step.
    update();
    emit Changed();
}

void RtfPreviewControl::FitTo(const QSize& viewport)
{
    viewport_ = viewport;
    Relayout();
}

void RtfPreviewControl::Relayout()
{
    // Before BuildPages the paper size is empty and there is nothing to size.
    if (paper_.isEmpty()) {
        emit Changed();
        return;
    }
    // The floor of 1 keeps the room positive in a viewport narrower than the two gaps.
    const double usableW = qMax(1, viewport_.width() - 2 * PageGap);
    const double usableH = qMax(1, viewport_.height() - 2 * PageGap);
    double scale = zoom_ / 100.0;
    switch (mode_) {
    case ScaleMode::FitWidth:
        scale = usableW / paper_.width();
        break;
    case ScaleMode::FitHeight:
        scale = usableH / paper_.height();
        break;
    case ScaleMode::MultiPage:
        // Takes the smaller of the width fit and the height fit. Example: room 800 x 700, 2
        // columns, 1 row, paper 793 x 1123: width gives (800-30)/1586 = 0.4855 and height gives
        // 700/1123 = 0.623, so the zoom becomes 48. Rows only bound the scale; the real row count
        // comes from the pages.
        scale = qMin((usableW - (columns_ - 1) * PageGap) / (columns_ * paper_.width()),
                     (usableH - (rows_ - 1) * PageGap) / (rows_ * paper_.height()));
        break;
    case ScaleMode::Zoom:
        break;
    }
    // A fitted scale goes down to whole per cent, so the fitted pages never outgrow their room.
    if (mode_ != ScaleMode::Zoom)
        zoom_ = std::clamp(int(std::floor(scale * 100 + 1e-9)), 1, 500);
    // Only MultiPage sets pages side by side; every other mode stacks them in one column.
    const int cols = mode_ == ScaleMode::MultiPage ? columns_ : 1;
    const double s = zoom_ / 100.0;
    const int pages = qMax(1, pageCount_);
    // Rounds up: 5 pages in 2 columns take 3 rows.
    const int pageRows = (pages + cols - 1) / cols;
    // Example: 2 columns of 793-unit paper at 0.48 give 30 + 2 x (380.6 + 30) = 851 pixels.
    const int w = int(PageGap + cols * (paper_.width() * s + PageGap));
    const int h = int(PageGap + pageRows * (paper_.height() * s + PageGap));
    // The scroll area does not resize its widget, so this size sets the scroll extent.
    resize(qMax(w, 1), qMax(h, 1));
    update();
    emit Changed();
}

void RtfPreviewControl::DrawPageContent(QPainter& painter, int page) const
{
    // This equals the content area divided by scale_.
    const QSizeF content = document_->pageSize(); // in the document's own, scaled, units
    painter.save();
    // The margin offset is in layout units and applied before the type scale. The clip keeps the
    // drawing to one page, and the upward shift brings this page's slice of the tall document to
    // the origin.
    painter.translate(margins_.left(), margins_.top());
    painter.scale(scale_, scale_);
    painter.setClipRect(QRectF(QPointF(0, 0), content));
    painter.translate(0, -page * content.height());
    // A line the layout moved to the next page starts right at this page's foot: a page draws the
    // lines that start on it, and the next one draws that line whole.
    document_->drawContents(&painter, QRectF(0, page * content.height(), content.width(), content.height() - 1));
    painter.restore();
}

void RtfPreviewControl::paintEvent(QPaintEvent*)
{
    if (!document_ || paper_.isEmpty())
        return;
    QPainter painter(this);
    const double s = zoom_ / 100.0;
    const int cols = mode_ == ScaleMode::MultiPage ? columns_ : 1;
    // At least one sheet is drawn, even for an empty document.
    for (int page = 0; page < qMax(1, pageCount_); ++page) {
        // The column is page % cols and the row is page / cols; with cols at 1, the pages stack
        // downward.
        const double x = PageGap + (page % cols) * (paper_.width() * s + PageGap);
        const double y = PageGap + (page / cols) * (paper_.height() * s + PageGap);
        const QRectF sheet(x, y, paper_.width() * s, paper_.height() * s);
        // The shadow is drawn first and the sheet over it, so only the offset edge shows.
        painter.fillRect(sheet.translated(PageShadow, PageShadow), Qt::darkGray);
        painter.fillRect(sheet, Qt::white);
        painter.save();
        painter.translate(x, y);
        painter.scale(s, s);
        if (drawMargins_) {
            // A pen of width 0 is cosmetic: the dashed margin stays one pixel wide at any zoom.
            painter.setPen(QPen(Qt::lightGray, 0, Qt::DashLine));
            painter.drawRect(QRectF(QPointF(0, 0), paper_).marginsRemoved(margins_));
        }
        if (page < pageCount_)
            DrawPageContent(painter, page);
        painter.restore();
    }
}

void RtfPreviewControl::PrintPages(QPrinter& printer, int first, int last) const
{
    if (!document_ || pageCount_ == 0)
        return;
    // Example: with 10 pages, a range of 8..20 becomes 8..10, and a last page below first is
    // raised to first.
    first = std::clamp(first, 1, pageCount_);
    last = std::clamp(last, first, pageCount_);
    // Full-page mode puts the painter origin at the paper corner, where margins_ is measured from.
    printer.setFullPage(true);
    // A printer that makes its own copies gets the range once; otherwise the range is repeated
    // copyCount times.
    const int copies = printer.supportsMultipleCopies() ? 1 : qMax(1, printer.copyCount());
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    // Maps layout units to printer dots: 600 dpi over 96 gives 6.25.
    const double k = printer.resolution() / LayoutDpi();
    painter.scale(k, k);
    bool firstPage = true;
    for (int copy = 0; copy < copies; ++copy)
        for (int page = first; page <= last; ++page) {
            // A new sheet goes before every page but the first, including between copies.
            if (!firstPage)
                printer.newPage();
            firstPage = false;
            DrawPageContent(painter, page - 1);
        }
    painter.end();
}

// ---- the window ----

TFormAnteprimaSt3::TFormAnteprimaSt3(QWidget* parent) : PositionedDialog(QStringLiteral("FormAnteprimaSt3"), parent)
{
    SetKeepDesignGeometryWithoutFile(true);
    setWindowTitle(QStringLiteral("Anteprima di stampa - "));
    resize(900, 700);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("PageControl1"));
    // The tab bar is hidden; the page shown is chosen in code, as PreviewRtfFile does.
    Pages->tabBar()->hide();
    auto* editorPage = new QWidget;
    editorPage->setObjectName(QStringLiteral("tabEditor"));
    auto* editorLayout = new QVBoxLayout(editorPage);
    Editor = new QTextEdit(editorPage);
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->setFont(QFont(QStringLiteral("Courier New"), 10));
    Editor->document()->setDefaultFont(QFont(QStringLiteral("Courier New"), 10));
    editorLayout->addWidget(Editor);
    tabPreview = new QWidget;
    tabPreview->setObjectName(QStringLiteral("tabPreview"));
    auto* previewLayout = new QVBoxLayout(tabPreview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    PreviewScroll = new QScrollArea(tabPreview);
    PreviewScroll->setObjectName(QStringLiteral("PreviewScroll"));
    JvPreviewDoc1 = new RtfPreviewControl;
    PreviewScroll->setWidget(JvPreviewDoc1);
    // The control sizes itself in Relayout, and the scroll bars follow that size.
    PreviewScroll->setWidgetResizable(false);
    // The pages are fitted to the room the scroll area offers with its vertical bar, so that the
    // bars a fitted page brings never change the room it was fitted to.
    PreviewScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // This filter catches the scroll area's resizes; see eventFilter.
    PreviewScroll->installEventFilter(this);
    previewLayout->addWidget(PreviewScroll);
    Pages->addTab(editorPage, QString());
    Pages->addTab(tabPreview, QString());
    layout->addWidget(Pages, 1);

    auto* side = new GradientPanel(this);
    side->setObjectName(QStringLiteral("Panel1"));
    auto* sideLayout = new QGridLayout(side);
    int row = 0;
    LabelVisualizzare = new QLabel(QStringLiteral("Visualizzare: "), side);
    LabelVisualizzare->setObjectName(QStringLiteral("LabelVisualizzare"));
    ModeList = new QComboBox(side);
    ModeList->setObjectName(QStringLiteral("ModeList"));
    // The item order must match ScaleMode, because the index is cast straight to it: FitHeight,
    // FitWidth, Zoom, MultiPage.
    ModeList->addItems(
        {QStringLiteral("Altezza"), QStringLiteral("Larghezza"), QStringLiteral("Zoom"), QStringLiteral("Più pagine")});
    sideLayout->addWidget(LabelVisualizzare, row++, 0, 1, 2);
    sideLayout->addWidget(ModeList, row++, 0, 1, 2);
    // Places a caption and a spin box on one grid row, advances the row, and returns both for
    // std::tie.
    auto addSpin = [&](const QString& name, const QString& caption, int low, int high, int value) {
        auto* label = new QLabel(caption, side);
        label->setObjectName(QStringLiteral("Label") + name);
        auto* spin = new QSpinBox(side);
        spin->setObjectName(name + QStringLiteral("Edit"));
        spin->setRange(low, high);
        spin->setValue(value);
        sideLayout->addWidget(label, row, 0);
        sideLayout->addWidget(spin, row++, 1);
        return std::make_pair(label, spin);
    };
    std::tie(LabelZoom, ZoomEdit) = addSpin(QStringLiteral("Zoom"), QStringLiteral("Zoom"), 1, 500, 100);
    std::tie(LabelColonne, ColumnsEdit) = addSpin(QStringLiteral("Colonne"), QStringLiteral("Colonne"), 1, 99, 1);
    std::tie(LabelRighe, RowsEdit) = addSpin(QStringLiteral("Righe"), QStringLiteral("Righe"), 1, 99, 1);
    MarginsCheck = new QCheckBox(side);
    MarginsCheck->setObjectName(QStringLiteral("MarginsCheck"));
    LabelMargini = new QLabel(QStringLiteral("Margini"), side);
    LabelMargini->setObjectName(QStringLiteral("LabelMargini"));
    // The filter lets a click on the caption toggle the checkbox.
    LabelMargini->installEventFilter(this);
    sideLayout->addWidget(MarginsCheck, row, 0);
    sideLayout->addWidget(LabelMargini, row++, 1);
    PageCountLabel = new QLabel(side);
    PageCountLabel->setObjectName(QStringLiteral("PageCountLabel"));
    QPalette red = PageCountLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    PageCountLabel->setPalette(red);
    sideLayout->addWidget(PageCountLabel, row++, 0, 1, 2);
    ButtonStampa = new QPushButton(QStringLiteral("&Stampa"), side);
    ButtonStampa->setObjectName(QStringLiteral("ButtonStampa"));
    ButtonEsci = new QPushButton(QStringLiteral("&Esci"), side);
    ButtonEsci->setObjectName(QStringLiteral("ButtonEsci"));
    ButtonImposta = new QPushButton(QStringLiteral("Imposta"), side);
    ButtonImposta->setObjectName(QStringLiteral("ButtonImposta"));
    ButtonImposta->setToolTip(QStringLiteral("Imposta stampante"));
    for (QPushButton* b : {ButtonStampa, ButtonEsci, ButtonImposta}) {
        // Keeps the buttons from becoming the dialog's default button when they take focus.
        b->setAutoDefault(false);
        sideLayout->addWidget(b, row++, 0, 1, 2);
    }
    // The stretch below the buttons keeps the controls at the top of the panel.
    sideLayout->setRowStretch(row, 1);
    layout->addWidget(side);
    InstallInterfaceColours(this);

    connect(JvPreviewDoc1, &RtfPreviewControl::Changed, this, &TFormAnteprimaSt3::ShowControlState);
    connect(ModeList, &QComboBox::activated, this, [this](int index) {
        JvPreviewDoc1->SetMode(static_cast<RtfPreviewControl::ScaleMode>(index));
        UpdateRtfPreviewControls();
    });
    connect(ZoomEdit, &QSpinBox::valueChanged, this, [this](int v) {
        // In the fitted modes the zoom is computed, and ShowControlState writes it here with the
        // signal blocked, so the spin box acts only in Zoom mode.
        if (JvPreviewDoc1->Mode() == RtfPreviewControl::ScaleMode::Zoom)
            JvPreviewDoc1->SetZoom(v);
    });
    connect(ColumnsEdit, &QSpinBox::valueChanged, this, [this](int v) { JvPreviewDoc1->SetColumns(v); });
    connect(RowsEdit, &QSpinBox::valueChanged, this, [this](int v) { JvPreviewDoc1->SetRows(v); });
    connect(MarginsCheck, &QCheckBox::toggled, JvPreviewDoc1, &RtfPreviewControl::SetDrawMargins);
    connect(ButtonStampa, &QPushButton::clicked, this, &TFormAnteprimaSt3::Print);
    connect(ButtonEsci, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonImposta, &QPushButton::clicked, this, [this] {
        reportdialogs::RunPrinterSetup(this, reportdialogs::ReportPrinter());
        // A new printer setup can change the paper size and margins, so the margins are taken
        // again and the pages rebuilt.
        SetRtfPreviewMargins();
    });

    // Margins come first, because SetRtfPreviewMargins builds the pages that SetMode then sizes.
    JvPreviewDoc1->SetDrawMargins(MarginsCheck->isChecked());
    SetRtfPreviewMargins();
    JvPreviewDoc1->SetMode(RtfPreviewControl::ScaleMode::FitWidth);
}

void TFormAnteprimaSt3::SetRtfPreviewMargins()
{
    // The printer's minimum margins, in points.
    QPageLayout page = reportdialogs::ReportPrinter().pageLayout();
    page.setUnits(QPageLayout::Point);
    margins_ = RtfPreviewMargins(page.minimumMargins());
    BuildRtfPreviewPages();
}

void TFormAnteprimaSt3::BuildRtfPreviewPages()
{
    const QPageLayout page = reportdialogs::ReportPrinter().pageLayout();
    // The whole sheet, margins included, in points.
    JvPreviewDoc1->BuildPages(*Editor->document(), page.fullRect(QPageLayout::Point).size(), margins_);
}

void TFormAnteprimaSt3::ShowControlState()
{
    // Without the blockers, each setValue would call the control's setters again, and those emit
    // Changed back into this method.
    const QSignalBlocker b1(ZoomEdit), b2(ColumnsEdit), b3(RowsEdit), b4(MarginsCheck), b5(ModeList);
    ZoomEdit->setValue(JvPreviewDoc1->Zoom());
    ColumnsEdit->setValue(JvPreviewDoc1->Columns());
    RowsEdit->setValue(JvPreviewDoc1->Rows());
    MarginsCheck->setChecked(JvPreviewDoc1->DrawMargins());
    ModeList->setCurrentIndex(static_cast<int>(JvPreviewDoc1->Mode()));
    PageCountLabel->setText(QStringLiteral("Pag. %1").arg(JvPreviewDoc1->PageCount()));
}

void TFormAnteprimaSt3::UpdateRtfPreviewControls()
{
    // The mode list is shown only on the preview page.
    const bool preview = Pages->currentWidget() == tabPreview;
    LabelVisualizzare->setVisible(preview);
    ModeList->setVisible(preview);
    const bool zoom = JvPreviewDoc1->Mode() == RtfPreviewControl::ScaleMode::Zoom;
    LabelZoom->setVisible(zoom);
    ZoomEdit->setVisible(zoom);
    // The column and row controls show only in MultiPage with more than one column.
    const bool multi = JvPreviewDoc1->Mode() == RtfPreviewControl::ScaleMode::MultiPage && JvPreviewDoc1->Columns() > 1;
    for (QWidget* w : {static_cast<QWidget*>(LabelColonne), static_cast<QWidget*>(ColumnsEdit),
                       static_cast<QWidget*>(LabelRighe), static_cast<QWidget*>(RowsEdit)})
        w->setVisible(multi);
}

bool TFormAnteprimaSt3::LoadFile(const QString& path)
{
    QString error;
    if (!ReadRtfFile(path, *Editor->document(), &error)) {
        // When the reader gives no message, the path is named instead.
        ReportError(error.isEmpty() ? QStringLiteral("Impossibile leggere il file ") + path : error);
        return false;
    }
    Editor->moveCursor(QTextCursor::Start);
    // A freshly loaded document starts out unmodified.
    Editor->document()->setModified(false);
    return true;
}

void TFormAnteprimaSt3::Print()
{
    // Rebuilds so the print matches the current text and the printer's current paper.
    BuildRtfPreviewPages();
    QPrinter& printer = reportdialogs::ReportPrinter();
    const int count = JvPreviewDoc1->PageCount();
    if (!reportdialogs::RunPrintDialog(this, printer, count))
        return;
    // The whole document by default. A page range with a from page above 0 uses from..to, and a to
    // page of 0 means the last page; PrintPages clamps both ends.
    int first = 1, last = count;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage();
        last = printer.toPage() > 0 ? printer.toPage() : count;
    }
    printer.setDocName(PathName);
    JvPreviewDoc1->PrintPages(printer, first, last);
}

bool TFormAnteprimaSt3::eventFilter(QObject* watched, QEvent* event)
{
    // The scroll area has its size only once the window is laid out and shown, after the window's
    // own first resize: the pages follow the scroll area itself.
    if (watched == PreviewScroll && event->type() == QEvent::Resize) {
        // The width of the always-shown vertical bar is taken off the room the pages are fitted
        // to.
        const int bar = PreviewScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, PreviewScroll);
        JvPreviewDoc1->FitTo(PreviewScroll->contentsRect().size() - QSize(bar, 0));
    }
    if (watched == LabelMargini && event->type() == QEvent::MouseButtonPress)
        MarginsCheck->toggle();
    // Events are passed on, never consumed here.
    return PositionedDialog::eventFilter(watched, event);
}

void PreviewRtfFile(const QString& fileName)
{
    TFormAnteprimaSt3 window;
    window.PathName = fileName;
    window.setWindowTitle(QStringLiteral("Anteprima di stampa - ") + FileNameOfPath(fileName));
    if (!window.LoadFile(fileName))
        return;
    // Pages are built from the text just loaded.
    window.BuildRtfPreviewPages();
    // This preview offers no printer setup.
    window.ButtonImposta->hide();
    window.Pages->setCurrentWidget(window.tabPreview);
    window.BuildRtfPreviewPages();
    window.UpdateRtfPreviewControls();
    DialogHook::ExecModal(&window);
    // The editor's text is dropped once the modal run ends.
    window.Editor->clear();
}
