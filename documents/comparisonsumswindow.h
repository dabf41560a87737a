#pragma once
#include "documents/billsummary.h"

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class StringGrid;
struct LineDocument;

// The window "Somme a disposizione (quadro comparativo)" on the summary of the bill
// projectBillPath (without extension), its amounts shown with the rounding of openBill. True when
// "OK" saved it. openBill and its summary in memory are left alone, unless projectBillPath is
// openBill: then what was saved becomes its summary.
bool ShowComparisonSumsForm(LineDocument& openBill, const QString& projectBillPath);

class TForm21 : public QDialog
{
    Q_OBJECT
public:
    TForm21(LineDocument& openBill, const QString& projectBillPath, QWidget* parent = nullptr);
    // Shows a summary (its comparison amounts rounded in place); billPath names where it came from.
    void Fill(TBillSummary& summary, const QString& billPath);
    // Takes the texts shown into the summary.
    void Take(TBillSummary& summary) const;
    QString PrintFooter() const;
    void Print();
    bool Saved() const { return saved_; }
    const TBillSummary& Summary() const { return summary_; }
    TBillSummary& Summary() { return summary_; }
    const QString& ColumnMask() const { return columnMask_; }

    QLabel* Label3 = nullptr;       // "Dati relativi al computo: " + path
    QGroupBox* GroupBox1 = nullptr; // " Progetto "
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QRadioButton* RadioButton1 = nullptr; // "Aumento"
    QRadioButton* RadioButton2 = nullptr; // "Riduzione"
    QGroupBox* GroupBox2 = nullptr;       // " Perizia "
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QRadioButton* RadioButton3 = nullptr; // "Aumento"
    QRadioButton* RadioButton4 = nullptr; // "Riduzione"
    StringGrid* StringGrid1 = nullptr;
    QPushButton* BitBtn1n = nullptr;      // "OK"
    QPushButton* BitBtn2n = nullptr;      // "&Chiudi"
    QPushButton* BitBtn3n = nullptr;      // "Copia da ..."
    QPushButton* BitBtn4n = nullptr;      // "&Help"
    QPushButton* SpeedButton1n = nullptr; // calculator
    QPushButton* Button1_st = nullptr;    // "Stampa Tabella"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ReformatPercent(QLineEdit* edit);
    void Confirm();
    void CopyFrom();
    void SizeColumns();
    LineDocument& openBill_;
    QString projectBillPath_;
    TBillSummary summary_;
    QString columnMask_ = QStringLiteral("SSSSS");
    int lastGridWidth_ = -1;
    bool saved_ = false;
};
