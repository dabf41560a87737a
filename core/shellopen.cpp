#include "core/shellopen.h"

#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "platform/winfs.h"

#include <QDesktopServices>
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
