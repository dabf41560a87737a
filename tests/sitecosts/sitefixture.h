#pragma once
#include "app/programstate.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "sitecosts/sitedata.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <gtest/gtest.h>

// The whole program state reset, answers scripted, today 15 March 2013 and no thousands
// separator: what the site windows' tests start from.
inline void StartSiteWindowTest()
{
    ResetProgramState();
    DialogHook::SetScripted(true);
    DialogHook::Reset();
    PinProgramDate(QDate(2013, 3, 15));
    SpaceThousandsSeparator = false;
}

// What the site windows' tests show and read their numbers with: two decimals.
inline constexpr SiteNumberCodes TwoDecimals{12, 12, 12};

// A posting of the test sheets.
inline RecPNCO Posting(int day, const QString& code, double qty, double price, const QString& note = QString())
{
    RecPNCO p;
    p.gg00 = day;
    p.CMOV = code;
    p.DESCR = note;
    p.Qta = qty;
    p.Prz = price;
    return p;
}

// A cell's text without the blanks the windows pad it with.
inline QString TrimmedCell(const GridData& grid, int col, int row)
{
    return grid.Cells(col, row).trimmed();
}

// Opens a window through `open` and runs `script` in it while it shows, then closes it unsaved.
template <typename Window>
void ScriptSiteWindow(const std::function<void()>& open, const std::function<void(Window&)>& script)
{
    bool ran = false;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* window = qobject_cast<Window*>(d);
        ASSERT_NE(window, nullptr);
        script(*window);
        ran = true;
        d->QDialog::reject();
    });
    open();
    EXPECT_TRUE(ran);
}
