/*
 * Drives the system-parameters dialog TFormDatSys through its fill, edit and store cycle against
 * the program's global settings. FillSystemParameters copies globals into the widgets,
 * StoreSystemParameters copies widget state back, and ShowSystemParameters runs the dialog modally
 * while a queued DialogHook action does the clicks. Every test reads and writes the same globals,
 * so the fixture resets them on both sides of each test. It also fixes an Italian date locale, so
 * packed dates and QDateEdit values convert predictably. Help text comes from
 * Help/FormDatSys<number>.rtf files that the tests write into programFolder.
 */
#include "core/systemparams.h"

#include "core/dates.h"
#include "core/formatcodeeditor.h"
#include "core/globaldata.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "documents/currentdocuments.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "support/bytes.h"
#include "support/programfolder.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// The fixture inherits programFolder from ProgramFolderTest; the tests write help files and
// pictures there and check for saved files there.
class SystemParamsTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        SetSystemDefaults();
        SetSessionDefaults();
        StudioHeaderLines = {};
        // Only SetUp clears the four last-backup days and TearDown leaves them, so each test
        // starts from "never backed up".
        LastBackupDay = {0, 0, 0, 0};
        LastHelpTag = -1;
        // The locale is set before DetectDateOrder so the detected date order is the Italian one;
        // QDateEdit values then compare against PackDate(day, month, year).
        SetDateLocale(QLocale(QLocale::Italian, QLocale::Italy));
        DetectDateOrder();
    }
    void TearDown() override
    {
        SetSystemDefaults();
        SetSessionDefaults();
        StudioHeaderLines = {};
        LastHelpTag = -1;
    }
    // OK writes the settings to this path, so the tests check whether the file exists to tell
    // whether a save happened.
    QString SettingsFile() const { return programFolder.FilePath(QString::fromLatin1(SystemSettingsFile)); }
};

TEST_F(SystemParamsTest, TrackBarDescriptionLengthAndFirstOwnerLine)
{
    // A resolution of 900 shows as track position 4. The pairs asserted below fit 500 + 100 ×
    // position: 0 gives 500, 4 gives 900 and 20 gives 2500.
    PreviewResolution = 900;
    MaxDescriptionChars = 45;
    PrintOwnerFirstLine = true;
    TFormDatSys window;
    window.FillSystemParameters();
    // PrintOwnerFirstLine is true, yet CheckBox2 shows unchecked because the first owner line is
    // empty.
    EXPECT_EQ(window.TrackBar1->value(), 4);
    EXPECT_FALSE(window.CheckBox2->isChecked()); // no first owner line
    struct Case
    {
        int position;
        int resolution;
    };
    for (const Case c : {Case{20, 2500}, Case{0, 500}, Case{4, 900}}) {
        window.TrackBar1->setValue(c.position);
        window.StoreSystemParameters();
        EXPECT_EQ(PreviewResolution, c.resolution);
    }
    // A zero in SpinEdit2 comes back as 30 in MaxDescriptionChars. The checked CheckBox2 still
    // stores false while OwnerEdits[0] is empty.
    window.SpinEdit2->setValue(0);
    window.CheckBox2->setChecked(true);
    // The 5 in SpinEdit_sxTab is not stored as it is; GridCellTextShift ends up as -2.
    window.SpinEdit_sxTab->setValue(5);
    window.StoreSystemParameters();
    EXPECT_EQ(MaxDescriptionChars, 30);
    EXPECT_FALSE(PrintOwnerFirstLine);
    EXPECT_EQ(GridCellTextShift, -2);
    // Once the first owner line has text, the same checked box stores true.
    window.OwnerEdits[0]->setText(QStringLiteral("Studio Tecnico"));
    window.StoreSystemParameters();
    EXPECT_TRUE(PrintOwnerFirstLine);
}

TEST_F(SystemParamsTest, BackupRowsFollowTheirCheckBoxesAndDates)
{
    // Only folder row 2 is enabled and backup at a set time is off, so SpinEdit3 starts hidden.
    BackupEnabled = true;
    BackupFolderOn = {false, false, true, false};
    BackupAtTime = false;
    TFormDatSys window;
    window.FillSystemParameters();
    // Each folder edit is shown only while its FolderChecks entry is on, and a folder's date row
    // stays hidden while its LastBackupDay is zero.
    EXPECT_FALSE(window.GroupBox1a->isHidden());
    EXPECT_TRUE(window.SpinEdit3->isHidden());
    EXPECT_TRUE(window.FolderEdits[1]->isHidden());
    EXPECT_FALSE(window.FolderEdits[2]->isHidden());
    EXPECT_FALSE(window.PeriodLabel->isHidden());
    EXPECT_TRUE(window.FolderDates[2]->isHidden()); // never backed up
    // Storing while the date row is hidden keeps the zero day.
    window.StoreSystemParameters();
    EXPECT_EQ(LastBackupDay[2], 0);

    // Toggling CheckBox20 reveals SpinEdit3 at once. A change to LastBackupDay made from outside
    // needs UpdateBackupControls before the date row shows it.
    window.CheckBox20->setChecked(true);
    EXPECT_FALSE(window.SpinEdit3->isHidden());
    LastBackupDay[2] = PackDate(14, 2, 2026);
    window.UpdateBackupControls();
    ASSERT_FALSE(window.FolderDates[2]->isHidden());
    EXPECT_EQ(window.FolderDates[2]->date(), QDate(2026, 2, 14));
    // The edited date is written back packed as day, month and year.
    window.FolderDates[2]->setDate(QDate(2026, 3, 1));
    window.StoreSystemParameters();
    EXPECT_EQ(LastBackupDay[2], PackDate(1, 3, 2026));

    // Unchecking folder 2, the only checked folder, hides PeriodLabel. CheckBox12 off then hides
    // both backup group boxes and stores BackupEnabled as false.
    window.FolderChecks[2]->setChecked(false);
    EXPECT_TRUE(window.PeriodLabel->isHidden());
    window.CheckBox12->setChecked(false);
    EXPECT_TRUE(window.GroupBox1a->isHidden());
    EXPECT_TRUE(window.GroupBox2a->isHidden());
    // Folder text is trimmed on store. FolderDefaults[1] fills row 1 with its default ".Salva1".
    window.FolderEdits[3]->setText(QStringLiteral("  .Altro  "));
    window.FolderDefaults[1]->click();
    window.StoreSystemParameters();
    EXPECT_EQ(BackupFolders[3], QStringLiteral(".Altro"));
    EXPECT_EQ(BackupFolders[1], QStringLiteral(".Salva1"));
    EXPECT_FALSE(BackupEnabled);
}

TEST_F(SystemParamsTest, WorkingFolderChoices)
{
    // Mode 1 selects RadioButton_no and hides the folder edit. On store, RadioButton_si maps to 3
    // and RadioButton_default maps to 2.
    WorkingFolderMode = 1;
    TFormDatSys window;
    window.FillSystemParameters();
    EXPECT_TRUE(window.RadioButton_no->isChecked());
    EXPECT_TRUE(window.Edit_CartLav->isHidden());
    // The origin choice is labelled with the program folder path itself.
    EXPECT_EQ(window.RadioButton_origine->text(), ProgramFolder());
    window.RadioButton_si->setChecked(true);
    EXPECT_FALSE(window.Edit_CartLav->isHidden());
    // JvXPButton5 puts the default ".Lavori" into the edit.
    window.JvXPButton5->click();
    EXPECT_EQ(window.Edit_CartLav->text(), QStringLiteral(".Lavori"));
    // JvXPButton10 opens a file dialog and the queued answer is a file; the edit keeps only that
    // file's folder, with its trailing separator.
    DialogHook::QueueFileName(programFolder.FilePath(QStringLiteral("Lavori2024/Elenco.k7y")));
    window.JvXPButton10->click();
    EXPECT_EQ(window.Edit_CartLav->text(), programFolder.FilePath(QStringLiteral("Lavori2024/")));
    window.StoreSystemParameters();
    EXPECT_EQ(WorkingFolderMode, 3);
    window.RadioButton_default->setChecked(true);
    window.StoreSystemParameters();
    EXPECT_EQ(WorkingFolderMode, 2);
}

TEST_F(SystemParamsTest, RoundingCodesAreEditedInWorkingCopies)
{
    // CodeEdits[3] (Edit26) shows the description of BookAmountCode. Its button opens a modal
    // TForm43 whose result changes only the window's working copy, so the global waits for
    // StoreSystemParameters.
    BookAmountCode = 12;
    TFormDatSys window;
    window.FillSystemParameters();
    EXPECT_EQ(window.CodeEdits[3]->objectName(), QStringLiteral("Edit26"));
    EXPECT_EQ(window.CodeEdits[3]->text(), DescribeFormatCode(12));
    QString title;
    // The action records the title to show which code was edited, picks item 0 of RadioGroup2 and
    // confirms with BitBtn1.
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        title = dialog->windowTitle();
        auto* form = qobject_cast<TForm43*>(dialog);
        ASSERT_NE(form, nullptr);
        form->RadioGroup2->SetItemIndex(0); // one decimal
        form->BitBtn1->click();
    });
    window.CodeButtons[3]->click();
    EXPECT_TRUE(title.contains(QStringLiteral("Libretto importi"))) << title.toStdString();
    const int edited = window.WorkingCode(3);
    EXPECT_NE(edited, 12);
    EXPECT_EQ(window.CodeEdits[3]->text(), DescribeFormatCode(edited));
    EXPECT_EQ(BookAmountCode, 12); // only OK stores it
    window.StoreSystemParameters();
    EXPECT_EQ(BookAmountCode, edited);
    EXPECT_EQ(window.CodeButtons[4], nullptr); // "Cronoprogramma" has no button
}

TEST_F(SystemParamsTest, OkWritesTheSettingsAndOnlyChangedOwnerLines)
{
    // This line is set in memory only. No OwnerEdit is marked modified, so OK must not write
    // StudioHeaderFile.
    StudioHeaderLines[0] = QStringLiteral("Ing. Rossi");
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* form = qobject_cast<TFormDatSys*>(dialog);
        // ShowSystemParameters(false) opens on the first tab, with the defaults button visible and
        // help number 102 shown.
        EXPECT_EQ(form->PageControl1->currentIndex(), 0);
        EXPECT_FALSE(form->BitBtn3n->isHidden());
        EXPECT_EQ(LastHelpTag, 102);
        form->CheckBox7->setChecked(true);
        form->BitBtn1n->click();
    });
    // OK (BitBtn1n) writes the settings file as well as the globals.
    ShowSystemParameters(false);
    EXPECT_TRUE(QFileInfo::exists(SettingsFile()));
    EXPECT_TRUE(OpenSameJobInBoth);
    EXPECT_FALSE(QFileInfo::exists(programFolder.FilePath(QString::fromLatin1(StudioHeaderFile))));

    OpenSameJobInBoth = false; // the dialog starts from the file
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* form = qobject_cast<TFormDatSys*>(dialog);
        EXPECT_TRUE(form->CheckBox7->isChecked());
        form->OwnerEdits[1]->setText(QStringLiteral("Via Roma 1"));
        // setModified is needed because only owner lines flagged as modified are saved; saving one
        // creates StudioHeaderFile.
        form->OwnerEdits[1]->setModified(true);
        form->BitBtn1n->click();
    });
    ShowSystemParameters(false);
    EXPECT_EQ(StudioHeaderLines[1], QStringLiteral("Via Roma 1"));
    EXPECT_TRUE(QFileInfo::exists(programFolder.FilePath(QString::fromLatin1(StudioHeaderFile))));

    // BitBtn2n cancels, so the unchecked box is dropped and the global keeps the value saved by
    // the previous OK.
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* form = qobject_cast<TFormDatSys*>(dialog);
        form->CheckBox7->setChecked(false);
        form->BitBtn2n->click();
    });
    ShowSystemParameters(false);
    EXPECT_TRUE(OpenSameJobInBoth);
}

// BitBtn3n resets the working values and the code globals at once, moving PercentCode away from
// 15. It keeps modified owner lines and LastBackupDay and writes no settings file.
TEST_F(SystemParamsTest, DefaultsKeepOwnerLinesAndLastBackupDays)
{
    PercentCode = 15;
    LastBackupDay[1] = PackDate(1, 2, 2026);
    TFormDatSys window;
    window.FillSystemParameters();
    window.OwnerEdits[0]->setText(QStringLiteral("Geom. Bianchi"));
    window.OwnerEdits[0]->setModified(true);
    window.BitBtn3n->click();
    EXPECT_EQ(window.OwnerEdits[0]->text(), QStringLiteral("Geom. Bianchi"));
    EXPECT_TRUE(window.OwnerEdits[0]->isModified());
    EXPECT_EQ(window.WorkingCode(11), PercentCode);
    EXPECT_NE(PercentCode, 15);
    EXPECT_EQ(LastBackupDay[1], PackDate(1, 2, 2026));
    EXPECT_FALSE(QFileInfo::exists(SettingsFile()));
}

// ShowSystemParameters(true) opens on the " Menu " tab, hides the defaults button and loads help
// 905. Image4 shows a picture from Help named after the checked menu kinds and hides when that
// file is missing; only "menu-o.png" exists here.
TEST_F(SystemParamsTest, MenuTabFromTheMarkerFileAndItsPicture)
{
    programFolder.WriteFile(QStringLiteral("Help/FormDatSys905.rtf"), "{\\rtf1 Menu orizzontale o verticale}");
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(programFolder.FilePath(QStringLiteral("Help/menu-o.png"))));
    HorizontalMenu = false;
    VerticalMenu = false;
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* form = qobject_cast<TFormDatSys*>(dialog);
        EXPECT_EQ(form->PageControl1->tabText(form->PageControl1->currentIndex()), QStringLiteral(" Menu "));
        EXPECT_TRUE(form->BitBtn3n->isHidden());
        EXPECT_EQ(LastHelpTag, 905);
        EXPECT_TRUE(form->RichEdit1->toPlainText().contains(QStringLiteral("Menu orizzontale")));
        EXPECT_TRUE(form->Image4->isHidden()); // no "menu.png"
        form->CheckBox_oriz->setChecked(true);
        EXPECT_FALSE(form->Image4->isHidden());
        form->CheckBox_vert->setChecked(true);
        EXPECT_TRUE(form->Image4->isHidden()); // no "menu-o-v.png"
        form->BitBtn1n->click();
    });
    ShowSystemParameters(true);
    EXPECT_TRUE(HorizontalMenu);
    EXPECT_TRUE(VerticalMenu);
}

// ShowContextHelp does not reload when the number equals the one last loaded, so rewriting the
// file has no effect until another number comes in between.
TEST_F(SystemParamsTest, HelpTextIsLoadedOncePerNumber)
{
    programFolder.WriteFile(QStringLiteral("Help/FormDatSys601.rtf"), "{\\rtf1 Percorso dei file}");
    TFormDatSys window;
    window.ShowContextHelp(601);
    EXPECT_TRUE(window.RichEdit1->toPlainText().contains(QStringLiteral("Percorso dei file")));
    programFolder.WriteFile(QStringLiteral("Help/FormDatSys601.rtf"), "{\\rtf1 Altro testo}");
    window.ShowContextHelp(601); // same number: not reloaded
    EXPECT_TRUE(window.RichEdit1->toPlainText().contains(QStringLiteral("Percorso dei file")));
    window.ShowContextHelp(-1); // a page without number keeps the text's number
    EXPECT_EQ(LastHelpTag, 601);
    // With no file for 602 the help area is left empty.
    window.ShowContextHelp(602);
    EXPECT_TRUE(window.RichEdit1->toPlainText().isEmpty());
    // Entering CheckBox5 shows its help number, 601. Because 602 was the last number, the file is
    // read again and the new text appears.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(window.CheckBox5, &enter);
    EXPECT_EQ(LastHelpTag, 601);
    EXPECT_TRUE(window.RichEdit1->toPlainText().contains(QStringLiteral("Altro testo")));
}

// The once-per-number rule holds for each window. A second ShowSystemParameters run shows help 102
// again even though LastHelpTag already holds 102.
TEST_F(SystemParamsTest, HelpTextIsShownAgainWhenTheDialogIsReopened)
{
    programFolder.WriteFile(QStringLiteral("Help/FormDatSys102.rtf"), "{\\rtf1 Arrotondamento dei prezzi}");
    for (int run = 0; run < 2; ++run) {
        DialogHook::QueueModalAction([](QDialog* dialog) {
            auto* form = qobject_cast<TFormDatSys*>(dialog);
            EXPECT_TRUE(form->RichEdit1->toPlainText().contains(QStringLiteral("Arrotondamento dei prezzi")));
            form->BitBtn2n->click();
        });
        ShowSystemParameters(false);
        EXPECT_EQ(LastHelpTag, 102);
    }
}

} // namespace
