#pragma once
// Search groups: the tree of code prefixes of a price list, kept beside it in <list>.tvw, one
// node per line, its depth given by leading tab characters.
#include <QList>
#include <QString>
#include <functional>

// The code mask of the build (set by the main window's command) and the code prefix of the
// group last picked (read by the article picker).
extern QString SearchGroupCodeMask;
extern QString SearchGroupPath;

// One node of the tree as the file keeps it. The depth is held apart from the text, so no
// character of a code or a description can change the tree's shape.
struct SearchGroupLine
{
    int Depth = 0;
    QString Text;
    bool operator==(const SearchGroupLine&) const = default;
};

struct SearchGroupArticle
{
    QString Code;
    QString DescriptionStart;
};

// The key of a code at a level of the mask (1-based): what the first `level` mask characters
// take from the start of the code. A digit takes that many characters; any other character the
// text up to its next occurrence followed by that character (all that is left, followed by the
// character, when it does not occur).
QString SearchGroupKey(const QString& code, const QString& mask, int level);

// The tree of the articles, in index order, for a mask that is not blank. Codes are taken as
// given (blanks already replaced). `firstOfGroup`, when given, receives per article whether it
// opened a group at the last level (the work flags the build leaves behind). `progress` is
// called with a step count as groups are added, `sorting` with the number of entries to sort.
QList<SearchGroupLine> BuildSearchGroupLines(const QList<SearchGroupArticle>& articles, const QString& mask,
                                             QList<bool>* firstOfGroup = nullptr,
                                             const std::function<void(int)>& progress = {},
                                             const std::function<void(int)>& sorting = {});

// The file's lines: depth tabs, then the text with any control character turned into a blank.
QStringList SearchGroupFileLines(const QList<SearchGroupLine>& lines);
QList<SearchGroupLine> ParseSearchGroupFileLines(const QStringList& fileLines);
bool ReadSearchGroupsFile(const QString& path, QList<SearchGroupLine>& lines);
// Atomic; an empty tree deletes the file. False with `error` set when it could not be written.
bool WriteSearchGroupsFile(const QString& path, const QList<SearchGroupLine>& lines, QString* error = nullptr);

// The first word of a node's text (the text before its first blank).
QString SearchGroupWord(const QString& text);

// `<list>.tvw` of a slot.
QString SearchGroupsFile(int slot);
// Remembers the slot; true when the slot's list has a tree.
bool HasSearchGroups(int slot);
// Builds the tree of the slot's list with `SearchGroupCodeMask` and writes it (nothing for a
// blank mask); tells the user how many entries were written, or why nothing was.
void CreateSearchGroups(int slot);
// The slot of the last HasSearchGroups, CreateSearchGroups or PickSearchGroup.
int SearchGroupSlot();
void SetSearchGroupSlot(int slot);
