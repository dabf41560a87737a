#include "documents/billeditor.h"

#include "support/programfolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The last document of its job: the bill takes its job's works data and cover along, and leaves its
// price list and another bill's files.
TEST(BillEditor, DeletingABillKeepsItsPriceList)
{
    TemporaryProgramFolder folder;
    const QStringList removed = {"strada.c6d",    "strada.c6t",    "strada.cop",
                                 "stradac6d.old", "stradac6t.old", "strada.L6t"};
    const QStringList kept = {"strada.e7p", "strada.k7y", "strada.d7s", "altra.c6d"};
    for (const QString& name : removed + kept)
        folder.WriteFile(name, "x");
    EXPECT_TRUE(DeleteBillFiles(folder.FilePath("strada")));
    for (const QString& name : removed)
        EXPECT_FALSE(QFile::exists(folder.FilePath(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFile::exists(folder.FilePath(name))) << name.toStdString();
}

} // namespace
