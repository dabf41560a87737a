/*
 * Reads, filters, sorts, prints and writes a table of standard postings, and shows it in a dialog
 * from which one row is returned as a posting line. On disk each row is two lines: the
 * bar-separated posting fields, then the row's comment; rows with blank code and note are not
 * written. The dialog keeps grid_ as what is shown and copy_ as the table as last loaded. In
 * browse mode the search box filters copy_ into grid_, while after "Modifica" grid_ is edited in
 * place and written on OK. ShowStandardPostings runs the dialog modally and reads the current row
 * once it closes.
 */
#include "sitecosts/standardpostings.h"

#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/gridtools.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "platform/winfs.h"
#include "reports/gridreport.h"
#include "sitecosts/costsheet.h"
#include "sitecosts/costsheetwindow.h"
#include "sitecosts/sitechoosers.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int StandardReportId = 28;
// At least this many empty rows are kept below the last loaded row, so there is room to type new
// postings.
constexpr int SpareRows = 30;

// The column mask used when printing is kept in the SiteCosts settings.
QString& TableColumnMask()
{
    return SiteCosts.StandardPostingsColumnMask;
}

void SetTableTitles(GridData& grid)
{
    // Nine columns: the eight posting fields and the comment column.
    grid.SetColCount(9);
    grid.SetFixedRows(1);
    grid.SetFixedCols(0);
    SetSheetTitles(grid);
    grid.SetCells(StandardCommentColumn, 0, QStringLiteral("Commento"));
}

} // namespace

void PutStandardPostingLine(GridData& grid, int row, const QString& line)
{
    QString rest = line;
    // The fields are taken from the line in this order, each one up to the next bar.
    for (int col : {ColNote, ColDay, ColCode, ColUnit, ColQuantity, ColPrice, ColExpense, ColIncome}) {
        QString field;
        SplitAtBar(rest, field);
        grid.SetCells(col, row, field);
    }
}

int LoadStandardPostingsTable(GridData& grid, const QString& path)
{
    SetTableTitles(grid);
    // Every data row is cleared and the title row kept, so a file that cannot be read leaves an
    // empty table and a return of 0.
    grid.ClearRange(0, 1, grid.ColCount() - 1, grid.RowCount() - 1);
    QStringList lines;
    if (!ReadTextFileLines(ResolveCaseInsensitive(path), lines))
        return 0;
    int row = 0;
    // Line i is the posting and line i+1 its comment; with an odd line count, value() gives an
    // empty comment for the last posting.
    for (qsizetype i = 0; i < lines.size(); i += 2) {
        ++row;
        // Example: with 31 rows, loading row 1 gives 31 - 1 - 1 = 29, which is below 30, so the
        // grid grows to 32 rows. The return value is the number of postings loaded.
        if (grid.RowCount() - 1 - row < SpareRows)
            grid.SetRowCount(row + SpareRows + 1);
        PutStandardPostingLine(grid, row, lines[i]);
        grid.SetCells(StandardCommentColumn, row, lines.value(i + 1));
    }
    return row;
}

int StandardTableLastUsedRow(const GridData& grid)
{
    // Scans upward from the bottom. A row counts as used when its code or its note is not blank; 0
    // means there are no data rows.
    for (int row = grid.RowCount() - 1; row > 0; --row)
        if (IsNotBlank(grid.Cells(ColCode, row)) || IsNotBlank(grid.Cells(ColNote, row)))
            return row;
    return 0;
}

bool SaveStandardPostingsTable(const GridData& grid, const QString& path, QString* error)
{
    TextFileWriter writer;
    for (int row = 1; row < grid.RowCount(); ++row) {
        // A row with a blank code and note is dropped even when its other cells hold values, so
        // gaps close up on the next load.
        if (IsBlank(grid.Cells(ColCode, row)) && IsBlank(grid.Cells(ColNote, row)))
            continue;
        // Writes the same two-line layout that LoadStandardPostingsTable reads.
        writer.WriteLine(TrimPrintable(StandardPostingLine(grid, row)));
        writer.WriteLine(TrimPrintable(grid.Cells(StandardCommentColumn, row)));
    }
    return writer.Save(ResolveCaseInsensitive(path), error);
}

void FilterStandardPostings(GridData& grid, const GridData& all, const QString& text)
{
    // Both the filter and each cell are upper-cased, so the match ignores ASCII case.
    const QString filter = UpperCaseAscii(text);
    grid.BeginUpdate();
    // The grid is sized like the full table, so matches are packed from row 1 and the cleared rows
    // below them stay blank.
    grid.SetRowCount(all.RowCount());
    if (filter.isEmpty()) {
        for (int row = 1; row < all.RowCount(); ++row)
            grid.SetRows(row, all.Rows(row));
    } else {
        grid.ClearRange(0, 1, grid.ColCount() - 1, grid.RowCount() - 1);
        int target = 1;
        for (int row = 1; row < all.RowCount(); ++row) {
            const QStringList cells = all.Rows(row);
            for (const QString& cell : cells) {
                // A row matches when any of its cells contains the text. The break copies it only
                // once.
                if (UpperCaseAscii(cell).contains(filter)) {
                    grid.SetRows(target++, cells);
                    break;
                }
            }
        }
    }
    grid.EndUpdate();
}

void SortStandardPostings(GridData& grid, int col)
{
    const int last = StandardTableLastUsedRow(grid);
    // Nothing is sorted for an out-of-range column or an empty table. Only rows 1 to the last used
    // row are sorted, so the blank rows below stay at the bottom.
    if (col < 0 || col >= grid.ColCount() || last < 1)
        return;
    grid.SortRows(1, last, [col](const QStringList& a, const QStringList& b) {
        return SortsBefore(false, true, a.value(col), b.value(col));
    });
}

// ---- Window ----

TFormTabSch::TFormTabSch(const QString& tablePath, SiteDocument& site, const SiteNumberCodes& codes, QWidget* parent)
    : QDialog(parent), path_(tablePath), site_(site), codes_(codes)
{
    // Builds the search bar, the grid over grid_ and the button panel, then wires the buttons and
    // grid signals to the methods below.
    setObjectName(QStringLiteral("TFormTabSch"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    EditCerca = new QLineEdit(this);
    EditCerca->setObjectName(QStringLiteral("EditCerca"));
    EditCerca->setPlaceholderText(QStringLiteral("Cerca ..."));
    EditCerca->setToolTip(QStringLiteral("Consente di ricercare un testo all'interno dell'elenco"));
    ComboCerca = new QComboBox(this);
    ComboCerca->setObjectName(QStringLiteral("ComboCerca"));
    ComboCerca->setEditable(true);
    ComboCerca->setInsertPolicy(QComboBox::NoInsert);
    ComboCerca->setToolTip(QStringLiteral("Consente di ricercare un valore in tabella"));
    BtnContinua = MakeNamedButton(this, "BtnContinua", QStringLiteral(">>"),
                                  QStringLiteral("Consente di continuare la ricerca"));
    top->addWidget(EditCerca, 1);
    top->addWidget(ComboCerca, 1);
    top->addWidget(BtnContinua);
    layout->addLayout(top);

    StringGrid1 = new StringGrid(&grid_, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    layout->addWidget(StringGrid1, 1);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    MarkButtonPanel(panel);
    auto* buttons = new QHBoxLayout(panel);
    BtnOK = MakeNamedButton(panel, "BtnOK", QStringLiteral("OK"));
    BtnAnnulla = MakeNamedButton(panel, "BtnAnnulla", QStringLiteral("Annulla"));
    BtnStampa = MakeNamedButton(panel, "BtnStampa", QStringLiteral("Stampa"));
    BtnOrdina = MakeNamedButton(panel, "BtnOrdina", QStringLiteral("Ordina"),
                                QStringLiteral("Ordina i dati rispetto alla colonna attiva"));
    BtnModifica = MakeNamedButton(panel, "BtnModifica", QStringLiteral("Modifica"),
                                  QStringLiteral("Consente la modifica dei dati in tabella"));
    BtnImporta = MakeNamedButton(panel, "BtnImporta", QStringLiteral("Importa"),
                                 QString::fromUtf8("Consente di importare i dati da un\u2019altra tabella"));
    BtnRiga = MakeNamedButton(panel, "BtnRiga", QStringLiteral("Riga"), QStringLiteral("Cancella i dati sulla riga attiva"));
    BtnAzzera = MakeNamedButton(panel, "BtnAzzera", QStringLiteral("Azzera"),
                                QStringLiteral("Cancella tutti i dati in tabella"));
    BtnCodici = MakeNamedButton(panel, "BtnCodici", QStringLiteral("Codici"), QStringLiteral("Visualizza i Codici Movimento"));
    BtnSu = MakeNamedButton(panel, "BtnSu", QString::fromUtf8("\u2191"),
                            QStringLiteral("Sposta la riga attuale nella posizione precedente"));
    BtnGiu = MakeNamedButton(panel, "BtnGiu", QString::fromUtf8("\u2193"),
                             QStringLiteral("Sposta la riga attuale nella posizione successiva"));
    for (QPushButton* b : {BtnModifica, BtnImporta, BtnRiga, BtnAzzera, BtnCodici, BtnSu, BtnGiu, BtnOrdina, BtnStampa})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAnnulla);
    layout->addWidget(panel);

    // OK and a double click both go through Accept, so an edited table is written before the
    // dialog closes.
    connect(BtnOK, &QPushButton::clicked, this, [this] { Accept(); });
    connect(StringGrid1, &StringGrid::cellDoublePressed, this, [this] { Accept(); });
    connect(BtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnStampa, &QPushButton::clicked, this, [this] { Print(); });
    connect(BtnOrdina, &QPushButton::clicked, this, [this] { Sort(); });
    connect(EditCerca, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    connect(BtnModifica, &QPushButton::clicked, this, [this] { SetEditMode(); });
    connect(BtnImporta, &QPushButton::clicked, this, [this] { Import(); });
    // EndEdit commits the cell being typed before the row is cleared, so that text cannot be
    // written back afterwards.
    connect(BtnRiga, &QPushButton::clicked, this, [this] {
        StringGrid1->EndEdit();
        grid_.ClearRow(StringGrid1->Row());
    });
    connect(BtnAzzera, &QPushButton::clicked, this, [this] {
        StringGrid1->EndEdit();
        // Every data row is cleared, but the row count and the titles stay.
        grid_.ClearRange(0, 1, grid_.ColCount() - 1, grid_.RowCount() - 1);
    });
    connect(BtnCodici, &QPushButton::clicked, this, [this] { FillFromCode(); });
    connect(BtnSu, &QPushButton::clicked, this, [this] { MoveRow(-1); });
    connect(BtnGiu, &QPushButton::clicked, this, [this] { MoveRow(1); });
    connect(ComboCerca, &QComboBox::editTextChanged, this, [this] { Search(true); });
    connect(BtnContinua, &QPushButton::clicked, this, [this] { Search(false); });
    connect(StringGrid1, &StringGrid::currentCellChanged, this, [this] { UpdateButtons(); });
    // Pressing a cell re-enables ">>" while there is search text, so the search can go on from the
    // pressed row.
    connect(StringGrid1, &StringGrid::cellPressed, this, [this] {
        if (!ComboCerca->currentText().isEmpty())
            BtnContinua->setEnabled(true);
    });
    // Keys are handled here only in edit mode. Return, Enter and Tab move through EnterCell, and
    // every other key is left to RefuseTypedAmount.
    StringGrid1->SetKeyHook([this](int key, Qt::KeyboardModifiers) {
        if (!editMode_)
            return false;
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
            EnterCell();
            return true;
        }
        return RefuseTypedAmount(*StringGrid1);
    });
    RefuseOtherAmountInput(*StringGrid1);
    StringGrid1->SetEditEndHook([this](int col, int row) { TakeTypedCell(col, row); });
    // Watched by eventFilter, so Enter in the search combo accepts the dialog.
    ComboCerca->lineEdit()->installEventFilter(this);
    BtnContinua->setEnabled(false);
    // The table is loaded before UpdateButtons, so the up and down buttons reflect its row count.
    LoadTable(path_);
    UpdateButtons();
    InstallInterfaceColours(this);
}

TFormTabSch::~TFormTabSch()
{
    // Data members are destroyed before the QDialog base deletes its children. Deleting the view
    // here means it never outlives grid_, which it points to.
    delete StringGrid1;
}

void TFormTabSch::LoadTable(const QString& path)
{
    // Import also comes through here with another file, but path_ is unchanged, so saving still
    // writes the window's own table.
    LoadStandardPostingsTable(grid_, path);
    AutoFitGridColumns(*StringGrid1, 0, grid_.ColCount() - 1, 0, grid_.RowCount() - 1, 0);
    // The snapshot that filtering starts from in browse mode.
    copy_ = grid_;
}

bool TFormTabSch::SaveTable()
{
    QString error;
    if (SaveStandardPostingsTable(grid_, path_, &error))
        return true;
    ReportError(error);
    return false;
}

void TFormTabSch::SetEditMode()
{
    // editMode_ is set before the search box is cleared, so the textChanged it emits does no
    // filtering. The explicit call then refills grid_ with every row of copy_.
    editMode_ = true;
    EditCerca->clear();
    FilterStandardPostings(grid_, copy_, QString());
    StringGrid1->SetEditable(true);
    StringGrid1->SetRowSelect(false);
    BtnModifica->setVisible(false);
    UpdateButtons();
    ComboCerca->setFocus();
}

void TFormTabSch::UpdateButtons()
{
    for (QPushButton* b : {BtnImporta, BtnRiga, BtnAzzera, BtnCodici, BtnSu, BtnGiu, BtnContinua})
        b->setVisible(editMode_);
    ComboCerca->setVisible(editMode_);
    EditCerca->setVisible(!editMode_);
    StringGrid1->SetEditable(editMode_);
    StringGrid1->SetRowSelect(!editMode_);
    // Up is disabled on the first data row and down on the grid's last row.
    BtnSu->setEnabled(StringGrid1->Row() > 1);
    BtnGiu->setEnabled(StringGrid1->Row() < grid_.RowCount() - 1);
}

void TFormTabSch::ApplyFilter()
{
    // The search box filters only in browse mode; in edit mode grid_ holds the full table being
    // edited.
    if (!editMode_)
        FilterStandardPostings(grid_, copy_, EditCerca->text());
}

void TFormTabSch::Sort()
{
    StringGrid1->EndEdit();
    const int col = StringGrid1->Col();
    // The sort is dropped when IsLongSortDeclined returns true for the row count. WaitCursor
    // covers only the sort itself.
    if (col < 0 || col >= grid_.ColCount() || IsLongSortDeclined(grid_.RowCount()))
        return;
    WaitCursor wait;
    SortStandardPostings(grid_, col);
}

void TFormTabSch::Import()
{
    StringGrid1->EndEdit();
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("Tabella da importare");
    dialog.Filter = QStringLiteral("File  |*.tab");
    dialog.DefaultExt = QStringLiteral("tab");
    dialog.InitialDir = DocumentsFolder();
    if (!ExecuteOpenDialog(dialog))
        return;
    LoadTable(dialog.FileName);
}

void TFormTabSch::FillFromCode()
{
    StringGrid1->EndEdit();
    QString code;
    // An empty code after the picker means nothing was picked. The cost codes are reloaded from
    // the site's file either way.
    PickCostCode(site_, codes_, code);
    LoadCostCodes(site_, SiteCostCodesFileName(site_), true);
    if (!code.isEmpty()) {
        const int row = StringGrid1->Row();
        grid_.SetCells(ColCode, row, code);
        QString description;
        if (const CODM* node = FindCostCode(site_, code)) {
            description = node->Rec.DESCR;
            FillCodeDefaults(grid_, row, node->Rec, codes_);
        }
        // The note is set even when the code is not found, and is then emptied.
        grid_.SetCells(ColNote, row, StripBracketedText(description));
    }
    StringGrid1->setFocus();
}

void TFormTabSch::MoveRow(int delta)
{
    StringGrid1->EndEdit();
    const int row = StringGrid1->Row();
    const int target = row + delta;
    // The title row is never swapped, and no row moves past the last one.
    if (target < 1 || target >= grid_.RowCount())
        return;
    grid_.SwapRows(row, target);
    StringGrid1->SetRow(target);
    UpdateButtons();
}

void TFormTabSch::Search(bool fromStart)
{
    StringGrid1->EndEdit();
    int found = 0;
    // A fresh search starts from row 1, column 0. ">>" continues from the row below the current
    // one, in the column of the last hit.
    const bool hit = fromStart ? FindTextInGrid(1, 0, 1, 0, found, *StringGrid1, ComboCerca)
                               : FindTextInGrid(1, 0, StringGrid1->Row() + 1, searchCol_, found, *StringGrid1, ComboCerca);
    if (hit)
        searchCol_ = found;
    // ">>" stays enabled only after a hit.
    BtnContinua->setEnabled(hit);
}

void TFormTabSch::Print()
{
    StringGrid1->EndEdit();
    GridTextColumns textColumns;
    // These columns are handed to the report as text columns.
    for (int col : {int(ColDay), int(ColCode), int(ColNote), int(ColUnit), StandardCommentColumn})
        textColumns.set(col);
    // Prints columns 0 to 8, from the title row to the last used row, titled with the current date
    // prefix and the window title.
    PrintGridReport(grid_, StandardReportId, 0, 8, 0, StandardTableLastUsedRow(grid_), 0, textColumns,
                    TableColumnMask(), CurrentDatePrefix() + windowTitle(), QString(), QString());
}

void TFormTabSch::FitHeight()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Falls back to 768 pixels when there is no primary screen.
    const int screenHeight = screen ? screen->availableGeometry().height() : 768;
    // Example: last used row 10 and row height 20 give (10 + 2) * 21 + 90 = 342. This is capped at
    // 90% of the screen, then bounded between 223 and the screen height less 30.
    int height = (StandardTableLastUsedRow(grid_) + 2) * (StringGrid1->DefaultRowHeight() + 1) + 42 + 48;
    height = qMin(height, int(screenHeight * 0.9));
    height = qBound(223, height, qMax(223, screenHeight - 30));
    // A window narrower than 700 is widened to 900.
    resize(width() < 700 ? 900 : width(), height);
}

void TFormTabSch::TakeTypedCell(int col, int row)
{
    ApplyPlusRule(grid_, col, row, 2);
    if (col == ColCode) {
        // The code is normalized in place. Its description fills the note only when the note is
        // blank, so a typed note is kept.
        const QString code = NormalizeCostCode(grid_.Cells(ColCode, row), true);
        grid_.SetCells(ColCode, row, code);
        if (IsBlank(grid_.Cells(ColNote, row)))
            grid_.SetCells(ColNote, row, StripBracketedText(CostCodeDescription(site_, code)));
    }
    TakeTypedPostingNumber(grid_, col, row, codes_);
    // Records that the edit-end hook took the cell; EnterCell hands this flag to TakeCellOnEnter
    // along with the same take step.
    cellTaken_ = true;
}

void TFormTabSch::EnterCell()
{
    const int col = StringGrid1->Col();
    const int row = StringGrid1->Row();
    TakeCellOnEnter(*StringGrid1, cellTaken_, [&] { TakeTypedCell(col, row); });
    // Enter moves right up to the comment column, then to the day column of the next row. On the
    // grid's last row it stays put.
    if (col < StandardCommentColumn)
        StringGrid1->SetCol(col + 1);
    else if (row + 1 < grid_.RowCount())
        StringGrid1->SetCurrentCell(ColDay, row + 1);
}

// Enter or Tab in the search combo accepts the current row, as "OK" does.
bool TFormTabSch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ComboCerca->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
            Accept();
            return true;
        }
    }
    // Every other event goes on to QDialog's own filter.
    return QDialog::eventFilter(watched, event);
}

void TFormTabSch::Accept()
{
    StringGrid1->EndEdit();
    // The table edited is written before the window goes: one that could not be written is told and
    // stays on screen, to be saved again or dropped.
    if (editMode_ && !SaveTable())
        return;
    // ShowStandardPostings reads this flag after the modal run to tell OK from cancel.
    Accepted = true;
    accept();
}

bool ShowStandardPostings(SiteDocument& siteData, const SiteNumberCodes& codes, const QString& caption,
                          const QString& sitePath, const QString& currentLine, QString& resultLine)
{
    // resultLine starts as the current line, so every false return leaves the caller's line
    // unchanged.
    resultLine = currentLine;
    const QString site = TrimBlanks(sitePath);
    // A blank site path, or one starting with '.', opens no window.
    if (site.isEmpty() || site.startsWith(QLatin1Char('.')))
        return false;
    TFormTabSch form(StandardPostingsFileName(site), siteData, codes);
    form.setWindowTitle(caption);
    form.FitHeight();
    // Row 1 is current from the start, so OK without picking a row returns the first posting.
    form.StringGrid1->SetRow(1);
    form.EditCerca->setFocus();
    DialogHook::ExecModal(&form);
    AddComboTextToItems(form.ComboCerca);
    if (!form.Accepted)
        return false;
    // The line comes from the row current at close. In browse mode this is a row of the filtered
    // grid.
    resultLine = StandardPostingLine(form.StringGrid1->Data(), form.StringGrid1->Row());
    return true;
}
