// Which files beside a document are its own: a name in any letter case is the document's, but
// never the file of another document whose name differs only by case.
#include "documents/jobfiles.h"

#include "support/programfolder.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class JobFilesTest : public ProgramFolderTest
{
protected:
    void Files(const QStringList& names)
    {
        for (const QString& name : names)
            programFolder.WriteFile("job/" + name, name.toUtf8());
    }
    QString Folder() const { return programFolder.FilePath("job"); }
    // The name of the file Resolve gives, or "-" for the asked name, which is not there.
    QString Resolved(const QString& name) const
    {
        const QString path = JobFolder(Folder()).Resolve(name);
        EXPECT_EQ(QFileInfo(path).path(), QDir::cleanPath(Folder()));
        return QFileInfo::exists(path) ? QFileInfo(path).fileName() : QStringLiteral("-");
    }
    QStringList Lists(const QString& book) const
    {
        QStringList names;
        for (const FortnightFile& list : JobFolder(Folder()).FortnightLists(book))
            names << list.FileName;
        return names;
    }
};

TEST_F(JobFilesTest, ANameInAnyCaseIsTheDocumentsUnlessAnotherDocumentHasIt)
{
    const struct
    {
        const char* name;
        QStringList files;
        QString asked;
        QString found;
    } cases[] = {
        {"the exact name", {"Lavoro.L6d", "Lavoro.L6t"}, "Lavoro.L6t", "Lavoro.L6t"},
        {"the book reached in other case", {"Lavoro.L6d", "Lavoro.L6t"}, "LAVORO.L6t", "Lavoro.L6t"},
        {"the extension in other case", {"lavoro.L6d", "lavoro.l6t"}, "lavoro.L6t", "lavoro.l6t"},
        {"a file left by a book of other case that is gone", {"altro.L6d", "Altro.TbP"}, "altro.TbP", "Altro.TbP"},
        {"two books, each its own staff list", {"altro.L6d", "Altro.L6d", "Altro.TbP"}, "altro.TbP", "-"},
        {"two books, each its own works data", {"altro.L6d", "Altro.L6d", "Altro.L6t"}, "altro.L6t", "-"},
        {"two bills, each its own summary", {"altro.c6d", "Altro.c6d", "Altro.c6t"}, "altro.c6t", "-"},
        // A bill and a book differing by case are one job, as on the system they come from.
        {"a book beside the bill of its job in other case",
         {"altro.L6d", "Altro.c6d", "Altro.TbP"},
         "altro.TbP",
         "Altro.TbP"},
        {"a document's lines in other case", {"altro.L6d"}, "ALTRO.L6d", "altro.L6d"},
        {"nothing of the name", {"Lavoro.L6d"}, "Ponte.L6t", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Folder()).removeRecursively();
        Files(c.files);
        EXPECT_EQ(Resolved(c.asked), c.found);
    }
}

TEST_F(JobFilesTest, ABooksFortnightlyListsAreFoundInAnyCaseAndNeverAnotherBooks)
{
    Files({"Lavoro.L6d", "Lavoro1032024.L6e", "LAVORO0032024.L6e", "lavoro1032024.L6E", "Lavoro1x32024.L6e",
           "Lavoro103202.L6e", "Lavoro.bis1032024.L6e", "altro.L6d", "Altro.L6d", "altro1012025.L6e",
           "Altro0012025.L6e", "ALTRO1022025.L6e", "Ponte1122026.L6e"});
    // One list a half month, the exact name first; the others are none of its.
    const QStringList lavoro = {"LAVORO0032024.L6e", "Lavoro1032024.L6e"};
    EXPECT_EQ(Lists("Lavoro"), lavoro);
    EXPECT_EQ(Lists("LAVORO"), lavoro);
    // Two books whose names differ by case: each its own exact lists, and none of another case,
    // which could be either's.
    EXPECT_EQ(Lists("altro"), QStringList({"altro1012025.L6e"}));
    EXPECT_EQ(Lists("Altro"), QStringList({"Altro0012025.L6e"}));
    // A book with no lines file yet takes the lists of its name that no book has.
    EXPECT_EQ(Lists("ponte"), QStringList({"Ponte1122026.L6e"}));

    const JobFolder folder(Folder());
    EXPECT_EQ(folder.DocumentName("LAVORO", JobFileKind::BookLines), "Lavoro");
    EXPECT_EQ(folder.DocumentName("Nuovo", JobFileKind::BookLines), "Nuovo");
    EXPECT_TRUE(folder.HasDocument("lavoro", JobFileKind::BookLines));
    EXPECT_FALSE(folder.HasDocument("lavoro", JobFileKind::BillLines));
}

} // namespace
