#pragma once
// The window "Lavoro in Economia :" of a fortnightly list: the 16 work orders of the fortnight
// added up with a column per day, the labour totals, the works done, the notes, the list's named
// fields and its print settings. From it each day's work order is edited, the list is saved
// (also under another fortnight), printed, and its covers opened.
#include "economy/economyservices.h"
#include "economy/fortnightlist.h"
#include "economy/fortnightlistgrid.h"
#include "economy/workorder.h"

#include <QDialog>
#include <array>

class EconomyPrintSettingsBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class StringGrid;

class TFormListQu : public QDialog
{
    Q_OBJECT
public:
    explicit TFormListQu(QWidget* parent = nullptr);
    ~TFormListQu() override;

    FortnightListView View;

    // The list of CurrentFortnight of the book: headings, the day lists read from the file, the
    // staff list, the table. The window works on that book until the next load.
    void LoadFortnightListWindow(LineDocument& book);
    // The table rebuilt from the day lists with the current settings and the names check box.
    void BuildFortnightListGrid();
    // Edits day `index` (1..16) through the work order window; on OK the table is rebuilt and the
    // list is changed.
    void EditDayOfList(int index);
    // "Parametri" into the list's print settings, the two options, the "Dati" tab into the
    // named fields 1..6. False when the interline is no number.
    bool StoreListWindowSettings();
    // The window and the session back to what the load showed: the list left without saving
    // keeps nothing the user changed (the print settings a print stored stay).
    void ForgetListChanges();
    // The list kept: what the user changed in its settings becomes the program's too
    // (KeepChangedListSettings).
    void KeepChangedSettings();
    void StoreDataTab();
    void TakeNotes(); // "Appunti (interni)" into the list
    QString FieldName(int field) const;
    void ShowDataTab();
    void RenameField(int field);    // 1..6
    void SetFieldDefaults();        // "default"
    void StoreFieldDefaults();      // "Salva in default"
    void SaveUnderOtherFortnight(); // "Salva con..."
    void PrintFortnightList(bool preview);
    void OpenCovers(); // "Copertine"
    void ShowCellInfo();
    void ShowFortnightHeadings();

    QGroupBox* GroupGiorni = nullptr;
    std::array<QPushButton*, 16> DayButtons{};
    StringGrid* StringGrid1 = nullptr;
    QLabel* LabelInfo = nullptr;
    QLabel* LabelPeriodo = nullptr;
    QTabWidget* PageControl1 = nullptr;
    StringGrid* StringGridTot = nullptr;
    std::array<QLabel*, 5> FigureLabels{}; // ordinary, overtime, holiday, "Materiali e noli", "Totale"
    QPlainTextEdit* MemoLavori = nullptr;
    QPlainTextEdit* MemoAppunti = nullptr;
    std::array<QLabel*, 7> FieldLabels{};   // 1..6: Labeld01..Labeld06
    std::array<QLineEdit*, 7> FieldEdits{}; // 1..6: Editd01..Editd06
    QLabel* Labeld04 = nullptr;
    QLineEdit* Editd04 = nullptr;
    QCheckBox* CheckNomi = nullptr;
    QCheckBox* CheckNetto = nullptr;
    EconomyPrintSettingsBox* PrintSettingsBox = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAnnulla = nullptr;

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString BookPath() const;
    void ShowTable();
    void ShowOptions();
    // What the load left in the window and the session, for a close without saving.
    struct Loaded
    {
        FortnightListValues values;
        WorkOrderParameters parameters;
        QString notes;
    };
    Loaded loaded_;
    LineDocument* book_ = nullptr;
    std::array<QString, 7> fieldNames_;
    bool loading_ = false;
};

TFormListQu* FortnightListForm();
void FreeFortnightListForm();
// Frees the day lists; the window's settings are stored when the list was kept (saved), and what
// the user changed of them becomes the program's; else the window and the session go back to what
// the load showed.
void CloseFortnightList(bool kept);
