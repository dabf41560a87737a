/*
 * Tests chart data handling. The single-chart hand-over file holds a title line and then label and
 * value lines, and the test covers its reader and writer. It also covers colouring from a shared
 * cycle, mark texts, multi-series loads cut into runs, Gantt bars with links, and copies of the
 * hand-over file. The fixture resets the thousands separator and the shared ChartColourIndex, so
 * every test starts at the same point in the colour cycle.
 */
#include "sitecosts/chartdata.h"

#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "platform/textfile.h"
#include "support/programfolder.h"
#include "support/qtprint.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class ChartDataTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        // A point thousands separator makes "1.234,50" read as 1234.5 and 1500 print as "1.500".
        SpaceThousandsSeparator = false;
        ChartColourIndex = 0;
    }
    void TearDown() override { ChartColourIndex = 0; }

    // Each point is described as label=value, so a whole list compares in one check.
    static QStringList Described(const QList<ChartPoint>& points)
    {
        QStringList texts;
        for (const ChartPoint& point : points)
            texts << point.Label + "=" + QString::number(point.Value);
        return texts;
    }
    static QStringList Described(const ChartSeriesData& series)
    {
        return QStringList{series.Title} + Described(series.Points);
    }
    void WriteHandOver(const QStringList& lines)
    {
        // The hand-over file is written as Latin-1 lines, each ending in CRLF.
        programFolder.WriteFile("DGrafico.Tmp", (lines.join("\r\n") + "\r\n").toLatin1());
    }
};

TEST_F(ChartDataTest, PairsAreReadAsTheWindowsReadThem)
{
    struct Case
    {
        const char* name;
        QStringList lines;
        QStringList points;
    };
    // The title is always the first line. Values are rounded to whole units: 1.234,50 gives 1235
    // and 0,4 gives 0.
    const Case cases[] = {
        {"title only", {"Titolo"}, {}},
        {"values with separators, rounded to units",
         {"T", "Scavi", "1.234,50", "Muri", "0,4"},
         {"Scavi=1235", "Muri=0"}},
        {"a value that is no number counts 0", {"T", "A", "dieci", "B", "-7"}, {"A=0", "B=-7"}},
        {"leading blanks and tabs leave the label", {"T", "  \tScavi", "5"}, {"Scavi=5"}},
        // A foreign tool's blank label line is skipped, so the value becomes the label.
        {"a blank label line shifts the pairs", {"T", "   ", "3", "B", "4"}, {"3=0", "4=0"}},
        {"blank lines between pairs are skipped", {"T", "A", "1", "", "", "B", "2", ""}, {"A=1", "B=2"}},
        {"a last label without value", {"T", "A", "1", "B"}, {"A=1", "B=0"}},
    };
    for (const Case& c : cases) {
        const ChartFileContent content = ParseChartLines(c.lines);
        EXPECT_EQ(content.Title, c.lines.first()) << c.name;
        EXPECT_EQ(Described(content.Points), c.points) << c.name;
        // None of these cases is long enough to lose points.
        EXPECT_EQ(content.PointsLeftOut, 0) << c.name;
    }
}

TEST_F(ChartDataTest, MissingFileGivesNothingAndAHugeFileIsCut)
{
    const ChartFileContent missing = ReadChartData(programFolder.FilePath("DGrafico.Tmp"));
    EXPECT_FALSE(missing.Opened);
    EXPECT_TRUE(missing.Points.isEmpty());

    QStringList lines{"Molti"};
    // Each pair uses the same number for label and value, so the last label kept shows where the
    // cut fell.
    for (int i = 0; i < MaxChartPoints + 5; ++i)
        lines << QString::number(i) << QString::number(i);
    WriteHandOver(lines);
    const ChartFileContent content = ReadChartData(ChartDataFilePath());
    ASSERT_TRUE(content.Opened);
    // The first MaxChartPoints pairs are kept; the five after them are only counted.
    ASSERT_EQ(content.Points.size(), MaxChartPoints);
    EXPECT_EQ(content.Points.last().Label, QString::number(MaxChartPoints - 1));
    EXPECT_EQ(content.PointsLeftOut, 5);
}

TEST_F(ChartDataTest, WriterNeverLeavesABlankLineThatWouldShiftThePairs)
{
    // The empty pair in the middle is the case under test.
    ASSERT_TRUE(WriteChartData(ChartDataFilePath(), "Titolo", {{"A", "1,5"}, {"", ""}, {"C", "3"}}));
    QFile file(ChartDataFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The empty pair is written as "*" and "0", so no blank line is left to shift the pairs that
    // follow.
    EXPECT_EQ(file.readAll(), QByteArray("Titolo\r\nA\r\n1,5\r\n*\r\n0\r\nC\r\n3\r\n"));
    // Reading back rounds 1,5 to 2.
    EXPECT_EQ(Described(ReadChartData(ChartDataFilePath()).Points), (QStringList{"A=2", "*=0", "C=3"}));
}

TEST_F(ChartDataTest, ColoursContinueTheSharedCycleAndRedWhenOff)
{
    const QList<ChartPoint> points{{"A", 1, 0}, {"B", 2, 0}};
    const QList<ChartPoint> first = ColourChartPoints(points, true);
    // The first colour handed out in a run is the cycle's second.
    EXPECT_EQ(first.at(0).Colour, RgbColour(0, 255, 0));
    EXPECT_EQ(first.at(1).Colour, RgbColour(0, 0, 255));
    // With colours off, every point is red and the shared cycle does not move: the next run below
    // resumes right after blue.
    const QList<ChartPoint> off = ColourChartPoints(points, false);
    EXPECT_EQ(off.at(0).Colour, RgbColour(255, 0, 0));
    EXPECT_EQ(off.at(1).Colour, RgbColour(255, 0, 0));
    // Another chart goes on where the last left the cycle.
    EXPECT_EQ(ColourChartPoints(points, true).at(0).Colour, RgbColour(255, 255, 0));
}

TEST_F(ChartDataTest, MarkTexts)
{
    const QList<ChartPoint> points{{"Scavi", 1500, 0}, {"Muri", -500, 0}};
    // The total adds the absolute values: 1500 + 500 = 2000.
    const double total = ChartShareTotal(points);
    EXPECT_DOUBLE_EQ(total, 2000);
    EXPECT_EQ(ChartMarkText(ChartMarkStyle::Percent, points[0], total), "75 %");
    // The sign is kept: -500 / 2000 gives -25 %.
    EXPECT_EQ(ChartMarkText(ChartMarkStyle::Percent, points[1], total), "-25 %");
    EXPECT_EQ(ChartMarkText(ChartMarkStyle::Value, points[0], total), "1.500");
    EXPECT_EQ(ChartMarkText(ChartMarkStyle::Label, points[1], total), "Muri");
    EXPECT_EQ(ChartMarkText(ChartMarkStyle::LabelPercent, points[0], total), "Scavi 75 %");
    // With a zero total the text is "0 %".
    EXPECT_EQ(ChartMarkText(ChartMarkStyle::Percent, {"Zero", 0, 0}, 0), "0 %");
}

TEST_F(ChartDataTest, MultiSeriesCutIntoRunsNamedAfterTheirLabels)
{
    QStringList lines{"Uscite x Mese"};
    const QStringList months{"Gen", "Feb", "Mar", "Apr", "Mag", "Giu", "Lug", "Ago", "Set", "Ott", "Nov", "Dic"};
    // There are thirty monthly points, labelled month.year from Gen.2008 onwards, with values 1 to
    // 30.
    for (int i = 0; i < 30; ++i)
        lines << months.at(i % 12) + "." + QString::number(2008 + i / 12) << QString::number(i + 1);
    MultiChartState state;
    state.Clear();
    // A run length of 12 cuts the points into runs of 12 (1–12, 13–24, 25–30). Each run becomes a
    // series named after the part of its labels after the dot.
    MultiChartReadLines(state, lines, true, 12);
    EXPECT_EQ(state.ChartTitle, "Uscite x Mese");
    EXPECT_EQ(state.SeriesLoaded, 3);
    // Current is the last series loaded.
    EXPECT_EQ(state.Current, 2);
    EXPECT_EQ(state.Series[0].Title, "2008");
    EXPECT_EQ(state.Series[1].Title, "2009");
    EXPECT_EQ(state.Series[2].Title, "2010");
    EXPECT_EQ(Described(state.Series[1].Points).first(), "Gen=13");
    // The last run is filled up to twelve points.
    ASSERT_EQ(state.Series[2].Points.size(), 12);
    EXPECT_EQ(Described(state.Series[2].Points).mid(5),
              (QStringList{"Giu=30", "*=0", "*=0", "*=0", "*=0", "*=0", "*=0"}));
    // Each series' points take that series' own colour.
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(state.Series[size_t(s)].Points.first().Colour, MultiChartSeriesColour(s));
    // An unused series keeps "-" as its title.
    EXPECT_EQ(state.Series[3].Title, "-");
}

TEST_F(ChartDataTest, MultiSeriesLoadsWithoutRunsAddSeriesUpToTenThenStartOver)
{
    MultiChartState state;
    state.Clear();
    // Series titles are cut to ten characters: "Confronto 2" becomes "Confronto ".
    state.TitleLength = 10;
    // The first load sets the chart title and fills series 0. The negative value marks that
    // series.
    MultiChartReadLines(state, {"Primo", "A", "1", "B", "-2"}, true, 0);
    EXPECT_EQ(Described(state.Series[0]), (QStringList{"Primo", "A=1", "B=-2"}));
    EXPECT_TRUE(state.Series[0].NegativeSeen);
    // Later loads keep the chart title; their own title names the series, cut to its length.
    for (int i = 2; i <= 11; ++i)
        MultiChartReadLines(state, {"Confronto " + QString::number(i), "X.Y", QString::number(i)}, false, 0);
    // Ten more loads follow the first, one more than the series can hold, so the last one starts
    // over at series 0. Series 1 still holds the second load.
    EXPECT_EQ(state.ChartTitle, "Primo");
    EXPECT_EQ(state.SeriesLoaded, MultiChartSeriesCount);
    EXPECT_EQ(state.Current, 0);
    EXPECT_EQ(Described(state.Series[0]), (QStringList{"Confronto ", "X.Y=11"}));
    // Overwriting a series clears its negative mark, since its new value is positive.
    EXPECT_FALSE(state.Series[0].NegativeSeen);
    EXPECT_EQ(Described(state.Series[1]), (QStringList{"Confronto ", "X.Y=2"}));

    state.Clear();
    // Clear leaves no current series.
    EXPECT_EQ(state.Current, -1);
    EXPECT_EQ(state.SeriesLoaded, 0);
    // A file that cannot be read still takes its series, empty.
    EXPECT_FALSE(MultiChartReadData(state, programFolder.FilePath("nessuno.das"), true, 12));
    // The failed read still moves to series 0, leaving it empty.
    EXPECT_EQ(state.Current, 0);
    EXPECT_TRUE(state.Series[0].Points.isEmpty());
}

TEST_F(ChartDataTest, GanttBarsAndLinksInAnyOrder)
{
    // A bar is a label followed by the day, month and year of its start, then of its end.
    // GanttLinkMarker is followed by the indexes of the two linked bars. The trailing blank lines
    // are ignored.
    const QStringList lines{"Lavori",
                            "Scavi",
                            "1",
                            "3",
                            "2009",
                            "15",
                            "3",
                            "2009",
                            GanttLinkMarker,
                            "0",
                            "1",
                            "Fondazioni",
                            "16",
                            "3",
                            "2009",
                            "10",
                            "4",
                            "2009",
                            "Guasta",
                            "31",
                            "2",
                            "2009",
                            "x",
                            "4",
                            "2009",
                            GanttLinkMarker,
                            "1",
                            "7",
                            "",
                            ""};
    const GanttChartData data = ParseGanttLines(lines);
    EXPECT_EQ(data.Title, "Lavori");
    // "Guasta" still counts as a bar: its 31 February and its "x" leave it only without dates.
    ASSERT_EQ(data.Bars.size(), 3);
    EXPECT_EQ(data.Bars[0].Label, "Scavi");
    EXPECT_EQ(data.Bars[0].Start, QDate(2009, 3, 1));
    EXPECT_EQ(data.Bars[1].End, QDate(2009, 4, 10));
    // Numbers that make no date leave the bar without dates; a link to a bar not there is dropped.
    EXPECT_FALSE(data.Bars[2].Start.isValid());
    EXPECT_FALSE(data.Bars[2].End.isValid());
    // The second link points to bar 7, which does not exist, so it is dropped.
    ASSERT_EQ(data.Links.size(), 1);
    EXPECT_EQ(data.Links[0].From, 0);
    EXPECT_EQ(data.Links[0].To, 1);

    const QString path = programFolder.FilePath("gantt.tmp");
    // Only the first two bars are written, and the kept link joins exactly those two.
    ASSERT_TRUE(WriteGanttData(path, data.Title, data.Bars.mid(0, 2), data.Links));
    QStringList written;
    ASSERT_TRUE(ReadTextFileLines(path, written));
    // The bars are written first and the links after all of them, even though the input placed a
    // link between bars.
    EXPECT_EQ(written, (QStringList{"Lavori", "Scavi", "1", "3", "2009", "15", "3", "2009", "Fondazioni", "16", "3",
                                    "2009", "10", "4", "2009", GanttLinkMarker, "0", "1"}));
    // A missing Gantt file reads as not opened.
    EXPECT_FALSE(ReadGanttData(programFolder.FilePath("nessuno.tmp")).Opened);
}

TEST_F(ChartDataTest, CopiesGoBothWaysAndAnUnreadableCopyChangesNothing)
{
    WriteHandOver({"Originale", "A", "1"});
    const QString copy = programFolder.FilePath("copia.das");
    // The copy is taken from the hand-over file.
    ASSERT_TRUE(SaveChartCopy(copy));
    WriteHandOver({"Altro", "B", "2"});
    // Loading the copy puts its content back into the hand-over file, over the "Altro" written
    // just before.
    ASSERT_TRUE(LoadChartCopy(copy));
    EXPECT_EQ(ReadChartData(ChartDataFilePath()).Title, "Originale");
    // A copy that cannot be read returns false and leaves the hand-over file as it was.
    EXPECT_FALSE(LoadChartCopy(programFolder.FilePath("manca.das")));
    EXPECT_EQ(ReadChartData(ChartDataFilePath()).Title, "Originale");
}

} // namespace
