/*
 * Lets the user pick a fortnight (month, year, first or second half) for a book, either on the
 * "Mese/Anno" tab or from the "Elenco" tab. That tab lists the book's fortnight files in `grid_`,
 * and on it one or all of them can be deleted or the table printed. PickFortnight runs the window
 * modally, fills it from the choice remembered in this file's session state, and stores the new
 * choice only on OK. ResetFortnightPickerMemory makes the next pick start from today's date again.
 */
#include "economy/fortnightpicker.h"

#include "core/dates.h"
#include "core/gridtools.h"
#include "core/globaldata.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/widgethelpers.h"
#include "economy/fortnightlist.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "reports/gridreport.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int PickerReportId = 10;
// Until this is set, PickFortnight fills the three remembered values below from the system date.
bool remembered = false;
int rememberedMonth = 1;
int rememberedYear = 2000;
bool rememberedFirstHalf = true;
// Column mask handed to PrintGridReport; emptied by ResetFortnightPickerMemory.
QString pickerColumnMask;

} // namespace

void ResetFortnightPickerMemory()
{
    remembered = false;
    pickerColumnMask.clear();
}

TFormLeggimmaa::TFormLeggimmaa(const QString& bookPath, QWidget* parent) : QDialog(parent), bookPath_(bookPath)
{
    setObjectName(QStringLiteral("TFormLeggimmaa"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* monthPage = new QWidget;
    auto* form = new QFormLayout(monthPage);
    ComboMese = new QComboBox(monthPage);
    ComboMese->setObjectName(QStringLiteral("ComboMese"));
    // Combo index m-1 holds month m, which CopyRowToControls and PickFortnight rely on.
    for (int m = 1; m <= 12; ++m)
        ComboMese->addItem(MonthName(m));
    SpinAnno = new QSpinBox(monthPage);
    SpinAnno->setObjectName(QStringLiteral("SpinAnno"));
    SpinAnno->setRange(1900, 2999);
    ComboPeriodo = new QComboBox(monthPage);
    ComboPeriodo->setObjectName(QStringLiteral("ComboPeriodo"));
    ComboPeriodo->addItems(
        {QStringLiteral("Prima quindicina del mese"), QStringLiteral("Seconda quindicina del mese")});
    form->addRow(QStringLiteral(" Mese "), ComboMese);
    form->addRow(QStringLiteral("Anno"), SpinAnno);
    form->addRow(QStringLiteral(" Periodo "), ComboPeriodo);
    PageControl1->addTab(monthPage, QStringLiteral("Mese/Anno"));
    // The grid widget shows the member `grid_`, which is why the destructor deletes it first.
    StringGrid1 = new StringGrid(&grid_);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->SetFixedCols(0);
    StringGrid1->SetFixedRows(1);
    StringGrid1->SetEditable(false);
    StringGrid1->SetRowSelect(true);
    StringGrid1->SetColWidths(8, 0);
    PageControl1->addTab(StringGrid1, QStringLiteral("Elenco"));
    layout->addWidget(PageControl1, 1);

    auto* buttons = new QHBoxLayout;
    BtnStampa = MakeNamedButton(this, "BtnStampa", QStringLiteral("Stampa"));
    BtnCancella = MakeNamedButton(this, "BtnCancella", QStringLiteral("Cancella"));
    BtnCancTutte = MakeNamedButton(this, "BtnCancTutte", QStringLiteral("Canc. Tutte"));
    BtnOK = MakeNamedButton(this, "BtnOK", QStringLiteral("OK"));
    BtnAnnulla = MakeNamedButton(this, "BtnAnnulla", QStringLiteral("Annulla"));
    for (QPushButton* b : {BtnStampa, BtnCancella, BtnCancTutte, BtnOK, BtnAnnulla})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    // Switching to the list tab loads the selected row into the controls, so OK returns the listed
    // fortnight and not stale combo values.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        ShowTabButtons();
        if (PageControl1->currentIndex() == 1)
            CopyRowToControls(StringGrid1->Row());
    });
    connect(StringGrid1, &StringGrid::currentCellChanged, this, [this](int, int row) { CopyRowToControls(row); });
    // A double click both picks the row and closes with OK.
    connect(StringGrid1, &StringGrid::cellDoublePressed, this, [this](int, int row) {
        CopyRowToControls(row);
        accept();
    });
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnCancella, &QPushButton::clicked, this, [this] { DeleteCurrent(); });
    connect(BtnCancTutte, &QPushButton::clicked, this, [this] { DeleteAll(); });
    connect(BtnStampa, &QPushButton::clicked, this, [this] { Print(); });
    ShowTabButtons();
    resize(640, 420);
}

// Print and delete act on the table, so they are shown only on the list tab (index 1).
void TFormLeggimmaa::ShowTabButtons()
{
    const bool list = PageControl1->currentIndex() == 1;
    for (QPushButton* b : {BtnStampa, BtnCancella, BtnCancTutte})
        b->setVisible(list);
}

// The grid reads its data while it goes: it must go before the data it shows.
TFormLeggimmaa::~TFormLeggimmaa()
{
    delete StringGrid1;
}

void TFormLeggimmaa::ListFiles()
{
    ListFortnightFiles(grid_, bookPath_);
    int found = 0;
    // Counts the filled rows from row 1 and stops at the first empty column 7. For example, three
    // files give found = 3, while a single file leaves "Canc. Tutte" disabled.
    while (found + 1 < grid_.RowCount() && !grid_.Cells(7, found + 1).isEmpty())
        ++found;
    BtnCancTutte->setEnabled(found > 1);
}

// Row 0 is the heading, and rows with an empty column 7 hold no file. Column 6 is the month (left
// unchanged outside 1..12), column 5 is "P" for the first half and anything else for the second,
// and column 4 is the year.
void TFormLeggimmaa::CopyRowToControls(int row)
{
    if (row < 1 || row >= grid_.RowCount() || grid_.Cells(7, row).isEmpty())
        return;
    const int month = grid_.Cells(6, row).toInt();
    if (month >= 1 && month <= 12)
        ComboMese->setCurrentIndex(month - 1);
    ComboPeriodo->setCurrentIndex(grid_.Cells(5, row) == QLatin1String("P") ? 0 : 1);
    SpinAnno->setValue(grid_.Cells(4, row).toInt());
}

void TFormLeggimmaa::DeleteCurrent()
{
    // The table is reread only when the call reports a deletion.
    if (DeleteFortnightListFile(grid_, StringGrid1->Row(), true, bookPath_))
        ListFiles();
}

void TFormLeggimmaa::DeleteAll()
{
    if (!AskYesNo(QString::fromUtf8("Confermi la cancellazione di tutte le liste in economia visualizzate in tabella")))
        return;
    bool any = false;
    // After the single confirmation, each row is deleted with `false` as the third argument; `any`
    // records whether at least one deletion was reported.
    for (int r = 1; r < grid_.RowCount(); ++r)
        if (DeleteFortnightListFile(grid_, r, false, bookPath_))
            any = true;
    ShowNotice(any ? QStringLiteral("Tutte le liste in economia sono state cancellate")
                   : QString::fromUtf8("Nessuna lista è stata trovata"));
    ListFiles();
}

void TFormLeggimmaa::Print()
{
    GridTextColumns textColumns;
    // Columns 1, 2, 3, 5 and 7 are marked as text columns for the report.
    for (int c : {1, 2, 3, 5, 7})
        textColumns.set(size_t(c));
    PrintGridReport(grid_, PickerReportId, 0, 0, 0, FindLastFilledRow(grid_, 1, 3), 0, textColumns, pickerColumnMask,
                    windowTitle(), QString(), QString());
}

bool PickFortnight(const QString& bookPath, int& month, int& year, bool& firstHalf)
{
    // The first pick of a session starts from today: day 15 gives the first half, while day 16
    // gives the second.
    if (!remembered) {
        const QDate today = SystemDate();
        rememberedMonth = today.month();
        rememberedYear = today.year();
        rememberedFirstHalf = today.day() < 16;
        remembered = true;
    }
    TFormLeggimmaa window(bookPath);
    window.setWindowTitle(QStringLiteral("Lavori: ") + DisplayPath(bookPath));
    window.ComboMese->setCurrentIndex(rememberedMonth - 1);
    window.SpinAnno->setValue(rememberedYear);
    window.ComboPeriodo->setCurrentIndex(rememberedFirstHalf ? 0 : 1);
    window.ListFiles();
    WidenColumnsToCells(*window.StringGrid1, 0, window.StringGrid1->RowCount() - 1);
    // When the last accepted pick was made on the list tab, the window reopens there with row 1
    // selected and copied into the controls.
    if (FortnightPickerListTab) {
        window.PageControl1->setCurrentIndex(1);
        window.StringGrid1->SetRow(1);
        window.CopyRowToControls(1);
    }
    // "Annulla" changes nothing, not even the tab the next pick opens on.
    if (DialogHook::ExecModal(&window) != QDialog::Accepted)
        return false;
    // Only an accepted pick records the tab and remembers the values for the next call.
    FortnightPickerListTab = window.PageControl1->currentIndex() == 1;
    month = window.ComboMese->currentIndex() + 1;
    year = window.SpinAnno->value();
    firstHalf = window.ComboPeriodo->currentIndex() == 0;
    rememberedMonth = month;
    rememberedYear = year;
    rememberedFirstHalf = firstHalf;
    return true;
}
