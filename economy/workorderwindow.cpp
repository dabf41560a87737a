/*
 * Edits one day's work order in a modal dialog with four tabs: materials and hire, workers with
 * three labour tables, works done with fields 7 and 8 and notes, and the parameters beside the
 * print settings. The grids are bound to the tables of Order, so typing changes the order at once.
 * The memos, day kind and field widgets are copied into Order only by TakeOrder and written back
 * by ShowOrder, so each action calls TakeOrder before it serializes, recomputes or prints.
 * EditWorkOrder fills the order from the day's lines, keeps its serialized form in ShownOrder, and
 * runs the dialog. Only on acceptance does it write the lines back. Parameters live in
 * program-wide values that ReadWorkOrderParameters updates and that a cancel restores.
 */
#include "economy/workorderwindow.h"

#include "core/calculator.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/textwindows.h"
#include "core/widgethelpers.h"
#include "core/windowpositions.h"
#include "documents/documentstate.h"
#include "economy/economyprint.h"
#include "economy/economyprintsettingsbox.h"
#include "economy/stafflist.h"
#include "economy/stafflistwindow.h"
#include "platform/atomicsave.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "pricelist/articlecard.h"
#include "pricelist/articleindex.h"
#include "pricelist/articlepicker.h"
#include "pricelist/pricelistfiles.h"
#include "reports/previewwindow.h"
#include "reports/reportdialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>
#include <vector>

namespace {

struct WorkOrderDate
{
    int Day = 1, Month = 1, Year = 2000;
};

QLineEdit* NamedEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// Zero gives an empty text, so a parameter that was never set shows as a blank field rather than a
// formatted zero; any other value is written with FormatHours.
QString HoursText(double x)
{
    return x == 0 ? QString() : FormatHours(x);
}

// Reads an hours field with the hours format code, the counterpart of HoursText.
double ReadHours(QLineEdit* edit)
{
    return ParseRealOrWarn(edit->text(), HoursCode);
}

// The grid shows the GridData it is given, so edits go straight into that table of the order. One
// fixed row and one fixed column match the rule that row 0 holds the headings and column 0 the row
// labels.
StringGrid* MakeGrid(GridData* data, QWidget* parent, const char* name)
{
    auto* grid = new StringGrid(data, parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetFixedCols(1);
    grid->SetFixedRows(1);
    grid->SetEditable(true);
    return grid;
}

// Right-aligned columns from `firstRight` to `lastRight`, coloured texts, rows alternating with a light shade.
void SetTableColours(StringGrid* grid, int firstRight, int lastRight, std::vector<std::pair<int, QColor>> texts,
                     QColor shade)
{
    // Alignment is set before the fixed-cell return, so the headings of the right-aligned columns
    // line up with their figures. Text colour and shading apply only to data cells. Even rows (2,
    // 4, …) get the shade unless selected or focused, so row 1 stays plain.
    grid->SetDrawHook([=](CellDraw& cell) {
        if (cell.col >= firstRight && cell.col <= lastRight)
            cell.alignment = Qt::AlignRight;
        if (cell.fixed)
            return;
        for (const auto& [col, colour] : texts)
            if (col == cell.col)
                cell.textColour = colour;
        if (!cell.selected && !cell.focused && cell.row % 2 == 0)
            cell.background = shade;
    });
}

// Indexed by labour kind 0..2 and used by SelectLabourKind for the colour of the "Prezzi Lavoro"
// label.
const std::array<QColor, 3> LabourKindColours{QColor(0, 0, 128), QColor(128, 0, 0), QColor(255, 0, 0)};

} // namespace

// Tab order matters: PageControl index 1 is "Operai", which the page-change handler and
// EditWorkOrder rely on, and LabourTabs index k is labour kind k.
TFormBuonoLav::TFormBuonoLav(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormBuonoLav"));
    setWindowTitle(QStringLiteral("Buono Lavoro"));
    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl, 1);

    // Materials and hire.
    auto* materials = new QWidget;
    auto* ml = new QVBoxLayout(materials);
    auto* mbar = new QHBoxLayout;
    auto* matSearch = MakeNamedButton(materials, "BtnRicercaMat", QStringLiteral("Ricerca articolo"));
    mbar->addWidget(matSearch);
    auto* matDelete = MakeNamedButton(materials, "BtnCancRigaMat", QStringLiteral("Cancella la riga attiva"));
    auto* matClear = MakeNamedButton(materials, "BtnAzzeraMat", QString());
    mbar->addWidget(matDelete);
    mbar->addWidget(matClear);
    mbar->addStretch();
    ml->addLayout(mbar);
    // Bound to Order.Materials, so the grid and the order share one table for as long as the
    // dialog lives.
    GridMateriali = MakeGrid(&Order.Materials, materials, "GridMateriali");
    ml->addWidget(GridMateriali, 1);
    InfoRiga = new QLabel(materials);
    InfoRiga->setObjectName(QStringLiteral("InfoRiga"));
    ml->addWidget(InfoRiga);
    PageControl->addTab(materials, QStringLiteral("Materiali e Noli"));

    // Workers and labour.
    auto* workers = new QWidget;
    auto* wl = new QVBoxLayout(workers);
    auto* lbar = new QHBoxLayout;
    auto* labSearch = MakeNamedButton(workers, "BtnRicercaLav", QStringLiteral("Ricerca articolo"));
    lbar->addWidget(labSearch);
    auto* labDelete = MakeNamedButton(workers, "BtnCancRigaLav", QStringLiteral("Cancella la riga attiva"));
    auto* labClear = MakeNamedButton(workers, "BtnAzzeraLav", QStringLiteral("Cancella il contenuto della tabella"));
    BtnCaricaDefault = MakeNamedButton(workers, "BtnCaricaDefault", QStringLiteral("Carica gli articoli di default"));
    BtnImpostaDefault =
        MakeNamedButton(workers, "BtnImpostaDefault", QStringLiteral("Imposta gli articoli di default"));
    auto* recalcAmounts = MakeNamedButton(workers, "BtnRicalcoloImporti", QStringLiteral("Ricalcolo importi"));
    for (QPushButton* b : {labDelete, labClear, BtnCaricaDefault, BtnImpostaDefault, recalcAmounts})
        lbar->addWidget(b);
    LabelPrezzi = new QLabel(workers);
    LabelPrezzi->setObjectName(QStringLiteral("LabelPrezzi"));
    lbar->addWidget(LabelPrezzi);
    wl->addLayout(lbar);
    LabourTabs = new QTabWidget(workers);
    LabourTabs->setObjectName(QStringLiteral("LabourTabs"));
    // Each labour tab is added at the index of its kind, so the tab index from currentChanged can
    // go to SelectLabourKind unchanged.
    static const char* labourNames[3] = {"GridOrdinario", "GridStraordinario", "GridFestivo"};
    for (int k = 0; k < 3; ++k) {
        GridLavoro[k] = MakeGrid(&Order.Labour[k], LabourTabs, labourNames[k]);
        LabourTabs->addTab(GridLavoro[k], LabourKindName(k));
    }
    wl->addWidget(LabourTabs, 1);
    auto* wbar = new QHBoxLayout;
    auto* pick = MakeNamedButton(workers, "BtnScegliNome", QStringLiteral("Scegli"));
    pick->setToolTip(QStringLiteral("Per scegliere un nome dalla lista del personale"));
    auto* wDelete = MakeNamedButton(workers, "BtnCancRigaOp", QStringLiteral("Cancella la riga attiva"));
    auto* wClear = MakeNamedButton(workers, "BtnAzzeraOp", QStringLiteral("Cancella il contenuto della tabella"));
    auto* wholeList =
        MakeNamedButton(workers, "BtnListaPersonale", QStringLiteral("Riporta l'intera lista del personale"));
    auto* recalcHours = MakeNamedButton(workers, "BtnRicalcoloOre", QStringLiteral("Ricalcolo completo ore "));
    for (QPushButton* b : {pick, wDelete, wClear, wholeList, recalcHours})
        wbar->addWidget(b);
    wbar->addWidget(new QLabel(QStringLiteral(" Nominativi Personale Presente ")));
    wl->addLayout(wbar);
    GridOperai = MakeGrid(&Order.Workers, workers, "GridOperai");
    wl->addWidget(GridOperai, 2);
    PageControl->addTab(workers, QStringLiteral("Operai"));

    // Works done, named fields and notes.
    auto* works = new QWidget;
    auto* vl = new QVBoxLayout(works);
    MemoLavori = new QPlainTextEdit(works);
    MemoLavori->setObjectName(QStringLiteral("MemoLavori"));
    vl->addWidget(MemoLavori, 2);
    auto* data = new QGroupBox(QStringLiteral(" Dati "), works);
    auto* dl = new QFormLayout(data);
    // Entries 0 and 1 stand for named fields 7 and 8, hence the `i + 7` in the object names.
    for (int i = 0; i < 2; ++i) {
        // "[ ]" is shown while a field has no name; the name itself stays blank in fieldNames_.
        FieldNameLabels[i] = new QLabel(QStringLiteral("[ ]"), data);
        FieldNameLabels[i]->setObjectName(QStringLiteral("LabelCampo%1").arg(i + 7));
        FieldValueEdits[i] = NamedEdit(data, i == 0 ? "EditCampo7" : "EditCampo8");
        dl->addRow(FieldNameLabels[i], FieldValueEdits[i]);
    }
    auto* fieldDefault = MakeNamedButton(data, "BtnDefault", QStringLiteral("Default"));
    auto* fieldStore = MakeNamedButton(data, "BtnSalvaDefault", QStringLiteral("Salva in default"));
    dl->addRow(fieldDefault, fieldStore);
    vl->addWidget(data);
    auto* notes = new QGroupBox(QStringLiteral("Appunti (interni)"), works);
    auto* nl = new QVBoxLayout(notes);
    MemoAppunti = new QPlainTextEdit(notes);
    MemoAppunti->setObjectName(QStringLiteral("MemoAppunti"));
    nl->addWidget(MemoAppunti);
    vl->addWidget(notes, 1);
    PageControl->addTab(works, QStringLiteral("Lavori Eseguiti"));

    // Parameters.
    auto* params = new QWidget;
    auto* pl = new QFormLayout(params);
    ComboPrezzo = new QComboBox(params);
    ComboPrezzo->setObjectName(QStringLiteral("ComboPrezzo"));
    // The item index 0..2 is what ReadWorkOrderParameters stores as PriceColumnIndex.
    ComboPrezzo->addItems({"1", "2", "3"});
    pl->addRow(QStringLiteral(" Utilizzare il prezzo "), ComboPrezzo);
    EditOrdDalle = NamedEdit(params, "EditOrdDalle");
    EditOrdAlle = NamedEdit(params, "EditOrdAlle");
    EditMaxOre = NamedEdit(params, "EditMaxOre");
    EditPausaDalle = NamedEdit(params, "EditPausaDalle");
    EditPausaAlle = NamedEdit(params, "EditPausaAlle");
    pl->addRow(QStringLiteral("Lavoro ordinario dalle ore"), EditOrdDalle);
    pl->addRow(QStringLiteral("alle ore"), EditOrdAlle);
    pl->addRow(QStringLiteral("Max ore in un giorno"), EditMaxOre);
    pl->addRow(QStringLiteral("Pausa pranzo dalle ore"), EditPausaDalle);
    pl->addRow(QStringLiteral("alle ore"), EditPausaAlle);
    ComboGiorno = new QComboBox(params);
    ComboGiorno->setObjectName(QStringLiteral("ComboGiorno"));
    // Items are added for kinds 1..3, so a combo index is always the day kind minus 1, both in
    // ShowOrder and in TakeOrder.
    for (int k = WeekdayKind; k <= HolidayKind; ++k)
        ComboGiorno->addItem(DayKindName(k));
    GiornoCaption = new QLabel(QStringLiteral(" Giorno "), params);
    GiornoCaption->setObjectName(QStringLiteral("GiornoCaption"));
    pl->addRow(GiornoCaption, ComboGiorno);
    CheckRicalcolo = new QCheckBox(QStringLiteral("Ricalcolo automatico ore"), params);
    CheckRicalcolo->setObjectName(QStringLiteral("CheckRicalcolo"));
    pl->addRow(CheckRicalcolo);
    // The print settings stand beside the parameters, and the page scrolls rather than
    // making the window taller.
    auto* paramsPage = new QWidget;
    auto* paramsRow = new QHBoxLayout(paramsPage);
    paramsRow->addWidget(params, 1, Qt::AlignTop);
    PrintSettingsBox =
        new EconomyPrintSettingsBox(QStringLiteral(" Stampa Buono Lavoro "), QStringLiteral("Stampa"), paramsPage);
    paramsRow->addWidget(PrintSettingsBox, 1, Qt::AlignTop);
    auto* paramsScroll = new QScrollArea;
    paramsScroll->setWidget(paramsPage);
    paramsScroll->setWidgetResizable(true);
    PageControl->addTab(paramsScroll, QStringLiteral("Parametri"));

    // Bottom panel.
    auto* bottom = new QHBoxLayout;
    auto* close = MakeNamedButton(this, "BtnChiudi", QStringLiteral("Chiudi"));
    auto* print = MakeNamedButton(this, "BtnStampa", QStringLiteral("Stampa"));
    auto* ok = MakeNamedButton(this, "BtnOK", QStringLiteral("OK"));
    auto* copy = MakeNamedButton(this, "BtnCopia", QStringLiteral("Copia"));
    BtnIncolla = MakeNamedButton(this, "BtnIncolla", QStringLiteral("Incolla"));
    auto* preview = MakeNamedButton(this, "BtnAnteprima", QStringLiteral("Anteprima"));
    auto* manual = MakeNamedButton(this, "BtnManuale", QStringLiteral("?"));
    auto* calculator = MakeNamedButton(this, "BtnCalcolatrice", QStringLiteral("Calcolatrice"));
    for (QPushButton* b : {close, manual, print, ok, copy, BtnIncolla, preview, calculator})
        bottom->addWidget(b);
    LabelGiorno = new QLabel(this);
    LabelGiorno->setObjectName(QStringLiteral("LabelGiorno"));
    bottom->addWidget(LabelGiorno, 1);
    layout->addLayout(bottom);

    // "Chiudi" goes through the overridden reject, which asks about unsaved changes.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(manual, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("contabilita/buono_lavoro.html")); });
    // The calculator is shown on its own; its result is not written anywhere in the order.
    connect(calculator, &QPushButton::clicked, this, [] {
        QString result;
        ShowCalculator(QString(), 0, result);
    });
    // The labels have no click signal of their own, so eventFilter catches double-clicks on them
    // to rename the field.
    for (QLabel* label : FieldNameLabels)
        label->installEventFilter(this);
    // Ending the edits first takes a cell whose editor is still open into the order before the
    // dialog closes.
    connect(ok, &QPushButton::clicked, this, [this] {
        EndTableEdits();
        accept();
    });
    connect(copy, &QPushButton::clicked, this, [this] { CopyWorkOrder(); });
    connect(BtnIncolla, &QPushButton::clicked, this, [this] { PasteWorkOrder(); });
    connect(print, &QPushButton::clicked, this, [this] { PrintWorkOrder(false); });
    connect(preview, &QPushButton::clicked, this, [this] { PrintWorkOrder(true); });
    connect(matSearch, &QPushButton::clicked, this, [this] { SearchArticle(MaterialsTarget); });
    connect(labSearch, &QPushButton::clicked, this, [this] { SearchArticle(ShownLabourKind); });
    // Only a double-click in the code column, or on a row with no code yet, opens the article
    // search. Double-clicking the other cells of a filled row edits them instead.
    connect(GridMateriali, &StringGrid::cellDoublePressed, this, [this](int col, int row) {
        if (row >= 1 && (col == 1 || IsBlank(Order.Materials.Cells(1, row))))
            SearchArticle(MaterialsTarget);
    });
    for (int k = 0; k < 3; ++k)
        connect(GridLavoro[k], &StringGrid::cellDoublePressed, this, [this, k](int col, int row) {
            if (row >= 1 && (col == 1 || IsBlank(Order.Labour[k].Cells(1, row))))
                SearchArticle(k);
        });
    connect(matDelete, &QPushButton::clicked, this, [this] { DeleteTableRow(GridMateriali); });
    connect(matClear, &QPushButton::clicked, this, [this] { ClearTable(GridMateriali); });
    // The labour buttons act on the labour table whose tab is showing, as tracked by
    // ShownLabourKind.
    connect(labDelete, &QPushButton::clicked, this, [this] { DeleteTableRow(GridLavoro[ShownLabourKind]); });
    connect(labClear, &QPushButton::clicked, this, [this] { ClearTable(GridLavoro[ShownLabourKind]); });
    connect(wDelete, &QPushButton::clicked, this, [this] { DeleteTableRow(GridOperai); });
    connect(wClear, &QPushButton::clicked, this, [this] { ClearTable(GridOperai); });
    connect(pick, &QPushButton::clicked, this, [this] { PickWorker(); });
    // Any double-click in the workers table, whatever the cell, opens the staff picker for the
    // current row.
    connect(GridOperai, &StringGrid::cellDoublePressed, this, [this](int, int) { PickWorker(); });
    connect(wholeList, &QPushButton::clicked, this, [this] { CopyWholeStaffList(); });
    // The parameters are read first so that the recalculation uses values still being typed, and
    // TakeOrder first so the memos and day kind are current. Passing `force` as true recomputes
    // every worker's hours. The amounts button below passes false.
    connect(recalcHours, &QPushButton::clicked, this, [this] {
        EndTableEdits();
        ReadWorkOrderParameters();
        TakeOrder();
        RecalculateWorkOrder(Order, true);
        ShowOrder();
    });
    connect(recalcAmounts, &QPushButton::clicked, this, [this] {
        EndTableEdits();
        ReadWorkOrderParameters();
        TakeOrder();
        RecalculateWorkOrder(Order, false);
        ShowOrder();
    });
    // Loading is forced, so the current table's rows are replaced even if it already holds article
    // numbers. SelectLabourKind then refreshes which default buttons are enabled.
    connect(BtnCaricaDefault, &QPushButton::clicked, this, [this] {
        EndTableEdits();
        LoadDefaultLabourArticles(*Book, Order, ShownLabourKind, true);
        ShowOrder();
        SelectLabourKind(ShownLabourKind);
    });
    // SelectLabourKind runs whether or not the user confirms, so the load button's enabled state
    // reflects any new defaults.
    connect(BtnImpostaDefault, &QPushButton::clicked, this, [this] {
        EndTableEdits();
        if (AskYesNo(QStringLiteral("Confermi variazione articoli di default")))
            StoreDefaultLabourCodes(Order, ShownLabourKind);
        SelectLabourKind(ShownLabourKind);
    });
    connect(LabourTabs, &QTabWidget::currentChanged, this, [this](int index) { SelectLabourKind(index); });
    // Showing the workers page recomputes without forcing, so hours typed elsewhere reach the
    // labour tables. Showing the materials page refreshes the line under that table.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        EndTableEdits();
        if (index == 1) {
            TakeOrder();
            RecalculateWorkOrder(Order, false);
            ShowOrder();
        } else if (index == 0) {
            ShowRowInfo();
        }
    });
    connect(GridMateriali, &StringGrid::currentCellChanged, this, [this](int, int, int, int) { ShowRowInfo(); });
    for (QLineEdit* e : {EditOrdDalle, EditOrdAlle, EditMaxOre})
        connect(e, &QLineEdit::editingFinished, this, [this] { ReadWorkOrderParameters(); });
    connect(ComboPrezzo, &QComboBox::activated, this, [this](int) { ReadWorkOrderParameters(); });
    connect(ComboGiorno, &QComboBox::currentIndexChanged, this, [this](int) { ShowDayKindColour(); });
    // Names and values come from the stored defaults for fields 7 and 8; a blank default name
    // falls back to the built-in one. Only the widgets and fieldNames_ change here; the order
    // takes them on TakeOrder.
    connect(fieldDefault, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < 2; ++i) {
            QString name = DefaultEconomyFieldNames[7 + i];
            if (IsBlank(name))
                name = BuiltInWorkOrderFieldName(7 + i);
            fieldNames_[i] = name;
            FieldNameLabels[i]->setText(name);
            FieldValueEdits[i]->setText(DefaultEconomyFieldValues[7 + i]);
        }
    });
    // Writes the shown names and values both to the fields of the list now loaded and to the
    // stored defaults.
    connect(fieldStore, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < 2; ++i) {
            EconomyFieldNames[7 + i] = fieldNames_[i];
            EconomyFieldValues[7 + i] = FieldValueEdits[i]->text();
            DefaultEconomyFieldNames[7 + i] = fieldNames_[i];
            DefaultEconomyFieldValues[7 + i] = FieldValueEdits[i]->text();
        }
    });

    // Every grid routes a finished cell edit to TakeTypedCell, and only Return, Enter and Tab to
    // TableKey. Returning false for other keys leaves them to the grid.
    for (StringGrid* grid : {GridMateriali, GridOperai, GridLavoro[0], GridLavoro[1], GridLavoro[2]})
        grid->SetEditEndHook([this, grid](int col, int row) { TakeTypedCell(grid, col, row); });
    for (StringGrid* grid : {GridMateriali, GridOperai, GridLavoro[0], GridLavoro[1], GridLavoro[2]})
        grid->SetKeyHook([this, grid](int key, Qt::KeyboardModifiers) {
            if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab)
                return false;
            return TableKey(grid, key);
        });
    const QColor navy(0, 0, 128), maroon(128, 0, 0), red(255, 0, 0);
    // In the materials table, columns 4 to 6 are right-aligned and coloured navy, maroon and red.
    // The workers and labour tables reuse the scheme with their own columns and shades.
    SetTableColours(GridMateriali, 4, 6, {{4, navy}, {5, maroon}, {6, red}}, QColor(255, 250, 235));
    SetTableColours(GridOperai, 4, 6, {{2, maroon}, {6, navy}, {7, red}}, QColor(240, 248, 240));
    const std::array<QColor, 3> labourShades{QColor(225, 240, 255), QColor(250, 235, 235), QColor(255, 230, 230)};
    for (int k = 0; k < 3; ++k)
        SetTableColours(GridLavoro[k], 3, 6, {{4, navy}, {5, maroon}, {6, red}}, labourShades[k]);
    InstallInterfaceColours(this);
    resize(900, 640);
}

// SerializeWorkOrder recomputes the order, so the comparison is with ShownOrder as it was taken
// after the same recomputation. "Yes" saves by accepting, "No" drops the changes, and any other
// answer keeps the dialog open.
void TFormBuonoLav::reject()
{
    EndTableEdits();
    TakeOrder();
    if (SerializeWorkOrder(Order) != ShownOrder) {
        switch (AskQuestion(QString(), QStringLiteral("Salvare le modifiche"), false, true)) {
        case AnswerYes:
            accept();
            return;
        case AnswerNo:
            break;
        default:
            return;
        }
    }
    QDialog::reject();
}

// A double-click on either field-name label opens the rename prompt and is consumed. Every other
// event goes on to QDialog.
bool TFormBuonoLav::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 2; ++i)
        if (watched == FieldNameLabels[i] && event->type() == QEvent::MouseButtonDblClick) {
            RenameField(i);
            return true;
        }
    return QDialog::eventFilter(watched, event);
}

// InputStringConfirmed is cleared first so that a cancelled prompt is told apart from one
// confirmed with a blank name. A blank name is kept as blank and only displayed as "[ ]".
void TFormBuonoLav::RenameField(int i)
{
    QString name;
    InputStringConfirmed = false;
    InputString(QStringLiteral("Definizione Nome Campo"), QStringLiteral("Nome da dare al campo"), fieldNames_[i], true,
                0, name);
    if (!InputStringConfirmed)
        return;
    fieldNames_[i] = name;
    FieldNameLabels[i]->setText(IsBlank(name) ? QStringLiteral("[ ]") : name);
}

// cellTaken_ is set before the heading check, so TableKey sees the editor's close as handled even
// on row 0 or column 0. A material's column 1 fills the row from its article without forcing, and
// columns 4 to 6 reparse the figure and then the amount. A worker's column 2 is title-cased and
// columns 3 to 7 recompute that worker. A labour table's column 1 fills the row from its article.
void TFormBuonoLav::TakeTypedCell(StringGrid* grid, int col, int row)
{
    cellTaken_ = true;
    GridData& t = grid->Data();
    if (row < 1 || col < 1)
        return;
    // Row 1's "+" would take the heading.
    ApplyPlusRule(t, col, row, 2);
    if (grid == GridMateriali) {
        if (col == 1)
            FillMaterialRowFromArticle(*Book, Order, row, false);
        else if (col >= 4 && col <= 6) {
            TakeTypedMaterialFigure(Order, col, row);
            RecalculateMaterialAmount(Order, row);
        }
    } else if (grid == GridOperai) {
        if (col == 2)
            t.SetCells(2, row, TitleCase(t.Cells(2, row), false));
        else if (col >= 3 && col <= 7)
            RecalculateOneWorker(Order, row);
    } else if (col == 1) {
        // The labour kind is found from which of the three grids sent the edit.
        const int kind = grid == GridLavoro[0] ? 0 : grid == GridLavoro[1] ? 1 : 2;
        FillLabourRowFromArticle(*Book, Order, kind, row, false);
    }
    grid->viewport()->update();
}

void TFormBuonoLav::EndTableEdits()
{
    for (StringGrid* grid : {GridMateriali, GridOperai, GridLavoro[0], GridLavoro[1], GridLavoro[2]})
        grid->EndEdit();
}

// Enter and Tab take the cell and then jump to the next cell worth typing into. In materials,
// column 1 goes to 4, skipping the columns filled from the article, and column 4 or later goes to
// column 1 of the next row: (1,3) → (4,3), (5,3) → (1,4). In workers, hours typed in column 3, or
// any column from 5 on, ends the row. Labour rows end after column 1 or past column 6. Heading
// cells return false and are left to the grid.
bool TFormBuonoLav::TableKey(StringGrid* grid, int)
{
    GridData& t = grid->Data();
    const int col = grid->Col();
    const int row = grid->Row();
    if (row < 1 || col < 1)
        return false;
    // A cell typed into is taken as its editor closes; one only passed over is taken here.
    cellTaken_ = false;
    // Closing an open editor runs the edit-end hook, which sets cellTaken_. A cell only passed
    // over has no editor, so the flag stays false.
    grid->EndEdit();
    if (!cellTaken_)
        TakeTypedCell(grid, col, row);
    int nextCol = col + 1;
    int nextRow = row;
    if (grid == GridMateriali) {
        if (col == 1)
            nextCol = 4;
        else if (col >= 4) {
            nextCol = 1;
            nextRow = row + 1;
        }
    } else if (grid == GridOperai) {
        if ((col == 3 && !t.Cells(3, row).isEmpty()) || col >= 5) {
            nextCol = 1;
            nextRow = row + 1;
        }
    } else if (col == 1 || col > 6) {
        nextCol = 1;
        nextRow = row + 1;
    }
    // The target is clamped to the last row and column, so Enter on the last row stays on it.
    nextRow = std::min(nextRow, t.RowCount() - 1);
    nextCol = std::min(nextCol, t.ColCount() - 1);
    grid->SetRow(nextRow);
    grid->SetCol(nextCol);
    grid->viewport()->update();
    return true;
}

// The first line is the material's code, ") " and cell 2, shown when a code exists. The second
// line is cell 5, " / " and cell 3, shown when cell 3 is not blank. A heading row shows nothing.
void TFormBuonoLav::ShowRowInfo()
{
    const int row = GridMateriali->Row();
    QString text;
    if (row >= 1) {
        const GridData& t = Order.Materials;
        if (IsNotBlank(t.Cells(1, row)))
            text = t.Cells(1, row) + ") " + t.Cells(2, row);
        if (IsNotBlank(t.Cells(3, row)))
            text += "\n" + t.Cells(5, row) + " / " + t.Cells(3, row);
    }
    InfoRiga->setText(text);
}

// Passing each grid its own data again makes it pick up new sizes and contents after the order
// changed underneath. The day kind is clamped into 1..3 before it becomes a combo index.
void TFormBuonoLav::ShowOrder()
{
    for (StringGrid* grid : {GridMateriali, GridOperai, GridLavoro[0], GridLavoro[1], GridLavoro[2]})
        grid->SetData(&grid->Data());
    MemoLavori->setPlainText(Order.WorksDone.join('\n'));
    MemoAppunti->setPlainText(Order.Notes.join('\n'));
    ComboGiorno->setCurrentIndex(std::clamp(Order.DayKind, 1, 3) - 1);
    for (int i = 0; i < 2; ++i) {
        fieldNames_[i] = Order.FieldNames[i];
        FieldNameLabels[i]->setText(IsBlank(Order.FieldNames[i]) ? QStringLiteral("[ ]") : Order.FieldNames[i]);
        FieldValueEdits[i]->setText(Order.FieldValues[i]);
    }
    ShowDayKindColour();
}

// Splitting an empty memo gives one empty line; it is turned into an empty list so that an empty
// memo serializes the same as no lines.
void TFormBuonoLav::TakeOrder()
{
    Order.WorksDone = MemoLavori->toPlainText().split('\n');
    if (Order.WorksDone == QStringList{QString()})
        Order.WorksDone.clear();
    Order.Notes = MemoAppunti->toPlainText().split('\n');
    if (Order.Notes == QStringList{QString()})
        Order.Notes.clear();
    Order.DayKind = ComboGiorno->currentIndex() + 1;
    for (int i = 0; i < 2; ++i) {
        Order.FieldNames[i] = fieldNames_[i];
        Order.FieldValues[i] = FieldValueEdits[i]->text();
    }
}

// Copies the program-wide parameters and print settings into the widgets. The weekday is bounded
// to 1..7 before it indexes WeekdayNames. The works memo uses the larger of the screen and printer
// font sizes from the print settings. "Incolla" is enabled only while the copy file exists.
void TFormBuonoLav::LoadWorkOrderParameters()
{
    ClipboardPath = ProgramFilePath(QStringLiteral("MemoApp.tmp"));
    EditOrdDalle->setText(HoursText(OrdinaryHoursFrom));
    EditOrdAlle->setText(HoursText(OrdinaryHoursTo));
    EditMaxOre->setText(HoursText(MaxHoursPerDay));
    EditPausaDalle->setText(HoursText(LunchBreakFrom));
    EditPausaAlle->setText(HoursText(LunchBreakTo));
    CheckRicalcolo->setChecked(AutoRecalculateHours);
    LabelGiorno->setText(WeekdayNames[size_t(qBound(1, Weekday(Order.Day, Order.Month, Order.Year), 7))] + "   " +
                         FormatDate(Order.Day, Order.Month, Order.Year));
    ComboPrezzo->setCurrentIndex(std::clamp(PriceColumnIndex, 0, 2));
    LabourTabs->setMinimumHeight(std::max(90, LabourPanelHeight));
    PrintSettingsBox->ShowSettings(WorkOrderPrintSettings, 9);
    QFont font = MemoLavori->font();
    font.setPointSize(
        qMax(PrintSettingsBox->SpinCarattereVideo->value(), PrintSettingsBox->SpinCarattereStampante->value()));
    MemoLavori->setFont(font);
    BtnIncolla->setEnabled(QFile::exists(ClipboardPath));
}

// Writes the widgets back to the program-wide parameters that the hour and price computations
// read. The labour panel height is kept at 90 or more, as LoadWorkOrderParameters expects.
void TFormBuonoLav::ReadWorkOrderParameters()
{
    PriceColumnIndex = ComboPrezzo->currentIndex();
    OrdinaryHoursFrom = ReadHours(EditOrdDalle);
    OrdinaryHoursTo = ReadHours(EditOrdAlle);
    MaxHoursPerDay = ReadHours(EditMaxOre);
    LunchBreakFrom = ReadHours(EditPausaDalle);
    LunchBreakTo = ReadHours(EditPausaAlle);
    LabourPanelHeight = std::max(90, LabourTabs->height());
    AutoRecalculateHours = CheckRicalcolo->isChecked();
}

bool TFormBuonoLav::ReadWorkOrderPrintSettings()
{
    return PrintSettingsBox->ReadSettings(WorkOrderPrintSettings);
}

// `target` is MaterialsTarget or a labour kind, clamped to 0..2. The current row's code is passed
// as the search text, and a heading row is ignored.
void TFormBuonoLav::SearchArticle(int target)
{
    EndTableEdits();
    StringGrid* grid = target == MaterialsTarget ? GridMateriali : GridLavoro[size_t(std::clamp(target, 0, 2))];
    const int row = grid->Row();
    if (row < 1)
        return;
    PickArticleForRow(*Book, Order, target, row, grid->Data().Cells(1, row));
    grid->viewport()->update();
    ShowRowInfo();
}

// A kind's defaults are seeded from this order only when all six of its default codes are blank.
// The article numbers in column 8 of rows 1..6 then become the defaults. For example, with no
// ordinary defaults and numbers in rows 1 and 2, those two become defaults 1 and 2. Defaults
// already set are never overwritten here.
void TFormBuonoLav::StoreWorkOrderSettings()
{
    for (int kind = 0; kind < 3; ++kind) {
        bool allBlank = true;
        for (int r = 1; r <= LabourRowsMinimum; ++r)
            allBlank = allBlank && IsBlank(DefaultLabourCodes[r][kind]);
        if (!allBlank)
            continue;
        for (int r = 1; r <= LabourRowsMinimum; ++r)
            if (IsNotBlank(Order.Labour[kind].Cells(8, r)))
                DefaultLabourCodes[r][kind] = Order.Labour[kind].Cells(8, r);
    }
    ReadWorkOrderParameters();
    ReadWorkOrderPrintSettings();
}

// Indexes outside 0..2 are ignored. "Carica" is enabled when the kind has at least one default
// code, and "Imposta" when its table holds an article number.
void TFormBuonoLav::SelectLabourKind(int kind)
{
    if (kind < 0 || kind > 2)
        return;
    ShownLabourKind = kind;
    LabelPrezzi->setText("   Prezzi Lavoro " + LabourKindName(kind) + "   ");
    LabelPrezzi->setStyleSheet(QStringLiteral("color: %1").arg(LabourKindColours[kind].name()));
    bool hasDefault = false;
    for (int r = 1; r <= LabourRowsMinimum; ++r)
        hasDefault = hasDefault || IsNotBlank(DefaultLabourCodes[r][kind]);
    BtnCaricaDefault->setEnabled(hasDefault);
    BtnImpostaDefault->setEnabled(LabourTableHasNumber(Order, kind));
}

// Holidays are shown in red, Saturdays in blue, and weekdays in the default colour, on the combo,
// its caption and the bottom date label alike.
void TFormBuonoLav::ShowDayKindColour()
{
    const int kind = ComboGiorno->currentIndex() + 1;
    const QString style = kind == HolidayKind    ? QStringLiteral("color: red")
                          : kind == SaturdayKind ? QStringLiteral("color: blue")
                                                 : QString();
    ComboGiorno->setStyleSheet(style);
    GiornoCaption->setStyleSheet(style);
    LabelGiorno->setStyleSheet(style);
}

// Rows below the current one move up by one and the last row is emptied, so the table keeps its
// size. Column 0's labels are never touched. For example, with rows 1..60, deleting row 5 copies
// 6..60 into 5..59 and blanks row 60.
void TFormBuonoLav::DeleteTableRow(StringGrid* grid)
{
    EndTableEdits();
    GridData& t = grid->Data();
    const int row = grid->Row();
    const int last = t.RowCount() - 1;
    if (row < 1 || row > last)
        return;
    for (int r = row; r < last; ++r)
        for (int c = 1; c < t.ColCount(); ++c)
            t.SetCells(c, r, t.Cells(c, r + 1));
    for (int c = 1; c < t.ColCount(); ++c)
        t.SetCells(c, last, QString());
    grid->viewport()->update();
}

// Empties every data cell; headings and row labels stay.
void TFormBuonoLav::ClearTable(StringGrid* grid)
{
    EndTableEdits();
    GridData& t = grid->Data();
    for (int r = 1; r < t.RowCount(); ++r)
        for (int c = 1; c < t.ColCount(); ++c)
            t.SetCells(c, r, QString());
    grid->viewport()->update();
}

namespace {
// Offers each worker row's columns 1 and 2 to the staff list; AddStaffMemberIfMissing decides
// which rows are added.
void AddWorkersToStaff(const WorkOrder& order)
{
    for (int r = 1; r < order.Workers.RowCount(); ++r)
        AddStaffMemberIfMissing(StaffList, order.Workers.Cells(1, r), order.Workers.Cells(2, r));
}
} // namespace

// Picking a name sets only the current row. Cancelling, or a choice with neither article nor name,
// changes nothing. A row with no hours yet gets the maximum hours per day, and the worker is then
// recomputed.
void TFormBuonoLav::PickWorker()
{
    EndTableEdits();
    const int row = GridOperai->Row();
    if (row < 1)
        return;
    // The order's workers join the list to be offered; a picker left without a choice takes them
    // out again, so a name typed into an order that is then dropped is never saved with the list.
    const GridData staffBefore = StaffList;
    AddWorkersToStaff(Order);
    QString article, name;
    if (!PickStaffMember(Book->path, article, name, &staffBefore) || (IsBlank(article) && IsBlank(name)))
        return;
    Order.Workers.SetCells(1, row, article);
    Order.Workers.SetCells(2, row, name);
    if (IsBlank(Order.Workers.Cells(3, row)))
        Order.Workers.SetCells(3, row, FormatHours(MaxHoursPerDay));
    RecalculateOneWorker(Order, row);
    GridOperai->viewport()->update();
}

// Staff row r goes into worker row r, so positions are kept and blank staff rows leave the order's
// row as it was. Staff columns 0 and 1 become worker columns 1 and 2. The hours are always
// overwritten with the maximum per day. Only rows that exist in both tables are copied.
void TFormBuonoLav::CopyWholeStaffList()
{
    EndTableEdits();
    AddWorkersToStaff(Order);
    const int rows = std::min(Order.Workers.RowCount(), StaffList.RowCount());
    for (int r = 1; r < rows; ++r) {
        if (IsBlank(StaffList.Cells(0, r)) && IsBlank(StaffList.Cells(1, r)))
            continue;
        Order.Workers.SetCells(1, r, StaffList.Cells(0, r));
        Order.Workers.SetCells(2, r, StaffList.Cells(1, r));
        Order.Workers.SetCells(3, r, FormatHours(MaxHoursPerDay));
        RecalculateOneWorker(Order, r);
    }
    GridOperai->viewport()->update();
}

// The serialized order goes to the copy file that "Incolla" reads. ShowOrder follows because
// serializing recomputes the order.
void TFormBuonoLav::CopyWorkOrder()
{
    EndTableEdits();
    TakeOrder();
    QString error;
    if (!WriteTextFileLines(ClipboardPath, SerializeWorkOrder(Order), &error))
        ReportError(error);
    BtnIncolla->setEnabled(QFile::exists(ClipboardPath));
    ShowOrder();
}

// A missing or unreadable copy file disables "Incolla" and leaves the order alone. Otherwise
// ParseWorkOrder replaces everything but the date.
void TFormBuonoLav::PasteWorkOrder()
{
    EndTableEdits();
    QStringList lines;
    if (!QFile::exists(ClipboardPath) || !ReadTextFileLines(ClipboardPath, lines)) {
        BtnIncolla->setEnabled(false);
        return;
    }
    ParseWorkOrder(Order, lines);
    ShowOrder();
    SelectLabourKind(ShownLabourKind);
}

// Fields 7 and 8 are copied into the program-wide fields first, since those are what the print
// reads. A preview renders to a bitmap without a canvas. Printing needs the print dialog
// confirmed.
void TFormBuonoLav::PrintWorkOrder(bool preview)
{
    EndTableEdits();
    TakeOrder();
    ReadWorkOrderPrintSettings();
    for (int i = 0; i < 2; ++i) {
        EconomyFieldNames[7 + i] = Order.FieldNames[i];
        EconomyFieldValues[7 + i] = Order.FieldValues[i];
    }
    if (preview) {
        if (PrintWorkOrderPages(Order, WorkOrderPrintSettings, true, nullptr))
            ShowPreviewBitmapPlain();
        return;
    }
    QPrinter& printer = reportdialogs::ReportPrinter();
    if (!reportdialogs::RunPrintDialog(this, printer))
        return;
    PrinterCanvas canvas(printer);
    PrintWorkOrderPages(Order, WorkOrderPrintSettings, false, &canvas);
}

// Searches the active price list. With a single hit, and AlwaysShowSearchedItem off, that hit is
// taken directly; otherwise the user confirms a choice. The article number goes to column 7 of
// materials or column 8 of labour, and the code to column 1. The row is then refilled with force,
// so its old values are replaced.
void PickArticleForRow(LineDocument& book, WorkOrder& order, int target, int row, const QString& searchText)
{
    constexpr int slot = ActivePriceListSlot;
    if (!PickArticlesWithSearch(true, slot, 2, searchText))
        return;
    const int selected = CountSelectedNodes(ArticleIndex[slot].Head);
    if (selected == 0)
        return;
    if (selected == 1 && !AlwaysShowSearchedItem)
        CurrentArticleNode[slot] = FirstSelectedNode(ArticleIndex[slot].Head);
    else
        ConfirmPickedArticle(slot);
    const TArticleIndexNode* node = CurrentArticleNode[slot];
    if (!node)
        return;
    GridData& t = target == MaterialsTarget ? order.Materials : order.Labour[size_t(std::clamp(target, 0, 2))];
    t.SetCells(target == MaterialsTarget ? 7 : 8, row, ArticleNumberText(node->ItemNumber));
    t.SetCells(1, row, node->ItemCode);
    if (target == MaterialsTarget)
        FillMaterialRowFromArticle(book, order, row, true);
    else
        FillLabourRowFromArticle(book, order, target, row, true);
}

// One dialog is kept for the program's life and reused by every EditWorkOrder.
TFormBuonoLav* WorkOrderForm()
{
    return LongLivedWindow<TFormBuonoLav>::Get();
}

// Releases that single dialog.
void FreeWorkOrderForm()
{
    LongLivedWindow<TFormBuonoLav>::Free();
}

// Order matters: the book's rounding codes and the date are set before parsing, and the parameters
// are loaded into the widgets before the order is recomputed. Default labour articles are loaded
// without forcing, so only kinds with no article number receive them. On acceptance the order is
// serialized back into `dayList`, and the settings are stored, which can also seed empty default
// codes.
bool EditWorkOrder(LineDocument& book, int day, int month, int year, QStringList& dayList)
{
    // "Chiudi" keeps nothing typed on "Parametri": the next work order and the list compute with
    // the parameters as they were.
    const WorkOrderParameters before = CurrentWorkOrderParameters();
    TFormBuonoLav* w = WorkOrderForm();
    w->Book = &book;
    w->Order.Codes = RoundingOf(book);
    w->Order.Day = day;
    w->Order.Month = month;
    w->Order.Year = year;
    const QString date = FormatDate(day, month, year);
    w->setWindowTitle("Buono Lavoro del " + date);
    w->GiornoCaption->setText(" Giorno " + date + " " + WeekdayAbbreviation(day, month, year) + " ");
    w->LoadWorkOrderParameters();
    ParseWorkOrder(w->Order, dayList);
    for (int kind = 0; kind < 3; ++kind)
        LoadDefaultLabourArticles(book, w->Order, kind, false);
    w->ShowOrder();
    w->PageControl->setCurrentIndex(1);
    w->LabourTabs->setCurrentIndex(0);
    w->SelectLabourKind(OrdinaryLabour);
    w->GridOperai->setFocus();
    w->TakeOrder();
    // The snapshot is taken after TakeOrder and after the defaults are loaded, so reject sees no
    // change until the user edits something.
    w->ShownOrder = SerializeWorkOrder(w->Order);
    const FormGeometry loaded = PlaceWindow(w, w->objectName());
    const bool accepted = DialogHook::ExecModal(w) == QDialog::Accepted;
    SaveWindowPosition(w, w->objectName(), loaded);
    if (!accepted) {
        UseWorkOrderParameters(before);
        return false;
    }
    w->TakeOrder();
    dayList = SerializeWorkOrder(w->Order);
    w->StoreWorkOrderSettings();
    return true;
}
