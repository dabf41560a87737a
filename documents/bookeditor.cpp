#include "documents/bookeditor.h"

#include "core/dates.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "documents/billsummary.h"
#include "documents/documentstate.h"
#include "documents/jobfiles.h"
#include "documents/lineeditor.h"
#include "documents/linefiles.h"
#include "documents/measurementlines.h"
#include "documents/worksdata.h"
#include "economy/economyservices.h"
#include "platform/atomicsave.h"
#include "platform/griddata.h"
#include "platform/winfs.h"
#include "pricelist/pricelistfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <initializer_list>
#include <map>

namespace {

LineColumns BookColumns()
{
    LineColumns c;
    c.MeasureDate = 8;
    c.RegisterDate = 9;
    c.Quantity = 10;
    c.Price = 11;
    c.Amount = 12;
    c.LabourPercent = 13;
    c.FigureNumber = 14;
    c.WorksBody = 15;
    c.Category = 16;
    c.SubCategory = 17;
    c.LumpSum = 18;
    c.SafetyPercent = 19;
    c.BookNumber = 20;
    c.BookPage = 21;
    c.RegisterRow = 22;
    c.LabourAmount = 23;
    c.SafetyAmount = 24;
    c.LastCode = 25;
    c.Count = 26;
    c.ClipboardLines = {
        ClipboardNumericCode, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
        ClipboardAlphaCode};
    return c;
}

bool IsBlankBookText(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

const LineDocumentKind& BookDocumentKind()
{
    static const LineDocumentKind kind = [] {
        LineDocumentKind k;
        k.IsBill = false;
        k.Columns = BookColumns();
        k.ComputeRowShares = false;
        k.SortKeys = {{ClipboardNumericCode},
                      {ClipboardAlphaCode, true},
                      {8, true, true},
                      {9, true, true},
                      {15},
                      {16},
                      {17},
                      {18},
                      {19},
                      {0}};
        return k;
    }();
    return kind;
}

QStringList BookColumnTitles(bool shortTitles, CodeColumns codes)
{
    static const char* const titles[][2] = {
        {"N.", "N."},
        {"Descrizione Lavori", "Descrizione Lavori"},
        {"", ""},
        {"Commento", "Commento alla riga"},
        {"Num.", "Numero"},
        {"Lungh.", "Lunghezza"},
        {"Largh.", "Larghezza"},
        {"H/Peso", "Altezza/Peso"},
        {"data Mis", "data Misura"},
        {"data Reg", "data Registro"},
        {"Quantit\u00e0", "Quantit\u00e0"},
        {"Prezzo", "Prezzo"},
        {"Importo", "Importo"},
        {"% Manodopera", "% Manodopera"},
        {"Fig", "Figura"},
        {"Corpo", "Corpo"},
        {"Cat", "Cat"},
        {"Sub", "Sub"},
        {"a Corpo", "a Corpo"},
        {"% Sicurezza", "% Sicurezza"},
        {"N\u00b0lib", "N\u00b0lib"},
        {"N\u00b0pag", "N\u00b0pag"},
        {"R.C.", "R.C."},
        {"Imp.Manod", "Imp.Manod"},
        {"Imp.Sicur", "Imp.Sicur"},
        {"", ""},
    };
    const int form = shortTitles ? 0 : 1;
    QStringList result;
    for (const auto& title : titles)
        result << QString::fromUtf8(title[form]);
    result[codes.Numeric] = shortTitles ? QStringLiteral("Cod.Num") : QStringLiteral("Cod.Numerico");
    result[codes.Alpha] = shortTitles ? QStringLiteral("Cod.Alf") : QStringLiteral("Cod.Alfanumerico");
    return result;
}

void RegisterLock::Reset()
{
    RegisterLockAll = false;
    RegisterLockConfirmedRow = 0;
}

bool RegisterLock::IsRowLocked(const GridData& grid, const LineDocumentKind& kind, int row)
{
    const int col = kind.Columns.RegisterRow;
    return col >= 0 && row >= 1 && row < grid.RowCount() && !IsBlankBookText(grid.Cells(col, row));
}

bool RegisterLock::ConfirmRegisterRowEdit(const GridData& grid, const LineDocumentKind& kind, int row)
{
    return ConfirmRegisterRowsEdit(grid, kind, {row});
}

bool RegisterLock::ConfirmRegisterRowsEdit(const GridData& grid, const LineDocumentKind& kind,
                                           const std::vector<int>& rows)
{
    std::vector<int> locked;
    for (int row : rows)
        if (IsRowLocked(grid, kind, row))
            locked.push_back(row);
    return ConfirmLockedRows(locked);
}

bool RegisterLock::ConfirmLockedRows(const std::vector<int>& lockedRows)
{
    if (RegisterLockAll)
        return true;
    std::vector<int> asked;
    for (int row : lockedRows)
        if (row != RegisterLockConfirmedRow)
            asked.push_back(row);
    if (asked.empty())
        return true;
    switch (AskQuestion(QString::fromUtf8(RegisterLockCaption), QString::fromUtf8(RegisterLockQuestion), true, false)) {
    case AnswerYes:
        if (asked.size() == 1)
            RegisterLockConfirmedRow = asked.front();
        return true;
    case AnswerAll:
        RegisterLockAll = true;
        return true;
    case AnswerNo:
        return false;
    default:
        return true; // the close box allows without remembering
    }
}

bool ChangeRowsUnderRegisterLock(GridData& grid, const LineDocumentKind& kind, RegisterLock& lock, int first, int last,
                                 const std::function<void()>& change)
{
    if (kind.Columns.RegisterRow < 0 || lock.RegisterLockAll) {
        change();
        return true;
    }
    first = std::max(first, 1);
    last = std::min(last, grid.RowCount() - 1);
    std::vector<QStringList> before;
    std::vector<int> locked;
    for (int r = first; r <= last; ++r) {
        before.push_back(grid.Rows(r));
        if (RegisterLock::IsRowLocked(grid, kind, r))
            locked.push_back(r);
    }
    change();
    // Only the line's own data count: "N." and the description follow the row's place.
    const int firstData = kind.Columns.FirstCode;
    std::vector<int> changed;
    for (int r : locked)
        if (r >= grid.RowCount() || grid.Rows(r).mid(firstData) != before[size_t(r - first)].mid(firstData))
            changed.push_back(r);
    if (lock.ConfirmLockedRows(changed))
        return true;
    if (grid.RowCount() <= last)
        grid.SetRowCount(last + 1);
    for (int r = first; r <= last; ++r)
        grid.SetRows(r, before[size_t(r - first)]);
    return false;
}

void CompleteBookDateCell(GridData& grid, const LineDocumentKind& kind, int col, int row)
{
    const LineColumns& c = kind.Columns;
    if (col != c.MeasureDate && col != c.RegisterDate)
        return;
    int d = 0, m = 0, y = 0;
    if (!ParseDate(grid.Cells(col, row), d, m, y))
        d = m = y = 0;
    const QString text = FormatDate(d, m, y);
    grid.SetCells(col, row, text);
    if (col == c.MeasureDate && c.RegisterDate >= 0 && IsBlankBookText(grid.Cells(c.RegisterDate, row)))
        grid.SetCells(c.RegisterDate, row, text);
}

bool DeleteBookFiles(const QString& path)
{
    OneListingPerFolder oneListing; // the plan's listing serves the change
    return DeleteJobDocument(PlanJobDeletion(path, JobFileKind::BookLines));
}

namespace {

QString FortnightListTarget(const JobFolder& to, const QString& newName, const FortnightFile& list,
                            const std::vector<FortnightFile>& there)
{
    // A list of that half month already there, in whatever case, is the one replaced.
    for (const FortnightFile& existing : there)
        if (existing.Code == list.Code)
            return to.FilePath(existing.FileName);
    return to.FilePath(JobFileName(newName, JobFileKind::FortnightList, list.Code));
}

std::vector<CompanionCopy> FortnightListCopies(const JobFolder& from, const QString& oldName, const JobFolder& to,
                                               const QString& newName, const std::vector<FortnightFile>& there)
{
    std::vector<CompanionCopy> copies;
    for (const FortnightFile& list : from.FortnightLists(oldName))
        copies.push_back({from.FilePath(list.FileName), FortnightListTarget(to, newName, list, there)});
    return copies;
}

bool IsSameFolder(const QString& a, const QString& b)
{
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath()) ||
           IsSameFile(a, b);
}

} // namespace

std::vector<CompanionCopy> FortnightListCopies(const QString& oldBase, const QString& newBase)
{
    const QFileInfo oldBook(oldBase);
    const QFileInfo newBook(newBase);
    const std::shared_ptr<const JobFolder> from = ListedJobFolder(oldBook.absolutePath());
    const std::shared_ptr<const JobFolder> to = ListedJobFolder(newBook.absolutePath());
    const QString newName = to->DocumentName(newBook.fileName(), JobFileKind::BookLines);
    return FortnightListCopies(*from, from->DocumentName(oldBook.fileName(), JobFileKind::BookLines), *to, newName,
                               to->FortnightLists(newName));
}

namespace {

// The kinds of file a document's own price list is made of, which travel with it to a new name.
std::vector<JobFileKind> OwnListKinds()
{
    std::vector<JobFileKind> kinds;
    for (const JobFileKindInfo& info : JobFileKinds())
        if (info.OwnList)
            kinds.push_back(info.Kind);
    return kinds;
}

// The file of the list at `base` (a document's path, or a list's) of `kind` as it is reached; empty
// for a blank base.
QString ListFileAt(const QString& base, JobFileKind kind)
{
    if (IsBlank(base))
        return QString();
    const QFileInfo info(NativePath(base));
    return ListedJobFolder(info.absolutePath())->Resolve(JobFileName(info.fileName(), kind));
}

// One kind of file of a list travelling to a new name: copied when the source has it, otherwise
// the target's of that kind removed, so that the target becomes the source's whole and keeps
// nothing of what it replaces. An empty source is a document without a list.
void AddListFile(std::vector<CompanionCopy>& copies, const QString& from, const QString& to)
{
    if (!from.isEmpty() && QFileInfo(from).isFile()) {
        if (!IsSameFile(from, to))
            copies.push_back({from, to});
        return;
    }
    const QFileInfo existing(to);
    if ((existing.exists() || existing.isSymLink()) && (from.isEmpty() || !IsSameFile(from, to)))
        copies.push_back({QString(), to});
}

// A companion of the document travelling to its new name: the source's copied over the target's
// (or to the target's name), the target's removed when the source has none. `keep` leaves the
// target's where the source has none: a file another document there also reads.
void AddCompanion(std::vector<CompanionCopy>& copies, const QString& source, const JobFolder& to,
                  const QString& newName, JobFileKind kind, bool keep = false)
{
    const QString there = to.Existing(newName, kind);
    if (!source.isEmpty()) {
        if (there.isEmpty() || !IsSameFile(source, there))
            copies.push_back({source, there.isEmpty() ? to.Resolve(JobFileName(newName, kind)) : there});
        return;
    }
    if (!there.isEmpty() && !keep)
        copies.push_back({QString(), there});
}

} // namespace

bool CompletePendingChangesBeforeListCopy(const QString& sourceBase, const QString& targetBase)
{
    for (const QString& base : {sourceBase, targetBase}) {
        QString error;
        if (IsBlank(base))
            continue; // no list: nothing pending
        if (!CompletePendingChangeBeforeSaving(base + QStringLiteral(".e7p"), &error)) {
            ReportError(QStringLiteral("Documento non scritto ed elenco prezzi non copiato in [%1]: %2")
                            .arg(QDir::toNativeSeparators(targetBase), error));
            return false;
        }
    }
    return true;
}

std::optional<std::vector<CompanionCopy>> PriceListCopies(const QString& priceListBase, const QString& newBase)
{
    std::vector<CompanionCopy> copies;
    // The copies are whole lists only once a change either list has pending is finished, and no
    // change left at the new name may put its older files over them at the next opening.
    if (!CompletePendingChangesBeforeListCopy(priceListBase, newBase))
        return std::nullopt;
    // The list already at the new name: it stays as it is.
    if (!IsBlank(priceListBase) && QFileInfo(RemoveExtension(priceListBase)).absoluteFilePath() ==
                                       QFileInfo(RemoveExtension(newBase)).absoluteFilePath())
        return copies;
    // The files on both sides found by the rule of the job's files: never the list of another
    // document whose name differs only by case.
    for (JobFileKind kind : OwnListKinds())
        AddListFile(copies, ListFileAt(priceListBase, kind), ListFileAt(newBase, kind));
    return copies;
}

namespace {

// Every companion of the bill or book at oldBase that travels with it to newBase (PriceListCopies,
// BookCompanionCopies).
std::optional<std::vector<CompanionCopy>> CompanionCopies(bool isBill, const QString& oldBase, const QString& newBase,
                                                          const QString& priceListBase)
{
    std::optional<std::vector<CompanionCopy>> listCopies = PriceListCopies(priceListBase, newBase);
    if (!listCopies)
        return std::nullopt;
    const bool saved = !IsBlank(oldBase);
    // Both books' fortnightly changes are finished first, so that none left pending at the new name
    // comes after the listing (SaveWithCompanions refuses one that cannot be finished).
    if (!isBill) {
        if (saved)
            CompleteFortnightSave(oldBase);
        CompleteFortnightSave(newBase);
    }
    // Each folder is listed once, however many fortnightly lists the book has.
    const JobFileKind lines = isBill ? JobFileKind::BillLines : JobFileKind::BookLines;
    const JobFileKind partner = isBill ? JobFileKind::BookLines : JobFileKind::BillLines;
    const QFileInfo newInfo(newBase);
    const std::shared_ptr<const JobFolder> toFolder = ListedJobFolder(newInfo.absolutePath());
    const JobFolder& to = *toFolder;
    const QString newName = to.DocumentName(newInfo.fileName(), lines);
    const QFileInfo oldInfo(oldBase);
    const bool oneFolder = saved && IsSameFolder(oldInfo.absolutePath(), newInfo.absolutePath());
    const std::shared_ptr<const JobFolder> fromFolder =
        oneFolder || !saved ? toFolder : ListedJobFolder(oldInfo.absolutePath());
    const JobFolder& from = *fromFolder;
    const QString oldName = saved ? from.DocumentName(oldInfo.fileName(), lines) : QString();
    // The document saved onto itself, under whatever spelling of its name: its companions are there.
    if (oneFolder && oldName == newName)
        return listCopies;
    const auto source = [&](JobFileKind kind) { return saved ? from.Existing(oldName, kind) : QString(); };
    // The document at the new name becomes this one whole: what it lacks is removed there, as a
    // list's files are, after the question that names them; what the job's document of the other
    // kind there reads too stays.
    const bool partnerThere = to.HasDocument(newName, partner);
    std::vector<CompanionCopy> copies;
    if (!isBill) {
        AddCompanion(copies, source(JobFileKind::WorksData), to, newName, JobFileKind::WorksData, partnerThere);
        AddCompanion(copies, source(JobFileKind::StaffList), to, newName, JobFileKind::StaffList);
    }
    AddCompanion(copies, source(JobFileKind::WorksBody), to, newName, JobFileKind::WorksBody, partnerThere);
    for (CompanionCopy& copy : *listCopies)
        copies.push_back(std::move(copy));
    if (isBill)
        return copies;
    const std::vector<FortnightFile> there = to.FortnightLists(newName);
    const std::vector<CompanionCopy> lists =
        saved ? FortnightListCopies(from, oldName, to, newName, there) : std::vector<CompanionCopy>();
    for (const CompanionCopy& copy : lists)
        if (!IsSameFile(copy.Source, copy.Target))
            copies.push_back(copy);
    for (const FortnightFile& list : there) {
        const QString path = to.FilePath(list.FileName);
        if (std::none_of(lists.begin(), lists.end(), [&](const CompanionCopy& copy) { return copy.Target == path; }))
            copies.push_back({QString(), path});
    }
    return copies;
}

} // namespace

std::optional<std::vector<CompanionCopy>> BookCompanionCopies(const QString& oldBase, const QString& newBase,
                                                              const QString& priceListBase)
{
    return CompanionCopies(false, oldBase, newBase, priceListBase);
}

namespace {

// Whether the file `name` is one a save under newBase writes: a file of its list or one of the
// document's own. A document whose name holds a dot shares the list's manifest with the documents
// of the name before it ("ponte.2024" and "ponte"), whose files are never this save's.
bool IsWrittenBySaveUnder(const QString& newBase, const QString& manifest, const QString& name)
{
    const std::optional<JobFileKind> kind = JobFileKindOfName(name);
    if (!kind || *kind == JobFileKind::Cover)
        return false;
    const QString stem = JobFileStem(name, *kind);
    if (JobFileKindOf(*kind).OwnList)
        return stem.compare(QFileInfo(manifest).completeBaseName(), Qt::CaseInsensitive) == 0;
    return stem.compare(QFileInfo(newBase).fileName(), Qt::CaseInsensitive) == 0;
}

// What a save with the list left in the new name's folder when it was killed before its manifest:
// the new content of a file of the list or of the document, and the staged copies an earlier
// form of this save made under names of their own.
bool IsLeftOverOfSaveWithList(const QString& newBase, const QString& manifest, const QString& name)
{
    static const QLatin1String formerStage(".vemo-copy-");
    if (name.startsWith(formerStage) && name.size() == formerStage.size() + 6)
        return true;
    const QString target = SavedFileOfTemporary(name);
    return !target.isEmpty() && IsWrittenBySaveUnder(newBase, manifest, target);
}

// The names of the files of the list at newBase that are there.
void AddListFilesAt(const QString& newBase, QStringList& files)
{
    for (JobFileKind kind : OwnListKinds()) {
        const QFileInfo file(ListFileAt(newBase, kind));
        if (file.exists())
            files << file.fileName();
    }
}

bool HasListFiles(const QString& base)
{
    QStringList files;
    if (!IsBlank(base))
        AddListFilesAt(base, files);
    return !files.isEmpty();
}

bool IsDocumentFile(const QFileInfo& file, const char* extension)
{
    return file.suffix().compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
}

// What besides the document the save replaces (a bill's or a book's of the new name, as isBill
// says) has the files of the list at newBase (a list takes the document's name up to its last dot:
// "Lavoro.2024" has the list of "Lavoro", and a bill and a book of one name have one list): the
// other documents of the folder whose list it is, by file name, or, with none, the list's files
// found under a name other than the new one.
QStringList SharersOfListAt(const QString& newBase, bool isBill)
{
    const QFileInfo info(newBase);
    const QString document = info.fileName();
    const QString list = OwnListName(document);
    const std::shared_ptr<const JobFolder> there = ListedJobFolder(info.absolutePath());
    const JobFileKind lines = isBill ? JobFileKind::BillLines : JobFileKind::BookLines;
    const QString replaced = JobFileName(there->DocumentName(document, lines), lines);
    QStringList sharers = there->ListReaders(list);
    sharers.removeAll(replaced);
    if (!sharers.isEmpty() || list.compare(document, Qt::CaseInsensitive) == 0)
        return sharers;
    AddListFilesAt(newBase, sharers);
    return sharers;
}

QString DocumentFileAt(const QString& base, bool isBill)
{
    const QFileInfo info(NativePath(base));
    return ListedJobFolder(info.absolutePath())
        ->Resolve(JobFileName(info.fileName(), isBill ? JobFileKind::BillLines : JobFileKind::BookLines));
}

// A list under the new name that no document has, not even the one the save replaces: a list of
// its own.
QStringList UnownedListAt(const QString& newBase, bool isBill)
{
    QStringList files;
    const QString document = QFileInfo(newBase).fileName();
    if (OwnListName(document).compare(document, Qt::CaseInsensitive) == 0 &&
        !QFileInfo::exists(DocumentFileAt(newBase, isBill)))
        AddListFilesAt(newBase, files);
    return files;
}

// Whether the lists at a and b are the same bytes, file by file; a file neither has counts as the
// same, one that cannot be read as different. A blank name has no list.
bool SameListFiles(const QString& a, const QString& b)
{
    for (JobFileKind kind : OwnListKinds()) {
        QByteArray bytes[2];
        bool there[2] = {false, false};
        int side = 0;
        for (const QString& base : {a, b}) {
            const QString path = ListFileAt(base, kind);
            there[side] = !path.isEmpty() && QFileInfo::exists(path);
            if (there[side]) {
                QFile file;
                if (!OpenRegularFileForReading(file, path))
                    return false;
                bytes[side] = file.readAll();
                if (file.error() != QFileDevice::NoError)
                    return false;
            }
            ++side;
        }
        if (there[0] != there[1] || bytes[0] != bytes[1])
            return false;
    }
    return true;
}

// An archive that may refresh its job's pair: the document archived has the same-name document of
// the other kind beside it (the two share the job's list by design), and the one already at the
// archive's name is an archive too, naming its own list there. That list may be the job's as it was
// archived before, or another job's of the same name: the archive is asked about first.
bool MayRefreshArchivedPair(const QString& newBase, bool isBill, const QString& sourceDocument)
{
    if (IsBlank(sourceDocument) || !QFileInfo::exists(DocumentFileAt(sourceDocument, !isBill)))
        return false;
    const QString partner = DocumentFileAt(newBase, !isBill);
    const QString named = ReadLineFilePriceList(partner, QLatin1String(isBill ? BookExtension : BillExtension));
    return !IsBlank(named) &&
           QFileInfo(named).absoluteFilePath().compare(QFileInfo(newBase).absoluteFilePath(), Qt::CaseInsensitive) == 0;
}

// How a document comes to a name.
enum class NewNameUse { Save, Archive, NewDocument };

// What becomes of the list at a new name, decided before anything is asked or written.
struct ListAtNewName
{
    QString List;     // the list that goes there
    QString Refusal;  // an archive refused, and why
    QString Question; // asked first when not empty
};

ListAtNewName DecideListAtNewName(const QString& newBase, bool isBill, const QString& sourceList, NewNameUse use,
                                  const QString& sourceDocument)
{
    const QString document = QFileInfo(newBase).fileName();
    const QString list = QFileInfo(RemoveExtension(newBase)).fileName();
    const bool sameList = !IsBlank(sourceList) && IsSamePriceListBase(sourceList, newBase);
    const bool sourceHasList = !sameList && HasListFiles(sourceList);
    const bool targetHasList = HasListFiles(newBase);
    const QString taker =
        use == NewNameUse::NewDocument ? QStringLiteral("il nuovo documento") : QStringLiteral("il documento salvato");
    // A source without a list of its own deletes none another document uses or no document has:
    // the list at the new name stays, and the document takes it as its own.
    const QString kept = newBase;
    const QStringList sharers = SharersOfListAt(newBase, isBill);
    if (sharers.isEmpty()) {
        const QStringList unowned = UnownedListAt(newBase, isBill);
        if (unowned.isEmpty() || sameList)
            return {sourceList, {}, {}};
        const QString there =
            QStringLiteral("Nella cartella c'è già l'elenco prezzi \"%1\" (%2), che non è di alcun documento di "
                           "questo nome: ")
                .arg(list, unowned.join(QStringLiteral(", ")));
        if (!sourceHasList)
            return {kept,
                    {},
                    there + taker +
                        QStringLiteral(", che non ha un elenco suo, lo userà come suo elenco e vi scriverà gli "
                                       "articoli che prende. Per lasciarlo com'è scegliere un altro nome.\n\n"
                                       "Continuare?")};
        return {sourceList,
                {},
                there + QStringLiteral("salvando il documento come \"%1\" sarà sostituito dall'elenco del "
                                       "documento. Per conservarlo scegliere un altro nome.\n\nContinuare?")
                            .arg(list)};
    }
    // Shared through a dot, or by a bill and a book of the new name alone.
    const bool dotted = list.compare(document, Qt::CaseInsensitive) != 0 ||
                        std::any_of(sharers.begin(), sharers.end(), [&](const QString& name) {
                            return QFileInfo(name).completeBaseName().compare(document, Qt::CaseInsensitive) != 0;
                        });
    bool refreshesPair = false;
    if (!dotted) {
        // A bill and a book of one name share their list by design: unasked only when the list
        // there stays as it is. The document there that has none reads its lines on the one
        // brought.
        if (use == NewNameUse::Archive) {
            // The other document of the job archived beside its partner with the very list there;
            // a list that differs is another job's or an older one of this job's.
            if (SameListFiles(sourceHasList || sameList ? sourceList : QString(), newBase))
                return {sourceList, {}, {}};
            refreshesPair = sourceHasList && MayRefreshArchivedPair(newBase, isBill, sourceDocument);
        } else if (sameList || !sourceHasList) {
            return {sameList ? sourceList : kept, {}, {}};
        } else if (SameListFiles(sourceList, newBase)) {
            return {sourceList, {}, {}};
        }
    }
    const bool documents = IsDocumentFile(QFileInfo(sharers.front()), BillExtension) ||
                           IsDocumentFile(QFileInfo(sharers.front()), BookExtension);
    const QString shared =
        QStringLiteral("i file dell'elenco prezzi di \"%1\" (%2.*) sono anche quelli %3, perché %4")
            .arg(document, list,
                 documents ? QStringLiteral("di ") + sharers.join(QStringLiteral(", "))
                           : QStringLiteral("dell'elenco \"") + list + QStringLiteral("\" già nella cartella"),
                 dotted ? QStringLiteral("un elenco prende il nome del documento fino all'ultimo punto")
                        : QStringLiteral("un computo e un libretto dello stesso nome usano lo stesso elenco"));
    QString otherName = QStringLiteral("un altro nome");
    if (document.contains(QLatin1Char('.')))
        otherName = QStringLiteral("un nome senza punti (per esempio \"%1\")")
                        .arg(QString(document).replace(QLatin1Char('.'), QLatin1Char('_')));
    if (refreshesPair) {
        const QString readers = sharers.join(QStringLiteral(", "));
        QString text = shared.left(1).toUpper() + shared.mid(1) + QStringLiteral(". ");
        text += targetHasList ? QStringLiteral("L'elenco \"%1\" che vi sta è diverso da quello del documento "
                                               "archiviato, che lo sostituirà: %2 leggerà le sue righe "
                                               "sull'elenco del documento archiviato.")
                                    .arg(list, readers)
                              : QStringLiteral("%1, che non ha un elenco, leggerà le sue righe sull'elenco del "
                                               "documento archiviato.")
                                    .arg(readers);
        text += QStringLiteral(" Per lasciare com'è ciò che vi sta scegliere un'altra cartella.\n\nContinuare?");
        return {sourceList, {}, text};
    }
    if (use == NewNameUse::Archive) {
        // An archive is a copy that nothing changes afterwards: never one with another's list.
        return {{},
                QStringLiteral("Documento non archiviato in [%1]: %2, e un archivio deve avere un elenco tutto suo. "
                               "Scegliere %3 o un'altra cartella.")
                    .arg(QDir::toNativeSeparators(newBase), shared, otherName),
                {}};
    }
    QString text = shared.left(1).toUpper() + shared.mid(1) +
                   QStringLiteral(": avranno un solo elenco prezzi, e ciò che vi cambia uno lo vedrà anche l'altro.");
    // Said of the files there are: a list replaced only where one stands.
    if (sourceHasList && targetHasList)
        text += QStringLiteral(" L'elenco \"%1\" sarà sostituito da quello del documento salvato.").arg(list);
    else if (sourceHasList)
        text += QStringLiteral(" L'elenco del documento salvato sarà il loro elenco \"%1\".").arg(list);
    else if (!sameList)
        text += QLatin1Char(' ') + taker.left(1).toUpper() + taker.mid(1) +
                QStringLiteral(", che non ha un elenco suo, userà l'elenco \"%1\".").arg(list);
    text += QStringLiteral(" Per un elenco a parte scegliere ") + otherName + QStringLiteral(".\n\nContinuare?");
    return {sourceHasList || sameList ? sourceList : kept, {}, text};
}

} // namespace

std::optional<QString> ConfirmListOfNewName(const QString& newBase, bool isBill, const QString& sourceList,
                                            bool archive, const QString& sourceDocument, bool* asked)
{
    const ListAtNewName decided = DecideListAtNewName(newBase, isBill, sourceList,
                                                      archive ? NewNameUse::Archive : NewNameUse::Save, sourceDocument);
    if (asked)
        *asked = !decided.Question.isEmpty();
    if (!decided.Refusal.isEmpty()) {
        ReportError(decided.Refusal);
        return std::nullopt;
    }
    if (!decided.Question.isEmpty() &&
        AskQuestion(QStringLiteral("ATTENZIONE"), decided.Question, false, false) != AnswerYes)
        return std::nullopt;
    return decided.List;
}

bool ArchiveAllowedAt(const QString& typedBase, bool isBill, const QString& sourceList, const QString& sourceDocument)
{
    const FolderListingScope listing;
    const QString refusal =
        DecideListAtNewName(JobDocumentPath(typedBase), isBill, sourceList, NewNameUse::Archive, sourceDocument)
            .Refusal;
    if (refusal.isEmpty())
        return true;
    ReportError(refusal);
    return false;
}

bool ConfirmListOfNewDocument(const QString& fileName, bool isBill)
{
    const QString extension = QLatin1String(isBill ? BillExtension : BookExtension);
    const QString base = RemoveOwnExtension(fileName, extension);
    if (IsBlank(base) || QFileInfo::exists(DocumentFileAt(base, isBill)))
        return true;
    const QString question = DecideListAtNewName(base, isBill, QString(), NewNameUse::NewDocument, {}).Question;
    return question.isEmpty() || AskQuestion(QStringLiteral("ATTENZIONE"), question, false, false) == AnswerYes;
}

FileSavedTogether LinesSavedTogether(const LineDocument& doc)
{
    return {doc.FilePath(), QString(),
            LineFileBytes(doc.lines.Head, doc.priceColumn, doc.priceCode, doc.amountCode, doc.quantityCode,
                          doc.safetyApart, doc.priceListPath)};
}

namespace {

// The file at `path` as a save under a new name in the folder `there` reaches it.
QString ResolveTarget(const JobFolder& there, const QString& path)
{
    const QFileInfo file(NativePath(path));
    return IsSameFolder(file.absolutePath(), there.Path())
               ? there.Resolve(file.fileName())
               : ListedJobFolder(file.absolutePath())->Resolve(file.fileName());
}

// Why a save under a new name writes nothing: a link at the new name would put the document over
// the file it leads to, another document perhaps; nothing is written through one, nor over what is
// no plain file. Empty when every file may be written.
QString RefusalOfTargets(const JobFolder& there, const std::vector<CompanionCopy>& copies,
                         const std::vector<FileSavedTogether>& written)
{
    std::vector<QString> targets;
    for (const CompanionCopy& copy : copies)
        if (!copy.Source.isEmpty())
            targets.push_back(copy.Target);
    for (const FileSavedTogether& file : written)
        targets.push_back(file.Path);
    for (const QString& target : targets)
        if (QString refusal = ListFileRefusalText(ResolveTarget(there, target)); !refusal.isEmpty())
            return refusal;
    return QString();
}

} // namespace

bool SaveWithCompanions(const QString& newBase, const std::vector<CompanionCopy>& copies,
                        const std::vector<FileSavedTogether>& written)
{
    const QString shown = QDir::toNativeSeparators(newBase);
    // A change left pending at the new name, of its list and document or of its fortnightly lists,
    // would put its older files over these when finished later.
    if (!CompletePendingChangesBeforeListCopy(newBase, newBase))
        return false;
    if (!CompleteFortnightSave(newBase)) {
        ReportError(QStringLiteral("Documento non scritto in [%1]: la modifica in sospeso dei suoi file non può "
                                   "essere completata")
                        .arg(shown));
        return false;
    }
    // One change through the manifest of the list at the new name, which every reader of the list
    // or of the document finishes first.
    const QString manifest = PriceListSaveManifest(newBase);
    const QDir folder = QFileInfo(manifest).absoluteDir();
    // The folder listed once: a book may bring thousands of fortnightly lists.
    const std::shared_ptr<const JobFolder> listed = ListedJobFolder(folder.absolutePath());
    const JobFolder& there = *listed;
    RemoveLeftOversOfKilledSaves(folder.absolutePath(), there.Names(), [&](const QString& name) {
        return IsLeftOverOfSaveWithList(newBase, manifest, name);
    });
    const auto resolve = [&](const QString& path) { return ResolveTarget(there, path); };
    std::vector<FileSavedTogether> files;
    const auto add = [&](const QString& path, const QByteArray& data) {
        const QString file = QFileInfo(resolve(path)).absoluteFilePath();
        QString backup;
        if (!IsFileSavedWithList(manifest, file, backup))
            return false;
        files.push_back({file, backup, data});
        return true;
    };
    const auto fail = [&](const QString& why) {
        ReportError(QStringLiteral("Documento non scritto in [%1]: %2").arg(shown, why));
        return false;
    };
    if (const QString refusal = RefusalOfTargets(there, copies, written); !refusal.isEmpty())
        return fail(refusal);
    std::vector<QString> removed;
    for (const CompanionCopy& copy : copies) {
        if (copy.Source.isEmpty()) {
            const QString file = QFileInfo(resolve(copy.Target)).absoluteFilePath();
            QString backup;
            if (!IsFileSavedWithList(manifest, file, backup))
                return fail(QStringLiteral("impossibile rimuovere il file ") + QDir::toNativeSeparators(file));
            removed.push_back(file);
            continue;
        }
        QFile in;
        QByteArray bytes;
        if (OpenRegularFileForReading(in, copy.Source))
            bytes = in.readAll();
        if (!in.isOpen() || in.error() != QFileDevice::NoError)
            return fail(QStringLiteral("copia di ") + QFileInfo(copy.Source).fileName() +
                        QStringLiteral(" non riuscita"));
        if (!add(copy.Target, bytes))
            return fail(QStringLiteral("copia di ") + QFileInfo(copy.Target).fileName() +
                        QStringLiteral(" non riuscita"));
    }
    for (const FileSavedTogether& file : written)
        if (!add(file.Path, file.Data))
            return fail(QStringLiteral("impossibile scrivere il file ") + QDir::toNativeSeparators(file.Path));
    QString error;
    if (!SaveFilesTogether(manifest, files, removed, &there.Names(), &error))
        return fail(error);
    return true;
}

namespace {

bool SameBytesAs(const QString& path, const QByteArray& bytes)
{
    QFile file;
    return OpenRegularFileForReading(file, path) && file.size() == bytes.size() && file.readAll() == bytes &&
           file.error() == QFileDevice::NoError;
}

bool SameFileContents(const QString& a, const QString& b)
{
    QFile file;
    if (!OpenRegularFileForReading(file, a))
        return false;
    const QByteArray bytes = file.readAll();
    return file.error() == QFileDevice::NoError && SameBytesAs(b, bytes);
}

// The files of one kind a change replaces or removes, as a question names them; `alsoOf`, the
// document of the other kind there that reads them too.
QString DescribeCompanions(JobFileKind kind, const QStringList& names, const QString& alsoOf)
{
    constexpr int shownLists = 10;
    if (kind == JobFileKind::FortnightList && names.size() > 1) {
        QString text = QStringLiteral("le %1 liste quindicinali ").arg(names.size()) +
                       names.mid(0, shownLists).join(QStringLiteral(", "));
        if (names.size() > shownLists)
            text += QStringLiteral(" e altre %1").arg(names.size() - shownLists);
        return text;
    }
    if (kind == JobFileKind::FortnightList)
        return QStringLiteral("la lista quindicinale ") + names.front();
    QString text = QLatin1String(JobFileKindOf(kind).Description) + QStringLiteral(" (") +
                   names.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (!alsoOf.isEmpty() && kind == JobFileKind::WorksData)
        text += QStringLiteral(", che sono anche del %1").arg(alsoOf);
    else if (!alsoOf.isEmpty() && kind == JobFileKind::WorksBody)
        text += QStringLiteral(", che è anche del %1").arg(alsoOf);
    return text;
}

// How a document comes to the name a question is about.
enum class CompanionsUse { Save, Archive, Conversion };

// What a save, an archive or a conversion under newPath puts over or removes there besides the
// document's lines (asked about on their own): the question before the change, naming every such
// file, its list's too unless the question about the list there has said what becomes of it
// (listAsked); empty when nothing there goes. A file replaced by the very bytes it holds loses
// nothing. isBill is the kind of the document at newPath.
QString CompanionsQuestion(const QString& oldPath, const QString& newPath, bool isBill, CompanionsUse use,
                           bool listAsked, const std::vector<CompanionCopy>& copies,
                           const std::vector<FileSavedTogether>& written)
{
    const QFileInfo info(newPath);
    const std::shared_ptr<const JobFolder> listed = ListedJobFolder(info.absolutePath());
    const JobFolder& there = *listed;
    const JobFileKind lines = isBill ? JobFileKind::BillLines : JobFileKind::BookLines;
    const QString name = there.DocumentName(info.fileName(), lines);
    // The document saved onto itself, under whatever spelling of its name, replaces only its own.
    const QFileInfo old(oldPath);
    if (!IsBlank(oldPath) && IsSameFolder(old.absolutePath(), info.absolutePath()) &&
        there.DocumentName(old.fileName(), lines) == name)
        return QString();
    std::map<JobFileKind, QStringList> replaced;
    std::map<JobFileKind, QStringList> removed;
    // The files of the own list are named together, as one list.
    const auto kindOf = [listAsked](const QString& path) -> std::optional<JobFileKind> {
        const std::optional<JobFileKind> kind = JobFileKindOfName(QFileInfo(path).fileName());
        if (kind == JobFileKind::BillLines || kind == JobFileKind::BookLines)
            return std::nullopt;
        if (kind && JobFileKindOf(*kind).OwnList)
            return listAsked ? std::nullopt : std::optional<JobFileKind>(JobFileKind::ListIndex);
        return kind;
    };
    for (const CompanionCopy& copy : copies) {
        const std::optional<JobFileKind> kind = kindOf(copy.Target);
        if (!kind)
            continue;
        if (copy.Source.isEmpty())
            removed[*kind] << QFileInfo(copy.Target).fileName();
        else if (QFileInfo::exists(copy.Target) && !SameFileContents(copy.Source, copy.Target))
            replaced[*kind] << QFileInfo(copy.Target).fileName();
    }
    for (const FileSavedTogether& file : written) {
        const std::optional<JobFileKind> kind = kindOf(file.Path);
        const QString path = there.Resolve(QFileInfo(file.Path).fileName());
        if (kind && QFileInfo::exists(path) && !SameBytesAs(path, file.Data))
            replaced[*kind] << QFileInfo(path).fileName();
    }
    if (replaced.empty() && removed.empty())
        return QString();
    const JobFileKind partner = isBill ? JobFileKind::BookLines : JobFileKind::BillLines;
    const QString alsoOf = there.HasDocument(name, partner)
                               ? (isBill ? QStringLiteral("libretto \"%1\"") : QStringLiteral("computo \"%1\""))
                                     .arg(there.DocumentName(name, partner))
                               : QString();
    const auto describe = [&](const std::map<JobFileKind, QStringList>& files) {
        QStringList items;
        for (const auto& [kind, names] : files)
            items << DescribeCompanions(kind, names, alsoOf);
        return items.join(QStringLiteral("; "));
    };
    const QString document = isBill ? QStringLiteral("computo") : QStringLiteral("libretto");
    QString text;
    QString source; // the document whose files they take
    if (use == CompanionsUse::Conversion) {
        text = QStringLiteral("Creando il %1 \"%2\" cambiano anche altri file di quel nome.").arg(document, name);
        source = QStringLiteral("%1 \"%2\"")
                     .arg(isBill ? QStringLiteral("libretto") : QStringLiteral("computo"), old.fileName());
    } else {
        const bool archive = use == CompanionsUse::Archive;
        text = QStringLiteral("%1 il %2 come \"%3\" cambiano anche altri file di quel nome.")
                   .arg(archive ? QStringLiteral("Archiviando") : QStringLiteral("Salvando"), document, name);
        source = document + (archive ? QStringLiteral(" archiviato") : QStringLiteral(" salvato"));
    }
    if (!replaced.empty())
        text += QStringLiteral(" Saranno sostituiti da quelli del %1: ").arg(source) + describe(replaced) +
                QLatin1Char('.');
    if (!removed.empty())
        text += QStringLiteral(" Saranno rimossi, perché il %1 non li ha: ").arg(source) + describe(removed) +
                QLatin1Char('.');
    return text + QStringLiteral(" Per conservarli scegliere un altro nome.\n\nContinuare?");
}

} // namespace

bool ConfirmFilesReplacedByConversion(const QString& source, const QString& target, bool targetIsBill,
                                      const std::vector<CompanionCopy>& copies)
{
    const QString question =
        CompanionsQuestion(source, target, targetIsBill, CompanionsUse::Conversion, false, copies, {});
    return question.isEmpty() || AskQuestion(QStringLiteral("ATTENZIONE"), question, false, false) == AnswerYes;
}

bool SaveDocumentUnderNewName(LineDocument& doc, const QString& typedPath, const QString& ownList, bool archive)
{
    // Each folder the change looks into is listed once, whatever it asks of it.
    const FolderListingScope listing;
    // A name of a job there in another letter case is that job's: its files keep their spelling.
    const QString newPath = JobDocumentPath(typedPath);
    bool listAsked = false;
    const std::optional<QString> list =
        ConfirmListOfNewName(newPath, doc.isBill, ownList, archive, doc.path, &listAsked);
    if (!list)
        return false;
    TBillSummary summary;
    const bool hadSummary = doc.isBill && ReadBillSummary(doc.path, summary);
    std::optional<std::vector<CompanionCopy>> copies = CompanionCopies(doc.isBill, doc.path, newPath, *list);
    if (!copies)
        return false;
    const std::shared_ptr<const JobFolder> there = ListedJobFolder(QFileInfo(newPath).absolutePath());
    // A bill saved without a summary takes none from the bill it replaces; one that cannot be
    // read is left to its reader.
    if (doc.isBill && !hadSummary && !IsBlank(doc.path) &&
        !QFileInfo::exists(ResolveJobFile(BillSummaryFile(doc.path)))) {
        const QString summaryThere = there->Existing(
            there->DocumentName(QFileInfo(newPath).fileName(), JobFileKind::BillLines), JobFileKind::Summary);
        if (!summaryThere.isEmpty())
            copies->push_back({QString(), summaryThere});
    }
    std::vector<FileSavedTogether> written;
    if (hadSummary)
        written.push_back({BillSummaryFile(newPath), QString(), BillSummaryBytes(summary)});
    // A file that cannot be written is told before anything is asked.
    std::vector<FileSavedTogether> targets = written;
    targets.push_back({newPath + QLatin1Char('.') + QLatin1String(doc.extension), QString(), QByteArray()});
    if (const QString refusal = RefusalOfTargets(*there, *copies, targets); !refusal.isEmpty()) {
        ReportError(
            QStringLiteral("Documento non scritto in [%1]: %2").arg(QDir::toNativeSeparators(newPath), refusal));
        return false;
    }
    const QString question =
        CompanionsQuestion(doc.path, newPath, doc.isBill, archive ? CompanionsUse::Archive : CompanionsUse::Save,
                           listAsked, *copies, written);
    if (!question.isEmpty() && AskQuestion(QStringLiteral("ATTENZIONE"), question, false, false) != AnswerYes)
        return false;
    const QString oldPath = doc.path;
    const QString oldPriceList = doc.priceListPath;
    doc.path = newPath;
    if (archive)
        doc.priceListPath = newPath; // the archived document names its own list
    // Every line blank still rewrites the file (the writer drops the blank line): deleting every
    // line is saved too.
    if (!doc.lines.Head)
        AppendLine(doc.lines.Head, doc.lines.Tail);
    written.insert(written.begin(), LinesSavedTogether(doc));
    if (SaveWithCompanions(newPath, *copies, written))
        return true;
    doc.path = oldPath;
    doc.priceListPath = oldPriceList;
    return false;
}

void WriteEconomyTotalRow(GridData& grid, const LineDocumentKind& kind, CodeColumns codes, const LineRounding& rounding,
                          int row, const std::array<QString, 3>& summary)
{
    const LineColumns& c = kind.Columns;
    grid.ClearRange(c.Description, row, c.Count - 1, row);
    grid.SetCells(c.Comment, row,
                  QStringLiteral("Lavori in economia dal ") + summary[1] + QStringLiteral("  al ") + summary[2]);
    grid.SetCells(c.Factors[0], row, QStringLiteral("1"));
    grid.SetCells(c.Price, row, summary[0]);
    if (c.MeasureDate >= 0)
        grid.SetCells(c.MeasureDate, row, summary[2]);
    if (c.RegisterDate >= 0)
        grid.SetCells(c.RegisterDate, row, summary[2]);
    RowComputation(grid, kind, codes, rounding).ComputeRow(row, true, 0);
}

std::vector<EconomyItem> CollectEconomyItems(GridData& listTable, int lastRow, int quantityCode)
{
    constexpr int codeCol = 1, hoursCol = 20, priceCol = 22, numberCol = 25;
    std::vector<EconomyItem> items;
    QHash<QString, size_t> found; // the item of each code, number and price met so far
    for (int r = 2; r <= lastRow && r < listTable.RowCount(); ++r) {
        if (IsBlank(listTable.Cells(codeCol, r)))
            continue;
        const QString code = listTable.Cells(codeCol, r);
        const QString number = listTable.Cells(numberCol, r);
        const QString price = listTable.Cells(priceCol, r);
        const double hours = ParseRealOrZero(listTable.Cells(hoursCol, r), quantityCode);
        listTable.SetCells(codeCol, r, QString());
        const QString key = code + QChar(0) + number + QChar(0) + price;
        const auto it = found.constFind(key);
        if (it != found.constEnd()) {
            items[*it].Hours += hours;
            continue;
        }
        found.insert(key, items.size());
        items.push_back({code, number, price, hours});
    }
    return items;
}

int WriteEconomySummaryRows(GridData& grid, const LineDocumentKind& kind, CodeColumns codes,
                            const LineRounding& rounding, int firstRow, const std::vector<EconomyItem>& items,
                            const QString& comment, const QString& lastDay,
                            const std::function<void(int row)>& applyArticle)
{
    const LineColumns& c = kind.Columns;
    const int q = rounding.Quantity;
    RowComputation rows(grid, kind, codes, rounding);
    int written = 0;
    if (firstRow < 1 || items.empty())
        return 0;
    // Every item is written: the grid grows past its end to take them, as for typed or pasted rows.
    GrowLineGrid(grid, kind, firstRow + int(items.size()) - 1);
    for (const EconomyItem& item : items) {
        const int row = firstRow + written;
        grid.ClearRange(c.Description, row, c.Count - 1, row);
        // The list's code is the article's alphanumeric code and its last column the number:
        // each goes to its own code column wherever CodePrintMode puts it.
        grid.SetCells(codes.Alpha, row, item.Code);
        grid.SetCells(codes.Numeric, row, item.Number);
        grid.SetCells(c.Comment, row, comment);
        grid.SetCells(c.Factors[0], row, FormatNumber(q, true, item.Hours));
        grid.SetCells(c.Price, row, item.Price);
        if (c.MeasureDate >= 0)
            grid.SetCells(c.MeasureDate, row, lastDay);
        if (c.RegisterDate >= 0)
            grid.SetCells(c.RegisterDate, row, lastDay);
        rows.ComputeRow(row, true, 0);
        if (applyArticle)
            applyArticle(row);
        ++written;
    }
    return written;
}

QString EconomySummaryComment(const QString& listTitle, const QString& listNumber, const QString& firstDay,
                              const QString& lastDay)
{
    return listTitle + QLatin1Char(' ') + listNumber + QStringLiteral(" dal ") + firstDay + QStringLiteral("  al ") +
           lastDay;
}
