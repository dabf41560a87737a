#pragma once
#include "support/dialogs.h"
#include "support/gridtyping.h"

#include <QLineEdit>
#include <QTest>
#include <algorithm>

// The ways a hand ends an edit in a grid's cell. All but Enter leave the typed text without it;
// ByTheCommand leaves the editor open for the caller's command, its button pressed with PressAt.
enum class CellLeaving { Enter, UpArrow, DownArrow, PressOnAnotherRow, PressOutsideTheGrid, ByTheCommand };

inline const char* CellLeavingName(CellLeaving how)
{
    switch (how) {
    case CellLeaving::Enter:
        return "Enter";
    case CellLeaving::UpArrow:
        return "the Up arrow";
    case CellLeaving::DownArrow:
        return "the Down arrow";
    case CellLeaving::PressOnAnotherRow:
        return "a press on another row";
    case CellLeaving::PressOutsideTheGrid:
        return "a press outside the grid";
    case CellLeaving::ByTheCommand:
        return "the command pressed while the cell is open";
    }
    return "";
}

inline constexpr CellLeaving EveryCellLeaving[] = {CellLeaving::Enter,
                                                   CellLeaving::UpArrow,
                                                   CellLeaving::DownArrow,
                                                   CellLeaving::PressOnAnotherRow,
                                                   CellLeaving::PressOutsideTheGrid,
                                                   CellLeaving::ByTheCommand};

// The ways short of a command of the window: the first values of CellLeaving, up to ByTheCommand.
inline constexpr int CellLeavingByHand = int(CellLeaving::ByTheCommand);

// Leaves the grid's open editor as `how` says: a press on `otherRow` (same column), or at the middle
// of `outside`, a widget of the window that is no part of the grid. An arrow or a press still lands
// where it would have without the typing.
inline void LeaveTypedCell(StringGrid* grid, QLineEdit* editor, CellLeaving how, int otherRow, QWidget* outside)
{
    const int col = grid->Col();
    const int row = grid->Row();
    switch (how) {
    case CellLeaving::Enter:
        QTest::keyClick(editor, Qt::Key_Return);
        break;
    case CellLeaving::UpArrow:
        QTest::keyClick(editor, Qt::Key_Up);
        EXPECT_EQ(grid->Row(), std::max(row - 1, grid->FixedRows()));
        break;
    case CellLeaving::DownArrow:
        QTest::keyClick(editor, Qt::Key_Down);
        EXPECT_EQ(grid->Row(), std::min(row + 1, grid->RowCount() - 1));
        break;
    case CellLeaving::PressOnAnotherRow:
        PressCell(grid, col, otherRow);
        EXPECT_EQ(grid->Row(), otherRow);
        break;
    case CellLeaving::PressOutsideTheGrid:
        PressAt(outside, outside->rect().center());
        break;
    case CellLeaving::ByTheCommand:
        break;
    }
}

// Types `text` into the cell and leaves it as `how` says (see LeaveTypedCell).
inline void TypeInCellAndLeave(StringGrid* grid, int col, int row, const QString& text, CellLeaving how, int otherRow,
                               QWidget* outside)
{
    QLineEdit* editor = TypeInCellLeavingItOpen(grid, col, row, text);
    ASSERT_NE(editor, nullptr);
    LeaveTypedCell(grid, editor, how, otherRow, outside);
}
