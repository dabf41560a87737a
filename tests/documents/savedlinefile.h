#pragma once
// A saved line file as the program's readers take it.
#include "documents/linefiles.h"
#include "documents/measurementlines.h"

#include <QString>

// The total of the file's lines once read back: each quantity from its factors, a line without a
// price taking the price of the line before it of its article.
inline double SavedLineFileTotal(const QString& file, const LineRounding& rounding)
{
    MeasurementLineList lines;
    int column = 0, price = rounding.Price, amount = rounding.Amount, quantity = rounding.Quantity;
    QString list;
    bool safety = rounding.SafetyApart;
    ReadLineFile(file, lines.Head, lines.Tail, column, price, amount, quantity, list, safety, false);
    ComputeAllLineQuantities(lines.Head, rounding);
    double safetyTotal = 0;
    const double total = TotalLineAmounts(lines.Head, rounding.Quantity, rounding.Price, rounding.Amount, safetyTotal,
                                          rounding.SafetyApart);
    FreeLineList(lines.Head, lines.Tail);
    return total;
}
