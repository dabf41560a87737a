#pragma once
// The program's style: the platform's own, drawn the same, but an icon that every menu bar makes as it is built and
// shows only when the bar is too narrow (its overflow button's) is read from its image files when first drawn.
#include <QString>

class QStyle;

// A new style over the named one (QApplication::style()->name() for the platform's).
QStyle* NewProgramStyle(const QString& baseStyleName);
