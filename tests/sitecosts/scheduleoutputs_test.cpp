/*
 * Tests the schedule's outputs: period summaries by week, month, quarter, half-year and year, the
 * Gantt data file and its PDF drawing, and the import of phases from a bill or a book of
 * measurements. Before each test the fixture resets program state, puts dialogs in scripted mode
 * and fixes today as Wednesday 10 January 2024. After each test it frees the summary window, the
 * import dialog and the line lists. Dialogs are answered by actions queued on DialogHook before
 * the call that opens them, and the messages shown are read back from DialogHook afterwards. One
 * test checks ComputePeriodSummary against a separate day-by-day spread of each phase's amount.
 */
#include "documents/currentdocuments.h"
#include "sitecosts/scheduleoutputs.h"

#include "app/programstate.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/useraccess.h"
#include "pricelist/categories.h"
#include "documents/documentstate.h"
#include "documents/linefiles.h"
#include "documents/measurementlines.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "platform/textfile.h"
#include "sitecosts/chartdata.h"
#include "sitecosts/chartgantt.h"
#include "sitecosts/chartwindows.h"
#include "support/dialogs.h"
#include "support/programfolder.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

// Each test works on the fixture's doc, which SetUp gives new defaults, and writes its documents
// under programFolder.
class ScheduleOutputsTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        // Each test starts from reset globals; the steps after this call set the dialogs, today
        // and the schedule on top of that state.
        ResetProgramState();
        // Dialogs run scripted, and the message lists start empty, so a test counts only the
        // messages it causes.
        DialogHook::SetScripted(true);
        DialogHook::Reset();
        // Today is stored only after the date is fixed, so code that reads today sees 10 January
        // 2024; TearDown undoes both steps in the same order.
        SetFixedSystemDate(QDate(2024, 1, 10));
        StoreToday();
        DayMonthYearOrder = true;
        // The new schedule and CurrentScheduleFile name the same file; the summary window's title
        // shows that path, as the monthly summary test checks.
        ScheduleNewDefaults(doc, programFolder.FilePath("lavori.CrP"));
        CurrentScheduleFile = programFolder.FilePath("lavori.CrP");
        // "Sfoglia" opens the chosen document as the program's: the schedule works with those.
        doc.Sources = {&CurrentBillDocument(), &CurrentBookDocument(), QString()};
    }
    // Frees what a test may have left: the summary window, the import dialog, and the bill and
    // book lines. It then lets the system date run free again.
    void TearDown() override
    {
        FreePeriodSummaryWindow();
        FreeImportDialog();
        FreeBillLines();
        FreeBookLines();
        SetFixedSystemDate(QDate());
        StoreToday();
    }
    // Fills the five cells that a summary or an import reads for one phase row. The amount goes in
    // as schedule-formatted text and the dates with their weekday, as the grid shows them; the
    // row's other cells keep their text.
    void Phase(int row, const QString& number, const QString& description, double amount, const QDate& start,
               const QDate& end)
    {
        GridData& p = doc.Phases;
        p.SetCells(PhaseColNumber, row, number);
        p.SetCells(PhaseColDescription, row, description);
        p.SetCells(PhaseColAmount, row, FormatNumber(ScheduleCode, false, amount));
        p.SetCells(PhaseColStart, row, FormatDateWithWeekday(start.day(), start.month(), start.year()));
        p.SetCells(PhaseColEnd, row, FormatDateWithWeekday(end.day(), end.month(), end.year()));
    }
    // Row 0 is the header, so the list holds one text per period or phase row, from row 1 down.
    static QStringList Column(const GridData& g, int col)
    {
        QStringList texts;
        for (int r = 1; r < g.RowCount(); ++r)
            texts << g.Cells(col, r);
        return texts;
    }
    // Grids hold formatted text, so expected amounts are built as the same text and compared as
    // text.
    static QString Amount(double x) { return FormatNumber(ScheduleCode, false, x); }

    // Appends one measurement line under sub-category subCategory alone, the other code parts
    // being 0. The line is worth quantity × price, with labour as a percentage of that. A date of
    // zeros leaves the line undated, which the book import test relies on.
    static void AddLine(MeasurementLineList& list, int subCategory, double quantity, double price, float labour,
                        int d = 0, int m = 0, int y = 0)
    {
        MeasurementLine* line = AppendLine(list.Head, list.Tail);
        line->CategoryCode = uint32_t(PackCategoryCode(0, 0, subCategory));
        line->ItemCode = QString("A.%1").arg(subCategory);
        line->Parts = quantity; // the quantity is computed from the factors on loading
        line->Quantity = quantity;
        line->UnitPrice = price;
        line->LabourPercent = labour;
        line->MeasureDate = {uint16_t(d), uint16_t(m), uint16_t(y)};
    }

    ScheduleDocument doc;
};

// Runs an external program and waits up to 60,000 ms for it to finish. The exit code is written
// only when a pointer is given, and standard output is returned decoded as local 8-bit text.
QString RunScheduleTool(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace

TEST_F(ScheduleOutputsTest, WeeklySummaryStartsOnTheMondayOfTheWorksStart)
{
    doc.StartDay = 10; // Wednesday 10 January 2024
    doc.StartMonth = 1;
    doc.StartYear = 2024;
    Phase(2, "01", "Muri", 400, QDate(2024, 1, 15), QDate(2024, 1, 19));
    // Kind 1 is weekly. Periods start on Monday 8 January, the Monday of the works' week, yet the
    // first row is labelled with the works start itself, 10 January, and the second with Monday
    // 15.
    const PeriodSummaryResult s = ComputePeriodSummary(doc, 1);
    EXPECT_EQ(s.Caption, "Cronoprogramma Settimanale");
    EXPECT_EQ(s.Grid.Cells(1, 0), "Settimana");
    EXPECT_EQ(Column(s.Grid, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(Column(s.Grid, 1), (QStringList{FormatDate(10, 1, 2024), FormatDate(15, 1, 2024)}));
    // Days 16..19 are days 8..11 after Monday 8: all in the second week.
    EXPECT_EQ(Column(s.Grid, 2), (QStringList{Amount(0), Amount(400)}));
    // Column 3 is the progressive total, equal here to column 2 because the first week is empty.
    EXPECT_EQ(Column(s.Grid, 3), (QStringList{Amount(0), Amount(400)}));
    EXPECT_EQ(s.RowsOutside, 0);
    EXPECT_FALSE(s.NumericFailure);
}

TEST_F(ScheduleOutputsTest, PeriodSummariesToTheCent)
{
    doc.StartDay = 1;
    doc.StartMonth = 1;
    doc.StartYear = 2024;
    // 61 days at 100 a day, then a third of 1,000 a day over three days in July.
    Phase(2, "01", "Scavi", 6100, QDate(2024, 1, 1), QDate(2024, 3, 2));
    Phase(3, "02", "Tetto", 1000, QDate(2024, 7, 1), QDate(2024, 7, 4));
    struct Case
    {
        int kind;
        QStringList labels;
        QList<double> amounts;
    };
    const Case cases[] = {
        // Month rows by 30.4367-day periods: days 1..30, 31..60, 61..91, ...; July's days 183..185 in row 7.
        {2,
         {MonthYearCaption(1, 2024), MonthYearCaption(2, 2024), MonthYearCaption(3, 2024), MonthYearCaption(4, 2024),
          MonthYearCaption(5, 2024), MonthYearCaption(6, 2024), MonthYearCaption(7, 2024)},
         {3000, 3000, 100, 0, 0, 0, 1000}},
        {3, {MonthYearCaption(1, 2024), MonthYearCaption(4, 2024), MonthYearCaption(7, 2024)}, {6100, 0, 1000}},
        {4, {MonthYearCaption(1, 2024), MonthYearCaption(7, 2024)}, {6100, 1000}},
        {5, {"2024"}, {7100}},
    };
    // Quarters of 91.31 days put day 61 in row 1 and day 183 in row 3, since 183/91.31 + 0.9995 =
    // 3.0037. Half-years of 182.62 days put day 183 just into row 2, and one year holds all 7100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const PeriodSummaryResult s = ComputePeriodSummary(doc, c.kind);
        EXPECT_EQ(Column(s.Grid, 1), c.labels);
        QStringList amounts, running;
        double total = 0;
        // Each expected progressive is the running sum of the case's amounts, formatted the same
        // way as the grid's.
        for (double x : c.amounts) {
            amounts << Amount(x);
            running << Amount(total += x);
        }
        EXPECT_EQ(Column(s.Grid, 2), amounts);
        EXPECT_EQ(Column(s.Grid, 3), running);
    }

    // Thirds of 100 a day, split between two weeks, come out to the cent.
    ScheduleDocument thirds;
    thirds.StartDay = 1;
    thirds.StartMonth = 1;
    thirds.StartYear = 2024;
    // Phase x gets days 1..3 at 33.333 each and phase y gets days 6..8. Day 7 gives 7/7 + 0.9995 =
    // 1.9995, still week 1, so week 1 holds 100 + 66.667 = 166.67 and week 2 holds 33.33.
    thirds.Phases.SetRows(2, {"", "01", "x", Amount(100), FormatDateWithWeekday(1, 1, 2024),
                              FormatDateWithWeekday(4, 1, 2024)});
    thirds.Phases.SetRows(3, {"", "02", "y", Amount(100), FormatDateWithWeekday(6, 1, 2024),
                              FormatDateWithWeekday(9, 1, 2024)});
    const PeriodSummaryResult s = ComputePeriodSummary(thirds, 1);
    EXPECT_EQ(Column(s.Grid, 2), (QStringList{Amount(166.67), Amount(33.33)}));
    EXPECT_EQ(Column(s.Grid, 3), (QStringList{Amount(166.67), Amount(200)}));

    // A third of 100 in each of three weeks: the rounding is carried, so the last progressive is
    // the schedule's total and the weeks still add up to each progressive.
    ScheduleDocument weeks;
    weeks.StartDay = 1;
    weeks.StartMonth = 1;
    weeks.StartYear = 2024;
    // Days 1..21 get 100/21 each, and weeks of days 1..7, 8..14 and 15..21 each hold 33.333. The
    // progressives round to 33.33, 66.67 and 100. Each week shows its progressive less the one
    // shown before it: 33.33, 33.34, 33.33.
    weeks.Phases.SetRows(
        2, {"", "01", "x", Amount(100), FormatDateWithWeekday(1, 1, 2024), FormatDateWithWeekday(22, 1, 2024)});
    const PeriodSummaryResult w = ComputePeriodSummary(weeks, 1);
    EXPECT_EQ(Column(w.Grid, 2), (QStringList{Amount(33.33), Amount(33.34), Amount(33.33)}));
    EXPECT_EQ(Column(w.Grid, 3), (QStringList{Amount(33.33), Amount(66.67), Amount(100)}));
    // The schedule total's text is compared after its spaces are trimmed.
    EXPECT_EQ(Column(w.Grid, 3).last(), ScheduleTotals(weeks).Amount.trimmed());
}

// The summary as the rule reads: each day of each phase adds the phase's daily share to its
// period's four-decimal text, one day at a time. The periods are taken in a whole at once; they
// must give the same figures to the last digit.
struct DayByDaySummary
{
    // amounts and running hold the formatted period amounts and progressives. outside counts the
    // day-shares that fell past the last period, and firstOutside is the row the first of them
    // would have taken.
    QStringList amounts, running;
    qint64 outside = 0;
    int firstOutside = 0;
};
// A phase as the test typed it, kept apart from the grid so that the spread reads nothing from the
// grid.
struct PlainPhase
{
    QDate start, end;
    QString amount;
};
// Spreads each phase, one day at a time, over the days after its start up to its end, adding each
// day to the text of its period. It then turns those texts into amounts and progressives as the
// summary shows them. periods comes from the summary under test, and rows beyond it count as
// outside.
DayByDaySummary SpreadDayByDay(const QList<PlainPhase>& phases, const QDate& worksStart, int kind, int periods)
{
    // Period length in days for kinds 1..5: a week, a month of 365.24/12 = 30.4367, a quarter, a
    // half-year and a year.
    static const double lengths[] = {7, 365.24 / 12, 91.31, 182.62, 365.24};
    const double length = lengths[kind - 1];
    // The first period starts on the first of the works' month. For weeks it moves to the Monday
    // on or before the works start (dayOfWeek is 1 for Monday), for quarters to 1 January, April,
    // July or October, for half-years to 1 January or July, and for years to 1 January.
    QDate first(worksStart.year(), worksStart.month(), 1);
    if (kind == 1)
        first = worksStart.addDays(1 - worksStart.dayOfWeek());
    else if (kind == 3)
        first.setDate(first.year(), (first.month() - 1) / 3 * 3 + 1, 1);
    else if (kind == 4)
        first.setDate(first.year(), first.month() <= 6 ? 1 : 7, 1);
    else if (kind == 5)
        first.setDate(first.year(), 1, 1);
    GridData g(4, periods + 1);
    DayByDaySummary out;
    bool failed = false;
    for (const PlainPhase& phase : phases) {
        // Days are numbered from the first period's start, and a phase gets days i+1..e. Its start
        // day adds nothing, and a phase that ends on or before its start adds no day.
        const int i = int(first.daysTo(phase.start)), e = int(first.daysTo(phase.end));
        // The daily share is in thousandths: 100 over 3 days is 33,333.33 a day. A phase whose end
        // is its start has no day to spread, so its share is never used.
        const double perDay = ParseRealOrZero(phase.amount, 17) * 1000.0 / (e - i);
        for (int day = i + 1; day <= e; ++day) {
            // Adding 0.4995 + 0.5 before the floor puts a day in the next row only past a period's
            // end. With weeks, day 7 gives 1.9995, row 1, and day 8 gives 2.14, row 2. Days on or
            // before the first period's start go to row 1.
            const int row = std::max(1, int(std::floor(day / length + 0.4995 + 0.5)));
            // Days past the table are counted, and the row of the first one is kept, but they are
            // not summed.
            if (row > periods) {
                if (out.outside++ == 0)
                    out.firstOutside = row;
                continue;
            }
            QString sum;
            // The period's sum is kept as four-decimal text and added to one day at a time, so
            // every addition is rounded to that text as the rule reads.
            AddToNumberText(g.Cells(2, row), 17, failed, sum, perDay);
            g.SetCells(2, row, sum);
        }
    }
    // exact is the unrounded running sum in currency. Each period shows its rounded progressive
    // less the progressive shown before it, so rounding is carried forward and the last
    // progressive is the rounded total.
    double exact = 0, shown = 0;
    for (int k = 1; k <= periods; ++k) {
        exact += ParseRealOrZero(g.Cells(2, k), 17) / 1000.0;
        const double progressive = RoundByFormatCode(ScheduleCode, exact);
        out.amounts << FormatNumber(ScheduleCode, false, RoundByFormatCode(ScheduleCode, progressive - shown));
        out.running << FormatNumber(ScheduleCode, false, progressive);
        shown = progressive;
    }
    return out;
}

TEST_F(ScheduleOutputsTest, PeriodSummariesGiveWhatTheDayByDaySpreadGives)
{
    // Awkward shares (thirds, sevenths, a cent over many days), negative amounts, phases before
    // the works start, phases that end where they start or before, over a few years; and now and
    // then a schedule wholly before its works start, whose days all fall beyond its no period.
    const QString amounts[] = {"100", "1000", "0,01", "1234567,89", "-350", "999,99", "7", "33333,33"};
    // A fixed seed makes the 40 schedules the same on every run. Their works starts fall within
    // 900 days from 1 January 2023.
    std::mt19937 random(20241);
    int withDaysOutside = 0;
    for (int schedule = 0; schedule < 40; ++schedule) {
        SCOPED_TRACE(schedule);
        ScheduleNewDefaults(doc, programFolder.FilePath("lavori.CrP"));
        const QDate worksStart = QDate(2023, 1, 1).addDays(random() % 900);
        doc.StartDay = worksStart.day();
        doc.StartMonth = worksStart.month();
        doc.StartYear = worksStart.year();
        QList<PlainPhase> phases;
        const int count = 1 + int(random() % 6);
        for (int k = 0; k < count; ++k) {
            // Every tenth schedule (9, 19, 29, 39) starts its phases 501 to 800 days before the
            // works start. Its first phase is at most 300 days long and the others at most 379, so
            // every phase ends before the works start. In other schedules, phases start from 40
            // days before to 459 days after it.
            const QDate start = worksStart.addDays(schedule % 10 == 9 ? -800 + int(random() % 300) : int(random() % 500) - 40);
            // The first phase lasts at least one day. The others last from -20 to 379 days, so
            // some end on or before their start.
            const int days = k == 0 ? 1 + int(random() % (schedule % 10 == 9 ? 300 : 800)) : int(random() % 400) - 20;
            phases.append({start, start.addDays(days), amounts[random() % std::size(amounts)]});
            // The row is filled with a zero amount, and then its amount cell is overwritten with
            // the raw text. The summary and the spread thus parse the same characters, comma
            // decimals and the negative amount included.
            Phase(FirstPhaseRow + k, TwoDigitText(k + 1), "F", 0, start, start.addDays(days));
            doc.Phases.SetCells(PhaseColAmount, FirstPhaseRow + k, phases.last().amount);
        }
        for (int kind = 1; kind <= 5; ++kind) {
            SCOPED_TRACE(kind);
            const PeriodSummaryResult s = ComputePeriodSummary(doc, kind);
            // The spread gets the summary's own row count, so both judge outside days against the
            // same last period.
            const DayByDaySummary plain = SpreadDayByDay(phases, worksStart, kind, s.Grid.RowCount() - 1);
            // ASSERT stops at the first schedule and kind that differ, which the traces name.
            ASSERT_EQ(Column(s.Grid, 2), plain.amounts);
            ASSERT_EQ(Column(s.Grid, 3), plain.running);
            ASSERT_EQ(s.RowsOutside, plain.outside);
            ASSERT_EQ(s.FirstRowOutside, plain.firstOutside);
            ASSERT_FALSE(s.NumericFailure);
            withDaysOutside += plain.outside > 0 ? 1 : 0;
        }
    }
    // Shows that the outside-days branch was compared at least once over the 200 summaries.
    EXPECT_GT(withDaysOutside, 0);
}

// A received schedule may run on for thousands of years: a summary keeps the periods of a
// thousand years from its first period and says once how many days fall beyond them.
TEST_F(ScheduleOutputsTest, SummariesOfAScheduleOfMillenniaKeepAThousandYears)
{
    doc.StartDay = 1; // Monday 1 January 2024: every kind's first period starts on it
    doc.StartMonth = 1;
    doc.StartYear = 2024;
    // 1,500,000 spread over the 1,500 years from 1 January 2024 to 1 January 3524.
    Phase(2, "01", "Millenni", 1500000, QDate(2024, 1, 1), QDate(3524, 1, 1));
    const int days = DaysBetween(1, 1, 2024, 1, 1, 3524);
    // The daily share in thousandths, to four decimals as a period's text holds it.
    const double share = ParseRealOrZero(FormatNumber(17, false, 1500000.0 * 1000 / days), 17);
    struct Case
    {
        int kind;
        int periods;
        int daysWithin; // the days 1 .. daysWithin fall in those periods
        QString lastLabel;
    } const cases[] = {
        {1, 52178, 52178 * 7, FormatDate(29, 12, 3023)}, // the weeks of 365,240 days, and 6 more
        {2, 12000, 365240, MonthYearCaption(12, 3023)},
        {5, 1000, 365240, "3023"},
    };
    // A thousand years of 365.24 days is 365,240 days. 12,000 months or 1,000 years cover exactly
    // those, while 52,178 weeks cover 365,246, the last week starting on 29 December 3023. In each
    // case FirstRowOutside is the row after the last one kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const PeriodSummaryResult s = ComputePeriodSummary(doc, c.kind);
        ASSERT_EQ(s.Grid.RowCount() - 1, c.periods);
        EXPECT_EQ(s.Grid.Cells(1, c.periods), c.lastLabel);
        EXPECT_EQ(s.RowsOutside, days - c.daysWithin);
        EXPECT_EQ(s.FirstRowOutside, c.periods + 1);
        bool failed = false;
        // The last progressive should equal the shares of the days kept: share in thousandths
        // times daysWithin, over 1,000, to within 0.006.
        EXPECT_NEAR(ParseReal(s.Grid.Cells(3, c.periods), ScheduleCode, failed), share * c.daysWithin / 1000, 0.006);
        EXPECT_FALSE(failed);
    }
    // The queued action accepts the summary window that SchedulePeriodSummary opens, so the call
    // returns. Its message names row 1001, the first row beyond the thousand years, with the
    // number of days beyond.
    DialogHook::QueueModalAction([](QDialog* d) { d->accept(); });
    SchedulePeriodSummary(doc, 5);
    const QStringList outside = DialogHook::MessageTexts().filter("Riga fuori tabella");
    ASSERT_EQ(outside.size(), 1);
    EXPECT_TRUE(outside.first().contains(QString("Riga fuori tabella 1001 (%1 giorni)").arg(days - 365240)))
        << outside.first().toStdString();
}

TEST_F(ScheduleOutputsTest, DaysOutsideTheTableAreSaidOnceWithTheirCount)
{
    doc.StartDay = 1;
    doc.StartMonth = 1;
    doc.StartYear = 2024;
    // No end date anywhere: no period rows, a numeric error, and the early days of the phase that
    // starts before the works start fall outside the table: one message for the three of them.
    doc.Phases.SetRows(2, {"", "01", "Scavi", Amount(300), FormatDateWithWeekday(29, 12, 2023), ""});
    doc.Phases.SetRows(3, {"", "02", "Muri", Amount(300), "", ""});
    // Weekly with no end anywhere, no period row is made and the grid keeps only its header.
    const PeriodSummaryResult none = ComputePeriodSummary(doc, 1);
    EXPECT_EQ(none.Grid.RowCount(), 1);
    EXPECT_TRUE(none.NumericFailure);
    EXPECT_EQ(none.RowsOutside, 3);
    // The same case through the window: one message gives the first row outside, which is 1
    // because there are no rows, with the three days.
    DialogHook::QueueModalAction([](QDialog* d) { static_cast<QDialog*>(d)->accept(); });
    SchedulePeriodSummary(doc, 1);
    const QStringList outside = DialogHook::MessageTexts().filter("Riga fuori tabella");
    ASSERT_EQ(outside.size(), 1);
    EXPECT_TRUE(outside.first().contains("Riga fuori tabella 1 (3 giorni)")) << outside.first().toStdString();

    // With an end, the days before the first period count in the first one.
    Phase(2, "01", "Scavi", 300, QDate(2023, 12, 29), QDate(2024, 1, 2));
    doc.Phases.ClearRow(3);
    const PeriodSummaryResult s = ComputePeriodSummary(doc, 2);
    EXPECT_EQ(Column(s.Grid, 2), (QStringList{Amount(300)}));
    EXPECT_FALSE(s.NumericFailure);

    // The chart file of the summary: a leading zero point before a first period that is not zero.
    TFormCrRiepil& form = PeriodSummaryWindow();
    // SetSummary with kind 2 titles the window as monthly, and the chart title adds the schedule's
    // path. Choosing item 0 of the chart radio group turns that title into a histogram's.
    form.SetSummary(s, 2);
    EXPECT_EQ(form.windowTitle(), "Cronoprogramma Mensile");
    EXPECT_EQ(form.EditTitolo->text(), "Cronoprogramma Mensile - " + DisplayPath(CurrentScheduleFile));
    EXPECT_FALSE(form.BtnLineare->isEnabled()); // one period only
    form.RadioGrafico->SetItemIndex(0);
    EXPECT_TRUE(form.EditTitolo->text().startsWith("Istogramma Mensile - "));
    // With true, the chart file starts with a zero point before January's 300. With false it holds
    // only January's point.
    ASSERT_TRUE(form.WritePeriodChartData(true));
    ChartFileContent chart = ReadChartData(ChartDataFilePath());
    ASSERT_EQ(chart.Points.size(), 2);
    EXPECT_EQ(chart.Points[0].Value, 0);
    EXPECT_EQ(chart.Points[1].Label, MonthYearCaption(1, 2024));
    EXPECT_DOUBLE_EQ(chart.Points[1].Value, 300);
    ASSERT_TRUE(form.WritePeriodChartData(false));
    EXPECT_EQ(ReadChartData(ChartDataFilePath()).Points.size(), 1);

    // Its charts keep their saved copies beside the schedule's site.
    doc.Sources.Site = programFolder.FilePath("cantieri/Casa");
    QString copies;
    // Actions run in queue order as dialogs open. The outer action answers the summary, queues the
    // inner one and then clicks the bars button. The chart dialog that opens takes the inner
    // action, which reads the copy folder and closes the chart before the summary is closed.
    DialogHook::QueueModalAction([&](QDialog* summary) {
        DialogHook::QueueModalAction([&](QDialog* chart) {
            copies = static_cast<ChartWindow*>(chart)->CopyFolder();
            chart->reject();
        });
        summary->findChild<QToolButton*>("BtnBarre")->click();
        summary->reject();
    });
    SchedulePeriodSummary(doc, 2);
    EXPECT_EQ(copies, programFolder.FilePath("cantieri/"));
}

TEST_F(ScheduleOutputsTest, GanttDataKeepsOnlyLinksBetweenChartedPhases)
{
    doc.Title = "Lavori";
    doc.ChartLabels = 2;
    // Labels are cut to four characters, so "Scavi di fondazione" gives "Scav".
    doc.LabelLength = 4;
    Phase(2, "01", "Scavi di fondazione", 1, QDate(2024, 3, 4), QDate(2024, 3, 8));
    Phase(3, "02", "Muri", 1, QDate(2024, 3, 11), QDate(2024, 3, 15));
    // The third phase has no description, and its end is then set to text that is no date.
    Phase(4, "03", "", 1, QDate(2024, 3, 18), QDate(2024, 3, 22));
    doc.Phases.SetCells(PhaseColEnd, 4, "mai");
    // Links each phase to the next, as the 199 links among 200 phases below also show.
    PhasesLinkAll(doc);
    const QString path = ChartDataFilePath();
    // Only the first two rows are charted: the link 02-03 goes.
    ASSERT_TRUE(GanttWriteData(doc, 2, 3, path));
    GanttChartData data = ReadGanttData(path);
    ASSERT_EQ(data.Bars.size(), 2);
    EXPECT_EQ(data.Title, "Lavori");
    EXPECT_EQ(data.Bars[0].Label, "Scav");
    EXPECT_EQ(data.Bars[1].Start, QDate(2024, 3, 11));
    ASSERT_EQ(data.Links.size(), 1);
    // Links name bars by their index in the file, not by phase number.
    EXPECT_EQ(data.Links[0].From, 0);
    EXPECT_EQ(data.Links[0].To, 1);
    EXPECT_EQ(doc.Phases.Cells(PhaseColRow, 2), "1"); // renumbered after
    EXPECT_TRUE(MessagesShown("error").isEmpty());

    // All rows: the third bar's end is no date, so it repeats the previous bar; said once.
    ASSERT_TRUE(GanttWriteData(doc, 2, 4, path));
    data = ReadGanttData(path);
    ASSERT_EQ(data.Bars.size(), 3);
    // A phase without a description is labelled with an asterisk.
    EXPECT_EQ(data.Bars[2].Label, "*");
    EXPECT_EQ(data.Bars[2].Start, QDate(2024, 3, 11));
    EXPECT_EQ(data.Links.size(), 2);
    // There is one error in all, from this second write; the first write gave none.
    EXPECT_EQ(MessagesShown("error").size(), 1);

    // With links off, the data file carries no link.
    doc.LinksActive = false;
    ASSERT_TRUE(GanttWriteData(doc, 2, 4, path));
    EXPECT_TRUE(ReadGanttData(path).Links.isEmpty());
}

TEST_F(ScheduleOutputsTest, TwoHundredPhasesRecalculatedAndTheirGanttDrawnToPdf)
{
    doc.StartDay = 8;
    doc.StartMonth = 1;
    doc.StartYear = 2024;
    // Room for 260 rows, more than the 200 phases need.
    doc.Phases.SetRowCount(260);
    for (int i = 0; i < 200; ++i) {
        const int r = FirstPhaseRow + i;
        // Numbers 001..200 and amounts of 1,000 to 10,950 in steps of 50, all dated Monday 8
        // January; the recalculation rewrites the dates.
        Phase(r, QString::number(i + 1).rightJustified(3, '0'), QString("Fase %1").arg(i + 1), 1000 + 50 * i,
              QDate(2024, 1, 8), QDate(2024, 1, 8));
        // 40% labour at 25 an hour, with one worker for 8 hours a day, gives 16 hours for the
        // first phase and 175.2 for the last. That is 19,120 hours in all, about 2,390 working
        // days.
        doc.Phases.SetCells(PhaseColLabourPercent, r, "40");
        doc.Phases.SetCells(PhaseColHourlyCost, r, "25");
        doc.Phases.SetCells(PhaseColWorkers, r, "1");
        doc.Phases.SetCells(PhaseColDailyHours, r, "8");
    }
    PhasesLinkAll(doc);
    // Recalculates the rows from the first phase row to the last one in use.
    ASSERT_TRUE(PhasesRecalculate(doc, FirstPhaseRow, LastPhaseRow(doc.Phases), true, false, false));
    // In succession: each phase starts when the one before ends.
    for (int r = FirstPhaseRow + 1; r <= LastPhaseRow(doc.Phases); ++r)
        ASSERT_EQ(doc.Phases.Cells(PhaseColStart, r), doc.Phases.Cells(PhaseColEnd, r - 1)) << r;
    ASSERT_TRUE(GanttWriteData(doc, FirstPhaseRow, LastPhaseRow(doc.Phases), ChartDataFilePath()));
    const GanttChartData data = ReadGanttData(ChartDataFilePath());
    ASSERT_EQ(data.Bars.size(), 200);
    EXPECT_EQ(data.Links.size(), 199);
    // With about 2,390 working days, the last bar ends well past 1 January 2025.
    EXPECT_GT(data.Bars.last().End, QDate(2025, 1, 1));

    const QString pdf = programFolder.FilePath("gantt.pdf");
    {
        // The block ends the canvas's life before qpdf reads the file.
        PdfCanvas canvas(pdf, true);
        ASSERT_TRUE(canvas.BeginDocument());
        DrawGanttChart(canvas, QRect(0, 0, 2970, 2100), data, GanttDrawOptions{});
        ASSERT_TRUE(canvas.EndDocument());
    }
    int exitCode = -1;
    // qpdf --check exits with 0 for a well-formed PDF.
    RunScheduleTool("qpdf", {"--check", pdf}, &exitCode);
    EXPECT_EQ(exitCode, 0);
}

TEST_F(ScheduleOutputsTest, ImportFromABillMakesOnePhasePerSubCategory)
{
    // Names of sub-categories 5 and 7, which become the phase descriptions.
    CategoryLists[2][5] = "Murature";
    CategoryLists[2][7] = "Intonaci";
    // A bill that is not the program's current one.
    LineDocument bill(true);
    bill.path = programFolder.FilePath("computo");
    AddLine(bill.lines, 7, 10, 12.5, 20); // 125, labour 25
    AddLine(bill.lines, 5, 4, 100, 50);   // 400, labour 200
    AddLine(bill.lines, 7, 2, 37.5, 0);   // 75
    // The lines are saved and then freed, so the import has to read them back from the bill's
    // file.
    ASSERT_TRUE(SaveDocumentLines(bill));
    FreeLineList(bill.lines.Head, bill.lines.Tail);
    // The import reads the schedule's bill source, not the program's current bill.
    doc.Sources.Bill = &bill;

    doc.StartDay = 4;
    doc.StartMonth = 3;
    doc.StartYear = 2024;
    // The dialog must show the bill's path with succession ticked. The action types 25 an hour,
    // one worker and 3 site-setup days before pressing OK.
    DialogHook::QueueModalAction([&bill](QDialog* d) {
        auto* dialog = static_cast<TFormCronoPImporta*>(d);
        EXPECT_EQ(dialog->windowTitle(), "Importa da Computo Metrico");
        EXPECT_EQ(dialog->EditElaborato->text(), bill.path);
        EXPECT_TRUE(dialog->CheckSuccessione->isChecked()); // ticked for a bill
        dialog->EditCostoOrario->setText("25");
        dialog->EditOperai->setText("1");
        dialog->EditGiorniIncantieramento->setText("3");
        dialog->BtnOK->click();
    });
    ASSERT_TRUE(PhasesImport(doc, true));
    const GridData& p = doc.Phases;
    // Row 2 is the site setup phase, numbered " 0". The sub-category phases follow in code order,
    // 05 before 07, although the bill's first line is a 07.
    EXPECT_EQ(p.Cells(PhaseColNumber, 2), " 0");
    EXPECT_EQ(p.Cells(PhaseColDescription, 2), "Allestimento Cantiere");
    EXPECT_EQ(p.Cells(PhaseColNumber, 3), "05");
    EXPECT_EQ(p.Cells(PhaseColDescription, 3), "Murature");
    EXPECT_EQ(p.Cells(PhaseColAmount, 3), Amount(400));
    EXPECT_EQ(p.Cells(PhaseColLabourAmount, 3), Amount(200));
    EXPECT_EQ(p.Cells(PhaseColLabourPercent, 3), FormatNumber(PercentCode, false, 50));
    EXPECT_EQ(p.Cells(PhaseColNumber, 4), "07");
    // Phase 07 adds up its two lines: 125 + 75 = 200, with labour 25 + 0 = 25, which is 12.5% of
    // 200.
    EXPECT_EQ(p.Cells(PhaseColAmount, 4), Amount(200));
    EXPECT_EQ(p.Cells(PhaseColLabourAmount, 4), Amount(25));
    EXPECT_EQ(p.Cells(PhaseColLabourPercent, 4), FormatNumber(PercentCode, false, 12.5));
    EXPECT_EQ(LastPhaseRow(p), 4);
    // Three site days from Monday 4 March, then in succession.
    EXPECT_EQ(p.Cells(PhaseColEnd, 2), FormatDateWithWeekday(7, 3, 2024));
    EXPECT_EQ(p.Cells(PhaseColStart, 3), FormatDateWithWeekday(7, 3, 2024));
    EXPECT_EQ(p.Cells(PhaseColStart, 4), p.Cells(PhaseColEnd, 3));
    EXPECT_EQ(doc.Links.Cells(LinkColNext, 2), "07");
    EXPECT_TRUE(doc.Modified);
    EXPECT_TRUE(MessagesShown("error").isEmpty());
    // The import left the program's current bill alone: the path still differs and no bill lines
    // are loaded.
    EXPECT_NE(CurrentBillPath, bill.path);
    EXPECT_EQ(BillLines.Head, nullptr);
}

TEST_F(ScheduleOutputsTest, ImportFromABookTakesTheMeasuredDatesAndAddsToPhases)
{
    CategoryLists[2][5] = "Murature";
    CategoryLists[2][6] = "Solai";
    // The book is written as the program's current book, freed, and loaded again, so the import
    // sees the lines as a load makes them.
    CurrentBookPath = programFolder.FilePath("libretto");
    MeasurementLineList lines;
    AddLine(lines, 5, 1, 100, 0, 20, 4, 2024);
    AddLine(lines, 5, 1, 100, 0, 3, 3, 2024);
    // A line with a zero date has no measured date.
    AddLine(lines, 6, 1, 50, 0, 0, 0, 0);
    BookLines = lines;
    ASSERT_TRUE(SaveBookLines());
    FreeBookLines();
    doc.StartDay = 1;
    doc.StartMonth = 3;
    doc.StartYear = 2024;
    ImportRequest request;
    request.WorksStart = PackDate(1, 3, 2024);
    request.SiteSetup = false;
    request.CalculateDays = false;
    request.InSuccession = false;
    LoadBookLines(false);
    ImportPhases(doc, BookLines.Head, request, false, BookAmountCode);
    // Phase 05 spans its earliest and latest measured dates, 3 March to 20 April; phase 06 starts
    // at the works start, 1 March.
    EXPECT_EQ(doc.Phases.Cells(PhaseColStart, 2), FormatDateWithWeekday(3, 3, 2024));
    EXPECT_EQ(doc.Phases.Cells(PhaseColEnd, 2), FormatDateWithWeekday(20, 4, 2024));
    EXPECT_EQ(doc.Phases.Cells(PhaseColNumber, 3), "06");
    EXPECT_EQ(doc.Phases.Cells(PhaseColStart, 3), FormatDateWithWeekday(1, 3, 2024)); // no dated line

    // Added to an existing phase, the lines widen its dates to cover the old and the new ones.
    struct Case
    {
        QDate start, end; // of phase 05 before
        QDate line;       // one more measured line
        QDate wantStart, wantEnd;
    } const cases[] = {
        {{2024, 3, 3}, {2024, 4, 20}, {2024, 5, 2}, {2024, 3, 3}, {2024, 5, 2}},
        {{2024, 3, 3}, {2024, 4, 20}, {2024, 2, 12}, {2024, 2, 12}, {2024, 4, 20}},
        {{2024, 3, 3}, {2024, 4, 20}, {2024, 3, 15}, {2024, 3, 3}, {2024, 4, 20}},
    };
    // Each case starts a new schedule holding phase 05 worth 1,000 and appends one line of 100 to
    // it. The amount becomes 1,100, the dates stretch to take in the line's date, and no row is
    // added.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toString().toStdString());
        ScheduleNewDefaults(doc, QString());
        Phase(2, "05", "Murature", 1000, c.start, c.end);
        MeasurementLineList more;
        AddLine(more, 5, 1, 100, 0, c.line.day(), c.line.month(), c.line.year());
        // From here on, the lines are added to the existing phase of their sub-category.
        request.Append = true;
        ImportPhases(doc, more.Head, request, false, BookAmountCode);
        FreeLineList(more.Head, more.Tail);
        EXPECT_EQ(doc.Phases.Cells(PhaseColAmount, 2), Amount(1100));
        EXPECT_EQ(doc.Phases.Cells(PhaseColStart, 2),
                  FormatDateWithWeekday(c.wantStart.day(), c.wantStart.month(), c.wantStart.year()));
        EXPECT_EQ(doc.Phases.Cells(PhaseColEnd, 2),
                  FormatDateWithWeekday(c.wantEnd.day(), c.wantEnd.month(), c.wantEnd.year()));
        EXPECT_EQ(LastPhaseRow(doc.Phases), 2);
    }
}

// The import's "Calcola i giorni lavorativi" decides whether the phases get their working days,
// also while the phase dialog's automatic computation is off.
TEST_F(ScheduleOutputsTest, ImportCalculatesTheDaysAsItsOwnChoiceSays)
{
    CategoryLists[2][5] = "Murature";
    CurrentBillPath = programFolder.FilePath("computo");
    MeasurementLineList lines;
    AddLine(lines, 5, 10, 100, 40); // 1,000, labour 400: 16 hours at 25
    BillLines = lines;
    ASSERT_TRUE(SaveBillLines());
    FreeBillLines();
    // Runs all four pairs of the phase dialog's automatic switch and the import's own choice.
    for (const bool automatic : {true, false})
        for (const bool calculate : {true, false}) {
            SCOPED_TRACE(std::string(automatic ? "automatic" : "not automatic") + (calculate ? ", days" : ", no days"));
            ScheduleNewDefaults(doc, CurrentScheduleFile);
            doc.StartDay = 4; // Monday 4 March 2024
            doc.StartMonth = 3;
            doc.StartYear = 2024;
            doc.Options.Automatic = automatic;
            DialogHook::QueueModalAction([calculate](QDialog* d) {
                auto* dialog = static_cast<TFormCronoPImporta*>(d);
                dialog->EditCostoOrario->setText("25");
                dialog->EditOperai->setText("1");
                // With no site setup phase, the first phase row is 05.
                dialog->CheckIncantieramento->setChecked(false);
                dialog->CheckCalcola->setChecked(calculate);
                dialog->BtnOK->click();
            });
            ASSERT_TRUE(PhasesImport(doc, true));
            const GridData& p = doc.Phases;
            ASSERT_EQ(p.Cells(PhaseColNumber, FirstPhaseRow), "05");
            // 16 h / 8 h + 0.491 = 2.491: two days, Monday and Tuesday.
            EXPECT_EQ(p.Cells(PhaseColWorkingDays, FirstPhaseRow), calculate ? "2" : "");
            // Starting Monday 4 March, two working days end on Wednesday 6. Without the days, the
            // end stays on the start.
            EXPECT_EQ(p.Cells(PhaseColEnd, FirstPhaseRow),
                      calculate ? FormatDateWithWeekday(6, 3, 2024) : FormatDateWithWeekday(4, 3, 2024));
            // The import leaves the automatic option as it found it.
            EXPECT_EQ(doc.Options.Automatic, automatic);
        }
}

// A source that is missing, is no file or holds no line is said by name, and the typed phases
// stay as they were; so does a replacement the user does not confirm.
TEST_F(ScheduleOutputsTest, ImportNeverWipesTheScheduleSilently)
{
    CategoryLists[2][5] = "Murature";
    for (int i = 0; i < 5; ++i)
        Phase(FirstPhaseRow + i, TwoDigitText(i + 1), QString("Fase %1").arg(i + 1), 1000, QDate(2024, 3, 4),
              QDate(2024, 3, 8));
    // A copy to compare the rows with after each failed import.
    const GridData typed = doc.Phases;
    // Queues a bare OK on the import dialog; it has to be queued before each PhasesImport call.
    const auto importOk = [&] {
        DialogHook::QueueModalAction([](QDialog* d) { static_cast<TFormCronoPImporta*>(d)->BtnOK->click(); });
    };
    struct Case
    {
        const char* name;
        std::function<void(const QString&)> make; // given the document's file
        const char* message;
    } const cases[] = {
        {"missing", [](const QString&) {}, "non trovato"},
        {"a folder", [](const QString& file) { QDir().mkpath(file); }, "non trovato"},
        {"empty",
         [](const QString& file) {
             QFile f(file);
             f.open(QIODevice::WriteOnly);
         },
         "Nessuna voce"},
        {"blank lines only",
         [](const QString&) {
             MeasurementLineList blank;
             AppendLine(blank.Head, blank.Tail);
             BillLines = blank;
             ASSERT_TRUE(SaveBillLines());
             FreeBillLines();
         },
         "Nessuna voce"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so each case counts only its own messages.
        DialogHook::Reset();
        // Each case has its own bill name with spaces made underscores, and the file read is that
        // name plus ".c6d".
        CurrentBillPath = programFolder.FilePath(QString("computo_%1").arg(c.name).replace(' ', '_'));
        const QString file = CurrentBillPath + ".c6d";
        c.make(file);
        importOk();
        EXPECT_FALSE(PhasesImport(doc, true));
        const QStringList errors = MessagesShown("error");
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains(c.message)) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(DisplayPath(file))) << errors[0].toStdString();
        for (int r = FirstPhaseRow; r < FirstPhaseRow + 5; ++r)
            EXPECT_EQ(doc.Phases.Rows(r), typed.Rows(r));
        EXPECT_FALSE(doc.Modified);
    }

    // A good bill over a modified schedule asks first; a "no" to going on keeps the phases.
    CurrentBillPath = programFolder.FilePath("computo");
    MeasurementLineList lines;
    AddLine(lines, 5, 1, 100, 0);
    BillLines = lines;
    ASSERT_TRUE(SaveBillLines());
    FreeBillLines();
    // A modified schedule makes the import ask before replacing it; the third argument answers
    // that question.
    doc.Modified = true;
    int asked = 0;
    importOk();
    // The comma operator counts the question and answers no.
    EXPECT_FALSE(PhasesImport(doc, true, [&] { return ++asked, false; }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(doc.Phases.Cells(PhaseColDescription, FirstPhaseRow + 4), "Fase 5");
    importOk();
    // This time the answer is yes. The first phase row goes to the site setup phase, as in the
    // bill import above, so Murature is one row down.
    EXPECT_TRUE(PhasesImport(doc, true, [&] { return ++asked, true; }));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(doc.Phases.Cells(PhaseColDescription, FirstPhaseRow + 1), "Murature");
}

// A source whose records are damaged (reals that are no numbers, category codes no line can
// carry, amounts beyond any number) stops the import with its name, and the typed phases stay.
TEST_F(ScheduleOutputsTest, ImportStopsOnADamagedSource)
{
    for (int i = 0; i < 3; ++i)
        Phase(FirstPhaseRow + i, TwoDigitText(i + 1), QString("Fase %1").arg(i + 1), 1000, QDate(2024, 3, 4),
              QDate(2024, 3, 8));
    const GridData typed = doc.Phases;
    // A sound line, then one made unsound by `spoil` in its stored record.
    const auto write = [](const QString& file, const std::function<void(QByteArray&)>& spoil) {
        MeasurementLineList lines;
        AddLine(lines, 5, 2, 100, 30);
        AddLine(lines, 6, 3, 50, 20);
        QByteArray data(MeasurementRecordSize, '\0');
        data[0] = 1;
        for (const MeasurementLine* line = lines.Head; line; line = line->Next)
            data += MeasurementLineRecordBytes(*line);
        FreeLineList(lines.Head, lines.Tail);
        spoil(data);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    // Overwrites a double in the second line's record, which starts after the leading record and
    // the first line's, at 2 × MeasurementRecordSize.
    const auto putDouble = [](QByteArray& data, int offset, double x) {
        std::memcpy(data.data() + 2 * MeasurementRecordSize + offset, &x, sizeof x);
    };
    struct Case
    {
        const char* name;
        std::function<void(QByteArray&)> spoil;
        const char* why;
    } const cases[] = {
        {"4,096 random bytes",
         [](QByteArray& data) {
             // The seed gives the same 4,096 bytes on every run. Its reason text is empty, so only
             // the name-and-path part of the message is checked.
             std::mt19937 rng(2024);
             data.resize(4096);
             for (char& c : data)
                 c = char(rng() & 0xFF);
         },
         ""},
        {"a price that is no number",
         [&](QByteArray& data) { putDouble(data, MeasurementFileRecord::UnitPrice, std::nan("")); },
         "dati numerici errati (voce 2)"},
        {"an impossible category code",
         [](QByteArray& data) {
             const uint32_t code = 0xF0000217;
             std::memcpy(data.data() + 2 * MeasurementRecordSize + MeasurementFileRecord::CategoryCode, &code, 4);
         },
         "codice di categoria impossibile (voce 2)"},
        {"factors whose quantity is beyond any number",
         [&](QByteArray& data) {
             // 1e300 × 1e300 is beyond any double, so the quantity computed from these factors
             // cannot be a number.
             putDouble(data, MeasurementFileRecord::Parts, 1e300);
             putDouble(data, MeasurementFileRecord::Length, 1e300);
         },
         "dati numerici errati (voce 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogHook::Reset();
        CurrentBillPath = programFolder.FilePath("danneggiato");
        const QString file = CurrentBillPath + ".c6d";
        write(file, c.spoil);
        DialogHook::QueueModalAction([](QDialog* d) { static_cast<TFormCronoPImporta*>(d)->BtnOK->click(); });
        EXPECT_FALSE(PhasesImport(doc, true));
        const QStringList errors = MessagesShown("error");
        ASSERT_EQ(errors.size(), 1) << errors.join(" | ").toStdString();
        // The message names the document with its path in brackets and gives the reason after a
        // colon; it ends by saying the schedule was not modified.
        EXPECT_TRUE(errors[0].contains("danneggiato [" + DisplayPath(file) + "]: " + c.why)) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].endsWith("\nIl cronoprogramma non è stato modificato.")) << errors[0].toStdString();
        ASSERT_EQ(doc.Phases.RowCount(), typed.RowCount());
        for (int r = FirstPhaseRow; r < typed.RowCount(); ++r)
            ASSERT_EQ(doc.Phases.Rows(r), typed.Rows(r)) << r;
        EXPECT_FALSE(doc.Modified);
        // Bill lines are freed between cases so that the next case reads its own file.
        FreeBillLines();
    }
}

// Lines without a sub-category or a labour share leave phases without a name or a duration: the
// import says so, naming them.
TEST_F(ScheduleOutputsTest, ImportSaysWhyPhasesAreEmpty)
{
    CategoryLists[2][5] = "Murature";
    CurrentBillPath = programFolder.FilePath("computo");
    MeasurementLineList lines;
    AddLine(lines, 0, 10, 300, 0); // no sub-category, no labour
    AddLine(lines, 0, 1, 1343.03, 0);
    AddLine(lines, 5, 1, 100, 40); // a phase with its labour
    BillLines = lines;
    ASSERT_TRUE(SaveBillLines());
    FreeBillLines();
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* dialog = static_cast<TFormCronoPImporta*>(d);
        dialog->EditCostoOrario->setText("25");
        dialog->EditOperai->setText("1");
        dialog->BtnOK->click();
    });
    ASSERT_TRUE(PhasesImport(doc, true));
    // The two lines without a sub-category make one phase, 00, worth 3,000 + 1,343.03 = 4,343.03,
    // in the row after the site setup phase.
    EXPECT_EQ(doc.Phases.Cells(PhaseColAmount, FirstPhaseRow + 1), Amount(4343.03));
    const QStringList notices = MessagesShown("notice");
    ASSERT_EQ(notices.size(), 1);
    // One notice covers both findings: 2 of 3 lines lack a sub-category, and the labour remark
    // ends by naming phase 00.
    EXPECT_TRUE(notices[0].contains("senza sub-categoria: 2 su 3")) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains("manodopera")) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].endsWith(": 00.")) << notices[0].toStdString();

    // Lines that name their sub-category and labour share import without a word.
    EXPECT_EQ(ImportFindingsText(ImportFindings{3, 0, {}}), QString());
}

TEST_F(ScheduleOutputsTest, ImportChecksTheRightOfTheModuleFirst)
{
    UserAccounts.AccessControlOn = true;
    UserAccounts.Slots[1].UserName = "MARIO";
    // The user in slot 1 gets this rights string, under which the import is refused.
    UserAccounts.Slots[1].Rights = "L L   ";
    CurrentUserName = "MARIO";
    // The import is refused before any dialog opens or any document is read, with one "non
    // autorizzato" message.
    EXPECT_FALSE(PhasesImport(doc, true));
    EXPECT_TRUE(ModalWindowsShown().isEmpty()); // no dialog, no document read
    EXPECT_EQ(DialogHook::MessageTexts().filter("non autorizzato").size(), 1);
    // Access control is global, so it is switched off again for the tests that follow.
    UserAccounts.AccessControlOn = false;
}

// "Sfoglia..." chooses another document, which becomes the current one and is the one imported;
// a cancelled choice keeps the document shown.
TEST_F(ScheduleOutputsTest, BrowseChoosesTheDocumentToImport)
{
    CategoryLists[2][5] = "Murature";
    CategoryLists[2][7] = "Intonaci";
    struct Case
    {
        bool fromBill;
        const char* label;
        const char* extension;
    } const cases[] = {
        {true, "Computo Metrico Origine", ".c6d"},
        {false, "Libretto delle Misure Origine", ".L6d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // current refers to the global path of the source in use, so write and the checks change
        // and read it directly.
        QString& current = c.fromBill ? CurrentBillPath : CurrentBookPath;
        // Two documents: the current one of sub-category 5, the other of sub-category 7.
        const auto write = [&](const QString& name, int subCategory) {
            current = programFolder.FilePath(name);
            MeasurementLineList lines;
            AddLine(lines, subCategory, 2, 50, 0, 4, 3, 2024);
            (c.fromBill ? BillLines : BookLines) = lines;
            ASSERT_TRUE(c.fromBill ? SaveBillLines() : SaveBookLines());
            c.fromBill ? FreeBillLines() : FreeBookLines();
        };
        write("altro", 7);
        const QString other = current;
        // Written last, "primo" is the current document, the one the dialog shows first.
        write("primo", 5);
        const QString first = current;
        DialogHook::Reset();

        DialogHook::QueueModalAction([&](QDialog* d) {
            auto* dialog = static_cast<TFormCronoPImporta*>(d);
            EXPECT_EQ(dialog->EditElaborato->text(), first);
            // An empty name is a cancelled choice, so the field and the current path stay on
            // "primo".
            DialogHook::QueueFileName(QString());
            dialog->BtnSfoglia->click();
            EXPECT_EQ(dialog->EditElaborato->text(), first);
            EXPECT_EQ(current, first);
            // The chosen file carries its extension. The field shows the path without it, and
            // current switches to "altro".
            DialogHook::QueueFileName(other + c.extension);
            dialog->BtnSfoglia->click();
            EXPECT_EQ(dialog->EditElaborato->text(), other);
            // Without site setup, the imported phase takes the first row.
            dialog->CheckIncantieramento->setChecked(false);
            dialog->BtnOK->click();
        });
        ASSERT_TRUE(PhasesImport(doc, c.fromBill));
        EXPECT_EQ(current, other);
        QStringList titles;
        // Both browse clicks opened a file dialog with the source's caption.
        for (const auto& message : DialogHook::Messages())
            if (message.kind == "opendialog")
                titles << message.caption;
        EXPECT_EQ(titles, QStringList({c.label, c.label}));
        // The phases come from "altro", sub-category 7.
        EXPECT_EQ(doc.Phases.Cells(PhaseColNumber, FirstPhaseRow), "07");
        EXPECT_EQ(doc.Phases.Cells(PhaseColDescription, FirstPhaseRow), "Intonaci");
        EXPECT_EQ(doc.Phases.Cells(PhaseColAmount, FirstPhaseRow), Amount(100));
        EXPECT_EQ(LastPhaseRow(doc.Phases), FirstPhaseRow);
    }
}
