/*
 * Lists every progress statement of the works data in a five-column grid (number, statement date,
 * certificate date, statement total, certificate total) and lets the user pick one to print,
 * together with the definitive and final flags and, for the book, its number. ChooseSal builds
 * TForm31, rereads the works data file into the book's works state, and then calls FillRows.
 * FillRows fills the grid, picks a starting row and runs SelectSal and Warn. SelectSal keeps
 * selected_ within 1..SalCount and refreshes the period labels, the book number and the printed
 * flags from the same record. Confirm copies the checkboxes into the globals DefinitivePrint and
 * FinalSal and may write the book number back before accepting.
 */
#include "reports/salchooser.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "documents/documentstate.h"
#include "documents/worksdata.h"
#include "documents/worksdatawindow.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "reports/gridreport.h"
#include "reports/reportsettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Identifier passed to PrintGridReport together with the kept column mask.
constexpr int SalTableReportId = 7;
// "Stampa Tabella" keeps its printed columns for the run.
const QString SalTableColumnsAtStart = QStringLiteral("SSSSS");
// A function-local static, so every TForm31 in the run passes the same mask string to
// PrintGridReport. ResetSalChooserState puts SalTableColumnsAtStart back.
QString& SalTableMask()
{
    static QString mask = SalTableColumnsAtStart;
    return mask;
}

QString SalDate(const TRecSAL& r)
{
    return FormatDate(r.SGG, r.SMM, r.SAA);
}

// Header cells, selected cells and the number column keep the grid's own drawing. Odd rows are
// white and even rows use the interface highlight colour. Columns from 2 onward are darkened by
// 24, and the two totals are right-aligned in dark red and red. Example: row 2, column 3 gets the
// highlight colour darkened, RGB(128,0,0) text, right alignment.
void DrawSalCell(CellDraw& cell)
{
    if (cell.fixed || cell.selected || cell.col == 0)
        return;
    cell.textColour = cell.col == 3 ? QColor(128, 0, 0) : cell.col == 4 ? QColor(255, 0, 0) : QColor(Qt::black);
    qint32 background = cell.row % 2 == 1 ? RgbColour(255, 255, 255) : InterfaceColours.HighlightRowColour1;
    if (cell.col >= 2)
        background = AdjustColourBrightness(background, -24);
    cell.background = ColourToQColor(background);
    const bool total = cell.col >= 3;
    cell.alignment = total ? Qt::AlignRight : Qt::AlignLeft;
    cell.rightMargin = 3;
    cell.leftMargin = 2;
    cell.leftShift = GridCellTextShift;
}

} // namespace

PrintedFlagsBox::PrintedFlagsBox(const std::array<QString, 4>& captions, QWidget* parent)
    : QGroupBox(QStringLiteral(" Stampe definitive effettuate: "), parent)
{
    setObjectName(QStringLiteral("GroupStampate"));
    auto* row = new QHBoxLayout(this);
    // names[i], boxes[i] and captions[i] must stay in the same order, because each new box is
    // stored through boxes[i] into its public member.
    const char* names[] = {"CheckLmis", "CheckDsal", "CheckCpag", "CheckRcon"};
    QCheckBox** boxes[] = {&CheckLmis, &CheckDsal, &CheckCpag, &CheckRcon};
    for (int i = 0; i < 4; ++i) {
        auto* box = new QCheckBox(captions[size_t(i)], this);
        box->setObjectName(QLatin1String(names[i]));
        row->addWidget(box);
        // A click toggles the box, and Apply then restores the value from shown_ at once.
        connect(box, &QCheckBox::clicked, this, [this] { Apply(); });
        *boxes[i] = box;
    }
}

void PrintedFlagsBox::Show(const TRecSAL& sal)
{
    // The order here is the order Apply reads: book, SAL, certificate, register.
    shown_ = {sal.StampatoLmis, sal.StampatoDsal, sal.StampatoCpag, sal.StampatoRcon};
    Apply();
}

void PrintedFlagsBox::Apply()
{
    CheckLmis->setChecked(shown_[0]);
    CheckDsal->setChecked(shown_[1]);
    CheckCpag->setChecked(shown_[2]);
    CheckRcon->setChecked(shown_[3]);
}

QString SalDateEntryNotice()
{
    return QStringLiteral("Le date dei SAL si inseriscono nei Dati del lavoro, scheda \"SAL e Certif.\"");
}

// A date that is blank after trimming gives the "to be defined" line and an empty second line.
// Statement 1, or allItems, takes everything up to the date; any other n gets a window after
// previousDate. Example: n = 3, date D3, previous D2 gives "successiva al D2 e precedente o uguale
// al D3".
void SalPeriodTexts(int n, const QString& date, const QString& previousDate, bool allItems, QString& first,
                    QString& second)
{
    if (date.trimmed().isEmpty()) {
        first = QStringLiteral("* * *  Data del SAL da definire  * * *");
        second.clear();
        return;
    }
    first = QStringLiteral("Verranno considerate le voci del Libretto delle Misure la cui data è");
    if (n <= 1 || allItems)
        second = QStringLiteral("precedente o uguale al ") + date;
    else
        second = QStringLiteral("successiva al ") + previousDate + QStringLiteral(" e precedente o uguale al ") + date;
}

// The global ReportType chooses the title suffix and which options show. CheckBox1 shows for types
// 30–33, CheckBox2 only for 31, and the book number only for 30. The printed-flags box's checkbox
// pointers are copied into this dialog's own members.
TForm31::TForm31(LineDocument& book, QWidget* parent)
    : PositionedDialog(QStringLiteral("Form31"), parent), book_(book), works_(*book.works)
{
    setObjectName(QStringLiteral("TForm31"));
    QString what;
    switch (ReportType) {
    case 30:
        what = QStringLiteral("del Libretto");
        break;
    case 32:
        what = QStringLiteral("del Certificato");
        break;
    case 33:
        what = QStringLiteral("del Regostro");
        break;
    case 34:
        what = QStringLiteral("del Sommario");
        break;
    default:
        break;
    }
    setWindowTitle(QStringLiteral("Selezionare SAL per la stampa ") + what);
    auto* layout = new QVBoxLayout(this);
    StringGrid1 = new StringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->SetColCount(5);
    // Row 0 is the fixed header, so statement i sits on grid row i, the same index it has in
    // SalRecords.
    StringGrid1->SetRowCount(SalCount + 1);
    StringGrid1->SetFixedCols(0);
    StringGrid1->SetFixedRows(1);
    StringGrid1->SetEditable(false);
    StringGrid1->SetRowSelect(true);
    StringGrid1->SetDrawHook([](CellDraw& cell) { DrawSalCell(cell); });
    layout->addWidget(StringGrid1, 1);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(Label1);
    layout->addWidget(Label2);

    auto* options = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("Stampa definitiva"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("Stampa finale"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    LabelLibretto = new QLabel(QStringLiteral("Libretto N°"), this);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(0, 999999);
    options->addWidget(CheckBox1);
    options->addWidget(CheckBox2);
    options->addWidget(LabelLibretto);
    options->addWidget(SpinEdit1);
    options->addStretch();
    layout->addLayout(options);
    CheckBox1->setVisible(ReportType >= 30 && ReportType <= 33);
    CheckBox2->setVisible(ReportType == 31);
    LabelLibretto->setVisible(ReportType == 30);
    SpinEdit1->setVisible(ReportType == 30);

    auto* printed = new PrintedFlagsBox({QStringLiteral("Libretto delle mis."), QStringLiteral("S.A.L"),
                                         QStringLiteral("Certificato di pag."), QStringLiteral("Registro di cont.")},
                                        this);
    CheckLmis = printed->CheckLmis;
    CheckDsal = printed->CheckDsal;
    CheckCpag = printed->CheckCpag;
    CheckRcon = printed->CheckRcon;
    printed_ = printed;
    layout->addWidget(printed);

    auto* panel = new GradientPanel(this);
    auto* buttons = new QHBoxLayout(panel);
    QPushButton* data = MakeNamedButton(panel, "BitBtnDati", QStringLiteral("Dati ..."));
    QPushButton* table = MakeNamedButton(panel, "BitBtnStampa", QStringLiteral("Stampa Tabella"));
    QPushButton* help = MakeNamedButton(panel, "BitBtnHelp", QStringLiteral("Help"));
    OkButton = MakeNamedButton(panel, "BitBtnOk", QStringLiteral("OK"));
    CancelButton = MakeNamedButton(panel, "BitBtnAnnulla", QStringLiteral("Annulla"));
    buttons->addWidget(data);
    buttons->addWidget(table);
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    layout->addWidget(panel);

    connect(data, &QPushButton::clicked, this, [this] { WorksData(); });
    connect(table, &QPushButton::clicked, this, [this] { PrintTable(); });
    connect(help, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("contabilita\\scelta_sal_stampa.html")); });
    connect(OkButton, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { Warn(); });
    // Row 0 is the header and is ignored. Moving to the row already selected does nothing, so Warn
    // does not run twice for the same statement.
    connect(StringGrid1, &StringGrid::currentCellChanged, this, [this](int, int row, int, int) {
        if (row >= 1 && row != selected_) {
            SelectSal(row);
            Warn();
        }
    });
    // Double-clicking a statement row acts like OK.
    connect(StringGrid1, &StringGrid::cellDoublePressed, this, [this](int, int row) {
        if (row >= 1)
            Confirm();
    });
    // The table only shows the statements: typing a date here would go nowhere, so the user is
    // told where dates are entered.
    StringGrid1->SetKeyHook([](int key, Qt::KeyboardModifiers modifiers) {
        // Only keys that could form a date count: digits, letters, slash, minus and period, with
        // no modifier other than Shift or keypad.
        const bool typed = (modifiers & ~Qt::ShiftModifier & ~Qt::KeypadModifier) == 0 &&
                           ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z) ||
                            key == Qt::Key_Slash || key == Qt::Key_Minus || key == Qt::Key_Period);
        if (typed)
            ShowNotice(SalDateEntryNotice());
        return typed;
    });
    InstallInterfaceColours(this);
    resize(640, 520);
}

// Rounds both totals of each record with the book's amount format and stores them back in works_,
// so the records themselves change, not only the grid text.
void TForm31::FillRows()
{
    GridData& g = StringGrid1->Data();
    const QStringList heads = {"N.", "data SAL", "data Certificato", "totale SAL", "tot. Certificato"};
    for (int c = 0; c < 5; ++c)
        g.SetCells(c, 0, heads[c]);
    for (int i = 1; i <= SalCount; ++i) {
        TRecSAL& r = works_.SalRecords[size_t(i)];
        r.TotSAL2 = RoundByFormatCode(book_.amountCode, r.TotSAL2);
        r.TOTCPG = RoundByFormatCode(book_.amountCode, r.TOTCPG);
        g.SetCells(0, i, QString::number(i));
        g.SetCells(1, i, SalDate(r));
        g.SetCells(2, i, FormatDate(r.EGG, r.EMM, r.EAA));
        g.SetCells(3, i, FormatNumber(book_.amountCode, true, r.TotSAL2));
        g.SetCells(4, i, FormatNumber(book_.amountCode, true, r.TOTCPG));
    }
    // The starting row is the previous selection, or 1, capped at the last dated statement.
    // Example: selected_ 7 with statement 4 the last dated gives row 4.
    int row = std::max(1, selected_);
    if (row > LastDatedSalNumber(works_))
        row = LastDatedSalNumber(works_);
    // selected_ is cleared before SetRow and then set again by SelectSal.
    selected_ = 0;
    StringGrid1->SetRow(row);
    SelectSal(row);
    Warn();
}

// The labels come from grid column 1. For n = 3 they quote cells (1,2) and (1,3); statement 1 has
// only an upper bound.
void TForm31::SelectSal(int n)
{
    selected_ = std::clamp(n, 1, SalCount);
    const GridData& g = StringGrid1->Data();
    // The grid's own dates, without looking whether the earlier one is missing.
    if (selected_ == 1)
        Label2->setText(QStringLiteral("precedente o uguale al ") + g.Cells(1, 1));
    else
        Label2->setText(QStringLiteral("successiva al ") + g.Cells(1, selected_ - 1) +
                        QStringLiteral(" e precedente o uguale al ") + g.Cells(1, selected_));
    Label1->setText(QStringLiteral("Verranno considerate le voci del Libretto delle Misure la cui data è"));
    SpinEdit1->setValue(works_.SalRecords[size_t(selected_)].NumLibr);
    ShowPrinted();
}

void TForm31::ShowPrinted()
{
    // The clamp means a selected_ of 0 still shows statement 1's flags.
    printed_->Show(works_.SalRecords[size_t(std::clamp(selected_, 1, SalCount))]);
}

// Only the printed flag that matches ReportType is checked: 30 book, 31 SAL, 32 certificate, 33
// register. Other report types never warn, and nothing is shown unless "Stampa definitiva" is
// ticked.
void TForm31::Warn()
{
    if (!CheckBox1->isChecked() || selected_ < 1)
        return;
    const TRecSAL& r = works_.SalRecords[size_t(selected_)];
    const bool printed = (ReportType == 30 && r.StampatoLmis) || (ReportType == 31 && r.StampatoDsal) ||
                         (ReportType == 32 && r.StampatoCpag) || (ReportType == 33 && r.StampatoRcon);
    if (printed)
        ShowMessageDialog(QStringLiteral("Attenzione"), QStringLiteral("ATTENZIONE: stampa definitiva già effettuata"));
}

// The file is reread after the works data window closes and before FillRows, so dates entered
// there reach the grid.
void TForm31::WorksData()
{
    ShowWorksData(true);
    ReadWorksDataFile(book_.path, works_);
    FillRows();
}

// Columns 1 and 2 (the dates) are marked as text columns. The printed row range ends at the last
// row FindLastFilledRow finds over those two columns.
void TForm31::PrintTable()
{
    GridTextColumns textColumns;
    textColumns.set(1);
    textColumns.set(2);
    PrintGridReport(StringGrid1->Data(), SalTableReportId, 0, 4, 0, FindLastFilledRow(StringGrid1->Data(), 1, 2), 0,
                    textColumns, SalTableMask(), QStringLiteral("Elenco SAL"), QString(), QString());
}

// The book number is written back only for a definitive print with the spin box visible
// (ReportType 30) and a changed value. Other confirmations leave the file alone.
void TForm31::Confirm()
{
    confirmed_ = true;
    DefinitivePrint = CheckBox1->isChecked();
    FinalSal = CheckBox2->isChecked();
    TRecSAL& r = works_.SalRecords[size_t(std::clamp(selected_, 1, SalCount))];
    if (DefinitivePrint && SpinEdit1->isVisible() && SpinEdit1->value() != r.NumLibr) {
        r.NumLibr = SpinEdit1->value();
        WriteWorksDataFile(book_.path, works_);
    }
    accept();
}

// Runs only when the grid's client width has changed. Columns 0–3 get truncated shares of 8, 21,
// 21 and 25 percent, and column 4 gets the rest, at least 10. Example: width 600 gives 48, 126,
// 126 and 150 (450 used), leaving 150 for column 4.
void TForm31::FitColumns()
{
    const int width = StringGrid1->ClientWidth();
    if (width == fittedWidth_)
        return;
    fittedWidth_ = width;
    const double shares[] = {0.08, 0.21, 0.21, 0.25};
    int used = 0;
    for (int c = 0; c < 4; ++c) {
        const int w = int(width * shares[c]);
        StringGrid1->SetColWidths(c, w);
        used += w;
    }
    StringGrid1->SetColWidths(4, std::max(10, width - used));
}

void TForm31::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first, then the columns are refit to the grid's current width.
    PositionedDialog::resizeEvent(event);
    FitColumns();
}

// The form's works_ refers to *book.works, so the file read here is what FillRows shows. The
// return value is 0 unless Confirm ran.
int ChooseSal(LineDocument& book)
{
    TForm31 form(book);
    ReadWorksDataFile(book.path, *book.works);
    form.FillRows();
    DialogHook::ExecModal(&form);
    return form.Confirmed() ? form.SelectedSal() : 0;
}

// Restores the "Stampa Tabella" column mask kept for the run.
void ResetSalChooserState()
{
    SalTableMask() = SalTableColumnsAtStart;
}
