#pragma once
#include <QString>
#include <QUrl>
#include <span>

// The command layer: every command of the main window registered to its routine behind its
// module check, and the windows that live from start-up to exit.

// No module right is checked before the routine.
inline constexpr int NoModule = 0;

// One command of the main window (see the table in commands.cpp).
struct MainCommandRow
{
    const char* item;   // the menu item's name; its toolbar and side-bar buttons share it
    int module;         // the module right the command needs (NoModule: none)
    bool routineChecks; // the routine checks that right itself
    void (*run)();      // null: not there yet, the command shows disabled
};
std::span<const MainCommandRow> MainCommandTable();
const MainCommandRow* FindMainCommandRow(const QString& itemName);

void RegisterMainCommands();
// The subsystems' part of the start-up state (see CommandLayer in core/startup.h).
void LoadDocumentState();
void CreateLongLivedWindows();
void FreeLongLivedWindows();
// Hands the routines above to the start-up, as the entry point does before the start.
void InstallCommandLayer();

// The open dialog of price lists; a chosen list becomes the active one (slot 1). False when
// the dialog was cancelled (nothing changed).
bool ChooseActivePriceList(const QString& title);

// "Metti in Pausa": the top menus are off until the user logs in again; a failed login closes
// the main window.
void PauseProgram();

// "Scrivi email": a new message to `address` asking for information, the owner's first header
// line quoted in its subject.
QUrl SupportMailUrl(const QString& address, const QString& firstHeaderLine);
