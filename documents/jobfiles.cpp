#include "documents/jobfiles.h"

#include "core/messages.h"
#include "core/texthelpers.h"
#include "platform/atomicsave.h"
#include "platform/winfs.h"
#include "pricelist/pricelistfiles.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const std::vector<JobFileKindInfo> Kinds = {
    {JobFileKind::BillLines, "c6d", true, false, "le righe del computo", false},
    {JobFileKind::BookLines, "L6d", false, true, "le righe del libretto", false},
    {JobFileKind::Summary, "c6t", true, false, "il riepilogo del computo", false},
    {JobFileKind::WorksData, "L6t", true, true, "i dati generali dei lavori"},
    {JobFileKind::StaffList, "TbP", false, true, "l'elenco del personale"},
    {JobFileKind::FortnightList, "L6e", false, true, "la lista quindicinale"},
    {JobFileKind::Cover, "cop", true, true, "la copertina"},
};

constexpr int FortnightCodeLength = 7;

bool IsDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(),
                                          [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

bool HasExtension(const QString& fileName, const char* extension)
{
    const int size = int(qstrlen(extension));
    return fileName.size() > size + 1 && fileName[fileName.size() - size - 1] == QLatin1Char('.') &&
           fileName.endsWith(QLatin1String(extension), Qt::CaseInsensitive);
}

// The document's name in a file name of `kind`: before the extension, and for a fortnightly list
// before its seven digits too. Empty when the name is none of that kind's.
QString DocumentStem(const QString& fileName, JobFileKind kind)
{
    const char* extension = JobFileKindOf(kind).Extension;
    if (!HasExtension(fileName, extension))
        return QString();
    QString stem = fileName.left(fileName.size() - int(qstrlen(extension)) - 1);
    if (kind != JobFileKind::FortnightList)
        return stem;
    const QString code = stem.right(FortnightCodeLength);
    if (stem.size() <= FortnightCodeLength || !IsDigits(code))
        return QString();
    stem.chop(FortnightCodeLength);
    return stem;
}

// A backup ("LavoroL6t.old") is its document's as the file it keeps ("Lavoro.L6t"): that file's
// name, or the name itself for any other file.
const QLatin1String BackupSuffix(".old");

bool IsBackupName(const QString& fileName)
{
    return fileName.endsWith(BackupSuffix, Qt::CaseInsensitive) && fileName.size() > BackupSuffix.size() + 3;
}

QString KeptFileName(const QString& fileName)
{
    if (!IsBackupName(fileName))
        return fileName;
    const QString file = fileName.chopped(BackupSuffix.size());
    return file.chopped(3) + QLatin1Char('.') + file.right(3);
}

// The name every file of the document that `fileName` belongs to begins with: the document's name,
// or the file's own for a file of no document.
QString DocumentPrefix(const QString& fileName)
{
    const QString kept = KeptFileName(fileName);
    const std::optional<JobFileKind> kind = JobFileKindOfName(kept);
    return kind ? DocumentStem(kept, *kind) : fileName;
}

} // namespace

const JobFileKindInfo& JobFileKindOf(JobFileKind kind)
{
    return *std::find_if(Kinds.begin(), Kinds.end(), [&](const JobFileKindInfo& info) { return info.Kind == kind; });
}

std::optional<JobFileKind> JobFileKindOfName(const QString& fileName)
{
    for (const JobFileKindInfo& info : Kinds)
        if (!DocumentStem(fileName, info.Kind).isEmpty())
            return info.Kind;
    return std::nullopt;
}

QString JobFileName(const QString& name, JobFileKind kind, const QString& code)
{
    return name + code + QLatin1Char('.') + QLatin1String(JobFileKindOf(kind).Extension);
}

JobFolder::JobFolder(const QString& folder) : path_(folder)
{
    names_ = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : std::as_const(names_))
        byFolded_[name.toLower()].append(name);
}

JobFolder::JobFolder(const QString& folder, const QString& name) : path_(folder)
{
    // The entries as the listing above takes them: every one but a folder (a link to one included).
    const QDir dir(folder);
    for (const QString& entry : FolderEntryNames(folder)) {
        if (!entry.startsWith(name, Qt::CaseInsensitive))
            continue;
        const QFileInfo info(dir.filePath(entry));
        if ((info.exists() || info.isSymLink()) && !info.isDir())
            names_ << entry;
    }
    std::sort(names_.begin(), names_.end());
    for (const QString& entry : std::as_const(names_))
        byFolded_[entry.toLower()].append(entry);
}

QString JobFolder::FilePath(const QString& fileName) const
{
    return QDir(path_).filePath(fileName);
}

bool JobFolder::HasExactly(const QString& fileName) const
{
    const auto it = byFolded_.constFind(fileName.toLower());
    return it != byFolded_.constEnd() && it->contains(fileName);
}

QStringList JobFolder::Spellings(const QString& fileName) const
{
    return byFolded_.value(fileName.toLower());
}

bool JobFolder::HasDocument(const QString& name, JobFileKind kind) const
{
    return byFolded_.contains(JobFileName(name, kind).toLower());
}

QString JobFolder::DocumentName(const QString& name, JobFileKind kind) const
{
    const QString file = JobFileName(name, kind);
    if (HasExactly(file))
        return name;
    const auto it = byFolded_.constFind(file.toLower());
    if (it == byFolded_.constEnd() || it->isEmpty())
        return name;
    return DocumentStem(it->front(), kind);
}

// A file of `kind` named after `fileStem` is the document `name`'s when the two names are one, or
// differ only by case while at most one document of each kind that reads it stands under that name
// in any case: it is then that document, however it is spelt. Where two documents of one kind stand
// under spellings of the name, each has the files of its own exact name and none has the others.
bool JobFolder::BelongsTo(const QString& fileStem, const QString& name, JobFileKind kind) const
{
    if (fileStem == name)
        return true;
    if (fileStem.compare(name, Qt::CaseInsensitive) != 0)
        return false;
    const JobFileKindInfo& info = JobFileKindOf(kind);
    for (JobFileKind lines : {JobFileKind::BillLines, JobFileKind::BookLines}) {
        if ((lines == JobFileKind::BillLines && !info.ReadByBill) ||
            (lines == JobFileKind::BookLines && !info.ReadByBook))
            continue;
        const auto documents = byFolded_.constFind(JobFileName(name, lines).toLower());
        if (documents == byFolded_.constEnd())
            continue;
        QStringList stems;
        for (const QString& document : *documents)
            stems << DocumentStem(document, lines);
        stems.removeDuplicates();
        if (stems.size() > 1)
            return false;
    }
    return true;
}

QString JobFolder::Resolve(const QString& fileName) const
{
    const auto it = byFolded_.constFind(fileName.toLower());
    if (it == byFolded_.constEnd() || it->contains(fileName))
        return FilePath(fileName);
    const bool isBackup = IsBackupName(fileName);
    const std::optional<JobFileKind> kind = JobFileKindOfName(KeptFileName(fileName));
    for (const QString& candidate : *it) {
        if (!kind)
            return FilePath(candidate);
        // The document's own lines are reached in any case; a companion or a backup only when it is
        // no other document's.
        if ((!isBackup && (*kind == JobFileKind::BillLines || *kind == JobFileKind::BookLines)) ||
            BelongsTo(DocumentStem(KeptFileName(candidate), *kind), DocumentStem(KeptFileName(fileName), *kind), *kind))
            return FilePath(candidate);
    }
    return FilePath(fileName);
}

QString JobFolder::Existing(const QString& name, JobFileKind kind) const
{
    const QString fileName = JobFileName(name, kind);
    const QString found = Resolve(fileName);
    return HasExactly(QFileInfo(found).fileName()) ? found : QString();
}

std::vector<FortnightFile> JobFolder::FortnightLists(const QString& name) const
{
    std::vector<FortnightFile> lists;
    QHash<QString, size_t> byCode; // folded code -> its place in `lists`
    for (const QString& fileName : names_) {
        const QString stem = DocumentStem(fileName, JobFileKind::FortnightList);
        if (stem.isEmpty() || !BelongsTo(stem, name, JobFileKind::FortnightList))
            continue;
        // Half, month and year: "1032024" is the first half of March 2024.
        const QString code = fileName.mid(stem.size(), FortnightCodeLength);
        const auto known = byCode.constFind(code);
        if (known != byCode.constEnd()) {
            if (stem == name)
                lists[*known] = {fileName, code};
            continue;
        }
        byCode.insert(code, lists.size());
        lists.push_back({fileName, code});
    }
    return lists;
}

QString ResolveJobFile(const QString& path)
{
    const QString native = NativePath(path);
    const QFileInfo file(native);
    // A name that is there is that file, a link included; a folder not there is found in any case.
    if (native.isEmpty() || file.exists() || file.isSymLink())
        return native;
    if (!file.dir().exists())
        return ResolveCaseInsensitive(native);
    const QString fileName = file.fileName();
    return JobFolder(file.absolutePath(), DocumentPrefix(fileName)).Resolve(fileName);
}

namespace {

QString DocumentKindText(JobFileKind lines)
{
    return lines == JobFileKind::BillLines ? QStringLiteral("il computo metrico")
                                           : QStringLiteral("il libretto delle misure");
}

QString FileList(const std::vector<JobDeletion::File>& files)
{
    QString text;
    for (const JobDeletion::File& file : files)
        text += QStringLiteral("  ") + file.Name + QStringLiteral(" (") + file.Description + QStringLiteral(")\n");
    return text;
}

QString NativeText(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

JobDeletion PlanJobDeletion(const QString& path, JobFileKind lines)
{
    JobDeletion deletion;
    deletion.Lines = lines;
    const QFileInfo info(NativePath(path));
    const bool bill = lines == JobFileKind::BillLines;
    const JobFileKind partnerLines = bill ? JobFileKind::BookLines : JobFileKind::BillLines;
    OneListingPerFolder oneListing;
    // A save under this name killed after it was made comes first, as at every reader.
    if (!CompleteDocumentSavedWithList(info.absoluteFilePath())) {
        const QString manifest = PriceListSaveManifest(info.absoluteFilePath());
        const QString refusal = ListFileRefusalText(manifest);
        deletion.Refusal = QStringLiteral("Cancellazione non eseguita: la modifica in sospeso [%1] dei file di \"%2\" "
                                          "non può essere completata%3. Nessun file è stato cancellato.")
                               .arg(NativeText(manifest), NativeText(info.absoluteFilePath()),
                                    refusal.isEmpty() ? QString() : QStringLiteral(": ") + refusal);
        return deletion;
    }
    const JobFolder folder(info.absolutePath(), info.fileName());
    const QString linesFile = JobFileName(info.fileName(), lines);
    const QStringList spellings = folder.Spellings(linesFile);
    if (!folder.HasExactly(linesFile) && spellings.size() > 1) {
        QStringList files;
        for (const QString& spelling : spellings)
            files << QLatin1Char('"') + NativeText(folder.FilePath(spelling)) + QLatin1Char('"');
        deletion.Refusal = QStringLiteral("Cancellazione non eseguita: il nome \"%1\" è di più documenti, che "
                                          "differiscono solo per maiuscole e minuscole: %2. Scrivere il nome "
                                          "esattamente come quello del documento da cancellare.")
                               .arg(info.fileName(), files.join(QStringLiteral(", ")));
        return deletion;
    }
    const QString name = folder.DocumentName(info.fileName(), lines);
    deletion.Document = folder.FilePath(name);
    if (folder.HasDocument(name, partnerLines))
        deletion.Partner = folder.FilePath(folder.DocumentName(name, partnerLines));
    const auto add = [&](std::vector<JobDeletion::File>& to, const QString& file, const QString& description) {
        if (std::none_of(to.begin(), to.end(), [&](const JobDeletion::File& f) { return f.Name == file; }))
            to.push_back({file, description});
    };
    for (const JobFileKindInfo& what : Kinds) {
        const bool reads = bill ? what.ReadByBill : what.ReadByBook;
        // The job's files go with its last document, whichever of them reads each; while the other
        // stands they stay, and those this one reads are named as staying.
        if (what.Kind == partnerLines || (!reads && (!what.OfJob || !deletion.Partner.isEmpty())))
            continue;
        const bool kept = what.Kind != lines && what.OfJob && !deletion.Partner.isEmpty();
        QStringList files;
        if (what.Kind == JobFileKind::FortnightList) {
            for (const FortnightFile& list : folder.FortnightLists(name))
                files << list.FileName;
        } else if (const QString file = folder.Existing(name, what.Kind); !file.isEmpty()) {
            files << QFileInfo(file).fileName();
        }
        for (const QString& file : files)
            add(kept ? deletion.Kept : deletion.Removed, file, QString::fromUtf8(what.Description));
        if (kept || what.Kind == JobFileKind::Cover)
            continue;
        // The backups of what goes hold the same job: they go too.
        const QStringList backedUp =
            what.Kind == JobFileKind::FortnightList ? files : QStringList{JobFileName(name, what.Kind)};
        for (const QString& file : backedUp) {
            const QString backup = QFileInfo(OldBackupPath(folder.FilePath(file))).fileName();
            const QString found = QFileInfo(folder.Resolve(backup)).fileName();
            if (folder.HasExactly(found))
                add(deletion.Removed, found, QStringLiteral("la copia di riserva di ") + file);
        }
    }
    return deletion;
}

QString JobDeletionQuestion(const JobDeletion& deletion)
{
    const bool bill = deletion.Lines == JobFileKind::BillLines;
    QString text = (bill ? QStringLiteral("Cancellazione Computo Metrico \"")
                         : QStringLiteral("Cancellazione Libretto delle Misure \"")) +
                   NativeText(deletion.Document) + QStringLiteral("\".\nSi cancellano i file:\n") +
                   FileList(deletion.Removed);
    if (!deletion.Kept.empty())
        text += QStringLiteral("Restano, perché li legge anche ") +
                DocumentKindText(bill ? JobFileKind::BookLines : JobFileKind::BillLines) + QStringLiteral(" \"") +
                NativeText(deletion.Partner) + QStringLiteral("\":\n") + FileList(deletion.Kept);
    return text + QStringLiteral("Confermi cancellazione?");
}

bool DeleteJobDocument(const JobDeletion& deletion)
{
    if (!deletion.Refusal.isEmpty()) {
        ReportError(deletion.Refusal);
        return false;
    }
    if (deletion.Removed.empty())
        return true;
    OneListingPerFolder oneListing;
    const QDir folder = QFileInfo(deletion.Document).absoluteDir();
    // The change goes through the manifest of the document's list: the one every reader of the
    // document, of its job's files and of its list finishes first, so a kill leaves no half document
    // that an opening would take for a whole one.
    const QString manifest = PriceListSaveManifest(deletion.Document);
    QString error = ListFileRefusalText(manifest);
    std::vector<QString> removed;
    for (const JobDeletion::File& file : deletion.Removed)
        removed.push_back(folder.filePath(file.Name));
    const bool made = error.isEmpty() && CompleteDocumentSavedWithList(deletion.Document) &&
                      SaveFilesTogether(manifest, {}, removed, &error);
    QStringList left;
    for (const JobDeletion::File& file : deletion.Removed) {
        const QFileInfo still(folder.filePath(file.Name));
        if (still.exists() || still.isSymLink())
            left << file.Name;
    }
    if (made && left.isEmpty())
        return true;
    const QFileInfo pending(manifest);
    QString text = QStringLiteral("Cancellazione di \"") + NativeText(deletion.Document) +
                   QStringLiteral("\" non completata: ") +
                   (qsizetype(deletion.Removed.size()) == left.size()
                        ? QStringLiteral("nessun file è stato cancellato.")
                        : QStringLiteral("restano i file ") + left.join(QStringLiteral(", ")) + QLatin1Char('.'));
    if (!left.isEmpty() && (pending.exists() || pending.isSymLink()))
        text += QStringLiteral(" La cancellazione sarà completata alla prossima apertura del documento.");
    if (!error.isEmpty())
        text += QLatin1Char(' ') + error;
    ReportError(text);
    return false;
}

bool AskAndDeleteJobDocument(const QString& path, JobFileKind lines)
{
    const JobDeletion deletion = PlanJobDeletion(path, lines);
    if (!deletion.Refusal.isEmpty()) {
        ReportError(deletion.Refusal);
        return false;
    }
    if (deletion.Removed.empty()) {
        ShowNotice(QStringLiteral("Nessun file da cancellare: ") + DocumentKindText(lines) + QStringLiteral(" \"") +
                   NativeText(deletion.Document) + QStringLiteral("\" non c'è."));
        return false;
    }
    return AskYesNo(JobDeletionQuestion(deletion)) && DeleteJobDocument(deletion);
}
