/*
 * Checks the report settings calls through the global ReportType, which picks the file code, the
 * default title, the defaults and the file names every other call then uses. Each test therefore
 * sets the type before its calls, and the fixture puts it back to 0 around each test. Settings
 * reach the program folder through SaveReportSettings or WriteTextFileLines and come back through
 * LoadReportSettings, so a test that loads must first write the file that the current type names.
 * ReportSettingsLines gives the file's lines in order. The tests use them both to build damaged
 * files and to compare two settings whole.
 */
#include "reports/reportsettings.h"

#include "core/texthelpers.h"
#include "platform/textfile.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class ReportSettingsTest : public ProgramFolderTest
{
protected:
    // ReportType is global and read by every settings call; resetting it before and after keeps
    // one test's type from reaching the next.
    void SetUp() override { ReportType = 0; }
    void TearDown() override { ReportType = 0; }
};

// Reads a written settings or notes file back as raw lines, so a test checks the file's exact
// layout and not only what the loader makes of it.
QStringList SettingsFileLines(const QString& path)
{
    QStringList lines;
    ReadTextFileLines(path, lines);
    return lines;
}

} // namespace

TEST_F(ReportSettingsTest, FileCodesTitlesAndStems)
{
    struct Case
    {
        int type;
        const char* code;
        const char* title;
    };
    // Types 46, 12 and -1 fall back to code Cmet with no title, and type 35 shares Cmet with type
    // 0 while keeping a title of its own.
    const Case cases[] = {{0, "Cmet", "Computo Metrico Estimativo"},
                          {3, "CmSL", "Stima dei Lavori"},
                          {11, "Rxsc", "Riepilogo per Sub-Categorie"},
                          {31, "Dsal", "DEFAULT (lo crea il programma)"},
                          {33, "Rcon", "Registro di Contabilita'"},
                          {35, "Cmet", "Fogli da vidimare"},
                          {45, "Lfer", "Libretto dei Ferri"},
                          {46, "Cmet", ""},
                          {12, "Cmet", ""},
                          {-1, "Cmet", ""}};
    for (const Case& c : cases) {
        ReportType = c.type;
        EXPECT_EQ(GetReportFileCode(), QString(c.code)) << c.type;
        EXPECT_EQ(DefaultReportTitle(), QString(c.title)) << c.type;
    }
    // The stem is the file code, st, then L or D by the flag; the settings file adds d and the
    // notes file a, as LferstLd.dat and CmetstDa.dat show.
    ReportType = 45;
    EXPECT_EQ(ReportSettingsStem(true), QStringLiteral("LferstL"));
    EXPECT_EQ(ReportSettingsStem(false), QStringLiteral("LferstD"));
    EXPECT_TRUE(ReportSettingsFilePath(true).endsWith("LferstLd.dat"));
    ReportType = 46;
    EXPECT_TRUE(ReportNotesFilePath(false).endsWith("CmetstDa.dat"));
}

TEST_F(ReportSettingsTest, DefaultsPerType)
{
    ReportType = 31;
    SetDefaultReportSettings();
    const TReportSettings& s = ReportSettings;
    EXPECT_EQ(s.ColumnWidths, (std::array<int, 9>{4, 7, 1, 9, 11, 13, 1, 1, 1}));
    EXPECT_EQ(s.ColumnShown, (std::array<bool, 9>{true, true, true, true, true, false, false, false, false}));
    EXPECT_FALSE(s.ReportOptions[5]);
    EXPECT_FALSE(s.ReportOptions[6]);
    EXPECT_TRUE(s.ReportOptions[7]);
    EXPECT_EQ(s.FinalSignatures[1], QStringLiteral("l'Impresa"));
    EXPECT_EQ(GetReportTitle(), QStringLiteral("DEFAULT (lo crea il programma)"));
    EXPECT_EQ(s.ReportTitles[1], GetReportTitle());

    // Each type has its own column widths; 10 and 2 differ from type 31 in most places.
    ReportType = 10;
    SetDefaultReportSettings();
    EXPECT_EQ(s.ColumnWidths, (std::array<int, 9>{5, 5, 1, 1, 1, 1, 1, 9, 13}));
    ReportType = 2;
    SetDefaultReportSettings();
    EXPECT_EQ(s.ColumnWidths, (std::array<int, 9>{3, 5, 6, 7, 7, 7, 8, 9, 12}));
    for (int i : {0, 1, 7, 8, 11})
        EXPECT_FALSE(s.ReportOptions[size_t(i)]) << i;
    EXPECT_EQ(s.FinalSignatures[0], QStringLiteral("il Tecnico"));
    EXPECT_EQ(s.TitleFont.Cart, QStringLiteral("Times New Roman"));
    EXPECT_EQ(s.TitleFont.Colr, 8388608);
    EXPECT_EQ(s.DescriptionFont.Colr, 128);
    EXPECT_DOUBLE_EQ(s.Interline, 1.1);
    ReportType = 32;
    SetDefaultReportSettings();
    EXPECT_EQ(s.PageNumberPosition, 0);
}

TEST_F(ReportSettingsTest, TheFileHas107LinesAndReadsBack)
{
    // Type 30 has code Lmis, so saving with true writes LmisstLd.dat.
    ReportType = 30;
    SetDefaultReportSettings();
    ReportSettings.Interline = 1.5;
    ReportSettings.PlaceText = "Roma";
    ReportSettings.ColumnWidths[8] = 42;
    ReportSettings.DefaultFont.Cart = "Courier New";
    SaveReportSettings(true);
    const QStringList lines = SettingsFileLines(ProgramFilePath("LmisstLd.dat"));
    ASSERT_EQ(lines.size(), 107);
    EXPECT_EQ(lines[0], "5");
    EXPECT_EQ(lines[12], "42");
    EXPECT_EQ(lines[21], "0"); // ColumnShown[8] off for type 30
    EXPECT_EQ(lines[52], " 1.50000000000000E+0000");
    EXPECT_EQ(lines[57], "0");
    EXPECT_EQ(lines[65], "Roma");
    EXPECT_EQ(lines[66], "il Direttore dei Lavori");
    EXPECT_EQ(lines[95], "Courier New");
    EXPECT_EQ(lines[106], "8388608");
    // Copied before the reset, so the comparison is against what was saved and not against fresh
    // defaults.
    const TReportSettings saved = ReportSettings;
    SetDefaultReportSettings();
    LoadReportSettings(true);
    // Comparing the line lists checks every field at once, with reals and fonts exactly as the
    // file writes them.
    EXPECT_EQ(ReportSettingsLines(ReportSettings), ReportSettingsLines(saved));
    // The saved configuration is another file: still the defaults.
    LoadReportSettings(false);
    // No D file has been saved for type 30, so this load gives the type's default of 3 in place of
    // the 42 just loaded.
    EXPECT_EQ(ReportSettings.ColumnWidths[8], 3);
}

TEST_F(ReportSettingsTest, RealsAreWrittenTwentyThreeCharactersWide)
{
    // Sign or space, one digit, a point, 14 decimals, E and a signed four-digit exponent:
    // 1+1+1+14+1+1+4 = 23 characters.
    EXPECT_EQ(FormatSettingsReal(1.1), " 1.10000000000000E+0000");
    EXPECT_EQ(FormatSettingsReal(1500), " 1.50000000000000E+0003");
    EXPECT_EQ(FormatSettingsReal(0), " 0.00000000000000E+0000");
    EXPECT_EQ(FormatSettingsReal(-0.25), "-2.50000000000000E-0001");
    EXPECT_EQ(FormatSettingsReal(1.1).size(), 23);
}

TEST_F(ReportSettingsTest, AFileCutAfterLine57ReadsZerosAndDefaultFonts)
{
    ReportType = 0;
    SetDefaultReportSettings();
    ReportSettings.SortOrder = 3;
    // Only the first 57 lines are kept. Fields stored later read as zero, false or empty, even
    // SortOrder, which was set to 3 before the cut. Fonts come back as Arial at 10 and
    // PrintWorkNotes as true.
    QStringList lines = ReportSettingsLines(ReportSettings).mid(0, 57);
    WriteTextFileLines(ProgramFilePath("CmetstDd.dat"), lines);
    LoadReportSettings(false);
    const TReportSettings& s = ReportSettings;
    EXPECT_EQ(s.SortOrder, 0);
    EXPECT_FALSE(s.Ascending);
    EXPECT_FALSE(s.PrintTitle);
    EXPECT_EQ(s.DiameterTo, 0);
    EXPECT_TRUE(s.ReportTitles[0].isEmpty());
    EXPECT_EQ(s.DefaultFont.Cart, QStringLiteral("Arial"));
    EXPECT_EQ(s.DescriptionFont.Cart, QStringLiteral("Arial"));
    EXPECT_EQ(s.DescriptionFont.Size, 10);
    EXPECT_TRUE(s.PrintWorkNotes);
}

TEST_F(ReportSettingsTest, ALineThatIsNoNumberStopsTheReadingThere)
{
    SetDefaultReportSettings();
    QStringList lines = ReportSettingsLines(ReportSettings);
    lines[0] = "9";
    lines[5] = "abc"; // ColumnWidths[1]
    lines[45] = "77";
    WriteTextFileLines(ProgramFilePath("CmetstLd.dat"), lines);
    LoadReportSettings(true);
    EXPECT_EQ(ReportSettings.LeftMargin, 9);
    EXPECT_EQ(ReportSettings.ColumnWidths[1], 5);
    EXPECT_EQ(ReportSettings.FirstPageNumber, 1);
    EXPECT_EQ(ReportSettings.TitleFont.Cart, QStringLiteral("Times New Roman"));
}

TEST_F(ReportSettingsTest, ColumnWidthsAreHeldInZeroToHundred)
{
    SetDefaultReportSettings();
    // Each width is reduced modulo 101 into 0..100: 150 gives 49, 101 and 202 give 0, -5 gives 96,
    // -101 gives 0, -1 gives 100.
    ReportSettings.ColumnWidths = {150, 100, 101, 0, -5, -101, 202, 99, -1};
    NormalizeColumnWidths();
    EXPECT_EQ(ReportSettings.ColumnWidths, (std::array<int, 9>{49, 100, 0, 0, 96, 0, 0, 99, 100}));
}

TEST_F(ReportSettingsTest, NotesAreTrimmedAndBlankNotesLeaveNoFile)
{
    // Type 6 has code Lcat. Each note is trimmed at both ends and the control character \x01 is
    // dropped, while a blank note between others stays as an empty line.
    ReportType = 6;
    WriteReportNotes(false, {"  prima riga\t", "", "seconda\x01 riga  "});
    EXPECT_EQ(SettingsFileLines(ProgramFilePath("LcatstDa.dat")), (QStringList{"prima riga", "", "seconda riga"}));
    EXPECT_EQ(ReadReportNotes(false), (QStringList{"prima riga", "", "seconda riga"}));
    // With every note blank, the file already written is removed and reading gives an empty list;
    // an empty list for the L file writes nothing.
    WriteReportNotes(false, {"  ", "", "\t"});
    EXPECT_FALSE(QFile::exists(ProgramFilePath("LcatstDa.dat")));
    EXPECT_TRUE(ReadReportNotes(false).isEmpty());
    WriteReportNotes(true, {});
    EXPECT_FALSE(QFile::exists(ProgramFilePath("LcatstLa.dat")));
}
