#include "documents/jobfiles.h"

#include "core/texthelpers.h"
#include "platform/atomicsave.h"
#include "platform/winfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>

#include <dirent.h>
#include <sys/stat.h>

namespace {

constexpr const char* OwnListFiles = "i file dell'elenco prezzi";

const std::vector<JobFileKindInfo> Kinds = {
    {JobFileKind::BillLines, "c6d", true, false, "le righe del computo"},
    {JobFileKind::BookLines, "L6d", false, true, "le righe del libretto"},
    {JobFileKind::Summary, "c6t", true, false, "il riepilogo del computo"},
    {JobFileKind::WorksData, "L6t", true, true, "i dati generali dei lavori"},
    {JobFileKind::StaffList, "TbP", false, true, "l'elenco del personale"},
    {JobFileKind::FortnightList, "L6e", false, true, "la lista quindicinale"},
    {JobFileKind::Cover, "cop", true, true, "la copertina"},
    {JobFileKind::WorksBody, "TbC", true, true, "la tabella dei corpi d'opera"},
    {JobFileKind::ListIndex, "k7y", true, true, OwnListFiles, true},
    {JobFileKind::ListArticles, "e7p", true, true, OwnListFiles, true},
    {JobFileKind::ListDescriptions, "d7s", true, true, OwnListFiles, true},
    {JobFileKind::ListParameters, "d7t", true, true, OwnListFiles, true},
    {JobFileKind::ListCategories, "cat", true, true, OwnListFiles, true},
    {JobFileKind::ListSearchGroups, "tvw", true, true, OwnListFiles, true},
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
    // Read with the plain directory calls and no wildcard built from the name: in a folder of many
    // other files only the names are compared.
    DIR* listing = opendir(QFile::encodeName(folder).constData());
    if (listing) {
        while (const dirent* entry = readdir(listing)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (!name.startsWith(prefix, Qt::CaseInsensitive) || name == QLatin1String(".") ||
                name == QLatin1String(".."))
                continue;
            // No folder, as a listing of files has none; a link counts whatever it leads to.
            struct stat status
            {
            };
            if (entry->d_type == DT_DIR ||
                ((entry->d_type == DT_UNKNOWN) &&
                 ::lstat(QFile::encodeName(QDir(folder).filePath(name)).constData(), &status) == 0 &&
                 S_ISDIR(status.st_mode)))
                continue;
            names_ << name;
        }
        closedir(listing);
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
    // A backup ("LavoroL6t.old") is its document's as the file it keeps.
    static const QLatin1String backup(".old");
    const bool isBackup = fileName.endsWith(backup, Qt::CaseInsensitive) && fileName.size() > backup.size() + 3;
    const auto kept = [&](const QString& name) {
        if (!isBackup)
            return name;
        const QString file = name.chopped(backup.size());
        return file.chopped(3) + QLatin1Char('.') + file.right(3);
    };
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
    QString name = file.fileName();
    static const QLatin1String backup(".old");
    if (name.endsWith(backup, Qt::CaseInsensitive) && name.size() > backup.size() + 3) {
        name.chop(backup.size());
        name = name.chopped(3) + QLatin1Char('.') + name.right(3);
    }
    const std::optional<JobFileKind> kind = JobFileKindOfName(name);
    const QString prefix = kind ? DocumentStem(name, *kind) : name.left(name.lastIndexOf(QLatin1Char('.')));
    return std::make_shared<const JobFolder>(file.absolutePath(), prefix);
}

} // namespace

QString ResolveJobFile(const QString& path)
{
    const QString native = NativePath(path);
    const QFileInfo file(native);
    if (native.isEmpty() || file.exists() || file.isSymLink() || !file.dir().exists())
        return ResolveCaseInsensitive(native);
    return FolderForLookup(file)->Resolve(file.fileName());
}

QString ResolvePriceListFile(const QString& path)
{
    const QString native = NativePath(path);
    const QFileInfo file(native);
    if (native.isEmpty() || file.exists() || file.isSymLink())
        return native;
    if (!file.dir().exists())
        return ResolveCaseInsensitive(native);
    return FolderForLookup(file)->ResolveListFile(file.fileName());
}

void DeleteJobDocument(const QString& path, JobFileKind lines, std::initializer_list<JobFileKind> companions)
{
    const QFileInfo info(path);
    const JobFolder folder(info.absolutePath());
    const QString name = folder.DocumentName(info.fileName(), lines);
    const bool bill = lines == JobFileKind::BillLines;
    const bool partner = folder.HasDocument(name, bill ? JobFileKind::BookLines : JobFileKind::BillLines);
    std::vector<JobFileKind> kinds = {lines};
    kinds.insert(kinds.end(), companions);
    for (JobFileKind kind : kinds) {
        const JobFileKindInfo& what = JobFileKindOf(kind);
        if (kind != lines && partner && (bill ? what.ReadByBook : what.ReadByBill))
            continue;
        const QString file = folder.Existing(name, kind);
        if (!file.isEmpty())
            DeleteFileIfExists(file);
        const QString backup = folder.Resolve(name + QLatin1String(what.Extension) + QStringLiteral(".old"));
        if (kind != JobFileKind::Cover && folder.HasExactly(QFileInfo(backup).fileName()))
            DeleteFileIfExists(backup);
    }
}
