#include "pricelist/pricelistfiles.h"

#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/texthelpers.h"
#include "platform/atomicsave.h"
#include "platform/binaryio.h"
#include "platform/winfs.h"
#include "pricelist/articledescriptions.h"
#include "pricelist/articleindex.h"
#include "pricelist/pricelistparams.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

TArticleIndexList ArticleIndex[PriceListSlotCount];
TArticleIndexNode* CurrentArticleNode[PriceListSlotCount] = {nullptr, nullptr};
TArticleBuffer CurrentArticle;
PriceListRecordFile DescriptionFile(TDescriptionPiece::Size);
PriceListRecordFile ArticleFile(TArticleRecord::Size);
PriceListRecordFile IndexFile(ArticleIndexRecordOffsets::Size);
int LastArchiveIoResult = 0;
bool IndexRewritten = false;

namespace {

constexpr int FileNotFound = 2;
constexpr int AccessDenied = 5;

bool ValidSlot(int slot)
{
    return slot >= 0 && slot < PriceListSlotCount;
}

void ReportIoError(const PriceListRecordFile& file)
{
    ReportError(QStringLiteral("Errore di lettura/scrittura nel file [%1]: %2")
                    .arg(QDir::toNativeSeparators(file.Path()), file.ErrorText()));
}

// Two attempts; a missing file is created with its zeroed record 0 in between.
bool OpenRecordFile(PriceListRecordFile& file, const QString& extension, int slot)
{
    file.Close();
    const QString path = PriceListFileName(extension, slot);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (file.Open(path)) {
            LastArchiveIoResult = 0;
            return true;
        }
        LastArchiveIoResult = QFileInfo::exists(path) ? AccessDenied : FileNotFound;
        if (attempt == 0 && LastArchiveIoResult == FileNotFound) {
            QFile created(path);
            if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                created.write(QByteArray(file.RecordSize(), '\0'));
                created.close();
                if (&file == &IndexFile)
                    IndexRewritten = true;
            }
        }
    }
    ReportError(QStringLiteral("File articoli non trovato [") + QFileInfo(path).absoluteFilePath() +
                QStringLiteral("]"));
    return false;
}

// Number of a record to write: <= 0 or beyond the end means the end of the file.
int WritePosition(int number, int count)
{
    return (number <= 0 || number > count) ? count : number;
}

void AppendNode(int slot, TArticleIndexNode* node)
{
    TArticleIndexList& list = ArticleIndex[slot];
    node->Prev = list.Tail;
    node->Next = nullptr;
    if (list.Tail)
        list.Tail->Next = node;
    else
        list.Head = node;
    list.Tail = node;
}

} // namespace

// --- Records --------------------------------------------------------------------------------

QByteArray ArticleRecordBytes(const TArticleRecord& a)
{
    namespace O = ArticleRecordOffsets;
    QByteArray r(TArticleRecord::Size, '\0');
    PutInt32(r, O::ShortDescHead, a.ShortDescHead);
    PutInt32(r, O::FullDescHead, a.FullDescHead);
    PutShortString(r, O::Unit, O::UnitChars, a.Unit);
    PutInt32(r, O::ItemNumber, a.ItemNumber);
    PutShortString(r, O::ItemCode, O::ItemCodeChars, a.ItemCode);
    for (int i = 0; i < 3; ++i)
        PutDouble(r, O::Prices + 8 * i, a.Prices[i]);
    PutInt32(r, O::CategoryCode, a.CategoryCode);
    PutSingle(r, O::LabourPercent, a.LabourPercent);
    PutSingle(r, O::SafetyPercent, a.SafetyPercent);
    PutUInt8(r, O::LumpSum, a.LumpSum);
    PutUInt8(r, O::NotPrinted, a.NotPrinted);
    r.replace(O::Reserved, O::ReservedBytes, a.Reserved.leftJustified(O::ReservedBytes, '\0', true));
    return r;
}

void ArticleRecordFromBytes(const QByteArray& r, TArticleRecord& a)
{
    namespace O = ArticleRecordOffsets;
    a.ShortDescHead = GetInt32(r, O::ShortDescHead);
    a.FullDescHead = GetInt32(r, O::FullDescHead);
    a.Unit = GetShortString(r, O::Unit, O::UnitChars);
    a.ItemNumber = GetInt32(r, O::ItemNumber);
    a.ItemCode = GetShortString(r, O::ItemCode, O::ItemCodeChars);
    for (int i = 0; i < 3; ++i)
        a.Prices[i] = GetDouble(r, O::Prices + 8 * i);
    a.CategoryCode = GetInt32(r, O::CategoryCode);
    a.LabourPercent = GetSingle(r, O::LabourPercent);
    a.SafetyPercent = GetSingle(r, O::SafetyPercent);
    a.LumpSum = GetUInt8(r, O::LumpSum);
    a.NotPrinted = GetUInt8(r, O::NotPrinted);
    a.Reserved = r.mid(O::Reserved, O::ReservedBytes).leftJustified(O::ReservedBytes, '\0', true);
}

QByteArray IndexRecordBytes(const TArticleIndexNode& n)
{
    namespace O = ArticleIndexRecordOffsets;
    QByteArray r(O::Size, '\0');
    PutInt32(r, O::ItemNumber, n.ItemNumber);
    PutInt32(r, O::ArticleRecNo, n.ArticleRecNo);
    PutShortString(r, O::ItemCode, ArticleRecordOffsets::ItemCodeChars, n.ItemCode);
    PutUInt8(r, O::WorksBody, n.WorksBody);
    PutUInt8(r, O::Category, n.Category);
    PutUInt8(r, O::SubCategory, n.SubCategory);
    PutShortString(r, O::Unit, ArticleRecordOffsets::UnitChars, n.Unit);
    for (int i = 0; i < 3; ++i)
        PutDouble(r, O::Prices + 8 * i, n.Prices[i]);
    PutShortString(r, O::DescriptionStart, O::DescriptionStartChars, n.DescriptionStart);
    return r;
}

void IndexNodeFromBytes(const QByteArray& r, TArticleIndexNode& n)
{
    namespace O = ArticleIndexRecordOffsets;
    n.ItemNumber = GetInt32(r, O::ItemNumber);
    n.ArticleRecNo = GetInt32(r, O::ArticleRecNo);
    n.ItemCode = GetShortString(r, O::ItemCode, ArticleRecordOffsets::ItemCodeChars);
    n.WorksBody = GetUInt8(r, O::WorksBody);
    n.Category = GetUInt8(r, O::Category);
    n.SubCategory = GetUInt8(r, O::SubCategory);
    n.Unit = GetShortString(r, O::Unit, ArticleRecordOffsets::UnitChars);
    for (int i = 0; i < 3; ++i)
        n.Prices[i] = GetDouble(r, O::Prices + 8 * i);
    n.DescriptionStart = GetShortString(r, O::DescriptionStart, O::DescriptionStartChars);
}

// --- Record files ---------------------------------------------------------------------------

bool PriceListRecordFile::Open(const QString& path, bool readOnly)
{
    Close();
    file_.setFileName(path);
    if (!QFileInfo(path).isFile())
        return false;
    // Reads go through our own window of records (buffer_), which writes keep up to date.
    if (!file_.open((readOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite) | QIODevice::Unbuffered))
        return false;
    size_ = file_.size();
    return true;
}

void PriceListRecordFile::Close()
{
    if (file_.isOpen())
        file_.close();
    size_ = 0;
    buffer_.Clear();
}

int PriceListRecordFile::RecordCount() const
{
    if (!file_.isOpen())
        return 0;
    return static_cast<int>(std::min<qint64>(size_ / recordSize_, NoValue));
}

bool PriceListRecordFile::ReadRecord(int number, QByteArray& record)
{
    if (!file_.isOpen() || number < 0 || number >= RecordCount())
        return false;
    return buffer_.Read(file_, size_, static_cast<qint64>(number) * recordSize_, recordSize_, record);
}

bool PriceListRecordFile::WriteRecord(int number, const QByteArray& record)
{
    if (!file_.isOpen() || number < 0 || number > RecordCount() || record.size() != recordSize_)
        return false;
    const qint64 position = static_cast<qint64>(number) * recordSize_;
    if ((file_.pos() != position && !file_.seek(position)) || file_.write(record) != recordSize_) {
        buffer_.Clear();
        return false;
    }
    buffer_.Store(position, record);
    size_ = std::max(size_, position + recordSize_);
    return true;
}

// --- File names and handles -----------------------------------------------------------------

QString PriceListFileName(const QString& extension, int slot)
{
    if (!ValidSlot(slot))
        return QString();
    if (PriceListBaseName[slot].isEmpty())
        PriceListBaseName[slot] = DefaultPriceListBase();
    // The base keeps its spelling; only the name on disk is matched without regard to case.
    return ResolveCaseInsensitive(NativePath(ChangeExtension(PriceListBaseName[slot], extension.left(5))));
}

bool IsSamePriceListBase(const QString& a, const QString& b)
{
    const QString ext = QStringLiteral("e7p");
    return IsSameFile(ResolveCaseInsensitive(NativePath(ChangeExtension(a, ext))),
                      ResolveCaseInsensitive(NativePath(ChangeExtension(b, ext))));
}

bool OpenDescriptionFile(int slot)
{
    return OpenRecordFile(DescriptionFile, QStringLiteral("d7s"), slot);
}
bool OpenArticleFile(int slot)
{
    return OpenRecordFile(ArticleFile, QStringLiteral("e7p"), slot);
}
bool OpenIndexFile(int slot)
{
    return OpenRecordFile(IndexFile, QStringLiteral("k7y"), slot);
}

bool OpenPriceListFiles(int slot)
{
    if (!OpenDescriptionFile(slot))
        return false;
    if (!OpenArticleFile(slot)) {
        CloseDescriptionFile();
        return false;
    }
    if (!OpenIndexFile(slot)) {
        CloseArticleFile();
        CloseDescriptionFile();
        return false;
    }
    return true;
}

bool OpenArticleFiles(int slot)
{
    if (!OpenDescriptionFile(slot))
        return false;
    if (!OpenArticleFile(slot)) {
        CloseDescriptionFile();
        return false;
    }
    return true;
}

void CloseDescriptionFile()
{
    DescriptionFile.Close();
}
void CloseArticleFile()
{
    ArticleFile.Close();
}
void CloseIndexFile()
{
    IndexFile.Close();
}

void ClosePriceListFiles()
{
    CloseDescriptionFile();
    CloseArticleFile();
    CloseIndexFile();
}

void CloseArticleFiles()
{
    CloseDescriptionFile();
    CloseArticleFile();
}

// --- Slots and index ------------------------------------------------------------------------

void OpenPriceList(const QString& basePath, int slot)
{
    if (!ValidSlot(slot))
        return;
    PriceListBaseName[slot] = basePath;
    LoadPriceListIndex(slot);
}

void LoadPriceListIndex(int slot)
{
    if (!ValidSlot(slot))
        return;
    LoadParametriArch(false, slot);
    FreeArticleIndex(slot);
    IndexRewritten = false;

    const QString path = PriceListFileName(QStringLiteral("k7y"), slot);
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        LastArchiveIoResult = QFileInfo::exists(path) ? AccessDenied : FileNotFound;
        return;
    }
    LastArchiveIoResult = 0;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        LastArchiveIoResult = AccessDenied;
        return;
    }
    file.close();

    constexpr int size = ArticleIndexRecordOffsets::Size;
    const qint64 count = data.size() / size;
    int64_t order = 0;
    for (qint64 number = 1; number < count && number < NoValue; ++number) {
        const QByteArray record = QByteArray::fromRawData(data.constData() + number * size, size);
        const int32_t articleRecNo = GetInt32(record, ArticleIndexRecordOffsets::ArticleRecNo);
        if (articleRecNo <= 0 || articleRecNo >= NoValue)
            continue;
        auto* node = new TArticleIndexNode;
        IndexNodeFromBytes(record, *node);
        node->IndexRecNo = static_cast<int32_t>(number);
        node->LookupOrder = ++order;
        AppendNode(slot, node);
    }
    CurrentArticleNode[slot] = ArticleIndex[slot].Head;
}

void FreeArticleIndex(int slot)
{
    if (!ValidSlot(slot))
        return;
    TArticleIndexNode* node = ArticleIndex[slot].Head;
    while (node) {
        TArticleIndexNode* next = node->Next;
        delete node;
        node = next;
    }
    ArticleIndex[slot] = TArticleIndexList();
    CurrentArticleNode[slot] = nullptr;
    InvalidateArticleLookup(slot);
}

bool WriteIndexRecord(int& recordNumber, const TArticleIndexNode& node)
{
    const int number = WritePosition(recordNumber, IndexFile.RecordCount());
    if (!IndexFile.WriteRecord(number, IndexRecordBytes(node))) {
        ReportIoError(IndexFile);
        return false;
    }
    recordNumber = number;
    IndexRewritten = true;
    return true;
}

// The new index is complete on disk before the old one is moved away, so a failed write
// never leaves the list without its index.
bool RewriteIndexFile(int slot)
{
    if (!ValidSlot(slot))
        return false;
    CloseIndexFile();
    const QString path = PriceListFileName(QStringLiteral("k7y"), slot);
    QByteArray data(ArticleIndexRecordOffsets::Size, '\0');
    for (const TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next)
        data += IndexRecordBytes(*node);

    const QFileInfo info(path);
    const QString temporary = info.dir().filePath(info.fileName() + QStringLiteral(".nuovo"));
    QString error;
    if (!SaveFileAtomically(temporary, data, &error)) {
        QFile::remove(temporary);
        ReportError(QStringLiteral("Indice non riscritto, resta quello precedente [") +
                    QDir::toNativeSeparators(info.absoluteFilePath()) + QStringLiteral("]: ") + error);
        return false;
    }
    const bool movedAway = RenameToOld(path);
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        // The old index goes back under its own name.
        if (movedAway)
            QFile::rename(OldBackupPath(path), path);
        ReportError(QStringLiteral("Indice non riscritto [") + QDir::toNativeSeparators(info.absoluteFilePath()) +
                    QStringLiteral("]"));
        return false;
    }
    IndexRewritten = true;
    return true;
}

int NextArticleNumber(int slot)
{
    if (!ValidSlot(slot) || !ArticleIndex[slot].Head)
        return 1;
    int64_t highest = ArticleIndex[slot].Head->ItemNumber;
    for (const TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next)
        highest = std::max<int64_t>(highest, node->ItemNumber);
    const int64_t next = highest + 1;
    return next < NoValue ? static_cast<int>(next) : 0;
}

void SetNodeCategory(TArticleIndexNode& node, int packedCategoryCode)
{
    // Each level lives in one byte on disk.
    node.WorksBody = static_cast<uint8_t>(packedCategoryCode / 1000000);
    node.Category = static_cast<uint8_t>((packedCategoryCode / 1000) % 1000);
    node.SubCategory = static_cast<uint8_t>(packedCategoryCode % 1000);
}

void ResetIndexNode(TArticleIndexNode& node)
{
    const int32_t oldNumber = node.ItemNumber;
    const QString oldCode = node.ItemCode;
    node.ItemNumber = NoValue;
    node.ArticleRecNo = NoValue;
    node.ItemCode.clear();
    node.Unit.clear();
    node.DescriptionStart.clear();
    node.WorksBody = 0;
    node.Category = 0;
    node.SubCategory = 0;
    node.Prices = {0, 0, 0};
    NoteIndexNodeKeyChanged(&node, oldNumber, oldCode);
}

void FillIndexNode(TArticleIndexNode& node, const TArticleBuffer& buffer)
{
    const int32_t oldNumber = node.ItemNumber;
    const QString oldCode = node.ItemCode;
    node.ItemNumber = buffer.ItemNumber;
    node.ItemCode = buffer.ItemCode;
    SetNodeCategory(node, buffer.CategoryCode);
    node.Unit = buffer.Unit;
    node.Prices = buffer.Prices;
    node.DescriptionStart = IndexDescriptionText(buffer.ShortHead).left(IndexDescriptionChars);
    if (oldNumber != node.ItemNumber || oldCode != node.ItemCode)
        NoteIndexNodeKeyChanged(&node, oldNumber, oldCode);
}

void EnsureIndexNode(TArticleIndexNode*& node, int slot)
{
    if (!node) {
        if (!ValidSlot(slot))
            return;
        node = new TArticleIndexNode;
        node->LookupOrder = ArticleIndex[slot].Tail ? ArticleIndex[slot].Tail->LookupOrder + 1 : 1;
        AppendNode(slot, node);
        NoteIndexNodeAppended(slot, node);
    }
    FillIndexNode(*node, CurrentArticle);
}

// --- Articles -------------------------------------------------------------------------------

TArticleBuffer::~TArticleBuffer()
{
    FreeArticleChains(*this);
}

void ResetCurrentArticle(bool keepText)
{
    CurrentArticle.ShortDescHead = NoValue;
    CurrentArticle.FullDescHead = NoValue;
    if (keepText)
        return;
    FreeCurrentArticleChains();
    CurrentArticle.Unit.clear();
    CurrentArticle.ItemCode.clear();
    CurrentArticle.ItemNumber = NoValue;
    CurrentArticle.Prices = {0, 0, 0};
    CurrentArticle.CategoryCode = 0;
    CurrentArticle.LabourPercent = 0;
}

bool ReadArticleRecord(int recordNumber)
{
    ResetCurrentArticle(false);
    if (recordNumber < 1 || recordNumber >= ArticleFile.RecordCount())
        return true;
    QByteArray record;
    if (!ArticleFile.ReadRecord(recordNumber, record)) {
        ReportIoError(ArticleFile);
        return false;
    }
    ArticleRecordFromBytes(record, CurrentArticle);
    return true;
}

bool WriteArticleRecord(int& recordNumber)
{
    const int number = WritePosition(recordNumber, ArticleFile.RecordCount());
    if (!ArticleFile.WriteRecord(number, ArticleRecordBytes(CurrentArticle))) {
        ReportIoError(ArticleFile);
        return false;
    }
    recordNumber = number;
    return true;
}

bool LoadArticle(int recordNumber)
{
    if (!ReadArticleRecord(recordNumber))
        return false;
    return ReadDescriptionChain(CurrentArticle.ShortHead, CurrentArticle.ShortTail, CurrentArticle.ShortDescHead) &&
           ReadDescriptionChain(CurrentArticle.FullHead, CurrentArticle.FullTail, CurrentArticle.FullDescHead);
}

void LoadCurrentArticle(int slot)
{
    ResetCurrentArticle(false);
    if (!ValidSlot(slot) || !CurrentArticleNode[slot])
        return;
    const int recordNumber = CurrentArticleNode[slot]->ArticleRecNo;
    if (!OpenArticleFiles(slot))
        return;
    LoadArticle(recordNumber);
    CloseArticleFiles();
}

void LoadArticleOfSlot(int recordNumber, int slot)
{
    ResetCurrentArticle(false);
    if (recordNumber <= 0 || !ValidSlot(slot))
        return;
    if (!OpenArticleFiles(slot))
        return;
    LoadArticle(recordNumber);
    CloseArticleFiles();
}

bool SaveCurrentArticle(TArticleIndexNode*& node, int slot)
{
    EnsureIndexNode(node, slot);
    if (!node)
        return false;
    int shortHead = CurrentArticle.ShortDescHead;
    int fullHead = CurrentArticle.FullDescHead;
    const bool descriptionsWritten = WriteDescriptionChain(CurrentArticle.ShortHead, shortHead, 1) &&
                                     WriteDescriptionChain(CurrentArticle.FullHead, fullHead, 0);
    CurrentArticle.ShortDescHead = shortHead;
    CurrentArticle.FullDescHead = fullHead;
    if (!descriptionsWritten)
        return false;
    int articleRecNo = node->ArticleRecNo;
    if (!WriteArticleRecord(articleRecNo))
        return false;
    node->ArticleRecNo = articleRecNo;
    int indexRecNo = node->IndexRecNo;
    if (!WriteIndexRecord(indexRecNo, *node))
        return false;
    node->IndexRecNo = indexRecNo;
    return true;
}

void CopyArticleBuffer(TArticleBuffer& destination, const TArticleBuffer& source)
{
    if (&destination == &source)
        return;
    FreeArticleChains(destination);
    static_cast<TArticleRecord&>(destination) = static_cast<const TArticleRecord&>(source);
    CopyDescriptionChain(destination.ShortHead, destination.ShortTail, source.ShortHead);
    CopyDescriptionChain(destination.FullHead, destination.FullTail, source.FullHead);
}

void FreeArticleChains(TArticleBuffer& buffer)
{
    FreeDescriptionChain(buffer.ShortHead);
    FreeDescriptionChain(buffer.FullHead);
    buffer.ShortTail = nullptr;
    buffer.FullTail = nullptr;
}

void FreeCurrentArticleChains()
{
    FreeArticleChains(CurrentArticle);
}

QString CurrentArticlePricesText()
{
    return ArticlePricesText(CurrentArticle.Prices[0], CurrentArticle.Prices[1], CurrentArticle.Prices[2]);
}

// --- The document's own list ----------------------------------------------------------------

void CopyArticleToDocumentList(TArticleIndexNode* activeNode)
{
    if (!activeNode)
        return;
    if (FindArticle(activeNode->ItemCode, activeNode->ItemNumber, FindByBoth, DocumentPriceListSlot))
        return;
    CurrentArticleNode[ActivePriceListSlot] = activeNode;
    LoadCurrentArticle(ActivePriceListSlot);
    CurrentArticleNode[DocumentPriceListSlot] = nullptr;
    CurrentArticle.ShortDescHead = NoValue;
    CurrentArticle.FullDescHead = NoValue;
    if (OpenPriceListFiles(DocumentPriceListSlot)) {
        SaveCurrentArticle(CurrentArticleNode[DocumentPriceListSlot], DocumentPriceListSlot);
        ClosePriceListFiles();
    }
}

void UpdateArticleInDocumentList(const QString& itemCode, int itemNumber, int findMode)
{
    if (!FindArticle(itemCode, itemNumber, findMode, ActivePriceListSlot))
        return;
    LoadCurrentArticle(ActivePriceListSlot);
    const bool found = FindArticle(CurrentArticle.ItemCode, CurrentArticle.ItemNumber, findMode, DocumentPriceListSlot);
    if (!found) {
        CurrentArticleNode[DocumentPriceListSlot] = nullptr;
        CurrentArticle.ShortDescHead = NoValue;
        CurrentArticle.FullDescHead = NoValue;
    }
    if (!OpenPriceListFiles(DocumentPriceListSlot))
        return;
    if (found) {
        // The old chains of the document's article are overwritten in place.
        TArticleBuffer kept;
        CopyArticleBuffer(kept, CurrentArticle);
        LoadArticle(CurrentArticleNode[DocumentPriceListSlot]->ArticleRecNo);
        const int shortHead = CurrentArticle.ShortDescHead;
        const int fullHead = CurrentArticle.FullDescHead;
        CopyArticleBuffer(CurrentArticle, kept);
        CurrentArticle.ShortDescHead = shortHead;
        CurrentArticle.FullDescHead = fullHead;
    }
    SaveCurrentArticle(CurrentArticleNode[DocumentPriceListSlot], DocumentPriceListSlot);
    ClosePriceListFiles();
}
