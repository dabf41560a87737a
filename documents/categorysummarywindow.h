#pragma once
#include "documents/categorysummary.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class RadioGroup;
class StringGrid;
struct LineDocument;

// "Riepilogo x categorie" of a bill or measurement book, or with worksBodiesTable its works-body
// table; slot names the price list whose category lists name the groups. flag is handed to the
// grid print.
void ShowCategorySummary(LineDocument& doc, bool worksBodiesTable, int slot, bool flag);

// The summary window, created for each use.
class TForm23 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm23(LineDocument& doc, QWidget* parent = nullptr);
    // Loads the document's lines and category names and builds the first view.
    void Open(bool worksBodiesTable, int slot);
    // Frees the lines and keeps "con max" for the run.
    void Finish();

    // The view again from the lines or the table, at the level of " Riepilogo ".
    void BuildView();
    // Total, order and grid from the entries as they are.
    void ShowView();
    // From the amounts typed in the grid, or from its percentages.
    void Recalculate(bool fromPercent);
    void InitialiseTable(); // "Inizializza" / "Aggiorna"
    void SaveTable();       // "Salva Tab."
    void ViewTable();       // "Visualizza"
    bool WriteChartData();  // the chart hand-over file from the grid
    void Print();
    QString PrintFooter() const;

    CategorySummaryLevel Level() const { return level_; }
    const CategorySummaryList& Entries() const { return entries_; }
    double Total() const { return total_; }
    FormatCode AmountCode() const { return amountCode_; }
    bool TableMode() const { return tableMode_; }

    StringGrid* StringGrid1 = nullptr;
    RadioGroup* RadioGroup1 = nullptr; // " Riepilogo "
    RadioGroup* RadioGroup2 = nullptr; // " Ordinamento "
    QCheckBox* CheckBox1 = nullptr;    // "Crescente"
    QCheckBox* CheckBox2 = nullptr;    // "Ricalcola %"
    QPushButton* Button4n = nullptr;   // "Ricalcola"
    QLabel* Label4 = nullptr;          // the total
    QPushButton* Button3n = nullptr;   // "Inizializza" / "Aggiorna"
    QPushButton* Button1n = nullptr;   // "Salva Tab."
    QPushButton* Button2n = nullptr;   // "Visualizza"
    RadioGroup* RadioGroup3 = nullptr; // " Grafici "
    QLabel* Label5 = nullptr;          // "con max"
    QSpinBox* SpinEdit1 = nullptr;     // characters of a chart label
    QPushButton* BitBtn5n = nullptr;   // "Grafico a barre"
    QPushButton* BitBtn6n = nullptr;   // "Grafico circolare"
    QPushButton* BitBtn1n = nullptr;   // "Stampa"
    QPushButton* BitBtn4n = nullptr;   // "&Help"
    QPushButton* BitBtn2n = nullptr;   // "&Chiudi"

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool GridKey(int key);
    // What Enter makes of a typed cell, however its edit ends: "+" the figure above, a formula its
    // result, and with "Ricalcola %" the amounts and the total recomputed. Taking a cell twice
    // changes nothing.
    void TakeCell(int col, int row);
    void UpdateCaption();
    void UpdateControls();
    void SizeColumns();
    CategorySummaryOrder Order() const;
    const MeasurementLine* Lines() const;

    LineDocument& doc_;
    CategorySummaryList entries_;
    CategorySummaryLevel level_ = 1;
    double total_ = 0;
    FormatCode amountCode_ = 12;
    QString documentPath_;
    QString columnMask_;
    bool tableMode_ = false;
    bool fromPercent_ = false;
    bool building_ = false;
};
