// Timed redraws of the drawing view, each into a 1920 x 1080 QImage kept
// between redraws as the view keeps it: the whole extents (target under
// 250 ms) and a view of 1 % of the area (target under 16 ms). Two drawings of
// a million entities over 10 km x 10 km at survey coordinates: the engine
// benchmark's (points, 2-vertex lines and 20-vertex polylines on 50 layers),
// and a survey's, where every shot has a point, a label and a symbol insert.
// Each figure is the median of seven passes, as elapsed time and as this
// thread's processor time (the latter is less disturbed by a busy machine).
#include "bench/common/BenchLimits.h"
#include "platform/cadengine/ui/PictureExport.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <unistd.h>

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

// A survey of a third of a million shots, each a point, a label of its number
// and height, and a tree symbol (a block of a circle and a cross), on three
// layers.
void BuildSurvey(Document& doc) {
    Block& tree = doc.Tables().AddBlock("TREE", {0, 0, 0});
    auto ring = std::make_unique<CircleEntity>();
    ring->radius = 0.5, ring->colour = kColourByBlock;
    doc.Add(std::move(ring), &tree.entities);
    for (int turn = 0; turn < 2; ++turn) {
        auto bar = std::make_unique<LineEntity>();
        bar->start = turn ? Point3{0, -0.5, 0} : Point3{-0.5, 0, 0};
        bar->end = turn ? Point3{0, 0.5, 0} : Point3{0.5, 0, 0};
        bar->colour = kColourByBlock;
        doc.Add(std::move(bar), &tree.entities);
    }
    doc.EnsureLayer("POINTS").colour = 7;
    doc.EnsureLayer("LABELS").colour = 5;
    doc.EnsureLayer("SYMBOLS").colour = 3;
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> across(0.0, kSide), height(95.0, 105.0);
    char label[32];
    for (int shot = 0; shot < kEntities / 3 + 1; ++shot) {
        const Point3 at{kE + across(rng), kN + across(rng), height(rng)};
        auto point = doc.NewEntity<PointEntity>();
        point->position = at, point->layer = "POINTS";
        doc.Add(std::move(point));
        auto text = doc.NewEntity<TextEntity>();
        std::snprintf(label, sizeof label, "%d %.2f", shot + 1, at.z);
        text->text = label, text->layer = "LABELS";
        text->insertion = at + Point3{0.4, 0.2, 0}, text->height = 0.5;
        doc.Add(std::move(text));
        auto symbol = doc.NewEntity<InsertEntity>();
        symbol->blockName = "TREE", symbol->insertion = at, symbol->layer = "SYMBOLS";
        doc.Add(std::move(symbol));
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
    // The view's picture, kept between redraws as the view keeps it.
    QImage image(int(view.PixelWidth()), int(view.PixelHeight()), QImage::Format_RGB32);
    for (int pass = 0; pass < 7; ++pass) {
        const auto start = Clock::now();
        const double cpuStart = ThreadCpuMs();
        if (!RenderIntoImage(image, doc, nullptr, view, options, nullptr, &stats)) std::abort();
        cpu.push_back(ThreadCpuMs() - cpuStart);
        wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

void Report(const char* what, Timing t, double target, const RenderStats& stats) {
    std::printf(
        "%-32s %7.1f ms elapsed, %7.1f ms processor  (target < %.0f ms: %s)  drawn %zu, as pixels %zu\n",
        what, t.wallMs, t.cpuMs, target, t.wallMs < target ? "met" : "MISSED", stats.drawn, stats.dotted);
    vn::bench::RunLimits().AtMost(std::string(what) + " ms", t.wallMs, target);
}

// Builds a drawing and times the whole extents and the 1 % view of it.
void MeasureDrawing(const char* name, void (*build)(Document&)) {
    Document doc;
    doc.Journal().SetRecording(false);
    const auto start = Clock::now();
    build(doc);
    std::printf("%s drawing of %zu entities built in %.2f s\n", name, doc.Model().entities.Count(),
                std::chrono::duration<double>(Clock::now() - start).count());

    ViewTransform view;
    view.SetPixelSize(1920, 1080);
    ViewNavigator nav(view);
    nav.ZoomExtents(doc.Extents());
    RenderStats stats;
    Report("  full extents, 1920 x 1080", Median(doc, view, stats), 250, stats);

    // 1 % of the area: a tenth of the side each way, in the middle.
    const double side = kSide / 10.0;
    nav.ZoomWindow({kE + 4500, kN + 4500, 0}, {kE + 4500 + side, kN + 4500 + side, 0});
    Report("  1 % of the area, 1920 x 1080", Median(doc, view, stats), 16, stats);
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    if (std::FILE* load = std::fopen("/proc/loadavg", "r")) { // figures on a busy machine read high
        double one = 0, five = 0, fifteen = 0;
        if (std::fscanf(load, "%lf %lf %lf", &one, &five, &fifteen) == 3)
            std::printf("load average: %.2f %.2f %.2f on %d usable cores\n", one, five, fifteen,
                        vn::bench::UsableCores());
        std::fclose(load);
    }
    MeasureDrawing("engine benchmark", Build);
    MeasureDrawing("survey", BuildSurvey);
    return vn::bench::RunLimits().ExitStatus();
}
