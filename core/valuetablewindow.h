#pragma once
// The value-table window "Tabella" (`TFormTabell`): created once and kept for the run, so its
// search history, its "Commento" box and its grid's row count survive between calls.
#include <QDialog>
#include <QString>

class GridData;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class StringGrid;

// After each PickFromValueTable: whether the user confirmed a choice.
extern bool ValueTableConfirmed;

// Shows the table `tableName` (its extension becomes "tab") and leaves the chosen text in
// `result`, or the current value when nothing was chosen.
void PickFromValueTable(const QString& title, const QString& tableName, const QString& currentValue, bool showOk,
                        bool showWindow, int importFlag, QString& result);

class TFormTabell : public QDialog
{
    Q_OBJECT
public:
    explicit TFormTabell(QWidget* parent = nullptr);
    ~TFormTabell() override;

    // Loads a table file into the grid (headers, cells emptied, one entry per row, fitted).
    void LoadTable(const QString& path);
    void SetEditMode(bool edit);
    bool EditMode() const { return editMode_; }
    bool Confirmed() const { return confirmed_; }
    void ResetConfirmed() { confirmed_ = false; }
    void Confirm();
    // Search from the combo box's text: from row 1 (a new text) or on from the current row.
    void SearchFromStart();
    void ContinueSearch();
    void SortByCurrentColumn();
    void Import();
    void Print();
    // The last row whose value or comment is not blank (0 for none).
    int LastFilledRow() const;
    // The grid's height fitted to the table as shown last.
    void FitHeight(int lastEntryRow);

    StringGrid* StringGrid1 = nullptr;
    QLabel* LabelRic = nullptr;
    QComboBox* ComboBox_Ric = nullptr;
    QPushButton* JvXPButton_Ric = nullptr;
    QLabel* LabelCommento = nullptr;
    QCheckBox* CheckBox_RipComm = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnAnnulla = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* BitBtnStampa = nullptr;
    QPushButton* BitBtnModifica = nullptr;
    QPushButton* BitBtnImporta = nullptr;
    QPushButton* BitBtnOrdina = nullptr;

    // State kept between calls.
    QString TableFile;
    QString ShownTableName;
    int ImportFlag = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitColumns();
    GridData* data_ = nullptr;
    bool editMode_ = false;
    bool confirmed_ = false;
    bool searchInComment_ = false;
    QString printMask_;
};

// The window of the run (created on first use when start-up has not created it).
TFormTabell* ValueTableForm();
void CreateValueTableForm();
void FreeValueTableForm();
