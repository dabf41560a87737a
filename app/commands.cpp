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
#include "core/colourschemes.h"
#include "core/datecalculator.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/helpwindow.h"
#include "core/messages.h"
#include "core/previousversions.h"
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
#include "pricelist/unitsofmeasurewindow.h"
#include "reports/accountingprintchooser.h"
#include "reports/accountingreportwindow.h"
#include "reports/billprintchooser.h"
#include "reports/printsettings.h"
#include "reports/textpreview.h"
#include "sitecosts/balancesheet.h"
#include "sitecosts/bulkchange.h"
#include "sitecosts/scheduleoutputs.h"
#include "sitecosts/schedulewindow.h"
#include "sitecosts/costanalysiswindow.h"
#include "sitecosts/costcodeseditor.h"
#include "sitecosts/costsheetwindow.h"
#include "sitecosts/monthlybalances.h"
#include "sitecosts/postingsearch.h"
#include "sitecosts/sitechoosers.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTabWidget>

namespace {

void AfterCommandRefresh()
{
    if (TForm1* form = MainForm())
        form->AfterCommandRefresh();
}

void Register(const char* item, int module, MainCommandEntry entry)
{
    RegisterMainCommand(QString::fromLatin1(item), module, std::move(entry));
}

// "Nuovo Libretto dei Ferri" and its "Apri": the book named in the dialog opens in the editor
// either way, after a warning when it exists (new) or is missing (open).
void OpenRebarBook(bool isNew)
{
    if (!OpenRebarBookDialog(false))
        return;
    const bool exists = QFileInfo::exists(ResolveCaseInsensitive(CurrentRebarBookPath + QStringLiteral(".LdF")));
    if (isNew && exists)
        ShowMessageDialog(QString(), QStringLiteral("Attenzione! Libretto dei ferri esistente"));
    else if (!isNew && !exists)
        ShowMessageDialog(QString(), QStringLiteral("Attenzione! Libretto dei ferri non trovato"));
    ShowRebarBookEditor();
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
    ShowCategorySummary(isBill, true, 0, isBill);
}

} // namespace

// The print settings dialogs of the works accounting end in its report engine.
static void InstallReportServices()
{
    PrintSettingsEngines.Accounting = [](bool preview) { RunAccountingReport(preview); };
}

void RegisterMainCommands()
{
    InstallReportServices();
    // "El. Prezzi"
    Register("Inserisci1", 0, [] { InsertArticle(1); }); // the routine checks the module
    Register("Modifica1", ModulePriceList, [] {
        ModifyArticlesCommand();
        AfterCommandRefresh();
    });
    Register("Visualizza1", ModulePriceList, [] {
        ViewArticlesCommand();
        AfterCommandRefresh();
    });
    Register("Cancella2", ModulePriceList, [] {
        DeleteArticlesCommand();
        AfterCommandRefresh();
    });
    // The copy selects its articles with the article picker.
    SetCopyArticlePicker([](bool singlePick, int slot) { return PickArticles(singlePick, slot); });
    Register("Copia1", ModulePriceList, [] { ShowCopyPriceList(); });
    Register("Dati2", 0, [] { ShowPriceListParameters(1); }); // the routine checks the module
    Register("Cancella1", ModulePriceList, [] { DeletePriceList(); });
    Register("CreaGruppidiRicerca1", ModulePriceList, [] {
        CreateSearchGroupsCommand();
        if (TForm1* form = MainForm())
            form->update();
    });
    Register("Importa1", ModulePriceList, [] { ShowImportArticles(1); });
    Register("Categorie2", ModulePriceList,
             [] { ShowCategoryListsEditor(1, QStringLiteral("elencop/categorie_ep.html"), 1); });
    Register("Stampa1", ModulePriceList, [] {
        if (PickArticles(false, ActivePriceListSlot))
            PrintArticles(ActivePriceListSlot);
        AfterCommandRefresh();
    });
    Register("ModificaPrezzi1", ModulePriceList, [] { BulkModifyArticles(ActivePriceListSlot); });
    Register("ModificaDatiinTabella1", ModulePriceList, [] {
        if (PickArticles(false, ActivePriceListSlot))
            EditArticlesInTable(ActivePriceListSlot);
        AfterCommandRefresh();
    });
    Register("Ordina1", ModulePriceList, [] { SortPriceList(ActivePriceListSlot); });

    // "Computo"
    Register("Nuovo_Cmet", ModuleBillOfQuantities, [] {
        OpenBillOfQuantities(true, true);
        AfterCommandRefresh();
    });
    Register("Apri_Cmet", ModuleBillOfQuantities, [] {
        OpenBillOfQuantities(false, true);
        AfterCommandRefresh();
    });
    Register("Seleziona1_Cmet", ModuleBillOfQuantities, [] {
        OpenBillOfQuantities(false, false);
        AfterCommandRefresh();
    });
    Register("Visualizza2", ModuleBillOfQuantities, [] {
        if (EnsureBillOpen())
            ShowBillEditor();
        AfterCommandRefresh();
        if (TForm1* form = MainForm())
            form->PageControl1->setCurrentIndex(1); // "Computo"
    });
    Register("Cancella3", ModuleBillOfQuantities, [] { DeleteBill(); });
    // "Stampa Elaborati" of the menu and "S&tampe ..." of the bill editor open the same chooser.
    BillPrintChooser = ShowBillPrintChooser;
    Register("Stampa2", ModuleBillOfQuantities, [] {
        if (EnsureBillOpen())
            ShowBillPrintChooser();
        AfterCommandRefresh();
    });
    Register("Dati3", ModuleBillOfQuantities, [] {
        if (EnsureBillOpen())
            ShowWorksData(false);
        AfterCommandRefresh();
    });
    Register("SommeaDisp1", ModuleBillOfQuantities, [] {
        if (EnsureBillOpen())
            ShowBillSummaryForm(true, 0, 0);
        AfterCommandRefresh();
    });
    Register("RiepxCategorie1", ModuleBillOfQuantities, [] {
        if (EnsureBillOpen())
            ShowCategorySummary(true, false, 0, true);
        AfterCommandRefresh();
    });
    Register("CorpidOpera1", ModuleBillOfQuantities, [] {
        if (EnsureBillOpen()) {
            OpenBillLocalPriceList();
            ShowWorksBodyTable(true);
        }
        AfterCommandRefresh();
    });
    // The new document belongs to the other module: its right is needed too.
    Register("CreaLibretto1", ModuleBillOfQuantities, [] {
        if (CheckModuleAccess(ModuleWorksAccounting, true, true))
            ShowConvertDocumentDialog(false);
        AfterCommandRefresh();
    });
    Register("AggiornaDettaglio1", ModuleBillOfQuantities, [] {
        ShowUpdateFromPriceListDialog(true, ActivePriceListSlot);
        AfterCommandRefresh();
    });
    Register("SommeQuadroComp1", ModuleBillOfQuantities, [] {
        if (!CurrentBillPath.trimmed().isEmpty())
            ShowComparisonSumsForm(CurrentBillPath);
    });
    Register("Categorie3", ModuleBillOfQuantities, [] {
        OpenBillLocalPriceList();
        ShowCategoryListsEditor(0, QStringLiteral("computo/categorie_comp.html"), 1);
    });

    // "Contabilità"
    Register("Nuovo_Lmis", ModuleWorksAccounting, [] {
        OpenMeasurementBook(true, true);
        AfterCommandRefresh();
    });
    Register("Apri_Lmis", ModuleWorksAccounting, [] {
        OpenMeasurementBook(false, true);
        AfterCommandRefresh();
    });
    Register("Seleziona2_Lmis", ModuleWorksAccounting, [] {
        OpenMeasurementBook(false, false);
        AfterCommandRefresh();
    });
    Register("Visualizza3", ModuleWorksAccounting, [] {
        if (EnsureBookOpen())
            ShowBookEditor();
        AfterCommandRefresh();
        if (TForm1* form = MainForm())
            form->PageControl1->setCurrentIndex(2); // "Contabilità"
    });
    Register("Cancella4", ModuleWorksAccounting, [] { DeleteBook(); });
    Register("Dati1", ModuleWorksAccounting, [] {
        if (EnsureBookOpen())
            ShowWorksData(true);
        AfterCommandRefresh();
    });
    Register("RiepxCategorie2", ModuleWorksAccounting, [] {
        if (EnsureBookOpen())
            ShowCategorySummary(false, false, 0, false);
        AfterCommandRefresh();
    });
    Register("CorpidOpera2", ModuleWorksAccounting, [] {
        if (EnsureBookOpen())
            ShowWorksBodyTable(false);
        AfterCommandRefresh();
    });
    Register("CreaComputo1", ModuleWorksAccounting, [] {
        if (CheckModuleAccess(ModuleBillOfQuantities, true, true))
            ShowConvertDocumentDialog(true);
        AfterCommandRefresh();
    });
    Register("AggiornaDettaglio2", ModuleWorksAccounting, [] {
        ShowUpdateFromPriceListDialog(false, ActivePriceListSlot);
        AfterCommandRefresh();
    });
    Register("RiepilogoSAL1", ModuleWorksAccounting, [] {
        if (EnsureBookOpen())
            ShowSalSummary();
    });
    // "Stampa Elaborati" of the menu and the book editor's print command open the same chooser.
    BookPrintChooser = ShowAccountingPrintChooser;
    Register("Stampa3", ModuleWorksAccounting, [] {
        if (EnsureBookOpen())
            ShowAccountingPrintChooser();
    });
    Register("Categorie4", ModuleWorksAccounting, [] {
        OpenBookLocalPriceList();
        ShowCategoryListsEditor(0, QStringLiteral("contabilita/categorie_cont.html"), 1);
    });
    Register("LavoriinEconomia1", ModuleWorksAccounting, [] {
        if (!EnsureBookOpen())
            return;
        SetCurrentBook(CurrentBookPath);
        ShowFortnightList();
    });

    // "Allegati"; "Copertine Elaborati" of "Computo" and of "Contabilità" run the same commands.
    const auto estimatingCovers = [] {
        if (EnsureBillOpen())
            ShowDefaultCoverModels(true);
        AfterCommandRefresh();
    };
    const auto accountingCovers = [] {
        if (EnsureBookOpen())
            ShowDefaultCoverModels(false);
        AfterCommandRefresh();
    };
    Register("CopertineElaboratiPreventivazione1", ModuleAttachments, estimatingCovers);
    Register("CopertineElaborati1", ModuleAttachments, estimatingCovers);
    Register("CopertineContabilit1", ModuleAttachments, accountingCovers);
    Register("CopertineElaborati2", ModuleAttachments, accountingCovers);
    // "Allegati"
    Register("Nuovo_librettof", ModuleAttachments, [] { OpenRebarBook(true); });
    Register("Apri_librettof", ModuleAttachments, [] { OpenRebarBook(false); });
    Register("Visualizza4", ModuleAttachments, [] {
        if (EnsureRebarBookOpen())
            ShowRebarBookEditor();
    });
    RebarBookPrinter = PrintRebarBook;
    Register("Stampa4", ModuleAttachments, [] {
        if (EnsureRebarBookOpen())
            PrintRebarBook();
    });
    Register("Capitolati2", ModuleAttachments, [] { OpenDocumentEditor(QString(), 1); });
    Register("Attivari1", ModuleAttachments, [] { OpenDocumentEditor(QString(), 2); });
    Register("ApriCronoprogramma1", ModuleAttachments, [] {
        if (PickScheduleFile(false))
            ShowSchedule();
    });
    Register("Cronoprogramma1", ModuleAttachments, [] {
        if (EnsureScheduleFile())
            ShowSchedule();
    });
    Register("CopertineElaboratitesto1", ModuleAttachments, [] { OpenDocumentEditor(QString(), 0); });
    Register("SostituisciChiavi1", ModuleAttachments, [] { ReplaceKeysInRtfFile(0); });

    // "Costi"
    const auto siteCaptions = [] {
        if (TForm1* form = MainForm())
            form->SiteCaptions();
    };
    Register("Aprischeda1", ModuleSiteCosts, [siteCaptions] {
        if (ChooseMonthlySheet())
            ShowMonthlySheet();
        siteCaptions();
    });
    // The previous or the current month's sheet; the dialog only names a site when none is current.
    const auto monthSheet = [siteCaptions](bool previous) {
        if (IsBlank(CurrentSite) && !ChooseMonthlySheet())
            return;
        const QDate today = ProgramToday();
        SheetMonth = previous ? PreviousMonth(today.month()) : today.month();
        SheetYear = previous && SheetMonth == 12 ? today.year() - 1 : today.year();
        ShowMonthlySheet();
        siteCaptions();
    };
    Register("Meseprec1", ModuleSiteCosts, [monthSheet] { monthSheet(true); });
    Register("Meseatt1", ModuleSiteCosts, [monthSheet] { monthSheet(false); });
    const auto pickSite = [siteCaptions] {
        if (PickSiteFile(CurrentSite))
            siteCaptions();
    };
    Register("Grafici1", ModuleSiteCosts, [] { ShowCostAnalysis(); });
    Register("SceltaCantiere1", ModuleSiteCosts, pickSite);
    Register("Saldimensili1", ModuleSiteCosts, [] { ShowMonthlyBalances(); });
    Register("CodiciCosti1", ModuleSiteCosts, [] { ShowCostCodesEditor(); });
    Register("Ricerca1", ModuleSiteCosts, [] { ShowPostingSearch(); });
    Register("Bilancio1", ModuleSiteCosts, [] { ShowBalanceSheet(); });
    Register("ModificaCancella1", ModuleSiteCosts, [] {
        QString result;
        ShowBulkPostingEdit(CurrentSite, QString(), true, result);
    });
    Register("NuovoCantiere1", ModuleSiteCosts, pickSite);

    // "Utilità"
    Register("ParametridiSistema1", ModuleUtilities, [] {
        if (TForm1* form = MainForm())
            form->OpenSystemParametersFromMain(false);
    });
    Register("Unitdimisura1", 0, [] { ShowUnitsOfMeasure(); });  // read-only users may look
    Register("SalvataggioDati1", 0, [] { ShowManualBackup(); }); // the routine checks the module
    Register("CambiaColori1", ModuleUtilities, [] {
        auto recolour = [] {
            if (TForm1* form = MainForm()) {
                form->RefreshBackgroundImage(true);
                form->ApplyMainColours();
            }
        };
        ShowColourSchemes(recolour);
        recolour();
    });
    // The routine checks its module and, at the run, those of the data it writes.
    Register("ImportaEPversione61", 0, [] { ShowImportOldVersion(); });
    Register("ControlloAccessialProgramma1", 0, [] {
        ShowAccessControl();
        if (TForm1* form = MainForm())
            form->MenuItem(QStringLiteral("MettiinPausa1"))->setVisible(IsAccessControlActive());
    });
    Register("Calcolatrice1", 0, [] {
        QString result;
        ShowCalculator(QString(), 0, result);
    });
    Register("CalcolaDate1", 0, [] {
        QString result;
        ShowDateCalculator(QString(), false, result);
    });
    Register("MettiinPausa1", 0, [] { PauseProgram(); });
    Register("Livellosuperiore1", 0, [] { ExploreFolder(ExtractFolder(ProgramFolder())); });
    Register("Programma1", 0, [] { ExploreFolder(ProgramFolder()); });
    Register("Archivi1", 0, [] { ExploreFolder(DocumentsFolder()); });

    // "Help"; "Versione" also answers a press on the product label and on the status bar's
    // middle panel.
    Register("Sistema1", 0, [] { ShowAboutBox(); });
    Register("Aggiornamenti1", 0, [] {
        ShowRtfDocument(QStringLiteral("Aggiornamenti"), ProgramFilePath(QStringLiteral("vemoAggior.rtf")), QString(),
                        true);
    });
    Register("Manuale1", 0, [] { ShowHtmlManual(); });
    Register("ManualeinPDF1", 0, [] { OpenWithShell(ManualPdfPath()); });
}

void LoadDocumentState()
{
    // The active list and the document list of the last run.
    LoadPriceListIndex(1);
    LoadPriceListIndex(0);
    // The units-of-measure list is read again on first use once its unit is in the program.
    ClearCategoryLists();
    FreeCurrentArticleChains();
    ResetBillState();
    ResetBookState();
    ResetRebarBookState();
}

// The windows that live from start-up to exit (article card, picker, search across lists, price-list copy, totals by
// category, works data, text preview, value list, units of measure, cover model editor, document editor and, once their
// units exist, the other editors and lists) are built at their first use through their getters,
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
