#pragma once
// The files that sit beside a bill or a measurement book under its name, which documents read each,
// and how the file of a name is found. A save under a new name, an archive, a conversion and a
// deletion ask here which files a change writes, keeps or removes, so that a file the job's other
// document also reads (the works data of a name is its bill's and its book's) never goes with a
// change of one of them, and no file of another document is taken for one of this one's.
//
// Names are matched whatever their letter case, as on the system the documents come from: a
// document reached as "LAVORO" is "Lavoro" and has its files, and a file it writes anew takes the
// spelling of the job's files there. Where two documents of one kind stand under names that differ
// only by case ("altro" and "Altro"), each has the files of its exact name and neither takes the
// other's; their own price lists too.
#include "platform/winfs.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

enum class JobFileKind {
    BillLines,
    BookLines,
    Summary,
    WorksData,
    StaffList,
    FortnightList,
    Cover,
    WorksBody,
    // The document's own price list.
    ListIndex,
    ListArticles,
    ListDescriptions,
    ListParameters,
    ListCategories,
    ListSearchGroups,
};

struct JobFileKindInfo
{
    JobFileKind Kind;
    const char* Extension;
    bool ReadByBill;
    bool ReadByBook;
    // What the file is, as a question names it ("l'elenco del personale").
    const char* Description;
    // The job's rather than one document's: it stays while a bill or a book of the name stands, and
    // goes with the last of them. A bill's summary is the bill's alone.
    bool OfJob = true;
    // Named after the document's own price list, which takes the document's name before its last
    // dot ("Ponte.2024" has the list "Ponte"), rather than after the document.
    bool OwnList = false;
};

// The table of kinds, in the order a question names them; the own list's files in the order they
// are copied.
const std::vector<JobFileKindInfo>& JobFileKinds();
const JobFileKindInfo& JobFileKindOf(JobFileKind kind);
// The kind of a file by its name (for a fortnightly list, the book's name, seven digits and its
// extension); none for a file of no document.
std::optional<JobFileKind> JobFileKindOfName(const QString& fileName);
// The name a file of `kind` is named after: the document's (its list's for a file of its own list);
// empty when the file is none of that kind's.
QString JobFileStem(const QString& fileName, JobFileKind kind);

// One fortnightly list of a book: its file's name and the seven characters of its half, month
// and year.
struct FortnightFile
{
    QString FileName;
    QString Code;
};

// A folder listed once: every file of a change is found without listing it again, however many
// fortnightly lists a book has.
class JobFolder
{
public:
    explicit JobFolder(const QString& folder);
    // Only the names that begin with `prefix` in any letter case: all a lookup of the files of one
    // name needs (every file of a job, and every document whose list it is, begins with it).
    JobFolder(const QString& folder, const QString& prefix);

    QString Path() const { return path_; }
    QString FilePath(const QString& fileName) const;
    bool HasExactly(const QString& fileName) const;
    // The names of the folder that differ from `fileName` only by case, its own included.
    QStringList Spellings(const QString& fileName) const;

    // Every name listed.
    const QStringList& Names() const { return names_; }

    // The name of the document of `kind` reached as `name`: its file's own name when it stands
    // under another letter case, else `name` as it is.
    QString DocumentName(const QString& name, JobFileKind kind) const;
    // The spelling of the job reached as `name`, which every file it writes anew takes: `name`
    // when a bill or a book of that exact name stands, else the one spelling the job's documents
    // (or, with none, its other files) stand under; `name` as it is when there are two or none.
    QString JobName(const QString& name) const;
    // Whether a document of `kind` stands under `name` (any letter case).
    bool HasDocument(const QString& name, JobFileKind kind) const;
    // The bills and books there, by file name, whose own list is the list `list` by the rule of the
    // own list's files (a list takes the document's name before its last dot).
    QStringList ListReaders(const QString& list) const;

    // The file `fileName` of this folder as the program reaches it: the file of that exact name,
    // else one whose name differs only by case, unless that one may be another document's (two
    // documents of a kind that reads it stand under spellings of the name). When none is there, the
    // name a file written anew takes: in the job's spelling (JobName) for a file of the table.
    QString Resolve(const QString& fileName) const;
    // The same for a file of a price list's (its manifest or journal too): matched by the rule of
    // the own list's files.
    QString ResolveListFile(const QString& fileName) const;
    // The path of the companion of `kind` of the document `name` that is there; empty when none is.
    QString Existing(const QString& name, JobFileKind kind) const;
    // The fortnightly lists of the book `name`, one per half month, the file of the exact name
    // first where two spellings of one list stand.
    std::vector<FortnightFile> FortnightLists(const QString& name) const;

private:
    struct ListReader
    {
        JobFileKind Lines;
        QString List;     // the list's name as the document's name spells it
        QString FileName; // the document's lines
    };
    void Index();
    QString ResolveAs(const QString& fileName, std::optional<JobFileKind> kind) const;
    QStringList Readers(const QString& stem, JobFileKind lines, bool ownList) const;
    QString Spelling(const QString& stem, bool ownList) const;
    bool BelongsTo(const QString& fileStem, const QString& name, JobFileKind kind) const;

    QString path_;
    QStringList names_;
    QHash<QString, QStringList> byFolded_;           // lower-case name -> the names of the folder
    QHash<QString, std::vector<ListReader>> byList_; // lower-case list name -> the documents whose it is
};

// While one stands, a change lists each folder it looks into once: the folders it asks for
// (ListedJobFolder), ResolveJobFile and the names of price lists' files read that listing, made
// again only after a save put a file in place or removed one.
class FolderListingScope
{
public:
    FolderListingScope();
    ~FolderListingScope();
    FolderListingScope(const FolderListingScope&) = delete;
    FolderListingScope& operator=(const FolderListingScope&) = delete;

private:
    OneListingPerFolder names_; // the lower layers' lookups read the same listing
};
// The folder as a change lists it: the listing a FolderListingScope keeps, else a new one.
std::shared_ptr<const JobFolder> ListedJobFolder(const QString& folder);

// The document at `path` (no extension) named as the job's files there spell it (JobName): a
// document saved or made under a name of its job in another letter case joins the job's files.
QString JobDocumentPath(const QString& path);

// The name of the document `name`'s own price list: its name before its last dot.
QString OwnListName(const QString& name);
// The file name of the companion of `kind` of the document `name` (for a fortnightly list, its code
// after the name; for a file of its own list, the list's name).
QString JobFileName(const QString& name, JobFileKind kind, const QString& code = QString());

// "Cancella" of a bill or a book: the files that go, as they are named on disk, and the files of its
// job that stay because the job's other document reads them.
struct JobDeletion
{
    struct File
    {
        QString Name; // in the document's folder
        QString Description;
    };
    JobFileKind Lines = JobFileKind::BillLines;
    QString Document; // the document's path without extension, its name as on disk
    QString Partner;  // the job's other document that stands, or empty
    std::vector<File> Removed;
    std::vector<File> Kept;
    QString Refusal; // why nothing may be deleted, for the user
};
// What deleting the document at `path` (no extension) whose lines are of `lines` kind removes: its
// lines and every kind of file the table says it alone reads (a bill's summary), and the backups of
// all but a cover. The job's files (OfJob) stay while the job's other document stands; with the last
// document of the job they go, whichever document reads them. A change the name has pending is
// finished first. A name that matches two documents of the kind only by case, neither of them
// exactly, is refused.
JobDeletion PlanJobDeletion(const QString& path, JobFileKind lines);
// The question before the deletion: the document's whole path, every file that goes and every file
// of its job that stays.
QString JobDeletionQuestion(const JobDeletion& deletion);
// Removes the planned files as one change, through the manifest of the document's list, which every
// reader of the document or its list finishes first: a kill leaves them all there, or the change
// made. False, the user told which files are still there and why, when it could not be made whole.
bool DeleteJobDocument(const JobDeletion& deletion);
// The deletion as the commands make it: refused or told when there is nothing to delete, otherwise
// asked (JobDeletionQuestion) and made. True when the document was deleted.
bool AskAndDeleteJobDocument(const QString& path, JobFileKind lines);

// The file at `path` as the program reaches it (JobFolder::Resolve). Its exact name is tried first;
// only when no file has it is the folder read, and of it only the names that begin with the name
// the file is named after (or the listing a FolderListingScope keeps).
QString ResolveJobFile(const QString& path);
// A file of the price list at `path` (its base and extension) as the program reaches it
// (JobFolder::ResolveListFile): never the list of another document whose name differs only by case.
QString ResolvePriceListFile(const QString& path);
