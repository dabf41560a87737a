/*
 * Checks the bytes that grid exports produce and the parameter file that stores the wizard's
 * choices. BuildGridExport turns rows of cell text, one tick per column and the Esporta settings
 * into bytes, and QuoteExportField is the quoting step inside it. BuildWizardExport does the same
 * from ExportParameters, adding per-field lengths, alignments and blank-row dropping. The
 * parameter tests write a file with WriteExportParameterFile, read it back with
 * ReadExportParameterFile and compare both through ExportParameterLines, so any change to the line
 * layout shows in both the counts and the round trips. ExportParameterFilePath is checked against
 * the folder of a TemporaryProgramFolder.
 */
#include "reports/gridexport.h"

#include "support/bytes.h"
#include "support/programfolder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Row 0 holds the field names; the last row has an empty middle cell, which shows how an empty
// field is padded, quoted and delimited.
const GridRowsText Abc = {{"A", "B", "C"}, {"uno", "due", "tre"}, {"x", "", "zeta"}};

} // namespace

TEST(GridExport, EsportaWritesEachTickedColumn)
{
    // Every ticked field is followed by its delimiter and each row ends in CR LF. In fixed width
    // each column is padded to its longest cell: 3, 3 and 4 here, so "tre" becomes "tre " beside
    // "zeta", and "A" becomes "A  " beside "uno".
    struct Case
    {
        const char* name;
        bool fixed;
        bool names;
        // Index into the delimiter list, as the expected bytes show: 0 none, 1 ",", 2 tab, 3 ";",
        // and 11 a CR LF after each field with no extra row end.
        int delimiter;
        // Index into the qualifier list; 2 wraps each field in double quotes, an empty one
        // included, but the fixed-width case with 2 shows no quotes at all.
        int qualifier;
        // One flag per column; an unticked column is left out entirely, its delimiter included.
        QList<bool> ticked;
        QByteArray expected;
    } cases[] = {
        {"tab with names", false, true, 2, 0, {true, true, true}, "A\tB\tC\t\r\nuno\tdue\ttre\t\r\nx\t\tzeta\t\r\n"},
        {"fixed, no delimiter", true, false, 0, 0, {true, true, true}, "unoduetre \r\nx     zeta\r\n"},
        {"line end after each field", false, false, 11, 0, {true, false, true}, "uno\r\ntre\r\nx\r\nzeta\r\n"},
        {"double quote qualifier", false, false, 3, 2, {false, true, false}, "\"due\";\r\n\"\";\r\n"},
        {"fixed keeps the delimiter", true, true, 1, 2, {true, false, false}, "A  ,\r\nuno,\r\nx  ,\r\n"},
    };
    for (const Case& c : cases) {
        TGridExportSettings s;
        s.FixedWidth = c.fixed;
        s.ExportFieldNames = c.names;
        s.DelimiterIndex = c.delimiter;
        s.QualifierIndex = c.qualifier;
        const QByteArray got = BuildGridExport(Abc, c.ticked, s);
        // The case name and FirstDifference are added to the failure message so a failing case can
        // be told apart.
        EXPECT_EQ(got, c.expected) << c.name << FirstDifference(got, c.expected);
    }
}

TEST(GridExport, QuotesLikeRfc4180)
{
    // With a qualifier, the field is always wrapped and each qualifier inside it doubled: "l'arco"
    // becomes "'l''arco'". With none, double quotes are added only when the field holds the
    // delimiter, a double quote or a line break, so "a\tb" with a "," delimiter stays bare.
    struct Case
    {
        QString field, qualifier, delimiter, expected;
    } cases[] = {
        {"piano", "\"", ";", "\"piano\""}, {"il \"muro\"", "\"", ";", "\"il \"\"muro\"\"\""},
        {"l'arco", "'", ",", "'l''arco'"}, {"a;b", "", ";", "\"a;b\""},
        {"12\"", "", ";", "\"12\"\"\""},   {"riga\r\nsotto", "", "\t", "\"riga\r\nsotto\""},
        {"semplice", "", ";", "semplice"}, {"a\tb", "", ",", "a\tb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuoteExportField(c.field, c.qualifier, c.delimiter), c.expected) << c.field.toStdString();

    // Default settings with ";": the names row is left out and the same quoting applies inside a
    // whole export, "nota \"x\"" becoming "\"nota \"\"x\"\"\"".
    TGridExportSettings s;
    s.DelimiterIndex = 3;
    const GridRowsText rows = {{"A", "B"}, {"1;5", "nota \"x\""}};
    EXPECT_EQ(BuildGridExport(rows, {true, true}, s), QByteArray("\"1;5\";\"nota \"\"x\"\"\";\r\n"));
}

TEST(GridExport, WizardFieldsAlignmentsAndCsv)
{
    // The last row holds one space and an empty cell; it is still exported, as the third expected
    // line shows.
    const GridRowsText rows = {{"Cod", "Nota"}, {"abcdefgh", "x;y"}, {"ab", "zz"}, {" ", ""}};
    ExportParameters p;
    // Layout 0 is delimited. Each field is cut to its length ("abcdefgh" to "abcde"), and the
    // right-aligned field is padded on the left ("ab" to "   ab"). The left-aligned second field
    // is written with no padding.
    p.Layout = 0;
    p.DelimiterIndex = 5; // "; csv"
    p.QualifierIndex = 1; // single quote
    p.Export = {true, true};
    p.Lengths = {5, 4};
    p.Alignments[0] = "destra";
    const QByteArray got = BuildWizardExport(rows, p);
    // With "; csv" a field holding ";" goes in double quotes instead of the chosen single quote.
    // The names row is skipped because NamesInFirstRow is off.
    const QByteArray expected = "'abcde';\"x;y\";\r\n'   ab';'zz';\r\n'     ';'';\r\n";
    EXPECT_EQ(got, expected) << FirstDifference(got, expected);

    // "Elimina righe vuote" also drops a blank field-names row; centred and fixed-width fields.
    const GridRowsText blankNames = {{"", ""}, {"ab", "c"}, {"", " "}};
    // Layout 1 is fixed width with no delimiter. "ab" fills 4 as "ab  " and "c" centred in 3
    // becomes " c ". The row of "" and " " also counts as empty and is dropped.
    ExportParameters f;
    f.Layout = 1;
    f.NamesInFirstRow = true;
    f.DropEmptyRows = true;
    f.All = true;
    f.Lengths = {4, 3};
    f.Alignments[1] = "centrato";
    EXPECT_EQ(BuildWizardExport(blankNames, f), QByteArray("ab   c \r\n"));

    // "qualsiasi" on a delimited file: whole cells, no alignment, the "Altro" delimiter.
    ExportParameters any;
    // AnyLength overrides the lengths of 1 and the right alignment, so cells go out whole. The 16
    // bytes are "abcdefgh", "~~", "x;y", "~~" and the first CR; "x;y" stays bare because ";" is
    // not the delimiter here.
    any.AnyLength = true;
    any.Export = {true, true};
    any.Lengths = {1, 1};
    any.Alignments.fill("destra");
    any.DelimiterIndex = 11;
    any.OtherDelimiter = "~~";
    EXPECT_EQ(BuildWizardExport(rows, any).left(16), QByteArray("abcdefgh~~x;y~~\r"));
}

TEST(GridExport, ParameterFileRoundTripAndFiller)
{
    // QTemporaryDir removes the folder and its files when it goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath("Param.fpe");
    ExportParameters p;
    p.OutputFileName = "/dati/uscita.txt";
    p.OtherDelimiter = "~";
    p.Alignments[1] = "destra";
    p.Lengths = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    p.NamesInFirstRow = true;
    p.Export[3] = true;
    p.All = true;
    p.Layout = 1;
    p.DelimiterIndex = 11;
    p.QualifierIndex = 2;
    // The file begins with the output name, then the "Altro" delimiter, then a "0" line, and five
    // sections each end in "#Fine#".
    ASSERT_TRUE(WriteExportParameterFile(path, p));
    const QByteArray bytes = ReadWholeFile(path);
    EXPECT_TRUE(bytes.startsWith("/dati/uscita.txt\r\n~\r\n0\r\n"));
    EXPECT_EQ(bytes.count("#Fine#\r\n"), 5);
    // 2 + 10 + 10 + 16 + 3 + 5 * 31 = 196 lines, so adding or dropping a line anywhere in the
    // layout fails here.
    EXPECT_EQ(ExportParameterLines(p).size(), 2 + 10 + 10 + 16 + 3 + 5 * 31);

    ExportParameters back;
    bool bad = false;
    ASSERT_TRUE(ReadExportParameterFile(path, back, bad));
    EXPECT_FALSE(bad);
    // Comparing the whole line lists checks every field at once, not only the few set above.
    EXPECT_EQ(ExportParameterLines(back), ExportParameterLines(p));

    // Extra filler lines in a section read the same values.
    QStringList lines = ExportParameterLines(p);
    // Two filler lines go in at index 2, right after the output name and the delimiter. The values
    // still read the same, so the reader does not depend on each value sitting at a fixed line
    // position.
    lines.insert(2, "0");
    lines.insert(2, "qualcosa");
    QByteArray padded;
    for (const QString& l : lines)
        padded += l.toLatin1() + "\r\n";
    ASSERT_TRUE(WriteWholeFile(path, padded));
    ExportParameters again;
    ASSERT_TRUE(ReadExportParameterFile(path, again, bad));
    EXPECT_EQ(again.Alignments[1], QStringLiteral("destra"));
    EXPECT_EQ(ExportParameterLines(again), ExportParameterLines(p));

    // A bad number is flagged and reads as 0; a missing file leaves everything as it was.
    lines = ExportParameterLines(p);
    // 2 + 31 + 10 + 31 = 74 is the index of the first length in the unpadded layout.
    lines[2 + 31 + 10 + 31] = "dieci"; // the first length
    padded.clear();
    for (const QString& l : lines)
        padded += l.toLatin1() + "\r\n";
    ASSERT_TRUE(WriteWholeFile(path, padded));
    ExportParameters withBad;
    ASSERT_TRUE(ReadExportParameterFile(path, withBad, bad));
    EXPECT_TRUE(bad);
    // Only the bad value falls to 0; the next length, 2, still reads, and the read as a whole
    // still returns true.
    EXPECT_EQ(withBad.Lengths[0], 0);
    EXPECT_EQ(withBad.Lengths[1], 2);

    // A copy of p, so that after a failed read it can be compared with the original through the
    // same line lists.
    ExportParameters untouched = p;
    bad = false;
    EXPECT_FALSE(ReadExportParameterFile(dir.filePath("none.fpe"), untouched, bad));
    EXPECT_EQ(ExportParameterLines(untouched), ExportParameterLines(p));
}

TEST(GridExport, ParameterFileNames)
{
    // Bare and relative names resolve against this folder. An empty name takes EsportaDati, a name
    // without extension gets ".fpe", a path with its own folder and extension is kept as given,
    // and a backslash is read as a folder separator.
    TemporaryProgramFolder folder;
    EXPECT_EQ(ExportParameterFilePath(""), folder.FilePath("EsportaDati.fpe"));
    EXPECT_EQ(ExportParameterFilePath("Mie"), folder.FilePath("Mie.fpe"));
    EXPECT_EQ(ExportParameterFilePath("/dati/Mie.par"), QStringLiteral("/dati/Mie.par"));
    EXPECT_EQ(ExportParameterFilePath("sub\\Mie"), folder.FilePath("sub/Mie.fpe"));
}
