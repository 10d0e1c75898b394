/*
 * Checks plane survey geometry, from bearings, distances and offsets to circles and intersections,
 * against hand-worked figures and long double formulas. Small cases near the origin pin down signs
 * and degenerate input, while cases placed at survey-size coordinates show how much precision is
 * left when large eastings and northings are subtracted. Results often come back through reference
 * arguments, so several tests fill these beforehand to tell a written value from one left alone.
 * Message boxes and log entries go to recorders, which lets the tests separate a reported failure
 * from a raised error.
 */
#include "core/QivGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ErrorNumber.h"
#include "core/QivAngles.h"
#include "testsupport/RecordingFakes.h"

namespace {

using namespace Qivutils;

constexpr double kE0 = 500000.0, kN0 = 6000000.0; // survey-size origin
// Doubles near 6,000,000 are about 9.3e-10 apart, so a northing may be off by hardly more than one
// step. Code that squares or multiplies whole coordinates before subtracting would miss this.
constexpr double kSurveyTolerance = 1e-9;         // metres

// Works in long double so that, where that type is wider than double, the expected values carry
// less rounding than the results they judge.
long double LongDeg(long double d) {
    return d * 3.14159265358979323846L / 180;
}

TEST(QivGeometry, BearingsInEveryQuadrant) {
    vn::test::RecordingMessageRoutine messages;
    // Bearings run clockwise from north: dE 5 with dN 0 is 90 degrees, and the western half
    // continues from 180 up to 360 instead of turning negative.
    const struct {
        double dE, dN, degrees;
    } cases[] = {
        {0, 5, 0},     {5, 5, 45},   {5, 0, 90},   {5, -5, 135},   {0, -5, 180},
        {-5, -5, 225}, {-5, 0, 270}, {-5, 5, 315}, {1, 1e-20, 90}, // below 15 digits: due east
        {0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(GetBearing(kE0, kN0, kE0 + c.dE, kN0 + c.dN), c.degrees / kDegreesPerRadian, 1e-14)
            << c.dE << "," << c.dN;
    }
    EXPECT_EQ(GetBearing(0, 0, 0, -5), kPi);
    EXPECT_EQ(GetBearing(0, 0, -5, 0), 4.712388980384685);
    // The table's last row has identical points and no final argument: it yields 0 quietly. Only
    // passing true, as below, adds the message, and the result is still 0.
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(GetBearing(10, 10, 10, 10, true), 0.0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].prompt, "RO sameas Occupied - assuming 0");
}

TEST(QivGeometry, DistancesAndSlopes) {
    EXPECT_DOUBLE_EQ(Dist2D(kE0, kN0, kE0 + 3, kN0 + 4), 5.0);
    EXPECT_DOUBLE_EQ(Dist3D(0, 0, 0, 2, 3, 6), 7.0);
    EXPECT_DOUBLE_EQ(SquaredDistance2D({1, 1}, {4, 5}), 25.0);
    // The angle is measured from the vertical: at a right angle the whole slope length is
    // horizontal, at 0 it is all vertical.
    EXPECT_NEAR(SlopeToHoriz(10, kHalfPi), 10.0, 1e-12);
    EXPECT_NEAR(SlopeToVert(10, 0), 10.0, 1e-12);
}

TEST(QivGeometry, PolarPointsAgreeWithLongDouble) {
    const long double bearing = LongDeg(123.456789L), zenith = LongDeg(87.5L), slope = 456.789L,
                      scale = 0.9996L;
    pt3d p = PolarPt3D({kE0, kN0, 100}, static_cast<double>(bearing), static_cast<double>(zenith),
                       static_cast<double>(slope), static_cast<double>(scale));
    // The scale shortens the plan distance only. The expected height further down uses the
    // unscaled slope, so applying the scale to the whole vector would fail there.
    const long double plan = slope * std::sin(zenith) * scale;
    EXPECT_NEAR(p.x, kE0 + plan * std::sin(bearing), kSurveyTolerance);
    EXPECT_NEAR(p.y, kN0 + plan * std::cos(bearing), kSurveyTolerance);
    EXPECT_NEAR(p.z, 100 + slope * std::cos(zenith), kSurveyTolerance);

    pt2d q = PolarOffsetPt({kE0, kN0, 0}, kHalfPi, 10, 2); // east 10, then 2 to the right (south)
    EXPECT_NEAR(q.x, kE0 + 10, kSurveyTolerance);
    EXPECT_NEAR(q.y, kN0 - 2, kSurveyTolerance);
}

TEST(QivGeometry, OffsetsFromALine) {
    // The line runs north from the origin to (0,10). Along is counted from its first point,
    // negative before it and not clamped beyond the end, as in 12 for (2,12). Offset is positive
    // to the right of the direction of travel.
    const struct {
        pt3d p;
        double along, offset;
    } cases[] = {
        {{1, 5, 0}, 5, 1}, {{-1, 5, 0}, 5, -1}, {{0, -3, 0}, -3, 0}, {{2, 12, 0}, 12, 2}, {{0, 10, 0}, 10, 0},
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so an offset of 0 has to be really written.
        double offset = 99;
        EXPECT_NEAR(PtLineOffset(c.p, {0, 0, 0}, {0, 10, 0}, offset), c.along, 1e-12);
        EXPECT_NEAR(offset, c.offset, 1e-12);
    }
    // Survey size, an oblique line, against a long double projection.
    const pt3d a{kE0 + 12.345, kN0 - 67.891, 0}, b{kE0 + 812.5, kN0 + 401.25, 0},
        p{kE0 + 300.125, kN0 + 250.5, 0};
    const long double dx = (long double)b.x - a.x, dy = (long double)b.y - a.y,
                      len = std::sqrt(dx * dx + dy * dy);
    // Coordinates are reduced to differences from A first; the dot product over the length then
    // gives the distance along, and the cross product gives the offset with right positive.
    const long double px = (long double)p.x - a.x, py = (long double)p.y - a.y;
    double offset = 0;
    EXPECT_NEAR(PtLineOffset(p, a, b, offset), (px * dx + py * dy) / len, kSurveyTolerance);
    EXPECT_NEAR(offset, (px * dy - py * dx) / len, kSurveyTolerance);
    // SegmentPoint undoes PtLineOffset: feeding it the distance along and the offset must lead
    // back to p.
    pt3d back = SegmentPoint(a, b, (px * dx + py * dy) / len, offset);
    EXPECT_NEAR(back.x, p.x, kSurveyTolerance);
    EXPECT_NEAR(back.y, p.y, kSurveyTolerance);
}

TEST(QivGeometry, SegmentPointInterpolatesHeight) {
    // The height follows the distance along only: 5 of 20 between heights 10 and 30 gives 15. The
    // offset of -1 moves the point left, which is west here, and leaves the height alone.
    pt3d p = SegmentPoint({0, 0, 10}, {0, 20, 30}, 5, -1);
    EXPECT_NEAR(p.x, -1, 1e-12);
    EXPECT_NEAR(p.y, 5, 1e-12);
    EXPECT_NEAR(p.z, 15, 1e-12);
    EXPECT_NEAR(SegmentPoint({0, 0, 10}, {0, 20, 30}, -5, 0).z, 5, 1e-12); // before A: extrapolated
    // With both ends at the same place there is no slope to interpolate, and the height comes back
    // as 0, not as the 10 of the first point.
    EXPECT_EQ(SegmentPoint({1, 1, 10}, {1, 1, 30}, 5, 0).z, 0.0);
}

TEST(QivGeometry, ScalePoints) {
    double distance = 0, bearing = 0, offset = 0;
    pt3d mid = VN5::ScaleBetween2Points({0, 0, 0}, {0, 10, 4}, distance, bearing);
    EXPECT_EQ(mid, (pt3d{0, 5, 2}));
    // The distance is the plan length, so the height difference of 4 is left out.
    EXPECT_DOUBLE_EQ(distance, 10);
    EXPECT_EQ(bearing, 0.0);
    // The third point lies 4 to the right of the line, and the midpoint (0,5) moves by half of
    // that to (2,5). Its height stays the mean of the first two, 2; the 99 has no influence.
    pt3d moved = VN5::ScaleBetween3Points({0, 0, 0}, {0, 10, 4}, {4, 3, 99}, distance, offset, bearing);
    EXPECT_NEAR(offset, 4, 1e-12);
    EXPECT_NEAR(moved.x, 2, 1e-12);
    EXPECT_NEAR(moved.y, 5, 1e-12);
    EXPECT_EQ(moved.z, 2);
}

TEST(QivGeometry, CircleThroughThreePoints) {
    pt2d centre{-1, -1};
    EXPECT_NEAR(VN5::circus({0, 10, 0}, {10, 0, 0}, {0, -10, 0}, centre), 10, 1e-12);
    EXPECT_NEAR(centre.x, 0, 1e-12);
    EXPECT_NEAR(centre.y, 0, 1e-12);

    // Survey size: the centre lies within 1e-9 m of the true one.
    const double r = 123.456;
    // Gives a point on the circle at a bearing from its centre, rounded to double only after the
    // long double sum.
    auto on = [&](double degrees) {
        return pt3d{static_cast<double>(kE0 + 10 + r * std::sin(LongDeg(degrees))),
                    static_cast<double>(kN0 + 20 + r * std::cos(LongDeg(degrees))), 0};
    };
    EXPECT_NEAR(VN5::circus(on(10), on(70), on(200), centre), r, kSurveyTolerance);
    EXPECT_NEAR(centre.x, kE0 + 10, kSurveyTolerance);
    EXPECT_NEAR(centre.y, kN0 + 20, kSurveyTolerance);

    // Three points on one line have no circle: the result is 0 and the caller's centre keeps its
    // old value.
    pt2d untouched{7, 7};
    EXPECT_EQ(VN5::circus({kE0, kN0, 0}, {kE0 + 1, kN0 + 1, 0}, {kE0 + 2, kN0 + 2, 0}, untouched), 0.0);
    EXPECT_EQ(untouched, (pt2d{7, 7}));
}

// Passing the points clockwise, a right turn, gives a positive radius; the same points in reverse
// order give a negative one.
TEST(QivGeometry, OsculatingCircleIsSignedByTurn) {
    pt3d centre{};
    double radius = 0;
    VN5::Simpleosculate({0, 10, 0}, {10, 0, 0}, {0, -10, 0}, centre, radius);
    EXPECT_NEAR(radius, 10, 1e-12);
    EXPECT_NEAR(centre.x, 0, 1e-12);
    EXPECT_NEAR(centre.y, 0, 1e-12);
    VN5::Simpleosculate({0, -10, 0}, {10, 0, 0}, {0, 10, 0}, centre, radius);
    EXPECT_NEAR(radius, -10, 1e-12);

    // On a straight run the centre takes the middle point's plan position and keeps its own
    // height, and the radius is not written, so a caller must not read it as a fresh result.
    pt3d straight{0, 0, 5};
    radius = 42;
    VN5::Simpleosculate({0, 0, 0}, {1, 1, 0}, {2, 2, 0}, straight, radius);
    EXPECT_EQ(straight, (pt3d{1, 1, 5}));
    EXPECT_EQ(radius, 42);
}

TEST(QivGeometry, IntersectionOfTwoDistances) {
    vn::test::RecordingMessageRoutine messages;
    // The base is 10 long, so distances 6 and 8 form a right triangle with its foot at 3.6 and a
    // height of 4.8, on the right of the base. A negative first distance changes side and ends:
    // the point is then 8 from the first station and 6 from the second, with its foot at 6.4. The
    // heights 6 and 4 are not those of the base at the two feet.
    const struct { double r1, r2, e, n, z; } cases[] = {{6, 8, 3.6, -4.8, 6}, {-6, 8, 6.4, 4.8, 4}};
    for (const auto& c : cases) {
        double e = 0, n = 0, z = 0;
        ASSERT_TRUE(VN5::Calc2DistInter(kE0, kN0, 0, kE0 + 10, kN0, 10, c.r1, c.r2, e, n, z)) << c.r1;
        EXPECT_NEAR(e, kE0 + c.e, kSurveyTolerance) << c.r1;
        EXPECT_NEAR(n, kN0 + c.n, kSurveyTolerance) << c.r1;
        EXPECT_NEAR(z, c.z, 1e-12) << c.r1;
    }
    EXPECT_TRUE(messages.messages.empty());

    // With 20 and 5 one circle encloses the other, as 20 exceeds 10 + 5; with 3 and 4 they cannot
    // reach each other, as 7 is less than 10. Both return false and show a box each.
    for (auto [r1, r2] : {std::pair{20.0, 5.0}, std::pair{3.0, 4.0}}) {
        double e = 0, n = 0, z = 0;
        EXPECT_FALSE(VN5::Calc2DistInter(0, 0, 0, 10, 0, 0, r1, r2, e, n, z));
    }
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].prompt, "No Solution");
    EXPECT_EQ(messages.messages[0].buttons, vb::OKOnly + vb::Exclamation);
}

TEST(QivGeometry, DistancesMeetingOnTheBaseLineRaise) {
    vn::test::RecordingProgramLog log;
    double e = 0, n = 0, z = 0;
    // 6 + 4 equals the base of 10, so the circles only touch, on the base line itself. This raises
    // an error, unlike the impossible pairs above, which return false.
    EXPECT_EQ(vn::test::ErrorNumberOf([&] { VN5::Calc2DistInter(0, 0, 0, 10, 0, 0, 6, 4, e, n, z); }), 1791);
    EXPECT_THROW(VN5::Calc2DistInter(5, 5, 0, 5, 5, 0, 3, 3, e, n, z), vn::VnError); // no base
}

TEST(QivGeometry, LineIntersections) {
    using CurveFitting::int2l;
    using CurveFitting::real_intersect;
    pt3d result{0, 0, 7};
    ASSERT_TRUE(int2l({0, 0, 0}, {10, 10, 0}, {0, 10, 0}, {10, 0, 0}, result));
    EXPECT_NEAR(result.x, 5, 1e-12);
    EXPECT_NEAR(result.y, 5, 1e-12);
    EXPECT_EQ(result.z, 7); // only plan set

    // The flag lines is the answer for unlimited lines, segments the one for a crossing within
    // both pieces. Parallel and collinear pairs fail both, since neither has one single crossing
    // point.
    const struct {
        pt3d a, b, c, d;
        bool lines, segments;
    } cases[] = {
        {{0, 0, 0}, {10, 10, 0}, {0, 10, 0}, {10, 0, 0}, true, true},           // crossing
        {{0, 0, 0}, {1, 1, 0}, {0, 10, 0}, {10, 0, 0}, true, false},            // beyond A-B
        {{0, 0, 0}, {10, 0, 0}, {0, 1, 0}, {10, 1, 0}, false, false},           // parallel
        {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, false, false},          // collinear
        {{0, 0, 0}, {10, 0, 0}, {10.0005, 5, 0}, {10.0005, -5, 0}, true, true}, // within 0.001 of the end
        {{0, 0, 0}, {10, 0, 0}, {10.002, 5, 0}, {10.002, -5, 0}, true, false},
    };
    for (const auto& c : cases) {
        pt3d r;
        EXPECT_EQ(int2l(c.a, c.b, c.c, c.d, r), c.lines) << c.c.x;
        EXPECT_EQ(real_intersect(c.a, c.b, c.c, c.d, r), c.segments) << c.c.x;
    }

    // Survey size against the closed form.
    const pt3d a{kE0 + 1.25, kN0 + 2.5, 0}, b{kE0 + 901.75, kN0 + 420.125, 0};
    const pt3d c{kE0 + 100.5, kN0 + 700.25, 0}, d{kE0 + 650.375, kN0 - 300.5, 0};
    long double x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y, x3 = c.x, y3 = c.y, x4 = d.x, y4 = d.y;
    long double den = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4);
    // t is the crossing's position along a-b as a fraction of its length, from the determinant
    // form for two lines; all products are of coordinate differences, which keeps them small.
    long double t = ((x1 - x3) * (y3 - y4) - (y1 - y3) * (x3 - x4)) / den;
    ASSERT_TRUE(real_intersect(a, b, c, d, result));
    EXPECT_NEAR(result.x, x1 + t * (x2 - x1), kSurveyTolerance);
    EXPECT_NEAR(result.y, y1 + t * (y2 - y1), kSurveyTolerance);
}

} // namespace
