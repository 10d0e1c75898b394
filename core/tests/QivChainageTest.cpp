#include "core/QivChainage.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ErrorNumber.h"
#include "core/QivAngles.h"
#include "testsupport/RecordingFakes.h"

namespace {

using Qivutils::pt3d;
using VN5::vpt;

constexpr double kChainageE0 = 500000.0, kChainageN0 = 6000000.0;

// North 10, then east 10; heights 0, 1, 2.
const std::vector<vpt> kBend{{0, 0, 0}, {0, 10, 1}, {10, 10, 2}};
const std::vector<vpt> kStraight{{0, 0, 0}, {0, 10, 0}};

TEST(QivChainage, Length) {
    EXPECT_DOUBLE_EQ(VN5::varObjPolyLength(kBend, 3), 20);
    EXPECT_DOUBLE_EQ(VN5::varObjPolyLength(kBend, 2), 10);
    EXPECT_DOUBLE_EQ(VN5::varObjPolyLength(kBend, 1), 0);
}

TEST(QivChainage, FindChainageOfAPoint) {
    const struct {
        std::vector<vpt> line;
        pt3d p;
        bool found;
        double chainage, offset, degrees;
    } cases[] = {
        {kBend, {1, 5, 0}, true, 5, 1, 0},       // right of the first segment
        {kBend, {5, 8, 0}, true, 10 + 5, 2, 90}, // right of the second, nearer it
        {kBend, {-1, 10, 0}, true, 10, -1, 0},   // foot at the inner vertex: the earlier segment
        {kStraight, {3, -2, 0}, false, 0, 0, 0}, // before the start
        {kStraight, {3, 12, 0}, false, 0, 0, 0}, // beyond the end
        {kBend, {5, 15, 0}, true, 15, -5, 90},   // the convex corner sees only the second segment
        {kStraight, {9998.9, 5, 0}, true, 5, 9998.9, 0},
        {kStraight, {-9999.5, 5, 0}, false, 0, 0, 0}, // 9999 or more off
    };
    for (const auto& c : cases) {
        double chainage = 0, offset = 0, bearing = 0;
        bool found = VN5::varObjFullFindChainageCalc(c.line, static_cast<int32_t>(c.line.size()), c.p,
                                                     chainage, offset, bearing);
        EXPECT_EQ(found, c.found) << c.p.x << "," << c.p.y;
        if (!found || !c.found) continue;
        EXPECT_NEAR(chainage, c.chainage, 1e-9) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(offset, c.offset, 1e-9) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(bearing, c.degrees / Qivutils::kDegreesPerRadian, 1e-12) << c.p.x << "," << c.p.y;
    }
}

TEST(QivChainage, RoundingOfTheAlongAndTheEndVertexDifferBetweenTheSearches) {
    double chainage = 0, offset = 0, bearing = 0;
    // East, then north. The point is beyond the first segment and a hair (5e-5)
    // before the start of the second: only the search that rounds the along finds it.
    const std::vector<vpt> line{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    const pt3d p{10.5, -0.00005, 0};
    ASSERT_TRUE(VN5::varObjFullFindChainageCalc(line, 3, p, chainage, offset, bearing));
    EXPECT_NEAR(chainage, 10, 1e-9);
    EXPECT_NEAR(offset, 0.5, 1e-9);
    EXPECT_FALSE(VN5::varFullFindChainageCalc(line, 3, {p.x, p.y}, chainage, offset, bearing));

    // A foot exactly at the inner vertex belongs to the next segment in the array search.
    const std::vector<vpt> straightOn{{0, 0}, {0, 10}, {0, 20}};
    ASSERT_TRUE(VN5::varFullFindChainageCalc(straightOn, 3, {1, 10}, chainage, offset, bearing));
    EXPECT_NEAR(chainage, 10, 1e-12);
    EXPECT_FALSE(VN5::varFullFindChainageCalc(straightOn, 3, {1, 20}, chainage, offset, bearing));
    ASSERT_TRUE(VN5::varObjFullFindChainageCalc(straightOn, 3, {1, 20, 0}, chainage, offset, bearing));
    EXPECT_NEAR(chainage, 20, 1e-12);
}

TEST(QivChainage, PointAtAChainage) {
    const double d45 = std::sqrt(0.5);
    const struct {
        double chainage, offset;
        bool found;
        pt3d point;
        double degrees;
    } cases[] = {
        {5, 1, true, {1, 5, 0.5}, 0},
        {-3, 0, true, {0, -3, -0.3}, 0},            // before the first vertex
        {10.0005, 1, true, {d45, 10 - d45, 1}, 45}, // at the inner vertex: mean bearing
        {9.9995, -1, true, {-d45, 10 + d45, 1}, 45},
        {15, -2, true, {5, 12, 1.5}, 90},
        {20, 1, true, {10, 9, 2}, 90}, // the end, square to the last segment
        {20.0005, 0, true, {10.0005, 10, 2.00005}, 90},
        {20.002, 0, false, {}, 0}, // beyond the end
    };
    for (const auto& c : cases) {
        pt3d point{-1, -1, -1};
        double bearing = -1;
        ASSERT_EQ(VN5::varObjFullChainageCalc(kBend, 3, c.chainage, c.offset, point, bearing), c.found)
            << c.chainage;
        if (!c.found) continue;
        EXPECT_NEAR(point.x, c.point.x, 1e-9) << c.chainage;
        EXPECT_NEAR(point.y, c.point.y, 1e-9) << c.chainage;
        EXPECT_NEAR(point.z, c.point.z, 1e-9) << c.chainage;
        EXPECT_NEAR(bearing, c.degrees / Qivutils::kDegreesPerRadian, 1e-12) << c.chainage;
    }
}

TEST(QivChainage, SurveySizeAgreesWithLongDouble) {
    const std::vector<vpt> line{{kChainageE0 + 10.5, kChainageN0 + 20.25, 50},
                                {kChainageE0 + 410.75, kChainageN0 + 320.5, 55},
                                {kChainageE0 + 900.125, kChainageN0 + 150.375, 60}};
    const pt3d p{kChainageE0 + 600.5, kChainageN0 + 300.25, 0};
    double chainage = 0, offset = 0, bearing = 0;
    ASSERT_TRUE(VN5::varObjFullFindChainageCalc(line, 3, p, chainage, offset, bearing));
    // Closed form in long double on the second segment.
    const long double ax = line[1][0], ay = line[1][1], bx = line[2][0], by = line[2][1];
    const long double dx = bx - ax, dy = by - ay, len = std::sqrt(dx * dx + dy * dy);
    const long double first =
        std::hypot((long double)line[1][0] - line[0][0], (long double)line[1][1] - line[0][1]);
    const long double px = p.x - ax, py = p.y - ay;
    EXPECT_NEAR(chainage, first + (px * dx + py * dy) / len, 1e-9);
    EXPECT_NEAR(offset, (px * dy - py * dx) / len, 1e-9);

    pt3d back;
    ASSERT_TRUE(VN5::varObjFullChainageCalc(line, 3, chainage, offset, back, bearing));
    EXPECT_NEAR(back.x, p.x, 1e-9);
    EXPECT_NEAR(back.y, p.y, 1e-9);
}

TEST(QivChainage, ShortVertexListsAreFaults) {
    vn::test::RecordingProgramLog log;
    double c, o, b;
    pt3d point;
    EXPECT_EQ(vn::test::ErrorNumberOf([&] { VN5::varObjPolyLength(kBend, 4); }), 1438);
    EXPECT_EQ(vn::test::ErrorNumberOf([&] { VN5::varObjFullFindChainageCalc(kBend, 5, {}, c, o, b); }), 1436);
    EXPECT_EQ(vn::test::ErrorNumberOf([&] { VN5::varFullFindChainageCalc(kBend, 3, {1}, c, o, b); }), 1435);
    EXPECT_EQ(vn::test::ErrorNumberOf([&] {
                  VN5::varObjFullChainageCalc({{0, 0}, {0, 10}}, 2, 5, 0, point, b);
              }),
              1437);
    EXPECT_EQ(vn::test::ErrorNumberOf([&] { CurveFitting::isPtInArea({}, {{0, 0, 0}}, 2); }), 1101);
    EXPECT_EQ(vn::test::ErrorNumberOf([&] { CurveFitting::isPtInVarArea({}, {0, 0, 0, 1, 1}, 2); }), 1102);
}

TEST(QivChainage, PointInPolygon) {
    const std::vector<pt3d> square{{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}};
    const std::vector<pt3d> diamond{{0, 10, 0}, {10, 20, 0}, {20, 10, 0}, {10, 0, 0}};
    const std::vector<pt3d> repeated{{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0.001, 0, 0}};
    const std::vector<pt3d> farNorth{{0, 2000, 0}, {0, 2010, 0}, {10, 2010, 0}, {10, 2000, 0}};
    const double km = 5000;
    const std::vector<pt3d> site{{kChainageE0, kChainageN0, 0},
                                 {kChainageE0, kChainageN0 + km, 0},
                                 {kChainageE0 + km, kChainageN0 + km, 0},
                                 {kChainageE0 + km, kChainageN0, 0}};
    const struct {
        const std::vector<pt3d>* polygon;
        pt3d p;
        bool inside;
    } cases[] = {
        {&square, {5, 5, 0}, true},
        {&square, {15, 5, 0}, false},
        {&square, {5, -5, 0}, false},
        {&square, {5, 15, 0}, false},
        {&diamond, {10, 5, 0}, true},   // the ray passes through the top vertex: counted once
        {&diamond, {10, -5, 0}, false}, // through both the bottom and the top vertex
        {&diamond, {10, 19, 0}, true},
        {&repeated, {5, 5, 0}, true}, // last vertex repeats the first: no closing edge
        {&repeated, {5, -1, 0}, false},
        {&farNorth, {5, 0, 0}, false}, // edges all far north of the point
        {&farNorth, {5, 2005, 0}, true},
        {&site, {kChainageE0 + km / 2, kChainageN0 + km / 2, 0}, true}, // 2.5 km from every edge
        {&site, {kChainageE0 + 1, kChainageN0 + 1, 0}, true},
        {&site, {kChainageE0 - 1, kChainageN0 + km / 2, 0}, false},
    };
    for (const auto& c : cases) {
        const auto& v = *c.polygon;
        EXPECT_EQ(CurveFitting::isPtInArea(c.p, v, static_cast<int32_t>(v.size())), c.inside)
            << c.p.x << "," << c.p.y;
        std::vector<double> flat;
        for (const auto& q : v) flat.insert(flat.end(), {q.x, q.y, q.z});
        EXPECT_EQ(CurveFitting::isPtInVarArea(c.p, flat, static_cast<int32_t>(v.size())), c.inside)
            << c.p.x << "," << c.p.y;
    }
}

} // namespace
