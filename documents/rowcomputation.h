#pragma once
// The computations of one row of a line editor's grid (quantity, amount, labour and safety
// shares) and of the sums over the rows, kept apart from any window: they read and write the
// texts of a GridData, so a test or a batch can run them on a grid that is never shown.
#include "documents/measurementlines.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

class GridData;

// Where a document kind keeps each value of a line in its grid.
struct LineColumns
{
    int Number = 0;
    int Description = 1;
    int FirstCode = 2;
    int Comment = 3;
    std::array<int, 4> Factors{4, 5, 6, 7};
    int Quantity = 8;
    int Price = 9;
    int Amount = 10;
    int LabourPercent = 11;
    int WorksBody = 12;
    int Category = 13;
    int SubCategory = 14;
    int LumpSum = 15;
    int SafetyPercent = 16;
    int LabourAmount = 17;
    int SafetyAmount = 18;
    int LastCode = 19;
    int Count = 20;
    // The column behind each of the 24 lines a row takes in the row clipboard file, the same
    // positions for every kind: NoClipboardColumn where the kind has no such column, and the
    // two code cells, which move with CodePrintMode, by the markers below.
    std::array<int, 24> ClipboardLines{
        -2, 3, 4, 5, 6, 7, -1, -1, 8, 9, 10, 11, -1, 12, 13, 14, 15, 16, -1, -1, -1, 17, 18, -3,
    };
    // The columns of a measurement book's line that a bill has not: -1 where a kind has none.
    int MeasureDate = -1;
    int RegisterDate = -1;
    int FigureNumber = -1;
    int BookNumber = -1;
    int BookPage = -1;
    int RegisterRow = -1; // not blank: the line was printed in the accounting register
};
inline constexpr int NoClipboardColumn = -1;
inline constexpr int ClipboardNumericCode = -2;
inline constexpr int ClipboardAlphaCode = -3;

// What sets one document kind apart in the shared editor: its columns and how its rows compute.
// The rounding codes and the safety option belong to each document (LineRounding). The bill's
// kind is below; another kind adds its own value of this.
struct LineDocumentKind
{
    bool IsBill = true;
    LineColumns Columns;
    // The book leaves the labour and safety amounts to the totals, so a row shows them only
    // once the cursor row is refreshed.
    bool ComputeRowShares = true;
    // The keys of the sort dialog in its order: the column of each (a code column by its
    // ClipboardNumericCode/ClipboardAlphaCode marker), compared as text or as a date.
    struct SortKey
    {
        int Column = 0;
        bool Text = false;
        bool Date = false;
    };
    std::vector<SortKey> SortKeys{
        {ClipboardNumericCode}, {ClipboardAlphaCode, true}, {12}, {13}, {14}, {15}, {16}, {0}};
};

const LineDocumentKind& BillDocumentKind();

// The two code columns as CodePrintMode places them.
struct CodeColumns
{
    int Numeric = 2;
    int Alpha = 19;
};
CodeColumns CodeColumnsFor(const LineDocumentKind& kind, int codePrintMode);

// The sums of UpdateBillTotals, before they are written into labels.
struct RowTotals
{
    double PartialQuantity = 0;
    double TotalQuantity = 0;
    double ArticlePrice = 0;
    bool PriceEqual = true;
    double UpToCursor = 0;
    double GrandTotal = 0;
    double SafetyTotal = 0;
    bool Failed = false;
};

// Down a grid the same prices, percentages, factors and amounts repeat row after row, and reading
// or writing a number costs far more than comparing two texts or two numbers: each of these keeps
// the last few numbers read or written in one place of a walk over the rows and gives them again
// while what they depend on is the same, exactly what reading or writing anew would give.
class NumberReading // ParseReal
{
public:
    double Read(const QString& text, int code, bool& failed);

private:
    struct Entry
    {
        QString text;
        int code = 0;
        bool expressions = false;
        bool failed = false;
        double value = 0;
    };
    std::array<Entry, 4> entries_;
    int used_ = 0;
    int next_ = 0;
};
class FactorReading // EvaluateFactorText
{
public:
    double Evaluate(const QString& text, int code, bool& error, bool& isFormula);

private:
    struct Entry
    {
        QString text;
        int code = 0;
        bool error = false;
        bool formula = false;
        double value = 0;
    };
    std::array<Entry, 4> entries_;
    int used_ = 0;
    int next_ = 0;
};
class NumberWriting // FormatNumber
{
public:
    const QString& Write(int code, bool blankIfZero, double x);

private:
    QString text_;
    int code_ = 0;
    bool blankIfZero_ = false;
    bool valid_ = false;
    quint64 bits_ = 0;
};

// What the totals made of each row in their last pass, kept by the owner of the grid between
// passes. A row the grid marks with the same stamp holds what it held then (the totals' own writes
// included), and the document still rounds as it did: it gives the same values unread, and needs
// nothing written. A pass over a long document then costs little more than a look at each row.
class RowTotalsMemo
{
public:
    void Clear() { rows_.clear(); }

private:
    friend class RowComputation;
    struct Key
    {
        const GridData* grid = nullptr;
        const void* kind = nullptr;
        int numeric = -1, alpha = -1;
        int quantity = 0, price = 0, amount = 0, percent = 0;
        bool operator==(const Key&) const = default;
    };
    struct Row
    {
        quint64 stamp = 0; // of what the row held when it was last read; 0: never read
        bool blank = true;
        size_t codes = 0; // of the trimmed code cells
        // A line's own values, when `line`: read with AllowExpressions as `expressions`.
        bool line = false;
        bool expressions = false;
        bool priceFailed = false, safetyFailed = false, safetyBlank = true;
        double price = 0, quantity = 0, amount = 0, safetyPercent = 0;
    };
    Key key_;
    std::vector<Row> rows_;
};

class RowComputation
{
public:
    // The rows are computed with the rounding of the document they show; where only blank rows
    // are asked for, none is needed.
    RowComputation(GridData& grid, const LineDocumentKind& kind, CodeColumns codes, LineRounding rounding = {});

    bool IsRowBlank(int row) const;
    bool IsRowUsed(int row) const;
    // The highest row that is not blank, 1 for an empty grid.
    int LastRow() const;
    bool SameCodes(int a, int b) const;

    // Computes one row; articlePrice is the current article's price, taken by a new row whose
    // price cell is empty and which repeats no article of the row above. True when a number of
    // the row could not be read.
    bool ComputeRow(int row, bool reformat, double articlePrice);
    // Labour and safety amounts from the amount and the two percentages.
    void ComputeShares(int row);
    // Every line's quantity, amount and shares, and the sums around the cursor row. The rows
    // `noLine` names (a row the editor filled ahead, not yet the user's) count as blank rows; a
    // blank row shows no amount, as no line is saved for it, and keeps the cells typed into it.
    // A memo given keeps what each line gave for the next pass.
    RowTotals ComputeTotals(int cursorRow, const std::function<bool(int row)>& noLine = {},
                            RowTotalsMemo* memo = nullptr);
    // A quantity typed into the row's quantity cell with no factor and an alphanumeric code
    // becomes its "Num.".
    void ApplyQuantityTypedDirectly(int row);

private:
    // The quantity the row's line is saved and read back with: the product of its factors, once a
    // quantity typed into a row without factors has become its "Num.".
    double LineQuantity(int row);
    // The product of the row's factors by the quantity code; `used` when one of them counts.
    double FactorsQuantity(int row, bool& failed, bool& used);
    // A line's own part of the totals: read, computed and written, or as the memo keeps it.
    struct LineValues
    {
        double price = 0, quantity = 0, amount = 0, safetyPercent = 0;
        bool priceFailed = false, safetyFailed = false, safetyBlank = true;
    };
    LineValues ComputeLine(int row, RowTotalsMemo* memo);
    // What the memo keeps of the row, brought up to date with whether it is blank and its codes;
    // null without a memo.
    RowTotalsMemo::Row* RowFacts(RowTotalsMemo* memo, int row);
    size_t CodesKey(int row) const;

    GridData& grid_;
    const LineDocumentKind& kind_;
    CodeColumns codes_;
    LineRounding rounding_;
    NumberReading price_, amount_, labourPercent_, safetyPercent_;
    std::array<FactorReading, 4> factors_;
    NumberWriting priceText_, quantityText_, amountText_, labourAmountText_, safetyAmountText_;
};
