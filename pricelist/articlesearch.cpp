/*
 * Searches that pick articles of a price-list slot, plus a word search across every price list of
 * a folder. Each slot search walks the linked index from ArticleIndex[slot].Head and rewrites
 * every node's Selected flag, returning how many it set. Nodes outside the candidates (not Listed
 * when wholeList is false) end up unselected. Word searches first reconcile the word mode with
 * OfferedWordMode, split the text with SearchWords, then test each node through NodeMatchesSearch.
 * ScanPhrases instead opens the slot's article files, loads each article in index order and closes
 * the files when done.
 */
#include "pricelist/articlesearch.h"

#include "core/amountwords.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"
#include "pricelist/articledescriptions.h"
#include "pricelist/articleindex.h"
#include "pricelist/pricelistparams.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <vector>

WordSearchSettings SharedSearchSettings;

namespace {

// Every slot search returns 0 through this check before it touches ArticleIndex, so a bad slot
// changes no flags.
bool ValidSearchSlot(int slot)
{
    return slot >= 0 && slot < PriceListSlotCount;
}

// Only ASCII ranges count, so an accented letter is neither letter nor digit here.
bool IsAsciiLetterOrDigit(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// The comparison is case-sensitive; only the Unit field is uppercased before it gets here.
bool TestWord(const QString& field, const QString& word, SearchRelation relation)
{
    switch (relation) {
    case SearchRelation::BeginsWith:
        return field.startsWith(word);
    case SearchRelation::Contains:
        return field.contains(word);
    case SearchRelation::Equals:
        return field == word;
    }
    return false;
}

// Only runs of spaces shrink, to one space: "a   b" becomes "a b". Tabs and other whitespace are
// kept.
QString CollapseBlanks(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char(' ') && result.endsWith(QLatin1Char(' ')))
            continue;
        result += c;
    }
    return result;
}

} // namespace

// And survives only with Contains, and Or survives with BeginsWith or Contains; any other pairing
// falls back to Phrase. For example, And with BeginsWith gives Phrase.
SearchWordMode OfferedWordMode(SearchRelation relation, SearchWordMode mode)
{
    if (mode == SearchWordMode::And && relation != SearchRelation::Contains)
        return SearchWordMode::Phrase;
    if (mode == SearchWordMode::Or && relation == SearchRelation::Equals)
        return SearchWordMode::Phrase;
    return mode;
}

// Phrase mode, or text without a space, yields the text as a single word. Otherwise blanks are
// collapsed and empty parts dropped, so " red  brick " gives "red" and "brick".
QStringList SearchWords(const QString& text, SearchWordMode mode)
{
    if (mode == SearchWordMode::Phrase || !text.contains(QLatin1Char(' ')))
        return {text};
    return CollapseBlanks(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Description matches only the description start held in the node, not the full article text. The
// item number is compared as decimal text.
QString SearchFieldText(const TArticleIndexNode& node, SearchField field)
{
    switch (field) {
    case SearchField::Description:
        return node.DescriptionStart;
    case SearchField::ItemNumber:
        return QString::number(node.ItemNumber);
    case SearchField::ItemCode:
        return node.ItemCode;
    case SearchField::Unit:
        return UpperCaseAscii(node.Unit);
    }
    return QString();
}

bool NodeMatchesSearch(const TArticleIndexNode& node, const WordSearchSettings& settings, const QStringList& words,
                       bool allowSpecial)
{
    const QString field = SearchFieldText(node, settings.Field);
    // The special "#@#" begins-with search picks fields that start with something other than an
    // ASCII letter or digit; an empty field never matches.
    if (allowSpecial && settings.Relation == SearchRelation::BeginsWith && settings.Text == QLatin1String("#@#"))
        return !field.isEmpty() && !IsAsciiLetterOrDigit(field.at(0));
    // And returns false at the first miss, and Or returns true at the first hit. Running out of
    // words gives true for And and false for Or.
    if (words.size() > 1) {
        const bool all = settings.WordMode == SearchWordMode::And;
        for (const QString& word : words) {
            const bool hit = TestWord(field, word, settings.Relation);
            if (all && !hit)
                return false;
            if (!all && hit)
                return true;
        }
        return all;
    }
    return TestWord(field, words.value(0), settings.Relation);
}

int RunWordSearch(int slot, const WordSearchSettings& settings, bool wholeList)
{
    if (!ValidSearchSlot(slot))
        return 0;
    // Working on a copy keeps the caller's chosen mode intact.
    WordSearchSettings used = settings;
    used.WordMode = OfferedWordMode(settings.Relation, settings.WordMode);
    const QStringList words = SearchWords(used.Text, used.WordMode);
    int count = 0;
    for (TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next) {
        const bool candidate = wholeList || node->Listed;
        bool match = candidate && NodeMatchesSearch(*node, used, words);
        // Invert flips only candidates, so off-list nodes stay unselected even when inverting.
        if (candidate && used.Invert)
            match = !match;
        node->Selected = match;
        count += match;
    }
    return count;
}

// A negative level accepts any value at that position. For example, {3, -1, -1} selects every
// candidate whose WorksBody is 3, whatever its category.
int SelectByCategoryLevels(int slot, const std::array<int, 3>& levels, bool wholeList)
{
    if (!ValidSearchSlot(slot))
        return 0;
    int count = 0;
    for (TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next) {
        bool match = wholeList || node->Listed;
        const int own[3] = {node->WorksBody, node->Category, node->SubCategory};
        for (int level = 0; level < 3 && match; ++level)
            match = levels[level] < 0 || levels[level] == own[level];
        node->Selected = match;
        count += match;
    }
    return count;
}

int SelectDuplicateArticles(int slot, bool byCode, bool wholeList)
{
    if (!ValidSearchSlot(slot))
        return 0;
    // Equivalent to comparing each candidate with every later one, without the square of the list.
    QSet<QString> codes;
    QSet<int> numbers;
    int count = 0;
    for (TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next) {
        node->Duplicate = 0;
        if (!wholeList && !node->Listed) {
            node->Selected = 0;
            continue;
        }
        // The first article with a code or number is not marked; only later repeats are. So three
        // articles sharing one code give a count of 2. Skipped non-candidates never enter the
        // sets.
        bool seen = false;
        if (byCode) {
            seen = codes.contains(node->ItemCode);
            codes.insert(node->ItemCode);
        } else {
            seen = numbers.contains(node->ItemNumber);
            numbers.insert(node->ItemNumber);
        }
        node->Duplicate = seen;
        node->Selected = seen;
        count += seen;
    }
    return count;
}

// CollapseLines follows the first phrase only: description lines are collapsed later only when
// that phrase holds an inner space.
PreparedPhrases PreparePhrases(const QString& phrase1, const QString& phrase2, bool ignoreCase)
{
    PreparedPhrases prepared;
    prepared.First = TrimBlanks(phrase1);
    prepared.Second = TrimBlanks(phrase2);
    prepared.IgnoreCase = ignoreCase;
    prepared.CollapseLines = prepared.First.contains(QLatin1Char(' '));
    if (prepared.CollapseLines)
        prepared.First = CollapseBlanks(prepared.First);
    if (prepared.Second.contains(QLatin1Char(' ')))
        prepared.Second = CollapseBlanks(prepared.Second);
    if (ignoreCase) {
        prepared.First = UpperCaseAscii(prepared.First);
        prepared.Second = UpperCaseAscii(prepared.Second);
    }
    return prepared;
}

bool DescriptionHasPhrases(const TDescriptionPieceNode* head, const PreparedPhrases& phrases)
{
    bool first = phrases.First.isEmpty();
    bool second = phrases.Second.isEmpty();
    const TDescriptionPieceNode* node = head;
    QString line;
    while (node && !(first && second)) {
        // Whole lines: a phrase may lie across the pieces of a long one.
        ReadDescriptionLine(node, NoValue, line);
        if (phrases.CollapseLines)
            line = CollapseBlanks(line);
        if (phrases.IgnoreCase)
            line = UpperCaseAscii(line);
        first = first || line.contains(phrases.First);
        second = second || line.contains(phrases.Second);
    }
    return first && second;
}

int ScanPhrases(const QString& phrase1, const QString& phrase2, bool ignoreCase, PhraseKind kind, int slot,
                const std::function<bool(int, int)>& progress)
{
    if (!ValidSearchSlot(slot))
        return 0;
    const PreparedPhrases phrases = PreparePhrases(phrase1, phrase2, ignoreCase);
    // Clearing first means the early returns below (no phrases, empty index, files not opened)
    // leave nothing selected.
    SetAllSelected(ArticleIndex[slot].Head, false);
    const int total = CountNodes(ArticleIndex[slot].Head);
    if ((phrases.First.isEmpty() && phrases.Second.isEmpty()) || total == 0)
        return 0;
    if (!OpenArticleFilesToRead(slot))
        return 0;
    // Progress is reported every hundredth of the list and at the last node. With 250 nodes, step
    // is 2.
    const int step = std::max(1, total / 100);
    int examined = 0;
    int found = 0;
    for (TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next) {
        ++examined;
        // A node whose record lies past the end of the article file is skipped and stays
        // unselected.
        if (node->ArticleRecNo < ArticleFile.RecordCount()) {
            CurrentArticleNode[slot] = node;
            // A failed load ends the scan, but the files are still closed below.
            if (!LoadArticle(node->ArticleRecNo))
                break;
            bool hit = false;
            // Short searches only the short description and Full only the full one. Any other kind
            // tries the short description and then the full one if it missed.
            if (kind != PhraseKind::Full)
                hit = DescriptionHasPhrases(CurrentArticle.ShortHead, phrases);
            if (!hit && kind != PhraseKind::Short)
                hit = DescriptionHasPhrases(CurrentArticle.FullHead, phrases);
            node->Selected = hit;
            found += hit;
        }
        // A false answer from the callback stops the scan, and the count found so far is returned.
        if (progress && (examined % step == 0 || !node->Next) && !progress(examined, found))
            break;
    }
    CloseArticleFiles();
    return found;
}

QList<FolderPriceList> PriceListsOfFolder(const QString& folder)
{
    QList<FolderPriceList> lists;
    // Files come sorted by name ignoring case, and only those with the k7y suffix in any case are
    // kept.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        if (file.suffix().compare(QLatin1String("k7y"), Qt::CaseInsensitive) != 0)
            continue;
        // The entry keeps the real base name, so the list is reopened by exactly this file's name.
        lists.append({CapitalizeWordsKeepRoman(SafeBaseName(file.completeBaseName())),
                      QDir(folder).filePath(file.completeBaseName())});
    }
    return lists;
}

QList<MultiListHit> SearchPriceLists(const QList<FolderPriceList>& lists, const WordSearchSettings& settings,
                                     int& examined, const std::function<void(int, int)>& progress)
{
    QList<MultiListHit> hits;
    examined = 0;
    WordSearchSettings used = settings;
    used.WordMode = OfferedWordMode(settings.Relation, settings.WordMode);
    // Invert is forced off, so a cross-list search lists only positive matches.
    used.Invert = false;
    const QStringList words = SearchWords(used.Text, used.WordMode);
    // A list without parameters of its own shows its prices with the codes read before it.
    std::array<int, 3> codes = PriceFormatCodes;
    std::vector<TArticleIndexNode> nodes;
    for (int i = 0; i < lists.size(); ++i) {
        PriceListParamsFile params;
        // When a list's d7t parameters can be read, its format codes replace the carried ones and
        // any bad number in them is reported.
        if (ReadPriceListParamsFile(PriceListFilePath(lists[i].BasePath, QStringLiteral("d7t")), params)) {
            std::copy(std::begin(params.FormatCodes), std::end(params.FormatCodes), codes.begin());
            ShowNumericDataError(params.BadNumber, QStringLiteral("LoadParametriArch"));
        }
        ReadPriceListIndexOfList(lists[i].BasePath, nodes);
        for (const TArticleIndexNode& node : nodes) {
            ++examined;
            // Passing false makes "#@#" match only as literal text across lists.
            if (!NodeMatchesSearch(node, used, words, false))
                continue;
            MultiListHit hit;
            hit.ListName = lists[i].Name;
            hit.BasePath = lists[i].BasePath;
            hit.ItemNumber = node.ItemNumber;
            hit.ItemCode = node.ItemCode;
            hit.Unit = node.Unit;
            hit.Prices = node.Prices;
            hit.PriceCodes = codes;
            hit.Levels = {node.WorksBody, node.Category, node.SubCategory};
            hit.DescriptionStart = node.DescriptionStart;
            hit.ArticleRecNo = node.ArticleRecNo;
            hits.append(hit);
        }
        // Reported after each list, as lists done out of the total.
        if (progress)
            progress(i + 1, int(lists.size()));
    }
    return hits;
}
