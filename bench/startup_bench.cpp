// Time from launching the program to its main window shown, against a minimal Qt program that
// shows one empty window, both on the offscreen platform. The program runs from a copy in a
// temporary folder, so its files go there; with VEMO_QUIT_WHEN_SHOWN it ends once its main
// window is up. The minimal program is this executable itself, started with
// VEMO_BENCH_MINIMAL_WINDOW set.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The minimal program: one empty window, shown, then the loop ends.
int RunMinimalWindow(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(1024, 700);
    window.show();
    QTimer::singleShot(0, &application, [] { QCoreApplication::exit(0); });
    return application.exec();
}

std::string SelfPath()
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

// Runs the program with the extra environment entries and waits for its end; false on failure.
bool Launch(const std::string& program, const std::vector<std::string>& extra)
{
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e)
        entries.emplace_back(*e);
    entries.insert(entries.end(), extra.begin(), extra.end());
    std::vector<char*> env;
    for (auto& entry : entries)
        env.push_back(entry.data());
    env.push_back(nullptr);
    std::string programCopy = program;
    char* argv[] = {programCopy.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, env.data()) != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double minimalSeconds = 0;
double programSeconds = 0;

double TimeLaunches(benchmark::State& state, const std::string& program, const std::vector<std::string>& extra)
{
    double total = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!Launch(program, extra)) {
            state.SkipWithError("the program did not run to its end");
            return 0;
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        total += elapsed.count();
        ++runs;
    }
    return runs > 0 ? total / double(runs) : 0;
}

const std::vector<std::string> Offscreen = {"QT_QPA_PLATFORM=offscreen", "QT_LOGGING_RULES=qt.qpa.*=false"};

void BM_MinimalQtWindow(benchmark::State& state)
{
    auto extra = Offscreen;
    extra.emplace_back("VEMO_BENCH_MINIMAL_WINDOW=1");
    minimalSeconds = TimeLaunches(state, SelfPath(), extra);
}
BENCHMARK(BM_MinimalQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ProgramToMainWindow(benchmark::State& state)
{
    // The built program sits one folder above this benchmark.
    const std::string self = SelfPath();
    const std::string built = self.substr(0, self.rfind('/')) + "/../vemo";
    QTemporaryDir folder;
    const QString copy = QDir(folder.path()).filePath(QStringLiteral("vemo"));
    if (!folder.isValid() || !QFile::copy(QString::fromStdString(built), copy)) {
        state.SkipWithError("the built program was not found beside the benchmarks");
        return;
    }
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner);
    auto extra = Offscreen;
    extra.emplace_back("VEMO_QUIT_WHEN_SHOWN=1");
    programSeconds = TimeLaunches(state, copy.toStdString(), extra);
}
BENCHMARK(BM_ProgramToMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartupRatio(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(programSeconds);
    const double ratio = minimalSeconds > 0 ? programSeconds / minimalSeconds : 0;
    state.counters["ratio"] = ratio;
    std::printf("Start-up: program %.1f ms, minimal Qt window %.1f ms, ratio %.2f\n", programSeconds * 1000,
                minimalSeconds * 1000, ratio);
}
BENCHMARK(BM_StartupRatio)->Iterations(1);

} // namespace

// BENCHMARK_MAIN's body, with the branch that makes this executable the comparison program (a
// QApplication cannot be made before main()).
int main(int argc, char** argv)
{
    if (std::getenv("VEMO_BENCH_MINIMAL_WINDOW") != nullptr)
        return RunMinimalWindow(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
