#include "core/shellopen.h"

#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "platform/winfs.h"

#include <QDesktopServices>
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

bool IsRunnableFile(const QString& file)
{
    const QFileInfo info(file);
    if (info.isDir())
        return false;
    if (info.isExecutable())
        return true;
    // Launchers and scripts the desktops of either family run when they are "opened".
    static const QStringList runnableSuffixes = {
        "desktop", "sh",  "bash", "csh", "ksh", "zsh",  "fish", "command", "py",  "pyw", "pl",  "rb",
        "php",     "js",  "jse",  "vbs", "vbe", "wsf",  "wsh",  "hta",     "scr", "lnk", "msi", "msp",
        "exe",     "com", "bat",  "cmd", "ps1", "psm1", "jar",  "appimage", "run", "bin", "reg", "pif",
        "cpl",     "inf", "msc",  "scf", "url", "application", "gadget", "elf", "so", "apk", "deb", "rpm"};
    if (runnableSuffixes.contains(info.suffix().toLower()))
        return true;
    static const QStringList runnableTypes = {
        "application/x-executable", "application/x-sharedlib", "application/x-pie-executable",
        "application/x-shellscript", "application/x-desktop", "application/x-ms-dos-executable",
        "application/x-msdownload", "application/x-msi", "application/x-ms-shortcut", "application/x-perl",
        "text/x-python", "text/x-python3", "application/x-ruby", "application/x-php", "application/javascript",
        "text/javascript", "text/vbscript", "text/vbscript.encode", "application/hta", "application/java-archive",
        "application/x-java-archive", "application/x-executable-script", "text/x-script"};
    const QMimeDatabase types;
    for (const QMimeType& type : {types.mimeTypeForFile(info, QMimeDatabase::MatchExtension),
                                  types.mimeTypeForFile(info, QMimeDatabase::MatchContent)})
        for (const QString& runnable : runnableTypes)
            if (type.inherits(runnable))
                return true;
    return false;
}
