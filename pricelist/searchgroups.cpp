/*
 * Builds a tree of code prefixes for a price list from its article codes and a mask, turns it into
 * tab-indented text lines and back, and writes it to the list's .tvw file. CreateSearchGroups
 * takes each index node's code (cut to 24 characters, blanks turned into backslashes) and
 * description start. It hands them to BuildSearchGroupLines with wait-window callbacks, copies the
 * build's per-article flags into the nodes' Selected field and writes the result. The build makes
 * group keys level by level with SearchGroupKey, adds the article lines, sorts everything and
 * nests each run of entries under the first word of the entry above. groupSlot is shared state
 * written by HasSearchGroups, CreateSearchGroups and SetSearchGroupSlot.
 */
#include "pricelist/searchgroups.h"

#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"
#include "core/waitwindow.h"
#include "platform/textfile.h"
#include "pricelist/articleindex.h"
#include "pricelist/pricelistfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTime>
#include <algorithm>
#include <cmath>

QString SearchGroupCodeMask;
QString SearchGroupPath;

namespace {

int groupSlot = ActivePriceListSlot;

constexpr int DescriptionChars = 60;
// Three blanks sit between code and description. Since SearchGroupWord stops at the first blank,
// an article line's first word is its code.
const QString ArticleGap = QStringLiteral("   ");

} // namespace

int SearchGroupSlot()
{
    return groupSlot;
}

void SetSearchGroupSlot(int slot)
{
    groupSlot = slot;
}

QString SearchGroupKey(const QString& code, const QString& mask, int level)
{
    QString key;
    qsizetype position = 0;
    for (int i = 0; i < level && i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        const QString rest = code.mid(position);
        // Only '1' to '9' count characters; '0' and every other mask character act as separators.
        // Example: mask "2.3", code "AB.CDEF", level 3: '2' takes "AB", '.' takes ".", '3' takes
        // "CDE", giving "AB.CDE".
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9')) {
            const QString part = rest.left(c.digitValue());
            key += part;
            position += part.size();
        } else {
            const qsizetype found = rest.indexOf(c);
            if (found < 0) {
                // With no separator left, the key takes the rest plus the separator: "ABC" with
                // mask "." gives "ABC.". The position then moves past the end, so later digits add
                // nothing and later separators add only themselves.
                key += rest + c;
                position = code.size() + 1;
            } else {
                key += rest.left(found + 1);
                position += found + 1;
            }
        }
    }
    return key;
}

QString SearchGroupWord(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank);
}

QList<SearchGroupLine> BuildSearchGroupLines(const QList<SearchGroupArticle>& articles, const QString& mask,
                                             QList<bool>* firstOfGroup, const std::function<void(int)>& progress,
                                             const std::function<void(int)>& sorting)
{
    QList<SearchGroupLine> entries;
    // A blank mask gives no lines at all, not even the article lines.
    if (IsBlank(mask))
        return entries;
    const qsizetype n = articles.size();
    QSet<QString> codes;
    codes.reserve(n);
    for (const SearchGroupArticle& article : articles)
        codes.insert(article.Code);

    // A later article whose code begins with the key of an earlier one has that same key, so
    // the groups of a level are the distinct keys shorter than their codes.
    QList<bool> selected(n, true);
    int added = 0;
    for (int level = 1; level <= mask.size(); ++level) {
        QSet<QString> seen;
        for (qsizetype i = 0; i < n; ++i) {
            const QString& code = articles[i].Code;
            const QString key = SearchGroupKey(code, mask, level);
            // A key as long as its code names no group above the article, and a seen key already
            // has its group. Either way the article opens nothing at this level.
            if (key.size() >= code.size() || seen.contains(key)) {
                selected[i] = false;
                continue;
            }
            // Reset on every level, so after the loop the flags describe the last level only.
            selected[i] = true;
            seen.insert(key);
            // An article of the group's own code (with or without its final separator) stands for it.
            if (!codes.contains(key) && !codes.contains(key.left(key.size() - 1))) {
                entries.append({0, key});
                if (progress)
                    progress(++added);
            }
        }
    }
    if (firstOfGroup)
        *firstOfGroup = selected;

    for (const SearchGroupArticle& article : articles)
        entries.append({0, article.Code + ArticleGap +
                               SentenceCase(TruncateWithEllipsis(article.DescriptionStart, DescriptionChars))});

    if (sorting)
        sorting(int(entries.size()));
    // Compared the same way on both sides by character code, so every entry that begins with a
    // prefix stays next to the others that do: the nesting below relies on it.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SearchGroupLine& a, const SearchGroupLine& b) { return a.Text < b.Text; });
    // Equal lines, now adjacent, collapse into one.
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());

    for (qsizetype r = 0; r < entries.size(); ++r) {
        const QString word = SearchGroupWord(entries[r].Text);
        // An empty first word (an article without a code) would swallow every entry below it.
        if (word.isEmpty())
            continue;
        // Example: sorted "AB.", "AB.C01   x", "AB.C02   y". The word "AB." is cut from the two
        // below, which drop to depth 1. Then "C01" does not begin "C02   y", so that walk stops at
        // once, since only a directly following run at the same depth is nested.
        const int depth = entries[r].Depth;
        for (qsizetype j = r + 1; j < entries.size(); ++j) {
            SearchGroupLine& next = entries[j];
            if (next.Depth != depth || !next.Text.startsWith(word))
                break;
            next.Text.remove(0, word.size());
            next.Depth = depth + 1;
        }
    }
    return entries;
}

QStringList SearchGroupFileLines(const QList<SearchGroupLine>& lines)
{
    QStringList fileLines;
    fileLines.reserve(lines.size());
    for (const SearchGroupLine& line : lines) {
        // An empty text at depth 0 writes no line, and a negative depth writes no tabs.
        if (line.Text.isEmpty() && line.Depth == 0)
            continue;
        // A tab inside the text becomes a blank, so parsing the line back counts only the depth
        // tabs.
        fileLines.append(QString(std::max(line.Depth, 0), QLatin1Char('\t')) + ControlCharsToBlanks(line.Text));
    }
    return fileLines;
}

QList<SearchGroupLine> ParseSearchGroupFileLines(const QStringList& fileLines)
{
    QList<SearchGroupLine> lines;
    lines.reserve(fileLines.size());
    for (const QString& fileLine : fileLines) {
        int depth = 0;
        while (depth < fileLine.size() && fileLine.at(depth) == QLatin1Char('\t'))
            ++depth;
        lines.append({depth, fileLine.mid(depth)});
    }
    return lines;
}

bool ReadSearchGroupsFile(const QString& path, QList<SearchGroupLine>& lines)
{
    // Cleared first, so a failed read leaves no stale lines.
    lines.clear();
    QStringList fileLines;
    if (!ReadTextFileLines(path, fileLines))
        return false;
    lines = ParseSearchGroupFileLines(fileLines);
    return true;
}

bool WriteSearchGroupsFile(const QString& path, const QList<SearchGroupLine>& lines, QString* error)
{
    // A pending change on the path is completed first; if that fails, nothing is written.
    if (!CompletePendingChangeBeforeSaving(path, error))
        return false;
    const QStringList fileLines = SearchGroupFileLines(lines);
    if (fileLines.isEmpty()) {
        // An absent file already matches an empty tree and counts as success.
        if (!QFile::exists(path) || QFile::remove(path))
            return true;
        if (error)
            *error = QStringLiteral("il file non può essere cancellato");
        return false;
    }
    return WriteTextFileLines(path, fileLines, error);
}

QString SearchGroupsFile(int slot)
{
    return PriceListFileName(QStringLiteral("tvw"), slot);
}

bool HasSearchGroups(int slot)
{
    // Records the slot even when the list has no tree file.
    groupSlot = slot;
    return QFileInfo(SearchGroupsFile(slot)).isFile();
}

void CreateSearchGroups(int slot)
{
    groupSlot = slot;
    // Cleared before the mask and slot checks, so it is empty after any call.
    SearchGroupPath.clear();
    if (IsBlank(SearchGroupCodeMask) || slot < 0 || slot >= PriceListSlotCount)
        return;
    QElapsedTimer timer;
    timer.start();

    const int n = CountNodes(ArticleIndex[slot].Head);
    QList<SearchGroupArticle> articles;
    articles.reserve(n);
    bool blanks = false;
    for (const TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next) {
        const QString code = node->ItemCode.left(24);
        blanks = blanks || code.contains(QLatin1Char(' '));
        articles.append({code, node->DescriptionStart});
    }
    // Blanks separate a node's code from its text in the tree, so codes hold "\" in their place.
    if (blanks)
        for (SearchGroupArticle& article : articles)
            article.Code.replace(QLatin1Char(' '), QLatin1Char('\\'));

    const int expected = int(std::lround(n * 1.1));
    ShowWaitWindow(QStringLiteral("Creo indici di ricerca per gruppi (") + FormatIntegerBlankIfZero(expected) +
                       QStringLiteral(")"),
                   true);
    QList<bool> work;
    const QList<SearchGroupLine> lines = BuildSearchGroupLines(
        articles, SearchGroupCodeMask, &work, [expected](int added) { StepWaitWindow(added, std::max(expected, 1)); },
        [](int count) {
            UpdateWaitWindow(QStringLiteral("Ordino indici (") + FormatInteger(count) + QStringLiteral(")"), 0, 100);
        });
    // The selection flags served as work flags and stay as the last level left them.
    qsizetype i = 0;
    // The build's flags are per article in index order, so i walks them alongside the nodes, and a
    // node past their end is cleared.
    for (TArticleIndexNode* node = ArticleIndex[slot].Head; node; node = node->Next, ++i)
        node->Selected = i < work.size() && work[i] ? 1 : 0;

    UpdateWaitWindow(QStringLiteral("Salvo gli indici per la ricerca"), 3, 100);
    UpdateWaitWindow(QStringLiteral("Salvo gli indici per la ricerca"), 65, 100);
    const QString path = SearchGroupsFile(slot);
    QString error;
    const bool written = WriteSearchGroupsFile(path, lines, &error);
    UpdateWaitWindow(QStringLiteral("Salvo gli indici per la ricerca"), 100, 100);
    CloseWaitWindow();
    if (!written) {
        ReportError(QStringLiteral("Gruppi di ricerca non salvati [") + QDir::toNativeSeparators(path) +
                    QStringLiteral("]: ") + error);
        return;
    }
    // Elapsed time is taken modulo one day so that QTime can show it as HH:mm:ss.
    const QString elapsed = QTime(0, 0).addMSecs(int(timer.elapsed() % 86400000)).toString(QStringLiteral("HH:mm:ss"));
    // The count shown is of all tree lines, groups included.
    ShowNotice(QStringLiteral("Creazione terminata (") + FormatInteger(int(lines.size())) + QStringLiteral(" art. ") +
               elapsed + QStringLiteral(")"));
}
