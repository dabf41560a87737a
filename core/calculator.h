#pragma once
#include "core/numberformat.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The paper roll of the calculator in the program folder.
inline constexpr const char* CalculatorRollFile = "RotoloCalcolatrice.txt";

// Mode 0 stand-alone; 1 computes the expression at once and "Riporta" gives back the result;
// 2 the same, giving back the expression. Without "Riporta" result is the given expression.
void ShowCalculator(const QString& expression, int mode, QString& result);
// The format code of the result for an index of the decimals list (any other index: 1).
FormatCode CalculatorResultCode(int decimalsIndex);

class TFormCalc : public QDialog
{
    Q_OBJECT
public:
    explicit TFormCalc(QWidget* parent = nullptr);
    void Open(const QString& expression, int mode);
    // Writes the roll back when needed and keeps the display options in the session settings.
    void Close();
    bool Returned() const { return returned_; }
    int Mode() const { return mode_; }

    // Calculates quietly: the result field and the last value follow the expression.
    void CalculateQuietly();
    // "C a l c o l a", "=" and Enter: also the error message, the roll and the history.
    void Calculate();
    FormatCode ResultCode() const;

    QComboBox* ComboBox1 = nullptr; // the expression
    QLineEdit* Edit2 = nullptr;     // "Risultato"
    QCheckBox* CheckBox_dec = nullptr;
    QComboBox* ComboBox_dec = nullptr;
    QPushButton* Button_Mpiu = nullptr;
    QPushButton* Button_Mmeno = nullptr;
    QPushButton* Button_Mc = nullptr;
    QPushButton* Button_Rm = nullptr;
    QPushButton* Button_Canc = nullptr;    // clears the expression
    QPushButton* Button_RipRis = nullptr;  // the result into the expression
    QCheckBox* CheckBox_sci = nullptr;     // "scientifica"
    QPlainTextEdit* Memo1 = nullptr;       // the paper roll
    QListWidget* ListBox_funz = nullptr;   // "Funzioni"
    QPushButton* Button_funz = nullptr;    // the selected function into the expression
    QPushButton* Button_calcola = nullptr; // "C a l c o l a"
    QPushButton* BitBtn_riporta = nullptr; // "Riporta"
    QPushButton* BitBtn_date = nullptr;    // "Date"
    QPushButton* BitBtn_copy = nullptr;    // "Copy"
    QPushButton* BitBtn_help = nullptr;    // "Help"
    QPushButton* BitBtn_chiudi = nullptr;  // "Chiudi"
    // A key of the pad by its caption ("7", "SQRT", "=", ...).
    QPushButton* Key(const QString& caption) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AppendToExpression(const QString& text);
    void InsertValue(const QString& text);
    void UpdateMemoryKeys();
    void ShowResult();
    void LayOutKeys();
    void AddRollLine(const QString& line);
    void Return();

    QGridLayout* pad_ = nullptr;
    QList<QPushButton*> keys_;
    QList<QPushButton*> scientificKeys_;
    int mode_ = 0;
    int errorCode_ = 0;
    double memory_ = 0;
    double lastValue_ = 0;
    bool returned_ = false;
    bool calculated_ = false;
    int loadedLines_ = 0;
};
