/*
 * Tests the monthly balances window by queueing, through DialogHook, a lambda that runs once
 * ShowMonthlyBalances opens its modal dialog. The lambda reads or copies the grid, presses buttons
 * or changes the view, and then closes the window so the call returns. Each test then checks
 * either the copied grid data or the year balances that ReadSiteBalances reads back from the site
 * folder. SetUp points the document at a site inside the temporary program folder and sets the
 * program's sheet month to 7 and year to 2013, values some tests later prove unchanged.
 */
#include "sitecosts/monthlybalances.h"

#include "app/programstate.h"
#include "core/globaldata.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "reports/gridreport.h"
#include "sitecosts/costsheetwindow.h"
#include "sitecosts/sitedata.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/programfolder.h"
#include "tests/sitecosts/sitefixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

class MonthlyBalancesTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        DialogHook::SetScripted(true);
        DialogHook::Reset();
        // Cleared here and set back to true by TearDown, so the expected number texts carry no
        // thousands separator.
        SpaceThousandsSeparator = false;
        // The site is the folder path plus a base name; the damaged-file test writes "Diga.S13"
        // beside it, which the window reads as this site's 2013 balances.
        site = programFolder.Path() + "Diga";
        document.Path = site;
        SheetMonth = 7;
        SheetYear = 2013;
    }
    void TearDown() override { SpaceThousandsSeparator = true; }
    // Grid cells are padded with blanks, so the 14-character Mese header is checked by size while
    // values are compared trimmed.
    static QString Trimmed(const GridData& grid, int col, int row) { return TrimBlanks(grid.Cells(col, row)); }
    QString site;
    SiteDocument document;
};

} // namespace

TEST_F(MonthlyBalancesTest, TwelveSheetsRecomputeTheYearToTheCent)
{
    // Amounts with cents that only add up exactly when summed unrounded.
    for (int m = 1; m <= 12; ++m) {
        // For month m the year gets 3 × 33,34m as income and 1,5 × 10,02m + 50 as expense: the X
        // posting adds its 1 × 50.
        Postings postings{RecPNCO{1, "E0001", "", "", 3, 33.34 * m}, RecPNCO{2, "U0001", "", "", 1.5, 10.02 * m},
                          RecPNCO{3, "X0001", "", "", 1, 50}};
        ASSERT_TRUE(WriteMonthlySheet(MonthlySheetFileName(site, m, 2013), postings));
    }
    GridData monthly;
    GridData quarterly;
    // Captured by reference so the grid copies taken inside the modal loop are still there after
    // ShowMonthlyBalances returns.
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = static_cast<TFormpSalMen*>(d);
        EXPECT_EQ(Trimmed(w->StringGrid1->Data(), 1, 3), ""); // no year file yet: empty months
        w->BtnCalcola->click();
        monthly = w->StringGrid1->Data();
        w->ComboVista->setCurrentIndex(1); // recomputes as well
        quarterly = w->StringGrid1->Data();
        w->BtnChiudi->click();
    });
    ShowMonthlyBalances(document, TwoDecimals);
    SiteBalances stored;
    ReadSiteBalances(site, 2013, stored);
    for (int m = 1; m <= 12; ++m) {
        // Compared against the same floating expression, so the stored year must keep the
        // unrounded products.
        EXPECT_DOUBLE_EQ(stored.Income[m], 3 * (33.34 * m)) << m;
        EXPECT_DOUBLE_EQ(stored.Expense[m], 1.5 * (10.02 * m) + 50) << m; // the comment posting counts
    }
    // One header row, twelve month rows and the Totale row at index 13.
    ASSERT_EQ(monthly.RowCount(), 14);
    EXPECT_EQ(Trimmed(monthly, 0, 0), "Mese");
    EXPECT_EQ(monthly.Cells(1, 0).size(), 14);
    EXPECT_EQ(Trimmed(monthly, 0, 2), "Febbraio");
    EXPECT_EQ(Trimmed(monthly, 1, 2), "200,04"); // 3 x 66,68
    EXPECT_EQ(Trimmed(monthly, 2, 2), "80,06");  // 1,5 x 20,04 + 50
    // February's balance is 200,04 − 80,06; January gives 100,02 − 65,03 = 34,99, which the
    // running column adds.
    EXPECT_EQ(Trimmed(monthly, 3, 2), "119,98");
    EXPECT_EQ(Trimmed(monthly, 4, 2), "154,97"); // with January's 34,99
    EXPECT_EQ(Trimmed(monthly, 0, 13), "Totale");
    EXPECT_EQ(Trimmed(monthly, 4, 13), "");

    // Header, four quarter rows and the total at index 5.
    ASSERT_EQ(quarterly.RowCount(), 6);
    EXPECT_EQ(Trimmed(quarterly, 0, 0), "Trimestre");
    EXPECT_EQ(Trimmed(quarterly, 0, 1), QString::fromUtf8("1\u00b0"));
    double q1Income = 0;
    double q1Expense = 0;
    for (int m = 1; m <= 3; ++m) {
        // Each month is rounded with RoundByFormatCode(12, …) before it is summed, the same way
        // the quarter cell is expected to be built.
        q1Income += RoundByFormatCode(12, 3 * (33.34 * m));
        q1Expense += RoundByFormatCode(12, 1.5 * (10.02 * m) + 50);
    }
    EXPECT_EQ(Trimmed(quarterly, 1, 1), FormatNumber(12, true, q1Income));
    EXPECT_EQ(Trimmed(quarterly, 2, 1), FormatNumber(12, true, q1Expense));
    EXPECT_EQ(Trimmed(quarterly, 1, 5), Trimmed(monthly, 1, 13));
    EXPECT_EQ(Trimmed(quarterly, 3, 5), Trimmed(monthly, 3, 13));
    EXPECT_EQ(Trimmed(quarterly, 4, 4), Trimmed(monthly, 4, 12)); // the year's running balance
}

TEST_F(MonthlyBalancesTest, RunningBalanceAndTheSheetButtonFollowTheMonth)
{
    SiteBalances balances;
    // Income only in February and expense only in March, written straight to the year file so the
    // window shows them without Calcola.
    balances.Income[2] = 500;
    balances.Expense[3] = 200;
    ASSERT_TRUE(WriteYearBalances(site, 2013, balances));
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = static_cast<TFormpSalMen*>(d);
        const GridData& g = w->StringGrid1->Data();
        EXPECT_EQ(Trimmed(g, 3, 2), "500,00");
        // The running balance in column 4 is 500 − 200 = 300 and stays 300 through December
        // because the later months are empty.
        EXPECT_EQ(Trimmed(g, 3, 3), "-200,00");
        EXPECT_EQ(Trimmed(g, 4, 3), "300,00");
        EXPECT_EQ(Trimmed(g, 4, 12), "300,00");
        // Selecting a month row shows the sheet button for that month; Month() follows the row
        // while the program's SheetMonth keeps 7.
        w->StringGrid1->SetRow(3);
        EXPECT_TRUE(w->BtnScheda->isVisibleTo(w));
        EXPECT_EQ(w->BtnScheda->text(), "Vis. P.N. di Marzo");
        EXPECT_EQ(w->Month(), 3);
        EXPECT_EQ(SheetMonth, 7); // the program's month is not the window's
        // The Totale row has no sheet, so the button hides.
        w->StringGrid1->SetRow(13);
        EXPECT_FALSE(w->BtnScheda->isVisibleTo(w));
        // Browsing to another site makes it the window's, never the program's.
        DialogHook::QueueFileName(programFolder.Path() + "Altro.csc");
        // The queued file name answers the browse dialog, and the window keeps the chosen path
        // without its ".csc".
        w->BtnSfoglia->click();
        EXPECT_EQ(w->Site().Path, programFolder.Path() + "Altro");
        EXPECT_EQ(document.Path, site);
        // g is a reference to the grid's data, so after the view change it already holds the
        // quarter rows.
        w->ComboVista->setCurrentIndex(1);
        EXPECT_EQ(Trimmed(g, 0, 1), QString::fromUtf8("1\u00b0"));
        w->StringGrid1->SetRow(1);
        EXPECT_FALSE(w->BtnScheda->isVisibleTo(w));
        w->BtnChiudi->click();
    });
    ShowMonthlyBalances(document, TwoDecimals);
    EXPECT_EQ(document.Path, site);
    EXPECT_EQ(SheetMonth, 7);
    EXPECT_EQ(SheetYear, 2013);
}

TEST_F(MonthlyBalancesTest, PrintsTheGridWithARuleAboveTheTotal)
{
    GraphicGridReportRequest printed;
    // The pass hook receives the report request in place of printing it; it is cleared again after
    // the window closes.
    SetGraphicGridReportPass([&](const GraphicGridReportRequest& r) { printed = r; });
    GridReportModeFlags = QString(11, 'N') + "S";
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormpSalMen*>(d);
        w->BtnStampa->click();
        w->BtnChiudi->click();
    });
    ShowMonthlyBalances(document, TwoDecimals);
    SetGraphicGridReportPass(nullptr);
    // The last printed row is the Totale row (13), and the rule sits at December (12), just above
    // it.
    EXPECT_EQ(printed.lastRow, 13);
    EXPECT_EQ(printed.ruleRow, 12);
    EXPECT_EQ(printed.title, "Saldi relativi al 2013  del cantiere: " + site);
    EXPECT_TRUE(printed.textColumns.test(0));
    EXPECT_FALSE(printed.textColumns.test(1));
}

TEST_F(MonthlyBalancesTest, TheQuarterlyViewHidesTheSheetButtonAndColumnsShareTheWidth)
{
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = static_cast<TFormpSalMen*>(d);
        w->StringGrid1->SetRow(3);
        ASSERT_TRUE(w->BtnScheda->isVisibleTo(w));
        // The row stays selected: the view alone hides the button.
        w->ComboVista->setCurrentIndex(1);
        EXPECT_FALSE(w->BtnScheda->isVisibleTo(w));
        // Widths both above and below the starting size; processEvents lets the resize reach the
        // grid before the widths are read.
        for (int width : {720, 1300, 600}) {
            SCOPED_TRACE(width);
            w->resize(width, 460);
            QCoreApplication::processEvents();
            const int client = w->StringGrid1->ClientWidth();
            for (int col = 0; col < 5; ++col)
                EXPECT_NEAR(w->StringGrid1->ColWidths(col), client / 5, 1) << col;
        }
        w->BtnChiudi->click();
    });
    ShowMonthlyBalances(document, TwoDecimals);
}

// "Calcola" rebuilds from the sheets the months a damaged balances file could not give.
TEST_F(MonthlyBalancesTest, CalcolaRebuildsTheMonthsADamagedFileCouldNotGive)
{
    QByteArray bytes;
    // Twenty-four CRLF lines, with only the third unreadable, so reading the file reports an error
    // for just that entry.
    for (int i = 0; i < 24; ++i)
        bytes += (i == 2 ? QByteArray("rotto") : SiteRealText(7).toLatin1()) + "\r\n";
    programFolder.WriteFile("Diga.S13", bytes);
    ASSERT_TRUE(WriteMonthlySheet(MonthlySheetFileName(site, 3, 2013), {Posting(4, "E0001", 1, 30)}));
    // Queued actions are taken in the order the dialogs open: first the read-error box, then the
    // window itself.
    DialogHook::QueueModalAction([](QDialog* box) { box->reject(); }); // the read error
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = static_cast<TFormpSalMen*>(d);
        w->BtnCalcola->click();
        EXPECT_EQ(Trimmed(w->StringGrid1->Data(), 1, 3), "30,00");
        w->BtnChiudi->click();
    });
    ShowMonthlyBalances(document, TwoDecimals);
    SiteBalances stored;
    ReadSiteBalances(site, 2013, stored);
    // After Calcola the whole year is written again, so reading it back flags no month as unread.
    EXPECT_FALSE(stored.Unread.Any());
    EXPECT_EQ(stored.Income[3], 30);
    EXPECT_EQ(stored.Income[1], 0); // from its (missing) sheet
}
