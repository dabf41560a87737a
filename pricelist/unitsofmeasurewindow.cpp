/*
 * Runs a single long-lived dialog that shows the shared units of measure in a one-column grid.
 * From it a unit can be picked, or the list edited, sorted, printed and saved. ChooseUnitOfMeasure
 * calls Prepare, which resets the pick, reloads the grid and sets read-only from the user's
 * rights, then runs the dialog modally and reads the current row when a unit was picked. Typed
 * cells are fitted to the unit width by TakeCell. Save writes through SaveUnitsOfMeasure and flags
 * the change. FindUnitInList reuses the same form's grid, loaded once, as the list to search.
 */
#include "pricelist/unitsofmeasurewindow.h"

#include "core/changenotifier.h"
#include "core/globalhelpers.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/texthelpers.h"
#include "core/useraccess.h"
#include "core/widgethelpers.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "pricelist/unitsofmeasure.h"
#include "reports/gridreport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The grid's starting row count and the step it grows by when units overflow it.
constexpr int MinimumRows = 16;

} // namespace

TForm_Umis* UnitsOfMeasureForm()
{
    return LongLivedWindow<TForm_Umis>::Get();
}

void CreateUnitsOfMeasureForm()
{
    LongLivedWindow<TForm_Umis>::Create();
}

void FreeUnitsOfMeasureForm()
{
    LongLivedWindow<TForm_Umis>::Free();
}

TForm_Umis::TForm_Umis(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm_Umis"));
    setWindowTitle(QStringLiteral("Unità di misura"));
    resize(260, 480);

    StringGrid1 = new StringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->SetColCount(1);
    StringGrid1->SetRowCount(MinimumRows);
    StringGrid1->SetFixedCols(0);
    StringGrid1->SetFixedRows(1);
    StringGrid1->SetEditable(true);
    StringGrid1->SetCells(0, 0, QStringLiteral("Un.Mis."));
    // The hook returns false from GridKey, so the grid still handles every key itself.
    StringGrid1->SetKeyHook([this](int key, Qt::KeyboardModifiers) { return GridKey(key); });
    StringGrid1->SetEditEndHook([this](int, int row) { TakeCell(row); });
    // Row 0 is the header, and outside edit mode a double click on any unit row picks it.
    connect(StringGrid1, &StringGrid::cellDoublePressed, this, [this](int, int row) {
        if (!editMode_ && row >= 1)
            Select();
    });

    auto* bottom = new GradientPanel(this);
    bottom->setObjectName(QStringLiteral("Panel1"));
    BitBtnSalva = MakeNamedButton(bottom, "BitBtnSalva", QStringLiteral("Salva"),
                                  QStringLiteral("Salva l'elenco delle unità di misura"));
    BitBtnSeleziona = MakeNamedButton(bottom, "BitBtnSeleziona", QStringLiteral("Seleziona"),
                                      QStringLiteral("Seleziona l'unità di misura attiva"));
    BitBtnChiudi = MakeNamedButton(bottom, "BitBtnChiudi", QStringLiteral("Chiudi"));
    BitBtnStampa = MakeNamedButton(bottom, "BitBtnStampa", QStringLiteral("Stampa"),
                                   QStringLiteral("Stampa l'elenco delle unità di misura"));
    BitBtnOrdina = MakeNamedButton(bottom, "BitBtnOrdina", QStringLiteral("Ordina"),
                                   QStringLiteral("Effettua l'ordinamento alfabetico delle unità di misura"));
    BitBtnHelp = MakeNamedButton(bottom, "BitBtnHelp", QStringLiteral("Help"));
    connect(BitBtnSalva, &QPushButton::clicked, this, &TForm_Umis::Save);
    connect(BitBtnSeleziona, &QPushButton::clicked, this, &TForm_Umis::Select);
    connect(BitBtnChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnStampa, &QPushButton::clicked, this, &TForm_Umis::Print);
    connect(BitBtnOrdina, &QPushButton::clicked, this, &TForm_Umis::Sort);
    connect(BitBtnHelp, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("utilita/unita_misura.html")); });
    auto* buttons = new QVBoxLayout(bottom);
    for (QPushButton* b : {BitBtnSalva, BitBtnSeleziona, BitBtnOrdina, BitBtnStampa, BitBtnHelp, BitBtnChiudi})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(bottom);

    InstallInterfaceColours(this);
    StringGrid1->SetFixedColour(GridFixedCellColour());
}

void TForm_Umis::FitColumn()
{
    // Example: a grid 260 pixels wide gets a 238-pixel column. A column is never narrower than 20.
    StringGrid1->SetColWidths(0, std::max(StringGrid1->width() - 22, 20));
}

void TForm_Umis::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FitColumn();
}

void TForm_Umis::LoadGrid(bool editable)
{
    GridData& grid = StringGrid1->Data();
    grid.BeginUpdate();
    grid.SetCells(0, 0, QStringLiteral("Un.Mis."));
    // Rows from 1 to the end are cleared before refilling, so a shorter list leaves no old units
    // below it.
    grid.ClearRange(0, 1, 0, grid.RowCount() - 1);
    QStringList units;
    // A file that cannot be read leaves the grid with its header only.
    ReadUnitsOfMeasure(units);
    for (int i = 0; i < units.size(); ++i) {
        const int row = i + 1;
        // Example: with 16 rows, units 1 to 15 fill rows 1 to 15. The 16th unit needs row 16 and
        // grows the grid to 32 rows.
        if (row >= grid.RowCount())
            grid.SetRowCount(row + MinimumRows);
        grid.SetCells(0, row, units[i]);
    }
    // Room to type new units; the grid never shrinks, so each opening in edit mode adds it again.
    if (editable)
        grid.SetRowCount(grid.RowCount() + 15);
    grid.EndUpdate();
    loaded_ = true;
}

void TForm_Umis::Prepare(bool editable)
{
    editMode_ = editable;
    // Clearing the pick stops an earlier choice from being returned after a cancel.
    picked_ = false;
    FitColumn();
    LoadGrid(editable);
    StringGrid1->SetCurrentCell(0, 1);
    BitBtnSeleziona->setVisible(!editable);
    // Without the right to change the utilities the list is only shown.
    readOnly_ = !ModuleRightAllowsChanges(ModuleUtilities);
    StringGrid1->SetEditable(!readOnly_);
    BitBtnSalva->setEnabled(!readOnly_);
}

QStringList TForm_Umis::GridUnits() const
{
    QStringList units;
    // Every row is returned, blank ones included. SaveUnitsOfMeasure drops the blank ones.
    for (int row = 1; row < StringGrid1->RowCount(); ++row)
        units.append(StringGrid1->Cells(0, row));
    return units;
}

bool TForm_Umis::GridKey(int key)
{
    // A typed cell is taken by the edit-end hook as the key closes its editor; one not typed, here.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) && !StringGrid1->EditorMode())
        TakeCell(StringGrid1->Row());
    return false;
}

void TForm_Umis::TakeCell(int row)
{
    // The header row is never fitted.
    if (row < 1)
        return;
    StringGrid1->ApplyPlusRule(0, row);
    const QString unit = StringGrid1->Cells(0, row);
    const QString fitted = FitUnitOfMeasure(unit);
    // The cell is written back only when fitting changed it.
    if (fitted != unit)
        StringGrid1->SetCells(0, row, fitted);
}

void TForm_Umis::Save()
{
    if (readOnly_ || !CheckModuleAccess(ModuleUtilities, true, true))
        return;
    // Ends any open cell editor first, so the text being typed is in the grid before it is read.
    StringGrid1->EndEdit();
    QString error;
    if (!SaveUnitsOfMeasure(GridUnits(), &error)) {
        ReportError(QStringLiteral("Unità di misura non salvate [") + QDir::toNativeSeparators(UnitsOfMeasureFile()) +
                    QStringLiteral("]: ") + error);
        return;
    }
    UnitsListChanged = true;
    AnnounceListChanged(SharedList::UnitsOfMeasure);
    // In edit mode saving also closes the dialog as picked, so ChooseUnitOfMeasure returns the
    // current row's unit.
    if (editMode_) {
        picked_ = true;
        accept();
    }
}

void TForm_Umis::Select()
{
    StringGrid1->EndEdit();
    picked_ = true;
    accept();
}

void TForm_Umis::Sort()
{
    StringGrid1->EndEdit();
    if (IsLongSortDeclined(StringGrid1->RowCount()))
        return;
    // Only rows 1 to the last filled row are sorted, and blank rows below them stay in place. With
    // fewer than two units nothing is sorted.
    const int last = FindLastFilledRow(StringGrid1->Data(), 0, 0);
    if (last < 2)
        return;
    WaitCursor wait;
    StringGrid1->Data().SortRows(1, last, [](const QStringList& a, const QStringList& b) {
        // Both values are upper-cased before comparing, so letter case does not change the order.
        return UpperCaseAscii(a.value(0)) < UpperCaseAscii(b.value(0));
    });
}

void TForm_Umis::Print()
{
    StringGrid1->EndEdit();
    GridTextColumns textColumns;
    textColumns.set(0);
    QString mask = QStringLiteral("SSSSS");
    // Prints from row 1 to the last filled row in column 0, leaving out the header row.
    PrintGridReport(StringGrid1->Data(), 1, 0, 0, 0, FindLastFilledRow(StringGrid1->Data(), 0, 0), 0, textColumns, mask,
                    QStringLiteral("Unità di misura"), QString(), QString());
}

void ChooseUnitOfMeasure(bool editable, const QString& initialUnit, QString& unit)
{
    // The unit starts as the given one, so a cancel returns it unchanged. A pick takes the current
    // row's cell, which may be blank.
    unit = initialUnit;
    TForm_Umis* form = UnitsOfMeasureForm();
    form->Prepare(editable);
    DialogHook::ExecModal(form);
    if (form->Picked())
        unit = form->StringGrid1->Cells(0, form->StringGrid1->Row());
}

void ShowUnitsOfMeasure()
{
    // Opens in edit mode for the user and ignores the unit picked.
    if (!CheckModuleAccess(ModuleUtilities, false, true))
        return;
    QString unit;
    ChooseUnitOfMeasure(true, QString(), unit);
}

void FindUnitInList(const QString& unit, QString& listedUnit)
{
    TForm_Umis* form = UnitsOfMeasureForm();
    // The grid is loaded only once. After that, its contents are searched as they are, including
    // edits that were never saved.
    if (!form->Loaded())
        form->LoadGrid(false);
    listedUnit = FindUnitInUnits(form->GridUnits(), unit);
}
