/*
 * Builds the "Bilancio" window, which sums posting amounts per cost code over a date range for up
 * to three sites. It shows them as income and expense rows with percentage shares and optional
 * group subtotals. ComputeBalance reloads the first site's cost codes and zeroes their amounts.
 * AccumulateSiteAmounts adds each checked site's monthly postings into those codes, and
 * BalanceSheetRows turns them into grid rows; Print hands that grid to the text report. The
 * settings are saved and loaded as configuration lines, and ShowBalanceSheet opens the window with
 * remembered dates and computes once before showing it.
 */
#include "sitecosts/balancesheet.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/namedconfigchooser.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "core/windowpositions.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "reports/gridreport.h"
#include "reports/textpreview.h"
#include "sitecosts/costsheet.h"
#include "sitecosts/postingsearch.h"
#include "sitecosts/sitechoosers.h"
#include "sitecosts/sitewidgets.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int BalanceReportId = 14;

} // namespace

// Walks each month of the range, reads that month's sheet, and adds quantity times price of each
// posting to the node with the same code. An unreadable sheet is reported, and the loop still runs
// over whatever postings the read left. Codes absent from the list are not added. Only the first
// of them is kept in `missing`, and a value already there is never replaced.
void AccumulateSiteAmounts(const QString& site, const QDate& from, const QDate& to, const QString& pattern,
                           bool different, CostCodes& codes, QString& missing)
{
    for (const SheetMonthSpan& span : MonthsInRange(from, to)) {
        Postings postings;
        const QString path = MonthlySheetFileName(site, span.Month, span.Year);
        const SiteFileRead read = ReadMonthlySheet(path, postings);
        if (read.Unreadable())
            ReportError(SiteFileReadError(path, read.BadLine));
        for (const RecPNCO& p : postings) {
            // Postings whose day lies outside the span's FirstDay..LastDay are skipped.
            if (p.gg00 < span.FirstDay || p.gg00 > span.LastDay)
                continue;
            const double amount = p.Qta * p.Prz;
            if (IsZero(amount))
                continue;
            // A posting counts only when its match result differs from `different`. With
            // `different` false only matching codes are summed; with it true only non-matching
            // ones are.
            if (IsNotBlank(pattern) && MatchesCostCodePattern(p.CMOV, pattern) == different)
                continue;
            auto node = std::find_if(codes.begin(), codes.end(), [&p](const CODM& c) { return c.Rec.COD == p.CMOV; });
            if (node != codes.end())
                node->IMP += amount;
            else if (missing.isEmpty())
                missing = p.CMOV;
        }
    }
}

// Pads both codes with spaces to CostCodeWidth and compares them position by position, skipping
// the positions flagged in `ignored`. Only the first CostCodeWidth characters of a longer code
// take part. Example: with only the fifth position ignored, "A0101" and "A0102" form one group,
// but "A0101" and "B0101" do not.
bool SameCostCodeGroup(const QString& first, const QString& code, const std::array<bool, 5>& ignored)
{
    const QString a = first.leftJustified(CostCodeWidth, QLatin1Char(' '));
    const QString b = code.leftJustified(CostCodeWidth, QLatin1Char(' '));
    for (int i = 0; i < CostCodeWidth; ++i)
        if (!ignored[i] && a[i] != b[i])
            return false;
    return true;
}

// First totals every income and expense amount, so each row's share is its amount as a percentage
// of its own side. For example, with expenses of 400 in all, an expense code of 100 shows 25. Each
// code with a non-zero amount then starts a pass over itself and the later codes. Without
// grouping, the first such pass emits every remaining code in order. With grouping, each pass
// emits one group followed by a "Sommano" row. A final "Totali" row always follows.
QList<QStringList> BalanceSheetRows(CostCodes& codes, bool group, const std::array<bool, 5>& ignored, int amountCode)
{
    const auto amount = [amountCode](double x) { return FormatNumber(amountCode, true, x); };
    double income = 0;
    double expense = 0;
    for (const CODM& node : codes)
        (IsIncomeCode(node.Rec.COD) ? income : expense) += node.IMP;
    QList<QStringList> rows;
    for (size_t i = 0; i < codes.size(); ++i) {
        if (!IsNonZero(codes[i].IMP))
            continue;
        const QString first = codes[i].Rec.COD;
        double groupIncome = 0;
        double groupExpense = 0;
        // Starting at i puts the first code in its own group. Every earlier code is already zero
        // here, because a non-zero one would have started its own pass and been zeroed in it.
        for (size_t j = i; j < codes.size(); ++j) {
            CODM& node = codes[j];
            if (!IsNonZero(node.IMP) || (group && !SameCostCodeGroup(first, node.Rec.COD, ignored)))
                continue;
            const bool isIncome = IsIncomeCode(node.Rec.COD);
            (isIncome ? groupIncome : groupExpense) += node.IMP;
            const QString share = FormatNumber(PercentCode, true, SafeDivide(node.IMP * 100, isIncome ? income : expense));
            // Income amounts go to the fourth column and expenses to the fifth. The sum column is
            // filled only on subtotal and total rows.
            rows << QStringList{node.Rec.COD, node.Rec.DESCR, share, isIncome ? amount(node.IMP) : QString(),
                                isIncome ? QString() : amount(node.IMP), QString()};
            // Zeroing marks the code as emitted, so no later pass repeats it. It also leaves every
            // amount in `codes` at zero on return.
            node.IMP = 0;
        }
        if (group)
            rows << QStringList{QString(), QStringLiteral("Sommano"), QString(), amount(groupIncome), amount(groupExpense),
                                amount(groupIncome - groupExpense)};
    }
    rows << QStringList{QString(), QStringLiteral("Totali"), QString(), amount(income), amount(expense),
                        amount(income - expense)};
    return rows;
}

// The order of flags and strings here is the stored format. ParseBalanceSettingsLines must list
// the same fields in the same order.
QStringList BalanceSettingsLines(const BalanceSettings& s)
{
    return ConfigurationLines({s.SumRow, s.Positions[0], s.Site3, s.Positions[1], s.Positions[2], s.Positions[3],
                               s.Positions[4], s.Different, s.Filter, s.Group, s.Site2},
                              s.From, s.To, {s.Sum, s.Pattern, s.Site2Path, s.Site3Path, s.Site1Path}, 90);
}

bool ParseBalanceSettingsLines(const QStringList& lines, BalanceSettings& s, int& badLine)
{
    return ParseConfigurationLines(lines,
                                   {&s.SumRow, &s.Positions[0], &s.Site3, &s.Positions[1], &s.Positions[2],
                                    &s.Positions[3], &s.Positions[4], &s.Different, &s.Filter, &s.Group, &s.Site2},
                                   s.From, s.To, {&s.Sum, &s.Pattern, &s.Site2Path, &s.Site3Path, &s.Site1Path}, badLine);
}

// ---- Window ----

TFormpBilanc::TFormpBilanc(const SiteDocument& site, const SiteNumberCodes& codes, QWidget* parent)
    : QDialog(parent), codes_(codes)
{
    // The window works on its own copy, so SetSite calls and the summed amounts change site_ and
    // not the caller's site.
    site_.CopyFrom(site);
    setObjectName(QStringLiteral("TFormpBilanc"));
    setWindowTitle(QStringLiteral("Bilancio"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    DateDal = MakeDateEdit(this, "DateDal");
    DateAl = MakeDateEdit(this, "DateAl");
    top->addWidget(new QLabel(QStringLiteral("dal "), this), 0, 0);
    top->addWidget(DateDal, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("al  "), this), 0, 2);
    top->addWidget(DateAl, 0, 3);
    auto* others = new QGroupBox(QStringLiteral(" Inserire in bilancio anche i seguenti cantieri: "), this);
    auto* othersLayout = new QGridLayout(others);
    // The first site row goes into the top grid below the dates, parented to the window. The other
    // two go into rows 0 and 1 of the group box.
    for (int i = 0; i < 3; ++i) {
        QWidget* parentWidget = i == 0 ? static_cast<QWidget*>(this) : others;
        CheckCantiere[i] = new QCheckBox(QStringLiteral("Cantiere"), parentWidget);
        CheckCantiere[i]->setObjectName(QStringLiteral("CheckCantiere%1").arg(i + 1));
        EditCantiere[i] = new QLineEdit(parentWidget);
        EditCantiere[i]->setObjectName(QStringLiteral("EditCantiere%1").arg(i + 1));
        BtnSfoglia[i] = MakeNamedButton(parentWidget, "BtnSfoglia", QStringLiteral("..."));
        BtnSfoglia[i]->setObjectName(QStringLiteral("BtnSfoglia%1").arg(i + 1));
        QGridLayout* target = i == 0 ? top : othersLayout;
        const int row = i == 0 ? 1 : i - 1;
        target->addWidget(CheckCantiere[i], row, 0);
        target->addWidget(EditCantiere[i], row, 1, 1, 2);
        target->addWidget(BtnSfoglia[i], row, 3);
    }
    CheckCantiere[0]->setChecked(true);
    layout->addLayout(top);
    layout->addWidget(others);

    StringGrid1 = new StringGrid(&grid_, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->SetFixedRows(1);
    StringGrid1->SetFixedCols(1);
    StringGrid1->SetEditable(false);
    StringGrid1->SetFixedColour(GridFixedCellColour());
    layout->addWidget(StringGrid1, 1);

    auto* options = new QHBoxLayout;
    CheckFiltro = new QCheckBox(QStringLiteral("Utilizza filtro sui codici"), this);
    CheckFiltro->setObjectName(QStringLiteral("CheckFiltro"));
    EditFiltro = new QLineEdit(this);
    EditFiltro->setObjectName(QStringLiteral("EditFiltro"));
    EditFiltro->setToolTip(QStringLiteral("* per indicare qualsiasi carattere"));
    CheckDiverso = new QCheckBox(QStringLiteral("diverso"), this);
    CheckDiverso->setObjectName(QStringLiteral("CheckDiverso"));
    CheckRaggruppa = new QCheckBox(QStringLiteral(" Raggruppa codici"), this);
    CheckRaggruppa->setObjectName(QStringLiteral("CheckRaggruppa"));
    options->addWidget(CheckFiltro);
    options->addWidget(EditFiltro);
    options->addWidget(CheckDiverso);
    options->addWidget(CheckRaggruppa);
    for (int i = 0; i < 5; ++i) {
        CheckPosizione[i] = new QCheckBox(this);
        CheckPosizione[i]->setObjectName(QStringLiteral("CheckPosizione%1").arg(i + 1));
        options->addWidget(CheckPosizione[i]);
    }
    // The fifth position starts checked, so grouping ignores the last code position until the user
    // changes it.
    CheckPosizione[4]->setChecked(true);
    CheckSomma = new QCheckBox(QStringLiteral("Somma riga"), this);
    CheckSomma->setObjectName(QStringLiteral("CheckSomma"));
    CheckSomma->setToolTip(QStringLiteral("Per sommare gli importi della riga attiva"));
    EditSomma = new QLineEdit(this);
    EditSomma->setObjectName(QStringLiteral("EditSomma"));
    BtnPulisci = MakeNamedButton(this, "BtnPulisci", QStringLiteral("C"), QStringLiteral("Ripulisce casella somma"));
    options->addWidget(CheckSomma);
    options->addWidget(EditSomma);
    options->addWidget(BtnPulisci);
    layout->addLayout(options);

    auto* panel = new QWidget(this);
    MarkButtonPanel(panel);
    auto* buttons = new QHBoxLayout(panel);
    BtnCalcola = MakeNamedButton(panel, "BtnCalcola", QStringLiteral("Calcola"));
    BtnStampa = MakeNamedButton(panel, "BtnStampa", QStringLiteral("Stampa"));
    BtnCodici = MakeNamedButton(panel, "BtnCodici", QStringLiteral("Codici"), QStringLiteral("Visualizza i Codici Movimento"));
    BtnMemorizza = MakeNamedButton(panel, "BtnMemorizza", QStringLiteral("M"),
                                   QStringLiteral("Memorizza la configurazione dei parametri utilizzati nella finestra"));
    BtnCarica = MakeNamedButton(panel, "BtnCarica", QStringLiteral("C"),
                                QStringLiteral("Carica una configurazione precedentemente memorizzata"));
    BtnHelp = MakeNamedButton(panel, "BtnHelp", QStringLiteral("Help"));
    BtnChiudi = MakeNamedButton(panel, "BtnChiudi", QStringLiteral("Chiudi"));
    for (QPushButton* b : {BtnCalcola, BtnStampa, BtnCodici, BtnMemorizza, BtnCarica, BtnHelp, BtnChiudi})
        buttons->addWidget(b);
    layout->addWidget(panel);

    for (int i = 0; i < 3; ++i) {
        connect(CheckCantiere[i], &QCheckBox::toggled, this, [this] { ApplyButtonRule(); });
        connect(EditCantiere[i], &QLineEdit::textChanged, this, [this] { ApplyButtonRule(); });
        connect(BtnSfoglia[i], &QPushButton::clicked, this, [this, i] { Browse(i); });
    }
    // Leaving the first site's field reloads site_ from it before the button rule is checked
    // again.
    connect(EditCantiere[0], &QLineEdit::editingFinished, this, [this] {
        SetSite(site_, EditCantiere[0]->text(), true);
        ApplyButtonRule();
    });
    KeepUpperCase(EditFiltro);
    connect(EditFiltro, &QLineEdit::editingFinished, this,
            [this] { EditFiltro->setText(NormalizeCostCode(EditFiltro->text(), false)); });
    connect(CheckFiltro, &QCheckBox::toggled, this, [this] { ApplyVisibility(); });
    connect(CheckRaggruppa, &QCheckBox::toggled, this, [this] { ApplyVisibility(); });
    connect(BtnCalcola, &QPushButton::clicked, this, [this] { ComputeBalance(false); });
    connect(BtnStampa, &QPushButton::clicked, this, [this] { Print(); });
    connect(BtnCodici, &QPushButton::clicked, this, [this] { PickCode(); });
    connect(BtnPulisci, &QPushButton::clicked, EditSomma, &QLineEdit::clear);
    connect(BtnMemorizza, &QPushButton::clicked, this, [this] { StoreConfiguration(); });
    connect(BtnCarica, &QPushButton::clicked, this, [this] { LoadConfiguration(); });
    connect(BtnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("costi/bilancio.html")); });
    connect(BtnChiudi, &QPushButton::clicked, this, &QDialog::reject);
    // With "Somma riga" checked, each pressed row adds its income and subtracts its expense from
    // the value in EditSomma. For example, 100 plus a row with income 50 gives 150, and a row with
    // expense 30 then gives 120. The repaint is needed because row backgrounds depend on the
    // current row.
    connect(StringGrid1, &StringGrid::cellPressed, this, [this](int, int row) {
        if (CheckSomma->isChecked()) {
            const double sum = ParseRealOrWarn(EditSomma->text(), codes_.Amount) +
                               ParseRealOrWarn(grid_.Cells(BalanceIncome, row), codes_.Amount) -
                               ParseRealOrWarn(grid_.Cells(BalanceExpense, row), codes_.Amount);
            EditSomma->setText(FormatNumber(codes_.Amount, true, sum));
        }
        StringGrid1->viewport()->update();
    });
    // Income is drawn green and expense red, and the share takes the colour of whichever side the
    // row has an amount in. Only the income and expense columns get the darker background.
    StringGrid1->SetDrawHook([this](CellDraw& cell) {
        if (cell.fixed || cell.focused)
            return;
        const bool incomeRow = IsNotBlank(grid_.Cells(BalanceIncome, cell.row));
        switch (cell.col) {
        case BalanceIncome:
            cell.textColour = QColor(0, 128, 0);
            break;
        case BalanceExpense:
            cell.textColour = QColor(255, 0, 0);
            break;
        case BalanceShare:
            cell.textColour = incomeRow ? QColor(0, 128, 0) : QColor(255, 0, 0);
            break;
        case BalanceSum:
            cell.textColour = ColourToQColor(BalanceColour(grid_.Cells(BalanceSum, cell.row)));
            break;
        default:
            cell.textColour = QColor(0, 0, 0);
        }
        const int darken = cell.col == BalanceIncome || cell.col == BalanceExpense ? 12 : 0;
        cell.background = PostingRowBackground(cell.row, StringGrid1->Row(), darken);
        cell.alignment = cell.col >= BalanceShare ? Qt::AlignRight : Qt::AlignLeft;
        cell.rightMargin = 3;
        cell.leftMargin = 2;
        cell.leftShift = GridCellTextShift;
    });
    grid_.SetRows(0, {QStringLiteral("Cod"), QStringLiteral("Descrizione"), QStringLiteral("%"), QStringLiteral("Entrate"),
                      QStringLiteral("Uscite"), QStringLiteral("Somma")});
    KeepColumnShares(StringGrid1, {0.06, 0, 0.06, 0.13, 0.13, 0.13});
    ApplyVisibility();
    InstallInterfaceColours(this);
    resize(900, 620);
}

// Base-class destruction deletes child widgets only after grid_ is gone, so the grid view that
// points at grid_ is deleted here first.
TFormpBilanc::~TFormpBilanc()
{
    delete StringGrid1;
}

void TFormpBilanc::ApplyVisibility()
{
    EditFiltro->setVisible(CheckFiltro->isChecked());
    CheckDiverso->setVisible(CheckFiltro->isChecked());
    for (QCheckBox* box : CheckPosizione)
        box->setVisible(CheckRaggruppa->isChecked());
}

// Calcola, Stampa and Codici are enabled only while at least one site row is both checked and
// named.
void TFormpBilanc::ApplyButtonRule()
{
    bool any = false;
    for (int i = 0; i < 3; ++i)
        any = any || (CheckCantiere[i]->isChecked() && IsNotBlank(EditCantiere[i]->text()));
    for (QPushButton* b : {BtnCalcola, BtnStampa, BtnCodici})
        b->setEnabled(any);
}

void TFormpBilanc::Browse(int site)
{
    BrowseSiteInto(EditCantiere[site], site_);
    ApplyButtonRule();
}

void TFormpBilanc::PickCode()
{
    SetSite(site_, EditCantiere[0]->text(), true);
    ApplyButtonRule();
    QString code;
    PickCostCode(site_, codes_, code);
    if (EditFiltro->isVisible() && !code.isEmpty())
        EditFiltro->setText(code);
}

// The grid is cleared first, so every early return leaves it empty. At opening, a range whose
// years differ by more than 3, for example by 4, is not computed.
void TFormpBilanc::ComputeBalance(bool opening)
{
    grid_.ClearRange(0, 1, grid_.ColCount() - 1, grid_.RowCount() - 1);
    const QDate from = DateDal->date();
    const QDate to = DateAl->date();
    if (opening && to.year() - from.year() > 3)
        return;
    if (!CheckPostingRange(from, to))
        return;
    // The cost codes come from the first site's file. Postings of the other sites are matched
    // against that list, and their own unknown codes are reported as missing.
    const QString first = SitePathOf(EditCantiere[0]->text());
    SetSite(site_, first, true);
    setWindowTitle(QStringLiteral("Bilancio dal ") + FormatDate(from.day(), from.month(), from.year()) +
                   QStringLiteral(" al ") + FormatDate(to.day(), to.month(), to.year()));
    const QString pattern = CheckFiltro->isChecked() ? CostCodePattern(EditFiltro->text()) : QString();
    WaitCursor wait;
    LoadCostCodes(site_, SiteCostCodesFileName(site_), true);
    CostCodes& codes = site_.CostCodeList;
    // Every amount starts from zero, and bracketed text is stripped from the descriptions shown in
    // the grid.
    for (CODM& node : codes) {
        node.IMP = 0;
        node.Rec.DESCR = StripBracketedText(node.Rec.DESCR);
    }
    QString missing;
    for (int i = 0; i < 3; ++i) {
        const QString site = SitePathOf(EditCantiere[i]->text());
        if (!CheckCantiere[i]->isChecked() || IsBlank(site))
            continue;
        // Each site is opened as it is summed, so a balances file it cannot read is reported.
        SiteDocument summed;
        SetSite(summed, site, true);
        AccumulateSiteAmounts(site, from, to, pattern, CheckDiverso->isChecked(), codes, missing);
        if (!missing.isEmpty())
            ReportError(QStringLiteral("Codice \"") + missing + QStringLiteral("\" non trovato"));
    }
    // A checked position box means that position is ignored when codes are grouped.
    std::array<bool, 5> ignored{};
    for (int i = 0; i < 5; ++i)
        ignored[i] = CheckPosizione[i]->isChecked();
    const QList<QStringList> rows = BalanceSheetRows(codes, CheckRaggruppa->isChecked(), ignored, codes_.Amount);
    // The grid takes every row produced, so no group or total row is ever cut off.
    grid_.SetRowCount(qMax(qMax(2 * int(codes.size()), 40), int(rows.size()) + 1));
    grid_.ClearRange(0, 1, grid_.ColCount() - 1, grid_.RowCount() - 1);
    for (int i = 0; i < rows.size(); ++i)
        grid_.SetRows(i + 1, rows[i]);
    // The list is emptied after use; the next computation loads it again with LoadCostCodes.
    codes.clear();
}

void TFormpBilanc::Print()
{
    CopyGridToTextPreview(grid_);
    // The last row with a description is the report's last row, which is normally the "Totali"
    // row. The row before it is passed as the rule row.
    int last = grid_.RowCount() - 1;
    while (last > 0 && IsBlank(grid_.Cells(BalanceDescription, last)))
        --last;
    QString header;
    // The header gets one "Cantiere" part for each checked site with a non-blank name.
    for (int i = 0; i < 3; ++i)
        if (CheckCantiere[i]->isChecked() && IsNotBlank(EditCantiere[i]->text()))
            header += QStringLiteral("| - Cantiere: \"") + SiteDisplayName(EditCantiere[i]->text()) + QLatin1Char('"');
    GridTextColumns textColumns;
    textColumns.set(BalanceCode);
    textColumns.set(BalanceDescription);
    PrintGridReport(grid_, BalanceReportId, 0, BalanceSum, 0, last, qMax(last - 1, 0), textColumns,
                    GridReportColumnMasks[MaskBalanceSheet], CurrentDatePrefix() + windowTitle(), header, QString());
}

// The first site's check box is not part of the settings; only its path is.
BalanceSettings TFormpBilanc::Settings() const
{
    BalanceSettings s;
    s.SumRow = CheckSomma->isChecked();
    for (int i = 0; i < 5; ++i)
        s.Positions[i] = CheckPosizione[i]->isChecked();
    s.Site2 = CheckCantiere[1]->isChecked();
    s.Site3 = CheckCantiere[2]->isChecked();
    s.Different = CheckDiverso->isChecked();
    s.Filter = CheckFiltro->isChecked();
    s.Group = CheckRaggruppa->isChecked();
    s.From = DateDal->date();
    s.To = DateAl->date();
    s.Sum = EditSomma->text();
    s.Pattern = EditFiltro->text();
    s.Site1Path = EditCantiere[0]->text();
    s.Site2Path = EditCantiere[1]->text();
    s.Site3Path = EditCantiere[2]->text();
    return s;
}

void TFormpBilanc::ApplySettings(const BalanceSettings& s)
{
    CheckSomma->setChecked(s.SumRow);
    for (int i = 0; i < 5; ++i)
        CheckPosizione[i]->setChecked(s.Positions[i]);
    CheckCantiere[1]->setChecked(s.Site2);
    CheckCantiere[2]->setChecked(s.Site3);
    CheckDiverso->setChecked(s.Different);
    CheckFiltro->setChecked(s.Filter);
    CheckRaggruppa->setChecked(s.Group);
    DateDal->setDate(s.From);
    DateAl->setDate(s.To);
    EditSomma->setText(s.Sum);
    EditFiltro->setText(s.Pattern);
    EditCantiere[0]->setText(s.Site1Path);
    EditCantiere[1]->setText(s.Site2Path);
    EditCantiere[2]->setText(s.Site3Path);
}

void TFormpBilanc::StoreConfiguration()
{
    StoreWindowConfiguration(QStringLiteral("~02"), BalanceSettingsLines(Settings()));
}

void TFormpBilanc::LoadConfiguration()
{
    QString path;
    QStringList lines;
    if (!LoadWindowConfiguration(QStringLiteral("~02"), lines, path))
        return;
    // The lines are parsed into a copy of the current settings, and the result is applied even
    // when parsing fails. ShowNumericDataError then gets whether it failed, along with the file
    // name.
    BalanceSettings s = Settings();
    int badLine = 0;
    const bool ok = ParseBalanceSettingsLines(lines, s, badLine);
    ApplySettings(s);
    ShowNumericDataError(!ok, FileNameOfPath(path));
}

void ShowBalanceSheet(const SiteDocument& site, const SiteNumberCodes& codes)
{
    // The remembered range is kept between openings, with the whole of SheetYear as its preset.
    RememberedRange& dates = PresetRange(SiteCosts.BalanceSheetDates, QDate(SheetYear, 1, 1), QDate(SheetYear, 12, 31));
    {
        TFormpBilanc form(site, codes);
        form.StringGrid1->setFocus();
        form.DateDal->setDate(dates.From);
        form.DateAl->setDate(dates.To);
        form.EditCantiere[0]->setText(site.Path);
        form.ApplyVisibility();
        // The opening computation passes true, so a range wider than three years is left
        // uncomputed until Calcola is pressed.
        form.ComputeBalance(true);
        form.ApplyButtonRule();
        const FormGeometry loaded = PlaceWindow(&form, form.objectName());
        DialogHook::ExecModal(&form);
        // After the modal run the window position is saved, and the dates the user left are
        // written back to the remembered range.
        SaveWindowPosition(&form, form.objectName(), loaded);
        dates.From = form.DateDal->date();
        dates.To = form.DateAl->date();
    }
}
