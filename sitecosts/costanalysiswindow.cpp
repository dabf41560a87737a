/*
 * Dialog that runs the site-cost analysis and hands its result to the grid, the charts, the
 * printout and the saved configurations. Prepare fills the controls from values that outlive the
 * window, then RunAnalysis reads the postings of the ticked sites, spreads them into the shared
 * AnalysisTable, reshapes it and fills grid_, which StringGrid1 displays. ShowChart, Print and
 * SortGrid work from grid_ alone, so they need a run first. The dates, the last grouping and the
 * table are file-level state kept between openings; StoreSettings copies the window's options into
 * global settings after each run and on close, and ResetCostAnalysisState clears the file-level
 * state.
 */
#include "sitecosts/costanalysiswindow.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/namedconfigchooser.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/shownfigures.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "reports/gridreport.h"
#include "sitecosts/chartservices.h"
#include "sitecosts/sitechoosers.h"
#include "sitecosts/sitedata.h"
#include "sitecosts/sitewidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The dates of the window, kept for the run; invalid until the window first opens.
QDate AnalysisFrom;
QDate AnalysisTo;
// The grouping of the last run, kept with the table it filled: a run added to the table in a
// later opening must find the slots the same way.
int AnalysisLastGrouping = GroupMonth;

// Captions by AnalysisGrouping value, also used to build titles; the grid's first heading comes
// from AnalysisGroupingHeading instead.
const QStringList GroupingItems{"Totali Mese", "gg Settimana", "Quindicina", "Mese", "Trimestre",
                                "Semestre",    "Anno",         "Codici",     "Conti"};
const QStringList UseItems{"Entrate", "Uscite", "Saldo"};
// Caption above the grid for each chart mode, indexed by the "Grafico" choice; plain mode has
// none.
const QStringList ModeCaptions{"", "Grafico a valori medi", "Grafico cumulativo", "Grafico + media",
                               "Grafico con media rel."};

QDateEdit* MakeAnalysisDateEdit(QWidget* parent, const char* name)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return edit;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The items and columns are set before the chosen index, which refers to the new list of items.
RadioGroup* MakeRadioGroup(QWidget* parent, const char* name, const QString& caption, const QStringList& items,
                           int index, int columns = 1)
{
    auto* group = new RadioGroup(caption, parent);
    group->setObjectName(QString::fromLatin1(name));
    group->SetItems(items);
    group->SetColumns(columns);
    group->SetItemIndex(index);
    return group;
}

} // namespace

// With AnalysisFrom invalid again, the next Prepare chooses the sheet's year once more; the table
// and the last grouping go back to their start.
void ResetCostAnalysisState()
{
    AnalysisFrom = QDate();
    AnalysisTo = QDate();
    AnalysisTable.Clear();
    AnalysisLastGrouping = GroupMonth;
}

// The site is copied into site_, which SetSite later reloads for each ticked site. openedOn_ keeps
// the path of the site the window was opened on; it fills the first site box and is what every
// chart is opened for.
TFormpStat::TFormpStat(const SiteDocument& site, const SiteNumberCodes& codes, QWidget* parent)
    : PositionedDialog(QStringLiteral("TFormpStat"), parent), openedOn_(site.Path), codes_(codes)
{
    site_.CopyFrom(site);
    setObjectName(QStringLiteral("TFormpStat"));
    SetKeepDesignGeometryWithoutFile(true);
    setWindowTitle(QStringLiteral("Analisi dati"));
    resize(1000, 660);
    auto* layout = new QVBoxLayout(this);

    // Two rows of eight: in one row the sixteen buttons would not fit a 1366 pixel screen.
    auto* tools = new QGridLayout;
    int buttons = 0;
    // Places buttons in order, eight to a row: the tenth button (count 9) goes to row 1, column 1.
    auto button = [&](const char* name, const QString& caption, const QString& hint = QString()) {
        QPushButton* b = MakeNamedButton(this, name, caption, hint);
        tools->addWidget(b, buttons / 8, buttons % 8);
        ++buttons;
        return b;
    };
    BtnElabora = button("BtnElabora", QStringLiteral("Elabora"));
    BtnBarre = button("BtnBarre", QStringLiteral("a Barre"), QStringLiteral("Grafico a barre"));
    BtnCircolare = button("BtnCircolare", QStringLiteral("Circolare"), QStringLiteral("Grafico circolare"));
    BtnLineare = button("BtnLineare", QStringLiteral("Lineare"), QStringLiteral("Grafico lineare"));
    BtnOrizzontale = button("BtnOrizzontale", QStringLiteral("Orizzontale"), QStringLiteral("Grafico Orizzontale"));
    BtnVolumetrico = button("BtnVolumetrico", QStringLiteral("Volumetrico"), QStringLiteral("Grafico volumetrico"));
    BtnPunti = button("BtnPunti", QStringLiteral("a Punti"), QStringLiteral("Grafico a punti"));
    BtnMultiBarre =
        button("BtnMultiBarre", QStringLiteral("Multiplo a barre"), QStringLiteral("Grafico multiplo a barre"));
    BtnMultiLineare =
        button("BtnMultiLineare", QStringLiteral("Multiplo lineare"), QStringLiteral("Grafico multiplo lineare"));
    BtnStampa = button("BtnStampa", QStringLiteral("Stampa"), QStringLiteral("Stampa dati analisi"));
    BtnOrdinaDati = button("BtnOrdinaDati", QStringLiteral("Ordina"), QStringLiteral("Ordina dati"));
    BtnCodici =
        button("BtnCodici", QStringLiteral("Codici Movimento"), QStringLiteral("Visualizza i Codici Movimento"));
    BtnMemorizza = button("BtnMemorizza", QStringLiteral("Memorizza"),
                          QStringLiteral("Memorizza la configurazione dei parametri utilizzati nella finestra"));
    BtnCarica = button("BtnCarica", QStringLiteral("Carica"),
                       QStringLiteral("Carica una configurazione precedentemente memorizzata"));
    BtnHelp = button("BtnHelp", QStringLiteral("Help"));
    BtnChiudi = button("BtnChiudi", QStringLiteral("Chiudi"));
    // The empty ninth column takes the spare width, so the buttons stay packed to the left.
    tools->setColumnStretch(8, 1);
    layout->addLayout(tools);

    auto* body = new QHBoxLayout;
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    body->addWidget(PageControl1);

    // "  Dati      "
    auto* data = new QWidget(PageControl1);
    data->setObjectName(QStringLiteral("TabDati"));
    auto* dataLayout = new QGridLayout(data);
    DateDal = MakeAnalysisDateEdit(data, "DateDal");
    DateAl = MakeAnalysisDateEdit(data, "DateAl");
    dataLayout->addWidget(new QLabel(QStringLiteral("dal"), data), 0, 0);
    dataLayout->addWidget(DateDal, 0, 1);
    dataLayout->addWidget(new QLabel(QStringLiteral("al"), data), 0, 2);
    dataLayout->addWidget(DateAl, 0, 3);
    for (int i = 0; i < 4; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        CheckSite[size_t(i)] = MakeCheck(data, "CheckSite" + n, QStringLiteral("Cantiere %1").arg(i + 1));
        EditSite[size_t(i)] = new QLineEdit(data);
        EditSite[size_t(i)]->setObjectName(QStringLiteral("EditSite%1").arg(i + 1));
        BtnSite[size_t(i)] = MakeNamedButton(data, "BtnSite" + n, QStringLiteral("..."));
        dataLayout->addWidget(CheckSite[size_t(i)], 1 + i, 0);
        dataLayout->addWidget(EditSite[size_t(i)], 1 + i, 1, 1, 2);
        dataLayout->addWidget(BtnSite[size_t(i)], 1 + i, 3);
        // Each "..." button captures its own row number, so it fills only its own path box.
        connect(BtnSite[size_t(i)], &QPushButton::clicked, this, [this, i] { PickSite(i); });
    }
    // The index given here is replaced by the last run's grouping in Prepare.
    RadioGruppo = MakeRadioGroup(data, "RadioGruppo", QStringLiteral("Raggruppati per"), GroupingItems, GroupMonth, 3);
    dataLayout->addWidget(RadioGruppo, 5, 0, 1, 4);
    RadioUso = MakeRadioGroup(data, "RadioUso", QStringLiteral("Utilizzare"), UseItems, UseExpense, 3);
    dataLayout->addWidget(RadioUso, 6, 0, 1, 4);
    CheckFiltro = MakeCheck(data, "CheckFiltro", QStringLiteral("utilizza filtro"));
    EditFiltro = new QLineEdit(data);
    EditFiltro->setObjectName(QStringLiteral("EditFiltro"));
    CheckDiversi = MakeCheck(data, "CheckDiversi", QStringLiteral("diversi"));
    dataLayout->addWidget(CheckFiltro, 7, 0);
    dataLayout->addWidget(EditFiltro, 7, 1);
    dataLayout->addWidget(CheckDiversi, 7, 2);
    CheckRaggruppa = MakeCheck(data, "CheckRaggruppa", QStringLiteral("Ragguppa"));
    auto* positions = new QHBoxLayout;
    positions->addWidget(CheckRaggruppa);
    // The five positions of a code to ignore when merging; UpdateVisibility shows them only when
    // grouping by codes with merging ticked.
    for (int i = 0; i < 5; ++i) {
        CheckPos[size_t(i)] = MakeCheck(data, "CheckPos" + QByteArray::number(i + 1), QString::number(i + 1));
        positions->addWidget(CheckPos[size_t(i)]);
    }
    dataLayout->addLayout(positions, 8, 0, 1, 4);
    CheckSomma = MakeCheck(data, "CheckSomma", QStringLiteral("Somma ai dati precedenti"));
    dataLayout->addWidget(CheckSomma, 9, 0, 1, 4);
    CheckCrea = MakeCheck(data, "CheckCrea", QStringLiteral("crea "));
    EditTitolo = new QLineEdit(data);
    EditTitolo->setObjectName(QStringLiteral("EditTitolo"));
    dataLayout->addWidget(new QLabel(QStringLiteral("Titolo"), data), 10, 0);
    dataLayout->addWidget(EditTitolo, 10, 1, 1, 2);
    dataLayout->addWidget(CheckCrea, 10, 3);
    dataLayout->setRowStretch(11, 1);
    PageControl1->addTab(data, QStringLiteral("  Dati      "));

    // "  Vari       "
    auto* various = new QWidget(PageControl1);
    various->setObjectName(QStringLiteral("TabVari"));
    auto* variousLayout = new QGridLayout(various);
    // The items are in AnalysisChartMode order, so the chosen index is passed on as the chart
    // mode.
    RadioGrafico = MakeRadioGroup(various, "RadioGrafico", QStringLiteral("Grafico"),
                                  {"normale", "valori medi", "cumulativo", "con media", "media di"}, ChartPlain);
    SpinMedia = new QSpinBox(various);
    SpinMedia->setObjectName(QStringLiteral("SpinMedia"));
    SpinMedia->setRange(1, 100);
    SpinMedia->setValue(3);
    variousLayout->addWidget(RadioGrafico, 0, 0);
    variousLayout->addWidget(SpinMedia, 0, 1, Qt::AlignBottom);
    CheckDifferenza = MakeCheck(various, "CheckDifferenza", QStringLiteral("Differenza valore - media"));
    variousLayout->addWidget(CheckDifferenza, 1, 0, 1, 2);
    RadioEtichette = MakeRadioGroup(various, "RadioEtichette", QStringLiteral("Utilizzare nei grafici"),
                                    {"i codici", "le descrizioni intere", "le descrizioni con lunghezza max"},
                                    std::clamp(AnalysisLabelMode, 0, 2));
    SpinLunghezza = new QSpinBox(various);
    SpinLunghezza->setObjectName(QStringLiteral("SpinLunghezza"));
    SpinLunghezza->setRange(1, 100);
    variousLayout->addWidget(RadioEtichette, 2, 0);
    variousLayout->addWidget(SpinLunghezza, 2, 1, Qt::AlignBottom);
    CheckDividi = MakeCheck(various, "CheckDividi", QStringLiteral("Dividere gli importi per il valore"));
    EditDivisore = new QLineEdit(various);
    EditDivisore->setObjectName(QStringLiteral("EditDivisore"));
    variousLayout->addWidget(CheckDividi, 3, 0);
    variousLayout->addWidget(EditDivisore, 3, 1);
    // Index 3, "nessuno", sorts back into the run's order and, after a run, skips the automatic
    // sort.
    RadioOrdina = MakeRadioGroup(various, "RadioOrdina", QStringLiteral("Ordinare per ..."),
                                 {"descrizione", "valore", "percentuale", "nessuno"}, 3, 2);
    variousLayout->addWidget(RadioOrdina, 4, 0, 1, 2);
    CheckCrescente = MakeCheck(various, "CheckCrescente", QStringLiteral("ordinamento crescente"));
    CheckOrdinaSucc = MakeCheck(various, "CheckOrdinaSucc", QStringLiteral("ordinare le successive analisi"));
    BtnOrdina = MakeNamedButton(various, "BtnOrdina", QStringLiteral("Ordina"));
    variousLayout->addWidget(CheckCrescente, 5, 0);
    variousLayout->addWidget(CheckOrdinaSucc, 6, 0);
    variousLayout->addWidget(BtnOrdina, 6, 1);
    variousLayout->setRowStretch(7, 1);
    PageControl1->addTab(various, QStringLiteral("  Vari       "));

    auto* right = new QVBoxLayout;
    LabelModo = new QLabel(this);
    LabelModo->setObjectName(QStringLiteral("LabelModo"));
    right->addWidget(LabelModo);
    // The grid widget displays grid_, which every function of the analysis fills and reads; cell
    // edits change grid_ directly.
    StringGrid1 = new StringGrid(&grid_, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->SetFixedCols(0);
    StringGrid1->SetFixedRows(1);
    StringGrid1->SetEditable(true);
    StringGrid1->SetFixedColour(GridFixedCellColour());
    right->addWidget(StringGrid1, 1);
    // The shares follow the table's own area, which its vertical scroll bar narrows only once the
    // window shows: sized from the window's size, the columns opened wider than the area.
    KeepColumnShares(StringGrid1, {0, 0.20, 0.10, 0.08, 0.08});
    LabelMovimenti = new QLabel(this);
    LabelMovimenti->setObjectName(QStringLiteral("LabelMovimenti"));
    right->addWidget(LabelMovimenti);
    body->addLayout(right, 1);
    layout->addLayout(body, 1);

    // Heading and focused cells keep their default look. The others get a colour per column and
    // alternate between white and the highlight colour by row, with the value and active columns
    // drawn darker. Numbers align right.
    StringGrid1->SetDrawHook([this](CellDraw& cell) {
        if (cell.fixed || cell.focused)
            return;
        cell.textColour = cell.col == AnalysisValueCol     ? QColor(128, 0, 0)
                          : cell.col == AnalysisPercentCol ? QColor(0, 0, 128)
                          : cell.col == AnalysisActiveCol  ? QColor(255, 0, 0)
                                                           : QColor(0, 0, 0);
        qint32 background = cell.row % 2 == 1 ? RgbColour(255, 255, 255) : InterfaceColours.HighlightRowColour1;
        if (cell.col == AnalysisValueCol || cell.col == AnalysisActiveCol)
            background = AdjustColourBrightness(background, -12);
        cell.background = ColourToQColor(background);
        const bool right =
            cell.col == AnalysisValueCol || cell.col == AnalysisPercentCol || cell.col == AnalysisNumberCol;
        cell.alignment = right ? Qt::AlignRight : Qt::AlignLeft;
    });
    // Only the "Attivo" cells of data rows toggle: the heading and the blank cells, including the
    // total row's, are left alone. Rows set to "No" drop out of the charts but stay in the grid
    // and in the printout.
    connect(StringGrid1, &StringGrid::cellDoublePressed, this, [this](int col, int row) {
        if (col != AnalysisActiveCol || row < 1 || IsBlank(grid_.Cells(col, row)))
            return;
        grid_.SetCells(col, row,
                       grid_.Cells(col, row) == QLatin1String("Si") ? QStringLiteral("No") : QStringLiteral("Si"));
        StringGrid1->viewport()->update();
    });

    connect(BtnElabora, &QPushButton::clicked, this, &TFormpStat::RunAnalysis);
    const std::pair<QPushButton*, AnalysisChart> charts[] = {
        {BtnBarre, AnalysisChart::Bars},           {BtnCircolare, AnalysisChart::Pie},
        {BtnLineare, AnalysisChart::Line},         {BtnOrizzontale, AnalysisChart::Horizontal},
        {BtnVolumetrico, AnalysisChart::Area},     {BtnPunti, AnalysisChart::Points},
        {BtnMultiBarre, AnalysisChart::MultiBars}, {BtnMultiLineare, AnalysisChart::MultiLines}};
    auto* menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* chartMenu = menu->addMenu(QStringLiteral("Grafici"));
    // Each chart is reachable from its button and from a menu entry with the same caption. The
    // binding is copied into the lambdas' own capture because structured bindings cannot be
    // captured directly in C++17.
    for (const auto& [b, chart] : charts) {
        connect(b, &QPushButton::clicked, this, [this, chart = chart] { ShowChart(chart); });
        connect(chartMenu->addAction(b->text()), &QAction::triggered, this,
                [this, chart = chart] { ShowChart(chart); });
    }
    QMenu* utility = menu->addMenu(QStringLiteral("Utilità"));
    // The menu entry clicks the button itself, so both sort the same way, switching tabs first.
    connect(utility->addAction(QStringLiteral("Ordina")), &QAction::triggered, BtnOrdinaDati, &QPushButton::click);
    connect(utility->addAction(QStringLiteral("Codici Movimento")), &QAction::triggered, this, &TFormpStat::PickCode);
    // The menu's "Stampa" prints the grid as the tool button does.
    connect(utility->addAction(QStringLiteral("Stampa")), &QAction::triggered, this, &TFormpStat::Print);
    connect(menu->addAction(QStringLiteral("Esci")), &QAction::triggered, this, &QDialog::reject);
    layout->setMenuBar(menu);
    connect(BtnStampa, &QPushButton::clicked, this, &TFormpStat::Print);
    // Both sort buttons first show the "Vari" tab, where the sort options are, and then sort.
    for (QPushButton* sort : {BtnOrdina, BtnOrdinaDati})
        connect(sort, &QPushButton::clicked, this, [this] {
            PageControl1->setCurrentIndex(1);
            SortGrid();
        });
    connect(BtnCodici, &QPushButton::clicked, this, &TFormpStat::PickCode);
    connect(BtnMemorizza, &QPushButton::clicked, this, &TFormpStat::SaveSettingsFile);
    connect(BtnCarica, &QPushButton::clicked, this, &TFormpStat::LoadSettingsFile);
    connect(BtnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("costi/grafici.html")); });
    connect(BtnChiudi, &QPushButton::clicked, this, &QDialog::reject);

    for (QCheckBox* box : {CheckRaggruppa, CheckFiltro, CheckSomma})
        connect(box, &QCheckBox::toggled, this, &TFormpStat::UpdateVisibility);
    for (RadioGroup* group : {RadioGruppo, RadioEtichette})
        connect(group, &RadioGroup::itemIndexChanged, this, &TFormpStat::UpdateVisibility);
    connect(RadioGrafico, &RadioGroup::itemIndexChanged, this, [this] {
        UpdateVisibility();
        UpdateModeLabel();
    });
    // The filter shows in its normalised form once editing ends, the form AnalysisFilter builds
    // on.
    connect(EditFiltro, &QLineEdit::editingFinished, this,
            [this] { EditFiltro->setText(NormalizeCostCode(EditFiltro->text(), false)); });
    connect(EditDivisore, &QLineEdit::editingFinished, this, [this] {
        QString text;
        ReformatNumberText(EditDivisore->text(), 17, false, text);
        EditDivisore->setText(text);
    });
    // Ticking "crea" writes the title at once; each run with the box ticked writes it again.
    connect(CheckCrea, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            MakeTitle();
    });
    InstallInterfaceColours(this);
}

// Deleted here while grid_, which it displays, still exists: the dialog's base destructor deletes
// its children only after the members are gone.
TFormpStat::~TFormpStat()
{
    delete StringGrid1;
}

// Shows an empty result. The empty table places the total in row 1; clearing row 1 and the first
// heading removes that total, so AnalysisTotalRow finds none until a run.
void TFormpStat::Prepare()
{
    AnalysisTableData empty;
    empty.Clear();
    FillAnalysisGrid(grid_, empty, GroupMonth, -1, codes_.Amount);
    grid_.SetCells(AnalysisLabelCol, 0, QString());
    for (int col = 0; col < 5; ++col)
        grid_.SetCells(col, 1, QString());
    LabelMovimenti->setText(QStringLiteral("Movimenti analizzati: 0"));
    // Only the first opening picks the dates, the whole year of the open sheet or, without one, of
    // the system date; later openings reuse the kept dates.
    if (!AnalysisFrom.isValid()) {
        const int year = SheetYear > 0 ? SheetYear : SystemDate().year();
        AnalysisFrom = QDate(year, 1, 1);
        AnalysisTo = QDate(year, 12, 31);
    }
    DateDal->setDate(AnalysisFrom);
    DateAl->setDate(AnalysisTo);
    SpinLunghezza->setValue(SummaryDescriptionChars);
    RadioEtichette->SetItemIndex(std::clamp(AnalysisLabelMode, 0, 2));
    CheckDividi->setChecked(AnalysisDivideAmounts);
    // Paired with TakeFigure in StoreSettings: the box shows the divisor with format code 10 and
    // still holds the full value.
    ShowFigureAs(*EditDivisore, FormatNumber(10, false, AnalysisDivisor), AnalysisDivisor);
    setWindowTitle(QStringLiteral("Analisi"));
    // The first site row always starts on the site the window was opened on, ticked.
    EditSite[0]->setText(openedOn_);
    CheckSite[0]->setChecked(true);
    // The window starts on the grouping that filled the kept table, so a run added to it finds the
    // same slots.
    grouping_ = AnalysisLastGrouping;
    RadioGruppo->SetItemIndex(grouping_);
    UpdateVisibility();
    UpdateModeLabel();
}

// Called on each run and when the window closes. The later steps of RunAnalysis read
// AnalysisDivideAmounts, AnalysisDivisor and AnalysisLabelMode only after this call. When the
// divisor cannot be read the message is shown and AnalysisDivisor still takes what TakeFigure
// returned.
void TFormpStat::StoreSettings()
{
    SummaryDescriptionChars = SpinLunghezza->value();
    AnalysisLabelMode = RadioEtichette->ItemIndex();
    AnalysisDivideAmounts = CheckDividi->isChecked();
    // A divisor left as shown keeps its decimals beyond the two shown.
    bool failed = false;
    AnalysisDivisor = TakeFigure(*EditDivisore, 10, failed);
    if (failed)
        ReportError(QStringLiteral("Valore numerico errato"));
    AnalysisFrom = DateDal->date();
    AnalysisTo = DateAl->date();
}

void TFormpStat::UpdateVisibility()
{
    const bool codes = RadioGruppo->ItemIndex() == GroupCodes;
    CheckRaggruppa->setVisible(codes);
    for (QCheckBox* box : CheckPos)
        box->setVisible(codes && CheckRaggruppa->isChecked());
    EditFiltro->setVisible(CheckFiltro->isChecked());
    CheckDiversi->setVisible(CheckFiltro->isChecked());
    SpinLunghezza->setVisible(RadioEtichette->ItemIndex() == 2);
    CheckDifferenza->setVisible(DifferenceApplies());
    // While adding to the previous data the dates stay locked: period slots are counted from the
    // first date, so the same dates keep added postings in the same slots.
    DateDal->setEnabled(!CheckSomma->isChecked());
    DateAl->setEnabled(!CheckSomma->isChecked());
}

// The difference from the mean exists only for the running mean, "con media" and the moving mean.
bool TFormpStat::DifferenceApplies() const
{
    const int mode = RadioGrafico->ItemIndex();
    return mode == ChartRunningMean || mode == ChartWithMean || mode == ChartMovingMean;
}

void TFormpStat::UpdateModeLabel()
{
    LabelModo->setText(ModeCaptions.value(RadioGrafico->ItemIndex()));
}

// Built from the date boxes as they are now, not from the dates kept for the run.
QString TFormpStat::RangeText() const
{
    const QDate from = DateDal->date();
    const QDate to = DateAl->date();
    return QStringLiteral("dal ") + FormatDate(from.day(), from.month(), from.year()) + QStringLiteral(" al ") +
           FormatDate(to.day(), to.month(), to.year());
}

// E.g. "Uscite x Mese" followed by the range text. Month totals leave the grouping out, giving
// only the use and the range.
void TFormpStat::MakeTitle()
{
    QString title = UseItems.value(RadioUso->ItemIndex());
    if (RadioGruppo->ItemIndex() != GroupMonthTotals)
        title += QStringLiteral(" x ") + GroupingItems.value(RadioGruppo->ItemIndex());
    EditTitolo->setText((title + QLatin1Char(' ') + RangeText()).trimmed());
}

QString TFormpStat::Title() const
{
    return EditTitolo->text();
}

void TFormpStat::RunAnalysis()
{
    const QDate from = DateDal->date();
    const QDate to = DateAl->date();
    // A span of more than 30 years runs only after confirmation.
    if (to.year() - from.year() > 30 && !AskYesNo(QStringLiteral("Confermi elaborazione superiore a 30 anni")))
        return;
    if (PackDate(to.day(), to.month(), to.year()) < PackDate(from.day(), from.month(), from.year())) {
        ReportError(QStringLiteral("Intervallo errato"));
        return;
    }
    setWindowTitle(QStringLiteral("Analisi ") + RangeText());
    // The options are stored before anything reads the global settings below.
    StoreSettings();
    if (CheckCrea->isChecked())
        MakeTitle();
    AnalysisRequest request;
    request.From = from;
    request.To = to;
    request.Use = RadioUso->ItemIndex();
    request.UseFilter = CheckFiltro->isChecked();
    request.Filter = AnalysisFilter(EditFiltro->text());
    request.Different = CheckDiversi->isChecked();
    // A fresh run clears the table, fixes the grouping for any runs added later and resets the
    // message state, so its first message shows again. An added run ignores the grouping choice
    // and keeps the last one.
    if (!CheckSomma->isChecked()) {
        AnalysisTable.Clear();
        const int grouping = RadioGruppo->ItemIndex();
        AnalysisLastGrouping = grouping >= 0 && grouping <= GroupSites ? grouping : GroupMonth;
        errors_ = AnalysisRunErrors{};
    }
    grouping_ = AnalysisLastGrouping;
    request.Grouping = grouping_;

    // Unticked rows keep an empty path, so editing their box does not force a new read.
    std::array<bool, 4> ticks{};
    std::array<QString, 4> sites;
    for (size_t i = 0; i < 4; ++i) {
        ticks[i] = CheckSite[i]->isChecked();
        if (ticks[i])
            sites[i] = EditSite[i]->text();
    }
    // Beyond 100 years the message is shown and the list read before is kept for this run.
    if (to.year() < from.year() || to.year() > from.year() + 100) {
        ReportError(QStringLiteral("data errata"));
    } else if (!movementsRead_ || from != readFrom_ || to != readTo_ || sites != readSites_) {
        // The list stays for the next run while the window is open; it is read again when the
        // dates, the ticked sites or their paths change, so another site's figures never show.
        movements_.clear();
        for (size_t i = 0; i < 4; ++i) {
            if (!ticks[i])
                continue;
            // SetSite loads site_ from the box, and its Path is the one read. The lists of all
            // ticked sites are joined, and every bad sheet's message is shown.
            SetSite(site_, EditSite[i]->text(), true);
            QStringList badSheets;
            movements_ << ReadSiteMovements(site_.Path, from, to, &badSheets);
            for (const QString& message : badSheets)
                ReportError(message);
        }
        movementsRead_ = true;
        readFrom_ = from;
        readTo_ = to;
        readSites_ = sites;
    }
    // The order matters: slots are renumbered from 1 before codes are merged, and amounts are
    // divided only after merging.
    SpreadMovements(AnalysisTable, movements_, request, errors_);
    DropEmptyLeadingSlots(AnalysisTable);
    if (grouping_ == GroupCodes && CheckRaggruppa->isChecked()) {
        std::array<bool, 5> positions{};
        for (size_t i = 0; i < 5; ++i)
            positions[i] = CheckPos[i]->isChecked();
        MergeMatchingCodes(AnalysisTable, positions);
    }
    if (AnalysisDivideAmounts && AnalysisDivisor != 0)
        DivideAmounts(AnalysisTable, AnalysisDivisor);
    // Descriptions go into the grid only: the table keeps the codes, so a run added to this one
    // finds their slots again.
    AnalysisTableData shown = AnalysisTable;
    // Label modes 1 and 2 look each code up in the code list of every ticked site in turn; the
    // lookup compares the codes exactly.
    if (grouping_ == GroupCodes && (AnalysisLabelMode == 1 || AnalysisLabelMode == 2)) {
        for (size_t i = 0; i < 4; ++i) {
            if (!ticks[i])
                continue;
            SetSite(site_, EditSite[i]->text(), true);
            CostCodes codes;
            ReadCostCodes(SiteCostCodesFileName(site_), codes);
            DescribeCodes(shown, [&codes](const QString& code) {
                for (const CODM& entry : codes)
                    if (entry.Rec.COD == code)
                        return entry.Rec.DESCR;
                return QString();
            });
        }
    }
    // The grid always shows the copy with descriptions, while the shared table keeps the codes.
    FillAnalysisGrid(grid_, shown, grouping_, request.Use, codes_.Amount);
    StringGrid1->SetRow(1);
    // Counts every posting read for the ticked sites, including those the use or the filter left
    // out.
    LabelMovimenti->setText(QStringLiteral("Movimenti analizzati: %1").arg(movements_.size()));
    // The automatic sort follows each run unless the sort column is "nessuno".
    if (CheckOrdinaSucc->isChecked() && RadioOrdina->ItemIndex() != 3)
        SortGrid();
    StringGrid1->viewport()->update();
}

// Without data rows a run is started first; if there are still none, no chart opens. It also
// returns false when the chart file cannot be written or no row is active.
bool TFormpStat::ShowChart(AnalysisChart chart)
{
    if (TotalRow() <= 1)
        RunAnalysis();
    if (TotalRow() <= 1)
        return false;
    const bool multi = chart == AnalysisChart::MultiBars || chart == AnalysisChart::MultiLines;
    AnalysisChartRequest request;
    request.Mode = RadioGrafico->ItemIndex();
    request.Multi = multi;
    // From the settings, never from what the tab on screen shows: the same settings draw the
    // same chart.
    request.DifferenceFromMean = DifferenceApplies() && CheckDifferenza->isChecked();
    request.MovingCount = SpinMedia->value();
    // Labels are cut only for codes or sites with the third label mode; period labels always stay
    // whole.
    request.CutLabels = RadioEtichette->ItemIndex() == 2 && (grouping_ == GroupCodes || grouping_ == GroupSites);
    request.LabelLength = SpinLunghezza->value();
    const AnalysisChartData data = AnalysisChartPairs(grid_, request);
    if (!WriteChartData(ChartDataFilePath(), Title(), data.Pairs) || data.Pairs.isEmpty())
        return false;
    switch (chart) {
    case AnalysisChart::Bars:
        ShowCostsBarChart(openedOn_);
        break;
    case AnalysisChart::Pie:
        ShowCostsPieChart(openedOn_);
        break;
    case AnalysisChart::Line:
        ShowLineChart(openedOn_);
        break;
    case AnalysisChart::Horizontal:
        ShowHorizontalBarChart(openedOn_);
        break;
    case AnalysisChart::Area:
        ShowAreaChart(openedOn_);
        break;
    case AnalysisChart::Points:
        ShowPointChart(openedOn_);
        break;
    case AnalysisChart::MultiBars:
        // The multi-series charts are told how many points make one series; see
        // AnalysisPointsPerSeries.
        ShowMultiBarChart(openedOn_, AnalysisPointsPerSeries(grouping_, request.Mode, data.ActiveRows));
        break;
    case AnalysisChart::MultiLines:
        ShowMultiLineChart(openedOn_, AnalysisPointsPerSeries(grouping_, request.Mode, data.ActiveRows));
        break;
    }
    return true;
}

// Sorts by the column chosen on the "Vari" tab, ascending only when its box is ticked.
void TFormpStat::SortGrid()
{
    SortAnalysisGrid(grid_, RadioOrdina->ItemIndex(), CheckCrescente->isChecked());
    StringGrid1->viewport()->update();
}

void TFormpStat::Print()
{
    const int totalRow = TotalRow();
    // Nothing prints without a total row, that is, before a run or when the grid has been emptied.
    if (totalRow <= 0)
        return;
    GridTextColumns textColumns;
    textColumns.set(0);
    textColumns.set(1);
    textColumns.set(2);
    QString header;
    // The heading names every ticked site by its display name, one after another.
    for (size_t i = 0; i < 4; ++i)
        if (CheckSite[i]->isChecked())
            header += QStringLiteral("| - Cantiere: \"") + SiteDisplayName(EditSite[i]->text()) + QLatin1Char('"');
    PrintGridReport(grid_, 15, 0, 2, 0, totalRow, totalRow - 1, textColumns, GridReportColumnMasks[MaskCostAnalysis],
                    CurrentDatePrefix() + QStringLiteral("Analisi ") + Title(), header, QString());
}

// A cancelled choice changes nothing; otherwise site_ follows the new path, so the movement codes
// shown next are that site's.
void TFormpStat::PickSite(int index)
{
    QString site = EditSite[size_t(index)]->text();
    if (!PickSiteFile(site))
        return;
    EditSite[size_t(index)]->setText(site);
    SetSite(site_, site, true);
}

void TFormpStat::PickCode()
{
    QString code;
    PickCostCode(site_, codes_, code);
    // The chosen code reaches the filter only while the filter is ticked.
    if (CheckFiltro->isChecked() && !code.isEmpty())
        EditFiltro->setText(code);
}

// Collects the window's 34 saved values; ApplySettings puts back exactly the same set.
AnalysisSettings TFormpStat::Settings() const
{
    AnalysisSettings s;
    for (size_t i = 0; i < 5; ++i)
        s.MergePositions[i] = CheckPos[i]->isChecked();
    s.Divide = CheckDividi->isChecked();
    s.Ascending = CheckCrescente->isChecked();
    s.SortNextRuns = CheckOrdinaSucc->isChecked();
    s.AddToPrevious = CheckSomma->isChecked();
    s.DifferenceFromMean = CheckDifferenza->isChecked();
    for (size_t i = 0; i < 4; ++i) {
        s.SiteTicked[i] = CheckSite[i]->isChecked();
        s.SitePaths[i] = EditSite[i]->text();
    }
    s.UseFilter = CheckFiltro->isChecked();
    s.Different = CheckDiversi->isChecked();
    s.Merge = CheckRaggruppa->isChecked();
    s.MakeTitle = CheckCrea->isChecked();
    s.From = DateDal->date();
    s.To = DateAl->date();
    s.Filter = EditFiltro->text();
    s.Title = EditTitolo->text();
    s.DivisorText = EditDivisore->text();
    s.Use = RadioUso->ItemIndex();
    s.Grouping = RadioGruppo->ItemIndex();
    s.ChartMode = RadioGrafico->ItemIndex();
    s.LabelMode = RadioEtichette->ItemIndex();
    s.SortColumn = RadioOrdina->ItemIndex();
    s.DescriptionLength = SpinLunghezza->value();
    s.MovingCount = SpinMedia->value();
    return s;
}

void TFormpStat::ApplySettings(const AnalysisSettings& s)
{
    for (size_t i = 0; i < 5; ++i)
        CheckPos[i]->setChecked(s.MergePositions[i]);
    CheckDividi->setChecked(s.Divide);
    CheckCrescente->setChecked(s.Ascending);
    CheckOrdinaSucc->setChecked(s.SortNextRuns);
    CheckSomma->setChecked(s.AddToPrevious);
    CheckDifferenza->setChecked(s.DifferenceFromMean);
    for (size_t i = 0; i < 4; ++i) {
        CheckSite[i]->setChecked(s.SiteTicked[i]);
        EditSite[i]->setText(s.SitePaths[i]);
    }
    CheckFiltro->setChecked(s.UseFilter);
    CheckDiversi->setChecked(s.Different);
    CheckRaggruppa->setChecked(s.Merge);
    // Signals are blocked so that loading a ticked "crea" keeps the loaded title instead of
    // writing a new one.
    CheckCrea->blockSignals(true);
    CheckCrea->setChecked(s.MakeTitle);
    CheckCrea->blockSignals(false);
    DateDal->setDate(s.From);
    DateAl->setDate(s.To);
    EditFiltro->setText(s.Filter);
    EditTitolo->setText(s.Title);
    EditDivisore->setText(s.DivisorText);
    RadioUso->SetItemIndex(s.Use);
    RadioGruppo->SetItemIndex(s.Grouping);
    RadioGrafico->SetItemIndex(s.ChartMode);
    RadioEtichette->SetItemIndex(s.LabelMode);
    RadioOrdina->SetItemIndex(s.SortColumn);
    SpinLunghezza->setValue(s.DescriptionLength);
    SpinMedia->setValue(s.MovingCount);
    // The visibility and the mode caption are refreshed once every value is in place.
    UpdateVisibility();
    UpdateModeLabel();
}

void TFormpStat::SaveSettingsFile()
{
    QString path;
    ChooseNamedFile(QStringLiteral("Memorizza configurazione"), QString(), QString(), QStringLiteral("~03"), QString(),
                    QString(), true, false, path);
    // An empty path means the choice was cancelled.
    if (path.isEmpty())
        return;
    // The user would otherwise look for a configuration that was never stored.
    QString error;
    if (!WriteAnalysisSettings(path, Settings(), &error))
        ReportError(error);
}

void TFormpStat::LoadSettingsFile()
{
    QString path;
    ChooseNamedFile(QStringLiteral("Carica configurazione"), QString(), QString(), QStringLiteral("~03"), QString(),
                    QString(), false, false, path);
    if (path.isEmpty())
        return;
    // Starts from the window's current values, and only a file that opens replaces them.
    AnalysisSettings settings = Settings();
    bool bad = false;
    if (!ReadAnalysisSettings(path, settings, bad))
        return;
    ApplySettings(settings);
    // The values are applied first; the damage message follows, naming the file.
    if (bad)
        ShowNumericDataError(true, path);
}

// The window lives only inside the inner block. The first tab is shown at the start, and after it
// closes, however it closes, its options and dates are stored for the next opening.
void ShowCostAnalysis(const SiteDocument& site, const SiteNumberCodes& codes)
{
    {
        TFormpStat window(site, codes, QApplication::activeWindow());
        window.Prepare();
        window.PageControl1->setCurrentIndex(0);
        DialogHook::ExecModal(&window);
        window.StoreSettings();
    }
}
