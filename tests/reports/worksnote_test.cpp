/*
 * Tests which works note a report reads. SetUp gives the bill and the book separate works data
 * files, each with its own note padded with blanks. It then loads the book and changes two of its
 * values in memory only. Each check compares the note a report context gets with the trimmed note
 * expected. ExpectBookUntouched then confirms that reading a note left the open book's paths, SAL
 * record and fields exactly as they were.
 */
#include "core/globaldata.h"
#include "core/settings.h"
#include "documents/currentdocuments.h"
#include "documents/worksdata.h"
#include "reports/accountingreportengine.h"
#include "reports/billreportengine.h"
#include "support/programfolder.h"

#include <gtest/gtest.h>

namespace {

// A bill and a book of different jobs, each with its works data file; the book open, with data
// in memory that differ from its file (typed and not saved yet).
class WorksNoteTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        bill_ = programFolder.FilePath("Computo");
        book_ = programFolder.FilePath("Libro");
        WriteNote(bill_, "Nota del computo");
        WriteNote(book_, "Nota del libro");
        CurrentBillPath = bill_;
        CurrentBookPath = book_;
        // The changes below come after the load, so memory now differs from disk; a note read by
        // reloading the book would overwrite them, and ExpectBookUntouched would catch that.
        ASSERT_TRUE(ReadWorksDataFile());
        SalRecords[2].TotSAL2 = 77;
        WorksDataFields.Values["Editd11"] = "in memoria";
    }
    static void WriteNote(const QString& path, const QString& note)
    {
        WorksDataState data;
        DefaultWorksData(data);
        // The blanks around the note show that reports get it trimmed.
        data.WorksDataFields.Values["Editd97"] = "  " + note + " ";
        ASSERT_TRUE(WriteWorksDataFile(path, data));
    }
    void ExpectBookUntouched(const QString& bookPath)
    {
        EXPECT_EQ(CurrentBookPath, bookPath);
        EXPECT_EQ(CurrentBillPath, bill_);
        EXPECT_EQ(SalRecords[2].TotSAL2, 77);
        EXPECT_EQ(WorksDataFields.Value("Editd11"), "in memoria");
        // The padded value proves the trimming is never written back into the loaded fields.
        EXPECT_EQ(WorksDataFields.Value("Editd97"), "  Nota del libro ");
    }
    QString bill_, book_;
};

TEST_F(WorksNoteTest, BillReportsReadTheNoteApartFromTheOpenBook)
{
    // With printNotes false the note is empty. The book's note is used only when the jobs differ
    // and a book is open; in every other case the bill's own file is read.
    const struct
    {
        bool printNotes;
        bool sameJob;
        bool bookOpen;
        const char* note;
    } cases[] = {
        {false, true, true, ""},
        {true, true, true, "Nota del computo"},
        {true, false, true, "Nota del libro"},
        {true, false, false, "Nota del computo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.printNotes << c.sameJob << c.bookOpen);
        OpenSameJobInBoth = c.sameJob;
        // An empty CurrentBookPath stands for no open book, and the check below expects it to stay
        // empty.
        CurrentBookPath = c.bookOpen ? book_ : QString();
        EXPECT_EQ(ReportWorksNote(c.printNotes), c.note);
        // The context builder must agree with ReportWorksNote for every case.
        EXPECT_EQ(CurrentBillReportContext(c.printNotes).WorksNote, c.note);
        ExpectBookUntouched(c.bookOpen ? book_ : QString());
    }
}

TEST_F(WorksNoteTest, AccountingReportsReadTheBooksNoteWithoutReloadingIt)
{
    // With notes off, the accounting context gets an empty note even though the book has one.
    EXPECT_EQ(CurrentAccountingReportContext(true).WorksNote, "Nota del libro");
    EXPECT_EQ(CurrentAccountingReportContext(false).WorksNote, "");
    ExpectBookUntouched(book_);
}

} // namespace
