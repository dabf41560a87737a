/*
 * A four-tab dialog (text grid, delimiter, fields, file) shows rows loaded into its GridData and
 * lets the user choose a delimited or fixed-width layout with per-field export, length and
 * alignment. ExportWizardData then writes the rows through BuildWizardExport. One instance lives
 * in a guarded static slot. SetExportGridSize and SetExportCell fill its grid before
 * RunExportWizard measures the columns, labels the fields, loads saved parameters and runs it
 * modally. Parameters and SetParameters convert between the widgets and ExportParameters, which is
 * used both for writing and for parameter files; closing with auto save ticked saves them first.
 */
#include "reports/exportwizard.h"

#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/outputfiles.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "platform/winfs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A choice's position is its button id in DelimiterGroup; the last one, id 11, is the one that
// shows OtherDelimiterEdit.
const QStringList WizardDelimiters = {QStringLiteral("niente"),        QStringLiteral(", virgola"),
                                      QStringLiteral("  tabulazione"), QStringLiteral("; punto e virgola"),
                                      QStringLiteral(": due punti"),   QStringLiteral("; csv"),
                                      QStringLiteral("$ dollaro"),     QStringLiteral("# cancelletto"),
                                      QStringLiteral("@ chiocciola"),  QStringLiteral("|  barra"),
                                      QStringLiteral("* asterisco"),   QStringLiteral("Altro")};
// Positions 0..2 are the QualifierGroup ids, matching the clamp in SetParameters.
const QStringList Qualifiers = {QStringLiteral("   {niente}"), QStringLiteral("'  {singolo apice}"),
                                QStringLiteral("\" {doppio apice}")};
const QStringList AlignmentItems = {QStringLiteral("sinistra"), QStringLiteral("centrato"), QStringLiteral("destra")};
// Initial text of ParameterFileEdit, read by the first LoadExportParameters.
const QString DefaultParameterFile = QStringLiteral("EsportaDati");

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Without autoDefault a focused button does not become the dialog's default, so Enter in an
    // edit does not press it.
    b->setAutoDefault(false);
    return b;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& text)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

} // namespace

// Grid points at the member Data, but as a child widget it would otherwise be deleted by the base
// QWidget destructor, which runs after Data is destroyed; deleting it here removes it first.
TFormExpoSt::~TFormExpoSt()
{
    delete Grid;
    Grid = nullptr;
}

TFormExpoSt::TFormExpoSt(QWidget* parent) : PositionedDialog(QStringLiteral("FormExpoSt"), parent), Data(1, 2)
{
    SetKeepDesignGeometryWithoutFile(true);
    setWindowTitle(QStringLiteral("Esporta dati"));
    resize(720, 520);
    // The first grid row is fixed; ShowExportFieldLabels takes the field names from it.
    Data.SetFixedRows(1);
    auto* layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(Pages, 1);

    // "Testo"
    auto* text = new QWidget;
    text->setObjectName(QStringLiteral("TabTesto"));
    auto* textLayout = new QVBoxLayout(text);
    Grid = new StringGrid(&Data, text);
    Grid->setObjectName(QStringLiteral("StringGrid1"));
    Grid->SetEditable(true);
    Grid->SetColumnSizing(true);
    Grid->SetColumnsMovable(true);
    textLayout->addWidget(Grid);
    Pages->addTab(text, QStringLiteral("Testo"));

    // "Delimitatore"
    auto* delim = new QWidget;
    delim->setObjectName(QStringLiteral("TabDelimitatore"));
    auto* d = new QGridLayout(delim);
    DelimitedRadio = new QRadioButton(
        QStringLiteral("Delimitato. I campi sono separati con un carattere (virgola, tabulazione ecc.)"), delim);
    DelimitedRadio->setObjectName(QStringLiteral("DelimitedRadio"));
    FixedWidthRadio = new QRadioButton(
        QStringLiteral("A larghezza fissa. I campi sono allineati in colonne utilizzando spazi."), delim);
    FixedWidthRadio->setObjectName(QStringLiteral("FixedWidthRadio"));
    d->addWidget(DelimitedRadio, 0, 0, 1, 3);
    d->addWidget(FixedWidthRadio, 1, 0, 1, 3);
    d->addWidget(new QLabel(QStringLiteral(" Delimitatore di campo "), delim), 2, 0);
    DelimiterGroup = new QButtonGroup(this);
    // Each delimiter gets id i and grid row 3 + i in column 0.
    for (int i = 0; i < WizardDelimiters.size(); ++i) {
        auto* r = new QRadioButton(WizardDelimiters.at(i), delim);
        r->setObjectName(QStringLiteral("Delimiter%1").arg(i));
        DelimiterGroup->addButton(r, i);
        d->addWidget(r, 3 + i, 0);
    }
    OtherDelimiterEdit = new QLineEdit(delim);
    OtherDelimiterEdit->setObjectName(QStringLiteral("OtherDelimiterEdit"));
    // Row 14 is the row of the last delimiter (id 11), so the edit sits beside it.
    d->addWidget(OtherDelimiterEdit, 3 + 11, 1);
    d->addWidget(new QLabel(QStringLiteral(" Qualificatore di testo "), delim), 2, 2);
    QualifierGroup = new QButtonGroup(this);
    // Qualifiers go in column 2 starting at row 3, beside the first delimiters.
    for (int i = 0; i < Qualifiers.size(); ++i) {
        auto* r = new QRadioButton(Qualifiers.at(i), delim);
        r->setObjectName(QStringLiteral("Qualifier%1").arg(i));
        QualifierGroup->addButton(r, i);
        d->addWidget(r, 3 + i, 2);
    }
    Pages->addTab(delim, QStringLiteral("Delimitatore"));

    // "Campi"
    auto* fields = new QWidget;
    fields->setObjectName(QStringLiteral("TabCampi"));
    auto* f = new QGridLayout(fields);
    AllCheck = MakeCheck(fields, "AllCheck", QStringLiteral("tutti"));
    AnyLengthCheck = MakeCheck(fields, "AnyLengthCheck", QStringLiteral("qualsiasi"));
    f->addWidget(AllCheck, 0, 0);
    f->addWidget(AnyLengthCheck, 0, 1);
    // One row per field: a check, a length from 0 to 99999 and an editable alignment combo. Their
    // texts and values come later from ShowExportFieldLabels, and object names are numbered from
    // 1.
    for (int i = 0; i < ExportWizardFields; ++i) {
        FieldChecks[i] = MakeCheck(fields, "", QString());
        FieldChecks[i]->setObjectName(QStringLiteral("FieldCheck%1").arg(i + 1));
        FieldLengths[i] = new QSpinBox(fields);
        FieldLengths[i]->setObjectName(QStringLiteral("FieldLength%1").arg(i + 1));
        FieldLengths[i]->setRange(0, 99999);
        FieldAlignments[i] = new QComboBox(fields);
        FieldAlignments[i]->setObjectName(QStringLiteral("FieldAlignment%1").arg(i + 1));
        FieldAlignments[i]->setEditable(true);
        FieldAlignments[i]->addItems(AlignmentItems);
        f->addWidget(FieldChecks[i], 1 + i, 0);
        f->addWidget(FieldLengths[i], 1 + i, 1);
        f->addWidget(FieldAlignments[i], 1 + i, 2);
    }
    NamesInFirstRowCheck = MakeCheck(fields, "NamesInFirstRowCheck", QStringLiteral("Nomi di campo nella prima riga"));
    DropEmptyRowsCheck = MakeCheck(fields, "DropEmptyRowsCheck", QStringLiteral("Elimina righe vuote"));
    CollapseSpacesCheck = MakeCheck(fields, "CollapseSpacesCheck", QStringLiteral("Elimina doppi spazi nei campi"));
    f->addWidget(NamesInFirstRowCheck, 12, 0, 1, 3);
    f->addWidget(DropEmptyRowsCheck, 13, 0, 1, 3);
    f->addWidget(CollapseSpacesCheck, 14, 0, 1, 3);
    Pages->addTab(fields, QStringLiteral("Campi"));

    // "File"
    auto* file = new QWidget;
    file->setObjectName(QStringLiteral("TabFile"));
    auto* fl = new QGridLayout(file);
    fl->addWidget(new QLabel(QStringLiteral("Nome file su cui esportare i dati:"), file), 0, 0, 1, 3);
    OutputFileEdit = new QLineEdit(file);
    OutputFileEdit->setObjectName(QStringLiteral("OutputFileEdit"));
    BrowseOutputButton = MakeButton(file, "BrowseOutputButton", QStringLiteral("Sfoglia..."));
    fl->addWidget(OutputFileEdit, 1, 0, 1, 2);
    fl->addWidget(BrowseOutputButton, 1, 2);
    fl->addWidget(new QLabel(QStringLiteral(" File dove memorizzare i parametri dell'esportazione "), file), 2, 0, 1,
                  3);
    ParameterFileEdit = new QLineEdit(file);
    ParameterFileEdit->setObjectName(QStringLiteral("ParameterFileEdit"));
    ParameterFileEdit->setText(DefaultParameterFile);
    ReadParametersButton = MakeButton(file, "ReadParametersButton", QStringLiteral("Leggi"));
    SaveParametersButton = MakeButton(file, "SaveParametersButton", QStringLiteral("Salva"));
    fl->addWidget(ParameterFileEdit, 3, 0);
    fl->addWidget(ReadParametersButton, 3, 1);
    fl->addWidget(SaveParametersButton, 3, 2);
    AutoSaveCheck = MakeCheck(file, "AutoSaveCheck", QStringLiteral("Salva i parametri in modo automatico"));
    fl->addWidget(AutoSaveCheck, 4, 0, 1, 3);
    fl->setRowStretch(5, 1);
    Pages->addTab(file, QStringLiteral("File"));

    // Hidden until an export runs.
    ProgressBar = new GradientProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar->hide();
    layout->addWidget(ProgressBar);
    auto* panel = new GradientPanel(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(panel);
    ButtonHelp = MakeButton(panel, "ButtonHelp", QStringLiteral("Help"));
    ButtonIndietro = MakeButton(panel, "ButtonIndietro", QStringLiteral("Indietro"));
    ButtonAvanti = MakeButton(panel, "ButtonAvanti", QStringLiteral("Avanti"));
    ButtonEsporta = MakeButton(panel, "ButtonEsporta", QStringLiteral("Esporta"));
    ButtonChiudi = MakeButton(panel, "ButtonChiudi", QStringLiteral("Chiudi"));
    buttons->addWidget(ButtonHelp);
    buttons->addStretch(1);
    for (QPushButton* b : {ButtonIndietro, ButtonAvanti, ButtonEsporta, ButtonChiudi})
        buttons->addWidget(b);
    layout->addWidget(panel);
    InstallInterfaceColours(this);

    // Defaults are the delimited layout with the first delimiter and qualifier; SetParameters
    // overrides them when a parameter file is read.
    DelimitedRadio->setChecked(true);
    DelimiterGroup->button(0)->setChecked(true);
    QualifierGroup->button(0)->setChecked(true);

    connect(Pages, &QTabWidget::currentChanged, this, &TFormExpoSt::UpdateControls);
    // UpdateControls shows Indietro only after page 0 and Avanti only before the last page, so the
    // index stays in range.
    connect(ButtonIndietro, &QPushButton::clicked, this, [this] { Pages->setCurrentIndex(Pages->currentIndex() - 1); });
    connect(ButtonAvanti, &QPushButton::clicked, this, [this] { Pages->setCurrentIndex(Pages->currentIndex() + 1); });
    connect(FixedWidthRadio, &QRadioButton::clicked, this, [this] { ChooseLayout(true); });
    connect(DelimitedRadio, &QRadioButton::clicked, this, [this] { ChooseLayout(false); });
    connect(DelimiterGroup, &QButtonGroup::idToggled, this, [this](int, bool) { UpdateControls(); });
    connect(AnyLengthCheck, &QCheckBox::toggled, this, &TFormExpoSt::UpdateControls);
    connect(OutputFileEdit, &QLineEdit::textChanged, this, &TFormExpoSt::UpdateControls);
    connect(ParameterFileEdit, &QLineEdit::textChanged, this, &TFormExpoSt::UpdateControls);
    connect(BrowseOutputButton, &QPushButton::clicked, this, &TFormExpoSt::BrowseOutputFile);
    connect(ReadParametersButton, &QPushButton::clicked, this, &TFormExpoSt::ReadParametersFromChosenFile);
    connect(SaveParametersButton, &QPushButton::clicked, this, [this] { SaveExportParameters(); });
    // The dialog closes only when the export wrote its file; a refused or failed export leaves it
    // open.
    connect(ButtonEsporta, &QPushButton::clicked, this, [this] {
        if (ExportWizardData())
            accept();
    });
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonHelp, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("computo/esporta_dati.html")); });
}

namespace {
QPointer<TFormExpoSt>& WizardSlot()
{
    // The QPointer becomes null when the form is deleted, so ExportWizardForm builds a new one on
    // next use.
    static QPointer<TFormExpoSt> form;
    return form;
}
} // namespace

TFormExpoSt& ExportWizardForm()
{
    QPointer<TFormExpoSt>& form = WizardSlot();
    // Created lazily with no parent, so it lives until FreeExportWizardForm.
    if (!form)
        form = new TFormExpoSt;
    return *form;
}

void FreeExportWizardForm()
{
    // Deleting through the QPointer also clears the slot; with no form it deletes null, which does
    // nothing.
    delete WizardSlot();
}

ExportParameters TFormExpoSt::Parameters() const
{
    ExportParameters p;
    p.OutputFileName = OutputFileEdit->text();
    p.OtherDelimiter = OtherDelimiterEdit->text();
    for (int i = 0; i < ExportWizardFields; ++i) {
        p.Alignments[i] = FieldAlignments[i]->currentText();
        p.Lengths[i] = FieldLengths[i]->value();
        p.Export[i] = FieldChecks[i]->isChecked();
    }
    p.NamesInFirstRow = NamesInFirstRowCheck->isChecked();
    p.DropEmptyRows = DropEmptyRowsCheck->isChecked();
    p.CollapseDoubleSpaces = CollapseSpacesCheck->isChecked();
    p.AutoSave = AutoSaveCheck->isChecked();
    p.AnyLength = AnyLengthCheck->isChecked();
    p.All = AllCheck->isChecked();
    p.Layout = FixedWidthRadio->isChecked() ? 1 : 0;
    // checkedId is -1 when no button is checked, which maps to index 0.
    p.DelimiterIndex = qMax(0, DelimiterGroup->checkedId());
    p.QualifierIndex = qMax(0, QualifierGroup->checkedId());
    return p;
}

void TFormExpoSt::SetParameters(const ExportParameters& p)
{
    OutputFileEdit->setText(p.OutputFileName);
    OtherDelimiterEdit->setText(p.OtherDelimiter);
    for (int i = 0; i < ExportWizardFields; ++i) {
        FieldAlignments[i]->setCurrentText(p.Alignments[i]);
        FieldLengths[i]->setValue(p.Lengths[i]);
        FieldChecks[i]->setChecked(p.Export[i]);
    }
    NamesInFirstRowCheck->setChecked(p.NamesInFirstRow);
    DropEmptyRowsCheck->setChecked(p.DropEmptyRows);
    CollapseSpacesCheck->setChecked(p.CollapseDoubleSpaces);
    AutoSaveCheck->setChecked(p.AutoSave);
    AnyLengthCheck->setChecked(p.AnyLength);
    AllCheck->setChecked(p.All);
    (p.Layout == 1 ? FixedWidthRadio : DelimitedRadio)->setChecked(true);
    // Out-of-range indices are clamped to existing ids, e.g. a stored 15 checks button 11.
    if (QAbstractButton* b = DelimiterGroup->button(Clamp(p.DelimiterIndex, 0, 11)))
        b->setChecked(true);
    if (QAbstractButton* b = QualifierGroup->button(Clamp(p.QualifierIndex, 0, 2)))
        b->setChecked(true);
    UpdateControls();
}

void TFormExpoSt::ChooseLayout(bool fixedWidth)
{
    // Fixed width resets delimiter and qualifier to their first choices; going back to delimited
    // keeps whatever is set.
    if (fixedWidth) {
        DelimiterGroup->button(0)->setChecked(true);
        QualifierGroup->button(0)->setChecked(true);
    }
    UpdateControls();
}

void TFormExpoSt::UpdateControls()
{
    const int page = Pages->currentIndex();
    ButtonIndietro->setVisible(page > 0);
    ButtonAvanti->setVisible(page < Pages->count() - 1);
    // Esporta appears only on the last page and only with a non-blank output file name.
    ButtonEsporta->setVisible(page == Pages->count() - 1 && IsNotBlank(OutputFileEdit->text()));
    const bool parameterFile = IsNotBlank(ParameterFileEdit->text());
    SaveParametersButton->setVisible(parameterFile);
    AutoSaveCheck->setVisible(parameterFile);
    const bool fixed = FixedWidthRadio->isChecked();
    AnyLengthCheck->setVisible(!fixed);
    // Alignments apply to fixed width, or to delimited output when AnyLengthCheck is unticked.
    const bool alignments = fixed || !AnyLengthCheck->isChecked();
    for (QComboBox* a : FieldAlignments)
        a->setEnabled(alignments);
    for (int i = 0; i < ExportWizardFields; ++i) {
        // Field rows beyond the grid's column count are hidden.
        const bool shown = i < Data.ColCount();
        FieldChecks[i]->setVisible(shown);
        FieldLengths[i]->setVisible(shown);
        FieldAlignments[i]->setVisible(shown && alignments);
    }
    // Only the last delimiter choice (id 11) takes its character from the edit.
    OtherDelimiterEdit->setVisible(DelimiterGroup->checkedId() == 11);
}

void TFormExpoSt::MeasureExportColumns()
{
    for (int c = 0; c < ExportWizardFields; ++c) {
        // Longest cell of each field column over all rows, header included, at least 1; fields
        // beyond the grid's columns keep 1.
        int longest = 1;
        for (int r = 0; r < Data.RowCount() && c < Data.ColCount(); ++r)
            longest = qMax(longest, int(Data.Cells(c, r).size()));
        measured_[c] = longest;
    }
    ApplyDisplayWidths();
}

void TFormExpoSt::ApplyDisplayWidths()
{
    const int width = Grid->ClientWidth();
    // Columns past ExportWizardFields have no stored measure and are measured here.
    for (int c = 0; c < Data.ColCount(); ++c) {
        int longest = 1;
        if (c < ExportWizardFields)
            longest = measured_[c];
        else
            for (int r = 0; r < Data.RowCount(); ++r)
                longest = qMax(longest, int(Data.Cells(c, r).size()));
        // Widths are on an 80-character scale of the client width: a longest of 3 gives 6
        // characters and 100 gives 75, so with an 800-pixel client 75 characters are 750 pixels.
        const int chars = longest < 7 ? 6 : qMin(longest, 75);
        Grid->SetColWidths(c, int(std::lround(double(chars) * width / 80.0)));
    }
}

void TFormExpoSt::ShowExportFieldLabels()
{
    for (int i = 0; i < ExportWizardFields; ++i) {
        FieldChecks[i]->setText(Data.Cells(i, 0));
        FieldAlignments[i]->setCurrentText(AlignmentItems.at(0));
        // After an export the spins show the lengths last exported instead of the measured ones.
        FieldLengths[i]->setValue(exportedLengths_ ? (*exportedLengths_)[i] : measured_[i]);
    }
    UpdateControls();
}

QString TFormExpoSt::OutputFolder() const
{
    return ExportOutputFolder(DocumentFolder);
}

QString TFormExpoSt::OutputFilePath() const
{
    // The name gets a txt extension if it has none and is placed under OutputFolder.
    return ExportOutputPath(OutputFolder(), AddDefaultExtension(OutputFileEdit->text(), QStringLiteral("txt")));
}

bool TFormExpoSt::ExportWizardData()
{
    const ExportParameters p = Parameters();
    bool anyField = false;
    // True when All is ticked or any field shown in the grid is ticked.
    for (int f = 0; f < ExportWizardFields && f < Data.ColCount(); ++f)
        anyField = anyField || p.All || p.Export[f];
    if (!anyField) {
        ReportError(QStringLiteral("Nessun campo scelto da esportare"));
        return false;
    }
    const QString path = OutputFilePath();
    // Stops at the first refusal: writing over the program's own file, a file that cannot be
    // created, or a declined overwrite.
    if (!RefuseOwnFile(path) || !CheckExportFileCanBeCreated(path) || !ConfirmOverwrite(path))
        return false;
    GridRowsText rows;
    rows.reserve(Data.RowCount());
    for (int r = 0; r < Data.RowCount(); ++r)
        rows << Data.Rows(r);
    // The callback passes each row index, so the range runs from 0 to the last row.
    ProgressBar->setRange(0, qMax(0, Data.RowCount() - 1));
    ProgressBar->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QByteArray bytes = BuildWizardExport(rows, p, [this](int row) { ProgressBar->setValue(row); });
    const bool written = WriteExportFile(path, bytes);
    QApplication::restoreOverrideCursor();
    // Remembered even when the write failed, so the next ShowExportFieldLabels shows these
    // lengths.
    exportedLengths_ = p.Lengths;
    ProgressBar->hide();
    if (written)
        ShowMessageDialog(windowTitle(), ExportFinishedText(path));
    return written;
}

void TFormExpoSt::LoadExportParameters()
{
    const QString path = ExportParameterFilePath(ParameterFileEdit->text());
    // The file is read into a copy of the current settings; if reading fails, the widgets stay as
    // they are.
    ExportParameters p = Parameters();
    bool bad = false;
    if (!ReadExportParameterFile(path, p, bad))
        return;
    SetParameters(p);
    // Parameters are applied first, then a non-numeric value found while reading is reported.
    ShowNumericDataError(bad, path);
}

bool TFormExpoSt::SaveExportParameters(bool* declined)
{
    if (declined)
        *declined = false;
    // The path is resolved without regard to case before the checks.
    const QString path = ResolveCaseInsensitive(ExportParameterFilePath(ParameterFileEdit->text()));
    // A parameter file is rewritten at every close with its option ticked; a file of another kind is
    // asked about first.
    const QString parameters = QStringLiteral("fpe");
    const bool parameterFile = HasOwnExtension(FileNameLeadsTo(path), parameters);
    if (!RefuseOwnFile(path, parameters) || !CheckExportFileCanBeCreated(path))
        return false;
    // declined tells a user refusal apart from a failure, so done can still close the dialog.
    if (!parameterFile && !ConfirmOverwrite(path)) {
        if (declined)
            *declined = true;
        return false;
    }
    QString error;
    if (!WriteExportParameterFile(path, Parameters(), &error)) {
        ReportError(QStringLiteral("Parametri non salvati [") + path + QStringLiteral("]: ") + error);
        return false;
    }
    return true;
}

void TFormExpoSt::done(int result)
{
    bool declined = false;
    // With auto save ticked the dialog stays open only when saving failed for a reason other than
    // a declined overwrite, e.g. a write error.
    if (AutoSaveCheck->isChecked() && !SaveExportParameters(&declined) && !declined)
        return;
    PositionedDialog::done(result);
}

void TFormExpoSt::ReadParametersFromChosenFile()
{
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("File Parametri");
    dialog.Filter = QStringLiteral("File Parametri|*.fpe");
    dialog.DefaultExt = QStringLiteral("fpe");
    dialog.InitialDir = ProgramFolder();
    if (!ExecuteOpenDialog(dialog))
        return;
    ParameterFileEdit->setText(dialog.FileName);
    LoadExportParameters();
}

void TFormExpoSt::BrowseOutputFile()
{
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("Nome file su cui esportare i dati:");
    dialog.Filter = QStringLiteral("File testo   (*.txt)|*.txt|File csv   (*.csv)|*.csv|Tutti   (*.*)|*.*");
    dialog.FileName = OutputFileEdit->text();
    dialog.DefaultExt = QStringLiteral("txt");
    dialog.InitialDir = OutputFolder();
    PrepareSaveDialog(dialog, DocumentFolder);
    // The file is asked about when "Esporta" writes it.
    if (!ExecuteSaveDialog(dialog) || !RefuseOwnFile(dialog.FileName))
        return;
    OutputFileEdit->setText(dialog.FileName);
}

// Column widths are proportional to the client width, so they are recomputed on every resize.
void TFormExpoSt::resizeEvent(QResizeEvent* event)
{
    PositionedDialog::resizeEvent(event);
    ApplyDisplayWidths();
}

void SetExportGridSize(int columns, int rows, int fixedRows)
{
    GridData& data = ExportWizardForm().Data;
    // At least one column, one fixed row and one row more than the fixed ones, e.g. (0, 0, 0)
    // gives 1 column, 2 rows and 1 fixed row; the cells are cleared after sizing.
    const int fixed = qMax(1, fixedRows);
    data.SetColCount(qMax(1, columns));
    data.SetRowCount(qMax(rows, fixed + 1));
    data.SetFixedRows(fixed);
    data.Clear();
}

void SetExportCell(int column, int row, const QString& text)
{
    GridData& data = ExportWizardForm().Data;
    // A cell outside the current grid size is ignored.
    if (column >= 0 && column < data.ColCount() && row >= 0 && row < data.RowCount())
        data.SetCells(column, row, text);
}

// Measuring must precede ShowExportFieldLabels, which uses measured_. Parameters are loaded from
// the edit's current text, which is DefaultParameterFile the first time and the last run's name
// after that. The edit is then set to ExportParameterFileName, and after the modal run the name
// left in it is stored back there.
void RunExportWizard(const QString& documentFolder)
{
    TFormExpoSt& w = ExportWizardForm();
    w.DocumentFolder = documentFolder;
    w.Pages->setCurrentIndex(0);
    w.UpdateControls();
    w.MeasureExportColumns();
    w.ShowExportFieldLabels();
    w.LoadExportParameters();
    w.ParameterFileEdit->setText(ExportParameterFileName);
    DialogHook::ExecModal(&w);
    ExportParameterFileName = w.ParameterFileEdit->text();
}
