#pragma once
// The window "Importa Articoli" (`TFormImportaArtc`): the layout of a text of articles, tried
// on the file, kept in layout files, the unit conversion table, and the check or import run.
// Created for each use.
#include "platform/winfs.h"
#include "pricelist/articleimport.h"
#include "pricelist/importsourcetext.h"

#include <QDialog>
#include <array>
#include <optional>

class GradientProgressBar;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class RadioGroup;
class StringGrid;

// Opens the wizard on a price-list slot (the main window's "Importa E.P." uses slot 1).
void ShowImportArticles(int slot);
// One run with the parameters of the open wizard.
void RunArticleImport();

class TFormImportaArtc : public QDialog
{
    Q_OBJECT
public:
    explicit TFormImportaArtc(int slot, QWidget* parent = nullptr);

    void Prepare();
    ImportLayout Layout() const;
    void SetLayout(const ImportLayout& layout);
    UnitConversionTable Table() const;
    void SetTable(const UnitConversionTable& table);

    void GoToPage(int page);
    void UpdateVisibilities();
    void LoadImportParameters();
    // False when the layout file could not be written (told).
    bool SaveImportParameters();
    void LoadConversionTable();
    void SaveConversionTable();
    void CountSourceLines();
    void Run();
    void FillTestGrid();
    void ShowTestLine();
    bool StopRequested() const { return stop_; }
    bool Running() const { return running_; }
    void reject() override;
    // Closing with "Salva i parametri in modo automatico" ticked saves the layout first; a save that
    // fails keeps the window open with its data.
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    int Slot() const { return slot_; }

    QTabWidget* PageControl2 = nullptr;
    std::array<QRadioButton*, 11> RadioButton{};
    std::array<QSpinBox*, 29> SpinEdit{};
    std::array<QCheckBox*, 28> CheckBox{};
    QCheckBox* CheckBox_UsaTabConv = nullptr;
    QCheckBox* CheckBox_AggTabConv = nullptr;
    QCheckBox* CheckBox_csv = nullptr;
    QCheckBox* CheckBox_MaggMax = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QLineEdit* Edit_FilePar = nullptr;
    RadioGroup* RadioGroup4 = nullptr;
    RadioGroup* RadioGroup_Sep = nullptr;
    RadioGroup* RadioGroup1 = nullptr;
    QGroupBox* GroupBox_TabConv = nullptr;
    QGroupBox* GroupBox7 = nullptr;
    QWidget* Panel3 = nullptr;
    StringGrid* StringGrid_TabConv = nullptr;
    StringGrid* StringGrid1 = nullptr;
    QPlainTextEdit* JvEditor1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label28 = nullptr;
    QLabel* StaticText1 = nullptr;
    GradientProgressBar* ProgressBar1 = nullptr;
    QPushButton* BitBtn1n = nullptr; // the run
    QPushButton* BitBtn2n = nullptr;
    QPushButton* BitBtn3n = nullptr;
    QPushButton* BitBtn4n = nullptr;
    QPushButton* BitBtn5n = nullptr;
    QPushButton* BitBtn6n = nullptr;
    QPushButton* Button1n = nullptr;
    QPushButton* BitBtn_Leggi = nullptr;
    QPushButton* BitBtn_Salva = nullptr;
    std::array<QPushButton*, 8> JvXPButton{}; // 1..7

private:
    void BuildCodePage(QWidget* page);
    void BuildNumbersPage(QWidget* page);
    void BuildParametersPage(QWidget* page);
    void BuildImportPage(QWidget* page);
    void BuildTestPage(QWidget* page);
    void UpdateRunButton();
    void UpdateDelimiterCaption();
    void BrowseSource();
    void ReadLayoutFileChosen();
    void ToggleHash();
    void TableMenu(int row, const QPoint& at);
    void ChooseUnitForRow(int row);
    void ShowSourceInEditor();
    void SaveEditorToSource();
    void UpdateLineNumber();
    // The editor's lines as it holds them (its blocks, every character kept).
    QStringList EditorLines() const;
    // " (n righe)" for a file of n lines, empty for none.
    static QString LineCountText(const QString& file);

    // The file whose text the test page's editor shows ("Visualizza"), where its "Salva" writes.
    struct ShownText
    {
        QString File;
        std::optional<FileIdentity> Identity; // of the file read; none when none was
        ImportSourceText Source;              // its bytes, matched with the editor's lines
    };
    ShownText shown_;
    int slot_ = 1;
    bool stop_ = false;
    bool running_ = false;
    int page_ = 0;
    std::array<QLabel*, 5> initLabels_{}; // "inizializzare con:" of works body .. safety %
};
