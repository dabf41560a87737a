/*
 * Backs up the data folder into one of up to three backup folders. RunPeriodicBackup works out how
 * many days each enabled folder is overdue and picks the most overdue one. It asks for
 * confirmation if the settings require it, then copies through CopyFolderForBackup, which passes
 * each file to BackupCopyFile and writes the marker file only when no copy failed. Every step
 * works from a BackupRunSettings snapshot of the program's globals, so ManualBackup can change its
 * own copy without touching them; LastBackupDay is read and updated directly. FixedTimeBackup runs
 * one backup at a set time, waiting while the program is busy, and TFormSavPer is the dialog that
 * starts a manual backup.
 */
#include "core/backups.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/namedconfigchooser.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/useraccess.h"
#include "core/waitwindow.h"
#include "platform/atomicsave.h"
#include "platform/clock.h"
#include "platform/dialoghook.h"
#include "platform/textfile.h"
#include "platform/winfs.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// How often a deferred fixed-time backup checks IsProgramBusy again: four times a second.
constexpr int IdlePollMilliseconds = 250;

// Today as a packed date, the same form as the LastBackupDay entries, so RunPeriodicBackup can
// subtract one from the other.
int TodayPacked()
{
    const QDate today = SystemDate();
    return PackDate(today.day(), today.month(), today.year());
}

// Seconds are the finest step file dates are compared by.
qint64 FileSeconds(const QDateTime& date)
{
    return date.toSecsSinceEpoch();
}

// Blank, "*" and "*.*" are accepted before QDir::match is called, so with these masks names
// without a dot match too.
bool MatchesMask(const QString& name, const QString& mask)
{
    const QString m = TrimBlanks(mask);
    if (m.isEmpty() || m == QLatin1String("*.*") || m == QLatin1String("*"))
        return true;
    return QDir::match(m, name);
}

// Fixed text, then the date through FormatDate and the start time to the second; a copy started at
// 14:05:09 ends the line with "14:05:09".
QString MarkerLine(const QDateTime& start)
{
    const QDate date = start.date();
    return QStringLiteral(" >>> Ultimo salvataggio >>> ") + FormatDate(date.day(), date.month(), date.year()) +
           QLatin1Char(' ') + start.time().toString(QStringLiteral("HH:mm:ss"));
}

// Taken before any file is copied, so the marker records when the copy began, not when it ended.
QDateTime BackupStartTime()
{
    return ProgramNow();
}

} // namespace

// The documents folder resolved against the program folder; when that setting is blank, the
// program folder itself.
QString BackupSourceFolder()
{
    const QString folder = DocumentsFolder();
    if (IsBlank(folder))
        return ProgramFolder();
    return ResolveProgramRelativePath(folder);
}

// A snapshot of the global backup settings. Runs use this copy, so changing a field here never
// changes the stored settings. LastBackupDay is not part of it.
BackupRunSettings CurrentBackupRunSettings()
{
    BackupRunSettings settings;
    settings.enabled = BackupEnabled;
    settings.confirm = BackupConfirm;
    settings.newerOnly = BackupNewerOnly;
    settings.folder3Monthly = BackupFolder3Monthly;
    settings.folderOn = BackupFolderOn;
    settings.periodDays = BackupPeriodDays;
    settings.folders = BackupFolders;
    return settings;
}

QString BackupTargetFolder(int k, int month)
{
    return BackupTargetFolder(CurrentBackupRunSettings(), k, month);
}

// Out-of-range k gives an empty text, which callers treat as no folder. With monthly on, folder 3
// gets a month suffix, e.g. "Bak" in month 3 becomes "Bak-" plus that month's abbreviation, so
// each month writes to its own folder.
QString BackupTargetFolder(const BackupRunSettings& settings, int k, int month)
{
    if (k < 1 || k > 3)
        return QString();
    QString folder = settings.folders[k];
    // A folder left blank stays blank: the month suffix alone would name a folder of its own.
    if (IsBlank(folder))
        return QString();
    if (k == 3 && settings.folder3Monthly)
        folder += QLatin1Char('-') + MonthAbbreviation(month);
    return ResolveProgramRelativePath(folder);
}

bool ConfirmBackup(const QString& folder)
{
    return ConfirmBackup(CurrentBackupRunSettings(), folder);
}

// With confirm off the answer is yes and no question is shown; the folder name is added to the
// question only when it is given.
bool ConfirmBackup(const BackupRunSettings& settings, const QString& folder)
{
    QString question = QStringLiteral("Confermi salvataggio periodico dei dati (backup - copia di sicurezza)");
    if (!folder.isEmpty())
        question += QStringLiteral(" nella cartella ") + folder;
    return !settings.confirm || AskYesNo(question);
}

BackupRunResult RunPeriodicBackup()
{
    return RunPeriodicBackup(CurrentBackupRunSettings());
}

// Does nothing when disabled. Otherwise it picks a folder, confirms, copies, and updates
// LastBackupDay only after a complete copy, so a partial run leaves that folder still overdue.
BackupRunResult RunPeriodicBackup(const BackupRunSettings& settings)
{
    BackupRunResult result;
    if (!settings.enabled)
        return result;
    const QString source = BackupSourceFolder();
    const int today = TodayPacked();
    const int month = SystemDate().month();
    // Index 0 of both arrays is unused so folder numbers 1..3 index them directly.
    QString target[4];
    // A folder that is off or has a blank target keeps -10 and can never be chosen, since a choice
    // needs an overdue value of at least 0.
    int overdue[4] = {0, -10, -10, -10};
    for (int k = 1; k <= 3; ++k) {
        target[k] = BackupTargetFolder(settings, k, month);
        // Differences of packed dates: days within a month, 35 per month across a month end.
        if (settings.folderOn[k] && IsNotBlank(target[k]))
            overdue[k] = today - LastBackupDay[k] - settings.periodDays[k];
    }
    // Example: folder 1 last used 3 days ago with period 1 gives 2; folder 2 five days ago with
    // period 7 gives -2; folder 3 twenty days ago with period 15 gives 5. Folder 3 is chosen. If
    // all three are 0, folder 3 is chosen.
    const int d1 = overdue[1], d2 = overdue[2], d3 = overdue[3];
    int chosen = 0;
    // Ties go to the higher folder. The question is asked once, of the folder chosen: a "no" is the user's answer
    // for this run, not a cue to offer the next folder with the same question.
    if (d3 >= 0 && d3 >= d2 && d3 >= d1)
        chosen = 3;
    else if (d2 >= 0 && d2 >= d3 && d2 >= d1)
        chosen = 2;
    else if (d1 >= 0)
        chosen = 1;
    // When nothing is due or the user declines, result.folder stays 0.
    if (chosen == 0 || !ConfirmBackup(settings, target[chosen]))
        return result;
    result.folder = chosen;
    result.copy = CopyFolderForBackup(settings, source, target[chosen], QStringLiteral("*.*"), true);
    // If the target could not be used, CopyFolderForBackup has already reported it; folderReady is
    // then false and neither branch runs.
    if (result.copy.failed > 0) {
        ReportError(QStringLiteral("File non copiati nella cartella di salvataggio ") + target[chosen] +
                    QStringLiteral(": ") + QString::number(result.copy.failed));
    } else if (result.copy.folderReady) {
        // Every file copied or already current there: the folder is a backup of today.
        LastBackupDay[chosen] = today;
    }
    return result;
}

BackupCopyResult CopyFolderForBackup(const QString& source, const QString& target, const QString& mask, bool show)
{
    return CopyFolderForBackup(CurrentBackupRunSettings(), source, target, mask, show);
}

// Each path is made native and resolved case-insensitively before the two are compared. The
// same-folder check only applies to an existing target, because a folder not yet created cannot be
// the source.
BackupCopyResult CopyFolderForBackup(const BackupRunSettings& settings, const QString& source, const QString& target,
                                     const QString& mask, bool show)
{
    BackupCopyResult result;
    const QString targetPath = ResolveCaseInsensitive(NativePath(target));
    const QString sourcePath = ResolveCaseInsensitive(NativePath(source));
    if (QFileInfo(targetPath).exists() && IsSameFile(sourcePath, targetPath)) {
        ReportError(QStringLiteral("La cartella di salvataggio coincide con la cartella dei dati: ") + target);
        return result;
    }
    // Unlike ForceFolder, every missing parent is created: a backup folder is often on a new path.
    if (IsBlank(target) || !QDir().mkpath(targetPath)) {
        ReportError(QStringLiteral("Nella creazione della directory: ") + target);
        return result;
    }
    // Set before any file is copied: it means the folder exists and is not the source, even if
    // every copy later fails.
    result.folderReady = true;
    const QDateTime start = BackupStartTime();
    if (show)
        ShowWaitWindow(QStringLiteral("Copia su ") + target, false);
    // Only files, including hidden and system ones, in name order. Sub-folders are skipped.
    const QFileInfoList entries = QDir(sourcePath).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // What a killed save left behind is no data of the user's.
        if (!MatchesMask(entry.fileName(), mask) || IsSaveTemporaryName(entry.fileName()))
            continue;
        bool failed = false;
        bool current = false;
        // Each file lands in at most one count. Files excluded by extension set no flag and are
        // counted nowhere.
        if (BackupCopyFile(settings, target, entry.absoluteFilePath(), entry.lastModified(), &failed, &current))
            ++result.copied;
        else if (failed)
            ++result.failed;
        else if (current)
            ++result.current;
    }
    // Written last, so it never vouches for a copy that did not finish.
    if (result.failed == 0)
        WriteBackupMarker(target, start);
    // The wait window is only ever opened after both early returns, so closing it here matches
    // every opening.
    if (show)
        CloseWaitWindow();
    return result;
}

bool BackupCopyFile(const QString& target, const QString& file, const QDateTime& date, bool* failed)
{
    return BackupCopyFile(CurrentBackupRunSettings(), target, file, date, failed);
}

// The extension filter comes first, and an excluded file sets neither flag. Failed is set only
// when CopyFileBlocks returns false.
bool BackupCopyFile(const BackupRunSettings& settings, const QString& target, const QString& file,
                    const QDateTime& date, bool* failed, bool* current)
{
    if (IsExcludedFromBackup(GetExtension(FileNameOfPath(file))))
        return false;
    const QString destination = CombinePath(target, FileNameOfPath(file));
    if (settings.newerOnly) {
        const QFileInfo copy(ResolveCaseInsensitive(NativePath(destination)));
        // Times are compared in whole seconds. A source modified at 10:00:00.700 and a copy at
        // 10:00:00.200 give equal values, so the copy counts as current and is not redone.
        if (copy.isFile() && FileSeconds(copy.lastModified()) >= FileSeconds(date)) {
            if (current)
                *current = true;
            return false;
        }
    }
    if (CopyFileBlocks(file, destination))
        return true;
    if (failed)
        *failed = true;
    return false;
}

// The extension is trimmed, made upper case and stripped of a leading dot. Empty, one-letter or
// longer-than-three extensions are excluded, along with the listed ones: ".jpg" becomes "JPG" and
// is excluded, "JPEG" is excluded for its length, "TXT" is kept.
bool IsExcludedFromBackup(const QString& extension)
{
    QString e = UpperCaseAscii(TrimBlanks(extension));
    if (e.isEmpty())
        return true;
    if (e.startsWith(QLatin1Char('.')))
        e.remove(0, 1);
    if (e.size() < 2 || e.size() > 3)
        return true;
    static const char* const excluded[] = {"EXE", "DLL", "HLP", "INF", "JPG"};
    for (const char* x : excluded) {
        if (e == QLatin1String(x))
            return true;
    }
    return false;
}

// The marker is a one-line text file named BackupMarkerFile inside the backup folder.
void WriteBackupMarker(const QString& folder, const QDateTime& start)
{
    WriteTextFileLines(CombinePath(folder, QLatin1String(BackupMarkerFile)), {MarkerLine(start)});
}

void WriteBackupMarker(const QString& folder)
{
    WriteBackupMarker(folder, BackupStartTime());
}

// Forces a run into the chosen folder only. It is enabled with no question and a period of 0, so
// its overdue value is today minus its last day. A blank folder text, or a last day later than
// today, leaves nothing chosen.
BackupRunResult ManualBackup(int folder, bool newerOnly, const QString (&folders)[4])
{
    BackupRunSettings settings = CurrentBackupRunSettings();
    settings.enabled = true;
    settings.confirm = false;
    settings.newerOnly = newerOnly;
    for (int k = 1; k <= 3; ++k) {
        settings.periodDays[k] = 0;
        settings.folderOn[k] = k == folder;
        settings.folders[k] = TrimBlanks(folders[k]);
    }
    const BackupRunResult result = RunPeriodicBackup(settings);

    // A run that failed or found no usable folder has already shown its error. The remaining
    // notices go by priority: something copied, then everything already current, then a folder
    // with nothing eligible, then no folder at all.
    if (result.folder != 0 && (result.copy.failed > 0 || !result.copy.folderReady))
        return result; // already told
    if (result.copy.copied > 0)
        ShowNotice(QStringLiteral("Salvataggio Dati terminato"));
    else if (result.copy.current > 0)
        ShowNotice(QStringLiteral("Salvataggio Dati terminato: le copie della cartella di salvataggio erano già "
                                  "aggiornate, nessun file copiato"));
    else if (result.folder != 0)
        ShowNotice(QStringLiteral("Salvataggio Dati terminato: nessun file da copiare"));
    else
        ShowNotice(QStringLiteral("Salvataggio Dati non effettuato: nessun file copiato"));
    return result;
}

// ---- Fixed-time backup ----

FixedTimeBackup::FixedTimeBackup(QObject* parent)
    : QObject(parent), timer_(new QTimer(this)), idleTimer_(new QTimer(this)), clock_([] { return ProgramTimeOfDay(); })
{
    // Timer1 ticks once a minute, so a scheduled run starts up to a minute after the set time.
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(60000);
    idleTimer_->setInterval(IdlePollMilliseconds);
    // Ticks read the time through clock_ rather than the system clock, so SetClock can replace it.
    connect(timer_, &QTimer::timeout, this, [this] { ScheduledBackupTick(clock_()); });
    // The idle poll keeps returning while the program is busy. The first idle poll stops itself,
    // clears waiting_ and runs the backup with the current settings.
    connect(idleTimer_, &QTimer::timeout, this, [this] {
        if (IsProgramBusy())
            return;
        idleTimer_->stop();
        waiting_ = false;
        RunPeriodicBackup();
        emit backupRan();
    });
}

// Due only when the feature is on and now is not past the set time, compared at zero seconds: with
// 13:00 set, a start at 12:59:30 arms it, while a start at 13:00:01 means no fixed-time backup
// this run.
void FixedTimeBackup::ArmAtStart(const QTime& now)
{
    ArmBackupTimer(BackupAtTime && now <= QTime(BackupHour, BackupMinute, 0));
}

// Timer1 runs only while a backup is due and the feature is on; otherwise it is stopped.
void FixedTimeBackup::ArmBackupTimer(bool due)
{
    due_ = due;
    if (due_ && BackupAtTime)
        timer_->start();
    else
        timer_->stop();
}

// Disarms before running, so one arming yields at most one backup even if later ticks still find
// the time passed.
void FixedTimeBackup::ScheduledBackupTick(const QTime& now)
{
    if (!BackupAtTime || !due_ || now < QTime(BackupHour, BackupMinute, 0))
        return;
    ArmBackupTimer(false);
    RunWhenIdle();
}

// Runs now when idle; otherwise waiting_ stays true until the idle poll runs the backup.
void FixedTimeBackup::RunWhenIdle()
{
    if (IsProgramBusy()) {
        // A long operation lets messages run while it works; its files may be half written.
        waiting_ = true;
        idleTimer_->start();
        return;
    }
    RunPeriodicBackup();
    emit backupRan();
}

// ---- The window "Salvataggi Dati" ----

TFormSavPer::TFormSavPer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSavPer"));
    setWindowTitle(QStringLiteral("Salvataggi Dati"));
    auto* layout = new QVBoxLayout(this);

    Label1 = new QLabel(
        QStringLiteral("Consente di effettuare delle copie di salvataggio (backup) dei dati del programma "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    layout->addWidget(Label1);

    CheckBox14 = new QCheckBox(QStringLiteral("Ottimizzare controllando la data di archiviazione"), this);
    CheckBox14->setObjectName(QStringLiteral("CheckBox14"));
    layout->addWidget(CheckBox14);

    GroupBox1 = new QGroupBox(QStringLiteral(" Selezionare una cartella di salvataggio  "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(GroupBox1);
    // Each folder takes two grid rows: radio button, edit and select button, then the last-backup
    // date under the edit.
    for (int k = 1; k <= 3; ++k) {
        RadioButton[k] = new QRadioButton(QStringLiteral("Cartella ") + QString::number(k), GroupBox1);
        RadioButton[k]->setObjectName(QStringLiteral("RadioButton") + QString::number(k));
        Edit[k] = new QLineEdit(GroupBox1);
        Edit[k]->setObjectName(QStringLiteral("Edit") + QString::number(10 + k));
        SelectButton[k] = new QPushButton(QStringLiteral("Seleziona"), GroupBox1);
        SelectButton[k]->setObjectName(QStringLiteral("BitBtn") + QString::number(5 + k));
        DateLabel[k] = new QLabel(QStringLiteral("Percorso"), GroupBox1);
        DateLabel[k]->setObjectName(QStringLiteral("Label") + QString::number(19 + k));
        const int row = (k - 1) * 2;
        grid->addWidget(RadioButton[k], row, 0);
        grid->addWidget(Edit[k], row, 1);
        grid->addWidget(SelectButton[k], row, 2);
        grid->addWidget(DateLabel[k], row + 1, 1);
        // Every radio toggle re-checks which folder is chosen, so Save is enabled exactly while
        // one is selected.
        connect(RadioButton[k], &QRadioButton::toggled, this, [this] { UpdateSaveButton(); });
        static const char* const titles[] = {"", "Prima directory di salvataggio", "Seconda directory di salvataggio",
                                             "Terza directory di salvataggio"};
        connect(SelectButton[k], &QPushButton::clicked, this, [this, k] {
            QString folder;
            ChooseFolder(Edit[k]->text(), QString::fromLatin1(titles[k]), folder);
            Edit[k]->setText(folder);
        });
    }
    layout->addWidget(GroupBox1);

    auto* bottom = new GradientPanel(this);
    bottom->setObjectName(QStringLiteral("JvGradient1"));
    auto* buttons = new QHBoxLayout(bottom);
    BitBtn1 = new QPushButton(QStringLiteral("Salva"), bottom);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Chiudi"), bottom);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("Help"), bottom);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    layout->addWidget(bottom);
    MarkButtonPanel(bottom);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { Save(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("utilita/salvataggio_dati.html")); });
    InstallInterfaceColours(this);
    // No radio button is checked yet, so Save starts disabled.
    UpdateSaveButton();
}

// Loads the stored settings into the widgets; each date label shows that folder's LastBackupDay as
// text.
void TFormSavPer::Fill()
{
    CheckBox14->setChecked(BackupNewerOnly);
    for (int k = 1; k <= 3; ++k) {
        Edit[k]->setText(BackupFolders[k]);
        DateLabel[k]->setText(PackedDateToText(LastBackupDay[k]));
    }
    UpdateSaveButton();
}

// Returns the first checked folder, 1..3, or 0 when none is checked.
int TFormSavPer::ChosenFolder() const
{
    for (int k = 1; k <= 3; ++k) {
        if (RadioButton[k]->isChecked())
            return k;
    }
    return 0;
}

void TFormSavPer::UpdateSaveButton()
{
    BitBtn1->setEnabled(ChosenFolder() != 0);
}

// Slot 0 of folders is left empty to match ManualBackup's 1..3 indexing. The dialog closes after
// the run whatever its result; ManualBackup has already reported it.
void TFormSavPer::Save()
{
    const int folder = ChosenFolder();
    if (folder == 0)
        return;
    const QString folders[4] = {QString(), Edit[1]->text(), Edit[2]->text(), Edit[3]->text()};
    ManualBackup(folder, CheckBox14->isChecked(), folders);
    accept();
}

void ShowManualBackup()
{
    // Opens only with access to the utilities module. Settings are loaded before Fill, so the
    // widgets show what is stored.
    if (!CheckModuleAccess(ModuleUtilities, false, true))
        return;
    TFormSavPer window;
    LoadSystemSettings();
    window.Fill();
    DialogHook::ExecModal(&window);
}
