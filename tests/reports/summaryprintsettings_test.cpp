/*
 * Checks how the summary print settings form saves a named configuration, which settings file and
 * engine each summary kind uses, and which cover document the covers button opens. Every test sets
 * the global ReportType before it builds or shows the form. The first test compares the whole
 * saved file against a fixed list of lines. The other two drive the modal dialogs through
 * DialogHook and read back what the form left behind.
 */
#include "reports/summaryprintsettings.h"

#include "attachments/documenteditor.h"
#include "core/globaldata.h"
#include "core/texthelpers.h"
#include "platform/radiogroup.h"
#include "printsettingstest.h"
#include "support/bytes.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

using SummaryPrintSettingsTest = PrintSettingsTest;

} // namespace

TEST_F(SummaryPrintSettingsTest, NamedConfigurationIsWrittenLineByLineInTheSummaryOrder)
{
    // ReportType and the default settings are set before the form is built, so the place text set
    // next is the one shown in the edits.
    ReportType = 10;
    SetDefaultReportSettings();
    ReportSettings.PlaceText = "Roma";
    TFormDtStRiep form(true, billPath);
    form.FillPrintSettingsDialog();
    ChooseConfigName("riepilogo");
    form.ButtonMemorizza->click();
    // One value per line, grouped in the order the form writes its controls; the colours are
    // integers and the check boxes and radio buttons are 0 or 1.
    QStringList expected = {// check boxes
                            "1", "1", "0", "1", "1", "1", "0", "1", "0", "0", "1", "0",
                            // option list
                            "SSSS",
                            // combos
                            "", "", "Riepilogo per Categorie", "1,10", "", "", "", "", "", "", "",
                            // edits
                            "Roma", "09/03/2026",
                            // colours
                            "32896", "32768", "255",
                            // radio buttons
                            "0", "0", "1", "0", "0", "1", "0", "1", "0",
                            // radio group
                            "0",
                            // spin edits
                            "13", "5", "5", "1", "0", "999999999", "1", "5", "5", "9", "5", "7"};
    expected << Empty(NamedPrintConfigEmptyLines) << "ScNfilVx9Ukj";
    // The size is checked before the memo line is added, so a change in the number of controls or
    // padding lines fails here and not as a shifted line further down the file.
    EXPECT_EQ(expected.size(), 172);
    expected << "ScNfilVx9Ukj"; // an empty memo
    EXPECT_EQ(FirstDifference(ReadWholeFile(ProgramFilePath("Riepilogo.~06")), Crlf(expected)), "");
}

TEST_F(SummaryPrintSettingsTest, BillAndAccountingSummariesUseTheirOwnFilesAndEngines)
{
    ReportType = 10;
    // The bill summary calls the engine once with true, writes its own settings file and never
    // reaches the accounting call.
    ShowCategorySummaryPrintSettings(2, true, billPath);
    EXPECT_EQ(engineCalls, QList<bool>{true});
    EXPECT_TRUE(QFile::exists(ProgramFilePath("RxncstLd.dat")));
    EXPECT_TRUE(accountingCalls.isEmpty());

    ReportType = 37;
    bool seen = false;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* f = qobject_cast<TFormDtStRiep*>(d);
        seen = true;
        EXPECT_FALSE(f->SummaryForBill);
        EXPECT_EQ(f->windowTitle(), "Stampa Riepilogo x Categorie");
        EXPECT_EQ(f->PageControl1->currentWidget(), f->TabDataFirme);
        EXPECT_EQ(f->PageControl1->tabText(f->PageControl1->currentIndex()), "Data/Firme");
        EXPECT_EQ(f->TabPreferenze, nullptr);
        // Values changed in the dialog before the preview must reach the saved settings; the
        // seventh width spin box is found by its object name.
        f->SpinSpessore->setValue(30);
        f->findChild<QSpinBox*>("SpinLarghezza7")->setValue(44);
        f->ButtonAnteprima->click();
    });
    ShowCategorySummaryPrintSettings(1, false, bookPath);
    ASSERT_TRUE(seen);
    EXPECT_EQ(accountingCalls, QList<bool>{true});
    EXPECT_EQ(engineCalls, QList<bool>{true});
    EXPECT_TRUE(QFile::exists(ProgramFilePath("RxnlstLd.dat")));
    LoadReportSettings(true);
    EXPECT_EQ(ReportSettings.LineThickness, 30);
    EXPECT_EQ(ReportSettings.ColumnWidths[7], 44);
    EXPECT_EQ(ReportSettings.ColumnWidths[2], 1); // no control: the loaded value stays
}

TEST_F(SummaryPrintSettingsTest, TextCoversFollowTheDocumentOfTheSummary)
{
    billPath = programFolder.FilePath("computo");
    bookPath = programFolder.FilePath("libretto");
    ShowDocumentCovers = false;
    // Queues an action that records the editor's document name and rejects whatever dialog opens,
    // so the click returns; an empty result means no editor opened.
    const auto coverOpened = [this](bool forBill) {
        QString document;
        DialogHook::QueueModalAction([&](QDialog* d) {
            if (auto* editor = qobject_cast<TEditorMainForm*>(d))
                document = editor->DocumentName();
            d->reject();
        });
        TFormDtStRiep form(forBill, forBill ? billPath : bookPath);
        form.ButtonCopertine->click();
        return document;
    };
    ReportType = 37;
    EXPECT_EQ(coverOpened(false), bookPath + "Rxnl.cop");
    ReportType = 10;
    EXPECT_EQ(coverOpened(true), billPath + "Rxnc.cop");
}
