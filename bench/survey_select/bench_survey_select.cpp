// Selection between the grids at scale: 10,000 and 100,000 points of 300
// features (strings of 5 to 200 points, a point feature holding 30% of the
// points). Reference, in the same run: one pass reading every point row's Raw
// cell and its raw row's coordinate text (for the window, that text's easting and
// northing read as numbers too). Prints each operation's time and its
// ratio to the reference (target at most 3), time(100,000) / time(10,000) per
// operation against the same growth of the reference (target at most 2.5: the
// reference itself grows 15 to 50 times, as the smaller grids stay in the cache
// and the larger do not; a linear operation grows about as it does, up to 1.9
// times for one that runs faster than the reference while its data is in the
// cache, and a quadratic one ten times more), and the moving of 10,000 points of one string to another feature
// (target under 1 s).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/common/BenchLimits.h"
#include "bench/common/SurveyBenchData.h"
#include "core/AppGlobals.h"
#include "core/QivPoints.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"

namespace {

using survey_bench::MakeLibrary;
using survey_bench::SecondsSince;
using survey_bench::SilentLog;

constexpr int kMovedPoints = 10000;

// The best of five runs.
double Timed(const std::function<void()>& run) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, SecondsSince(start));
    }
    return best;
}

// Shots with coordinates on a 1,000 m square; with a long string, the last
// kMovedPoints shots form one string of feature F300.
void MakeShots(frmGrids& grids, int shots, bool longString) {
    vn::grid::Grid& g = grids.gridRAW.VSFlexgrid();
    int id = grids.rcol("5", false), code = grids.rcol("4", false), xyz = grids.rcol("373839", true);
    std::mt19937 random(9);
    g.SetRows(shots + 1);
    int last = longString ? shots - kMovedPoints : shots;
    auto shot = [&](int row, const std::string& text) {
        g.SetTextMatrix(row, id, std::to_string(row));
        g.SetTextMatrix(row, code, text);
        g.SetTextMatrix(row, xyz,
                        Qivutils::Pt3DToCSV({random() % 1000000 / 1000.0, random() % 1000000 / 1000.0, 0}));
    };
    int row = survey_bench::GenerateCodes(last, random, shot);
    for (; row <= shots; ++row) shot(row, row == last + 1 ? "C3001+" : "C3001");
}

// The reference: every point row's raw row and its coordinate text read; with
// `parse`, the easting and northing of that text read as numbers too, the least
// a window selection must do for each point.
double ReferenceSeconds(frmGrids& grids, bool parse) {
    const vn::grid::Grid& f = grids.gridFeat.VSFlexgrid();
    const vn::grid::Grid& r = grids.gridRAW.VSFlexgrid();
    int xyz = grids.rcol("373839", false);
    double total = 0;
    double seconds = Timed([&] {
        total = 0;
        for (int row = 1; row < f.Rows(); ++row) {
            if (f.Outline().Level(row) != 3) continue;
            int raw = vb::ClampedInt(vb::Val(f.TextView(row, FieldOrder.FeatRaw)));
            if (raw <= 0 || raw >= r.Rows()) continue;
            const std::string_view text = r.TextView(raw, xyz);
            if (!parse) {
                total += static_cast<double>(text.size());
                continue;
            }
            const std::size_t comma = text.find(',');
            const std::string_view north =
                comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
            total += vb::Val(text.substr(0, comma)) + vb::Val(north.substr(0, north.find(',')));
        }
    });
    if (total == 0) std::printf("(no coordinates read)\n");
    return seconds;
}

void SelectAllRaw(frmGrids& grids) {
    for (int row = 1; row < grids.gridRAW.Rows(); ++row)
        grids.gridRAW.VSFlexgrid().Selection().SetIsSelected(row, true);
}

} // namespace

int main(int argc, char** argv) {
    SilentLog log;
    vn::SetProgramLog(&log);
    std::vector<int> sizes = {10000, 100000};
    if (argc > 1) sizes = {std::atoi(argv[1])};
    std::map<std::string, std::vector<double>> times;
    std::vector<double> references;
    for (int points : sizes) {
        frmLib lib;
        MakeLibrary(lib);
        frmGrids grids(lib);
        MakeShots(grids, points, points >= 2 * kMovedPoints);
        grids.CreateFeatureGrid(true);
        const double reference = ReferenceSeconds(grids, false), parsed = ReferenceSeconds(grids, true);
        references.push_back(reference);
        std::printf("%6d points (%d feature rows): reference %.2f ms, with the coordinates parsed %.2f ms\n",
                    points, grids.gridFeat.Rows(), reference * 1e3, parsed * 1e3);
        auto report = [&](const std::string& name, double seconds, double against) {
            std::printf("        %-34s %8.2f ms  ratio %.2f (target at most 3)\n", name.c_str(),
                        seconds * 1e3, seconds / against);
            vn::bench::RunLimits().AtMost(name + " against the reference", seconds / against, 3.0);
            times[name].push_back(seconds);
        };
        report("doSelect ALL", Timed([&] { grids.doSelect("ALL", "", true); }), reference);
        report("doSelect WINDOW", Timed([&] { grids.doSelect("WINDOW", "0,0,0,500,1000,0", true); }), parsed);
        report("doSelect INVERSE", Timed([&] { grids.doSelect("INVERSE", "", true); }), reference);
        grids.doSelect("ALL", "", true);
        grids.gridFeat.SetRow(2);
        report("MatchFeatGridSelectionInRawGrid", Timed([&] { grids.MatchFeatGridSelectionInRawGrid(); }),
               reference);
        report("MatchRawGridSelectionInFeatGrid", Timed([&] {
                   SelectAllRaw(grids);
                   grids.Selection().MatchRawGridSelectionInFeatGrid();
               }),
               reference);
        if (points >= 2 * kMovedPoints) {
            SelectionSync::RestoreGridSelection(grids.gridFeat, "");
            auto group = FeatureRows::Find(grids.gridFeat, "F300 Features");
            int string = group->getNode(vn::grid::NodeFirstChild)->Row();
            for (int row = string + 1; row <= string + kMovedPoints; ++row)
                grids.gridFeat.VSFlexgrid().Selection().SetIsSelected(row, true);
            auto start = std::chrono::steady_clock::now();
            grids.ReFeatureSelectedPoints("F299");
            double move = SecondsSince(start);
            std::printf("        moving %d points to another feature: %.1f ms (target under 1000 ms)\n",
                        kMovedPoints, move * 1e3);
            vn::bench::RunLimits().AtMost("moving points ms", move * 1e3, 1000.0);
        }
    }
    if (sizes.size() > 1) {
        const double referenceGrowth = references.back() / references.front();
        std::printf("reference                          time at %d / time at %d: %.1f\n", sizes.back(),
                    sizes.front(), referenceGrowth);
        for (const auto& [name, t] : times) {
            const double growth = t.back() / t.front();
            std::printf("%-34s time at %d / time at %d: %.1f, %.2f the reference's (target at most 2.5)\n",
                        name.c_str(), sizes.back(), sizes.front(), growth, growth / referenceGrowth);
            vn::bench::RunLimits().AtMost(name + " time growth against the reference's",
                                          growth / referenceGrowth, 2.5);
        }
    }
    return vn::bench::RunLimits().ExitStatus();
}
