/*
 * Times the two grid exports and the text report layout on one generated table of 10,001 rows: a
 * header row and 10,000 items. Each case builds its rows once, outside the timed loop. Only
 * BuildGridExport, BuildWizardExport or WriteGrid runs in each iteration, and DoNotOptimize keeps
 * its result live.
 */
#include "reports/gridexport.h"
#include "reports/textgridreport.h"

#include <benchmark/benchmark.h>

namespace {

// A bill-like table: code, description, unit, quantity, price, amount.
GridRowsText MakeRows(int count)
{
    GridRowsText rows;
    // One slot for the header row plus one for each of the `count` item rows.
    rows.reserve(count + 1);
    rows.append({"Codice", "Descrizione", "U.M.", "Quantità", "Prezzo", "Importo"});
    // Counting from 1 gives codes A.00001 to A.10000, padded to five digits. The description
    // repeats every 97 rows and holds a semicolon and double quotes, so every row has cells with
    // those characters.
    for (int i = 1; i <= count; ++i)
        rows.append({QStringLiteral("A.%1").arg(i, 5, 10, QLatin1Char('0')),
                     QStringLiteral("Fornitura e posa in opera di calcestruzzo; classe C25/30 \"tipo %1\"").arg(i % 97),
                     QStringLiteral("m³"), QStringLiteral("%1,50").arg(i % 1000), QStringLiteral("123,45"),
                     QStringLiteral("%1,75").arg(i * 3)});
    return rows;
}

} // namespace

static void BM_EsportaDelimited10000Rows(benchmark::State& state)
{
    const GridRowsText rows = MakeRows(10000);
    // Six flags, one for each column MakeRows produces, all set, so every column is exported.
    const QList<bool> ticked(6, true);
    TGridExportSettings settings;
    settings.ExportFieldNames = true;
    settings.DelimiterIndex = 3;
    settings.QualifierIndex = 2;
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildGridExport(rows, ticked, settings));
}
BENCHMARK(BM_EsportaDelimited10000Rows)->Unit(benchmark::kMillisecond);

static void BM_EsportaFixedWidth10000Rows(benchmark::State& state)
{
    const GridRowsText rows = MakeRows(10000);
    const QList<bool> ticked(6, true);
    TGridExportSettings settings;
    settings.FixedWidth = true;
    settings.DelimiterIndex = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildGridExport(rows, ticked, settings));
}
BENCHMARK(BM_EsportaFixedWidth10000Rows)->Unit(benchmark::kMillisecond);

static void BM_WizardCsv10000Rows(benchmark::State& state)
{
    const GridRowsText rows = MakeRows(10000);
    ExportParameters p;
    p.All = true;
    p.NamesInFirstRow = true;
    p.DropEmptyRows = true;
    p.DelimiterIndex = 5;
    p.QualifierIndex = 1;
    p.Lengths = {8, 60, 4, 10, 10, 12};
    // Only the last three columns (quantity, price, amount) get the alignment "destra". The first
    // three keep whatever ExportParameters holds by default.
    p.Alignments[3] = p.Alignments[4] = p.Alignments[5] = QStringLiteral("destra");
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildWizardExport(rows, p));
}
BENCHMARK(BM_WizardCsv10000Rows)->Unit(benchmark::kMillisecond);

static void BM_TextReportLayout10000Rows(benchmark::State& state)
{
    const GridRowsText rows = MakeRows(10000);
    GridTextColumns text;
    // Columns 0 to 2 (code, description, unit) are marked in `text`; the three numeric columns are
    // not.
    text.set(0);
    text.set(1);
    text.set(2);
    // The settings, writer and mask are rebuilt inside the loop, so no round starts from state
    // left by the previous one. Their construction is part of the timed work.
    for (auto _ : state) {
        TTextReportSettings settings;
        TextReportWriter writer;
        QString mask = QStringLiteral("SSSSSS");
        benchmark::DoNotOptimize(writer.WriteGrid(rows, 0, 10000, 0, text, mask, settings, 9));
    }
}
BENCHMARK(BM_TextReportLayout10000Rows)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
