/*
 * Tests the chooser that picks a site's month and year, the site file picker and the cost code
 * picker by scripting their modal dialogs. Each test queues an action on DialogHook that runs once
 * the dialog opens and presses its buttons. The test then checks what the chooser returned and
 * what it left in the variables passed in. Error messages the code under test shows are read back
 * with MessagesShown. The fixture resets the program state and puts dialogs in scripted mode
 * before each test, and frees the month chooser form after it.
 */
#include "sitecosts/sitechoosers.h"

#include "app/programstate.h"
#include "core/globaldata.h"
#include "core/settings.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "sitecosts/sitedata.h"
#include "support/dialogs.h"
#include "support/programfolder.h"
#include "tests/sitecosts/sitefixture.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Fixture for the chooser tests, built on a temporary program folder.
class SiteChoosersTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        // Program state is reset before dialogs are scripted, and queued actions and file names
        // are cleared, so nothing queued by an earlier test runs here.
        ResetProgramState();
        DialogHook::SetScripted(true);
        DialogHook::Reset();
    }
    // Frees the month chooser form that ChooseMonthlySheet opened during the test.
    void TearDown() override { FreeMonthChooserForm(); }

    // A code list of `income` income codes and `expense` expense codes as the program's default list.
    void WriteDefaultCodes(int income, int expense)
    {
        CostCodes codes;
        for (int i = 0; i < income + expense; ++i) {
            CODM node;
            // Indexes below `income` get "E" and the rest get "U", numbered from 1000.
            // WriteDefaultCodes(31, 30) therefore gives E1000 to E1030 and U1031 to U1060.
            node.Rec.COD = QString(i < income ? "E" : "U") + QString::number(1000 + i);
            node.Rec.DESCR = QString("Voce %1").arg(1000 + i);
            node.Rec.UM = "m";
            // Quantities alternate 0 and 1, so the first code has quantity zero; the picker test
            // relies on this to check that zero shows blank.
            node.Rec.Qta = i % 2;
            node.Rec.Prz = 2.5;
            codes.push_back(node);
        }
        // CodCosti.dat in the program folder is the file that CostCodesFileName(..., true) names
        // as the default list.
        ASSERT_TRUE(WriteCostCodes(programFolder.FilePath("CodCosti.dat"), codes));
    }
};

} // namespace

TEST_F(SiteChoosersTest, MonthButtonsWrapTheYearAndOkSetsMonthYearAndSite)
{
    // Start in January so that "previous month" has to wrap back into the year before.
    int month = 1;
    int year = 2013;
    SiteDocument site;
    site.Path = programFolder.Path() + "Ponte";
    bool okEnabled = false;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = static_cast<TFormpScSche*>(d);
        // Recorded before any button is pressed: a site path given on entry should already enable
        // OK.
        okEnabled = w->BtnOK->isEnabled();
        EXPECT_EQ(w->Edit1->text(), site.Path);
        // RadioGroup1 holds the month counted from zero, so January is 0 and December is 11. Going
        // back from January gives 11 and year 2012, and two steps forward give 0 in 2013, then 1.
        w->BtnMesePrec->click();
        EXPECT_EQ(w->RadioGroup1->ItemIndex(), 11);
        EXPECT_EQ(w->SpinEdit1->value(), 2012);
        w->BtnMeseSucc->click();
        w->BtnMeseSucc->click();
        EXPECT_EQ(w->RadioGroup1->ItemIndex(), 1);
        EXPECT_EQ(w->SpinEdit1->value(), 2013);
        w->SpinEdit1->setValue(2013);
        w->RadioGroup1->SetItemIndex(11);
        // From December 2013 the next month is index 0 of 2014, which comes back as month 1 and
        // year 2014.
        w->BtnMeseSucc->click();
        // The path is typed with its ".csc" extension; the chosen site comes back without it.
        w->Edit1->setText(programFolder.Path() + "Diga.csc");
        w->BtnOK->click();
    });
    EXPECT_TRUE(ChooseMonthlySheet(site, month, year));
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(month, 1);
    EXPECT_EQ(year, 2014);
    EXPECT_EQ(site.Path, programFolder.Path() + "Diga");
}

TEST_F(SiteChoosersTest, ABlankSiteKeepsOkDisabledAndCancelChangesNothing)
{
    int month = 5;
    int year = 2013;
    SiteDocument site;
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormpScSche*>(d);
        // A site that starts blank leaves OK disabled.
        EXPECT_FALSE(w->BtnOK->isEnabled());
        w->Edit1->setText("/tmp/x");
        EXPECT_FALSE(w->BtnOK->isEnabled()); // typing is not enough
        // "Sfoglia..." names a site and enables OK.
        DialogHook::QueueFileName("/tmp/altro/Strada.csc");
        w->BtnSfoglia->click();
        EXPECT_EQ(w->Edit1->text(), "/tmp/altro/Strada");
        EXPECT_TRUE(w->BtnOK->isEnabled());
        // Month and site are changed here only to show that Cancel throws those changes away.
        w->RadioGroup1->SetItemIndex(0);
        w->BtnAnnulla->click();
    });
    EXPECT_FALSE(ChooseMonthlySheet(site, month, year));
    EXPECT_EQ(month, 5);
    EXPECT_TRUE(site.Path.isEmpty());
}

TEST_F(SiteChoosersTest, PickSiteFileDropsTheExtensionOrLeavesThePath)
{
    QString site = "/old/Site";
    // A chosen file replaces the old path and loses its ".csc" extension. An empty name, as a
    // cancelled dialog gives, returns false and leaves the path as it was.
    DialogHook::QueueFileName(programFolder.Path() + "Nuovo.csc");
    EXPECT_TRUE(PickSiteFile(site));
    EXPECT_EQ(site, programFolder.Path() + "Nuovo");
    DialogHook::QueueFileName(QString());
    EXPECT_FALSE(PickSiteFile(site));
    EXPECT_EQ(site, programFolder.Path() + "Nuovo");
}

// A site typed into "Cantiere:" of the sheet's "Apri", or named in "Sfoglia...": a site that is there opens by its
// name, whatever the case of its letters and whatever the rules for new names say; a new site's name obeys those
// rules and is no other kind's; a name without a folder is a site of the program's documents folder, never of the
// folder the program runs in.
TEST_F(SiteChoosersTest, ASiteTypedIsTheSiteOfThatNameOrANewOneByTheRules)
{
    // The existing sites have names that the rules for new names would refuse (a leading dot, a
    // trailing dot, a trailing space), so each case shows whether the name is matched against an
    // existing site first.
    const QString documents = DocumentsFolder();
    ASSERT_TRUE(QDir().mkpath(documents));
    for (const char* name : {"Ponte", ".vecchio", "Fine.", "Nuovo "})
        ASSERT_TRUE(WriteSiteHeader(QDir(documents).filePath(QString::fromLatin1(name)), true));
    const QString elsewhere = programFolder.FilePath("altro/Diga");
    const struct
    {
        QString typed;
        QString site;        // the site taken, or empty when the name is refused
        const char* refusal; // part of the message
    } cases[] = {
        {"PONTE", QDir(documents).filePath("Ponte"), nullptr},
        {"ponte.CSC", QDir(documents).filePath("Ponte"), nullptr},
        {".vecchio", QDir(documents).filePath(".vecchio"), nullptr},
        {"Fine.", QDir(documents).filePath("Fine."), nullptr},
        {"Nuovo ", QDir(documents).filePath("Nuovo "), nullptr},
        {"Nuovo", QDir(documents).filePath("Nuovo"), nullptr},
        {elsewhere, elsewhere, nullptr},
        {".nascosto", QString(), "Nome non valido"},
        {"Nuovo.", QString(), "Nome non valido"},
        {"Altro ", QString(), "Nome non valido"},
        {"..", QString(), "Nome di cantiere non valido"},
        {"Prezzi.c6d", QString(), "un computo metrico, non di una scheda costi cantiere"},
    };
    // Snapshot of the working folder, compared at the end to show that no typed name created a
    // file in the folder the program runs in.
    const QStringList working = QDir::current().entryList(QDir::Files | QDir::Hidden);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Typed into the box, then "OK".
        DialogHook::Reset();
        SiteDocument site;
        site.Path = programFolder.FilePath("Prima");
        int month = 3;
        int year = 2013;
        DialogHook::QueueModalAction([&](QDialog* d) {
            auto* w = static_cast<TFormpScSche*>(d);
            // The box is cleared and the name typed key by key, so the input goes through the same
            // events a user's typing does.
            w->Edit1->selectAll();
            QTest::keyClick(w->Edit1, Qt::Key_Delete);
            QTest::keyClicks(w->Edit1, c.typed);
            PressAt(w->BtnOK, w->BtnOK->rect().center());
            // A refused name leaves the dialog open, so it is closed here to let
            // ChooseMonthlySheet return.
            if (w->isVisible())
                w->reject();
        });
        const bool chosen = ChooseMonthlySheet(site, month, year);
        const QStringList errors = MessagesShown("error");
        EXPECT_EQ(chosen, !c.site.isEmpty());
        // Whether the name is accepted or refused, a refusal leaves the site that was passed in
        // unchanged.
        EXPECT_EQ(site.Path, chosen ? c.site : programFolder.FilePath("Prima"));
        if (c.refusal) {
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors.first().contains(QString::fromUtf8(c.refusal))) << errors.first().toStdString();
        } else {
            EXPECT_EQ(errors, QStringList());
        }
        // Named in "Sfoglia...": the dialog gives the name in the folder shown.
        DialogHook::Reset();
        QString picked = programFolder.FilePath("Prima");
        // Relative names are given inside the documents folder, as a file dialog opened there
        // would return them.
        DialogHook::QueueFileName(QFileInfo(c.typed).isAbsolute() ? c.typed : QDir(documents).filePath(c.typed));
        EXPECT_EQ(PickSiteFile(picked), !c.site.isEmpty());
        EXPECT_EQ(picked, c.site.isEmpty() ? programFolder.FilePath("Prima") : c.site);
        EXPECT_EQ(MessagesShown("error").size(), c.refusal ? 1 : 0);
    }
    EXPECT_EQ(QDir::current().entryList(QDir::Files | QDir::Hidden), working);
}

TEST_F(SiteChoosersTest, PickerSplitsIncomeAndExpenseAndLeavesTheSiteListAlone)
{
    // 31 income codes and 30 expense codes, so the two grids hold different numbers of codes.
    WriteDefaultCodes(31, 30);
    int incomeRows = 0;
    QString secondPrice;
    QString firstQuantity;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* w = static_cast<TFormpScCmov*>(d);
        EXPECT_EQ(w->windowTitle(), "Codici Costi di Default ");
        incomeRows = w->GridEntrate->RowCount();
        // Both grids have 161 rows here, although they hold 31 and 30 codes; with one code each
        // (next test) the income grid has 100 rows.
        EXPECT_EQ(w->GridUscite->RowCount(), 161);
        // Row 0 is the heading, so the 31st income code, E1030, is on row 31 and row 32 is empty.
        // Column 0 holds the code, column 3 the quantity and column 4 the price.
        EXPECT_EQ(w->GridEntrate->Cells(0, 31), "E1030");
        EXPECT_EQ(w->GridEntrate->Cells(0, 32), "");
        EXPECT_EQ(w->GridUscite->Cells(0, 1), "U1031");
        firstQuantity = w->GridEntrate->Cells(3, 1);
        // The second code's price of 2.5 shows as "2,50" with TwoDecimals and a decimal comma.
        secondPrice = w->GridEntrate->Cells(4, 2);
        w->SetActiveGrid(w->GridUscite);
        // Row 2 of the expense grid is the second expense code, U1032, which the picker returns
        // together with its description.
        w->GridUscite->SetRow(2);
        w->BtnOK->click();
    });
    QString code;
    SiteDocument site;
    PickCostCode(site, TwoDecimals, code);
    EXPECT_EQ(incomeRows, 161);
    EXPECT_EQ(firstQuantity, ""); // zero shows blank
    EXPECT_EQ(secondPrice, "2,50");
    EXPECT_EQ(code, "U1032");
    EXPECT_EQ(PickedCostCodeDescription, "Voce 1032");
    // The title names the default list, and the picker reads it without filling the site's own
    // list.
    EXPECT_TRUE(site.CostCodeList.empty());
}

TEST_F(SiteChoosersTest, PickerOnAnEmptyRowOrCancelGivesNothing)
{
    WriteDefaultCodes(1, 1);
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* w = static_cast<TFormpScCmov*>(d);
        EXPECT_EQ(w->GridEntrate->RowCount(), 100);
        // Only row 1 holds a code, so row 5 is empty. Picking it clears the code passed in
        // ("U0001") and the description.
        w->GridEntrate->SetRow(5);
        w->BtnOK->click();
    });
    QString code = "U0001";
    const SiteDocument site;
    PickCostCode(site, TwoDecimals, code);
    EXPECT_EQ(code, "");
    EXPECT_EQ(PickedCostCodeDescription, "");

    DialogHook::QueueModalAction([](QDialog* d) { static_cast<TFormpScCmov*>(d)->BtnAnnulla->click(); });
    PickCostCode(site, TwoDecimals, code);
    EXPECT_EQ(code, "");
}
