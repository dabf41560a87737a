#pragma once
#include <QList>
#include <QString>
#include <functional>
#include <span>

// The commands of the main window: the registry that the command layer fills, and the tables
// from which the window builds its menus, toolbars and side bar.

// The commands of the menus, toolbars and side bar are found by the name of their menu item.
// A command with no entry routine yet is shown disabled. When a command runs, its module right
// is checked first (module 0: the entry routine checks for itself).
using MainCommandEntry = std::function<void()>;
void RegisterMainCommand(const QString& itemName, int module, MainCommandEntry entry);
bool IsMainCommandAvailable(const QString& itemName);
// Runs the command as its menu item would; false when it has no entry or the right was refused.
bool RunMainCommand(const QString& itemName);
// The item names that have an entry routine.
QStringList RegisteredMainCommands();

// One command of the menus: its menu item, caption and shortcut, and where else it sits.
struct MainCommandSpec
{
    const char* item;
    const char* caption;
    const char* shortcut;
    const char* toolButton; // empty: none
    const char* toolCaption;
    int sideBarPage; // -1: none
    const char* sideBarCaption;
    int module;
};

// A run of commands of one top menu (0 "El. Prezzi" .. 6 "Help"), in menu order; the tab page of
// the same index carries their toolbar buttons. recentList >= 0: that list's "Recenti" submenu
// and "Cancella cronologia" item follow the run.
struct MainCommandGroup
{
    int menu;
    std::span<const MainCommandSpec> commands;
    int recentList;
};
std::span<const MainCommandGroup> MainCommandGroups();
QList<const MainCommandSpec*> AllMainCommandSpecs();
const MainCommandSpec* FindMainCommandSpec(const QString& itemName);

extern const char* const TopMenuNames[7];
extern const char* const TopMenuCaptions[7];
extern const char* const SideBarCaptions[5];

// Tab pages: name, caption, Tag.
struct MainTabSpec
{
    const char* name;
    const char* caption;
    int tag;
};
extern const MainTabSpec TabPages[6];
// Prefixes of the recent-file items: price lists, bills, measurement books.
extern const char* const RecentPrefixes[3];

// Items whose routines the main window holds itself.
bool IsOwnItem(const QString& name);
