/*
 * A modal dialog that shows a document's amounts grouped by works body, category or sub-category,
 * or the works-body table kept with the document, and lets the user sort them, retype amounts or
 * percentages, save the table, print and write chart data. Open loads the lines and category names
 * and sets the level choice while building_ keeps the signal handlers quiet, then calls BuildView
 * once. BuildView gathers entries_ from the table or the lines and numbers them, and ShowView
 * totals, sorts and refills the grid. Grid edits reach entries_ through TakeCell and Recalculate,
 * which read the grid back and call ShowView again. Finish must follow the modal run, because it
 * frees the loaded lines.
 */
#include "documents/categorysummarywindow.h"

#include "core/globaldata.h"
#include "core/gridtools.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "documents/documentstate.h"
#include "documents/worksbodytable.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "pricelist/categories.h"
#include "reports/gridreport.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int CategorySummaryReportId = 5;

// These are the keys after which GridKey takes the current cell when no editor is open.
bool IsCategoryEnterOrTab(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab;
}

// Both -1 and 1 give "Categorie", but the works-body table gets its own title in UpdateCaption, so
// level -1 never uses it.
QString LevelCaption(CategorySummaryLevel level)
{
    switch (level) {
    case 0:
        return QStringLiteral("Corpi d'opera");
    case 2:
        return QStringLiteral("Sub-Categorie");
    default:
        return QStringLiteral("Categorie");
    }
}

} // namespace

// Builds the three rows of controls, the grid and the button panel, then wires the grid hooks and
// the signals. No entries exist until Open runs.
TForm23::TForm23(LineDocument& doc, QWidget* parent) : QDialog(parent), doc_(doc)
{
    setObjectName(QStringLiteral("TForm23"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    RadioGroup1 = new RadioGroup(QStringLiteral(" Riepilogo "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->SetItems(
        {QStringLiteral("Corpi d'opera"), QStringLiteral("Categorie"), QStringLiteral("Sub-categorie")});
    RadioGroup2 = new RadioGroup(QStringLiteral(" Ordinamento "), this);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2->SetItems({QStringLiteral("nessuno"), QStringLiteral("codice"), QStringLiteral("descrizione"),
                           QStringLiteral("importo")});
    RadioGroup2->SetColumns(2);
    // The view starts sorted by code, and CheckBox1 makes the first direction ascending.
    RadioGroup2->SetItemIndex(SummaryOrderCode);
    CheckBox1 = new QCheckBox(QStringLiteral("Crescente"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    top->addWidget(RadioGroup1);
    top->addWidget(RadioGroup2);
    top->addWidget(CheckBox1);
    top->addStretch();
    layout->addLayout(top);

    StringGrid1 = new StringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // The five columns follow the Summary*Col constants; column 0 (row numbers) and row 0
    // (headings) stay fixed.
    StringGrid1->SetColCount(5);
    StringGrid1->SetRowCount(2);
    StringGrid1->SetFixedCols(1);
    StringGrid1->SetFixedRows(1);
    StringGrid1->SetTabMovesBetweenCells(true);
    layout->addWidget(StringGrid1, 1);

    auto* middle = new QHBoxLayout;
    CheckBox2 = new QCheckBox(QStringLiteral("Ricalcola %"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    Button4n = MakeNamedButton(this, "Button4n", QStringLiteral("Ricalcola"));
    Button3n = MakeNamedButton(this, "Button3n", QStringLiteral("Inizializza"));
    Button1n = MakeNamedButton(this, "Button1n", QStringLiteral("Salva Tab."));
    Button2n = MakeNamedButton(this, "Button2n", QStringLiteral("Visualizza"));
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    middle->addWidget(CheckBox2);
    middle->addWidget(Button4n);
    middle->addWidget(Button3n);
    middle->addWidget(Button1n);
    middle->addWidget(Button2n);
    middle->addStretch();
    middle->addWidget(Label4);
    layout->addLayout(middle);

    auto* charts = new QHBoxLayout;
    RadioGroup3 = new RadioGroup(QStringLiteral(" Grafici "), this);
    RadioGroup3->setObjectName(QStringLiteral("RadioGroup3"));
    RadioGroup3->SetItems({QStringLiteral("i codici"), QStringLiteral("le descrizioni")});
    RadioGroup3->SetColumns(2);
    // Descriptions are the first chart labels, so the "con max" limit is shown from the start.
    RadioGroup3->SetItemIndex(1);
    Label5 = new QLabel(QStringLiteral("con max"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(1, 70);
    BitBtn5n = MakeNamedButton(this, "BitBtn5n", QStringLiteral("Grafico a barre"));
    BitBtn6n = MakeNamedButton(this, "BitBtn6n", QStringLiteral("Grafico circolare"));
    charts->addWidget(RadioGroup3);
    charts->addWidget(Label5);
    charts->addWidget(SpinEdit1);
    charts->addWidget(BitBtn5n);
    charts->addWidget(BitBtn6n);
    charts->addStretch();
    layout->addLayout(charts);

    auto* bottom = new GradientPanel(this);
    bottom->setObjectName(QStringLiteral("Panel1n"));
    auto* buttons = new QHBoxLayout(bottom);
    BitBtn1n = MakeNamedButton(bottom, "BitBtn1n", QStringLiteral("Stampa"), QStringLiteral("Stampa la tabella"));
    BitBtn4n = MakeNamedButton(bottom, "BitBtn4n", QStringLiteral("&Help"));
    BitBtn2n = MakeNamedButton(bottom, "BitBtn2n", QStringLiteral("&Chiudi"));
    buttons->addWidget(BitBtn1n);
    buttons->addStretch();
    buttons->addWidget(BitBtn4n);
    buttons->addWidget(BitBtn2n);
    layout->addWidget(bottom);
    MarkButtonPanel(bottom);

    // GridKey returns false for every key it sees.
    StringGrid1->SetKeyHook([this](int key, Qt::KeyboardModifiers) { return GridKey(key); });
    StringGrid1->SetEditEndHook([this](int col, int row) { TakeCell(col, row); });
    // Only the percentage and the amount are typed; the other cells name the entry.
    connect(StringGrid1, &StringGrid::currentCellChanged, this, [this](int col, int, int, int) {
        StringGrid1->SetEditable(col == SummaryPercentCol || col == SummaryAmountCol);
    });
    // Odd rows are white and even rows take a tint picked by level: 1 gives HighlightRowColour3, 2
    // gives HighlightRowColour2, 0 and -1 give HighlightRowColour1. For example, row 1 is white
    // and row 2 is tinted. Fixed and focused cells keep the grid's own drawing.
    StringGrid1->SetDrawHook([this](CellDraw& cell) {
        if (cell.fixed || cell.focused)
            return;
        const qint32 even = level_ == 1   ? InterfaceColours.HighlightRowColour3
                            : level_ == 2 ? InterfaceColours.HighlightRowColour2
                                          : InterfaceColours.HighlightRowColour1;
        cell.background = cell.row % 2 == 1 ? QColor(Qt::white) : ColourToQColor(even);
        cell.textColour = cell.col == SummaryDescriptionCol ? QColor(0, 0, 128)
                          : cell.col == SummaryPercentCol   ? QColor(128, 0, 0)
                          : cell.col == SummaryAmountCol    ? QColor(255, 0, 0)
                                                            : QColor(Qt::black);
        if (cell.col == SummaryNumberCol || cell.col == SummaryPercentCol || cell.col == SummaryAmountCol) {
            cell.alignment = Qt::AlignRight;
            cell.rightMargin = 3;
        } else {
            cell.alignment = Qt::AlignLeft;
            cell.leftMargin = 2;
        }
    });
    // building_ is true while Open sets the choices, so this handler does not rebuild over
    // half-loaded state.
    connect(RadioGroup1, &RadioGroup::itemIndexChanged, this, [this] {
        if (!building_)
            BuildView();
    });
    // A new order only re-sorts the current entries through ShowView, while a new level rebuilds
    // them from their source.
    connect(RadioGroup2, &RadioGroup::itemIndexChanged, this, [this] {
        UpdateControls();
        if (!building_)
            ShowView();
    });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] {
        if (!building_)
            ShowView();
    });
    // With "Ricalcola %" on, every taken cell already recalculates, so the manual button is
    // hidden. Turning it on recalculates from the kind of cell (percentage or amount) that was
    // taken last.
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) {
        Button4n->setVisible(!on);
        if (on && !building_)
            Recalculate(fromPercent_);
    });
    connect(RadioGroup3, &RadioGroup::itemIndexChanged, this, [this] { UpdateControls(); });
    // EndEdit comes first so that a cell still being edited is taken before the grid is read.
    connect(Button4n, &QPushButton::clicked, this, [this] {
        StringGrid1->EndEdit();
        Recalculate(fromPercent_);
    });
    connect(Button3n, &QPushButton::clicked, this, [this] { InitialiseTable(); });
    connect(Button1n, &QPushButton::clicked, this, [this] { SaveTable(); });
    connect(Button2n, &QPushButton::clicked, this, [this] { ViewTable(); });
    connect(BitBtn1n, &QPushButton::clicked, this, [this] { Print(); });
    // A chart is shown only when its hand-over file was written.
    connect(BitBtn5n, &QPushButton::clicked, this, [this] {
        if (WriteChartData())
            ShowBarChart();
    });
    connect(BitBtn6n, &QPushButton::clicked, this, [this] {
        if (WriteChartData())
            ShowPieChart();
    });
    connect(BitBtn2n, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn4n, &QPushButton::clicked, this, [this] {
        ShowHelpTopic(tableMode_ ? QStringLiteral("computo/tabella_corpi_opera.html")
                                 : QStringLiteral("contabilita/riepilogo_categorie_cont.html"));
    });
    InstallInterfaceColours(this);
    resize(700, 520);
}

// Order matters here. The amount code and the lines must be loaded before BuildView reads them,
// and building_ stays true until every control is set.
void TForm23::Open(bool worksBodiesTable, int slot)
{
    tableMode_ = worksBodiesTable;
    building_ = true;
    entries_.clear();
    // Amounts are shown as the documents total them, by the amount code.
    amountCode_ = doc_.amountCode;
    // These lines stay in doc_.lines until Finish frees them.
    LoadDocumentLines(doc_, true);
    documentPath_ = doc_.path;
    LoadCategoryLists(slot);
    // In table mode the cleared choice (-1) makes BuildView show the table; otherwise the view
    // opens at categories (1).
    RadioGroup1->SetItemIndex(tableMode_ ? -1 : 1);
    RadioGroup1->setVisible(!tableMode_);
    SpinEdit1->setValue(SummaryDescriptionChars);
    Button4n->setVisible(!CheckBox2->isChecked());
    building_ = false;
    BuildView();
    // If the table had no file, or none of its entries was kept, the table mode starts with a zero
    // entry for each named works body.
    if (tableMode_ && entries_.empty())
        InitialiseTable();
}

void TForm23::Finish()
{
    entries_.clear();
    FreeLineList(doc_.lines.Head, doc_.lines.Tail);
    SummaryDescriptionChars = SpinEdit1->value();
}

const MeasurementLine* TForm23::Lines() const
{
    return doc_.lines.Head;
}

// Any index outside 0..3, such as -1 for no choice, falls back to no sorting.
CategorySummaryOrder TForm23::Order() const
{
    const int index = RadioGroup2->ItemIndex();
    return index < 0 || index > 3 ? SummaryOrderNone : CategorySummaryOrder(index);
}

void TForm23::UpdateCaption()
{
    if (level_ == SummaryWorksBodyTable)
        setWindowTitle(QStringLiteral("Tabella Corpi d'Opera - ") + DisplayPath(documentPath_));
    else
        setWindowTitle(QStringLiteral("Riepilogo ") + LevelCaption(level_) + QStringLiteral(" - ") +
                       DisplayPath(documentPath_));
}

// "Inizializza" and "Salva Tab." appear only at the works-body levels. "Visualizza" is hidden in
// table mode and enabled only at the works-body summary (index 0), from which it switches to the
// stored table. The direction box is hidden for "nessuno", which always sorts ascending.
void TForm23::UpdateControls()
{
    const bool tableButtons = level_ == 0 || level_ == SummaryWorksBodyTable;
    Button3n->setVisible(tableButtons);
    Button1n->setVisible(tableButtons);
    Button2n->setVisible(tableButtons && !tableMode_);
    Button2n->setEnabled(RadioGroup1->ItemIndex() == 0);
    CheckBox1->setVisible(RadioGroup2->ItemIndex() > 0);
    const bool descriptions = RadioGroup3->ItemIndex() != 0;
    Label5->setVisible(descriptions);
    SpinEdit1->setVisible(descriptions);
}

// The level comes from the " Riepilogo " choice, and any index outside -1..2 counts as the table.
// If the table cannot be loaded, the view falls back to works-body totals from the lines. In table
// mode it stays empty instead, ready for InitialiseTable.
void TForm23::BuildView()
{
    level_ = RadioGroup1->ItemIndex();
    if (level_ < SummaryWorksBodyTable || level_ > 2)
        level_ = SummaryWorksBodyTable;
    UpdateCaption();
    UpdateControls();
    entries_.clear();
    bool fromLines = level_ >= 0;
    if (level_ == SummaryWorksBodyTable) {
        if (LoadWorksBodyTable(documentPath_))
            AddWorksBodyTableEntries(entries_);
        else
            fromLines = !tableMode_;
    }
    if (fromLines)
        AccumulateSummaryLines(entries_, Lines(), level_, amountCode_);
    // Entries are numbered before their first sort, so the order numbers keep the gathering order.
    // These numbers tie grid rows back to entries after any later sort.
    NumberCategorySummary(entries_);
    ShowView();
}

void TForm23::ShowView()
{
    // The total is taken before sorting and filling, so the percentages and Label4 both use it.
    total_ = CategorySummaryTotal(entries_);
    SortCategorySummary(entries_, level_, Order(), CheckBox1->isChecked());
    // The current cell is saved and restored so that refilling the grid does not move the cursor.
    const int col = StringGrid1->Col();
    const int row = StringGrid1->Row();
    FillCategorySummaryGrid(entries_, level_, total_, amountCode_, StringGrid1->Data());
    StringGrid1->SetCurrentCell(col, row);
    Label4->setText(FormatNumber(amountCode_, false, total_));
    // An empty list offers "Inizializza", and a filled one "Aggiorna", because AddNamedWorksBodies
    // only adds the works bodies that are missing.
    const QString caption = entries_.empty() ? QStringLiteral("Inizializza") : QStringLiteral("Aggiorna");
    Button3n->setText(caption);
    Button3n->setToolTip(caption + QString::fromUtf8(" la tabella dei Corpi d\u2019opera"));
}

// Typed percentages are read against total_ as last shown, and ShowView then works out the new
// total. A number that could not be read counts as 0 and is reported after the redraw.
void TForm23::Recalculate(bool fromPercent)
{
    const bool read = TakeSummaryGridAmounts(entries_, StringGrid1->Data(), fromPercent, total_, amountCode_);
    ShowView();
    ShowNumericDataError(!read, QString());
}

bool TForm23::GridKey(int key)
{
    // A typed cell is taken by the edit-end hook as the key closes its editor; one not typed, here.
    if (IsCategoryEnterOrTab(key) && !StringGrid1->EditorMode())
        TakeCell(StringGrid1->Col(), StringGrid1->Row());
    return false;
}

void TForm23::TakeCell(int col, int row)
{
    // Row 0 holds the headings and is never taken.
    if (row < 1)
        return;
    // The "+" rule applies in every column, before the check that limits reformatting to the
    // percentage and amount columns.
    StringGrid1->ApplyPlusRule(col, row);
    if (col != SummaryPercentCol && col != SummaryAmountCol)
        return;
    QString text;
    ReformatNumberText(StringGrid1->Cells(col, row), col == SummaryPercentCol ? PercentCode : amountCode_, true, text);
    StringGrid1->SetCells(col, row, text);
    // Recording the kind of cell taken last tells the next Recalculate, from the button or the
    // check box, whether to read amounts or percentages.
    fromPercent_ = col == SummaryPercentCol;
    if (CheckBox2->isChecked())
        Recalculate(fromPercent_);
}

// Entries that already exist keep their amounts; renumbering gives the added works bodies their
// order numbers.
void TForm23::InitialiseTable()
{
    StringGrid1->EndEdit();
    AddNamedWorksBodies(entries_);
    NumberCategorySummary(entries_);
    ShowView();
}

// Confirmation is asked only outside table mode, where the summary overwrites the stored table.
// Typed amounts are taken first, so edits not yet recalculated are saved too. The table is stored
// even when a number failed to read, in which case that number counts as 0.
void TForm23::SaveTable()
{
    StringGrid1->EndEdit();
    if (!tableMode_ && !AskYesNo(QStringLiteral("Confermi salvataggio nella Tabella dei Corpi d'Opera")))
        return;
    const bool read = TakeSummaryGridAmounts(entries_, StringGrid1->Data(), false, total_, amountCode_);
    ShowNumericDataError(!read, QString());
    StoreSummaryInWorksBodyTable(entries_);
    if (!SaveWorksBodyTable(documentPath_))
        ReportError(QStringLiteral("Impossibile salvare la Tabella dei Corpi d'Opera ") +
                    WorksBodyTablePath(documentPath_));
}

void TForm23::ViewTable()
{
    // Clearing the choice rebuilds the view at the table's level.
    if (RadioGroup1->ItemIndex() == -1)
        BuildView();
    else
        RadioGroup1->SetItemIndex(-1);
}

// Radio index 0 labels the chart with codes. Otherwise it uses descriptions cut to the "con max"
// characters, and the window title serves as the chart title.
bool TForm23::WriteChartData()
{
    StringGrid1->EndEdit();
    return WriteChartDataFile(StringGrid1->Data(), windowTitle(), RadioGroup3->ItemIndex() == 0, SpinEdit1->value());
}

QString TForm23::PrintFooter() const
{
    // The footer repeats the total text shown in Label4, so the printout matches the window.
    return QStringLiteral("Totale ") + Label4->text();
}

void TForm23::Print()
{
    // The key and description columns print as text, and the rows run up to the last one with a
    // description or an amount.
    StringGrid1->EndEdit();
    GridTextColumns textColumns;
    textColumns.set(SummaryKeyCol);
    textColumns.set(SummaryDescriptionCol);
    PrintGridReport(StringGrid1->Data(), CategorySummaryReportId, 0, 0, 0,
                    FindLastFilledRow(StringGrid1->Data(), SummaryDescriptionCol, SummaryAmountCol), 0, textColumns,
                    columnMask_, windowTitle(), QString(), PrintFooter());
}

// For example, a width of 1000 gives 70, 70, 120 and 180 pixels, and the description takes the
// remaining 560, so the columns always fill the client width.
void TForm23::SizeColumns()
{
    const int width = StringGrid1->ClientWidth();
    const int number = int(width * 0.07);
    const int key = int(width * 0.07);
    const int percent = int(width * 0.12);
    const int amount = int(width * 0.18);
    StringGrid1->SetColWidths(SummaryNumberCol, number);
    StringGrid1->SetColWidths(SummaryKeyCol, key);
    StringGrid1->SetColWidths(SummaryPercentCol, percent);
    StringGrid1->SetColWidths(SummaryAmountCol, amount);
    StringGrid1->SetColWidths(SummaryDescriptionCol, width - number - key - percent - amount);
}

void TForm23::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SizeColumns();
}

// The column widths are set again here, once the grid has its shown client width.
void TForm23::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    StringGrid1->SetFixedColour(GridFixedCellColour());
    SizeColumns();
}

// A new window is built for each call. AllowExpressions is on only while the dialog runs, and
// Finish runs after it closes to free the lines and keep the "con max" value in
// SummaryDescriptionChars.
void ShowCategorySummary(LineDocument& doc, bool worksBodiesTable, int slot, bool /*flag*/)
{
    TForm23 window(doc);
    window.Open(worksBodiesTable, slot);
    AllowExpressions = true;
    DialogHook::ExecModal(&window);
    AllowExpressions = false;
    window.Finish();
}
