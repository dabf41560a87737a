/*
 * Puts the program's global state back to its start values, so that each test begins alike.
 * ResetProgramState first deletes the main window and the long-lived windows, then unpins the
 * clock, the date and the dialog hook. It then resets shared values, the current documents,
 * settings, users, price list files and indexes, the document editors, reports, economy and site
 * costs, mostly through each area's own reset function. Four local helpers cover the remaining
 * core, price list, document and report values. The last step installs the upward calls again and
 * clears the test hooks, so no substitute a test put in place carries over.
 */
#include "app/programstate.h"
#include "app/upwardcalls.h"

#include "app/commands.h"
#include "app/mainwindow.h"
#include "attachments/covermodel.h"
#include "attachments/coveroutput.h"
#include "attachments/datakeys.h"
#include "attachments/documenteditor.h"
#include "core/aboutbox.h"
#include "core/accesscontrol.h"
#include "core/changenotifier.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/gridtools.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/textwindows.h"
#include "core/useraccess.h"
#include "core/valuetablewindow.h"
#include "core/waitwindow.h"
#include "core/windowpositions.h"
#include "documents/billeditorwindow.h"
#include "documents/billsummary.h"
#include "documents/bookeditorwindow.h"
#include "documents/categorytotals.h"
#include "documents/currentdocuments.h"
#include "documents/documentstate.h"
#include "documents/paymentcertificate.h"
#include "documents/rebarbook.h"
#include "documents/rebarbookeditor.h"
#include "documents/sortoptions.h"
#include "documents/worksbodytable.h"
#include "documents/worksdata.h"
#include "economy/workorder.h"
#include "platform/atomicsave.h"
#include "platform/clock.h"
#include "platform/dialoghook.h"
#include "pricelist/articlecard.h"
#include "pricelist/articledescriptions.h"
#include "pricelist/articleindex.h"
#include "pricelist/articlesearch.h"
#include "pricelist/articletableeditor.h"
#include "pricelist/bulkmodification.h"
#include "pricelist/categories.h"
#include "pricelist/categoryeditor.h"
#include "pricelist/pricelistfiles.h"
#include "pricelist/pricelistprint.h"
#include "pricelist/searchgroups.h"
#include "pricelist/unitsofmeasure.h"
#include "reports/accountingprintchooser.h"
#include "reports/billprintchooser.h"
#include "reports/billreportoutputs.h"
#include "reports/graphicgridreport.h"
#include "reports/graphicgridwindow.h"
#include "reports/gridreport.h"
#include "reports/pdfbox.h"
#include "reports/previewwindow.h"
#include "reports/printsettings.h"
#include "reports/reportdialogs.h"
#include "reports/reportsettings.h"
#include "reports/salchooser.h"
#include "reports/sheetcanvas.h"
#include "reports/textgridreport.h"
#include "reports/textreportdocument.h"
#include "sitecosts/costanalysiswindow.h"
#include "sitecosts/sitechoosers.h"
#include "sitecosts/sitedata.h"

namespace {

// Values that a run reads or computes once and that live outside the grouped settings.
void ResetCoreState()
{
    // Each value goes back to what it holds before a run reads anything. The interface colours
    // return to the built-in defaults, not to saved ones.
    HelpLinks = {};
    InputStringConfirmed = false;
    FindText.clear();
    ReplaceText.clear();
    InterfaceColours = DefaultInterfaceColours();
    ValueTableConfirmed = false;
    ColumnQuickEdit = ColumnQuickEditRequest{};
    ResetColumnQuickEditMemory();
    ResetDateState();
    MainWindowGeometry = FormGeometry{};
    SessionStartTime = QDateTime();
    SetLastIoResult(0);
    ResetAccessControlToggle();
}

void ResetPriceListState()
{
    SearchGroupCodeMask.clear();
    SearchGroupPath.clear();
    // The search group returns to the active price list slot.
    SetSearchGroupSlot(ActivePriceListSlot);
    ForgetFreeDescriptionPieces();
    // Both price list slots, 0 and 1, are dropped from the article lookup.
    InvalidateArticleLookup(0);
    InvalidateArticleLookup(1);
    FreeCurrentArticleChains();
    // Assigning through a reference to the TArticleRecord base resets only that part of
    // CurrentArticle; any members that CurrentArticle's own type adds keep their values.
    static_cast<TArticleRecord&>(CurrentArticle) = TArticleRecord{};
    LastArchiveIoResult = 0;
    IndexRewritten = false;
    UnitsListChanged = true;
    ForgetToldListRefusals();
    ResetCategoryEditorState();
    ResetArticlePrinter();
}

// The works data, summaries and totals of the open documents.
void ResetDocumentsState()
{
    EditorBillTotal = 0;
    EditorSafetyTotal = 0;
    WorksBodyTable = {};
    WorksBodiesTotal = 0;
    CertificateTotal = 0;
    CertificateDate = TCertificateDate{};
    CategoryTotals = TCategoryTotals{};
    // CurrentWorksData returns a reference, so the state is replaced in place.
    CurrentWorksData() = WorksDataState{};
    RebarDiameterTable = {};
    PrintDiameterTable = {};
}

void ResetReportsState()
{
    ReportType = 0;
    ReportSettings = TReportSettings{};
    CurrentGridReportId = 0;
    GridReportGraphicMode = false;
    GridReportPassMode = false;
    AccountingChooserIndex = 0;
    GridReportSettings = TGridReportSettings{};
    PreviewModifyRequested = false;
    PreviewPointX = 0;
    PreviewPointY = 0;
    LastPreviewImageName.clear();
    ResetSheetCanvas();
    reportdialogs::ResetReportPrinter();
    ResetGridReportPrinter();
    // The text report writer is replaced in place through the returned reference.
    TextReportState() = TextReportWriter();
    // The PDF unit is one object reached by reference: its output is aborted and its fields are
    // cleared, rather than the object being replaced.
    TPdfBox& pdf = PdfBoxUnit();
    pdf.Abort();
    pdf.FileName.clear();
    pdf.Landscape = false;
    ResetSalChooserState();
    ForgetReportPageImageFolder();
}

// What tests put in place of the program's own wiring and what their hooks set: a test that
// stopped half way leaves none of it to the next.
void ResetWiringAndTestHooks()
{
    // Runs after every other reset, so the real upward calls replace whatever a test filled in.
    InstallUpwardCalls();
    TellChangeRefusalsAsErrors();
    SetAtomicSaveFailureAfterBytes(-1);
    SetSaveStepHook(nullptr);
    SetFrameMeasure({});
    SetGraphicGridReportPass(nullptr);
    UseFastPasswordHashingForTests(false);
    SetProgramFileForTests(QString());
}

} // namespace

void ResetProgramState()
{
    // The windows first, deleted without their closing steps (which save settings): freeing
    // one may still write into the state reset below.
    delete MainForm();
    FreeLongLivedWindows();
    CloseWaitWindow();
    // Empty values unpin the clock and the date.
    PinProgramClock(QDateTime());
    PinProgramDate(QDate());
    DialogHook::Reset();
    ResetChangeNotifier();
    SharedValues = SharedValuesData{};
    CurrentDocuments = CurrentDocumentsData{};
    ResetCurrentDocuments();
    StartPriceState = StartPriceValues{};
    // System defaults come before session defaults, and the lines after them adjust values these
    // two leave behind.
    SetSystemDefaults();
    SetSessionDefaults();
    // The settings' own defaults keep it, as it comes from the printer; a start has it false.
    TextReportSettings.Landscape = false;
    StudioHeaderLines = {};
    ClearColumnWidths();
    AllowExpressions = false;
    EvaluatorIdle = true;
    UserAccounts = UserAccountTable();
    CurrentUserName.clear();
    ClosePriceListFiles();
    // Both price list indexes, slots 0 and 1, are freed, and the current node of each slot is
    // cleared with them.
    FreeArticleIndex(0);
    FreeArticleIndex(1);
    FreeCurrentArticleChains();
    CurrentArticleNode[0] = nullptr;
    CurrentArticleNode[1] = nullptr;
    // The article card goes back to insert mode on the active price list.
    CardMode = CardInsert;
    CardSlot = ActivePriceListSlot;
    CardFinalLine.clear();
    SharedSearchSettings = {};
    BulkModification = BulkModificationState{};
    ArticleTableDescriptionChars = 100;
    ClearCategoryLists();
    ResetBillState();
    ResetBookState();
    ResetRebarBookState();
    ReportSortAscending = true;
    ReportRenumberAfterSort = false;
    ClearNotesBuffer();
    TextReport().Clear();
    ResetCoverState();
    ResetEconomyState();
    ResetSiteCostState();
    PickedCostCodeDescription.clear();
    ResetCostAnalysisState();
    ResetBillPrintChooserState();
    DocumentQuestions = TDocumentQuestions{};
    TextCoverKind = 0;
    // The per-area helpers follow the inline resets, with the wiring and test hooks last of all.
    ResetCoreState();
    ResetPriceListState();
    ResetDocumentsState();
    ResetReportsState();
    ResetWiringAndTestHooks();
}
