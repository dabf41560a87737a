#include "pricelist/pricelistfiles.h"

#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"
#include "platform/atomicsave.h"
#include "platform/binaryio.h"
#include "platform/winfs.h"
#include "pricelist/articledescriptions.h"
#include "pricelist/articleindex.h"
#include "pricelist/pricelistparams.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <zlib.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

TArticleIndexList ArticleIndex[PriceListSlotCount];
TArticleIndexNode* CurrentArticleNode[PriceListSlotCount] = {nullptr, nullptr};
TArticleBuffer CurrentArticle;
PriceListRecordFile DescriptionFile(TDescriptionPiece::Size);
PriceListRecordFile ArticleFile(TArticleRecord::Size);
PriceListRecordFile IndexFile(ArticleIndexRecordOffsets::Size);
int LastArchiveIoResult = 0;
bool IndexRewritten = false;

namespace {

QString PendingChangeNotCompletedText(const QString& base);

constexpr int FileNotFound = 2;
constexpr int AccessDenied = 5;

// Counts the writes to list files made through a PriceListRecordFile or the saves of this unit, and
// the handles opened to make them: a lookup scope whose files were opened before the count last
// moved opens them again (ArticleLookupScope).
uint64_t ListFileChanges = 0;

bool ValidSlot(int slot)
{
    return slot >= 0 && slot < PriceListSlotCount;
}

// Two attempts; a missing file is created with its zeroed record 0 in between. A failure is
// reported, unless `failure` is given: it then receives what stood in the way, the folder in which
// the file could not be made or the file that could not be opened, with the cause. A file opened
// only to be read (`toRead`) may be reached through a link, and is read as it is when a change left
// pending cannot be finished.
bool OpenRecordFile(PriceListRecordFile& file, const QString& extension, int slot, QString* failure = nullptr,
                    bool toRead = false)
{
    file.Close();
    if (!CompletePriceListJournal(slot) && !toRead) {
        if (failure)
            *failure = QStringLiteral("la modifica in sospeso non può essere completata");
        else
            ReportError(QStringLiteral("File articoli non usato: ") +
                        PendingChangeNotCompletedText(PriceListBaseName[slot]));
        return false;
    }
    const QString path = PriceListFileName(extension, slot);
    QString cause = toRead ? ListFileReadRefusalText(path) : ListFileRefusalText(path);
    if (!cause.isEmpty()) {
        // Never written through, never made anew: the user is to see what stands there.
        LastArchiveIoResult = AccessDenied;
        if (failure)
            *failure = cause;
        else
            ReportError(QStringLiteral("File articoli non usato: ") + cause);
        return false;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (file.Open(path, toRead)) {
            LastArchiveIoResult = 0;
            return true;
        }
        LastArchiveIoResult = QFileInfo::exists(path) ? AccessDenied : FileNotFound;
        if (LastArchiveIoResult == AccessDenied) {
            cause = QStringLiteral("impossibile scrivere nel file [%1] (%2)")
                        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), file.ErrorText());
        } else if (attempt == 0) {
            // A new list may live in a folder not made yet.
            const QString folder = QFileInfo(path).absolutePath();
            QDir().mkpath(folder);
            QFile created(path);
            if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                created.write(QByteArray(file.RecordSize(), '\0'));
                created.close();
                if (&file == &IndexFile)
                    IndexRewritten = true;
            } else {
                cause = QStringLiteral("impossibile scrivere nella cartella [%1] (%2)")
                            .arg(QDir::toNativeSeparators(folder), created.errorString());
            }
        }
    }
    if (failure)
        *failure = cause.isEmpty() ? QStringLiteral("file non trovato [%1]")
                                         .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()))
                                   : cause;
    else
        ReportError(QStringLiteral("File articoli non trovato [") + QFileInfo(path).absoluteFilePath() +
                    QStringLiteral("]"));
    return false;
}

// A lookup never creates a file: a list without one has no article to read there.
bool OpenRecordFileForLookup(PriceListRecordFile& file, const QString& extension, int slot)
{
    file.Close();
    const QString path = PriceListFileName(extension, slot);
    if (file.Open(path, true)) {
        LastArchiveIoResult = 0;
        return true;
    }
    LastArchiveIoResult = QFileInfo::exists(path) ? AccessDenied : FileNotFound;
    return false;
}

// The journal of one change: article record number and bytes, index record number and
// bytes, all under a CRC-32.
constexpr char JournalMagic[4] = {'V', 'J', 'P', '1'};
constexpr int JournalSize = 4 + 4 + TArticleRecord::Size + 4 + ArticleIndexRecordOffsets::Size + 4;

QString JournalPath(int slot)
{
    return PriceListFileName(QStringLiteral("j7p"), slot);
}

quint32 JournalChecksum(const QByteArray& bytes, qsizetype length)
{
    return static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<uInt>(length)));
}

bool WriteRecordAt(QFile& file, int number, int recordSize, const QByteArray& record)
{
    ++ListFileChanges;
    return number > 0 && file.seek(static_cast<qint64>(number) * recordSize) && file.write(record) == record.size() &&
           file.flush() && SyncToDisk(file.handle());
}

// Number of a record to write: <= 0 or beyond the end means the end of the file.
int WritePosition(int number, int count)
{
    return (number <= 0 || number > count) ? count : number;
}

// Every index record of the .k7y at `path` that names an article, in file order, decoded into
// the node `nextNode` gives, with its record number; stored numbers that were no finite number are
// reported once for the file. The result is the file's `LastArchiveIoResult`.
int ReadIndexNodes(const QString& path, const std::function<TArticleIndexNode&()>& nextNode)
{
    QFile file;
    if (!ListFileReadRefusal(path).isEmpty())
        return AccessDenied;
    if (!OpenRegularFileForReading(file, path))
        return QFileInfo::exists(path) ? AccessDenied : FileNotFound;
    constexpr int size = ArticleIndexRecordOffsets::Size;
    // Read a run of records at a time into one buffer: a copy of the whole file would cost more
    // in fresh memory than in reading.
    constexpr int runRecords = 256;
    QByteArray run(runRecords * size, Qt::Uninitialized);
    bool badNumbers = false;
    int64_t number = 0;
    for (;;) {
        qint64 got = 0;
        while (got < run.size()) {
            const qint64 read = file.read(run.data() + got, run.size() - got);
            if (read < 0)
                return AccessDenied;
            if (read == 0)
                break;
            got += read;
        }
        const int64_t records = got / size;
        for (int64_t i = 0; i < records && number < NoValue; ++i, ++number) {
            if (number == 0)
                continue;
            const QByteArray record = QByteArray::fromRawData(run.constData() + i * size, size);
            const int32_t articleRecNo = GetInt32(record, ArticleIndexRecordOffsets::ArticleRecNo);
            if (articleRecNo <= 0 || articleRecNo >= NoValue)
                continue;
            TArticleIndexNode& node = nextNode();
            if (!IndexNodeFromBytes(record, node))
                badNumbers = true;
            node.IndexRecNo = static_cast<int32_t>(number);
        }
        // A partial record ends the file, as it does for the record files.
        if (got < run.size() || number >= NoValue)
            break;
    }
    ShowNumericDataError(badNumbers, QDir::toNativeSeparators(path));
    return 0;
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

namespace {

// What stands there, as the user is told it; null for a plain file.
const char* KindOfNonPlainFile(mode_t mode)
{
    const mode_t type = mode & S_IFMT;
    return type == S_IFREG                      ? nullptr
           : type == S_IFLNK                    ? "un collegamento simbolico"
           : type == S_IFIFO                    ? "una pipe"
           : type == S_IFDIR                    ? "una cartella"
           : type == S_IFSOCK                   ? "un socket"
           : type == S_IFCHR || type == S_IFBLK ? "un dispositivo"
                                                : "un oggetto di tipo sconosciuto";
}

QString NamedRefusal(const QString& path, const QString& refusal)
{
    return refusal.isEmpty() ? QString()
                             : QStringLiteral("il file [%1] %2")
                                   .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), refusal);
}

} // namespace

QString ListFileRefusal(const QString& path)
{
    struct stat status
    {
    };
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QString();
    const char* what = KindOfNonPlainFile(status.st_mode);
    return what ? QStringLiteral("non è un file ma %1").arg(QLatin1String(what)) : QString();
}

QString ListFileRefusalText(const QString& path)
{
    return NamedRefusal(path, ListFileRefusal(path));
}

QString ListFileReadRefusal(const QString& path)
{
    struct stat status
    {
    };
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QString();
    if (!S_ISLNK(status.st_mode))
        return ListFileRefusal(path);
    // A link to nothing is no file to read, as a missing one.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QString();
    const char* what = KindOfNonPlainFile(status.st_mode);
    return what ? QStringLiteral("non è un file ma un collegamento simbolico a %1").arg(QLatin1String(what))
                : QString();
}

QString ListFileReadRefusalText(const QString& path)
{
    return NamedRefusal(path, ListFileReadRefusal(path));
}

QString PriceListRefusal(const QString& base, bool* recordFile)
{
    if (recordFile)
        *recordFile = false;
    for (const char* extension : {"c7m", "j7p"}) {
        const QString path = PriceListFilePath(base, QLatin1String(extension));
        const QString refusal = ListFileRefusal(path);
        if (!refusal.isEmpty())
            return QStringLiteral("la modifica in sospeso [%1] non può essere completata: %2")
                .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), refusal);
    }
    for (const char* extension : {"k7y", "e7p", "d7s"}) {
        const QString text = ListFileRefusalText(PriceListFilePath(base, QLatin1String(extension)));
        if (!text.isEmpty()) {
            if (recordFile)
                *recordFile = true;
            return text;
        }
    }
    return QString();
}

void ReportPriceListFileError(const PriceListRecordFile& file)
{
    ReportError(QStringLiteral("Errore di lettura/scrittura nel file [%1]: %2")
                    .arg(QDir::toNativeSeparators(file.Path()), file.ErrorText()));
}

// --- Records --------------------------------------------------------------------------------

namespace {

// The serializers write a record at `at` of a buffer that holds it, so that a whole file is built
// or patched without a buffer per record.
void PutArticleRecord(QByteArray& r, int at, const TArticleRecord& a)
{
    namespace O = ArticleRecordOffsets;
    std::memset(r.data() + at, 0, TArticleRecord::Size);
    PutInt32(r, at + O::ShortDescHead, a.ShortDescHead);
    PutInt32(r, at + O::FullDescHead, a.FullDescHead);
    PutShortString(r, at + O::Unit, O::UnitChars, a.Unit);
    PutInt32(r, at + O::ItemNumber, a.ItemNumber);
    PutShortString(r, at + O::ItemCode, O::ItemCodeChars, a.ItemCode);
    for (int i = 0; i < 3; ++i)
        PutDouble(r, at + O::Prices + 8 * i, a.Prices[i]);
    PutInt32(r, at + O::CategoryCode, a.CategoryCode);
    PutSingle(r, at + O::LabourPercent, a.LabourPercent);
    PutSingle(r, at + O::SafetyPercent, a.SafetyPercent);
    PutUInt8(r, at + O::LumpSum, a.LumpSum);
    PutUInt8(r, at + O::NotPrinted, a.NotPrinted);
    std::memcpy(r.data() + at + O::Reserved, a.Reserved.constData(), std::min<qsizetype>(a.Reserved.size(), O::ReservedBytes));
}

void PutIndexRecord(QByteArray& r, int at, const TArticleIndexNode& n)
{
    namespace O = ArticleIndexRecordOffsets;
    std::memset(r.data() + at, 0, O::Size);
    PutInt32(r, at + O::ItemNumber, n.ItemNumber);
    PutInt32(r, at + O::ArticleRecNo, n.ArticleRecNo);
    PutShortString(r, at + O::ItemCode, ArticleRecordOffsets::ItemCodeChars, n.ItemCode);
    PutUInt8(r, at + O::WorksBody, n.WorksBody);
    PutUInt8(r, at + O::Category, n.Category);
    PutUInt8(r, at + O::SubCategory, n.SubCategory);
    PutShortString(r, at + O::Unit, ArticleRecordOffsets::UnitChars, n.Unit);
    for (int i = 0; i < 3; ++i)
        PutDouble(r, at + O::Prices + 8 * i, n.Prices[i]);
    PutShortString(r, at + O::DescriptionStart, O::DescriptionStartChars, n.DescriptionStart);
}

} // namespace

QByteArray ArticleRecordBytes(const TArticleRecord& a)
{
    QByteArray r(TArticleRecord::Size, '\0');
    PutArticleRecord(r, 0, a);
    return r;
}

bool ArticleRecordFromBytes(const QByteArray& r, TArticleRecord& a)
{
    namespace O = ArticleRecordOffsets;
    bool bad = false;
    a.ShortDescHead = GetInt32(r, O::ShortDescHead);
    a.FullDescHead = GetInt32(r, O::FullDescHead);
    GetShortString(r, O::Unit, O::UnitChars, a.Unit);
    a.ItemNumber = GetInt32(r, O::ItemNumber);
    GetShortString(r, O::ItemCode, O::ItemCodeChars, a.ItemCode);
    for (int i = 0; i < 3; ++i)
        a.Prices[i] = GetFiniteDouble(r, O::Prices + 8 * i, bad);
    a.CategoryCode = GetInt32(r, O::CategoryCode);
    a.LabourPercent = GetFiniteSingle(r, O::LabourPercent, bad);
    a.SafetyPercent = GetFiniteSingle(r, O::SafetyPercent, bad);
    a.LumpSum = GetUInt8(r, O::LumpSum);
    a.NotPrinted = GetUInt8(r, O::NotPrinted);
    if (r.size() >= TArticleRecord::Size) {
        a.Reserved.resize(O::ReservedBytes);
        std::memcpy(a.Reserved.data(), r.constData() + O::Reserved, O::ReservedBytes);
    } else {
        a.Reserved = r.mid(O::Reserved, O::ReservedBytes).leftJustified(O::ReservedBytes, '\0', true);
    }
    return !bad;
}

QByteArray IndexRecordBytes(const TArticleIndexNode& n)
{
    QByteArray r(ArticleIndexRecordOffsets::Size, '\0');
    PutIndexRecord(r, 0, n);
    return r;
}

bool IndexNodeFromBytes(const QByteArray& r, TArticleIndexNode& n)
{
    namespace O = ArticleIndexRecordOffsets;
    bool bad = false;
    n.ItemNumber = GetInt32(r, O::ItemNumber);
    n.ArticleRecNo = GetInt32(r, O::ArticleRecNo);
    GetShortString(r, O::ItemCode, ArticleRecordOffsets::ItemCodeChars, n.ItemCode);
    n.WorksBody = GetUInt8(r, O::WorksBody);
    n.Category = GetUInt8(r, O::Category);
    n.SubCategory = GetUInt8(r, O::SubCategory);
    GetShortString(r, O::Unit, ArticleRecordOffsets::UnitChars, n.Unit);
    for (int i = 0; i < 3; ++i)
        n.Prices[i] = GetFiniteDouble(r, O::Prices + 8 * i, bad);
    GetShortString(r, O::DescriptionStart, O::DescriptionStartChars, n.DescriptionStart);
    return !bad;
}

// --- Record files ---------------------------------------------------------------------------

bool PriceListRecordFile::Open(const QString& path, bool readOnly)
{
    Close();
    if (!readOnly)
        ++ListFileChanges;
    path_ = path;
    refusal_.clear();
    file_.setFileName(path);
    const auto refusal = [readOnly, &path] { return readOnly ? ListFileReadRefusal(path) : ListFileRefusal(path); };
    refusal_ = refusal();
    if (!refusal_.isEmpty() || !QFileInfo::exists(path))
        return false;
    // Not waiting, and for a writer not following a link, keep the opening to the plain file judged
    // above, whatever is put in its place meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          (readOnly ? O_RDONLY : O_RDWR | O_NOFOLLOW) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        refusal_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        refusal_ = refusal();
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Reads go through our own window of records (buffer_), which writes keep up to date.
    if (!file_.open(fd, (readOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite) | QIODevice::Unbuffered,
                    QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    size_ = file_.size();
    identity_ = {quint64(status.st_dev), quint64(status.st_ino)};
    return true;
}

int PriceListRecordFile::LinkCount() const
{
    struct stat status
    {
    };
    return file_.isOpen() && ::fstat(file_.handle(), &status) == 0 ? int(status.st_nlink) : 0;
}

QString PriceListRecordFile::ErrorText() const
{
    return refusal_.isEmpty() ? file_.errorString() : refusal_;
}

void PriceListRecordFile::Close()
{
    if (holding_)
        WriteHeld();
    if (file_.isOpen())
        file_.close();
    size_ = 0;
    identity_ = {};
    buffer_.Clear();
}

int PriceListRecordFile::RecordCount() const
{
    if (!file_.isOpen())
        return 0;
    return static_cast<int>(std::min<qint64>(std::max<qint64>(size_ / recordSize_, heldCount_), NoValue));
}

bool PriceListRecordFile::ReadRecord(int number, QByteArray& record)
{
    if (!file_.isOpen() || number < 0 || number >= RecordCount())
        return false;
    if (const char* held = HeldRecord(number)) {
        record.resize(recordSize_);
        std::memcpy(record.data(), held, size_t(recordSize_));
        return true;
    }
    return buffer_.Read(file_, size_, static_cast<qint64>(number) * recordSize_, recordSize_, record);
}

void PriceListRecordFile::HoldWrites()
{
    holding_ = file_.isOpen();
}

bool PriceListRecordFile::WriteAt(qint64 position, const char* bytes, qint64 size)
{
    ++ListFileChanges;
    const qint64 allowed = TakeWriteAllowance(size);
    const qint64 written = file_.seek(position) && allowed > 0 ? file_.write(bytes, allowed) : 0;
    if (written > 0)
        size_ = std::max(size_, position + written);
    return written == size;
}

bool PriceListRecordFile::WriteHeld()
{
    holding_ = false;
    const bool ok = WriteOutHeld() && !heldFailed_;
    heldFailed_ = false;
    heldNumbers_ = {};
    heldBytes_.Clear();
    heldPlace_ = {};
    heldCount_ = 0;
    return ok;
}

bool PriceListRecordFile::WriteOutHeld()
{
    const size_t count = heldNumbers_.size();
    // Records written in the file's order (new ones at the end, freed ones handed out lowest
    // first) go straight from their blocks; others are put in order through a small buffer.
    const bool inOrder = std::is_sorted(heldNumbers_.begin(), heldNumbers_.end());
    std::vector<int> order;
    if (!inOrder) {
        order.resize(count);
        for (size_t i = 0; i < count; ++i)
            order[i] = int(i);
        std::sort(order.begin(), order.end(), [this](int a, int b) { return heldNumbers_[a] < heldNumbers_[b]; });
    }
    const auto place = [&](size_t k) { return inOrder ? int(k) : order[k]; };
    const int stagedRecords = std::max(1, (256 << 10) / recordSize_);
    std::vector<char> staging;
    bool ok = true;
    for (size_t i = 0; ok && i < count;) {
        // One run of adjacent records, written in as few calls as its blocks allow.
        size_t end = i + 1;
        while (end < count && heldNumbers_[size_t(place(end))] == heldNumbers_[size_t(place(end - 1))] + 1)
            ++end;
        for (size_t k = i; ok && k < end;) {
            const qint64 position = static_cast<qint64>(heldNumbers_[size_t(place(k))]) * recordSize_;
            size_t next;
            if (inOrder) {
                next = std::min(end, size_t(heldBytes_.BlockEnd(qsizetype(k))));
                ok = WriteAt(position, heldBytes_.At(qsizetype(k)), qint64(next - k) * recordSize_);
            } else {
                next = std::min(end, k + size_t(stagedRecords));
                staging.resize((next - k) * size_t(recordSize_));
                for (size_t j = k; j < next; ++j)
                    std::memcpy(staging.data() + (j - k) * size_t(recordSize_), heldBytes_.At(place(j)),
                                size_t(recordSize_));
                ok = WriteAt(position, staging.data(), qint64(staging.size()));
            }
            k = next;
        }
        i = end;
    }
    heldFailed_ = heldFailed_ || !ok;
    // The blocks stay for what is held next.
    for (const int number : heldNumbers_)
        heldPlace_[size_t(number)] = 0;
    heldNumbers_.clear();
    heldBytes_.Rewind();
    buffer_.Clear();
    return ok;
}

bool PriceListRecordFile::WriteRecord(int number, const QByteArray& record)
{
    return record.size() == recordSize_ && WriteRecord(number, record.constData());
}

bool PriceListRecordFile::WriteRecord(int number, const char* record)
{
    if (!file_.isOpen() || number < 0 || number > RecordCount())
        return false;
    if (holding_) {
        if (size_t(number) >= heldPlace_.size())
            heldPlace_.resize(std::max({size_t(number) + 1, heldPlace_.size() * 2, size_t(RecordCount()) + 1}));
        int& place = heldPlace_[number];
        if (place == 0) {
            heldBytes_.Add();
            heldNumbers_.push_back(number);
            place = int(heldNumbers_.size());
        }
        std::memcpy(heldBytes_.At(place - 1), record, size_t(recordSize_));
        heldCount_ = std::max(heldCount_, number + 1);
        // A long run goes out in parts: what it writes is pointed to by nothing until the Sync, and
        // holding all of it would touch as much fresh memory as it writes.
        return qint64(heldNumbers_.size()) * recordSize_ < HeldWriteBytes || WriteOutHeld();
    }
    ++ListFileChanges;
    const qint64 position = static_cast<qint64>(number) * recordSize_;
    if (file_.pos() != position && !file_.seek(position)) {
        buffer_.Clear();
        return false;
    }
    const qint64 allowed = TakeWriteAllowance(recordSize_);
    const qint64 written = allowed > 0 ? file_.write(record, allowed) : 0;
    if (written > 0)
        size_ = std::max(size_, position + written);
    if (written != recordSize_) {
        buffer_.Clear();
        return false;
    }
    buffer_.Store(position, QByteArray::fromRawData(record, recordSize_));
    return true;
}

bool PriceListRecordFile::AppendRecords(const QByteArray& records, int& firstNumber)
{
    if (!file_.isOpen() || records.size() % recordSize_ != 0 || (holding_ && !WriteHeld()))
        return false;
    ++ListFileChanges;
    firstNumber = RecordCount();
    // A partial record left at the end by an earlier failure is written over.
    const qint64 position = static_cast<qint64>(firstNumber) * recordSize_;
    buffer_.Clear();
    if (file_.pos() != position && !file_.seek(position))
        return false;
    const qint64 allowed = TakeWriteAllowance(records.size());
    const qint64 written = allowed > 0 ? file_.write(records.constData(), allowed) : 0;
    if (written > 0)
        size_ = position + written;
    return written == records.size();
}

bool PriceListRecordFile::EnsureHeader()
{
    if (!file_.isOpen())
        return false;
    if (size_ >= recordSize_ || heldCount_ >= 1)
        return true;
    // A partial record at the start is no header: it is replaced by a whole one.
    size_ = 0;
    return WriteRecord(0, QByteArray(recordSize_, '\0'));
}

bool PriceListRecordFile::Sync()
{
    const bool held = !holding_ || WriteHeld();
    return held && file_.isOpen() && file_.flush() && SyncToDisk(file_.handle());
}

// --- File names and handles -----------------------------------------------------------------

UpwardCall<QString(const QString&)> ListFileOnDisk;

QString PriceListFilePath(const QString& base, const QString& extension)
{
    // The base keeps its spelling; only the name on disk is matched without regard to case.
    const QString path = NativePath(ChangeExtension(base.isEmpty() ? DefaultPriceListBase() : base, extension.left(5)));
    return ListFileOnDisk.IsFilled() ? ListFileOnDisk(path) : ResolveCaseInsensitive(path);
}

QString PriceListFileName(const QString& extension, int slot)
{
    if (!ValidSlot(slot))
        return QString();
    if (PriceListBaseName[slot].isEmpty())
        PriceListBaseName[slot] = DefaultPriceListBase();
    return PriceListFilePath(PriceListBaseName[slot], extension);
}

bool IsSamePriceListBase(const QString& a, const QString& b)
{
    // A list is its record files. What a caller keeps of one list (article, description and index
    // record numbers) holds under another name only when each of those files is one file under both
    // names: a name that shares some of them by hard links is another list. A file that neither
    // name has does not count; when neither has any, the paths decide.
    const auto file = [](const QString& base, const char* extension) {
        return IsBlank(base) ? QString() : PriceListFilePath(base, QLatin1String(extension));
    };
    bool found = false;
    for (const char* extension : {"e7p", "d7s", "k7y"}) {
        const std::optional<FileIdentity> fileA = IdentityOfFile(file(a, extension));
        if (fileA != IdentityOfFile(file(b, extension)))
            return false;
        found = found || fileA.has_value();
    }
    return found || IsSameFile(file(a, "e7p"), file(b, "e7p"));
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

bool OpenArticleFilesForLookup(int slot)
{
    if (!OpenRecordFileForLookup(DescriptionFile, QStringLiteral("d7s"), slot))
        return false;
    if (!OpenRecordFileForLookup(ArticleFile, QStringLiteral("e7p"), slot)) {
        CloseDescriptionFile();
        return false;
    }
    return true;
}

bool OpenArticleFileToRead(int slot)
{
    return OpenRecordFile(ArticleFile, QStringLiteral("e7p"), slot, nullptr, true);
}

bool OpenArticleFilesToRead(int slot)
{
    if (!OpenRecordFile(DescriptionFile, QStringLiteral("d7s"), slot, nullptr, true))
        return false;
    if (!OpenArticleFileToRead(slot)) {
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

namespace {
void RefuseDocumentListCopies();
bool HasSharedRecordFile(const QString& base);
QString PendingChangeRefusal(const QString& base);

// Why the list at `base` cannot be read: the first of its record files that is refused to readers.
QString RecordFileReadRefusal(const QString& base)
{
    for (const char* extension : {"k7y", "e7p", "d7s"})
        if (QString text = ListFileReadRefusalText(PriceListFilePath(base, QLatin1String(extension))); !text.isEmpty())
            return text;
    return QString();
}

} // namespace

void OpenPriceList(const QString& basePath, int slot)
{
    if (!ValidSlot(slot))
        return;
    PriceListBaseName[slot] = basePath;
    LoadPriceListIndex(slot);
}

namespace {

// A node of a list loaded before, emptied for the next load with the storage of its texts.
void EmptyNodeForReuse(TArticleIndexNode& node)
{
    QString itemCode = std::move(node.ItemCode);
    QString unit = std::move(node.Unit);
    QString descriptionStart = std::move(node.DescriptionStart);
    node = TArticleIndexNode();
    node.ItemCode = std::move(itemCode);
    node.Unit = std::move(unit);
    node.DescriptionStart = std::move(descriptionStart);
    // Empty as a new node's, with their storage kept.
    node.ItemCode.resize(0);
    node.Unit.resize(0);
    node.DescriptionStart.resize(0);
}

// The nodes of the lists freed or loaded over, linked by Next and kept with the storage of their
// texts for the next list either slot loads. Users open one list after another: giving a list's
// memory back to the system at each opening only to fault it in again cost more than reading the
// list. A window that keeps a node across a load must find it again (articleindex.h); under the
// address sanitizer a spare node is poisoned, so that a node used after its list was freed is
// still reported.
#if defined(__SANITIZE_ADDRESS__)
void PoisonSpareNode(TArticleIndexNode* node, bool poisoned)
{
    if (poisoned)
        __asan_poison_memory_region(node, sizeof *node);
    else
        __asan_unpoison_memory_region(node, sizeof *node);
}
#else
void PoisonSpareNode(TArticleIndexNode*, bool) {}
#endif

struct SpareIndexNodes
{
    TArticleIndexNode* head = nullptr;
    void Release()
    {
        while (TArticleIndexNode* node = head) {
            PoisonSpareNode(node, false);
            head = node->Next;
            delete node;
        }
    }
    ~SpareIndexNodes() { Release(); }
} spareNodes;

uint64_t indexGenerations[PriceListSlotCount] = {};

TArticleIndexNode* TakeIndexNode()
{
    TArticleIndexNode* node = spareNodes.head;
    if (!node)
        return new TArticleIndexNode;
    PoisonSpareNode(node, false);
    spareNodes.head = node->Next;
    EmptyNodeForReuse(*node);
    return node;
}

// Puts a list's nodes in front of the spare ones, in its order, so that the next list is filled
// into the nodes of the last one as they lay. The list's tail saves a walk to its end.
void KeepSpareNodes(const TArticleIndexList& list)
{
    TArticleIndexNode* const first = list.Head;
    if (!first)
        return;
    TArticleIndexNode* const kept = spareNodes.head;
    TArticleIndexNode* last = list.Tail && !list.Tail->Next ? list.Tail : first;
    while (last->Next)
        last = last->Next;
    last->Next = kept;
    spareNodes.head = first;
#if defined(__SANITIZE_ADDRESS__)
    for (TArticleIndexNode* node = first; node != kept;) {
        TArticleIndexNode* next = node->Next;
        PoisonSpareNode(node, true);
        node = next;
    }
#endif
}

} // namespace

namespace {

// What was last told of a refused file of each slot's list: a list loaded again and again (many
// tools do, and a document's opening loads its own list more than once) tells it once while it
// stands, and again once it came back or the slot held another list meanwhile.
struct ToldRefusal
{
    QString base;
    QString refusal;
};
ToldRefusal RefusalTold[PriceListSlotCount];

// False when it was told already.
bool TellRefusalOnce(int slot, const QString& refusal)
{
    ToldRefusal& told = RefusalTold[slot];
    const bool tell = told.base != PriceListBaseName[slot] || told.refusal != refusal;
    told = {PriceListBaseName[slot], refusal};
    return tell;
}

} // namespace

void LoadPriceListIndex(int slot)
{
    if (!ValidSlot(slot))
        return;
    LoadParametriArch(false, slot);
    // The nodes of the list loaded before are filled again, texts and all, so that loading a list
    // again (the tools that change many articles do) allocates next to nothing.
    FreeArticleIndex(slot);
    IndexRewritten = false;
    CompletePriceListJournal(slot);
    ForgetFreeDescriptionPieces();

    const QString base = PriceListBaseName[slot];
    // A list reached through links is read through them; one whose files cannot be read is empty.
    const QString unreadable = RecordFileReadRefusal(base);
    const QString path = PriceListFileName(QStringLiteral("k7y"), slot);
    int64_t order = 0;
    LastArchiveIoResult = ReadIndexNodes(path, [slot, &order]() -> TArticleIndexNode& {
        TArticleIndexNode* node = TakeIndexNode();
        node->LookupOrder = ++order;
        AppendNode(slot, node);
        return *node;
    });
    // An index that could not be read whole leaves the list empty, and so does a record file that
    // is refused: its articles could not be read.
    if (LastArchiveIoResult != 0 || !unreadable.isEmpty()) {
        LastArchiveIoResult = unreadable.isEmpty() ? LastArchiveIoResult : AccessDenied;
        FreeArticleIndex(slot);
    }
    CurrentArticleNode[slot] = ArticleIndex[slot].Head;
    const QString refusal = unreadable.isEmpty() ? PendingChangeRefusal(base) : unreadable;
    if (refusal.isEmpty()) {
        // A write the list refuses (a link among its files) is told by the write, once while it
        // stands: loading the list again does not make it new.
        if (RefusalTold[slot].base != base || RefusalTold[slot].refusal != PriceListRefusal(base))
            RefusalTold[slot] = {base, QString()};
        return;
    }
    const QString list = QDir::toNativeSeparators(QFileInfo(base).absoluteFilePath());
    if (TellRefusalOnce(slot, refusal))
        ReportError(unreadable.isEmpty()
                        ? QStringLiteral("Elenco prezzi [%1]: %2").arg(list, refusal)
                        : QStringLiteral("Elenco prezzi [%1] aperto senza articoli: %2").arg(list, refusal));
    // No copy into the document's own list is tried.
    if (slot == DocumentPriceListSlot)
        RefuseDocumentListCopies();
}

bool ReadPriceListIndexOfList(const QString& base, std::vector<TArticleIndexNode>& nodes)
{
    nodes.clear();
    // Read as the opening reads it: a change cut short is finished first, or its index would name
    // articles it does not hold. One that cannot be finished leaves what is there to read.
    CompletePendingPriceListChanges(base);
    if (ReadIndexNodes(PriceListFilePath(base, QStringLiteral("k7y")),
                       [&nodes]() -> TArticleIndexNode& { return nodes.emplace_back(); }) == 0)
        return true;
    nodes.clear();
    return false;
}

void FreeArticleIndex(int slot)
{
    if (!ValidSlot(slot))
        return;
    KeepSpareNodes(ArticleIndex[slot]);
    ArticleIndex[slot] = TArticleIndexList();
    CurrentArticleNode[slot] = nullptr;
    ++indexGenerations[slot];
    InvalidateArticleLookup(slot);
}

uint64_t ArticleIndexGeneration(int slot)
{
    return ValidSlot(slot) ? indexGenerations[slot] : 0;
}

void ReleaseArticleIndexStorage()
{
    spareNodes.Release();
}

bool WriteIndexRecord(int& recordNumber, const TArticleIndexNode& node)
{
    if (!IndexFile.EnsureHeader()) {
        ReportPriceListFileError(IndexFile);
        return false;
    }
    const int number = WritePosition(recordNumber, IndexFile.RecordCount());
    if (!IndexFile.WriteRecord(number, IndexRecordBytes(node))) {
        ReportPriceListFileError(IndexFile);
        return false;
    }
    recordNumber = number;
    IndexRewritten = true;
    return true;
}

// The new index replaces the old one in one rename, so the list never lacks its index.
bool RewriteIndexFile(int slot)
{
    if (!ValidSlot(slot))
        return false;
    CloseIndexFile();
    // A change left in the journal reaches the article file before the index it would also
    // have rewritten is replaced; one that cannot be completed would later land in the new index.
    const QString path = PriceListFileName(QStringLiteral("k7y"), slot);
    QString error;
    if (!CompletePendingChangeBeforeSaving(path, &error)) {
        ReportError(QStringLiteral("Indice non riscritto, resta quello precedente: ") + error);
        return false;
    }
    // A list whose files have other names too parts from them with all its record files at once.
    if (HasSharedRecordFile(PriceListBaseName[slot])) {
        const ListSaveResult saved = SavePriceListFilesTogether(PriceListSaveManifest(PriceListBaseName[slot]),
                                                                {{path, QString(), IndexFileBytes(slot)}}, error);
        if (saved == ListSaveResult::NotMade) {
            ReportError(QStringLiteral("Indice non riscritto, resta quello precedente [") +
                        QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) + QStringLiteral("]: ") + error);
            return false;
        }
        IndexRewritten = true;
        if (saved == ListSaveResult::Pending)
            ReportError(QStringLiteral("Indice salvato; sarà completato alla prossima apertura della lista [") +
                        QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) + QStringLiteral("]: ") + error);
        return saved == ListSaveResult::Saved;
    }
    if (!SaveFileKeepingOld(path, IndexFileBytes(slot), &error)) {
        ReportError(QStringLiteral("Indice non riscritto, resta quello precedente [") +
                    QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) + QStringLiteral("]: ") + error);
        return false;
    }
    IndexRewritten = true;
    return true;
}

QByteArray IndexFileBytes(int slot)
{
    if (!ValidSlot(slot))
        return QByteArray();
    constexpr int size = ArticleIndexRecordOffsets::Size;
    qsizetype count = 1;
    for (const TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next)
        ++count;
    // Each record clears its own bytes; only the header is cleared here.
    QByteArray data(count * size, Qt::Uninitialized);
    std::memset(data.data(), 0, size);
    int at = size;
    for (const TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next, at += size)
        PutIndexRecord(data, at, *node);
    return data;
}

// --- Files saved together -------------------------------------------------------------------

namespace {

constexpr const char* ListFileExtensions[] = {"d7s", "e7p", "k7y", "d7t", "cat", "tvw"};
constexpr const char* RecordFileExtensions[] = {"d7s", "e7p", "k7y"};
const QLatin1String ManifestExtension(".c7m");

// Whether `target` is one of the files of the list whose manifest is `manifestPath`: beside it,
// named as the list with one of its extensions (without regard to case, as the list's files are
// found). The index keeps a backup of its previous content.
bool IsFileOfList(const QString& manifestPath, const QString& target, QString& backupPath)
{
    const QFileInfo manifest(manifestPath);
    const QFileInfo file(target);
    if (file.absolutePath() != manifest.absolutePath())
        return false;
    const QString stem = manifest.fileName().chopped(ManifestExtension.size());
    const QString name = file.fileName();
    if (name.size() != stem.size() + 4 || !name.startsWith(stem, Qt::CaseInsensitive) || name[stem.size()] != '.')
        return false;
    const QString extension = name.right(3);
    for (const char* own : ListFileExtensions)
        if (extension.compare(QLatin1String(own), Qt::CaseInsensitive) == 0) {
            backupPath = extension.compare(QLatin1String("k7y"), Qt::CaseInsensitive) == 0
                             ? OldBackupPath(file.absoluteFilePath())
                             : QString();
            return true;
        }
    return false;
}

// The files of the document that shares the list's name: its lines, a bill's summary, the works
// data, a book's staff list and its fortnightly lists (the book's name, seven characters, ".L6e"),
// the cover and the works-body table, and the backups of them all ("LavoroL6t.old").
// A document whose name holds a dot ("Ponte.2024") shares the list of the name before it.
constexpr const char* DocumentFileExtensions[] = {"c6d", "L6d", "c6t", "L6t", "TbP", "L6e", "cop", "TbC"};

bool IsFileOfDocumentBesideList(const QString& manifestPath, const QString& target, QString& backupPath)
{
    const QFileInfo manifest(manifestPath);
    const QFileInfo file(target);
    if (file.absolutePath() != manifest.absolutePath())
        return false;
    const QString stem = manifest.fileName().chopped(ManifestExtension.size());
    const QString name = file.fileName();
    // A backup is its file's name without the dot before the extension, and ".old".
    static const QLatin1String backup(".old");
    if (name.endsWith(backup, Qt::CaseInsensitive) && name.size() > backup.size() + 3) {
        const QString kept = name.chopped(backup.size());
        QString none;
        backupPath.clear();
        return IsFileOfDocumentBesideList(
            manifestPath, file.absolutePath() + QLatin1Char('/') + kept.chopped(3) + QLatin1Char('.') + kept.right(3),
            none);
    }
    if (name.size() < stem.size() + 4 || !name.startsWith(stem, Qt::CaseInsensitive) || name[name.size() - 4] != '.')
        return false;
    const QString extension = name.right(3);
    const QString between = name.mid(stem.size(), name.size() - 4 - stem.size());
    const bool fortnight = extension.compare(QLatin1String("L6e"), Qt::CaseInsensitive) == 0;
    if (!between.isEmpty() && !between.startsWith('.') && !(fortnight && between.size() == 7))
        return false;
    for (const char* own : DocumentFileExtensions)
        if (extension.compare(QLatin1String(own), Qt::CaseInsensitive) == 0) {
            // The staff list keeps no backup, as when its own window saves it.
            backupPath = extension.compare(QLatin1String("TbP"), Qt::CaseInsensitive) == 0
                             ? QString()
                             : OldBackupPath(file.absoluteFilePath());
            return true;
        }
    return false;
}

} // namespace

bool IsFileSavedWithList(const QString& manifestPath, const QString& target, QString& backupPath)
{
    return IsFileOfList(manifestPath, target, backupPath) ||
           IsFileOfDocumentBesideList(manifestPath, target, backupPath);
}

QString PriceListSaveManifest(const QString& base)
{
    return PriceListFilePath(base, ManifestExtension.mid(1));
}

namespace {

// Removes what saves of the list at `base` killed before their change was made left beside its
// files (older than the running program): the new contents of its files, its manifest's own and
// the new name of its index's backup. Nothing while a manifest stands: what it names is a change
// already made.
void RemoveLeftOversOfKilledListSaves(const QString& base)
{
    if (IsBlank(base))
        return;
    const QString manifest = QFileInfo(PriceListSaveManifest(base)).absoluteFilePath();
    if (QFileInfo::exists(manifest) || IsOtherThanPlainFile(manifest))
        return;
    const QDir folder = QFileInfo(manifest).absoluteDir();
    const QString manifestName = QFileInfo(manifest).fileName();
    const QString stem = manifestName.chopped(ManifestExtension.size());
    QStringList backups;
    for (const char* extension : ListFileExtensions) {
        QString backup;
        if (IsFileOfList(manifest, folder.filePath(stem + QLatin1Char('.') + QLatin1String(extension)), backup) &&
            !backup.isEmpty())
            backups << QFileInfo(backup).fileName();
    }
    RemoveLeftOversOfKilledSaves(folder.absolutePath(), [&](const QString& name) {
        if (!IsSaveTemporaryName(name))
            return false;
        const QString target = SavedFileOfTemporary(name);
        QString backup;
        if (target.isEmpty())
            return backups.contains(name.chopped(7), Qt::CaseInsensitive);
        return target.compare(manifestName, Qt::CaseInsensitive) == 0 ||
               IsFileOfList(manifest, folder.filePath(target), backup);
    });
}

// How many names the file at `path` has (0: none there).
nlink_t LinkCount(const QString& path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_nlink : 0;
}

bool IsRecordFileExtension(const QString& extension)
{
    return std::any_of(std::begin(RecordFileExtensions), std::end(RecordFileExtensions), [&](const char* record) {
        return extension.compare(QLatin1String(record), Qt::CaseInsensitive) == 0;
    });
}

bool HasSharedRecordFile(const QString& base)
{
    return std::any_of(std::begin(RecordFileExtensions), std::end(RecordFileExtensions), [&](const char* extension) {
        return LinkCount(PriceListFilePath(base, QLatin1String(extension))) > 1;
    });
}

// Every record file of the list that `files` leaves and that still has other names (hard links)
// joins them with its content as it is.
bool AddSharedRecordFiles(const QString& base, std::vector<FileSavedTogether>& files, QString& error)
{
    const QString manifest = PriceListSaveManifest(base);
    for (const char* extension : RecordFileExtensions) {
        const QString path = QFileInfo(PriceListFilePath(base, QLatin1String(extension))).absoluteFilePath();
        const bool saved = std::any_of(files.begin(), files.end(), [&](const FileSavedTogether& file) {
            return IsSameFile(QFileInfo(file.Path).absoluteFilePath(), path);
        });
        if (saved || LinkCount(path) < 2)
            continue;
        QFile file;
        QByteArray data;
        if (OpenRegularFileForReading(file, path, false))
            data = file.readAll();
        FileSavedTogether copy{path, QString(), data};
        if (!file.isOpen() || file.error() != QFileDevice::NoError || !IsFileOfList(manifest, path, copy.BackupPath)) {
            error = QStringLiteral("impossibile leggere il file [%1]").arg(QDir::toNativeSeparators(path));
            return false;
        }
        files.push_back(std::move(copy));
    }
    return true;
}

// A save that puts a record file of the list in place by a rename parts that name from the names
// the old file had beside it. A record file the save leaves, still shared with them, would then
// belong to two lists, each judging from its own articles which description pieces are free: every
// record file shared so joins the save, so the list comes out of the change with files of its own
// or, killed before, as it was.
bool SplitSharedRecordFiles(const QString& base, std::vector<FileSavedTogether>& files, QString& error)
{
    const bool renamesRecordFile = std::any_of(files.begin(), files.end(), [](const FileSavedTogether& file) {
        return IsRecordFileExtension(QFileInfo(file.Path).suffix());
    });
    return !renamesRecordFile || AddSharedRecordFiles(base, files, error);
}

// The first file a manifest still has to put in place that is no plain file: the change is not
// finished over a link (a list kept elsewhere and reached through links is never replaced by files
// of this folder, nor mixed with them), nor over a pipe, a device or a socket.
QString RefusedTarget(const ManifestNames& names)
{
    for (const QString& target : names.Staged)
        if (!ListFileRefusal(target).isEmpty())
            return target;
    return QString();
}

QString PendingChangeRefusal(const QString& base)
{
    const QString manifest = PriceListSaveManifest(base);
    const QString journal = PriceListFilePath(base, QStringLiteral("j7p"));
    const auto pending = [](const QString& path, const QString& why) {
        return QStringLiteral("la modifica in sospeso [%1] non può essere completata: %2")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), why);
    };
    for (const QString& path : {manifest, journal})
        if (const QString refusal = ListFileRefusal(path); !refusal.isEmpty())
            return pending(path, refusal);
    ManifestNames names;
    if (ReadManifestNames(manifest, names))
        if (const QString target = RefusedTarget(names); !target.isEmpty())
            return pending(manifest, ListFileRefusalText(target));
    // A journal is replayed into the list's articles and index only.
    if (QFileInfo::exists(journal))
        for (const char* extension : {"e7p", "k7y"})
            if (const QString text = ListFileRefusalText(PriceListFilePath(base, QLatin1String(extension)));
                !text.isEmpty())
                return pending(journal, text);
    return QString();
}

QString PendingChangeNotCompletedText(const QString& base)
{
    if (const QString refusal = PendingChangeRefusal(base); !refusal.isEmpty())
        return refusal;
    const QString manifest = PriceListSaveManifest(base);
    const QString journal = PriceListFilePath(base, QStringLiteral("j7p"));
    return QStringLiteral("la modifica in sospeso [%1] non può essere completata")
        .arg(QDir::toNativeSeparators(QFileInfo::exists(manifest) ? manifest : journal));
}

} // namespace

bool CompletePendingChangeBeforeSaving(const QString& path, QString* error)
{
    const QString extension = QFileInfo(path).suffix();
    const bool ofList = std::any_of(std::begin(ListFileExtensions), std::end(ListFileExtensions), [&](const char* own) {
        return extension.compare(QLatin1String(own), Qt::CaseInsensitive) == 0;
    });
    if (!ofList)
        return true;
    const QString base = RemoveExtension(path);
    if (!CompletePendingPriceListChanges(base)) {
        if (error)
            *error = PendingChangeNotCompletedText(base);
        return false;
    }
    // Nothing of a list is saved, copied or copied into through a link or into what is no plain file.
    QString refusal = ListFileRefusalText(path);
    if (refusal.isEmpty())
        refusal = PriceListRefusal(base);
    if (refusal.isEmpty())
        return true;
    if (error)
        *error = refusal;
    return false;
}

bool CompletePriceListFilesSavedTogether(const QString& manifestPath)
{
    if (!manifestPath.endsWith(ManifestExtension, Qt::CaseInsensitive))
        return false;
    return CompleteFilesSavedTogether(manifestPath, [&](const QString& target, QString& backupPath) {
        return IsFileSavedWithList(manifestPath, target, backupPath);
    });
}

ListSaveResult SavePriceListFilesTogether(const QString& manifestPath, std::vector<FileSavedTogether> files,
                                          QString& error, const std::vector<QString>& removed)
{
    for (FileSavedTogether& file : files)
        if (!manifestPath.endsWith(ManifestExtension, Qt::CaseInsensitive) ||
            !IsFileOfList(manifestPath, QFileInfo(file.Path).absoluteFilePath(), file.BackupPath)) {
            error = QStringLiteral("Impossibile scrivere il file %1").arg(QDir::toNativeSeparators(file.Path));
            return ListSaveResult::NotMade;
        }
    for (const QString& file : removed) {
        QString backup;
        if (!IsFileOfList(manifestPath, QFileInfo(file).absoluteFilePath(), backup)) {
            error = QStringLiteral("Impossibile cancellare il file %1").arg(QDir::toNativeSeparators(file));
            return ListSaveResult::NotMade;
        }
    }
    // A change an earlier save left is finished first, or this one is not made: the manifest's
    // name is the list's only one, and a journalled article belongs to the files it was written
    // for, never to the ones that replace them.
    const QString base = manifestPath.chopped(ManifestExtension.size());
    if (!CompletePendingPriceListChanges(base)) {
        error = PendingChangeNotCompletedText(base);
        return ListSaveResult::NotMade;
    }
    // Never written through a link, nor over what is no plain file.
    for (const FileSavedTogether& file : files)
        if (const QString refusal = ListFileRefusalText(file.Path); !refusal.isEmpty()) {
            error = refusal;
            return ListSaveResult::NotMade;
        }
    for (const QString& file : removed)
        if (const QString refusal = ListFileRefusalText(file); !refusal.isEmpty()) {
            error = refusal;
            return ListSaveResult::NotMade;
        }
    if (!SplitSharedRecordFiles(base, files, error))
        return ListSaveResult::NotMade;
    // Staging copies an import of an earlier version left when it was killed: none is written
    // any more, so any there is stale.
    for (const FileSavedTogether& file : files) {
        const QFileInfo info(file.Path);
        QFile::remove(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".importa"));
        // Pieces known to be free in the descriptions replaced may be in use in the new ones.
        if (info.suffix().compare(QLatin1String("d7s"), Qt::CaseInsensitive) == 0)
            ForgetFreeDescriptionPieces();
    }
    ++ListFileChanges;
    if (SaveFilesTogether(manifestPath, files, removed, &error))
        return ListSaveResult::Saved;
    // Once the manifest has its name the change is made, whatever failed after it.
    return QFileInfo::exists(manifestPath) ? ListSaveResult::Pending : ListSaveResult::NotMade;
}

bool PartSharedRecordFiles(int slot)
{
    if (!ValidSlot(slot))
        return false;
    const QString base = PriceListBaseName[slot];
    if (!HasSharedRecordFile(base))
        return true;
    std::vector<FileSavedTogether> files;
    QString error;
    ListSaveResult saved = ListSaveResult::NotMade;
    if (AddSharedRecordFiles(base, files, error))
        saved = SavePriceListFilesTogether(PriceListSaveManifest(base), std::move(files), error);
    if (saved != ListSaveResult::NotMade)
        IndexRewritten = true;
    if (saved == ListSaveResult::Saved)
        return true;
    ReportError(QStringLiteral("Modifiche degli articoli non salvate, la lista resta quella precedente [%1]: %2")
                    .arg(QDir::toNativeSeparators(QFileInfo(base).absoluteFilePath()), error));
    return false;
}

// --- Many articles changed as one -----------------------------------------------------------

bool ArticleChangeBatch::Open()
{
    ForgetTouched();
    if (!ValidSlot(slot_))
        return false;
    // The open routines complete what is pending, create a missing file and report a failure.
    if (!OpenArticleFile(slot_))
        return false;
    if (!OpenIndexFile(slot_)) {
        CloseArticleFile();
        return false;
    }
    articlePath_ = ArticleFile.Path();
    indexPath_ = IndexFile.Path();
    CloseArticleFile();
    CloseIndexFile();
    for (auto [path, data] : {std::pair{&articlePath_, &articles_}, std::pair{&indexPath_, &index_}}) {
        QFile file;
        if (OpenRegularFileForReading(file, *path, false))
            *data = file.readAll();
        if (!file.isOpen() || file.error() != QFileDevice::NoError) {
            ReportError(QStringLiteral("Errore di lettura/scrittura nel file [%1]: %2")
                            .arg(QDir::toNativeSeparators(*path), file.errorString()));
            articles_.clear();
            index_.clear();
            return false;
        }
    }
    // A file without its header record gets a zeroed one, as EnsureHeader gives it on disk.
    if (articles_.size() < TArticleRecord::Size)
        articles_ = QByteArray(TArticleRecord::Size, '\0');
    if (index_.size() < ArticleIndexRecordOffsets::Size)
        index_ = QByteArray(ArticleIndexRecordOffsets::Size, '\0');
    return true;
}

int ArticleChangeBatch::ArticleCount() const
{
    return static_cast<int>(std::min<qint64>(articles_.size() / TArticleRecord::Size, NoValue));
}

void ArticleChangeBatch::ReadArticle(int articleRecNo)
{
    ResetCurrentArticle(false);
    if (articleRecNo < 1 || articleRecNo >= ArticleCount())
        return;
    const QByteArray record = QByteArray::fromRawData(
        articles_.constData() + qsizetype(articleRecNo) * TArticleRecord::Size, TArticleRecord::Size);
    if (!ArticleRecordFromBytes(record, CurrentArticle))
        ShowNumericDataError(true, QDir::toNativeSeparators(articlePath_));
}

void ArticleChangeBatch::WriteArticle(TArticleIndexNode& node)
{
    constexpr int indexSize = ArticleIndexRecordOffsets::Size;
    const int articleRecNo = node.ArticleRecNo;
    if (articleRecNo >= 1 && articleRecNo < ArticleCount())
        PutArticleRecord(articles_, articleRecNo * TArticleRecord::Size, CurrentArticle);
    // A partial record at the end is written over, as a record file's append would.
    const int indexCount = static_cast<int>(std::min<qint64>(index_.size() / indexSize, NoValue));
    const int indexRecNo = WritePosition(node.IndexRecNo, indexCount);
    const qsizetype at = qsizetype(indexRecNo) * indexSize;
    if (indexRecNo == indexCount) {
        index_.truncate(at);
        index_ += IndexRecordBytes(node);
        touched_.push_back({&node, New}); // nothing to restore but its number
        node.IndexRecNo = indexRecNo;
        return;
    }
    // A record the change leaves as it was needs no copy to restore: a change of descriptions
    // leaves most so.
    scratch_.resize(indexSize);
    PutIndexRecord(scratch_, 0, node);
    if (std::memcmp(scratch_.constData(), index_.constData() + at, indexSize) == 0) {
        touched_.push_back({&node, Unchanged});
        return;
    }
    // In blocks the heap hands out again at the next change, where one growing buffer would take
    // fresh pages from the system every time.
    touched_.push_back({&node, stored_.Count()});
    std::memcpy(stored_.Add(), index_.constData() + at, indexSize);
    std::memcpy(index_.data() + at, scratch_.constData(), indexSize);
}

void ArticleChangeBatch::AppendArticle(TArticleIndexNode& node)
{
    // A partial record at the end is written over, as a record file's append would.
    const int articleRecNo = std::max(ArticleCount(), 1);
    articles_.truncate(qsizetype(articleRecNo) * TArticleRecord::Size);
    articles_ += ArticleRecordBytes(CurrentArticle);
    node.ArticleRecNo = articleRecNo;
    WriteArticle(node);
}

void ArticleChangeBatch::ForgetTouched()
{
    touched_.clear();
    stored_.Clear();
}

bool ArticleChangeBatch::Commit()
{
    if (touched_.empty())
        return true;
    QString error;
    const ListSaveResult result =
        SavePriceListFilesTogether(PriceListSaveManifest(PriceListBaseName[slot_]),
                                   {{articlePath_, QString(), articles_}, {indexPath_, QString(), index_}}, error);
    if (result == ListSaveResult::Saved) {
        IndexRewritten = true;
        ForgetTouched();
        return true;
    }
    if (result == ListSaveResult::Pending) {
        ReportError(QStringLiteral("Le modifiche degli articoli sono salvate e saranno completate alla prossima "
                                   "apertura della lista [%1]: %2")
                        .arg(QDir::toNativeSeparators(QFileInfo(PriceListBaseName[slot_]).absoluteFilePath()), error));
        IndexRewritten = true;
        ForgetTouched();
        return false;
    }
    ReportError(QStringLiteral("Modifiche degli articoli non salvate, la lista resta quella precedente [%1]: %2")
                    .arg(QDir::toNativeSeparators(QFileInfo(PriceListBaseName[slot_]).absoluteFilePath()), error));
    // Latest first, so a node changed twice ends with what the files still hold.
    for (auto it = touched_.rbegin(); it != touched_.rend(); ++it) {
        if (it->stored == New)
            it->node->IndexRecNo = NoValue;
        else if (it->stored != Unchanged)
            IndexNodeFromBytes(QByteArray::fromRawData(stored_.At(it->stored), ArticleIndexRecordOffsets::Size),
                               *it->node);
    }
    InvalidateArticleLookup(slot_);
    ForgetTouched();
    return false;
}

bool WriteArticleAndIndexRecords(int slot, int articleRecNo, const QByteArray& article, int indexRecNo,
                                 const QByteArray& index)
{
    if (!ValidSlot(slot) || articleRecNo <= 0 || indexRecNo <= 0 || article.size() != TArticleRecord::Size ||
        index.size() != ArticleIndexRecordOffsets::Size)
        return false;
    QByteArray journal(JournalMagic, 4);
    journal += QByteArray(4, '\0') + article + QByteArray(4, '\0') + index;
    PutInt32(journal, 4, articleRecNo);
    PutInt32(journal, 8 + TArticleRecord::Size, indexRecNo);
    journal += QByteArray(4, '\0');
    PutInt32(journal, JournalSize - 4, static_cast<int32_t>(JournalChecksum(journal, JournalSize - 4)));
    const QString path = JournalPath(slot);
    QString error;
    if (!SaveFileAtomically(path, journal, &error)) {
        ReportError(QStringLiteral("Articolo non salvato: ") + error);
        return false;
    }
    // From here the change is kept: whatever the records below lack, the journal completes the
    // next time the list's files are opened, and the user is told just that. The files are
    // closed so that no other change is journalled before this one is completed.
    for (PriceListRecordFile* file : {&ArticleFile, &IndexFile}) {
        const bool isArticle = file == &ArticleFile;
        if (!file->WriteRecord(isArticle ? articleRecNo : indexRecNo, isArticle ? article : index) || !file->Sync()) {
            ReportError(
                QStringLiteral("La modifica dell'articolo è conservata nel file [%1] e sarà completata alla "
                               "prossima apertura della lista: la scrittura nel file [%2] non è riuscita (%3)")
                    .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(file->Path()), file->ErrorText()));
            ArticleFile.Close();
            IndexFile.Close();
            return false;
        }
    }
    QFile::remove(path);
    return true;
}

bool CompletePriceListJournal(int slot)
{
    if (!ValidSlot(slot))
        return false;
    return CompletePendingPriceListChanges(PriceListBaseName[slot]);
}

namespace {

// The changes no save of ours left that could not be set aside, with what each file held when it
// was told: told once while it stands, however many readers meet it.
QHash<QString, QByteArray> ChangesNotSetAside;

void ForgetChangeNotSetAside(const QString& path)
{
    ChangesNotSetAside.remove(QFileInfo(path).absoluteFilePath());
}

// A change no save of ours left (a damaged manifest, a journal of articles outside the list's files)
// is never finished: it is set aside under a name of its own, so that the list stays as it was and
// its next save is made, and the user is told `what`. True when it was set aside.
bool SetChangeAside(const QString& base, const QString& path, const QString& what, const QString& file)
{
    const QString aside = path + QStringLiteral(".rifiutato");
    QFile::remove(aside);
    const bool setAside = QFile::rename(path, aside);
    const QString key = QFileInfo(path).absoluteFilePath();
    if (setAside) {
        ChangesNotSetAside.remove(key);
    } else {
        QFile left;
        QByteArray content;
        if (OpenRegularFileForReading(left, path, false))
            content = left.readAll();
        const auto told = ChangesNotSetAside.constFind(key);
        if (told != ChangesNotSetAside.constEnd() && *told == content)
            return false;
        ChangesNotSetAside.insert(key, content);
    }
    ReportError(
        QStringLiteral("Modifica in sospeso non applicata alla lista [%1]: %2. La lista resta com'era; %3 %4")
            .arg(QDir::toNativeSeparators(QFileInfo(base.isEmpty() ? DefaultPriceListBase() : base).absoluteFilePath()),
                 what, file,
                 setAside ? QStringLiteral("è messo da parte come [%1]").arg(QDir::toNativeSeparators(aside))
                          : QStringLiteral("non può essere messo da parte")));
    return setAside;
}

// Whether the manifest's line removing `removed` is one a change of ours writes: a file of the list,
// or a companion of the document whose lines the same change writes (a document saved under a new
// name with its list drops the ones it lacks); or, in a change that writes nothing, a file of the
// document it deletes. Never a file of another name.
bool IsRemovedBySave(const QString& manifest, const ManifestNames& names, const QString& removed)
{
    QString backup;
    // A change that writes nothing deletes a document ("Cancella" of a bill or a book): its lines
    // and the files of its job that go with it, never a file of the list, which stays.
    if (names.Written.empty())
        return !IsFileOfList(manifest, removed, backup) && IsFileOfDocumentBesideList(manifest, removed, backup);
    if (IsFileOfList(manifest, removed, backup))
        return true;
    // A companion of the document whose lines the change writes: a bill's summary, a book's works
    // data, staff list or fortnightly list (the book's name and seven characters), the works-body
    // table of either.
    const QFileInfo file(removed);
    const auto is = [&](const char* extension) {
        return file.suffix().compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
    };
    const bool summary = is("c6t");
    const bool worksBody = is("TbC");
    if ((!summary && !worksBody && !is("L6t") && !is("TbP") && !is("L6e")) ||
        !IsFileOfDocumentBesideList(manifest, removed, backup))
        return false;
    QString document = file.completeBaseName();
    if (is("L6e")) {
        if (document.size() <= 7)
            return false;
        document.chop(7);
    }
    const auto written = [&](const char* lines) {
        const QString linesPath =
            file.absolutePath() + QLatin1Char('/') + document + QLatin1Char('.') + QLatin1String(lines);
        return std::any_of(names.Written.begin(), names.Written.end(),
                           [&](const QString& path) { return path.compare(linesPath, Qt::CaseInsensitive) == 0; });
    };
    return written(summary ? "c6d" : "L6d") || (worksBody && written("c6d"));
}

bool IsFolder(const QString& path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Why the list's manifest is none a save of ours writes, so that it is never finished: it names one
// file twice, it removes what no save removes, or a folder stands where it still has to put a file
// or remove one (neither can be done). Empty when it may be finished.
QString ListManifestDamage(const QString& manifest, const ManifestNames& names)
{
    if (!names.Damage.isEmpty())
        return names.Damage;
    if (names.NamesAFileTwice)
        return QStringLiteral("nomina due volte uno stesso file");
    for (const QString& removed : names.Removed)
        if (!IsRemovedBySave(manifest, names, removed))
            return QStringLiteral("toglierebbe il file [%1], che nessun salvataggio dell'elenco toglie")
                .arg(QDir::toNativeSeparators(removed));
    if (names.Staged.empty() && !names.Written.empty())
        return QString(); // nothing left to put in place or remove
    for (const std::vector<QString>* paths : {&names.Staged, &names.Removed})
        for (const QString& path : *paths)
            if (IsFolder(path))
                return QStringLiteral("nomina la cartella [%1]").arg(QDir::toNativeSeparators(path));
    return QString();
}

// Finishes the change the list's manifest holds, of its files and of its document's.
bool CompleteListManifest(const QString& base)
{
    const QString manifest = PriceListSaveManifest(base);
    if (!QFileInfo::exists(manifest) && !IsOtherThanPlainFile(manifest)) {
        ForgetChangeNotSetAside(manifest);
        return true;
    }
    // The change may put other descriptions in place of those whose free pieces are known.
    ForgetFreeDescriptionPieces();
    ++ListFileChanges;
    ManifestNames names;
    if (!ReadManifestNames(manifest, names))
        return false; // no plain file: refused (PendingChangeRefusal)
    // None of a damaged one is put in place, so the list stays whole as it was; set aside, it no
    // longer stops the list's next save.
    if (const QString damage = ListManifestDamage(manifest, names); !damage.isEmpty()) {
        RemoveNewFilesOfRefusedChange(manifest, [&](const QString& target, QString& backupPath) {
            return IsFileSavedWithList(manifest, target, backupPath);
        });
        return SetChangeAside(
            base, manifest,
            QStringLiteral("il file [%1] è danneggiato (%2)").arg(QDir::toNativeSeparators(manifest), damage),
            QStringLiteral("il file"));
    }
    // It waits, and the list is read as its files are.
    if (!RefusedTarget(names).isEmpty())
        return false;
    return CompletePriceListFilesSavedTogether(manifest);
}

} // namespace

void ForgetToldListRefusals()
{
    for (ToldRefusal& told : RefusalTold)
        told = ToldRefusal();
    ChangesNotSetAside.clear();
}

bool CompleteDocumentSavedWithList(const QString& documentBase)
{
    return IsBlank(documentBase) || CompleteListManifest(documentBase);
}

bool CompletePendingPriceListChanges(const QString& base)
{
    // A change of many records is older than any journalled one: a journal is only written on
    // files opened after such a change was finished.
    if (!CompleteListManifest(base))
        return false;
    const QString path = PriceListFilePath(base, QStringLiteral("j7p"));
    // A journal is always a plain file of ours; anything else in its place is never read, and the
    // change stays pending, as for a manifest.
    if (!ListFileRefusal(path).isEmpty())
        return false;
    if (!QFileInfo::exists(path)) {
        ForgetChangeNotSetAside(path);
        return true;
    }
    QFile file;
    if (!OpenRegularFileForReading(file, path, false))
        return false;
    const QByteArray journal = file.read(JournalSize + 1);
    file.close();
    // Only a whole journal was ever put in place; anything else is not one of ours.
    if (journal.size() != JournalSize || !journal.startsWith(QByteArray(JournalMagic, 4)) ||
        static_cast<quint32>(GetInt32(journal, JournalSize - 4)) != JournalChecksum(journal, JournalSize - 4)) {
        QFile::remove(path);
        return true;
    }
    const int articleRecNo = GetInt32(journal, 4);
    const int indexRecNo = GetInt32(journal, 8 + TArticleRecord::Size);
    QFile articles(PriceListFilePath(base, QStringLiteral("e7p")));
    QFile index(PriceListFilePath(base, QStringLiteral("k7y")));
    // Never replayed through a link, nor into what is no plain file.
    if (!ListFileRefusal(articles.fileName()).isEmpty() || !ListFileRefusal(index.fileName()).isEmpty())
        return false;
    if (!QFileInfo(articles.fileName()).isFile() || !QFileInfo(index.fileName()).isFile()) {
        // The list it belonged to is gone.
        QFile::remove(path);
        return true;
    }
    // A change of ours rewrites a record or adds one at the end of files that were already
    // that long when it was journalled; a record beyond them (a journal received with the list,
    // or not the list's own) would grow the files by its distance and is never replayed.
    const auto within = [](int number, const QFile& file, int recordSize) {
        return number > 0 && number <= QFileInfo(file.fileName()).size() / recordSize;
    };
    if (!within(articleRecNo, articles, TArticleRecord::Size) ||
        !within(indexRecNo, index, ArticleIndexRecordOffsets::Size)) {
        SetChangeAside(base, path, QStringLiteral("indica articoli fuori dai suoi file"),
                       QStringLiteral("il file [%1]").arg(QDir::toNativeSeparators(path)));
        return true;
    }
    if (!articles.open(QIODevice::ReadWrite) || !index.open(QIODevice::ReadWrite))
        return false;
    if (!WriteRecordAt(articles, articleRecNo, TArticleRecord::Size, journal.mid(8, TArticleRecord::Size)) ||
        !WriteRecordAt(index, indexRecNo, ArticleIndexRecordOffsets::Size,
                       journal.mid(12 + TArticleRecord::Size, ArticleIndexRecordOffsets::Size)))
        return false;
    articles.close();
    index.close();
    QFile::remove(path);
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

void FillDetachedIndexNode(TArticleIndexNode& node, const TArticleBuffer& buffer)
{
    node.ItemNumber = buffer.ItemNumber;
    node.ItemCode = buffer.ItemCode;
    SetNodeCategory(node, buffer.CategoryCode);
    node.Unit = buffer.Unit;
    node.Prices = buffer.Prices;
    SetIndexDescriptionText(node.DescriptionStart, buffer.ShortHead);
}

void FillIndexNode(TArticleIndexNode& node, const TArticleBuffer& buffer)
{
    const int32_t oldNumber = node.ItemNumber;
    const QString oldCode = node.ItemCode;
    FillDetachedIndexNode(node, buffer);
    if (oldNumber != node.ItemNumber || oldCode != node.ItemCode)
        NoteIndexNodeKeyChanged(&node, oldNumber, oldCode);
}

void EnsureIndexNode(TArticleIndexNode*& node, int slot)
{
    if (!node) {
        if (!ValidSlot(slot))
            return;
        node = TakeIndexNode();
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
    // Emptied in the storage they have, which the next article read fills again.
    for (QString* text : {&CurrentArticle.Unit, &CurrentArticle.ItemCode}) {
        if (text->isDetached())
            text->resize(0);
        else
            text->clear();
    }
    CurrentArticle.ItemNumber = NoValue;
    CurrentArticle.Prices = {0, 0, 0};
    CurrentArticle.CategoryCode = 0;
    CurrentArticle.LabourPercent = 0;
}

namespace {

// A record number outside the file leaves the fields as they are.
bool ReadArticleRecordFrom(PriceListRecordFile& file, int recordNumber, TArticleRecord& article)
{
    if (recordNumber < 1 || recordNumber >= file.RecordCount())
        return true;
    const uchar* bytes = file.RecordData(recordNumber);
    if (!bytes) {
        ReportPriceListFileError(file);
        return false;
    }
    if (!ArticleRecordFromBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), TArticleRecord::Size),
                                article))
        ShowNumericDataError(true, QDir::toNativeSeparators(file.Path()));
    return true;
}

bool ReadDescriptionsFrom(PriceListRecordFile& file, TArticleBuffer& article)
{
    return ReadDescriptionChain(file, article.ShortHead, article.ShortTail, article.ShortDescHead) &&
           ReadDescriptionChain(file, article.FullHead, article.FullTail, article.FullDescHead);
}

} // namespace

bool ReadArticleRecord(int recordNumber)
{
    ResetCurrentArticle(false);
    return ReadArticleRecordFrom(ArticleFile, recordNumber, CurrentArticle);
}

bool WriteArticleRecord(int& recordNumber)
{
    if (!ArticleFile.EnsureHeader()) {
        ReportPriceListFileError(ArticleFile);
        return false;
    }
    const int number = WritePosition(recordNumber, ArticleFile.RecordCount());
    if (!ArticleFile.WriteRecord(number, ArticleRecordBytes(CurrentArticle))) {
        ReportPriceListFileError(ArticleFile);
        return false;
    }
    recordNumber = number;
    return true;
}

bool LoadArticle(int recordNumber)
{
    return ReadArticleRecord(recordNumber) && ReadDescriptionsFrom(DescriptionFile, CurrentArticle);
}

namespace {

// The article and description files of each slot as a lookup scope keeps them. Lookups jump
// about the files: a read brings in a few records around the one asked for, not a long run.
struct LookupFiles
{
    static constexpr int ReadWindowBytes = 4096;
    PriceListRecordFile descriptions{TDescriptionPiece::Size, ReadWindowBytes};
    PriceListRecordFile articles{TArticleRecord::Size, ReadWindowBytes};
    bool opened = false; // an opening was made, whatever its outcome
    int result = 0;      // its LastArchiveIoResult
    QString base;        // the slot's list then
    uint64_t changes = 0;
    quint64 filesPut = 0;

    // True when the files are open on what the slot's list holds now.
    bool Current(int slot)
    {
        if (opened && changes == ListFileChanges && filesPut == FilesPutInPlace() && base == PriceListBaseName[slot]) {
            LastArchiveIoResult = result;
            return result == 0;
        }
        opened = true;
        changes = ListFileChanges;
        filesPut = FilesPutInPlace();
        if (!OpenRecordFileForLookup(descriptions, QStringLiteral("d7s"), slot) ||
            !OpenRecordFileForLookup(articles, QStringLiteral("e7p"), slot))
            descriptions.Close();
        // Read after the opening, which gives an empty slot the example list's name.
        base = PriceListBaseName[slot];
        result = LastArchiveIoResult;
        return result == 0;
    }
};

int LookupScopeDepth = 0;
std::unique_ptr<LookupFiles[]> LookupScopeFiles;

// The article at `recordNumber` of the slot into CurrentArticle, through the files of the lookup
// scope when one lives, or through files opened for this article alone.
void LookUpArticleOfSlot(int recordNumber, int slot)
{
    if (LookupScopeFiles) {
        LookupFiles& files = LookupScopeFiles[size_t(slot)];
        if (!files.Current(slot))
            return;
        ResetCurrentArticle(false);
        if (ReadArticleRecordFrom(files.articles, recordNumber, CurrentArticle))
            ReadDescriptionsFrom(files.descriptions, CurrentArticle);
        return;
    }
    if (!OpenArticleFilesForLookup(slot))
        return;
    LoadArticle(recordNumber);
    CloseArticleFiles();
}

} // namespace

ArticleLookupScope::ArticleLookupScope()
{
    if (LookupScopeDepth++ == 0)
        LookupScopeFiles = std::make_unique<LookupFiles[]>(PriceListSlotCount);
}

ArticleLookupScope::~ArticleLookupScope()
{
    if (--LookupScopeDepth == 0)
        LookupScopeFiles.reset();
}

void LoadCurrentArticle(int slot)
{
    ResetCurrentArticle(false);
    if (!ValidSlot(slot) || !CurrentArticleNode[slot])
        return;
    LookUpArticleOfSlot(CurrentArticleNode[slot]->ArticleRecNo, slot);
}

bool ReadArticleOfList(const QString& base, int recordNumber, TArticleBuffer& article)
{
    FreeArticleChains(article);
    static_cast<TArticleRecord&>(article) = TArticleRecord();
    if (recordNumber <= 0)
        return false;
    CompletePendingPriceListChanges(base);
    PriceListRecordFile articles(TArticleRecord::Size);
    PriceListRecordFile descriptions(TDescriptionPiece::Size);
    if (!descriptions.Open(PriceListFilePath(base, QStringLiteral("d7s")), true) ||
        !articles.Open(PriceListFilePath(base, QStringLiteral("e7p")), true))
        return false;
    return ReadArticleRecordFrom(articles, recordNumber, article) && ReadDescriptionsFrom(descriptions, article);
}

void LoadArticleOfSlot(int recordNumber, int slot)
{
    ResetCurrentArticle(false);
    if (recordNumber <= 0 || !ValidSlot(slot))
        return;
    LookUpArticleOfSlot(recordNumber, slot);
}

namespace {

// The new descriptions go to pieces no record points to; one journalled change then points the
// article at them and updates its index record; only then are the old pieces free for reuse.
// A failure or a kill at any moment leaves the article wholly old or wholly new. With `keys` the
// index entry keeps those keys, whatever the article's record holds.
bool SaveArticleOfBuffer(TArticleIndexNode*& node, int slot, const std::optional<ArticleKeys>& keys)
{
    EnsureIndexNode(node, slot);
    if (!node)
        return false;
    if (keys && (node->ItemNumber != keys->number || node->ItemCode != keys->code)) {
        const int32_t oldNumber = node->ItemNumber;
        const QString oldCode = node->ItemCode;
        node->ItemNumber = keys->number;
        node->ItemCode = keys->code;
        NoteIndexNodeKeyChanged(node, oldNumber, oldCode);
    }
    if (!ArticleFile.EnsureHeader()) {
        ReportPriceListFileError(ArticleFile);
        return false;
    }
    if (!IndexFile.EnsureHeader()) {
        ReportPriceListFileError(IndexFile);
        return false;
    }
    const int articleRecNo = WritePosition(node->ArticleRecNo, ArticleFile.RecordCount());
    const int indexRecNo = WritePosition(node->IndexRecNo, IndexFile.RecordCount());
    // The pieces to free are those of the record on disk, whatever the buffer says.
    int oldShortHead = NoValue;
    int oldFullHead = NoValue;
    QByteArray stored;
    if (articleRecNo < ArticleFile.RecordCount() && ArticleFile.ReadRecord(articleRecNo, stored)) {
        TArticleRecord old;
        ArticleRecordFromBytes(stored, old);
        oldShortHead = old.ShortDescHead;
        oldFullHead = old.FullDescHead;
    }
    int shortHead = NoValue;
    int fullHead = NoValue;
    if (!WriteDescriptionChain(CurrentArticle.ShortHead, shortHead, 1) ||
        !WriteDescriptionChain(CurrentArticle.FullHead, fullHead, 0) || !DescriptionFile.Sync())
        return false;
    CurrentArticle.ShortDescHead = shortHead;
    CurrentArticle.FullDescHead = fullHead;
    const int32_t oldArticleRecNo = node->ArticleRecNo;
    const int32_t oldIndexRecNo = node->IndexRecNo;
    node->ArticleRecNo = articleRecNo;
    node->IndexRecNo = indexRecNo;
    if (!WriteArticleAndIndexRecords(slot, articleRecNo, ArticleRecordBytes(CurrentArticle), indexRecNo,
                                     IndexRecordBytes(*node))) {
        node->ArticleRecNo = oldArticleRecNo;
        node->IndexRecNo = oldIndexRecNo;
        return false;
    }
    IndexRewritten = true;
    FreeDescriptionPieces(oldShortHead);
    FreeDescriptionPieces(oldFullHead);
    return true;
}

} // namespace

bool SaveCurrentArticle(TArticleIndexNode*& node, int slot)
{
    return SaveArticleOfBuffer(node, slot, std::nullopt);
}

// --- Batches of new articles ------------------------------------------------------------------

PriceListAppender::PriceListAppender(int slot, int batchArticles)
    : slot_(slot), batchArticles_(std::max(1, batchArticles))
{
}

PriceListAppender::~PriceListAppender()
{
    DropQueued();
}

void PriceListAppender::DropQueued()
{
    qDeleteAll(nodes_);
    nodes_.clear();
    descriptions_.clear();
    articles_.clear();
    indexRecords_.clear();
    descriptionBase_ = DescriptionFile.RecordCount();
    articleBase_ = ArticleFile.RecordCount();
}

bool PriceListAppender::Prepare()
{
    if (prepared_)
        return true;
    if (!ValidSlot(slot_))
        return false;
    for (PriceListRecordFile* file : {&DescriptionFile, &ArticleFile, &IndexFile})
        if (!file->EnsureHeader()) {
            ReportPriceListFileError(*file);
            return false;
        }
    descriptionBase_ = DescriptionFile.RecordCount();
    articleBase_ = ArticleFile.RecordCount();
    prepared_ = true;
    return true;
}

bool PriceListAppender::Add(const TArticleBuffer& article)
{
    if (!Prepare())
        return false;
    const auto queueChain = [this](const TDescriptionPieceNode* first, int kind) {
        if (!first)
            return static_cast<int32_t>(NoValue);
        const int32_t head = descriptionBase_;
        for (const TDescriptionPieceNode* node = first; node; node = node->Next) {
            TDescriptionPiece piece;
            piece.Next = node->Next ? descriptionBase_ + 1 : NoValue;
            piece.LineEnd = node->LineEnd;
            piece.Kind = static_cast<uint8_t>(kind);
            piece.Text = node->Text;
            descriptions_ += DescriptionPieceBytes(piece);
            ++descriptionBase_;
        }
        return head;
    };
    TArticleRecord record = article;
    record.ShortDescHead = queueChain(article.ShortHead, 1);
    record.FullDescHead = queueChain(article.FullHead, 0);
    articles_ += ArticleRecordBytes(record);

    TArticleIndexNode* node = TakeIndexNode();
    FillDetachedIndexNode(*node, article);
    node->ArticleRecNo = articleBase_++;
    indexRecords_ += IndexRecordBytes(*node);
    nodes_.append(node);
    return nodes_.size() < batchArticles_ || Commit();
}

bool PriceListAppender::Commit()
{
    if (nodes_.isEmpty())
        return true;
    if (!Prepare())
        return false;
    int first = 0;
    // Records that no index record points to yet: a failure or a kill here leaves them unused.
    if (!DescriptionFile.AppendRecords(descriptions_, first) || !DescriptionFile.Sync()) {
        ReportPriceListFileError(DescriptionFile);
        DropQueued();
        return false;
    }
    if (!ArticleFile.AppendRecords(articles_, first) || !ArticleFile.Sync()) {
        ReportPriceListFileError(ArticleFile);
        DropQueued();
        return false;
    }
    if (!IndexFile.AppendRecords(indexRecords_, first) || !IndexFile.Sync()) {
        ReportPriceListFileError(IndexFile);
        // Index records that did reach the file name whole articles; the next load finds them.
        DropQueued();
        return false;
    }
    IndexRewritten = true;
    for (TArticleIndexNode* node : std::as_const(nodes_)) {
        node->IndexRecNo = first++;
        node->LookupOrder = ArticleIndex[slot_].Tail ? ArticleIndex[slot_].Tail->LookupOrder + 1 : 1;
        AppendNode(slot_, node);
        NoteIndexNodeAppended(slot_, node);
    }
    committed_ += static_cast<int>(nodes_.size());
    nodes_.clear();
    DropQueued();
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

namespace {

// Whether an article has a number or a code a line can find it by.
bool HoldsKeys(const TArticleRecord& article)
{
    return (article.ItemNumber != 0 && article.ItemNumber != NoValue) || !article.ItemCode.isEmpty();
}

// The own list (slot 0 as it was loaded) into which a copy failed: none is tried again.
struct DocumentListRefusal
{
    bool refused = false;
    QString base;
    uint64_t generation = 0;
};
DocumentListRefusal CopiesRefused;

void RefuseDocumentListCopies()
{
    CopiesRefused = {true, PriceListBaseName[DocumentPriceListSlot], ArticleIndexGeneration(DocumentPriceListSlot)};
}

// The own list's three files opened to be written; when one cannot be, the user is told once what
// stood in the way and no further copy is tried.
bool OpenDocumentListForCopy()
{
    constexpr int slot = DocumentPriceListSlot;
    QString failure;
    if (OpenRecordFile(DescriptionFile, QStringLiteral("d7s"), slot, &failure) &&
        OpenRecordFile(ArticleFile, QStringLiteral("e7p"), slot, &failure) &&
        OpenRecordFile(IndexFile, QStringLiteral("k7y"), slot, &failure))
        return true;
    ClosePriceListFiles();
    ReportError(QStringLiteral("Articoli non copiati nell'elenco [%1]: %2")
                    .arg(QDir::toNativeSeparators(QFileInfo(PriceListBaseName[slot]).absoluteFilePath()), failure));
    RefuseDocumentListCopies();
    return false;
}

} // namespace

bool DocumentListCopiesRefused()
{
    return CopiesRefused.refused && CopiesRefused.base == PriceListBaseName[DocumentPriceListSlot] &&
           CopiesRefused.generation == ArticleIndexGeneration(DocumentPriceListSlot);
}

void AllowDocumentListCopies()
{
    CopiesRefused = DocumentListRefusal();
}

void CopyArticleToDocumentList(TArticleIndexNode* activeNode)
{
    if (!activeNode)
        return;
    if (FindArticle(activeNode->ItemCode, activeNode->ItemNumber, FindByBoth, DocumentPriceListSlot))
        return;
    // One article is one change of the same kind as many: no journal, and the keys it was found by.
    DocumentListCopy copy;
    copy.Add(*activeNode);
    copy.Commit();
    FindArticle(activeNode->ItemCode, activeNode->ItemNumber, FindByBoth, DocumentPriceListSlot);
}

const TArticleIndexNode* FindArticleInNodes(const std::vector<TArticleIndexNode>& nodes, const QString& itemCode,
                                            int itemNumber)
{
    const QString code = UpperCaseAscii(TrimBlanks(itemCode));
    const bool numberAbsent = itemNumber == 0 || itemNumber >= NoValue;
    if (numberAbsent && code.isEmpty())
        return nullptr;
    for (const TArticleIndexNode& node : nodes) {
        const bool numberMatches = numberAbsent || node.ItemNumber == itemNumber;
        const bool codeMatches = code.isEmpty() || UpperCaseAscii(TrimBlanks(node.ItemCode)) == code;
        if (numberMatches && codeMatches)
            return node.ArticleRecNo < NoValue ? &node : nullptr;
    }
    return nullptr;
}

DocumentListCopy::DocumentListCopy() : DocumentListCopy(QString()) {}

DocumentListCopy::DocumentListCopy(const QString& sourceBase)
    : source_(sourceBase), generation_(ArticleIndexGeneration(DocumentPriceListSlot)),
      descriptions_(TDescriptionPiece::Size), articles_(TArticleRecord::Size)
{
}

DocumentListCopy::~DocumentListCopy()
{
    ForgetFrom(0);
}

bool DocumentListCopy::OpenSource()
{
    if (!sourceTried_) {
        sourceTried_ = true;
        const auto path = [this](const QString& extension) {
            return source_.isEmpty() ? PriceListFileName(extension, ActivePriceListSlot)
                                     : PriceListFilePath(source_, extension);
        };
        // As a lookup opens them: nothing is created or finished in the source.
        if (!descriptions_.Open(path(QStringLiteral("d7s")), true) ||
            !articles_.Open(path(QStringLiteral("e7p")), true))
            descriptions_.Close();
    }
    return descriptions_.IsOpen() && articles_.IsOpen();
}

void DocumentListCopy::Add(const TArticleIndexNode& sourceNode)
{
    constexpr int slot = DocumentPriceListSlot;
    if (DocumentListCopiesRefused() || LookUpArticle(sourceNode.ItemCode, sourceNode.ItemNumber, FindByBoth, slot) ||
        !OpenSource() || sourceNode.ArticleRecNo < 1 || sourceNode.ArticleRecNo >= articles_.RecordCount())
        return;
    TArticleIndexNode* node = TakeIndexNode();
    node->ItemNumber = sourceNode.ItemNumber;
    node->ItemCode = sourceNode.ItemCode;
    node->WorksBody = sourceNode.WorksBody;
    node->Category = sourceNode.Category;
    node->SubCategory = sourceNode.SubCategory;
    node->Unit = sourceNode.Unit;
    node->Prices = sourceNode.Prices;
    // No record yet, but no deleted article either (NoValue): lookups find it, a read finds
    // nothing until the Commit numbers it.
    node->ArticleRecNo = 0;
    node->LookupOrder = ArticleIndex[slot].Tail ? ArticleIndex[slot].Tail->LookupOrder + 1 : 1;
    AppendNode(slot, node);
    NoteIndexNodeAppended(slot, node);
    const bool shares = !sourceRecords_.insert(sourceNode.ArticleRecNo).second;
    copies_.push_back({node, sourceNode.ArticleRecNo, shares, nullptr});
}

// Each article as the copy of one article reads it (a failed read is reported, what was read is
// copied), the records and then the descriptions taken in the order of their files: read where
// they lie, one window of the file each, they cost more than all the writing. A record that several
// copies share is read once.
void DocumentListCopy::ReadArticles()
{
    std::vector<size_t> order;
    for (size_t i = 0; i < copies_.size(); ++i)
        if (!copies_[i].shares)
            order.push_back(i);
    std::sort(order.begin(), order.end(),
              [this](size_t a, size_t b) { return copies_[a].sourceRecNo < copies_[b].sourceRecNo; });
    for (const size_t i : order) {
        copies_[i].article = std::make_unique<TArticleBuffer>();
        ReadArticleRecordFrom(articles_, copies_[i].sourceRecNo, *copies_[i].article);
    }
    std::sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        return copies_[a].article->ShortDescHead < copies_[b].article->ShortDescHead;
    });
    for (const size_t i : order)
        ReadDescriptionsFrom(descriptions_, *copies_[i].article);
    descriptions_.Close();
    articles_.Close();
}

void DocumentListCopy::Forget(const std::vector<size_t>& which)
{
    constexpr int slot = DocumentPriceListSlot;
    descriptions_.Close();
    articles_.Close();
    if (which.empty())
        return;
    // A list loaded since has taken the nodes back.
    const bool linked = ArticleIndexGeneration(slot) == generation_;
    TArticleIndexList& list = ArticleIndex[slot];
    TArticleIndexList left;
    for (const size_t i : which) {
        TArticleIndexNode* node = copies_[i].node;
        copies_[i].node = nullptr;
        if (!linked)
            continue;
        (node->Prev ? node->Prev->Next : list.Head) = node->Next;
        (node->Next ? node->Next->Prev : list.Tail) = node->Prev;
        if (CurrentArticleNode[slot] == node)
            CurrentArticleNode[slot] = nullptr;
        node->Prev = left.Tail;
        node->Next = nullptr;
        (left.Tail ? left.Tail->Next : left.Head) = node;
        left.Tail = node;
    }
    KeepSpareNodes(left);
    InvalidateArticleLookup(slot);
    copies_.erase(std::remove_if(copies_.begin(), copies_.end(), [](const Copy& copy) { return !copy.node; }),
                  copies_.end());
}

void DocumentListCopy::ForgetFrom(size_t first)
{
    std::vector<size_t> which;
    for (size_t i = first; i < copies_.size(); ++i)
        which.push_back(i);
    Forget(which);
}

bool DocumentListCopy::Commit()
{
    constexpr int slot = DocumentPriceListSlot;
    if (copies_.empty() || ArticleIndexGeneration(slot) != generation_) {
        const bool none = copies_.empty();
        ForgetFrom(0);
        return none;
    }
    // A list file refused is told once, whether its loading or this copy comes first.
    const QString list = QDir::toNativeSeparators(QFileInfo(PriceListBaseName[slot]).absoluteFilePath());
    if (const QString refusal = PriceListRefusal(PriceListBaseName[slot]); !refusal.isEmpty()) {
        if (TellRefusalOnce(slot, refusal))
            ReportError(QStringLiteral("Articoli non copiati nell'elenco [%1]: %2").arg(list, refusal));
        RefuseDocumentListCopies();
        ForgetFrom(0);
        return false;
    }
    // Finished later, the pending change would put its older files over the articles appended.
    QString error;
    if (!CompletePendingChangeBeforeSaving(PriceListFileName(QStringLiteral("e7p"), slot), &error)) {
        ReportError(QStringLiteral("Articoli non copiati nell'elenco [%1]: %2")
                        .arg(QDir::toNativeSeparators(QFileInfo(PriceListBaseName[slot]).absoluteFilePath()), error));
        RefuseDocumentListCopies();
        ForgetFrom(0);
        return false;
    }
    ReadArticles();
    // Each copy's article: its own, or the one whose record it shares.
    std::unordered_map<int32_t, const TArticleBuffer*> read;
    for (const Copy& copy : copies_)
        if (copy.article)
            read.emplace(copy.sourceRecNo, copy.article.get());
    // The node takes what the record holds, as when each article is saved alone, but for the keys
    // it was found by: a record that holds other keys than its index entry would leave the line
    // that asked for it unable to find it, and the next lookup would copy it again.
    std::vector<size_t> unread;
    for (size_t i = 0; i < copies_.size(); ++i) {
        const TArticleBuffer& article = *read.at(copies_[i].sourceRecNo);
        TArticleIndexNode& node = *copies_[i].node;
        if (!HoldsKeys(article)) {
            unread.push_back(i);
            continue;
        }
        const int32_t number = node.ItemNumber;
        const QString code = node.ItemCode;
        FillDetachedIndexNode(node, article);
        node.ItemNumber = number;
        node.ItemCode = code;
    }
    Forget(unread);
    if (copies_.empty())
        return true;
    if (!OpenDocumentListForCopy()) {
        ForgetFrom(0);
        return false;
    }
    const auto fail = [&](const PriceListRecordFile* file, size_t kept) {
        if (file)
            ReportPriceListFileError(*file);
        ClosePriceListFiles();
        ForgetFrom(kept);
        RefuseDocumentListCopies();
        return false;
    };
    for (PriceListRecordFile* file : {&DescriptionFile, &ArticleFile, &IndexFile})
        if (!file->EnsureHeader())
            return fail(file, 0);
    // The pieces and the article records first, where no index record points yet; both are
    // written before either is flushed, so that one wait covers most of both.
    DescriptionFile.HoldWrites();
    QByteArray records;
    std::unordered_map<int32_t, int> recordOffset;
    for (Copy& copy : copies_) {
        if (copy.shares)
            continue;
        TArticleBuffer& article = *copy.article;
        if (!WriteDescriptionChain(article.ShortHead, article.ShortDescHead, 1) ||
            !WriteDescriptionChain(article.FullHead, article.FullDescHead, 0))
            return fail(nullptr, 0); // reported by the writer
        recordOffset.emplace(copy.sourceRecNo, int(records.size() / TArticleRecord::Size));
        records += ArticleRecordBytes(article);
    }
    int firstArticle = 0;
    if (!ArticleFile.AppendRecords(records, firstArticle))
        return fail(&ArticleFile, 0);
    if (!DescriptionFile.Sync())
        return fail(&DescriptionFile, 0);
    if (!ArticleFile.Sync())
        return fail(&ArticleFile, 0);
    // Then every index record in one write: an article is in the list once its record is.
    QByteArray index;
    index.reserve(qsizetype(copies_.size()) * ArticleIndexRecordOffsets::Size);
    for (Copy& copy : copies_) {
        copy.node->ArticleRecNo = firstArticle + recordOffset.at(copy.sourceRecNo);
        index += IndexRecordBytes(*copy.node);
    }
    const int indexBefore = IndexFile.RecordCount();
    int firstIndex = indexBefore;
    const bool indexed = IndexFile.AppendRecords(index, firstIndex) && IndexFile.Sync();
    IndexRewritten = true;
    // Those whose records reached the file whole are in the list, whatever failed after them.
    const size_t whole = std::min(size_t(std::max(IndexFile.RecordCount() - firstIndex, 0)), copies_.size());
    for (size_t i = 0; i < whole; ++i)
        copies_[i].node->IndexRecNo = firstIndex + int(i);
    if (!indexed)
        return fail(&IndexFile, whole);
    ClosePriceListFiles();
    copies_.clear();
    return true;
}

void UpdateArticleInDocumentList(const QString& itemCode, int itemNumber, int findMode)
{
    UpdateArticlesInDocumentList({ArticleKeys{itemNumber, itemCode}}, findMode);
}

namespace {

// One article of the active list and the own entry that stands for it (none: it is added).
struct DocumentListUpdate
{
    const TArticleIndexNode* source;
    TArticleIndexNode* target;
    const TArticleBuffer* article = nullptr;
};

// The articles of the active list's records `records`, read as DocumentListCopy reads them: the
// records in the order of their file, then the descriptions in theirs. None when the list's files
// cannot be opened; a record outside its file is left out.
std::unordered_map<int32_t, std::unique_ptr<TArticleBuffer>> ReadActiveArticles(std::vector<int32_t> records)
{
    std::unordered_map<int32_t, std::unique_ptr<TArticleBuffer>> read;
    PriceListRecordFile descriptions(TDescriptionPiece::Size);
    PriceListRecordFile articles(TArticleRecord::Size);
    // As a lookup opens them: nothing is created or finished in the source.
    if (!descriptions.Open(PriceListFileName(QStringLiteral("d7s"), ActivePriceListSlot), true) ||
        !articles.Open(PriceListFileName(QStringLiteral("e7p"), ActivePriceListSlot), true))
        return read;
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    std::vector<TArticleBuffer*> order;
    for (const int32_t record : records) {
        if (record < 1 || record >= articles.RecordCount())
            continue;
        auto article = std::make_unique<TArticleBuffer>();
        ReadArticleRecordFrom(articles, record, *article);
        order.push_back(article.get());
        read.emplace(record, std::move(article));
    }
    std::sort(order.begin(), order.end(),
              [](const TArticleBuffer* a, const TArticleBuffer* b) { return a->ShortDescHead < b->ShortDescHead; });
    for (TArticleBuffer* article : order)
        ReadDescriptionsFrom(descriptions, *article);
    return read;
}

} // namespace

bool UpdateArticlesInDocumentList(const std::vector<ArticleKeys>& keys, int findMode,
                                  const std::function<void(int done, int total)>& progress)
{
    constexpr int slot = DocumentPriceListSlot;
    if (DocumentListCopiesRefused())
        return false;
    // The own entry stands for the active entry found: found by its keys and left with them, what
    // ever keys the record holds, so that the lines that name it keep finding it.
    std::vector<DocumentListUpdate> updates;
    std::unordered_set<const TArticleIndexNode*> seen;
    std::vector<int32_t> records;
    for (const ArticleKeys& k : keys) {
        const TArticleIndexNode* source = LookUpArticle(k.code, k.number, findMode, ActivePriceListSlot);
        if (!source || !seen.insert(source).second)
            continue;
        updates.push_back({source, LookUpArticle(source->ItemCode, source->ItemNumber, findMode, slot)});
        records.push_back(source->ArticleRecNo);
    }
    const auto read = ReadActiveArticles(std::move(records));
    // An article that could not be read is no article to put over the document's.
    std::erase_if(updates, [&read](DocumentListUpdate& update) {
        const auto found = read.find(update.source->ArticleRecNo);
        update.article = found == read.end() ? nullptr : found->second.get();
        return !update.article || !HoldsKeys(*update.article);
    });
    if (updates.empty()) {
        // Nothing to write: what a killed refresh staged goes all the same.
        RemoveLeftOversOfKilledListSaves(PriceListBaseName[slot]);
        return true;
    }

    const QString listName = QDir::toNativeSeparators(QFileInfo(PriceListBaseName[slot]).absoluteFilePath());
    QString error;
    if (!CompletePendingChangeBeforeSaving(PriceListFileName(QStringLiteral("e7p"), slot), &error)) {
        ReportError(QStringLiteral("Articoli non copiati nell'elenco [%1]: %2").arg(listName, error));
        RefuseDocumentListCopies();
        return false;
    }
    // What stands in the way of writing the list is told as for any copy into it.
    if (!OpenDocumentListForCopy())
        return false;
    ClosePriceListFiles();
    // The staged copies of a refresh killed before its change was made go now, as a sort's or a
    // save's do, even when this one finds nothing to write.
    RemoveLeftOversOfKilledListSaves(PriceListBaseName[slot]);
    // The nodes changed by a change that did not happen get back what the files hold.
    const auto fail = [] {
        CloseDescriptionFile();
        LoadPriceListIndex(slot);
        RefuseDocumentListCopies();
        return false;
    };
    ArticleChangeBatch batch(slot);
    if (!PartSharedRecordFiles(slot) || !batch.Open() || !OpenDescriptionFile(slot))
        return fail();
    // The new pieces reach the file together before any record points at them; the old ones are
    // freed only once the records pointing at the new ones are in place.
    DescriptionFile.HoldWrites();
    std::vector<int> oldHeads;
    std::vector<int> keptHeads;
    // Own records written so far: by which entry, with which article of the active list.
    std::unordered_map<int32_t, std::pair<const TArticleIndexNode*, int32_t>> written;
    // The own records added, by the active list's record they copy: entries of the active list
    // that share a record share one in the own list too, as DocumentListCopy adds them.
    std::unordered_map<int32_t, int32_t> added;
    bool changed = false;
    int done = 0;
    for (const DocumentListUpdate& update : updates) {
        TArticleIndexNode* node = update.target;
        int32_t record = node ? node->ArticleRecNo : NoValue;
        if (const auto copy = added.find(update.source->ArticleRecNo); !node && copy != added.end())
            record = copy->second;
        bool inPlace = record >= 1 && record < batch.ArticleCount();
        if (inPlace) {
            // A record two entries share keeps the first entry's article; the second gets its own.
            const auto other = written.find(record);
            inPlace = other == written.end() || other->second.first == node ||
                      other->second.second == update.source->ArticleRecNo;
        }
        QByteArray storedRecord;
        QByteArray storedIndex;
        int oldShortHead = NoValue;
        int oldFullHead = NoValue;
        if (inPlace) {
            batch.ReadArticle(record);
            oldShortHead = CurrentArticle.ShortDescHead;
            oldFullHead = CurrentArticle.FullDescHead;
            storedRecord = ArticleRecordBytes(CurrentArticle);
            if (node)
                storedIndex = IndexRecordBytes(*node);
        }
        CopyArticleBuffer(CurrentArticle, *update.article);
        // Descriptions already as the active list has them stay where they are; otherwise both
        // move together, as every save writes them.
        const bool kept = inPlace && DescriptionChainHolds(CurrentArticle.ShortHead, oldShortHead, 1) &&
                          DescriptionChainHolds(CurrentArticle.FullHead, oldFullHead, 0);
        if (kept) {
            CurrentArticle.ShortDescHead = oldShortHead;
            CurrentArticle.FullDescHead = oldFullHead;
            keptHeads.insert(keptHeads.end(), {oldShortHead, oldFullHead});
        } else {
            if (!WriteDescriptionChain(CurrentArticle.ShortHead, CurrentArticle.ShortDescHead, 1) ||
                !WriteDescriptionChain(CurrentArticle.FullHead, CurrentArticle.FullDescHead, 0))
                return fail(); // reported by the writer
            if (inPlace)
                oldHeads.insert(oldHeads.end(), {oldShortHead, oldFullHead});
            changed = true;
        }
        EnsureIndexNode(node, slot);
        if (node->ItemNumber != update.source->ItemNumber || node->ItemCode != update.source->ItemCode) {
            const int32_t oldNumber = node->ItemNumber;
            const QString oldCode = node->ItemCode;
            node->ItemNumber = update.source->ItemNumber;
            node->ItemCode = update.source->ItemCode;
            NoteIndexNodeKeyChanged(node, oldNumber, oldCode);
        }
        if (inPlace) {
            node->ArticleRecNo = record;
            batch.WriteArticle(*node);
            changed =
                changed || ArticleRecordBytes(CurrentArticle) != storedRecord || IndexRecordBytes(*node) != storedIndex;
        } else {
            batch.AppendArticle(*node);
            added.emplace(update.source->ArticleRecNo, node->ArticleRecNo);
            changed = true;
        }
        written[node->ArticleRecNo] = {node, update.source->ArticleRecNo};
        if (progress)
            progress(++done, int(updates.size()));
    }
    // Nothing differs from what the active list holds: nothing is written.
    if (!changed) {
        CloseDescriptionFile();
        return true;
    }
    if (!DescriptionFile.Sync()) {
        ReportPriceListFileError(DescriptionFile);
        return fail();
    }
    if (!batch.Commit())
        return fail();
    FreeDescriptionPieces(oldHeads, keptHeads);
    CloseDescriptionFile();
    return true;
}
