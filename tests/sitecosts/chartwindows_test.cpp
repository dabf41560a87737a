/*
 * Checks the chart windows and the Gantt drawing. Each window test first writes the hand-over file
 * DGrafico.Tmp into a temporary program folder. It then calls an entry routine, which opens a
 * ChartWindow modally. WithWindow queues a DialogHook action that receives that window, runs the
 * checks and closes it. The checks render to a QImage or a PdfCanvas, and external tools (qpdf,
 * pdfinfo, pdftotext) judge the PDFs. The Gantt tests instead draw onto a RecordingCanvas and
 * inspect the recorded operations for overlap, containment and stroke size.
 */
#include "sitecosts/chartwindows.h"

#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "platform/textfile.h"
#include "sitecosts/chartgantt.h"
#include "sitecosts/chartservices.h"
#include "support/dialogs.h"
#include "support/programfolder.h"
#include "support/qtprint.h"
#include "support/tools.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <functional>
#include <gtest/gtest.h>

#include <optional>

namespace {

class ChartWindowsTest : public ProgramFolderTest
{
protected:
    // Resets two shared globals before each test. The point labels expect "1.500", so the
    // thousands separator setting must be off. The colour test expects the colour cycle to start
    // at its first entry.
    void SetUp() override
    {
        SpaceThousandsSeparator = false;
        ChartColourIndex = 0;
    }
    // Puts the colour cycle back so a later test does not inherit the position this one left it
    // at.
    void TearDown() override { ChartColourIndex = 0; }
    // Each list entry becomes one CRLF-terminated Latin-1 line, e.g. {"T", "A", "5"} is written as
    // "T\r\nA\r\n5\r\n". The first line is the chart title; label and value lines follow in pairs.
    void WriteHandOver(const QStringList& lines)
    {
        programFolder.WriteFile("DGrafico.Tmp", (lines.join("\r\n") + "\r\n").toLatin1());
    }
    // A file that cannot be opened reads as an empty array.
    static QByteArray ReadBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Runs an entry routine and hands its window to the check, which must close it.
    static void WithWindow(const std::function<void()>& entry, const std::function<void(ChartWindow&)>& check)
    {
        bool ran = false;
        // The action must be queued before entry() runs. The entry routine blocks in the modal
        // window, and only the hook can reach the window while it is open. Calling reject()
        // afterwards is what lets entry() return.
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* window = qobject_cast<ChartWindow*>(dialog);
            ASSERT_NE(window, nullptr);
            ran = true;
            check(*window);
            window->reject();
        });
        entry();
        // Fails when the entry routine returned without ever opening a ChartWindow.
        EXPECT_TRUE(ran);
    }
    // Samples every second pixel in each direction and counts only strongly saturated ones, so
    // white, black and grey never count. An 800x560 image gives 400 x 280 = 112000 samples, and
    // more than 100 coloured ones means chart content was drawn.
    static int ColouredPixels(const QImage& image)
    {
        int count = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2) {
                const QColor c = image.pixelColor(x, y);
                if (c.saturation() > 80)
                    ++count;
            }
        return count;
    }
};

// A title followed by four label/value pairs, which is why the single-series windows expect four
// points.
const QStringList SingleSeriesFile{"Uscite x Mese", "Gen", "1.500", "Feb", "700", "Mar", "2.300", "Apr", "0"};
// Two named bars, each followed by two day/month/year triples, then GanttLinkMarker and the bar
// indices 0 and 1. Together these give two bars and one link.
const QStringList GanttFile{"Cronoprogramma lavori",
                            "Scavi",
                            "1",
                            "3",
                            "2009",
                            "20",
                            "3",
                            "2009",
                            "Fondazioni",
                            "21",
                            "3",
                            "2009",
                            "30",
                            "4",
                            "2009",
                            GanttLinkMarker,
                            "0",
                            "1"};

// One row per entry routine. The gantt flag picks both the hand-over file and the data that is
// checked.
struct EntryCase
{
    const char* formName;
    const char* caption;
    std::function<void()> entry;
    bool gantt;
};

// The multi-series routines are called with 2, so the four points of SingleSeriesFile load as two
// series of two.
const EntryCase Entries[] = {
    {"TFormGbar", "Grafico a barre", ShowBarChart, false},
    {"TFormGcir", "Grafico circolare", ShowPieChart, false},
    {"TFormGbarCostiC", "Grafico a barre", [] { ShowCostsBarChart(QString()); }, false},
    {"TFormGcirCostiC", "Grafico circolare", [] { ShowCostsPieChart(QString()); }, false},
    {"TFormGlin", "Grafico Lineare", [] { ShowLineChart(QString()); }, false},
    {"TFormGorz", "Grafico orizzontale", [] { ShowHorizontalBarChart(QString()); }, false},
    {"TFormGvol", "Grafico Volumetrico", [] { ShowAreaChart(QString()); }, false},
    {"TFormGpun", "Grafico a Punti", [] { ShowPointChart(QString()); }, false},
    {"TFormGtot", "Grafico multi barre", [] { ShowMultiBarChart(QString(), 2); }, false},
    {"TFormGtli", "Grafico multi barre", [] { ShowMultiLineChart(QString(), 2); }, false},
    {"TFormCrGraf", "Diagramma di Gantt", ShowGanttChart, true},
};

TEST_F(ChartWindowsTest, EveryWindowShowsTheFileAndDrawsItToAnImageAndAPdfPage)
{
    for (const EntryCase& c : Entries) {
        SCOPED_TRACE(c.formName);
        // Rewritten for every case, so each window starts from the same file whatever the previous
        // window did.
        WriteHandOver(c.gantt ? GanttFile : SingleSeriesFile);
        const QString pdf = programFolder.FilePath(QString::fromLatin1(c.formName) + ".pdf");
        WithWindow(c.entry, [&](ChartWindow& window) {
            EXPECT_EQ(window.objectName(), c.formName);
            EXPECT_EQ(window.windowTitle(), c.caption);
            EXPECT_EQ(window.ChartTitle(), c.gantt ? "Cronoprogramma lavori" : "Uscite x Mese");
            if (c.gantt) {
                EXPECT_EQ(window.Gantt().Bars.size(), 2);
            } else if (window.Setup().Kind == ChartKind::MultiBar || window.Setup().Kind == ChartKind::MultiLine) {
                // Four points at two per series give two loaded series.
                EXPECT_EQ(window.Multi().SeriesLoaded, 2);
            } else {
                EXPECT_EQ(window.Points().size(), 4);
            }
            const QImage image = window.RenderImage(QSize(800, 560));
            EXPECT_EQ(image.size(), QSize(800, 560));
            // Render to a fixed size and require visible colour, so a blank image fails.
            EXPECT_GT(ColouredPixels(image), 100);
            PdfCanvas canvas(pdf, true);
            ASSERT_TRUE(canvas.BeginDocument());
            EXPECT_TRUE(window.DrawChartPage(canvas));
            ASSERT_TRUE(canvas.EndDocument());
        });
        // Starts at -1 so that a tool which never ran cannot pass as exit code 0.
        int exitCode = -1;
        RunTool("qpdf", {"--check", pdf}, &exitCode);
        EXPECT_EQ(exitCode, 0);
        const QString info = RunTool("pdfinfo", {pdf});
        EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\b"))) << info.toStdString();
        // 842 x 595 points is an A4 page in landscape.
        EXPECT_TRUE(info.contains("842 x 595")) << info.toStdString();
        if (c.gantt) {
            // The second bar's start date from GanttFile, written as dd/mm/yyyy in the page text.
            EXPECT_TRUE(RunTool("pdftotext", {pdf, "-"}).contains("21/03/2009"));
        }
    }
}

TEST_F(ChartWindowsTest, OptionsAtStartFollowTheWindow)
{
    struct Start
    {
        const char* formName;
        bool labels;
        const char* style; // object name of the chosen style
        bool labelPercentOffered;
    };
    // The label checkbox and the style radio button each window starts with, and whether the
    // title-with-percent style is offered at all.
    const Start starts[] = {
        {"TFormGbar", false, "RadioTitPercent", true},   {"TFormGcir", true, "RadioTitPercent", true},
        {"TFormGcirCostiC", true, "RadioTitolo", false}, {"TFormGorz", true, "RadioValore", false},
        {"TFormGlin", false, "RadioValore", false},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.formName);
        ChartWindow window(ChartSetupFor(start.formName));
        window.LoadChart();
        EXPECT_EQ(window.CheckEtichette->isChecked(), start.labels);
        EXPECT_TRUE(window.findChild<QRadioButton*>(start.style)->isChecked());
        EXPECT_TRUE(window.Check3D->isChecked());
        EXPECT_TRUE(window.CheckColori->isChecked());
        EXPECT_FALSE(window.CheckLeggenda->isChecked());
        // The styles show only while the marks are on; "tit.%" only where it is offered.
        window.CheckEtichette->setChecked(true);
        EXPECT_TRUE(window.RadioValore->isVisibleTo(&window));
        EXPECT_EQ(window.RadioTitPercent->isVisibleTo(&window), start.labelPercentOffered);
        window.CheckEtichette->setChecked(false);
        EXPECT_FALSE(window.RadioValore->isVisibleTo(&window));
    }
    // A multi-bar window built directly with 12 points per series. It hides the colour checkbox,
    // has no save button and offers an add button instead.
    ChartWindow multi(ChartSetupFor("TFormGtot"), 12);
    EXPECT_FALSE(multi.CheckColori->isVisibleTo(&multi));
    EXPECT_EQ(multi.ButtonSalva, nullptr);
    EXPECT_NE(multi.ButtonAggiungi, nullptr);
}

TEST_F(ChartWindowsTest, PieMarksFollowTheChosenStyleAndTheLegendNamesThePoints)
{
    // 1500 and 500 make 75 % and 25 % of the total, which the default title-with-percent style
    // shows.
    WriteHandOver({"Riepilogo", "Scavi", "1.500", "Muri", "500"});
    WithWindow(ShowPieChart, [](ChartWindow& window) {
        auto* pie = qobject_cast<QPieSeries*>(window.Chart()->series().value(0));
        ASSERT_NE(pie, nullptr);
        auto labels = [pie] {
            QStringList texts;
            for (QPieSlice* slice : pie->slices())
                texts << slice->label() + (slice->isLabelVisible() ? "" : " (hidden)");
            return texts;
        };
        EXPECT_EQ(labels(), (QStringList{"Scavi 75 %", "Muri 25 %"}));
        window.RadioValore->click();
        EXPECT_EQ(labels(), (QStringList{"1.500", "500"}));
        window.RadioPercent->click();
        EXPECT_EQ(labels(), (QStringList{"75 %", "25 %"}));
        // The pie window starts with marks on, so this click turns them off. The slices keep their
        // last text but hide it.
        window.CheckEtichette->click();
        EXPECT_EQ(labels(), (QStringList{"75 % (hidden)", "25 % (hidden)"}));
        EXPECT_FALSE(window.Chart()->legend()->isVisible());
        window.CheckLeggenda->click();
        EXPECT_TRUE(window.Chart()->legend()->isVisible());
        QStringList legend;
        for (QLegendMarker* marker : window.Chart()->legend()->markers())
            legend << marker->label();
        EXPECT_EQ(legend, (QStringList{"Scavi", "Muri"}));
    });
}

TEST_F(ChartWindowsTest, ThreeDimensionalViewDrawsThinLinesAndFlatViewThickOnes)
{
    // Dotted labels with four points. The multi-line entry splits them into two series of two; the
    // line entry draws one series.
    WriteHandOver({"T", "A.1", "1", "B.1", "2", "A.2", "3", "B.2", "4"});
    for (const auto& entry : {std::function<void()>([] { ShowLineChart(QString()); }),
                              std::function<void()>([] { ShowMultiLineChart(QString(), 2); })})
        WithWindow(entry, [](ChartWindow& window) {
            auto widths = [&window] {
                QList<qreal> list;
                for (QAbstractSeries* series : window.Chart()->series())
                    if (auto* line = qobject_cast<QLineSeries*>(series))
                        list << line->pen().widthF();
                return list;
            };
            const int lines = window.Setup().Kind == ChartKind::MultiLine ? 2 : 1;
            // Check3D starts checked, so lines are 1 wide at first and 3 wide once it is cleared.
            EXPECT_EQ(widths(), QList<qreal>(lines, 1));
            window.Check3D->click();
            EXPECT_EQ(widths(), QList<qreal>(lines, 3));
        });
}

TEST_F(ChartWindowsTest, GanttCopiesAreKeptInTheProgramFolder)
{
    WriteHandOver(GanttFile);
    WithWindow(ShowGanttChart, [&](ChartWindow& window) {
        // A name typed without extension is saved with ".dac".
        DialogHook::QueueFileName(programFolder.FilePath("piano"));
        window.ButtonSalva->click();
        EXPECT_EQ(ReadBytes(programFolder.FilePath("piano.dac")), ReadBytes(ChartDataFilePath()));
        // Replacing the hand-over with a title alone proves that opening reads the saved copy. Two
        // bars and a link can only come from piano.dac.
        WriteHandOver({"Vuoto"});
        DialogHook::QueueFileName(programFolder.FilePath("piano.dac"));
        window.ButtonApri->click();
        EXPECT_EQ(window.Gantt().Bars.size(), 2);
        EXPECT_EQ(window.Gantt().Links.size(), 1);
    });
}

TEST_F(ChartWindowsTest, NoFileGivesAnEmptyChartWithoutAMessage)
{
    // No hand-over file is written, so the window opens empty yet still renders, and DialogHook
    // records no message.
    WithWindow([] { ShowCostsBarChart(QString()); }, [](ChartWindow& window) {
        EXPECT_TRUE(window.Points().isEmpty());
        EXPECT_TRUE(window.ChartTitle().isEmpty());
        EXPECT_FALSE(window.RenderImage(QSize(400, 300)).isNull());
    });
    EXPECT_TRUE(DialogHook::Messages().isEmpty());
}

TEST_F(ChartWindowsTest, ANegativeValueDrawsTheVerticalBarsPlain)
{
    // One negative value is enough to make the vertical bars plain. All-positive values in the
    // plain bar window leave them drawn with effects.
    WriteHandOver({"T", "A", "5", "B", "-3"});
    WithWindow([] { ShowCostsBarChart(QString()); }, [](ChartWindow& window) { EXPECT_TRUE(window.PlainBars()); });
    WriteHandOver({"T", "A", "5", "B", "3"});
    WithWindow(ShowBarChart, [](ChartWindow& window) { EXPECT_FALSE(window.PlainBars()); });
}

TEST_F(ChartWindowsTest, ColoursOffMakeEveryPointRedAndOnAgainTakeTheNextColours)
{
    WriteHandOver({"T", "A", "5", "B", "3"});
    WithWindow([] { ShowPointChart(QString()); }, [](ChartWindow& window) {
        // From colour index 0 the first two points take green and blue.
        EXPECT_EQ(window.Points().at(0).Colour, RgbColour(0, 255, 0));
        EXPECT_EQ(window.Points().at(1).Colour, RgbColour(0, 0, 255));
        window.CheckColori->setChecked(false);
        EXPECT_EQ(window.Points().at(0).Colour, RgbColour(255, 0, 0));
        EXPECT_EQ(window.Points().at(1).Colour, RgbColour(255, 0, 0));
        // Turning colours back on goes on from where the cycle stood, so the points now get the
        // third and fourth colours rather than green and blue again.
        window.CheckColori->setChecked(true);
        EXPECT_EQ(window.Points().at(0).Colour, RgbColour(255, 255, 0));
        EXPECT_EQ(window.Points().at(1).Colour, RgbColour(128, 128, 255));
    });
}

TEST_F(ChartWindowsTest, SaveAndOpenCopies)
{
    // The copy folder is the parent of the site path, "cantieri/", with its trailing slash.
    const QString site = programFolder.FilePath("cantieri/Casa");
    ASSERT_TRUE(QDir().mkpath(programFolder.FilePath("cantieri")));
    WriteHandOver({"Prima", "A", "1"});
    const QString copy = programFolder.FilePath("cantieri/analisi.das");
    WithWindow([&] { ShowLineChart(site); }, [&](ChartWindow& window) {
        EXPECT_EQ(window.CopyFolder(), programFolder.FilePath("cantieri/"));
        // A name typed without the copy's extension gets it; a dot in the name stays part of it.
        DialogHook::QueueFileName(programFolder.FilePath("cantieri/analisi"));
        window.ButtonSalva->click();
        EXPECT_EQ(ReadBytes(copy), ReadBytes(ChartDataFilePath()));
        DialogHook::QueueFileName(programFolder.FilePath("cantieri/analisi.2024"));
        window.ButtonSalva->click();
        EXPECT_EQ(ReadBytes(programFolder.FilePath("cantieri/analisi.2024.das")), ReadBytes(ChartDataFilePath()));
        // Over an existing copy only after a yes.
        WriteHandOver({"Seconda", "B", "2"});
        DialogHook::QueueFileName(copy);
        // With this queued answer the overwrite is refused, and the copy still starts with the
        // first hand-over's title.
        DialogHook::QueueAnswer(2);
        window.ButtonSalva->click();
        EXPECT_TRUE(ReadBytes(copy).startsWith("Prima"));
        ASSERT_EQ(MessagesShown("question").size(), 1);
        EXPECT_TRUE(MessagesShown("question").first().startsWith("Confermi riscrittura"));

        // Opening a copy writes it back over the hand-over file and reloads the chart from it.
        DialogHook::QueueFileName(copy);
        window.ButtonApri->click();
        EXPECT_EQ(window.ChartTitle(), "Prima");
        EXPECT_TRUE(ReadBytes(ChartDataFilePath()).startsWith("Prima"));
        // An unreadable copy leaves the file, and the chart reloaded from it, as it was; it is told.
        DialogHook::ClearMessages();
        DialogHook::QueueFileName(programFolder.FilePath("cantieri/manca.das"));
        window.ButtonApri->click();
        EXPECT_EQ(window.ChartTitle(), "Prima");
        EXPECT_EQ(window.Points().size(), 1);
        EXPECT_EQ(MessagesShown("error"),
                  QStringList{"Errore: Impossibile leggere il file " + programFolder.FilePath("cantieri/manca.das")});
    });
}

TEST_F(ChartWindowsTest, ACopyThatCannotBeWrittenIsTold)
{
    WriteHandOver({"Prima", "A", "1"});
    for (const EntryCase& entry : Entries) {
        SCOPED_TRACE(entry.formName);
        WithWindow(entry.entry, [&](ChartWindow& window) {
            // Windows without a save button, the multi-series ones, have nothing to check here.
            if (!window.ButtonSalva)
                return;
            DialogHook::ClearMessages();
            // The folder "manca" is never created, so writing fails. The message names the path
            // with the extension already added.
            const QString copy = programFolder.FilePath(entry.gantt ? "manca/piano.dac" : "manca/analisi.das");
            DialogHook::QueueFileName(programFolder.FilePath(entry.gantt ? "manca/piano" : "manca/analisi"));
            PressAt(window.ButtonSalva, window.ButtonSalva->rect().center());
            EXPECT_EQ(MessagesShown("error"), QStringList{"Errore: Impossibile scrivere il file " + copy});
            EXPECT_FALSE(QFile::exists(copy));
        });
    }
}

TEST_F(ChartWindowsTest, MultiBarWindowAddsCopiesAsSeriesAndClears)
{
    QStringList lines{"Uscite"};
    // Thirty points labelled M1.2008 to M6.2010. At 12 per series they fill three series, and the
    // third still holds 12 points although only 6 values fall in it.
    for (int i = 0; i < 30; ++i)
        lines << QString("M%1.%2").arg(i % 12 + 1).arg(2008 + i / 12) << QString::number(i);
    WriteHandOver(lines);
    const QString copy = programFolder.Path() + "vecchia.das";
    // A copy holding one point under its own title, which becomes the fourth series while the
    // chart title stays "Uscite".
    programFolder.WriteFile("vecchia.das", "Anno prima\r\nM1\r\n5\r\n");
    WithWindow([] { ShowMultiBarChart(QString(), 12); },
               [&](ChartWindow& window) {
                   EXPECT_EQ(window.Multi().SeriesLoaded, 3);
                   EXPECT_EQ(window.Multi().Series[2].Points.size(), 12);
                   DialogHook::QueueFileName(copy);
                   window.ButtonAggiungi->click();
                   EXPECT_EQ(window.Multi().SeriesLoaded, 4);
                   EXPECT_EQ(window.Multi().Series[3].Title, "Anno prima");
                   EXPECT_EQ(window.ChartTitle(), "Uscite");
                   EXPECT_GT(ColouredPixels(window.RenderImage(QSize(600, 400))), 100);
                   // Clearing empties every series and resets the titles to "-". Adding again then
                   // fills series 0.
                   window.ButtonAzzera->click();
                   EXPECT_EQ(window.Multi().SeriesLoaded, 0);
                   EXPECT_EQ(window.Multi().Series[0].Title, "-");
                   DialogHook::QueueFileName(copy);
                   window.ButtonAggiungi->click();
                   EXPECT_EQ(window.Multi().Current, 0);
               });
}

TEST_F(ChartWindowsTest, AFileTooLargeIsCutWithANote)
{
    QStringList lines{"Troppi"};
    // One point more than the limit. The window keeps MaxChartPoints of them and its note counts
    // the single dropped point.
    for (int i = 0; i < MaxChartPoints + 1; ++i)
        lines << "P" + QString::number(i) << "1";
    WriteHandOver(lines);
    WithWindow([] { ShowHorizontalBarChart(QString()); }, [](ChartWindow& window) {
        EXPECT_EQ(window.Points().size(), MaxChartPoints);
        EXPECT_TRUE(window.NoteLabel->isVisibleTo(&window));
        EXPECT_TRUE(window.NoteLabel->text().contains("1 dati"));
        EXPECT_FALSE(window.RenderImage(QSize(300, 200)).isNull());
    });
}

TEST_F(ChartWindowsTest, PrintingPutsTheChartOnOneLandscapePage)
{
    WriteHandOver(SingleSeriesFile);
    const QString pdf = programFolder.FilePath("stampa.pdf");
    WithWindow([] { ShowCostsPieChart(QString()); }, [&](ChartWindow& window) {
        // The print dialog is redirected to a PDF file and accepted. The file is then checked for
        // one page that is wider than it is tall.
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* print = qobject_cast<QPrintDialog*>(dialog);
            ASSERT_NE(print, nullptr);
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(pdf);
            print->done(QDialog::Accepted);
        });
        window.ButtonStampa->click();
    });
    ASSERT_TRUE(QFile::exists(pdf));
    int exitCode = -1;
    RunTool("qpdf", {"--check", pdf}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    const QString info = RunTool("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\b"))) << info.toStdString();
    const QRegularExpressionMatch size = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+)").match(info);
    ASSERT_TRUE(size.hasMatch());
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble());
    EXPECT_TRUE(MessagesShown("error").isEmpty());
}

} // namespace

namespace {

// Splits the span between two linked bars. For days = 9 from 4 March, Scavi runs from 4 to 8 March
// and Muri from 8 to 12 March. For days = 1 both bars start and end on the first day.
GanttChartData GanttOver(const QDate& first, int days)
{
    GanttChartData data;
    data.Title = QStringLiteral("Cronoprogramma");
    data.Bars.append(GanttBar{QStringLiteral("Scavi"), first, first.addDays(days / 2), 0x00ff00});
    data.Bars.append(GanttBar{QStringLiteral("Muri"), first.addDays(days / 2), first.addDays(days - 1), 0x0000ff});
    data.Links.append(GanttLink{0, 1});
    return data;
}

} // namespace

// The dates under the chart never overlap, however short the span and whatever the page; each
// is written once.
TEST(GanttDrawing, DateLabelsNeverOverlap)
{
    const QRegularExpression date(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"));
    struct Page
    {
        const char* name;
        int width, height;
        double dpi;
    } const pages[] = {{"window", 640, 420, 96}, {"small window", 300, 200, 96}, {"print", 14031, 9921, 1200}};
    for (const Page& page : pages)
        for (int days : {1, 2, 3, 4, 5, 9, 16, 40, 400}) {
            SCOPED_TRACE(std::string(page.name) + " " + std::to_string(days));
            RecordingCanvas canvas(page.width, page.height, page.dpi);
            DrawGanttChart(canvas, QRect(0, 0, page.width, page.height), GanttOver(QDate(2024, 3, 4), days),
                           GanttDrawOptions{});
            QList<QRect> boxes;
            QStringList texts;
            for (const CanvasOp& op : canvas.Ops())
                if (op.kind == CanvasOp::BoxText && date.match(op.text).hasMatch()) {
                    for (const QRect& other : boxes)
                        EXPECT_FALSE(other.intersects(op.rect)) << op.text.toStdString();
                    EXPECT_FALSE(texts.contains(op.text)) << op.text.toStdString();
                    boxes << op.rect;
                    texts << op.text;
                }
            EXPECT_FALSE(texts.isEmpty());
            // The first date written is the first bar's start.
            EXPECT_EQ(texts.first(), "04/03/2024");
        }
}

// Every bar, its depth shadow included, lies inside the chart's frame, the last one too, on the
// screen and on a printed page, whatever the span.
TEST(GanttDrawing, EveryBarStaysInsideTheFrame)
{
    struct Page
    {
        const char* name;
        QRect area;
        double dpi;
    } const pages[] = {{"window", QRect(0, 0, 640, 420), 96}, {"print", QRect(496, 496, 13039, 8929), 1200}};
    for (const Page& page : pages)
        for (const bool threeD : {true, false})
            for (int days : {1, 2, 9, 30, 400}) {
                SCOPED_TRACE(std::string(page.name) + (threeD ? " 3D " : " flat ") + std::to_string(days));
                RecordingCanvas canvas(page.area.right() + 1, page.area.bottom() + 1, page.dpi);
                DrawGanttChart(canvas, page.area, GanttOver(QDate(2024, 3, 4), days), GanttDrawOptions{false, threeD});
                std::optional<QRect> frame;
                int bars = 0;
                for (const CanvasOp& op : canvas.Ops()) {
                    if (op.kind != CanvasOp::Rectangle)
                        continue;
                    // The frame is taken to be the first rectangle with a clear brush and a grey
                    // pen. Filled rectangles drawn after it are bars and their shadows.
                    if (!frame && op.brushClear && op.penColour == RgbColour(128, 128, 128)) {
                        frame = op.rect;
                        continue;
                    }
                    if (!frame || op.brushClear)
                        continue;
                    ++bars;
                    EXPECT_TRUE(frame->contains(op.rect))
                        << op.rect.left() << "-" << op.rect.right() << " in " << frame->left() << "-" << frame->right();
                }
                ASSERT_TRUE(frame.has_value());
                // In 3D each bar adds a filled depth shadow, making four filled rectangles; the
                // flat view has two.
                EXPECT_EQ(bars, threeD ? 4 : 2);
            }
}

// On a printed page (1200 dots an inch) a link's line is at least a quarter of a millimetre
// wide and its head at least a millimetre long.
TEST(GanttDrawing, LinkArrowsAreVisibleAtPrintSize)
{
    // About 47.24 dots per millimetre, so the quarter-millimetre pen must be at least about 11.8
    // dots wide.
    const double dotsPerMm = 1200 / 25.4;
    RecordingCanvas canvas(14031, 9921, 1200);
    DrawGanttChart(canvas, QRect(496, 496, 13039, 8929), GanttOver(QDate(2024, 3, 4), 30), GanttDrawOptions{});
    int linkLines = 0;
    int longestHead = 0;
    for (const CanvasOp& op : canvas.Ops())
        if (op.kind == CanvasOp::Line && op.penColour == RgbColour(0, 0, 128)) {
            ++linkLines;
            EXPECT_GE(op.penWidth, 0.25 * dotsPerMm);
            // Only diagonal strokes belong to the arrow head; their vertical extent is taken as
            // the head's length.
            if (op.p1.x() != op.p2.x() && op.p1.y() != op.p2.y())
                longestHead = std::max(longestHead, std::abs(op.p2.y() - op.p1.y()));
        }
    EXPECT_EQ(linkLines, 4); // across, down, and the two strokes of the head
    EXPECT_GE(longestHead, 1.0 * dotsPerMm);
}
