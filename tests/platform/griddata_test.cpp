/*
 * Checks GridData, a grid of cell texts addressed column first, then row. It covers resizing and
 * fixed rows and columns, and inserting, deleting, moving, swapping and sorting rows and columns.
 * It also covers listener notices, sent one per change, or as one rectangle or one bulk notice per
 * update. Copies, the "+" rule and the figures attached to cells complete it.
 */
#include "platform/griddata.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// Each cell holds "column:row" of where it started, e.g. Numbered(3, 4) puts "2:3" in cell (2, 3),
// so after an edit every text tells where it came from.
GridData Numbered(int cols, int rows)
{
    GridData g(cols, rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            g.SetCells(c, r, QStringLiteral("%1:%2").arg(c).arg(r));
    return g;
}

// Counts each kind of notice separately, so a test can check which ones a change sent.
struct CountingListener : GridListener
{
    int cells = 0, rowsIn = 0, rowsOut = 0, colsIn = 0, colsOut = 0, moved = 0, fixed = 0, bulk = 0;
    void GridCellsChanged(int, int, int, int) override { ++cells; }
    void GridRowsInserted(int, int) override { ++rowsIn; }
    void GridRowsRemoved(int, int) override { ++rowsOut; }
    void GridColumnsInserted(int, int) override { ++colsIn; }
    void GridColumnsRemoved(int, int) override { ++colsOut; }
    void GridColumnMoved(int, int) override { ++moved; }
    void GridFixedChanged() override { ++fixed; }
    void GridBulkChanged() override { ++bulk; }
};

TEST(GridData, CountsGrowAndShrinkKeepingContent)
{
    GridData g = Numbered(3, 4);
    g.SetRowCount(10);
    g.SetColCount(6);
    EXPECT_EQ(g.Cells(2, 3), "2:3");
    EXPECT_EQ(g.Cells(5, 9), "");
    g.SetRowCount(2);
    g.SetColCount(2);
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.ColCount(), 2);
    EXPECT_EQ(g.Cells(1, 1), "1:1");
    // Cells that left the grid do not come back when it grows again.
    g.SetRowCount(4);
    EXPECT_EQ(g.Cells(1, 3), "");
}

TEST(GridData, OutsideCellsReadEmptyAndIgnoreWrites)
{
    GridData g(2, 2);
    g.SetCells(5, 0, "x");
    g.SetCells(0, -1, "x");
    EXPECT_EQ(g.Cells(5, 0), "");
    EXPECT_EQ(g.Cells(-1, 0), "");
    // An outside row still reads as a list as wide as the grid, here two empty texts.
    EXPECT_EQ(g.Rows(7).size(), 2);
}

TEST(GridData, FixedCountsAreInsideTheNumberingAndFollowTheCounts)
{
    GridData g(5, 5);
    g.SetFixedRows(1);
    g.SetFixedCols(2);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.FixedCols(), 2);
    g.SetCells(0, 0, "N.");
    EXPECT_EQ(g.Cells(0, 0), "N.");
    // At least one scrolling row and column always remains.
    g.SetColCount(2);
    // Two fixed columns in a grid cut to two columns drop to one, keeping one scrolling column.
    EXPECT_EQ(g.FixedCols(), 1);
    g.SetFixedRows(9);
    // Nine fixed rows asked of five become four for the same reason.
    EXPECT_EQ(g.FixedRows(), 4);
}

TEST(GridData, RowAndColumnEditsMoveContents)
{
    GridData g = Numbered(3, 5);
    // Two empty rows go in at 1 and 2, so the old row 1 moves to 3.
    g.InsertRows(1, 2);
    EXPECT_EQ(g.RowCount(), 7);
    EXPECT_EQ(g.Cells(0, 1), "");
    EXPECT_EQ(g.Cells(0, 3), "0:1");
    g.DeleteRows(1, 2);
    EXPECT_EQ(g.Rows(1), QStringList({"0:1", "1:1", "2:1"}));

    // Row 0 is taken out and put at index 3, and rows 1..3 move up one, giving 0:1, 0:2, 0:3, 0:0,
    // 0:4 in column 0.
    g.MoveRow(0, 3);
    EXPECT_EQ(g.Cols(0), QStringList({"0:1", "0:2", "0:3", "0:0", "0:4"}));
    g.MoveRow(3, 0);
    EXPECT_EQ(g.Cols(0), QStringList({"0:0", "0:1", "0:2", "0:3", "0:4"}));

    g.MoveColumn(2, 0);
    EXPECT_EQ(g.Rows(0), QStringList({"2:0", "0:0", "1:0"}));
    // Row 0 now reads 2:0, 0:0, 1:0, so swapping it with row 4 brings "2:4" to cell (0, 0).
    g.SwapRows(0, 4);
    EXPECT_EQ(g.Cells(0, 0), "2:4");
    EXPECT_EQ(g.Cells(0, 4), "2:0");

    // Row 4 holds the old row 0 after the swap; an empty column goes in at 1.
    g.InsertColumns(1, 1);
    EXPECT_EQ(g.Rows(4), QStringList({"2:0", "", "0:0", "1:0"}));
    g.DeleteColumns(0, 2);
    EXPECT_EQ(g.Rows(4), QStringList({"0:0", "1:0"}));
}

TEST(GridData, SortEqualsStableBubbleSortOnTies)
{
    // The keys run only from 0 to 19 over 399 rows, so ties abound; column 1 keeps each row's
    // first index, so any reordering of ties shows.
    std::mt19937 rng(7);
    GridData g(2, 400);
    for (int r = 0; r < g.RowCount(); ++r) {
        g.SetCells(0, r, QString::number(int(rng() % 20)));
        g.SetCells(1, r, QString::number(r));
    }
    std::vector<QStringList> bubble;
    for (int r = 1; r < g.RowCount(); ++r)
        bubble.push_back(g.Rows(r));
    auto less = [](const QStringList& a, const QStringList& b) { return a[0].toInt() < b[0].toInt(); };
    for (size_t i = 0; i < bubble.size(); ++i)
        for (size_t j = 0; j + 1 < bubble.size() - i; ++j)
            if (less(bubble[j + 1], bubble[j]))
                std::swap(bubble[j], bubble[j + 1]);

    const QStringList title = g.Rows(0);
    // The last row is given inclusive, here 399, and row 0 stays out of the sort as a title.
    g.SortRows(1, g.RowCount() - 1, less);
    EXPECT_EQ(g.Rows(0), title);
    for (int r = 1; r < g.RowCount(); ++r)
        ASSERT_EQ(g.Rows(r), bubble[size_t(r - 1)]) << "row " << r;
}

TEST(GridData, SortSurvivesAComparisonThatIsNoOrder)
{
    GridData g = Numbered(1, 300);
    std::mt19937 rng(3);
    // A comparator that answers at random may give any order; only a permutation of the rows is
    // expected.
    g.SortRows(0, 299, [&rng](const QStringList&, const QStringList&) { return rng() % 2 == 0; });
    QStringList all = g.Cols(0);
    all.sort();
    QStringList expected = Numbered(1, 300).Cols(0);
    expected.sort();
    EXPECT_EQ(all, expected); // a permutation: nothing lost or duplicated
}

TEST(GridData, ListenersHearChangesAndOneBulkNoticePerUpdate)
{
    GridData g(3, 3);
    CountingListener l;
    g.AddListener(&l);
    g.SetCells(0, 0, "a");
    g.SetCells(0, 0, "a"); // same text: no notice
    g.SetRowCount(5);
    g.SetColCount(2);
    g.MoveColumn(0, 1);
    EXPECT_EQ(l.cells, 2);
    EXPECT_EQ(l.rowsIn, 1);
    EXPECT_EQ(l.colsOut, 1);
    EXPECT_EQ(l.moved, 1);

    CountingListener bulk;
    g.AddListener(&bulk);
    // The second listener joins here, so its counts hold only the update: a hundred writes and a
    // row-count change make one bulk notice and nothing else.
    g.BeginUpdate();
    for (int i = 0; i < 100; ++i)
        g.SetCells(1, 1, QString::number(i));
    g.SetRowCount(50);
    g.EndUpdate();
    EXPECT_EQ(bulk.bulk, 1);
    EXPECT_EQ(bulk.cells, 0);
    EXPECT_EQ(bulk.rowsIn, 0);
    g.RemoveListener(&l);
    g.RemoveListener(&bulk);
}

// Cells changed during an update are told as one rectangle around them (a view told of each of
// thousands of cells would spend its time there), clipped to what is left of the grid; an update
// that changed nothing tells nothing.
TEST(GridData, CellChangesOfAnUpdateAreToldAsTheirRectangle)
{
    // Keeps each rectangle told instead of counting it.
    struct RectListener : CountingListener
    {
        std::vector<std::array<int, 4>> rects;
        void GridCellsChanged(int c0, int r0, int c1, int r1) override { rects.push_back({c0, r0, c1, r1}); }
    };
    GridData g(6, 10);
    RectListener l;
    g.AddListener(&l);
    g.BeginUpdate();
    g.SetCells(3, 2, "a");
    // Updates nest: only the outermost EndUpdate tells anything.
    g.BeginUpdate();
    g.SetCells(1, 5, "b");
    // Writes columns 0 and 1 of row 4.
    g.SetRows(4, {"x", "y"});
    g.EndUpdate();
    EXPECT_TRUE(l.rects.empty()); // the outer update still runs
    // Cell (3, 2) already holds "a", so this write changes nothing and adds nothing to the
    // rectangle.
    g.SetCells(3, 2, "a");
    g.EndUpdate();
    using Rect = std::array<int, 4>;
    // The cells changed were (3, 2), (1, 5), (0, 4) and (1, 4): columns 0..3 and rows 2..5 give
    // one rectangle {0, 2, 3, 5}, in the order c0, r0, c1, r1.
    EXPECT_EQ(l.rects, std::vector<Rect>({{0, 2, 3, 5}}));
    EXPECT_EQ(l.bulk, 0);

    l.rects.clear();
    g.BeginUpdate();
    g.SetCells(2, 2, "a");
    g.SetCells(5, 9, "z");
    g.SetColCount(4); // counts changed: one bulk notice instead
    g.EndUpdate();
    EXPECT_TRUE(l.rects.empty());
    EXPECT_EQ(l.bulk, 1);

    g.BeginUpdate();
    // Cell (2, 2) already holds "a", so this update changed nothing and sends no notice.
    g.SetCells(2, 2, "a");
    g.EndUpdate();
    g.SetCells(1, 1, "c"); // outside an update: at once
    EXPECT_EQ(l.rects, std::vector<Rect>({{1, 1, 1, 1}}));
    EXPECT_EQ(l.bulk, 1);
    g.RemoveListener(&l);
}

TEST(GridData, CopyTakesCellsButNoListener)
{
    GridData g = Numbered(2, 2);
    CountingListener l;
    g.AddListener(&l);
    // The copy gets the cells and figures but not the listener, and it changes apart from the
    // original.
    GridData copy(g);
    copy.SetCells(0, 0, "changed");
    EXPECT_EQ(l.cells, 0);
    EXPECT_EQ(g.Cells(0, 0), "0:0");
    g.RemoveListener(&l);
}

TEST(GridData, PlusRuleCopiesTheCellAbove)
{
    struct Case
    {
        QString cell;
        int row;
        QString expected;
        bool applied;
    };
    // Only a cell holding exactly "+" below another row takes the rule; a space, a second sign or
    // row 0 leave the text and return false.
    const Case cases[] = {
        {"+", 2, "above", true},
        {"+ ", 2, "+ ", false},
        {"++", 2, "++", false},
        {"+", 0, "+", false}, // no row above the first
    };
    for (const Case& c : cases) {
        GridData g(1, 3);
        g.SetCells(0, 1, "above");
        g.SetCells(0, c.row, c.cell);
        EXPECT_EQ(ApplyPlusRule(g, 0, c.row), c.applied) << c.cell.toStdString();
        EXPECT_EQ(g.Cells(0, c.row), c.expected);
    }
    GridData titled(1, 2);
    titled.SetCells(0, 0, "Title");
    titled.SetCells(0, 1, "+");
    // With the fourth argument 2, row 1 does not take the rule, so the title in row 0 is not
    // copied; without it, it is.
    EXPECT_FALSE(ApplyPlusRule(titled, 0, 1, 2)); // callers may keep the title row out
    EXPECT_TRUE(ApplyPlusRule(titled, 0, 1));
    EXPECT_EQ(titled.Cells(0, 1), "Title");
}

// The figure a cell was shown for: whose cell has one after each change, by the text it holds.
std::vector<double> Figures(const GridData& g, int col)
{
    std::vector<double> figures;
    for (int r = 0; r < g.RowCount(); ++r) {
        // -1 marks a cell with no figure, since CellFigure answers only through its bool.
        double x = -1;
        figures.push_back(g.CellFigure(col, r, x) ? x : -1);
    }
    return figures;
}

// A figure travels with its cell wherever rows and columns go, and stands only while the cell
// holds the text it was shown as: typing keeps it (and gives it back should the typing end on that
// text), the program writing another text or a whole row drops it.
TEST(GridData, AFigureFollowsItsCellUntilTheProgramWritesAnotherText)
{
    // Column 1 of each row r holds the text "r,0" shown as the figure r + 0.25, e.g. row 2 holds
    // "2,0" shown as 2.25.
    const auto shown = [] {
        GridData g(3, 4);
        for (int r = 0; r < 4; ++r)
            g.SetCellFigure(1, r, QStringLiteral("%1,0").arg(r), r + 0.25);
        return g;
    };
    const struct
    {
        const char* change;
        std::function<void(GridData&)> apply;
        std::vector<double> figures; // of column 1, or -1
        // The column to read after the change: 1 unless the change moved the figures' column, as
        // when a column goes in before it.
        int col = 1;
    } cases[] = {
        {"nothing", [](GridData&) {}, {0.25, 1.25, 2.25, 3.25}},
        {"rows sorted",
         [](GridData& g) { g.SortRows(0, 3, [](auto& a, auto& b) { return a[1] > b[1]; }); },
         {3.25, 2.25, 1.25, 0.25}},
        {"row moved", [](GridData& g) { g.MoveRow(0, 2); }, {1.25, 2.25, 0.25, 3.25}},
        {"rows swapped", [](GridData& g) { g.SwapRows(1, 3); }, {0.25, 3.25, 2.25, 1.25}},
        {"row inserted", [](GridData& g) { g.InsertRows(1, 1); }, {0.25, -1, 1.25, 2.25, 3.25}},
        {"row deleted", [](GridData& g) { g.DeleteRows(0, 1); }, {1.25, 2.25, 3.25}},
        {"column inserted before", [](GridData& g) { g.InsertColumns(0, 1); }, {0.25, 1.25, 2.25, 3.25}, 2},
        {"column moved", [](GridData& g) { g.MoveColumn(1, 0); }, {0.25, 1.25, 2.25, 3.25}, 0},
        {"column deleted", [](GridData& g) { g.DeleteColumns(1, 1); }, {-1, -1, -1, -1}},
        {"grid copied", [](GridData& g) { g = GridData(g); }, {0.25, 1.25, 2.25, 3.25}},
        {"row copied", [](GridData& g) { g.CopyRow(0, 2); }, {0.25, 1.25, 0.25, 3.25}},
        {"the same text written", [](GridData& g) { g.SetCells(1, 1, "1,0"); }, {0.25, 1.25, 2.25, 3.25}},
        {"another text written and the shown one again",
         [](GridData& g) {
             // A program write of another text drops the figure, and writing the shown text again
             // does not bring it back.
             g.SetCells(1, 1, "9");
             g.SetCells(1, 1, "1,0");
         },
         {0.25, -1, 2.25, 3.25}},
        {"typed over and back",
         [](GridData& g) {
             // Typing keeps the figure while the cell holds another text, so typing the shown text
             // back restores it.
             g.TypeCells(1, 1, "9");
             g.TypeCells(1, 1, "1,0");
         },
         {0.25, 1.25, 2.25, 3.25}},
        {"typed over", [](GridData& g) { g.TypeCells(1, 1, "1,00"); }, {0.25, -1, 2.25, 3.25}},
        {"a row written whole with its own texts",
         [](GridData& g) { g.SetRows(2, g.Rows(2)); },
         {0.25, 1.25, -1, 3.25}},
        {"cells cleared", [](GridData& g) { g.ClearRange(0, 0, 2, 1); }, {-1, -1, 2.25, 3.25}},
        {"a column written", [](GridData& g) { g.SetCols(1, g.Cols(1)); }, {-1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Each case starts from a fresh grid, so no change leaks into the next case.
        GridData g = shown();
        c.apply(g);
        EXPECT_EQ(Figures(g, c.col), c.figures);
    }

    // "+" takes the figure of the cell above with its text.
    GridData g = shown();
    g.TypeCells(1, 2, "+");
    // Row 2 takes row 1's text "1,0" and with it the figure 1.25.
    EXPECT_TRUE(ApplyPlusRule(g, 1, 2));
    EXPECT_EQ(Figures(g, 1), (std::vector<double>{0.25, 1.25, 1.25, 3.25}));
}

} // namespace
