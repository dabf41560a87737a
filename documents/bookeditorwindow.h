#pragma once
// The measurement-book window "Libretto delle misure": the line editor on the current book with
// the register lock that guards the lines printed in the accounting register and the rows made
// from a fortnightly list of works in economy, and the routines through which the rest of the
// program chooses, shows and deletes a book.
#include "documents/bookeditor.h"
#include "core/upwardcall.h"
#include "documents/lineeditorwindow.h"

#include <QString>

const LineEditorPolicy& BookEditorPolicy();
// The accounting print chooser, which the reports provide; unfilled, "S&tampe ..." saves and
// reloads only.
extern UpwardCall<void()> BookPrintChooser;

class TForm25 : public LineEditorWindow
{
    Q_OBJECT
public:
    explicit TForm25(QWidget* parent = nullptr);

    // The names the book's routines go by.
    void FillBookGrid(int extraRows) { FillGrid(extraRows); }
    RebuildResult RebuildBookLines(bool includeBlankRows) { return RebuildLines(includeBlankRows); }
    void ComputeBookRow(int row, bool reformat) { ComputeRow(row, reformat); }
    bool RefreshBookRow(bool force) { return RefreshRow(force); }
    void UpdateBookTotals() { UpdateTotals(); }
    void RefreshBookDescriptions() { RefreshDescriptions(); }
    void SetBookGridTitles(bool resetCursor) { SetGridTitles(resetCursor); }
    void UpdateBookCaption(bool modified, bool force) { UpdateCaption(modified, force); }
    void FillBookCategoryCombos(bool reload) { FillCategoryCombos(reload); }
    void PickArticleIntoBookRow(int slot, bool withText, const QString& text)
    {
        PickArticleIntoRow(slot, withText, text);
    }
    void ReloadBookIntoGrid(bool openPriceLists, int extraRows) { ReloadIntoGrid(openPriceLists, extraRows); }
    bool SaveBookFromGrid() { return SaveFromGrid(); }
    bool SaveBookOrAsk() { return SaveOrAsk(); }
    bool SaveBookAs() { return SaveAs(); }
    void ArchiveBook() { Archive(); }
    void InsertBookRow() { InsertRow(); }
    void InsertOtherBook() { InsertOtherDocument(); }
    bool AskSaveBookChanges() { return AskSaveChanges(); }
    int LastBookRow() const { return LastRow(); }
    bool BookEditorModified() const { return Modified(); }

    // Whether the row may change: asked when it was printed in the accounting register.
    bool ConfirmRegisterRowEdit(int row);
    const RegisterLock& Lock() const { return lock_; }

    // "Totale Lav. in Economia" and "Riepilogo Lav. in Econ." of the menu "&Inserisci".
    void AddEconomyTotalRow();
    void AddEconomySummaryRows();
    // "Calcola &Date".
    void DateCalculatorCommand();

protected:
    bool ConfirmRowEdit(int row) override;
    bool MoveOnFrom(int col, int row) override;
    void CompleteTypedCell(int col, int row) override;
    void AfterTitles() override;
    bool ChangeRows(int first, int last, const std::function<void()>& change) override;
    bool ConfirmRowsEdit(int first, int last) override;
    void showEvent(QShowEvent* event) override;

private:
    // Every key of the grid: one that would change a printed row asks first.
    bool EditKey(int key);

    RegisterLock lock_;
};

TForm25* BookEditorForm();
void FreeBookEditorForm();

// The open dialog of books ("Libretto da aprire" when title is empty); true when a book was
// chosen and made current. askSaveFirst: the editor's save question first (cancel: false).
bool OpenBookDialog(const QString& title, bool askSaveFirst);
// A book's path without extension from the save dialog (a new name may be typed); empty when
// cancelled. Nothing is opened.
void AskBookFileName(const QString& title, QString& path);
// The book's own price list opened; true when a book is current, else the open dialog.
bool EnsureBookOpen();
// The editor on the current book, modally.
void ShowBookEditor();
// Asks for a book and deletes its files after the question.
void DeleteBook();
// The main window's "Nuovo", "Apri e Visualizza" and "Seleziona" of books.
void OpenMeasurementBook(bool isNew, bool show);
