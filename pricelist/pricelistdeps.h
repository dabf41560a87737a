#pragma once
// Routines this folder takes from core units that are not merged yet; until then they are
// provided here in their documented form. This header is the one place to switch over.
#include "core/messages.h"
#include "core/globaldata.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"

#include <QString>

class QTextEdit;
class QWidget;

namespace PriceListDeps {
QString DescribeFormatCode(int code);
int EditFormatCode(const QString& title, int code);
bool CheckModuleAccess(int module, bool modifying, bool showMessage);
void ShowHelpTopic(const QString& topic);
bool LoadRtfFile(const QString& path, QTextEdit* edit);
} // namespace PriceListDeps
