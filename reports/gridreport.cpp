/*
 * Prints a grid as a text or graphic report and keeps the state around it: one notes buffer, the
 * header and footer notes files "1" and "2", and a mode flag per report id. PrintGridReport saves
 * the "|"-separated texts into the two files, loads the report's mode and runs passes until one
 * ends in the mode it started in, since a pass may change GridReportGraphicMode. It then stores
 * the mode and deletes both files.
 */
#include "reports/gridreport.h"

#include "core/globaldata.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "platform/griddata.h"
#include "platform/textfile.h"
#include "reports/graphicgridwindow.h"
#include "reports/textpreview.h"

#include <QApplication>
#include <QCursor>

int CurrentGridReportId = 0;
// GridReportGraphicMode is the mode asked for; GridReportPassMode is the one the running pass
// started in.
bool GridReportGraphicMode = false;
bool GridReportPassMode = false;

namespace {

QStringList& Buffer()
{
    // Every notes function shares this buffer, which is created on first use.
    static QStringList lines;
    return lines;
}

// The graphic mode's window, unless a test puts its own pass in its place.
GraphicGridReportPass DefaultGraphicPass()
{
    return [](const GraphicGridReportRequest& r) {
        RunGraphicGridReport(*r.grid, r.lastRow, r.ruleRow, r.headerNotes, r.footerNotes, r.orientation, r.textColumns,
                             *r.columnMask, r.settingsName, r.title, r.documentFolder);
    };
}

GraphicGridReportPass& GraphicPass()
{
    // Keeps whatever SetGraphicGridReportPass last put in for the rest of the run.
    static GraphicGridReportPass pass = DefaultGraphicPass();
    return pass;
}

// The lines of a "|"-separated text: the part before each "|", then the rest; a blank text is
// one empty line.
QStringList SplitAtBars(const QString& text)
{
    // Example: "a||b" gives "a", "", "b"; "a|" gives only "a", since the loop stops once the rest
    // is empty; "" gives one empty line, as the do-while body runs once.
    QStringList lines;
    QString rest = text;
    do {
        const qsizetype bar = rest.indexOf(QLatin1Char('|'));
        if (bar < 0) {
            lines << rest;
            rest.clear();
        } else {
            lines << rest.left(bar);
            rest = rest.mid(bar + 1);
        }
    } while (!rest.isEmpty());
    return lines;
}

// Holds references to PrintGridReport's arguments, so it lives only within that call.
struct ReportCall
{
    GridData& grid;
    int firstColumn, lastColumn, firstRow, lastRow, ruleRow;
    const GridTextColumns& textColumns;
    QString& columnMask;
    const QString& title;
    bool hasHeader, hasFooter;
    const GridReportFit& fit;
    const QString& documentFolder;
};

void WriteNotes(const QString& letter)
{
    // Replaces the shared buffer with the file's lines.
    LoadNotesBuffer(letter);
    const QStringList lines = NotesBuffer();
    for (const QString& line : lines)
        WriteTextReportLine(line);
}

void RunTextPass(const ReportCall& call)
{
    for (;;) {
        {
            // The wait cursor ends with this block, before the preview opens.
            WaitCursor wait;
            BeginTextReport();
            WriteTextReportLine(call.title);
            WriteTextReportLine(QString());
            if (call.hasHeader)
                WriteNotes(QStringLiteral("1"));
            WriteGridAsText(call.grid, call.firstColumn, call.lastColumn, call.firstRow, call.lastRow, call.ruleRow,
                            call.textColumns, call.columnMask, call.fit);
            if (call.hasFooter)
                WriteNotes(QStringLiteral("2"));
        }
        // A false answer builds the report again from BeginTextReport with the same columnMask.
        if (ShowTextReportPreview(call.grid, call.firstColumn, call.lastColumn, call.columnMask, true))
            return;
    }
}

void RunGraphicPass(const ReportCall& call)
{
    GraphicGridReportRequest request;
    request.grid = &call.grid;
    request.lastRow = call.lastRow;
    request.ruleRow = call.ruleRow;
    // 2 asks the graphic mode to load the notes file; 0 means no notes, because the text was
    // blank.
    request.headerNotes = call.hasHeader ? 2 : 0;
    request.footerNotes = call.hasFooter ? 2 : 0;
    request.orientation = -1;
    request.textColumns = call.textColumns;
    request.columnMask = &call.columnMask;
    request.settingsName = GridReportSettingsName();
    request.title = call.title;
    request.documentFolder = call.documentFolder;
    GraphicPass()(request);
}

} // namespace

void SetGraphicGridReportPass(GraphicGridReportPass pass)
{
    // An empty function puts the default back.
    GraphicPass() = pass ? std::move(pass) : DefaultGraphicPass();
}

void RunGridReportGraphicPass(const GraphicGridReportRequest& request)
{
    GraphicPass()(request);
}

void ClearNotesBuffer()
{
    Buffer().clear();
}
void AddNotesLine(const QString& text)
{
    Buffer().append(text);
}
const QStringList& NotesBuffer()
{
    return Buffer();
}

bool SaveNotesBuffer(const QString& letter)
{
    QString error;
    if (WriteTextFileLines(ChartNoteFile(letter), Buffer(), &error))
        return true;
    ReportError(error);
    return false;
}

void LoadNotesBuffer(const QString& letter)
{
    QStringList lines;
    // A failed read leaves the buffer empty, not holding its previous lines.
    if (!ReadTextFileLines(ChartNoteFile(letter), lines))
        lines.clear();
    Buffer() = lines;
}

void LoadGridReportMode(int reportId)
{
    CurrentGridReportId = reportId;
    const QString& flags = GridReportModeFlags;
    // Ids outside 1..flags.size() read as text mode. Example with flags "NS": id 2 is graphic and
    // id 3 is text.
    const QChar mode = reportId >= 1 && reportId <= flags.size() ? flags.at(reportId - 1) : QChar();
    GridReportGraphicMode = mode == QLatin1Char('S') || mode == QLatin1Char('s');
}

void StoreGridReportMode()
{
    if (CurrentGridReportId < 1)
        return;
    QString& flags = GridReportModeFlags;
    // Pads with "S": flags "N" with id 3 in text mode gives "NSN", so id 2 later reads as graphic.
    while (flags.size() < CurrentGridReportId)
        flags += QLatin1Char('S');
    flags[CurrentGridReportId - 1] = GridReportGraphicMode ? QLatin1Char('S') : QLatin1Char('N');
}

QString GridReportSettingsName()
{
    return QStringLiteral("Ds_") + FormatIntegerTwoDigits(CurrentGridReportId);
}

int FindLastFilledRow(const GridData& grid, int columnA, int columnB)
{
    // Row 0, the titles, is never tested; an empty grid starts at -1, which qMax turns into 0.
    int row = grid.RowCount() - 1;
    while (row > 0 && IsBlank(grid.Cells(columnA, row) + grid.Cells(columnB, row)))
        --row;
    return qMax(row, 0);
}

void PrintGridReport(GridData& grid, int reportId, int firstColumn, int lastColumn, int firstRow, int lastRow,
                     int ruleRow, const GridTextColumns& textColumns, QString& columnMask, const QString& title,
                     const QString& headerText, const QString& footerText, const GridReportFit& fit,
                     const QString& documentFolder)
{
    ClearNotesBuffer();
    for (const QString& line : SplitAtBars(headerText))
        AddNotesLine(line);
    // The report prints the notes from their files: ones not written would be another report's.
    if (!SaveNotesBuffer(QStringLiteral("1")))
        return;
    ClearNotesBuffer();
    // The footer file always begins with one empty line.
    AddNotesLine(QString());
    for (const QString& line : SplitAtBars(footerText))
        AddNotesLine(line);
    if (!SaveNotesBuffer(QStringLiteral("2")))
        return;
    // A blank mask comes back to the caller as nine "S".
    if (IsBlank(columnMask))
        columnMask = QStringLiteral("SSSSSSSSS");

    const ReportCall call{grid,
                          firstColumn,
                          lastColumn,
                          firstRow,
                          lastRow,
                          ruleRow,
                          textColumns,
                          columnMask,
                          title,
                          IsNotBlank(headerText),
                          IsNotBlank(footerText),
                          fit,
                          documentFolder};
    LoadGridReportMode(reportId);
    do {
        // If the pass changed GridReportGraphicMode, the loop runs again in the new mode.
        GridReportPassMode = GridReportGraphicMode;
        if (GridReportPassMode && GraphicPass())
            RunGraphicPass(call);
        else
            RunTextPass(call);
    } while (GridReportGraphicMode != GridReportPassMode);
    StoreGridReportMode();
    // Deleted only after every pass, since the passes read the notes from these files.
    DeleteFileIfExists(ChartNoteFile(QStringLiteral("1")));
    DeleteFileIfExists(ChartNoteFile(QStringLiteral("2")));
}
