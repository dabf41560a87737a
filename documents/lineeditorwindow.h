#pragma once
// The working window of a document of measurement lines: the grid in which codes, comments and
// measurements are typed, the article panel, the sums, every command and the file cycle. One
// window serves every kind of line document; what sets a kind apart (its columns, its globals,
// its texts, its drawing) comes from its LineEditorPolicy, and what a kind does beyond the shared
// behaviour from the virtual hooks.
#include "documents/documentdialogs.h"
#include "documents/documentstate.h"
#include "documents/filledaheadrows.h"
#include "documents/lineeditor.h"
#include "documents/rowcomputation.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class GridData;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class RadioGroup;
class StringGrid;
struct CellDraw;
struct MeasurementLine;

struct LineColumnTitle
{
    QString Short; // while the grid is narrower than 721 pixels
    QString Long;
};

struct LineEditorPolicy
{
    const LineDocumentKind* Kind = nullptr;
    LineDocument& (*Document)() = nullptr; // the current document
    void (*LookUp)(int itemNumber, const QString& itemCode) = nullptr;
    void (*LoadLines)(bool openPriceLists) = nullptr;
    void (*SetCurrent)(const QString& fileName) = nullptr;
    void (*OpenOwnList)() = nullptr; // the document's own list into slot 0, after a change of name
    // The totals handed on (the bill gives them to its summary); may be null.
    void (*TotalsComputed)(double total, double safetyTotal) = nullptr;

    QString FormName;                   // window-position file
    QString Title;                      // "Computo Metrico": caption, questions, row-range dialogs
    QString DocumentLabel;              // " Computo: " of the totals group
    QString FileFilter;                 // "Computo Metrico|*.c6d"
    QString OpenTitle;                  // "Computo da aprire"
    QString InsertTitle;                // "Computo da inserire"
    QString ArchiveTitle;               // "Archiviazione Computo Metrico in ..."
    QString TemporaryName;              // the rebuild's line file in the program folder, no extension
    QString LocalRoundingLabel;         // "Arrotondamenti: (Locali al computo)"
    QString HelpTopic;                  // the window's help page
    QString ArticleSearchHint;          // toolbar hint of the search on the document's own list
    QString OwnListName;                // "Computo": the searches on the document's own list name it
    QString InsertDocumentCaption;      // "C&omputo" of the menu "&Inserisci"
    QString CategoryHelpTopic;          // help page of "Lista Categorie"
    QString CategoryTotalsErrorContext; // "negli importi"
    bool HasDataMenu = true;            // "&Dati ..." with the summary, the comparison sums and the works data
    bool WorksDataAllTabs = false;
    std::vector<int> QuickEditTextColumns; // text columns of "&Mod. Rapida dati"
    std::vector<LineColumnTitle> Titles;   // one per column; the two code columns' entries are unused
    bool DocumentFolderOfBill = true;      // CurrentDocumentFolder(bill)
    int SettingsIndex = 1;                 // entry of AutoColumnWidths and AutoFitLastColumn
    int ColumnWidthFile = 11;
    int GridReportMask = 0;
    SortKeyDialogKind SortKind = SortKeyBill;
    int WorksBodyLabelWidth = 63;
    int FitDefaultColumn = 10; // the last column fitted when the cursor is left of column 4
    std::vector<int> DarkenedColumns;
    std::vector<int> RightAlignedColumns;
    std::vector<int> ArticleCells;     // emptied when a new code is typed, with the last code column
    bool EvenRowsSecondColour = false; // HighlightRowColour2 in place of HighlightRowColour1
    std::vector<std::pair<int, qint32>> ColumnTextColours; // besides the comment's and the price's
    // The document's summary ("&Riepilogo Somme") and print chooser ("S&tampe ..."); null: none.
    void (*ShowSummary)(LineDocument& doc) = nullptr;
    void (*ShowPrintChooser)() = nullptr;

    // Captions that differ between the kinds.
    QString SearchActiveCaption = QStringLiteral("&Ricerca articoli su E. P. ");
    QString PopupSearchActiveCaption = QStringLiteral("Ricerca Art. su E.P. attivo");
    QString HighlightCaption = QStringLiteral("Evidenzia Art.");
    QString OptionsHint = QStringLiteral("Prezzi e arrotondamenti");
    QString ArchiveHint = QStringLiteral("Archivia il computo in una cartella o su dischetto");
    int GridReportNumber = 2; // of "Stampa Tabella"
    // Unreadable numbers of a row or of the totals: "" shows ShowNumericDataError once per
    // operation; a text is reported once per cursor row instead.
    QString RowNumberError;
};

class LineEditorWindow : public QDialog
{
    Q_OBJECT
public:
    LineEditorWindow(const LineEditorPolicy& policy, QWidget* parent = nullptr);
    ~LineEditorWindow() override;

    const LineEditorPolicy& Policy() const { return policy_; }
    GridData& Grid();
    CodeColumns Codes() const { return codes_; }
    bool Modified() const { return modified_; }
    // How many times the window has summed the totals over every row (each pass walks the whole
    // grid, so a gesture should make one).
    int TotalsPasses() const { return totalsPasses_; }

    // The window on the current document, modally; the steps of the entry routine.
    void ShowModal();

    // Grid and rows.
    virtual void FillGrid(int extraRows);
    virtual RebuildResult RebuildLines(bool includeBlankRows);
    virtual void ComputeRow(int row, bool reformat);
    virtual bool RefreshRow(bool force);
    virtual void UpdateTotals();
    // Every row's description, then the totals.
    virtual void RefreshDescriptions();
    // The cursor row's panel, then every row's description and the totals, summed once.
    void RefreshRowAndDescriptions();
    virtual void SetGridTitles(bool resetCursor);
    virtual void UpdateCaption(bool modified, bool force);
    virtual void FillCategoryCombos(bool reload);
    virtual void PickArticleIntoRow(int slot, bool withText, const QString& text);
    virtual void ReportRowErrorOnce(const QString& text);
    // Unreadable numbers reported as the kind does (RowNumberError).
    void ReportNumbers(bool failed, const QString& context);
    int LastRow() const;
    bool IsRowBlank(int row) const;

    // File cycle.
    virtual void ReloadIntoGrid(bool openPriceLists, int extraRows, const QString& scratch = QString());
    virtual bool SaveFromGrid();
    virtual bool SaveOrAsk();
    virtual bool SaveAs();
    virtual void Archive();
    // Saves under fileName's name with the files that travel with the document; on failure the
    // document keeps its old name, the user was told and false comes back.
    bool SaveUnderNewName(const QString& fileName, bool archive);
    // Drops the blank rows and adds spare rows through the temporary line file; gives where
    // each row went (RebuildResult::RowMap) so that a command keeps the rows it was given.
    virtual std::vector<int> RebuildGrid(int extraRows);
    virtual bool AskSaveChanges();

    // Commands of the menus, the toolbar and the pop-up menu.
    virtual void OpenCommand();
    virtual void SaveCommand();
    virtual void SaveAsCommand();
    virtual void PrintCommand();
    virtual void PrintTable();
    virtual void OkCommand();
    virtual void CopyRowToClipboard(bool append);
    virtual void CopyRangeToClipboard(bool append);
    virtual bool WriteClipboardRows(int fromRow, int toRow);
    virtual void PasteClipboardRows();
    virtual void DeleteRow();
    virtual void DeleteRowGroup();
    virtual void QuickColumnEdit();
    virtual void ToggleCopyDatum();
    virtual void EndCopyDatum();
    virtual void ToggleRepeatLastRow();
    virtual void CopyRowGroup();
    virtual void HighlightArticle();
    virtual void InsertRow();
    virtual void FormulaCommand();
    virtual void CalculatorCommand();
    virtual void InsertOtherDocument();
    virtual void SearchArticles(int slot);
    virtual void InsertNewArticle();
    virtual void ModifyArticles();
    virtual void ModifyCurrentArticle();
    virtual void ChangeActivePriceList();
    virtual void ShowPriceListPanel();
    virtual void SummaryCommand();
    virtual void ComparisonSumsCommand();
    virtual void WorksDataCommand();
    virtual void CategoryListsCommand();
    virtual void MakeCommentTable();
    virtual void CommentTable();
    virtual void SortCommand();
    virtual void CategoryTotalsCommand();
    virtual void FitColumnsCommand();
    virtual void OptionsCommand();

    // Components, by the names the behaviour uses.
    QMenuBar* MainMenu = nullptr;
    QToolBar* ToolBar1 = nullptr;
    StringGrid* StringGrid1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QGroupBox* GroupBox3 = nullptr; // caption: the code label of the current article
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Label6 = nullptr; // price line
    QPushButton* Button_ModVoce = nullptr;
    QGroupBox* GroupBox1 = nullptr; // "Parziali"
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QGroupBox* GroupBox4 = nullptr; // " Elenco prezzi attivo "
    QLabel* StaticText1 = nullptr;
    QPushButton* Button2n = nullptr; // "Cambia ..."
    QLabel* StaticText5 = nullptr;   // text of the current factor cell
    QPushButton* Button1n = nullptr; // "Formula:"
    QComboBox* ComboBox3 = nullptr;  // works bodies
    QComboBox* ComboBox2 = nullptr;  // categories
    QComboBox* ComboBox1 = nullptr;  // sub-categories
    RadioGroup* RadioGroup1 = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QLabel* StaticText2 = nullptr; // safety total
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox_LargCol = nullptr;
    RadioGroup* RadioGroup2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* StaticText6 = nullptr;
    QPushButton* BitBtn4n = nullptr; // "Cambia parametri"
    QLineEdit* Edit1 = nullptr;      // "Dato da copiare"
    QProgressBar* ProgressBar1 = nullptr;
    QToolButton* ToolButton15 = nullptr; // "Copia dato"
    QToolButton* ToolButton9 = nullptr;  // "Ripeti ultima riga"
    QToolButton* ToolButton25 = nullptr; // "Inserimento / modifica della formula"
    QAction* Formula2 = nullptr;
    QAction* EvidenziaArt1 = nullptr;
    QAction* EvidenziaArt2 = nullptr;
    QAction* VisualizzaVoce1 = nullptr;
    QAction* Ottimizzalarghcolonne1 = nullptr;
    QAction* Ottimizzalarghezzacolonne2 = nullptr;
    QAction* Stampe1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QPushButton* BitBtn1n = nullptr; // "&Annulla"
    QPushButton* BitBtn3n = nullptr; // "&Help"
    QPushButton* BitBtn2n = nullptr; // "Ok"

    // Handled keys of the grid (Enter and Tab).
    virtual bool GridKey(int key);
    void GridCellPressed(int col, int row);
    void GridDoublePressed(int col, int row);
    QAction* FindAction(const QString& caption) const;
    // A top menu by its caption ("&Inserisci"), for a kind that adds its own items.
    QMenu* Menu(const QString& caption) const;

public slots:
    void reject() override;

protected:
    // What a kind adds: whether the row may be changed (asked before an article goes into it),
    // the move after Enter or Tab in a column the shared editor does not move from.
    virtual bool ConfirmRowEdit(int row);
    virtual bool MoveOnFrom(int col, int row);
    // What Enter makes of the text typed into a cell, however its edit ended: "+" the cell above,
    // a code its article, a figure the row's quantity, amount and totals. Run again on the same
    // cell it changes nothing more. True unless a code cell's article was not found.
    bool TakeTypedCell(int col, int row);
    // The row's comment and factors cut to what its line keeps, the user told: the screen is the
    // file. `col` is the cell typed into.
    void KeepWhatTheLineHolds(int col, int row);
    // What a kind adds to that (the book completes a date).
    virtual void CompleteTypedCell(int, int) {}
    // Closes the grid's editor, taking what was typed, before a command reads the cells.
    void BeginCommand();
    virtual void AfterTitles() {}
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Every command that changes rows first..last runs its change through here; a kind may
    // undo it (all of first..last put back) and answer false. ConfirmRowsEdit asks before a
    // command that rebuilds the grid changes rows first..last.
    virtual bool ChangeRows(int first, int last, const std::function<void()>& change);
    virtual bool ConfirmRowsEdit(int first, int last);
    void CloseWith(int result);

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    const LineEditorPolicy& policy_;
    CodeColumns codes_;
    RowComputation Rows() const;
    void EmptyArticleCells(int row);
    void PrefillNextRow(int row);
    // The grid takes `row` (typed or pasted past its end) with spare rows after it.
    void GrowGridTo(int row);
    // Enter or Tab on a row's last cell: the next row, filled ahead, becomes current.
    void MoveToNextRow(int row);
    // The rows filled ahead by PrefillNextRow that still hold only what was filled in.
    std::vector<int> UntakenPrefills() const;
    // Such a row is no line of the user's for any range of rows: the last row that is a line (1
    // when there is none), and the row a range starts from unless the user chooses another (the
    // cursor row, or the line above a row filled ahead that the cursor stands on).
    int LastLineRow() const;
    int RangeStartRow() const;
    // Rows first..last were written by a command: whatever they hold now is the user's.
    void TakeRows(int first, int last);
    // The row takes its article's codes, categories and percentages, as the cursor row does when
    // a code is entered, without becoming the cursor row.
    void TakeArticleIntoRow(int row);
    // No article is current: the next refresh looks the cursor row's up and shows it.
    void ForgetCurrentArticle();
    void CopyColumns(int fromRow, int toRow, int firstCol, int lastCol);
    bool IsFactorColumn(int col) const;
    TArticleBuffer& Cache() const;

private:
    void BuildWindow();
    void BuildMenus();
    void BuildToolBar();
    void BuildPopupMenu();
    // Whether a command takes the cell still typed into itself (asking first, or saving), rather
    // than having it taken before it runs.
    static bool TakesCellItself(void (LineEditorWindow::*command)());
    // While held, unreadable figures are kept to be told by the save, which names their columns;
    // released, those no save told are told once.
    void HoldNumbers();
    void ReleaseNumbers();
    // The rows a save or a rebuild left out with something typed into them, told.
    void TellDiscardedRows(const RebuildResult& rebuilt);
    QAction* AddItem(QMenu* menu, const QString& caption, void (LineEditorWindow::*command)(),
                     const char* name = nullptr);
    void DrawCell(CellDraw& cell);
    void CellChanged(int col, int row);
    // The edit-end hook of the grid: the cell typed into is taken as Enter takes it.
    void EditEnded(int col, int row);
    QString CodeLabel(int number, const QString& code) const;
    QString DescriptionOfCache(bool wholeLines) const;
    // The article numbers of rows first..last as their lookups read them (each text read once for
    // the rows of one article that follow each other); `failed` when one does not read.
    std::vector<int> RowArticleNumbers(int first, int last, bool& failed) const;
    // The articles rows first.. (their numbers given) take from the active list, given to the
    // document's own list as one change before the rows look them up one by one.
    void CopyRowArticles(int first, const std::vector<int>& numbers);
    int QuickEditCode(int col) const;
    void ComboChanged(QComboBox* combo, int col);
    void WidenCombos();
    void FitColumns();
    double ColumnSignature() const;
    void ApplyColumnWidths();
    void KeepDatesWhole();
    void StoreColumnWidths();
    void RefreshOptionControls();
    // Through the document's own file, or through a scratch file when one is given.
    bool SaveLines(const QString& scratch = QString());
    QString ScratchFile() const;
    void RemoveScratchFile() const;
    static int Remap(const std::vector<int>& map, int row);
    QStringList TypedCells(int row) const;
    bool IsUntakenPrefill(int row) const;
    void KeepUntaken(int row, bool untaken);
    // The current article's data into a row (RefreshRow's step for the cursor row); true when
    // written.
    bool WriteArticleIntoRow(int row, bool force);

    bool modified_ = false;
    // Each row filled ahead, with what its typeable cells held then (or after the program's own
    // fills); a row still holding just that is no line of the user's.
    FilledAheadRows prefilled_;
    bool repeatLastRow_ = false;
    bool combosLive_ = true;
    int lastReportedRow_ = 0;
    MeasurementLine* insertionLine_ = nullptr;
    QString highlightedCode_;
    QString priceCaption_;
    bool deleteWithoutAsking_ = false;
    // Set by the edit-end hook, so that Enter takes its cell once, with whether a code typed was
    // found; the code TakeTypedCell last saw typed, for the search Enter opens when none has it.
    bool cellTaken_ = false;
    bool codeFound_ = true;
    QString typedCode_;
    int copyDatumState_ = 0;
    bool columnWidthsPending_ = true;
    // The columns whose width the user stored (in the widths file, or by changing it in this run).
    std::vector<bool> storedWidths_;
    double columnWidthSignature_ = 0;
    bool closingAsked_ = false;
    // While set, RefreshRow leaves the totals to its caller; owed, they are summed at the end of
    // the gesture on the grid.
    bool totalsHeld_ = false;
    bool totalsOwed_ = false;
    RowTotalsMemo totalsMemo_;
    int totalsPasses_ = 0;
    // While set, the grid filled again tells no unreadable figure: the save just told them.
    bool numbersTold_ = false;
    int numbersHeld_ = 0;
    QStringList heldNumbers_;
    bool numbersToldBySave_ = false;
    bool showing_ = false;
    // The opening fills the grid before the categories and the option controls are in place and
    // refreshes it once after them.
    bool fillRefreshes_ = true;
};
