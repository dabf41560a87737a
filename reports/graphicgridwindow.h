#pragma once
#include "reports/graphicgridreport.h"

#include <QDialog>
#include <memory>

class GridData;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QFrame;
class RadioGroup;
class StringGrid;

// "Parametri di Stampa": settings, data, notes and the outputs of the graphic grid report.
class TFormAntStGrf : public QDialog
{
    Q_OBJECT
public:
    enum Output { NoOutput = 0, PreviewOutput, PrintOutput, PdfOutput };

    explicit TFormAntStGrf(QWidget* parent = nullptr);
    ~TFormAntStGrf() override;

    Output RequestedOutput() const { return output_; }

    // Controls <-> values.
    void ShowOptions(const GridReportOptions& options);
    // Reads the controls; a wrong interline shows "interlinea errata" and keeps the last good one.
    GridReportOptions ReadOptions();
    GridReportConfig ReadConfig();
    void ShowConfig(const GridReportConfig& config);
    void UpdateGridReportNotesView();

    void FillData(const GridData& grid, const QString& mask, bool tickAll);
    int FindGridReportLastRow() const;
    void SortGridReportRows(int column, bool ascending);
    // The print grid of the ticked columns in display order and its alignment mask.
    void BuildGridReportPrintGrid(GridRowsText& printGrid, QString& alignmentMask) const;
    QString ColumnMask() const;
    GridReportInput BuildInput();

    void InsertStudioHeader();
    void ToggleAllColumns();
    void SetEditFirstCells(bool on);
    void UpdateSortCaption();
    void StoreConfig();
    void LoadConfig();
    void SaveConfigTo(const QString& path);
    void LoadConfigFrom(const QString& path);
    void ChooseLineColour();
    void ChooseFont(int which);
    void Export();

    GridTextColumns TextColumns;
    int LastRow = 0;
    int RuleRow = 0;
    QString DocumentFolder; // of the document the table shows, for "Esporta"; may be empty

    QTabWidget* PageControl1 = nullptr;
    QSpinBox* EditCopie = nullptr;
    QSpinBox* EditMargSx = nullptr;
    QSpinBox* EditMargDx = nullptr;
    QSpinBox* EditMargSup = nullptr;
    QSpinBox* EditMargInf = nullptr;
    QFrame* PanelColore = nullptr;
    QComboBox* ComboInterlinea = nullptr;
    QSpinBox* EditSpazio = nullptr;
    QSpinBox* EditAumento = nullptr;
    RadioGroup* RadioOrientamento = nullptr;
    QSlider* TrackBarZoom = nullptr;
    QGroupBox* GroupColonne = nullptr;
    QListWidget* CheckListColonne = nullptr;
    RadioGroup* RadioProssima = nullptr;
    StringGrid* StringGridVis = nullptr;
    QPushButton* ButtonCarattere = nullptr;
    QCheckBox* CheckGriglia = nullptr;
    QCheckBox* CheckMinimizza = nullptr;
    QSpinBox* EditMaxCar = nullptr;
    QGroupBox* GroupOrdina = nullptr;
    QPushButton* ButtonOrdinaCresc = nullptr;
    QPushButton* ButtonOrdinaDecr = nullptr;
    QCheckBox* CheckModDati = nullptr;
    QLineEdit* EditTitolo = nullptr;
    QPlainTextEdit* MemoIniz = nullptr;
    QCheckBox* CheckStampaIniz = nullptr;
    QPushButton* ButtonCarattereIniz = nullptr;
    QCheckBox* CheckOgniPagina = nullptr;
    QCheckBox* CheckBordoIniz = nullptr;
    QPlainTextEdit* MemoFine = nullptr;
    QCheckBox* CheckStampaFine = nullptr;
    QPushButton* ButtonCarattereFine = nullptr;
    QCheckBox* CheckBordoFine = nullptr;
    QPushButton* ButtonAnteprima = nullptr;
    QPushButton* ButtonStampa = nullptr;
    QPushButton* ButtonChiudi = nullptr;
    QPushButton* ButtonInsIntestaz = nullptr;
    QPushButton* ButtonPdf = nullptr;
    QPushButton* ButtonEsporta = nullptr;
    QPushButton* ButtonMemorizza = nullptr;
    QPushButton* ButtonCarica = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CloseFor(Output output);
    qint32 lineColour_ = 32768;
    double interline_ = 1.05;
    GridReportFont tableFont_;
    GridReportFont headerFont_;
    GridReportFont footerFont_;
    std::unique_ptr<GridData> data_;
    Output output_ = NoOutput;
};

// The printer of the "Stampa" button (kept for the run, so the print dialog remembers it).
QPrinter& GridReportPrinter();
// Forgets what the print dialog set on it: the next print starts from a new printer.
void ResetGridReportPrinter();

// Runs the graphic grid report; the caller's grid is never changed.
void RunGraphicGridReport(GridData& grid, int lastRow, int ruleRow, int headerNotes, int footerNotes, int orientation,
                          const GridTextColumns& textColumns, QString& columnMask, const QString& settingsName,
                          const QString& title, const QString& documentFolder = QString());

// The save dialog "Nome da dare alla stampa in pdf"; empty when cancelled.
QString AskPdfFileName(const QString& defaultName);
// The PDF output of the window, with its notice "File ... creato" after a completed job.
void ExportGridReportPdf(TFormAntStGrf& form);
// Runs the output the window asked for (preview, print or PDF).
void OutputGridReport(TFormAntStGrf& form);
