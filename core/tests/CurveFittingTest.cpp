/*
 * Checks the curves fitted through a polyline's vertices. CurveFit reads one span of a source,
 * inserts points for it into a target and returns how many stayed, or no value when there is no
 * span to fit. The target mostly starts as a copy of the source, so the new points land between
 * vertices already there, and a caller walking along several spans moves its target index on by
 * that count plus one. The routines that find and adjust tangents are also called directly, with a
 * direction given as its east and north parts.
 */
#include "core/CurveFitting.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ErrorNumber.h"
#include "testsupport/RecordingFakes.h"

namespace {

using CurveFitting::VertexList;
using CurveFitting::vpt;

// A target that counts what the fitting does to it.
class CountingTarget final : public CurveFitting::PolylineVertices {
public:
    explicit CountingTarget(std::vector<vpt> v) : list(std::move(v)) {}
    int32_t Count() const override { return list.Count(); }
    vpt Vertex(int32_t i) const override { return list.Vertex(i); }
    // Counted apart from the list's size, which shows just the net result once points have been
    // removed again.
    void InsertVertex(int32_t i, const vpt& v) override {
        ++inserts;
        list.InsertVertex(i, v);
    }
    void RemoveVertex(int32_t i) override {
        ++removes;
        list.RemoveVertex(i);
    }
    void Update() override { list.Update(); }
    VertexList list;
    int inserts = 0, removes = 0;
};

TEST(CurveFitting, StraightSpanIsEvenAndThinnedToEveryOtherPoint) {
    VertexList source({{0, 0, 0}, {20, 0, 10}, {40, 0, 20}});
    CountingTarget target({{0, 0, 0}, {20, 0, 10}, {40, 0, 20}});
    int segments = 20;
    auto left = CurveFitting::CurveFit(0, source, 0, target, 0, 0, segments, -1, 0);
    ASSERT_TRUE(left);
    // 19 points divide the span into 20 steps. The odd ones up to 17 are then taken out, which
    // leaves 2, 4 and so on to 18, and 19: ten points.
    EXPECT_EQ(target.inserts, 19);
    EXPECT_EQ(*left, 10);
    EXPECT_EQ(target.Count(), 3 + 10);
    for (int i = 1; i <= 10; ++i) {
        const vpt v = target.Vertex(i);
        // Place 3 holds step 6, at east 6 and height 3. Place 10 would by the same rule hold step
        // 20, the span's own end, so it holds step 19.
        const double k = i < 10 ? 2 * i : 19; // the even points stay, and the last one
        EXPECT_NEAR(v[0], k, 1e-9) << i;
        EXPECT_NEAR(v[1], 0, 1e-9) << i;
        EXPECT_NEAR(v[2], k * 10 / 20, 1e-9) << i; // heights step evenly
    }
    EXPECT_EQ(target.Vertex(11), (vpt{20, 0, 10}));
    // One update for the whole span, not one for each insertion or removal.
    EXPECT_EQ(target.list.updates, 1);
}

TEST(CurveFitting, QuarterCircleKeepsEighteenPoints) {
    // A semicircle of radius 10 about (10, 0): its first span is the quarter from
    // (0, 0) heading north to (10, 10) heading east.
    VertexList source({{0, 0, 0}, {10, 10, 0}, {20, 0, 0}});
    VertexList target(source.vertices());
    int segments = 20;
    auto left = CurveFitting::CurveFit(0, source, 0, target, 0, 0, segments, -1, 0);
    ASSERT_TRUE(left);
    EXPECT_EQ(*left, 18);
    for (int i = 1; i <= 18; ++i) {
        const vpt v = target.Vertex(i);
        EXPECT_NEAR(std::hypot(v[0] - 10, v[1]), 10, 0.2) << i; // a smooth cubic near the arc
        EXPECT_GT(v[1], target.Vertex(i - 1)[1]) << i;          // rising towards the end
    }
    // The same curve from the tangents directly.
    VertexList direct({{0, 0, 0}, {10, 10, 0}});
    // The tangents are unit vectors: (0, 1) leaves the start northwards and (1, 0) reaches the end
    // eastwards.
    EXPECT_EQ(CurveFitting::harpic({0, 0, 0}, 0, 1, {10, 10, 0}, 1, 0, 0, direct, 20), 18);
    // The start, 18 points and the end make 20 vertices; the target has a 21st, the source's last,
    // which the direct list lacks.
    EXPECT_EQ(direct.vertices(), std::vector<vpt>(target.vertices().begin(), target.vertices().begin() + 20));
}

TEST(CurveFitting, WalkingAStringKeepsEverySourceVertexInOrder) {
    VertexList source({{0, 0, 0}, {10, 5, 1}, {20, 3, 2}, {30, 10, 3}, {35, 20, 4}});
    VertexList target(source.vertices());
    int32_t base = 0;
    for (int32_t n = 0; n + 1 < source.Count(); ++n) {
        int segments = 12;
        // The -1 goes with the string's first and last vertex, which have no neighbour beyond
        // them; at the joints between spans 0 is passed.
        auto left = CurveFitting::CurveFit(n, source, base, target, 0, 0, segments, n == 0 ? -1 : 0,
                                           n + 2 == source.Count() ? -1 : 0);
        ASSERT_TRUE(left);
        // Steps over the points left in this span and over its end vertex: with 10 left from base
        // 0, the next span starts at 11.
        base += *left + 1;
        EXPECT_EQ(target.Vertex(base), source.Vertex(n + 1)) << n;
    }
    EXPECT_EQ(base, target.Count() - 1);
}

TEST(CurveFitting, EntryAndExitConditionsFollowTheStraights) {
    double east = 0.6, north = 0.8;
    CurveFitting::FixAngleForExitEntryConditions({0, 0, 0}, {5, 0, 0}, east, north, 0);
    EXPECT_EQ(east, 0.6);
    // Mode 0 left the direction alone; mode 1 replaces it with that of the straight from the first
    // point to the second, here due east.
    CurveFitting::FixAngleForExitEntryConditions({0, 0, 0}, {5, 0, 0}, east, north, 1);
    EXPECT_NEAR(east, 1, 1e-14);
    EXPECT_NEAR(north, 0, 1e-14);
}

TEST(CurveFitting, OsculatingTangents) {
    // Three points of the circle of radius 10 about the origin, clockwise.
    const vpt p1{0, 10, 0}, p2{10, 0, 0}, p3{0, -10, 0};
    // Mode 0 gives the tangent at the middle point, -1 at the first and 1 at the third. Going
    // clockwise, these head south, east and west.
    const struct {
        int mode;
        double east, north;
    } cases[] = {{0, 0, -1}, {-1, 1, 0}, {1, -1, 0}};
    for (const auto& c : cases) {
        double east = 9, north = 9;
        ASSERT_EQ(CurveFitting::osculate(p1, p2, p3, c.mode, east, north), 1);
        EXPECT_NEAR(east, c.east, 1e-12) << c.mode;
        EXPECT_NEAR(north, c.north, 1e-12) << c.mode;
    }
    double east = 9, north = 9;
    // Coincident points define no circle: the result is 0 and the caller's direction keeps its old
    // value.
    EXPECT_EQ(CurveFitting::osculate(p1, p1, p1, 0, east, north), 0);
    EXPECT_EQ(east, 9);
}

TEST(CurveFitting, SegmentsAreCorrectedForTheCaller) {
    // CurveFit writes the count it used back through its argument. The limits 8 and 100 are
    // themselves allowed; zero is raised to 8, but a negative count becomes 100.
    const struct {
        int given, corrected;
    } cases[] = {{5, 8}, {500, 100}, {-3, 100}, {8, 8}, {100, 100}, {0, 8}};
    for (const auto& c : cases) {
        VertexList source({{0, 0, 0}, {50, 0, 0}, {100, 0, 0}});
        VertexList target(source.vertices());
        int segments = c.given;
        CurveFitting::CurveFit(0, source, 0, target, 0, 0, segments, -1, 0);
        EXPECT_EQ(segments, c.corrected) << c.given;
    }
}

TEST(CurveFitting, NothingToFit) {
    int segments = 20;
    VertexList two({{0, 0, 0}, {10, 0, 0}});
    VertexList target(two.vertices());
    EXPECT_FALSE(CurveFitting::CurveFit(0, two, 0, target, 0, 0, segments, -1, -1));
    EXPECT_EQ(target.vertices(), two.vertices());
    VertexList three({{0, 0, 0}, {10, 0, 0}, {20, 5, 0}});
    EXPECT_FALSE(CurveFitting::CurveFit(2, three, 0, target, 0, 0, segments, 0, 0)); // beyond the last span
    // The first two vertices differ in height alone, so the span has no length in plan. Its result
    // is 0 points, which is not the same as no value: a walk still steps over the end vertex.
    VertexList same({{5, 5, 0}, {5, 5, 3}, {9, 9, 0}});
    VertexList sameTarget(same.vertices());
    auto left = CurveFitting::CurveFit(0, same, 0, sameTarget, 0, 0, segments, -1, 0);
    ASSERT_TRUE(left);
    EXPECT_EQ(*left, 0);
    EXPECT_EQ(sameTarget.Count(), 3);
}

TEST(CurveFitting, VertexWithoutHeightIsAFault) {
    vn::test::RecordingProgramLog log;
    VertexList source({{0, 0, 0}, {10, 5}, {20, 0, 0}});
    VertexList target(source.vertices());
    int segments = 10;
    EXPECT_EQ(
        vn::test::ErrorNumberOf([&] { CurveFitting::CurveFit(0, source, 0, target, 0, 0, segments, -1, 0); }),
        1097);
    // The vertex given without a height raises the error, and the target is left with no extra
    // points.
    EXPECT_EQ(target.Count(), 3);
}

} // namespace
