#pragma once
#include "core/windowpositions.h"
#include "documents/categorytotals.h"

class QLabel;
class QPushButton;
class QTabWidget;
class StringGrid;

// Shows the accumulator CategoryTotals in the window of the run. isBill (from the bill editor
// or the measurement-book editor) is kept for the grid print.
void TotalsByCategoryShow(bool isBill);

// The window "Totali per categorie": created once and kept for the whole run.
class TFormTotCat : public PositionedDialog
{
    Q_OBJECT
public:
    explicit TFormTotCat(QWidget* parent = nullptr);
    // Fills the three grids and the bottom labels from the totals and the category lists.
    void Fill(const TCategoryTotals& totals);
    // Fill, the error message when an amount was no number, the first tab, then the modal run.
    void ShowTotals(const TCategoryTotals& totals, bool isBill);
    // The footer of the print: the three bottom labels with their totals.
    QString PrintFooter() const;
    void Print();
    StringGrid* CurrentGrid() const;
    const QString& ColumnMask() const { return columnMask_; }

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // "Corpi d'opera"
    QWidget* TabSheet2 = nullptr; // "Categorie"
    QWidget* TabSheet3 = nullptr; // "Sub-categorie"
    StringGrid* StringGrid1 = nullptr;
    StringGrid* StringGrid2 = nullptr;
    StringGrid* StringGrid3 = nullptr;
    QLabel* Label1 = nullptr;       // "Tolali:     lavori a corpo"
    QLabel* Label2 = nullptr;       // "a misura"
    QLabel* Label3 = nullptr;       // "sommano"
    QLabel* Label4 = nullptr;       // lump-sum total
    QLabel* Label5 = nullptr;       // measured total
    QLabel* Label6 = nullptr;       // their sum
    QPushButton* BitBtn1 = nullptr; // "Stampa"
    QPushButton* BitBtn2 = nullptr; // "Chiudi"

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void TabChanged();
    void SizeColumns();
    QString columnMask_;
    int lastGridWidth_ = -1;
    bool isBill_ = true;
};

// The window of the run (created on first use when start-up has not created it).
TFormTotCat* TotalsByCategoryForm();
void CreateTotalsByCategoryForm();
void FreeTotalsByCategoryForm();
