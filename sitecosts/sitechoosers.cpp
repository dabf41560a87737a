/*
 * Two choosers for the site costs: a month chooser that picks a month, a year and a site file for
 * a monthly sheet, and a code picker that lists a site's income and expense cost codes in two
 * grids and hands back the row chosen. ChooseMonthlySheet presets the single month chooser kept
 * for the run, runs it modally and, only when confirmed, writes the month, year and site back to
 * the caller. PickCostCode builds a fresh picker on each call, fills it through FillCostCodeGrids
 * and returns the code, leaving its description in PickedCostCodeDescription. TypedSitePath holds
 * the rules for a site name and is used both by the chooser's OK button and by PickSiteFile.
 */
#include "sitecosts/sitechoosers.h"

#include "core/dates.h"
#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/winfs.h"
#include "sitecosts/sitedata.h"
#include "sitecosts/sitewidgets.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>
#include <memory>

// Cleared at the start of every PickCostCode and set only when a code is actually chosen, so a
// cancelled pick leaves it empty.
QString PickedCostCodeDescription;

namespace {
// Shared by the typed-name path and the open dialog, so both accept the same kind of file.
const QString SiteFilter = QStringLiteral("Costi Cantiere|*.csc");
} // namespace

// ---- Month chooser ----

TFormpScSche::TFormpScSche(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormpScSche"));
    setWindowTitle(QStringLiteral("Visualizza scheda del"));
    auto* layout = new QVBoxLayout(this);
    RadioGroup1 = new RadioGroup(QStringLiteral(" Mese ... "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << MonthName(m);
    RadioGroup1->SetItems(months);
    RadioGroup1->SetColumns(2);
    layout->addWidget(RadioGroup1);

    auto* form = new QFormLayout;
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // Without this range a QSpinBox keeps its default 0 to 99, which would clamp any real year
    // passed to Preset.
    SpinEdit1->setRange(INT_MIN, INT_MAX);
    form->addRow(QStringLiteral("Anno"), SpinEdit1);
    auto* siteRow = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    BtnSfoglia = MakeNamedButton(this, "BtnSfoglia", QStringLiteral("Sfoglia..."));
    siteRow->addWidget(Edit1, 1);
    siteRow->addWidget(BtnSfoglia);
    form->addRow(QStringLiteral("Cantiere:"), siteRow);
    layout->addLayout(form);

    auto* monthButtons = new QHBoxLayout;
    BtnMesePrec = MakeNamedButton(this, "BtnMesePrec", QStringLiteral("Mese Precedente"),
                                  QStringLiteral("Seleziona il mese precedente a quello attivo"));
    BtnMeseSucc = MakeNamedButton(this, "BtnMeseSucc", QStringLiteral("Mese Successivo"),
                                  QStringLiteral("Seleziona il mese successivo a quello attivo"));
    monthButtons->addWidget(BtnMesePrec);
    monthButtons->addWidget(BtnMeseSucc);
    layout->addLayout(monthButtons);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    MarkButtonPanel(panel);
    auto* buttons = new QHBoxLayout(panel);
    BtnOK = MakeNamedButton(panel, "BtnOK", QStringLiteral("OK"));
    BtnAnnulla = MakeNamedButton(panel, "BtnAnnulla", QStringLiteral("Annulla"));
    BtnHelp = MakeNamedButton(panel, "BtnHelp", QStringLiteral("Help"));
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAnnulla);
    buttons->addWidget(BtnHelp);
    layout->addWidget(panel);

    connect(BtnMesePrec, &QPushButton::clicked, this, [this] { PreviousMonth(); });
    connect(BtnMeseSucc, &QPushButton::clicked, this, [this] { NextMonth(); });
    connect(BtnSfoglia, &QPushButton::clicked, this, [this] { Browse(); });
    // The typed name is checked again on OK; a refusal returns with the dialog still open and
    // Confirmed still false.
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        ChosenSite = TypedSitePath(Edit1->text());
        if (ChosenSite.isEmpty())
            return;
        Confirmed = true;
        accept();
    });
    connect(BtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("costi/apri_cantiere.html")); });
    InstallInterfaceColours(this);
}

void TFormpScSche::Preset(const QString& site, int month, int year)
{
    // The form is kept between runs, so a confirmation from an earlier run must not carry over.
    Confirmed = false;
    // Wraps any month into the indices 0 to 11: month 0 gives ((-1 % 12) + 12) % 12 = 11,
    // December; month 13 gives 12 % 12 = 0, January.
    RadioGroup1->SetItemIndex((((month - 1) % 12) + 12) % 12);
    SpinEdit1->setValue(year);
    Edit1->setText(site);
    UpdateOk();
}

// Checked when the dialog opens and after "Sfoglia...", not while the box is typed in.
void TFormpScSche::UpdateOk()
{
    BtnOK->setEnabled(IsNotBlank(Edit1->text()));
}

void TFormpScSche::PreviousMonth()
{
    const int index = RadioGroup1->ItemIndex();
    // Also catches -1, no month checked, which then steps to December of the year before.
    if (index <= 0) {
        RadioGroup1->SetItemIndex(11);
        SpinEdit1->setValue(SpinEdit1->value() - 1);
    } else {
        RadioGroup1->SetItemIndex(index - 1);
    }
}

void TFormpScSche::NextMonth()
{
    const int index = RadioGroup1->ItemIndex();
    // December steps to January and the year goes up by one.
    if (index >= 11) {
        RadioGroup1->SetItemIndex(0);
        SpinEdit1->setValue(SpinEdit1->value() + 1);
    } else {
        RadioGroup1->SetItemIndex(index + 1);
    }
}

void TFormpScSche::Browse()
{
    QString site = Edit1->text();
    // On a cancel or a refused name the box keeps its text; UpdateOk runs either way, so the
    // button follows whatever the box holds now.
    if (PickSiteFile(site))
        Edit1->setText(site);
    UpdateOk();
}

namespace {
std::unique_ptr<TFormpScSche>& ChooserSlot()
{
    // One chooser for the run, built on first use; after FreeMonthChooserForm the next call builds
    // a new one.
    static std::unique_ptr<TFormpScSche> form;
    return form;
}
} // namespace

TFormpScSche& MonthChooserForm()
{
    auto& form = ChooserSlot();
    if (!form)
        form = std::make_unique<TFormpScSche>();
    return *form;
}

void FreeMonthChooserForm()
{
    ChooserSlot().reset();
}

bool ChooseMonthlySheet(SiteDocument& site, int& month, int& year)
{
    TFormpScSche& form = MonthChooserForm();
    form.Preset(site.Path, month, year);
    DialogHook::ExecModal(&form);
    // Confirmed is set only by OK with an accepted site, so closing the dialog any other way
    // leaves month, year and site as they were.
    if (!form.Confirmed)
        return false;
    // The item index is 0-based, the month 1-based.
    month = form.RadioGroup1->ItemIndex() + 1;
    year = form.SpinEdit1->value();
    // The site is switched only after the choice is confirmed, to the path TypedSitePath returned.
    SetSite(site, form.ChosenSite, false);
    return true;
}

QString TypedSitePath(const QString& typed)
{
    // The rules of every site's name first (a folder only as a whole path, no control character, a
    // name short enough); then the name as the open dialog takes it, a name alone in the program's
    // documents folder rather than in whatever folder the program runs in.
    if (!CheckSiteName(SitePathOf(typed)))
        return QString();
    // The documents folder is made at the start; one set or removed since is made again, or the new
    // site's first save would fail to write into a folder that is not there.
    if (QFileInfo(NativePath(typed)).isRelative() && !EnsureWorkingFolder())
        return QString();
    // Filled by TypedDocumentFile with the reason it refused, shown only when no file comes back.
    QString refusal;
    const QString file = TypedDocumentFile(typed, DocumentsFolder(), SiteFilter, false, refusal);
    if (file.isEmpty()) {
        ReportError(refusal);
        return QString();
    }
    // The path is checked again once resolved, since joining it to the documents folder changes it
    // from what was typed.
    const QString site = SitePathOf(file);
    return CheckSiteName(site) ? site : QString();
}

bool PickSiteFile(QString& site)
{
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("Costi Cantiere");
    dialog.Filter = SiteFilter;
    dialog.OpensDocument = true;
    dialog.DefaultExt = QStringLiteral("csc");
    dialog.AllowNewFile = true;
    dialog.InitialDir = FileFolderOrProgramFolder(site);
    // The site is held without its extension, so the dialog is offered the file name with it; a
    // blank site offers no name.
    dialog.FileName = IsBlank(site) ? QString() : site + QStringLiteral(".csc");
    PrepareOpenDialog(dialog, FileFolderOrProgramFolder(site));
    if (!ExecuteOpenDialog(dialog))
        return false;
    // A name picked in the dialog goes through the same rules as a typed one; a refusal returns
    // false and leaves site untouched.
    const QString chosen = TypedSitePath(dialog.FileName);
    if (chosen.isEmpty())
        return false;
    site = chosen;
    return true;
}

// ---- Code picker ----

namespace {

// Marks its grid as the active one on a mouse press or focus on the grid's viewport, so OK picks
// from the grid last touched even when no cell was pressed; it returns false, so the grid still
// gets the event. Being a child of the grid, it is deleted with it.
class GridPressFilter : public QObject
{
public:
    GridPressFilter(TFormpScCmov* form, StringGrid* grid) : QObject(grid), form_(form), grid_(grid) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn)
            form_->SetActiveGrid(grid_);
        return false;
    }

private:
    TFormpScCmov* form_;
    StringGrid* grid_;
};

void SetUpPickerGrid(StringGrid* grid, const QColor& colour, const QString& descriptionTitle)
{
    grid->SetFixedCols(0);
    grid->SetFixedRows(1);
    grid->SetEditable(false);
    grid->SetRowSelect(true);
    const QStringList titles{QStringLiteral("Codice"), descriptionTitle, QStringLiteral("U.Mis."),
                             QString::fromUtf8("Q.t\u00e0"), QStringLiteral("Prezzo")};
    // Row 0 holds the titles and stays fixed; codes start at row 1.
    grid->Data().SetRows(0, titles);
    // The header is a darker shade of the grid's body colour.
    grid->SetFixedColour(ColourToQColor(DarkenColour(QColorToColour(colour))));
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Base, colour);
    grid->setPalette(palette);
}

} // namespace

TFormpScCmov::TFormpScCmov(QWidget* parent) : PositionedDialog(QStringLiteral("TFormpScCmov"), parent)
{
    setObjectName(QStringLiteral("TFormpScCmov"));
    setWindowTitle(QStringLiteral("Scelta"));
    auto* layout = new QVBoxLayout(this);
    GridEntrate = new StringGrid(&income_, this);
    GridEntrate->setObjectName(QStringLiteral("GridEntrate"));
    GridUscite = new StringGrid(&expense_, this);
    GridUscite->setObjectName(QStringLiteral("GridUscite"));
    SetUpPickerGrid(GridEntrate, QColor(220, 253, 214), QStringLiteral("Descrizione Entrate"));
    SetUpPickerGrid(GridUscite, QColor(255, 225, 225), QStringLiteral("Descrizione Uscite"));
    layout->addWidget(GridEntrate, 1);
    layout->addWidget(GridUscite, 1);
    auto* panel = new QWidget(this);
    MarkButtonPanel(panel);
    auto* buttons = new QHBoxLayout(panel);
    BtnOK = MakeNamedButton(panel, "BtnOK", QStringLiteral("OK"));
    BtnAnnulla = MakeNamedButton(panel, "BtnAnnulla", QStringLiteral("Annulla"));
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAnnulla);
    layout->addWidget(panel);
    for (StringGrid* grid : {GridEntrate, GridUscite}) {
        grid->viewport()->installEventFilter(new GridPressFilter(this, grid));
        connect(grid, &StringGrid::cellPressed, this, [this, grid] { active_ = grid; });
        // A double click chooses at once, with this grid as the one read by PickCostCode.
        connect(grid, &StringGrid::cellDoublePressed, this, [this, grid] {
            active_ = grid;
            Chosen = true;
            accept();
        });
    }
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        Chosen = true;
        accept();
    });
    connect(BtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    for (StringGrid* grid : {GridEntrate, GridUscite})
        KeepColumnShares(grid, {0.1, 0, 0.08, 0.08, 0.1});
    // Until a grid is touched, OK picks from the income grid.
    active_ = GridEntrate;
    resize(640, 480);
    InstallInterfaceColours(this);
}

// The grids read their data while they go: they must go before the data they show.
TFormpScCmov::~TFormpScCmov()
{
    delete GridEntrate;
    delete GridUscite;
}

void TFormpScCmov::FillGrids(const SiteDocument& site, const SiteNumberCodes& codes)
{
    setWindowTitle(site.UseDefaultCodes ? QStringLiteral("Codici Costi di Default ")
                                        : QStringLiteral("Codici Costi del Cantiere: ") + site.Path);
    WaitCursor wait;
    FillCostCodeGrids(income_, expense_, SiteCostCodesFileName(site), codes);
    // Row 1 is the first code under the title row.
    GridEntrate->SetRow(1);
    GridUscite->SetRow(1);
    GridEntrate->setFocus();
    active_ = GridEntrate;
}

int FillCostCodeGrids(GridData& income, GridData& expense, const QString& path, const SiteNumberCodes& codes,
                      SiteFileRead* read)
{
    SiteDocument list;
    // The number of codes loaded, which can be more than the rows that get written.
    const int count = LoadCostCodes(list, path, true, read);
    for (GridData* data : {&income, &expense}) {
        // Clears every cell from row 1 down, keeping the titles in row 0.
        data->ClearRange(0, 1, data->ColCount() - 1, data->RowCount() - 1);
        // Grids grow only when more than 60 codes were loaded, to count + 100 rows: 80 codes give
        // 180 rows. With 60 or fewer the present row count stays, and codes beyond it are skipped
        // below.
        if (count > 60)
            data->SetRowCount(count + 100);
    }
    int incomeRow = 1;
    int expenseRow = 1;
    for (const CODM& node : list.CostCodeList) {
        const RecCODM& r = node.Rec;
        // Each code goes to the income or the expense grid, in list order, each grid with its own
        // row counter starting at 1.
        const bool isIncome = IsIncomeCode(r.COD);
        GridData& data = isIncome ? income : expense;
        int& row = isIncome ? incomeRow : expenseRow;
        // A full grid skips the rest of its codes but keeps taking none, while the other grid can
        // still fill.
        if (row >= data.RowCount())
            continue;
        data.SetRows(row, {r.COD, r.DESCR, r.UM});
        // Shown by their codes, kept whole for the editor's save (CostCodesFromGrids).
        data.SetCellFigure(3, row, FormatNumber(codes.Quantity, true, r.Qta), r.Qta);
        data.SetCellFigure(4, row, FormatNumber(codes.Price, true, r.Prz), r.Prz);
        ++row;
    }
    // Returns the loaded count, not the number of rows written.
    return count;
}

void PickCostCode(const SiteDocument& site, const SiteNumberCodes& codes, QString& code)
{
    PickedCostCodeDescription.clear();
    // Both outputs are cleared first, so a cancel returns an empty code.
    code.clear();
    // A new picker on each call, destroyed on return, so no state is kept between picks.
    TFormpScCmov form;
    form.FillGrids(site, codes);
    DialogHook::ExecModal(&form);
    if (!form.Chosen)
        return;
    // The code and description are read from the current row of the grid pressed, focused or
    // double-clicked last.
    StringGrid* grid = form.ActiveGrid();
    code = grid->Cells(0, grid->Row());
    PickedCostCodeDescription = grid->Cells(1, grid->Row());
}
