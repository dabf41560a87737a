#pragma once
// The window "Riepilogo Stati di Avanzamento Lavori": the progress statements of a measurement
// book, read-only, printed through the grid report.
#include "core/windowpositions.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;
class StringGrid;
struct LineDocument;
struct WorksDataState;

// The statements of book, read from its file into data first.
void ShowSalSummary(LineDocument& book, WorksDataState& data);

class TFormRplSal : public PositionedDialog
{
    Q_OBJECT
public:
    // Shows the statements of data, the works data of book, with the book's amount code.
    TFormRplSal(LineDocument& book, WorksDataState& data, QWidget* parent = nullptr);
    // Fills the grid from the statements; the last row to print.
    void FillGrid();
    void Print();
    void FitColumns();
    int LastRow() const { return lastRow_; }
    const QString& ColumnMask() const;

    StringGrid* StringGrid1 = nullptr;
    QWidget* Panel1 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QLabel* Label2 = nullptr;       // "CalcolaTotali"
    QPushButton* BitBtn1 = nullptr; // "Stampa"
    QPushButton* BitBtn2 = nullptr; // "Chiudi"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    LineDocument& book_;
    WorksDataState& data_;
    int lastRow_ = 0;
};
