/*
 * Moves a rebar book between its linked list of lines and a text grid whose row 0 holds column
 * titles and whose rows from 1 hold one line each. FillRebarGrid writes the lines plus spare
 * numbered rows, ComputeRebarRow derives a row's product and weights from its figures, and
 * TakeRebarGrid rebuilds the list from the grid and names the columns that failed to parse. For
 * the summary, each row's diameter and product are read into RebarRowBars; SumRebarRows adds them
 * into the book's diameter table, and ShowRebarSummary writes that into a four-row grid.
 */
#include "documents/rebarbookgrid.h"

#include "core/globalhelpers.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "platform/griddata.h"

#include <algorithm>
#include <cmath>

namespace {

// Each column has a short and a long caption; RebarColumnTitle lets CaptionForWidth choose between
// them by the width it passes.
struct ColumnTitle
{
    const char* shortTitle;
    const char* longTitle;
};

// Indexed by grid column, so the entries must stay in the order of the Rebar*Col constants naming
// those columns.
const ColumnTitle Titles[RebarGridColumns] = {
    {"N.", "N."},
    {"Struttura e posizione ferri", "Struttura e posizione ferri"},
    {"d", "diametro"},
    {"P.Simili", "Pezzi Simili"},
    {"Lunghezza", "Lunghezza"},
    {"N.Ferri Ug.", "N.Ferri Uguali"},
    {"Fig", "Figura"},
    {"Prodotto", "Prodotto"},
    {"Peso Unit.", "Peso Unitario"},
    {"Peso Tot.", "Peso Totale"},
};

// Captions for column 0 of the summary grid, in the order ShowRebarSummary fills rows 0 to 3.
const char* const SummaryTitles[4] = {"Diametro", "Peso spec.", "Lunghezza", "Peso totale"};

// Formats a grid cell; the summary grid calls FormatNumber with false instead.
QString Number(FormatCode code, double x)
{
    return FormatNumber(code, true, x);
}

// Parses with code 0 and rounds to the nearest integer, so "12.6" gives 13; failed carries what
// ParseReal reports.
int WholeNumber(const QString& text, bool& failed)
{
    return int(std::lround(ParseReal(text, 0, failed)));
}

} // namespace

// An out-of-range column gives an empty title.
QString RebarColumnTitle(int col, bool wide)
{
    if (col < 0 || col >= RebarGridColumns)
        return QString();
    return CaptionForWidth(QString::fromUtf8(Titles[col].shortTitle), QString::fromUtf8(Titles[col].longTitle),
                           wide ? RebarWideGridWidth : 0);
}

void SetRebarGridTitles(GridData& grid, bool wide)
{
    for (int col = 0; col < RebarGridColumns; ++col)
        grid.SetCells(col, 0, RebarColumnTitle(col, wide));
}

// Only text, diameter and product decide: a row holding just a length, with no product computed
// yet, counts as blank.
bool IsBlankRebarRow(const GridData& grid, int row)
{
    return IsBlank(grid.Cells(RebarTextCol, row)) && IsBlank(grid.Cells(RebarDiameterCol, row)) &&
           IsBlank(grid.Cells(RebarProductCol, row));
}

// Scans upward from the last row; 0, the title row, means every row is blank.
int LastNonBlankRebarRow(const GridData& grid)
{
    for (int row = grid.RowCount() - 1; row >= 1; --row)
        if (!IsBlankRebarRow(grid, row))
            return row;
    return 0;
}

// Columns of the row whose text does not parse by its code; diameter and figure use code 0, as
// whole numbers.
std::vector<int> WrongRebarFigures(const RebarBookDocument& book, const GridData& grid, int row)
{
    std::vector<int> wrong;
    const std::pair<int, FormatCode> figures[] = {{RebarDiameterCol, 0},
                                                  {RebarSimilarCol, book.NumberCode},
                                                  {RebarLengthCol, book.LengthCode},
                                                  {RebarEqualCol, book.NumberCode},
                                                  {RebarFigureCol, 0}};
    for (const auto& [col, code] : figures) {
        bool failed = false;
        ParseReal(grid.Cells(col, row), code, failed);
        if (failed)
            wrong.push_back(col);
    }
    return wrong;
}

// Multiplies the nonzero factors among similar pieces, length and equal bars, each rounded as
// shown; with none nonzero the derived cells are cleared. Returns false when any read figure, the
// diameter included, failed to parse.
bool ComputeRebarRow(const RebarBookDocument& book, GridData& grid, int row, bool reformat)
{
    bool failed = false;
    // A formula's value is rounded by its code as a plain number is, so the row multiplies what
    // it shows.
    const auto factor = [&](int col, int code) {
        return RoundByFormatCode(code, ParseReal(grid.Cells(col, row), code, failed));
    };
    const double similar = factor(RebarSimilarCol, book.NumberCode);
    const double length = factor(RebarLengthCol, book.LengthCode);
    const double equal = factor(RebarEqualCol, book.NumberCode);
    // Zero factors are skipped, not multiplied: similar 2, length 3.5, equal 0 give a product of
    // 7.
    double product = 1;
    bool any = false;
    for (const double factor : {similar, length, equal}) {
        if (IsNonZero(factor)) {
            product *= factor;
            any = true;
        }
    }
    if (any) {
        // The product is rounded by the length code before the weights use it, so the total weight
        // matches the product shown.
        product = RoundByFormatCode(book.LengthCode, product);
        const double weight = RebarUnitWeight(book, WholeNumber(grid.Cells(RebarDiameterCol, row), failed));
        grid.SetCells(RebarProductCol, row, Number(book.LengthCode, product));
        grid.SetCells(RebarTotalWeightCol, row, Number(book.WeightCode, product * weight));
        // The unit weight is the length alone times the weight per metre of the diameter, without
        // the piece counts.
        grid.SetCells(RebarUnitWeightCol, row, Number(book.WeightCode, length * weight));
    } else {
        for (int col : {RebarProductCol, RebarUnitWeightCol, RebarTotalWeightCol})
            grid.SetCells(col, row, QString());
    }
    if (reformat) {
        grid.SetCells(RebarSimilarCol, row, Number(book.NumberCode, similar));
        grid.SetCells(RebarLengthCol, row, Number(book.LengthCode, length));
        grid.SetCells(RebarEqualCol, row, Number(book.NumberCode, equal));
    }
    return !failed;
}

// failed is only passed on to the parsers, so one flag can gather the failures of many rows.
RebarRowBars ReadRebarRowBars(const RebarBookDocument& book, const GridData& grid, int row, bool& failed)
{
    RebarRowBars bars;
    bars.Diameter = WholeNumber(grid.Cells(RebarDiameterCol, row), failed);
    bars.Product = ParseReal(grid.Cells(RebarProductCol, row), book.LengthCode, failed);
    return bars;
}

// Resets the book's lengths and adds each row's product under its diameter, skipping rows in
// blankRows; then each table entry with a nonzero length and a diameter of at least 1 becomes a
// column.
TRebarSummary SumRebarRows(RebarBookDocument& book, const std::vector<RebarRowBars>& rows, int lastRow,
                           const std::vector<int>& blankRows)
{
    TRebarSummary summary;
    ClearRebarLengths(book);
    // Clamped to the rows read: with 10 entries, a lastRow of 20 sums rows 1 to 9.
    lastRow = std::min(lastRow, int(rows.size()) - 1);
    for (int row = 1; row <= lastRow; ++row) {
        if (std::find(blankRows.begin(), blankRows.end(), row) != blankRows.end())
            continue;
        const RebarRowBars& bars = rows[std::size_t(row)];
        AddRebarLength(book, bars.Diameter, bars.Product);
    }
    // The diameter table is read from index 1 to RebarDiameterRows.
    for (int i = 1; i <= RebarDiameterRows; ++i) {
        const TRebarDiameterRow& entry = book.DiameterTable[i];
        if (!IsNonZero(entry.Length) || entry.Diameter < 1)
            continue;
        TRebarSummaryColumn column;
        column.Diameter = entry.Diameter;
        column.UnitWeight = entry.Weight;
        column.Length = entry.Length;
        // Each column's weight is rounded on its own, and the total weight is the sum of these
        // rounded weights.
        column.Weight = RoundByFormatCode(book.WeightCode, entry.Length * entry.Weight);
        summary.TotalLength += column.Length;
        summary.TotalWeight += column.Weight;
        summary.Columns.push_back(column);
    }
    return summary;
}

// Summary column i goes to grid column i + 1; grid columns past the summary are cleared, so no
// diameter from an earlier, longer summary is left shown.
void ShowRebarSummary(const RebarBookDocument& book, const TRebarSummary& summary, GridData& summaryGrid)
{
    for (int row = 0; row < 4 && row < summaryGrid.RowCount(); ++row)
        summaryGrid.SetCells(0, row, QString::fromUtf8(SummaryTitles[row]));
    for (int col = 1; col < summaryGrid.ColCount(); ++col) {
        const std::size_t i = std::size_t(col - 1);
        if (i >= summary.Columns.size()) {
            for (int row = 0; row < 4; ++row)
                summaryGrid.SetCells(col, row, QString());
            continue;
        }
        const TRebarSummaryColumn& column = summary.Columns[i];
        summaryGrid.SetCells(col, 0, QString::number(column.Diameter));
        summaryGrid.SetCells(col, 1, FormatNumber(book.WeightCode, false, column.UnitWeight));
        summaryGrid.SetCells(col, 2, FormatNumber(book.LengthCode, false, column.Length));
        summaryGrid.SetCells(col, 3, FormatNumber(book.WeightCode, false, column.Weight));
    }
}

// Sizes the grid to the lines, the spare rows, the title row and extraRows (negative counts as 0):
// 5 lines and 2 extra give 8 + RebarSpareRows rows.
void FillRebarGrid(GridData& grid, const RebarBookDocument& book, int extraRows, bool wide)
{
    const RebarLineList& lines = book.Lines;
    const int count = CountRebarLines(lines.Tail);
    grid.SetColCount(RebarGridColumns);
    grid.SetRowCount(count + RebarSpareRows + 1 + std::max(0, extraRows));
    SetRebarGridTitles(grid, wide);
    int row = 1;
    for (const RLfer* line = lines.Head; line; line = line->Psucc, ++row) {
        grid.ClearRow(row);
        // Lines show their own NumProg; the spare rows below are numbered by their row index.
        grid.SetCells(RebarNumberCol, row, QString::number(line->NumProg));
        grid.SetCells(RebarTextCol, row, line->Struttura6);
        grid.SetCells(RebarDiameterCol, row, FormatIntegerBlankIfZero(line->Diametro));
        grid.SetCells(RebarSimilarCol, row, Number(book.NumberCode, line->Psimili));
        grid.SetCells(RebarLengthCol, row, Number(book.LengthCode, line->Lungh));
        grid.SetCells(RebarEqualCol, row, Number(book.NumberCode, line->Puguali));
        grid.SetCells(RebarFigureCol, row, FormatIntegerBlankIfZero(line->Figura));
        // No reformat, since the figures were just written in their formatted form.
        ComputeRebarRow(book, grid, row, false);
    }
    for (; row < grid.RowCount(); ++row) {
        grid.ClearRow(row);
        grid.SetCells(RebarNumberCol, row, QString::number(row));
    }
}

// Replaces the book's lines with the grid's rows up to the last non-blank one. Without allRows,
// blank rows and rows in blankRows are left out; with it, every row gives a line, though listed
// rows add an unfilled one. currentLine ends on currentRow's line, or null when that row gave
// none. Returns the titles of the failed columns, each after '/'.
QString TakeRebarGrid(const GridData& grid, bool allRows, RebarBookDocument& book, int currentRow, RLfer** currentLine,
                      bool wide, const std::vector<int>& blankRows)
{
    RebarLineList& lines = book.Lines;
    FreeRebarLines(lines);
    if (currentLine)
        *currentLine = nullptr;
    // One flag per column, gathered over all rows, so each failed column is named once.
    std::array<bool, RebarGridColumns> failed{};
    const int last = LastNonBlankRebarRow(grid);
    for (int row = 1; row <= last; ++row) {
        const bool listed = std::find(blankRows.begin(), blankRows.end(), row) != blankRows.end();
        if (!allRows && (listed || IsBlankRebarRow(grid, row)))
            continue;
        RLfer* line = AppendRebarLine(lines);
        if (row == currentRow && currentLine)
            *currentLine = line;
        if (listed)
            continue;
        line->Struttura6 = grid.Cells(RebarTextCol, row);
        line->Diametro = WholeNumber(grid.Cells(RebarDiameterCol, row), failed[RebarDiameterCol]);
        line->Figura = WholeNumber(grid.Cells(RebarFigureCol, row), failed[RebarFigureCol]);
        line->Psimili = ParseReal(grid.Cells(RebarSimilarCol, row), book.NumberCode, failed[RebarSimilarCol]);
        line->Puguali = ParseReal(grid.Cells(RebarEqualCol, row), book.NumberCode, failed[RebarEqualCol]);
        line->Lungh = ParseReal(grid.Cells(RebarLengthCol, row), book.LengthCode, failed[RebarLengthCol]);
        // The product of what the row holds, as the book is read back, whatever its product cell
        // was left showing (a length typed and left without Enter): the save keeps or drops the line
        // by it.
        ComputeRebarProduct(book, *line);
    }
    QString errors;
    for (int col = 0; col < RebarGridColumns; ++col)
        if (failed[col])
            errors += QLatin1Char('/') + RebarColumnTitle(col, wide);
    return errors;
}

// Maps a key index to a grid column; the figure column has no key, and any other key gives -1,
// which SortRebarGridRows treats as no sort.
int RebarSortColumn(int key)
{
    static constexpr int Columns[] = {RebarNumberCol,  RebarTextCol,       RebarDiameterCol,
                                      RebarSimilarCol, RebarLengthCol,     RebarEqualCol,
                                      RebarProductCol, RebarUnitWeightCol, RebarTotalWeightCol};
    return key >= 0 && key < int(std::size(Columns)) ? Columns[key] : -1;
}

// Reorders rows 1 to lastRow by one column and returns, for each position, the row it came from:
// values 5, 2, 9 sorted ascending give {2, 1, 3}. Fewer than two rows or column -1 give an empty
// result and leave the grid as it was.
std::vector<int> SortRebarGridRows(GridData& grid, int column, bool ascending, int lastRow)
{
    lastRow = std::min(lastRow, grid.RowCount() - 1);
    if (lastRow < 2 || column < 0)
        return {};
    // The rows are copied first, since SetRows below overwrites the rows they are read from.
    std::vector<QStringList> rows;
    std::vector<int> from;
    for (int row = 1; row <= lastRow; ++row) {
        rows.push_back(grid.Rows(row));
        from.push_back(row);
    }
    // Every column but the text compares as a number.
    const bool numeric = column != RebarTextCol;
    // Equal rows keep their order, as the bubble sort of adjacent swaps leaves them.
    std::stable_sort(from.begin(), from.end(), [&](int a, int b) {
        return SortsBefore(numeric, ascending, rows[std::size_t(a - 1)].value(column),
                           rows[std::size_t(b - 1)].value(column));
    });
    for (int row = 1; row <= lastRow; ++row)
        grid.SetRows(row, rows[std::size_t(from[std::size_t(row - 1)] - 1)]);
    return from;
}

// Moves all of other's lines into lines before before, or after the tail when before is null; an
// empty other changes nothing.
void SpliceRebarLines(RebarLineList& lines, RebarLineList& other, RLfer* before)
{
    if (!other.Head)
        return;
    if (!before) {
        other.Head->Pprec = lines.Tail;
        if (lines.Tail)
            lines.Tail->Psucc = other.Head;
        else
            lines.Head = other.Head;
        lines.Tail = other.Tail;
    } else {
        RLfer* previous = before->Pprec;
        other.Head->Pprec = previous;
        other.Tail->Psucc = before;
        before->Pprec = other.Tail;
        if (previous)
            previous->Psucc = other.Head;
        else
            lines.Head = other.Head;
    }
    // Emptied so that only lines reaches the moved nodes from now on.
    other = RebarLineList();
}
