/*
 * Tests the comparison-sums window. The window loads a bill's saved summary from its .c6t file,
 * lets the user edit the comparison rows and the project and variant percentages, and on OK writes
 * them back line by line. The fixture writes a known project summary and keeps a separate open
 * bill, whose in-memory summary may change only when it is the bill being edited. Tests drive the
 * modal TForm21 through queued dialog actions. They check its widgets, the written lines, error
 * messages, copying from another bill, and the printed table with its footer.
 */
#include "documents/comparisonsums.h"

#include "core/globaldata.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/billsummary.h"
#include "documents/comparisonsumswindow.h"
#include "documents/documentstate.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "reports/gridreport.h"
#include "support/bytes.h"
#include "support/programfolder.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ComparisonSumsTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        PercentCode = 10;
        SpaceThousandsSeparator = false;
        // -1 turns off the simulated save failure. Tests that set a byte limit reset it
        // themselves, and TearDown resets it again in case an assertion leaves early.
        SetAtomicSaveFailureAfterBytes(-1);
        openBill.path = programFolder.FilePath(QStringLiteral("corrente"));
        DefaultBillSummary(openBill.summary);
        // 77 marks the open bill's in-memory summary, so a test can tell whether a save reached
        // it.
        openBill.summary.WorksTotal = 77; // the open bill's summary in memory
        projectPath = programFolder.FilePath(QStringLiteral("progetto"));
        TBillSummary s;
        DefaultBillSummary(s);
        // A negative percentage: the window shows its size, 12,50, and marks the sign with a radio
        // button.
        s.ProjectPercent = -12.5;
        s.VariantPercent = 4;
        s.WorksTotal = 1000;
        s.NetAmount = 875;
        s.AutoRecalculate = false;
        s.ComparisonRows[1] = {QStringLiteral("Espropri"), 1500, 1620.5};
        // 10.126 is kept whole in the file even though the grid shows 10,13.
        s.ComparisonRows[2] = {QStringLiteral("Imprevisti"), 10.126, 0};
        s.SumsAtDisposal[1].Perc = 22;
        s.SumsAtDisposal[1].Imp = 192.5;
        s.TechnicalExpenses[4] = {QStringLiteral("Collaudo"), 0, 300};
        s.SafetyTotal = 40;
        ASSERT_TRUE(WriteBillSummary(projectPath, s));
    }
    void TearDown() override
    {
        SetAtomicSaveFailureAfterBytes(-1);
        SetGraphicGridReportPass(nullptr);
        GridReportModeFlags.clear();
    }
    // A bill at a different path from the project, so by default saving leaves its summary alone.
    LineDocument openBill{true};
    QString SummaryPath(const QString& name = QStringLiteral("progetto")) const
    {
        // A summary lives beside its bill as name.c6t.
        return programFolder.FilePath(name + QStringLiteral(".c6t"));
    }
    QStringList SummaryLines(const QString& name = QStringLiteral("progetto")) const
    {
        QStringList lines;
        EXPECT_TRUE(ReadTextFileLines(SummaryPath(name), lines));
        return lines;
    }
    static TForm21* Form(QDialog* dialog)
    {
        auto* form = qobject_cast<TForm21*>(dialog);
        EXPECT_NE(form, nullptr);
        return form;
    }
    QString projectPath;
};

TEST_F(ComparisonSumsTest, OkWritesTheComparisonIntoTheFileLineByLine)
{
    const QStringList before = SummaryLines();
    bool checked = false;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        TForm21* form = Form(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Somme a disposizione (quadro comparativo)"));
        EXPECT_EQ(form->Label3->text(), QStringLiteral("Dati relativi al computo: ") + DisplayPath(projectPath));
        EXPECT_EQ(openBill.path, programFolder.FilePath(QStringLiteral("corrente")));
        // Expressions are allowed only while the window is open; after it returns they are
        // expected to be off again.
        EXPECT_TRUE(AllowExpressions);
        EXPECT_EQ(form->StringGrid1->Cells(0, 20), QStringLiteral("20"));
        EXPECT_EQ(form->StringGrid1->Cells(1, 1), QStringLiteral("Espropri"));
        EXPECT_EQ(form->StringGrid1->Cells(2, 1), QStringLiteral("1.500,00"));
        EXPECT_EQ(form->StringGrid1->Cells(3, 1), QStringLiteral("1.620,50"));
        EXPECT_EQ(form->StringGrid1->Cells(2, 2), QStringLiteral("10,13")); // shown rounded, kept whole
        EXPECT_EQ(form->StringGrid1->Cells(3, 2), QString());
        // The edits show the percentages without their sign: -12.5 shows as 12,50 with
        // RadioButton2, and 4 shows as 4 with RadioButton3, so each radio pair carries a sign.
        EXPECT_EQ(form->Edit1->text(), QStringLiteral("12,50"));
        EXPECT_TRUE(form->RadioButton2->isChecked());
        EXPECT_EQ(form->Edit2->text(), QStringLiteral("4"));
        EXPECT_TRUE(form->RadioButton3->isChecked());

        // Enter re-formats a percentage.
        form->Edit2->setText(QStringLiteral("3,5"));
        form->Edit2->setFocus();
        QTest::keyClick(form->Edit2, Qt::Key_Return);
        EXPECT_EQ(form->Edit2->text(), QStringLiteral("3,50"));
        // RadioButton1 makes the project percentage positive and RadioButton4 makes the variant
        // one negative, which the file shows as 1.25E+1 and -3.5E+0.
        form->RadioButton4->setChecked(true);
        form->RadioButton1->setChecked(true);
        form->StringGrid1->SetCells(2, 1, QStringLiteral("abc")); // no number: 0, no message
        form->StringGrid1->SetCells(1, 3, QStringLiteral("Spostamento sottoservizi"));
        form->StringGrid1->SetCells(2, 3, QStringLiteral("100*2")); // a formula
        form->StringGrid1->SetCells(3, 3, QStringLiteral("260"));
        // Row 20 is the grid's last row. It is written like the others even with zero amounts.
        form->StringGrid1->SetCells(1, 20, QStringLiteral("Ultima"));
        checked = true;
        form->BitBtn1n->click();
    });
    EXPECT_TRUE(ShowComparisonSumsForm(openBill, projectPath));
    ASSERT_TRUE(checked);
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
    EXPECT_FALSE(AllowExpressions);
    EXPECT_EQ(openBill.path, programFolder.FilePath(QStringLiteral("corrente")));
    EXPECT_DOUBLE_EQ(openBill.summary.WorksTotal, 77); // another bill: the current summary is left alone

    const QStringList lines = SummaryLines();
    ASSERT_EQ(lines.size(), BillSummaryLineCount);
    EXPECT_EQ(lines.mid(0, 6), (QStringList{"98", " 1.25000000000000E+0001", "-3.50000000000000E+0000",
                                            " 1.00000000000000E+0003", " 8.75000000000000E+0002", "0"}));
    EXPECT_EQ(lines.mid(6, 9),
              (QStringList{"Espropri", " 0.00000000000000E+0000", " 1.62050000000000E+0003", "Imprevisti",
                           " 1.01260000000000E+0001", " 0.00000000000000E+0000", "Spostamento sottoservizi",
                           " 2.00000000000000E+0002", " 2.60000000000000E+0002"}));
    for (int row = 4; row <= 19; ++row)
        EXPECT_EQ(lines.mid(3 * row + 3, 3), (QStringList{"", " 0.00000000000000E+0000", " 0.00000000000000E+0000"}))
            << row;
    EXPECT_EQ(lines.mid(63, 3), (QStringList{"Ultima", " 0.00000000000000E+0000", " 0.00000000000000E+0000"}));
    // The sums at disposal, the technical expenses and the safety stay as they were.
    EXPECT_EQ(lines.mid(66), before.mid(66));
    // Saving keeps the previous file as progettoc6t.old.
    EXPECT_TRUE(QFileInfo::exists(programFolder.FilePath(QStringLiteral("progettoc6t.old"))));
}

TEST_F(ComparisonSumsTest, CloseWritesNothingAndTheCurrentBillTakesWhatWasSaved)
{
    // Closing with BitBtn2n returns false and writes nothing, so the grid change is lost.
    const QByteArray before = ReadWholeFile(SummaryPath());
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        TForm21* form = Form(dialog);
        ASSERT_NE(form, nullptr);
        form->StringGrid1->SetCells(1, 1, QStringLiteral("Cambiato"));
        form->BitBtn2n->click();
    });
    EXPECT_FALSE(ShowComparisonSumsForm(openBill, projectPath));
    EXPECT_EQ(ReadWholeFile(SummaryPath()), before);

    // On the current bill, what was saved becomes its summary in memory too.
    openBill.path = projectPath;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        TForm21* form = Form(dialog);
        ASSERT_NE(form, nullptr);
        form->StringGrid1->SetCells(1, 1, QStringLiteral("Cambiato"));
        form->BitBtn1n->click();
    });
    // When the open bill's path is the project, the saved summary replaces the one in memory:
    // NetAmount 875 comes from the file, not from the default.
    EXPECT_TRUE(ShowComparisonSumsForm(openBill, projectPath));
    EXPECT_EQ(openBill.path, projectPath);
    EXPECT_EQ(openBill.summary.ComparisonRows[1].Desc, QStringLiteral("Cambiato"));
    EXPECT_DOUBLE_EQ(openBill.summary.NetAmount, 875);
}

TEST_F(ComparisonSumsTest, FailedSaveKeepsTheOldFileAndTheWindowOpen)
{
    const QByteArray before = ReadWholeFile(SummaryPath());
    bool stayedOpen = false;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        TForm21* form = Form(dialog);
        ASSERT_NE(form, nullptr);
        form->StringGrid1->SetCells(1, 1, QStringLiteral("Cambiato"));
        // The save fails after 20 bytes. OK must then show an error, keep the window open and
        // leave the file byte for byte as it was.
        SetAtomicSaveFailureAfterBytes(20);
        form->BitBtn1n->click();
        SetAtomicSaveFailureAfterBytes(-1);
        stayedOpen = form->isVisible();
        form->BitBtn2n->click();
    });
    EXPECT_FALSE(ShowComparisonSumsForm(openBill, projectPath));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(ReadWholeFile(SummaryPath()), before);
    ASSERT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_EQ(DialogHook::Messages().first().kind, QStringLiteral("error"));
}

TEST_F(ComparisonSumsTest, UnreadableSummaryIsNotOpened)
{
    // The third line should be a number. "abc" makes the read fail, so the window never opens and
    // no modal action is queued.
    ASSERT_TRUE(WriteTextFileLines(SummaryPath(), {"98", " 5.0E+0000", "abc"}));
    const QByteArray before = ReadWholeFile(SummaryPath());
    EXPECT_FALSE(ShowComparisonSumsForm(openBill, projectPath));
    ASSERT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_EQ(DialogHook::Messages().first().kind, QStringLiteral("error"));
    EXPECT_EQ(ReadWholeFile(SummaryPath()), before);
}

TEST_F(ComparisonSumsTest, CopyFromAnotherBillThenOkOverwritesTheWholeSummary)
{
    TBillSummary other;
    DefaultBillSummary(other);
    other.ComparisonRows[1] = {QStringLiteral("Altro"), 5, 6};
    other.SumsAtDisposal[1] = {QStringLiteral("IVA 10%"), 10, 87.5};
    other.TechnicalExpenses[1] = {QStringLiteral("Onorario"), 0, 1234};
    const QString otherPath = programFolder.FilePath(QStringLiteral("altro"));
    ASSERT_TRUE(WriteBillSummary(otherPath, other));
    // Choosing rotto.c6d reads the rotto.c6t beside it, whose second line is not a number.
    ASSERT_TRUE(WriteTextFileLines(programFolder.FilePath(QStringLiteral("rotto.c6t")), {"98", "abc"}));
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        TForm21* form = Form(dialog);
        ASSERT_NE(form, nullptr);
        // An unreadable one changes nothing.
        DialogHook::QueueFileName(programFolder.FilePath(QStringLiteral("rotto.c6d")));
        form->BitBtn3n->click();
        EXPECT_EQ(DialogHook::Messages().last().kind, QStringLiteral("error"));
        EXPECT_EQ(form->StringGrid1->Cells(1, 1), QStringLiteral("Espropri"));
        DialogHook::QueueFileName(programFolder.FilePath(QStringLiteral("altro.c6d")));
        form->BitBtn3n->click();
        EXPECT_EQ(form->Label3->text(), QStringLiteral("Dati relativi al computo: ") + DisplayPath(otherPath));
        EXPECT_EQ(form->StringGrid1->Cells(1, 1), QStringLiteral("Altro"));
        // The other bill's default percentages leave Edit1 empty with RadioButton1 checked.
        EXPECT_EQ(form->Edit1->text(), QString());
        EXPECT_TRUE(form->RadioButton1->isChecked());
        // Loading another bill changes only the form, never the open bill.
        EXPECT_EQ(openBill.path, programFolder.FilePath(QStringLiteral("corrente")));
        form->BitBtn1n->click();
    });
    EXPECT_TRUE(ShowComparisonSumsForm(openBill, projectPath));
    // After a copy, OK writes the whole summary, sums at disposal and technical expenses included.
    // In the first test, by contrast, the lines from 66 on stayed as they were.
    EXPECT_EQ(SummaryLines(), SummaryLines(QStringLiteral("altro")));
}

TEST_F(ComparisonSumsTest, PrintedTableAndFooter)
{
    // The line joins the prefix, the direction and the percentage with " del " and "%"; a blank
    // percentage gives no line at all.
    EXPECT_EQ(ComparisonPrintLine(" Progetto ", "Aumento", "5"), QStringLiteral(" Progetto Aumento del 5%"));
    EXPECT_EQ(ComparisonPrintLine(" Progetto ", "Aumento", " "), QString());

    GridReportModeFlags = QStringLiteral("SSSSSSSSS");
    GraphicGridReportRequest printed;
    QStringList footer;
    SetGraphicGridReportPass([&](const GraphicGridReportRequest& request) {
        printed = request;
        LoadNotesBuffer(QStringLiteral("2"));
        footer = NotesBuffer();
    });
    QString label;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        TForm21* form = Form(dialog);
        ASSERT_NE(form, nullptr);
        label = form->Label3->text();
        // With Edit1 cleared the project line is empty, so the footer carries only the variant
        // line.
        form->Edit1->clear();
        form->StringGrid1->SetCells(1, 5, QStringLiteral("Quinta"));
        form->Button1_st->click();
        EXPECT_EQ(form->ColumnMask(), QStringLiteral("SSSSS"));
        form->BitBtn2n->click();
    });
    EXPECT_FALSE(ShowComparisonSumsForm(openBill, projectPath));
    EXPECT_EQ(printed.title, QStringLiteral("Somme a disposizione (quadro comparativo)"));
    // Rows 1, 2 and 5 have descriptions, so 5 is the last printed row, even though row 5 has no
    // amounts.
    EXPECT_EQ(printed.lastRow, 5);
    EXPECT_EQ(printed.settingsName, QStringLiteral("Ds_04"));
    EXPECT_TRUE(printed.textColumns.test(0) && printed.textColumns.test(1));
    EXPECT_FALSE(printed.textColumns.test(2) || printed.textColumns.test(3));
    ASSERT_EQ(footer.size(), 2);
    // The second footer line is Label3's text followed by the variant line for 4 with
    // RadioButton3, an increase.
    EXPECT_EQ(footer[1], label + QStringLiteral("     Perizia Aumento del 4%"));
}

} // namespace
