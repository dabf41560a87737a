
/*
 * Checks two widget helpers and the site windows as whole dialogs. A grid kept at fixed column
 * shares must refit its columns on each resize, and an upper-case box must keep its cursor where
 * the user types. A fixture on a Ponte site then opens each site window through its Show function,
 * with a queued modal action that measures or drives it before rejecting it. The windows must fit
 * a 1366 × 768 screen, and a configuration store that fails partway must show one error and leave
 * no file.
 */
#include "app/programstate.h"
#include "core/globaldata.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "sitecosts/balancesheet.h"
#include "sitecosts/bulkchange.h"
#include "sitecosts/costanalysiswindow.h"
#include "sitecosts/costcodeseditor.h"
#include "sitecosts/costsheetwindow.h"
#include "sitecosts/monthlybalances.h"
#include "sitecosts/postingsearch.h"
#include "sitecosts/sitechoosers.h"
#include "sitecosts/sitewidgets.h"
#include "support/dialogs.h"
#include "support/programfolder.h"
#include "tests/sitecosts/sitefixture.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Adds up the widths of every column, to compare against the grid's client width.
int SumOfWidths(const StringGrid& grid)
{
    int sum = 0;
    for (int col = 0; col < grid.ColCount(); ++col)
        sum += grid.ColWidths(col);
    return sum;
}

} // namespace

// The columns of a shown grid follow its size at every resize, not the size before it.
TEST(SiteWidgets, ColumnSharesFollowAShownGridsResize)
{
    GridData data(5, 10);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new StringGrid(&data, &window);
    layout->addWidget(grid);
    // The shares add up to only 0.36, yet the check below expects the column widths together to
    // fill the client width to within 8 pixels.
    KeepColumnShares(grid, {0.1, 0, 0.08, 0.08, 0.1});
    window.resize(760, 400);
    window.show();
    // The window grows, shrinks and grows again. processEvents delivers each resize before
    // measuring. Column 0 must be exactly int(width × 0.1) of the new client width: a client width
    // of 1280 gives 128.
    for (int width : {1300, 900, 1500}) {
        SCOPED_TRACE(width);
        window.resize(width, 400);
        QCoreApplication::processEvents();
        EXPECT_NEAR(SumOfWidths(*grid), grid->ClientWidth(), 8);
        EXPECT_EQ(grid->ColWidths(0), int(grid->ClientWidth() * 0.1));
    }
}

// Typing into the middle of an upper-case box keeps the characters where they were typed.
TEST(SiteWidgets, UpperCaseBoxesKeepTheCursorWhereTheUserTypes)
{
    QLineEdit box;
    KeepUpperCase(&box);
    box.show();
    // "u*1" becomes "U*1". With the cursor at 2, "x" must land between "*" and "1" and the cursor
    // must move to 3. A box that jumped the cursor to the end would give "U*1X" and then "U*1XE".
    QTest::keyClicks(&box, "u*1");
    EXPECT_EQ(box.text(), "U*1");
    box.setCursorPosition(2);
    QTest::keyClicks(&box, "x");
    EXPECT_EQ(box.text(), "U*X1");
    EXPECT_EQ(box.cursorPosition(), 3);
    QTest::keyClicks(&box, "e");
    EXPECT_EQ(box.text(), "U*XE1");
}

// Same start as StartSiteWindowTest, but without the pinned date and the separator change. The
// site path Ponte need not exist on disk.
class SiteWindowsTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        DialogHook::SetScripted(true);
        DialogHook::Reset();
        site.Path = programFolder.Path() + "Ponte";
        SheetMonth = 3;
        SheetYear = 2013;
    }
    void TearDown() override
    {
        // Turns off injected save failures even when an assertion ended the test before they were
        // reset.
        SetAtomicSaveFailureAfterBytes(-1);
        FreeMonthChooserForm();
    }
    SiteDocument site;
};

// Every site window fits a 1366 x 768 screen, title bar and taskbar aside.
TEST_F(SiteWindowsTest, EveryWindowFitsA1366By768Screen)
{
    const std::pair<const char*, std::function<void()>> windows[] = {
        {"monthly sheet", [&] { ShowMonthlySheet(site, SheetMonth, SheetYear, TwoDecimals); }},
        {"monthly balances", [&] { ShowMonthlyBalances(site, TwoDecimals); }},
        {"posting search", [&] { ShowPostingSearch(site, TwoDecimals); }},
        {"balance sheet", [&] { ShowBalanceSheet(site, TwoDecimals); }},
        {"cost codes", [&] { ShowCostCodesEditor(site, TwoDecimals); }},
        {"bulk change",
         [&] {
             QString result;
             ShowBulkPostingEdit(site, QString(), true, result);
         }},
        {"month chooser", [&] { ChooseMonthlySheet(site, SheetMonth, SheetYear); }},
        {"code picker",
         [&] {
             QString code;
             PickCostCode(site, TwoDecimals, code);
         }},
    };
    for (const auto& [name, open] : windows) {
        SCOPED_TRACE(name);
        QSize minimum;
        bool shown = false;
        DialogHook::QueueModalAction([&](QDialog* d) {
            shown = true;
            // Takes the larger of the size hint and the set minimum in each dimension, which is
            // the smallest the dialog can be shown.
            minimum = d->minimumSizeHint().expandedTo(d->minimumSize());
            d->reject();
        });
        open();
        ASSERT_TRUE(shown);
        EXPECT_LE(minimum.width(), 1366);
        // 40 pixels of the screen height are left for the title bar and the taskbar.
        EXPECT_LE(minimum.height(), 768 - 40);
    }
}

// A configuration the disk has no room for is told, and leaves no file: the store button never
// lets the user believe a configuration is kept that is not.
TEST_F(SiteWindowsTest, AConfigurationThatCannotBeStoredIsTold)
{
    struct Window
    {
        const char* name;
        std::function<void()> open;
        const char* file;
    };
    // Typing "prova" into the chooser must store the file as "Prova" with the extension of the
    // window the configuration came from.
    const Window windows[] = {
        {"posting search", [&] { ShowPostingSearch(site, TwoDecimals); }, "Prova.~01"},
        {"balance sheet", [&] { ShowBalanceSheet(site, TwoDecimals); }, "Prova.~02"},
        {"statistics", [&] { ShowCostAnalysis(site, TwoDecimals); }, "Prova.~03"},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        DialogHook::ClearMessages();
        const QString file = programFolder.FilePath(QLatin1String(w.file));
        bool shown = false;
        DialogHook::QueueModalAction([&](QDialog* d) {
            shown = true;
            auto* store = d->findChild<QPushButton*>(QStringLiteral("BtnMemorizza"));
            ASSERT_NE(store, nullptr);
            const auto storeAsProva = [store] {
                DialogHook::QueueModalAction([](QDialog* chooser) {
                    auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("Edit1"));
                    auto* ok = chooser->findChild<QPushButton*>(QStringLiteral("BitBtn1"));
                    ASSERT_TRUE(name && ok);
                    name->setFocus();
                    QTest::keyClicks(name, QStringLiteral("prova"));
                    PressAt(ok, ok->rect().center());
                });
                PressAt(store, store->rect().center());
            };
            // The save fails after 3 bytes. There must be one error, no file, and the window must
            // stay open. The retry without the failure must write the file and add no second
            // error.
            SetAtomicSaveFailureAfterBytes(3);
            storeAsProva();
            SetAtomicSaveFailureAfterBytes(-1);
            EXPECT_EQ(MessagesShown(QStringLiteral("error")).size(), 1);
            EXPECT_FALSE(QFileInfo::exists(file));
            EXPECT_TRUE(d->isVisible());
            storeAsProva();
            EXPECT_TRUE(QFileInfo::exists(file));
            EXPECT_EQ(MessagesShown(QStringLiteral("error")).size(), 1);
            d->reject();
        });
        w.open();
        EXPECT_TRUE(shown);
        // Both queued actions, the window's and the chooser's, must have been used, which shows
        // the chooser opened on each store.
        EXPECT_FALSE(DialogHook::HasModalAction());
    }
}
