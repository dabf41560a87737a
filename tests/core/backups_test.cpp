/*
 * Tests the data backups. RunPeriodicBackup picks at most one due folder per call from the global
 * backup settings. ManualBackup and the TFormSavPer window copy into a chosen folder, and
 * FixedTimeBackup runs one backup at a set time once the program is idle. Files are copied flat
 * from the data folder into targets placed inside it by a leading dot. A marker file 0-Data.txt,
 * written last, holds the date, and LastBackupDay keeps the packed day of each folder's last
 * complete copy. Each test starts from fixed settings, a fixed date of 10 March 2026 and the
 * Italian date locale.
 */
#include "core/backups.h"

#include "core/dates.h"
#include "core/settings.h"
#include "core/waitwindow.h"
#include "platform/atomicsave.h"
#include "platform/dialoghook.h"
#include "support/programfolder.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Settings and clock of each test; the data folder is the temporary program folder.
class BackupTest : public ProgramFolderTest
{
protected:
    // Folder 0 is off and unnamed. Folders 1 to 3 run every 1, 7 and 15 days and have never run
    // (day 0). Their names start with a dot, which places them inside the data folder, so .Salva1
    // becomes Salva1 there.
    void SetUp() override
    {
        SetSystemDefaults();
        SetSessionDefaults();
        WorkingFolderMode = 0;
        BackupEnabled = true;
        BackupConfirm = false;
        BackupNewerOnly = false;
        BackupFolder3Monthly = false;
        BackupFolderOn = {false, true, true, true};
        BackupPeriodDays = {0, 1, 7, 15};
        BackupFolders = {QString(), QStringLiteral(".Salva1"), QStringLiteral(".Salva2"), QStringLiteral(".Salva3")};
        LastBackupDay = {0, 0, 0, 0};
        SetFixedSystemDate(QDate(2026, 3, 10));
        // The Italian locale and DetectDateOrder make dates print day first, as the marker and the
        // window's date labels expect.
        SetDateLocale(QLocale(QLocale::Italian, QLocale::Italy));
        DetectDateOrder();
        SetAtomicSaveFailureAfterBytes(-1);
    }
    void TearDown() override
    {
        SetFixedSystemDate(QDate());
        SetAtomicSaveFailureAfterBytes(-1);
    }
    QString Target(const QString& name) const { return programFolder.FilePath(name); }
    bool Exists(const QString& folder, const QString& file) const
    {
        return QFileInfo::exists(programFolder.FilePath(folder + QLatin1Char('/') + file));
    }
    // Packed days count 35 per month, so differences across a month end exceed the real days, as
    // PeriodsAcrossMonthEndsCountThirtyFivePerMonth shows.
    static int Packed(int d, int m, int y) { return PackDate(d, m, y); }
};

TEST_F(BackupTest, ExtensionsThatAreCopied)
{
    struct Case
    {
        const char* extension;
        bool excluded;
    };
    // Matching ignores case, a leading dot and surrounding blanks. DOC, .k7y, c6 and L6d are
    // copied; html, exe, Jpg, dll, hlp, INF, x and an empty or blank extension are excluded.
    const Case cases[] = {{"DOC", false},  {".k7y", false}, {"c6", false}, {"html", true}, {"exe", true},
                          {"Jpg", true},   {"", true},      {" . ", true}, {"dll", true},  {"x", true},
                          {" hlp ", true}, {"INF", true},   {"L6d", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsExcludedFromBackup(QString::fromLatin1(c.extension)), c.excluded) << c.extension;
}

TEST_F(BackupTest, FlatCopyOfTheEligibleFilesWithMarkerWrittenLast)
{
    programFolder.WriteFile(QStringLiteral("lettera.DOC"), "doc");
    programFolder.WriteFile(QStringLiteral("manuale.html"), "html");
    programFolder.WriteFile(QStringLiteral("vemo.exe"), "exe");
    programFolder.WriteFile(QStringLiteral("foto.Jpg"), "jpg");
    programFolder.WriteFile(QStringLiteral("elenco.k7y"), "k7y");
    programFolder.WriteFile(QStringLiteral("LEGGIMI"), "none");
    programFolder.WriteFile(QStringLiteral("Lavori/casa.c6d"), "sub");
    // What killed saves left: the new content of a file and the new name of its backup.
    programFolder.WriteFile(QStringLiteral(".elenco.k7y.a1B2c3"), "tmp");
    programFolder.WriteFile(QStringLiteral("elencok7y.old.Zz9y8X"), "tmp");

    // Only the two eligible top-level files are counted. The marker is not counted, the subfolder
    // Lavori is not copied, and the leftovers of interrupted saves are skipped even though they
    // carry the name of a copied file.
    const BackupRunResult result = RunPeriodicBackup();
    EXPECT_EQ(result.folder, 1);
    EXPECT_EQ(result.copy.copied, 2);
    EXPECT_EQ(result.copy.failed, 0);
    QStringList copied = QDir(Target(QStringLiteral("Salva1"))).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(copied,
              (QStringList{QStringLiteral("0-Data.txt"), QStringLiteral("elenco.k7y"), QStringLiteral("lettera.DOC")}));
    EXPECT_FALSE(QFileInfo::exists(Target(QStringLiteral("Salva1/Lavori"))));
    QFile marker(Target(QStringLiteral("Salva1/0-Data.txt")));
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    // The marker line holds today's date in day/month/year order.
    EXPECT_TRUE(marker.readAll().startsWith(" >>> Ultimo salvataggio >>> 10/03/2026 "));
    EXPECT_EQ(LastBackupDay[1], Packed(10, 3, 2026));
    EXPECT_FALSE(IsWaitWindowShown());
}

TEST_F(BackupTest, MostOverdueFolderFirstThenTheOthersThenNothing)
{
    programFolder.WriteFile(QStringLiteral("a.txt"), "a");
    const int today = Packed(10, 3, 2026);
    // All days are 0, so each folder's overdue days are the elapsed days minus its period, and the
    // shortest period comes first. Each run serves one folder and records today, so the fourth run
    // finds none due.
    EXPECT_EQ(RunPeriodicBackup().folder, 1);
    EXPECT_EQ(RunPeriodicBackup().folder, 2);
    EXPECT_EQ(RunPeriodicBackup().folder, 3);
    EXPECT_EQ(RunPeriodicBackup().folder, 0);
    EXPECT_EQ(LastBackupDay, (std::array<int, 4>{0, today, today, today}));
    for (const char* folder : {"Salva1", "Salva2", "Salva3"})
        EXPECT_TRUE(Exists(QString::fromLatin1(folder), QStringLiteral("a.txt"))) << folder;
}

TEST_F(BackupTest, TiesGoToTheHigherFolderAndSwitchedOffFoldersAreSkipped)
{
    programFolder.WriteFile(QStringLiteral("a.txt"), "a");
    BackupPeriodDays = {0, 3, 3, 3};
    // Today is 10 March. Folder 1 ran 7 days ago and folders 2 and 3 ran 8 days ago, all with a
    // 3-day period, and the tie between 2 and 3 goes to 3. With folder 2 off, folder 1 runs next
    // and then nothing is due. With backups disabled nothing runs even though every folder is due.
    LastBackupDay = {0, Packed(3, 3, 2026), Packed(2, 3, 2026), Packed(2, 3, 2026)};
    EXPECT_EQ(RunPeriodicBackup().folder, 3);
    BackupFolderOn[2] = false;
    EXPECT_EQ(RunPeriodicBackup().folder, 1);
    EXPECT_EQ(RunPeriodicBackup().folder, 0);
    BackupEnabled = false;
    LastBackupDay = {0, 0, 0, 0};
    EXPECT_EQ(RunPeriodicBackup().folder, 0);
}

TEST_F(BackupTest, PeriodsAcrossMonthEndsCountThirtyFivePerMonth)
{
    BackupFolderOn = {false, true, false, false};
    BackupPeriodDays[1] = 7;
    struct Case
    {
        QDate last;
        QDate today;
        bool due;
    };
    // With a 7-day period, 30 January to 2 February counts 35 - 30 + 2 = 7 packed days and is due;
    // from 31 January it counts 6 and is not.
    const Case cases[] = {
        {QDate(2026, 1, 30), QDate(2026, 2, 2), true},  // 3 real days, 7 packed
        {QDate(2026, 1, 31), QDate(2026, 2, 2), false}, // 2 real days, 6 packed
        {QDate(2026, 2, 20), QDate(2026, 2, 27), true}, // within a month: days
        {QDate(2026, 2, 21), QDate(2026, 2, 27), false},
        {QDate(2025, 12, 31), QDate(2026, 1, 1), true},  // across a year end
        {QDate(2026, 3, 12), QDate(2026, 3, 10), false}, // last backup in the future
    };
    programFolder.WriteFile(QStringLiteral("a.txt"), "a");
    // Only folder 1 is on, so a due case runs folder 1 and any other case runs none.
    for (const auto& c : cases) {
        LastBackupDay[1] = Packed(c.last.day(), c.last.month(), c.last.year());
        SetFixedSystemDate(c.today);
        const BackupRunResult result = RunPeriodicBackup();
        EXPECT_EQ(result.folder == 1, c.due)
            << c.last.toString().toStdString() << " " << c.today.toString().toStdString();
    }
}

TEST_F(BackupTest, MonthlyThirdFolder)
{
    programFolder.WriteFile(QStringLiteral("a.txt"), "a");
    BackupFolderOn = {false, false, false, true};
    BackupFolder3Monthly = true;
    // In monthly mode folder 3's name gets the month suffix, -Mar for March, and the plain folder
    // is not made. A blank name gives no target at all.
    EXPECT_EQ(RunPeriodicBackup().folder, 3);
    EXPECT_TRUE(Exists(QStringLiteral("Salva3-Mar"), QStringLiteral("a.txt")));
    EXPECT_FALSE(QFileInfo::exists(Target(QStringLiteral("Salva3"))));
    BackupFolders[3] = QStringLiteral("  ");
    LastBackupDay[3] = 0;
    EXPECT_EQ(RunPeriodicBackup().folder, 0); // no folder "-Mar" of its own
}

TEST_F(BackupTest, ConfirmationIsAskedOnceNamingTheFolder)
{
    programFolder.WriteFile(QStringLiteral("a.txt"), "a");
    BackupConfirm = true;
    // All three folders are due with equal overdue days, so the tie rule offers folder 3 first. A
    // "no" ends the run without offering folders 2 or 1 and without creating anything, and the
    // queued "yes" is used by the next run.
    BackupPeriodDays = {0, 1, 1, 1};
    const QString question = QStringLiteral("Confermi salvataggio periodico dei dati (backup - copia di sicurezza) "
                                            "nella cartella ");
    DialogHook::ClearMessages();
    DialogHook::QueueAnswer(2); // no: nothing else is offered
    DialogHook::QueueAnswer(1);
    EXPECT_EQ(RunPeriodicBackup().folder, 0);
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList({question + Target(QStringLiteral("Salva3"))}));
    EXPECT_FALSE(QFileInfo::exists(Target(QStringLiteral("Salva3"))));
    EXPECT_FALSE(QFileInfo::exists(Target(QStringLiteral("Salva2"))));
    EXPECT_EQ(RunPeriodicBackup().folder, 3); // the queued yes
}

TEST_F(BackupTest, MissingParentsOfTheTargetAreCreated)
{
    programFolder.WriteFile(QStringLiteral("a.txt"), "a");
    BackupFolderOn = {false, true, false, false};
    // Backslashes in a folder setting act as separators, and every missing level of the path is
    // created.
    BackupFolders[1] = QStringLiteral(".Copie\\2026\\Marzo");
    EXPECT_TRUE(RunPeriodicBackup().copy.folderReady);
    EXPECT_TRUE(Exists(QStringLiteral("Copie/2026/Marzo"), QStringLiteral("a.txt")));
}

TEST_F(BackupTest, NewerOnlySkipsCopiesThatAreNotOlder)
{
    const QString source = programFolder.WriteFile(QStringLiteral("a.txt"), "new");
    const QString copy = programFolder.WriteFile(QStringLiteral("Salva1/a.txt"), "old");
    const QDateTime stamp(QDate(2026, 3, 1), QTime(10, 0, 0));
    for (const QString& path : {source, copy}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    BackupNewerOnly = true;
    // With newer-only on, a copy is skipped when the given source time is not later than the
    // existing copy's time. Equal times return false and a time 60 seconds later copies. With
    // newer-only off it copies even at equal times and overwrites.
    EXPECT_FALSE(BackupCopyFile(Target(QStringLiteral("Salva1")), source, stamp));
    EXPECT_TRUE(BackupCopyFile(Target(QStringLiteral("Salva1")), source, stamp.addSecs(60)));
    BackupNewerOnly = false;
    EXPECT_TRUE(BackupCopyFile(Target(QStringLiteral("Salva1")), source, stamp));
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("new"));
}

TEST_F(BackupTest, FailedCopiesKeepThePreviousCopyAndTheLastDay)
{
    programFolder.WriteFile(QStringLiteral("a.txt"), "new content");
    programFolder.WriteFile(QStringLiteral("b.txt"), "other");
    programFolder.WriteFile(QStringLiteral("Salva1/a.txt"), "previous backup");
    const int before = Packed(1, 1, 2026);
    LastBackupDay[1] = before;
    BackupFolderOn = {false, true, false, false};
    // Every atomic save fails after 2 bytes, so both files fail. The old copy of a.txt survives,
    // no marker is written, LastBackupDay[1] keeps its earlier day, and the error names the folder
    // and the count.
    SetAtomicSaveFailureAfterBytes(2);
    const BackupRunResult result = RunPeriodicBackup();
    SetAtomicSaveFailureAfterBytes(-1);
    EXPECT_EQ(result.folder, 1);
    EXPECT_EQ(result.copy.failed, 2);
    EXPECT_EQ(LastBackupDay[1], before);
    QFile f(Target(QStringLiteral("Salva1/a.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("previous backup"));
    EXPECT_FALSE(Exists(QStringLiteral("Salva1"), QStringLiteral("0-Data.txt")));
    // Counting hidden files too shows no temporary file of the failed saves is left beside the old
    // copy.
    EXPECT_EQ(QDir(Target(QStringLiteral("Salva1"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_TRUE(
        DialogHook::MessageTexts().contains(QStringLiteral("Errore: File non copiati nella cartella di salvataggio ") +
                                            Target(QStringLiteral("Salva1")) + QStringLiteral(": 2")));
}

TEST_F(BackupTest, TargetThatIsTheSourceFolderIsRefused)
{
    programFolder.WriteFile(QStringLiteral("a.txt"), "a");
    BackupFolderOn = {false, true, false, false};
    // A target equal to the data folder is refused before copying: nothing is written there, not
    // even the marker, and the day stays 0.
    BackupFolders[1] = programFolder.Path();
    const BackupRunResult result = RunPeriodicBackup();
    EXPECT_EQ(result.folder, 1);
    EXPECT_FALSE(result.copy.folderReady);
    EXPECT_EQ(LastBackupDay[1], 0);
    EXPECT_FALSE(QFileInfo::exists(programFolder.FilePath(QStringLiteral("0-Data.txt"))));
    ASSERT_FALSE(DialogHook::Messages().isEmpty());
    EXPECT_TRUE(DialogHook::Messages().last().text.contains(QStringLiteral("coincide con la cartella dei dati")));
}

TEST_F(BackupTest, FolderThatCannotBeCreatedLeavesTheDay)
{
    programFolder.WriteFile(QStringLiteral("a.txt"), "a");
    // A plain file named blocco sits where the folder would be created, so creating the directory
    // fails and the day is not recorded.
    programFolder.WriteFile(QStringLiteral("blocco"), "a file where the folder should be");
    BackupFolderOn = {false, true, false, false};
    BackupFolders[1] = QStringLiteral(".blocco");
    const BackupRunResult result = RunPeriodicBackup();
    EXPECT_FALSE(result.copy.folderReady);
    EXPECT_EQ(LastBackupDay[1], 0);
    EXPECT_TRUE(DialogHook::MessageTexts().contains(QStringLiteral("Errore: Nella creazione della directory: ") +
                                                    Target(QStringLiteral("blocco"))));
}

TEST_F(BackupTest, ManualBackupIntoAFolderSwitchedOffLeavesTheSettings)
{
    programFolder.WriteFile(QStringLiteral("a.txt"), "a");
    BackupEnabled = false;
    BackupConfirm = true;
    BackupFolderOn = {false, true, false, true};
    const auto periods = BackupPeriodDays;
    const QString folders[4] = {QString(), QStringLiteral(".Salva1"), QStringLiteral("  .Altro2 "), QString()};
    // The folder texts passed in are trimmed and used for this run only, and the global settings,
    // including folder 2's name, stay as they were. LastBackupDay[2] is still set even though
    // folder 2 is off and backups are disabled.
    const BackupRunResult result = ManualBackup(2, true, folders);
    EXPECT_EQ(result.folder, 2);
    EXPECT_TRUE(Exists(QStringLiteral("Altro2"), QStringLiteral("a.txt")));
    EXPECT_FALSE(BackupEnabled);
    EXPECT_TRUE(BackupConfirm);
    EXPECT_FALSE(BackupNewerOnly);
    EXPECT_EQ(BackupFolderOn, (std::array<bool, 4>{false, true, false, true}));
    EXPECT_EQ(BackupPeriodDays, periods);
    EXPECT_EQ(BackupFolders[2], QStringLiteral(".Salva2"));
    EXPECT_EQ(LastBackupDay[2], Packed(10, 3, 2026));
    EXPECT_EQ(DialogHook::MessageTexts().last(), QStringLiteral("Salvataggio Dati terminato"));
}

TEST_F(BackupTest, RunByGivenSettingsLeavesTheProgramSettingsAlone)
{
    programFolder.WriteFile(QStringLiteral("a.txt"), "a");
    programFolder.WriteFile(QStringLiteral("b.txt"), "b");
    programFolder.WriteFile(QStringLiteral("Altro-Mar/a.txt"), "old");
    {
        QFile source(programFolder.FilePath(QStringLiteral("a.txt")));
        ASSERT_TRUE(source.open(QIODevice::ReadWrite));
        ASSERT_TRUE(source.setFileTime(QDateTime(QDate(2026, 1, 1), QTime(8, 0)), QFileDevice::FileModificationTime));
    }
    BackupEnabled = false; // the program's own settings would copy nothing
    // The snapshot of the system settings and folder names lets the test prove that a run with its
    // own BackupRunSettings changes none of them.
    const SystemSettingsData before = SystemSettingsState;
    const auto foldersBefore = BackupFolders;

    BackupRunSettings settings;
    settings.confirm = true;
    settings.newerOnly = true;
    settings.folder3Monthly = true;
    settings.folderOn = {false, false, false, true};
    settings.folders = {QString(), QString(), QString(), QStringLiteral(".Altro")};
    // Month 3 with the given settings yields the monthly name Altro-Mar. The two-argument form
    // uses the program's settings and gives Salva3.
    EXPECT_EQ(BackupTargetFolder(settings, 3, 3), Target(QStringLiteral("Altro-Mar")));
    EXPECT_EQ(BackupTargetFolder(3, 3), Target(QStringLiteral("Salva3")));
    DialogHook::ClearMessages();
    // The single confirmation is answered yes, so the one message counted below is that question.
    DialogHook::QueueAnswer(1);
    const BackupRunResult result = RunPeriodicBackup(settings);
    EXPECT_EQ(result.folder, 3);
    EXPECT_EQ(result.copy.copied, 1); // the older a.txt is not copied over the newer copy
    QFile copy(Target(QStringLiteral("Altro-Mar/a.txt")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("old"));
    EXPECT_TRUE(Exists(QStringLiteral("Altro-Mar"), QStringLiteral("b.txt")));
    EXPECT_EQ(DialogHook::MessageTexts().size(), 1);
    EXPECT_EQ(LastBackupDay[3], Packed(10, 3, 2026));
    EXPECT_FALSE(BackupEnabled);
    EXPECT_FALSE(BackupConfirm);
    EXPECT_FALSE(BackupNewerOnly);
    EXPECT_FALSE(BackupFolder3Monthly);
    EXPECT_EQ(BackupFolderOn, before.BackupFolderOn);
    EXPECT_EQ(BackupFolders, foldersBefore);
    // The program's own settings have backups disabled, so a normal run afterwards does nothing.
    EXPECT_EQ(RunPeriodicBackup().folder, 0);
}

TEST_F(BackupTest, ManualBackupThatCopiedNothingSaysSo)
{
    programFolder.WriteFile(QStringLiteral("vemo.exe"), "x");
    const QString folders[4] = {QString(), QStringLiteral(".Salva1"), QString(), QString()};
    // Only an excluded file exists, so nothing is copied; the folder still gets its marker and
    // today's day.
    ManualBackup(1, false, folders);
    // The folder holds the marker of a complete copy of a folder with nothing to copy.
    EXPECT_EQ(DialogHook::MessageTexts().last(), QStringLiteral("Salvataggio Dati terminato: nessun file da copiare"));
    EXPECT_EQ(LastBackupDay[1], Packed(10, 3, 2026));
    // A folder not due (its last backup lies ahead) is no backup made.
    LastBackupDay[1] = Packed(11, 3, 2026);
    DialogHook::ClearMessages();
    ManualBackup(1, false, folders);
    EXPECT_EQ(DialogHook::MessageTexts(), QStringList{"Salvataggio Dati non effettuato: nessun file copiato"});
    EXPECT_EQ(LastBackupDay[1], Packed(11, 3, 2026));
}

// "Ottimizzare" with nothing newer than the copies: the folder is a backup of today, and is said to be.
TEST_F(BackupTest, ManualBackupOfAFolderAlreadyUpToDateSaysSoAndIsRecorded)
{
    programFolder.WriteFile(QStringLiteral("a.txt"), "a");
    const QString folders[4] = {QString(), QStringLiteral(".Salva1"), QString(), QString()};
    ManualBackup(1, true, folders);
    EXPECT_EQ(DialogHook::MessageTexts().last(), QStringLiteral("Salvataggio Dati terminato"));
    LastBackupDay[1] = Packed(1, 3, 2026);
    DialogHook::ClearMessages();
    // With true, a folder whose copies are all current counts them as current and copies none, yet
    // today is still recorded.
    const BackupRunResult result = ManualBackup(1, true, folders);
    EXPECT_EQ(result.copy.copied, 0);
    EXPECT_EQ(result.copy.current, 1);
    EXPECT_EQ(DialogHook::MessageTexts(),
              QStringList{QString::fromUtf8("Salvataggio Dati terminato: le copie della cartella di salvataggio erano "
                                            "già aggiornate, nessun file copiato")});
    EXPECT_EQ(LastBackupDay[1], Packed(10, 3, 2026));
}

TEST_F(BackupTest, WindowEnablesSaveOnlyWithAFolderChosen)
{
    programFolder.WriteFile(QStringLiteral("a.txt"), "a");
    LastBackupDay[2] = Packed(5, 3, 2026);
    TFormSavPer window;
    // Fill loads the settings into the window. DateLabel[i] shows folder i's last day, blank for
    // day 0, and BitBtn1 stays disabled until a folder's radio button is chosen.
    window.Fill();
    auto* save = window.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("Edit12"))->text(), QStringLiteral(".Salva2"));
    EXPECT_EQ(window.DateLabel[2]->objectName(), QStringLiteral("Label21"));
    EXPECT_EQ(window.DateLabel[2]->text(), QStringLiteral("05/03/2026"));
    EXPECT_TRUE(window.DateLabel[1]->text().isEmpty());
    window.findChild<QRadioButton*>(QStringLiteral("RadioButton3"))->setChecked(true);
    EXPECT_TRUE(save->isEnabled());
    // The edited folder text is used for this save but is not written back into BackupFolders.
    window.findChild<QLineEdit*>(QStringLiteral("Edit13"))->setText(QStringLiteral(".Manuale"));
    save->click();
    EXPECT_TRUE(Exists(QStringLiteral("Manuale"), QStringLiteral("a.txt")));
    EXPECT_EQ(BackupFolders[3], QStringLiteral(".Salva3"));
}

TEST_F(BackupTest, ShowManualBackupRunsTheWindowThroughTheHook)
{
    // The window starts from the settings file; without one the data folder is ".Lavori".
    programFolder.WriteFile(QStringLiteral("Lavori/a.txt"), "a");
    // The queued action runs when ShowManualBackup opens the window modally: it checks the title,
    // picks folder 1 and saves.
    DialogHook::QueueModalAction([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Salvataggi Dati"));
        dialog->findChild<QRadioButton*>(QStringLiteral("RadioButton1"))->setChecked(true);
        dialog->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    });
    ShowManualBackup();
    EXPECT_EQ(DialogHook::MessageTexts().last(), QStringLiteral("Salvataggio Dati terminato"));
    EXPECT_TRUE(Exists(QStringLiteral("Salva1"), QStringLiteral("a.txt")));
}

TEST_F(BackupTest, FixedTimeBackupRunsOnceAndWaitsForABusyProgram)
{
    programFolder.WriteFile(QStringLiteral("a.txt"), "a");
    BackupAtTime = true;
    BackupHour = 13;
    BackupMinute = 30;
    FixedTimeBackup late;
    // Armed after the set time of 13:30, the backup is not due today and the timer stays off.
    // Armed before it, the timer runs, and ticks before 13:30 do nothing.
    late.ArmAtStart(QTime(14, 0));
    EXPECT_FALSE(late.BackupDue());
    EXPECT_FALSE(late.Timer1()->isActive());

    FixedTimeBackup timed;
    int runs = 0;
    QObject::connect(&timed, &FixedTimeBackup::backupRan, [&] { ++runs; });
    timed.ArmAtStart(QTime(9, 0));
    EXPECT_TRUE(timed.BackupDue());
    EXPECT_TRUE(timed.Timer1()->isActive());
    timed.ScheduledBackupTick(QTime(13, 29, 59));
    EXPECT_EQ(runs, 0);
    {
        // While ProgramBusyGuard lives, a tick at the set time clears the due flag and waits for
        // idle instead of copying, so the backup cannot start twice. A second QTimer child polls
        // for the end of the busy state.
        ProgramBusyGuard busy;
        timed.ScheduledBackupTick(QTime(13, 30));
        EXPECT_TRUE(timed.WaitingForIdle());
        EXPECT_FALSE(timed.BackupDue());
        // The poll for the end of the operation looks a few times and finds it still under way.
        QTimer* idlePoll = nullptr;
        for (QTimer* timer : timed.findChildren<QTimer*>())
            if (timer != timed.Timer1())
                idlePoll = timer;
        ASSERT_NE(idlePoll, nullptr);
        int polls = 0;
        const QMetaObject::Connection counting = QObject::connect(idlePoll, &QTimer::timeout, [&] { ++polls; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return polls >= 3; }, 60000));
        // The poll goes on after this block; the count it bumps does not.
        QObject::disconnect(counting);
        EXPECT_EQ(runs, 0);
        EXPECT_FALSE(Exists(QStringLiteral("Salva1"), QStringLiteral("a.txt")));
    }
    // Once the guard is gone, the poll runs the backup exactly once and emits backupRan.
    // Afterwards the main timer is stopped, so later ticks do nothing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 60000));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(Exists(QStringLiteral("Salva1"), QStringLiteral("a.txt")));
    timed.ScheduledBackupTick(QTime(15, 0));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(timed.Timer1()->isActive());
}

} // namespace
