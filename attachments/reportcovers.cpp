/*
 * Draws the document's default cover model for the report windows. Each entry wraps its work in a
 * ReportJob, so a given job is in force only for the length of that call.
 */
#include "attachments/reportcovers.h"

#include "attachments/coveritems.h"
#include "attachments/covermodel.h"
#include "attachments/covermodellist.h"
#include "attachments/coveroutput.h"
#include "core/globaldata.h"
#include "platform/canvas.h"
#include "reports/pdfbox.h"

namespace {

QString DocumentCoverModel()
{
    QString model;
    DefaultCoverModelForDocument(model);
    return model;
}

// The report's job while one of its covers is drawn or its model edited.
class ReportJob
{
public:
    // A null job makes no CoverJobScope; a given one stays in force until the entry returns.
    explicit ReportJob(const JobDataView* job)
    {
        if (job)
            scope_.emplace(*job);
    }

private:
    std::optional<CoverJobScope> scope_;
};

} // namespace

void DrawReportCoverPreview(const QString& title, const JobDataView* job)
{
    ReportJob scope(job);
    ThickPreviewPens = false;
    ProduceCover(DocumentCoverModel(), title, true, false, false, false);
}

void ShowReportCoverPreview(const QString& title, const JobDataView* job)
{
    ReportJob scope(job);
    PreviewDefaultModel(title, DocumentCoverModel(), false, true);
}

void PrintReportCoverAlone(const QString& title, const JobDataView* job)
{
    ReportJob scope(job);
    ProduceCover(DocumentCoverModel(), title, false, false, true, false);
}

JobCoverResult ProduceReportCoverInJob(const QString& title, Canvas* printerCanvas, const JobDataView* job)
{
    ReportJob scope(job);
    const bool pdf = printerCanvas == nullptr;
    SetCoverPrinterCanvas(printerCanvas);
    // The sheet width is cleared so that HasSheetSize afterwards tells whether this call drew a
    // model. The printer canvas is then reset to null so later covers do not draw on it.
    CoverModel.SheetWidth = 0;
    ProduceCover(DocumentCoverModel(), title, false, true, true, pdf);
    SetCoverPrinterCanvas(nullptr);
    // With no printer canvas, failure is read from the PDF document; otherwise it is read from the
    // canvas.
    if (pdf ? !PdfBoxUnit().Printing() || PdfBoxUnit().DocCanvas()->Failed() : printerCanvas->Failed())
        return JobCoverResult::Failed;
    return CoverModel.HasSheetSize() ? JobCoverResult::Drawn : JobCoverResult::NoCover;
}
