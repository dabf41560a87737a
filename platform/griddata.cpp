/*
 * Keeps a string grid as a vector of row lists, with two parallel vectors (row stamps and row
 * figures) that every method keeps the same length as `rows_` and moves in step with the rows.
 * Each mutator edits the texts, moves, remaps or drops the figures so they stay with their cells,
 * gives every row whose content or place changed a fresh stamp, and then reports to the listeners.
 * Reports go through Notify and NotifyCells: between BeginUpdate and a matching EndUpdate they are
 * only gathered, as a dirty rectangle or a bulk flag, and EndUpdate sends one. Listeners are plain
 * pointers the grid does not own.
 */
#include "platform/griddata.h"

#include <algorithm>
#include <atomic>

namespace {

// The pre-increment makes the first stamp 1, so no row ever holds 0, which is what RowStamp gives
// outside the grid.
quint64 NextStamp()
{
    // One counter for every grid: a row copied into another grid never meets its old stamp there.
    static std::atomic<quint64> next{0};
    return ++next;
}

QStringList EmptyRow(int colCount)
{
    QStringList row;
    row.reserve(colCount);
    for (int c = 0; c < colCount; ++c)
        row.append(QString());
    return row;
}

} // namespace

GridData::GridData(int colCount, int rowCount)
{
    colCount_ = std::max(0, colCount);
    // Negative counts become 0, and with no rows Restamp(0, -1) runs no iteration.
    rows_.assign(size_t(std::max(0, rowCount)), EmptyRow(colCount_));
    stamps_.resize(rows_.size());
    figures_.resize(rows_.size());
    Restamp(0, RowCount() - 1);
}

// Listeners belong to one object: a copy starts without any.
GridData::GridData(const GridData& other)
    : colCount_(other.colCount_), fixedCols_(other.fixedCols_), fixedRows_(other.fixedRows_), rows_(other.rows_),
      figures_(other.figures_)
{
    // The copy gets stamps of its own, so a stamp remembered for a row of `other` never matches a
    // row here, and it starts outside any update.
    stamps_.resize(rows_.size());
    Restamp(0, RowCount() - 1);
}

void GridData::Restamp(int first, int last)
{
    first = std::max(0, first);
    last = std::min(RowCount() - 1, last);
    for (int r = first; r <= last; ++r)
        stamps_[size_t(r)] = NextStamp();
}

quint64 GridData::RowStamp(int row) const
{
    return row >= 0 && row < RowCount() ? stamps_[size_t(row)] : 0;
}

// Listeners and the update depth stay with this object; only the content is taken over.
GridData& GridData::operator=(const GridData& other)
{
    if (this == &other)
        return *this;
    colCount_ = other.colCount_;
    fixedCols_ = other.fixedCols_;
    fixedRows_ = other.fixedRows_;
    rows_ = other.rows_;
    figures_ = other.figures_;
    stamps_.resize(rows_.size());
    Restamp(0, RowCount() - 1);
    // Inside an update the bulk notice waits for EndUpdate; otherwise the flag is cleared again at
    // once and the notice goes out now.
    pendingBulk_ = true;
    if (updateDepth_ == 0) {
        pendingBulk_ = false;
        for (auto* l : std::vector<GridListener*>(listeners_))
            l->GridBulkChanged();
    }
    return *this;
}

// The list is copied before the loop so a listener may remove itself from inside GridDataDestroyed
// without breaking the iteration.
GridData::~GridData()
{
    for (auto* l : std::vector<GridListener*>(listeners_))
        l->GridDataDestroyed();
}

// A grid without listeners returns before touching `pendingBulk_`, so it never gathers anything.
// Inside an update any structural notice (rows, columns, fixed counts, column moved) collapses
// into one bulk notice.
template <typename F> void GridData::Notify(F&& f)
{
    if (listeners_.empty())
        return;
    if (updateDepth_ > 0) {
        pendingBulk_ = true;
        return;
    }
    for (auto* l : std::vector<GridListener*>(listeners_))
        f(l);
}

void GridData::NotifyCells(int firstCol, int firstRow, int lastCol, int lastRow)
{
    if (firstCol > lastCol || firstRow > lastRow || listeners_.empty())
        return;
    if (updateDepth_ > 0) {
        // A view told of each cell of a large change one by one would spend its time there.
        if (dirtyRight_ < dirtyLeft_) {
            dirtyLeft_ = firstCol;
            dirtyTop_ = firstRow;
            dirtyRight_ = lastCol;
            dirtyBottom_ = lastRow;
        } else {
            dirtyLeft_ = std::min(dirtyLeft_, firstCol);
            dirtyTop_ = std::min(dirtyTop_, firstRow);
            dirtyRight_ = std::max(dirtyRight_, lastCol);
            dirtyBottom_ = std::max(dirtyBottom_, lastRow);
        }
        return;
    }
    Notify([&](GridListener* l) { l->GridCellsChanged(firstCol, firstRow, lastCol, lastRow); });
}

void GridData::SetColCount(int count)
{
    count = std::max(0, count);
    if (count == colCount_)
        return;
    const int old = colCount_;
    // Shrinking cuts the trailing texts of every row, and the figure map drops figures of the
    // columns cut. Every row changes, so every row is restamped.
    for (auto& row : rows_) {
        if (count < old)
            row.erase(row.begin() + count, row.end());
        else
            for (int c = old; c < count; ++c)
                row.append(QString());
    }
    colCount_ = count;
    RemapFigureColumns([count](int c) { return c < count ? c : -1; });
    Restamp(0, RowCount() - 1);
    // Fixed columns are pulled below the new count: 3 fixed with a count of 3 become 2, and a
    // count of 0 gives 0.
    const bool fixedChanged = fixedCols_ >= count && fixedCols_ > 0;
    if (fixedChanged)
        fixedCols_ = std::max(0, count - 1);
    if (count > old)
        Notify([&](GridListener* l) { l->GridColumnsInserted(old, count - old); });
    else
        Notify([&](GridListener* l) { l->GridColumnsRemoved(count, old - count); });
    if (fixedChanged)
        Notify([](GridListener* l) { l->GridFixedChanged(); });
}

void GridData::SetRowCount(int count)
{
    count = std::max(0, count);
    const int old = RowCount();
    if (count == old)
        return;
    if (count < old)
        rows_.erase(rows_.begin() + count, rows_.end());
    else
        rows_.resize(size_t(count), EmptyRow(colCount_));
    stamps_.resize(rows_.size());
    figures_.resize(rows_.size());
    // Only the rows added get stamps; when shrinking, first > last and nothing is restamped, since
    // the rows kept still hold what they held.
    Restamp(old, count - 1);
    const bool fixedChanged = fixedRows_ >= count && fixedRows_ > 0;
    if (fixedChanged)
        fixedRows_ = std::max(0, count - 1);
    if (count > old)
        Notify([&](GridListener* l) { l->GridRowsInserted(old, count - old); });
    else
        Notify([&](GridListener* l) { l->GridRowsRemoved(count, old - count); });
    if (fixedChanged)
        Notify([](GridListener* l) { l->GridFixedChanged(); });
}

void GridData::SetFixedCols(int count)
{
    // The upper bound is at least 0, so std::clamp gets a valid range even with no columns; with 0
    // or 1 columns the fixed count is 0.
    count = std::clamp(count, 0, std::max(0, colCount_ - 1));
    if (count == fixedCols_)
        return;
    fixedCols_ = count;
    Notify([](GridListener* l) { l->GridFixedChanged(); });
}

void GridData::SetFixedRows(int count)
{
    count = std::clamp(count, 0, std::max(0, RowCount() - 1));
    if (count == fixedRows_)
        return;
    fixedRows_ = count;
    Notify([](GridListener* l) { l->GridFixedChanged(); });
}

QString GridData::Cells(int col, int row) const
{
    if (col < 0 || row < 0 || col >= colCount_ || row >= RowCount())
        return QString();
    return rows_[size_t(row)].at(col);
}

// The static empty string lets the reference stay valid for cells outside the grid.
const QString& GridData::CellText(int col, int row) const
{
    static const QString none;
    if (col < 0 || row < 0 || col >= colCount_ || row >= RowCount())
        return none;
    return rows_[size_t(row)].at(col);
}

void GridData::SetCells(int col, int row, const QString& text)
{
    if (col < 0 || row < 0 || col >= colCount_ || row >= RowCount())
        return;
    // Writing the text a cell already holds changes nothing, and the cell keeps its figure.
    if (CellText(col, row) == text)
        return;
    DropFigures(col, row, col, row);
    TypeCells(col, row, text);
}

void GridData::TypeCells(int col, int row, const QString& text)
{
    if (col < 0 || row < 0 || col >= colCount_ || row >= RowCount())
        return;
    // The figure is not touched: CellFigure compares it with the current text, so it is hidden
    // while the typed text differs and comes back when the text returns to the shown one.
    QString& cell = rows_[size_t(row)][col];
    if (cell == text)
        return;
    cell = text;
    stamps_[size_t(row)] = NextStamp();
    NotifyCells(col, row, col, row);
}

void GridData::SetCellFigure(int col, int row, const QString& text, double value)
{
    if (col < 0 || row < 0 || col >= colCount_ || row >= RowCount())
        return;
    // SetCells first drops any figure of the cell when the text differs. The lookup below then
    // keeps at most one figure per column in a row.
    SetCells(col, row, text);
    RowFigures& figures = figures_[size_t(row)];
    const auto found = std::find_if(figures.begin(), figures.end(), [col](const Figure& f) { return f.col == col; });
    if (found != figures.end())
        *found = {col, text, value};
    else
        figures.push_back({col, text, value});
}

bool GridData::CellFigure(int col, int row, double& value) const
{
    if (col < 0 || row < 0 || col >= colCount_ || row >= RowCount())
        return false;
    // `value` is left as it was when no figure applies.
    for (const Figure& f : figures_[size_t(row)])
        if (f.col == col && f.text == rows_[size_t(row)].at(col)) {
            value = f.value;
            return true;
        }
    return false;
}

void GridData::CopyRow(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= RowCount() || to >= RowCount())
        return;
    // The figures are copied after SetRows, because SetRows drops the figures of every column it
    // writes.
    SetRows(to, rows_[size_t(from)]);
    figures_[size_t(to)] = figures_[size_t(from)];
}

void GridData::DropFigures(int firstCol, int firstRow, int lastCol, int lastRow)
{
    firstRow = std::max(0, firstRow);
    lastRow = std::min(RowCount() - 1, lastRow);
    for (int r = firstRow; r <= lastRow; ++r) {
        RowFigures& figures = figures_[size_t(r)];
        // The columns are not clipped: the comparison alone picks the figures, so an out-of-range
        // column bound is harmless.
        std::erase_if(figures, [&](const Figure& f) { return f.col >= firstCol && f.col <= lastCol; });
    }
}

template <typename Map> void GridData::RemapFigureColumns(Map map)
{
    for (RowFigures& figures : figures_) {
        for (Figure& f : figures)
            f.col = map(f.col);
        std::erase_if(figures, [](const Figure& f) { return f.col < 0; });
    }
}

QStringList GridData::Rows(int row) const
{
    if (row < 0 || row >= RowCount())
        return EmptyRow(colCount_);
    return rows_[size_t(row)];
}

void GridData::SetRows(int row, const QStringList& texts)
{
    if (row < 0 || row >= RowCount())
        return;
    // With no texts n is 0. Nothing is written, no figure is dropped and NotifyCells returns
    // early, but the row still gets a new stamp.
    const int n = std::min(colCount_, int(texts.size()));
    for (int c = 0; c < n; ++c)
        rows_[size_t(row)][c] = texts.at(c);
    // A row written whole holds new content, whatever texts it shares with the old.
    DropFigures(0, row, n - 1, row);
    Restamp(row, row);
    NotifyCells(0, row, n - 1, row);
}

QStringList GridData::Cols(int col) const
{
    QStringList out;
    out.reserve(RowCount());
    for (int r = 0; r < RowCount(); ++r)
        out.append(Cells(col, r));
    return out;
}

void GridData::SetCols(int col, const QStringList& texts)
{
    if (col < 0 || col >= colCount_)
        return;
    const int n = std::min(RowCount(), int(texts.size()));
    for (int r = 0; r < n; ++r)
        rows_[size_t(r)][col] = texts.at(r);
    DropFigures(col, 0, col, n - 1);
    // Only rows 0..n-1 were written, so only they get new stamps.
    Restamp(0, n - 1);
    NotifyCells(col, 0, col, n - 1);
}

void GridData::ClearRow(int row)
{
    ClearRange(0, row, colCount_ - 1, row);
}

void GridData::Clear()
{
    ClearRange(0, 0, colCount_ - 1, RowCount() - 1);
}

void GridData::ClearRange(int firstCol, int firstRow, int lastCol, int lastRow)
{
    firstCol = std::max(0, firstCol);
    firstRow = std::max(0, firstRow);
    lastCol = std::min(colCount_ - 1, lastCol);
    lastRow = std::min(RowCount() - 1, lastRow);
    if (firstCol > lastCol || firstRow > lastRow)
        return;
    // Cells that were already empty are cleared and restamped too.
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstCol; c <= lastCol; ++c)
            rows_[size_t(r)][c] = QString();
    DropFigures(firstCol, firstRow, lastCol, lastRow);
    Restamp(firstRow, lastRow);
    NotifyCells(firstCol, firstRow, lastCol, lastRow);
}

void GridData::InsertRows(int at, int count)
{
    if (count <= 0 || at < 0 || at > RowCount())
        return;
    // `at` equal to RowCount appends. The placeholder stamps of 0 are replaced by Restamp at once,
    // and the fixed row count is left unchanged.
    rows_.insert(rows_.begin() + at, size_t(count), EmptyRow(colCount_));
    stamps_.insert(stamps_.begin() + at, size_t(count), 0);
    figures_.insert(figures_.begin() + at, size_t(count), RowFigures());
    Restamp(at, at + count - 1);
    Notify([&](GridListener* l) { l->GridRowsInserted(at, count); });
}

void GridData::DeleteRows(int at, int count)
{
    if (at < 0 || at >= RowCount() || count <= 0)
        return;
    // The count is clipped to the rows that exist: at = 3 and count = 10 with 5 rows removes 2.
    // The remaining rows keep their stamps.
    count = std::min(count, RowCount() - at);
    rows_.erase(rows_.begin() + at, rows_.begin() + at + count);
    stamps_.erase(stamps_.begin() + at, stamps_.begin() + at + count);
    figures_.erase(figures_.begin() + at, figures_.begin() + at + count);
    Notify([&](GridListener* l) { l->GridRowsRemoved(at, count); });
    // Checked after the removal notice, so a listener hears of the rows before it hears of the
    // fixed count.
    if (fixedRows_ > 0 && fixedRows_ >= RowCount()) {
        fixedRows_ = std::max(0, RowCount() - 1);
        Notify([](GridListener* l) { l->GridFixedChanged(); });
    }
}

void GridData::InsertColumns(int at, int count)
{
    if (count <= 0 || at < 0 || at > colCount_)
        return;
    for (auto& row : rows_)
        for (int i = 0; i < count; ++i)
            row.insert(at, QString());
    colCount_ += count;
    // Figures at or after `at` shift right: with at = 1 and count = 2, a figure in column 1 goes
    // to 3 and one in column 0 stays.
    RemapFigureColumns([at, count](int c) { return c >= at ? c + count : c; });
    Restamp(0, RowCount() - 1);
    Notify([&](GridListener* l) { l->GridColumnsInserted(at, count); });
}

void GridData::DeleteColumns(int at, int count)
{
    if (at < 0 || at >= colCount_ || count <= 0)
        return;
    count = std::min(count, colCount_ - at);
    for (auto& row : rows_)
        row.remove(at, count);
    colCount_ -= count;
    // With at = 1 and count = 2, column 0 stays, columns 1 and 2 are dropped, and column 3 becomes
    // 1.
    RemapFigureColumns([at, count](int c) { return c < at ? c : c < at + count ? -1 : c - count; });
    Restamp(0, RowCount() - 1);
    Notify([&](GridListener* l) { l->GridColumnsRemoved(at, count); });
    if (fixedCols_ > 0 && fixedCols_ >= colCount_) {
        fixedCols_ = std::max(0, colCount_ - 1);
        Notify([](GridListener* l) { l->GridFixedChanged(); });
    }
}

void GridData::MoveRow(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= RowCount() || to >= RowCount())
        return;
    if (from < to) {
        // A left rotation carries row `from` down to `to`: from = 1, to = 3 turns [a,b,c,d] into
        // [a,c,d,b]. The figures rotate the same way. Every row in between changed place, so each
        // one is restamped.
        std::rotate(rows_.begin() + from, rows_.begin() + from + 1, rows_.begin() + to + 1);
        std::rotate(figures_.begin() + from, figures_.begin() + from + 1, figures_.begin() + to + 1);
    } else {
        std::rotate(rows_.begin() + to, rows_.begin() + from, rows_.begin() + from + 1);
        std::rotate(figures_.begin() + to, figures_.begin() + from, figures_.begin() + from + 1);
    }
    Restamp(std::min(from, to), std::max(from, to));
    NotifyCells(0, std::min(from, to), colCount_ - 1, std::max(from, to));
}

void GridData::MoveColumn(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= colCount_ || to >= colCount_)
        return;
    for (auto& row : rows_)
        row.move(from, to);
    // This mirrors QList::move: the moved column lands at `to`, and the columns between shift one
    // place towards the gap it left.
    RemapFigureColumns([from, to](int c) {
        if (c == from)
            return to;
        if (from < to && c > from && c <= to)
            return c - 1;
        if (to < from && c >= to && c < from)
            return c + 1;
        return c;
    });
    Restamp(0, RowCount() - 1);
    // The cells are reported first and the move after, as GridListener::GridColumnMoved expects.
    NotifyCells(std::min(from, to), 0, std::max(from, to), RowCount() - 1);
    Notify([&](GridListener* l) { l->GridColumnMoved(from, to); });
}

void GridData::SwapRows(int a, int b)
{
    if (a == b || a < 0 || b < 0 || a >= RowCount() || b >= RowCount())
        return;
    std::swap(rows_[size_t(a)], rows_[size_t(b)]);
    std::swap(figures_[size_t(a)], figures_[size_t(b)]);
    Restamp(a, a);
    Restamp(b, b);
    NotifyCells(0, a, colCount_ - 1, a);
    NotifyCells(0, b, colCount_ - 1, b);
}

std::vector<int> GridData::SortRows(int firstRow, int lastRow, const RowLess& less)
{
    firstRow = std::max(0, firstRow);
    lastRow = std::min(RowCount() - 1, lastRow);
    const int n = lastRow - firstRow + 1;
    std::vector<int> from;
    for (int r = firstRow; r <= lastRow; ++r)
        from.push_back(r);
    // When clipping leaves no rows, the list is empty; when the range holds one row or there is no
    // comparison, the rows come back unchanged in place.
    if (n < 2 || !less)
        return from;
    // Bottom-up merge sort: stable, n log n comparisons, and every index stays in range
    // whatever the comparison answers. Each row's first place travels with it.
    std::vector<QStringList> a(std::make_move_iterator(rows_.begin() + firstRow),
                               std::make_move_iterator(rows_.begin() + lastRow + 1));
    std::vector<QStringList> b(static_cast<size_t>(n));
    std::vector<int> fromB(static_cast<size_t>(n));
    for (int width = 1; width < n; width *= 2) {
        for (int lo = 0; lo < n; lo += 2 * width) {
            const int mid = std::min(lo + width, n);
            const int hi = std::min(lo + 2 * width, n);
            int i = lo, j = mid, k = lo;
            const auto take = [&](int& src) {
                fromB[size_t(k)] = from[size_t(src)];
                b[size_t(k++)] = std::move(a[size_t(src++)]);
            };
            while (i < mid && j < hi) {
                // Take from the right run only when strictly smaller: equal rows keep their order.
                if (less(a[size_t(j)], a[size_t(i)]))
                    take(j);
                else
                    take(i);
            }
            while (i < mid)
                take(i);
            while (j < hi)
                take(j);
        }
        a.swap(b);
        from.swap(fromB);
    }
    std::move(a.begin(), a.end(), rows_.begin() + firstRow);
    // `from` holds absolute row numbers, so it indexes `figures_` directly. The figures are
    // gathered in a temporary first, so no source is overwritten before it is read. Rows 2..4
    // holding c, a, b sorted ascending give from = {3,4,2}.
    std::vector<RowFigures> figures(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        figures[size_t(k)] = std::move(figures_[size_t(from[size_t(k)])]);
    std::move(figures.begin(), figures.end(), figures_.begin() + firstRow);
    Restamp(firstRow, lastRow);
    NotifyCells(0, firstRow, colCount_ - 1, lastRow);
    return from;
}

void GridData::BeginUpdate()
{
    ++updateDepth_;
}

void GridData::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored; only the outermost one reports.
    if (updateDepth_ == 0 || --updateDepth_ > 0)
        return;
    const bool bulk = pendingBulk_;
    const bool cells = dirtyRight_ >= dirtyLeft_;
    const int left = dirtyLeft_, top = dirtyTop_;
    // Clipped: the counts may have shrunk after the cells changed.
    const int right = std::min(dirtyRight_, colCount_ - 1), bottom = std::min(dirtyBottom_, RowCount() - 1);
    // The state is reset before the listeners run, so a listener that changes the grid or starts
    // an update begins from nothing gathered.
    pendingBulk_ = false;
    dirtyRight_ = dirtyBottom_ = -1;
    dirtyLeft_ = dirtyTop_ = 0;
    // A bulk notice covers everything, so the gathered rectangle is not sent along with it.
    if (bulk) {
        for (auto* l : std::vector<GridListener*>(listeners_))
            l->GridBulkChanged();
    } else if (cells && left <= right && top <= bottom) {
        for (auto* l : std::vector<GridListener*>(listeners_))
            l->GridCellsChanged(left, top, right, bottom);
    }
}

void GridData::AddListener(GridListener* listener)
{
    // A null or duplicate listener is ignored, so each listener hears each change once.
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void GridData::RemoveListener(GridListener* listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

bool ApplyPlusRule(GridData& grid, int col, int row, int minRow)
{
    // The lower bound of 1 makes sure the row above exists. A column outside the grid reads as
    // empty, never "+", so it gives false.
    if (row < std::max(1, minRow) || row >= grid.RowCount() || grid.Cells(col, row) != QStringLiteral("+"))
        return false;
    double figure = 0;
    // A figure goes down only while the cell above still shows it. If row 3 shows "1 200,00" with
    // figure 1200 and row 4 holds "+", row 4 takes that text and that figure.
    if (grid.CellFigure(col, row - 1, figure))
        grid.SetCellFigure(col, row, grid.Cells(col, row - 1), figure);
    else
        grid.SetCells(col, row, grid.Cells(col, row - 1));
    return true;
}
