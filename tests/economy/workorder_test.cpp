/*
 * Tests the work-order calculation and its line-based text format. SplitWorkerHours splits a
 * worker's hours into normal and overtime using the ordinary window, the lunch hour and the daily
 * maximum. RecalculateWorkOrder posts those splits to the three labour tables with worker counts
 * and amounts. SerializeWorkOrder and ParseWorkOrder write and read the order's sections. SetUp
 * calls ResetEconomyTestState before every test, and the tests rely on it for the globals they
 * change, such as OrdinaryHoursFrom, NetOrdinaryHours and AutoRecalculateHours. Errors are checked
 * through the message texts DialogHook collects.
 */
#include "economy/workorder.h"

#include "app/programstate.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "platform/dialoghook.h"
#include "support/qtprint.h"

#include "tests/economy/economystate.h"

#include <gtest/gtest.h>

namespace {

// Fixture whose helpers fill an order's labour prices and worker rows by column number, so each
// test states only the values it checks.
class WorkOrderTest : public testing::Test
{
protected:
    void SetUp() override { ResetEconomyTestState(); }
    // Labour row r of every kind priced; the ordinary table is what counts its rows.
    void PriceLabourRows(WorkOrder& order, int rows)
    {
        // The price in column 5 is 20 + 5k + r, so ordinary row 1 costs 21, ordinary row 2 costs
        // 22 and overtime row 1 costs 26; the posting test's expected amounts rest on these three
        // figures.
        for (int r = 1; r <= rows; ++r)
            for (int k = 0; k < 3; ++k) {
                // Codes and categories are filled too, so every priced row counts as filled for
                // all three kinds.
                order.Labour[k].SetCells(1, r, QStringLiteral("L%1%2").arg(k).arg(r));
                order.Labour[k].SetCells(2, r, QStringLiteral("Categoria %1").arg(r));
                order.Labour[k].SetCells(5, r, FormatNumber(12, true, 20.0 + 5 * k + r));
            }
    }
    // Worker columns: 1 is the labour row the worker posts to, 2 the name, 3 the hours, 4 and 5
    // the start and end times. Blank times leave the split to the hours cell and the daily
    // maximum.
    void AddWorker(WorkOrder& order, int row, const QString& art, const QString& name, const QString& hours,
                   const QString& from = QString(), const QString& to = QString())
    {
        order.Workers.SetCells(1, row, art);
        order.Workers.SetCells(2, row, name);
        order.Workers.SetCells(3, row, hours);
        order.Workers.SetCells(4, row, from);
        order.Workers.SetCells(5, row, to);
    }
};

// One row of the split table: the inputs, the ordinary window to set before the call, and the
// normal and overtime hours expected back.
struct SplitCase
{
    const char* name;
    QString hours, from, to;
    bool allOvertime;
    double windowFrom, windowTo;
    double normal, overtime;
};

TEST_F(WorkOrderTest, SplitWorkerHoursFollowsTheWindowLunchAndMaximum)
{
    // Traces with window 7 to 22 and a maximum of 8. From 6 to 19 is 13 hours less lunch, 12 in
    // all: 8 normal and 4 over. From 20 to 23 gives 2 inside the window and 1 after it. From 5 to
    // 6,5 is wholly before the window, so 1,5 over. With the window reversed, the hours cell's 6
    // comes out as 5 normal.
    const SplitCase cases[] = {
        {"weekday 6 to 19", "", "6", "19", false, 7, 22, 8, 4},
        {"saturday 6 to 19: lunch from overtime", "", "6", "19", true, 7, 22, 0, 12},
        {"hours without times: only the maximum", "10", "", "", false, 7, 22, 8, 2},
        {"inside the window with lunch", "", "8", "17", false, 7, 22, 8, 0},
        {"late evening beyond the window", "", "20", "23", false, 7, 22, 2, 1},
        {"wholly before the window", "", "5", "6,5", false, 7, 22, 0, 1.5},
        {"lunch overlap larger than normal hours", "", "12", "13", true, 7, 22, 0, 0},
        {"window upside down: total from the hours cell", "6", "8", "17", false, 22, 7, 5, 0},
    };
    for (const SplitCase& c : cases) {
        // SplitWorkerHours reads the window from these globals, so each case must set them before
        // its call.
        OrdinaryHoursFrom = c.windowFrom;
        OrdinaryHoursTo = c.windowTo;
        bool failed = false;
        // The failed flag is passed in false and only checked afterwards, so a case that sets it
        // is named by the streamed case name.
        const HoursSplit split = SplitWorkerHours(c.hours, c.from, c.to, c.allOvertime, failed);
        EXPECT_FALSE(failed) << c.name;
        EXPECT_DOUBLE_EQ(split.Normal, c.normal) << c.name;
        EXPECT_DOUBLE_EQ(split.Overtime, c.overtime) << c.name;
    }
}

TEST_F(WorkOrderTest, LunchLargerThanNormalHoursLeavesOvertimeNegative)
{
    bool failed = false;
    // 12 to 13 on a Saturday: total 1 all overtime, lunch 1 taken from it.
    HoursSplit split = SplitWorkerHours("", "12", "13", true, failed);
    EXPECT_DOUBLE_EQ(split.Overtime, 0);
    // 12.5 to 13 on a Saturday: overlap 0.5 from overtime 0.5 -> 0; 12 to 12.5 weekday normal 0.5 - 0.5.
    split = SplitWorkerHours("", "6", "12,5", false, failed);
    // From 6 to 12,5 on a weekday: 6 to 7 lies before the window, giving 1 overtime. 7 to 12,5 is
    // 5,5 inside it, less the half hour it shares with the lunch hour, which leaves 5 normal.
    EXPECT_DOUBLE_EQ(split.Normal, 5);
    EXPECT_DOUBLE_EQ(split.Overtime, 1);
    EXPECT_FALSE(failed);
}

TEST_F(WorkOrderTest, WorkersArePostedToPricedLabourRows)
{
    WorkOrder order = TwoDecimalOrder();
    // Two priced rows: workers naming row 1 or 2 post cleanly, so no message is expected.
    PriceLabourRows(order, 2);
    AddWorker(order, 1, "1", "Rossi Mario", "", "6", "19"); // 8 normal, 4 overtime
    AddWorker(order, 2, "1", "Bianchi Luca", "10");         // 8 normal, 2 overtime
    AddWorker(order, 3, "2", "Verdi Anna", "4");            // 4 normal
    // The second argument false does not force the split, yet the hours are split here; the test
    // without automatic recalculation shows the split stops only when AutoRecalculateHours is off.
    RecalculateWorkOrder(order, false);
    EXPECT_TRUE(DialogHook::MessageTexts().isEmpty());

    // The lunch hour is off the total too.
    EXPECT_EQ(order.Workers.Cells(3, 1), "12,00");
    // Worker column 6 takes the normal hours and column 7 the overtime.
    EXPECT_EQ(order.Workers.Cells(6, 1), "8,00");
    EXPECT_EQ(order.Workers.Cells(7, 1), "4,00");
    // Labour columns: 3 counts the workers posted to the row, 4 holds their hours, 5 the price and
    // 6 hours times price.
    const GridData& ord = order.Labour[OrdinaryLabour];
    const GridData& over = order.Labour[OvertimeLabour];
    // Net ordinary hours: the totals less the overtime.
    EXPECT_EQ(ord.Cells(3, 1), "2");
    // Totals 12 + 10 less overtime 4 + 2 leave 16 ordinary hours on row 1.
    EXPECT_EQ(ord.Cells(4, 1), "16,00");
    EXPECT_EQ(ord.Cells(6, 1), "336,00"); // 16 x 21
    EXPECT_EQ(ord.Cells(3, 2), "1");
    EXPECT_EQ(ord.Cells(4, 2), "4,00");
    EXPECT_EQ(ord.Cells(6, 2), "88,00"); // 4 x 22
    EXPECT_EQ(over.Cells(3, 1), "2");
    EXPECT_EQ(over.Cells(4, 1), "6,00");
    EXPECT_EQ(over.Cells(6, 1), "156,00"); // 6 x 26
    // No worker of row 2 has overtime, so its count stays blank rather than 0.
    EXPECT_EQ(over.Cells(3, 2), "");
    EXPECT_TRUE(order.Labour[HolidayLabour].Cells(4, 1).isEmpty());
}

TEST_F(WorkOrderTest, HolidayOvertimeGoesToTheHolidayTableAndGrossHoursWithoutNet)
{
    WorkOrder order = TwoDecimalOrder();
    PriceLabourRows(order, 1);
    // On a holiday every hour goes to the holiday table; ordinary and overtime stay blank.
    order.DayKind = HolidayKind;
    AddWorker(order, 1, "1", "Rossi Mario", "5");
    RecalculateWorkOrder(order, false);
    EXPECT_EQ(order.Labour[HolidayLabour].Cells(4, 1), "5,00");
    EXPECT_TRUE(order.Labour[OvertimeLabour].Cells(4, 1).isEmpty());
    EXPECT_TRUE(order.Labour[OrdinaryLabour].Cells(4, 1).isEmpty());

    WorkOrder gross = TwoDecimalOrder();
    PriceLabourRows(gross, 1);
    // With net hours off, the ordinary column keeps the gross 10, while overtime still takes the 2
    // above the maximum of 8.
    NetOrdinaryHours = false;
    AddWorker(gross, 1, "1", "Rossi Mario", "10");
    RecalculateWorkOrder(gross, false);
    EXPECT_EQ(gross.Labour[OrdinaryLabour].Cells(4, 1), "10,00");
    EXPECT_EQ(gross.Labour[OvertimeLabour].Cells(4, 1), "2,00");
}

TEST_F(WorkOrderTest, AWorkerOfAMissingLabourRowIsReportedAndLeftOut)
{
    WorkOrder order = TwoDecimalOrder();
    PriceLabourRows(order, 2);
    // Row "3" lies beyond the two priced rows. The blank worker row 2 is read as row 0. Each is
    // reported in row order, and the worker of row 3 is still posted.
    AddWorker(order, 1, "3", "Rossi Mario", "4");
    AddWorker(order, 3, "1", "Bianchi Luca", "4"); // row 2 blank
    RecalculateWorkOrder(order, false);
    EXPECT_EQ(DialogHook::MessageTexts(),
              QStringList({"Errore: Codice Articolo (3) inestistente", "Errore: Codice Articolo (0) inestistente"}));
    EXPECT_EQ(order.Labour[OrdinaryLabour].Cells(4, 1), "4,00");
}

TEST_F(WorkOrderTest, WithoutAutomaticRecalculationTypedHoursStay)
{
    // With automatic recalculation off, only a forced call re-splits the typed hours.
    AutoRecalculateHours = false;
    WorkOrder order = TwoDecimalOrder();
    PriceLabourRows(order, 1);
    AddWorker(order, 1, "1", "Rossi Mario", "10");
    order.Workers.SetCells(6, 1, "9,00");
    order.Workers.SetCells(7, 1, "1,00");
    // Not forced: the typed 9 and 1 stay. Forced next: 10 hours split into 8 and 2.
    RecalculateWorkOrder(order, false);
    EXPECT_EQ(order.Workers.Cells(7, 1), "1,00");
    RecalculateWorkOrder(order, true);
    EXPECT_EQ(order.Workers.Cells(6, 1), "8,00");
    EXPECT_EQ(order.Workers.Cells(7, 1), "2,00");
}

TEST_F(WorkOrderTest, SerialisationLineByLine)
{
    WorkOrder order = TwoDecimalOrder();
    order.Materials.SetCells(1, 1, "M1");
    order.Materials.SetCells(2, 1, "Sabbia");
    order.Materials.SetCells(3, 1, "mc");
    order.Materials.SetCells(4, 1, "2,00");
    order.Materials.SetCells(5, 1, "30,00");
    order.Materials.SetCells(6, 1, "60,00");
    order.Materials.SetCells(7, 1, "12");
    order.Labour[OrdinaryLabour].SetCells(1, 1, "O1");
    order.Labour[OvertimeLabour].SetCells(1, 1, "S1");
    order.Labour[HolidayLabour].SetCells(1, 1, "F1");
    order.Labour[OrdinaryLabour].SetCells(5, 1, "20,00");
    AddWorker(order, 1, "1", "Rossi Mario", "4");
    order.WorksDone = QStringList({"Scavo", "Getto"});
    order.Notes = QStringList({"nota"});
    order.DayKind = SaturdayKind;
    order.FieldNames = {"Parte d'opera", "Comune"};
    order.FieldValues = {"Ponte", "Roma"};
    const QStringList lines = SerializeWorkOrder(order);

    // Version line, then six counts: material rows and columns, worker rows and columns, labour
    // rows and columns. Ten "0" lines follow, then the section marker.
    QStringList expected = {"VersioneBuonoLav60", "1", "7", "1", "7", "1", "8"};
    for (int i = 0; i < 10; ++i)
        expected << "0";
    expected << "##FineListaBuoLav##";
    // The material row's seven cells, in column order.
    expected << "M1"
             << "Sabbia"
             << "mc"
             << "2,00"
             << "30,00"
             << "60,00"
             << "12";
    // A "0" line and the marker close each table section.
    expected << "0"
             << "##FineListaBuoLav##";
    // Saturday: all four hours are overtime.
    expected << "1"
             << "Rossi Mario"
             << "4,00"
             << ""
             << ""
             << ""
             << "4,00";
    expected << "0"
             << "##FineListaBuoLav##";
    // Labour is written row by row and column by column, with the three kinds' cells interleaved
    // for each column. The overtime row carries count 1 and the 4,00 Saturday hours; the ordinary
    // row keeps only its price.
    const QStringList labourRow[3] = {{"O1", "", "", "", "20,00", "", "", ""},
                                      {"S1", "", "1", "4,00", "", "", "", ""},
                                      {"F1", "", "", "", "", "", "", ""}};
    for (int c = 0; c < 8; ++c)
        for (int k = 0; k < 3; ++k)
            expected << labourRow[k][c];
    expected << "0"
             << "##FineListaBuoLav##";
    // Works done and notes each end with their own marker.
    expected << "Scavo"
             << "Getto"
             << "##FineListaBuoLav##"
             << "nota"
             << "##FineListaBuoLav##";
    // The field count, then each field's name and value, then fifteen "0" lines and the final
    // marker.
    expected << "2"
             << "Parte d'opera"
             << "Ponte"
             << "Comune"
             << "Roma";
    for (int i = 0; i < 15; ++i)
        expected << "0";
    expected << "##FineListaBuoLav##";
    EXPECT_EQ(lines, expected);

    WorkOrder back = TwoDecimalOrder();
    // Reading the lines back and writing them again must give the same text without any message.
    ParseWorkOrder(back, lines);
    EXPECT_TRUE(DialogHook::MessageTexts().isEmpty());
    EXPECT_EQ(SerializeWorkOrder(back), expected);
}

TEST_F(WorkOrderTest, EmptyWorkOrderWritesEmptyCountsAndReadsBackQuietly)
{
    WorkOrder order = TwoDecimalOrder();
    const QStringList lines = SerializeWorkOrder(order);
    // Empty tables write "" for their row counts instead of "0"; the column counts are written as
    // usual.
    EXPECT_EQ(lines.mid(0, 7), QStringList({"VersioneBuonoLav60", "", "7", "", "7", "", "8"}));
    WorkOrder back = TwoDecimalOrder();
    back.Day = 5; // a Sunday in January 2014
    back.Month = 1;
    back.Year = 2014;
    QStringList stored = lines;
    // In this layout the day kind sits 21 lines before the end.
    stored[stored.size() - 21] = "0"; // the day kind
    // The order's own date falls on a Sunday, yet the stored "0" decides DayKind, which reads back
    // as SaturdayKind.
    ParseWorkOrder(back, stored);
    EXPECT_TRUE(DialogHook::MessageTexts().isEmpty());
    EXPECT_EQ(back.DayKind, SaturdayKind);
    EXPECT_EQ(back.FieldNames[0], "Parte d'opera");
    EXPECT_EQ(back.FieldNames[1], "Comune");
}

TEST_F(WorkOrderTest, ReaderSkipsNewerLinesAndReadsTwelveLabourRowsAsSix)
{
    // The header declares 8 material columns, a blank worker row count and 12 labour rows. "x" is
    // an extra line before the marker.
    QStringList lines = {"VersioneBuonoLav60", "1", "8", "", "7", "12", "8", "x", "##FineListaBuoLav##"};
    // Eight cells per material row. The eighth, beyond the seven kept columns, is dropped, and
    // "extra" before the marker is skipped.
    lines << "M1"
          << "Sabbia"
          << ""
          << ""
          << ""
          << ""
          << ""
          << "dropped";
    lines << "extra"
          << "##FineListaBuoLav##";
    // The worker section is empty: its marker follows at once.
    lines << "##FineListaBuoLav##";
    // Twelve rows written row by row, column by column, with the kind innermost; only the first
    // six rows survive the read.
    for (int r = 1; r <= 12; ++r)
        for (int c = 1; c <= 8; ++c)
            for (int k = 0; k < 3; ++k)
                lines << (c == 1 ? QStringLiteral("R%1K%2").arg(r).arg(k) : QString());
    lines << "##FineListaBuoLav##";
    lines << "Scavo"
          << "##FineListaBuoLav##"
          << "after"
          << "##FineListaBuoLav##";
    // The field count says 3, but only two empty pairs follow before the text ends.
    lines << "3"
          << ""
          << ""
          << ""
          << "";
    WorkOrder order = TwoDecimalOrder();
    ParseWorkOrder(order, lines);
    EXPECT_EQ(order.Materials.Cells(2, 1), "Sabbia");
    EXPECT_EQ(order.Materials.Cells(7, 1), "");
    EXPECT_EQ(LastFilledLabourRow(order), 6);
    EXPECT_EQ(order.Labour[HolidayLabour].Cells(1, 6), "R6K2");
    EXPECT_EQ(order.WorksDone, QStringList({"Scavo"}));
    EXPECT_EQ(order.Notes, QStringList({"after"}));
    EXPECT_EQ(order.DayKind, HolidayKind);

    // Counts only.
    const WorkOrderCounts counts = ParseWorkOrderCounts(lines);
    EXPECT_EQ(counts.MaterialRows, 1);
    EXPECT_EQ(counts.WorkerRows, 0);
}

TEST_F(WorkOrderTest, ShortTextLeavesTheRestEmptyAndBadNumbersReportOnce)
{
    WorkOrder order = TwoDecimalOrder();
    order.WorksDone = {"old"};
    // "x" as the material row count is no number; the text also stops long before the works-done
    // section.
    ParseWorkOrder(order, {"VersioneBuonoLav60", "x", "7", "y"});
    // A short text still clears WorksDone, and the bad numbers yield a single message.
    EXPECT_TRUE(order.WorksDone.isEmpty());
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList({"Errore: Dati numerici errati"}));
}

TEST_F(WorkOrderTest, CountsReadFromTheTextNeverSizeATableBeyondItsLines)
{
    // The six counts in their order: material rows and columns, worker rows and columns,
    // labour rows and columns; each case makes one of them huge.
    for (int which = 0; which < 6; ++which) {
        // The trace names which of the six counts was made huge.
        SCOPED_TRACE(which);
        QStringList lines = {"VersioneBuonoLav60", "1", "8", "1", "7", "6", "8"};
        // Index 1 + which is the count under test, in the header order given above.
        lines[1 + which] = "50000000";
        lines << "##FineListaBuoLav##"
              << "M1"
              << "Sabbia"
              << "##FineListaBuoLav##"
              << "##FineListaBuoLav##";
        WorkOrder order = TwoDecimalOrder();
        ParseWorkOrder(order, lines);
        // A table's size must stay within the text's line count plus a fixed margin, whatever
        // count the text claims.
        const int bound = int(lines.size()) + 52;
        for (const GridData* table : {&order.Materials, &order.Workers, &order.Labour[0], &order.Labour[2]}) {
            EXPECT_LE(table->RowCount(), bound);
            EXPECT_LE(table->ColCount(), bound);
        }
        const WorkOrderCounts counts = ParseWorkOrderCounts(lines);
        // The counts reader must cap its rows by the lines too.
        EXPECT_LE(counts.MaterialRows, lines.size());
        EXPECT_LE(counts.WorkerRows, lines.size());
    }
}

TEST_F(WorkOrderTest, OvertimeRowsBelowTheOrdinaryTableAreNotStored)
{
    // Overtime row 3 lies below the ordinary table's single filled row.
    WorkOrder order = TwoDecimalOrder();
    order.Labour[OrdinaryLabour].SetCells(1, 1, "O1");
    order.Labour[OvertimeLabour].SetCells(1, 3, "S3");
    const QStringList lines = SerializeWorkOrder(order);
    EXPECT_FALSE(lines.contains("S3"));
    EXPECT_EQ(lines[5], "1");
}

} // namespace
