/*
 * A modal dialog that edits a copy of a bill's summary, shown_, in four header fields and two
 * grids. The header fields hold the works total, safety, percentage and net amount, with radio
 * buttons choosing rise or discount; the grids hold the sums at disposal and the technical
 * expenses. Fill puts shown_ into the widgets. Leaving a field or a cell goes through
 * HeaderFieldDone or TakeCell, which first check that every figure reads; with automatic
 * recalculation on, they then rework the net amount and the percentage rows from the figures as
 * shown, and ShowSummaryTotal adds up the total label. Only Confirm takes the widgets back into
 * shown_, writes the file and then copies the result into the bill, so "Chiudi" changes nothing.
 * filling_ keeps the reactions quiet while Fill sets widgets, and lastTold_ keeps one bad figure
 * from being reported twice in a row.
 */
#include "documents/billsummarywindow.h"

#include "core/calculator.h"
#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/gridtools.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/shownfigures.h"
#include "core/texthelpers.h"
#include "documents/billsummary.h"
#include "documents/documentstate.h"
#include "documents/worksdatawindow.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Column indices, shared by both grids.
constexpr int BillSummaryDescCol = 0;
constexpr int BillSummaryPercentCol = 1;
constexpr int BillSummaryAmountCol = 2;

// Tab counts as finishing a field, just as Enter does.
bool IsEnterOrTab(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab;
}

// Row 0 is the fixed title row, so grid row i is summary row i. Example: SumsAtDisposalCount + 1
// gives rows 0 to 15.
StringGrid* MakeGrid(QWidget* parent, const char* name, int rows, const char* title)
{
    auto* grid = new StringGrid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->SetColCount(3);
    grid->SetRowCount(rows);
    grid->SetFixedCols(0);
    grid->SetFixedRows(1);
    grid->SetEditable(true);
    grid->SetTabMovesBetweenCells(true);
    grid->SetCells(BillSummaryDescCol, 0, QString::fromUtf8(title));
    grid->SetCells(BillSummaryPercentCol, 0, QStringLiteral("%"));
    grid->SetCells(BillSummaryAmountCol, 0, QStringLiteral("Importo"));
    return grid;
}

// Fixed and focused cells keep the grid's own drawing. Descriptions are drawn dark blue,
// percentages black and amounts red.
void DrawSummaryCell(CellDraw& cell)
{
    if (cell.fixed || cell.focused)
        return;
    DrawAmountTableCell(cell, BillSummaryDescCol,
                        cell.col == BillSummaryDescCol      ? QColor(0, 0, 128)
                        : cell.col == BillSummaryPercentCol ? QColor(Qt::black)
                                                 : QColor(255, 0, 0));
}

} // namespace

// shown_ is a copy made here, so edits reach bill.summary only through Confirm. bill_ is a
// reference and must outlive the dialog.
TForm22::TForm22(LineDocument& bill, QWidget* parent) : QDialog(parent), bill_(bill), shown_(bill.summary)
{
    setObjectName(QStringLiteral("Form22"));
    setWindowTitle(QStringLiteral("Riepilogo"));
    auto* layout = new QVBoxLayout(this);

    auto* upper = new QWidget(this);
    upper->setObjectName(QStringLiteral("Panel1"));
    auto* head = new QGridLayout(upper);
    Label1 = new QLabel(QStringLiteral("Importo computo"), upper);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(upper);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label2 = new QLabel(QStringLiteral("% "), upper);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit2 = new QLineEdit(upper);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    RadioButton1 = new QRadioButton(QStringLiteral("Aumento"), upper);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Ribasso"), upper);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    Edit3 = new QLineEdit(upper);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Label4 = new QLabel(QStringLiteral("Sicurezza"), upper);
    Label4->setObjectName(QStringLiteral("Label4"));
    Edit4 = new QLineEdit(upper);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    head->addWidget(Label1, 0, 0);
    head->addWidget(Edit1, 0, 1);
    head->addWidget(Label4, 0, 2);
    head->addWidget(Edit4, 0, 3);
    head->addWidget(Label2, 1, 0);
    head->addWidget(Edit2, 1, 1);
    head->addWidget(RadioButton1, 1, 2);
    head->addWidget(RadioButton2, 1, 3);
    head->addWidget(Edit3, 1, 4);
    layout->addWidget(upper);

    // The two grids share the extra height in the ratio 3 to 2.
    StringGrid1 = MakeGrid(this, "StringGrid1", SumsAtDisposalCount + 1, "Somme a disposizione");
    StringGrid2 = MakeGrid(this, "StringGrid2", TechnicalExpenseCount + 1, "Spese Tecniche");
    layout->addWidget(StringGrid1, 3);
    layout->addWidget(StringGrid2, 2);

    auto* totals = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("Ricalcolo automatico"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Button1n = new QPushButton(QStringLiteral("Calcola"), this);
    Button1n->setObjectName(QStringLiteral("Button1n"));
    SpeedButton1n = new QPushButton(QStringLiteral("Calcolatrice"), this);
    SpeedButton1n->setObjectName(QStringLiteral("SpeedButton1n"));
    SpeedButton1n->setToolTip(QStringLiteral("Calcolatrice"));
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    totals->addWidget(CheckBox1);
    totals->addWidget(Button1n);
    totals->addWidget(SpeedButton1n);
    totals->addStretch();
    totals->addWidget(Label3);
    layout->addLayout(totals);

    auto* bottom = new GradientPanel(this);
    bottom->setObjectName(QStringLiteral("Panel2n"));
    auto* buttons = new QHBoxLayout(bottom);
    BitBtn3n = new QPushButton(QStringLiteral("Copia da ..."), bottom);
    BitBtn3n->setObjectName(QStringLiteral("BitBtn3n"));
    BitBtn5n = new QPushButton(QStringLiteral("Dati lavoro"), bottom);
    BitBtn5n->setObjectName(QStringLiteral("BitBtn5n"));
    BitBtn1n = new QPushButton(QStringLiteral("OK"), bottom);
    BitBtn1n->setObjectName(QStringLiteral("BitBtn1n"));
    BitBtn2n = new QPushButton(QStringLiteral("&Chiudi"), bottom);
    BitBtn2n->setObjectName(QStringLiteral("BitBtn2n"));
    BitBtn4n = new QPushButton(QStringLiteral("&Help"), bottom);
    BitBtn4n->setObjectName(QStringLiteral("BitBtn4n"));
    buttons->addWidget(BitBtn3n);
    buttons->addWidget(BitBtn5n);
    buttons->addStretch();
    buttons->addWidget(BitBtn1n);
    buttons->addWidget(BitBtn2n);
    buttons->addWidget(BitBtn4n);
    layout->addWidget(bottom);
    MarkButtonPanel(bottom);

    // Header fields are watched through eventFilter; the grids report through their key and
    // edit-end hooks.
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4})
        edit->installEventFilter(this);
    for (StringGrid* grid : {StringGrid1, StringGrid2}) {
        grid->SetKeyHook([this, grid](int key, Qt::KeyboardModifiers) { return GridKey(grid, key); });
        grid->SetEditEndHook([this, grid](int col, int row) { TakeCell(grid, col, row); });
        grid->SetDrawHook(DrawSummaryCell);
    }
    for (QRadioButton* radio : {RadioButton1, RadioButton2}) {
        // Only the button switched on reacts, so one change of choice recomputes once; filling_
        // stops Fill's setChecked from triggering a recalculation. The null argument skips the
        // check of a single field.
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !filling_)
                HeaderFieldDone(nullptr);
        });
    }
    // "Calcola" is offered only while automatic recalculation is off.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { Button1n->setVisible(!on); });
    connect(Button1n, &QPushButton::clicked, this, [this] {
        if (!AllFiguresReadForCommand())
            return;
        RecomputeSummaryForm();
        ShowSummaryTotal();
    });
    // The calculator's result is not put anywhere in the window.
    connect(SpeedButton1n, &QPushButton::clicked, this, [] {
        QString result;
        ShowCalculator(QString(), 0, result);
    });
    connect(BitBtn1n, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(BitBtn2n, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3n, &QPushButton::clicked, this, [this] { CopyFrom(); });
    connect(BitBtn4n, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("computo/riepilogo_somme.html")); });
    connect(BitBtn5n, &QPushButton::clicked, this, [] { ShowWorksData(false); });
    InstallInterfaceColours(this);
    resize(720, 600);
}

QString TForm22::AmountText(double x) const
{
    return FormatNumber(bill_.amountCode, true, x);
}

void TForm22::Fill(const QString& shownPath)
{
    filling_ = true;
    TBillSummary& s = shown_;
    // Example: a works total of 1234.567 held to two decimals becomes 1234.57 here, while the
    // summary keeps 1234.567.
    total_ = RoundByFormatCode(bill_.amountCode, s.WorksTotal);
    safety_ = RoundByFormatCode(bill_.amountCode, s.SafetyTotal);
    net_ = RoundByFormatCode(bill_.amountCode, s.NetAmount);
    // The figures are shown rounded; those left alone go back whole (TakeBillSummaryForm). The
    // working copies above are the figures as shown, the bases of what the window works out.
    ShowFigureAs(*Edit1, AmountText(s.WorksTotal), s.WorksTotal);
    ShowFigureAs(*Edit4, AmountText(s.SafetyTotal), s.SafetyTotal);
    ShowFigureAs(*Edit3, AmountText(s.NetAmount), s.NetAmount);
    // The safety field is shown only for bills that keep safety apart.
    Label4->setVisible(bill_.safetyApart);
    Edit4->setVisible(bill_.safetyApart);
    // Zero counts as a rise; Edit2 always shows the magnitude and the radio buttons hold the sign.
    if (s.ProjectPercent >= 0)
        RadioButton1->setChecked(true);
    else
        RadioButton2->setChecked(true);
    ShowFigureAs(*Edit2, FormatNumber(PercentCode, true, std::fabs(s.ProjectPercent)), std::fabs(s.ProjectPercent));
    // Generic over both row arrays. Element 0 is unused, so i starts at 1 to line up with grid
    // rows.
    const auto fillRows = [this](StringGrid* grid, auto& rows, FormatCode percentCode) {
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const RRiepSomme& row = rows[i];
            grid->SetCells(BillSummaryDescCol, int(i), row.Desc);
            ShowFigure(grid->Data(), BillSummaryPercentCol, int(i), row.Perc, percentCode, true);
            grid->Data().SetCellFigure(BillSummaryAmountCol, int(i), AmountText(row.Imp), row.Imp);
        }
    };
    fillRows(StringGrid1, s.SumsAtDisposal, PercentCode);
    // Technical percentages use format code 10 and the sums use PercentCode; TakeCell formats
    // typed percentages the same way for each grid.
    fillRows(StringGrid2, s.TechnicalExpenses, 10);
    CheckBox1->setChecked(s.AutoRecalculate);
    Button1n->setVisible(!s.AutoRecalculate);
    // The total comes from the stored summary, not from the grid text.
    Label3->setText(QStringLiteral("Totale  ") + FormatNumber(bill_.amountCode, false, BillSummaryGrandTotal(s)));
    // After CopyFrom the title names the bill copied from, not the current one.
    setWindowTitle(QStringLiteral("Riepilogo - ") + DisplayPath(shownPath.isEmpty() ? bill_.path : shownPath));
    filling_ = false;
}

// Leaves the amount cell as typed and returns false when the percentage is blank or zero. A
// percentage that does not read sets failed. Example: 5 on a base of 91000 writes 4550.
bool TForm22::RowAmount(StringGrid* grid, int row, double base, bool& failed)
{
    const QString percentText = grid->Cells(BillSummaryPercentCol, row);
    if (IsBlank(percentText))
        return false;
    const double percent = ParseReal(percentText, PercentCode, failed);
    if (!IsNonZero(percent))
        return false;
    grid->SetCells(BillSummaryAmountCol, row, AmountText(PercentageRowAmount(percent, base)));
    return true;
}

void TForm22::RecomputeTechnicalRows(bool firstRow, bool& failed)
{
    // The bases are the amounts as shown, the fees and the contribution once they are computed.
    TBillSummary shown;
    shown.WorksTotal = total_;
    for (int row = 1; row <= TechnicalExpenseCount; ++row) {
        // Without firstRow, row 1's amount is left as it stands but still read below as the base
        // of the other rows.
        if (row > 1 || firstRow)
            RowAmount(StringGrid2, row, TechnicalExpenseBase(shown, row), failed);
        // Rows 1 and 2 are read back after their own update, so rows 2 and 3 see the new amounts.
        // Example: total 100000, fees 8% give 8000, contribution 4% gives 320, and VAT 22% on 8320
        // gives 1830.4.
        if (row <= 2)
            shown.TechnicalExpenses[row].Imp =
                ParseReal(StringGrid2->Cells(BillSummaryAmountCol, row), bill_.amountCode, failed);
    }
}

void TForm22::RecomputeSummaryForm()
{
    // Open cell editors are closed first so that Cells returns what was typed.
    EndGridEdits();
    bool failed = false;
    total_ = ParseReal(Edit1->text(), bill_.amountCode, failed);
    Edit1->setText(AmountText(total_));
    // Without safety apart, safety is 0 and the whole total takes the percentage.
    safety_ = 0;
    if (bill_.safetyApart) {
        safety_ = ParseReal(Edit4->text(), bill_.amountCode, failed);
        Edit4->setText(AmountText(safety_));
    }
    double percent = std::fabs(ParseReal(Edit2->text(), PercentCode, failed));
    Edit2->setText(FormatNumber(PercentCode, true, percent));
    if (RadioButton2->isChecked())
        percent = -percent;
    net_ = NetWorksAmount(total_, safety_, percent);
    Edit3->setText(AmountText(net_));
    for (int row = 1; row <= SumsAtDisposalCount; ++row)
        RowAmount(StringGrid1, row, net_, failed);
    RecomputeTechnicalRows(true, failed);
    ShowNumericDataError(failed, QString());
}

// Sets net_ from Edit3, so a net amount typed by hand becomes the base of later sum rows. Blank
// amount cells are skipped.
void TForm22::ShowSummaryTotal()
{
    bool failed = false;
    double total = ParseReal(Edit3->text(), bill_.amountCode, failed);
    net_ = total;
    for (StringGrid* grid : {StringGrid1, StringGrid2}) {
        for (int row = 1; row < grid->RowCount(); ++row) {
            const QString amount = grid->Cells(BillSummaryAmountCol, row);
            if (IsNotBlank(amount))
                total += ParseReal(amount, bill_.amountCode, failed);
        }
    }
    ShowNumericDataError(failed, QStringLiteral("calcolo del totale"));
    Label3->setText(QStringLiteral("Totale  ") + FormatNumber(bill_.amountCode, false, total));
}

void TForm22::HeaderFieldDone(QLineEdit* edit)
{
    EndGridEdits();
    // A null edit means a radio button changed, so no single field needs reading.
    if (edit) {
        double x = 0;
        if (!ParseNumber(edit->text(), x, edit == Edit2 ? PercentCode : bill_.amountCode)) {
            TellUnreadFigure({edit, nullptr, 0, 0, edit->text()});
            return;
        }
        // A formula shows its figure.
        edit->setText(edit == Edit2 ? FormatNumber(PercentCode, true, std::fabs(x)) : AmountText(x));
    }
    // Nothing is worked out from a figure that does not read; it was told when it was left.
    UnreadFigure unread;
    if (FindUnreadFigure(unread))
        return;
    // The percentage recomputes only with automatic recalculation; the amounts always show the total.
    if (CheckBox1->isChecked()) {
        RecomputeSummaryForm();
        ShowSummaryTotal();
    } else if (edit != Edit2) {
        ShowSummaryTotal();
    }
}

// Enter, Tab and losing focus each finish a field. Focus loss counts only while the dialog is
// visible, so closing it reworks nothing. The event is never consumed.
bool TForm22::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && !filling_) {
        if (event->type() == QEvent::KeyPress && IsEnterOrTab(static_cast<QKeyEvent*>(event)->key()))
            HeaderFieldDone(edit);
        else if (event->type() == QEvent::FocusOut && isVisible())
            HeaderFieldDone(edit);
    }
    return QDialog::eventFilter(watched, event);
}

bool TForm22::GridKey(StringGrid* grid, int key)
{
    // A typed cell is taken by the edit-end hook as the key closes its editor; one not typed, here.
    if (IsEnterOrTab(key) && !grid->EditorMode())
        TakeCell(grid, grid->Col(), grid->Row());
    // False lets the grid move the cursor as usual.
    return false;
}

void TForm22::TakeCell(StringGrid* grid, int col, int row)
{
    // Row 0 is the title row.
    if (row < 1)
        return;
    grid->ApplyPlusRule(col, row);
    // Descriptions need no reading or recalculation.
    if (col != BillSummaryPercentCol && col != BillSummaryAmountCol)
        return;
    const QString text = grid->Cells(col, row);
    double x = 0;
    if (!ParseNumber(text, x, col == BillSummaryPercentCol ? PercentCode : bill_.amountCode)) {
        // Kept as typed, to be mended; never read as 0.
        TellUnreadFigure({nullptr, grid, col, row, text});
        return;
    }
    // A formula shows its figure, at the rounding the window shows it with.
    if (col == BillSummaryPercentCol)
        grid->SetCells(col, row, FormatNumber(grid == StringGrid1 ? PercentCode : 10, true, x));
    else
        grid->SetCells(col, row, AmountText(x));
    UnreadFigure unread;
    if (!CheckBox1->isChecked() || FindUnreadFigure(unread))
        return;
    bool failed = false;
    // A sum row depends only on net_, so only its own amount is redone; the technical rows chain,
    // so all of them are redone, with row 1's own amount only when the cell is in row 1.
    if (grid == StringGrid1)
        RowAmount(StringGrid1, row, net_, failed);
    else
        RecomputeTechnicalRows(row == 1, failed);
    ShowSummaryTotal();
}

// Fields are named by object name and cells as grid:col:row, for example "StringGrid2:1:3".
QString TForm22::UnreadFigure::Place() const
{
    return edit ? edit->objectName() : grid->objectName() + QStringLiteral(":%1:%2").arg(col).arg(row);
}

// Fields are checked in the order Edit1, Edit4, Edit2, Edit3, then each grid row by row,
// percentage before amount; the first that fails is returned.
bool TForm22::FindUnreadFigure(UnreadFigure& figure) const
{
    double x = 0;
    const std::pair<QLineEdit*, int> edits[] = {
        {Edit1, bill_.amountCode}, {Edit4, bill_.amountCode}, {Edit2, PercentCode}, {Edit3, bill_.amountCode}};
    for (const auto& [edit, code] : edits) {
        if (edit == Edit4 && !bill_.safetyApart)
            continue;
        if (!ParseNumber(edit->text(), x, code)) {
            figure = {edit, nullptr, 0, 0, edit->text()};
            return true;
        }
    }
    for (StringGrid* grid : {StringGrid1, StringGrid2})
        for (int row = 1; row < grid->RowCount(); ++row)
            for (int col : {BillSummaryPercentCol, BillSummaryAmountCol})
                if (!ParseNumber(grid->Cells(col, row), x,
                                 col == BillSummaryPercentCol ? PercentCode : bill_.amountCode)) {
                    figure = {nullptr, grid, col, row, grid->Cells(col, row)};
                    return true;
                }
    return false;
}

// The same place with the same text stays silent, so a figure left by Enter and then by focus loss
// is reported once.
void TForm22::TellUnreadFigure(const UnreadFigure& figure)
{
    const QString told = figure.Place() + QLatin1Char('\n') + figure.text;
    if (told == lastTold_)
        return;
    lastTold_ = told;
    ReportError(QStringLiteral("Numero \"") + figure.text + QStringLiteral("\" errato"));
}

// On success the last report is forgotten. On failure the bad figure gets the focus.
bool TForm22::AllFiguresReadForCommand()
{
    EndGridEdits();
    UnreadFigure unread;
    if (!FindUnreadFigure(unread)) {
        lastTold_.clear();
        return true;
    }
    // Silent when leaving the field or the cell has just told it; the next command tells it again.
    TellUnreadFigure(unread);
    lastTold_.clear();
    if (unread.grid)
        unread.grid->SetCurrentCell(unread.col, unread.row);
    else
        unread.edit->setFocus();
    return false;
}

// Commits any open cell editor so later reads see the typed text.
void TForm22::EndGridEdits()
{
    for (StringGrid* grid : {StringGrid1, StringGrid2})
        grid->EndEdit();
}

// The comparison rows are not shown in the window, so they keep the values from Fill or CopyFrom.
// Safety is stored as 0 when it is not kept apart.
void TForm22::TakeBillSummaryForm()
{
    EndGridEdits();
    bool failed = false;
    TBillSummary& s = shown_;
    s.WorksTotal = TakeFigure(*Edit1, bill_.amountCode, failed);
    s.SafetyTotal = bill_.safetyApart ? TakeFigure(*Edit4, bill_.amountCode, failed) : 0;
    s.ProjectPercent = std::fabs(TakeFigure(*Edit2, PercentCode, failed));
    if (RadioButton2->isChecked())
        s.ProjectPercent = -s.ProjectPercent;
    s.NetAmount = TakeFigure(*Edit3, bill_.amountCode, failed);
    const auto takeRows = [&](StringGrid* grid, auto& rows) {
        for (std::size_t i = 1; i < rows.size(); ++i) {
            rows[i].Desc = grid->Cells(BillSummaryDescCol, int(i));
            rows[i].Perc = TakeFigure(grid->Data(), BillSummaryPercentCol, int(i), PercentCode, failed);
            rows[i].Imp = TakeFigure(grid->Data(), BillSummaryAmountCol, int(i), bill_.amountCode, failed);
        }
    };
    takeRows(StringGrid1, s.SumsAtDisposal);
    takeRows(StringGrid2, s.TechnicalExpenses);
    s.AutoRecalculate = CheckBox1->isChecked();
    ShowNumericDataError(failed, QString());
}

void TForm22::Confirm()
{
    // A figure that does not read is never saved as 0: the window stays open to mend it.
    if (!AllFiguresReadForCommand())
        return;
    // Recomputed before taking, so the saved amounts agree with the saved percentages and totals.
    if (CheckBox1->isChecked()) {
        RecomputeSummaryForm();
        ShowSummaryTotal();
    }
    TakeBillSummaryForm();
    // Without a current bill there is no file to write: the window closes, the summary kept in memory.
    if (bill_.path.isEmpty()) {
        bill_.summary = shown_;
        accept();
        return;
    }
    // A summary that could not be written leaves the window open: nothing was saved.
    if (!WriteBillSummary(bill_.path, shown_))
        return;
    bill_.summary = shown_;
    // Tells ShowBillSummaryForm that the summary reached the file.
    saved_ = true;
    accept();
}

// Returns the chosen bill's path without its extension, the form ReadBillSummary expects, or an
// empty string when cancelled.
QString ChooseBillToCopyFrom()
{
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("Copia da ...");
    dialog.Filter = QStringLiteral("Computo Metrico|*.c6d");
    dialog.OpensDocument = true;
    dialog.DefaultExt = QStringLiteral("c6d");
    dialog.InitialDir = CurrentDocumentFolder(true);
    PrepareOpenDialog(dialog, CurrentDocumentFolder(true));
    if (!ExecuteOpenDialog(dialog))
        return QString();
    return RemoveOwnExtension(dialog.FileName, QLatin1String(BillExtension));
}

void TForm22::CopyFrom()
{
    const QString chosen = ChooseBillToCopyFrom();
    if (chosen.isEmpty())
        return;
    // The other bill's totals come along with its rows, and Fill then shows them.
    TBillSummary copied = shown_;
    bool malformed = false;
    ReadBillSummary(chosen, copied, &malformed);
    // An unreadable summary abandons the copy: the window and the summary stay as they were.
    if (malformed)
        return;
    // Into the window's copy only: "Chiudi" leaves the bill's summary as it was.
    shown_ = copied;
    Fill(chosen);
}

// Example: a client width of 600 gives 48 for the percentage, 108 for the amount and 444 for the
// description.
void TForm22::SizeColumns()
{
    for (StringGrid* grid : {StringGrid1, StringGrid2}) {
        const int width = grid->ClientWidth();
        const int percent = int(width * 0.08);
        const int amount = int(width * 0.18);
        grid->SetColWidths(BillSummaryPercentCol, percent);
        grid->SetColWidths(BillSummaryAmountCol, amount);
        grid->SetColWidths(BillSummaryDescCol, width - percent - amount);
    }
    // Recorded so that resizeEvent resizes columns only when the grid's width actually changed.
    lastGridWidth_ = StringGrid1->width();
}

void TForm22::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (StringGrid1->width() != lastGridWidth_)
        SizeColumns();
}

void TForm22::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    for (StringGrid* grid : {StringGrid1, StringGrid2})
        grid->SetFixedColour(GridFixedCellColour(true));
    // Sized on show, once the grids have their laid-out width.
    SizeColumns();
}

// From the main window the bill is loaded from its files. From the editor the stored summary is
// read, and the totals the editor has just worked out replace the stored ones. A summary that does
// not read stops before the window opens. With automatic recalculation, the rows follow the new
// totals before they are shown. Expressions are allowed only while the dialog runs. The result is
// true only when Confirm wrote the file.
bool ShowBillSummaryForm(LineDocument& bill, bool fromMainWindow, double amount, double safety)
{
    if (fromMainWindow) {
        if (!LoadBill(bill, true))
            return false;
    } else {
        bool malformed = false;
        ReadBillSummary(bill.path, bill.summary, &malformed);
        if (malformed)
            return false;
        bill.summary.WorksTotal = amount;
        bill.summary.SafetyTotal = safety;
    }
    TForm22 window(bill);
    window.Fill();
    if (window.CheckBox1->isChecked()) {
        window.RecomputeSummaryForm();
        window.ShowSummaryTotal();
    }
    AllowExpressions = true;
    DialogHook::ExecModal(&window);
    AllowExpressions = false;
    return window.Saved();
}
