// Speed of the surface display: a 900,000-point model triangulated by the
// surface control, drawn by the CAD control's view at 1920 x 1080 through the
// control's event stream (triangles off, contours at 0.1 m). Printed: a full
// redraw of the whole model (goal under 1 s), a redraw of a view over 1 % of
// the model (goal under 50 ms: the stream culls by the view), the reading of
// the shown model's extents (goal under half a full redraw) and the capture
// of the contours of that view into entities (goal under 3 s), each beside a
// redraw of the same view with the surface off and the ratio to it. Best of
// three; what was drawn or made is printed beside each time, with the first pass
// over each view (over a small view it files the model's triangles by cells).
#include "bench/common/BenchLimits.h"
#include "cad/SurfaceControlSource.h"
#include "cad/SurfaceEventSink.h"
#include "cad/ui/CADctrlWidget.h"
#include "platform/cadengine/Painter.h"
#include "tessel/Tessel.h"

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSide = 949; // 949 x 949 = 900,601 points
constexpr double kSpacing = 3.0;

double Best(int rounds, const std::function<void()>& run) {
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// Rolling ground on a jittered grid: about 40 m of relief.
void WriteDump(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fprintf(f, "VN5 Mass Triangulation Dump\r\n");
    std::mt19937_64 random(29);
    std::uniform_real_distribution<double> jitter(-0.4, 0.4);
    int id = 1;
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j) {
            const double x = i * kSpacing + jitter(random), y = j * kSpacing + jitter(random);
            const double z =
                70.0 + 14.0 * std::sin(x / 230.0) * std::cos(y / 190.0) + 6.0 * std::sin((x + y) / 700.0);
            std::fprintf(f, "\"GROUND\",%.3f,%.3f,%.3f,%d,P,0,0\r\n", 400000.0 + x, 300000.0 + y, z, id++);
        }
    std::fclose(f);
}

// A redraw of the view into its picture, as the screen shows it.
double Redraw(cad::CADctrlWidget& cad) {
    return Best(3, [&] {
        cad.View().Regen();
        const QImage picture = cad.View().grab().toImage();
        if (picture.isNull()) std::printf("  (no picture)\n");
    });
}

size_t ContourLinesDrawn(cad::CADctrlWidget& cad) {
    cadengine::CountingPainter counter(cad.View().Transform());
    cad.Control().Surface().SurfacePass(counter, false);
    return counter.polylines;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto folder =
        std::filesystem::temp_directory_path() / ("bench-surface-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string dump = (folder / "SURFACE1.SRT").string();
    WriteDump(dump);

    TESSELLib::_DTessel* control = CreateTesselCtrl();
    TESSELLib::Variant silently(int32_t{2});
    const auto triangulating = Clock::now();
    if (control->BatchTriangulate(dump, silently) != 1) {
        std::printf("triangulation failed\n");
        return 1;
    }
    std::printf("model: %d points triangulated in %.1f s\n", kSide * kSide,
                std::chrono::duration<double>(Clock::now() - triangulating).count());

    cad::CADctrlWidget cad;
    cad.resize(1920, 1080);
    cad.View().resize(1920, 1080);
    vn::ModelSettings model;
    model.strModelFile = (folder / "SURFACE1.TRI").string();
    model.iContMethod = 1;
    model.dMinContour = 0.1;
    model.dMajContour = 1.0;
    model.lMajColor = 1;
    model.lMinColor = 3;
    cad.Control().Surface().settings = &model;
    cad::SurfaceEventSink sink(cad.Control().Surface());
    cad::SurfaceControlSource source([control] { return control; });
    control->Advise(&sink);
    cad.Control().Surface().source = &source;
    cad.Control().Surface().keepGoing = [] { return true; };

    const double x0 = 400000.0, y0 = 300000.0, size = (kSide - 1) * kSpacing;
    struct View {
        const char* name;
        double x1, y1, x2, y2;
        double goal;
    };
    const double side = size / 10; // a tenth of each side: 1 % of the model
    const View views[] = {
        {"full redraw", x0, y0, x0 + size, y0 + size, 1.0},
        {"1 % view", x0 + size / 2, y0 + size / 2, x0 + size / 2 + side, y0 + size / 2 + side, 0.05}};
    vn::bench::Limits limits;
    double fullRedraw = 0;
    for (const View& v : views) {
        cad.Control().Views().ZoomWindow(v.x1, v.y1, v.x2, v.y2);
        model.bCont = false;
        const double off = Redraw(cad);
        model.bCont = true;
        // The first pass over a small view also files the model's triangles by cells.
        size_t lines = 0;
        const double first = Best(1, [&] { lines = ContourLinesDrawn(cad); });
        const double on = Redraw(cad);
        std::printf(
            "%-11s 1920x1080, contours at 0.1 m: %.3f s (best of 3, goal under %.2f s), %zu contour lines "
            "drawn | surface off %.4f s, ratio %.0f | first pass %.3f s\n",
            v.name, on, v.goal, lines, off, on / std::max(off, 1e-9), first);
        limits.AtMost(std::string(v.name) + " seconds", on, v.goal);
        if (&v == &views[0]) fullRedraw = on;
    }

    // Capture of the 1 % view's contours into entities: the surface display's
    // capture over the view (the control's capture, an export's, takes the
    // whole model shown whatever the screen shows).
    size_t entities = 0;
    const double capture = Best(3, [&] {
        cad.Control().Drawing().New();
        cadengine::CountingPainter view(cad.View().Transform());
        cad.Control().Surface().Explode(cad::kCaptureTriangles, "", view);
        entities = cad.Control().Drawing().Model().entities.Count();
    });
    // The extents of the model shown, which every zoom to the extents and
    // every export's capture read beside their drawing: a fraction of a redraw.
    cadengine::Box shown;
    const double extents = Best(3, [&] { shown = cad.Control().Surface().ShownExtents(); });
    std::printf(
        "extents    of the model shown: %.3f s (best of 3, goal under half a full redraw), %.0f x %.0f m\n",
        extents, shown.hi.x - shown.lo.x, shown.hi.y - shown.lo.y);
    limits.AtMost("extents / full redraw", extents / std::max(fullRedraw, 1e-9), 0.5);

    cad.Control().Drawing().New();
    model.bCont = false;
    const double off = Redraw(cad);
    std::printf("capture    contours of the 1 %% view into entities: %.3f s (best of 3, goal under 3 s), %zu "
                "polylines made | surface off redraw %.4f s, ratio %.0f\n",
                capture, entities, off, capture / std::max(off, 1e-9));
    limits.AtMost("capture seconds", capture, 3.0);

    control->Advise(nullptr);
    DestroyTesselCtrl(control);
    std::filesystem::remove_all(folder);
    return limits.ExitStatus();
}
