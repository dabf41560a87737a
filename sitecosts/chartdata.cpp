/*
 * Reads and writes the chart hand-over file and turns its lines into chart data: label and value
 * pairs become one series, runs of pairs become the series of a multi-series state, and the Gantt
 * form becomes bars and links. Every read, write and copy goes through the same path resolution,
 * so all of them reach the same file however its name is cased. Readers keep at most
 * MaxChartPoints items and count the rest for the window to report. The only state kept between
 * calls is the MultiChartState the caller passes in, whose Current slot each load moves on by one.
 */
#include "sitecosts/chartdata.h"

#include "core/globalhelpers.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"
#include "platform/textfile.h"
#include "platform/winfs.h"
#include "sitecosts/chartservices.h"

#include <cmath>

namespace {

// The native form of the path, then looked up without regard to case.
QString ResolvedPath(const QString& path)
{
    return ResolveCaseInsensitive(NativePath(path));
}

// When the file cannot be opened, this returns false and leaves lines untouched. Otherwise every
// line of the file replaces what lines held.
bool ReadLines(const QString& path, QStringList& lines)
{
    TextFileReader reader;
    if (!reader.Open(ResolvedPath(path)))
        return false;
    lines = reader.Lines();
    return true;
}

// Only space and tab count as blanks here, so any other character, whitespace or not, starts a
// label.
bool IsSkippedBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Walks the label and value pairs after the title. Before each pair, blanks, tabs and line ends
// are skipped, so a pair starts at the first character that is none of them; the value is the
// whole next line.
class PairReader
{
public:
    // Only a reference to the list is kept, so the list must outlive the reader.
    explicit PairReader(const QStringList& lines) : lines_(lines) {}

    // Take the lines "T", "", "  Cem", "12", "Acc". The first call skips the empty line and the
    // two spaces and returns "Cem" and "12". The second returns "Acc" with an empty value, and the
    // third returns false. Leading blanks are cut from a label but never from a value.
    bool Next(QString& label, QString& value)
    {
        while (line_ < lines_.size()) {
            const QString& text = lines_.at(line_);
            while (column_ < text.size() && IsSkippedBlank(text.at(column_)))
                ++column_;
            if (column_ < text.size())
                break;
            ++line_;
            column_ = 0;
        }
        // Only blank lines were left after the title or the last pair, so there is no further
        // pair.
        if (line_ >= lines_.size())
            return false;
        label = lines_.at(line_).mid(column_);
        ++line_;
        column_ = 0;
        // A label on the file's last line still makes a pair, with an empty value.
        value = line_ < lines_.size() ? lines_.at(line_) : QString();
        ++line_;
        return true;
    }

private:
    const QStringList& lines_;
    qsizetype line_ = 1; // line 0 is the title
    qsizetype column_ = 0;
};

// A value that does not parse counts as 0, so a bad value line still gives a point.
double ChartValue(const QString& text)
{
    double x = 0;
    return ParseNumber(text, x, 1) ? x : 0;
}

// "Gen.2008" -> "Gen" and "2008"; a label without "." is the point's whole label.
QString PointPart(const QString& label)
{
    const qsizetype dot = label.indexOf(QLatin1Char('.'));
    return dot < 0 ? label : label.left(dot);
}

// The split is at the first "." only, so "Gen.2008.b" gives "2008.b". A label without a dot gives
// an empty series title.
QString SeriesPart(const QString& label)
{
    const qsizetype dot = label.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : label.mid(dot + 1);
}

// Always consumes one line. A line that is not a plain integer once trimmed gives 0.
int GanttInteger(TextFileReader& reader)
{
    int n = 0;
    return ParsePlainInteger(reader.ReadLine().trimmed(), n) ? n : 0;
}

// Checks from the reader's current line to the end. The Gantt loop stops on this, so trailing
// blank lines never become a bar.
bool OnlyBlankLinesLeft(const TextFileReader& reader)
{
    for (qsizetype i = reader.LineNumber(); i < reader.Lines().size(); ++i)
        if (!reader.Lines().at(i).trimmed().isEmpty())
            return false;
    return true;
}

// The next series (after the tenth the first again), emptied for a load.
void AdvanceSeries(MultiChartState& state)
{
    // From -1, as after Clear, this gives 0. From 9 it wraps to 0 and overwrites the first series,
    // while SeriesLoaded stays at 10.
    state.Current = (state.Current + 1) % MultiChartSeriesCount;
    ChartSeriesData& series = state.Series[size_t(state.Current)];
    series.Points.clear();
    series.NegativeSeen = false;
    state.SeriesLoaded = std::min(MultiChartSeriesCount, state.SeriesLoaded + 1);
}

} // namespace

QString ChartDataFilePath()
{
    return ProgramFilePath(QStringLiteral("DGrafico.Tmp"));
}

// Opened is set even for an empty list, which then gives an empty title and no points.
ChartFileContent ParseChartLines(const QStringList& lines)
{
    ChartFileContent content;
    content.Opened = true;
    content.Title = lines.value(0);
    PairReader pairs(lines);
    QString label;
    QString value;
    while (pairs.Next(label, value)) {
        // Pairs past the cap are still walked, so the count covers all of them: 1200 pairs give
        // 1000 points and 200 left out.
        if (content.Points.size() >= MaxChartPoints) {
            ++content.PointsLeftOut;
            continue;
        }
        // The colour stays 0 here; ColourChartPoints assigns it later.
        content.Points.append({label, ChartValue(value), 0});
    }
    return content;
}

ChartFileContent ReadChartData(const QString& path)
{
    QStringList lines;
    // A missing or unreadable file gives default content, with Opened false and no points.
    if (!ReadLines(path, lines))
        return {};
    return ParseChartLines(lines);
}

bool WriteChartData(const QString& path, const QString& title, const QList<ChartPair>& pairs)
{
    TextFileWriter writer;
    writer.WriteLine(title);
    for (const ChartPair& pair : pairs) {
        writer.WriteLine(pair.Label.isEmpty() ? QStringLiteral("*") : pair.Label);
        writer.WriteLine(pair.Value.isEmpty() ? QStringLiteral("0") : pair.Value);
    }
    return writer.Save(ResolvedPath(path));
}

QList<ChartPoint> ColourChartPoints(const QList<ChartPoint>& points, bool colours)
{
    // Works on a copy of the points. Each point takes the next colour of the cycle in turn, so a
    // second call gives the same points other colours.
    QList<ChartPoint> coloured = points;
    for (ChartPoint& point : coloured)
        point.Colour = colours ? NextChartColour() : RgbColour(255, 0, 0);
    return coloured;
}

bool AnyNegative(const QList<ChartPoint>& points)
{
    for (const ChartPoint& point : points)
        if (point.Value < 0)
            return true;
    return false;
}

// Signs are dropped, so the values 3 and -1 give a total of 4.
double ChartShareTotal(const QList<ChartPoint>& points)
{
    double total = 0;
    for (const ChartPoint& point : points)
        total += std::fabs(point.Value);
    return total;
}

QString ChartMarkText(ChartMarkStyle style, const ChartPoint& point, double total)
{
    // The share keeps the value's sign: -1 out of a total of 4 gives -25 %. A total of zero gives
    // 0 % rather than a division by zero.
    const double share = total > 0 ? point.Value * 100 / total : 0;
    const QString shareText = FormatNumber(11, false, share) + QStringLiteral(" %");
    switch (style) {
    case ChartMarkStyle::Percent:
        return shareText;
    case ChartMarkStyle::Value:
        return FormatNumber(1, false, point.Value);
    case ChartMarkStyle::LabelPercent:
        return point.Label + QLatin1Char(' ') + shareText;
    // Label leaves the switch and reaches the same final return as any value not listed.
    case ChartMarkStyle::Label:
        break;
    }
    return point.Label;
}

void MultiChartState::Clear()
{
    // Each series is titled "-" and left with no points and no negative flag. Setting Current to
    // -1 makes the next AdvanceSeries land on slot 0.
    for (ChartSeriesData& series : Series)
        series = ChartSeriesData{QStringLiteral("-"), {}, false};
    Current = -1;
    SeriesLoaded = 0;
    PointsLeftOut = 0;
}

qint32 MultiChartSeriesColour(int series)
{
    static const std::array<qint32, MultiChartSeriesCount> colours = {
        RgbColour(255, 0, 0),   RgbColour(0, 128, 0),     RgbColour(255, 192, 0), RgbColour(0, 0, 255),
        RgbColour(128, 0, 128), RgbColour(128, 128, 128), RgbColour(255, 0, 255), RgbColour(0, 128, 128),
        RgbColour(0, 0, 128),   RgbColour(128, 0, 0)};
    // The double modulo keeps negative numbers in range: -1 gives ((-1 % 10) + 10) % 10 = 9, and
    // 13 gives 3.
    return colours[size_t(((series % MultiChartSeriesCount) + MultiChartSeriesCount) % MultiChartSeriesCount)];
}

// Take pointsPerSeries 2 and the labels Gen.2008, Feb.2008 and Gen.2009. The first series is
// titled "2008" and gets the points Gen and Feb. The third pair advances to a second series titled
// "2009", which gets Gen and then one "*" point of value 0 to fill its run.
void MultiChartReadLines(MultiChartState& state, const QStringList& lines, bool first, int pointsPerSeries)
{
    // A negative count acts as 0, so the whole file becomes one series.
    const int n = std::max(0, pointsPerSeries);
    auto advance = [&state] { AdvanceSeries(state); };
    auto current = [&state]() -> ChartSeriesData& { return state.Series[size_t(state.Current)]; };
    auto title = [&state](const QString& text) { return text.left(state.TitleLength); };

    // A load always starts in a freshly emptied slot, even when the file holds no pairs.
    advance();
    state.PointsLeftOut = 0;
    const QString fileTitle = lines.value(0);
    // Current is 0 after a Clear and also after the slots wrap past the tenth series; in both
    // cases a first load sets the chart title.
    if (first && state.Current == 0)
        state.ChartTitle = fileTitle;
    if (n == 0)
        current().Title = title(fileTitle);

    PairReader pairs(lines);
    QString label;
    QString value;
    int count = 0;
    int taken = 0;
    while (pairs.Next(label, value)) {
        // taken counts the kept pairs across every run of this load, so the cap applies to the
        // whole file, not to each series.
        if (taken >= MaxChartPoints) {
            ++state.PointsLeftOut;
            continue;
        }
        ++taken;
        // A new series begins only when a further pair arrives. A file whose pairs exactly fill
        // the last run therefore leaves no empty series behind it.
        if (n > 0 && count == n) {
            advance();
            count = 0;
        }
        if (n > 0 && count == 0)
            current().Title = title(SeriesPart(label));
        ++count;
        const double x = ChartValue(value);
        // Set once any value in the series is negative, and kept for the rest of that series.
        current().NegativeSeen = current().NegativeSeen || x < 0;
        current().Points.append({n > 0 ? PointPart(label) : label, x, MultiChartSeriesColour(state.Current)});
    }
    // A short last run is padded with "*" points of value 0, so every series of the load has n
    // points.
    if (n > 0 && count > 0)
        for (; count < n; ++count)
            current().Points.append({QStringLiteral("*"), 0, MultiChartSeriesColour(state.Current)});
}

bool MultiChartReadData(MultiChartState& state, const QString& path, bool first, int pointsPerSeries)
{
    QStringList lines;
    if (!ReadLines(path, lines)) {
        // The next slot is still emptied and counted in SeriesLoaded, while PointsLeftOut and the
        // chart title stay as they were.
        AdvanceSeries(state);
        return false;
    }
    MultiChartReadLines(state, lines, first, pointsPerSeries);
    return true;
}

// After the title line, each group is either a label followed by six integer lines, or the link
// marker followed by two integer lines. The six are the start day, month and year, then the end
// day, month and year. The two are the from and to bar numbers.
GanttChartData ParseGanttLines(const QStringList& lines)
{
    GanttChartData data;
    data.Opened = true;
    TextFileReader reader(lines);
    data.Title = reader.ReadLine();
    QList<GanttLink> links;
    int barsInFile = 0;
    // Another group is read as long as any non-blank line remains.
    while (!OnlyBlankLinesLeft(reader)) {
        const QString line = reader.ReadLine();
        if (line == GanttLinkMarker) {
            const int from = GanttInteger(reader);
            const int to = GanttInteger(reader);
            links.append({from, to});
            continue;
        }
        GanttBar bar;
        bar.Label = line;
        const int startDay = GanttInteger(reader);
        const int startMonth = GanttInteger(reader);
        const int startYear = GanttInteger(reader);
        const int endDay = GanttInteger(reader);
        const int endMonth = GanttInteger(reader);
        const int endYear = GanttInteger(reader);
        // QDate takes year, month and day in that order. Numbers that make no date, such as a 0
        // from a bad line, give an invalid date, and the drawing then shows only the bar's label.
        bar.Start = QDate(startYear, startMonth, startDay);
        bar.End = QDate(endYear, endMonth, endDay);
        // Bars past the cap still count in barsInFile, so link numbers keep counting bars in file
        // order. A link to a dropped bar then fails the range check below.
        if (++barsInFile > MaxChartPoints)
            ++data.BarsLeftOut;
        else
            data.Bars.append(bar);
    }
    // A link naming a bar that is not there joins nothing.
    for (const GanttLink& link : links)
        if (link.From >= 0 && link.From < data.Bars.size() && link.To >= 0 && link.To < data.Bars.size())
            data.Links.append(link);
    return data;
}

GanttChartData ReadGanttData(const QString& path)
{
    QStringList lines;
    if (!ReadLines(path, lines))
        return {};
    return ParseGanttLines(lines);
}

bool WriteGanttData(const QString& path, const QString& title, const QList<GanttBar>& bars,
                    const QList<GanttLink>& links)
{
    TextFileWriter writer;
    writer.WriteLine(title);
    for (const GanttBar& bar : bars) {
        writer.WriteLine(IsBlank(bar.Label) ? QStringLiteral("*") : bar.Label);
        // Start and then End, each written as day, month and year, which is the order
        // ParseGanttLines reads them back. An invalid date writes QDate's zeros, which read back
        // as an invalid date.
        for (const QDate& date : {bar.Start, bar.End}) {
            writer.WriteInt(date.day());
            writer.WriteInt(date.month());
            writer.WriteInt(date.year());
        }
    }
    for (const GanttLink& link : links) {
        writer.WriteLine(GanttLinkMarker);
        writer.WriteInt(link.From);
        writer.WriteInt(link.To);
    }
    return writer.Save(ResolvedPath(path));
}

bool SaveChartCopy(const QString& copyPath)
{
    // The copy's path is used as given; only the hand-over file's name is resolved.
    return CopyTextFile(ResolvedPath(ChartDataFilePath()), copyPath);
}

bool LoadChartCopy(const QString& copyPath)
{
    // Both the chosen file and the hand-over file are resolved here.
    return CopyTextFile(ResolvedPath(copyPath), ResolvedPath(ChartDataFilePath()));
}
