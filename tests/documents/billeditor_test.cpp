#include "documents/billeditor.h"

#include "support/programfolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(BillEditor, DeletingABillKeepsItsPriceListAndWorksData)
{
    TemporaryProgramFolder folder;
    const QStringList removed = {"strada.c6d", "strada.c6t", "strada.cop", "stradac6d.old", "stradac6t.old"};
    const QStringList kept = {"strada.L6t", "strada.e7p", "strada.k7y", "strada.d7s", "altra.c6d"};
    for (const QString& name : removed + kept)
        folder.WriteFile(name, "x");
    DeleteBillFiles(folder.FilePath("strada"));
    for (const QString& name : removed)
        EXPECT_FALSE(QFile::exists(folder.FilePath(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFile::exists(folder.FilePath(name))) << name.toStdString();
    EXPECT_EQ(BillDeletionQuestion(QString(60, 'a')),
              "Cancellazione Computo Metrico \"" + QString(50, 'a') + "\".Confermi cancellazione?");
}

} // namespace
