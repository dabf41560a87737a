/*
 * Checks the cost analysis. SpreadMovements distributes dated movements into numbered slots by
 * grouping, and FillAnalysisGrid writes the slots into grid rows followed by a total row.
 * AnalysisChartPairs turns the grid's active rows into chart values, and the sort, merge, divide
 * and describe helpers then work on that table or grid. The main case writes a nine-movement
 * fixture as monthly sheets for four sites and reads it back before grouping. Amounts appear with
 * a comma decimal and dot thousands, e.g. "1.000,00". The settings tests round-trip the analysis
 * settings file and damage single lines of it.
 */
#include "sitecosts/costanalysis.h"

#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "platform/textfile.h"
#include "sitecosts/sitedata.h"
#include "support/dialogs.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include <QDir>
#include <QMap>
#include <gtest/gtest.h>

namespace {

// The format code handed to FillAnalysisGrid, under which the values show two decimals, e.g.
// "30,03".
constexpr int TwoDecimalsCode = 12;

class CostAnalysisTest : public ProgramFolderTest
{
protected:
    // Shared globals are set before each test. The global AnalysisTable is also emptied on both
    // sides of every test.
    void SetUp() override
    {
        SpaceThousandsSeparator = false;
        PercentCode = 10;
        AnalysisTable.Clear();
    }
    void TearDown() override { AnalysisTable.Clear(); }

    // A code starting with 'E' marks an income; any other code is an expense.
    static RecListaCli Movement(const char* site, int year, int month, int day, const char* code, double amount)
    {
        RecListaCli m;
        m.NumConto = QString::fromLatin1(site);
        m.aa = year;
        m.mm = month;
        m.gg = day;
        m.Codice = QString::fromLatin1(code);
        m.Prezzo = amount;
        m.EntrateOk = m.Codice.startsWith(QLatin1Char('E'));
        return m;
    }
    // Four sites over two years; two incomes among the expenses.
    static AnalysisMovementList Fixture()
    {
        return {Movement("/siti/a", 2008, 3, 20, "U0001", 100.10), Movement("/siti/a", 2008, 3, 31, "U0002", 200.20),
                Movement("/siti/b", 2008, 7, 5, "U0001", 50.05),   Movement("/siti/b", 2008, 12, 16, "E0001", 1000),
                Movement("/siti/c", 2009, 1, 10, "U0003", 30.03),  Movement("/siti/c", 2009, 3, 16, "U0001", 10.01),
                Movement("/siti/d", 2009, 6, 30, "U0002", 5.55),   Movement("/siti/d", 2009, 11, 15, "U0003", 0.45),
                Movement("/siti/a", 2009, 11, 15, "E0002", 300)};
    }
    // The range runs from 20 March 2008 to 31 December 2009, matching the fixture's first and last
    // months.
    static AnalysisRequest Request(int use, int grouping)
    {
        AnalysisRequest request;
        request.From = QDate(2008, 3, 20);
        request.To = QDate(2009, 12, 31);
        request.Use = use;
        request.Grouping = grouping;
        return request;
    }
    // The labelled rows of the grid as "row label=value".
    static QStringList LabelledRows(const GridData& grid, int totalRow)
    {
        QStringList rows;
        for (int row = 1; row < totalRow; ++row) {
            // Unlabelled rows between labelled ones must also have an empty value.
            if (!grid.Cells(AnalysisLabelCol, row).isEmpty())
                rows << QString::number(row) + " " + grid.Cells(AnalysisLabelCol, row) + "=" +
                            grid.Cells(AnalysisValueCol, row);
            else
                EXPECT_TRUE(grid.Cells(AnalysisValueCol, row).isEmpty()) << row;
        }
        return rows;
    }
};

TEST_F(CostAnalysisTest, EveryGroupingToTheCentOverFourSitesAndTwoYears)
{
    struct Case
    {
        int use;
        int grouping;
        QStringList rows;
        QString total;
    };
    // The row numbers give the slot positions after leading empty slots are dropped. Gennaio sits
    // on row 1 and Marzo on row 3 for grouping 0. In grouping 7 the codes appear in the order they
    // were read back. Site a yields E0002 before site b yields E0001, hence that order for
    // balances.
    const Case cases[] = {
        {UseExpense,
         0,
         {"1 Gennaio=30,03", "3 Marzo=310,31", "6 Giugno=5,55", "7 Luglio=50,05", "11 Novembre=0,45"},
         "396,39"},
        {UseExpense,
         1,
         {"1 Lunedi=210,21", "2 Martedi=5,55", "4 Giovedi=100,10", "6 Sabato=80,08", "7 Domenica=0,45"},
         "396,39"},
        {UseExpense,
         2,
         {"1 2.3.2008=300,30", "8 1.7.2008=50,05", "20 1.1.2009=30,03", "25 2.3.2009=10,01", "31 2.6.2009=5,55",
          "40 1.11.2009=0,45"},
         "396,39"},
        {UseExpense,
         3,
         {"1 Mar.2008=300,30", "5 Lug.2008=50,05", "11 Gen.2009=30,03", "13 Mar.2009=10,01", "16 Giu.2009=5,55",
          "21 Nov.2009=0,45"},
         "396,39"},
        {UseExpense,
         4,
         {"1 1.2008=300,30", "3 3.2008=50,05", "5 1.2009=40,04", "6 2.2009=5,55", "8 4.2009=0,45"},
         "396,39"},
        {UseExpense, 5, {"1 1.2008=300,30", "2 2.2008=50,05", "3 1.2009=45,59", "4 2.2009=0,45"}, "396,39"},
        {UseExpense, 6, {"1 2008=350,35", "2 2009=46,04"}, "396,39"},
        {UseExpense, 7, {"1 U0001=160,16", "2 U0002=205,75", "3 U0003=30,48"}, "396,39"},
        {UseExpense, 8, {"1 {A}=300,30", "2 {B}=50,05", "3 {C}=40,04", "4 {D}=6,00"}, "396,39"},
        {UseBalance,
         0,
         {"1 Gennaio=-30,03", "3 Marzo=-310,31", "6 Giugno=-5,55", "7 Luglio=-50,05", "11 Novembre=299,55",
          "12 Dicembre=1.000,00"},
         "903,61"},
        {UseBalance,
         1,
         {"1 Lunedi=-210,21", "2 Martedi=994,45", "4 Giovedi=-100,10", "6 Sabato=-80,08", "7 Domenica=299,55"},
         "903,61"},
        {UseBalance,
         2,
         {"1 2.3.2008=-300,30", "8 1.7.2008=-50,05", "19 2.12.2008=1.000,00", "20 1.1.2009=-30,03",
          "25 2.3.2009=-10,01", "31 2.6.2009=-5,55", "40 1.11.2009=299,55"},
         "903,61"},
        {UseBalance,
         3,
         {"1 Mar.2008=-300,30", "5 Lug.2008=-50,05", "10 Dic.2008=1.000,00", "11 Gen.2009=-30,03", "13 Mar.2009=-10,01",
          "16 Giu.2009=-5,55", "21 Nov.2009=299,55"},
         "903,61"},
        {UseBalance,
         4,
         {"1 1.2008=-300,30", "3 3.2008=-50,05", "4 4.2008=1.000,00", "5 1.2009=-40,04", "6 2.2009=-5,55",
          "8 4.2009=299,55"},
         "903,61"},
        {UseBalance, 5, {"1 1.2008=-300,30", "2 2.2008=949,95", "3 1.2009=-45,59", "4 2.2009=299,55"}, "903,61"},
        {UseBalance, 6, {"1 2008=649,65", "2 2009=253,96"}, "903,61"},
        {UseBalance,
         7,
         {"1 U0001=-160,16", "2 U0002=-205,75", "3 E0002=300,00", "4 E0001=1.000,00", "5 U0003=-30,48"},
         "903,61"},
        {UseBalance, 8, {"1 {A}=-0,30", "2 {B}=949,95", "3 {C}=-40,04", "4 {D}=-6,00"}, "903,61"},
    };
    // The fixture as the monthly sheets of four sites, read back site by site, month by month.
    QStringList sites;
    // Site paths depend on the temporary folder, so the site rows use {A} to {D} and are filled in
    // below.
    for (const char* name : {"a", "b", "c", "d"})
        sites << programFolder.FilePath(QString("siti/") + name);
    ASSERT_TRUE(QDir().mkpath(programFolder.FilePath("siti")));
    QMap<QString, Postings> sheets;
    AnalysisMovementList fixture = Fixture();
    // Outside the range: the day before its first day, and the month after its last.
    fixture << Movement("/siti/a", 2008, 3, 19, "U0009", 1000) << Movement("/siti/d", 2010, 1, 5, "U0009", 1000);
    for (const RecListaCli& m : fixture) {
        const QString site = programFolder.FilePath("siti/" + m.NumConto.right(1));
        sheets[MonthlySheetFileName(site, m.mm, m.aa)].push_back(
            RecPNCO{m.gg, m.Codice, "nota", "a corpo", 1, m.Prezzo});
    }
    for (auto it = sheets.constBegin(); it != sheets.constEnd(); ++it)
        ASSERT_TRUE(WriteMonthlySheet(it.key(), it.value()));
    AnalysisMovementList movements;
    for (const QString& site : sites)
        movements << ReadSiteMovements(site, QDate(2008, 3, 20), QDate(2009, 12, 31));
    // Both out-of-range movements are dropped, leaving the nine of the fixture. The read also sets
    // NumConto to the site path.
    ASSERT_EQ(movements.size(), 9);
    EXPECT_EQ(movements.first().NumConto, sites.first());
    // The last movement read is site d's November 2009 expense, since sites are read in order and
    // each one month by month.
    EXPECT_EQ(movements.last().Codice, "U0003");

    for (const Case& c : cases) {
        SCOPED_TRACE(QString("use %1 grouping %2").arg(c.use).arg(c.grouping).toStdString());
        QStringList rows;
        for (QString row : c.rows) {
            for (int i = 0; i < 4; ++i)
                row.replace(QString("{%1}").arg(QChar('A' + i)), UpperCaseAscii(sites.at(i)));
            rows << row;
        }
        AnalysisTableData table;
        table.Clear();
        AnalysisRunErrors errors;
        SpreadMovements(table, movements, Request(c.use, c.grouping), errors);
        // In fortnights, slot 1 is the first half of March 2008 and stays empty, since the range
        // starts on 20 March. Dropping it moves "2.3.2008" up to row 1.
        DropEmptyLeadingSlots(table);
        GridData grid;
        const int totalRow = FillAnalysisGrid(grid, table, c.grouping, c.use, TwoDecimalsCode);
        EXPECT_EQ(LabelledRows(grid, totalRow), rows);
        // The total row follows the last labelled row directly.
        EXPECT_EQ(totalRow, rows.last().section(' ', 0, 0).toInt() + 1);
        EXPECT_EQ(grid.Cells(AnalysisValueCol, totalRow), c.total);
        EXPECT_EQ(grid.Cells(AnalysisLabelCol, 0), AnalysisGroupingHeading(c.grouping));
        EXPECT_EQ(grid.Cells(AnalysisValueCol, 0), c.use == UseExpense ? "Uscite" : "Saldo");
        EXPECT_FALSE(errors.Shown);
    }
}

TEST_F(CostAnalysisTest, IncomeOnlyAndSharesOfTheTotal)
{
    AnalysisTableData table;
    table.Clear();
    AnalysisRunErrors errors;
    SpreadMovements(table, Fixture(), Request(UseIncome, GroupYear), errors);
    GridData grid;
    const int totalRow = FillAnalysisGrid(grid, table, GroupYear, UseIncome, TwoDecimalsCode);
    // Only incomes count: 1000 / 1300 gives 76,92 % and 300 / 1300 gives 23,08 %.
    EXPECT_EQ(LabelledRows(grid, totalRow), (QStringList{"1 2008=1.000,00", "2 2009=300,00"}));
    EXPECT_EQ(grid.Cells(AnalysisPercentCol, 1), "76,92");
    EXPECT_EQ(grid.Cells(AnalysisPercentCol, 2), "23,08");
    EXPECT_EQ(grid.Cells(AnalysisPercentCol, totalRow), "100");
    EXPECT_EQ(grid.Cells(AnalysisActiveCol, 1), "Si");
    EXPECT_EQ(grid.Cells(AnalysisNumberCol, 2), "2");
    // The total row's label is right-padded with 38 spaces before "Totale".
    EXPECT_EQ(grid.Cells(AnalysisLabelCol, totalRow), QString(38, ' ') + "Totale");
}

TEST_F(CostAnalysisTest, FortnightsCountFromTheFirstDatesMonth)
{
    // A range from 20 March 2008: 16 March 2009 is the second half of the same month a year on.
    const RecListaCli movement = Movement("/s", 2009, 3, 16, "U0001", 1);
    // Counting halves from March 2008: twelve months on gives 24, and the second half of March
    // adds 2, making slot 26.
    EXPECT_EQ(AnalysisSlotOf(GroupFortnight, movement, 2008, 3), 26);
    EXPECT_EQ(AnalysisSlotLabel(GroupFortnight, movement), "2.3.2009");
    // A month outside 1 to 12 falls into no slot and yields 0.
    EXPECT_EQ(AnalysisSlotOf(GroupMonthTotals, Movement("/s", 2009, 13, 1, "U", 1), 2008, 3), 0);
}

TEST_F(CostAnalysisTest, FilterAndItsOpposite)
{
    // The filter is trimmed, upper-cased, padded with '*' to five characters and cut to five. A
    // leading '-' becomes 'U', and a blank filter yields an empty string.
    EXPECT_EQ(AnalysisFilter(" u1 "), "U1***");
    EXPECT_EQ(AnalysisFilter("-12"), "U12**");
    EXPECT_EQ(AnalysisFilter("U123456"), "U1234");
    EXPECT_EQ(AnalysisFilter("  "), "");
    EXPECT_TRUE(CodeMatchesFilter("U1201", "U1***"));
    EXPECT_FALSE(CodeMatchesFilter("U0001", "U1***"));
    // A code shorter than the filter still matches when the rest of the filter is '*'.
    EXPECT_TRUE(CodeMatchesFilter("U1", "U1***"));

    AnalysisMovementList movements{Movement("/s", 2008, 3, 20, "U1201", 10), Movement("/s", 2008, 3, 21, "U2001", 5)};
    for (bool different : {false, true}) {
        AnalysisTableData table;
        table.Clear();
        AnalysisRequest request = Request(UseExpense, GroupCodes);
        request.UseFilter = true;
        request.Filter = AnalysisFilter("U1");
        // Different inverts the filter, so only the code that does not match it is kept.
        request.Different = different;
        AnalysisRunErrors errors;
        SpreadMovements(table, movements, request, errors);
        EXPECT_EQ(table.Slots[1].Label, different ? "U2001" : "U1201");
        EXPECT_TRUE(table.Slots[2].Label.isEmpty());
    }
}

TEST_F(CostAnalysisTest, AMovementOutsideTheRangeOrPastTheLastSlotIsReportedOnce)
{
    AnalysisMovementList movements;
    // Two distinct codes more than there are slots, all in one month.
    for (int i = 0; i < AnalysisSlotCount + 2; ++i)
        movements << Movement("/s", 2008, 4, 1, qPrintable(QString("U%1").arg(i, 4, 10, QChar('0'))), 1);
    AnalysisTableData table;
    table.Clear();
    AnalysisRunErrors errors;
    SpreadMovements(table, movements, Request(UseExpense, GroupCodes), errors);
    EXPECT_EQ(table.UsedLength(), AnalysisSlotCount);
    // The table stops full. The last slot holds the code of movement AnalysisSlotCount - 1, and
    // the extra movements only raise one message.
    EXPECT_EQ(table.Slots[AnalysisSlotCount].Label, "U0299");
    // A movement before the range's first month has no period slot; the run's one message was used.
    SpreadMovements(table, {Movement("/s", 2008, 1, 1, "U0001", 1)}, Request(UseExpense, GroupMonth), errors);
    EXPECT_EQ(MessagesShown("error"), (QStringList{"Errore: Superata lista tabella analisi"}));
    AnalysisRunErrors another;
    table.Clear();
    // A fresh errors object does show the out-of-range message, and no slot receives a label.
    SpreadMovements(table, {Movement("/s", 2008, 1, 1, "U0001", 1)}, Request(UseExpense, GroupMonth), another);
    EXPECT_EQ(MessagesShown("error").last(), "Errore: Dato fuori intervallo");
    EXPECT_EQ(table.UsedLength(), 1);
    EXPECT_TRUE(table.Slots[1].Label.isEmpty());
}

TEST_F(CostAnalysisTest, MergingCodesByPositionAndDividing)
{
    AnalysisTableData table;
    table.Clear();
    AnalysisRunErrors errors;
    SpreadMovements(table,
                    {Movement("/s", 2008, 4, 1, "U1205", 10), Movement("/s", 2008, 4, 1, "U0001", 1),
                     Movement("/s", 2008, 4, 1, "U1201", 5), Movement("/s", 2008, 4, 1, "U1301", 7)},
                    Request(UseExpense, GroupCodes), errors);
    // Positions 3 and 4 are ignored, so U1205 and U1201 merge into the first one's slot, 10 + 5 =
    // 15. U1301 differs at position 2 and stays apart. The call returns true because something
    // merged; the repeat returns false.
    EXPECT_TRUE(MergeMatchingCodes(table, {false, false, false, true, true}));
    EXPECT_EQ(table.Slots[1].Label, "U1205");
    EXPECT_DOUBLE_EQ(table.Slots[1].Amount, 15);
    EXPECT_EQ(table.Slots[2].Label, "U0001");
    EXPECT_EQ(table.Slots[3].Label, "U1301");
    EXPECT_EQ(table.UsedLength(), 3);
    EXPECT_FALSE(MergeMatchingCodes(table, {false, false, false, true, true}));
    // Dividing by 4 gives 15 / 4 = 3.75 and 7 / 4 = 1.75. A divisor of 0 leaves the amounts
    // unchanged.
    DivideAmounts(table, 4);
    EXPECT_DOUBLE_EQ(table.Slots[1].Amount, 3.75);
    EXPECT_DOUBLE_EQ(table.Slots[3].Amount, 1.75);
    DivideAmounts(table, 0);
    EXPECT_DOUBLE_EQ(table.Slots[1].Amount, 3.75);
    // Only codes that the lookup describes get a new label; the others keep their code.
    DescribeCodes(table, [](const QString& code) { return code == "U0001" ? QString("Cemento") : QString(); });
    EXPECT_EQ(table.Slots[2].Label, "Cemento");
    EXPECT_EQ(table.Slots[1].Label, "U1205");
}

TEST_F(CostAnalysisTest, ChartModes)
{
    GridData grid;
    AnalysisTableData table;
    table.Clear();
    const QStringList labels{"Gen.2008", "Feb.2008", "", "Apr.2008"};
    // The third slot has an empty label and no amount; on the chart it appears as "*".
    const double amounts[] = {100, 200, 0, 600};
    for (int i = 0; i < 4; ++i)
        table.Slots[size_t(i + 1)] = {labels[i], amounts[i]};
    const int totalRow = FillAnalysisGrid(grid, table, GroupMonth, UseExpense, TwoDecimalsCode);
    ASSERT_EQ(totalRow, 5);
    struct Case
    {
        int mode;
        bool multi;
        bool difference;
        QStringList values;
    };
    // Running mean: 100, 300/2 = 150, 300/3 = 100, 900/4 = 225. As differences it gives each value
    // minus that mean: 0, 50, -100, 375. With mean appends the overall 225 as "Media", or
    // subtracts it from each value.
    const Case cases[] = {
        {ChartPlain, false, false, {"100,00", "200,00", "0", "600,00"}},
        {ChartRunningMean, false, false, {"100", "150", "100", "225"}},
        {ChartRunningMean, false, true, {"0", "50", "-100", "375"}},
        {ChartCumulative, false, false, {"100", "300", "300", "900"}},
        {ChartWithMean, false, false, {"100", "200", "0", "600", "225"}},
        {ChartWithMean, false, true, {"-125", "-25", "-225", "375"}},
        // The mean of the last two values.
        {ChartMovingMean, false, false, {"100", "150", "100", "300"}},
        // Two series of K points: the values, then their moving means (never as differences).
        {ChartMovingMean, true, true, {"100,00", "200,00", "0", "600,00", "100", "150", "100", "300"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QString("mode %1 multi %2 difference %3").arg(c.mode).arg(c.multi).arg(c.difference).toStdString());
        AnalysisChartRequest request;
        request.Mode = c.mode;
        request.Multi = c.multi;
        request.DifferenceFromMean = c.difference;
        request.MovingCount = 2;
        const AnalysisChartData data = AnalysisChartPairs(grid, request);
        QStringList values;
        for (const ChartPair& pair : data.Pairs)
            values << pair.Value;
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(data.Pairs.at(2).Label, "*");
        if (c.mode == ChartWithMean && !c.difference) {
            EXPECT_EQ(data.Pairs.last().Label, "Media");
        }
        EXPECT_EQ(data.ActiveRows, c.multi ? 4 : 0);
    }
    // Only active rows reach the chart; labels are cut on request.
    grid.SetCells(AnalysisActiveCol, 2, "No");
    AnalysisChartRequest request;
    request.CutLabels = true;
    request.LabelLength = 3;
    const AnalysisChartData data = AnalysisChartPairs(grid, request);
    ASSERT_EQ(data.Pairs.size(), 3);
    EXPECT_EQ(data.Pairs.at(0).Label, "Gen");
    EXPECT_EQ(data.Pairs.at(2).Label, "Apr");

    // Each grouping sets its own count per series: 12 for months, 24 for fortnights, 4 for
    // quarters, 2 for semesters, 0 for codes. Years take the passed 4.
    EXPECT_EQ(AnalysisPointsPerSeries(GroupMonth, ChartPlain, 4), 12);
    EXPECT_EQ(AnalysisPointsPerSeries(GroupFortnight, ChartCumulative, 4), 24);
    EXPECT_EQ(AnalysisPointsPerSeries(GroupQuarter, ChartWithMean, 4), 4);
    EXPECT_EQ(AnalysisPointsPerSeries(GroupSemester, ChartPlain, 4), 2);
    EXPECT_EQ(AnalysisPointsPerSeries(GroupCodes, ChartPlain, 4), 0);
    EXPECT_EQ(AnalysisPointsPerSeries(GroupYear, ChartMovingMean, 4), 4);
}

TEST_F(CostAnalysisTest, SortingMovesWholeRowsAboveTheTotalAndNoneRestoresTheRunsOrder)
{
    AnalysisTableData table;
    table.Clear();
    table.Slots[1] = {"beta", 20};
    table.Slots[2] = {"Alfa", 5};
    table.Slots[3] = {"gamma", 300};
    GridData grid;
    const int totalRow = FillAnalysisGrid(grid, table, GroupCodes, UseExpense, TwoDecimalsCode);
    auto labels = [&] {
        QStringList list;
        for (int row = 1; row <= totalRow; ++row)
            list << grid.Cells(AnalysisLabelCol, row).trimmed() + " " + grid.Cells(AnalysisNumberCol, row);
        return list;
    };
    // Whole rows move, so each label keeps its number; the total row stays last.
    SortAnalysisGrid(grid, AnalysisValueCol, false);
    EXPECT_EQ(labels(), (QStringList{"gamma 3", "beta 1", "Alfa 2", "Totale "}));
    SortAnalysisGrid(grid, AnalysisLabelCol, true);
    EXPECT_EQ(labels(), (QStringList{"Alfa 2", "beta 1", "gamma 3", "Totale "}));
    EXPECT_EQ(grid.Cells(AnalysisValueCol, 1), "5,00");
    SortAnalysisGrid(grid, AnalysisPercentCol, true);
    EXPECT_EQ(labels(), (QStringList{"Alfa 2", "beta 1", "gamma 3", "Totale "}));
    // Sorting on column 3 brings back the run's order, which the number column shows as 1, 2, 3.
    SortAnalysisGrid(grid, 3, true);
    EXPECT_EQ(labels(), (QStringList{"beta 1", "Alfa 2", "gamma 3", "Totale "}));
}

TEST_F(CostAnalysisTest, SettingsFileLineByLine)
{
    AnalysisSettings settings;
    settings.MergePositions = {true, false, false, true, true};
    settings.Divide = true;
    settings.SiteTicked = {true, false, true, false};
    settings.From = QDate(2008, 1, 1);
    settings.To = QDate(2009, 12, 31);
    settings.Filter = " U1\t";
    settings.Title = "Uscite x Mese";
    settings.DivisorText = "1,5";
    settings.SitePaths = {"/siti/a", "", "/siti/c", ""};
    settings.Use = UseBalance;
    settings.Grouping = GroupFortnight;
    settings.ChartMode = ChartMovingMean;
    settings.SortColumn = 1;
    settings.MovingCount = 6;
    const QString path = programFolder.FilePath("mia.~03");
    ASSERT_TRUE(WriteAnalysisSettings(path, settings));
    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(path, lines));
    // The settings file has a fixed length of 125 lines, read back here line by line.
    ASSERT_EQ(lines.size(), 125);
    EXPECT_EQ(lines.mid(0, 18),
              (QStringList{"1", "1", "0", "0", "0", "0", "1", "0", "1", "0", "0", "0", "0", "0", "1", "1", "0", "0"}));
    // Days since 30 December 1899.
    EXPECT_EQ(lines.mid(18, 16), (QStringList{"39448", "40178", "U1", "Uscite x Mese", "1,5", "/siti/a", "", "/siti/c",
                                              "", "2", "2", "4", "1", "1", "15", "6"}));
    EXPECT_EQ(lines.at(124), "ScNfilVx9Ukj");

    AnalysisSettings read;
    bool bad = false;
    ASSERT_TRUE(ReadAnalysisSettings(path, read, bad));
    EXPECT_FALSE(bad);
    EXPECT_EQ(read.MergePositions, settings.MergePositions);
    EXPECT_EQ(read.SiteTicked, settings.SiteTicked);
    EXPECT_EQ(read.From, settings.From);
    EXPECT_EQ(read.To, settings.To);
    // The filter is trimmed when written, so " U1\t" reads back as "U1".
    EXPECT_EQ(read.Filter, "U1");
    EXPECT_EQ(read.SitePaths, settings.SitePaths);
    EXPECT_EQ(read.Grouping, GroupFortnight);
    EXPECT_EQ(read.MovingCount, 6);

    // Damaging the grouping line marks the file bad and resets only the grouping to 0. The chart
    // mode on the next line still reads.
    lines[28] = "due";
    programFolder.WriteFile("rotta.~03", (lines.join("\r\n") + "\r\n").toLatin1());
    ASSERT_TRUE(ReadAnalysisSettings(programFolder.FilePath("rotta.~03"), read, bad));
    EXPECT_TRUE(bad);
    EXPECT_EQ(read.Grouping, 0);
    EXPECT_EQ(read.ChartMode, ChartMovingMean);
    // A missing file makes the read fail.
    EXPECT_FALSE(ReadAnalysisSettings(programFolder.FilePath("manca.~03"), read, bad));
}

TEST_F(CostAnalysisTest, ChoicesOutsideTheirListsTakeTheDefaultAndMarkTheFile)
{
    const QString path = programFolder.FilePath("scelte.~03");
    ASSERT_TRUE(WriteAnalysisSettings(path, AnalysisSettings{}));
    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(path, lines));
    const AnalysisSettings defaults;
    // Each case pairs a settings line with a value outside that field's range and the field that
    // line fills.
    const struct
    {
        int line;
        const char* text;
        int AnalysisSettings::*field;
    } cases[] = {{27, "3", &AnalysisSettings::Use},          {28, "9", &AnalysisSettings::Grouping},
                 {29, "-1", &AnalysisSettings::ChartMode},   {30, "3", &AnalysisSettings::LabelMode},
                 {31, "4", &AnalysisSettings::SortColumn},   {32, "0", &AnalysisSettings::DescriptionLength},
                 {33, "101", &AnalysisSettings::MovingCount}};
    // One line is damaged at a time, so a default seen on the read can only come from that line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        QStringList damaged = lines;
        damaged[c.line] = c.text;
        programFolder.WriteFile("scelte.~03", (damaged.join("\r\n") + "\r\n").toLatin1());
        AnalysisSettings read;
        read.*c.field = 2; // no default is 2, so a field left alone would show
        bool bad = false;
        ASSERT_TRUE(ReadAnalysisSettings(path, read, bad));
        EXPECT_TRUE(bad);
        EXPECT_EQ(read.*c.field, defaults.*c.field);
    }
}

} // namespace
