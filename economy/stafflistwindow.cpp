/*
 * Builds the staff window over its own copy of the list, Table, and switches it between view mode
 * and edit mode. The copy goes back into StaffList only through Choose (OK, or a double click in
 * view mode) or Save. PickStaffMember reuses one long-lived window: on each call it loads the
 * sorted global list, resets the flags for this showing, shows the window modally and reads back
 * the current row. ImportStaffList adds another book's list after the rows already filled.
 */
#include "economy/stafflistwindow.h"

#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "economy/stafflist.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "reports/gridreport.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Identifies this window's report to PrintGridReport.
constexpr int StaffListReportId = 11;
QString staffColumnMask; // the window's printed columns, kept while the program runs

} // namespace

TFormElencoPers::TFormElencoPers(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormElencoPers"));
    setWindowTitle(QStringLiteral("Elenco nominativi Personale"));
    auto* layout = new QVBoxLayout(this);
    SetStaffListHeadings(Table);
    // The grid works on Table itself, so typing edits Table directly and StaffList stays
    // untouched.
    StringGrid1 = new StringGrid(&Table, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->SetFixedCols(0);
    StringGrid1->SetFixedRows(1);
    StringGrid1->SetColWidths(0, 60);
    StringGrid1->SetColWidths(1, 300);
    layout->addWidget(StringGrid1, 1);
    auto* buttons = new QHBoxLayout;
    BtnModifica = MakeNamedButton(this, "BtnModifica", QStringLiteral("Modifica"));
    BtnCancella = MakeNamedButton(this, "BtnCancella", QStringLiteral("Cancella"));
    BtnSalva = MakeNamedButton(this, "BtnSalva", QStringLiteral("Salva"));
    BtnAzzera = MakeNamedButton(this, "BtnAzzera", QStringLiteral("Azzera"));
    BtnImporta = MakeNamedButton(this, "BtnImporta", QStringLiteral("Importa"));
    BtnStampa = MakeNamedButton(this, "BtnStampa", QStringLiteral("Stampa"));
    BtnOK = MakeNamedButton(this, "BtnOK", QStringLiteral("OK"));
    BtnAnnulla = MakeNamedButton(this, "BtnAnnulla", QStringLiteral("Annulla"));
    for (QPushButton* b : {BtnModifica, BtnCancella, BtnSalva, BtnAzzera, BtnImporta, BtnStampa, BtnOK, BtnAnnulla})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(BtnModifica, &QPushButton::clicked, this, [this] { SetEditMode(true); });
    // Blanks the current row without removing it. The row >= 1 check keeps the headings safe, and
    // a blank name means the row is left out when saving.
    connect(BtnCancella, &QPushButton::clicked, this, [this] {
        const int row = StringGrid1->Row();
        if (row >= 1) {
            Table.SetCells(0, row, QString());
            Table.SetCells(1, row, QString());
        }
    });
    connect(BtnSalva, &QPushButton::clicked, this, [this] { Save(); });
    // Clears only the window's copy. The list file and StaffList keep their contents until "Salva"
    // or "OK".
    connect(BtnAzzera, &QPushButton::clicked, this, [this] {
        if (AskYesNo(QStringLiteral("Confermi azzeramento tabella elenco del Personale")))
            Table.ClearRange(0, 1, Table.ColCount() - 1, Table.RowCount() - 1);
    });
    connect(BtnImporta, &QPushButton::clicked, this, [this] { ImportStaffList(Table, BookPath); });
    connect(BtnStampa, &QPushButton::clicked, this, [this] { Print(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { Choose(); });
    connect(BtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    // In edit mode a double click only edits the cell, so choosing happens in view mode only.
    connect(StringGrid1, &StringGrid::cellDoublePressed, this, [this](int, int) {
        if (!editMode_)
            Choose();
    });
    InstallInterfaceColours(this);
    // Every showing starts in view mode; PickStaffMember sets this again each time.
    SetEditMode(false);
    resize(420, 480);
}

void TFormElencoPers::SetEditMode(bool edit)
{
    editMode_ = edit;
    BtnModifica->setVisible(!edit);
    for (QPushButton* b : {BtnCancella, BtnSalva, BtnAzzera, BtnImporta})
        b->setVisible(edit);
    StringGrid1->SetEditable(edit);
    // In view mode a click selects the whole row, which is the row Choose hands back.
    StringGrid1->SetRowSelect(!edit);
    // While editing, Tab goes from the article to the name and on: out of the table the name typed next
    // would reach the buttons, whose "Cancella" its first blank would press.
    StringGrid1->SetTabMovesBetweenCells(edit);
    // The background colour shows which mode is active.
    const QColor colour = edit ? QColor(255, 255, 222) : QColor(248, 248, 231);
    QPalette palette = StringGrid1->palette();
    palette.setColor(QPalette::Base, colour);
    StringGrid1->setPalette(palette);
}

void TFormElencoPers::Choose()
{
    // Commits a cell that is still being typed before Table is copied. Without this, the last edit
    // would be lost.
    StringGrid1->EndEdit();
    StaffList = Table;
    Chosen = true;
    accept();
}

bool TFormElencoPers::Save()
{
    StringGrid1->EndEdit();
    // With no book, nothing is written but the list is still handed back. A failed write has
    // already been reported by WriteStaffFile, and it leaves both StaffList and Saved unchanged.
    if (!BookPath.isEmpty() && !WriteStaffFile(Table, StaffListFile(BookPath)))
        return false;
    StaffList = Table;
    Saved = true;
    return true;
}

void TFormElencoPers::Print()
{
    // Marks both columns as text for the report.
    GridTextColumns textColumns;
    textColumns.set(0);
    textColumns.set(1);
    PrintGridReport(Table, StaffListReportId, 0, 1, 0, FindLastFilledRow(Table, 0, 1), 0, textColumns, staffColumnMask,
                    windowTitle(), QString(), QString());
}

bool PickStaffMember(const QString& bookPath, QString& article, QString& name, const GridData* unchosen)
{
    // Cleared first, so a cancelled pick returns blanks.
    article.clear();
    name.clear();
    // Headings and sorting are applied to the global list itself, so StaffList stays sorted by
    // name after the call.
    SetStaffListHeadings(StaffList);
    SortStaffList(StaffList, 1);
    // The same window comes back on every call, so each per-showing field is reset below.
    TFormElencoPers* window = LongLivedWindow<TFormElencoPers>::Get();
    // Commits any edit still open from an earlier showing before Table is replaced, so it cannot
    // land in the new copy.
    window->StringGrid1->EndEdit();
    window->Table = StaffList;
    window->Table.SetFixedRows(1); // the headings
    window->BookPath = bookPath;
    window->Chosen = false;
    window->Saved = false;
    window->SetEditMode(false);
    window->StringGrid1->setFocus();
    DialogHook::ExecModal(window);
    // If "Salva" wrote during this showing, StaffList already holds the saved table, so it is kept
    // rather than replaced by unchosen.
    if (!window->Chosen) {
        if (unchosen && !window->Saved) {
            StaffList = *unchosen;
            SetStaffListHeadings(StaffList);
            SortStaffList(StaffList, 1);
        }
        return false;
    }
    // With no data row selected, the result is still true but the article and name are blank.
    const int row = window->StringGrid1->Row();
    if (row >= 1) {
        article = window->Table.Cells(0, row);
        name = window->Table.Cells(1, row);
    }
    return true;
}

void ImportStaffList(GridData& table, const QString& bookPath)
{
    FileDialogSettings dialog;
    dialog.Title = QString::fromUtf8("Contabilità di cui importare l’elenco del Personale");
    dialog.Filter = QString::fromUtf8("Contabilità|*.TbP");
    dialog.DefaultExt = QStringLiteral("TbP");
    dialog.InitialDir = ExtractFolder(bookPath);
    dialog.FileName = FileNameOfPath(bookPath);
    if (!ExecuteOpenDialog(dialog))
        return;
    // Appends after the last filled row, so existing people are kept. Duplicates are not checked.
    ReadStaffFile(table, dialog.FileName, FindLastFilledRow(table, 0, 1) + 1);
}

// Drops the window together with the print columns it kept for the rest of the run.
void FreeStaffListForm()
{
    LongLivedWindow<TFormElencoPers>::Free();
    staffColumnMask.clear();
}
