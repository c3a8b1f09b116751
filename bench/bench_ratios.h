#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace morvik {

// A benchmark's time against the time of its plain counterpart, and the bound the ratio is held to.
struct BenchRatio {
    const char* measured;
    const char* baseline;
    double limit = 2;
};

// The console's report, keeping each benchmark's real time per iteration, and after the runs each
// ratio whose two benchmarks ran (a filtered run prints those it has).
class BenchRatioReporter : public benchmark::ConsoleReporter {
public:
    explicit BenchRatioReporter(std::vector<BenchRatio> ratios)
        : ConsoleReporter(OO_None), ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
                seconds_[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const {
        for (const BenchRatio& ratio : ratios_) {
            const auto measured = seconds_.find(ratio.measured);
            const auto baseline = seconds_.find(ratio.baseline);
            if (measured == seconds_.end() || baseline == seconds_.end() || baseline->second <= 0) continue;
            const double times = measured->second / baseline->second;
            std::printf("%-24s / %-24s %6.2fx (within %gx: %s)\n", ratio.measured, ratio.baseline, times, ratio.limit,
                        times <= ratio.limit ? "yes" : "NO");
        }
        std::fflush(stdout);
    }

private:
    std::vector<BenchRatio> ratios_;
    std::map<std::string, double> seconds_;
};

} // namespace morvik
