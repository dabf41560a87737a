#pragma once
// The window "Unità di misura" (`TForm_Umis`): the list of units of measure in a grid, edited
// (edit mode) or picked from (choose mode). Created once and kept for the run.
#include <QDialog>
#include <QString>

class QPushButton;
class StringGrid;

// Shows the window modally; `unit` receives the initial unit, replaced by the unit of the grid's
// current row when the user picked one ("Salva" in edit mode, "Seleziona" in choose mode).
void ChooseUnitOfMeasure(bool editable, const QString& initialUnit, QString& unit);

// The main window's "Unità di misura": the list in edit mode for every user allowed to see the
// utilities; only users who may change them can save it.
void ShowUnitsOfMeasure();

// The listed unit of the window's grid (loaded from the file when not loaded yet) with the
// comparison key of `unit`; empty when the list has none.
void FindUnitInList(const QString& unit, QString& listedUnit);

class TForm_Umis : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_Umis(QWidget* parent = nullptr);

    // Fills the grid from the file and sets the buttons for the mode.
    void Prepare(bool editable);
    void LoadGrid(bool editable);
    // The units of the grid from row 1 on, as shown.
    QStringList GridUnits() const;
    void Save();
    void Select();
    void Sort();
    void Print();
    bool Picked() const { return picked_; }
    bool Loaded() const { return loaded_; }
    bool ReadOnly() const { return readOnly_; }

    StringGrid* StringGrid1 = nullptr;
    QPushButton* BitBtnSalva = nullptr;
    QPushButton* BitBtnSeleziona = nullptr;
    QPushButton* BitBtnChiudi = nullptr;
    QPushButton* BitBtnStampa = nullptr;
    QPushButton* BitBtnOrdina = nullptr;
    QPushButton* BitBtnHelp = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool GridKey(int key);
    // What Enter makes of a typed unit, however its edit ends: "+" the unit above, fitted to its room.
    void TakeCell(int row);
    void FitColumn();
    bool editMode_ = false;
    bool picked_ = false;
    bool loaded_ = false;
    bool readOnly_ = false;
};

// The window of the run (created on first use when start-up has not created it).
TForm_Umis* UnitsOfMeasureForm();
void CreateUnitsOfMeasureForm();
void FreeUnitsOfMeasureForm();
