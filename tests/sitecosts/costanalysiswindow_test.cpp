/*
 * Tests the cost-analysis dialog TFormpStat by opening it through ShowCostAnalysis and driving its
 * widgets from actions queued on DialogHook, which run inside each modal loop. The fixture writes
 * monthly sheets for two sites under the program folder, and WithWindow runs one check per opening
 * and then rejects the dialog. Dates, grouping, divisor and the last table are expected to carry
 * from one opening to the next within a test. For that reason ResetCostAnalysisState runs in both
 * SetUp and TearDown, together with the number-format and year globals that the expected strings
 * depend on.
 */
#include "sitecosts/costanalysiswindow.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/stringgrid.h"
#include "reports/gridreport.h"
#include "sitecosts/chartservices.h"
#include "sitecosts/chartwindows.h"
#include "sitecosts/sitedata.h"
#include "support/dialogs.h"
#include "support/programfolder.h"
#include "support/qtprint.h"
#include "tests/sitecosts/sitefixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

class CostAnalysisWindowTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        // The expected values below use a comma for decimals and no thousands separator (for
        // example "140,50"), so the format globals are fixed before every test.
        SpaceThousandsSeparator = false;
        PercentCode = 10;
        // The first test expects a fresh window to open on 1 January 2009, the same year.
        SheetYear = 2009;
        AnalysisLabelMode = 0;
        ResetCostAnalysisState();
        ASSERT_TRUE(QDir().mkpath(programFolder.FilePath("siti")));
        siteA = programFolder.FilePath("siti/a");
        siteB = programFolder.FilePath("siti/b");
        for (const QString& site : {siteA, siteB})
            ASSERT_TRUE(WriteSiteHeader(site, true));
        // Two sites over two years.
        Sheet(siteA, 1, 2008, {{5, "U0001", 100}, {20, "E0001", 500}});
        // Expense rows come only from U codes, and the 500 under E0001 counts only in the balance.
        // Site A's 2008 expenses are therefore 100 + 40,50 = 140,50.
        Sheet(siteA, 3, 2008, {{2, "U0002", 40.5}});
        Sheet(siteA, 1, 2009, {{31, "U0001", 10.25}});
        Sheet(siteB, 2, 2008, {{14, "U0001", 7}});
        Sheet(siteB, 12, 2009, {{31, "U0003", 3}});
        // Several tests check that this path is unchanged after the window has worked on other
        // sites.
        site.Path = siteA;
    }
    void TearDown() override
    {
        ResetCostAnalysisState();
        SetGraphicGridReportPass(nullptr);
        GridReportModeFlags.clear();
    }
    struct Line
    {
        int day;
        const char* code;
        double amount;
    };
    // Each Line becomes one posting with its day, code and amount, and the remaining fields are
    // fixed. The postings are written to the sheet file for that site, month and year.
    static void Sheet(const QString& site, int month, int year, std::initializer_list<Line> lines)
    {
        Postings postings;
        for (const Line& line : lines)
            postings.push_back(RecPNCO{line.day, line.code, "nota", "a corpo", 1, line.amount});
        ASSERT_TRUE(WriteMonthlySheet(MonthlySheetFileName(site, month, year), postings));
    }
    // The action must be queued before ShowCostAnalysis because the window is modal and the call
    // does not return until it closes. If the dialog is not a TFormpStat, the ASSERT leaves only
    // the lambda, so ran stays false and the EXPECT after the call fails.
    void WithWindow(const std::function<void(TFormpStat&)>& check)
    {
        bool ran = false;
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* window = qobject_cast<TFormpStat*>(dialog);
            ASSERT_NE(window, nullptr);
            ran = true;
            check(*window);
            // Rejecting the dialog ends the modal loop so that ShowCostAnalysis returns.
            window->reject();
        });
        ShowCostAnalysis(site, TwoDecimals);
        EXPECT_TRUE(ran);
    }
    // Row 0 is the header, so rows 1 to TotalRow are read, and the last entry is the "Totale"
    // line. The label is trimmed but the value is compared exactly as shown.
    static QStringList Rows(TFormpStat& window)
    {
        QStringList rows;
        for (int row = 1; row <= window.TotalRow(); ++row)
            rows << window.Grid().Cells(AnalysisLabelCol, row).trimmed() + "=" +
                        window.Grid().Cells(AnalysisValueCol, row);
        return rows;
    }
    static void Range(TFormpStat& window, const QDate& from, const QDate& to)
    {
        window.DateDal->setDate(from);
        window.DateAl->setDate(to);
    }
    QString siteA;
    SiteDocument site;
    QString siteB;
};

TEST_F(CostAnalysisWindowTest, TwoSitesByMonthIntoTheGridAndTheBarChart)
{
    QStringList chart;
    WithWindow([&](TFormpStat& window) {
        // Before any run, the title is plain and the first site box holds the fixture's site,
        // already ticked.
        EXPECT_EQ(window.windowTitle(), "Analisi");
        EXPECT_EQ(window.DateDal->date(), QDate(2009, 1, 1));
        EXPECT_EQ(window.EditSite[0]->text(), siteA);
        EXPECT_TRUE(window.CheckSite[0]->isChecked());
        EXPECT_EQ(window.Grid().Cells(AnalysisValueCol, 0), "Valore");
        window.CheckSite[1]->setChecked(true);
        // The ".csc" suffix on the second path must still lead to site B's sheets.
        window.EditSite[1]->setText(siteB + ".csc");
        // Starting on 10 January excludes site A's 5 January posting but keeps its 20 January
        // E0001 posting.
        Range(window, QDate(2008, 1, 10), QDate(2009, 12, 31));
        window.CheckCrea->setChecked(true);
        window.BtnElabora->click();
        // 5 January lies before the first day; the grid starts at the first month with expenses.
        // Months without expenses in between are empty rows.
        const QStringList expected = QStringList{"Feb.2008=7,00", "Mar.2008=40,50"} + QStringList(9, "=") +
                                     QStringList{"Gen.2009=10,25"} + QStringList(10, "=") +
                                     QStringList{"Dic.2009=3,00", "Totale=60,75"};
        // Feb 7 + Mar 40,50 + Jan 10,25 + Dec 3 gives 60,75. Nine empty rows cover April to
        // December 2008, and ten cover February to November 2009.
        EXPECT_EQ(Rows(window), expected);
        EXPECT_EQ(window.Grid().Cells(AnalysisLabelCol, 0), "Mese");
        EXPECT_EQ(window.Grid().Cells(AnalysisValueCol, 0), "Uscite");
        // Five postings fall in the range, the E0001 one among them: 20 Jan, 14 Feb and 2 Mar
        // 2008, then 31 Jan and 31 Dec 2009.
        EXPECT_EQ(window.LabelMovimenti->text(), "Movimenti analizzati: 5");
        const QString range = "dal " + FormatDate(10, 1, 2008) + " al " + FormatDate(31, 12, 2009);
        EXPECT_EQ(window.windowTitle(), "Analisi " + range);
        EXPECT_EQ(window.Title(), "Uscite x Mese " + range);
        // A double press on "Attivo" leaves the row out of the charts.
        emit window.StringGrid1->cellDoublePressed(AnalysisActiveCol, 2);
        // Row 2 is Mar.2008, so after the double press it reads "No".
        EXPECT_EQ(window.Grid().Cells(AnalysisActiveCol, 2), "No");
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* chartWindow = qobject_cast<ChartWindow*>(dialog);
            ASSERT_NE(chartWindow, nullptr);
            chart << chartWindow->objectName() << chartWindow->ChartTitle();
            for (const ChartPoint& point : chartWindow->Points())
                chart << point.Label + " " + QString::number(point.Value);
            chartWindow->reject();
        });
        window.BtnBarre->click();
        // The list holds the object name, then the title, then the points. Feb.2008 is followed by
        // the excluded March and the empty months that come after it, each shown as "* 0".
        EXPECT_EQ(chart.mid(2, 4), (QStringList{"Feb.2008 7", "* 0", "* 0", "* 0"}));
        EXPECT_EQ(chart.last(), "Dic.2009 3");
        EXPECT_EQ(chart.value(1), window.Title());
    });
    // The chart's object name is checked only after the analysis window has closed, since the list
    // is filled inside it.
    EXPECT_EQ(chart.value(0), "TFormGbarCostiC");
    // The site the window was opened on is left as it was.
    EXPECT_EQ(site.Path, siteA);
    // The dates stay for the next opening.
    WithWindow([](TFormpStat& window) {
        // This second opening has no run and no range set, yet it still shows the range chosen in
        // the first.
        EXPECT_EQ(window.DateDal->date(), QDate(2008, 1, 10));
        EXPECT_EQ(window.DateAl->date(), QDate(2009, 12, 31));
    });
}

TEST_F(CostAnalysisWindowTest, BalanceByCodeWithDescriptionsAndAddingASecondRun)
{
    CostCodes codes;
    codes.push_back(CODM{RecCODM{"U0001", "Cemento", "kg", 1, 1}, 0});
    // The code file gives U0001 the description "Cemento", which label mode 1 shows in place of
    // the code.
    ASSERT_TRUE(WriteCostCodes(CostCodesFileName(siteA, true), codes));
    WithWindow([&](TFormpStat& window) {
        Range(window, QDate(2008, 1, 1), QDate(2009, 12, 31));
        window.RadioGruppo->SetItemIndex(GroupCodes);
        window.RadioUso->SetItemIndex(UseBalance);
        window.RadioEtichette->SetItemIndex(1);
        window.BtnElabora->click();
        // In the balance, expenses are negative and E codes positive. U0001 is -(100 + 10,25), so
        // the total is 500 - 110,25 - 40,50 = 349,25.
        EXPECT_EQ(Rows(window), (QStringList{"Cemento=-110,25", "E0001=500,00", "U0002=-40,50", "Totale=349,25"}));
        EXPECT_EQ(window.Grid().Cells(AnalysisLabelCol, 0), "Codici");
        // The second site's postings added to the slots of the first run, the described ones too.
        window.CheckSomma->setChecked(true);
        // While adding to the last run, the dates cannot be edited.
        EXPECT_FALSE(window.DateDal->isEnabled());
        window.CheckSite[0]->setChecked(false);
        window.CheckSite[1]->setChecked(true);
        window.EditSite[1]->setText(siteB);
        window.BtnElabora->click();
        // Only site B is ticked for the second run. Its 7 joins the Cemento slot, U0003 adds a new
        // slot of -3,00, and the total drops by 10 to 339,25.
        EXPECT_EQ(Rows(window),
                  (QStringList{"Cemento=-117,25", "E0001=500,00", "U0002=-40,50", "U0003=-3,00", "Totale=339,25"}));
    });
}

TEST_F(CostAnalysisWindowTest, AnotherSiteInATickedBoxIsReadAgain)
{
    WithWindow([&](TFormpStat& window) {
        Range(window, QDate(2008, 1, 1), QDate(2009, 12, 31));
        window.RadioGruppo->SetItemIndex(GroupYear);
        window.BtnElabora->click();
        // Site A has 2008 = 100 + 40,50 and 2009 = 10,25, with the E0001 posting left out.
        EXPECT_EQ(Rows(window), (QStringList{"2008=140,50", "2009=10,25", "Totale=150,75"}));
        // Same dates, same ticks, another path: the figures are the new site's.
        window.EditSite[0]->setText(siteB);
        window.BtnElabora->click();
        EXPECT_EQ(Rows(window), (QStringList{"2008=7,00", "2009=3,00", "Totale=10,00"}));
        // Only site B's two postings were counted, so nothing is left over from the first run on
        // site A.
        EXPECT_EQ(window.MovementCount(), 2);
    });
    EXPECT_EQ(site.Path, siteA);
}

TEST_F(CostAnalysisWindowTest, WrongRangesAreRefused)
{
    WithWindow([&](TFormpStat& window) {
        Range(window, QDate(2009, 5, 1), QDate(2009, 4, 30));
        window.BtnElabora->click();
        // A start date after the end date is refused with an error and no run takes place.
        EXPECT_EQ(MessagesShown("error"), (QStringList{"Errore: Intervallo errato"}));
        Range(window, QDate(1970, 1, 1), QDate(2009, 4, 30));
        // A range of more than thirty years asks for confirmation. With the answer queued here the
        // run does not take place, so there are no movements and no total row.
        DialogHook::QueueAnswer(2);
        window.BtnElabora->click();
        EXPECT_EQ(MessagesShown("question"), (QStringList{"Confermi elaborazione superiore a 30 anni"}));
        EXPECT_EQ(window.MovementCount(), 0);
        EXPECT_EQ(window.TotalRow(), 0);
    });
}

TEST_F(CostAnalysisWindowTest, MultiBarsGetTwelveMonthsASeries)
{
    MultiChartState shown;
    WithWindow([&](TFormpStat& window) {
        Range(window, QDate(2008, 1, 1), QDate(2009, 12, 31));
        window.CheckSite[1]->setChecked(true);
        window.EditSite[1]->setText(siteB);
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* chartWindow = qobject_cast<ChartWindow*>(dialog);
            ASSERT_NE(chartWindow, nullptr);
            shown = chartWindow->Multi();
            chartWindow->reject();
        });
        // No run yet: the chart runs the analysis first.
        window.BtnMultiBarre->click();
    });
    // The full range spans two years, so there are two series, one per year, each with twelve
    // monthly points.
    ASSERT_EQ(shown.SeriesLoaded, 2);
    EXPECT_EQ(shown.Series[0].Title, "2008");
    EXPECT_EQ(shown.Series[1].Title, "2009");
    EXPECT_EQ(shown.Series[0].Points.size(), 12);
    EXPECT_EQ(shown.Series[0].Points.at(0).Label, "Gen");
    // January 2008 holds only site A's 5 January expense of 100. December 2009 holds site B's 3.
    EXPECT_EQ(shown.Series[0].Points.at(0).Value, 100);
    EXPECT_EQ(shown.Series[1].Points.at(11).Value, 3);
}

TEST_F(CostAnalysisWindowTest, PrintTitleAndSitesInTheHeader)
{
    GridReportModeFlags = QString(30, QLatin1Char('S'));
    QList<GraphicGridReportRequest> printed;
    QString firstValue;
    // The pass captures each print request instead of printing, and reads the grid while the
    // request is still live.
    SetGraphicGridReportPass([&](const GraphicGridReportRequest& request) {
        printed << request;
        firstValue = request.grid->Cells(AnalysisValueCol, 1);
    });
    WithWindow([&](TFormpStat& window) {
        Range(window, QDate(2008, 1, 1), QDate(2008, 12, 31));
        window.RadioGruppo->SetItemIndex(GroupYear);
        window.EditTitolo->setText("Spese");
        window.BtnElabora->click();
        window.BtnStampa->click();
    });
    ASSERT_EQ(printed.size(), 1);
    // The window's title text "Spese" follows "Analisi", after the current-date prefix.
    EXPECT_EQ(printed[0].title, CurrentDatePrefix() + "Analisi Spese");
    // Grouping one year by year gives row 1 for 2008 and row 2 for the total, which is the last
    // printed row.
    EXPECT_EQ(printed[0].lastRow, 2);
    EXPECT_EQ(printed[0].ruleRow, 1);
    EXPECT_EQ(printed[0].headerNotes, 2); // the ticked site
    EXPECT_EQ(firstValue, "140,50");
}

// The table opens within its area, beside its vertical scroll bar, and keeps its shares of it
// as the window is resized.
TEST_F(CostAnalysisWindowTest, TheColumnsShareTheTablesAreaFromTheStart)
{
    WithWindow([&](TFormpStat& window) {
        StringGrid* grid = window.StringGrid1;
        // A width of 0 checks the window as it first opens, before any resize.
        for (const int windowWidth : {0, 1200, 900}) {
            SCOPED_TRACE(windowWidth);
            if (windowWidth > 0)
                window.resize(windowWidth, window.height());
            // Events are processed so that the resize and the column sharing take effect before
            // the widths are measured.
            QCoreApplication::processEvents();
            const int area = grid->viewport()->width();
            int width = 0;
            for (int col = 0; col < grid->ColCount(); ++col)
                width += grid->ColWidths(col);
            // The widths must fill the viewport to within 10 pixels without overflowing it, so no
            // horizontal scroll bar appears.
            EXPECT_LE(width, area);
            EXPECT_GE(width, area - 10);
            // The value column takes 20% of the area and the number column 8%, to within one
            // pixel.
            EXPECT_NEAR(grid->ColWidths(AnalysisValueCol), area * 0.20, 1);
            EXPECT_NEAR(grid->ColWidths(AnalysisNumberCol), area * 0.08, 1);
        }
    });
}

TEST_F(CostAnalysisWindowTest, SettingsStoredUnderANameAndLoadedBack)
{
    WithWindow([&](TFormpStat& window) {
        Range(window, QDate(2008, 2, 3), QDate(2009, 4, 5));
        window.RadioGruppo->SetItemIndex(GroupQuarter);
        window.EditTitolo->setText("Trimestri");
        window.CheckSite[1]->setChecked(true);
        window.EditSite[1]->setText(siteB);
        DialogHook::QueueModalAction([](QDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("trimestri"));
            d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        });
        // The name typed in lower case is saved as "Trimestri.~03" in the program folder.
        window.BtnMemorizza->click();
        ASSERT_TRUE(QFile::exists(programFolder.FilePath("Trimestri.~03")));

        // Every saved choice is changed here, so that loading must restore each one.
        window.RadioGruppo->SetItemIndex(GroupYear);
        window.EditTitolo->setText("Altro");
        window.CheckSite[1]->setChecked(false);
        DialogHook::QueueModalAction(
            [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click(); });
        window.BtnCarica->click();
        EXPECT_EQ(window.RadioGruppo->ItemIndex(), GroupQuarter);
        EXPECT_EQ(window.EditTitolo->text(), "Trimestri");
        EXPECT_TRUE(window.CheckSite[1]->isChecked());
        EXPECT_EQ(window.EditSite[1]->text(), siteB);
        EXPECT_EQ(window.DateDal->date(), QDate(2008, 2, 3));
        EXPECT_EQ(window.DateAl->date(), QDate(2009, 4, 5));
        // Loading a file that was saved intact must show no error.
        EXPECT_TRUE(MessagesShown("error").isEmpty());
    });
}

// The divisor is shown with two decimals and kept whole unless another is typed: the window closed
// untouched leaves it as it was; one typed is the one typed.
TEST_F(CostAnalysisWindowTest, ADivisorLeftAsShownKeepsItsDecimals)
{
    AnalysisDivisor = 1936.2705;
    // The box shows the value rounded to two decimals.
    WithWindow([](TFormpStat& window) { EXPECT_EQ(window.EditDivisore->text(), FormatNumber(10, false, 1936.27)); });
    // Closing the window without touching the box keeps all four decimals, not the rounded
    // 1936,27.
    EXPECT_EQ(AnalysisDivisor, 1936.2705);
    WithWindow([](TFormpStat& window) { TypeOver(window.EditDivisore, QStringLiteral("1000")); });
    EXPECT_EQ(AnalysisDivisor, 1000);
}

TEST_F(CostAnalysisWindowTest, VisibilityFollowsTheChoices)
{
    WithWindow([&](TFormpStat& window) {
        // The grouping option is shown only for grouping by code, and the position boxes only when
        // that option is ticked.
        EXPECT_FALSE(window.CheckRaggruppa->isVisibleTo(&window));
        window.RadioGruppo->SetItemIndex(GroupCodes);
        EXPECT_TRUE(window.CheckRaggruppa->isVisibleTo(&window));
        EXPECT_FALSE(window.CheckPos[3]->isVisibleTo(&window));
        window.CheckRaggruppa->setChecked(true);
        EXPECT_TRUE(window.CheckPos[3]->isVisibleTo(&window));
        EXPECT_FALSE(window.EditFiltro->isVisibleTo(&window));
        window.CheckFiltro->setChecked(true);
        EXPECT_TRUE(window.EditFiltro->isVisibleTo(&window));
        // The difference box is hidden until a mean chart mode is chosen, and the mode label
        // follows the choice.
        EXPECT_TRUE(window.CheckDifferenza->isHidden());
        window.RadioGrafico->SetItemIndex(ChartMovingMean);
        EXPECT_FALSE(window.CheckDifferenza->isHidden());
        EXPECT_EQ(window.LabelModo->text(), "Grafico con media rel.");
        window.EditFiltro->setText(" +1 ");
        emit window.EditFiltro->editingFinished();
        // On editing finished, the filter " +1 " is rewritten as "E1".
        EXPECT_EQ(window.EditFiltro->text(), "E1");
    });
}

// The same settings draw the same chart, whichever tab is on screen: "Differenza valore - media"
// counts by the chart mode, never by whether its box is shown right now.
TEST_F(CostAnalysisWindowTest, TheChartDoesNotDependOnTheTabShown)
{
    QList<QByteArray> charts;
    WithWindow([&](TFormpStat& window) {
        Range(window, QDate(2008, 1, 1), QDate(2009, 12, 31));
        window.RadioGrafico->SetItemIndex(ChartRunningMean);
        window.CheckDifferenza->setChecked(true);
        for (int tab : {0, 1, 0}) {
            window.PageControl1->setCurrentIndex(tab);
            // Each chart opens modally, so a reject must be queued before every ShowChart.
            DialogHook::QueueModalAction([](QDialog* chart) { chart->reject(); });
            ASSERT_TRUE(window.ShowChart(AnalysisChart::Bars));
            // Each chart's data is read back from the file that ShowChart writes, so the four runs
            // can be compared byte for byte.
            QFile file(ChartDataFilePath());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            charts << file.readAll();
        }
        window.CheckDifferenza->setChecked(false);
        DialogHook::QueueModalAction([](QDialog* chart) { chart->reject(); });
        ASSERT_TRUE(window.ShowChart(AnalysisChart::Bars));
        QFile file(ChartDataFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        charts << file.readAll();
    });
    ASSERT_EQ(charts.size(), 4);
    EXPECT_EQ(charts[1], charts[0]);
    EXPECT_EQ(charts[2], charts[0]);
    // Unticking the difference must change the data, which shows the box was in effect for the
    // first three charts.
    EXPECT_NE(charts[3], charts[0]);
}

// The table and the grouping that filled it outlive the window: a run added in a later opening
// goes into the same code slots, never into month slots.
TEST_F(CostAnalysisWindowTest, AddingToTheLastRunInANewOpeningKeepsItsGrouping)
{
    WithWindow([&](TFormpStat& window) {
        Range(window, QDate(2008, 1, 1), QDate(2009, 12, 31));
        window.RadioGruppo->SetItemIndex(GroupCodes);
        window.BtnElabora->click();
        // Codes over the two years for site A give U0001 = 100 + 10,25 and U0002 = 40,50.
        EXPECT_EQ(Rows(window), (QStringList{"U0001=110,25", "U0002=40,50", "Totale=150,75"}));
    });
    WithWindow([&](TFormpStat& window) {
        // The grouping of the last run is back when the window reopens, before any run.
        EXPECT_EQ(window.RadioGruppo->ItemIndex(), GroupCodes);
        window.CheckSomma->setChecked(true);
        window.CheckSite[0]->setChecked(false);
        window.CheckSite[1]->setChecked(true);
        window.EditSite[1]->setText(siteB);
        window.BtnElabora->click();
        // Site B adds 7 to U0001 and a new U0003 slot, so the total is 150,75 + 10 = 160,75.
        EXPECT_EQ(Rows(window), (QStringList{"U0001=117,25", "U0002=40,50", "U0003=3,00", "Totale=160,75"}));
    });
}

TEST_F(CostAnalysisWindowTest, EveryButtonIsReachableOnA1366By768Screen)
{
    WithWindow([&](TFormpStat& window) {
        const QSize screen(1366, 768 - 40); // less the title bar and a taskbar
        EXPECT_LE(window.minimumSizeHint().width(), screen.width());
        EXPECT_LE(window.minimumSizeHint().height(), screen.height());
        window.resize(screen);
        // Activating the layout applies the new size at once, without an event loop.
        window.layout()->activate();
        for (QPushButton* button : window.findChildren<QPushButton*>()) {
            // Only visible buttons placed directly on the window are checked, and those inside
            // tabs are skipped.
            if (!button->isVisibleTo(&window) || button->parentWidget() != &window)
                continue;
            const QRect place(button->mapTo(&window, QPoint(0, 0)), button->size());
            // Each button must lie wholly inside the window and be no narrower than its own
            // minimum hint.
            EXPECT_TRUE(window.rect().contains(place)) << button->objectName().toStdString();
            EXPECT_GE(button->width(), button->minimumSizeHint().width()) << button->objectName().toStdString();
        }
    });
}

TEST_F(CostAnalysisWindowTest, ADamagedSettingsFileLoadsTheDefaultChoicesAndSaysSo)
{
    WithWindow([&](TFormpStat& window) {
        window.RadioGruppo->SetItemIndex(GroupQuarter);
        DialogHook::QueueModalAction([](QDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("rotta"));
            d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        });
        window.BtnMemorizza->click();
        const QString path = programFolder.FilePath("Rotta.~03");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Splitting on '\n' leaves the '\r' at each line end, so the replaced line keeps it to
        // match the rest of the file.
        QList<QByteArray> lines = file.readAll().split('\n');
        file.close();
        lines[28] = "12\r"; // the grouping: there are nine
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines.join('\n'));
        file.close();
        window.RadioGruppo->SetItemIndex(GroupYear);
        DialogHook::QueueModalAction(
            [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click(); });
        window.BtnCarica->click();
        // Loading the damaged file falls back to the default choices, with grouping by month, not
        // the Year set just before.
        EXPECT_EQ(window.RadioGruppo->ItemIndex(), GroupMonth);
        // Exactly one notice is shown, either as an error or as a message.
        EXPECT_EQ(MessagesShown("error").size() + MessagesShown("message").size(), 1);
    });
}

} // namespace
