/*
 * Checks how TextReportWriter turns a grid into fixed-width text lines. It covers characters per
 * line from sheet and font, repair of bad settings, ruler placement by rule row, and widening to
 * the page. It also covers shrinking too-wide tables by splitting, cutting or dropping columns,
 * and the first line written. Layout bundles the writer, settings, aligned columns and mask, so
 * each test changes only the fields it needs before calling Write.
 */
#include "reports/textgridreport.h"

#include <gtest/gtest.h>

namespace {

QString Rep(QChar c, int n)
{
    return QString(n, c);
}
QString Sp(int n)
{
    return Rep(QChar(' '), n);
}
// Appends n spaces and then keeps n characters, so it both pads short text and cuts long text:
// PadTo("X", 40) is X followed by 39 spaces.
QString PadTo(const QString& s, int n)
{
    return (s + QString(n, QChar(0x20))).left(n);
}

// The default mask of three S letters shows the first three columns. Columns set in textColumns
// come out left-aligned, and the others come out right-aligned.
struct Layout
{
    TTextReportSettings settings;
    TextReportWriter writer;
    GridTextColumns textColumns;
    QString mask = QStringLiteral("SSS");

    // settings is passed to the writer together with its own font size, and the writer may repair
    // it in place, as ExtraLinesAreHeldAtTen shows.
    QStringList Write(const GridRowsText& grid, int firstRow, int lastRow, int ruleRow, const GridReportFit& fit = {})
    {
        return writer.WriteGrid(grid, firstRow, lastRow, ruleRow, textColumns, mask, settings, settings.FontSize, fit);
    }
};

const GridRowsText SmallGrid = {
    {"Cod", "Descrizione", "Importo"},
    {"A1", "Scavo", "12,50"},
    {"B2", "Muro", "3,00"},
};

} // namespace

TEST(TextGridReport, CharactersPerLineFollowSheetAndFont)
{
    struct Case
    {
        bool landscape;
        int font;
        int expected;
    } cases[] = {{false, 9, 100}, {true, 9, 142}, {false, 8, 113}};
    // Portrait with 9 points gives 100 characters, landscape gives 142, and portrait with 8 points
    // gives 113.
    for (const Case& c : cases) {
        TTextReportSettings s;
        s.Landscape = c.landscape;
        EXPECT_EQ(TextReportCharsPerLine(s, c.font), c.expected) << c.landscape << " " << c.font;
    }
}

TEST(TextGridReport, RepairsSettingsBeforeUse)
{
    TTextReportSettings s;
    s.PortraitWidth = 10;
    s.LandscapeWidth = 0;
    s.FontSize = 3;
    s.Interline = 301;
    // Each out-of-range value is replaced: width 10 becomes 210, width 0 becomes 297, font 3
    // becomes 9 and interline 301 becomes 1.
    CheckTextReportSettings(s);
    EXPECT_EQ(s.PortraitWidth, 210);
    EXPECT_EQ(s.LandscapeWidth, 297);
    EXPECT_EQ(s.FontSize, 9);
    EXPECT_EQ(s.Interline, 1);
}

TEST(TextGridReport, SmallTableLineByLine)
{
    Layout l;
    l.settings.MinimiseWidth = true;
    l.textColumns.set(0);
    l.textColumns.set(1);
    // Columns 0 and 1 are left-aligned and Importo is right-aligned, so 3,00 lines up under 12,50.
    const QStringList lines = l.Write(SmallGrid, 0, 2, 0);
    const QString rule = " " + Rep('_', 25); // 1 + (3+1) + (11+1) + (7+1)
    const QStringList expected = {
        rule, "  Cod Descrizione Importo ", rule, "  A1  Scavo         12,50 ", "  B2  Muro           3,00 ", rule,
    };
    EXPECT_EQ(lines, expected);
    // The status counts 24 characters against the 100 a portrait line holds at 9 points, so it
    // does not warn.
    EXPECT_EQ(l.writer.StatusText(), QStringLiteral("Larghezza stampa car. 24 / 100"));
    EXPECT_FALSE(l.writer.StatusWarns());
}

TEST(TextGridReport, VerticalRulesStopBelowTheRuleRowAndRulesAndInterline)
{
    Layout l;
    l.settings.MinimiseWidth = true;
    l.settings.VerticalRules = true;
    l.settings.HorizontalRules = true;
    l.settings.Interline = 2;
    l.textColumns.set(0);
    l.textColumns.set(1);
    // With rule row 1, rows 0 and 1 get vertical bars and underscore rulers. Row 2 lies past the
    // rule row, so it gets neither bars nor a closing ruler, only the interline blank before it.
    const QStringList lines = l.Write(SmallGrid, 0, 2, 1);
    const QString under = " " + Rep('_', 25);
    const QString dash = " " + Rep('-', 25);
    const QStringList expected = {
        under,
        " |Cod|Descrizione|Importo|",
        under,
        " |A1 |Scavo      |  12,50|",
        under, // closing rule under the rule row
        " ",   // interline: one empty line before the row
        "  B2  Muro           3,00 ",
    };
    EXPECT_EQ(lines, expected);
    // Horizontal rules come only down to the rule row; a negative rule row keeps them everywhere.
    Layout m;
    m.settings = l.settings;
    m.textColumns = l.textColumns;
    // A fresh Layout is used so that no state left in the first writer affects this second run.
    const QStringList all = m.Write(SmallGrid, 0, 2, -1);
    EXPECT_EQ(all.count(dash), 1); // row 2 only: rows 0 and 1 get the underscore rulers
}

TEST(TextGridReport, RuleRowMinusThreeDropsTheTitleRule)
{
    Layout l;
    l.settings.MinimiseWidth = true;
    // Rule row -3 leaves out the ruler under the title row, so the output is five lines instead of
    // six.
    const QStringList minus3 = l.Write(SmallGrid, 0, 2, -3);
    const QString rule = " " + Rep('_', 25);
    ASSERT_EQ(minus3.size(), 5);
    EXPECT_EQ(minus3.at(0), rule);
    EXPECT_NE(minus3.at(2), rule); // no ruler under row 0
    EXPECT_EQ(minus3.at(4), rule); // closing ruler after the last row
    const QStringList zero = l.Write(SmallGrid, 0, 2, 0);
    ASSERT_EQ(zero.size(), 6);
    EXPECT_EQ(zero.at(2), rule);
    EXPECT_EQ(zero.at(5), rule);
}

TEST(TextGridReport, WidensToThePageUnlessMinimised)
{
    const GridRowsText grid = {{"", "", ""}, {Rep('a', 10), Rep('b', 20), Rep('c', 31)}};
    Layout l;
    l.settings.VerticalRules = true;
    // Without MinimiseWidth the 36 spare characters (100 minus 64) are spread as 6, 12 and 18 over
    // columns of 10, 20 and 31. No text columns are set, so each cell is padded on the left.
    const QStringList lines = l.Write(grid, 1, 1, 0);
    EXPECT_EQ(l.writer.StatusText(), QStringLiteral("Larghezza stampa car. 64 / 100"));
    EXPECT_FALSE(l.writer.StatusWarns());
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.at(0), " " + Rep('_', 101));
    EXPECT_EQ(lines.at(3),
              " |" + Sp(6) + Rep('a', 10) + "|" + Sp(12) + Rep('b', 20) + "|" + Sp(18) + Rep('c', 31) + "|");

    Layout m;
    m.settings.VerticalRules = true;
    m.settings.MinimiseWidth = true;
    const QStringList narrow = m.Write(grid, 1, 1, 0);
    EXPECT_EQ(narrow.at(0), " " + Rep('_', 1 + 11 + 21 + 32));
    EXPECT_EQ(narrow.at(3), " |" + Rep('a', 10) + "|" + Rep('b', 20) + "|" + Rep('c', 31) + "|");
}

TEST(TextGridReport, TooWideTableShrinksWidestColumnsAndSplitsOrCuts)
{
    const QString a = Rep('a', 30) + " " + Rep('a', 49); // 80
    const QString b = Rep('b', 50) + " " + Rep('b', 29); // 80
    const GridRowsText grid = {{"X", "Y"}, {a, b}};
    Layout l;
    l.mask = "SS";
    l.textColumns.set(0);
    l.textColumns.set(1);
    l.settings.ExtraLines = 1;
    // Two 80-character cells need 162 characters, so the widest columns shrink to 40 and 58. With
    // one extra line, each cell breaks after its last space that fits. The continuation then holds
    // 40 of the remaining 49 a's and all 29 b's.
    const QStringList split = l.Write(grid, 1, 1, -3);
    EXPECT_EQ(l.writer.StatusText(), QStringLiteral("Larghezza stampa car. 162 / 100 (Dati divisi su più righe)"));
    EXPECT_TRUE(l.writer.StatusWarns());
    // widths 40 and 58: the first piece ends at the last space, the rest goes to the continuation line
    ASSERT_EQ(split.size(), 5);
    EXPECT_EQ(split.at(0), " " + Rep('_', 1 + 41 + 59));
    EXPECT_EQ(split.at(1), "  " + PadTo("X", 40) + " " + PadTo("Y", 58) + " ");
    EXPECT_EQ(split.at(2), "  " + PadTo(Rep('a', 30) + " ", 40) + " " + PadTo(Rep('b', 50) + " ", 58) + " ");
    EXPECT_EQ(split.at(3), "  " + PadTo(Rep('a', 40), 40) + " " + PadTo(Rep('b', 29), 58) + " ");
    EXPECT_EQ(split.at(4), " " + Rep('_', 101));

    Layout cut;
    cut.mask = "SS";
    cut.textColumns = l.textColumns;
    cut.settings.ExtraLines = 0;
    // With no extra lines the same cells are cut to 40 and 58 characters, and the status warns
    // that the table is too wide.
    const QStringList lines = cut.Write(grid, 1, 1, -3);
    EXPECT_EQ(cut.writer.StatusText(), QStringLiteral("Larghezza stampa car. 162 / 100 (Attenzione st. troppo larga)"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(2), "  " + a.left(40) + " " + b.left(58) + " ");
}

TEST(TextGridReport, ContinuationLinesStopAtTheLimitAndAtBlankOnes)
{
    // One column of 500 characters on a 99-character line: 500 -> 250 -> 125 -> 99.
    QString cell;
    for (int i = 0; i < 500; ++i)
        cell += QChar('a' + i % 26);
    const GridRowsText grid = {{"A"}, {cell}, {"breve"}};
    Layout l;
    l.mask = "S";
    l.textColumns.set(0);
    // Three extra lines with CutWords give 4 pieces of 99, or 396 characters; the last 104 of the
    // 500 are dropped.
    l.settings.ExtraLines = 3;
    l.settings.CutWords = true;
    const QStringList lines = l.Write(grid, 1, 2, -3);
    const QStringList expected = {
        " " + Rep('_', 101),
        "  " + PadTo("A", 99) + " ",
        "  " + cell.mid(0, 99) + " ",
        "  " + cell.mid(99, 99) + " ",
        "  " + cell.mid(198, 99) + " ",
        "  " + cell.mid(297, 99) + " ",  // the fourth continuation piece is not printed
        "  " + PadTo("breve", 99) + " ", // no blank continuation lines after it
        " " + Rep('_', 101),
    };
    EXPECT_EQ(lines, expected);

    // Without cutting words the pieces end at the last space within the width.
    Layout w;
    w.mask = "S";
    w.textColumns.set(0);
    // The 99-character title fixes the width at 99, so each 60-letter word gets its own line
    // through the break at the space.
    w.settings.ExtraLines = 1;
    w.settings.MinimiseWidth = true;
    const GridRowsText words = {{Rep('T', 99)}, {Rep('a', 60) + " " + Rep('b', 60)}};
    const QStringList wl = w.Write(words, 0, 1, -3);
    EXPECT_EQ(wl.at(2), "  " + PadTo(Rep('a', 60), 99) + " ");
    EXPECT_EQ(wl.at(3), "  " + PadTo(Rep('b', 60), 99) + " ");
}

// A table of whole columns too wide for its line: the free text narrows first, down to its heading
// and its longest word, and continues on as many lines as it needs whatever the extra lines set;
// a column that still finds no room is left out and named, and the free text takes the room left.
TEST(TextGridReport, WholeColumnsWrapTheFreeTextBeforeLeavingAnyColumnOut)
{
    const QString description = QStringLiteral("Muratura in blocchi di calcestruzzo alleggerito");
    const auto continued = [](const QString& piece) {
        // A continuation line has four leading characters where the N column was, then the
        // description piece in its 13 characters, then blanks for Data and Importo.
        return "    " + PadTo(piece, 13) + " " + Sp(14) + " " + Sp(8) + " ";
    };
    // The expected lines are the same for 0 and 1 extra lines, because the free text wraps
    // whatever extra lines are set.
    for (const bool extraColumn : {false, true})
        for (const int extraLines : {0, 1}) {
            SCOPED_TRACE(QString("extra column %1, extra lines %2").arg(extraColumn).arg(extraLines).toStdString());
            Layout l;
            l.settings.PortraitWidth = 85;
            // PortraitWidth 85 gives 40 characters. After N, Data and Importo take their widths,
            // 13 are left for the description, one more than "calcestruzzo".
            ASSERT_EQ(TextReportCharsPerLine(l.settings, l.settings.FontSize), 40);
            l.settings.ExtraLines = extraLines;
            l.textColumns.set(1);
            l.textColumns.set(2);
            l.textColumns.set(4);
            l.mask = "SSSSS";
            GridRowsText grid = {{"N", "Descrizione", "Data", "Importo"},
                                 {"1", description, "Lun 04/03/2024", "1.000,00"}};
            if (extraColumn) {
                grid[0] << "Codice interno";
                grid[1] << "AB-12345";
            }
            GridReportFit fit;
            fit.wholeColumns = true;
            fit.wrapColumns.set(1);
            QStringList lines = l.Write(grid, 0, 1, 0, fit);
            const QString rule = " " + Rep('_', 41); // 1 + (1+1) + (13+1) + (14+1) + (8+1)
            const QStringList expected = {
                rule,
                "  N " + PadTo("Descrizione", 13) + " " + PadTo("Data", 14) + " " + " Importo ",
                rule,
                "  1 " + PadTo("Muratura in", 13) + " Lun 04/03/2024 1.000,00 ",
                continued("blocchi di"),
                continued("calcestruzzo"),
                continued("alleggerito"),
                rule,
            };
            if (extraColumn) {
                ASSERT_GT(lines.size(), expected.size());
                // The note about dropped columns may wrap, so its lines are joined and spaces
                // simplified before the comparison.
                EXPECT_EQ(lines.mid(expected.size()).join(' ').simplified(),
                          "Colonne non stampate, oltre la larghezza del foglio: Codice interno");
                lines = lines.mid(0, expected.size());
            }
            EXPECT_EQ(lines, expected);
        }
}

TEST(TextGridReport, ExtraLinesAreHeldAtTen)
{
    const GridRowsText grid = {{"A"}, {Rep('a', 2000)}};
    Layout l;
    l.mask = "S";
    l.settings.ExtraLines = 25;
    l.settings.CutWords = true;
    const QStringList lines = l.Write(grid, 1, 1, -3);
    // The writer held the requested 25 back to 10 in the settings passed to it.
    EXPECT_EQ(l.settings.ExtraLines, 10);
    EXPECT_EQ(lines.size(), 1 + 1 + 1 + 10 + 1); // ruler, titles, row, ten continuations, ruler
}

TEST(TextGridReport, LongTitlesCountOnlyWhileTheTableFits)
{
    Layout fits;
    fits.mask = "S";
    fits.settings.MinimiseWidth = true;
    const GridRowsText narrow = {{"Titolo lungo"}, {"ab"}};
    // A single column takes the 12-character title width when the table fits, so the ruler is 1 +
    // 13 characters.
    const QStringList a = fits.Write(narrow, 0, 1, 0);
    EXPECT_EQ(a.at(0), " " + Rep('_', 14));

    Layout wide;
    wide.mask = "SS";
    wide.settings.MinimiseWidth = true;
    const GridRowsText big = {{Rep('T', 90), "U"}, {"ab", Rep('c', 20)}};
    // A 90-character title would push the table past 100 characters, so the titles are ignored.
    // Widths then come from the data, 2 and 20, and the status shows 24.
    const QStringList b = wide.Write(big, 0, 1, 0);
    EXPECT_EQ(wide.writer.StatusText(), QStringLiteral("Larghezza stampa car. 24 / 100"));
    EXPECT_EQ(b.at(0), " " + Rep('_', 1 + 3 + 21));
}

TEST(TextGridReport, ColumnMaskChoosesColumns)
{
    GridRowsText grid(2);
    for (int c = 0; c < 11; ++c) {
        grid[0] << QString(QChar('a' + c));
        grid[1] << QString::number(c);
    }
    Layout l;
    l.mask.clear();
    l.settings.MinimiseWidth = true;
    // An empty mask is filled in place with nine S letters, so only the first nine of the eleven
    // columns are printed.
    const QStringList lines = l.Write(grid, 0, 1, 0);
    EXPECT_EQ(l.mask, QStringLiteral("SSSSSSSSS"));
    EXPECT_EQ(lines.at(1), "  a b c d e f g h i ");

    l.mask = "NSNS";
    EXPECT_EQ(l.Write(grid, 0, 1, 0).at(1), "  b d ");

    l.mask = "NNN";
    // A mask that hides every column gives no lines at all, not even rulers.
    EXPECT_TRUE(l.Write(grid, 0, 1, 0).isEmpty());
}

TEST(TextGridReport, FreshLinesAndTheFirstLineEver)
{
    TextReportWriter w;
    // The first line ever comes back unchanged, an empty line becomes one space, and later lines
    // come back with leading spaces.
    EXPECT_EQ(w.WriteLine("Titolo del lavoro"), QStringLiteral("Titolo del lavoro"));
    EXPECT_EQ(w.WriteLine(""), QStringLiteral(" "));
    EXPECT_EQ(w.WriteLine("Titolo del lavoro"), QStringLiteral("  Titolo del lavoro"));
    EXPECT_EQ(w.WriteLine("Titolo"), QStringLiteral(" Titolo"));
}
