#pragma once
#include <QString>
#include <QtGlobal>

class QPrinter;
class QWidget;

// File, print and printer-setup dialogs of the report windows, run through the dialog hook:
// in scripted runs a file dialog takes the queued name (none queued or empty = Cancel).
namespace reportdialogs {

// Filters are written as "description|patterns|description|patterns".
QString AskOpenFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter);
QString AskSaveFileName(QWidget* parent, const QString& title, const QString& startPath, const QString& filter,
                        const QString& defaultExt = QString());

// False, with a message, when the printer prints to a file that is one of the program's own documents.
bool PrintFileAllowed(const QPrinter& printer);
// The print dialog, offering print to file and, when maxPage > 0, pages 1 to maxPage.
bool RunPrintDialog(QWidget* parent, QPrinter& printer, int maxPage = 0);
bool RunPrinterSetup(QWidget* parent, QPrinter& printer);

// The colour dialog on `bgr` (a negative colour as black); on a choice `bgr` takes it. A colour
// the dialog gives back invalid is reported ("Colore selezionato errato") and changes nothing.
bool RunColourDialog(QWidget* parent, qint32& bgr, const QString& objectName = QString());

// The printer the report windows share for the run.
QPrinter& ReportPrinter();
// Forgets the shared printer's choices (destination, file, range): the next use starts afresh.
// Only once no window that prints is open.
void ResetReportPrinter();

} // namespace reportdialogs
