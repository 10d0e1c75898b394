// The best point over an edge when candidates tie (points on one circle through
// the edge's ends see it under one angle): the polygon's third or last vertex is
// kept or taken, otherwise the candidate with the smallest triangle.
#include <gtest/gtest.h>

#include <vector>

#include "tessel/Knitting.h"

using namespace TESSELLib;

namespace {

TEST(Knitting, TiesGoToTheThirdOrLastVertexElseTheSmallestTriangle) {
    // The edge 0 -> 1 from (0, 0) to (10, 0) is a diameter of the circle round (5, 0):
    // 2, 3 and 4 on it see the edge at a right angle, with triangles of area 25, 20
    // and 15; 5 sees it at a smaller angle.
    const Mesh mesh({{0, 0}, {10, 0}, {5, -5}, {2, -4}, {9, -3}, {20, -30}}, 6);
    struct Case {
        const char* what;
        std::vector<int32_t> candidates;
        int32_t third, last, best;
    };
    const Case cases[] = {
        {"neither third nor last in the tie: the smallest", {2, 3, 4, 5}, 5, 5, 4},
        {"the smallest first", {4, 3, 2}, 5, 5, 4},
        {"two of them", {2, 3}, 5, 5, 3},
        {"the third vertex is kept", {3, 2, 4}, 3, 5, 3},
        {"the last vertex is taken though larger", {4, 2, 3}, 5, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KnitStats stats;
        const BestChoice best =
            BestPoint(mesh, 0, 1, c.candidates.data(), c.candidates.size(), c.third, c.last, stats);
        EXPECT_EQ(best.point, c.best);
        EXPECT_EQ(best.ties, static_cast<int>(c.candidates.size()) - (c.candidates.back() == 5 ? 1 : 0));
    }
}

} // namespace
