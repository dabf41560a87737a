#pragma once
// The statistics window "Analisi dati": the postings of up to four sites over a date range
// grouped into the grid, printed, and shown in the chart windows.
#include "core/windowpositions.h"
#include "platform/griddata.h"
#include "sitecosts/costanalysis.h"
#include "sitecosts/sitedata.h"

#include <QDate>
#include <array>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class RadioGroup;
class StringGrid;

// Shows the window on `site`, which it copies; saved chart copies are kept beside that site.
void ShowCostAnalysis(const SiteDocument& site, const SiteNumberCodes& codes);
// The dates kept for the run and the table, back to their start.
void ResetCostAnalysisState();

enum class AnalysisChart { Bars, Pie, Line, Horizontal, Area, Points, MultiBars, MultiLines };

class TFormpStat : public PositionedDialog
{
    Q_OBJECT
public:
    TFormpStat(const SiteDocument& site, const SiteNumberCodes& codes, QWidget* parent = nullptr);
    ~TFormpStat() override;

    void Prepare();
    void StoreSettings();
    // "Elabora".
    void RunAnalysis();
    // Writes the chart data and opens the chart; false when no chart opened.
    bool ShowChart(AnalysisChart chart);
    void SortGrid();
    void Print();
    void PickSite(int index);
    void PickCode();
    void SaveSettingsFile();
    void LoadSettingsFile();
    AnalysisSettings Settings() const;
    void ApplySettings(const AnalysisSettings& settings);

    GridData& Grid() { return grid_; }
    // The site the window works on: the one it was opened on, then the last one read or chosen.
    SiteDocument& Site() { return site_; }
    int TotalRow() const { return AnalysisTotalRow(grid_); }
    int MovementCount() const { return int(movements_.size()); }
    QString Title() const;

    QTabWidget* PageControl1 = nullptr;
    QDateEdit* DateDal = nullptr;
    QDateEdit* DateAl = nullptr;
    std::array<QCheckBox*, 4> CheckSite{};
    std::array<QLineEdit*, 4> EditSite{};
    std::array<QPushButton*, 4> BtnSite{};
    RadioGroup* RadioGruppo = nullptr;
    RadioGroup* RadioUso = nullptr;
    QCheckBox* CheckFiltro = nullptr;
    QLineEdit* EditFiltro = nullptr;
    QCheckBox* CheckDiversi = nullptr;
    QCheckBox* CheckRaggruppa = nullptr;
    std::array<QCheckBox*, 5> CheckPos{};
    QCheckBox* CheckSomma = nullptr;
    QCheckBox* CheckCrea = nullptr;
    QLineEdit* EditTitolo = nullptr;
    RadioGroup* RadioGrafico = nullptr;
    QSpinBox* SpinMedia = nullptr;
    QCheckBox* CheckDifferenza = nullptr;
    RadioGroup* RadioEtichette = nullptr;
    QSpinBox* SpinLunghezza = nullptr;
    QCheckBox* CheckDividi = nullptr;
    QLineEdit* EditDivisore = nullptr;
    RadioGroup* RadioOrdina = nullptr;
    QCheckBox* CheckCrescente = nullptr;
    QCheckBox* CheckOrdinaSucc = nullptr;
    QPushButton* BtnOrdina = nullptr;
    QLabel* LabelModo = nullptr;
    QLabel* LabelMovimenti = nullptr;
    StringGrid* StringGrid1 = nullptr;
    QPushButton* BtnElabora = nullptr;
    QPushButton* BtnBarre = nullptr;
    QPushButton* BtnCircolare = nullptr;
    QPushButton* BtnLineare = nullptr;
    QPushButton* BtnOrizzontale = nullptr;
    QPushButton* BtnVolumetrico = nullptr;
    QPushButton* BtnPunti = nullptr;
    QPushButton* BtnMultiBarre = nullptr;
    QPushButton* BtnMultiLineare = nullptr;
    QPushButton* BtnStampa = nullptr;
    QPushButton* BtnOrdinaDati = nullptr;
    QPushButton* BtnCodici = nullptr;
    QPushButton* BtnMemorizza = nullptr;
    QPushButton* BtnCarica = nullptr;
    QPushButton* BtnHelp = nullptr;
    QPushButton* BtnChiudi = nullptr;

private:
    void UpdateVisibility();
    // "Differenza valore - media" counts only in the chart modes that draw a mean.
    bool DifferenceApplies() const;
    void UpdateModeLabel();
    void MakeTitle();
    QString RangeText() const;

    GridData grid_{5, AnalysisSlotCount + 2};
    int grouping_ = GroupMonth;
    AnalysisRunErrors errors_;
    AnalysisMovementList movements_;
    bool movementsRead_ = false;
    QDate readFrom_;
    QDate readTo_;
    std::array<QString, 4> readSites_; // the ticked sites' paths the list was read from
    SiteDocument site_;
    const QString openedOn_; // the path of the site the window was opened on
    const SiteNumberCodes codes_;
};
