#include "documents/jobfiles.h"

#include "core/texthelpers.h"
#include "platform/winfs.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const std::vector<JobFileKindInfo> Kinds = {
    {JobFileKind::BillLines, "c6d", true, false, "le righe del computo"},
    {JobFileKind::BookLines, "L6d", false, true, "le righe del libretto"},
    {JobFileKind::Summary, "c6t", true, false, "il riepilogo del computo"},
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
    // A backup ("LavoroL6t.old") is its document's as the file it keeps.
    static const QLatin1String backup(".old");
    const bool isBackup = fileName.endsWith(backup, Qt::CaseInsensitive) && fileName.size() > backup.size() + 3;
    const auto kept = [&](const QString& name) {
        if (!isBackup)
            return name;
        const QString file = name.chopped(backup.size());
        return file.chopped(3) + QLatin1Char('.') + file.right(3);
    };
    const std::optional<JobFileKind> kind = JobFileKindOfName(kept(fileName));
    for (const QString& candidate : *it) {
        if (!kind)
            return FilePath(candidate);
        // The document's own lines are reached in any case; a companion or a backup only when it is
        // no other document's.
        if ((!isBackup && (*kind == JobFileKind::BillLines || *kind == JobFileKind::BookLines)) ||
            BelongsTo(DocumentStem(kept(candidate), *kind), DocumentStem(kept(fileName), *kind), *kind))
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
    if (native.isEmpty() || file.exists() || file.isSymLink() || !file.dir().exists())
        return ResolveCaseInsensitive(native);
    return JobFolder(file.absolutePath()).Resolve(file.fileName());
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
