#pragma once
#include "app/programstate.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "platform/dialoghook.h"

// A fresh program with scripted dialogs and every number of works in economy written with two
// decimals always, so expected texts read plainly.
inline void ResetEconomyTestState()
{
    ResetProgramState();
    DialogHook::SetScripted(true);
    DialogHook::Reset();
    HoursCode = 12;
    BookAmountCode = 12;
    BookUnitPriceCode = 12;
    BookQuantityCode = 12;
}
