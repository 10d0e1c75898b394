// The full "rebuild" of 100,000 coded shots through the reprocess pipeline
// (stages 2 + 4 + 8: every shot re-coordinated, the feature tree built from
// the raw grid, the survey drawn with the depends table, control shots and
// parallel strings, the failure snapshot taken) and the "tri" dump of the same
// project. Prints the entities, feature rows and dump lines made beside the
// times (best of three) and the goals: rebuild under 4 s, dump under 0.3 s.

#include <cstdio>
#include <fstream>

#include "DrawingBenchData.h"
#include "bench/common/BenchLimits.h"
#include "cad/ui/CADctrlWidget.h"
#include "drawing/ReprocessStages.h"
#include "drawing/SurveyDrawing.h"

using namespace drawing_bench;

namespace {

constexpr int kShots = 100000;

int LinesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    OffscreenRun run(argc, argv);
    const std::string folder = MakeSymbolFolder();
    vn::App().strWorkFolder = folder;

    frmLib lib;
    MakeLibrary(lib);
    frmGrids grids(lib);
    MakeShots(grids, kShots);
    double rebuild = 1e9, dump = 1e9;
    std::size_t entities = 0;
    int lines = 0;
    for (int run = 0; run < 3; ++run) {
        cad::CADctrlWidget cad;
        cad.PaperSpace().SetPrintingScale(500);
        drawing::SurveyDrawing drawing(grids, lib, cad);
        drawing.Walk().SetFeedback([](const std::string&) {});
        ReprocessStage stage;
        auto start = Clock::now();
        drawing.Reprocess(drawing::RecoordinateShots + drawing::RebuildFeatures + drawing::RedrawAll, stage);
        rebuild = std::min(rebuild, SecondsSince(start));
        entities = cad.Drawing().Model().entities.Count();
        start = Clock::now();
        const std::string path = drawing.Dump().BatchTriangulationPreparation();
        dump = std::min(dump, SecondsSince(start));
        lines = LinesOf(path) - 1;
    }
    std::printf("rebuild of %d shots: %zu entities, %d feature rows in %.3f s (goal under 4 s: %s)\n", kShots,
                entities, grids.gridFeat.Rows(), rebuild, rebuild < 4 ? "met" : "MISSED");
    std::printf("tri dump of %d shots: %d lines in %.3f s (goal under 0.3 s: %s)\n", kShots, lines, dump,
                dump < 0.3 ? "met" : "MISSED");
    vn::bench::Limits limits;
    limits.AtMost("rebuild seconds", rebuild, 4.0);
    limits.AtMost("tri dump seconds", dump, 0.3);
    std::filesystem::remove_all(folder);
    return limits.ExitStatus();
}
