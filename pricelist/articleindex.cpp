/*
 * Finds articles of a price-list slot by number, code or both, and selects, counts and marks nodes
 * of the slot's linked list. Lookups go through per-slot hash tables that Build fills from the
 * list only when a lookup needs them. Build also numbers each node's LookupOrder along the list,
 * so every bucket holds its nodes in list order. NoteIndexNodeAppended and NoteIndexNodeKeyChanged
 * keep tables that are already built in step, and InvalidateArticleLookup drops both tables. A
 * probe that meets a node whose key no longer matches its bucket rebuilds the table once and tries
 * again. Stamps tie record numbers back to nodes only while the slot still holds the same price
 * list.
 */
#include "pricelist/articleindex.h"

#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "pricelist/pricelistfiles.h"

#include <QHash>
#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

// Hash tables beside a slot's list: every node under its number and under its normalised
// code, each bucket in list order. A lookup takes the first node of a bucket that still
// holds the key, which is the node the walk from the head would stop at.
struct SlotLookup
{
    // A false flag means the table is empty or out of date, and the next lookup that needs it
    // rebuilds it.
    bool numbersValid = false;
    bool codesValid = false;
    // Buckets are sorted by LookupOrder, so their first entry is the earliest node in the list
    // with that key.
    std::unordered_map<int32_t, std::vector<TArticleIndexNode*>> byNumber;
    QHash<QString, std::vector<TArticleIndexNode*>> byCode;
};

// One per price-list slot, indexed like ArticleIndex.
SlotLookup lookups[PriceListSlotCount];

bool ValidIndexSlot(int slot)
{
    return slot >= 0 && slot < PriceListSlotCount;
}

QString CodeKeyOf(const QString& code)
{
    return UpperCaseAscii(TrimBlanks(code));
}

bool IsDeleted(const TArticleIndexNode* node)
{
    // A record number at or above NoValue marks a node as deleted.
    return node->ArticleRecNo >= NoValue;
}

void InsertOrdered(std::vector<TArticleIndexNode*>& bucket, TArticleIndexNode* node)
{
    // upper_bound places a node after any with the same LookupOrder, so the bucket stays in list
    // order: orders 2,5 plus a new 5 give 2,5,5 with the new node last.
    const auto at = std::upper_bound(bucket.begin(), bucket.end(), node->LookupOrder,
                                     [](int64_t order, const TArticleIndexNode* n) { return order < n->LookupOrder; });
    bucket.insert(at, node);
}

void EraseNode(std::vector<TArticleIndexNode*>& bucket, const TArticleIndexNode* node)
{
    // Only the first occurrence is removed, and a node that is absent leaves the bucket unchanged.
    const auto at = std::find(bucket.begin(), bucket.end(), node);
    if (at != bucket.end())
        bucket.erase(at);
}

// Each table is built when a lookup first needs it. Both keep their buckets by the nodes'
// place in the list; when that numbering changes (nodes relinked), the other table is dropped.
void Build(int slot, bool codes)
{
    SlotLookup& lookup = lookups[slot];
    int64_t order = 0;
    bool renumbered = false;
    if (codes)
        lookup.byCode.clear();
    else
        lookup.byNumber.clear();
    // Orders run 1,2,3… along the list. Only nodes whose order differs are rewritten, and any
    // rewrite means the other table's bucket order can no longer be trusted.
    for (TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next) {
        if (node->LookupOrder != ++order) {
            node->LookupOrder = order;
            renumbered = true;
        }
        if (codes)
            lookup.byCode[CodeKeyOf(node->ItemCode)].push_back(node);
        else
            lookup.byNumber[node->ItemNumber].push_back(node);
    }
    (codes ? lookup.codesValid : lookup.numbersValid) = true;
    if (renumbered) {
        (codes ? lookup.numbersValid : lookup.codesValid) = false;
        if (codes)
            lookup.byNumber.clear();
        else
            lookup.byCode.clear();
    }
}

enum class Probe { Found, NotFound, Stale };

// Mode 1 compares numbers, 2 codes, both (modes 3 and 4) both.
Probe ProbeLookup(int slot, int mode, int32_t number, const QString& code, TArticleIndexNode*& found)
{
    SlotLookup& lookup = lookups[slot];
    // The key must already be trimmed and uppercased as CodeKeyOf makes it. Only the bucket's
    // first node is checked, and a code changed since the build makes the bucket Stale.
    if (mode == FindByCode) {
        const auto it = lookup.byCode.constFind(code);
        if (it == lookup.byCode.constEnd())
            return Probe::NotFound;
        for (TArticleIndexNode* node : *it) {
            if (CodeKeyOf(node->ItemCode) != code)
                return Probe::Stale;
            found = node;
            return Probe::Found;
        }
        return Probe::NotFound;
    }
    const auto it = lookup.byNumber.find(number);
    if (it == lookup.byNumber.end())
        return Probe::NotFound;
    // A node whose number has changed makes the bucket Stale. In both mode, nodes with another
    // code are skipped, so the first node matching both keys wins.
    for (TArticleIndexNode* node : it->second) {
        if (node->ItemNumber != number)
            return Probe::Stale;
        if (mode == FindByNumber || CodeKeyOf(node->ItemCode) == code) {
            found = node;
            return Probe::Found;
        }
    }
    return Probe::NotFound;
}

// flag points to a uint8_t member, so one walk can count either Selected or Marked.
int CountWith(const TArticleIndexNode* first, uint8_t TArticleIndexNode::*flag)
{
    int count = 0;
    for (const TArticleIndexNode* node = first; node; node = node->Next)
        if (node->*flag)
            ++count;
    return count;
}

} // namespace

void InvalidateArticleLookup(int slot)
{
    if (!ValidIndexSlot(slot))
        return;
    lookups[slot].numbersValid = false;
    lookups[slot].codesValid = false;
    lookups[slot].byNumber.clear();
    lookups[slot].byCode.clear();
}

void NoteIndexNodeAppended(int slot, TArticleIndexNode* node)
{
    if (!ValidIndexSlot(slot))
        return;
    // Keeps the new node's order above its predecessor's, so InsertOrdered puts it behind every
    // earlier node with the same key. An order that is already higher is kept.
    if (node->Prev && node->Prev->LookupOrder >= node->LookupOrder)
        node->LookupOrder = node->Prev->LookupOrder + 1;
    // A table not yet built picks the node up when it is built.
    if (lookups[slot].numbersValid)
        InsertOrdered(lookups[slot].byNumber[node->ItemNumber], node);
    if (lookups[slot].codesValid)
        InsertOrdered(lookups[slot].byCode[CodeKeyOf(node->ItemCode)], node);
}

// No slot is given, so every slot's valid tables are searched. The node moves only out of a bucket
// that holds it, and a change that keeps the trimmed uppercase key leaves the tables as they are.
void NoteIndexNodeKeyChanged(TArticleIndexNode* node, int32_t oldNumber, const QString& oldCode)
{
    const QString oldKey = CodeKeyOf(oldCode);
    const QString newKey = CodeKeyOf(node->ItemCode);
    for (SlotLookup& lookup : lookups) {
        if (lookup.numbersValid && oldNumber != node->ItemNumber) {
            const auto numbers = lookup.byNumber.find(oldNumber);
            if (numbers != lookup.byNumber.end() &&
                std::find(numbers->second.begin(), numbers->second.end(), node) != numbers->second.end()) {
                EraseNode(numbers->second, node);
                InsertOrdered(lookup.byNumber[node->ItemNumber], node);
            }
        }
        if (lookup.codesValid && oldKey != newKey) {
            const auto codes = lookup.byCode.find(oldKey);
            if (codes != lookup.byCode.end() && std::find(codes->begin(), codes->end(), node) != codes->end()) {
                EraseNode(*codes, node);
                InsertOrdered(lookup.byCode[newKey], node);
            }
        }
    }
}

TArticleIndexNode* LookUpArticle(const QString& itemCode, int itemNumber, int findMode, int slot)
{
    if (!ValidIndexSlot(slot))
        return nullptr;
    QString code = TrimBlanks(itemCode);
    const bool numberAbsent = itemNumber == 0 || itemNumber >= NoValue;
    if (numberAbsent && code.isEmpty())
        return nullptr;
    // Example: code " ab ", number 0, mode FindByBoth. The number is absent, so the mode becomes
    // FindByCode and the key "AB" is searched in the code table.
    int mode = findMode;
    if (mode == FindByCodePriority || mode == FindByBoth) {
        if (code.isEmpty())
            mode = FindByNumber;
        else if (numberAbsent)
            mode = FindByCode;
    }
    // CodePriority 0 means number, 1 means code and any other value means both. Any mode still not
    // number or code is treated as both.
    if (mode == FindByCodePriority)
        mode = CodePriority == 0 ? FindByNumber : CodePriority == 1 ? FindByCode : FindByBoth;
    if (mode != FindByNumber && mode != FindByCode)
        mode = FindByBoth;
    code = UpperCaseAscii(code);

    TArticleIndexNode* found = nullptr;
    const bool byCode = mode == FindByCode;
    // Both mode uses the number table and checks codes within its bucket.
    if (byCode ? !lookups[slot].codesValid : !lookups[slot].numbersValid)
        Build(slot, byCode);
    Probe result = ProbeLookup(slot, mode, itemNumber, code, found);
    // A stale bucket means a key changed without notice, and one rebuild followed by one retry
    // settles it.
    if (result == Probe::Stale) {
        Build(slot, byCode);
        result = ProbeLookup(slot, mode, itemNumber, code, found);
    }
    // Only the first match is taken, so a deleted node found there gives nullptr even when a later
    // node has the same key.
    if (result != Probe::Found || IsDeleted(found))
        return nullptr;
    return found;
}

bool FindArticle(const QString& itemCode, int itemNumber, int findMode, int slot)
{
    TArticleIndexNode* const found = LookUpArticle(itemCode, itemNumber, findMode, slot);
    if (!found)
        return false;
    // The slot's current node moves only on success; a miss leaves it as it was.
    CurrentArticleNode[slot] = found;
    return true;
}

QString ArticleNumberText(int itemNumber)
{
    // Zero, negatives and values from NoValue up give empty text.
    if (itemNumber < 1 || itemNumber >= NoValue)
        return QString();
    return FormatNumber(1, false, itemNumber);
}

TArticleIndexNode* FirstSelectedNode(TArticleIndexNode* node)
{
    while (node && !node->Selected)
        node = node->Next;
    return node;
}

TArticleIndexNode* NextSelectedNode(TArticleIndexNode* node)
{
    return node ? FirstSelectedNode(node->Next) : nullptr;
}

int CountSelectedNodes(const TArticleIndexNode* first)
{
    return CountWith(first, &TArticleIndexNode::Selected);
}

int CountNodes(const TArticleIndexNode* first)
{
    int count = 0;
    for (const TArticleIndexNode* node = first; node; node = node->Next)
        ++count;
    return count;
}

int CountMarkedNodes(const TArticleIndexNode* first)
{
    return CountWith(first, &TArticleIndexNode::Marked);
}

TArticleIndexNode* NthSelectedNode(int n, int slot)
{
    if (!ValidIndexSlot(slot))
        return nullptr;
    // An n below 1 counts as 1. With fewer than n selected nodes the last selected one is
    // returned, and with none the list head, which is nullptr for an empty list.
    n = std::max(n, 1);
    TArticleIndexNode* last = nullptr;
    int seen = 0;
    for (TArticleIndexNode* node = FirstSelectedNode(ArticleIndex[slot].Head); node; node = NextSelectedNode(node)) {
        last = node;
        if (++seen == n)
            return node;
    }
    return last ? last : ArticleIndex[slot].Head;
}

void SetAllSelected(TArticleIndexNode* first, bool value)
{
    for (TArticleIndexNode* node = first; node; node = node->Next)
        node->Selected = value;
}

int SelectAllArticles(bool flag, int slot)
{
    if (!ValidIndexSlot(slot))
        return 0;
    int count = 0;
    // Returns the number of nodes walked, deleted ones included.
    for (TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next, ++count)
        node->Selected = flag;
    return count;
}

void SelectListedArticles(bool flag, int slot)
{
    if (!ValidIndexSlot(slot))
        return;
    for (TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next)
        node->Selected = flag && node->Listed;
}

void SetAllMarked(bool flag, int slot)
{
    if (!ValidIndexSlot(slot))
        return;
    for (TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next)
        node->Marked = flag;
}

void SelectMarkedArticles(int slot)
{
    if (!ValidIndexSlot(slot))
        return;
    for (TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next)
        node->Selected = node->Marked;
}

void SelectNumberRange(int from, int to, int slot)
{
    if (!ValidIndexSlot(slot))
        return;
    for (TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next)
        node->Selected = from <= node->ItemNumber && node->ItemNumber <= to;
}

int SelectByDescriptionStart(const QString& text, int slot)
{
    if (!ValidIndexSlot(slot))
        return 0;
    // A text as long as the field can only equal it; what lies beyond the field never matches.
    const QString wanted = UpperCaseAscii(TrimBlanks(text)).left(154);
    const bool whole = wanted.size() >= 154;
    int count = 0;
    for (TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next) {
        // An empty text matches every node not deleted, and deleted nodes always end up
        // unselected. Example: " ab" becomes "AB" and selects the descriptions starting with AB.
        const bool match =
            !IsDeleted(node) && (whole ? node->DescriptionStart == wanted : node->DescriptionStart.startsWith(wanted));
        node->Selected = match;
        count += match;
    }
    return count;
}

int SelectByCodeStart(const QString& code, int slot)
{
    if (!ValidIndexSlot(slot))
        return 0;
    // Follows the same rule as descriptions with a 24-character field. Stored codes are compared
    // as they are, without trimming or case change.
    const QString wanted = UpperCaseAscii(TrimBlanks(code)).left(24);
    const bool whole = wanted.size() >= 24;
    int count = 0;
    for (TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next) {
        const bool match = !IsDeleted(node) && (whole ? node->ItemCode == wanted : node->ItemCode.startsWith(wanted));
        node->Selected = match;
        count += match;
    }
    return count;
}

QString CodeSeparators(const QString& code)
{
    QString separators;
    for (const QChar ch : code) {
        const char16_t c = ch.unicode();
        // Example: "AB-12.3/x" gives "-./". Repeats are kept, and anything but a blank or an ASCII
        // letter or digit counts as a separator, accented letters included.
        const bool letterOrDigit = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        if (c != u' ' && !letterOrDigit)
            separators += ch;
    }
    return separators;
}

void AnalyseCodeSeparators(const TArticleIndexNode* first, bool& someCodeWithoutSeparator, bool& someCodeWithBlank,
                           QString& pattern)
{
    someCodeWithoutSeparator = false;
    someCodeWithBlank = false;
    pattern.clear();
    for (const TArticleIndexNode* node = first; node; node = node->Next) {
        const QString separators = CodeSeparators(node->ItemCode);
        if (separators.isEmpty())
            someCodeWithoutSeparator = true;
        if (node->ItemCode.contains(QLatin1Char(' ')))
            someCodeWithBlank = true;
        // The pattern is the longest separator string met, and the first one wins ties: codes
        // "A.1", "B.2-3", "C/4/5" give ".-".
        if (separators != pattern && separators.size() > pattern.size())
            pattern = separators;
    }
}

ArticleIndexStamp StampArticleIndex(int slot)
{
    if (!ValidIndexSlot(slot))
        return {};
    // An invalid slot gives a default-constructed stamp.
    return {slot, ArticleIndexGeneration(slot), PriceListBaseName[slot]};
}

bool ArticleIndexReloaded(const ArticleIndexStamp& stamp)
{
    // An invalid slot counts as reloaded.
    return !ValidIndexSlot(stamp.slot) || ArticleIndexGeneration(stamp.slot) != stamp.generation;
}

std::vector<TArticleIndexNode*> NodesOfArticleRecords(const ArticleIndexStamp& stamp,
                                                      const std::vector<int32_t>& articleRecNos)
{
    std::vector<TArticleIndexNode*> nodes(articleRecNos.size(), nullptr);
    // Every entry stays nullptr when the slot now holds another price list.
    if (!ValidIndexSlot(stamp.slot) || !IsSamePriceListBase(PriceListBaseName[stamp.slot], stamp.base))
        return nodes;
    std::unordered_map<int32_t, TArticleIndexNode*> byRecord;
    byRecord.reserve(size_t(CountNodes(ArticleIndex[stamp.slot].Head)));
    // Deleted nodes are left out, and emplace keeps the first node of a duplicated record number.
    // Record numbers with no node stay nullptr at their position.
    for (TArticleIndexNode* node = ArticleIndex[stamp.slot].Head; node; node = node->Next)
        if (!IsDeleted(node))
            byRecord.emplace(node->ArticleRecNo, node);
    for (size_t i = 0; i < articleRecNos.size(); ++i)
        if (const auto it = byRecord.find(articleRecNos[i]); it != byRecord.end())
            nodes[i] = it->second;
    return nodes;
}
