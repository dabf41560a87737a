/*
 * Sets up the bill of quantities editor as the shared line editor driven by one policy, together
 * with the steps around it: choosing, opening, checking and deleting a bill. The policy's
 * callbacks tie the editor to the current bill document. Totals reach the summary window through
 * two globals, which the totals callback writes and the summary callback reads. The editor window
 * is made once and kept for the run, so every function here works on the same window and the same
 * current bill.
 */
#include "documents/billeditorwindow.h"

#include "core/changenotifier.h"
#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/useraccess.h"
#include "core/widgethelpers.h"
#include "documents/billeditor.h"
#include "documents/billsummarywindow.h"
#include "documents/bookeditor.h"
#include "documents/documentstate.h"
#include "documents/jobfiles.h"

#include <QFileInfo>

// Written only by the policy's TotalsComputed callback and passed to the summary by ShowSummary;
// both stay 0 until the editor first computes totals.
double EditorBillTotal = 0;
double EditorSafetyTotal = 0;
// Read by ShowPrintChooser each time it runs, not when the policy is built, so whatever it holds
// at that moment is what is called.
UpwardCall<void()> BillPrintChooser;

namespace {

// Used both by the policy and by the two file dialogs below, so they all offer the same filter.
const QString BillFilter = QStringLiteral("Computo Metrico|*.c6d");

} // namespace

const LineEditorPolicy& BillEditorPolicy()
{
    // Built once on the first call; later calls and every TForm11 share it. The lambdas capture
    // nothing and reach only globals, so they remain valid for the whole run.
    static const LineEditorPolicy policy = [] {
        LineEditorPolicy p;
        p.Kind = &BillDocumentKind();
        p.Document = CurrentBillDocument;
        p.LookUp = LookUpBillArticle;
        p.LoadLines = LoadBillLines;
        p.SetCurrent = SetCurrentBill;
        p.OpenOwnList = OpenBillLocalPriceList;
        p.TotalsComputed = [](double total, double safety) {
            EditorBillTotal = total;
            EditorSafetyTotal = safety;
        };
        p.FormName = QStringLiteral("Form11");
        p.Title = QStringLiteral("Computo Metrico");
        p.DocumentLabel = QStringLiteral(" Computo: ");
        p.FileFilter = BillFilter;
        p.OpenTitle = QStringLiteral("Computo da aprire");
        p.InsertTitle = QStringLiteral("Computo da inserire");
        p.ArchiveTitle = QStringLiteral("Archiviazione Computo Metrico in ...");
        p.TemporaryName = QStringLiteral("cmet_tmp");
        p.LocalRoundingLabel = QStringLiteral("Arrotondamenti: (Locali al computo)");
        p.HelpTopic = QStringLiteral("computo\\visualizza_computo.html");
        p.ArticleSearchHint = QStringLiteral("Ricerca articoli del Computo Metrico");
        p.OwnListName = QStringLiteral("Computo");
        p.InsertDocumentCaption = QStringLiteral("C&omputo");
        p.CategoryHelpTopic = QStringLiteral("computo/categorie_comp.html");
        p.CategoryTotalsErrorContext = QStringLiteral("negli importi");
        p.HasDataMenu = true;
        p.WorksDataAllTabs = false;
        p.QuickEditTextColumns = {3};
        p.Titles = {
            {QStringLiteral("N."), QStringLiteral("N.")},
            {QStringLiteral("Descrizione Lavori"), QStringLiteral("Descrizione Lavori")},
            {},
            {QStringLiteral("Commento"), QStringLiteral("Commento alla riga")},
            {QStringLiteral("Num."), QStringLiteral("Numero")},
            {QStringLiteral("Lungh."), QStringLiteral("Lunghezza")},
            {QStringLiteral("Largh."), QStringLiteral("Larghezza")},
            {QStringLiteral("H/Peso"), QStringLiteral("Altezza/Peso")},
            {QStringLiteral("Quantità"), QStringLiteral("Quantità")},
            {QStringLiteral("Prezzo"), QStringLiteral("Prezzo")},
            {QStringLiteral("Importo"), QStringLiteral("Importo")},
            {QStringLiteral("% Manodopera"), QStringLiteral("% Manodopera")},
            {QStringLiteral("Corpo"), QStringLiteral("Corpo")},
            {QStringLiteral("Cat"), QStringLiteral("Cat")},
            {QStringLiteral("Sub"), QStringLiteral("Sub")},
            {QStringLiteral("a Corpo"), QStringLiteral("a Corpo")},
            {QStringLiteral("% Sicurezza"), QStringLiteral("% Sicurezza")},
            {QStringLiteral("Imp.Manod"), QStringLiteral("Imp.Manod")},
            {QStringLiteral("Imp.Sicur"), QStringLiteral("Imp.Sicur")},
            {},
        };
        p.DocumentFolderOfBill = true;
        p.SettingsIndex = 1;
        p.ColumnWidthFile = 11;
        p.GridReportMask = MaskBillEditor;
        p.SortKind = SortKeyBill;
        p.WorksBodyLabelWidth = 63;
        p.FitDefaultColumn = 10;
        p.DarkenedColumns = {4, 8};
        p.RightAlignedColumns = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18};
        p.ArticleCells = {9, 12, 13, 14, 11, 16, 17, 18};
        // Hands over the totals from the last TotalsComputed call, so the summary shows the last
        // computed figures, or 0 before any computation.
        p.ShowSummary = [](LineDocument& bill) {
            ShowBillSummaryForm(bill, false, EditorBillTotal, EditorSafetyTotal);
        };
        p.ShowPrintChooser = [] {
            BillPrintChooser();
        };
        return p;
    }();
    return policy;
}

TForm11::TForm11(QWidget* parent) : LineEditorWindow(BillEditorPolicy(), parent) {}

TForm11* BillEditorForm()
{
    // Made on first use unless start-up already made it, and deleted when the application quits or
    // by FreeBillEditorForm.
    return LongLivedWindow<TForm11>::Get();
}

void FreeBillEditorForm()
{
    // After this, the next BillEditorForm call builds a new window.
    LongLivedWindow<TForm11>::Free();
}

bool OpenBillDialog(const QString& title, bool askSaveFirst)
{
    // This creates the editor if it does not exist yet. A refused save question stops before any
    // dialog opens.
    if (askSaveFirst && !BillEditorForm()->AskSaveBillChanges())
        return false;
    FileDialogSettings dialog;
    dialog.FileName = SafeDialogFileName(CurrentBillDocument().path);
    // An empty title falls back to the default opening title.
    dialog.Title = title.isEmpty() ? QStringLiteral("Computo da aprire") : title;
    dialog.Filter = BillFilter;
    dialog.OpensDocument = true;
    dialog.AllowNewFile = true;
    PrepareOpenDialog(dialog, CurrentDocumentFolder(true));
    // A name not there yet makes a new document: asked first when its list is another's.
    if (!ExecuteOpenDialog(dialog) || !ConfirmListOfNewDocument(dialog.FileName, true))
        return false;
    // The current bill changes only when a file was picked and its list confirmed. A cancel keeps
    // the previous bill.
    SetCurrentBill(dialog.FileName);
    return true;
}

void AskBillFileName(const QString& title, QString& path)
{
    // Cleared first so that a cancelled dialog leaves an empty path, which is what callers test
    // for.
    path.clear();
    FileDialogSettings dialog;
    dialog.Title = title;
    dialog.Filter = BillFilter;
    dialog.OpensDocument = true;
    dialog.AllowNewFile = true;
    PrepareOpenDialog(dialog, CurrentDocumentFolder(true));
    // The name is passed on without the bill's extension, the form DeleteBillFiles and the job
    // functions take.
    if (ExecuteOpenDialog(dialog))
        path = RemoveOwnExtension(dialog.FileName, QLatin1String(BillExtension));
}

bool EnsureBillOpen()
{
    // A path of blanks counts as no bill. The dialog then opens without a save question, since
    // there is nothing to save.
    if (!CurrentBillDocument().path.trimmed().isEmpty())
        return true;
    return OpenBillDialog(QString(), false);
}

void ShowBillEditor()
{
    BillEditorForm()->ShowModal();
}

void DeleteBill()
{
    QString path;
    AskBillFileName(QStringLiteral("Computo Metrico da *** CANCELLARE ***"), path);
    if (path.isEmpty())
        return;
    // Announced only when the deletion went through; a refusal or failure announces nothing.
    if (!AskAndDeleteJobDocument(path, JobFileKind::BillLines))
        return;
    AnnounceDocument(DocumentKind::Bill, DocumentChange::Closed, path);
}

void OpenBillOfQuantities(bool isNew, bool show)
{
    // Denied access stops before any dialog.
    if (!CheckModuleAccess(ModuleBillOfQuantities, true, true))
        return;
    if (!OpenBillDialog(QString(), false))
        return;
    // Checked only after a file was chosen. A new bill whose file exists, or an existing bill
    // whose file is missing, gets a warning. The other two cases pass silently, and in all four
    // the chosen bill stays current.
    const bool exists = QFileInfo::exists(CurrentBillDocument().path + QStringLiteral(".c6d"));
    if (isNew && exists)
        ShowMessageDialog(QString(), QStringLiteral("Attenzione! Computo metrico esistente"));
    else if (!isNew && !exists)
        ShowMessageDialog(QString(), QStringLiteral("Attenzione! Computo metrico non trovato"));
    // The editor is shown even after a warning.
    if (show)
        ShowBillEditor();
}
