// A site is shown by its whole name wherever a name is shown: a dot inside it ("Lotto 3.A",
// "Cantiere.Nord") is part of the name, so two sites never look alike on screen or on paper.
#include "app/programstate.h"
#include "core/globaldata.h"
#include "core/settings.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "reports/gridreport.h"
#include "sitecosts/balancesheet.h"
#include "sitecosts/costanalysiswindow.h"
#include "sitecosts/costcodeseditor.h"
#include "sitecosts/costsheetwindow.h"
#include "sitecosts/sitechoosers.h"
#include "sitecosts/sitedata.h"
#include "sitecosts/standardpostings.h"
#include "support/programfolder.h"
#include "tests/sitecosts/sitefixture.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Fixture that opens site windows in scripted mode for the 2013 sheet. Its teardown restores the
// report and display globals the tests change.
class SiteDisplayNamesTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        StartSiteWindowTest();
        SheetYear = 2013;
        // The balance sheet covers all of 2013, so the March posting of each site falls inside it.
        SiteCosts.BalanceSheetDates = RememberedRange{true, QDate(2013, 1, 1), QDate(2013, 12, 31)};
        // MakeSite writes its sites into this folder.
        ASSERT_TRUE(QDir().mkpath(programFolder.FilePath("lotti")));
    }
    void TearDown() override
    {
        // Removes the capture hook and restores the report flags, the analysis state and the
        // thousands separator, so later tests print and show numbers normally.
        SetGraphicGridReportPass(nullptr);
        GridReportModeFlags.clear();
        ResetCostAnalysisState();
        SpaceThousandsSeparator = true;
        FreeMonthChooserForm();
    }

    // A site of its own list, with one posting in March 2013.
    QString MakeSite(const QString& name)
    {
        const QString site = programFolder.FilePath("lotti/" + name);
        EXPECT_TRUE(WriteSiteHeader(site, false));
        CostCodes codes;
        codes.push_back(CODM{RecCODM{"U0001", "Spesa", "", 0, 0}, 0});
        EXPECT_TRUE(WriteCostCodes(site + ".cdc", codes));
        // One March posting gives the balance sheet and the statistics something to compute and
        // print.
        EXPECT_TRUE(WriteMonthlySheet(MonthlySheetFileName(site, 3, 2013), {Posting(4, "U0001", 1, 10, "spesa")}));
        return site;
    }

    // The lines of the printed heading the graphic print was handed.
    static QStringList PrintedHeading(const std::function<void()>& print)
    {
        GridReportModeFlags = QString(30, QLatin1Char('S'));
        QStringList heading;
        // Captures each graphic print request instead of printing it. Passes with no header notes
        // are skipped; otherwise the heading lines are read from notes buffer "1".
        SetGraphicGridReportPass([&](const GraphicGridReportRequest& request) {
            if (request.headerNotes == 0)
                return;
            LoadNotesBuffer(QStringLiteral("1"));
            heading = NotesBuffer();
        });
        print();
        // The hook is removed before returning, so later prints are not captured.
        SetGraphicGridReportPass(nullptr);
        return heading;
    }

    SiteDocument document;
    int month = 3;
    int year = 2013;
};

} // namespace

TEST(SiteDisplayName, TheWholeNameOrTheWholePath)
{
    ResetProgramState();
    const struct
    {
        const char* site;
        const char* name;
    } cases[] = {
        {"/lavori/Lotto 3.A", "Lotto 3.A"},
        {"/lavori/Cantiere.Nord.csc", "Cantiere.Nord"},
        {"C:\\lavori\\Sant'Anna 2.B", "Sant'Anna 2.B"},
        {"Ponte", "Ponte"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        ShowFilePath = false;
        EXPECT_EQ(SiteName(QString::fromUtf8(c.site)), QString::fromUtf8(c.name));
        EXPECT_EQ(SiteDisplayName(QString::fromUtf8(c.site)), QString::fromUtf8(c.name));
        ShowFilePath = true;
        // With file paths shown, the display name is the whole path as SitePathOf gives it.
        EXPECT_EQ(SiteDisplayName(QString::fromUtf8(c.site)), SitePathOf(QString::fromUtf8(c.site)));
    }
    ShowFilePath = false;
}

TEST_F(SiteDisplayNamesTest, EveryCaptionAndPrintedHeadingShowsTheWholeName)
{
    // Both names hold a dot that a routine stripping an extension would cut.
    for (const QString name : {"Lotto 3.A", "Cantiere.Nord"}) {
        SCOPED_TRACE(name.toStdString());
        const QString site = MakeSite(name);
        document.Path = site;
        document.UseDefaultCodes = false;

        // The monthly sheet's caption and site label, and the caption of its standard postings.
        ScriptSiteWindow<TFormpScheda>([&] { ShowMonthlySheet(document, month, year, TwoDecimals); },
                                       [&](TFormpScheda& w) {
                                           EXPECT_EQ(w.windowTitle(), "Scheda di Marzo 2013  -  " + name);
                                           EXPECT_EQ(w.LabelCantiere->text(), name);
                                           QString table;
                                           DialogHook::QueueModalAction([&](QDialog* d) {
                                               table = d->windowTitle();
                                               // The base-class reject closes the table dialog once
                                               // its caption is recorded.
                                               d->QDialog::reject();
                                           });
                                           w.BtnTabella->click();
                                           EXPECT_EQ(table, "Tabella relativa al cantiere: " + name);
                                           w.SheetModified = false;
                                       });

        // The code editor's caption and its list's label.
        ScriptSiteWindow<TFormpCodMov>([&] { ShowCostCodesEditor(document, TwoDecimals); },
                                       [&](TFormpCodMov& w) {
                                           EXPECT_EQ(w.windowTitle(), "Codici Costi " + name);
                                           EXPECT_EQ(w.LabelCodici->text(), "   Codici Cantiere: " + name);
                                       });

        // The printed headings of the balance sheet and the statistics: the name, no folder marker.
        const QStringList expected{QString(), " - Cantiere: \"" + name + "\""};
        ScriptSiteWindow<TFormpBilanc>([&] { ShowBalanceSheet(document, TwoDecimals); },
                                       [&](TFormpBilanc& w) {
                                           // Computes before printing, so the print has figures
                                           // and a heading to send.
                                           w.BtnCalcola->click();
                                           EXPECT_EQ(PrintedHeading([&] { w.BtnStampa->click(); }).mid(0, 2), expected);
                                       });
        ScriptSiteWindow<TFormpStat>([&] { ShowCostAnalysis(document, TwoDecimals); },
                                     [&](TFormpStat& w) {
                                         w.BtnElabora->click();
                                         EXPECT_EQ(PrintedHeading([&] { w.BtnStampa->click(); }).mid(0, 2), expected);
                                     });
    }

    // With file paths shown, the whole path.
    ShowFilePath = true;
    const QString site = programFolder.FilePath("lotti/Lotto 3.A");
    document.Path = site;
    ScriptSiteWindow<TFormpScheda>([&] { ShowMonthlySheet(document, month, year, TwoDecimals); },
                                   [&](TFormpScheda& w) { EXPECT_EQ(w.LabelCantiere->text(), site); });
    ShowFilePath = false;
}
