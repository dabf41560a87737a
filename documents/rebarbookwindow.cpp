/*
 * Edits a rebar book's diameter table in a modal dialog, where grid row n shows entry n of the
 * table (diameter and weight) under a heading row. Fill copies the table in and clears the
 * modified flag, any key in the grid sets that flag, and a cell is reformatted when its edit ends.
 * OK takes the grid back into the table, sorts it and marks the dialog confirmed. Annulla, Esc or
 * the close box ask first when something changed, and may store the table without confirming.
 * ShowSpecificWeights runs this sequence and reports only the OK path.
 */
#include "documents/rebarbookwindow.h"

#include "core/calculator.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/shownfigures.h"
#include "documents/rebarbook.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int DiameterCol = 0;
constexpr int WeightCol = 1;

} // namespace

TForm35::TForm35(RebarBookDocument& book, QWidget* parent) : QDialog(parent), book_(book)
{
    setObjectName(QStringLiteral("Form35"));
    setWindowTitle(QStringLiteral("Pesi Specifici"));
    auto* layout = new QVBoxLayout(this);
    StringGrid1 = new StringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->SetColCount(2);
    StringGrid1->SetRowCount(RebarDiameterRows + 1);
    StringGrid1->SetFixedCols(0);
    StringGrid1->SetFixedRows(1);
    StringGrid1->SetEditable(true);
    StringGrid1->SetTabMovesBetweenCells(true);
    StringGrid1->SetCells(DiameterCol, 0, QStringLiteral("Diametro"));
    StringGrid1->SetCells(WeightCol, 0, QStringLiteral("Peso Spec."));
    // The hook returns GridKey's answer, which is false for every key.
    StringGrid1->SetKeyHook([this](int key, Qt::KeyboardModifiers) { return GridKey(key); });
    StringGrid1->SetEditEndHook([this](int col, int row) { TakeCell(col, row); });
    layout->addWidget(StringGrid1);

    auto* bottom = new GradientPanel(this);
    bottom->setObjectName(QStringLiteral("Panel1n"));
    auto* buttons = new QHBoxLayout(bottom);
    SpeedButton1n = new QPushButton(QStringLiteral("Calcolatrice"), bottom);
    SpeedButton1n->setObjectName(QStringLiteral("SpeedButton1n"));
    BitBtn1n = new QPushButton(QStringLiteral("OK"), bottom);
    BitBtn1n->setObjectName(QStringLiteral("BitBtn1n"));
    BitBtn2n = new QPushButton(QStringLiteral("Annulla"), bottom);
    BitBtn2n->setObjectName(QStringLiteral("BitBtn2n"));
    BitBtn4n = new QPushButton(QStringLiteral("&Help"), bottom);
    BitBtn4n->setObjectName(QStringLiteral("BitBtn4n"));
    buttons->addWidget(SpeedButton1n);
    buttons->addStretch();
    buttons->addWidget(BitBtn1n);
    buttons->addWidget(BitBtn2n);
    buttons->addWidget(BitBtn4n);
    layout->addWidget(bottom);
    MarkButtonPanel(bottom);

    connect(SpeedButton1n, &QPushButton::clicked, this, [this] { Calculator(); });
    connect(BitBtn1n, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(BitBtn2n, &QPushButton::clicked, this, &TForm35::reject);
    connect(BitBtn4n, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("utilita/unita_misura.html")); });
    InstallInterfaceColours(this);
    resize(320, 520);
}

void TForm35::Fill()
{
    for (int row = 1; row <= RebarDiameterRows; ++row) {
        const TRebarDiameterRow& entry = book_.DiameterTable[row];
        // The diameter is written with format code 0 and left blank when zero; the weight goes
        // through ShowFigure with the book's weight code.
        StringGrid1->SetCells(DiameterCol, row, FormatNumber(0, true, entry.Diameter));
        ShowFigure(StringGrid1->Data(), WeightCol, row, entry.Weight, book_.WeightCode, true);
    }
    modified_ = false;
}

void TForm35::TakeTable()
{
    for (int row = 1; row <= RebarDiameterRows; ++row) {
        bool failed = false;
        const int diameter = ParseInteger(StringGrid1->Cells(DiameterCol, row), failed);
        // The diameter's read failure is dropped here: only the weight's own failure decides
        // whether it is stored as 0.
        failed = false;
        const double weight = TakeFigure(StringGrid1->Data(), WeightCol, row, book_.WeightCode, failed);
        book_.DiameterTable[row].Diameter = diameter;
        book_.DiameterTable[row].Weight = failed ? 0 : weight;
    }
    // Rows can be typed in any order, so the table is sorted after every row is stored; the grid
    // itself is not reordered.
    SortDiameterTable(book_.DiameterTable);
    modified_ = false;
}

bool TForm35::GridKey(int key)
{
    // Set before the key is filtered, so navigation keys count as a change too.
    modified_ = true;
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab)
        return false;
    // A cell typed into is taken when its editor closes on this key.
    if (!StringGrid1->EditorMode())
        TakeCell(StringGrid1->Col(), StringGrid1->Row());
    return false;
}

// What Enter makes of a typed figure, however the edit ends: "+" takes the figure above, and the
// text is written as the table reads it back.
void TForm35::TakeCell(int col, int row)
{
    StringGrid1->ApplyPlusRule(col, row);
    QString text;
    // Only the weight column uses the book's weight code; diameters are reformatted with code 0,
    // as Fill shows them.
    ReformatNumberText(StringGrid1->Cells(col, row), col == WeightCol ? book_.WeightCode : 0, true, text);
    StringGrid1->SetCells(col, row, text);
}

void TForm35::SizeColumns()
{
    const int width = StringGrid1->ClientWidth();
    // A third of the client width goes to the diameters and the rest to the weights, so together
    // they fill it: width 300 gives 99 and 201.
    const int diameter = width * 33 / 100;
    StringGrid1->SetColWidths(DiameterCol, diameter);
    StringGrid1->SetColWidths(WeightCol, width - diameter);
}

void TForm35::Calculator()
{
    // A cell still open in its editor is closed first, so the calculator starts from its final
    // text.
    StringGrid1->EndEdit();
    const int row = StringGrid1->Row();
    QString result;
    // With no entry row selected, the calculator opens empty and its result is dropped.
    if (row < 1) {
        ShowCalculator(QString(), 0, result);
        return;
    }
    const QString before = StringGrid1->Cells(WeightCol, row);
    ShowCalculator(before, 1, result);
    // An unchanged result writes nothing and leaves the modified flag as it was.
    if (result != before) {
        StringGrid1->SetCells(WeightCol, row, result);
        modified_ = true;
    }
}

void TForm35::Confirm()
{
    // Closing the editor first makes the last typed cell part of what TakeTable reads.
    StringGrid1->EndEdit();
    TakeTable();
    confirmed_ = true;
    accept();
}

void TForm35::reject()
{
    // "Annulla", the close box and Esc all come here.
    StringGrid1->EndEdit();
    // Cancel keeps the dialog open; Yes stores the table before closing; No closes with the table
    // untouched.
    if (modified_) {
        const QuestionAnswer answer =
            AskQuestion(QStringLiteral("Pesi Specifici"), QStringLiteral("Salvare le modifiche"), false, true);
        if (answer == AnswerCancel)
            return;
        if (answer == AnswerYes)
            TakeTable(); // taken as with "OK", but the result stays false
    }
    QDialog::reject();
}

void TForm35::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SizeColumns();
}

void TForm35::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    StringGrid1->SetFixedColour(GridFixedCellColour());
    // The column split is set again on show as well as on every resize.
    SizeColumns();
}

bool ShowSpecificWeights(RebarBookDocument& book)
{
    // The dialog lives on the stack for the modal run; Fill comes before ExecModal so the grid
    // shows the table and the modified flag starts clear.
    TForm35 window(book);
    window.Fill();
    DialogHook::ExecModal(&window);
    return window.Confirmed();
}
