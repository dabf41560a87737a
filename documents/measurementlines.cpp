/*
 * Keeps the lines of a measurement document as a doubly linked list of heap nodes, reached through
 * a head and a tail, with free functions to build, count, free, number and scan it. Each line
 * packs its comment and four factor formulas into one text of at most 480 characters. That text is
 * stored as two 240-character strings with a length byte per piece, and every getter and setter
 * goes through this packing. Sorting fills per-line keys and texts, orders copies of the contents
 * and moves them back into the same nodes, so the links never change.
 */
#include "documents/measurementlines.h"

#include "core/dates.h"
#include "core/formula.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "documents/documentstate.h"
#include "platform/cp1252.h"
#include "pricelist/articleindex.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

enum PieceIndex { CommentPiece = 0, NumberPiece, LengthPiece, WidthPiece, HeightPiece };

QString JoinedText(const MeasurementLine& line)
{
    return line.Text[0] + line.Text[1];
}

// A piece starts after the lengths of all pieces before it: with lengths 3, 2, 0, 4, 1 the width
// piece starts at 5 and takes 4 characters. mid stops at the end of the text, so a length larger
// than what is stored yields a shorter piece.
QString GetPiece(const MeasurementLine& line, int piece)
{
    const QString joined = JoinedText(line);
    int start = 0;
    for (int i = 0; i < piece; ++i)
        start += line.TextPartLengths[i];
    return joined.mid(start, line.TextPartLengths[piece]);
}

// Changing one piece shifts the offsets of those after it, so all five are read out first and then
// repacked in order.
void SetPiece(MeasurementLine& line, int piece, const QString& text)
{
    std::array<QString, 5> pieces;
    for (int i = 0; i < 5; ++i)
        pieces[i] = i == piece ? text.left(LineTextPieceMaxChars) : GetPiece(line, i);
    // Pieces read from a foreign file may be shorter than their length bytes say; the lengths
    // are rebuilt from what is actually kept, so they never claim characters that are not there.
    QString joined;
    // The 480-character room is handed out from the comment onward, so later pieces lose text
    // first: a 255-character comment and a 255-character number leave 225 for the number and
    // length 0 for length, width and height.
    int room = LineTextMaxChars;
    for (int i = 0; i < 5; ++i) {
        const QString kept = pieces[i].left(room);
        line.TextPartLengths[i] = static_cast<uint8_t>(kept.size());
        joined += kept;
        room -= static_cast<int>(kept.size());
    }
    // A piece may straddle the two strings, so readers always rejoin them before cutting.
    line.Text[0] = joined.left(LineTextStringChars);
    line.Text[1] = joined.mid(LineTextStringChars);
}

// Both must match: number 5 with code "A" is not the same article as number 5 with an empty code.
bool SameArticle(const MeasurementLine& a, const MeasurementLine& b)
{
    return a.ItemNumber == b.ItemNumber && a.ItemCode == b.ItemCode;
}

// Swaps the stored fields and the sort and selection state but not Next and Prev, so nodes keep
// their places while their contents move.
void SwapLineContents(MeasurementLine& a, MeasurementLine& b)
{
    std::swap(static_cast<MeasurementLineFields&>(a), static_cast<MeasurementLineFields&>(b));
    std::swap(a.OrderNumber, b.OrderNumber);
    std::swap(a.SortKey, b.SortKey);
    std::swap(a.SortText, b.SortText);
    std::swap(a.SalNumber, b.SalNumber);
    std::swap(a.Selected, b.Selected);
}

bool TextLess(const QString& a, const QString& b)
{
    return Cp1252Less(a, b);
}

// True when p placed before c breaks the order. Keys above 2 compare SortKey alone; key 2 compares
// SortText and breaks ties on SortKey; all other keys compare SortKey and break ties on SortText.
// Descending reverses each comparison, ties included.
bool OutOfOrder(int key, bool ascending, const MeasurementLine& p, const MeasurementLine& c)
{
    if (key > 2)
        return ascending ? p.SortKey > c.SortKey : p.SortKey < c.SortKey;
    if (key == 2) {
        if (ascending)
            return TextLess(c.SortText, p.SortText) || (c.SortText == p.SortText && p.SortKey > c.SortKey);
        return TextLess(p.SortText, c.SortText) || (c.SortText == p.SortText && p.SortKey < c.SortKey);
    }
    if (ascending)
        return p.SortKey > c.SortKey || (p.SortKey == c.SortKey && TextLess(c.SortText, p.SortText));
    return p.SortKey < c.SortKey || (p.SortKey == c.SortKey && TextLess(p.SortText, c.SortText));
}

} // namespace

// Every stored field is reset except Reserved1; links and memory-only fields such as OrderNumber
// are untouched.
void ClearLine(MeasurementLine& line)
{
    const uint8_t reserved = line.Reserved1;
    static_cast<MeasurementLineFields&>(line) = MeasurementLineFields();
    line.Reserved1 = reserved;
}

// Factors, quantity and price do not count: a line with no item number and a blank code and
// comment is blank.
bool IsBlankLine(const MeasurementLine& line)
{
    return line.ItemNumber == 0 && IsBlank(line.ItemCode + GetLineComment(line));
}

// Walks back through Prev, so it takes the tail; a null tail counts 0.
int CountLines(const MeasurementLine* tail)
{
    int count = 0;
    for (const MeasurementLine* p = tail; p; p = p->Prev)
        ++count;
    return count;
}

// Deletes from the tail back, so every node must be reachable from it; both ends are nulled so the
// caller's list reads as empty.
void FreeLineList(MeasurementLine*& head, MeasurementLine*& tail)
{
    MeasurementLine* p = tail;
    while (p) {
        MeasurementLine* prev = p->Prev;
        delete p;
        p = prev;
    }
    head = nullptr;
    tail = nullptr;
}

MeasurementLine* AppendLine(MeasurementLine*& head, MeasurementLine*& tail)
{
    auto* line = new MeasurementLine;
    line->Prev = tail;
    if (tail)
        tail->Next = line;
    else
        head = line;
    tail = line;
    return line;
}

// Consecutive lines of one article share a number and each change of article starts the next:
// articles A, A, B, A get 1, 1, 2, 3. Leading lines with number 0 and an empty code match the
// starting state and stay 0.
void NumberLineGroups(MeasurementLine* head)
{
    int counter = 0;
    int32_t number = 0;
    QString code;
    for (MeasurementLine* p = head; p; p = p->Next) {
        if (p->ItemNumber != number || p->ItemCode != code) {
            ++counter;
            number = p->ItemNumber;
            code = p->ItemCode;
        }
        p->OrderNumber = counter;
    }
}

// A line counts only when it is not blank, its quantity is non-zero and it is not lump sum; the
// next function makes the same test for lump-sum lines.
bool HasMeasuredLines(const MeasurementLine* head)
{
    for (const MeasurementLine* p = head; p; p = p->Next)
        if (!IsBlankLine(*p) && IsNonZero(p->Quantity) && p->LumpSum == 0)
            return true;
    return false;
}

bool HasLumpSumLines(const MeasurementLine* head)
{
    for (const MeasurementLine* p = head; p; p = p->Next)
        if (!IsBlankLine(*p) && IsNonZero(p->Quantity) && p->LumpSum != 0)
            return true;
    return false;
}

QString RowClipboardPath()
{
    return ProgramFilePath(QStringLiteral("App_Elab.tmp"));
}

// Only the first occurrence goes; text without ch comes back unchanged.
QString RemoveFirstChar(const QString& text, QChar ch)
{
    QString result = text;
    const qsizetype at = result.indexOf(ch);
    if (at >= 0)
        result.remove(at, 1);
    return result;
}

std::array<QString, 5> GetLinePieces(const MeasurementLine& line)
{
    const QString joined = JoinedText(line);
    std::array<QString, 5> pieces;
    int start = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        pieces[i] = joined.mid(start, line.TextPartLengths[i]);
        start += line.TextPartLengths[i];
    }
    return pieces;
}

// Packs the pieces into a fresh line one by one in piece order, so the result shows what the
// 255-character cut and the 480-character room leave.
std::array<QString, 5> KeptLinePieces(const std::array<QString, 5>& pieces)
{
    MeasurementLine line;
    for (int i = 0; i < 5; ++i)
        SetPiece(line, i, pieces[size_t(i)]);
    return GetLinePieces(line);
}

QString GetLineComment(const MeasurementLine& line)
{
    return GetPiece(line, CommentPiece);
}
QString GetLineNumberFormula(const MeasurementLine& line)
{
    return GetPiece(line, NumberPiece);
}
QString GetLineLengthFormula(const MeasurementLine& line)
{
    return GetPiece(line, LengthPiece);
}
QString GetLineWidthFormula(const MeasurementLine& line)
{
    return GetPiece(line, WidthPiece);
}
QString GetLineHeightFormula(const MeasurementLine& line)
{
    return GetPiece(line, HeightPiece);
}

void SetLineComment(MeasurementLine& line, const QString& text)
{
    SetPiece(line, CommentPiece, text);
}
void SetLineNumberFormula(MeasurementLine& line, const QString& text)
{
    SetPiece(line, NumberPiece, text);
}
void SetLineLengthFormula(MeasurementLine& line, const QString& text)
{
    SetPiece(line, LengthPiece, text);
}
void SetLineWidthFormula(MeasurementLine& line, const QString& text)
{
    SetPiece(line, WidthPiece, text);
}
void SetLineHeightFormula(MeasurementLine& line, const QString& text)
{
    SetPiece(line, HeightPiece, text);
}

// A text of at most 24 characters that parses as a number is returned as it stands, with isFormula
// false; anything else is evaluated as an expression and rounded by the code.
double EvaluateFactorText(const QString& text, int code, bool& error, bool& isFormula)
{
    isFormula = false;
    AllowExpressions = false;
    double x = 0;
    if (text.size() <= 24 && ParseNumber(text, x, code))
        return x;
    int position = 0;
    ExpressionError evaluationError = 0;
    bool operandMissing = false;
    x = RoundByFormatCode(code, EvaluateExpression(text, position, evaluationError, operandMissing));
    // Any evaluator error counts, also those found before parsing (brackets, characters), which
    // report no position, and an operand missing ('3x', a run of "x"): a formula that cannot be
    // evaluated must never pass as a 0.
    if (evaluationError != 0 || operandMissing) {
        // error is only ever set to true here, so the caller starts it at false and may check
        // several factors with one flag.
        error = true;
        return 0;
    }
    isFormula = true;
    return x;
}

QString FormatFactorText(const QString& text, int code, bool blankIfZero)
{
    double x = 0;
    if (text.size() <= 24 && ParseNumber(text, x, code))
        return FormatNumber(code, blankIfZero, x);
    return text;
}

// Zero factors are skipped, not multiplied in: parts 2, length 3, width 0, height 0 give 6. When
// all round to zero the product stays 1 and used is false.
double MultiplyFactors(const std::array<double, 4>& factors, int code, bool& used)
{
    double product = 1;
    used = false;
    for (double factor : factors) {
        const double rounded = RoundByFormatCode(code, factor);
        if (IsNonZero(rounded)) {
            product *= rounded;
            used = true;
        }
    }
    return product;
}

LineRounding RoundingOf(const LineDocument& doc)
{
    return {doc.quantityCode, doc.priceCode, doc.amountCode, doc.safetyApart};
}

void ComputeLineQuantity(MeasurementLine& line, const LineRounding& rounding, double defaultPrice)
{
    const int q = rounding.Quantity;
    const int priceCode = rounding.Price;
    bool used = false;
    const double product = MultiplyFactors({line.Parts, line.Length, line.Width, line.HeightWeight}, q, used);
    line.Quantity = used ? RoundByFormatCode(q, product) : 0;
    // A price is filled only when the line has none, from the previous line if it holds the same
    // article, else from defaultPrice; walking from the head, a run of one article inherits the
    // first price set in it.
    if (IsZero(line.UnitPrice)) {
        const double price = line.Prev && SameArticle(*line.Prev, line) ? line.Prev->UnitPrice : defaultPrice;
        line.UnitPrice = RoundByFormatCode(priceCode, price);
    }
}

void ComputeAllLineQuantities(MeasurementLine* head, const LineRounding& rounding)
{
    for (MeasurementLine* p = head; p; p = p->Next)
        ComputeLineQuantity(*p, rounding, 0);
}

// Quantity and price are rewritten rounded in place, and each amount is rounded before it is
// added: 2.5 at 10 gives 25, and a safety percent of 4 adds 1 to safetyTotal, which stays 0 unless
// safetyApart is set.
double TotalLineAmounts(MeasurementLine* head, int quantityCode, int priceCode, int amountCode, double& safetyTotal,
                        bool safetyApart)
{
    safetyTotal = 0;
    double total = 0;
    for (MeasurementLine* p = head; p; p = p->Next) {
        p->Quantity = RoundByFormatCode(quantityCode, p->Quantity);
        p->UnitPrice = RoundByFormatCode(priceCode, p->UnitPrice);
        const double amount = RoundByFormatCode(amountCode, p->UnitPrice * p->Quantity);
        total += amount;
        if (safetyApart && IsNonZero(p->SafetyPercent))
            safetyTotal += amount * static_cast<double>(p->SafetyPercent) / 100.0;
    }
    return total;
}

void SetLineSortTexts(MeasurementLine* head)
{
    for (MeasurementLine* p = head; p; p = p->Next) {
        // A line without a code borrows the code of the article found by its number, so the lookup
        // runs only for such lines; when none is found the text is cleared.
        if (!p->ItemCode.isEmpty())
            p->SortText = SortableCode(p->ItemCode).left(24);
        else if (FindArticle(QString(), p->ItemNumber, FindByNumber, 0) && CurrentArticleNode[0])
            p->SortText = SortableCode(CurrentArticleNode[0]->ItemCode);
        else
            p->SortText.clear();
    }
}

// Keys 3 and 4 take the measure and register dates, 5 to 7 one part of the category code, 8 is 1
// for lump-sum lines, 9 the whole category code; any other key uses the item number.
void SetLineSortKeys(int key, MeasurementLine* head)
{
    for (MeasurementLine* p = head; p; p = p->Next) {
        const int code = static_cast<int>(p->CategoryCode);
        switch (key) {
        case 3:
            p->SortKey = DateSortKey(p->MeasureDate[0], p->MeasureDate[1], p->MeasureDate[2]);
            break;
        case 4:
            p->SortKey = DateSortKey(p->RegisterDate[0], p->RegisterDate[1], p->RegisterDate[2]);
            break;
        case 5:
            p->SortKey = WorksBodyOf(code);
            break;
        case 6:
            p->SortKey = CategoryOf(code);
            break;
        case 7:
            p->SortKey = SubCategoryOf(code);
            break;
        case 8:
            p->SortKey = BoolToInt(p->LumpSum != 0);
            break;
        case LineSortWholeCategoryCode:
            p->SortKey = code;
            break;
        default:
            p->SortKey = p->ItemNumber;
            break;
        }
    }
}

void SortLines(int key, MeasurementLine* head, MeasurementLine* tail, bool ascending)
{
    if (!head || !tail)
        return;
    // Only keys up to 2 compare the texts, so the article lookups are spared for the others.
    if (key >= 0 && key <= 2)
        SetLineSortTexts(head);
    SetLineSortKeys(key, head);
    // The comparisons form a strict weak order, so a stable sort of the contents leaves them
    // exactly where the repeated adjacent swaps would, without the quadratic passes.
    std::vector<MeasurementLine> contents;
    for (MeasurementLine* p = head; p; p = p->Next)
        contents.push_back(*p);
    // a goes before b when b placed before a would be out of order.
    std::stable_sort(contents.begin(), contents.end(), [&](const MeasurementLine& a, const MeasurementLine& b) {
        return OutOfOrder(key, ascending, b, a);
    });
    // Contents are swapped back into the nodes in list order, so a pointer held to a node sees
    // other contents after the sort.
    std::size_t i = 0;
    for (MeasurementLine* p = head; p; p = p->Next, ++i)
        SwapLineContents(*p, contents[i]);
}
