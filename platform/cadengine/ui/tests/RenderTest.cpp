// Rendering a document into a picture: colours by layer and by block, layers
// switched off, dash patterns, text boxes, non-finite coordinates, hooks,
// paper-space viewports, and the survey screenshot kept for a person to see.
#include "ImageProbe.h"
#include "platform/cadengine/Hatching.h"
#include "platform/cadengine/ui/QtPainter.h"
#include "testsupport/RecordingFakes.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace cadengine;
using namespace cadengine::testing;

namespace {

LineEntity* AddRenderedLine(Document& doc, Point3 a, Point3 b, const char* layer = "0",
                            int colour = kColourByLayer) {
    auto line = doc.NewEntity<LineEntity>();
    line->start = a, line->end = b, line->layer = layer, line->colour = colour;
    return doc.Add(std::move(line));
}

int Row(double y) {
    return int(300 - (y - 37.5) * 8);
} // pixel row of a drawing y in View800x600
int Col(double x) {
    return int(400 + (x - 50.0) * 8);
}

class RenderTest : public ::testing::Test {
protected:
    QImage Render(const DrawHooks* hooks = nullptr, RenderStats* stats = nullptr) {
        return RenderToImage(doc, nullptr, view, WhiteBackground(), hooks, stats);
    }
    Document doc;
    ViewTransform view = View800x600();
};

TEST_F(RenderTest, LineTakesItsColourAndAnOffLayerDrawsNothing) {
    AddRenderedLine(doc, {10, 10.06, 0}, {90, 10.06, 0}, "0", 1); // red
    doc.EnsureLayer("OFF").on = false;
    AddRenderedLine(doc, {10, 20.06, 0}, {90, 20.06, 0}, "OFF", 5);
    doc.EnsureLayer("GREEN").colour = 3;
    AddRenderedLine(doc, {10, 30.06, 0}, {90, 30.06, 0}, "GREEN"); // by layer
    const QImage image = Render();
    ASSERT_EQ(image.size(), QSize(800, 600));
    EXPECT_TRUE(ColourNear(image, Col(50), Row(10.06), PaletteRgb(1)));
    EXPECT_EQ(InkIn(image, 0, Row(20.06) - 3, 799, Row(20.06) + 3), 0);
    EXPECT_TRUE(ColourNear(image, Col(50), Row(30.06), PaletteRgb(3)));
}

TEST_F(RenderTest, DashedLineLeavesItsGapsBlank) {
    LineEntity* line = AddRenderedLine(doc, {10, 40.06, 0}, {90, 40.06, 0}, "0", 1);
    line->lineType = 102;      // DASHED: dash 0.5, gap 0.25
    line->lineTypeScale = 8.0; // dash 4 m (32 px), gap 2 m (16 px)
    doc.Update(*line);
    const QImage image = Render();
    const int row = Row(40.06), start = Col(10);
    for (int repeat = 0; repeat < 3; ++repeat) {
        const int at = start + repeat * 48;
        EXPECT_TRUE(ColourNear(image, at + 16, row, PaletteRgb(1))) << "dash " << repeat;
        EXPECT_EQ(InkIn(image, at + 35, row - 2, at + 45, row + 2), 0) << "gap " << repeat;
    }
}

// A dashed line far longer than the picture (an end a million kilometres off)
// draws the dashes the picture shows, in the pattern's own phase, and no
// others: the same picture as a short line from the same start, at once.
TEST_F(RenderTest, ADashedLineFarPastThePictureDrawsOnlyItsDashesThere) {
    const auto dashed = [](Document& d, double from, double to) {
        LineEntity* line = AddRenderedLine(d, {from, 40.06, 0}, {to, 40.06, 0}, "0", 1);
        line->lineType = 102;      // DASHED: dash 0.5, gap 0.25
        line->lineTypeScale = 8.0; // dash 4 m (32 px), gap 2 m (16 px)
        d.Update(*line);
    };
    const auto differing = [](const QImage& a, const QImage& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    };
    // The picture spans x 0 to 100; the pattern repeats every 6 m, and
    // -1e9 lies 2 m past a repeat, as -4 does.
    const struct {
        double from, to, shortFrom, shortTo;
    } lines[] = {{10, 1e9, 10, 150}, {-1e9, 90, -4, 90}, {-1e9, 1e9, -4, 150}};
    for (const auto& l : lines) {
        SCOPED_TRACE(::testing::Message() << l.from << " to " << l.to);
        Document far, near;
        dashed(far, l.from, l.to);
        dashed(near, l.shortFrom, l.shortTo);
        CountingPainter counting(view);
        RenderLayout(far, nullptr, counting, WhiteBackground(), nullptr);
        EXPECT_LT(counting.polylines, 40u) << "dashes drawn off the picture";
        EXPECT_LE(differing(RenderToImage(far, nullptr, view, WhiteBackground()),
                            RenderToImage(near, nullptr, view, WhiteBackground())),
                  4);
    }
}

TEST_F(RenderTest, TextInksItsBoxAndNothingAboveIt) {
    auto text = doc.NewEntity<TextEntity>();
    text->text = "SURVEY";
    text->insertion = {20, 50, 0};
    text->height = 5.0;
    text->colour = 7; // black on white
    doc.Add(std::move(text));
    const QImage image = Render();
    const int ink = InkIn(image, Col(20), Row(55), Col(45), Row(50));
    EXPECT_GT(ink, 200); // 40 x 200 pixel box
    EXPECT_EQ(InkIn(image, Col(20), Row(62), Col(45), Row(57)), 0);
    EXPECT_EQ(InkIn(image, Col(10), Row(55), Col(19) - 2, Row(50)), 0);
}

TEST_F(RenderTest, LabelBelowAPixelIsALineAlongItsBaseline) {
    auto text = doc.NewEntity<TextEntity>();
    text->text = std::string(40, '8');
    text->insertion = {20, 50, 0};
    text->height = 0.1; // 0.8 pixel; the estimated box is 40 x 0.08 = 3.2 m long
    text->colour = 5;
    doc.Add(std::move(text));
    const QImage image = Render();
    EXPECT_TRUE(ColourNear(image, Col(20.2), Row(50), PaletteRgb(5)));
    EXPECT_TRUE(ColourNear(image, Col(23.0), Row(50), PaletteRgb(5)));
    EXPECT_EQ(InkIn(image, Col(23.6), Row(50) - 2, Col(30), Row(50) + 2), 0);
    EXPECT_EQ(InkIn(image, Col(20), Row(50) - 8, Col(24), Row(50) - 3), 0); // no glyphs above it
}

TEST_F(RenderTest, CirclesAndArcsPassThroughTheirPoints) {
    auto circle = doc.NewEntity<CircleEntity>();
    circle->centre = {30, 30, 0}, circle->radius = 10, circle->colour = 1;
    doc.Add(std::move(circle));
    auto arc = doc.NewEntity<ArcEntity>();
    arc->centre = {70, 30, 0}, arc->radius = 10, arc->colour = 3;
    arc->startAngle = 0.0, arc->endAngle = kPi / 2.0; // the north-east quarter
    doc.Add(std::move(arc));
    const QImage image = Render();
    for (double degrees : {0.0, 37.0, 90.0, 161.0, 180.0, 250.0, 333.0}) {
        const double a = degrees * kPi / 180.0;
        EXPECT_TRUE(ColourNear(image, Col(30 + 10 * std::cos(a)), Row(30 + 10 * std::sin(a)), PaletteRgb(1)))
            << degrees;
    }
    for (double degrees : {0.0, 45.0, 90.0})
        EXPECT_TRUE(ColourNear(image, Col(70 + 10 * std::cos(degrees * kPi / 180.0)),
                               Row(30 + 10 * std::sin(degrees * kPi / 180.0)), PaletteRgb(3)))
            << degrees;
    EXPECT_EQ(InkIn(image, Col(59), Row(29), Col(81), Row(19)), 0); // nothing of the southern half
    EXPECT_EQ(InkIn(image, Col(59), Row(41), Col(69), Row(29)), 0); // nor of the north-west quarter

    // A hook's arc with a radius or angle that is not a finite number draws nothing.
    const double inf = std::numeric_limits<double>::infinity(),
                 nan = std::numeric_limits<double>::quiet_NaN();
    DrawHooks hooks;
    hooks.afterDraw = [&](Painter& p) {
        p.SetPenIndex(5);
        p.Arc({50, 60, 0}, inf, 0, 1);
        p.Arc({50, 60, 0}, 5, nan, 1);
        p.Arc({50, 60, 0}, 5, 0, inf);
    };
    const QImage hooked = Render(&hooks);
    EXPECT_EQ(InkIn(hooked, 0, 0, 799, Row(45)), 0);
}

TEST_F(RenderTest, BlockPartsByBlockTakeTheInsertsColour) {
    Block& block = doc.Tables().AddBlock("TREE", {0, 0, 0});
    auto part = std::make_unique<CircleEntity>();
    part->radius = 2.0, part->colour = kColourByBlock;
    doc.Add(std::move(part), &block.entities);
    auto insert = doc.NewEntity<InsertEntity>();
    insert->blockName = "TREE", insert->insertion = {50, 37.5, 0}, insert->colour = 3;
    doc.Add(std::move(insert));
    const QImage image = Render();
    EXPECT_TRUE(ColourNear(image, Col(52), Row(37.5), PaletteRgb(3), 2));
}

TEST_F(RenderTest, NonFiniteCoordinateIsSkippedWithOneLogLine) {
    vn::test::RecordingProgramLog log;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    AddRenderedLine(doc, {10, 10, 0}, {nan, 20, 0}, "0", 1);
    auto pl = doc.NewEntity<PolylineEntity>();
    pl->vertices = {{{10, 30, 0}, 0.0}, {{20, nan, 0}, 0.0}, {{30, 30, 0}, 0.0}};
    doc.Add(std::move(pl));
    AddRenderedLine(doc, {10, 60.06, 0}, {90, 60.06, 0}, "0", 5);
    RenderStats stats;
    const QImage image = Render(nullptr, &stats);
    EXPECT_EQ(stats.skipped, 2u);
    EXPECT_TRUE(ColourNear(image, Col(50), Row(60.06), PaletteRgb(5)));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_NE(log.entries[0].text.find("not a number"), std::string::npos);
}

TEST_F(RenderTest, HooksRunInOrderAndTheEntityHookCanLeaveAnEntityOut) {
    AddRenderedLine(doc, {10, 10, 0}, {90, 10, 0}, "0", 1);
    const Handle skipped = AddRenderedLine(doc, {10, 20, 0}, {90, 20, 0}, "0", 1)->GetHandle();
    std::vector<std::string> calls;
    DrawHooks hooks;
    hooks.beforeDraw = [&](Painter& p) {
        calls.push_back("before");
        EXPECT_DOUBLE_EQ(p.PixelSize(), 0.125);
    };
    hooks.perEntity = [&](Entity& e, Painter&, bool& draw) {
        calls.push_back(e.HandleString());
        draw = e.GetHandle() != skipped;
    };
    hooks.afterDraw = [&](Painter& p) {
        calls.push_back("after");
        p.SetPenIndex(5, 2 * p.PixelSize());
        p.Polygon({{10, 70, 0}, {50, 70, 0}, {90, 70.5, 0}}, kPolygonOpen); // a route, mode 3
    };
    RenderStats stats;
    const QImage image = Render(&hooks, &stats);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls.front(), "before");
    EXPECT_EQ(calls.back(), "after");
    EXPECT_EQ(stats.drawn, 1u);
    EXPECT_EQ(InkIn(image, 0, Row(20) - 2, 799, Row(20) + 2), 0);
    EXPECT_TRUE(ColourNear(image, Col(30), Row(70), PaletteRgb(5), 2));
}

// The entity hook may move an entity to another layer: it draws in that
// layer's colour, whether drawn whole or, below a pixel, as a dot.
TEST_F(RenderTest, EntityHookCanMoveAnEntityToAnotherLayer) {
    doc.EnsureLayer("RED").colour = 1;
    AddRenderedLine(doc, {10, 10, 0}, {90, 10, 0});
    AddRenderedLine(doc, {20, 20, 0}, {20.05, 20, 0}); // below a pixel
    DrawHooks hooks;
    hooks.perEntity = [](Entity& e, Painter&, bool&) { e.layer = "RED"; };
    const QImage image = Render(&hooks);
    EXPECT_TRUE(ColourNear(image, Col(50), Row(10), PaletteRgb(1)));
    EXPECT_TRUE(ColourNear(image, Col(20.025), Row(20), PaletteRgb(1), 1));
}

TEST_F(RenderTest, ViewportShowsModelSpaceAtItsScaleWithoutItsFrozenLayers) {
    auto circle = doc.NewEntity<CircleEntity>();
    circle->centre = {1000, 2000, 0}, circle->radius = 5, circle->colour = 1;
    doc.Add(std::move(circle));
    doc.EnsureLayer("NOTES");
    AddRenderedLine(doc, {990, 1990, 0}, {1010, 1990, 0}, "NOTES", 5);
    Layout& sheet = doc.Tables().AddLayout("Sheet");
    auto vp = std::make_unique<ViewportEntity>();
    vp->centre = {50, 37.5, 0}, vp->width = 60, vp->height = 40;
    vp->viewCentre = {1000, 2000, 0}, vp->viewHeight = 40; // 1 mm a metre
    vp->frozenLayers = {"notes"};
    doc.Add(std::move(vp), &sheet.entities);
    const QImage image = RenderToImage(doc, &sheet, view, WhiteBackground());
    EXPECT_TRUE(ColourNear(image, Col(55), Row(37.5), PaletteRgb(1), 2));       // the circle's east edge
    EXPECT_EQ(InkIn(image, Col(40), Row(27.5) - 3, Col(60), Row(27.5) + 3), 0); // frozen in the viewport
    EXPECT_EQ(InkIn(image, Col(85), 0, 799, 599), 0); // nothing outside the viewport's frame
}

// A narrow view finds its entities through the spatial index: they still draw
// in list order, the later over the earlier, past a few thousand entities.
TEST_F(RenderTest, NarrowViewDrawsInListOrder) {
    AddRenderedLine(doc, {-5000, -5000, 0},
                    {-4999, -5000, 0}); // far away: the window shows a sliver of the extents
    for (int i = 0; i < 5000; ++i) AddRenderedLine(doc, {40, 37.5, 0}, {60, 37.5, 0}, "0", 1 + i % 7);
    RenderStats stats;
    const QImage image = Render(nullptr, &stats);
    EXPECT_EQ(stats.drawn, 5000u);
    EXPECT_TRUE(IsColour(image.pixel(Col(50), Row(37.5)), PaletteRgb(1 + 4999 % 7)));
}

// Lines from inside the window out past its edges: the ends clipped to the
// edge stay on the window's pixels. An end rounded to column -1 or 800 would
// land on the far column of the row before or after (or outside the picture's
// memory above the first row and below the last).
TEST_F(RenderTest, LinesLeavingTheWindowInkOnlyTheirOwnSide) {
    const Point3 centre{50.0137, 37.5113, 0};
    struct Fan {
        double fromDegrees, toDegrees;
        int blankColumn; // the side no line of the fan reaches
    };
    for (const Fan fan : {Fan{91.0, 269.0, 799}, Fan{-89.0, 89.0, 0}}) {
        Document lines;
        for (double a = fan.fromDegrees; a <= fan.toDegrees; a += 0.173) {
            const double r = kPi / 180.0 * a;
            auto line = lines.NewEntity<LineEntity>();
            line->start = centre, line->end = centre + Point3{300.0 * std::cos(r), 300.0 * std::sin(r), 0};
            line->colour = 1;
            lines.Add(std::move(line));
        }
        const QImage image = RenderToImage(lines, nullptr, view, WhiteBackground());
        EXPECT_EQ(InkIn(image, fan.blankColumn, 0, fan.blankColumn, 599), 0) << "column " << fan.blankColumn;
    }
}

TEST(SurveyScreenshot, SmallSurveyDrawingIsKeptAsAPicture) {
    Document doc;
    doc.Model().backgroundColour = 7;
    doc.settings.pointDisplayMode = 3;
    doc.settings.pointDisplaySize = 0.6;
    Block& symbol = doc.Tables().AddBlock("MANHOLE", {0, 0, 0});
    auto ring = std::make_unique<CircleEntity>();
    ring->radius = 0.8, ring->colour = kColourByBlock;
    doc.Add(std::move(ring), &symbol.entities);
    auto bar = std::make_unique<LineEntity>();
    bar->start = {-0.8, 0, 0}, bar->end = {0.8, 0, 0}, bar->colour = kColourByBlock;
    doc.Add(std::move(bar), &symbol.entities);
    doc.EnsureLayer("KERB").colour = 1;
    doc.EnsureLayer("LABELS").colour = 5;
    const Point3 shots[] = {{512010, 6123010, 10.1},
                            {512030, 6123014, 10.4},
                            {512045, 6123030, 10.9},
                            {512035, 6123048, 11.2},
                            {512012, 6123040, 10.7}};
    auto kerb = doc.NewEntity<PolylineEntity>();
    kerb->layer = "KERB";
    for (size_t i = 0; i < 5; ++i) kerb->vertices.push_back({shots[i], i == 2 ? 0.4 : 0.0});
    kerb->SetClosed(true);
    doc.Add(std::move(kerb));
    int n = 1;
    for (Point3 shot : shots) {
        auto point = doc.NewEntity<PointEntity>();
        point->position = shot, point->colour = 7;
        doc.Add(std::move(point));
        auto label = doc.NewEntity<TextEntity>();
        label->layer = "LABELS",
        label->text = std::to_string(n++) + " " + std::to_string(shot.z).substr(0, 5);
        label->insertion = shot + Point3{0.8, 0.4, 0}, label->height = 1.2;
        doc.Add(std::move(label));
    }
    auto manhole = doc.NewEntity<InsertEntity>();
    manhole->blockName = "MANHOLE", manhole->insertion = {512028, 6123030, 10.5}, manhole->colour = 3;
    manhole->xScale = manhole->yScale = 2.0;
    doc.Add(std::move(manhole));

    ViewTransform view;
    view.SetPixelSize(800, 600);
    ViewNavigator(view).ZoomExtents(doc.Extents());
    RenderOptions options;
    options.background = PaletteRgb(7);
    const QImage image = RenderToImage(doc, nullptr, view, options);
    image.save(QString::fromStdString(OutputPath("survey_screenshot.png")));
    EXPECT_GT(InkIn(image, 0, 0, 799, 599), 1000);
    const PixelPoint symbolAt = view.WorldToPixel({512028, 6123030, 0});
    EXPECT_TRUE(ColourNear(image, int(symbolAt.x), int(symbolAt.y), PaletteRgb(3), 2));
}

} // namespace

namespace {

// The parallelogram each text is drawn over, in pixels.
class TextRecorder : public Painter {
public:
    using Painter::Painter;
    struct Placed {
        PixelPoint baseLeft, baseRight, topLeft;
    };
    std::vector<Placed> texts;

protected:
    void DevicePolyline(const PixelPoint*, size_t, bool) override {}
    void DeviceFill(const PixelPoint*, size_t) override {}
    void DeviceText(const std::string&, PixelPoint a, PixelPoint b, PixelPoint c,
                    const TextStyleSpec&) override {
        texts.push_back({a, b, c});
    }
    bool DevicePicture(const std::string&, PixelPoint, PixelPoint, PixelPoint) override { return true; }
    bool DevicePictureAtPixel(const std::string&, PixelPoint) override { return true; }
    void DeviceDot(PixelPoint) override {}
    void DevicePen(Rgb, double) override {}
};

} // namespace

TEST_F(RenderTest, TextsAreDrawnInTheirOwnPlaneAsSeenFromAbove) {
    // DXF's arbitrary-axis rule worked by hand: the plane's x axis carries the
    // baseline, its y axis the height; from above a mirrored plane reads
    // backwards and a tilted one is foreshortened.
    struct Case {
        Point3 extrusion;
        double alongX, alongY; // plan direction of the baseline
        double upX, upY;       // plan vector of one unit of height
    };
    const Case cases[] = {
        {{0, 0, 1}, 1, 0, 0, 1},
        {{0, 0, -1}, -1, 0, 0, 1},      // x axis (-1, 0, 0), y axis (0, 1, 0)
        {{0.6, 0, 0.8}, 0, 1, -0.8, 0}, // x axis (0, 1, 0), y axis (-0.8, 0, 0.6)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extrusion.z);
        auto text = doc.NewEntity<TextEntity>();
        text->text = "SURVEY", text->height = 4.0, text->extrusion = c.extrusion;
        text->insertion = {50, 37.5, 0};
        const Entity* added = doc.Add(std::move(text));
        TextRecorder painter(view);
        RenderEntities(doc, {added}, painter, WhiteBackground());
        ASSERT_EQ(painter.texts.size(), 1u);
        const auto& t = painter.texts[0];
        EXPECT_NEAR(t.baseLeft.x, Col(50), 1e-6);
        EXPECT_NEAR(t.baseLeft.y, Row(37.5), 1e-6);
        const double width = std::hypot(t.baseRight.x - t.baseLeft.x, t.baseRight.y - t.baseLeft.y);
        EXPECT_NEAR(t.baseRight.x - t.baseLeft.x, c.alongX * width, 1e-6); // pixel rows run down
        EXPECT_NEAR(t.baseRight.y - t.baseLeft.y, -c.alongY * width, 1e-6);
        EXPECT_NEAR(t.topLeft.x - t.baseLeft.x, c.upX * 4.0 * 8, 1e-6);
        EXPECT_NEAR(t.topLeft.y - t.baseLeft.y, -c.upY * 4.0 * 8, 1e-6);
        doc.Delete(const_cast<Entity*>(added));
    }
}

TEST_F(RenderTest, NestedBlockUnderUnequalScalesDrawsWhereItsMatricesPutIt) {
    // INNER: a 4 m line and a circle of 1 about (1, 5); OUTER holds INNER at
    // (10, 0); the model inserts OUTER at (10, 30) with x scale 2, y scale 1. The
    // line runs from (30, 30) to (38, 30); the circle becomes an ellipse about
    // (32, 35) with half axes 2 across and 1 up.
    Block& inner = doc.Tables().AddBlock("INNER", {0, 0, 0});
    auto line = std::make_unique<LineEntity>();
    line->end = {4, 0, 0}, line->colour = 1;
    doc.Add(std::move(line), &inner.entities);
    auto circle = std::make_unique<CircleEntity>();
    circle->centre = {1, 5, 0}, circle->radius = 1, circle->colour = 1;
    doc.Add(std::move(circle), &inner.entities);
    Block& outer = doc.Tables().AddBlock("OUTER", {0, 0, 0});
    auto nested = std::make_unique<InsertEntity>();
    nested->blockName = "INNER", nested->insertion = {10, 0, 0};
    doc.Add(std::move(nested), &outer.entities);
    auto top = doc.NewEntity<InsertEntity>();
    top->blockName = "OUTER", top->insertion = {10, 30, 0}, top->xScale = 2;
    doc.Add(std::move(top));
    const QImage image = Render();
    EXPECT_TRUE(ColourNear(image, Col(37.5), Row(30), PaletteRgb(1))); // the line's far part
    EXPECT_EQ(InkIn(image, Col(38.5), Row(30) - 2, Col(40), Row(30) + 2), 0);
    EXPECT_TRUE(ColourNear(image, Col(34), Row(35), PaletteRgb(1))); // the ellipse's ends across
    EXPECT_TRUE(ColourNear(image, Col(30), Row(35), PaletteRgb(1)));
    EXPECT_TRUE(ColourNear(image, Col(32), Row(36), PaletteRgb(1))); // and up
    EXPECT_EQ(InkIn(image, Col(32) - 2, Row(37), Col(32) + 2, Row(38)), 0);
}

TEST_F(RenderTest, PolylineWithWidthsFillsItsBand) {
    // 2 m wide from (10, 10) to (30, 10), then narrowing from 2 m to nothing up to (30, 30).
    auto band = doc.NewEntity<PolylineEntity>();
    band->vertices = {{{10, 10, 0}, 0.0}, {{30, 10, 0}, 0.0}, {{30, 30, 0}, 0.0}};
    band->vertexWidths = {{2, 2}, {2, 0}, {0, 0}};
    band->colour = 5;
    doc.Add(std::move(band));
    const QImage image = Render();
    EXPECT_TRUE(ColourNear(image, Col(20), Row(10.8), PaletteRgb(5), 0)); // within the band's 1 m half width
    EXPECT_TRUE(ColourNear(image, Col(20), Row(9.2), PaletteRgb(5), 0));
    EXPECT_EQ(InkIn(image, Col(20) - 2, Row(11.3) - 1, Col(20) + 2, Row(11.3) + 1), 0);
    EXPECT_TRUE(ColourNear(image, Col(29.3), Row(15), PaletteRgb(5), 0)); // 1.5 m wide there
    EXPECT_EQ(InkIn(image, Col(29), Row(28), Col(29.6), Row(28)), 0);     // 0.2 m wide near the end
}

// A closed polyline with a plain hatch inks lines across its inside, a named
// pattern scales with the drawing, and the invisible line type leaves only
// the fill, at any zoom.
TEST_F(RenderTest, HatchesFillTheFigureAndTheInvisibleOutlineStaysBlank) {
    doc.Tables().SetLineType({kInvisibleLineType, "HIDDENX2", "Invisible System Line Style", {-0.5, -0.5}});
    auto square = [&](double x, int fill, const char* pattern) {
        auto p = doc.NewEntity<PolylineEntity>();
        p->vertices = {{{x, 10, 0}, 0.0}, {{x + 20, 10, 0}, 0.0}, {{x + 20, 30, 0}, 0.0}, {{x, 30, 0}, 0.0}};
        p->SetClosed(true);
        p->fillStyle = fill, p->hatchName = pattern, p->colour = 1, p->lineType = kInvisibleLineType;
        return doc.Add(std::move(p));
    };
    square(5, 2, ""); // horizontal lines 8 px apart
    HatchPattern& stripes = doc.Tables().HatchPatterns().Ensure("STRIPES");
    stripes.lines.push_back({90.0, 0.0, 0.0, 0.0, 5.0, {}}); // vertical, 5 m apart (40 px)
    square(55, kFillPattern, "STRIPES");
    const QImage image = Render();
    // Plain fill: a column through the middle meets a line every 8 pixels.
    EXPECT_GE(InkIn(image, Col(15), Row(29), Col(15), Row(11)), 15);
    // Pattern: ink on x = 60 and 65 only, none between.
    EXPECT_TRUE(ColourNear(image, Col(65), Row(20), PaletteRgb(1)));
    EXPECT_EQ(InkIn(image, Col(66), Row(20), Col(69), Row(20)), 0);
    // The outline itself is invisible: nothing along the bottom edge between the hatch lines.
    EXPECT_EQ(InkIn(image, Col(66), Row(10) - 1, Col(69), Row(10) + 1), 0);
    // Zoomed far out (the pattern far under a pixel) the outline still draws nothing.
    CountingPainter far(view);
    far.SetDashes({-0.5, -0.5}, 0.001);
    EXPECT_TRUE(far.DrawsNothing());
    far.Line({0, 0, 0}, {1000, 0, 0});
    EXPECT_EQ(far.polylines, 0u);
}

namespace {

// Each entity of the model drawn by a pass of its own, in list order, over
// one picture: what a single pass over the whole drawing must paint, whatever
// it leaves undrawn because it would not change a pixel.
QImage EachEntityByItself(const Document& doc, const ViewTransform& view) {
    QImage image(int(view.PixelWidth()), int(view.PixelHeight()), QImage::Format_RGB32);
    image.fill(Qt::white);
    RenderOptions options = WhiteBackground();
    options.fillBackground = false;
    Document single;
    single.Journal().SetRecording(false);
    for (const auto& e : doc.Model().entities) {
        for (Entity* copy : single.CopyFrom(doc, {e.get()})) {
            RenderIntoImage(image, single, nullptr, view, options);
            single.Delete(copy);
        }
    }
    return image;
}

} // namespace

// A pattern line style's parts (short ticks every 0.4 m on the polyline's
// "-Fluff" layer, by layer or in a colour of their own) lie several to a pixel
// at a wide view; plain lines in other colours are laid between them over the
// same pixels, and a tick follows a line on the pixel of the tick before it.
// Zoomed in, where each tick shows, and zoomed out, where ticks are single
// pixels, the picture is the one each entity paints by itself, in turn.
TEST_F(RenderTest, PatternPartsBelowAPixelPaintWhatEachPaintsByItself) {
    doc.EnsureLayer("KERB-Fluff").colour = 1;
    auto tick = [&](double x, double y, int colour) {
        auto p = doc.NewEntity<PolylineEntity>();
        p->vertices = {{{x, y - 0.15, 0}, 0.0}, {{x, y + 0.15, 0}, 0.0}};
        p->layer = "KERB-Fluff", p->colour = colour;
        doc.Add(std::move(p));
    };
    for (int run = 0; run < 16; ++run) {
        const double y = 2.0 + run * 1.7, x0 = 1.0 + (run * 7) % 11;
        for (int i = 0; i < 50; ++i) {
            const double x = x0 + i * 0.4;
            tick(x, y, i % 9 == 8 ? 3 : kColourByLayer);
            if (i == 12 && run % 3 == 0) {
                AddRenderedLine(doc, {x, y - 3.0, 0}, {x, y + 3.0, 0}, "0", 5); // over the tick just drawn
                tick(x, y, kColourByLayer); // and the tick again over the line
            }
        }
    }
    struct Case {
        const char* name;
        double pixelsPerMetre;
        Point3 target;
    };
    for (const Case& c : {Case{"extents, ticks below a pixel", 0.8, {30, 37.5, 0}},
                          Case{"zoomed in, ticks 6 px long", 20.0, {8, 7.5, 0}}}) {
        ViewState state;
        state.target = c.target;
        state.height = 600.0 / c.pixelsPerMetre;
        ASSERT_TRUE(view.SetView(state));
        RenderStats stats;
        const QImage once = Render(nullptr, &stats);
        const QImage reference = EachEntityByItself(doc, view);
        EXPECT_TRUE(once == reference) << c.name;
        EXPECT_GT(InkIn(once, 0, 0, 799, 599), 0) << c.name;
        if (c.pixelsPerMetre < 1.0) EXPECT_GT(stats.dotted, 700u) << c.name;
        once.save(QString::fromStdString(
            OutputPath(c.pixelsPerMetre < 1.0 ? "pattern_parts_extents.png" : "pattern_parts_zoomed.png")));
    }
}

// Written straight into the picture, a polyline passes over points on the pixel
// of the point before: what it inks must be what its segments ink one by one.
TEST(PolylineIntoPicture, InksWhatItsSegmentsInkOneByOne) {
    ViewTransform pixels; // one drawing unit a pixel, y up
    ASSERT_TRUE(pixels.SetPixelSize(40, 30));
    ViewState state;
    state.target = {20, 15, 0};
    state.height = 30;
    ASSERT_TRUE(pixels.SetView(state));
    auto draw = [&](const std::function<void(Painter&)>& strokes) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter qp(&image);
        QtPainter painter(qp, pixels, &image);
        painter.SetPenPixels({200, 0, 0}, 0.0);
        strokes(painter);
        return image;
    };
    std::vector<Point3> smallCircle; // a symbol's ring of half a pixel, 16 steps
    for (int i = 0; i <= 16; ++i)
        smallCircle.push_back({20.3 + 0.54 * std::cos(i * kPi / 8), 15.6 + 0.54 * std::sin(i * kPi / 8), 0});
    struct Case {
        const char* name;
        std::vector<Point3> points;
        bool closed;
    };
    const Case cases[] = {
        {"every point on one pixel", {{5.1, 5.1, 0}, {5.4, 5.7, 0}, {5.9, 5.2, 0}}, false},
        {"every point on one pixel, closed", {{5.1, 5.1, 0}, {5.4, 5.7, 0}, {5.9, 5.2, 0}}, true},
        {"repeats inside and at the ends",
         {{2.2, 3.3, 0}, {2.7, 3.1, 0}, {9.5, 7.5, 0}, {9.6, 7.6, 0}, {14.2, 2.1, 0}, {14.8, 2.9, 0}},
         false},
        {"closed, the last point on the first's pixel",
         {{3.2, 20.2, 0}, {12.5, 26.5, 0}, {18.1, 21.3, 0}, {3.7, 20.9, 0}},
         true},
        {"closed, a repeat before the last", {{25, 5, 0}, {35, 5, 0}, {35.2, 5.3, 0}, {30, 12, 0}}, true},
        {"a small circle", smallCircle, false},
    };
    for (const Case& c : cases) {
        const QImage whole = draw([&](Painter& p) { p.Polyline(c.points, c.closed, true); });
        const QImage bySegment = draw([&](Painter& p) {
            for (size_t i = 0; i + 1 < c.points.size(); ++i) p.Line(c.points[i], c.points[i + 1]);
            if (c.closed && c.points.size() > 2) p.Line(c.points.back(), c.points.front());
        });
        EXPECT_TRUE(whole == bySegment) << c.name;
        EXPECT_GT(InkIn(whole, 0, 0, 39, 29), 0) << c.name;
    }
}
