#include "documents/billeditor.h"

#include "core/texthelpers.h"
#include "documents/jobfiles.h"

QString BillDeletionQuestion(const QString& path)
{
    return QStringLiteral("Cancellazione Computo Metrico \"") + path.left(50) + QStringLiteral("\".") +
           QStringLiteral("Confermi cancellazione?");
}

void DeleteBillFiles(const QString& path)
{
    DeleteJobDocument(path, JobFileKind::BillLines, {JobFileKind::Summary, JobFileKind::Cover});
}
