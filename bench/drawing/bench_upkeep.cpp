// Changes passed into a large drawing and road paint along a long line.
// 1. A drawing of about 400,000 entities (130 features of 1,000 points: a
//    point, a symbol and a text per point, a polyline per string of ten) with
//    its depends table; one feature's symbol colour changed through the
//    library update: only its 1,000 symbols are touched (goal under 50 ms).
// 2. A 1 m dash pattern laid along a 10 km polyline of 101 vertices: 10,000
//    dashes, each recorded in the depends table (goal under 0.5 s).
// Each figure is the best of three runs.

#include <algorithm>
#include <cstdio>

#include "DrawingBenchData.h"
#include "bench/common/BenchLimits.h"
#include "cad/ui/CADctrlWidget.h"
#include "drawing/SurveyDrawing.h"

namespace {

using namespace drawing_bench;

constexpr int kBenchFeatures = 130;
constexpr int kPointsPerFeature = 1000;

std::string Add(cadengine::Document& doc, std::unique_ptr<cadengine::Entity> e) {
    return doc.Add(std::move(e))->HandleString();
}

// The entities and rows a drawing walk would make, written straight in.
void MakeDrawing(cadengine::Document& doc, drawing::DependsTable& depends) {
    depends.AddDepends("", "", "");
    for (int f = 0; f < kBenchFeatures; ++f) {
        const std::string feature = "F" + std::to_string(f);
        std::string polyline;
        for (int i = 0; i < kPointsPerFeature; ++i) {
            const double x = i * 2.0, y = f * 20.0;
            if (i % kPointsPerString == 0) {
                auto pl = doc.NewEntity<cadengine::PolylineEntity>();
                for (int v = 0; v < kPointsPerString; ++v) pl->vertices.push_back({{x + v * 2.0, y, 0}, 0.0});
                pl->layer = feature;
                polyline = Add(doc, std::move(pl));
            }
            auto point = doc.NewEntity<cadengine::PointEntity>();
            point->position = {x, y, 0};
            const std::string p = Add(doc, std::move(point));
            auto symbol = doc.NewEntity<cadengine::CircleEntity>();
            symbol->centre = {x, y, 0};
            symbol->radius = 0.5;
            auto text = doc.NewEntity<cadengine::TextEntity>();
            text->insertion = {x, y, 0};
            text->text = std::to_string(i);
            depends.AddDepends(p, polyline, "STR," + feature + ",LINE1");
            depends.AddDepends(p, Add(doc, std::move(symbol)), "SYM," + feature + ",LINE2");
            depends.AddDepends(p, Add(doc, std::move(text)), "TXT," + feature + ",LINE3");
        }
    }
    depends.AddDepends(".", "", "");
}

void ColourChange(frmGrids& grids, frmLib& lib) {
    cad::CADctrlWidget cad;
    drawing::SurveyDrawing drawing(grids, lib, cad);
    MakeDrawing(cad.Drawing(), drawing.Depends());
    double best = 1e9;
    int touched = 0;
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        touched = drawing.Propagation().LIBUPDATEFEAT("F77,LINE2", "COL", std::to_string(run + 2));
        best = std::min(best, SecondsSince(start));
    }
    double walk = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        drawing.Propagation().LIBUPDATEFEAT("NONE,LINE2", "COL", "1");
        walk = std::min(walk, SecondsSince(start));
    }
    std::printf("the depends table walked for a visualisation row no entity has: %.1f ms\n", walk * 1000);
    std::printf("colour of one feature's symbols in a drawing of %zu entities (%d depends rows): %d entities "
                "touched in %.1f ms (goal under 50 ms: %s)\n",
                cad.Drawing().Model().entities.Count(), grids.gridDepends.Rows(), touched, best * 1000,
                best < 0.05 ? "met" : "MISSED");
    vn::bench::RunLimits().AtMost("colour change seconds", best, 0.05);
}

void RoadPaint(frmGrids& grids, frmLib& lib) {
    drawing::PointArray master;
    for (int v = 0; v <= 100; ++v) master.push_back({v * 100.0, (v % 2) * 5.0, 0});
    cadengine::PolylineEntity dash;
    dash.vertices = {{{0.25, 0.1, 0}, 0.0}, {{0.75, 0.1, 0}, 0.0}};
    double best = 1e9, length = 0;
    int made = 0;
    for (int run = 0; run < 3; ++run) {
        cad::CADctrlWidget cad;
        drawing::SurveyDrawing drawing(grids, lib, cad);
        drawing.Depends().AddDepends("", "", "");
        bool closed = false;
        const drawing::PaintMaster line{cad.CREATEpoly(master, "ROAD", 1, "", closed, ""), master};
        length = cad.Drawing().FindByHandle(line.handle)->Length();
        const auto start = Clock::now();
        made = drawing.Paint().ApplyRoadPaint(line, dash, 1.0, {"DASH", "ROAD-Fluff", 2}, 0, "", 0);
        best = std::min(best, SecondsSince(start));
    }
    std::printf("road paint along a %.0f m polyline with a 1 m pattern: %d polylines in %.3f s (goal under "
                "0.5 s: %s)\n",
                length, made, best, best < 0.5 ? "met" : "MISSED");
    vn::bench::RunLimits().AtMost("road paint seconds", best, 0.5);
}

} // namespace

int main(int argc, char** argv) {
    OffscreenRun run(argc, argv);
    frmLib lib;
    frmGrids grids(lib);
    ColourChange(grids, lib);
    RoadPaint(grids, lib);
    return vn::bench::RunLimits().ExitStatus();
}
