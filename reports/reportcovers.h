#pragma once
// The cover pages of the attachments, as the report windows reach them: the program fills these
// at start-up (reports sit below the attachments), and a report without them prints no cover.
#include <QString>
#include <functional>

class Canvas;

struct ReportCoverService
{
    // DefaultCoverModelForDocument of the report in hand.
    std::function<QString()> DefaultModel;
    // ProduceCover (model, title, preview, insideOpenJob, reportErrors, toPdf).
    std::function<void(const QString&, const QString&, bool, bool, bool, bool)> Produce;
    // The printer job a cover drawn inside it goes to (null: none).
    std::function<void(Canvas*)> SetPrinterCanvas;
    // "Visualizza/Modifica copertina elaborato": the cover on the preview window, its model
    // editor when asked there.
    std::function<void(const QString& title)> ViewOrEdit;
};
ReportCoverService& ReportCovers();
