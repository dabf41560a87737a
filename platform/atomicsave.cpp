#include "platform/atomicsave.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {
qint64 failAfterBytes = -1;
}

void SetAtomicSaveFailureAfterBytes(qint64 bytes) { failAfterBytes = bytes; }

bool SaveFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& writer, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("Nome file vuoto"));
    QSaveFile file(path);
    // Keep writing through to a temporary file even where the folder forbids it, rather than
    // silently writing in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Impossibile scrivere il file %1").arg(path));
    if (!writer(file)) {
        file.cancelWriting();
        file.commit();
        return fail(QStringLiteral("Errore nella scrittura del file %1").arg(path));
    }
    if (failAfterBytes >= 0 && file.size() > failAfterBytes) {
        file.cancelWriting();
        file.commit();
        return fail(QStringLiteral("Errore nella scrittura del file %1").arg(path));
    }
    if (!file.commit())
        return fail(QStringLiteral("Errore nella scrittura del file %1").arg(path));
    return true;
}

bool SaveFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    return SaveFileAtomically(
        path, [&](QIODevice& device) { return device.write(data) == data.size(); }, error);
}
