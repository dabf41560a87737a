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

// Gives each line of a saved line file, as the program's readers take it, to `take`.
template <typename Take> void ForEachSavedLine(const QString& file, Take take)
{
    MeasurementLineList lines;
    int column = 0, price = 0, amount = 0, quantity = 0;
    QString list;
    bool safety = false;
    ReadLineFile(file, lines.Head, lines.Tail, column, price, amount, quantity, list, safety, false);
    for (const MeasurementLine* line = lines.Head; line; line = line->Next)
        take(*line);
    FreeLineList(lines.Head, lines.Tail);
}
