#include "documents/billeditor.h"

#include "core/texthelpers.h"
#include "documents/jobfiles.h"

#include <QFileInfo>

QString BillDeletionQuestion(const QString& path)
{
    return QStringLiteral("Cancellazione Computo Metrico \"") + path.left(50) + QStringLiteral("\".") +
           QStringLiteral("Confermi cancellazione?");
}

void DeleteBillFiles(const QString& path)
{
    const QFileInfo info(path);
    const JobFolder folder(info.absolutePath());
    const QString name = folder.DocumentName(info.fileName(), JobFileKind::BillLines);
    // The cover of a name is its book's too: it stays while the book does.
    const bool book = folder.HasDocument(name, JobFileKind::BookLines);
    for (JobFileKind kind : {JobFileKind::BillLines, JobFileKind::Summary, JobFileKind::Cover}) {
        if (book && kind == JobFileKind::Cover)
            continue;
        const QString file = folder.Existing(name, kind);
        if (!file.isEmpty())
            DeleteFileIfExists(file);
        const QString backup =
            folder.Resolve(name + QLatin1String(JobFileKindOf(kind).Extension) + QStringLiteral(".old"));
        if (kind != JobFileKind::Cover && folder.HasExactly(QFileInfo(backup).fileName()))
            DeleteFileIfExists(backup);
    }
}
