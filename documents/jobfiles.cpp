#include "documents/jobfiles.h"

#include "core/messages.h"
#include "core/texthelpers.h"
#include "platform/atomicsave.h"
#include "platform/winfs.h"
#include "pricelist/pricelistfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>


namespace {

constexpr const char* OwnListFiles = "i file dell'elenco prezzi";

const std::vector<JobFileKindInfo> Kinds = {
    {JobFileKind::BillLines, "c6d", true, false, "le righe del computo", false},
    {JobFileKind::BookLines, "L6d", false, true, "le righe del libretto", false},
    {JobFileKind::Summary, "c6t", true, false, "il riepilogo del computo", false},
    {JobFileKind::WorksData, "L6t", true, true, "i dati generali dei lavori"},
    {JobFileKind::StaffList, "TbP", false, true, "l'elenco del personale"},
    {JobFileKind::FortnightList, "L6e", false, true, "la lista quindicinale"},
    {JobFileKind::Cover, "cop", true, true, "la copertina"},
    {JobFileKind::WorksBody, "TbC", true, true, "la tabella dei corpi d'opera"},
    // The own list's files are the list's: a deletion of the document leaves them.
    {JobFileKind::ListIndex, "k7y", true, true, OwnListFiles, false, true},
    {JobFileKind::ListArticles, "e7p", true, true, OwnListFiles, false, true},
    {JobFileKind::ListDescriptions, "d7s", true, true, OwnListFiles, false, true},
    {JobFileKind::ListParameters, "d7t", true, true, OwnListFiles, false, true},
    {JobFileKind::ListCategories, "cat", true, true, OwnListFiles, false, true},
    {JobFileKind::ListSearchGroups, "tvw", true, true, OwnListFiles, false, true},
};

constexpr JobFileKind DocumentKinds[] = {JobFileKind::BillLines, JobFileKind::BookLines};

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

// The file name of `kind` whose stem (the document's name, or its list's for a file of its own list)
// is `stem`.
QString FileNameOf(const QString& stem, JobFileKind kind, const QString& code = QString())
{
    return stem + code + QLatin1Char('.') + QLatin1String(JobFileKindOf(kind).Extension);
}

} // namespace

const std::vector<JobFileKindInfo>& JobFileKinds()
{
    return Kinds;
}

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

QString JobFileStem(const QString& fileName, JobFileKind kind)
{
    return DocumentStem(fileName, kind);
}

QString OwnListName(const QString& name)
{
    return RemoveExtension(name);
}

QString JobFileName(const QString& name, JobFileKind kind, const QString& code)
{
    return FileNameOf(JobFileKindOf(kind).OwnList ? OwnListName(name) : name, kind, code);
}

JobFolder::JobFolder(const QString& folder) : path_(folder)
{
    names_ = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    Index();
}

JobFolder::JobFolder(const QString& folder, const QString& prefix) : path_(folder)
{
    // Only the names are compared: in a folder of many other files just those of the name are
    // looked at. Every entry but a folder, as the listing above takes them (a link to one included).
    const QDir dir(folder);
    for (const QString& entry : FolderEntryNames(folder)) {
        if (!entry.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QFileInfo info(dir.filePath(entry));
        if ((info.exists() || info.isSymLink()) && !info.isDir())
            names_ << entry;
    }
    std::sort(names_.begin(), names_.end());
    Index();
}

void JobFolder::Index()
{
    for (const QString& name : std::as_const(names_)) {
        byFolded_[name.toLower()].append(name);
        for (JobFileKind lines : DocumentKinds) {
            const QString document = DocumentStem(name, lines);
            if (!document.isEmpty()) {
                const QString list = OwnListName(document);
                byList_[list.toLower()].push_back({lines, list, name});
            }
        }
    }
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

QStringList JobFolder::ListReaders(const QString& list) const
{
    QStringList documents;
    for (const ListReader& reader : byList_.value(list.toLower()))
        if (BelongsTo(reader.List, list, JobFileKind::ListIndex))
            documents << reader.FileName;
    return documents;
}

QString JobFolder::JobName(const QString& name) const
{
    return Spelling(name, false);
}

// The spellings of `stem` that documents of `lines` kind stand under, as files named after them
// spell it: for a file of an own list, the names of the documents' lists.
QStringList JobFolder::Readers(const QString& stem, JobFileKind lines, bool ownList) const
{
    QStringList spellings;
    if (ownList) {
        for (const ListReader& reader : byList_.value(stem.toLower()))
            if (reader.Lines == lines)
                spellings << reader.List;
    } else {
        for (const QString& document : byFolded_.value(FileNameOf(stem, lines).toLower()))
            spellings << DocumentStem(document, lines);
    }
    spellings.removeDuplicates();
    return spellings;
}

// The spelling a file named after `stem` takes when it is written anew: that of the documents
// standing under the name, else that of the job's other files.
QString JobFolder::Spelling(const QString& stem, bool ownList) const
{
    QStringList spellings;
    for (JobFileKind lines : DocumentKinds)
        spellings << Readers(stem, lines, ownList);
    if (spellings.isEmpty()) {
        for (const JobFileKindInfo& info : Kinds)
            if (info.OwnList == ownList && info.Kind != JobFileKind::FortnightList)
                for (const QString& file : byFolded_.value(FileNameOf(stem, info.Kind).toLower()))
                    spellings << DocumentStem(file, info.Kind);
    }
    spellings.removeDuplicates();
    return spellings.size() == 1 ? spellings.front() : stem;
}

// A file of `kind` named after `fileStem` is the document `name`'s when the two names are one, or
// differ only by case while at most one document of each kind that reads it stands under that name
// in any case: it is then that document, however it is spelt. Where two documents of one kind stand
// under spellings of the name, each has the files of its own exact name and none has the others.
// The names here are the files' stems: a list's name for the files of an own list.
bool JobFolder::BelongsTo(const QString& fileStem, const QString& name, JobFileKind kind) const
{
    if (fileStem == name)
        return true;
    if (fileStem.compare(name, Qt::CaseInsensitive) != 0)
        return false;
    const JobFileKindInfo& info = JobFileKindOf(kind);
    for (JobFileKind lines : DocumentKinds) {
        if ((lines == JobFileKind::BillLines && !info.ReadByBill) ||
            (lines == JobFileKind::BookLines && !info.ReadByBook))
            continue;
        if (Readers(name, lines, info.OwnList).size() > 1)
            return false;
    }
    return true;
}

QString JobFolder::Resolve(const QString& fileName) const
{
    return ResolveAs(fileName, std::nullopt);
}

QString JobFolder::ResolveListFile(const QString& fileName) const
{
    // A pending change or a journal of the list is the list's as its files are.
    return ResolveAs(fileName, JobFileKind::ListIndex);
}

// `listKind`, when set, is the kind a file of no kind of the table is taken for: a file of a list.
QString JobFolder::ResolveAs(const QString& fileName, std::optional<JobFileKind> listKind) const
{
    const auto it = byFolded_.constFind(fileName.toLower());
    if (it != byFolded_.constEnd() && it->contains(fileName))
        return FilePath(fileName);
    const bool isBackup = IsBackupName(fileName);
    const auto kept = [&](const QString& name) { return isBackup ? KeptFileName(name) : name; };
    const std::optional<JobFileKind> ofTable = JobFileKindOfName(kept(fileName));
    const bool known = ofTable || (listKind && fileName.lastIndexOf(QLatin1Char('.')) > 0);
    const JobFileKind kind = ofTable ? *ofTable : listKind.value_or(JobFileKind::ListIndex);
    // The name a file is named after: for a list's file of no kind of the table, all before its
    // extension.
    const auto stemOf = [&](const QString& name) {
        const QString file = kept(name);
        return ofTable ? DocumentStem(file, kind) : file.left(file.lastIndexOf(QLatin1Char('.')));
    };
    if (it != byFolded_.constEnd()) {
        for (const QString& candidate : *it) {
            if (!known)
                return FilePath(candidate);
            // The document's own lines are reached in any case; a companion or a backup only when it
            // is no other document's.
            if ((!isBackup && (kind == JobFileKind::BillLines || kind == JobFileKind::BookLines)) ||
                BelongsTo(stemOf(candidate), stemOf(fileName), kind))
                return FilePath(candidate);
        }
    }
    if (!known || isBackup)
        return FilePath(fileName);
    // Written anew: under the spelling of the job's files there.
    const QString stem = stemOf(fileName);
    return FilePath(Spelling(stem, JobFileKindOf(kind).OwnList) + fileName.mid(stem.size()));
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

namespace {

struct FolderListing
{
    quint64 FilesPut = 0; // FilesPutInPlace() when it was listed
    std::shared_ptr<const JobFolder> Folder;
};

// The listings of the scopes that stand, by folder; empty while none does.
int ListingScopes = 0;
std::map<QString, FolderListing> Listings;

} // namespace

FolderListingScope::FolderListingScope()
{
    ++ListingScopes;
}

FolderListingScope::~FolderListingScope()
{
    if (--ListingScopes == 0)
        Listings.clear();
}

std::shared_ptr<const JobFolder> ListedJobFolder(const QString& folder)
{
    if (ListingScopes == 0)
        return std::make_shared<const JobFolder>(folder);
    const QString key = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    FolderListing& listing = Listings[key];
    // A save since, of this change or of a pending one it finished, may have put a name there.
    if (!listing.Folder || listing.FilesPut != FilesPutInPlace()) {
        listing.FilesPut = FilesPutInPlace();
        listing.Folder = std::make_shared<const JobFolder>(key);
    }
    return listing.Folder;
}

QString JobDocumentPath(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.isEmpty())
        return path;
    // A document of that very name: no listing needed.
    for (JobFileKind lines : DocumentKinds)
        if (QFileInfo::exists(info.dir().filePath(FileNameOf(name, lines))))
            return path;
    const std::shared_ptr<const JobFolder> folder = ListingScopes > 0
                                                        ? ListedJobFolder(info.absolutePath())
                                                        : std::make_shared<const JobFolder>(info.absolutePath(), name);
    const QString spelt = folder->JobName(name);
    return spelt == name ? path : path.left(path.size() - name.size()) + spelt;
}

namespace {

// What a lookup of the file `fileName` alone needs of its folder: the names that begin with the
// name it is named after (the document's, or its list's), which every file of the job and every
// document whose list it is begin with.
std::shared_ptr<const JobFolder> FolderForLookup(const QFileInfo& file)
{
    if (ListingScopes > 0)
        return ListedJobFolder(file.absolutePath());
    const QString name = KeptFileName(file.fileName());
    const std::optional<JobFileKind> kind = JobFileKindOfName(name);
    const QString prefix = kind ? DocumentStem(name, *kind) : name.left(name.lastIndexOf(QLatin1Char('.')));
    return std::make_shared<const JobFolder>(file.absolutePath(), prefix);
}

} // namespace

namespace {

// The file at `path` as `resolve` of its folder reaches it when its exact name is not there.
QString ResolveFile(const QString& path, QString (JobFolder::*resolve)(const QString&) const)
{
    const QString native = NativePath(path);
    const QFileInfo file(native);
    // A name that is there is that file, a link included; a folder not there is found in any case.
    if (native.isEmpty() || file.exists() || file.isSymLink())
        return native;
    if (!file.dir().exists())
        return ResolveCaseInsensitive(native);
    return (*FolderForLookup(file).*resolve)(file.fileName());
}

} // namespace

QString ResolveJobFile(const QString& path)
{
    return ResolveFile(path, &JobFolder::Resolve);
}

QString ResolvePriceListFile(const QString& path)
{
    return ResolveFile(path, &JobFolder::ResolveListFile);
}

namespace {

QString DocumentKindText(JobFileKind lines)
{
    return lines == JobFileKind::BillLines ? QStringLiteral("il computo metrico")
                                           : QStringLiteral("il libretto delle misure");
}

// How many files of one run a message names: a book may have thousands of fortnightly lists.
constexpr qsizetype NamedFiles = 10;

// The files, a line each; of a run of files of one kind (the fortnightly lists, their backups) the
// first are named and the others counted.
QString FileList(const std::vector<JobDeletion::File>& files)
{
    const auto kindOf = [](const JobDeletion::File& file) {
        return std::pair(JobFileKindOfName(KeptFileName(file.Name)), IsBackupName(file.Name));
    };
    QString text;
    for (size_t first = 0; first < files.size();) {
        size_t end = first + 1;
        while (end < files.size() && kindOf(files[end]) == kindOf(files[first]))
            ++end;
        for (size_t i = first; i < std::min(end, first + size_t(NamedFiles)); ++i)
            text += QStringLiteral("  ") + files[i].Name + QStringLiteral(" (") + files[i].Description +
                    QStringLiteral(")\n");
        if (end - first > size_t(NamedFiles))
            text += QStringLiteral("  e altri %1 file dello stesso tipo\n").arg(end - first - size_t(NamedFiles));
        first = end;
    }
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
        if (what.OwnList)
            continue;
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
                        : QStringLiteral("restano i file ") + left.mid(0, NamedFiles).join(QStringLiteral(", ")) +
                              (left.size() > NamedFiles ? QStringLiteral(" e altri %1").arg(left.size() - NamedFiles)
                                                        : QString()) +
                              QLatin1Char('.'));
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
