#pragma once
// The parts of the line editor that carry lines between a document's line list and its grid,
// shared by every document kind through its LineDocumentKind.
#include "documents/rowcomputation.h"

#include <QString>
#include <QStringList>

#include <vector>

class GridData;
struct MeasurementLine;
struct MeasurementLineList;
struct LineDocument;

// A filled grid has a row for each line and SpareGridRows more (row 0, the titles, counted): the
// rows after the last line are spare rows.
inline constexpr int SpareGridRows = 101;

// Rows of the grid, each with the titles of some of its columns.
using RowColumns = std::vector<std::pair<int, QStringList>>;

// Fills rows 1.. of the grid from the lines, one row a line, with the spare rows and extraRows
// more; every filled row is computed with the document's rounding. The grid's columns are set to
// the kind's count. True when a number of a row could not be read; `unreadable` then names each
// such row with the titles of the columns it could not read.
bool FillLineGrid(GridData& grid, const LineDocumentKind& kind, CodeColumns codes, const LineRounding& rounding,
                  MeasurementLineList& lines, int extraRows, RowColumns* unreadable = nullptr);

// "riga 3 (Prezzo); riga 5 (Num., Lungh.)": the first ten rows, then how many more.
QString RowColumnsText(const RowColumns& rows);

// The result of turning a grid back into lines.
struct RebuildResult
{
    MeasurementLine* InsertionLine = nullptr; // first line made from a row at or after the cursor
    QString Errors;                           // "/" + title of every column that failed to parse
    // For each grid row, the row it holds after the grid is filled again from the lines (a dropped
    // blank row: the row of the next kept one), so that the rows a command keeps for inserting or
    // copying still point at the lines the user chose.
    std::vector<int> RowMap;
    // The rows left out for having neither code nor comment that held something typed into them
    // (a price, a figure, a category...): each with the titles of those cells. Blank rows are no
    // lines, so what they held is lost: the user is told.
    RowColumns Discarded;
};

// Frees the lines and makes one from each row that is not blank (every row up to the last one
// when includeBlankRows). The rows of leftOut (rows the editor filled ahead that the user never
// took up) count as blank in either case.
RebuildResult RebuildLinesFromGrid(GridData& grid, const LineDocumentKind& kind, CodeColumns codes,
                                   const LineRounding& rounding, MeasurementLineList& lines, bool includeBlankRows,
                                   int cursorRow, const std::vector<int>& leftOut = {});

// Makes the grid reach `row` when it ends before it, with spare rows after it as after a filling;
// the new rows are empty but for their "N.". False when the grid already reached it.
bool GrowLineGrid(GridData& grid, const LineDocumentKind& kind, int row);

// The save of the editor: the grid becomes doc's lines (blank rows dropped, unreadable numbers
// reported) and they are written through the line-file writer's atomic save. False when the file
// could not be written: the user has been told and the editor stays modified.
bool SaveLineGrid(GridData& grid, const LineDocumentKind& kind, CodeColumns codes, LineDocument& doc, int cursorRow,
                  RebuildResult* rebuilt = nullptr);

// The row clipboard file shared by the editors: 24 lines a row, no header. Rows from..to are
// appended (the file is created when missing), those of blankRows as blank rows; false, after
// "Scrittura su appunti", when it cannot be written.
bool WriteClipboardRows(const GridData& grid, const LineDocumentKind& kind, CodeColumns codes, int fromRow, int toRow,
                        const QString& path, const std::vector<int>& blankRows = {});
// The row clipboard file read whole: 24 lines a row, the last row filled up with empty lines.
struct ClipboardRows
{
    static constexpr int LinesPerRow = 24;
    QStringList Lines;
    int Count() const { return int((Lines.size() + LinesPerRow - 1) / LinesPerRow); }
};
// False, after "Lettura da appunti", when the file cannot be opened after 4 attempts.
bool ReadClipboardFile(const QString& path, ClipboardRows& rows);
// The rows are written into the grid from firstRow on, until they or the grid end; the number of
// rows written.
int PutClipboardRows(GridData& grid, const LineDocumentKind& kind, CodeColumns codes, int firstRow,
                     const ClipboardRows& rows);
// Both: rows read from the file are written into the grid from firstRow on, until the file or the
// grid ends; the number of rows pasted, or -1, after "Lettura da appunti", when the file cannot be
// opened after 4 attempts.
int ReadClipboardRows(GridData& grid, const LineDocumentKind& kind, CodeColumns codes, int firstRow,
                      const QString& path);

// Sorts rows 1..last by the key of the sort dialog (the kind's SortKeys; for the bill 0 numeric
// code, 1 alphanumeric code, 2 works body, 3 category, 4 sub-category, 5 lump sum, 6 safety
// percentage, 7 the "N." number given when the grid was filled); numbers compared as numbers,
// texts and dates as texts; equal rows keep their order. True when a row moved. lastRow, when
// above 0, is the last row sorted (else the last row that is not blank); `from` receives the row
// each sorted row held before, from row 1 on.
bool SortLineRows(GridData& grid, const LineDocumentKind& kind, CodeColumns codes, int key, bool ascending,
                  int lastRow = 0, std::vector<int>* from = nullptr);
