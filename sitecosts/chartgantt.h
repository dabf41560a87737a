#pragma once
// The Gantt chart: one bar per row between its start and end dates, connectors for the links,
// dates along the bottom. Drawn through the canvas, so the window, the printer and a PDF show
// the same chart.
#include "sitecosts/chartdata.h"

#include <QImage>
#include <QRect>
#include <QWidget>

class Canvas;

struct GanttDrawOptions
{
    bool Labels = false; // each bar's label beside it
    bool ThreeD = true;  // a depth shadow behind each bar
};

// Draws the chart in the area of the canvas's current page.
void DrawGanttChart(Canvas& canvas, const QRect& area, const GanttChartData& data, const GanttDrawOptions& options);
// The first and last day the time axis spans (a week around today's date when no bar has dates).
void GanttDayRange(const GanttChartData& data, QDate& first, QDate& last);

// The window's chart area: paints the chart at the widget's size.
class GanttView : public QWidget
{
    Q_OBJECT
public:
    explicit GanttView(QWidget* parent = nullptr);
    void SetChart(const GanttChartData* data, const GanttDrawOptions& options);
    // At a given size, 96 dots per inch.
    QImage Render(QSize size) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const GanttChartData* data_ = nullptr;
    GanttDrawOptions options_;
};
