#pragma once
#include "app/programstate.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/currentdocuments.h"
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

// The hours window, lunch break and maximum of the program's defaults, hours always recomputed.
inline void UseStandardWorkingHours()
{
    OrdinaryHoursFrom = 7;
    OrdinaryHoursTo = 22;
    MaxHoursPerDay = 8;
    LunchBreakFrom = 12;
    LunchBreakTo = 13;
    AutoRecalculateHours = true;
}
