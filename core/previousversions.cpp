/*
 * Imports the data of an earlier version of the program (6 or 7) into a destination folder. Price
 * lists are converted one by one through the ImportOldPriceList call, and each chosen group of
 * document files is copied by extension. ImportRun keeps the counters of one run and sends report
 * lines and percentages through an ImportProgressSink. The dialog turns its controls into an
 * OldVersionImport request, checks module rights and both folders, and writes the report into its
 * text pane while the run goes on. It then passes the copied paths to DocumentFilesImported and
 * ends with a summary that names every failure. ShowImportOldVersion checks access to the
 * utilities, presets both folders, loads the help text into the pane and shows the window modally.
 */
#include "core/previousversions.h"

#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"
#include "core/useraccess.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/rtfreader.h"
#include "platform/winfs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Text of the first row of the price list checklist; while that row is ticked, Request takes every
// list whatever its own tick.
const QString allRows = QStringLiteral("< Tutti >");

// The file of that name in the folder, found without regard to case.
QString FindFile(const QString& folder, const QString& name)
{
    return ResolveCaseInsensitive(CombinePath(folder, name));
}

bool IsFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

// Files of the folder with that extension (without regard to case), in name order.
QStringList FilesWithExtension(const QString& folder, const QString& extension)
{
    QStringList names;
    const QDir dir(folder);
    // An empty folder name gives no files at all, since QDir with an empty path would mean the
    // current directory.
    if (folder.isEmpty() || !dir.exists())
        return names;
    // Hidden and system files are listed too, and the names come sorted, so a group is copied in
    // name order.
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        // A name that is only an extension, such as ".c6d", has an empty base name and is skipped.
        if (info.suffix().compare(extension, Qt::CaseInsensitive) == 0 && !info.completeBaseName().isEmpty())
            names << info.fileName();
    }
    return names;
}

// One run's counters and the report.
class ImportRun
{
public:
    // Only references to the request and the sink are kept, so both must outlive the run;
    // ImportOldVersion builds the run as a temporary inside one expression.
    ImportRun(const OldVersionImport& import, const ImportProgressSink& sink) : import_(import), sink_(sink) {}

    // Either callback of the sink may be missing; then lines or percentages are simply not
    // reported.
    void Line(const QString& text) const
    {
        if (sink_.AddLine)
            sink_.AddLine(text);
    }
    void Progress() const
    {
        // Percent of steps done, rounded half up: 3 of 8 steps gives 37.5, which is shown as 38.
        if (sink_.Progress)
            sink_.Progress(static_cast<int>(RoundHalfUp(SafeDivide(done_, total_) * 100)));
    }

    // One copy under the file's own name, with its numbered line: the base name, or the whole
    // name for the two named files.
    void CopyFile(const QString& source, bool wholeName = false)
    {
        // Counted before the copy is tried, so the window can tell a source with nothing in it
        // from one whose copies failed.
        ++result_.FilesFound;
        // The destination takes the source's file name, matched without regard to case against
        // what is already in the destination folder.
        const QString to = FindFile(import_.DestinationFolder, QFileInfo(source).fileName());
        if (!CopyFileBlocks(source, to)) {
            // The same file on both sides is nothing to import, not a failure.
            if (!IsSameFile(source, to))
                result_.FilesNotCopied << QDir::toNativeSeparators(to);
            return;
        }
        // copies_ numbers the lines within one group only; CopyGroup resets it.
        ++copies_;
        ++result_.FilesCopied;
        // These paths are later handed to DocumentFilesImported.
        result_.CopiedFiles << to;
        const QFileInfo info(source);
        Line(QStringLiteral("%1 - %2").arg(copies_).arg(wholeName ? info.fileName() : info.completeBaseName()));
    }
    void CopyFilesByExtension(const QString& extension)
    {
        for (const QString& file : FilesWithExtension(import_.SourceFolder, extension))
            CopyFile(CombinePath(import_.SourceFolder, file));
    }
    void CopyGroup(const QString& title, const QStringList& extensions, const QStringList& namedFiles = {})
    {
        // Numbering restarts for each group, so every group's lines count from 1.
        copies_ = 0;
        Line(title);
        // The named files come first and are reported by their whole name; a name that is not in
        // the source folder is skipped without counting.
        for (const QString& name : namedFiles) {
            const QString source = FindFile(import_.SourceFolder, name);
            if (IsFile(source))
                CopyFile(source, true);
        }
        for (const QString& extension : extensions)
            CopyFilesByExtension(extension);
        // A group counts as a single step of total_, however many files it copied.
        ++done_;
        Progress();
    }

    OldVersionImportResult Run()
    {
        const QStringList& lists = import_.PriceLists;
        // One step for each price list plus one for each chosen group: 3 lists with bills and
        // books ticked give 5 steps.
        total_ = int(lists.size()) + int(import_.Bills) + int(import_.Books) + int(import_.OtherData);
        Line(QStringLiteral(" > > > > > > Inizio Importazione"));
        if (!lists.isEmpty())
            Line(QStringLiteral("- Importarzione di %1 E. P.").arg(lists.size()));
        for (const QString& name : lists) {
            // ImportOldPriceList gets the version, both folders and the list's name, and says
            // whether the list was imported.
            const bool imported =
                ImportOldPriceList(import_.Version, import_.SourceFolder, import_.DestinationFolder, name);
            if (imported) {
                // done_ advances only on success, so both the line numbers and the progress count
                // imported lists only.
                ++done_;
                ++result_.PriceListsImported;
                Line(QStringLiteral("%1 - %2").arg(done_).arg(name));
            } else {
                ++result_.PriceListsFailed;
                result_.PriceListsNotImported << name;
            }
            Progress();
        }
        // At this point done_ is exactly the number of lists imported.
        if (done_ > 0)
            Line(QStringLiteral("Importati %1 E. P.").arg(done_));
        if (import_.Bills)
            CopyGroup(QStringLiteral("- Computi metrici"), {QStringLiteral("c6d"), QStringLiteral("c6t")});
        if (import_.Books)
            CopyGroup(QStringLiteral("- Libretti delle misure"),
                      {QStringLiteral("L6d"), QStringLiteral("L6t"), QStringLiteral("L6e")});
        if (import_.OtherData)
            CopyGroup(QStringLiteral("- Altri dati"),
                      {QStringLiteral("TbC"), QStringLiteral("csc"), QStringLiteral("cdc"), QStringLiteral("cop"),
                       QStringLiteral("CrP"), QStringLiteral("das"), QStringLiteral("dac"), QStringLiteral("mco"),
                       QStringLiteral("cap"), QStringLiteral("mca"), QStringLiteral("all"), QStringLiteral("mal")},
                      {QStringLiteral("ZORORUZE.DAT"), QStringLiteral("RORODIZO.DAT")});
        Line(QStringLiteral(" > > > > > >   F i n e   < < < < < <"));
        return result_;
    }

private:
    const OldVersionImport& import_;
    const ImportProgressSink& sink_;
    OldVersionImportResult result_;
    int total_ = 0;
    int done_ = 0;
    int copies_ = 0;
};

} // namespace

// Called for each price list with the version, source folder, destination folder and list name;
// true when the list was imported.
UpwardCall<bool(int, const QString&, const QString&, const QString&)> ImportOldPriceList;
// Called once after a run with the paths of every file copied.
UpwardCall<void(const QStringList&)> DocumentFilesImported;

QStringList FindOldPriceLists(const QString& folder, int version)
{
    QStringList names;
    // Version 6 lists are found by their k6y index files and later ones by k7y; each list is named
    // by the base name of its file.
    for (const QString& file : FilesWithExtension(folder, version == 6 ? QStringLiteral("k6y") : QStringLiteral("k7y")))
        names << QFileInfo(file).completeBaseName();
    return names;
}

OldVersionImportResult ImportOldVersion(const OldVersionImport& import, const ImportProgressSink& sink)
{
    // A fresh run for each call, so every counter starts at zero.
    return ImportRun(import, sink).Run();
}

bool ImportRightsGranted(const OldVersionImport& import)
{
    // Each chosen part needs the rights of its module, and the first refusal stops the import
    // before anything is read or written.
    if (!import.PriceLists.isEmpty() && !CheckModuleAccess(ModulePriceList, true, true))
        return false;
    if (import.Bills && !CheckModuleAccess(ModuleBillOfQuantities, true, true))
        return false;
    if (import.Books && !CheckModuleAccess(ModuleWorksAccounting, true, true))
        return false;
    return !import.OtherData || CheckModuleAccess(ModuleAttachments, true, true);
}

QString DefaultOldDataFolder(int version)
{
    // The earlier installations stood beside this one.
    return CombinePath(ExtractFolder(ProgramFolder()),
                       version == 6 ? QStringLiteral("Vemo6/Dati/") : QStringLiteral("Vemo7/Dati/"));
}

// ---- The window ----

TForm_ImpVers6::TForm_ImpVers6(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_ImpVers6"));
    setWindowTitle(QStringLiteral("Importazione dati dalle Versioni precedenti di Vemo"));
    auto* layout = new QVBoxLayout(this);

    // Builds a titled group holding a line edit and a "Seleziona ..." button, returns the three
    // widgets through the references and appends the group to the main layout.
    auto folderBox = [this, layout](const QString& caption, const QString& boxName, const QString& editName,
                                    const QString& buttonName, QGroupBox*& box, QLineEdit*& edit,
                                    QPushButton*& button) {
        box = new QGroupBox(caption, this);
        box->setObjectName(boxName);
        auto* row = new QHBoxLayout(box);
        edit = new QLineEdit(box);
        edit->setObjectName(editName);
        button = new QPushButton(QStringLiteral("Seleziona ..."), box);
        button->setObjectName(buttonName);
        row->addWidget(edit);
        row->addWidget(button);
        layout->addWidget(box);
    };
    // Item 1 (version 7) is the default; the source folder and its title are filled later, by
    // SetSourceVersion.
    RadioGroup1 = new RadioGroup(QStringLiteral(" Importa datti dalla "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->SetItems({QStringLiteral("Versione 6"), QStringLiteral("Versione 7")});
    RadioGroup1->SetColumns(2);
    RadioGroup1->SetItemIndex(1);
    layout->addWidget(RadioGroup1);
    folderBox(QString(), QStringLiteral("GroupBox_Orig"), QStringLiteral("Edit_Orig"), QStringLiteral("BitBtn_Orig"),
              GroupBox_Orig, Edit_Orig, BitBtn_Orig);
    folderBox(QStringLiteral(" Cartella dove salvare i dati trasformati per la versione 8  "),
              QStringLiteral("GroupBox_Dest"), QStringLiteral("Edit_Dest"), QStringLiteral("BitBtn_Dest"),
              GroupBox_Dest, Edit_Dest, BitBtn_Dest);

    auto* middle = new QHBoxLayout;
    GroupBox_EP = new QGroupBox(QStringLiteral(" E.P. da importare "), this);
    GroupBox_EP->setObjectName(QStringLiteral("GroupBox_EP"));
    auto* lists = new QVBoxLayout(GroupBox_EP);
    CheckListBox1 = new QListWidget(GroupBox_EP);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    lists->addWidget(CheckListBox1);
    middle->addWidget(GroupBox_EP);
    GroupBox_Elab = new QGroupBox(QStringLiteral(" Elaborati da importare "), this);
    GroupBox_Elab->setObjectName(QStringLiteral("GroupBox_Elab"));
    auto* groups = new QVBoxLayout(GroupBox_Elab);
    // Every group check box starts ticked, and toggling one re-evaluates the Importa button.
    auto groupBox = [this, groups](const char* name, const char* caption) {
        auto* box = new QCheckBox(QString::fromUtf8(caption), GroupBox_Elab);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(true);
        groups->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this] { UpdateImportButton(); });
        return box;
    };
    CheckBox_cmet = groupBox("CheckBox_cmet", "Computi");
    CheckBox_lmis = groupBox("CheckBox_lmis", "Contabilità");
    CheckBox_dati = groupBox("CheckBox_dati", "Altri dati (costi, cronoprogramma, ecc.)");
    groups->addStretch();
    middle->addWidget(GroupBox_Elab);
    layout->addLayout(middle);

    GroupBox_Info = new QGroupBox(QStringLiteral(" Info "), this);
    GroupBox_Info->setObjectName(QStringLiteral("GroupBox_Info"));
    auto* info = new QVBoxLayout(GroupBox_Info);
    RichEdit1 = new QTextEdit(GroupBox_Info);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    info->addWidget(RichEdit1);
    layout->addWidget(GroupBox_Info);

    ProgressBar1 = new GradientProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    layout->addWidget(ProgressBar1);

    auto* bottom = new GradientPanel(this);
    bottom->setObjectName(QStringLiteral("JvGradient1"));
    auto* buttons = new QHBoxLayout(bottom);
    buttons->addStretch();
    BitBtn2 = new QPushButton(QStringLiteral("Importa"), bottom);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("Help"), bottom);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn1 = new QPushButton(QStringLiteral("Chiudi"), bottom);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn1);
    layout->addWidget(bottom);
    MarkButtonPanel(bottom);

    connect(RadioGroup1, &RadioGroup::itemIndexChanged, this, [this] { SetSourceVersion(); });
    connect(Edit_Orig, &QLineEdit::textChanged, this, [this] { UpdateImportButton(); });
    connect(Edit_Dest, &QLineEdit::textChanged, this, [this] { UpdateImportButton(); });
    // The lists are refilled only when editing of the source folder ends, not on every keystroke.
    connect(Edit_Orig, &QLineEdit::editingFinished, this, [this] { FillOldPriceLists(); });
    connect(BitBtn_Orig, &QPushButton::clicked, this, [this] { ChooseImportFolder(true); });
    connect(BitBtn_Dest, &QPushButton::clicked, this, [this] { ChooseImportFolder(false); });
    // Both a change of tick and a move of the current row go through RowChanged.
    connect(CheckListBox1, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { RowChanged(CheckListBox1->row(item)); });
    connect(CheckListBox1, &QListWidget::currentRowChanged, this, [this](int row) { RowChanged(row); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { ImportOldVersion(); });
    connect(BitBtn3, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("utilita/importa_6_7.html")); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    InstallInterfaceColours(this);
}

int TForm_ImpVers6::Version() const
{
    // Index 0 is version 6; any other index means 7.
    return RadioGroup1->ItemIndex() == 0 ? 6 : 7;
}

void TForm_ImpVers6::SetSourceVersion()
{
    // Changing the version resets the source folder to that version's default, replacing any typed
    // path.
    const int version = Version();
    Edit_Orig->setText(DefaultOldDataFolder(version));
    GroupBox_Orig->setTitle(QStringLiteral(" Cartella dove leggere i dati della versione %1  ").arg(version));
    FillOldPriceLists();
}

void TForm_ImpVers6::FillOldPriceLists()
{
    // updatingRows_ keeps RowChanged from reacting to the itemChanged signals this refill emits.
    updatingRows_ = true;
    CheckListBox1->clear();
    auto addRow = [this](const QString& text, bool ticked) {
        auto* item = new QListWidgetItem(text, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    };
    // The all-lists row is always added and starts ticked, so every list found is imported unless
    // the user changes the ticks.
    addRow(allRows, true);
    // The rows are the lists' names as their files are named.
    for (const QString& name : FindOldPriceLists(NativePath(Edit_Orig->text().trimmed()), Version()))
        addRow(name, false);
    updatingRows_ = false;
    UpdateImportButton();
}

void TForm_ImpVers6::UpdateImportButton()
{
    const bool groups = CheckBox_cmet->isChecked() || CheckBox_lmis->isChecked() || CheckBox_dati->isChecked();
    BitBtn2->setEnabled(IsNotBlank(Edit_Orig->text()) && IsNotBlank(Edit_Dest->text()) &&
                        (CheckListBox1->count() > 0 || groups));
}

void TForm_ImpVers6::RowChanged(int row)
{
    // A negative row means there is no current row.
    if (updatingRows_ || row < 0 || CheckListBox1->count() == 0)
        return;
    // While the all-lists row is ticked, any tick or move on another row unticks every row but the
    // first; to choose single lists, the first row must be unticked first.
    if (CheckListBox1->item(0)->checkState() != Qt::Checked)
        return;
    updatingRows_ = true;
    for (int i = 1; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
    updatingRows_ = false;
}

void TForm_ImpVers6::ChooseImportFolder(bool source)
{
    QLineEdit* edit = source ? Edit_Orig : Edit_Dest;
    FileDialogSettings dialog;
    dialog.Title = source ? QStringLiteral("Cartella che contiene i dati da importare")
                          : QStringLiteral("Cartella dove salvare i dati importati");
    // The source dialog filters by the index extension of the chosen version, the destination
    // dialog by k7y. The proposed name "Dati" and AllowNewFile let a folder be chosen even when no
    // matching file is there, and only the folder of the chosen name is kept.
    const QString extension =
        source ? (Version() == 6 ? QStringLiteral("k6y") : QStringLiteral("k7y")) : QStringLiteral("k7y");
    dialog.Filter = QStringLiteral("Directory |*.") + extension;
    dialog.FileName = QStringLiteral("Dati");
    dialog.InitialDir = edit->text();
    dialog.AllowNewFile = true;
    if (!ExecuteOpenDialog(dialog))
        return;
    edit->setText(ExtractFolder(dialog.FileName));
    if (source)
        FillOldPriceLists();
}

OldVersionImport TForm_ImpVers6::Request() const
{
    OldVersionImport import;
    import.Version = Version();
    import.SourceFolder = NativePath(Edit_Orig->text().trimmed());
    import.DestinationFolder = NativePath(Edit_Dest->text().trimmed());
    // all is true only when the first row exists and is ticked.
    const bool all = CheckListBox1->count() > 0 && CheckListBox1->item(0)->checkState() == Qt::Checked;
    for (int i = 1; i < CheckListBox1->count(); ++i) {
        if (all || CheckListBox1->item(i)->checkState() == Qt::Checked)
            import.PriceLists << CheckListBox1->item(i)->text();
    }
    import.Bills = CheckBox_cmet->isChecked();
    import.Books = CheckBox_lmis->isChecked();
    import.OtherData = CheckBox_dati->isChecked();
    return import;
}

QStringList TForm_ImpVers6::ReportLines() const
{
    QStringList lines;
    // Each paragraph of the report pane becomes one line.
    for (QTextBlock block = RichEdit1->document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

void TForm_ImpVers6::ShowImportProgress(int percent)
{
    // Small steps are not worth a repaint.
    if (percent > ProgressBar1->value() + 3) {
        ProgressBar1->setValue(percent);
        repaint();
    }
}

void TForm_ImpVers6::ImportOldVersion()
{
    const OldVersionImport import = Request();
    if (!ImportRightsGranted(import))
        return;
    // Both folders are checked after the rights, and the first missing one ends the import with
    // its name.
    for (const QString& folder : {import.SourceFolder, import.DestinationFolder}) {
        if (!QDir(folder).exists()) {
            ReportError(QStringLiteral("Cartella inesistente: ") + folder);
            return;
        }
    }
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    RichEdit1->clear();
    // The first line replaces the pane's text and each later one is appended; first is captured by
    // reference, and the sink is used only within this call.
    bool first = true;
    ImportProgressSink sink;
    sink.AddLine = [this, &first](const QString& line) {
        if (first)
            RichEdit1->setPlainText(line);
        else
            RichEdit1->append(line);
        first = false;
    };
    sink.Progress = [this](int percent) { ShowImportProgress(percent); };
    // The global qualifier calls the free function rather than this member of the same name.
    const OldVersionImportResult result = ::ImportOldVersion(import, sink);
    // A document of the program replaced here must not be written back over the import from memory.
    if (!result.CopiedFiles.isEmpty())
        DocumentFilesImported(result.CopiedFiles);
    // The bar is filled and hidden again once the run is over.
    ProgressBar1->setValue(ProgressBar1->maximum());
    ProgressBar1->hide();
    // Every list or file that failed is named: a short count alone would read as a success.
    QString failures;
    if (!result.PriceListsNotImported.isEmpty())
        failures += QStringLiteral("\nE. P. non importati: ") + result.PriceListsNotImported.join(QStringLiteral(", "));
    if (!result.FilesNotCopied.isEmpty())
        failures += QStringLiteral("\nFile non importati: ") + result.FilesNotCopied.join(QStringLiteral(", "));
    // A run that brought nothing over must not read as a success.
    if (result.PriceListsImported == 0 && result.FilesCopied == 0) {
        // With no lists asked for and no files found, the source simply held nothing; otherwise
        // the failures are listed.
        if (import.PriceLists.isEmpty() && result.FilesFound == 0)
            ReportError(QStringLiteral("Nessun dato importato: la cartella ") + import.SourceFolder +
                        QStringLiteral(" non contiene elenchi prezzi né elaborati da importare."));
        else
            ReportError(QStringLiteral("Nessun dato importato da ") + import.SourceFolder + QStringLiteral(".") +
                        failures);
        return;
    }
    const QString done = QStringLiteral("Importazione terminata.\nImportati %1 E. P. e %2 file.")
                             .arg(result.PriceListsImported)
                             .arg(result.FilesCopied);
    // Any failure turns the summary into an error message, even when something was imported.
    if (failures.isEmpty())
        ShowNotice(done);
    else
        ReportError(done + failures);
}

void ShowImportOldVersion()
{
    // The window opens only with the rights of the utilities module.
    if (!CheckModuleAccess(ModuleUtilities, true, true))
        return;
    TForm_ImpVers6 window;
    // The destination defaults to the documents folder, or, when that is blank, to the folder of
    // PriceListBaseName[1].
    QString destination = DocumentsFolder();
    if (IsBlank(destination))
        destination = ExtractFolder(PriceListBaseName[1]);
    window.Edit_Dest->setText(destination);
    // Sets the default source folder, its title and the list rows for the version selected by
    // default.
    window.SetSourceVersion();
    window.UpdateImportButton();
    // The pane shows the help text from the RTF file, when there is one, until an import clears it
    // for the report.
    window.RichEdit1->clear();
    const QString help = ResolveCaseInsensitive(HelpFilePath(QStringLiteral("ImpEpVers6.rtf")));
    if (IsFile(help))
        ReadRtfFile(help, *window.RichEdit1->document());
    // Shown modally through DialogHook.
    DialogHook::ExecModal(&window);
}
