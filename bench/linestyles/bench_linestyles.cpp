// Pattern line styles on a survey drawing: 100,000 polylines (kerbs and
// fences of 4 to 6 vertices, 20 to 60 m long, over a 10 km square) drawn once
// with plain lines and once with a pattern line style (a tick across the line
// every 5 m, the polylines on the invisible line type), each redrawn at its
// extents into a 1920 x 1080 picture. The pattern is laid as a surveyor gets
// it: through the drawing control's line-style call and the drawing
// generation's road paint, every part recorded in the depends table. The two
// are redrawn in turns, so that the machine's load weighs on both alike.
// Target: the patterned drawing within 2x of the plain one. Prints the
// entities of each, the times, the ratio and the load average.
#include "bench/common/BenchLimits.h"
#include "cad/Styles.h"
#include "cad/ui/CADctrlWidget.h"
#include "drawing/SurveyDrawing.h"
#include "platform/cadengine/ui/PictureExport.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

using namespace cadengine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kE = 500000.0, kN = 6000000.0, kSide = 10000.0;
constexpr int kPolylines = 100000;

void BuildPolylines(Document& doc) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> across(0.0, kSide), turn(-0.4, 0.4), leg(5.0, 12.0);
    std::uniform_int_distribution<int> vertices(4, 6);
    for (int i = 0; i < kPolylines; ++i) {
        auto p = doc.NewEntity<PolylineEntity>();
        Point3 at{kE + across(rng), kN + across(rng), 0.0};
        double bearing = across(rng);
        for (int v = vertices(rng); v > 0; --v) {
            p->vertices.push_back({at, 0.0});
            bearing += turn(rng);
            const double step = leg(rng);
            at = {at.x + step * std::cos(bearing), at.y + step * std::sin(bearing), 0.0};
        }
        p->layer = i % 2 ? "KERB" : "FENCE";
        p->colour = kColourByLayer;
        doc.Add(std::move(p));
    }
}

void TickStyle(Document& doc) {
    Block& block = doc.Tables().AddBlock("TICKS", {});
    auto repeat = std::make_unique<LineEntity>();
    repeat->start = {0, 0, 0}, repeat->end = {5, 0, 0}, repeat->layer = "REPEATLENGTH";
    doc.Add(std::move(repeat), &block.entities);
    auto tick = std::make_unique<PolylineEntity>();
    tick->vertices = {{{2.5, -0.3, 0}, 0.0}, {{2.5, 0.3, 0}, 0.0}};
    tick->layer = "TICK";
    doc.Add(std::move(tick), &block.entities);
}

// Redraws of both drawings at their extents into a 1920 x 1080 picture, taken
// in turns, so that a load on the machine falls on both alike; the median of
// each.
struct RedrawTimes {
    double plainMs = 0, styledMs = 0;
    RenderStats plain, styled;
};

RedrawTimes MedianRedraws(const Document& plain, const Document& styled) {
    auto viewOf = [](const Document& doc) {
        ViewTransform view;
        view.SetPixelSize(1920, 1080);
        ViewNavigator(view).ZoomExtents(doc.Extents());
        return view;
    };
    const ViewTransform plainView = viewOf(plain), styledView = viewOf(styled);
    QImage image(1920, 1080, QImage::Format_RGB32);
    auto timed = [&](const Document& doc, const ViewTransform& view, RenderStats& stats) {
        const auto start = Clock::now();
        RenderIntoImage(image, doc, nullptr, view, RenderOptions(), nullptr, &stats);
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    RedrawTimes t;
    std::vector<double> plainMs, styledMs;
    for (int pass = 0; pass < 9; ++pass) {
        plainMs.push_back(timed(plain, plainView, t.plain));
        styledMs.push_back(timed(styled, styledView, t.styled));
    }
    auto median = [](std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    };
    t.plainMs = median(plainMs);
    t.styledMs = median(styledMs);
    return t;
}

double LoadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);

    Document plain;
    plain.Journal().SetRecording(false);
    BuildPolylines(plain);

    frmLib lib;
    frmGrids grids(lib);
    cad::CADctrlWidget widget;
    cad::CADcontrol& control = widget.Control();
    drawing::SurveyDrawing generation(grids, lib, control);
    control.patternPainter = &generation.Paint();
    generation.Depends().AddDepends("", "", "");
    Document& styled = control.Drawing();
    styled.Journal().SetRecording(false);
    cad::UpdateLineStyles(styled);
    BuildPolylines(styled);
    TickStyle(styled);
    std::vector<std::string> lines;
    for (const auto& e : styled.Model().entities) lines.push_back(e->HandleString());
    const auto layStart = Clock::now();
    const std::clock_t layCpuStart = std::clock();
    for (const std::string& handle : lines) control.Styles().ApplyLStyle("", "TICKS", "", handle);
    const double layMs = std::chrono::duration<double, std::milli>(Clock::now() - layStart).count();
    const double layCpuMs = 1000.0 * double(std::clock() - layCpuStart) / CLOCKS_PER_SEC;
    const size_t parts = styled.Model().entities.Count() - lines.size();
    // On a loaded machine the wall time is mostly waiting for a processor: the
    // processor time is the figure to compare between runs.
    std::printf(
        "pattern laid:   %zu polylines, %zu parts in %.0f ms, %.0f ms of processor time (%d depends rows; "
        "load %.1f)\n",
        lines.size(), parts, layMs, layCpuMs, grids.gridDepends.Rows(), LoadAverage());

    const RedrawTimes t = MedianRedraws(plain, styled);
    std::printf("plain lines:    %zu polylines, redraw at extents %.1f ms (drawn %zu, as pixels %zu)\n",
                plain.Model().entities.Count(), t.plainMs, t.plain.drawn, t.plain.dotted);
    std::printf("pattern style:  %zu entities, redraw at extents %.1f ms (drawn %zu, as pixels %zu)\n",
                styled.Model().entities.Count(), t.styledMs, t.styled.drawn, t.styled.dotted);
    const double ratio = t.styledMs / t.plainMs;
    std::printf("ratio pattern / plain: %.2f (target within 2x: %s; load %.1f)\n", ratio,
                ratio <= 2.0 ? "met" : "MISSED", LoadAverage());
    vn::bench::Limits limits;
    limits.AtMost("pattern / plain redraw", ratio, 2.0);
    return limits.ExitStatus();
}
