// A works schedule of a few hundred phases: recalculating every phase in succession, writing its
// Gantt data and spreading its amounts by week must stay well under a second; so must each of
// them on a received schedule of a thousand phases that each take the most working days a phase
// may have.
#include "app/programstate.h"
#include "core/globalhelpers.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "platform/dialoghook.h"
#include "sitecosts/scheduleoutputs.h"

#include "benchmain.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void FillSchedule(ScheduleDocument& doc, int phases)
{
    ScheduleNewDefaults(doc, QStringLiteral("bench.CrP"));
    doc.StartDay = 8;
    doc.StartMonth = 1;
    doc.StartYear = 2024;
    doc.Phases.SetRowCount(phases + FirstPhaseRow + 60);
    for (int i = 0; i < phases; ++i) {
        const int r = FirstPhaseRow + i;
        doc.Phases.SetRows(r, {QString(), QString::number(i + 1).rightJustified(3, QLatin1Char('0')),
                               QStringLiteral("Fase %1").arg(i + 1), FormatNumber(ScheduleCode, false, 1000 + 37 * i),
                               FormatDateWithWeekday(8, 1, 2024), FormatDateWithWeekday(8, 1, 2024), QString(),
                               QStringLiteral("35"), QString(), QStringLiteral("25"), QString(), QStringLiteral("2"),
                               QStringLiteral("8")});
    }
    for (int m = 0; m < 12; ++m)
        doc.Weather.SetCells(1, m, QString::number(m % 4));
}

void BM_RecalculateInSuccession(benchmark::State& state)
{
    DialogHook::SetScripted(true);
    ScheduleDocument doc;
    for (auto _ : state) {
        state.PauseTiming();
        FillSchedule(doc, int(state.range(0)));
        state.ResumeTiming();
        PhasesRecalculate(doc, FirstPhaseRow, LastPhaseRow(doc.Phases), true, false, false);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RecalculateInSuccession)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond)->Complexity();

// A received schedule whose amounts are beyond any works: every phase takes the most working
// days a phase may have, and "Ricalcola" must still answer at once.
void BM_RecalculateHugePhases(benchmark::State& state)
{
    DialogHook::SetScripted(true);
    ScheduleDocument doc;
    for (auto _ : state) {
        state.PauseTiming();
        FillSchedule(doc, int(state.range(0)));
        for (int r = FirstPhaseRow; r <= LastPhaseRow(doc.Phases); ++r)
            doc.Phases.SetCells(PhaseColAmount, r, QStringLiteral("999999999999999"));
        state.ResumeTiming();
        PhasesRecalculate(doc, FirstPhaseRow, LastPhaseRow(doc.Phases), false, false, false);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RecalculateHugePhases)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

// The same with a holiday table that names most days of the year (300 of them), and with one
// that names every day, where each count passes the most days a skip may pass.
void FillHolidays(ScheduleDocument& doc, int daysPerMonth)
{
    doc.Holidays.SetRowCount(12 * 31 + 2);
    int row = 1;
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= daysPerMonth; ++d, ++row)
            doc.Holidays.SetRows(row, {QString::number(row), TwoDigitText(d), TwoDigitText(m)});
}

void BM_RecalculateHugePhasesCrowdedHolidays(benchmark::State& state)
{
    DialogHook::SetScripted(true);
    ScheduleDocument doc;
    for (auto _ : state) {
        state.PauseTiming();
        FillSchedule(doc, int(state.range(0)));
        FillHolidays(doc, int(state.range(1)));
        for (int r = FirstPhaseRow; r <= LastPhaseRow(doc.Phases); ++r)
            doc.Phases.SetCells(PhaseColAmount, r, QStringLiteral("999999999999999"));
        state.ResumeTiming();
        PhasesRecalculate(doc, FirstPhaseRow, LastPhaseRow(doc.Phases), false, false, false);
    }
}
BENCHMARK(BM_RecalculateHugePhasesCrowdedHolidays)
    ->Args({10, 25})
    ->Args({1000, 25})
    ->Args({1000, 31})
    ->Unit(benchmark::kMillisecond);

// Every output of such a schedule: its Gantt data and the five period summaries, the weekly
// one some 20,000 weeks long.
void BM_OutputsOfHugePhases(benchmark::State& state)
{
    DialogHook::SetScripted(true);
    QTemporaryDir dir;
    ScheduleDocument doc;
    FillSchedule(doc, int(state.range(0)));
    for (int r = FirstPhaseRow; r <= LastPhaseRow(doc.Phases); ++r)
        doc.Phases.SetCells(PhaseColAmount, r, QStringLiteral("999999999999999"));
    PhasesRecalculate(doc, FirstPhaseRow, LastPhaseRow(doc.Phases), false, false, false);
    for (auto _ : state) {
        GanttWriteData(doc, FirstPhaseRow, LastPhaseRow(doc.Phases), dir.filePath(QStringLiteral("DGrafico.Tmp")));
        for (int kind = 1; kind <= 5; ++kind)
            benchmark::DoNotOptimize(ComputePeriodSummary(doc, kind).Grid.RowCount());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OutputsOfHugePhases)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

// Such phases in succession run to the year 9999: the weekly summary keeps the weeks of a
// thousand years, 52,178 rows.
void BM_WeeklySummaryOfMillennia(benchmark::State& state)
{
    DialogHook::SetScripted(true);
    ScheduleDocument doc;
    FillSchedule(doc, 1);
    doc.Phases.SetCells(PhaseColEnd, FirstPhaseRow, FormatDateWithWeekday(31, 12, 9999));
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputePeriodSummary(doc, 1).Grid.RowCount());
}
BENCHMARK(BM_WeeklySummaryOfMillennia)->Unit(benchmark::kMillisecond);

void BM_GanttAndWeeklySummary(benchmark::State& state)
{
    DialogHook::SetScripted(true);
    QTemporaryDir dir;
    ScheduleDocument doc;
    FillSchedule(doc, int(state.range(0)));
    PhasesRecalculate(doc, FirstPhaseRow, LastPhaseRow(doc.Phases), true, false, false);
    for (auto _ : state) {
        GanttWriteData(doc, FirstPhaseRow, LastPhaseRow(doc.Phases), dir.filePath(QStringLiteral("DGrafico.Tmp")));
        benchmark::DoNotOptimize(ComputePeriodSummary(doc, 1).Grid.RowCount());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GanttAndWeeklySummary)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

int main(int argc, char** argv)
{
    ResetProgramState();
    return RunBenchmarksInApplication(argc, argv);
}
