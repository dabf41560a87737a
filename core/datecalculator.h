#pragma once
#include <QColor>
#include <QDialog>
#include <QString>

class GradientPanel;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class RadioGroup;
class StringGrid;

// The date calculator "Calcola date". With allowReturn the button "Calcola e riporta" is shown;
// closed by it, result is the computed text; in every other case result is initialDate.
void ShowDateCalculator(const QString& initialDate, bool allowReturn, QString& result);

class TFormCalcDate : public QDialog
{
    Q_OBJECT
public:
    explicit TFormCalcDate(QWidget* parent = nullptr);
    void Open(const QString& initialDate, bool allowReturn);
    bool Returned() const { return CalculatorReturned; }

    // Builds the calendar from Edit1, or from the two up-down controls.
    void BuildCalendarFromText();
    void BuildCalendarFromUpDowns();
    // A press of the mouse on the cell of the calendar grid.
    void ChooseDay(int col, int row);
    // Month or year stepped by the user.
    void StepMonths();
    void Compute();
    void SizeCalendarCells();

    StringGrid* StringGrid1 = nullptr;
    QLabel* Panel1 = nullptr; // the month name
    QSpinBox* UpDown2 = nullptr;
    QLabel* Panel2 = nullptr; // the year
    QSpinBox* UpDown1 = nullptr;
    QPushButton* JvXPButton1 = nullptr; // "Oggi"
    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Edit3 = nullptr;
    RadioGroup* RadioGroup1 = nullptr; // " Calcolo "
    RadioGroup* RadioGroup2 = nullptr; // unit
    RadioGroup* RadioGroup3 = nullptr; // quick amounts
    QWidget* Panel1n = nullptr;
    GradientPanel* JvGradient1 = nullptr;
    QPushButton* BitBtn2 = nullptr;  // "Calcola e riporta"
    QPushButton* Button1n = nullptr; // caption by mode
    QPushButton* BitBtn2n = nullptr; // "&Help"
    QPushButton* BitBtn1n = nullptr; // "&Chiudi"

    bool CalendarReady = false;
    bool SecondDatePick = false;
    QString CalendarDateText;
    QString CalculatorTodayText;
    QString CalculatorStartText;
    bool CalculatorReturned = false;
    int CalendarGridWidth = -1;
    QColor CalendarSundayColour = QColor(255, 196, 196);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetModeCaptions(bool resetSecond);
    bool DifferenceMode() const;
    void BuildCalendar(int month, int year, bool fromText);
    void LeaveEdit2();
};
