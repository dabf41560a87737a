#include "platform/winfs.h"

#include "platform/atomicsave.h"
#include "support/bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

TEST(WinFs, FixedNamesResolveWithoutRegardToCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(WriteWholeFile(dir.filePath("VemoPsys.DAT"), "x"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("Manuale"));
    EXPECT_EQ(ResolveCaseInsensitive(dir.filePath("vemopsys.dat")), dir.filePath("VemoPsys.DAT"));
    EXPECT_EQ(ResolveCaseInsensitive(dir.path() + "\\MANUALE"), dir.filePath("Manuale"));
    EXPECT_EQ(ResolveCaseInsensitive(dir.filePath("MANUALE/index.htm")), dir.filePath("Manuale/index.htm"));
    EXPECT_EQ(ResolveCaseInsensitive(dir.filePath("[a]*.dat")), dir.filePath("[a]*.dat")); // no wildcard
    // Hidden entries and names beyond ASCII match too; a name found nowhere stays as asked.
    ASSERT_TRUE(WriteWholeFile(dir.filePath(".Vemo.ini"), "x"));
    ASSERT_TRUE(WriteWholeFile(dir.filePath(QString::fromUtf8("Contabilità.TXT")), "x"));
    EXPECT_EQ(ResolveCaseInsensitive(dir.filePath(".vemo.INI")), dir.filePath(".Vemo.ini"));
    EXPECT_EQ(ResolveCaseInsensitive(dir.filePath(QString::fromUtf8("CONTABILITÀ.txt"))),
              dir.filePath(QString::fromUtf8("Contabilità.TXT")));
    EXPECT_EQ(ResolveCaseInsensitive(dir.filePath("Manca.dat")), dir.filePath("Manca.dat"));
    EXPECT_EQ(NativePath("Help\\Manuale.pdf"), QStringLiteral("Help/Manuale.pdf"));
    EXPECT_TRUE(IsSameFile(dir.filePath("VemoPsys.DAT"), dir.path() + "/./VemoPsys.DAT"));
    EXPECT_FALSE(IsSameFile(dir.filePath("VemoPsys.DAT"), dir.filePath("vemopsys.dat")));
}

// One file is the same file whatever name reaches it, a hard link included: two names of one file
// taken for two files let a copy or a save treat it as another one. Names of nothing are compared
// as paths.
TEST(WinFs, OneFileIsTheSameFileUnderEveryNameThatReachesIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(WriteWholeFile(dir.filePath("Prezzi.e7p"), "uguale"));
    ASSERT_TRUE(WriteWholeFile(dir.filePath("Altro.e7p"), "uguale"));
    ASSERT_EQ(::link(QFile::encodeName(dir.filePath("Prezzi.e7p")).constData(),
                     QFile::encodeName(dir.filePath("Copia.e7p")).constData()),
              0);
    ASSERT_TRUE(QFile::link(dir.filePath("Copia.e7p"), dir.filePath("Collegamento.e7p")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    const struct
    {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Prezzi.e7p", "Copia.e7p", true},
        {"Prezzi.e7p", "Collegamento.e7p", true},
        {"Prezzi.e7p", "sub/../Prezzi.e7p", true},
        // the same bytes in another file
        {"Prezzi.e7p", "Altro.e7p", false},
        {"Prezzi.e7p", "Manca.e7p", false},
        {"Manca.e7p", "sub/../Manca.e7p", true},
        {"Manca.e7p", "Nuovo.e7p", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        EXPECT_EQ(IsSameFile(dir.filePath(c.a), dir.filePath(c.b)), c.same);
        EXPECT_EQ(IsSameFile(dir.filePath(c.b), dir.filePath(c.a)), c.same);
    }
}

// A backup sits beside its file under the file's name without the dot before the extension:
// the names the program always gave stay as they were, and distinct files, dotted names
// included, never share one backup.
TEST(WinFs, EveryFileHasABackupNameOfItsOwn)
{
    const struct
    {
        QString file;
        QString backup;
    } cases[] = {
        {"casa.L6t", "casaL6t.old"},
        {"C:\\Lavori\\casa.L6t", "C:\\Lavori\\casaL6t.old"},
        {"/dati.v2/casa.L6t", "/dati.v2/casaL6t.old"},
        {"/dati/Cantiere.Nord.313", "/dati/Cantiere.Nord313.old"},
        {"/dati/CantiereNord.313", "/dati/CantiereNord313.old"},
        {"/dati/Lotto 3.A.S13", "/dati/Lotto 3.AS13.old"},
        {"/dati/Lotto 3A.S13", "/dati/Lotto 3AS13.old"},
        {"/dati/leggimi", "/dati/leggimi.old"},
    };
    QStringList backups;
    for (const auto& c : cases) {
        EXPECT_EQ(OldBackupPath(c.file), c.backup) << c.file.toStdString();
        backups << OldBackupPath(c.file);
    }
    backups.removeDuplicates();
    EXPECT_EQ(backups.size(), qsizetype(std::size(cases)));
}

// A name that is there is that entry, whatever it is: a link that leads nowhere, or to itself, is the
// link, never another file whose name differs by case. Several pairs of names, so that the order in which
// the folder lists them cannot hide a swap. Two entries that match but for case, neither exactly, are
// both told; within one listing the answers are the same, and follow the entries the program removes or
// puts in place meanwhile.
TEST(WinFs, ALinkIsJudgedAsALinkAndEveryMatchButForCaseIsTold)
{
    QTemporaryDir dir;
    const auto link = [&](const QString& name, const QString& target) {
        return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(dir.filePath(name)).constData()) == 0;
    };
    // The link, the file whose name differs by case, and a third spelling of both.
    const QStringList pairs[] = {{"lavori.L6t", "Lavori.L6t", "LAVORI.L6T"},
                                 {"ponte.L6t", "PONTE.L6t", "Ponte.l6t"},
                                 {"casa.L6t", "CASA.l6t", "Casa.L6T"},
                                 {"via.L6t", "Via.L6t", "VIA.L6T"},
                                 {"riva.L6t", "RIVA.L6T", "Riva.l6t"}};
    bool toItself = false;
    for (const QStringList& pair : pairs) {
        ASSERT_TRUE(WriteWholeFile(dir.filePath(pair[1]), "dati"));
        ASSERT_TRUE(link(pair[0], toItself ? pair[0] : "manca/" + pair[0]));
        toItself = !toItself;
    }
    for (bool oneListing : {false, true}) {
        SCOPED_TRACE(oneListing ? "within one listing" : "alone");
        std::optional<OneListingPerFolder> scope;
        if (oneListing)
            scope.emplace();
        for (const QStringList& pair : pairs) {
            SCOPED_TRACE(pair[0].toStdString());
            EXPECT_EQ(ResolveCaseInsensitive(dir.filePath(pair[0])), dir.filePath(pair[0]));
            EXPECT_EQ(ResolveCaseInsensitive(dir.filePath(pair[1])), dir.filePath(pair[1]));
            EXPECT_EQ(CaseInsensitiveMatches(dir.filePath(pair[0])), QStringList{dir.filePath(pair[0])});
            QStringList both = {dir.filePath(pair[0]), dir.filePath(pair[1])};
            both.sort();
            EXPECT_EQ(CaseInsensitiveMatches(dir.filePath(pair[2])), both);
            EXPECT_EQ(ResolveCaseInsensitive(dir.filePath(pair[2])), both.front());
        }
        EXPECT_EQ(CaseInsensitiveMatches(dir.filePath("nessuno.L6t")), QStringList());
        EXPECT_EQ(ResolveCaseInsensitive(dir.filePath("NESSUNO.L6t")), dir.filePath("NESSUNO.L6t"));
    }

    // Within one listing: a file removed is no longer found, one a save puts in place is.
    OneListingPerFolder scope;
    EXPECT_EQ(ResolveCaseInsensitive(dir.filePath("VIA.L6T")), dir.filePath("Via.L6t"));
    ASSERT_TRUE(QFile::remove(dir.filePath("Via.L6t")));
    EXPECT_EQ(ResolveCaseInsensitive(dir.filePath("VIA.L6T")), dir.filePath("via.L6t"));
    EXPECT_EQ(ResolveCaseInsensitive(dir.filePath("nuovo.txt")), dir.filePath("nuovo.txt"));
    ASSERT_TRUE(SaveFileAtomically(dir.filePath("Nuovo.TXT"), "nuovo"));
    EXPECT_EQ(ResolveCaseInsensitive(dir.filePath("nuovo.txt")), dir.filePath("Nuovo.TXT"));
    EXPECT_TRUE(FolderEntryNames(dir.path()).contains("Nuovo.TXT"));
}
