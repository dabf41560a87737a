#include "attachments/reportcovers.h"

#include "attachments/covermodel.h"
#include "attachments/covermodeleditor.h"
#include "attachments/covermodellist.h"
#include "attachments/coveroutput.h"
#include "core/globaldata.h"
#include "platform/canvas.h"
#include "reports/pdfbox.h"
#include "reports/previewwindow.h"

namespace {

QString DocumentCoverModel()
{
    QString model;
    DefaultCoverModelForDocument(model);
    return model;
}

} // namespace

void DrawReportCoverPreview(const QString& title)
{
    ThickPreviewPens = false;
    ProduceCover(DocumentCoverModel(), title, true, false, false, false);
}

void ShowReportCoverPreview(const QString& title)
{
    const QString model = DocumentCoverModel();
    ThickPreviewPens = false;
    ProduceCover(model, title, true, false, false, false);
    if (!SharedPreviewBitmap)
        return;
    QString caption;
    CoverPreviewCaption(caption);
    ShowPreviewBitmap(true, caption, CoverOutput.ScaleX, CoverOutput.ScaleY, CoverModel.LeftSpace,
                      CoverModel.InitialSpace, CoverOutput.Origin / CoverOutput.ScaleX);
    if (PreviewModifyRequested)
        EditCoverModel(model, CoverModelExtension, PreviewPointX, PreviewPointY);
}

void PrintReportCoverAlone(const QString& title)
{
    ProduceCover(DocumentCoverModel(), title, false, false, true, false);
}

JobCoverResult ProduceReportCoverInJob(const QString& title, Canvas* printerCanvas)
{
    const bool pdf = printerCanvas == nullptr;
    SetCoverPrinterCanvas(printerCanvas);
    CoverModel.SheetWidth = 0;
    ProduceCover(DocumentCoverModel(), title, false, true, true, pdf);
    SetCoverPrinterCanvas(nullptr);
    if (pdf ? !PdfBoxUnit().Printing() || PdfBoxUnit().DocCanvas()->Failed() : printerCanvas->Failed())
        return JobCoverResult::Failed;
    return CoverModel.HasSheetSize() ? JobCoverResult::Drawn : JobCoverResult::NoCover;
}
