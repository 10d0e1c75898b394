// Timed runs of the drawing's crossing check and split on generated drawings:
// FindLineCrossings over 100,000 short lines through the spatial index (target
// under 1 s), with the all-pairs walk on 5,000 lines scaled to 100,000 as the
// reference; and SplitDWG of a 1,000,000-entity drawing into 100 tiles written
// as DXF (target under 5 s). Each run prints what it produced beside its time.
#include "bench/common/BenchLimits.h"
#include "cad/DrawingSplit.h"
#include "cad/Intersections.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

using Clock = std::chrono::steady_clock;

namespace {

double SecondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// n random lines up to 14 long starting inside the square from 20 to side - 20.
void AddRandomLines(cadengine::Document& doc, size_t n, double side, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> at(20.0, side - 20.0), step(-10.0, 10.0);
    for (size_t i = 0; i < n; ++i) {
        auto line = std::make_unique<cadengine::LineEntity>();
        line->start = {at(random), at(random), 0};
        line->end = {line->start.x + step(random), line->start.y + step(random), 0};
        doc.Add(std::move(line));
    }
}

void Crossings() {
    cadengine::Document big;
    AddRandomLines(big, 100000, std::sqrt(100000 * 400.0), 1);
    auto t = Clock::now();
    const size_t found = cad::FindLineCrossings(big).size();
    const double indexed = SecondsSince(t);
    std::printf(
        "FindLineCrossings, 100,000 lines through the index: %zu crossings in %.3f s (target < 1 s)\n", found,
        indexed);
    vn::bench::RunLimits().AtMost("FindLineCrossings seconds", indexed, 1.0);

    cadengine::Document small;
    AddRandomLines(small, 5000, std::sqrt(5000 * 400.0), 2);
    t = Clock::now();
    const size_t pairsFound = cad::FindLineCrossingsAllPairs(small).size();
    const double pairs = SecondsSince(t);
    const double scaled = pairs * (100000.0 / 5000.0) * (100000.0 / 5000.0); // quadratic
    t = Clock::now();
    const size_t smallIndexed = cad::FindLineCrossings(small).size();
    std::printf("All pairs, 5,000 lines: %zu crossings in %.3f s (index: %zu in %.3f s); scaled to 100,000: "
                "%.1f s, %.0f times the indexed run\n",
                pairsFound, pairs, smallIndexed, SecondsSince(t), scaled, scaled / indexed);
}

void Split() {
    cadengine::Document doc;
    // A square of 20,000 in tiles of 2,000: the grid starts a tile below the
    // extents, so 100 of its 121 tiles hold entities.
    AddRandomLines(doc, 1000000, 20000.0, 3);
    const double size = 2000.0;
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("bench_cadedits_tiles-" + std::to_string(::getpid())))
            .string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder); // the split makes no folder
    const auto t = Clock::now();
    double explosion = 0; // until the first export step
    const cad::SplitReport report =
        cad::SplitDWG(doc, folder + "/site.dxf", size, [&](const std::string& line) {
            if (explosion == 0 && line.find("Exporting") != std::string::npos) explosion = SecondsSince(t);
        });
    std::printf("  (explosion pass %.3f s)\n", explosion);
    const double split = SecondsSince(t);
    std::printf(
        "SplitDWG, 1,000,000 lines, tiles of %.0f: %d tiles, %zu entities exported, %zu left, in %.3f s "
        "(target < 5 s)\n",
        size, report.tilesWritten, report.entitiesExported, doc.Model().entities.Count(), split);
    vn::bench::RunLimits().AtMost("SplitDWG seconds", split, 5.0);
    std::filesystem::remove_all(folder);
}

} // namespace

// "split" or "crossings" runs that part alone (for a profile of it).
int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    if (only != "split") Crossings();
    if (only != "crossings") Split();
    return vn::bench::RunLimits().ExitStatus();
}
