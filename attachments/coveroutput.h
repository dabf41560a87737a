#pragma once
// Drawing the cover model held in CoverModel, with the job's data, as one page on the preview
// bitmap, the printer or the shared PDF document (alone, or as the first page of a report).
#include "attachments/coveritems.h"

#include <QRect>
#include <QSize>
#include <QString>

class Canvas;
class QImage;
class QPrinter;
struct CoverImage;
struct CoverShape;
struct RecParDoc2;

enum class CoverOutputTarget { Preview = 1, Printer = 2, Pdf = 3 };

// State of one output.
struct TCoverOutputState
{
    CoverOutputTarget Target = CoverOutputTarget::Preview;
    double ScaleX = 1; // device units per millimetre
    double ScaleY = 1;
    int Origin = 0; // device units added to every coordinate
    int EffectiveSheetHeight = 0;
    // Where the loaded model's file lies: bare image names are looked up there first.
    QString ModelFolder;
};
extern TCoverOutputState CoverOutput;

// Frames around item and image boxes (the model editor's choice, not stored in the model).
extern bool DrawItemFrames;
// Preview pens 2 units thicker (the model list's shrunk preview).
extern bool ThickPreviewPens;
// The one-line credit at the foot of every cover (nothing is printed when empty).
extern QString CoverFooterText;

// The preview bitmap holds at most this many pixels, as the report previews do.
inline constexpr qint64 CoverPreviewPixelBound = 4000000;
// Image files above this size are not read (drawn as a missing image).
inline constexpr qint64 CoverImageByteLimit = 32 * 1024 * 1024;
inline constexpr int CoverImageSideLimit = 12000;
// The size of an item whose model gives none.
inline constexpr int CoverDefaultFontSize = 10;

// The model, the output state and the drawing switches as a fresh start holds them.
void ResetCoverState();

// Loads the model (the "_PDF" variant first for PDF) from the program folder and draws it.
// preview true: SharedPreviewBitmap; else the printer (ReportPrinter) or, with toPdf,
// PdfBoxUnit. insideOpenJob: the caller has begun the document and ends it.
void ProduceCover(const QString& modelName, const QString& title, bool preview, bool insideOpenJob, bool reportErrors,
                  bool toPdf);
// The printer job a caller has begun, for covers drawn inside it (null: none).
void SetCoverPrinterCanvas(Canvas* canvas);

// Draws the loaded model on the target chosen by CoverOutput.Target; false after a failure.
bool OutputCover(bool insideOpenJob);
// Draws the loaded model on any canvas as `target` would (tests use a recording canvas).
bool DrawCoverPage(Canvas& canvas, CoverOutputTarget target);

// (Re)creates SharedPreviewBitmap for the loaded model: its size, within the pixel bound.
QSize CoverPreviewBitmapSize(int sheetWidth, int sheetHeight, int screenWidth);
void PrepareCoverPreviewBitmap();
void SetupCoverTransform(const Canvas& canvas);
int CoverDeviceX(double x);
int CoverDeviceY(double y);
void CoverPreviewCaption(QString& text);

// Where the footer line goes (mm, before the left and initial spaces), its box width and whether
// it is centred.
struct CoverFooterPlace
{
    double X = 0;
    double Y = 0;
    double Width = 0;
    bool Centred = false;
};
CoverFooterPlace CoverFooterPosition();

// The file an image of the model names, confined: a bare name in the model's folder and then
// the program folder; an absolute path only when it names an existing local regular file.
// Empty when there is none.
QString ResolveCoverImageFile(const QString& name);
// The bitmap of a resolved file; a null image when it cannot be read, has no size or is too big.
QImage LoadCoverImage(const QString& path);
