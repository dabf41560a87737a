#pragma once
// What the report windows ask of the covers: the default cover model of the document in hand
// (ReportType), drawn with the report's title, on the preview, alone on the printer, or as the
// first page of a print or PDF job the window has begun. Every cover prints `job`: the report's
// document with the works data its print read. Without one (null), the current book's job as its
// file holds it.
#include "attachments/jobdataitems.h"

#include <QString>

class Canvas;

// Page 0 of a report preview: the cover on SharedPreviewBitmap, no messages.
void DrawReportCoverPreview(const QString& title, const JobDataView* job);
// "Visualizza/Modifica copertina elaborato": the cover preview window, then, with the right of
// the attachments module, the model editor on the point pressed when the user asked to change
// the model.
void ShowReportCoverPreview(const QString& title, const JobDataView* job);
// "Stampa la sola copertina": the cover alone on the report printer (the caller ran the dialog).
void PrintReportCoverAlone(const QString& title, const JobDataView* job);

enum class JobCoverResult { Drawn, NoCover, Failed };
// The cover as the first page of the open job: the printer job drawn on printerCanvas, or the
// open PDF document when printerCanvas is null. A missing model is reported and draws nothing;
// a failure has been reported and the job aborted.
JobCoverResult ProduceReportCoverInJob(const QString& title, Canvas* printerCanvas, const JobDataView* job);
