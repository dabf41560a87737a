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
#include <QFileInfo>
inline int Clamp(int v, int lo, int hi) { if (v <= lo || hi <= lo) return lo; return v < hi ? v : hi; }
inline QString KeepFileNameChars(const QString& t)
{
    QString r;
    for (QChar c : t) if (c == u' ' || c == u'-' || c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) r += c;
    return r;
}
inline QString ChangeExtension(const QString& name, const QString& ext)
{
    if (IsBlank(name)) return QString();
    qsizetype dot = name.lastIndexOf(u'.');
    QString base = (dot >= 0 && name.size() - dot - 1 <= 7) ? name.left(dot) : name;
    return base + "." + ext;
}
inline QString SafeBaseName(const QString& path)
{
    QString p = path; p.replace(u'\\', u'/');
    qsizetype dot = p.lastIndexOf(u'.');
    if (dot >= 0 && p.size() - dot - 1 <= 7) p = p.left(dot);
    return KeepFileNameChars(p.mid(p.lastIndexOf(u'/') + 1));
}
inline QString CapitalizeWords(const QString& t)
{
    QString u = UpperCaseAscii(t), r; int run = 0;
    for (QChar c : u) { bool w = (c >= u'A' && c <= u'Z') || c == u'.'; if (w) { r += run > 0 && c != u'.' ? QChar(c.unicode() + 32) : c; ++run; } else { r += c; run = 0; } }
    return r;
}
inline QString FileDisplayName(const QString& p) { return p.isEmpty() ? QString() : CapitalizeWords(SafeBaseName(p)); }
inline QString TitleCase(const QString& t, bool)
{
    QString s = TrimBlanks(t).toLower();
    for (qsizetype i = 0; i + 1 < s.size(); ++i)
        if (s[i] >= u'a' && s[i] <= u'z' && (i == 0 || (s[i - 1] == u' ' && s[i + 1] != u' '))) s[i] = s[i].toUpper();
    return s;
}
inline QString CombinePath(const QString& folder, const QString& name)
{
    if (folder.isEmpty()) return ProgramFilePath(name);
    return folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder + name : folder + "/" + name;
}
inline QString MakeFilePath(const QString& folder, const QString& name, const QString& ext) { return CombinePath(folder, ChangeExtension(SafeBaseName(name), ext)); }
inline QString ResolveFolder(const QString& f) { return IsBlank(f) ? ProgramFolder : f; }
inline QString ExtractFolder(const QString& p) { QString t = TrimBlanks(p); qsizetype i = t.lastIndexOf(u'/', t.size() - 2); return i < 0 ? QString() : t.left(i + 1); }
// The file dialogs of the platform; scripted runs take the queued name.
inline QString RunFileDialog(bool save, const QString& title, const QString& folder, const QString& fileName, const QString& filter)
{
    DialogHook::Record(save ? "save" : "open", title, folder + "|" + fileName + "|" + filter);
    return DialogHook::TakeFileName().value_or(QString());
}
