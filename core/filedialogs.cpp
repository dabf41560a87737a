#include "core/filedialogs.h"

#include "core/globaldata.h"
#include "core/messages.h"
#include "core/texthelpers.h"
#include "platform/dialoghook.h"
#include "platform/winfs.h"

#include <QDir>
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

// The kinds of document the program keeps, by extension, as a message names them.
struct DocumentKindName
{
    const char* extension;
    const char* name;
};
constexpr DocumentKindName DocumentKinds[] = {
    {"c6d", "un computo metrico"}, {"L6d", "un libretto delle misure"},  {"LdF", "un libretto dei ferri"},
    {"CrP", "un cronoprogramma"},  {"csc", "una scheda costi cantiere"}, {"e7p", "un elenco prezzi"},
};

const DocumentKindName* KindOfName(const QString& name)
{
    for (const DocumentKindName& kind : DocumentKinds)
        if (HasOwnExtension(name, QLatin1String(kind.extension)))
            return &kind;
    return nullptr;
}

// The extension of the filter's first pattern of one kind ("c6d" of "Computo Metrico|*.c6d"), or empty.
QString FilterExtension(const QString& filter)
{
    for (const QString& pattern : FilterPatterns(filter))
        if (pattern.startsWith(QLatin1String("*.")) && pattern != QLatin1String("*.*"))
            return pattern.mid(2);
    return QString();
}

// The file a name stands for, found whatever its case; empty, with the reason in `refusal`, when no
// file has that very name and two or more differ from it only by case: no rule tells which is meant.
QString FoundFile(const QString& path, QString& refusal)
{
    const QStringList found = CaseInsensitiveMatches(path);
    if (found.size() < 2)
        return found.isEmpty() ? ResolveCaseInsensitive(path) : found.front();
    QStringList files;
    for (const QString& file : found)
        files << QLatin1Char('"') + QDir::toNativeSeparators(file) + QLatin1Char('"');
    refusal = QStringLiteral("Il nome \"%1\" è di più file, che differiscono solo per maiuscole e minuscole: %2. "
                             "Scrivere il nome esattamente come quello del file voluto.")
                  .arg(QFileInfo(NativePath(path)).fileName(), files.join(QStringLiteral(", ")));
    return QString();
}

// The file a name chosen in a dialog stands for, or empty with the reason in `refusal`.
QString ChosenFile(const QString& typed, const QString& extension, const QString& filter, bool document, bool save,
                   bool newFile, QString& refusal)
{
    // In a document window a name stands for a document of its kind: "Prezzi.L6d" there is the bill
    // "Prezzi.L6d.c6d", never the book of that name. A file found but for case is the one the name stands
    // for, as on the disks the names come from: "LAVORO" typed beside Lavoro.c6d is Lavoro.c6d; beside
    // lavoro.c6d and Lavoro.c6d it is refused. An open dialog of another kind takes the file of the name as
    // typed first, whatever its extension.
    QString file;
    if (!save && !document) {
        file = FoundFile(typed, refusal);
        if (!refusal.isEmpty())
            return QString();
    }
    if (save || document || !QFileInfo(file).isFile())
        file = FoundFile(TypedFileName(typed, extension, filter), refusal);
    if (!refusal.isEmpty())
        return QString();
    // The rules below are for names of new files: a name whose file is there names that file.
    if (QFileInfo(file).isFile())
        return file;
    if (document)
        refusal = OtherDocumentKindText(typed, filter, save);
    if (refusal.isEmpty() && (save || newFile))
        refusal = FileNameRule(typed);
    return refusal.isEmpty() ? file : QString();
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
    // A document window's dialog that names no default extension still takes a name without one as its kind's.
    const QString extension =
        dialog.OpensDocument && IsBlank(dialog.DefaultExt) ? FilterExtension(dialog.Filter) : dialog.DefaultExt;
    QString refusal;
    const QString file =
        ChosenFile(chosen, extension, dialog.Filter, dialog.OpensDocument, save, dialog.AllowNewFile, refusal);
    if (file.isEmpty()) {
        ReportError(refusal);
        return false;
    }
    dialog.FileName = file;
    dialog.TypedName = chosen;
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

QString OpenedFileName(const QString& typed, const QString& defaultExt, const QString& filter)
{
    const QString existing = ResolveCaseInsensitive(typed);
    if (QFileInfo(existing).isFile())
        return existing;
    return ResolveCaseInsensitive(TypedFileName(typed, defaultExt, filter));
}

QString TypedDocumentFile(const QString& typed, const QString& folder, const QString& filter, bool save,
                          QString& refusal)
{
    QString path = NativePath(typed);
    if (IsNotBlank(folder) && QFileInfo(path).isRelative()) {
        const QString base = NativePath(folder);
        path = base + (base.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + path;
    }
    return ChosenFile(path, FilterExtension(filter), filter, true, save, true, refusal);
}

QString FileNameRule(const QString& typed)
{
    const QString name = FileNameOfPath(NativePath(typed));
    if (IsBlank(name))
        return QStringLiteral("Nome non valido: \"") + NativePath(typed) +
               QStringLiteral("\" non nomina un file. Scrivere il nome del file dopo la cartella.");
    if (!name.startsWith(QLatin1Char('.')) && !name.endsWith(QLatin1Char('.')) && !name.endsWith(QLatin1Char(' ')))
        return QString();
    return QStringLiteral("Nome non valido: \"") + name +
           QStringLiteral("\". Un nome di file non può essere fatto di soli punti né cominciare con un punto, "
                          "e non può finire con un punto o con uno spazio.");
}

QString OtherDocumentKindText(const QString& typed, const QString& filter, bool save)
{
    const QString name = FileNameOfPath(NativePath(typed));
    const DocumentKindName* kind = KindOfName(name);
    if (!kind || MatchesFileFilter(name, filter))
        return QString();
    const QStringList patterns = FilterPatterns(filter);
    const DocumentKindName* own = patterns.isEmpty() ? nullptr : KindOfName(patterns.constFirst());
    return QStringLiteral("\"") + name + QStringLiteral("\" è il nome di ") + QLatin1String(kind->name) +
           (own ? QStringLiteral(", non di ") + QLatin1String(own->name) : QString()) +
           (save ? QStringLiteral(": nulla è stato salvato. Scegliere un altro nome.")
                 : QStringLiteral(": nulla è stato aperto. Si apre con il comando del suo tipo di documento."));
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
