// Cross sections 40 m wide at 10 m intervals along a 10 km line over a model of
// 900,000 points: every section cut through the surface control and cached
// (target: under 1 s for the 1,000), then sections redrawn from the cache
// (target: under 20 ms each), and a fly-through of 1,000 sections, each cut and
// drawn (target: under 20 ms each). Prints what was made beside the times.
#include "bench/common/BenchLimits.h"
#include "core/AppGlobals.h"
#include "tessel/Tessel.h"
#include "tessel/tests/ModelFixture.h"
#include "tools/sections/frmSections.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

constexpr int kAlong = 10001; // grid points along the line, 1 m apart
constexpr int kAcross = 90;   // grid points across it: 900,090 in all
constexpr double kLength = 10000.0;

double Ground(double x, double y) {
    return 50.0 + 0.002 * x + 0.05 * y + 2.0 * std::sin(x / 37.0) * std::cos(y / 11.0);
}

} // namespace

int main() {
    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / ("bench_sections_" + std::to_string(::getpid()));
    fs::create_directories(work);
    vn::AppGlobals& app = vn::App();
    app.strWorkFolder = work.string();
    app.strProjectFile = (work / "Bench.VN5").string();

    auto start = Clock::now();
    app.strSurfaceFile = tessel_test::WriteModel(
        (work / "SURFACE1").string(), tessel_test::GridModel(kAlong, kAcross, 0.0, -44.5, 1.0, Ground));
    std::printf("model of %d points written in %.2f s\n", kAlong * kAcross, Seconds(start));

    std::unique_ptr<TESSELLib::_DTessel, void (*)(TESSELLib::_DTessel*)> control(CreateTesselCtrl(),
                                                                                 DestroyTesselCtrl);
    cadengine::Document plan;
    vn::sections::SectionServices services;
    services.projectDrawing = [&plan] { return &plan; };
    services.surface = &control->Host();
    vn::sections::frmSections sections(services);
    sections.controls.txtMaxOffsetLeft = "20";
    sections.controls.txtMaxOffsetRight = "20";
    sections.controls.txtYAxisInterval = "1";
    sections.controls.chkShowChainages = true;

    auto line = plan.NewEntity<cadengine::PolylineEntity>();
    line->vertices = {{{0, 0, 0}, 0}, {{kLength, 0, 0}, 0}};
    std::string handle = plan.Add(std::move(line))->HandleString();
    start = Clock::now();
    sections.SetupBrelSections(handle, false, 1);
    sections.Start(); // the first section reads the model
    std::printf("set-up and first section (the model read): %.3f s\n", Seconds(start));

    // Every chainage of the list cut and cached, its profile drawn into a block.
    sections.VDPreview.Tables().AddBlock("BENCH", {0, 0, 0});
    sections.settings.objBlock = "BENCH";
    const int rows = sections.grdXSChainage.Rows() - 1;
    size_t polylines = 0;
    start = Clock::now();
    for (int r = 1; r <= rows; ++r) {
        sections.settings.dChainage = sections.grdXSChainage.RowData(r).AsNumber();
        const std::string handles = sections.MakePolysFromXSFile(app.strSurfaceFile, 2, 3);
        polylines += static_cast<size_t>(std::count(handles.begin(), handles.end(), ','));
    }
    const double cut = Seconds(start);
    size_t lines = 0;
    for (int c = 0; c < sections.grdFileStore.Cols(); ++c) lines += sections.grdFileStore.Lines(c).size();
    std::printf(
        "%d cross sections cut and cached: %.3f s (%.3f ms each), %d cache columns, %zu section points, "
        "%zu profiles  [target under 1 s]\n",
        rows, cut, cut / rows * 1e3, sections.grdFileStore.Cols(), lines, polylines);
    vn::bench::Limits limits;
    limits.AtMost("1,000 sections cut seconds", cut, 1.0);

    // Sections redrawn from the cache: a new block each with profile, dropdowns,
    // drop lines, datum, captions and level axis.
    constexpr int kRedraws = 200;
    size_t entities = 0;
    start = Clock::now();
    for (int r = 1; r <= kRedraws; ++r) {
        sections.navigation.grdXSChainage_RowColChange(r * 5);
        if (const cadengine::Block* block = sections.VDPreview.FindBlock(sections.settings.objBlock))
            entities += block->entities.Count();
    }
    const double redraw = Seconds(start);
    std::printf("%d section redraws from the cache: %.3f s (%.3f ms each), %zu entities drawn  [target under "
                "20 ms each]\n",
                kRedraws, redraw, redraw / kRedraws * 1e3, entities);
    limits.AtMost("redraw from the cache ms each", redraw / kRedraws * 1e3, 20.0);

    // The fly-through over the first 1,000 whole chainages: each a new section,
    // cut and drawn, the picture's block made at every step.
    constexpr int kFlown = 1000;
    sections.navigation.grdXSChainage_RowColChange(1);
    sections.navigation.scroll.max = kFlown + 1;
    const int before = sections.redraws;
    start = Clock::now();
    sections.navigation.btnFly_Click();
    const double flown = Seconds(start);
    const int shown = sections.redraws - before;
    std::printf("fly-through of %d sections: %.3f s (%.3f ms each), %zu blocks in the view  [target under "
                "20 ms each]\n",
                shown, flown, flown / std::max(shown, 1) * 1e3, sections.VDPreview.Tables().Blocks().Count());

    limits.Require("the fly-through showed sections", shown > 0);
    limits.AtMost("fly-through ms each", flown / std::max(shown, 1) * 1e3, 20.0);
    fs::remove_all(work);
    return limits.ExitStatus();
}
