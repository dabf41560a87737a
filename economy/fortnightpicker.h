#pragma once
// The fortnight picker "Lavori: <book>": a month, year and half of month, or one of the lists of
// a measurement book, which it can also print and delete.
#include "platform/griddata.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QSpinBox;
class QTabWidget;
class StringGrid;

// Among the lists of the book at bookPath (no extension). On OK the three values are set and
// remembered for the next use while the program runs.
bool PickFortnight(const QString& bookPath, int& month, int& year, bool& firstHalf);
void ResetFortnightPickerMemory();

class TFormLeggimmaa : public QDialog
{
    Q_OBJECT
public:
    explicit TFormLeggimmaa(const QString& bookPath, QWidget* parent = nullptr);
    ~TFormLeggimmaa() override;
    void ListFiles();
    void CopyRowToControls(int row);
    void DeleteCurrent();
    void DeleteAll();
    void Print();
    void ShowTabButtons();

    QTabWidget* PageControl1 = nullptr; // "Mese/Anno", "Elenco"
    QComboBox* ComboMese = nullptr;
    QSpinBox* SpinAnno = nullptr;
    QComboBox* ComboPeriodo = nullptr;
    StringGrid* StringGrid1 = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAnnulla = nullptr;
    QPushButton* BtnStampa = nullptr;
    QPushButton* BtnCancella = nullptr;
    QPushButton* BtnCancTutte = nullptr;

private:
    const QString bookPath_;
    GridData grid_{9, 11};
};
