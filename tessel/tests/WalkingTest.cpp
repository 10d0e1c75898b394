/*
 * Checks walking over a triangulated surface against answers worked out here by brute force. The
 * fixture triangulates a point dump and opens the model with a fresh walk state. WalkFrom puts the
 * walk on its starting vertex, sets the line and walks it, then compares the number of crossings
 * with EdgesCrossed, which tries the mesh edges without using the walk. The walk's current
 * triangle is shared state, so a triangle is loaded before a line is walked or a step taken.
 */
#include <gtest/gtest.h>

#include <set>

#include "SurfaceSets.h"
#include "TesselFixtures.h"
#include "tessel/CTesselCtrl.h"
#include "tessel/ModelFiles.h"
#include "tessel/Walking.h"

using namespace TESSELLib;
using namespace tessel_test;

namespace {

class WalkingTest : public TesselTest {
protected:
    void SetUp() override {
        TesselTest::SetUp();
        OpenTriangulated("S", DumpOf(MakeSet(SetShape::Uniform, 400)));
    }
    // Triangulates the dump text as model `name` and opens it for walking.
    void OpenTriangulated(const std::string& name, const std::string& dump) {
        // SetUp has already opened a model when a test calls this again, so its files are closed
        // before others are made.
        CloseModelFiles(Model());
        WriteBytes(PathOf(name + ".SRT"), dump);
        CTesselCtrl control;
        Variant mode(int32_t{2});
        ASSERT_EQ(control.BatchTriangulate(PathOf(name + ".SRT"), mode), 1);
        model = SurfaceModel::Load(PathOf(name));
        Model().host = &host;
        ASSERT_TRUE(OpenModel(Model(), ModelFileSet(PathOf(name + ".TRI"))));
        Model().walk = WalkState{};
    }
    // Makes a triangle having vertex v current, v first.
    bool StartAt(int32_t v) {
        // Triangle numbers start at 1, so index 0 is triangle 1. The turn that brings v to the
        // front stays current for the walk that follows.
        for (size_t t = 0; t < model.triangles.size(); ++t)
            for (int r = 1; r <= 3; ++r)
                if (LoadTriangleTurned(Model(), int32_t(t + 1), r) && Model().walk.current.v[0].pent == v)
                    return true;
        return false;
    }
    // Twice the signed area of a, b, p: positive with p left of a to b, negative with p right, 0
    // on the line. With a (0,0), b (10,0) and p (5,1) it is 10 * 1 - 0 * 5 = 10, so p is left.
    double Cross(int32_t a, int32_t b, int32_t p) const {
        const auto &pa = model.Point(a), &pb = model.Point(b), &pp = model.Point(p);
        return (pb.x - pa.x) * (pp.y - pa.y) - (pb.y - pa.y) * (pp.x - pa.x);
    }
    // The mesh edges that the open segment a-b crosses (not those that touch it).
    size_t EdgesCrossed(int32_t a, int32_t b) const {
        // An inner edge belongs to two triangles; putting the smaller number first lets the set
        // count it once.
        std::set<std::pair<int32_t, int32_t>> edges;
        for (const auto& t : model.triangles) {
            int32_t v[3] = {t.pent1, t.pent2, t.pent3};
            for (int i = 0; i < 3; ++i) {
                int32_t p = std::min(v[i], v[(i + 1) % 3]), q = std::max(v[i], v[(i + 1) % 3]);
                // This also drops the edges that end at a or b, whose own cross product is 0.
                if (Cross(a, b, p) == 0 || Cross(a, b, q) == 0) continue; // touches the line
                if ((Cross(a, b, p) > 0) != (Cross(a, b, q) > 0) &&
                    (Cross(p, q, a) > 0) != (Cross(p, q, b) > 0))
                    edges.insert({p, q});
            }
        }
        return edges.size();
    }
    // Walks from one point to another, collecting the crossings.
    std::vector<WalkCrossing> WalkFrom(int32_t from, int32_t to) {
        std::vector<WalkCrossing> crossings;
        EXPECT_TRUE(StartAt(from));
        EXPECT_TRUE(SetLine(Model(), from, to));
        EXPECT_TRUE(WalkLine(Model(), [&](const WalkCrossing& c) {
            crossings.push_back(c);
            return true;
        }));
        EXPECT_EQ(Model().walk.current.v[0].pent, to);
        EXPECT_EQ(crossings.size(), EdgesCrossed(from, to));
        return crossings;
    }
    SurfaceModel model;
};

TEST_F(WalkingTest, WalkLineCrossesEveryEdgeOnTheWayInOrder) {
    const std::pair<int32_t, int32_t> lines[] = {{1, 2}, {17, 230}, {399, 5}, {120, 121}, {300, 64}};
    for (auto [from, to] : lines) {
        SCOPED_TRACE(std::to_string(from) + "->" + std::to_string(to));
        std::vector<WalkCrossing> crossings = WalkFrom(from, to);
        for (size_t k = 0; k < crossings.size(); ++k) {
            const WalkCrossing& c = crossings[k];
            EXPECT_GT(Cross(from, to, c.left), 0) << k;
            EXPECT_LT(Cross(from, to, c.right), 0) << k;
            // Crossings in a row share a triangle: the vertex beyond the crossed edge replaces its
            // left end when side is negative, else its right end.
            if (k + 1 < crossings.size()) {
                EXPECT_EQ(c.side < 0 ? crossings[k + 1].left : crossings[k + 1].right, c.beyond);
            }
        }
        if (!crossings.empty()) {
            EXPECT_EQ(crossings.back().beyond, to);
        }
    }
}

TEST_F(WalkingTest, WalkAlongEdgesAndThroughVertices) {
    // Points 1 to 4 are the corners of a square and point 5 at (5,5) lies on both diagonals. Cross
    // gives 0 for it, so the edges that meet there are not expected as crossings.
    OpenTriangulated("Q", "T\r\n\"P\",0,0,1,1,P,0,0\r\n\"P\",10,10,1,2,P,0,0\r\n\"P\",0,10,1,3,P,0,0\r\n"
                          "\"P\",10,0,1,4,P,0,0\r\n\"P\",5,5,1,5,P,0,0\r\n\"P\",2,7,1,6,P,0,0\r\n");
    for (auto [from, to] : {std::pair{1, 2}, std::pair{4, 3}}) {
        SCOPED_TRACE(from);
        WalkFrom(from, to); // along the diagonals, through the point in the middle
    }
}

TEST_F(WalkingTest, FindingAndTurningTriangles) {
    ASSERT_TRUE(FindLiveTriangle(Model()));
    int32_t mut = Model().walk.current.mut;
    EXPECT_EQ(mut, Model().ntri / 2 + 1) << "the first search starts in the middle";
    const auto& t = model.triangles[size_t(mut - 1)];
    ASSERT_TRUE(LoadTriangleTurned(Model(), mut, 2));
    EXPECT_EQ(Model().walk.current.v[0].pent, t.pent3);
    EXPECT_EQ(Model().walk.current.opp[0], t.opp3);
    ASSERT_TRUE(LoadTriangleTurned(Model(), mut, 3));
    EXPECT_EQ(Model().walk.current.v[0].pent, t.pent2);
    // Stepping with r = 3 puts the shared edge first, whichever edge it is.
    for (const auto& inner : model.triangles) {
        // A neighbour of 0 means no triangle across that edge, so the first triangle with three
        // neighbours is used.
        if (inner.opp1 == 0 || inner.opp2 == 0 || inner.opp3 == 0) continue;
        int32_t innerMut = int32_t(&inner - model.triangles.data()) + 1;
        // The neighbour opposite a vertex shares the edge between the other two: opp1 lies across
        // pent2 to pent3.
        const std::pair<int32_t, std::set<int32_t>> steps[] = {{inner.opp1, {inner.pent2, inner.pent3}},
                                                               {inner.opp2, {inner.pent3, inner.pent1}},
                                                               {inner.opp3, {inner.pent1, inner.pent2}}};
        for (const auto& [next, shared] : steps) {
            // A step changes the current triangle, so the inner one is loaded again before the
            // next.
            ASSERT_TRUE(LoadTriangleTurned(Model(), innerMut, 1));
            ASSERT_TRUE(StepToNeighbour(Model(), next, 3));
            EXPECT_EQ(std::set<int32_t>({Model().walk.current.v[0].pent, Model().walk.current.v[1].pent}),
                      shared);
        }
        break;
    }
    EXPECT_FALSE(SetLine(Model(), 1, 1)) << "a line needs two apart points";
    EXPECT_FALSE(Model().walk.lineMode);
}

} // namespace
