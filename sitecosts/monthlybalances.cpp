/*
 * Builds the "Saldi Mensili" window, which shows a site's monthly income and expense as a grid of
 * months or quarters, each with its balance and running balance. "Calcola" recomputes those
 * figures from the twelve monthly sheets and saves them back. The window works on its own
 * SiteDocument member, filled from the site it was opened on by CopyFrom. FillGrid shows only the
 * stored figures. RecalcMonthlyBalances reloads them, overwrites each readable month from its
 * sheet, saves and redraws. ApplySheetButtonRule ties the selected row to the month and year that
 * the sheet window opens on.
 */
#include "sitecosts/monthlybalances.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/gridtools.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "reports/gridreport.h"
#include "reports/textpreview.h"
#include "sitecosts/costsheet.h"
#include "sitecosts/costsheetwindow.h"
#include "sitecosts/sitechoosers.h"
#include "sitecosts/sitewidgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

namespace {

constexpr int BalancesReportId = 12;
// Every cell of this grid is padded on the left to this width, so the columns line up as
// fixed-width text.
constexpr int TitleWidth = 14;

QString Cell(const QString& text)
{
    return PadLeft(text, TitleWidth);
}

QString MonthAmount(double x, int amountCode)
{
    return Cell(FormatNumber(amountCode, true, x));
}

// Takes x by reference and hands it to RoundAndFormatNumber, which the header describes as
// rounding in place. In the monthly view this rounds the site's own month figures.
QString RoundedAmount(double& x, int amountCode)
{
    QString text;
    RoundAndFormatNumber(x, amountCode, true, text);
    return Cell(text);
}

} // namespace

// Starts from `stored`, so a month whose sheet the read marks unreadable keeps its stored value.
// Every other month is overwritten with fresh unrounded sums, zero when it has no postings.
// Example: 2 x 50 on an income code and 3 x 10 on any other code give income 100 and expense 30.
SiteBalances ComputeSiteBalancesFromSheets(const QString& site, int year, const SiteBalances& stored)
{
    SiteBalances balances = stored;
    for (int m = 1; m <= 12; ++m) {
        Postings postings;
        const QString path = MonthlySheetFileName(site, m, year);
        const SiteFileRead read = ReadMonthlySheet(path, postings);
        if (read.Unreadable()) {
            ReportError(SiteFileReadError(path, read.BadLine));
            continue;
        }
        double income = 0;
        double expense = 0;
        for (const RecPNCO& p : postings)
            (IsIncomeCode(p.CMOV) ? income : expense) += p.Qta * p.Prz;
        balances.SetMonth(m, income, expense);
    }
    return balances;
}

// Row 0 holds the titles, rows 1 to periods hold the months or quarters, and row periods+1 holds
// the year's total: 14 rows in the monthly view, 6 in the quarterly one.
void FillMonthlyBalancesGrid(GridData& grid, SiteDocument& site, bool quarterly, int amountCode)
{
    std::array<double, 13>& monthlyIncome = site.MonthlyIncome;
    std::array<double, 13>& monthlyExpense = site.MonthlyExpense;
    const int periods = quarterly ? 4 : 12;
    grid.SetColCount(5);
    grid.SetRowCount(periods + 2);
    grid.SetFixedRows(1);
    grid.SetRows(0, {Cell(quarterly ? QStringLiteral("Trimestre") : QStringLiteral("Mese")), Cell(QStringLiteral("Entrate")),
                     Cell(QStringLiteral("Uscite")), Cell(QStringLiteral("Saldo")), Cell(QStringLiteral("Progressivo"))});
    // `running` carries the balance forward: balances of 100, -40 and 25 give running balances of
    // 100, 60 and 85.
    double running = 0;
    for (int p = 1; p <= periods; ++p) {
        QString income;
        QString expense;
        double balance = 0;
        if (quarterly) {
            double i = 0;
            double e = 0;
            // Quarter p covers months 3p-2 to 3p; for example p = 2 sums months 4, 5 and 6.
            for (int m = 3 * p - 2; m <= 3 * p; ++m) {
                i += monthlyIncome[m];
                e += monthlyExpense[m];
            }
            // The quarter's balance comes from the sums before RoundedAmount rounds them.
            balance = i - e;
            income = RoundedAmount(i, amountCode);
            expense = RoundedAmount(e, amountCode);
        } else {
            // Rounding runs before the balance below, so a month's balance is computed from the
            // values just rounded.
            income = RoundedAmount(monthlyIncome[p], amountCode);
            expense = RoundedAmount(monthlyExpense[p], amountCode);
            balance = monthlyIncome[p] - monthlyExpense[p];
        }
        running += balance;
        grid.SetRows(p, {Cell(quarterly ? FormatInteger(p) + QString::fromUtf8("\u00b0") : MonthName(p)), income,
                         expense, MonthAmount(balance, amountCode), MonthAmount(running, amountCode)});
    }
    // The totals read the site arrays after the loop, so in the monthly view they add the rounded
    // month values. The running-balance cell of this row stays empty.
    const double income = SumMonths(monthlyIncome, 12);
    const double expense = SumMonths(monthlyExpense, 12);
    grid.SetRows(periods + 1, {Cell(QStringLiteral("Totale")), MonthAmount(income, amountCode),
                               MonthAmount(expense, amountCode), MonthAmount(income - expense, amountCode), QString()});
}

// month_ and year_ start at SheetMonth and SheetYear. They are passed by reference to
// ShowMonthlySheet, so "Apri" in the sheet changes this window's pair, not the globals.
TFormpSalMen::TFormpSalMen(const SiteDocument& site, const SiteNumberCodes& codes, QWidget* parent)
    : QDialog(parent), codes_(codes), month_(SheetMonth), year_(SheetYear)
{
    site_.CopyFrom(site);
    setObjectName(QStringLiteral("TFormpSalMen"));
    setWindowTitle(QStringLiteral("Saldi Mensili"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    EditCantiere = new QLineEdit(this);
    EditCantiere->setObjectName(QStringLiteral("EditCantiere"));
    BtnSfoglia = MakeNamedButton(this, "BtnSfoglia", QStringLiteral("Sfoglia..."));
    SpinAnno = new QSpinBox(this);
    SpinAnno->setObjectName(QStringLiteral("SpinAnno"));
    // Any int is accepted as a year and passed on to the file routines.
    SpinAnno->setRange(INT_MIN, INT_MAX);
    ComboVista = new QComboBox(this);
    ComboVista->setObjectName(QStringLiteral("ComboVista"));
    ComboVista->addItems({QStringLiteral("Mensile"), QStringLiteral("Trimestrale")});
    const QColor memo = ColourToQColor(InterfaceColours.MemoColour);
    for (QWidget* w : std::initializer_list<QWidget*>{EditCantiere, ComboVista}) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Base, memo);
        w->setPalette(palette);
    }
    top->addWidget(new QLabel(QStringLiteral("Cantiere"), this));
    top->addWidget(EditCantiere, 1);
    top->addWidget(BtnSfoglia);
    top->addWidget(new QLabel(QStringLiteral("Anno"), this));
    top->addWidget(SpinAnno);
    top->addWidget(ComboVista);
    layout->addLayout(top);

    StringGrid1 = new StringGrid(&grid_, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->SetFixedCols(0);
    StringGrid1->SetFixedRows(1);
    StringGrid1->SetEditable(true);
    StringGrid1->SetFixedColour(GridFixedCellColour());
    layout->addWidget(StringGrid1, 1);
    KeepColumnShares(StringGrid1, {0.2, 0.2, 0.2, 0.2, 0.2});

    auto* panel = new GradientPanel(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    MarkButtonPanel(panel);
    auto* buttons = new QHBoxLayout(panel);
    BtnScheda = MakeNamedButton(panel, "BtnScheda", QStringLiteral("Scheda"));
    BtnCalcola = MakeNamedButton(panel, "BtnCalcola", QStringLiteral("Calcola"));
    BtnStampa = MakeNamedButton(panel, "BtnStampa", QStringLiteral("Stampa"));
    BtnHelp = MakeNamedButton(panel, "BtnHelp", QStringLiteral("Help"));
    BtnChiudi = MakeNamedButton(panel, "BtnChiudi", QStringLiteral("Chiudi"));
    for (QPushButton* b : {BtnScheda, BtnCalcola, BtnStampa, BtnHelp, BtnChiudi})
        buttons->addWidget(b);
    layout->addWidget(panel);

    // Calcola also refreshes the sheet button, so month_ and year_ follow the year box after it
    // changes.
    connect(BtnCalcola, &QPushButton::clicked, this, [this] {
        ApplySheetButtonRule();
        RecalcMonthlyBalances();
    });
    // Switching view runs the full recompute, which also rewrites the balances file. The button
    // rule then reads the row against the new view; every quarterly row hides the button.
    connect(ComboVista, &QComboBox::currentIndexChanged, this, [this] {
        RecalcMonthlyBalances();
        ApplySheetButtonRule();
    });
    connect(BtnSfoglia, &QPushButton::clicked, this, [this] { Browse(); });
    connect(StringGrid1, &StringGrid::cellPressed, this, [this] {
        ApplySheetButtonRule();
        StringGrid1->viewport()->update();
    });
    connect(StringGrid1, &StringGrid::currentCellChanged, this, [this] { ApplySheetButtonRule(); });
    // A double-click recomputes after the sheet closes, so changes saved in the sheet show in the
    // grid; the Scheda button does not recompute.
    connect(StringGrid1, &StringGrid::cellDoublePressed, this, [this] {
        ShowMonthlySheet(site_, month_, year_, codes_);
        RecalcMonthlyBalances();
    });
    connect(BtnScheda, &QPushButton::clicked, this, [this] { ShowMonthlySheet(site_, month_, year_, codes_); });
    connect(BtnStampa, &QPushButton::clicked, this, [this] { Print(); });
    connect(BtnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("costi/saldi_mensili.html")); });
    connect(BtnChiudi, &QPushButton::clicked, this, &QDialog::reject);
    // Column 0 keeps the default look. Income is drawn green, expense red, and the balance
    // coloured from its own text. The running-balance column gets a background darkened by 12.
    StringGrid1->SetDrawHook([this](CellDraw& cell) {
        if (cell.fixed || cell.focused || cell.col == 0)
            return;
        switch (cell.col) {
        case 1:
            cell.textColour = QColor(0, 128, 0);
            break;
        case 2:
            cell.textColour = QColor(255, 0, 0);
            break;
        case 3:
            cell.textColour = ColourToQColor(BalanceColour(grid_.Cells(3, cell.row)));
            break;
        default:
            cell.textColour = QColor(0, 0, 0);
        }
        cell.background = PostingRowBackground(cell.row, StringGrid1->Row(), cell.col == 4 ? 12 : 0);
        cell.alignment = Qt::AlignRight;
        cell.rightMargin = 3;
        cell.leftShift = GridCellTextShift;
    });
    InstallInterfaceColours(this);
    resize(720, 460);
}

TFormpSalMen::~TFormpSalMen()
{
    delete StringGrid1;
}

bool TFormpSalMen::Quarterly() const
{
    return ComboVista->currentIndex() == 1;
}

void TFormpSalMen::FillGrid()
{
    // Shows the stored year-balances only; unlike RecalcMonthlyBalances it reads no sheet and
    // writes nothing.
    SetSite(site_, SitePathOf(EditCantiere->text()), false);
    LoadSiteBalances(site_, SpinAnno->value(), false);
    FillMonthlyBalancesGrid(grid_, site_, Quarterly(), codes_.Amount);
}

void TFormpSalMen::RecalcMonthlyBalances()
{
    // The site typed is taken as the choosers take it: without one, or with a name alone, the files
    // would be named ".csc", ".S13"... or "Nuovo.S13" in the folder the program runs in.
    const QString site = TypedSitePath(EditCantiere->text());
    if (site.isEmpty())
        return;
    SetSite(site_, site, false);
    const int year = SpinAnno->value();
    // The stored balances are loaded first because ComputeSiteBalancesFromSheets keeps them for
    // any month it cannot read.
    LoadSiteBalances(site_, year, false);
    const SiteBalances balances = ComputeSiteBalancesFromSheets(site_.Path, year, BalancesOf(site_));
    site_.MonthlyIncome = balances.Income;
    site_.MonthlyExpense = balances.Expense;
    site_.BalancesUnread = balances.Unread;
    SaveSiteBalances(site_, year);
    // The window's site keeps no postings after a recompute.
    site_.PostingList.clear();
    FillMonthlyBalancesGrid(grid_, site_, Quarterly(), codes_.Amount);
}

void TFormpSalMen::ApplySheetButtonRule()
{
    const int row = StringGrid1->Row();
    // Only monthly-view rows 1 to 12 are months; the title row, the total row and every quarterly
    // row hide the button.
    const bool month = !Quarterly() && row >= 1 && row <= 12;
    BtnScheda->setVisible(month);
    if (!month)
        return;
    // These are what the sheet window opens on, so the selected row, not SheetMonth, decides the
    // month.
    month_ = row;
    year_ = SpinAnno->value();
    BtnScheda->setText(QStringLiteral("Vis. P.N. di ") + MonthName(row));
    BtnScheda->setToolTip(QStringLiteral("Visualizza la scheda di Prima Nota del mese di ") + MonthName(row));
}

void TFormpSalMen::Browse()
{
    BrowseSiteInto(EditCantiere, site_);
}

void TFormpSalMen::Print()
{
    CopyGridToTextPreview(grid_);
    GridTextColumns textColumns;
    // Only column 0, the month or quarter names, is marked as text.
    textColumns.set(0);
    const int last = grid_.RowCount() - 1;
    PrintGridReport(grid_, BalancesReportId, 0, 4, 0, last, last - 1, textColumns,
                    GridReportColumnMasks[MaskMonthlyBalances],
                    QStringLiteral("Saldi relativi al ") + TwoDigitText(SpinAnno->value()) +
                        QStringLiteral("  del cantiere: ") + EditCantiere->text(),
                    QString(), QString());
}

void ShowMonthlyBalances(const SiteDocument& site, const SiteNumberCodes& codes)
{
    {
        TFormpSalMen form(site, codes);
        form.EditCantiere->setText(site.Path);
        // The view is set with signals blocked, because currentIndexChanged would run the full
        // recompute, rewriting the balances file, before the site and year are in place. The
        // window opens on the stored figures instead.
        form.ComboVista->blockSignals(true);
        form.ComboVista->setCurrentIndex(0);
        form.ComboVista->blockSignals(false);
        form.SpinAnno->setValue(SheetYear);
        form.StringGrid1->setFocus();
        form.FillGrid();
        form.ApplySheetButtonRule();
        DialogHook::ExecModal(&form);
    }
}
