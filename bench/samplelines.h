#pragma once
// The line file of a small document that the benchmarks of saves and job files write: twenty
// articles, each a line of its own.
#include "documents/linefiles.h"
#include "documents/measurementlines.h"

#include <QByteArray>
#include <QString>

inline QByteArray SampleLineFileBytes()
{
    MeasurementLineList lines;
    for (int n = 1; n <= 20; ++n) {
        MeasurementLine& line = *AppendLine(lines.Head, lines.Tail);
        line.ItemNumber = n;
        line.ItemCode = QStringLiteral("A.%1").arg(n);
        line.Parts = n;
        line.Quantity = n;
        line.UnitPrice = 10;
    }
    const QByteArray bytes = LineFileBytes(lines.Head, 0, 12, 12, 12, false, QString());
    FreeLineList(lines.Head, lines.Tail);
    return bytes;
}
