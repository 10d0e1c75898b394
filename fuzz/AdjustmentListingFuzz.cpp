// The adjustment listing as the computations read it back: its final coordinates
// for the station table (read, or refused with a reason; every point a station
// row) and the least-squares report page built from it. The first byte picks a
// plan or a level listing; failures are not trapped, so a fault shows as a crash.
#include "FuzzSupport.h"
#include "QuietSetup.h"
#include "compute/Computation.h"
#include "compute/LeastSquares.h"
#include "compute/Reports.h"
#include "core/VnError.h"
#include "platform/grid/Grid.h"
#include "platform/profile/FileContents.h"

#include <filesystem>

using namespace vn::compute;
using namespace vn::compute::modVarnelComps;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzz::QuietProgram();
    vn::SetDebugFlag(true);
    const bool plan = data[0] % 2 == 0;
    const std::string text(fuzz::Bytes(data + 1, size - 1));
    constexpr int kStationRows = 6;
    const std::vector<std::string> lines = vn::files::SplitLines(text);
    try {
        size_t next = 0;
        for (const ListedPoint& p :
             ReadFinalCoordinates(lines, plan ? kLsqPlan : kLsqLevels, kStationRows, next))
            fuzz::Check(p.row >= 1 && p.row < kStationRows, "a listed point outside the station table");
    } catch (const ListingError& refused) {
        fuzz::Check(!refused.what.empty(), "a refused listing without a reason");
    }

    static vn::grid::Grid raw(1, 1, 1, 0);
    static vn::CompSettings settings;
    static CompModuleState module;
    Computation c(raw, settings, module);
    c.workFolder = fuzz::Scratch().string();
    c.strTempLSQ = (fuzz::Scratch() / "TempLSQ.html").string();
    std::filesystem::remove(fuzz::Scratch() / "BPlan.txt");
    std::filesystem::remove(fuzz::Scratch() / "BElev.txt");
    fuzz::WriteScratch(plan ? "BPlan.txt" : "BElev.txt", text);
    LoadReports(c);
    return 0;
}
