#pragma once
// What the works schedule gives out and takes in: the Gantt chart's data, the amounts spread over
// weeks, months, quarters, half-years or years (window "Cronoprogramma", TFormCrRiepil), and
// phases built from the lines of a bill or a measurement book (dialog "Importa dati").
#include "sitecosts/chartservices.h"
#include "sitecosts/schedulefile.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class ScheduleDateEdit;
class QPushButton;
class QToolButton;
class RadioGroup;
class StringGrid;
struct MeasurementLine;

// ---- Gantt ----
// Sorts the phases by start and writes the bars of rows first..last (none when first > last) and,
// when the link table is active, the links between them. False when the file was not written.
bool GanttWriteData(ScheduleDocument& doc, int first, int last, const QString& path);

// ---- period summaries ----
// "Settimanale" .. "Annuale" for kinds 1..5.
QString PeriodWord(int kind);
struct PeriodSummaryResult
{
    QString Caption;     // "Cronoprogramma " + the period word
    GridData Grid{4, 1}; // "N.", the period, "Importo", "Progressivo"; one heading row
    bool NumericFailure = false;
    qint64 RowsOutside = 0;  // days that fell beyond the last period
    int FirstRowOutside = 0; // the first such row
};
// The amounts of the phases spread evenly over their calendar days, summed by period.
PeriodSummaryResult ComputePeriodSummary(ScheduleDocument& doc, int kind);
// Computes, reports and shows the summary window; its charts keep their copies beside the
// schedule's site.
void SchedulePeriodSummary(ScheduleDocument& doc, int kind);

class TFormCrRiepil : public QDialog
{
    Q_OBJECT
public:
    explicit TFormCrRiepil(QWidget* parent = nullptr);
    void SetSummary(const PeriodSummaryResult& summary, int kind);
    QString ChartSite; // the site beside which the charts keep their saved copies
    // The chart file of the chosen column; false when it could not be written.
    bool WritePeriodChartData(bool leadingZero);

    GridData Data{4, 1};
    StringGrid* Grid = nullptr;
    RadioGroup* RadioGrafico = nullptr; // 0 "Istogramma", 1 "Cronoprogramma"
    QLineEdit* EditTitolo = nullptr;
    QToolButton* BtnLineare = nullptr;
    QToolButton* BtnVolumetrico = nullptr;
    QToolButton* BtnPunti = nullptr;
    QString ColumnMask; // of the print, for the run

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void RefreshTitle();
    QString periodWord_;
};
TFormCrRiepil& PeriodSummaryWindow();
void FreePeriodSummaryWindow();

// ---- import ----
struct ImportRequest
{
    QString HourlyCost;
    QString Workers;
    QString DailyHours;
    PackedDate WorksStart = 0;
    bool CalculateDays = true;
    bool InSuccession = true;
    bool SortPhases = true;
    bool Append = false;
    bool SiteSetup = true;
    QString SiteSetupDays;
};
// What an import met that leaves phases without a name or a duration, for the user to hear.
struct ImportFindings
{
    int Lines = 0;              // lines that carry something (blank lines are passed over)
    int WithoutSubCategory = 0; // of those, gathered in phase "00"
    QStringList PhasesWithoutLabour;
};
// Builds one phase per sub-category from the lines (amounts, labour, and from a book the
// measured dates; a phase added to keeps its own dates too), then sorts and recalculates as
// asked: the phases made here always, those that were there only while the computation is
// automatic. Marks the document modified.
ImportFindings ImportPhases(ScheduleDocument& doc, const MeasurementLine* head, const ImportRequest& request,
                            bool fromBill, int amountCode);
// The notice the findings call for; empty when every phase has a name and a labour share.
QString ImportFindingsText(const ImportFindings& findings);
// "da Computo Metrico" / "da Libretto delle Misure": the right of the module, the dialog, the
// lines of the schedule's bill or book. A document that is missing, unreadable or without lines is reported and the
// schedule stays as it was; replacing a modified schedule first asks `confirmReplace` (the
// window's save question). False when nothing was imported.
bool PhasesImport(ScheduleDocument& doc, bool fromBill, const std::function<bool()>& confirmReplace = {});

class TFormCronoPImporta : public QDialog
{
    Q_OBJECT
public:
    explicit TFormCronoPImporta(QWidget* parent = nullptr);
    // The source shown is `source`'s path, also after "Sfoglia" opened another one into it.
    void Preset(bool fromBill, const LineDocument& source, PackedDate worksStart);
    ImportRequest Request() const;

    QLabel* LabelElaborato = nullptr;
    QLineEdit* EditElaborato = nullptr;
    QPushButton* BtnSfoglia = nullptr;
    QLineEdit* EditCostoOrario = nullptr;
    QLineEdit* EditOperai = nullptr;
    QLineEdit* EditOreGiornaliere = nullptr;
    ScheduleDateEdit* DateInizioLavori = nullptr;
    RadioGroup* RadioRaggruppa = nullptr;
    QCheckBox* CheckCalcola = nullptr;
    QCheckBox* CheckSuccessione = nullptr;
    QCheckBox* CheckOrdina = nullptr;
    QCheckBox* CheckAggiungi = nullptr;
    QCheckBox* CheckIncantieramento = nullptr;
    QLineEdit* EditGiorniIncantieramento = nullptr;
    QPushButton* BtnOK = nullptr;

private:
    bool fromBill_ = true;
    const LineDocument* source_ = nullptr;
};
TFormCronoPImporta& ImportDialog();
void FreeImportDialog();
