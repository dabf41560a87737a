#include "core/shellopen.h"

#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "platform/winfs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace {

// A URL built from the path, never a command line, so no name can make the shell run anything.
void OpenPath(const QString& verb, const QString& path)
{
    if (DialogHook::IsScripted()) {
        DialogHook::Record(QStringLiteral("shell"), verb, path);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace

void OpenWithShell(const QString& file)
{
    OpenPath(QStringLiteral("open"), ResolveCaseInsensitive(file));
}

void ExploreFolder(const QString& folder)
{
    const QString path = folder.trimmed().isEmpty() ? ProgramFolder() : ResolveProgramRelativePath(folder);
    OpenPath(QStringLiteral("explore"), path);
}

void OpenWebPage(const QUrl& url)
{
    if (DialogHook::IsScripted()) {
        DialogHook::Record(QStringLiteral("shell"), QStringLiteral("open"), url.toString(QUrl::FullyEncoded));
        return;
    }
    QDesktopServices::openUrl(url);
}

namespace {

// The name as the other family's desktop reads it: trailing dots and blanks do not count, so
// "setup.exe." and "setup.exe " are programs as much as "setup.exe".
QString NameAsOpened(const QString& name)
{
    qsizetype end = name.size();
    while (end > 0 && (name[end - 1] == QLatin1Char('.') || name[end - 1].unicode() < 33 || name[end - 1].isSpace()))
        --end;
    return name.left(end);
}

} // namespace

bool IsRunnableFile(const QString& file)
{
    const QFileInfo info(file);
    if (info.isDir())
        return false;
    if (info.isExecutable())
        return true;
    const QString name = NameAsOpened(info.fileName());
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    // Launchers, scripts, installers, disk images that mount and run, and help or web files that
    // carry code: what the desktops of either family run when they are "opened".
    static const QStringList runnableSuffixes = {
        "desktop", "sh",  "bash", "csh", "ksh", "zsh",  "fish", "command", "py",  "pyw", "pl",  "rb",
        "php",     "js",  "jse",  "vbs", "vbe", "wsf",  "wsh",  "hta",     "scr", "lnk", "msi", "msp",
        "exe",     "com", "bat",  "cmd", "ps1", "psm1", "jar",  "appimage", "run", "bin", "reg", "pif",
        "cpl",     "inf", "msc",  "scf", "url", "application", "gadget", "elf", "so", "apk", "deb", "rpm",
        "jnlp",    "chm", "ws",   "appref-ms", "settingcontent-ms", "library-ms", "msix", "appx", "iso",
        "img",     "vhd", "xbap", "website", "flatpakref", "mst", "hlp", "tcl"};
    if (runnableSuffixes.contains(suffix))
        return true;
    static const QStringList runnableTypes = {
        "application/x-executable", "application/x-sharedlib", "application/x-pie-executable",
        "application/x-shellscript", "application/x-desktop", "application/x-ms-dos-executable",
        "application/x-msdownload", "application/x-msi", "application/x-ms-shortcut", "application/x-perl",
        "text/x-python", "text/x-python3", "application/x-ruby", "application/x-php", "application/javascript",
        "text/javascript", "text/vbscript", "text/vbscript.encode", "application/hta", "application/java-archive",
        "application/x-java-archive", "application/x-executable-script", "text/x-script"};
    const QMimeDatabase types;
    for (const QMimeType& type : {types.mimeTypeForFile(name, QMimeDatabase::MatchExtension),
                                  types.mimeTypeForFile(info, QMimeDatabase::MatchContent)})
        for (const QString& runnable : runnableTypes)
            if (type.inherits(runnable))
                return true;
    return false;
}

QString LinkedLocalFile(const QString& link, const QString& documentFolder)
{
    // Parsed as written: a guessing parse would already have read a relative path against the
    // working folder.
    const QUrl url(link.trimmed(), QUrl::TolerantMode);
    if (!url.isLocalFile())
        return QString();
    const QString path = url.toLocalFile();
    if (path.isEmpty())
        return QString();
    if (!QDir::isRelativePath(path))
        return QDir::cleanPath(path);
    const QString folder = documentFolder.trimmed().isEmpty() ? ProgramFolder() : documentFolder;
    return QDir::cleanPath(QDir(folder).absoluteFilePath(path));
}
