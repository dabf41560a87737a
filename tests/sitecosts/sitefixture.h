#pragma once
#include "sitecosts/sitedata.h"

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
