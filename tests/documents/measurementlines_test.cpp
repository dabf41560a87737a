/*
 * Unit tests for a measurement line: packing of its five text pieces into two fields, blank and
 * clear checks, article grouping, quantities, rounded totals, factor texts and stable sorting.
 * Lists are built through a small owner that appends nodes and frees them when it goes out of
 * scope, so each test reads its nodes' fields directly.
 */
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/measurementlines.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Owns a list made with AppendLine and frees all of it in the destructor. References that Add
// returns stay valid, because sorting keeps the nodes in place.
struct MeasurementList
{
    MeasurementLine* head = nullptr;
    MeasurementLine* tail = nullptr;
    ~MeasurementList() { FreeLineList(head, tail); }
    MeasurementLine& Add(int number = 0, const QString& code = QString())
    {
        MeasurementLine& line = *AppendLine(head, tail);
        line.ItemNumber = number;
        line.ItemCode = code;
        return line;
    }
    // Item numbers from head to tail, used to read back the order a sort leaves.
    std::vector<int> Numbers() const
    {
        std::vector<int> v;
        for (MeasurementLine* p = head; p; p = p->Next)
            v.push_back(p->ItemNumber);
        return v;
    }
};

// The pieces sit in Text[0] in a fixed order: comment, number, length, width, height. Rewriting
// the width rebuilds the packed text around the other four.
TEST(MeasurementLines, PackedTextPiecesKeepEachOther)
{
    MeasurementLine line;
    SetLineWidthFormula(line, "2*3");
    SetLineComment(line, "commento");
    SetLineHeightFormula(line, "h");
    SetLineNumberFormula(line, "n");
    SetLineLengthFormula(line, "lungo");
    SetLineWidthFormula(line, "4,5"); // replaced, the others kept
    EXPECT_EQ(GetLineComment(line), "commento");
    EXPECT_EQ(GetLineNumberFormula(line), "n");
    EXPECT_EQ(GetLineLengthFormula(line), "lungo");
    EXPECT_EQ(GetLineWidthFormula(line), "4,5");
    EXPECT_EQ(GetLineHeightFormula(line), "h");
    EXPECT_EQ(line.Text[0], "commentonlungo4,5h");
    EXPECT_TRUE(line.Text[1].isEmpty());
}

// The 250-character comment fills the 240 characters of Text[0] and spills 10 into Text[1], and
// the number formula follows it there.
TEST(MeasurementLines, LongTextsSpillAndAreCutToWhatFits)
{
    MeasurementLine line;
    SetLineComment(line, QString(250, 'c'));
    SetLineNumberFormula(line, "1+2");
    EXPECT_EQ(line.Text[0], QString(240, 'c'));
    EXPECT_EQ(line.Text[1], QString(10, 'c') + "1+2");
    EXPECT_EQ(GetLineNumberFormula(line), "1+2");

    // A piece longer than its length byte can say is cut to 255; five pieces never exceed 480.
    SetLineLengthFormula(line, QString(300, 'l'));
    // The length piece gets only the room left: 480 minus the 250-character comment minus the
    // 3-character number formula is 227, short of its 255 cap.
    EXPECT_EQ(line.TextPartLengths[2], 227); // 480 - 250 - 3
    SetLineHeightFormula(line, "h");
    // With all 480 characters taken, the height piece is stored empty.
    EXPECT_EQ(GetLineHeightFormula(line), "");
    int total = 0;
    for (uint8_t n : line.TextPartLengths)
        total += n;
    EXPECT_EQ(total, 480);
    EXPECT_EQ(GetLineComment(line), QString(250, 'c'));
}

// Parts and price do not count as content, and a comment of spaces only is blank. ClearLine resets
// Parts but leaves Reserved1 and OrderNumber alone.
TEST(MeasurementLines, BlankLinesAndClear)
{
    MeasurementLine line;
    line.Parts = 2;
    line.UnitPrice = 3;
    EXPECT_TRUE(IsBlankLine(line));
    SetLineComment(line, "  ");
    EXPECT_TRUE(IsBlankLine(line));
    SetLineComment(line, "x");
    EXPECT_FALSE(IsBlankLine(line));
    line.Reserved1 = 9;
    line.OrderNumber = 4;
    ClearLine(line);
    EXPECT_TRUE(IsBlankLine(line));
    EXPECT_EQ(line.Parts, 0);
    EXPECT_EQ(line.Reserved1, 9);
    EXPECT_EQ(line.OrderNumber, 4);
}

// A line with number 0 gets group 0. Each change of number or code starts a new group, so A, A, B,
// A, a numbers 1, 1, 2, 3, 4.
TEST(MeasurementLines, NumberLineGroupsCountsArticleChanges)
{
    MeasurementList list;
    list.Add(0);
    list.Add(1, "A");
    list.Add(1, "A");
    list.Add(2, "B");
    list.Add(1, "A");
    list.Add(1, "a"); // exact comparison of codes
    NumberLineGroups(list.head);
    std::vector<int> numbers;
    for (MeasurementLine* p = list.head; p; p = p->Next)
        numbers.push_back(p->OrderNumber);
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 1, 2, 3, 4}));
    EXPECT_EQ(CountLines(list.tail), 6);
}

// The quantity multiplies the set factors: Parts 2 times Width 3 gives 6. Length 1.234 comes out
// as 1.23 with this rounding.
TEST(MeasurementLines, QuantityIsTheProductOfNonZeroFactors)
{
    LineRounding rounding;
    rounding.Quantity = 10;
    rounding.Price = 12;
    MeasurementList list;
    MeasurementLine& a = list.Add(1, "A");
    a.Parts = 2;
    a.Width = 3;
    a.UnitPrice = 5;
    MeasurementLine& b = list.Add(1, "A");
    MeasurementLine& c = list.Add(2, "B");
    c.Length = 1.234;
    ComputeAllLineQuantities(list.head, rounding);
    EXPECT_DOUBLE_EQ(a.Quantity, 6);
    EXPECT_EQ(b.Quantity, 0);         // no factor: 0, not 1
    // Line b has no price of its own, so it takes the 5 of the line above with the same number and
    // code.
    EXPECT_DOUBLE_EQ(b.UnitPrice, 5); // from the line above of the same article
    EXPECT_DOUBLE_EQ(c.Quantity, 1.23);
    EXPECT_EQ(c.UnitPrice, 0); // another article: the default price

    MeasurementLine d;
    d.Parts = 2;
    ComputeLineQuantity(d, rounding, 7.456);
    // The default price 7.456 passed in is rounded to 7.46.
    EXPECT_DOUBLE_EQ(d.UnitPrice, 7.46);
}

// Quantity and price are rounded on the line itself before the amount is taken: 2.0 × 10.01 =
// 20.02. The lump-sum line adds 1 × 3. Safety is returned apart as 10% of 20.02 = 2.002 and is not
// part of the total.
TEST(MeasurementLines, TotalsRoundEachLineAndSumSafetyApart)
{
    MeasurementList list;
    MeasurementLine& a = list.Add(1);
    a.Quantity = 2.004;
    a.UnitPrice = 10.005;
    a.SafetyPercent = 10;
    MeasurementLine& b = list.Add(2);
    b.Quantity = 1;
    b.UnitPrice = 3;
    b.LumpSum = 1;
    // Starts at -1 to show that both calls overwrite it, with 0 when safety is turned off.
    double safety = -1;
    const double total = TotalLineAmounts(list.head, 10, 12, 12, safety, true);
    EXPECT_DOUBLE_EQ(a.Quantity, 2.0);
    EXPECT_DOUBLE_EQ(a.UnitPrice, 10.01);
    EXPECT_DOUBLE_EQ(total, 20.02 + 3);
    EXPECT_NEAR(safety, 2.002, 1e-12);
    TotalLineAmounts(list.head, 10, 12, 12, safety, false);
    EXPECT_EQ(safety, 0);
}

TEST(MeasurementLines, FactorTexts)
{
    struct Case
    {
        QString text;
        double value;
        bool formula;
        bool error;
    };
    const Case cases[] = {
        {"2,5", 2.5, false, false},
        {"2*3", 6, true, false},
        {QString(30, '1').replace(0, 1, "2"), 0, true, false}, // long: evaluated as a formula
        {"2*(", 0, false, true},
        {"2*abc", 0, false, true},
    };
    // On an error the text is reported as no formula. Long texts are only checked for their flags.
    for (const Case& c : cases) {
        bool error = false, formula = true;
        const double x = EvaluateFactorText(c.text, 12, error, formula);
        EXPECT_EQ(formula, c.formula) << c.text.toStdString();
        EXPECT_EQ(error, c.error) << c.text.toStdString();
        if (c.text.size() < 30) {
            EXPECT_DOUBLE_EQ(x, c.value) << c.text.toStdString();
        }
    }
    // A plain number is written with two decimals. "0" with the flag set gives an empty text. A
    // formula is returned as it was typed.
    EXPECT_EQ(FormatFactorText("2,5", 12, false), "2,50");
    EXPECT_EQ(FormatFactorText("0", 12, true), "");
    EXPECT_EQ(FormatFactorText("2*3", 12, false), "2*3");
}

// A lump-sum line counts as lump sum only, never as measured. RemoveFirstChar drops just the first
// match, and a text without one comes back unchanged.
TEST(MeasurementLines, MeasuredAndLumpSumLines)
{
    MeasurementList list;
    MeasurementLine& a = list.Add(1);
    a.Quantity = 1;
    EXPECT_TRUE(HasMeasuredLines(list.head));
    EXPECT_FALSE(HasLumpSumLines(list.head));
    a.LumpSum = 1;
    EXPECT_FALSE(HasMeasuredLines(list.head));
    EXPECT_TRUE(HasLumpSumLines(list.head));
    EXPECT_EQ(RemoveFirstChar("a.b.c", '.'), "ab.c");
    EXPECT_EQ(RemoveFirstChar("abc", '.'), "abc");
}

TEST(MeasurementLines, SortIsStableAndKeepsNodesInPlace)
{
    MeasurementList list;
    list.Add(3).MeasureDate = {1, 2, 2020};
    list.Add(1); // no date: key 0, first
    list.Add(2).MeasureDate = {1, 1, 2020};
    list.Add(4).MeasureDate = {1, 2, 2020};
    MeasurementLine* first = list.head;
    SortLines(3, list.head, list.tail, true);
    EXPECT_EQ(list.head, first);
    EXPECT_EQ(list.Numbers(), (std::vector<int>{1, 2, 3, 4}));
    SortLines(3, list.head, list.tail, false);
    EXPECT_EQ(list.Numbers(), (std::vector<int>{3, 4, 2, 1}));
}

// Key 2 sorts by code and breaks ties by number, so B/1 comes before B/5. Key 0 sorts by number
// alone.
TEST(MeasurementLines, SortByCodeThenNumber)
{
    MeasurementList list;
    list.Add(5, "B");
    list.Add(2, "10");
    list.Add(1, "B");
    list.Add(9, "9");
    SortLines(2, list.head, list.tail, true);
    // Numeric codes padded with zeros sort by value, before letters.
    EXPECT_EQ(list.Numbers(), (std::vector<int>{9, 2, 1, 5}));
    SortLines(0, list.head, list.tail, true);
    EXPECT_EQ(list.Numbers(), (std::vector<int>{1, 2, 5, 9}));
    SortLines(0, list.head, list.tail, false);
    EXPECT_EQ(list.Numbers(), (std::vector<int>{9, 5, 2, 1}));

    // Texts compare by their code values in the stored code page: the dash (0x96) before the
    // accented letter (0xE9), though its Unicode value is the larger.
    MeasurementList accents;
    accents.Add(1, QString::fromUtf8("A\u00e91"));
    accents.Add(2, QString::fromUtf8("A\u20131"));
    SortLines(2, accents.head, accents.tail, true);
    EXPECT_EQ(accents.Numbers(), (std::vector<int>{2, 1}));
}

} // namespace
