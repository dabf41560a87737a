#pragma once
// The measurement book in the line editor: its document kind, the register lock that guards the
// lines already printed in the accounting register, the files that travel with a book when it is
// saved under another name or archived, and the rows made from a fortnightly list of works in
// economy. Plain logic over a GridData; the editor window calls it.
#include "documents/rowcomputation.h"
#include "platform/atomicsave.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class GridData;
struct LineDocument;

const LineDocumentKind& BookDocumentKind();

// Row 0 of the book's grid: the short titles while the grid is narrow, else the long ones.
QStringList BookColumnTitles(bool shortTitles, CodeColumns codes);

inline constexpr const char* RegisterLockCaption = "ATTENZIONE";
inline constexpr const char* RegisterLockQuestion =
    "Riga gi\u00e0 stampata nel Registro di contabilit\u00e0. Confermi modifica";

// The register lock of the editor: a row whose "R.C." cell is not blank was printed in the
// accounting register and changes only after the user confirms. Reset whenever the book is
// loaded into the grid.
struct RegisterLock
{
    bool RegisterLockAll = false;     // "&Tutti" was answered: no row is asked about any more
    int RegisterLockConfirmedRow = 0; // the row last confirmed with yes

    void Reset();
    static bool IsRowLocked(const GridData& grid, const LineDocumentKind& kind, int row);
    // ConfirmRegisterRowEdit: whether the row may change; asks when it is locked. Yes allows and
    // remembers the row, "&Tutti" allows every row, no refuses, the close box allows once.
    bool ConfirmRegisterRowEdit(const GridData& grid, const LineDocumentKind& kind, int row);
    // The same question, once, for a command that changes several rows: asked when one of them is
    // locked and not yet confirmed.
    bool ConfirmRegisterRowsEdit(const GridData& grid, const LineDocumentKind& kind, const std::vector<int>& rows);
    // The question for rows known to be locked.
    bool ConfirmLockedRows(const std::vector<int>& lockedRows);
};

// Runs a command that may change rows first..last of the grid. When it changed a row that was
// printed in the register (its line data, not its "N." or description) the lock is asked once;
// refused, the rows are put back as they were. True when the change stands. A kind without a
// register-row column just runs the command.
bool ChangeRowsUnderRegisterLock(GridData& grid, const LineDocumentKind& kind, RegisterLock& lock, int first, int last,
                                 const std::function<void()>& change);

// Enter or Tab on a date cell: the date is rewritten as the program writes dates, and a
// measurement date fills an empty registration date.
void CompleteBookDateCell(GridData& grid, const LineDocumentKind& kind, int col, int row);

// Deletes the book at `path` (no extension) without asking: its lines and, when no bill of the name
// stands, the files of its job (works data, staff list, fortnightly lists, cover: PlanJobDeletion);
// its own price list stays. False, the user told, when it could not be made whole.
bool DeleteBookFiles(const QString& path);

// A file that travels with a book to its new name; one without a source is removed at the new
// name (a kind of file the document's list lacks).
struct CompanionCopy
{
    QString Source;
    QString Target;
};
// The fortnightly lists of the book at oldBase (its name in any letter case, a half, a month and a
// year, ".L6e", matched as literal text), each with the name it takes beside newBase: the list of
// that half month there, or a new one under newBase's name.
std::vector<CompanionCopy> FortnightListCopies(const QString& oldBase, const QString& newBase);
// Finishes the change either price list has pending before one is copied over the other. False,
// with the user told why, when one cannot be finished: finished later, it would put its older files
// over the copy.
bool CompletePendingChangesBeforeListCopy(const QString& sourceBase, const QString& targetBase);
// The files of the price list at priceListBase that exist (its search groups too, which describe
// its articles), each with the name it takes beside newBase, and the removal of each file of the
// list at newBase of a kind priceListBase lacks (all of them when it is blank): a document's own list
// travelling with it to its new name, which then holds that list and nothing of the one it replaces.
// The files on both sides are found by the rule of the job's files (documents/jobfiles.h): never
// the list of another document whose name differs only by case. Nothing when priceListBase is the
// list at newBase. A change either list has pending is finished first; none (the user told why)
// when one cannot be.
std::optional<std::vector<CompanionCopy>> PriceListCopies(const QString& priceListBase, const QString& newBase);
// Every companion of a book that exists: its works data file, its staff list, its works-body table,
// the files of its own price list (priceListBase, slot 0's) and its fortnightly lists; the staff
// list, fortnightly lists and list files at newBase that the book lacks (all of them for a book never
// saved, oldBase blank) are removed (PriceListCopies), so that the book there keeps nothing of the
// one it replaces; so are its works data and works-body table, unless a bill of that name, which
// reads them too, stands there. A file that is its own target is left out, and so is every
// companion when newBase is the book itself under any spelling of its name. None when the list's
// copy cannot be made (PriceListCopies).
std::optional<std::vector<CompanionCopy>> BookCompanionCopies(const QString& oldBase, const QString& newBase,
                                                              const QString& priceListBase);
// A save under a new name, an archive and a conversion as one change: the files written anew
// under newBase (`written`: the document's lines, a bill's summary) and the copies of its
// companions (`copies`, all beside newBase) are saved together through the manifest of the list at
// newBase, which every reader of that list or document finishes first: a kill at any step leaves
// the new name all old or all new. Changes left pending at the new name are finished first, or
// nothing is written; what killed saves left there is removed. A failure is told to the user
// (the file it concerns named); the original files are only read. False when nothing was written,
// or when the change is made and left for the next reader to finish.
bool SaveWithCompanions(const QString& newBase, const std::vector<CompanionCopy>& copies,
                        const std::vector<FileSavedTogether>& written);
// Before a save, an archive or a conversion of a bill (isBill) or a book under newBase, the list
// that goes there: sourceList, the source's own, or newBase itself when the list already there stays
// (the source has no list of its own, and that list is another document's or no document's; the
// saved document then takes it as its own, after a question when no document has it). A list other
// documents of the folder have too (a list takes the document's name up to its last dot, so
// "Lavoro.2024" has the list of "Lavoro", and a bill and a book of one name have one list) refuses
// an archive, a copy nothing may change, telling why and what to do; except the archive of one
// document of a job (sourceDocument, its same-name partner beside it) beside the archive of its
// partner, bringing the same list or refreshing the pair's. A save or a conversion asks first,
// naming those documents and saying what becomes of their list, when the name shares it through a
// dot or sourceList replaces a list there. A list of its own no document has is replaced only after
// a question. None when refused or declined. `asked`, when given, tells whether a question was asked
// (it then said what becomes of the list there).
std::optional<QString> ConfirmListOfNewName(const QString& newBase, bool isBill, const QString& sourceList,
                                            bool archive, const QString& sourceDocument = QString(),
                                            bool* asked = nullptr);
// The refusal ConfirmListOfNewName gives an archive, told before anything else is asked: false when
// the archive is refused.
bool ArchiveAllowedAt(const QString& typedBase, bool isBill, const QString& sourceList, const QString& sourceDocument);
// Before a bill or book (isBill) named fileName (its extension optional) comes into being: the
// question a save under that name asks about a list other documents use or no document has. True
// when the document is there already, when nothing needs asking, or when the user says yes.
bool ConfirmListOfNewDocument(const QString& fileName, bool isBill);
// The lines of doc as its line file at doc's path takes them.
FileSavedTogether LinesSavedTogether(const LineDocument& doc);
// Before a conversion of the document `source` into `target`, of the other kind (targetIsBill),
// whose list's copies (`copies`) replace or remove files of the list there that the question about
// the list (ConfirmListOfNewName) did not speak of: the question naming them. True when none goes or
// the user says yes.
bool ConfirmFilesReplacedByConversion(const QString& source, const QString& target, bool targetIsBill,
                                      const std::vector<CompanionCopy>& copies);
// "Salva con Nome" and "Archivia in ..." of the bill or book doc, its lines already taken from the
// grid: the lines, a bill's summary, a book's works data and fortnightly lists, the works-body table
// and the document's own list (`ownList`, slot 0's) saved under typedPath (no extension) as one
// change; a summary, staff list, fortnightly list or list file the document lacks is removed there,
// and so are works data and a works-body table no document of the other kind of that name reads.
// Whatever of another document's goes there, its list's files too, is named in a question first
// ("No" writes nothing). A name of a job there in another letter case is that job's name as its
// files spell it. An archived document names its own list in its header. The list at the new name
// is what ConfirmListOfNewName decides. Each folder is listed once. On success doc takes the new
// name; otherwise nothing was written, doc keeps its name and the user has been told why.
bool SaveDocumentUnderNewName(LineDocument& doc, const QString& typedPath, const QString& ownList, bool archive);

// "Totale Lav. in Economia": the row becomes the total of a fortnightly list (summary: total,
// first day, last day), one "Num." at the list's total, dated its last day, and is computed.
void WriteEconomyTotalRow(GridData& grid, const LineDocumentKind& kind, CodeColumns codes, const LineRounding& rounding,
                          int row, const std::array<QString, 3>& summary);

// One item of "Riepilogo Lav. in Econ.": the rows of the list with one code, article number and
// price, their hours added.
struct EconomyItem
{
    QString Code;
    QString Number;
    QString Price;
    double Hours = 0;
};
// The list table's rows 2..lastRow (code column 1, hours 20, price 22, article number 25) grouped
// in the order they first appear; unreadable hours count as 0. The code cell of every row taken
// is emptied, as the list window's grid is left after the command.
std::vector<EconomyItem> CollectEconomyItems(GridData& listTable, int lastRow, int quantityCode);
// Writes one row per item from firstRow down, the grid growing past its end to take them all: the
// codes, the comment, the hours as "Num.", the price and the last day as both dates; each row is
// computed, then given to applyArticle (when set) to take its article. The number of rows written.
int WriteEconomySummaryRows(GridData& grid, const LineDocumentKind& kind, CodeColumns codes,
                            const LineRounding& rounding, int firstRow, const std::vector<EconomyItem>& items,
                            const QString& comment, const QString& lastDay,
                            const std::function<void(int row)>& applyArticle = {});
// The comment of the summary rows: the list's title and number, then its days.
QString EconomySummaryComment(const QString& listTitle, const QString& listNumber, const QString& firstDay,
                              const QString& lastDay);
