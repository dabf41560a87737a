/*
 * Shows a book's statement table in a read-only modal dialog. ShowSalSummary reads the book's
 * works data file into data, then builds the dialog, fills and fits the grid and runs it. The
 * check box, or a click on its label, refills the grid with or without totals. Print reports rows
 * 0..lastRow_, so FillGrid must run before it. The draw hook colours each cell from the grid's own
 * contents on every paint.
 */
#include "documents/salsummarywindow.h"

#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/gridtools.h"
#include "core/interfacecolours.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "documents/documentstate.h"
#include "documents/salsummary.h"
#include "documents/worksdata.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "reports/gridreport.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int SalSummaryReportId = 25;

// Fixed and selected cells keep the grid's colours. Other cells are red in the interval column and
// navy in the statement date and certificate total, and black elsewhere.
void DrawSalSummaryCell(CellDraw& cell, const GridData& grid)
{
    if (cell.fixed || cell.selected)
        return;
    if (cell.col == 1)
        cell.textColour = QColor(255, 0, 0);
    else if (cell.col == SalSummaryDateCol || cell.col == 6)
        cell.textColour = QColor(0, 0, 128);
    else
        cell.textColour = QColor(Qt::black);
    // Odd rows are white and even rows take the alternate colour. The totals row, found by the
    // "Totali" text FillRows writes, is shaded 12 steps darker.
    qint32 background = cell.row % 2 == 1 ? RgbColour(255, 255, 255) : InterfaceColours.HighlightRowColour2;
    if (grid.Cells(SalSummaryDateCol, cell.row) == QLatin1String("Totali"))
        background = AdjustColourBrightness(background, -12);
    cell.background = ColourToQColor(background);
    // Amount, book number and percentage columns align right; policy number and date (8, 9) align
    // left.
    const bool number = (cell.col >= 4 && cell.col <= 7) || (cell.col >= 10 && cell.col <= 15);
    cell.alignment = number ? Qt::AlignRight : Qt::AlignLeft;
    cell.rightMargin = 3;
    cell.leftMargin = 2;
    cell.leftShift = GridCellTextShift;
    cell.topMargin = 3;
}

} // namespace

// Keeps references to book and data, which must outlive the dialog; the grid has 16 columns and
// 101 rows, row 0 fixed for the titles.
TFormRplSal::TFormRplSal(LineDocument& book, WorksDataState& data, QWidget* parent)
    : PositionedDialog(QStringLiteral("FormRplSal"), parent), book_(book), data_(data)
{
    setObjectName(QStringLiteral("TFormRplSal"));
    setWindowTitle(QStringLiteral("Riepilogo Stati di Avanzamento Lavori"));
    auto* layout = new QVBoxLayout(this);
    StringGrid1 = new StringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->SetColCount(SalSummaryColumns);
    StringGrid1->SetRowCount(SalSummaryRows);
    StringGrid1->SetFixedCols(0);
    StringGrid1->SetFixedRows(1);
    StringGrid1->SetEditable(false);
    StringGrid1->SetRowSelect(true);
    StringGrid1->SetDrawHook([this](CellDraw& cell) { DrawSalSummaryCell(cell, StringGrid1->Data()); });
    layout->addWidget(StringGrid1, 1);

    Panel1 = new GradientPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* row = new QHBoxLayout(Panel1);
    CheckBox3 = new QCheckBox(Panel1);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    // Checked at start, so the first fill shows totals.
    CheckBox3->setChecked(true);
    Label2 = new QLabel(QStringLiteral("CalcolaTotali"), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->installEventFilter(this);
    BitBtn1 = MakeNamedButton(Panel1, "BitBtn1", QStringLiteral("Stampa"));
    BitBtn2 = MakeNamedButton(Panel1, "BitBtn2", QStringLiteral("Chiudi"));
    row->addWidget(CheckBox3);
    row->addWidget(Label2);
    row->addStretch();
    row->addWidget(BitBtn1);
    row->addWidget(BitBtn2);
    layout->addWidget(Panel1);

    connect(CheckBox3, &QCheckBox::toggled, this, [this] { FillGrid(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Print(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    InstallInterfaceColours(this);
    resize(900, 500);
}

const QString& TFormRplSal::ColumnMask() const
{
    return GridReportColumnMasks[MaskSalSummary];
}

void TFormRplSal::FillGrid()
{
    SetSalSummaryTitles(StringGrid1->Data());
    // lastRow_ is the totals row when the box is checked, else the last dated statement, 0 when
    // none.
    lastRow_ = FillSalSummary(StringGrid1->Data(), data_, book_.amountCode, CheckBox3->isChecked());
    StringGrid1->SetRow(1);
    StringGrid1->viewport()->update();
}

void TFormRplSal::Print()
{
    // Columns 0..3 (number, interval, two dates) are marked as text for the report. Only rows up
    // to lastRow_ are printed, so the empty rows below are left out.
    GridTextColumns textColumns;
    for (int col : {0, 1, 2, 3})
        textColumns.set(size_t(col));
    PrintGridReport(StringGrid1->Data(), SalSummaryReportId, 0, SalSummaryColumns - 1, 0, lastRow_, 0, textColumns,
                    GridReportColumnMasks[MaskSalSummary], CurrentDatePrefix() + windowTitle(), QString(), QString());
}

void TFormRplSal::FitColumns()
{
    AutoFitGridColumns(*StringGrid1, 0, -1, 0, -1, 0);
}

bool TFormRplSal::eventFilter(QObject* watched, QEvent* event)
{
    // Pressing the label toggles the box, whose toggled signal refills the grid; the press is
    // consumed.
    if (watched == Label2 && event->type() == QEvent::MouseButtonPress) {
        CheckBox3->toggle();
        return true;
    }
    return PositionedDialog::eventFilter(watched, event);
}

void TFormRplSal::resizeEvent(QResizeEvent* event)
{
    PositionedDialog::resizeEvent(event);
    FitColumns();
}

void TFormRplSal::showEvent(QShowEvent* event)
{
    PositionedDialog::showEvent(event);
    StringGrid1->SetFixedColour(GridFixedCellColour());
}

void ShowSalSummary(LineDocument& book, WorksDataState& data)
{
    // ReadWorksDataFile resets data to defaults before reading, so a missing file shows an empty
    // table.
    ReadWorksDataFile(book.path, data);
    TFormRplSal window(book, data);
    window.FillGrid();
    window.FitColumns();
    window.StringGrid1->setFocus();
    DialogHook::ExecModal(&window);
}
