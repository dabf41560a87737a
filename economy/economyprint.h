#pragma once
#include "core/settings.h"

#include <QStringList>

class Canvas;
struct WorkOrder;
struct FortnightListView;
struct Fortnight;

// The pages of a work order and of a fortnightly list, drawn with the millimetre primitives of
// the sheet canvas: into the shared preview bitmap (a measuring pass first counts the pages,
// page headers included) or onto a printer canvas, one document per copy. False when a pass
// failed ("Errore durante la stampa" shown, the document aborted, no further copy).
bool PrintWorkOrderPages(const WorkOrder& order, const TEconomyPrintSettings& settings, bool preview, Canvas* printer);
bool PrintFortnightListPages(const FortnightListView& view, const Fortnight& f, const QStringList& worksDone,
                             const TEconomyPrintSettings& settings, bool preview, Canvas* printer);
