/*
 * Carries a line document's lines between its linked list, the editor grid and the row clipboard
 * file. FillLineGrid writes one line a row and computes each row through RowComputation.
 * RebuildLinesFromGrid frees the list and rebuilds it from the rows, returning where each row
 * lands and what blank rows lost; SaveLineGrid runs it and then writes the document. Clipboard
 * rows are 24 text lines each, in the order of the kind's ClipboardLines, whose markers may stand
 * for the two code columns. SortLineRows reorders rows by one key column, turning dates into
 * year-first text only while comparing.
 */
#include "documents/lineeditor.h"

#include "core/dates.h"
#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "documents/documentstate.h"
#include "documents/measurementlines.h"
#include "platform/cp1252.h"
#include "platform/griddata.h"
#include "platform/textfile.h"
#include "pricelist/articleindex.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// A negative column is one the kind lacks (book dates and numbers in a bill, for instance); the
// write is then skipped.
void SetCellIfKept(GridData& grid, int col, int row, const QString& text)
{
    if (col >= 0)
        grid.SetCells(col, row, text);
}

// The dates and the figure, book, page and register-row numbers of a measurement book's row.
void FillBookCells(GridData& grid, const LineColumns& c, const MeasurementLine& line, int r)
{
    // Each date is kept as three fields, day, month and year, passed to FormatDate in that order.
    SetCellIfKept(grid, c.MeasureDate, r, FormatDate(line.MeasureDate[0], line.MeasureDate[1], line.MeasureDate[2]));
    SetCellIfKept(grid, c.RegisterDate, r,
                  FormatDate(line.RegisterDate[0], line.RegisterDate[1], line.RegisterDate[2]));
    SetCellIfKept(grid, c.FigureNumber, r, FormatNumber(0, true, line.FigureNumber));
    SetCellIfKept(grid, c.BookNumber, r, FormatNumber(0, true, line.BookNumber));
    SetCellIfKept(grid, c.BookPage, r, FormatNumber(0, true, line.BookPage));
    SetCellIfKept(grid, c.RegisterRow, r, FormatNumber(0, true, line.RegisterRow));
}

// Any text reads as a date; one that is none, or an empty cell, is an unset date.
std::array<uint16_t, 3> ReadDateCell(const QString& text)
{
    int d = 0, m = 0, y = 0;
    // A failed parse, or one giving day or month 0, clears all three fields, year included, so a
    // half-read date is never stored.
    if (!ParseDate(text, d, m, y) || d == 0 || m == 0)
        d = m = y = 0;
    // Each field is clamped to the 16-bit range: a year read as 70000 is stored as 65535, a
    // negative one as 0.
    const auto field = [](int x) { return uint16_t(std::clamp(x, 0, 65535)); };
    return {field(d), field(m), field(y)};
}

} // namespace

// Row count example: 3 lines and extraRows 0 give 3 + 101 = 104 rows; row 0 holds titles, rows
// 1..3 the lines, and rows 4..103 are cleared.
bool FillLineGrid(GridData& grid, const LineDocumentKind& kind, CodeColumns codes, const LineRounding& rounding,
                  MeasurementLineList& lines, int extraRows, RowColumns* unreadable)
{
    const LineColumns& c = kind.Columns;
    const int priceCode = rounding.Price;
    grid.BeginUpdate();
    grid.SetColCount(c.Count);
    // A negative extraRows counts as 0.
    grid.SetRowCount(CountLines(lines.Tail) + SpareGridRows + std::max(0, extraRows));
    RowComputation rows(grid, kind, codes, rounding);
    // Lines of one article follow each other: their number, price, percentages and categories are
    // written once and the texts shared.
    NumberWriting priceText, labourText, safetyText, worksBodyText, categoryText, subCategoryText;
    int lastItemNumber = 0;
    // Starts from item number 0, so a first line numbered 0 reuses this text rather than forming
    // it again.
    QString itemNumberText = ArticleNumberText(lastItemNumber);
    bool failed = false;
    MeasurementLine* line = lines.Head;
    for (int r = 1; r < grid.RowCount(); ++r) {
        grid.SetCells(c.Number, r, FormatNumber(1, false, r));
        if (!line) {
            // Rows past the last line keep only their "N."; every cell from the first code column
            // (bill) or the description column (otherwise) to the last is cleared.
            grid.ClearRange(kind.IsBill ? c.FirstCode : c.Description, r, c.Count - 1, r);
            continue;
        }
        ComputeLineQuantity(*line, rounding, 0);
        // texts[0] is the comment and texts[1..4] the factors, in the order of c.Factors.
        const std::array<QString, 5> texts = GetLinePieces(*line);
        grid.SetCells(c.Comment, r, texts[0]);
        if (line->ItemNumber != lastItemNumber) {
            lastItemNumber = line->ItemNumber;
            itemNumberText = ArticleNumberText(lastItemNumber);
        }
        grid.SetCells(codes.Numeric, r, itemNumberText);
        for (size_t i = 0; i < c.Factors.size(); ++i)
            grid.SetCells(c.Factors[i], r, texts[i + 1]);
        // Rounded into the line, as the price the row shows.
        line->UnitPrice = RoundByFormatCode(priceCode, line->UnitPrice);
        grid.SetCells(c.Price, r, priceText.Write(priceCode, true, line->UnitPrice));
        grid.SetCells(c.LabourPercent, r, labourText.Write(PercentCode, true, line->LabourPercent));
        // The category code packs works body, category and sub-category; PackCategoryCode in
        // RebuildLinesFromGrid packs them back.
        const int category = int(line->CategoryCode);
        grid.SetCells(c.WorksBody, r, worksBodyText.Write(0, true, WorksBodyOf(category)));
        grid.SetCells(c.Category, r, categoryText.Write(0, true, CategoryOf(category)));
        grid.SetCells(c.SubCategory, r, subCategoryText.Write(0, true, SubCategoryOf(category)));
        grid.SetCells(c.LumpSum, r, BoolToSOrBlank(line->LumpSum != 0));
        grid.SetCells(c.SafetyPercent, r, safetyText.Write(PercentCode, true, line->SafetyPercent));
        grid.SetCells(codes.Alpha, r, line->ItemCode);
        FillBookCells(grid, c, *line, r);
        // The quantity comes from the factors alone: one left from the row that stood here before
        // would pass for a quantity typed into a line without factors and become its "Num.".
        grid.SetCells(c.Quantity, r, QString());
        // A row that fails does not stop the fill: every line is still written and computed, and
        // only the result and `unreadable` record it.
        if (rows.ComputeRow(r, false, 0)) {
            failed = true;
            if (unreadable) {
                // A factor is kept as its text: one that is no number nor formula is what fails.
                QStringList titles;
                // Each factor is evaluated again on its own to learn which columns failed; their
                // titles come from row 0.
                for (int col : c.Factors) {
                    bool bad = false, isFormula = false;
                    EvaluateFactorText(grid.Cells(col, r), rounding.Quantity, bad, isFormula);
                    if (bad)
                        titles << grid.Cells(col, 0);
                }
                unreadable->emplace_back(r, titles);
            }
        }
        line = line->Next;
    }
    grid.EndUpdate();
    return failed;
}

// Example: a grid of 50 rows asked to reach row 60 grows to 161 rows, and rows 50..160 get their
// "N."; asked for row 49 it is left as it is.
bool GrowLineGrid(GridData& grid, const LineDocumentKind& kind, int row)
{
    const int old = grid.RowCount();
    if (row < old)
        return false;
    grid.BeginUpdate();
    grid.SetRowCount(row + SpareGridRows);
    for (int r = old; r < grid.RowCount(); ++r)
        grid.SetCells(kind.Columns.Number, r, FormatNumber(1, false, r));
    grid.EndUpdate();
    return true;
}

// Twelve failing rows give the first ten named and then "altre 2 righe".
QString RowColumnsText(const RowColumns& rows)
{
    constexpr size_t MostRowsNamed = 10;
    QStringList named;
    for (size_t i = 0; i < rows.size() && i < MostRowsNamed; ++i) {
        const auto& [row, columns] = rows[i];
        QString text = QStringLiteral("riga %1").arg(row);
        if (!columns.isEmpty())
            text += QStringLiteral(" (%1)").arg(columns.join(QStringLiteral(", ")));
        named << text;
    }
    if (rows.size() > MostRowsNamed)
        named << QStringLiteral("altre %1 righe").arg(rows.size() - MostRowsNamed);
    return named.join(QStringLiteral("; "));
}

RebuildResult RebuildLinesFromGrid(GridData& grid, const LineDocumentKind& kind, CodeColumns codes,
                                   const LineRounding& rounding, MeasurementLineList& lines, bool includeBlankRows,
                                   int cursorRow, const std::vector<int>& leftOut)
{
    const LineColumns& c = kind.Columns;
    const int q = rounding.Quantity;
    const int priceCode = rounding.Price;
    RowComputation rows(grid, kind, codes, rounding);
    RebuildResult result;
    result.RowMap.assign(size_t(std::max(0, grid.RowCount())), 0);
    // The old lines are freed before any row is read: a line pointer taken before the call no
    // longer points into the list.
    FreeLineList(lines.Head, lines.Tail);

    std::vector<bool> dropped(size_t(std::max(0, grid.RowCount())), false);
    // Rows outside 1..RowCount-1 in leftOut are ignored.
    for (int r : leftOut)
        if (r >= 1 && r < grid.RowCount())
            dropped[size_t(r)] = true;
    const auto blank = [&](int r) { return dropped[size_t(r)] || rows.IsRowBlank(r); };
    int last = grid.RowCount() - 1;
    // Trailing rows that are blank or left out are cut even with includeBlankRows, which therefore
    // keeps blank rows only between lines.
    while (last >= 1 && blank(last))
        --last;
    std::vector<bool> failedColumns(size_t(c.Count), false);
    // A failed parse marks its column and the value ParseReal returned is used anyway; the rebuild
    // goes on.
    auto read = [&](int col, int row, int code) {
        bool failed = false;
        const double x = ParseReal(grid.Cells(col, row), code, failed);
        if (failed)
            failedColumns[size_t(col)] = true;
        return x;
    };
    using Setter = void (*)(MeasurementLine&, const QString&);
    const Setter setters[] = {SetLineNumberFormula, SetLineLengthFormula, SetLineWidthFormula, SetLineHeightFormula};
    int made = 0;
    for (int r = 1; r <= last; ++r) {
        if (dropped[size_t(r)] || (!includeBlankRows && rows.IsRowBlank(r))) {
            // Example: rows 1 and 3 kept, row 2 blank give RowMap 1→1, 2→2, 3→2: the skipped row
            // maps to where the next kept line lands.
            result.RowMap[size_t(r)] = made + 1; // where the next kept row lands
            continue;
        }
        MeasurementLine& line = *AppendLine(lines.Head, lines.Tail);
        result.RowMap[size_t(r)] = ++made;
        line.ItemNumber = int(std::lround(read(codes.Numeric, r, 0)));
        // The alphanumeric code is cut to its first 24 characters.
        line.ItemCode = grid.Cells(codes.Alpha, r).left(24);
        // What the totals counted is saved: a quantity typed into a row without factors is its
        // "Num.", and the quantity is the factors' product, as the file is read back.
        rows.ApplyQuantityTypedDirectly(r);
        double* factors[] = {&line.Parts, &line.Length, &line.Width, &line.HeightWeight};
        for (int i = 0; i < 4; ++i) {
            const QString text = grid.Cells(c.Factors[size_t(i)], r);
            bool failed = false;
            bool isFormula = false;
            *factors[i] = EvaluateFactorText(text, q, failed, isFormula);
            if (failed)
                failedColumns[size_t(c.Factors[size_t(i)])] = true;
            line.FormulaFlags[size_t(i)] = isFormula ? 1 : 0;
            // setters follow the order of factors: Parts, Length, Width, HeightWeight, each given
            // the cell's text alongside its value and formula flag.
            setters[i](line, text);
        }
        bool used = false;
        const double product = MultiplyFactors({line.Parts, line.Length, line.Width, line.HeightWeight}, q, used);
        // With no factor used the quantity is 0, not the product.
        line.Quantity = used ? RoundByFormatCode(q, product) : 0;
        line.UnitPrice = read(c.Price, r, priceCode);
        line.LabourPercent = float(read(c.LabourPercent, r, PercentCode));
        line.SafetyPercent = float(read(c.SafetyPercent, r, PercentCode));
        line.CategoryCode = uint32_t(PackCategoryCode(int(std::lround(read(c.WorksBody, r, 0))),
                                                      int(std::lround(read(c.Category, r, 0))),
                                                      int(std::lround(read(c.SubCategory, r, 0)))));
        line.LumpSum = IsYesText(grid.Cells(c.LumpSum, r)) ? 1 : 0;
        SetLineComment(line, grid.Cells(c.Comment, r));
        // The "N." column is read with format code 1, as FillLineGrid wrote it.
        line.OrderNumber = int(std::lround(read(c.Number, r, 1)));
        if (c.MeasureDate >= 0)
            line.MeasureDate = ReadDateCell(grid.Cells(c.MeasureDate, r));
        if (c.RegisterDate >= 0)
            line.RegisterDate = ReadDateCell(grid.Cells(c.RegisterDate, r));
        const auto readInteger = [&](int col) {
            // An absent column gives 0; the value is rounded and clamped to the 32-bit range, so
            // 3e10 becomes 2147483647.
            return col >= 0 ? int32_t(std::clamp(std::round(read(col, r, 0)), -2147483648.0, 2147483647.0)) : 0;
        };
        line.FigureNumber = readInteger(c.FigureNumber);
        line.BookNumber = readInteger(c.BookNumber);
        line.BookPage = readInteger(c.BookPage);
        line.RegisterRow = readInteger(c.RegisterRow);
        // A cursor past every kept row leaves InsertionLine null.
        if (!result.InsertionLine && r >= cursorRow)
            result.InsertionLine = &line;
    }
    for (int r = last + 1; r < grid.RowCount(); ++r)
        result.RowMap[size_t(r)] = made + (r - last);
    // Lost cells are reported only when blank rows are dropped; with includeBlankRows they become
    // lines.
    if (!includeBlankRows) {
        std::vector<int> typed(c.Factors.begin(), c.Factors.end());
        for (int col :
             {c.Quantity, c.Price, c.LabourPercent, c.WorksBody, c.Category, c.SubCategory, c.LumpSum, c.SafetyPercent,
              c.MeasureDate, c.RegisterDate, c.FigureNumber, c.BookNumber, c.BookPage, c.RegisterRow})
            if (col >= 0)
                typed.push_back(col);
        for (int r = 1; r < grid.RowCount(); ++r) {
            if (dropped[size_t(r)] || !rows.IsRowBlank(r))
                continue;
            const bool factors =
                std::any_of(c.Factors.begin(), c.Factors.end(), [&](int col) { return !IsBlank(grid.Cells(col, r)); });
            QStringList titles;
            for (int col : typed)
                // A quantity beside factors is their product, not a figure of its own.
                if (!IsBlank(grid.Cells(col, r)) && !(col == c.Quantity && factors))
                    titles << grid.Cells(col, 0);
            if (!titles.isEmpty())
                result.Discarded.emplace_back(r, titles);
        }
    }
    for (int col = 0; col < c.Count; ++col)
        if (failedColumns[size_t(col)])
            result.Errors += QStringLiteral("/") + grid.Cells(col, 0);
    return result;
}

bool SaveLineGrid(GridData& grid, const LineDocumentKind& kind, CodeColumns codes, LineDocument& doc, int cursorRow,
                  RebuildResult* rebuilt)
{
    RebuildResult result = RebuildLinesFromGrid(grid, kind, codes, RoundingOf(doc), doc.lines, false, cursorRow);
    // Parse errors are reported and the save still goes ahead; for a book the text ends with one
    // more "/".
    if (!result.Errors.isEmpty())
        ReportError(kind.IsBill ? result.Errors : result.Errors + QStringLiteral("/"));
    const bool saved = SaveDocumentLines(doc);
    if (rebuilt)
        *rebuilt = std::move(result);
    return saved;
}

namespace {

static_assert(std::tuple_size_v<decltype(LineColumns::ClipboardLines)> == ClipboardRows::LinesPerRow);

// The two special markers stand for the numeric and alphanumeric code columns; any other marker is
// a column index, and a negative one leaves its line empty.
int ClipboardColumn(int marker, CodeColumns codes)
{
    if (marker == ClipboardNumericCode)
        return codes.Numeric;
    if (marker == ClipboardAlphaCode)
        return codes.Alpha;
    return marker;
}

// A cell as the file holds it, TrimPrintable in the code page, written where `out` points; the end.
char* PutClipboardText(char* out, const QString& text)
{
    const QChar* begin = text.constData();
    const QChar* end = begin + text.size();
    // Characters below 33 (space and controls) are trimmed at both ends; inside, controls below 32
    // are dropped and spaces kept.
    while (begin < end && begin->unicode() < 33)
        ++begin;
    while (end > begin && (end - 1)->unicode() < 33)
        --end;
    for (; begin < end; ++begin)
        if (begin->unicode() >= 32)
            *out++ = CharToCp1252(*begin);
    return out;
}

} // namespace

bool WriteClipboardRows(const GridData& grid, const LineDocumentKind& kind, CodeColumns codes, int fromRow, int toRow,
                        const QString& path, const std::vector<int>& blankRows)
{
    // Only toRow is clamped to the grid; fromRow is used as given.
    toRow = std::min(toRow, grid.RowCount() - 1);
    const auto isBlank = [&](int r) { return std::find(blankRows.begin(), blankRows.end(), r) != blankRows.end(); };
    // The bytes are written in place into a buffer measured first: appended text by text, the
    // buffer's growth cost more than the rest of the copy.
    std::array<int, ClipboardRows::LinesPerRow> columns{};
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i] = ClipboardColumn(kind.Columns.ClipboardLines[i], codes);
    qsizetype size = 0;
    for (int r = fromRow; r <= toRow; ++r)
        for (int col : columns)
            size += (col >= 0 && !isBlank(r) ? grid.Cells(col, r).size() : 0) + 2;
    QByteArray bytes(size, Qt::Uninitialized);
    char* out = bytes.data();
    for (int r = fromRow; r <= toRow; ++r)
        for (int col : columns) {
            if (col >= 0 && !isBlank(r))
                out = PutClipboardText(out, grid.Cells(col, r));
            *out++ = '\r';
            *out++ = '\n';
        }
    // Trimming and dropped controls can leave fewer bytes than measured; the unused tail is cut.
    bytes.truncate(out - bytes.constData());
    QFile file(path);
    // Rows are appended after whatever the file already holds; a short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size()) {
        ReportError(QStringLiteral("Scrittura su appunti"));
        return false;
    }
    return true;
}

bool ReadClipboardFile(const QString& path, ClipboardRows& rows)
{
    bool opened = false;
    // A missing file fails every attempt at once; there is no pause between attempts.
    for (int attempt = 0; attempt < 4 && !opened; ++attempt)
        opened = QFile::exists(path) && ReadTextFileLines(path, rows.Lines);
    if (!opened) {
        rows.Lines.clear();
        ReportError(QStringLiteral("Lettura da appunti"));
        return false;
    }
    return true;
}

int PutClipboardRows(GridData& grid, const LineDocumentKind& kind, CodeColumns codes, int firstRow,
                     const ClipboardRows& rows)
{
    // A firstRow past the grid's end makes count negative; no row is written and 0 is returned.
    const int count = std::min(rows.Count(), grid.RowCount() - firstRow);
    const qsizetype lines = rows.Lines.size();
    qsizetype line = 0;
    grid.BeginUpdate();
    for (int k = 0; k < count; ++k)
        for (int marker : kind.Columns.ClipboardLines) {
            const int col = ClipboardColumn(marker, codes);
            if (col >= 0)
                grid.SetCells(col, firstRow + k, line < lines ? rows.Lines.at(line) : QString());
            ++line;
        }
    grid.EndUpdate();
    return std::max(0, count);
}

int ReadClipboardRows(GridData& grid, const LineDocumentKind& kind, CodeColumns codes, int firstRow,
                      const QString& path)
{
    ClipboardRows rows;
    if (!ReadClipboardFile(path, rows))
        return -1;
    return PutClipboardRows(grid, kind, codes, firstRow, rows);
}

bool SortLineRows(GridData& grid, const LineDocumentKind& kind, CodeColumns codes, int key, bool ascending, int lastRow,
                  std::vector<int>* from)
{
    const LineColumns& c = kind.Columns;
    // An unknown key returns false without touching the grid.
    if (key < 0 || size_t(key) >= kind.SortKeys.size())
        return false;
    const LineDocumentKind::SortKey& sortKey = kind.SortKeys[size_t(key)];
    const int col = ClipboardColumn(sortKey.Column, codes);
    const int last = lastRow > 0 ? std::min(lastRow, grid.RowCount() - 1) : RowComputation(grid, kind, codes).LastRow();
    // Dates sort as texts written year first, and are written back day first afterwards.
    // An empty date stays empty (it would read as day 0 of month 0 of the year 2000).
    if (sortKey.Date)
        for (int r = 1; r <= last; ++r)
            if (!grid.Cells(col, r).trimmed().isEmpty())
                grid.SetCells(col, r, PadDateText(grid.Cells(col, r)));
    // Both snapshots are taken after padding and compared before reversing, so padded text is
    // compared with padded text.
    const QStringList before = grid.Cols(col).mid(1, last);
    const QStringList order = grid.Cols(c.Number).mid(1, last);
    // SortRows returns, for each sorted row, the row it held before; SortsBefore compares as
    // numbers unless the key is a text one.
    std::vector<int> sorted = grid.SortRows(1, last, [&](const QStringList& a, const QStringList& b) {
        return SortsBefore(!sortKey.Text, ascending, a.value(col), b.value(col));
    });
    if (from)
        *from = std::move(sorted);
    // A row counts as moved when the "N." order or the key column changed.
    const bool moved = grid.Cols(c.Number).mid(1, last) != order || grid.Cols(col).mid(1, last) != before;
    if (sortKey.Date)
        for (int r = 1; r <= last; ++r)
            if (!grid.Cells(col, r).trimmed().isEmpty())
                grid.SetCells(col, r, ReverseDateText(grid.Cells(col, r)));
    return moved;
}
