#pragma once
// The control computation run without its window: what an import runs, and
// what "comps" and "trav" run until the computations window is built. A run
// reads the settings and the raw grid's control observations, solves the
// stations (traverse search, hanging legs, resections, heights), adjusts the
// traverses, runs least squares when the import settings ask for it, writes
// the report "Report.html" in the data root and accepts the results into the
// raw grid (the tolerance question answered by the message routine, so from
// --answers when headless). The composition root makes one for the program.
#include "Computation.h"
#include "MensorControl.h"
#include "survey/hosts/Computations.h"

#include <functional>
#include <string>

namespace vn::grid {
class Grid;
}

namespace vn::compute {

class ComputationsRun final : public Computations {
public:
    // The raw grid of the open project (asked at each run: a project load may
    // replace it) and the libraries' paths ("" finds them the usual way).
    ComputationsRun(std::function<vn::grid::Grid&()> rawGrid, std::string mensorPath, std::string netadjPath)
        : rawGrid_(std::move(rawGrid)), mensorPath_(std::move(mensorPath)),
          netadjPath_(std::move(netadjPath)) {}

    // True when the results were accepted into the raw grid (and after an
    // error, which the run reports itself); false when the run was cancelled.
    // Input the user is told was refused (vn::CommandRefused) passes on.
    bool StartComputations(bool& interact) override;

    // After a run that wrote its report: its path (the program opens it in the
    // desktop's browser on screen).
    std::function<void(const std::string& reportPath)> reportWritten;
    // The computations window (set on screen): runs an interactive run with the
    // window shown until Accept or Cancel. Unset, every run is the automatic one.
    std::function<void(Computation& c)> window;
    // The "Computations Warning" box (set on screen), handed to every run's
    // accept step. Unset, the message routine asks.
    std::function<void(Computation&, const std::string& text, bool resetVisible, bool resetEnabled)>
        tolFailuresDialog;
    // The report of the last run ("" before one).
    const std::string& LastReport() const { return lastReport_; }

private:
    void Prepare(Computation& c);
    void Run(Computation& c);

    std::function<vn::grid::Grid&()> rawGrid_;
    std::string mensorPath_;
    std::string netadjPath_;
    CompModuleState module_;
    MensorControl mensor_;
    std::string lastReport_;
};

} // namespace vn::compute
