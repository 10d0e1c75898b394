// The survey drawn at scale: 10,000, 50,000 and 100,000 coded shots in strings
// of 10 points over 10 features, each drawn with a point, a symbol and a
// two-token text per point ("$P$ $Z,2$") and one polyline per string, every
// generated entity recorded in the depends table. Reference, in the same run:
// the same entities built directly in the engine document (no feature tree,
// no formulas, no depends table). Prints the entities and depends rows made,
// the time of each (best of three), the ratio (goal within 3x at 100,000),
// the time per shot at each size (linear: about the same) and the 2 s goal.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "DrawingBenchData.h"
#include "bench/common/BenchLimits.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "core/ProgramLog.h"
#include "core/QivPoints.h"
#include "core/VbNumber.h"
#include "drawing/SurveyDrawing.h"
#include "platform/cadengine/DrawingFiles.h"
#include "survey/LibraryStyles.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"

namespace {

using namespace drawing_bench;

struct Result {
    double seconds = 1e9;
    std::size_t entities = 0;
    int dependsRows = 0;
};

Result DrawSurvey(frmGrids& grids, frmLib& lib) {
    Result best;
    for (int run = 0; run < 3; ++run) {
        cad::CADctrlWidget cad;
        cad.PaperSpace().SetPrintingScale(500);
        drawing::SurveyDrawing drawing(grids, lib, cad);
        drawing.Walk().SetFeedback([](const std::string&) {});
        const auto start = Clock::now();
        drawing.Walk().CreateDrawing(true);
        const double seconds = SecondsSince(start);
        if (seconds < best.seconds)
            best = {seconds, cad.Drawing().Model().entities.Count(), grids.gridDepends.Rows()};
    }
    return best;
}

// The same entities straight into an engine document.
Result DrawReference(const frmGrids& grids) {
    const vn::grid::Grid& raw = grids.gridRAW.VSFlexgrid();
    const int id = raw.Columns().Index("5"), xyz = raw.Columns().Index("373839");
    Result best;
    for (int run = 0; run < 3; ++run) {
        cadengine::Document doc;
        cadengine::Block& tree = doc.Tables().AddBlock("Tree", {0, 0, 0});
        auto ring = doc.NewEntity<cadengine::CircleEntity>();
        ring->radius = 0.5;
        doc.Add(std::move(ring), &tree.entities);
        const auto start = Clock::now();
        auto polyline = doc.NewEntity<cadengine::PolylineEntity>();
        for (int row = 1; row < raw.Rows(); ++row) {
            const Qivutils::pt3d p = Qivutils::CSVToPt3D(raw.TextView(row, xyz));
            const cadengine::Point3 at{p.x, p.y, p.z};
            auto point = doc.NewEntity<cadengine::PointEntity>();
            point->position = at;
            point->layer = "POINTS";
            doc.Add(std::move(point));
            auto insert = doc.NewEntity<cadengine::InsertEntity>();
            insert->blockName = "Tree";
            insert->insertion = at;
            insert->layer = "KA";
            doc.Add(std::move(insert));
            auto text = doc.NewEntity<cadengine::TextEntity>();
            text->text = std::string(raw.TextView(row, id)) + " " + vb::FormatFixed(p.z, 2);
            text->insertion = at;
            text->height = 1.25;
            text->layer = "KA-Text";
            doc.Add(std::move(text));
            polyline->vertices.push_back({at, 0.0});
            if (row % kPointsPerString == 0) {
                polyline->layer = "KA";
                doc.Add(std::move(polyline));
                polyline = doc.NewEntity<cadengine::PolylineEntity>();
            }
        }
        const double seconds = SecondsSince(start);
        if (seconds < best.seconds) best = {seconds, doc.Model().entities.Count(), 0};
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    OffscreenRun run(argc, argv);
    const std::string folder = MakeSymbolFolder();
    frmLib lib;
    MakeLibrary(lib);
    frmGrids grids(lib);
    double perShotAtSmallest = 0, referencePerShotAtSmallest = 0;
    for (int shots : {10000, 50000, 100000}) {
        MakeShots(grids, shots);
        const Result drawn = DrawSurvey(grids, lib);
        const Result reference = DrawReference(grids);
        const double perShot = drawn.seconds / shots * 1e6;
        const double referencePerShot = reference.seconds / shots * 1e6;
        if (perShotAtSmallest == 0)
            perShotAtSmallest = perShot, referencePerShotAtSmallest = referencePerShot;
        std::printf(
            "%6d shots, %5d strings: drawn %zu entities and %d depends rows in %.3f s (%.2f us a shot, "
            "x%.2f of the 10,000-shot rate); reference %zu entities in %.3f s (x%.2f of its 10,000-shot "
            "rate); ratio %.2f\n",
            shots, shots / kPointsPerString, drawn.entities, drawn.dependsRows, drawn.seconds, perShot,
            perShot / perShotAtSmallest, reference.entities, reference.seconds,
            referencePerShot / referencePerShotAtSmallest, drawn.seconds / reference.seconds);
        if (shots == 100000)
            std::printf(
                "100,000 shots: %.3f s (goal under 2 s: %s); ratio to the engine %.2f (goal within 3x: %s)\n",
                drawn.seconds, drawn.seconds < 2 ? "met" : "MISSED", drawn.seconds / reference.seconds,
                drawn.seconds / reference.seconds <= 3 ? "met" : "MISSED");
        if (shots == 100000) {
            vn::bench::RunLimits().AtMost("100,000 shots seconds", drawn.seconds, 2.0);
            vn::bench::RunLimits().AtMost("100,000 shots ratio to the engine",
                                          drawn.seconds / reference.seconds, 3.0);
        }
    }
    std::filesystem::remove_all(folder);
    return vn::bench::RunLimits().ExitStatus();
}
