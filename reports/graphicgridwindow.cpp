/*
 * The "Parametri di Stampa" dialog for the graphic grid report, plus the loop that runs it and
 * sends its output to preview, printer or PDF. RunGraphicGridReport loads the saved layout, fills
 * the widgets, and copies the caller's grid into data_ below an extra row that records each
 * column's source index. It then shows the dialog again and again. Each output button closes it
 * with a requested kind, and OutputGridReport turns the widgets into a GridReportInput for that
 * device. When the dialog closes with no output, the options go back to GridReportSettings and the
 * settings file, and the column mask goes back to the caller.
 */
#include "reports/graphicgridwindow.h"

#include "core/dates.h"
#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/gridtools.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/namedconfigchooser.h"
#include "core/numberformat.h"
#include "core/outputfiles.h"
#include "core/settings.h"
#include "core/shownfigures.h"
#include "core/texthelpers.h"
#include "core/waitwindow.h"
#include "core/widgethelpers.h"
#include "platform/canvas.h"
#include "platform/cp1252.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "reports/gridexportwindow.h"
#include "reports/gridreport.h"
#include "reports/previewwindow.h"
#include "reports/reportdialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

// Creates an unparented spin box with the given object name and inclusive range. Adding it to a
// layout later reparents it to that layout's widget, which then owns it.
QSpinBox* Spin(const char* name, int min, int max)
{
    auto* s = new QSpinBox;
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    return s;
}

QCheckBox* Check(const char* name, const QString& caption)
{
    auto* c = new QCheckBox(caption);
    c->setObjectName(QLatin1String(name));
    return c;
}

QPushButton* Button(const char* name, const QString& caption, const QString& hint = QString())
{
    auto* b = new QPushButton(caption);
    b->setObjectName(QLatin1String(name));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QFont WidgetFont(const GridReportFont& f)
{
    return MakeCanvasFont(f.Name, f.Style, f.Size);
}

// Inverse of WidgetFont for the report's style bits: bold plus underline gives 1 | 4 = 5. A font
// with no point size (pointSize() returns -1 for pixel-sized fonts) falls back to 8. The colour
// comes from the caller, because QFontDialog does not choose one.
GridReportFont FromQFont(const QFont& font, qint32 colour)
{
    GridReportFont f;
    f.Name = font.family();
    f.Style = (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0);
    f.Size = font.pointSize() > 0 ? font.pointSize() : 8;
    f.Colour = colour;
    return f;
}

// An empty memo gives an empty list, not the one empty string that split would return, so a blank
// memo adds no header or footer lines. A trailing newline still yields a final empty line.
QStringList MemoLines(const QPlainTextEdit* memo)
{
    const QString text = memo->toPlainText();
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

// Text holding any character other than a digit or '/' is rejected before ParseDate runs. A dash
// or a letter therefore never counts as a date, whatever ParseDate would accept.
bool IsDateText(const QString& text)
{
    for (QChar ch : text)
        if (!ch.isDigit() && ch != QLatin1Char('/'))
            return false;
    int d = 0, m = 0, y = 0;
    return ParseDate(text, d, m, y);
}

} // namespace

namespace {
// The function-local static keeps one printer for the whole program, until ResetGridReportPrinter
// drops it.
std::unique_ptr<QPrinter>& GridReportPrinterSlot()
{
    static std::unique_ptr<QPrinter> printer;
    return printer;
}
} // namespace

// Created lazily in HighResolution mode. The same object is handed to QPrintDialog and then to
// OutputGridReportPrint, so the choices made in the dialog are the ones printed with. They also
// carry over to later runs.
QPrinter& GridReportPrinter()
{
    std::unique_ptr<QPrinter>& printer = GridReportPrinterSlot();
    if (!printer)
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer;
}

// The next GridReportPrinter call builds a fresh printer with default settings.
void ResetGridReportPrinter()
{
    GridReportPrinterSlot().reset();
}

// Builds the three tabs and the bottom button bar, connects every button, then shows default
// options. data_ is created in the initialiser list because StringGridVis is given its pointer
// further down.
TFormAntStGrf::TFormAntStGrf(QWidget* parent) : QDialog(parent), data_(std::make_unique<GridData>(1, 2))
{
    setObjectName(QStringLiteral("TFormAntStGrf"));
    setWindowTitle(QStringLiteral("Parametri di Stampa"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    // Page "Parametri".
    auto* parametri = new QWidget;
    parametri->setObjectName(QStringLiteral("TabParametri"));
    auto* pl = new QHBoxLayout(parametri);
    auto* group = new QGroupBox(QStringLiteral(" Parametri  "));
    group->setObjectName(QStringLiteral("GroupParametri"));
    auto* form = new QFormLayout(group);
    EditCopie = Spin("EditCopie", 1, 99);
    EditMargSx = Spin("EditMargSx", 0, 200);
    EditMargDx = Spin("EditMargDx", 0, 200);
    EditMargSup = Spin("EditMargSup", 0, 200);
    EditMargInf = Spin("EditMargInf", 0, 200);
    PanelColore = new QFrame;
    PanelColore->setObjectName(QStringLiteral("PanelColore"));
    PanelColore->setFrameShape(QFrame::Box);
    PanelColore->setMinimumSize(40, 18);
    // A plain frame emits no click signal. The event filter installed here turns a mouse press on
    // it into the colour dialog.
    PanelColore->installEventFilter(this);
    ComboInterlinea = new QComboBox;
    ComboInterlinea->setObjectName(QStringLiteral("ComboInterlinea"));
    ComboInterlinea->setEditable(true);
    // These entries are only suggestions; the combo is editable. Whatever text it holds is parsed
    // with ReadFigure in ReadOptions, and text that does not parse is reported while the previous
    // interline is kept.
    ComboInterlinea->addItems({QStringLiteral(" 1.00"), QStringLiteral(" 1.05"), QStringLiteral(" 1,10"),
                               QStringLiteral(" 1,20"), QStringLiteral(" 1,50"), QStringLiteral(" 1,80"),
                               QStringLiteral(" 2,00"), QStringLiteral(" 2,20"), QStringLiteral(" 2,50"),
                               QStringLiteral(" 3,00"), QStringLiteral(" 3,50")});
    EditSpazio = Spin("EditSpazio", 0, 100);
    EditAumento = Spin("EditAumento", -20, 20);
    form->addRow(QStringLiteral("N. copie"), EditCopie);
    form->addRow(QStringLiteral("Margine Sx"), EditMargSx);
    form->addRow(QStringLiteral("Margine Dx"), EditMargDx);
    form->addRow(QStringLiteral("Margine Superiore"), EditMargSup);
    form->addRow(QStringLiteral("Margine Inferiore"), EditMargInf);
    form->addRow(QStringLiteral("Colore delle linee"), PanelColore);
    form->addRow(QStringLiteral("Interlinea"), ComboInterlinea);
    form->addRow(QStringLiteral("Spazio fra i blocchi"), EditSpazio);
    form->addRow(QStringLiteral("Aumento/riduzione carattere di stampa"), EditAumento);
    RadioOrientamento = new RadioGroup(QStringLiteral(" Orientamento foglio Anteprima "));
    RadioOrientamento->setObjectName(QStringLiteral("RadioOrientamento"));
    RadioOrientamento->SetItems({QStringLiteral("Verticale"), QStringLiteral("Orizzontale")});
    form->addRow(RadioOrientamento);
    TrackBarZoom = new QSlider(Qt::Horizontal);
    TrackBarZoom->setObjectName(QStringLiteral("TrackBarZoom"));
    TrackBarZoom->setRange(0, 10);
    form->addRow(QStringLiteral("Ingrandimento anteprima"), TrackBarZoom);
    pl->addWidget(group);
    auto* right = new QVBoxLayout;
    GroupColonne = new QGroupBox(QStringLiteral(" Dati da stampare "));
    GroupColonne->setObjectName(QStringLiteral("GroupColonne"));
    // A mouse press on the group box itself reaches eventFilter, which ticks or unticks every
    // column at once.
    GroupColonne->installEventFilter(this);
    auto* gl = new QVBoxLayout(GroupColonne);
    CheckListColonne = new QListWidget;
    CheckListColonne->setObjectName(QStringLiteral("CheckListColonne"));
    gl->addWidget(CheckListColonne);
    right->addWidget(GroupColonne);
    RadioProssima = new RadioGroup(QStringLiteral(" Prossima stampa "));
    RadioProssima->setObjectName(QStringLiteral("RadioProssima"));
    RadioProssima->SetItems({QStringLiteral("Testo -> Word"), QStringLiteral("Tabellare")});
    RadioProssima->setToolTip(QStringLiteral("Indica il tipo di stampa che si vuole ottenere"));
    right->addWidget(RadioProssima);
    pl->addLayout(right);
    PageControl1->addTab(parametri, QStringLiteral("Parametri"));

    // Page " Dati ".
    auto* dati = new QWidget;
    dati->setObjectName(QStringLiteral("TabDati"));
    auto* dl = new QVBoxLayout(dati);
    // The view shows data_ without owning it, which is why the destructor deletes the view first.
    StringGridVis = new StringGrid(data_.get());
    StringGridVis->setObjectName(QStringLiteral("StringGridVis"));
    StringGridVis->SetEditable(true);
    StringGridVis->SetRowsMovable(true);
    StringGridVis->SetColumnsMovable(true);
    StringGridVis->SetColumnSizing(true);
    dl->addWidget(StringGridVis);
    auto* dataBar = new QHBoxLayout;
    ButtonCarattere = Button("ButtonCarattere", QStringLiteral("Carattere"));
    CheckGriglia = Check("CheckGriglia", QStringLiteral("Stampare griglia"));
    CheckMinimizza = Check("CheckMinimizza", QStringLiteral("Minimizzare larghezza col."));
    CheckMinimizza->setToolTip(
        QStringLiteral("Minimizza la larghezza delle colonne non considerando i nomi delle colonne"));
    auto* maxLabel = new QLabel(QStringLiteral("Max car. colonna"));
    EditMaxCar = Spin("EditMaxCar", 0, 999);
    EditMaxCar->setToolTip(QStringLiteral("Massimo numero di caratteri che può contenere ogni colonna"));
    GroupOrdina = new QGroupBox(QStringLiteral("Ordina x "));
    GroupOrdina->setObjectName(QStringLiteral("GroupOrdina"));
    auto* ol = new QHBoxLayout(GroupOrdina);
    ButtonOrdinaCresc = Button("ButtonOrdinaCresc", QStringLiteral("Ordina"), QStringLiteral("Ordinamento Crescente"));
    ButtonOrdinaDecr = Button("ButtonOrdinaDecr", QStringLiteral("Ordina"), QStringLiteral("Ordinamento Decrescente"));
    ol->addWidget(ButtonOrdinaCresc);
    ol->addWidget(ButtonOrdinaDecr);
    CheckModDati = Check("CheckModDati", QStringLiteral("Mod. dati 1° c.r."));
    CheckModDati->setToolTip(
        QStringLiteral("Consente di modificare i dati relativi alla prima colonna e alla prima riga"));
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonCarattere, CheckGriglia, CheckMinimizza, maxLabel,
                                                      EditMaxCar, GroupOrdina, CheckModDati})
        dataBar->addWidget(w);
    dl->addLayout(dataBar);
    PageControl1->addTab(dati, QStringLiteral(" Dati "));

    // Page "Note".
    auto* note = new QWidget;
    note->setObjectName(QStringLiteral("TabNote"));
    auto* nl = new QVBoxLayout(note);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(QStringLiteral("Titolo")));
    EditTitolo = new QLineEdit;
    EditTitolo->setObjectName(QStringLiteral("EditTitolo"));
    titleRow->addWidget(EditTitolo);
    nl->addLayout(titleRow);
    MemoIniz = new QPlainTextEdit;
    MemoIniz->setObjectName(QStringLiteral("MemoIniz"));
    MemoIniz->setLineWrapMode(QPlainTextEdit::NoWrap);
    nl->addWidget(MemoIniz);
    auto* headerBar = new QHBoxLayout;
    CheckStampaIniz = Check("CheckStampaIniz", QStringLiteral("Stampare "));
    ButtonCarattereIniz = Button("ButtonCarattereIniz", QStringLiteral("Carattere"));
    CheckOgniPagina = Check("CheckOgniPagina", QStringLiteral("su ogni inizio pagina"));
    CheckBordoIniz = Check("CheckBordoIniz", QStringLiteral("con bordo"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{CheckStampaIniz, ButtonCarattereIniz, CheckOgniPagina, CheckBordoIniz})
        headerBar->addWidget(w);
    nl->addLayout(headerBar);
    MemoFine = new QPlainTextEdit;
    MemoFine->setObjectName(QStringLiteral("MemoFine"));
    MemoFine->setLineWrapMode(QPlainTextEdit::NoWrap);
    nl->addWidget(MemoFine);
    auto* footerBar = new QHBoxLayout;
    CheckStampaFine = Check("CheckStampaFine", QStringLiteral("Stampare "));
    ButtonCarattereFine = Button("ButtonCarattereFine", QStringLiteral("Carattere"));
    CheckBordoFine = Check("CheckBordoFine", QStringLiteral("con bordo"));
    for (QWidget* w : std::initializer_list<QWidget*>{CheckStampaFine, ButtonCarattereFine, CheckBordoFine})
        footerBar->addWidget(w);
    nl->addLayout(footerBar);
    PageControl1->addTab(note, QStringLiteral("Note"));

    // Bottom panel.
    auto* bottom = new QWidget;
    bottom->setObjectName(QStringLiteral("PanelBottom"));
    auto* bl = new QHBoxLayout(bottom);
    ButtonAnteprima = Button("ButtonAnteprima", QStringLiteral("Anteprima"));
    ButtonStampa = Button("ButtonStampa", QStringLiteral("Stampa"));
    ButtonChiudi = Button("ButtonChiudi", QStringLiteral("Chiudi"));
    ButtonInsIntestaz = Button("ButtonInsIntestaz", QStringLiteral("Ins. intestaz."),
                               QStringLiteral("Inserisce l'intestazione con i dati dell'utente"));
    ButtonPdf = Button("ButtonPdf", QStringLiteral("PDF ->"), QStringLiteral("Crea un documento PDF "));
    ButtonEsporta = Button("ButtonEsporta", QStringLiteral("Esporta"), QStringLiteral("Consente di esportare i dati"));
    ButtonMemorizza = Button("ButtonMemorizza", QStringLiteral("Memorizza"),
                             QStringLiteral("Memorizza la configurazione dei parametri utilizzati nella finestra"));
    ButtonCarica = Button("ButtonCarica", QStringLiteral("Carica"),
                          QStringLiteral("Carica una configurazione precedentemente memorizzata"));
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonAnteprima, ButtonStampa, ButtonPdf, ButtonEsporta,
                                                      ButtonInsIntestaz, ButtonMemorizza, ButtonCarica, ButtonChiudi})
        bl->addWidget(w);
    layout->addWidget(bottom);

    // Each output button only records the requested kind and closes the dialog. The loop in
    // RunGraphicGridReport does the work after ExecModal returns.
    connect(ButtonAnteprima, &QPushButton::clicked, this, [this] { CloseFor(PreviewOutput); });
    // The dialog edits the shared printer. The report is printed only when the user accepts and
    // PrintFileAllowed approves the printer's target; otherwise the dialog stays open.
    connect(ButtonStampa, &QPushButton::clicked, this, [this] {
        QPrintDialog dialog(&GridReportPrinter(), this);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        if (DialogHook::ExecModal(&dialog) == QDialog::Accepted && reportdialogs::PrintFileAllowed(GridReportPrinter()))
            CloseFor(PrintOutput);
    });
    connect(ButtonPdf, &QPushButton::clicked, this, [this] { CloseFor(PdfOutput); });
    connect(ButtonChiudi, &QPushButton::clicked, this, [this] { CloseFor(NoOutput); });
    connect(ButtonEsporta, &QPushButton::clicked, this, [this] { Export(); });
    connect(ButtonInsIntestaz, &QPushButton::clicked, this, [this] { InsertStudioHeader(); });
    connect(ButtonCarattere, &QPushButton::clicked, this, [this] { ChooseFont(0); });
    connect(ButtonCarattereIniz, &QPushButton::clicked, this, [this] { ChooseFont(1); });
    connect(ButtonCarattereFine, &QPushButton::clicked, this, [this] { ChooseFont(2); });
    // Both sort buttons act on the grid's current column.
    connect(ButtonOrdinaCresc, &QPushButton::clicked, this, [this] { SortGridReportRows(StringGridVis->Col(), true); });
    connect(ButtonOrdinaDecr, &QPushButton::clicked, this, [this] { SortGridReportRows(StringGridVis->Col(), false); });
    connect(ButtonMemorizza, &QPushButton::clicked, this, [this] { StoreConfig(); });
    connect(ButtonCarica, &QPushButton::clicked, this, [this] { LoadConfig(); });
    connect(CheckModDati, &QCheckBox::toggled, this, [this](bool on) { SetEditFirstCells(on); });
    connect(CheckStampaIniz, &QCheckBox::toggled, this, [this] { UpdateGridReportNotesView(); });
    connect(CheckStampaFine, &QCheckBox::toggled, this, [this] { UpdateGridReportNotesView(); });
    connect(StringGridVis, &StringGrid::cellPressed, this, [this] { UpdateSortCaption(); });
    connect(StringGridVis, &StringGrid::currentCellChanged, this, [this] { UpdateSortCaption(); });
    // Choosing the item that differs from the current GridReportGraphicMode ends the run with no
    // output. The new choice is stored into GridReportGraphicMode when RunGraphicGridReport
    // returns. While the dialog is hidden, programmatic changes are ignored, so setup cannot close
    // it.
    connect(RadioProssima, &RadioGroup::itemIndexChanged, this, [this](int index) {
        if (index == (GridReportGraphicMode ? 1 : 0) || !isVisible())
            return;
        CloseFor(NoOutput);
    });
    // Fills every widget from the default options, so the dialog is consistent even before
    // RunGraphicGridReport loads the saved layout.
    ShowOptions(GridReportOptions());
}

TFormAntStGrf::~TFormAntStGrf()
{
    // The view goes before the data it shows.
    delete StringGridVis;
    StringGridVis = nullptr;
}

// NoOutput rejects and every other kind accepts. The loop reads the stored kind after ExecModal
// returns, to decide whether to output and reopen.
void TFormAntStGrf::CloseFor(Output output)
{
    output_ = output;
    if (output == NoOutput)
        reject();
    else
        accept();
}

void TFormAntStGrf::showEvent(QShowEvent* event)
{
    // Colours are applied on every show, because the dialog is shown again after each output.
    ApplyInterfaceColours(this);
    QDialog::showEvent(event);
}

bool TFormAntStGrf::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == PanelColore)
            ChooseLineColour();
        else if (watched == GroupColonne)
            ToggleAllColumns();
    }
    // The base result is returned, so the press still reaches the watched widget as usual.
    return QDialog::eventFilter(watched, event);
}

// Loads options into the widgets; ReadOptions is the inverse. A non-positive Interline leaves
// interline_ unchanged, so a zero from a file shows the last valid value. An Orientation other
// than 1 shows portrait. A zoom of 14 shows as 10. The fonts are kept in members because no widget
// holds their colour.
void TFormAntStGrf::ShowOptions(const GridReportOptions& o)
{
    const TGridReportSettings& s = o.Settings;
    EditMargSx->setValue(s.LeftMargin);
    EditMargDx->setValue(s.RightMargin);
    EditMargSup->setValue(s.TopMargin);
    EditMargInf->setValue(s.BottomMargin);
    EditCopie->setValue(s.Copies);
    lineColour_ = s.LineColour;
    SetPanelColour(PanelColore, lineColour_);
    if (s.Interline > 0)
        interline_ = s.Interline;
    ShowFigureAs(*ComboInterlinea->lineEdit(), FormatNumber(12, false, interline_), interline_);
    EditSpazio->setValue(s.BlockSpacing);
    EditAumento->setValue(s.FontDelta);
    RadioOrientamento->SetItemIndex(s.Orientation == 1 ? 1 : 0);
    tableFont_ = o.TableFont;
    headerFont_ = o.HeaderFont;
    footerFont_ = o.FooterFont;
    StringGridVis->setFont(WidgetFont(tableFont_));
    MemoIniz->setFont(WidgetFont(headerFont_));
    MemoFine->setFont(WidgetFont(footerFont_));
    CheckStampaFine->setChecked(o.PrintFooter);
    CheckStampaIniz->setChecked(o.PrintHeader);
    CheckOgniPagina->setChecked(o.HeaderEveryPage);
    CheckBordoIniz->setChecked(o.HeaderBorder);
    CheckBordoFine->setChecked(o.FooterBorder);
    CheckGriglia->setChecked(o.PrintGrid);
    CheckMinimizza->setChecked(o.MinimiseWidths);
    TrackBarZoom->setValue(qBound(0, o.Zoom, 10));
    EditMaxCar->setValue(o.MaxChars);
    // Runs last so the header and footer extras match the ticks just set.
    UpdateGridReportNotesView();
}

GridReportOptions TFormAntStGrf::ReadOptions()
{
    GridReportOptions o;
    TGridReportSettings& s = o.Settings;
    s.LeftMargin = EditMargSx->value();
    s.RightMargin = EditMargDx->value();
    s.TopMargin = EditMargSup->value();
    s.BottomMargin = EditMargInf->value();
    s.Copies = EditCopie->value();
    s.LineColour = lineColour_;
    // When the text does not parse or is not positive, the error is reported and interline_ keeps
    // the last valid value. Settings then always receive a positive interline.
    double interline = 0;
    if (!ReadFigure(*ComboInterlinea->lineEdit(), interline, 12) || interline <= 0)
        ReportError(QStringLiteral("interlinea errata"));
    else
        interline_ = interline;
    s.Interline = interline_;
    s.BlockSpacing = EditSpazio->value();
    s.FontDelta = EditAumento->value();
    s.Orientation = RadioOrientamento->ItemIndex() == 1 ? 1 : 0;
    o.TableFont = tableFont_;
    o.HeaderFont = headerFont_;
    o.FooterFont = footerFont_;
    o.PrintFooter = CheckStampaFine->isChecked();
    o.PrintHeader = CheckStampaIniz->isChecked();
    o.HeaderEveryPage = CheckOgniPagina->isChecked();
    o.HeaderBorder = CheckBordoIniz->isChecked();
    o.FooterBorder = CheckBordoFine->isChecked();
    o.PrintGrid = CheckGriglia->isChecked();
    o.MinimiseWidths = CheckMinimizza->isChecked();
    o.Zoom = TrackBarZoom->value();
    o.MaxChars = EditMaxCar->value();
    return o;
}

// Adds to the options what a named configuration also keeps. NextMode is 0 only when the first
// radio item, text, is selected.
GridReportConfig TFormAntStGrf::ReadConfig()
{
    GridReportConfig c;
    c.Options = ReadOptions();
    c.EditFirstCells = CheckModDati->isChecked();
    c.ColumnList = GetCheckListMask(CheckListColonne);
    c.InterlineText = ComboInterlinea->currentText();
    c.Title = EditTitolo->text();
    c.NextMode = RadioProssima->ItemIndex() == 0 ? 0 : 1;
    return c;
}

// ShowOptions runs first, so the stored InterlineText then replaces the number it formatted into
// the combo.
void TFormAntStGrf::ShowConfig(const GridReportConfig& c)
{
    ShowOptions(c.Options);
    CheckModDati->setChecked(c.EditFirstCells);
    SetCheckListMask(c.ColumnList, CheckListColonne);
    ComboInterlinea->setCurrentText(c.InterlineText);
    EditTitolo->setText(c.Title);
    // The radio is set only when its index changes. While the dialog is visible, the change can
    // reach the itemIndexChanged handler, which closes the dialog when the index differs from the
    // current mode.
    if (c.NextMode != RadioProssima->ItemIndex())
        RadioProssima->SetItemIndex(c.NextMode == 0 ? 0 : 1);
}

// Header extras (every page, border, font) show only while the header is ticked; the footer's
// border and font show only while the footer is ticked.
void TFormAntStGrf::UpdateGridReportNotesView()
{
    const bool header = CheckStampaIniz->isChecked();
    CheckOgniPagina->setVisible(header);
    CheckBordoIniz->setVisible(header);
    ButtonCarattereIniz->setVisible(header);
    const bool footer = CheckStampaFine->isChecked();
    CheckBordoFine->setVisible(footer);
    ButtonCarattereFine->setVisible(footer);
}

// Row 0 of data_ is an index row holding each column's source number, as text. The caller's rows
// move down one, so the caller's title row 0 becomes data row 1. BuildGridReportPrintGrid uses the
// index row to map each data column back to its checklist item. The column count is at least 1
// even for an empty grid.
void TFormAntStGrf::FillData(const GridData& grid, const QString& mask, bool tickAll)
{
    GridData& d = *data_;
    d.BeginUpdate();
    d.SetColCount(qMax(1, grid.ColCount()));
    d.SetRowCount(grid.RowCount() + 1);
    for (int c = 0; c < grid.ColCount(); ++c)
        d.SetCells(c, 0, QString::number(c));
    for (int r = 0; r < grid.RowCount(); ++r)
        d.SetRows(r + 1, grid.Rows(r));
    d.EndUpdate();
    SetEditFirstCells(CheckModDati->isChecked());
    CheckListColonne->clear();
    for (int c = 0; c < grid.ColCount(); ++c) {
        auto* item = new QListWidgetItem(TrimBlanks(grid.Cells(c, 0)), CheckListColonne);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item is ticked when tickAll is set, when the mask is shorter than the column index,
        // or when the mask's character is 'S'. Example: mask "SN" with three columns ticks columns
        // 0 and 2.
        const bool ticked = tickAll || c >= mask.size() || mask.at(c) == QLatin1Char('S');
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

// Scans upwards from the bottom row and skips column 0 and rows 0 and 1 (index and titles). It
// returns the first row with any non-empty cell. The result 1 means no data row has content: with
// rows 2 to 10 where rows 9 and 10 are empty past column 0, it gives 8.
int TFormAntStGrf::FindGridReportLastRow() const
{
    const GridData& d = *data_;
    for (int r = d.RowCount() - 1; r >= 2; --r)
        for (int c = 1; c < d.ColCount(); ++c)
            if (!d.Cells(c, r).isEmpty())
                return r;
    return 1;
}

// Sorts only rows 2 to the last filled row, so the index and title rows stay in place. The early
// returns come before the wait window opens, so every ShowWaitWindow is matched by the
// CloseWaitWindow at the end.
void TFormAntStGrf::SortGridReportRows(int column, bool ascending)
{
    GridData& d = *data_;
    if (column < 0 || column >= d.ColCount())
        return;
    if (d.RowCount() >= 1500 && IsLongSortDeclined(d.RowCount()))
        return;
    ShowWaitWindow(QStringLiteral("Ordino Tabella"), false);
    const int last = FindGridReportLastRow();
    if (last > 1) {
        // A column is numeric when every non-blank cell parses as a number. It is a date column
        // when it is not numeric and every non-blank cell is date text. Anything else sorts as
        // text. A column with no non-blank cell gets the text comparison.
        bool numeric = true, dates = true, any = false;
        for (int r = 2; r <= last; ++r) {
            const QString t = d.Cells(column, r);
            if (IsBlank(t))
                continue;
            any = true;
            double x = 0;
            if (!ParseNumber(t, x, 17))
                numeric = false;
            if (!IsDateText(TrimBlanks(t)))
                dates = false;
        }
        numeric = numeric && any;
        const bool dateColumn = !numeric && dates && any;
        // Date cells are replaced by packed numbers so they sort by value, and are turned back
        // into text after the sort. Blank cells are left as they are.
        if (dateColumn)
            for (int r = 2; r <= last; ++r)
                if (IsNotBlank(d.Cells(column, r)))
                    d.SetCells(column, r, QString::number(DateTextToPackedDate(TrimBlanks(d.Cells(column, r)))));
        const bool byNumber = numeric || dateColumn;
        // Numeric order puts "9" before "10" and "100", where text order would give "10", "100",
        // "9". Rows shorter than the column compare as empty text.
        d.SortRows(2, last, [column, ascending, byNumber](const QStringList& a, const QStringList& b) {
            const QString ta = column < a.size() ? a.at(column) : QString();
            const QString tb = column < b.size() ? b.at(column) : QString();
            if (byNumber) {
                const double x = ParseRealOrZero(ta, 17);
                const double y = ParseRealOrZero(tb, 17);
                return ascending ? x < y : x > y;
            }
            return ascending ? Cp1252Less(ta, tb) : Cp1252Less(tb, ta);
        });
        if (dateColumn)
            for (int r = 2; r <= last; ++r)
                if (IsNotBlank(d.Cells(column, r)))
                    d.SetCells(column, r, PackedDateToText(d.Cells(column, r).toInt()));
    }
    CloseWaitWindow();
}

// Walks data_ columns in their current order. A column is skipped when its index cell is not an
// integer, lies outside the checklist, or is unticked. Alignment is 'S' when the source index is
// set in TextColumns; indices above 255 always give 'N'. The mask is appended to, not cleared.
void TFormAntStGrf::BuildGridReportPrintGrid(GridRowsText& printGrid, QString& alignmentMask) const
{
    const GridData& d = *data_;
    QList<int> columns;
    for (int c = 0; c < d.ColCount(); ++c) {
        bool ok = false;
        const int source = d.Cells(c, 0).toInt(&ok);
        if (!ok || source < 0 || source >= CheckListColonne->count())
            continue;
        if (CheckListColonne->item(source)->checkState() != Qt::Checked)
            continue;
        columns << c;
        alignmentMask += source <= 255 && TextColumns.test(size_t(source)) ? QLatin1Char('S') : QLatin1Char('N');
    }
    printGrid.clear();
    // Copying starts at data row 1, so print row 0 holds the column titles, as GridReportInput
    // expects. Rows after LastRow are copied too.
    for (int r = 1; r < d.RowCount(); ++r) {
        QStringList row;
        for (int c : columns)
            row << d.Cells(c, r);
        printGrid << row;
    }
}

// One character per checklist item, in the caller's original column order. This mask is handed
// back to the caller at the end of the run.
QString TFormAntStGrf::ColumnMask() const
{
    return GetCheckListMask(CheckListColonne);
}

GridReportInput TFormAntStGrf::BuildInput()
{
    GridReportInput in;
    in.Options = ReadOptions();
    in.Title = EditTitolo->text();
    in.HeaderLines = MemoLines(MemoIniz);
    in.FooterLines = MemoLines(MemoFine);
    BuildGridReportPrintGrid(in.PrintGrid, in.AlignmentMask);
    in.ColumnMask = ColumnMask();
    // LastRow is clamped to the last print row: with LastRow 50 and a print grid of titles plus 30
    // rows, it becomes 30.
    in.LastRow = qMin(LastRow, int(in.PrintGrid.size()) - 1);
    in.RuleRow = RuleRow;
    return in;
}

// Ticks the header and disables the button, which RunGraphicGridReport re-enables on each run.
// Nothing is added when the first studio line is blank or already appears in the memo, so a repeat
// cannot duplicate it. Otherwise the non-blank studio lines are placed above the existing text.
void TFormAntStGrf::InsertStudioHeader()
{
    CheckStampaIniz->setChecked(true);
    ButtonInsIntestaz->setEnabled(false);
    const QStringList memo = MemoLines(MemoIniz);
    if (IsBlank(StudioHeaderLines[0]) || memo.contains(StudioHeaderLines[0]))
        return;
    QStringList lines;
    for (const QString& line : StudioHeaderLines)
        if (IsNotBlank(line))
            lines << line;
    MemoIniz->setPlainText((lines + memo).join(QLatin1Char('\n')));
}

void TFormAntStGrf::ToggleAllColumns()
{
    if (CheckListColonne->count() == 0)
        return;
    // The new state is the opposite of the first item's, applied to every item. If the first is
    // ticked, all become unticked, even those that already were.
    const Qt::CheckState state = CheckListColonne->item(0)->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    for (int i = 0; i < CheckListColonne->count(); ++i)
        CheckListColonne->item(i)->setCheckState(state);
}

// With editing on, only the index row stays fixed, so the titles and first column can be edited.
// With it off, the index and title rows and the first column are fixed.
void TFormAntStGrf::SetEditFirstCells(bool on)
{
    data_->SetFixedRows(on ? 1 : 2);
    data_->SetFixedCols(on ? 0 : 1);
}

void TFormAntStGrf::UpdateSortCaption()
{
    // Row 0 of the current column holds its source index, set by FillData, and that text is what
    // the captions receive.
    const QString name = data_->Cells(StringGridVis->Col(), 0);
    GroupOrdina->setTitle(SortMenuCaption(name, 12));
    GroupOrdina->setToolTip(SortByColumnCaption(name));
}

void TFormAntStGrf::StoreConfig()
{
    QString path;
    // An empty path means the user cancelled, and nothing is written.
    ChooseNamedFile(QStringLiteral("Memorizza configurazione"), QString(), QString(), QStringLiteral("~16"), QString(),
                    QString(), true, false, path);
    if (!path.isEmpty())
        SaveConfigTo(path);
}

void TFormAntStGrf::LoadConfig()
{
    QString path;
    ChooseNamedFile(QStringLiteral("Carica configurazione"), QString(), QString(), QStringLiteral("~16"), QString(),
                    QString(), false, false, path);
    if (!path.isEmpty())
        LoadConfigFrom(path);
}

void TFormAntStGrf::SaveConfigTo(const QString& path)
{
    QString error;
    // Shows the writer's own message when it gives one, otherwise a generic message naming the
    // path.
    if (!WriteTextFileLines(path, GridReportConfigLines(ReadConfig()), &error))
        ReportError(error.isEmpty() ? QStringLiteral("Impossibile scrivere il file ") + path : error);
}

// An unreadable file is silently ignored. Reading starts from the current dialog state, so fields
// the file lacks keep their present values. Bad numbers are reported only after the readable
// values are shown.
void TFormAntStGrf::LoadConfigFrom(const QString& path)
{
    QStringList lines;
    if (!ReadTextFileLines(path, lines))
        return;
    GridReportConfig c = ReadConfig();
    bool bad = false;
    ReadGridReportConfigLines(lines, c, bad);
    ShowConfig(c);
    ShowNumericDataError(bad, path);
}

void TFormAntStGrf::ChooseLineColour()
{
    // The dialog edits lineColour_ directly; the panel is repainted only when it returns true.
    if (reportdialogs::RunColourDialog(this, lineColour_))
        SetPanelColour(PanelColore, lineColour_);
}

void TFormAntStGrf::ChooseFont(int which)
{
    // 0 selects the table font and 1 the header font; any other value selects the footer font.
    GridReportFont& target = which == 0 ? tableFont_ : which == 1 ? headerFont_ : footerFont_;
    QFontDialog dialog(WidgetFont(target), this);
    if (DialogHook::ExecModal(&dialog) != QDialog::Accepted)
        return;
    target = FromQFont(dialog.selectedFont(), target.Colour);
    QWidget* w = which == 0 ? static_cast<QWidget*>(StringGridVis) : which == 1 ? MemoIniz : MemoFine;
    // The font is also applied to the matching widget, so the dialog shows the look the report
    // will print with.
    w->setFont(WidgetFont(target));
}

void TFormAntStGrf::Export()
{
    // The export takes the data grid's titles (row 1) and rows, as shown and edited.
    ShowGridExport(*data_, data_->ColCount(), LastRow + 1, 1, TrimBlanks(EditTitolo->text()), DocumentFolder);
}

// Returns an empty string when the user cancels or declines to overwrite. The suggested name is
// reduced to allowed characters, and the dialog starts in the program folder.
QString AskPdfFileName(const QString& defaultName)
{
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("Nome da dare alla stampa in pdf");
    dialog.Filter = QStringLiteral("File pdf |*.pdf");
    dialog.DefaultExt = QStringLiteral("pdf");
    dialog.InitialDir = ProgramFolder();
    dialog.FileName = KeepFileNameChars(defaultName);
    if (!ExecuteSaveDialog(dialog) || !ConfirmOutputFile(dialog.FileName))
        return QString();
    return dialog.FileName;
}

// The name is asked for first, so cancelling builds no input. The notice appears only when output
// succeeded and the file exists.
void ExportGridReportPdf(TFormAntStGrf& form)
{
    const QString name = AskPdfFileName(form.EditTitolo->text());
    if (name.isEmpty())
        return;
    GridReportInput input = form.BuildInput();
    WaitCursor wait;
    if (OutputGridReportPdf(input, name) && QFileInfo::exists(name))
        ShowNotice(QStringLiteral("File ") + name + QStringLiteral(" creato"));
}

// Runs the output recorded by the last close of the dialog.
void OutputGridReport(TFormAntStGrf& form)
{
    switch (form.RequestedOutput()) {
    case TFormAntStGrf::PreviewOutput: {
        GridReportInput input = form.BuildInput();
        {
            WaitCursor wait;
            OutputGridReportPreview(input);
        }
        // The preview may lower the zoom when a page does not fit the bitmap limit. The slider
        // takes the zoom actually used, so the next preview starts from it.
        form.TrackBarZoom->setValue(input.Options.Zoom);
        break;
    }
    case TFormAntStGrf::PrintOutput: {
        GridReportInput input = form.BuildInput();
        WaitCursor wait;
        OutputGridReportPrint(input, GridReportPrinter());
        break;
    }
    case TFormAntStGrf::PdfOutput:
        ExportGridReportPdf(form);
        break;
    case TFormAntStGrf::NoOutput:
        break;
    }
}

// columnMask is both input and output. The saved layout is loaded into the dialog, the loop below
// reopens it after each output, and on exit the layout is saved and the current mask returned.
void RunGraphicGridReport(GridData& grid, int lastRow, int ruleRow, int headerNotes, int footerNotes, int orientation,
                          const GridTextColumns& textColumns, QString& columnMask, const QString& settingsName,
                          const QString& title, const QString& documentFolder)
{
    const QString path = GridReportSettingsPath(settingsName);
    // A blank mask ticks every column; the nine-letter mask set here then stands for it.
    const bool tickAll = IsBlank(columnMask);
    if (tickAll)
        columnMask = QStringLiteral("SSSSSSSSS");

    TFormAntStGrf form;
    form.TextColumns = textColumns;
    form.RuleRow = ruleRow;
    form.DocumentFolder = documentFolder;
    // Without a settings file the layout of the last run stands (the defaults at the first).
    GridReportOptions options;
    // The loaded settings are copied back into the global at once, so other code reading
    // GridReportSettings sees them during the run.
    options.Settings = GridReportSettings;
    LoadGridReportSettings(path, options);
    GridReportSettings = options.Settings;
    form.ShowOptions(options);
    // Any value other than 0 or 1 keeps the orientation from the settings.
    if (orientation == 0 || orientation == 1)
        form.RadioOrientamento->SetItemIndex(orientation);
    form.EditTitolo->setText(title);
    // Mode 1 unticks, 2 ticks, 3 keeps the tick from the settings, and any other mode unticks. The
    // memo is always cleared, and for modes 1 to 3 it is filled from the note file "1" (header) or
    // "2" (footer), when that file can be read.
    auto notes = [](int mode, QCheckBox* tick, QPlainTextEdit* memo, const QString& letter) {
        if (mode == 1)
            tick->setChecked(false);
        else if (mode == 2)
            tick->setChecked(true);
        else if (mode != 3)
            tick->setChecked(false);
        memo->clear();
        if (mode >= 1 && mode <= 3) {
            QStringList lines;
            if (ReadTextFileLines(ChartNoteFile(letter), lines))
                memo->setPlainText(lines.join(QLatin1Char('\n')));
        }
    };
    notes(headerNotes, form.CheckStampaIniz, form.MemoIniz, QStringLiteral("1"));
    notes(footerNotes, form.CheckStampaFine, form.MemoFine, QStringLiteral("2"));
    form.ButtonInsIntestaz->setEnabled(true);
    form.UpdateGridReportNotesView();
    form.FillData(grid, columnMask, tickAll);
    // A lastRow below 1 means the caller gives none, so the last filled row is found instead.
    form.LastRow = lastRow < 1 ? form.FindGridReportLastRow() : lastRow;
    form.UpdateSortCaption();
    AutoFitGridColumns(*form.StringGridVis, 0, -1, 0, -1, 0);
    {
        // Blocks itemIndexChanged while the radio is set to the current mode, so its close handler
        // cannot run.
        const QSignalBlocker block(form.RadioProssima);
        form.RadioProssima->SetItemIndex(GridReportGraphicMode ? 1 : 0);
    }
    form.PageControl1->setCurrentIndex(0);

    // Reopens after each output and leaves only when the dialog closes with NoOutput, that is
    // Chiudi, the window's close, or a change of the next-mode radio.
    for (;;) {
        DialogHook::ExecModal(&form);
        if (form.RequestedOutput() == TFormAntStGrf::NoOutput)
            break;
        OutputGridReport(form);
        // A preview shows its bitmap and then returns to the dialog with every setting kept.
        if (form.RequestedOutput() == TFormAntStGrf::PreviewOutput && SharedPreviewBitmap)
            ShowPreviewBitmapPlain();
    }
    GridReportGraphicMode = form.RadioProssima->ItemIndex() == 1;
    // ReadOptions can report a bad interline here too; the last valid value is then the one saved.
    const GridReportOptions closing = form.ReadOptions();
    GridReportSettings = closing.Settings;
    SaveGridReportSettings(path, closing);
    columnMask = form.ColumnMask();
}
