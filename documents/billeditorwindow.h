#pragma once
// The bill-of-quantities window "Computo Metrico": the line editor on the current bill, and the
// routines through which the rest of the program chooses, shows and deletes a bill.
#include "core/upwardcall.h"
#include "documents/lineeditorwindow.h"

#include <QString>

// The bill's total and safety total as the editor last computed them; its summary gets them.
extern double EditorBillTotal;
extern double EditorSafetyTotal;
// The print chooser of the bill, which the reports provide; unfilled, "S&tampe ..." saves and
// reloads only.
extern UpwardCall<void()> BillPrintChooser;

const LineEditorPolicy& BillEditorPolicy();

class TForm11 : public LineEditorWindow
{
    Q_OBJECT
public:
    explicit TForm11(QWidget* parent = nullptr);

    // The names the bill's routines go by.
    void FillBillGrid(int extraRows) { FillGrid(extraRows); }
    RebuildResult RebuildBillLines(bool includeBlankRows) { return RebuildLines(includeBlankRows); }
    void ComputeBillRow(int row, bool reformat) { ComputeRow(row, reformat); }
    bool RefreshBillRow(bool force) { return RefreshRow(force); }
    void UpdateBillTotals() { UpdateTotals(); }
    void RefreshBillDescriptions() { RefreshDescriptions(); }
    void SetBillGridTitles(bool resetCursor) { SetGridTitles(resetCursor); }
    void UpdateBillCaption(bool modified, bool force) { UpdateCaption(modified, force); }
    void FillBillCategoryCombos(bool reload) { FillCategoryCombos(reload); }
    void PickArticleIntoBillRow(int slot, bool withText, const QString& text)
    {
        PickArticleIntoRow(slot, withText, text);
    }
    void ReloadBillIntoGrid(bool openPriceLists, int extraRows) { ReloadIntoGrid(openPriceLists, extraRows); }
    bool SaveBillFromGrid() { return SaveFromGrid(); }
    bool SaveBillOrAsk() { return SaveOrAsk(); }
    bool SaveBillAs() { return SaveAs(); }
    void ArchiveBill() { Archive(); }
    void InsertBillRow() { InsertRow(); }
    void InsertOtherBill() { InsertOtherDocument(); }
    bool AskSaveBillChanges() { return AskSaveChanges(); }
    int LastBillRow() const { return LastRow(); }
    bool BillEditorModified() const { return Modified(); }
};

TForm11* BillEditorForm();
void FreeBillEditorForm();

// The open dialog of bills ("Computo da aprire" when title is empty); true when a bill was
// chosen and made current. askSaveFirst: the editor's save question first (cancel: false).
bool OpenBillDialog(const QString& title, bool askSaveFirst);
// A bill's path without extension from the open dialog; empty when cancelled. Nothing is opened.
void AskBillFileName(const QString& title, QString& path);
// True when a bill is current, else the open dialog.
bool EnsureBillOpen();
// The editor on the current bill, modally.
void ShowBillEditor();
// Asks for a bill and deletes its files after the question.
void DeleteBill();
// The main window's "Nuovo", "Apri e Visualizza" and "Seleziona" of bills.
void OpenBillOfQuantities(bool isNew, bool show);
