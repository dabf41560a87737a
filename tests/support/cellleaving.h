#pragma once
#include "support/dialogs.h"
#include "support/gridtyping.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>

// The ways a hand leaves a cell it typed into, short of a command of the window: Enter, an arrow,
// a press on another row of the grid, a press on another widget of the window.
enum class CellLeave { Enter, ArrowUp, ArrowDown, PressOtherRow, PressOutside };
inline constexpr int CellLeaveCount = 5;

inline const char* CellLeaveName(CellLeave how)
{
    static const char* names[CellLeaveCount] = {"Enter", "Up", "Down", "a press on another row", "a press outside"};
    return names[int(how)];
}

// Leaves the open editor as `how` says: a key on it, a press on column 1 of `otherRow`, or a press
// on the middle of `outside`.
inline void LeaveTypedCell(StringGrid* grid, QLineEdit* editor, CellLeave how, int otherRow, QWidget* outside)
{
    switch (how) {
    case CellLeave::Enter:
        QTest::keyClick(editor, Qt::Key_Return);
        break;
    case CellLeave::ArrowUp:
        QTest::keyClick(editor, Qt::Key_Up);
        break;
    case CellLeave::ArrowDown:
        QTest::keyClick(editor, Qt::Key_Down);
        break;
    case CellLeave::PressOtherRow:
        PressCell(grid, 1, otherRow);
        break;
    case CellLeave::PressOutside:
        PressAt(outside, outside->rect().center());
        break;
    }
}
