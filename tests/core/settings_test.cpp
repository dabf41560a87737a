/*
 * Tests the reading and writing of the program's settings files in the program folder: the system
 * file vemopsys.dat, the session file UltimaSL.DAT, Intestatario.dat and the numbered LarCol
 * files. The fixture resets the system and session globals and PriceFormatCodes both before and
 * after each test. After each test it also clears the forced atomic-save failure, the header lines
 * and the column widths, so no state leaks between tests. Most tests build a file from the default
 * line tables below, change single lines and load it. They then check the globals, the messages
 * collected by DialogHook and the exact lines or bytes written.
 */
#include "core/settings.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"
#include "documents/currentdocuments.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/textfile.h"
#include "support/bytes.h"
#include "support/programfolder.h"
#include "support/savecuts.h"

#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace {

class SettingsTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        SetSystemDefaults();
        // Set here next to the defaults, so that a test which puts unaccepted codes into it leaves
        // none behind for the next test.
        PriceFormatCodes = {12, 12, 12};
        SetSessionDefaults();
    }
    void TearDown() override
    {
        // Passing -1 turns off the forced failure that the failed-write test sets, so a test that
        // stops early cannot make later saves fail.
        SetAtomicSaveFailureAfterBytes(-1);
        SetSystemDefaults();
        PriceFormatCodes = {12, 12, 12};
        SetSessionDefaults();
        StudioHeaderLines = {};
        ClearColumnWidths();
    }

    // A missing or unreadable file fails the expectation and gives an empty list.
    QStringList FileLines(const QString& name) const
    {
        QStringList lines;
        EXPECT_TRUE(ReadTextFileLines(programFolder.FilePath(name), lines));
        return lines;
    }
    // Writes a settings file from the given lines, "\n" separated.
    void WriteLines(const QString& name, const QStringList& lines) const
    {
        // Lines are joined with CR LF, a final CR LF is added and the text is encoded as Latin-1.
        programFolder.WriteFile(name, lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    }
};

// The lines of a default vemopsys.dat, as the table of the system settings lists them.
// clang-format off
const char* const DefaultSystemLines[64] = {
    "12", "12", "12",                                // 1-3 reserved
    "10", "12", "10", "12", "10", "10", "13", "10",  // 4-11 rounding codes
    "2", "1",                                        // 12 code priority, 13 code print mode
    "", "", "",                                      // 14-16 reserved texts
    "1", "1", "1", "900", "1", "0",                  // 17-22
    "24", "1", "24", "1", "0", "0",                  // 23-28
    "1", "1", "1", "0", "1", "0", "0",               // 29-35
    "MS Sans Serif", "0", "0", "12", "3", ".Lavori", // 36-41
    "0", "1", "0", "0", "0", "0", "0",               // 42-48 backup switches (inverted but 43)
    "0", "0", "0", "13", "30", "1", "7", "15",       // 49-56
    ".Salva1", ".Salva2", ".Salva3",                 // 57-59
    "0", "0", "10", "1", "30",                       // 60-64
};

QStringList DefaultSessionLines(const QString& base)
{
    QStringList l;
    l << base << base << base << "1" << "0" << "1" << "100" << base << "0" << "1" << "50" << "0" << "1" << "2"; // 1-14
    for (int i = 15; i <= 44; ++i)
        l << ""; // recent lists
    l << "1" << "7" << "22"; // 45-47
    for (int i = 48; i <= 65; ++i)
        l << ""; // default labour codes
    l << "8" << "1" << "169"; // 66-68
    for (int i = 69; i <= 84; ++i)
        l << ""; // works-in-economy data fields
    l << "6" << "6" << "10" << "10" << "1" << "32768" << "0" << "1,1" << "2" << "9";  // 85-94
    l << "6" << "6" << "10" << "10" << "1" << "32768" << "0" << "1,2" << "2" << "10"; // 95-104
    l << "0" << "1" << "12" << "13" << "10" << "10";                                  // 105-110
    l << "1" << "1" << "0" << "9" << "1" << "" << "15" << "1" << "1" << "0";          // 111-120
    l << "210" << base << "1" << "1" << "1" << "" << "0" << "1";                      // 121-128
    l << "0" << "0" << "0" << "0" << "297" << "1" << "";                              // 129-135
    l << "" << "" << "" << "" << "" << "";                                            // 136-141
    l << "0" << "" << "" << "" << "1" << "1" << "1" << "" << "" << base;              // 142-151
    l << "10" << "0" << "" << "0" << "0" << "0" << "0" << "1" << "1";                 // 152-160
    l << "0" << "0" << "1" << "1" << "1" << "0" << "2" << "0";                        // 161-168
    l << "0" << "0" << "0" << "" << "" << "" << "" << "" << "" << "0";                // 169-178
    l << "0" << "0" << "0" << "0" << "0" << "0" << "0";                               // 179-185
    // Nineteen cover model names, in the order that DefaultCoverModels indexes 0-18 hold them.
    l << "Preventivazione-03B" << "Preventivazione-03B" << "Preventivazione-03B" << "Preventivazione-03B"
      << "Preventivazione-01B" << "Preventivazione-01B" << "Preventivazione-01B" << "Preventivazione-01B"
      << "Preventivazione-01B" << "Preventivazione-03B" << "C_Libretto_Misure-01" << "C_Sal-01"
      << "C_Sal_finale-01" << "C_Certificato_Pagamento-01" << "C_Registro_Contabilita-01"
      << "C_Sommario_Registro-01" << "C_Riepilogo_Categorie-01" << "C_Libretto_Ferri-01"
      << "C_Lavori_in_Economia-01"; // 186-204
    l << "0" << "0" << "1" << "1" << ""; // 205-209
    return l;
}
// clang-format on

void ExpectLinesEqual(const QStringList& actual, const QStringList& expected)
{
    // The sizes are asserted first, so the loop below never indexes past the end of actual.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
}

TEST_F(SettingsTest, DefaultSystemFileIsWrittenLineByLineAsTheTableSays)
{
    // With no file present the load leaves the defaults in place and must show no message.
    LoadSystemSettings(); // no file: the defaults
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
    ASSERT_TRUE(SaveSystemSettings());
    QStringList expected;
    for (const char* line : DefaultSystemLines)
        expected << QString::fromLatin1(line);
    // The comparison goes line by line, so a shifted or missing line is reported with its 1-based
    // number.
    ExpectLinesEqual(FileLines("vemopsys.dat"), expected);
    // CR LF after every line, the last one included.
    EXPECT_TRUE(ReadWholeFile(programFolder.FilePath("vemopsys.dat")).endsWith("\r\n30\r\n"));
}

// The hours, lunch break, options and default labour articles of works in economy: the file keeps
// the program's own, whatever values a list has put in use since, and a load or a reset puts the
// values in use back to the settings.
TEST_F(SettingsTest, TheSessionFileKeepsTheEconomySettingsNotTheValuesInUse)
{
    // Each entry pairs a session-file line with the value kept in the settings and a different
    // value put in use, so the checks can tell the two apart.
    struct Value
    {
        int line; // 1-based
        QString setting;
        QString inUse;
        std::function<void(EconomyListSettings&, const QString&)> set;
        std::function<QString()> readInUse;
    };
    // Build setters from a pointer to a member of EconomyListSettings; flag treats only "1" as
    // true.
    const auto real = [](double EconomyListSettings::*member) {
        return [member](EconomyListSettings& s, const QString& text) { s.*member = text.toDouble(); };
    };
    const auto flag = [](bool EconomyListSettings::*member) {
        return [member](EconomyListSettings& s, const QString& text) { s.*member = text == "1"; };
    };
    // These lambdas hold a reference to the global and read it when called. FormatNumber(17,
    // false, ...) turns the value into text comparable with the setting.
    const auto shownReal = [](const double& value) { return [&value] { return FormatNumber(17, false, value); }; };
    const auto shownFlag = [](const bool& value) { return [&value] { return QString(value ? "1" : "0"); }; };
    const Value values[] = {
        {46, "8", "6", real(&EconomyListSettings::OrdinaryHoursFrom), shownReal(OrdinaryHoursFrom)},
        {47, "17", "20", real(&EconomyListSettings::OrdinaryHoursTo), shownReal(OrdinaryHoursTo)},
        {50, "23", "13",
         [](EconomyListSettings& s, const QString& text) { s.DefaultLabourCodes[1][2] = text; },
         [] { return DefaultLabourCodes[1][2]; }},
        {107, "12", "13", real(&EconomyListSettings::LunchBreakFrom), shownReal(LunchBreakFrom)},
        {108, "14", "15", real(&EconomyListSettings::LunchBreakTo), shownReal(LunchBreakTo)},
        {160, "0", "1", flag(&EconomyListSettings::NetOrdinaryHours), shownFlag(NetOrdinaryHours)},
        {185, "1", "0", flag(&EconomyListSettings::ShowStaffNames), shownFlag(ShowStaffNamesInOvertime)},
    };
    for (const Value& v : values) {
        // The settings go into SessionSettingsState.Economy and the differing values into
        // EconomyValuesInUse.
        v.set(SessionSettingsState.Economy, v.setting);
        v.set(EconomyValuesInUse, v.inUse);
    }
    ASSERT_TRUE(SaveSessionSettings());
    const QStringList written = FileLines("UltimaSL.DAT");
    // value() gives an empty string for a missing line, so a short file fails the check instead of
    // indexing out of range.
    for (const Value& v : values)
        EXPECT_EQ(written.value(v.line - 1), v.setting) << "line " << v.line;

    // The in-use values are put back before loading, so the load itself must replace them with the
    // settings.
    for (const Value& v : values)
        v.set(EconomyValuesInUse, v.inUse);
    LoadSessionSettings();
    for (const Value& v : values)
        EXPECT_EQ(v.readInUse(), v.setting) << "line " << v.line;

    // Put back again, so the reset must restore the defaults too: 7 for the ordinary hours start,
    // an empty labour code, net hours on and staff names off.
    for (const Value& v : values)
        v.set(EconomyValuesInUse, v.inUse);
    SetSessionDefaults();
    EXPECT_DOUBLE_EQ(OrdinaryHoursFrom, 7);
    EXPECT_DOUBLE_EQ(SessionSettingsState.Economy.OrdinaryHoursFrom, 7);
    EXPECT_TRUE(DefaultLabourCodes[1][2].isEmpty());
    EXPECT_TRUE(NetOrdinaryHours);
    EXPECT_FALSE(ShowStaffNamesInOvertime);
}

TEST_F(SettingsTest, DefaultSessionFileIsWrittenLineByLineAsTheTableSays)
{
    LoadSystemSettings();
    LoadSessionSettings();
    ASSERT_TRUE(SaveSessionSettings());
    // The default base path that the session defaults write on several lines.
    const QString base = ProgramFolder() + "Lavori/Esempio 1";
    ExpectLinesEqual(FileLines("UltimaSL.DAT"), DefaultSessionLines(base));
}

TEST_F(SettingsTest, SystemValuesSurviveASaveAndALoad)
{
    // Non-default values, including a negative code and a folder with blanks and a tab around it,
    // to see each one come back.
    BillQuantityCode = 13;
    BookAmountCode = -5;
    HoursCode = 20;
    FourDigitYears = false;
    SpaceThousandsSeparator = false;
    PublicBodiesAccounting = true;
    WorkingFolderMode = 1;
    WorkingFolder = QStringLiteral("  /dati/lavori\t");
    BackupFolders[2] = QStringLiteral("/backup/due");
    BackupFolderOn[3] = false;
    LastBackupDay[1] = 5; // session value: not in this file
    ReservedSystemReal = 1234.5;
    GridCellLeftMargin = 2;
    CodePrintMode = 2;
    SpreadsheetFontName = QStringLiteral("Arial");
    ASSERT_TRUE(SaveSystemSettings());

    // Resetting before the load makes any value that is not read back show up as its default.
    SetSystemDefaults();
    LoadSystemSettings();
    EXPECT_EQ(BillQuantityCode, 13);
    EXPECT_EQ(BookAmountCode, -5);
    EXPECT_EQ(HoursCode, 20);
    EXPECT_FALSE(FourDigitYears);
    EXPECT_FALSE(SpaceThousandsSeparator);
    EXPECT_TRUE(PublicBodiesAccounting);
    EXPECT_EQ(WorkingFolderMode, 1);
    // The blanks and the tab around the folder are gone after the round trip.
    EXPECT_EQ(WorkingFolder, QStringLiteral("/dati/lavori"));
    EXPECT_EQ(BackupFolders[2], QStringLiteral("/backup/due"));
    EXPECT_FALSE(BackupFolderOn[3]);
    // Turning off one backup switch leaves its neighbour on.
    EXPECT_TRUE(BackupFolderOn[2]);
    EXPECT_DOUBLE_EQ(ReservedSystemReal, 1234.5);
    // The margin of 2 is read back as a text shift of 3 - 2 = 1.
    EXPECT_EQ(GridCellTextShift, 1);
    EXPECT_EQ(ReportCodePrintMode, 2);
    EXPECT_EQ(SpreadsheetFontName, QStringLiteral("Arial"));
    EXPECT_EQ(FileLines("vemopsys.dat")[27], QStringLiteral("1.234,5"));
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
}

TEST_F(SettingsTest, AfterReadingRulesOfTheSystemFile)
{
    QStringList lines;
    for (const char* line : DefaultSystemLines)
        lines << QString::fromLatin1(line);
    // -5 and, below, 0 both give the default of 30 rather than a bound.
    lines[63] = "-5"; // line 64: MaxDescriptionChars
    lines[32] = "0";  // line 33: inverted, so true
    lines[56] = "";   // line 57: blank backup folder
    lines[60] = "3";  // line 61: grid cell margin
    WriteLines("vemopsys.dat", lines);
    LoadSystemSettings();
    EXPECT_EQ(MaxDescriptionChars, 30);
    EXPECT_TRUE(PublicBodiesAccounting);
    EXPECT_EQ(BackupFolders[1], QStringLiteral(".Salva1"));
    // A margin of 3 gives a text shift of 3 - 3 = 0.
    EXPECT_EQ(GridCellTextShift, 0);
    lines[63] = "0";
    lines[32] = "1";
    WriteLines("vemopsys.dat", lines);
    LoadSystemSettings();
    EXPECT_EQ(MaxDescriptionChars, 30);
    EXPECT_FALSE(PublicBodiesAccounting);
}

TEST_F(SettingsTest, FormatCodesOutsideTheAcceptedSetAreResetAtEveryLoad)
{
    struct Case
    {
        int line; // 1-based line of vemopsys.dat
        int* code;
        const char* value;
        int expected;
    } cases[] = {
        {4, &BillQuantityCode, "5", 10},
        {5, &BillAmountCode, "19", 12},
        {10, &RebarWeightCode, "29", 13},
        {11, &PercentCode, "-1", 10},
        {23, &BillUnitPriceCode, "7", 24},
        {29, &LireTotalCode, "40", 1},
        {62, &HoursCode, "-1", 10},
        {39, &ScheduleCode, "0", 0},
        {6, &BookQuantityCode, "4", 4},
        {7, &BookAmountCode, "10", 10},
        {8, &RebarNumberCode, "28", 28},
        {9, &RebarLengthCode, "-3", -3},
        {25, &BookUnitPriceCode, "-1000", -1000},
    };
    QStringList lines;
    for (const char* line : DefaultSystemLines)
        lines << QString::fromLatin1(line);
    for (const Case& c : cases)
        lines[c.line - 1] = QString::fromLatin1(c.value);
    WriteLines("vemopsys.dat", lines);
    // PriceFormatCodes is not written into the file. Even so, the loads replace its unaccepted 5,
    // -1 and 30 with 24, 24 and 1.
    PriceFormatCodes = {5, -1, 30};
    // Twice: the second load (the system-parameters dialog reloading) must check as well.
    for (int pass = 0; pass < 2; ++pass) {
        LoadSystemSettings();
        for (const Case& c : cases)
            EXPECT_EQ(*c.code, c.expected) << "line " << c.line << " pass " << pass;
    }
    EXPECT_EQ(PriceFormatCodes[0], 24);
    EXPECT_EQ(PriceFormatCodes[1], 24);
    EXPECT_EQ(PriceFormatCodes[2], 1);
    // -2 is accepted and -1 is not, so an accepted negative is not simply any value below zero.
    EXPECT_TRUE(IsAcceptedFormatCode(-2));
    EXPECT_FALSE(IsAcceptedFormatCode(-1));
}

// Three bad lines give a single message naming the file, and each bad value reads as zero. The
// boolean becomes false, the real becomes 0 and the code becomes 0.
TEST_F(SettingsTest, BadNumbersGiveZeroAndOneMessage)
{
    QStringList lines;
    for (const char* line : DefaultSystemLines)
        lines << QString::fromLatin1(line);
    lines[3] = "abc";    // line 4, an integer
    lines[16] = "x";     // line 17, a boolean
    lines[27] = "1,2,3"; // line 28, a real
    WriteLines("vemopsys.dat", lines);
    LoadSystemSettings();
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList({QStringLiteral("Errore: Dati numerici errati: vemopsys.dat")}));
    EXPECT_FALSE(FourDigitYears);
    EXPECT_DOUBLE_EQ(ReservedSystemReal, 0);
    // 0 is an accepted code, so the bad line stays 0.
    EXPECT_EQ(BillQuantityCode, 0);
    // A good line next to the bad ones still loads its default.
    EXPECT_EQ(BillAmountCode, 12);
}

TEST_F(SettingsTest, ShortAndLongSessionFilesReadWithoutMessage)
{
    QStringList lines = DefaultSessionLines(QStringLiteral("/x/base"));
    lines[8] = "1";   // line 9: AdvancedSearchOnly, always false after loading
    lines[127] = "0"; // line 128
    QStringList shortFile = lines.mid(0, 150);
    WriteLines("UltimaSL.DAT", shortFile);
    LoadSessionSettings();
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
    EXPECT_FALSE(AdvancedSearchOnly);
    EXPECT_EQ(CurrentBillPath, QStringLiteral("/x/base"));
    EXPECT_FALSE(VerticalMenu);
    // Lines 151-209 read as empty lines.
    EXPECT_EQ(PriceListBaseName[0], QString());
    EXPECT_EQ(ArticlePrintLeftMargin, 0);
    EXPECT_FALSE(CategorySearchQuickPick);
    EXPECT_DOUBLE_EQ(TotalUsageTime, 0);
    // An absent inverted boolean reads as empty, which gives true.
    EXPECT_TRUE(PrintAllItems); // inverted booleans read true
    EXPECT_TRUE(AutoColumnWidths[2]);
    EXPECT_FALSE(BillPreviewCover);
    EXPECT_EQ(DefaultCoverModels[0], QString());
    EXPECT_EQ(DefaultCoverModels[18], QString());

    QStringList longFile = lines;
    longFile << "extra"
             << "lines";
    WriteLines("UltimaSL.DAT", longFile);
    LoadSessionSettings();
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
    EXPECT_EQ(GridReportColumnMasks[MaskSalSummary], QString());
    EXPECT_EQ(DefaultCoverModels[18], QStringLiteral("C_Lavori_in_Economia-01"));
}

TEST_F(SettingsTest, SessionValuesSurviveASaveAndALoad)
{
    CurrentBillPath = QStringLiteral("/lavori/Casa Rossi");
    RecentBills[0] = QStringLiteral("/lavori/Casa Rossi");
    RecentMeasurementBooks[9] = QStringLiteral("/lavori/Scuola");
    RecentPriceLists[3] = QStringLiteral("/prezzi/Regione 2024");
    SessionSettingsState.Economy.DefaultLabourCodes[6][2] = QStringLiteral("123");
    DefaultEconomyFieldNames[8] = QStringLiteral("Comune");
    DefaultEconomyFieldValues[8] = QString::fromUtf8("Città");
    FortnightListPrintSettings.Interline = 1.5;
    WorkOrderPrintSettings.PrinterFontSize = 12;
    TextReportSettings.ExtraLines = 0;
    GridExportSettings.FixedWidth = true;
    GridExportSettings.DelimiterIndex = 4;
    GridReportColumnMasks[MaskWorksSchedule] = QStringLiteral("SSNS");
    GridReportColumnMasks[MaskSalSummary] = QStringLiteral("NS");
    LastBackupDay[3] = PackDate(1, 2, 2024);
    TotalUsageTime = 12.3456;
    DefaultCoverModels[5] = QStringLiteral("Mio modello");
    AdvancedSearchOnly = true;
    AutoColumnWidths[1] = false;
    // Surrounding blanks and a control character that must not reach the file.
    CurrentUserName = QStringLiteral(" ROSSI\x01 ");
    ASSERT_TRUE(SaveSessionSettings());
    const QStringList written = FileLines("UltimaSL.DAT");
    EXPECT_EQ(written[125], QString()); // line 126 always empty
    // The name is written trimmed and without the control character.
    EXPECT_EQ(written[176], QStringLiteral("ROSSI"));
    EXPECT_EQ(written[156], QStringLiteral("12,3456"));

    SetSessionDefaults();
    LoadSessionSettings();
    EXPECT_EQ(CurrentBillPath, QStringLiteral("/lavori/Casa Rossi"));
    EXPECT_EQ(RecentBills[0], QStringLiteral("/lavori/Casa Rossi"));
    EXPECT_EQ(RecentMeasurementBooks[9], QStringLiteral("/lavori/Scuola"));
    EXPECT_EQ(RecentPriceLists[3], QStringLiteral("/prezzi/Regione 2024"));
    EXPECT_EQ(DefaultLabourCodes[6][2], QStringLiteral("123"));
    EXPECT_EQ(DefaultEconomyFieldValues[8], QString::fromUtf8("Città"));
    EXPECT_DOUBLE_EQ(FortnightListPrintSettings.Interline, 1.5);
    EXPECT_EQ(WorkOrderPrintSettings.PrinterFontSize, 12);
    // Some values come back through other globals: ExtraLines through TextReportExtraRows and
    // FixedWidth through ExportFixedWidth.
    EXPECT_EQ(TextReportExtraRows, 0);
    EXPECT_TRUE(ExportFixedWidth);
    EXPECT_EQ(GridExportSettings.DelimiterIndex, 4);
    EXPECT_EQ(GridReportColumnMasks[MaskWorksSchedule], QStringLiteral("SSNS"));
    EXPECT_EQ(GridReportColumnMasks[MaskSalSummary], QStringLiteral("NS"));
    EXPECT_EQ(LastBackupDay[3], PackDate(1, 2, 2024));
    EXPECT_DOUBLE_EQ(TotalUsageTime, 12.3456);
    EXPECT_EQ(DefaultCoverModels[5], QStringLiteral("Mio modello"));
    // Saved as true, but cleared by the load.
    EXPECT_FALSE(AdvancedSearchOnly);
    EXPECT_FALSE(AutoColumnWidths[1]);
    EXPECT_EQ(CurrentUserName, QStringLiteral("ROSSI"));
}

TEST_F(SettingsTest, SavesCutAfterEveryByteKeepTheOldFile)
{
    struct Case
    {
        const char* file;
        bool (*save)();
        int* changed;
    };
    // One case per file: a first save creates the old file, then a changed value makes the new
    // contents differ from it.
    for (const Case& c : {Case{"vemopsys.dat", SaveSystemSettings, &BillQuantityCode},
                          Case{"UltimaSL.DAT", SaveSessionSettings, &ShortDescHeadChars}}) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(c.save());
        const QByteArray old = ReadWholeFile(programFolder.FilePath(c.file));
        *c.changed = 13;
        // Gets the path, the old bytes and the save function to run.
        CutFileSaveAtEveryByte(programFolder.FilePath(c.file), QString(), old, QByteArray(), c.save);
    }
}

TEST_F(SettingsTest, ValuesReadOutsideTheirRangeAreClamped)
{
    ASSERT_TRUE(SaveSystemSettings());
    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(programFolder.FilePath("vemopsys.dat"), lines));
    struct Case
    {
        int line; // 1-based, as the file's table numbers them
        const char* stored;
        int* setting;
        int expected;
    };
    const Case cases[] = {
        {61, "-2147483648", &GridCellLeftMargin, -20},
        {61, "2147483647", &GridCellLeftMargin, 50},
        {12, "7", &CodePriority, 2},
        {13, "-1", &CodePrintMode, 0},
        {20, "-5", &PreviewResolution, 500},
        {32, "99", &PrinterFontDelta, 5},
        {34, "9", &DecimalsInWordsStyle, 3},
        {40, "4", &WorkingFolderMode, 3},
        {52, "25", &BackupHour, 23},
        {53, "-1", &BackupMinute, 0},
        {64, "100000", &MaxDescriptionChars, 9999},
        {64, "-3", &MaxDescriptionChars, 30},
    };
    for (const Case& c : cases) {
        QStringList changed = lines;
        changed[c.line - 1] = c.stored;
        ASSERT_TRUE(WriteTextFileLines(programFolder.FilePath("vemopsys.dat"), changed));
        LoadSystemSettings();
        EXPECT_EQ(*c.setting, c.expected) << "line " << c.line << " " << c.stored;
    }
    // Whatever margin the last load gave, the text shift follows as 3 minus it.
    EXPECT_EQ(GridCellTextShift, 3 - GridCellLeftMargin);
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
}

TEST_F(SettingsTest, AFailedWriteKeepsTheOldFileAndTellsTheUser)
{
    ASSERT_TRUE(SaveSystemSettings());
    const QByteArray before = ReadWholeFile(programFolder.FilePath("vemopsys.dat"));
    BillQuantityCode = 13;
    // Every save fails once 10 bytes are written: the system, session and column-width saves
    // alike.
    SetAtomicSaveFailureAfterBytes(10);
    EXPECT_FALSE(SaveSystemSettings());
    EXPECT_FALSE(SaveSessionSettings());
    EXPECT_FALSE(SaveColumnWidths(11));
    SetAtomicSaveFailureAfterBytes(-1);
    // The system file keeps its earlier bytes, and the session file, never saved before, is not
    // created.
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("vemopsys.dat")), before);
    EXPECT_FALSE(QFileInfo::exists(programFolder.FilePath("UltimaSL.DAT")));
    // Each failed save adds its own message, three in all.
    EXPECT_EQ(DialogHook::MessageTexts().size(), 3);
    for (const QString& text : DialogHook::MessageTexts())
        EXPECT_TRUE(text.startsWith(QStringLiteral("Errore: "))) << text.toStdString();
}

TEST_F(SettingsTest, ExistingFilesAreFoundWhateverTheirCase)
{
    QStringList lines;
    for (const char* line : DefaultSystemLines)
        lines << QString::fromLatin1(line);
    lines[3] = "13";
    // An upper-case name is found on load and written back under that same name, with no
    // lower-case copy made.
    WriteLines("VEMOPSYS.DAT", lines);
    LoadSystemSettings();
    EXPECT_EQ(BillQuantityCode, 13);
    BillQuantityCode = 14;
    ASSERT_TRUE(SaveSystemSettings());
    EXPECT_EQ(FileLines("VEMOPSYS.DAT")[3], QStringLiteral("14"));
    EXPECT_FALSE(QFileInfo::exists(programFolder.FilePath("vemopsys.dat")));
}

TEST_F(SettingsTest, CoverModelDefaultsBySection)
{
    DefaultCoverModels.fill(QStringLiteral("x"));
    // Section 0 fills the estimate models, here indexes 0 and 4, and leaves index 10 alone.
    // Section 2 fills 13 but not 9.
    SetDefaultCoverModels(0);
    EXPECT_EQ(DefaultCoverModels[0], QStringLiteral("Preventivazione-03B"));
    EXPECT_EQ(DefaultCoverModels[4], QStringLiteral("Preventivazione-01B"));
    EXPECT_EQ(DefaultCoverModels[10], QStringLiteral("x"));
    DefaultCoverModels.fill(QStringLiteral("x"));
    SetDefaultCoverModels(2);
    EXPECT_EQ(DefaultCoverModels[9], QStringLiteral("x"));
    EXPECT_EQ(DefaultCoverModels[13], QStringLiteral("C_Certificato_Pagamento-01"));
}

TEST_F(SettingsTest, StudioHeaderLines)
{
    // With no file present every header line is empty.
    LoadStudioHeaderLines();
    EXPECT_EQ(StudioHeaderLines[0], QString());
    StudioHeaderLines[0] = QStringLiteral("  Studio Tecnico Rossi  ");
    StudioHeaderLines[7] = QStringLiteral("Tel.\t 123 ");
    ASSERT_TRUE(SaveStudioHeaderLines());
    // The save writes eight lines, trimming each one and turning the inner tab and space into one
    // space.
    EXPECT_EQ(FileLines("Intestatario.dat"), QStringList({"Studio Tecnico Rossi", "", "", "", "", "", "", "Tel. 123"}));
    // On this load only the first line comes back trimmed, and lines missing from the file replace
    // the old values with empty text.
    programFolder.WriteFile("Intestatario.dat", "  Primo  \r\n  secondo  \r\n");
    StudioHeaderLines.fill(QStringLiteral("old"));
    LoadStudioHeaderLines();
    EXPECT_EQ(StudioHeaderLines[0], QStringLiteral("Primo"));
    EXPECT_EQ(StudioHeaderLines[1], QStringLiteral("  secondo  "));
    EXPECT_EQ(StudioHeaderLines[7], QString());
}

TEST_F(SettingsTest, ColumnWidthFiles)
{
    ColumnWidthTable.fill(7);
    // With no file the load returns false and zeroes the whole table.
    EXPECT_FALSE(LoadColumnWidths(25));
    for (int w : ColumnWidthTable)
        EXPECT_EQ(w, 0);

    // Thirty-one widths make a file of 31 lines.
    for (int i = 0; i < 31; ++i)
        ColumnWidthTable[i] = 10 * i;
    ASSERT_TRUE(SaveColumnWidths(11));
    EXPECT_EQ(FileLines("LarCol11.DAT").size(), 31);
    ClearColumnWidths();
    ASSERT_TRUE(LoadColumnWidths(11));
    EXPECT_EQ(ColumnWidthTable[30], 300);
    EXPECT_TRUE(DialogHook::Messages().isEmpty());

    // The unreadable "zz" reads as 0 with a single message, widths past the file's end are 0, and
    // the load still returns true.
    programFolder.WriteFile("LarCol34.DAT", "10\r\nzz\r\n30\r\n");
    ASSERT_TRUE(LoadColumnWidths(34));
    EXPECT_EQ(ColumnWidthTable[0], 10);
    EXPECT_EQ(ColumnWidthTable[1], 0);
    EXPECT_EQ(ColumnWidthTable[2], 30);
    EXPECT_EQ(ColumnWidthTable[3], 0);
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList({QStringLiteral("Errore: Dati numerici errati: LarCol34.DAT")}));
}

TEST_F(SettingsTest, CountTextFileLines)
{
    // A last line without an ending counts, a final line ending adds no line, and an empty or
    // missing file counts 0.
    EXPECT_EQ(CountTextFileLines(programFolder.WriteFile("a.txt", "one\r\ntwo\r\nthree")), 3);
    EXPECT_EQ(CountTextFileLines(programFolder.WriteFile("b.txt", "one\ntwo\n")), 2);
    EXPECT_EQ(CountTextFileLines(programFolder.WriteFile("c.txt", "")), 0);
    EXPECT_EQ(CountTextFileLines(programFolder.FilePath("missing.txt")), 0);
}

} // namespace
