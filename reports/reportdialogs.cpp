/*
 * Runs the report windows' file, print, page-setup and colour dialogs modally through DialogHook.
 * It also keeps the one printer they share. The file dialogs return the chosen name, or an empty
 * string when the dialog is not accepted. The other dialogs return whether the user accepted.
 * ReportPrinter creates the printer lazily, and ResetReportPrinter destroys it so the next call
 * builds a fresh one.
 */
#include "reports/reportdialogs.h"

#include "core/filedialogs.h"
#include "core/messages.h"
#include "core/outputfiles.h"
#include "core/texthelpers.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"

#include <QColorDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace reportdialogs {

QString AskOpenFileName(QWidget*, const QString& title, const QString& folder, const QString& filter)
{
    FileDialogSettings dialog;
    dialog.Title = title;
    dialog.Filter = filter;
    dialog.InitialDir = folder;
    // The parent widget is not used; FileDialogSettings carries everything the dialog gets.
    return ExecuteOpenDialog(dialog) ? dialog.FileName : QString();
}

QString AskSaveFileName(QWidget*, const QString& title, const QString& startPath, const QString& filter,
                        const QString& defaultExt)
{
    FileDialogSettings dialog;
    dialog.DefaultExt = defaultExt;
    dialog.Title = title;
    dialog.Filter = filter;
    // The start path is split, so the dialog opens in its folder with its name already filled in.
    dialog.FileName = FileNameOfPath(startPath);
    dialog.InitialDir = ExtractFolder(startPath);
    return ExecuteSaveDialog(dialog) ? dialog.FileName : QString();
}

bool RunPrintDialog(QWidget* parent, QPrinter& printer, int maxPage)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // The page range is offered only when a page count is known.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, maxPage > 0);
    if (maxPage > 0)
        dialog.setMinMax(1, maxPage);
    // Even an accepted dialog returns false when its output file is refused.
    return DialogHook::ExecModal(&dialog) == QDialog::Accepted && PrintFileAllowed(printer);
}

bool PrintFileAllowed(const QPrinter& printer)
{
    // A print to a file never takes the place of a document.
    return printer.outputFileName().isEmpty() || RefuseOwnFile(printer.outputFileName());
}

bool RunPrinterSetup(QWidget* parent, QPrinter& printer)
{
    QPageSetupDialog dialog(&printer, parent);
    return DialogHook::ExecModal(&dialog) == QDialog::Accepted;
}

bool RunColourDialog(QWidget* parent, qint32& bgr, const QString& objectName)
{
    // A negative colour opens the dialog at black.
    QColorDialog dialog(ColourFromBgr(qMax(0, bgr)), parent);
    if (!objectName.isEmpty())
        dialog.setObjectName(objectName);
    if (DialogHook::ExecModal(&dialog) != QDialog::Accepted)
        return false;
    if (!dialog.selectedColor().isValid()) {
        ReportError(QStringLiteral("Colore selezionato errato"));
        return false;
    }
    // The choice is stored in BGR order, as the rest of the reports keep colours.
    bgr = BgrFromColour(dialog.selectedColor());
    return true;
}

namespace {

// Kept until the process ends (never destroyed statically): the printer must outlive every
// window that prints.
QPrinter* sharedPrinter = nullptr;

} // namespace

QPrinter& ReportPrinter()
{
    // Made on first call at high resolution, and kept until ResetReportPrinter.
    if (!sharedPrinter)
        sharedPrinter = new QPrinter(QPrinter::HighResolution);
    return *sharedPrinter;
}

void ResetReportPrinter()
{
    // A reference returned earlier by ReportPrinter must not be used after this.
    delete sharedPrinter;
    sharedPrinter = nullptr;
}

} // namespace reportdialogs
