#pragma once
#include "reports/textgridreport.h"

#include <QString>
#include <QStringList>
#include <functional>

class GridData;

// The one print of every table: the caller fills a grid (row 0 the column titles) and the report
// runs in text or graphic mode, remembered per report id. Header and footer texts use "|" between
// lines. The column mask ("S" printed, "N" left out, blank = "SSSSSSSSS") comes back with the
// user's choice. The caller's grid is never changed. fit says how the text mode lays out a table
// wider than its line. documentFolder: the folder of the document the table shows, where the graphic
// mode's "Esporta" puts a file named without a folder when the dialogs follow the document.
void PrintGridReport(GridData& grid, int reportId, int firstColumn, int lastColumn, int firstRow, int lastRow,
                     int ruleRow, const GridTextColumns& textColumns, QString& columnMask, const QString& title,
                     const QString& headerText, const QString& footerText, const GridReportFit& fit = {},
                     const QString& documentFolder = QString());

// The last row above 0 whose cells in columns A and B are not both blank; 0 when none.
int FindLastFilledRow(const GridData& grid, int columnA, int columnB);

// The notes buffer and the two hand-over files Note1StGraf.tmp (header) and Note2StGraf.tmp
// (footer) in the program folder, shared with the cost sheet.
void ClearNotesBuffer();
void AddNotesLine(const QString& text);
const QStringList& NotesBuffer();
// Writes the buffer (atomically) to the notes file of the letter "1" or "2"; false, told, when it
// failed.
bool SaveNotesBuffer(const QString& letter);
// Reads that file into the buffer; an empty buffer when the file does not exist.
void LoadNotesBuffer(const QString& letter);

// Mode state of the grid report; GridReportGraphicMode and GridReportPassMode are shared with
// the cost sheet, which drives the two modes itself.
extern int CurrentGridReportId;
extern bool GridReportGraphicMode;
extern bool GridReportPassMode;
// GridReportModeFlags (session settings): one character per report id, "S" graphic.

void LoadGridReportMode(int reportId);
void StoreGridReportMode();
// "Ds_" + the current report id in two digits: the graphic mode's settings name.
QString GridReportSettingsName();

// The graphic mode plugs in here: RunGraphicGridReport by default; a pass set here takes its
// place, and setting none puts the default back.
struct GraphicGridReportRequest
{
    GridData* grid = nullptr;
    int lastRow = 0;
    int ruleRow = 0;
    int headerNotes = 0; // 2: load Note1StGraf.tmp and tick "Stampare "; 0: no notes
    int footerNotes = 0;
    int orientation = -1; // keep the saved one
    GridTextColumns textColumns;
    QString* columnMask = nullptr;
    QString settingsName;
    QString title;
    QString documentFolder; // of the document the table shows; may be empty
};
using GraphicGridReportPass = std::function<void(const GraphicGridReportRequest& request)>;
void SetGraphicGridReportPass(GraphicGridReportPass pass);
// Runs the graphic mode plugged in above, for callers that drive the two modes themselves.
void RunGridReportGraphicPass(const GraphicGridReportRequest& request);
