/*
 * Builds two print settings dialogs on PrintSettingsDialog: TFormDtStLmis serves the measurement
 * book, SAL, accounting register, register summary and rebar book, and TFormDtStCert serves the
 * payment certificate. Each constructor builds its tab pages with the base class helpers, adds its
 * own controls, then hands the base class its Order lists, which group the controls by kind in a
 * fixed sequence. In TFormDtStLmis, PreparePrintSettingsDialog reads the global ReportType to set
 * the captions, list items, widths and title for the chosen document. The Show functions open the
 * dialog or, for the certificate outside mode 1, save the settings and run the engine directly.
 */
#include "reports/accountingprintsettings.h"

#include "core/globaldata.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "reports/reportsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Replaces the default items of every page and final signature combo in TFormDtStLmis.
const QStringList AccountingSignatures = {QStringLiteral("il Direttore dei Lavori"),
                                          QStringLiteral("l'Ing. Capo"),
                                          QStringLiteral("l'Impresa"),
                                          QStringLiteral("il Tecnico"),
                                          QStringLiteral("il Committente"),
                                          QStringLiteral("l'Amministrazione Appaltante"),
                                          QStringLiteral("l'Appaltatore")};

// Replaces the default items of ComboTitolo in TFormDtStLmis.
const QStringList AccountingTitles = {QStringLiteral("Libretto delle Misure"),
                                      QStringLiteral("Registro di Contabilità"),
                                      QStringLiteral("Sommario del Registro di Contabilità"),
                                      QStringLiteral("DEFAULT (lo crea il programma)"),
                                      QStringLiteral("Certificato di Pagamento"),
                                      QStringLiteral("Fogli da vidimare"),
                                      QStringLiteral("Libretto dei Ferri")};

// Keeps the selection by text: setCurrentText picks the matching new item, and if the text is not
// in the list and the combo is not editable, the first item stays selected.
void ReplaceItems(QComboBox* combo, const QStringList& items)
{
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(items);
    combo->setCurrentText(text);
}

// A linear search by field number that returns null when no spin was built for the field; both
// constructors ask only for fields they passed to BuildWidthsGroup.
QSpinBox* WidthSpin(const std::vector<std::pair<int, QSpinBox*>>& spins, int field)
{
    for (const auto& [f, spin] : spins)
        if (f == field)
            return spin;
    return nullptr;
}

} // namespace

TFormDtStLmis::TFormDtStLmis(const QString& documentPath, QWidget* parent)
    : PrintSettingsDialog("TFormDtStLmis", QStringLiteral("Stampa Libretto"), QStringLiteral("~07"), false,
                          documentPath, parent)
{
    QTabWidget* pages = BuildPages();

    auto* articles = new QGridLayout(AddPage(TabArticoli, QStringLiteral("Articoli")));
    GroupDescrizione = BuildDescriptionGroup();
    // The line limit, and for the rebar book the diameter range, go in the description group.
    GroupDescrizione->layout()->addWidget(BuildLineLimit());
    // Hidden unless ReportType is 45 (see PreparePrintSettingsDialog).
    SpinDiamDa = NewSpin("SpinDiamDa");
    SpinDiamA = NewSpin("SpinDiamA");
    LabelDiamA = new QLabel(QStringLiteral("al "), GroupDescrizione);
    GroupDescrizione->layout()->addWidget(SpinDiamDa);
    GroupDescrizione->layout()->addWidget(LabelDiamA);
    GroupDescrizione->layout()->addWidget(SpinDiamA);
    articles->addWidget(GroupDescrizione, 0, 0);
    articles->addWidget(BuildCodeGroup(), 0, 1);
    articles->addWidget(BuildRangeGroup(QStringLiteral(" Voci ")), 1, 0);
    articles->addWidget(BuildSortGroup(QStringLiteral(" Ordinamento stampa "), {}), 1, 1);
    CheckRinumera = NewCheck("CheckRinumera", QStringLiteral("Nuovo N° progressivo"));
    CheckCrescente = NewCheck("CheckCrescente", QStringLiteral("Ordine crescente"));
    CheckGiustifica = NewCheck("CheckGiustifica", QStringLiteral("Giustifica"));
    articles->addWidget(CheckRinumera, 2, 0);
    articles->addWidget(CheckCrescente, 3, 0);
    articles->addWidget(CheckGiustifica, 4, 0);

    auto* data = new QGridLayout(AddPage(TabDati, QStringLiteral("Dati")));
    auto* lists = new QGroupBox(QStringLiteral(" Stampa ... "), TabDati);
    auto* listsLayout = new QHBoxLayout(lists);
    CheckListColonne = NewCheckList("CheckListColonne");
    CheckListOpzioni = NewCheckList("CheckListOpzioni");
    listsLayout->addWidget(CheckListColonne);
    listsLayout->addWidget(CheckListOpzioni);
    data->addWidget(lists, 0, 0, 3, 1);
    data->addWidget(BuildNotesPositionGroup(QStringLiteral(" Stampa Note ")), 0, 1);
    data->addWidget(BuildPageNumberGroup(), 1, 1);
    data->addWidget(
        BuildColourGroup({{"PanelEtichette", QStringLiteral("Etichette"), &TReportSettings::LabelColour},
                          {"PanelLinee", QStringLiteral("Linee"), &TReportSettings::LineColour},
                          {"PanelNegativi", QStringLiteral("val.Neg."), &TReportSettings::NegativeColour},
                          {"PanelEvidenza", QStringLiteral("val.Evid."), &TReportSettings::HighlightColour}}),
        2, 1);

    BuildNotesPage();

    auto* sizes = new QGridLayout(AddPage(TabDimensioni, QStringLiteral("Dimensioni")));
    // Builds nine width fields, 0..8; PreparePrintSettingsDialog later hides those without a
    // caption for the current document.
    sizes->addWidget(BuildWidthsGroup(QStringLiteral(" Colonne in % "), {0, 1, 2, 3, 4, 5, 6, 7, 8}, -1), 0, 0, 1, 2);
    const int fontsRow = BuildSizeRows(sizes, 1, QStringLiteral(" Margini di Stampa in % "), QStringLiteral(" 1,00"));
    sizes->addWidget(BuildFontButtons(true), fontsRow, 0, 1, 2);

    BuildDateSignaturesPage(false, QStringLiteral("Stampare luogo e data"));
    // The combos are built by BuildDateSignaturesPage, so their items can be replaced only after
    // that call.
    for (QComboBox* combo : ComboFirmaFine)
        ReplaceItems(combo, AccountingSignatures);
    for (QComboBox* combo : ComboFirmaPag)
        ReplaceItems(combo, AccountingSignatures);
    ReplaceItems(ComboTitolo, AccountingTitles);
    // qobject_cast yields null if the combo's parent is not a group box, and then the title is
    // left unchanged.
    if (auto* finals = qobject_cast<QGroupBox*>(ComboFirmaFine[0]->parentWidget()))
        finals->setTitle(QStringLiteral(" Firme finali  "));

    auto* preferences = new QVBoxLayout(AddPage(TabPreferenze, QStringLiteral("Preferenze")));
    RadioCategorie = new RadioGroup(QStringLiteral(" Categorie da utilizzare nelle stampe "), TabPreferenze);
    RadioCategorie->setObjectName(QStringLiteral("RadioCategorie"));
    RadioCategorie->SetItems({QStringLiteral("Corpi d'opera"), QStringLiteral("Categorie"),
                              QStringLiteral("Sub-categorie"), QStringLiteral("Tutte")});
    preferences->addWidget(RadioCategorie);
    CheckLire = NewCheck("CheckLire", QStringLiteral("Totale in Lire"));
    CheckCorpoNuovaPag = NewCheck("CheckCorpoNuovaPag", QStringLiteral("Lavori a corpo su nuova pagina"));
    CheckEvidenzia = NewCheck("CheckEvidenzia", QStringLiteral("Evidenziare voci a corpo/misura"));
    CheckNoteLavoro = NewCheck("CheckNoteLavoro", QStringLiteral("Stampa note lavoro"));
    for (QWidget* w : std::initializer_list<QWidget*>{CheckLire, CheckCorpoNuovaPag, CheckEvidenzia, CheckNoteLavoro})
        preferences->addWidget(w);
    preferences->addStretch();

    FinishLayout(pages);

    // The base class receives the controls as lists by kind; a control left out of these lists is
    // not one of them.
    Order.Checks = {CheckMaxRighe,  CheckLuogoData,  CheckGiustifica,   CheckLire,     CheckCorpoNuovaPag,
                    CheckEvidenzia, CheckNoteLavoro, CheckNoteNuovaPag, CheckRinumera, CheckCrescente,
                    CheckColori,    CheckAdegua,     CheckFirmeFine,    CheckFirmePag, CheckTitolo};
    Order.Lists = {CheckListColonne, CheckListOpzioni};
    Order.Combos = {ComboInterlinea,   ComboFirmaPag[2],  ComboTitolo,       ComboFirmaFine[0],
                    ComboFirmaFine[1], ComboFirmaFine[2], ComboFirmaFine[3], ComboFirmaFine[4],
                    ComboFirmaFine[5], ComboFirmaPag[0],  ComboFirmaPag[1]};
    Order.Edits = {EditLuogo, EditData};
    Order.Colours = ColourPanels;
    Order.Radios = {RadioRidotta, RadioPagSopra,   RadioPagSotto,  RadioIntera,   RadioTutte, RadioDaN,
                    RadioNoteNo,  RadioNoteInizio, RadioNoteMezzo, RadioNoteFine, RadioPagNo};
    Order.Groups = {RadioCodice, RadioOrdinamento, RadioCategorie};
    // The widths are looked up by field number, so the spins appear in the order fields 5..8 and
    // then 0..4 whatever order WidthSpins holds them in.
    Order.Spins = {SpinMaxRighe,
                   WidthSpin(WidthSpins, 5),
                   WidthSpin(WidthSpins, 6),
                   WidthSpin(WidthSpins, 7),
                   WidthSpin(WidthSpins, 8),
                   SpinMargSup,
                   SpinMargInf,
                   SpinMargSx,
                   SpinMargDx,
                   SpinSpessore,
                   SpinDiamDa,
                   SpinDaN,
                   SpinDiamA,
                   SpinAN,
                   SpinInizioPag,
                   WidthSpin(WidthSpins, 0),
                   WidthSpin(WidthSpins, 1),
                   WidthSpin(WidthSpins, 2),
                   WidthSpin(WidthSpins, 3),
                   WidthSpin(WidthSpins, 4)};
    // Called last, because it changes controls from every page.
    PreparePrintSettingsDialog();
}

void TFormDtStLmis::PreparePrintSettingsDialog()
{
    // 45 is the value PrintRebarBook sets; any other ReportType gets the measurement-book layout.
    const bool rebar = ReportType == 45;
    GroupDescrizione->setTitle(rebar ? QStringLiteral("Stampa Ferri") : QStringLiteral("Stampa Descrizione"));
    RadioRidotta->setText(rebar ? QStringLiteral("dal Diametro") : QStringLiteral("Ridotta"));
    RadioIntera->setText(rebar ? QStringLiteral("Tutti") : QStringLiteral("Intera"));
    SpinDiamDa->setVisible(rebar);
    SpinDiamA->setVisible(rebar);
    LabelDiamA->setVisible(rebar);
    CheckMaxRighe->setVisible(!rebar);
    SpinMaxRighe->setVisible(!rebar);
    RadioCodice->setVisible(!rebar);
    // Its ninth caption is empty, so the ninth width is hidden for the rebar book.
    const QStringList widthsOf45 = {"N° d'ordine", "Diametro", "P.Simili", "Lunghezza", "N.Feri Ug",
                                    "Lunghezze d", "Peso",     "Figura",   QString()};
    QStringList columns, options, widths;
    QString caption;
    if (rebar) {
        RadioOrdinamento->SetItems({"Nessuno", "Struttura", "Diametro", "Lunghezza", "Prodotto", "Figura"});
        columns = {"Numero d'ordine", "Diametro",    "Parti Simili", "Lunghezza",
                   "N. Ferri Uguali", "Lunghezze d", "Peso",         "Figura"};
        options = {"P.Simili + N.Ferri Ug.", "Evidenzia valori negativi", "Riporta Peso Totale"};
        widths = widthsOf45;
        // The rebar caption uses the raw document path; the other documents use DisplayPath.
        caption = QStringLiteral("Libretto dei Ferri - ") + DocumentPath();
    } else {
        RadioOrdinamento->SetItems(
            {"Nessuno", "Codice Numerico", "Codice Alfanumerico", "Categoria", "data Misura", "data Registro"});
        columns = {"Numero d'ordine", "Codice articolo"};
        options = {"solo Somme", "Formule", "Commenti", "Codice in Lav.", "Codici Categorie", "Descriz. Categorie"};
        // 31 is the SAL, 33 the register and 34 the summary; every other value, including 30 for
        // the measurement book, takes the default.
        switch (ReportType) {
        case 31:
            columns << "Quantità"
                    << "Prezzo Unitario"
                    << "Importo";
            options << "Somme negative"
                    << "Riporto"
                    << "% Manodopera";
            // Empty captions hide the width: for the SAL, fields 2, 6, 7 and 8.
            widths = {"N° d'ordine", "Codice aticolo", {}, "Quantità", "Prezzo Un.", "Importo", {}, {}, {}};
            caption = QStringLiteral("Stampa S.A.L. - ");
            break;
        case 33:
            columns << "Data"
                    << "Num. Libretto"
                    << "Pag. Libretto"
                    << "Quantità"
                    << "Prezzo"
                    << "Imp.Liquidato"
                    << "Imp.Pagato";
            options << "Somme negative"
                    << "Riporto"
                    << "Totale Precedente"
                    << "% Manodopera";
            widths = {"N° d'ordine", "Codice aticolo", "Data",       "Lib.Num",   "Lib.Pag",
                      "Quantità",    "Prezzo",         "Imp.Liquid", "Imp.Pagato"};
            caption = QStringLiteral("Stampa Registro di Contabilità - ");
            break;
        case 34:
            columns << "Reg.Cont."
                    << "Quantità"
                    << "Prezzo Unitario"
                    << "Importo";
            options << "Riporto"
                    << "S.A.L. precedenti"
                    << "% Manodopera";
            widths = {"N° d'ordine", "Codice aticolo", {}, "Reg.Cont.", "Quantità", "Prezzo Un.", "Importo", {}, {}};
            caption = QStringLiteral("Stampa Sommario del Registro di Cont. - ");
            break;
        default:
            columns << "Data"
                    << "Numero"
                    << "Lunghezza"
                    << "Larghezza"
                    << "H/peso"
                    << "Quantità"
                    << "Figura";
            options << "Somme negative"
                    << "% Manodopera"
                    << "Senza Importi";
            widths = {"N° d'ordine", "Codice aticolo", "Data",     "Numero",     "Lunghezza",
                      "Larghezza",   "H/Peso",         "Quantità", "Fig/Importo"};
            caption = QStringLiteral("Stampa Libretto delle Misure - ");
            break;
        }
        // All four non-rebar layouts end with these three "a corpo" options.
        options << "Importi a corpo"
                << "Percentuali a corpo" << QStringLiteral("\"sommano\" a corpo");
        caption += DisplayPath(DocumentPath());
    }
    SetCheckListItems(CheckListColonne, columns);
    SetCheckListItems(CheckListOpzioni, options);
    // The loop stops at the shorter of the two width vectors, and widths.value returns an empty
    // string past its end, so any extra fields are hidden.
    for (size_t i = 0; i < WidthSpins.size() && i < WidthLabels.size(); ++i) {
        const QString text = widths.value(qsizetype(i));
        WidthLabels[i]->setText(text);
        // A dash of the width table: the width is hidden and keeps its value.
        WidthLabels[i]->setVisible(!text.isEmpty());
        WidthSpins[i].second->setVisible(!text.isEmpty());
    }
    // "Totale in Lire" is offered for the rebar book, the SAL, the register and the summary, and
    // hidden for the measurement book.
    CheckLire->setVisible(rebar || (ReportType == 31 || ReportType == 33 || ReportType == 34));
    setWindowTitle(caption);
}

// The mode, the data page and the accounting engine for the path are passed to the shared
// RunPrintSettingsDialog.
void ShowAccountingPrintSettings(PrintSettingsMode mode, const QString& documentPath)
{
    TFormDtStLmis form(documentPath);
    RunPrintSettingsDialog(form, mode, form.TabDati, AccountingEngineFor(documentPath));
}

TFormDtStCert::TFormDtStCert(const QString& bookPath, QWidget* parent)
    : PrintSettingsDialog("TFormDtStCert", QStringLiteral("Stampa Certificato"), QStringLiteral("~08"), false, bookPath,
                          parent)
{
    QTabWidget* pages = BuildPages();
    auto* data = new QVBoxLayout(AddPage(TabDati, QStringLiteral("Dati")));
    data->addWidget(BuildColourGroup({{"PanelEtichette", QStringLiteral("Etichette"), &TReportSettings::LabelColour},
                                      {"PanelLinee", QStringLiteral("Linee"), &TReportSettings::LineColour}}));
    auto* printed = new QGroupBox(QStringLiteral(" Stampa ... "), TabDati);
    auto* printedLayout = new QVBoxLayout(printed);
    CheckPrecedenti = NewCheck("CheckPrecedenti", QStringLiteral("Certificati precedenti"));
    CheckPolizza = NewCheck("CheckPolizza", QStringLiteral("Dichiarazione Polizza Infortuni"));
    printedLayout->addWidget(CheckPrecedenti);
    printedLayout->addWidget(CheckPolizza);
    data->addWidget(printed);
    CheckGiustifica = NewCheck("CheckGiustifica", QStringLiteral("Giustifica"));
    data->addWidget(CheckGiustifica);
    data->addStretch();

    auto* sizes = new QGridLayout(AddPage(TabDimensioni, QStringLiteral("Dimensioni")));
    // Only fields 0, 1, 2, 4 and 5 get width spins, so WidthSpin would return null for field 3.
    auto* widths = BuildWidthsGroup(QStringLiteral(" Colonne in % "), {0, 1, 2, 4, 5}, -1);
    const QStringList captions = {"Lista Certificati: Numero", "Data", "Importo", "Importi: Parziali", "Totali"};
    // Captions are set by position in WidthLabels, not by field number; a label past the fifth
    // would get an empty caption.
    for (size_t i = 0; i < WidthLabels.size(); ++i)
        WidthLabels[i]->setText(captions.value(qsizetype(i)));
    sizes->addWidget(widths, 0, 0, 1, 2);
    const int fontsRow = BuildSizeRows(sizes, 1, QStringLiteral(" Margini di Stampa in % "), QStringLiteral(" 1,00"));
    ButtonCarDefault = new QPushButton(QStringLiteral("Caratteri di default"), TabDimensioni);
    ButtonCarDefault->setObjectName(QStringLiteral("ButtonCarDefault"));
    connect(ButtonCarDefault, &QPushButton::clicked, this, [this] { PickFont(0); });
    sizes->addWidget(ButtonCarDefault, fontsRow, 0, 1, 2);

    FinishLayout(pages);
    ButtonCopertine->hide();
    // Its two buttons print from the dialog itself (see PrintFromDialog).
    disconnect(ButtonAnteprima, nullptr, this, nullptr);
    disconnect(ButtonStampa, nullptr, this, nullptr);
    connect(ButtonAnteprima, &QPushButton::clicked, this, [this] { PrintFromDialog(true); });
    connect(ButtonStampa, &QPushButton::clicked, this, [this] { PrintFromDialog(false); });

    // These lists are shorter than in TFormDtStLmis because the certificate dialog has no notes,
    // date or signature page.
    Order.Checks = {CheckColori, CheckPrecedenti, CheckAdegua, CheckPolizza, CheckGiustifica};
    Order.Combos = {ComboInterlinea};
    Order.Colours = ColourPanels;
    Order.Spins = {SpinSpessore,
                   WidthSpin(WidthSpins, 5),
                   SpinMargSup,
                   SpinMargInf,
                   SpinMargSx,
                   SpinMargDx,
                   WidthSpin(WidthSpins, 0),
                   WidthSpin(WidthSpins, 1),
                   WidthSpin(WidthSpins, 2),
                   WidthSpin(WidthSpins, 4)};
}

// ReportOptions[0] and [1] belong to "Certificati precedenti" and "Polizza"; TakeMemberControls
// must use the same indices.
void TFormDtStCert::FillMemberControls()
{
    CheckPrecedenti->setChecked(ReportSettings.ReportOptions[0]);
    CheckPolizza->setChecked(ReportSettings.ReportOptions[1]);
}

void TFormDtStCert::TakeMemberControls()
{
    ReportSettings.ReportOptions[0] = CheckPrecedenti->isChecked();
    ReportSettings.ReportOptions[1] = CheckPolizza->isChecked();
}

void TFormDtStCert::PrintFromDialog(bool preview)
{
    // If storing fails, the dialog stays open and nothing is printed.
    if (!StorePrintSettings(true))
        return;
    PrintConfirmed = true;
    PreviewChosen = preview;
    // The dialog is closed with accept before the engine runs, and PreviewChosen tells preview and
    // print apart.
    accept();
    AccountingEngineFor(DocumentPath())(preview);
}

void ShowCertificatePrintSettings(PrintSettingsMode mode, const QString& bookPath)
{
    LoadReportSettings(false);
    // Outside mode 1 no dialog is shown: the settings are saved and the engine runs, previewing
    // for mode 2; if saving fails, nothing is printed.
    if (mode != 1) {
        if (SaveReportSettings(true))
            AccountingEngineFor(bookPath)(mode == 2);
        return;
    }
    TFormDtStCert form(bookPath);
    // Reset before the dialog is filled and run, so that only PrintFromDialog can set it to true.
    form.PrintConfirmed = false;
    form.FillPrintSettingsDialog();
    form.PageControl1->setCurrentWidget(form.TabDimensioni);
    DialogHook::ExecModal(&form);
}
