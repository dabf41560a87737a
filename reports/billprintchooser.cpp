/*
 * Shows a dialog listing twelve report kinds in a two-column radio group, and sends the chosen
 * kind to the right print-settings dialog. Each of the three action buttons stores the selected
 * index in BillPrintChoice and ReportType, then opens list, category-summary or bill settings with
 * mode 1, 2 or 3. Index 8 first opens the comparison dialog. There the user browses for a project
 * bill and a variant bill, whose paths are kept in BillPrintChoice. Confirming that dialog makes
 * the project bill the current bill and sets VariantBillPath, and only then do the bill settings
 * open.
 */
#include "reports/billprintchooser.h"

#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "core/windowpositions.h"
#include "documents/comparisonsumswindow.h"
#include "documents/documentstate.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "reports/billprintsettings.h"
#include "reports/billreportwindow.h"
#include "reports/listprintsettings.h"
#include "reports/reportsettings.h"
#include "reports/summaryprintsettings.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Shared by both dialogs for the life of the program: the chooser reads and writes
// LastBillReportChoice, and the comparison dialog browses into the two file fields.
BillPrintChooserState BillPrintChoice;

void ResetBillPrintChooserState()
{
    // A value-initialised struct puts the choice back to 0 and empties both file names.
    BillPrintChoice = BillPrintChooserState{};
}

namespace {

// The index of each entry drives RunAction's dispatch: 0-3 open bill settings, 4-7 list settings,
// 8 the comparison, and 9-11 category summaries. The builders also read ReportType minus 9 as the
// category level for 9-11, so inserting or reordering entries shifts all of these.
const QStringList BillReportItems = {QStringLiteral("Computo metrico estimativo"),
                                     QStringLiteral("Computo delle sole quantità"),
                                     QStringLiteral("Sommario del computo metrico"),
                                     QStringLiteral("Stima lavori"),
                                     QStringLiteral("Elenco prezzi"),
                                     QStringLiteral("Elenco descrittivo"),
                                     QStringLiteral("Lista categorie lavori"),
                                     QStringLiteral("Stima categorie lavori"),
                                     QStringLiteral("Quadro comparativo"),
                                     QStringLiteral("Riepilogo corpi d'opera"),
                                     QStringLiteral("Riepilogo x categorie"),
                                     QStringLiteral("Riepilogo x sub-categorie")};

// The bill a comparison file names, without its ".c6d" only: a document path may hold other dots.
QString BillPathOf(const QString& file)
{
    return RemoveOwnExtension(file, QLatin1String(BillExtension));
}

// Creates the panel that holds a dialog's button row and gives it the object name passed in.
// Because the panel is created with a parent, the parent deletes it under Qt's ownership rules.
GradientPanel* ButtonPanel(QWidget* parent, const char* name)
{
    auto* panel = new GradientPanel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    MarkButtonPanel(panel);
    return panel;
}

} // namespace

// billPath_ is kept so RunAction can pass it on. A confirmed comparison rewrites it through
// ChooseComparisonBills' reference parameter.
TForm17::TForm17(const QString& billPath, QWidget* parent) : QDialog(parent), billPath_(billPath)
{
    setObjectName(QStringLiteral("Form17"));
    setWindowTitle(QStringLiteral("Stampa:"));
    auto* layout = new QVBoxLayout(this);
    RadioGroup1 = new RadioGroup(QStringLiteral(" Stampare ... "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    // The items keep the order of BillReportItems, so ItemIndex() matches the numbering RunAction
    // tests.
    RadioGroup1->SetItems(BillReportItems);
    RadioGroup1->SetColumns(2);
    layout->addWidget(RadioGroup1, 1);
    GradientPanel* panel = ButtonPanel(this, "Panel1");
    auto* buttons = new QHBoxLayout(panel);
    BitBtnDati = MakeNamedButton(panel, "BitBtnDati", QStringLiteral("&Dati di St."),
                                 QStringLiteral("Per modificare i dati di stampa"));
    BitBtnAnteprima = MakeNamedButton(panel, "BitBtnAnteprima", QStringLiteral("&Anteprima"),
                                      QStringLiteral("Visualizza l'anteprima di stampa"));
    BitBtnStampa = MakeNamedButton(panel, "BitBtnStampa", QStringLiteral("&Stampa"),
                                   QStringLiteral("Stampa direttamente l'elaborato"));
    BitBtnHelp = MakeNamedButton(panel, "BitBtnHelp", QStringLiteral("&Help"));
    BitBtnChiudi = MakeNamedButton(panel, "BitBtnChiudi", QStringLiteral("Chiudi"));
    for (QPushButton* b : {BitBtnDati, BitBtnAnteprima, BitBtnStampa, BitBtnHelp, BitBtnChiudi})
        buttons->addWidget(b);
    layout->addWidget(panel);
    // The lambdas pass the mode numbers that RunAction forwards unchanged to the settings dialogs.
    connect(BitBtnDati, &QPushButton::clicked, this, [this] { RunAction(1); });
    connect(BitBtnAnteprima, &QPushButton::clicked, this, [this] { RunAction(2); });
    connect(BitBtnStampa, &QPushButton::clicked, this, [this] { RunAction(3); });
    connect(BitBtnHelp, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("computo\\stampa_computo.html")); });
    // Closing only ends the modal loop: no report action runs.
    connect(BitBtnChiudi, &QPushButton::clicked, this, &QDialog::reject);
    InstallInterfaceColours(this);
    CentreOnMainWindowWhenShown(this);
}

void TForm17::RunAction(int mode)
{
    // With no item selected (index -1), the first kind, 0, is used.
    const int choice = RadioGroup1->ItemIndex() < 0 ? 0 : RadioGroup1->ItemIndex();
    BillPrintChoice.LastBillReportChoice = choice;
    // Stored before dispatch, so the settings dialog's captions and the report builders see the
    // kind that was just chosen.
    ReportType = choice;
    // For example, choice 6 opens list settings, 8 opens bill settings only after the comparison
    // dialog is confirmed, and 10 opens category-summary settings.
    if (choice >= 4 && choice <= 7)
        ShowListPrintSettings(mode, billPath_);
    else if (choice == 8) {
        // When the comparison is cancelled, nothing opens and billPath_ keeps the open bill.
        if (ChooseComparisonBills(billPath_))
            ShowBillPrintSettings(mode, billPath_);
    } else if (choice >= 9)
        ShowCategorySummaryPrintSettings(mode, true, billPath_);
    else
        ShowBillPrintSettings(mode, billPath_);
}

// Builds the chooser on the stack, so each opening starts from fresh widgets. Only the last choice
// carries over through BillPrintChoice.
void ShowBillPrintChooser(const QString& billPath)
{
    TForm17 form(billPath);
    form.RadioGroup1->SetItemIndex(BillPrintChoice.LastBillReportChoice);
    form.setWindowTitle(QStringLiteral("Stampa - ") + DisplayPath(billPath));
    // Blocks until the dialog closes; the form is destroyed when this function returns.
    DialogHook::ExecModal(&form);
}

TForm20::TForm20(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form20"));
    setWindowTitle(QStringLiteral("Quadro comparativo"));
    auto* layout = new QVBoxLayout(this);
    // Builds one file group: a caption box holding a name label and a Sfoglia button. The dialog
    // filters events on both the box and the label, so a click on either one browses, just like
    // the button.
    auto group = [&](const QString& caption, const char* boxName, const char* labelName, const char* buttonName,
                     QGroupBox*& box, QLabel*& label, QPushButton*& button) {
        box = new QGroupBox(caption, this);
        box->setObjectName(QString::fromLatin1(boxName));
        auto* row = new QHBoxLayout(box);
        label = new QLabel(box);
        label->setObjectName(QString::fromLatin1(labelName));
        // Keeps room for a file name, because the label starts empty until a file is chosen.
        label->setMinimumWidth(260);
        row->addWidget(label, 1);
        button = MakeNamedButton(box, buttonName, QStringLiteral("Sfoglia"));
        row->addWidget(button);
        box->installEventFilter(this);
        label->installEventFilter(this);
        layout->addWidget(box);
    };
    group(QStringLiteral(" Computo di progetto "), "GroupBoxProgetto", "LabelProgetto", "SfogliaProgetto",
          GroupBoxProgetto, LabelProgetto, SfogliaProgetto);
    group(QStringLiteral(" Computo di perizia "), "GroupBoxPerizia", "LabelPerizia", "SfogliaPerizia", GroupBoxPerizia,
          LabelPerizia, SfogliaPerizia);
    GradientPanel* panel = ButtonPanel(this, "Panel1");
    auto* buttons = new QHBoxLayout(panel);
    BitBtnStampa = MakeNamedButton(panel, "BitBtnStampa", QStringLiteral("Stampa"));
    BitBtnAnnulla = MakeNamedButton(panel, "BitBtnAnnulla", QStringLiteral("Annulla"));
    BitBtnSomme = MakeNamedButton(panel, "BitBtnSomme", QStringLiteral("&Somme a disposizione"));
    for (QPushButton* b : {BitBtnStampa, BitBtnAnnulla, BitBtnSomme})
        buttons->addWidget(b);
    layout->addWidget(panel);
    connect(SfogliaProgetto, &QPushButton::clicked, this, &TForm20::BrowseProject);
    connect(SfogliaPerizia, &QPushButton::clicked, this, &TForm20::BrowseVariant);
    connect(BitBtnStampa, &QPushButton::clicked, this, &TForm20::Confirm);
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnSomme, &QPushButton::clicked, this, &TForm20::ShowSums);
    InstallInterfaceColours(this);
    CentreOnMainWindowWhenShown(this);
}

// A mouse release on a group's box or label opens that group's browse dialog. Returning true
// consumes the event; all other events go to QDialog's handling.
bool TForm20::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == GroupBoxProgetto || watched == LabelProgetto) {
            BrowseProject();
            return true;
        }
        if (watched == GroupBoxPerizia || watched == LabelPerizia) {
            BrowseVariant();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A label stays empty only when its file name is blank, and Confirm relies on that emptiness to
// reject the comparison.
void TForm20::ShowNames()
{
    auto shown = [](const QString& file) {
        // The extension is stripped and then added back, so a file recorded without ".c6d" still
        // shows with it.
        return IsBlank(file) ? QString() : SafeBaseName(BillPathOf(file) + QStringLiteral(".c6d"));
    };
    LabelProgetto->setText(shown(BillPrintChoice.ComparisonProjectFile));
    LabelPerizia->setText(shown(BillPrintChoice.ComparisonVariantFile));
}

// The dialog starts on the group's current file. On cancel the file is left as it was and false is
// returned.
bool TForm20::Browse(QString& file)
{
    FileDialogSettings dialog;
    dialog.Filter = QStringLiteral("Computo Metrico|*.c6d");
    dialog.OpensDocument = true;
    dialog.FileName = SafeDialogFileName(file);
    // Both groups browse from the project bill's folder.
    PrepareOpenDialog(dialog, FileFolderOrProgramFolder(BillPrintChoice.ComparisonProjectFile));
    if (!ExecuteOpenDialog(dialog))
        return false;
    file = dialog.FileName;
    return true;
}

void TForm20::BrowseProject()
{
    // The chosen project becomes the open bill only when the comparison is confirmed: until then
    // its sums at disposal are its own file's, not the open bill's in memory.
    Browse(BillPrintChoice.ComparisonProjectFile);
    // The labels are refreshed even when the dialog was cancelled; they then show the unchanged
    // names.
    ShowNames();
}

void TForm20::BrowseVariant()
{
    Browse(BillPrintChoice.ComparisonVariantFile);
    ShowNames();
}

void TForm20::ShowSums()
{
    // The sums shown are those of the current bill document paired with the chosen project path
    // without its extension; see the note in BrowseProject.
    ShowComparisonSumsForm(CurrentBillDocument(), BillPathOf(BillPrintChoice.ComparisonProjectFile));
}

void TForm20::Confirm()
{
    // Checks the labels rather than the stored names, because ShowNames has already turned blank
    // names into empty labels.
    if (LabelProgetto->text().isEmpty() || LabelPerizia->text().isEmpty()) {
        ReportError(QStringLiteral("Computi metrici non definiti"));
        return;
    }
    // Set before the dialog closes so that Result() reports the confirmation.
    result_ = true;
    // The project bill becomes the current bill with its extension added back. projectPath_ is
    // then taken from the document that was actually made current.
    SetCurrentBill(BillPathOf(BillPrintChoice.ComparisonProjectFile) + QStringLiteral(".") +
                   QString::fromLatin1(BillExtension));
    projectPath_ = CurrentBillDocument().path;
    // Stored without extension in the global that the comparison settings title shows and that
    // seeds the next comparison.
    VariantBillPath = BillPathOf(BillPrintChoice.ComparisonVariantFile);
    accept();
}

bool ChooseComparisonBills(QString& billPath)
{
    TForm20 form;
    // The project field is reset to the open bill each time, while the variant field starts from
    // the variant chosen last.
    BillPrintChoice.ComparisonProjectFile = billPath;
    BillPrintChoice.ComparisonVariantFile = VariantBillPath;
    form.ShowNames();
    DialogHook::ExecModal(&form);
    // billPath is replaced only on confirmation; otherwise the caller's bill is unchanged.
    if (form.Result())
        billPath = form.ProjectPath();
    return form.Result();
}
