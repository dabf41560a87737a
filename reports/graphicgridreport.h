#pragma once
#include "reports/textgridreport.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class Canvas;
class QPrinter;

// Layout of the graphic grid report, kept per report in its ".Dst" file.
struct TGridReportSettings
{
    int LeftMargin = 7;
    int RightMargin = 7;
    int TopMargin = 7;
    int BottomMargin = 9;
    int Copies = 1;
    qint32 LineColour = 32768;
    double Interline = 1.05;
    int BlockSpacing = 2;
    int FontDelta = 2;
    int Orientation = 0; // 1 landscape
};
extern TGridReportSettings GridReportSettings;

// A print font; style bits 1 bold, 2 italic, 4 underline.
struct GridReportFont
{
    QString Name = QStringLiteral("Arial");
    int Style = 0;
    int Size = 7;
    qint32 Colour = 0;
};

// Everything the window "Parametri di Stampa" holds besides the data grid.
struct GridReportOptions
{
    TGridReportSettings Settings;
    GridReportFont TableFont;
    GridReportFont HeaderFont{QStringLiteral("Courier New"), 3, 9, 0};
    GridReportFont FooterFont{QStringLiteral("Courier New"), 0, 8, 0};
    bool PrintFooter = false;
    bool PrintHeader = false;
    bool HeaderEveryPage = false;
    bool HeaderBorder = false;
    bool FooterBorder = false;
    bool PrintGrid = true;
    bool MinimiseWidths = false;
    int Zoom = 0;
    int MaxChars = 0;
};

// The settings file: the settings name + ".Dst" in the program folder ("Default" when blank).
QString GridReportSettingsPath(const QString& settingsName);
QStringList GridReportSettingsLines(const GridReportOptions& options);
// False when the file cannot be read (options unchanged); badNumber tells of a value that is
// no number (the caller shows "Dati numerici errati").
bool ReadGridReportSettingsLines(const QStringList& lines, GridReportOptions& options, bool& badNumber);
// Reads the file into the options; a bad number is reported with the path. Missing file: nothing.
void LoadGridReportSettings(const QString& path, GridReportOptions& options);
// Silently nothing when it cannot be written.
void SaveGridReportSettings(const QString& path, const GridReportOptions& options);

// The "~16" named configuration: 156 lines closed by the marker.
struct GridReportConfig
{
    GridReportOptions Options;
    bool EditFirstCells = false;
    QString ColumnList; // "S"/"N" per item
    QString InterlineText;
    QString Title;
    int NextMode = 1; // 0 text, 1 graphic
};
QStringList GridReportConfigLines(const GridReportConfig& config);
// Keeps unread fields; badNumber as for the settings.
void ReadGridReportConfigLines(const QStringList& lines, GridReportConfig& config, bool& badNumber);

// What one output draws.
struct GridReportInput
{
    GridReportOptions Options;
    QString Title;
    QStringList HeaderLines;
    QStringList FooterLines;
    GridRowsText PrintGrid; // row 0 the column titles
    QString AlignmentMask;  // "S" text column (left), else number (right)
    QString ColumnMask;     // nothing of the table prints without an "S"
    int LastRow = 0;
    int RuleRow = 0;
};

// Output devices: 1 preview bitmap, 2 measuring pass, 6 printer, 8 PDF (7, 9 measuring too).
// Draws the whole report on the canvas; false after a failure (job aborted, "Errore durante
// la stampa" shown). Page breaks come out alike on every device: every length that decides
// the layout is measured in millimetres independently of the device's resolution.
// insideOpenJob: the caller has begun the document (and drawn its first pages, a cover for
// one) and ends it; the report starts on the page the caller opened for it.
bool DrawGridReportPages(int device, Canvas& canvas, GridReportInput& input, int* pageCount = nullptr,
                         bool insideOpenJob = false);

// Preview: counts the pages, makes SharedPreviewBitmap (at most 4,000,000 pixels, zoom lowered
// when even one page is too large; input.Options.Zoom tells the zoom used) and draws on it.
bool OutputGridReportPreview(GridReportInput& input);
// One printer job per copy, stopping at the first failure.
bool OutputGridReportPrint(GridReportInput& input, QPrinter& printer);
// The PDF file (no file is left when it fails).
bool OutputGridReportPdf(GridReportInput& input, const QString& fileName);

// Preview geometry: device width and height of one page for a zoom and the bitmap size.
QSize GridReportPreviewPageSize(int orientation, int zoom);
QSize GridReportPreviewBitmapSize(int orientation, int& zoom, int& pages);

// Column edges in mm (n + 1 values) for the print grid, the same on every device.
std::vector<double> ComputeGridReportColumnWidths(const GridReportInput& input, double printableWidth);
// Text height in mm of a font at a size, the same on every device.
double GridReportTextHeightMm(const QString& name, int style, int size, const QString& sample = QString());
