// Time from launching the program to its main window's first painted frame, against a minimal Qt
// program (startup_minimal_window, Qt Widgets alone) from launch to its empty window's first painted
// frame, both on the offscreen platform. Both end through the same code (core/firstframe.h): with
// VEMO_QUIT_WHEN_SHOWN naming a pipe, they write one byte there once the frame is painted, and the
// clock stops at that byte, so neither's shutdown is counted. Both run from copies in one temporary
// folder (the program's with its chart module beside it), the program's files go there, and launches
// alternate between the two (each pair in turn order) so that a change of the machine's load falls on
// both alike. The ratio is of the medians. The processor time of each launch (user and system, to its
// end) is reported beside: a start that reaches its frame sooner by keeping more cores busy shows there.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The pipe's end in the launched program.
constexpr int ShownDescriptor = 3;

std::string SelfFolder()
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    const std::string self = n > 0 ? std::string(buffer, size_t(n)) : std::string();
    return self.substr(0, self.rfind('/'));
}

struct Launch
{
    // To the first frame; negative when the launch ended without it or failed.
    double seconds = -1;
    // User and system time of the whole launch.
    double processorSeconds = 0;
};

// From the launch of `program` to the byte it writes once its window is painted.
Launch LaunchToFirstFrame(const std::string& program)
{
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e)
        entries.emplace_back(*e);
    entries.emplace_back("QT_QPA_PLATFORM=offscreen");
    entries.emplace_back("QT_LOGGING_RULES=qt.qpa.*=false");
    entries.emplace_back("VEMO_QUIT_WHEN_SHOWN=" + std::to_string(ShownDescriptor));
    std::vector<char*> env;
    for (auto& entry : entries)
        env.push_back(entry.data());
    env.push_back(nullptr);
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], ShownDescriptor);
    std::string programCopy = program;
    char* argv[] = {programCopy.data(), nullptr};
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const bool launched = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    Launch launch;
    if (launched) {
        char shown = 0;
        if (read(ends[0], &shown, 1) == 1)
            launch.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            launch.seconds = -1;
        launch.processorSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                                  double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    close(ends[0]);
    return launch;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool CopyExecutable(const QString& from, const QString& to)
{
    if (!QFile::copy(from, to))
        return false;
    return QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::ExeOwner);
}

// Each iteration is one launch of each; the time of an iteration is the program's.
void BM_ProgramAgainstMinimalWindow(benchmark::State& state)
{
    const QString built = QString::fromStdString(SelfFolder());
    QTemporaryDir folder;
    const QString minimal = QDir(folder.path()).filePath(QStringLiteral("startup_minimal_window"));
    const QString program = QDir(folder.path()).filePath(QStringLiteral("vemo"));
    if (!folder.isValid() || !CopyExecutable(built + QStringLiteral("/startup_minimal_window"), minimal) ||
        !CopyExecutable(built + QStringLiteral("/../vemo"), program) ||
        !QFile::copy(built + QStringLiteral("/../vemocharts.so"),
                     QDir(folder.path()).filePath(QStringLiteral("vemocharts.so")))) {
        state.SkipWithError("the program or the minimal window was not found beside the benchmarks");
        return;
    }
    // One unmeasured launch of each: the first run of the program writes its files, and both
    // executables come into the page cache.
    if (LaunchToFirstFrame(minimal.toStdString()).seconds < 0 ||
        LaunchToFirstFrame(program.toStdString()).seconds < 0) {
        state.SkipWithError("a launch did not report its first frame");
        return;
    }
    std::vector<double> minimalSeconds;
    std::vector<double> programSeconds;
    std::vector<double> minimalProcessor;
    std::vector<double> programProcessor;
    bool programFirst = false;
    for (auto _ : state) {
        Launch m;
        Launch p;
        if (programFirst) {
            p = LaunchToFirstFrame(program.toStdString());
            m = LaunchToFirstFrame(minimal.toStdString());
        } else {
            m = LaunchToFirstFrame(minimal.toStdString());
            p = LaunchToFirstFrame(program.toStdString());
        }
        programFirst = !programFirst;
        if (m.seconds < 0 || p.seconds < 0) {
            state.SkipWithError("a launch did not report its first frame");
            return;
        }
        minimalSeconds.push_back(m.seconds);
        programSeconds.push_back(p.seconds);
        minimalProcessor.push_back(m.processorSeconds);
        programProcessor.push_back(p.processorSeconds);
        state.SetIterationTime(p.seconds);
    }
    const double minimalMedian = Median(minimalSeconds);
    const double programMedian = Median(programSeconds);
    const double ratio = minimalMedian > 0 ? programMedian / minimalMedian : 0;
    state.counters["minimal_ms"] = minimalMedian * 1000;
    state.counters["program_ms"] = programMedian * 1000;
    state.counters["ratio"] = ratio;
    state.counters["minimal_cpu_ms"] = Median(minimalProcessor) * 1000;
    state.counters["program_cpu_ms"] = Median(programProcessor) * 1000;
    std::printf("Start-up to the first painted frame, medians of %zu launches each: program %.1f ms, minimal Qt "
                "window %.1f ms, ratio %.2f; processor time per launch: program %.1f ms, minimal Qt window %.1f ms\n",
                programSeconds.size(), programMedian * 1000, minimalMedian * 1000, ratio,
                Median(programProcessor) * 1000, Median(minimalProcessor) * 1000);
}
BENCHMARK(BM_ProgramAgainstMinimalWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace

BENCHMARK_MAIN();
