#pragma once
// The chart windows as the rest of the program calls them. A chart never takes its data as
// arguments: the caller writes the chart hand-over file first, then calls an entry, which shows
// its window modally on what the file holds (an empty chart when there is no file).
#include <QList>
#include <QString>

// "DGrafico.Tmp" in the program folder.
QString ChartDataFilePath();

// One label and value pair as a writer puts it in the file.
struct ChartPair
{
    QString Label;
    QString Value;
};

// Writes the file: title, then each pair, "*" for an empty label and "0" for an empty value so
// that no blank line ever shifts the pairs after it. False (and the old file kept) on failure.
bool WriteChartData(const QString& path, const QString& title, const QList<ChartPair>& pairs);

// The category summary's two charts (saved copies kept in the program folder).
void ShowBarChart();
void ShowPieChart();

// The site-cost charts; saved copies are kept beside `site` (a site's path without extension).
void ShowCostsBarChart(const QString& site);
void ShowCostsPieChart(const QString& site);
void ShowLineChart(const QString& site);
void ShowHorizontalBarChart(const QString& site);
void ShowAreaChart(const QString& site);
void ShowPointChart(const QString& site);
// Ten series cut from the file in runs of pointsPerSeries points (0: the whole file one series).
void ShowMultiBarChart(const QString& site, int pointsPerSeries);
void ShowMultiLineChart(const QString& site, int pointsPerSeries);

// The works schedule's bars and links, from the Gantt form of the file.
void ShowGanttChart();
