/*
 * Computes a line editor's grid rows in place. ComputeRow fills one row's price, quantity, amount
 * and shares from its factor and price texts. ComputeTotals walks every row to fill each line and
 * gather the sums around the cursor. Number reads and writes go through small per-column caches
 * that hand back an earlier result for the same text, code and expression setting. A
 * RowTotalsMemo, when given, keeps each line's values between passes while the row's stamp, the
 * columns and the rounding codes stay the same. The global AllowExpressions is part of that state:
 * evaluating a factor clears it, so prices are read before factors.
 */
#include "documents/rowcomputation.h"

#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/measurementlines.h"
#include "platform/griddata.h"

#include <QHash>

#include <algorithm>
#include <bit>

namespace {

bool IsBlankText(const QString& text)
{
    // A text of only whitespace is blank.
    return QStringView(text).trimmed().isEmpty();
}

} // namespace

double NumberReading::Read(const QString& text, int code, bool& failed)
{
    // Looks among the filled entries for one with the same text, code and AllowExpressions
    // setting; a hit gives the stored value and raises failed if that read failed. failed is only
    // ever set, never cleared, so a caller gathers failures over several reads.
    for (int i = 0; i < used_; ++i) {
        const Entry& e = entries_[size_t(i)];
        if (e.code == code && e.expressions == AllowExpressions && e.text == text) {
            if (e.failed)
                failed = true;
            return e.value;
        }
    }
    Entry& e = entries_[size_t(next_)];
    // A miss overwrites the slots in turn: after the fourth miss next_ wraps to 0 and used_ stays
    // 4, so the oldest entry goes first.
    next_ = (next_ + 1) % int(entries_.size());
    used_ = std::max(used_, next_ == 0 ? int(entries_.size()) : next_);
    e.text = text;
    e.code = code;
    e.expressions = AllowExpressions;
    e.failed = false;
    e.value = ParseReal(text, code, e.failed);
    if (e.failed)
        failed = true;
    return e.value;
}

double FactorReading::Evaluate(const QString& text, int code, bool& error, bool& isFormula)
{
    // Unlike NumberReading, an entry matches on text and code only; a hit still leaves
    // AllowExpressions false and reports isFormula as the evaluation did.
    for (int i = 0; i < used_; ++i) {
        const Entry& e = entries_[size_t(i)];
        if (e.code == code && e.text == text) {
            AllowExpressions = false; // as the evaluation leaves it
            isFormula = e.formula;
            if (e.error)
                error = true;
            return e.value;
        }
    }
    Entry& e = entries_[size_t(next_)];
    next_ = (next_ + 1) % int(entries_.size());
    used_ = std::max(used_, next_ == 0 ? int(entries_.size()) : next_);
    e.text = text;
    e.code = code;
    e.error = false;
    e.value = EvaluateFactorText(text, code, e.error, e.formula);
    isFormula = e.formula;
    if (e.error)
        error = true;
    return e.value;
}

const QString& NumberWriting::Write(int code, bool blankIfZero, double x)
{
    // Compared by bit pattern rather than ==, so 0.0 and -0.0 are told apart and a NaN can match
    // itself.
    const quint64 bits = std::bit_cast<quint64>(x);
    if (!valid_ || code != code_ || blankIfZero != blankIfZero_ || bits != bits_) {
        text_ = FormatNumber(code, blankIfZero, x);
        code_ = code;
        blankIfZero_ = blankIfZero;
        bits_ = bits;
        valid_ = true;
    }
    // The returned reference lives in this object and changes with the next Write that misses.
    return text_;
}

const LineDocumentKind& BillDocumentKind()
{
    // Built once, on first call; the bill uses the default columns.
    static const LineDocumentKind kind{true, LineColumns{}};
    return kind;
}

CodeColumns CodeColumnsFor(const LineDocumentKind& kind, int codePrintMode)
{
    // Mode 1 swaps the code columns: with the defaults the numeric code lives in column 19 and the
    // alphanumeric one in column 2; any other mode keeps 2 and 19.
    if (codePrintMode == 1)
        return {kind.Columns.LastCode, kind.Columns.FirstCode};
    return {kind.Columns.FirstCode, kind.Columns.LastCode};
}

RowComputation::RowComputation(GridData& grid, const LineDocumentKind& kind, CodeColumns codes, LineRounding rounding)
    : grid_(grid), kind_(kind), codes_(codes), rounding_(rounding)
{
}

bool RowComputation::IsRowBlank(int row) const
{
    // Factor, quantity and price cells don't count, so a row with only factors or a price typed is
    // blank.
    return IsBlankText(grid_.CellText(kind_.Columns.Comment, row)) &&
           IsBlankText(grid_.CellText(codes_.Numeric, row)) && IsBlankText(grid_.CellText(codes_.Alpha, row));
}

bool RowComputation::IsRowUsed(int row) const
{
    // Looks at the FirstCode column, whichever code it holds in the current mode.
    return !IsBlankText(grid_.Cells(kind_.Columns.FirstCode, row)) ||
           !IsBlankText(grid_.Cells(kind_.Columns.Comment, row));
}

int RowComputation::LastRow() const
{
    int row = grid_.RowCount() - 1;
    // The walk stops at row 1 without testing it.
    while (row > 1 && IsRowBlank(row))
        --row;
    return row;
}

bool RowComputation::SameCodes(int a, int b) const
{
    const auto same = [&](int col) {
        // Compared after trimming, so two rows with blank codes count as the same.
        return QStringView(grid_.CellText(col, a)).trimmed() == QStringView(grid_.CellText(col, b)).trimmed();
    };
    return same(codes_.Numeric) && same(codes_.Alpha);
}

void RowComputation::ApplyQuantityTypedDirectly(int row)
{
    const LineColumns& c = kind_.Columns;
    // Any factor typed leaves the row alone. Otherwise a typed quantity in a row with an
    // alphanumeric code moves into the first factor (quantity 12 with empty factors gives first
    // factor 12), so the next computation keeps it.
    for (int col : c.Factors)
        if (!IsBlankText(grid_.Cells(col, row)))
            return;
    if (!IsBlankText(grid_.Cells(c.Quantity, row)) && !IsBlankText(grid_.Cells(codes_.Alpha, row)))
        grid_.SetCells(c.Factors[0], row, grid_.Cells(c.Quantity, row));
}

bool RowComputation::ComputeRow(int row, bool reformat, double articlePrice)
{
    const LineColumns& c = kind_.Columns;
    const int q = rounding_.Quantity;
    const int priceCode = rounding_.Price;
    const int amountCode = rounding_.Amount;
    bool failed = false;

    // A row without codes or comment is no line: it takes no article's price, whatever wrote into it.
    if (grid_.Cells(c.Price, row).isEmpty() && !IsRowBlank(row)) {
        // Row 1 has no row above. A row repeating the article above copies that row's price text;
        // otherwise the current article's price is written by the price code.
        if (row != 1 && SameCodes(row, row - 1))
            grid_.SetCells(c.Price, row, grid_.Cells(c.Price, row - 1));
        else
            grid_.SetCells(c.Price, row, FormatNumber(priceCode, true, articlePrice));
    }
    ApplyQuantityTypedDirectly(row);

    // failed gathers the price's failure with the factors' and, with reformat, the numeric code's.
    const double price = price_.Read(grid_.Cells(c.Price, row), priceCode, failed);
    bool used = false;
    const double quantity = FactorsQuantity(row, failed, used);
    // When no factor counts, the quantity and amount cells are emptied instead of showing zero.
    if (used) {
        grid_.SetCells(c.Quantity, row, quantityText_.Write(q, true, quantity));
        grid_.SetCells(c.Amount, row, amountText_.Write(amountCode, true, quantity * price));
    } else {
        grid_.SetCells(c.Quantity, row, QString());
        grid_.SetCells(c.Amount, row, QString());
    }
    if (kind_.ComputeRowShares)
        ComputeShares(row);

    if (reformat) {
        const QString numeric = grid_.Cells(codes_.Numeric, row);
        // The numeric code is rewritten with code 1, the factors by the quantity code and the
        // price by the price code.
        grid_.SetCells(codes_.Numeric, row, FormatNumber(1, true, ParseReal(numeric, 1, failed)));
        for (int col : c.Factors)
            grid_.SetCells(col, row, FormatFactorText(grid_.Cells(col, row), q, true));
        grid_.SetCells(c.Price, row, FormatNumber(priceCode, true, price));
    }
    return failed;
}

void RowComputation::ComputeShares(int row)
{
    const LineColumns& c = kind_.Columns;
    const int amountCode = rounding_.Amount;
    bool ignored = false; // read as 0 without a word
    // The amount is read back from its cell, so the shares follow whatever ComputeRow or
    // ComputeLine last wrote there: amount 1000 with labour 25 gives 250.
    const double amount = amount_.Read(grid_.Cells(c.Amount, row), amountCode, ignored);
    const double labour = amount * labourPercent_.Read(grid_.Cells(c.LabourPercent, row), PercentCode, ignored) / 100;
    const double safety = amount * safetyPercent_.Read(grid_.Cells(c.SafetyPercent, row), PercentCode, ignored) / 100;
    grid_.SetCells(c.LabourAmount, row, labourAmountText_.Write(amountCode, true, labour));
    grid_.SetCells(c.SafetyAmount, row, safetyAmountText_.Write(amountCode, true, safety));
}

double RowComputation::FactorsQuantity(int row, bool& failed, bool& used)
{
    const LineColumns& c = kind_.Columns;
    const int q = rounding_.Quantity;
    std::array<double, 4> factors{};
    // Each factor column has its own cache, so a factor repeated down the column is evaluated
    // once.
    for (size_t i = 0; i < factors.size(); ++i) {
        bool isFormula = false;
        factors[i] = factors_[i].Evaluate(grid_.Cells(c.Factors[i], row), q, failed, isFormula);
    }
    const double product = MultiplyFactors(factors, q, used);
    // The product is rounded by the quantity code; a row in which no factor counts gives 0.
    return used ? RoundByFormatCode(q, product) : 0;
}

double RowComputation::LineQuantity(int row)
{
    ApplyQuantityTypedDirectly(row);
    // An unreadable factor counts as 0, as the save reads it; the row's own computation tells it.
    bool ignored = false;
    bool used = false;
    return FactorsQuantity(row, ignored, used);
}

size_t RowComputation::CodesKey(int row) const
{
    // Different keys prove different codes, while equal keys still need SameCodes to confirm.
    return qHashMulti(0, QStringView(grid_.CellText(codes_.Numeric, row)).trimmed(),
                      QStringView(grid_.CellText(codes_.Alpha, row)).trimmed());
}

RowTotalsMemo::Row* RowComputation::RowFacts(RowTotalsMemo* memo, int row)
{
    // rows_ is sized by ComputeTotals, so a row added since then gets nothing.
    if (!memo || row >= int(memo->rows_.size()))
        return nullptr;
    RowTotalsMemo::Row& kept = memo->rows_[size_t(row)];
    const quint64 stamp = grid_.RowStamp(row);
    // A changed stamp drops everything kept, line values included, and recomputes blank and the
    // codes key.
    if (kept.stamp != stamp) {
        kept = RowTotalsMemo::Row();
        kept.stamp = stamp;
        kept.blank = IsRowBlank(row);
        kept.codes = CodesKey(row);
    }
    return &kept;
}

RowComputation::LineValues RowComputation::ComputeLine(int row, RowTotalsMemo* memo)
{
    const LineColumns& c = kind_.Columns;
    RowTotalsMemo::Row* kept = RowFacts(memo, row);
    // A kept line is reused only when it was read under the same AllowExpressions setting; nothing
    // is read or written then.
    if (kept && kept->line && kept->expressions == AllowExpressions) {
        AllowExpressions = false; // as evaluating the row's factors leaves it
        return {kept->price,       kept->quantity,     kept->amount,     kept->safetyPercent,
                kept->priceFailed, kept->safetyFailed, kept->safetyBlank};
    }
    const int q = rounding_.Quantity;
    const int amountCode = rounding_.Amount;
    LineValues v;
    // Taken before any read, since LineQuantity clears AllowExpressions and the memo must record
    // the setting the line was read under.
    const bool expressions = AllowExpressions;
    // The price is read first: evaluating a factor forbids formulas for what follows.
    v.price = price_.Read(grid_.Cells(c.Price, row), rounding_.Price, v.priceFailed);
    // The quantity the line is saved and read back with, whatever the quantity cell was left
    // holding: a factor typed and left without Enter, a quantity typed or changed in place.
    v.quantity = LineQuantity(row);
    grid_.SetCells(c.Quantity, row, quantityText_.Write(q, true, v.quantity));
    // Rounded by the amount code before it is shown and summed, so the totals add what the cells
    // show.
    v.amount = RoundByFormatCode(amountCode, v.quantity * v.price);
    grid_.SetCells(c.Amount, row, amountText_.Write(amountCode, true, v.amount));
    // A blank percentage leaves safetyPercent at 0, and is told apart from a written 0 through
    // safetyBlank.
    v.safetyBlank = IsBlankText(grid_.CellText(c.SafetyPercent, row));
    if (!v.safetyBlank)
        v.safetyPercent = safetyPercent_.Read(grid_.Cells(c.SafetyPercent, row), PercentCode, v.safetyFailed);
    ComputeShares(row);
    if (kept) {
        // What was written follows from what was read: the row as it is now gives these values.
        kept->stamp = grid_.RowStamp(row);
        kept->line = true;
        kept->expressions = expressions;
        kept->price = v.price;
        kept->quantity = v.quantity;
        kept->amount = v.amount;
        kept->safetyPercent = v.safetyPercent;
        kept->priceFailed = v.priceFailed;
        kept->safetyFailed = v.safetyFailed;
        kept->safetyBlank = v.safetyBlank;
    }
    return v;
}

RowTotals RowComputation::ComputeTotals(int cursorRow, const std::function<bool(int row)>& noLine, RowTotalsMemo* memo)
{
    const LineColumns& c = kind_.Columns;
    const int priceCode = rounding_.Price;
    const bool safetyApart = rounding_.SafetyApart;
    if (memo) {
        const RowTotalsMemo::Key key{&grid_,    &kind_,           codes_.Numeric, codes_.Alpha, rounding_.Quantity,
                                     priceCode, rounding_.Amount, PercentCode};
        // Any change of grid, kind, code columns or rounding codes empties the memo.
        if (!(memo->key_ == key)) {
            memo->rows_.clear();
            memo->key_ = key;
        }
        // Sized to the grid so RowFacts can index each row; new rows start as never read.
        memo->rows_.resize(size_t(std::max(0, grid_.RowCount())));
    }
    RowTotals t;
    // A cursor row without codes gathers no article quantities or price.
    const bool cursorHasCodes = !IsBlankText(grid_.CellText(codes_.Numeric, cursorRow)) ||
                                !IsBlankText(grid_.CellText(codes_.Alpha, cursorRow));
    const size_t cursorCodes = CodesKey(cursorRow);
    bool partialOpen = true;

    auto visit = [&](int row, bool firstWalk) {
        const LineValues v = ComputeLine(row, memo);
        const double price = v.price;
        const double quantity = v.quantity;
        const double amount = v.amount;
        if (v.priceFailed)
            t.Failed = true;
        const RowTotalsMemo::Row* facts = memo ? &memo->rows_[size_t(row)] : nullptr;
        const bool same = cursorHasCodes && (!facts || facts->codes == cursorCodes) && SameCodes(row, cursorRow);
        // Rows above are walked from the cursor upward. The partial quantity sums lines of the
        // cursor's article until the first line of another article. With rows 5 and 4 of article
        // A, row 3 of B, row 2 of A and the cursor on 5, the partial quantity holds rows 5 and 4,
        // and the total holds rows 5, 4 and 2 plus matching rows below.
        if (firstWalk) {
            if (same && partialOpen)
                t.PartialQuantity += quantity;
            else
                partialOpen = false;
            if (same) {
                // The first nonzero price of the article becomes its price; a later, different one
                // clears PriceEqual.
                if (t.ArticlePrice == 0)
                    t.ArticlePrice = price;
                else if (price != t.ArticlePrice)
                    t.PriceEqual = false;
            }
        }
        if (same)
            t.TotalQuantity += quantity;
        // Safety is summed only when the document keeps it apart, as percentage times amount over
        // 100.
        if (safetyApart && !v.safetyBlank) {
            t.SafetyTotal += v.safetyPercent * amount / 100;
            if (v.safetyFailed)
                t.Failed = true;
        }
        return amount;
    };

    // A row that is no line counts as a blank one: the save leaves both out. A line without a
    // price is read back with the price of the line before it when that is of its article: so it
    // shows and counts.
    std::vector<char> lines(size_t(std::max(0, grid_.RowCount())), 0);
    int previous = 0;
    // This pass ends before any visit, so each line is computed with the price it may inherit.
    for (int row = 1; row < grid_.RowCount(); ++row) {
        const RowTotalsMemo::Row* facts = RowFacts(memo, row);
        if ((facts ? facts->blank : IsRowBlank(row)) || (noLine && noLine(row))) {
            // It shows no amount; what was typed into it (a price before the code or comment
            // that makes it a line) stays, to count once it is one.
            for (int col : {c.Amount, c.LabourAmount, c.SafetyAmount})
                if (!grid_.CellText(col, row).isEmpty())
                    grid_.SetCells(col, row, QString());
            continue;
        }
        lines[size_t(row)] = 1;
        if (previous) {
            double price = 0;
            // The memo's price is used only when it was read under the current AllowExpressions
            // setting.
            if (facts && facts->line && facts->expressions == AllowExpressions) {
                price = facts->price;
            } else {
                bool ignored = false;
                price = price_.Read(grid_.Cells(c.Price, row), priceCode, ignored);
            }
            // previous is the last line above, skipping blank rows; a zero price takes that line's
            // price text when both share codes.
            if (IsZero(price) && SameCodes(row, previous))
                grid_.SetCells(c.Price, row, grid_.Cells(c.Price, previous));
        }
        previous = row;
    }
    // The cursor row itself counts toward UpToCursor.
    for (int row = cursorRow; row >= 1; --row)
        if (lines[size_t(row)])
            t.UpToCursor += visit(row, true);
    t.GrandTotal = t.UpToCursor;
    // Rows below only add to the grand total, the total quantity and the safety total.
    for (int row = cursorRow + 1; row < grid_.RowCount(); ++row)
        if (lines[size_t(row)])
            t.GrandTotal += visit(row, false);
    return t;
}
