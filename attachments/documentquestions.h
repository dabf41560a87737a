#pragma once
// The window "Richieste aggiuntive per la compilazione dei documenti": the question texts of a
// document in a fixed first column and their answers, typed in the second.
#include <QDialog>

class GridData;
class QPushButton;
class StringGrid;

class TFormWriDomande : public QDialog
{
    Q_OBJECT
public:
    explicit TFormWriDomande(QWidget* parent = nullptr);
    ~TFormWriDomande() override;

    StringGrid* StringGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // OK
    QPushButton* BitBtn2 = nullptr; // Svuota
    QPushButton* BitBtn3 = nullptr; // Dati

    // Fills the grid from DocumentQuestions and sizes the window to the last question.
    void FillFromQuestions();
    // Takes the questions and answers back into DocumentQuestions.
    void TakeQuestions() const;
    // "Dati": the answer of the current row chosen from the question's value table.
    void PickAnswer();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutColumns();
    GridData* data_ = nullptr;
};
