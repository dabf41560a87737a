#pragma once
#include "core/numberformat.h"

#include <QString>

class GridData;
class QLineEdit;

// Stored figures that a window shows rounded by their format code and takes back on its "OK" or
// its save. A window edits a copy: a figure the user left alone comes back whole, however it is
// shown, so that nothing edited means nothing changed. Each cell or field shown by these routines
// remembers the whole value and the text it was shown as; taking it back gives that value while the
// cell or field holds exactly that text, and reads the text by its code otherwise. Typing that ends
// on the very text shown ("0,89" typed over "0,89") therefore counts as no edit, while any other
// text ("0,890", or a formula worth 0,89) is the figure the user typed. A cell keeps its figure
// when its row is moved or sorted; a cell or field loses it when the program writes another text
// into it (a typed figure rewritten by its code, a row copied over it, another value shown), so a
// figure typed and then written by its code as it was shown is taken as typed.

// Writes `value` into the cell rounded and written by `code` (RoundAndFormatNumber; empty for zero
// with `blankIfZero`). A window that writes its figures otherwise gives the text itself
// (GridData::SetCellFigure, ShowFigureAs).
void ShowFigure(GridData& grid, int col, int row, double value, FormatCode code, bool blankIfZero);
// The figure of the cell: the whole value while the cell shows what it was shown as, else its
// text read by `code` (ParseReal: a text that is no number gives 0 and sets `failed`).
double TakeFigure(const GridData& grid, int col, int row, FormatCode code, bool& failed);
// As ParseNumber: false, and `value` left alone, when the cell's text is no number.
bool ReadFigure(const GridData& grid, int col, int row, double& value, FormatCode code);

// The same for an edit field.
void ShowFigure(QLineEdit& edit, double value, FormatCode code, bool blankIfZero);
double TakeFigure(const QLineEdit& edit, FormatCode code, bool& failed);
// As ParseNumber: false, and `value` left alone, when the field's text is no number.
bool ReadFigure(const QLineEdit& edit, double& value, FormatCode code);
// The field shows `text`, which stands for `value`; for a figure the window writes its own way.
void ShowFigureAs(QLineEdit& edit, const QString& text, double value);
// For a figure a table keeps as text: the field shows `shown` (the stored text rewritten by its
// code) and gives back `stored` while it shows that, its own text otherwise.
void ShowFigureText(QLineEdit& edit, const QString& shown, const QString& stored);
QString TakeFigureText(const QLineEdit& edit);
