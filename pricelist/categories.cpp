/*
 * Keeps the names of works bodies, categories and sub-categories in the shared CategoryLists and
 * moves them to and from a list's .cat file. Reading clears the lists, then fills them from the
 * first of a slot's files that can be read, falling back to the default file in the program
 * folder. Writing uses the slot's .cat, or the default file when the slot has no base name.
 * Reading and writing share one layout: 180 pairs of category and sub-category lines, then 180
 * works-body lines. WorksBodiesNamed is recomputed after each read through ReadCategoryListsFile.
 */
#include "pricelist/categories.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "platform/textfile.h"
#include "platform/winfs.h"
#include "pricelist/pricelistfiles.h"

#include <QFileInfo>

std::array<CategoryNameList, 3> CategoryLists;
bool WorksBodiesNamed = false;

namespace {

// A list's category file is one of its files: never another document's list's of a name that
// differs only by case.
QString DiskPath(const QString& path)
{
    return ListFileOnDisk.IsFilled() ? ListFileOnDisk(NativePath(path)) : ResolveCaseInsensitive(NativePath(path));
}

// A blank path fails at once, so an empty entry from SlotCategoryListsPath moves on to the next
// candidate without touching the disk.
bool ReadCategoryFile(const QString& path)
{
    if (IsBlank(path))
        return false;
    TextFileReader reader;
    if (!reader.Open(DiskPath(path)))
        return false;
    // The line order is the file layout: category and sub-category of each index interleaved
    // first, works bodies after; WriteCategoryListsFile writes the same order.
    for (int i = 1; i <= CategoryCount; ++i) {
        CategoryLists[1][i] = reader.ReadLine();
        CategoryLists[2][i] = reader.ReadLine();
    }
    for (int i = 1; i <= CategoryCount; ++i)
        CategoryLists[0][i] = reader.ReadLine();
    return true;
}

void UpdateWorksBodiesNamed()
{
    // True as soon as any one of the 180 works-body names is not blank.
    WorksBodiesNamed = false;
    for (int i = 1; i <= CategoryCount; ++i)
        if (IsNotBlank(CategoryLists[0][i]))
            WorksBodiesNamed = true;
}

} // namespace

QString DefaultCategoryListsPath()
{
    return DiskPath(ProgramFilePath(QString::fromLatin1(DefaultCategoryFileName)));
}

QString SlotCategoryListsPath(int slot)
{
    // The slot index is checked before PriceListBaseName is indexed; an empty result tells the
    // callers to use the default file instead.
    if (slot < 0 || slot >= PriceListSlotCount || IsBlank(PriceListBaseName[slot]))
        return QString();
    return PriceListBaseName[slot] + QStringLiteral(".cat");
}

void ClearCategoryLists()
{
    for (CategoryNameList& list : CategoryLists)
        list.fill(QString());
    WorksBodiesNamed = false;
}

bool ReadCategoryListsFile(const QStringList& paths)
{
    // Cleared first so that names from an earlier list never survive into one that fails to read;
    // with no readable file at all, the lists stay empty and false comes back.
    ClearCategoryLists();
    bool read = false;
    // Only the first readable path counts: once read is true, the later paths are skipped.
    for (const QString& path : paths)
        if (!read)
            read = ReadCategoryFile(path);
    if (!read)
        read = ReadCategoryFile(DefaultCategoryListsPath());
    UpdateWorksBodiesNamed();
    return read;
}

QStringList SlotCategoryListsPaths(int slot)
{
    // The document's list without its own names borrows those of the active list.
    if (slot == 0)
        return {SlotCategoryListsPath(0), SlotCategoryListsPath(1)};
    return {SlotCategoryListsPath(slot)};
}

bool ReadCategoryListsFile(bool useSlot, int slot)
{
    return ReadCategoryListsFile(useSlot ? SlotCategoryListsPaths(slot) : QStringList());
}

void LoadCategoryLists(int slot)
{
    ReadCategoryListsFile(true, slot);
}

bool LoadCategoryListsCheckWorksBodies(int slot)
{
    LoadCategoryLists(slot);
    return WorksBodiesNamed;
}

bool WriteCategoryListsFile(bool useSlot, int slot, QString* error)
{
    QString path = useSlot ? SlotCategoryListsPath(slot) : QString();
    if (path.isEmpty())
        path = DefaultCategoryListsPath();
    // Nothing is written unless this step succeeds, and its error text is passed back to the
    // caller.
    if (!CompletePendingChangeBeforeSaving(DiskPath(path), error))
        return false;
    TextFileWriter writer;
    for (int i = 1; i <= CategoryCount; ++i) {
        writer.WriteLine(TrimPrintable(CategoryLists[1][i]));
        writer.WriteLine(TrimPrintable(CategoryLists[2][i]));
    }
    for (int i = 1; i <= CategoryCount; ++i)
        writer.WriteLine(TrimPrintable(CategoryLists[0][i]));
    return writer.Save(DiskPath(path), error);
}

// A negative level counts as works bodies; an index above 180 is first mapped through
// CategoryLevelOf, and anything still outside 1..180 or above level 2 gives an empty name.
QString CategoryName(int level, int index)
{
    if (level < 0)
        level = 0;
    if (index > CategoryCount)
        index = CategoryLevelOf(level, index);
    if (index < 1 || index > CategoryCount || level > 2)
        return QString();
    return CategoryLists[level][index];
}

QString CategoryLabel(int level, int index, int maxWidth)
{
    // Example: a label of 12 characters with maxWidth 10 keeps its first 7 and gets "...", 10
    // characters in all.
    const QString label = PadLeft(QString::number(index), 3) + QLatin1Char(' ') + CategoryName(level, index);
    if (label.size() > maxWidth)
        return label.left(std::max(0, maxWidth - 3)) + QStringLiteral("...");
    return label;
}

// Every case trims the text first; any textCase other than 1 or 2 returns it only trimmed.
QString ApplyCategoryTextCase(const QString& text, int textCase)
{
    QString s = TrimBlanks(text);
    if (textCase == 1)
        return UpperCaseAscii(s);
    if (textCase == 2) {
        // Control characters become spaces, and runs of spaces collapse to one, before the
        // sentence case is applied.
        for (QChar& c : s)
            if (c.unicode() < 32)
                c = QLatin1Char(' ');
        QString collapsed;
        for (QChar c : s)
            if (!(c == QLatin1Char(' ') && collapsed.endsWith(QLatin1Char(' '))))
                collapsed += c;
        return SentenceCase(collapsed);
    }
    return s;
}
