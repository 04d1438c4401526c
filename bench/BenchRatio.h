#pragma once
// The closing lines of every benchmark: "bench NAME: ratio R (target T)", R
// being our time over the floor's, each the best of kBenchRepetitions runs in
// the same process, the sides taking turns. Work done in the process is timed
// on the CPU clock, which a loaded machine moves little; work a server shares
// is timed on the wall clock. A side that did not run, reported an error, or checked no value
// fails the benchmark with "bench NAME: FAILED (...)" and a non-zero exit, as
// does a wrong result (BenchCheck).

#include "ProcessMemory.h"

#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <map>
#include <string>
#include <vector>

constexpr int kBenchRepetitions = 9;

// The benchmark's name: the program is bench-NAME.
inline const char *BenchName()
{
    return program_invocation_short_name + 6;
}

[[noreturn]] inline void BenchFail(const QString &what)
{
    std::printf("bench %s: FAILED (%s)\n", BenchName(), qPrintable(what));
    std::fflush(stdout);
    std::exit(1);
}

// A file in the program's scratch folder, removed when the program ends.
inline QString BenchFile(const QString &name)
{
    static QTemporaryDir folder;
    return folder.filePath(name);
}

// For checks off the hot path: the message is built whether or not it fails.
inline void BenchCheck(bool ok, const QString &what)
{
    if (!ok)
        BenchFail(what);
}

// One ratio: the sides are the registered names of ours and of the floor.
struct BenchRatio
{
    const char *name;
    const char *ours;
    const char *floor;
    const char *target;
};

enum class BenchClock { Cpu, Wall };

// One side of a ratio: its work, run `iterations` times per repetition.
struct BenchSide
{
    const char *name;
    void (*run)(benchmark::State &);
    benchmark::IterationCount iterations = 1;
    BenchClock clock = BenchClock::Cpu;
};

// Registers the sides with their repetitions taking turns ("NAME#k"), so that
// a change in the machine's load falls on every side alike.
inline void RegisterBenchSides(std::initializer_list<BenchSide> sides)
{
    for (int repetition = 1; repetition <= kBenchRepetitions; ++repetition)
        for (const BenchSide &side : sides) {
            benchmark::internal::Benchmark *run =
                benchmark::RegisterBenchmark((std::string(side.name) + '#' + std::to_string(repetition)).c_str(),
                                             side.run)
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(side.iterations);
            if (side.clock == BenchClock::Wall)
                run->UseRealTime();
        }
}

// A side records how many values it compared with what they must be; a side
// that records none has not shown that it did the work.
inline void ReportChecked(benchmark::State &state, std::int64_t values)
{
    state.counters["checked"] = static_cast<double>(values);
}

// Runs a side's repetitions, each from cleared results and checked off the clock.
template <typename Clear, typename Work, typename Check>
void MeasureFromCleared(benchmark::State &state, Clear clear, Work work, Check check)
{
    for (auto _ : state) {
        state.PauseTiming();
        clear();
        state.ResumeTiming();
        work();
        state.PauseTiming();
        ReportChecked(state, check());
        state.ResumeTiming();
    }
}

// Runs the registered sides and prints one closing line per ratio; returns
// the exit status of the program.
inline int RunBenchmarksWithRatios(int *argc, char **argv, std::initializer_list<BenchRatio> ratios)
{
    KeepFreedMemoryForReuse(); // as the program runs
    // The best time per side over its checked, error-free repetitions.
    class BestTimeReporter : public benchmark::ConsoleReporter
    {
    public:
        // Plain text: the closing lines must start their lines.
        BestTimeReporter() : ConsoleReporter(OO_Tabular) {}
        struct Side
        {
            double best = std::numeric_limits<double>::infinity();
            int runs = 0;
        };
        void ReportRuns(const std::vector<Run> &runs) override
        {
            for (const Run &run : runs) {
                const auto checked = run.counters.find("checked");
                if (run.run_type != Run::RT_Iteration || run.error_occurred || checked == run.counters.end()
                    || checked->second.value <= 0)
                    continue;
                const std::string &name = run.run_name.function_name;
                Side &side = sides[name.substr(0, name.rfind('#'))];
                const bool wall = run.run_name.time_type == "real_time";
                side.best = std::min(side.best, wall ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime());
                ++side.runs;
            }
            ConsoleReporter::ReportRuns(runs);
        }
        std::map<std::string, Side> sides;
    };

    benchmark::Initialize(argc, argv);
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    int status = 0;
    for (const BenchRatio &ratio : ratios) {
        const BestTimeReporter::Side &ours = reporter.sides[ratio.ours], &floor = reporter.sides[ratio.floor];
        const char *missing = ours.runs < kBenchRepetitions ? ratio.ours
            : floor.runs < kBenchRepetitions                ? ratio.floor
                                                            : nullptr;
        if (missing) {
            std::printf("bench %s: FAILED (%s did not run %d checked repetitions)\n", ratio.name, missing,
                        kBenchRepetitions);
            status = 1;
        } else {
            std::printf("bench %s: ratio %.4g (target %s)\n", ratio.name, ours.best / floor.best, ratio.target);
        }
    }
    return status;
}
