// Pattern line styles on a survey drawing: 100,000 polylines (kerbs and
// fences of 4 to 6 vertices, 20 to 60 m long, over a 10 km square) drawn once
// with plain lines and once with a pattern line style (a tick across the line
// every 5 m, the polylines on the invisible line type), each redrawn at its
// extents into a 1920 x 1080 picture. The pattern is laid as a surveyor gets
// it: through the drawing control's line-style call and the drawing
// generation's road paint, every part recorded in the depends table. Target:
// the patterned drawing within 2x of the plain one. Prints the entities of
// each, the times and the ratio.
#include "CADctrlWidget.h"
#include "PictureExport.h"
#include "Styles.h"
#include "SurveyDrawing.h"
#include "frmGrids.h"
#include "frmLib.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
    Block& block = doc.AddBlock("TICKS", {});
    auto repeat = std::make_unique<LineEntity>();
    repeat->start = {0, 0, 0}, repeat->end = {5, 0, 0}, repeat->layer = "REPEATLENGTH";
    doc.Add(std::move(repeat), &block.entities);
    auto tick = std::make_unique<PolylineEntity>();
    tick->vertices = {{{2.5, -0.3, 0}, 0.0}, {{2.5, 0.3, 0}, 0.0}};
    tick->layer = "TICK";
    doc.Add(std::move(tick), &block.entities);
}

double MedianRedrawMs(const Document& doc, RenderStats& stats) {
    ViewTransform view;
    view.SetPixelSize(1920, 1080);
    ViewNavigator(view).ZoomExtents(doc.Extents());
    QImage image(1920, 1080, QImage::Format_RGB32);
    std::vector<double> ms;
    for (int pass = 0; pass < 7; ++pass) {
        const auto start = Clock::now();
        RenderIntoImage(image, doc, nullptr, view, RenderOptions(), nullptr, &stats);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);

    Document plain;
    plain.Journal().SetRecording(false);
    BuildPolylines(plain);
    RenderStats plainStats;
    const double plainMs = MedianRedrawMs(plain, plainStats);
    std::printf("plain lines:    %zu polylines, redraw at extents %.1f ms (drawn %zu, as pixels %zu)\n",
                plain.Model().entities.Count(), plainMs, plainStats.drawn, plainStats.dotted);

    frmLib lib;
    frmGrids grids(lib);
    cad::CADctrlWidget control;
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
    for (const std::string& handle : lines) control.ApplyLStyle("", "TICKS", "", handle);
    const double layMs = std::chrono::duration<double, std::milli>(Clock::now() - layStart).count();
    const size_t parts = styled.Model().entities.Count() - lines.size();
    RenderStats styledStats;
    const double styledMs = MedianRedrawMs(styled, styledStats);
    std::printf("pattern style:  %zu polylines and %zu parts laid in %.0f ms (%d depends rows), redraw at "
                "extents %.1f ms (drawn %zu, as pixels %zu)\n",
                lines.size(), parts, layMs, grids.gridDepends.Rows(), styledMs, styledStats.drawn,
                styledStats.dotted);
    const double ratio = styledMs / plainMs;
    std::printf("ratio pattern / plain: %.2f (target within 2x: %s)\n", ratio,
                ratio <= 2.0 ? "met" : "MISSED");
    return 0;
}
