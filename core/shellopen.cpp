#include "core/shellopen.h"

#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "platform/winfs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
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

QString ShellTargetPath(const QString& file)
{
    if (file.trimmed().isEmpty())
        return file;
    // ".." is read by its text before the name is looked up, as the other family's shell does.
    return ResolveCaseInsensitive(QDir::cleanPath(NativePath(file)));
}

void OpenWithShell(const QString& file)
{
    OpenPath(QStringLiteral("open"), ShellTargetPath(file));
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

// The names the desktops may go by: the whole name, and the file part and each stream part of a
// name such as "setup.exe::$DATA", which the other family opens as "setup.exe".
QStringList NamesAsOpened(const QString& name)
{
    QStringList names{NameAsOpened(name)};
    if (name.contains(QLatin1Char(':')))
        for (const QString& part : name.split(QLatin1Char(':'), Qt::SkipEmptyParts))
            names << NameAsOpened(part);
    return names;
}

// Launchers, scripts, installers, packages, disk images that mount and run, documents that carry
// macros, and help or web files that carry code: what the desktops of either family run, install or
// hand to an interpreter when they are "opened".
bool HasRunnableSuffix(const QString& name)
{
    static const QSet<QString> runnableSuffixes = {
        // programs, libraries and packages
        "exe", "com", "scr", "pif", "cpl", "dll", "ocx", "sys", "drv", "elf", "bin", "run", "so", "ko", "appimage",
        "msi", "msp", "mst", "msu", "msix", "msixbundle", "appx", "appxbundle", "appinstaller", "cab", "diagcab", "deb",
        "rpm", "apk", "snap", "flatpak", "flatpakref", "flatpakrepo", "pkg", "dmg", "app", "jar", "jnlp", "xbap",
        "application", "appref-ms", "gadget", "vsto", "xll", "wll",
        // launchers and shortcuts
        "desktop", "kdelnk", "lnk", "url", "website", "webpnp", "scf", "settingcontent-ms", "library-ms",
        "searchconnector-ms", "xnk", "shb", "shs", "printerexport", "theme", "themepack", "wsb",
        // scripts
        "sh", "bash", "csh", "tcsh", "ksh", "zsh", "fish", "command", "bat", "cmd", "btm", "ps1", "ps1xml", "ps2",
        "ps2xml", "psc1", "psc2", "psd1", "psdm1", "psm1", "pssc", "cdxml", "msh", "msh1", "msh2", "mshxml", "msh1xml",
        "msh2xml", "vb", "vbe", "vbs", "vbp", "vbscript", "js", "jse", "mjs", "wsf", "wsh", "wsc", "ws", "sct", "hta",
        "htc", "py", "pyw", "pyz", "pyzw", "pyc", "pyo", "pyd", "pl", "pm", "rb", "php", "tcl", "lua", "awk", "inf",
        "ins", "isp", "reg", "msc", "mcf", "ops", "plg", "prf", "prg", "vsmacros", "vsw",
        // documents and databases that run their macros
        "docm", "dotm", "xlsm", "xltm", "xlsb", "xlam", "xla", "xlm", "pptm", "potm", "ppam", "ppsm", "sldm", "ade",
        "adp", "accde", "mda", "mdb", "mde", "mdt", "mdw", "mdz", "mad", "maf", "mag", "mam", "maq", "mar", "mas",
        "mat", "mau", "mav", "maw", "fxp", "bas", "crt", "cer", "der", "grp", "cnt", "hpj", "its", "pcd", "osd",
        // disk images that mount and run, and help files that carry code
        "iso", "img", "vhd", "vhdx", "chm", "hlp"};
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && runnableSuffixes.contains(name.mid(dot + 1).toLower());
}

bool HasRunnableType(const QMimeType& type)
{
    static const QStringList runnableTypes = {"application/x-executable",
                                              "application/x-sharedlib",
                                              "application/x-pie-executable",
                                              "application/x-shellscript",
                                              "application/x-desktop",
                                              "application/x-ms-dos-executable",
                                              "application/x-msdownload",
                                              "application/x-msi",
                                              "application/x-ms-shortcut",
                                              "application/x-perl",
                                              "text/x-python",
                                              "text/x-python3",
                                              "application/x-python-code",
                                              "application/x-ruby",
                                              "application/x-php",
                                              "application/javascript",
                                              "text/javascript",
                                              "text/vbscript",
                                              "text/vbscript.encode",
                                              "application/hta",
                                              "application/java-archive",
                                              "application/x-java-archive",
                                              "application/x-executable-script",
                                              "text/x-script",
                                              "application/vnd.ms-cab-compressed",
                                              "application/x-cd-image",
                                              "application/vnd.ms-word.document.macroenabled.12",
                                              "application/vnd.ms-excel.sheet.macroenabled.12",
                                              "application/vnd.ms-excel.addin.macroenabled.12",
                                              "application/vnd.ms-powerpoint.presentation.macroenabled.12"};
    for (const QString& runnable : runnableTypes)
        if (type.inherits(runnable))
            return true;
    return false;
}

// A program or a script by its first bytes, whatever its name: an interpreter line, the headers of
// the programs of either family, a launcher's group.
bool HasRunnableContent(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray head = file.read(512);
    if (head.startsWith("\xef\xbb\xbf"))
        head.remove(0, 3);
    if (head.startsWith("#!") || head.startsWith("\x7f\x45LF") || head.startsWith("MZ"))
        return true;
    return head.trimmed().startsWith("[Desktop Entry]");
}

} // namespace

bool IsRunnableFile(const QString& file)
{
    // Judged on the file the shell is handed, and for a link on the file it leads to as well.
    const QString target = ShellTargetPath(file);
    const QFileInfo info(target);
    if (info.isDir())
        return false;
    QStringList paths{target};
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        paths << info.canonicalFilePath();
    const QMimeDatabase types;
    for (const QString& path : paths) {
        const QFileInfo each(path);
        if (each.exists() &&
            (each.permissions() & (QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther)))
            return true;
        for (const QString& name : NamesAsOpened(each.fileName()))
            if (HasRunnableSuffix(name) || HasRunnableType(types.mimeTypeForFile(name, QMimeDatabase::MatchExtension)))
                return true;
        if (HasRunnableContent(path) || HasRunnableType(types.mimeTypeForFile(each, QMimeDatabase::MatchContent)))
            return true;
    }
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
