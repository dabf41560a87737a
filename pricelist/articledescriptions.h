#pragma once
// Article descriptions: chains of 60-byte pieces in <base>.d7s, held in memory as lists of
// pieces owned by an article buffer; the text helpers every display, search and print uses.
#include "pricelist/pricelistfiles.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

// One record of <base>.d7s.
struct TDescriptionPiece
{
    static constexpr int Size = 60;
    int32_t Next = NoValue; // last piece
    uint8_t LineEnd = 0;
    uint8_t Kind = 0; // 1 short description, 0 full description
    QString Text;     // string[42]
    QByteArray Reserved = QByteArray(11, '\0');
};

namespace DescriptionPieceOffsets {
constexpr int Next = 0, LineEnd = 4, Kind = 5, Text = 6, Reserved = 49;
constexpr int TextChars = 42, ReservedBytes = 11;
} // namespace DescriptionPieceOffsets
static_assert(DescriptionPieceOffsets::Text + 1 + DescriptionPieceOffsets::TextChars ==
              DescriptionPieceOffsets::Reserved);
static_assert(DescriptionPieceOffsets::Reserved + DescriptionPieceOffsets::ReservedBytes == TDescriptionPiece::Size);

QByteArray DescriptionPieceBytes(const TDescriptionPiece& piece);
void DescriptionPieceFromBytes(const QByteArray& record, TDescriptionPiece& piece);

struct TDescriptionPieceNode
{
    uint8_t LineEnd = 0;
    QString Text; // at most 42 characters
    TDescriptionPieceNode* Next = nullptr;
};

constexpr int DescriptionPieceChars = 42;
constexpr int DescriptionCutChars = 41;
constexpr int IndexDescriptionChars = 154;

// Lists.
void AppendDescriptionPiece(TDescriptionPieceNode*& head, TDescriptionPieceNode*& tail, QStringView text,
                            bool lineEnd);
void CopyDescriptionChain(TDescriptionPieceNode*& head, TDescriptionPieceNode*& tail,
                          const TDescriptionPieceNode* first);
void FreeDescriptionChain(TDescriptionPieceNode*& head);
void AppendDescriptionText(TDescriptionPieceNode*& head, TDescriptionPieceNode*& tail, const QString& text);

// Texts of a list.
void ReadDescriptionLine(const TDescriptionPieceNode*& node, int limit, QString& text);
QString DescriptionText(const TDescriptionPieceNode* first);
int DescriptionLength(const TDescriptionPieceNode* first);
// The start of a description as the index holds it: upper-cased ASCII, at most IndexDescriptionChars.
QString IndexDescriptionText(const TDescriptionPieceNode* first);
void SetIndexDescriptionText(QString& text, const TDescriptionPieceNode* first);

// Chains in the open .d7s file (`DescriptionFile`). False on an input/output error, which
// has then been reported. A chain is always written to pieces no record points to (pieces no
// article of the list pointed to when the file was first written since the list was loaded, or
// freed since, else new ones at the end): the description it replaces stays readable until the
// article record is pointed at the new one. `firstRecordNumber` receives the first piece.
bool WriteDescriptionChain(const TDescriptionPieceNode* first, int& firstRecordNumber, int kind);
// Whether the chain at `firstRecordNumber` already holds, byte for byte, what WriteDescriptionChain
// would write for the list (where the pieces lie aside); a chain that loops or ends early never
// does. Such a chain need not be written again.
bool DescriptionChainHolds(const TDescriptionPieceNode* first, int firstRecordNumber, int kind);
// The pieces of a chain that no record points to any more, for reuse by later chains of the
// same file while it stays loaded (a list loaded again finds them in its files).
void FreeDescriptionPieces(int firstRecordNumber);
// The same for many chains at once; no piece of a chain in `chainsInUse` is freed, even where a
// damaged file shares it with a chain freed.
void FreeDescriptionPieces(const std::vector<int>& firstRecordNumbers, const std::vector<int>& chainsInUse = {});
// Drops what is known of free pieces: they are looked for again in the files at the next write.
void ForgetFreeDescriptionPieces();
bool ReadDescriptionChain(TDescriptionPieceNode*& head, TDescriptionPieceNode*& tail, int firstRecordNumber);
// The same from a .d7s file open on a handle of its own.
bool ReadDescriptionChain(PriceListRecordFile& file, TDescriptionPieceNode*& head, TDescriptionPieceNode*& tail,
                          int firstRecordNumber);

// Rebuilding.
void ReflowDescription(TDescriptionPieceNode*& head, TDescriptionPieceNode*& tail, int width);
void BuildShortDescription();
