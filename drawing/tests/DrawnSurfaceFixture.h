#pragma once
// A surface model made by the surface control itself from a point dump, drawn
// through a CAD control's surface display: the control's events go through
// the program's event sink, its calls through the program's source.
//
// The known model: a 3 by 3 grid of points 10 m apart over (0,0)-(20,20) on the
// plane z = 0.5 x + 0.1, so no vertex lies on a contour level. Each of its 8
// triangles spans 5 m of level: with 0.5 m contours it holds ten straight
// contour lines, one of them on a multiple of 5 m (major).
#include "cad/SurfaceControlSource.h"
#include "cad/SurfaceEventSink.h"
#include "cad/ui/CADctrlWidget.h"
#include "tessel/Tessel.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace drawing_test {

inline std::string PlaneDump(int pointsPerSide, double spacing,
                             const std::function<double(double, double)>& level) {
    std::string dump = "VN5 Mass Triangulation Dump\r\n";
    int id = 1;
    for (int i = 0; i < pointsPerSide; ++i)
        for (int j = 0; j < pointsPerSide; ++j) {
            const double x = i * spacing, y = j * spacing;
            char line[128];
            std::snprintf(line, sizeof line, "\"G\",%.3f,%.3f,%.3f,%d,P,0,0\r\n", x, y, level(x, y), id++);
            dump += line;
        }
    return dump;
}

class SurfaceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        control = CreateTesselCtrl();
        control->Advise(&sink);
        cad.Control().Surface().source = &source;
        cad.Control().Surface().settings = &model;
        model.bTRI = true;
        model.bCont = true;
        model.iContMethod = 1;
        model.dMinContour = 0.5;
        model.dMajContour = 5.0;
        model.lTriColor = 8;
        model.lMajColor = 1;
        model.lMinColor = 3;
        model.iSurface = 0;
    }
    void TearDown() override {
        control->Advise(nullptr);
        DestroyTesselCtrl(control);
    }
    // Triangulates the dump as the project model and shows the window.
    void MakeModel(const std::string& dump, double x1, double y1, double x2, double y2) {
        const std::string file = folder / "SURFACE1.SRT";
        vn::test::WriteFile(file, dump);
        TESSELLib::Variant silently(int32_t{2}); // index and triangulate
        ASSERT_EQ(control->BatchTriangulate(file, silently), 1);
        model.strModelFile = folder / "SURFACE1.TRI";
        cad.resize(800, 600);
        cad.Control().Views().ZoomWindow(x1, y1, x2, y2);
    }
    void KnownModel() {
        MakeModel(PlaneDump(3, 10.0, [](double x, double) { return 0.5 * x + 0.1; }), -5, -5, 25, 25);
    }
    size_t CountOn(const std::string& layer, cadengine::EntityKind kind) {
        size_t n = 0;
        for (const auto& e : cad.Control().Drawing().Model().entities)
            n += e->layer == layer && e->Kind() == kind;
        return n;
    }

    vn::test::TempFolder folder;
    vn::ModelSettings model;
    cad::CADctrlWidget cad;
    CadEntitiesPort& entities = cad.Control(); // the port the drawing side calls
    cad::SurfaceEventSink sink{cad.Control().Surface()};
    TESSELLib::_DTessel* control = nullptr;
    cad::SurfaceControlSource source{[this] { return control; }};
};

} // namespace drawing_test
