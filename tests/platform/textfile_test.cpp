/*
 * Tests the text-file layer and the atomic save together. TextFileWriter writes each value as one
 * line ending in CR LF, with text beyond ASCII stored as single Windows-1252 bytes. TextFileReader
 * and SplitTextLines accept LF, CR LF or a lone CR, and the reader answers empty lines past the
 * end or on a file it could not open. SaveFileAtomically keeps the previous file, and leaves no
 * temporary beside it, when a write fails part-way. The failure hook is process-wide, so each use
 * sets it back to -1 at once.
 */
#include "platform/atomicsave.h"
#include "platform/textfile.h"

#include "support/bytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TextFile, WritesCrLfInCp1252AndReadsEitherEnding)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.dat");
    TextFileWriter writer;
    writer.WriteLine(QStringLiteral("Qualità"));
    writer.WriteInt(-12);
    writer.WriteBool(true);
    ASSERT_TRUE(writer.Save(path));
    // WriteInt and WriteBool each give a line of their own: -12 as its decimal text and true as 1.
    EXPECT_EQ(ReadWholeFile(path), QByteArray("Qualit\xe0\r\n-12\r\n1\r\n"));

    EXPECT_EQ(SplitTextLines("a\nb\r\nc\rd"), (QStringList{"a", "b", "c", "d"}));
    // A final CR LF only ends the last line, so "a", CR LF, CR LF gives "a" and one empty line,
    // not two.
    EXPECT_EQ(SplitTextLines("a\r\n\r\n"), (QStringList{"a", ""}));

    TextFileReader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.ReadLine(), QStringLiteral("Qualità"));
    EXPECT_EQ(reader.ReadLine(), QStringLiteral("-12"));
    EXPECT_EQ(reader.ReadLine(), QStringLiteral("1"));
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), QString()); // past the end: empty lines
    EXPECT_EQ(reader.ReadLine(), QString());
}

TEST(TextFile, MissingFileCannotBeOpened)
{
    TextFileReader reader;
    EXPECT_FALSE(reader.Open(QStringLiteral("/nonexistent/none.dat")));
    EXPECT_EQ(reader.ReadLine(), QString());
}

TEST(AtomicSave, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.dat");
    ASSERT_TRUE(SaveFileAtomically(path, QByteArray("old content")));

    // The save is made to fail after three bytes, partway through the new content.
    SetAtomicSaveFailureAfterBytes(3);
    QString error;
    EXPECT_FALSE(SaveFileAtomically(path, QByteArray("new longer content"), &error));
    // Switched off before the checks below, so that no later save in this process fails.
    SetAtomicSaveFailureAfterBytes(-1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadWholeFile(path), QByteArray("old content"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.dat"}); // no temporary left

    // A folder that does not exist makes the save fail; no folders are created for it.
    EXPECT_FALSE(SaveFileAtomically(dir.filePath("missing/folder/x.dat"), QByteArray("x"), &error));
    EXPECT_TRUE(SaveFileAtomically(path, QByteArray("new")));
    EXPECT_EQ(ReadWholeFile(path), QByteArray("new"));
}
