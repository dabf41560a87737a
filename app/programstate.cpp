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
#include "pricelist/pricelistfiles.h"
#include "reports/gridreport.h"
#include "reports/textreportdocument.h"

namespace {

// The shared values of core/globaldata.h that no settings file sets.
void ResetSharedState()
{
    VariantBillPath.clear();
    CurrentSalNumber = 0;
    PriceColumnIndex = 0;
    EconomyListSummary = {};
    ReportPageCount = 0;
    PdfOutputFile.clear();
    LastChosenFile.clear();
    LastHelpTag = -1;
    LirePerEuro = 1936.27;
    GridCellTextShift = 3;
    CurrentRowColour = 230 + 256 * 238 + 65536 * 242;
    ActiveFieldColour = 254 + 256 * 210 + 65536 * 203;
    ColumnLayoutWidth = 100;
    ColumnLayoutUsed = 2;
    ChartColourIndex = 0;
    SharedPreviewBitmap.reset();
    SheetMonth = 0;
    SheetYear = 0;
}

} // namespace

void ResetProgramState()
{
    PinProgramClock(QDateTime());
    PinProgramDate(QDate());
    DialogHook::Reset();
    SetSystemDefaults();
    SetSessionDefaults();
    StudioHeaderLines = {};
    ClearColumnWidths();
    ResetSharedState();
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
}
