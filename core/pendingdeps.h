#pragma once
// TEMPORARY stand-ins for routines that other branches are writing; removed at the merge.
#include "platform/dialoghook.h"
#include <QDate>
#include <QString>

inline QString ProgramFolder;
inline QString TrimBlanks(const QString& t)
{
    qsizetype a = 0, b = t.size();
    while (a < b && t[a].unicode() < 33) ++a;
    while (b > a && t[b - 1].unicode() < 33) --b;
    return t.mid(a, b - a);
}
inline bool IsBlank(const QString& t) { return TrimBlanks(t).isEmpty(); }
inline bool IsNotBlank(const QString& t) { return !IsBlank(t); }
inline QString UpperCaseAscii(QString t)
{
    for (QChar& c : t) if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return t;
}
inline QString TrimUpperCase(const QString& t) { return UpperCaseAscii(TrimBlanks(t)); }
inline QString ProgramFilePath(const QString& name)
{
    if (ProgramFolder.isEmpty()) return name;
    return ProgramFolder.endsWith(u'/') || ProgramFolder.endsWith(u'\\') ? ProgramFolder + name : ProgramFolder + "/" + name;
}
inline void ReportError(const QString& text) { DialogHook::Record("error", "Errore", "Errore: " + text); }
inline void ShowNotice(const QString& text) { DialogHook::Record("notice", "", text); }
inline bool AskYesNo(const QString& text) { DialogHook::Record("question", "", text); return DialogHook::TakeAnswer().value_or(0) == 1; }
inline void CloseWaitWindow() {}
inline QString FormatDate(int d, int m, int y) { return QDate(y, m, d).toString("dd/MM/yyyy"); }
struct PendingSessionSettings { QString CurrentUserName; bool AccessControlOnCopy = false; bool ShowAboutAtStart = true; int ConfigPickerFontSize = 0; };
inline PendingSessionSettings SessionSettings;
inline bool UseWindowsFileDialogs = false;
inline QString LastChosenFile;
