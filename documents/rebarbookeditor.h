#pragma once
#include "core/upwardcall.h"
#include "core/windowpositions.h"
#include "documents/filledaheadrows.h"
#include "documents/rebarbook.h"
#include "documents/rebarbookgrid.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolBar;
class GradientProgressBar;
class RadioGroup;
class StringGrid;

// The rebar-book editor "Libretto dei ferri" on book, read from its file first.
void ShowRebarBookEditor(RebarBookDocument& book);
// The open dialog of rebar books; with askSaveFirst the editor's unsaved changes are asked about
// first (cancel gives false). True when a book was chosen: it is then book's path.
bool OpenRebarBookDialog(RebarBookDocument& book, bool askSaveFirst);
// True when book has a path, else the open dialog's answer.
bool EnsureRebarBookOpen(RebarBookDocument& book);
// The print of the program's rebar book, which the accounting reports provide.
extern UpwardCall<void()> RebarBookPrinter;

// The window, created once and kept for the run. Its grid is the working copy of the lines of
// the book it was last prepared for.
class TForm34 : public PositionedDialog
{
    Q_OBJECT
public:
    explicit TForm34(QWidget* parent = nullptr);

    // The steps of ShowRebarBookEditor before and after the modal run.
    void Prepare(RebarBookDocument& book);
    void AfterClose();

    void LoadIntoGrid();
    // The non-blank rows into the book's lines and its file; a book without a path asks for one.
    // False when nothing was saved.
    bool Save();
    bool SaveAs();
    void ReloadKeepingTable();
    void RebuildThroughScratch(bool fromGrid, int extraRows);
    void ComputeRow(int row, bool reformat);
    // Every row computed and read again, then shown: after a command, which may change any row.
    void UpdateSummary();
    void MarkModified(bool modified = true);
    bool Modified() const { return modified_; }
    // Asks "Salvare le modifiche" when modified; false when the user cancelled.
    bool AskSaveChanges();
    QString PrintFooter() const;
    bool Wide() const;

    // Commands.
    void OpenCommand();
    void SaveAndContinue();
    // Saves, prints the book through the accounting reports, then reads it back.
    void SaveAndPrint();
    void SaveAsCommand();
    void PrintTable();
    void DeleteRow();
    void DeleteRowGroup();
    void CopyRowGroup();
    void InsertRow();
    void InsertBook();
    void QuickEdit();
    void ToggleCopyDatum();
    void ToggleRepeatLastRow();
    void SortRows();
    void SpecificWeights();
    void Calculator();
    void RoundingOptions();
    void CreateStructureTable();
    void PickStructure();
    void FitColumns();
    void Confirm();

    StringGrid* StringGrid1 = nullptr;
    StringGrid* StringGrid2 = nullptr; // per-diameter summary
    QLabel* Label2 = nullptr;          // "Lunghezza ... m"
    QLabel* Label3 = nullptr;          // "Peso ... Kg"
    RadioGroup* RadioGroup1 = nullptr; // " Calcola "
    QLineEdit* Edit1 = nullptr;        // "Dato da copiare"
    GradientProgressBar* ProgressBar1 = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QPushButton* BitBtn1n = nullptr; // "OK"
    QPushButton* BitBtn2n = nullptr; // "Annulla"
    // Actions of the menus, the tool bar and the pop-up menu, by object name.
    QAction* Apri1 = nullptr;
    QAction* Salva1 = nullptr;
    QAction* SalvaconNome1 = nullptr;
    QAction* StampaLibretto1 = nullptr;
    QAction* StampaTabella1 = nullptr;
    QAction* Esci1 = nullptr;
    QAction* CancellaRiga1 = nullptr;
    QAction* CancellaGruppo1 = nullptr;
    QAction* CopiaGruppo1 = nullptr;
    QAction* ModRapida1 = nullptr;
    QAction* CopiaDato1 = nullptr;
    QAction* RipetiUltimaRiga1 = nullptr;
    QAction* Ordina1 = nullptr;
    QAction* Riga1 = nullptr;
    QAction* Libretto1 = nullptr;
    QAction* PesiSpecifici1 = nullptr;
    QAction* Calcolatrice1 = nullptr;
    QAction* Opzioni1 = nullptr;
    QAction* CreaTabellaStrutture1 = nullptr;
    QAction* TabellaStrutture1 = nullptr;
    QAction* OttimizzaLarghezza1 = nullptr;
    QAction* LarghezzaAuto1 = nullptr;
    QAction* Help1 = nullptr;

public slots:
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QAction* AddAction(QMenu* menu, const char* name, const QString& caption, void (TForm34::*handler)());
    bool GridKey(int key);
    void CellPressed(int col, int row);
    void MoveAfterEnter(int col, int row);
    // What Enter makes of a cell whose edit ended, however it ended: "+" takes the cell above, a
    // figure recomputes its row, and the summary follows. Enter and the grid's edit-end hook both
    // run it, so a second run changes nothing.
    void TakeTypedCell(int col, int row);
    // One row computed and read again, then the summary shown.
    void RefreshRow(int row);
    // The summary of the rows as last read, up to the cursor with "parziali".
    void ShowSummary();
    // "dati numerici errati", naming the row and its figures, for each wrong figure not told yet:
    // once as it is typed (or as the row is first read), again only when typed wrong anew.
    void TellWrongFigures(int row);
    void EndCopyDatum();
    void UpdateCaption();
    void SetTitles();
    void GrowGrid(int rows);
    void ApplyColumnWidths();
    QString BookName() const;
    int SummaryLastRow() const;
    RebarBookDocument& Book() const { return *book_; }
    // A row whose diameter Enter filled ahead is no line while it holds just what was filled in:
    // the save leaves it out and the row ranges end above it.
    QStringList TypedCells(int row) const;
    bool IsUntakenPrefill(int row) const;
    std::vector<int> UntakenPrefills() const;
    int LastLineRow() const;
    int RangeStartRow() const;
    void TakeRows(int first, int last);

    RebarBookDocument* book_ = nullptr;
    bool modified_ = false;
    bool deleteWithoutAsking_ = false;
    bool repeatLastRow_ = false;
    int copyDatumState_ = 0; // 0 off, 1 armed, 2 pasting
    int autoWidthColumn_ = 5;
    RLfer* insertionLine_ = nullptr;
    QString columnWidthSignature_;
    FilledAheadRows prefilled_;
    std::vector<RebarRowBars> rowBars_;               // each row as the summary last read it
    std::map<int, std::map<int, QString>> toldWrong_; // row -> its wrong figures told, by column
};

TForm34* RebarBookEditorForm();
// The window and the print columns it kept.
void FreeRebarBookEditorForm();
