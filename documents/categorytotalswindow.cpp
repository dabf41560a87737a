/*
 * Builds and drives one long-lived dialog with three tabs, each holding a read-only five-column
 * grid of totals, and three caption/value label pairs below it for the lump-sum, measured and
 * combined amounts. ShowTotals stores isBill_, fills every grid through FillCategoryTotalsGrid and
 * the value labels through FormatNumber, reports a numeric error, selects the first tab and runs
 * the dialog modally. Each change of tab retitles the window and the print button's tooltip, and
 * Print sends the current tab's grid to PrintGridReport with the labels as footer. Column widths
 * are recomputed on show and whenever the first grid's width changes.
 */
#include "documents/categorytotalswindow.h"

#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "reports/gridreport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Passed to PrintGridReport as the id of this report.
constexpr int CategoryTotalsReportId = 9;

// Gives page a zero-margin layout holding the grid; row 0 carries the titles and column 0 the row
// numbers, both fixed, and keyTitle is the only title that differs between the three tabs.
StringGrid* MakeTotalsGrid(QWidget* page, const char* name, const QString& keyTitle)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* grid = new StringGrid(page);
    grid->setObjectName(QLatin1String(name));
    grid->SetColCount(5);
    grid->SetRowCount(CategoryTotalsGridRows);
    grid->SetFixedCols(1);
    grid->SetFixedRows(1);
    grid->SetEditable(false);
    const QStringList titles = {QStringLiteral("N."), keyTitle, QStringLiteral("Descrizione"), QStringLiteral("  %"),
                                QStringLiteral("Importo")};
    for (int col = 0; col < titles.size(); ++col)
        grid->SetCells(col, 0, titles[col]);
    // Numbering starts at 1 because row 0 is the title row, so CategoryTotalsGridRows rows leave
    // CategoryTotalsGridRows - 1 data rows.
    for (int row = 1; row < CategoryTotalsGridRows; ++row)
        grid->SetCells(0, row, QString::number(row));
    layout->addWidget(grid);
    return grid;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

TFormTotCat::TFormTotCat(QWidget* parent) : PositionedDialog(QStringLiteral("FormTotCat"), parent)
{
    setWindowTitle(QStringLiteral("Totali per categorie"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The pages are created without a parent; addTab below hands them to the tab widget.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    StringGrid1 = MakeTotalsGrid(TabSheet1, "StringGrid1", QStringLiteral("Corpi"));
    StringGrid2 = MakeTotalsGrid(TabSheet2, "StringGrid2", QStringLiteral("Cat"));
    StringGrid3 = MakeTotalsGrid(TabSheet3, "StringGrid3", QStringLiteral("Sub"));
    PageControl1->addTab(TabSheet1, QString::fromUtf8("Corpi d'opera"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Categorie"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Sub-categorie"));
    layout->addWidget(PageControl1, 1);

    auto* bottom = new GradientPanel(this);
    bottom->setObjectName(QStringLiteral("Panel1n"));
    auto* row = new QHBoxLayout(bottom);
    auto* labels = new QGridLayout;
    Label1 = MakeLabel(bottom, "Label1", QStringLiteral("Tolali:     lavori a corpo"));
    Label2 = MakeLabel(bottom, "Label2", QStringLiteral("a misura"));
    Label3 = MakeLabel(bottom, "Label3", QStringLiteral("sommano"));
    Label4 = MakeLabel(bottom, "Label4");
    Label5 = MakeLabel(bottom, "Label5");
    Label6 = MakeLabel(bottom, "Label6");
    int line = 0;
    // Each caption sits in column 0 and its value in column 1 of the same row; PrintFooter walks
    // the same three pairs in the same order.
    for (auto [caption, value] : {std::pair{Label1, Label4}, std::pair{Label2, Label5}, std::pair{Label3, Label6}}) {
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        labels->addWidget(caption, line, 0);
        labels->addWidget(value, line, 1);
        ++line;
    }
    row->addLayout(labels);
    row->addStretch();
    BitBtn1 = MakeNamedButton(bottom, "BitBtn1", QStringLiteral("Stampa"));
    BitBtn2 = MakeNamedButton(bottom, "BitBtn2", QStringLiteral("Chiudi"));
    row->addWidget(BitBtn1);
    row->addWidget(BitBtn2);
    layout->addWidget(bottom);
    MarkButtonPanel(bottom);

    // currentChanged fires only when the index really changes, which is why ShowTotals calls
    // TabChanged itself when the first tab is already current.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { TabChanged(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Print(); });
    // The dialog has no accept path: closing always rejects.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    InstallInterfaceColours(this);
    resize(640, 480);
}

void TFormTotCat::Fill(const TCategoryTotals& totals)
{
    // Grid i is filled with level i, matching the tab order: works bodies, categories,
    // sub-categories.
    StringGrid* grids[] = {StringGrid1, StringGrid2, StringGrid3};
    for (int level = 0; level < 3; ++level)
        FillCategoryTotalsGrid(totals, level, grids[level]->Data());
    Label4->setText(FormatNumber(totals.AmountCode, false, totals.LumpSumTotal));
    Label5->setText(FormatNumber(totals.AmountCode, false, totals.MeasuredTotal));
    // The sum is formatted from the two raw totals, not from the two label texts, so rounding is
    // applied once.
    Label6->setText(FormatNumber(totals.AmountCode, false, totals.LumpSumTotal + totals.MeasuredTotal));
}

void TFormTotCat::ShowTotals(const TCategoryTotals& totals, bool isBill)
{
    isBill_ = isBill;
    Fill(totals);
    // The error is only reported; the totals already filled are still shown.
    if (totals.Error)
        ReportError(QStringLiteral("Dati numerici errati"));
    // Either branch runs TabChanged once, so the title and tooltip always match the first tab when
    // the dialog opens.
    if (PageControl1->currentIndex() != 0)
        PageControl1->setCurrentIndex(0);
    else
        TabChanged();
    DialogHook::ExecModal(this);
}

StringGrid* TFormTotCat::CurrentGrid() const
{
    // Any index other than 1 or 2, including -1 when no tab is current, gives the first grid.
    switch (PageControl1->currentIndex()) {
    case 1:
        return StringGrid2;
    case 2:
        return StringGrid3;
    default:
        return StringGrid1;
    }
}

void TFormTotCat::TabChanged()
{
    // For the tab "Categorie" the title becomes "Totali Categorie" and the tooltip "Stampa Totali
    // Categorie".
    setWindowTitle(QStringLiteral("Totali ") + PageControl1->tabText(PageControl1->currentIndex()));
    BitBtn1->setToolTip(QStringLiteral("Stampa ") + windowTitle());
}

QString TFormTotCat::PrintFooter() const
{
    QStringList lines;
    // Each footer line is the caption padded by PadLeft to 30 and the value to 12; the three lines
    // are joined with '|'.
    for (auto [caption, value] : {std::pair{Label1, Label4}, std::pair{Label2, Label5}, std::pair{Label3, Label6}})
        lines << PadLeft(caption->text(), 30) + PadLeft(value->text(), 12);
    return lines.join(QLatin1Char('|'));
}

void TFormTotCat::Print()
{
    StringGrid* grid = CurrentGrid();
    GridTextColumns textColumns;
    // Number, key and description print as text; percent and amount columns are left numeric.
    textColumns.set(0);
    textColumns.set(1);
    textColumns.set(2);
    // The title printed is the one TabChanged set for the current tab.
    PrintGridReport(grid->Data(), CategoryTotalsReportId, 0, 0, 0, FindLastFilledRow(grid->Data(), 4, 2), 0,
                    textColumns, columnMask_, windowTitle(), QString(), PrintFooter());
}

void TFormTotCat::SizeColumns()
{
    for (StringGrid* grid : {StringGrid1, StringGrid2, StringGrid3}) {
        const int width = grid->ClientWidth();
        // Number and key get 7% each, percent 14%, amount 18%, description the rest; a client
        // width of 600 gives 42, 42, 84, 108 and 600 - 276 = 324.
        const int number = int(width * 0.07);
        const int key = int(width * 0.07);
        const int percent = int(width * 0.14);
        const int amount = int(width * 0.18);
        grid->SetColWidths(0, number);
        grid->SetColWidths(1, key);
        grid->SetColWidths(3, percent);
        grid->SetColWidths(4, amount);
        grid->SetColWidths(2, width - number - key - percent - amount);
    }
    // Only StringGrid1's outer width is tracked; resizeEvent compares it to skip recomputing when
    // a resize leaves the grid width unchanged.
    lastGridWidth_ = StringGrid1->width();
}

void TFormTotCat::resizeEvent(QResizeEvent* event)
{
    PositionedDialog::resizeEvent(event);
    if (StringGrid1->width() != lastGridWidth_)
        SizeColumns();
}

void TFormTotCat::showEvent(QShowEvent* event)
{
    PositionedDialog::showEvent(event);
    // The fixed-cell colour is reapplied on every show, and only to the first grid.
    StringGrid1->SetFixedColour(GridFixedCellColour());
    SizeColumns();
}

TFormTotCat* TotalsByCategoryForm()
{
    return LongLivedWindow<TFormTotCat>::Get();
}

void CreateTotalsByCategoryForm()
{
    LongLivedWindow<TFormTotCat>::Create();
}

void FreeTotalsByCategoryForm()
{
    LongLivedWindow<TFormTotCat>::Free();
}

void TotalsByCategoryShow(bool isBill)
{
    // Always shows the shared CategoryTotals accumulator in the single window.
    TotalsByCategoryForm()->ShowTotals(CategoryTotals, isBill);
}
