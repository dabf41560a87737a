#pragma once
// The comparative statement of a project and its variant: twenty sums at the client's disposal
// with their project and variant amounts, and the rise or reduction percentage of each. They
// live in the summary of a bill (TBillSummary) and its .c6t file.
#include "core/numberformat.h"
#include "documents/billsummary.h"

#include <QString>

// Per comparison row, the texts shown in the window's grid.
struct TComparisonRowTexts
{
    QString Desc;
    QString Project;
    QString Variant;
};

// The amounts are rounded in place by the amount code, as the window shows them (empty for 0).
TComparisonRowTexts ComparisonRowTexts(TComparisonRow& row, FormatCode amountCode);
// A cell that is no number counts as 0, without a message.
TComparisonRow ComparisonRowOf(const TComparisonRowTexts& texts, FormatCode amountCode);
// The absolute value of the typed percentage, negated for a reduction.
double ComparisonPercentOf(const QString& text, bool reduction);

// A line under the printed table: empty when no percentage was typed, else for example
// " Progetto " + "Aumento" + " del " + "5" + "%".
QString ComparisonPrintLine(const QString& groupCaption, const QString& choiceCaption, const QString& percentText);
QString ComparisonPrintFooter(const QString& billLabel, const QString& projectLine, const QString& variantLine);
