#pragma once
// TEMPORARY stand-ins for routines that another branch is writing; removed at the merge.
#include "platform/dialoghook.h"
#include <QString>

inline void ShowHtmlManual() { DialogHook::Record("help", "Help", "introduzione.html"); }
