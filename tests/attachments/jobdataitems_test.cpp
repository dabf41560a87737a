#include "attachments/coveritems.h"
#include "attachments/datakeys.h"
#include "attachments/jobdataitems.h"
#include "documents/currentdocuments.h"
#include "documents/worksdata.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// A document's data key and a cover's item of the same job data item show the same caption, and
// for a typed field the same value.
TEST(JobDataItems, TheKeyAndTheCoverItemOfAnItemShowTheSameText)
{
    QSet<int> keys;
    QSet<int> codes;
    for (const JobDataItem& item : JobDataItems()) {
        EXPECT_FALSE(keys.contains(item.DataKey)) << item.DataKey;
        EXPECT_FALSE(codes.contains(item.CoverCode)) << item.CoverCode;
        keys.insert(item.DataKey);
        codes.insert(item.CoverCode);
        WorksDataFields.Captions[item.Label] = QStringLiteral("caption %1").arg(item.Label);
        if (item.Edit)
            WorksDataFields.Values[item.Edit] = QStringLiteral("value %1").arg(item.Edit);
    }
    for (const JobDataItem& item : JobDataItems()) {
        QString keyLabel;
        ASSERT_TRUE(DataKeyText(item.DataKey, true, false, keyLabel)) << item.DataKey;
        EXPECT_EQ(keyLabel, QStringLiteral("caption %1").arg(item.Label)) << item.DataKey;
        EXPECT_EQ(CoverItemText(item.CoverCode, true), keyLabel) << item.CoverCode;
        if (!item.Edit)
            continue;
        QString keyValue;
        ASSERT_TRUE(DataKeyText(item.DataKey, false, false, keyValue)) << item.DataKey;
        EXPECT_EQ(keyValue, QStringLiteral("value %1").arg(item.Edit)) << item.DataKey;
        EXPECT_EQ(CoverItemText(item.CoverCode, false), keyValue) << item.CoverCode;
    }
    EXPECT_EQ(JobDataItemOfKey(401)->CoverCode, 216);
    EXPECT_EQ(JobDataItemOfCoverCode(216)->DataKey, 401);
    EXPECT_EQ(JobDataItemOfKey(999), nullptr);
}

} // namespace
