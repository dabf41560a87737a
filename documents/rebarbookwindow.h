#pragma once
#include <QDialog>

class QPushButton;
class RebarBookDocument;
class StringGrid;

// The diameter-table editor "Pesi Specifici": diameters and weights per metre of a rebar book's
// table.
class TForm35 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm35(RebarBookDocument& book, QWidget* parent = nullptr);
    // Shows the table, the weights rounded by the book's weight code.
    void Fill();
    // Takes rows 1..36 back into the table (unreadable numbers become 0; a weight left as shown
    // keeps its whole value) and sorts it.
    void TakeTable();
    bool Modified() const { return modified_; }
    bool Confirmed() const { return confirmed_; }

    StringGrid* StringGrid1 = nullptr;
    QPushButton* SpeedButton1n = nullptr; // "Calcolatrice"
    QPushButton* BitBtn1n = nullptr;      // "OK"
    QPushButton* BitBtn2n = nullptr;      // "Annulla"
    QPushButton* BitBtn4n = nullptr;      // "&Help"

public slots:
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool GridKey(int key);
    void TakeCell(int col, int row);
    void SizeColumns();
    void Calculator();
    void Confirm();
    RebarBookDocument& book_;
    bool modified_ = false;
    bool confirmed_ = false;
};

// The table of book; true when confirmed with "OK".
bool ShowSpecificWeights(RebarBookDocument& book);
