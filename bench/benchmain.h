#pragma once
// BENCHMARK_MAIN's body for benchmarks that need a widget application. The application lives in
// main(): as a function's static it was destroyed after Qt's own statics and crashed the program
// at exit. The layers' calls upward are filled as the program's start fills them, so that what is
// measured is what the program does.
#include "app/upwardcalls.h"

#include <QApplication>
#include <benchmark/benchmark.h>

inline int RunBenchmarksInApplication(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    InstallUpwardCalls();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
