#pragma once
#include <QString>

class Canvas;

// Page-drawing primitives in millimetres on an A4 page, drawn on the shared preview bitmap
// (pages stacked) or on the printer. Devices: 1 preview bitmap, 2 measuring pass on the
// bitmap (no text, no lines), 6 printer, 7 measuring pass that draws no text.
struct TSheetCanvas
{
    int OutputDevice = 1;
    int SheetOrientation = 0; // 1 landscape
    int SheetLeftMargin = 0;
    int SheetRightMargin = 0;
    int SheetTopMargin = 0;
    int SheetBottomMargin = 0;
    qint32 SheetPenColour = 0;
    int SheetPageOffset = 0;
    double SheetCursorY = 0;
    int SheetPageWidth = 210;
    int SheetPageHeight = 297;
    int SheetDeviceWidth = 0;
    int SheetDeviceHeight = 0;
    double SheetPixelsPerMmX = 0;
    double SheetPixelsPerMmY = 0;
    int SheetPrintableWidth = 0;
    int SheetPrintableHeight = 0;
    QString SheetFontName;
    qint32 SheetFontColour = 0;
    int SheetFontStyle = 0;
    int SheetFontSize = 0;
    // Print settings of the works-in-economy documents; the primitives do not read them.
    int Copies = 1;
    qint32 TextColour = 0;
    double Interline = 1.1;
    int BlockSpacing = 2;
    int FontSize = 10;
};

extern TSheetCanvas SheetCanvas;

// The printer canvas of device 6 (a PrinterCanvas whose document the caller begins and ends).
void SetSheetPrinterCanvas(Canvas* canvas);
// The canvas over SharedPreviewBitmap (null before CreateSheetPreviewBitmap).
Canvas* SheetPreviewCanvas();
// The sheet as before any print: default layout, no printer canvas, no preview canvas.
void ResetSheetCanvas();

void SetupSheetPage();
void BeginSheetDrawing();
void CreateSheetPreviewBitmap(int pages);

int SheetMmToPixels(double length);
int SheetX(double x);
int SheetY(double y);

void DrawSheetRect(double x1, double y1, double x2, double y2);
void DrawSheetShadowRect(double x1, double y1, double x2, double y2);
void DrawSheetPreviewLinePx(int x1, int y1, int x2, int y2);
void DrawSheetLine(double x1, double y1, double x2, double y2);
void DrawSheetWhiteLine(double x1, double y1, double x2, double y2);
void DrawSheetText(const QString& text, int alignment, const QString& fontName, double x, double y, double width,
                   int style, int size, qint32 colour);

double SheetTextHeightMm(const QString& text);
int SheetTextWidthPx(const QString& text);
int SheetDeviceTextWidth(const QString& text);
int SheetDeviceTextHeight(const QString& text);

void SetSheetFontName(const QString& name);
void SetSheetFontColor(qint32 colour);
void SetSheetFontStyle(int style);
void SetSheetFontSize(int size);
void SetSheetPenColor(qint32 colour);
void SetSheetPenSolid(bool solid);
qint32 GetSheetPenColor();

// Rounding to the nearest integer, halves to the even neighbour.
int RoundHalfEvenInt(double x);
