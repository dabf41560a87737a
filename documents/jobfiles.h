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

#include <initializer_list>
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

    QString Path() const { return path_; }
    QString FilePath(const QString& fileName) const;
    bool HasExactly(const QString& fileName) const;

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

// Deletes the document at `path` whose lines are of `lines` kind: its lines, its `companions` and
// the backups of all but a cover. A companion the job's document of the other kind also reads
// stays while that document does.
void DeleteJobDocument(const QString& path, JobFileKind lines, std::initializer_list<JobFileKind> companions);

// The file at `path` as the program reaches it (JobFolder::Resolve); the folder is listed only when
// no file has that exact name.
QString ResolveJobFile(const QString& path);
