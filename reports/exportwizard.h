#pragma once
#include "core/windowpositions.h"
#include "platform/griddata.h"
#include "reports/gridexport.h"

#include <QDialog>
#include <array>
#include <optional>

class GradientProgressBar;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class StringGrid;

// The export wizard "Esporta dati", filled cell by cell by the report engines. It lives for the
// whole run and keeps its choices between uses; its parameters go to and come from .fpe files.
class TFormExpoSt : public PositionedDialog
{
    Q_OBJECT
public:
    explicit TFormExpoSt(QWidget* parent = nullptr);
    // The grid goes before the data it shows (child widgets outlive the members).
    ~TFormExpoSt() override;

    QTabWidget* Pages = nullptr; // "Testo", "Delimitatore", "Campi", "File"
    GridData Data;
    StringGrid* Grid = nullptr;
    QRadioButton* DelimitedRadio = nullptr;
    QRadioButton* FixedWidthRadio = nullptr;
    QButtonGroup* DelimiterGroup = nullptr; // ids 0-11
    QLineEdit* OtherDelimiterEdit = nullptr;
    QButtonGroup* QualifierGroup = nullptr; // ids 0-2
    QCheckBox* AllCheck = nullptr;          // "tutti"
    QString DocumentFolder;                 // of the document exported
    QCheckBox* AnyLengthCheck = nullptr;    // "qualsiasi"
    QCheckBox* NamesInFirstRowCheck = nullptr;
    QCheckBox* DropEmptyRowsCheck = nullptr;
    QCheckBox* CollapseSpacesCheck = nullptr;
    std::array<QCheckBox*, ExportWizardFields> FieldChecks{};
    std::array<QSpinBox*, ExportWizardFields> FieldLengths{};
    std::array<QComboBox*, ExportWizardFields> FieldAlignments{};
    QLineEdit* OutputFileEdit = nullptr;
    QPushButton* BrowseOutputButton = nullptr;
    QLineEdit* ParameterFileEdit = nullptr;
    QPushButton* ReadParametersButton = nullptr; // "Leggi"
    QPushButton* SaveParametersButton = nullptr; // "Salva"
    QCheckBox* AutoSaveCheck = nullptr;
    QPushButton* ButtonIndietro = nullptr;
    QPushButton* ButtonAvanti = nullptr;
    QPushButton* ButtonEsporta = nullptr;
    QPushButton* ButtonChiudi = nullptr;
    QPushButton* ButtonHelp = nullptr;
    GradientProgressBar* ProgressBar = nullptr;

    ExportParameters Parameters() const;
    void SetParameters(const ExportParameters& parameters);

    void MeasureExportColumns();
    void ShowExportFieldLabels();
    void UpdateControls();
    // The folder a name typed without one goes to: where "Sfoglia..." starts.
    QString OutputFolder() const;
    // The file the output name stands for, found whatever its case.
    QString OutputFilePath() const;
    // True when the file was written; refused, declined or failed, the window stays open.
    bool ExportWizardData();
    void LoadExportParameters();
    // False when the parameters were refused or could not be written (told), or the question
    // before writing over a file of another kind was answered "No" (`declined`).
    bool SaveExportParameters(bool* declined = nullptr);
    void ReadParametersFromChosenFile();
    void BrowseOutputFile();

    // Closing with "Salva i parametri in modo automatico" ticked saves them first; a save refused or
    // failed keeps the window open with its choices.
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ChooseLayout(bool fixedWidth);
    void ApplyDisplayWidths();
    std::array<int, ExportWizardFields> measured_{};
    std::optional<std::array<int, ExportWizardFields>> exportedLengths_;
};

// The wizard of the run (created at the first use).
TFormExpoSt& ExportWizardForm();
// The wizard and the choices its controls kept go; the next use starts from a new one.
void FreeExportWizardForm();

void SetExportGridSize(int columns, int rows, int fixedRows);
void SetExportCell(int column, int row, const QString& text);
// documentFolder: the folder of the document exported, where the output file's dialog starts when
// the dialogs follow the document.
void RunExportWizard(const QString& documentFolder);
