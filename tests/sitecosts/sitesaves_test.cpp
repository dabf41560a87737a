// A month's sheet, the year's balances and the site's header are one change: a save cut short
// at any byte or killed at any moment leaves all of them as they were or all as saved.
#include "app/programstate.h"
#include "core/globaldata.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "platform/atomicsave.h"
#include "platform/clock.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "platform/winfs.h"
#include "sitecosts/bulkchange.h"
#include "sitecosts/costsheet.h"
#include "sitecosts/costsheetwindow.h"
#include "sitecosts/monthlybalances.h"
#include "sitecosts/sitedata.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/programfolder.h"
#include "support/savecuts.h"
#include "tests/sitecosts/sitefixture.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

class SiteSavesTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        StartSiteWindowTest();
        site = programFolder.Path() + "Lotto 3.A";
    }
    void TearDown() override
    {
        SetAtomicSaveFailureAfterBytes(-1);
        SpaceThousandsSeparator = true;
    }

    // What a reader of the site finds: the header, the March sheet and the year's balances.
    struct SiteState
    {
        QByteArray Header;
        QByteArray Sheet;
        QByteArray Balances;
        bool operator==(const SiteState&) const = default;
    };
    SiteState State() const
    {
        CompleteSiteSave(site); // as every reader of the site does first
        return {ReadWholeFile(SiteHeaderFileName(site)), ReadWholeFile(MonthlySheetFileName(site, 3, 2013)),
                ReadWholeFile(BalancesFileName(site, 2013))};
    }
    void PutOnDisk(const SiteState& state) const
    {
        QFile::remove(SiteSaveManifestPath(site));
        ASSERT_TRUE(WriteWholeFile(SiteHeaderFileName(site), state.Header));
        ASSERT_TRUE(WriteWholeFile(MonthlySheetFileName(site, 3, 2013), state.Sheet));
        ASSERT_TRUE(WriteWholeFile(BalancesFileName(site, 2013), state.Balances));
    }

    // The state written by `save` from `before`, and its kills counted as the state before (old),
    // the state saved (new) or neither (mixed). The child saves the new state and the old one
    // in turn, and is killed at every step of both.
    struct Kills
    {
        int Old = 0;
        int New = 0;
        int Mixed = 0;
    };
    Kills CountKills(const SiteState& before, const std::function<void(int i)>& save)
    {
        PutOnDisk(before);
        save(0);
        const SiteState after = State();
        EXPECT_NE(after, before) << "the save must change the site";
        Kills kills;
        KillSavingChildAtEveryStep([&] { PutOnDisk(before); }, save,
                                   [&](const SaveKill& kill) {
                                       const SiteState now = State();
                                       (now == before ? kills.Old : now == after ? kills.New : kills.Mixed)++;
                                       EXPECT_TRUE(now == before || now == after);
                                       if (kill.JustAfterFirstSave()) {
                                           EXPECT_EQ(now, after);
                                       }
                                   });
        return kills;
    }

    QString site;
};

} // namespace

TEST_F(SiteSavesTest, ASaveCutShortAtAnyByteLeavesTheSiteOldOrNew)
{
    SiteBalances stored;
    stored.Income[3] = 100;
    stored.Expense[1] = 5;
    ASSERT_TRUE(WriteSiteHeader(site, true));
    ASSERT_TRUE(WriteMonthlySheet(MonthlySheetFileName(site, 3, 2013), {Posting(4, "E0001", 1, 100)}));
    ASSERT_TRUE(WriteYearBalances(site, 2013, stored));
    const SiteState old = State();
    for (bool emptied : {false, true}) {
        SCOPED_TRACE(emptied ? "emptied month" : "changed month");
        SiteBalances balances = stored;
        balances.UseDefaultCodes = false;
        SheetChange sheet;
        sheet.Month = 3;
        if (!emptied)
            sheet.Rows = {Posting(4, "E0001", 1, 250), Posting(5, "U0001", 1, 50)};
        balances.SetMonth(3, emptied ? 0 : 250, emptied ? 0 : 50);
        SiteState fresh;
        bool first = true;
        CutSaveAtEveryByte([&] { PutOnDisk(old); }, [&] { return SaveSiteChange(site, 2013, balances, &sheet); },
                           [&](qint64 cut) {
                               const SiteState now = State();
                               if (first) {
                                   fresh = now;
                                   first = false;
                                   EXPECT_EQ(fresh.Sheet.isEmpty(), emptied);
                                   EXPECT_EQ(QFile::exists(MonthlySheetFileName(site, 3, 2013)), !emptied);
                                   return;
                               }
                               ASSERT_EQ(now, old) << "cut " << cut;
                           });
        PutOnDisk(old);
        ASSERT_TRUE(SaveSiteChange(site, 2013, balances, &sheet));
        SiteBalances read;
        ReadSiteBalances(site, 2013, read);
        EXPECT_FALSE(read.UseDefaultCodes);
        EXPECT_EQ(read.Income[3], emptied ? 0 : 250);
        EXPECT_EQ(read.Expense[1], 5);
    }
    // The emptied month's postings stay in its backup.
    EXPECT_EQ(ReadWholeFile(OldBackupPath(MonthlySheetFileName(site, 3, 2013))), old.Sheet);
}

TEST_F(SiteSavesTest, KilledSheetBulkAndBalancesSavesNeverLeaveAMonthApartFromItsSheet)
{
    // The site as saved by the program: a March of one income and one expense.
    const auto writeSite = [&](bool useDefault, double income, double expense) {
        ASSERT_TRUE(WriteSiteHeader(site, useDefault));
        ASSERT_TRUE(WriteMonthlySheet(MonthlySheetFileName(site, 3, 2013),
                                      {Posting(4, "E0001", 1, income), Posting(6, "U0001", 1, expense)}, nullptr, false));
        SiteBalances balances;
        balances.UseDefaultCodes = useDefault;
        balances.Income[3] = income;
        balances.Expense[3] = expense;
        ASSERT_TRUE(WriteYearBalances(site, 2013, balances));
    };
    writeSite(true, 100, 40);
    const SiteState before = State();

    // The sheet window: its save, with the month's rows typed two ways in turn.
    SiteDocument document;
    document.Path = site;
    int month = 3;
    int year = 2013;
    TFormpScheda sheet(document, month, year, TwoDecimals);
    sheet.InitSheet(false);
    const Kills sheetKills = CountKills(before, [&](int i) {
        GridData& grid = sheet.StringGrid1->Data();
        grid.SetCells(ColPrice, 1, i % 2 ? "100" : "250");
        grid.SetCells(ColPrice, 2, i % 2 ? "40" : "75");
        sheet.SaveMonthlySheet(false, false);
    });

    // The bulk change: U0001 becomes E0002 and back.
    const Kills bulkKills = CountKills(before, [&](int i) {
        BulkChangeRequest request;
        request.Site = site;
        request.From = QDate(2013, 3, 1);
        request.To = QDate(2013, 3, 31);
        request.CodeA = i % 2 ? "E0002" : "U0001";
        request.CodeB = i % 2 ? "U0001" : "E0002";
        RunBulkPostingChange(request);
    });

    // The balances: the header's code-list choice and the year's figures of one save together.
    const Kills balancesKills = CountKills(before, [&](int i) {
        SiteDocument balances;
        balances.Path = site;
        balances.UseDefaultCodes = i % 2 == 1;
        balances.MonthlyIncome[3] = i % 2 ? 100 : 300;
        balances.MonthlyExpense[3] = 40;
        SaveSiteBalances(balances, 2013);
    });

    std::printf("kills (old/new/mixed): sheet %d/%d/%d, bulk change %d/%d/%d, balances %d/%d/%d\n", sheetKills.Old,
                sheetKills.New, sheetKills.Mixed, bulkKills.Old, bulkKills.New, bulkKills.Mixed, balancesKills.Old,
                balancesKills.New, balancesKills.Mixed);
    EXPECT_EQ(sheetKills.Mixed, 0);
    EXPECT_EQ(bulkKills.Mixed, 0);
    EXPECT_EQ(balancesKills.Mixed, 0);
}

// A change a killed sheet save left committed holds the month's sheet with its figures: a later
// save of the balances alone finishes all of it first, so the sheet is never lost while the
// figures it gave stay.
TEST_F(SiteSavesTest, ABalancesSaveFinishesTheSheetChangeAKilledSaveLeftPending)
{
    SiteBalances oldFigures;
    oldFigures.Income[3] = 100;
    SiteBalances newFigures = oldFigures;
    newFigures.SetMonth(3, 250, 50);
    const Postings oldRows{Posting(4, "E0001", 1, 100)};
    const Postings newRows{Posting(4, "E0001", 1, 250), Posting(5, "U0001", 1, 50)};
    const auto saveSheet = [&](bool fresh) {
        SheetChange sheet;
        sheet.Month = 3;
        sheet.Rows = fresh ? newRows : oldRows;
        return SaveSiteChange(site, 2013, fresh ? newFigures : oldFigures, &sheet);
    };
    ASSERT_TRUE(saveSheet(false));
    const SiteState old = State();
    ASSERT_TRUE(saveSheet(true));
    const SiteState fresh = State();

    SiteBalances figures;
    figures.UseDefaultCodes = false;
    figures.Income[1] = 7;
    int pending = 0;
    KillSavingChildAtEveryStep([&] { PutOnDisk(old); }, [&](int i) { saveSheet(i % 2 == 0); },
                               [&](const SaveKill& kill) {
                                   // Committed and not finished: the first save's new sheet, or the
                                   // second's old one.
                                   if (kill.RanOn || !QFile::exists(SiteSaveManifestPath(site)))
                                       return;
                                   ++pending;
                                   ASSERT_TRUE(SaveSiteChange(site, 2013, figures, nullptr));
                                   EXPECT_EQ(ReadWholeFile(MonthlySheetFileName(site, 3, 2013)),
                                             (kill.Step <= kill.Steps ? fresh : old).Sheet);
                                   SiteBalances read;
                                   ReadSiteBalances(site, 2013, read);
                                   EXPECT_EQ(read.Income[1], 7);
                                   EXPECT_EQ(read.Income[3], 0);
                                   EXPECT_FALSE(read.UseDefaultCodes);
                               });
    EXPECT_GT(pending, 0);
}
