// Speed of "Build Road Preview" on a 10 km road (a straight running east) with a 12-point template (six
// features a side) every 5 m, its batters carried to a 900,000-point ground model by the surface control.
// Goal: under 2 s. Printed with the template points and batter points made;
// the figure is the best of three runs, as other work on the machine only
// slows a run.
#include "bench/common/BenchLimits.h"
#include "core/AppGlobals.h"
#include "tessel/Tessel.h"
#include "testsupport/RecordingCADctrl.h"
#include "testsupport/RecordingFakes.h"
#include "tools/roads/AlignorControl.h"
#include "tools/roads/frmRoads.h"
#include "tools/roads/tests/RoadFixture.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace vn::roads;

constexpr int kGroundPoints = 900000;
// The vertical and template grids in main spell this length out as the text "10000", so a change
// here has to be made there as well.
constexpr double kLength = 10000.0;

// The two waves add at most 1.5 + 0.5, so the ground stays between 98 and 102, on both sides of
// the 100 entered at each end of the vertical grid.
double Ground(double x, double y) {
    return 100 + 1.5 * std::sin(x / 350) + 0.5 * std::cos(y / 90);
}

// Ground points over the road's corridor (80 m either side and past each
// end), written as the surface control's point dump, triangulated.
std::string GroundModel(TESSELLib::_DTessel& control, const fs::path& work, double minX, double minY,
                        double maxX, double maxY) {
    const std::string dump = (work / "GROUND.SRT").string();
    std::FILE* f = std::fopen(dump.c_str(), "wb");
    std::fprintf(f, "VN5 Mass Triangulation Dump\r\n");
    // The fixed seed repeats the same ground on every run of one build, which keeps its times
    // comparable.
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> x(minX, maxX), y(minY, maxY);
    for (int i = 1; i <= kGroundPoints; ++i) {
        const double px = x(random), py = y(random);
        // The height comes from the unrounded position; all three values are then cut to three
        // decimals. The point number i starts at 1.
        std::fprintf(f, "\"GROUND\",%.3f,%.3f,%.3f,%d,P,0,0\r\n", px, py, Ground(px, py), i);
    }
    // Closed before the control reads the file, as records still in the stdio buffer would be
    // missing from the model.
    std::fclose(f);
    TESSELLib::Variant silent(int32_t{2});
    control.BatchTriangulate(dump, silent);
    return (work / "GROUND.TRI").string();
}

struct Counts {
    long templatePoints = 0, batterPoints = 0;
};

// The vertices the build gave the drawing, batter strings apart.
Counts CountVertices(const std::vector<std::string>& calls) {
    Counts counts;
    // Carried from call to call: an appendPoly call doesn't name its string, so it counts towards
    // the kind set by the last CREATEpoly.
    bool batter = false;
    for (const std::string& call : calls) {
        // rfind with position 0 tests only the start of the text. The creating call counts as a
        // vertex itself, so a CREATEpoly ending in "-Batter" and three appendPoly calls give 4
        // batter points; other calls are skipped and leave the flag alone.
        if (call.rfind("CREATEpoly ", 0) == 0)
            batter = call.ends_with("-Batter");
        else if (call.rfind("appendPoly", 0) != 0)
            continue;
        (batter ? counts.batterPoints : counts.templatePoints) += 1;
    }
    return counts;
}

} // namespace

int main() {
    // The process id keeps runs going on at the same time out of each other's folder.
    const fs::path work = fs::temp_directory_path() / ("vn_bench_roads-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "Templates");
    vn::App().strWorkFolder = work.string();
    vn::test::RecordingMessageRoutine messages;

    AlignorControl alignor;
    if (!alignor.Load(VN_ALIGNOR_LIBRARY)) {
        std::printf("the road alignment control did not load: %s\n", alignor.Error().c_str());
        return 1;
    }
    vn::test::RecordingCADctrl cad;
    frmRoads roads{nullptr, cad};
    roads.SetControl(alignor.Control());
    roads.Start_Form();
    roads.txtTemplateFolder = (work / "Templates").string();
    roads.grids.gridHRZ.SetRows(1);
    test::HorizontalBuilder(roads.grids.gridHRZ, 0, 10000, 20000, test::Degrees(90)).Straight(kLength).End();
    roads.grids.gridVRT.SetRows(1);
    AppendGridRow(roads.grids.gridVRT, {"1", "Straight", "0", "100", "0", "", "", "10000"});
    AppendGridRow(roads.grids.gridVRT, {"2", "End", "10000", "100", "0"});
    roads.grids.gridTMPdef.SetRows(1);
    AppendGridRow(roads.grids.gridTMPdef, {"1", "Lane", "3.650", "-0.07"});
    AppendGridRow(roads.grids.gridTMPdef, {"2", "Edge", "0.500", "-0.02"});
    AppendGridRow(roads.grids.gridTMPdef, {"3", "Kerb", "0.010", "0.10"});
    AppendGridRow(roads.grids.gridTMPdef, {"4", "Footway", "2.000", "0.04"});
    AppendGridRow(roads.grids.gridTMPdef, {"5", "Back", "0.500", "0.00"});
    AppendGridRow(roads.grids.gridTMPdef, {"6", "Batter", "4.000", "2.00"});
    // Saved once the template folder is set and the six definition rows are in, as the template
    // rows below refer to it by the name BENCH.
    roads.btnSaveTmp_Click("BENCH");
    roads.grids.gridTMP.SetRows(1);
    AppendGridRow(roads.grids.gridTMP, {"1", "0", "BENCH", "BENCH"});
    AppendGridRow(roads.grids.gridTMP, {"2", "10000", "BENCH", "BENCH"});
    // 10,000 / 5 makes 2,000 steps along the road.
    roads.previewInterval = 5;
    roads.chkExtendBatter = true;

    TESSELLib::_DTessel* control = CreateTesselCtrl();
    const auto modelStart = Clock::now();
    // The rectangle follows the alignment, which starts at 10000, 20000 and runs east: 10,160 m by
    // 160 m, or a little over one point to every two square metres.
    const std::string model =
        GroundModel(*control, work, 10000 - 80, 20000 - 80, 10000 + kLength + 80, 20000 + 80);
    std::printf("ground model: %d points triangulated in %.2f s (not timed below)\n", kGroundPoints,
                std::chrono::duration<double>(Clock::now() - modelStart).count());
    vn::App().ProjectSettings.ModelSettings.strModelFile = model;
    vn::App().Tessel = &control->Host();

    // Larger than any real run, so the first time replaces it.
    double best = 1e9;
    Counts counts;
    for (int run = 0; run < 3; ++run) {
        // The recorder keeps adding calls, so without this the counts would cover all the builds
        // so far instead of one. It is done before the clock starts.
        cad.calls.clear();
        const auto start = Clock::now();
        const bool built = roads.btnBuildRoad_Click();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
        if (!built) {
            std::printf("the build failed: %s\n", roads.LastProblem.c_str());
            return 1;
        }
        counts = CountVertices(cad.calls);
    }
    std::printf("road preview, 10 km, 12-point template every 5 m: %ld template points, %ld batter points "
                "in %.3f s (goal 2 s)\n",
                counts.templatePoints, counts.batterPoints, best);
    // Cleared before the control is destroyed, as the global holds the address of that control's
    // host and would be left dangling.
    vn::App().Tessel = nullptr;
    DestroyTesselCtrl(control);
    fs::remove_all(work);
    vn::bench::Limits limits;
    // A build that drew nothing would be fast, so the time counts only beside proof that both
    // kinds of point were made.
    limits.Require("template and batter points made", counts.templatePoints > 0 && counts.batterPoints > 0);
    limits.AtMost("road preview seconds", best, 2.0);
    return limits.ExitStatus();
}
