#pragma once
#include <QDateTime>
#include <QDialog>
#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

// Backups of the data folder into up to three backup folders (BackupSettings, core/settings.h):
// a flat copy of the folder's files filtered by extension, into the folder most overdue.

// What one copy into a folder did.
struct BackupCopyResult
{
    bool folderReady = false; // the target exists and is not the source
    int copied = 0;
    int failed = 0;
    int current = 0; // not copied: the copy there is as new as the file (newer files only)
};

// What a run did: folder 1..3 chosen (0: none) and the copy into it.
struct BackupRunResult
{
    int folder = 0;
    BackupCopyResult copy;
};

// The settings one run goes by; the program's own are CurrentBackupRunSettings().
struct BackupRunSettings
{
    bool enabled = true;
    bool confirm = true;
    bool newerOnly = true;
    bool folder3Monthly = true;
    std::array<bool, 4> folderOn = {false, true, true, true};
    std::array<int, 4> periodDays = {0, 1, 7, 15};
    std::array<QString, 4> folders;
};
BackupRunSettings CurrentBackupRunSettings();

// One run by the settings: chooses the most overdue folder (asking first when confirm),
// copies into it, and records today as its last backup only when every file was copied.
BackupRunResult RunPeriodicBackup(const BackupRunSettings& settings);
BackupRunResult RunPeriodicBackup();
// The target folders of a run, resolved (folder 3 with its month suffix when monthly); index 1..3.
QString BackupTargetFolder(const BackupRunSettings& settings, int k, int month);
QString BackupTargetFolder(int k, int month);
QString BackupSourceFolder();
// Copies the eligible files of the source folder (sub-folders are not entered). A target that
// is the source folder itself is refused with a message. The marker file is written after the
// copy, when every file was copied.
BackupCopyResult CopyFolderForBackup(const BackupRunSettings& settings, const QString& source, const QString& target,
                                     const QString& mask, bool show);
BackupCopyResult CopyFolderForBackup(const QString& source, const QString& target, const QString& mask, bool show);
// Copies one file through a temporary name, so a failed copy leaves the previous backup copy.
// True when copied; *failed is set when it was eligible but could not be copied.
// `current`: set when the file is left out because its copy there is as new as it.
bool BackupCopyFile(const BackupRunSettings& settings, const QString& target, const QString& file,
                    const QDateTime& date, bool* failed = nullptr, bool* current = nullptr);
bool BackupCopyFile(const QString& target, const QString& file, const QDateTime& date, bool* failed = nullptr);
bool IsExcludedFromBackup(const QString& extension);
void WriteBackupMarker(const QString& folder);
void WriteBackupMarker(const QString& folder, const QDateTime& start);
inline constexpr const char* BackupMarkerFile = "0-Data.txt";
// The question names the folder the copy goes to.
bool ConfirmBackup(const BackupRunSettings& settings, const QString& folder);
bool ConfirmBackup(const QString& folder = QString());

// The command "Salvataggio Dati".
void ShowManualBackup();
// The run of "Salva": the chosen folder (1..3) now, whatever its period and switch; newerOnly
// is "Ottimizzare controllando la data di archiviazione"; folders[1..3] are the edits' texts.
// The settings are as before afterwards (the last-backup day of the folder used excepted).
BackupRunResult ManualBackup(int folder, bool newerOnly, const QString (&folders)[4]);

// The fixed-time backup of a run: armed at start while the set time is still ahead today, it
// runs once at the first tick at or after that time. A tick that finds a long operation under
// way (IsProgramBusy) waits for its end, so no half-written file is copied.
class FixedTimeBackup : public QObject
{
    Q_OBJECT
public:
    explicit FixedTimeBackup(QObject* parent = nullptr);
    // At start-up: due when BackupAtTime and `now` is not later than the set time.
    void ArmAtStart(const QTime& now);
    void ArmBackupTimer(bool due);
    bool BackupDue() const { return due_; }
    bool WaitingForIdle() const { return waiting_; }
    QTimer* Timer1() const { return timer_; }
    // One tick of Timer1 at `now`.
    void ScheduledBackupTick(const QTime& now);
    // The clock of the ticks (tests replace it).
    void SetClock(std::function<QTime()> clock) { clock_ = std::move(clock); }

signals:
    void backupRan();

private:
    void RunWhenIdle();
    QTimer* timer_;
    QTimer* idleTimer_;
    bool due_ = false;
    bool waiting_ = false;
    std::function<QTime()> clock_;
};

// The window "Salvataggi Dati".
class TFormSavPer : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSavPer(QWidget* parent = nullptr);
    void Fill();

    QLabel* Label1 = nullptr;
    QCheckBox* CheckBox14 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RadioButton[4] = {};
    QLineEdit* Edit[4] = {};
    QPushButton* SelectButton[4] = {}; // BitBtn6..BitBtn8
    QLabel* DateLabel[4] = {};         // Label20..Label22
    QPushButton* BitBtn1 = nullptr;    // "Salva"
    QPushButton* BitBtn2 = nullptr;    // "Chiudi"
    QPushButton* BitBtn3 = nullptr;    // "Help"

private:
    int ChosenFolder() const;
    void UpdateSaveButton();
    void Save();
};
