#pragma once
#include <QString>
#include <memory>

class Canvas;
class PdfCanvas;

// The one PDF document shared by the report engines and the covers for the whole run, so a
// cover can be the first page of a report: A4 in tenths of a millimetre (2100 x 2970 portrait).
// A document that is aborted or fails leaves no file.
class TPdfBox
{
public:
    TPdfBox();
    ~TPdfBox();

    QString FileName;
    bool Landscape = false;

    bool BeginDoc();
    bool NewPage();
    // True when the whole file was written.
    bool EndDoc();
    void Abort();
    bool Printing() const { return bool(canvas_); }
    int PageWidth() const;
    int PageHeight() const;
    // The canvas of the open document; null when none is open.
    Canvas* DocCanvas() const;

private:
    std::unique_ptr<PdfCanvas> canvas_;
};

TPdfBox& PdfBoxUnit();
