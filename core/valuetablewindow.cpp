/*
 * Runs the value-table picker: one long-lived TFormTabell, reached through ValueTableForm, shows a
 * table file as a value and comment grid, and PickFromValueTable returns the text of the chosen
 * row. The window also lets the user search, sort, print, edit and import the table.
 * PickFromValueTable loads the file, leaves edit mode, sets the title and the OK button, refits
 * the height only for a new table name, then runs the window modally. Confirm, reached from OK,
 * from Enter in the search box or from a double click outside edit mode, sets the flag that
 * decides whether a result is taken and whether an edited grid is saved back to the file.
 */
#include "core/valuetablewindow.h"

#include "core/filedialogs.h"
#include "core/globalhelpers.h"
#include "core/gridtools.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/texthelpers.h"
#include "core/valuetables.h"
#include "core/widgethelpers.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "reports/gridreport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

// Reset to false at the start of each PickFromValueTable; it stays false when the name gives no
// path or the window is not shown.
bool ValueTableConfirmed = false;

namespace {

// Header row 0 plus 300 entry rows. LoadTable grows the count through ValueTableRowCount but never
// shrinks it, so a long table leaves a longer grid for the next one.
constexpr int InitialRowCount = 301;

int ScreenHeight(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // Falls back to 768 pixels when no screen is known.
    return screen ? screen->availableGeometry().height() : 768;
}

} // namespace

TFormTabell* ValueTableForm()
{
    return LongLivedWindow<TFormTabell>::Get();
}

void CreateValueTableForm()
{
    LongLivedWindow<TFormTabell>::Create();
}

void FreeValueTableForm()
{
    LongLivedWindow<TFormTabell>::Free();
}

TFormTabell::TFormTabell(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormTabell"));
    setWindowTitle(QStringLiteral("Tabella"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(520, 500);

    // The store has no Qt parent; the destructor deletes it after the view that shows it.
    data_ = new GridData(2, InitialRowCount);
    data_->SetFixedRows(1);
    data_->SetFixedCols(0);
    StringGrid1 = new StringGrid(data_, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->SetRowSelect(false);
    StringGrid1->SetCells(0, 0, QStringLiteral("Valore"));
    StringGrid1->SetCells(1, 0, QStringLiteral("Commento"));
    // Outside edit mode a double click on an entry row confirms that row; in edit mode, or on the
    // header row, it does not close the window.
    connect(StringGrid1, &StringGrid::cellDoublePressed, this, [this](int, int row) {
        if (!editMode_ && row >= 1)
            Confirm();
    });
    // The ">>" button stays enabled as the current cell moves only while the search box holds
    // text.
    connect(StringGrid1, &StringGrid::currentCellChanged, this,
            [this] { JvXPButton_Ric->setEnabled(!ComboBox_Ric->currentText().isEmpty()); });

    auto* bottom = new GradientPanel(this);
    bottom->setObjectName(QStringLiteral("Panel1"));
    LabelRic = new QLabel(QStringLiteral("Ric."), bottom);
    LabelRic->setObjectName(QStringLiteral("LabelRic"));
    ComboBox_Ric = new QComboBox(bottom);
    ComboBox_Ric->setObjectName(QStringLiteral("ComboBox_Ric"));
    ComboBox_Ric->setEditable(true);
    ComboBox_Ric->setInsertPolicy(QComboBox::NoInsert);
    ComboBox_Ric->setToolTip(QStringLiteral("Consente di ricercare un valore in tabella"));
    ComboBox_Ric->setMinimumWidth(140);
    ComboBox_Ric->installEventFilter(this);
    ComboBox_Ric->lineEdit()->installEventFilter(this);
    connect(ComboBox_Ric, &QComboBox::editTextChanged, this, [this](const QString& text) {
        // The box shows its text in upper case.
        const QString upper = UpperCaseAscii(text);
        // Setting the upper-case text fires this handler again with unchanged text, and that
        // second call runs the search. Returning here avoids searching twice, and restoring the
        // cursor keeps the typing position.
        if (upper != text) {
            const int cursor = ComboBox_Ric->lineEdit()->cursorPosition();
            ComboBox_Ric->setEditText(upper);
            ComboBox_Ric->lineEdit()->setCursorPosition(cursor);
            return;
        }
        SearchFromStart();
    });
    JvXPButton_Ric = MakeNamedButton(bottom, "JvXPButton_Ric", QStringLiteral(">>"),
                                     QStringLiteral("Consente di continuare la ricerca"));
    JvXPButton_Ric->setEnabled(false);
    connect(JvXPButton_Ric, &QPushButton::clicked, this, &TFormTabell::ContinueSearch);
    LabelCommento = new QLabel(QStringLiteral("Commento"), bottom);
    LabelCommento->setObjectName(QStringLiteral("LabelCommento"));
    LabelCommento->installEventFilter(this);
    CheckBox_RipComm = new QCheckBox(bottom);
    CheckBox_RipComm->setObjectName(QStringLiteral("CheckBox_RipComm"));
    CheckBox_RipComm->setToolTip(QStringLiteral("Indica se riportare il commento invece del valore"));

    BitBtnOK = MakeNamedButton(bottom, "BitBtnOK", QStringLiteral("OK"));
    BitBtnAnnulla = MakeNamedButton(bottom, "BitBtnAnnulla", QStringLiteral("Annulla"));
    BitBtnHelp = MakeNamedButton(bottom, "BitBtnHelp", QStringLiteral("Help"));
    BitBtnStampa = MakeNamedButton(bottom, "BitBtnStampa", QStringLiteral("Stampa"));
    BitBtnModifica = MakeNamedButton(bottom, "BitBtnModifica", QStringLiteral("Modifica"),
                                     QStringLiteral("Consente la modifica dei dati in tabella"));
    BitBtnImporta = MakeNamedButton(bottom, "BitBtnImporta", QStringLiteral("Importa"));
    BitBtnOrdina = MakeNamedButton(bottom, "BitBtnOrdina", QStringLiteral("Ordina"));
    connect(BitBtnOK, &QPushButton::clicked, this, &TFormTabell::Confirm);
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnHelp, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("computo\\visualizza_tabella.html")); });
    connect(BitBtnStampa, &QPushButton::clicked, this, &TFormTabell::Print);
    connect(BitBtnModifica, &QPushButton::clicked, this, [this] { SetEditMode(true); });
    connect(BitBtnImporta, &QPushButton::clicked, this, &TFormTabell::Import);
    connect(BitBtnOrdina, &QPushButton::clicked, this, &TFormTabell::SortByCurrentColumn);

    auto* row = new QHBoxLayout(bottom);
    row->addWidget(LabelRic);
    row->addWidget(ComboBox_Ric);
    row->addWidget(JvXPButton_Ric);
    row->addWidget(LabelCommento);
    row->addWidget(CheckBox_RipComm);
    row->addStretch();
    for (QPushButton* b :
         {BitBtnModifica, BitBtnImporta, BitBtnOrdina, BitBtnStampa, BitBtnHelp, BitBtnOK, BitBtnAnnulla})
        row->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(bottom);

    InstallInterfaceColours(this);
    StringGrid1->SetFixedColour(GridFixedCellColour());
    SetEditMode(false);
}

TFormTabell::~TFormTabell()
{
    // The view goes before the store it shows.
    delete StringGrid1;
    delete data_;
}

void TFormTabell::LoadTable(const QString& path)
{
    QList<ValueTableEntry> entries;
    // The result is ignored: a missing or unreadable file shows an empty table.
    ReadValueTable(path, entries);
    data_->BeginUpdate();
    // The row count carries over between tables, so every entry row is emptied and entries of an
    // earlier, longer table do not linger.
    data_->ClearRange(0, 1, 1, data_->RowCount() - 1);
    data_->SetCells(0, 0, QStringLiteral("Valore"));
    data_->SetCells(1, 0, QStringLiteral("Commento"));
    // Each row gets room before it is written, so a table of 350 entries grows the grid beyond its
    // initial 301 rows.
    for (int k = 1; k <= entries.size(); ++k) {
        data_->SetRowCount(ValueTableRowCount(data_->RowCount(), k));
        data_->SetCells(0, k, entries[k - 1].Value);
        data_->SetCells(1, k, entries[k - 1].Comment);
    }
    data_->EndUpdate();
    FitColumns();
}

void TFormTabell::FitColumns()
{
    AutoFitGridColumns(*StringGrid1, 0, StringGrid1->ColCount() - 1, 0, StringGrid1->RowCount() - 1, 70);
}

void TFormTabell::SetEditMode(bool edit)
{
    editMode_ = edit;
    StringGrid1->SetEditable(edit);
    BitBtnImporta->setVisible(edit);
    // In edit mode "Modifica" stays visible only when ImportFlag is not negative; it starts at -1.
    BitBtnModifica->setVisible(!edit || ImportFlag >= 0);
}

int TFormTabell::LastFilledRow() const
{
    return FindLastFilledRow(*data_, 0, 1);
}

void TFormTabell::FitHeight(int lastEntryRow)
{
    const int screenHeight = ScreenHeight(this);
    const int wanted = ValueTableWantedHeight(lastEntryRow, screenHeight);
    // Nothing moves when the window already has the wanted height.
    if (wanted == height())
        return;
    const int newHeight = Clamp(wanted, 223, screenHeight - 30);
    // The top is centred on the wanted height with 30 pixels kept free. For example, a screen 1000
    // high and a wanted height of 302 give a top of (1000 - 302 - 30) / 2 = 334.
    const int top = Clamp((screenHeight - wanted - 30) / 2, 1, 3000);
    setGeometry(x(), top, width(), newHeight);
}

void TFormTabell::Confirm()
{
    // accept ends the modal run, and PickFromValueTable then reads confirmed_; ResetConfirmed
    // clears it before each run.
    confirmed_ = true;
    accept();
}

void TFormTabell::SearchFromStart()
{
    int foundCol = 0;
    searchInComment_ = false;
    // With empty text there is nothing to continue, so the ">>" button is disabled.
    if (ComboBox_Ric->currentText().isEmpty()) {
        FindTextInGrid(1, 0, 1, 0, foundCol, *StringGrid1, ComboBox_Ric);
        JvXPButton_Ric->setEnabled(false);
        return;
    }
    const bool found = FindTextInGrid(1, 0, 1, 0, foundCol, *StringGrid1, ComboBox_Ric);
    // ContinueSearch starts in column 1 after a match in the comment column and in column 0
    // otherwise.
    searchInComment_ = found && foundCol == 1;
    JvXPButton_Ric->setEnabled(found);
}

void TFormTabell::ContinueSearch()
{
    int foundCol = 0;
    const int firstCol = searchInComment_ ? 1 : 0;
    // The search goes on from the row after the current one.
    const bool found =
        FindTextInGrid(1, firstCol, StringGrid1->Row() + 1, firstCol, foundCol, *StringGrid1, ComboBox_Ric);
    // The column is remembered only on a match; a failed search keeps the previous one and
    // disables ">>".
    if (found)
        searchInComment_ = foundCol == 1;
    JvXPButton_Ric->setEnabled(found && !ComboBox_Ric->currentText().isEmpty());
}

void TFormTabell::SortByCurrentColumn()
{
    if (IsLongSortDeclined(StringGrid1->RowCount()))
        return;
    const int last = LastFilledRow();
    // With fewer than two filled rows there is nothing to order.
    if (last < 2)
        return;
    WaitCursor wait;
    // The column is clamped to the grid's two columns. The comparison ignores ASCII letter case,
    // so "abc" and "ABC" rank the same. Only rows 1 to the last filled row move, so the header
    // stays on top and empty rows stay below.
    const int col = std::clamp(StringGrid1->Col(), 0, 1);
    data_->SortRows(1, last, [col](const QStringList& a, const QStringList& b) {
        return UpperCaseAscii(a.value(col)) < UpperCaseAscii(b.value(col));
    });
}

void TFormTabell::Import()
{
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("File tabella da copiare");
    dialog.Filter = QStringLiteral("File tabella |*.tab");
    dialog.DefaultExt = QStringLiteral("tab");
    dialog.FileName = TableFile;
    // The dialog opens on the current table's folder and file.
    dialog.InitialDir = ExtractFolder(TableFile);
    if (!ExecuteOpenDialog(dialog))
        return;
    // The file only replaces the grid. TableFile is unchanged, so the rows reach the table's own
    // file only through a confirmed choice made in edit mode.
    LoadTable(dialog.FileName);
}

void TFormTabell::Print()
{
    GridTextColumns textColumns;
    for (int c = 0; c <= 5; ++c)
        textColumns.set(c);
    PrintGridReport(*data_, 18, 0, 1, 0, LastFilledRow(), 0, textColumns, printMask_,
                    CurrentDatePrefix() + windowTitle(), QString(), QString());
}

bool TFormTabell::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the "Commento" label toggles the box next to it and is consumed.
    if (watched == LabelCommento && event->type() == QEvent::MouseButtonPress) {
        CheckBox_RipComm->toggle();
        return true;
    }
    if ((watched == ComboBox_Ric || watched == ComboBox_Ric->lineEdit()) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in the search box confirms the current row and is consumed, so the combo box never
        // handles it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Confirm();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormTabell::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Column widths are refitted on every resize.
    FitColumns();
}

void PickFromValueTable(const QString& title, const QString& tableName, const QString& currentValue, bool showOk,
                        bool showWindow, int importFlag, QString& result)
{
    // The result starts as the current value, so every return without a confirmed choice leaves it
    // unchanged.
    result = currentValue;
    ValueTableConfirmed = false;
    const QString name = tableName.trimmed();
    const QString path = ValueTableFilePath(name);
    if (path.isEmpty())
        return;
    TFormTabell* form = ValueTableForm();
    form->TableFile = path;
    form->ImportFlag = importFlag;
    // The file is read again on every call, so changes made on disk show up.
    form->LoadTable(path);
    form->SetEditMode(false);
    form->setWindowTitle(QStringLiteral("Tabella ") + title);
    form->BitBtnOK->setVisible(showOk);
    // The height is refitted only when the table name changes, so a size the user gave the same
    // table is kept between calls.
    if (name != form->ShownTableName) {
        form->ShownTableName = name;
        form->FitHeight(form->LastFilledRow());
    }
    // The cursor starts on the first entry with focus in the search box, so typing searches at
    // once.
    form->StringGrid1->SetCurrentCell(0, 1);
    form->ComboBox_Ric->setFocus();
    // Without showWindow the form is loaded but never shown, and the result stays the current
    // value.
    if (!showWindow)
        return;
    form->ResetConfirmed();
    DialogHook::ExecModal(form);
    AddComboTextToItems(form->ComboBox_Ric);
    {
        // The history is kept in alphabetical order; the text in the box stays as it is.
        const QSignalBlocker blocker(form->ComboBox_Ric);
        const QString text = form->ComboBox_Ric->currentText();
        form->ComboBox_Ric->model()->sort(0);
        form->ComboBox_Ric->setEditText(text);
    }
    if (form->Confirmed()) {
        const int row = form->StringGrid1->Row();
        const QString value = form->StringGrid1->Cells(0, row);
        const QString comment = form->StringGrid1->Cells(1, row);
        // The comment is taken when the value is blank or the "Commento" box is checked: a blank
        // value with the comment "x" gives "x".
        result = (IsBlank(value) || form->CheckBox_RipComm->isChecked()) ? comment : value;
        // Edits are saved only with a confirmed choice. After "Annulla" the file stays as it was,
        // and the next call reloads it over the edited grid.
        if (form->EditMode()) {
            QString error;
            if (!SaveValueTable(path, ValueTableEntriesOfGrid(form->StringGrid1->Data()), &error))
                ReportError(QStringLiteral("Tabella non salvata [") + QDir::toNativeSeparators(path) +
                            QStringLiteral("]: ") + error);
        }
    }
    ValueTableConfirmed = form->Confirmed();
}
