#pragma once
// The chart hand-over file and what the chart windows make of it. The file holds a title line,
// then label and value lines in pairs (or, for the Gantt chart, bars of seven lines and links of
// three); nothing in it says which form it is: the window that reads it decides.
#include "sitecosts/chartservices.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// The most points or bars a chart takes from one file; the rest is left out and the window says
// so, which keeps a stray huge file from stalling the window.
inline constexpr int MaxChartPoints = 1000;
// The series a multi-series window holds; the eleventh load reuses the first.
inline constexpr int MultiChartSeriesCount = 10;

struct ChartPoint
{
    QString Label;
    double Value = 0;
    qint32 Colour = 0; // red + 256 x green + 65536 x blue
};

// The file read as one series.
struct ChartFileContent
{
    bool Opened = false; // false: no file, the chart stays empty
    QString Title;
    QList<ChartPoint> Points; // colours not yet given
    int PointsLeftOut = 0;    // pairs past MaxChartPoints
};

ChartFileContent ParseChartLines(const QStringList& lines);
ChartFileContent ReadChartData(const QString& path);

// The points of a single-series chart with their colours: each the next colour of the shared
// cycle when colours is on, else red.
QList<ChartPoint> ColourChartPoints(const QList<ChartPoint>& points, bool colours);
bool AnyNegative(const QList<ChartPoint>& points);

// What a point's mark shows.
enum class ChartMarkStyle { Percent, Value, Label, LabelPercent };
// total: the sum of the series' values taken without sign, so shares stay meaningful when some
// values are negative.
QString ChartMarkText(ChartMarkStyle style, const ChartPoint& point, double total);
double ChartShareTotal(const QList<ChartPoint>& points);

struct ChartSeriesData
{
    QString Title;
    QList<ChartPoint> Points;
    bool NegativeSeen = false; // bars drawn plain instead of with a gradient
};

// The series of a multi-series window between loads.
struct MultiChartState
{
    QString ChartTitle;
    std::array<ChartSeriesData, MultiChartSeriesCount> Series;
    int Current = -1;      // the series filled last; -1 after creation and after "Azzera"
    int TitleLength = 100; // series titles are cut to this
    int PointsLeftOut = 0; // of the last load
    int SeriesLoaded = 0;  // series filled since the last clear, at most MultiChartSeriesCount
    // "Azzera": every series empty and titled "-", the next load fills the first series.
    void Clear();
};

// One load into the next series of the state; with pointsPerSeries > 0 the pairs are cut into
// runs of that many points, each its own series, labels split at their first "." into the
// point's label and the series title. first: the file's title becomes the chart title when the
// load starts at the first series. False when the file cannot be opened (the series advanced to
// stays empty).
bool MultiChartReadData(MultiChartState& state, const QString& path, bool first, int pointsPerSeries);
// The same from lines already read (no file: nothing loaded).
void MultiChartReadLines(MultiChartState& state, const QStringList& lines, bool first, int pointsPerSeries);
// The colour of series i (0-based) of a multi-series chart.
qint32 MultiChartSeriesColour(int series);

// The Gantt form.
inline const QString GanttLinkMarker = QStringLiteral("##LegamiDelleFasi##");

struct GanttBar
{
    QString Label;
    QDate Start; // invalid when the file's three numbers make no date
    QDate End;
    qint32 Colour = 0; // given when loaded into a window
};

struct GanttLink
{
    int From = 0; // bar numbers, from 0 in file order
    int To = 0;
};

struct GanttChartData
{
    bool Opened = false;
    QString Title;
    QList<GanttBar> Bars;
    QList<GanttLink> Links; // only links between bars of the file
    int BarsLeftOut = 0;
};

GanttChartData ParseGanttLines(const QStringList& lines);
GanttChartData ReadGanttData(const QString& path);
// Writes the Gantt form: title, the bars, then the links.
bool WriteGanttData(const QString& path, const QString& title, const QList<GanttBar>& bars,
                    const QList<GanttLink>& links);

// Saved copies (.das, .dac) are line by line copies of the hand-over file: saving copies it to
// the chosen file, opening copies the chosen file over it. False when nothing or not all was
// copied; the destination then stays as it was.
bool SaveChartCopy(const QString& copyPath);
bool LoadChartCopy(const QString& copyPath);
