/*
 * Shows the chart windows from a separately loaded module. Each Show entry names a form and passes
 * it to RunChartWindow, which loads the module on first use and calls the runner the module
 * registered. Loading the module runs its static registration, which calls RegisterChartWindows. A
 * binary with the windows linked in registers at its start and never loads anything. The runner
 * pointer is the only state the file keeps.
 */
#include "sitecosts/chartmodule.h"

#include "core/messages.h"
#include "sitecosts/chartservices.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace {

// Set only by RegisterChartWindows; it stays null until a module or a linked-in build registers.
ChartWindowRunner chartWindowRunner = nullptr;

bool LoadChartModule()
{
    // Once a runner is registered, nothing is loaded, not even the first time in a binary that
    // links the windows in.
    if (chartWindowRunner)
        return true;
    // Beside the executable; loaded once and kept: its windows' classes must outlive any window the user opened.
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vemocharts.so"));
    QLibrary module(path);
    // Every symbol resolved at load, so that a module that does not fit this program fails here, with a message,
    // not later in the middle of a window.
    module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!module.load()) {
        ReportError(QStringLiteral("impossibile caricare i grafici (%1): %2")
                        .arg(QDir::toNativeSeparators(path), module.errorString()));
        return false;
    }
    // load() ran the module's initialisers. A module that loaded but never called
    // RegisterChartWindows leaves the runner null, and this branch catches that case.
    if (!chartWindowRunner) {
        ReportError(QStringLiteral("impossibile caricare i grafici (%1): il modulo non li contiene")
                        .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

} // namespace

void RegisterChartWindows(ChartWindowRunner runner)
{
    chartWindowRunner = runner;
}

void RunChartWindow(const QString& formName, const QString& copySite, int pointsPerSeries)
{
    // Nothing is shown when the load fails; LoadChartModule has already reported the error.
    if (LoadChartModule())
        chartWindowRunner(formName, copySite, pointsPerSeries);
}

void ShowBarChart()
{
    RunChartWindow(QStringLiteral("TFormGbar"));
}

void ShowPieChart()
{
    RunChartWindow(QStringLiteral("TFormGcir"));
}

void ShowCostsBarChart(const QString& site)
{
    RunChartWindow(QStringLiteral("TFormGbarCostiC"), site);
}

void ShowCostsPieChart(const QString& site)
{
    RunChartWindow(QStringLiteral("TFormGcirCostiC"), site);
}

void ShowLineChart(const QString& site)
{
    RunChartWindow(QStringLiteral("TFormGlin"), site);
}

void ShowHorizontalBarChart(const QString& site)
{
    RunChartWindow(QStringLiteral("TFormGorz"), site);
}

void ShowAreaChart(const QString& site)
{
    RunChartWindow(QStringLiteral("TFormGvol"), site);
}

void ShowPointChart(const QString& site)
{
    RunChartWindow(QStringLiteral("TFormGpun"), site);
}

void ShowMultiBarChart(const QString& site, int pointsPerSeries)
{
    RunChartWindow(QStringLiteral("TFormGtot"), site, pointsPerSeries);
}

void ShowMultiLineChart(const QString& site, int pointsPerSeries)
{
    RunChartWindow(QStringLiteral("TFormGtli"), site, pointsPerSeries);
}

void ShowGanttChart()
{
    RunChartWindow(QStringLiteral("TFormCrGraf"));
}
