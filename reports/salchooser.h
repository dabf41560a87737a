#pragma once
// "Selezionare SAL": the fifty progress statements with their dates and totals, from which the
// statement to print is chosen with the definitive and final flags and the book number.
#include "core/windowpositions.h"

#include <QGroupBox>
#include <QString>
#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class StringGrid;
struct LineDocument;
struct WorksDataState;

// The period wording of statement n from the dates of n and n - 1 (as the choosers show it):
// the first line, and the second; allItems prints everything up to the date.
// What typing in the chooser's table says: the dates are entered in the works data.
QString SalDateEntryNotice();
void SalPeriodTexts(int n, const QString& date, const QString& previousDate, bool allItems, QString& first,
                    QString& second);

struct TRecSAL;

// " Stampe definitive effettuate: ": the four printed flags of a statement (book, SAL, certificate,
// register), shown only: a click puts the shown value back.
class PrintedFlagsBox : public QGroupBox
{
    Q_OBJECT
public:
    PrintedFlagsBox(const std::array<QString, 4>& captions, QWidget* parent);
    void Show(const TRecSAL& sal);

    QCheckBox* CheckLmis = nullptr;
    QCheckBox* CheckDsal = nullptr;
    QCheckBox* CheckCpag = nullptr;
    QCheckBox* CheckRcon = nullptr;

private:
    void Apply();
    std::array<bool, 4> shown_{};
};

class TForm31 : public PositionedDialog
{
    Q_OBJECT
public:
    // On a measurement book with its works data.
    explicit TForm31(LineDocument& book, QWidget* parent = nullptr);
    // Steps 5 to 7 of the opening: rows, selection, period, flags, warning.
    void FillRows();
    void SelectSal(int n);
    void WorksData();
    void PrintTable();
    void Confirm();
    int SelectedSal() const { return selected_; }
    bool Confirmed() const { return confirmed_; }

    StringGrid* StringGrid1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QCheckBox* CheckBox1 = nullptr; // "Stampa definitiva"
    QCheckBox* CheckBox2 = nullptr; // "Stampa finale"
    QSpinBox* SpinEdit1 = nullptr;  // "Libretto N°"
    QLabel* LabelLibretto = nullptr;
    QCheckBox* CheckLmis = nullptr;
    QCheckBox* CheckDsal = nullptr;
    QCheckBox* CheckCpag = nullptr;
    QCheckBox* CheckRcon = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitColumns();
    void Warn();
    void ShowPrinted();
    LineDocument& book_;
    WorksDataState& works_;
    PrintedFlagsBox* printed_ = nullptr;
    int selected_ = 0;
    bool confirmed_ = false;
    int fittedWidth_ = -1;
};

// ChooseSal: the statement of the book chosen (0 when cancelled); DefinitivePrint and FinalSal set
// when confirmed.
int ChooseSal(LineDocument& book);
// The printed columns of "Stampa Tabella" kept for the run, back to all of them.
void ResetSalChooserState();
