// Timed redraws of the drawing view on the engine benchmark's drawing:
// 1,000,000 entities (points, 2-vertex lines and 20-vertex polylines on 50
// layers) over 10 km x 10 km at survey coordinates, rendered into a 1920 x 1080
// QImage: the whole extents (target under 250 ms) and a view of 1 % of the area
// (target under 16 ms). Each figure is the median of several passes.
#include "PictureExport.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

using namespace cadengine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kEntities = 1000000;
constexpr double kE = 500000.0, kN = 6000000.0, kSide = 10000.0;

// The same recipe (and seed) as the engine benchmark's drawing.
void Build(Document& doc) {
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> across(0.0, kSide), step(-2.0, 2.0);
    std::vector<std::string> layers;
    for (int i = 0; i < 50; ++i) layers.push_back("LAYER" + std::to_string(i));
    for (int i = 0; i < kEntities; ++i) {
        const Point3 at{kE + across(rng), kN + across(rng), 100.0};
        std::unique_ptr<Entity> e;
        if (i % 3 == 0) {
            auto p = std::make_unique<PointEntity>();
            p->position = at;
            e = std::move(p);
        } else if (i % 3 == 1) {
            auto l = std::make_unique<LineEntity>();
            l->start = at;
            l->end = {at.x + step(rng) * 5, at.y + step(rng) * 5, 101.0};
            e = std::move(l);
        } else {
            auto pl = std::make_unique<PolylineEntity>();
            Point3 p = at;
            for (int v = 0; v < 20; ++v) {
                pl->vertices.push_back({p, 0.0});
                p = {p.x + step(rng), p.y + step(rng), p.z};
            }
            e = std::move(pl);
        }
        e->layer = layers[i % 50];
        e->colour = 1 + i % 7;
        doc.Add(std::move(e));
    }
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Timing {
    double wallMs = 0.0; // median elapsed time
    double cpuMs = 0.0;  // median processor time of this thread (less disturbed by a busy machine)
};

Timing Median(const Document& doc, const ViewTransform& view, RenderStats& stats) {
    RenderOptions options;
    std::vector<double> wall, cpu;
    for (int pass = 0; pass < 7; ++pass) {
        const auto start = Clock::now();
        const double cpuStart = ThreadCpuMs();
        const QImage image = RenderToImage(doc, nullptr, view, options, nullptr, &stats);
        cpu.push_back(ThreadCpuMs() - cpuStart);
        wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (image.isNull()) std::abort();
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

void Report(const char* what, Timing t, double target, const RenderStats& stats) {
    std::printf("%-30s %7.1f ms elapsed, %7.1f ms processor  (target < %.0f ms: %s)  drawn %zu, as pixels %zu\n",
                what, t.wallMs, t.cpuMs, target, t.wallMs < target ? "met" : "MISSED", stats.drawn, stats.dotted);
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    Document doc;
    doc.Journal().SetRecording(false);
    const auto start = Clock::now();
    Build(doc);
    std::printf("drawing of %d entities built in %.2f s\n", kEntities,
                std::chrono::duration<double>(Clock::now() - start).count());

    ViewTransform view;
    view.SetPixelSize(1920, 1080);
    ViewNavigator nav(view);
    nav.ZoomExtents(doc.Extents());
    RenderStats stats;
    Report("full extents, 1920 x 1080", Median(doc, view, stats), 250, stats);

    // 1 % of the area: a tenth of the side each way, in the middle.
    const double side = kSide / 10.0;
    nav.ZoomWindow({kE + 4500, kN + 4500, 0}, {kE + 4500 + side, kN + 4500 + side, 0});
    Report("1 % of the area, 1920 x 1080", Median(doc, view, stats), 16, stats);
    return 0;
}
