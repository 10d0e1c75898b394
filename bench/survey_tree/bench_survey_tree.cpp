// The feature-tree build at scale: 10,000, 50,000 and 100,000 shots of 300
// features (strings of 5 to 200 points with start and end codes, a point feature
// holding 30% of the shots as spot levels, and stations). Reference, in the same
// run: one pass reading each shot's code and id, parsing the code and adding one
// row per shot to an empty grid. Prints the build time, the ratio to the
// reference (target at most 3 at 100,000) and time(100,000) / time(10,000)
// (target at most 12). Then the rebuild of one feature's 1,000 shots, selected,
// against the full build (target at most 0.2). Each figure is the best of three runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/common/BenchLimits.h"
#include "bench/common/SurveyBenchData.h"
#include "core/AppGlobals.h"
#include "core/VnError.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"
#include "survey/modMyGetFeature.h"

namespace {

using survey_bench::MakeLibrary;
using survey_bench::SecondsSince;
using survey_bench::SilentLog;

void MakeShots(frmGrids& grids, int shots) {
    vn::grid::Grid& g = grids.gridRAW.VSFlexgrid();
    int id = grids.rcol("5", false), code = grids.rcol("4", false);
    std::mt19937 random(9);
    g.SetRows(shots + 1);
    survey_bench::GenerateCodes(shots, random, [&](int row, const std::string& text) {
        g.SetTextMatrix(row, id, std::to_string(row));
        g.SetTextMatrix(row, code, text);
    });
    // One feature of 1,000 shots spread over the grid, in strings of 50.
    for (int i = 0; i < 1000 && i * (shots / 1000) + 1 <= shots; ++i)
        g.SetTextMatrix(i * (shots / 1000) + 1, code, "C300" + std::to_string(i / 50 + 1));
}

// Rebuilds feature F300 alone: its rows removed from the tree, its shots selected.
double SelectedRebuildSeconds(frmGrids& grids) {
    auto group = FeatureRows::Find(grids.gridFeat, "F300 Features");
    if (group) group->RemoveNode();
    int code = grids.rcol("4", false);
    for (int row = 1; row < grids.gridRAW.Rows(); ++row)
        grids.gridRAW.VSFlexgrid().Selection().SetIsSelected(
            row, grids.gridRAW.TextMatrix(row, code).rfind("C300", 0) == 0);
    auto start = std::chrono::steady_clock::now();
    grids.CreateFeatureGrid(false);
    return SecondsSince(start);
}

double ReferenceSeconds(frmGrids& grids, frmLib& lib) {
    vn::grid::Grid out(1, 10);
    int id = grids.rcol("5", false), code = grids.rcol("4", false);
    const vn::grid::Grid& g = grids.gridRAW.VSFlexgrid();
    FeatureDefinition d;
    auto start = std::chrono::steady_clock::now();
    for (int row = 1; row < g.Rows(); ++row) {
        std::string text(g.TextView(row, code));
        std::string point(g.TextView(row, id));
        modMyGetFeature::MyGetFeature(lib.Table(), text, d);
        out.AddItem(point);
    }
    return SecondsSince(start);
}

} // namespace

int main(int argc, char** argv) {
    SilentLog log;
    vn::SetProgramLog(&log);
    std::vector<int> sizes = {10000, 50000, 100000};
    if (argc > 1) sizes = {std::atoi(argv[1])};
    double first = 0, last = 0;
    for (int shots : sizes) {
        frmLib lib;
        MakeLibrary(lib);
        frmGrids grids(lib);
        MakeShots(grids, shots);
        // The best of three runs of each, so that a busy machine shows less.
        double reference = 1e9, build = 1e9;
        for (int run = 0; run < 3; ++run) {
            reference = std::min(reference, ReferenceSeconds(grids, lib));
            grids.gridFeat.SetRows(1); // each build starts from an empty tree, as the first does
            auto start = std::chrono::steady_clock::now();
            grids.CreateFeatureGrid(true);
            build = std::min(build, SecondsSince(start));
        }
        std::printf("%6d shots: build %.1f ms (%d feature rows), reference %.1f ms, ratio %.2f\n", shots,
                    build * 1e3, grids.gridFeat.Rows(), reference * 1e3, build / reference);
        if (shots == 100000)
            vn::bench::RunLimits().AtMost("build against the reference", build / reference, 3.0);
        double selected = 1e9;
        for (int run = 0; run < 3; ++run) selected = std::min(selected, SelectedRebuildSeconds(grids));
        std::printf("        selected rebuild of one feature's 1,000 shots: %.1f ms, %.2f of the full build "
                    "(target at most 0.2)\n",
                    selected * 1e3, selected / build);
        vn::bench::RunLimits().AtMost("selected rebuild share", selected / build, 0.2);
        if (first == 0) first = build;
        last = build;
    }
    if (sizes.size() > 1)
        std::printf("time at %d / time at %d: %.1f (target at most 12)\n", sizes.back(), sizes.front(),
                    last / first);
    if (sizes.size() > 1) vn::bench::RunLimits().AtMost("time growth over the sizes", last / first, 12.0);
    return vn::bench::RunLimits().ExitStatus();
}
