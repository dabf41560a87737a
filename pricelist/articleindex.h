#pragma once
// Lookup of articles in a slot's in-memory index, the selection flags and their counts.
#include "pricelist/pricelistfiles.h"

#include <QString>

#include <cstdint>
#include <vector>

enum FindMode { FindByNumber = 1, FindByCode = 2, FindByCodePriority = 3, FindByBoth = 4 };

// On success the found node becomes `CurrentArticleNode`[slot]; on failure it is unchanged.
bool FindArticle(const QString& itemCode, int itemNumber, int findMode, int slot);
// The same lookup without moving `CurrentArticleNode`: the node found, or none.
TArticleIndexNode* LookUpArticle(const QString& itemCode, int itemNumber, int findMode, int slot);
QString ArticleNumberText(int itemNumber);

// The lookup keeps hash tables beside each slot's list so that a lookup costs no walk of the
// list. The routines of this folder that append, fill or reset nodes keep them current, and a
// node whose key changed behind their back is noticed when it stands in the way. Code that
// writes ItemNumber or ItemCode of nodes directly, or relinks nodes, calls this afterwards.
void InvalidateArticleLookup(int slot);

// Walking and counting from a first node (normally the head of a slot's index).
TArticleIndexNode* FirstSelectedNode(TArticleIndexNode* node);
TArticleIndexNode* NextSelectedNode(TArticleIndexNode* node);
int CountSelectedNodes(const TArticleIndexNode* first);
int CountNodes(const TArticleIndexNode* first);
int CountMarkedNodes(const TArticleIndexNode* first);
TArticleIndexNode* NthSelectedNode(int n, int slot);
void SetAllSelected(TArticleIndexNode* first, bool value);

// Slot-wide flag operations.
int SelectAllArticles(bool flag, int slot);
void SelectListedArticles(bool flag, int slot);
void SetAllMarked(bool flag, int slot);
void SelectMarkedArticles(int slot);
void SelectNumberRange(int from, int to, int slot);
int SelectByDescriptionStart(const QString& text, int slot);
int SelectByCodeStart(const QString& code, int slot);

// Item codes.
QString CodeSeparators(const QString& code);
void AnalyseCodeSeparators(const TArticleIndexNode* first, bool& someCodeWithoutSeparator, bool& someCodeWithBlank,
                           QString& pattern);

// Kept up to date by the routines that append nodes or fill them (pricelistfiles.h).
void NoteIndexNodeAppended(int slot, TArticleIndexNode* node);
void NoteIndexNodeKeyChanged(TArticleIndexNode* node, int32_t oldNumber, const QString& oldCode);

// A window that keeps nodes between the user's actions keeps with them the slot's list and index
// generation, and each node's article record. A load of the index refills the nodes that freed
// memory held, with other articles or none: after one, the window finds its articles again by
// their records (which never move within a list) instead of trusting the nodes it kept.
struct ArticleIndexStamp
{
    int slot = -1;
    uint64_t generation = 0;
    QString base;
};
ArticleIndexStamp StampArticleIndex(int slot);
// True when the slot's index was freed or loaded anew since the stamp was taken.
bool ArticleIndexReloaded(const ArticleIndexStamp& stamp);
// The nodes of the slot's index now holding the article records `articleRecNos`, each none when its
// article is not in the list or the slot holds another list than the stamp's (another file: the
// same list loaded under another spelling of its path is the same list).
std::vector<TArticleIndexNode*> NodesOfArticleRecords(const ArticleIndexStamp& stamp,
                                                      const std::vector<int32_t>& articleRecNos);
