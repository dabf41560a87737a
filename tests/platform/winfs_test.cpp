#include "platform/winfs.h"

#include "support/bytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
