#include "mensor/MensorComputations.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mensor;

namespace {
constexpr double kHalfTurn = 3.141592653589793;
constexpr double kFullTurn = 6.283185307179586;
} // namespace

TEST(MensorAngles, EdgeValues) {
    EXPECT_DOUBLE_EQ(WrapAngle(-kFullTurn, kFullTurn), kFullTurn); // a negative exact multiple gives p
    EXPECT_DOUBLE_EQ(WrapAngle(-0.5, kFullTurn), kFullTurn - 0.5);
    EXPECT_DOUBLE_EQ(WrapAngle(7, kFullTurn), 7 - kFullTurn);
    EXPECT_DOUBLE_EQ(AngleDiff(0, -kHalfTurn), kHalfTurn);
    EXPECT_NEAR(AngleDiff(0.1, kFullTurn), -0.1, 1e-15);
    EXPECT_NEAR(LineAngle(kHalfTurn - 0.2), 0.2, 1e-15);
    EXPECT_NEAR(LineAngle(-0.2), 0.2, 1e-15);
    EXPECT_EQ(CotGuarded(0), 9999999999.0);
    EXPECT_EQ(CotGuarded(kHalfTurn - 1e-11), -9999999999.0);
    EXPECT_NEAR(CotGuarded(kHalfTurn / 4), 1, 1e-12);
    EXPECT_EQ(BearingOf(0, 0), -1);
}

// BearingOf and DistBearing agree with the whole-circle bearing in every octant
// and on the axes.
TEST(MensorAngles, BearingsInEveryDirection) {
    for (int deg = 0; deg < 360; deg += 15) {
        const double b = deg * kHalfTurn / 180;
        const double dx = 7 * std::sin(b), dy = 7 * std::cos(b);
        EXPECT_NEAR(BearingOf(dx, dy), b, 1e-12) << deg;
        const DistanceBearing db = DistBearing(10, 20, 10 + dx, 20 + dy);
        EXPECT_NEAR(db.d, 7, 1e-12) << deg;
        EXPECT_NEAR(db.bearing, b, 1e-12) << deg;
    }
    EXPECT_EQ(DistBearing(3, 4, 3, 4).d, 0);
}

TEST(MensorIntersectRays, SenseOfBearingsDoesNotMatter) {
    PlanePoint p;
    // From P = (100, 200): point 1 (0, 200) lies due west, point 2 (100, 0) due south.
    ASSERT_TRUE(IntersectRays(0, 200, 3 * kHalfTurn / 2, 100, 0, kHalfTurn, p));
    EXPECT_NEAR(p.x, 100, 1e-9);
    EXPECT_NEAR(p.y, 200, 1e-9);
    ASSERT_TRUE(IntersectRays(0, 200, kHalfTurn / 2, 100, 0, 0, p));
    EXPECT_NEAR(p.x, 100, 1e-9);
    EXPECT_NEAR(p.y, 200, 1e-9);
    EXPECT_FALSE(IntersectRays(0, 0, 0.3, 50, 0, 0.3 + kHalfTurn, p));
}
