#pragma once
// Stand-ins for core routines not merged into this branch yet; removed when they land.
#include "platform/dialoghook.h"

#include <QDir>
#include <QString>
#include <cmath>

namespace pendingcore {

inline QString TrimBlanks(const QString& text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text.at(b).unicode() < 33)
        ++b;
    while (e > b && text.at(e - 1).unicode() < 33)
        --e;
    return text.mid(b, e - b);
}
inline bool IsBlank(const QString& text) { return TrimBlanks(text).isEmpty(); }
inline bool IsNotBlank(const QString& text) { return !IsBlank(text); }
inline QString PadLeft(const QString& text, int width)
{
    const QString t = TrimBlanks(text).left(qMax(0, width));
    return QString(qMax(0, width) - t.size(), QLatin1Char(' ')) + t;
}
inline QString PadRight(const QString& text, int width)
{
    return (TrimBlanks(text) + QString(252, QLatin1Char(' '))).left(qMax(0, width));
}
inline QString CenterText(const QString& text, int width)
{
    const QString t = text.left(qMax(0, width));
    const int front = (qMax(0, width) - int(t.size())) / 2;
    return (QString(front, QLatin1Char(' ')) + t + QString(width, QLatin1Char(' '))).left(qMax(0, width));
}
inline void TakeLineOfWidth(QString& text, int width, QString& line)
{
    text = TrimBlanks(text);
    if (text.size() > width) {
        int i = width;
        while (i > 0 && text.at(i - 1) != QLatin1Char(' '))
            --i;
        if (i == 0)
            i = qMax(0, width);
        line = text.left(i);
        text = text.mid(i);
    } else {
        line = text;
        text.clear();
    }
}
inline double SafeDivide(double a, double b) { return b == 0 ? 0 : a / b; }
inline QString FormatIntegerTwoDigits(int n)
{
    return (n >= 0 && n <= 9) ? QStringLiteral("0") + QString::number(n) : QString::number(n);
}
inline int ParseInteger(const QString& text, bool& failed)
{
    const QString t = TrimBlanks(text);
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok)
        failed = true;
    return ok ? v : 0;
}
inline QString KeepFileNameChars(const QString& text)
{
    QString r;
    for (QChar c : text)
        if (c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_') ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            r += c;
    return r;
}
inline QString& ProgramFolderRef()
{
    static QString folder;
    return folder;
}
inline QString ProgramFilePath(const QString& name)
{
    const QString f = ProgramFolderRef();
    if (f.isEmpty())
        return name;
    return f.endsWith(QLatin1Char('/')) ? f + name : f + QLatin1Char('/') + name;
}
inline QString ChartNoteFile(const QString& letter) { return ProgramFilePath("Note" + letter + "StGraf.tmp"); }
inline void ShowMessageDialog(const QString& caption, const QString& text)
{
    DialogHook::Record(QStringLiteral("message"), caption, text);
}
inline void ShowNotice(const QString& text) { ShowMessageDialog(QString(), text); }
inline void ReportError(const QString& text) { ShowMessageDialog(QStringLiteral("Errore"), "Errore: " + text); }
inline void ShowNumericDataError(bool show, const QString& name)
{
    if (show)
        ReportError(name.isEmpty() ? QStringLiteral("Dati numerici errati") : "Dati numerici errati: " + name);
}
inline int AskQuestion(const QString& caption, const QString& text, bool, bool)
{
    DialogHook::Record(QStringLiteral("question"), caption, text);
    return DialogHook::TakeAnswer().value_or(0);
}

} // namespace pendingcore
