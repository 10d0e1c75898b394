// String point arrays: live points, generated shapes, brick piers, squaring,
// curve fitting by curve state and the parallel copy.
#include "DrawingFixture.h"

#include <cmath>

#include <gtest/gtest.h>

#include "drawing/FeatureArrays.h"
#include "drawing/StringPoints.h"

namespace {

using drawing::PointArray;

// These tests check how a string in the feature grid becomes an array of vertices. A test shoots
// the points and builds the features, then writes method, curve state, attributes or a closing
// mark into the built grid, and finally asks for the string's points. The answer depends on those
// cells and on which raw rows are marked deleted at the time of the call. The last test needs no
// grid and shifts a plain array sideways and upwards.
class StringPointsTest : public vn::test::DrawingFixture {
protected:
    StringPointsTest() { Visualised("WALL", "1", {"/|1||||"}); }
    // A WALL string of the points (x, y, z); its string row.
    int Wall(const std::vector<drawing::Point>& points) {
        // Shots are numbered from 1 in the order given, so id "3" is the third point, and in these
        // tests the raw row has the same number.
        for (std::size_t i = 0; i < points.size(); ++i)
            Shot(std::to_string(i + 1), "WALL", points[i][0], points[i][1], points[i][2]);
        Build();
        // The string's own row stands directly above the row of its first point.
        return FeatRow("1") - 1;
    }
    // Writes all three cells each time: a call that leaves out the curve or attributes sets them
    // back to "0" and empty.
    void Cells(const std::string& id, const std::string& method, const std::string& curve = "0",
               const std::string& attributes = "") {
        const int row = FeatRow(id);
        grids.gridFeat.SetTextMatrix(row, FieldOrder.FeatMethod, method);
        grids.gridFeat.SetTextMatrix(row, FieldOrder.FeatCurve, curve);
        grids.gridFeat.SetTextMatrix(row, FieldOrder.FeatAttribute, attributes);
    }
    void Mark(int stringRow, const std::string& mark) {
        grids.gridFeat.SetTextMatrix(stringRow, FieldOrder.FeatModel2, mark);
    }
    // The returned number is not always the size of the array: a circle of 21 vertices returns 20,
    // and a curved string returns its point count without the added curve vertices.
    int Get(int stringRow, PointArray& pts, int flags = drawing::kWithShapesAndCurves) {
        return drawing.Walk().Strings().GetFeatureString(stringRow, pts, flags);
    }
};

TEST_F(StringPointsTest, DeletedPointsAreLeftOut) {
    const int s = Wall({{0, 0, 1}, {5, 0, 2}, {10, 0, 3}});
    // Italic in the raw grid marks the shot as deleted. It is set after the build, so the point
    // must be dropped when the string is read, although its feature row is still there.
    GridRows::SetItalic(grids.gridRAW, 2, true);
    PointArray pts;
    EXPECT_EQ(Get(s, pts, drawing::kLivePointsOnly), 2);
    EXPECT_EQ(pts, (PointArray{{0, 0, 1}, {10, 0, 3}}));
}

// The circle has 20 sides of 18 degrees and is closed by an exact copy of vertex 0. All vertices
// take the level of the centre point, 7.
TEST_F(StringPointsTest, CircleOfOnePointAndRadius) {
    const int s = Wall({{100, 200, 7}});
    Cells("1", "3", "0", "CIRRAD:2.5");
    PointArray pts;
    EXPECT_EQ(Get(s, pts), 20); // the index of the last vertex
    ASSERT_EQ(pts.size(), 21u);
    EXPECT_EQ(pts[20], pts[0]);
    for (const auto& p : pts) {
        EXPECT_NEAR(std::hypot(p[0] - 100, p[1] - 200), 2.5, 1e-9);
        EXPECT_EQ(p[2], 7);
    }
    EXPECT_NEAR(pts[0][1], 202.5, 1e-9); // vertex 0 due north, then clockwise
    EXPECT_GT(pts[1][0], 100);
}

// Method 4 takes the centre and a point on the circle: the distance from (0, 0) to (3, 4) gives
// radius 5. Method 5 takes the two ends of a diameter, so the centre is the midpoint (3, 4).
// Method 6 takes three points on the circle.
TEST_F(StringPointsTest, CirclesOfTwoAndThreePoints) {
    struct Case {
        const char* method;
        std::vector<drawing::Point> points;
        double cx, cy, radius;
    } cases[] = {{"4", {{0, 0, 0}, {3, 4, 0}}, 0, 0, 5},
                 {"5", {{0, 0, 0}, {6, 8, 0}}, 3, 4, 5},
                 {"6", {{-5, 0, 0}, {0, 5, 0}, {5, 0, 0}}, 0, 0, 5}};
    for (const Case& c : cases) {
        StartOver();
        const int s = Wall(c.points);
        Cells("1", c.method);
        PointArray pts;
        Get(s, pts);
        ASSERT_EQ(pts.size(), 21u) << c.method;
        for (const auto& p : pts)
            EXPECT_NEAR(std::hypot(p[0] - c.cx, p[1] - c.cy), c.radius, 1e-9) << c.method;
    }
}

// Method 7 lays the width to the right of the first side: going north, WID:2 puts the far side at
// x = 2. Method 8 takes side and width from the third point, whose position along the side does
// not matter: (-3, 5) gives a far side at x = -3. Method 17 takes opposite corners, keeps the
// sides along the axes and uses the mean level, (1 + 2) / 2 = 1.5.
TEST_F(StringPointsTest, RectanglesByWidthThirdPointAndOrtho) {
    struct Case {
        const char* method;
        std::vector<drawing::Point> points;
        const char* attributes;
        PointArray expected;
    } cases[] = {
        {"7", {{0, 0, 1}, {0, 10, 1}}, "WID:2", {{0, 0, 1}, {0, 10, 1}, {2, 10, 1}, {2, 0, 1}, {0, 0, 1}}},
        {"7", {{0, 0, 1}, {0, 10, 1}}, "", {{0, 0, 1}, {0, 10, 1}}}, // no width: unchanged
        {"8",
         {{0, 0, 0}, {0, 10, 0}, {-3, 5, 0}},
         "",
         {{0, 0, 0}, {0, 10, 0}, {-3, 10, 0}, {-3, 0, 0}, {0, 0, 0}}},
        {"17",
         {{0, 0, 1}, {4, 3, 2}},
         "",
         {{0, 0, 1.5}, {0, 3, 1.5}, {4, 3, 1.5}, {4, 0, 1.5}, {0, 0, 1.5}}}};
    for (const Case& c : cases) {
        StartOver();
        const int s = Wall(c.points);
        Cells("1", c.method, "0", c.attributes);
        PointArray pts;
        Get(s, pts);
        // Must stop the test on a mismatch, because the loop below indexes both arrays by the same
        // number.
        ASSERT_EQ(pts.size(), c.expected.size()) << c.method;
        for (std::size_t i = 0; i < pts.size(); ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(pts[i][k], c.expected[i][k], 1e-9) << c.method << " vertex " << i;
    }
}

TEST_F(StringPointsTest, SquareClosingNeedsMoreThanTwoPoints) {
    const int s = Wall({{0, 0, 0}, {10, 0, 0}, {10, 5, 4}});
    // The mark "1]" completes the rectangle with one added corner, (0, 5); the first point is not
    // repeated at the end.
    Mark(s, "1]");
    PointArray pts;
    EXPECT_EQ(Get(s, pts), 4);
    ASSERT_EQ(pts.size(), 4u);
    EXPECT_NEAR(pts[3][0], 0, 1e-9);
    EXPECT_NEAR(pts[3][1], 5, 1e-9);
    EXPECT_EQ(pts[3][2], 4); // the last point's level

    StartOver();
    // Two points give no second side to square from, so the mark changes nothing.
    const int two = Wall({{0, 0, 0}, {10, 0, 0}});
    Mark(two, "1]");
    EXPECT_EQ(Get(two, pts), 2);
}

TEST_F(StringPointsTest, BrickPierPointsStepTheWall) {
    // A single pier point D off the wall line A-B, then the wall goes on to C.
    const int s = Wall({{0, 0, 0}, {10, 0, 0}, {11, -1, 0}, {20, 0, 0}});
    // The pier stands 1 to the right of the wall line. B is carried out to that depth as (10, -1)
    // before D, and C as (20, -1) after it, so four points become six.
    Cells("3", "14");
    PointArray pts;
    EXPECT_EQ(Get(s, pts), 6);
    const PointArray expected{{0, 0, 0}, {10, 0, 0}, {10, -1, 0}, {11, -1, 0}, {20, -1, 0}, {20, 0, 0}};
    ASSERT_EQ(pts.size(), expected.size());
    for (std::size_t i = 0; i < pts.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(pts[i][k], expected[i][k], 1e-9) << "vertex " << i;
    // As the first or second point it inserts nothing.
    StartOver();
    const int early = Wall({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    // The second point has only one point before it, which gives no wall line to step from.
    Cells("2", "14");
    EXPECT_EQ(Get(early, pts), 3);
}

TEST_F(StringPointsTest, CurveStatesSteerTheSpans) {
    const int s = Wall({{0, 0, 0}, {10, 0, 0}, {20, 5, 0}, {30, 5, 0}});
    PointArray straight;
    EXPECT_EQ(Get(s, straight), 4);
    EXPECT_EQ(straight.size(), 4u); // all "0": the same vertices
    // A point's state governs the span that leaves it: with points 2 and 3 set, the spans 2-3 and
    // 3-4 curve while 1-2 stays straight.
    Cells("2", "0", "1");
    Cells("3", "0", "1");
    PointArray curved;
    EXPECT_EQ(Get(s, curved), 4); // the count does not change
    ASSERT_GT(curved.size(), 6u);
    EXPECT_EQ(curved.front(), straight.front());
    EXPECT_EQ(curved.back(), straight.back());
    // The second and third points stay vertices, with curve vertices between them only.
    const auto at = [&](const drawing::Point& p) {
        // Compares exactly, so a surveyed point must come through the fitting unchanged to be
        // found.
        return std::find(curved.begin(), curved.end(), p) - curved.begin();
    };
    // Index 1 shows that no curve vertex was put into the first span.
    EXPECT_EQ(at(straight[1]), 1);
    EXPECT_EQ(static_cast<std::size_t>(at(straight[3])), curved.size() - 1);
    EXPECT_GT(at(straight[2]) - at(straight[1]), 1);
    EXPECT_GT(at(straight[3]) - at(straight[2]), 1);
}

TEST_F(StringPointsTest, ClosedCurvedStringIsFittedAsALoopUnlessItsLastPointIsDeleted) {
    const int s = Wall({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    Mark(s, "1}");
    for (const char* id : {"1", "2", "3", "4"}) Cells(id, "0", "1");
    PointArray loop;
    Get(s, loop);
    // The span from the last point back to the first is curved too.
    EXPECT_GT(loop.size(), 4u + 3 * 5);
    // Vertices found after the last surveyed point can only belong to the closing span.
    const std::size_t lastIndex =
        std::find(loop.begin(), loop.end(), drawing::Point{0, 10, 0}) - loop.begin();
    EXPECT_LT(lastIndex, loop.size() - 1);

    // Deletes the last point while the closing mark and curve states stay as they were; the string
    // must then be read as open, ending at the third point.
    GridRows::SetItalic(grids.gridRAW, 4, true);
    PointArray open;
    Get(s, open);
    EXPECT_EQ(open.back(), (drawing::Point{10, 10, 0})); // open: nothing after the last live point
}

// The array is changed in place; the arguments are the point count, the offset and the rise. With
// offset 0 only the levels move, 1 to 1.5. Going north, offset 2 moves x from 0 to 2. A single
// point has no direction to offset from and is left alone.
TEST(ParallelArray, OffsetsRightOfTheDirectionAndRaises) {
    PointArray pts{{0, 0, 1}, {0, 10, 1}, {5, 10, 1}};
    drawing::doParallelFeatureArray(pts, 3, 0, 0.5);
    EXPECT_EQ(pts, (PointArray{{0, 0, 1.5}, {0, 10, 1.5}, {5, 10, 1.5}}));
    PointArray right{{0, 0, 0}, {0, 10, 0}};
    drawing::doParallelFeatureArray(right, 2, 2, 0);
    EXPECT_NEAR(right[0][0], 2, 1e-9);
    EXPECT_NEAR(right[1][0], 2, 1e-9);
    PointArray one{{1, 1, 1}};
    drawing::doParallelFeatureArray(one, 1, 2, 0);
    EXPECT_EQ(one, (PointArray{{1, 1, 1}}));
}

} // namespace
