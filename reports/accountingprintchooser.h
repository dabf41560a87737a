#pragma once
// "Stampa:": the accounting print chooser, from which every works-accounting document is printed
// through its print settings dialog, and the entry of the rebar-book print.
#include "core/windowpositions.h"
#include "documents/worksdata.h"

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class RadioGroup;
class PrintedFlagsBox;
struct LineDocument;

// The document chosen last in the chooser, for the run of the program.
extern int AccountingChooserIndex;

class TForm48 : public PositionedDialog
{
    Q_OBJECT
public:
    // On a measurement book with its works data.
    explicit TForm48(LineDocument& book, QWidget* parent = nullptr);
    // The visibility rules and the period labels for the document, SAL and flags shown.
    void UpdateControls();
    // "&Dati st.", "&Anteprima", "&Stampa": modes 1, 2, 3.
    void PrintWithMode(int mode);
    void ChooseSalFromTable();
    void TakeChooserValues();

    RadioGroup* RadioGroup1 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QCheckBox* CheckBox1 = nullptr; // "Stampa definitiva"
    QCheckBox* CheckBox2 = nullptr; // "SAL Finale" / "Rata Finale"
    QCheckBox* CheckBox3 = nullptr; // "Stampa tutte le voci"
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QWidget* PanelSal = nullptr;
    PrintedFlagsBox* GroupStampate = nullptr;
    QCheckBox* CheckLmis = nullptr;
    QCheckBox* CheckDsal = nullptr;
    QCheckBox* CheckCpag = nullptr;
    QCheckBox* CheckRcon = nullptr;
    QPushButton* ButtonDati = nullptr;
    QPushButton* ButtonAnteprima = nullptr;
    QPushButton* ButtonStampa = nullptr;
    QPushButton* ButtonChiudi = nullptr;

protected:
    void done(int result) override;

private:
    void ShowPrinted();
    LineDocument& book_;
    std::array<TRecSAL, SalCount + 1>& sal_;
};

// The chooser on a measurement book with its works data (loaded first).
void ShowAccountingPrintChooser(LineDocument& book);
// The rebar book at rebarBookPath (without extension) printed through "Stampa Libretto", with the
// works data of the measurement book read for its headings.
void PrintRebarBook(const QString& rebarBookPath, LineDocument& book);
