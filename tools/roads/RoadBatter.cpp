/*
 * Finds where the batter from a road string meets the ground by feeding the string to the surface
 * control in overlapping runs. Each run is written to a definition file, computed, and read back
 * from the report; the points are then joined into one list. Both files are named after the model,
 * so runs must go one after another.
 */
#include "RoadBatter.h"

#include "core/hosts/TesselHost.h"
#include "tools/surface/SurfaceFiles.h"
#include "tools/surface/frmBatters.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace vn::roads {

namespace {

// Compares in plan only; levels are ignored.
bool SamePlace(const Vertex& a, const Vertex& b) {
    constexpr double kMillimetre = 1e-3;
    return a.size() >= 2 && b.size() >= 2 && std::hypot(a[0] - b[0], a[1] - b[1]) < kMillimetre;
}

} // namespace

std::optional<std::vector<Vertex>> BatterIntercepts(TesselHost& surface, const std::string& model,
                                                    const std::vector<Vertex>& string, double slope,
                                                    bool leftSide) {
    const std::string bdf = vn::surface::WithExtension(model, "BDF");
    const std::string report = vn::surface::WithExtension(model, "RPT");
    std::vector<Vertex> ordered = string;
    if (leftSide) std::reverse(ordered.begin(), ordered.end());
    std::vector<Vertex> points;
    // Steps one vertex less than a run so that neighbours share a vertex: 250 vertices go as 0-99,
    // 99-198 and 198-249. A string of fewer than two vertices makes no run and gives an empty
    // list.
    for (std::size_t first = 0; first + 1 < ordered.size(); first += kBatterRun - 1) {
        const std::size_t end = std::min(ordered.size(), first + kBatterRun);
        const std::vector<Vertex> run(ordered.begin() + long(first), ordered.begin() + long(end));
        std::error_code ignored;
        std::filesystem::remove(report, ignored);
        // A definition file that cannot be written ends the work as a locked report does.
        if (std::filesystem::exists(report) || !vn::surface::WriteBatterDefinition(bdf, run, false))
            return std::nullopt;
        surface.doCalcBatterIntercept(model, bdf, std::abs(slope), -std::abs(slope), 0);
        std::vector<Vertex> found = vn::surface::ReadInterceptPoints(report);
        // A run after the first starts on the last vertex of the one before: its
        // intercept there is already listed (when the slope met the ground there).
        if (first > 0 && !found.empty() && !points.empty() && SamePlace(found.front(), points.back()))
            found.erase(found.begin());
        points.insert(points.end(), found.begin(), found.end());
    }
    // Puts the points back into the order of the string passed in.
    if (leftSide) std::reverse(points.begin(), points.end());
    return points;
}

} // namespace vn::roads
