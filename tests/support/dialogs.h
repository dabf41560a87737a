#pragma once
#include "platform/dialoghook.h"

#include <QStringList>

// The object names of the modal windows the dialog hook recorded since the last reset, in order:
// those a scripted run did not show because no action waited for them.
inline QStringList ModalWindowsShown()
{
    QStringList names;
    for (const auto& message : DialogHook::Messages())
        if (message.kind == QLatin1String("modal"))
            names << message.text;
    return names;
}

// The texts of the messages of one kind ("error", "notice", ...) recorded since the last reset.
inline QStringList MessagesShown(const QString& kind)
{
    QStringList texts;
    for (const auto& message : DialogHook::Messages())
        if (message.kind == kind)
            texts << message.text;
    return texts;
}

// The fortnight picker's answer: the month, year and half typed on its first tab, then "OK".
void QueueFortnightPick(int month, int year, bool firstHalf);

// The row-range dialog's answer: "Tutte" ticked by a press on its box (a press on the middle of the
// wide check box, beside its short text, misses it), then "Ok" pressed.
void QueueEveryRowRange();
