/*
 * Builds push buttons that carry a component name, an optional tooltip and no auto-default, and
 * shows the wait cursor for as long as a WaitCursor lives.
 */
#include "core/widgethelpers.h"

#include <QApplication>
#include <QPushButton>

QPushButton* MakeNamedButton(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}
