#include "documents/lineeditorwindow.h"

#include "core/calculator.h"
#include "core/changenotifier.h"
#include "core/filedialogs.h"
#include "core/formatcodeeditor.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/gridtools.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/useraccess.h"
#include "core/valuetables.h"
#include "core/valuetablewindow.h"
#include "core/widgethelpers.h"
#include "core/windowpositions.h"
#include "documents/billsummary.h"
#include "documents/billsummarywindow.h"
#include "documents/bookeditor.h"
#include "documents/categorytotals.h"
#include "documents/categorytotalswindow.h"
#include "documents/comparisonsumswindow.h"
#include "documents/documentstate.h"
#include "documents/jobfiles.h"
#include "documents/lineeditor.h"
#include "documents/measurementlines.h"
#include "documents/worksdatawindow.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "pricelist/articlecard.h"
#include "pricelist/articledescriptions.h"
#include "pricelist/articleindex.h"
#include "pricelist/articlepicker.h"
#include "pricelist/categories.h"
#include "pricelist/categoryeditor.h"
#include "pricelist/pricelistcopy.h"
#include "pricelist/pricelistfiles.h"
#include "reports/gridreport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

namespace {

// Sets the object name from a Latin-1 literal and returns the same pointer, so a widget can be
// created, named and stored in one expression.
template <typename T> T* NamedLineControl(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Linear search; an empty list gives false. Used for the factor columns and for the policy's
// darkened and right-aligned column lists.
bool Contains(const std::vector<int>& columns, int col)
{
    return std::find(columns.begin(), columns.end(), col) != columns.end();
}

// Written into the description cell of a row whose article codes repeat those of the row above, in
// place of the description itself.
const QString Ditto = QStringLiteral("         \"");

// An article counts as found when the cache holds an alphanumeric code or a number below the
// NoValue sentinel; TakeTypedCell and ModifyCurrentArticle set NoValue and clear the code so that
// the next refresh looks the row up again.
bool IsFound(const TArticleBuffer& article)
{
    return !article.ItemCode.isEmpty() || article.ItemNumber < NoValue;
}

} // namespace

// The code columns depend on the kind and on CodePrintMode, and SetGridTitles works them out again
// on every reload; the widgets are built before the interface colours are installed on them.
LineEditorWindow::LineEditorWindow(const LineEditorPolicy& policy, QWidget* parent) : QDialog(parent), policy_(policy)
{
    codes_ = CodeColumnsFor(*policy_.Kind, CodePrintMode);
    BuildWindow();
    InstallInterfaceColours(this);
    resize(1000, 680);
}

LineEditorWindow::~LineEditorWindow() = default;

// The grid's own cell data, not a copy: every row computation, rebuild and fill works on it.
GridData& LineEditorWindow::Grid()
{
    return StringGrid1->Data();
}

// A fresh RowComputation on each call, so it always sees the current code columns and the
// document's current rounding.
RowComputation LineEditorWindow::Rows() const
{
    return RowComputation(StringGrid1->Data(), *policy_.Kind, codes_, RoundingOf(policy_.Document()));
}

// The article buffer lives in the document and every policy LookUp overwrites it, so whatever
// looked an article up last decides what RefreshRow and RefreshDescriptions compare against.
TArticleBuffer& LineEditorWindow::Cache() const
{
    return policy_.Document().cache;
}

int LineEditorWindow::LastRow() const
{
    return Rows().LastRow();
}

bool LineEditorWindow::IsRowBlank(int row) const
{
    return Rows().IsRowBlank(row);
}

// Builds a temporary vector of the kind's factor columns on each call; these columns enable the
// formula controls, take a formula and are the ones the Enter walk steps through.
bool LineEditorWindow::IsFactorColumn(int col) const
{
    return Contains({policy_.Kind->Columns.Factors.begin(), policy_.Kind->Columns.Factors.end()}, col);
}

// ---- building ----

bool LineEditorWindow::TakesCellItself(void (LineEditorWindow::*command)())
{
    // A command that may close the document asks first, and takes the open cell only when kept; one
    // that saves takes it as it begins, so that the save tells once what it cannot read.
    using W = LineEditorWindow;
    // Commands listed here take the open cell themselves, after asking or as their save begins;
    // AddItem and the tool bar end the edit before running any other command.
    return command == &W::reject || command == &W::OpenCommand || command == &W::SaveCommand ||
           command == &W::SaveAsCommand || command == &W::PrintCommand || command == &W::Archive;
}

QAction* LineEditorWindow::AddItem(QMenu* menu, const QString& caption, void (LineEditorWindow::*command)(),
                                   const char* name)
{
    QAction* action = menu->addAction(caption);
    if (name)
        action->setObjectName(QString::fromLatin1(name));
    const bool itself = TakesCellItself(command);
    connect(action, &QAction::triggered, this, [this, command, itself] {
        // Ending the edit first runs EditEnded for the typed cell, so the command sees the grid
        // with that cell already taken into its row.
        if (!itself)
            StringGrid1->EndEdit();
        (this->*command)();
    });
    return action;
}

void LineEditorWindow::BuildWindow()
{
    // The object name is "T" followed by the policy's form name.
    setObjectName(QStringLiteral("T") + policy_.FormName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    MainMenu = NamedLineControl(new QMenuBar(this), "MainMenu1");
    // Every menu command ends the grid's edit itself, or asks first (AddItem).
    MainMenu->setProperty(KeepsGridEditProperty, true);
    layout->setMenuBar(MainMenu);
    ToolBar1 = NamedLineControl(new QToolBar(this), "ToolBar1");
    layout->addWidget(ToolBar1);

    auto* middle = new QHBoxLayout;
    StringGrid1 = NamedLineControl(new StringGrid(this), "StringGrid1");
    // The columns come from the document kind; the two fixed columns and the fixed title row 0 are
    // why the row loops start at 1 and DrawCell leaves columns 0 and 1 to the grid.
    StringGrid1->SetColCount(policy_.Kind->Columns.Count);
    // Ten rows to begin with: FillGrid grows the grid to the document, and ShowModal shrinks it
    // back to ten on the way out.
    StringGrid1->SetRowCount(10);
    StringGrid1->SetFixedCols(2);
    StringGrid1->SetFixedRows(1);
    StringGrid1->SetDefaultRowHeight(18);
    StringGrid1->SetEditable(true);
    StringGrid1->SetRangeSelect(true);
    StringGrid1->SetColumnSizing(true);
    StringGrid1->SetTabMovesBetweenCells(true);
    // GridKey returns true when it has dealt with Enter, Return or Tab itself; any other key goes
    // on to the grid's own handling.
    StringGrid1->SetKeyHook([this](int key, Qt::KeyboardModifiers) { return GridKey(key); });
    // Every ended cell edit reaches EditEnded, which takes the cell into its row.
    StringGrid1->SetEditEndHook([this](int col, int row) { EditEnded(col, row); });
    StringGrid1->SetDrawHook([this](CellDraw& cell) { DrawCell(cell); });
    // CellChanged refreshes the panel for the new row and redraws it; the old row is redrawn here
    // so that it loses the cursor-row colour.
    connect(StringGrid1, &StringGrid::currentCellChanged, this, [this](int col, int row, int, int previousRow) {
        CellChanged(col, row);
        // The cursor row is drawn in its own colour.
        StringGrid1->UpdateRows(previousRow, previousRow);
    });
    connect(StringGrid1, &StringGrid::cellPressed, this, [this](int col, int row, Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            GridCellPressed(col, row);
    });
    connect(StringGrid1, &StringGrid::cellDoublePressed, this,
            [this](int col, int row) { GridDoublePressed(col, row); });
    // Totals deferred while a press or key gesture was under way (totalsOwed_) are summed once
    // when it ends, and only while the window shows.
    connect(StringGrid1, &StringGrid::userGestureEnded, this, [this] {
        if (totalsOwed_ && isVisible())
            UpdateTotals();
    });
    middle->addWidget(StringGrid1, 1);

    PageControl1 = NamedLineControl(new QTabWidget(this), "PageControl1");
    PageControl1->setFixedWidth(300);
    auto* data = NamedLineControl(new QWidget, "TabSheet1");
    auto* dataLayout = new QVBoxLayout(data);
    GroupBox3 = NamedLineControl(new QGroupBox(data), "GroupBox3");
    auto* articleLayout = new QVBoxLayout(GroupBox3);
    Memo1 = NamedLineControl(new QPlainTextEdit(GroupBox3), "Memo1");
    Memo1->setReadOnly(true);
    Label6 = NamedLineControl(new QLabel(GroupBox3), "Label6");
    // Opens the article editor for the cursor row's article; a double click on the description
    // memo does the same through the event filter.
    Button_ModVoce = MakeNamedButton(GroupBox3, "Button_ModVoce", QStringLiteral("Modifica"));
    articleLayout->addWidget(Memo1, 1);
    articleLayout->addWidget(Label6);
    articleLayout->addWidget(Button_ModVoce);
    dataLayout->addWidget(GroupBox3, 1);
    GroupBox1 = NamedLineControl(new QGroupBox(QStringLiteral("Parziali"), data), "GroupBox1");
    auto* partial = new QVBoxLayout(GroupBox1);
    // Label7 and Label8 show the partial quantity and amount, Label14 and Label15 the total
    // quantity and amount; UpdateTotals writes all four.
    Label7 = NamedLineControl(new QLabel(GroupBox1), "Label7");
    Label8 = NamedLineControl(new QLabel(GroupBox1), "Label8");
    Label14 = NamedLineControl(new QLabel(GroupBox1), "Label14");
    Label15 = NamedLineControl(new QLabel(GroupBox1), "Label15");
    for (QLabel* label : {Label7, Label8, Label14, Label15})
        partial->addWidget(label);
    dataLayout->addWidget(GroupBox1);
    GroupBox2 = NamedLineControl(new QGroupBox(policy_.DocumentLabel, data), "GroupBox2");
    auto* totals = new QVBoxLayout(GroupBox2);
    // Label11 shows the amount up to the cursor row and Label12 the grand total, both blank when
    // zero.
    Label11 = NamedLineControl(new QLabel(GroupBox2), "Label11");
    Label12 = NamedLineControl(new QLabel(GroupBox2), "Label12");
    totals->addWidget(Label11);
    totals->addWidget(Label12);
    dataLayout->addWidget(GroupBox2);
    GroupBox4 = NamedLineControl(new QGroupBox(QStringLiteral(" Elenco prezzi attivo "), data), "GroupBox4");
    auto* list = new QHBoxLayout(GroupBox4);
    // Shows the active price list's path; Button2n next to it changes the list.
    StaticText1 = NamedLineControl(new QLabel(GroupBox4), "StaticText1");
    Button2n = MakeNamedButton(GroupBox4, "Button2n", QStringLiteral("Cambia ..."),
                               QStringLiteral("Consente di cambiare l’elenco prezzi attivo"));
    list->addWidget(StaticText1, 1);
    list->addWidget(Button2n);
    dataLayout->addWidget(GroupBox4);
    auto* formula = new QHBoxLayout;
    // Button1n opens the formula calculator; StaticText5 shows the cursor cell's text while the
    // cursor is on a factor column.
    Button1n = MakeNamedButton(data, "Button1n", QStringLiteral("Formula:"));
    StaticText5 = NamedLineControl(new QLabel(data), "StaticText5");
    formula->addWidget(Button1n);
    formula->addWidget(StaticText5, 1);
    dataLayout->addLayout(formula);
    PageControl1->addTab(data, QStringLiteral("Dati"));

    auto* various = NamedLineControl(new QWidget, "TabSheet2");
    auto* variousLayout = new QVBoxLayout(various);
    variousLayout->addWidget(new QLabel(QStringLiteral("Corpo d'opera"), various));
    ComboBox3 = NamedLineControl(new QComboBox(various), "ComboBox3");
    variousLayout->addWidget(ComboBox3);
    variousLayout->addWidget(new QLabel(QStringLiteral("Categoria"), various));
    ComboBox2 = NamedLineControl(new QComboBox(various), "ComboBox2");
    variousLayout->addWidget(ComboBox2);
    variousLayout->addWidget(new QLabel(QStringLiteral("Sub-Categoria"), various));
    ComboBox1 = NamedLineControl(new QComboBox(various), "ComboBox1");
    variousLayout->addWidget(ComboBox1);
    // Editable so the user can type, with no insertion so typed text never joins the list;
    // ComboChanged takes the first three characters as the code, which matches the padded labels
    // RefreshRow writes.
    for (QComboBox* combo : {ComboBox3, ComboBox2, ComboBox1}) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
    }
    // Index 1 ("a corpo") writes "S" into the lump-sum column of the cursor row, index 0 a blank.
    RadioGroup1 = NamedLineControl(new RadioGroup(QStringLiteral(" Voce "), various), "RadioGroup1");
    RadioGroup1->SetItems({QStringLiteral("a misura"), QStringLiteral("a corpo")});
    variousLayout->addWidget(RadioGroup1);
    GroupBox5 = NamedLineControl(new QGroupBox(QStringLiteral(" Sicurezza "), various), "GroupBox5");
    auto* safety = new QVBoxLayout(GroupBox5);
    StaticText2 = NamedLineControl(new QLabel(GroupBox5), "StaticText2");
    safety->addWidget(StaticText2);
    variousLayout->addWidget(GroupBox5);
    CheckBox1 = NamedLineControl(new QCheckBox(QStringLiteral("Visualizzare percorso E.P. "), various), "CheckBox1");
    CheckBox2 = NamedLineControl(new QCheckBox(QStringLiteral("Visualizzare descrizione intera"), various), "CheckBox2");
    CheckBox3 = NamedLineControl(new QCheckBox(QStringLiteral("Non applicare ribasso su sicurezza"), various), "CheckBox3");
    CheckBox_LargCol = NamedLineControl(new QCheckBox(QStringLiteral("Larghezza colonne auto"), various), "CheckBox_LargCol");
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox_LargCol})
        variousLayout->addWidget(box);
    // Disabled here; the price column is set through OptionsCommand and shown by
    // RefreshOptionControls.
    RadioGroup2 = NamedLineControl(new RadioGroup(QStringLiteral(" Utilizzare il prezzo "), various), "RadioGroup2");
    RadioGroup2->SetItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    RadioGroup2->SetColumns(3);
    RadioGroup2->setEnabled(false);
    variousLayout->addWidget(RadioGroup2);
    Label5 = NamedLineControl(new QLabel(various), "Label5");
    StaticText3 = NamedLineControl(new QLabel(various), "StaticText3");
    StaticText4 = NamedLineControl(new QLabel(various), "StaticText4");
    StaticText6 = NamedLineControl(new QLabel(various), "StaticText6");
    // StaticText3, 4 and 6 show the price, amount and quantity format codes; a press on any of
    // them opens the options through eventFilter.
    for (QLabel* label : {Label5, StaticText3, StaticText4, StaticText6}) {
        label->setCursor(Qt::PointingHandCursor);
        variousLayout->addWidget(label);
    }
    BitBtn4n = MakeNamedButton(various, "BitBtn4n", QStringLiteral("Cambia parametri"));
    variousLayout->addWidget(BitBtn4n);
    variousLayout->addStretch();
    PageControl1->addTab(various, QStringLiteral("Vari"));
    middle->addWidget(PageControl1);
    layout->addLayout(middle, 1);

    auto* bottom = NamedLineControl(new GradientPanel(this), "Panel1n");
    auto* buttons = new QHBoxLayout(bottom);
    // Hidden except while SortCommand runs.
    ProgressBar1 = NamedLineControl(new GradientProgressBar(bottom), "ProgressBar1");
    ProgressBar1->setVisible(false);
    BitBtn1n = MakeNamedButton(bottom, "BitBtn1n", QStringLiteral("&Annulla"));
    // Closing asks before the cell still typed into is taken; the grid keeps the focus till then.
    BitBtn1n->setProperty(KeepsGridEditProperty, true);
    BitBtn1n->setFocusPolicy(Qt::TabFocus);
    BitBtn3n = MakeNamedButton(bottom, "BitBtn3n", QStringLiteral("&Help"));
    BitBtn2n = MakeNamedButton(bottom, "BitBtn2n", QStringLiteral("Ok"));
    // "Ok" saves: it takes the cell still typed into itself, so that the save tells once what it
    // cannot read.
    BitBtn2n->setProperty(KeepsGridEditProperty, true);
    BitBtn2n->setFocusPolicy(Qt::TabFocus);
    buttons->addWidget(ProgressBar1, 1);
    buttons->addStretch();
    buttons->addWidget(BitBtn1n);
    buttons->addWidget(BitBtn3n);
    buttons->addWidget(BitBtn2n);
    layout->addWidget(bottom);
    MarkButtonPanel(bottom);

    // Built after every widget they refer to: the items and tools end the grid's edit, and the
    // pop-up is opened by a grid signal.
    BuildMenus();
    BuildToolBar();
    BuildPopupMenu();

    connect(Button_ModVoce, &QPushButton::clicked, this, [this] { ModifyCurrentArticle(); });
    connect(Button2n, &QPushButton::clicked, this, [this] { ChangeActivePriceList(); });
    connect(Button1n, &QPushButton::clicked, this, [this] { FormulaCommand(); });
    connect(BitBtn4n, &QPushButton::clicked, this, [this] { OptionsCommand(); });
    // Annulla goes through reject, which asks about unsaved changes before closing.
    connect(BitBtn1n, &QPushButton::clicked, this, &LineEditorWindow::reject);
    connect(BitBtn3n, &QPushButton::clicked, this, [this] { ShowHelpTopic(policy_.HelpTopic); });
    // Ok saves and closes as accepted only when the save succeeds.
    connect(BitBtn2n, &QPushButton::clicked, this, [this] { OkCommand(); });
    // Each combo writes into its own column of the cursor row; ComboChanged ignores the changes
    // RefreshRow makes while combosLive_ is false.
    connect(ComboBox3, &QComboBox::currentTextChanged, this,
            [this] { ComboChanged(ComboBox3, policy_.Kind->Columns.WorksBody); });
    connect(ComboBox2, &QComboBox::currentTextChanged, this,
            [this] { ComboChanged(ComboBox2, policy_.Kind->Columns.Category); });
    connect(ComboBox1, &QComboBox::currentTextChanged, this,
            [this] { ComboChanged(ComboBox1, policy_.Kind->Columns.SubCategory); });
    connect(RadioGroup1, &RadioGroup::itemIndexChanged, this, [this](int index) {
        // combosLive_ is false while RefreshRow sets the index from the row, so only the user's
        // choice writes; the edit is ended first so that a typed cell is taken before this row
        // changes.
        if (combosLive_ && StringGrid1->Row() >= 1) {
            StringGrid1->EndEdit();
            const int row = StringGrid1->Row();
            ChangeRows(row, row, [&] {
                StringGrid1->SetCells(policy_.Kind->Columns.LumpSum, row,
                                      index == 1 ? QStringLiteral("S") : QStringLiteral(" "));
            });
            StringGrid1->setFocus();
        }
    });
    connect(RadioGroup2, &RadioGroup::itemIndexChanged, this, [this](int index) {
        // An index of -1 (no choice) leaves the document's price column as it is.
        if (index >= 0)
            SetDocumentPriceColumn(policy_.Document(), index);
    });
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        // A display option of the program; the caption is forced because modified_ has not
        // changed.
        ShowFilePath = on;
        UpdateCaption(modified_, true);
        StaticText1->setText(QStringLiteral("# ") + DisplayPath(policy_.Document().priceListPath));
    });
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) {
        // Only once shown: ReloadIntoGrid clears showing_ while the grid is half filled, and a
        // refresh then would read it half built.
        ShowFullDescription = on;
        if (showing_)
            RefreshRow(false);
    });
    connect(CheckBox3, &QCheckBox::toggled, this, [this](bool on) {
        // The safety flag belongs to the document; the refresh recomputes the totals with it.
        policy_.Document().safetyApart = on;
        if (showing_)
            RefreshRow(false);
    });
    connect(CheckBox_LargCol, &QCheckBox::toggled, this, [this](bool on) {
        // Turning the option off keeps the widths as they are; turning it on fits the columns at
        // once.
        if (on && showing_)
            FitColumns();
    });
    // Presses on these labels and on the memo's viewport, where a QPlainTextEdit receives its
    // mouse events, are routed through eventFilter.
    for (QWidget* widget : {static_cast<QWidget*>(StaticText3), static_cast<QWidget*>(StaticText4),
                            static_cast<QWidget*>(StaticText6), static_cast<QWidget*>(StaticText5), Memo1->viewport()})
        widget->installEventFilter(this);
}

bool LineEditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A single press on a format label opens the options and is consumed.
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == StaticText3 || watched == StaticText4 || watched == StaticText6)) {
        OptionsCommand();
        return true;
    }
    // Double clicks on the formula label open the calculator and on the description open the
    // article editor; every other event goes on to QDialog.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == StaticText5) {
            FormulaCommand();
            return true;
        }
        if (watched == Memo1->viewport()) {
            ModifyCurrentArticle();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LineEditorWindow::BuildMenus()
{
    using W = LineEditorWindow;
    // Items made through AddItem end the grid's edit unless the command takes the cell itself.
    QMenu* file = MainMenu->addMenu(QStringLiteral("&File"));
    AddItem(file, QStringLiteral("&Apri"), &W::OpenCommand, "Apri1");
    AddItem(file, QStringLiteral("&Salva"), &W::SaveCommand, "Salva2");
    AddItem(file, QStringLiteral("Salva con &Nome"), &W::SaveAsCommand, "SalvaconNome1");
    QAction* archive = AddItem(file, QStringLiteral("Archivia in ..."), &W::Archive, "Archiviain1");
    // The archive item alone gets a tool tip, taken from the policy.
    archive->setToolTip(policy_.ArchiveHint);
    file->addSeparator();
    Stampe1 = AddItem(file, QStringLiteral("S&tampe ..."), &W::PrintCommand, "Stampe1");
    AddItem(file, QStringLiteral("Stampa Tabella"), &W::PrintTable, "StampaTabella1");
    file->addSeparator();
    AddItem(file, QStringLiteral("&Esci"), &W::reject, "Esci1");

    QMenu* edit = MainMenu->addMenu(QStringLiteral("&Modifica"));
    // Connected directly: CopyRowToClipboard and CopyRangeToClipboard end the edit themselves
    // through BeginCommand.
    connect(edit->addAction(QStringLiteral("Copia in appunti")), &QAction::triggered, this,
            [this] { CopyRowToClipboard(false); });
    AddItem(edit, QStringLiteral("Incolla da appunti"), &W::PasteClipboardRows);
    connect(edit->addAction(QStringLiteral("Aggiungi in appunti")), &QAction::triggered, this,
            [this] { CopyRowToClipboard(true); });
    connect(edit->addAction(QStringLiteral("Copia in appunti da .. a")), &QAction::triggered, this,
            [this] { CopyRangeToClipboard(false); });
    connect(edit->addAction(QStringLiteral("Aggiungi in appunti da .. a")), &QAction::triggered, this,
            [this] { CopyRangeToClipboard(true); });
    edit->addSeparator();
    AddItem(edit, QStringLiteral("&Cancella riga"), &W::DeleteRow);
    AddItem(edit, QStringLiteral("C&ancella gruppo di  righe"), &W::DeleteRowGroup);
    edit->addSeparator();
    AddItem(edit, QStringLiteral("&Mod. Rapida dati"), &W::QuickColumnEdit);
    AddItem(edit, QStringLiteral("Copia &Dato"), &W::ToggleCopyDatum);
    AddItem(edit, QStringLiteral("&Ripeti ultima riga"), &W::ToggleRepeatLastRow);
    edit->addSeparator();
    AddItem(edit, QStringLiteral("Copia/incolla gruppo di righe"), &W::CopyRowGroup);
    // RefreshRow rewrites the highlight items' captions to name the cursor row's alphanumeric
    // code.
    EvidenziaArt1 = AddItem(edit, policy_.HighlightCaption, &W::HighlightArticle, "EvidenziaArt1");

    QMenu* insert = MainMenu->addMenu(QStringLiteral("&Inserisci"));
    AddItem(insert, QStringLiteral("&Riga"), &W::InsertRow);
    Formula2 = AddItem(insert, QStringLiteral("&Formula"), &W::FormulaCommand, "Formula2");
    insert->addSeparator();
    AddItem(insert, policy_.InsertDocumentCaption, &W::InsertOtherDocument);

    QMenu* prices = MainMenu->addMenu(QStringLiteral("&El. prezzi"));
    // Two searches, one on the active price list and one on the document's own list, told apart by
    // slot.
    connect(prices->addAction(policy_.SearchActiveCaption), &QAction::triggered, this,
            [this] { SearchArticles(ActivePriceListSlot); });
    connect(prices->addAction(QStringLiteral("Ricerca articoli su ") + policy_.OwnListName), &QAction::triggered, this,
            [this] { SearchArticles(DocumentPriceListSlot); });
    AddItem(prices, QStringLiteral("Inserisci nuovo articolo"), &W::InsertNewArticle);
    AddItem(prices, QStringLiteral("Modifica articoli"), &W::ModifyArticles);
    VisualizzaVoce1 = AddItem(prices, QStringLiteral("Modifica …"), &W::ModifyCurrentArticle, "VisualizzaVoce1");
    prices->addSeparator();
    AddItem(prices, QStringLiteral("&Cambio E.P. attivo"), &W::ChangeActivePriceList);

    // Only kinds whose policy asks for it get the data menu.
    if (policy_.HasDataMenu) {
        QMenu* dataMenu = MainMenu->addMenu(QStringLiteral("&Dati ..."));
        AddItem(dataMenu, QStringLiteral("&Riepilogo Somme"), &W::SummaryCommand);
        AddItem(dataMenu, QStringLiteral("&Somme Quadro Comp."), &W::ComparisonSumsCommand);
        dataMenu->addSeparator();
        AddItem(dataMenu, QStringLiteral("Dati Lavoro"), &W::WorksDataCommand);
    }

    QMenu* tools = MainMenu->addMenu(QStringLiteral("&Strumenti"));
    AddItem(tools, QStringLiteral("Lista Categorie"), &W::CategoryListsCommand);
    AddItem(tools, QStringLiteral("&Calcolatrice"), &W::CalculatorCommand);
    AddItem(tools, QStringLiteral("Crea Tabella Commenti"), &W::MakeCommentTable);
    AddItem(tools, QStringLiteral("Tabella Commenti"), &W::CommentTable);
    tools->addSeparator();
    AddItem(tools, QStringLiteral("&Ordina"), &W::SortCommand);
    AddItem(tools, QStringLiteral("&Totali Categorie"), &W::CategoryTotalsCommand);
    // RefreshRow rewrites its caption to name the column a fit would reach.
    Ottimizzalarghcolonne1 =
        AddItem(tools, QStringLiteral("Ottimizza larghezza colonne"), &W::FitColumnsCommand, "Ottimizzalarghcolonne1");
    AddItem(tools, QStringLiteral("Opzioni ..."), &W::OptionsCommand);
}

void LineEditorWindow::BuildToolBar()
{
    using W = LineEditorWindow;
    // A press on a tool ends no edit by itself: the command takes the open cell as the menu's does.
    auto tool = [this](const QString& hint, auto command, const char* name = nullptr) {
        QAction* action = ToolBar1->addAction(hint);
        action->setToolTip(hint);
        if (name)
            action->setObjectName(QString::fromLatin1(name));
        // Only a member-function pointer can be checked with TakesCellItself, so every tool given
        // a lambda ends the edit before its command runs.
        bool itself = false;
        // Chosen at compile time for each call, so the lambda branch never needs a member pointer.
        if constexpr (std::is_same_v<decltype(command), void (W::*)()>)
            itself = TakesCellItself(command);
        connect(action, &QAction::triggered, this, [this, command, itself] {
            if (!itself)
                StringGrid1->EndEdit();
            if constexpr (std::is_same_v<decltype(command), void (W::*)()>)
                (this->*command)();
            else
                command();
        });
        // The tool's button is marked so that pressing it keeps the grid's edit open; it may be
        // null, and callers test it.
        QToolButton* button = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(action));
        if (button)
            button->setProperty(KeepsGridEditProperty, true);
        return button;
    };
    // Open, Save and Print take the cell themselves, as their menu items do.
    tool(QStringLiteral("Apri"), &W::OpenCommand);
    tool(QStringLiteral("Salva e continua"), &W::SaveCommand);
    tool(QStringLiteral("Salva e Stampa l'elaborato"), &W::PrintCommand);
    ToolBar1->addSeparator();
    tool(QStringLiteral("Ricerca articoli nell'elenco prezzi attivo"), [this] { SearchArticles(ActivePriceListSlot); });
    tool(policy_.ArticleSearchHint, [this] { SearchArticles(DocumentPriceListSlot); });
    ToolBar1->addSeparator();
    tool(QStringLiteral("Cancella riga"), [this] { DeleteRow(); });
    tool(QStringLiteral("Modifica rapida"), [this] { QuickColumnEdit(); });
    ToolBar1->addSeparator();
    ToolButton15 = tool(
        QStringLiteral("Copia dato"), [this] { ToggleCopyDatum(); }, "ToolButton15");
    Edit1 = NamedLineControl(new QLineEdit(ToolBar1), "Edit1");
    Edit1->setToolTip(QStringLiteral("Dato da copiare"));
    Edit1->setMaximumWidth(120);
    ToolBar1->addWidget(Edit1);
    ToolBar1->addSeparator();
    ToolButton9 = tool(
        QStringLiteral("Ripeti ultima riga"), [this] { ToggleRepeatLastRow(); }, "ToolButton9");
    tool(policy_.OptionsHint, [this] { OptionsCommand(); });
    tool(QStringLiteral("Copia / incolla gruppo di righe"), [this] { CopyRowGroup(); });
    ToolBar1->addSeparator();
    tool(QStringLiteral("Inserisce una riga"), [this] { InsertRow(); });
    if (policy_.ShowSummary) {
        ToolBar1->addSeparator();
        tool(QStringLiteral("Ripilogo somme a disposizione"), [this] { SummaryCommand(); });
    }
    ToolBar1->addSeparator();
    tool(QStringLiteral("Calcolatrice"), [this] { CalculatorCommand(); });
    ToolButton25 = tool(
        QStringLiteral("Inserimento / modifica della formula"), [this] { FormulaCommand(); }, "ToolButton25");
    tool(QStringLiteral("Ordina"), [this] { SortCommand(); });
    tool(QStringLiteral("Totali categorie"), [this] { CategoryTotalsCommand(); });
    // The two toggles mirror the copy-datum state and repeatLastRow_; ToggleCopyDatum,
    // EndCopyDatum, ToggleRepeatLastRow and SetGridTitles set their checks.
    for (QToolButton* button : {ToolButton15, ToolButton9})
        if (button)
            button->setCheckable(true);
}

void LineEditorWindow::BuildPopupMenu()
{
    using W = LineEditorWindow;
    // Owned by the window rather than the menu bar, so FindAction never finds its items.
    PopupMenu1 = NamedLineControl(new QMenu(this), "PopupMenu1");
    connect(PopupMenu1->addAction(policy_.PopupSearchActiveCaption), &QAction::triggered, this,
            [this] { SearchArticles(ActivePriceListSlot); });
    connect(PopupMenu1->addAction(QStringLiteral("Ricerca Art. su ") + policy_.OwnListName), &QAction::triggered, this,
            [this] { SearchArticles(DocumentPriceListSlot); });
    PopupMenu1->addSeparator();
    connect(PopupMenu1->addAction(QStringLiteral("Copia in appunti")), &QAction::triggered, this,
            [this] { CopyRowToClipboard(false); });
    // Paste and the later items end the edit through AddItem; the copy items, connected directly,
    // do it inside their command.
    AddItem(PopupMenu1, QStringLiteral("Incolla da appunti"), &W::PasteClipboardRows);
    connect(PopupMenu1->addAction(QStringLiteral("Aggiungi in appunti")), &QAction::triggered, this,
            [this] { CopyRowToClipboard(true); });
    PopupMenu1->addSeparator();
    AddItem(PopupMenu1, QStringLiteral("Mod. Rapida dati"), &W::QuickColumnEdit);
    AddItem(PopupMenu1, QStringLiteral("Copia Dato"), &W::ToggleCopyDatum);
    AddItem(PopupMenu1, QStringLiteral("Ripeti ultima riga"), &W::ToggleRepeatLastRow);
    AddItem(PopupMenu1, QStringLiteral("Copia/incolla gruppo di righe"), &W::CopyRowGroup);
    AddItem(PopupMenu1, QStringLiteral("Inserisci Riga"), &W::InsertRow);
    EvidenziaArt2 = AddItem(PopupMenu1, policy_.HighlightCaption, &W::HighlightArticle, "EvidenziaArt2");
    Ottimizzalarghezzacolonne2 = AddItem(PopupMenu1, QStringLiteral("Ottimizza larghezza colonne"),
                                         &W::FitColumnsCommand, "Ottimizzalarghezzacolonne2");
    // Opened at the position the grid reports with its right press.
    connect(StringGrid1, &StringGrid::cellRightPressed, this,
            [this](int, int, const QPoint& pos) { PopupMenu1->popup(pos); });
}

// Matches a top-level menu caption exactly, ampersand included, as in "&File"; returns null when
// none matches.
QMenu* LineEditorWindow::Menu(const QString& caption) const
{
    for (QAction* action : MainMenu->actions())
        if (action->text() == caption)
            return action->menu();
    return nullptr;
}

QAction* LineEditorWindow::FindAction(const QString& caption) const
{
    // Every QMenu under the menu bar is searched by exact item text, then the tool bar by tool
    // tip; the first match wins and null means none.
    const QList<QMenu*> menus = MainMenu->findChildren<QMenu*>();
    for (QMenu* menu : menus)
        for (QAction* action : menu->actions())
            if (action->text() == caption)
                return action;
    for (QAction* action : ToolBar1->actions())
        if (action->toolTip() == caption)
            return action;
    return nullptr;
}

// ---- grid and rows ----

void LineEditorWindow::FillGrid(int extraRows)
{
    // The rows are rebuilt from the document's lines, so no row is any longer one filled ahead.
    prefilled_.Clear();
    LineDocument& doc = policy_.Document();
    RowColumns unreadable;
    // A negative extra count is taken as zero; unreadable figures are collected with their rows
    // and columns rather than told one at a time.
    FillLineGrid(Grid(), *policy_.Kind, codes_, RoundingOf(doc), doc.lines, std::max(0, extraRows), &unreadable);
    // The rows filled are not the cursor's: each is named, with what it cannot read.
    if (!unreadable.empty() && !numbersTold_)
        ShowNumericDataError(true, RowColumnsText(unreadable));
    // False during ShowModal's first load, which refreshes once itself after the window is marked
    // as showing.
    if (!fillRefreshes_)
        return;
    RefreshRowAndDescriptions();
}

RebuildResult LineEditorWindow::RebuildLines(bool includeBlankRows)
{
    // Marks the caption unmodified as the grid becomes lines; callers whose save fails, or that
    // only rebuild, set it back.
    UpdateCaption(false, false);
    LineDocument& doc = policy_.Document();
    // The cursor row and the rows still filled ahead go with the grid: the latter are left out of
    // the lines, and InsertionLine marks where the cursor row falls among them.
    RebuildResult result = RebuildLinesFromGrid(Grid(), *policy_.Kind, codes_, RoundingOf(doc), doc.lines,
                                                includeBlankRows, StringGrid1->Row(), UntakenPrefills());
    insertionLine_ = result.InsertionLine;
    if (!result.Errors.isEmpty()) {
        // The titles alone ("/Num.") said nothing of what was wrong with those columns.
        ReportError(QStringLiteral("Dati numerici errati: ") +
                    (policy_.Kind->IsBill ? result.Errors : result.Errors + QStringLiteral("/")));
        // Tells ReleaseNumbers that the save already reported the unreadable figures, so held
        // reports are not repeated.
        numbersToldBySave_ = true;
    }
    return result;
}

void LineEditorWindow::ComputeRow(int row, bool reformat)
{
    // Zero or a negative row means the cursor row.
    if (row < 1)
        row = StringGrid1->Row();
    // The price column is clamped to 0..2, so a stored 5 reads Prices[2] and -1 reads Prices[0].
    const double articlePrice = Cache().Prices[size_t(std::clamp(policy_.Document().priceColumn, 0, 2))];
    const bool failed = Rows().ComputeRow(row, reformat, articlePrice);
    ReportNumbers(failed, QStringLiteral("nella riga attiva"));
}

void LineEditorWindow::ReportNumbers(bool failed, const QString& context)
{
    // While a save holds reports, each context is kept once and told, if at all, by
    // ReleaseNumbers.
    if (numbersHeld_ > 0) {
        if (failed && !heldNumbers_.contains(context))
            heldNumbers_ << context;
        return;
    }
    // Without a policy message ShowNumericDataError gets the outcome on every call, success
    // included; with one, only a failure is told, once per cursor row.
    if (policy_.RowNumberError.isEmpty())
        ShowNumericDataError(failed, context);
    else if (failed)
        ReportRowErrorOnce(policy_.RowNumberError);
}

void LineEditorWindow::EmptyArticleCells(int row)
{
    // Empties the policy's article cells and the kind's LastCode column of the row.
    for (int col : policy_.ArticleCells)
        StringGrid1->SetCells(col, row, QString());
    StringGrid1->SetCells(policy_.Kind->Columns.LastCode, row, QString());
}

QString LineEditorWindow::CodeLabel(int number, const QString& code) const
{
    // By CodePrintMode: 0 shows the number, 1 the code, any other value both, as "  <number>  (
    // <code> )  ".
    const QString n = ArticleNumberText(number);
    switch (CodePrintMode) {
    case 0:
        return QStringLiteral("  ") + n + QStringLiteral("  ");
    case 1:
        return QStringLiteral("  ") + code + QStringLiteral("  ");
    default:
        return QStringLiteral("  ") + n + QStringLiteral("  ( ") + code + QStringLiteral(" )  ");
    }
}

QString LineEditorWindow::DescriptionOfCache(bool wholeLines) const
{
    const TArticleBuffer& cache = Cache();
    // The full or the short description chain, as the display option says.
    const TDescriptionPieceNode* node = ShowFullDescription ? cache.FullHead : cache.ShortHead;
    QStringList lines;
    QString text;
    QString line;
    // ReadDescriptionLine has to move node on: nothing else in the loop does, and the chain ends
    // at null.
    while (node) {
        // For the grid, reading stops once the text reaches MaxDescriptionChars; the test comes
        // before each line, so the result can run past the limit and callers truncate it. For the
        // memo every line is read and joined with line breaks.
        if (!wholeLines && text.size() >= MaxDescriptionChars)
            break;
        ReadDescriptionLine(node, NoValue, line);
        lines << line;
        text += line;
    }
    return wholeLines ? lines.join(QLatin1Char('\n')) : text;
}

bool LineEditorWindow::RefreshRow(bool force)
{
    const LineColumns& c = policy_.Kind->Columns;
    GridData& grid = Grid();
    const int r = StringGrid1->Row();
    const int col = StringGrid1->Col();
    // The formula controls work only on factor columns.
    const bool factor = IsFactorColumn(col);
    Button1n->setEnabled(factor);
    if (ToolButton25)
        ToolButton25->setEnabled(factor);
    Formula2->setEnabled(factor);
    const QString highlightCaption = QStringLiteral("Evidenzia Art. ") + grid.Cells(codes_.Alpha, r);
    EvidenziaArt1->setText(highlightCaption);
    EvidenziaArt2->setText(highlightCaption);

    bool failed = false;
    bool result = false;
    TArticleBuffer& cache = Cache();
    // A parse failure is kept and reported at the end, unless the policy reports row errors its
    // own way.
    const int n = ParseInteger(grid.Cells(codes_.Numeric, r), failed);
    const QString alpha = grid.Cells(codes_.Alpha, r);
    // The lookup runs only when the cursor row names an article other than the cache's; moving
    // between rows of one article leaves the panel as it is, which is why callers clear the cache
    // to force a lookup.
    if (!(n == cache.ItemNumber && alpha == cache.ItemCode)) {
        policy_.LookUp(n, alpha);
        // Forced, so the row's category and percent cells take the article's values; the return
        // value tells whether the row was written.
        result = WriteArticleIntoRow(r, force);
        // The description panel.
        Memo1->clear();
        // The row's description is emptied here and written again below when the article is found.
        grid.SetCells(c.Description, r, QString());
        const bool found = IsFound(cache);
        if (found) {
            const QString label = CodeLabel(cache.ItemNumber, cache.ItemCode);
            GroupBox3->setTitle(label);
            // Same clamp as ComputeRow, so the price shown is the one the row computes with.
            double price = cache.Prices[size_t(std::clamp(policy_.Document().priceColumn, 0, 2))];
            QString priceText;
            RoundAndFormatNumber(price, policy_.Document().priceCode, false, priceText);
            Label6->setText(priceCaption_ + QLatin1Char(' ') + priceText + QLatin1Char('/') + cache.Unit);
            Memo1->setPlainText(DescriptionOfCache(true));
            Memo1->moveCursor(QTextCursor::Start);
            if (JustifyDescriptions)
                JoinMemoLines(Memo1);
            GroupBox1->setTitle(QStringLiteral("  Art.") + label);
            VisualizzaVoce1->setText(QStringLiteral("Modifica") + GroupBox1->title());
            Button_ModVoce->setToolTip(QStringLiteral("Consente la Modifica dell’articolo") + label);
            // A row repeating the codes of the row above shows the ditto mark instead of the
            // description; with a blank alphanumeric code the cell stays empty.
            if (r != 1 && grid.Cells(codes_.Numeric, r) == grid.Cells(codes_.Numeric, r - 1) &&
                grid.Cells(codes_.Alpha, r) == grid.Cells(codes_.Alpha, r - 1)) {
                if (!IsBlank(grid.Cells(codes_.Alpha, r)))
                    grid.SetCells(c.Description, r, Ditto);
            } else {
                grid.SetCells(c.Description, r, TruncateWithEllipsis(Memo1->toPlainText(), MaxDescriptionChars));
            }
        } else {
            GroupBox3->setTitle(QString());
            Label6->clear();
        }
        // The article editing controls and the partial figures show only for a found article.
        Button_ModVoce->setVisible(found);
        VisualizzaVoce1->setVisible(found);
        GroupBox1->setVisible(found);
    }

    // Summed once a gesture on the grid is over: a press or Enter that ends an edit and moves the
    // cursor refreshes two rows, and a pass over every row is what costs.
    if (totalsHeld_ || StringGrid1->InUserGesture())
        totalsOwed_ = true;
    else
        UpdateTotals();
    StaticText5->setText(factor ? grid.Cells(col, r) : QString());

    // Held off while the combos and the radio group are set from the row, so that their change
    // signals do not write the row back.
    combosLive_ = false;
    auto comboText = [&](QComboBox* combo, int column, int level) {
        // The cell's code is padded to three places before the category name: code 7 gives "  7 "
        // and the name, whose first three characters ComboChanged reads back as "7". Unreadable
        // text counts as 0.
        const int k = ParseIntegerOrZero(grid.Cells(column, r));
        combo->setCurrentText(PadLeft(QString::number(k), 3) + QLatin1Char(' ') + CategoryName(level, k));
    };
    comboText(ComboBox3, c.WorksBody, 0);
    comboText(ComboBox2, c.Category, 1);
    comboText(ComboBox1, c.SubCategory, 2);
    // "S" or another yes text selects "a corpo".
    RadioGroup1->SetItemIndex(IsYesText(grid.Cells(c.LumpSum, r)) ? 1 : 0);
    combosLive_ = true;

    // The caption names the title of the cursor column, or of the policy's default column when the
    // cursor is left of column 4: the column FitColumnsCommand would fit up to.
    const QString fitCaption = QStringLiteral("Spazia col. da \"N.\" a \"") +
                               grid.Cells(DefaultIfBelow(col, 4, policy_.FitDefaultColumn), 0) + QLatin1Char('"');
    Ottimizzalarghcolonne1->setText(fitCaption);
    Ottimizzalarghezzacolonne2->setText(fitCaption);
    // The book leaves unreadable codes of the cursor row unreported.
    if (policy_.RowNumberError.isEmpty())
        ShowNumericDataError(failed, QStringLiteral("nel calcolo dei totali"));
    // Also sets priceCaption_, which the next refresh puts before the price.
    ShowPriceListPanel();
    return result;
}

bool LineEditorWindow::WriteArticleIntoRow(int row, bool force)
{
    const LineColumns& c = policy_.Kind->Columns;
    GridData& grid = Grid();
    const TArticleBuffer& cache = Cache();
    // Nothing is written for an article not found.
    if (!IsFound(cache))
        return false;
    double typed = 0;
    const bool numberRead = ParseNumber(grid.Cells(codes_.Numeric, row), typed, 0);
    // Unless forced, a row already holding the article's codes keeps all its cells; the numeric
    // cell is compared after rounding, so "12.0" matches article 12.
    const bool carries = !force && grid.Cells(codes_.Alpha, row).trimmed() == cache.ItemCode && numberRead &&
                         std::lround(typed) == cache.ItemNumber;
    if (carries)
        return false;
    // The codes are written as the article has them, replacing what was typed.
    grid.SetCells(codes_.Alpha, row, cache.ItemCode);
    grid.SetCells(codes_.Numeric, row, ArticleNumberText(cache.ItemNumber));
    // Without force only blank cells are filled, so what the user typed is kept.
    auto put = [&](int column, const QString& text) {
        if (force || IsBlank(grid.Cells(column, row)))
            grid.SetCells(column, row, text);
    };
    // The one category code carries works body, category and sub-category, each written into its
    // own column.
    const int category = cache.CategoryCode;
    put(c.WorksBody, FormatNumber(0, true, WorksBodyOf(category)));
    put(c.Category, FormatNumber(0, true, CategoryOf(category)));
    put(c.SubCategory, FormatNumber(0, true, SubCategoryOf(category)));
    put(c.LabourPercent, FormatNumber(PercentCode, true, cache.LabourPercent));
    put(c.SafetyPercent, FormatNumber(PercentCode, true, cache.SafetyPercent));
    // The row's labour and safety shares follow from the percents just written.
    Rows().ComputeShares(row);
    return true;
}

void LineEditorWindow::TakeArticleIntoRow(int row)
{
    bool failed = false; // the codes were checked where they were written
    // Looks the row's own codes up, then forces the article into the row; used for rows other than
    // the cursor's, whose panel is not shown.
    policy_.LookUp(ParseInteger(Grid().Cells(codes_.Numeric, row), failed), Grid().Cells(codes_.Alpha, row));
    WriteArticleIntoRow(row, true);
}

void LineEditorWindow::ForgetCurrentArticle()
{
    // Called by SetGridTitles on every reload, before the rows of the new grid are refreshed.
    ResetCurrentArticle(false);
    CopyArticleBuffer(Cache(), CurrentArticle);
}

void LineEditorWindow::UpdateTotals()
{
    // Counts the passes over every row.
    ++totalsPasses_;
    totalsOwed_ = false;
    // The title row is never the cursor for the sums.
    const int cursor = std::max(1, StringGrid1->Row());
    // Every row's shares are written again: the view hears of them once.
    Grid().BeginUpdate();
    // Rows filled ahead and not yet typed into are left out of the totals, as they are left out of
    // the save; totalsMemo_ is handed to every pass.
    const RowTotals t = Rows().ComputeTotals(
        cursor, [this](int row) { return IsUntakenPrefill(row); }, &totalsMemo_);
    Grid().EndUpdate();
    // The document's quantity and amount codes decide the rounding shown.
    const int q = policy_.Document().quantityCode;
    const int a = policy_.Document().amountCode;
    const QString currency = CurrencyOfPrice(policy_.Document().priceColumn);
    const QString unit = Cache().Unit;
    auto quantity = [&](double x) {
        QString text;
        RoundAndFormatNumber(x, q, false, text);
        return text;
    };
    auto amount = [&](double x, bool blankIfZero = false) {
        QString text;
        RoundAndFormatNumber(x, a, blankIfZero, text);
        return text;
    };
    Label7->setText(unit + QLatin1Char(' ') + quantity(t.PartialQuantity));
    // Each amount is its quantity times the article price the computation returns.
    Label8->setText(currency + amount(t.PartialQuantity * t.ArticlePrice));
    Label14->setText(unit + QLatin1Char(' ') + quantity(t.TotalQuantity));
    Label15->setText(currency + amount(t.TotalQuantity * t.ArticlePrice));
    // Only the partial figures show a zero; the document's totals and its safety are blank then.
    Label11->setText(currency + amount(t.UpToCursor, true));
    Label12->setText(currency + amount(t.GrandTotal, true));
    StaticText2->setText(amount(t.SafetyTotal, true));
    // The policy hears the grand and safety totals on every pass; ReloadIntoGrid sends it zeros
    // before loading.
    if (policy_.TotalsComputed)
        policy_.TotalsComputed(t.GrandTotal, t.SafetyTotal);
    ReportNumbers(t.Failed, QStringLiteral("nel calcolo totali"));
    // A price mismatch is told only when every figure read, and only once per cursor row.
    if (!t.Failed && !t.PriceEqual)
        ReportRowErrorOnce(QStringLiteral("prezzo articolo diverso"));
}

std::vector<int> LineEditorWindow::RowArticleNumbers(int first, int last, bool& failed) const
{
    const GridData& grid = StringGrid1->Data();
    std::vector<int> numbers;
    // Reserves for first..last inclusive; an empty or reversed range reserves nothing and returns
    // an empty vector.
    numbers.reserve(size_t(std::max(0, last - first + 1)));
    QString numeric;
    int n = 0;
    bool numericFailed = false;
    bool expressions = AllowExpressions;
    for (int r = first; r <= last; ++r) {
        // Rows of one article usually hold the same numeric text, so it is parsed again only when
        // the text or the expression setting changes: "12", "12", "15" are parsed twice. A reused
        // value keeps its earlier failure.
        if (r == first || grid.Cells(codes_.Numeric, r) != numeric || AllowExpressions != expressions) {
            numeric = grid.Cells(codes_.Numeric, r);
            expressions = AllowExpressions;
            numericFailed = false;
            n = ParseInteger(numeric, numericFailed);
        }
        // Failures are added to the caller's flag, which is never cleared here.
        failed = failed || numericFailed;
        // numbers[i] belongs to row first + i.
        numbers.push_back(n);
    }
    return numbers;
}

void LineEditorWindow::CopyRowArticles(int first, const std::vector<int>& numbers)
{
    std::vector<ArticleKeys> keys;
    for (size_t i = 0; i < numbers.size(); ++i) {
        const QString alpha = Grid().Cells(codes_.Alpha, first + int(i));
        // Only runs of one article collapse: rows (12,A), (12,A), (15,B), (12,A) give three keys,
        // the last (12,A) sent again.
        if (keys.empty() || keys.back().number != numbers[i] || keys.back().code != alpha)
            keys.push_back({numbers[i], alpha});
    }
    CopyArticlesToOwnList(policy_.Document(), keys);
}

void LineEditorWindow::RefreshDescriptions()
{
    const int descCol = policy_.Kind->Columns.Description;
    GridData& grid = Grid();
    TArticleBuffer& cache = Cache();
    bool failed = false;
    const int last = LastRow();
    // One numeric parse per run of equal codes, shared by the copy below and by the loop.
    const std::vector<int> numbers = RowArticleNumbers(1, last, failed);
    // What the rows take from the active list joins the own list at once, not one change an article.
    CopyRowArticles(1, numbers);
    // Each list's files are opened once for all the rows, not once for each change of article.
    const ArticleLookupScope lookups;
    grid.BeginUpdate();
    for (int r = 1; r <= last; ++r) {
        grid.SetCells(descCol, r, QString());
        const int n = numbers[size_t(r - 1)];
        const QString alpha = grid.Cells(codes_.Alpha, r);
        // A row after the first whose codes match the article last looked up takes the ditto mark,
        // or stays empty without an alphanumeric code, and needs no lookup.
        if (r != 1 && n == cache.ItemNumber && alpha == cache.ItemCode) {
            if (!IsBlank(alpha))
                grid.SetCells(descCol, r, Ditto);
            continue;
        }
        // Every other row is looked up; a row whose article is not found keeps an empty
        // description.
        policy_.LookUp(n, alpha);
        if (!IsFound(cache))
            continue;
        grid.SetCells(descCol, r, TruncateWithEllipsis(DescriptionOfCache(false), MaxDescriptionChars));
    }
    // Rows below the last row lose any description left from earlier content.
    for (int r = last + 1; r < grid.RowCount(); ++r)
        grid.SetCells(descCol, r, QString());
    grid.EndUpdate();
    // The cache goes back to the cursor row's article, the one its panel shows: left on the last
    // article read, a press on a row of that article would leave the panel as it was.
    const int row = StringGrid1->Row();
    if (row >= 1 && row < grid.RowCount()) {
        bool ignored = false;
        policy_.LookUp(ParseInteger(grid.Cells(codes_.Numeric, row), ignored), grid.Cells(codes_.Alpha, row));
    }
    ShowNumericDataError(failed, QStringLiteral("nel codice numerico"));
    // Every command that changes rows ends here: the totals follow the rows, and the partial
    // figures the article the cache is now back on.
    if (totalsHeld_ || StringGrid1->InUserGesture())
        totalsOwed_ = true;
    else
        UpdateTotals();
}

void LineEditorWindow::RefreshRowAndDescriptions()
{
    {
        // Summed once, by the descriptions' refresh, with the cursor row's article.
        const QScopedValueRollback hold(totalsHeld_, true);
        // Inside the hold RefreshRow only marks the totals owed; RefreshDescriptions then sums
        // them once, with the cache back on the cursor row's article. The rollback restores the
        // earlier value, so a caller's hold stays in force.
        RefreshRow(false);
    }
    RefreshDescriptions();
}

void LineEditorWindow::SetGridTitles(bool resetCursor)
{
    // A pending copy of a datum would write into the reloaded rows, so it is ended first.
    EndCopyDatum();
    // Only a reload that opens the price lists sends the cursor back to row 1 and turns repeating
    // off.
    if (resetCursor) {
        StringGrid1->SetCurrentCell(policy_.Kind->Columns.FirstCode, 1);
        repeatLastRow_ = false;
        if (ToolButton9)
            ToolButton9->setChecked(false);
    }
    // CodePrintMode may have changed since the last reload.
    codes_ = CodeColumnsFor(*policy_.Kind, CodePrintMode);
    const int width = StringGrid1->width();
    // Each title takes its short or long caption by the grid's width; titles beyond the column
    // count are ignored.
    for (int col = 0; col < int(policy_.Titles.size()) && col < policy_.Kind->Columns.Count; ++col)
        Grid().SetCells(col, 0,
                        CaptionForWidth(policy_.Titles[size_t(col)].Short, policy_.Titles[size_t(col)].Long, width));
    // Written after the policy titles, so the code columns always carry these captions.
    Grid().SetCells(codes_.Numeric, 0,
                    CaptionForWidth(QStringLiteral("Cod.Num"), QStringLiteral("Cod.Numerico"), width));
    Grid().SetCells(codes_.Alpha, 0,
                    CaptionForWidth(QStringLiteral("Cod.Alf"), QStringLiteral("Cod.Alfanumerico"), width));
    StringGrid1->SetEditable(true);
    Edit1->clear();
    // Label5 names the rounding in use: local, with the policy's caption, or global.
    Label5->setText(UseLocalRounding ? policy_.LocalRoundingLabel : QStringLiteral("Arrotondamenti: (Globali)"));
    // Forced, since the document's path may be new.
    UpdateCaption(false, true);
    ForgetCurrentArticle();
    AfterTitles();
}

void LineEditorWindow::UpdateCaption(bool modified, bool force)
{
    // Skipped when the state is unchanged, unless forced, as after a change of path.
    if (modified == modified_ && !force)
        return;
    modified_ = modified;
    setWindowTitle(policy_.Title + QStringLiteral(" - ") + DisplayPath(policy_.Document().path) +
                   ModifiedSuffix(modified));
}

void LineEditorWindow::FillCategoryCombos(bool reload)
{
    // Off while the lists are rebuilt, since clearing and adding items changes the combos' current
    // text.
    combosLive_ = false;
    // Without a reload, a blank name for sub-category 1 counts as lists not loaded, and the combos
    // are refilled from what the category lists hold.
    if (!reload) {
        if (IsBlank(CategoryName(2, 1)))
            reload = true;
    } else {
        LoadCategoryLists(DocumentPriceListSlot);
    }
    // The combos are refilled on a reload, or when the category combo holds two items or fewer.
    if (reload || ComboBox2->count() <= 2) {
        ComboBox3->clear();
        ComboBox2->clear();
        ComboBox1->clear();
        for (int i = 1; i <= CategoryCount; ++i) {
            // Blank names are skipped; the works-body labels take the policy's width and the
            // others 63.
            if (!IsBlank(CategoryName(0, i)))
                ComboBox3->addItem(CategoryLabel(0, i, policy_.WorksBodyLabelWidth));
            if (!IsBlank(CategoryName(1, i)))
                ComboBox2->addItem(CategoryLabel(1, i, 63));
            if (!IsBlank(CategoryName(2, i)))
                ComboBox1->addItem(CategoryLabel(2, i, 63));
        }
    }
    combosLive_ = true;
}

void LineEditorWindow::ComboChanged(QComboBox* combo, int col)
{
    if (!combosLive_)
        return; // set by a refresh, not by the user
    // Ends any edit and the copy-datum mode before the row is written.
    BeginCommand();
    const int row = StringGrid1->Row();
    if (row >= 1)
        ChangeRows(row, row, [&] { StringGrid1->SetCells(col, row, combo->currentText().left(3).trimmed()); });
    StringGrid1->setFocus();
}

void LineEditorWindow::PickArticleIntoRow(int slot, bool withText, const QString& text)
{
    // Returns when the pick is cancelled or finds nothing.
    if (!PickArticlesByText(true, slot, withText, text))
        return;
    const int n = CountSelectedNodes(ArticleIndex[slot].Head);
    if (n == 0)
        return;
    // Several matches, or the option to always show the item, open a confirmation; a single match
    // is taken directly.
    if (n != 1 || AlwaysShowSearchedItem)
        ConfirmPickedArticle(slot);
    else
        CurrentArticleNode[slot] = FirstSelectedNode(ArticleIndex[slot].Head);
    TArticleIndexNode* node = CurrentArticleNode[slot];
    // A confirmation cancelled leaves no current node.
    if (!node)
        return;
    const int row = StringGrid1->Row();
    // The row's old article data goes before the new codes are written.
    EmptyArticleCells(row);
    StringGrid1->SetCells(codes_.Numeric, row, ArticleNumberText(node->ItemNumber));
    StringGrid1->SetCells(codes_.Alpha, row, node->ItemCode);
    UpdateCaption(true, false);
    // Forced, so the new article's categories and percents replace the row's.
    RefreshRow(true);
    ComputeRow(row, true);
    // An article taken from the active list is copied into the document's own list.
    if (slot == ActivePriceListSlot)
        CopyArticleToDocumentList(node);
}

void LineEditorWindow::ReportRowErrorOnce(const QString& text)
{
    // A second error on the same cursor row is not told; moving to another row, or ShowModal
    // setting the record to 0, lets the next one through.
    if (StringGrid1->Row() == lastReportedRow_)
        return;
    ReportError(text);
    lastReportedRow_ = StringGrid1->Row();
}

// ---- keys, mouse and drawing ----

bool LineEditorWindow::ConfirmRowEdit(int)
{
    // ConfirmRowEdit, MoveOnFrom, ChangeRows and ConfirmRowsEdit are the checks each edit passes;
    // these versions accept every row and every change.
    return true;
}

bool LineEditorWindow::MoveOnFrom(int, int)
{
    // Returning false leaves GridKey's own walk to the next cell.
    return false;
}

bool LineEditorWindow::ChangeRows(int, int, const std::function<void()>& change)
{
    // Runs the change and reports it allowed; callers undo their preparations when this returns
    // false.
    change();
    return true;
}

bool LineEditorWindow::ConfirmRowsEdit(int, int)
{
    return true;
}

void LineEditorWindow::CopyColumns(int fromRow, int toRow, int firstCol, int lastCol)
{
    GridData& grid = Grid();
    // Both column bounds are inclusive.
    for (int col = firstCol; col <= lastCol; ++col)
        grid.SetCells(col, toRow, grid.Cells(col, fromRow));
}

QStringList LineEditorWindow::TypedCells(int row) const
{
    // Every cell a user can type into; the amounts are the program's own.
    const LineColumns& c = policy_.Kind->Columns;
    QStringList cells;
    // The snapshot that tells whether a row filled ahead has been typed into: every column from
    // the first code on, without the three computed amounts.
    for (int col = c.FirstCode; col < c.Count; ++col)
        if (col != c.Amount && col != c.LabourAmount && col != c.SafetyAmount)
            cells.push_back(StringGrid1->Cells(col, row));
    return cells;
}

bool LineEditorWindow::IsUntakenPrefill(int row) const
{
    const QStringList* filled = prefilled_.Filled(row);
    // A row stays filled ahead only while every typed cell equals its snapshot; any difference
    // makes it the user's line.
    return filled && row < StringGrid1->RowCount() && TypedCells(row) == *filled;
}

// The caller passes whether the row was filled ahead before its change; only a row still on record
// takes a new snapshot.
void LineEditorWindow::KeepUntaken(int row, bool untaken)
{
    // What the program fills into a row the user has not typed into (the article's data on
    // Enter in its code cell, for one) does not make it theirs.
    if (untaken && prefilled_.Filled(row))
        prefilled_.Remember(row, TypedCells(row));
}

std::vector<int> LineEditorWindow::UntakenPrefills() const
{
    std::vector<int> rows;
    // Blank rows are left out, as there is nothing in them to drop.
    for (const int row : prefilled_.Rows())
        if (!IsRowBlank(row) && IsUntakenPrefill(row))
            rows.push_back(row);
    return rows;
}

void LineEditorWindow::TakeRows(int first, int last)
{
    // The rows leave the record and count as lines from now on.
    prefilled_.Take(first, last);
}

int LineEditorWindow::LastLineRow() const
{
    int row = LastRow();
    // Steps back over blank rows and rows filled ahead, never below row 1: with LastRow 8, row 8
    // filled ahead and row 7 blank, the result is 6.
    while (row > 1 && (IsRowBlank(row) || IsUntakenPrefill(row)))
        --row;
    return row;
}

int LineEditorWindow::RangeStartRow() const
{
    int row = StringGrid1->Row();
    // The cursor row when it is a line; otherwise the last line row above it, so a range dialog
    // never opens on a row filled ahead.
    if (!IsUntakenPrefill(row))
        return row;
    while (row > 1 && (IsRowBlank(row) || IsUntakenPrefill(row)))
        --row;
    return row;
}

void LineEditorWindow::PrefillNextRow(int row)
{
    const LineColumns& c = policy_.Kind->Columns;
    const int next = row + 1;
    // Moving on from a row's last cell takes it up as it stands, even when it was filled ahead.
    prefilled_.Take(row, row);
    // A next row that already holds anything is left as it is.
    if (!IsRowBlank(next))
        return;
    // A row repeated whole was asked for: it is a line, counted and saved as the total shows it.
    if (repeatLastRow_) {
        CopyColumns(row, next, c.FirstCode, c.Count - 1);
        return;
    }
    // Figures left in a row without codes are the user's: with the codes they make a line.
    const bool figures =
        !IsBlank(Grid().Cells(c.Quantity, next)) ||
        std::any_of(c.Factors.begin(), c.Factors.end(), [&](int col) { return !IsBlank(Grid().Cells(col, next)); });
    // Codes and the three category columns come from the row above; unless figures are already
    // there, the new row is recorded as filled ahead and counts as no line until typed into.
    CopyColumns(row, next, codes_.Numeric, codes_.Numeric);
    CopyColumns(row, next, codes_.Alpha, codes_.Alpha);
    for (int col : {c.WorksBody, c.Category, c.SubCategory})
        CopyColumns(row, next, col, col);
    if (!figures)
        prefilled_.Remember(next, TypedCells(next));
}

void LineEditorWindow::GrowGridTo(int row)
{
    GrowLineGrid(Grid(), *policy_.Kind, row);
}

void LineEditorWindow::MoveToNextRow(int row)
{
    // Past the last row the grid grows, so that the next line is typed as after a save.
    GrowGridTo(row + 1);
    PrefillNextRow(row);
    // The cursor goes to the next row's first code column.
    StringGrid1->SetCurrentCell(policy_.Kind->Columns.FirstCode, row + 1);
}

bool LineEditorWindow::TakeTypedCell(int col, int r)
{
    const LineColumns& c = policy_.Kind->Columns;
    GridData& grid = Grid();
    // The title row and rows outside the grid take nothing and count as found.
    if (r < 1 || r >= grid.RowCount())
        return true;
    // Read before any change, so that KeepUntaken below keeps a row filled ahead unchanged in
    // status when only the program wrote into it.
    const bool untaken = IsUntakenPrefill(r);
    ApplyPlusRule(grid, col, r);
    CompleteTypedCell(col, r);
    UpdateCaption(true, false);
    // Comment and factor cells are cut to the line's length limits.
    if (col == c.Comment || IsFactorColumn(col))
        KeepWhatTheLineHolds(col, r);

    bool found = true;
    {
        // The totals are summed once, after the row is computed whatever its column.
        const QScopedValueRollback hold(totalsHeld_, true);
        if (col == c.FirstCode) {
            // Kept for GridKey, which searches the active list by this text when no article is
            // found.
            typedCode_ = grid.Cells(col, r);
            EmptyArticleCells(r);
            if (codes_.Numeric == c.FirstCode) {
                double x = 0;
                const QString trimmed = typedCode_.trimmed();
                // In a numeric first code column anything but a whole number written in digits is
                // cleared from the cell but stays in typedCode_: typing "scavo" clears the cell,
                // and GridKey then searches for "scavo".
                if (!IsAllDigits(trimmed) || !ParseNumber(trimmed, x, 0))
                    grid.SetCells(col, r, QString());
            }
            // The article is looked up again even when it is the one shown: its cells were just emptied.
            Cache().ItemNumber = NoValue;
            Cache().ItemCode.clear();
            // The cursor row also refreshes its panel; another row is only written.
            if (r == StringGrid1->Row()) {
                found = RefreshRow(true);
            } else {
                TakeArticleIntoRow(r);
                found = IsFound(Cache());
            }
            ComputeRow(r, true);
        } else if ((col >= c.Factors[0] && col <= c.Factors[3]) || col == c.Quantity || col == c.Price ||
                   col == c.Amount) {
            ComputeRow(r, true);
        }
        // The lump-sum cell is normalised to "S" or blank.
        if (col == c.LumpSum)
            grid.SetCells(col, r, BoolToSOrBlank(IsYesText(grid.Cells(col, r))));
    }
    // An edit ended by a move of the cursor is summed by the move, for the row it reaches.
    if (r == StringGrid1->Row() && col == StringGrid1->Col())
        RefreshRow(false);
    KeepUntaken(r, untaken);

    // False when a code was typed and no article found; true for every other column.
    return found;
}

void LineEditorWindow::KeepWhatTheLineHolds(int col, int row)
{
    const LineColumns& c = policy_.Kind->Columns;
    // The comment and the four factors are the pieces the line's length limits cover.
    const std::array<int, 5> columns{c.Comment, c.Factors[0], c.Factors[1], c.Factors[2], c.Factors[3]};
    std::array<QString, 5> typed;
    for (size_t i = 0; i < columns.size(); ++i)
        typed[i] = Grid().Cells(columns[i], row);
    const std::array<QString, 5> kept = KeptLinePieces(typed);
    // Nothing was cut, so there is nothing to tell.
    if (kept == typed)
        return;
    for (size_t i = 0; i < columns.size(); ++i)
        Grid().SetCells(columns[i], row, kept[i]);
    // A figure that does not read even so is told once, by the row's computation.
    bool unreadable = false;
    bool formula = false;
    if (IsFactorColumn(col))
        EvaluateFactorText(Grid().Cells(col, row), policy_.Document().quantityCode, unreadable, formula);
    if (!unreadable)
        ReportError(QStringLiteral("Testo troppo lungo: la riga %1 tiene %2 caratteri per dato e %3 in tutto")
                        .arg(row)
                        .arg(LineTextPieceMaxChars)
                        .arg(LineTextMaxChars));
}

void LineEditorWindow::EditEnded(int col, int row)
{
    // Ignored before the window shows and on the title row.
    if (!showing_ || row < 1)
        return;
    // The result is left for GridKey, which may have asked for the edit to end.
    ChangeRows(row, row, [&] { codeFound_ = TakeTypedCell(col, row); });
    cellTaken_ = true;
    StringGrid1->UpdateRows(row, row);
}

void LineEditorWindow::BeginCommand()
{
    StringGrid1->EndEdit();
    EndCopyDatum();
}

bool LineEditorWindow::GridKey(int key)
{
    // Any other key goes on to the grid.
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab)
        return false;
    const LineColumns& c = policy_.Kind->Columns;
    GridData& grid = Grid();
    const int r = StringGrid1->Row();
    const int col = StringGrid1->Col();
    if (r < 1)
        return false;
    const bool untaken = IsUntakenPrefill(r);
    // A cell typed into is taken as it ends; one Enter finds as it was is taken all the same.
    cellTaken_ = false;
    typedCode_.clear();
    StringGrid1->EndEdit();
    // When EndEdit took the cell, its result is used; when no edit was open, the cell is taken
    // here.
    const bool found = cellTaken_ ? codeFound_ : TakeTypedCell(col, r);
    // A code typed in the first column and not found, on a row with no quantity, starts a search
    // of the active list with the typed text.
    if (col == c.FirstCode && !found && IsBlank(grid.Cells(c.Quantity, r)) && !IsBlank(typedCode_)) {
        PickArticleIntoRow(ActivePriceListSlot, true, typedCode_);
        ComputeRow(r, true);
        KeepUntaken(r, untaken);
    }

    if (MoveOnFrom(col, r))
        return true;
    // Columns up to the third factor step right, the fourth factor goes on to the next row, and
    // any other column keeps the cell: Enter on the fourth factor of row 5 grows the grid to hold
    // row 6, fills row 6 ahead and moves to its first code.
    if (col <= c.Factors[2])
        StringGrid1->SetCurrentCell(col + 1, r);
    else if (col == c.Factors[3])
        MoveToNextRow(r);
    StringGrid1->UpdateRows(r, r);
    // Where Enter stays on the cell, Tab still goes on to the next one: the next text typed must not
    // replace the value just taken.
    return key != Qt::Key_Tab || StringGrid1->Col() != col || StringGrid1->Row() != r;
}

void LineEditorWindow::CellChanged(int, int)
{
    if (!showing_)
        return;
    const int row = StringGrid1->Row();
    const bool untaken = IsUntakenPrefill(row);
    // The refresh may write the article's data into blank cells of the row; a row filled ahead
    // stays so, with its snapshot updated.
    RefreshRow(false);
    KeepUntaken(row, untaken);
    StringGrid1->UpdateRows(row, row);
}

void LineEditorWindow::GridCellPressed(int col, int row)
{
    if (row < 1)
        return;
    // State 2 is the copy-datum mode: each press writes Edit1's text into the pressed cell.
    if (copyDatumState_ == 2) {
        // The datum is taken as if typed into the cell and ended with Enter.
        if (ConfirmRowEdit(row))
            ChangeRows(row, row, [&] {
                StringGrid1->SetCells(col, row, Edit1->text());
                TakeTypedCell(col, row);
            });
        else
            RefreshRow(false);
    } else if (copyDatumState_ == 0) {
        // Outside the mode a press copies the cell's text into Edit1, ready to be copied
        // elsewhere.
        Edit1->setText(StringGrid1->Cells(col, row));
    }
}

void LineEditorWindow::GridDoublePressed(int col, int row)
{
    if (row < 1)
        return;
    // The code columns open a search of the active list, the comment column its value table and
    // the factor columns the calculator; other columns do nothing.
    if (col == codes_.Numeric || col == codes_.Alpha)
        SearchArticles(ActivePriceListSlot);
    else if (col == policy_.Kind->Columns.Comment)
        CommentTable();
    else if (IsFactorColumn(col))
        FormulaCommand();
}

void LineEditorWindow::DrawCell(CellDraw& cell)
{
    // The title row, the two fixed columns and the focused cell keep the grid's own drawing.
    if (cell.row < 1 || cell.col < 2 || cell.focused)
        return;
    cell.textColour = Qt::black;
    // Fixed colours for the comment and price columns; the policy's colours, applied after them,
    // win.
    if (cell.col == policy_.Kind->Columns.Comment)
        cell.textColour = ColourToQColor(0x800000);
    else if (cell.col == policy_.Kind->Columns.Price)
        cell.textColour = ColourToQColor(255);
    for (const auto& [col, colour] : policy_.ColumnTextColours)
        if (cell.col == col)
            cell.textColour = ColourToQColor(colour);
    qint32 background;
    // Background by priority: rows of the highlighted code, then the cursor row, then white odd
    // rows and coloured even ones.
    if (!highlightedCode_.isEmpty() && Grid().Cells(codes_.Alpha, cell.row) == highlightedCode_)
        background = InterfaceColours.SelectedRowColour;
    else if (cell.row == StringGrid1->Row())
        background = CurrentRowColour;
    else if (cell.row % 2 == 1)
        background = 0xFFFFFF;
    else
        background =
            policy_.EvenRowsSecondColour ? InterfaceColours.HighlightRowColour2 : InterfaceColours.HighlightRowColour1;
    // The policy's darkened columns are 24 steps darker than the rest of their row.
    if (Contains(policy_.DarkenedColumns, cell.col))
        background = AdjustColourBrightness(background, -24);
    cell.background = ColourToQColor(background);
    cell.alignment = Contains(policy_.RightAlignedColumns, cell.col) ? Qt::AlignRight : Qt::AlignLeft;
    cell.leftShift = GridCellTextShift;
    cell.leftMargin = 2;
    cell.rightMargin = 3;
    cell.topMargin = 3;
}

// ---- showing ----

void LineEditorWindow::ShowModal()
{
    // Index into the per-form settings arrays for the fit column and automatic widths.
    const int index = policy_.SettingsIndex;
    AllowExpressions = false;
    // A stored fit column left of column 4 becomes the policy's default.
    AutoFitLastColumn[size_t(index)] = DefaultIfBelow(AutoFitLastColumn[size_t(index)], 4, policy_.FitDefaultColumn);
    combosLive_ = true;
    lastReportedRow_ = 0;
    ProgressBar1->setVisible(false);
    CheckBox1->setChecked(ShowFilePath);
    CheckBox2->setChecked(ShowFullDescription);
    CheckBox_LargCol->setChecked(AutoColumnWidths[size_t(index)]);
    PageControl1->setCurrentIndex(0);
    // An "All" answer to the delete question lasts only until the next opening.
    deleteWithoutAsking_ = false;

    {
        // The load leaves the refresh out: it runs below, once showing_ is set and the price
        // caption known.
        const QScopedValueRollback noRefreshYet(fillRefreshes_, false);
        ReloadIntoGrid(true, 0);
    }
    FillCategoryCombos(true);
    WidenCombos();
    // A stored font size outside 4 to 35 leaves the grid's font as it is.
    if (SpreadsheetFontSize >= 4 && SpreadsheetFontSize <= 35) {
        QFont font(SpreadsheetFontName, SpreadsheetFontSize);
        StringGrid1->setFont(font);
        QPalette palette = StringGrid1->palette();
        palette.setColor(QPalette::Text, ColourToQColor(SpreadsheetFontColour));
        StringGrid1->setPalette(palette);
        StringGrid1->SetDefaultRowHeight(RowHeightForFontSize(SpreadsheetFontSize));
    }
    showing_ = true;
    // The row's panel shows its price under the caption that the price-list panel sets.
    ShowPriceListPanel();
    RefreshRowAndDescriptions();
    ApplyColumnWidths();
    StringGrid1->setFocus();
    closingAsked_ = false;
    const FormGeometry loaded = PlaceWindow(this, policy_.FormName);
    // Blocks until the dialog closes; everything after it runs on the way out.
    DialogHook::ExecModal(this);
    SaveWindowPosition(this, policy_.FormName, loaded);
    showing_ = false;

    // The widths are written only when they differ from those applied.
    AutoColumnWidths[size_t(index)] = CheckBox_LargCol->isChecked();
    StoreColumnWidths();
    EndCopyDatum();
    // Back to ten rows, so the next opening starts small.
    StringGrid1->SetRowCount(10);
    ComboBox1->clear();
    Memo1->clear();
}

void LineEditorWindow::ApplyColumnWidths()
{
    if (AutoColumnWidths[size_t(policy_.SettingsIndex)]) {
        FitColumns();
    } else if (columnWidthsPending_) {
        if (LoadColumnWidths(policy_.ColumnWidthFile)) {
            // Records which columns have a stored width, so WidenColumnsToCells leaves them as
            // stored.
            storedWidths_.assign(size_t(StringGrid1->ColCount()), false);
            for (int col = 0; col < StringGrid1->ColCount() && col < int(ColumnWidthTable.size()); ++col)
                if (ColumnWidthTable[size_t(col)] > 0) {
                    StringGrid1->SetColWidths(col, ColumnWidthTable[size_t(col)]);
                    storedWidths_[size_t(col)] = true;
                }
        } else if (QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->logicalDotsPerInch() > 96) {
            const double scale = screen->logicalDotsPerInch() / 96.0;
            for (int col = 0; col < StringGrid1->ColCount(); ++col)
                StringGrid1->SetColWidths(col, int(std::lround(StringGrid1->ColWidths(col) * scale)));
        }
    }
    // The fit reaches only up to its last column, and the design's widths are narrower than the headings of the
    // labour and safety columns: a column opens as wide as its heading, unless its width was stored.
    WidenColumnsToCells(*StringGrid1, 0, 0, storedWidths_);
    KeepDatesWhole();
    columnWidthsPending_ = false;
    // StoreColumnWidths compares against this to tell whether the user changed a width.
    columnWidthSignature_ = ColumnSignature();
}

// A date cut to "10/03/202" reads as another date: its columns never open narrower than one.
void LineEditorWindow::KeepDatesWhole()
{
    const int needed = StringGrid1->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 6;
    // A kind without a date column has a negative index here, which is skipped.
    for (int col : {policy_.Kind->Columns.MeasureDate, policy_.Kind->Columns.RegisterDate})
        if (col >= 0 && col < StringGrid1->ColCount() && StringGrid1->ColWidths(col) < needed)
            StringGrid1->SetColWidths(col, needed);
}

double LineEditorWindow::ColumnSignature() const
{
    double sum = 0;
    // Each width is weighted by its column number, so moving width between two columns changes the
    // sum: 50 and 80 give 210, 80 and 50 give 180.
    for (int col = 0; col < StringGrid1->ColCount(); ++col)
        sum += double(StringGrid1->ColWidths(col)) * (col + 1);
    return sum;
}

void LineEditorWindow::StoreColumnWidths()
{
    // Unchanged widths are not written.
    if (std::abs(ColumnSignature() - columnWidthSignature_) <= 0.00005)
        return;
    ColumnWidthTable.fill(0);
    storedWidths_.assign(size_t(StringGrid1->ColCount()), false);
    // Columns beyond the table's size are not stored.
    for (int col = 0; col < StringGrid1->ColCount() && col < int(ColumnWidthTable.size()); ++col) {
        ColumnWidthTable[size_t(col)] = StringGrid1->ColWidths(col);
        storedWidths_[size_t(col)] = true;
    }
    SaveColumnWidths(policy_.ColumnWidthFile);
    columnWidthSignature_ = ColumnSignature();
}

void LineEditorWindow::FitColumns()
{
    // Fits from column 0 to the stored last fit column, over every row up to LastRow.
    AutoFitGridColumns(*StringGrid1, 0, AutoFitLastColumn[size_t(policy_.SettingsIndex)], 0, LastRow(), 60);
    KeepDatesWhole();
}

void LineEditorWindow::WidenCombos()
{
    // The combos reach the tab's right edge less 12 pixels, and are never narrower than 60.
    const int width = PageControl1->width() - (ComboBox3->x() + 12);
    for (QComboBox* combo : {ComboBox3, ComboBox2, ComboBox1})
        combo->setFixedWidth(std::max(60, width));
}

void LineEditorWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Set on each showing, so a change of the interface colours reaches the fixed cells.
    StringGrid1->SetFixedColour(GridFixedCellColour());
}

void LineEditorWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    WidenCombos();
    if (showing_ && isVisible() && CheckBox_LargCol->isChecked())
        FitColumns();
}

void LineEditorWindow::closeEvent(QCloseEvent* event)
{
    // The window's close button asks as Annulla does; a cancelled answer keeps the window open.
    if (!AskSaveChanges()) {
        event->ignore();
        return;
    }
    // QDialog's close handling rejects the dialog; with this flag set, reject does not ask again.
    closingAsked_ = true;
    QDialog::closeEvent(event);
}

void LineEditorWindow::reject()
{
    // Esc, Annulla and Esci come here; after a close that already asked, it closes at once.
    if (!closingAsked_ && !AskSaveChanges())
        return;
    CloseWith(QDialog::Rejected);
}

void LineEditorWindow::CloseWith(int result)
{
    // Set before done, so the close that done causes does not ask again.
    closingAsked_ = true;
    done(result);
}

bool LineEditorWindow::AskSaveChanges()
{
    // A cell still being typed into is taken only once the answer keeps it: taking a code copies
    // its article into the document's own list, which "No" leaves as it was.
    int col = -1;
    int row = -1;
    QString before;
    // HoldEdit reports a cell still open for typing, with its position and the text it had before
    // typing began.
    const bool typed = StringGrid1->HoldEdit(col, row, before);
    // Nothing changed and nothing typed: the window closes without asking.
    if (!modified_ && !typed)
        return true;
    const QuestionAnswer answer = AskQuestion(policy_.Title, QStringLiteral("Salvare le modifiche"), false, true);
    // "No" puts the typed cell back as it was before typing.
    if (answer == AnswerNo) {
        if (typed)
            Grid().SetCells(col, row, before);
        return true;
    }
    // "Cancel" takes the typed cell into its row and keeps the editor open.
    if (answer == AnswerCancel) {
        if (typed)
            EditEnded(col, row);
        return false;
    }
    // "Yes": numeric errors from taking the cell and saving are held, to be told once.
    HoldNumbers();
    const auto release = qScopeGuard([this] { ReleaseNumbers(); });
    if (typed)
        EditEnded(col, row);
    return SaveOrAsk();
}

// ---- file cycle ----

void LineEditorWindow::RefreshOptionControls()
{
    LineDocument& doc = policy_.Document();
    CheckBox3->setChecked(doc.safetyApart);
    RadioGroup2->SetItemIndex(doc.priceColumn);
    StaticText3->setText(DescribeFormatCode(doc.priceCode));
    StaticText6->setText(DescribeFormatCode(doc.amountCode));
    StaticText4->setText(DescribeFormatCode(doc.quantityCode));
}

void LineEditorWindow::ReloadIntoGrid(bool openPriceLists, int extraRows, const QString& scratch)
{
    // The owner's totals are zeroed until the reloaded grid is summed again.
    if (policy_.TotalsComputed)
        policy_.TotalsComputed(0, 0);
    const bool wasShowing = showing_;
    showing_ = false; // no refresh while the grid is half filled
    // The document's own file, or the scratch file that a rebuild or an insertion wrote.
    if (scratch.isEmpty())
        policy_.LoadLines(openPriceLists);
    else
        LoadDocumentLinesFrom(policy_.Document(), scratch, openPriceLists);
    // With no active price list loaded, the user is offered to choose one.
    if (!ArticleIndex[ActivePriceListSlot].Head &&
        AskYesNo(QStringLiteral("Vuoi selezionare un nuovo elenco prezzi (") + PriceListBaseName[ActivePriceListSlot] +
                 QStringLiteral(")")))
        ChangeActivePriceList();
    // Only a reload that opens the price lists resets the cursor.
    SetGridTitles(openPriceLists);
    FillGrid(extraRows);
    showing_ = wasShowing;
    RefreshOptionControls();
}

bool LineEditorWindow::SaveLines(const QString& scratch)
{
    // A grid with every row blank still rewrites the file (the writer drops the blank line),
    // so that deleting every line is saved too.
    LineDocument& doc = policy_.Document();
    MeasurementLineList& lines = doc.lines;
    // An empty list gets one blank line, so the writer still rewrites the file.
    if (!lines.Head)
        AppendLine(lines.Head, lines.Tail);
    return scratch.isEmpty() ? SaveDocumentLines(doc) : SaveDocumentLinesTo(doc, scratch);
}

QString LineEditorWindow::ScratchFile() const
{
    // The scratch file sits in the program's folder, named by the policy, with the document's
    // extension.
    return ProgramFolder() + policy_.TemporaryName + QLatin1Char('.') + QLatin1String(policy_.Document().extension);
}

void LineEditorWindow::RemoveScratchFile() const
{
    const QString scratch = ScratchFile();
    DeleteFileIfExists(scratch);
    // Its backup copy goes too.
    DeleteFileIfExists(OldBackupPath(scratch));
}

int LineEditorWindow::Remap(const std::vector<int>& map, int row)
{
    // An empty map, or the title row, maps to itself.
    if (map.empty() || row < 1)
        return row;
    // Mapped rows never land above row 1.
    if (row < int(map.size()))
        return std::max(1, map[size_t(row)]);
    // Rows past the map follow its last entry: with 5 entries ending at 3, row 7 becomes 3 + (7 -
    // 5 + 1) = 6.
    return map.back() + (row - int(map.size()) + 1);
}

bool LineEditorWindow::SaveFromGrid()
{
    // Blank rows are left out of the saved lines.
    const RebuildResult rebuilt = RebuildLines(false);
    if (!SaveLines()) {
        // The grid still holds every change: the editor stays modified and the user was told.
        UpdateCaption(true, true);
        return false;
    }
    // Told only after a successful save.
    TellDiscardedRows(rebuilt);
    LineDocument& doc = policy_.Document();
    // Other windows hear of the saved document by its kind.
    AnnounceDocument(doc.isBill ? DocumentKind::Bill : DocumentKind::MeasurementBook, DocumentChange::Saved, doc.path);
    return true;
}

void LineEditorWindow::TellDiscardedRows(const RebuildResult& rebuilt)
{
    if (rebuilt.Discarded.empty())
        return;
    ShowMessageDialog(policy_.Title,
                      QStringLiteral("Attenzione! Dati scartati dalle righe senza codice né commento: ") +
                          RowColumnsText(rebuilt.Discarded));
}

bool LineEditorWindow::SaveOrAsk()
{
    // A document without a path goes through the save-as dialog.
    if (!IsBlank(policy_.Document().path))
        return SaveFromGrid();
    return SaveAs();
}

void LineEditorWindow::HoldNumbers()
{
    // Holds nest by count; only the outermost starts a fresh list and clears the save's report
    // flag.
    if (numbersHeld_++ == 0) {
        heldNumbers_.clear();
        numbersToldBySave_ = false;
    }
}

void LineEditorWindow::ReleaseNumbers()
{
    // Only the last release reports; the list is swapped out before reporting, so ReportNumbers,
    // now unheld, shows each context.
    if (--numbersHeld_ > 0)
        return;
    // No save came to read them (a dialog cancelled), or it left their row out: told now, once.
    if (!numbersToldBySave_)
        for (const QString& context : std::exchange(heldNumbers_, {}))
            ReportNumbers(true, context);
    heldNumbers_.clear();
}

void LineEditorWindow::SaveCommand()
{
    // The scope guard releases on every path out of the function.
    HoldNumbers();
    const auto release = qScopeGuard([this] { ReleaseNumbers(); });
    BeginCommand();
    if (SaveOrAsk()) {
        // The save has told the figures it could not read; the same lines read back tell nothing new.
        const QScopedValueRollback told(numbersTold_, true);
        ReloadIntoGrid(false, 0);
    }
}

void LineEditorWindow::SaveAsCommand()
{
    HoldNumbers();
    const auto release = qScopeGuard([this] { ReleaseNumbers(); });
    BeginCommand();
    // The save and the reading back of what it wrote look into the folder once each.
    const FolderListingScope listing;
    if (SaveAs()) {
        const QScopedValueRollback told(numbersTold_, true);
        ReloadIntoGrid(false, 0);
    }
}

void LineEditorWindow::OkCommand()
{
    HoldNumbers();
    auto release = qScopeGuard([this] { ReleaseNumbers(); });
    StringGrid1->EndEdit();
    if (!SaveOrAsk())
        return;
    // Released before closing, so held reports show while the editor is still open.
    release.dismiss();
    ReleaseNumbers();
    CloseWith(QDialog::Accepted);
}

bool LineEditorWindow::SaveAs()
{
    LineDocument& doc = policy_.Document();
    FileDialogSettings dialog;
    dialog.Title = policy_.Title;
    dialog.FileName = SafeDialogFileName(doc.path);
    dialog.Filter = policy_.FileFilter;
    dialog.OpensDocument = true;
    dialog.DefaultExt = QString::fromLatin1(doc.extension);
    PrepareSaveDialog(dialog, CurrentDocumentFolder(policy_.DocumentFolderOfBill));
    // A cancelled dialog or a refused overwrite saves nothing.
    if (!ExecuteSaveDialog(dialog) || !ConfirmOverwrite(dialog.FileName))
        return false;
    return SaveUnderNewName(dialog.FileName, false);
}

bool LineEditorWindow::SaveUnderNewName(const QString& fileName, bool archive)
{
    LineDocument& doc = policy_.Document();
    // Kept to restore the caption on failure, since RebuildLines marks it unmodified.
    const bool wasModified = modified_;
    const RebuildResult rebuilt = RebuildLines(false);
    // The lines, the document's own list and its other companions are one change at the new name:
    // a failure, a refusal or a kill leaves the document under its old name, the grid as it was
    // against that name's file.
    if (!SaveDocumentUnderNewName(doc, RemoveOwnExtension(fileName, QLatin1String(doc.extension)),
                                  PriceListBaseName[DocumentPriceListSlot], archive)) {
        UpdateCaption(wasModified, true);
        return false;
    }
    TellDiscardedRows(rebuilt);
    // Forced, as the path in the caption is new.
    UpdateCaption(modified_, true);
    AnnounceDocument(doc.isBill ? DocumentKind::Bill : DocumentKind::MeasurementBook, DocumentChange::Saved, doc.path);
    // Articles taken from now on belong to the copy's own list, not to the old document's.
    if (policy_.OpenOwnList)
        policy_.OpenOwnList();
    // A second announcement tells of the new name once the own list has been reopened.
    AnnounceDocument(doc.isBill ? DocumentKind::Bill : DocumentKind::MeasurementBook, DocumentChange::Renamed,
                     doc.path);
    return true;
}

void LineEditorWindow::Archive()
{
    HoldNumbers();
    const auto release = qScopeGuard([this] { ReleaseNumbers(); });
    BeginCommand();
    const FolderListingScope listing;
    LineDocument& doc = policy_.Document();
    FileDialogSettings dialog;
    dialog.Title = policy_.ArchiveTitle;
    dialog.FileName = SafeDialogFileName(doc.path);
    dialog.Filter = policy_.FileFilter;
    dialog.OpensDocument = true;
    dialog.DefaultExt = QString::fromLatin1(doc.extension);
    PrepareSaveDialog(dialog, CurrentDocumentFolder(policy_.DocumentFolderOfBill));
    // Cancelled, the editor stays as it was, changes and all. A name refused is told before the
    // document there is offered for replacing.
    if (!ExecuteSaveDialog(dialog) ||
        !ArchiveAllowedAt(RemoveOwnExtension(dialog.FileName, QLatin1String(doc.extension)), doc.isBill,
                          PriceListBaseName[DocumentPriceListSlot], doc.path) ||
        !ConfirmOverwrite(dialog.FileName))
        return;
    if (!SaveUnderNewName(dialog.FileName, true))
        return; // the grid keeps what the files could not take
    // Archived, the editor closes as rejected without asking.
    UpdateCaption(false, false);
    CloseWith(QDialog::Rejected);
}

std::vector<int> LineEditorWindow::RebuildGrid(int extraRows)
{
    WaitCursor wait;
    const bool wasModified = modified_;
    // Blank rows are left out here rather than by the writer, so that the row map follows them.
    RebuildResult rebuilt = RebuildLines(false);
    // The rows without code or comment leave the grid with what was typed into them.
    TellDiscardedRows(rebuilt);
    const QString scratch = ScratchFile();
    // Saved to scratch and read back, the grid shows the lines as a reload would.
    if (SaveLines(scratch)) {
        ReloadIntoGrid(false, extraRows, scratch);
    } else {
        // Without the scratch file the grid is filled from the lines just made.
        SetGridTitles(false);
        FillGrid(extraRows);
    }
    RemoveScratchFile();
    // The grid still differs from the file as much as before.
    UpdateCaption(wasModified, true);
    // Maps each old row to its new row, for Remap.
    return std::move(rebuilt.RowMap);
}

// ---- commands ----

void LineEditorWindow::OpenCommand()
{
    EndCopyDatum();
    // Unsaved changes are asked about before the dialog; cancelling keeps the current document.
    if (!AskSaveChanges())
        return;
    FileDialogSettings dialog;
    dialog.Title = policy_.OpenTitle;
    dialog.FileName = SafeDialogFileName(policy_.Document().path);
    dialog.Filter = policy_.FileFilter;
    dialog.OpensDocument = true;
    // A new file name is allowed; ConfirmListOfNewDocument decides whether opening goes on.
    dialog.AllowNewFile = true;
    PrepareOpenDialog(dialog, CurrentDocumentFolder(policy_.DocumentFolderOfBill));
    if (!ExecuteOpenDialog(dialog) || !ConfirmListOfNewDocument(dialog.FileName, policy_.Document().isBill))
        return;
    policy_.SetCurrent(dialog.FileName);
    // The category lists of the new document's list are loaded before the grid fills.
    FillCategoryCombos(true);
    // Opening reads the price lists and resets the cursor.
    ReloadIntoGrid(true, 0);
    StringGrid1->setFocus();
}

void LineEditorWindow::PrintCommand()
{
    {
        // The hold ends with the block, so the save's number errors are told before the print
        // chooser opens.
        HoldNumbers();
        const auto release = qScopeGuard([this] { ReleaseNumbers(); });
        BeginCommand();
        if (!SaveOrAsk())
            return;
    }
    // Only a document with a path reaches the print chooser.
    if (policy_.ShowPrintChooser && !IsBlank(policy_.Document().path))
        policy_.ShowPrintChooser();
    // The save has told the figures it could not read.
    const QScopedValueRollback told(numbersTold_, true);
    // The lines just saved are read back into the grid.
    ReloadIntoGrid(false, 0);
}

void LineEditorWindow::PrintTable()
{
    StringGrid1->EndEdit();
    UpdateTotals(); // the footer prints the total the rows make
    GridTextColumns text;
    // The comment column is printed as text.
    text.set(size_t(policy_.Kind->Columns.Comment));
    QString footer = QStringLiteral("Totale ") + Label12->text();
    // Rows up to the last line row are printed; the title is the window's, without the modified
    // mark.
    PrintGridReport(Grid(), policy_.GridReportNumber, 0, 0, 0, LastLineRow(), 0, text,
                    GridReportColumnMasks[size_t(policy_.GridReportMask)], windowTitle().remove(ModifiedSuffix(true)),
                    QString(), footer, {}, ExtractFolder(policy_.Document().path));
}

bool LineEditorWindow::WriteClipboardRows(int fromRow, int toRow)
{
    // A start below 1 means the cursor row alone.
    if (fromRow < 1) {
        fromRow = StringGrid1->Row();
        toRow = fromRow;
    }
    // Rows filled ahead inside the range are passed on to the writer.
    std::vector<int> untaken;
    for (int row : UntakenPrefills())
        if (row >= fromRow && row <= toRow)
            untaken.push_back(row);
    return ::WriteClipboardRows(Grid(), *policy_.Kind, codes_, fromRow, toRow, RowClipboardPath(), untaken);
}

void LineEditorWindow::CopyRowToClipboard(bool append)
{
    BeginCommand();
    // Copying deletes the clipboard file first; adding does not.
    if (!append)
        DeleteFileIfExists(RowClipboardPath());
    WriteClipboardRows(StringGrid1->Row(), StringGrid1->Row());
}

void LineEditorWindow::CopyRangeToClipboard(bool append)
{
    BeginCommand();
    if (!append)
        DeleteFileIfExists(RowClipboardPath());
    // The dialog opens on the cursor's line row, with the row after the lines as position.
    int from = RangeStartRow();
    int to = from;
    int position = LastLineRow() + 1;
    if (!AskRowRange(RowRangeCopyClipboard, policy_.Title, from, to, position))
        return;
    // A reversed range, or one past the grid, is refused.
    if (to < from || to > Grid().RowCount() - 1) {
        ReportError(QStringLiteral("Intervallo errato"));
        return;
    }
    WriteClipboardRows(from, to);
}

void LineEditorWindow::PasteClipboardRows()
{
    BeginCommand();
    const int row = StringGrid1->Row();
    if (row < 1)
        return;
    // A row filled ahead and left holds nothing of the user's to lose.
    if (Rows().IsRowUsed(row) && !IsUntakenPrefill(row) && !AskYesNo(QStringLiteral("Confermi riscrittura riga")))
        return;
    // A clipboard file that cannot be read pastes nothing.
    ClipboardRows rows;
    if (!ReadClipboardFile(RowClipboardPath(), rows))
        return;
    // Every row copied is pasted: the grid grows past its end to take them.
    const int rowCount = Grid().RowCount();
    // The block runs from the cursor row down, one row per copied row; an empty file gives just
    // the cursor row.
    const int last = std::max(row, row + rows.Count() - 1);
    GrowGridTo(last);
    if (!ChangeRows(row, last, [&] { PutClipboardRows(Grid(), *policy_.Kind, codes_, row, rows); })) {
        // Refused, the rows added for the paste are dropped again.
        Grid().SetRowCount(rowCount);
        return;
    }
    // Pasted rows are lines, whatever they hold.
    TakeRows(row, last);
    UpdateCaption(true, false);
    // The pasted rows' articles join the own list together, before the cursor row's lookup.
    bool failed = false;
    CopyRowArticles(row, RowArticleNumbers(row, last, failed));
    RefreshRowAndDescriptions();
}

void LineEditorWindow::DeleteRow()
{
    BeginCommand();
    // Answering "All" stops the question until the next opening.
    if (!deleteWithoutAsking_) {
        const QuestionAnswer answer =
            AskQuestion(QStringLiteral("Cancella riga"), QStringLiteral("Confermi cancellazione riga"), true, false);
        if (answer == AnswerAll)
            deleteWithoutAsking_ = true;
        else if (answer != AnswerYes)
            return;
    }
    const int row = StringGrid1->Row();
    // The row's cells from the first code on are emptied; the row itself stays, and the rows below
    // do not move.
    if (!ChangeRows(row, row, [&] {
            Grid().ClearRange(policy_.Kind->Columns.FirstCode, row, policy_.Kind->Columns.Count - 1, row);
        }))
        return;
    // The emptied row is no longer on record as filled ahead.
    TakeRows(row, row);
    UpdateCaption(true, false);
    RefreshDescriptions();
}

void LineEditorWindow::DeleteRowGroup()
{
    BeginCommand();
    int from = RangeStartRow();
    int to = from;
    int position = LastLineRow() + 1;
    if (!AskRowRange(RowRangeDelete, policy_.Title, from, to, position))
        return;
    // A reversed range, one past the grid, or one reaching the title row is refused.
    if (to < from || to > Grid().RowCount() - 1 || from < 1) {
        ReportError(QStringLiteral("Intervallo errato"));
        return;
    }
    if (!ChangeRows(from, to, [&] {
            Grid().ClearRange(policy_.Kind->Columns.FirstCode, from, policy_.Kind->Columns.Count - 1, to);
        }))
        return;
    TakeRows(from, to);
    UpdateCaption(true, false);
    RefreshDescriptions();
}

// The format code that reads the column: the price code for prices, the amount code for labour and
// safety amounts, PercentCode for the percents, and the quantity code for every other column.
int LineEditorWindow::QuickEditCode(int col) const
{
    const LineColumns& c = policy_.Kind->Columns;
    if (col == c.Price)
        return policy_.Document().priceCode;
    if (col == c.LabourAmount || col == c.SafetyAmount)
        return policy_.Document().amountCode;
    if (col == c.LabourPercent || col == c.SafetyPercent)
        return PercentCode;
    return policy_.Document().quantityCode;
}

void LineEditorWindow::QuickColumnEdit()
{
    BeginCommand();
    const int col = StringGrid1->Col();
    GridTextColumns text;
    // The policy's text columns are edited as text, not as numbers.
    for (int column : policy_.QuickEditTextColumns)
        text.set(size_t(column));
    const int last = LastLineRow();
    // A row filled ahead among the lines is the user's once the edit writes into it, as a row any
    // command writes; one the edit leaves as it was stays no line.
    std::vector<std::pair<int, QString>> untaken;
    // Each row filled ahead is noted with its cell in the edited column, as it was before the
    // edit.
    for (int row : UntakenPrefills())
        untaken.emplace_back(row, Grid().Cells(col, row));
    bool changed = false;
    const bool allowed = ChangeRows(1, last, [&] {
        // A price is an article's: a row without codes or comment, which no save keeps, takes
        // none from an edit of the whole column and keeps what was typed into it.
        std::vector<std::pair<int, QString>> blankRowPrices;
        if (col == policy_.Kind->Columns.Price)
            for (int row = 1; row <= last; ++row)
                if (IsRowBlank(row))
                    blankRowPrices.emplace_back(row, Grid().Cells(col, row));
        changed = ApplyColumnQuickEdit(*StringGrid1, QuickEditCode(col), last, text);
        if (changed)
            for (const auto& [row, before] : blankRowPrices)
                Grid().SetCells(col, row, before);
        if (changed && (IsFactorColumn(col) || col == policy_.Kind->Columns.Price)) {
            // Only the rows of the edit's range are recomputed, clipped to the line rows; "all
            // rows" means row 1 to the last line row.
            const int from = ColumnQuickEdit.allRows ? 1 : std::max(ColumnQuickEdit.fromRow, 1);
            const int to = ColumnQuickEdit.allRows ? last : std::min(ColumnQuickEdit.toRow, last);
            for (int row = from; row <= to; ++row)
                ComputeRow(row, true);
        }
    });
    // A refused or unchanged edit leaves the record and the caption as they were.
    if (!allowed || !changed)
        return;
    for (const auto& [row, before] : untaken) {
        // A row whose cell the edit changed becomes a line; one it left keeps its record with a
        // fresh snapshot.
        if (Grid().Cells(col, row) != before)
            TakeRows(row, row);
        else
            KeepUntaken(row, true);
    }
    UpdateCaption(true, false);
    RefreshRowAndDescriptions();
}

void LineEditorWindow::ToggleCopyDatum()
{
    StringGrid1->EndEdit();
    // A second press ends the mode.
    if (copyDatumState_ > 0) {
        EndCopyDatum();
        return;
    }
    // State 1 is passed through at once; state 2 is the mode GridCellPressed acts on.
    copyDatumState_ = 1;
    StringGrid1->viewport()->setCursor(Qt::DragCopyCursor);
    copyDatumState_ = 2;
    if (ToolButton15)
        ToolButton15->setChecked(true);
}

void LineEditorWindow::EndCopyDatum()
{
    if (copyDatumState_ <= 0)
        return;
    StringGrid1->viewport()->unsetCursor();
    copyDatumState_ = 0;
    if (ToolButton15)
        ToolButton15->setChecked(false);
}

void LineEditorWindow::ToggleRepeatLastRow()
{
    StringGrid1->EndEdit();
    repeatLastRow_ = !repeatLastRow_;
    if (ToolButton9)
        ToolButton9->setChecked(repeatLastRow_);
    const int r = StringGrid1->Row();
    // Turning it off, or on at the first row, only flips the flag; while on, PrefillNextRow copies
    // whole rows.
    if (!repeatLastRow_ || r <= 1)
        return;
    const LineColumns& c = policy_.Kind->Columns;
    GridData& grid = Grid();
    // The row matches the row above when it has no quantity and the same codes and categories,
    // spaces ignored.
    bool sameAbove = IsBlank(grid.Cells(c.Quantity, r));
    for (int col : {codes_.Numeric, codes_.Alpha, c.WorksBody, c.Category, c.SubCategory})
        sameAbove = sameAbove && grid.Cells(col, r).trimmed() == grid.Cells(col, r - 1).trimmed();
    // A blank or matching row takes every cell of the row above.
    if ((IsRowBlank(r) || sameAbove) && ChangeRows(r, r, [&] { CopyColumns(r - 1, r, c.FirstCode, c.Count - 1); })) {
        TakeRows(r, r); // repeated on request: a line, even when the row above holds no more than it did
        UpdateCaption(true, false);
        RefreshDescriptions();
    }
}

void LineEditorWindow::CopyRowGroup()
{
    EndCopyDatum();
    int from = RangeStartRow();
    int to = from;
    int position = LastLineRow() + 1;
    if (!AskRowRange(RowRangeCopyInside, policy_.Title, from, to, position))
        return;
    const int lastGridRow = Grid().RowCount() - 1;
    // Refused when reversed, when reaching the title row or past the grid, or when the position
    // lies outside the grid.
    if (to < from || from < 1 || to > lastGridRow || position - 1 > lastGridRow || position < 1) {
        ReportError(QStringLiteral("Intervallo errato"));
        return;
    }
    // Near the grid's end it grows, every row staying where it is: the rows chosen, blank ones
    // among them, are the rows copied, onto the rows from the position chosen.
    const int lastTarget = position + (to - from);
    // Within 30 rows of the end, the grid grows to hold at least the last target row.
    if (lastTarget + 30 >= lastGridRow)
        GrowGridTo(std::max(lastTarget, Grid().RowCount()));
    const LineColumns& c = policy_.Kind->Columns;
    // The rows are taken before any is written: a position inside the range would otherwise
    // copy rows the copy has already overwritten. A row filled ahead and left is copied as the
    // blank row it is for the save.
    std::vector<QStringList> copied;
    for (int k = 0; k <= to - from; ++k)
        copied.push_back(IsUntakenPrefill(from + k) ? QStringList() : Grid().Rows(from + k));
    // Rows that would fall past the grid are not copied.
    const int lastCopied = std::min(position + (to - from), Grid().RowCount() - 1);
    if (!ChangeRows(position, position + (to - from), [&] {
            // value(col) gives an empty string for an empty snapshot, so a row filled ahead is
            // written blank.
            for (int k = 0; position + k <= lastCopied; ++k)
                for (int col = c.FirstCode; col < c.Count; ++col)
                    Grid().SetCells(col, position + k, copied[size_t(k)].value(col));
        }))
        return;
    TakeRows(position, lastCopied);
    UpdateCaption(true, false);
    RefreshDescriptions();
    StringGrid1->setFocus();
}

void LineEditorWindow::HighlightArticle()
{
    StringGrid1->EndEdit();
    // Every row with this alphanumeric code is drawn in the selected colour; an empty code
    // highlights nothing.
    highlightedCode_ = Grid().Cells(codes_.Alpha, StringGrid1->Row());
    StringGrid1->viewport()->update();
}

void LineEditorWindow::InsertRow()
{
    BeginCommand();
    GridData& grid = Grid();
    int row = StringGrid1->Row();
    const int lastGridRow = grid.RowCount() - 1;
    // With the cursor on the last row, or a last row in use, the grid is rebuilt first and the
    // cursor row followed to its new place.
    if (row == lastGridRow || !IsRowBlank(lastGridRow))
        row = Remap(RebuildGrid(0), row);
    const int last = grid.RowCount() - 1;
    // The rows below move down: a printed line among them changes its place.
    if (!ChangeRows(row, last, [&] {
            // Each row, from the bottom up, takes the one above it, so the last row's content is
            // overwritten and the cursor row is then emptied.
            for (int r = last; r > row; --r)
                grid.SetRows(r, grid.Rows(r - 1));
            grid.ClearRange(policy_.Kind->Columns.FirstCode, row, policy_.Kind->Columns.Count - 1, row);
        }))
        return;
    // The records of rows filled ahead move down with their rows.
    prefilled_.InsertRow(row);
    RefreshDescriptions();
    // The cursor stays in its column, on the new row.
    StringGrid1->SetCurrentCell(StringGrid1->Col(), row);
}

void LineEditorWindow::FormulaCommand()
{
    BeginCommand();
    const int col = StringGrid1->Col();
    const int row = StringGrid1->Row();
    // Only factor columns take a formula.
    if (!IsFactorColumn(col)) {
        ReportError(QStringLiteral("Posizionarsi su: Num, Lung, Larg o H/peso"));
        return;
    }
    QString result;
    // Mode 2 for a formula; CalculatorCommand opens mode 1 on any column.
    ShowCalculator(StringGrid1->Cells(col, row), 2, result);
    // An unchanged result only recomputes the row; a changed one goes through ChangeRows and marks
    // the document modified.
    if (result == StringGrid1->Cells(col, row))
        ComputeRow(row, true);
    else if (ChangeRows(row, row, [&] {
                 StringGrid1->SetCells(col, row, result);
                 ComputeRow(row, true);
             }))
        UpdateCaption(true, false);
    else
        return;
    RefreshRow(false);
    StringGrid1->setFocus();
}

void LineEditorWindow::CalculatorCommand()
{
    BeginCommand();
    const int col = StringGrid1->Col();
    const int row = StringGrid1->Row();
    QString result;
    ShowCalculator(StringGrid1->Cells(col, row), 1, result);
    if (result == StringGrid1->Cells(col, row))
        ComputeRow(row, true);
    else if (ChangeRows(row, row, [&] {
                 StringGrid1->SetCells(col, row, result);
                 ComputeRow(row, true);
             }))
        UpdateCaption(true, false);
    else
        return;
    RefreshRow(false);
}

void LineEditorWindow::InsertOtherDocument()
{
    BeginCommand();
    // Every row from the cursor down may move.
    if (!ConfirmRowsEdit(StringGrid1->Row(), LastRow()))
        return;
    FileDialogSettings dialog;
    dialog.Title = policy_.InsertTitle;
    dialog.Filter = policy_.FileFilter;
    dialog.OpensDocument = true;
    PrepareOpenDialog(dialog, CurrentDocumentFolder(policy_.DocumentFolderOfBill));
    if (!ExecuteOpenDialog(dialog))
        return;
    LineDocument& doc = policy_.Document();
    // The other document is read into an object of its own: its header changes nothing of this
    // one (path, list, price column, codes, safety flag).
    LineDocument other(doc.isBill);
    // Starts from this document's values, then takes the other file's path.
    other.TakeValuesOf(doc);
    other.path = RemoveOwnExtension(dialog.FileName, QLatin1String(doc.extension));
    LoadDocumentLines(other, false);
    // Its articles come from its own list, read beside the program's, into this document's.
    if (other.path != doc.path)
        CopyArticlesOfAnotherDocument(other);
    // The chain is taken over and the other document's list is emptied.
    MeasurementLineList inserted = other.lines;
    other.lines = MeasurementLineList();
    UpdateCaption(true, false);

    // Blank rows are kept, so that InsertionLine marks the cursor row's place among the lines.
    RebuildLines(true);
    MeasurementLineList& lines = doc.lines;
    MeasurementLine* before = insertionLine_;
    // An empty other document inserts nothing.
    if (inserted.Head) {
        // With no insertion line the chain goes after the last line, or becomes the whole list.
        if (!before) {
            if (lines.Tail) {
                lines.Tail->Next = inserted.Head;
                inserted.Head->Prev = lines.Tail;
            } else {
                lines.Head = inserted.Head;
            }
            lines.Tail = inserted.Tail;
        } else {
            // Otherwise the chain is linked in before the insertion line, becoming the head when
            // that line was first.
            inserted.Tail->Next = before;
            inserted.Head->Prev = before->Prev;
            if (before->Prev)
                before->Prev->Next = inserted.Head;
            else
                lines.Head = inserted.Head;
            before->Prev = inserted.Tail;
        }
    }
    const QString scratch = ScratchFile();
    // Saved to scratch and read back; without the scratch file the grid is filled from the lines
    // in memory.
    if (SaveLines(scratch)) {
        ReloadIntoGrid(false, 0, scratch);
    } else {
        SetGridTitles(false);
        FillGrid(0);
    }
    RemoveScratchFile();
    UpdateCaption(true, true);
    RefreshRowAndDescriptions();
}

void LineEditorWindow::SearchArticles(int slot)
{
    BeginCommand();
    if (!ConfirmRowEdit(StringGrid1->Row()))
        return;
    PickArticleIntoRow(slot, false, QString());
    StringGrid1->setFocus();
}

void LineEditorWindow::InsertNewArticle()
{
    BeginCommand();
    InsertArticle(DocumentPriceListSlot);
}

void LineEditorWindow::ModifyArticles()
{
    BeginCommand();
    // Needs price-list access, a pick in the document's list and a change made; the descriptions
    // then show it.
    if (CheckModuleAccess(ModulePriceList, true, true) && PickArticles(false, DocumentPriceListSlot) &&
        ModifyArticle(DocumentPriceListSlot))
        RefreshDescriptions();
}

void LineEditorWindow::ModifyCurrentArticle()
{
    BeginCommand();
    TArticleBuffer& cache = Cache();
    if (!CheckModuleAccess(ModulePriceList, true, true))
        return;
    // The cache's article is sought in the document's own list by code and number; nothing happens
    // when it is not there.
    if (!FindArticle(cache.ItemCode, cache.ItemNumber, FindByBoth, DocumentPriceListSlot) ||
        !CurrentArticleNode[DocumentPriceListSlot])
        return;
    TArticleIndexNode* node = CurrentArticleNode[DocumentPriceListSlot];
    // Only this article is selected for the editor.
    SelectAllArticles(false, DocumentPriceListSlot);
    node->Selected = 1;
    if (ModifyArticle(DocumentPriceListSlot)) {
        // The cache is cleared so that the refresh reads the changed article.
        cache.ItemNumber = NoValue;
        cache.ItemCode.clear();
        RefreshRowAndDescriptions();
    }
}

void LineEditorWindow::ChangeActivePriceList()
{
    StringGrid1->EndEdit();
    LineDocument& doc = policy_.Document();
    QString chosen = doc.priceListPath;
    if (!ChoosePriceListFile(QStringLiteral("Nuovo elenco prezzi"), chosen))
        return;
    OpenPriceList(chosen, ActivePriceListSlot);
    // The document keeps the base name the price list was opened under.
    doc.priceListPath = PriceListBaseName[ActivePriceListSlot];
    UpdateCaption(true, false);
    ShowPriceListPanel();
}

void LineEditorWindow::ShowPriceListPanel()
{
    LineDocument& doc = policy_.Document();
    StaticText1->setText(QStringLiteral("# ") + DisplayPath(doc.priceListPath));
    StaticText1->setToolTip(QStringLiteral("# ") + doc.priceListPath + QStringLiteral("  -> ") +
                            PriceListBaseName[DocumentPriceListSlot]);
    // The caption uses the one-based price column: column 0 reads "Prezzo 1 in" and its currency.
    priceCaption_ = QStringLiteral("Prezzo ") + QString::number(doc.priceColumn + 1) + QStringLiteral(" in ") +
                    CurrencyOfPrice(doc.priceColumn);
}

void LineEditorWindow::SummaryCommand()
{
    BeginCommand();
    if (policy_.ShowSummary)
        policy_.ShowSummary(policy_.Document());
}

void LineEditorWindow::ComparisonSumsCommand()
{
    BeginCommand();
    ShowComparisonSumsForm(policy_.Document(), policy_.Document().path);
}

void LineEditorWindow::WorksDataCommand()
{
    StringGrid1->EndEdit();
    // Only ends the edit, leaving the copy-datum mode as it is.
    ShowWorksData(policy_.WorksDataAllTabs);
}

void LineEditorWindow::CategoryListsCommand()
{
    BeginCommand();
    // New category lists refill the combos.
    if (ShowCategoryListsEditor(DocumentPriceListSlot, policy_.CategoryHelpTopic, 1))
        FillCategoryCombos(true);
}

void LineEditorWindow::MakeCommentTable()
{
    StringGrid1->EndEdit();
    // The comment column's values become the document's comment table.
    if (AskYesNo(QStringLiteral("Confermi riscrittura tabella Commenti")))
        WriteColumnValueTable(Grid(), policy_.Document().path, policy_.Kind->Columns.Comment);
}

void LineEditorWindow::CommentTable()
{
    StringGrid1->EndEdit();
    const int row = StringGrid1->Row();
    const int col = policy_.Kind->Columns.Comment;
    QString result;
    PickFromValueTable(QStringLiteral("Tabella Commenti"), policy_.Document().path, Grid().Cells(col, row), true, true,
                       -1, result);
    // The chosen comment replaces the cursor row's only when it differs and the row may be edited;
    // the change does not go through ChangeRows.
    if (row >= 1 && result != Grid().Cells(col, row) && ConfirmRowEdit(row)) {
        Grid().SetCells(col, row, result);
        UpdateCaption(true, false);
    }
}

void LineEditorWindow::SortCommand()
{
    BeginCommand();
    int key = -1;
    bool ascending = true;
    // A key below 0 means the dialog was cancelled.
    AskSortKey(key, ascending, policy_.SortKind);
    if (key < 0)
        return;
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    bool moved = false;
    // The lines are sorted; a row filled ahead and left below them stays where it is, one among
    // them follows its row and stays no line.
    const int last = LastLineRow();
    // Noted before the sort, so their records can follow the rows.
    const std::vector<int> untaken = UntakenPrefills();
    std::vector<int> from;
    if (ChangeRows(1, last,
                   [&] { moved = SortLineRows(Grid(), *policy_.Kind, codes_, key, ascending, last, &from); })) {
        // from gives each row's old place, so the records of rows filled ahead move with their
        // rows.
        prefilled_.FollowSort(from, last, untaken, [this](int row) { return TypedCells(row); });
        if (moved)
            UpdateCaption(true, false);
    }
    ProgressBar1->setValue(100);
    ProgressBar1->setVisible(false);
    // Runs whether or not the sort was allowed.
    RefreshDescriptions();
    StringGrid1->viewport()->update();
}

void LineEditorWindow::CategoryTotalsCommand()
{
    BeginCommand();
    const LineColumns& c = policy_.Kind->Columns;
    const int a = policy_.Document().amountCode;
    GridData& grid = Grid();
    // The totals start from zero in the document's amount code.
    TotalsByCategoryReset(a);
    bool failed = false;
    const int last = LastRow();
    // Each row's amount is added by its lump-sum flag and to each category level.
    for (int row = 1; row <= last; ++row) {
        const double amount = ParseReal(grid.Cells(c.Amount, row), a, failed);
        TotalsByCategoryAdd(grid.Cells(c.LumpSum, row), amount);
        TotalsAddWorksBody(grid.Cells(c.WorksBody, row), amount);
        TotalsAddCategory(grid.Cells(c.Category, row), amount);
        TotalsAddSubCategory(grid.Cells(c.SubCategory, row), amount);
    }
    // Unreadable amounts are told with the policy's context.
    ShowNumericDataError(failed, policy_.CategoryTotalsErrorContext);
    TotalsByCategoryShow(policy_.Document().isBill);
}

void LineEditorWindow::FitColumnsCommand()
{
    StringGrid1->EndEdit();
    int& last = AutoFitLastColumn[size_t(policy_.SettingsIndex)];
    // The cursor column becomes the stored last fit column; left of column 4 it is the policy's
    // default.
    last = DefaultIfBelow(StringGrid1->Col(), 4, policy_.FitDefaultColumn);
    AutoFitGridColumns(*StringGrid1, 0, last, 0, LastRow(), 60);
}

void LineEditorWindow::OptionsCommand()
{
    BeginCommand();
    LineDocument& doc = policy_.Document();
    // Without local rounding the codes edited are the program's own.
    if (!UseLocalRounding && !CheckModuleAccess(ModuleUtilities, true, true))
        return;
    // Edited in copies, so a cancelled dialog or a refused confirmation leaves the document as it
    // was.
    int priceColumn = doc.priceColumn;
    int priceCode = doc.priceCode;
    int amountCode = doc.amountCode;
    int quantityCode = doc.quantityCode;
    bool safety = doc.safetyApart;
    if (!ShowDocumentParameters(priceColumn, priceCode, amountCode, false, safety, quantityCode))
        return;
    // New codes recompute every line.
    if (!ConfirmRowsEdit(1, LastRow()))
        return;
    SetDocumentPriceColumn(doc, priceColumn);
    doc.priceCode = priceCode;
    doc.amountCode = amountCode;
    doc.quantityCode = quantityCode;
    doc.safetyApart = safety;
    // Global codes go into the program's settings at once.
    if (!UseLocalRounding)
        SaveSystemSettings();
    // The grid is rebuilt so every line is computed again with the new codes.
    RebuildGrid(0);
    if (UseLocalRounding)
        UpdateCaption(true, false); // the codes go into the file's header at the next save
    RefreshOptionControls();
}
