#pragma once
#include "platform/stringgrid.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

// Types a text into a cell through the grid's in-place editor, as a user does, and leaves the editor
// open: what ends it (a key, a press elsewhere, a command) is the caller's. The editor typed into.
inline QLineEdit* TypeInCellLeavingItOpen(StringGrid* grid, int col, int row, const QString& text)
{
    grid->SetCurrentCell(col, row);
    grid->setFocus();
    grid->SetEditorMode(true);
    QLineEdit* editor = grid->InplaceEditor();
    EXPECT_NE(editor, nullptr);
    if (!editor)
        return nullptr;
    editor->selectAll();
    QTest::keyClicks(editor, text);
    return editor;
}

// Types a text into a cell through the grid's in-place editor, as a user does, and ends it with a key.
inline void TypeInCell(StringGrid* grid, int col, int row, const QString& text, Qt::Key key = Qt::Key_Return)
{
    if (QLineEdit* editor = TypeInCellLeavingItOpen(grid, col, row, text))
        QTest::keyClick(editor, key);
}

// A press on a cell with the mouse, with the small move a hand makes.
inline void PressCell(StringGrid* grid, int col, int row)
{
    const QPoint at = grid->viewport()->mapFrom(grid, grid->CellRect(col, row).center());
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseMove(grid->viewport(), at + QPoint(2, 1));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at + QPoint(2, 1));
}

// Types a text into the cell the cursor is on, key by key as a hand does (the first key opens the
// cell's editor over what it held), and ends it with Enter; an empty text is Enter alone.
inline void TypeAtCursor(StringGrid* grid, const QString& text)
{
    grid->setFocus();
    if (text.isEmpty()) {
        QTest::keyClick(grid, Qt::Key_Return);
        return;
    }
    QTest::keyClicks(grid, text.left(1));
    QLineEdit* editor = grid->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
}
