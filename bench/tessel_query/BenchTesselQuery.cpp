// Query speed of the surface control on a model of 900,000 uniform random points
// triangulated by the control: the level and slope at 10,000 random points (the
// work of GetTriangleInfo once the model is open, each point located by a walk),
// then 10,000 whole GetTriangleInfo calls through the control, one a point, and a
// volume to a datum through the control, with the records kept between calls and
// (a few calls) without. Goal: the 10,000 calls and the volume each under 1 second.
// A jittered grid model written straight into the files gives the same figures on a
// regular mesh.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "bench/common/BenchLimits.h"
#include "tessel/CTesselCtrl.h"
#include "tessel/ModelFileSet.h"
#include "tessel/ModelFiles.h"
#include "tessel/ModelState.h"
#include "tessel/PointLocation.h"
#include "tessel/TextFormat.h"
#include "tessel/Volumes.h"
#include "tessel/tests/ModelFixture.h"
#include "tessel/tests/SurfaceSets.h"

using namespace TESSELLib;

namespace {

constexpr int kPoints = 900000;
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
    return tessel_test::WriteModel((folder / "GRID").string(), std::move(m));
}

// Indexes and triangulates a dump of uniform random points over 1,000 m square.
std::string TriangulateUniform(const std::filesystem::path& folder) {
    std::string path = (folder / "SURFACE1.SRT").string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fprintf(f, "VN5 Mass Triangulation Dump\r\n");
    std::mt19937 random(3);
    std::uniform_real_distribution<double> along(0.0, 1000.0);
    for (int i = 1; i <= kPoints; ++i) {
        double x = 500000.0 + along(random), y = 200000.0 + along(random);
        std::fprintf(f, "\"GROUND\",%.3f,%.3f,%.3f,%d,P,0,0\r\n", x, y, Ground(x, y), i);
    }
    std::fclose(f);
    CTesselCtrl control;
    Variant silent(int32_t{2});
    return control.BatchTriangulate(path, silent) == 1 ? path : std::string();
}

struct Extent {
    double x0, y0, size;
};

void TimeControlCalls(const std::string& model, const std::vector<std::pair<double, double>>& points);

void Measure(const std::string& model, const Extent& e) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> along(0.001 * e.size, 0.999 * e.size);
    std::vector<std::pair<double, double>> points(kQueries);
    for (auto& p : points) p = {e.x0 + along(random), e.y0 + along(random)};

    auto start = std::chrono::steady_clock::now();
    if (!OpenModel(Model(), ModelFileSet(model))) return;
    double open = Seconds(start);
    std::printf("  %d points, %d triangles; opening the model: %.3f s\n", Model().npts, Model().ntri, open);
    start = std::chrono::steady_clock::now();
    int found = 0;
    for (auto [x, y] : points) {
        if (!LocatePoint(Model(), x, y)) continue;
        SlopeFigures f = SlopeAtPoint(Model(), x, y);
        Text answer;
        answer << Model().walk.current.mut << ',' << Fixed{f.level, 3} << ',' << Fixed{f.gradient, 3} << ','
               << Fixed{f.bearing, 3} << ',' << Fixed{f.slopeArea, 3} << ',' << Fixed{f.volume, 3};
        found += answer.str().size() > 0;
    }
    double located = Seconds(start);
    CloseModelFiles(Model());
    std::printf(
        "  level and slope at %d random points (model open once): %.3f s, %.2f us a point, %d found\n",
        kQueries, located, located / kQueries * 1e6, found);

    TimeControlCalls(model, points);
}

// The host's way: a control made by the library's factory, one GetTriangleInfo call
// per point, each call opening and closing the model files; then volumes to a datum.
// The same with the records not kept between calls shows what each call would cost
// if it read the model afresh.
void TimeControlCalls(const std::string& model, const std::vector<std::pair<double, double>>& points) {
    std::unique_ptr<_DTessel, void (*)(_DTessel*)> control(CreateTesselCtrl(), DestroyTesselCtrl);
    auto ask = [&](size_t i) {
        Variant info(std::string(64, ' '));
        return control->GetTriangleInfo(
            model, Text() << Fixed{points[i].first, 3} << ',' << Fixed{points[i].second, 3}, info);
    };

    KeepModelRecords(Model(), false);
    constexpr size_t kUnkeptCalls = 5;
    auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < kUnkeptCalls; ++i) ask(i);
    std::printf("  GetTriangleInfo through the control, records not kept: %.3f s a call\n",
                Seconds(start) / kUnkeptCalls);
    start = std::chrono::steady_clock::now();
    double volume = control->doCalcVolToDatum2(model, 45.0);
    std::printf(
        "  doCalcVolToDatum2 to datum 45 through the control, records not kept: %.3f s, volume %.0f\n",
        Seconds(start), volume);

    KeepModelRecords(Model(), true);
    start = std::chrono::steady_clock::now();
    ask(0);
    std::printf("  GetTriangleInfo through the control, first call (reads the model): %.3f s\n",
                Seconds(start));
    start = std::chrono::steady_clock::now();
    const double processorStart = vn::bench::ProcessorSeconds();
    int found = 0;
    for (size_t i = 0; i < points.size(); ++i) found += ask(i) != 0;
    double calls = Seconds(start);
    const double processor = vn::bench::ProcessorSeconds() - processorStart;
    std::printf(
        "  GetTriangleInfo through the control, %zu calls (one a point, records kept): %.3f s, %.2f us a "
        "call, processor time %.3f s, %d found\n",
        points.size(), calls, calls / static_cast<double>(points.size()) * 1e6, processor, found);
    start = std::chrono::steady_clock::now();
    volume = control->doCalcVolToDatum2(model, 45.0);
    const double volumeSeconds = Seconds(start);
    std::printf("  doCalcVolToDatum2 to datum 45 through the control, records kept: %.3f s, volume %.0f\n",
                volumeSeconds, volume);
    vn::bench::Limits& limits = vn::bench::RunLimits();
    limits.Require("GetTriangleInfo found points", found > 0);
    limits.AtMost("GetTriangleInfo calls seconds", calls, 1.0);
    limits.AtMost("volume seconds", volumeSeconds, 1.0);
}

} // namespace

int main() {
    // A folder of this run's own, so that two runs at once do not clash.
    std::string unique = (std::filesystem::temp_directory_path() / "bench_tessel_query-XXXXXX").string();
    if (!::mkdtemp(unique.data())) return 1;
    const std::filesystem::path folder = unique;

    auto start = std::chrono::steady_clock::now();
    std::string uniform = TriangulateUniform(folder);
    if (uniform.empty()) {
        std::printf("the triangulation of %d uniform points failed\n", kPoints);
        vn::bench::RunLimits().Require("the uniform model triangulated", false);
    } else {
        std::printf("triangulated model of %d uniform random points (indexed and triangulated in %.3f s):\n",
                    kPoints, Seconds(start));
        Measure(uniform, {500000.0, 200000.0, 1000.0});
    }

    start = std::chrono::steady_clock::now();
    std::string grid = WriteGridModel(folder);
    std::printf("jittered grid model written straight into the files in %.3f s:\n", Seconds(start));
    Measure(grid, {500000.0, 200000.0, (kSide - 1) * kStep});

    std::filesystem::remove_all(folder);
    return vn::bench::RunLimits().ExitStatus();
}
