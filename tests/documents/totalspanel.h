#pragma once
// The totals panel of a line editor: the partial figures of the cursor row's article, the amount up
// to the cursor, the document's total and its safety.
#include "documents/lineeditorwindow.h"
#include "platform/stringgrid.h"

#include <QLabel>
#include <QStringList>
#include <QTest>

inline QStringList TotalsPanel(const LineEditorWindow* form)
{
    return {form->Label7->text(),  form->Label8->text(),  form->Label14->text(),     form->Label15->text(),
            form->Label11->text(), form->Label12->text(), form->StaticText2->text()};
}

// The panel as a hand's move off the cursor row and back sums it anew.
inline QStringList TotalsPanelSummedAgain(LineEditorWindow* form)
{
    const int row = form->StringGrid1->Row();
    form->StringGrid1->setFocus();
    QTest::keyClick(form->StringGrid1, Qt::Key_Down);
    QTest::keyClick(form->StringGrid1, Qt::Key_Up);
    EXPECT_EQ(form->StringGrid1->Row(), row);
    return TotalsPanel(form);
}
