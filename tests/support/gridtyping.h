#pragma once
#include "platform/stringgrid.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

// Types a text into a cell through the grid's in-place editor, as a user does, and ends it with a key.
inline void TypeInCell(StringGrid* grid, int col, int row, const QString& text, Qt::Key key = Qt::Key_Return)
{
    grid->SetCurrentCell(col, row);
    grid->setFocus();
    grid->SetEditorMode(true);
    QLineEdit* editor = grid->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, key);
}
