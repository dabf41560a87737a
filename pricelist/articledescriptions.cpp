#include "pricelist/articledescriptions.h"

#include "core/messages.h"
#include "core/texthelpers.h"
#include "platform/atomicsave.h"
#include "platform/binaryio.h"
#include "platform/cp1252.h"
#include "pricelist/pricelistfiles.h"
#include "pricelist/pricelistparams.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace {

void ReportPieceIoError(const PriceListRecordFile& file = DescriptionFile)
{
    ReportError(QStringLiteral("Errore di lettura/scrittura nel file [%1]: %2")
                    .arg(QDir::toNativeSeparators(file.Path()), file.ErrorText()));
}

// Pieces no record points to, by file; they are handed out again from the end of the list. Kept
// by the file itself, not by its name: one list open in both slots under two spellings must not
// hand out one free piece to each.
std::map<std::pair<quint64, quint64>, QList<int>> FreePieces;
// The file last looked up: a change of many descriptions takes pieces of one file all along.
std::pair<quint64, quint64> lastFreePiecesFile;
QList<int>* lastFreePieces = nullptr;

// The pieces of the open .d7s that no record of the article file beside it points to, lowest
// last. The files hold no list of their own: what no article reaches is free, and once the list's
// pending change is finished (opening the file finishes it) that is what the next save may reuse,
// however the pieces were left (replaced, deleted, a save cut short). Nothing is free when the
// articles cannot be read whole.
QList<int> UnreferencedPieces()
{
    const int count = DescriptionFile.RecordCount();
    if (count <= 1)
        return {};
    // Every link, read in the file's order: the chains are then followed in memory.
    std::vector<int32_t> next(size_t(count), NoValue);
    for (int rec = 1; rec < count; ++rec) {
        const uchar* record = DescriptionFile.RecordData(rec);
        if (!record)
            return {};
        next[size_t(rec)] = qFromLittleEndian<qint32>(record + DescriptionPieceOffsets::Next);
    }
    QFile articles;
    if (!OpenRegularFileForReading(articles, PriceListFilePath(DescriptionFile.Path(), QStringLiteral("e7p")), false))
        return {};
    std::vector<char> used(size_t(count), 0);
    const auto walk = [&](int rec) {
        // A damaged chain may loop or run into pieces already seen: each piece is looked at once.
        for (; rec > 0 && rec < count && !used[size_t(rec)]; rec = next[size_t(rec)])
            used[size_t(rec)] = 1;
    };
    constexpr int runRecords = 1024;
    QByteArray run(runRecords * TArticleRecord::Size, Qt::Uninitialized);
    for (qint64 number = 0;;) {
        const qint64 got = articles.read(run.data(), run.size());
        if (got < 0)
            return {};
        for (qint64 at = 0; at + TArticleRecord::Size <= got; at += TArticleRecord::Size, ++number) {
            if (number == 0)
                continue;
            const char* record = run.constData() + at;
            walk(qFromLittleEndian<qint32>(record + ArticleRecordOffsets::ShortDescHead));
            walk(qFromLittleEndian<qint32>(record + ArticleRecordOffsets::FullDescHead));
        }
        // Runs are whole records until the end of the file.
        if (got < run.size())
            break;
    }
    QList<int> free;
    for (int rec = count - 1; rec > 0; --rec)
        if (!used[size_t(rec)])
            free.append(rec);
    return free;
}

QList<int>& FreePiecesOfOpenFile()
{
    const std::pair<quint64, quint64> file = DescriptionFile.Identity();
    // A file with other names may be another list's as well (a save of that list parts it from this
    // one only when it puts one of its files in place): the pieces this list's articles leave may
    // be that list's, so nothing is taken as free and every chain goes to the end of the file.
    if (file == std::pair<quint64, quint64>() || DescriptionFile.LinkCount() > 1) {
        // No file open: nothing is free, and nothing is kept.
        static QList<int> none;
        none.clear();
        return none;
    }
    if (!lastFreePieces || file != lastFreePiecesFile) {
        auto found = FreePieces.find(file);
        if (found == FreePieces.end())
            found = FreePieces.emplace(file, UnreferencedPieces()).first;
        lastFreePieces = &found->second;
        lastFreePiecesFile = file;
    }
    return *lastFreePieces;
}

// Nodes of freed descriptions, kept with the storage of their texts for the next descriptions
// built: reading a whole list frees and builds one description after another, and a node and a
// text allocated for every piece were most of that work. Never destroyed, so buffers freed at
// exit may still return their pieces.
struct SparePieceNodes
{
    TDescriptionPieceNode* head = nullptr;
    int count = 0;
};
constinit SparePieceNodes SparePieces;
constexpr int SparePiecesKept = 4096;

TDescriptionPieceNode* NewPieceNode()
{
    TDescriptionPieceNode* node = SparePieces.head;
    if (!node)
        return new TDescriptionPieceNode;
    SparePieces.head = node->Next;
    --SparePieces.count;
    node->Next = nullptr;
    return node;
}

void ReleasePieceNode(TDescriptionPieceNode* node)
{
    if (SparePieces.count >= SparePiecesKept) {
        delete node;
        return;
    }
    // Only a text of the node's own and of a piece's size is worth keeping.
    if (!node->Text.isDetached() || node->Text.capacity() > 2 * DescriptionPieceChars)
        node->Text = QString();
    node->LineEnd = 0;
    node->Next = SparePieces.head;
    SparePieces.head = node;
    ++SparePieces.count;
}

void LinkPieceNode(TDescriptionPieceNode*& head, TDescriptionPieceNode*& tail, TDescriptionPieceNode* node)
{
    if (tail)
        tail->Next = node;
    else
        head = node;
    tail = node;
}

// A piece's record at `out`, its reserved bytes zero: chains are written one record after another
// through one buffer.
void EncodeDescriptionPiece(char* out, int32_t next, uint8_t lineEnd, uint8_t kind, const QString& text)
{
    namespace O = DescriptionPieceOffsets;
    qToLittleEndian<qint32>(next, out + O::Next);
    out[O::LineEnd] = static_cast<char>(lineEnd);
    out[O::Kind] = static_cast<char>(kind);
    const int length = static_cast<int>(std::min<qsizetype>(text.size(), O::TextChars));
    out[O::Text] = static_cast<char>(length);
    EncodeCp1252(text, length, out + O::Text + 1);
    std::memset(out + O::Text + 1 + length, 0, size_t(TDescriptionPiece::Size - (O::Text + 1 + length)));
}

} // namespace

QByteArray DescriptionPieceBytes(const TDescriptionPiece& piece)
{
    namespace O = DescriptionPieceOffsets;
    QByteArray r(TDescriptionPiece::Size, '\0');
    EncodeDescriptionPiece(r.data(), piece.Next, piece.LineEnd, piece.Kind, piece.Text);
    r.replace(O::Reserved, O::ReservedBytes, piece.Reserved.leftJustified(O::ReservedBytes, '\0', true));
    return r;
}

void DescriptionPieceFromBytes(const QByteArray& r, TDescriptionPiece& piece)
{
    namespace O = DescriptionPieceOffsets;
    piece.Next = GetInt32(r, O::Next);
    piece.LineEnd = GetUInt8(r, O::LineEnd);
    piece.Kind = GetUInt8(r, O::Kind);
    piece.Text = GetShortString(r, O::Text, O::TextChars);
    piece.Reserved = r.mid(O::Reserved, O::ReservedBytes).leftJustified(O::ReservedBytes, '\0', true);
}

// --- Lists ----------------------------------------------------------------------------------

void AppendDescriptionPiece(TDescriptionPieceNode*& head, TDescriptionPieceNode*& tail, QStringView text,
                            bool lineEnd)
{
    TDescriptionPieceNode* node = NewPieceNode();
    text = text.left(DescriptionPieceChars);
    // A spare node's own text keeps its storage.
    if (node->Text.isDetached())
        node->Text.resize(0);
    else
        node->Text = QString();
    node->Text.append(text);
    node->LineEnd = lineEnd ? 1 : 0;
    // Every line ends with a blank, so that lines joined for display stay apart.
    if (lineEnd && !node->Text.isEmpty() && !IsBlankChar(node->Text.back()) &&
        node->Text.size() < DescriptionPieceChars)
        node->Text += QLatin1Char(' ');
    LinkPieceNode(head, tail, node);
}

void CopyDescriptionChain(TDescriptionPieceNode*& head, TDescriptionPieceNode*& tail,
                          const TDescriptionPieceNode* first)
{
    for (const TDescriptionPieceNode* node = first; node; node = node->Next)
        AppendDescriptionPiece(head, tail, node->Text, node->LineEnd != 0);
}

void FreeDescriptionChain(TDescriptionPieceNode*& head)
{
    while (head) {
        TDescriptionPieceNode* next = head->Next;
        ReleasePieceNode(head);
        head = next;
    }
}

void AppendDescriptionText(TDescriptionPieceNode*& head, TDescriptionPieceNode*& tail, const QString& text)
{
    const QString kept = text.left(DescriptionCutChars + 10000);
    if (kept.isEmpty()) {
        AppendDescriptionPiece(head, tail, QString(), true);
        return;
    }
    for (qsizetype at = 0; at < kept.size(); at += DescriptionCutChars) {
        const bool last = at + DescriptionCutChars >= kept.size();
        AppendDescriptionPiece(head, tail, kept.mid(at, DescriptionCutChars), last);
    }
}

// --- Texts ----------------------------------------------------------------------------------

namespace {

// `ReadDescriptionLine` that also tells whether the part read ends its line.
bool ReadDescriptionPart(const TDescriptionPieceNode*& node, int limit, QString& text)
{
    text.clear();
    while (node) {
        text += node->Text;
        const bool lineEnd = node->LineEnd != 0;
        node = node->Next;
        if (lineEnd)
            return true;
        if (text.size() > limit)
            return !node;
    }
    return true;
}

} // namespace

void ReadDescriptionLine(const TDescriptionPieceNode*& node, int limit, QString& text)
{
    ReadDescriptionPart(node, limit, text);
}

QString DescriptionText(const TDescriptionPieceNode* first)
{
    QString result;
    QString line;
    const TDescriptionPieceNode* node = first;
    while (node) {
        ReadDescriptionLine(node, NoValue, line);
        result += line + QLatin1Char(' ');
    }
    return result;
}

int DescriptionLength(const TDescriptionPieceNode* first)
{
    int length = 0;
    for (const TDescriptionPieceNode* node = first; node; node = node->Next)
        length += node->Text.size();
    return length;
}

namespace {

void BuildIndexDescriptionText(QString& text, const TDescriptionPieceNode* first)
{
    text.resize(0);
    for (const TDescriptionPieceNode* node = first; node && text.size() < IndexDescriptionChars; node = node->Next) {
        text += node->Text;
        if (node->LineEnd)
            text += QLatin1Char(' ');
    }
    text.truncate(IndexDescriptionChars);
    UpperCaseAsciiInPlace(text);
}

} // namespace

void SetIndexDescriptionText(QString& text, const TDescriptionPieceNode* first)
{
    // Made in storage kept from one call to the next, and copied only when it differs: refilling
    // every node of a list whose descriptions keep their start then allocates nothing.
    static QString made;
    BuildIndexDescriptionText(made, first);
    if (text != made)
        text = QString(made.constData(), made.size());
}

QString IndexDescriptionText(const TDescriptionPieceNode* first)
{
    QString text;
    BuildIndexDescriptionText(text, first);
    return text;
}

// --- Chains in the file ---------------------------------------------------------------------

bool WriteDescriptionChain(const TDescriptionPieceNode* first, int& firstRecordNumber, int kind)
{
    firstRecordNumber = NoValue;
    if (!first)
        return true;
    if (!DescriptionFile.EnsureHeader()) {
        ReportPieceIoError();
        return false;
    }
    int count = DescriptionFile.RecordCount();
    QList<int>& free = FreePiecesOfOpenFile();
    auto take = [&]() {
        while (!free.isEmpty()) {
            const int number = free.takeLast();
            if (number >= 1 && number < count)
                return number;
        }
        return count;
    };
    // Every piece knows the next one before it is written, so each is written once.
    int rec = take();
    firstRecordNumber = rec;
    char bytes[TDescriptionPiece::Size];
    for (const TDescriptionPieceNode* node = first; node; node = node->Next) {
        if (rec == count)
            ++count;
        const int following = node->Next ? take() : NoValue;
        EncodeDescriptionPiece(bytes, following, node->LineEnd, static_cast<uint8_t>(kind), node->Text);
        if (!DescriptionFile.WriteRecord(rec, bytes)) {
            ReportPieceIoError();
            return false;
        }
        rec = following;
    }
    return true;
}

bool DescriptionChainHolds(const TDescriptionPieceNode* first, int rec, int kind)
{
    if (!first)
        return rec == NoValue;
    const int count = DescriptionFile.RecordCount();
    char bytes[TDescriptionPiece::Size];
    for (const TDescriptionPieceNode* node = first; node; node = node->Next) {
        if (rec <= 0 || rec >= count)
            return false;
        const uchar* stored = DescriptionFile.RecordData(rec);
        if (!stored)
            return false;
        const int next = node->Next ? qFromLittleEndian<qint32>(stored + DescriptionPieceOffsets::Next) : NoValue;
        EncodeDescriptionPiece(bytes, next, node->LineEnd, static_cast<uint8_t>(kind), node->Text);
        if (std::memcmp(bytes, stored, sizeof bytes) != 0)
            return false;
        rec = next;
    }
    return true;
}

void FreeDescriptionPieces(int firstRecordNumber)
{
    FreeDescriptionPieces(std::vector<int>{firstRecordNumber});
}

void FreeDescriptionPieces(const std::vector<int>& firstRecordNumbers, const std::vector<int>& chainsInUse)
{
    const int count = DescriptionFile.RecordCount();
    QList<int>& free = FreePiecesOfOpenFile();
    enum : char { Unseen, Free, InUse };
    std::vector<char> state(size_t(std::max(count, 0)), Unseen);
    // A damaged chain may loop or run into pieces already seen: each piece is looked at once.
    const auto walk = [&](int first, char mark) {
        for (int rec = first; rec > 0 && rec < count && state[size_t(rec)] == Unseen;) {
            const uchar* record = DescriptionFile.RecordData(rec);
            if (!record)
                break;
            state[size_t(rec)] = mark;
            rec = qFromLittleEndian<qint32>(record + DescriptionPieceOffsets::Next);
        }
    };
    // Pieces a damaged file shares with a chain still in use are never handed out.
    for (const int first : chainsInUse)
        walk(first, InUse);
    for (const int rec : free)
        if (rec > 0 && rec < count && state[size_t(rec)] == Unseen)
            state[size_t(rec)] = Free;
    for (const int first : firstRecordNumbers)
        walk(first, Free);
    // Handed out from the end of the list, so lowest first: the pieces of a long change are then
    // written in the file's order.
    free.clear();
    for (int rec = count - 1; rec > 0; --rec)
        if (state[size_t(rec)] == Free)
            free.append(rec);
}

void ForgetFreeDescriptionPieces()
{
    FreePieces.clear();
    lastFreePieces = nullptr;
}

bool ReadDescriptionChain(TDescriptionPieceNode*& head, TDescriptionPieceNode*& tail, int firstRecordNumber)
{
    return ReadDescriptionChain(DescriptionFile, head, tail, firstRecordNumber);
}

namespace {

// A stored piece appended as AppendDescriptionPiece appends its text, decoded straight into the
// node's own text.
void AppendStoredPiece(TDescriptionPieceNode*& head, TDescriptionPieceNode*& tail, const uchar* record)
{
    namespace O = DescriptionPieceOffsets;
    const int length = std::min<int>(record[O::Text], O::TextChars);
    const char* text = reinterpret_cast<const char*>(record + O::Text + 1);
    const bool lineEnd = record[O::LineEnd] != 0;
    // The bytes below 33 are the same characters in the code page, so the blank test reads the byte.
    const bool addBlank = lineEnd && length > 0 && length < DescriptionPieceChars && uchar(text[length - 1]) >= 33;
    TDescriptionPieceNode* node = NewPieceNode();
    // Room for any piece, so the node's text is never allocated again while it is reused.
    if (node->Text.capacity() < DescriptionPieceChars)
        node->Text.reserve(DescriptionPieceChars);
    AssignFromCp1252(node->Text, text, length);
    if (addBlank)
        node->Text += QLatin1Char(' ');
    node->LineEnd = lineEnd ? 1 : 0;
    LinkPieceNode(head, tail, node);
}

} // namespace

bool ReadDescriptionChain(PriceListRecordFile& file, TDescriptionPieceNode*& head, TDescriptionPieceNode*& tail,
                          int firstRecordNumber)
{
    const int count = file.RecordCount();
    int rec = firstRecordNumber;
    // A damaged file may link a chain into a loop: no more links than records are followed.
    for (int links = 0; rec > 0 && rec < count && links < count; ++links) {
        const uchar* record = file.RecordData(rec);
        if (!record) {
            ReportPieceIoError(file);
            return false;
        }
        AppendStoredPiece(head, tail, record);
        rec = qFromLittleEndian<qint32>(record + DescriptionPieceOffsets::Next);
    }
    return true;
}

// --- Rebuilding -----------------------------------------------------------------------------

void ReflowDescription(TDescriptionPieceNode*& head, TDescriptionPieceNode*& tail, int width)
{
    if (width <= 3)
        return;
    QStringList lines;
    QString accumulator;
    auto emitLines = [&](bool force) {
        for (;;) {
            accumulator = TrimBlanks(accumulator);
            if (accumulator.isEmpty())
                return;
            if (!force && (accumulator.endsWith(QLatin1Char('.')) || accumulator.endsWith(QLatin1Char(':')) ||
                           accumulator.endsWith(QLatin1Char(';'))))
                force = true;
            if (!force && accumulator.size() < width)
                return;
            if (accumulator.size() > width) {
                QString line;
                TakeLineOfWidth(accumulator, width, line);
                lines.append(line);
                continue;
            }
            lines.append(accumulator);
            accumulator.clear();
            return;
        }
    };
    const TDescriptionPieceNode* node = head;
    QString line;
    while (node) {
        ReadDescriptionLine(node, NoValue, line);
        accumulator += QLatin1Char(' ') + line;
        emitLines(false);
    }
    emitLines(true);
    FreeDescriptionChain(head);
    tail = nullptr;
    for (const QString& emitted : lines)
        AppendDescriptionText(head, tail, emitted);
}

namespace {

// A part that does not end its line is stored without a line end, so the next part goes on in
// the same line.
void AppendDescriptionPart(TDescriptionPieceNode*& head, TDescriptionPieceNode*& tail, const QString& text,
                           bool endsLine)
{
    if (endsLine) {
        AppendDescriptionText(head, tail, text);
        return;
    }
    for (qsizetype at = 0; at < text.size(); at += DescriptionCutChars)
        AppendDescriptionPiece(head, tail, text.mid(at, DescriptionCutChars), false);
}

} // namespace

// A line longer than the limit is read in parts; a part that does not end its line goes on in
// the same line of the short description, so no word is cut in two by a blank.
void BuildShortDescription()
{
    constexpr int lineLimit = 250;
    FreeDescriptionChain(CurrentArticle.ShortHead);
    CurrentArticle.ShortTail = nullptr;
    TDescriptionPieceNode*& shortHead = CurrentArticle.ShortHead;
    TDescriptionPieceNode*& shortTail = CurrentArticle.ShortTail;

    const int headChars = ShortDescHeadChars;
    const int tailChars = ShortDescTailChars;
    const int total = DescriptionLength(CurrentArticle.FullHead);
    int64_t budget = static_cast<int64_t>(total) <= static_cast<int64_t>(headChars) + tailChars ? INT64_MAX : headChars;

    const TDescriptionPieceNode* node = CurrentArticle.FullHead;
    QString line;
    QString cut;
    bool haveCut = false;
    bool cutEndsLine = true;
    while (node) {
        const bool endsLine = ReadDescriptionPart(node, lineLimit, line);
        if (line.size() < budget) {
            AppendDescriptionPart(shortHead, shortTail, line, endsLine);
            budget -= line.size();
        } else {
            cut = line;
            cutEndsLine = endsLine;
            haveCut = true;
            break;
        }
    }
    if (!haveCut)
        return;

    QString head;
    QString remaining = cut;
    TakeLineOfWidth(remaining, static_cast<int>(budget), head);
    const QString rest = cut.mid(head.size(), 255);
    head += QStringLiteral(" [...] ");
    QString tail = QLatin1Char(' ') + rest + (cutEndsLine ? QStringLiteral(" ") : QString());
    if (tailChars < 3) {
        AppendDescriptionText(shortHead, shortTail, head);
        return;
    }
    bool previousEndsLine = cutEndsLine;
    while (node) {
        const bool endsLine = ReadDescriptionPart(node, lineLimit, line);
        const qsizetype excess = line.size() + tail.size() - (lineLimit + 1);
        if (line.size() + tail.size() > lineLimit)
            tail.remove(0, std::max<qsizetype>(excess, 0));
        tail += (previousEndsLine ? QStringLiteral(" ") : QString()) + line;
        previousEndsLine = endsLine;
    }
    if (tail.size() > tailChars)
        tail = tail.right(tailChars + 1);
    const qsizetype firstBlank = tail.indexOf(QLatin1Char(' ')) + 1; // 1-based, 0 when none
    if (firstBlank > 0 && firstBlank < tail.size() / 2)
        tail.remove(0, firstBlank);
    if (head.size() + tail.size() <= lineLimit) {
        AppendDescriptionText(shortHead, shortTail, head + tail);
    } else {
        AppendDescriptionText(shortHead, shortTail, head);
        AppendDescriptionText(shortHead, shortTail, tail);
    }
}
