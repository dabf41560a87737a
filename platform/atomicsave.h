#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

// Writes a whole file so that the previous content survives any failure: the data go to a
// temporary file in the same folder, which replaces the target only when everything was
// written. On failure the temporary file is removed, the old file is left as it was and
// `error` (when given) receives a text for the user.
bool SaveFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);
// The same with the content produced by a writer; a writer returning false aborts the save.
bool SaveFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& writer,
                        QString* error = nullptr);

// Test hook: the next saves fail after this many bytes (negative: never). Lets tests prove
// that a failed write leaves the old file intact.
void SetAtomicSaveFailureAfterBytes(qint64 bytes);
