#include "documents/comparisonsums.h"

#include "core/settings.h"
#include "core/texthelpers.h"

#include <cmath>

TComparisonRowTexts ComparisonRowTexts(TComparisonRow& row, FormatCode amountCode)
{
    TComparisonRowTexts texts;
    texts.Desc = row.Desc;
    RoundAndFormatNumber(row.ProjectAmount, amountCode, true, texts.Project);
    RoundAndFormatNumber(row.VariantAmount, amountCode, true, texts.Variant);
    return texts;
}

TComparisonRow ComparisonRowOf(const TComparisonRowTexts& texts, FormatCode amountCode)
{
    bool failed = false;
    TComparisonRow row;
    row.Desc = texts.Desc;
    row.ProjectAmount = ParseReal(texts.Project, amountCode, failed);
    row.VariantAmount = ParseReal(texts.Variant, amountCode, failed);
    return row;
}

double ComparisonPercentOf(const QString& text, bool reduction)
{
    bool failed = false;
    const double percent = std::fabs(ParseReal(text, PercentCode, failed));
    return reduction ? -percent : percent;
}

QString ComparisonPrintLine(const QString& groupCaption, const QString& choiceCaption, const QString& percentText)
{
    if (IsBlank(percentText))
        return QString();
    return groupCaption + choiceCaption + QStringLiteral(" del ") + percentText + QStringLiteral("%");
}

QString ComparisonPrintFooter(const QString& billLabel, const QString& projectLine, const QString& variantLine)
{
    return billLabel + QStringLiteral("  ") + projectLine + QStringLiteral("  ") + variantLine;
}
