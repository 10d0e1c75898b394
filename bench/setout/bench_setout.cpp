// Setting-out at size: the closest-next-point order of 10,000 scattered points
// (target under 0.5 s), and the as-built comparison of 10,000 measured points
// against a design drawing of 1,000,000 lines, each point snapped to the nearest
// intersection or perpendicular foot within 0.5 m (target under 1 s). Prints
// what each produced beside its time.
#include "bench/common/BenchLimits.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "tools/setout/AsBuiltCompare.h"
#include "tools/setout/NearestNextOrder.h"
#include "tools/setout/SetoutList.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void OrderBenchmark() {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(0, 2000);
    vn::setout::SetoutList list;
    // Every seventh row, from i = 0, is an "MH": 1,429 of them among 8,571 "KERB" rows, with
    // numbers running from 1 to 10000.
    for (int i = 0; i < 10000; ++i)
        list.AddSurveyRow(i % 7 ? "KERB" : "MH", std::to_string(i + 1), coordinate(random),
                          coordinate(random), 10);
    // Measured before the sort, which changes the order the route is walked in; the second
    // CalcRoute call, in the printf, gives the length afterwards and lies outside the timed span.
    const double before = list.CalcRoute();
    const auto start = std::chrono::steady_clock::now();
    list.SortByNextClosest();
    const double seconds = SecondsSince(start);
    std::printf("setout order: %d points, walk %.0f m before, %.0f m after, %.3f s (target 0.5 s)\n",
                list.DataRows(), before, list.CalcRoute(), seconds);
    vn::bench::RunLimits().AtMost("setout order seconds", seconds, 0.5);
}

void AsBuiltBenchmark() {
    // A design of short kerb lines on a 1,000 x 1,000 grid of 1 m cells.
    cadengine::Document design;
    const auto buildStart = std::chrono::steady_clock::now();
    // Each pass adds one line along x and one along y, 1000 x 500 x 2 = 1,000,000 in all. With i =
    // 3 and j = 2 they run from (4, 3) to (5.5, 3) and from (3, 4) to (3, 5.5). The 1.5 m lines
    // start 2 m apart, so they leave 0.5 m gaps yet still meet at every whole-metre point.
    for (int i = 0; i < 1000; ++i)
        for (int j = 0; j < 500; ++j) {
            auto along = std::make_unique<cadengine::LineEntity>();
            along->start = {2.0 * j, double(i), 0}, along->end = {2.0 * j + 1.5, double(i), 0};
            design.Add(std::move(along));
            auto across = std::make_unique<cadengine::LineEntity>();
            across->start = {double(i), 2.0 * j, 0}, across->end = {double(i), 2.0 * j + 1.5, 0};
            design.Add(std::move(across));
        }
    const double buildSeconds = SecondsSince(buildStart);
    vn::grid::Grid raw(1, 4, 1, 0);
    const char* keys[] = {"0", "5", "4", "373839"};
    for (int c = 0; c < 4; ++c) raw.Columns().SetKey(c, keys[c]);
    std::mt19937 random(5);
    // Kept inside the design, whose lines reach from 0 to 999.5, so no point falls beyond its
    // edge.
    std::uniform_real_distribution<double> coordinate(1, 999);
    // Row 0 is the heading, so 10,000 points need 10,001 rows.
    raw.SetRows(10001);
    for (int r = 1; r <= 10000; ++r) {
        raw.SetTextMatrix(r, 1, std::to_string(r));
        raw.SetTextMatrix(r, 2, "KERB");
        raw.SetTextMatrix(
            r, 3, std::to_string(coordinate(random)) + "," + std::to_string(coordinate(random)) + ",0");
    }
    vn::setout::CompareOptions options;
    options.match = vn::setout::CompareOptions::Match::ByCAD;
    options.closest = 0.5;
    vn::grid::Grid table;
    vn::setout::SetUpCompareTable(table);
    // The span covers picking out the coordinated rows, the comparison and the formatting of the
    // results, but not building the design or filling the grid.
    const auto start = std::chrono::steady_clock::now();
    vn::setout::doCADCompare(table, vn::setout::CoordinatedRows(raw), &design, options);
    vn::setout::FormatCompareResults(table, options, nullptr);
    const double seconds = SecondsSince(start);
    std::printf(
        "as-built: %d measured points against %zu design entities (built in %.2f s): %d matched, %.3f s "
        "(target 1 s)\n",
        10000, design.Model().entities.Count(), buildSeconds, table.Rows() - 2, seconds);
    vn::bench::RunLimits().AtMost("as-built seconds", seconds, 1.0);
}

} // namespace

// A missed limit doesn't stop the run: both benchmarks report to RunLimits, and the exit status is
// taken from it at the end.
int main() {
    OrderBenchmark();
    AsBuiltBenchmark();
    return vn::bench::RunLimits().ExitStatus();
}
