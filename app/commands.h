#pragma once

// The command layer: every command of the main window registered to its routine behind its
// module check, and the windows that live from start-up to exit. Each window that reaches the
// main window adds its line to RegisterMainCommands.

void RegisterMainCommands();
// The subsystems' part of the start-up state (see CommandLayer in core/startup.h).
void LoadDocumentState();
void CreateLongLivedWindows();
void FreeLongLivedWindows();
// Hands the routines above to the start-up, as the entry point does before the start.
void InstallCommandLayer();

// "Metti in Pausa": the top menus are off until the user logs in again; a failed login closes
// the main window.
void PauseProgram();
