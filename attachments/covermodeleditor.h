#pragma once
// "Modifica Parametri": the editor of one cover model in tabbed grids (sheet and tools, the six
// groups of data items, the shapes, the images and the header). One window for the whole run.
#include "attachments/covermodel.h"
#include "core/windowpositions.h"

#include <QString>
#include <array>

class GridData;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class RadioGroup;
class StringGrid;
struct JobDataView;

// Grids 1..8: "Generali", "Dati vari", "Date", "SAL e Certif.", "Personalizzabili", "Costanti",
// "Schema" (shapes), "Intestazione".
inline constexpr int CoverShapeGrid = 7;
inline constexpr int CoverConstantsGrid = 6;
inline constexpr int CoverHeaderGrid = 8;
int CoverEditorGridRows(int grid);
// The code of row 1 less one (101 -> 100); 0 for the shape grid.
int CoverEditorGridBase(int grid);
bool IsCoverItemGrid(int grid);

// The labels of the items are the job's (FillGrids reads one for every grid); without one, those of
// the job a cover prints now (CoverJob).
void FillCoverEditorGrid(int grid, const TCoverModel& model, GridData& data, const JobDataView& job);
void FillCoverEditorGrid(int grid, const TCoverModel& model, GridData& data);
// Cells back into the model; bad numbers read as 0 and set `bad`. dropZeroWidths: the items are
// cleared first and a placement is kept only when its width is not zero.
void TakeCoverEditorGrid(int grid, const GridData& data, TCoverModel& model, bool dropZeroWidths, bool& bad);

// The first item or shape under a point in whole millimetres (grid 0 when none).
struct CoverEditorHit
{
    int Grid = 0;
    int Row = 0;
};
CoverEditorHit FindCoverItemAt(const TCoverModel& model, int x, int y);

struct CoverSchemaExtent
{
    double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
};
CoverSchemaExtent ComputeCoverSchemaExtent(const TCoverModel& model);
// "Spazio a sx" that centres the schema on the sheet.
int CentredLeftSpace(const TCoverModel& model, const CoverSchemaExtent& extent);

// The range tool "Trasla" / "Riduci" / "Azzera".
struct CoverTransformRequest
{
    enum Mode { Move, Reduce, Clear };
    double FromX = 0, ToX = 999, FromY = 0, ToY = 999;
    double XAmount = 0, YAmount = 0;
    bool UseX = false, UseY = false;
    Mode Action = Move;
};
// False ("Valori impostati non corretti") for an inconsistent range; the model is then unchanged.
bool TransformCoverCoordinates(TCoverModel& model, const CoverTransformRequest& request);

void DuplicateEditorRow(GridData& data, int grid, int row);
void ClearEditorRow(GridData& data, int grid, int row);
// "AppModPcpSch.tmp" for the shape grid, "AppModPcp.tmp" for the others, in the program folder.
QString CoverEditorClipboardFile(int grid);
void CopyRowToClipboard(const GridData& data, int grid, int row, bool append);
void PasteRowsFromClipboard(GridData& data, int grid, int row);

// The dialogs of the pickers.
bool ChooseAlignment(int& code, bool withSpacing, bool allowFieldName);
bool ChooseShapeKind(int& kind);

class TFormModPdP : public PositionedDialog
{
    Q_OBJECT
public:
    explicit TFormModPdP(QWidget* parent = nullptr);

    void LoadCoverModelIntoEditor(const QString& path);
    // False when the file could not be written (the user has been told; the model stays).
    bool StoreCoverModelFromEditor(const QString& path);
    void SelectCoverItemAt(int x, int y);
    void SetActiveEditorCell(int grid, int col, int row);
    void FillGrids();
    void ShowSchemaExtent();
    void CentreSchemaOnSheet();
    void AssignFontToAll();
    void RunRangeTool();
    void UpdateRangeToolControls();
    void UpdateImageGroups();
    void RefreshHeaderColumn();
    void ImportCoverModel();
    void PickCellFont();
    void PickCellAlignment();
    void PickShapeKind();
    void PickCellColour();
    void BrowseImageFile(int n);
    void SetImageDefaults(int which); // 0 logo left, 1 logo right, 2 watermark
    int ActiveGrid() const { return activeGrid_; }
    StringGrid* Grid(int grid) const { return grids_[grid - 1]; }
    bool FooterControlsShown() const { return footerShown_; }

    QTabWidget* PageControl1 = nullptr;
    QSpinBox* SpinAltezza = nullptr;
    QSpinBox* SpinLarghezza = nullptr;
    QSpinBox* SpinSpazioIniziale = nullptr;
    QSpinBox* SpinSpazioSx = nullptr;
    QSpinBox* SpinAumento = nullptr;
    QSpinBox* SpinMaxCaratteri = nullptr;
    QLineEdit* EditAnnotazioni = nullptr;
    QCheckBox* CheckPiePagina = nullptr;
    QSpinBox* SpinPieX = nullptr;
    QSpinBox* SpinPieY = nullptr;
    QGroupBox* GroupPiePagina = nullptr;
    QCheckBox* CheckCornici = nullptr;
    QLabel* LabelSchemaX = nullptr;
    QLabel* LabelSchemaY = nullptr;
    QPushButton* ButtonCentra = nullptr;
    QLineEdit* EditCarattere = nullptr;
    QPushButton* ButtonCarattere = nullptr;
    QPushButton* ButtonAssegna = nullptr;
    QCheckBox* CheckEliminaL0 = nullptr;
    QLineEdit* EditDaX = nullptr;
    QLineEdit* EditAX = nullptr;
    QLineEdit* EditDaY = nullptr;
    QLineEdit* EditAY = nullptr;
    QLineEdit* EditXDi = nullptr;
    QLineEdit* EditYDi = nullptr;
    QLabel* LabelXDi = nullptr;
    QLabel* LabelYDi = nullptr;
    QCheckBox* CheckRangeX = nullptr;
    QCheckBox* CheckRangeY = nullptr;
    RadioGroup* RadioRange = nullptr;
    QPushButton* ButtonRange = nullptr;
    struct ImageControls
    {
        QGroupBox* Group = nullptr;
        QCheckBox* Inserire = nullptr;
        QWidget* Body = nullptr;
        QSpinBox* X1 = nullptr;
        QSpinBox* X2 = nullptr;
        QSpinBox* Y1 = nullptr;
        QSpinBox* Y2 = nullptr;
        QLineEdit* Nome = nullptr;
        QPushButton* Sfoglia = nullptr;
        QCheckBox* CentraO = nullptr;
        QCheckBox* CentraV = nullptr;
    };
    std::array<ImageControls, CoverImageCount> Images;
    QCheckBox* CheckRiportaPercorso = nullptr;
    QCheckBox* CheckStretchDraw = nullptr;
    RadioGroup* RadioIntestazione = nullptr;
    StringGrid* GridIntestazione = nullptr;
    QPushButton* ButtonAggiorna = nullptr;
    QPushButton* ButtonCarattereCella = nullptr; // "Carattere"
    QPushButton* ButtonAllinea = nullptr;
    QPushButton* ButtonDisegno = nullptr;
    QPushButton* ButtonColore = nullptr;
    QPushButton* ButtonDuplica = nullptr;
    QPushButton* ButtonCancellaRiga = nullptr;
    QPushButton* ButtonCopia = nullptr;
    QPushButton* ButtonAggiungi = nullptr;
    QPushButton* ButtonIncolla = nullptr;
    QPushButton* ButtonAttiva = nullptr;
    QPushButton* ButtonDisattiva = nullptr;
    QPushButton* ButtonCalcolatrice = nullptr;
    QPushButton* ButtonImporta = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnAnnulla = nullptr;
    QPushButton* BitBtnHelp = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    QWidget* BuildDimensionsTab();
    QWidget* BuildImagesTab();
    QWidget* BuildHeaderTab(const JobDataView& job);
    StringGrid* BuildGrid(int grid, const JobDataView& job);
    void FillControls();
    void TakeControls(bool& bad);
    bool GridKey(int grid, int key);
    void TakeCell(int grid, int col, int row, bool tab);
    void GridDoublePressed(int grid, int col, int row);
    void DrawCell(int grid, struct CellDraw& cell);
    void FitColumns();
    void TabChanged(int index);
    void SetRowDisabled(bool disabled);

    std::array<StringGrid*, 8> grids_{};
    std::array<GridData*, 8> data_{};
    int activeGrid_ = 0;
    bool endingWithTab_ = false;
    bool footerShown_ = true;
    friend bool EditCoverModel(const QString&, const QString&, int, int);
};

// The window of the run (created on first use when start-up has not created it).
TFormModPdP* CoverModelEditor();
void CreateCoverModelEditor();
void FreeCoverModelEditor();

// Opens the editor on ProgramFolder + model + "." + extension; true when "OK" saved the file.
bool EditCoverModel(const QString& model, const QString& extension, int pointX, int pointY);
