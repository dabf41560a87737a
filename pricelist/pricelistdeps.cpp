/*
 * Short forms of routines: a format code shows as its number and editing keeps it, module access
 * is always granted, help records its topic through DialogHook, and RTF loading always fails.
 */
#include "pricelist/pricelistdeps.h"

#include "platform/dialoghook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PriceListDeps {

QString DescribeFormatCode(int code) { return QString::number(code); }
int EditFormatCode(const QString&, int code) { return code; }
bool CheckModuleAccess(int, bool, bool) { return true; }
void ShowHelpTopic(const QString& topic)
{
    DialogHook::Record(QStringLiteral("help"), QString(), topic);
}
bool LoadRtfFile(const QString&, QTextEdit*) { return false; }

} // namespace PriceListDeps
