/*
 * Lets the user set one default cover model for each of 19 printed documents and pick cover model
 * files from the program folder. Slots 1–10 belong to the estimating documents and 11–19 to the
 * accounting ones. TFormDefCop shows one set of slots, and each of its actions runs inside a
 * CoversJob, so the editor and the previews read the right job. Its names reach DefaultCoverModels
 * only when OK closes it. TFormLeggiPdp lists the model files, draws the selected one through
 * ProduceCover into the shared preview bitmap, and returns only a model whose picture is on
 * screen; ThickPreviewPens follows its preview size and is reset when it closes.
 */
#include "attachments/covermodellist.h"

#include "attachments/covermodel.h"
#include "attachments/covermodeleditor.h"
#include "attachments/coveroutput.h"
#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/helpwindow.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/useraccess.h"
#include "core/widgethelpers.h"
#include "core/windowpositions.h"
#include "documents/documentstate.h"
#include "documents/worksdata.h"
#include "documents/worksdatawindow.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "reports/billreportengine.h"
#include "reports/previewwindow.h"
#include "reports/reportsettings.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// The job the covers of one kind of document print while it stands: those of the bill's documents
// the bill's job as its prints read it; those of the accounting documents the current book's, the
// covers' own choice.
class CoversJob
{
public:
    // Only an estimating kind changes anything: the bill's job file is read against the current
    // book, and a CoverJobScope is opened on that view for as long as the object lives.
    explicit CoversJob(bool estimating)
    {
        // For accounting covers nothing is opened, so they keep the job already in force.
        if (!estimating)
            return;
        file_.emplace(CurrentBookDocument(), BillJobDocumentPath(CurrentBillDocument()));
        scope_.emplace(file_->View());
    }

private:
    // Members are destroyed in reverse order, so scope_ ends before file_, whose view it was
    // opened on.
    std::optional<JobFromFile> file_;
    std::optional<CoverJobScope> scope_;
};

// Indexed by slot less one; the first ten captions are the estimating slots, the rest the
// accounting ones.
const char* const SlotCaptions[DefaultCoverSlotCount] = {"Computo metrico estimativo",
                                                         "Computo delle sole quantità",
                                                         "Sommario del computo metrico",
                                                         "Stima lavori",
                                                         "Elenco prezzi",
                                                         "Elenco descrittivo",
                                                         "Lista categorie lavori",
                                                         "Stima categorie lavori",
                                                         "Quadro comparativo",
                                                         "Riepilogo x categorie",
                                                         "Libretto delle misure",
                                                         "Stato di avanzamento dei lavori intermedio",
                                                         "Stato di avanzamento dei lavori finale",
                                                         "Certificato di pagamento",
                                                         "Registro di contabilità",
                                                         "Sommario del registro",
                                                         "Riepilogo per categorie",
                                                         "Libretto dei ferri",
                                                         "Lavori in economia"};

// Maps ReportType to a slot, or to 0 when no slot applies. For example, type 5 gives slot 6, types
// 9 to 11 all give slot 10, and type 33 gives 33 − 18 = 15, "Registro di contabilità".
int SlotOfReport(int type)
{
    if (type >= 0 && type <= 8)
        return type + 1;
    if (type >= 9 && type <= 11)
        return 10;
    if (type == 30)
        return 11;
    // The same report type takes the final SAL slot or the intermediate one, depending on
    // FinalSal.
    if (type == 31)
        return FinalSal ? 13 : 12;
    if (type >= 32 && type <= 34)
        return type - 18;
    if (type >= 36 && type <= 38)
        return 17;
    if (type == 45)
        return 18;
    if (type == 46)
        return 19;
    // Slot 0 yields an empty name in DefaultCoverModel, which sends DefaultCoverModelForDocument
    // to its fallback.
    return 0;
}

} // namespace

QString DefaultCoverSlotCaption(int slot)
{
    // Out-of-range slots, 0 included, get an empty caption rather than an out-of-bounds read.
    if (slot < 1 || slot > DefaultCoverSlotCount)
        return QString();
    return QString::fromUtf8(SlotCaptions[slot - 1]);
}

void DefaultCoverModel(int slot, QString& name)
{
    // Out-of-range slots clear the name instead of keeping the caller's old value.
    name = slot >= 1 && slot <= DefaultCoverSlotCount ? DefaultCoverModels[slot - 1] : QString();
}

void DefaultCoverModelForDocument(QString& name)
{
    // Uses the document's own slot; when that slot is unset or unmapped, it falls back to the
    // first slot of the same side (1 below type 30, 11 from 30 on).
    DefaultCoverModel(SlotOfReport(ReportType), name);
    if (IsBlank(name))
        DefaultCoverModel(ReportType < 30 ? 1 : 11, name);
}

QString CoverModelDisplayName(const QString& name)
{
    // A name holding both a dash and three spaces is cut at its first space, so "Pcomputo-a
    // extra" shows as "Pcomputo-a"; any other name is shown whole.
    if (name.contains(QLatin1Char('-')) && name.contains(QStringLiteral("   ")))
        return name.left(name.indexOf(QLatin1Char(' ')));
    return name;
}

// filter 0 keeps names starting with 'P', 1 those starting with 'C', and any other value keeps
// every model.
QList<CoverModelEntry> ListCoverModels(int filter)
{
    QList<CoverModelEntry> entries;
    const QDir folder(ProgramFolder());
    for (const QFileInfo& info : folder.entryInfoList(QDir::Files)) {
        // The extension is matched regardless of case.
        if (info.suffix().compare(CoverModelExtension, Qt::CaseInsensitive) != 0)
            continue;
        // completeBaseName drops only the last suffix, so a dotted model name stays whole.
        const QString base = info.completeBaseName();
        if (IsBlank(base))
            continue;
        // The filter and the sort use this normalised name, so "pCOMP" and "PComp" both become
        // "Pcomp".
        const QString name = CapitalizeFirst(base.toLower());
        const QChar first = name.at(0);
        if ((filter == 0 && first != QLatin1Char('P')) || (filter == 1 && first != QLatin1Char('C')))
            continue;
        entries.append({base, info.fileName(), name});
    }
    // When two normalised names are equal, the raw file base decides the order. "PCOMP" sorts
    // before "pcomp" because upper-case letters compare lower.
    std::stable_sort(entries.begin(), entries.end(), [](const CoverModelEntry& a, const CoverModelEntry& b) {
        const int c = a.Name.compare(b.Name);
        return c != 0 ? c < 0 : a.FileBase < b.FileBase;
    });
    return entries;
}

// ---- defaults dialog ----

TFormDefCop::TFormDefCop(bool estimating, QWidget* parent) : QDialog(parent), estimating_(estimating)
{
    setObjectName(QStringLiteral("TFormDefCop"));
    setWindowTitle(QStringLiteral("Modelli Copertina"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(BuildTab(0), QStringLiteral("Copertine Elaborati della Preventivazione"));
    PageControl1->addTab(BuildTab(1), QStringLiteral("Copertine Elaborati della Contabilità"));
    // Only the tab of the requested kind is shown, so ActiveSlot always reads the slot of that
    // kind.
    PageControl1->setTabVisible(0, estimating);
    PageControl1->setTabVisible(1, !estimating);
    PageControl1->setCurrentIndex(estimating ? 0 : 1);
    layout->addWidget(PageControl1);
    auto* bar = new QHBoxLayout;
    BitBtnOk = MakeNamedButton(this, "BitBtnOk", QStringLiteral("OK"));
    BitBtnChiudi = MakeNamedButton(this, "BitBtnChiudi", QStringLiteral("Chiudi"));
    bar->addStretch();
    bar->addWidget(BitBtnOk);
    bar->addWidget(BitBtnChiudi);
    layout->addLayout(bar);
    connect(BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnChiudi, &QPushButton::clicked, this, &QDialog::reject);
    FillEdits();
    // The first slot of the shown tab starts highlighted.
    SetActiveSlot(estimating ? 1 : 11);
}

QWidget* TFormDefCop::BuildTab(int tab)
{
    auto* page = new QWidget(this);
    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Definire il modello copertina di default per ogni elaborato"), page),
                      0, 0, 1, 2);
    // Tab 0 holds slots 1–10 and tab 1 holds 11–19; Captions and Edits are indexed by slot, so
    // index 0 is never filled.
    const int first = tab == 0 ? 1 : 11, last = tab == 0 ? 10 : 19;
    for (int slot = first; slot <= last; ++slot) {
        Captions[slot] = new QLabel(DefaultCoverSlotCaption(slot), page);
        Captions[slot]->setObjectName(QStringLiteral("Label") + QString::number(slot));
        Edits[slot] = new QLineEdit(page);
        Edits[slot]->setObjectName(QStringLiteral("Edit") + QString::number(slot));
        // Focus and clicks on each edit are caught by eventFilter to move the highlight.
        Edits[slot]->installEventFilter(this);
        layout->addWidget(Captions[slot], slot - first + 1, 0);
        layout->addWidget(Edits[slot], slot - first + 1, 1);
    }
    auto* buttons = new QVBoxLayout;
    auto add = [&](const QString& name, const QString& caption, auto action) {
        auto* b = new QPushButton(caption, page);
        // Keeps these buttons from becoming the one Enter presses when they take focus.
        b->setAutoDefault(false);
        b->setObjectName(name + QString::number(tab + 1));
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
    };
    add(QStringLiteral("ButtonSfoglia"), QStringLiteral("Sfoglia ..."), [this] { BrowseCoverModel(); });
    add(QStringLiteral("ButtonModifica"), QStringLiteral("Modifica"), [this] { ModifyActive(); });
    add(QStringLiteral("ButtonAnteprima"), QStringLiteral("Anteprima"), [this] { PreviewActive(); });
    add(QStringLiteral("ButtonDati"), QStringLiteral("Dati ..."), [this] { ShowData(); });
    add(QStringLiteral("ButtonInizializza"), QStringLiteral("Inizializza"), [this] { Initialise(); });
    // One check per tab decides whether Sfoglia opens the list with previews or a plain file
    // dialog.
    CheckAnteprima[tab] = new QCheckBox(QStringLiteral("In Sfoglia... utilizza anteprima"), page);
    CheckAnteprima[tab]->setObjectName(QStringLiteral("CheckAnteprima") + QString::number(tab + 1));
    CheckAnteprima[tab]->setChecked(true);
    buttons->addWidget(CheckAnteprima[tab]);
    buttons->addStretch();
    layout->addLayout(buttons, 1, 2, last - first + 1, 1);
    return page;
}

bool TFormDefCop::eventFilter(QObject* watched, QEvent* event)
{
    // Focus or a click on any slot edit makes its slot the active one.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
        for (int slot = 1; slot <= DefaultCoverSlotCount; ++slot)
            if (Edits[slot] == watched)
                SetActiveSlot(slot);
    // The event is passed on, so the edit still gets its focus or click.
    return QDialog::eventFilter(watched, event);
}

void TFormDefCop::SetActiveSlot(int slot)
{
    if (slot < 1 || slot > DefaultCoverSlotCount)
        return;
    // The active slot is kept separately for each tab.
    active_[slot <= 10 ? 0 : 1] = slot;
    const int first = slot <= 10 ? 1 : 11, last = slot <= 10 ? 10 : 19;
    for (int s = first; s <= last; ++s) {
        const bool on = s == slot;
        QPalette p = Edits[s]->palette();
        // The active edit gets ActiveFieldColour and a red caption; the others go back to the
        // dialog's base colour and default caption.
        p.setColor(QPalette::Base, on ? ColourToQColor(ActiveFieldColour) : palette().color(QPalette::Base));
        Edits[s]->setPalette(p);
        Captions[s]->setStyleSheet(on ? QStringLiteral("color: red") : QString());
    }
}

int TFormDefCop::ActiveSlot() const
{
    // Reads the slot remembered for the tab now shown.
    return active_[PageControl1->currentIndex() == 0 ? 0 : 1];
}

void TFormDefCop::FillEdits()
{
    for (int slot = 1; slot <= DefaultCoverSlotCount; ++slot)
        Edits[slot]->setText(DefaultCoverModels[slot - 1]);
}

void TFormDefCop::StoreEdits()
{
    for (int slot = 1; slot <= DefaultCoverSlotCount; ++slot)
        DefaultCoverModels[slot - 1] = TrimBlanks(Edits[slot]->text());
}

void TFormDefCop::BrowseCoverModel()
{
    const int slot = ActiveSlot();
    const int tab = slot <= 10 ? 0 : 1;
    QString chosen;
    // The job scope has to live for the whole browse, because the list draws each preview with it.
    if (CheckAnteprima[tab]->isChecked()) {
        const CoversJob job(tab == 0);
        BrowseCoverModels(Edits[slot]->text(), tab == 0, chosen);
    } else {
        FileDialogSettings dialog;
        // The title counts within the tab: slot 13 shows as 3.
        dialog.Title = QStringLiteral("Parametri per la stampa su modulo prestampato ") +
                       QString::number(slot - (tab == 0 ? 0 : 10));
        dialog.Filter = QStringLiteral("File Parametri |*.") + CoverModelExtension;
        dialog.InitialDir = ProgramFolder();
        // Cancelling leaves the edit as it was.
        if (!ExecuteOpenDialog(dialog))
            return;
        // Only the bare model name is kept, without folder or model extension.
        chosen = RemoveOwnExtension(FileNameOfPath(dialog.FileName), CoverModelExtension);
    }
    Edits[slot]->setText(chosen);
}

void TFormDefCop::ModifyActive()
{
    const CoversJob job(ActiveSlot() <= 10);
    // The editor works on the name now in the edit, whether or not it has been saved; the edit
    // itself is not changed.
    EditCoverModel(Edits[ActiveSlot()]->text(), CoverModelExtension, 0, 0);
}

void TFormDefCop::PreviewActive()
{
    const int slot = ActiveSlot();
    const CoversJob job(slot <= 10);
    // The slot caption becomes the preview's title.
    PreviewDefaultModel(DefaultCoverSlotCaption(slot), Edits[slot]->text());
}

void TFormDefCop::ShowData()
{
    ShowWorksData(PageControl1->currentIndex() == 1);
}

void TFormDefCop::Initialise()
{
    if (!AskYesNo(QStringLiteral("Confermi l’assegnazione delle copertine di default")))
        return;
    // Resets only the side now shown, then reloads every edit. The reset names reach
    // DefaultCoverModels as they stand, but any unsaved typing in the edits is lost.
    SetDefaultCoverModels(PageControl1->currentIndex() == 0 ? 0 : 2);
    FillEdits();
}

void ShowDefaultCoverModels(bool estimating)
{
    // Works data is read before the access check and before the form fills its edits.
    ReadWorksDataFile();
    const ProgramModule module = estimating ? ModuleBillOfQuantities : ModuleWorksAccounting;
    if (!CheckModuleAccess(module, true, false))
        return;
    TFormDefCop form(estimating);
    // Cancelling or closing leaves DefaultCoverModels untouched.
    if (DialogHook::ExecModal(&form) == QDialog::Accepted)
        form.StoreEdits();
}

void PreviewDefaultModel(const QString& title, const QString& model, bool reportErrors, bool checkEditRight)
{
    // The preview window always uses thin pens, whatever the list dialog last set.
    ThickPreviewPens = false;
    ProduceCover(model, title, true, false, reportErrors, false);
    // Without a bitmap there is nothing to show, and the editor is not offered.
    if (!SharedPreviewBitmap)
        return;
    QString caption;
    CoverPreviewCaption(caption);
    // The origin is passed in the units of the horizontal scale.
    ShowPreviewBitmap(true, caption, CoverOutput.ScaleX, CoverOutput.ScaleY, CoverModel.LeftSpace,
                      CoverModel.InitialSpace, CoverOutput.Origin / CoverOutput.ScaleX);
    // When the preview asks to edit, the editor opens at the point clicked in the preview; the
    // access check applies only when checkEditRight is set.
    if (PreviewModifyRequested && (!checkEditRight || CheckModuleAccess(ModuleAttachments, true, true)))
        EditCoverModel(model, CoverModelExtension, PreviewPointX, PreviewPointY);
}

// ---- model list ----

TFormLeggiPdp::TFormLeggiPdp(const QString& initialName, bool estimating, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormLeggiPdp"));
    setWindowTitle(QStringLiteral(" Elenco Modelli documento"));
    current_ = initialName;
    auto* layout = new QHBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral(" Modelli "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* left = new QVBoxLayout(GroupBox1);
    ListBox1 = new QListWidget(GroupBox1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    left->addWidget(ListBox1, 1);
    RadioGroup1 = new RadioGroup(QStringLiteral(" Visualizza le copertine relative ... "), GroupBox1);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->SetItems(
        {QStringLiteral("alla Preventivazione "), QStringLiteral("alla Contabilità"), QStringLiteral("a entrambi")});
    RadioGroup1->SetItemIndex(estimating ? 0 : 1);
    left->addWidget(RadioGroup1);
    auto button = [](QWidget* parent, const char* name, const QString& caption, const QString& hint) {
        return MakeNamedButton(parent, name, caption, hint);
    };
    BitBtnOk =
        button(GroupBox1, "BitBtnOk", QStringLiteral("OK"), QStringLiteral("Seleziona il documento visualizzato"));
    BitBtnAnnulla = button(GroupBox1, "BitBtnAnnulla", QStringLiteral("Annulla"), QString());
    BitBtnHelp = button(GroupBox1, "BitBtnHelp", QStringLiteral("?"), QString());
    ButtonIngrandisci = button(GroupBox1, "ButtonIngrandisci", QStringLiteral("Ingrandisci"),
                               QStringLiteral("Ingrandisce l’Anteprima"));
    ButtonModifica = button(GroupBox1, "ButtonModifica", QStringLiteral("Modifica"),
                            QStringLiteral("Consente la modifica del modulo selezionato"));
    ButtonCancella = button(GroupBox1, "ButtonCancella", QStringLiteral("Cancella"),
                            QStringLiteral("Consente la cancellazione del modulo selezionato"));
    auto* buttons = new QGridLayout;
    buttons->addWidget(BitBtnOk, 0, 0);
    buttons->addWidget(BitBtnAnnulla, 0, 1);
    buttons->addWidget(BitBtnHelp, 0, 2);
    buttons->addWidget(ButtonIngrandisci, 1, 0);
    buttons->addWidget(ButtonModifica, 1, 1);
    buttons->addWidget(ButtonCancella, 1, 2);
    left->addLayout(buttons);
    layout->addWidget(GroupBox1);

    GroupBox2 = new QGroupBox(QStringLiteral(" Anteprima "), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* right = new QVBoxLayout(GroupBox2);
    PanelNavigazione = new QWidget(GroupBox2);
    PanelNavigazione->setObjectName(QStringLiteral("PanelNavigazione"));
    auto* nav = new QHBoxLayout(PanelNavigazione);
    ButtonPrecedente = button(PanelNavigazione, "ButtonPrecedente", QStringLiteral("<"),
                              QStringLiteral("Visualizza l'anteprima del documento precedente"));
    ButtonSuccessivo = button(PanelNavigazione, "ButtonSuccessivo", QStringLiteral(">"),
                              QStringLiteral("Visualizza l'anteprima del documento successivo"));
    ButtonOkNav = button(PanelNavigazione, "ButtonOkNav", QStringLiteral("OK"), QString());
    ButtonRiduci = button(PanelNavigazione, "ButtonRiduci", QStringLiteral("Riduci Anteprima"), QString());
    nav->addWidget(ButtonPrecedente);
    nav->addWidget(ButtonSuccessivo);
    nav->addWidget(ButtonOkNav);
    nav->addWidget(ButtonRiduci);
    right->addWidget(PanelNavigazione);
    ScrollBox1 = new QScrollArea(GroupBox2);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    Image1 = new QLabel(ScrollBox1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1->setWidget(Image1);
    right->addWidget(ScrollBox1, 1);
    layout->addWidget(GroupBox2, 1);

    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < entries_.size())
            PreviewCoverModelInList(entries_.at(row).FileBase);
        UpdateNavigation();
    });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { ConfirmShown(); });
    connect(RadioGroup1, &RadioGroup::itemIndexChanged, this, [this] { RebuildList(); });
    connect(BitBtnOk, &QPushButton::clicked, this, [this] { ConfirmShown(); });
    connect(ButtonOkNav, &QPushButton::clicked, this, [this] { ConfirmShown(); });
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnHelp, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("allegati\\modelli_copertina.html")); });
    connect(ButtonIngrandisci, &QPushButton::clicked, this, [this] { ApplyListPreviewMode(true); });
    connect(ButtonRiduci, &QPushButton::clicked, this, [this] { ApplyListPreviewMode(false); });
    connect(ButtonModifica, &QPushButton::clicked, this, [this] { ModifyCurrent(); });
    connect(ButtonCancella, &QPushButton::clicked, this, [this] { DeleteCurrent(); });
    connect(ButtonPrecedente, &QPushButton::clicked, this, [this] { SelectEntry(ListBox1->currentRow() - 1); });
    connect(ButtonSuccessivo, &QPushButton::clicked, this, [this] { SelectEntry(ListBox1->currentRow() + 1); });

    // The mode is set first, while the dialog is hidden, so it does not draw a preview itself.
    ApplyListPreviewMode(false);
    {
        // Signals are blocked, so building the list does not trigger a preview for the selected
        // row.
        const QSignalBlocker block(ListBox1);
        RebuildList();
    }
    // The initial model is previewed explicitly, once, even if the filter hides it from the list.
    PreviewCoverModelInList(initialName);
    for (int i = 0; i < entries_.size(); ++i)
        if (entries_.at(i).FileBase == initialName) {
            // The row is selected silently, so its preview is not drawn a second time.
            const QSignalBlocker block(ListBox1);
            ListBox1->setCurrentRow(i);
        }
    UpdateNavigation();
}

void TFormLeggiPdp::RebuildList()
{
    // A radio group with nothing chosen (−1) is read as filter 0.
    entries_ = ListCoverModels(qMax(0, RadioGroup1->ItemIndex()));
    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    int selected = -1;
    for (int i = 0; i < entries_.size(); ++i) {
        ListBox1->addItem(CoverModelDisplayName(entries_.at(i).Name));
        if (entries_.at(i).FileBase == current_)
            selected = i;
    }
    // When current_ is not in the filtered list, no row is selected; the shown preview and shown_
    // stay as they were.
    ListBox1->setCurrentRow(selected);
    UpdateNavigation();
}

void TFormLeggiPdp::PreviewCoverModelInList(const QString& fileBase)
{
    // A blank name changes nothing, not even current_.
    if (IsBlank(fileBase))
        return;
    // current_ follows the request even when drawing fails, so Modifica and Cancella still act on
    // that model.
    current_ = fileBase;
    ProduceCover(fileBase, CoverTitle, true, false, false, false);
    // A model with no sheet size, or no bitmap, counts as a failure.
    if (!CoverModel.HasSheetSize() || !SharedPreviewBitmap) {
        // The picture of another model must not stand for this one: OK would return a model the
        // window never showed.
        ClearPreview();
        return;
    }
    shown_ = fileBase;
    // The title uses the same normalised, shortened form as the list entries.
    GroupBox2->setTitle(QStringLiteral(" Anteprima: ") + CoverModelDisplayName(CapitalizeFirst(fileBase.toLower())) +
                        QLatin1Char(' '));
    ShowImage();
    UpdateNavigation();
}

void TFormLeggiPdp::ClearPreview()
{
    shown_.clear();
    Image1->clear();
    GroupBox2->setTitle(QStringLiteral(" Anteprima "));
    UpdateNavigation();
}

void TFormLeggiPdp::ConfirmShown()
{
    // Without a shown model, OK and double clicks do nothing, so the dialog can only be accepted
    // with a model it has drawn.
    if (!shown_.isEmpty())
        accept();
}

void TFormLeggiPdp::ShowImage()
{
    if (!SharedPreviewBitmap || shown_.isEmpty())
        return;
    const QPixmap pixmap = QPixmap::fromImage(*SharedPreviewBitmap);
    // Enlarged shows the bitmap at full size inside the scroll area; reduced scales it to the
    // viewport and keeps its proportions.
    if (enlarged_) {
        Image1->setScaledContents(false);
        Image1->setPixmap(pixmap);
        Image1->resize(pixmap.size());
    } else {
        Image1->setScaledContents(true);
        const QSize box = ScrollBox1->viewport()->size();
        Image1->setPixmap(pixmap.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        Image1->resize(Image1->pixmap().size());
    }
}

void TFormLeggiPdp::ApplyListPreviewMode(bool enlarged)
{
    // Enlarged hides the list and shows the navigation bar in its place, then maximises the
    // window.
    enlarged_ = enlarged;
    GroupBox1->setVisible(!enlarged);
    PanelNavigazione->setVisible(enlarged);
    // Thick pens are for the reduced preview. Because they change the drawing, the current model
    // is drawn again, but only once the dialog is visible.
    ThickPreviewPens = !enlarged;
    if (enlarged)
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        setWindowState(windowState() & ~Qt::WindowMaximized);
    if (!current_.isEmpty() && isVisible())
        PreviewCoverModelInList(current_);
    UpdateNavigation();
}

void TFormLeggiPdp::UpdateNavigation()
{
    const int row = ListBox1->currentRow();
    // Previous is enabled from the second row on, and Next up to the second-to-last row; both are
    // off when no row is selected.
    ButtonPrecedente->setEnabled(row > 0);
    ButtonSuccessivo->setEnabled(row >= 0 && row + 1 < ListBox1->count());
    BitBtnOk->setEnabled(!shown_.isEmpty());
    ButtonOkNav->setEnabled(!shown_.isEmpty());
}

void TFormLeggiPdp::SelectEntry(int index)
{
    // Out-of-range indices are ignored; a valid one emits currentRowChanged, which draws that
    // entry.
    if (index >= 0 && index < ListBox1->count())
        ListBox1->setCurrentRow(index);
}

void TFormLeggiPdp::ModifyCurrent()
{
    EditCoverModel(current_, CoverModelExtension, 0, 0);
    // The model is drawn again so that the preview shows the editor's changes.
    PreviewCoverModelInList(current_);
    ListBox1->setFocus();
}

void TFormLeggiPdp::DeleteCurrent()
{
    QString file;
    // The file is looked up across all models, not only the filtered ones, and the first match
    // wins.
    for (const CoverModelEntry& e : ListCoverModels(2))
        if (e.FileBase == current_ && file.isEmpty())
            file = ProgramFolder() + e.FileName;
    // The file must still exist on disk before the user is asked.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    if (!AskYesNo(QStringLiteral("Confermi cancellazione modello \"") + current_ + QLatin1Char('"')))
        return;
    // The row is read before the list is rebuilt, so the entry that moves into its place is chosen
    // next.
    const int row = ListBox1->currentRow();
    if (!QFile::remove(file)) {
        ReportError(QStringLiteral("Impossibile cancellare il modello ") + file);
        return;
    }
    // The deleted model is shown no more, so OK cannot return it: the entry now in its place is
    // shown, or nothing.
    current_.clear();
    ClearPreview();
    RebuildList();
    // This selection is not blocked, so it draws that entry. Deleting row 2 of 5 shows the old row
    // 3; deleting row 4 of 5 is clamped to row 3.
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(std::clamp(row, 0, ListBox1->count() - 1));
}

void TFormLeggiPdp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Placement happens only on the first show, so later shows keep the user's size and position.
    if (placed_)
        return;
    placed_ = true;
    int w = 0, h = 0, top = 0, left = 0;
    // A saved geometry is used only when both its width and height are positive.
    if (ReadFormPositionFile(objectName(), w, h, top, left) && w > 0 && h > 0) {
        SetWindowFrameGeometry(this, {w, h, top, left});
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Otherwise the dialog takes 90% of the screen's usable height and widens by 0.707 of the
        // height added. With 1000 usable, the height is 900; if the dialog was 500 tall, it widens
        // by int(0.707 × 400) = 282.
        const int height = int(area.height() * 0.9);
        const int width = this->width() + int(0.707 * qMax(0, height - this->height()));
        setGeometry(x(), area.top(), width, height);
    }
    ShowImage();
}

void TFormLeggiPdp::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ShowImage();
}

void TFormLeggiPdp::done(int result)
{
    // The geometry is saved only in reduced mode, so a maximised enlarged window is never stored.
    if (!enlarged_) {
        const FormGeometry g = WindowFrameGeometry(this);
        WriteFormPositionFile(objectName(), g.Width, g.Height, g.Top, g.Left);
    }
    // Pens are reset on every close, so other previews do not inherit the list's thick pens.
    ThickPreviewPens = false;
    QDialog::done(result);
}

void BrowseCoverModels(const QString& initialName, bool estimating, QString& chosen)
{
    TFormLeggiPdp form(initialName, estimating);
    // A cancel, or an accept with nothing shown, counts as no choice.
    const bool confirmed = DialogHook::ExecModal(&form) == QDialog::Accepted && !form.ShownModel().isEmpty();
    // Without a confirmed choice the caller gets back its initial name, so the edit keeps its
    // value.
    chosen = confirmed ? form.ShownModel() : initialName;
    ThickPreviewPens = false;
}
