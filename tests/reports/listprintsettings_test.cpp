/*
 * Tests the list print settings dialog TFormDtStLcat for ReportType values 4 to 7. It checks the
 * named configuration written as one line per control in a fixed order and read back by a list of
 * another kind. It also checks the width captions that follow the seven-column box, the line
 * thickness kept as typed but shown modulo 21, and the category lists with their own sort and
 * option items. ChooseConfigName and ChooseConfigEntry are called before the Memorizza or Carica
 * click that opens the chooser.
 */
#include "reports/listprintsettings.h"

#include "core/globaldata.h"
#include "core/gridtools.h"
#include "core/texthelpers.h"
#include "platform/radiogroup.h"
#include "printsettingstest.h"
#include "support/bytes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

using ListPrintSettingsTest = PrintSettingsTest;

// Collects the text of every width label, hidden ones included, in the order of WidthLabels.
QStringList WidthCaptions(const TFormDtStLcat& form)
{
    QStringList captions;
    for (const QLabel* label : form.WidthLabels)
        captions << label->text();
    return captions;
}

} // namespace

TEST_F(ListPrintSettingsTest, NamedConfigurationIsWrittenLineByLineInTheListOrder)
{
    ReportType = 6;
    SetDefaultReportSettings();
    // The place is set so that the edits section holds a known value. The date shows as the day
    // the fixture uses.
    ReportSettings.PlaceText = "Roma";
    TFormDtStLcat form(billPath);
    form.FillPrintSettingsDialog();
    form.SetNotesLines({"nota"});
    ChooseConfigName("lista");
    // The name typed as "lista" is stored as "Lista.~05".
    form.ButtonMemorizza->click();
    QStringList expected = {// check boxes
                            "0", "0", "1", "0", "1", "0", "1", "0", "1", "0", "1", "1", "1", "0", "0", "1",
                            // option list
                            "SSSSSSSS",
                            // combos
                            "l'Impresa", "", "Lista Categorie di Lavoro", "1,10", "", "", "", "", "", "", "",
                            // edits
                            "Roma", "09/03/2026",
                            // colours
                            "32896", "32768", "16711680",
                            // radio buttons
                            "1", "1", "0", "0", "1", "0", "0", "1", "0", "0", "0",
                            // radio groups
                            "1", "0",
                            // spin edits
                            "13", "26", "13", "1", "1", "1", "100", "5", "5", "1", "100", "0", "999999999", "1", "5",
                            "7"};
    // The fixed part ends with the marker line. Its 183 lines are followed by the notes and the
    // same marker again.
    expected << Empty(NamedPrintConfigEmptyLines) << "ScNfilVx9Ukj";
    EXPECT_EQ(expected.size(), 183);
    expected << "nota"
             << "ScNfilVx9Ukj";
    // FirstDifference returns an empty string when the bytes match the CRLF-joined lines.
    EXPECT_EQ(FirstDifference(ReadWholeFile(ProgramFilePath("Lista.~05")), Crlf(expected)), "");

    // Read back into a list of another kind: the controls take the lines in the same order.
    ReportType = 4;
    SetDefaultReportSettings();
    TFormDtStLcat prices(billPath);
    prices.FillPrintSettingsDialog();
    // ReportType 4 reads the file written for type 6: the controls take the lines in the same
    // order.
    ChooseConfigEntry("Lista");
    prices.ButtonCarica->click();
    EXPECT_EQ(prices.ComboFirmaFine[0]->currentText(), "l'Impresa");
    EXPECT_EQ(prices.WidthSpins[1].second->value(), 26);
    // The eight saved letters tick the first eight options. The ninth option, which the file does
    // not cover, comes out unticked.
    EXPECT_EQ(GetCheckListMask(prices.CheckListOpzioni), "SSSSSSSSN");
    EXPECT_EQ(prices.NotesLines(), QStringList{"nota"});
}

TEST_F(ListPrintSettingsTest, SevenColumnBoxChangesTheWidthCaptionsAtOnce)
{
    ReportType = 6;
    SetDefaultReportSettings();
    // Nine distinct widths, so that any value moved or lost would show.
    ReportSettings.ColumnWidths = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    TFormDtStLcat form(billPath);
    form.FillPrintSettingsDialog();
    EXPECT_EQ(WidthCaptions(form).mid(0, 3), (QStringList{"Quantità", "Prezzo", "Importo"}));
    // Without the seven-column box, the fifth width spin and the sixth label are hidden.
    EXPECT_TRUE(form.WidthSpins[4].second->isHidden());
    EXPECT_TRUE(form.WidthLabels[5]->isHidden());
    // CheckLire switches to seven columns, and the captions and visibility change on the click
    // without any other step.
    form.CheckLire->click();
    EXPECT_EQ(WidthCaptions(form), (QStringList{"Codice", "Unità di misura", "Quantità", "Prezzo in cifre",
                                                "Prezzo in lettere", "Importo"}));
    EXPECT_FALSE(form.WidthSpins[4].second->isHidden());
    form.CheckLire->click();
    EXPECT_EQ(WidthCaptions(form).mid(0, 3), (QStringList{"Quantità", "Prezzo", "Importo"}));
    // Hidden widths keep their values and are taken back unchanged.
    form.TakePrintSettingsDialog();
    EXPECT_EQ(ReportSettings.ColumnWidths, (std::array<int, 9>{10, 20, 30, 40, 50, 60, 70, 80, 90}));

    // The descriptive list, type 5, has captions of its own.
    ReportType = 5;
    TFormDtStLcat descriptive(billPath);
    descriptive.FillPrintSettingsDialog();
    EXPECT_EQ(WidthCaptions(descriptive).mid(0, 3), (QStringList{"N° d'ordine", "Codice Articolo", "Prezzo"}));
}

TEST_F(ListPrintSettingsTest, LineThicknessIsStoredAsTypedAndShownModulo21)
{
    ReportType = 4;
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* f = qobject_cast<TFormDtStLcat*>(d);
        // 25 is typed and saved as it is. Saving keeps the dialog open, so it is rejected
        // afterwards.
        f->SpinSpessore->setValue(25);
        f->ButtonSalvaConf->click();
        d->reject();
    });
    ShowListPrintSettings(1, billPath);
    LoadReportSettings(false);
    EXPECT_EQ(ReportSettings.LineThickness, 25);
    int shown = -1;
    DialogHook::QueueModalAction([&](QDialog* d) {
        shown = qobject_cast<TFormDtStLcat*>(d)->SpinSpessore->value();
        d->reject();
    });
    ShowListPrintSettings(1, billPath);
    // The dialog shows the value modulo 21: 25 mod 21 = 4.
    EXPECT_EQ(shown, 4);
}

TEST_F(ListPrintSettingsTest, CategoryListsHaveTheirOwnItemsAndKeepTheOtherOptions)
{
    ReportType = 7;
    SetDefaultReportSettings();
    billPath = "/lavori/strada";
    // All options start ticked, so the checks below can tell which ones the dialog takes back.
    ReportSettings.ReportOptions.fill(true);
    bool seen = false;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* f = qobject_cast<TFormDtStLcat*>(d);
        seen = true;
        EXPECT_EQ(f->windowTitle(), "Stampa Stima Categorie - " + DisplayPath("/lavori/strada"));
        // The category list offers seven sort items and eight options.
        EXPECT_EQ(f->RadioOrdinamento->Count(), 7);
        EXPECT_EQ(f->CheckListOpzioni->count(), 8);
        EXPECT_EQ(f->PageControl1->tabText(f->PageControl1->currentIndex()), "Dati");
        SetCheckListMask("NNNNNNNN", f->CheckListOpzioni);
        f->ButtonStampa->click();
    });
    SaveReportSettings(false);
    ShowListPrintSettings(1, billPath);
    ASSERT_TRUE(seen);
    // Stampa starts the engine once, with false.
    EXPECT_EQ(engineCalls, QList<bool>{false});
    LoadReportSettings(true);
    // Only the first eight options follow the all-N mask. The twelve options beyond the list keep
    // their ticked state.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(ReportSettings.ReportOptions[size_t(i)], i >= 8) << i;
    // Stampa also writes ScatstLd.dat in the program folder.
    EXPECT_TRUE(QFile::exists(ProgramFilePath("ScatstLd.dat")));
}
