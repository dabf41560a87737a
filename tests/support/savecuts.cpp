#include "support/savecuts.h"

#include "platform/atomicsave.h"
#include "support/bytes.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

qint64 CutSaveAtEveryByte(const std::function<void()>& prepare, const std::function<bool()>& save,
                          const std::function<void(qint64 cut)>& check)
{
    // A limit no save reaches only counts the bytes.
    prepare();
    SetAtomicSaveFailureAfterBytes(std::numeric_limits<qint64>::max() / 2);
    const bool saved = save();
    const qint64 total = BytesWrittenSinceHookSet();
    SetAtomicSaveFailureAfterBytes(-1);
    EXPECT_TRUE(saved);
    EXPECT_GT(total, 0);
    check(total);
    // Every byte count up to a few thousand; past that every byte at both ends of the save and
    // an even spread in between, so that a 36 kB file does not take minutes.
    constexpr qint64 Whole = 3000;
    constexpr qint64 Ends = 1000;
    const qint64 step = total <= Whole ? 1 : std::max<qint64>(1, (total - 2 * Ends) / (Whole - 2 * Ends));
    for (qint64 cut = 0; cut < total; cut += (cut < Ends || cut >= total - Ends) ? 1 : step) {
        prepare();
        SetAtomicSaveFailureAfterBytes(cut);
        const bool cutSaved = save();
        SetAtomicSaveFailureAfterBytes(-1);
        EXPECT_FALSE(cutSaved) << "cut after " << cut << " of " << total << " bytes";
        check(cut);
        if (testing::Test::HasFailure())
            break;
    }
    return total;
}

void KillSavingChildAtVariedMoments(int kills, const std::function<void()>& prepare,
                                    const std::function<void(int i)>& save, const std::function<void(int kill)>& check)
{
    for (int kill = 0; kill < kills && !testing::Test::HasFailure(); ++kill) {
        prepare();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i)
                save(i);
        }
        // Spread over the first few tens of milliseconds: the first saves, and many later ones.
        ::usleep(static_cast<useconds_t>(500 + (kill * 7919) % 40000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the saving child ended on its own";
        check(kill);
    }
}

QByteArray CutFileSaveAtEveryByte(const QString& path, const QString& backupPath, const QByteArray& old,
                                  const QByteArray& older, const std::function<bool()>& save)
{
    QByteArray fresh;
    bool first = true;
    CutSaveAtEveryByte(
        [&] {
            ASSERT_TRUE(WriteWholeFile(path, old));
            if (!backupPath.isEmpty())
                ASSERT_TRUE(WriteWholeFile(backupPath, older));
        },
        save,
        [&](qint64 cut) {
            const QByteArray now = ReadWholeFile(path);
            if (first) {
                fresh = now; // the whole save comes first
                first = false;
                EXPECT_NE(fresh, old) << "the save must change the file";
            }
            ASSERT_TRUE(now == old || now == fresh) << "cut " << cut << ": " << now.size() << " bytes";
            if (!backupPath.isEmpty())
                EXPECT_EQ(ReadWholeFile(backupPath), now == fresh ? old : older) << "cut " << cut;
        });
    return fresh;
}
