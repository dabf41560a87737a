/*
 * Edits one level of a slot's category names at a time in a two-column grid, backed by the shared
 * CategoryLists that hold all three levels. CategoryEditorLevel copies the current level from the
 * lists into the grid, and TakeGrid copies the grid back; a change of level takes the grid before
 * level_ moves, so edits on every level stay in memory until OK writes all three lists in one
 * file. modified_ records any change of the shown names or of the lists, and done asks whether to
 * save when it is set. A close that saves nothing reloads the lists from the file, because the
 * window edits the shared lists in place.
 */
#include "pricelist/categoryeditor.h"

#include "core/filedialogs.h"
#include "core/globalhelpers.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "pricelist/categories.h"
#include "pricelist/pricelistfiles.h"
#include "reports/gridreport.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Indexed by level, 0..2, like LevelCaptions: the heading of the grid's number column and the
// window's title.
const char* const LevelHeadings[3] = {"Corpi", "Cat", "Sub"};
const char* const LevelCaptions[3] = {"Lista Corpi d'opera", "Lista Categorie", "Lista Sub-Categorie"};

// The print's column choice, kept for the run.
QString& CategoryPrintMask()
{
    static QString mask;
    return mask;
}

// Copy and paste go through this file in the program folder rather than the system clipboard: only
// the description column, one name per line.
QString ClipboardFile()
{
    return ProgramFilePath(QStringLiteral("AppCat.tmp"));
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // With auto-default off, Enter, which the grid uses to take a cell and move down, does not
    // press one of the dialog's buttons.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TForm13::TForm13(int slot, const QString& helpTopic, int level, QWidget* parent)
    : QDialog(parent), slot_(slot), helpTopic_(helpTopic), level_(Clamp(level, 0, 2))
{
    setObjectName(QStringLiteral("TForm13"));
    setWindowTitle(QStringLiteral("Lista Categorie"));
    resize(560, 600);

    StringGrid1 = new StringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->SetColCount(2);
    // Row 0 is the header row; rows 1..180 match the list indexes 1..180.
    StringGrid1->SetRowCount(CategoryCount + 1);
    StringGrid1->SetFixedRows(1);
    StringGrid1->SetFixedCols(1);
    // The columns share the table's own area, which its vertical scroll bar narrows only once the
    // window shows; sized from the window's, they opened wider than the area.
    StringGrid1->viewport()->installEventFilter(this);
    StringGrid1->SetEditable(true);
    // The hook returns true for the keys it handles itself, so the grid skips its own handling of
    // those keys.
    StringGrid1->SetKeyHook([this](int key, Qt::KeyboardModifiers) { return GridKey(key); });
    StringGrid1->SetEditEndHook([this](int col, int row) { TakeCell(col, row); });
    connect(StringGrid1, &StringGrid::cellEdited, this, [this] { modified_ = true; });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Dati"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Preferenze"));

    Label1 = new QLabel(TabSheet1);
    Label1->setObjectName(QStringLiteral("Label1"));
    RadioGroup1 = new RadioGroup(QString(), TabSheet1);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->SetItems(
        {QStringLiteral("Corpi d'opera"), QStringLiteral("Categorie"), QStringLiteral("Sub-Categorie")});
    ButtonCopyToClipboard = MakeButton(TabSheet1, "ButtonCopyToClipboard", QStringLiteral("Copia in appunti"));
    ButtonPasteFromClipboard = MakeButton(TabSheet1, "ButtonPasteFromClipboard", QStringLiteral("Incolla da appunti"));
    auto* dataLayout = new QVBoxLayout(TabSheet1);
    dataLayout->addWidget(Label1);
    dataLayout->addWidget(RadioGroup1);
    dataLayout->addWidget(ButtonCopyToClipboard);
    dataLayout->addWidget(ButtonPasteFromClipboard);
    dataLayout->addStretch();

    RadioGroup2 = new RadioGroup(QStringLiteral(" Trasformare la descrizione "), TabSheet2);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2->SetItems({QStringLiteral("No"), QStringLiteral("In MAIUSCOLO"), QStringLiteral("In Minuscolo")});
    RadioGroup2->SetItemIndex(0);
    ButtonClearLevel = MakeButton(TabSheet2, "ButtonClearLevel", QStringLiteral("Cancella Sub-Categorie"));
    ButtonSaveDefault = MakeButton(TabSheet2, "ButtonSaveDefault", QStringLiteral("Salva in default"));
    ButtonLoadDefault = MakeButton(TabSheet2, "ButtonLoadDefault", QStringLiteral("Carica cat. di default"));
    ButtonRemoveEmptyRows = MakeButton(TabSheet2, "ButtonRemoveEmptyRows", QStringLiteral("Elim. righe vuote"));
    auto* prefLayout = new QVBoxLayout(TabSheet2);
    prefLayout->addWidget(RadioGroup2);
    prefLayout->addWidget(ButtonClearLevel);
    prefLayout->addWidget(ButtonSaveDefault);
    prefLayout->addWidget(ButtonLoadDefault);
    prefLayout->addWidget(ButtonRemoveEmptyRows);
    prefLayout->addStretch();

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    MarkButtonPanel(Panel1);
    BitBtnOk = MakeButton(Panel1, "BitBtnOk", QStringLiteral("OK"));
    BitBtnCancel = MakeButton(Panel1, "BitBtnCancel", QStringLiteral("Annulla"));
    BitBtnHelp = MakeButton(Panel1, "BitBtnHelp", QStringLiteral("&Help"));
    BitBtnCopyFrom = MakeButton(Panel1, "BitBtnCopyFrom", QStringLiteral("Copia da ..."));
    BitBtnPrint = MakeButton(Panel1, "BitBtnPrint", QStringLiteral("Stampa"));
    auto* panelLayout = new QHBoxLayout(Panel1);
    for (QPushButton* b : {BitBtnOk, BitBtnCancel, BitBtnHelp, BitBtnCopyFrom, BitBtnPrint})
        panelLayout->addWidget(b);

    auto* top = new QHBoxLayout;
    top->addWidget(StringGrid1, 3);
    top->addWidget(PageControl1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Panel1);

    connect(RadioGroup1, &RadioGroup::itemIndexChanged, this, &TForm13::LevelChosen);
    connect(RadioGroup2, &RadioGroup::itemIndexChanged, this, [this] { ShowNamesInTextCase(); });
    connect(BitBtnOk, &QPushButton::clicked, this, &TForm13::Confirm);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(helpTopic_); });
    connect(BitBtnCopyFrom, &QPushButton::clicked, this, &TForm13::CopyFrom);
    connect(BitBtnPrint, &QPushButton::clicked, this, &TForm13::Print);
    connect(ButtonCopyToClipboard, &QPushButton::clicked, this, &TForm13::CopyToClipboard);
    connect(ButtonPasteFromClipboard, &QPushButton::clicked, this, &TForm13::PasteFromClipboard);
    connect(ButtonClearLevel, &QPushButton::clicked, this, &TForm13::ClearLevel);
    connect(ButtonSaveDefault, &QPushButton::clicked, this, &TForm13::SaveDefault);
    connect(ButtonLoadDefault, &QPushButton::clicked, this, &TForm13::LoadDefault);
    connect(ButtonRemoveEmptyRows, &QPushButton::clicked, this, &TForm13::RemoveEmptyRows);
    InstallInterfaceColours(this);

    // The lists are loaded before the level is shown, since CategoryEditorLevel fills the grid
    // from them.
    LoadCategoryLists(slot_);
    {
        // Blocked so that setting the starting level raises no LevelChosen; the grid is filled by
        // the call that follows.
        const QSignalBlocker blocker(RadioGroup1);
        RadioGroup1->SetItemIndex(level_);
    }
    CategoryEditorLevel();
    const QString base = slot_ >= 0 && slot_ < PriceListSlotCount ? PriceListBaseName[slot_] : QString();
    Label1->setText(QStringLiteral("Relative all'E.P. ") + SafeBaseName(base));
    PageControl1->setCurrentWidget(TabSheet1);
    SizeColumns();
}

void TForm13::SizeColumns()
{
    // The number column gets 9% of the viewport and the description the rest, never under 20: a
    // width of 500 gives 45 and 455.
    const int width = StringGrid1->ClientWidth();
    const int number = width * 9 / 100;
    StringGrid1->SetColWidths(0, number);
    StringGrid1->SetColWidths(1, std::max(20, width - number));
}

bool TForm13::eventFilter(QObject* watched, QEvent* event)
{
    // Every resize of the grid's viewport re-splits the columns; the event still goes on to
    // QDialog.
    if (watched == StringGrid1->viewport() && event->type() == QEvent::Resize)
        SizeColumns();
    return QDialog::eventFilter(watched, event);
}

// The grid is filled inside BeginUpdate/EndUpdate so the 180 rows redraw once. When a text case is
// chosen, the names shown are converted again, which may mark the window as modified.
void TForm13::CategoryEditorLevel()
{
    setWindowTitle(QString::fromUtf8(LevelCaptions[level_]));
    StringGrid1->SetCells(0, 0, QString::fromLatin1(LevelHeadings[level_]));
    ButtonClearLevel->setText(QStringLiteral("Cancella ") + windowTitle());
    StringGrid1->SetCells(1, 0, QStringLiteral("Descrizione"));
    GridData& grid = StringGrid1->Data();
    grid.BeginUpdate();
    for (int row = 1; row <= CategoryCount; ++row) {
        grid.SetCells(0, row, QString::number(row));
        grid.SetCells(1, row, CategoryLists[level_][row]);
    }
    grid.EndUpdate();
    if (RadioGroup2->ItemIndex() != 0)
        ShowNamesInTextCase();
}

// The names are taken back in the chosen case: they show in it at once, so what is saved is what is shown.
void TForm13::ShowNamesInTextCase()
{
    // An open cell editor is closed first, so a name being typed is converted too; only names that
    // actually change mark the window.
    StringGrid1->EndEdit();
    GridData& grid = StringGrid1->Data();
    grid.BeginUpdate();
    for (int row = 1; row <= CategoryCount; ++row) {
        const QString name = ApplyCategoryTextCase(grid.Cells(1, row));
        if (name != grid.Cells(1, row)) {
            grid.SetCells(1, row, name);
            modified_ = true;
        }
    }
    grid.EndUpdate();
}

void TForm13::ChangeNames(const std::function<void()>& change)
{
    // The open editor is closed before the snapshot, so text still being typed counts as the state
    // before the change.
    StringGrid1->EndEdit();
    const QStringList before = StringGrid1->Data().Cols(1);
    change();
    if (StringGrid1->Data().Cols(1) != before)
        modified_ = true;
}

void TForm13::ReplaceLists(const std::function<bool()>& read)
{
    StringGrid1->EndEdit();
    // All three lists are compared, not just the shown level. The read's result is ignored: when
    // no file can be read the lists come back empty, and that counts as a change. The grid is then
    // refilled for the current level.
    const std::array<CategoryNameList, 3> before = CategoryLists;
    read();
    if (CategoryLists != before)
        modified_ = true;
    CategoryEditorLevel();
}

void TForm13::TakeGrid()
{
    StringGrid1->EndEdit();
    // The title takes the radio item's caption for the level, not LevelCaptions; this must run
    // before level_ changes, because the names go to CategoryLists[level_].
    setWindowTitle(RadioGroup1->Items().value(level_));
    for (int row = 1; row <= CategoryCount; ++row)
        CategoryLists[level_][row] = ApplyCategoryTextCase(StringGrid1->Cells(1, row));
}

QString TForm13::ApplyCategoryTextCase(const QString& text) const
{
    return ::ApplyCategoryTextCase(text, RadioGroup2->ItemIndex());
}

// Return, Enter and Tab take the cell and move to the next row, staying on the last one; other
// keys return false and are left to the grid. Tab therefore never moves to another column.
bool TForm13::GridKey(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab)
        return false;
    modified_ = true;
    const int row = StringGrid1->Row();
    const int col = StringGrid1->Col();
    // A typed cell is taken by the edit-end hook as its editor closes; one not typed, here.
    if (StringGrid1->EditorMode())
        StringGrid1->EndEdit();
    else
        TakeCell(col, row);
    if (row < StringGrid1->RowCount() - 1)
        StringGrid1->SetRow(row + 1);
    return true;
}

void TForm13::TakeCell(int col, int row)
{
    if (row > 0)
        StringGrid1->ApplyPlusRule(col, row);
    // Only the description column is rewritten in the chosen case, whichever column the edit ended
    // in.
    StringGrid1->SetCells(1, row, ApplyCategoryTextCase(StringGrid1->Cells(1, row)));
}

void TForm13::LevelChosen(int index)
{
    // Indexes outside 0..2, or the level already shown, do nothing; otherwise the grid is stored
    // into the old level before the new one is shown.
    if (index < 0 || index > 2 || index == level_)
        return;
    TakeGrid();
    level_ = index;
    CategoryEditorLevel();
}

void TForm13::Confirm()
{
    // The grid is taken first so the shown level is in the lists before all three are written to
    // the slot's .cat, or to the default file when the slot has none.
    TakeGrid();
    // The user is told when the lists could not be written, and the window stays open with
    // everything typed, instead of closing as if they had been saved.
    QString error;
    if (!WriteCategoryListsFile(true, slot_, &error)) {
        ReportError(QStringLiteral("Impossibile salvare le categorie") +
                    (error.isEmpty() ? QString() : QStringLiteral(": ") + error));
        // On failure the grid is refilled from the lists, which now hold the names in the chosen
        // case.
        CategoryEditorLevel();
        return;
    }
    modified_ = false;
    result_ = true;
    // Set so that done, reached through accept, skips the save question.
    closing_ = true;
    accept();
}

// Every close passes through here: Cancel, Esc, the window's close box and accept. With unsaved
// changes, Yes saves through Confirm, which closes only when the write succeeds; any answer other
// than Yes or No keeps the window open.
void TForm13::done(int r)
{
    if (!closing_) {
        StringGrid1->EndEdit();
        if (modified_) {
            const QuestionAnswer answer =
                AskQuestion(QStringLiteral("Categorie"), QStringLiteral("Salvare le modifiche"), false, true);
            if (answer == AnswerYes) {
                Confirm();
                return;
            }
            if (answer != AnswerNo)
                return;
        }
        // The lists in memory were edited in place: a close that saves nothing leaves them as the file has them.
        LoadCategoryLists(slot_);
    }
    // Reset so that a later close of the same window asks again.
    closing_ = false;
    QDialog::done(r);
}

void TForm13::SaveDefault()
{
    TakeGrid();
    // Always writes the default file in the program folder, whatever the slot.
    if (!WriteCategoryListsFile(false, slot_)) {
        ReportError(QStringLiteral("Impossibile salvare le categorie"));
        return;
    }
    // The default names are not the list's own: what is shown still differs from the list's file.
    if (SlotCategoryListsPath(slot_).isEmpty())
        modified_ = false;
    ShowNotice(windowTitle() + QStringLiteral(" salvate in default"));
}

void TForm13::LoadDefault()
{
    ReplaceLists([this] { return ReadCategoryListsFile(false, slot_); });
}

void TForm13::CopyFrom()
{
    // The slot is checked before PriceListBaseName is indexed for the dialog's starting folder.
    if (slot_ < 0 || slot_ >= PriceListSlotCount)
        return;
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("Copia da ...");
    dialog.Filter = QStringLiteral("Categorie|*.cat");
    dialog.DefaultExt = QStringLiteral("cat");
    dialog.InitialDir = ExtractFolder(PriceListBaseName[slot_]);
    if (!ExecuteOpenDialog(dialog))
        return;
    // The chosen file in the slot's place: the same fallbacks follow when it cannot be read.
    QStringList paths = SlotCategoryListsPaths(slot_);
    // For slot 0 the second path stays slot 1's .cat, and the default file comes after both.
    paths[0] = dialog.FileName;
    ReplaceLists([&paths] { return ReadCategoryListsFile(paths); });
}

void TForm13::CopyToClipboard()
{
    // The editor is closed before the cells are read. The result of Save is not checked, so a
    // failed copy shows no message.
    StringGrid1->SetEditorMode(false);
    TextFileWriter writer;
    for (int row = 1; row <= CategoryCount; ++row)
        writer.WriteLine(TrimPrintable(StringGrid1->Cells(1, row)));
    writer.Save(ClipboardFile());
}

void TForm13::PasteFromClipboard()
{
    TextFileReader reader;
    // With no copied file, nothing changes and the window is not marked.
    if (!reader.Open(ClipboardFile()))
        return;
    ChangeNames([&] {
        // Exactly 180 lines are read into rows 1..180, each converted to the chosen case.
        for (int row = 1; row <= CategoryCount; ++row)
            StringGrid1->SetCells(1, row, ApplyCategoryTextCase(reader.ReadLine()));
    });
}

void TForm13::ClearLevel()
{
    ChangeNames([this] {
        for (int row = 1; row <= CategoryCount; ++row)
            StringGrid1->SetCells(1, row, QString());
    });
}

void TForm13::RemoveEmptyRows()
{
    ChangeNames([this] {
        // The non-blank names move up in their order and the rows left over are emptied: "A",
        // blank, "B" becomes "A", "B", blank. Names made only of blanks count as empty and are
        // dropped.
        QStringList kept;
        for (int row = 1; row <= CategoryCount; ++row)
            if (IsNotBlank(StringGrid1->Cells(1, row)))
                kept.append(StringGrid1->Cells(1, row));
        for (int row = 1; row <= CategoryCount; ++row)
            StringGrid1->SetCells(1, row, kept.value(row - 1));
    });
}

void TForm13::Print()
{
    StringGrid1->SetEditorMode(false);
    // The print stops at the last non-blank name; blank rows before it are still printed.
    int lastRow = 0;
    for (int row = 1; row <= CategoryCount; ++row)
        if (IsNotBlank(StringGrid1->Cells(1, row)))
            lastRow = row;
    GridTextColumns textColumns;
    textColumns.set(0);
    textColumns.set(1);
    PrintGridReport(StringGrid1->Data(), 3, 0, 1, 0, lastRow, 0, textColumns, CategoryPrintMask(),
                    CurrentDatePrefix() + RadioGroup1->Items().value(level_), QString(), Label1->text());
}

bool ShowCategoryListsEditor(int slot, const QString& helpTopic, int level)
{
    // Modal; Result is true only when Confirm wrote the lists and closed the window.
    TForm13 form(slot, helpTopic, level);
    DialogHook::ExecModal(&form);
    return form.Result();
}

void ResetCategoryEditorState()
{
    CategoryPrintMask().clear();
}
