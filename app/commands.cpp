#include "app/commands.h"

#include "app/mainwindow.h"
#include "app/upwardcalls.h"
#include "attachments/covermodeleditor.h"
#include "attachments/covermodellist.h"
#include "attachments/documenteditor.h"
#include "core/aboutbox.h"
#include "core/accesscontrol.h"
#include "core/backups.h"
#include "core/calculator.h"
#include "core/changenotifier.h"
#include "core/colourschemes.h"
#include "core/datecalculator.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/helpwindow.h"
#include "core/messages.h"
#include "core/previousversions.h"
#include "core/settings.h"
#include "core/shellopen.h"
#include "core/startup.h"
#include "core/texthelpers.h"
#include "core/textwindows.h"
#include "core/useraccess.h"
#include "core/valuetablewindow.h"
#include "documents/billeditorwindow.h"
#include "documents/billsummarywindow.h"
#include "documents/bookeditorwindow.h"
#include "documents/categorysummarywindow.h"
#include "documents/categorytotalswindow.h"
#include "documents/comparisonsumswindow.h"
#include "documents/currentdocuments.h"
#include "documents/documentconversionwindow.h"
#include "documents/documentstate.h"
#include "documents/rebarbook.h"
#include "documents/rebarbookeditor.h"
#include "documents/salsummarywindow.h"
#include "documents/worksdatawindow.h"
#include "economy/fortnightlistwindow.h"
#include "economy/stafflistwindow.h"
#include "economy/workorderwindow.h"
#include "platform/clock.h"
#include "platform/winfs.h"
#include "pricelist/articlecard.h"
#include "pricelist/articleimportwizard.h"
#include "pricelist/articlepicker.h"
#include "pricelist/articlesearchwindow.h"
#include "pricelist/articletableeditor.h"
#include "pricelist/bulkmodification.h"
#include "pricelist/categories.h"
#include "pricelist/categoryeditor.h"
#include "pricelist/pricelistcopy.h"
#include "pricelist/pricelistcopywindow.h"
#include "pricelist/pricelistfiles.h"
#include "pricelist/pricelistparamswindow.h"
#include "pricelist/pricelistprint.h"
#include "pricelist/pricelistsort.h"
#include "pricelist/searchgroupswindow.h"
#include "pricelist/unitsofmeasure.h"
#include "pricelist/unitsofmeasurewindow.h"
#include "reports/accountingprintchooser.h"
#include "reports/billprintchooser.h"
#include "reports/exportwizard.h"
#include "reports/textpreview.h"
#include "sitecosts/balancesheet.h"
#include "sitecosts/bulkchange.h"
#include "sitecosts/costanalysiswindow.h"
#include "sitecosts/costcodeseditor.h"
#include "sitecosts/costsheetwindow.h"
#include "sitecosts/currentsite.h"
#include "sitecosts/monthlybalances.h"
#include "sitecosts/postingsearch.h"
#include "sitecosts/scheduleoutputs.h"
#include "sitecosts/schedulewindow.h"
#include "sitecosts/sitechoosers.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTabWidget>
#include <QUrl>

namespace {

void SelectTab(int index)
{
    if (TForm1* form = MainForm())
        form->PageControl1->setCurrentIndex(index);
}

// "Nuovo Libretto dei Ferri" and its "Apri": the book named in the dialog opens in the editor
// either way, after a warning when it exists (new) or is missing (open).
void OpenRebarBook(bool isNew)
{
    if (!OpenRebarBookDialog(CurrentRebarBook, false))
        return;
    const bool exists = QFileInfo::exists(ResolveCaseInsensitive(CurrentRebarBookPath + QStringLiteral(".LdF")));
    if (isNew && exists)
        ShowMessageDialog(QString(), QStringLiteral("Attenzione! Libretto dei ferri esistente"));
    else if (!isNew && !exists)
        ShowMessageDialog(QString(), QStringLiteral("Attenzione! Libretto dei ferri non trovato"));
    ShowRebarBookEditor(CurrentRebarBook);
}

// "Tabella Corpi d'Opera": the works bodies are named first when the user wishes.
void ShowWorksBodyTable(bool isBill)
{
    if (!LoadCategoryListsCheckWorksBodies(0) &&
        AskYesNo(QString::fromUtf8("Corpi d\u2019opera non definiti. Vuoi definirli")))
        ShowCategoryListsEditor(0,
                                isBill ? QStringLiteral("computo/categorie_comp.html")
                                       : QStringLiteral("contabilita/categorie_cont.html"),
                                0);
    ShowCategorySummary(isBill ? CurrentBillDocument() : CurrentBookDocument(), true, 0, isBill);
}

// A list named in the dialog (which proposes `proposed`) becomes the active one; a cancelled
// dialog leaves the active list as it was, slot and files untouched.
bool OpenChosenActivePriceList(const QString& title, QString proposed)
{
    if (!ChoosePriceListFile(title, proposed))
        return false;
    OpenPriceList(proposed, ActivePriceListSlot);
    AnnounceDocument(DocumentKind::PriceList, DocumentChange::Opened, PriceListBaseName[ActivePriceListSlot]);
    return true;
}

// "Nuovo" and "Crea e Importa E.P.": the dialog proposes no name.
bool ChooseNewActivePriceList(const QString& title)
{
    return OpenChosenActivePriceList(title, QString());
}

void EstimatingCovers()
{
    if (EnsureBillOpen())
        ShowDefaultCoverModels(true);
}

void AccountingCovers()
{
    if (EnsureBookOpen())
        ShowDefaultCoverModels(false);
}

// The site windows show their numbers with the current bill's rounding codes.
SiteNumberCodes SiteCodes()
{
    return RoundingOf(CurrentBillDocument());
}

// The schedule imports from the current bill and book and keeps its chart copies beside the
// current site.
void ShowCurrentSchedule()
{
    OpenBookLocalPriceList();
    ShowSchedule({&CurrentBillDocument(), &CurrentBookDocument(), CurrentSite});
}

void SiteCaptions()
{
    if (TForm1* form = MainForm())
        form->SiteCaptions();
}

// "Mese prec" and "Mese att": the previous or the current month's sheet; the dialog only names a
// site when none is current.
void ShowMonthSheet(bool previous)
{
    if (IsBlank(CurrentSite) && !ChooseMonthlySheet(CurrentSiteDocument, SheetMonth, SheetYear))
        return;
    const QDate today = ProgramToday();
    SheetMonth = previous ? PreviousMonth(today.month()) : today.month();
    SheetYear = previous && SheetMonth == 12 ? today.year() - 1 : today.year();
    ShowMonthlySheet(CurrentSiteDocument, SheetMonth, SheetYear, SiteCodes());
    SiteCaptions();
}

// The chosen site becomes current with its balances, so its code-list choice (its header's) is
// what the windows opened next work with, not the one the previous site left.
void PickSite()
{
    QString site = CurrentSite;
    if (!PickSiteFile(site))
        return;
    SetCurrentSite(site, true);
    SiteCaptions();
}

// The editor edits the list the site's header names: the program's list, which every site using
// it shares, is never rewritten with one site's own codes, nor the other way round.
void ShowSiteCostCodes()
{
    if (IsNotBlank(CurrentSite)) {
        SiteBalances balances;
        ReadSiteBalances(CurrentSite, SheetYear, balances);
        UseDefaultCostCodes = balances.UseDefaultCodes;
    }
    ShowCostCodesEditor(CurrentSiteDocument, SiteCodes());
}

// The maker's pages and mail box.
const char* const UpdatesPage = "https://www.vemo.example/aggiornamenti";
const char* const VideoCoursesPage = "https://www.vemo.example/videocorsi";
const char* const SupportMailAddress = "info@vemo.example";

// Every command of the main window's menus, toolbars and side bar, in menu order: the module
// right it needs, whether its routine checks that right itself, and the routine. A command whose
// routine is null has not landed yet and shows disabled; it is filled in here when it lands.
// The main window's captions and recent lists follow the documents the routines announce
// (core/changenotifier.h), so no command refreshes them by hand. Presses on
// the status bar and on the product label run "Visualizza" and "Versione" through this table;
// the recent lists, "Cancella cronologia" and the menu-layout items belong to the main window.
// clang-format off
const MainCommandRow CommandTable[] = {
    // "El. Prezzi": the article routines work on the active list (slot 1).
    {"Nuovo3", ModulePriceList, false, [] {
        if (ChooseNewActivePriceList(QStringLiteral("Nuovo Elenco Prezzi")))
            InsertArticle(ActivePriceListSlot);
    }},
    {"Scegli1", ModulePriceList, false,
     [] { ChooseActivePriceList(QStringLiteral("Elenco prezzi da selezionare")); }},
    {"Inserisci1", ModulePriceList, true, [] { InsertArticle(ActivePriceListSlot); }},
    {"Modifica1", ModulePriceList, false, [] { ModifyArticlesCommand(); }},
    {"Visualizza1", ModulePriceList, false, [] { ViewArticlesCommand(); }},
    {"Stampa1", ModulePriceList, false, [] {
        if (PickArticles(false, ActivePriceListSlot))
            PrintArticles(ActivePriceListSlot);
    }},
    {"Cancella2", ModulePriceList, false, [] { DeleteArticlesCommand(); }},
    {"ModificaPrezzi1", ModulePriceList, false, [] { BulkModifyArticles(ActivePriceListSlot); }},
    {"ModificaDatiinTabella1", ModulePriceList, false, [] {
        if (PickArticles(false, ActivePriceListSlot))
            EditArticlesInTable(ActivePriceListSlot);
    }},
    {"Ordina1", ModulePriceList, false, [] { SortPriceList(ActivePriceListSlot); }},
    {"Copia1", ModulePriceList, false, [] { ShowCopyPriceList(); }},
    {"Cancella1", ModulePriceList, false, [] { DeletePriceList(); }},
    {"Dati2", ModulePriceList, true, [] { ShowPriceListParameters(ActivePriceListSlot); }},
    {"Categorie2", ModulePriceList, false,
     [] { ShowCategoryListsEditor(1, QStringLiteral("elencop/categorie_ep.html"), 1); }},
    {"CreaGruppidiRicerca1", ModulePriceList, false, [] {
        CreateSearchGroupsCommand();
        if (TForm1* form = MainForm())
            form->update();
    }},
    {"Importa1", ModulePriceList, false, [] { ShowImportArticles(ActivePriceListSlot); }},
    {"CreaeImportaEP1", ModulePriceList, false, [] {
        if (ChooseNewActivePriceList(QStringLiteral("Nuovo Elenco Prezzi da importare")))
            RunMainCommand(QStringLiteral("Importa1"));
    }},

    // "Computo"
    {"Nuovo_Cmet", ModuleBillOfQuantities, false, [] { OpenBillOfQuantities(true, true); }},
    {"Apri_Cmet", ModuleBillOfQuantities, false, [] { OpenBillOfQuantities(false, true); }},
    {"Seleziona1_Cmet", ModuleBillOfQuantities, false, [] { OpenBillOfQuantities(false, false); }},
    {"Visualizza2", ModuleBillOfQuantities, false, [] {
        if (EnsureBillOpen())
            ShowBillEditor();
        SelectTab(1); // "Computo"
    }},
    {"Dati3", ModuleBillOfQuantities, false, [] {
        if (EnsureBillOpen())
            ShowWorksData(false);
    }},
    {"Stampa2", ModuleBillOfQuantities, false, [] {
        if (EnsureBillOpen())
            ShowBillPrintChooser(CurrentBillPath);
    }},
    {"SommeaDisp1", ModuleBillOfQuantities, false, [] {
        if (EnsureBillOpen())
            ShowBillSummaryForm(CurrentBillDocument(), true, 0, 0);
    }},
    {"RiepxCategorie1", ModuleBillOfQuantities, false, [] {
        if (EnsureBillOpen())
            ShowCategorySummary(CurrentBillDocument(), false, 0, true);
    }},
    {"SommeQuadroComp1", ModuleBillOfQuantities, false, [] {
        if (!CurrentBillPath.trimmed().isEmpty())
            ShowComparisonSumsForm(CurrentBillDocument(), CurrentBillPath);
    }},
    // The new document belongs to the other module: its right is needed too.
    {"CreaLibretto1", ModuleBillOfQuantities, false, [] {
        if (CheckModuleAccess(ModuleWorksAccounting, true, true))
            ShowConvertDocumentDialog(CurrentBillDocument(), CurrentBookDocument());
    }},
    {"AggiornaDettaglio1", ModuleBillOfQuantities, false,
     [] { ShowUpdateFromPriceListDialog(CurrentBillDocument(), ActivePriceListSlot); }},
    {"Cancella3", ModuleBillOfQuantities, false, [] { DeleteBill(); }},
    {"CorpidOpera1", ModuleBillOfQuantities, false, [] {
        if (EnsureBillOpen()) {
            OpenBillLocalPriceList();
            ShowWorksBodyTable(true);
        }
    }},
    {"Categorie3", ModuleBillOfQuantities, false, [] {
        OpenBillLocalPriceList();
        ShowCategoryListsEditor(0, QStringLiteral("computo/categorie_comp.html"), 1);
    }},
    {"CopertineElaborati1", ModuleAttachments, false, EstimatingCovers},

    // "Contabilità"
    {"Nuovo_Lmis", ModuleWorksAccounting, false, [] { OpenMeasurementBook(true, true); }},
    {"Apri_Lmis", ModuleWorksAccounting, false, [] { OpenMeasurementBook(false, true); }},
    {"Seleziona2_Lmis", ModuleWorksAccounting, false, [] { OpenMeasurementBook(false, false); }},
    {"Visualizza3", ModuleWorksAccounting, false, [] {
        if (EnsureBookOpen())
            ShowBookEditor();
        SelectTab(2); // "Contabilità"
    }},
    {"Dati1", ModuleWorksAccounting, false, [] {
        if (EnsureBookOpen())
            ShowWorksData(true);
    }},
    {"Stampa3", ModuleWorksAccounting, false, [] {
        if (EnsureBookOpen())
            ShowAccountingPrintChooser(CurrentBookDocument());
    }},
    {"RiepxCategorie2", ModuleWorksAccounting, false, [] {
        if (EnsureBookOpen())
            ShowCategorySummary(CurrentBookDocument(), false, 0, false);
    }},
    {"RiepilogoSAL1", ModuleWorksAccounting, false, [] {
        if (EnsureBookOpen())
            ShowSalSummary(CurrentBookDocument(), CurrentWorksData());
    }},
    {"CreaComputo1", ModuleWorksAccounting, false, [] {
        if (CheckModuleAccess(ModuleBillOfQuantities, true, true))
            ShowConvertDocumentDialog(CurrentBookDocument(), CurrentBillDocument());
    }},
    {"AggiornaDettaglio2", ModuleWorksAccounting, false,
     [] { ShowUpdateFromPriceListDialog(CurrentBookDocument(), ActivePriceListSlot); }},
    {"Cancella4", ModuleWorksAccounting, false, [] { DeleteBook(); }},
    {"CorpidOpera2", ModuleWorksAccounting, false, [] {
        if (EnsureBookOpen())
            ShowWorksBodyTable(false);
    }},
    {"Categorie4", ModuleWorksAccounting, false, [] {
        OpenBookLocalPriceList();
        ShowCategoryListsEditor(0, QStringLiteral("contabilita/categorie_cont.html"), 1);
    }},
    {"CopertineElaborati2", ModuleAttachments, false, AccountingCovers},
    {"LavoriinEconomia1", ModuleWorksAccounting, false, [] {
        if (!EnsureBookOpen())
            return;
        SetCurrentBook(CurrentBookPath);
        ShowFortnightList(CurrentBookDocument());
    }},

    // "Allegati"
    {"CopertineElaboratiPreventivazione1", ModuleAttachments, false, EstimatingCovers},
    {"CopertineContabilit1", ModuleAttachments, false, AccountingCovers},
    {"Capitolati2", ModuleAttachments, false, [] { OpenDocumentEditor(QString(), 1); }},
    {"Attivari1", ModuleAttachments, false, [] { OpenDocumentEditor(QString(), 2); }},
    {"SostituisciChiavi1", ModuleAttachments, false, [] { ReplaceKeysInRtfFile(0); }},
    {"Nuovo_librettof", ModuleAttachments, false, [] { OpenRebarBook(true); }},
    {"Apri_librettof", ModuleAttachments, false, [] { OpenRebarBook(false); }},
    {"Visualizza4", ModuleAttachments, false, [] {
        if (EnsureRebarBookOpen(CurrentRebarBook))
            ShowRebarBookEditor(CurrentRebarBook);
    }},
    {"Stampa4", ModuleAttachments, false, [] {
        if (EnsureRebarBookOpen(CurrentRebarBook))
            PrintRebarBook(CurrentRebarBookPath, CurrentBookDocument());
    }},
    {"ApriCronoprogramma1", ModuleAttachments, false, [] {
        if (PickScheduleFile(false))
            ShowCurrentSchedule();
    }},
    {"Cronoprogramma1", ModuleAttachments, false, [] {
        if (EnsureScheduleFile())
            ShowCurrentSchedule();
    }},
    {"CopertineElaboratitesto1", ModuleAttachments, false, [] { OpenDocumentEditor(QString(), 0); }},

    // "Costi": after the sheet and site commands the site captions follow.
    {"Aprischeda1", ModuleSiteCosts, false, [] {
        if (ChooseMonthlySheet(CurrentSiteDocument, SheetMonth, SheetYear))
            ShowMonthlySheet(CurrentSiteDocument, SheetMonth, SheetYear, SiteCodes());
        SiteCaptions();
    }},
    {"Meseprec1", ModuleSiteCosts, false, [] { ShowMonthSheet(true); }},
    {"Meseatt1", ModuleSiteCosts, false, [] { ShowMonthSheet(false); }},
    {"Bilancio1", ModuleSiteCosts, false, [] { ShowBalanceSheet(CurrentSiteDocument, SiteCodes()); }},
    {"Grafici1", ModuleSiteCosts, false, [] { ShowCostAnalysis(CurrentSiteDocument, SiteCodes()); }},
    {"Ricerca1", ModuleSiteCosts, false, [] { ShowPostingSearch(CurrentSiteDocument, SiteCodes()); }},
    {"Saldimensili1", ModuleSiteCosts, false, [] { ShowMonthlyBalances(CurrentSiteDocument, SiteCodes()); }},
    {"CodiciCosti1", ModuleSiteCosts, false, ShowSiteCostCodes},
    {"SceltaCantiere1", ModuleSiteCosts, false, PickSite},
    {"NuovoCantiere1", ModuleSiteCosts, false, PickSite},
    {"ModificaCancella1", ModuleSiteCosts, false, [] {
        QString result;
        ShowBulkPostingEdit(CurrentSiteDocument, QString(), true, result);
    }},

    // "Utilità"
    {"ParametridiSistema1", ModuleUtilities, false, [] { // the window refreshes inside
        if (TForm1* form = MainForm())
            form->OpenSystemParametersFromMain(false);
    }},
    {"Unitdimisura1", ModuleUtilities, false, [] {
        QString unit;
        ChooseUnitOfMeasure(true, QString(), unit);
    }},
    {"CambiaColori1", ModuleUtilities, false, [] {
        const auto recolour = [] {
            if (TForm1* form = MainForm()) {
                form->RefreshBackgroundImage(true);
                form->ApplyMainColours();
            }
        };
        ShowColourSchemes(recolour);
        recolour();
    }},
    {"SalvataggioDati1", ModuleUtilities, true, [] { ShowManualBackup(); }}, // not modifying
    {"ControlloAccessialProgramma1", NoModule, false, [] {
        ShowAccessControl();
        if (TForm1* form = MainForm())
            form->MenuItem(QStringLiteral("MettiinPausa1"))->setVisible(IsAccessControlActive());
    }},
    {"Calcolatrice1", NoModule, false, [] {
        QString result;
        ShowCalculator(QString(), 0, result);
    }},
    {"CalcolaDate1", NoModule, false, [] {
        QString result;
        ShowDateCalculator(QString(), false, result);
    }},
    // The routine checks its module and, at the run, those of the data it writes.
    {"ImportaEPversione61", ModuleUtilities, true, ShowImportOldVersion},
    {"MettiinPausa1", NoModule, false, PauseProgram},
    {"Livellosuperiore1", NoModule, false, [] { ExploreFolder(ExtractFolder(ProgramFolder())); }},
    {"Programma1", NoModule, false, [] { ExploreFolder(ProgramFolder()); }},
    {"Archivi1", NoModule, false, [] { ExploreFolder(DocumentsFolder()); }},

    // "Help"
    {"Sistema1", NoModule, false, ShowAboutBox},
    {"Aggiornamentionline1", NoModule, false,
     [] { OpenWebPage(QUrl(QString::fromLatin1(UpdatesPage))); }},
    {"Scriviemail1", NoModule, false,
     [] { OpenWebPage(SupportMailUrl(QString::fromLatin1(SupportMailAddress), StudioHeaderLines[0])); }},
    {"Aggiornamenti1", NoModule, false, [] {
        ShowRtfDocument(QStringLiteral("Aggiornamenti"), ProgramFilePath(QStringLiteral("vemoAggior.rtf")), QString(),
                        true);
    }},
    {"Manuale1", NoModule, false, ShowHtmlManual},
    {"ManualeinPDF1", NoModule, false, [] { OpenWithShell(ManualPdfPath()); }},
    {"VideoCorsisuYouTube1", NoModule, false,
     [] { OpenWebPage(QUrl(QString::fromLatin1(VideoCoursesPage))); }},
};
// clang-format on

} // namespace

std::span<const MainCommandRow> MainCommandTable()
{
    return CommandTable;
}

const MainCommandRow* FindMainCommandRow(const QString& itemName)
{
    for (const MainCommandRow& row : CommandTable)
        if (itemName == QLatin1String(row.item))
            return &row;
    return nullptr;
}

bool ChooseActivePriceList(const QString& title)
{
    return OpenChosenActivePriceList(title, PriceListBaseName[ActivePriceListSlot]);
}

QUrl SupportMailUrl(const QString& address, const QString& firstHeaderLine)
{
    // Every character of the subject outside the unreserved set is percent-encoded, so no
    // text of the owner's lines can end the subject or add a field of its own.
    const QString subject = QStringLiteral("Richiesta Informazioni: \"") + firstHeaderLine + QLatin1Char('"');
    return QUrl::fromEncoded(QByteArrayLiteral("mailto:") + QUrl::toPercentEncoding(address, "@") +
                                 QByteArrayLiteral("?subject=") + QUrl::toPercentEncoding(subject),
                             QUrl::StrictMode);
}

void RegisterMainCommands()
{
    for (const MainCommandRow& row : CommandTable) {
        if (!row.run)
            continue;
        RegisterMainCommand(QString::fromLatin1(row.item), row.routineChecks ? NoModule : row.module, row.run);
    }
}

void LoadDocumentState()
{
    // The active list and the document list of the last run.
    LoadPriceListIndex(1);
    LoadPriceListIndex(0);
    // The article card reads the units of measure afresh on its first showing.
    UnitsListChanged = true;
    ClearCategoryLists();
    FreeCurrentArticleChains();
    ResetBillState();
    ResetBookState();
    ResetRebarBookState();
}

// The windows that live from start-up to exit (article card, picker, search across lists, price-list copy, totals by
// category, works data, text preview, value list, units of measure, cover model editor, document editor, export wizard
// and, once their units exist, the other editors and lists) are built at their first use through their getters,
// which shows nothing different and spares the start their building; they go at the end of the run.
void FreeLongLivedWindows()
{
    FreeBillEditorForm();
    FreeBookEditorForm();
    FreeArticleCardForm();
    FreeArticlePickerForm();
    FreeMultiListSearchForm();
    FreeCopyPriceListForm();
    FreeTotalsByCategoryForm();
    FreeWorksDataForm();
    FreeTextPreviewForm();
    FreeValueTableForm();
    FreeUnitsOfMeasureForm();
    FreeCoverModelEditor();
    FreeDocumentEditorForm();
    FreeFortnightListForm();
    FreeWorkOrderForm();
    FreeStaffListForm();
    FreeRebarBookEditorForm();
    FreeMonthChooserForm();
    FreeScheduleWindow();
    FreePeriodSummaryWindow();
    FreeImportDialog();
    FreeExportWizardForm();
}

void InstallCommandLayer()
{
    InstallUpwardCalls();
    SetCommandLayer(CommandLayer{[](const QStringList& arguments) -> QMainWindow* { return new TForm1(arguments); },
                                 RegisterMainCommands, LoadDocumentState, nullptr, FreeLongLivedWindows});
}

void PauseProgram()
{
    TForm1* form = MainForm();
    if (!form)
        return;
    for (int i = 0; i < 7; ++i)
        form->TopMenu(i)->menuAction()->setEnabled(false);
    if (!LoginUser(true)) {
        form->close();
        return;
    }
    for (int i = 0; i < 7; ++i)
        form->TopMenu(i)->menuAction()->setEnabled(true);
}
