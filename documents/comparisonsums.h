#pragma once
// The comparative statement of a project and its variant: twenty sums at the client's disposal
// with their project and variant amounts, and the rise or reduction percentage of each. They
// live in the summary of a bill (TBillSummary) and its .c6t file.
#include "core/numberformat.h"
#include "documents/billsummary.h"

#include <QString>

// A line under the printed table: empty when no percentage was typed, else for example
// " Progetto " + "Aumento" + " del " + "5" + "%".
QString ComparisonPrintLine(const QString& groupCaption, const QString& choiceCaption, const QString& percentText);
QString ComparisonPrintFooter(const QString& billLabel, const QString& projectLine, const QString& variantLine);
