// Query speed of the surface control on a model of about 900,000 points: the level
// and slope at 10,000 random points (the work of GetTriangleInfo once the model is
// open, each point located by walking from the last triangle found), a few whole
// GetTriangleInfo calls (each opens the model afresh), and a volume to a datum.
// Goal: each of the first and the last under 1 second.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "CTesselCtrl.h"
#include "ModelFileSet.h"
#include "ModelFiles.h"
#include "ModelFixture.h"
#include "ModelState.h"
#include "PointLocation.h"
#include "TextFormat.h"
#include "Volumes.h"

using namespace TESSELLib;

namespace {

constexpr int kSide = 949; // 949 x 949 = 900,601 points
constexpr double kStep = 1.0;
constexpr int kQueries = 10000;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Ground(double x, double y) {
    return 50.0 + 5.0 * std::sin(x / 40.0) * std::cos(y / 55.0) + 0.01 * (x - 500000.0);
}

// A regular grid with its points jittered, so that the triangles are not all alike.
std::string WriteGridModel(const std::filesystem::path& folder) {
    tessel_test::FixtureModel m = tessel_test::GridModel(kSide, kSide, 500000.0, 200000.0, kStep, Ground);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-0.2 * kStep, 0.2 * kStep);
    for (auto& p : m.points) {
        p.x += jitter(random);
        p.y += jitter(random);
    }
    return tessel_test::WriteModel((folder / "SURFACE1").string(), std::move(m));
}

} // namespace

int main() {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_tessel_query";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    auto start = std::chrono::steady_clock::now();
    std::string tri = WriteGridModel(folder);
    std::printf("model: %d points on a jittered grid, %d triangles, written in %.3f s\n", kSide * kSide,
                2 * (kSide - 1) * (kSide - 1), Seconds(start));

    std::mt19937 random(11);
    std::uniform_real_distribution<double> along(0.5, (kSide - 1) * kStep - 0.5);
    std::vector<std::pair<double, double>> points(kQueries);
    for (auto& p : points) p = {500000.0 + along(random), 200000.0 + along(random)};

    start = std::chrono::steady_clock::now();
    if (!OpenModel(ModelFileSet(tri))) return 1;
    double open = Seconds(start);
    start = std::chrono::steady_clock::now();
    int found = 0;
    double sum = 0.0;
    for (auto [x, y] : points) {
        if (!LocatePoint(x, y)) continue;
        SlopeFigures f = SlopeAtPoint(x, y);
        Text answer;
        answer << Walk().mut << ',' << Fixed{f.level, 3} << ',' << Fixed{f.gradient, 3} << ','
               << Fixed{f.bearing, 3} << ',' << Fixed{f.slopeArea, 3} << ',' << Fixed{f.volume, 3};
        sum += f.level;
        ++found;
    }
    double located = Seconds(start);
    CloseModelFiles();
    std::printf("level and slope at %d random points (model open once): %.3f s, %.2f us a point, %d found "
                "(mean level %.3f); opening the model: %.3f s\n",
                kQueries, located, located / kQueries * 1e6, found, sum / found, open);

    CTesselCtrl control;
    constexpr int kCalls = 5;
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) {
        Variant info(std::string(64, ' '));
        control.GetTriangleInfo(tri,
                                Text() << Fixed{points[static_cast<size_t>(i)].first, 3} << ','
                                       << Fixed{points[static_cast<size_t>(i)].second, 3},
                                info);
    }
    std::printf("GetTriangleInfo, whole calls (each opens the model): %.3f s a call\n",
                Seconds(start) / kCalls);

    start = std::chrono::steady_clock::now();
    double volume = control.doCalcVolToDatum2(tri, 45.0);
    std::printf("doCalcVolToDatum2 to datum 45: %.3f s, volume %.0f\n", Seconds(start), volume);

    std::filesystem::remove_all(folder);
    return 0;
}
