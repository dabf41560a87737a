#include "core/filedialogs.h"

#include "core/globaldata.h"
#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "platform/winfs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

void PrepareFileDialog(FileDialogSettings& dialog, const QString& documentFolder)
{
    const QString folder = DialogInitialFolder(dialog.FileName, dialog.InitialDir, documentFolder);
    if (folder.isEmpty())
        return;
    for (QChar c : dialog.FileName) {
        if (IsPathSeparator(c)) {
            dialog.FileName = FileNameOfPath(dialog.FileName);
            break;
        }
    }
    dialog.InitialDir = folder;
}

// The description / patterns pairs of a filter.
QList<QPair<QString, QStringList>> FilterPairs(const QString& filter)
{
    QList<QPair<QString, QStringList>> pairs;
    const QStringList items = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : items[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (IsNotBlank(p))
                patterns.append(TrimBlanks(p));
        if (!patterns.isEmpty())
            pairs.append({TrimBlanks(items[i]), patterns});
    }
    if (pairs.isEmpty() && items.size() == 1 && IsNotBlank(items[0]))
        pairs.append({QString(), {TrimBlanks(items[0])}});
    return pairs;
}

bool ExecuteFileDialog(FileDialogSettings& dialog, bool save)
{
    QString chosen;
    if (DialogHook::IsScripted()) {
        DialogHook::Record(save ? QStringLiteral("savedialog") : QStringLiteral("opendialog"), dialog.Title,
                           dialog.Filter);
        const std::optional<QString> name = DialogHook::TakeFileName();
        if (!name || name->isEmpty())
            return false;
        chosen = *name;
    } else {
        QFileDialog fileDialog;
        ApplyFileDialogSettings(fileDialog, dialog);
        fileDialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        fileDialog.setFileMode(save || dialog.AllowNewFile ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (DialogHook::ExecModal(&fileDialog) != QDialog::Accepted || fileDialog.selectedFiles().isEmpty())
            return false;
        chosen = fileDialog.selectedFiles().constFirst();
    }
    if (save)
        chosen = TypedFileName(chosen, dialog.DefaultExt, dialog.Filter);
    dialog.FileName = chosen;
    return true;
}

} // namespace

void PrepareOpenDialog(FileDialogSettings& dialog, const QString& documentFolder)
{
    PrepareFileDialog(dialog, documentFolder);
}

void PrepareSaveDialog(FileDialogSettings& dialog, const QString& documentFolder)
{
    PrepareFileDialog(dialog, documentFolder);
}

bool ExecuteOpenDialog(FileDialogSettings& dialog)
{
    return ExecuteFileDialog(dialog, false);
}

bool ExecuteSaveDialog(FileDialogSettings& dialog)
{
    return ExecuteFileDialog(dialog, true);
}

QString TypedFileName(const QString& typed, const QString& defaultExt, const QString& filter)
{
    if (IsBlank(defaultExt))
        return typed;
    const QString name = FileNameOfPath(NativePath(typed));
    for (const QString& pattern : FilterPatterns(filter)) {
        if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*")) {
            if (name.lastIndexOf(QLatin1Char('.')) > 0)
                return typed;
            continue;
        }
        if (pattern.startsWith(QLatin1String("*.")) && HasOwnExtension(name, pattern.mid(2)))
            return typed;
    }
    return AddOwnExtension(typed, defaultExt);
}

QStringList QtFileFilters(const QString& filter)
{
    QStringList filters;
    for (const auto& [description, patterns] : FilterPairs(filter)) {
        const QString list = patterns.join(QLatin1Char(' '));
        filters.append(description.isEmpty() ? list : description + QStringLiteral(" (") + list + QLatin1Char(')'));
    }
    return filters;
}

QStringList FilterPatterns(const QString& filter)
{
    QStringList patterns;
    for (const auto& pair : FilterPairs(filter))
        patterns += pair.second;
    return patterns;
}

bool MatchesFileFilter(const QString& fileName, const QString& filter)
{
    const QStringList patterns = FilterPatterns(filter);
    if (patterns.isEmpty())
        return true;
    const QString name = FileNameOfPath(NativePath(fileName));
    for (const QString& pattern : patterns) {
        // "*.*" means every file, also one without a dot, as on the platform the filters come from.
        if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*"))
            return true;
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(name).hasMatch())
            return true;
    }
    return false;
}

void ApplyFileDialogSettings(QFileDialog& dialog, const FileDialogSettings& settings)
{
    // The platform's own dialog would apply the filters case-sensitively on this system.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setWindowTitle(settings.Title);
    if (IsNotBlank(settings.InitialDir))
        dialog.setDirectory(NativePath(settings.InitialDir));
    const QStringList filters = QtFileFilters(settings.Filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (IsNotBlank(settings.DefaultExt))
        dialog.setDefaultSuffix(settings.DefaultExt);
    if (IsNotBlank(settings.FileName))
        dialog.selectFile(NativePath(settings.FileName));
}
