#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Told of every change of a GridData, after it happened. The views over a grid listen; hidden
// grids have no listener and pay nothing for it.
class GridListener
{
public:
    virtual ~GridListener() = default;
    // Texts changed in the rectangle (inclusive), counts unchanged.
    virtual void GridCellsChanged(int firstCol, int firstRow, int lastCol, int lastRow) = 0;
    virtual void GridRowsInserted(int at, int count) = 0;
    virtual void GridRowsRemoved(int at, int count) = 0;
    virtual void GridColumnsInserted(int at, int count) = 0;
    virtual void GridColumnsRemoved(int at, int count) = 0;
    // Column contents moved; the cells have already been reported as changed.
    virtual void GridColumnMoved(int from, int to) = 0;
    // The data is going away; a view that outlives it (a window's member freed before its child
    // widgets) must not touch it again.
    virtual void GridDataDestroyed() {}
    virtual void GridFixedChanged() = 0;
    // After EndUpdate: counts and texts may all differ from what was last reported.
    virtual void GridBulkChanged() = 0;
};

// The plain cell store of a string grid. Fixed rows and columns are inside the numbering:
// row 0 is the title row of a grid with one fixed row. Counts grow and shrink keeping the
// content of the cells that stay; cells outside the grid read as empty and ignore writes.
class GridData
{
public:
    GridData(int colCount = 5, int rowCount = 5);
    GridData(const GridData& other);
    GridData& operator=(const GridData& other);
    ~GridData();

    int ColCount() const { return colCount_; }
    int RowCount() const { return int(rows_.size()); }
    void SetColCount(int count);
    void SetRowCount(int count);
    // Fixed counts are kept below the counts, as far as the counts allow.
    int FixedCols() const { return fixedCols_; }
    int FixedRows() const { return fixedRows_; }
    void SetFixedCols(int count);
    void SetFixedRows(int count);

    QString Cells(int col, int row) const;
    // The cell's text itself, for a walk over many cells that copies none: valid until the grid
    // changes. Outside the grid an empty text.
    const QString& CellText(int col, int row) const;
    // A write by the program: a cell given another text loses its figure (below).
    void SetCells(int col, int row, const QString& text);
    // A write by the user's typing (the in-place editor): the cell keeps its figure, which comes
    // back again should the typing end on the text it was shown as.
    void TypeCells(int col, int row, const QString& text);

    // The figure of a cell: the whole value that its text shows, rounded, remembered so that a
    // window taking the cell back gives back what the user left alone as it was. The figure goes
    // with its cell wherever the rows, columns or the whole grid move, and is lost when the
    // program writes another text into the cell (a figure worked out again, a cell emptied) or
    // writes a whole row or column over it (SetRows, SetCols); CellFigure gives it only while the
    // cell holds the very text it was shown as.
    void SetCellFigure(int col, int row, const QString& text, double value);
    bool CellFigure(int col, int row, double& value) const;
    // Row `to` takes the texts of row `from` with their figures.
    void CopyRow(int from, int to);
    // A mark of what the row holds: it changes whenever a cell of the row is written, the row
    // moves, or another row takes its place, and no two contents ever share one (0 outside the
    // grid). Lets a walk over many rows keep what it made of a row until the row changes.
    quint64 RowStamp(int row) const;
    // A whole row or column as a list of ColCount or RowCount texts; setting takes as many
    // texts as fit and leaves the other cells as they are.
    QStringList Rows(int row) const;
    void SetRows(int row, const QStringList& texts);
    QStringList Cols(int col) const;
    void SetCols(int col, const QStringList& texts);

    // Empties the cells of a row, of the whole grid, or of a rectangle (inclusive, clipped).
    void ClearRow(int row);
    void Clear();
    void ClearRange(int firstCol, int firstRow, int lastCol, int lastRow);

    // Empty rows inserted before row `at` (0..RowCount), or rows removed; the rows below move.
    void InsertRows(int at, int count);
    void DeleteRows(int at, int count);
    void InsertColumns(int at, int count);
    void DeleteColumns(int at, int count);
    // The contents move; the other rows (columns) between shift by one.
    void MoveRow(int from, int to);
    void MoveColumn(int from, int to);
    void SwapRows(int a, int b);
    // Stable sort of rows first..last (inclusive, clipped) by a strict comparison: rows that
    // compare equal keep their order, which is what a bubble sort with a strict test gives.
    // Merge sort, so a comparison that is not a strict weak order cannot break it. Gives the row
    // each of firstRow..lastRow held before, in their new order.
    using RowLess = std::function<bool(const QStringList& a, const QStringList& b)>;
    std::vector<int> SortRows(int firstRow, int lastRow, const RowLess& less);

    // Many changes, one notification: listeners hear nothing until the matching EndUpdate, then
    // one notice of the rectangle of the cells that changed, or one bulk notice when counts or
    // fixed counts changed too.
    void BeginUpdate();
    void EndUpdate();

    void AddListener(GridListener* listener);
    void RemoveListener(GridListener* listener);

private:
    void NotifyCells(int firstCol, int firstRow, int lastCol, int lastRow);
    template <typename F> void Notify(F&& f);
    // New stamps for rows first..last (inclusive, clipped).
    void Restamp(int first, int last);
    void DropFigures(int firstCol, int firstRow, int lastCol, int lastRow);
    // Gives the figure of each column c of every row the column map(c), or drops it for -1.
    template <typename Map> void RemapFigureColumns(Map map);

    struct Figure
    {
        int col = 0;
        QString text; // as shown
        double value = 0;
    };
    using RowFigures = std::vector<Figure>;

    int colCount_ = 0;
    int fixedCols_ = 0;
    int fixedRows_ = 0;
    std::vector<QStringList> rows_;
    std::vector<quint64> stamps_; // one a row
    std::vector<RowFigures> figures_; // one a row, most of them empty
    int updateDepth_ = 0;
    bool pendingBulk_ = false;
    // The cells changed during the update (none while right < left).
    int dirtyLeft_ = 0;
    int dirtyTop_ = 0;
    int dirtyRight_ = -1;
    int dirtyBottom_ = -1;
    std::vector<GridListener*> listeners_;
};

// The "+" rule of editable grids: a cell holding exactly "+" takes the text of the cell above,
// and its figure with it. Only rows from minRow on (the row above must exist); true when the cell
// was changed.
bool ApplyPlusRule(GridData& grid, int col, int row, int minRow = 1);
