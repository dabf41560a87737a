#pragma once
// The window "Copia Elenco Prezzi" (`TForm37`): source, destination and selection of a copy of
// articles. Created once and kept for the run, so its check boxes keep their state.
#include "core/upwardcall.h"
#include "pricelist/pricelistcopy.h"

#include <QDialog>
#include <QString>

class GradientProgressBar;
class QCheckBox;
class QLabel;
class QPushButton;

// The article picker the copy selects with: (single pick, slot) -> confirmed. Unfilled, no
// article can be selected.
extern UpwardCall<bool(bool singlePick, int slot)> CopyArticlePicker;

// The main window's "Copia": asks source and destination, lets the user select the articles,
// shows the window, and finally reopens the list that was active.
void ShowCopyPriceList();

class TForm37 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm37(QWidget* parent = nullptr);

    void Prepare();
    void ClearSelection();
    void BuildSelectionLabel();
    // The steps of the command; each false when the user cancelled.
    bool AskSource();
    bool AskDestination();
    bool SelectArticles();
    void Copy();

    QString SourceBase;
    QString DestinationBase;
    int NextNumber = 1;
    bool SelectionMade = false;

    QLabel* Label2 = nullptr;
    QPushButton* BitBtn3n = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* BitBtn5n = nullptr;
    QPushButton* Button1n = nullptr;
    QLabel* Label1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QWidget* Panel1n = nullptr;
    GradientProgressBar* ProgressBar1 = nullptr;
    QPushButton* BitBtn1n = nullptr;
    QPushButton* BitBtn4n = nullptr;
    QPushButton* BitBtn2n = nullptr;
};

// The window of the run (created on first use when start-up has not created it).
TForm37* CopyPriceListForm();
void CreateCopyPriceListForm();
void FreeCopyPriceListForm();
