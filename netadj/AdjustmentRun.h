// One adjustment run: scan, points, connectivity, point order, observation groups,
// iterations, cofactors and output, with the progress texts and messages of the run.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LsqListing.h"
#include "NetworkAdjustment.h"

namespace Netadj {

// What a run adjusts: levels, plan, or plan and then levels in one run.
enum class RunMode { Levels = 1, Plan = 2, PlanThenLevels = 3 };

// The run mode of the entry point's code: 1 levels, 3 plan then levels, and any other
// value plan.
inline RunMode RunModeOf(int code) {
    return code == 1 ? RunMode::Levels : code == 3 ? RunMode::PlanThenLevels : RunMode::Plan;
}

struct RunRequest {
    std::string dataPath;
    std::string listingPath;
    std::string coordinatePath;
    std::string workFolder;
    RunMode mode = RunMode::Plan;
    bool analysisOnly = false;
    bool knownPoints = false;
    bool freeNetwork = false;
    bool optimiseOrder = true;
    // Largest usable memory estimate of a point order, KB.
    double largestOrderEstimate = 1000000.0;
    std::optional<std::tm> runTime; // the listing's date and time; now when not given
};

struct RunSinks {
    std::function<void(std::string_view)> progress;
    // Called now and then from the caller's thread while the run works (at most
    // every few milliseconds): the caller's turn between progress texts.
    std::function<void()> alive;
    std::function<void(std::string_view text, std::string_view title)> message;
};

struct RunOutcome {
    int result = 0; // 0 ended normally, 255 failed
    bool coordinatesWritten = false;
    bool converged = false;
    int iterations = 0;
};

// The state one finished pass leaves for the listing.
struct PassSummary {
    PassKind kind = PassKind::Plan;
    double sigma0 = 0;
    int iterations = 0;
    bool converged = false;
};

class AdjustmentRun {
public:
    AdjustmentRun(RunRequest request, RunSinks sinks);
    RunOutcome Run();

    // The run's points after the run (for tests).
    const RunPoints& Points() const { return points_; }
    const std::vector<PassSummary>& Passes() const { return passes_; }
    // The coordinate file path, emptied when the run wrote no coordinate file.
    const std::string& CoordinatePath() const { return request_.coordinatePath; }

private:
    RunOutcome RunSteps();
    bool RunPass(PassKind kind, int largestGroup);
    bool Adjust(PassEngine& engine, PassSummary& summary);
    bool Order(PassEngine& engine, int largestGroup);
    bool BuildGroups(PassEngine& engine, BuildMode mode);
    bool BuildGroupsAndMatrix(PassEngine& engine);
    bool ListPass(PassEngine& engine, const PassSummary& summary);
    bool GroupsFailed(Failure failure, const FailureDetail& detail);
    bool Fail(std::string_view message);
    bool WriteOutput(RunOutcome& outcome);
    void RemoveTemporaryFiles();
    void Progress(std::string_view text);
    // A failure's place in the data file, as a progress line.
    void ReportDetail(const FailureDetail& detail);
    std::string BandFilePath() const;
    std::string PrintFilePath() const;

    RunRequest request_;
    RunSinks sinks_;
    Settings& settings_;
    RunPoints points_;
    std::vector<PassSummary> passes_;
    std::unique_ptr<ListingWriter> listing_;
    bool anyUnconverged_ = false; // some pass stopped after its last iteration unconverged
    bool adjusted_ = false;
};

} // namespace Netadj
