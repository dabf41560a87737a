/*
 * Declares the system-parameters dialog and the free function that shows it. The dialog exposes
 * every control as a public pointer, and each pointer starts as nullptr. The private Build methods
 * each cover one group of tabs. codes_ and codeTitles_ hold one slot per rounding code, matching
 * CodeEdits and CodeButtons index for index.
 */
#pragma once
#include <QDialog>
#include <array>

// Forward declarations are enough because the header only stores pointers to these types, so
// including it does not pull in the widget headers.
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class RadioGroup;

// The dialog "Parametri di sistema": the system settings, the owner lines and the backup
// settings. It always starts from the settings file and writes it back on "OK".
void ShowSystemParameters(bool onMenuTab);

class TFormDatSys : public QDialog
{
    Q_OBJECT
public:
    // explicit blocks an implicit conversion from QWidget*; with the default nullptr parent the
    // dialog is a top-level window.
    explicit TFormDatSys(QWidget* parent = nullptr);

    void FillSystemParameters();
    void StoreSystemParameters();
    void UpdateBackupControls();
    void UpdateWorkingFolderControls();
    void UpdateMenuPreview(bool force);
    void ShowContextHelp(int tag);
    // The thirteen rounding codes being edited, in the order of RoundingCodeSettings.
    static constexpr int CodeCount = 13;
    // std::array::operator[] does no bounds check, so index must lie in 0..12.
    int WorkingCode(int index) const { return codes_[index]; }
    // Opens the format-code editor on one code, as a press on its edit or button does.
    void EditCode(int index);

    // Every control pointer is value-initialised to nullptr, so it must not be dereferenced until
    // the Build methods have created that widget.
    QTabWidget* PageControl1 = nullptr;
    QWidget* Panel1n = nullptr;
    QPushButton* BitBtn1n = nullptr; // "OK"
    QPushButton* BitBtn2n = nullptr; // "Annulla"
    QPushButton* BitBtn3n = nullptr; // "&Default"
    QPushButton* BitBtn4n = nullptr; // "&Help"
    QTextEdit* RichEdit1 = nullptr;

    // The braces zero-fill both arrays, so any slot that is never assigned stays nullptr.
    std::array<QLineEdit*, CodeCount> CodeEdits{};
    std::array<QPushButton*, CodeCount> CodeButtons{}; // null for codes without a button
    RadioGroup* RadioGroup1 = nullptr;
    RadioGroup* RadioGroup2 = nullptr;
    QPushButton* Button1n = nullptr;
    QPushButton* Button1nColour = nullptr;
    QSlider* TrackBar1 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QSpinBox* SpinEdit_sxTab = nullptr;
    QSpinBox* SpinEdit2 = nullptr;
    std::array<QLineEdit*, 8> OwnerEdits{}; // Edit15..Edit22
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox7 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QCheckBox* CheckBox8 = nullptr;
    QCheckBox* CheckBox10 = nullptr;
    QCheckBox* CheckBox9 = nullptr;
    QRadioButton* RadioButton_origine = nullptr;
    QRadioButton* RadioButton_no = nullptr;
    QRadioButton* RadioButton_default = nullptr;
    QRadioButton* RadioButton_si = nullptr;
    QLineEdit* Edit_CartLav = nullptr;
    QPushButton* JvXPButton5 = nullptr;
    QPushButton* JvXPButton10 = nullptr;
    RadioGroup* RadioGroup3 = nullptr;
    QCheckBox* CheckBox21 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox11 = nullptr;
    QCheckBox* CheckBox_file = nullptr;
    QCheckBox* CheckBox12 = nullptr;
    QGroupBox* GroupBox1a = nullptr;
    QCheckBox* CheckBox18 = nullptr;
    QCheckBox* CheckBox19 = nullptr;
    QCheckBox* CheckBox20 = nullptr;
    QLabel* HourLabel = nullptr;
    QSpinBox* SpinEdit3 = nullptr;
    QLabel* MinuteLabel = nullptr;
    QSpinBox* SpinEdit5 = nullptr;
    QCheckBox* CheckBox13 = nullptr;
    QCheckBox* CheckBox14 = nullptr;
    QGroupBox* GroupBox2a = nullptr;
    QLabel* PeriodLabel = nullptr;
    // Only indices 1..3 are named, so slot 0 of each of these six arrays keeps the nullptr from
    // its braces and must be skipped when looping.
    std::array<QCheckBox*, 4> FolderChecks{};     // CheckBox15..17, index 1..3
    std::array<QLineEdit*, 4> FolderEdits{};      // Edit11a..13a
    std::array<QPushButton*, 4> FolderDefaults{}; // JvXPButton6..8
    std::array<QSpinBox*, 4> FolderPeriods{};     // SpinEdit6..8
    std::array<QLabel*, 4> FolderDateLabels{};    // Label20a..22a
    std::array<QDateEdit*, 4> FolderDates{};      // DateTimePicker1..3
    QCheckBox* CheckBox_mm = nullptr;
    QCheckBox* CheckBox_oriz = nullptr;
    QCheckBox* CheckBox_vert = nullptr;
    QLabel* Image4 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildRoundingTabs();
    void BuildVariousTab();
    void BuildOwnerTab();
    void BuildPreferencesTab();
    void BuildBackupTab();
    void BuildMenuTab();
    void ChooseSpreadsheetFont();
    void ChooseSpreadsheetFontColour();
    void ChooseWorkingFolder();
    void RestoreDefaults();
    void Confirm();
    QWidget* AddPage(const QString& caption, int tag);
    void WatchHelp(QWidget* control, int tag);
    // Starts as thirteen zeros and thirteen empty strings until filled.
    std::array<int, CodeCount> codes_{};
    std::array<QString, CodeCount> codeTitles_;
    // Starts false on every new dialog.
    bool filling_ = false;
};
