/*
 * Builds the pieces of report rows that the article and summary builders share. ReportDescription
 * assembles a description from (text, ends-line) pieces under a 250-character ceiling, and the
 * code-text helpers format an article heading. The row helpers write formula, section-heading and
 * signed-sum rows through a ReportRowCursor, which keeps the page position. CategorySummaryNodes
 * sums rounded amounts per category and returns the total that CategorySummaryCells later divides
 * by to get each node's share.
 */
#include "reports/reportbuildertools.h"

#include "core/globalhelpers.h"
#include "core/numberformat.h"

// Appends pieces while the text plus the rest of the current piece plus one blank stays under 250.
// It stops at the first piece that does not fit, so the caller must wrap lines off the text before
// calling again. Example: with 240 characters in, a 20-character piece gives 240+20+1=261, so
// nothing is added. With 100 characters in, a 300-character piece can never fit whole, so 148
// characters go in and taken becomes 148.
void ReportDescription::Refill()
{
    while (!stopped && next < Pieces->size()) {
        const auto& piece = (*Pieces)[next];
        const qsizetype rest = piece.first.size() - taken;
        // The +1 leaves room for the blank that follows a piece ending a text line.
        if (text.size() + rest + 1 >= 250) {
            // A piece that could never fit whole is fed in as room allows, so that the wrap
            // breaks it like any long word and every character still prints.
            if (piece.first.size() + 1 >= 250 && text.size() < 248) {
                // Filling only to 248 keeps the text two characters below the ceiling, and the
                // next call continues from taken.
                const qsizetype room = 248 - text.size();
                text += piece.first.mid(taken, room);
                taken += room;
            }
            break;
        }
        // Only the part not yet fed is appended; taken is zero for a piece starting fresh.
        text += QStringView(piece.first).mid(taken);
        taken = 0;
        ++next;
        // A piece flagged as ending a line adds the blank and counts one line.
        if (piece.second) {
            text += QLatin1Char(' ');
            ++lines;
            // With the limit on, the third line-ending piece stops the assembly when MaxLines is
            // 3. "..." is added only when unread pieces are left.
            if (LineLimit && lines >= MaxLines) {
                if (next < Pieces->size())
                    text += QStringLiteral("...");
                stopped = true;
            }
        }
    }
}

QString HeadingNumberText(int number)
{
    // Only 1..999999998 print; zero, negatives and 999999999 or more give an empty text.
    return number >= 1 && number <= 999999998 ? QString::number(number) : QString();
}

QString ArticleCodeText(int number, const QString& code, int codePrintMode)
{
    // Only an out-of-range number with a blank code returns empty. Every other case ends in ")",
    // e.g. mode 2, number 12, code "A.1" gives "12 / A.1)".
    if (number > 999999998 && code.trimmed().isEmpty())
        return {};
    QString text;
    switch (codePrintMode) {
    case 1:
        text = code;
        break;
    case 2:
        text = HeadingNumberText(number) + QStringLiteral(" / ") + code;
        break;
    default:
        text = HeadingNumberText(number);
        break;
    }
    return text + QLatin1Char(')');
}

// Each chunk that AppendLineFormulas cuts off is wrapped to one description line without
// justifying and added as a right-aligned row. The wrap's alignment result is not used.
void AppendLineFormulaRows(ReportRowCursor& rows, const MeasurementLine& line, QString& text)
{
    AppendLineFormulas(line, text, [&](QString& rest) {
        Tallinea alignment = Adx;
        const QString row = rows.WrapDescriptionLine(rest, false, alignment);
        rows.AddTextRow(row, Adx);
    });
}

void AddSectionHeadingRows(ReportRowCursor& rows, const TReportSettings& settings, const QString& heading,
                           const QString& second, int& state)
{
    // A non-zero state means the heading was already written for this section.
    if (state != 0)
        return;
    rows.AddEmptyRow();
    rows.SetTextColour(settings.HighlightColour);
    rows.AddParagraphRows(heading, false, Act);
    if (!second.trimmed().isEmpty())
        rows.AddParagraphRows(second, false, Act);
    // Afterwards the colour is the default font's, not whatever was in use before the call.
    rows.SetTextColour(settings.DefaultFont.Colr);
    rows.AddEmptyRow();
    state = 1;
}

void AddSignedSumRows(ReportRowCursor& rows, const TReportSettings& settings, int cell, double positive,
                      double negative, int quantityCode, const QString& unit)
{
    // The positive row is skipped when the sum is exactly zero, but the negative row is always
    // written.
    if (positive != 0) {
        std::array<QString, 9> cells;
        cells[size_t(cell)] = FormatNumber(quantityCode, true, positive);
        rows.AddTextRow(QStringLiteral("Somme positive ") + unit.left(30), Adx, cells);
    }
    // The current colour is saved so the rows after the negative sum go back to it.
    const qint32 colour = rows.TextColour();
    rows.SetTextColour(settings.NegativeColour);
    std::array<QString, 9> cells;
    cells[size_t(cell)] = FormatNumber(quantityCode, true, negative);
    rows.AddTextRow(QStringLiteral("Somme negative ") + unit, Adx, cells);
    rows.SetTextColour(colour);
}

// Walks the linked lines through Next and finds each key with a linear search, so nodes keep the
// order their category was first met. With a sort order of 1 to 3 they are then sorted; any other
// order leaves them as met.
std::vector<SummaryNode> CategorySummaryNodes(const MeasurementLine* lines, int level, const TReportSettings& settings,
                                              const std::function<double(double)>& roundAmount,
                                              const std::function<QString(int key)>& name, double& total)
{
    std::vector<SummaryNode> nodes;
    for (const MeasurementLine* line = lines; line; line = line->Next) {
        // The range is inclusive at both ends.
        if (line->OrderNumber < settings.FromNumber || line->OrderNumber > settings.ToNumber)
            continue;
        const int key = CategoryLevelOf(level, int(line->CategoryCode));
        // Only at level 0 is key 0 left out; other levels keep a zero key.
        if (level == 0 && key == 0)
            continue;
        auto it = std::find_if(nodes.begin(), nodes.end(), [&](const SummaryNode& n) { return n.Key == key; });
        if (it == nodes.end()) {
            nodes.push_back({0, key, 0, 0, {}});
            it = nodes.end() - 1;
        }
        // Each line's amount is rounded before summing, so a node's amount is a sum of rounded
        // values.
        it->Amount += roundAmount(line->Quantity * line->UnitPrice);
    }
    // Numbers are given in met order before any sort; SortReportNodes renumbers only when
    // settings.Renumber is set.
    total = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].Number = int(i) + 1;
        total += nodes[i].Amount;
    }
    const int order = settings.SortOrder;
    if (order >= 1 && order <= 3) {
        for (SummaryNode& n : nodes) {
            if (order == 1)
                n.SortValue = n.Key;
            else if (order == 2)
                n.SortText = name(n.Key).toUpper().left(70);
            else
                n.SortValue = n.Amount;
        }
        SortReportNodes(nodes, order == 2, settings.Ascending, settings.Renumber);
    }
    return nodes;
}

std::array<QString, 9> CategorySummaryCells(const SummaryNode& node, double total, const std::array<bool, 9>& shown,
                                            int percentCode, int amountCode)
{
    std::array<QString, 9> cells;
    // A node numbered 0 leaves the number cell blank.
    if (shown[0] && node.Number)
        cells[0] = QString::number(node.Number);
    if (shown[1])
        cells[1] = QString::number(node.Key);
    if (shown[7])
        cells[7] = FormatNumber(percentCode, false, SafeDivide(node.Amount * 100, total));
    if (shown[8])
        cells[8] = FormatNumber(amountCode, false, node.Amount);
    return cells;
}
