/*
 * Builds the print settings window for the lists printed from a bill on the pages of
 * PrintSettingsDialog, adds a Preferenze page of its own, and lists its controls by kind in Order.
 * ReportType decides the content: types 6 and 7 get three more sort choices, another options list
 * and other width captions, and types 4 to 7 each get their own window title.
 * PreparePrintSettingsDialog and UpdateListColumnLabels read ReportType and the seven-column box
 * each time they run, so they follow changes made after construction.
 */
#include "reports/listprintsettings.h"

#include "core/globaldata.h"
#include "platform/radiogroup.h"
#include "reports/reportsettings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The sort choices of every list type; the category lists add three more.
const QStringList ListSortItems = {QStringLiteral("Nessuno"), QStringLiteral("Codice Numerico"),
                                   QStringLiteral("Codice Alfanumerico"), QStringLiteral("Categoria")};

bool CategoryList()
{
    // Types 6 and 7 are the category lists.
    return ReportType == 6 || ReportType == 7;
}

} // namespace

TFormDtStLcat::TFormDtStLcat(const QString& billPath, QWidget* parent)
    : PrintSettingsDialog("TFormDtStLcat", QStringLiteral("Dati Stampa Lista Categorie ..."), QStringLiteral("~05"),
                          true, billPath, parent)
{
    LineThicknessModulo = false;
    QTabWidget* pages = BuildPages();

    BuildArticlesPage(true, QStringLiteral(" Voci "), QStringLiteral(" Ordinamento stampa "), ListSortItems);
    BuildDataPage(QStringLiteral("Dati"), QStringLiteral(" Stampare ... "), false,
                  {{"PanelEtichette", QStringLiteral("Etichette"), &TReportSettings::LabelColour},
                   {"PanelLinee", QStringLiteral("Linee"), &TReportSettings::LineColour},
                   {"PanelEvidenza", QStringLiteral("val.Evid."), &TReportSettings::HighlightColour}},
                  QStringLiteral(" St. Note "));
    BuildNotesPage();
    BuildSizesPage({{0, 1, 2, 3, 4, 5},
                    -1,
                    QStringLiteral("Adegua alla dimens. dei caratteri "),
                    QStringLiteral(" 1,00"),
                    QStringLiteral(" Margini di stampa in % "),
                    QStringLiteral("Superiore"),
                    true});
    BuildDateSignaturesPage(false, QStringLiteral("Stampare Luogo e data"));

    // The layout is created on the page AddPage returns, so the widgets added below land on that
    // page.
    auto* preferences = new QVBoxLayout(AddPage(TabPreferenze, QStringLiteral("Preferenze")));
    CheckCorpoNuovaPag = NewCheck("CheckCorpoNuovaPag", QStringLiteral("Lavori a corpo su nuova pagina"));
    CheckRiepilogoNuovaPag = NewCheck("CheckRiepilogoNuovaPag", QStringLiteral("Righe vuote dopo i lavori a corpo"));
    SpinRigheVuote = NewSpin("SpinRigheVuote");
    CheckEvidenzia = NewCheck("CheckEvidenzia", QStringLiteral("Evidenziare voci a corpo/misura"));
    CheckNoteLavoro = NewCheck("CheckNoteLavoro", QStringLiteral("Stampa note lavoro"));
    CheckLire = NewCheck("CheckLire", QStringLiteral("Stampa Lista Categorie allargata (su 7 colonne)"));
    preferences->addWidget(CheckCorpoNuovaPag);
    auto* emptyRows = new QHBoxLayout;
    emptyRows->addWidget(CheckRiepilogoNuovaPag);
    emptyRows->addWidget(SpinRigheVuote);
    preferences->addLayout(emptyRows);
    for (QWidget* w : std::initializer_list<QWidget*>{CheckEvidenzia, CheckNoteLavoro, CheckLire})
        preferences->addWidget(w);
    preferences->addStretch();
    // Toggling the seven-column box at once relabels the width fields and shows or hides those
    // from the fourth on.
    connect(CheckLire, &QCheckBox::toggled, this, [this] { UpdateListColumnLabels(); });

    FinishLayout(pages);

    // Order groups the controls by kind, each list in the fixed sequence given here.
    Order.Checks = {CheckMaxRighe,  CheckLuogoData,    CheckGiustifica, CheckCorpoNuovaPag, CheckRiepilogoNuovaPag,
                    CheckEvidenzia, CheckNoteLavoro,   CheckLire,       CheckColori,        CheckRinumera,
                    CheckCrescente, CheckNoteNuovaPag, CheckAdegua,     CheckFirmeFine,     CheckFirmePag,
                    CheckTitolo};
    Order.Lists = {CheckListOpzioni};
    Order.Combos = SignatureComboOrder();
    Order.Edits = {EditLuogo, EditData};
    Order.Colours = ColourPanels;
    Order.Radios = {RadioRidotta, RadioNoteMezzo, RadioNoteFine, RadioIntera, RadioTutte,     RadioDaN,
                    RadioPagNo,   RadioPagSopra,  RadioPagSotto, RadioNoteNo, RadioNoteInizio};
    Order.Groups = {RadioCodice, RadioOrdinamento};
    // The width spins come first among the spins, in WidthSpins order, followed by the other
    // spins.
    for (const auto& width : WidthSpins)
        Order.Spins.push_back(width.second);
    Order.Spins.insert(Order.Spins.end(), {SpinMaxRighe, SpinMargSx, SpinMargDx, SpinSpessore, SpinRigheVuote, SpinDaN,
                                           SpinAN, SpinInizioPag, SpinMargSup, SpinMargInf});
    // Called last, once every control it fills exists.
    PreparePrintSettingsDialog();
}

void TFormDtStLcat::PreparePrintSettingsDialog()
{
    // Example: ReportType 6 gives seven sort choices, the four common ones followed by Quantità,
    // Prezzo and Importo; type 4 gives only the four.
    QStringList sorts = ListSortItems;
    if (CategoryList())
        sorts << QStringLiteral("Quantità") << QStringLiteral("Prezzo") << QStringLiteral("Importo");
    RadioOrdinamento->SetItems(sorts);
    // The category lists offer eight options, the other lists nine.
    SetCheckListItems(CheckListOpzioni,
                      CategoryList() ? QStringList{"Numero d'ordine", "Codice articolo", "Unità di misura", "Quantità",
                                                   "Prezzi in cifre", "Prezzi in lettere", "Importo", "Riporto"}
                                     : QStringList{"Numero d'ordine", "Codice articolo", "Prezzo in cifre",
                                                   "Prezzo in lettere", "Codici in Lav.", "Codici Categorie",
                                                   "Descriz. Categorie", "% Manodopera", "Prezzi in Lire"});
    const QString path = DisplayPath(DocumentPath());
    switch (ReportType) {
    case 4:
        setWindowTitle(QStringLiteral("Stampa Elenco Prezzi - ") + path);
        break;
    case 5:
        setWindowTitle(QStringLiteral("Stampa Elenco Descrittivo - ") + path);
        break;
    case 6:
        setWindowTitle(QStringLiteral("Stampa Lista Categorie - ") + path);
        break;
    case 7:
        setWindowTitle(QStringLiteral("Stampa Stima Categorie - ") + path);
        break;
    // Other types keep the title passed to PrintSettingsDialog.
    default:
        break;
    }
}

void TFormDtStLcat::UpdateListColumnLabels()
{
    const bool seven = CheckLire->isChecked();
    // Widths from index 3 on are shown only with seven columns.
    for (size_t i = 3; i < WidthSpins.size(); ++i) {
        WidthSpins[i].second->setVisible(seven);
        WidthLabels[i]->setVisible(seven);
    }
    // Example: with the box unticked and ReportType 6, Quantità, Prezzo and Importo go on the
    // first three labels while the rest are hidden. With the box ticked, six captions are set, so
    // WidthLabels must hold at least six.
    QStringList captions;
    if (seven)
        captions = {"Codice", "Unità di misura", "Quantità", "Prezzo in cifre", "Prezzo in lettere", "Importo"};
    else if (CategoryList())
        captions = {"Quantità", "Prezzo", "Importo"};
    else
        captions = {"N° d'ordine", "Codice Articolo", "Prezzo"};
    for (qsizetype i = 0; i < captions.size(); ++i)
        WidthLabels[size_t(i)]->setText(captions.at(i));
}

void ShowListPrintSettings(PrintSettingsMode mode, const QString& billPath)
{
    // The form lives on the stack only while RunPrintSettingsDialog runs, which receives the data
    // page and the bill engine.
    TFormDtStLcat form(billPath);
    RunPrintSettingsDialog(form, mode, form.TabDati, BillEngine());
}
