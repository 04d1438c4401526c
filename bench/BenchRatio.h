#pragma once
// The closing line of every benchmark: "bench NAME: ratio R (target T)", R
// being our time over the baseline's, both measured in the same run.

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

// Runs the registered benchmarks and prints the ratio of the one whose name
// starts with `ours` over the one whose name starts with `baseline`.
inline void RunBenchmarksWithRatio(int *argc, char **argv, const char *name, const char *ours,
                                   const char *baseline, const char *target)
{
    // Keeps each benchmark's time per iteration.
    class RatioReporter : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns(const std::vector<Run> &runs) override
        {
            for (const Run &run : runs)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
            ConsoleReporter::ReportRuns(runs);
        }
        std::map<std::string, double> times;
    };

    benchmark::Initialize(argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double ourTime = 0, baselineTime = 0;
    for (const auto &[run, time] : reporter.times) {
        if (run.rfind(ours, 0) == 0)
            ourTime = time;
        else if (run.rfind(baseline, 0) == 0)
            baselineTime = time;
    }
    std::printf("bench %s: ratio %.3f (target %s)\n", name, baselineTime > 0 ? ourTime / baselineTime : 0.0, target);
}
