#pragma once
// "Stampa:" chooser of the twelve bill documents, and "Quadro comparativo", where the project
// and variant bills of the comparison are chosen.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class RadioGroup;
class QGroupBox;

// Kept while the program runs, never stored.
struct BillPrintChooserState
{
    int LastBillReportChoice = 0;
    QString ComparisonProjectFile;
    QString ComparisonVariantFile;
};
extern BillPrintChooserState BillPrintChoice;
void ResetBillPrintChooserState();

class TForm17 : public QDialog
{
    Q_OBJECT
public:
    // On the bill at billPath (without extension).
    explicit TForm17(const QString& billPath, QWidget* parent = nullptr);

    // An action button: mode 1 the settings dialog, 2 preview, 3 print.
    void RunAction(int mode);

    RadioGroup* RadioGroup1 = nullptr;
    QPushButton* BitBtnDati = nullptr;
    QPushButton* BitBtnAnteprima = nullptr;
    QPushButton* BitBtnStampa = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* BitBtnChiudi = nullptr;

private:
    QString billPath_; // a confirmed comparison replaces it with its project bill
};

class TForm20 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm20(QWidget* parent = nullptr);

    void BrowseProject();
    void BrowseVariant();
    void Confirm();
    void ShowSums();
    void ShowNames();
    bool Result() const { return result_; }
    // The project bill confirmed, now the open bill (without extension).
    const QString& ProjectPath() const { return projectPath_; }

    QGroupBox* GroupBoxProgetto = nullptr;
    QLabel* LabelProgetto = nullptr;
    QPushButton* SfogliaProgetto = nullptr;
    QGroupBox* GroupBoxPerizia = nullptr;
    QLabel* LabelPerizia = nullptr;
    QPushButton* SfogliaPerizia = nullptr;
    QPushButton* BitBtnStampa = nullptr;
    QPushButton* BitBtnAnnulla = nullptr;
    QPushButton* BitBtnSomme = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The open dialog on the group's file; true and the file replaced when one was chosen.
    bool Browse(QString& file);
    bool result_ = false;
    QString projectPath_;
};

// Opens the chooser on the open bill (billPath, without extension); returns when the user closes it.
void ShowBillPrintChooser(const QString& billPath);
// The comparison window, starting from the open bill at billPath; true when the user confirmed two
// bills: the project bill is then the open bill, billPath its path, and VariantBillPath the variant.
bool ChooseComparisonBills(QString& billPath);
