#pragma once

#include "morvik/platform/local_time_zone.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

#include <functional>
#include <type_traits>

namespace morvik {

// Runs the registered benchmarks inside a Qt application, which the timers and the event loop of the code
// under measurement need: a QCoreApplication, or for code that draws a QGuiApplication or QApplication,
// off screen without a window system. The local time zone is pinned as the program pins it. `afterRuns`
// (the ratios and measures a program prints from its runs) runs while the application still stands.
template <class Application = QCoreApplication>
int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr,
                  const std::function<void()>& afterRuns = {}) {
    pinLocalTimeZone();
    if constexpr (!std::is_same_v<Application, QCoreApplication>) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    Application application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("optimisation", MORVIK_BENCH_OPTIMISATION);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(reporter);
    benchmark::Shutdown();
    if (afterRuns) afterRuns();
    return 0;
}

} // namespace morvik
