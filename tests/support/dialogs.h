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
