#pragma once
// The files that sit beside a bill or a measurement book under its name, which documents read each,
// and how the file of a name is found. A save under a new name, an archive, a conversion and a
// deletion ask here which files a change writes, keeps or removes, so that a file the job's other
// document also reads (the works data of a name is its bill's and its book's) never goes with a
// change of one of them, and no file of another document is taken for one of this one's.
//
// Names are matched whatever their letter case, as on the system the documents come from: a
// document reached as "LAVORO" is "Lavoro" and has its files. Where two documents of one kind stand
// under names that differ only by case ("altro" and "Altro"), each has the files of its exact name
// and neither takes the other's.
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

enum class JobFileKind { BillLines, BookLines, Summary, WorksData, StaffList, FortnightList, Cover };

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
};

// The row of the table of kinds. A document's own price list sits beside it too, under the name
// before its last dot; its files are the list's (pricelist/pricelistfiles.h), asked about on their
// own.
const JobFileKindInfo& JobFileKindOf(JobFileKind kind);
// The kind of a file by its name (for a fortnightly list, the book's name, seven digits and its
// extension); none for a file of no document.
std::optional<JobFileKind> JobFileKindOfName(const QString& fileName);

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
    // The folder listed once for one document's files: only the names that begin with `name` in any
    // letter case, which are all the files of its name and of its job.
    JobFolder(const QString& folder, const QString& name);

    QString Path() const { return path_; }
    QString FilePath(const QString& fileName) const;
    bool HasExactly(const QString& fileName) const;
    // The names of the folder that differ from `fileName` only by case, its own included.
    QStringList Spellings(const QString& fileName) const;

    // The name of the document of `kind` reached as `name`: its file's own name when it stands
    // under another letter case, else `name` as it is.
    QString DocumentName(const QString& name, JobFileKind kind) const;
    // Whether a document of `kind` stands under `name` (any letter case).
    bool HasDocument(const QString& name, JobFileKind kind) const;

    // The file `fileName` of this folder as the program reaches it: the file of that exact name,
    // else one whose name differs only by case, unless that one may be another document's (two
    // documents of a kind that reads it stand under spellings of the name). The exact name when
    // none is there, for a file to be written anew.
    QString Resolve(const QString& fileName) const;
    // The path of the companion of `kind` of the document `name` that is there; empty when none is.
    QString Existing(const QString& name, JobFileKind kind) const;
    // The fortnightly lists of the book `name`, one per half month, the file of the exact name
    // first where two spellings of one list stand.
    std::vector<FortnightFile> FortnightLists(const QString& name) const;

private:
    bool BelongsTo(const QString& fileStem, const QString& name, JobFileKind kind) const;

    QString path_;
    QStringList names_;
    QHash<QString, QStringList> byFolded_; // lower-case name -> the names of the folder
};

// The file name of the companion of `kind` of the document `name` (for a fortnightly list, its code
// after the name).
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

// The file at `path` as the program reaches it (JobFolder::Resolve): the exact name first, a link
// judged as a link; only a name that is not there lists the folder, for the files of its document.
QString ResolveJobFile(const QString& path);
