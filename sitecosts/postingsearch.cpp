/*
 * Finds one site's postings between two dates across its monthly sheets and works on them in a
 * grid. The grid supports filtering by cost-code pattern, code description and note, a running
 * balance, and "Totale" and "Saldo" rows. The user can delete a row or every row of a code, group
 * by day, month or year, sort and print. The grid text is the working state: totals, grouping and
 * running balance reparse the amount cells. `Count` holds the number of posting rows above the two
 * totals rows, and every edit keeps it in step before Totals rewrites them. The criteria are
 * stored and reloaded as a fixed sequence of text lines.
 */
#include "sitecosts/postingsearch.h"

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
#include "core/waitwindow.h"
#include "core/widgethelpers.h"
#include "core/windowpositions.h"
#include "platform/clock.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "reports/gridreport.h"
#include "reports/textpreview.h"
#include "sitecosts/costsheet.h"
#include "sitecosts/sitechoosers.h"
#include "sitecosts/sitewidgets.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int SearchReportId = 13;
// Written as the last line of each stored configuration; the parser stops after the texts and
// never reads it.
const QString SettingsEnd = QStringLiteral("ScNfilVx9Ukj");

QString PostingAmount(double x, int amountCode)
{
    return FormatNumber(amountCode, true, x);
}

// The running balance down the found rows.
void WriteRunningBalance(GridData& grid, int count, int amountCode, bool& failed)
{
    double balance = 0;
    for (int row = 1; row <= count; ++row) {
        balance += ParseReal(grid.Cells(SearchIncome, row), amountCode, failed) -
                   ParseReal(grid.Cells(SearchExpense, row), amountCode, failed);
        grid.SetCells(SearchBalance, row, PostingAmount(balance, amountCode));
    }
}

} // namespace

// Counts the criteria set and those met. With none set, every posting passes. With Different, a
// posting passes only if it meets none of them; otherwise it must meet all. Example: code and note
// set, code matches and note does not gives 1 met of 2, so the posting fails either way.
bool PassesPostingFilter(const SiteDocument& site, const RecPNCO& posting, const PostingFilter& filter)
{
    int active = 0;
    int met = 0;
    if (IsNotBlank(filter.CodePattern)) {
        ++active;
        met += MatchesCostCodePattern(posting.CMOV, filter.CodePattern);
    }
    if (IsNotBlank(filter.Description)) {
        ++active;
        // Only the posting's side is upper-cased here; Search upper-cases the filter texts so the
        // two compare alike.
        met += UpperCaseAscii(CostCodeDescription(site, posting.CMOV)).contains(filter.Description);
    }
    if (IsNotBlank(filter.Note)) {
        ++active;
        met += UpperCaseAscii(posting.DESCR).contains(filter.Note);
    }
    if (active == 0)
        return true;
    return filter.Different ? met == 0 : met == active;
}

// The first and last spans may be partial months, so postings outside a span's FirstDay to LastDay
// are dropped. Results come month by month, sorted by day within each month.
std::vector<FoundPosting> FindPostings(SiteDocument& site, const QDate& from, const QDate& to,
                                       const PostingFilter& filter)
{
    std::vector<FoundPosting> found;
    for (const SheetMonthSpan& span : MonthsInRange(from, to)) {
        // Loaded with clearing, so one month's postings never mix with the previous month's.
        LoadMonthlySheet(site, MonthlySheetFileName(site.Path, span.Month, span.Year), true);
        SortPostingsByDay(site.PostingList);
        for (const RecPNCO& p : site.PostingList) {
            if (p.gg00 < span.FirstDay || p.gg00 > span.LastDay || !PassesPostingFilter(site, p, filter))
                continue;
            found.push_back({span.Month, span.Year, p});
        }
    }
    // Emptied so the site keeps no sheet after the search.
    site.PostingList.clear();
    return found;
}

void SetSearchTitles(GridData& grid)
{
    grid.SetColCount(SearchColumnCount);
    grid.SetFixedRows(1);
    grid.SetRows(0, {QStringLiteral("Data"), QStringLiteral("Cod"), QStringLiteral("Annotazione"), QStringLiteral("U.M."),
                     QString::fromUtf8("Q.t\u00e0"), QStringLiteral("Prezzo"), QStringLiteral("Uscite"),
                     QStringLiteral("Entrate"), QStringLiteral("Saldo"), QStringLiteral("N.")});
}

// Clears every data row, then writes one row per posting. The unrounded quantity x price goes in
// Entrate for an income code and in Uscite otherwise, followed by a running balance. Returns the
// number of rows written, which becomes Count.
int FillSearchGrid(GridData& grid, const std::vector<FoundPosting>& found, const SiteNumberCodes& codes)
{
    SetSearchTitles(grid);
    grid.ClearRange(0, 1, grid.ColCount() - 1, grid.RowCount() - 1);
    double balance = 0;
    int row = 0;
    for (const FoundPosting& f : found) {
        ++row;
        // Keeps at least two rows free below the last posting row for Totale and Saldo. With 10
        // rows and row 8, 10-1-8 = 1 < 2, so the grid grows to 58 rows.
        if (grid.RowCount() - 1 - row < 2)
            grid.SetRowCount(row + 50);
        const RecPNCO& p = f.Rec;
        const double amount = p.Qta * p.Prz;
        const bool income = IsIncomeCode(p.CMOV);
        balance += income ? amount : -amount;
        grid.SetRows(row, {FormatDate(p.gg00, f.Month, f.Year), p.CMOV, p.DESCR, p.UM,
                           FormatNumber(codes.Quantity, true, p.Qta), FormatNumber(codes.Price, true, p.Prz),
                           income ? QString() : PostingAmount(amount, codes.Amount),
                           income ? PostingAmount(amount, codes.Amount) : QString(),
                           PostingAmount(balance, codes.Amount), FormatIntegerBlankIfZero(row)});
    }
    return row;
}

// Sums the amount cells of rows 1 to count and clears everything below them, old totals included.
// It then writes Totale at count+1 and Saldo at count+2, skipping either if the grid is too short.
// Returns false when a cell does not parse.
bool WriteSearchTotals(GridData& grid, int count, int amountCode)
{
    bool failed = false;
    double income = 0;
    double expense = 0;
    for (int row = 1; row <= count && row < grid.RowCount(); ++row) {
        income += ParseReal(grid.Cells(SearchIncome, row), amountCode, failed);
        expense += ParseReal(grid.Cells(SearchExpense, row), amountCode, failed);
    }
    if (count + 1 < grid.RowCount())
        grid.ClearRange(0, count + 1, grid.ColCount() - 1, grid.RowCount() - 1);
    const auto totalRow = [&grid, amountCode](int row, const QString& label, double in, double out) {
        if (row >= grid.RowCount())
            return;
        const QString inText = PostingAmount(in, amountCode);
        const QString outText = PostingAmount(out, amountCode);
        // The label is left out when both amounts format to empty text.
        grid.SetCells(SearchNote, row, inText.isEmpty() && outText.isEmpty() ? QString() : label);
        grid.SetCells(SearchIncome, row, inText);
        grid.SetCells(SearchExpense, row, outText);
    };
    totalRow(count + 1, QStringLiteral("Totale"), income, expense);
    const double balance = income - expense;
    // The balance goes on the side that wins, as a positive figure: income 100 against expense 150
    // puts 0 in Entrate and 50 in Uscite.
    totalRow(count + 2, QStringLiteral("Saldo"), balance > 0 ? balance : 0, balance > 0 ? 0 : -balance);
    return !failed;
}

// Totals rows fill only the note and amount cells, so they are never found here. The result is the
// last posting row, or 0 when there is none.
int SearchLastUsedRow(const GridData& grid)
{
    for (int row = grid.RowCount() - 1; row > 0; --row)
        if (IsNotBlank(grid.Cells(SearchDate, row)) || IsNotBlank(grid.Cells(SearchCode, row)))
            return row;
    return 0;
}

// Shifts every row below up by one and blanks the last. Count drops only when the row was a
// posting row, so deleting a totals row leaves it as it was; a row out of range does nothing.
void DeleteSearchRow(GridData& grid, int row, int& count)
{
    if (row < 1 || row >= grid.RowCount())
        return;
    for (int r = row; r + 1 < grid.RowCount(); ++r)
        grid.SetRows(r, grid.Rows(r + 1));
    grid.ClearRow(grid.RowCount() - 1);
    if (row <= count)
        --count;
}

// Mode 0 keys on the whole date text, while modes 1 and 2 drop its first 3 or 6 characters, so
// rows agreeing on the rest fall together. The first row of each key takes the amounts of every
// later row with that key, and their dates are blanked. Survivors are packed to the top with "*"
// in the posting cells, their running balance is rewritten, and Count becomes the last used row,
// at least 1.
bool GroupSearchRows(GridData& grid, int& count, int mode, int amountCode)
{
    bool failed = false;
    ShowWaitWindow(QStringLiteral("Calcolo totali giornalieri "), true);
    if (mode > 0)
        for (int row = 1; row <= count; ++row)
            grid.SetCells(SearchDate, row, grid.Cells(SearchDate, row).mid(mode == 1 ? 3 : 6));
    for (int row = 1; row <= count; ++row) {
        // qMax keeps the percentage from dividing by zero when count is 0.
        UpdateWaitWindow(QStringLiteral("Calcolo totali giornalieri ") + QString::number(row * 100 / qMax(count, 1)) +
                             QStringLiteral(" %"),
                         row, count);
        const QString key = grid.Cells(SearchDate, row);
        if (key.isEmpty())
            continue;
        // Quadratic in count: each row is compared with every later row.
        for (int other = row + 1; other <= count; ++other) {
            if (grid.Cells(SearchDate, other) != key)
                continue;
            QString sum;
            for (int col : {SearchIncome, SearchExpense}) {
                AddNumberTexts(grid.Cells(col, row), grid.Cells(col, other), amountCode, failed, sum);
                grid.SetCells(col, row, sum);
            }
            grid.SetCells(SearchDate, other, QString());
        }
    }
    int target = 0;
    const QString star = QStringLiteral("*");
    // target never exceeds row, so each surviving row is read before any write can reach it.
    for (int row = 1; row <= count; ++row) {
        const QString key = grid.Cells(SearchDate, row);
        if (key.isEmpty())
            continue;
        ++target;
        const QStringList cells = grid.Rows(row);
        // Only day mode still holds a full date, so only there does the note show the weekday
        // name.
        grid.SetRows(target, {key, star, mode == 0 ? WeekdayNameOfDateText(key) : star, star, star, star,
                              cells.value(SearchExpense), cells.value(SearchIncome), QString(),
                              FormatIntegerBlankIfZero(target)});
    }
    // Clears the rows left behind by the packing, old totals included; the window's Totals writes
    // new ones afterwards.
    if (target + 1 < grid.RowCount())
        grid.ClearRange(0, target + 1, grid.ColCount() - 1, grid.RowCount() - 1);
    WriteRunningBalance(grid, target, amountCode, failed);
    count = qMax(SearchLastUsedRow(grid), 1);
    CloseWaitWindow();
    return !failed;
}

// Sorts only rows 1 to the last posting row, so the totals rows below stay in place. Columns from
// SearchUnit onward compare as numbers, earlier ones as text.
void SortSearchRows(GridData& grid, int col, bool ascending)
{
    const int last = SearchLastUsedRow(grid);
    if (last < 1)
        return;
    const bool numeric = col >= SearchUnit;
    grid.SortRows(1, last, [col, numeric, ascending](const QStringList& a, const QStringList& b) {
        return SortsBefore(numeric, ascending, a.value(col), b.value(col));
    });
}

// Days counted from a fixed base date: the base itself is 0, the day after it 1, the day before it
// -1.
int DateToSerial(const QDate& date)
{
    return int(QDate(1899, 12, 30).daysTo(date));
}

QDate SerialToDate(int serial)
{
    return QDate(1899, 12, 30).addDays(serial);
}

// Line layout: one digit per flag, the two dates as day serials, the trimmed texts, emptyLines
// blank lines, then SettingsEnd. ParseConfigurationLines must read the same order.
QStringList ConfigurationLines(std::initializer_list<bool> flags, const QDate& from, const QDate& to,
                               std::initializer_list<QString> texts, int emptyLines)
{
    QStringList lines;
    for (bool flag : flags)
        lines << BoolDigit(flag);
    lines << QString::number(DateToSerial(from)) << QString::number(DateToSerial(to));
    for (const QString& text : texts)
        lines << TrimPrintable(text);
    for (int i = 0; i < emptyLines; ++i)
        lines << QString();
    lines << SettingsEnd;
    return lines;
}

bool ParseConfigurationLines(const QStringList& lines, std::initializer_list<bool*> flags, QDate& from, QDate& to,
                             std::initializer_list<QString*> texts, int& badLine)
{
    int index = 0;
    const auto next = [&lines, &index] { return lines.value(index++); };
    for (bool* flag : flags)
        *flag = next() != QLatin1String("0");
    for (QDate* date : {&from, &to}) {
        bool ok = false;
        const int serial = TrimBlanks(next()).toInt(&ok);
        if (!ok) {
            badLine = index;
            return false;
        }
        *date = SerialToDate(serial);
    }
    for (QString* text : texts)
        *text = next();
    return true;
}

// Six flags, two dates, six texts, 60 blank lines and the end marker make 75 lines; the order must
// match ParseSearchSettingsLines.
QStringList SearchSettingsLines(const SearchSettings& s)
{
    return ConfigurationLines({s.SumRow, s.UseCode, s.UseDescription, s.UseNote, s.PrintTotals, s.Different}, s.From,
                              s.To, {s.DeleteCode, s.Sum, s.Code, s.Description, s.Note, s.Site}, 60);
}

bool ParseSearchSettingsLines(const QStringList& lines, SearchSettings& s, int& badLine)
{
    return ParseConfigurationLines(lines, {&s.SumRow, &s.UseCode, &s.UseDescription, &s.UseNote, &s.PrintTotals, &s.Different},
                                   s.From, s.To, {&s.DeleteCode, &s.Sum, &s.Code, &s.Description, &s.Note, &s.Site},
                                   badLine);
}

// ---- Window ----

TFormpRicerc::TFormpRicerc(const SiteDocument& site, const SiteNumberCodes& codes, QWidget* parent)
    : QDialog(parent), codes_(codes)
{
    // The window searches its own SiteDocument, filled from `site` by CopyFrom; SetSite and the
    // loaders below work on that member.
    site_.CopyFrom(site);
    setObjectName(QStringLiteral("TFormpRicerc"));
    setWindowTitle(QStringLiteral("Ricerca"));
    auto* layout = new QVBoxLayout(this);
    auto* criteria = new QGroupBox(QStringLiteral(" Ricercare per ..."), this);
    auto* form = new QGridLayout(criteria);
    EditCantiere = new QLineEdit(criteria);
    EditCantiere->setObjectName(QStringLiteral("EditCantiere"));
    BtnSfoglia = MakeNamedButton(criteria, "BtnSfoglia", QStringLiteral("Sfoglia..."));
    DateDal = MakeDateEdit(criteria, "DateDal");
    DateAl = MakeDateEdit(criteria, "DateAl");
    const auto check = [criteria](const char* name, const QString& caption) {
        auto* box = new QCheckBox(caption, criteria);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    const auto edit = [criteria](const char* name) {
        auto* box = new QLineEdit(criteria);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    CheckCodice = check("CheckCodice", QStringLiteral("Codice"));
    EditCodice = edit("EditCodice");
    EditCodice->setToolTip(QStringLiteral("* per indicare qualsiasi carattere"));
    BtnCodici = MakeNamedButton(criteria, "BtnCodici", QStringLiteral("Codici"), QStringLiteral("Visualizza i Codici Movimento"));
    CheckDescrizione = check("CheckDescrizione", QStringLiteral("Descrizione codice"));
    EditDescrizione = edit("EditDescrizione");
    CheckNota = check("CheckNota", QStringLiteral("Annotazione"));
    EditNota = edit("EditNota");
    CheckDiversi = check("CheckDiversi", QStringLiteral("Diversi"));
    form->addWidget(new QLabel(QStringLiteral("Cantiere"), criteria), 0, 0);
    form->addWidget(EditCantiere, 0, 1, 1, 3);
    form->addWidget(BtnSfoglia, 0, 4);
    form->addWidget(new QLabel(QStringLiteral("dal"), criteria), 1, 0);
    form->addWidget(DateDal, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("al"), criteria), 1, 2);
    form->addWidget(DateAl, 1, 3);
    form->addWidget(CheckCodice, 2, 0);
    form->addWidget(EditCodice, 2, 1);
    form->addWidget(BtnCodici, 2, 2);
    form->addWidget(CheckDescrizione, 3, 0);
    form->addWidget(EditDescrizione, 3, 1, 1, 3);
    form->addWidget(CheckNota, 4, 0);
    form->addWidget(EditNota, 4, 1, 1, 3);
    form->addWidget(CheckDiversi, 5, 0);
    layout->addWidget(criteria);

    StringGrid1 = new StringGrid(&grid_, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->SetFixedCols(0);
    StringGrid1->SetFixedRows(1);
    StringGrid1->SetEditable(false);
    StringGrid1->SetFixedColour(GridFixedCellColour());
    layout->addWidget(StringGrid1, 1);
    LabelTrovate = new QLabel(this);
    LabelTrovate->setObjectName(QStringLiteral("LabelTrovate"));
    layout->addWidget(LabelTrovate);

    auto* tools = new QHBoxLayout;
    GroupSomma = new QGroupBox(QStringLiteral(" Somma riga "), this);
    auto* sum = new QHBoxLayout(GroupSomma);
    CheckSomma = new QCheckBox(GroupSomma);
    CheckSomma->setObjectName(QStringLiteral("CheckSomma"));
    CheckSomma->setToolTip(QStringLiteral("Per sommare gli importi della riga attiva"));
    EditSomma = new QLineEdit(GroupSomma);
    EditSomma->setObjectName(QStringLiteral("EditSomma"));
    BtnPulisci = MakeNamedButton(GroupSomma, "BtnPulisci", QStringLiteral("C"), QStringLiteral("Ripulisce casella somma"));
    sum->addWidget(CheckSomma);
    sum->addWidget(EditSomma);
    sum->addWidget(BtnPulisci);
    GroupElimina = new QGroupBox(QStringLiteral(" Elimina cod. "), this);
    auto* drop = new QHBoxLayout(GroupElimina);
    EditElimina = new QLineEdit(GroupElimina);
    EditElimina->setObjectName(QStringLiteral("EditElimina"));
    BtnElimina = MakeNamedButton(GroupElimina, "BtnElimina", QStringLiteral("X"),
                                 QStringLiteral("Elimina tutte le righe che hanno il codice inserito"));
    drop->addWidget(EditElimina);
    drop->addWidget(BtnElimina);
    GroupRaggruppa = new QGroupBox(QStringLiteral(" Raggruppa per "), this);
    auto* group = new QHBoxLayout(GroupRaggruppa);
    BtnGiorno = MakeNamedButton(GroupRaggruppa, "BtnGiorno", QStringLiteral("giorno"));
    BtnMese = MakeNamedButton(GroupRaggruppa, "BtnMese", QStringLiteral("mese"));
    BtnAnno = MakeNamedButton(GroupRaggruppa, "BtnAnno", QStringLiteral("anno"));
    group->addWidget(BtnGiorno);
    group->addWidget(BtnMese);
    group->addWidget(BtnAnno);
    tools->addWidget(GroupSomma);
    tools->addWidget(GroupElimina);
    tools->addWidget(GroupRaggruppa);
    layout->addLayout(tools);

    auto* panel = new QWidget(this);
    MarkButtonPanel(panel);
    auto* buttons = new QHBoxLayout(panel);
    CheckStampaTotali = new QCheckBox(QStringLiteral("Stampa totali"), panel);
    CheckStampaTotali->setObjectName(QStringLiteral("CheckStampaTotali"));
    CheckStampaTotali->setChecked(true);
    BtnOrdina = MakeNamedButton(panel, "BtnOrdina", QStringLiteral("Ordina colonna"));
    BtnCancRiga = MakeNamedButton(panel, "BtnCancRiga", QStringLiteral("Cancella riga"), QStringLiteral("Cancella la riga attiva"));
    BtnRicerca = MakeNamedButton(panel, "BtnRicerca", QStringLiteral("Ricerca"),
                                 QStringLiteral("Ricerca i movimenti che soddisfano le condizioni inserite"));
    BtnStampa = MakeNamedButton(panel, "BtnStampa", QStringLiteral("Stampa"));
    BtnMemorizza = MakeNamedButton(panel, "BtnMemorizza", QStringLiteral("M"),
                                   QStringLiteral("Memorizza la configurazione dei parametri utilizzati nella finestra"));
    BtnCarica = MakeNamedButton(panel, "BtnCarica", QStringLiteral("C"),
                                QStringLiteral("Carica una configurazione precedentemente memorizzata"));
    BtnHelp = MakeNamedButton(panel, "BtnHelp", QStringLiteral("Help"));
    BtnChiudi = MakeNamedButton(panel, "BtnChiudi", QStringLiteral("Chiudi"));
    buttons->addWidget(CheckStampaTotali);
    for (QPushButton* b : {BtnOrdina, BtnCancRiga, BtnRicerca, BtnStampa, BtnMemorizza, BtnCarica, BtnHelp, BtnChiudi})
        buttons->addWidget(b);
    layout->addWidget(panel);

    const std::pair<QCheckBox*, QLineEdit*> pairs[] = {{CheckCodice, EditCodice}, {CheckDescrizione, EditDescrizione},
                                                        {CheckNota, EditNota}};
    for (const auto& [box, text] : pairs)
        connect(text, &QLineEdit::textChanged, box, [box = box](const QString& t) { box->setChecked(IsNotBlank(t)); });
    KeepUpperCase(EditCodice);
    for (QLineEdit* box : {EditCodice, EditElimina})
        connect(box, &QLineEdit::editingFinished, this, [box] { box->setText(NormalizeCostCode(box->text(), false)); });
    // Leaving the site box sets the site with reload, so the picker then lists that site's codes.
    connect(EditCantiere, &QLineEdit::editingFinished, this, [this] { SetSite(site_, EditCantiere->text(), true); });
    connect(BtnSfoglia, &QPushButton::clicked, this, [this] { BrowseSiteInto(EditCantiere, site_); });
    connect(BtnCodici, &QPushButton::clicked, this, [this] { PickCode(EditCodice, true); });
    // The filter turns a double-click in either code box into the code picker.
    EditCodice->installEventFilter(this);
    EditElimina->installEventFilter(this);
    connect(StringGrid1, &StringGrid::cellPressed, this, [this](int col, int row, Qt::MouseButton button) {
        GridPressed(col, row, button);
    });
    connect(BtnPulisci, &QPushButton::clicked, EditSomma, &QLineEdit::clear);
    connect(BtnCancRiga, &QPushButton::clicked, this, [this] { DeleteRow(); });
    connect(BtnElimina, &QPushButton::clicked, this, [this] { DeleteCode(); });
    connect(BtnGiorno, &QPushButton::clicked, this, [this] { Group(0); });
    connect(BtnMese, &QPushButton::clicked, this, [this] { Group(1); });
    connect(BtnAnno, &QPushButton::clicked, this, [this] { Group(2); });
    connect(BtnOrdina, &QPushButton::clicked, this, [this] { Sort(); });
    connect(BtnRicerca, &QPushButton::clicked, this, [this] { Search(); });
    connect(BtnStampa, &QPushButton::clicked, this, [this] { Print(); });
    connect(BtnMemorizza, &QPushButton::clicked, this, [this] { StoreConfiguration(); });
    connect(BtnCarica, &QPushButton::clicked, this, [this] { LoadConfiguration(); });
    connect(BtnHelp, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("costi/ricerca_registrazioni.html")); });
    connect(BtnChiudi, &QPushButton::clicked, this, &QDialog::reject);
    // Uscite is drawn red, Entrate green, and Saldo coloured from its own text. The date column
    // gets the darker background (24) and the two amount columns a lighter one (12).
    StringGrid1->SetDrawHook([this](CellDraw& cell) {
        if (cell.fixed || cell.focused)
            return;
        if (cell.col == SearchExpense)
            cell.textColour = QColor(255, 0, 0);
        else if (cell.col == SearchIncome)
            cell.textColour = QColor(0, 128, 0);
        else if (cell.col == SearchBalance)
            cell.textColour = ColourToQColor(BalanceColour(grid_.Cells(SearchBalance, cell.row)));
        else
            cell.textColour = QColor(0, 0, 0);
        const int darken = cell.col == SearchDate ? 24 : (cell.col == SearchExpense || cell.col == SearchIncome) ? 12 : 0;
        cell.background = PostingRowBackground(cell.row, StringGrid1->Row(), darken);
        const bool right = cell.col >= SearchUnit && cell.col <= SearchExpense;
        cell.alignment = right ? Qt::AlignRight : Qt::AlignLeft;
        cell.rightMargin = 3;
        cell.leftMargin = 2;
        cell.leftShift = GridCellTextShift;
    });
    KeepColumnShares(StringGrid1, {0.09, 0.05, 0, 0.04, 0.06, 0.07, 0.08, 0.08, 0.08, 0.06});
    SetSearchTitles(grid_);
    // The sum, delete and grouping tools stay hidden until a search returns more than one row.
    GroupSomma->setVisible(false);
    GroupElimina->setVisible(false);
    GroupRaggruppa->setVisible(false);
    InstallInterfaceColours(this);
    resize(1000, 640);
}

TFormpRicerc::~TFormpRicerc()
{
    delete StringGrid1;
}

void TFormpRicerc::ShowGroups()
{
    // Grouping is not shown here: Search shows it and Group hides it after one grouping, until the
    // next search.
    const bool many = Count > 1;
    GroupSomma->setVisible(many);
    GroupElimina->setVisible(many);
}

void TFormpRicerc::Search()
{
    const QDate from = DateDal->date();
    const QDate to = DateAl->date();
    // If CheckPostingRange rejects the range, the grid and the title stay as they were.
    if (!CheckPostingRange(from, to))
        return;
    SetSite(site_, EditCantiere->text(), false);
    setWindowTitle(QStringLiteral("Ricerca dal ") + FormatDate(from.day(), from.month(), from.year()) +
                   QStringLiteral(" al ") + FormatDate(to.day(), to.month(), to.year()) +
                   QStringLiteral(" sul cantiere ") + EditCantiere->text());
    PostingFilter filter;
    // Only ticked criteria enter the filter. Description and Note are upper-cased to match the
    // posting side in PassesPostingFilter.
    if (CheckCodice->isChecked())
        filter.CodePattern = CostCodePattern(EditCodice->text());
    if (CheckDescrizione->isChecked())
        filter.Description = UpperCaseAscii(TrimBlanks(EditDescrizione->text()));
    if (CheckNota->isChecked())
        filter.Note = UpperCaseAscii(TrimBlanks(EditNota->text()));
    filter.Different = CheckDiversi->isChecked();
    {
        WaitCursor wait;
        // The code list is loaded for the description criterion and dropped again once the grid is
        // filled.
        LoadCostCodes(site_, SiteCostCodesFileName(site_), true);
        Count = FillSearchGrid(grid_, FindPostings(site_, from, to, filter), codes_);
        Totals();
        site_.CostCodeList.clear();
    }
    ShowGroups();
    GroupRaggruppa->setVisible(Count > 1);
}

void TFormpRicerc::Totals()
{
    // Runs after every change to the rows: rewrites the totals rows from the current cells and the
    // found-count label, and reports a cell that does not parse.
    const bool ok = WriteSearchTotals(grid_, Count, codes_.Amount);
    LabelTrovate->setText(QStringLiteral("Trovate ") + QString::number(Count) + QStringLiteral(" reg."));
    if (!ok)
        ReportError(QStringLiteral("Importo errato"));
}

void TFormpRicerc::DeleteRow()
{
    DeleteSearchRow(grid_, StringGrid1->Row(), Count);
    Totals();
}

void TFormpRicerc::DeleteCode()
{
    const QString code = EditElimina->text();
    // Walks upward from the last posting row, so the shift done by each deletion never skips a row
    // still to be checked.
    for (int row = SearchLastUsedRow(grid_); row >= 1; --row)
        if (grid_.Cells(SearchCode, row) == code)
            DeleteSearchRow(grid_, row, Count);
    Totals();
}

void TFormpRicerc::Group(int mode)
{
    // The error is shown only after the totals are rewritten. Raggruppa then hides until the next
    // search, and Somma and Elimina follow the new Count.
    const bool ok = GroupSearchRows(grid_, Count, mode, codes_.Amount);
    Totals();
    ShowNumericDataError(!ok, QString());
    GroupRaggruppa->setVisible(false);
    ShowGroups();
}

void TFormpRicerc::Sort()
{
    // A press on the date column or before it sorts by SearchExpense. The same column twice flips
    // the direction; a new column keeps the last one.
    int col = StringGrid1->Col();
    if (col <= SearchDate)
        col = SearchExpense;
    if (col == sortCol_)
        ascending_ = !ascending_;
    sortCol_ = col;
    // The column and direction are stored before IsLongSortDeclined is asked, so a declined sort
    // still flips them for the next press.
    if (IsLongSortDeclined(grid_.RowCount()))
        return;
    ShowWaitWindow(QStringLiteral("Ordino Tabella"), false);
    SortSearchRows(grid_, col, ascending_);
    CloseWaitWindow();
}

void TFormpRicerc::Print()
{
    CopyGridToTextPreview(grid_);
    const int last = SearchLastUsedRow(grid_);
    const bool totals = CheckStampaTotali->isChecked();
    // With totals, two more rows cover Totale and Saldo, capped at the grid's last row.
    const int lastRow = totals ? qMin(last + 2, grid_.RowCount() - 1) : last;
    GridTextColumns textColumns;
    for (int col : {SearchDate, SearchCode, SearchNote, SearchUnit})
        textColumns.set(col);
    PrintGridReport(grid_, SearchReportId, SearchDate, SearchBalance, 0, lastRow, totals ? last : 0, textColumns,
                    GridReportColumnMasks[MaskPostingSearch], CurrentDatePrefix() + windowTitle(), QString(), QString());
}

void TFormpRicerc::PickCode(QLineEdit* box, bool withDescription)
{
    // The site is set again from the box before picking, so the picker lists the codes of the site
    // typed.
    SetSite(site_, EditCantiere->text(), true);
    QString code;
    PickCostCode(site_, codes_, code);
    // A picker left without a choice leaves the box as the user had it.
    if (code.isEmpty())
        return;
    box->setText(code);
    if (withDescription)
        EditDescrizione->setText(PickedCostCodeDescription);
}

bool TFormpRicerc::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && (watched == EditCodice || watched == EditElimina)) {
        PickCode(static_cast<QLineEdit*>(watched), watched == EditCodice);
        // Consumed, so the box gets no double-click of its own.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// A left click on a code or note cell copies it into its criterion box. With Somma ticked, any
// press adds the row's Entrate minus Uscite to the sum box: 10 there and a row with 5 in Entrate
// give 15. Otherwise the row's code goes into the delete box. The sort button's caption then names
// the pressed column.
void TFormpRicerc::GridPressed(int col, int row, Qt::MouseButton button)
{
    if (button == Qt::LeftButton) {
        if (col == SearchCode)
            EditCodice->setText(grid_.Cells(col, row));
        else if (col == SearchNote)
            EditNota->setText(grid_.Cells(col, row));
    }
    if (CheckSomma->isChecked()) {
        const double sum = ParseRealOrWarn(EditSomma->text(), codes_.Amount) +
                           ParseRealOrWarn(grid_.Cells(SearchIncome, row), codes_.Amount) -
                           ParseRealOrWarn(grid_.Cells(SearchExpense, row), codes_.Amount);
        EditSomma->setText(FormatNumber(codes_.Amount, true, sum));
    } else {
        EditElimina->setText(grid_.Cells(SearchCode, row));
    }
    const QString title = grid_.Cells(col, 0);
    BtnOrdina->setText(SortMenuCaption(title, 5));
    BtnOrdina->setToolTip(SortByColumnCaption(title));
    StringGrid1->viewport()->update();
}

// Collects exactly the fields SearchSettingsLines writes, in the struct ParseSearchSettingsLines
// fills.
SearchSettings TFormpRicerc::Settings() const
{
    SearchSettings s;
    s.SumRow = CheckSomma->isChecked();
    s.UseCode = CheckCodice->isChecked();
    s.UseDescription = CheckDescrizione->isChecked();
    s.UseNote = CheckNota->isChecked();
    s.PrintTotals = CheckStampaTotali->isChecked();
    s.Different = CheckDiversi->isChecked();
    s.From = DateDal->date();
    s.To = DateAl->date();
    s.DeleteCode = EditElimina->text();
    s.Sum = EditSomma->text();
    s.Code = EditCodice->text();
    s.Description = EditDescrizione->text();
    s.Note = EditNota->text();
    s.Site = EditCantiere->text();
    return s;
}

void TFormpRicerc::ApplySettings(const SearchSettings& s)
{
    // Texts go first: their textChanged ticks boxes, and the flags set afterwards put back the
    // stored states.
    EditElimina->setText(s.DeleteCode);
    EditSomma->setText(s.Sum);
    EditCodice->setText(s.Code);
    EditDescrizione->setText(s.Description);
    EditNota->setText(s.Note);
    EditCantiere->setText(s.Site);
    CheckSomma->setChecked(s.SumRow);
    CheckCodice->setChecked(s.UseCode);
    CheckDescrizione->setChecked(s.UseDescription);
    CheckNota->setChecked(s.UseNote);
    CheckStampaTotali->setChecked(s.PrintTotals);
    CheckDiversi->setChecked(s.Different);
    DateDal->setDate(s.From);
    DateAl->setDate(s.To);
}

void TFormpRicerc::StoreConfiguration()
{
    StoreWindowConfiguration(QStringLiteral("~01"), SearchSettingsLines(Settings()));
}

void TFormpRicerc::LoadConfiguration()
{
    QString path;
    QStringList lines;
    if (!LoadWindowConfiguration(QStringLiteral("~01"), lines, path))
        return;
    // Starting from the current settings means fields the parse does not reach keep the window's
    // values. The settings are applied even when the parse fails, and the error names the file.
    SearchSettings s = Settings();
    int badLine = 0;
    const bool ok = ParseSearchSettingsLines(lines, s, badLine);
    ApplySettings(s);
    ShowNumericDataError(!ok, FileNameOfPath(path));
}

void ShowPostingSearch(const SiteDocument& site, const SiteNumberCodes& codes)
{
    // PresetRange is given the first day of SheetYear and today as its defaults for the remembered
    // search range.
    RememberedRange& dates = PresetRange(SiteCosts.SearchDates, QDate(SheetYear, 1, 1), ProgramToday());
    {
        TFormpRicerc form(site, codes);
        form.EditCantiere->setText(site.Path);
        form.DateDal->setDate(dates.From);
        form.DateAl->setDate(dates.To);
        const FormGeometry loaded = PlaceWindow(&form, form.objectName());
        DialogHook::ExecModal(&form);
        SaveWindowPosition(&form, form.objectName(), loaded);
        // The dates in the window when it closes become the remembered range for the next opening.
        dates.From = form.DateDal->date();
        dates.To = form.DateAl->date();
    }
}
