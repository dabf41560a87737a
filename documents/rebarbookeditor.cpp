/*
 * Edits one rebar book in a grid window. Prepare points the window at a book, loads its file and
 * fills StringGrid1 from its lines. Each typed cell is taken when its edit ends or on Enter or
 * Tab: the row is recomputed, wrong figures are told once, and the row's bars feed the summary in
 * StringGrid2 and the two labels. Save takes the grid back into the book's lines and writes the
 * file, and a reload then shows what the file holds. Several pieces of state are shared by the
 * handlers: book_, the rows filled ahead (prefilled_), the figures already told (toldWrong_), the
 * per-row bars (rowBars_) and the paste mode of "Copia dato". ShowRebarBookEditor calls Prepare
 * before the modal run and AfterClose after it.
 */
#include "documents/rebarbookeditor.h"

#include "core/calculator.h"
#include "core/filedialogs.h"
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
#include "documents/documentdialogs.h"
#include "documents/rebarbookgrid.h"
#include "documents/rebarbookwindow.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "reports/gridreport.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// RebarTableReportId is passed to PrintGridReport as its report id. RebarColumnWidthFile is the
// slot this window's column widths are loaded from and saved to.
constexpr int RebarTableReportId = 8;
constexpr int RebarColumnWidthFile = 34;
// Column count of the summary grid StringGrid2.
constexpr int SummaryColumns = 8;
constexpr const char* Caption = "Libretto dei Ferri";
constexpr const char* Filter = "Libretto dei Ferri|*.LdF";
// Widths in pixels at 96 dpi for each grid column. They are used only when auto width is off and
// no saved widths load.
constexpr int DesignWidths[RebarGridColumns] = {36, 260, 40, 64, 72, 72, 40, 80, 72, 80};
// The table print's column choice, kept as long as the window.
QString tableColumnMask;

// These three keys take the current cell and move on. GridKey returns false for every other key,
// so the grid handles it itself.
bool IsRebarEnterOrTab(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab;
}

// Editing a cell in either range recomputes its row with reformatting, in TakeTypedCell and
// QuickEdit.
bool IsComputedColumn(int col)
{
    return (col >= RebarDiameterCol && col <= RebarEqualCol) || (col >= RebarProductCol && col <= RebarTotalWeightCol);
}

// Adds the book extension to a path, e.g. "C:/job/ferri" gives "C:/job/ferri.LdF".
QString BookFile(const QString& path)
{
    return path + QLatin1Char('.') + QLatin1String(RebarBookExtension);
}

// The chosen file without its ".LdF"; another extension stays part of the name.
QString BookPathOf(const QString& file)
{
    return RemoveOwnExtension(file, QLatin1String(RebarBookExtension));
}

} // namespace

// Builds the menus, toolbar, popup, the two grids, the totals panel and the button bar, then wires
// the hooks. Enter and Tab go to GridKey, the end of a cell edit goes to TakeTypedCell, and a
// double click on the text column opens the structure table.
TForm34::TForm34(QWidget* parent) : PositionedDialog(QStringLiteral("Form34"), parent)
{
    setObjectName(QStringLiteral("TForm34"));
    setWindowTitle(QStringLiteral("Libretto dei ferri"));
    auto* layout = new QVBoxLayout(this);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    layout->setMenuBar(MainMenu1);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    layout->addWidget(ToolBar1);

    QMenu* file = MainMenu1->addMenu(QStringLiteral("&File"));
    QMenu* edit = MainMenu1->addMenu(QStringLiteral("&Modifica"));
    QMenu* insert = MainMenu1->addMenu(QStringLiteral("&Inserisci"));
    QMenu* tools = MainMenu1->addMenu(QStringLiteral("&Strumenti"));
    Apri1 = AddAction(file, "Apri1", QStringLiteral("&Apri"), &TForm34::OpenCommand);
    Salva1 = AddAction(file, "Salva1", QStringLiteral("&Salva"), &TForm34::SaveAndContinue);
    SalvaconNome1 = AddAction(file, "SalvaconNome1", QStringLiteral("Salva con &Nome"), &TForm34::SaveAsCommand);
    StampaLibretto1 = AddAction(file, "StampaLibretto1", QStringLiteral("S&tampa Libretto"), &TForm34::SaveAndPrint);
    StampaTabella1 = AddAction(file, "StampaTabella1", QStringLiteral("Stampa Tabella"), &TForm34::PrintTable);
    // Esci and Help have no handler, so AddAction does not wrap them. Esci goes straight to
    // reject, which ends the edit and the paste mode itself.
    Esci1 = AddAction(file, "Esci1", QStringLiteral("&Esci"), nullptr);
    connect(Esci1, &QAction::triggered, this, &TForm34::reject);
    CancellaRiga1 = AddAction(edit, "CancellaRiga1", QStringLiteral("Cancella riga"), &TForm34::DeleteRow);
    CancellaGruppo1 =
        AddAction(edit, "CancellaGruppo1", QStringLiteral("C&ancella gruppo di  righe"), &TForm34::DeleteRowGroup);
    CopiaGruppo1 =
        AddAction(edit, "CopiaGruppo1", QStringLiteral("Copia/incolla gruppo di righe"), &TForm34::CopyRowGroup);
    ModRapida1 = AddAction(edit, "ModRapida1", QStringLiteral("&Mod. Rapida Dati"), &TForm34::QuickEdit);
    CopiaDato1 = AddAction(edit, "CopiaDato1", QStringLiteral("Copia &Dato"), &TForm34::ToggleCopyDatum);
    CopiaDato1->setCheckable(true);
    RipetiUltimaRiga1 =
        AddAction(edit, "RipetiUltimaRiga1", QStringLiteral("Ripeti ultima riga"), &TForm34::ToggleRepeatLastRow);
    RipetiUltimaRiga1->setCheckable(true);
    Ordina1 = AddAction(edit, "Ordina1", QStringLiteral("Ordina"), &TForm34::SortRows);
    Riga1 = AddAction(insert, "Riga1", QStringLiteral("&Riga"), &TForm34::InsertRow);
    Libretto1 = AddAction(insert, "Libretto1", QStringLiteral("&Libretto"), &TForm34::InsertBook);
    PesiSpecifici1 = AddAction(tools, "PesiSpecifici1", QStringLiteral("&Pesi Specifici"), &TForm34::SpecificWeights);
    Calcolatrice1 = AddAction(tools, "Calcolatrice1", QStringLiteral("Calcolatrice"), &TForm34::Calculator);
    Opzioni1 = AddAction(tools, "Opzioni1", QStringLiteral("Opzioni ..."), &TForm34::RoundingOptions);
    CreaTabellaStrutture1 = AddAction(tools, "CreaTabellaStrutture1", QStringLiteral("Crea tabella Strutture"),
                                      &TForm34::CreateStructureTable);
    TabellaStrutture1 =
        AddAction(tools, "TabellaStrutture1", QStringLiteral("Tabella Strutture"), &TForm34::PickStructure);
    OttimizzaLarghezza1 =
        AddAction(tools, "OttimizzaLarghezza1", QStringLiteral("Ottimizza larghezza colonne"), &TForm34::FitColumns);
    // Only switching auto width on fits the columns at once. Prepare blocks this signal while
    // restoring the setting, so the fit does not run on the grid before the new book is loaded.
    LarghezzaAuto1 = AddAction(tools, "LarghezzaAuto1", QStringLiteral("Larghezza colonne auto"), nullptr);
    LarghezzaAuto1->setCheckable(true);
    connect(LarghezzaAuto1, &QAction::toggled, this, [this](bool on) {
        if (on)
            FitColumns();
    });
    Help1 = AddAction(tools, "Help1", QStringLiteral("&Help"), nullptr);
    connect(Help1, &QAction::triggered, this,
            [] { ShowHelpTopic(QStringLiteral("allegati/visualizza_libretto_ferri.html")); });
    for (QAction* action : {Apri1, Salva1, StampaLibretto1, CancellaRiga1, Riga1, CopiaDato1, RipetiUltimaRiga1,
                            ModRapida1, Ordina1, PesiSpecifici1, Calcolatrice1})
        ToolBar1->addAction(action);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    for (QAction* action : {CancellaRiga1, Riga1, CopiaGruppo1, CancellaGruppo1, CopiaDato1, ModRapida1,
                            TabellaStrutture1, Calcolatrice1})
        PopupMenu1->addAction(action);

    // Column 0 holds the row numbers and row 0 the titles. The grid starts with RebarSpareRows
    // empty rows under the titles.
    StringGrid1 = new StringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->SetColCount(RebarGridColumns);
    StringGrid1->SetRowCount(RebarSpareRows + 1);
    StringGrid1->SetFixedCols(1);
    StringGrid1->SetFixedRows(1);
    StringGrid1->SetEditable(true);
    StringGrid1->SetTabMovesBetweenCells(true);
    layout->addWidget(StringGrid1, 1);

    auto* summary = new QHBoxLayout;
    // Four rows with no title row. The height fits four 24-pixel rows plus 6.
    StringGrid2 = new StringGrid(this);
    StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
    StringGrid2->SetColCount(SummaryColumns);
    StringGrid2->SetRowCount(4);
    StringGrid2->SetFixedCols(1);
    StringGrid2->SetFixedRows(0);
    StringGrid2->setMaximumHeight(4 * 24 + 6);
    summary->addWidget(StringGrid2, 1);
    auto* totals = new QVBoxLayout;
    // Item 0 ("parziali") sums rows up to the cursor row and item 1 ("totali") sums the whole grid
    // (SummaryLastRow). The group starts on totals.
    RadioGroup1 = new RadioGroup(QStringLiteral(" Calcola "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->SetItems({QStringLiteral("parziali "), QStringLiteral("totali  ")});
    RadioGroup1->SetItemIndex(1);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    totals->addWidget(RadioGroup1);
    totals->addWidget(Label2);
    totals->addWidget(Label3);
    summary->addLayout(totals);
    layout->addLayout(summary);

    auto* bottom = new GradientPanel(this);
    bottom->setObjectName(QStringLiteral("Panel1n"));
    auto* buttons = new QHBoxLayout(bottom);
    auto* copyLabel = new QLabel(QStringLiteral("Dato da copiare"), bottom);
    Edit1 = new QLineEdit(bottom);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ProgressBar1 = new GradientProgressBar(bottom);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);
    BitBtn1n = MakeNamedButton(bottom, "BitBtn1n", QStringLiteral("OK"));
    BitBtn2n = MakeNamedButton(bottom, "BitBtn2n", QStringLiteral("Annulla"));
    buttons->addWidget(copyLabel);
    buttons->addWidget(Edit1);
    buttons->addWidget(ProgressBar1);
    buttons->addStretch();
    buttons->addWidget(BitBtn1n);
    buttons->addWidget(BitBtn2n);
    layout->addWidget(bottom);
    MarkButtonPanel(bottom);

    StringGrid1->SetKeyHook([this](int key, Qt::KeyboardModifiers) { return GridKey(key); });
    StringGrid1->SetEditEndHook([this](int col, int row) { TakeTypedCell(col, row); });
    connect(StringGrid1, &StringGrid::cellPressed, this, [this](int col, int row, Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            CellPressed(col, row);
    });
    connect(StringGrid1, &StringGrid::cellDoublePressed, this, [this](int col, int) {
        if (col == RebarTextCol)
            PickStructure();
    });
    connect(StringGrid1, &StringGrid::cellRightPressed, this,
            [this](int, int, const QPoint& pos) { PopupMenu1->popup(pos); });
    // "parziali" counts up to the cursor row. A figure typed and left by the move was taken first, as
    // its edit ended.
    connect(StringGrid1, &StringGrid::currentCellChanged, this, [this](int, int row, int, int previousRow) {
        if (book_ && row != previousRow && RadioGroup1->ItemIndex() == 0)
            ShowSummary();
    });
    connect(StringGrid2, &StringGrid::cellPressed, this, [this] { ShowSummary(); });
    connect(StringGrid2, &StringGrid::cellDoublePressed, this, [this] { SpecificWeights(); });
    connect(RadioGroup1, &RadioGroup::itemIndexChanged, this, [this] { ShowSummary(); });
    connect(BitBtn1n, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(BitBtn2n, &QPushButton::clicked, this, &TForm34::reject);
    // Title, number, fixed and focused cells keep the grid's own drawing. The cursor row gets
    // CurrentRowColour, odd rows are white and even rows take the highlight colour. The diameter
    // column is darkened by 24 on top of that. Text is dark red in the text column and red in the
    // product column, and every column but the text one is right-aligned with a margin of 3.
    StringGrid1->SetDrawHook([this](CellDraw& cell) {
        if (cell.fixed || cell.focused || cell.row < 1 || cell.col < 1)
            return;
        QColor background = cell.row == StringGrid1->Row() ? ColourToQColor(CurrentRowColour)
                            : cell.row % 2 == 1            ? QColor(Qt::white)
                                                           : ColourToQColor(InterfaceColours.HighlightRowColour1);
        if (cell.col == RebarDiameterCol)
            background = ColourToQColor(AdjustColourBrightness(QColorToColour(background), -24));
        cell.background = background;
        cell.textColour = cell.col == RebarTextCol      ? QColor(128, 0, 0)
                          : cell.col == RebarProductCol ? QColor(255, 0, 0)
                                                        : QColor(Qt::black);
        if (cell.col != RebarTextCol) {
            cell.alignment = Qt::AlignRight;
            cell.rightMargin = 3;
        }
    });
    // The summary grid colours every second column dark blue and alternates its row backgrounds
    // like the main grid.
    StringGrid2->SetDrawHook([](CellDraw& cell) {
        if (cell.fixed || cell.focused)
            return;
        cell.textColour = cell.col % 2 == 0 ? QColor(0, 0, 128) : QColor(Qt::black);
        cell.background = cell.row % 2 == 1 ? QColor(Qt::white) : ColourToQColor(InterfaceColours.HighlightRowColour1);
    });
    InstallInterfaceColours(this);
    resize(900, 600);
}

// The action is owned by the window and added to the menu. When a handler is given it runs inside
// a wrapper, so no command works on a cell still open for editing.
QAction* TForm34::AddAction(QMenu* menu, const char* name, const QString& caption, void (TForm34::*handler)())
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    menu->addAction(action);
    if (handler) {
        connect(action, &QAction::triggered, this, [this, handler] {
            // Every command takes a figure still being typed first, and ends the paste mode of
            // "Copia dato" (its own toggle aside).
            StringGrid1->EndEdit();
            if (handler != &TForm34::ToggleCopyDatum)
                EndCopyDatum();
            (this->*handler)();
        });
    }
    return action;
}

// The wide or narrow column titles, and the wide or narrow fill and take of the grid, are chosen
// by the grid's current width against RebarWideGridWidth.
bool TForm34::Wide() const
{
    return StringGrid1->width() >= RebarWideGridWidth;
}

// The book's base name keys the structure value table for this book.
QString TForm34::BookName() const
{
    return SafeBaseName(Book().Path);
}

void TForm34::UpdateCaption()
{
    // ModifiedSuffix adds the unsaved mark when modified_ is set. PrintTable strips that same mark
    // from the title.
    setWindowTitle(QStringLiteral("Libretto dei Ferri - ") + Book().Path + ModifiedSuffix(modified_));
}

void TForm34::MarkModified(bool modified)
{
    modified_ = modified;
    UpdateCaption();
}

void TForm34::SetTitles()
{
    SetRebarGridTitles(StringGrid1->Data(), Wide());
    // The titles follow the window's width: no column is left narrower than its own.
    WidenColumnsToCells(*StringGrid1, 0, 0);
}

// book_ is set first because Book() and every hook rely on it. The font is set before
// ApplyColumnWidths so that widths fitted to cells measure the new font. MarkModified(false) comes
// last and clears the flag left by the previous session.
void TForm34::Prepare(RebarBookDocument& book)
{
    book_ = &book;
    autoWidthColumn_ = DefaultIfBelow(autoWidthColumn_, 2, 5);
    deleteWithoutAsking_ = false;
    LarghezzaAuto1->blockSignals(true);
    LarghezzaAuto1->setChecked(AutoColumnWidths[3]);
    LarghezzaAuto1->blockSignals(false);
    ProgressBar1->setVisible(false);
    LoadRebarBook(Book());
    repeatLastRow_ = false;
    RipetiUltimaRiga1->setChecked(false);
    LoadIntoGrid();
    // Font sizes outside 4..35 leave the grid's font and row height as they were.
    if (SpreadsheetFontSize >= 4 && SpreadsheetFontSize <= 35) {
        QFont font(SpreadsheetFontName, SpreadsheetFontSize);
        StringGrid1->setFont(font);
        StringGrid1->SetDefaultRowHeight(RowHeightForFontSize(SpreadsheetFontSize));
    }
    OttimizzaLarghezza1->setText(QStringLiteral("Ottimizza larghezza colonne (") + RebarColumnTitle(0, Wide()) +
                                 QStringLiteral(" - ") + RebarColumnTitle(autoWidthColumn_, Wide()) + QLatin1Char(')'));
    ApplyColumnWidths();
    MarkModified(false);
}

// Widths come from the first source that applies, in this order: an automatic fit, then the saved
// widths (only entries above 0), then the design widths. The signature recorded at the end lets
// AfterClose save widths only when the user changed them.
void TForm34::ApplyColumnWidths()
{
    if (LarghezzaAuto1->isChecked()) {
        FitColumns();
    } else if (LoadColumnWidths(RebarColumnWidthFile)) {
        for (int col = 0; col < RebarGridColumns; ++col)
            if (ColumnWidthTable[std::size_t(col)] > 0)
                StringGrid1->SetColWidths(col, ColumnWidthTable[std::size_t(col)]);
    } else {
        // The scale never drops below 1. At 144 dpi it is 1.5, so the text column's 260 becomes
        // 390; at 72 dpi the design widths stay as given.
        const double scale = std::max(1.0, logicalDpiX() / 96.0);
        for (int col = 0; col < RebarGridColumns; ++col)
            StringGrid1->SetColWidths(col, int(DesignWidths[col] * scale));
    }
    WidenColumnsToCells(*StringGrid1, 0, 0);
    // The signature is the widths joined with commas, e.g. "36,260,40,…".
    columnWidthSignature_.clear();
    for (int col = 0; col < RebarGridColumns; ++col)
        columnWidthSignature_ += QString::number(StringGrid1->ColWidths(col)) + QLatin1Char(',');
}

// The auto-width choice is always stored. The widths are written to their file only if the
// signature differs from the one taken when they were applied.
void TForm34::AfterClose()
{
    AutoColumnWidths[3] = LarghezzaAuto1->isChecked();
    QString signature;
    for (int col = 0; col < RebarGridColumns; ++col)
        signature += QString::number(StringGrid1->ColWidths(col)) + QLatin1Char(',');
    if (signature != columnWidthSignature_) {
        for (int col = 0; col < RebarGridColumns; ++col)
            ColumnWidthTable[std::size_t(col)] = StringGrid1->ColWidths(col);
        SaveColumnWidths(RebarColumnWidthFile);
    }
    EndCopyDatum();
    StringGrid1->SetRowCount(10);
    // insertionLine_ points into the book's lines, which are no longer watched once the window
    // closes.
    insertionLine_ = nullptr;
}

// The prefills and told figures belong to the grid's previous content, so they are dropped before
// the fill. The cursor goes to the first text cell.
void TForm34::LoadIntoGrid()
{
    prefilled_.Clear();
    toldWrong_.clear();
    FillRebarGrid(StringGrid1->Data(), Book(), 0, Wide());
    StringGrid1->SetCurrentCell(RebarTextCol, 1);
    UpdateSummary();
    UpdateCaption();
}

// Example: with the cursor on row 7, "parziali" sums rows 1..7. "totali" sums up to the last grid
// row.
int TForm34::SummaryLastRow() const
{
    return RadioGroup1->ItemIndex() == 0 ? StringGrid1->Row() : StringGrid1->RowCount() - 1;
}

void TForm34::UpdateSummary()
{
    // Every row is computed as the save computes it, so that a computed cell a command changed in
    // place shows and counts what the book will hold. A wrong figure was told as it was typed.
    GridData& grid = StringGrid1->Data();
    // Rows past the last non-blank row keep an empty RebarRowBars, so they add nothing to the
    // summary.
    const int last = LastNonBlankRebarRow(grid);
    // rowBars_ is indexed by grid row; entry 0 stands for the title row and is never filled.
    rowBars_.assign(std::size_t(grid.RowCount()), RebarRowBars());
    // failed is not looked at: wrong figures were already told as they were typed.
    bool failed = false;
    for (int row = 1; row <= last; ++row) {
        ComputeRebarRow(Book(), grid, row, false);
        rowBars_[std::size_t(row)] = ReadRebarRowBars(Book(), grid, row, failed);
    }
    ShowSummary();
}

// Recomputes one row without reformatting it. rowBars_ grows when the grid has gained rows since
// the last UpdateSummary, as GrowGrid and InsertRow do.
void TForm34::RefreshRow(int row)
{
    GridData& grid = StringGrid1->Data();
    if (row < 1 || row >= grid.RowCount())
        return;
    ComputeRebarRow(Book(), grid, row, false);
    if (rowBars_.size() < std::size_t(grid.RowCount()))
        rowBars_.resize(std::size_t(grid.RowCount()));
    bool failed = false;
    rowBars_[std::size_t(row)] = ReadRebarRowBars(Book(), grid, row, failed);
    ShowSummary();
}

// Rows filled ahead and left untouched are handed to SumRebarRows apart from the others. Totals
// are shown with the book's length and weight codes.
void TForm34::ShowSummary()
{
    const TRebarSummary summary = SumRebarRows(Book(), rowBars_, SummaryLastRow(), UntakenPrefills());
    ShowRebarSummary(Book(), summary, StringGrid2->Data());
    Label2->setText(QStringLiteral("Lunghezza ") + FormatNumber(Book().LengthCode, false, summary.TotalLength) +
                    QStringLiteral(" m"));
    Label3->setText(QStringLiteral("Peso ") + FormatNumber(Book().WeightCode, false, summary.TotalWeight) +
                    QStringLiteral(" Kg"));
}

// Tells only figures that are new or changed for that row and column, then remembers what it told.
// Example: "1,2x" typed in row 5's length is told once; taking the same text again says nothing;
// changing it to "1,3x" tells it again. A row with no wrong figure is removed from toldWrong_.
void TForm34::TellWrongFigures(int row)
{
    std::map<int, QString> wrong;
    for (const int col : WrongRebarFigures(Book(), StringGrid1->Data(), row))
        wrong.emplace(col, StringGrid1->Cells(col, row));
    std::map<int, QString>& told = toldWrong_[row];
    QStringList anew;
    for (const auto& [col, text] : wrong) {
        const auto before = told.find(col);
        if (before == told.end() || before->second != text)
            anew << RebarColumnTitle(col, true) + QStringLiteral(" \"") + text + QLatin1Char('"');
    }
    told = std::move(wrong);
    if (told.empty())
        toldWrong_.erase(row);
    if (!anew.isEmpty())
        ReportError(QStringLiteral("dati numerici errati alla riga ") + QString::number(row) + QStringLiteral(": ") +
                    anew.join(QStringLiteral(", ")));
}

void TForm34::ComputeRow(int row, bool reformat)
{
    // Told on the figures as typed: the reformatting blanks a figure that is no number.
    TellWrongFigures(row);
    ComputeRebarRow(Book(), StringGrid1->Data(), row, reformat);
}

// Row 0, the number column and rows past the grid are ignored. ApplyPlusRule runs before the
// compute, so a "+" entry is resolved first. The figure column is only checked and is not
// reformatted; text columns just refresh the row's bars.
void TForm34::TakeTypedCell(int col, int row)
{
    if (!book_ || row < 1 || col < RebarTextCol || row >= StringGrid1->RowCount())
        return;
    MarkModified(true);
    StringGrid1->ApplyPlusRule(col, row);
    if (IsComputedColumn(col))
        ComputeRow(row, true);
    else if (col == RebarFigureCol)
        TellWrongFigures(row);
    RefreshRow(row);
}

// Without a path SaveAs asks for one and then calls back here. Wrong figures are reported but do
// not stop the write. modified_ is cleared only when SaveRebarBook succeeds.
bool TForm34::Save()
{
    if (Book().Path.isEmpty())
        return SaveAs();
    const QString errors = TakeRebarGrid(StringGrid1->Data(), false, Book(), StringGrid1->Row(), &insertionLine_,
                                         Wide(), UntakenPrefills());
    if (!errors.isEmpty())
        ReportError(QStringLiteral("Dati numerici errati: ") + errors);
    if (!SaveRebarBook(Book()))
        return false;
    MarkModified(false);
    return true;
}

bool TForm34::SaveAs()
{
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("Salva con Nome");
    dialog.Filter = QString::fromLatin1(Filter);
    dialog.OpensDocument = true;
    dialog.DefaultExt = QLatin1String(RebarBookExtension);
    dialog.FileName = SafeDialogFileName(Book().Path);
    PrepareSaveDialog(dialog, ExtractFolder(Book().Path));
    if (!ExecuteSaveDialog(dialog) || IsBlank(dialog.FileName))
        return false;
    // The overwrite question is asked about the real ".LdF" file. The path is set before Save
    // runs, so it stays the chosen one even if the write then fails.
    const QString chosen = BookPathOf(dialog.FileName);
    if (!ConfirmOverwrite(BookFile(chosen)))
        return false;
    Book().Path = chosen;
    UpdateCaption();
    return Save();
}

// Runs after a successful save, so that the grid shows the book as the file gives it back. The
// cursor cell is kept.
void TForm34::ReloadKeepingTable()
{
    // A book saved without lines has no file left; its diameter table stays the one in use.
    const auto table = Book().DiameterTable;
    LoadRebarBook(Book());
    Book().DiameterTable = table;
    const int col = StringGrid1->Col();
    const int row = StringGrid1->Row();
    prefilled_.Clear();
    toldWrong_.clear();
    FillRebarGrid(StringGrid1->Data(), Book(), 0, Wide());
    StringGrid1->SetCurrentCell(col, row);
    UpdateSummary();
}

// fromGrid takes the grid into the lines first. extraRows is handed to FillRebarGrid.
void TForm34::RebuildThroughScratch(bool fromGrid, int extraRows)
{
    if (fromGrid)
        TakeRebarGrid(StringGrid1->Data(), true, Book(), StringGrid1->Row(), &insertionLine_, Wide(),
                      UntakenPrefills());
    // The rows go out to a scratch book and come back as a book of their own, which the current
    // one then takes its lines from: its path, codes and table stay as they are (an empty book
    // leaves no scratch file to read a table back from).
    const QString scratch = ProgramFilePath(QStringLiteral("Lfer_tmp"));
    // A scratch file that cannot be written (its error already shown) leaves the lines in memory
    // as they are: reading it back would empty the grid and the next save would empty the book.
    if (SaveRebarBookAs(Book(), scratch)) {
        // A book of its own, so loading it touches neither the current book's codes nor its path.
        RebarBookDocument rebuilt;
        rebuilt.Path = scratch;
        LoadRebarBook(rebuilt);
        // After the swap, rebuilt owns the current book's previous lines and frees them when it
        // goes out of scope.
        std::swap(Book().Lines, rebuilt.Lines);
    }
    // Reset in both branches. After a swap, the lines it pointed into have been freed with
    // rebuilt.
    insertionLine_ = nullptr;
    const int col = StringGrid1->Col();
    const int row = StringGrid1->Row();
    prefilled_.Clear();
    toldWrong_.clear();
    FillRebarGrid(StringGrid1->Data(), Book(), extraRows, Wide());
    StringGrid1->SetCurrentCell(col, row);
    const QString scratchFile = BookFile(scratch);
    // The scratch file and the backup that SaveRebarBookAs may have made are both removed.
    DeleteFileIfExists(scratchFile);
    DeleteFileIfExists(OldBackupPath(scratchFile));
    // Marked modified because the book's own file has not been written yet.
    MarkModified(true);
    UpdateSummary();
}

// Returns whether the caller may go on. Cancel gives false, "Sì" gives the result of Save, and
// "No" gives true without saving.
bool TForm34::AskSaveChanges()
{
    if (!modified_)
        return true;
    const QuestionAnswer answer =
        AskQuestion(QString::fromLatin1(Caption), QStringLiteral("Salvare le modifiche"), false, true);
    if (answer == AnswerCancel)
        return false;
    if (answer == AnswerYes)
        return Save();
    return true;
}

// Annulla, Esci and closing the window all end here. Cancel, or a save that fails after "Sì",
// keeps the window open.
void TForm34::reject()
{
    StringGrid1->EndEdit();
    EndCopyDatum();
    if (!AskSaveChanges())
        return;
    PositionedDialog::reject();
}

// Closes when Save succeeds, or when it fails with nothing modified. For example, a new book with
// no changes whose Save-as dialog is cancelled still closes.
void TForm34::Confirm()
{
    StringGrid1->EndEdit();
    EndCopyDatum();
    if (!Save() && modified_)
        return;
    accept();
}

// Returns true when it consumed the key. The arrow keys mark nothing; any other key marks the book
// modified, even one that changes no cell.
bool TForm34::GridKey(int key)
{
    const int col = StringGrid1->Col();
    const int row = StringGrid1->Row();
    if (!IsRebarEnterOrTab(key)) {
        if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Left && key != Qt::Key_Right)
            MarkModified(true);
        return false;
    }
    MarkModified(true);
    // Also when nothing was typed: a "+" left in the cell before is taken now.
    TakeTypedCell(col, row);
    MoveAfterEnter(col, row);
    return true;
}

// Before the figure column, Enter moves one cell right. From the figure column on, it moves to the
// next row's text cell. On the grid's last row the cursor stays put.
void TForm34::MoveAfterEnter(int col, int row)
{
    if (col < RebarFigureCol) {
        StringGrid1->SetCurrentCell(col + 1, row);
        return;
    }
    if (row >= StringGrid1->RowCount() - 1)
        return;
    // Moving on from a row's last cell takes it up as it stands, even when it was filled ahead.
    TakeRows(row, row);
    const int next = row + 1;
    GridData& grid = StringGrid1->Data();
    // Only a blank next row is filled. With "Ripeti ultima riga" on, the whole row is copied and
    // becomes a line. Otherwise only the diameter is offered: its typed cells are remembered, and
    // the row counts as no line until one of them changes.
    if (IsBlankRebarRow(grid, next) && row >= 1) {
        // A row repeated whole was asked for: it is a line. The diameter alone is only offered.
        if (repeatLastRow_) {
            for (int c = RebarTextCol; c < RebarGridColumns; ++c)
                grid.SetCells(c, next, grid.Cells(c, row));
            RefreshRow(next);
        } else {
            grid.SetCells(RebarDiameterCol, next, grid.Cells(RebarDiameterCol, row));
            prefilled_.Remember(next, TypedCells(next));
        }
    }
    StringGrid1->SetCurrentCell(RebarTextCol, next);
}

// Paste-mode states: 0 is off, 1 is armed and waiting for the first press, 2 is pasting. When off,
// a press loads the cell into Edit1 as the datum to copy.
void TForm34::CellPressed(int col, int row)
{
    // The press that made the cell current has shown the summary; only a datum written changes it.
    if (copyDatumState_ == 0) {
        Edit1->setText(StringGrid1->Cells(col, row));
        return;
    }
    if (copyDatumState_ == 1) {
        copyDatumState_ = 2;
        StringGrid1->viewport()->setCursor(Qt::DragCopyCursor);
    }
    // The datum written is taken as Enter takes a typed one: "+" the cell above, a formula its figure.
    if (row >= 1 && col >= 1) {
        StringGrid1->SetCells(col, row, Edit1->text());
        TakeTypedCell(col, row);
    }
}

void TForm34::EndCopyDatum()
{
    if (copyDatumState_ == 0)
        return;
    copyDatumState_ = 0;
    CopiaDato1->setChecked(false);
    StringGrid1->viewport()->unsetCursor();
}

// Any state other than off is ended; off moves to armed. The cursor changes only at the first
// press in CellPressed.
void TForm34::ToggleCopyDatum()
{
    if (copyDatumState_ != 0) {
        EndCopyDatum();
        return;
    }
    copyDatumState_ = 1;
    CopiaDato1->setChecked(true);
}

// When switched on over a started row (not blank, product still blank) below row 1, the row above
// is copied over every column from the text column on. A text already typed there is overwritten
// too.
void TForm34::ToggleRepeatLastRow()
{
    repeatLastRow_ = !repeatLastRow_;
    RipetiUltimaRiga1->setChecked(repeatLastRow_);
    const int row = StringGrid1->Row();
    GridData& grid = StringGrid1->Data();
    if (repeatLastRow_ && row > 1 && !IsBlankRebarRow(grid, row) && IsBlank(grid.Cells(RebarProductCol, row))) {
        for (int c = RebarTextCol; c < RebarGridColumns; ++c)
            grid.SetCells(c, row, grid.Cells(c, row - 1));
        TakeRows(row, row);
        MarkModified(true);
        UpdateSummary();
    }
}

// The cells from the text column to the figure column. Comparing this snapshot with the remembered
// one tells a row filled ahead that has not been touched.
QStringList TForm34::TypedCells(int row) const
{
    QStringList cells;
    for (int col = RebarTextCol; col <= RebarFigureCol; ++col)
        cells << StringGrid1->Cells(col, row);
    return cells;
}

// A row is an untaken prefill only while it is remembered, still inside the grid and unchanged.
bool TForm34::IsUntakenPrefill(int row) const
{
    const QStringList* filled = prefilled_.Filled(row);
    return filled && row < StringGrid1->RowCount() && TypedCells(row) == *filled;
}

std::vector<int> TForm34::UntakenPrefills() const
{
    std::vector<int> rows;
    for (const int row : prefilled_.Rows())
        if (IsUntakenPrefill(row))
            rows.push_back(row);
    return rows;
}

// Example: rows 1..5 hold lines and row 6 has only an offered diameter, so the result is 5. The
// result is 0 when the grid holds no line.
int TForm34::LastLineRow() const
{
    int row = LastNonBlankRebarRow(StringGrid1->Data());
    while (row > 0 && (IsBlankRebarRow(StringGrid1->Data(), row) || IsUntakenPrefill(row)))
        --row;
    return row;
}

// From an untaken prefill, steps back to the last real line, stopping at row 1. Any other cursor
// row is returned as it is.
int TForm34::RangeStartRow() const
{
    int row = StringGrid1->Row();
    if (!IsUntakenPrefill(row))
        return row;
    while (row > 1 && (IsBlankRebarRow(StringGrid1->Data(), row) || IsUntakenPrefill(row)))
        --row;
    return row;
}

// Forgetting the prefill of rows first..last makes them count as lines from now on.
void TForm34::TakeRows(int first, int last)
{
    prefilled_.Take(first, last);
}

// The dialog asks to save first and sets only the path; the load and fill happen here.
void TForm34::OpenCommand()
{
    if (!OpenRebarBookDialog(Book(), true))
        return;
    LoadRebarBook(Book());
    LoadIntoGrid();
    MarkModified(false);
    StringGrid1->SetCurrentCell(RebarTextCol, 1);
}

void TForm34::SaveAndContinue()
{
    if (Save())
        ReloadKeepingTable();
}

// After a successful Save the path is not blank, so EnsureRebarBookOpen opens no dialog. The print
// runs only when a printer call is set. The reload follows either way.
void TForm34::SaveAndPrint()
{
    if (!Save())
        return;
    if (RebarBookPrinter.IsFilled() && EnsureRebarBookOpen(Book()))
        RebarBookPrinter();
    ReloadKeepingTable();
}

void TForm34::SaveAsCommand()
{
    if (SaveAs())
        ReloadKeepingTable();
}

// The footer repeats the labels and tells whether they are partial or total.
QString TForm34::PrintFooter() const
{
    return (RadioGroup1->ItemIndex() == 0 ? QStringLiteral("Parziali: ") : QStringLiteral("Totali: ")) +
           Label2->text() + QStringLiteral("  ") + Label3->text();
}

// Rows 0..LastLineRow are printed, with the text column printed as text. tableColumnMask keeps the
// column choice between prints.
void TForm34::PrintTable()
{
    GridTextColumns textColumns;
    textColumns.set(RebarTextCol);
    // The printed title names the book, never the window's unsaved mark.
    PrintGridReport(StringGrid1->Data(), RebarTableReportId, 0, 0, 0, LastLineRow(), 0, textColumns, tableColumnMask,
                    windowTitle().remove(ModifiedSuffix(true)), QString(), PrintFooter(), {},
                    ExtractFolder(Book().Path));
}

// Answering "all" stops the question until the next Prepare. The row is blanked rather than
// removed, so the row numbers stay.
void TForm34::DeleteRow()
{
    if (!deleteWithoutAsking_) {
        const QuestionAnswer answer =
            AskQuestion(QStringLiteral("Cancella riga"), QStringLiteral("Confermi cancellazione riga"), true, false);
        if (answer == AnswerAll)
            deleteWithoutAsking_ = true;
        else if (answer != AnswerYes)
            return;
    }
    const int row = StringGrid1->Row();
    for (int col = RebarTextCol; col < RebarGridColumns; ++col)
        StringGrid1->SetCells(col, row, QString());
    TakeRows(row, row);
    MarkModified(true);
    UpdateSummary();
}

void TForm34::DeleteRowGroup()
{
    int from = RangeStartRow();
    int to = from;
    int position = LastLineRow() + 1;
    if (!AskRowRange(RowRangeDelete, QString::fromLatin1(Caption), from, to, position))
        return;
    // Both ends must be grid rows from 1 up to RowCount-1, with from not after to.
    if (to < from || from < 1 || to > StringGrid1->RowCount() - 1) {
        ReportError(QStringLiteral("Intervallo errato"));
        return;
    }
    StringGrid1->Data().ClearRange(RebarTextCol, from, RebarGridColumns - 1, to);
    TakeRows(from, to);
    MarkModified(true);
    UpdateSummary();
}

// Each new row's number cell is set to the row's index.
void TForm34::GrowGrid(int rows)
{
    GridData& grid = StringGrid1->Data();
    const int first = grid.RowCount();
    grid.SetRowCount(first + rows);
    for (int row = first; row < grid.RowCount(); ++row)
        grid.SetCells(RebarNumberCol, row, QString::number(row));
}

// The range defaults to the cursor row (RangeStartRow) and the destination to the row after the
// last line.
void TForm34::CopyRowGroup()
{
    int from = RangeStartRow();
    int to = from;
    int destination = LastLineRow() + 1;
    if (!AskRowRange(RowRangeCopyInside, QString::fromLatin1(Caption), from, to, destination))
        return;
    const int lastRow = StringGrid1->RowCount() - 1;
    if (to < from || from < 1 || to > lastRow || destination < 1 || destination > lastRow) {
        ReportError(QStringLiteral("Intervallo errato"));
        return;
    }
    const int count = to - from + 1;
    // Room is made by adding rows, so that the rows of the range keep their numbers.
    if (destination + count > lastRow - 30)
        GrowGrid(destination + count + RebarSpareRows - lastRow);
    GridData& grid = StringGrid1->Data();
    // A row filled ahead and left is copied as the blank row it is for the save.
    QList<QStringList> copied;
    for (int row = from; row <= to; ++row)
        copied << (IsUntakenPrefill(row) ? QStringList() : grid.Rows(row));
    for (int i = 0; i < count; ++i)
        for (int col = RebarTextCol; col < RebarGridColumns; ++col)
            grid.SetCells(col, destination + i, copied[i].value(col));
    // The destination rows become lines even where a prefill was remembered.
    TakeRows(destination, destination + count - 1);
    MarkModified(true);
    UpdateSummary();
}

// Grows first when the cursor is on the last row or the last row is not blank, so the shift loses
// no data. Rows are moved from the bottom up, and the cursor row is left blank.
void TForm34::InsertRow()
{
    GridData& grid = StringGrid1->Data();
    const int row = StringGrid1->Row();
    if (row >= grid.RowCount() - 1 || !IsBlankRebarRow(grid, grid.RowCount() - 1))
        GrowGrid(RebarSpareRows);
    for (int r = grid.RowCount() - 1; r > row; --r)
        for (int col = RebarTextCol; col < RebarGridColumns; ++col)
            grid.SetCells(col, r, grid.Cells(col, r - 1));
    for (int col = RebarTextCol; col < RebarGridColumns; ++col)
        grid.SetCells(col, row, QString());
    prefilled_.InsertRow(row);
    MarkModified(true);
    UpdateSummary();
}

// Only the other file's lines are read; this book keeps its codes and table. The grid is taken
// first, which sets insertionLine_ for the cursor row. The new lines are spliced there,
// renumbered, and shown through a rebuild that skips the grid, since it has just been taken.
void TForm34::InsertBook()
{
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("Libretto da inserire");
    dialog.Filter = QString::fromLatin1(Filter);
    dialog.OpensDocument = true;
    PrepareOpenDialog(dialog, ExtractFolder(Book().Path));
    if (!ExecuteOpenDialog(dialog) || IsBlank(dialog.FileName))
        return;
    RebarLineList other;
    if (!ReadRebarBookFile(BookFile(BookPathOf(dialog.FileName)), other, false)) {
        ReportError(QStringLiteral("Libretto non trovato: ") + dialog.FileName);
        return;
    }
    const QString errors = TakeRebarGrid(StringGrid1->Data(), false, Book(), StringGrid1->Row(), &insertionLine_,
                                         Wide(), UntakenPrefills());
    if (!errors.isEmpty())
        ReportError(QStringLiteral("Dati numerici errati: ") + errors);
    SpliceRebarLines(Book().Lines, other, insertionLine_);
    RenumberRebarLines(Book().Lines);
    RebuildThroughScratch(false, 0);
}

void TForm34::QuickEdit()
{
    const int col = StringGrid1->Col();
    const int last = LastLineRow();
    GridTextColumns textColumns;
    textColumns.set(RebarTextCol);
    // The length column uses the length code; every other column uses the number code.
    const FormatCode code = col == RebarLengthCol ? Book().LengthCode : Book().NumberCode;
    // A row filled ahead among the lines is the user's once the edit writes into it, as a row any
    // command writes; one the edit leaves as it was stays no line.
    std::vector<std::pair<int, QString>> untaken;
    for (int row : UntakenPrefills())
        untaken.emplace_back(row, StringGrid1->Cells(col, row));
    // The edit writes into the lines. A blank row stays blank, and a heading (a text without a
    // diameter or a product) takes a change of its text only: given a figure, either would become a
    // length that no diameter counts, on screen or in the print, and that the save keeps.
    const GridData& grid = StringGrid1->Data();
    // Rows restored after the edit: blank rows, and headings unless the text column itself is
    // being edited.
    std::map<int, QString> kept;
    for (int row = 1; row <= last; ++row)
        if (IsBlank(grid.Cells(RebarDiameterCol, row)) && IsBlank(grid.Cells(RebarProductCol, row)) &&
            (col != RebarTextCol || IsBlank(grid.Cells(RebarTextCol, row))))
            kept.emplace(row, grid.Cells(col, row));
    if (!ApplyColumnQuickEdit(*StringGrid1, code, last, textColumns))
        return;
    for (const auto& [row, before] : kept)
        StringGrid1->SetCells(col, row, before);
    // Only rows in the edited range, and not restored, are recomputed with reformatting.
    if (col >= RebarDiameterCol && col <= RebarEqualCol) {
        const int from = ColumnQuickEdit.allRows ? 1 : std::max(1, ColumnQuickEdit.fromRow);
        const int to = ColumnQuickEdit.allRows ? last : std::min(last, ColumnQuickEdit.toRow);
        for (int row = from; row <= to; ++row)
            if (!kept.count(row))
                ComputeRow(row, true);
    }
    // A changed prefill becomes a line. An unchanged one is remembered again with its current
    // cells.
    for (const auto& [row, before] : untaken) {
        if (StringGrid1->Cells(col, row) != before)
            TakeRows(row, row);
        else
            prefilled_.Remember(row, TypedCells(row));
    }
    MarkModified(true);
    UpdateSummary();
}

// A negative column means that no key was chosen, and nothing is sorted.
void TForm34::SortRows()
{
    int key = -1;
    bool ascending = true;
    AskSortKey(key, ascending, SortKeyRebarBook);
    const int column = RebarSortColumn(key);
    if (column < 0)
        return;
    ProgressBar1->setVisible(true);
    // The lines are sorted; a row filled ahead and left below them stays where it is, one among
    // them follows its row and stays no line.
    const int last = LastLineRow();
    const std::vector<int> untaken = UntakenPrefills();
    // SortRebarGridRows sorts rows 1..last; its result lets prefilled_ move the untaken prefills
    // among them along with their rows.
    prefilled_.FollowSort(SortRebarGridRows(StringGrid1->Data(), column, ascending, last), last, untaken,
                          [this](int row) { return TypedCells(row); });
    ProgressBar1->setVisible(false);
    MarkModified(true);
    UpdateSummary();
}

// The comparison covers only diameter and weight, so a change in the accumulated lengths alone
// does not count as a change.
void TForm34::SpecificWeights()
{
    const RebarDiameterTableRows before = Book().DiameterTable;
    const bool confirmed = ShowSpecificWeights(Book());
    // "Sì" to the window's closing question takes the table as "OK" does, though it confirms
    // nothing: either way the table is the book's now, and the rows, the summary and the save
    // must follow it.
    const bool changed = !std::equal(before.begin(), before.end(), Book().DiameterTable.begin(),
                                     [](const TRebarDiameterRow& a, const TRebarDiameterRow& b) {
                                         return a.Diameter == b.Diameter && a.Weight == b.Weight;
                                     });
    if (!confirmed && !changed)
        return;
    if (changed)
        MarkModified(true);
    // Every row is computed again with the table: its weights follow it as the summary does.
    UpdateSummary();
}

// A result equal to the cell's text is taken as no change.
void TForm34::Calculator()
{
    const int col = StringGrid1->Col();
    const int row = StringGrid1->Row();
    const QString before = StringGrid1->Cells(col, row);
    QString result;
    ShowCalculator(before, 1, result);
    // Closed without "Riporta", the calculator leaves the row, its figures and the book unmarked.
    if (result == before)
        return;
    StringGrid1->SetCells(col, row, result);
    ComputeRow(row, true);
    MarkModified(true);
    UpdateSummary();
}

// Book().LengthCode and the other codes are references, so the dialog writes straight into them.
// The price column and the separate-safety flag are not used afterwards. The rebuild formats every
// row with the new codes.
void TForm34::RoundingOptions()
{
    // Without local rounding the codes edited are the program's own.
    if (!UseLocalRounding && !CheckModuleAccess(ModuleUtilities, true, true))
        return;
    int priceColumn = 0;
    bool safetyApart = false;
    if (!ShowDocumentParameters(priceColumn, Book().LengthCode, Book().NumberCode, true, safetyApart,
                                Book().WeightCode))
        return;
    if (!UseLocalRounding)
        SaveSystemSettings();
    RebuildThroughScratch(true, 0);
}

// The table is rebuilt from the grid's text column under the book's name.
void TForm34::CreateStructureTable()
{
    if (AskYesNo(QStringLiteral("Confermi riscrittura tabella Strutture")))
        WriteColumnValueTable(StringGrid1->Data(), BookName(), RebarTextCol);
}

// The cell changes, and the book is marked, only when the pick is confirmed and differs from the
// cell.
void TForm34::PickStructure()
{
    const int row = StringGrid1->Row();
    QString result;
    PickFromValueTable(QStringLiteral("Tabella Strutture"), BookName(), StringGrid1->Cells(RebarTextCol, row), true,
                       true, 0, result);
    if (ValueTableConfirmed && result != StringGrid1->Cells(RebarTextCol, row)) {
        StringGrid1->SetCells(RebarTextCol, row, result);
        MarkModified(true);
    }
}

// The cursor column becomes the last one fitted when it is 2 or more; otherwise column 5 is used.
// Columns 0 to that one are fitted over the rows up to the last non-blank row.
void TForm34::FitColumns()
{
    const int col = StringGrid1->Col();
    autoWidthColumn_ = col >= 2 ? col : 5;
    OttimizzaLarghezza1->setText(QStringLiteral("Ottimizza larghezza colonne (") + RebarColumnTitle(0, Wide()) +
                                 QStringLiteral(" - ") + RebarColumnTitle(autoWidthColumn_, Wide()) + QLatin1Char(')'));
    AutoFitGridColumns(*StringGrid1, 0, autoWidthColumn_, 0, LastNonBlankRebarRow(StringGrid1->Data()), 60);
}

// The titles follow the new width, and an active auto width refits the columns.
void TForm34::resizeEvent(QResizeEvent* event)
{
    PositionedDialog::resizeEvent(event);
    SetTitles();
    if (LarghezzaAuto1->isChecked())
        AutoFitGridColumns(*StringGrid1, 0, autoWidthColumn_, 0, LastNonBlankRebarRow(StringGrid1->Data()), 60);
}

void TForm34::showEvent(QShowEvent* event)
{
    PositionedDialog::showEvent(event);
    StringGrid1->SetFixedColour(GridFixedCellColour());
    StringGrid2->SetFixedColour(GridFixedCellColour());
    SetTitles();
}

// A single form is kept and reused across openings.
TForm34* RebarBookEditorForm()
{
    return LongLivedWindow<TForm34>::Get();
}

// The print's column choice goes with the form.
void FreeRebarBookEditorForm()
{
    LongLivedWindow<TForm34>::Free();
    tableColumnMask.clear();
}

// Expressions are allowed in cells only while the modal editor runs.
void ShowRebarBookEditor(RebarBookDocument& book)
{
    TForm34* form = RebarBookEditorForm();
    form->Prepare(book);
    AllowExpressions = true;
    DialogHook::ExecModal(form);
    AllowExpressions = false;
    form->AfterClose();
}

// Sets only book.Path, without its ".LdF"; the caller loads the book. It returns false on cancel,
// on a blank name, or when the unsaved changes question is cancelled.
bool OpenRebarBookDialog(RebarBookDocument& book, bool askSaveFirst)
{
    if (askSaveFirst && !RebarBookEditorForm()->AskSaveChanges())
        return false;
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("Libretto da aprire");
    dialog.Filter = QString::fromLatin1(Filter);
    dialog.OpensDocument = true;
    dialog.DefaultExt = QLatin1String(RebarBookExtension);
    dialog.FileName = SafeDialogFileName(book.Path);
    dialog.AllowNewFile = true; // "Nuovo Libretto dei Ferri" names a book not there yet
    PrepareOpenDialog(dialog, ExtractFolder(book.Path));
    if (!ExecuteOpenDialog(dialog) || IsBlank(dialog.FileName))
        return false;
    book.Path = BookPathOf(dialog.FileName);
    return true;
}

// Called only once IsFilled reports that a printer has been set.
UpwardCall<void()> RebarBookPrinter;

bool EnsureRebarBookOpen(RebarBookDocument& book)
{
    // A book with a path is taken as open; otherwise the open dialog runs without the save
    // question.
    return IsNotBlank(book.Path) || OpenRebarBookDialog(book, false);
}
