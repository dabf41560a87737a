#pragma once
// The searches over a price list's index (word, category, duplicates), the phrase scan of the
// descriptions in the files, and the search across every price list of a folder. The windows
// that drive them are in articlesearchwindow.h and articlepicker.h.
#include "pricelist/pricelistfiles.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

enum class SearchField { Description, ItemNumber, ItemCode, Unit };
enum class SearchRelation { BeginsWith, Contains, Equals };
enum class SearchWordMode { And, Or, Phrase };

struct WordSearchSettings
{
    SearchField Field = SearchField::Description;
    SearchRelation Relation = SearchRelation::Contains;
    SearchWordMode WordMode = SearchWordMode::And;
    bool Invert = false; // "no (not)"
    QString Text;
};

// The settings and text shared by the picker and the search across lists for the whole run.
extern WordSearchSettings SharedSearchSettings;

// "e  (and)" is offered only with "contengono", "o  (or)" with "iniziano con" and "contengono";
// a mode that is not offered counts as the phrase option.
SearchWordMode OfferedWordMode(SearchRelation relation, SearchWordMode mode);
// The words searched: several when "e"/"o" is on and the text has a blank, else the whole text.
QStringList SearchWords(const QString& text, SearchWordMode mode);
QString SearchFieldText(const TArticleIndexNode& node, SearchField field);
// The test of one node (without inversion); `words` from SearchWords. "#@#" with "iniziano con"
// matches a field whose first character is neither a digit nor an ASCII letter.
bool NodeMatchesSearch(const TArticleIndexNode& node, const WordSearchSettings& settings, const QStringList& words,
                       bool allowSpecial = true);
// The picker's word search: candidates are the listed nodes, or all with `wholeList`; Selected
// becomes the result (inverted among the candidates with "no (not)"). The number selected.
int RunWordSearch(int slot, const WordSearchSettings& settings, bool wholeList);

// Every ticked level (value >= 0) must equal the node's level; non-candidates are unselected.
int SelectByCategoryLevels(int slot, const std::array<int, 3>& levels, bool wholeList);

// Flags (and selects) every second or later candidate with the number or code of an earlier one.
int SelectDuplicateArticles(int slot, bool byCode, bool wholeList);

enum class PhraseKind { Short, Full, Both }; // "R", "I", "T"
// True when both phrases occur within the same description list, each in one line part of at
// most 250 characters. The phrases come prepared (PreparePhrase).
struct PreparedPhrases
{
    QString First;
    QString Second;
    bool IgnoreCase = false;
    bool CollapseLines = false;
};
PreparedPhrases PreparePhrases(const QString& phrase1, const QString& phrase2, bool ignoreCase);
bool DescriptionHasPhrases(const TDescriptionPieceNode* head, const PreparedPhrases& phrases);
// The scan of the files: selects the articles whose descriptions hold both phrases. `progress`
// receives examined and found counts and returns false to stop. The number found.
int ScanPhrases(const QString& phrase1, const QString& phrase2, bool ignoreCase, PhraseKind kind, int slot,
                const std::function<bool(int examined, int found)>& progress = {});

// One price list of a folder: its shown name and the base path of its real files.
struct FolderPriceList
{
    QString Name;
    QString BasePath;
};
QList<FolderPriceList> PriceListsOfFolder(const QString& folder);

struct MultiListHit
{
    QString ListName;
    QString BasePath;
    int ItemNumber = 0;
    QString ItemCode;
    QString Unit;
    std::array<double, 3> Prices{};
    std::array<int, 3> PriceCodes{12, 12, 12};
    std::array<int, 3> Levels{};
    QString DescriptionStart;
    int ArticleRecNo = 0;
};
// Reads the index of each list from its files, beside the slots, and tests every node with the
// word search (no "#@#", no inversion); the slots and the price parameters in memory stay as
// they were. `progress` gets lists done and lists to search.
QList<MultiListHit> SearchPriceLists(const QList<FolderPriceList>& lists, const WordSearchSettings& settings,
                                     int& examined, const std::function<void(int done, int total)>& progress = {});
