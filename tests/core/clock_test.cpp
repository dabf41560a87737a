/*
 * These tests check that pinning the program clock, or only its date, changes what every reader
 * sees: ProgramNow, ProgramToday, ProgramTimeOfDay, SystemDate and the access log. TearDown unpins
 * both with null values, so a pinned moment does not reach other tests.
 */
#include "core/dates.h"
#include "core/useraccess.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "support/programfolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class ProgramClockTest : public ProgramFolderTest
{
protected:
    void TearDown() override
    {
        PinProgramClock(QDateTime());
        PinProgramDate(QDate());
    }
};

TEST_F(ProgramClockTest, APinnedMomentIsTheDateAndTimeOfEveryReader)
{
    const QDateTime moment(QDate(2031, 2, 28), QTime(23, 59, 58));
    PinProgramClock(moment);
    EXPECT_EQ(ProgramNow(), moment);
    EXPECT_EQ(ProgramToday(), QDate(2031, 2, 28));
    EXPECT_EQ(ProgramTimeOfDay(), QTime(23, 59, 58));
    EXPECT_EQ(SystemDate(), QDate(2031, 2, 28));

    // The access log reads both from the program's clock.
    AppendAccessLog(QStringLiteral("Inizio: MARIO"));
    // The log is written in CP1252, so it is decoded before the date text and the pinned time are
    // looked for.
    QFile log(programFolder.FilePath(AccessLogFileName));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString line = FromCp1252(log.readAll());
    EXPECT_TRUE(line.contains(ProgramDateText(QDate(2031, 2, 28)) + " 23:59:58 - Inizio: MARIO")) << line.toStdString();

    // A null moment returns to the real clock. The check after it assumes the real date is not the
    // pinned one.
    PinProgramClock(QDateTime());
    EXPECT_NE(ProgramToday(), QDate(2031, 2, 28));
}

TEST_F(ProgramClockTest, APinnedDateKeepsTheRealTimeOfDay)
{
    // Pinning only the date leaves the time of day real, within the two seconds allowed.
    SetFixedSystemDate(QDate(2030, 1, 1));
    EXPECT_EQ(ProgramToday(), QDate(2030, 1, 1));
    EXPECT_EQ(SystemDate(), QDate(2030, 1, 1));
    EXPECT_LE(qAbs(ProgramTimeOfDay().secsTo(QTime::currentTime())), 2);
    SetFixedSystemDate(QDate());
    EXPECT_EQ(ProgramToday(), QDate::currentDate());
}

} // namespace
