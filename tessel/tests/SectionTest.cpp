#include <gtest/gtest.h>

#include <cmath>

#include "QueryFixture.h"
#include "tessel/FailureCodes.h"
#include "tessel/ModelFileSet.h"
#include "tessel/ModelFiles.h"
#include "tessel/PointLocation.h"
#include "tessel/Sections.h"
#include "tessel/SharedRoutines.h"

using namespace TESSELLib;
using tessel_test::FixtureModel;
using tessel_test::GridModel;

namespace {

double Surface(double x, double y) {
    return 0.5 * x + 2.0 * y + 0.1 * x * y; // a warped surface: each triangle its own plane
}

// One written section point: x, y, z, the leaving mark and the string fields.
struct Row {
    double x, y, z;
    std::string leaving, kind, rest;
};

class SectionTest : public tessel_test::QueryTest {
protected:
    // The section lines of the report (those after the model summary).
    std::vector<Row> Rows(const std::string& name) {
        std::vector<Row> rows;
        for (const std::string& line : Report(name)) {
            if (line.find(", ") == std::string::npos || CsvField(3, line).empty()) continue;
            rows.push_back({CsvNumber(0, line), CsvNumber(1, line), CsvNumber(2, line),
                            std::string(CsvField(3, line)), std::string(CsvField(4, line)),
                            std::string(CsvRest(5, line))});
        }
        return rows;
    }
};

// Along a line across the grid every written point lies on the line at the
// surface's level: at the ends, at each edge crossed, at each vertex passed.
TEST_F(SectionTest, ProfileFollowsTheSurface) {
    std::string tri =
        Write("WARP", GridModel(11, 11, 0.0, 0.0, 1.0, [](double x, double y) { return Surface(x, y); }));
    // Grid lines are exact in the surface's triangles only at vertices and along
    // edges; the surface is bilinear, so compare with the triangles' own planes by
    // checking the points on grid lines, where the triangles agree with it.
    ASSERT_EQ(control.GetXsect(tri, "0.5,0.3,8.7,9.1"), 1);
    std::vector<Row> rows = Rows("WARP");
    ASSERT_GE(rows.size(), 20u);
    EXPECT_DOUBLE_EQ(rows.front().x, 0.5);
    EXPECT_DOUBLE_EQ(rows.back().x, 8.7);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        EXPECT_NEAR((r.x - 0.5) * (9.1 - 0.3) - (r.y - 0.3) * (8.7 - 0.5), 0.0, 1e-5) << i; // on the line
        if (i > 0) {
            EXPECT_GE(r.x, rows[i - 1].x - 1e-9) << i;
        }
        bool onGridLine = std::fabs(r.x - std::round(r.x)) < 1e-6 || std::fabs(r.y - std::round(r.y)) < 1e-6;
        if (onGridLine) {
            EXPECT_NEAR(r.z, Surface(r.x, r.y), 1e-5) << i;
        }
        EXPECT_EQ(r.leaving, " ") << i;
    }
}

TEST_F(SectionTest, PlaneProfileAlongAPolyline) {
    auto plane = [](double x, double y) { return 3.0 * x - y + 10.0; };
    std::string tri = Write("PLANE", GridModel(11, 11, 0.0, 0.0, 1.0, plane));
    ASSERT_EQ(control.GetXsect(tri, "1.2,1.1,7.7,3.4,2.2,9.9"), 1);
    std::vector<Row> rows = Rows("PLANE");
    ASSERT_GE(rows.size(), 4u);
    for (const Row& r : rows) EXPECT_NEAR(r.z, plane(r.x, r.y), 1e-5);
    int atCorner = 0;
    for (const Row& r : rows) atCorner += std::fabs(r.x - 7.7) < 1e-9 && std::fabs(r.y - 3.4) < 1e-9;
    EXPECT_EQ(atCorner, 2); // each leg writes its own end points
}

// A line along grid lines passes vertices: each is written with its point number;
// the points of a breakline string say "B," with the feature's number and name.
TEST_F(SectionTest, VerticesAlongTheLineCarryTheirStringPoints) {
    FixtureModel m = GridModel(5, 5, 0.0, 0.0, 1.0, [](double x, double) { return x; });
    m.AddString("KERB", {11, 12, 13, 14, 15}, true); // the row y = 2
    std::string tri = Write("KERB", m);
    ASSERT_EQ(control.GetXsect(tri, "0.5,2,3.5,2"), 1);
    std::vector<Row> rows = Rows("KERB");
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].kind, "B"); // on the kerb's edge from point 11 to 12
    for (int i = 1; i <= 3; ++i) {
        EXPECT_DOUBLE_EQ(rows[static_cast<size_t>(i)].x, i);
        EXPECT_EQ(rows[static_cast<size_t>(i)].kind, "B");
        EXPECT_EQ(rows[static_cast<size_t>(i)].rest, " " + std::to_string(11 + i) + ", 1,<KERB>");
    }
    std::vector<std::string> report = Report("KERB");
    EXPECT_NE(std::find(report.begin(), report.end(), "1.000000, 2.000000, 1.000000, ,B, 12, 1,<KERB>"),
              report.end());
}

// Hidden ground: nothing is written until the line enters visible ground, and the
// point where it leaves into hidden ground again is written with "-,".
TEST_F(SectionTest, HiddenGroundIsLeftOutOfTheProfile) {
    FixtureModel m = GridModel(7, 3, 0.0, 0.0, 1.0, [](double x, double) { return x; });
    for (size_t t = 0; t < m.triangles.size(); ++t) {
        int column = static_cast<int>(t / 2) % 6;
        if (column < 2 || column > 3) m.triangles[t].Set(kFlax, true); // visible for 2 <= x <= 4
    }
    std::string tri = Write("GAP", m);
    ASSERT_EQ(control.GetXsect(tri, "0.5,0.5,5.5,0.5"), 1);
    std::vector<Row> rows = Rows("GAP");
    ASSERT_GE(rows.size(), 2u);
    EXPECT_NEAR(rows.front().x, 2.0, 1e-9);
    EXPECT_EQ(rows.front().leaving, " ");
    EXPECT_NEAR(rows.back().x, 4.0, 1e-9);
    EXPECT_EQ(rows.back().leaving, "-");
    for (const Row& r : rows) EXPECT_TRUE(r.x >= 2.0 - 1e-9 && r.x <= 4.0 + 1e-9) << r.x;
}

// A line along a breakline edge between visible and hidden ground keeps its points.
TEST_F(SectionTest, BreaklineEdgeOfHiddenGroundKeepsItsPoints) {
    FixtureModel m = GridModel(5, 3, 0.0, 0.0, 1.0, [](double x, double) { return x; });
    // Hide the upper row of cells; the triangles above and below y = 1 share a breakline.
    for (size_t t = 0; t < m.triangles.size(); ++t) {
        bool upper = t >= 8;
        if (upper) m.triangles[t].Set(kFlax, true);
        bool touchesRow = (t < 8 && t % 2 == 1) || (t >= 8 && t % 2 == 0);
        if (touchesRow) m.triangles[t].flags |= kBrk1 | kBrk2 | kBrk3; // edges along y = 1 among them
    }
    std::string tri = Write("EDGE", m);
    ASSERT_EQ(control.GetXsect(tri, "1,1,3,1"), 1);
    std::vector<Row> rows = Rows("EDGE");
    ASSERT_EQ(rows.size(), 3u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_DOUBLE_EQ(rows[i].x, 1.0 + static_cast<double>(i));
        EXPECT_EQ(rows[i].leaving, " ") << i;
    }
}

TEST_F(SectionTest, LegsAndResults) {
    std::string tri = Write("LEGS", GridModel(5, 5, 0.0, 0.0, 1.0, [](double x, double) { return x; }));
    // A leg wholly outside the extents ends the method with 0, after earlier legs.
    EXPECT_EQ(control.GetXsect(tri, "1,1,3,3,9,9,10,12"), 0);
    EXPECT_GE(Rows("LEGS").size(), 2u);
    // A line shorter than 0.0001 writes its start and end only.
    EXPECT_EQ(control.GetXsect(tri, "1.5,1.5,1.50005,1.5"), 1);
    EXPECT_EQ(Rows("LEGS").size(), 2u);
    // Ends beyond the extents are clipped, with a report line for each.
    EXPECT_EQ(control.GetXsect(tri, "-2,2,6,2"), 1);
    std::vector<std::string> report = Report("LEGS");
    EXPECT_NE(std::find(report.begin(), report.end(), "clipped xl=0.000000 yl=2.000000"), report.end());
    EXPECT_NE(std::find(report.begin(), report.end(), "clipped xr=4.000000 yr=2.000000"), report.end());
    EXPECT_EQ(control.GetXsect(PathOf("NONE.TRI"), "1,1,2,2"), -1);
    EXPECT_EQ(messages.back(), FailureText(kModelNotOpened));
}

} // namespace

namespace {

// Clipping with levels: the ends move to the extents with their levels interpolated.
TEST_F(SectionTest, ClippingWithLevels) {
    ASSERT_TRUE(OpenModel(
        Model(),
        ModelFileSet(Write("CLIP", GridModel(5, 5, 0.0, 0.0, 1.0, [](double, double) { return 0.0; })))));
    struct Case {
        double x1, y1, z1, x2, y2, z2;
        int result;
        bool startMoved, endMoved;
        double xl, zl, xr, zr;
    };
    const Case cases[] = {
        {1, 1, 10, 3, 3, 30, 1, false, false, 1, 10, 3, 30},   // inside
        {-2, 2, 0, 6, 2, 80, -1, true, true, 0, 20, 4, 60},    // both ends beyond
        {-2, 2, 0, 2, 2, 40, -1, true, false, 0, 20, 2, 40},   // the start only
        {-2, -1, 0, 6, -1, 80, 0, false, false, -2, 0, 6, 80}, // below the extents
        {-3, 2, 0, 1, 7, 10, 0, false, false, -3, 0, 1, 10},   // past a corner
    };
    for (const Case& c : cases) {
        SetTracedLine(Model(), c.x1, c.y1, c.z1, c.x2, c.y2, c.z2);
        bool startMoved = true, endMoved = true;
        EXPECT_EQ(ClipLine3D(Model(), startMoved, endMoved), c.result) << c.x1 << "," << c.y1;
        EXPECT_EQ(startMoved, c.startMoved) << c.x1 << "," << c.y1;
        EXPECT_EQ(endMoved, c.endMoved) << c.x1 << "," << c.y1;
        if (c.result == 0) continue;
        const TraceState& w = Model().trace;
        EXPECT_DOUBLE_EQ(w.xl, c.xl);
        EXPECT_DOUBLE_EQ(w.zl, c.zl);
        EXPECT_DOUBLE_EQ(w.xr, c.xr);
        EXPECT_DOUBLE_EQ(w.zr, c.zr);
    }
}

} // namespace

namespace {

// Lines through vertices and along edges, in every direction: the walk pivots round
// the vertices it meets and the profile stays on the surface from end to end.
TEST_F(SectionTest, LinesThroughVerticesInEveryDirection) {
    auto plane = [](double x, double y) { return 2.0 * x + 0.5 * y; };
    std::string tri = Write("DIRS", GridModel(6, 6, 0.0, 0.0, 1.0, plane));
    struct Case {
        const char* line;
        size_t vertices; // vertices passed between the ends
    };
    const Case cases[] = {
        {"0.5,2,4.5,2", 4},     {"4.5,2,0.5,2", 4},     // along a grid line, both ways
        {"2,0.5,2,4.5", 4},     {"2,4.5,2,0.5", 4},     // across, both ways
        {"0.5,0.5,4.5,4.5", 4}, {"4.5,4.5,0.5,0.5", 4}, // along the cells' diagonals
        {"0.5,4.5,4.5,0.5", 4}, {"4.5,0.5,0.5,4.5", 4}, // across the diagonals through vertices
        {"1,1,4,3", 0},         {"4,3,1,1", 0},         // from vertex to vertex, across cells
        {"0,0,5,5", 4},         {"5,0,0,5", 4},         // corner to corner of the model
        {"0,3,5,3", 4},                                 // a row from edge to edge
        {"0,0,5,0", 4},         {"5,0,0,0", 4},         // along the model's outer edges,
        {"5,5,5,0", 4},         {"0,0,0,5", 4},         // with the model on either side
    };
    for (const Case& c : cases) {
        ASSERT_EQ(control.GetXsect(tri, c.line), 1) << c.line;
        std::vector<Row> rows = Rows("DIRS");
        ASSERT_GE(rows.size(), 2u) << c.line;
        EXPECT_DOUBLE_EQ(rows.front().x, CsvNumber(0, c.line)) << c.line;
        EXPECT_DOUBLE_EQ(rows.back().y, CsvNumber(3, c.line)) << c.line;
        size_t vertices = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_NEAR(rows[i].z, plane(rows[i].x, rows[i].y), 2e-6)
                << c.line << " " << i; // six decimals written
            bool inner = i > 0 && i + 1 < rows.size();
            if (inner && !rows[i].rest.empty()) ++vertices;
        }
        EXPECT_GE(vertices, c.vertices) << c.line;
    }
}

} // namespace

namespace {

TEST_F(SectionTest, BrokenMeshAndDebugStops) {
    std::string tri = Write("BROKEN", GridModel(5, 5, 0.0, 0.0, 1.0, [](double x, double) { return x; }));
    // A walk that meets a missing neighbour fails with its code.
    ASSERT_TRUE(OpenModel(Model(), ModelFileSet(tri)));
    for (int32_t mut = 1; mut <= Model().ntri; ++mut) {
        ASSERT_TRUE(ReadTriangle(Model(), mut));
        TriangleRecord& t = Model().triangle;
        t.opp1 = t.opp2 = t.opp3 = 0;
        ASSERT_TRUE(WriteTriangle(Model(), mut));
    }
    ASSERT_TRUE(CloseModelFiles(Model()));
    // The search starts in the middle triangle (17, of the cell from (0,2) to (1,3)):
    // the start is found there, the walk out of it fails.
    EXPECT_EQ(control.GetXsect(tri, "0.7,2.2,3.5,2.3"), -1);
    EXPECT_EQ(messages.back(), FailureText(kLineWalkFailed));
    EXPECT_EQ(control.GetXsect(tri, "3.5,0.5,3.6,0.6"), -1);
    EXPECT_EQ(messages.back(), FailureText(kLineStartNotFound)); // a start the walk cannot reach
    // In debug mode, answering No at the reopened files stops with nothing traced.
    std::string good = Write("GOOD", GridModel(5, 5, 0.0, 0.0, 1.0, [](double x, double) { return x; }));
    Variant on(int32_t{1});
    control.SetSetting(1, on);
    control.SetMessageBox([this](const std::string& text) {
        messages.push_back(text);
        return text != "\n!Files Reopened!\n\n";
    });
    EXPECT_EQ(control.GetXsect(good, "0.5,0.2,3.5,3.9"), 1);
    EXPECT_TRUE(Rows("GOOD").empty());
    EXPECT_EQ(messages.back(), "\n!Files Reopened!\n\n");
}

} // namespace
