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
#include <QtEndian>

#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Bytes of a regular file, and nothing from anything else: a pipe without a writer would block the
// reader for ever and a device may act on being opened. The type is looked at before the open and
// again on the open file, which is opened without waiting, so nothing put in its place meanwhile is
// read either.
// Nothing (no value) when the file is no regular file or cannot be opened.
std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 offset, qint64 length)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> bytes;
    struct stat status;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        bytes.emplace();
        bytes->resize(length);
        qint64 done = 0;
        while (done < length) {
            const ssize_t got = ::pread(fd, bytes->data() + done, size_t(length - done), off_t(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += got;
        }
        bytes->truncate(done);
    }
    ::close(fd);
    return bytes;
}

// As much of a file as the type database looks at.
constexpr qint64 HeadLength = 16384;

// A program of the other family: "MZ" and, where the header offset at 0x3C points, the signature of
// a 32 or 64-bit ("PE\0\0") or a 16-bit ("NE") program. "MZ" alone is how a plain note may begin.
bool IsWindowsProgram(const QString& path, const QByteArray& head)
{
    if (!head.startsWith("MZ") || head.size() < 0x40)
        return false;
    const quint32 offset = qFromLittleEndian<quint32>(head.constData() + 0x3C);
    const QByteArray signature =
        qint64(offset) + 4 <= head.size() ? head.mid(offset, 4) : ReadRegularFile(path, offset, 4).value_or(QByteArray());
    return signature == QByteArray("PE\0\0", 4) || signature.startsWith("NE");
}

// A program or a script by its content, whatever its name: an interpreter line, the headers of the
// programs of either family, a launcher's group, or a runnable type found in its first bytes.
bool HasRunnableContent(const QString& path, const QByteArray& head, const QMimeType& type)
{
    QByteArray text = head;
    if (text.startsWith("\xef\xbb\xbf"))
        text.remove(0, 3);
    if (text.startsWith("#!") || text.startsWith("\x7f\x45LF") || IsWindowsProgram(path, head) ||
        text.trimmed().startsWith("[Desktop Entry]"))
        return true;
    // The type database calls everything that begins with "MZ" a program; the header above decides.
    if (head.startsWith("MZ") && (type.inherits(QStringLiteral("application/x-ms-dos-executable")) ||
                                  type.inherits(QStringLiteral("application/x-executable"))))
        return false;
    return HasRunnableType(type);
}

// A name with a suffix after its first character, as the desktops read it.
bool HasSuffix(const QString& name)
{
    return NameAsOpened(name).lastIndexOf(QLatin1Char('.')) > 0;
}

bool HasExecuteBit(const QFileInfo& info)
{
    return info.permissions() & (QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther);
}

// The file the shell is handed, and for a symbolic link the file it leads to as well; none for a
// folder.
QStringList JudgedPaths(const QString& file)
{
    const QString target = ShellTargetPath(file);
    const QFileInfo info(target);
    if (info.isDir())
        return {};
    QStringList paths{target};
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        paths << info.canonicalFilePath();
    return paths;
}

} // namespace

bool IsUnreadableProgram(const QString& file)
{
    for (const QString& path : JudgedPaths(file)) {
        const QFileInfo each(path);
        if (each.isFile() && HasExecuteBit(each) && !ReadRegularFile(path, 0, 0))
            return true;
    }
    return false;
}

bool IsRunnableFile(const QString& file)
{
    const QMimeDatabase types;
    for (const QString& path : JudgedPaths(file)) {
        const QFileInfo each(path);
        for (const QString& name : NamesAsOpened(each.fileName()))
            if (HasRunnableSuffix(name) || HasRunnableType(types.mimeTypeForFile(name, QMimeDatabase::MatchExtension)))
                return true;
        const std::optional<QByteArray> read = ReadRegularFile(path, 0, HeadLength);
        // What its user may run but not read cannot be told from a document, and the shell would run it.
        if (!read && each.isFile() && HasExecuteBit(each))
            return true;
        const QByteArray head = read.value_or(QByteArray());
        const QMimeType type = types.mimeTypeForData(head);
        if (HasRunnableContent(path, head, type))
            return true;
        // Every file of a FAT stick or of a share mounted as it comes has an execute bit, so the bit
        // alone makes no program of a document. It counts for a file with no suffix whose content
        // names no document: a text, which a shell runs as a script, or bytes of no known type (a
        // bare "MZ" among them), a program of some format the system may run all the same.
        if (each.isFile() && !HasSuffix(each.fileName()) && HasExecuteBit(each) &&
            (type.isDefault() || type.inherits(QStringLiteral("text/plain")) || head.startsWith("MZ")))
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
