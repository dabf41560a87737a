// Two bills and a measurement book open at once: editing one and printing another leaves each
// as it was.
#include "app/programstate.h"
#include "billfiles.h"
#include "core/globaldata.h"
#include "core/messages.h"
#include "documents/billeditorwindow.h"
#include "documents/currentdocuments.h"
#include "documents/documentstate.h"
#include "documents/worksdata.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "reports/billreportoutputs.h"
#include "reports/pdfbox.h"
#include "reports/reportsettings.h"
#include "support/programfolder.h"
#include "support/tools.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Articles shared by both bills' price lists. Only the second bill uses A.02 and A.04, and only
// the first uses A.01.
const std::vector<ArticleSpec> OpenArticles = {
    {1, QStringLiteral("A.01"), QStringLiteral("m2"), 10, QStringLiteral("Intonaco civile su pareti interne")},
    {2, QStringLiteral("A.02"), QStringLiteral("m3"), 20, QStringLiteral("Calcestruzzo per fondazioni")},
    {4, QStringLiteral("A.04"), QStringLiteral("m"), 4, QStringLiteral("Cordolo in pietra naturale")},
};

// An unreadable or missing file gives an empty array, so it compares equal to an empty file.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class OpenDocumentsTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        DialogHook::SetScripted(true);
    }
    // The bill editor form is freed and the price list files are closed before the global state is
    // reset.
    void TearDown() override
    {
        FreeBillEditorForm();
        ClosePriceListFiles();
        ResetProgramState();
    }
};

TEST_F(OpenDocumentsTest, EditingOneBillAndPrintingAnotherLeavesEveryOpenDocumentAsItWas)
{
    // The bill being edited (50,00), another bill of the same job (2 x 20 + 4 x 4 = 56,00) and a
    // measurement book with its works data.
    const QString casa = programFolder.FilePath(QStringLiteral("Casa"));
    const QString scuola = programFolder.FilePath(QStringLiteral("Scuola"));
    const QString ponte = programFolder.FilePath(QStringLiteral("Ponte"));
    WriteBillPriceList(casa, OpenArticles);
    WriteBillFile(casa, {{1, 1, QStringLiteral("A.01"), 5, 10}});
    WriteBillPriceList(scuola, OpenArticles);
    WriteBillFile(scuola, {{1, 2, QStringLiteral("A.02"), 2, 20}, {2, 4, QStringLiteral("A.04"), 4, 4}});

    OpenSameJobInBoth = false;
    SetCurrentBook(ponte);
    // A book of one line numbered 1, with SGG 5 on record 1. It is saved, freed and loaded again,
    // so the book in memory is the one read from its file.
    AppendLine(BookLines.Head, BookLines.Tail)->ItemNumber = 1;
    SalRecords[1].SGG = 5;
    ASSERT_TRUE(SaveMeasurementBook());
    FreeBookLines();
    DefaultWorksData();
    LoadMeasurementBook(false);
    // The bytes of all three files are taken before any edit, to prove later that none of them is
    // written.
    const QByteArray bookFile = FileBytes(ponte + QStringLiteral(".L6d"));
    const QByteArray casaFile = FileBytes(casa + QStringLiteral(".c6d"));
    const QByteArray scuolaFile = FileBytes(scuola + QStringLiteral(".c6d"));

    SetCurrentBill(casa + QStringLiteral(".c6d"));
    ReportType = 0;
    // The saved settings of report type 0 are copied into the last-used pair, which the report run
    // reads.
    LoadReportSettings(false);
    SaveReportSettings(true);
    bool ran = false;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm11*>(dialog);
        ASSERT_NE(form, nullptr);
        // An edit of the open bill, not saved.
        form->StringGrid1->SetCurrentCell(4, 1);
        form->StringGrid1->SetCells(4, 1, QStringLiteral("7"));
        QTest::keyClick(form->StringGrid1, Qt::Key_Return);
        ASSERT_TRUE(form->BillEditorModified());
        const QString editedTotal = form->StringGrid1->Cells(10, 1);

        // A second document takes the current bill's values but points at the other bill. Building
        // and printing it must leave the open bill alone.
        LineDocument other(true);
        other.TakeValuesOf(CurrentBillDocument());
        other.path = scuola;
        BillReportRun run;
        ASSERT_TRUE(BuildBillReportRun(run, other));
        const QString pdf = programFolder.FilePath(QStringLiteral("scuola.pdf"));
        PdfBoxUnit().FileName = pdf;
        ASSERT_TRUE(PrintBillPages(run, 1, ReportPageCount, BillAllPages, BillToPdf));
        // pdftotext with -layout, where "-" as the output writes the text to standard output.
        const QString text =
            RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(text.contains(QStringLiteral("56,00"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Cordolo in pietra naturale"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Intonaco civile"))) << text.toStdString();

        // The bill being edited: same path, same lists, its edit still there and unsaved.
        EXPECT_EQ(CurrentBillPath, casa);
        EXPECT_EQ(PriceListBaseName[DocumentPriceListSlot], casa);
        EXPECT_EQ(PriceListBaseName[ActivePriceListSlot], casa);
        EXPECT_TRUE(form->BillEditorModified());
        EXPECT_EQ(form->StringGrid1->Cells(4, 1), QStringLiteral("7"));
        EXPECT_EQ(form->StringGrid1->Cells(10, 1), editedTotal);
        EXPECT_EQ(FileBytes(casa + QStringLiteral(".c6d")), casaFile);
        // The other bill: read, never written; nothing of it joined the open bill's own list.
        EXPECT_EQ(FileBytes(scuola + QStringLiteral(".c6d")), scuolaFile);
        EXPECT_EQ(CountLines(other.lines.Tail), 2);
        // A.04 belongs only to the other bill. It may be found in the document slot only where the
        // active slot also has it.
        EXPECT_FALSE(FindArticle(QStringLiteral("A.04"), 4, FindByBoth, DocumentPriceListSlot) &&
                     !FindArticle(QStringLiteral("A.04"), 4, FindByBoth, ActivePriceListSlot));
        // The book: path, lines and works data in memory, and its file.
        EXPECT_EQ(CurrentBookPath, ponte);
        ASSERT_NE(BookLines.Head, nullptr);
        EXPECT_EQ(BookLines.Head->ItemNumber, 1);
        EXPECT_EQ(SalRecords[1].SGG, 5);
        EXPECT_EQ(FileBytes(ponte + QStringLiteral(".L6d")), bookFile);
        ran = true;
        // The answer No is queued for the save prompt that closing the modified editor raises.
        DialogHook::QueueAnswer(AnswerNo); // the edit is not saved on closing
        dialog->done(QDialog::Rejected);
    });
    ShowBillEditor();
    EXPECT_TRUE(ran);
    // After closing, the edited bill's file still has its original bytes.
    EXPECT_EQ(FileBytes(casa + QStringLiteral(".c6d")), casaFile);
}

} // namespace
