// One year's expense in the windows that total it. The monthly view of the balances adds up the
// month figures as it shows them, rounded to the cent in place, as that window always has; its
// quarterly view, the balance sheet and the statistics add the amounts themselves and round once.
// Two months whose third decimals both round up show the difference.
#include "app/programstate.h"
#include "core/globaldata.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "sitecosts/balancesheet.h"
#include "sitecosts/costanalysis.h"
#include "sitecosts/costanalysiswindow.h"
#include "sitecosts/monthlybalances.h"
#include "sitecosts/sitedata.h"
#include "support/programfolder.h"
#include "tests/sitecosts/sitefixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

class YearFiguresTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        StartSiteWindowTest();
        SheetMonth = 7;
        SheetYear = 2013;
        PercentCode = 10;
        ResetCostAnalysisState();
        SiteCosts.BalanceSheetDates = RememberedRange{true, QDate(2013, 1, 1), QDate(2013, 12, 31)};
        CostCodes codes;
        codes.push_back(CODM{RecCODM{"U0001", "Nolo", "", 0, 0}, 0});
        ASSERT_TRUE(WriteCostCodes(programFolder.FilePath("CodCosti.dat"), codes));
        site.Path = programFolder.Path() + "Diga";
        ASSERT_TRUE(WriteSiteHeader(site.Path, true));
        // 949,335 and 949,345 show as 949,34 and 949,35; together they are 1.898,68.
        ASSERT_TRUE(WriteMonthlySheet(MonthlySheetFileName(site.Path, 1, 2013), {Posting(10, "U0001", 3, 316.445)}));
        ASSERT_TRUE(WriteMonthlySheet(MonthlySheetFileName(site.Path, 2, 2013), {Posting(10, "U0001", 1, 949.345)}));
    }
    void TearDown() override
    {
        ResetCostAnalysisState();
        SpaceThousandsSeparator = true;
    }
    static QString Cell(const GridData& grid, int col, int row) { return TrimBlanks(grid.Cells(col, row)); }

    SiteDocument site;
};

} // namespace

TEST_F(YearFiguresTest, TheMonthlyViewAddsTheMonthsAsShownTheOtherTotalsRoundOnce)
{
    GridData monthly;
    GridData quarterly;
    ScriptSiteWindow<TFormpSalMen>([&] { ShowMonthlyBalances(site, TwoDecimals); },
                                   [&](TFormpSalMen& w) {
                                       w.BtnCalcola->click();
                                       monthly = w.StringGrid1->Data();
                                       w.ComboVista->setCurrentIndex(1);
                                       quarterly = w.StringGrid1->Data();
                                   });
    EXPECT_EQ(Cell(monthly, 2, 1), "949,34");
    EXPECT_EQ(Cell(monthly, 2, 2), "949,35");
    EXPECT_EQ(Cell(monthly, 4, 2), "-1.898,69");
    EXPECT_EQ(Cell(monthly, 2, 13), "1.898,69");
    EXPECT_EQ(Cell(monthly, 3, 13), "-1.898,69");
    // The quarterly view reads the months again from the sheets and rounds each quarter once.
    EXPECT_EQ(Cell(quarterly, 2, 1), "1.898,68");
    EXPECT_EQ(Cell(quarterly, 3, 1), "-1.898,68");
    EXPECT_EQ(Cell(quarterly, 4, 4), "-1.898,68");
    EXPECT_EQ(Cell(quarterly, 2, 5), "1.898,68");
    EXPECT_EQ(Cell(quarterly, 3, 5), "-1.898,68");
    // The stored balances keep the months as the postings make them.
    SiteBalances stored;
    ReadSiteBalances(site.Path, 2013, stored);
    EXPECT_DOUBLE_EQ(stored.Expense[1], 3 * 316.445);
    EXPECT_DOUBLE_EQ(stored.Expense[2], 949.345);

    ScriptSiteWindow<TFormpBilanc>([&] { ShowBalanceSheet(site, TwoDecimals); },
                                   [&](TFormpBilanc& w) {
                                       w.BtnCalcola->click();
                                       const GridData& g = w.StringGrid1->Data();
                                       EXPECT_EQ(Cell(g, BalanceExpense, 1), "1.898,68");
                                       EXPECT_EQ(Cell(g, BalanceDescription, 2), "Totali");
                                       EXPECT_EQ(Cell(g, BalanceExpense, 2), "1.898,68");
                                   });
    ScriptSiteWindow<TFormpStat>([&] { ShowCostAnalysis(site, TwoDecimals); },
                                 [&](TFormpStat& w) {
                                     w.RadioGruppo->SetItemIndex(GroupYear);
                                     w.BtnElabora->click();
                                     EXPECT_EQ(Cell(w.Grid(), AnalysisLabelCol, 1), "2013");
                                     EXPECT_EQ(Cell(w.Grid(), AnalysisValueCol, 1), "1.898,68");
                                 });
}
