#pragma once
// Stand-ins for core routines not merged into this branch yet; removed when they land.
#include "core/texthelpers.h"

#include <QDir>
#include <QString>
#include <cmath>

namespace pendingcore {

inline QString CenterText(const QString& text, int width)
{
    const QString t = text.left(qMax(0, width));
    const int front = (qMax(0, width) - int(t.size())) / 2;
    if (front <= 0)
        return t;
    return (QString(front, QLatin1Char(' ')) + t + QString(width, QLatin1Char(' '))).left(width);
}
inline QString ChartNoteFile(const QString& letter) { return ProgramFilePath("Note" + letter + "StGraf.tmp"); }

} // namespace pendingcore
