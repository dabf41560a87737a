#include "core/shownfigures.h"

#include "platform/griddata.h"

#include <QLineEdit>
#include <QVariant>

namespace {

// An edit field keeps its figure beside its text, as a cell does.
constexpr char ShownTextProperty[] = "shownFigureText";
constexpr char ShownValueProperty[] = "shownFigureValue";
constexpr char WatchedProperty[] = "shownFigureWatched";

// The text a window shows for a figure: rounded by its code, then written.
QString ShownText(double value, FormatCode code, bool blankIfZero)
{
    QString text;
    RoundAndFormatNumber(value, code, blankIfZero, text);
    return text;
}

// The value the field was shown for, while it shows what it was shown as.
QVariant FieldFigure(const QLineEdit& edit)
{
    const QVariant shown = edit.property(ShownTextProperty);
    if (!shown.isValid() || shown.toString() != edit.text())
        return QVariant();
    return edit.property(ShownValueProperty);
}

bool FieldFigure(const QLineEdit& edit, double& value)
{
    const QVariant figure = FieldFigure(edit);
    if (!figure.isValid())
        return false;
    value = figure.toDouble();
    return true;
}

void ShowField(QLineEdit& edit, const QString& text, const QVariant& value)
{
    // As in a cell, the program writing another text over the field (a figure typed being
    // rewritten by its code, another value shown) ends the figure; the user's typing does not.
    if (!edit.property(WatchedProperty).toBool()) {
        edit.setProperty(WatchedProperty, true);
        QObject::connect(&edit, &QLineEdit::textChanged, &edit, [field = &edit] {
            if (!field->isModified())
                field->setProperty(ShownTextProperty, QVariant());
        });
    }
    edit.setText(text);
    edit.setProperty(ShownTextProperty, text);
    edit.setProperty(ShownValueProperty, value);
}

} // namespace

void ShowFigure(GridData& grid, int col, int row, double value, FormatCode code, bool blankIfZero)
{
    grid.SetCellFigure(col, row, ShownText(value, code, blankIfZero), value);
}

double TakeFigure(const GridData& grid, int col, int row, FormatCode code, bool& failed)
{
    double value = 0;
    if (grid.CellFigure(col, row, value))
        return value;
    return ParseReal(grid.Cells(col, row), code, failed);
}

bool ReadFigure(const GridData& grid, int col, int row, double& value, FormatCode code)
{
    if (grid.CellFigure(col, row, value))
        return true;
    double read = 0;
    if (!ParseNumber(grid.Cells(col, row), read, code))
        return false;
    value = read;
    return true;
}

void ShowFigure(QLineEdit& edit, double value, FormatCode code, bool blankIfZero)
{
    ShowFigureAs(edit, ShownText(value, code, blankIfZero), value);
}

void ShowFigureAs(QLineEdit& edit, const QString& text, double value)
{
    ShowField(edit, text, value);
}

void ShowFigureText(QLineEdit& edit, const QString& shown, const QString& stored)
{
    ShowField(edit, shown, stored);
}

QString TakeFigureText(const QLineEdit& edit)
{
    const QVariant figure = FieldFigure(edit);
    return figure.isValid() ? figure.toString() : edit.text();
}

double TakeFigure(const QLineEdit& edit, FormatCode code, bool& failed)
{
    double value = 0;
    if (FieldFigure(edit, value))
        return value;
    return ParseReal(edit.text(), code, failed);
}

bool ReadFigure(const QLineEdit& edit, double& value, FormatCode code)
{
    if (FieldFigure(edit, value))
        return true;
    double read = 0;
    if (!ParseNumber(edit.text(), read, code))
        return false;
    value = read;
    return true;
}
