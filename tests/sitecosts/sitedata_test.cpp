/*
 * Tests the site data files, which are CRLF text written one value per line. File names are built
 * from the month and year. Cost codes are normalised, highlighted and sorted, and postings are
 * sorted by day. The readers cut long fields and stop at the first bad number. The tests also
 * cover a failed atomic save that keeps the old file, backups of sites whose names differ only by
 * a dot, and installing the shipped starter code list. The fixture resets program state, scripts
 * dialogs and sets a site path in the program folder. Teardown switches off the simulated save
 * failure.
 */
#include "sitecosts/currentsite.h"
#include "sitecosts/sitedata.h"

#include "app/programstate.h"
#include "core/globaldata.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/winfs.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/programfolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

class SiteDataTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        DialogHook::SetScripted(true);
        DialogHook::Reset();
        site = programFolder.Path() + "Cantiere";
    }
    // -1 turns off the injected save failure, so a test that sets one cannot make saves in later
    // tests fail.
    void TearDown() override { SetAtomicSaveFailureAfterBytes(-1); }
    QString site;
};

// Builds the bytes a data file should hold: each line as Latin-1 followed by CR LF, so {"5",
// "U0001"} gives "5\r\nU0001\r\n".
QByteArray Crlf(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

} // namespace

TEST(SiteFileNames, MonthCharactersYearsAndExtensions)
{
    const struct
    {
        int month;
        int year;
        const char* sheet;
    } cases[] = {{3, 2013, "S.313"}, {12, 2013, "S.C13"}, {10, 2009, "S.A09"}, {11, 2005, "S.B05"},
                 {13, 2013, "S.013"}, {0, 2000, "S.000"}, {9, 1913, "S.913"}};
    for (const auto& c : cases)
        EXPECT_EQ(MonthlySheetFileName("S", c.month, c.year), QString(c.sheet)) << c.month << "/" << c.year;
    EXPECT_EQ(BalancesFileName("S", 2013), "S.S13");
    EXPECT_EQ(BalancesFileName("S", 2000), "S.S00");
    EXPECT_EQ(SiteHeaderFileName("/a/S"), "/a/S.csc");
    EXPECT_EQ(CostCodesFileName("/a/S", false), "/a/S.cdc");
    // The default list has the same name whatever site is passed in.
    EXPECT_TRUE(CostCodesFileName("/a/S", true).endsWith("CodCosti.dat"));
}

TEST(SiteCodes, NormalizeIncomeAndBrackets)
{
    const struct
    {
        const char* text;
        bool pad;
        const char* expected;
    } codes[] = {{"  u12 ", true, "U0012"}, {"+", true, "E"},         {"E123", true, "E123"},
                 {"E1234", true, "E1234"},  {"E12345", true, "E12345"}, {"-7", true, "U0007"},
                 {"+12", false, "E12"},     {"", true, ""},             {"x1", true, "X0001"}};
    for (const auto& c : codes)
        EXPECT_EQ(NormalizeCostCode(c.text, c.pad), QString(c.expected)) << c.text;

    // A leading space is ignored, but only an upper-case "E" counts as income.
    EXPECT_TRUE(IsIncomeCode(" E0001"));
    EXPECT_FALSE(IsIncomeCode("e0001"));
    EXPECT_FALSE(IsIncomeCode("U0001"));

    // Only the first complete "[...]" is removed and the ends are trimmed, leaving the two spaces
    // that surrounded it. A "]" before the "[" removes nothing.
    EXPECT_EQ(StripBracketedText(" Nolo [a caldo] gru "), "Nolo  gru");
    EXPECT_EQ(StripBracketedText("a] b [c"), "a] b [c");
    EXPECT_EQ(StripBracketedText("a [x] b [y] c"), "a  b [y] c");
}

TEST(SiteCodes, RowColoursFollowTheFirstLetter)
{
    ResetProgramState();
    // E rows are green, U rows red and everything else black. The code is not trimmed, so " E0001"
    // is black, and with highlighting off every row is black.
    EXPECT_EQ(CostCodeRowColor("E0001"), QColor(0, 128, 0));
    EXPECT_EQ(CostCodeRowColor("U0001"), QColor(255, 0, 0));
    EXPECT_EQ(CostCodeRowColor(" E0001"), QColor(0, 0, 0)); // not trimmed
    EXPECT_EQ(CostCodeRowColor("X0001"), QColor(0, 0, 0));
    HighlightCostRows = false;
    EXPECT_EQ(CostCodeRowColor("E0001"), QColor(0, 0, 0));
}

TEST_F(SiteDataTest, MonthlySheetIsWrittenLineByLine)
{
    // Each posting is written as six lines: day, code, note, unit, quantity and price.
    Postings postings{{5, "U0001", "Nolo \xe9scavatore", "ore", 8, 1500},
                      {7, "", "", "m", 1, 1},       // blank code and note: skipped
                      {31, "E0002", "", "", -2.5, 0.1}};
    // The note is set to the character é itself, so the expected byte 0xE9 shows that notes are
    // written as Latin-1.
    postings[0].DESCR = QString::fromUtf8("Nolo \u00e9scavatore");
    const QString path = MonthlySheetFileName(site, 3, 2013);
    ASSERT_TRUE(WriteMonthlySheet(path, postings));
    QByteArray expected = Crlf({"5", "U0001"});
    expected += QByteArray("Nolo \xe9scavatore\r\n");
    // Numbers take 15 significant digits, a sign or a space, and a four-digit signed exponent:
    // 1500 is " 1.50000000000000E+0003". The posting with a blank code and note writes nothing.
    expected += Crlf({"ore", " 8.00000000000000E+0000", " 1.50000000000000E+0003", "31", "E0002", "", "",
                      "-2.50000000000000E+0000", " 1.00000000000000E-0001"});
    EXPECT_EQ(FirstDifference(ReadWholeFile(path), expected), "");

    Postings back;
    const SiteFileRead read = ReadMonthlySheet(path, back);
    // Reading back gives only the two postings that were written, equal to the first and third.
    EXPECT_EQ(read.Count, 2);
    EXPECT_FALSE(read.Unreadable());
    EXPECT_EQ(back[0], postings[0]);
    EXPECT_EQ(back[1], postings[2]);

    // Rewriting keeps the previous content as the backup; an empty month removes the file.
    ASSERT_TRUE(WriteMonthlySheet(path, {postings[0]}));
    EXPECT_EQ(ReadWholeFile(OldBackupPath(path)), expected);
    // This list holds only the blank posting, so nothing is written and the sheet is removed,
    // while the backup stays.
    ASSERT_TRUE(WriteMonthlySheet(path, {postings[1]}));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QFile::exists(OldBackupPath(path)));
}

TEST_F(SiteDataTest, BalancesHeaderAndCodesAreWrittenLineByLine)
{
    MonthlyIncome[1] = 1000;
    MonthlyExpense[12] = 250.75;
    UseDefaultCostCodes = false;
    ASSERT_TRUE(SaveSiteBalances(site, 2013));
    // The header's second line is "0" because UseDefaultCostCodes was false when the balances were
    // saved.
    EXPECT_EQ(ReadWholeFile(site + ".csc"), QByteArray("Costi Cantieri\r\n0\r\n"));
    QStringList lines;
    for (int i = 0; i < 24; ++i)
        lines << " 0.00000000000000E+0000";
    lines[0] = " 1.00000000000000E+0003";
    lines[23] = " 2.50750000000000E+0002";
    EXPECT_EQ(FirstDifference(ReadWholeFile(site + ".S13"), Crlf(lines)), "");

    CostCodes codes(1);
    codes[0].Rec = {"U0001", "Nolo gru", "ore", 8, 45.5};
    ASSERT_TRUE(WriteCostCodes(site + ".cdc", codes));
    EXPECT_EQ(ReadWholeFile(site + ".cdc"),
              Crlf({"U0001", "Nolo gru", "ore", " 8.00000000000000E+0000", " 4.55000000000000E+0001"}));

    MonthlyIncome = {};
    UseDefaultCostCodes = true;
    // Loading with true reads the header too. It restores UseDefaultCostCodes as false and so
    // loads the site's own one-code list.
    ASSERT_TRUE(LoadSiteBalances(site, 2013, true));
    EXPECT_EQ(MonthlyIncome[1], 1000);
    EXPECT_EQ(MonthlyExpense[12], 250.75);
    EXPECT_FALSE(UseDefaultCostCodes);
    ASSERT_EQ(CostCodeList.size(), 1u); // the site's own list, by its header
    // The sums cover months 1 to n. With n = 0 the 1000 of January is not counted, and expense
    // through November is zero because only December has a value.
    EXPECT_EQ(SumIncomeMonths(0), 0);
    EXPECT_EQ(SumExpenseMonths(12), 250.75);
    EXPECT_EQ(SumExpenseMonths(11), 0);
}

TEST_F(SiteDataTest, MissingFilesReadAsEmpty)
{
    MonthlyIncome[3] = 7;
    UseDefaultCostCodes = false;
    // With no files for 2014 the months are cleared (the 7 set above is gone) and the default list
    // is chosen. The loads return zero codes and show no error.
    LoadSiteBalances(site, 2014, false);
    EXPECT_EQ(SumIncomeMonths(12) + SumExpenseMonths(12), 0);
    EXPECT_TRUE(UseDefaultCostCodes);
    EXPECT_EQ(LoadMonthlySheet(site + ".114", true), 0);
    EXPECT_EQ(LoadCostCodes(site + ".cdc", true), 0);
    EXPECT_TRUE(MessagesShown("error").isEmpty());
}

TEST_F(SiteDataTest, ReadersCutWidthsAndStopAtABadNumber)
{
    // A code of eight characters keeps five; a unit longer than 15 keeps 15.
    programFolder.WriteFile("Cantiere.cdc", Crlf({" U0001XYZ", "Nolo", "metri cubi al giorno", "1", "2.5E+0001"}));
    EXPECT_EQ(LoadCostCodes(site + ".cdc", true), 1);
    EXPECT_EQ(CostCodeList[0].Rec.COD, "U0001");
    EXPECT_EQ(CostCodeList[0].Rec.UM, "metri cubi al g");
    EXPECT_EQ(CostCodeList[0].Rec.Prz, 25);

    // Trailing blank lines make no posting; a code is trimmed and upper-cased.
    programFolder.WriteFile("Cantiere.313", Crlf({"4", " u0001 ", "nota", "", "1", "2", "", "  ", ""}));
    Postings postings;
    EXPECT_EQ(ReadMonthlySheet(site + ".313", postings).Count, 1);
    EXPECT_EQ(postings[0].CMOV, "U0001");

    // A price that is no number stops the read; the posting before it stays.
    programFolder.WriteFile("Cantiere.413",
                            Crlf({"4", "U0001", "a", "", "1", "2", "5", "U0002", "b", "", "1", "1,5", "6", "U0003"}));
    SiteFileRead read;
    EXPECT_EQ(LoadMonthlySheet(site + ".413", true, &read), 1);
    EXPECT_EQ(read.BadLine, 12);
    EXPECT_EQ(PostingList.size(), 1u);
    EXPECT_EQ(MessagesShown("error"),
              QStringList{"Errore: Valore numerico errato nel file " + site + ".413 alla riga 12"});
}

TEST_F(SiteDataTest, SortsAreStableAndByGroupThenDescription)
{
    CostCodeList.clear();
    for (const auto& [code, description] : {std::pair{"U0001", "Affitto"}, {"X0001", "Nota"}, {"E0001", "Zavorra"},
                                            {"U0002", "affitto"}, {"E0002", "Acconto"}}) {
        CODM node;
        node.Rec.COD = code;
        node.Rec.DESCR = description;
        CostCodeList.push_back(node);
    }
    // Sorting with false groups the codes by letter (E, U, X) and, inside a group, by description:
    // E0002 "Acconto" comes before E0001 "Zavorra". Sorting with true orders by code.
    SortCostCodes(false);
    QStringList order;
    for (const CODM& node : CostCodeList)
        order << node.Rec.COD;
    EXPECT_EQ(order, (QStringList{"E0002", "E0001", "U0001", "U0002", "X0001"}));
    SortCostCodes(true);
    order.clear();
    for (const CODM& node : CostCodeList)
        order << node.Rec.COD;
    EXPECT_EQ(order, (QStringList{"E0001", "E0002", "U0001", "U0002", "X0001"}));
    EXPECT_EQ(CostCodeDescription("U0002"), "affitto");
    EXPECT_EQ(CostCodeOfDescription("Nota"), "X0001");
    // Lookup needs the whole code, so a prefix finds nothing.
    EXPECT_EQ(FindCostCode("U000"), nullptr);

    Postings postings;
    for (const auto& [day, code] : {std::pair{9, "A"}, {5, "B"}, {5, "C"}, {1, "D"}}) {
        postings.emplace_back();
        postings.back().gg00 = day;
        postings.back().CMOV = code;
    }
    // B and C share day 5, and they keep their input order after the sort by day.
    SortPostingsByDay(postings);
    EXPECT_EQ(postings[1].CMOV, "B");
    EXPECT_EQ(postings[2].CMOV, "C");
    EXPECT_EQ(postings[0].CMOV, "D");
}

TEST_F(SiteDataTest, AFailedSaveKeepsTheOldFilesAndSaysSo)
{
    const QString path = MonthlySheetFileName(site, 5, 2013);
    ASSERT_TRUE(WriteMonthlySheet(path, {{1, "U0001", "vecchia", "", 1, 1}}));
    const QByteArray before = ReadWholeFile(path);
    // The simulated failure strikes after 10 bytes. The save returns false with an error text and
    // leaves the old bytes in place.
    SetAtomicSaveFailureAfterBytes(10);
    QString error;
    EXPECT_FALSE(WriteMonthlySheet(path, {{2, "U0002", "nuova", "", 3, 3}}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadWholeFile(path), before);

    // With 0 bytes allowed, saving the balances fails and shows exactly one error.
    SetAtomicSaveFailureAfterBytes(0);
    EXPECT_FALSE(SaveSiteBalances(site, 2013));
    EXPECT_EQ(MessagesShown("error").size(), 1);
    EXPECT_TRUE(MessagesShown("error").value(0).startsWith("Errore: Nel salvataggio saldi"));
}

// Two sites whose names differ by a dot live side by side, each with backups of its own: the
// postings a bulk delete took out of one stay in its backup whatever the other saves.
TEST_F(SiteDataTest, SitesWhoseNamesDifferByADotKeepTheirOwnBackups)
{
    const std::pair<QString, QString> neighbours[] = {{"Cantiere.Nord", "CantiereNord"}, {"Lotto 3.A", "Lotto 3A"}};
    for (const auto& [dottedName, plainName] : neighbours) {
        SCOPED_TRACE(dottedName.toStdString());
        const QString dotted = programFolder.Path() + dottedName;
        const QString plain = programFolder.Path() + plainName;
        // Saves March 2013 of a site with empty balances. An empty note gives a month with no
        // rows, as a bulk delete leaves it.
        const auto saveMarch = [](const QString& site, const QString& note) {
            SheetChange march;
            march.Month = 3;
            if (!note.isEmpty())
                march.Rows = {{4, "U0001", note, "", 1, 10}};
            ASSERT_TRUE(SaveSiteChange(site, 2013, SiteBalances{}, &march));
        };
        saveMarch(dotted, "marzo " + dottedName);
        saveMarch(plain, "marzo " + plainName);
        const QByteArray dottedMarch = ReadWholeFile(MonthlySheetFileName(dotted, 3, 2013));
        const QByteArray plainMarch = ReadWholeFile(MonthlySheetFileName(plain, 3, 2013));
        saveMarch(dotted, QString()); // emptied, as a bulk delete leaves it
        saveMarch(plain, "marzo cambiato");
        // Each site's backup still holds its own first March, even after the neighbour's later
        // save.
        EXPECT_EQ(ReadWholeFile(OldBackupPath(MonthlySheetFileName(dotted, 3, 2013))), dottedMarch);
        EXPECT_EQ(ReadWholeFile(OldBackupPath(MonthlySheetFileName(plain, 3, 2013))), plainMarch);
        // The site without the dot keeps the backup name it always had.
        EXPECT_EQ(ReadWholeFile(plain + "313.old"), plainMarch);
    }
}

// The starter code list in the sources' data folder (this test's source lies two folders below).
static QString ShippedStarterCodes()
{
    // Tries the path of this source file as given, then from the program's folder and its parent.
    // For each one it goes up two folders into data/, and returns an empty string if no candidate
    // exists.
    const QString source = QString::fromUtf8(__FILE__);
    for (const QString& base : {QString(), QCoreApplication::applicationDirPath() + "/../",
                                QCoreApplication::applicationDirPath() + "/"}) {
        const QString candidate = QFileInfo(base + source).absolutePath() + "/../../data/CodCostiIniziali.dat";
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

TEST_F(SiteDataTest, TheShippedStarterListBecomesTheProgramsListOnlyWhenThereIsNone)
{
    const QString shipped = ShippedStarterCodes();
    ASSERT_FALSE(shipped.isEmpty());
    const QByteArray starter = ReadWholeFile(shipped);
    // The starter copy is placed in the program folder, and no default list exists yet there.
    programFolder.WriteFile("CodCostiIniziali.dat", starter);
    const QString list = CostCodesFileName(site, true);
    ASSERT_FALSE(QFile::exists(list));

    CostCodes codes;
    const SiteFileRead read = ReadCostCodes(list, codes);
    EXPECT_FALSE(read.Unreadable());
    // Reading a missing default list installs the starter, and the file afterwards is byte for
    // byte the starter.
    EXPECT_EQ(ReadWholeFile(list), starter);
    // Income, expense and comment codes, each well formed and described once.
    ASSERT_GE(read.Count, 20);
    QSet<QString> seen;
    QSet<QChar> kinds;
    for (const CODM& node : codes) {
        // Each code is E, U or X followed by four digits, has a non-blank description and appears
        // only once.
        EXPECT_TRUE(QRegularExpression("^[EUX][0-9]{4}$").match(node.Rec.COD).hasMatch()) << node.Rec.COD.toStdString();
        EXPECT_FALSE(IsBlank(node.Rec.DESCR)) << node.Rec.COD.toStdString();
        EXPECT_FALSE(seen.contains(node.Rec.COD)) << node.Rec.COD.toStdString();
        seen.insert(node.Rec.COD);
        kinds.insert(node.Rec.COD[0]);
    }
    EXPECT_EQ(kinds.size(), 3);
    EXPECT_TRUE(seen.contains("U0001"));

    // A list of the user's own is never replaced.
    const QByteArray own = "U0001\r\nMio\r\n\r\n 0.00000000000000E+0000\r\n 0.00000000000000E+0000\r\n";
    // Once the user's own list is written, reading leaves it as it is and a further install
    // returns false.
    ASSERT_TRUE(WriteWholeFile(list, own));
    codes.clear();
    EXPECT_EQ(ReadCostCodes(list, codes).Count, 1);
    EXPECT_EQ(ReadWholeFile(list), own);
    EXPECT_FALSE(InstallStarterCostCodes());
}
