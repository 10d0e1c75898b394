// The batter definition file and the facets hung off its string.
#include <gtest/gtest.h>

#include <cmath>

#include "BatterFile.h"
#include "TesselFixtures.h"

using namespace TESSELLib;

namespace {

class BatterFileTest : public tessel_test::TesselTest {};

TEST_F(BatterFileTest, PointsAreReadAsThePartWritesThem) {
    tessel_test::WriteBytes(PathOf("B.BDF"), "10,20,30\r\n11, 21,31 trailing\n+12,\t22,32.5\n\n");
    BatterFile file = ReadBatterFile(PathOf("B.BDF"));
    EXPECT_EQ(file.error, "");
    ASSERT_EQ(file.points.size(), 3u);
    EXPECT_EQ(file.points[1].y, 21.0);
    EXPECT_EQ(file.points[2].x, 12.0);
    EXPECT_EQ(file.points[2].z, 32.5);
}

// A damaged file is refused with its line named, never read in part.
TEST_F(BatterFileTest, DamagedFilesAreRefusedWithTheLineNamed) {
    struct Case {
        const char* what;
        std::string text;
        std::string reason; // after the path
    };
    const Case cases[] = {
        {"blank before a comma", "1,2,3\n10 ,20,30\n", " line 2: holds no x, y and z separated by commas"},
        {"non-numeric field", "1,2,3\n4,5,6\n7,x,9\n", " line 3: holds no x, y and z separated by commas"},
        {"cut short", "1,2,3\n4,5", " line 2: holds no x, y and z separated by commas"},
        {"empty line inside", "1,2,3\n\n4,5,6\n", " line 2: holds no x, y and z separated by commas"},
        {"too long", "1,2,3\n" + std::string(80, ' ') + "4,5,6\n", " line 2: longer than 82 characters"},
        {"one point", "1,2,3\n", ": fewer than two points"},
    };
    for (const Case& c : cases) {
        tessel_test::WriteBytes(PathOf("B.BDF"), c.text);
        BatterFile file = ReadBatterFile(PathOf("B.BDF"));
        EXPECT_EQ(file.error, PathOf("B.BDF") + c.reason) << c.what;
    }
    EXPECT_EQ(ReadBatterFile(PathOf("NONE.BDF")).error,
              PathOf("NONE.BDF") + ": the batter file cannot be opened");
}

// A segment running north with grade -0.5: the feet lie one segment length east and
// half of it lower; the plane holds all four points, its normal up and unit.
TEST(BatterFacets, FacetHangsOffTheRightOfTheSegment) {
    auto f = BuildFacet({0, 0, 1}, {0, 2, 1}, -0.5);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->f1.x, 2.0);
    EXPECT_EQ(f->f1.z, 0.0);
    EXPECT_EQ(f->f2.y, 2.0);
    EXPECT_NEAR(std::hypot(std::hypot(f->l, f->m), f->n), 1.0, 1e-15);
    EXPECT_GE(f->n, 0.0);
    for (const BatterPoint& p : {f->t1, f->t2, f->f1, f->f2})
        EXPECT_NEAR(f->l * p.x + f->m * p.y + f->n * p.z, f->p, 1e-12);
    EXPECT_FALSE(BuildFacet({5, 5, 1}, {5, 5, 2}, 0.5).has_value()) << "a segment of no length";
}

} // namespace
