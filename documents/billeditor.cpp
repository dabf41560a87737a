#include "documents/billeditor.h"

#include "core/texthelpers.h"

QString BillDeletionQuestion(const QString& path)
{
    return QStringLiteral("Cancellazione Computo Metrico \"") + path.left(50) + QStringLiteral("\".") +
           QStringLiteral("Confermi cancellazione?");
}

void DeleteBillFiles(const QString& path)
{
    for (const char* suffix : {".c6d", ".c6t", ".cop", "c6d.old", "c6t.old"})
        DeleteFileIfExists(path + QLatin1String(suffix));
}
