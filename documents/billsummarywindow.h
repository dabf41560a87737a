#pragma once
#include "documents/billsummary.h"

#include <QDialog>

struct LineDocument;

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class StringGrid;

// The window "Riepilogo" of the bill's summary. fromMainWindow: the bill and its summary are
// loaded from disk; otherwise the summary file is read and the editor's current total and safety
// replace the stored ones. True when "OK" saved the summary.
bool ShowBillSummaryForm(LineDocument& bill, bool fromMainWindow, double amount, double safety);
// The open dialog of "Copia da ...": the chosen bill without extension, empty when cancelled.
QString ChooseBillToCopyFrom();

class TForm22 : public QDialog
{
    Q_OBJECT
public:
    // The window shows and edits a copy of the bill's summary: only OK puts it into the bill.
    explicit TForm22(LineDocument& bill, QWidget* parent = nullptr);
    // Shows the copy (percentages rounded in place), amounts with the bill's rounding.
    // shownPath: the bill the values come from, named in the title; empty for the bill itself.
    void Fill(const QString& shownPath = QString());
    // Recomputes the net amount and the percentage rows from the texts shown.
    void RecomputeSummaryForm();
    void ShowSummaryTotal();
    // Takes the texts shown into the copy.
    void TakeBillSummaryForm();
    const TBillSummary& Shown() const { return shown_; }
    bool Saved() const { return saved_; }
    double WorkingTotal() const { return total_; }
    double WorkingSafety() const { return safety_; }
    double WorkingNet() const { return net_; }

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr; // works total
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr;           // percentage
    QRadioButton* RadioButton1 = nullptr; // "Aumento"
    QRadioButton* RadioButton2 = nullptr; // "Ribasso"
    QLineEdit* Edit3 = nullptr;           // net amount
    QLabel* Label4 = nullptr;
    QLineEdit* Edit4 = nullptr;        // safety
    StringGrid* StringGrid1 = nullptr; // sums at disposal
    StringGrid* StringGrid2 = nullptr; // technical expenses
    QLabel* Label3 = nullptr;          // total
    QCheckBox* CheckBox1 = nullptr;    // "Ricalcolo automatico"
    QPushButton* Button1n = nullptr;   // "Calcola"
    QPushButton* SpeedButton1n = nullptr;
    QPushButton* BitBtn1n = nullptr; // "OK"
    QPushButton* BitBtn2n = nullptr; // "&Chiudi"
    QPushButton* BitBtn3n = nullptr; // "Copia da ..."
    QPushButton* BitBtn4n = nullptr; // "&Help"
    QPushButton* BitBtn5n = nullptr; // "Dati lavoro"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void HeaderFieldDone(QLineEdit* edit);
    bool GridKey(StringGrid* grid, int key);
    // What Enter makes of a typed cell, however its edit ends: "+" the figure above; with automatic
    // recalculation a percentage's amount and the total; the amount in the bill's format. Taking a
    // cell twice changes nothing.
    void TakeCell(StringGrid* grid, int col, int row);
    // Closes an open cell editor of either grid, taking what was typed: before the cells are read.
    void EndGridEdits();
    // A figure field or cell whose text is no figure: where it is and what it holds.
    struct UnreadFigure
    {
        QLineEdit* edit = nullptr;
        StringGrid* grid = nullptr;
        int col = 0, row = 0;
        QString text;
        QString Place() const;
    };
    bool FindUnreadFigure(UnreadFigure& figure) const;
    // Tells that a typed text is no figure, once: not again for the same text in the same place
    // until a command has told it.
    void TellUnreadFigure(const UnreadFigure& figure);
    // Before a command that reads every figure: the open cell taken; false, told once and shown,
    // while a figure does not read.
    bool AllFiguresReadForCommand();
    bool RowAmount(StringGrid* grid, int row, double base, bool& failed);
    void RecomputeTechnicalRows(bool firstRow, bool& failed);
    void SizeColumns();
    void Confirm();
    void CopyFrom();
    QString AmountText(double x) const;

    LineDocument& bill_;
    TBillSummary shown_;
    QString lastTold_;
    int lastGridWidth_ = -1;
    double total_ = 0;
    double safety_ = 0;
    double net_ = 0;
    bool filling_ = false;
    bool saved_ = false;
};
