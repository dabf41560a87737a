/*
 * Lays out rows of grid text as fixed-width lines for the text report. Small helpers read cells
 * safely, take one line of a cell at a width, and binary-search the narrowest width a free-text
 * column can wrap to. WriteGrid first measures each column by its longest cell. In whole-column
 * mode it narrows the wrap columns, drops the columns that still do not fit and gives spare room
 * back. It then shrinks or stretches all widths to the available line and emits rules, rows,
 * continuation lines and a note of dropped columns. The TextReportWriter returned by
 * TextReportState keeps the pending line and the separator between calls, so title, notes and
 * table join into one text.
 */
#include "reports/textgridreport.h"

#include "platform/griddata.h"

#include "core/messages.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"

#include <array>
#include <cmath>

namespace {

// Columns past 100 are never measured or printed; the width arrays hold 101 entries.
constexpr int MaxLayoutColumn = 100;
// A row may continue on at most 10 further lines; WriteGrid also holds ExtraLines to this.
constexpr int MaxContinuationLines = 10;

QString TextCellOf(const GridRowsText& grid, int col, int row)
{
    // Any row or column outside the grid, including a short row, reads as an empty cell.
    if (row < 0 || row >= grid.size())
        return QString();
    const QStringList& cells = grid.at(row);
    return col >= 0 && col < cells.size() ? cells.at(col) : QString();
}

int ColumnCountOf(const GridRowsText& grid)
{
    int n = 0;
    for (const QStringList& row : grid)
        n = qMax(n, int(row.size()));
    return n;
}

// Rounds as the platform does without a format code: halves go to the even integer.
int RoundHalfEven(double x)
{
    // std::nearbyint uses the current rounding mode, round-to-nearest-even by default: 2.5 gives
    // 2, 3.5 gives 4.
    return int(std::nearbyint(x));
}

QString TakeCellLine(QString& text, int width, bool cutWords)
{
    QString line;
    // With cutWords the text is cut hard at width characters; otherwise TakeLineOfWidth fills
    // line, and in both cases the rest stays in text for the next call.
    if (cutWords) {
        line = text.left(qMax(0, width));
        text = text.mid(qMax(0, width));
    } else {
        TakeLineOfWidth(text, width, line);
    }
    return line;
}

// Whether the cell's text fits a row and its continuation lines at this width.
bool FitsItsLines(QString text, int width, bool cutWords)
{
    // Up to 11 takes: the row's own line plus the 10 continuation lines; it fits as soon as what
    // remains is blank.
    for (int line = 0; line <= MaxContinuationLines; ++line) {
        TakeCellLine(text, width, cutWords);
        if (IsBlank(text))
            return true;
    }
    return false;
}

// The narrowest a column of free text becomes to make room: its headings and its words stay whole
// (the words unless words are cut), and no cell needs more lines than a row may continue on.
int NarrowestWrapWidth(const GridRowsText& grid, int col, int firstRow, int lastRow, int headingRows, int natural,
                       bool cutWords)
{
    // Floor of the search: the whole trimmed text of heading rows, and the longest word of body
    // rows unless words are cut; a heading "Descrizione" keeps the column at 11 at least.
    int narrowest = 1;
    for (int row = firstRow; row <= lastRow; ++row) {
        const QString text = TrimBlanks(TextCellOf(grid, col, row));
        if (row < headingRows)
            narrowest = qMax(narrowest, int(text.size()));
        else if (!cutWords)
            for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                narrowest = qMax(narrowest, int(word.size()));
    }
    // Only body rows are tested for line count; headings are already covered by the floor.
    const auto fits = [&](int width) {
        for (int row = qMax(firstRow, headingRows); row <= lastRow; ++row)
            if (!FitsItsLines(TextCellOf(grid, col, row), width, cutWords))
                return false;
        return true;
    };
    // Binary search between the floor and the natural width, which relies on a wider column never
    // needing more lines; e.g. floor 8, natural 40 tries 24 first. When the floor exceeds the
    // natural width, the natural width is returned.
    int low = qMin(narrowest, natural);
    int high = natural;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (fits(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

} // namespace

void CheckTextReportSettings(TTextReportSettings& s)
{
    // Widths of 10 mm or less fall back to A4 (210 or 297 mm), fonts under 4 to 9, and interlines
    // over 300 to 1.
    if (s.PortraitWidth <= 10)
        s.PortraitWidth = 210;
    if (s.LandscapeWidth <= 10)
        s.LandscapeWidth = 297;
    if (s.FontSize < 4)
        s.FontSize = 9;
    if (s.Interline > 300)
        s.Interline = 1;
}

void CheckTextReportSettings()
{
    CheckTextReportSettings(TextReportSettings);
}

int TextReportCharsPerLine(const TTextReportSettings& s, int fontSize)
{
    const int width = s.Landscape ? s.LandscapeWidth : s.PortraitWidth;
    // Portrait 210 mm at size 9: 191.1 / 1.89 ≈ 101.1, rounded to 101, less one gives 100
    // characters.
    return RoundHalfEven(SafeDivide(width * 0.91, fontSize * 0.21)) - 1;
}

TextReportWriter& TextReportState()
{
    // One writer for the whole program, made on the first call.
    static TextReportWriter writer;
    return writer;
}

void TextReportWriter::Append(const QString& text)
{
    // When the pending line holds only its leading blank and text carries the separator, a
    // separator is put in front: " " plus "abc|" gives " |abc|", closing the left edge of a ruled
    // row.
    if (pending_ == QLatin1String(" ") && text.contains(separator_))
        pending_ = QStringLiteral(" ") + separator_ + text;
    else
        pending_ += text;
}

QString TextReportWriter::WriteLine(const QString& text)
{
    Append(text);
    QString line = pending_;
    // Every line therefore starts with one blank, which the lineWidth below counts.
    pending_ = QStringLiteral(" ");
    return line;
}

QStringList TextReportWriter::WriteGrid(const GridRowsText& grid, int firstRow, int lastRow, int ruleRow,
                                        const GridTextColumns& textColumns, QString& columnMask,
                                        TTextReportSettings& settings, int fontSize, const GridReportFit& fit)
{
    QStringList out;
    // A blank mask selects only the first nine columns, since selected() treats positions beyond
    // the mask as not chosen.
    if (IsBlank(columnMask))
        columnMask = QStringLiteral("SSSSSSSSS");
    if (!columnMask.contains(QLatin1Char('S')))
        return out;

    // Layout.
    const bool titleRule = ruleRow != -3;
    bool split = false;
    separator_ = settings.VerticalRules ? QChar('|') : QChar(' ');
    pending_ = QStringLiteral(" ");
    const int charsPerLine = TextReportCharsPerLine(settings, fontSize);

    // The columns printed: the user's choice, less those a table of whole columns has no room for.
    QString printed = columnMask;
    // selected() reads printed, a copy that whole-column fitting may mark 'N' without touching the
    // caller's mask.
    auto selected = [&](int c) { return c >= 0 && c < printed.size() && printed.at(c) == QLatin1Char('S'); };
    int last = 0;
    int first = 0;
    int lastPrinted = 0;
    // bound() sets last to the highest chosen column (0 at least), first to the lowest, and caps
    // the loops at column 100; it is rerun after columns are dropped.
    const auto bound = [&] {
        last = ColumnCountOf(grid) - 1;
        while (last > 0 && !selected(last))
            --last;
        first = 0;
        while (first <= last && !selected(first))
            ++first;
        lastPrinted = qMin(last, MaxLayoutColumn);
    };
    bound();

    std::array<int, MaxLayoutColumn + 1> width{};
    std::array<bool, MaxLayoutColumn + 1> shrinkable{};
    int sum = 0;
    int count = 0;
    // add() totals the widths and the number of chosen columns; separators are added later as
    // count.
    const auto add = [&] {
        sum = 0;
        count = 0;
        for (int c = qMax(first, 0); c <= lastPrinted; ++c)
            if (selected(c)) {
                sum += width[c];
                ++count;
            }
    };
    int r0 = firstRow;
    // Widths start at 1 and grow to the longest cell from r0 on. Without whole columns a line that
    // is too wide is measured once more without row 0, but only when firstRow is 0.
    do {
        width.fill(1);
        shrinkable.fill(true);
        for (int row = r0; row <= lastRow; ++row)
            for (int c = qMax(first, 0); c <= lastPrinted; ++c)
                width[c] = qMax(width[c], int(TextCellOf(grid, c, row).size()));
        add();
        ++r0;
    } while (!fit.wholeColumns && sum > charsPerLine && r0 <= 1);

    QStringList leftOut;
    // Wrapping applies only in whole-column mode and to columns below 256, the size of the bit
    // set.
    const auto wraps = [&](int c) { return fit.wholeColumns && c < 256 && fit.wrapColumns.test(size_t(c)); };
    bool wrapping = false;
    // sum + count is the line with one separator per column.
    if (fit.wholeColumns && sum + count > charsPerLine) {
        // Free text gives up its width first, so that figures and dates keep theirs.
        const std::array<int, MaxLayoutColumn + 1> natural = width;
        for (int c = qMax(first, 0); c <= lastPrinted; ++c)
            if (selected(c) && wraps(c))
                width[c] = NarrowestWrapWidth(grid, c, firstRow, lastRow, fit.headingRows, width[c], settings.CutWords);
        add();
        if (sum + count > charsPerLine) {
            // Each column in turn while the line has room for it whole; the first is kept in any case.
            int used = 0;
            // Greedy keep-or-drop: widths 40, 50, 20 on a 100-character line use 41, then 92, then
            // 113 would overflow, so the third is dropped. A later narrower column can still be
            // kept.
            for (int c = qMax(first, 0); c <= lastPrinted; ++c) {
                if (!selected(c))
                    continue;
                if (used == 0 || used + width[c] + 1 <= charsPerLine) {
                    used += width[c] + 1;
                    continue;
                }
                printed[c] = QLatin1Char('N');
                QStringList heading;
                // A dropped column is named by its non-blank heading cells, trimmed and joined by
                // blanks, from at least row 0.
                for (int row = 0; row < qMax(1, fit.headingRows); ++row)
                    if (IsNotBlank(TextCellOf(grid, c, row)))
                        heading << TrimBlanks(TextCellOf(grid, c, row));
                leftOut << heading.join(QLatin1Char(' '));
            }
            bound();
            add();
        }
        // The room the line still has goes back to the free text.
        for (int c = qMax(first, 0); c <= lastPrinted; ++c)
            if (selected(c) && wraps(c)) {
                // Spare room goes back to wrap columns in column order, never beyond what each
                // lost. With a 100-character line, sum 80 and count 5, 15 characters are spare: a
                // column that lost 10 gets 10 and the next gets at most 5.
                const int back = qBound(0, charsPerLine - sum - count, natural[c] - width[c]);
                width[c] += back;
                sum += back;
                // If any wrap column stays narrower than its natural width, rows carry text on up
                // to 10 continuation lines.
                wrapping = wrapping || width[c] < natural[c];
            }
    }

    // The room left for cell text once every column's separator is counted.
    const int available = charsPerLine - count;
    statusText_ = QStringLiteral("Larghezza stampa car. ") + FormatIntegerTwoDigits(sum + count) +
                  QStringLiteral(" / ") + FormatIntegerTwoDigits(charsPerLine);
    statusWarns_ = false;
    if (sum > available) {
        // Cutting cells onto further lines needs the user's extra lines; without them the table is
        // only flagged too wide.
        split = settings.ExtraLines > 0;
        statusText_ +=
            split ? QStringLiteral(" (Dati divisi su più righe)") : QStringLiteral(" (Attenzione st. troppo larga)");
        statusWarns_ = true;
    }

    // Each of at most 100 steps cuts the widest column not yet cut, by the excess or half its
    // width, whichever is less. With 120 wanted, 90 available and a widest column of 40, it cuts
    // 20. Once every column has been cut, all are made cuttable again.
    for (int step = 0; step < 100 && sum > available; ++step) {
        int widest = -1;
        for (int c = qMax(first, 0); c <= lastPrinted; ++c)
            if (selected(c) && shrinkable[c] && width[c] > 0 && (widest < 0 || width[c] > width[widest]))
                widest = c;
        if (widest < 0) {
            shrinkable.fill(true);
            continue;
        }
        const int cut = qMin(sum - available, width[widest] / 2);
        width[widest] -= cut;
        shrinkable[widest] = false;
        sum -= cut;
    }
    // Still too wide, or narrower with MinimiseWidth off: every width is scaled by available /
    // sum. A width of 20 with sum 60 and available 90 becomes 30, and rounding may leave the total
    // a little off.
    if (sum > available || (!settings.MinimiseWidth && sum < available))
        for (int c = qMax(first, 0); c <= lastPrinted; ++c)
            width[c] = RoundHalfEven(SafeDivide(double(width[c]) * available, sum));

    // The leading blank plus each width and its separator; the rules span exactly this.
    int lineWidth = 1;
    for (int c = qMax(first, 0); c <= lastPrinted; ++c)
        if (selected(c))
            lineWidth += width[c] + 1;
    const QString underscores(lineWidth, QLatin1Char('_'));
    const QString dashes(lineWidth, QLatin1Char('-'));

    // Rows.
    if (ruleRow == 0 || ruleRow == -3)
        ruleRow = lastRow;
    // Continuation buffers are reused for each row; only indices 1..extra are used.
    std::array<QString, MaxContinuationLines + 1> continuation;
    // Every row from 0 to lastRow is printed; firstRow only limits which rows size the columns.
    for (int i = 0; i <= lastRow; ++i) {
        // The limit is written back into the caller's settings.
        if (settings.ExtraLines > MaxContinuationLines)
            settings.ExtraLines = MaxContinuationLines;
        // Cells cut to fit continue on the user's extra lines; narrowed free text on as many as it needs.
        const int extra = split ? settings.ExtraLines : wrapping ? MaxContinuationLines : 0;
        for (int k = 1; k <= extra; ++k)
            continuation[k].clear();
        // Row 0 gets underscores above it and row 1 only with a title rule. Later rows get
        // Interline-1 blank lines, then dashes when horizontal rules are on and the row is within
        // ruleRow or ruleRow is negative.
        if (i == 0) {
            out << WriteLine(underscores);
        } else if (i == 1) {
            if (titleRule)
                out << WriteLine(underscores);
        } else {
            for (int k = 1; k < settings.Interline; ++k)
                out << WriteLine(QString());
            if (settings.HorizontalRules && (i <= ruleRow || ruleRow < 0))
                out << WriteLine(dashes);
        }
        for (int c = qMax(first, 0); c <= lastPrinted; ++c) {
            if (!selected(c))
                continue;
            // Text columns are left-aligned and all others right-aligned; columns from 256 on
            // always count as numbers.
            const bool isText = c < 256 && textColumns.test(size_t(c));
            auto format = [&](const QString& piece) {
                return (isText ? PadRight(piece, width[c]) : PadLeft(piece, width[c])) + separator_;
            };
            QString text = TextCellOf(grid, c, i);
            // A cell that is neither split nor wrapped is printed on one line, and each
            // continuation line gets an empty padded cell so the separators stay aligned.
            if (!split && !(wrapping && wraps(c))) {
                Append(format(text));
                for (int k = 1; k <= extra; ++k)
                    continuation[k] += format(QString());
                continue;
            }
            Append(format(TakeCellLine(text, width[c], settings.CutWords)));
            for (int k = 1; k <= extra; ++k)
                continuation[k] += format(TakeCellLine(text, width[c], settings.CutWords));
        }
        out << WriteLine(QString());
        // Continuation lines are printed up to the first one holding only blanks and separators;
        // none after it is printed.
        for (int k = 1; k <= extra; ++k) {
            QString probe = continuation[k];
            probe.replace(separator_, QLatin1Char(' '));
            if (IsBlank(probe))
                break;
            out << WriteLine(continuation[k]);
        }
        // After the rule row the separator becomes a blank for the rest of the table; the next
        // WriteGrid sets it again from the settings.
        if (i == ruleRow) {
            out << WriteLine(underscores);
            separator_ = QChar(' ');
        }
    }
    if (!leftOut.isEmpty()) {
        statusText_ += QStringLiteral(" (Colonne escluse: ") + QString::number(leftOut.size()) + QLatin1Char(')');
        statusWarns_ = true;
        // Broken into lines of the page's width, as the table is.
        QString note = QStringLiteral("Colonne non stampate, oltre la larghezza del foglio: ") +
                       leftOut.join(QStringLiteral(", "));
        // The loop ends because TakeLineOfWidth removes what it takes from note; lines are at
        // least 20 characters wide.
        while (!note.isEmpty()) {
            QString line;
            TakeLineOfWidth(note, qMax(20, charsPerLine - 1), line);
            out << WriteLine(line);
        }
    }
    return out;
}

GridRowsText GridToRowsText(const GridData& grid)
{
    GridRowsText rows;
    // One QStringList per grid row, taken from GridData::Rows.
    rows.reserve(grid.RowCount());
    for (int r = 0; r < grid.RowCount(); ++r)
        rows.append(grid.Rows(r));
    return rows;
}
