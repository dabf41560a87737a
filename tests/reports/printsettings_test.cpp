/*
 * Tests the bill print settings dialog TFormDtStCmet and ShowBillPrintSettings. The dialog fills
 * its controls from ReportSettings and writes and reads named configurations as one line per
 * control. It takes the controls back into ReportSettings. On preview or print it writes the
 * last-used settings and notes that the report engines read. engineCalls records one entry per
 * engine start: true after Anteprima or mode 2, false after Stampa or mode 3.
 * ReportSettingsFilePath(false) is the saved settings file and ReportSettingsFilePath(true) the
 * last-used one. Modal windows are answered by DialogHook actions queued in the order they open.
 */
#include "reports/printsettings.h"

#include "app/programstate.h"
#include "attachments/documenteditor.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/gridtools.h"
#include "core/helpwindow.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/useraccess.h"
#include "platform/atomicsave.h"
#include "platform/clock.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/textfile.h"
#include "printsettingstest.h"
#include "reports/billprintsettings.h"
#include "reports/reportsettings.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/programfolder.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The lines a bill dialog writes for the defaults of ReportType 0 with place, date and notes set.
QStringList DefaultBillConfigLines()
{
    QStringList lines = {// check boxes
                         "0", "1", "0", "1", "0", "0", "0", "1", "1", "0", "1", "1", "1", "1", "0", "0",
                         // check lists
                         "SSSSSSSSS", "NNSSSSSNNSSNS",
                         // combos
                         "il Tecnico", "", "Computo Metrico Estimativo", "1,10", "", "", "", "", "", "", "",
                         // edits
                         "Roma", "09/03/2026",
                         // colours
                         "32896", "32768", "255", "16711680",
                         // radio buttons
                         "1", "1", "0", "0", "1", "0", "0", "1", "0", "0", "0",
                         // radio groups
                         "1", "0", "1",
                         // spin edits
                         "0", "3", "5", "6", "7", "7", "7", "8", "9", "12", "1", "999999999", "100", "5", "7", "5", "5",
                         "1"};
    // The marker ends the fixed part. The notes follow, trimmed, and the marker closes them, so
    // the memo's "  prima riga " and "terza\t" appear without their spaces.
    lines << Empty(NamedPrintConfigEmptyLines) << "ScNfilVx9Ukj"
          << "prima riga"
          << ""
          << "terza"
          << "ScNfilVx9Ukj";
    return lines;
}

} // namespace

TEST_F(PrintSettingsTest, NamedConfigurationIsWrittenLineByLineInTheBillOrder)
{
    ReportSettings.PlaceText = "Roma";
    TFormDtStCmet form(billPath);
    form.FillPrintSettingsDialog();
    EXPECT_EQ(ReportSettings.DateText, "09/03/2026"); // an empty date becomes today, in the settings too
    // The notes are given with leading and trailing blanks and a tab, which the file leaves out.
    form.SetNotesLines({"  prima riga ", "", "terza\t"});
    ChooseConfigName("prova");
    form.ButtonMemorizza->click();
    // The name "prova" is written capitalised with the extension ~04.
    const QString path = ProgramFilePath("Prova.~04");
    ASSERT_TRUE(QFile::exists(path));
    const QStringList expected = DefaultBillConfigLines();
    // The 188 fixed lines are followed by three note lines and the closing marker.
    EXPECT_EQ(expected.size(), 188 + 4);
    EXPECT_EQ(FirstDifference(ReadWholeFile(path), Crlf(expected)), "");

    // Cancelling the chooser writes nothing.
    QFile::remove(path);
    DialogHook::QueueModalAction([](QDialog* d) { d->reject(); });
    form.ButtonMemorizza->click();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PrintSettingsTest, NamedConfigurationLoadsTheControlsAndOnlyTheColoursIntoTheSettings)
{
    TFormDtStCmet form(billPath);
    form.FillPrintSettingsDialog();
    QStringList lines = DefaultBillConfigLines();
    lines[0] = "";            // an empty boolean line ticks the box
    lines[1] = "0";           // "Stampare" of the title
    lines[16] = "SN";         // columns: items beyond the letters are unticked
    lines[17] = "";           // options: an empty mask ticks every item
    lines[20] = "Mio titolo"; // the title combo takes the whole line
    lines[31] = "123";        // colour "Etichette"
    lines[35] = "0";          // "Tutte"
    lines[38] = "1";          // "da N°"
    lines[46] = "2";          // " Codice "
    // A spin line that is not a number stops that spin from loading and raises a single message
    // naming the file. The controls and notes around it still load.
    lines[49] = "x";          // a spin edit that is no number fails the load
    const QString path = programFolder.WriteFile("Carico.~04", Crlf(lines));
    ChooseConfigEntry("Carico");
    form.ButtonCarica->click();

    EXPECT_TRUE(form.CheckMaxRighe->isChecked());
    EXPECT_FALSE(form.CheckTitolo->isChecked());
    EXPECT_EQ(GetCheckListMask(form.CheckListColonne), "SNNNNNNNN");
    EXPECT_EQ(GetCheckListMask(form.CheckListOpzioni), QString(13, 'S'));
    EXPECT_EQ(form.ComboTitolo->currentText(), "Mio titolo");
    EXPECT_EQ(form.ColourPanels[0]->Colour(), 123);
    // Colours go straight into ReportSettings when loaded, unlike the other values.
    EXPECT_EQ(ReportSettings.LabelColour, 123);
    EXPECT_TRUE(form.RadioDaN->isChecked());
    EXPECT_FALSE(form.RadioTutte->isChecked());
    EXPECT_TRUE(form.SpinDaN->isEnabled()); // the enabling rules hold for the loaded state
    EXPECT_EQ(form.RadioCodice->ItemIndex(), 2);
    // After the failed number, SpinDaN shows 0.
    EXPECT_EQ(form.SpinDaN->value(), 0);
    EXPECT_EQ(form.NotesLines(), (QStringList{"prima riga", "", "terza"}));
    EXPECT_EQ(DialogHook::MessageTexts().filter("Dati numerici errati").size(), 1);
    EXPECT_TRUE(DialogHook::MessageTexts().filter("Dati numerici errati").first().contains(path));
    // Loading changes no other setting until the dialog stores them.
    EXPECT_EQ(ReportSettings.PrintTitle, true);
    EXPECT_EQ(ReportCodePrintMode, 1);
    // TakePrintSettingsDialog copies the loaded state into the settings: RadioCodice index 2
    // becomes ReportCodePrintMode 2.
    form.TakePrintSettingsDialog();
    EXPECT_EQ(ReportCodePrintMode, 2);
    EXPECT_FALSE(ReportSettings.PrintTitle);
}

TEST_F(PrintSettingsTest, ACutShortConfigurationLoadsItsControlsAndLeavesTheMemoEmpty)
{
    TFormDtStCmet form(billPath);
    form.FillPrintSettingsDialog();
    form.SetNotesLines({"vecchia nota"});
    // Only the first 67 lines are written, so the file ends before the later spin edits and the
    // notes.
    QStringList lines = DefaultBillConfigLines().mid(0, 67);
    lines[3] = "0";
    programFolder.WriteFile("Corto.~04", Crlf(lines));
    ChooseConfigEntry("Corto");
    form.ButtonCarica->click();
    EXPECT_FALSE(form.CheckGiustifica->isChecked());
    // Even a cut-short file replaces the memo, so the old note is cleared.
    EXPECT_TRUE(form.NotesLines().isEmpty());
    EXPECT_TRUE(DialogHook::MessageTexts().filter("Dati numerici errati").isEmpty());

    // A file without the closing marker: its last line is not taken into the memo.
    lines = DefaultBillConfigLines();
    lines.removeLast();
    programFolder.WriteFile("Senza.~04", Crlf(lines));
    ChooseConfigEntry("Senza");
    form.ButtonCarica->click();
    // Without the closing marker, the last note line "terza" is dropped.
    EXPECT_EQ(form.NotesLines(), (QStringList{"prima riga", ""}));
}

TEST_F(PrintSettingsTest, NamedConfigurationsAreSavedLoadedAndDeletedPerMember)
{
    TFormDtStCmet form(billPath);
    form.FillPrintSettingsDialog();
    form.EditLuogo->setText("Milano");
    form.SpinSpessore->setValue(7);
    ChooseConfigName("uno");
    // The file keeps the place and thickness typed here. The values changed afterwards show that
    // Carica restores them.
    form.ButtonMemorizza->click();
    form.EditLuogo->setText("Torino");
    form.SpinSpessore->setValue(2);
    ChooseConfigEntry("Uno");
    form.ButtonCarica->click();
    EXPECT_EQ(form.EditLuogo->text(), "Milano");
    EXPECT_EQ(form.SpinSpessore->value(), 7);

    // A configuration of another member is not offered here.
    programFolder.WriteFile("Altro.~05", "0\r\n");
    QStringList offered;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* list = d->findChild<QListWidget*>(QStringLiteral("ListBox1"));
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        // Deleting the entry from the chooser removes its file.
        list->setCurrentRow(0);
        d->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(false);
        // Cancella removes the selected entry's file while the chooser stays open.
        d->findChild<QPushButton*>(QStringLiteral("Cancella"))->click();
        d->reject();
    });
    form.ButtonCarica->click();
    EXPECT_EQ(offered, QStringList{"Uno"});
    EXPECT_FALSE(QFile::exists(ProgramFilePath("Uno.~04")));
    EXPECT_TRUE(QFile::exists(ProgramFilePath("Altro.~05")));
}

TEST_F(PrintSettingsTest, ShowingTheDialogFillsTheControlsByTheCommonRules)
{
    // Every value here is outside what the controls show directly, so the test can check how each
    // one is mapped.
    ReportSettings.PageNumberPosition = 5;
    ReportSettings.NotesPosition = 6;
    ReportSettings.PrintCategoryLevel = 3;
    ReportSettings.ColumnWidths[2] = 150;
    ReportSettings.LineThickness = 25;
    ReportSettings.SortOrder = 6;
    ReportCodePrintMode = 4;
    ReportSettings.Interline = 1.5;
    SaveReportSettings(false);
    bool seen = false;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* f = qobject_cast<TFormDtStCmet*>(d);
        ASSERT_TRUE(f);
        seen = true;
        EXPECT_TRUE(f->RadioPagSotto->isChecked());
        EXPECT_FALSE(f->RadioPagNo->isChecked() || f->RadioPagSopra->isChecked());
        EXPECT_TRUE(f->RadioNoteMezzo->isChecked());
        EXPECT_EQ(f->RadioCategorie->ItemIndex(), 3);
        EXPECT_EQ(f->RadioCategorie->Items().at(3), "Tutte");
        // A width of 150 shows as 49.
        EXPECT_EQ(f->findChild<QSpinBox*>("SpinLarghezza2")->value(), 49);
        // Thickness 25 shows as 25 mod 21 = 4.
        EXPECT_EQ(f->SpinSpessore->value(), 4);
        EXPECT_EQ(f->RadioOrdinamento->ItemIndex(), 2); // 6 mod 4 items
        EXPECT_EQ(f->RadioCodice->ItemIndex(), 1);
        // An interline of 1.5 shows as "1,50", with two decimals and a comma.
        EXPECT_EQ(f->ComboInterlinea->currentText(), "1,50");
        EXPECT_EQ(f->PageControl1->currentWidget(), f->TabDati);
        EXPECT_EQ(f->PageControl1->tabText(f->PageControl1->currentIndex()), "Dati ");
        EXPECT_EQ(f->windowTitle(), "Stampa Computo Metrico - " + DisplayPath(billPath));
        f->ButtonAnteprima->click();
    });
    ShowBillPrintSettings(1, billPath);
    ASSERT_TRUE(seen);
    EXPECT_EQ(engineCalls, QList<bool>{true});
    LoadReportSettings(true);
    // Position values 5 and 6 are shown on radio buttons and come back from the preview as 2.
    EXPECT_EQ(ReportSettings.PageNumberPosition, 2);
    EXPECT_EQ(ReportSettings.NotesPosition, 2);
    EXPECT_EQ(ReportSettings.PrintCategoryLevel, 3);
    EXPECT_EQ(ReportSettings.ColumnWidths[2], 49);
    EXPECT_EQ(ReportSettings.LineThickness, 4);
    EXPECT_DOUBLE_EQ(ReportSettings.Interline, 1.5);
    // The saved configuration is untouched by a preview.
    LoadReportSettings(false);
    EXPECT_EQ(ReportSettings.PageNumberPosition, 5);
}

TEST_F(PrintSettingsTest, InterlineTextsAreParsedOrReported)
{
    // Each case gives the text typed into the interline box, the value expected after taking it
    // back, and whether an error message is expected.
    struct Case
    {
        const char* text;
        double expected;
        bool error;
    } cases[] = {{" 1.00", 1.0, false}, {" 2,50", 2.5, false}, {"abc", 1.1, true}};
    for (const Case& c : cases) {
        DialogHook::ClearMessages();
        ReportSettings.Interline = 1.1;
        TFormDtStCmet form(billPath);
        form.FillPrintSettingsDialog();
        form.ComboInterlinea->setCurrentText(c.text);
        form.TakePrintSettingsDialog();
        EXPECT_DOUBLE_EQ(ReportSettings.Interline, c.expected) << c.text;
        EXPECT_EQ(DialogHook::MessageTexts().filter("interlinea errata").size(), c.error ? 1 : 0) << c.text;
    }
    // A wrong interline still lets the preview start.
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* f = qobject_cast<TFormDtStCmet*>(d);
        f->ComboInterlinea->setCurrentText("abc");
        f->ButtonAnteprima->click();
    });
    ShowBillPrintSettings(1, billPath);
    EXPECT_EQ(engineCalls, QList<bool>{true});
    EXPECT_TRUE(QFile::exists(ReportSettingsFilePath(true)));
}

// The interline is shown with two decimals and taken back whole unless another is typed or chosen:
// a configuration saved with 1,125 previews with 1,125 when the dialog is confirmed untouched.
TEST_F(PrintSettingsTest, AnInterlineLeftAsShownKeepsItsDecimals)
{
    const struct
    {
        const char* name;
        std::function<void(TFormDtStCmet*)> act;
        double interline;
    } cases[] = {
        {"left alone", [](TFormDtStCmet*) {}, 1.125},
        {"another typed", [](TFormDtStCmet* f) { TypeOver(f->ComboInterlinea->lineEdit(), QStringLiteral("1,2")); },
         1.2},
        {"an item chosen", [](TFormDtStCmet* f) { f->ComboInterlinea->setCurrentIndex(1); }, 1.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetDefaultReportSettings();
        ReportSettings.Interline = 1.125;
        SaveReportSettings(false);
        DialogHook::QueueModalAction([&c](QDialog* d) {
            auto* f = qobject_cast<TFormDtStCmet*>(d);
            // 1.125 is shown with two decimals, as "1,13".
            EXPECT_EQ(f->ComboInterlinea->currentText(), "1,13");
            // Each case then acts on the box before Anteprima: it leaves the text alone, types
            // over it, or picks an item.
            c.act(f);
            PressAt(f->ButtonAnteprima, f->ButtonAnteprima->rect().center());
        });
        ShowBillPrintSettings(1, billPath);
        LoadReportSettings(true);
        // Only the untouched text brings back the full 1.125. A typed or chosen text gives its own
        // value.
        EXPECT_DOUBLE_EQ(ReportSettings.Interline, c.interline);
    }
}

TEST_F(PrintSettingsTest, ModesTwoAndThreeUseTheSavedConfigurationWithoutShowing)
{
    // No saved configuration: the defaults become the last-used ones and the preview starts.
    ShowBillPrintSettings(2, billPath);
    // Mode 2 starts the preview without showing the dialog.
    EXPECT_EQ(engineCalls, QList<bool>{true});
    EXPECT_TRUE(DialogHook::Messages().isEmpty()); // no window shown
    SetDefaultReportSettings();
    TextFileWriter defaults;
    for (const QString& line : ReportSettingsLines(ReportSettings))
        defaults.WriteLine(line);
    // The defaults land in the last-used file, written line by line through ReportSettingsLines.
    EXPECT_EQ(ReadWholeFile(ReportSettingsFilePath(true)), defaults.Bytes());

    // Mode 3 without saved notes deletes the last-used notes file.
    programFolder.WriteFile("CmetstLa.dat", "vecchia\r\n");
    ReportSettings.LeftMargin = 9;
    SaveReportSettings(false);
    ShowBillPrintSettings(3, billPath);
    // Mode 3 starts a print, false, with the saved settings, so LeftMargin 9 reaches the last-used
    // file.
    EXPECT_EQ(engineCalls, (QList<bool>{true, false}));
    // With no saved notes file, the old last-used notes file is deleted.
    EXPECT_FALSE(QFile::exists(ProgramFilePath("CmetstLa.dat")));
    LoadReportSettings(true);
    EXPECT_EQ(ReportSettings.LeftMargin, 9);

    // With saved notes, they are copied as they are.
    programFolder.WriteFile("CmetstDa.dat", "nota salvata\r\n");
    ShowBillPrintSettings(3, billPath);
    // The saved notes are copied byte for byte into the last-used notes file.
    EXPECT_EQ(ReadWholeFile(ProgramFilePath("CmetstLa.dat")), QByteArray("nota salvata\r\n"));
}

TEST_F(PrintSettingsTest, CancelWritesNothingAndForgetsAPickedColour)
{
    ReportSettings.LineColour = 111;
    SaveReportSettings(false);
    const QByteArray saved = ReadWholeFile(ReportSettingsFilePath(false));
    DialogHook::QueueModalAction([](QDialog* d) {
        auto* f = qobject_cast<TFormDtStCmet*>(d);
        DialogHook::QueueModalAction([](QDialog* c) {
            // The colour dialog is answered with pure blue.
            qobject_cast<QColorDialog*>(c)->setCurrentColor(QColor(0, 0, 255));
            c->accept();
        });
        f->PickPanelColour(f->ColourPanels[1]);
        // Blue 255 is stored in bits 16 to 23, so it reads 255 * 65536. ReportSettings changes at
        // the moment the colour is picked.
        EXPECT_EQ(f->ColourPanels[1]->Colour(), 255 * 65536);
        EXPECT_EQ(ReportSettings.LineColour, 255 * 65536);
        f->ButtonAnnulla->click();
    });
    ShowBillPrintSettings(1, billPath);
    // Cancel starts no engine, writes no last-used file and leaves the saved file as it was.
    EXPECT_TRUE(engineCalls.isEmpty());
    EXPECT_FALSE(QFile::exists(ReportSettingsFilePath(true)));
    EXPECT_EQ(ReadWholeFile(ReportSettingsFilePath(false)), saved);
    int shownColour = 0;
    DialogHook::QueueModalAction([&](QDialog* d) {
        shownColour = qobject_cast<TFormDtStCmet*>(d)->ColourPanels[1]->Colour();
        d->reject();
    });
    ShowBillPrintSettings(1, billPath);
    // The dialog refills from the saved file when it opens again, so the colour picked before
    // Cancel is gone and 111 shows.
    EXPECT_EQ(shownColour, 111);
}

TEST_F(PrintSettingsTest, SaveConfigurationWritesTheSavedPairAndStaysOpen)
{
    bool stillOpen = false;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* f = qobject_cast<TFormDtStCmet*>(d);
        f->SpinMargSx->setValue(12);
        f->MemoNote->setPlainText("  nota 1\n\nnota 3  ");
        // Saving writes the saved settings and the saved notes, and the dialog stays open.
        f->ButtonSalvaConf->click();
        stillOpen = f->isVisible();
        // Restoring the initial configuration shows the defaults, keeps the notes and writes nothing.
        const QByteArray written = ReadWholeFile(ReportSettingsFilePath(false));
        f->ButtonRipristina->click();
        // Ripristina shows the default left margin of 5.
        EXPECT_EQ(f->SpinMargSx->value(), 5);
        EXPECT_EQ(f->NotesLines(), (QStringList{"  nota 1", "", "nota 3  "}));
        EXPECT_EQ(ReadWholeFile(ReportSettingsFilePath(false)), written);
        f->ButtonAnnulla->click();
    });
    ShowBillPrintSettings(1, billPath);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(engineCalls.isEmpty());
    // The saved notes are trimmed line by line: "  nota 1" becomes "nota 1", and the empty line is
    // kept.
    EXPECT_EQ(ReadWholeFile(ProgramFilePath("CmetstDa.dat")), QByteArray("nota 1\r\n\r\nnota 3\r\n"));
    LoadReportSettings(false);
    EXPECT_EQ(ReportSettings.LeftMargin, 12);
    EXPECT_FALSE(QFile::exists(ReportSettingsFilePath(true)));

    // The next opening shows the saved notes; "&Stampa" writes the last-used pair and prints.
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* f = qobject_cast<TFormDtStCmet*>(d);
        EXPECT_EQ(f->NotesLines(), (QStringList{"nota 1", "", "nota 3"}));
        // The memo is emptied before Stampa.
        f->ButtonCancellaNote->click();
        f->ButtonStampa->click();
    });
    ShowBillPrintSettings(1, billPath);
    EXPECT_EQ(engineCalls, QList<bool>{false});
    // Empty notes leave no last-used notes file, and the saved notes stay.
    EXPECT_FALSE(QFile::exists(ProgramFilePath("CmetstLa.dat")));
    EXPECT_TRUE(QFile::exists(ProgramFilePath("CmetstDa.dat")));
}

TEST_F(PrintSettingsTest, EnablingAndVisibilityFollowTheControls)
{
    TFormDtStCmet form(billPath);
    form.FillPrintSettingsDialog();
    // Both range spins stay disabled until RadioDaN is chosen.
    EXPECT_FALSE(form.SpinDaN->isEnabled());
    EXPECT_FALSE(form.SpinAN->isEnabled());
    form.RadioDaN->click();
    EXPECT_TRUE(form.SpinDaN->isEnabled());
    EXPECT_TRUE(form.SpinAN->isEnabled());
    EXPECT_FALSE(form.SpinMaxRighe->isEnabled());
    form.CheckMaxRighe->click();
    EXPECT_TRUE(form.SpinMaxRighe->isEnabled());
    EXPECT_TRUE(form.SpinInizioPag->isEnabled());
    // RadioPagNo disables the first-page number.
    form.RadioPagNo->click();
    EXPECT_FALSE(form.SpinInizioPag->isEnabled());
    EXPECT_TRUE(form.CheckCorpoNuovaPag->isHidden());
    // CheckEvidenzia makes CheckCorpoNuovaPag visible.
    form.CheckEvidenzia->click();
    EXPECT_FALSE(form.CheckCorpoNuovaPag->isHidden());
}

TEST_F(PrintSettingsTest, ComparisonListsTakeBackOnlyTheirOptions)
{
    // Report type 8 compares a bill with a variant.
    ReportType = 8;
    SetDefaultReportSettings();
    billPath = "/lavori/progetto";
    VariantBillPath = "/lavori/variante";
    ReportSettings.ReportOptions.fill(false);
    TFormDtStCmet form(billPath);
    form.FillPrintSettingsDialog();
    EXPECT_EQ(form.CheckListOpzioni->count(), 4);
    // Two sort items are added after the first four, for the differences.
    EXPECT_EQ(form.RadioOrdinamento->Items().mid(4), (QStringList{"Diff. Quantità", "Diff. Importi"}));
    EXPECT_EQ(form.findChild<QLabel*>("LabelLarghezza1")->text(), "Qta progetto");
    // The project path goes through DisplayPath, while the variant path is appended as it stands.
    EXPECT_EQ(form.windowTitle(),
              "Dati Stampa Quadro comparativo - " + DisplayPath("/lavori/progetto") + " - /lavori/variante");
    // All options are set true first, so taking the dialog back shows which ones it writes.
    ReportSettings.ReportOptions.fill(true);
    SetCheckListMask("NSNS", form.CheckListOpzioni);
    form.TakePrintSettingsDialog();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(ReportSettings.ReportOptions[size_t(i)], i >= 4 || i % 2 == 1) << i;

    // Saved here, loaded for a bill: four letters tick the first four options, the rest are unticked.
    SetCheckListMask("SSSS", form.CheckListOpzioni);
    ChooseConfigName("confronto");
    form.ButtonMemorizza->click();
    ReportType = 0;
    TFormDtStCmet bill(billPath);
    bill.FillPrintSettingsDialog();
    ChooseConfigEntry("Confronto");
    bill.ButtonCarica->click();
    // On a bill with 13 options, the four saved letters tick the first four and the rest load
    // unticked.
    EXPECT_EQ(GetCheckListMask(bill.CheckListOpzioni), "SSSSNNNNNNNNN");
}

TEST_F(PrintSettingsTest, CoversNeedTheAttachmentsRight)
{
    billPath = programFolder.FilePath("lavoro");
    UserAccounts.AccessControlOn = true;
    UserAccounts.Slots[1].UserName = "MARIO";
    UserAccounts.Slots[1].Active = true;
    // With "LLLBLL" the cover button is refused: a message appears and no window opens.
    UserAccounts.Slots[1].Rights = "LLLBLL";
    CurrentUserName = "MARIO";
    TFormDtStCmet form(billPath);
    form.ButtonCopertine->click();
    EXPECT_FALSE(DialogHook::MessageTexts().filter("Utente non autorizzato").isEmpty());
    for (const auto& m : DialogHook::Messages())
        EXPECT_NE(m.kind, "modal");

    // With all six letters "L" the covers open.
    UserAccounts.Slots[1].Rights = "LLLLLL";
    QString opened;
    DialogHook::QueueModalAction([&](QDialog* d) {
        opened = d->objectName();
        d->reject();
    });
    ShowDocumentCovers = true;
    form.ButtonCopertine->click();
    // With ShowDocumentCovers on, the covers definition window opens.
    EXPECT_EQ(opened, "TFormDefCop");

    // Without the cover setting the text cover named after the bill opens in the editor.
    ShowDocumentCovers = false;
    QString document;
    DialogHook::QueueModalAction([&](QDialog* d) {
        if (auto* editor = qobject_cast<TEditorMainForm*>(d))
            document = editor->DocumentName();
        d->reject();
    });
    form.ButtonCopertine->click();
    // The text cover is the bill path followed by "Cmet.cop".
    EXPECT_EQ(document, billPath + "Cmet.cop");
}

// The text cover of a bill reached under its name in another case is its job's: the cover there
// opens, and one written anew takes the spelling of the job's files, never a second beside them.
TEST_F(PrintSettingsTest, TheCoverOfABillReachedInAnotherCaseIsItsJobs)
{
    // The job's files are spelt "Lavoro", while the form is opened for "LAVORO".
    programFolder.WriteFile("Lavoro.c6d", QByteArray());
    const QString reached = programFolder.FilePath("LAVORO");
    const QString cover = programFolder.FilePath("LavoroCmet.cop");
    ShowDocumentCovers = false;
    NewDocumentInEditor = true;
    // Opens the cover from a form built on the upper-case name, appends text, saves it and returns
    // the document name the editor had.
    const auto edit = [&](const QString& typed) {
        TFormDtStCmet form(reached);
        QString document;
        DialogHook::QueueModalAction([&](QDialog* d) {
            auto* editor = qobject_cast<TEditorMainForm*>(d);
            ASSERT_NE(editor, nullptr);
            document = editor->DocumentName();
            editor->Editor->moveCursor(QTextCursor::End);
            QTest::keyClicks(editor->Editor, typed);
            editor->Action("FileSave")->trigger();
            d->reject();
        });
        // PressAt sends a real press at the button's centre.
        PressAt(form.ButtonCopertine, form.ButtonCopertine->rect().center());
        return document;
    };
    EXPECT_EQ(edit("Copertina"), cover);
    EXPECT_TRUE(QFileInfo::exists(cover));
    // Opened again the same way, it is that cover.
    EXPECT_EQ(edit(" del lavoro"), cover);
    QStringList covers;
    for (const QString& name : QDir(programFolder.Path()).entryList({"*.cop"}, QDir::Files))
        covers << name;
    // After two saves only the single cover spelt like the job exists.
    EXPECT_EQ(covers, QStringList{"LavoroCmet.cop"});
}

TEST_F(PrintSettingsTest, NotesAreClearedSavedAndCopiedFromTextFiles)
{
    billPath = programFolder.FilePath("lavori/computo");
    programFolder.WriteFile("lavori/esistente.txt", "vecchio\r\n");
    TFormDtStCmet form(billPath);
    form.SetNotesLines({" a ", "b"});

    // A name without extension that exists with ".txt": refused overwrite changes nothing.
    DialogHook::QueueFileName(programFolder.FilePath("lavori/esistente"));
    DialogHook::QueueAnswer(AnswerNo);
    form.ButtonSalvaNote->click();
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("lavori/esistente.txt")), QByteArray("vecchio\r\n"));
    EXPECT_FALSE(DialogHook::MessageTexts().filter("Confermi riscrittura").isEmpty());
    DialogHook::QueueFileName(programFolder.FilePath("lavori/esistente"));
    DialogHook::QueueAnswer(AnswerYes);
    form.ButtonSalvaNote->click();
    // Confirming writes the trimmed lines with CRLF line ends: " a " becomes "a".
    EXPECT_EQ(ReadWholeFile(programFolder.FilePath("lavori/esistente.txt")), QByteArray("a\r\nb\r\n"));
    // A file that cannot be written is told.
    DialogHook::ClearMessages();
    // The folder "manca" does not exist, so the write fails and the error names the path with
    // ".txt".
    DialogHook::QueueFileName(programFolder.FilePath("lavori/manca/note"));
    form.ButtonSalvaNote->click();
    EXPECT_EQ(DialogHook::MessageTexts().filter("Impossibile scrivere il file " +
                                                programFolder.FilePath("lavori/manca/note.txt")),
              QStringList{"Errore: Impossibile scrivere il file " + programFolder.FilePath("lavori/manca/note.txt")});

    DialogHook::QueueFileName(programFolder.WriteFile("lavori/altra.txt", "x\r\n\r\ny\r\n"));
    form.ButtonCopiaNote->click();
    // Copying reads the chosen text file into the memo, keeping its empty line.
    EXPECT_EQ(form.NotesLines(), (QStringList{"x", "", "y"}));

    // An empty memo leaves no file.
    form.ButtonCancellaNote->click();
    EXPECT_TRUE(form.NotesLines().isEmpty());
    DialogHook::QueueFileName(programFolder.FilePath("lavori/esistente.txt"));
    DialogHook::QueueAnswer(AnswerYes);
    form.ButtonSalvaNote->click();
    // Saving an empty memo over an existing file removes that file.
    EXPECT_FALSE(QFile::exists(programFolder.FilePath("lavori/esistente.txt")));
}

TEST_F(PrintSettingsTest, DateEditIsNormalisedWhenTheFocusLeaves)
{
    TFormDtStCmet form(billPath);
    form.FillPrintSettingsDialog();
    // On losing focus, the short form "9-3-26" becomes "09/03/2026".
    form.EditData->setText("9-3-26");
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(form.EditData, &out);
    EXPECT_EQ(form.EditData->text(), "09/03/2026");
    form.EditData->setText("99/99/2026");
    QCoreApplication::sendEvent(form.EditData, &out);
    // A date that does not exist is left as typed, and a message is shown.
    EXPECT_EQ(form.EditData->text(), "99/99/2026");
    EXPECT_FALSE(DialogHook::MessageTexts().isEmpty());

    // The calendar is for consultation only.
    form.EditData->setText("01/01/2026");
    DialogHook::QueueModalAction([](QDialog* d) { d->accept(); });
    form.ButtonCalendario->click();
    // Accepting the calendar does not change the edit.
    EXPECT_EQ(form.EditData->text(), "01/01/2026");
}

TEST_F(PrintSettingsTest, FontDialogStartsOnTheRecordAndChangesTheSettingsAtOnce)
{
    // Title font with face Arial, style 0, size 200 and colour 5.
    ReportSettings.TitleFont = {"Arial", 0, 200, 5};
    TFormDtStCmet form(billPath);
    form.FillPrintSettingsDialog();
    QFont started;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* dialog = qobject_cast<QFontDialog*>(d);
        started = dialog->currentFont();
        QFont font("Liberation Serif", 16);
        font.setBold(true);
        font.setItalic(true);
        dialog->setCurrentFont(font);
        d->accept();
    });
    form.ButtonCarTitolo->click();
    // The font dialog opens at 72 points for the stored size of 200.
    EXPECT_EQ(started.pointSize(), 72);
    // Bold with italic is stored as style 3. The new size goes in at once, and the colour 5 is
    // kept.
    EXPECT_EQ(ReportSettings.TitleFont.Styl, 3);
    EXPECT_EQ(ReportSettings.TitleFont.Size, 16);
    EXPECT_EQ(ReportSettings.TitleFont.Colr, 5);
    DialogHook::QueueModalAction([](QDialog* d) { d->reject(); });
    form.ButtonCarDefault->click();
    // Rejecting the default font dialog leaves the default font on Arial.
    EXPECT_EQ(ReportSettings.DefaultFont.Cart, "Arial");
}

TEST_F(PrintSettingsTest, PrinterSetupAndHelpOpenTheirWindows)
{
    TFormDtStCmet form(billPath);
    QStringList opened;
    DialogHook::QueueModalAction([&](QDialog* d) {
        // The class name of each window opened is recorded, in order.
        opened << d->metaObject()->className();
        d->reject();
    });
    form.ButtonStampante->click();
    QString page;
    DialogHook::QueueModalAction([&](QDialog* d) {
        opened << d->metaObject()->className();
        if (auto* help = qobject_cast<TFormHelpHtml*>(d))
            page = help->CurrentPagePath();
        d->reject();
    });
    form.ButtonHelp->click();
    EXPECT_EQ(opened, (QStringList{"QPageSetupDialog", "TFormHelpHtml"}));
    // Help opens on the page about the bill's print data.
    EXPECT_TRUE(page.endsWith("computo/dati_stampa.html")) << page.toStdString();
}

// The report engines read the settings and notes of the last use from their files: a print whose
// files cannot be written (a full disk) would print others than those shown. It is told, nothing
// starts, and the dialog stays with what the user chose.
TEST_F(PrintSettingsTest, APrintWhoseSettingsCannotBeWrittenIsToldAndDoesNotStart)
{
    bool stayed = false;
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* f = qobject_cast<TFormDtStCmet*>(d);
        f->SpinMargSx->setValue(12);
        // Saves fail from their first byte during this press of Stampa.
        SetAtomicSaveFailureAfterBytes(0);
        PressAt(f->ButtonStampa, f->ButtonStampa->rect().center());
        // The dialog stays open with one error message and the margin the user typed.
        stayed = f->isVisible();
        EXPECT_EQ(MessagesShown("error").size(), 1);
        EXPECT_EQ(f->SpinMargSx->value(), 12);
        SetAtomicSaveFailureAfterBytes(-1);
        // With saving restored, the second press prints: the single engine call false.
        PressAt(f->ButtonStampa, f->ButtonStampa->rect().center());
    });
    ShowBillPrintSettings(1, billPath);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(engineCalls, QList<bool>{false});
    LoadReportSettings(true);
    // The last-used file holds the margin chosen in the dialog that stayed open.
    EXPECT_EQ(ReportSettings.LeftMargin, 12);

    // Without the dialog: nothing starts either.
    engineCalls.clear();
    DialogHook::ClearMessages();
    SetAtomicSaveFailureAfterBytes(0);
    // Mode 2 saves without a dialog, so the same failure starts nothing and is told once.
    ShowBillPrintSettings(2, billPath);
    SetAtomicSaveFailureAfterBytes(-1);
    EXPECT_TRUE(engineCalls.isEmpty());
    EXPECT_EQ(MessagesShown("error").size(), 1);
}
