#include "AdjustmentRun.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <new>

#include "Heartbeat.h"
#include "LsqDataFile.h"
#include "NetadjConstants.h"
#include "NetadjTexts.h"
#include "ParallelWork.h"

namespace Netadj {

namespace {

constexpr int kFailed = 255;

std::string JoinPath(const std::string& folder, const char* name) {
    if (folder.empty()) return name;
    char last = folder.back();
    return folder + (last == '/' || last == '\\' ? "" : "/") + name;
}

} // namespace

AdjustmentRun::AdjustmentRun(RunRequest request, RunSinks sinks)
    : request_(std::move(request)), sinks_(std::move(sinks)), settings_(LibrarySettings()) {}

void AdjustmentRun::Progress(std::string_view text) {
    if (sinks_.progress) sinks_.progress(text);
}

bool AdjustmentRun::Fail(std::string_view message) {
    if (sinks_.message) sinks_.message(message, Texts::kErrorTitle);
    return false;
}

void AdjustmentRun::ReportDetail(const FailureDetail& detail) {
    if (detail.line <= 0) return;
    std::string text = detail.what;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    Progress("\r\n" + request_.dataPath + ":" + Int(detail.line, 0) + ": " + text + "\r\n");
}

std::string AdjustmentRun::BandFilePath() const {
    return JoinPath(request_.workFolder, "BAANDFIL.TMP");
}

std::string AdjustmentRun::PrintFilePath() const {
    return JoinPath(request_.workFolder, "PRINTFIL.TMP");
}

RunOutcome AdjustmentRun::Run() {
    const HeartbeatScope beats(sinks_.alive);
    try {
        return RunSteps();
    } catch (const std::bad_alloc&) {
        // The buffers of a large network: the run ends like any other failure.
        RemoveTemporaryFiles();
        Fail(Texts::kNoMemory);
    }
    RunOutcome failed;
    failed.result = kFailed;
    return failed;
}

RunOutcome AdjustmentRun::RunSteps() {
    RunOutcome outcome;
    outcome.result = kFailed;
    if (request_.freeNetwork) {
        Fail(Texts::kFreeNetwork);
        return outcome;
    }
    const std::string& data = request_.dataPath;
    Progress(std::string(Texts::kScanning) + data + Texts::kScanningEnd);
    ScanResult scan;
    FailureDetail detail;
    if (Failure f = points_.Scan(data, scan, detail); f != Failure::None) {
        ReportDetail(detail);
        Fail(f == Failure::BadHeader ? std::string(Texts::kBadHeaders)
                                     : std::string(Texts::kCannotOpen) + data);
        return outcome;
    }
    Progress(Texts::kOk);
    Progress(Texts::kLoadingPoints);
    if (Failure f = points_.Load(data, detail); f != Failure::None) {
        ReportDetail(detail);
        Fail(f == Failure::OpenData ? std::string(Texts::kCannotOpen) + data
                                    : std::string(Texts::kProvisional));
        return outcome;
    }
    Progress(Texts::kPointsTotal + Int(static_cast<long long>(points_.points.size()), 0) +
             Texts::kPointsTotalEnd);

    std::tm now{};
    if (request_.runTime) {
        now = *request_.runTime;
    } else {
        std::time_t t = std::time(nullptr);
        localtime_r(&t, &now);
    }
    RemoveTemporaryFiles();
    listing_ = std::make_unique<ListingWriter>(points_, settings_, data, PrintFilePath(), now);

    bool ok = true;
    if (request_.mode == RunMode::Levels) {
        ok = RunPass(PassKind::Levels, scan.largestGroup);
    } else {
        ok = RunPass(PassKind::Plan, scan.largestGroup);
        if (ok && request_.mode == RunMode::PlanThenLevels) ok = RunPass(PassKind::Levels, scan.largestGroup);
    }
    if (!ok || !WriteOutput(outcome)) {
        RemoveTemporaryFiles();
        return outcome;
    }
    RemoveTemporaryFiles();
    Progress(Texts::kDone);
    outcome.result = 0;
    return outcome;
}

void AdjustmentRun::RemoveTemporaryFiles() {
    std::error_code ignored;
    std::filesystem::remove(PrintFilePath(), ignored);
    std::filesystem::remove(BandFilePath(), ignored);
}

// Output: the coordinate file only after convergence of an adjusting run that is
// not analysis-only; otherwise its path is emptied and a coordinate file the caller
// left there is emptied too, so that no earlier coordinates pass for this run's.
bool AdjustmentRun::WriteOutput(RunOutcome& outcome) {
    outcome.converged = adjusted_ && !anyUnconverged_;
    outcome.coordinatesWritten = outcome.converged && !request_.analysisOnly;
    for (const PassSummary& pass : passes_) outcome.iterations += pass.iterations;
    if (!outcome.coordinatesWritten && !request_.coordinatePath.empty()) {
        std::error_code ignored;
        if (std::filesystem::exists(request_.coordinatePath, ignored)) {
            std::ofstream(request_.coordinatePath, std::ios::binary | std::ios::trunc);
        }
        request_.coordinatePath.clear();
    }
    if (outcome.coordinatesWritten) {
        Progress(std::string(Texts::kCoordinatesTo) + request_.coordinatePath + "\r\n");
    }
    Progress(std::string(Texts::kListingTo) + request_.listingPath + "\r\n");
    if (listing_->Write(request_.listingPath, request_.coordinatePath, request_.knownPoints,
                        sinks_.progress) != ListingWriter::Ok) {
        return Fail("\r\n" + std::string(Texts::kCannotOpen) + request_.listingPath + "\r\n");
    }
    return true;
}

bool AdjustmentRun::RunPass(PassKind kind, int largestGroup) {
    PassEngine engine(kind, points_, settings_, request_.dataPath, sinks_.progress);
    Progress(std::string(Texts::kConnecting) + request_.dataPath + Texts::kConnectingEnd);
    FailureDetail detail;
    if (engine.Connect(detail) != Failure::None) {
        ReportDetail(detail);
        return Fail(detail.failure == Failure::OpenData ? std::string(Texts::kCannotOpen) + request_.dataPath
                                                        : std::string(Texts::kNetBuilding));
    }
    Progress(Int(engine.ActivePoints(), 0) +
             (kind == PassKind::Plan ? Texts::kAdjustedPlan : Texts::kAdjustedLevels));
    PassSummary summary;
    summary.kind = kind;
    if (engine.ActivePoints() == 0) {
        // Nothing to adjust; the pass still takes the file's settings for the listing.
        engine.BuildGroups(BuildMode::Listing, "", detail);
        passes_.push_back(summary);
        return true;
    }
    if (!Order(engine, largestGroup)) return false;
    Progress(Texts::kSorting);
    Progress(Texts::kOk);
    if (!BuildGroupsAndMatrix(engine)) return false;
    if (!Adjust(engine, summary)) return false;
    if (!ListPass(engine, summary)) return false;
    adjusted_ = true;
    // Coordinates of one pass are as good as the worst pass of the run.
    anyUnconverged_ = anyUnconverged_ || !summary.converged;
    passes_.push_back(summary);
    return true;
}

// The observation groups and the normal equations' set-up (their order, pattern and
// storage, from the connectivity alone) need nothing of each other: the set-up runs
// beside the walk over the observations.
bool AdjustmentRun::BuildGroupsAndMatrix(PassEngine& engine) {
    auto matrix = Beside([&engine] { engine.AllocateMatrix(); });
    // When the observations fail, the run ends with their message alone, as it did
    // when the matrix came after them: the set-up is waited for (or, on one thread,
    // never run) and whatever it threw is dropped with it.
    if (!BuildGroups(engine, BuildMode::First)) return false;
    matrix.get();
    return true;
}

// The cofactors of a converged pass and the listing's observation part (the groups
// read again at the final coordinates, with their residuals) need nothing of each
// other either: the listing is made beside the inversion. Its walk reports nothing
// as it goes, so the progress and the messages come as they would one after the
// other: the cofactors' outcome first.
bool AdjustmentRun::ListPass(PassEngine& engine, const PassSummary& summary) {
    std::future<Failure> cofactors;
    if (summary.converged) cofactors = Beside([&engine] { return engine.ComputeCofactors(); });
    FailureDetail detail;
    const Failure walked = engine.BuildGroups(BuildMode::Listing, "", detail);
    if (!cofactors.valid()) engine.ReleaseMatrix();
    const bool appended = walked == Failure::None && listing_->AppendPass(engine, summary.sigma0);
    if (cofactors.valid()) {
        // The caller takes its turns while the inversion finishes.
        while (cofactors.wait_for(std::chrono::milliseconds(20)) == std::future_status::timeout)
            HeartbeatNow();
        const Failure inverted = cofactors.get();
        engine.ReleaseMatrix();
        if (inverted != Failure::None) return Fail(Texts::kCofactors);
        Progress(Texts::kOk);
    }
    if (walked != Failure::None) return GroupsFailed(walked, detail);
    if (!appended) return Fail(Texts::kPrintFile);
    return true;
}

bool AdjustmentRun::Order(PassEngine& engine, int largestGroup) {
    bool optimise = request_.optimiseOrder && engine.Kind() == PassKind::Plan;
    double estimate = optimise ? engine.OptimiseOrder(largestGroup, request_.largestOrderEstimate, true)
                               : engine.OrderFrom(-1, largestGroup);
    if (estimate > request_.largestOrderEstimate && !optimise) {
        // No better order is searched for more than once: the run goes on with the
        // best order the search found.
        estimate = engine.OptimiseOrder(largestGroup, request_.largestOrderEstimate, true);
    }
    if (estimate < 0) return Fail(Texts::kNetBuilding);
    const double pointsKb = static_cast<double>(points_.points.size()) * 74 / 1024;
    Progress(std::string(Texts::kMemory) + Fixed(pointsKb + estimate, 0, 1) + Texts::kMemoryEnd);
    return true;
}

bool AdjustmentRun::BuildGroups(PassEngine& engine, BuildMode mode) {
    const bool first = mode == BuildMode::First;
    if (first) Progress(std::string(Texts::kReadingGroups) + request_.dataPath + Texts::kReadingGroupsEnd);
    FailureDetail detail;
    const std::string band = mode == BuildMode::Listing ? std::string() : BandFilePath();
    if (Failure f = engine.BuildGroups(mode, band, detail); f != Failure::None)
        return GroupsFailed(f, detail);
    if (first) Progress(Texts::kOk);
    return true;
}

bool AdjustmentRun::GroupsFailed(Failure failure, const FailureDetail& detail) {
    ReportDetail(detail);
    if (failure == Failure::BadSetting)
        return Fail(Texts::kBadSetting + std::string(TrimSpaces(detail.what)));
    if (failure == Failure::BandFile) return Fail(Texts::kBandFile);
    return Fail(std::string(Texts::kCannotOpen) + request_.dataPath);
}

bool AdjustmentRun::Adjust(PassEngine& engine, PassSummary& summary) {
    double correctionSum = 0;
    for (int iteration = 1;; ++iteration) {
        Progress(Texts::kIteration + Int(iteration, 0) + Texts::kIterationEnd);
        Progress(Texts::kIterationSolving);
        IterationResult result;
        Failure f = engine.Iterate(iteration, request_.analysisOnly, result);
        if (f == Failure::NormalEquations) return Fail(Texts::kNormalEquations);
        if (f == Failure::Inverting) {
            Progress(Texts::kInvertingFailed);
            return false;
        }
        Progress(Texts::kLargestCorrection + Fixed(result.largestCorrection, 0, 3) + Texts::kSigmaZero +
                 Fixed(result.sigma0, 0, 2) + "\r\n");
        summary.iterations = iteration;
        summary.sigma0 = result.sigma0;
        correctionSum += result.largestCorrection;
        if (!result.notFinite.empty()) {
            Progress(Texts::kNotFinite + result.notFinite + Texts::kNotFiniteEnd);
            summary.converged = false;
            return true;
        }
        if (result.state == IterationState::Unconverged) {
            Progress(Texts::kIterationLimit);
            summary.converged = false;
            return true;
        }
        if (result.state != IterationState::Converged) continue;
        if (correctionSum > kRebuildAfter) {
            // Every iteration counts against the limit, rebuilt or not: a network
            // without redundancy (sigma zero 0) "converges" at every pass and would
            // otherwise rebuild for ever.
            if (iteration >= kLastIteration) {
                Progress(Texts::kIterationLimit);
                summary.converged = false;
                return true;
            }
            correctionSum = 0;
            Progress(Texts::kRebuild);
            if (!BuildGroups(engine, BuildMode::Rebuild)) return false;
            continue;
        }
        // The cofactors follow, beside the listing's pass.
        summary.converged = true;
        Progress(Texts::kStandardErrors);
        for (int p = 0; p < engine.ActivePoints(); p += 5) Progress(Texts::kStandardErrorsDot);
        return true;
    }
}

} // namespace Netadj
