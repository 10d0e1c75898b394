// The verdict of a benchmark written with the Google benchmark library: its runs
// print as the library prints them, are kept, and are then checked against their
// limits like every other benchmark's figures (BenchLimits.h).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "BenchLimits.h"

namespace vn::bench {

// One run as the library reported it.
struct GoogleRun {
    std::string name; // as printed, "BM_Case/argument"
    double milliseconds = 0;
    std::map<std::string, double> counters;
    bool failed = false;
    std::string error;
};

namespace detail {

// Prints every run to the console and keeps the single runs (not the aggregates).
class KeepingReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            GoogleRun kept;
            kept.name = run.benchmark_name();
            kept.milliseconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            for (const auto& [counter, value] : run.counters) kept.counters[counter] = value.value;
            kept.failed = run.error_occurred;
            kept.error = run.error_message;
            kept_.push_back(std::move(kept));
        }
    }
    std::vector<GoogleRun>& Kept() { return kept_; }

private:
    std::vector<GoogleRun> kept_;
};

} // namespace detail

// Runs the benchmarks the command line selects; every run that stopped with an
// error fails the verdict.
inline std::vector<GoogleRun> RunGoogleBenchmarks(int argc, char** argv) {
    PrintMachine();
    benchmark::Initialize(&argc, argv);
    detail::KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const GoogleRun& run : reporter.Kept())
        RunLimits().Require(run.name + " ran (" + run.error + ")", !run.failed);
    return std::move(reporter.Kept());
}

// The run of that name, or nullptr when the command line left it out.
inline const GoogleRun* FindRun(const std::vector<GoogleRun>& runs, const std::string& name) {
    for (const GoogleRun& run : runs)
        if (run.name == name) return &run;
    return nullptr;
}

// A run's wall time limit, by the run's name as printed.
struct MillisecondLimit {
    const char* run;
    double milliseconds;
};

// Runs the benchmarks the command line selects and checks each limited run's
// wall time (a run the command line left out is not checked). The caller checks
// any other figure of the runs and returns RunLimits().ExitStatus().
inline std::vector<GoogleRun> RunGoogleBenchmarksWithin(int argc, char** argv,
                                                        std::initializer_list<MillisecondLimit> limits) {
    std::vector<GoogleRun> runs = RunGoogleBenchmarks(argc, argv);
    for (const MillisecondLimit& limit : limits)
        if (const GoogleRun* run = FindRun(runs, limit.run))
            RunLimits().AtMost(std::string(limit.run) + " ms", run->milliseconds, limit.milliseconds);
    return runs;
}

} // namespace vn::bench
