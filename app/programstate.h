#pragma once

// The whole program state back to what a fresh start holds before any file is read: settings at
// their defaults, no document, no price list, no user, the clock and the dialog hook unpinned.
// For tests, which each start from the same state.
void ResetProgramState();
