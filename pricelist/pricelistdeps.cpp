#include "pricelist/pricelistdeps.h"

#include "platform/dialoghook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PriceListDeps {

int CodePriority = 2;
int LastHelpTag = -1;

QString DocumentsFolder() { return ProgramFolder(); }
QString DisplayPath(const QString& path) { return path; }

QString NumberedHelpFilePath(const QString& name, int n)
{
    return ProgramFilePath(QStringLiteral("Help/") + name + QString::number(n).rightJustified(2, '0') +
                           QStringLiteral(".rtf"));
}

void LoadSystemSettings() {}
QString DescribeFormatCode(int code) { return QString::number(code); }
int EditFormatCode(const QString&, int code) { return code; }
bool CheckModuleAccess(int, bool, bool) { return true; }
void ShowHelpTopic(const QString& topic)
{
    DialogHook::Record(QStringLiteral("help"), QString(), topic);
}
bool LoadRtfFile(const QString&, QTextEdit*) { return false; }

} // namespace PriceListDeps
