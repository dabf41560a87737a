#pragma once
// The names of works bodies, categories and sub-categories of a price list: its .cat companion
// file.
#include <QString>
#include <QStringList>

#include <array>

inline constexpr int CategoryCount = 180;

// Level 0 works bodies, 1 categories, 2 sub-categories; names indexed 1..180 (0 unused).
using CategoryNameList = std::array<QString, CategoryCount + 1>;
extern std::array<CategoryNameList, 3> CategoryLists;
extern bool WorksBodiesNamed;

// The default names in the program folder.
inline constexpr const char* DefaultCategoryFileName = "RORODIZO.DAT";
QString DefaultCategoryListsPath();
// The .cat of a price-list slot; empty when the slot has no base path.
QString SlotCategoryListsPath(int slot);

void ClearCategoryLists();
// False when no file could be read (the lists are then empty).
bool ReadCategoryListsFile(bool useSlot, int slot);
// The first of the files that can be read, else the default names.
bool ReadCategoryListsFile(const QStringList& paths);
// The files a slot's names are read from, in order (without the default).
QStringList SlotCategoryListsPaths(int slot);
void LoadCategoryLists(int slot);
bool LoadCategoryListsCheckWorksBodies(int slot);
// False when the file could not be written (nothing was written), with the reason in `error`.
bool WriteCategoryListsFile(bool useSlot, int slot, QString* error = nullptr);
QString CategoryName(int level, int index);
QString CategoryLabel(int level, int index, int maxWidth);

// The text cases of the editor's "Trasformare la descrizione": 0 "No", 1 "In MAIUSCOLO",
// 2 "In Minuscolo".
QString ApplyCategoryTextCase(const QString& text, int textCase);
