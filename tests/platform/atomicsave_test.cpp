#include "platform/atomicsave.h"
#include "platform/textfile.h"
#include "platform/winfs.h"
#include "support/bytes.h"
#include "support/savecuts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList AllEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

namespace {

// Dates a file an hour back, as if an earlier run of the program had left it.
void AgeFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QFileInfo(path).lastModified().addSecs(-3600), QFileDevice::FileModificationTime));
}

void AgeSaveTemporaries(const QString& folder)
{
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (IsSaveTemporaryName(name))
            AgeFile(QDir(folder).filePath(name));
}

} // namespace

TEST(SaveKeepingOld, TheBackupIsTheOldFileAndTheNameIsNeverMissing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("casa.L6t");
    const QString backup = dir.filePath("casaL6t.old");
    ASSERT_TRUE(WriteWholeFile(path, "prima"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);

    ASSERT_TRUE(SaveFileKeepingOld(path, "seconda"));
    EXPECT_EQ(ReadWholeFile(path), QByteArray("seconda"));
    EXPECT_EQ(ReadWholeFile(backup), QByteArray("prima"));
    EXPECT_EQ(QFileInfo(path).permissions(), QFileInfo(backup).permissions()); // mode kept
    ASSERT_TRUE(SaveFileKeepingOld(path, "terza"));
    EXPECT_EQ(ReadWholeFile(backup), QByteArray("seconda"));
    EXPECT_EQ(AllEntries(dir.path()), QStringList({"casa.L6t", "casaL6t.old"}));

    // The first save of a file has nothing to back up.
    ASSERT_TRUE(SaveFileKeepingOld(dir.filePath("nuovo.c6d"), "x"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nuovoc6d.old")));

    // Moving a file to its backup name is still there for what deletes a file on purpose.
    EXPECT_TRUE(RenameToOld(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(ReadWholeFile(backup), QByteArray("terza"));
}

// A save through links replaces the file at their end and leaves every link a link: the file the outputs
// judge before they write (FileNameLeadsTo) is the one written, never a link halfway.
TEST(SaveKeepingOld, ASaveThroughLinksReplacesTheFileAtTheirEnd)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("testo.txt");
    ASSERT_TRUE(WriteWholeFile(file, "vecchio"));
    ASSERT_TRUE(QFile::link(file, dir.filePath("primo.txt")));
    ASSERT_TRUE(QFile::link(dir.filePath("primo.txt"), dir.filePath("secondo.txt")));
    EXPECT_EQ(FileNameLeadsTo(dir.filePath("secondo.txt")), file);
    ASSERT_TRUE(SaveFileAtomically(dir.filePath("secondo.txt"), QByteArray("nuovo")));
    EXPECT_EQ(ReadWholeFile(file), QByteArray("nuovo"));
    EXPECT_TRUE(QFileInfo(dir.filePath("primo.txt")).isSymLink());
    EXPECT_TRUE(QFileInfo(dir.filePath("secondo.txt")).isSymLink());

    // Links without end lead to no file: nothing is written and the link stays.
    const QString loop = dir.filePath("giro.txt");
    ASSERT_EQ(::symlink("giro.txt", QFile::encodeName(loop).constData()), 0);
    EXPECT_TRUE(FileNameLeadsTo(loop).isEmpty());
    QString error;
    EXPECT_FALSE(SaveFileAtomically(loop, QByteArray("x"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(loop).isSymLink());
}

// Every whole-file save of the program goes through these two routines; cut short after any
// byte, the file holds the old content or the new one, and the backup the one before.
TEST(SaveKeepingOld, CutAfterEveryByteLeavesOldOrNew)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lavoro.L6t");
    const QString backup = dir.filePath("lavoroL6t.old");
    const QByteArray older("versione zero\r\n");
    const QByteArray old("versione vecchia\r\nseconda riga\r\n");
    const QByteArray fresh = QByteArray("versione nuova, piu' lunga\r\n").repeated(7);
    struct Case
    {
        const char* name;
        std::function<bool()> save;
        bool keepsBackup;
    };
    const Case cases[] = {
        {"with backup", [&] { return SaveFileKeepingOld(path, fresh); }, true},
        {"plain", [&] { return SaveFileAtomically(path, fresh); }, false},
        {"writer",
         [&] { return SaveFileAtomically(path, [&](QIODevice& out) { return out.write(fresh) == fresh.size(); }); },
         false},
        {"text lines", [&] { return WriteTextFileLines(path, SplitTextLines(fresh)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 total = CutSaveAtEveryByte(
            [&] {
                QFile::remove(path);
                QFile::remove(backup);
                ASSERT_TRUE(WriteWholeFile(backup, older));
                ASSERT_TRUE(WriteWholeFile(path, old));
            },
            c.save,
            [&](qint64 cut) {
                const QByteArray now = ReadWholeFile(path);
                ASSERT_TRUE(now == old || now == fresh) << "cut " << cut;
                EXPECT_EQ(ReadWholeFile(backup), now == fresh && c.keepsBackup ? old : older) << "cut " << cut;
                EXPECT_EQ(AllEntries(dir.path()), QStringList({"lavoro.L6t", "lavoroL6t.old"})) << "cut " << cut;
            });
        EXPECT_EQ(total, fresh.size());
    }
}

TEST(SaveKeepingOld, AChildKilledWhileSavingLeavesOneWholeVersion)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("computo.c6d");
    const QString backup = dir.filePath("computoc6d.old");
    const QByteArray a = QByteArray("A").repeated(300000);
    const QByteArray b = QByteArray("B").repeated(200000);
    KillSavingChildAtSpreadSteps(
        40,
        [&] {
            QFile::remove(backup);
            ASSERT_TRUE(WriteWholeFile(path, a));
        },
        [&](int i) { SaveFileKeepingOld(path, i % 2 ? a : b); },
        [&](const SaveKill& kill) {
            const QByteArray now = ReadWholeFile(path);
            ASSERT_TRUE(now == a || now == b) << now.size() << " bytes";
            const QByteArray old = ReadWholeFile(backup);
            EXPECT_TRUE(!QFileInfo::exists(backup) || old == a || old == b);
            if (kill.BeforeFirstSave()) {
                EXPECT_EQ(now, a);
            }
            if (kill.JustAfterFirstSave()) {
                EXPECT_EQ(now, b);
                EXPECT_EQ(old, a);
            }
        });
    // A later run of the program: what the killed saves left (the kills halfway through a write
    // left a temporary file each) is older than it, and its first save of the file removes it.
    EXPECT_GT(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    AgeSaveTemporaries(dir.path());
    ASSERT_TRUE(SaveFileKeepingOld(path, a));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"computo.c6d", "computoc6d.old"}));
}

TEST(SaveKeepingOld, OnlyStaleTemporariesOfTheSameFileAreRemoved)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("computo.c6d");
    const QStringList kept = {".computo.c6d.Young1", ".altro.c6d.aB3dE5", "altroc6d.old.aB3dE5",
                              ".computo.c6d.toolong7", "computo.c6d.aB3dE5"};
    for (const QString& name : kept + QStringList{".computo.c6d.aB3dE5", "computoc6d.old.Qw12Er"})
        ASSERT_TRUE(WriteWholeFile(dir.filePath(name), "x"));
    for (const char* name : {".computo.c6d.aB3dE5", "computoc6d.old.Qw12Er", ".altro.c6d.aB3dE5", "altroc6d.old.aB3dE5",
                             ".computo.c6d.toolong7", "computo.c6d.aB3dE5"})
        AgeFile(dir.filePath(name));
    ASSERT_TRUE(SaveFileKeepingOld(path, "nuovo"));
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(".computo.c6d.aB3dE5")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("computoc6d.old.Qw12Er")));
    EXPECT_TRUE(IsSaveTemporaryName(".computo.c6d.aB3dE5"));
    EXPECT_TRUE(IsSaveTemporaryName("computoc6d.old.Qw12Er"));
    EXPECT_FALSE(IsSaveTemporaryName("computo.c6d.aB3dE5"));
    EXPECT_FALSE(IsSaveTemporaryName("relazione.backup"));
}

namespace {

// Every entry of the folders, hidden ones and links included, with what it holds.
std::map<QString, QByteArray> FolderContents(const QStringList& folders)
{
    std::map<QString, QByteArray> contents;
    for (const QString& folder : folders)
        for (const QString& name : AllEntries(folder))
            contents[QDir(folder).filePath(name)] = ReadWholeFile(QDir(folder).filePath(name));
    return contents;
}

} // namespace

// Files saved together are put in place whole or not at all: a save whose manifest could not
// name each new content beside its file would leave that file under its temporary name while
// the save seemed made.
TEST(FilesSavedTogether, ASaveThatCannotPutEveryFileInPlaceIsNotMade)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("dati");
    const QString elsewhere = dir.filePath("altrove");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString manifest = folder + "/lavoro.conferma";
    const QString balances = folder + "/lavoro.S13";
    ASSERT_TRUE(WriteWholeFile(balances, "saldi vecchi"));
    ASSERT_TRUE(WriteWholeFile(elsewhere + "/lavoro.313", "scheda vecchia"));
    ASSERT_TRUE(QFile::link(elsewhere + "/lavoro.313", folder + "/collegata.313"));
    const std::map<QString, QByteArray> before = FolderContents({folder, elsewhere});
    const struct
    {
        const char* what;
        QString sheet;
    } cases[] = {
        {"a line break in the name", folder + "/lavoro\nnord.313"},
        {"a link to a file of another folder", folder + "/collegata.313"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(SaveFilesTogether(
            manifest, {{c.sheet, QString(), "scheda nuova"}, {balances, QString(), "saldi nuovi"}}, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(FolderContents({folder, elsewhere}), before);
    }
    // The same change under a plain name is made.
    ASSERT_TRUE(SaveFilesTogether(
        manifest, {{folder + "/lavoro.313", QString(), "scheda nuova"}, {balances, QString(), "saldi nuovi"}}));
    EXPECT_EQ(AllEntries(folder), QStringList({"collegata.313", "lavoro.313", "lavoro.S13"}));
    EXPECT_EQ(ReadWholeFile(balances), QByteArray("saldi nuovi"));
}

// A change a killed save left committed is finished whole: a later save of fewer files either
// finishes all of it first or is not made and leaves it, all of it, to the readers that own
// every file it names.
TEST(FilesSavedTogether, AChangeLeftPendingIsNeverFinishedInPart)
{
    QTemporaryDir dir;
    const QString manifest = dir.filePath("lavoro.conferma");
    const QString sheet = dir.filePath("lavoro.313");
    const QString balances = dir.filePath("lavoro.S13");
    const auto owns = [&](const QString& target, QString&) { return target == sheet || target == balances; };
    const auto version = [](const char* file, bool fresh) {
        return QByteArray(file) + (fresh ? " nuova" : " vecchia");
    };
    int pending = 0;
    int refused = 0;
    KillSavingChildAtEveryStep(
        [&] {
            for (const QString& name : AllEntries(dir.path()))
                QFile::remove(dir.filePath(name));
            ASSERT_TRUE(WriteWholeFile(sheet, version("scheda", false)));
            ASSERT_TRUE(WriteWholeFile(balances, version("saldi", false)));
        },
        [&](int i) {
            SaveFilesTogether(manifest, {{sheet, QString(), version("scheda", i % 2 == 0)},
                                         {balances, QString(), version("saldi", i % 2 == 0)}});
        },
        [&](const SaveKill& kill) {
            // Committed and not finished; the first save writes the new versions, the second the old.
            if (kill.RanOn || !QFileInfo::exists(manifest))
                return;
            ++pending;
            const bool fresh = kill.Step <= kill.Steps;
            if (!SaveFilesTogether(manifest, {{balances, QString(), "saldi soli"}})) {
                ++refused;
                ASSERT_TRUE(QFileInfo::exists(manifest));
                ASSERT_TRUE(CompleteFilesSavedTogether(manifest, owns));
                EXPECT_EQ(ReadWholeFile(balances), version("saldi", fresh));
            } else {
                EXPECT_EQ(ReadWholeFile(balances), QByteArray("saldi soli"));
            }
            EXPECT_EQ(ReadWholeFile(sheet), version("scheda", fresh));
            EXPECT_EQ(AllEntries(dir.path()), QStringList({"lavoro.313", "lavoro.S13"}));
        });
    EXPECT_GT(pending, 0);
    EXPECT_GT(refused, 0);
}

// A file the new state no longer has goes in the same change as the files written: killed at any
// step, the folder is all old (the file still there) or, once a reader finished the change, all
// new (the file gone). A change whose new contents are all in place removes nothing more: a file
// made since under the removed name is not the change's. A removal the manifest could not tell
// apart (a folder, another folder, a file also written) is not made.
TEST(FilesSavedTogether, AFileRemovedGoesInTheSameChange)
{
    QTemporaryDir dir;
    const QString manifest = dir.filePath("lavoro.conferma");
    const QString sheet = dir.filePath("lavoro.313");
    const QString balances = dir.filePath("lavoro.S13");
    const QString notes = dir.filePath("lavoro.not");
    const auto owns = [&](const QString& target, QString&) {
        return target == sheet || target == balances || target == notes;
    };
    const std::map<QString, QByteArray> old = {
        {"lavoro.313", "scheda vecchia"}, {"lavoro.S13", "saldi vecchi"}, {"lavoro.not", "note vecchie"}};
    const std::map<QString, QByteArray> fresh = {{"lavoro.313", "scheda nuova"}, {"lavoro.S13", "saldi nuovi"}};
    const auto now = [&] {
        std::map<QString, QByteArray> files;
        for (const QString& name : AllEntries(dir.path()))
            files[name] = ReadWholeFile(dir.filePath(name));
        return files;
    };
    const auto prepare = [&] {
        for (const QString& name : AllEntries(dir.path()))
            QFile::remove(dir.filePath(name));
        for (const auto& [name, bytes] : old)
            ASSERT_TRUE(WriteWholeFile(dir.filePath(name), bytes));
    };
    const auto save = [&] {
        return SaveFilesTogether(manifest, {{sheet, QString(), "scheda nuova"}, {balances, QString(), "saldi nuovi"}},
                                 {notes});
    };
    int oldSeen = 0;
    int freshSeen = 0;
    int pending = 0;
    KillSavingChildAtEveryStep(
        prepare, [&](int) { save(); },
        [&](const SaveKill& kill) {
            pending += QFileInfo::exists(manifest) ? 1 : 0;
            ASSERT_TRUE(CompleteFilesSavedTogether(manifest, owns));
            AgeSaveTemporaries(dir.path());
            RemoveLeftOversOfKilledSaves(dir.path(), IsSaveTemporaryName);
            const std::map<QString, QByteArray> files = now();
            if (files == old)
                ++oldSeen;
            else if (files == fresh)
                ++freshSeen;
            else
                ADD_FAILURE() << "step " << kill.Step << ": " << files.size() << " files";
        });
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(freshSeen, 0);
    EXPECT_GT(pending, 0);

    // Every new content in place, the manifest still there: a file made again under the removed
    // name stays.
    prepare();
    ASSERT_TRUE(WriteWholeFile(manifest, ".lavoro.313.abc123\n-lavoro.not\n"));
    ASSERT_TRUE(CompleteFilesSavedTogether(manifest, owns));
    EXPECT_EQ(now(), old);

    const struct
    {
        const char* what;
        std::vector<FileSavedTogether> files;
        QString removed;
    } refused[] = {
        {"a folder", {{sheet, QString(), "scheda nuova"}}, dir.filePath("cartella")},
        {"a file of another folder", {{sheet, QString(), "scheda nuova"}}, dir.filePath("cartella/lavoro.not")},
        {"a file also written", {{sheet, QString(), "scheda nuova"}}, sheet},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        prepare();
        ASSERT_TRUE(QDir().mkpath(dir.filePath("cartella")));
        ASSERT_TRUE(WriteWholeFile(dir.filePath("cartella/lavoro.not"), "altrove"));
        QString error;
        EXPECT_FALSE(SaveFilesTogether(manifest, r.files, {r.removed}, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(now(), old);
        EXPECT_EQ(ReadWholeFile(dir.filePath("cartella/lavoro.not")), "altrove");
        QDir(dir.filePath("cartella")).removeRecursively();
    }
}

// A change that only removes files (a document deleted): killed at any step, the folder is all old or,
// once a reader finished the change, all new. Its removals are due while its manifest stands, of the
// files as they were when it was made: one made again under a removed name since stays.
TEST(FilesSavedTogether, AChangeThatOnlyRemovesIsWholeOrFinishedByTheNextReader)
{
    QTemporaryDir dir;
    const QString manifest = dir.filePath("lavoro.conferma");
    const QString sheet = dir.filePath("lavoro.313");
    const QString notes = dir.filePath("lavoro.not");
    const auto owns = [&](const QString& target, QString&) { return target == sheet || target == notes; };
    const std::map<QString, QByteArray> old = {
        {"lavoro.313", "scheda"}, {"lavoro.S13", "saldi"}, {"lavoro.not", "note"}};
    const std::map<QString, QByteArray> fresh = {{"lavoro.S13", "saldi"}};
    const auto now = [&] {
        std::map<QString, QByteArray> files;
        for (const QString& name : AllEntries(dir.path()))
            files[name] = ReadWholeFile(dir.filePath(name));
        return files;
    };
    const auto prepare = [&] {
        for (const QString& name : AllEntries(dir.path()))
            QFile::remove(dir.filePath(name));
        for (const auto& [name, bytes] : old)
            ASSERT_TRUE(WriteWholeFile(dir.filePath(name), bytes));
    };
    int oldSeen = 0;
    int freshSeen = 0;
    int pending = 0;
    KillSavingChildAtEveryStep(
        prepare,
        [&](int) {
            SaveFilesTogether(manifest, {}, {sheet, notes});
        },
        [&](const SaveKill& kill) {
            pending += QFileInfo::exists(manifest) ? 1 : 0;
            ASSERT_TRUE(CompleteFilesSavedTogether(manifest, owns));
            AgeSaveTemporaries(dir.path());
            RemoveLeftOversOfKilledSaves(dir.path(), IsSaveTemporaryName);
            const std::map<QString, QByteArray> files = now();
            if (files == old)
                ++oldSeen;
            else if (files == fresh)
                ++freshSeen;
            else
                ADD_FAILURE() << "step " << kill.Step << ": " << files.size() << " files";
        });
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(freshSeen, 0);
    EXPECT_GT(pending, 0);

    // The change made and its removals done, the manifest still there: the notes written again since
    // stay, the sheet left from before goes.
    prepare();
    ASSERT_TRUE(WriteWholeFile(manifest, "-lavoro.313\n-lavoro.not\n"));
    struct stat made
    {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(manifest).constData(), &made), 0);
    for (int tries = 0;; ++tries) {
        ASSERT_LT(tries, 100000) << "the clock of the files never moved";
        ASSERT_TRUE(QFile::remove(notes));
        ASSERT_TRUE(WriteWholeFile(notes, "note nuove"));
        struct stat written
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(notes).constData(), &written), 0);
        if (written.st_ctim.tv_sec > made.st_ctim.tv_sec ||
            (written.st_ctim.tv_sec == made.st_ctim.tv_sec && written.st_ctim.tv_nsec > made.st_ctim.tv_nsec))
            break;
    }
    ASSERT_TRUE(CompleteFilesSavedTogether(manifest, owns));
    EXPECT_EQ(now(), (std::map<QString, QByteArray>{{"lavoro.S13", "saldi"}, {"lavoro.not", "note nuove"}}));
}

// A manifest is a plain file the save itself put in place. A pipe in its place would keep every
// reader waiting for a writer: it is refused at once, as a folder or a link is, and the change it
// would name stays as it is; a save over it is not made. The readers of text files refuse a pipe
// the same way. Each step first runs in a child that is killed should it wait.
TEST(FilesSavedTogether, AManifestThatIsNoPlainFileIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString manifest = dir.filePath("lavoro.conferma");
    const QString sheet = dir.filePath("lavoro.313");
    const QString pending = dir.filePath(".lavoro.313.aB3dE5");
    const auto owns = [&](const QString& target, QString&) { return target == sheet; };
    const QByteArray names = ".lavoro.313.aB3dE5\n";
    const struct
    {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(manifest).constData(), 0600), 0); }},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(manifest)); }},
        {"a link to a manifest",
         [&] {
             ASSERT_TRUE(WriteWholeFile(dir.filePath("altro"), names));
             ASSERT_TRUE(QFile::link(dir.filePath("altro"), manifest));
         }},
        {"a link to nothing", [&] { ASSERT_TRUE(QFile::link(dir.filePath("nessuno"), manifest)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& name : AllEntries(dir.path()))
            QFile::remove(dir.filePath(name));
        QDir(manifest).removeRecursively();
        ASSERT_TRUE(WriteWholeFile(sheet, "scheda vecchia"));
        ASSERT_TRUE(WriteWholeFile(pending, "scheda nuova"));
        c.make();
        const auto steps = {
            std::function<bool()>([&] { return CompleteFilesSavedTogether(manifest, owns); }),
            std::function<bool()>([&] {
                return SaveFilesTogether(manifest, {{sheet, QString(), "scheda terza"}});
            }),
        };
        for (const auto& step : steps) {
            int result = -1;
            ASSERT_TRUE(EndsInChild([&] { return step() ? 1 : 0; }, &result)) << "it waits on the manifest";
            EXPECT_EQ(result, 0);
            EXPECT_FALSE(step());
            EXPECT_EQ(ReadWholeFile(sheet), QByteArray("scheda vecchia"));
            EXPECT_EQ(ReadWholeFile(pending), QByteArray("scheda nuova"));
            EXPECT_TRUE(IsOtherThanPlainFile(manifest));
        }
    }

    // A text file's reader: a pipe reads as no file, at once; a plain file and a link to one read.
    const QString text = dir.filePath("testo.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(text).constData(), 0600), 0);
    QStringList lines;
    int result = -1;
    ASSERT_TRUE(EndsInChild([&] { return ReadTextFileLines(text, lines) ? 1 : 0; }, &result));
    EXPECT_EQ(result, 0);
    QFile::remove(text);
    ASSERT_TRUE(WriteWholeFile(text, "uno\r\ndue\r\n"));
    ASSERT_TRUE(QFile::link(text, dir.filePath("collegato.txt")));
    ASSERT_TRUE(ReadTextFileLines(dir.filePath("collegato.txt"), lines));
    EXPECT_EQ(lines, QStringList({"uno", "due"}));
}

// A change of many files, or of files with long names, has a manifest longer than any fixed read:
// it is read whole. A save cut anywhere, its manifest's last line included, is not made and leaves
// every file old; the whole save puts every file in place; a committed manifest of that length
// left by a killed save is finished whole by its reader.
TEST(FilesSavedTogether, AManifestOfAnyLengthIsReadWhole)
{
    QTemporaryDir dir;
    const QString manifest = dir.filePath("lavoro.conferma");
    constexpr int Count = 300;
    const QString stem = QString(200, QLatin1Char('p'));
    std::vector<QString> paths;
    for (int n = 0; n < Count; ++n)
        paths.push_back(dir.filePath(QStringLiteral("%1%2.L6e").arg(stem).arg(n, 7, 10, QLatin1Char('0'))));
    const auto version = [](int n, bool fresh) {
        return QByteArray(fresh ? "nuova " : "vecchia ") + QByteArray::number(n);
    };
    const auto prepare = [&] {
        for (const QString& name : AllEntries(dir.path()))
            QFile::remove(dir.filePath(name));
        for (int n = 0; n < Count; ++n)
            ASSERT_TRUE(WriteWholeFile(paths[size_t(n)], version(n, false)));
    };
    const auto allAre = [&](bool fresh) {
        if (AllEntries(dir.path()).size() != Count)
            return false;
        for (int n = 0; n < Count; ++n)
            if (ReadWholeFile(paths[size_t(n)]) != version(n, fresh))
                return false;
        return true;
    };
    std::vector<FileSavedTogether> files;
    for (int n = 0; n < Count; ++n)
        files.push_back({paths[size_t(n)], QString(), version(n, true)});
    const auto save = [&] { return SaveFilesTogether(manifest, files); };

    prepare();
    SetAtomicSaveFailureAfterBytes(std::numeric_limits<qint64>::max() / 2);
    ASSERT_TRUE(save());
    const qint64 total = BytesWrittenSinceHookSet();
    SetAtomicSaveFailureAfterBytes(-1);
    EXPECT_TRUE(allAre(true)) << AllEntries(dir.path()).size() << " files";
    qint64 contents = 0;
    for (const FileSavedTogether& file : files)
        contents += file.Data.size();
    const qint64 manifestSize = total - contents;
    ASSERT_GT(manifestSize, 65536);

    const struct
    {
        const char* what;
        qint64 cut;
    } cuts[] = {
        {"before anything", 0},
        {"in the new contents", contents / 2},
        {"in the manifest's first 64 kB", contents + 1000},
        {"past the manifest's first 64 kB", contents + 65536 + 10},
        {"before the manifest's last byte", total - 1},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.what);
        prepare();
        SetAtomicSaveFailureAfterBytes(c.cut);
        QString error;
        EXPECT_FALSE(SaveFilesTogether(manifest, files, &error));
        SetAtomicSaveFailureAfterBytes(-1);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(allAre(false)) << AllEntries(dir.path()).size() << " files";
    }

    // Committed by a killed save: the manifest in place, every new content staged beside its file.
    prepare();
    QByteArray names;
    for (int n = 0; n < Count; ++n) {
        const QString hidden = "." + QFileInfo(paths[size_t(n)]).fileName() + ".k1LL3d";
        ASSERT_TRUE(WriteWholeFile(dir.filePath(hidden), version(n, true)));
        names += QFile::encodeName(hidden) + '\n';
    }
    ASSERT_GT(names.size(), 65536);
    ASSERT_TRUE(WriteWholeFile(manifest, names));
    ManifestNames read;
    ASSERT_TRUE(ReadManifestNames(manifest, read));
    EXPECT_EQ(read.Written.size(), size_t(Count));
    EXPECT_EQ(read.Staged.size(), size_t(Count));
    EXPECT_TRUE(CompleteFilesSavedTogether(manifest, [&](const QString& target, QString&) {
        return std::find(paths.begin(), paths.end(), target) != paths.end();
    }));
    EXPECT_TRUE(allAre(true)) << AllEntries(dir.path()).size() << " files";
}

namespace {

QString RefusalTold;

void TellRefusal(const QString& text)
{
    RefusalTold = text;
}

} // namespace

// A manifest no save wrote whole (cut by a disk fault, grown, altered, garbage, or longer than any
// change) is never finished, not even in part: every file keeps its old content, the new contents
// it staged go, it is set aside and its reader is told why. None is read whole. A whole one is
// finished, and so is a whole one of the previous version, which had no first and last line.
TEST(FilesSavedTogether, AManifestNotWrittenWholeIsRefusedWhole)
{
    QTemporaryDir dir;
    const QString manifest = dir.filePath("lavoro.conferma");
    const QString aside = manifest + ".rifiutato";
    constexpr int Count = 302;
    std::vector<QString> paths;
    std::vector<FileSavedTogether> files;
    for (int n = 0; n < Count; ++n) {
        paths.push_back(dir.filePath(QStringLiteral("lavoro%1.L6e").arg(n, 7, 10, QLatin1Char('0'))));
        files.push_back({paths.back(), QString(), "nuova " + QByteArray::number(n)});
    }
    const auto owns = [&](const QString& target, QString&) {
        return std::find(paths.begin(), paths.end(), target) != paths.end();
    };
    const auto allAre = [&](const char* version) {
        for (int n = 0; n < Count; ++n)
            if (ReadWholeFile(paths[size_t(n)]) != QByteArray(version) + ' ' + QByteArray::number(n))
                return false;
        return true;
    };
    const auto restore = [&](const std::map<QString, QByteArray>& state) {
        for (const QString& name : AllEntries(dir.path()))
            QFile::remove(dir.filePath(name));
        for (const auto& [name, bytes] : state)
            ASSERT_TRUE(WriteWholeFile(dir.filePath(name), bytes));
    };
    for (int n = 0; n < Count; ++n)
        ASSERT_TRUE(WriteWholeFile(paths[size_t(n)], "vecchia " + QByteArray::number(n)));
    const std::map<QString, QByteArray> committed =
        FolderAtCommit(dir.path(), manifest, [&] { ASSERT_TRUE(SaveFilesTogether(manifest, files)); });
    ASSERT_EQ(committed.size(), size_t(2 * Count + 1));
    ASSERT_TRUE(allAre("nuova"));
    const QByteArray record = committed.at("lavoro.conferma");
    // The previous version's: the same lines without the first and the last.
    QByteArray previous = record.mid(record.indexOf('\n') + 1);
    previous.truncate(previous.lastIndexOf('\n', previous.size() - 2) + 1);
    ASSERT_TRUE(previous.startsWith(".lavoro0000000.L6e.")) << previous.left(40).toStdString();
    QByteArray halfLines = record.left(record.indexOf('\n', record.size() / 2) + 1);
    QByteArray altered = record;
    const qsizetype suffixEnd = altered.indexOf('\n', altered.indexOf('\n') + 1) - 1; // the first name's last byte
    altered[suffixEnd] = altered[suffixEnd] == 'a' ? 'b' : 'a';
    QByteArray garbage(record.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) % 251);
    QByteArray grown = record;
    for (int n = 0; n < 40000; ++n)
        grown += ".lavoro" + QByteArray::number(Count + n).rightJustified(7, '0') + ".L6e.aB3dE5\n";
    const struct
    {
        const char* what;
        std::function<void()> damage;
        bool whole;
    } cases[] = {
        {"whole", [] {}, true},
        {"whole, of the previous version", [&] { ASSERT_TRUE(WriteWholeFile(manifest, previous)); }, true},
        {"cut after half its lines", [&] { ASSERT_TRUE(WriteWholeFile(manifest, halfLines)); }, false},
        {"cut inside a line", [&] { ASSERT_TRUE(WriteWholeFile(manifest, halfLines.chopped(5))); }, false},
        {"cut before its last byte", [&] { ASSERT_TRUE(WriteWholeFile(manifest, record.chopped(1))); }, false},
        {"of the previous version, cut inside a line",
         [&] { ASSERT_TRUE(WriteWholeFile(manifest, previous.left(previous.size() / 2 + 3))); }, false},
        {"cut to nothing", [&] { ASSERT_TRUE(WriteWholeFile(manifest, QByteArray())); }, false},
        {"garbage", [&] { ASSERT_TRUE(WriteWholeFile(manifest, garbage)); }, false},
        {"a name altered", [&] { ASSERT_TRUE(WriteWholeFile(manifest, altered)); }, false},
        {"grown by 40,000 names", [&] { ASSERT_TRUE(WriteWholeFile(manifest, grown)); }, false},
        {"grown by a gigabyte",
         [&] {
             QFile file(manifest);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.resize(qint64(1) << 30)); // sparse: nothing on the disk
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restore(committed);
        c.damage();
        ManifestNames names;
        ASSERT_TRUE(ReadManifestNames(manifest, names));
        EXPECT_EQ(names.Damage.isEmpty(), c.whole) << names.Damage.toStdString();
        QString refusal;
        EXPECT_TRUE(CompleteFilesSavedTogether(manifest, owns, &refusal));
        EXPECT_FALSE(QFileInfo::exists(manifest));
        if (c.whole) {
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
            EXPECT_TRUE(allAre("nuova"));
            EXPECT_EQ(AllEntries(dir.path()).size(), Count);
        } else {
            EXPECT_TRUE(allAre("vecchia"));
            // Nothing staged is left; the manifest is set aside as it was.
            EXPECT_EQ(AllEntries(dir.path()).size(), Count + 1);
            EXPECT_TRUE(QFileInfo::exists(aside));
            EXPECT_TRUE(refusal.contains("[" + QDir::toNativeSeparators(manifest) + "] è danneggiato"))
                << refusal.toStdString();
            EXPECT_TRUE(refusal.contains(QDir::toNativeSeparators(aside))) << refusal.toStdString();
        }
    }

    // A reader that asks for no text tells the refusal through the reporter; a save over such a
    // manifest refuses it first and is made.
    SetChangeRefusalReporter(TellRefusal);
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "a save" : "a reader");
        restore(committed);
        ASSERT_TRUE(WriteWholeFile(manifest, halfLines));
        RefusalTold.clear();
        if (save) {
            ASSERT_TRUE(SaveFilesTogether(manifest, {{paths[0], QString(), "terza 0"}}));
        } else {
            ASSERT_TRUE(CompleteFilesSavedTogether(manifest, owns));
        }
        EXPECT_TRUE(RefusalTold.contains("è danneggiato")) << RefusalTold.toStdString();
        EXPECT_EQ(ReadWholeFile(paths[0]), save ? "terza 0" : "vecchia 0");
        EXPECT_EQ(ReadWholeFile(paths[1]), "vecchia 1");
    }
    SetChangeRefusalReporter(nullptr);

    // A change of more files than a manifest holds is not made.
    std::vector<QString> removed(size_t(MostFilesSavedTogether), dir.filePath("via.L6e"));
    restore({{"lavoro0000000.L6e", "vecchia 0"}});
    QString error;
    EXPECT_FALSE(SaveFilesTogether(manifest, {{paths[0], QString(), "nuova 0"}}, removed, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(AllEntries(dir.path()), QStringList{"lavoro0000000.L6e"});
}

TEST(CheckedLineReader, NumbersBlanksAndTheFailedLine)
{
    TextFileReader lines(QStringList{"12", "", " 3.5E+0002 ", "x", "7", "ok"});
    CheckedLineReader r(lines);
    EXPECT_EQ(r.Integer(), 12);
    EXPECT_EQ(r.Real(), 0); // a blank line: a short file
    EXPECT_EQ(r.Real(), 350);
    EXPECT_FALSE(r.Failed());
    EXPECT_EQ(r.Integer(), 0);
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.FailedLine(), 4);
    int kept = 9;
    EXPECT_FALSE(r.Integer(kept)); // a stopped reader reads no more numbers
    EXPECT_EQ(kept, 9);
    EXPECT_EQ(r.Text(), "ok");

    // Values past what a double holds, and the words for them, are refused.
    for (const char* bad : {"1e400", "-1e999", "inf", "nan", "NaN", "infinity"}) {
        TextFileReader one(QStringList{bad, "5"});
        CheckedLineReader keepReading(one, nullptr, nullptr, false);
        EXPECT_EQ(keepReading.Real(), 0) << bad;
        EXPECT_TRUE(keepReading.Failed()) << bad;
        EXPECT_EQ(keepReading.Integer(), 5) << bad; // a reader that goes on reads the rest
        EXPECT_EQ(keepReading.FailedLine(), 1);
    }
}

TEST(StoredPaths, RelativeOnesBelongToTheFolderOfTheirFile)
{
    EXPECT_EQ(ResolveStoredPath("Prezzi\\Listino", "/lavori/ponte"), "/lavori/ponte/Prezzi/Listino");
    EXPECT_EQ(ResolveStoredPath("..\\Listino", "/lavori/ponte"), "/lavori/Listino");
    EXPECT_EQ(ResolveStoredPath("/archivio/Listino", "/lavori/ponte"), "/archivio/Listino");
    EXPECT_EQ(ResolveStoredPath("C:\\Prezzi\\Listino", "/lavori/ponte"), "C:/Prezzi/Listino");
    EXPECT_EQ(ResolveStoredPath("", "/lavori/ponte"), "");
}
