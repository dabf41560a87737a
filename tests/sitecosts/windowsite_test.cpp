// The site-cost windows work on a site of their own: picking another site in one computes that
// site's figures and leaves the site the window was opened on, its data in memory and the sheet's
// month and year as they were.
#include "app/programstate.h"
#include "core/globaldata.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "sitecosts/balancesheet.h"
#include "sitecosts/bulkchange.h"
#include "sitecosts/costanalysiswindow.h"
#include "sitecosts/costsheetwindow.h"
#include "sitecosts/monthlybalances.h"
#include "sitecosts/postingsearch.h"
#include "sitecosts/sitechoosers.h"
#include "sitecosts/sitedata.h"
#include "support/dialogs.h"
#include "support/programfolder.h"
#include "tests/sitecosts/sitefixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Builds a code record with only its code and description set; every other field keeps its
// default.
RecCODM Code(const QString& code, const QString& description)
{
    RecCODM r;
    r.COD = code;
    r.DESCR = description;
    return r;
}

// Wraps each record in a CODM, with 0 as its second member, in the order given.
CostCodes CodeList(std::initializer_list<RecCODM> records)
{
    CostCodes codes;
    for (const RecCODM& r : records)
        codes.push_back(CODM{r, 0});
    return codes;
}

class WindowSiteTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        DialogHook::SetScripted(true);
        DialogHook::Reset();
        // Amounts are shown with "." as the thousands separator; TearDown restores the space.
        SpaceThousandsSeparator = false;
        diga = programFolder.Path() + "Diga";
        altro = programFolder.Path() + "Altro";
        // The current site uses the program's list; the other has its own, with other names.
        ASSERT_TRUE(WriteCostCodes(CostCodesFileName(diga, true),
                                   CodeList({Code("E0001", "Incasso"), Code("U0001", "Spesa")})));
        ASSERT_TRUE(WriteSiteHeader(altro, false));
        ASSERT_TRUE(WriteCostCodes(CostCodesFileName(altro, false),
                                   CodeList({Code("E0001", "Acconto"), Code("U0001", "Nolo")})));
        // Posting takes a quantity and a price. Altro's March is income 3 x 100 = 300 and expense
        // 2 x 50 = 100; Diga's March has one income posting of 10.
        ASSERT_TRUE(WriteMonthlySheet(MonthlySheetFileName(diga, 3, 2013), {Posting(4, "E0001", 1, 10)}));
        ASSERT_TRUE(WriteMonthlySheet(MonthlySheetFileName(altro, 3, 2013),
                                      {Posting(5, "E0001", 3, 100), Posting(6, "U0001", 2, 50)}));
        // All three ranged windows start with the whole of 2013, which takes in both sites' March.
        const RememberedRange year2013{true, QDate(2013, 1, 1), QDate(2013, 12, 31)};
        SiteCosts.BalanceSheetDates = year2013;
        SiteCosts.SearchDates = year2013;
        SiteCosts.BulkChangeDates = year2013;

        // The site the windows are opened on, with data in memory that no file holds.
        site.Path = diga;
        site.UseDefaultCodes = true;
        site.CostCodeList = CodeList({Code("E0009", "in memoria")});
        site.PostingList = {Posting(9, "U0009", 1, 1)};
        site.MonthlyIncome = {};
        site.MonthlyExpense = {};
        site.MonthlyIncome[1] = 111;
        site.MonthlyExpense[2] = 222;
        // The global sheet month and year, which ExpectSiteUntouched checks are still July 2013.
        SheetMonth = 7;
        SheetYear = 2013;
    }
    void TearDown() override { SpaceThousandsSeparator = true; }

    // Checks every value SetUp put into `site`, and the global sheet month and year, against what
    // SetUp gave them.
    void ExpectSiteUntouched() const
    {
        EXPECT_EQ(site.Path, diga);
        EXPECT_TRUE(site.UseDefaultCodes);
        ASSERT_EQ(site.CostCodeList.size(), 1u);
        EXPECT_EQ(site.CostCodeList[0].Rec.COD, "E0009");
        ASSERT_EQ(site.PostingList.size(), 1u);
        EXPECT_EQ(site.PostingList[0].CMOV, "U0009");
        std::array<double, 13> income{};
        std::array<double, 13> expense{};
        income[1] = 111;
        expense[2] = 222;
        EXPECT_EQ(site.MonthlyIncome, income);
        EXPECT_EQ(site.MonthlyExpense, expense);
        EXPECT_EQ(SheetMonth, 7);
        EXPECT_EQ(SheetYear, 2013);
    }

    // Opens a window through its entry; `script` runs in it and gives what it shows of the
    // chosen site.
    template <typename Window>
    static QString Run(const std::function<void()>& open, const std::function<QString(Window&)>& script)
    {
        // The queued action runs while the window is shown modally. reject() closes the window, so
        // open() returns. `ran` shows that the window opened and had the type asked for.
        QString shown;
        bool ran = false;
        DialogHook::QueueModalAction([&](QDialog* d) {
            auto* window = qobject_cast<Window*>(d);
            ASSERT_NE(window, nullptr);
            ran = true;
            shown = script(*window);
            window->reject();
        });
        open();
        EXPECT_TRUE(ran);
        return shown;
    }

    QString diga;
    QString altro;
    SiteDocument site;
};

} // namespace

TEST_F(WindowSiteTest, PickingAnotherSiteComputesItsFiguresAndLeavesTheSiteItWasOpenedOn)
{
    struct Case
    {
        const char* window;
        std::function<QString()> run;
        QString expected;
    };
    // Each case picks Altro, by its ".csc" file name or by typing its path, and expects Altro's
    // own figures.
    const Case cases[] = {
        {"balance sheet",
         [&] {
             return Run<TFormpBilanc>([&] { ShowBalanceSheet(site, TwoDecimals); }, [&](TFormpBilanc& w) {
                 DialogHook::QueueFileName(altro + ".csc");
                 w.BtnSfoglia[0]->click();
                 w.BtnCalcola->click();
                 const GridData& g = w.StringGrid1->Data();
                 // The code picker offers the chosen site's own list.
                 QString picker;
                 DialogHook::QueueModalAction([&](QDialog* d) {
                     picker = d->windowTitle();
                     d->reject();
                 });
                 w.BtnCodici->click();
                 // Row 1 is Acconto with income 300,00, and row 2 has Altro's 100,00 expense. The
                 // picker's title names Altro's path.
                 return TrimmedCell(g, BalanceDescription, 1) + " " + TrimmedCell(g, BalanceIncome, 1) + " " +
                        TrimmedCell(g, BalanceExpense, 2) + " | " + picker;
             });
         },
         "Acconto 300,00 100,00 | Codici Costi del Cantiere: " + altro},
        {"posting search",
         [&] {
             return Run<TFormpRicerc>([&] { ShowPostingSearch(site, TwoDecimals); }, [&](TFormpRicerc& w) {
                 DialogHook::QueueFileName(altro + ".csc");
                 w.BtnSfoglia->click();
                 // "nolo" describes U0001 only in Altro's list, so the single match is Altro's
                 // expense of 100,00.
                 w.EditDescrizione->setText("nolo"); // a description of the chosen site's list only
                 w.BtnRicerca->click();
                 return w.LabelTrovate->text() + " " + TrimmedCell(w.StringGrid1->Data(), SearchExpense, 1);
             });
         },
         "Trovate 1 reg. 100,00"},
        {"bulk change",
         [&] {
             return Run<TFormpModDaa>(
                 [&] {
                     QString result;
                     ShowBulkPostingEdit(site, QString(), true, result);
                 },
                 [&](TFormpModDaa& w) {
                     DialogHook::QueueFileName(altro + ".csc");
                     w.BtnSfoglia->click();
                     w.EditCodiceA->setText("U0001");
                     w.EditCodiceB->setText("E0002");
                     // Moving Altro's U0001 posting to E0002 raises its stored March income from
                     // 300 to 400.
                     w.BtnEsegui->click();
                     SiteBalances stored;
                     ReadSiteBalances(altro, 2013, stored);
                     return w.LabelRisultato->text() + " " + QString::number(stored.Income[3]);
                 });
         },
         "Modificate 1 reg. 400"},
        {"monthly balances",
         [&] {
             return Run<TFormpSalMen>([&] { ShowMonthlyBalances(site, TwoDecimals); }, [&](TFormpSalMen& w) {
                 DialogHook::QueueFileName(altro + ".csc");
                 w.BtnSfoglia->click();
                 w.BtnCalcola->click();
                 // Row 3 is March, read from the income and expense columns.
                 const QString march = TrimmedCell(w.StringGrid1->Data(), 1, 3) + " " + TrimmedCell(w.StringGrid1->Data(), 2, 3);
                 // The sheet opened from a month's row is that month of the window's site.
                 w.StringGrid1->SetRow(3);
                 QString sheet;
                 DialogHook::QueueModalAction([&](QDialog* d) {
                     auto* form = qobject_cast<TFormpScheda*>(d);
                     // The sheet must show Altro's March and its first code, E0001.
                     sheet = form ? form->windowTitle() + " " + TrimmedCell(form->Grid(), ColCode, 1) : QString("none");
                     d->reject();
                 });
                 w.BtnScheda->click();
                 return march + " | " + sheet;
             });
         },
         "300,00 100,00 | Scheda di Marzo 2013  -  " + SiteDisplayName(altro) + " E0001"},
        {"cost analysis",
         [&] {
             return Run<TFormpStat>([&] { ShowCostAnalysis(site, TwoDecimals); }, [&](TFormpStat& w) {
                 // Here the site is typed into the site field rather than picked with a browse
                 // button; Altro's March holds two postings.
                 w.EditSite[0]->setText(altro);
                 w.BtnElabora->click();
                 return w.LabelMovimenti->text();
             });
         },
         "Movimenti analizzati: 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        // SetUp runs again for each case, rewriting both sites' files and resetting the document,
        // because the bulk change rewrites Altro's data.
        SetUp();
        EXPECT_EQ(c.run().toStdString(), c.expected.toStdString());
        ExpectSiteUntouched();
        // The current site's files are not the window's.
        Postings postings;
        // Diga's March sheet still holds only its own E0001 posting.
        ReadMonthlySheet(MonthlySheetFileName(diga, 3, 2013), postings);
        ASSERT_EQ(postings.size(), 1u);
        EXPECT_EQ(postings[0].CMOV, "E0001");
    }
}

// "Apri" in a sheet names a site, month and year for whoever opened it: opened from the monthly
// balances, for that window alone.
TEST_F(WindowSiteTest, OpeningAnotherSheetChangesOnlyTheSiteItWasOpenedFor)
{
    const auto openAltroInMay = [&](QDialog* d) {
        auto* chooser = qobject_cast<TFormpScSche*>(d);
        ASSERT_NE(chooser, nullptr);
        // Item 4 is May; the checks below expect month 5 and "Maggio".
        chooser->RadioGroup1->SetItemIndex(4);
        chooser->Edit1->setText(altro);
        chooser->BtnOK->click();
    };
    QString title;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = qobject_cast<TFormpSalMen*>(d);
        ASSERT_NE(w, nullptr);
        w->StringGrid1->SetRow(3);
        // The sheet opened from the balances calls OpenOther, and the chooser that opens is
        // answered with Altro and May.
        DialogHook::QueueModalAction([&](QDialog* sheet) {
            DialogHook::QueueModalAction(openAltroInMay);
            static_cast<TFormpScheda*>(sheet)->OpenOther();
            title = sheet->windowTitle();
            sheet->reject();
        });
        w->BtnScheda->click();
        // Only the balances window's own site and month follow the choice made in the sheet.
        EXPECT_EQ(w->Site().Path, altro);
        EXPECT_EQ(w->Month(), 5);
        w->reject();
    });
    ShowMonthlyBalances(site, TwoDecimals);
    EXPECT_EQ(title, "Scheda di Maggio 2013  -  " + SiteDisplayName(altro));
    ExpectSiteUntouched();

    DialogHook::QueueModalAction([&](QDialog* sheet) {
        DialogHook::QueueModalAction(openAltroInMay);
        static_cast<TFormpScheda*>(sheet)->OpenOther();
        sheet->reject();
    });
    // Opened directly, the sheet's choice changes the document's site and the global sheet month.
    ShowMonthlySheet(site, SheetMonth, SheetYear, TwoDecimals);
    EXPECT_EQ(site.Path, altro);
    EXPECT_EQ(SheetMonth, 5);
}
