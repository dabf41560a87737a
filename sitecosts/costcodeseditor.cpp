/*
 * Edits a site's cost code list in two grids, income and expense, each a StringGrid showing a
 * GridData the dialog owns. FillGrids loads a file into both grids and remembers the path when it
 * was read only in part. Each typed cell passes through TakeCell, either from the edit-end hook or
 * from Enter via EnterCell, which normalises the code and figures and sets Modified. SaveCodes
 * commits open edits, refuses a list read in part, gathers the non-blank rows with
 * CostCodesFromGrids and writes them. CloseCheck, reached through reject, asks before unsaved
 * changes are dropped.
 */
#include "sitecosts/costcodeseditor.h"

#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/shownfigures.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "reports/textpreview.h"
#include "reports/textreportdocument.h"
#include "sitecosts/bulkchange.h"
#include "sitecosts/costsheet.h"
#include "sitecosts/sitechoosers.h"
#include "sitecosts/sitewidgets.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Column indexes shared by both grids; the titles set in SetUpCodeGrid and every cell read or
// written here follow this order.
enum CodeColumn { CodeCol = 0, DescriptionCol, UnitCol, QuantityCol, PriceCol };

// Scans upward and stops at row 1, so the title row is never returned. A row with only a unit,
// quantity or price does not count: with rows 1..3 holding codes and row 4 only a price, the
// result is 3.
int LastCodeRow(const GridData& grid)
{
    for (int row = grid.RowCount() - 1; row > 0; --row)
        if (IsNotBlank(grid.Cells(CodeCol, row)) || IsNotBlank(grid.Cells(DescriptionCol, row)))
            return row;
    return 0;
}

// Row 0 holds the titles and is the only fixed row. The fixed cells take a darker shade of the
// grid's base colour.
void SetUpCodeGrid(StringGrid* grid, const QColor& colour, const QString& descriptionTitle)
{
    grid->SetFixedCols(0);
    grid->SetFixedRows(1);
    grid->SetEditable(true);
    grid->SetTabMovesBetweenCells(true);
    grid->Data().SetRows(0, {QStringLiteral("Codice"), descriptionTitle, QStringLiteral("U.Mis."),
                             QString::fromUtf8("Q.t\u00e0"), QStringLiteral("Prezzo")});
    grid->SetFixedColour(ColourToQColor(DarkenColour(QColorToColour(colour))));
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Base, colour);
    grid->setPalette(palette);
}

} // namespace

// A blank code comes back with no error. Otherwise at most one error is added, first for the
// initial letter and only then for the length. The normalised code is returned even when an error
// was added, so callers write it back either way.
QString CheckTypedCostCode(const QString& text, QStringList& errors)
{
    const QString code = NormalizeCostCode(text, true);
    if (IsBlank(code))
        return code;
    if (!QStringLiteral("EUX").contains(code[0]))
        errors << QStringLiteral("Lettera iniziale codice errata");
    else if (code.size() != CostCodeWidth)
        errors << QStringLiteral("Lunghezza codice errata");
    return code;
}

// Income rows come first, then expense rows, each in grid order from row 1. A row with a
// description but no code is dropped. Code errors are discarded here because SaveCodes reports
// them on its own.
CostCodes CostCodesFromGrids(const GridData& income, const GridData& expense, const SiteNumberCodes& numberCodes,
                             bool& numberError)
{
    CostCodes codes;
    for (const GridData* grid : {&income, &expense}) {
        for (int row = 1; row < grid->RowCount(); ++row) {
            if (IsBlank(grid->Cells(CodeCol, row)))
                continue;
            QStringList ignored;
            CODM node;
            node.Rec.COD = CheckTypedCostCode(grid->Cells(CodeCol, row), ignored);
            node.Rec.DESCR = TrimPrintable(grid->Cells(DescriptionCol, row));
            node.Rec.UM = TrimPrintable(grid->Cells(UnitCol, row));
            // numberError is handed on to TakeFigure for each quantity and price.
            node.Rec.Qta = TakeFigure(*grid, QuantityCol, row, numberCodes.Quantity, numberError);
            node.Rec.Prz = TakeFigure(*grid, PriceCol, row, numberCodes.Price, numberError);
            codes.push_back(node);
        }
    }
    return codes;
}

// Only rows 1..last are sorted, so the titles stay on top and blank rows stay below. Each entry of
// from is the old row now at position 1+i: for three rows that come back as {1,3,2}, position 2
// differs and the result is true. Text compares by QString's operator<, and a descending sort
// swaps the arguments.
bool SortCostCodeGrid(GridData& grid, int col, bool ascending)
{
    const int last = LastCodeRow(grid);
    // A column outside the grid, or a grid with no row in use, returns false without sorting.
    if (col < 0 || col >= grid.ColCount() || last < 1)
        return false;
    const std::vector<int> from = grid.SortRows(1, last, [col, ascending](const QStringList& a, const QStringList& b) {
        return ascending ? a.value(col) < b.value(col) : b.value(col) < a.value(col);
    });
    for (int i = 0; i < int(from.size()); ++i)
        if (from[size_t(i)] != 1 + i)
            return true;
    return false;
}

TFormpCodMov::TFormpCodMov(const SiteDocument& site, const SiteNumberCodes& codes, QWidget* parent)
    : QDialog(parent), site_(site), codes_(codes)
{
    setObjectName(QStringLiteral("TFormpCodMov"));
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QHBoxLayout;
    BtnImporta = MakeNamedButton(this, "BtnImporta", QStringLiteral("Importa"), QStringLiteral("Importa i codici da disco"));
    BtnModifica = MakeNamedButton(this, "BtnModifica", QStringLiteral("Modifica"),
                                  QStringLiteral("Consente la modifica dei codici da .. a su tutte le schede"));
    BtnStampa = MakeNamedButton(this, "BtnStampa", QStringLiteral("Stampa"), QStringLiteral("Stampa l'elenco dei codici"));
    BtnOrdCodice = MakeNamedButton(this, "BtnOrdCodice", QStringLiteral("Cod."));
    BtnOrdDescr = MakeNamedButton(this, "BtnOrdDescr", QStringLiteral("Descr."));
    BtnCancRiga = MakeNamedButton(this, "BtnCancRiga", QStringLiteral("Cancella Riga "));
    LabelCodici = new QLabel(this);
    LabelCodici->setObjectName(QStringLiteral("LabelCodici"));
    for (QPushButton* b : {BtnImporta, BtnModifica, BtnStampa, BtnOrdCodice, BtnOrdDescr, BtnCancRiga})
        toolbar->addWidget(b);
    toolbar->addWidget(LabelCodici, 1);
    layout->addLayout(toolbar);

    // The grids are given pointers to the income_ and expense_ members, so every edit lands in the
    // data that SaveCodes and Print read.
    GridEntrate = new StringGrid(&income_, this);
    GridEntrate->setObjectName(QStringLiteral("GridEntrate"));
    GridUscite = new StringGrid(&expense_, this);
    GridUscite->setObjectName(QStringLiteral("GridUscite"));
    SetUpCodeGrid(GridEntrate, QColor(220, 253, 214), QStringLiteral("Descrizione Entrate"));
    SetUpCodeGrid(GridUscite, QColor(255, 225, 225), QStringLiteral("Descrizione Uscite"));
    layout->addWidget(GridEntrate, 1);
    layout->addWidget(GridUscite, 1);

    auto* panel = new QWidget(this);
    MarkButtonPanel(panel);
    auto* bottom = new QHBoxLayout(panel);
    bottom->addWidget(new QLabel(QStringLiteral("Lettera iniziale codici:  E = entrate   U = uscite   X = commenti"), panel));
    bottom->addWidget(new QLabel(QStringLiteral("Stampa:"), panel));
    CheckEntrate = new QCheckBox(QStringLiteral("Entrate"), panel);
    CheckEntrate->setObjectName(QStringLiteral("CheckEntrate"));
    CheckUscite = new QCheckBox(QStringLiteral("Uscite"), panel);
    CheckUscite->setObjectName(QStringLiteral("CheckUscite"));
    CheckEntrate->setChecked(true);
    CheckUscite->setChecked(true);
    bottom->addWidget(CheckEntrate);
    bottom->addWidget(CheckUscite);
    bottom->addStretch();
    BtnOK = MakeNamedButton(panel, "BtnOK", QStringLiteral("OK"), QStringLiteral("Salva i dati ed esce"));
    BtnAnnulla = MakeNamedButton(panel, "BtnAnnulla", QStringLiteral("Annulla"));
    BtnHelp = MakeNamedButton(panel, "BtnHelp", QStringLiteral("Help"));
    bottom->addWidget(BtnOK);
    bottom->addWidget(BtnAnnulla);
    bottom->addWidget(BtnHelp);
    layout->addWidget(panel);

    for (StringGrid* grid : {GridEntrate, GridUscite}) {
        // Whichever grid was last pressed or moved in becomes active_, the grid that BulkChange
        // and ClearRow act on.
        connect(grid, &StringGrid::cellPressed, this, [this, grid] { active_ = grid; });
        connect(grid, &StringGrid::currentCellChanged, this, [this, grid] { active_ = grid; });
        connect(grid, &StringGrid::cellEdited, this, [this] { Modified = true; });
        // Return, Enter and Tab are consumed here (true) and go to EnterCell. Every other key
        // returns false and is left to the grid.
        grid->SetKeyHook([this, grid](int key, Qt::KeyboardModifiers) {
            if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab)
                return false;
            active_ = grid;
            EnterCell(grid);
            return true;
        });
        // An editor closed in any other way, such as a click elsewhere, still passes its cell
        // through TakeCell.
        grid->SetEditEndHook([this, grid](int col, int row) { TakeCell(grid, col, row); });
    }
    connect(BtnImporta, &QPushButton::clicked, this, [this] { Import(); });
    connect(BtnModifica, &QPushButton::clicked, this, [this] { BulkChange(); });
    connect(BtnStampa, &QPushButton::clicked, this, [this] { Print(); });
    connect(BtnOrdCodice, &QPushButton::clicked, this, [this] { Sort(CodeCol); });
    connect(BtnOrdDescr, &QPushButton::clicked, this, [this] { Sort(DescriptionCol); });
    connect(BtnCancRiga, &QPushButton::clicked, this, [this] { ClearRow(); });
    // The dialog closes only when the save succeeds. A refused or failed save leaves it open with
    // the data as typed.
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        if (SaveCodes())
            QDialog::accept();
    });
    // Annulla goes through the reject override, so unsaved changes are asked about first.
    connect(BtnAnnulla, &QPushButton::clicked, this, [this] { reject(); });
    connect(BtnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("costi/codici_costo.html")); });
    for (StringGrid* grid : {GridEntrate, GridUscite})
        KeepColumnShares(grid, {0.09, 0, 0.09, 0.09, 0.09});
    // Starts on the income grid so that BulkChange and ClearRow have a grid before any click.
    active_ = GridEntrate;
    InstallInterfaceColours(this);
    resize(800, 600);
}

// The grids point at income_ and expense_. As child widgets they would otherwise be deleted only
// in QDialog's destructor, after those members are gone, so they are deleted here in the body,
// before the members.
TFormpCodMov::~TFormpCodMov()
{
    delete GridEntrate;
    delete GridUscite;
}

// The setting is global. ShowCostCodesEditor flips it once before showing the dialog, and Sort
// flips it after each sort, so the hints always describe the next sort.
void TFormpCodMov::FlipSortDirection()
{
    SiteCosts.CodeSortAscending = !SiteCosts.CodeSortAscending;
    const QString suffix = SiteCosts.CodeSortAscending ? QString() : QStringLiteral(" decrescente");
    BtnOrdCodice->setToolTip(QStringLiteral("Ordinamento per codice") + suffix);
    BtnOrdDescr->setToolTip(QStringLiteral("Ordinamento per descrizione") + suffix);
}

void TFormpCodMov::FillGrids(const QString& path)
{
    WaitCursor wait;
    SiteFileRead read;
    // Both grids are filled from the one file, and read records whether the whole file was read.
    FillCostCodeGrids(income_, expense_, path, codes_, &read);
    // A list read only in part is shown but never saved over: its OK would drop every code
    // after the bad line, for every site that shares it.
    unreadablePath_ = read.Unreadable() ? path : QString();
    // The current row moves to the first code row of each grid and focus goes to income, matching
    // active_.
    GridEntrate->SetRow(1);
    GridUscite->SetRow(1);
    GridEntrate->setFocus();
    active_ = GridEntrate;
}

// The cell is taken before the cursor moves. From Prezzo the cursor goes to Codice of the next row
// and stays put on the last row; from any other column it steps one column right, for example from
// U.Mis. (2) to Q.tà (3).
void TFormpCodMov::EnterCell(StringGrid* grid)
{
    const int col = grid->Col();
    const int row = grid->Row();
    // A cell typed into is taken as its editor closes; Enter on a cell left as it was takes it here.
    if (grid->EditorMode())
        grid->EndEdit();
    else
        TakeCell(grid, col, row);
    if (col == PriceCol) {
        if (row + 1 < grid->RowCount())
            grid->SetCurrentCell(CodeCol, row + 1);
    } else {
        grid->SetCol(col + 1);
    }
    Modified = true;
}

// What Enter makes of a typed cell, however its edit ends: "+" takes the cell above, the code is
// checked and written as the list keeps it, a figure is written as it reads back.
void TFormpCodMov::TakeCell(StringGrid* grid, int col, int row)
{
    GridData& data = grid->Data();
    // The rule of the row above applies only from row 2, since row 1's neighbour is the title row.
    // A "+" left in row 1 of a figure column is emptied by DropLonePlus below.
    if (row > 1 && data.Cells(col, row) == QLatin1String("+"))
        data.SetCells(col, row, data.Cells(col, row - 1));
    QStringList errors;
    // The row's code is checked and rewritten whatever column was edited, so each Enter on the row
    // reports an ill-formed code again.
    const QString code = CheckTypedCostCode(data.Cells(CodeCol, row), errors);
    data.SetCells(CodeCol, row, code);
    for (const QString& error : errors)
        ReportError(error);
    if (IsNotBlank(code)) {
        // Counts matches in both grids, this row included, so uses > 1 means another row holds the
        // same text. For example, "E001" in income row 3 and expense row 5 gives 2 and is
        // reported.
        int uses = 0;
        for (const GridData* g : {&income_, &expense_})
            for (int r = 1; r < g->RowCount(); ++r)
                uses += g->Cells(CodeCol, r) == code;
        if (uses > 1)
            ReportError(QStringLiteral("Codice \"") + code + QStringLiteral("\" duplicato"));
    }
    QString text;
    // Each figure is reformatted with its own column's number code.
    if (col == QuantityCol || col == PriceCol) {
        DropLonePlus(data, col, row);
        ReformatNumberTextOrWarn(data.Cells(col, row), col == QuantityCol ? codes_.Quantity : codes_.Price, text);
        data.SetCells(col, row, text);
    }
    Modified = true;
}

// Closes any open editor in both grids, so text still being typed is committed before the grid
// data is read, sorted or cleared.
void TFormpCodMov::EndEdits()
{
    GridEntrate->EndEdit();
    GridUscite->EndEdit();
}

// Returns false, leaving Modified set, when the list was read only in part, when the site check
// fails or when the write fails. The site check is skipped for the default codes.
bool TFormpCodMov::SaveCodes()
{
    EndEdits();
    if (!unreadablePath_.isEmpty()) {
        ReportError(QStringLiteral("Nel salvataggio codici costi: il file ") + unreadablePath_ +
                    QStringLiteral(" non è stato letto per intero e non viene riscritto"));
        return false;
    }
    if (!site_.UseDefaultCodes && !CheckSiteName(site_.Path))
        return false;
    bool numberError = false;
    CostCodes codes;
    {
        WaitCursor wait;
        codes = CostCodesFromGrids(income_, expense_, codes_, numberError);
    }
    // Every row's code is checked again and each error reported, yet ill-formed codes do not stop
    // the write.
    for (const GridData* grid : {&income_, &expense_}) {
        for (int row = 1; row < grid->RowCount(); ++row) {
            QStringList errors;
            CheckTypedCostCode(grid->Cells(CodeCol, row), errors);
            for (const QString& error : errors)
                ReportError(error);
        }
    }
    QString error;
    if (!WriteCostCodes(SiteCostCodesFileName(site_), codes, &error)) {
        ReportError(QStringLiteral("Nel salvataggio codici costi") + (error.isEmpty() ? QString() : QStringLiteral(": ") + error));
        return false;
    }
    Modified = false;
    // Figures that could not be read were saved as whatever TakeFigure returned, and the message
    // about them comes only after a successful write.
    ShowNumericDataError(numberError, QString());
    return true;
}

// Each grid is sorted on its own. A grid whose long sort is declined is skipped, yet the direction
// still flips, so successive presses alternate: ascending, then descending, then ascending.
void TFormpCodMov::Sort(int col)
{
    EndEdits();
    for (StringGrid* grid : {GridEntrate, GridUscite}) {
        if (IsLongSortDeclined(grid->RowCount()))
            continue;
        WaitCursor wait;
        // The order is what the file keeps: a sort that moved a row is a change to save.
        if (SortCostCodeGrid(grid->Data(), col, SiteCosts.CodeSortAscending))
            Modified = true;
    }
    FlipSortDirection();
}

// When PrepareOpenDialog leaves no starting folder, the dialog opens in the site file's folder or
// the program's. Cancelling changes nothing.
void TFormpCodMov::Import()
{
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("Copia da ...");
    dialog.Filter = QStringLiteral("Codici Costi |*.cdc");
    PrepareOpenDialog(dialog, FileFolderOrProgramFolder(site_.Path));
    if (dialog.InitialDir.isEmpty())
        dialog.InitialDir = FileFolderOrProgramFolder(site_.Path);
    if (!ExecuteOpenDialog(dialog))
        return;
    EndEdits();
    // FillGrids also resets unreadablePath_. Importing a list read only in part blocks the save,
    // while a list read whole lifts an earlier block.
    FillGrids(dialog.FileName);
    // The imported list replaces what the site's file holds only at a save: until then closing asks.
    Modified = true;
}

// The code of the current row of the last grid touched goes to the bulk change, and that cell then
// takes the text left in result.
void TFormpCodMov::BulkChange()
{
    EndEdits();
    StringGrid* grid = active_;
    const int row = grid->Row();
    QString result;
    ShowBulkPostingEdit(site_, grid->Cells(CodeCol, row), false, result);
    grid->SetCells(CodeCol, row, result);
    Modified = true;
}

void TFormpCodMov::ClearRow()
{
    EndEdits();
    // The row's cells are emptied in place and the rows below do not move up.
    active_->Data().ClearRow(active_->Row());
    Modified = true;
}

// Code, description and unit are marked as text columns for the report. The column mask is a
// setting kept between runs and may be changed from the preview.
void TFormpCodMov::Print()
{
    EndEdits();
    GridTextColumns textColumns;
    textColumns.set(CodeCol);
    textColumns.set(DescriptionCol);
    textColumns.set(UnitCol);
    QString& mask = SiteCosts.CodeListColumnMask;
    // The report is rebuilt from the grids each time the preview returns false, and the loop ends
    // when it returns true.
    do {
        BeginTextReport();
        WriteTextReportLine(CurrentDatePrefix() + QStringLiteral("Elenco Codici"));
        const std::pair<QCheckBox*, GridData*> parts[] = {{CheckEntrate, &income_}, {CheckUscite, &expense_}};
        // Only the checked sections are printed. Each prints rows 0..LastCodeRow, so the titles
        // are included and blank rows at the end are left out.
        for (const auto& [check, grid] : parts) {
            if (!check->isChecked())
                continue;
            WriteTextReportLine(QString());
            WriteTextReportLine(check->text());
            WriteGridAsText(*grid, 0, grid->ColCount() - 1, 0, LastCodeRow(*grid), 0, textColumns, mask);
        }
    } while (!ShowTextReportPreview(income_, 0, income_.ColCount() - 1, mask, false));
}

// True when the dialog may close. Yes closes only if the save succeeds, No drops the changes, and
// any other answer keeps the dialog open.
bool TFormpCodMov::CloseCheck()
{
    EndEdits();
    if (!Modified)
        return true;
    switch (AskQuestion(QString(), QStringLiteral("Salvare le modifiche"), false, true)) {
    case AnswerYes:
        return SaveCodes();
    case AnswerNo:
        return true;
    default:
        return false;
    }
}

// Escape and Annulla both come here, so neither can drop unsaved changes without asking.
void TFormpCodMov::reject()
{
    if (CloseCheck())
        QDialog::reject();
}

void ShowCostCodesEditor(const SiteDocument& site, const SiteNumberCodes& codes)
{
    TFormpCodMov form(site, codes);
    form.setWindowTitle(QStringLiteral("Codici Costi ") + SiteDisplayName(site.Path));
    // Flipping before the dialog opens sets the sort hints to match the direction the first sort
    // press will use.
    form.FlipSortDirection();
    form.FillGrids(SiteCostCodesFileName(site));
    form.LabelCodici->setText((site.UseDefaultCodes
                                   ? QStringLiteral("   Codici Costi di Default ")
                                   : QStringLiteral("   Codici Cantiere: ") + SiteDisplayName(site.Path)) +
                              (form.Unreadable() ? QStringLiteral("  -  ILLEGGIBILE") : QString()));
    // Cleared after loading so that closing an untouched list does not ask to save.
    form.Modified = false;
    DialogHook::ExecModal(&form);
}
