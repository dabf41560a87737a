/*
 * Builds the editing policy for measurement books and the window that runs it. The window adds a
 * register lock that asks before any change to a row already printed in the accounting register.
 * The policy is built once and handed to LineEditorWindow, which calls back into this class
 * through the overridden hooks. The grid's key and text-input hooks and both works-in-economy
 * commands route their writes through the lock. The free functions at the end wrap the open, save
 * and delete dialogs around the current book, which SetCurrentBook sets only after a dialog
 * succeeds.
 */
#include "documents/bookeditorwindow.h"

#include "core/changenotifier.h"
#include "core/datecalculator.h"
#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/useraccess.h"
#include "core/widgethelpers.h"
#include "documents/bookeditor.h"
#include "documents/documentstate.h"
#include "documents/jobfiles.h"
#include "economy/economyservices.h"
#include "platform/stringgrid.h"
#include "pricelist/pricelistfiles.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

// Called only after IsFilled is checked, so it may stay empty.
UpwardCall<void()> BookPrintChooser;

namespace {

// The "description|*.ext" filter is shared by the policy and both dialogs, so all of them offer
// the same ".L6d" files.
const QString BookFilter = QStringLiteral("Libretto delle Misure|*.L6d");

} // namespace

const LineEditorPolicy& BookEditorPolicy()
{
    // A function-local static set by an immediately invoked lambda is built on the first call
    // only. Every window then receives this same object by reference.
    static const LineEditorPolicy policy = [] {
        LineEditorPolicy p;
        p.Kind = &BookDocumentKind();
        p.Document = CurrentBookDocument;
        p.LookUp = LookUpBookArticle;
        p.LoadLines = LoadBookLines;
        p.SetCurrent = SetCurrentBook;
        p.OpenOwnList = OpenBookLocalPriceList;
        p.FormName = QStringLiteral("Form25");
        p.Title = QStringLiteral("Libretto delle Misure");
        p.DocumentLabel = QStringLiteral(" Contabilità: ");
        p.FileFilter = BookFilter;
        p.OpenTitle = QStringLiteral("Libretto da aprire");
        p.InsertTitle = QStringLiteral("Libretto da inserire");
        p.ArchiveTitle = QStringLiteral("Archiviazione Contabilità in ...");
        p.TemporaryName = QStringLiteral("Lmis_tmp");
        p.LocalRoundingLabel = QStringLiteral("Arrotondamenti: (Locali al libretto)");
        p.HelpTopic = QStringLiteral("contabilita\\visualizza_libretto.html");
        p.ArticleSearchHint = QStringLiteral("Ricerca articoli del Libretto delle Misure");
        // Short and long titles are paired index by index. Both lists are built from the same
        // code-column count.
        const QStringList shortTitles = BookColumnTitles(true, CodeColumnsFor(*p.Kind, 0));
        const QStringList longTitles = BookColumnTitles(false, CodeColumnsFor(*p.Kind, 0));
        for (int col = 0; col < shortTitles.size(); ++col)
            p.Titles.push_back({shortTitles[col], longTitles[col]});
        p.DocumentFolderOfBill = false;
        p.SettingsIndex = 2;
        p.ColumnWidthFile = 25;
        p.GridReportMask = MaskBookEditor;
        p.SortKind = SortKeyBook;
        p.WorksBodyLabelWidth = 66;
        p.FitDefaultColumn = 12;
        p.DarkenedColumns = {4, 8, 10};
        p.RightAlignedColumns = {4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23, 24};
        p.ArticleCells = {11, 13, 19, 15, 16, 17, 23, 24};
        p.EvenRowsSecondColour = true;
        p.ColumnTextColours = {{8, 0x80}};
        // IsFilled is tested first, so without a chooser no open dialog appears. EnsureBookOpen
        // may show the open dialog, and cancelling it skips the chooser.
        p.ShowPrintChooser = [] {
            if (BookPrintChooser.IsFilled() && EnsureBookOpen())
                BookPrintChooser();
        };
        p.OwnListName = QStringLiteral("Libretto");
        p.InsertDocumentCaption = QStringLiteral("&Libretto");
        p.CategoryHelpTopic = QStringLiteral("contabilita/categorie_cont.html");
        p.QuickEditTextColumns = {3, 8, 9};
        p.SearchActiveCaption = QStringLiteral("Ricerca articoli su E. P.");
        p.PopupSearchActiveCaption = QStringLiteral("Ricerca Art. su E.P.");
        p.HighlightCaption = QStringLiteral("Evidenzia art.");
        p.OptionsHint = QStringLiteral("Prezzi ed arrotondamento");
        p.ArchiveHint.clear();
        p.HasDataMenu = false;
        p.GridReportNumber = 6;
        p.CategoryTotalsErrorContext = QStringLiteral("colonna importi");
        p.RowNumberError = QStringLiteral("dati numerici errati");
        return p;
    }();
    return policy;
}

TForm25::TForm25(QWidget* parent) : LineEditorWindow(BookEditorPolicy(), parent)
{
    // Every grid key goes to EditKey, whose result tells the grid whether the key was consumed.
    StringGrid1->SetKeyHook([this](int key, Qt::KeyboardModifiers) { return EditKey(key); });
    // Text typed on row 0, the title row, passes without asking. On any other row the register
    // lock decides.
    StringGrid1->SetTextInputHook([this](int, int row) { return row < 1 || ConfirmRegisterRowEdit(row); });
    // The book's own components.
    CheckBox1->setObjectName(QStringLiteral("CheckBox5"));
    CheckBox2->setObjectName(QStringLiteral("CheckBox6"));
    CheckBox3->setObjectName(QStringLiteral("CheckBox7"));
    // These two buttons are renamed only when present.
    if (ToolButton9)
        ToolButton9->setObjectName(QStringLiteral("ToolButton8"));
    if (ToolButton15)
        ToolButton15->setObjectName(QStringLiteral("ToolButton14"));
    // "&Inserisci" gets the works-in-economy rows after "&Riga", "&Strumenti" the date calculator
    // after the calculator.
    if (QMenu* insert = qobject_cast<QMenu*>(Formula2->parent())) {
        QAction* total = new QAction(QStringLiteral("Totale Lav. in Economia"), insert);
        total->setObjectName(QStringLiteral("TotaleLavinEconomia1"));
        connect(total, &QAction::triggered, this, [this] { AddEconomyTotalRow(); });
        QAction* summary = new QAction(QStringLiteral("Riepilogo Lav. in Econ."), insert);
        summary->setObjectName(QStringLiteral("RiepilogoLavinEcon1"));
        connect(summary, &QAction::triggered, this, [this] { AddEconomySummaryRows(); });
        insert->insertActions(Formula2, {total, summary});
    }
    // When no action has this caption, the date calculator item is not added.
    if (QAction* after = FindAction(QStringLiteral("Crea Tabella Commenti"))) {
        QAction* dates = new QAction(QStringLiteral("Calcola &Date"), after->parent());
        dates->setObjectName(QStringLiteral("CalcolaDate1"));
        connect(dates, &QAction::triggered, this, [this] { DateCalculatorCommand(); });
        if (QMenu* tools = qobject_cast<QMenu*>(after->parent()))
            tools->insertAction(after, dates);
    }
}

void TForm25::showEvent(QShowEvent* event)
{
    LineEditorWindow::showEvent(event);
    // Set after the base's show handling, on every show.
    StringGrid1->SetFixedColour(GridFixedCellColour(true));
}

bool TForm25::ConfirmRowsEdit(int first, int last)
{
    std::vector<int> rows;
    // Starting at max(first, 1) keeps the title row out. For example, first=0 and last=3 asks
    // about rows 1 to 3. When last < 1 the list is empty.
    for (int r = std::max(first, 1); r <= last; ++r)
        rows.push_back(r);
    return lock_.ConfirmRegisterRowsEdit(Grid(), *policy_.Kind, rows);
}

bool TForm25::ConfirmRegisterRowEdit(int row)
{
    return lock_.ConfirmRegisterRowEdit(Grid(), *policy_.Kind, row);
}

bool TForm25::ConfirmRowEdit(int row)
{
    // The base's single-row check and the grid's text hook share this one lock question.
    return ConfirmRegisterRowEdit(row);
}

bool TForm25::ChangeRows(int first, int last, const std::function<void()>& change)
{
    // A false result means the lock refused the change, and callers then skip their follow-up
    // steps.
    return ChangeRowsUnderRegisterLock(Grid(), *policy_.Kind, lock_, first, last, change);
}

void TForm25::AfterTitles()
{
    // The lock is reset each time the base has laid out the titles.
    lock_.Reset();
}

// Sets the cursor order at the end of a row: last factor column, then measurement date, then
// register date, then the next row. Leaving Factors[3] on row 5 lands on MeasureDate of row 5. A
// false result leaves the move to the base.
bool TForm25::MoveOnFrom(int col, int row)
{
    const LineColumns& c = policy_.Kind->Columns;
    if (col == c.Factors[3]) {
        StringGrid1->SetCurrentCell(c.MeasureDate, row);
        return true;
    }
    if (col == c.MeasureDate) {
        StringGrid1->SetCurrentCell(c.RegisterDate, row);
        return true;
    }
    if (col == c.RegisterDate) {
        MoveToNextRow(row);
        return true;
    }
    return false;
}

void TForm25::CompleteTypedCell(int col, int row)
{
    CompleteBookDateCell(Grid(), *policy_.Kind, col, row);
}

bool TForm25::EditKey(int key)
{
    const int row = StringGrid1->Row();
    if (row < 1)
        return GridKey(key);
    // These keys may commit the cell, so they run under the register lock. If the change is
    // refused and the lambda never runs, consumed stays false and the key is reported as
    // unconsumed.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
        bool consumed = false;
        ChangeRows(row, row, [&] { consumed = GridKey(key); });
        return consumed;
    }
    // A key that would write into a printed row is swallowed when the change is refused.
    if (StringGrid1->KeyWritesCell() && !ConfirmRegisterRowEdit(row))
        return true;
    return GridKey(key);
}

void TForm25::AddEconomyTotalRow()
{
    // Opens the command before any early return. If the cursor is on the title row or the list
    // pick is cancelled, nothing is written.
    BeginCommand();
    const int row = StringGrid1->Row();
    if (row < 1 || !PickFortnightListSummary(policy_.Document()))
        return;
    // Copied before the write, so the row uses the summary that was just picked.
    const std::array<QString, 3> summary = EconomyListSummary;
    const LineRounding rounding = RoundingOf(policy_.Document());
    if (!ChangeRows(row, row, [&] { WriteEconomyTotalRow(Grid(), *policy_.Kind, codes_, rounding, row, summary); }))
        return;
    // Only after a successful write is the row taken into the document and the caption marked
    // modified.
    TakeRows(row, row);
    UpdateCaption(true, false);
    RefreshRow(false);
}

void TForm25::AddEconomySummaryRows()
{
    BeginCommand();
    const int first = StringGrid1->Row();
    // Even a cancelled pick refreshes the descriptions before returning.
    if (first < 1 || !PickAndLoadFortnightList(policy_.Document())) {
        RefreshDescriptions();
        return;
    }
    const QString comment = EconomySummaryComment(FortnightListFieldName(4), FortnightListFieldValue(4),
                                                  EconomyListSummary[1], EconomyListSummary[2]);
    const QString lastDay = EconomyListSummary[2];
    const LineRounding rounding = RoundingOf(policy_.Document());
    const std::vector<EconomyItem> items =
        CollectEconomyItems(FortnightListTable(), FortnightListLastRow(), rounding.Quantity);
    // The list's rows have already become items, and comment and lastDay are already read.
    // Everything after this works only from those values.
    FreeFortnightDayOrders();
    // Saved so that a refused change can shrink the grid back.
    const int rowCount = Grid().RowCount();
    // Example: first=10 with 3 items gives last=12. With no items last is first-1, nothing is
    // written and only the refresh runs.
    const int last = first + int(items.size()) - 1;
    bool written = false;
    if (!items.empty()) {
        // Every item is written: the grid grows first, so that a refused change takes back the rows
        // it added too.
        GrowGridTo(last);
        // Each row takes its article at once, as the cursor row would; the cursor stays, so the
        // prices compared afterwards are its own article's, as after any command.
        written = ChangeRows(first, last, [&] {
            WriteEconomySummaryRows(Grid(), *policy_.Kind, codes_, rounding, first, items, comment, lastDay,
                                    [this](int row) { TakeArticleIntoRow(row); });
        });
        if (!written)
            Grid().SetRowCount(rowCount);
    }
    if (written) {
        TakeRows(first, last);
        UpdateCaption(true, false);
        // The written rows took their own articles, so the cursor row's cached article is dropped.
        ForgetCurrentArticle();
    }
    RefreshRowAndDescriptions();
}

void TForm25::DateCalculatorCommand()
{
    BeginCommand();
    QString unused;
    // Starts with no date text, and the returned text is discarded.
    ShowDateCalculator(QString(), true, unused);
}

TForm25* BookEditorForm()
{
    // Book routines reach the editor only through this accessor. FreeBookEditorForm releases it
    // through the same holder.
    return LongLivedWindow<TForm25>::Get();
}

void FreeBookEditorForm()
{
    LongLivedWindow<TForm25>::Free();
}

bool OpenBookDialog(const QString& title, bool askSaveFirst)
{
    // Cancelling the save question returns false before any dialog is shown.
    if (askSaveFirst && !BookEditorForm()->AskSaveBookChanges())
        return false;
    FileDialogSettings dialog;
    dialog.FileName = SafeDialogFileName(CurrentBookDocument().path);
    dialog.Title = title.isEmpty() ? QStringLiteral("Libretto da aprire") : title;
    dialog.Filter = BookFilter;
    dialog.OpensDocument = true;
    dialog.AllowNewFile = true;
    PrepareOpenDialog(dialog, CurrentDocumentFolder(false));
    // A name not there yet makes a new document: asked first when its list is another's.
    if (!ExecuteOpenDialog(dialog) || !ConfirmListOfNewDocument(dialog.FileName, false))
        return false;
    // The current book changes only when both the dialog and the list confirmation succeed.
    // Cancelling either leaves it as it was.
    SetCurrentBook(dialog.FileName);
    return true;
}

void AskBookFileName(const QString& title, QString& path)
{
    // Cleared first, so a cancelled dialog leaves it empty.
    path.clear();
    FileDialogSettings dialog;
    dialog.Title = title;
    dialog.Filter = BookFilter;
    dialog.OpensDocument = true;
    dialog.DefaultExt = QLatin1String(BookExtension);
    PrepareSaveDialog(dialog, CurrentDocumentFolder(false));
    if (ExecuteSaveDialog(dialog))
        path = RemoveOwnExtension(dialog.FileName, QLatin1String(BookExtension));
}

bool EnsureBookOpen()
{
    // The local price list is opened even when no book is current yet. A path of only spaces
    // counts as no book.
    OpenBookLocalPriceList();
    if (!CurrentBookDocument().path.trimmed().isEmpty())
        return true;
    return OpenBookDialog(QString(), false);
}

void ShowBookEditor()
{
    BookEditorForm()->ShowModal();
}

void DeleteBook()
{
    QString path;
    AskBookFileName(QStringLiteral("Libretto delle Misure da *** CANCELLARE ***"), path);
    if (path.isEmpty())
        return;
    if (!AskAndDeleteJobDocument(path, JobFileKind::BookLines))
        return;
    // Announced as closed only after the deletion was confirmed and done.
    AnnounceDocument(DocumentKind::MeasurementBook, DocumentChange::Closed, path);
}

void OpenMeasurementBook(bool isNew, bool show)
{
    if (!CheckModuleAccess(ModuleWorksAccounting, true, true))
        return;
    if (!OpenBookDialog(QString(), false))
        return;
    // The current path has no extension, so ".L6d" is appended to test the file.
    const bool exists = QFileInfo::exists(CurrentBookDocument().path + QStringLiteral(".L6d"));
    // Both warnings only inform. For example, with isNew true and the file present, the book still
    // stays current and is shown when show is true.
    if (isNew && exists)
        ShowMessageDialog(QString(), QStringLiteral("Attenzione! Libretto delle misure esistente"));
    else if (!isNew && !exists)
        ShowMessageDialog(QString(), QStringLiteral("Attenzione! Libretto delle misure non trovato"));
    if (show)
        ShowBookEditor();
}
