#include "pricelist/articledescriptions.h"

#include "core/messages.h"
#include "core/texthelpers.h"
#include "platform/binaryio.h"
#include "platform/cp1252.h"
#include "pricelist/pricelistfiles.h"
#include "pricelist/pricelistparams.h"

#include <QDir>
#include <QHash>
#include <QList>
#include <QSet>
#include <QtEndian>
#include <algorithm>

namespace {

bool IsBlankChar(QChar ch)
{
    return ch.unicode() < 33;
}

void ReportPieceIoError(const PriceListRecordFile& file = DescriptionFile)
{
    ReportError(QStringLiteral("Errore di lettura/scrittura nel file [%1]: %2")
                    .arg(QDir::toNativeSeparators(file.Path()), file.ErrorText()));
}

// Pieces no record points to, by file; they are handed out again from the end of the list.
QHash<QString, QList<int>> FreePieces;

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

} // namespace

QByteArray DescriptionPieceBytes(const TDescriptionPiece& piece)
{
    namespace O = DescriptionPieceOffsets;
    QByteArray r(TDescriptionPiece::Size, '\0');
    PutInt32(r, O::Next, piece.Next);
    PutUInt8(r, O::LineEnd, piece.LineEnd);
    PutUInt8(r, O::Kind, piece.Kind);
    PutShortString(r, O::Text, O::TextChars, piece.Text);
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

void AppendDescriptionPiece(TDescriptionPieceNode*& head, TDescriptionPieceNode*& tail, const QString& text,
                            bool lineEnd)
{
    TDescriptionPieceNode* node = NewPieceNode();
    node->Text = text.left(DescriptionPieceChars);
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

QString IndexDescriptionText(const TDescriptionPieceNode* first)
{
    QString text;
    for (const TDescriptionPieceNode* node = first; node && text.size() < IndexDescriptionChars; node = node->Next) {
        text += node->Text;
        if (node->LineEnd)
            text += QLatin1Char(' ');
    }
    return UpperCaseAscii(text);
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
    QList<int>& free = FreePieces[DescriptionFile.Path()];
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
    for (const TDescriptionPieceNode* node = first; node; node = node->Next) {
        if (rec == count)
            ++count;
        const int following = node->Next ? take() : NoValue;
        TDescriptionPiece piece;
        piece.Next = following;
        piece.LineEnd = node->LineEnd;
        piece.Kind = static_cast<uint8_t>(kind);
        piece.Text = node->Text;
        if (!DescriptionFile.WriteRecord(rec, DescriptionPieceBytes(piece))) {
            ReportPieceIoError();
            return false;
        }
        rec = following;
    }
    return true;
}

void FreeDescriptionPieces(int firstRecordNumber)
{
    FreeDescriptionPieces(std::vector<int>{firstRecordNumber});
}

void FreeDescriptionPieces(const std::vector<int>& firstRecordNumbers)
{
    const int count = DescriptionFile.RecordCount();
    QList<int>& free = FreePieces[DescriptionFile.Path()];
    // Built once for all the chains: the free list of a whole-list change is as long as the list.
    QSet<int> seen(free.cbegin(), free.cend());
    QByteArray record;
    TDescriptionPiece piece;
    for (const int first : firstRecordNumbers) {
        // A damaged chain may loop or run into pieces already free: each piece is freed once.
        for (int rec = first; rec > 0 && rec < count && !seen.contains(rec); rec = piece.Next) {
            if (!DescriptionFile.ReadRecord(rec, record))
                break;
            DescriptionPieceFromBytes(record, piece);
            seen.insert(rec);
            free.append(rec);
        }
    }
}

void ForgetFreeDescriptionPieces()
{
    FreePieces.clear();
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
