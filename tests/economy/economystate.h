#pragma once
#include "app/programstate.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/documentstate.h"
#include "economy/workorder.h"
#include "platform/dialoghook.h"

// A fresh program with scripted dialogs and every number of works in economy written with two
// decimals always, so expected texts read plainly.
inline void ResetEconomyTestState()
{
    ResetProgramState();
    DialogHook::SetScripted(true);
    DialogHook::Reset();
    HoursCode = 12;
}

inline constexpr EconomyCodes TwoDecimalCodes{12, 12, 12};

// The measurement book at path, its figures in two decimals. The tests hand the economy a book
// of their own, so the program's current book stays blank and nothing can lean on it.
inline void SetUpEconomyBook(LineDocument& book, const QString& path)
{
    book.path = path;
    book.quantityCode = TwoDecimalCodes.Quantity;
    book.priceCode = TwoDecimalCodes.Price;
    book.amountCode = TwoDecimalCodes.Amount;
}

inline WorkOrder TwoDecimalOrder()
{
    WorkOrder order;
    order.Codes = TwoDecimalCodes;
    return order;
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
