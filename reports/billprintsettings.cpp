/*
 * Builds the print-settings dialog for the bill reports and the comparison on top of
 * PrintSettingsDialog. The constructor builds the shared pages and adds a preferences page of
 * category and layout options. It then hands the base class every control grouped by kind in
 * Order, and finally calls PreparePrintSettingsDialog. That call swaps sort, column, option and
 * width captions, and sets the window title, according to ReportType. ShowBillPrintSettings builds
 * the dialog and passes it, with its data tab and the bill engine, to RunPrintSettingsDialog.
 */
#include "reports/billprintsettings.h"

#include "core/globaldata.h"
#include "platform/radiogroup.h"
#include "reports/reportsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// These four sort orders are indices 0-3. The bill builder only sorts by these, and the comparison
// appends indices 4 and 5, which ComparisonBuilder reads as quantity and amount differences.
const QStringList BillSortItems = {QStringLiteral("Nessuno"), QStringLiteral("Codice Numerico"),
                                   QStringLiteral("Codice Alfanumerico"), QStringLiteral("Categoria")};

} // namespace

TFormDtStCmet::TFormDtStCmet(const QString& billPath, QWidget* parent)
    : PrintSettingsDialog("TFormDtStCmet", QStringLiteral("Dati Stampa Computo"), QStringLiteral("~04"), true, billPath,
                          parent)
{
    QTabWidget* pages = BuildPages();

    // The bill's four sort orders are set here; PreparePrintSettingsDialog sets them again,
    // extended for a comparison.
    BuildArticlesPage(true, QStringLiteral(" Voci "), QStringLiteral(" Ordinamento in stampa "), BillSortItems);

    // Each colour panel is bound to the TReportSettings member that the builders use for labels,
    // lines, negative values and highlighted values.
    BuildDataPage(QStringLiteral("Dati "), QStringLiteral(" Stampa ... "), true,
                  {{"PanelEtichette", QStringLiteral("Etichette"), &TReportSettings::LabelColour},
                   {"PanelLinee", QStringLiteral("Linee"), &TReportSettings::LineColour},
                   {"PanelNegativi", QStringLiteral("val.Neg."), &TReportSettings::NegativeColour},
                   {"PanelEvidenza", QStringLiteral("val.Evid."), &TReportSettings::HighlightColour}},
                  QStringLiteral(" Stampa note "));

    BuildNotesPage();

    // Nine width entries, one per bill column. PreparePrintSettingsDialog gives the width labels
    // nine captions, read with at(i).
    BuildSizesPage({{0, 1, 2, 3, 4, 5, 6, 7, 8},
                    100,
                    QStringLiteral("Adegua alla dimensione dei caratteri "),
                    QStringLiteral(" 1.00"),
                    QStringLiteral(" Margini di stampa in %  "),
                    QStringLiteral("Superiore"),
                    true});

    BuildDateSignaturesPage(true, QStringLiteral("Stampare"));

    // TabPreferenze becomes a page of the tab widget, and its layout stacks the category radio
    // group above five check boxes.
    auto* preferences = new QVBoxLayout(AddPage(TabPreferenze, QStringLiteral("Preferenze")));
    RadioCategorie = new RadioGroup(QStringLiteral(" Categorie da utilizzare nelle stampe "), TabPreferenze);
    RadioCategorie->setObjectName(QStringLiteral("RadioCategorie"));
    RadioCategorie->SetItems({QStringLiteral("Corpi d'opera"), QStringLiteral("Categorie"),
                              QStringLiteral("Sub-categorie"), QStringLiteral("Tutte")});
    preferences->addWidget(RadioCategorie);
    CheckRiepilogoNuovaPag = NewCheck("CheckRiepilogoNuovaPag", QStringLiteral("Riepilogo su nuova pagina"));
    CheckLire = NewCheck("CheckLire", QStringLiteral("Stampa totale in Lire"));
    CheckEvidenzia = NewCheck("CheckEvidenzia", QStringLiteral("Evidenziare voci a corpo/misura"));
    CheckCorpoNuovaPag = NewCheck("CheckCorpoNuovaPag", QStringLiteral("Lavori a corpo su nuova pagina"));
    CheckNoteLavoro = NewCheck("CheckNoteLavoro", QStringLiteral("Stampa note lavoro"));
    for (QWidget* w : std::initializer_list<QWidget*>{CheckRiepilogoNuovaPag, CheckLire, CheckEvidenzia,
                                                      CheckCorpoNuovaPag, CheckNoteLavoro})
        preferences->addWidget(w);
    preferences->addStretch();

    // Lays out the finished pages; the Order lists below are filled only after every control on
    // every page exists.
    FinishLayout(pages);

    // Every control of each kind is listed once, and each list keeps a fixed sequence for the base
    // class.
    Order.Checks = {CheckMaxRighe,     CheckTitolo,        CheckLuogoData, CheckGiustifica,
                    CheckLire,         CheckCorpoNuovaPag, CheckEvidenzia, CheckNoteLavoro,
                    CheckColori,       CheckRinumera,      CheckCrescente, CheckRiepilogoNuovaPag,
                    CheckNoteNuovaPag, CheckAdegua,        CheckFirmeFine, CheckFirmePag};
    Order.Lists = {CheckListColonne, CheckListOpzioni};
    Order.Combos = SignatureComboOrder();
    Order.Edits = {EditLuogo, EditData};
    Order.Colours = ColourPanels;
    Order.Radios = {RadioTutte,  RadioNoteMezzo, RadioNoteFine, RadioDaN,    RadioRidotta,   RadioPagNo,
                    RadioIntera, RadioPagSopra,  RadioPagSotto, RadioNoteNo, RadioNoteInizio};
    Order.Groups = {RadioCodice, RadioOrdinamento, RadioCategorie};
    Order.Spins = {SpinDaN};
    // The width spins go in WidthSpins order between SpinDaN and the eight remaining spins, so
    // Spins starts with SpinDaN, then the widths, then the thickness, margin and page spins.
    for (const auto& width : WidthSpins)
        Order.Spins.push_back(width.second);
    Order.Spins.insert(Order.Spins.end(), {SpinSpessore, SpinAN, SpinMaxRighe, SpinMargSup, SpinMargInf, SpinMargSx,
                                           SpinMargDx, SpinInizioPag});
    // Called last, because it replaces items in lists created by the page builders above.
    PreparePrintSettingsDialog();
}

void TFormDtStCmet::PreparePrintSettingsDialog()
{
    // ReportType was set by the chooser before this dialog was built; 8 is the comparison.
    const bool comparison = ReportType == 8;
    QStringList sorts = BillSortItems;
    // The comparison adds sort indices 4 and 5 after the four bill orders.
    if (comparison)
        sorts << QStringLiteral("Diff. Quantità") << QStringLiteral("Diff. Importi");
    RadioOrdinamento->SetItems(sorts);
    // Nine column captions in both cases, in the order of the nine cells the builders fill (0
    // order number … 8 amount or positive amount difference).
    SetCheckListItems(CheckListColonne, comparison
                                            ? QStringList{"Numero d'ordine", "Qta progetto", "Qta perizia",
                                                          "Qta dif. neg.", "Qta dif. pos.", "Imp. progetto",
                                                          "Imp. perizia", "Imp. dif. neg.", "Imp. dif. pos."}
                                            : QStringList{"Numero d'ordine", "Codice articolo", "Numero", "Lunghezza",
                                                          "Larghezza", "H/peso", "Quantità", "Prezzo", "Importo"});
    // The builders test these options by position. For the bill, 3 prices in words, 4 formulas, 5
    // comments, 10 negative sums, 11 summary and 12 labour share. For the comparison, 0-3 are
    // code, words, two rows and summary.
    SetCheckListItems(
        CheckListOpzioni,
        comparison ? QStringList{"Codice articolo", "Prezzi in lettere", "Confronto su 2 righe", "Riepilogo somme"}
                   : QStringList{"solo Somme", "Totali x categorie", "Riporto", "Prezzi in lettere", "Formule",
                                 "Commenti", "Codici in Lav.", "Codici Categorie", "Descriz. Categorie",
                                 "Prezzi e importi", "Somme negative", "Riepilogo somme", "% manodopera"});
    const QStringList widths =
        comparison ? QStringList{"N° d'ordine",  "Qta progetto", "Qta perizia",  "Qta dif. neg", "Qta dif. pos",
                                 "Imp progetto", "Imp perizia",  "Imp dif. neg", "Imp dif. pos"}
                   : QStringList{"N° d'ordine", "Codice Articolo", "Numero", "Lunghezza", "Larghezza",
                                 "H/Peso",      "Quantità",        "Prezzo", "Importo"};
    // Relies on WidthLabels having no more than the nine captions in widths.
    for (size_t i = 0; i < WidthLabels.size(); ++i)
        WidthLabels[i]->setText(widths.at(qsizetype(i)));
    // Types 0-3 and 8 name the report and its bill. Any other type keeps the title given in the
    // constructor.
    switch (ReportType) {
    case 0:
        setWindowTitle(QStringLiteral("Stampa Computo Metrico - ") + DisplayPath(DocumentPath()));
        break;
    case 1:
        setWindowTitle(QStringLiteral("Stampa Computo con le sole quantità - ") + DisplayPath(DocumentPath()));
        break;
    case 2:
        setWindowTitle(QStringLiteral("Stampa Sommario del Computo - ") + DisplayPath(DocumentPath()));
        break;
    case 3:
        setWindowTitle(QStringLiteral("Stampa Stima Lavori - ") + DisplayPath(DocumentPath()));
        break;
    case 8:
        // The variant path comes from VariantBillPath, as Confirm left it, without extension.
        setWindowTitle(QStringLiteral("Dati Stampa Quadro comparativo - ") + DisplayPath(DocumentPath()) +
                       QStringLiteral(" - ") + VariantBillPath);
        break;
    default:
        break;
    }
}

// The dialog lives on the stack for the whole settings run; the data tab is passed along with the
// bill report engine.
void ShowBillPrintSettings(PrintSettingsMode mode, const QString& billPath)
{
    TFormDtStCmet form(billPath);
    RunPrintSettingsDialog(form, mode, form.TabDati, BillEngine());
}
