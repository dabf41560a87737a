#include "support/savecuts.h"

#include "platform/atomicsave.h"
#include "support/bytes.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <poll.h>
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

namespace {

// A hung child fails the test after this long instead of blocking the run; a working save
// reaches any of its steps far sooner, however loaded the machine.
constexpr int ChildCeilingMs = 120000;

// The saving child's side of the kills: set after the fork, so only ever in a child.
int childSteps = 0;
int childStopAt = -1;
int childReportFd = -1;
int childGoFd = -1;

// Tells the parent the child stands at its step and waits there to be killed or let go.
void ReportAndWait()
{
    const char stopped = 's';
    while (::write(childReportFd, &stopped, 1) < 0 && errno == EINTR) {
    }
    char go = 0;
    while (::read(childGoFd, &go, 1) < 0 && errno == EINTR) {
    }
}

void StepInChild()
{
    if (++childSteps == childStopAt)
        ReportAndWait();
}

// Reads `size` bytes the child sends, waiting for them at most ChildCeilingMs; false when the
// child ended or hung first.
bool ReadFromChild(int fd, void* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        pollfd wanted{fd, POLLIN, 0};
        const int ready = ::poll(&wanted, 1, ChildCeilingMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t n = ::read(fd, static_cast<char*>(data) + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// The steps of one whole save, counted in a child so that the parent's state stays as it was.
int CountSaveSteps(const std::function<void()>& prepare, const std::function<void(int i)>& save)
{
    prepare();
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        childSteps = 0;
        SetSaveStepHook(StepInChild);
        save(0);
        const int steps = childSteps;
        const bool sent = ::write(report[1], &steps, sizeof steps) == sizeof steps;
        ::_exit(sent ? 0 : 1);
    }
    ::close(report[1]);
    int steps = -1;
    if (child < 0 || !ReadFromChild(report[0], &steps, sizeof steps))
        steps = -1;
    ::close(report[0]);
    if (child > 0) {
        if (steps < 0)
            ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    return steps;
}

} // namespace

namespace {

// Forks a child that saves in a loop, stops it at `kill.Step` (let go on first when `kill.RanOn`),
// kills it there and calls `check`.
void KillOnce(const SaveKill& kill, const std::function<void()>& prepare, const std::function<void(int i)>& save,
              const std::function<void(const SaveKill& kill)>& check)
{
    prepare();
    int report[2];
    int go[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        ::close(go[1]);
        childReportFd = report[1];
        childGoFd = go[0];
        childSteps = 0;
        childStopAt = kill.Step;
        SetSaveStepHook(StepInChild);
        if (kill.Step == 0)
            ReportAndWait();
        for (int i = 0;; ++i)
            save(i);
    }
    ::close(report[1]);
    ::close(go[0]);
    char stopped = 0;
    const bool reached = ReadFromChild(report[0], &stopped, 1);
    if (reached && kill.RanOn) {
        EXPECT_EQ(::write(go[1], "g", 1), 1);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(report[0]);
    ::close(go[1]);
    ASSERT_TRUE(reached) << "the saving child did not reach step " << kill.Step << " of " << 2 * kill.Steps;
    EXPECT_TRUE(WIFSIGNALED(status)) << "the saving child ended on its own";
    SCOPED_TRACE(testing::Message() << "kill " << kill.Number << " at step " << kill.Step << " of " << kill.Steps
                                    << (kill.RanOn ? ", let go on" : ""));
    check(kill);
}

} // namespace

bool EndsInChild(const std::function<int()>& work, int* result)
{
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        const unsigned char code = static_cast<unsigned char>(work());
        const bool sent = ::write(report[1], &code, 1) == 1;
        ::_exit(sent ? 0 : 1);
    }
    ::close(report[1]);
    unsigned char code = 0;
    const bool ended = child > 0 && ReadFromChild(report[0], &code, 1);
    ::close(report[0]);
    if (child > 0) {
        if (!ended)
            ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    if (ended && result)
        *result = code;
    return ended;
}

void KillSavingChildAtSpreadSteps(int kills, const std::function<void()>& prepare,
                                  const std::function<void(int i)>& save,
                                  const std::function<void(const SaveKill& kill)>& check)
{
    ASSERT_GE(kills, 3);
    const int steps = CountSaveSteps(prepare, save);
    ASSERT_GT(steps, 0) << "a whole save reached no step";
    for (int number = 0; number < kills && !testing::Test::HasFailure(); ++number) {
        SaveKill kill;
        kill.Number = number;
        kill.Steps = steps;
        // Half the kills over the first save, from before its first step, the other half over the
        // second, from the end of the first save to the end of the second.
        const int firstHalf = kills / 2;
        kill.Step = number < firstHalf ? int(qint64(number) * steps / firstHalf)
                                       : steps + int(qint64(number - firstHalf) * steps / (kills - firstHalf - 1));
        kill.RanOn = number % 3 == 2 && kill.Step != 0 && kill.Step != steps;
        KillOnce(kill, prepare, save, check);
    }
}

void KillSavingChildAtEveryStep(const std::function<void()>& prepare, const std::function<void(int i)>& save,
                                const std::function<void(const SaveKill& kill)>& check)
{
    const int steps = CountSaveSteps(prepare, save);
    ASSERT_GT(steps, 0) << "a whole save reached no step";
    int number = 0;
    for (int step = 0; step <= 2 * steps && !testing::Test::HasFailure(); ++step) {
        KillOnce({number++, step, steps, false}, prepare, save, check);
        // Now and then the child goes on past its step, so that a kill also falls between steps.
        if (step % 3 == 1 && step != steps && step < 2 * steps && !testing::Test::HasFailure())
            KillOnce({number++, step, steps, true}, prepare, save, check);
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
            if (!backupPath.isEmpty()) {
                ASSERT_TRUE(WriteWholeFile(backupPath, older));
            }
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
            if (!backupPath.isEmpty()) {
                EXPECT_EQ(ReadWholeFile(backupPath), now == fresh ? old : older) << "cut " << cut;
            }
        });
    return fresh;
}

namespace {

std::function<void()> CommitWatch;

void WatchCommit()
{
    if (CommitWatch)
        CommitWatch();
}

} // namespace

std::map<QString, QByteArray> FolderAtCommit(const QString& folder, const QString& manifest,
                                             const std::function<void()>& save)
{
    std::map<QString, QByteArray> state;
    bool seen = false;
    CommitWatch = [&] {
        if (seen || !QFileInfo::exists(manifest))
            return;
        seen = true;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
            state[name] = ReadWholeFile(QDir(folder).filePath(name));
    };
    SetSaveStepHook(WatchCommit);
    save();
    SetSaveStepHook(nullptr);
    CommitWatch = nullptr;
    return state;
}
