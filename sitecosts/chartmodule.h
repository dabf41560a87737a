#pragma once
// The chart windows are built as a module of their own (they bring Qt Charts and the OpenGL libraries, which the
// program would otherwise load at every start): the program loads it at its first chart. A binary that links the
// chart windows in (the tests) has them registered at its start instead.
#include <QString>

using ChartWindowRunner = void (*)(const QString& formName, const QString& copySite, int pointsPerSeries);

// Called by the chart windows' code as it is loaded.
void RegisterChartWindows(ChartWindowRunner runner);

// Shows the chart window of the given form modally, loading the module first if needed; on a failed load the user
// is told why and nothing is shown.
void RunChartWindow(const QString& formName, const QString& copySite = QString(), int pointsPerSeries = 0);
