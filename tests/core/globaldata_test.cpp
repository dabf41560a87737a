/*
 * Tests the global path and file helpers: the recent-file list, short and full display paths, the
 * folder chosen for documents and dialogs, making the working folder, block copying through the
 * atomic save, I/O result codes and help file paths. Most of these helpers read shared globals
 * such as WorkingFolderMode, WorkingFolder, ShowFilePath and the current bill and book paths. The
 * fixture sets those globals before each test and restores them afterwards, so no test depends on
 * the order in which the tests run. Files are written into the programFolder of the
 * ProgramFolderTest base.
 */
#include "core/globaldata.h"

#include "core/texthelpers.h"
#include "documents/currentdocuments.h"
#include "documents/documentstate.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "pricelist/pricelistfiles.h"
#include "support/bytes.h"
#include "support/programfolder.h"
#include "support/savecuts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace {

class GlobalDataTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        // Mode 3 with ".Lavori" is the state FoldersByWorkingFolderMode expects at its start:
        // DocumentsFolder() is then the program folder plus "Lavori", without the leading dot.
        WorkingFolderMode = 3;
        WorkingFolder = QStringLiteral(".Lavori");
        ShowFilePath = false;
    }
    void TearDown() override
    {
        WorkingFolderMode = 3;
        WorkingFolder = QStringLiteral(".Lavori");
        ShowFilePath = false;
        // The current bill and book paths are globals that CurrentDocumentFolder reads, so a test
        // that sets them must not leave them for the next one.
        CurrentBillPath.clear();
        CurrentBookPath.clear();
        // -1 turns off the write failure injected by CopyFileBlocksCopiesWholeFilesOnly, so a test
        // that stops early cannot make every later save fail.
        SetAtomicSaveFailureAfterBytes(-1);
    }
};

// AddRecentFile removes the given extension, puts the entry first and sets changed only when the
// list really changes; adding the entry that is already first leaves changed false.
TEST_F(GlobalDataTest, RecentListKeepsNewestFirstWithoutDuplicates)
{
    RecentFileList list;
    bool changed = false;
    AddRecentFile(list, QStringLiteral("C:\\Lavori\\Casa.c6d"), changed, QLatin1String("c6d"));
    EXPECT_TRUE(changed);
    EXPECT_EQ(list[0], QStringLiteral("C:\\Lavori\\Casa"));

    changed = false;
    AddRecentFile(list, QStringLiteral("C:\\Lavori\\Casa.c6d"), changed, QLatin1String("c6d"));
    EXPECT_FALSE(changed);

    AddRecentFile(list, QStringLiteral("/home/u/scuola.c6d"), changed, QLatin1String("c6d"));
    EXPECT_EQ(list[0], QStringLiteral("/home/u/scuola"));
    EXPECT_EQ(list[1], QStringLiteral("C:\\Lavori\\Casa"));

    // Nine more entries fill the ten slots: f8 down to f0, then "/home/u/scuola" in slot 9, while
    // the oldest entry, "Casa", falls off the end.
    for (int i = 0; i < 9; ++i)
        AddRecentFile(list, QStringLiteral("/x/f%1.c6d").arg(i), changed, QLatin1String("c6d"));
    EXPECT_EQ(list[0], QStringLiteral("/x/f8"));
    EXPECT_EQ(list[9], QStringLiteral("/home/u/scuola"));
    EXPECT_TRUE(std::find(list.begin(), list.end(), QStringLiteral("C:\\Lavori\\Casa")) == list.end());

    // An entry further down moves to the top, the ones above it one place down.
    AddRecentFile(list, QStringLiteral("/x/f4.c6d"), changed, QLatin1String("c6d"));
    EXPECT_EQ(list[0], QStringLiteral("/x/f4"));
    EXPECT_EQ(list[1], QStringLiteral("/x/f8"));
    // Before the move the list was f8,f7,f6,f5,f4,f3,...; f4 leaves slot 4, so f8..f5 each move
    // down one slot and f3, below the old place, stays in slot 5.
    EXPECT_EQ(list[4], QStringLiteral("/x/f5"));
    EXPECT_EQ(list[5], QStringLiteral("/x/f3"));

    changed = false;
    // A path that is only blanks is ignored and does not count as a change.
    AddRecentFile(list, QStringLiteral("  "), changed, QLatin1String("c6d"));
    EXPECT_FALSE(changed);
}

// DedupeRecentFiles empties each later copy in place instead of closing the gap, so "/a/Casa"
// stays in slot 3. The comparison is case-sensitive, so "/a/Casa" is not a copy of "/a/casa".
TEST_F(GlobalDataTest, RecentListDropsLaterDuplicatesButKeepsCase)
{
    RecentFileList list = {QStringLiteral("/a/casa"), QStringLiteral("/b/x"), QStringLiteral("/a/casa"),
                           QStringLiteral("/a/Casa")};
    bool changed = false;
    DedupeRecentFiles(list, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(list[2], QString());
    EXPECT_EQ(list[3], QStringLiteral("/a/Casa"));
    // The leading ".." is dropped and only the extension passed in, "L6d", is removed, giving
    // "/dati/Nuovo" as the new first entry.
    AddRecentFile(list, QStringLiteral("../dati/Nuovo.L6d"), changed, QLatin1String("L6d"));
    EXPECT_EQ(list[0], QStringLiteral("/dati/Nuovo"));
}

// The lists take the paths of documents and lists without their extension: a dot in a name is
// part of it, so the entry opens that document and not the one of the name before the dot.
TEST_F(GlobalDataTest, RecentListKeepsADotInTheName)
{
    RecentFileList list;
    bool changed = false;
    // The documents' paths, held without extension: the bill "Prezzi.L6d" is not the bill "Prezzi".
    for (const char* path : {"/lavori/Lavoro", "/lavori/Lavoro.2024", "/lavori/Prezzi", "/lavori/Prezzi.L6d"})
        AddRecentFile(list, QString::fromLatin1(path), changed, QLatin1String("c6d"));
    // Each entry is added in turn at the top, so the list ends up in reverse order of adding. Only
    // the extension passed in ("c6d") would be removed, so ".L6d" and ".2024" remain part of the
    // names.
    EXPECT_EQ(list[0], QStringLiteral("/lavori/Prezzi.L6d"));
    EXPECT_EQ(list[1], QStringLiteral("/lavori/Prezzi"));
    EXPECT_EQ(list[2], QStringLiteral("/lavori/Lavoro.2024"));
    EXPECT_EQ(list[3], QStringLiteral("/lavori/Lavoro"));
    // Shown apart, each under its own name.
    EXPECT_EQ(ShortDisplayPath(list[0]), QStringLiteral("../Prezzi.L6d"));
    EXPECT_EQ(ShortDisplayPath(list[1]), QStringLiteral("../Prezzi"));
    EXPECT_EQ(ShortDisplayPath(list[2]), QStringLiteral("../Lavoro.2024"));
    EXPECT_EQ(ShortDisplayPath(list[3]), QStringLiteral("../Lavoro"));
}

// Both entries show as "../casa", so a menu entry can only tell them apart by its index.
// ResolveRecentFile copies the entry at that index into path and leaves path as it was for an
// index outside the list (5, -1, 10) or for an empty slot.
TEST_F(GlobalDataTest, RecentFileIsTakenByPosition)
{
    const RecentFileList list = {QStringLiteral("/a/casa"), QStringLiteral("/b/casa")};
    ASSERT_EQ(ShortDisplayPath(list[0]), ShortDisplayPath(list[1]));
    QString path = QStringLiteral("unchanged");
    ResolveRecentFile(path, list, 1);
    EXPECT_EQ(path, QStringLiteral("/b/casa"));
    ResolveRecentFile(path, list, 5);
    EXPECT_EQ(path, QStringLiteral("/b/casa"));
    ResolveRecentFile(path, list, -1);
    ResolveRecentFile(path, list, 10);
    EXPECT_EQ(path, QStringLiteral("/b/casa"));
}

TEST_F(GlobalDataTest, ShortFormsOfPaths)
{
    // The folder part, with either kind of separator, becomes "../"; a bare name is returned
    // unchanged.
    EXPECT_EQ(ShortDisplayPath(QStringLiteral("c:\\lavori\\casa")), QStringLiteral("../casa"));
    EXPECT_EQ(ShortDisplayPath(QStringLiteral("..\\dati\\casa")), QStringLiteral("../casa"));
    EXPECT_EQ(ShortDisplayPath(QStringLiteral("casa")), QStringLiteral("casa"));
    // A bill's or a book's path is held without extension: what follows a dot is its name's.
    EXPECT_EQ(ShortDisplayPath(QStringLiteral("/lavori/casa.c6d")), QStringLiteral("../casa.c6d"));
    EXPECT_EQ(ShortDisplayPath(QStringLiteral("/lavori/Ponte.Nord.L6D")), QStringLiteral("../Ponte.Nord.L6D"));
    // ".CrP" and ".csc" are removed from the shown name, while the other endings after a dot stay.
    EXPECT_EQ(ShortDisplayPath(QStringLiteral("/lavori/Fasi.CrP")), QStringLiteral("../Fasi"));
    EXPECT_EQ(ShortDisplayPath(QStringLiteral("/lavori/Nord.csc")), QStringLiteral("../Nord"));
    EXPECT_EQ(ShortDisplayPath(QString::fromUtf8("/lavori/Città 2.2024")), QStringLiteral("../Citt 2.2024"));
    EXPECT_EQ(StripParentMarker(QStringLiteral("../dati/casa")), QStringLiteral("/dati/casa"));
    // Only a leading ".." is removed; dots inside a name are kept.
    EXPECT_EQ(StripParentMarker(QStringLiteral("a..b")), QStringLiteral("a..b"));
    EXPECT_EQ(DisplayPath(QStringLiteral("/home/u/casa")), QStringLiteral("../casa"));
    // With ShowFilePath set, DisplayPath returns the full path; otherwise it returns the short
    // form from ShortDisplayPath.
    ShowFilePath = true;
    EXPECT_EQ(DisplayPath(QStringLiteral("/home/u/casa")), QStringLiteral("/home/u/casa"));
    // SafeDialogFileName returns the name unchanged or an empty string. It is empty for a name
    // that ends in an extension and for one with an accented letter.
    EXPECT_EQ(SafeDialogFileName(QStringLiteral("C:\\Lavori\\casa")), QStringLiteral("C:\\Lavori\\casa"));
    EXPECT_EQ(SafeDialogFileName(QStringLiteral("/home/u/casa_1")), QStringLiteral("/home/u/casa_1"));
    EXPECT_EQ(SafeDialogFileName(QStringLiteral("C:\\Lavori\\casa.c6d")), QString());
    EXPECT_EQ(SafeDialogFileName(QString::fromUtf8("/home/u/città")), QString());
}

TEST_F(GlobalDataTest, FoldersByWorkingFolderMode)
{
    const QString program = ProgramFolder();
    EXPECT_EQ(DocumentsFolder(), program + "Lavori");
    EXPECT_EQ(DefaultPriceListBase(), program + "Lavori/Esempio 1");
    WorkingFolderMode = 1;
    EXPECT_EQ(DocumentsFolder(), program);

    // Each row gives a mode, a file name and an initial folder, plus the folder
    // DialogInitialFolder is expected to return. For example, mode 2 keeps the given initial
    // folder and uses the third argument when no initial folder is given. Mode 3 ignores the
    // initial folder and returns the documents folder, and mode 0 returns the program folder.
    struct Case
    {
        int mode;
        const char* fileName;
        const char* initial;
        QString expected;
    } cases[] = {
        {1, "a.c6d", "/d/x", "/d/x"},  {1, "/p/a.c6d", "", program + "Lavori"},
        {1, "a.c6d", "", ""},          {3, "a.c6d", "/d/x", program + "Lavori"},
        {0, "a.c6d", "/d/x", program}, {2, "a.c6d", "/d/x", "/d/x"},
        {2, "/p/a.c6d", "", "/doc/"},
    };
    for (const Case& c : cases) {
        WorkingFolderMode = c.mode;
        EXPECT_EQ(DialogInitialFolder(QLatin1String(c.fileName), QLatin1String(c.initial), QStringLiteral("/doc/")),
                  c.expected)
            << c.mode << " " << c.fileName;
    }

    // CurrentDocumentFolder(true) returns the folder of the bill path with a trailing slash. With
    // the book path empty, CurrentDocumentFolder(false) falls back to the program folder.
    CurrentBillPath = QStringLiteral("/lavori/casa");
    CurrentBookPath.clear();
    EXPECT_EQ(CurrentDocumentFolder(true), QStringLiteral("/lavori/"));
    EXPECT_EQ(CurrentDocumentFolder(false), program);
    // A bare file name falls back to the program folder; a name with a folder gives that folder,
    // ending in a slash.
    EXPECT_EQ(FileFolderOrProgramFolder(QStringLiteral("casa.c6d")), program);
    EXPECT_EQ(FileFolderOrProgramFolder(QStringLiteral("/a/casa.c6d")), QStringLiteral("/a/"));
}

TEST_F(GlobalDataTest, TheWorkingFolderIsMadeWhenMissing)
{
    // In scripted mode DialogHook records messages instead of showing them, so the test can read
    // them afterwards; Reset clears what earlier tests left there.
    DialogHook::SetScripted(true);
    DialogHook::Reset();
    ASSERT_FALSE(QFileInfo(DocumentsFolder()).exists());
    EXPECT_TRUE(EnsureWorkingFolder());
    EXPECT_TRUE(QFileInfo(DocumentsFolder()).isDir());
    // A second call with the folder already there still succeeds.
    EXPECT_TRUE(EnsureWorkingFolder());

    // A file where the folder should be: the user is told.
    WorkingFolder = QStringLiteral(".Occupato");
    // A plain file named "Occupato" takes the place where the folder for ".Occupato" would be
    // made, so creating the folder fails and exactly one message is recorded.
    programFolder.WriteFile("Occupato", "x");
    EXPECT_FALSE(EnsureWorkingFolder());
    ASSERT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_TRUE(DialogHook::Messages()[0].text.contains("Impossibile creare la cartella di lavoro"));
    DialogHook::Reset();
}

TEST_F(GlobalDataTest, CopyFileBlocksCopiesWholeFilesOnly)
{
    QByteArray data;
    // 70000 bytes is more than one 64 KiB block, so the copy needs more than one block; char(i *
    // 7) makes a pattern in which a shifted or repeated block would show up in FirstDifference.
    for (int i = 0; i < 70000; ++i)
        data.append(char(i * 7));
    const QString source = programFolder.WriteFile("src.e7p", data);
    const QString destination = programFolder.FilePath("dst.e7p");
    ASSERT_TRUE(CopyFileBlocks(source, destination));
    EXPECT_EQ(FirstDifference(ReadWholeFile(destination), data), "");

    // Copying a file onto itself is refused, including through a name that differs only in case,
    // and so is copying from a missing source.
    EXPECT_FALSE(CopyFileBlocks(source, source));
    EXPECT_FALSE(CopyFileBlocks(source, programFolder.FilePath("SRC.E7P")));
    EXPECT_FALSE(CopyFileBlocks(programFolder.FilePath("missing.e7p"), destination));

    // A copy that breaks off leaves the destination as it was and no temporary file behind.
    WriteWholeFile(destination, "old");
    // The injected failure stops the write after 100 bytes. The destination still holds "old", and
    // the folder still holds only source and destination, so no temporary file remains.
    SetAtomicSaveFailureAfterBytes(100);
    EXPECT_FALSE(CopyFileBlocks(source, destination));
    SetAtomicSaveFailureAfterBytes(-1);
    EXPECT_EQ(ReadWholeFile(destination), QByteArray("old"));
    EXPECT_EQ(QDir(programFolder.Path()).entryList(QDir::Files).size(), 2);
}

TEST_F(GlobalDataTest, CreateEmptyFileAndIoResults)
{
    const QString path = programFolder.WriteFile("x.tmp", "abc");
    // CreateEmptyFile cuts an existing file to zero bytes. For a path in folders that do not
    // exist, the test only checks that the call returns.
    CreateEmptyFile(path);
    EXPECT_EQ(QFileInfo(path).size(), 0);
    CreateEmptyFile(programFolder.FilePath("no/such/folder/x.tmp"));

    // 0 is the only code accepted by IsIoResultOk; code 2 is also accepted by the OrMissing forms,
    // while 5 is refused by both.
    EXPECT_TRUE(IsIoResultOk(0));
    EXPECT_FALSE(IsIoResultOk(2));
    EXPECT_TRUE(IsIoResultOkOrMissing(2));
    EXPECT_FALSE(IsIoResultOkOrMissing(5));
    // LastIoOk reads the stored result and clears it, so a second read reports success; each check
    // below therefore sets the result again first.
    SetLastIoResult(2);
    EXPECT_FALSE(LastIoOk());
    EXPECT_TRUE(LastIoOk()); // reading cleared it
    SetLastIoResult(2);
    EXPECT_TRUE(LastIoOkOrMissing());
    SetLastIoResult(5);
    EXPECT_FALSE(LastIoOkOrMissing());
}

TEST_F(GlobalDataTest, HelpPaths)
{
    // The number is padded to two digits, and every help file lies under "Help/" in the program
    // folder.
    EXPECT_EQ(NumberedHelpFilePath(QStringLiteral("FormDatSys"), 7), ProgramFolder() + "Help/FormDatSys07.rtf");
    EXPECT_EQ(HelpFilePath(QStringLiteral("Indice")), ProgramFolder() + "Help/Indice.rtf");
    EXPECT_EQ(ManualPdfPath(), ProgramFolder() + "Help/Manuale.pdf");
    EXPECT_EQ(ChartNoteFile(QStringLiteral("1")), ProgramFolder() + "Note1StGraf.tmp");
}

} // namespace
