// The drawing event stream of ExportTriangles: culling, triangles, bands, straight
// contours with labels, flow arrows and breakline edges.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

#include "QueryFixture.h"
#include "tessel/ContourSmoothing.h"
#include "tessel/DrawingStream.h"
#include "tessel/FailureCodes.h"
#include "tessel/ModelFileSet.h"
#include "tessel/ModelFiles.h"
#include "tessel/ModelState.h"
#include "tessel/TesselConstants.h"

using namespace TESSELLib;
using tessel_test::FixtureModel;
using tessel_test::GridModel;

namespace {

// Every event with its arguments, in the order fired.
struct Event {
    std::string name;
    std::vector<double> a;
};

class RecordingSink final : public _DTesselEvents {
public:
    void Progress(const std::string& text) override { events.push_back({"Progress:" + text, {}}); }
    void DrawTri4(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                  double z3, int16_t status, int16_t material) override {
        events.push_back(
            {"DrawTri4", {x1, y1, z1, x2, y2, z2, x3, y3, z3, double(status), double(material)}});
    }
    void DrawPoly(int16_t n, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4, double z) override {
        events.push_back({"DrawPoly", {double(n), x1, y1, x2, y2, x3, y3, x4, y4, z}});
    }
    void addContourNode(double x, double y, double z, bool last) override {
        events.push_back({"addContourNode", {x, y, z, last ? 1.0 : 0.0}});
    }
    void DrawContourText(double x, double y, double z, double b) override {
        events.push_back({"DrawContourText", {x, y, z, b}});
    }
    void DrawFlowArrow(double x, double y, double z, double brg, double grad) override {
        events.push_back({"DrawFlowArrow", {x, y, z, brg, grad}});
    }
    void DrawLine(double x1, double y1, double x2, double y2, int16_t flag) override {
        events.push_back({"DrawLine", {x1, y1, x2, y2, double(flag)}});
    }
    std::vector<Event> Named(const std::string& name) const {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.name == name) out.push_back(e);
        return out;
    }
    std::vector<Event> events;
};

// Display settings: which of triangles, contours, bands, arrows and labels are on,
// the contour interval and the smoothing (0 for straight contours).
struct Display {
    bool triangles = true, contours = false, bands = false, arrows = false, labels = false;
    double interval = 1.0, smoothing = 0.0;
};

// Contour lines alone, no triangles.
Display ContoursOnly(double interval, double smoothing = 0.0) {
    Display d;
    d.triangles = false;
    d.contours = true;
    d.interval = interval;
    d.smoothing = smoothing;
    return d;
}

class DrawingTest : public tessel_test::QueryTest {
protected:
    void SetUp() override {
        QueryTest::SetUp();
        control.Advise(&sink);
    }
    void Show(const Display& d) {
        const std::pair<int16_t, bool> flags[] = {
            {1, d.triangles}, {2, d.contours}, {5, d.bands}, {6, d.arrows}, {7, d.labels}};
        for (auto [param, on] : flags) {
            Variant v(int32_t{on ? 1 : 0});
            control.DisplaySettings(param, v);
        }
        Variant interval(d.interval), smoothing(d.smoothing);
        control.DisplaySettings(3, interval);
        control.DisplaySettings(4, smoothing);
    }
    // Rolling hills on an n by n grid of 1 m: contours that turn in every direction.
    std::string Hills(int n) {
        return Write("HILLS", GridModel(n, n, 0.0, 0.0, 1.0, [](double x, double y) {
                         return 8.0 * std::sin(x / 11.0) * std::cos(y / 7.0) + 0.05 * x;
                     }));
    }
    // One triangle (0,0), (0,10), (10,0) with the levels given, as stored clockwise.
    std::string OneTriangle(const std::string& name, double z1, double z2, double z3, uint32_t flags = 0,
                            int material = 0) {
        FixtureModel m;
        m.AddPoint(0, 0, z1);
        m.AddPoint(0, 10, z2);
        m.AddPoint(10, 0, z3);
        m.AddTriangle(1, 2, 3, flags);
        m.triangles[0].SetMaterial(material);
        return Write(name, m);
    }
    int32_t Export(const std::string& model, const std::string& limits = "-100,-100,0,100,100,0") {
        sink.events.clear();
        return control.ExportTriangles(model, 0, limits);
    }

    RecordingSink sink;
};

TEST_F(DrawingTest, TrianglesInTheWindowAreDrawnAndTheStreamEnds) {
    const std::string model = Write("G", GridModel(3, 3, 0.0, 0.0, 10.0, [](double x, double) { return x; }));
    Show({});
    EXPECT_EQ(Export(model), 9) << "records plus one";
    EXPECT_EQ(sink.Named("DrawTri4").size(), 8u);
    EXPECT_EQ(sink.events.back().name, "Progress:#CC");
    struct Case {
        const char* limits;
        size_t drawn;
    };
    const Case cases[] = {
        {"-50,-50,0,-1,100,0", 0}, // wholly left of the model
        {"21,-50,0,50,50,0", 0},   // wholly right
        {"5,5,0,6,6,0", 2},        // inside a square: both its triangles straddle the window
        {"12,-50,0,13,50,0", 4},   // a strip over the right column of squares only
        {"50,50,0,-50,-50,0", 8},  // corners given the other way round
    };
    for (const Case& c : cases) {
        Export(model, c.limits);
        EXPECT_EQ(sink.Named("DrawTri4").size(), c.drawn) << c.limits;
    }
    EXPECT_EQ(Export(PathOf("NONE.TRI")), 0) << "a model that cannot be opened is no empty drawing";
    EXPECT_TRUE(sink.events.empty()) << "and no #CC";
    EXPECT_EQ(messages.back(), FailureText(kModelNotOpened));
}

TEST_F(DrawingTest, HiddenPickedAndMaterialTriangles) {
    Display d;
    d.contours = d.bands = d.arrows = true;
    Show(d);
    struct Case {
        uint32_t flags;
        int material;
        double status, iMaterial;
        size_t lines;
    };
    const Case cases[] = {
        {0, 100, 0, -28, 0},                           // material 100 arrives as -28
        {kFlax, 0, 1, 0, 0},                           // hidden: the triangle only
        {kFlax | kPicked | kBrk1 | kBrk3, 0, 3, 0, 2}, // with its breakline edges, flagged hidden
    };
    for (const Case& c : cases) {
        Export(OneTriangle("H", 0.0, 3.0, 5.0, c.flags, c.material));
        auto tri = sink.Named("DrawTri4");
        ASSERT_EQ(tri.size(), 1u);
        EXPECT_EQ(tri[0].a[9], c.status);
        EXPECT_EQ(tri[0].a[10], c.iMaterial);
        const bool hidden = c.flags & kFlax;
        EXPECT_EQ(sink.Named("DrawPoly").empty(), hidden);
        EXPECT_EQ(sink.Named("addContourNode").empty(), hidden);
        EXPECT_EQ(sink.Named("DrawFlowArrow").empty(), hidden);
        auto lines = sink.Named("DrawLine");
        ASSERT_EQ(lines.size(), c.lines);
        for (const Event& e : lines) EXPECT_EQ(e.a[4], hidden ? 1.0 : 0.0);
    }
}

TEST_F(DrawingTest, StraightContoursOfOneTriangle) {
    Display d;
    d.triangles = false;
    d.contours = true;
    Show(d);
    // A flat triangle: no contour, only its base band.
    Display flat = d;
    flat.bands = true;
    Show(flat);
    Export(OneTriangle("FLAT", 2.0, 2.0, 2.0));
    EXPECT_TRUE(sink.Named("addContourNode").empty());
    ASSERT_EQ(sink.Named("DrawPoly").size(), 1u);
    EXPECT_EQ(sink.Named("DrawPoly")[0].a[9], 2.0);
    Show(d);
    // Levels 0, 1 and 2 through the three vertices: the lowest and highest are points.
    Export(OneTriangle("V", 0.0, 1.0, 2.0));
    auto nodes = sink.Named("addContourNode");
    ASSERT_EQ(nodes.size(), 6u);
    const double expected[6][4] = {{0, 0, 0, 0}, {0, 0, 0, 1},  {0, 10, 1, 0},
                                   {5, 0, 1, 1}, {10, 0, 2, 0}, {10, 0, 2, 1}};
    for (size_t i = 0; i < 6; ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(nodes[i].a[size_t(k)], expected[i][k], 1e-12) << i << " " << k;
    EXPECT_EQ(sink.events.size(), 7u) << "contour nodes and the end of the stream only";
    // 13 m of relief at 0.1: 131 levels, every one drawn (none is dropped).
    Display fine = d;
    fine.interval = 0.1;
    Show(fine);
    Export(OneTriangle("STEEP", 0.0, 6.5, 13.0));
    EXPECT_EQ(sink.Named("addContourNode").size(), 2u * 131u);
}

TEST_F(DrawingTest, BandsLabelsAndFlowArrows) {
    Display d;
    d.triangles = false;
    d.bands = d.contours = d.labels = d.arrows = true;
    Show(d);
    // Levels 0 at (0,0), 1 at (0,10), 2.5 at (10,0); the window's diagonal runs
    // from (-100,-100) to (100,100).
    Export(OneTriangle("B", 0.0, 1.0, 2.5));
    std::vector<double> bandLevels;
    for (const Event& e : sink.Named("DrawPoly")) bandLevels.push_back(e.a[9]);
    EXPECT_EQ(bandLevels, (std::vector<double>{1.0, -0.5, 1.5, 2.5}))
        << "base, then from the low and high vertex";
    // The contour at level 1 runs from (0,10) to (4,0) and crosses the diagonal
    // y = x at (20/7, 20/7).
    auto labels = sink.Named("DrawContourText");
    ASSERT_FALSE(labels.empty());
    bool found = false;
    for (const Event& e : labels)
        if (e.a[2] == 1.0) {
            found = true;
            EXPECT_NEAR(e.a[0], 20.0 / 7.0, 1e-9);
            EXPECT_NEAR(e.a[1], 20.0 / 7.0, 1e-9);
            EXPECT_NEAR(e.a[3], Bearing({0, 10}, {4, 0}), 1e-12);
        }
    EXPECT_TRUE(found);
    // The plane z = 0.25 x + 0.1 y rises fastest toward bearing atan(2.5).
    auto arrows = sink.Named("DrawFlowArrow");
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_NEAR(arrows[0].a[0], 10.0 / 3.0, 1e-12);
    EXPECT_NEAR(arrows[0].a[2], 3.5 / 3.0, 1e-12);
    EXPECT_NEAR(arrows[0].a[3], std::atan(2.5), 1e-6);
    EXPECT_NEAR(arrows[0].a[4], std::hypot(0.25, 0.1), 1e-12);
}

// Generated surfaces: a plane, a cone and a saddle, by their level at (x, y).
struct SurfaceCase {
    const char* name;
    std::function<double(double, double)> level;
};
const SurfaceCase kSurfaces[] = {
    {"PLANE", [](double x, double y) { return 0.3 * x - 0.2 * y + 50.0; }},
    {"CONE", [](double x, double y) { return 20.0 - std::hypot(x - 10.3, y - 9.7); }},
    {"SADDLE", [](double x, double y) { return 0.05 * (x - 10) * (y - 10); }},
};

// On generated surfaces every contour node lies on its level in the plane of the
// triangle that drew it, and the contours of a cone close into rings.
TEST_F(DrawingTest, ContoursLieOnTheirLevelsAndCloseRoundACone) {
    const auto& cases = kSurfaces;
    Display d;
    d.contours = true;
    d.interval = 0.5;
    Show(d);
    for (const SurfaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Export(Write(c.name, GridModel(21, 21, 0.0, 0.0, 1.0, c.level)));
        const Event* triangle = nullptr;
        std::map<std::pair<long long, long long>, int> ends;
        size_t checked = 0;
        for (const Event& e : sink.events) {
            if (e.name == "DrawTri4") triangle = &e;
            if (e.name != "addContourNode") continue;
            ASSERT_NE(triangle, nullptr);
            const auto& t = triangle->a;
            double x = e.a[0], y = e.a[1];
            double whole = (t[3] - t[0]) * (t[7] - t[1]) - (t[4] - t[1]) * (t[6] - t[0]);
            double w1 = ((t[3] - x) * (t[7] - y) - (t[4] - y) * (t[6] - x)) / whole;
            double w2 = ((t[6] - x) * (t[1] - y) - (t[7] - y) * (t[0] - x)) / whole;
            double z = w1 * t[2] + w2 * t[5] + (1 - w1 - w2) * t[8];
            EXPECT_NEAR(z, e.a[2], 1e-9);
            ++checked;
            ends[{std::llround(x * 1e6), std::llround(y * 1e6)}] += 1;
        }
        EXPECT_GT(checked, 100u);
        if (std::string(c.name) == "CONE") {
            // Levels 18 and below close within the grid: every node is the end of
            // two segments (one of each neighbouring triangle).
            for (const auto& [at, count] : ends) {
                double x = at.first / 1e6 - 10.3, y = at.second / 1e6 - 9.7;
                if (std::hypot(x, y) < 8.0) {
                    EXPECT_EQ(count, 2) << x << " " << y;
                }
            }
        }
    }
}

// The contour lines of the stream as node lists, each with its level.
std::vector<ContourLine> LinesOf(const RecordingSink& sink) {
    std::vector<ContourLine> lines;
    bool open = false;
    for (const Event& e : sink.events) {
        if (e.name != "addContourNode") continue;
        if (!open) lines.push_back({e.a[2], {}});
        lines.back().nodes.push_back({e.a[0], e.a[1]});
        open = e.a[3] == 0.0;
    }
    return lines;
}

// Smoothed contours start and end where the straight ones do; a triangle whose
// neighbours lie across breaklines, are hidden or missing keeps straight segments;
// a level that only touches a vertex gives no line.
TEST_F(DrawingTest, SmoothedContoursKeepTheirEndsAndStopAtBreaklines) {
    FixtureModel cone = GridModel(11, 11, 0.0, 0.0, 1.0,
                                  [](double x, double y) { return 10.0 - std::hypot(x - 5.2, y - 4.9); });
    const std::string model = Write("CONE", cone);
    const Display d = ContoursOnly(0.5);
    Show(d);
    Export(model);
    // Levels through a grid point touch it only: straight they are lines of no
    // length, smoothed no lines.
    std::vector<ContourLine> straight;
    for (const ContourLine& l : LinesOf(sink))
        if (l.nodes[0].x != l.nodes[1].x || l.nodes[0].y != l.nodes[1].y) straight.push_back(l);
    Variant smoothing(1.0);
    control.DisplaySettings(4, smoothing);
    Export(model);
    const std::vector<ContourLine> smooth = LinesOf(sink);
    ASSERT_EQ(smooth.size(), straight.size());
    size_t curved = 0;
    for (size_t i = 0; i < smooth.size(); ++i) {
        EXPECT_EQ(smooth[i].level, straight[i].level);
        EXPECT_EQ(smooth[i].nodes.front().x, straight[i].nodes.front().x);
        EXPECT_EQ(smooth[i].nodes.front().y, straight[i].nodes.front().y);
        EXPECT_EQ(smooth[i].nodes.back().x, straight[i].nodes.back().x);
        EXPECT_EQ(smooth[i].nodes.back().y, straight[i].nodes.back().y);
        EXPECT_LE(smooth[i].nodes.size(), 50u);
        curved += smooth[i].nodes.size() > 2;
    }
    EXPECT_GT(curved, smooth.size() / 2) << "most lines of a cone turn";
    // Every edge a breakline: straight segments, smoothing on or not.
    for (TriangleRecord& t : cone.triangles) t.flags |= kBrk1 | kBrk2 | kBrk3;
    Export(Write("WALLS", cone));
    for (const ContourLine& line : LinesOf(sink)) EXPECT_EQ(line.nodes.size(), 2u);
    // A lone triangle: the levels through its lowest and highest vertex (0 and 2)
    // touch only those vertices and give no line; the others are straight.
    Export(OneTriangle("LONE", 0.0, 1.0, 2.0));
    std::vector<double> levels;
    for (const ContourLine& line : LinesOf(sink)) {
        levels.push_back(line.level);
        EXPECT_EQ(line.nodes.size(), 2u);
    }
    EXPECT_EQ(levels, (std::vector<double>{0.5, 1.0, 1.5}));
}

// True when segments a-b and c-d cross at a point inside both (touching at an end,
// as a contour meeting a breakline edge does, is no crossing).
bool Crosses(PlanPoint a, PlanPoint b, PlanPoint c, PlanPoint d) {
    auto side = [](PlanPoint p, PlanPoint q, PlanPoint r) {
        double s = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
        return s > 1e-9 ? 1 : s < -1e-9 ? -1 : 0;
    };
    return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

// On generated surfaces with breaklines across the fall of the ground (a diagonal
// and a part of one grid column), no smoothed contour crosses a breakline, while
// the contours elsewhere turn. A chord running nearly along a breakline edge of its
// triangle (on the cone, near x = 13) is where a curve's bulge would reach across.
TEST_F(DrawingTest, SmoothedContoursNeverCrossABreakline) {
    const auto& cases = kSurfaces;
    constexpr int kSide = 21;
    // The grid's cells: the lower triangle (a, d, b) then the upper (a, c, d), so
    // the diagonal a-d is brk3 of the lower and brk2 of the upper; column x = 13 is
    // brk1 of the lower triangles of column 12 and brk3 of the upper of column 13.
    std::vector<std::pair<PlanPoint, PlanPoint>> walls;
    auto markWalls = [&](FixtureModel& m) {
        walls.clear();
        for (int j = 0; j + 1 < kSide; ++j)
            for (int i = 0; i + 1 < kSide; ++i) {
                TriangleRecord& lower = m.triangles[size_t(2 * (j * (kSide - 1) + i))];
                TriangleRecord& upper = m.triangles[size_t(2 * (j * (kSide - 1) + i) + 1)];
                const double x = i, y = j;
                if (i == j) {
                    lower.flags |= kBrk3;
                    upper.flags |= kBrk2;
                    walls.push_back({{x, y}, {x + 1, y + 1}});
                }
                if (j >= 3 && j < 16 && i == 12) lower.flags |= kBrk1;
                if (j >= 3 && j < 16 && i == 13) {
                    upper.flags |= kBrk3;
                    walls.push_back({{x, y}, {x, y + 1}});
                }
            }
    };
    const Display d = ContoursOnly(0.25, 1.0);
    Show(d);
    for (const SurfaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureModel m = GridModel(kSide, kSide, 0.0, 0.0, 1.0, c.level);
        markWalls(m);
        Export(Write(c.name, m));
        const std::vector<ContourLine> lines = LinesOf(sink);
        ASSERT_GT(lines.size(), 100u);
        size_t curved = 0;
        for (const ContourLine& line : lines) {
            curved += line.nodes.size() > 2;
            for (size_t k = 0; k + 1 < line.nodes.size(); ++k)
                for (const auto& [from, to] : walls)
                    ASSERT_FALSE(Crosses(line.nodes[k], line.nodes[k + 1], from, to))
                        << "level " << line.level << " at " << line.nodes[k].x << " " << line.nodes[k].y;
        }
        if (std::string(c.name) != "PLANE") {
            EXPECT_GT(curved, lines.size() / 4) << "contours turn";
        }
    }
}

// Contours are worked out ahead of the stream on several threads, chunk by
// chunk: the events of a model spanning many chunks are the same, in the
// same order, whatever the number of threads.
TEST_F(DrawingTest, ThreadsWorkingOutContoursLeaveTheStreamUnchanged) {
    const std::string model = Hills(150);
    Display d;
    d.contours = true;
    d.bands = true;
    d.labels = true;
    d.interval = 0.5;
    Show(d);
    for (double smoothing : {0.0, 1.0}) {
        SCOPED_TRACE(smoothing);
        Variant s(smoothing);
        control.DisplaySettings(4, s);
        std::vector<std::vector<Event>> streams;
        for (int threads : {1, 3, 4}) {
            SetDrawingThreads(threads);
            EXPECT_GT(Export(model, "-1,-1,0,160,140,0"), 40000);
            streams.push_back(sink.events);
        }
        SetDrawingThreads(0);
        ASSERT_GT(LinesOf(sink).size(), 10000u);
        for (size_t k = 1; k < streams.size(); ++k) {
            ASSERT_EQ(streams[k].size(), streams[0].size());
            for (size_t i = 0; i < streams[0].size(); ++i) {
                ASSERT_EQ(streams[k][i].name, streams[0][i].name) << i;
                ASSERT_EQ(streams[k][i].a, streams[0][i].a) << i;
            }
        }
    }
}

// A window over a small part of a large model reads only the triangles filed near
// it: every event is the same, in the same order, as when every triangle is read,
// at the model's edges and beside it, across a window given the other way round,
// after an edit has changed triangles and after the model was replaced by another.
TEST_F(DrawingTest, SmallWindowThroughCellsDrawsWhatReadingEveryTriangleDraws) {
    const std::string model = Hills(100);
    Display d;
    d.contours = d.bands = d.arrows = d.labels = true;
    d.interval = 0.5;
    d.smoothing = 1.0;
    Show(d);
    const char* windows[] = {
        "50,50,0,60,60,0",         // inside
        "-5,-5,0,10,12,0",         // over a corner, partly outside
        "90,20,0,110,30,0",        // across the right edge
        "60,60,0,50,50,0",         // corners the other way round
        "40.2,40.6,0,40.3,40.7,0", // within one triangle
        "200,200,0,210,210,0",     // beside the model
        "55,-10,0,56,110,0",       // a thin strip across it
    };
    // The events of the window read both ways, compared; those of reading every triangle.
    auto drawnBothWays = [&](const char* window, std::vector<Event>& expected) {
        SCOPED_TRACE(window);
        Model().cellTriangles = std::numeric_limits<int32_t>::max();
        const int32_t all = Export(model, window);
        expected = sink.events;
        Model().cellTriangles = 1;
        EXPECT_EQ(Export(model, window), all);
        EXPECT_TRUE(Model().triangleCells.filed && Model().triangleCells.usable) << "drawn through the cells";
        ASSERT_EQ(sink.events.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(sink.events[i].name, expected[i].name) << i;
            ASSERT_EQ(sink.events[i].a, expected[i].a) << i;
        }
    };
    std::vector<Event> before, events;
    for (const char* window : windows) drawnBothWays(window, window == windows[0] ? before : events);
    EXPECT_GT(before.size(), 1000u);

    EXPECT_EQ(control.FlipTriangle(model, 52.52, 52.5, Variant()), 1);
    std::vector<Event> after;
    drawnBothWays(windows[0], after);
    bool changed = after.size() != before.size();
    for (size_t i = 0; !changed && i < after.size(); ++i) changed = after[i].a != before[i].a;
    EXPECT_TRUE(changed) << "the flipped edge is drawn";

    // The same file now holds hills shifted 40 m east: filed afresh.
    Write("HILLS",
          GridModel(100, 100, 40.0, 0.0, 1.0, [](double x, double y) { return std::sin(x / 5) + y / 9; }));
    drawnBothWays(windows[0], after);
    EXPECT_GT(after.size(), 1000u);
    Model().cellTriangles = ModelState{}.cellTriangles;
}

// The stream's smoothed contours are the ones each triangle gives when traced alone
// from the model's records, neighbour by neighbour, bit for bit: whichever share of
// the triangles a thread works out and whichever neighbours lie outside it.
TEST_F(DrawingTest, SmoothedStreamIsEachTriangleTracedAlone) {
    const std::string model = Hills(150);
    const Display d = ContoursOnly(0.5, 1.0);
    Show(d);
    ASSERT_GT(Export(model, "-1,-1,0,200,200,0"), 40000);
    const std::vector<ContourLine> streamed = LinesOf(sink);

    ModelState& m = Model();
    ASSERT_TRUE(OpenModel(m, ModelFileSet(model)));
    auto vertex = [&](int32_t pent) {
        PointRecord p;
        EXPECT_TRUE(PeekPoint(m, pent, p));
        return ContourVertex{p.x, p.y, p.z};
    };
    ContourBuffer alone;
    for (int32_t mut = 1; mut <= m.ntri; ++mut) {
        TriangleRecord t;
        ASSERT_TRUE(PeekTriangle(m, mut, t));
        const int32_t pents[3] = {t.pent1, t.pent2, t.pent3}, opp[3] = {t.opp1, t.opp2, t.opp3};
        const ContourVertex v[3] = {vertex(t.pent1), vertex(t.pent2), vertex(t.pent3)};
        const TriangleFall fall = FallOf(v);
        double tangent[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            TriangleRecord n;
            if (!fall.g || opp[i] <= 0 || !PeekTriangle(m, opp[i], n)) continue;
            int32_t apex = 0;
            for (int32_t p : {n.pent1, n.pent2, n.pent3})
                if (p != pents[(i + 1) % 3] && p != pents[(i + 2) % 3]) apex = p;
            tangent[i] = EdgeTurnTangent(*fall.g, fall.w, v[(i + 1) % 3], v[(i + 2) % 3], vertex(apex));
        }
        const bool breakline[3] = {false, false, false};
        TraceSmoothContours(v, fall, tangent, breakline, 0.5, 1.0, t.Smoothing(), alone);
    }
    CloseModelFiles(m);
    const std::vector<ContourLine> expected = alone.Copy();
    ASSERT_GT(expected.size(), 10000u);
    ASSERT_EQ(streamed.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        ASSERT_EQ(streamed[k].level, expected[k].level) << k;
        ASSERT_EQ(streamed[k].nodes.size(), expected[k].nodes.size()) << k;
        for (size_t j = 0; j < expected[k].nodes.size(); ++j) {
            ASSERT_EQ(streamed[k].nodes[j].x, expected[k].nodes[j].x) << k << " " << j;
            ASSERT_EQ(streamed[k].nodes[j].y, expected[k].nodes[j].y) << k << " " << j;
        }
    }
}

// A host whose sink throws part way through a drawing of many chunks ends that
// drawing as a failure, whichever the number of threads and wherever it throws; the
// threads are done with, and the next drawing is whole.
TEST_F(DrawingTest, SinkThrowingEndsTheDrawingAndTheThreads) {
    struct ThrowingSink final : _DTesselEvents {
        long nodesLeft = 0;
        void addContourNode(double, double, double, bool) override {
            if (--nodesLeft == 0) throw std::runtime_error("host gave up");
        }
    };
    const std::string model = Hills(120);
    const Display d = ContoursOnly(0.5, 1.0);
    Show(d);
    ASSERT_GT(Export(model, "-1,-1,0,200,200,0"), 28000);
    const auto nodes = static_cast<long>(sink.Named("addContourNode").size());
    ThrowingSink throwing;
    for (int threads : {1, 2, 4})
        for (long after : {1L, nodes / 2, nodes}) {
            SetDrawingThreads(threads);
            control.Advise(&throwing);
            throwing.nodesLeft = after;
            EXPECT_EQ(control.ExportTriangles(model, 0, "-1,-1,0,200,200,0"), 0) << threads << " " << after;
        }
    SetDrawingThreads(0);
    control.Advise(&sink);
    EXPECT_GT(Export(model, "-1,-1,0,200,200,0"), 28000);
    EXPECT_EQ(static_cast<long>(sink.Named("addContourNode").size()), nodes);
    EXPECT_EQ(sink.events.back().name, "Progress:#CC");
}

// A thread working out contours that runs out of memory hands the failure to the
// stream, which ends as a failed drawing instead of ending the process.
TEST_F(DrawingTest, ContourThreadOutOfAddressSpaceFailsTheDrawing) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve the address space this test limits";
#else
    const std::string model = Write(
        "SLOPE", GridModel(80, 80, 0.0, 0.0, 1.0, [](double x, double y) { return 0.3 * x + 0.1 * y; }));
    Display d;
    d.triangles = false;
    Show(d);
    ASSERT_GT(Export(model), 1); // the records are kept: the drawing below reads none
    d.contours = true;
    d.interval = 0.5;
    Show(d);
    SetDrawingThreads(4);
    const pid_t child = fork();
    if (child == 0) {
        // Room for the four threads' stacks and little more: their work finds none.
        rlimit stack{};
        getrlimit(RLIMIT_STACK, &stack);
        const rlim_t perThread = std::min<rlim_t>(stack.rlim_cur, rlim_t{64} << 20) + (rlim_t{64} << 10);
        if (!tessel_test::LimitAddressSpaceTo(4 * perThread + (rlim_t{256} << 10))) _exit(3);
        // Stacks cached from threads this process ran before may be taken instead of
        // new ones, leaving room for the work: the drawing may then be complete.
        sink.events.clear();
        control.ExportTriangles(model, 0, "-100,-100,0,100,100,0");
        _exit(0);
    }
    SetDrawingThreads(0);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
#endif
}

TEST(ContourSmoothing, NeighboursInOnePlaneMakeNoTurn) {
    const ContourVertex a{0, 0, 1}, b{0, 10, 2}, c{10, 0, 3}, f{10, 10, 4}; // z = 1 + 0.2 x + 0.1 y
    const auto g = PlaneDescentDirection(a, b, c);
    ASSERT_TRUE(g.has_value());
    EXPECT_NEAR(g->x, -2.0 / std::sqrt(5.0), 1e-12) << "downhill";
    EXPECT_NEAR(g->y, -1.0 / std::sqrt(5.0), 1e-12);
    const ContourVertex v[3] = {a, b, c};
    EXPECT_EQ(EdgeTurnTangent(*g, MiddleChord(v, 0.0), b, c, f), 0.0);
    EXPECT_FALSE(PlaneDescentDirection({0, 0, 1}, {0, 10, 1}, {10, 0, 1}).has_value()) << "flat";
}

// A neighbour's turn worked out from its own fall, kept from its own drawing, is the
// turn worked out afresh from its vertices, to the last bit: with its vertices in
// each stored order, level or not.
TEST(ContourSmoothing, NeighbourFallGivesTheSameTurnToTheLastBit) {
    auto bits = [](double d) {
        uint64_t b = 0;
        std::memcpy(&b, &d, sizeof b);
        return b;
    };
    const ContourVertex nearEnd{512003.137, 204011.901, 61.4173}, farEnd{512001.222, 204013.785, 61.2391};
    const ContourVertex here{512000.071, 204010.338, 61.5309};
    const ContourVertex triangle[3] = {here, nearEnd, farEnd};
    const TriangleFall fall = FallOf(triangle);
    ASSERT_TRUE(fall.g.has_value());
    std::vector<ContourVertex> apexes = {
        {512004.013, 204014.462, 61.1287}, // no two level
        {512004.013, 204014.462, 61.4173}, // level with the near end
        {512004.013, 204014.462, 61.2391}, // level with the far end
        {512004.013, 204014.462, 61.3300}, // between the ends
    };
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> offset(-3.0, 3.0);
    for (int k = 0; k < 200; ++k)
        apexes.push_back({512002.5 + offset(random), 204015.0 + offset(random), 61.3 + offset(random) / 10});
    for (const ContourVertex& apex : apexes) {
        const double expected = EdgeTurnTangent(*fall.g, fall.w, nearEnd, farEnd, apex);
        // The neighbour's stored (clockwise) orders: from the far end, the near end and the apex.
        const ContourVertex orders[3][3] = {
            {farEnd, nearEnd, apex}, {nearEnd, apex, farEnd}, {apex, farEnd, nearEnd}};
        for (int order = 0; order < 3; ++order) {
            const double got =
                EdgeTurnTangent(*fall.g, fall.w, nearEnd, farEnd, apex, FallOf(orders[order]), order == 0);
            ASSERT_EQ(bits(got), bits(expected))
                << "apex " << apex.x << " " << apex.y << " " << apex.z << ", order " << order;
        }
    }
    // A level neighbour makes no turn either way.
    const ContourVertex level[3] = {{0, 0, 5}, {0, 10, 5}, {10, 0, 5}};
    EXPECT_EQ(EdgeTurnTangent(*fall.g, fall.w, level[1], level[0], level[2], FallOf(level), true), 0.0);
}

} // namespace
