/*
 * Checks how BuildFortnightListGrid turns serialized day work orders into the fortnight table, its
 * five figures, the per-article totals and the works-done text. Day builds a two-decimal work
 * order for a day of January 2014 and serializes it. Each test stores such orders in
 * FortnightList.DayOrders, builds into a FortnightListView that uses two-decimal codes, and reads
 * the cells back. Errors from the build arrive as DialogHook message texts. Workers found in the
 * orders are added to the shared StaffList.
 */
#include "economy/fortnightlistgrid.h"

#include "app/programstate.h"
#include "core/dates.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "economy/stafflist.h"
#include "economy/workorder.h"
#include "platform/dialoghook.h"
#include "support/qtprint.h"

#include "tests/economy/economystate.h"
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class FortnightListGridTest : public testing::Test
{
protected:
    // The shared economy state, StaffList included, must start empty in every test, or the staff
    // rows checked below would be shifted by workers added in earlier tests.
    void SetUp() override { ResetEconomyTestState(); }
    // A work order of day d of January 2014 with one labour category priced 20/30/40 per hour.
    static QStringList Day(int d, int kind, const QList<QStringList>& workers, const QList<QStringList>& materials = {},
                           const QStringList& worksDone = {})
    {
        WorkOrder order = TwoDecimalOrder();
        order.Day = d;
        order.Month = 1;
        order.Year = 2014;
        order.DayKind = kind;
        // Labour index k is ordinary, overtime or holiday, in that order, and the price 20 + 10k
        // gives 20, 30 and 40. The expected rows check these as 20,00, 30,00 and 40,00.
        const char* codes[] = {"OP.ORD", "OP.STR", "OP.FES"};
        for (int k = 0; k < 3; ++k) {
            order.Labour[k].SetCells(1, 1, codes[k]);
            order.Labour[k].SetCells(2, 1, "Operaio");
            order.Labour[k].SetCells(5, 1, FormatNumber(12, true, 20.0 + 10 * k));
            order.Labour[k].SetCells(7, 1, "h");
        }
        // Grid cells are 1-based, so item c of worker r goes to column c + 1, row r + 1.
        for (int r = 0; r < workers.size(); ++r)
            for (int c = 0; c < workers[r].size(); ++c)
                order.Workers.SetCells(c + 1, r + 1, workers[r][c]);
        for (int r = 0; r < materials.size(); ++r)
            for (int c = 0; c < materials[r].size(); ++c)
                order.Materials.SetCells(c + 1, r + 1, materials[r][c]);
        order.WorksDone = worksDone;
        order.FieldNames = {"Parte d'opera", "Comune"};
        order.FieldValues = {"Ponte", "Roma"};
        return SerializeWorkOrder(order);
    }
    static QStringList Row(const GridData& t, int r, std::initializer_list<int> cols)
    {
        QStringList out;
        for (int c : cols)
            out << t.Cells(c, r);
        return out;
    }
};

TEST_F(FortnightListGridTest, DaysAcrossTheFortnightAddUp)
{
    FortnightList list;
    // Thu 2: two workers, 10 hours each on a weekday (8 + 2 overtime); sand.
    list.DayOrders[1] = Day(2, WeekdayKind, {{"1", "Rossi Mario", "10"}, {"1", "Bianchi Luca", "10"}},
                            {{"SAB", "Sabbia", "mc", "2,00", "30,00"}}, {"Scavo"});
    // Sat 4: Rossi 5 hours, all overtime; sand again.
    list.DayOrders[3] = Day(4, SaturdayKind, {{"1", "Rossi Mario", "5"}}, {{"SAB", "Sabbia", "mc", "1,50", "30,00"}});
    // Mon 6 (a holiday): Bianchi 4 hours.
    list.DayOrders[5] = Day(6, HolidayKind, {{"1", "Bianchi Luca", "4"}});
    FortnightListView view;
    view.Codes = TwoDecimalCodes;
    BuildFortnightListGrid(view, list, {1, 2014, true}, false);
    EXPECT_TRUE(DialogHook::MessageTexts().isEmpty()) << DialogHook::MessageTexts().join("|").toStdString();
    const GridData& t = view.Table;
    // The first half of January has 15 days and day 1 sits in column 4, so day 15 falls in column
    // 18 and column 19 holds the "*" marker.
    EXPECT_EQ(view.LastDayColumn, 18);
    EXPECT_EQ(Row(t, 0, {4, 5, 18, 19}), QStringList({"1", "2", "15", "*"}));
    EXPECT_EQ(t.Cells(5, 1), WeekdayAbbreviation(2, 1, 2014));

    // The selected columns are row number, code, description, unit, the day columns of days 2, 4
    // and 6, then total quantity, day count, price and amount.
    const int cols[] = {0, 1, 2, 3, 5, 7, 9, 20, 21, 22, 23};
    QList<QStringList> rows;
    for (int r = 2; r <= FortnightListLastRow(t); ++r) {
        QStringList row;
        for (int c : cols)
            row << t.Cells(c, r);
        rows << row;
    }
    // Each 10-hour weekday splits into 8 ordinary hours and 2 overtime hours, so day 2 has 4
    // overtime hours. Adding Saturday's 5 gives 9 hours at 30, which is 270. Sand is 2 + 1.5 = 3.5
    // at 30, which is 105.
    const QList<QStringList> expected = {
        {"1", "", "- Lavoro Ordinario -", "", "", "", "", "", "", "", ""},
        {"2", "OP.ORD", "Rossi Mario - Operaio", "h", "8,00", "", "", "8,00", "1", "20,00", "160,00"},
        {"3", "OP.ORD", "Bianchi Luca - Operaio", "h", "8,00", "", "", "8,00", "1", "20,00", "160,00"},
        {"4", "", "- Lavoro Festivo -", "", "", "", "", "", "", "", ""},
        {"5", "OP.FES", "Operaio", "h", "", "", "4,00", "4,00", "1", "40,00", "160,00"},
        {"6", "", "- Lavoro Straordinario -", "", "", "", "", "", "", "", ""},
        // Without names, the overtime of both workers and of both days is one row.
        {"7", "OP.STR", "Operaio", "h", "4,00", "5,00", "", "9,00", "2", "30,00", "270,00"},
        {"8", "", "- Materiali e Noli -", "", "", "", "", "", "", "", ""},
        {"9", "SAB", "Sabbia", "mc", "2,00", "1,50", "", "3,50", "2", "30,00", "105,00"},
    };
    EXPECT_EQ(rows, expected);
    // The figures are ordinary (2 × 160), overtime, holiday, materials, and the grand total 320 +
    // 270 + 160 + 105 = 855.
    EXPECT_EQ(view.Figures, (std::array<QString, 5>{"320,00", "270,00", "160,00", "105,00", "855,00"}));
    EXPECT_EQ(Row(view.Totals, 1, {0, 1, 2, 3, 4, 5}),
              QStringList({"OP.ORD", "Operaio", "h", "16,00", "20,00", "320,00"}));
    EXPECT_EQ(view.Totals.Cells(0, 2), "OP.FES");
    EXPECT_EQ(view.Totals.Cells(0, 3), "OP.STR");
    EXPECT_EQ(view.WorksDone, QStringList({FormatDate(2, 1, 2014) + "  Parte d'opera Ponte  Comune Roma", "Scavo"}));
    EXPECT_EQ(StaffList.Cells(1, 1), "Rossi Mario");
    EXPECT_EQ(StaffList.Cells(1, 2), "Bianchi Luca");

    // With names the overtime rows stay apart.
    BuildFortnightListGrid(view, list, {1, 2014, true}, true);
    // With names shown, rows 8 and 9 hold each worker's overtime on a separate row instead of one
    // merged row.
    EXPECT_EQ(view.Table.Cells(2, 8), "Rossi Mario - Operaio");
    EXPECT_EQ(view.Table.Cells(2, 9), "Bianchi Luca - Operaio");
}

TEST_F(FortnightListGridTest, ThirteenLabourArticlesAllReachTheTotals)
{
    FortnightList list;
    for (int d = 1; d <= 13; ++d) {
        QStringList day = Day(d, WeekdayKind, {{"1", "Rossi", "2"}});
        // Renaming the code gives each day its own article, ART01 to ART13, so there are thirteen
        // separate ordinary rows. Each is 2 hours at 20, so Figures[0] is 13 × 40 = 520.
        day.replaceInStrings("OP.ORD", QStringLiteral("ART%1").arg(d, 2, 10, QLatin1Char('0')));
        list.DayOrders[size_t(d - 1)] = day;
    }
    FortnightListView view;
    view.Codes = TwoDecimalCodes;
    BuildFortnightListGrid(view, list, {1, 2014, true}, false);
    EXPECT_EQ(view.Totals.Cells(0, 13), "ART13");
    EXPECT_EQ(view.Figures[0], "520,00");
    // No day has materials, so the materials figure stays at zero.
    EXPECT_EQ(view.Figures[3], "0,00");
}

TEST_F(FortnightListGridTest, EmptyFortnightAndBadLabourRow)
{
    FortnightList list;
    FortnightListView view;
    view.Codes = TwoDecimalCodes;
    // The second half of February 2014 covers days 16 to 28.
    BuildFortnightListGrid(view, list, {2, 2014, false}, false);
    EXPECT_EQ(FortnightListLastRow(view.Table), 1);
    EXPECT_EQ(view.Figures[4], "0,00");
    EXPECT_EQ(view.Table.Cells(17, 0), "*"); // February 2014 has 28 days: day 16..28 is 13 columns
    EXPECT_EQ(view.Table.Cells(16, 0), "28");

    list.DayOrders[0] = Day(16, WeekdayKind, {{"1", "Rossi", "2"}});
    // With the code cleared, the worker's labour-row number (the field before the name) is set to
    // 7. No priced labour row has that number, so the build must report the article as wrong.
    list.DayOrders[0].replaceInStrings(QRegularExpression("^OP\\.ORD$"), "");
    list.DayOrders[0][list.DayOrders[0].indexOf("Rossi") - 1] = "7";
    BuildFortnightListGrid(view, list, {2, 2014, false}, false);
    EXPECT_TRUE(DialogHook::MessageTexts().contains("Errore: Art. (7) errato"));
}

TEST_F(FortnightListGridTest, HugeRowCountsOfADayOrderDoNotSizeTheList)
{
    FortnightList list;
    list.DayOrders[0] = Day(1, WeekdayKind, {{"1", "Rossi", "2"}});
    list.DayOrders[0][1] = "50000000"; // material rows
    list.DayOrders[0][3] = "50000000"; // worker rows
    FortnightListView view;
    view.Codes = TwoDecimalCodes;
    BuildFortnightListGrid(view, list, {1, 2014, true}, false);
    // The row counts of 50 million read from the order must not size the table. It stays within
    // ten fixed rows plus three per serialized line.
    EXPECT_LE(view.Table.RowCount(), 10 + 3 * list.DayOrders[0].size());
}

} // namespace
