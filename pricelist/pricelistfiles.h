#pragma once
// The record files of a price list (.e7p articles, .d7s description pieces, .k7y index), the
// two open slots with their in-memory indexes and the one article buffer `CurrentArticle`.
#include "core/globaldata.h"
#include "core/upwardcall.h"
#include "platform/atomicsave.h"
#include "platform/recordbuffer.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

// `NoValue` (no record, end of a chain, number not set) comes with the global data.

enum PriceListSlot { DocumentPriceListSlot = 0, ActivePriceListSlot = 1 };
constexpr int PriceListSlotCount = 2;

struct TDescriptionPieceNode;

// One record of <base>.e7p; also the first part of every article buffer.
struct TArticleRecord
{
    static constexpr int Size = 122;
    int32_t ShortDescHead = NoValue;
    int32_t FullDescHead = NoValue;
    QString Unit; // TUnitaMis6, string[15]
    int32_t ItemNumber = NoValue;
    QString ItemCode; // TCodAlf6, string[24]
    std::array<double, 3> Prices{};
    int32_t CategoryCode = 0;
    float LabourPercent = 0;
    float SafetyPercent = 0;
    uint8_t LumpSum = 0;
    uint8_t NotPrinted = 0;
    QByteArray Reserved; // carried through unchanged; written zero-filled to its 31 bytes
};

namespace ArticleRecordOffsets {
constexpr int ShortDescHead = 0, FullDescHead = 4, Unit = 8, ItemNumber = 24, ItemCode = 28, Prices = 53,
              CategoryCode = 77, LabourPercent = 81, SafetyPercent = 85, LumpSum = 89, NotPrinted = 90, Reserved = 91;
constexpr int UnitChars = 15, ItemCodeChars = 24, ReservedBytes = 31;
} // namespace ArticleRecordOffsets
static_assert(ArticleRecordOffsets::Unit + 1 + ArticleRecordOffsets::UnitChars == ArticleRecordOffsets::ItemNumber);
static_assert(ArticleRecordOffsets::ItemCode + 1 + ArticleRecordOffsets::ItemCodeChars == ArticleRecordOffsets::Prices);
static_assert(ArticleRecordOffsets::Prices + 3 * 8 == ArticleRecordOffsets::CategoryCode);
static_assert(ArticleRecordOffsets::Reserved + ArticleRecordOffsets::ReservedBytes == TArticleRecord::Size);

// One record of <base>.k7y. The in-memory node holds its first 231 bytes' fields.
namespace ArticleIndexRecordOffsets {
constexpr int ItemNumber = 0, ArticleRecNo = 4, ItemCode = 8, WorksBody = 33, Category = 34, SubCategory = 35,
              Unit = 36, Prices = 52, DescriptionStart = 76, Reserved = 231, Size = 253;
constexpr int DescriptionStartChars = 154, ReservedBytes = 22;
} // namespace ArticleIndexRecordOffsets
static_assert(ArticleIndexRecordOffsets::ItemCode + 1 + ArticleRecordOffsets::ItemCodeChars ==
              ArticleIndexRecordOffsets::WorksBody);
static_assert(ArticleIndexRecordOffsets::Unit + 1 + ArticleRecordOffsets::UnitChars ==
              ArticleIndexRecordOffsets::Prices);
static_assert(ArticleIndexRecordOffsets::DescriptionStart + 1 + ArticleIndexRecordOffsets::DescriptionStartChars ==
              ArticleIndexRecordOffsets::Reserved);
static_assert(ArticleIndexRecordOffsets::Reserved + ArticleIndexRecordOffsets::ReservedBytes ==
              ArticleIndexRecordOffsets::Size);

// One node of a slot's `ArticleIndex`, in .k7y order as loaded, new articles at the tail.
struct TArticleIndexNode
{
    // The index record's fields (every field but its reserved tail).
    int32_t ItemNumber = NoValue;
    int32_t ArticleRecNo = NoValue;
    QString ItemCode;
    uint8_t WorksBody = 0;
    uint8_t Category = 0;
    uint8_t SubCategory = 0;
    QString Unit;
    std::array<double, 3> Prices{};
    QString DescriptionStart;
    int32_t IndexRecNo = NoValue; // NoValue: not yet written
    uint8_t Duplicate = 0;
    uint8_t Marked = 0;
    uint8_t Selected = 0;
    uint8_t Listed = 0;
    TArticleIndexNode* Next = nullptr;
    TArticleIndexNode* Prev = nullptr;
    // Bookkeeping of the lookup tables (articleindex.h): the node's place in its list.
    int64_t LookupOrder = 0;
};

struct TArticleIndexList
{
    TArticleIndexNode* Head = nullptr;
    TArticleIndexNode* Tail = nullptr;
};

// An article with its two description lists; the buffer owns the lists. Copies go through
// `CopyArticleBuffer`, so two buffers never share pieces.
struct TArticleBuffer : TArticleRecord
{
    TDescriptionPieceNode* ShortHead = nullptr;
    TDescriptionPieceNode* FullHead = nullptr;
    TDescriptionPieceNode* ShortTail = nullptr;
    TDescriptionPieceNode* FullTail = nullptr;

    TArticleBuffer() = default;
    ~TArticleBuffer();
    TArticleBuffer(const TArticleBuffer&) = delete;
    TArticleBuffer& operator=(const TArticleBuffer&) = delete;
};

// Byte images of the records (the serializers every reader and writer uses).
QByteArray ArticleRecordBytes(const TArticleRecord& article);
// False when a stored real was no finite number (it then reads as 0).
bool ArticleRecordFromBytes(const QByteArray& record, TArticleRecord& article);
// The 231 node bytes followed by 22 zero bytes.
QByteArray IndexRecordBytes(const TArticleIndexNode& node);
bool IndexNodeFromBytes(const QByteArray& record, TArticleIndexNode& node);

// A record file opened for reading and writing, addressed by record number.
class PriceListRecordFile
{
public:
    // `readWindowBytes`: how much a read that misses the read window brings in around its record.
    explicit PriceListRecordFile(int recordSize, int readWindowBytes = 64 * 1024)
        : recordSize_(recordSize), buffer_(readWindowBytes), heldBytes_(recordSize, HeldBlockRecords)
    {
    }
    bool Open(const QString& path, bool readOnly = false);
    void Close();
    bool IsOpen() const { return file_.isOpen(); }
    int RecordSize() const { return recordSize_; }
    // Whole records in the file; a partial record at the end does not count.
    int RecordCount() const;
    bool ReadRecord(int number, QByteArray& record);
    // The bytes of a record where the read window holds them, valid until the next read or write
    // through this file; null when the record cannot be read.
    const uchar* RecordData(int number)
    {
        // A closed file has no size, so the window refuses every record of it.
        if (number < 0)
            return nullptr;
        // Held records are newer than the file's.
        if (const char* held = HeldRecord(number))
            return reinterpret_cast<const uchar*>(held);
        return reinterpret_cast<const uchar*>(
            buffer_.Peek(file_, size_, static_cast<qint64>(number) * recordSize_, recordSize_));
    }
    // Writes at `number` (the end when number equals RecordCount) in one call.
    bool WriteRecord(int number, const QByteArray& record);
    // The same from the record's bytes (RecordSize of them).
    bool WriteRecord(int number, const char* record);
    // Whole records (a multiple of the record size) written after the last whole record, in one
    // call; `firstNumber` receives the number of the first.
    bool AppendRecords(const QByteArray& records, int& firstNumber);
    // A file without its header record (empty, or shorter than one record) gets a zeroed one,
    // so that no data record ever lands on record 0, which every reader skips.
    bool EnsureHeader();
    // What was written reaches the disk.
    bool Sync();
    // From now until the next Sync or Close, records written are held in memory (reads see them)
    // and reach the file in few large writes: for a long run of records that nothing points to
    // until they are all on disk. They go out whenever a megabyte of them is held, and the rest at
    // the Sync; a failed write shows at the write that sent them out, or at the Sync.
    void HoldWrites();
    const QString& Path() const { return path_; }
    // The open file itself (its device and inode), whatever name reached it: a link, "sub/..", a
    // doubled slash. {0, 0} while closed.
    std::pair<quint64, quint64> Identity() const { return identity_; }
    // How many names the open file has now (hard links); 0 while closed.
    int LinkCount() const;
    // Why the last opening or write failed; for a file refused at its opening (ListFileRefusal), why
    // it was.
    QString ErrorText() const;

private:
    bool WriteHeld();
    bool WriteOutHeld(); // what is held goes to the file, and holding goes on
    bool WriteAt(qint64 position, const char* bytes, qint64 size);
    // The bytes of record `number` while it is held, or null.
    const char* HeldRecord(int number) const
    {
        return holding_ && size_t(number) < heldPlace_.size() && heldPlace_[number] > 0
                   ? heldBytes_.At(heldPlace_[number] - 1)
                   : nullptr;
    }

    int recordSize_;
    qint64 size_ = 0; // this handle is the only writer while the file is open
    QString path_;    // as given to Open: asked for at every piece a change of descriptions writes
    QString refusal_; // why Open did not open the file, where the file itself says why
    std::pair<quint64, quint64> identity_;
    QFile file_;
    RecordReadBuffer buffer_;
    // Records held by HoldWrites: their numbers in the order written, their bytes in the same
    // order, and for every record number the place of its bytes plus one (0: not held).
    static constexpr int HeldBlockRecords = 1024;
    static constexpr qint64 HeldWriteBytes = 1 << 20;
    bool holding_ = false;
    std::vector<int> heldNumbers_;
    RecordBlocks heldBytes_;
    std::vector<int> heldPlace_;
    int heldCount_ = 0;       // records counted by RecordCount while held records lie past the end
    bool heldFailed_ = false; // a part sent out failed: the Sync that ends the run fails too
};

// Why nothing of a list is written to the file at `path`, nor a change of the list read from it (its
// manifest or journal): a symbolic link stands there (wherever it leads, or nowhere), or a pipe, a
// device, a socket or a folder. Nothing of a list is written through a link, so nothing outside its
// folder ever is, and nothing waits on a pipe. Empty for a plain file, or for nothing there.
QString ListFileRefusal(const QString& path);
// The same naming the file ("il file [...] non è un file ma una pipe"); empty when it is taken.
QString ListFileRefusalText(const QString& path);
// Why a record file of a list is not read at `path`: a pipe, a device, a socket or a folder, or a
// symbolic link to one. Reading writes nothing, so a link to a plain file is followed (a list kept
// elsewhere and reached through links opens, is looked up, searched and printed; ListFileRefusal
// still refuses every write to it); a link to nothing reads as a missing file. Empty when it is read.
QString ListFileReadRefusal(const QString& path);
QString ListFileReadRefusalText(const QString& path);
// The same for the first refused file of the list at `base`: its manifest or journal (told as the
// change pending that cannot be completed), or one of its record files (`recordFile` then true).
// Empty when the list is taken.
QString PriceListRefusal(const QString& base, bool* recordFile = nullptr);

// The message of a failed read or write of a record file.
void ReportPriceListFileError(const PriceListRecordFile& file);

// Globals of the price lists (their base names, `PriceListBaseName`, are in core/globaldata.h).
extern TArticleIndexList ArticleIndex[PriceListSlotCount];
extern TArticleIndexNode* CurrentArticleNode[PriceListSlotCount];
extern TArticleBuffer CurrentArticle;
extern PriceListRecordFile DescriptionFile; // .d7s, 60-byte records
extern PriceListRecordFile ArticleFile;     // .e7p, 122-byte records
extern PriceListRecordFile IndexFile;       // .k7y, 253-byte records
extern int LastArchiveIoResult;             // 0 success, 2 file not found, other: failure
extern bool IndexRewritten;

// File names and handles. The file of a list with the extension, the name on disk matched
// without regard to case, but never another document's own list of a name that differs only by
// case (ListFileOnDisk); an empty base names the example list.
QString PriceListFilePath(const QString& base, const QString& extension);
// How the name of a list's file is matched on disk: by the rule of the job's files, which the
// documents keep (documents/jobfiles.h); unfilled, by case alone.
extern UpwardCall<QString(const QString& path)> ListFileOnDisk;
// The same for the list of a slot (an empty slot gets the example list's base).
QString PriceListFileName(const QString& extension, int slot);
// True when two base paths name the same list: its record files are the same files under both,
// however they are reached (another spelling or case, a symbolic or a hard link), never by spelling.
bool IsSamePriceListBase(const QString& a, const QString& b);
bool OpenDescriptionFile(int slot);
bool OpenArticleFile(int slot);
bool OpenIndexFile(int slot);
bool OpenPriceListFiles(int slot);
bool OpenArticleFiles(int slot);
// The article and description files opened only to read an article: nothing is created, and
// a list without them reads as having no article.
bool OpenArticleFilesForLookup(int slot);
// The article file, or it and the description file, opened as OpenArticleFile and OpenArticleFiles
// open them, for a reader that writes nothing (a search, a print, a table filled, a copy from the
// list): opened to be read, through a link to a plain file too (ListFileReadRefusal), and read as
// they are when a change left pending cannot be finished.
bool OpenArticleFileToRead(int slot);
bool OpenArticleFilesToRead(int slot);
void CloseDescriptionFile();
void CloseArticleFile();
void CloseIndexFile();
void ClosePriceListFiles();
void CloseArticleFiles();

// Slots and index.
void OpenPriceList(const QString& basePath, int slot);
void LoadPriceListIndex(int slot);
// The index of the list at `base` as `LoadPriceListIndex` reads it (nodes unlinked), beside the
// slots: no slot or open file is touched. A change left pending on the list is finished first, as
// opening it does, so what is read is what the list holds. False when the file cannot be read.
bool ReadPriceListIndexOfList(const QString& base, std::vector<TArticleIndexNode>& nodes);
// The slot's nodes go to a store of spare nodes that the next load of either slot fills again.
void FreeArticleIndex(int slot);
// Changes whenever the slot's nodes are freed or loaded anew: a node kept from before may then
// hold another article, or none.
uint64_t ArticleIndexGeneration(int slot);
// The spare nodes' memory goes back to the heap.
void ReleaseArticleIndexStorage();
bool WriteIndexRecord(int& recordNumber, const TArticleIndexNode& node);
// An article record and its index record as one change: the pair goes to the list's journal
// (<base>.j7p) first, then into place; a change cut short by a failure or a kill is completed
// from the journal the next time the list is opened or loaded. The article and index files
// must be open. A failure after the journal is in place is told as a change kept for the next
// opening (the two files are closed until then), not as one lost.
bool WriteArticleAndIndexRecords(int slot, int articleRecNo, const QByteArray& article, int indexRecNo,
                                 const QByteArray& index);
// Completes a change left in the slot's journal; false when it is there and could not be
// completed (the journal is then kept).
bool CompletePriceListJournal(int slot);
// The same for the list at `base`: first the change its manifest names, then its journal.
bool CompletePendingPriceListChanges(const QString& base);
bool RewriteIndexFile(int slot);
// The bytes of the slot's index file as RewriteIndexFile writes it: the zeroed header, then one
// record per node in list order.
QByteArray IndexFileBytes(int slot);

// Several files of one list saved as one change through the list's manifest (<list>.c7m beside
// them, `PriceListSaveManifest`): a failure or a kill leaves every file old, or every file new once
// the next opening of the list (CompletePriceListJournal) has finished what the manifest names.
// The index keeps its previous content under its backup name. Only the list's own files (its
// descriptions, articles, index, parameters, categories and view) may be saved so.
enum class ListSaveResult {
    Saved,
    NotMade, // the list is as it was
    Pending  // the change is made and is finished at the next opening of the list
};
QString PriceListSaveManifest(const QString& base);
// A file of a list saved on its own (its parameters, categories or search groups, a copy put in
// its place) comes after the change the list has pending, as a save of several of its files does:
// that change is finished first, or the next opening would put its older copy over the file saved
// now. `path` is the file to be saved; a file that is no list's (by its extension) has nothing to
// finish. False, with the reason in `error`, when the change cannot be finished: the file is then
// not to be saved. The same when `path` or a file of its list is refused (PriceListRefusal): nothing
// of a list is written through a link or into what is no plain file.
bool CompletePendingChangeBeforeSaving(const QString& path, QString* error = nullptr);
// `removed`: files of the list that the new state no longer has, gone in the same change.
ListSaveResult SavePriceListFilesTogether(const QString& manifestPath, std::vector<FileSavedTogether> files,
                                          QString& error, const std::vector<QString>& removed = {});
// Finishes what a manifest names; true when nothing is left to finish.
bool CompletePriceListFilesSavedTogether(const QString& manifestPath);
// A document saved under a new name or made by a conversion is one change with its own list: the
// list's manifest then names the document's files too (its lines, a bill's summary, the works data,
// a book's fortnightly lists), and whichever reader comes first, of the list or of the document,
// finishes all of it. Whether `target` is a file that manifest may name (`backupPath` receives the
// backup its own saves keep).
bool IsFileSavedWithList(const QString& manifestPath, const QString& target, QString& backupPath);
// What the readers of a document's files call first: finishes the change the manifest of its own
// list (the list at `documentBase`; none for a blank one) holds. True when nothing is left to finish.
bool CompleteDocumentSavedWithList(const QString& documentBase);

// A change that writes into the slot's files before it puts them in place (new description pieces,
// then the records through an ArticleChangeBatch) first parts the list from the record files it
// shares with another list (hard links): in a change of its own that leaves every content as it is,
// the shared files become the list's own, so nothing the change writes reaches the other list.
// False, told, when they could not be parted: nothing is to be written.
bool PartSharedRecordFiles(int slot);

// Changes to many existing articles of a slot made as one: the article and index files are read
// whole when the batch opens, each change patches them in memory, and Commit writes each file once
// and puts both in place together. A failure or a kill leaves the list as it was or with every
// change; the nodes changed by a batch that failed get their stored fields back.
class ArticleChangeBatch
{
public:
    explicit ArticleChangeBatch(int slot) : slot_(slot) {}
    // Opens the files as OpenArticleFile and OpenIndexFile do (a failure is reported there) and
    // reads them; they are closed again, so no other write reaches them before the commit.
    bool Open();
    // Records of the article file, its header included.
    int ArticleCount() const;
    // The record into `CurrentArticle` as ReadArticleRecord reads it (descriptions are not read).
    void ReadArticle(int articleRecNo);
    // `CurrentArticle` into the node's article record and the node into its index record (a node
    // without one gets a new record at the end of the index).
    void WriteArticle(TArticleIndexNode& node);
    // The same with `CurrentArticle` as a new record at the end of the article file, which the node
    // then points at.
    void AppendArticle(TArticleIndexNode& node);
    int Written() const { return int(touched_.size()); }
    // Saves what was written; false (reported) when the list is not wholly changed now.
    bool Commit();

private:
    enum : qsizetype { Unchanged = -2, New = -1 };
    struct Touched
    {
        TArticleIndexNode* node;
        // Which of the kept records is the node's index record before the batch; Unchanged for a
        // record the batch wrote as it was, New for a new record.
        qsizetype stored;
    };
    int slot_;
    QString articlePath_;
    QString indexPath_;
    QByteArray articles_;
    QByteArray index_;
    // The index records the batch changed, as they were, in the order changed.
    RecordBlocks stored_{ArticleIndexRecordOffsets::Size, 256};
    QByteArray scratch_; // one index record being made
    std::vector<Touched> touched_;

    void ForgetTouched();
};
int NextArticleNumber(int slot);
void SetNodeCategory(TArticleIndexNode& node, int packedCategoryCode);
// Empties a node that no longer stands for an article; IndexRecNo and the flags stay.
void ResetIndexNode(TArticleIndexNode& node);
void FillIndexNode(TArticleIndexNode& node, const TArticleBuffer& buffer);
// The same for a node that is in no index yet (the lookup tables are not told).
void FillDetachedIndexNode(TArticleIndexNode& node, const TArticleBuffer& buffer);
void EnsureIndexNode(TArticleIndexNode*& node, int slot);

// Articles.
void ResetCurrentArticle(bool keepText);
bool ReadArticleRecord(int recordNumber);
bool WriteArticleRecord(int& recordNumber);
bool LoadArticle(int recordNumber);
void LoadCurrentArticle(int slot);
void LoadArticleOfSlot(int recordNumber, int slot);
// While one lives, LoadCurrentArticle and LoadArticleOfSlot read each slot's articles through one
// opening of its article and description files, instead of one per article: for a run of lookups,
// as a refresh of a document's rows makes. The files are opened again before the next read once
// the slot names another list, once a list file was written, or opened to be written, through
// a PriceListRecordFile or the saves of this header (an article copied into the document's list, a
// journal completed), and once any save of the program put a file in place by a rename (files saved
// together, a whole-list copy): no read comes from a handle that missed the program's own change. A
// scope made while another lives uses the other's files.
class ArticleLookupScope
{
public:
    ArticleLookupScope();
    ~ArticleLookupScope();
    ArticleLookupScope(const ArticleLookupScope&) = delete;
    ArticleLookupScope& operator=(const ArticleLookupScope&) = delete;
};
// Reads an article of the list at `base` into `article` on handles of its own: no slot, open
// file or `CurrentArticle` is touched. A change left pending on the list is finished
// first, as for ReadPriceListIndexOfList. False (the buffer then empty) when the files cannot be
// opened or a read failed; a record past the end reads as an empty article.
bool ReadArticleOfList(const QString& base, int recordNumber, TArticleBuffer& article);
bool SaveCurrentArticle(TArticleIndexNode*& node, int slot);
void CopyArticleBuffer(TArticleBuffer& destination, const TArticleBuffer& source);
void FreeArticleChains(TArticleBuffer& buffer);
void FreeCurrentArticleChains();
// The prices of `CurrentArticle` as the card shows them (`ArticlePricesText`).
QString CurrentArticlePricesText();

// Appends many new articles to a slot whose files are open (`OpenPriceListFiles`), in batches:
// the batch's description pieces and article records go to the ends of their files and reach
// the disk, then its index records follow them in one write and one flush. An article is in the
// list once its index record is, so a failure or a kill at any moment leaves the list as it was
// before the run or with a whole prefix of the added articles. The index nodes of a batch join
// the slot's index when the batch is written.
class PriceListAppender
{
public:
    static constexpr int DefaultBatchArticles = 1000;
    explicit PriceListAppender(int slot, int batchArticles = DefaultBatchArticles);
    ~PriceListAppender();
    PriceListAppender(const PriceListAppender&) = delete;
    PriceListAppender& operator=(const PriceListAppender&) = delete;

    // Queues the article (its record fields and both descriptions); a full batch is written.
    // False when a write failed: the failed batch is dropped and the error reported.
    bool Add(const TArticleBuffer& article);
    // Writes what is queued.
    bool Commit();
    // Articles written so far.
    int Committed() const { return committed_; }

private:
    bool Prepare();
    void DropQueued();

    int slot_;
    int batchArticles_;
    bool prepared_ = false;
    int committed_ = 0;
    int descriptionBase_ = 0; // number the next queued piece gets
    int articleBase_ = 0;
    QByteArray descriptions_;
    QByteArray articles_;
    QByteArray indexRecords_;
    QList<TArticleIndexNode*> nodes_;
};

// The keys a line or a row names its article by, as it is looked up.
struct ArticleKeys
{
    int32_t number = 0;
    QString code;
};

// The document's own list. Every article joins it as DocumentListCopy writes it, under the keys of
// the index entry it was found by, so that the line that asked finds it there even where the
// active list's record holds other keys than its index entry. An article that holds neither number
// nor code (its record could not be read) is not copied: no line could find it there. Afterwards
// the own list's node of the article, when it has one, is `CurrentArticleNode`[0].
void CopyArticleToDocumentList(TArticleIndexNode* activeNode);
// The node of `nodes` (a list's index as ReadPriceListIndexOfList gives it) that a line naming
// `itemCode` and `itemNumber` finds, as FindArticle finds it by both keys (by the one the line has
// when it lacks the other); none when no article of the list answers.
const TArticleIndexNode* FindArticleInNodes(const std::vector<TArticleIndexNode>& nodes, const QString& itemCode,
                                            int itemNumber);
// The article of the document's own list that the active list's article found by `findMode` stands
// for (its index entry's keys) rewritten as the active list holds it, or added when there is none;
// the own entry keeps those keys.
void UpdateArticleInDocumentList(const QString& itemCode, int itemNumber, int findMode);
// The same for the active list's articles found by each of `keys`, each once, all as one change: the
// new descriptions go to pieces no record points to, then the article and index files are put in
// place together (ArticleChangeBatch), so that a failure or a kill leaves the own list wholly as it
// was or with every article rewritten or added. An article already as the active list holds it is
// left where it is; an article whose record cannot be read (it holds neither number nor code) is
// not written. False when the own list is not so changed now: the user has been told why, and
// further copies are refused. `progress` receives the articles done and their number.
bool UpdateArticlesInDocumentList(const std::vector<ArticleKeys>& keys, int findMode,
                                  const std::function<void(int done, int total)>& progress = {});
// Once a copy into the document's own list has failed (the user was told why), no further copy into
// that list is tried until the list is loaded again or AllowDocumentListCopies is called (a new
// opening of the document): its lines show the active list's articles, and nothing is said again.
bool DocumentListCopiesRefused();
void AllowDocumentListCopies();
// The refused list files and the changes not set aside that were told once while they stand: the
// next reader tells them again.
void ForgetToldListRefusals();

// Many articles copied into the document's own list as one change, from the active list or from
// another list (another document's own list, read beside the slots). Each article added joins the
// own list's index at once under the keys its source index entry gives it, the keys a line finds it
// by; Commit reads the articles (in the order of the files) and writes them: their description
// pieces and records go to the ends of their files and reach the disk, then the index records of
// all of them follow in one write. Entries of the source that share one article record share one
// record in the own list too. A failure or a kill at any moment leaves the own list as it was or
// with a whole prefix of the articles added. The own list's index must not be loaded again before
// the Commit.
class DocumentListCopy
{
public:
    // From the active list.
    DocumentListCopy();
    // From the list at `sourceBase`, whose index entries Add is given.
    explicit DocumentListCopy(const QString& sourceBase);
    // Articles not committed leave the index.
    ~DocumentListCopy();
    DocumentListCopy(const DocumentListCopy&) = delete;
    DocumentListCopy& operator=(const DocumentListCopy&) = delete;

    // The article of the source's index entry, unless the own list has one of its number and code
    // or its record lies outside the source's article file, or copies into the own list are
    // refused (DocumentListCopiesRefused).
    void Add(const TArticleIndexNode& sourceNode);
    // False when the articles added are not all in the list now: the user has been told why, those
    // not written have left the index, and further copies are refused. A change the list has
    // pending is finished first; when it cannot be, nothing is written. An article whose record
    // holds neither number nor code (it could not be read) is not copied.
    bool Commit();

private:
    struct Copy
    {
        TArticleIndexNode* node;
        int32_t sourceRecNo;
        bool shares; // an earlier copy has the same record, which it shares
        std::unique_ptr<TArticleBuffer> article;
    };
    bool OpenSource();
    void ReadArticles();
    // The nodes of the copies `which` out of the index, and those copies forgotten.
    void Forget(const std::vector<size_t>& which);
    void ForgetFrom(size_t first);

    // The source list's base; empty for the active list.
    QString source_;
    uint64_t generation_;
    std::vector<Copy> copies_;
    std::unordered_set<int32_t> sourceRecords_; // of the copies added
    // The source's files, read as a lookup reads them.
    PriceListRecordFile descriptions_;
    PriceListRecordFile articles_;
    bool sourceTried_ = false;
};
