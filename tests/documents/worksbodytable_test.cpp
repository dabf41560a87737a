/*
 * Checks the works-body table: the total it computes, each entry's amount, and a save to a ".TbC"
 * text file that is then loaded back.
 */
#include "documents/worksbodytable.h"
#include "platform/textfile.h"
#include "support/programfolder.h"

#include <gtest/gtest.h>

namespace {

class WorksBodyTableTest : public ProgramFolderTest
{
};

TEST_F(WorksBodyTableTest, WorksBodyTableFileAndTotal)
{
    ClearWorksBodyTable();
    WorksBodyTable[1] = {100, 1};
    WorksBodyTable[2] = {0, 0};
    WorksBodyTable[3] = {50, 3};
    ComputeWorksBodiesTotal();
    EXPECT_EQ(WorksBodiesTotal, 100);
    EXPECT_EQ(WorksBodyAmount(3), 50);
    EXPECT_EQ(WorksBodyAmount(9), 0);

    WorksBodyTable[1] = {-250000.5, 7};
    const QString document = programFolder.FilePath("Ponte.2024");
    ASSERT_TRUE(SaveWorksBodyTable(document));
    QStringList lines;
    ASSERT_TRUE(ReadTextFileLines(document + ".TbC", lines));
    ASSERT_EQ(lines.size(), 360);
    EXPECT_EQ(lines[0], "-2.50000500000000E+0005");
    EXPECT_EQ(lines[1], "7");
    EXPECT_EQ(lines[4], " 5.00000000000000E+0001");
    EXPECT_EQ(lines[2], " 0.00000000000000E+0000");

    ClearWorksBodyTable();
    ASSERT_TRUE(LoadWorksBodyTable(document));
    EXPECT_EQ(WorksBodyTable[1].Amount, -250000.5);
    EXPECT_EQ(WorksBodyTable[1].Key, 7);
    EXPECT_EQ(WorksBodyTable[3].Amount, 50);
    // Loading a document with no table file fails and leaves entry 1 at zero, so the earlier
    // load's values do not survive.
    EXPECT_FALSE(LoadWorksBodyTable(programFolder.FilePath("Ponte")));
    EXPECT_EQ(WorksBodyTable[1].Amount, 0);
}

} // namespace
