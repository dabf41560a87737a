/*
 * Checks the economy's fortnightly work lists and staff list on disk. It covers the .L6e name
 * built from the book path, half, month and year. It covers the line layout that
 * WriteFortnightList writes and ReadFortnightList reads back into FortnightDayOrders and the
 * settings, the listing and deleting of a book's lists, and the .TbP staff file. The tests share
 * globals such as FortnightDayOrders, CurrentFortnight, StaffList and the hour settings, which
 * SetUp resets. The kill tests cut a save in a child process and require that the list and the
 * staff file, saved as one change, are found both old or both new.
 */
#include "economy/fortnightlist.h"

#include "app/programstate.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "economy/stafflist.h"
#include "economy/workorder.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/textfile.h"
#include "support/bytes.h"
#include "support/programfolder.h"
#include "support/savecuts.h"
#include "support/qtprint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class FortnightListTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        DialogHook::SetScripted(true);
        DialogHook::Reset();
        FortnightDayOrders = FortnightList();
        bookPath = programFolder.Path() + "Ponte";
    }
    // A failure limit left on by a test that stopped early would cut the saves of later tests; -1
    // turns it off.
    void TearDown() override { SetAtomicSaveFailureAfterBytes(-1); }
    // The list and the staff list of version v (0 or 1), each differing from the other's: one
    // worker, whose name tells the version.
    static void SetVersion(int v)
    {
        FortnightDayOrders = FortnightList();
        FortnightDayOrders.DayOrders[0] = {"VersioneBuonoLav60", v ? "2" : "1"};
        // GridData takes columns then rows; SetRowCount(2) leaves heading row 0 and a single
        // worker, whose name differs between versions so the saved staff files differ too.
        StaffList = GridData(2, 13);
        SetStaffListHeadings(StaffList);
        StaffList.SetRowCount(2);
        StaffList.SetCells(0, 1, "1");
        StaffList.SetCells(1, 1, v ? "Bianchi" : "Rossi");
    }
    QString bookPath; // not the program's current book, which stays blank
};

TEST_F(FortnightListTest, FileNameAndSummary)
{
    // The half digit (1 for the first half, 0 for the second), the month in two digits and the
    // year are appended to the book path, so {3, 2013, false} gives 0, 03, 2013.
    EXPECT_EQ(FortnightListFileName("C:\\Lavori\\Ponte", {3, 2013, false}), "C:\\Lavori\\Ponte0032013.L6e");
    EXPECT_EQ(FortnightListFileName("Ponte", {1, 2014, true}), "Ponte1012014.L6e");
    // The summary holds the given total and the half's first and last day; the second half of
    // February 2016, a leap year, runs from the 16th to the 29th.
    const auto summary = FortnightSummary("10,00", {2, 2016, false});
    EXPECT_EQ(summary[0], "10,00");
    EXPECT_EQ(summary[1], FormatDate(16, 2, 2016));
    EXPECT_EQ(summary[2], FormatDate(29, 2, 2016));
}

TEST_F(FortnightListTest, FileLineByLineAndBack)
{
    CurrentFortnight = {1, 2014, true};
    FortnightDayOrders.DayOrders[0] = {"VersioneBuonoLav60", "  indented"};
    FortnightDayOrders.DayOrders[15] = {"last"};
    FortnightDayOrders.Notes = {"nota 1", "nota 2"};
    FortnightDayOrders.Totals = {"1,00", "2,00", "3,00", "4,00"};
    FortnightDayOrders.GrandTotal = "10,00";
    PriceColumnIndex = 1;
    OrdinaryHoursFrom = 7.5;
    OrdinaryHoursTo = 18;
    LunchBreakFrom = 12;
    LunchBreakTo = 13.5;
    DefaultLabourCodes[1] = {"1", "2", "3"};
    for (int k = 1; k <= 6; ++k) {
        EconomyFieldNames[k] = QStringLiteral("N%1").arg(k);
        EconomyFieldValues[k] = QStringLiteral("V%1").arg(k);
    }
    NetOrdinaryHours = false;
    ShowStaffNamesInOvertime = true;
    // The first half of January 2014 is written to Ponte1012014.L6e.
    ASSERT_TRUE(WriteFortnightList(bookPath));

    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(programFolder.FilePath("Ponte1012014.L6e"), lines));
    // The file opens with the version line, the grand total, the half's first and last day and the
    // four totals, followed by thirty zeros and an end marker.
    QStringList expected = {"VersListQu_6.07_2003",
                            "10,00",
                            FormatDate(1, 1, 2014),
                            FormatDate(15, 1, 2014),
                            "1,00",
                            "2,00",
                            "3,00",
                            "4,00"};
    for (int i = 0; i < 30; ++i)
        expected << "0";
    expected << "##FineListaListQu##";
    // Each of the sixteen day sections ends with the marker: day 0 keeps its leading spaces, days
    // 1 to 14 are bare markers, and day 15 holds one line.
    expected << "VersioneBuonoLav60"
             << "  indented"
             << "##FineListaListQu##";
    for (int i = 1; i < 15; ++i)
        expected << "##FineListaListQu##";
    expected << "last"
             << "##FineListaListQu##";
    for (int i = 0; i < 6; ++i)
        expected << "0";
    expected << "##FineListaListQu##"
             << "nota 1"
             << "nota 2"
             << "##FineListaListQu##";
    // The settings follow: price column 1, hours written with FormatNumber(17, false, x), the
    // codes of DefaultLabourCodes[1] and fifteen empty codes, six name and value pairs, the lunch
    // break, 0 for NetOrdinaryHours and 1 for ShowStaffNamesInOvertime, then thirty zeros and the
    // marker.
    expected << "1" << FormatNumber(17, false, 7.5) << FormatNumber(17, false, 18);
    expected << "1"
             << "2"
             << "3";
    for (int i = 0; i < 15; ++i)
        expected << "";
    for (int k = 1; k <= 6; ++k)
        expected << QStringLiteral("N%1").arg(k) << QStringLiteral("V%1").arg(k);
    expected << FormatNumber(17, false, 12) << FormatNumber(17, false, 13.5) << "0"
             << "1";
    for (int i = 0; i < 30; ++i)
        expected << "0";
    expected << "##FineListaListQu##";
    EXPECT_EQ(lines, expected);
    // Writing also refreshes EconomyListSummary, whose index 1 is the half's first day.
    EXPECT_EQ(EconomyListSummary[1], FormatDate(1, 1, 2014));

    // Back: everything returns, the settings take the list's values.
    ResetProgramState();
    CurrentFortnight = {1, 2014, true};
    FortnightDayOrders = FortnightList();
    // Because the program state is reset first, every value checked below can only have come from
    // the file, and reading it shows no message.
    ASSERT_TRUE(ReadFortnightList(bookPath, true));
    EXPECT_EQ(FortnightDayOrders.DayOrders[0], QStringList({"VersioneBuonoLav60", "  indented"}));
    EXPECT_EQ(FortnightDayOrders.DayOrders[15], QStringList({"last"}));
    EXPECT_EQ(FortnightDayOrders.Notes, QStringList({"nota 1", "nota 2"}));
    EXPECT_EQ(EconomyListSummary[0], "10,00");
    EXPECT_EQ(PriceColumnIndex, 1);
    EXPECT_DOUBLE_EQ(OrdinaryHoursFrom, 7.5);
    EXPECT_DOUBLE_EQ(LunchBreakTo, 13.5);
    EXPECT_EQ(DefaultLabourCodes[1][2], "3");
    EXPECT_EQ(EconomyFieldValues[6], "V6");
    EXPECT_FALSE(NetOrdinaryHours);
    EXPECT_TRUE(ShowStaffNamesInOvertime);
    EXPECT_TRUE(DialogHook::MessageTexts().isEmpty());
}

// What the file does not reach is the program's settings and the book's price column, never the
// values another job's list left in use.
TEST_F(FortnightListTest, VersionLineAloneTakesTheSettings)
{
    // The file holds only the version line, so days, totals and settings are all absent from it.
    programFolder.WriteFile("Ponte1012014.L6e", "VersListQu_6.07_2003\r\n");
    CurrentFortnight = {1, 2014, true};
    FortnightDayOrders.DayOrders[3] = {"old"};
    SessionSettingsState.Economy.OrdinaryHoursFrom = 6;
    SessionSettingsState.Economy.LunchBreakTo = 14;
    SessionSettingsState.Economy.DefaultLabourCodes[2][0] = "7";
    SessionSettingsState.Economy.NetOrdinaryHours = false;
    // The globals in use hold values unlike the session settings, so the checks show which of the
    // two the read falls back on.
    OrdinaryHoursFrom = 9;
    LunchBreakTo = 15;
    DefaultLabourCodes[2][0] = "99";
    NetOrdinaryHours = true;
    PriceColumnIndex = 2;
    // The named fields another list left in memory are not this list's: they take the defaults.
    EconomyFieldValues[1] = "Comune di Altro";
    EconomyFieldValues[3] = "Altro SpA";
    StudioHeaderLines[0] = "Studio Bianchi";
    // PriceColumnIndex ends up as the 1 passed here, not the 2 in use, because the file gives no
    // column.
    ASSERT_TRUE(ReadFortnightList(bookPath, true, 1));
    EXPECT_TRUE(FortnightDayOrders.DayOrders[3].isEmpty());
    // No summary lines are present, so all three entries end empty.
    EXPECT_EQ(EconomyListSummary, (std::array<QString, 3>{}));
    EXPECT_DOUBLE_EQ(OrdinaryHoursFrom, 6);
    EXPECT_DOUBLE_EQ(LunchBreakTo, 14);
    EXPECT_EQ(DefaultLabourCodes[2][0], "7");
    EXPECT_FALSE(NetOrdinaryHours);
    EXPECT_EQ(PriceColumnIndex, 1);
    EXPECT_EQ(EconomyFieldNames[1], "Ente");
    EXPECT_EQ(EconomyFieldNames[4], "Lavoro in Economia - Lista N.");
    // The first value comes from the studio's first header line and the third is empty; the values
    // left by the other list are dropped.
    EXPECT_EQ(EconomyFieldValues[1], "Studio Bianchi");
    EXPECT_EQ(EconomyFieldValues[3], "");
}

TEST_F(FortnightListTest, OldFilesAndSummaryOnlyReads)
{
    // No version line: no summary, the days start at line 2.
    programFolder.WriteFile("Ponte0022014.L6e", "old\r\nday1\r\n##FineListaListQu##\r\nday2\r\n");
    CurrentFortnight = {2, 2014, false};
    // Without a version line the first line is skipped, and day1 with its marker makes day 0.
    ReadFortnightList(bookPath, true);
    EXPECT_EQ(FortnightDayOrders.DayOrders[0], QStringList({"day1"}));
    // A last section without its marker loses its last line.
    EXPECT_TRUE(FortnightDayOrders.DayOrders[1].isEmpty());

    // Reading with false takes only the summary, so the day set here stays in memory.
    FortnightDayOrders.DayOrders[0] = {"kept"};
    programFolder.WriteFile("Ponte0022014.L6e", "VersListQu_6.07_2003\r\n5,00\r\na\r\nb\r\n##FineListaListQu##\r\n");
    EXPECT_TRUE(ReadFortnightList(bookPath, false));
    EXPECT_EQ(EconomyListSummary[0], "5,00");
    EXPECT_EQ(FortnightDayOrders.DayOrders[0], QStringList({"kept"}));

    // There is no file for May 2014, so the read fails and empties the summary instead of keeping
    // 5,00.
    CurrentFortnight = {5, 2014, false};
    EXPECT_FALSE(ReadFortnightList(bookPath, false));
    EXPECT_TRUE(EconomyListSummary[0].isEmpty());
}

TEST_F(FortnightListTest, ASaveThatFailsIsReportedAndLeavesTheListModifiedAndTheOldFile)
{
    CurrentFortnight = {1, 2014, true};
    const QByteArray old = "VersListQu_6.07_2003\r\nold\r\n";
    programFolder.WriteFile("Ponte1012014.L6e", old);
    FortnightDayOrders.Changed = true;
    // The atomic save is set to fail once 10 bytes are written.
    SetAtomicSaveFailureAfterBytes(10);
    EXPECT_FALSE(SaveFortnightList(bookPath));
    SetAtomicSaveFailureAfterBytes(-1);
    // The failed save keeps Changed set, shows a message and leaves the old bytes in place.
    EXPECT_TRUE(FortnightDayOrders.Changed);
    EXPECT_FALSE(DialogHook::MessageTexts().isEmpty());
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("Ponte1012014.L6e")), old);

    DialogHook::ClearMessages();
    EXPECT_TRUE(SaveFortnightList(bookPath));
    // A successful save clears Changed and leaves a backup at OldBackupPath.
    EXPECT_FALSE(FortnightDayOrders.Changed);
    EXPECT_TRUE(QFile::exists(OldBackupPath(programFolder.FilePath("Ponte1012014.L6e"))));
}

TEST_F(FortnightListTest, ListingMatchesTheBookNameLiterally)
{
    // A name counts only when it is the book name, one half digit, two month digits, four year
    // digits and .L6e; the others differ in prefix, length, extension or a non-digit.
    for (const char* name : {"Ponte1012014.L6e", "Ponte0022013.L6e", "Ponte2012014.L6e", "Ponte21012014.L6e",
                             "Pontex1012014.L6e", "Ponte1012014.txt", "Ponte10120x4.L6e"})
        programFolder.WriteFile(name, "x");
    // Grid row 0 is the heading, so the listed files begin on row 1.
    GridData grid(9, 2);
    ListFortnightFiles(grid, programFolder.Path() + "Ponte");
    // February 2013, second half, is the oldest list and takes row 1; column 8 joins year, month
    // and the half letter.
    EXPECT_EQ(grid.Rows(1),
              QStringList({"1", "Ponte", "16 - 28", "Febbraio", "2013", "S", "02", "Ponte0022013.L6e", "201302S"}));
    EXPECT_EQ(grid.Cells(7, 2), "Ponte1012014.L6e");
    // Half character neither 0 nor 1: a first half.
    EXPECT_EQ(grid.Cells(7, 3), "Ponte2012014.L6e");
    // Half digit 2 shows P in column 5, the same as digit 1, while digit 0 shows S.
    EXPECT_EQ(grid.Cells(5, 3), "P");
    // Only three names matched, so row 4 stays empty.
    EXPECT_TRUE(grid.Cells(7, 4).isEmpty());

    // A book whose name holds wildcard characters matches nothing else.
    programFolder.WriteFile("P*1012014.L6e", "x");
    // The book name is matched as plain text: P* finds only its own list and P?nte finds nothing.
    EXPECT_EQ(FindFortnightListFiles(programFolder.Path() + "P*").size(), 1);
    EXPECT_TRUE(FindFortnightListFiles(programFolder.Path() + "P?nte").isEmpty());
}

TEST_F(FortnightListTest, DeletingAsksAndTells)
{
    programFolder.WriteFile("Ponte0022013.L6e", "x");
    GridData grid(9, 2);
    const QString book = programFolder.Path() + "Ponte";
    ListFortnightFiles(grid, book);
    // Answer 2 declines the confirmation, so nothing is deleted and the call returns false.
    DialogHook::QueueAnswer(2); // no
    EXPECT_FALSE(DeleteFortnightListFile(grid, 1, true, book));
    DialogHook::QueueAnswer(1);
    EXPECT_TRUE(DeleteFortnightListFile(grid, 1, true, book));
    const QString description = "Seconda lista relativa alla  quindicina del mese di Febbraio del 2013.";
    EXPECT_EQ(DialogHook::MessageTexts().last(), description + " Cancellata");
    EXPECT_FALSE(QFile::exists(programFolder.FilePath("Ponte0022013.L6e")));
    // Row 0, the heading row, deletes nothing.
    EXPECT_FALSE(DeleteFortnightListFile(grid, 0, false, book));
}

TEST_F(FortnightListTest, StaffFileReadsPairsAndSavesNamedRows)
{
    programFolder.WriteFile("Ponte.TbP", "1\r\nrossi mario\r\n2\r\nBianchi Luca\r\n1\r\nVerdi\r\n3\r\n");
    LoadStaffList(bookPath);
    // Names are capitalised word by word on load, and the trailing article 3 with no name line
    // stays on row 4.
    EXPECT_EQ(StaffList.Cells(1, 1), "Rossi Mario");
    EXPECT_EQ(StaffList.Cells(0, 4), "3");
    EXPECT_TRUE(StaffList.Cells(1, 4).isEmpty());
    EXPECT_GE(StaffList.RowCount(), 35);

    // Names are compared without regard to case, so neither call adds a row 5.
    AddStaffMemberIfMissing(StaffList, "2", "ROSSI MARIO");
    AddStaffMemberIfMissing(StaffList, "2", "rossi mario");
    EXPECT_TRUE(StaffList.Cells(1, 5).isEmpty());
    StaffList.ClearRow(2);
    // With row 2 cleared, the new person fills it, capitalised.
    AddStaffMemberIfMissing(StaffList, "4", "neri paolo");
    EXPECT_EQ(StaffList.Cells(1, 2), "Neri Paolo");

    // Only named rows are written, in row order, so the lone article 3 is dropped.
    ASSERT_TRUE(SaveStaffList(bookPath));
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("Ponte.TbP")),
              QByteArray("1\r\nRossi Mario\r\n4\r\nNeri Paolo\r\n1\r\nVerdi\r\n"));

    // Sorting on column 1 orders the rows by name.
    SortStaffList(StaffList, 1);
    EXPECT_EQ(StaffList.Cells(1, 1), "Neri Paolo");
    EXPECT_EQ(StaffList.Cells(1, 3), "Verdi");

    // Importing a book's own file doubles every name.
    ReadStaffFile(StaffList, programFolder.FilePath("Ponte.TbP"), LastNamedStaffRow(StaffList) + 1);
    // Reading from row 4 appends the three saved people, so the last named row becomes 6.
    EXPECT_EQ(LastNamedStaffRow(StaffList), 6);
}

TEST_F(FortnightListTest, AKilledSaveLeavesTheListAndTheStaffListBothOldOrBothNew)
{
    CurrentFortnight = {1, 2014, true};
    const QString list = programFolder.FilePath("Ponte1012014.L6e");
    const QString staff = programFolder.FilePath("Ponte.TbP");
    const auto setVersion = [](int v) {
        FortnightDayOrders = FortnightList();
        FortnightDayOrders.DayOrders[0] = {"VersioneBuonoLav60", v ? "2" : "1"};
        StaffList = GridData(2, 13);
        SetStaffListHeadings(StaffList);
        // Three thousand workers make a staff file long enough to be cut at many points.
        StaffList.SetRowCount(3001);
        for (int r = 1; r <= 3000; ++r) {
            StaffList.SetCells(0, r, "1");
            StaffList.SetCells(1, r, QStringLiteral("%1 %2").arg(v ? "Bianchi" : "Rossi").arg(r));
        }
    };
    QByteArray lists[2];
    QByteArray staffs[2];
    // Saving version 1 and then version 0 records both versions' bytes and leaves version 0 on
    // disk.
    for (int v : {1, 0}) {
        setVersion(v);
        ASSERT_TRUE(SaveFortnightList(bookPath));
        lists[v] = ReadWholeFile(list);
        staffs[v] = ReadWholeFile(staff);
    }
    ASSERT_NE(lists[0], lists[1]);
    // Saved first as version 1, each kill starts from the other.
    KillSavingChildAtSpreadSteps(
        60,
        [&] {
            setVersion(0);
            ASSERT_TRUE(SaveFortnightList(bookPath));
        },
        [&](int i) {
            setVersion(i % 2 ? 0 : 1);
            SaveFortnightList(bookPath);
        },
        [&](const SaveKill& kill) {
            LoadStaffList(bookPath); // a reader finishes a committed save first
            const QByteArray listNow = ReadWholeFile(list);
            const QByteArray staffNow = ReadWholeFile(staff);
            // The two files are one change, so both must match the same version; the message names
            // each file old, new or cut.
            ASSERT_TRUE((listNow == lists[0] && staffNow == staffs[0]) || (listNow == lists[1] && staffNow == staffs[1]))
                << "list " << (listNow == lists[0] ? "old" : listNow == lists[1] ? "new" : "cut") << ", staff "
                << (staffNow == staffs[0] ? "old" : staffNow == staffs[1] ? "new" : "cut");
            // A kill before the child's first save leaves the old list, and a kill just after it
            // leaves the new list.
            if (kill.BeforeFirstSave()) {
                EXPECT_EQ(listNow, lists[0]);
            }
            if (kill.JustAfterFirstSave()) {
                EXPECT_EQ(listNow, lists[1]);
            }
        });

    // A later run of the program removes what the killed saves left with its first save.
    QDir folder(programFolder.Path());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        if (IsSaveTemporaryName(name)) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // Leftover temporary files are aged by an hour, so the next save finds them as left by
            // an earlier run.
            file.setFileTime(QFileInfo(file).lastModified().addSecs(-3600), QFileDevice::FileModificationTime);
        }
    setVersion(0);
    ASSERT_TRUE(SaveFortnightList(bookPath));
    QStringList left;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        if (IsSaveTemporaryName(name) || name.endsWith(".conferma"))
            left << name;
    // No temporary or .conferma file may remain, and both files hold version 0.
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    EXPECT_EQ(ReadWholeFile(list), lists[0]);
    EXPECT_EQ(ReadWholeFile(staff), staffs[0]);
}

// A save of another fortnight finishes what a killed save of the first left committed, whole, and
// is made itself.
TEST_F(FortnightListTest, ASaveOfAnotherFortnightFinishesAKilledSaveFirst)
{
    const QString first = programFolder.FilePath("Ponte1012014.L6e");
    QByteArray lists[2];
    CurrentFortnight = {1, 2014, true};
    // Version 1 and then version 0 of the first half of January 2014 are saved, recording both
    // lists' bytes.
    for (int v : {1, 0}) {
        SetVersion(v);
        ASSERT_TRUE(SaveFortnightList(bookPath));
        lists[v] = ReadWholeFile(first);
    }
    KillSavingChildAtSpreadSteps(
        20,
        [&] {
            CurrentFortnight = {1, 2014, true};
            SetVersion(0);
            ASSERT_TRUE(SaveFortnightList(bookPath));
        },
        [&](int) {
            SetVersion(1);
            SaveFortnightList(bookPath);
        },
        [&](const SaveKill&) {
            // Saving the first half of February must succeed and create its own file, leaving the
            // January list whole in one version or the other.
            CurrentFortnight = {2, 2014, true};
            SetVersion(0);
            ASSERT_TRUE(SaveFortnightList(bookPath)) << DialogHook::MessageTexts().join(QChar(10)).toStdString();
            EXPECT_TRUE(QFileInfo::exists(FortnightListFileName(bookPath, CurrentFortnight)));
            const QByteArray now = ReadWholeFile(first);
            EXPECT_TRUE(now == lists[0] || now == lists[1]);
        });
}

// A book reached under its name in another case keeps its fortnightly lists and its staff list as
// the job's files spell them, and their save is one change that a reader reaching the book by
// either spelling finishes after a kill: never one left waiting under the other spelling, to be
// finished later over a newer save.
TEST_F(FortnightListTest, AKilledSaveOfABookReachedInAnotherCaseIsFinishedWhicheverWayItIsReached)
{
    programFolder.WriteFile("Ponte.L6d", QByteArray());
    const QString reached = programFolder.Path() + "PONTE";
    const QString list = programFolder.FilePath("Ponte1012014.L6e");
    const QString staff = programFolder.FilePath("Ponte.TbP");
    // Any file whose name starts with PONTE or ends in .conferma is a save left under the other
    // spelling.
    const auto otherSpelling = [&] {
        QStringList names;
        for (const QString& name : QDir(programFolder.Path()).entryList(QDir::Files | QDir::Hidden))
            if (name.startsWith("PONTE") || name.endsWith(".conferma"))
                names << name;
        return names;
    };
    CurrentFortnight = {1, 2014, true};
    QByteArray lists[2];
    QByteArray staffs[2];
    for (int v : {1, 0}) {
        SetVersion(v);
        // Saving through PONTE writes Ponte1012014.L6e and Ponte.TbP, the files read below.
        ASSERT_TRUE(SaveFortnightList(reached));
        lists[v] = ReadWholeFile(list);
        staffs[v] = ReadWholeFile(staff);
    }
    ASSERT_NE(lists[0], lists[1]);
    EXPECT_EQ(otherSpelling(), QStringList());
    // In each pass the child saves through one spelling and the reader loads through the other.
    for (const QString& reader : {bookPath, reached}) {
        SCOPED_TRACE(reader.toStdString());
        KillSavingChildAtSpreadSteps(
            20,
            [&] {
                SetVersion(0);
                ASSERT_TRUE(SaveFortnightList(bookPath));
            },
            [&](int) {
                SetVersion(1);
                SaveFortnightList(reader == bookPath ? reached : bookPath);
            },
            [&](const SaveKill&) {
                LoadStaffList(reader);
                const QByteArray listNow = ReadWholeFile(list);
                const QByteArray staffNow = ReadWholeFile(staff);
                EXPECT_TRUE((listNow == lists[0] && staffNow == staffs[0]) ||
                            (listNow == lists[1] && staffNow == staffs[1]));
                // After the reader's load, nothing is left under PONTE or as .conferma.
                EXPECT_EQ(otherSpelling(), QStringList());
            });
    }
}

} // namespace
