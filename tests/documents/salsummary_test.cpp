#include "documents/currentdocuments.h"
#include "documents/salsummary.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "documents/documentstate.h"
#include "documents/salsummarywindow.h"
#include "documents/worksdata.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "platform/stringgrid.h"
#include "reports/gridreport.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Four dated statements (1, 2, 3 and 5) and one undated (4) that holds amounts all the same.
class SalSummaryTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        BookAmountCode = 12;
        PercentCode = 10;
        SpaceThousandsSeparator = false;
        SetDateLocale(QLocale(QLocale::Italian, QLocale::Italy));
        DetectDateOrder();
        DefaultWorksData();
        WorksContractData.AuctionVariationPercent = -10;
        auto date = [](TRecSAL& s, int d, int m, int y) { s.SGG = d, s.SMM = m, s.SAA = y; };
        TRecSAL& s1 = SalRecords[1];
        date(s1, 15, 1, 2026);
        s1.EGG = 20, s1.EMM = 1, s1.EAA = 2026;
        s1.TotSAL2 = 10000, s1.TotSic2 = 1000, s1.TOTCPG = 8000, s1.RITGAR = 50;
        s1.SommeRit[1] = 200;
        s1.SommeRit[3] = -30; // a withholding entered negative is summed as it is
        s1.PercMan = 25.5;
        s1.Polizza = QStringLiteral("A1");
        s1.PGG = 2, s1.PMM = 1, s1.PAA = 2026;
        TRecSAL& s2 = SalRecords[2];
        date(s2, 16, 3, 2026);
        s2.TotSAL2 = 20000.004, s2.TOTCPG = 15000;
        s2.NumLibr = 2;
        TRecSAL& s3 = SalRecords[3];
        date(s3, 30, 4, 2026);
        s3.TotSAL2 = 1000, s3.TotSic2 = 100;
        SalRecords[4].TotSAL2 = 999;
        SalRecords[4].TOTCPG = 999;
        TRecSAL& s5 = SalRecords[5];
        date(s5, 31, 7, 2026);
        s5.TotSAL2 = 5000, s5.RITGAR = 25;
        s5.NumLibr = 0;
    }
    void TearDown() override
    {
        SetDateLocale(QLocale::system());
        DetectDateOrder();
        DefaultWorksData();
        CurrentBookPath.clear();
        SetGraphicGridReportPass(nullptr);
        GridReportModeFlags.clear();
    }
};

TEST_F(SalSummaryTest, DaysBetweenStatementsAndTotals)
{
    GridData grid(SalSummaryColumns, SalSummaryRows);
    SetSalSummaryTitles(grid);
    EXPECT_EQ(grid.Cells(1, 0), "Giorni");
    EXPECT_EQ(grid.Cells(15, 0), "Ritenute");
    const int last = FillSalSummary(grid, CurrentWorksData(), BookAmountCode, true);
    EXPECT_EQ(last, 7);
    EXPECT_DOUBLE_EQ(SalRecords[2].TotSAL2, 20000.0); // stored amounts rounded in place

    EXPECT_EQ(grid.Cols(0).mid(1, 8), (QStringList{"1", "2", "3", "4", "5", "", "", ""}));
    // 15/01 to 16/03 is 60 days, 16/03 to 30/04 is 45; statement 3 is followed by an undated
    // one and statement 5 is the last.
    EXPECT_EQ(grid.Cols(1).mid(1, 5), (QStringList{"60", "45", "", "", ""}));
    EXPECT_EQ(grid.Cols(2).mid(1, 8),
              (QStringList{"15/01/2026", "16/03/2026", "30/04/2026", "", "31/07/2026", "", "Totali", ""}));
    EXPECT_EQ(grid.Rows(1),
              (QStringList{"1", "60", "15/01/2026", "20/01/2026", "10.000,00", "9.100,00", "8.000,00", "50,00", "A1",
                           "02/01/2026", "1", "1.000,00", "25,50", "", "200,00", "-30,00"}));
    EXPECT_EQ(grid.Cells(5, 3), "910,00");
    EXPECT_EQ(grid.Cells(10, 5), ""); // book number 0 shown empty
    for (int col = 0; col < SalSummaryColumns; ++col)
        if (col != 0) {
            EXPECT_EQ(grid.Cells(col, 4), "") << col;
        }
    EXPECT_EQ(grid.Rows(7), (QStringList{"", "", "Totali", "", "36.000,00", "32.510,00", "23.000,00", "75,00", "", "",
                                         "", "1.100,00", "", "", "200,00", "-30,00"}));

    // Without totals the table ends at the last dated statement and a former totals row is cleared.
    EXPECT_EQ(FillSalSummary(grid, CurrentWorksData(), BookAmountCode, false), 5);
    EXPECT_EQ(grid.Cells(2, 7), "");
    EXPECT_EQ(grid.Cells(4, 7), "");

    DefaultWorksData();
    EXPECT_EQ(FillSalSummary(grid, CurrentWorksData(), BookAmountCode, false), 0);
    EXPECT_EQ(grid.Cells(0, 1), "");
}

TEST_F(SalSummaryTest, AnotherBookFillsFromItsOwnStatementsAndCode)
{
    WorksDataState works = CurrentWorksData();
    LineDocument other(false, &works);
    other.amountCode = 10; // whole units
    DefaultWorksData();
    GridData grid(SalSummaryColumns, SalSummaryRows);
    EXPECT_EQ(FillSalSummary(grid, other, true), 7);
    EXPECT_EQ(grid.Cells(4, 1), "10.000");
    EXPECT_EQ(grid.Cells(4, 7), "36.000");
    EXPECT_EQ(SalRecords[1].TotSAL2, 0); // the current book's statements are not read
}

// The window is handed a book that is not the current one: it shows that book's statements, read
// from its file, with its amount code.
TEST_F(SalSummaryTest, WindowShowsTogglesAndPrintsTheTable)
{
    WorksDataState works;
    LineDocument book(false, &works);
    book.path = programFolder.FilePath(QStringLiteral("scuola"));
    book.amountCode = BookAmountCode;
    ASSERT_TRUE(WriteWorksDataFile(book.path, CurrentWorksData()));
    DefaultWorksData();
    GridReportModeFlags = QString(30, QLatin1Char('S'));
    QList<GraphicGridReportRequest> printed;
    SetGraphicGridReportPass([&](const GraphicGridReportRequest& request) { printed << request; });
    QString title;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* form = qobject_cast<TFormRplSal*>(dialog);
        ASSERT_NE(form, nullptr);
        title = form->windowTitle();
        EXPECT_TRUE(form->CheckBox3->isChecked());
        EXPECT_EQ(form->StringGrid1->Cells(2, 7), "Totali");
        EXPECT_EQ(form->StringGrid1->Cells(1, 1), "60");
        EXPECT_EQ(form->StringGrid1->Row(), 1);
        form->BitBtn1->click();
        // A press on the label toggles the box: the totals go, the print ends at statement 5.
        QTest::mouseClick(form->Label2, Qt::LeftButton);
        EXPECT_FALSE(form->CheckBox3->isChecked());
        EXPECT_EQ(form->StringGrid1->Cells(2, 7), "");
        form->BitBtn1->click();
        form->BitBtn2->click();
    });
    ShowSalSummary(book, works);
    EXPECT_EQ(title, "Riepilogo Stati di Avanzamento Lavori");
    EXPECT_DOUBLE_EQ(works.SalRecords[2].TotSAL2, 20000.0);
    EXPECT_EQ(SalRecords[1].SGG, 0); // the current book's statements stay as they were
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[0].lastRow, 7);
    EXPECT_EQ(printed[1].lastRow, 5);
    EXPECT_EQ(printed[0].settingsName, "Ds_25");
    EXPECT_EQ(printed[0].title, CurrentDatePrefix() + title);
    for (int col = 0; col < SalSummaryColumns; ++col)
        EXPECT_EQ(printed[0].textColumns.test(size_t(col)), col <= 3) << col;
}

} // namespace
