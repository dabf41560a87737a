#pragma once
// TEMPORARY stand-ins for the global data and settings that another branch is writing;
// removed at the merge.
#include "platform/dialoghook.h"
#include <QDate>
#include <QString>

inline QString FormatDate(int d, int m, int y) { return QDate(y, m, d).toString("dd/MM/yyyy"); }
struct PendingSessionSettings { QString CurrentUserName; bool AccessControlOnCopy = false; bool ShowAboutAtStart = true; int ConfigPickerFontSize = 0; };
inline PendingSessionSettings SessionSettings;
inline bool UseWindowsFileDialogs = false;
inline QString LastChosenFile;
// The file dialogs of the platform; scripted runs take the queued name.
inline QString RunFileDialog(bool save, const QString& title, const QString& folder, const QString& fileName, const QString& filter)
{
    DialogHook::Record(save ? "save" : "open", title, folder + "|" + fileName + "|" + filter);
    return DialogHook::TakeFileName().value_or(QString());
}
inline void ShowHtmlManual() { DialogHook::Record("help", "Help", "introduzione.html"); }
