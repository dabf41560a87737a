/*
 * Shows one month's cost sheet for a site as an editable grid of postings, with a totals page and
 * a preferences page below it. ShowMonthlySheet builds the window, InitSheet loads the month's
 * file into the grid, and grid hooks turn each finished edit into normalized cells and refreshed
 * totals. The window tracks shared state in SheetModified, Unreadable and cellTaken_. Saving
 * writes the sheet and the site's balances together, and every way of closing goes through
 * CloseCheck or a save. Preference boxes are loaded from globals when a sheet opens and copied
 * back by StorePreferences only after the dialog ends.
 */
#include "sitecosts/costsheetwindow.h"

#include "core/calculator.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "core/windowpositions.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "reports/gridreport.h"
#include "reports/textpreview.h"
#include "reports/textreportdocument.h"
#include "sitecosts/sitechoosers.h"
#include "sitecosts/sitedata.h"
#include "sitecosts/sitewidgets.h"
#include "sitecosts/standardpostings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Prefix of every save failure message in SaveMonthlySheet and nowhere else in this file.
const QString SaveSheetError = QStringLiteral("Nel salvataggio scheda");
// Kept across "Apri" and for the run, as the window's own box was.
bool& PrintTotals()
{
    // Returns a reference so callers assign through it: the constructor resets it, and OpenOther,
    // StorePreferences and Print copy the box state into it.
    return SiteCosts.SheetPrintTotals;
}

// Marks the day, code and note columns as text; shared by the graphic and the text print so both
// passes treat the same columns alike.
GridTextColumns SheetTextColumns()
{
    GridTextColumns columns;
    columns.set(ColDay);
    columns.set(ColCode);
    columns.set(ColNote);
    return columns;
}

// The Qt parent owns the box, so it is deleted with the page and never freed here.
QCheckBox* MakeSheetCheck(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

// site, month and year are held by reference, so a sheet picked with "Apri" also changes the
// caller's month and year.
TFormpScheda::TFormpScheda(SiteDocument& site, int& month, int& year, const SiteNumberCodes& codes, QWidget* parent)
    : QDialog(parent), site_(site), month_(month), year_(year), codes_(codes)
{
    setObjectName(QStringLiteral("TFormpScheda"));
    auto* layout = new QVBoxLayout(this);

    auto* toolbar = new QHBoxLayout;
    BtnApri = MakeNamedButton(this, "BtnApri", QStringLiteral("   Apri   "), QStringLiteral("Consente di aprire una scheda qualsiasi"));
    BtnStampa = MakeNamedButton(this, "BtnStampa", QStringLiteral("Stampa"),
                                QStringLiteral("Stampa il contenuto della scheda visualizzata"));
    BtnSalva = MakeNamedButton(this, "BtnSalva", QStringLiteral("  Salva  "), QStringLiteral("Salva i dati e continua"));
    BtnTabella = MakeNamedButton(this, "BtnTabella", QStringLiteral("Tabella"),
                                 QStringLiteral("Richiama la tabella delle Registrazioni Standard"));
    BtnCancella = MakeNamedButton(this, "BtnCancella", QStringLiteral("Cancella"), QStringLiteral("Cancella la riga attiva"));
    BtnCalcolatrice = MakeNamedButton(this, "BtnCalcolatrice", QStringLiteral("Calcolatrice"),
                                      QStringLiteral("Richiama una calcolatrice"));
    BtnRiporta = MakeNamedButton(this, "BtnRiporta", QStringLiteral(" Riporta "),
                                 QStringLiteral("Riporta la descrizione del codice nelle annotazioni"));
    BtnCopiaRiga = MakeNamedButton(this, "BtnCopiaRiga", QStringLiteral("Copia riga"),
                                   QStringLiteral("Duplica la riga attuale nella successiva"));
    BtnCopia = MakeNamedButton(this, "BtnCopia", QStringLiteral("  Copia  "),
                               QStringLiteral("Copia negli appunti tutte le registrazioni della scheda"));
    BtnRiga = MakeNamedButton(this, "BtnRiga", QStringLiteral("   Riga   "), QStringLiteral("Copia negli appunti la sola riga attiva"));
    BtnIncolla = MakeNamedButton(this, "BtnIncolla", QStringLiteral(" Incolla "),
                                 QStringLiteral("Incolla dagli appunti le registrazioni precedentemente salvate"));
    BtnOk = MakeNamedButton(this, "BtnOk", QStringLiteral("    Ok    "), QStringLiteral("Esce e salva"));
    // Buttons appear left to right in the order of this list.
    for (QPushButton* b : {BtnApri, BtnStampa, BtnSalva, BtnTabella, BtnCancella, BtnCalcolatrice, BtnRiporta,
                           BtnCopiaRiga, BtnCopia, BtnRiga, BtnIncolla, BtnOk})
        toolbar->addWidget(b);
    toolbar->addStretch();
    layout->addLayout(toolbar);

    LabelCantiere = new QLabel(this);
    LabelCantiere->setObjectName(QStringLiteral("LabelCantiere"));
    layout->addWidget(LabelCantiere);

    // The view draws and edits grid_, the window's own cell store; every method reads and writes
    // cells through grid_, not the view.
    StringGrid1 = new StringGrid(&grid_, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->SetFixedCols(0);
    // Row 0 holds the column titles, so postings start at row 1; loading, saving and
    // TakeStandardPosting all rely on this.
    StringGrid1->SetFixedRows(1);
    StringGrid1->SetTabMovesBetweenCells(true);
    StringGrid1->SetFixedColour(GridFixedCellColour());
    layout->addWidget(StringGrid1, 1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* totalsPage = new QWidget;
    auto* totals = new QGridLayout(totalsPage);
    const QStringList columnCaptions{QStringLiteral("del mese"), QStringLiteral("mesi precedenti"), QStringLiteral("totale")};
    const QStringList rowCaptions{QStringLiteral("Entrate"), QStringLiteral("Uscite"), QStringLiteral("Saldo")};
    const QStringList rowNames{QStringLiteral("Entrate"), QStringLiteral("Uscite"), QStringLiteral("Saldo")};
    const QStringList columnNames{QStringLiteral("Mese"), QStringLiteral("Prec"), QStringLiteral("Tot")};
    // Builds a 3x3 block of read-only boxes: TotalBoxes[r][c] has r as income, expense, balance
    // and c as month, previous months, total. ShowTotals and both print passes index it the same
    // way.
    for (int c = 0; c < 3; ++c)
        totals->addWidget(new QLabel(columnCaptions[c], totalsPage), 0, c + 1);
    for (int r = 0; r < 3; ++r) {
        totals->addWidget(new QLabel(rowCaptions[r], totalsPage), r + 1, 0);
        for (int c = 0; c < 3; ++c) {
            auto* box = new QLineEdit(totalsPage);
            box->setObjectName(QStringLiteral("Edit") + rowNames[r] + columnNames[c]);
            box->setReadOnly(true);
            box->setAlignment(Qt::AlignRight);
            TotalBoxes[r][c] = box;
            totals->addWidget(box, r + 1, c + 1);
        }
    }
    ComboUscite = new QComboBox(totalsPage);
    ComboUscite->setObjectName(QStringLiteral("ComboUscite"));
    ComboUscite->setToolTip(QStringLiteral("Codici uscite"));
    ComboEntrate = new QComboBox(totalsPage);
    ComboEntrate->setObjectName(QStringLiteral("ComboEntrate"));
    ComboEntrate->setToolTip(QStringLiteral("Codici entrate"));
    // Both combos show up to 24 entries before scrolling.
    for (QComboBox* combo : {ComboUscite, ComboEntrate})
        combo->setMaxVisibleItems(24);
    ComboUscite->setStyleSheet(QStringLiteral("QComboBox { background: rgb(255, 225, 225); }"));
    ComboEntrate->setStyleSheet(QStringLiteral("QComboBox { background: rgb(220, 253, 214); }"));
    totals->addWidget(new QLabel(QStringLiteral("Codici uscite"), totalsPage), 0, 4);
    totals->addWidget(ComboUscite, 1, 4);
    totals->addWidget(new QLabel(QStringLiteral("Codici entrate"), totalsPage), 2, 4);
    totals->addWidget(ComboEntrate, 3, 4);
    // While checked, each cell press adds that row's income minus its expense into EditSomma (see
    // AddRowToSum).
    CheckSomma = MakeSheetCheck(totalsPage, "CheckSomma", QStringLiteral("Somma importi riga attiva"));
    EditSomma = new QLineEdit(totalsPage);
    EditSomma->setObjectName(QStringLiteral("EditSomma"));
    BtnPulisci = MakeNamedButton(totalsPage, "BtnPulisci", QStringLiteral("C"), QStringLiteral("Ripulisce casella somma"));
    totals->addWidget(CheckSomma, 0, 5);
    totals->addWidget(EditSomma, 1, 5);
    totals->addWidget(BtnPulisci, 1, 6);
    BtnOK2 = MakeNamedButton(totalsPage, "BtnOK2", QStringLiteral("OK"));
    BtnAnnulla = MakeNamedButton(totalsPage, "BtnAnnulla", QStringLiteral("Annulla"));
    BtnHelp = MakeNamedButton(totalsPage, "BtnHelp", QStringLiteral("Help"));
    totals->addWidget(BtnOK2, 2, 5);
    totals->addWidget(BtnAnnulla, 3, 5);
    totals->addWidget(BtnHelp, 3, 6);
    PageControl1->addTab(totalsPage, QStringLiteral("  Totali    "));

    auto* prefsPage = new QWidget;
    auto* prefs = new QVBoxLayout(prefsPage);
    CheckDescrNote = MakeSheetCheck(prefsPage, "CheckDescrNote", QStringLiteral("Riporta nelle annotazioni le descr. dei codici"));
    CheckBlocca = MakeSheetCheck(prefsPage, "CheckBlocca", QStringLiteral("Blocca modifica accidentale della scheda Costi"));
    CheckOrdDescr = MakeSheetCheck(prefsPage, "CheckOrdDescr", QStringLiteral("Codici Costo ordinati per descrizione"));
    CheckEvidenzia = MakeSheetCheck(prefsPage, "CheckEvidenzia", QStringLiteral("Evidenziare le righe entrate / uscite"));
    SpinFont = new QSpinBox(prefsPage);
    SpinFont->setObjectName(QStringLiteral("SpinFont"));
    SpinFont->setRange(4, 30);
    CheckStampaTotali = MakeSheetCheck(prefsPage, "CheckStampaTotali", QStringLiteral("Stampa i totali nella stampa della  scheda Costi"));
    CheckGrafica = MakeSheetCheck(prefsPage, "CheckGrafica", QStringLiteral("Utilizza Codici Costi di defaut"));
    for (QWidget* w : std::initializer_list<QWidget*>{CheckDescrNote, CheckBlocca, CheckOrdDescr, CheckEvidenzia})
        prefs->addWidget(w);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(new QLabel(QStringLiteral("Dimensione caratteri di stampa"), prefsPage));
    fontRow->addWidget(SpinFont);
    fontRow->addStretch();
    prefs->addLayout(fontRow);
    prefs->addWidget(CheckStampaTotali);
    prefs->addWidget(CheckGrafica);
    PageControl1->addTab(prefsPage, QStringLiteral("Preferenze"));
    layout->addWidget(PageControl1);

    connect(BtnApri, &QPushButton::clicked, this, [this] { OpenOther(); });
    connect(BtnStampa, &QPushButton::clicked, this, [this] { Print(); });
    // Saves the month to its file without closing, then gives focus back to the grid.
    connect(BtnSalva, &QPushButton::clicked, this, [this] {
        SaveMonthlySheet(false, false);
        StringGrid1->setFocus();
    });
    connect(BtnTabella, &QPushButton::clicked, this, [this] { TakeStandardPosting(); });
    connect(BtnCancella, &QPushButton::clicked, this, [this] { ClearCurrentRow(); });
    connect(BtnCalcolatrice, &QPushButton::clicked, this, [this] { UseCalculator(); });
    connect(BtnRiporta, &QPushButton::clicked, this, [this] { BringDescription(); });
    connect(BtnCopiaRiga, &QPushButton::clicked, this, [this] { CopyRow(); });
    // Writes every row to the clipboard file; "Riga" below writes only the current row.
    connect(BtnCopia, &QPushButton::clicked, this, [this] { SaveMonthlySheet(true, false); });
    connect(BtnRiga, &QPushButton::clicked, this, [this] { SaveMonthlySheet(true, true); });
    // Ends any edit first so a half-typed cell is taken. The clipboard rows are then appended
    // after the last used row, and the sheet is marked changed but not saved.
    connect(BtnIncolla, &QPushButton::clicked, this, [this] {
        StringGrid1->EndEdit();
        LoadSheetIntoGrid(true);
        SheetModified = true;
    });
    connect(BtnOk, &QPushButton::clicked, this, [this] { SaveAndClose(); });
    // Both OK buttons save and close; a failed save keeps the window open.
    connect(BtnOK2, &QPushButton::clicked, this, [this] { SaveAndClose(); });
    // Goes through the overridden reject, so a changed sheet asks before closing.
    connect(BtnAnnulla, &QPushButton::clicked, this, [this] { reject(); });
    connect(BtnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("costi/scheda.html")); });
    connect(BtnPulisci, &QPushButton::clicked, this, [this] { EditSomma->clear(); });
    // activated fires only on a user's choice, so setting the index in code never writes a code
    // into the grid.
    connect(ComboUscite, &QComboBox::activated, this, [this] { ChooseDescription(ComboUscite); });
    connect(ComboEntrate, &QComboBox::activated, this, [this] { ChooseDescription(ComboEntrate); });
    // Locking or unlocking takes effect as soon as the box changes.
    connect(CheckBlocca, &QCheckBox::toggled, this, [this] { ApplySheetLock(); });
    connect(CheckEvidenzia, &QCheckBox::toggled, this, [this](bool on) {
        HighlightCostRows = on;
        StringGrid1->viewport()->update();
    });
    // A press refreshes combos and totals for the pressed row; the running sum grows on every
    // press, even a repeat on the same row.
    connect(StringGrid1, &StringGrid::cellPressed, this, [this] {
        Refresh();
        if (CheckSomma->isChecked())
            AddRowToSum();
        StringGrid1->viewport()->update();
    });
    // Moving along one row refills nothing; only a change of row does.
    connect(StringGrid1, &StringGrid::currentCellChanged, this, [this](int, int row, int, int previousRow) {
        if (row != previousRow)
            Refresh();
    });
    // Text typed without Enter counts as a change too: closing asks before it is dropped.
    connect(StringGrid1, &StringGrid::cellEdited, this, [this] { SheetModified = true; });
    // However an edit ends, the cell is what Enter makes of it and the month's box follows.
    StringGrid1->SetEditEndHook([this](int col, int row) {
        // Totals are recounted through the current row, as Refresh does.
        TakeTypedCell(col, row);
        ComputeSheetTotals(StringGrid1->Row());
    });
    // The hook returns true when it has handled the key. A locked grid handles none here. Enter,
    // Return and Tab take the cell and move on, and any other key is refused in a computed amount
    // column.
    StringGrid1->SetKeyHook([this](int key, Qt::KeyboardModifiers) {
        if (!StringGrid1->Editable())
            return false;
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
            EnterCell();
            return true;
        }
        return RefuseTypedAmount(*StringGrid1);
    });
    // Covers text that reaches a computed column by some path other than the key hook.
    RefuseOtherAmountInput(*StringGrid1);
    // Fixed and focused cells keep the grid's default look. Expense text is red, income green, and
    // the other columns take the colour of the row's cost code. The day column background is
    // darkened by 24 and quantity and price by 12.
    StringGrid1->SetDrawHook([this](CellDraw& cell) {
        if (cell.fixed || cell.focused)
            return;
        const int current = StringGrid1->Row();
        if (cell.col == ColExpense)
            cell.textColour = QColor(255, 0, 0);
        else if (cell.col == ColIncome)
            cell.textColour = QColor(0, 128, 0);
        else
            cell.textColour = CostCodeRowColor(grid_.Cells(ColCode, cell.row));
        const int darken = cell.col == ColDay ? 24 : (cell.col == ColQuantity || cell.col == ColPrice) ? 12 : 0;
        cell.background = PostingRowBackground(cell.row, current, darken);
        const bool right = cell.col == ColUnit || cell.col == ColQuantity;
        cell.alignment = right ? Qt::AlignRight : Qt::AlignLeft;
        cell.rightMargin = 3;
        cell.leftMargin = 2;
        cell.leftShift = GridCellTextShift;
        cell.topMargin = 3;
    });
    // Eight shares, one per grid column in order.
    KeepColumnShares(StringGrid1, {0.03, 0.07, 0, 0.05, 0.07, 0.08, 0.10, 0.10});
    // Resetting on each construction makes the totals-print box start unchecked every time the
    // window opens; InitSheet reads it back from here.
    PrintTotals() = false;
    InstallInterfaceColours(this);
    resize(1000, 640);
}

// Deleted in the body so the view, which points at grid_ and whose hooks capture this, goes before
// grid_ is destroyed. Otherwise the base class would delete it later, after the members are gone.
TFormpScheda::~TFormpScheda()
{
    delete StringGrid1;
}

// opening is true only from ShowMonthlySheet. The boxes are reset from the stored globals each
// time, so changes made in them during this window are lost on "Apri", except the totals-print
// box, which OpenOther keeps.
void TFormpScheda::InitSheet(bool opening)
{
    const QString site = SiteDisplayName(site_.Path);
    LabelCantiere->setText(site);
    PageControl1->setCurrentIndex(0);
    SetSheetTitles(grid_);
    CheckDescrNote->setChecked(CodeDescriptionToNote);
    CheckBlocca->setChecked(LockCostSheet);
    CheckOrdDescr->setChecked(CostCodesByDescription);
    CheckEvidenzia->setChecked(HighlightCostRows);
    SpinFont->setValue(TextReportSettings.FontSize);
    CheckStampaTotali->setChecked(PrintTotals());
    CheckGrafica->setChecked(CostCodesByDescription);
    setWindowTitle(QStringLiteral("Scheda di ") + MonthName(month_) + QLatin1Char(' ') +
                   TwoDigitText(year_) + QStringLiteral("  -  ") + site);
    // Loads before filling the combos, so the combos list the codes of the site as loaded for this
    // sheet.
    LoadSheetIntoGrid(false);
    FillCodeCombos();
    // Cleared after the load because FillRowFromCode may have written into the grid; a freshly
    // opened sheet counts as unchanged.
    SheetModified = false;
    // An unchanged lock box emits no toggled signal, so the lock is applied here explicitly when
    // the window first opens.
    if (opening)
        ApplySheetLock();
    StringGrid1->setFocus();
}

// The month's own file and the clipboard file take different paths. For the month, it records
// readability, loads the year's balances, caches the previous months' sums and sorts postings by
// day before placing them from row 1. For the clipboard, it appends after the used rows.
void TFormpScheda::LoadSheetIntoGrid(bool fromClipboard)
{
    WaitCursor wait;
    SiteFileRead read;
    const QString path = fromClipboard ? SheetClipboardPath() : MonthlySheetFileName(site_.Path, month_, year_);
    // n is the number of postings read into site_.PostingList.
    const int n = LoadMonthlySheet(site_, path, true, &read);
    int firstRow = 1;
    if (!fromClipboard) {
        Unreadable = read.Unreadable();
        LoadSiteBalances(site_, year_, true);
        // Sums the stored months before this one; for January the count passed is 0.
        PreviousMonthsIncome = SumMonths(site_.MonthlyIncome, month_ - 1);
        PreviousMonthsExpense = SumMonths(site_.MonthlyExpense, month_ - 1);
        SortPostingsByDay(site_.PostingList);
        // Grows the grid when the month has many postings: with n = 80 it gets 230 rows, leaving
        // room to add more.
        if (n > 60)
            grid_.SetRowCount(n + 150);
    } else {
        // After the last row holding anything, so a row with only a note is not overwritten.
        int last = grid_.RowCount() - 1;
        // Walks up past fully blank rows: if rows up to 12 hold text and the rest are blank, last
        // ends at 12 and firstRow becomes 13 unless SheetLastUsedRow is further down.
        while (last > 0 && IsBlank(grid_.Rows(last).join(QString())))
            --last;
        firstRow = qMax(last, SheetLastUsedRow(grid_)) + 1;
    }
    const int placed = PlacePostings(grid_, firstRow, site_.PostingList, !fromClipboard, codes_);
    if (!fromClipboard && n > 0)
        StringGrid1->SetRow(qMin(n + 1, grid_.RowCount() - 1));
    // Once placed, the grid holds the only copy of the postings; the list is emptied so the next
    // load starts clean.
    site_.PostingList.clear();
    // Totals run through the last row just filled: row n for the month, or the last pasted row.
    ComputeSheetTotals(fromClipboard ? firstRow + placed - 1 : n);
    FillRowFromCode();
    // Unreadable is updated only by a month load. While set, the title says so and
    // SaveMonthlySheet refuses to rewrite the file.
    if (Unreadable)
        setWindowTitle(windowTitle() + QStringLiteral("  -  ILLEGGIBILE"));
}

// Fills the nine boxes from Totals, all in the amount format; the total and balance cells come
// from Totals' own sums.
void TFormpScheda::ShowTotals()
{
    const double values[3][3] = {
        {Totals.MonthIncome, Totals.PreviousIncome, Totals.TotalIncome()},
        {Totals.MonthExpense, Totals.PreviousExpense, Totals.TotalExpense()},
        {Totals.MonthBalance(), Totals.PreviousBalance(), Totals.TotalBalance()},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            TotalBoxes[r][c]->setText(FormatNumber(codes_.Amount, true, values[r][c]));
}

// Month sums come from the grid rows through lastRow. Previous-month sums come from the values
// cached at load, so they do not change while the sheet is edited. Any badly written number found
// is reported.
void TFormpScheda::ComputeSheetTotals(int lastRow)
{
    const SheetSums sums = SumSheetRows(grid_, lastRow, codes_.Amount);
    Totals.MonthIncome = sums.Income;
    Totals.MonthExpense = sums.Expense;
    Totals.PreviousIncome = PreviousMonthsIncome;
    Totals.PreviousExpense = PreviousMonthsExpense;
    ShowTotals();
    ShowNumericDataError(sums.BadNumber, QString());
}

// Looks up the current row's code in the site's code list and fills the row's defaults from it.
// The note is filled only when the preference is on and the note is empty. The combo of the code's
// kind is then pointed at its description and the other combo is cleared, so only one ever shows a
// choice.
void TFormpScheda::FillRowFromCode()
{
    const int row = StringGrid1->Row();
    const QString code = grid_.Cells(ColCode, row);
    QString description;
    // An unknown code fills no defaults.
    if (const CODM* node = FindCostCode(site_, code)) {
        FillCodeDefaults(grid_, row, node->Rec, codes_);
        description = node->Rec.DESCR;
    }
    if (CheckDescrNote->isChecked() && IsBlank(grid_.Cells(ColNote, row)))
        grid_.SetCells(ColNote, row, description);
    QComboBox* shown = IsIncomeCode(code) ? ComboEntrate : ComboUscite;
    QComboBox* emptied = shown == ComboEntrate ? ComboUscite : ComboEntrate;
    shown->setCurrentIndex(shown->findText(description));
    emptied->setCurrentIndex(-1);
}

// Lists descriptions, not codes, sorted alphabetically and split into income and expense by code;
// ChooseDescription maps a choice back to its code by description.
void TFormpScheda::FillCodeCombos()
{
    ComboUscite->clear();
    ComboEntrate->clear();
    QStringList income, expense;
    for (const CODM& node : site_.CostCodeList)
        (IsIncomeCode(node.Rec.COD) ? income : expense) << node.Rec.DESCR;
    income.sort();
    expense.sort();
    ComboEntrate->addItems(income);
    ComboUscite->addItems(expense);
    ComboEntrate->setCurrentIndex(-1);
    ComboUscite->setCurrentIndex(-1);
}

// Ends any edit first, so the cell being typed is taken before the grid turns read-only. A locked
// grid selects whole rows and disables the combos, the row-changing buttons and both OK buttons.
void TFormpScheda::ApplySheetLock()
{
    const bool locked = CheckBlocca->isChecked();
    StringGrid1->EndEdit();
    StringGrid1->SetEditable(!locked);
    StringGrid1->SetRowSelect(locked);
    for (QWidget* w : std::initializer_list<QWidget*>{ComboUscite, ComboEntrate, BtnCancella, BtnRiporta, BtnCopiaRiga,
                                                       BtnOk, BtnOK2})
        w->setEnabled(!locked);
}

// Syncs the combos and note with the current row's code, then counts totals through that row.
void TFormpScheda::Refresh()
{
    FillRowFromCode();
    ComputeSheetTotals(StringGrid1->Row());
}

// Adds the current row into the running sum. With 10 in the box, income 5 and expense 2, the box
// becomes 13. Parsing and output both use the price format.
void TFormpScheda::AddRowToSum()
{
    const int row = StringGrid1->Row();
    const double sum = ParseRealOrWarn(EditSomma->text(), codes_.Price) +
                       ParseRealOrWarn(grid_.Cells(ColIncome, row), codes_.Price) -
                       ParseRealOrWarn(grid_.Cells(ColExpense, row), codes_.Price);
    EditSomma->setText(FormatNumber(codes_.Price, true, sum));
}

// Runs once per finished edit, from the edit-end hook, EnterCell or the calculator.
void TFormpScheda::TakeTypedCell(int col, int row)
{
    ApplyPlusRule(grid_, col, row, 2);
    if (col == ColDay) {
        bool bad = false;
        // Checks the day against the month's last day, such as 29 for February 2024; a bad day is
        // reported and the typed text is left in the cell.
        const QString text = NormalizeDayText(grid_.Cells(ColDay, row), bad, SheetMonthLastDay(month_, year_));
        if (bad)
            ReportError(QStringLiteral("Giorno errato"));
        else
            grid_.SetCells(ColDay, row, text);
    } else if (col == ColCode) {
        // From row 2 on, a blank code repeats the code of the row above before it is normalized.
        if (row >= 2 && IsBlank(grid_.Cells(ColCode, row)))
            grid_.SetCells(ColCode, row, grid_.Cells(ColCode, row - 1));
        grid_.SetCells(ColCode, row, NormalizeCostCode(grid_.Cells(ColCode, row), true));
    }
    TakeTypedPostingNumber(grid_, col, row, codes_);
    SheetModified = true;
    // Tells TakeCellOnEnter that the edit-end hook has already taken this cell.
    cellTaken_ = true;
}

// EndEdit runs the edit-end hook when an editor was open, and the hook sets taken. If no editor
// was open, take runs here instead, so the cell is taken exactly once either way.
void TakeCellOnEnter(StringGrid& grid, bool& taken, const std::function<void()>& take)
{
    taken = false;
    grid.EndEdit();
    if (!taken)
        take();
}

// Column and row are read before the edit ends, so the cell taken is the one the key was pressed
// in.
void TFormpScheda::EnterCell()
{
    const int col = StringGrid1->Col();
    const int row = StringGrid1->Row();
    TakeCellOnEnter(*StringGrid1, cellTaken_, [&] { TakeTypedCell(col, row); });
    // From the price column onward, Enter moves to the day of the next row, staying on the last
    // row if already there. Other columns move one cell right.
    if (col >= ColPrice) {
        StringGrid1->SetCurrentCell(ColDay, qMin(row + 1, grid_.RowCount() - 1));
        Refresh();
    } else {
        StringGrid1->SetCol(col + 1);
        ComputeSheetTotals(StringGrid1->Row());
    }
}

void TFormpScheda::CopyRow()
{
    StringGrid1->EndEdit();
    // The sheet counts as changed only when a row was actually copied down.
    if (CopySheetRowDown(grid_, StringGrid1->Row()))
        SheetModified = true;
}

void TFormpScheda::ClearCurrentRow()
{
    StringGrid1->EndEdit();
    grid_.ClearRow(StringGrid1->Row());
    SheetModified = true;
    Refresh();
}

// Appends the shown code description to the note after three spaces, without bracketed parts. Only
// one combo holds a choice after FillRowFromCode, so joining both texts yields that one
// description.
void TFormpScheda::BringDescription()
{
    StringGrid1->EndEdit();
    const int row = StringGrid1->Row();
    grid_.SetCells(ColNote, row,
                   TrimBlanks(grid_.Cells(ColNote, row)) + QStringLiteral("   ") +
                       StripBracketedText(ComboUscite->currentText() + ComboEntrate->currentText()));
    SheetModified = true;
}

void TFormpScheda::ChooseDescription(QComboBox* combo)
{
    StringGrid1->EndEdit();
    const QString code = CostCodeOfDescription(site_, combo->currentText());
    // A description that maps to no code changes nothing.
    if (IsBlank(code))
        return;
    const int row = StringGrid1->Row();
    grid_.SetCells(ColCode, row, code);
    FillRowFromCode();
    // Sets the row's code, its defaults and its amount from one combo choice.
    ComputePostingAmount(grid_, row, 0, 0, codes_);
    SheetModified = true;
    StringGrid1->setFocus();
}

void TFormpScheda::TakeStandardPosting()
{
    // The row is read before the edit ends; row 0 is the title row and gets no standard posting.
    const int row = StringGrid1->Row();
    StringGrid1->EndEdit();
    if (row < 1)
        return;
    const QString line = StandardPostingLine(grid_, row);
    QString result;
    // Left without a choice, the table leaves the sheet as it was: no row filled, moved or marked.
    if (!ShowStandardPostings(site_, codes_, QStringLiteral("Tabella relativa al cantiere: ") + SiteName(site_.Path),
                              site_.Path, line, result))
        return;
    // An unchanged line skips rewriting, so the row's day and amounts are not reformatted.
    if (result != line) {
        PutStandardPostingLine(grid_, row, result);
        bool bad = false;
        const QString day = NormalizeDayText(grid_.Cells(ColDay, row), bad, SheetMonthLastDay(month_, year_));
        if (bad)
            ReportError(QStringLiteral("Giorno errato"));
        else
            grid_.SetCells(ColDay, row, day);
        for (int col : {ColExpense, ColIncome}) {
            QString text;
            ReformatNumberTextOrWarn(grid_.Cells(col, row), codes_.Amount, text);
            grid_.SetCells(col, row, text);
        }
    }
    // Picks the next cell. With any quantity, price or amount present, the amount is computed and
    // the cursor goes down a row. Otherwise an empty note is filled first, then unit for an income
    // code or quantity for any other code.
    bool numbers = false;
    for (int col : {ColQuantity, ColPrice, ColExpense, ColIncome})
        numbers = numbers || IsNotBlank(grid_.Cells(col, row));
    if (numbers) {
        ComputePostingAmount(grid_, row, 0, 0, codes_);
        if (row + 1 < grid_.RowCount())
            StringGrid1->SetRow(row + 1);
    } else if (IsBlank(grid_.Cells(ColNote, row))) {
        StringGrid1->SetCol(ColNote);
    } else {
        StringGrid1->SetCol(IsIncomeCode(grid_.Cells(ColCode, row)) ? ColUnit : ColQuantity);
    }
    Refresh();
    SheetModified = true;
}

// Closes the editor and explains why the cell cannot be typed in.
void TellAmountIsComputed(StringGrid& grid)
{
    grid.SetEditorMode(false);
    ShowNotice(ComputedAmountNotice());
}

// Used by the key hook: returning true swallows a key that would write into a computed amount
// column.
bool RefuseTypedAmount(StringGrid& grid)
{
    if (!IsComputedAmountColumn(grid.Col()) || !grid.KeyWritesCell())
        return false;
    TellAmountIsComputed(grid);
    return true;
}

void RefuseOtherAmountInput(StringGrid& grid)
{
    // The reference stays valid as long as the grid, since the hook is stored in the grid itself.
    // Returning true lets the text in.
    grid.SetTextInputHook([&grid](int col, int) {
        if (!IsComputedAmountColumn(col))
            return true;
        TellAmountIsComputed(grid);
        return false;
    });
}

// Computed columns are refused as for typing. The calculator starts from the cell's text, and an
// unchanged result does nothing.
void TFormpScheda::UseCalculator()
{
    const int col = StringGrid1->Col();
    const int row = StringGrid1->Row();
    if (IsComputedAmountColumn(col)) {
        TellAmountIsComputed(*StringGrid1);
        return;
    }
    StringGrid1->EndEdit();
    const QString text = grid_.Cells(col, row);
    QString result;
    ShowCalculator(text, 1, result);
    if (result == text)
        return;
    // Quantity and price are replaced by the result; in other columns it is appended after a
    // space, so a note "cemento" and result 12 give "cemento 12".
    if (col == ColQuantity || col == ColPrice)
        grid_.SetCells(col, row, result);
    else
        grid_.SetCells(col, row, text + QLatin1Char(' ') + result);
    // The result is taken as a typed one: the row's amount and the month's box follow it.
    TakeTypedCell(col, row);
    ComputeSheetTotals(StringGrid1->Row());
}

// Returns whether the write succeeded, which CloseCheck and SaveAndClose rely on. The clipboard
// takes the current row or all rows; the month file always takes every row from 1 to the end.
bool TFormpScheda::SaveMonthlySheet(bool toClipboard, bool currentRowOnly)
{
    StringGrid1->EndEdit();
    const QString path = toClipboard ? SheetClipboardPath() : MonthlySheetFileName(site_.Path, month_, year_);
    // A month not fully read is never rewritten, so rows that were not loaded are not lost.
    if (!toClipboard && Unreadable) {
        ReportError(SaveSheetError + QStringLiteral(": la scheda ") + path +
                    QStringLiteral(" non è stata letta per intero e non viene riscritta"));
        return false;
    }
    SheetRowsRead read;
    {
        WaitCursor wait;
        const int row = StringGrid1->Row();
        const int month = toClipboard ? 0 : month_;
        read = toClipboard && currentRowOnly ? ReadSheetRows(grid_, row, row, codes_, month, year_)
                                             : ReadSheetRows(grid_, 1, grid_.RowCount() - 1, codes_, month, year_);
    }
    // Bad days stop only a month save; clipboard rows are read with month 0 and written as they
    // are.
    if (!toClipboard && read.BadDayRow > 0) {
        // An impossible day would be counted in the wrong place by every reader of the month.
        ReportError(QStringLiteral("data errata alla riga ") + QString::number(read.BadDayRow) +
                    QStringLiteral(": la scheda non è stata salvata"));
        StringGrid1->SetRow(read.BadDayRow);
        StringGrid1->SetCol(ColDay);
        return false;
    }
    // Number errors are reported but do not stop the save.
    ShowNumericDataError(read.NumberError, QString());
    QString error;
    // A clipboard write leaves SheetModified as it was, since the month itself is still unsaved.
    if (toClipboard) {
        if (!WriteMonthlySheet(path, read.Rows, &error, false)) {
            ReportError(SaveSheetError + (error.isEmpty() ? QString() : QStringLiteral(": ") + error));
            return false;
        }
        return true;
    }
    // The month's sheet and the balances it changes are one change, so no stored month ever
    // disagrees with its sheet.
    SiteBalances balances = BalancesOf(site_);
    // The balances copy takes this month's new income and expense before both are saved in one
    // call.
    balances.SetMonth(month_, read.Income, read.Expense);
    SheetChange sheet;
    sheet.Month = month_;
    sheet.Rows = read.Rows;
    if (!SaveSiteChange(site_.Path, year_, balances, &sheet, &error)) {
        ReportError(SaveSheetError + (error.isEmpty() ? QString() : QStringLiteral(": ") + error));
        return false;
    }
    // The in-memory month is updated only after the write succeeded, so a failed save leaves the
    // site as it was.
    site_.MonthlyIncome[month_] = read.Income;
    site_.MonthlyExpense[month_] = read.Expense;
    site_.BalancesUnread = balances.Unread;
    SheetModified = false;
    return true;
}

// Returns true when the window may close or switch month. Yes saves, and closes only if the save
// worked; No drops the changes; any other answer keeps the window.
bool TFormpScheda::CloseCheck()
{
    StringGrid1->EndEdit();
    // A changed sheet always asks, locked or not: nothing typed or pasted is dropped unasked.
    if (!SheetModified)
        return true;
    switch (AskQuestion(QString(), QStringLiteral("Salvare le modifiche"), false, true)) {
    case AnswerYes:
        return SaveMonthlySheet(false, false);
    case AnswerNo:
        return true;
    default:
        return false;
    }
}

// Annulla and the Escape key both reach this override, so neither closes a changed sheet without
// asking.
void TFormpScheda::reject()
{
    if (CloseCheck())
        QDialog::reject();
}

// accept bypasses CloseCheck, since a successful save leaves nothing to ask about.
void TFormpScheda::SaveAndClose()
{
    // A save that failed keeps the window open, so what was typed is not lost.
    if (SaveMonthlySheet(false, false))
        QDialog::accept();
}

// A cancelled question or a cancelled chooser leaves the current sheet shown and untouched. The
// chooser may change month_ and year_, which are the caller's variables.
void TFormpScheda::OpenOther()
{
    if (!CloseCheck() || !ChooseMonthlySheet(site_, month_, year_))
        return;
    // The next month is set up from the kept choice: what the box shows now is kept.
    PrintTotals() = CheckStampaTotali->isChecked();
    // The site's code list is emptied before the chosen month is loaded.
    site_.CostCodeList.clear();
    InitSheet(false);
}

// Called by ShowMonthlySheet after the dialog has ended, however it was closed.
void TFormpScheda::StorePreferences()
{
    CodeDescriptionToNote = CheckDescrNote->isChecked();
    LockCostSheet = CheckBlocca->isChecked();
    CostCodesByDescription = CheckOrdDescr->isChecked();
    HighlightCostRows = CheckEvidenzia->isChecked();
    TextReportSettings.FontSize = SpinFont->value();
    PrintTotals() = CheckStampaTotali->isChecked();
}

// Totals are first counted over every used row, so the printed boxes cover the whole sheet rather
// than the rows up to the cursor.
void TFormpScheda::Print()
{
    StringGrid1->EndEdit();
    ComputeSheetTotals(SheetLastUsedRow(grid_));
    PrintTotals() = CheckStampaTotali->isChecked();
    TextReportSettings.FontSize = SpinFont->value();
    GridReportGraphicMode = CheckGrafica->isChecked();
    const QString title = windowTitle() + QStringLiteral(" - ") + StudioHeaderLines[0];
    // A pass may change GridReportGraphicMode; the loop then reruns in the other mode and stops
    // once a pass ends in the mode it ran in.
    do {
        GridReportPassMode = GridReportGraphicMode;
        if (GridReportPassMode)
            GraphicPrint(title);
        else
            TextPrint(title);
    } while (GridReportPassMode != GridReportGraphicMode);
    // Both notes files are removed once printing is over.
    DeleteFileIfExists(ChartNoteFile(QStringLiteral("1")));
    DeleteFileIfExists(ChartNoteFile(QStringLiteral("2")));
    // The box keeps the mode the last pass ended in, and Refresh restores totals through the
    // current row.
    CheckGrafica->setChecked(GridReportGraphicMode);
    Refresh();
}

// Writes the totals as "income - expense = balance" lines, one per column of boxes, into notes
// file "2"; the report prints them as a footer only when the totals box is checked.
void TFormpScheda::GraphicPrint(const QString& title)
{
    ClearNotesBuffer();
    AddNotesLine(QStringLiteral("Totali: Entrate - Uscite = Saldo"));
    AddNotesLine(QStringLiteral(" "));
    const QStringList captions{QStringLiteral("del mese"), QStringLiteral("mesi precedenti"), QStringLiteral("totale")};
    for (int c = 0; c < 3; ++c)
        AddNotesLine(captions[c] + QStringLiteral(": ") + TotalBoxes[0][c]->text() + QStringLiteral(" - ") +
                     TotalBoxes[1][c]->text() + QStringLiteral(" = ") + TotalBoxes[2][c]->text());
    // The report prints its totals from the notes file: one not written would hold another's.
    if (!SaveNotesBuffer(QStringLiteral("2")))
        return;
    GraphicGridReportRequest request;
    request.grid = &grid_;
    request.lastRow = SheetLastUsedRow(grid_);
    request.ruleRow = 0;
    request.headerNotes = 1;
    request.footerNotes = CheckStampaTotali->isChecked() ? 2 : 1;
    request.orientation = -1;
    request.textColumns = SheetTextColumns();
    request.columnMask = &GridReportColumnMasks[MaskCostSheet];
    request.settingsName = QStringLiteral("DsScheda");
    request.title = title;
    RunGridReportGraphicPass(request);
}

// Rebuilds the report on every turn, so each preview that asks to print again gets a fresh copy.
// It returns once the preview reports it is done.
void TFormpScheda::TextPrint(const QString& title)
{
    const int lastRow = SheetLastUsedRow(grid_);
    for (;;) {
        {
            WaitCursor wait;
            BeginTextReport();
            WriteTextReportLine(title);
            WriteTextReportLine(QString());
            WriteTextReportLine(QString());
            WriteGridAsText(grid_, ColDay, ColIncome, 0, lastRow, 0, SheetTextColumns(),
                            GridReportColumnMasks[MaskCostSheet]);
            if (CheckStampaTotali->isChecked()) {
                int lineWidth = 0;
                const QStringList lines = TextReport().PlainText().split(QLatin1Char('\n'));
                // The table's lines follow the title and its two empty lines.
                for (qsizetype i = 3; i < lines.size(); ++i)
                    lineWidth = qMax(lineWidth, int(lines[i].size()));
                // Each of the four totals columns gets 24% of the widest table line, rounded: a
                // 110-character line gives 26.
                const int w = int(std::nearbyint(0.24 * lineWidth));
                const auto line = [w](const QString& label, const QString& a, const QString& b, const QString& c) {
                    WriteTextReportLine(PadRight(label, w) + PadLeft(a, w) + PadLeft(b, w) + PadLeft(c, w));
                };
                WriteTextReportLine(QStringLiteral(" "));
                WriteTextReportLine(QStringLiteral("Totali: "));
                line(QString(), QStringLiteral("del mese"), QStringLiteral("mesi precedenti"), QStringLiteral("totale"));
                line(QStringLiteral("Entrate"), TotalBoxes[0][0]->text(), TotalBoxes[0][1]->text(), TotalBoxes[0][2]->text());
                line(QStringLiteral("Uscite"), TotalBoxes[1][0]->text(), TotalBoxes[1][1]->text(), TotalBoxes[1][2]->text());
                const QString rule = QStringLiteral("_______________");
                line(QString(), rule, rule, rule);
                line(QStringLiteral("Saldo"), TotalBoxes[2][0]->text(), TotalBoxes[2][1]->text(), TotalBoxes[2][2]->text());
            }
        }
        if (ShowTextReportPreview(grid_, ColDay, ColIncome, GridReportColumnMasks[MaskCostSheet], true))
            return;
    }
}

// The order matters: the sheet is loaded before the window is placed and shown, and preferences
// are stored only after the modal run. month and year end as the last sheet opened with "Apri".
void ShowMonthlySheet(SiteDocument& site, int& month, int& year, const SiteNumberCodes& codes)
{
    TFormpScheda form(site, month, year, codes);
    form.InitSheet(true);
    const FormGeometry loaded = PlaceWindow(&form, form.objectName());
    DialogHook::ExecModal(&form);
    SaveWindowPosition(&form, form.objectName(), loaded);
    form.StorePreferences();
    site.CostCodeList.clear();
}
