// The surface display captured into the drawing: triangles and contours on the
// "$DTM-" layers with the major/minor rule, contour labels along a picked
// line, contours broken under their labels, and the band and label rules.
#include "DrawnSurfaceFixture.h"

#include "core/AppGlobals.h"
#include "core/SettingsStore.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/Entities.h"
#include "platform/cadengine/Painter.h"

#include <cmath>
#include <functional>
#include <set>

using cadengine::EntityKind;
using drawing_test::SurfaceFixture;

namespace {

constexpr size_t kTriangles = 8;
constexpr size_t kMajorLines = 8;  // levels 5 and 10, one per triangle
constexpr size_t kMinorLines = 72; // nine other levels per triangle

TEST_F(SurfaceFixture, Capture99PutsTrianglesAndContoursOnTheirLayers) {
    KnownModel();
    entities.Explode(99, "");
    EXPECT_EQ(CountOn(cad::kLayerDtmOn, EntityKind::Face3D), kTriangles);
    EXPECT_EQ(CountOn(cad::kLayerDtmOff, EntityKind::Face3D), 0u);
    EXPECT_EQ(CountOn(cad::kLayerContourMajor, EntityKind::Polyline), kMajorLines);
    EXPECT_EQ(CountOn(cad::kLayerContourMinor, EntityKind::Polyline), kMinorLines);
    EXPECT_EQ(CountOn(cad::kLayerContourAnno, EntityKind::Text), 0u) << "labels are off";
    std::set<double> majorLevels;
    for (const auto& e : cad.Control().Drawing().Model().entities) {
        if (const auto* line = cadengine::As<cadengine::PolylineEntity>(e.get())) {
            const double z = line->vertices.front().point.z;
            if (line->layer == cad::kLayerContourMajor) majorLevels.insert(z);
            EXPECT_EQ(line->colour, line->layer == cad::kLayerContourMajor ? 1 : 3);
            // Each line runs where the plane has its level: x = 2 (z - 0.1).
            for (const auto& v : line->vertices) EXPECT_NEAR(v.point.x, 2 * (z - 0.1), 1e-6);
        }
        if (const auto* face = cadengine::As<cadengine::Face3DEntity>(e.get())) {
            EXPECT_EQ(face->tag, "-1");
            EXPECT_EQ(face->colour, 8);
        }
    }
    EXPECT_EQ(majorLevels, (std::set<double>{5.0, 10.0}));
    EXPECT_EQ(cad.Control().Surface().iCaptureMode, 0) << "the mode goes back after its pass";

    entities.Explode(-1, "");
    EXPECT_EQ(CountOn(cad::kLayerDtmOn, EntityKind::Face3D) +
                  CountOn(cad::kLayerContourMinor, EntityKind::Polyline),
              0u);
}

// The capture an export makes takes the surface of the whole drawing, as zoom
// extents shows it, whatever the view on screen; the view stays where it was.
TEST_F(SurfaceFixture, CaptureTakesTheWholeDrawingWhateverTheView) {
    KnownModel();
    cad.Control().CREATEpoint({0, 0, 0}, "POINTS", 0);
    cad.Control().CREATEpoint({20, 20, 0}, "POINTS", 0);
    struct Case {
        const char* name;
        std::function<void()> view;
    } cases[] = {
        {"zoomed into one corner", [&] { cad.Control().Views().ZoomWindow(0, 0, 4, 3); }},
        {"panned off the drawing", [&] { cad.Control().Views().ZoomWindow(100, 100, 130, 120); }},
    };
    for (const Case& c : cases) {
        c.view();
        const cadengine::ViewState before = cad.View().Transform().View();
        entities.Explode(99, "");
        EXPECT_EQ(CountOn(cad::kLayerDtmOn, EntityKind::Face3D), kTriangles) << c.name;
        EXPECT_EQ(CountOn(cad::kLayerContourMinor, EntityKind::Polyline), kMinorLines) << c.name;
        EXPECT_TRUE(cad.View().Transform().View() == before) << c.name;
        entities.Explode(-1, "");
    }
}

TEST_F(SurfaceFixture, CaptureModesKeepWhatTheirPartsSay) {
    KnownModel();
    model.bMaterialView = true;
    cad.Control().Surface().materialRows = [] { return 3; };
    cad.Control().Surface().materialCell = [](int row, int column) {
        return std::to_string(row * 10 + column);
    };
    entities.Explode(1, "");
    EXPECT_EQ(CountOn(cad::kLayerDtmOn, EntityKind::Face3D), kTriangles);
    for (const auto& e : cad.Control().Drawing().Model().entities)
        if (const auto* face = cadengine::As<cadengine::Face3DEntity>(e.get())) {
            EXPECT_EQ(face->colour, 15) << "material 0: the display colour of row 1";
            ASSERT_NE(face->FindXData("VRML-MATERIAL"), nullptr);
            EXPECT_EQ(face->FindXData("VRML-MATERIAL")->value, "1");
        }
    // Triangles or contours off: no pass at all, whatever the bands say.
    entities.Explode(-1, "");
    model.bTRI = model.bCont = false;
    model.bBanding = true;
    entities.Explode(99, "");
    EXPECT_EQ(cad.Control().Drawing().Model().entities.Count(), 0u);
}

TEST_F(SurfaceFixture, SelectionCaptureTakesTheTrianglesInsideAPolygon) {
    KnownModel();
    bool closed = false;
    const std::string square =
        cad.Control().CREATEpoly({{0, 0}, {10.5, 0}, {10.5, 10.5}, {0, 10.5}}, "AREA", 0, "", closed, "");
    entities.Explode(2, square);
    // The two triangles of the lower-left square, three decimals each.
    EXPECT_EQ(std::count(cad.Control().Surface().strCaptureCentroids.begin(),
                         cad.Control().Surface().strCaptureCentroids.end(), ','),
              4)
        << cad.Control().Surface().strCaptureCentroids;
    EXPECT_EQ(cad.Control().Drawing().Model().entities.Count(), 1u) << "nothing is created";
}

// Contour labels along a line: one at each crossing, on "$DTM-CONTOUR-LABEL",
// and the contours broken under each label.
TEST_F(SurfaceFixture, LabelsAlongALineAndContoursBrokenUnderThem) {
    KnownModel();
    entities.Explode(99, "");
    cadengine::CountingPainter render(cad.View().Transform());
    cad.Control().Contours().AddContourAnno({2, 5, 0}, {18, 5, 0}, true, render);
    // z runs from 1.1 to 9.1 along the line: the levels 1.5 to 9.0.
    std::vector<const cadengine::TextEntity*> labels;
    for (const auto& e : cad.Control().Drawing().Model().entities)
        if (const auto* t = cadengine::As<cadengine::TextEntity>(e.get()))
            if (t->layer == cad::kLayerContourLabel) labels.push_back(t);
    ASSERT_EQ(labels.size(), 16u);
    for (const auto* t : labels) {
        const double level = std::stod(t->text);
        EXPECT_NEAR(t->insertion.x, 2 * (level - 0.1), 1e-6) << t->text;
        EXPECT_NEAR(t->insertion.y, 5.0, 1e-6);
        EXPECT_EQ(t->text.size() - t->text.find('.'), 2u) << "one decimal, as the 0.5 interval";
        EXPECT_EQ(t->styleName, "Contour");
    }
    EXPECT_EQ(CountOn(cad::kLayerAnnotationLines, EntityKind::Polyline), 1u);
    EXPECT_FALSE(cad.Control().Drawing().Layers().Find(cad::kLayerAnnotationLines)->on);
    EXPECT_EQ(CountOn(cad::kLayerContourMajor, EntityKind::Polyline) +
                  CountOn(cad::kLayerContourMinor, EntityKind::Polyline),
              kMajorLines + kMinorLines)
        << "the label pass makes no contour";

    cad.Control().Contours().breakContAnno();
    // A contour through a label is cut in two, one ending inside the box is shortened.
    EXPECT_GT(CountOn(cad::kLayerContourMajor, EntityKind::Polyline) +
                  CountOn(cad::kLayerContourMinor, EntityKind::Polyline),
              kMajorLines + kMinorLines);
    EXPECT_EQ(CountOn(cad::kLayerTextOutlines, EntityKind::Polyline), 0u) << "the outlines go";
    // No contour passes under a label any more.
    for (const auto* t : labels) {
        cadengine::Box box;
        for (const auto& c : t->OutlinePoints()) box.Add(c);
        const cadengine::Box inner = box.Grown(-0.05);
        for (const auto& e : cad.Control().Drawing().Model().entities) {
            if (e->layer == cad::kLayerContourMajor || e->layer == cad::kLayerContourMinor) {
                EXPECT_FALSE(e->TouchesBox(inner, &cad.Control().Drawing())) << "under " << t->text;
            }
        }
    }

    // Redone after the model changed: the labels along lines are made again.
    cad.Control().Contours().RedoContourAnno(render);
    EXPECT_EQ(CountOn(cad::kLayerContourLabel, EntityKind::Text), 16u);
    cad.Control().Contours().DeleteContourLabels();
    EXPECT_EQ(CountOn(cad::kLayerContourLabel, EntityKind::Text) +
                  CountOn(cad::kLayerAnnotationLines, EntityKind::Polyline),
              0u);
}

// The DXF export breaks the contours under their labels when its options
// ask for it ("Break Contours At Annotation"); the drawing itself is kept.
TEST_F(SurfaceFixture, DxfExportBreaksContoursAtLabelsWhenAsked) {
    KnownModel();
    entities.Explode(99, "");
    cadengine::CountingPainter render(cad.View().Transform());
    cad.Control().Contours().AddContourAnno({2, 5, 0}, {18, 5, 0}, true, render);
    const size_t inDrawing = CountOn(cad::kLayerContourMajor, EntityKind::Polyline) +
                             CountOn(cad::kLayerContourMinor, EntityKind::Polyline);
    const std::string systemIni = std::exchange(vn::App().strSystemIni, folder / "Varnel.ini");
    auto exportedContours = [&](const char* breakAtLabels) {
        VN5::VN5SetINI("DWGExportOptions", "bBreakContours", breakAtLabels, VN5::SystemLevel);
        const std::string file = folder / (std::string("Break") + breakAtLabels + ".dxf");
        cad.Control().Files().SaveDWG(file);
        cadengine::Document exported;
        cadengine::OpenDrawing(exported, file);
        size_t contours = 0;
        for (const auto& e : exported.Model().entities)
            if (cadengine::As<cadengine::PolylineEntity>(e.get()) &&
                (e->layer == cad::kLayerContourMajor || e->layer == cad::kLayerContourMinor))
                ++contours;
        return contours;
    };
    const size_t whole = exportedContours("0"), broken = exportedContours("1");
    vn::App().strSystemIni = systemIni;
    EXPECT_GE(whole, inDrawing);
    EXPECT_GT(broken, whole) << "a contour through a label is cut in two";
    EXPECT_EQ(CountOn(cad::kLayerContourMajor, EntityKind::Polyline) +
                  CountOn(cad::kLayerContourMinor, EntityKind::Polyline),
              inDrawing)
        << "the drawing keeps its contours whole";
}

TEST_F(SurfaceFixture, LineCrossingNoContourMakesTheLineOnly) {
    KnownModel();
    cadengine::CountingPainter render(cad.View().Transform());
    cad.Control().Contours().AddContourAnno({2.1, 1, 0}, {2.2, 9, 0}, true, render); // levels 1.15 to 1.2
    EXPECT_EQ(CountOn(cad::kLayerContourLabel, EntityKind::Text), 0u);
    EXPECT_EQ(CountOn(cad::kLayerAnnotationLines, EntityKind::Polyline), 1u);
    model.iSurface = -1; // all models shown: no labels
    cad.Control().Contours().AddContourAnno({2, 5, 0}, {18, 5, 0}, true, render);
    EXPECT_EQ(CountOn(cad::kLayerContourLabel, EntityKind::Text), 0u);
}

// ---- the rules of classes, bands and label colours ----

TEST_F(SurfaceFixture, MajorAndMinorBandsAndLabelDecimals) {
    struct Level {
        double z;
        bool major;
    };
    for (const Level& c : {Level{10.0, true}, Level{10.00005, true}, Level{10.5, false}, Level{-5.0, true},
                           Level{9.9999, true}, Level{7.5, false}})
        EXPECT_EQ(cad.Control().Surface().IsMajor(c.z), c.major) << c.z;

    model.iNumContourBands = 3;
    model.strRanges = "0\t5|10\t6|20\t7";
    cad.Control().Surface().SetupContourBands();
    struct Band {
        double z;
        int colour;
    };
    for (const Band& b : {Band{-3, 5}, Band{0, 5}, Band{9.99, 5}, Band{10, 6}, Band{25, 7}})
        EXPECT_EQ(cad.Control().Surface().CalcBandColor(b.z), b.colour) << b.z;

    struct Decimals {
        double interval;
        int decimals;
    };
    for (const Decimals& d : {Decimals{0.25, 2}, Decimals{1, 0}, Decimals{0.5, 1}}) {
        model.dMinContour = d.interval;
        cad.Control().Surface().source = &source;
        cad.Control().Surface().SetTriangleDisplaySettings();
        EXPECT_EQ(cad.Control().Surface().iLabelDecimals, d.decimals) << d.interval;
    }
    model.iNumContourBands = 0;
    cad.Control().Surface().SetupContourBands();
    EXPECT_THROW(cad.Control().Surface().CalcBandColor(1.0), vn::VnError) << "a band table of no rows";
}

} // namespace
