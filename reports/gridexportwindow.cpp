/*
 * Builds and runs the "Esporta" dialog over a copy of a grid. The Parametri tab holds the column
 * ticks and the file layout; on the Dati tab the copy can be edited before it is written.
 * ShowGridExport fills Data, Prepare loads the controls from the shared GridExportSettings, the
 * modal run lets Export write the file, and StoreSettings writes the controls back. Export takes
 * its layout from the controls, not from the settings, and turns the rows of Data into bytes
 * through BuildGridExport.
 */
#include "reports/gridexportwindow.h"

#include "core/filedialogs.h"
#include "core/gridtools.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/namedconfigchooser.h"
#include "core/outputfiles.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "reports/gridexport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Twelve entries in the order of GridExportDelimiter's indexes, from 0 "niente" to 11 "invio". The
// combo's current index is passed on as that index, so the order here must match it.
const QStringList DelimiterItems = {QStringLiteral("niente"),        QStringLiteral(", virgola"),
                                    QStringLiteral("  tabulazione"), QStringLiteral("; punto e virgola"),
                                    QStringLiteral(": due punti"),   QStringLiteral("  spazio"),
                                    QStringLiteral("$ dollaro"),     QStringLiteral("# cancelletto"),
                                    QStringLiteral("@ chiocciola"),  QStringLiteral("|  barra"),
                                    QStringLiteral("* asterisco"),   QStringLiteral("invio")};
// Same order as ExportQualifier's indexes: none, single quote, double quote.
const QStringList SeparatorItems = {QStringLiteral("   {niente}"), QStringLiteral("'  {singolo apice}"),
                                    QStringLiteral("\" {doppio apice}")};

} // namespace

// Grid reads the Data member, which is destroyed right after this body and before QDialog deletes
// its children. Deleting the grid here keeps it from outliving Data.
TFormExpTot::~TFormExpTot()
{
    delete Grid;
    Grid = nullptr;
}

// Data starts as a single cell; ShowGridExport sizes and fills it before calling Prepare.
TFormExpTot::TFormExpTot(QWidget* parent) : QDialog(parent), Data(1, 1)
{
    setObjectName(QStringLiteral("FormExpTot"));
    setWindowTitle(QStringLiteral("Esporta"));
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(Pages, 1);

    PageParametri = new QWidget;
    PageParametri->setObjectName(QStringLiteral("TabParametri"));
    auto* p = new QGridLayout(PageParametri);
    int row = 0;
    p->addWidget(new QLabel(QStringLiteral("Dati da esportare"), PageParametri), row, 2);
    ColumnList = new QListWidget(PageParametri);
    ColumnList->setObjectName(QStringLiteral("ColumnList"));
    p->addWidget(ColumnList, row + 1, 2, 8, 1);
    p->addWidget(new QLabel(QStringLiteral("Riga testo dell'archivio su disco"), PageParametri), row++, 0, 1, 2);
    DelimitedRadio = new QRadioButton(
        QStringLiteral("Delimitata. I campi sono separati con un carattere (tabulazione ecc.)"), PageParametri);
    DelimitedRadio->setObjectName(QStringLiteral("DelimitedRadio"));
    FixedWidthRadio = new QRadioButton(
        QStringLiteral("A larghezza fissa. I campi sono allineati in colonne utilizzando spazi."), PageParametri);
    FixedWidthRadio->setObjectName(QStringLiteral("FixedWidthRadio"));
    p->addWidget(DelimitedRadio, row++, 0, 1, 2);
    p->addWidget(FixedWidthRadio, row++, 0, 1, 2);
    p->addWidget(new QLabel(QStringLiteral(" Delimitatore di campo "), PageParametri), row, 0);
    DelimiterList = new QComboBox(PageParametri);
    DelimiterList->setObjectName(QStringLiteral("DelimiterList"));
    DelimiterList->addItems(DelimiterItems);
    p->addWidget(DelimiterList, row++, 1);
    SeparatorGroup = new QWidget(PageParametri);
    SeparatorGroup->setObjectName(QStringLiteral("SeparatorGroup"));
    auto* sep = new QHBoxLayout(SeparatorGroup);
    sep->setContentsMargins(0, 0, 0, 0);
    sep->addWidget(new QLabel(QStringLiteral(" Separatore di testo "), SeparatorGroup));
    SeparatorList = new QComboBox(SeparatorGroup);
    SeparatorList->setObjectName(QStringLiteral("SeparatorList"));
    SeparatorList->addItems(SeparatorItems);
    sep->addWidget(SeparatorList);
    p->addWidget(SeparatorGroup, row++, 0, 1, 2);
    FieldNamesCheck = new QCheckBox(QStringLiteral("Esportare anche i nomi dei campi"), PageParametri);
    FieldNamesCheck->setObjectName(QStringLiteral("FieldNamesCheck"));
    p->addWidget(FieldNamesCheck, row++, 0, 1, 2);
    SameFileNameCheck = new QCheckBox(QStringLiteral("Utilizza sempre lo stesso nome file"), PageParametri);
    SameFileNameCheck->setObjectName(QStringLiteral("SameFileNameCheck"));
    p->addWidget(SameFileNameCheck, row++, 0, 1, 2);
    p->addWidget(new QLabel(QStringLiteral("Cartella dove esportare i dati"), PageParametri), row++, 0, 1, 2);
    FolderEdit = new QLineEdit(PageParametri);
    FolderEdit->setObjectName(QStringLiteral("FolderEdit"));
    FolderButton = new QPushButton(QStringLiteral("Sfoglia ..."), PageParametri);
    FolderButton->setObjectName(QStringLiteral("FolderButton"));
    p->addWidget(FolderEdit, row, 0);
    p->addWidget(FolderButton, row++, 1);
    p->addWidget(
        new QLabel(QStringLiteral("Nome da dare al file di testo dove verranno esportati i dati"), PageParametri),
        row++, 0, 1, 2);
    FileNameEdit = new QLineEdit(PageParametri);
    FileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
    FileNameButton = new QPushButton(QStringLiteral("Sfoglia ..."), PageParametri);
    FileNameButton->setObjectName(QStringLiteral("FileNameButton"));
    p->addWidget(FileNameEdit, row, 0);
    p->addWidget(FileNameButton, row++, 1);
    p->setRowStretch(row, 1);
    Pages->addTab(PageParametri, QStringLiteral("Parametri"));

    PageDati = new QWidget;
    PageDati->setObjectName(QStringLiteral("TabDati"));
    auto* d = new QVBoxLayout(PageDati);
    Grid = new StringGrid(&Data, PageDati);
    Grid->setObjectName(QStringLiteral("StringGrid1"));
    Grid->SetEditable(true);
    Grid->SetColumnSizing(true);
    d->addWidget(Grid);
    Pages->addTab(PageDati, QStringLiteral("Dati"));

    auto* panel = new GradientPanel(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(panel);
    buttons->addStretch(1);
    ButtonEsporta = new QPushButton(QStringLiteral("Esporta"), panel);
    ButtonEsporta->setObjectName(QStringLiteral("ButtonEsporta"));
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), panel);
    ButtonChiudi->setObjectName(QStringLiteral("ButtonChiudi"));
    // With auto-default off, none of these buttons becomes the default one, so Enter in a line
    // edit does not press them.
    for (QPushButton* b : {FolderButton, FileNameButton, ButtonEsporta, ButtonChiudi})
        b->setAutoDefault(false);
    buttons->addWidget(ButtonEsporta);
    buttons->addWidget(ButtonChiudi);
    layout->addWidget(panel);
    InstallInterfaceColours(this);

    // Each of these can change whether Esporta may run or whether the separator choice applies.
    connect(DelimitedRadio, &QRadioButton::toggled, this, &TFormExpTot::UpdateControls);
    connect(DelimiterList, &QComboBox::currentIndexChanged, this, &TFormExpTot::UpdateControls);
    connect(ColumnList, &QListWidget::itemChanged, this, &TFormExpTot::UpdateControls);
    connect(FileNameEdit, &QLineEdit::textChanged, this, &TFormExpTot::UpdateControls);
    connect(FileNameButton, &QPushButton::clicked, this, &TFormExpTot::BrowseFile);
    connect(FolderButton, &QPushButton::clicked, this, &TFormExpTot::BrowseFolder);
    // The dialog closes only when Export has written the file; a refusal or a failed write leaves
    // it open.
    connect(ButtonEsporta, &QPushButton::clicked, this, [this] {
        if (Export())
            accept();
    });
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    // Columns are fitted only the first time Dati is shown, so widths set by hand afterwards are
    // kept. qMin keeps the last fitted column inside the grid, at index 7 at most.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (Pages->widget(index) == PageDati && !dataShown_) {
            dataShown_ = true;
            AutoFitGridColumns(*Grid, 0, qMin(7, Data.ColCount() - 1), 0, -1, 0);
        }
    });
}

void TFormExpTot::Prepare(const QString& title)
{
    TGridExportSettings& s = GridExportSettings;
    setWindowTitle(QStringLiteral("Esporta dati: ") + title);
    // An empty mask becomes eleven ticks. Columns past the mask's length start unticked, so mask
    // "SSN" over five columns ticks only columns 0 and 1.
    if (s.ExportColumnMask.isEmpty())
        s.ExportColumnMask = QStringLiteral("SSSSSSSSSSS");
    // Blocks itemChanged while the list is rebuilt, so UpdateControls runs once at the end instead
    // of once per item.
    const QSignalBlocker block(ColumnList);
    ColumnList->clear();
    for (int c = 0; c < Data.ColCount(); ++c) {
        // Row 0 of Data gives the column names.
        auto* item = new QListWidgetItem(Data.Cells(c, 0), ColumnList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool ticked = c < s.ExportColumnMask.size() && s.ExportColumnMask.at(c) == QLatin1Char('S');
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    (s.FixedWidth ? FixedWidthRadio : DelimitedRadio)->setChecked(true);
    FieldNamesCheck->setChecked(s.ExportFieldNames);
    SameFileNameCheck->setChecked(s.SameFileName);
    // Stored indexes are clamped to the lists' ranges before being selected.
    DelimiterList->setCurrentIndex(Clamp(s.DelimiterIndex, 0, int(DelimiterItems.size()) - 1));
    SeparatorList->setCurrentIndex(Clamp(s.QualifierIndex, 0, int(SeparatorItems.size()) - 1));
    // Without SameFileName the name comes from the title through KeepFileNameChars, plus .txt.
    FileNameEdit->setText(s.SameFileName ? s.ExportFileName : KeepFileNameChars(title) + QStringLiteral(".txt"));
    FolderEdit->setText(s.ExportFolder);
    // Left blank, the folder is the one "Sfoglia ..." starts in: shown, not stored.
    FolderEdit->setPlaceholderText(ExportOutputFolder(DocumentFolder));
    Pages->setCurrentWidget(PageParametri);
    UpdateControls();
}

void TFormExpTot::UpdateControls()
{
    bool anyTicked = false;
    for (int i = 0; i < ColumnList->count(); ++i)
        anyTicked = anyTicked || ColumnList->item(i)->checkState() == Qt::Checked;
    ButtonEsporta->setEnabled(IsNotBlank(FileNameEdit->text()) && anyTicked);
    // BuildGridExport ignores the qualifier in fixed width, so the separator is shown only for the
    // delimited layout.
    SeparatorGroup->setVisible(DelimitedRadio->isChecked());
}

// Writes the controls back to the shared settings. ShowGridExport calls it once the dialog closes,
// whether by Esporta or Chiudi.
void TFormExpTot::StoreSettings() const
{
    TGridExportSettings& s = GridExportSettings;
    s.FixedWidth = FixedWidthRadio->isChecked();
    s.ExportFieldNames = FieldNamesCheck->isChecked();
    s.SameFileName = SameFileNameCheck->isChecked();
    s.DelimiterIndex = DelimiterList->currentIndex();
    s.QualifierIndex = SeparatorList->currentIndex();
    s.ExportFolder = FolderEdit->text();
    // The file name is stored only with SameFileName. Otherwise it is cleared, and the next
    // Prepare derives one from the title.
    s.ExportFileName = s.SameFileName ? FileNameEdit->text() : QString();
    QString mask;
    // One S or N per list row, in order, which Prepare reads back to set the ticks.
    for (int i = 0; i < ColumnList->count(); ++i)
        mask += ColumnList->item(i)->checkState() == Qt::Checked ? QLatin1Char('S') : QLatin1Char('N');
    s.ExportColumnMask = mask;
}

QString TFormExpTot::OutputFolder() const
{
    // The folder field's text when it is not blank; otherwise the same default its placeholder
    // shows.
    return IsBlank(FolderEdit->text()) ? ExportOutputFolder(DocumentFolder) : FolderEdit->text();
}

bool TFormExpTot::Export()
{
    // The name gets the txt default extension and, unless it carries its whole path, lies in
    // OutputFolder.
    const QString path = ExportOutputPath(OutputFolder(), AddDefaultExtension(FileNameEdit->text(), "txt"));
    // Checks run in order and stop at the first refusal: RefuseOwnFile, then whether the file can
    // be created, and only then the overwrite question.
    if (!RefuseOwnFile(path) || !CheckExportFileCanBeCreated(path) || !ConfirmOverwrite(path))
        return false;
    // Built from the controls, not from GridExportSettings, so the export uses what is shown even
    // before StoreSettings runs.
    TGridExportSettings settings;
    settings.FixedWidth = FixedWidthRadio->isChecked();
    settings.ExportFieldNames = FieldNamesCheck->isChecked();
    settings.DelimiterIndex = DelimiterList->currentIndex();
    settings.QualifierIndex = SeparatorList->currentIndex();
    QList<bool> ticked;
    for (int i = 0; i < ColumnList->count(); ++i)
        ticked << (ColumnList->item(i)->checkState() == Qt::Checked);
    // Rows come from Data, so edits made on the Dati tab are exported and the caller's grid stays
    // untouched.
    GridRowsText rows;
    for (int r = 0; r < Data.RowCount(); ++r)
        rows << Data.Rows(r);
    bool written = false;
    {
        // The wait cursor lasts only for building and writing; its scope closes before the
        // finished notice appears.
        WaitCursor wait;
        written = WriteExportFile(path, BuildGridExport(rows, ticked, settings));
    }
    if (!written)
        return false;
    ShowNotice(ExportFinishedText(path));
    return true;
}

void TFormExpTot::BrowseFile()
{
    FileDialogSettings dialog;
    dialog.Title = QStringLiteral("Nome da dare al file di testo dove verranno esportati i dati");
    dialog.Filter = QStringLiteral("File testo *.txt|*.txt|Tutti i file *.*|*.*");
    dialog.DefaultExt = QStringLiteral("txt");
    dialog.InitialDir = OutputFolder();
    dialog.FileName = FileNameEdit->text();
    // The file is asked about when "Esporta" writes it, not twice.
    if (!ExecuteSaveDialog(dialog) || !RefuseOwnFile(dialog.FileName))
        return;
    // The chosen path is split into the name and folder fields, and Export rebuilds the same path
    // from them.
    const QString chosen = dialog.FileName;
    FileNameEdit->setText(FileNameOfPath(chosen));
    FolderEdit->setText(ExtractFolder(chosen));
}

void TFormExpTot::BrowseFolder()
{
    QString folder;
    ChooseFolder(FolderEdit->text(), QStringLiteral("Cartella dove esportare i dati"), folder);
    FolderEdit->setText(folder);
}

void ShowGridExport(const GridData& grid, int columnCount, int lastRow, int firstRow, const QString& title,
                    const QString& documentFolder)
{
    TFormExpTot window;
    window.DocumentFolder = documentFolder;
    // With firstRow 2 and lastRow 12 the copy has 11 rows, and its row 0 is grid row 2, which
    // supplies the column names. A single row gets no fixed row. The column count is clamped to
    // 1-999.
    const int cols = Clamp(columnCount, 1, 999);
    const int rows = qMax(1, lastRow - firstRow + 1);
    window.Data.SetColCount(cols);
    window.Data.SetRowCount(rows);
    window.Data.SetFixedRows(rows > 1 ? 1 : 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            window.Data.SetCells(c, r, grid.Cells(c, firstRow + r));
    window.Prepare(title);
    DialogHook::ExecModal(&window);
    // Runs after either button, so the choices are kept even when nothing was exported.
    window.StoreSettings();
}
