/*
 * Tests the bill summary: the arithmetic that turns the works total, the safety share and the
 * project percentage into the net amount and the percentage rows, the line-by-line summary file
 * beside each bill, and the summary window. File tests write with WriteBillSummary and read back
 * with ReadBillSummary, and they inject save failures through SetAtomicSaveFailureAfterBytes.
 * Window tests first queue a callback with DialogHook::QueueModalAction and then call
 * ShowBillSummaryForm. The callback receives the TForm22 that call opens and drives it. The test
 * then checks the return value, the bill in memory and the file on disk.
 */
#include "documents/billsummary.h"

#include "core/globaldata.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/billsummarywindow.h"
#include "documents/documentstate.h"
#include "documents/measurementlines.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/gridtyping.h"
#include "support/leavingcell.h"
#include "support/programfolder.h"
#include "support/savecuts.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Every test works on one bill whose path is "strada" in the program folder. Its summary lives in
// "strada.c6t", and a second save keeps the previous summary as "stradac6t.old".
class BillSummaryTest : public ProgramFolderTest
{
protected:
    // Puts the summary and the global number settings into one known state so each expected string
    // and figure depends only on the test. The rounding codes are all 12, PercentCode is 10 and
    // the thousands separator is a dot.
    void SetUp() override
    {
        DefaultBillSummary(bill.summary);
        bill.amountCode = 12;
        bill.quantityCode = 12;
        bill.priceCode = 12;
        PercentCode = 10;
        SpaceThousandsSeparator = false;
        bill.safetyApart = true;
        bill.path = programFolder.FilePath(QStringLiteral("strada"));
        // -1 switches off the injected save failure, the same value the tests use to restore it
        // after each use.
        SetAtomicSaveFailureAfterBytes(-1);
    }
    // Restores the switch again so a test that stops midway cannot leave a failing save behind for
    // the next test.
    void TearDown() override { SetAtomicSaveFailureAfterBytes(-1); }
    // Appends a measurement line to the bill's list. The two lines of ExampleSummary give 10 x 60
    // = 600 and 4 x 100 = 400, a works total of 1000, and at 10 % each a safety total of 60 + 40 =
    // 100.
    void AddLine(double quantity, double price, float safetyPercent)
    {
        MeasurementLine* line = AppendLine(bill.lines.Head, bill.lines.Tail);
        line->ItemNumber = 1;
        line->Quantity = quantity;
        line->UnitPrice = price;
        line->SafetyPercent = safetyPercent;
    }
    LineDocument bill{true};
    // The summary file is the bill's path with ".c6t" appended.
    QString SummaryPath() const { return programFolder.FilePath(QStringLiteral("strada.c6t")); }
    // The example bill: 1000 of works with 100 of safety, a 10 % discount, sums and expenses.
    void ExampleSummary()
    {
        AddLine(10, 60, 10);
        AddLine(4, 100, 10);
        TBillSummary& s = bill.summary;
        // A negative percentage is a discount on the works net of safety.
        s.ProjectPercent = -10;
        s.SumsAtDisposal[1].Perc = 22;
        // Row 2 has no percentage, so its typed amount of 50 survives recalculation.
        s.SumsAtDisposal[2] = {QStringLiteral("Imprevisti"), 0, 50};
        s.TechnicalExpenses[1].Perc = 10;
        s.TechnicalExpenses[2].Perc = 4;
        s.TechnicalExpenses[3].Perc = 22;
        // The 999 typed here is replaced on recalculation by 2 % of the fees, so it only shows
        // that a percentage row ignores its stored amount.
        s.TechnicalExpenses[4] = {QStringLiteral("Collaudo"), 2, 999};
    }
};

// Traces the example through RecalculateBillSummary. The net is 100 + 900 x 0.9 = 910. The sums
// rows give 22 % of 910 = 200.2, plus the typed 50. The expenses give 10 % of 1000 = 100, 4 % of
// 100 = 4, 22 % of 104 = 22.88 and 2 % of 100 = 2. Together: 910 + 250.2 + 128.88 = 1289.08.
TEST_F(BillSummaryTest, ArithmeticToTheCent)
{
    ExampleSummary();
    RecalculateBillSummary(bill);
    const TBillSummary& s = bill.summary;
    EXPECT_DOUBLE_EQ(s.WorksTotal, 1000);
    EXPECT_DOUBLE_EQ(s.SafetyTotal, 100);
    EXPECT_DOUBLE_EQ(s.NetAmount, 910);                   // 100 + 900 x 0.9
    EXPECT_NEAR(s.SumsAtDisposal[1].Imp, 200.2, 1e-9);    // 22 % of the net amount
    EXPECT_DOUBLE_EQ(s.SumsAtDisposal[2].Imp, 50);        // typed, kept
    EXPECT_NEAR(s.TechnicalExpenses[1].Imp, 100, 1e-9);   // on the gross works total
    EXPECT_NEAR(s.TechnicalExpenses[2].Imp, 4, 1e-9);     // on the fees
    EXPECT_NEAR(s.TechnicalExpenses[3].Imp, 22.88, 1e-9); // VAT on fees and contribution
    EXPECT_NEAR(s.TechnicalExpenses[4].Imp, 2, 1e-9);     // on the fees
    EXPECT_NEAR(BillSummaryGrandTotal(bill.summary), 1289.08, 1e-9);

    struct Case
    {
        double total, safety, percent, net;
    };
    // Each case follows net = safety + (total - safety) x (1 + percent / 100). For example, 1000
    // with no safety at -12.5 gives 875, and -100 wipes out everything except the 0.5 of safety.
    const Case cases[] = {
        {1000, 100, -10, 910}, {1000, 100, 5, 1045}, {1000, 0, -12.5, 875},
        {1000, 100, 0, 1000},  {0, 0, -10, 0},       {2500.5, 0.5, -100, 0.5},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(NetWorksAmount(c.total, c.safety, c.percent), c.net, 1e-9) << c.percent;

    // When safety is not kept apart it is counted as 0, and the whole 1000 takes the discount:
    // 900.
    bill.safetyApart = false;
    RecalculateBillSummary(bill);
    EXPECT_DOUBLE_EQ(bill.summary.SafetyTotal, 0);
    EXPECT_DOUBLE_EQ(bill.summary.NetAmount, 900);
}

// Pins the exact file layout. There are 130 lines, opening with 98, then the project and variant
// percentages, the works total, the net amount, and 0 for automatic recalculation switched off.
// Comparison rows follow, then the sums at disposal and the technical expenses as description,
// percentage and amount triples. Each figure is written with 14 decimals and a four-digit
// exponent, with a leading space where there is no minus sign.
TEST_F(BillSummaryTest, FileLineByLine)
{
    ExampleSummary();
    RecalculateBillSummary(bill);
    bill.summary.ComparisonRows[1] = {QStringLiteral("Lavori"), 1250, 1300.5};
    bill.summary.VariantPercent = 3.5;
    bill.summary.AutoRecalculate = false;
    ASSERT_TRUE(WriteBillSummary(bill.path, bill.summary));
    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(SummaryPath(), lines));
    ASSERT_EQ(lines.size(), 130);
    EXPECT_EQ(lines.mid(0, 10), (QStringList{"98", "-1.00000000000000E+0001", " 3.50000000000000E+0000",
                                             " 1.00000000000000E+0003", " 9.10000000000000E+0002", "0", "Lavori",
                                             " 1.25000000000000E+0003", " 1.30050000000000E+0003", ""}));
    EXPECT_EQ(lines[64], QStringLiteral(" 0.00000000000000E+0000"));
    EXPECT_EQ(lines.mid(66, 6), (QStringList{"IVA sui lavori", " 2.20000000000000E+0001", " 2.00200000000000E+0002",
                                             "Imprevisti", " 0.00000000000000E+0000", " 5.00000000000000E+0001"}));
    EXPECT_EQ(lines.mid(111, 3),
              (QStringList{"Competenze Professionista", " 1.00000000000000E+0001", " 1.00000000000000E+0002"}));
    EXPECT_EQ(lines[114], QStringLiteral("Contributo Cassa"));
    EXPECT_EQ(lines[117], QStringLiteral("IVA sul compenso"));
    EXPECT_EQ(lines[129], QStringLiteral(" 1.00000000000000E+0002"));
    // Lines end in CR LF, the last one included.
    EXPECT_TRUE(ReadWholeFile(SummaryPath()).endsWith("E+0002\r\n"));

    // Resetting to the defaults first proves that every checked value comes from the file. Stored
    // amounts are taken as written and not recomputed, and AutoRecalculate keeps its saved false.
    DefaultBillSummary(bill.summary);
    ASSERT_TRUE(ReadBillSummary(bill.path, bill.summary));
    EXPECT_DOUBLE_EQ(bill.summary.ProjectPercent, -10);
    EXPECT_DOUBLE_EQ(bill.summary.ComparisonRows[1].VariantAmount, 1300.5);
    EXPECT_FALSE(bill.summary.AutoRecalculate);
    EXPECT_NEAR(bill.summary.SumsAtDisposal[1].Imp, 200.2, 1e-9);
    EXPECT_EQ(bill.summary.TechnicalExpenses[4].Desc, QStringLiteral("Collaudo"));
    EXPECT_DOUBLE_EQ(bill.summary.SafetyTotal, 100);

    ASSERT_TRUE(WriteBillSummary(bill.path, bill.summary)); // the second save keeps the first as the backup
    // The backup's name joins the bill name and "c6t.old" without a dot.
    EXPECT_TRUE(QFileInfo::exists(programFolder.FilePath(QStringLiteral("stradac6t.old"))));
}

// Three outcomes of reading. A blank path fails and leaves the summary untouched. A missing file
// fails quietly and resets the summary to the defaults. A malformed file still reads but flags it.
TEST_F(BillSummaryTest, MissingBlankAndMalformedFiles)
{
    bill.summary.WorksTotal = 7;
    bill.path = QStringLiteral("  ");
    EXPECT_FALSE(ReadBillSummary(bill.path, bill.summary));
    EXPECT_DOUBLE_EQ(bill.summary.WorksTotal, 7); // nothing reset

    bill.path = programFolder.FilePath(QStringLiteral("nessuno"));
    EXPECT_FALSE(ReadBillSummary(bill.path, bill.summary));
    // Reset to the defaults even though the read failed, and without any message.
    EXPECT_DOUBLE_EQ(bill.summary.WorksTotal, 0);
    EXPECT_EQ(bill.summary.SumsAtDisposal[1].Desc, QStringLiteral("IVA sui lavori"));
    EXPECT_TRUE(DialogHook::Messages().isEmpty());

    bill.path = programFolder.FilePath(QStringLiteral("strada"));
    // The fifth line, where the net amount belongs, does not read. The lines before it have
    // already been taken, and one message names the line.
    ASSERT_TRUE(WriteTextFileLines(SummaryPath(), {"98", " 5.0E+0000", "0", " 1.5E+0003", "abc", "1", "x"}));
    bool malformed = false;
    EXPECT_TRUE(ReadBillSummary(bill.path, bill.summary, &malformed));
    EXPECT_TRUE(malformed);
    EXPECT_DOUBLE_EQ(bill.summary.ProjectPercent, 5);
    EXPECT_DOUBLE_EQ(bill.summary.WorksTotal, 1500);
    EXPECT_DOUBLE_EQ(bill.summary.NetAmount, 0);
    EXPECT_TRUE(bill.summary.AutoRecalculate);
    ASSERT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_TRUE(DialogHook::Messages().first().text.contains(QStringLiteral("alla riga 5")));
    // With a malformed summary, loading the bill gives up.
    EXPECT_FALSE(LoadBill(bill, false)); // the load is abandoned

    // A short file: the lines it lacks read as empty.
    DialogHook::ClearMessages();
    // This file stops after six lines. The absent lines do not count as malformed and raise no
    // message.
    ASSERT_TRUE(WriteTextFileLines(SummaryPath(), {"98", " 5.0E+0000", "0", " 1.5E+0003", "1", "1"}));
    EXPECT_TRUE(ReadBillSummary(bill.path, bill.summary, &malformed));
    EXPECT_FALSE(malformed);
    EXPECT_TRUE(bill.summary.AutoRecalculate);
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
}

// The first save leaves "older" as the content that becomes the backup, and the second leaves
// "before" as the current summary.
TEST_F(BillSummaryTest, FailedWriteKeepsTheOldFile)
{
    ASSERT_TRUE(WriteBillSummary(bill.path, bill.summary));
    const QByteArray older = ReadWholeFile(SummaryPath());
    ExampleSummary();
    ASSERT_TRUE(WriteBillSummary(bill.path, bill.summary));
    const QByteArray before = ReadWholeFile(SummaryPath());
    bill.summary.WorksTotal = 123;
    // The helper is given the summary path with "before" and the backup path with "older", plus
    // the write to repeat. The summary at this point differs only in its works total of 123.
    CutFileSaveAtEveryByte(SummaryPath(), programFolder.FilePath(QStringLiteral("stradac6t.old")), before, older,
                           [this] { return WriteBillSummary(bill.path, bill.summary); });
    DialogHook::Reset();
    // A failure after 20 bytes must make the write return false, leave the previous file byte for
    // byte, and show exactly one error message.
    SetAtomicSaveFailureAfterBytes(20);
    EXPECT_FALSE(WriteBillSummary(bill.path, bill.summary));
    SetAtomicSaveFailureAfterBytes(-1);
    EXPECT_EQ(ReadWholeFile(SummaryPath()), before);
    ASSERT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_EQ(DialogHook::Messages().first().kind, QStringLiteral("error"));
    // An empty path makes the write fail.
    bill.path.clear();
    EXPECT_FALSE(WriteBillSummary(bill.path, bill.summary));
}

// The file holds a works total of 5, but the window shows the 1000 and 100 handed to
// ShowBillSummaryForm. It recomputes on opening because AutoRecalculate defaults on, which is also
// why the recalculation button Button1n is hidden.
TEST_F(BillSummaryTest, WindowFromTheEditorRecomputesAndSaves)
{
    ExampleSummary();
    bill.summary.WorksTotal = 5;
    ASSERT_TRUE(WriteBillSummary(bill.path, bill.summary));
    DefaultBillSummary(bill.summary);
    bool checked = false;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm22*>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle().left(12), QStringLiteral("Riepilogo - "));
        EXPECT_EQ(form->Edit1->text(), QStringLiteral("1.000,00")); // the editor's total, not the file's
        EXPECT_EQ(form->Edit4->text(), QStringLiteral("100,00"));
        EXPECT_FALSE(form->Edit4->isHidden());
        // The percentage is shown without its sign, and RadioButton2 being checked marks the
        // discount.
        EXPECT_EQ(form->Edit2->text(), QStringLiteral("10"));
        EXPECT_TRUE(form->RadioButton2->isChecked());
        EXPECT_EQ(form->Edit3->text(), QStringLiteral("910,00"));
        EXPECT_EQ(form->StringGrid1->Cells(0, 0), QStringLiteral("Somme a disposizione"));
        EXPECT_EQ(form->StringGrid1->Cells(2, 1), QStringLiteral("200,20"));
        EXPECT_EQ(form->StringGrid1->Cells(2, 2), QStringLiteral("50,00"));
        EXPECT_EQ(form->StringGrid2->Cells(2, 3), QStringLiteral("22,88"));
        EXPECT_EQ(form->StringGrid2->Cells(2, 4), QStringLiteral("2,00"));
        EXPECT_EQ(form->Label3->text(), QStringLiteral("Totale  1.289,08"));
        EXPECT_TRUE(form->Button1n->isHidden());

        // Rise instead of discount.
        form->RadioButton1->setChecked(true);
        EXPECT_EQ(form->Edit3->text(), QStringLiteral("1.090,00"));
        EXPECT_EQ(form->StringGrid1->Cells(2, 1), QStringLiteral("239,80"));
        // A "+" copies the percentage above, and the row follows.
        form->StringGrid1->SetCurrentCell(1, 2);
        form->StringGrid1->SetCells(1, 2, QStringLiteral("+"));
        form->StringGrid1->setFocus();
        QTest::keyClick(form->StringGrid1, Qt::Key_Return);
        EXPECT_EQ(form->StringGrid1->Cells(1, 2), QStringLiteral("22"));
        EXPECT_EQ(form->StringGrid1->Cells(2, 2), QStringLiteral("239,80"));
        // Row 2's typed 50 is now 22 % of 1090 as well. 1090 + 2 x 239.80 + 128.88 of expenses =
        // 1698.48.
        EXPECT_EQ(form->Label3->text(), QStringLiteral("Totale  1.698,48"));
        checked = true;
        // BitBtn1n is OK. It saves the file, and ShowBillSummaryForm then returns true with the
        // window's figures copied into bill.summary.
        form->BitBtn1n->click();
    });
    EXPECT_TRUE(ShowBillSummaryForm(bill, false, 1000, 100));
    EXPECT_TRUE(checked);
    EXPECT_DOUBLE_EQ(bill.summary.ProjectPercent, 10);
    EXPECT_DOUBLE_EQ(bill.summary.NetAmount, 1090);
    EXPECT_NEAR(bill.summary.SumsAtDisposal[2].Imp, 239.8, 1e-9);
    // Closing the window leaves AllowExpressions off.
    EXPECT_FALSE(AllowExpressions);
    DefaultBillSummary(bill.summary);
    ASSERT_TRUE(ReadBillSummary(bill.path, bill.summary));
    // The works total saved is the editor's 1000, not the 5 first written.
    EXPECT_DOUBLE_EQ(bill.summary.WorksTotal, 1000);
    EXPECT_NEAR(bill.summary.SumsAtDisposal[2].Perc, 22, 1e-9);
}

// The window shows and takes the amounts at the rounding of the bill it is handed, which need not
// be the current bill's.
TEST_F(BillSummaryTest, WindowUsesTheRoundingOfItsBill)
{
    bill.amountCode = 13;
    bill.summary.AutoRecalculate = false;
    bill.summary.NetAmount = 1234.5678;
    ASSERT_TRUE(WriteBillSummary(bill.path, bill.summary));
    // Guards the test itself: unless the two codes format differently, nothing here could tell
    // which bill's rounding the window used.
    ASSERT_NE(FormatNumber(13, true, 1234.5678), FormatNumber(CurrentBillDocument().amountCode, true, 1234.5678));
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* form = qobject_cast<TForm22*>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Edit1->text(), FormatNumber(13, true, 1234.5678));
        EXPECT_EQ(form->Edit3->text(), FormatNumber(13, true, 1234.5678));
        form->BitBtn1n->click();
    });
    EXPECT_TRUE(ShowBillSummaryForm(bill, false, 1234.5678, 0));
    // Left as shown, the total goes back whole.
    EXPECT_DOUBLE_EQ(bill.summary.WorksTotal, 1234.5678);
    EXPECT_EQ(CurrentBillDocument().summary.WorksTotal, 0);
}

// The window shows the summary's figures rounded by their codes and takes back only what was typed:
// "OK" with nothing typed saves every figure as the summary and the editor gave it, and a figure
// typed over is the figure typed.
TEST_F(BillSummaryTest, FiguresLeftAloneAreSavedWhole)
{
    TBillSummary& s = bill.summary;
    s.AutoRecalculate = false;
    s.ProjectPercent = -10.125;
    s.NetAmount = 910.123;
    s.SumsAtDisposal[1] = {QStringLiteral("IVA sui lavori"), 22.125, 201.3456};
    s.SumsAtDisposal[2] = {QStringLiteral("Imprevisti"), 0, 50.004};
    s.TechnicalExpenses[1] = {QStringLiteral("Competenze Professionista"), 10.125, 101.255};
    ASSERT_TRUE(WriteBillSummary(bill.path, s));
    // Runs the window twice: once pressing OK untouched, and once after typing 60 into the amount
    // of sums row 2.
    for (bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "a figure typed" : "nothing typed");
        DialogHook::QueueModalAction([typed](QDialog* dialog) {
            auto* form = qobject_cast<TForm22*>(dialog);
            ASSERT_NE(form, nullptr);
            // The grid shows two decimals, while the exact 201.3456 must still reach the file.
            EXPECT_EQ(form->StringGrid1->Cells(2, 1), QStringLiteral("201,35"));
            if (typed)
                TypeInCell(form->StringGrid1, 2, 2, QStringLiteral("60"));
            PressAt(form->BitBtn1n, form->BitBtn1n->rect().center());
        });
        EXPECT_TRUE(ShowBillSummaryForm(bill, false, 1000.004, 100.006));
        TBillSummary read;
        ASSERT_TRUE(ReadBillSummary(bill.path, read));
        // Exact equality works because every figure survives the write with 14 decimals and the
        // read.
        EXPECT_EQ(read.WorksTotal, 1000.004);
        EXPECT_EQ(read.SafetyTotal, 100.006);
        EXPECT_EQ(read.ProjectPercent, -10.125);
        EXPECT_EQ(read.NetAmount, 910.123);
        EXPECT_EQ(read.SumsAtDisposal[1].Perc, 22.125);
        EXPECT_EQ(read.SumsAtDisposal[1].Imp, 201.3456);
        EXPECT_EQ(read.SumsAtDisposal[2].Imp, typed ? 60 : 50.004);
        EXPECT_EQ(read.TechnicalExpenses[1].Perc, 10.125);
        EXPECT_EQ(read.TechnicalExpenses[1].Imp, 101.255);
    }
}

// With safety not apart, its field and label are hidden. With recalculation off, Button1n is shown
// and the file's amounts stay as stored on opening.
TEST_F(BillSummaryTest, WindowWithoutAutomaticRecalculation)
{
    bill.safetyApart = false;
    bill.summary.AutoRecalculate = false;
    bill.summary.SumsAtDisposal[1].Perc = 10;
    bill.summary.SumsAtDisposal[1].Imp = 1;
    ASSERT_TRUE(WriteBillSummary(bill.path, bill.summary));
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm22*>(dialog);
        EXPECT_TRUE(form->Edit4->isHidden());
        EXPECT_TRUE(form->Label4->isHidden());
        EXPECT_FALSE(form->Button1n->isHidden());
        EXPECT_EQ(form->StringGrid1->Cells(2, 1), QStringLiteral("1,00")); // not recomputed on opening
        EXPECT_EQ(form->Edit3->text(), QString());
        // "abc" in the percentage field makes Button1n report the bad number and change nothing.
        form->Edit1->setText(QStringLiteral("2000"));
        form->Edit2->setText(QStringLiteral("abc"));
        form->Button1n->click();
        EXPECT_EQ(DialogHook::MessageTexts().last(), QStringLiteral("Errore: Numero \"abc\" errato"));
        // Nothing is worked out from a figure that does not read; it stays shown to be mended.
        EXPECT_EQ(form->Edit2->text(), QStringLiteral("abc"));
        EXPECT_EQ(form->Edit3->text(), QString());
        EXPECT_EQ(form->StringGrid1->Cells(2, 1), QStringLiteral("1,00"));
        // An empty percentage counts as none: the net stays 2000, 10 % gives 200, and the total is
        // 2200.
        form->Edit2->clear();
        form->Button1n->click();
        EXPECT_EQ(form->Edit3->text(), QStringLiteral("2.000,00"));
        EXPECT_EQ(form->StringGrid1->Cells(2, 1), QStringLiteral("200,00"));
        EXPECT_EQ(form->Label3->text(), QStringLiteral("Totale  2.200,00"));
        // Turning automatic recalculation on hides the manual button. BitBtn2n then closes without
        // saving, so the call returns false.
        form->CheckBox1->setChecked(true);
        EXPECT_TRUE(form->Button1n->isHidden());
        form->BitBtn2n->click();
    });
    EXPECT_FALSE(ShowBillSummaryForm(bill, false, 2000, 0));
}

// After a save that fails inside the window, the window stays open, reports the error and reports
// Saved() false. Closing it then returns false and leaves the file unchanged.
TEST_F(BillSummaryTest, FailedSaveLeavesTheWindowOpen)
{
    ASSERT_TRUE(WriteBillSummary(bill.path, bill.summary));
    const QByteArray before = ReadWholeFile(SummaryPath());
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm22*>(dialog);
        // Shown explicitly so that isVisible tells whether OK closed the window.
        form->show();
        SetAtomicSaveFailureAfterBytes(5);
        form->BitBtn1n->click();
        SetAtomicSaveFailureAfterBytes(-1);
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->Saved());
        EXPECT_EQ(DialogHook::Messages().last().kind, QStringLiteral("error"));
        form->BitBtn2n->click();
    });
    EXPECT_FALSE(ShowBillSummaryForm(bill, false, 300, 0));
    EXPECT_EQ(ReadWholeFile(SummaryPath()), before);
}

// BitBtn3n copies the summary of a bill picked by its ".c6d" file. The copy fills the window,
// title included, while bill.path still points at "strada", so OK saves the copy into strada's own
// summary.
TEST_F(BillSummaryTest, CopyFromAnotherBill)
{
    bill.summary.SumsAtDisposal[1].Desc = QStringLiteral("IVA 10%");
    bill.summary.SumsAtDisposal[1].Perc = 10;
    bill.summary.NetAmount = 500;
    bill.path = programFolder.FilePath(QStringLiteral("altro"));
    ASSERT_TRUE(WriteBillSummary(bill.path, bill.summary));
    bill.path = programFolder.FilePath(QStringLiteral("strada"));
    DefaultBillSummary(bill.summary);
    ASSERT_TRUE(WriteBillSummary(bill.path, bill.summary));
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm22*>(dialog);
        DialogHook::QueueFileName(programFolder.FilePath(QStringLiteral("altro.c6d")));
        form->BitBtn3n->click();
        EXPECT_EQ(bill.path, programFolder.FilePath(QStringLiteral("strada")));
        EXPECT_EQ(form->StringGrid1->Cells(0, 1), QStringLiteral("IVA 10%"));
        EXPECT_EQ(form->Edit3->text(), QStringLiteral("500,00"));
        EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("altro"))); // everything shown is the other bill's
        form->BitBtn1n->click();
    });
    EXPECT_TRUE(ShowBillSummaryForm(bill, false, 0, 0));
    DefaultBillSummary(bill.summary);
    ASSERT_TRUE(ReadBillSummary(bill.path, bill.summary));
    EXPECT_EQ(bill.summary.SumsAtDisposal[1].Desc, QStringLiteral("IVA 10%"));
}

// The chosen summary breaks on its third line. The copy is refused with an error, and the window
// keeps its title, grid and figures.
TEST_F(BillSummaryTest, CopyFromAnUnreadableSummaryChangesNothing)
{
    ASSERT_TRUE(WriteTextFileLines(programFolder.FilePath(QStringLiteral("rotto.c6t")), {"98", " 5.0E+0000", "abc"}));
    bill.summary.SumsAtDisposal[1].Perc = 10;
    bill.summary.ComparisonRows[1].Desc = QStringLiteral("Espropri");
    ASSERT_TRUE(WriteBillSummary(bill.path, bill.summary));
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm22*>(dialog);
        const QString title = form->windowTitle();
        DialogHook::QueueFileName(programFolder.FilePath(QStringLiteral("rotto.c6d")));
        form->BitBtn3n->click();
        EXPECT_EQ(DialogHook::Messages().last().kind, QStringLiteral("error"));
        EXPECT_EQ(form->windowTitle(), title);
        EXPECT_EQ(form->StringGrid1->Cells(1, 1), QStringLiteral("10"));
        EXPECT_EQ(form->Edit3->text(), QStringLiteral("300,00"));
        form->BitBtn1n->click();
    });
    EXPECT_TRUE(ShowBillSummaryForm(bill, false, 300, 0));
    DefaultBillSummary(bill.summary);
    ASSERT_TRUE(ReadBillSummary(bill.path, bill.summary));
    // The 5 read before the broken line is not kept, so nothing from the failed copy reaches the
    // save. The 30 is 10 % of the 300 passed in.
    EXPECT_DOUBLE_EQ(bill.summary.ProjectPercent, 0); // nothing of the unreadable file
    EXPECT_EQ(bill.summary.ComparisonRows[1].Desc, QStringLiteral("Espropri"));
    EXPECT_NEAR(bill.summary.SumsAtDisposal[1].Imp, 30, 1e-9);
}

// "Copia da ..." then "Chiudi": the other bill's summary stays out of the bill's.
TEST_F(BillSummaryTest, CopyFromThenChiudiLeavesTheBillsSummary)
{
    bill.summary.SumsAtDisposal[1].Desc = QStringLiteral("IVA 10%");
    bill.summary.NetAmount = 500;
    bill.path = programFolder.FilePath(QStringLiteral("altro"));
    ASSERT_TRUE(WriteBillSummary(bill.path, bill.summary));
    bill.path = programFolder.FilePath(QStringLiteral("strada"));
    DefaultBillSummary(bill.summary);
    bill.summary.AutoRecalculate = false;
    bill.summary.SumsAtDisposal[1].Desc = QStringLiteral("Espropri");
    ASSERT_TRUE(WriteBillSummary(bill.path, bill.summary));
    const QByteArray before = ReadWholeFile(SummaryPath());
    // PressAt presses the buttons where a user would click, instead of calling click().
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm22*>(dialog);
        DialogHook::QueueFileName(programFolder.FilePath(QStringLiteral("altro.c6d")));
        PressAt(form->BitBtn3n, form->BitBtn3n->rect().center());
        EXPECT_EQ(form->StringGrid1->Cells(0, 1), QStringLiteral("IVA 10%"));
        PressAt(form->BitBtn2n, form->BitBtn2n->rect().center()); // "Chiudi"
    });
    EXPECT_FALSE(ShowBillSummaryForm(bill, false, 0, 0));
    // After a copy and then "Chiudi", the bill's summary in memory and its file are both exactly
    // as they were before.
    EXPECT_EQ(bill.summary.SumsAtDisposal[1].Desc, QStringLiteral("Espropri"));
    EXPECT_EQ(bill.summary.NetAmount, 0);
    EXPECT_EQ(ReadWholeFile(SummaryPath()), before);
}

// With no bill path, OK closes the window without writing and the call returns false, yet the
// works total handed in still reaches bill.summary.
TEST_F(BillSummaryTest, OkWithoutACurrentBillClosesWithoutWriting)
{
    bill.path.clear();
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm22*>(dialog);
        form->show();
        form->BitBtn1n->click();
        EXPECT_FALSE(form->isVisible());
    });
    EXPECT_FALSE(ShowBillSummaryForm(bill, false, 300, 0));
    EXPECT_DOUBLE_EQ(bill.summary.WorksTotal, 300);
}

// Reading two summaries into separate structures changes neither the bill's own summary nor its
// path. The expense rows then follow the same bases for any summary.
TEST_F(BillSummaryTest, TwoBillsSummariesAtOnceLeaveTheCurrentOneAlone)
{
    ExampleSummary();
    ASSERT_TRUE(WriteBillSummary(bill.path, bill.summary));
    TBillSummary variant;
    DefaultBillSummary(variant);
    variant.WorksTotal = 2000;
    variant.NetAmount = 1800;
    variant.TechnicalExpenses[1].Perc = 10;
    variant.TechnicalExpenses[2].Perc = 4;
    variant.TechnicalExpenses[3].Perc = 22;
    const QString variantBill = programFolder.FilePath(QStringLiteral("variante"));
    ASSERT_TRUE(WriteBillSummary(variantBill, variant));

    const TBillSummary current = bill.summary;
    TBillSummary project;
    TBillSummary read;
    ASSERT_TRUE(ReadBillSummary(bill.path, project));
    ASSERT_TRUE(ReadBillSummary(variantBill, read));
    // BillSummaryLines serves as a whole-summary comparison, the same lines the file would get.
    EXPECT_EQ(BillSummaryLines(project), BillSummaryLines(current));
    EXPECT_DOUBLE_EQ(read.WorksTotal, 2000);
    EXPECT_EQ(BillSummaryLines(bill.summary), BillSummaryLines(current));
    EXPECT_EQ(bill.path, programFolder.FilePath(QStringLiteral("strada")));

    // The percentage rows follow one set of rules, whichever summary they are worked out on.
    RecalculateBillSummary(read, nullptr, RoundingOf(bill));
    // Recalculated this way the works total becomes 0, so it is set back to 2000 before the rows
    // are worked out by hand.
    EXPECT_DOUBLE_EQ(read.WorksTotal, 0);
    read.WorksTotal = 2000;
    for (int row = 1; row <= 3; ++row)
        read.TechnicalExpenses[row].Imp =
            PercentageRowAmount(read.TechnicalExpenses[row].Perc, TechnicalExpenseBase(read, row));
    // 10 % of 2000 = 200, 4 % of those 200 fees = 8, and 22 % of 208 = 45.76. The grand total adds
    // their 253.76 to the net amount.
    EXPECT_DOUBLE_EQ(read.TechnicalExpenses[1].Imp, 200);
    EXPECT_DOUBLE_EQ(read.TechnicalExpenses[2].Imp, 8);
    EXPECT_DOUBLE_EQ(read.TechnicalExpenses[3].Imp, 45.76);
    EXPECT_DOUBLE_EQ(BillSummaryGrandTotal(read), read.NetAmount + 253.76);
}

// A figure typed into the summary's sums and left however the hand leaves it is what Enter makes of
// it, on the screen and in the saved summary: "+" takes the figure above; with automatic
// recalculation a percentage gives its amount and the total follows.
TEST_F(BillSummaryTest, AFigureLeftWithoutEnterIsShownAndSavedAsWithEnter)
{
    bill.safetyApart = false;
    struct Outcome
    {
        QStringList shown, saved;
    };
    const struct
    {
        const char* name;
        bool recalculate;
        int col, row;
        const char* typed;
        Outcome enter;
    } cases[] = {
        {"\"+\" into row 2's %",
         true,
         1,
         2,
         "+",
         {{"10", "100,00", "10", "100,00", "Totale  1.200,00"}, {"10", "100", "10", "100"}}},
        {"22 into row 1's %",
         true,
         1,
         1,
         "22",
         {{"22", "220,00", "", "", "Totale  1.220,00"}, {"22", "220", "0", "0"}}},
        {"\"+\" into row 2's amount without automatic recalculation",
         false,
         2,
         2,
         "+",
         {{"10", "100,00", "", "100,00", "Totale  1.100,00"}, {"10", "100", "0", "100"}}},
    };
    for (const auto& c : cases) {
        for (CellLeaving how : EveryCellLeaving) {
            SCOPED_TRACE(std::string(c.name) + ", left by " + CellLeavingName(how));
            DialogHook::ClearMessages();
            DefaultBillSummary(bill.summary);
            bill.summary.AutoRecalculate = c.recalculate;
            bill.summary.NetAmount = 1000;
            bill.summary.SumsAtDisposal[1].Perc = 10;
            bill.summary.SumsAtDisposal[1].Imp = 100;
            ASSERT_TRUE(WriteBillSummary(bill.path, bill.summary));
            Outcome got;
            DialogHook::QueueModalAction([&](QDialog* dialog) {
                auto* form = qobject_cast<TForm22*>(dialog);
                ASSERT_NE(form, nullptr);
                StringGrid* grid = form->StringGrid1;
                const auto shown = [&] {
                    return QStringList{grid->Cells(1, 1), grid->Cells(2, 1), grid->Cells(1, 2), grid->Cells(2, 2),
                                       form->Label3->text()};
                };
                ASSERT_EQ(shown(), (QStringList{"10", "100,00", "", "", "Totale  1.100,00"}));
                TypeInCellAndLeave(grid, c.col, c.row, QString::fromLatin1(c.typed), how, 3 - c.row, form->Label3);
                // When the cell is left by pressing OK itself there is no moment to read the
                // screen in between, so only the saved figures are compared.
                if (how != CellLeaving::ByTheCommand)
                    got.shown = shown();
                PressAt(form->BitBtn1n, form->BitBtn1n->rect().center()); // "OK"
            });
            EXPECT_TRUE(ShowBillSummaryForm(bill, false, 1000, 0));
            TBillSummary saved;
            ASSERT_TRUE(ReadBillSummary(bill.path, saved));
            for (int row = 1; row <= 2; ++row)
                got.saved << QString::number(saved.SumsAtDisposal[row].Perc)
                          << QString::number(saved.SumsAtDisposal[row].Imp);
            if (how != CellLeaving::ByTheCommand) {
                EXPECT_EQ(got.shown, c.enter.shown);
            }
            EXPECT_EQ(got.saved, c.enter.saved);
            EXPECT_TRUE(MessagesShown("error").isEmpty()) << MessagesShown("error").join('|').toStdString();
        }
    }
}

// A figure the summary cannot read is told once, however its cell is left, stays shown as typed
// and is never saved as 0: OK tells nothing more, keeps the window open and the file as it was.
// A formula shows its figure.
TEST_F(BillSummaryTest, AFigureThatDoesNotReadIsToldOnceAndNeverSavedAsZero)
{
    bill.safetyApart = false;
    for (const char* typed : {"10%", "abc"}) {
        for (CellLeaving how : EveryCellLeaving) {
            SCOPED_TRACE(std::string(typed) + ", left by " + CellLeavingName(how));
            DialogHook::ClearMessages();
            DefaultBillSummary(bill.summary);
            bill.summary.AutoRecalculate = true;
            bill.summary.NetAmount = 1000;
            bill.summary.SumsAtDisposal[1].Perc = 10;
            bill.summary.SumsAtDisposal[1].Imp = 100;
            ASSERT_TRUE(WriteBillSummary(bill.path, bill.summary));
            const QByteArray before = ReadWholeFile(SummaryPath());
            const QString told = QStringLiteral("Errore: Numero \"%1\" errato").arg(QString::fromLatin1(typed));
            DialogHook::QueueModalAction([&](QDialog* dialog) {
                auto* form = qobject_cast<TForm22*>(dialog);
                ASSERT_NE(form, nullptr);
                StringGrid* grid = form->StringGrid1;
                TypeInCellAndLeave(grid, 1, 1, QString::fromLatin1(typed), how, 2, form->Label3);
                if (how != CellLeaving::ByTheCommand) {
                    EXPECT_EQ(grid->Cells(1, 1), QString::fromLatin1(typed));
                    EXPECT_EQ(grid->Cells(2, 1), QStringLiteral("100,00"));
                }
                PressAt(form->BitBtn1n, form->BitBtn1n->rect().center()); // "OK"
                EXPECT_TRUE(form->isVisible());
                EXPECT_EQ(MessagesShown("error"), QStringList{told});
                EXPECT_EQ(ReadWholeFile(SummaryPath()), before);
                // Mended with a formula: its figure shown, its amount worked out.
                TypeInCellAndLeave(grid, 1, 1, QStringLiteral("3*4"), how, 2, form->Label3);
                PressAt(form->BitBtn1n, form->BitBtn1n->rect().center());
                // Rejecting here keeps a wrong refusal from leaving the modal window open and
                // hanging the test.
                if (form->isVisible()) {
                    ADD_FAILURE() << "OK refused a figure that reads";
                    form->reject();
                }
            });
            EXPECT_TRUE(ShowBillSummaryForm(bill, false, 1000, 0));
            // Mending the cell and saving adds no second message.
            EXPECT_EQ(MessagesShown("error"), QStringList{told});
            TBillSummary saved;
            ASSERT_TRUE(ReadBillSummary(bill.path, saved));
            EXPECT_DOUBLE_EQ(saved.SumsAtDisposal[1].Perc, 12);
            EXPECT_DOUBLE_EQ(saved.SumsAtDisposal[1].Imp, 120);
        }
    }
    // The formula stays its figure on the screen too.
    DefaultBillSummary(bill.summary);
    bill.summary.AutoRecalculate = true;
    bill.summary.NetAmount = 1000;
    ASSERT_TRUE(WriteBillSummary(bill.path, bill.summary));
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TForm22*>(dialog);
        // The same cell is filled twice, once left by Enter and once by pressing outside the grid.
        // Each time the formula is replaced by its figure 12 and the amount 120,00.
        for (CellLeaving how : {CellLeaving::Enter, CellLeaving::PressOutsideTheGrid}) {
            TypeInCellAndLeave(form->StringGrid1, 1, 2, QStringLiteral("3*4"), how, 3, form->Label3);
            EXPECT_EQ(form->StringGrid1->Cells(1, 2), QStringLiteral("12"));
            EXPECT_EQ(form->StringGrid1->Cells(2, 2), QStringLiteral("120,00"));
        }
        form->reject();
    });
    EXPECT_FALSE(ShowBillSummaryForm(bill, false, 1000, 0));
}

} // namespace

// A bill reached under its name in another case reads and writes its own summary; of two bills
// whose names differ only by case, each reads and writes its own alone, as the save sees them.
TEST_F(BillSummaryTest, ASummaryIsItsBillsWhateverTheCaseAndNeverAnotherBillsOfThatName)
{
    // An empty bill file is enough for the summary lookup to find the bill under its real name.
    programFolder.WriteFile("Strada.c6d", QByteArray());
    ExampleSummary();
    ASSERT_TRUE(WriteBillSummary(programFolder.FilePath("Strada"), bill.summary));
    TBillSummary read;
    ASSERT_TRUE(ReadBillSummary(programFolder.FilePath("STRADA"), read));
    EXPECT_EQ(read.ProjectPercent, -10);
    read.ProjectPercent = 5;
    ASSERT_TRUE(WriteBillSummary(programFolder.FilePath("STRADA"), read));
    EXPECT_FALSE(QFile::exists(programFolder.FilePath("STRADA.c6t")));
    ASSERT_TRUE(ReadBillSummary(programFolder.FilePath("Strada"), read));
    EXPECT_EQ(read.ProjectPercent, 5);

    // "strada" beside "Strada": it has no summary of its own, and its first one is its own file.
    programFolder.WriteFile("strada.c6d", QByteArray());
    const QByteArray others = ReadWholeFile(programFolder.FilePath("Strada.c6t"));
    EXPECT_FALSE(ReadBillSummary(programFolder.FilePath("strada"), read));
    read.ProjectPercent = -3;
    ASSERT_TRUE(WriteBillSummary(programFolder.FilePath("strada"), read));
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("Strada.c6t")), others);
    ASSERT_TRUE(ReadBillSummary(programFolder.FilePath("strada"), read));
    EXPECT_EQ(read.ProjectPercent, -3);
}
