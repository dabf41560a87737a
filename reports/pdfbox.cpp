/*
 * Holds at most one open PDF canvas. BeginDoc aborts any open one and opens a new one from
 * FileName and Landscape, which must be set first; EndDoc or Abort releases it. PdfBoxUnit returns
 * the one shared box, a function-local static.
 */
#include "reports/pdfbox.h"

#include "platform/canvas.h"

TPdfBox::TPdfBox() = default;
TPdfBox::~TPdfBox() = default;

bool TPdfBox::BeginDoc()
{
    if (canvas_)
        canvas_->Abort();
    canvas_ = std::make_unique<PdfCanvas>(FileName, Landscape);
    if (!canvas_->BeginDocument()) {
        // A failed start drops the canvas, so Printing is false.
        canvas_.reset();
        return false;
    }
    return true;
}

bool TPdfBox::NewPage()
{
    return canvas_ && canvas_->NewPage();
}

bool TPdfBox::EndDoc()
{
    if (!canvas_)
        return false;
    const bool ok = canvas_->EndDocument();
    canvas_.reset();
    return ok;
}

void TPdfBox::Abort()
{
    if (canvas_)
        canvas_->Abort();
    canvas_.reset();
}

int TPdfBox::PageWidth() const
{
    return Landscape ? 2970 : 2100;
}

int TPdfBox::PageHeight() const
{
    return Landscape ? 2100 : 2970;
}

Canvas* TPdfBox::DocCanvas() const
{
    return canvas_.get();
}

TPdfBox& PdfBoxUnit()
{
    static TPdfBox box;
    return box;
}
