#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <bitset>

#include "core/settings.h"

class GridData;

// The columns of a grid report printed as left-aligned text; every other column is a number.
using GridTextColumns = std::bitset<256>;

// A grid's cells as plain rows of texts (row 0 the titles); a missing cell reads as "".
using GridRowsText = QList<QStringList>;

// How a table wider than the line is printed. By default its widest columns are narrowed, their
// texts cut or carried onto further lines. With whole columns every printed cell keeps its whole
// text: the columns of free text in wrapColumns first give up width, down to what keeps their
// headings and words whole, and carry their text onto as many further lines as it needs; then the
// chosen columns that still do not fit the line are left out, and a line under the table names
// them by their headings (the texts of the first headingRows rows).
struct GridReportFit
{
    bool wholeColumns = false;
    int headingRows = 1;
    GridTextColumns wrapColumns;
};

// Repairs the settings before every use (TextReportSettings of the session settings by default).
void CheckTextReportSettings(TTextReportSettings& settings);
void CheckTextReportSettings();

// Characters that fit a line of the page at the given font size.
int TextReportCharsPerLine(const TTextReportSettings& settings, int fontSize);

// The text report's line writer: the pending line and the column separator live as long as
// the program, as the grid report writes title, notes and table line by line into one text.
class TextReportWriter
{
public:
    // Appends text to the pending line and returns the finished line; the pending line becomes " ".
    QString WriteLine(const QString& text);

    // Lays the table out and returns its lines (nothing when the mask selects no column).
    // The mask becomes "SSSSSSSSS" when blank; ExtraLines is held at 10 at most.
    QStringList WriteGrid(const GridRowsText& grid, int firstRow, int lastRow, int ruleRow,
                          const GridTextColumns& textColumns, QString& columnMask, TTextReportSettings& settings,
                          int fontSize, const GridReportFit& fit = {});

    // The status line of the last table: "Larghezza stampa car. ..." and whether it warns (red).
    const QString& StatusText() const { return statusText_; }
    bool StatusWarns() const { return statusWarns_; }
    QChar Separator() const { return separator_; }

private:
    void Append(const QString& text);

    QString pending_; // empty before the first line ever written
    QChar separator_ = QChar(' ');
    QString statusText_;
    bool statusWarns_ = false;
};

// The writer behind the preview window's editor.
TextReportWriter& TextReportState();

// Converts a grid to plain rows (the report passes work on them; the grid itself is never changed).
GridRowsText GridToRowsText(const GridData& grid);
