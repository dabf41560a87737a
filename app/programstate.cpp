#include "app/programstate.h"

#include "attachments/coveroutput.h"
#include "core/globaldata.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/useraccess.h"
#include "documents/categories.h"
#include "documents/documentstate.h"
#include "documents/rebarbook.h"
#include "documents/sortoptions.h"
#include "economy/workorder.h"
#include "platform/clock.h"
#include "platform/dialoghook.h"
#include "pricelist/articlecard.h"
#include "pricelist/articlesearch.h"
#include "pricelist/articletableeditor.h"
#include "pricelist/bulkmodification.h"
#include "pricelist/pricelistfiles.h"
#include "reports/billprintchooser.h"
#include "reports/gridreport.h"
#include "reports/textreportdocument.h"
#include "sitecosts/costanalysiswindow.h"
#include "sitecosts/sitedata.h"

void ResetProgramState()
{
    PinProgramClock(QDateTime());
    PinProgramDate(QDate());
    DialogHook::Reset();
    SharedValues = SharedValuesData{};
    CurrentDocuments = CurrentDocumentsData{};
    StartPriceState = StartPriceValues{};
    SetSystemDefaults();
    SetSessionDefaults();
    StudioHeaderLines = {};
    ClearColumnWidths();
    AllowExpressions = false;
    EvaluatorIdle = true;
    UserAccounts = UserAccountTable();
    CurrentUserName.clear();
    ClosePriceListFiles();
    FreeArticleIndex(0);
    FreeArticleIndex(1);
    FreeCurrentArticleChains();
    CurrentArticleNode[0] = nullptr;
    CurrentArticleNode[1] = nullptr;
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
    ResetCostAnalysisState();
    ResetBillPrintChooserState();
}
