/*
 * Builds the text lines printed under the comparison table: one per percentage group, and a footer
 * joining them.
 */
#include "documents/comparisonsums.h"

#include "core/settings.h"
#include "core/texthelpers.h"

#include <cmath>

QString ComparisonPrintLine(const QString& groupCaption, const QString& choiceCaption, const QString& percentText)
{
    if (IsBlank(percentText))
        return QString();
    return groupCaption + choiceCaption + QStringLiteral(" del ") + percentText + QStringLiteral("%");
}

QString ComparisonPrintFooter(const QString& billLabel, const QString& projectLine, const QString& variantLine)
{
    // The parts are joined with two spaces even when a percentage line is empty.
    return billLabel + QStringLiteral("  ") + projectLine + QStringLiteral("  ") + variantLine;
}
