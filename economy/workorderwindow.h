#pragma once
// The window "Buono Lavoro": the editor of one day's work order of a fortnightly list.
#include "economy/workorder.h"

#include <QDialog>
#include <array>

class EconomyPrintSettingsBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class StringGrid;

class TFormBuonoLav : public QDialog
{
    Q_OBJECT
public:
    explicit TFormBuonoLav(QWidget* parent = nullptr);

    WorkOrder Order;
    LineDocument* Book = nullptr; // the book the order is posted to: its price lists and codes
    int ShownLabourKind = OrdinaryLabour;

    void LoadWorkOrderParameters();
    void ReadWorkOrderParameters();
    // The " Stampa Buono Lavoro " group into WorkOrderPrintSettings; false when the interline is
    // no number ("interlinea errata" shown).
    bool ReadWorkOrderPrintSettings();
    // "Ricerca articolo" on the current row of the materials or of a labour table.
    void SearchArticle(int target);
    void StoreWorkOrderSettings();
    void SelectLabourKind(int kind);
    void ShowDayKindColour();
    void DeleteTableRow(StringGrid* grid);
    void ClearTable(StringGrid* grid);
    void PickWorker();
    void CopyWholeStaffList();
    void CopyWorkOrder();
    void PasteWorkOrder();
    void PrintWorkOrder(bool preview);
    // Window contents to the order and back.
    void ShowOrder();
    void TakeOrder();

    QTabWidget* PageControl = nullptr;
    QTabWidget* LabourTabs = nullptr;
    StringGrid* GridMateriali = nullptr;
    StringGrid* GridOperai = nullptr;
    std::array<StringGrid*, 3> GridLavoro{};
    QLabel* LabelPrezzi = nullptr;
    QLabel* LabelGiorno = nullptr;
    QLabel* GiornoCaption = nullptr;
    QLabel* InfoRiga = nullptr;
    QPushButton* BtnCaricaDefault = nullptr;
    QPushButton* BtnImpostaDefault = nullptr;
    QPlainTextEdit* MemoLavori = nullptr;
    QPlainTextEdit* MemoAppunti = nullptr;
    std::array<QLabel*, 2> FieldNameLabels{};
    std::array<QLineEdit*, 2> FieldValueEdits{};
    QComboBox* ComboPrezzo = nullptr;
    QLineEdit* EditOrdDalle = nullptr;
    QLineEdit* EditOrdAlle = nullptr;
    QLineEdit* EditMaxOre = nullptr;
    QLineEdit* EditPausaDalle = nullptr;
    QLineEdit* EditPausaAlle = nullptr;
    QComboBox* ComboGiorno = nullptr;
    QCheckBox* CheckRicalcolo = nullptr;
    QPushButton* BtnIncolla = nullptr;
    EconomyPrintSettingsBox* PrintSettingsBox = nullptr;
    QString ClipboardPath;

    void RenameField(int field); // 0 or 1: fields 7 and 8

    // The order as the window showed it when opened: closed otherwise than with "OK" after a
    // change, the window asks first.
    QStringList ShownOrder;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Ends the edit open in any table, taking what was typed as Enter would: every command that
    // reads the tables calls it first.
    void EndTableEdits();

private:
    bool TableKey(StringGrid* grid, int key);
    // What Enter makes of a cell's text ("+" the cell above, an article looked up, an amount or a
    // worker's hours recomputed), also for an edit ended any other way.
    void TakeTypedCell(StringGrid* grid, int col, int row);
    bool cellTaken_ = false;
    void ShowRowInfo();
    std::array<QString, 2> fieldNames_;
};

// The table an article search fills: the materials, or a LabourKind.
inline constexpr int MaterialsTarget = -1;
// The article picker on the active list, searching item codes that begin with `searchText`; the
// article chosen (confirmed on the card when several were picked or AlwaysShowSearchedItem is on)
// gives the row of the target table its number and code, then fills it from the price list.
void PickArticleForRow(LineDocument& book, WorkOrder& order, int target, int row, const QString& searchText);

// Edits the work order of the day held in `dayList`, posted to `book`; true when closed with "OK"
// (the text is then replaced by the edited order and the parameters are kept). Closed otherwise,
// the text and the parameters stay as they were; what the window's own commands stored (default
// articles, default fields) stays stored.
bool EditWorkOrder(LineDocument& book, int day, int month, int year, QStringList& dayList);
TFormBuonoLav* WorkOrderForm();
void FreeWorkOrderForm();
