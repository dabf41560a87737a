/*
 * Dialog of a fortnight's list of works in economy. A button per day opens that day's work order,
 * the list table and Totali grid show what BuildFortnightListGrid adds up, and tabs hold the works
 * done, internal notes, named fields and print settings. ShowFortnightList drives it: the user
 * picks a fortnight and LoadFortnightListWindow reads its file into FortnightDayOrders and the
 * settings. The dialog then runs modally until it closes without saving or a save succeeds, and
 * CloseFortnightList keeps or undoes the settings changed meanwhile. State is shared through
 * globals (CurrentFortnight, FortnightDayOrders with its Changed and SaveOnClose flags, the field
 * arrays); loading_ keeps the window's own refills from marking the list changed.
 */
#include "economy/fortnightlistwindow.h"

#include "core/calculator.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/textwindows.h"
#include "core/useraccess.h"
#include "core/widgethelpers.h"
#include "documents/documentstate.h"
#include "documents/jobfiles.h"
#include "economy/economyprint.h"
#include "economy/economyprintsettingsbox.h"
#include "economy/fortnightlist.h"
#include "economy/fortnightpicker.h"
#include "economy/stafflist.h"
#include "economy/workorderwindow.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "reports/previewwindow.h"
#include "reports/printsettings.h"
#include "reports/reportdialogs.h"
#include "reports/reportsettings.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Report type set just before the covers are opened.
constexpr int ListCoverReportType = 46;

// Qt's darker with 108 divides the brightness by 1.08; it shades the price and amount columns.
QColor Darker(const QColor& colour)
{
    return colour.darker(108);
}

} // namespace

TFormListQu::TFormListQu(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormListQu"));
    setWindowTitle(QStringLiteral("Lavoro in Economia :"));
    auto* layout = new QVBoxLayout(this);

    GroupGiorni = new QGroupBox(QStringLiteral(" Visualizza Buono Lavoro del "), this);
    GroupGiorni->setObjectName(QStringLiteral("GroupGiorni"));
    auto* days = new QHBoxLayout(GroupGiorni);
    days->setSpacing(1);
    for (int i = 0; i < 16; ++i) {
        // Buttons Giorno1..Giorno16; button i opens index i + 1, the 1-based index EditDayOfList
        // takes.
        DayButtons[size_t(i)] =
            MakeNamedButton(GroupGiorni, QStringLiteral("Giorno%1").arg(i + 1).toLatin1().constData(), QString());
        DayButtons[size_t(i)]->setFlat(true);
        days->addWidget(DayButtons[size_t(i)]);
        connect(DayButtons[size_t(i)], &QPushButton::clicked, this, [this, i] { EditDayOfList(i + 1); });
    }
    layout->addWidget(GroupGiorni);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    auto* tablePane = new QWidget(splitter);
    auto* tableLayout = new QVBoxLayout(tablePane);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    // The grid reads View.Table through a pointer, which is why the destructor deletes it before
    // View is destroyed.
    StringGrid1 = new StringGrid(&View.Table, tablePane);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->SetFixedRows(2);
    StringGrid1->SetFixedCols(1);
    StringGrid1->SetEditable(false);
    StringGrid1->SetColWidths(0, 32);
    StringGrid1->SetColWidths(1, 80);
    StringGrid1->SetColWidths(2, 220);
    StringGrid1->SetColWidths(3, 40);
    for (int c = 4; c < 20; ++c)
        StringGrid1->SetColWidths(c, 44);
    tableLayout->addWidget(StringGrid1, 1);
    LabelInfo = new QLabel(tablePane);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    tableLayout->addWidget(LabelInfo);

    PageControl1 = new QTabWidget(splitter);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // "Totali"
    auto* totals = new QWidget;
    auto* tl = new QHBoxLayout(totals);
    StringGridTot = new StringGrid(&View.Totals, totals);
    StringGridTot->setObjectName(QStringLiteral("StringGridTot"));
    StringGridTot->SetFixedRows(1);
    StringGridTot->SetFixedCols(0);
    StringGridTot->SetEditable(false);
    StringGridTot->SetColWidths(1, 260);
    tl->addWidget(StringGridTot, 3);
    auto* sums = new QGroupBox(QStringLiteral(" Sommano "), totals);
    auto* sl = new QFormLayout(sums);
    static const char* figureNames[5] = {"LabelOrdinario", "LabelStraordinario", "LabelFestivo", "LabelMateriali",
                                         "LabelTotale"};
    static const char* figureCaptions[5] = {"Lavoro ordinario", "Lavoro straordinario", "Lavoro festivo",
                                            "Materiali e noli", "Totale"};
    for (int k = 0; k < 5; ++k) {
        FigureLabels[size_t(k)] = new QLabel(sums);
        FigureLabels[size_t(k)]->setObjectName(QString::fromLatin1(figureNames[k]));
        FigureLabels[size_t(k)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sl->addRow(QString::fromLatin1(figureCaptions[k]), FigureLabels[size_t(k)]);
    }
    tl->addWidget(sums, 1);
    PageControl1->addTab(totals, QStringLiteral("Totali"));
    // "Lavori eseguiti" and the notes.
    MemoLavori = new QPlainTextEdit;
    MemoLavori->setObjectName(QStringLiteral("MemoLavori"));
    MemoLavori->setReadOnly(true);
    PageControl1->addTab(MemoLavori, QStringLiteral("Lavori eseguiti"));
    MemoAppunti = new QPlainTextEdit;
    MemoAppunti->setObjectName(QStringLiteral("MemoAppunti"));
    PageControl1->addTab(MemoAppunti, QStringLiteral("Appunti (interni)"));
    // "Dati"
    auto* data = new QWidget;
    auto* dl = new QGridLayout(data);
    for (int k = 1; k <= 6; ++k) {
        FieldLabels[size_t(k)] = new QLabel(data);
        FieldLabels[size_t(k)]->setObjectName(QStringLiteral("Labeld0%1").arg(k));
        // Double-clicking a label renames its field, through eventFilter.
        FieldLabels[size_t(k)]->installEventFilter(this);
        FieldEdits[size_t(k)] = new QLineEdit(data);
        FieldEdits[size_t(k)]->setObjectName(QStringLiteral("Editd0%1").arg(k));
        dl->addWidget(FieldLabels[size_t(k)], k - 1, 0);
        dl->addWidget(FieldEdits[size_t(k)], k - 1, 1);
        // textEdited fires only on the user's typing, not on ShowDataTab's setText, so refilling
        // the tab never marks the list changed.
        connect(FieldEdits[size_t(k)], &QLineEdit::textEdited, this, [] { FortnightDayOrders.Changed = true; });
    }
    // Field 4's label and edit are also reachable by their own members.
    Labeld04 = FieldLabels[4];
    Editd04 = FieldEdits[4];
    auto* fieldDefault = MakeNamedButton(data, "BtnDefault", QStringLiteral("default"));
    auto* fieldStore = MakeNamedButton(data, "BtnSalvaDefault", QStringLiteral("Salva in default"));
    dl->addWidget(fieldDefault, 6, 0);
    dl->addWidget(fieldStore, 6, 1);
    CheckNomi =
        new QCheckBox(QStringLiteral("Visualizzare il Nome del Personale nel lavoro Straordinario o Festivo"), data);
    CheckNomi->setObjectName(QStringLiteral("CheckNomi"));
    dl->addWidget(CheckNomi, 7, 0, 1, 2);
    dl->setRowStretch(8, 1);
    PageControl1->addTab(data, QStringLiteral("  Dati   "));
    // "Parametri"
    auto* params = new QWidget;
    auto* pl = new QVBoxLayout(params);
    PrintSettingsBox = new EconomyPrintSettingsBox(QStringLiteral(" Stampa Lista "), QStringLiteral("Stampa"), params);
    pl->addWidget(PrintSettingsBox);
    CheckNetto = new QCheckBox(QStringLiteral("Calcolare il lavoro ordinario al netto dello straordinario"), params);
    CheckNetto->setObjectName(QStringLiteral("CheckNetto"));
    pl->addWidget(CheckNetto);
    pl->addStretch();
    // The settings are many: they scroll rather than squeeze the list table.
    auto* paramsScroll = new QScrollArea;
    paramsScroll->setWidget(params);
    paramsScroll->setWidgetResizable(true);
    PageControl1->addTab(paramsScroll, QStringLiteral("Parametri"));
    splitter->addWidget(tablePane);
    splitter->addWidget(PageControl1);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({420, 280});
    layout->addWidget(splitter, 1);

    auto* bottom = new QHBoxLayout;
    BtnOK = MakeNamedButton(this, "BtnOK", QStringLiteral("OK"));
    auto* preview = MakeNamedButton(this, "BtnAnteprima", QStringLiteral("Anteprima"));
    auto* saveAs = MakeNamedButton(this, "BtnSalvaCon", QStringLiteral("Salva con..."));
    auto* print = MakeNamedButton(this, "BtnStampa", QStringLiteral("Stampa"));
    auto* covers = MakeNamedButton(this, "BtnCopertine", QStringLiteral("Copertine"));
    auto* manual = MakeNamedButton(this, "BtnManuale", QStringLiteral("?"));
    BtnAnnulla = MakeNamedButton(this, "BtnAnnulla", QStringLiteral("Annulla"));
    auto* calculator = MakeNamedButton(this, "BtnCalcolatrice", QStringLiteral("Calcolatrice"));
    for (QPushButton* b : {BtnOK, preview, saveAs, print, covers, manual, BtnAnnulla, calculator})
        bottom->addWidget(b);
    LabelPeriodo = new QLabel(this);
    LabelPeriodo->setObjectName(QStringLiteral("LabelPeriodo"));
    bottom->addWidget(LabelPeriodo, 1);
    layout->addLayout(bottom);

    // OK only sets SaveOnClose; ShowFortnightList saves after the dialog has closed.
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        FortnightDayOrders.SaveOnClose = true;
        accept();
    });
    connect(BtnAnnulla, &QPushButton::clicked, this, &TFormListQu::reject);
    connect(saveAs, &QPushButton::clicked, this, [this] { SaveUnderOtherFortnight(); });
    connect(preview, &QPushButton::clicked, this, [this] { PrintFortnightList(true); });
    // Printing goes ahead only when the print dialog is confirmed.
    connect(print, &QPushButton::clicked, this, [this] {
        QPrinter& printer = reportdialogs::ReportPrinter();
        if (!reportdialogs::RunPrintDialog(this, printer))
            return;
        PrintFortnightList(false);
    });
    connect(covers, &QPushButton::clicked, this, [this] { OpenCovers(); });
    connect(manual, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("contabilita/lavori_economia.html")); });
    // The calculator's result is not used here.
    connect(calculator, &QPushButton::clicked, this, [] {
        QString result;
        ShowCalculator(QString(), 0, result);
    });
    connect(fieldDefault, &QPushButton::clicked, this, [this] { SetFieldDefaults(); });
    connect(fieldStore, &QPushButton::clicked, this, [this] { StoreFieldDefaults(); });
    // Both options are saved with the list: a change marks it, and the table shows what is saved.
    for (auto [box, setting] :
         {std::pair{CheckNomi, &ShowStaffNamesInOvertime}, std::pair{CheckNetto, &NetOrdinaryHours}})
        connect(box, &QCheckBox::toggled, this, [this, setting](bool on) {
            *setting = on;
            // The global follows the box before this check; only the rebuild and the change mark
            // wait for loading to end.
            if (loading_)
                return;
            BuildFortnightListGrid();
            FortnightDayOrders.Changed = true;
        });
    // The notes are saved with the list: typing in them changes it.
    connect(MemoAppunti, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText emits textChanged too, hence the loading_ guard.
        if (!loading_)
            FortnightDayOrders.Changed = true;
    });
    connect(StringGrid1, &StringGrid::currentCellChanged, this, [this](int, int, int, int) { ShowCellInfo(); });
    // Double-clicking a day column opens that day's work order: column 4 is index 1.
    connect(StringGrid1, &StringGrid::cellDoublePressed, this, [this](int col, int) {
        if (col >= 4 && col <= View.LastDayColumn)
            EditDayOfList(col - 3);
    });

    // Days, hours, GG, price and amount are right-aligned. In day columns, a day whose Weekday is
    // 6 is drawn green and one whose Weekday is 7 red; Ore is navy and Importo dark red. The
    // current row takes the selection colour. Other rows alternate between the interface's
    // highlight colour and white, with price and amount a shade darker.
    StringGrid1->SetDrawHook([this](CellDraw& cell) {
        if (cell.col >= 4 && cell.col <= 23)
            cell.alignment = Qt::AlignRight;
        if (cell.fixed)
            return;
        if (cell.col >= 4 && cell.col <= 19) {
            const int weekday = Weekday(FortnightDayNumber(CurrentFortnight, cell.col - 3), CurrentFortnight.Month,
                                        CurrentFortnight.Year);
            if (weekday == 6)
                cell.textColour = QColor(0, 128, 0);
            else if (weekday == 7)
                cell.textColour = QColor(255, 0, 0);
        } else if (cell.col == ListHoursCol) {
            cell.textColour = QColor(0, 0, 128);
        } else if (cell.col == ListAmountCol) {
            cell.textColour = QColor(128, 0, 0);
        }
        if (cell.selected || cell.focused || cell.row == StringGrid1->Row()) {
            cell.background = ColourFromBgr(InterfaceColours.SelectedRowColour);
            return;
        }
        QColor background = cell.row % 2 == 0 ? ColourFromBgr(InterfaceColours.HighlightRowColour1) : Qt::white;
        if (cell.col == ListPriceCol || cell.col == ListAmountCol)
            background = Darker(background);
        cell.background = background;
    });
    // Quantity, price and amount are right-aligned; codes are navy, amounts dark red, and price
    // and amount shaded.
    StringGridTot->SetDrawHook([](CellDraw& cell) {
        if (cell.col >= 3 && cell.col <= 5)
            cell.alignment = Qt::AlignRight;
        if (cell.fixed)
            return;
        if (cell.col == 0)
            cell.textColour = QColor(0, 0, 128);
        else if (cell.col == 5)
            cell.textColour = QColor(128, 0, 0);
        if (cell.col == 4 || cell.col == 5)
            cell.background = Darker(cell.background.isValid() ? cell.background : QColor(Qt::white));
    });
    InstallInterfaceColours(this);
    resize(1000, 700);
}

// The grids read their data while they go: they must go before the view they show.
TFormListQu::~TFormListQu()
{
    delete StringGrid1;
    delete StringGridTot;
}

// Consumes a double-click on any of the six field labels to rename that field; other events go on
// to QDialog.
bool TFormListQu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick)
        for (int k = 1; k <= 6; ++k)
            if (watched == FieldLabels[size_t(k)]) {
                RenameField(k);
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

// With changes not already meant to be saved, asks first. Yes closes and lets ShowFortnightList
// save, No closes without saving, and any other answer keeps the dialog open.
void TFormListQu::reject()
{
    if (FortnightDayOrders.Changed && !FortnightDayOrders.SaveOnClose) {
        switch (AskQuestion(QString(), QStringLiteral("Salvare le modifiche"), false, true)) {
        case AnswerYes:
            FortnightDayOrders.SaveOnClose = true;
            break;
        case AnswerNo:
            break;
        default:
            return;
        }
    }
    QDialog::reject();
}

// Refreshes headings, period label, title and day buttons for CurrentFortnight; buttons past the
// fortnight's last day are hidden. The period reads as first and last day, e.g. "1-15", followed
// by month name and year.
void TFormListQu::ShowFortnightHeadings()
{
    const Fortnight& f = CurrentFortnight;
    SetFortnightListHeadings(View, f);
    const QString month = MonthName(f.Month);
    const QString year = QString::number(f.Year);
    LabelPeriodo->setText(QString::number(FirstDayOfFortnight(f)) + "-" + QString::number(LastDayOfFortnight(f)) +
                          "  " + month + "  " + year);
    GroupGiorni->setTitle("  Visualizza Buono Lavoro del ... " + month + "  " + year + " ");
    setWindowTitle("Lavoro in Economia :" + DisplayPath(BookPath()));
    const int days = DaysInFortnight(f);
    for (int i = 1; i <= 16; ++i) {
        QPushButton* b = DayButtons[size_t(i - 1)];
        const int d = FortnightDayNumber(f, i);
        b->setVisible(i <= days);
        b->setText(i <= days ? QString::number(d) + " " + WeekdayAbbreviation(d, f.Month, f.Year) : QString());
    }
}

// Empty before any book has been loaded.
QString TFormListQu::BookPath() const
{
    return book_ ? book_->path : QString();
}

// Order matters. The day texts and notes are emptied so none are left from the previous list. The
// file is read before ShowOptions and ShowDataTab so they show the list's own values. Changed is
// cleared only after building, since loading is no change. loaded_ snapshots the values, work
// order parameters and notes for ForgetListChanges.
void TFormListQu::LoadFortnightListWindow(LineDocument& book)
{
    book_ = &book;
    View.Codes = RoundingOf(book);
    loading_ = true;
    FortnightDayOrders.Notes.clear();
    PrintSettingsBox->ShowSettings(FortnightListPrintSettings, 10);
    ShowFortnightHeadings();
    FortnightDayOrders.DayOrders = {};
    ReadFortnightList(book.path, true, book.priceColumn);
    ShowOptions();
    LoadStaffList(book.path);
    MemoAppunti->setPlainText(FortnightDayOrders.Notes.join('\n'));
    ShowDataTab();
    BuildFortnightListGrid();
    StringGrid1->SetCurrentCell(1, 2);
    ShowCellInfo();
    FortnightDayOrders.Changed = false;
    loading_ = false;
    loaded_ = {CurrentFortnightListValues(), CurrentWorkOrderParameters(), MemoAppunti->toPlainText()};
}

// Both boxes show the options the table is built with and the list is saved with: the list's own
// once it is read, so that a list never shows what another job's list showed.
void TFormListQu::ShowOptions()
{
    const QSignalBlocker blockNames(CheckNomi);
    const QSignalBlocker blockNet(CheckNetto);
    CheckNomi->setChecked(ShowStaffNamesInOvertime);
    CheckNetto->setChecked(NetOrdinaryHours);
}

// Besides rebuilding, copies the figures into the list, which the file carries: the first four as
// its totals and "Totale" as its grand total.
void TFormListQu::BuildFortnightListGrid()
{
    ::BuildFortnightListGrid(View, FortnightDayOrders, CurrentFortnight, CheckNomi->isChecked());
    for (int k = 0; k < 4; ++k)
        FortnightDayOrders.Totals[size_t(k)] = View.Figures[size_t(k)];
    FortnightDayOrders.GrandTotal = View.Figures[4];
    ShowTable();
}

// The works memo's font takes the larger of the screen and printer sizes set in the print box.
void TFormListQu::ShowTable()
{
    StringGrid1->SetData(&View.Table);
    StringGridTot->SetData(&View.Totals);
    for (int k = 0; k < 5; ++k)
        FigureLabels[size_t(k)]->setText(View.Figures[size_t(k)]);
    QFont font = MemoLavori->font();
    font.setPointSize(
        qMax(PrintSettingsBox->SpinCarattereVideo->value(), PrintSettingsBox->SpinCarattereStampante->value()));
    MemoLavori->setFont(font);
    MemoLavori->setPlainText(View.WorksDone.join('\n'));
}

// Does nothing with no book or an index outside the fortnight. StoreDataTab runs first so both
// snapshots of the lines start from the typed field values; only a change by the work order then
// makes them differ.
void TFormListQu::EditDayOfList(int index)
{
    if (!book_ || index < 1 || index > DaysInFortnight(CurrentFortnight))
        return;
    StoreDataTab();
    const int day = FortnightDayNumber(CurrentFortnight, index);
    const QStringList before = FortnightListLines(FortnightDayOrders, CurrentFortnight);
    // Closed without OK, the work order may still have stored default articles, which the list is
    // saved with: they change the list as well.
    if (!EditWorkOrder(*book_, day, CurrentFortnight.Month, CurrentFortnight.Year,
                       FortnightDayOrders.DayOrders[size_t(index - 1)]) &&
        FortnightListLines(FortnightDayOrders, CurrentFortnight) == before)
        return;
    BuildFortnightListGrid();
    FortnightDayOrders.Changed = true;
}

// Names as the Dati tab holds them; empty outside 1..6.
QString TFormListQu::FieldName(int field) const
{
    return field >= 1 && field <= 6 ? fieldNames_[size_t(field)] : QString();
}

// Copies the tab into the global field arrays the list file is written from. Names come from
// fieldNames_, not from the labels, which show "[ ]" for a blank name.
void TFormListQu::StoreDataTab()
{
    for (int k = 1; k <= 6; ++k) {
        EconomyFieldNames[size_t(k)] = fieldNames_[size_t(k)];
        EconomyFieldValues[size_t(k)] = FieldEdits[size_t(k)]->text();
    }
}

// The reverse of StoreDataTab; a field named HiddenFieldName keeps its label but hides its edit.
void TFormListQu::ShowDataTab()
{
    for (int k = 1; k <= 6; ++k) {
        fieldNames_[size_t(k)] = EconomyFieldNames[size_t(k)];
        FieldLabels[size_t(k)]->setText(IsBlank(fieldNames_[size_t(k)]) ? QStringLiteral("[ ]")
                                                                        : fieldNames_[size_t(k)]);
        FieldEdits[size_t(k)]->setText(EconomyFieldValues[size_t(k)]);
        FieldEdits[size_t(k)]->setVisible(fieldNames_[size_t(k)] != QLatin1String(HiddenFieldName));
    }
}

// The confirmation flag is reset before asking so an earlier confirmation does not count. The tab
// is stored before the rename because ShowDataTab refills the edits from the globals and would
// drop typed values.
void TFormListQu::RenameField(int field)
{
    if (field < 1 || field > 6)
        return;
    QString name;
    InputStringConfirmed = false;
    InputString(QStringLiteral("Definizione Nome Campo"), QStringLiteral("Nome da dare al campo"),
                fieldNames_[size_t(field)], true, 0, name);
    if (!InputStringConfirmed)
        return;
    StoreDataTab();
    EconomyFieldNames[size_t(field)] = name;
    ShowDataTab();
    FortnightDayOrders.Changed = true;
}

// Restores the stored defaults; ApplyEconomyFieldDefaults with force then fills them in for this
// book, the contractor's name among them.
void TFormListQu::SetFieldDefaults()
{
    for (int k = 1; k <= 6; ++k) {
        EconomyFieldNames[size_t(k)] = DefaultEconomyFieldNames[size_t(k)];
        EconomyFieldValues[size_t(k)] = DefaultEconomyFieldValues[size_t(k)];
    }
    ApplyEconomyFieldDefaults(true, BookPath());
    ShowDataTab();
    FortnightDayOrders.Changed = true;
}

// Makes the tab's current names and values the defaults; the list itself is unchanged, so Changed
// is left alone.
void TFormListQu::StoreFieldDefaults()
{
    StoreDataTab();
    for (int k = 1; k <= 6; ++k) {
        DefaultEconomyFieldNames[size_t(k)] = EconomyFieldNames[size_t(k)];
        DefaultEconomyFieldValues[size_t(k)] = EconomyFieldValues[size_t(k)];
    }
}

// Moves everything the window holds into the globals the list is saved with, and returns what
// reading the print settings returned.
bool TFormListQu::StoreListWindowSettings()
{
    const bool ok = PrintSettingsBox->ReadSettings(FortnightListPrintSettings);
    NetOrdinaryHours = CheckNetto->isChecked();
    ShowStaffNamesInOvertime = CheckNomi->isChecked();
    StoreDataTab();
    TakeNotes();
    return ok;
}

// Undoes the settings changed since loading but keeps the current default labour articles. The
// widgets are refilled under loading_ so nothing is marked, and TakeNotes puts the loaded notes
// back into the list.
void TFormListQu::ForgetListChanges()
{
    FortnightListValues values = loaded_.values;
    // Stored by their own command, "Imposta gli articoli di default".
    values.Settings.DefaultLabourCodes = DefaultLabourCodes;
    UseFortnightListValues(values);
    UseWorkOrderParameters(loaded_.parameters);
    loading_ = true;
    ShowOptions();
    ShowDataTab();
    MemoAppunti->setPlainText(loaded_.notes);
    loading_ = false;
    TakeNotes();
}

// Passes the settings as loaded, so only those the user changed since then become the program's.
void TFormListQu::KeepChangedSettings()
{
    KeepChangedListSettings(loaded_.values.Settings);
}

// Splitting an empty memo yields one empty line; that is turned into no notes at all.
void TFormListQu::TakeNotes()
{
    FortnightDayOrders.Notes = MemoAppunti->toPlainText().split('\n');
    if (FortnightDayOrders.Notes == QStringList{QString()})
        FortnightDayOrders.Notes.clear();
}

// The picker starts on the current fortnight. Once confirmed, CurrentFortnight becomes the chosen
// one before accepting, so ShowFortnightList saves the list under it.
void TFormListQu::SaveUnderOtherFortnight()
{
    Fortnight chosen = CurrentFortnight;
    if (!PickFortnight(BookPath(), chosen.Month, chosen.Year, chosen.FirstHalf) ||
        !ConfirmSaveUnderFortnight(BookPath(), CurrentFortnight, chosen))
        return;
    CurrentFortnight = chosen;
    FortnightDayOrders.SaveOnClose = true;
    accept();
}

// The window's settings are stored first so the pages use what the boxes show; a preview is shown
// only when the pages were drawn.
void TFormListQu::PrintFortnightList(bool preview)
{
    StoreListWindowSettings();
    if (preview) {
        if (PrintFortnightListPages(View, CurrentFortnight, View.WorksDone, FortnightListPrintSettings, true, nullptr))
            ShowPreviewBitmapPlain();
        return;
    }
    PrinterCanvas canvas(reportdialogs::ReportPrinter());
    PrintFortnightListPages(View, CurrentFortnight, View.WorksDone, FortnightListPrintSettings, false, &canvas);
}

// Needs access to the attachments module; opens either the cover models or the cover document at
// the book's document path with "LvEc" appended.
void TFormListQu::OpenCovers()
{
    if (!CheckModuleAccess(ModuleAttachments, true, true))
        return;
    ReportType = ListCoverReportType;
    if (ShowDocumentCovers)
        OpenCoverModels(false);
    else
        OpenCoverDocument(JobDocumentPath(BookPath()) + QStringLiteral("LvEc"));
}

// Info line for the current row: its code and article description, and, when it has a unit, a
// second line with the price per unit.
void TFormListQu::ShowCellInfo()
{
    const int row = StringGrid1->Row();
    QString text;
    if (row >= 2 && row < View.Table.RowCount()) {
        const GridData& t = View.Table;
        if (IsNotBlank(t.Cells(1, row)))
            text = t.Cells(1, row) + ") " + t.Cells(ListArticleDescCol, row);
        if (IsNotBlank(t.Cells(3, row)))
            text += "\n" + t.Cells(ListPriceCol, row) + " / " + t.Cells(3, row);
    }
    LabelInfo->setText(text);
}

TFormListQu* FortnightListForm()
{
    return LongLivedWindow<TFormListQu>::Get();
}

void FreeFortnightListForm()
{
    LongLivedWindow<TFormListQu>::Free();
}

// Empties the sixteen day texts only; notes and totals stay.
void FreeFortnightDayOrders()
{
    for (QStringList& day : FortnightDayOrders.DayOrders)
        day.clear();
}

// When kept, the window's values become the settings and the changed ones the program's; otherwise
// the settings go back to those loaded.
void CloseFortnightList(bool kept)
{
    FreeFortnightDayOrders();
    TFormListQu* w = FortnightListForm();
    if (kept) {
        w->StoreListWindowSettings();
        w->KeepChangedSettings();
    } else {
        w->ForgetListChanges();
    }
}

// SaveOnClose is reset before the picker; backing out of the picker opens nothing. Each pass of
// the loop runs the dialog once. It stops when nothing is to be saved or the save succeeds, and a
// successful save makes this book the holder of the kept values.
void ShowFortnightList(LineDocument& book)
{
    FortnightDayOrders.SaveOnClose = false;
    if (!PickFortnight(book.path, CurrentFortnight.Month, CurrentFortnight.Year, CurrentFortnight.FirstHalf))
        return;
    TFormListQu* w = FortnightListForm();
    w->LoadFortnightListWindow(book);
    w->PageControl1->setCurrentIndex(0);
    w->StringGrid1->setFocus();
    bool saved = false;
    for (;;) {
        DialogHook::ExecModal(w);
        if (!FortnightDayOrders.SaveOnClose)
            break;
        // The tab and notes are taken from the widgets again, since they may have changed after
        // the last store.
        w->StoreDataTab();
        w->TakeNotes();
        saved = SaveFortnightList(book.path);
        if (saved) {
            KeptFortnightValuesBook = book.path;
            break;
        }
        // The failure was reported: the list stays open and modified, so nothing typed is lost.
        FortnightDayOrders.SaveOnClose = false;
        FortnightDayOrders.Changed = true;
        // Redrawn for the fortnight, which Salva con... may have changed.
        w->ShowFortnightHeadings();
        w->BuildFortnightListGrid();
    }
    CloseFortnightList(saved);
}

// Reads only the summary of the picked fortnight; the window is not touched.
bool PickFortnightListSummary(LineDocument& book)
{
    if (!PickFortnight(book.path, CurrentFortnight.Month, CurrentFortnight.Year, CurrentFortnight.FirstHalf))
        return false;
    ReadFortnightList(book.path, false);
    return true;
}

// Loads the picked list into the window without showing it, then refreshes the book's summary of
// it.
bool PickAndLoadFortnightList(LineDocument& book)
{
    FortnightDayOrders.SaveOnClose = false;
    if (!PickFortnight(book.path, CurrentFortnight.Month, CurrentFortnight.Year, CurrentFortnight.FirstHalf))
        return false;
    FortnightListForm()->LoadFortnightListWindow(book);
    UpdateEconomyListSummary();
    return true;
}

int FortnightListLastRow()
{
    return FortnightListLastRow(FortnightListForm()->View.Table);
}

GridData& FortnightListTable()
{
    return FortnightListForm()->View.Table;
}

QString FortnightListFieldName(int field)
{
    return FortnightListForm()->FieldName(field);
}

// Reads the edit directly, so typing not yet stored counts, unlike the name, which comes from the
// tab's own names.
QString FortnightListFieldValue(int field)
{
    return field >= 1 && field <= 6 ? FortnightListForm()->FieldEdits[size_t(field)]->text() : QString();
}
