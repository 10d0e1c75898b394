#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "QueryFixture.h"
#include "tessel/FailureCodes.h"
#include "tessel/ModelFileSet.h"
#include "tessel/ModelFiles.h"
#include "tessel/PointLocation.h"
#include "tessel/SharedRoutines.h"

using namespace TESSELLib;
using tessel_test::FixtureModel;
using tessel_test::GridModel;

namespace {

class LocationTest : public tessel_test::QueryTest {
protected:
    // Writes the model and opens it for the internal routines.
    void Open(const std::string& name, const FixtureModel& model) {
        ASSERT_TRUE(OpenModel(Model(), ModelFileSet(Write(name, model))));
    }
    double LevelAt(double x, double y, int* code = nullptr) {
        double level = 0.0;
        EXPECT_TRUE(LocatePoint(Model(), x, y)) << x << "," << y;
        int c = LevelInTriangle(Model(), x, y, level);
        if (code) *code = c;
        return level;
    }
};

double Plane(double x, double y) {
    return 2.0 * x + 3.0 * y + 5.0;
}

// The answer in the host's string: the text before its ending NUL.
std::string Answered(const Variant& info) {
    return info.AsString().c_str();
}

std::vector<double> Fields(const std::string& text) {
    std::vector<double> out;
    for (int i = 0; !CsvField(i, text).empty(); ++i) out.push_back(CsvNumber(i, text));
    return out;
}

// Jittered grids large enough for the walks to start from landmarks; the second
// model has the same size and extents as the first, so the landmarks made for the
// first are stale there: they may lengthen a walk but never change its answer.
TEST_F(LocationTest, EveryPointIsFoundInTheTriangleThatHoldsIt) {
    std::mt19937 random(15);
    for (const char* name : {"JITTER1", "JITTER2"}) {
        FixtureModel m = GridModel(48, 48, 100.0, 200.0, 1.0, Plane);
        for (auto& p : m.points) { // jitter the inner points so that the triangles differ
            bool border = p.x == 100.0 || p.x == 147.0 || p.y == 200.0 || p.y == 247.0;
            if (border) continue;
            p.x += std::uniform_real_distribution<double>(-0.3, 0.3)(random);
            p.y += std::uniform_real_distribution<double>(-0.3, 0.3)(random);
            p.z = Plane(p.x, p.y);
        }
        Open(name, m);
        std::uniform_real_distribution<double> along(100.0, 147.0);
        for (int i = 0; i < 300; ++i) {
            double x = along(random), y = along(random) + 100.0;
            ASSERT_TRUE(LocatePoint(Model(), x, y)) << name << " " << x << "," << y;
            EXPECT_NE(PositionInTriangle(Model(), x, y), 0) << x << "," << y;
            EXPECT_EQ(Model().trace.lastFound, Model().walk.current.mut);
            double level = 0.0;
            EXPECT_GT(LevelInTriangle(Model(), x, y, level), 0);
            EXPECT_NEAR(level, Plane(x, y), 1e-9);
        }
        ASSERT_TRUE(CloseModelFiles(Model()));
    }
}

TEST_F(LocationTest, PointsBeyondTheMeshAreNotFound) {
    Open("SMALL", GridModel(4, 4, 0.0, 0.0, 1.0, Plane));
    for (auto [x, y] : {std::pair{-0.5, 1.0}, {3.5, 1.0}, {1.0, 7.0}, {-100.0, -100.0}})
        EXPECT_FALSE(LocatePoint(Model(), x, y)) << x << "," << y;
    EXPECT_TRUE(LocatePoint(Model(), 3.0, 3.0));
}

// Near a corner of a large triangle: within 0.0005 in x and y the point takes the
// vertex's own level; further away the plane's.
TEST_F(LocationTest, PointsWithinQuantumOfAVertexTakeItsLevel) {
    FixtureModel m;
    int32_t a = m.AddPoint(0.0, 0.0, 0.0), b = m.AddPoint(100.0, 0.0, 100.0), c = m.AddPoint(0.0, 100.0, 0.0);
    m.AddTriangle(a, b, c);
    Open("CORNER", m);
    int code = 0;
    EXPECT_EQ(LevelAt(0.0004, 0.0004, &code), 0.0);
    EXPECT_EQ(code, 4); // at the corner verti
    EXPECT_NEAR(LevelAt(0.0006, 0.0006, &code), 0.0006, 1e-12);
    EXPECT_EQ(code, 7);
    EXPECT_NEAR(LevelAt(50.0, 0.0, &code), 50.0, 1e-12);
    EXPECT_TRUE(code == 3 || code == 5 || code == 6) << code;
}

// A point in hidden ground has no level, except on a breakline edge and at a
// vertex that a visible triangle shares.
TEST_F(LocationTest, HiddenGroundHasNoLevel) {
    // A 3 by 3 grid levelled z = x whose cells left of x = 1 are hidden. Triangle 1
    // is (0,0) (1,1) (1,0); its edge x = 1 (opposite its first vertex) is a breakline.
    FixtureModel m = GridModel(3, 3, 0.0, 0.0, 1.0, [](double x, double) { return x; });
    for (int t : {0, 1, 4, 5}) m.triangles[static_cast<size_t>(t)].Set(kFlax, true);
    m.triangles[0].Set(kBrk1, true);
    Open("HIDE", m);
    struct Case {
        int32_t triangle;
        double x, y;
        bool defined;
    };
    const Case cases[] = {
        {1, 0.75, 0.5, false}, // inside hidden ground
        {1, 0.5, 0.5, false},  // on a plain edge of a hidden triangle
        {1, 1.0, 0.5, true},   // on its breakline edge
        {1, 0.0, 0.0, false},  // a vertex with only hidden triangles round it
        {1, 1.0, 1.0, true},   // a vertex that visible triangles share
        {4, 1.5, 0.75, true},  // visible ground
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(LoadTriangle(Model(), c.triangle));
        double level = 0.0;
        EXPECT_GT(LevelInTriangle(Model(), c.x, c.y, level), 0) << c.x << "," << c.y;
        EXPECT_EQ(level != kNoLevel, c.defined) << c.x << "," << c.y;
        if (c.defined) {
            EXPECT_NEAR(level, c.x, 1e-12) << c.x << "," << c.y;
        }
    }
}

TEST_F(LocationTest, TriangleInfoAnswersTheSlopeAtAPoint) {
    std::string tri = Write("INFO", GridModel(11, 11, 0.0, 0.0, 1.0, Plane));
    Variant info(std::string(64, ' '));
    ASSERT_EQ(control.GetTriangleInfo(tri, "3.25,4.5", info), 1);
    std::vector<double> f = Fields(Answered(info));
    ASSERT_EQ(f.size(), 6u) << Answered(info);
    EXPECT_GE(f[0], 1.0);
    EXPECT_NEAR(f[1], Plane(3.25, 4.5), 0.0005);
    EXPECT_NEAR(f[2], std::sqrt(13.0), 0.0005);
    EXPECT_NEAR(f[3], std::atan(2.0 / 3.0), 0.0005); // steepest ascent, clockwise from north
    EXPECT_NEAR(f[4], 0.5 * std::sqrt(14.0), 0.0005);
    // The prism above the level 100 of a half-cell triangle: area 0.5 by its mean height.
    EXPECT_NEAR(f[5], 0.5 * (Plane(3.0, 4.0) + Plane(4.0, 5.0) + Plane(3.0, 5.0) - 300.0) / 3.0, 0.0005);
    Variant outside(std::string(64, ' '));
    EXPECT_EQ(control.GetTriangleInfo(tri, "30,4", outside), 0);
    EXPECT_EQ(outside.AsString(), std::string(64, ' '));
}

TEST_F(LocationTest, TriangleInfoInHiddenGroundAnswersAndReturnsMinusOne) {
    FixtureModel m = GridModel(3, 3, 0.0, 0.0, 1.0, Plane);
    for (auto& t : m.triangles) t.Set(kFlax, true);
    std::string tri = Write("HIDDEN", m);
    Variant info(std::string(64, ' '));
    EXPECT_EQ(control.GetTriangleInfo(tri, "0.5,0.75", info), -1);
    std::vector<double> f = Fields(Answered(info));
    ASSERT_EQ(f.size(), 6u);
    EXPECT_NEAR(f[1], Plane(0.5, 0.75), 0.0005);
}

TEST_F(LocationTest, ExtentsNeedTriangles) {
    FixtureModel m = GridModel(3, 3, 0.0, 0.0, 1.0, Plane);
    std::string tri = Write("ZEXT", m);
    Variant info(std::string(64, ' '));
    EXPECT_EQ(control.GetTriangleInfo(tri, "ZEXTENTS", info), 1);
    EXPECT_EQ(Answered(info), "5.000,15.000");
    EXPECT_EQ(info.AsString().size(), 64u);
    Variant plan(std::string(64, ' '));
    EXPECT_EQ(control.GetTriangleInfo(tri, "EXTENTS", plan), 1);
    EXPECT_EQ(Answered(plan), "0.000,0.000,5.000,2.000,2.000,15.000");
    m.triangles.clear();
    tri = Write("NOTRI", m);
    Variant untouched("keep");
    for (const char* query : {"ZEXTENTS", "EXTENTS"}) {
        EXPECT_EQ(control.GetTriangleInfo(tri, query, untouched), 0) << query;
        EXPECT_EQ(untouched.AsString(), "keep") << query;
    }
    EXPECT_EQ(control.GetTriangleInfo(PathOf("NONE.TRI"), "1,1", untouched), 0);
    EXPECT_EQ(messages.back(), FailureText(kModelNotOpened));
}

// The answer goes into the host's string, in place and ended by a NUL, only when it
// fits: a shorter string is left as it was, the call fails and the report says why.
TEST_F(LocationTest, TriangleInfoNeverWritesBeyondTheHostsString) {
    std::string tri = Write("ROOM", GridModel(3, 3, 0.0, 0.0, 1.0, Plane));
    Variant small(std::string(12, '.'));
    EXPECT_EQ(control.GetTriangleInfo(tri, "ZEXTENTS", small), 0); // "5.000,15.000" and its end need 13
    EXPECT_EQ(small.AsString(), std::string(12, '.'));
    EXPECT_EQ(Report("ROOM").back(), "answer longer than 11 characters: 5.000,15.000");
    Variant exact(std::string(13, '.'));
    EXPECT_EQ(control.GetTriangleInfo(tri, "ZEXTENTS", exact), 1);
    EXPECT_EQ(exact.AsString(), std::string("5.000,15.000\0", 13));
    // One string serves call after call: a short answer does not shrink it.
    Variant reused(std::string(64, ' '));
    EXPECT_EQ(control.GetTriangleInfo(tri, "ZEXTENTS", reused), 1);
    EXPECT_EQ(control.GetTriangleInfo(tri, "0.5,0.75", reused), 1);
    EXPECT_EQ(reused.AsString().size(), 64u);
    // An empty string, or none, states no room: it becomes the answer.
    for (Variant open : {Variant(), Variant("")}) {
        EXPECT_EQ(control.GetTriangleInfo(tri, "ZEXTENTS", open), 1);
        EXPECT_EQ(open.AsString(), "5.000,15.000");
    }
}

} // namespace
