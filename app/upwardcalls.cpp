/*
 * Connects each upward call to the higher-level function that serves it, by filling it with a
 * function or a lambda. The lambdas read the current bill, book or rebar book path or document
 * when they are called, not when they are installed, so they follow whatever document is open at
 * that moment. The import callback reloads the open bill or book when one of the imported files is
 * among that document's own files.
 */
#include "app/upwardcalls.h"

#include "attachments/covermodellist.h"
#include "attachments/documenteditor.h"
#include "core/previousversions.h"
#include "documents/billeditorwindow.h"
#include "documents/bookeditorwindow.h"
#include "documents/currentdocuments.h"
#include "documents/documentstate.h"
#include "documents/jobfiles.h"
#include "documents/linefiles.h"
#include "documents/paymentcertificate.h"
#include "documents/rebarbookeditor.h"
#include "platform/winfs.h"
#include "pricelist/articlepicker.h"
#include "pricelist/articlesearchwindow.h"
#include "pricelist/oldpricelists.h"
#include "pricelist/pricelistcopywindow.h"
#include "pricelist/pricelistfiles.h"
#include "pricelist/pricelistprint.h"
#include "reports/accountingprintchooser.h"
#include "reports/accountingreportwindow.h"
#include "reports/billprintchooser.h"
#include "reports/billreportwindow.h"
#include "reports/printsettings.h"
#include "reports/reportsettings.h"
#include "reports/textpreview.h"

void InstallUpwardCalls()
{
    MarkDocumentArticles.Fill(MarkArticlesUsedByDocument);
    ListFileOnDisk.Fill(ResolvePriceListFile);
    // true selects the bill path and false the book path.
    CurrentDocumentPath.Fill([](bool isBill) { return isBill ? CurrentBillPath : CurrentBookPath; });
    PreviewTextLines.Fill(PreviewLinesInFont);
    CertificateTextFile.Fill([] { return ReportNotesFilePath(true); });
    OpenCoverModels.Fill(ShowDefaultCoverModels);
    OpenCoverDocument.Fill([](const QString& fileName) { OpenDocumentEditor(fileName, 0); });
    ImportOldPriceList.Fill(ImportPriceListOfVersion);
    DocumentFilesImported.Fill([](const QStringList& files) {
        // Checks whether any imported file is the base path with one of the given extensions,
        // resolved against the letter case actually on disk. For example, a bill whose base path
        // is B is reloaded when B.c6d or B.c6t is among the imported files.
        const auto replaced = [&files](const QString& base, std::initializer_list<const char*> extensions) {
            for (const char* extension : extensions) {
                const QString own = ResolveCaseInsensitive(base + QLatin1Char('.') + QLatin1String(extension));
                for (const QString& file : files)
                    if (IsSameFile(file, own))
                        return true;
            }
            return false;
        };
        // The bill and the book are checked separately, so an import that touches both reloads
        // both.
        if (replaced(CurrentBillPath, {"c6d", "c6t"}))
            LoadBill(CurrentBillDocument(), false);
        if (replaced(CurrentBookPath, {"L6d", "L6t"}))
            LoadMeasurementBook(CurrentBookDocument(), false);
    });
    CopyArticlePicker.Fill(PickArticles);
    // The editors' print commands open the same choosers as the menus.
    BillPrintChooser.Fill([] { ShowBillPrintChooser(CurrentBillPath); });
    BookPrintChooser.Fill([] { ShowAccountingPrintChooser(CurrentBookDocument()); });
    RebarBookPrinter.Fill([] { PrintRebarBook(CurrentRebarBookPath, CurrentBookDocument()); });
    // The print settings dialogs end in the report engines of the open bill and book.
    BillPrintEngine.Fill([](bool preview) { RunBillReport(preview, CurrentBillDocument()); });
    AccountingPrintEngine.Fill(
        [](bool preview, const QString& document) { RunAccountingReport(preview, CurrentBookDocument(), document); });
}
