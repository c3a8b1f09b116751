#pragma once

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

namespace morvik {

// Runs the registered benchmarks inside a Qt application, which the timers and the event loop of
// the code under measurement need.
inline int runBenchmarks(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace morvik
