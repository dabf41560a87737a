/*
 * Lays out and draws the Gantt chart on a Canvas. It draws a title band, a column of bar labels at
 * most a third of the width, a plot frame with dated ticks below it, one row per bar, and arrowed
 * connectors for the links. Every size follows from the area's height through a small unit, so the
 * same code fits a widget image and a printer page. GanttDayRange fixes the days the axis spans,
 * and dayX maps a day to a pixel for the ticks, bars and links alike. GanttView keeps only a
 * pointer to the data and redraws the whole chart into an image on each paint.
 */
#include "sitecosts/chartgantt.h"

#include "core/dates.h"
#include "core/globalhelpers.h"
#include "platform/canvas.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace {

// A bar is drawn only with both dates valid. With either date invalid, the row shows the label but
// no bar, shadow or link.
bool HasDates(const GanttBar& bar)
{
    return bar.Start.isValid() && bar.End.isValid();
}

qint32 Darker(qint32 bgr)
{
    // darker(200) halves the colour's brightness; the result is the colour of the 3D shadow.
    return BgrFromColour(ColourFromBgr(bgr).darker(200));
}

const QString DateFormat = QStringLiteral("dd/MM/yyyy");

} // namespace

void GanttDayRange(const GanttChartData& data, QDate& first, QDate& last)
{
    first = QDate();
    last = QDate();
    for (const GanttBar& bar : data.Bars) {
        if (!HasDates(bar))
            continue;
        // Start and end may come in either order; the earlier date is taken as the start.
        const QDate from = std::min(bar.Start, bar.End);
        const QDate to = std::max(bar.Start, bar.End);
        if (!first.isValid() || from < first)
            first = from;
        if (!last.isValid() || to > last)
            last = to;
    }
    // When no bar has dates, the axis spans seven days from today, so it still has a range.
    if (!first.isValid()) {
        first = SystemDate();
        last = first.addDays(6);
    }
}

void DrawGanttChart(Canvas& canvas, const QRect& area, const GanttChartData& data, const GanttDrawOptions& options)
{
    // A 600-pixel-high area gives a unit of 5. Any area under 240 pixels high gives 1.
    const int unit = std::max(1, area.height() / 120); // a small step that follows the page's scale
    canvas.SetBrushClear(false);
    canvas.SetBrushColour(0xffffff);
    canvas.SetPenColour(0xffffff);
    // right()+1 and bottom()+1 reach the area's last pixel, because QRect's right and bottom are
    // inclusive.
    canvas.Rectangle(area.left(), area.top(), area.right() + 1, area.bottom() + 1);

    canvas.SetFont(QStringLiteral("Arial"), CanvasBold, 12, 0);
    const int titleHeight = canvas.TextHeight(data.Title) + 2 * unit;
    canvas.TextInBox(QRect(area.left(), area.top(), area.width(), titleHeight), data.Title, CanvasAlignCentre,
                     CanvasAlignMiddle);

    canvas.SetFont(QStringLiteral("Arial"), 0, 8, 0);
    const int textHeight = canvas.TextHeight(QStringLiteral("Ag"));
    int labelWidth = 0;
    for (const GanttBar& bar : data.Bars)
        labelWidth = std::max(labelWidth, canvas.TextWidthUpTo(bar.Label, area.width() / 3));
    // The widest label counts for at most a third of the area, with one unit of margin on each
    // side.
    labelWidth = std::min(labelWidth, area.width() / 3) + 2 * unit;
    const int dateWidth = canvas.TextWidth(QStringLiteral("00/00/0000"));
    // Half a date's width is left on the right, so the last date, centred on its tick, stays
    // inside the area. A text row and margins are left at the bottom for the dates.
    const QRect plot(area.left() + labelWidth, area.top() + titleHeight,
                     area.width() - labelWidth - dateWidth / 2 - unit,
                     area.height() - titleHeight - textHeight - 4 * unit);
    if (plot.width() <= 0 || plot.height() <= 0)
        return;

    QDate first;
    QDate last;
    GanttDayRange(data, first, last);
    // The count includes both ends: a range from a day to the same day is 1 day.
    const qint64 days = first.daysTo(last) + 1;
    const int rows = std::max<int>(1, int(data.Bars.size()));
    const double rowHeight = double(plot.height()) / rows;
    // A bar is 60 % of its row, but no taller than two text lines and never under one pixel.
    const int barHeight = std::max(1, std::min(int(rowHeight * 0.6), 2 * textHeight));
    const int depth = options.ThreeD ? std::max(1, std::min(barHeight / 4, 2 * unit)) : 0;
    // The days span the frame less a bar's depth: the last bar and its shadow end inside it.
    const int span = std::max(1, plot.width() - depth - 1);
    // Day d of the range starts d x span / days from the left. With 10 days and a span of 500, day
    // 3 starts 150 pixels in.
    auto dayX = [&](const QDate& date) { return plot.left() + int(double(first.daysTo(date)) * span / double(days)); };
    auto rowTop = [&](int row) { return plot.top() + int(row * rowHeight); };

    // Frame, row lines and the dates of the bottom axis, as many as fit side by side.
    canvas.SetPenColour(RgbColour(128, 128, 128));
    canvas.SetBrushClear(true);
    canvas.Rectangle(plot.left(), plot.top(), plot.right() + 1, plot.bottom() + 1);
    // Ticks fall on whole days: on a short span several would share a day or come closer than a
    // label's width, so a date is written only where it clears the one before.
    const int ticks = std::max(1, std::min<int>(int(days), plot.width() / std::max(1, dateWidth + 4 * unit)));
    int clearFrom = std::numeric_limits<int>::min();
    for (int i = 0; i <= ticks; ++i) {
        // Tick i of n falls (days - 1) x i / n days in, so the first tick is the first day and the
        // last tick is the last day.
        const QDate date = first.addDays(qint64(double(days - 1) * i / ticks));
        const int x = dayX(date);
        const QRect box(x - dateWidth / 2 - unit, plot.bottom() + unit, dateWidth + 2 * unit, textHeight + unit);
        // A date whose box would overlap the last written one is skipped together with its grid
        // line.
        if (box.left() < clearFrom)
            continue;
        clearFrom = box.left() + box.width();
        canvas.SetPenColour(RgbColour(220, 220, 220));
        canvas.Line(x, plot.top(), x, plot.bottom());
        canvas.SetPenColour(0);
        canvas.Line(x, plot.bottom(), x, plot.bottom() + unit);
        canvas.TextInBox(box, date.toString(DateFormat), CanvasAlignCentre, CanvasAlignTop);
    }

    auto barBox = [&](int row) {
        const GanttBar& bar = data.Bars.at(row);
        const QDate from = std::min(bar.Start, bar.End);
        const QDate to = std::max(bar.Start, bar.End);
        const int top = rowTop(row) + int((rowHeight - barHeight) / 2);
        // The bar runs to the start of the day after its end: a one-day bar over 10 days and a 500
        // span is 50 pixels wide. A bar is always at least one pixel wide.
        return QRect(QPoint(dayX(from), top), QPoint(std::max(dayX(from) + 1, dayX(to.addDays(1))), top + barHeight));
    };
    for (int row = 0; row < data.Bars.size(); ++row) {
        const GanttBar& bar = data.Bars.at(row);
        // Every row gets its label, dated or not, cut to the characters that fit in the label
        // column.
        const QRect labelBox(area.left() + unit, rowTop(row), labelWidth - 2 * unit, int(rowHeight));
        canvas.SetFontColour(0);
        canvas.TextInBox(labelBox, bar.Label.left(canvas.FittingLength(bar.Label, labelBox.width())), CanvasAlignRight,
                         CanvasAlignMiddle);
        if (!HasDates(bar))
            continue;
        const QRect box = barBox(row);
        canvas.SetBrushClear(false);
        // The shadow, offset up and to the right by depth, is painted first, so the bar covers its
        // lower-left part.
        if (depth > 0) {
            canvas.SetPenColour(Darker(bar.Colour));
            canvas.SetBrushColour(Darker(bar.Colour));
            canvas.Rectangle(box.left() + depth, box.top() - depth, box.right() + depth, box.bottom() - depth);
        }
        canvas.SetPenColour(0);
        canvas.SetBrushColour(bar.Colour);
        canvas.Rectangle(box.left(), box.top(), box.right(), box.bottom());
        if (options.Labels) {
            // The label starts beyond the shadow and is clipped at the plot's right edge.
            const int x = box.right() + depth + unit;
            canvas.TextRect(QRect(x, box.top() - depth, std::max(0, plot.right() - x), box.height() + depth), x,
                            box.top() + (box.height() - textHeight) / 2, bar.Label);
        }
    }

    // A link leaves the end of its first bar and reaches the start of its second. Its line and
    // head follow the page's scale, or a printer's fine dots would leave them unseen.
    const int head = std::max(2 * unit, textHeight / 2);
    canvas.SetPenColour(RgbColour(0, 0, 128));
    canvas.SetPenWidth(std::max(1, unit / 4));
    for (const GanttLink& link : data.Links) {
        // Both numbers index into Bars, because ParseGanttLines keeps only links between bars it
        // kept.
        if (!HasDates(data.Bars.at(link.From)) || !HasDates(data.Bars.at(link.To)))
            continue;
        const QRect from = barBox(link.From);
        const QRect to = barBox(link.To);
        const int y1 = from.center().y();
        // A link going down meets the target's top edge; a link going up meets its bottom edge.
        const int y2 = link.To > link.From ? to.top() : to.bottom();
        const int x1 = from.right();
        // The vertical leg stays at least two units right of the source's end, so it is still
        // visible when the target starts before the source ends.
        const int x2 = std::max(to.left() + unit, x1 + 2 * unit);
        canvas.Line(x1, y1, x2, y1);
        canvas.Line(x2, y1, x2, y2);
        // Both barbs open back toward the horizontal leg, so the head points the way the link
        // runs.
        const int tip = y2 > y1 ? -head : head;
        canvas.Line(x2, y2, x2 - head / 2, y2 + tip);
        canvas.Line(x2, y2, x2 + head / 2, y2 + tip);
    }
    // Puts the pen back to width 1 for whatever draws next on this canvas.
    canvas.SetPenWidth(1);
}

GanttView::GanttView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Chart1"));
    setMinimumSize(200, 150);
}

void GanttView::SetChart(const GanttChartData* data, const GanttDrawOptions& options)
{
    // Only the pointer is kept, so the caller must keep the data alive for as long as the view can
    // paint.
    data_ = data;
    options_ = options;
    update();
}

QImage GanttView::Render(QSize size) const
{
    // The image is at least 1 x 1, so a zero widget size still gives a usable image. It is white
    // even when there is no data.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!data_)
        return image;
    ImageCanvas canvas(image, image.width(), image.height(), 96);
    DrawGanttChart(canvas, QRect(QPoint(0, 0), image.size()), *data_, options_);
    return image;
}

void GanttView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Each paint redraws the whole chart at the widget's current size.
    painter.drawImage(0, 0, Render(size()));
}
