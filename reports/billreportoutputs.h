#pragma once
// One run of the bill report: the rows built on the open bill once, then every page shown,
// printed, written as PDF, saved as an image or exported reads those rows.
#include "attachments/reportcovers.h"
#include "documents/measurementlines.h"
#include "reports/billreportengine.h"

#include <QImage>
#include <QSize>
#include <memory>

enum BillPrintTarget { BillToPreview = 1, BillToPrinter = 2, BillToPdf = 3 };
enum BillPrintRange { BillAllPages = 1, BillPageRange = 2 };

struct BillReportRun
{
    BillReportRun() = default;
    ~BillReportRun();
    BillReportRun(const BillReportRun&) = delete;
    BillReportRun& operator=(const BillReportRun&) = delete;

    std::unique_ptr<BillReportEngine> Engine;
    QString DocumentPath; // the bill printed, without extension
    // The comparison's variant bill, read beside the open bill.
    MeasurementLineList VariantLines;
    // The report printer's page in its own pixels and resolution, and the preview page at zoom
    // 1 with the resolution its fonts are measured at (kept at every zoom: the zoom scales the
    // font sizes instead).
    QSize PrinterPage;
    double PrinterDpi = 600;
    QSize PreviewPage;
    double PreviewDpi = 96;
    // "Copertina" ticked: the cover goes before the pages of a full print or PDF.
    bool Cover = false;
    // The bill's job as its works data file held it when the rows were built: what its covers
    // print, whatever works data the program holds in memory (none before a build: the current
    // book's as its file holds it).
    std::unique_ptr<JobFromFile> Job;
    const JobDataView* JobOfCovers() const { return Job ? &Job->View() : nullptr; }
};

// The preview geometry of the report printer (PreviewResolution, zoom 1).
void PrepareBillRunGeometry(BillReportRun& run);
// Loads the open bill (with its price lists) and the last-used settings of ReportType, builds
// the rows of the type's mode on the preview geometry and sets ReportPageCount. False without
// an open bill or when its summary could not be read (the user has been told).
bool BuildBillReportRun(BillReportRun& run);
// The same of any bill (the run then reads that bill, which must outlive it).
bool BuildBillReportRun(BillReportRun& run, LineDocument& bill);

// The preview page at the engine's zoom.
QSize BillRunPreviewPageSize(const BillReportRun& run);
// Page n laid out for the preview at the engine's zoom; n 0 is the document's cover stretched
// onto the page (white when there is none).
QImage DrawBillRunPreviewPage(BillReportRun& run, int page);

// Prints pages from..to on the printer (after its dialog) or into the open-to-be PDF document
// (PdfBoxUnit's file name set by the caller); with range mode 1 and the cover ticked, the
// cover comes first. True only when the whole job was written; a failed job is aborted and
// reported, and leaves no file.
bool PrintBillPages(BillReportRun& run, int from, int to, int rangeMode, int target);
// Asks the PDF file name of a report of a document: its path and the report's file code
// proposed, the dialog started by the working folder mode (documentFolder: the document's).
// Empty when cancelled.
QString AskReportPdfName(const QString& documentPath, const QString& documentFolder);
// Asks the PDF file name and prints to it; "File <name> creato" only after a completed job.
bool ExportBillReportPdf(BillReportRun& run, int from, int to, int rangeMode);
// The shown page image of a report of a document as a BMP file: kind 1 one bit per pixel, 2 eight;
// the save dialog starts where the last page image went.
void SaveReportPageImage(const QImage& shown, const QString& documentPath, bool bill, int page, int kind);
QString ReportPageImageFolder();
// The next page image's dialog starts in the document's folder again.
void ForgetReportPageImageFolder();
// The export grid of the rows in print order (heading rows first), then the export wizard.
void FillBillExportGrid(const BillReportEngine& engine);
void ExportBillReportRows(const BillReportRun& run);
