/*
 * Finds a fixture beside a test source by trying its __FILE__ as given, then relative to the
 * folder above the executable, then relative to the executable's own folder.
 */
#include "fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

QString SourceFixturePath(const char* sourceFile, const QString& name)
{
    const QString source = QString::fromUtf8(sourceFile);
    // The empty base tries __FILE__ as it stands, which is relative to the current folder when the
    // path is relative.
    const QStringList bases = {QString(), QCoreApplication::applicationDirPath() + "/../",
                               QCoreApplication::applicationDirPath() + "/"};
    for (const QString& base : bases) {
        const QFileInfo info(base + source);
        const QString candidate = info.absolutePath() + "/fixtures/" + name;
        if (QFileInfo::exists(candidate))
            return QDir::cleanPath(candidate);
    }
    return name;
}
