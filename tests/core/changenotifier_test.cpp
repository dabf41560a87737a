/*
 * These tests cover the change notifier. A callback registered with FollowChanges receives each
 * ChangeNote. Outside a ChangeBatch, notes are delivered immediately. Inside nested batches they
 * are held until the outermost batch ends, and each distinct note is delivered once, in
 * first-announced order. Text flattens a note so delivered sequences compare as string lists.
 * ResetChangeNotifier runs in both SetUp and TearDown, so no follower outlives its test.
 */
#include "core/changenotifier.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Kind and Change print as their integer values; for example, Bill, Opened and "/a/scuola" give
// "1:0:/a/scuola". Any list note reads simply "list".
QString Text(const ChangeNote& note)
{
    if (note.IsList)
        return QStringLiteral("list");
    return QString::number(int(note.Kind)) + QLatin1Char(':') + QString::number(int(note.Change)) + QLatin1Char(':') +
           note.Path;
}

class ChangeNotifierTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetChangeNotifier();
        id_ = FollowChanges([this](const ChangeNote& note) { heard_ << Text(note); });
    }
    void TearDown() override { ResetChangeNotifier(); }

    int id_ = 0;
    QStringList heard_;
};

TEST_F(ChangeNotifierTest, OutsideABatchEachAnnouncementIsHeardAtOnce)
{
    AnnounceDocument(DocumentKind::Bill, DocumentChange::Opened, QStringLiteral("/a/scuola"));
    EXPECT_EQ(heard_, QStringList{"1:0:/a/scuola"});
    AnnounceListChanged(SharedList::UnitsOfMeasure);
    EXPECT_EQ(heard_, (QStringList{"1:0:/a/scuola", "list"}));
    // Once the follower stops, later announcements reach nobody and heard_ keeps its two entries.
    StopFollowingChanges(id_);
    AnnounceDocument(DocumentKind::Bill, DocumentChange::Saved, QStringLiteral("/a/scuola"));
    EXPECT_EQ(heard_.size(), 2);
}

TEST_F(ChangeNotifierTest, ABatchDeliversEachChangeOnceWhenTheOutermostCloses)
{
    {
        // The second Bill/Opened for "/a/scuola" repeats the first and is dropped. Bill/Saved for
        // the same path differs in its change, so it is delivered.
        const ChangeBatch outer;
        AnnounceDocument(DocumentKind::Bill, DocumentChange::Opened, QStringLiteral("/a/scuola"));
        {
            const ChangeBatch inner;
            AnnounceDocument(DocumentKind::PriceList, DocumentChange::Opened, QStringLiteral("/a/listino"));
            AnnounceDocument(DocumentKind::Bill, DocumentChange::Opened, QStringLiteral("/a/scuola"));
        }
        EXPECT_TRUE(heard_.isEmpty());
        AnnounceDocument(DocumentKind::Bill, DocumentChange::Saved, QStringLiteral("/a/scuola"));
    }
    EXPECT_EQ(heard_, (QStringList{"1:0:/a/scuola", "0:0:/a/listino", "1:2:/a/scuola"}));
}

TEST_F(ChangeNotifierTest, FollowersMayAnnounceAndStopWhileHearing)
{
    // A follower that announces in turn, and one that stops following after its first note.
    int second = 0;
    // This follower stops itself on its first note and announces a list change from inside
    // delivery. The fixture's follower then hears the rename followed by that list note.
    second = FollowChanges([&](const ChangeNote& note) {
        StopFollowingChanges(second);
        if (!note.IsList)
            AnnounceListChanged(SharedList::UnitsOfMeasure);
    });
    {
        const ChangeBatch batch;
        AnnounceDocument(DocumentKind::MeasurementBook, DocumentChange::Renamed, QStringLiteral("/a/nuovo"));
    }
    EXPECT_EQ(heard_, (QStringList{"2:3:/a/nuovo", "list"}));
}

} // namespace
