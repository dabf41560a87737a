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
    // The name of the file Resolve gives, or "-" for the asked name, which is not there. A single
    // lookup (ResolveJobFile, or ResolvePriceListFile for a list's file) gives the same.
    QString Resolved(const QString& name) const
    {
        const QString path = WrittenAs(name);
        return QFileInfo::exists(Folder() + "/" + path) ? path : QStringLiteral("-");
    }
    // The name Resolve gives, there or not: for a file written anew, the one it takes.
    QString WrittenAs(const QString& name) const
    {
        const QString path = JobFolder(Folder()).Resolve(name);
        EXPECT_EQ(QFileInfo(path).path(), QDir::cleanPath(Folder()));
        const std::optional<JobFileKind> kind = JobFileKindOfName(name);
        const QString single = kind && JobFileKindOf(*kind).OwnList ? ResolvePriceListFile(Folder() + "/" + name)
                                                                    : ResolveJobFile(Folder() + "/" + name);
        EXPECT_EQ(QFileInfo(single).fileName(), QFileInfo(path).fileName()) << name.toStdString();
        return QFileInfo(path).fileName();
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
        // The works-body table is read by the bill and the book of the name.
        {"the works-body table reached in other case", {"Lavoro.c6d", "Lavoro.TbC"}, "LAVORO.TbC", "Lavoro.TbC"},
        {"two books, each its own works-body table", {"altro.L6d", "Altro.L6d", "altro.TbC"}, "Altro.TbC", "-"},
        {"never the table of the name before a dot",
         {"Ponte.L6d", "Ponte.TbC", "Ponte.2024.L6d"},
         "Ponte.2024.TbC",
         "-"},
        // A document's own list takes its name before the last dot.
        {"a book's own list reached in other case", {"Lavoro.L6d", "Lavoro.k7y"}, "LAVORO.k7y", "Lavoro.k7y"},
        {"a book's list beside another book's of other case",
         {"altro.L6d", "altro.e7p", "Altro.L6d"},
         "Altro.e7p",
         "-"},
        {"a dotted book's list beside another of other case",
         {"altro.L6d", "altro.cat", "Altro.2024.L6d"},
         "Altro.cat",
         "-"},
        {"a list no two documents share", {"altro.L6d", "Altro.tvw"}, "altro.tvw", "Altro.tvw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Folder()).removeRecursively();
        Files(c.files);
        EXPECT_EQ(Resolved(c.asked), c.found);
    }
}

// A file a job writes anew takes the spelling of the files the job already has there, so that one
// job never stands under two spellings; with two documents of one kind under spellings of the name,
// the name as it is asked.
TEST_F(JobFilesTest, AFileWrittenAnewTakesTheSpellingOfTheJobsFiles)
{
    const struct
    {
        const char* name;
        QStringList files;
        QString asked;
        QString written;
    } cases[] = {
        {"the cover of a book reached in other case", {"Lavoro.L6d"}, "LAVORO.cop", "Lavoro.cop"},
        {"a book beside the bill of its job", {"Strada.c6d", "Strada.c6t"}, "STRADA.L6d", "Strada.L6d"},
        {"a fortnightly list of a book reached in other case",
         {"Lavoro.L6d"},
         "lavoro1032024.L6e",
         "Lavoro1032024.L6e"},
        {"the own list of a dotted book", {"Lavoro.2024.L6d"}, "LAVORO.k7y", "Lavoro.k7y"},
        {"no document, but the job's works data", {"Strada.L6t"}, "STRADA.TbP", "Strada.TbP"},
        {"two books of the name", {"altro.L6d", "Altro.L6d"}, "ALTRO.TbP", "ALTRO.TbP"},
        {"nothing of the name", {"Lavoro.L6d"}, "Ponte.L6t", "Ponte.L6t"},
        {"the exact name", {"Lavoro.L6d", "LAVORO.c6d"}, "LAVORO.cop", "LAVORO.cop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Folder()).removeRecursively();
        Files(c.files);
        EXPECT_EQ(WrittenAs(c.asked), c.written);
    }
    QDir(Folder()).removeRecursively();
    Files({"Strada.c6d", "altro.L6d", "Altro.L6d"});
    EXPECT_EQ(JobDocumentPath(Folder() + "/STRADA"), Folder() + "/Strada");
    EXPECT_EQ(JobDocumentPath(Folder() + "/ALTRO"), Folder() + "/ALTRO");
    EXPECT_EQ(JobDocumentPath(Folder() + "/Nuovo"), Folder() + "/Nuovo");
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
