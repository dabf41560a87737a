// A grid the size of a large bill (10,000 rows x 26 columns) must fill, scroll and sort in
// time that grows with n log n at most; the complexity fits below show it.
#include "platform/griddata.h"
#include "platform/stringgrid.h"

#include "benchmain.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCols = 26;

// Row 0 is kept as the header, so rows + 1 rows are set and data fill rows 1 to rows. The writes
// sit between BeginUpdate and EndUpdate, the batching that the cell-by-cell benchmark leaves out.
// For example, cell (2, 1) holds (7919 + 2·104729) % 100003 = 17371.
void Fill(GridData& data, int rows)
{
    data.BeginUpdate();
    data.SetColCount(kCols);
    data.SetRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r)
        for (int c = 0; c < kCols; ++c)
            data.SetCells(c, r, QString::number((r * 7919 + c * 104729) % 100003));
    data.EndUpdate();
}

void BM_FillShownGrid(benchmark::State& state)
{
    const int rows = int(state.range(0));
    // Each iteration builds and shows a new grid, so construction and the first show are timed
    // too. processEvents runs the pending events before the iteration ends.
    for (auto _ : state) {
        StringGrid grid;
        grid.resize(800, 600);
        grid.SetFixedRows(1);
        grid.show();
        Fill(grid.Data(), rows);
        QApplication::processEvents();
        // Reading the last row's cell through DoNotOptimize keeps that read from being dropped.
        benchmark::DoNotOptimize(grid.Cells(3, rows));
    }
    state.SetComplexityN(state.range(0));
}
// A multiplier of 4 from 625 to 10000 gives sizes 625, 2500 and 10000. Complexity() fits the times
// against the N given by SetComplexityN.
BENCHMARK(BM_FillShownGrid)->RangeMultiplier(4)->Range(625, 10000)->Unit(benchmark::kMillisecond)->Complexity();

// Cell by cell without batching, as an editor that writes one cell at a time would.
void BM_FillCellByCell(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        StringGrid grid;
        grid.resize(800, 600);
        // The counts are set on the grid itself, and every cell is written straight to it with no
        // update bracket.
        grid.SetColCount(kCols);
        grid.SetRowCount(rows + 1);
        grid.SetFixedRows(1);
        grid.show();
        for (int r = 1; r <= rows; ++r)
            for (int c = 0; c < kCols; ++c)
                grid.SetCells(c, r, QString::number(r + c));
        benchmark::DoNotOptimize(grid.Cells(3, rows));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FillCellByCell)->RangeMultiplier(4)->Range(625, 10000)->Unit(benchmark::kMillisecond)->Complexity();

// Page by page to the end, painting every page.
void BM_ScrollAndPaint(benchmark::State& state)
{
    const int rows = int(state.range(0));
    StringGrid grid;
    grid.resize(800, 600);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    Fill(grid.Data(), rows);
    grid.show();
    // The image matches the grid's size, so each render paints the whole widget.
    QImage image(grid.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        // Each step moves down 25 rows; 625 rows give 25 renders, with tops 1, 26, … 601.
        for (int top = 1; top < rows; top += 25) {
            grid.SetTopRow(top);
            grid.render(&image);
        }
        // Moving the current cell to the last row and back makes it cross the whole grid.
        grid.SetCurrentCell(1, rows);
        grid.SetCurrentCell(1, 1);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScrollAndPaint)->RangeMultiplier(4)->Range(625, 10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SortShownGrid(benchmark::State& state)
{
    const int rows = int(state.range(0));
    StringGrid grid;
    grid.resize(800, 600);
    grid.SetFixedRows(1);
    grid.show();
    for (auto _ : state) {
        // The refill is untimed, so every timed sort starts from the same unsorted order. Only
        // rows 1 to rows are sorted, by column 2 as integers, and the header stays in place.
        state.PauseTiming();
        Fill(grid.Data(), rows);
        state.ResumeTiming();
        grid.Data().SortRows(
            1, rows, [](const QStringList& a, const QStringList& b) { return a.at(2).toInt() < b.at(2).toInt(); });
        QApplication::processEvents();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SortShownGrid)->RangeMultiplier(4)->Range(625, 10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_GrowAndShrinkRows(benchmark::State& state)
{
    const int rows = int(state.range(0));
    GridData data;
    Fill(data, rows);
    for (auto _ : state) {
        // The row count grows 100 past the fill, drops to 10, then returns to rows + 1. No unit is
        // set, so the default unit is reported.
        data.SetRowCount(rows + 101);
        data.SetRowCount(10);
        data.SetRowCount(rows + 1);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GrowAndShrinkRows)->RangeMultiplier(4)->Range(625, 10000)->Complexity();

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInApplication(argc, argv);
}
