#pragma once
// Pieces the builders of both report engines share: an article description assembled from its
// pieces, the code texts of an article heading, the formula, section and signed-sum rows, and
// the nodes of the category summaries.
#include "documents/measurementlines.h"
#include "reports/reportpage.h"
#include "reports/reportsettings.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

// The working text of a description: pieces are appended while the text stays under 250
// characters, a blank after each piece that ends a text line; after the line limit the
// assembly stops, with "..." when pieces remain. A piece too long to fit the working text at
// all goes in part by part (taken counts its characters already in).
struct ReportDescription
{
    ReportDescription(const std::vector<std::pair<QString, bool>>& pieces, bool lineLimit, int maxLines)
        : Pieces(&pieces), LineLimit(lineLimit), MaxLines(maxLines)
    {
    }
    void Refill();
    bool Left() const { return !text.trimmed().isEmpty() || (!stopped && next < Pieces->size()); }

    const std::vector<std::pair<QString, bool>>* Pieces;
    bool LineLimit;
    int MaxLines;
    size_t next = 0;
    qsizetype taken = 0;
    int lines = 0;
    bool stopped = false;
    QString text;
};

// The article number as printed (empty for none), and the code text of a heading by the code
// print mode: 0 the number, 1 the code, 2 both; followed by ")".
QString HeadingNumberText(int number);
QString ArticleCodeText(int number, const QString& code, int codePrintMode);

// The formulas typed for the factors of a line, each as " [Num. = formula]" after the text (" *"
// between two of them); whenever the text passes 252 characters, cutLine takes lines off it.
template <class CutLine> void AppendLineFormulas(const MeasurementLine& line, QString& text, CutLine&& cutLine)
{
    static const char* names[] = {"Num.", "Lungh.", "Largh.", "H/Peso"};
    const QString formulas[] = {GetLineNumberFormula(line), GetLineLengthFormula(line), GetLineWidthFormula(line),
                                GetLineHeightFormula(line)};
    for (int i = 0; i < 4; ++i) {
        if (!line.FormulaFlags[size_t(i)])
            continue;
        if (text.endsWith(QLatin1Char(']')))
            text += QStringLiteral(" *");
        text += QStringLiteral(" [") + QString::fromLatin1(names[i]) + QStringLiteral(" = ") + formulas[i] +
                QLatin1Char(']');
        while (text.size() > 252)
            cutLine(text);
    }
}

// The same, the lines cut off written as right-aligned rows of the description column.
void AppendLineFormulaRows(ReportRowCursor& rows, const MeasurementLine& line, QString& text);

// The heading of a section of measured or lump-sum works, once (state 0, then 1): an empty row,
// the heading and its second line when not blank, centred in the highlight colour, an empty row.
void AddSectionHeadingRows(ReportRowCursor& rows, const TReportSettings& settings, const QString& heading,
                           const QString& second, int& state);

// The positive sum of an article's quantities (when not zero) and its negative sum (in the
// negative colour), each in the given cell of a row of its own.
void AddSignedSumRows(ReportRowCursor& rows, const TReportSettings& settings, int cell, double positive,
                      double negative, int quantityCode, const QString& unit);

// The count up to the last text that is not blank.
template <class Texts> int LastNonBlank(const Texts& texts)
{
    int last = 0;
    for (int i = 0; i < int(texts.size()); ++i)
        if (!texts[size_t(i)].trimmed().isEmpty())
            last = i + 1;
    return last;
}

// A row of a summary by works body, category or sub-category.
struct SummaryNode
{
    int Number = 0;
    int Key = 0;
    double Amount = 0;
    double SortValue = 0;
    QString SortText;
};

// Nodes ordered by their sort text (as bytes) or value, neighbours of equal keys keeping their
// order; numbered 1..n anew when asked.
template <class Node> void SortReportNodes(std::vector<Node>& nodes, bool byText, bool ascending, bool renumber)
{
    std::stable_sort(nodes.begin(), nodes.end(), [&](const Node& a, const Node& b) {
        if (byText) {
            const QByteArray x = a.SortText.toLatin1(), y = b.SortText.toLatin1();
            return ascending ? x < y : y < x;
        }
        return ascending ? a.SortValue < b.SortValue : b.SortValue < a.SortValue;
    });
    if (renumber)
        for (size_t i = 0; i < nodes.size(); ++i)
            nodes[i].Number = int(i) + 1;
}

// The nodes of a category summary of a level (0 works bodies, 1 categories, 2 sub-categories):
// one for each category met among the lines whose order number is in the settings' range, in the
// order met, with the sum of their rounded amounts (works body 0 left out), numbered 1..n; total
// takes the sum of them all. Then ordered as the settings say: 1 by category, 2 by name, 3 by
// amount.
std::vector<SummaryNode> CategorySummaryNodes(const MeasurementLine* lines, int level, const TReportSettings& settings,
                                              const std::function<double(double)>& roundAmount,
                                              const std::function<QString(int key)>& name, double& total);
// The cells of a summary node's first row, each only when its column is shown: number, category,
// share of the total, amount.
std::array<QString, 9> CategorySummaryCells(const SummaryNode& node, double total, const std::array<bool, 9>& shown,
                                            int percentCode, int amountCode);
