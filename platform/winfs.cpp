#include "platform/winfs.h"

#include <QDir>
#include <QFileInfo>

QString NativePath(const QString& storedPath)
{
    QString path = storedPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

QString ResolveCaseInsensitive(const QString& path)
{
    const QString native = NativePath(path);
    const QFileInfo info(native);
    if (native.isEmpty() || info.exists())
        return native;
    QDir dir = info.dir();
    if (!dir.exists()) {
        const QString parent = ResolveCaseInsensitive(info.path());
        if (parent == info.path() || !QFileInfo(parent).isDir())
            return native;
        dir = QDir(parent);
    }
    const QString wanted = info.fileName();
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return dir.filePath(wanted);
}

bool IsSameFile(const QString& a, const QString& b)
{
    const QFileInfo fa(NativePath(a));
    const QFileInfo fb(NativePath(b));
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}
